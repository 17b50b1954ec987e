#include "albums/SmallAlbumDialogs.h"

#include <algorithm>
#include <vector>

#include "albums/AlbumRules.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/SubtitleFont.h"
#include "platform/gdi/FontEngine.h"
#include "platform/kernel/FileFind.h"
#include "platform/kernel/Path.h"
#include "platform/mfc/DataExchange.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/LanguageFile.h"
#include "services/ShellMessages.h"
#include "services/SkinMinor.h"

namespace {

constexpr int kMinFontSize = 16;
constexpr int kMaxFontSize = 36;
// Posted as the dialog is shown (it shows when its queue first goes idle): the name is looked at
// once the dialog is on the screen, where a balloon can point.
constexpr UINT WM_ALBUM_NAME_SHOWN = WM_APP + 0x1B1;
constexpr const char* kAlbumName = "album name";

void CheckName(CDialog& dialog, CMissingGlyphNote& note, bool bLoaded) {
  CWnd* edit = dialog.GetDlgItem(IDC_ALBUM_NAME_EDIT);
  if (edit == nullptr) return;
  CString text;
  edit->GetWindowText(text);
  if (bLoaded)
    note.Loaded(edit->GetSafeHwnd(), text, CString());
  else
    note.Check(edit->GetSafeHwnd(), text, CString(), kAlbumName);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAlbumPropertiesDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_EN_CHANGE(IDC_ALBUM_NAME_EDIT, OnNameChanged)
ON_MESSAGE(WM_ALBUM_NAME_SHOWN, OnNameShown)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CAlbumNameDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_EN_CHANGE(IDC_ALBUM_NAME_EDIT, OnNameChanged)
ON_MESSAGE(WM_ALBUM_NAME_SHOWN, OnNameShown)
END_MESSAGE_MAP()

void CAddDirectoryDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ADD_DIRECTORY_MESSAGE, m_strMessage);
  DDX_Check(pDX, IDC_ADD_DIRECTORY_SUBFOLDERS, m_bIncludeSubDirectories);
}

BOOL CDeleteAlbumDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString question;
  GetWindowText(question);
  SetWindowText(DeleteAlbumQuestion(question, m_strAlbumName));
  // Yes throws the album away with every slide: the focus starts on No, so Enter keeps it.
  if (CWnd* no = GetDlgItem(IDCANCEL)) {
    GotoDlgCtrl(no);
    return FALSE;
  }
  return TRUE;
}

CAlbumPropertiesDlg::CAlbumPropertiesDlg()
    : CDialog(IDD_ALBUM_PROPERTIES), m_pTemplateAlbum(new CDVDAlbumImage(nullptr)) {}

CAlbumPropertiesDlg::~CAlbumPropertiesDlg() {
  delete m_pTemplateAlbum;
}

CDVDAlbumBase* CAlbumPropertiesDlg::Album() {
  return m_pAlbum != nullptr ? m_pAlbum : m_pTemplateAlbum;
}

void CAlbumPropertiesDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ALBUM_BANNER, m_banner);
  DDX_Control(pDX, IDC_ALBUM_FONT_LIST, m_fontList);
  DDX_Control(pDX, IDC_ALBUM_FONT_SIZE_SPIN, m_sizeSpin);
  DDX_Control(pDX, IDC_ALBUM_CHARSET_LIST, m_charsetList);
  DDX_Text(pDX, IDC_ALBUM_NAME_EDIT, m_strName);
  UINT size = static_cast<UINT>(m_nFontSize);
  DDX_Text(pDX, IDC_ALBUM_FONT_SIZE, size);
  // Only a size the user typed is checked: the stored one shown and left alone stays.
  if (!pDX->m_bSaveAndValidate || static_cast<int>(size) != m_shown.nFontSize)
    DDV_MinMaxUInt(pDX, size, kMinFontSize, kMaxFontSize);
  m_nFontSize = static_cast<int>(size);
}

BOOL CAlbumPropertiesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ALBUM_PROPERTIES);
  const CDVDSubtitleFont& font = Album()->GetDVDSubtitleFont();

  // Every installed face, as the text page lists the families: not only one font folder's.
  m_arrFontFiles.RemoveAll();
  const std::vector<pictavo::gdi::FontFileInfo> faces = pictavo::gdi::FontFaceFiles();
  for (const pictavo::gdi::FontFileInfo& face : faces) m_arrFontFiles.Add(face.path.c_str());

  if (m_strName.IsEmpty()) m_strName = Album()->Get_strAlbumName();
  // The box shows the stored size, one past its range too (another version's 50): the range is
  // for what the user types. A size that is no size at all shows as the nearest it can be.
  const int stored = font.Get_nFontSize();
  m_nFontSize = stored > 0 ? stored : kMinFontSize;
  m_sizeSpin.SetRange32(kMinFontSize, kMaxFontSize);
  m_sizeSpin.SetPos32(std::clamp(m_nFontSize, kMinFontSize, kMaxFontSize));

  m_charsetList.ResetContent();
  const CStringArray& charsets = CDVDSubtitleFont::GetCharsetInfoArray();
  for (INT_PTR i = 0; i < charsets.GetSize(); ++i) m_charsetList.AddString(charsets[i]);
  if (const int charset = font.GetCharsetIndex(); charset != -1) m_charsetList.SetCurSel(charset);

  m_fontList.ResetContent();
  for (size_t i = 0; i < faces.size(); ++i) {
    // The font's own name: a path tells the user little. The list keeps the files' order.
    m_fontList.AddString(faces[i].name.c_str());
    if (m_arrFontFiles[static_cast<INT_PTR>(i)].CompareNoCase(font.Get_strFontFileName()) == 0)
      m_fontList.SetCurSel(static_cast<int>(i));
  }

  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(1));
  UpdateData(FALSE);
  m_shown = {m_nFontSize, m_fontList.GetCurSel(), m_charsetList.GetCurSel()};
  return TRUE;
}

void CAlbumPropertiesDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  if (bShow && !m_bShown) PostMessage(WM_ALBUM_NAME_SHOWN);
}

void CAlbumPropertiesDlg::OnNameChanged() {
  if (m_bShown) CheckName(*this, m_missing, false);
}

LRESULT CAlbumPropertiesDlg::OnNameShown(WPARAM, LPARAM) {
  // The album's name as it was: logged when it was typed or its project opened.
  m_bShown = TRUE;
  CheckName(*this, m_missing, true);
  return 0;
}

void CAlbumPropertiesDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CDVDAlbumBase* album = Album();
  CDVDSubtitleFont& font = album->GetDVDSubtitleFont();
  CDVDSubtitleFont& defaults = GetAppSettings()->SubtitleFont.Font;
  const CDVDSubtitleFont fontBefore = font;
  const CDVDSubtitleFont defaultsBefore = defaults;
  // Only what the user changed is written, to the album and to the default of later albums: a
  // size the box could not show (above its range) stays as it was when the user left it alone.
  if (m_nFontSize != m_shown.nFontSize) {
    font.Set_nFontSize(m_nFontSize);
    defaults.Set_nFontSize(m_nFontSize);
  }
  if (const int chosen = m_fontList.GetCurSel();
      chosen != m_shown.nFont && chosen >= 0 && chosen < m_arrFontFiles.GetSize()) {
    font.Set_strFontFileName(m_arrFontFiles[chosen]);
    defaults.Set_strFontFileName(m_arrFontFiles[chosen]);
  }
  if (const int charset = m_charsetList.GetCurSel(); charset != m_shown.nCharset && charset >= 0) {
    font.Set_strCharset(CDVDSubtitleFont::GetCharsetNameFromIndex(charset));
    defaults.Set_strCharset(CDVDSubtitleFont::GetCharsetNameFromIndex(charset));
  }
  if (!(defaults == defaultsBefore)) GetAppSettings()->SubtitleFont.Save();
  // Marks the album changed itself, and only for a new name.
  album->Set_strAlbumName(m_strName);
  if (!(font == fontBefore)) album->MarkChanged();
  EndDialog(IDOK);
}

void CAlbumNameDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ALBUM_BANNER, m_banner);
  DDX_Text(pDX, IDC_ALBUM_NAME_EDIT, m_strName);
}

BOOL CAlbumNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ALBUM_NAME);
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(0));
  UpdateData(FALSE);
  if (CWnd* edit = GetDlgItem(IDC_ALBUM_NAME_EDIT)) {
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    return FALSE;
  }
  return TRUE;
}

void CAlbumNameDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  if (bShow && !m_bShown) PostMessage(WM_ALBUM_NAME_SHOWN);
}

void CAlbumNameDlg::OnNameChanged() {
  if (m_bShown) CheckName(*this, m_missing, false);
}

LRESULT CAlbumNameDlg::OnNameShown(WPARAM, LPARAM) {
  // The name proposed from a folder's is new to the program: told like a typed one.
  m_bShown = TRUE;
  CheckName(*this, m_missing, false);
  return 0;
}

void CBatchCollectDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BATCH_FOLDER_TREE, m_tree);
}

BOOL CBatchCollectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_BATCH_COLLECT);
  m_tree.Initialize();
  return TRUE;
}

void CBatchCollectDlg::OnOK() {
  m_arrFolders.RemoveAll();
  m_bCancel = FALSE;
  if (IAppServices* app = GetAppServices()) app->SetBusy(TRUE);
  m_tree.EnableWindow(FALSE);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  // The walk pumps messages, so Cancel pressed meanwhile lands in OnCancel and sets the flag.
  m_tree.GetCheckedFolders(m_arrFolders, &m_bCancel);
  if (IAppServices* app = GetAppServices()) app->SetBusy(FALSE);
  // OnCancel already ended the dialog; ending it again would overwrite its result.
  if (!m_bCancel) EndDialog(IDOK);
}

void CBatchCollectDlg::OnCancel() {
  m_bCancel = TRUE;
  EndDialog(IDCANCEL);
}
