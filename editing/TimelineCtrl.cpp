/*
 * Shows an album as a scrolling strip of two tracks and turns mouse input into selections, slide
 * moves and music clip moves. A rebuild request only sets m_bRebuildPending; the next OnPaint
 * recreates the photo track's items from the album and posts the music rebuild after them. Mouse
 * moves keep m_hit current, and a press works on that hit. A press arms a drag, a move starts it,
 * and the release drops it before EndSlideDrag or EndClipDrag clears the state. The items are
 * replaced at each rebuild, so ForgetItems has to drop pointers to them first. Positions on the
 * strip become window positions by subtracting m_nScrollPos.
 */
#include "editing/TimelineCtrl.h"

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "controls/MemoryDC.h"
#include "editing/TLMusicTrack.h"
#include "editing/TimelineItemPaint.h"
#include "editing/TimelineItems.h"
#include "editing/TimelineTracks.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "platform/base/ResourceException.h"
#include "platform/comctl/AfxImageList.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/shellapi/DragDrop.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/WindowClass.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"
#include "services/SmallUtilities.h"
#include "services/TransitionList.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_TIMELINE_NOTHING_SELECTED = 5230;

}  // namespace

namespace {

constexpr char kClassName[] = "CTimelineCtrl";

// One bitmap file holding `count` frames of cx by cy pixels side by side. LoadItemLists picks the
// rows of kStrips by fixed index, so their order matters.
struct ItemStrip {
  const char* file;
  int cx, cy, count;
};
// Photo, transition, music, title, credit.
constexpr ItemStrip kStrips[] = {
    {"images\\timeline-photo-item.bmp", 100, 100, 4}, {"images\\timeline-transition-item.bmp", 50, 50, 4},
    {"images\\timeline-music-item.bmp", 9, 30, 6},    {"images\\timeline-album-title.bmp", 70, 70, 4},
    {"images\\timeline-album-credit.bmp", 70, 70, 4},
};

// The slide's index in the album: the number the strip gave it when that still holds (the strip
// follows the album), else looked for; asked at every mouse move of a drag.
int SlideIndex(const CDVDAlbumImage& album, const CDVDImage* slide, int guess) {
  return slide != nullptr && album.GetImage(guess) == slide ? guess : album.IndexOf(slide);
}

// A list of `strip.count` images cut from the strip file; empty when the file is missing.
std::unique_ptr<CImageList> LoadStrip(const ItemStrip& strip) {
  auto list = std::make_unique<CImageList>();
  list->Create(strip.cx, strip.cy, ILC_COLOR24 | ILC_MASK, 4, 4);
  CBitmap bitmap;
  if (!LoadBitmapFromExeFolder(strip.file, bitmap)) return list;
  for (int i = 0; i < strip.count; ++i) {
    HBITMAP frame = CutBitmapFrame(&bitmap, strip.cx, i);
    if (frame == nullptr) break;
    // Takes over the frame and deletes it at the end of each pass; the list keeps its own copy,
    // with black as the transparent colour.
    CBitmap image;
    image.Attach(frame);
    list->Add(&image, RGB(0, 0, 0));
  }
  return list;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTimelineCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_HSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSEHWHEEL()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSELEAVE()
ON_WM_KEYDOWN()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
ON_WM_DROPFILES()
ON_MESSAGE(WM_TIMELINE_REBUILD, OnTimelineRebuild)
ON_MESSAGE(WM_TIMELINE_REBUILD_MUSIC, OnTimelineRebuildMusic)
ON_MESSAGE(WM_AUDIO_PREVIEW_DONE, OnAudioPreviewDone)
ON_MESSAGE(WM_TIMELINE_SELECT_CLIP, OnTimelineSelectClip)
ON_MESSAGE(WM_TIMELINE_EDIT_CLIP, OnTimelineEditClip)
ON_MESSAGE(WM_TIMELINE_LOOP_AUDIO, OnTimelineLoopAudio)
ON_MESSAGE(WM_TIMELINE_SCROLL_TO_CURRENT, OnTimelineScrollToCurrent)
END_MESSAGE_MAP()

CTimelineCtrl::CTimelineCtrl() {
  if (CSkinMinor* skin = GetSkinMinor();
      skin != nullptr && skin->GetMiscBitmaps().m_hSoundBadges != nullptr) {
    // Only the wrapper object belongs to the control; the image list inside it is the skin's.
    m_pBadgeList = new CImageList;
    m_pBadgeList->Attach(skin->GetMiscBitmaps().m_hSoundBadges);
  }
  RegisterWndClass();
}

CTimelineCtrl::~CTimelineCtrl() {
  // m_pPhotoTrack and m_pMusicTrack point at these same objects, so they are not deleted again.
  // Deleting the music track also waits for a running preview to end.
  for (CTLTrack* track : m_tracks) delete track;
  m_tracks.clear();
  if (m_pBadgeList != nullptr) {
    m_pBadgeList->Detach();  // the skin's
    delete m_pBadgeList;
  }
}

BOOL CTimelineCtrl::RegisterWndClass() {
  WNDCLASS wc{};
  const HINSTANCE instance = AfxGetInstanceHandle();
  // A later control finds the class registered already and leaves it alone.
  if (::GetClassInfo(instance, kClassName, &wc)) return TRUE;
  wc = WNDCLASS{};
  // Without CS_DBLCLKS Windows sends no double-click messages, and OnLButtonDblClk would not be
  // reached.
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  return TRUE;
}

// Needs the window to exist, for the file drops, and is meant to run once, since it appends both
// tracks to m_tracks. The photo track goes in first, so it is also the first to be cleared and
// painted.
BOOL CTimelineCtrl::Init(CImageList* pTransitionIcons) {
  DragAcceptFiles(m_hWnd, TRUE);
  m_pPhotoTrack = new CTLPhotoTrack(this, kPhotoTrackTop, kPhotoTrackHeight);
  m_pMusicTrack = new CTLMusicTrack(this, kMusicTrackTop, kMusicTrackHeight);
  m_pMusicTrack->CreateTimeline();
  m_tracks.push_back(m_pPhotoTrack);
  m_tracks.push_back(m_pMusicTrack);
  m_hit.pTrack = nullptr;
  m_hit.pItem = nullptr;
  m_bDragging = m_bArmed = FALSE;
  m_pDragClip = nullptr;
  m_bTrackingLeave = FALSE;
  m_hArrow = ::LoadCursor(nullptr, IDC_ARROW);
  m_hDrop = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDC_TIMELINE_DROP_CURSOR));
  m_hNoDrop = ::LoadCursor(nullptr, IDC_NO);
  m_pTransitionIcons = pTransitionIcons;
  LoadItemLists();
  return 1;
}

