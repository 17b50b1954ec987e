/*
 * Turns a static control into a hyperlink with its own colours, underlined font, tooltip and hand
 * cursor. Subclassing prepares all of these, and later setters redo just the part they change once
 * the window exists. Mouse moves switch the hover state, which CtlColor reads through
 * CurrentColour at the next redraw. A click goes through OpenOrSay to GotoURL, which checks the
 * address, asks the shell and then falls back to the program registered for .htm files; a failure
 * code comes back to ErrorText for the message box.
 */
#include "controls/LinkStatic.h"

#include <cstring>
#include <iterator>

#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/shellapi/ShellExecute.h"
#include "platform/shellapi/WebAddress.h"
#include "platform/user/Cursor.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Metrics.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"

namespace {

constexpr UINT_PTR kToolId = 1;
constexpr size_t kCommandBuffer = 520;
constexpr UINT IDS_NOT_WEB_ADDRESS = 5380;
// The box of a link that did not open: its caption, its first line, and the reasons by the
// opener's error code (63640 on, in the order of the table below; 63653 for an unknown code).
constexpr UINT IDS_ERROR_CAPTION = 63609, IDS_LINK_NOT_OPENED = 63629, IDS_LINK_REASON_FIRST = 63640,
               IDS_LINK_REASON_UNKNOWN = 63653;

// Reads the default value of a key. Success means only that the key was opened: if the value
// cannot be read, for instance because it exceeds MAX_PATH, `value` keeps what it held.
LONG GetRegKey(HKEY key, LPCTSTR subkey, CString& value) {
  HKEY hkey = nullptr;
  LONG result = RegOpenKeyEx(key, subkey, 0, KEY_QUERY_VALUE, &hkey);
  if (result != ERROR_SUCCESS) return result;
  char data[MAX_PATH] = {};
  LONG size = MAX_PATH;
  if (RegQueryValue(hkey, nullptr, data, &size) == ERROR_SUCCESS) value = data;
  RegCloseKey(hkey);
  return ERROR_SUCCESS;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLinkStatic, CStatic)
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CLinkStatic::CLinkStatic()
    : m_crLinkColour(RGB(230, 238, 28)),
      m_crVisitedColour(RGB(0, 255, 0)),
      m_crHoverColour(RGB(5, 206, 30)) {}

// The cursor is a copy made by CopyIcon and owned here, so it may be destroyed.
CLinkStatic::~CLinkStatic() {
  m_font.DeleteObject();
  if (m_toolTip.GetSafeHwnd() != nullptr) m_toolTip.DestroyWindow();
  if (m_hLinkCursor != nullptr) DestroyCursor(m_hLinkCursor);
}

// The order matters: address and text fill in for each other first, the font is set before
// PositionWindow measures the text with it, and the tooltip takes its rectangle from the final
// size. SS_NOTIFY is needed because a static control without it sends no STN_CLICKED.
void CLinkStatic::PreSubclassWindow() {
  ModifyStyle(0, SS_NOTIFY);
  CString text;
  GetWindowText(text);
  if (m_strURL.IsEmpty()) m_strURL = text;
  if (text.IsEmpty()) SetWindowText(m_strURL);
  ApplyFont();
  PositionWindow();
  SetDefaultCursor();
  CRect rc;
  GetClientRect(&rc);
  m_toolTip.Create(this);
  m_toolTip.AddTool(this, m_strURL, &rc, kToolId);
  CStatic::PreSubclassWindow();
}

BOOL CLinkStatic::PreTranslateMessage(MSG* pMsg) {
  if (m_toolTip.GetSafeHwnd() != nullptr) m_toolTip.RelayEvent(pMsg);
  return CStatic::PreTranslateMessage(pMsg);
}

// The new font is set before the old one is deleted, so the control never draws with a dead
// handle. Detach hands the handle to m_font; otherwise the local object would delete it on return.
// On failure the present font stays.
void CLinkStatic::ApplyFont() {
  LOGFONT lf{};
  CFont* current = GetFont();
  if (current == nullptr || current->GetLogFont(&lf) == 0) return;
  lf.lfUnderline = static_cast<BYTE>(m_bUnderline ? 1 : 0);
  CFont font;
  if (!font.CreateFontIndirect(&lf)) return;
  SetFont(&font, TRUE);
  m_font.DeleteObject();
  m_font.Attach(font.Detach());
}

void CLinkStatic::SetURL(CString strURL) {
  m_strURL = std::move(strURL);
  if (GetSafeHwnd() == nullptr) return;
  PositionWindow();
  if (m_toolTip.GetSafeHwnd() != nullptr) m_toolTip.UpdateTipText(m_strURL, this, kToolId);
}

// A hover colour of -1 selects the system highlight colour.
void CLinkStatic::SetColors(COLORREF crLinkColour, COLORREF crVisitedColour, COLORREF crHoverColour) {
  m_crLinkColour = crLinkColour;
  m_crVisitedColour = crVisitedColour;
  m_crHoverColour =
      crHoverColour == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_HIGHLIGHT) : crHoverColour;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CLinkStatic::SetVisited(BOOL bVisited) {
  m_bVisited = bVisited;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CLinkStatic::SetUnderline(BOOL bUnderline) {
  m_bUnderline = bUnderline;
  if (GetSafeHwnd() == nullptr) return;
  ApplyFont();
  Invalidate();
}

void CLinkStatic::SetAutoSize(BOOL bAutoSize) {
  m_bAdjustToFit = bAutoSize;
  if (GetSafeHwnd() != nullptr) PositionWindow();
}

COLORREF CLinkStatic::CurrentColour() const {
  if (m_bOverControl) return m_crHoverColour;
  return m_bVisited ? m_crVisitedColour : m_crLinkColour;
}

// Fits the window to its text while keeping the edge or centre that the style aligns to. For a
// window from 10 to 210 and a text 80 wide, SS_CENTER gives 70 to 150, SS_RIGHT 130 to 210 and the
// left default 10 to 90. An odd difference leaves a centred window one pixel wider than its text.
// The rectangle is converted first because SetWindowPos expects parent coordinates for a child.
void CLinkStatic::PositionWindow() {
  if (GetSafeHwnd() == nullptr || !m_bAdjustToFit) return;
  CRect rc;
  GetWindowRect(&rc);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&rc);
  CString text;
  GetWindowText(text);
  SIZE extent{};
  if (CDC* dc = GetDC()) {
    CFont* font = GetFont();
    CFont* old = font != nullptr ? dc->SelectObject(font) : nullptr;
    ::GetTextExtentPoint32(dc->GetSafeHdc(), text, text.GetLength(), &extent);
    if (old != nullptr) dc->SelectObject(old);
    ReleaseDC(dc);
  }
  const DWORD style = GetStyle();
  if (style & SS_CENTERIMAGE) {
    const int dy = (rc.Height() - extent.cy) / 2;
    rc.top += dy;
    rc.bottom -= dy;
  } else {
    rc.bottom = rc.top + extent.cy;
  }
  if (style & SS_CENTER) {
    const int dx = (rc.Width() - extent.cx) / 2;
    rc.left += dx;
    rc.right -= dx;
  } else if (style & SS_RIGHT) {
    rc.left = rc.right - extent.cx;
  } else {
    rc.right = rc.left + extent.cx;
  }
  SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER);
}

