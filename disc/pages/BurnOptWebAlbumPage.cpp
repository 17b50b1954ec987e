/*
 * Runs a property page on which the user sets an output folder and picks a style from a list with
 * a preview. OnInitDialog fills the fields from the settings and the template manager; after that,
 * list clicks go through ShowPreview and folder edits through CommitFolder. The folder exists as
 * edit text, m_strFolder, the manager's value and the saved setting, and CommitFolder brings them
 * into line. The style goes only to the manager, so each new dialog starts again at style 0.
 */
#include "disc/pages/BurnOptWebAlbumPage.h"

#include <cstring>

#include "controls/FolderBrowseDlg.h"
#include "disc/engines/WebTemplateManager.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Path.h"
#include "platform/shellapi/ShellExecute.h"
#include "services/AppSettings.h"
#include "services/LanguageFile.h"
#include "services/UIHelpers.h"
#include "shell/WebTemplateManager.h"

IMPLEMENT_DYNCREATE(CBurnOptWebAlbumPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CBurnOptWebAlbumPage, CPropertyPage)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_LBN_SELCHANGE(IDC_WEBALBUM_STYLE_LIST, OnStyleSelChange)
ON_BN_CLICKED(IDC_WEBALBUM_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_WEBALBUM_OPEN, OnOpenFolder)
ON_MESSAGE(WM_WEBALBUM_COMMIT_FOLDER, OnCommitFolder)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CBurnOptWebAlbumPage::CBurnOptWebAlbumPage() : CPropertyPage(IDD_BURN_OPT_WEB_ALBUM) {}

void CBurnOptWebAlbumPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WEBALBUM_STYLE_LIST, m_listStyles);
  DDX_Text(pDX, IDC_WEBALBUM_FOLDER, m_strFolder);
}

BOOL CBurnOptWebAlbumPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_BURN_OPT_WEB_ALBUM);
  m_brPage.CreateSolidBrush(GetSkinColor(SKIN_COLOR_TAB_PAGE));

  CWebTemplateManager* manager = GetWebTemplateManager();
  if (manager != nullptr) {
    // A folder saved in the settings wins over the manager's own and is pushed into it; the
    // manager's is used only when none is saved.
    const CString& stored = GetAppSettings()->AVOutputProfile.OutputFolder;
    if (!stored.IsEmpty()) {
      m_strFolder = stored;
      m_strLastFolder = stored;
      manager->SetOutputFolder(stored);
    } else {
      m_strFolder = manager->GetOutputFolder();
      m_strLastFolder = m_strFolder;
    }
  }

  // The control only marks where the picture goes: its rectangle is kept in client coordinates,
  // then it is destroyed so that it cannot cover what OnPaint draws there.
  CWnd* frame = GetDlgItem(IDC_WEBALBUM_PREVIEW);
  if (frame == nullptr) return FALSE;
  frame->GetWindowRect(&m_rcPreview);
  ScreenToClient(&m_rcPreview);
  frame->DestroyWindow();

  m_listStyles.ResetContent();
  if (manager != nullptr) {
    // The row number serves as the manager's style index everywhere, so the rows must stay in
    // insertion order.
    for (int i = 0; i < manager->GetStyleCount(); ++i)
      m_listStyles.AddString(manager->GetStyleDisplayName(i));
    if (m_listStyles.GetCount() > 0) {
      // SetCurSel sends no LBN_SELCHANGE, so the manager and the preview are set by hand here.
      manager->SelectStyle(0);
      m_listStyles.SetCurSel(0);
      ShowPreview(0);
    }
  }
  UpdateData(FALSE);
  return TRUE;
}

