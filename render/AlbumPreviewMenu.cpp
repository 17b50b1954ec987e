// AlbumPreviewDlg in menu mode: the project's disc menu (g_dvdMenu) played with its music on the
// preview's 50 ms clock, the focus moved over its album entries and page buttons by the host or
// the mouse, and the chosen album played as an ordinary preview run.
#include "disc/pages/MenuTemplates.h"
#include "modules/data/AudioParams.h"
#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/MMTimer.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Wait.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WinThread.h"
#include "platform/user/Cursor.h"
#include "render/AlbumPreviewDlg.h"
#include "render/MenuPreviewRules.h"
#include "render/PreviewMessages.h"
#include "services/AppServices.h"
#include "services/ShellMessages.h"

using pictavo::render::kMenuHeight;
using pictavo::render::kMenuWidth;
using pictavo::render::MenuPage;

#define IDS_INIT_DVD_MENU_DATA 57534

namespace {

constexpr char kSilence[] = "silence.mp3";

// Polls without waiting, since a zero timeout returns at once. A null handle counts as not set,
// and because the run's events are manual-reset, asking does not consume the signal.
bool IsSet(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// The menu reports its neighbouring pages as integers; any non-zero value becomes true in the
// flags that the focus rules take.
MenuPage CurrentMenuPage() {
  int albums = 0, previous = 0, next = 0;
  g_dvdMenu.GetCurrentPageData(albums, previous, next);
  return MenuPage{albums, previous != 0, next != 0};
}

// The main window's progress text while a menu page is laid out, when there is a main window.
class MenuProgress {
 public:
  MenuProgress() : m_main(GetMainWindowServices()) {
    if (m_main != nullptr) m_main->EnableProjectProgressById(TRUE, IDS_INIT_DVD_MENU_DATA);
  }
  ~MenuProgress() {
    if (m_main != nullptr) m_main->EnableProjectProgressById(FALSE, 0);
  }
  // A copy's destructor would take the progress text down while the first object still needs it,
  // so copying is ruled out.
  MenuProgress(const MenuProgress&) = delete;
  MenuProgress& operator=(const MenuProgress&) = delete;

 private:
  IMainWindowServices* m_main;
};

}  // namespace

// The progress object lives until the return, so the text stays up for the whole layout and goes
// away whatever the parse returns.
BOOL AlbumPreviewDlg::ParseMenuWithProgress(int nPage) {
  MenuProgress progress;
  return nPage < 0 ? g_dvdMenu.ParseMenu(0) : g_dvdMenu.ParsePage(nPage);
}

// Starts a fresh run on the current page. Stop comes first because the layout, the events and the
// menu bitmap are shared with the render thread of the run before.
void AlbumPreviewDlg::StartMenuPreview() {
  if (!m_bMenuMode) return;
  Stop();
  const int page = g_dvdMenu.GetCurrentPage();
  g_dvdMenu.SetStatus(0);
  ParseMenuWithProgress(page);
  m_bMenuActive = TRUE;
  // These events keep their state from the last run. A stop event left set would end the new
  // render loop at its first wait, so they are all cleared before any thread of this run starts.
  for (HANDLE event : {m_hStopEvent, m_hMusicDoneEvent, m_hMenuDoneEvent, m_hWatchDoneEvent})
    ResetEvent(event);
  m_nMenuFramesDrawn = 0;
  const MenuPage shown = CurrentMenuPage();
  WriteLog("Menu preview page %d of %d: %d albums, focus %d", page + 1, g_dvdMenu.GetPageCount(),
           shown.albums, m_nMenuFocus.load());

  StartWatcher(1, WM_MENU_PREVIEW_FINISHED);

  CDVDProject* project = GetProject();
  CStringArray files;
  files.Copy(*project->GetDiscMenuBackgroundMusic());
  // The render loop repeats the menu until the music ends, so a project without menu music gets a
  // silent file to time it. The name goes into a local copy of the list, and the project's own
  // list stays empty.
  if (files.GetSize() == 0) {
    const std::string music = pictavo::path::Join(project->Get_strExeFilePath().View(), "music");
    files.Add(CString(pictavo::path::ResolveNoCase(pictavo::path::Join(music, kSilence)).c_str()));
  }
  _DSTLAUDIO_PLAY_FILES_PARAM play{&files, m_hWnd, m_hStopEvent, m_hMusicDoneEvent, 0, 0};
  // When the music cannot start, its end is signalled here; the render loop then stops at the end
  // of a pass instead of repeating for ever.
  if (!m_pMusic->StartPlay(&play)) SetEvent(m_hMusicDoneEvent);

  // The render thread normally sets this event as its last act. If the thread cannot be created,
  // it is set here so that nobody waits for a run that never began.
  if (AfxBeginThread(MenuPreviewRenderThread, this, THREAD_PRIORITY_BELOW_NORMAL) == nullptr)
    SetEvent(m_hMenuDoneEvent);
}

UINT AlbumPreviewDlg::MenuPreviewRenderThread(LPVOID pParam) {
  return static_cast<AlbumPreviewDlg*>(pParam)->MenuRenderRun();
}

// Draws one frame per 50 ms tick and returns 0 when the menu ends with its music, 1 on a stop, a
// failed wait or a missing timer. The end is tested only between passes: with 100 ticks a pass
// lasts 5 seconds, and music ending at tick 130 lets the menu run on to tick 200.
UINT AlbumPreviewDlg::MenuRenderRun() {
  g_dvdMenu.SetTVScreenSize(kMenuWidth, kMenuHeight, 0);
  // A menu without motion (or a project without a frame rate) shows its still page every tick.
  const int passTicks = std::max(
      1, pictavo::render::MenuPassTicks(g_dvdMenu.GetTotalFrame(), GetProject()->Get_nFramesPerSecond()));
  // Music that has already ended plays the motion once; otherwise it repeats until the music ends.
  const bool once = IsSet(m_hMusicDoneEvent);
  // The event is auto-reset, so ticks that fall due during a slow draw merge into one. The menu
  // then runs slower rather than rushing to catch up.
  HANDLE timer = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  const MMRESULT id = timeSetEvent(50, 5, reinterpret_cast<LPTIMECALLBACK>(timer), 0,
                                   TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
  UINT result = 1;
  if (id != 0) {
    // The stop event stands first because the wait reports the lowest signalled index, so a stop
    // wins over a tick that is due at the same moment.
    const HANDLE events[] = {m_hStopEvent, timer};
    int focusShown = -1;
    HBITMAP mask = nullptr;  // the menu's, valid until the next mask is asked for
    for (int frame = 0;;) {
      const DWORD wait = WaitForMultipleObjects(2, events, FALSE, INFINITE);
      if (wait != WAIT_OBJECT_0 + 1) break;
      // The focus is read once, so the mask and the remembered number agree even if the UI thread
      // moves the focus meanwhile. A null mask is asked for again on the next tick.
      if (const int focus = m_nMenuFocus.load(); focus != focusShown || mask == nullptr) {
        mask = g_dvdMenu.GetButtonMaskBitmap(focus);
        focusShown = focus;
      }
      DrawMenuFrame(frame, mask);
      // Half-way through its first pass the menu's motion has faded in and not yet begun again.
      if (m_nMenuFramesDrawn == passTicks / 2)
        WriteLog("Menu preview halfway through its motion: frame %d of %d shown", frame, passTicks);
      ++m_nMenuFramesDrawn;
      if (++frame >= passTicks) {
        if (once || IsSet(m_hMusicDoneEvent)) {
          result = 0;
          break;
        }
        frame = 0;
      }
    }
    // The periodic timer is stopped before its event is closed, or it would go on signalling a
    // closed handle.
    timeKillEvent(id);
  }
  CloseHandle(timer);
  g_dvdMenu.StopPlaying();
  // Set after the last use of the menu object, because whoever waits for it may lay out another
  // page straight away.
  SetEvent(m_hMenuDoneEvent);
  return result;
}

// Frame and focus are put together off-screen and reach the window in a single stretch, so the
// window never shows a frame without its highlight. Without a DC or the menu bitmap nothing is
// drawn, yet the caller still counts the tick.
void AlbumPreviewDlg::DrawMenuFrame(int nFrame, HBITMAP hMask) {
  g_dvdMenu.SetTVScreenSize(kMenuWidth, kMenuHeight, 0);
  HDC memory = CreateCompatibleDC(nullptr);
  if (memory == nullptr || m_hMenuBitmap == nullptr) {
    if (memory != nullptr) DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, m_hMenuBitmap);
  g_dvdMenu.DrawFrame(memory, nFrame, 0);
  // The focus: the mask's highlight over the frame, its corner colour transparent.
  if (hMask != nullptr) {
    if (HDC maskDC = CreateCompatibleDC(nullptr)) {
      HGDIOBJ oldMask = SelectObject(maskDC, hMask);
      TransparentBlt(memory, 0, 0, kMenuWidth, kMenuHeight, maskDC, 0, 0, kMenuWidth, kMenuHeight,
                     GetPixel(maskDC, 0, 0));
      SelectObject(maskDC, oldMask);
      DeleteDC(maskDC);
    }
  }
  DrawOnStatus([&](HDC dc, const RECT& client) {
    StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, kMenuWidth, kMenuHeight, SRCCOPY);
  });
  // The bitmap is selected out before the DC goes, as it must be free for the DC of the next tick.
  SelectObject(memory, old);
  DeleteDC(memory);
}

// Only the number changes here; the render thread fetches the matching mask at its next tick.
void AlbumPreviewDlg::MenuFocusNext() {
  if (!m_bMenuMode) return;
  m_nMenuFocus = pictavo::render::MenuFocusAfterNext(m_nMenuFocus.load(), CurrentMenuPage());
}

void AlbumPreviewDlg::MenuFocusPrev() {
  if (!m_bMenuMode) return;
  m_nMenuFocus = pictavo::render::MenuFocusAfterPrevious(m_nMenuFocus.load(), CurrentMenuPage());
}

void AlbumPreviewDlg::MenuActivateFocused() {
  if (!m_bMenuMode) return;
  const pictavo::render::MenuActivation action =
      pictavo::render::MenuActivate(m_nMenuFocus.load(), CurrentMenuPage(),
                                    g_dvdMenu.GetMaxAlbumCountPerPage(), g_dvdMenu.GetCurrentPage());
  switch (action.kind) {
    case pictavo::render::MenuActivation::kPlayAlbum:
      PlayAlbum(action.album);
      break;
    case pictavo::render::MenuActivation::kPreviousPage:
      TurnMenuPage(-1);
      break;
    case pictavo::render::MenuActivation::kNextPage:
      TurnMenuPage(1);
      break;
    case pictavo::render::MenuActivation::kNothing:
      break;
  }
}

// The done event stays set from the menu's end until the next start. In that state the call tells
// the host, which handles the message before SendMessage returns, and restarts the menu instead of
// activating the focused entry.
void AlbumPreviewDlg::MenuEnter() {
  if (!m_bMenuMode) return;
  if (IsSet(m_hMenuDoneEvent)) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_MENU_PREVIEW_STOPPED, 0, 0);
    StartMenuPreview();
    return;
  }
  MenuActivateFocused();
}

