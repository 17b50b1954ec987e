/*
 * Turns lists of project problems into plain text, shows that text in read-only edits and writes
 * it to a file on request. The two report dialogs only borrow the lists handed to their setters
 * and build the text anew for showing and for saving, so the lists must outlive the dialog. Saving
 * runs from SaveReportAs through AskReportFileName to SaveReportText, and a failed write ends in a
 * message box. Two further dialogs stand apart from this: one loads a notice from a text file
 * beside the program, the other keeps a check box in step with the application settings.
 */
#include "controls/MessageDialogs.h"

#include <sys/stat.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/files/Files.h"
#include "platform/base/ErrorCodes.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/UIHelpers.h"

namespace {

// The texts of 221, 223 and 224 go through FormatLang and so take a number and then a string; 220,
// 222 and 5140 are headings used as they stand, and 5122 takes only a path.
constexpr UINT IDS_NO_PHOTOS_IN_ALBUMS = 220;
constexpr UINT IDS_NO_PHOTOS_ALBUM_LINE = 221;
constexpr UINT IDS_MISSING_FILES = 222;
constexpr UINT IDS_MISSING_ALBUM_LINE = 223;
constexpr UINT IDS_MISSING_FILE_LINE = 224;
constexpr UINT IDS_REPORT_NOT_SAVED = 5122;
constexpr UINT IDS_UNREADABLE_PHOTOS = 5140;

// Saves a report where the user chose; a file that cannot be written is said, not skipped.
void SaveReportAs(CWnd* pParent, const CString& text) {
  const CString path = AskReportFileName(pParent);
  // An empty path means the user cancelled, so it is tested first and ends without a message; only
  // a real path that fails to write reaches the error box.
  if (path.IsEmpty() || SaveReportText(path, text)) return;
  CString message;
  message.Format(LoadLangFormat(IDS_REPORT_NOT_SAVED), path.GetString());
  ::MessageBox(pParent->GetSafeHwnd(), message, GetProductTitle(), MB_OK | MB_ICONERROR);
}

// A multi-line edit breaks lines only at CR LF, so the same text serves both the dialog and the
// saved file.
void AppendLine(CString& report, const CString& line) {
  report += line;
  report += "\r\n";
}

// The arguments are passed in a fixed order, number before text, so every translation of such a
// format must keep an integer placeholder first and a string placeholder second.
CString FormatLang(UINT id, int number, LPCTSTR text) {
  CString line;
  line.Format(LoadLangFormat(id), number, text);
  return line;
}

// Read-only edits ask for CTLCOLOR_STATIC; the reports show them white like a page.
HBRUSH WhiteForReadOnlyEdit(CDC* pDC, CWnd* pWnd, UINT nCtlColor, HBRUSH brush) {
  if (nCtlColor != CTLCOLOR_STATIC || pWnd == nullptr) return brush;
  char className[32] = {};
  ::GetClassName(pWnd->GetSafeHwnd(), className, sizeof className);
  // Plain labels ask for CTLCOLOR_STATIC too, so the window class decides; anything but an edit
  // keeps the brush the dialog chose.
  if (CString(className).CompareNoCase("Edit") != 0) return brush;
  // Without this each line of text would be painted on its own background colour over the white
  // brush. The brush returned below is a stock object, so nobody has to delete it.
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
}

}  // namespace