void CTimelineCtrl::LoadItemLists() {
  m_pPhotoList = LoadStrip(kStrips[0]);
  m_pTransitionList = LoadStrip(kStrips[1]);
  m_pMusicList = LoadStrip(kStrips[2]);
  m_pTitleList = LoadStrip(kStrips[3]);
  m_pCreditList = LoadStrip(kStrips[4]);
}

// Null while no album options page is registered, or when that page has no album, so callers test
// the result.
CDVDAlbumImage* CTimelineCtrl::GetCurrentAlbum() {
  auto* page = static_cast<AlbumOptionsOneDlg*>(GetWindowRegistry()->m_pAlbumOptionsOne);
  return page != nullptr ? page->GetAlbum() : nullptr;
}

// The caller fills in pt. The result is 1 as soon as the point lies on a track, even between or
// beyond its items, so pItem has to be tested separately.
BOOL CTimelineCtrl::HitTest(_tagTimelineHit* pHit) {
  pHit->pTrack = nullptr;
  pHit->pItem = nullptr;
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(pHit->pt)) return 0;
  for (CTLTrack* track : m_tracks) {
    // The lower edge is exclusive, so a point on a border shared by two tracks would belong to
    // only one of them.
    if (pHit->pt.y >= track->GetTop() && pHit->pt.y < track->GetTop() + track->GetHeight())
      pHit->pTrack = track;
  }
  if (pHit->pTrack == nullptr) return 0;
  pHit->pItem = pHit->pTrack->HitTest(pHit->pt);
  return 1;
}

// ---- adding items ----

void CTimelineCtrl::AddTitleItem(int nSeconds) {
  m_pPhotoTrack->AddItem(new CTLTitleItem(this, nSeconds), 0);
  m_nTotalWidth = m_pPhotoTrack->GetTotalWidth();
  Invalidate(TRUE);
  UpdateScrollBar();
}

void CTimelineCtrl::AddCreditItem(int nSeconds) {
  m_pPhotoTrack->AddItem(new CTLCreditItem(this, nSeconds), 0);
  m_nTotalWidth = m_pPhotoTrack->GetTotalWidth();
  Invalidate(TRUE);
  UpdateScrollBar();
}

void CTimelineCtrl::AddTransitionItem(CDVDImage* pImage) {
  m_pPhotoTrack->AddItem(new CTLTransitionItem(pImage, m_pTransitionIcons, this), 0);
  m_nTotalWidth = m_pPhotoTrack->GetTotalWidth();
  Invalidate(TRUE);
  UpdateScrollBar();
}

