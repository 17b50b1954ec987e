/*
 * Caches the system colours, brushes, fonts, metrics and optional library entry points that the
 * toolkit draws and runs with, in the one object g_plxGlobalData. The constructor fills it;
 * UpdateSysColors, UpdateFonts and OnSettingChange can each refresh their own part later. Every
 * refresh drops the old GDI objects before creating new ones, and a font refresh also measures the
 * text again and tells the toolbars. CleanUp releases the libraries and nulls their entry points,
 * and PlxCleanUp extends that to the toolkit's other shared managers.
 */
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxKeyboardManager.h"

#include <algorithm>
#include <cstring>

#include "platform/base/ResourceException.h"
#include "platform/base/SysColors.h"
#include "platform/base/Utf8.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/Cursor.h"
#include "platform/user/Metrics.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowClass.h"
#include "toolkit/bars/PlxCommandManager.h"
#include "toolkit/bars/PlxMenuTempStore.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxMenuGlyphs.h"
#include "toolkit/core/PlxVisualManager.h"

// Built during static initialisation, so the constructor's queries run before the application's
// own code; the destructor calls CleanUp at exit.
PlxGlobalData g_plxGlobalData;

void PlxRecreateSolid(CBrush& brush, COLORREF color) {
  // The wrapper must give up its old handle before it takes a new one; otherwise the old brush
  // would leak.
  brush.DeleteObject();
  brush.CreateSolidBrush(color);
}

void PlxRecreateSolid(CPen& pen, COLORREF color) {
  pen.DeleteObject();
  pen.CreatePen(PS_SOLID, 1, color);
}

PlxGlobalData::PlxGlobalData() {
  UpdateSysColors();
  UpdateFonts();
  OnSettingChange();
  sizeSmallIcon = CSize(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));

  OSVERSIONINFO version{};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionEx(&version);
  // Set before bLayeredWindowsSupported, which reads it.
  bIsWindowsNT4 = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion < 5;
  bIsWindows9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
  // Version 4.10 passes and 4.0 does not; NT 4 is excluded by its own flag, and 5.0 and later pass
  // on the major version alone.
  bLayeredWindowsSupported =
      (version.dwMajorVersion > 4 || (version.dwMajorVersion == 4 && version.dwMinorVersion != 0)) &&
      !bIsWindowsNT4;
  // SM_REMOTESESSION is asked only from NT 5 on; elsewhere the session counts as local.
  bIsRemoteSession = version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5
                         ? GetSystemMetrics(SM_REMOTESESSION)
                         : FALSE;

  // Both libraries are optional: without them the entry points stay null and callers test them.
  hinstUxTheme = LoadLibrary("UxTheme.dll");
  if (hinstUxTheme != nullptr)
    pfnDrawThemeParentBackground =
        GetProcAddressAs<decltype(pfnDrawThemeParentBackground)>(hinstUxTheme, "DrawThemeParentBackground");
  if (bLayeredWindowsSupported) {
    hinstUser32 = LoadLibrary("USER32.DLL");
    if (hinstUser32 != nullptr)
      pfnSetLayeredWindowAttributes = GetProcAddressAs<decltype(pfnSetLayeredWindowAttributes)>(
          hinstUser32, "SetLayeredWindowAttributes");
  }
}

PlxGlobalData::~PlxGlobalData() {
  CleanUp();
}