void CLinkStatic::SetDefaultCursor() {
  if (m_hLinkCursor != nullptr) return;
  // The hand lived in the help viewer of the Windows folder; the system's own hand stands in
  // where that viewer is not installed, which on this platform is always.
  char folder[MAX_PATH] = {};
  ::GetWindowsDirectory(folder, MAX_PATH);
  const CString viewer = CString(folder) + "\\winhlp32.exe";
  // The copy is made before FreeLibrary, as a cursor loaded from the module must not be used after
  // it is gone. The shared system hand is copied too, so the destructor can treat both alike.
  if (HMODULE module = LoadLibrary(viewer)) {
    if (HCURSOR hand = ::LoadCursor(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCE(106)))
      m_hLinkCursor = static_cast<HCURSOR>(::CopyIcon(reinterpret_cast<HICON>(hand)));
    FreeLibrary(module);
  }
  if (m_hLinkCursor == nullptr) {
    if (HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND))
      m_hLinkCursor = static_cast<HCURSOR>(::CopyIcon(reinterpret_cast<HICON>(hand)));
  }
}

void CLinkStatic::OnClicked() {
  // Visited only when something opened.
  if (OpenOrSay(m_hWnd, m_strURL)) SetVisited(TRUE);
}

// Follows the ShellExecute convention that results above 32 mean success. kNotWebAddress must
// therefore not exceed 32, or a refused address would count as opened.
BOOL CLinkStatic::OpenOrSay(HWND hOwner, LPCTSTR url, BOOL bMail) {
  const int result = static_cast<int>(reinterpret_cast<INT_PTR>(GotoURL(url, SW_SHOW, bMail)));
  if (result > 32) return TRUE;
  ::MessageBeep(MB_ICONEXCLAMATION);
  ::MessageBox(hOwner, ErrorText(result, url), LoadLangString(IDS_ERROR_CAPTION, "Error"),
               MB_ICONEXCLAMATION);
  return FALSE;
}

