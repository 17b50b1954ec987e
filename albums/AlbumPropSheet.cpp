/*
 * Builds two container windows whose pages are created in WM_CREATE and are then shown, resized
 * and told of changes. Create leads into OnCreate, which makes each page a child of its sheet and
 * adds it to a page set; the order of the AddPage calls is the numbering SelectPage uses. A resize
 * goes to each page that has a window, shown or not, so a page already fits when it is selected.
 * The video sheet's two pages share one album pointer, which they get by address.
 */
#include "albums/AlbumPropSheet.h"

#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/VideoAlbumPage.h"
#include "modules/log/Log.h"
#include "render/AlbumPreviewContainer.h"
#include "render/AlbumVideoProfilePage.h"
#include "render/VideoPreviewContainer.h"
#include "services/ProcessObjects.h"

namespace {

// Every page that has a window takes the sheet's whole client area.
void SizePages(CPageSet& pages, int cx, int cy) {
  for (int i = 0; i < pages.GetPageCount(); ++i) {
    CWnd* page = pages.GetPage(i);
    // WM_SIZE can come while a page has no window yet; such a page is passed over and gets its
    // size from a later WM_SIZE.
    if (page != nullptr && page->GetSafeHwnd() != nullptr)
      page->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The sheet is a plain window between the album editor and its page dialogs; as a control
// parent it lets Tab and the dialog keys walk the controls of the page it shows.
BOOL CreateSheetWindow(CWnd* sheet, const CString& className, CWnd* parent, UINT id) {
  // The sheet starts empty at 0 x 0, so whoever creates it must size it; OnSize then lays out the
  // pages.
  return sheet->CreateEx(WS_EX_CONTROLPARENT, className, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent,
                         id);
}

}  // namespace

BEGIN_MESSAGE_MAP(AlbumPropSheet, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
END_MESSAGE_MAP()

AlbumPropSheet::AlbumPropSheet()
    : m_strClassName(AfxRegisterWndClass(0)),
      m_pOptionsPage(new AlbumOptionsOneDlg),
      m_pPreviewContainer(new AlbumPreviewContainer),
      m_pOutputPage(new CAlbumVideoPorfileContainerPage) {}

AlbumPropSheet::~AlbumPropSheet() {
  delete m_pOptionsPage;
  delete m_pPreviewContainer;
  delete m_pOutputPage;
}

BOOL AlbumPropSheet::Create(CWnd* pParent, UINT nID) {
  return CreateSheetWindow(this, m_strClassName, pParent, nID);
}

int AlbumPropSheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  WriteLog("AlbumPropSheet begin to initalize ...");
  // Registered before the pages are created, so code that runs during their creation can already
  // find the sheet here.
  GetWindowRegistry()->m_pAlbumPropSheet = this;
  WriteLog("AlbumPropSheet begin to initalize (1)...");
  m_photoPage.Create(IDD_ALBUM_PHOTO, this);
  WriteLog("AlbumPropSheet begin to initalize (2)...");
  m_pOptionsPage->Create(IDD_ALBUM_OPTIONS_ONE, this);
  WriteLog("AlbumPropSheet begin to initalize (3)...");
  m_themePage.Create(IDD_ALBUM_THEME, this);
  WriteLog("AlbumPropSheet begin to initalize (4)...");
  m_pPreviewContainer->Create(IDD_ALBUM_PREVIEW_CONTAINER, this);
  WriteLog("AlbumPropSheet begin to initalize (6)...");
  // These calls fix the page numbers: 0 photos, 1 options, 2 theme, 3 preview and, added below, 4
  // output. Changing the order changes what SelectPage shows.
  m_pages.AddPage(&m_photoPage);
  m_pages.AddPage(m_pOptionsPage);
  m_pages.AddPage(&m_themePage);
  m_pages.AddPage(m_pPreviewContainer);
  WriteLog("AlbumPropSheet begin to initalize (5)...");
  m_pOutputPage->Create(IDD_ALBUM_VIDEO_PROFILE_CONTAINER, this);
  m_pages.AddPage(m_pOutputPage);
  m_pages.ShowPage(0);
  WriteLog("AlbumPropSheet finishe to initalize ...");
  return 0;
}

void AlbumPropSheet::SelectPage(int nPage) {
  const int page = nPage % kPageCount;
  // The remainder keeps the sign of nPage: 7 shows page 2, while -1 stays -1 and shows nothing.
  // The count test covers a call before OnCreate has added the pages.
  if (page >= 0 && m_pages.GetPageCount() > page) m_pages.ShowPage(page);
}

void AlbumPropSheet::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  SizePages(m_pages, cx, cy);
}

BOOL AlbumPropSheet::OnEraseBkgnd(CDC*) {
  // TRUE reports the background as erased; the pages cover the whole client area, so painting
  // under them would only cause flicker.
  return TRUE;
}

LRESULT AlbumPropSheet::OnProjectReloaded(WPARAM wParam, LPARAM lParam) {
  // SendMessage returns after the page has handled the message, so the pages update one after
  // another in this order, in which the preview comes before the theme page.
  CWnd* pages[] = {&m_photoPage, m_pOptionsPage, m_pPreviewContainer, &m_themePage, m_pOutputPage};
  for (CWnd* page : pages)
    if (page->GetSafeHwnd() != nullptr) page->SendMessage(WM_PROJECT_RELOADED, wParam, lParam);
  return TRUE;
}

// No entry for the project-reload message here: unlike the photo sheet, this one does not forward
// it to its pages.
BEGIN_MESSAGE_MAP(CVideoAlbumPropSheet, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CVideoAlbumPropSheet::CVideoAlbumPropSheet()
    : m_strClassName(AfxRegisterWndClass(0)),
      m_pClipPage(new CVideoAlbumPage(&m_pAlbum)),
      m_pPreviewContainer(new CVideoPreviewContainer(&m_pAlbum)) {}

CVideoAlbumPropSheet::~CVideoAlbumPropSheet() {
  delete m_pClipPage;
  delete m_pPreviewContainer;
}

BOOL CVideoAlbumPropSheet::Create(CWnd* pParent, UINT nID) {
  return CreateSheetWindow(this, m_strClassName, pParent, nID);
}

int CVideoAlbumPropSheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CWindowRegistry* slots = GetWindowRegistry();
  m_pClipPage->Create(IDD_VIDEO_ALBUM_PAGE, this);
  slots->m_pVideoClipPage = m_pClipPage;
  m_pPreviewContainer->Create(IDD_VIDEO_PREVIEW_CONTAINER, this);
  slots->m_pVideoPreviewContainer = m_pPreviewContainer;
  m_pages.AddPage(m_pClipPage);
  m_pages.AddPage(m_pPreviewContainer);
  m_pages.ShowPage(0);
  return 0;
}

void CVideoAlbumPropSheet::SelectPage(int nPage) {
  const int page = nPage % 2;
  if (page >= 0 && m_pages.GetPageCount() > page) m_pages.ShowPage(page);
}

void CVideoAlbumPropSheet::SetMovieAlbum(CDVDAlbumMovie* pAlbum) {
  // The same pointer again does nothing, so this call cannot be used to refresh the page after the
  // album's contents changed.
  if (pAlbum == m_pAlbum) return;
  // The preview container holds the address of m_pAlbum, so playback stops while that still names
  // the old album; the clip page is refilled once it names the new one.
  m_pPreviewContainer->StopPreview();
  m_pAlbum = pAlbum;
  m_pClipPage->ShowMovieAlbum(pAlbum);
}

void CVideoAlbumPropSheet::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  SizePages(m_pages, cx, cy);
}

BOOL CVideoAlbumPropSheet::OnEraseBkgnd(CDC*) {
  return TRUE;
}