void PlxGlobalData::UpdateSysColors() {
  // A scheme is recognised by its extremes: black by a black button face with a white light edge,
  // white by a white face with a black dark shadow.
  bIsBlackHighContrast = GetSysColor(COLOR_3DLIGHT) == RGB(255, 255, 255) && GetSysColor(COLOR_BTNFACE) == 0;
  bIsWhiteHighContrast =
      GetSysColor(COLOR_3DDKSHADOW) == 0 && GetSysColor(COLOR_BTNFACE) == RGB(255, 255, 255);

  // Without a screen DC the earlier colour depth stays as it was.
  if (HDC screen = GetDC(nullptr)) {
    nBitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
  }

  // Button and bar colours are separate fields filled from the same system colour. GetColor
  // answers with the button set.
  clrBtnFace = clrBarFace = GetSysColor(COLOR_BTNFACE);
  clrBtnShadow = clrBarShadow = GetSysColor(COLOR_BTNSHADOW);
  clrBtnHilite = clrBarHilite = GetSysColor(COLOR_BTNHIGHLIGHT);
  clrBtnText = clrBarText = GetSysColor(COLOR_BTNTEXT);
  clrBtnDkShadow = clrBarDkShadow = GetSysColor(COLOR_3DDKSHADOW);
  clrBtnLight = clrBarLight = GetSysColor(COLOR_3DLIGHT);
  clrWindowFrame = GetSysColor(COLOR_WINDOWFRAME);
  clrGrayedText = GetSysColor(COLOR_GRAYTEXT);
  clrHilite = GetSysColor(COLOR_HIGHLIGHT);
  clrTextHilite = GetSysColor(COLOR_HIGHLIGHTTEXT);
  clrWindow = clrBarWindow = GetSysColor(COLOR_WINDOW);
  clrWindowText = GetSysColor(COLOR_WINDOWTEXT);
  clrCaptionText = GetSysColor(COLOR_CAPTIONTEXT);
  clrMenuText = GetSysColor(COLOR_MENUTEXT);
  clrActiveCaption = GetSysColor(COLOR_ACTIVECAPTION);
  clrInactiveCaption = GetSysColor(COLOR_INACTIVECAPTION);
  clrInactiveCaptionText = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
  clrActiveBorder = GetSysColor(COLOR_ACTIVEBORDER);
  clrInactiveBorder = GetSysColor(COLOR_INACTIVEBORDER);
  // The desktop here has caption gradients and the newer link colours.
  clrActiveCaptionGradient = GetSysColor(COLOR_GRADIENTACTIVECAPTION);
  clrInactiveCaptionGradient = GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
  // In the black scheme links take the window text colour, since plain blue would hardly show on
  // black.
  if (bIsBlackHighContrast) {
    clrHotText = clrHotLinkText = clrWindowText;
  } else {
    clrHotText = GetSysColor(COLOR_HOTLIGHT);
    clrHotLinkText = RGB(0, 0, 255);
  }

  // These brushes belong to the system and must not be deleted, unlike the br and pen objects
  // recreated below.
  hbrBtnHilite = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  hbrBtnShadow = GetSysColorBrush(COLOR_BTNSHADOW);
  hbrWindow = GetSysColorBrush(COLOR_WINDOW);

  PlxRecreateSolid(brBtnFace, clrBtnFace);
  PlxRecreateSolid(brBarFace, clrBarFace);
  PlxRecreateSolid(brActiveCaption, clrActiveCaption);
  PlxRecreateSolid(brInactiveCaption, clrInactiveCaption);
  PlxRecreateSolid(brHilite, clrHilite);
  PlxRecreateSolid(brBtnDkShadow, clrBtnDkShadow);
  PlxRecreateSolid(brWindow, clrWindow);
  PlxRecreateSolid(penHilite, clrHilite);
  PlxRecreateSolid(penBarFace, clrBarFace);
  PlxRecreateSolid(penBarShadow, clrBarShadow);

  // Deleted apart from the others because two different kinds of brush may replace it.
  brLight.DeleteObject();
  if (nBitsPerPixel > 8) {
    // Halfway between face and highlight for each channel: face 192 and highlight 255 give 192 +
    // 63 / 2 = 223. The int parameters let the difference go negative when the highlight is the
    // darker one.
    auto half = [](int face, int hilite) { return face + (hilite - face) / 2; };
    brLight.CreateSolidBrush(RGB(half(GetRValue(clrBtnFace), GetRValue(clrBtnHilite)),
                                 half(GetGValue(clrBtnFace), GetGValue(clrBtnHilite)),
                                 half(GetBValue(clrBtnFace), GetBValue(clrBtnHilite))));
  } else {
    // A checkerboard of face and highlight where the screen cannot show the blend.
    static const WORD kRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // Rows of a monochrome bitmap are WORD aligned, hence one WORD a row with its low byte used:
    // 0xAA and 0x55 are alternating bits shifted by one. The brush keeps its own copy of the
    // pattern, so the bitmap may go at the end of the block. Its two colours come from the text
    // and background colours of the DC it is used on.
    CBitmap pattern;
    if (pattern.CreateBitmap(8, 8, 1, 1, kRows)) brLight.CreatePatternBrush(&pattern);
  }
  // The glyphs are drawn in these colours: rebuilt on next use.
  CPlxMenuGlyphs::CleanUp();
}

