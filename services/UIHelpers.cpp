#include "services/UIHelpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/base/RefusedName.h"
#include "platform/comdlg/CommDlg.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Monitors.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"
#include "platform/res/Resources.h"
#include "platform/user/MessageBox.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/SkinMain.h"

namespace {

constexpr char kProductTitle[] = "Talvane Pictavo";

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Replaces every byte of `set` in the path by `replace`. UTF-8 trail bytes are never ASCII, so a
// byte-wise scan never takes part of a multibyte character for one of these.
void ReplaceAll(char* path, const char* set, char replace) {
  for (char* p = path; *p != '\0'; ++p)
    if (std::strchr(set, *p) != nullptr) *p = replace;
}

void ReplaceControlBytes(char* text, char replace) {
  for (char* p = text; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 1 && byte <= 25) *p = replace;
  }
}

}  // namespace

CString GetProductTitle() {
  return CString(kProductTitle);
}

int LoadResourceBitmap(CGdiObject* pObject, UINT nIDResource) {
  if (pObject == nullptr) return 0;
  HMODULE module = LoadLibraryA(RESOURCE_DLL_NAME);
  if (module == nullptr) {
    MessageBox(nullptr, "Couldn't load qvnres.dll", "Error", MB_ICONERROR);
    return 0;
  }
  HBITMAP bitmap = LoadBitmapA(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCE(LOWORD(nIDResource)));
  FreeLibrary(module);  // the bitmap stays valid without the module
  if (bitmap == nullptr) return 0;
  pObject->DeleteObject();
  pObject->Attach(bitmap);
  return 1;
}

DWORD GetOpenFileNameSize() {
  return (GetVersion() & 0x80000000u) != 0 ? 76 : 88;
}

void ExplainFileDialogEnd(CWnd* pOwner, DWORD nMaxFile) {
  if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL) return;
  WriteLog("The files chosen were not added: their names need more than the %u bytes the dialog was given.",
           static_cast<unsigned>(nMaxFile));
  CString text;
  text.Format(LoadLangFormat(IDS_TOO_MANY_FILES_CHOSEN), static_cast<unsigned>(nMaxFile));
  ::MessageBox(pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr, text, GetProductTitle(),
               MB_OK | MB_ICONWARNING);
}

COLORREF GetSkinColor(UINT nKind) {
  switch (nKind) {
    case SKIN_COLOR_MAIN_DLG:
      return g_skinMain.GetMainDlgColor();
    case SKIN_COLOR_ORGANIZE_PAGE:
    case SKIN_COLOR_ORGANIZE_PAGE_2:
      return g_skinMain.GetOrganizePageColor();
    case SKIN_COLOR_MENU_PAGE:
      return g_skinMain.GetMenuPageColor();
    case SKIN_COLOR_BURN_PAGE:
      return g_skinMain.GetBurnPageColor();
    case SKIN_COLOR_PHOTO_CONFIGURE:
      return g_skinMain.GetPhotoConfigureColor();
    case SKIN_COLOR_TAB_PAGE:
      return g_skinMain.GetTabPageColor();
    default:
      return SKIN_COLOR_DEFAULT;
  }
}

int SanitizePath(LPSTR lpszPath, char chReplace, BOOL bAbsolute, size_t nBufferSize) {
  if (lpszPath == nullptr) return 0;
  ReplaceAll(lpszPath, "*?\"<>|", chReplace);
  for (char* p = lpszPath; *p != '\0'; ++p)
    if (*p == ':' && p - lpszPath != 1) *p = chReplace;
  // Doubled separators: the first of each pair becomes the replacement, except at the start.
  for (char* p = lpszPath; p[0] != '\0' && p[1] != '\0'; ++p)
    if (IsSeparator(p[0]) && IsSeparator(p[1]) && p != lpszPath) p[0] = chReplace;

  ReplaceControlBytes(lpszPath, chReplace);
  // A `\` separates only where the folder does not exist as typed: "/tmp/vids\2026" may be one
  // folder of that name. The answer has the same length.
  const std::string native = pictavo::path::ToNative(lpszPath);
  std::memcpy(lpszPath, native.data(), native.size());

  size_t length = native.size();
  const bool driveColon = length >= 2 && lpszPath[1] == ':';
  if (bAbsolute && !driveColon && lpszPath[0] != '/' && length + 2 <= nBufferSize) {
    // The root of the file system the system lives on.
    std::memmove(lpszPath + 1, lpszPath, length + 1);
    lpszPath[0] = '/';
    ++length;
  }
  return static_cast<int>(length);
}

namespace {

bool IsExistingFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CString SanitizedWhole(const std::string& text, char chReplace, BOOL bAbsolute) {
  std::vector<char> buffer(text.size() + 2, '\0');  // room for a root
  std::memcpy(buffer.data(), text.data(), text.size());
  SanitizePath(buffer.data(), chReplace, bAbsolute, buffer.size());
  return CString(buffer.data());
}

}  // namespace