CTLPhotoItem* CTimelineCtrl::NewPhotoItem(CDVDImage* pImage) {
  auto* item = new CTLPhotoItem(pImage, this);
  const CDVDAlbumImage* album = pImage != nullptr ? pImage->GetAlbum() : nullptr;
  // The album's current slide comes up selected, which is how the selection survives a rebuild.
  if (album != nullptr && album->m_pCurImage == pImage) item->Select(TRUE);
  return item;
}

void CTimelineCtrl::AddPhotoItem(CDVDImage* pImage) {
  m_pPhotoTrack->AddItem(NewPhotoItem(pImage), 0);
  m_nTotalWidth = m_pPhotoTrack->GetTotalWidth();
  Invalidate(TRUE);
  UpdateScrollBar();
}

void CTimelineCtrl::AddMusicItem(_AUDIO_SOURCE* pSource) {
  // The strip's width comes from the photo track alone, so a new clip leaves m_nTotalWidth as it
  // is.
  m_pMusicTrack->AddItem(new CTLMusicItem(pSource, this), 0);
  Invalidate(TRUE);
  UpdateScrollBar();
}

// ---- rebuilds ----

// The items go away with a rebuild; what the mouse last pointed at and a clip being dragged must not
// outlive them, or the next click would act on a deleted item.
void CTimelineCtrl::ForgetItems() {
  m_hit.pTrack = nullptr;
  m_hit.pItem = nullptr;
  EndClipDrag();
  EndSlideDrag();
}

void CTimelineCtrl::RebuildItems() {
  ForgetItems();
  for (CTLTrack* track : m_tracks) track->Clear();
  m_nTotalWidth = 0;
  // Holds only for the moment: UpdateScrollBar below takes the position over from the scroll bar
  // again, cut to the new range.
  m_nScrollPos = 0;
  CDVDAlbumImage* album = GetCurrentAlbum();
  if (album == nullptr) return;
  // The items go in without the per-item repaint and scroll bar update of the Add methods: one
  // of each for the whole strip.
  if (album->Get_nTitleDuration() > 0)
    m_pPhotoTrack->AddItem(new CTLTitleItem(this, album->Get_nTitleDuration()), 0);
  for (int i = 0; i < album->GetImageCount(); ++i) {
    CDVDImage* slide = album->GetImage(i);
    // Each slide adds its transition and then its photo. SlideInsertIndexAt relies on this order
    // to get from a transition to its slide.
    m_pPhotoTrack->AddItem(new CTLTransitionItem(slide, m_pTransitionIcons, this), 0);
    m_pPhotoTrack->AddItem(NewPhotoItem(slide), 0);
  }
  if (album->Get_nCreditDuration() > 0)
    m_pPhotoTrack->AddItem(new CTLCreditItem(this, album->Get_nCreditDuration()), 0);
  m_nTotalWidth = m_pPhotoTrack->GetTotalWidth();
  Invalidate(TRUE);
  UpdateScrollBar();
  // Clips are placed by the photo items, so the music follows once those exist; with an empty
  // photo track the music track stays empty.
  if (m_pPhotoTrack->GetCount() > 0) PostMessage(WM_TIMELINE_REBUILD_MUSIC, 0, 0);
}

void CTimelineCtrl::RebuildMusicItems() {
  // Photo items survive this rebuild, so a hit on the photo track may stay. A hit on the music
  // track, or a clip drag armed or under way, would be left pointing at deleted items.
  if (m_hit.pTrack == m_pMusicTrack || m_bDragging || m_bArmed) ForgetItems();
  m_pMusicTrack->Clear();
  if (CDVDAlbumImage* album = GetCurrentAlbum(); album != nullptr) {
    for (int i = 0; i < album->GetMusicCount(); ++i) AddMusicItem(album->GetMusic(i));
  }
  Invalidate(FALSE);
}

LRESULT CTimelineCtrl::OnTimelineRebuild(WPARAM, LPARAM) {
  // Only marks the strip, so several requests before the next paint cost one rebuild, and the
  // sender can go on using the present items until then.
  m_bRebuildPending = TRUE;
  Invalidate(FALSE);
  return 0;
}

LRESULT CTimelineCtrl::OnTimelineRebuildMusic(WPARAM, LPARAM) {
  RebuildMusicItems();
  return 0;
}

LRESULT CTimelineCtrl::OnAudioPreviewDone(WPARAM, LPARAM) {
  return 0;
}

LRESULT CTimelineCtrl::OnTimelineSelectClip(WPARAM, LPARAM) {
  return 0;
}

LRESULT CTimelineCtrl::OnTimelineEditClip(WPARAM, LPARAM) {
  return 0;
}

