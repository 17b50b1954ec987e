// System metrics and the beep.
#include "platform/user/Metrics.h"

#include "platform/user/Display.h"
#include "platform/user/UserInternal.h"

using pictavo::user::detail::CurrentDisplay;
using pictavo::user::detail::DesktopSize;

// Answers size queries from one switch: screen sizes are worked out from DesktopSize() at each
// call, the monitor count comes from Monitors(), and the rest are fixed numbers. The frame code in
// NonClient.cpp takes its border, caption and scroll bar sizes from here for both drawing and hit
// testing, so a changed value moves the two together. The beep is handed to the current display.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXIMIZED:
      // Only the maximized width adds to the desktop: 4 on each side, the SM_CXFRAME value, so a
      // desktop 1280 wide gives 1288.
      return DesktopSize().cx + (index == SM_CXMAXIMIZED ? 2 * 4 : 0);
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return DesktopSize().cy;
    case SM_CYFULLSCREEN:
      // The 19 repeats the SM_CYCAPTION height as a literal, so the two have to change together.
      return DesktopSize().cy - 19;
    case SM_CYMAXIMIZED:
      return DesktopSize().cy + 2 * 4;
    case SM_CXMAXTRACK:
      return DesktopSize().cx + 12;
    case SM_CYMAXTRACK:
      return DesktopSize().cy + 12;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CYSMCAPTION:
      return 15;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
      return 12;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return 18;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMINTRACK:
      return 27;
    case SM_CXMINIMIZED:
      return 160;
    case SM_CYMINIMIZED:
      return 24;
    case SM_CXMINSPACING:
      return 160;
    case SM_CYMINSPACING:
      return 24;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CMONITORS:
      return static_cast<int>(pictavo::user::Monitors().size());
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_SAMEDISPLAYFORMAT:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_NETWORK:
      return 3;
    case SM_ARRANGE:
      return 8;
    default:
      // SM_XVIRTUALSCREEN and SM_YVIRTUALSCREEN end here too, which fits a desktop starting at
      // 0,0.
      return 0;
  }
}

BOOL MessageBeep(UINT type) {
  // Without a display nothing sounds and the caller still gets TRUE.
  if (auto display = CurrentDisplay()) display->Beep(type);
  return TRUE;
}