// The stock brush needs no deletion, and being non-null it ends the reflected message here instead
// of passing it to the parent.
HBRUSH CLinkStatic::CtlColor(CDC* pDC, UINT) {
  pDC->SetTextColor(CurrentColour());
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// The first move takes the capture so that moves outside the control still arrive; without it the
// hover colour would stay on after the pointer left. The flag changes before each redraw because
// CurrentColour reads it.
void CLinkStatic::OnMouseMove(UINT nFlags, CPoint point) {
  CStatic::OnMouseMove(nFlags, point);
  if (!m_bOverControl) {
    m_bOverControl = TRUE;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetCapture();
    return;
  }
  CRect rc;
  GetClientRect(&rc);
  if (!rc.PtInRect(point)) {
    m_bOverControl = FALSE;
    ReleaseCapture();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

BOOL CLinkStatic::OnSetCursor(CWnd*, UINT, UINT) {
  if (m_hLinkCursor == nullptr) return FALSE;
  ::SetCursor(m_hLinkCursor);
  return TRUE;
}

// Everything from the placeholder on is dropped, including later arguments, and the address is
// appended after a space. The quoted form is searched first so that its opening quote goes too.
// With address U, `app.exe -n "%1" -x` becomes `app.exe -n  U`. An empty result tells GotoURL not
// to run anything.
CString CLinkStatic::FallbackCommand(const CString& registered, LPCTSTR url) {
  std::string command = registered.GetString();
  size_t cut = command.find("\"%1\"");
  if (cut == std::string::npos) cut = command.find("%1");
  if (cut != std::string::npos) command.resize(cut);
  command += ' ';
  command += url != nullptr ? url : "";
  // The command was built in a fixed buffer: a longer one is not run at all rather than cut.
  if (command.size() >= kCommandBuffer) return CString();
  return CString(command);
}

// The address check comes before the shell sees the string; a null address is checked as an empty
// one. The fallback reads the class name of .htm, say htmlfile, then the command under
// htmlfile\shell\open\command. If a lookup fails or the command is too long, the ShellExecute code
// is returned; once WinExec has run, its code replaces it.
HINSTANCE CLinkStatic::GotoURL(LPCTSTR url, int nShowCmd, BOOL bMail) {
  using pictavo::shell::WebSchemes;
  if (!pictavo::shell::IsWebAddress(url != nullptr ? url : "",
                                    bMail ? WebSchemes::kWebOrMail : WebSchemes::kWeb)) {
    WriteErrorLog("Link \"%s\" is no web address and was not opened.", url != nullptr ? url : "");
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(kNotWebAddress));
  }
  HINSTANCE result = ::ShellExecute(nullptr, "open", url, nullptr, nullptr, nShowCmd);
  if (reinterpret_cast<INT_PTR>(result) > 32) return result;
  CString htmlClass;
  if (GetRegKey(HKEY_CLASSES_ROOT, ".htm", htmlClass) != ERROR_SUCCESS) return result;
  CString registered;
  if (GetRegKey(HKEY_CLASSES_ROOT, htmlClass + "\\shell\\open\\command", registered) != ERROR_SUCCESS)
    return result;
  const CString command = FallbackCommand(registered, url);
  if (command.IsEmpty()) return result;
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(WinExec(command, static_cast<UINT>(nShowCmd))));
}

CString CLinkStatic::ErrorText(int nError, LPCTSTR url) {
  if (nError == kNotWebAddress) {
    CString text;
    text.Format(LoadLangFormat(IDS_NOT_WEB_ADDRESS), url != nullptr ? url : "");
    return LoadLangString(IDS_LINK_NOT_OPENED, "Unable to open hyperlink:") + "\n\n" + text;
  }
  struct Reason {
    int code;
    const char* text;
  };
  // The row index picks the text id: code 5 is at index 3 and uses 63643. The 13 rows fill 63640
  // to 63652, so a further row would collide with the id for unknown codes.
  static constexpr Reason kReasons[] = {
      {0, "The operating system is out\nof memory or resources."},
      {2, "The specified file was not found."},
      {3, "The specified path was not found."},
      {5, "The operating system denied\naccess to the specified file."},
      {8, "There was not enough memory to complete the operation."},
      {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
      {26, "A sharing violation occurred. "},
      {27, "The filename association is\nincomplete or invalid."},
      {28, "The DDE transaction could not\nbe completed because the request timed out."},
      {29, "The DDE transaction failed."},
      {30,
       "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
      {31, "There is no application associated\nwith the given filename extension."},
      {32, "The specified dynamic-link library was not found."},
  };
  CString reason;
  for (UINT i = 0; i < std::size(kReasons); ++i)
    if (kReasons[i].code == nError) reason = LoadLangString(IDS_LINK_REASON_FIRST + i, kReasons[i].text);
  // A code with no row, such as 12, leaves the reason empty and gets the general text with its
  // number.
  if (reason.IsEmpty())
    reason.Format(LoadLangFormat(IDS_LINK_REASON_UNKNOWN, "Unknown Error (%d) occurred."), nError);
  return LoadLangString(IDS_LINK_NOT_OPENED, "Unable to open hyperlink:") + "\n\n" + reason;
}