LRESULT CTimelineCtrl::OnTimelineLoopAudio(WPARAM wParam, LPARAM) {
  if (m_pMusicTrack != nullptr) m_pMusicTrack->SetLoop(static_cast<int>(wParam));
  Invalidate(FALSE);
  return 0;
}

LRESULT CTimelineCtrl::OnTimelineScrollToCurrent(WPARAM, LPARAM) {
  auto* page = static_cast<AlbumOptionsOneDlg*>(GetWindowRegistry()->m_pAlbumOptionsOne);
  if (page != nullptr && page->GetSafeHwnd() != nullptr) ScrollToCurrentImage(page->GetAlbum());
  return 1;
}

// ---- painting ----

void CTimelineCtrl::OnPaint() {
  CPaintDC paintDC(this);
  CMemoryDC dc(&paintDC);  // fills the clip box with the paint DC's background colour
  // Done before the tracks are painted, so this paint already shows the new items. The Invalidate
  // inside RebuildItems asks for one more paint, which finds the flag cleared.
  if (m_bRebuildPending && m_pPhotoTrack != nullptr) {
    RebuildItems();
    m_bRebuildPending = FALSE;
    // Posted so that the scrolling happens after this paint is over.
    PostMessage(WM_TIMELINE_SCROLL_TO_CURRENT, 0, 0);
  }
  for (CTLTrack* track : m_tracks) track->Paint(&dc);
  if (m_bSlideDragging) PaintInsertionMark(&dc);
}

void CTimelineCtrl::PaintInsertionMark(CDC* pDC) {
  if (m_nInsertIndex < 0 || m_pPhotoTrack == nullptr) return;
  // A position along the whole strip; the scroll offset is taken off only when drawing. A negative
  // one means there is no place to mark.
  const int x = m_pPhotoTrack->SlideInsertX(m_nInsertIndex);
  if (x < 0) return;
  TimelinePaint::InsertionMark(pDC, x - m_nScrollPos, kPhotoTrackTop, kPhotoTrackHeight);
}

BOOL CTimelineCtrl::OnEraseBkgnd(CDC*) {
  // Claims the erase as done: OnPaint fills the background in memory, and erasing the window first
  // would flicker.
  return TRUE;
}

// ---- scrolling ----

void CTimelineCtrl::UpdateScrollBar() {
  if (m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  const int excess = m_nTotalWidth - client.Width();
  ::ShowScrollBar(m_hWnd, SB_HORZ, TRUE);
  // The range follows the strip both ways: a strip that comes to fit scrolls back to its start,
  // and a shorter one leaves no position past its new end (for the wheel and the timers too).
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;  // the bar stays, disabled, when all fits
  info.nMin = 0;
  // Windows lets the position reach nMax - nPage + 1. A strip of 1500 in a client width of 1000
  // has an excess of 500, so the last position is 501 whatever kScrollUnit is.
  info.nMax = excess > 0 ? excess + kScrollUnit : 0;
  info.nPage = excess > 0 ? kScrollUnit : 0;
  if (excess <= 0) {
    info.fMask |= SIF_POS;
    info.nPos = 0;
  }
  SetScrollInfo(SB_HORZ, &info, TRUE);
  ::EnableScrollBar(m_hWnd, SB_HORZ, excess > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  // Setting the range may have moved the position, so it is read back, and the strip is repainted
  // only if it changed.
  const int position = GetScrollPos(SB_HORZ);
  if (position != m_nScrollPos) {
    m_nScrollPos = position;
    Invalidate(TRUE);
  }
}

void CTimelineCtrl::SetScrollPosition(int nPos) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  info.nPos = nPos;
  SetScrollInfo(SB_HORZ, &info, TRUE);
  // Windows cuts the position to the range, and reading it back keeps m_nScrollPos in step with
  // the bar. Callers may therefore pass a value past either end, but have to invalidate the window
  // themselves.
  m_nScrollPos = GetScrollPos(SB_HORZ);
}

void CTimelineCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  int pos = GetScrollPos(SB_HORZ);
  switch (nSBCode) {
    case SB_LINELEFT:
      pos -= kScrollUnit;
      break;
    case SB_LINERIGHT:
      pos += kScrollUnit;
      break;
    case SB_PAGELEFT:
      pos -= 5 * kScrollUnit;
      break;
    case SB_PAGERIGHT:
      pos += 5 * kScrollUnit;
      break;
    case SB_THUMBTRACK:
      // The thumb sends these while it is still held, so the strip follows the drag. Painting
      // happens later, after the new position has been set below.
      Invalidate(TRUE);
      [[fallthrough]];
    case SB_THUMBPOSITION:
      pos = static_cast<int>(nPos);
      break;
    // Sent when the button is let go; this is where the line and page steps get their repaint.
    case SB_ENDSCROLL:
      Invalidate(TRUE);
      break;
    default:
      break;
  }
  SetScrollPosition(pos);
}