// The run is stopped before the page changes, because the render thread draws from the same menu
// object. The focus returns to 0 since the old number may have no counterpart on the new page.
void AlbumPreviewDlg::TurnMenuPage(int nDelta) {
  Stop();
  {
    // The inner block ends the wait cursor and the progress text before StartMenuPreview puts up
    // its own.
    CWaitCursor wait;
    MenuProgress progress;
    g_dvdMenu.SetCurrentPage(g_dvdMenu.GetCurrentPage() + nDelta);
  }
  m_nMenuFocus = 0;
  StartMenuPreview();
}

// The menu's natural end leads either to the first album or to another run of the menu, as the
// project's option says.
LRESULT AlbumPreviewDlg::OnMenuPreviewFinished(WPARAM, LPARAM) {
  if (!m_bMenuMode) return 0;
  if (GetProject()->GetOptionsData()->bPlaySlideshowAfterMenu != 0)
    PlayAlbum(0);
  else
    StartMenuPreview();
  return 0;
}

void AlbumPreviewDlg::PageShownInMenuMode() {
  CWaitCursor wait;
  g_dvdMenu.SetStatus(0);
  ParseMenuWithProgress(-1);
}

// Takes the first text, thumbnail or button in list order that contains the point and skips other
// kinds of object. The outputs are written only on a hit. Buttons are numbered after the albums:
// on a page with four albums the next-page button gives focus 5 and any other button 4.
BOOL AlbumPreviewDlg::MenuHitTest(CPoint point, int* pFocus, int* pAlbum, int* pButton) {
  CObList* objects = g_dvdMenu.GetObjectPtrList();
  if (objects == nullptr) return FALSE;
  CRect client;
  GetClientRect(&client);
  const MenuPage page = CurrentMenuPage();
  for (POSITION pos = objects->GetHeadPosition(); pos != nullptr;) {
    CObject* object = objects->GetNext(pos);
    if (object == nullptr) {
      AfxMessageBox("pMenuObject == NULL");
      return FALSE;
    }
    CRect rect;
    int album = -1, button = -1;
    if (object->IsKindOf(RUNTIME_CLASS(CMenuAlbumText))) {
      rect = static_cast<CMenuAlbumText*>(object)->GetTextRect();
      album = static_cast<CMenuAlbumText*>(object)->GetAlbumIndex();
    } else if (object->IsKindOf(RUNTIME_CLASS(CMenuThumbnail))) {
      rect = static_cast<CMenuThumbnail*>(object)->GetRect();
      album = static_cast<CMenuThumbnail*>(object)->GetIndex();
    } else if (object->IsKindOf(RUNTIME_CLASS(CMenuButton))) {
      rect = static_cast<CMenuButton*>(object)->GetRect();
      button = static_cast<CMenuButton*>(object)->GetButtonID();
    } else {
      continue;
    }
    // Object rectangles are in menu coordinates, while the frame is stretched over the whole
    // client area, so each is scaled the same way before the test.
    const CRect shown = pictavo::render::MenuToClient(rect, client.Width(), client.Height());
    if (!shown.PtInRect(point)) continue;
    *pAlbum = album;
    *pButton = button;
    *pFocus = button < 0 ? pictavo::render::MenuFocusOfAlbum(album, g_dvdMenu.GetMaxAlbumCountPerPage())
                         : page.albums + (button == CMenuButton::kNextPage ? 1 : 0);
    return TRUE;
  }
  return FALSE;
}

void AlbumPreviewDlg::OnMouseMove(UINT nFlags, CPoint point) {
  int focus = 0, album = -1, button = -1;
  if (m_bMenuMode && m_bMenuActive && MenuHitTest(point, &focus, &album, &button)) {
    ::SetCursor(LoadCursor(nullptr, IDC_HAND));
    m_nMenuFocus = focus;
  }
  CDialog::OnMouseMove(nFlags, point);
}

// A click acts on what lies under the pointer, whatever the focus is. Any button other than the
// next-page one turns back a page.
void AlbumPreviewDlg::OnLButtonUp(UINT nFlags, CPoint point) {
  int focus = 0, album = -1, button = -1;
  if (m_bMenuMode && m_bMenuActive && MenuHitTest(point, &focus, &album, &button)) {
    if (button < 0 && album >= 0) {
      PlayAlbum(album);
    } else if (button >= 0) {
      TurnMenuPage(button == CMenuButton::kNextPage ? 1 : -1);
    }
  }
  CDialog::OnLButtonUp(nFlags, point);
}