CString BuildInvalidItemsReport(const CDVDProject& project, const CDVDAlbumArray* pInvalidAlbums,
                                const CAlbumBreakLinkInfoArray* pBrokenLinks) {
  // Each section shows only with entries under it: an empty heading reads as a fault of its own.
  CString report;
  // Puts a blank line before every heading but the first, since only the first meets an empty
  // report.
  auto startSection = [&report](UINT heading) {
    if (!report.IsEmpty()) AppendLine(report, "");
    AppendLine(report, LoadLangString(heading));
  };
  auto albumLine = [&project](const CDVDAlbumBase* album) {
    return FormatLang(IDS_MISSING_ALBUM_LINE, project.IndexOfAlbum(album) + 1, album->Get_strAlbumName());
  };
  if (pInvalidAlbums != nullptr) {
    bool started = false;
    for (INT_PTR i = 0; i < pInvalidAlbums->GetSize(); ++i) {
      const CDVDAlbumBase* album = pInvalidAlbums->GetAt(i);
      if (album == nullptr) continue;
      // The heading waits for the first non-null album, so a list holding only null entries adds
      // nothing.
      if (!started) startSection(IDS_NO_PHOTOS_IN_ALBUMS);
      started = true;
      AppendLine(report, FormatLang(IDS_NO_PHOTOS_ALBUM_LINE, project.IndexOfAlbum(album) + 1,
                                    album->Get_strAlbumName()));
    }
  }
  if (pBrokenLinks == nullptr) return report;
  // A slide's number in its album, from one map per album: a search of the album for each
  // missing slide costs minutes when a hundred thousand slides are missing.
  std::unordered_map<const CDVDAlbumImage*, std::unordered_map<const CDVDImage*, int>> numbers;
  // Builds an album's map at the first question about it and reuses it for the rest of the report,
  // in both the missing and the unreadable section. Numbers start at 1, and a slide listed twice
  // keeps its first place because try_emplace does not overwrite: slides A, B, A give A = 1 and B
  // = 2. A slide the album does not hold gets 0.
  auto slideNumber = [&numbers](const CDVDAlbumImage* album, const CDVDImage* image) {
    auto [entry, made] = numbers.try_emplace(album);
    if (made) {
      entry->second.reserve(static_cast<size_t>(album->GetImageCount()));
      for (int i = 0; i < album->GetImageCount(); ++i)
        entry->second.try_emplace(album->m_arrImages[i], i + 1);
    }
    const auto found = entry->second.find(image);
    return found != entry->second.end() ? found->second : 0;
  };
  bool started = false;
  for (INT_PTR i = 0; i < pBrokenLinks->GetSize(); ++i) {
    const CAlbumBreakLinkInfo* info = pBrokenLinks->GetAt(i);
    if (info == nullptr) continue;
    // An entry with missing slides is listed under the album of those slides; otherwise m_pAlbum
    // heads it, and then it needs at least one file to be shown at all.
    const bool slides = info->m_pImageAlbum != nullptr && info->m_arrImages.GetSize() > 0;
    const CDVDAlbumBase* album = slides ? info->m_pImageAlbum : info->m_pAlbum;
    if (album == nullptr || (!slides && info->m_arrFiles.GetSize() == 0)) continue;
    if (!started) startSection(IDS_MISSING_FILES);
    started = true;
    AppendLine(report, albumLine(album));
    if (slides) {
      for (INT_PTR k = 0; k < info->m_arrImages.GetSize(); ++k) {
        const auto* image = static_cast<const CDVDImage*>(info->m_arrImages[k]);
        if (image == nullptr) continue;
        AppendLine(report, FormatLang(IDS_MISSING_FILE_LINE, slideNumber(info->m_pImageAlbum, image),
                                      image->Get_strPathName()));
      }
    }
    // These are bare paths with no slide behind them, so they carry the number 0. They follow any
    // slides of the same entry under the same album line.
    for (INT_PTR k = 0; k < info->m_arrFiles.GetSize(); ++k)
      AppendLine(report, FormatLang(IDS_MISSING_FILE_LINE, 0, info->m_arrFiles[k]));
  }
  // A second pass over the same list, so that all unreadable photos stand together under their own
  // heading after the missing files. The flag is reset because that heading has not been written
  // yet.
  started = false;
  for (INT_PTR i = 0; i < pBrokenLinks->GetSize(); ++i) {
    const CAlbumBreakLinkInfo* info = pBrokenLinks->GetAt(i);
    if (info == nullptr || info->m_pImageAlbum == nullptr || info->m_arrUnreadableImages.GetSize() == 0)
      continue;
    if (!started) startSection(IDS_UNREADABLE_PHOTOS);
    started = true;
    AppendLine(report, albumLine(info->m_pImageAlbum));
    for (INT_PTR k = 0; k < info->m_arrUnreadableImages.GetSize(); ++k) {
      const auto* image = static_cast<const CDVDImage*>(info->m_arrUnreadableImages[k]);
      if (image == nullptr) continue;
      CString line = FormatLang(IDS_MISSING_FILE_LINE, slideNumber(info->m_pImageAlbum, image),
                                image->Get_strPathName());
      // The reason is added only while the image still counts as unreadable; otherwise the line
      // shows just number and path.
      if (image->IsUnreadable()) line += " (" + image->GetUnreadableReason() + ")";
      AppendLine(report, line);
    }
  }
  return report;
}