BOOL CTimelineCtrl::OnMouseWheel(UINT, short zDelta, CPoint) {
  // One wheel notch is 120, so it moves the strip by 120 pixels; turning the wheel up goes back
  // towards the start.
  SetScrollPosition(std::max(0, GetScrollPos(SB_HORZ) - zDelta));
  Invalidate(TRUE);
  return TRUE;
}

// A tilt wheel's or a touchpad's sideways scroll: tilted right, the strip moves on to later slides.
void CTimelineCtrl::OnMouseHWheel(UINT, short zDelta, CPoint) {
  SetScrollPosition(std::max(0, GetScrollPos(SB_HORZ) + zDelta));
  Invalidate(TRUE);
}

void CTimelineCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  UpdateScrollBar();
}

void CTimelineCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerScrollLeft || nIDEvent == kTimerScrollRight) {
    // With the 200 ms timers of DragScrollAt this comes to about one kScrollUnit a second.
    const int step = kScrollUnit / 5;
    SetScrollPosition(GetScrollPos(SB_HORZ) + (nIDEvent == kTimerScrollLeft ? -step : step));
    Invalidate(TRUE);
    return;
  }
  CWnd::OnTimer(nIDEvent);
}

void CTimelineCtrl::ScrollToCurrentImage(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr || pAlbum->m_pCurImage == nullptr || m_pPhotoTrack == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // A strip that fits the window has nowhere to scroll to.
  if (m_nTotalWidth - client.Width() <= 0) return;
  CTLPhotoItem* item = m_pPhotoTrack->FindAndSelect(pAlbum->m_pCurImage);
  if (item == nullptr) return;
  // Counts whole transition and photo pairs up to the end of this slide and takes off half the
  // window, which brings it near the middle. Slide number 4 in a window 1000 wide gives five pair
  // widths minus 500.
  SetScrollPosition((kPhotoWidth + kTransitionWidth) * (item->m_nNumber + 1) - client.Width() / 2);
  Invalidate(TRUE);
}

void CTimelineCtrl::SelectNextSlide(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr || pAlbum->m_pCurImage == nullptr) return;
  const int index = pAlbum->IndexOf(pAlbum->m_pCurImage);
  // Stops at the last slide without wrapping, and also when the current image is not in the album.
  if (index < 0 || index >= pAlbum->GetImageCount() - 1) return;
  pAlbum->m_pCurImage = pAlbum->GetImage(index + 1);
  pAlbum->Set_bFirstTransActive(1);
  ScrollToCurrentImage(pAlbum);
}

// ---- transitions ----

void CTimelineCtrl::ApplyTransition(CTimelineItem* pItem, int nTransIndex, int bPlay) {
  CTransitionEntryArray* list = GetTransitionList();
  // Guards the GetAt below; an index outside the transition list changes nothing.
  if (nTransIndex < 0 || nTransIndex >= list->GetSize()) return;
  m_pPhotoTrack->ApplyTransition(pItem, nTransIndex, list->GetAt(nTransIndex)->strName, bPlay);
  // A drop from the transition list moves no mouse over the timeline: it shows the change now.
  Invalidate(FALSE);
  UpdateWindow();
}

// Returns 0 once a photo or transition was found to work on, and the message box's result
// otherwise. The 0 does not tell whether nTransIndex was valid, as ApplyTransition checks that by
// itself.
int CTimelineCtrl::ApplyTransitionToSelection(int nTransIndex, int bPlay) {
  CTimelineItem* item = m_pPhotoTrack != nullptr ? m_pPhotoTrack->FindSelected() : nullptr;
  if (item == nullptr ||
      !(item->IsKindOf(RUNTIME_CLASS(CTLPhotoItem)) || item->IsKindOf(RUNTIME_CLASS(CTLTransitionItem)))) {
    return AfxMessageBox(
        LoadLangString(IDS_TIMELINE_NOTHING_SELECTED, "No photo or transition selected in the timeline!"),
        MB_OK);
  }
  ApplyTransition(item, nTransIndex, bPlay);
  Invalidate(FALSE);
  return 0;
}

void CTimelineCtrl::ApplyTransitionToAll(int nTransIndex) {
  CTransitionEntryArray* list = GetTransitionList();
  if (m_pPhotoTrack == nullptr || nTransIndex < 0 || nTransIndex >= list->GetSize()) return;
  m_pPhotoTrack->ApplyToAll(nTransIndex, list->GetAt(nTransIndex)->strName);
  Invalidate(FALSE);
}

