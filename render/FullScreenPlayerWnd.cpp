/*
 * Runs a timed slide show of an album in a topmost popup window that fills one monitor. Create
 * leads to OnCreate, which builds the view, the button bar and the menu and starts a multimedia
 * timer. Timer ticks and navigation commands change m_nIndex, then force a synchronous repaint in
 * which OnPaint loads the slide if needed and draws it. The bar's message, the menu and the end of
 * the show meet in OnPlayerCommand, while keys call Navigate or Close directly. Closing destroys
 * the window, and PostNcDestroy then frees the object, so it must be allocated with new.
 */
#include "render/FullScreenPlayerWnd.h"

#include "albums/AlbumPhotoDlg.h"
#include "controls/DirectDrawView.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "platform/comctl/AfxListCtrl.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/MMTimer.h"
#include "platform/kernel/SectionLock.h"
#include "platform/mfc/Dc.h"
#include "platform/user/Metrics.h"
#include "platform/user/Monitors.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"

namespace {

using pictavo::kernel::SectionLock;

constexpr UINT kBarId = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CFullScreenPlayerWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_CONTEXTMENU()
ON_WM_INITMENUPOPUP()
ON_COMMAND_RANGE(ID_FULLSCREEN_PLAY, ID_FULLSCREEN_LAST, OnMenuCommand)
ON_MESSAGE(WM_FULLSCREEN_PLAYER_CMD, OnPlayerCommand)
ON_MESSAGE(WM_FULLSCREEN_TICK, OnTick)
END_MESSAGE_MAP()

CFullScreenPlayerWnd::CFullScreenPlayerWnd(CFullScreenPlayerWnd** ppSlot)
    : m_pView(new CDirectDrawView),
      m_pPicture(new CxImage),
      m_nScreenWidth(GetSystemMetrics(SM_CXSCREEN)),
      m_nScreenHeight(GetSystemMetrics(SM_CYSCREEN)),
      m_pBar(std::make_unique<CCoolButtonBar>()),
      m_ppSlot(ppSlot) {
  // Guards m_nIndex, m_bPaused and m_bSkip, which are read and written together when a tick or a
  // command arrives.
  InitializeCriticalSection(&m_lock);
}

CFullScreenPlayerWnd::~CFullScreenPlayerWnd() {
  // m_pAlbum is not freed here; the player only borrows it, so the album has to outlive the
  // window.
  m_pView->Release();
  delete m_pView;
  delete m_pPicture;
  DeleteCriticalSection(&m_lock);
  m_menu.DestroyMenu();
}

// MFC also calls PostNcDestroy when window creation fails, so after a FALSE result the object is
// already deleted and must not be touched.
BOOL CFullScreenPlayerWnd::Create(CWnd* pParent) {
  const CString cls = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, nullptr,
                                          static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), nullptr);
  // The whole of the monitor the program's window is on (the primary one without it), not the
  // desktop that holds every monitor.
  const HWND from = pParent != nullptr ? pParent->GetSafeHwnd() : nullptr;
  const RECT screen =
      (from != nullptr ? pictavo::user::MonitorOfWindow(from) : pictavo::user::PrimaryMonitor()).rect;
  // Set before CreateEx, because OnCreate runs inside that call and sizes the view from these
  // members. A monitor left of the primary one may span -1920 to 0, which gives a width of 1920
  // and a negative left edge.
  m_nScreenWidth = screen.right - screen.left;
  m_nScreenHeight = screen.bottom - screen.top;
  return CreateEx(WS_EX_TOOLWINDOW, cls, "", WS_POPUP | WS_CLIPCHILDREN, screen.left, screen.top,
                  m_nScreenWidth, m_nScreenHeight, from, nullptr);
}

BOOL CFullScreenPlayerWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.dwExStyle |= WS_EX_TOPMOST;
  return CWnd::PreCreateWindow(cs);
}

int CFullScreenPlayerWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_pView->Create(m_hWnd, m_nScreenWidth, m_nScreenHeight);
  // A debugging aid where the screen's size matters; the log is where this program keeps them.
  WriteLog("screen_w = %d screen_h=%d", m_nScreenWidth, m_nScreenHeight);
  m_pBar->Create("Play Preview Control", WS_CHILD | WS_BORDER | SS_NOTIFY, CRect(4, 4, 160, 28), this,
                 kBarId);
  m_pBar->SetNotifyMessage(m_hWnd, WM_FULLSCREEN_PLAYER_CMD);
  if (m_menu.LoadMenu(IDR_FULLSCREEN_PLAYER)) TranslateMenu(m_menu.GetSafeHmenu());
  // The callback gets the window handle rather than the object, so a late call cannot reach a
  // deleted player. The timer is periodic and runs until OnDestroy kills it.
  m_nTimerId = timeSetEvent(kPeriodMs, 5, FullScreenTimerProc, reinterpret_cast<DWORD_PTR>(m_hWnd),
                            TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  // Posted, so it clears m_bPaused only after creation has finished and messages are being pumped.
  PostMessage(WM_FULLSCREEN_PLAYER_CMD, kPlayerPlay, 0);
  return 0;
}

