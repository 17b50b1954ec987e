/*
 * Displays the disc menu and the remote-control pad. The tab page subclasses the pad, has its keys
 * reported to the parent window, keeps it centred and fills the area around it. The separate
 * dialog hosts a static control that draws g_dvdMenu directly and finds the album texts under the
 * mouse. Background erasing is turned off in these windows and painting is left to WM_PAINT, which
 * avoids a flash between the two.
 */
#include "disc/pages/MenuPreviewPage.h"

#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscMenuRules.h"
#include "disc/pages/MenuTemplates.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/user/Cursor.h"
#include "render/PreviewMessages.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/ShellMessages.h"
#include "services/UIHelpers.h"

#ifndef WM_PREVIEW_ENDED
#define WM_PREVIEW_ENDED 0x0B6D
#endif

BEGIN_MESSAGE_MAP(CMenuPreviewPage, CPropertyPage)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuPreviewPage::CMenuPreviewPage() : CPropertyPage(IDD_MENU_PREVIEW) {}
CMenuPreviewPage::~CMenuPreviewPage() = default;

BOOL CMenuPreviewPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_MENU_PREVIEW);
  // The pad has no window until it is subclassed, so this comes before CenterControl, which does
  // nothing without one.
  m_control.SubclassDlgItem(IDC_MENU_PREVIEW_CONTROL, this);
  if (CWnd* parent = GetParent()) m_control.SetNotifyMessage(parent->GetSafeHwnd(), WM_PREVIEW_ENDED);
  m_control.SetKeyWords(TranslateDictionaryWord("OK"), TranslateDictionaryWord("Play"),
                        TranslateDictionaryWord("Menu"), TranslateDictionaryWord("Stop"));
  CenterControl();
  return TRUE;
}

void CMenuPreviewPage::ShowPlayTime(unsigned nFrame) {
  // Times that arrive before the page has been created are dropped.
  if (::IsWindow(m_control.GetSafeHwnd()))
    m_control.ShowPlayTime(pictavo::disc::menu_rules::PlayTimeText(nFrame));
}

void CMenuPreviewPage::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (::IsWindow(m_control.GetSafeHwnd())) {
    CRect control;
    m_control.GetWindowRect(&control);
    ScreenToClient(&control);
    // The pad's rectangle is cut out of the fill so that the page does not paint over it.
    // GetWindowRect gives screen coordinates, hence the conversion first.
    dc.ExcludeClipRect(&control);
  }
  dc.FillSolidRect(&client, GetSkinColor(SKIN_COLOR_MENU_PAGE));
}

BOOL CMenuPreviewPage::OnEraseBkgnd(CDC*) {
  return FALSE;
}

void CMenuPreviewPage::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  CenterControl();
}

void CMenuPreviewPage::CenterControl() {
  // WM_SIZE can arrive while the dialog is being created, before OnInitDialog has attached the
  // pad.
  if (!::IsWindow(m_hWnd) || !::IsWindow(m_control.GetSafeHwnd())) return;
  CRect client;
  GetClientRect(&client);
  const CSize size = m_control.GetSize();
  // A pad 300 wide in a client area of 400 starts at x = 50. In an area of 200 it starts at -50
  // and is cut equally on both sides.
  m_control.SetWindowPos(&CWnd::wndTop, (client.Width() - size.cx) / 2, (client.Height() - size.cy) / 2,
                         size.cx, size.cy, SWP_NOREDRAW);
}

BEGIN_MESSAGE_MAP(CDVDMenuPreviewStatic, CStatic)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CDVDMenuPreviewStatic::OnPaint() {
  CPaintDC dc(this);
  g_dvdMenu.Draw(dc.GetSafeHdc(), 1);
}

template <class Action>
void CDVDMenuPreviewStatic::ForEachAlbumTextAt(CPoint point, Action action) {
  CObList* objects = g_dvdMenu.GetObjectPtrList();
  if (objects == nullptr) return;
  for (POSITION pos = objects->GetHeadPosition(); pos != nullptr;) {
    CObject* object = objects->GetNext(pos);
    // The class is checked at run time because the list mixes kinds of menu objects; only an album
    // text reaches the cast and the rectangle test.
    if (object->IsKindOf(RUNTIME_CLASS(CMenuAlbumText)) &&
        static_cast<CMenuText*>(object)->GetTextRect().PtInRect(point))
      action();
  }
}

void CDVDMenuPreviewStatic::OnMouseMove(UINT, CPoint point) {
  // Set again at each move, since Windows normally restores the default cursor before each one.
  // Away from the texts nothing needs undoing.
  ForEachAlbumTextAt(point, [] { ::SetCursor(LoadCursor(nullptr, IDC_HELP)); });
}

void CDVDMenuPreviewStatic::OnLButtonDown(UINT, CPoint point) {
  constexpr UINT IDS_MENU_PREVIEW_NOTE = 63604;
  ForEachAlbumTextAt(
      point, [this] { ::MessageBox(m_hWnd, LoadLangString(IDS_MENU_PREVIEW_NOTE, "Preview."), "", MB_OK); });
}

BOOL CDVDMenuPreviewStatic::OnEraseBkgnd(CDC*) {
  return FALSE;
}

IMPLEMENT_DYNCREATE(CPagePreview, CDialog)

BEGIN_MESSAGE_MAP(CPagePreview, CDialog)
ON_MESSAGE(WM_MOVE_PAGE, OnMovePage)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPagePreview::CPagePreview() : CDialog(IDD_PAGE_PREVIEW, nullptr) {}
CPagePreview::~CPagePreview() = default;

void CPagePreview::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PAGE_PREVIEW_STATIC, m_preview);
}

BOOL CPagePreview::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PAGE_PREVIEW);
  // Measured once; OnMovePage resizes the dialog without updating it.
  m_preview.GetClientRect(&m_rcPreview);
  return TRUE;
}

LRESULT CPagePreview::OnMovePage(WPARAM wParam, LPARAM lParam) {
  // wParam carries x and y, lParam width and height, each as an unsigned 16-bit word. Low 20 and
  // high 10 in wParam place the window at x 20, y 10.
  SetWindowPos(nullptr, LOWORD(wParam), HIWORD(wParam), LOWORD(lParam), HIWORD(lParam),
               SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

void CPagePreview::OnPaint() {
  // The dialog draws nothing itself, but the area must be marked as painted or Windows would keep
  // sending WM_PAINT.
  ValidateRect(nullptr);
}

BOOL CPagePreview::OnEraseBkgnd(CDC*) {
  return FALSE;
}