void CTimelineCtrl::PlayMusicPreview(_tagTimelinePreviewRequest request) {
  if (m_pMusicTrack == nullptr) return;
  if (request.bStop) {
    // A stop request looks at nothing else in the record; StopPreview blocks until the thread has
    // ended.
    if (m_pMusicTrack->IsPlaying()) m_pMusicTrack->StopPreview();
    return;
  }
  if (CTimelineItem* selected = m_pPhotoTrack->FindSelected(); selected != nullptr) {
    // The request is passed by value, so its start time can be replaced here: playing begins at
    // the selected item.
    m_pPhotoTrack->GetStartTime(selected, request.nStartTime);
  }
  m_pMusicTrack->StartPreview(CWnd::FromHandle(request.hOwner), request.nStartTime, request.bLoop,
                              request.bFade);
}

// ---- mouse ----

void CTimelineCtrl::DragScrollAt(CPoint point) {
  const int third = kScrollUnit / 3;
  CRect client;
  GetClientRect(&client);
  if (point.x <= third) {
    SetTimer(kTimerScrollLeft, 200, nullptr);
  } else if (point.x >= client.right - third - client.left) {
    SetTimer(kTimerScrollRight, 200, nullptr);
  } else {
    KillTimer(kTimerScrollLeft);
    KillTimer(kTimerScrollRight);
  }
}

// The result is the slide to insert before, with the slide count standing for the end and -1 for a
// place that takes no drop.
int CTimelineCtrl::SlideInsertIndexAt(const _tagTimelineHit& hit) const {
  CDVDAlbumImage* album = GetCurrentAlbum();
  if (album == nullptr || m_pPhotoTrack == nullptr || hit.pTrack != m_pPhotoTrack) return -1;
  const int count = album->GetImageCount();
  CTimelineItem* item = hit.pItem;
  // Empty space on the photo track and the credits both mean after the last slide; the title means
  // before the first.
  if (item == nullptr || item->IsKindOf(RUNTIME_CLASS(CTLCreditItem))) return count;
  if (item->IsKindOf(RUNTIME_CLASS(CTLTitleItem))) return 0;
  if (item->IsKindOf(RUNTIME_CLASS(CTLTransitionItem))) {
    // A slide's transition comes right before its photo, which knows the slide's number.
    CTimelineItem* next = m_pPhotoTrack->GetItem(item->m_nIndex + 1);
    const int guess = next != nullptr && next->IsKindOf(RUNTIME_CLASS(CTLPhotoItem))
                          ? static_cast<CTLPhotoItem*>(next)->m_nNumber
                          : -1;
    const int index = SlideIndex(*album, static_cast<CTLTransitionItem*>(item)->m_pImage, guess);
    return index < 0 ? -1 : index;
  }
  if (item->IsKindOf(RUNTIME_CLASS(CTLPhotoItem))) {
    auto* photo = static_cast<CTLPhotoItem*>(item);
    const int index = SlideIndex(*album, photo->m_pImage, photo->m_nNumber);
    if (index < 0) return -1;
    // The half of the photo under the pointer decides. For slide 2 shown from x 100 to 200, a
    // pointer at 130 gives 2 and one at 170 gives 3.
    const int middle = (item->m_rcDisplay.left + item->m_rcDisplay.right) / 2;
    return hit.pt.x < middle ? index : index + 1;
  }
  return -1;
}

void CTimelineCtrl::EndSlideDrag() {
  if (m_bSlideDragging) {
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged would
    // otherwise call back into this method.
    m_bSlideDragging = FALSE;
    KillTimer(kTimerScrollLeft);
    KillTimer(kTimerScrollRight);
    ::SetCursor(m_hArrow);
    ::ReleaseCapture();
    Invalidate(FALSE);
  }
  // Done even when no drag had begun, so a press that was only armed is dropped as well.
  m_bSlideArmed = FALSE;
  m_pDragSlide = nullptr;
  m_nInsertIndex = -1;
}