void CALLBACK CFullScreenPlayerWnd::FullScreenTimerProc(UINT uID, UINT, DWORD_PTR dwUser, DWORD_PTR,
                                                        DWORD_PTR) {
  // The timer's thread touches no window state: the tick is handled where the window lives.
  ::PostMessage(reinterpret_cast<HWND>(dwUser), WM_FULLSCREEN_TICK, uID, 0);
}

// Gives 0 for no album or one of another class. OnPaint relies on a nonzero count before it casts
// m_pAlbum.
int CFullScreenPlayerWnd::SlideCount() const {
  if (m_pAlbum == nullptr || !m_pAlbum->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) return 0;
  return static_cast<CDVDAlbumImage*>(m_pAlbum)->GetImageCount();
}

int CFullScreenPlayerWnd::GetIndex() {
  SectionLock lock(m_lock);
  return m_nIndex;
}

BOOL CFullScreenPlayerWnd::IsPaused() {
  SectionLock lock(m_lock);
  return m_bPaused;
}

// Moves on one slide per period. With 3 slides, the tick at index 2 raises it to 3, puts it back
// to 2 and ends the show, so the last slide also gets its full period.
LRESULT CFullScreenPlayerWnd::OnTick(WPARAM wParam, LPARAM) {
  // Drops ticks that were queued before the timer was killed or that carry another timer's id.
  if (m_nTimerId == 0 || wParam != m_nTimerId) return 0;
  const int count = SlideCount();
  if (count == 0) return 0;
  bool end = false;
  {
    SectionLock lock(m_lock);
    if (m_bPaused) return 0;
    // The slide was just chosen by hand, so this tick is used up without advancing and the slide
    // stays for at least one whole period.
    if (m_bSkip) {
      m_bSkip = FALSE;
    } else if (++m_nIndex >= count) {
      m_nIndex = count - 1;
      end = true;
    }
  }
  // The lock is released by now, since the repaint runs OnPaint at once and may spend a while
  // loading a picture.
  RepaintNow();
  if (end) PostMessage(WM_FULLSCREEN_PLAYER_CMD, kPlayerStop, 0);
  return 0;
}

// The index is not clamped: OnPaint draws nothing for a value outside the album. Unlike Navigate,
// this leaves m_bSkip alone, so the next tick may advance right away.
void CFullScreenPlayerWnd::ShowImage(int nIndex) {
  {
    SectionLock lock(m_lock);
    m_nIndex = nIndex;
  }
  RepaintNow();
}

void CFullScreenPlayerWnd::RepaintNow() {
  if (m_hWnd == nullptr) return;
  InvalidateRect(nullptr, TRUE);
  UpdateWindow();
}

void CFullScreenPlayerWnd::Navigate(int nCode) {
  // This is -1 for an empty album; Next then does nothing and Last settles on 0.
  const int last = SlideCount() - 1;
  {
    SectionLock lock(m_lock);
    // While paused the flag stays set, as OnTick returns before reading it, and takes effect on
    // the first tick after Play.
    m_bSkip = TRUE;
    switch (nCode) {
      case kPlayerFirst:
        m_nIndex = 0;
        break;
      case kPlayerPrevious:
        if (m_nIndex > 0) --m_nIndex;
        break;
      case kPlayerNext:
        if (m_nIndex < last) ++m_nIndex;
        break;
      case kPlayerLast:
        m_nIndex = std::max(last, 0);
        break;
      default:
        break;
    }
  }
  RepaintNow();
}

// The object is deleted before DestroyWindow returns, so neither this method nor its callers may
// use a member afterwards.
void CFullScreenPlayerWnd::Close() {
  ShowWindow(SW_HIDE);
  DestroyWindow();
}

LRESULT CFullScreenPlayerWnd::OnPlayerCommand(WPARAM wParam, LPARAM) {
  switch (static_cast<int>(wParam)) {
    case kPlayerPlay:
    case kPlayerPause: {
      SectionLock lock(m_lock);
      m_bPaused = wParam == kPlayerPause;
      break;
    }
    case kPlayerStop:
      Close();
      break;
    case kPlayerFirst:
    case kPlayerPrevious:
    case kPlayerNext:
    case kPlayerLast:
      Navigate(static_cast<int>(wParam));
      break;
    default:
      break;
  }
  return 1;
}

void CFullScreenPlayerWnd::OnMenuCommand(UINT nID) {
  // The menu ids must be consecutive and in the same order as the kPlayer codes, because the
  // offset from ID_FULLSCREEN_PLAY is used as the code.
  OnPlayerCommand(nID - ID_FULLSCREEN_PLAY, 0);
}