COLORREF PlxGlobalData::GetColor(int nColor) const {
  // Answers from the cached fields, so a changed system colour shows only after UpdateSysColors.
  // Indexes without a case are asked from the system each time.
  switch (nColor) {
    case COLOR_ACTIVECAPTION:
      return clrActiveCaption;
    case COLOR_INACTIVECAPTION:
      return clrInactiveCaption;
    case COLOR_WINDOW:
      return clrWindow;
    case COLOR_WINDOWFRAME:
      return clrWindowFrame;
    case COLOR_MENUTEXT:
      return clrMenuText;
    case COLOR_WINDOWTEXT:
      return clrWindowText;
    case COLOR_CAPTIONTEXT:
      return clrCaptionText;
    case COLOR_ACTIVEBORDER:
      return clrActiveBorder;
    case COLOR_INACTIVEBORDER:
      return clrInactiveBorder;
    case COLOR_HIGHLIGHT:
      return clrHilite;
    case COLOR_HIGHLIGHTTEXT:
      return clrTextHilite;
    case COLOR_BTNFACE:
      return clrBtnFace;
    case COLOR_BTNSHADOW:
      return clrBtnShadow;
    case COLOR_GRAYTEXT:
      return clrGrayedText;
    case COLOR_BTNTEXT:
      return clrBtnText;
    case COLOR_INACTIVECAPTIONTEXT:
      return clrInactiveCaptionText;
    case COLOR_BTNHIGHLIGHT:
      return clrBtnHilite;
    case COLOR_3DDKSHADOW:
      return clrBtnDkShadow;
    case COLOR_3DLIGHT:
      return clrBtnLight;
    default:
      return GetSysColor(nColor);
  }
}

namespace {

// The height of a LOGFONT with its magnitude replaced, its sign kept.
LONG WithMagnitude(LONG height, LONG magnitude) {
  // A negative LOGFONT height means character height and a positive one cell height, so losing the
  // sign would change the font's size.
  return height < 0 ? -magnitude : magnitude;
}

int CALLBACK FindFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<BOOL*>(found) = TRUE;
  // Returning 0 ends the enumeration: one call is enough to prove that the face exists.
  return 0;
}

}  // namespace

BOOL PlxGlobalData::GetNonClientMetrics(NONCLIENTMETRICSA& info) {
  // Called for its side effect of filling nComCtlVersion; the size used here does not depend on
  // it.
  GetComCtlVersion();
  // The same 340 bytes are cleared and announced in cbSize, which the system checks before it
  // fills the structure.
  std::memset(&info, 0, 340);
  info.cbSize = 340;
  return SystemParametersInfo(SPI_GETNONCLIENTMETRICS, info.cbSize, &info, 0);
}

int PlxGlobalData::GetRebarBandInfoSize() {
  GetComCtlVersion();
  return 80;
}

