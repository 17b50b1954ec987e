// The metrics of the font a control draws its text with (WM_GETFONT), as its own painting gets them.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace pictavo::test {

inline TEXTMETRIC FontMetricsOf(HWND control) {
  TEXTMETRIC metrics{};
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)));
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return metrics;
}

}  // namespace pictavo::test