CString SanitizedPath(const CString& strPath, char chReplace, BOOL bAbsolute) {
  // A `\` separates as SanitizePath says: where the path does not exist as typed but does so.
  const std::string text = pictavo::path::ToNative(strPath.View());
  if (text.empty() || text.front() != '/') return SanitizedWhole(text, chReplace, bAbsolute);
  // The folders that exist are the user's as they are named ("Trip: Rome", a desktop's network
  // mount "smb-share:server=…"): only the part still to be made is cleaned.
  std::string kept = text;
  while (kept.size() > 1 && kept.back() == '/') kept.pop_back();
  while (kept.size() > 1 && !IsExistingFolder(kept)) {
    const size_t slash = kept.rfind('/');
    kept.resize(slash == 0 ? 1 : slash);
  }
  if (!IsExistingFolder(kept) || kept == "/") return SanitizedWhole(text, chReplace, bAbsolute);
  std::string rest = text.substr(std::min(text.size(), kept.size()));
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  if (rest.empty()) return CString(kept.c_str());
  // Cleaned as the tail of a path, so that none of it counts as a drive's colon or a leading "//".
  const CString cleaned = SanitizedWhole("x/" + rest, chReplace, FALSE);
  std::string made(cleaned.View().substr(2));
  // A colon is a character of the name ("Trip: Rome") where the disk takes it: the folder is made
  // as typed. A disk made for Windows refuses it, and it is replaced there.
  if (rest.find(':') != std::string::npos && made.size() == rest.size()) {
    if (!pictavo::CharactersTakenIn(kept, ":").empty()) {
      for (size_t i = 0; i < rest.size(); ++i)
        if (rest[i] == ':') made[i] = ':';
    } else {
      WriteLog("The disk of %s does not take \":\" in a folder name: %s is made as %s.", kept.c_str(),
               text.c_str(), (kept + "/" + made).c_str());
    }
  }
  return CString((kept + "/" + made).c_str());
}

void SanitizeFileName(LPSTR lpszName, char chReplace) {
  if (lpszName == nullptr) return;
  ReplaceAll(lpszName, ":/\\*?\"<>|", chReplace);
  ReplaceControlBytes(lpszName, chReplace);
}

DWORD GetFileSizeSafe(LPCTSTR lpszPath, int nFlag) {
  return CDVDProject::TryGetFileSize(lpszPath, nFlag);
}

CString GetExeFolderPath() {
  return CDVDProject::GetExeFilePath();
}

int GetComCtlVersion() {
  static const int version = [] {
    struct DllVersionInfo {
      DWORD cbSize;
      DWORD dwMajorVersion;
      DWORD dwMinorVersion;
      DWORD dwBuildNumber;
      DWORD dwPlatformID;
    };
    static_assert(sizeof(DllVersionInfo) == 20);
    using DllGetVersionProc = HRESULT (*)(DllVersionInfo*);
    HMODULE module = GetModuleHandle("COMCTL32");
    auto proc = module ? GetProcAddressAs<DllGetVersionProc>(module, "DllGetVersion") : nullptr;
    DllVersionInfo info{};
    info.cbSize = sizeof(info);
    if (proc == nullptr || proc(&info) < 0) return 0x40000;
    return static_cast<int>((info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF));
  }();
  return version;
}

int GrowStaticToText(HWND dialog, int id, const CString& text) {
  const HWND info = ::GetDlgItem(dialog, id);
  if (info == nullptr) return 0;
  RECT box;
  ::GetWindowRect(info, &box);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
  RECT need{0, 0, box.right - box.left, 0};
  const HDC dc = ::GetDC(info);
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(info, WM_GETFONT, 0, 0)));
  ::DrawText(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  ::SelectObject(dc, old);
  ::ReleaseDC(info, dc);
  // A few pixels below the text, as the templates leave them.
  constexpr int kMargin = 4;
  RECT window;
  ::GetWindowRect(dialog, &window);
  // It grows no taller than the work area of the monitor it is on.
  const RECT work = pictavo::user::MonitorOfRect(window).work;
  const int room = static_cast<int>(work.bottom - work.top) - static_cast<int>(window.bottom - window.top);
  const int grow =
      std::min(static_cast<int>(need.bottom + kMargin - (box.bottom - box.top)), std::max(0, room));
  if (grow <= 0) return 0;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    if (child == info)
      ::SetWindowPos(child, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + grow,
                     SWP_NOMOVE | SWP_NOZORDER);
    else if (r.top >= box.bottom)
      ::SetWindowPos(child, nullptr, r.left, r.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER);
  return grow;
}

void FillAroundChildren(CWnd* pWnd, CDC* pDC, std::initializer_list<int> ids) {
  for (int id : ids) {
    CWnd* child = pWnd->GetDlgItem(id);
    if (child == nullptr || !child->IsWindowVisible()) continue;
    CRect rc;
    child->GetWindowRect(&rc);
    pWnd->ScreenToClient(&rc);
    pDC->ExcludeClipRect(&rc);
  }
  CRect client;
  pWnd->GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_MAIN_DLG));
}