int PlxGlobalData::GetComCtlVersion() {
  // A value of -1 means the version has not been looked up yet, so the module is queried just
  // once.
  if (nComCtlVersion != -1) return nComCtlVersion;
  // Version 4.0 is the answer when the module, its DllGetVersion or the call itself fails. The
  // major version sits in the high word and the minor in the low: 5.82 becomes 0x50052.
  nComCtlVersion = 0x40000;
  // The common controls live in the platform itself, not in a module that reports its version.
  if (HMODULE comctl = GetModuleHandle("COMCTL32")) {
    struct DllVersionInfo {
      DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
    } info{};
    // DllGetVersion requires the caller to fill in the structure's size first.
    info.cbSize = sizeof(info);
    using PfnDllGetVersion = HRESULT (*)(DllVersionInfo*);
    if (auto get = GetProcAddressAs<PfnDllGetVersion>(comctl, "DllGetVersion"))
      if (SUCCEEDED(get(&info)))
        nComCtlVersion = static_cast<int>((info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF));
  }
  return nComCtlVersion;
}

void PlxGlobalData::UpdateFonts() {
  // The fonts are emptied first, since each wrapper is about to receive a new handle.
  for (CFont* font : {&fontRegular, &fontTooltip, &fontBold, &fontGuiBold, &fontUnderline, &fontGuiUnderline,
                      &fontVert, &fontVertCaption, &fontSmall, &fontMarlett})
    font->DeleteObject();

  NONCLIENTMETRICSA info;
  GetNonClientMetrics(info);
  const LOGFONTA& menu = info.lfMenuFont;
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfWeight = menu.lfWeight;
  lf.lfItalic = menu.lfItalic;
  const LONG magnitude = std::abs(menu.lfHeight);
  // Menu heights up to 12 give 11, larger ones lose 1: -12 becomes -11 and -16 becomes -15.
  lf.lfHeight = WithMagnitude(menu.lfHeight, magnitude <= 12 ? 11 : magnitude - 1);
  pictavo::utf8::CopyToField(lf.lfFaceName, {menu.lfFaceName, strnlen(menu.lfFaceName, LF_FACESIZE)});
  // This covers the ANSI, default and symbol character sets (0 to 2). For them the menu's face
  // gives way to Tahoma, or to MS Sans Serif where Tahoma is not installed; other character sets
  // keep the menu's own face.
  if (menu.lfCharSet <= SYMBOL_CHARSET) {
    BOOL tahoma = FALSE;
    if (HDC screen = GetDC(nullptr)) {
      EnumFontFamilies(screen, "Tahoma", FindFace, reinterpret_cast<LPARAM>(&tahoma));
      ReleaseDC(nullptr, screen);
    }
    std::strncpy(lf.lfFaceName, tahoma ? "Tahoma" : "MS Sans Serif", LF_FACESIZE - 1);
  }
  fontRegular.CreateFontIndirect(&lf);
  const LONG regular = lf.lfHeight;
  // About two thirds of the regular size: for -11 it is (11 + 1) * 2 / 3 = 8, so -8. The regular
  // height is put back right after, as the next fonts share lf.
  lf.lfHeight = WithMagnitude(regular, (std::abs(regular) + 1) * 2 / 3);
  fontSmall.CreateFontIndirect(&lf);
  lf.lfHeight = regular;

  NONCLIENTMETRICSA status;
  GetNonClientMetrics(status);
  // The tooltip font takes only weight and slant from the status font; face and height stay those
  // of the regular font.
  lf.lfWeight = status.lfStatusFont.lfWeight;
  lf.lfItalic = status.lfStatusFont.lfItalic;
  fontTooltip.CreateFontIndirect(&lf);

  // The same lf goes from font to font, so what the tooltip changed is reset here, and the
  // underline is taken off again before the bold font.
  lf.lfWeight = menu.lfWeight;
  lf.lfItalic = menu.lfItalic;
  lf.lfUnderline = TRUE;
  fontUnderline.CreateFontIndirect(&lf);
  lf.lfUnderline = FALSE;
  lf.lfWeight = FW_BOLD;
  fontBold.CreateFontIndirect(&lf);

  const BYTE charset = lf.lfCharSet;
  lf.lfCharSet = SYMBOL_CHARSET;
  lf.lfWeight = FW_NORMAL;
  // Marlett draws its symbols as characters, so the height follows the menu check mark and not the
  // text. Being positive, it is a cell height.
  lf.lfHeight = GetSystemMetrics(SM_CYMENUCHECK) - 1;
  std::strncpy(lf.lfFaceName, "Marlett", LF_FACESIZE - 1);
  fontMarlett.CreateFontIndirect(&lf);
  lf.lfCharSet = charset;

  LOGFONTA gui{};
  // Without the stock GUI font the two vertical fonts and the two GUI fonts stay empty.
  if (GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui) != 0) {
    LOGFONTA vert = gui;
    vert.lfWeight = menu.lfWeight;
    vert.lfItalic = menu.lfItalic;
    vert.lfOrientation = 900;
    // Escapement is in tenths of a degree counterclockwise: 2700 makes the text run downwards, and
    // the 900 set for the caption font makes it run upwards.
    vert.lfEscapement = 2700;
    vert.lfHeight = menu.lfHeight;
    std::strncpy(vert.lfFaceName, "Arial", LF_FACESIZE - 1);
    fontVert.CreateFontIndirect(&vert);
    vert.lfEscapement = 900;
    fontVertCaption.CreateFontIndirect(&vert);

    gui.lfUnderline = TRUE;
    fontGuiUnderline.CreateFontIndirect(&gui);
    gui.lfUnderline = FALSE;
    gui.lfWeight = FW_BOLD;
    fontGuiBold.CreateFontIndirect(&gui);
  }
  // Measured before the toolbars are told, so they find the new text sizes when they react.
  UpdateTextMetrics();

  CObList& bars = CPlxToolBar::GetAllToolbars();
  for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
    auto* bar = static_cast<CPlxToolBar*>(bars.GetNext(pos));
    // Bars without a window yet are passed over.
    if (bar->GetSafeHwnd() != nullptr) bar->OnGlobalFontsChanged();
  }
}