void CBurnOptWebAlbumPage::ShowPreview(int index) {
  CWebTemplateManager* manager = GetWebTemplateManager();
  if (manager == nullptr || index == -1 || index == m_nPreviewIndex) return;
  CxImage picture;
  const bool boxed = m_rcPreview.Width() > 0 && m_rcPreview.Height() > 0;
  // A template's picture comes from wherever the template came from: it is decoded for the box
  // it is stretched to, never whole.
  CxScaleOptions cover;
  cover.cover = true;
  const bool loaded = boxed ? picture.LoadScaled(manager->GetPreviewImagePath(index), m_rcPreview.Width(),
                                                 m_rcPreview.Height(), cover)
                            : picture.Load(manager->GetPreviewImagePath(index));
  // Brings the picture to exactly the box size, because OnPaint draws it at its own width and
  // height.
  if (loaded && boxed) picture.Resample(m_rcPreview.Width(), m_rcPreview.Height(), CXIMAGE_RESAMPLE_BICUBIC);
  // A style without a picture shows none rather than the previous style's.
  m_preview.Transfer(picture);
  // Recorded even when loading failed, so the same style is not tried again until another has been
  // shown.
  m_nPreviewIndex = index;
}

void CBurnOptWebAlbumPage::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, GetSkinColor(SKIN_COLOR_TAB_PAGE));
  if (m_preview.IsValid())
    m_preview.Stretch(dc.GetSafeHdc(), m_rcPreview.left, m_rcPreview.top,
                      static_cast<long>(m_preview.GetWidth()), static_cast<long>(m_preview.GetHeight()));
}

HBRUSH CBurnOptWebAlbumPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor != CTLCOLOR_STATIC) return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetBkMode(TRANSPARENT);
  // The page keeps ownership of the brush, which must outlive the painting of its controls.
  return static_cast<HBRUSH>(m_brPage.GetSafeHandle());
}

void CBurnOptWebAlbumPage::OnStyleSelChange() {
  const int index = m_listStyles.GetCurSel();
  if (index == LB_ERR) return;
  ShowPreview(index);
  // No erase is needed, as OnPaint fills the background itself.
  InvalidateRect(&m_rcPreview, FALSE);
  if (CWebTemplateManager* manager = GetWebTemplateManager()) manager->SelectStyle(index);
}

void CBurnOptWebAlbumPage::OnBrowse() {
  // Takes in typed text first, so the dialog starts from it and cancelling still keeps it.
  CommitFolder();
  CFolderBrowseDlg dialog(m_strFolder, 0, this);
  if (dialog.DoModal() != IDOK) return;
  m_strFolder = dialog.GetFolderPath();
  // Must precede CommitFolder, which reads the edit field back and would otherwise replace the
  // chosen folder with the old text.
  UpdateData(FALSE);
  CommitFolder();
}

void CBurnOptWebAlbumPage::OnOpenFolder() {
  CommitFolder();
  ShellOpenFolder(m_strFolder);
}

LRESULT CBurnOptWebAlbumPage::OnCommitFolder(WPARAM, LPARAM) {
  return CommitFolder();
}

int CBurnOptWebAlbumPage::CommitFolder() {
  CWebTemplateManager* manager = GetWebTemplateManager();
  UpdateData(TRUE);
  m_strFolder.Trim();
  if (manager == nullptr) return 1;
  if (m_strFolder.IsEmpty()) m_strFolder = manager->GetOutputFolder();
  m_strFolder = SanitizedPath(m_strFolder, '_', FALSE);
  // Compared with the manager too, since its folder may have been changed elsewhere. Blank text
  // becomes the manager's folder, so if that also matches the last commit, nothing is saved.
  if (!pictavo::path::SamePath(m_strFolder.View(), m_strLastFolder.View()) ||
      !pictavo::path::SamePath(m_strFolder.View(), manager->GetOutputFolder().View())) {
    m_strLastFolder = m_strFolder;
    manager->SetOutputFolder(m_strFolder);
    CAVOutputProfileSettings& settings = GetAppSettings()->AVOutputProfile;
    settings.OutputFolder = manager->GetOutputFolder();
    settings.Save();
  }
  // The field shows the folder in use, also when an empty text fell back to it.
  UpdateData(FALSE);
  // Runs for an unchanged folder too, so one deleted in the meantime is made again.
  CDVDProject::CreateAllDirectories(m_strFolder);
  return 1;
}

LRESULT CBurnOptWebAlbumPage::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_BURN_OPT_WEB_ALBUM);
  Invalidate();
  return 1;
}