// MFC offers messages for child windows here too, so the keys work even when the button bar has
// the focus.
BOOL CFullScreenPlayerWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    switch (pMsg->wParam) {
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_SPACE:
        Close();
        // Returns without calling the base class, because Close has deleted this object.
        return TRUE;
      case VK_LEFT:
      case VK_UP:
        Navigate(kPlayerPrevious);
        break;
      case VK_RIGHT:
      case VK_DOWN:
        Navigate(kPlayerNext);
        break;
      case VK_HOME:
        Navigate(kPlayerFirst);
        break;
      case VK_END:
        Navigate(kPlayerLast);
        break;
      default:
        break;
    }
  }
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFullScreenPlayerWnd::OnEraseBkgnd(CDC*) {
  // Claims the erase is done, so the white class brush does not flash between slides.
  return TRUE;
}

void CFullScreenPlayerWnd::OnPaint() {
  // Constructed before any early return: it validates the update region, without which WM_PAINT
  // would keep coming back.
  CPaintDC dc(this);
  const int count = SlideCount();
  const int index = GetIndex();
  if (count == 0 || index < 0 || index >= count) return;
  auto* album = static_cast<CDVDAlbumImage*>(m_pAlbum);
  // Repaints of the same slide reuse m_pPicture; only a change of index loads from the album
  // again.
  if (index != m_nLoadedIndex) {
    // Loaded at the screen's size: sharp, and in the screen's shape whatever its aspect.
    const CSize size(m_nScreenWidth, m_nScreenHeight);
    album->GetImage(index)->LoadToCxImage(m_pPicture, &size, album->Get_clrBackground(), 1);
    album->GetImage(index)->DrawImageFrame(m_pPicture);
    m_nLoadedIndex = index;
  }
  if (!m_pPicture->IsValid()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(m_pPicture->GetWidth());
  info.bmiHeader.biHeight = static_cast<LONG>(m_pPicture->GetHeight());
  info.bmiHeader.biPlanes = 1;
  // The picture must hold 24-bit rows, bottom row first, as the positive height tells the drawing
  // calls.
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const RECT source{0, 0, info.bmiHeader.biWidth, info.bmiHeader.biHeight};
  m_nPaintedIndex = index;
  if (m_pView->m_bCreated) {
    const RECT screen{0, 0, m_nScreenWidth, m_nScreenHeight};
    m_pView->DrawDIB(&screen, &source, m_pPicture->GetBits(0), &info);
    m_pView->Present();
    m_bPaintedWithPresenter = TRUE;
    return;
  }
  // Without a created view, GDI stretches the picture over the client area instead.
  CRect client;
  GetClientRect(&client);
  SetStretchBltMode(dc.GetSafeHdc(), HALFTONE);
  StretchDIBits(dc.GetSafeHdc(), 0, 0, client.Width(), client.Height(), 0, 0, source.right, source.bottom,
                m_pPicture->GetBits(0), &info, DIB_RGB_COLORS, SRCCOPY);
  m_bPaintedWithPresenter = FALSE;
}

void CFullScreenPlayerWnd::OnContextMenu(CWnd*, CPoint point) {
  if (CMenu* popup = m_menu.GetSubMenu(0))
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CFullScreenPlayerWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  // Read each time the menu opens, so just one of Play and Pause is enabled, matching the current
  // state.
  const BOOL paused = IsPaused();
  pPopupMenu->EnableMenuItem(ID_FULLSCREEN_PLAY,
                             MF_BYCOMMAND | (paused ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
  pPopupMenu->EnableMenuItem(ID_FULLSCREEN_PAUSE,
                             MF_BYCOMMAND | (paused ? MF_GRAYED | MF_DISABLED : MF_ENABLED));
}

void CFullScreenPlayerWnd::OnDestroy() {
  if (m_hStopEvent != nullptr) SetEvent(m_hStopEvent);
  // Stopped while the window handle is still valid, since the callback posts to it.
  if (m_nTimerId != 0) timeKillEvent(m_nTimerId);
  m_nTimerId = 0;
  CWnd::OnDestroy();
}

void CFullScreenPlayerWnd::PostNcDestroy() {
  // The photo list follows the player: the slide last shown becomes its selection.
  auto* list = static_cast<CListCtrl*>(GetWindowRegistry()->m_pPhotoListCtrl);
  if (list != nullptr && list->GetSafeHwnd() != nullptr) {
    // Each search resumes from the row just cleared, so a multiple selection is removed completely
    // before the slide's row is selected. Rows are taken to be in the same order as the album's
    // slides.
    for (int row = list->GetNextItem(-1, LVNI_SELECTED); row != -1;
         row = list->GetNextItem(row, LVNI_SELECTED))
      list->SetItemState(row, 0, LVIS_SELECTED);
    const int index = GetIndex();
    list->SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
    list->EnsureVisible(index, FALSE);
    if (auto* page = static_cast<AlbumPhotoDlg*>(GetWindowRegistry()->m_pAlbumPhotoDlg);
        page != nullptr && page->GetSafeHwnd() != nullptr)
      page->UpdateButtonBar();
  }
  // Clears the creator's pointer before the object goes, so it is not left dangling; the slot
  // itself must still exist at this point.
  if (m_ppSlot != nullptr) *m_ppSlot = nullptr;
  delete this;
}