void PlxGlobalData::UpdateTextMetrics() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return;
  auto measure = [screen](CFont& font, int& height, int& width) {
    // A font that was not created leaves its earlier measurements in place.
    if (font.GetSafeHandle() == nullptr) return;
    HGDIOBJ old = SelectObject(screen, font.GetSafeHandle());
    TEXTMETRICA tm{};
    GetTextMetrics(screen, &tm);
    // The margin grows with the font: a height of 13 gives 15, a height of 16 gives 21. The width
    // gets the same margin.
    const int extra = tm.tmHeight < 15 ? 2 : 5;
    height = tm.tmHeight + extra;
    width = tm.tmMaxCharWidth + extra;
    // The old font goes back in before the DC is released, because a font still selected into a DC
    // cannot be deleted.
    SelectObject(screen, old);
  };
  measure(fontRegular, nTextHeightHorz, nTextWidthHorz);
  measure(fontVert, nTextHeightVert, nTextWidthVert);
  ReleaseDC(nullptr, screen);
}

void PlxGlobalData::OnSettingChange() {
  // One desktop: the monitors' work areas are the one work area.
  rectVirtual.SetRectEmpty();
  SystemParametersInfo(SPI_GETWORKAREA, 0, &rectVirtual, 0);
  // Both start off, so a remote session, Windows 9x or a version before 5 gets no menu effects.
  bMenuAnimation = bMenuFadeEffect = FALSE;
  OSVERSIONINFO version{};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionEx(&version);
  if (!bIsRemoteSession && !bIsWindows9x && version.dwMajorVersion >= 5) {
    SystemParametersInfo(SPI_GETMENUANIMATION, 0, &bMenuAnimation, 0);
    // Fading is a kind of menu animation, so it is asked only when animation is on.
    if (bMenuAnimation) SystemParametersInfo(SPI_GETMENUFADE, 0, &bMenuFadeEffect, 0);
  }
}