// The last path gets its line end too: "a" and "b" with "\n" give "a\nb\n". A null list gives an
// empty text.
CString JoinPaths(const CStringArray* pPaths, LPCTSTR lineEnd) {
  CString text;
  if (pPaths == nullptr) return text;
  for (INT_PTR i = 0; i < pPaths->GetSize(); ++i) {
    text += pPaths->GetAt(i);
    text += lineEnd;
  }
  return text;
}

CString AskReportFileName(CWnd* pParent) {
  // FALSE makes this a save dialog; "txt" is appended when the user types a name without an
  // extension, and an existing file is replaced only after a prompt.
  CFileDialog dialog(FALSE, "txt", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text File(*.txt)|*.txt||",
                     pParent, GetOpenFileNameSize());
  if (dialog.DoModal() != IDOK) return CString();
  return dialog.GetPathName();
}

BOOL SaveReportText(const CString& path, const CString& text) {
  if (path.IsEmpty()) return FALSE;
  return pictavo::WriteFileAtomically(path.GetString(),
                                      std::string_view(text.GetString(), text.GetLength())) == ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CErrorMessageDlg, CDialog)
ON_BN_CLICKED(IDC_ERROR_SAVE, OnSave)
ON_BN_CLICKED(IDC_ERROR_CLOSE, OnClose)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CErrorMessageDlg::CErrorMessageDlg(CWnd* pParent) : CDialog(IDD_ERROR_MESSAGE, pParent) {}

// Must be called before the dialog opens, because OnInitDialog fills the edit once and nothing
// here refreshes it later. Either pointer may be null, which leaves out its sections.
void CErrorMessageDlg::SetInvalidItems(CDVDAlbumArray* pInvalidAlbums,
                                       CAlbumBreakLinkInfoArray* pBrokenLinks) {
  m_pInvalidAlbums = pInvalidAlbums;
  m_pBrokenLinks = pBrokenLinks;
}

CString CErrorMessageDlg::GetReportText() const {
  const CDVDProject* project = CDVDProject::GetGlobalDVDProject();
  if (project == nullptr) return CString();
  return BuildInvalidItemsReport(*project, m_pInvalidAlbums, m_pBrokenLinks);
}

BOOL CErrorMessageDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ERROR_MESSAGE);
  SetDlgItemText(IDC_ERROR_REPORT, GetReportText());
  // The focus on the button: the report reads without a selection over it.
  if (CWnd* close = GetDlgItem(IDC_ERROR_CLOSE)) GotoDlgCtrl(close);
  // FALSE tells Windows that the focus is already set; TRUE would move it to the first control.
  return FALSE;
}

void CErrorMessageDlg::OnSave() {
  SaveReportAs(this, GetReportText());
}

void CErrorMessageDlg::OnClose() {
  OnOK();
}

HBRUSH CErrorMessageDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  return WhiteForReadOnlyEdit(pDC, pWnd, nCtlColor, CDialog::OnCtlColor(pDC, pWnd, nCtlColor));
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMissingFilesDlg, CDialog)
ON_BN_CLICKED(IDC_MISSING_SAVE, OnSave)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMissingFilesDlg::CMissingFilesDlg(CWnd* pParent) : CDialog(IDD_MISSING_FILES, pParent) {}