void CTimelineCtrl::DropDraggedSlide(int nInsertIndex) {
  CDVDAlbumImage* album = GetCurrentAlbum();
  CDVDImage* slide = m_pDragSlide;
  if (album == nullptr || slide == nullptr || nInsertIndex < 0) return;
  const int from = album->IndexOf(slide);
  // Dropped where it is (before itself or before its neighbour): nothing changes.
  if (from < 0 || nInsertIndex == from || nInsertIndex == from + 1) return;
  CDVDImageArray moved;
  moved.Add(slide);
  // The index counts slides as they stand before the move, so it is turned into the slide to
  // insert before; null stands for the end.
  if (!album->MoveDVDImagePos(nInsertIndex < album->GetImageCount() ? album->GetImage(nInsertIndex) : nullptr,
                              moved))
    return;
  // Reached only when the move was accepted, so a drop that is refused does not mark the album as
  // changed.
  album->Put_bDirty(TRUE);
  // The moved slide stays the user's position, so the rebuilt strip scrolls to it.
  album->m_pCurImage = slide;
  album->m_bTitleActive = FALSE;
  album->m_bCreditActive = FALSE;
  album->Set_bFirstTransActive(0);
  SendMessage(WM_TIMELINE_REBUILD, 0, 0);
  if (auto* editor = static_cast<AlbumEditorDlg*>(GetWindowRegistry()->m_pAlbumEditor);
      editor != nullptr && editor->GetSafeHwnd() != nullptr) {
    editor->RefreshPhotoList(TRUE);
  }
}

void CTimelineCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE && m_bSlideDragging) {
    EndSlideDrag();
    return;
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Escape (sent on by the main window as a cancelled mode) or the mouse taken elsewhere: a slide
// or a music clip being dragged stays where it was.
void CTimelineCtrl::OnCancelMode() {
  EndSlideDrag();
  EndClipDrag();
  CWnd::OnCancelMode();
}

void CTimelineCtrl::OnCaptureChanged(CWnd* pWnd) {
  // Capture that stays with this window ends nothing; only its loss to another window, or to none,
  // cancels a drag.
  if (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd) {
    if (m_bSlideDragging) EndSlideDrag();
    if (m_bDragging) EndClipDrag();
  }
  CWnd::OnCaptureChanged(pWnd);
}

void CTimelineCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  m_hit.pt = point;
  if (m_bSlideArmed && !m_bSlideDragging) {
    // A press that a dialog answered ended without its release reaching here.
    if (!(nFlags & MK_LBUTTON)) {
      EndSlideDrag();
    } else if (std::abs(point.x - m_ptPress.x) >= GetSystemMetrics(SM_CXDRAG) ||
               std::abs(point.y - m_ptPress.y) >= GetSystemMetrics(SM_CYDRAG)) {
      m_bSlideDragging = TRUE;
      // Keeps moves and the release coming here when the pointer leaves the window.
      SetCapture();
    }
  }
  if (m_bSlideDragging) {
    // While a slide is dragged this branch does all the work and returns, so none of the clip
    // logic below runs.
    HitTest(&m_hit);
    DragScrollAt(point);
    m_nInsertIndex = SlideInsertIndexAt(m_hit);
    ::SetCursor(m_nInsertIndex >= 0 ? m_hDrop : m_hNoDrop);
    Invalidate(FALSE);
    CWnd::OnMouseMove(nFlags, point);
    return;
  }
  if (!m_bTrackingLeave) {
    // Windows sends WM_MOUSELEAVE once per request; the flag avoids asking at each move, and
    // OnMouseLeave clears it.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    _TrackMouseEvent(&track);
    m_bTrackingLeave = TRUE;
  }
  if (!HitTest(&m_hit)) {
    if (m_bDragging) ::SetCursor(m_hNoDrop);
    CWnd::OnMouseMove(nFlags, point);
    return;
  }
  // Unlike a slide, a clip needs no minimum distance: the first move over a clip after the press
  // starts the drag, and the clip under the pointer at that move is the one taken.
  if (!m_bDragging && m_bArmed && m_hit.pTrack == m_pMusicTrack && m_hit.pItem != nullptr) {
    m_bDragging = TRUE;
    m_pDragClip = static_cast<CTLMusicItem*>(m_hit.pItem);
    SetCapture();
  }
  if (m_bDragging) {
    DragScrollAt(point);
    // A clip can be dropped on any item of the photo track, including the title and the credits,
    // because it takes over that item's start time.
    const bool photoTrackItem = m_hit.pItem != nullptr && !m_hit.pItem->IsKindOf(RUNTIME_CLASS(CTLMusicItem));
    ::SetCursor(photoTrackItem ? m_hDrop : m_hNoDrop);
  } else {
    ::SetCursor(m_hArrow);
  }
  Invalidate(TRUE);
  CWnd::OnMouseMove(nFlags, point);
}

void CTimelineCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // Works on the hit kept from the last mouse move; the point is not tested again.
  if (m_hit.pTrack != nullptr && m_hit.pItem != nullptr) {
    CTimelineItem* item = m_hit.pItem;
    const bool clip = item->IsKindOf(RUNTIME_CLASS(CTLMusicItem));  // the click may rebuild the strip
    // Taken before the click is handled. What is kept for the drag is the album's image and not
    // the strip's item, so the drag does not depend on the item staying alive.
    CDVDImage* slide =
        item->IsKindOf(RUNTIME_CLASS(CTLPhotoItem)) ? static_cast<CTLPhotoItem*>(item)->m_pImage : nullptr;
    m_hit.pTrack->SelectItem(item);
    item->Click(point);
    if (clip) m_bArmed = TRUE;
    if (slide != nullptr) {
      m_bSlideArmed = TRUE;
      m_pDragSlide = slide;
      m_ptPress = point;
    }
    Invalidate(TRUE);
  }
  // Brings the keyboard here, so that Escape can reach OnKeyDown during a drag.
  SetFocus();
  CWnd::OnLButtonDown(nFlags, point);
}

void CTimelineCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bSlideDragging) {
    // The target is worked out again at the point of release. The drop comes before EndSlideDrag,
    // which clears m_pDragSlide.
    m_hit.pt = point;
    HitTest(&m_hit);
    const int index = SlideInsertIndexAt(m_hit);
    DropDraggedSlide(index);
    EndSlideDrag();
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  m_bSlideArmed = FALSE;
  m_pDragSlide = nullptr;
  // A clip is moved only when it is let go over an item of the photo track; anywhere else the drag
  // just ends. EndClipDrag comes after the move because it forgets m_pDragClip.
  if (HitTest(&m_hit) && m_pDragClip != nullptr && m_hit.pTrack == m_pPhotoTrack && m_hit.pItem != nullptr) {
    m_pMusicTrack->MoveClipToPoint(m_pDragClip, m_hit.pItem);
    Invalidate(TRUE);
    if (CWnd* parent = GetParent(); parent != nullptr) parent->PostMessage(WM_TIMELINE_REBUILD_MUSIC, 0, 0);
  }
  EndClipDrag();
  CWnd::OnLButtonUp(nFlags, point);
}

void CTimelineCtrl::EndClipDrag() {
  if (m_bDragging) {
    // Cleared before ReleaseCapture for the same reason as in EndSlideDrag: OnCaptureChanged runs
    // inside that call and tests this flag.
    m_bDragging = FALSE;
    m_pDragClip = nullptr;
    KillTimer(kTimerScrollLeft);
    KillTimer(kTimerScrollRight);
    ::SetCursor(m_hArrow);
    ::ReleaseCapture();
  }
  // Outside the test, so a press on a clip that did not become a drag is disarmed too.
  m_bArmed = FALSE;
}

void CTimelineCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  HitTest(&m_hit);
  if (CTimelineItem* item = m_hit.pItem; item != nullptr) {
    if (item->IsKindOf(RUNTIME_CLASS(CTLPhotoItem)) || item->IsKindOf(RUNTIME_CLASS(CTLTransitionItem))) {
      item->Edit();
      Invalidate(FALSE);
    } else if (item->IsKindOf(RUNTIME_CLASS(CTLMusicItem))) {
      if (CWnd* parent = GetParent(); parent != nullptr) parent->PostMessage(WM_TIMELINE_EDIT_CLIP, 0, 0);
    } else if (item->IsKindOf(RUNTIME_CLASS(CTLAlbumTextItem))) {
      // The titles and the credits are edited on the album's theme page (the third tab).
      if (auto* editor = static_cast<AlbumEditorDlg*>(GetWindowRegistry()->m_pAlbumEditor);
          editor != nullptr && editor->GetSafeHwnd() != nullptr)
        editor->PostMessage(WM_ALBUM_TAB_SELECTED, 2, 0);
    }
  }
  CWnd::OnLButtonDblClk(nFlags, point);
}

void CTimelineCtrl::OnMouseLeave() {
  // The next move asks again; while a drag holds the mouse the item under it stays the target.
  m_bTrackingLeave = FALSE;
  // A captured mouse still reports its moves here, so the drag goes on and its target has to stay.
  if (m_bDragging || m_bSlideDragging || GetCapture() == this) return;
  if (m_hit.pItem == nullptr && m_hit.pTrack == nullptr) return;
  m_hit.pTrack = nullptr;
  m_hit.pItem = nullptr;
  Invalidate(TRUE);
}

void CTimelineCtrl::OnDropFiles(HDROP hDropInfo) {
  // The index 0xFFFFFFFF asks for the number of files. The length asked for next leaves out the
  // terminator, hence the added 1.
  if (DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0) > 0) {
    // The name whole, however long: its length first.
    std::string file(DragQueryFile(hDropInfo, 0, nullptr, 0) + 1, '\0');
    DragQueryFile(hDropInfo, 0, file.data(), static_cast<UINT>(file.size()));
    CDVDProject::GetMusicDuration(file.c_str());
  }
  CWnd::OnDropFiles(hDropInfo);
}