BOOL PlxGlobalData::DrawParentBackground(CWnd* pWnd, CDC* pDC, LPRECT lpRect) {
  // Limits the painting to lpRect; a null rectangle leaves the DC unclipped. The DC takes a copy
  // of the region, so clip may go at the end of the function.
  CRgn clip;
  if (lpRect != nullptr) {
    clip.CreateRectRgnIndirect(lpRect);
    pDC->SelectClipRgn(&clip);
  }
  BOOL result = FALSE;
  if (pfnDrawThemeParentBackground != nullptr)
    result = pfnDrawThemeParentBackground(pWnd->GetSafeHwnd(), pDC->GetSafeHdc(), lpRect) == S_OK;
  CWnd* parent = pWnd->GetParent();
  // The fallback when theming is absent or fails: the parent erases its own background into the
  // child's DC.
  if (!result && parent != nullptr) {
    CPoint origin(0, 0);
    pWnd->MapWindowPoints(parent, &origin, 1);
    // The origin is moved so that the parent's coordinates fit the child's DC. For a child at (10,
    // 20) in its parent, what the parent draws at (10, 20) lands on the child's (0, 0).
    const CPoint old = pDC->OffsetWindowOrg(origin.x, origin.y);
    result =
        static_cast<BOOL>(parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(pDC->GetSafeHdc())));
    // The caller's origin must come back, or its later drawing would be shifted.
    pDC->SetWindowOrg(old);
  }
  // This removes all clipping, including a clip region the caller had selected before the call.
  pDC->SelectClipRgn(nullptr);
  return result;
}

LRESULT PlxGlobalData::GetAccessibleObjectResult(DWORD dw1, DWORD dw2) {
  // Without the entry point the result is 0, which tells the asker that there is no accessible
  // object.
  return pfnGetAccessibleObjectResult != nullptr ? pfnGetAccessibleObjectResult(dw1, dw2) : 0;
}

void PlxGlobalData::NotifyAccessibleEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
  if (pfnNotifyAccessibleEvent != nullptr) pfnNotifyAccessibleEvent(event, hwnd, idObject, idChild);
}

CString PlxGlobalData::RegisterWindowClass(LPCTSTR lpszClassNamePrefix) {
  HINSTANCE instance = AfxGetInstanceHandle();
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  CString name;
  // The name spells out what the class is made of: instance, style, cursor and background. The 8
  // is CS_DBLCLKS and the 16 is COLOR_BTNFACE + 1, so equal prefixes give equal names and share
  // one class.
  name.Format("%s:%x:%x:%x:%x", lpszClassNamePrefix,
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(instance)), 8u,
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(arrow)), 16u);
  WNDCLASS wc{};
  // Registered only the first time; later calls with the same prefix just return the name.
  if (!GetClassInfo(instance, name, &wc)) {
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = arrow;
    // A system colour index plus 1 may stand in for a brush handle, so there is no brush to create
    // or free.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = name;
    if (!RegisterClass(&wc)) AfxThrowResourceException();
  }
  return name;
}

// May run twice, from PlxCleanUp and again from the destructor, so library handles are nulled once
// they are freed.
void PlxGlobalData::CleanUp() {
  if (brLight.GetSafeHandle() != nullptr) brLight.DeleteObject();
  for (CFont* font : {&fontRegular, &fontBold, &fontUnderline, &fontVert, &fontVertCaption, &fontTooltip})
    font->DeleteObject();
  for (HINSTANCE* library : {&hinstUxTheme, &hinstUser32, &hinstAccessibility})
    if (*library != nullptr) {
      FreeLibrary(*library);
      *library = nullptr;
    }
  // These addresses point into the libraries just freed. Nulling them makes the callers' null
  // tests take the path without the feature.
  pfnSetLayeredWindowAttributes = nullptr;
  pfnGetAccessibleObjectResult = nullptr;
  pfnNotifyAccessibleEvent = nullptr;
  pfnDrawThemeParentBackground = nullptr;
}

void PlxCleanUp() {
  g_plxGlobalData.CleanUp();
  CPlxMenuGlyphs::CleanUp();
  CPlxKeyboardManager::CleanUp();
  // The command manager may not exist, so it is tested before use.
  if (CPlxCommandManager* commands = GetCommandManager()) commands->CleanUp();
  CPlxVisualManager::DestroyInstance(TRUE);
  g_menuTempStore.CleanUp();
  PlayMenuSound(-1);
}