namespace {

#define IDS_FOLDER_NOT_FILE 61341
#define IDS_NOT_PLAIN_FILE 61343

// The list as shown: a name that is there, but as a folder or a pipe, says so; it is not missing
// in the sense the user would look for.
CString ShownMissingFiles(const CStringArray* pFiles) {
  CString text;
  if (pFiles == nullptr) return text;
  for (INT_PTR i = 0; i < pFiles->GetSize(); ++i) {
    const CString& path = pFiles->GetAt(i);
    text += path;
    struct stat st {};
    // stat follows links, so a link to a regular file counts as a file. When stat fails the path
    // is truly absent or out of reach and is shown without a remark.
    if (!path.IsEmpty() && ::stat(pictavo::path::ToNative(path.View()).c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode))
      text += " (" + LoadLangString(S_ISDIR(st.st_mode) ? IDS_FOLDER_NOT_FILE : IDS_NOT_PLAIN_FILE) + ")";
    text += "\r\n";
  }
  return text;
}

}  // namespace

// Works before and after the window exists: an early call only stores the pointer, and
// OnInitDialog passes it in again to fill the edit.
void CMissingFilesDlg::SetFileList(CStringArray* pFiles) {
  m_pFiles = pFiles;
  if (m_hWnd != nullptr && GetDlgItem(IDC_MISSING_LIST) != nullptr)
    SetDlgItemText(IDC_MISSING_LIST, ShownMissingFiles(m_pFiles));
}

BOOL CMissingFilesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_MISSING_FILES);
  SetFileList(m_pFiles);
  if (CWnd* ok = GetDlgItem(IDOK)) GotoDlgCtrl(ok);
  return FALSE;
}

void CMissingFilesDlg::OnSave() {
  // Text files of this program end their lines as the report shows them.
  SaveReportAs(this, ShownMissingFiles(m_pFiles));
}

HBRUSH CMissingFilesDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  return WhiteForReadOnlyEdit(pDC, pWnd, nCtlColor, CDialog::OnCtlColor(pDC, pWnd, nCtlColor));
}

// ---------------------------------------------------------------------------------------------

CLegalNoticeDlg::CLegalNoticeDlg(CWnd* pParent) : CDialog(IDD_LEGAL_NOTICE, pParent) {}

void CLegalNoticeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // Binds m_edit to the control while CDialog::OnInitDialog runs, so m_edit may be used only after
  // that call.
  DDX_Control(pDX, IDC_LEGAL_TEXT, m_edit);
}

BOOL CLegalNoticeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_LEGAL_NOTICE);
  CString path = CDVDProject::GetExeFilePath();
  if (path.IsEmpty() || (path.Right(1) != "\\" && path.Right(1) != "/")) path += "/";
  path += "legal-notice.txt";
  HANDLE file = Zorv_CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  // Without the file the dialog still opens, just without loaded text.
  if (file == INVALID_HANDLE_VALUE) return TRUE;
  const DWORD size = ::GetFileSize(file, nullptr);
  if (size != 0 && size != INVALID_FILE_SIZE) {
    // The spare zero bytes end the string, as ReadFile adds no terminator: a 500-byte file gets a
    // 510-byte buffer whose last ten bytes stay zero.
    std::vector<char> buffer(static_cast<size_t>(size) + 10, '\0');
    DWORD read = 0;
    if (::ReadFile(file, buffer.data(), size, &read, nullptr)) m_edit.SetWindowText(buffer.data());
  }
  ::CloseHandle(file);
  // The notice is read, not edited: once the dialog's first focus has selected the whole text,
  // the caret goes back to its top with nothing highlighted.
  m_edit.PostMessage(EM_SETSEL, 0, 0);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------

CFullScreenTipDlg::CFullScreenTipDlg(CWnd* pParent) : CDialog(IDD_FULLSCREEN_TIP, pParent) {}

void CFullScreenTipDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_TIP_DONT_SHOW, m_bDontShow);
}

BOOL CFullScreenTipDlg::OnInitDialog() {
  // Has to come before the base call, which copies m_bDontShow into the check box.
  m_bDontShow = GetAppSettings()->Window.HideFullScreenPreviewMessage;
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_FULLSCREEN_TIP);
  return TRUE;
}

// The base call comes first because it reads the check box back into m_bDontShow. The value is
// saved whether checked or not, while leaving by Cancel does not pass here and keeps the old
// setting.
void CFullScreenTipDlg::OnOK() {
  CDialog::OnOK();
  CWindowSettings& window = GetAppSettings()->Window;
  window.HideFullScreenPreviewMessage = m_bDontShow;
  window.SaveHideFullScreenPreviewMessage();
}
