/*
 * Wraps the common dialog functions in classes that own the record passed to them. A constructor
 * fills the record, DoModal runs the dialog on it between PreModal and PostModal, and the getters
 * read the answer back out of the same record. CFileDialog's record points into the object's own
 * buffers and strings, so those pointers are good only while that object lives. Colour dialogs
 * instead share one array of custom colours.
 */
#include "platform/comdlg/CommonDialogs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/kernel/Path.h"
#include "platform/res/Resources.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
}

namespace pictavo::mfc {
namespace {
FilterTextSource g_filterTextSource = nullptr;  // set at start, before any dialog
}  // namespace
// Affects only dialogs constructed afterwards, because the filter text is translated in the
// CFileDialog constructor.
void SetFilterTextSource(FilterTextSource source) {
  g_filterTextSource = source;
}
}  // namespace pictavo::mfc

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  m_ofn.lStructSize = dwSize ? dwSize : sizeof(OPENFILENAME);
  m_ofn.hInstance = AfxGetResourceHandle();
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = MAX_PATH;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = MAX_PATH;
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  if (lpszFileName) {
    // strncpy writes no NUL when the name fills the space, hence the explicit one after it.
    std::strncpy(m_szFileName, lpszFileName, MAX_PATH - 1);
    m_szFileName[MAX_PATH - 1] = '\0';
  }
  if (lpszDefExt) {
    // Copied so that the record does not depend on the caller's string after construction.
    m_defExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_defExt.c_str();
  }
  if (lpszFilter) {
    // Descriptions and pattern lists take turns; each description in the user's language.
    const std::string_view written(lpszFilter);
    bool description = true;
    // "Text (*.txt)|*.txt||" becomes "Text (*.txt)", NUL, "*.txt", NUL, NUL. Without a further
    // bar, find gives npos, which min turns into the end of the text, so the last part is still
    // taken.
    for (size_t start = 0; start < written.size();) {
      const size_t bar = std::min(written.find('|', start), written.size());
      const std::string part(written.substr(start, bar - start));
      if (part.empty()) break;
      // Only descriptions are translated; pattern lists must reach the dialog unchanged because
      // files are matched against them.
      m_filter +=
          description && pictavo::mfc::g_filterTextSource ? pictavo::mfc::g_filterTextSource(part) : part;
      m_filter.push_back('\0');
      description = !description;
      start = bar + 1;
    }
    m_filter.push_back('\0');  // a filter without its closing "||" still ends
    // Taken only after the last append, since growing the string can move its buffer.
    m_ofn.lpstrFilter = m_filter.c_str();
  }
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = PreModal();
  const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
  PostModal();
  return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
  return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const {
  if (!m_ofn.lpstrFile) return CString();
  // An offset of 0 or one outside the buffer is not usable, so the name is then cut from the path
  // itself.
  if (m_ofn.nFileOffset > 0 && m_ofn.nFileOffset < m_ofn.nMaxFile)
    return CString(m_ofn.lpstrFile + m_ofn.nFileOffset);
  return CString(std::string(pictavo::path::FileName(m_ofn.lpstrFile)).c_str());
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const std::string_view ext = pictavo::path::Extension(static_cast<LPCTSTR>(name));
  // The empty case is kept apart because substr(1) on an empty view throws.
  return CString(std::string(ext.empty() ? ext : ext.substr(1)).c_str());
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  return CString(std::string(pictavo::path::FileTitle(static_cast<LPCTSTR>(name))).c_str());
}

BOOL CFileDialog::GetReadOnlyPref() const {
  return (m_ofn.Flags & OFN_READONLY) != 0;
}

// The position is simply an address inside lpstrFile, so it goes stale if that buffer is replaced
// or refilled.
POSITION CFileDialog::GetStartPosition() const {
  return reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

// Splits the buffer afresh on each call and finds its place by address. With "/pics", "a.jpg" and
// "b.jpg" in the buffer, the first call returns a.jpg joined to /pics and leaves pos at "b.jpg";
// the second returns b.jpg's path and leaves pos null.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const char* at = reinterpret_cast<const char*>(pos);
  pos = nullptr;
  if (!at || !m_ofn.lpstrFile) return CString();
  // The buffer as words: NUL-separated up to an empty one (explorer form), or blank-separated
  // within the first string (the older form). The first word is the folder when names follow.
  const char* const begin = m_ofn.lpstrFile;
  const char* const end = begin + m_ofn.nMaxFile;
  const bool explorer = (m_ofn.Flags & OFN_EXPLORER) != 0;
  std::vector<std::string_view> words;
  for (const char* p = begin; p < end && *p;) {
    const char* q = p;
    while (q < end && *q && (explorer || *q != ' ')) ++q;
    words.emplace_back(p, static_cast<size_t>(q - p));
    if (q >= end || (!explorer && *q == '\0')) break;
    p = q + 1;
  }
  // A single choice is returned whole, so without OFN_ALLOWMULTISELECT a path containing blanks is
  // not split. pos is already null, which ends the caller's loop.
  if (words.size() < 2 || !(m_ofn.Flags & OFN_ALLOWMULTISELECT))
    return CString(std::string(begin, strnlen(begin, m_ofn.nMaxFile)).c_str());
  size_t index = 1;
  // The start position is the folder's address, which stands for the first name, at index 1.
  if (at != begin)
    while (index < words.size() && words[index].data() != at) ++index;
  if (index >= words.size()) return CString();
  if (index + 1 < words.size()) pos = reinterpret_cast<POSITION>(const_cast<char*>(words[index + 1].data()));
  return CString(pictavo::path::Join(words.front(), words[index]).c_str());
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_cc.lStructSize = sizeof(CHOOSECOLOR);
  m_cc.lpCustColors = GetSavedCustomColors();
  m_cc.rgbResult = clrInit;
  // CC_RGBINIT is forced so that clrInit is used as the starting colour.
  m_cc.Flags = dwFlags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = PreModal();
  const BOOL chosen = ::ChooseColor(&m_cc);
  PostModal();
  return chosen ? IDOK : IDCANCEL;
}

COLORREF* CColorDialog::GetSavedCustomColors() {
  // The static array lives as long as the process, so the pointer stored in each record stays
  // valid, and writes through it show up in later dialogs.
  static std::array<COLORREF, 16> colors = [] {
    std::array<COLORREF, 16> white;
    white.fill(RGB(255, 255, 255));
    return white;
  }();
  return colors.data();
}
