/*
 * Places the music clips on the strip through the photo track's item positions, makes room for a
 * clip that is moved, and runs the preview on a second thread. The items only point at their
 * _AUDIO_SOURCE records, so a move or a trim is written straight into records that GetClipEntries
 * also hands out. MoveClipToPoint and NudgeClip both end in MoveClip, which sorts the list again
 * before it returns. StartPreview copies what will be heard into m_plan and starts the thread,
 * RunPreview plays that plan, and StopPreview signals m_hStop and joins. CreateTimeline has to
 * succeed first, since RunPreview plays nothing without m_bTimeline.
 */
#include "editing/TLMusicTrack.h"

#include <algorithm>
#include <vector>

#include "editing/MusicPreviewPlan.h"
#include "editing/TimelineCtrl.h"
#include "editing/TimelineItemPaint.h"
#include "editing/TimelineItems.h"
#include "modules/data/AudioSource.h"
#include "modules/data/DVDImage.h"
#include "modules/data/MusicPlayback.h"
#include "modules/log/Log.h"
#include "platform/base/List.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/WinApp.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_ALREADY_PLAYING = 5232;
constexpr UINT IDS_TRUNCATE_AUDIO = 5233;

}  // namespace

#define IDS_TIMELINE_MUSIC_EMPTY 283

namespace {

// Clip times are compared as unsigned values, as the clip records keep them.
unsigned U(int v) {
  return static_cast<unsigned>(v);
}

int Length(const _AUDIO_SOURCE* s) {
  return s->nTrimEnd - s->nTrimStart;
}

}  // namespace

// The preview thread works on this object and on both events, so it is joined before the handles
// are closed.
CTLMusicTrack::~CTLMusicTrack() {
  StopPreview();
  if (m_hStop != nullptr) CloseHandle(m_hStop);
  if (m_hDone != nullptr) CloseHandle(m_hDone);
}

long CTLMusicTrack::CreateTimeline() {
  // An event that exists already is kept, so a second call leaks no handle; after a failure the
  // one that was created stays for the destructor to close.
  if (m_hStop == nullptr) m_hStop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (m_hDone == nullptr) m_hDone = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (m_hStop == nullptr || m_hDone == nullptr) return E_FAIL;
  m_bTimeline = TRUE;
  m_nStart = 0;
  m_bLoop = 1;
  m_bFade = 1;
  m_hNotify = nullptr;
  return 0;
}

int CTLMusicTrack::SelectItem(CTimelineItem* pItem) {
  const int index = CTLTrack::SelectItem(pItem);
  if (CWnd* parent = m_pOwner->GetSafeHwnd() != nullptr ? m_pOwner->GetParent() : nullptr; parent != nullptr)
    parent->PostMessage(WM_TIMELINE_SELECT_CLIP, static_cast<WPARAM>(index), 1);
  return index;
}

namespace {

unsigned __stdcall AudioClipPreviewThread(void* track) {
  static_cast<CTLMusicTrack*>(track)->RunPreview();
  return 0;
}

}  // namespace

HANDLE CTLMusicTrack::StartPreview(CWnd* pNotify, int nStart, int bLoop, int bFade) {
  if (m_bPlaying)
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(AfxMessageBox(
        LoadLangString(IDS_ALREADY_PLAYING, "Already playing, please play again later!"), MB_OK)));
  // A preview that ran to its end leaves its handle in m_hThread. It is joined here, before the
  // fields and the plan are overwritten, because m_bPlaying turns FALSE a little before the thread
  // has finished reading m_hNotify.
  WaitForPreviewThread();
  m_hNotify = pNotify != nullptr ? pNotify->GetSafeHwnd() : nullptr;
  m_nStart = nStart;
  m_bLoop = bLoop;
  m_bFade = bFade;

  // The plan is made here, from copies: the preview thread never reads the album or the tracks.
  std::vector<_AUDIO_SOURCE> clips;
  // The records are copied by value, so later edits to a clip do not reach a preview that is
  // already playing; items without a source are left out.
  for (CTimelineItem* item : m_items)
    if (const _AUDIO_SOURCE* s = static_cast<CTLMusicItem*>(item)->m_pSource) clips.push_back(*s);
  std::vector<music_preview::Item> items;
  int total = 0;
  if (CTLPhotoTrack* photos = m_pOwner->GetPhotoTrack()) {
    total = photos->GetTotalDuration();
    items.reserve(static_cast<size_t>(photos->GetCount()));
    for (int i = 0; i < photos->GetCount(); ++i) {
      CTimelineItem* item = photos->GetItem(i);
      music_preview::Item entry;
      // An item lasts until the next one starts: with starts at 0, 3000 and 5000 the first two
      // items get 3000 and 2000. Items that are not photos get an entry too, so that the durations
      // still add up along the track.
      entry.durationMs = static_cast<int>(photos->StartTime(i + 1) - photos->StartTime(i));
      if (auto* photo = dynamic_cast<CTLPhotoItem*>(item); photo != nullptr && photo->m_pImage != nullptr)
        if (const _AUDIO_SOURCE* note = photo->m_pImage->GetAnnotation()) entry.annotation = *note;
      items.push_back(std::move(entry));
    }
  }
  m_plan = music_preview::Plan(clips, items, total, bLoop != 0, bFade != 0);

  // A StopPreview that came after the playback had ended leaves this auto-reset event set; without
  // the reset it would stop the new preview at once.
  ResetEvent(m_hStop);
  // Set before the thread exists, because the thread clears it as it ends. Set afterwards, it
  // could overwrite that FALSE and the track would count as playing for good.
  m_bPlaying = TRUE;
  m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &AudioClipPreviewThread, this, 0, nullptr));
  // Without a thread nobody clears the flag, so it is undone here. In this case neither the done
  // message nor the done event follows.
  if (m_hThread == nullptr) {
    WriteErrorLog("Music preview: the preview thread could not start");
    m_bPlaying = FALSE;
  }
  return m_hThread;
}

void CTLMusicTrack::RunPreview() {
  if (m_bTimeline) {
    auto renderer =
        std::make_unique<pictavo::data::MusicRenderer>(m_plan, pictavo::media::AudioFormat{44100, 2});
    // A negative start counts as 0. The time becomes a frame position at the renderer's rate: at
    // 44100 frames a second, 2000 ms is frame 88200.
    renderer->Seek(pictavo::media::FramesForLength(pictavo::media::FromMilliseconds(std::max(0, m_nStart)),
                                                   renderer->Format().sampleRate));
    // Manual-reset and local to this run. If it cannot be created nothing plays, but the common
    // ending below still runs.
    HANDLE finished = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (finished != nullptr) {
      {
        // The inner block destroys the playback before `finished` is closed, since the playback
        // was given that handle. The wait is on `finished` alone; m_hStop is passed in for the
        // playback to react to.
        pictavo::data::MusicPlayback playback(std::move(renderer), {nullptr, m_hStop, finished});
        WaitForSingleObject(finished, INFINITE);
      }
      CloseHandle(finished);
    }
  }
  // Every way out ends alike: not playing, the owner told, the done event set.
  m_bPlaying = FALSE;
  if (m_hNotify != nullptr) ::PostMessage(m_hNotify, WM_AUDIO_PREVIEW_DONE, 0, 0);
  SetEvent(m_hDone);
}

void CTLMusicTrack::WaitForPreviewThread() {
  if (m_hThread == nullptr) return;
  // The UI thread blocks here without handling messages. RunPreview therefore posts its notice;
  // sending it would leave both threads waiting for each other.
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

void CTLMusicTrack::StopPreview() {
  // The handle is tested, not m_bPlaying, so a thread that has already finished is joined and its
  // handle closed as well.
  if (m_hThread == nullptr) return;
  SetEvent(m_hStop);
  WaitForPreviewThread();
}

void CTLMusicTrack::SetLoop(int bLoop) {
  m_bLoop = bLoop;
  if (m_pOwner->GetSafeHwnd() != nullptr) m_pOwner->Invalidate(FALSE);
}

// Finds the photo-track item playing at t and interpolates inside it, since each item has its own
// pixels per millisecond. An item from 3000 to 7000 ms laid out from x 150 to 250 gives t = 4000
// the x 150 + 100 * 1000 / 4000 = 175. The product is taken in 64 bits so that it cannot overflow
// an int.
int CTLMusicTrack::TimeToX(int t) const {
  const CTLPhotoTrack* photos = m_pOwner->GetPhotoTrack();
  if (photos == nullptr || photos->GetCount() == 0) return 0;
  const int index = photos->ItemAtTime(t);
  // A time that falls in no item is drawn at the right edge of the last one.
  if (index < 0) return photos->GetItem(photos->GetCount() - 1)->m_rcLayout.right;
  const CTimelineItem* item = photos->GetItem(index);
  const long long start = photos->StartTime(index);
  const long long duration = photos->StartTime(index + 1) - start;
  const long long width = item->m_rcLayout.right - item->m_rcLayout.left;
  return item->m_rcLayout.left + static_cast<int>(width * (t - start) / duration);
}

// Returns the edge of the last clip in list order, which is why the list has to be kept sorted by
// start. With no photo items, or a total duration of 0, the rectangles stay as they are and the
// result is 0.
int CTLMusicTrack::LayoutClips() {
  CTLPhotoTrack* photos = m_pOwner->GetPhotoTrack();
  int right = 0;
  if (photos == nullptr || photos->GetTotalDuration() == 0) return right;
  for (CTimelineItem* item : m_items) {
    auto* clip = static_cast<CTLMusicItem*>(item);
    if (clip->m_pSource == nullptr) continue;
    clip->m_rcLayout.left = TimeToX(clip->m_pSource->nStartPos);
    clip->m_rcLayout.right = TimeToX(clip->m_pSource->nStartPos + Length(clip->m_pSource));
    right = clip->m_rcLayout.right;
  }
  return right;
}

CTLMusicItem* CTLMusicTrack::FindClipAt(int t) const {
  for (CTimelineItem* item : m_items) {
    auto* clip = static_cast<CTLMusicItem*>(item);
    const _AUDIO_SOURCE* s = clip->m_pSource;
    // The end is exclusive: a clip from 1000 to 3000 holds 1000 but not 3000, so of two clips back
    // to back only the later one matches their common edge.
    if (s != nullptr && U(s->nStartPos) <= U(t) && U(t) < U(s->nStartPos + Length(s))) return clip;
  }
  return nullptr;
}

void CTLMusicTrack::SortClipsByStart() {
  // The sort is stable, so clips with equal starts keep their order; the indices are then renewed
  // to match the new positions.
  std::stable_sort(m_items.begin(), m_items.end(), [](const CTimelineItem* a, const CTimelineItem* b) {
    return U(static_cast<const CTLMusicItem*>(a)->m_pSource->nStartPos) <
           U(static_cast<const CTLMusicItem*>(b)->m_pSource->nStartPos);
  });
  for (int i = 0; i < GetCount(); ++i) m_items[static_cast<size_t>(i)]->m_nIndex = i;
}

void CTLMusicTrack::MoveClipToPoint(CTLMusicItem* pClip, CTimelineItem* pTarget) {
  int start = 0;
  if (pClip != nullptr && m_pOwner->GetPhotoTrack()->GetStartTime(pTarget, start)) MoveClip(pClip, start);
}

void CTLMusicTrack::MoveClip(CTLMusicItem* pClip, int nStart) {
  _AUDIO_SOURCE* moved = pClip->m_pSource;
  if (moved == nullptr) return;
  if (CTLMusicItem* landing = FindClipAt(nStart); landing != nullptr && landing != pClip) {
    // Asked before anything is written, so Cancel, which is also the default button, leaves every
    // clip as it was.
    if (AfxMessageBox(LoadLangString(IDS_TRUNCATE_AUDIO, "Truncate the current audio clip?"),
                      MB_OKCANCEL | MB_DEFBUTTON2) == IDCANCEL)
      return;
    _AUDIO_SOURCE* s = landing->m_pSource;
    // Cuts the clip so that it ends where the moved one begins. With its start at 2000 and
    // nTrimStart at 500, a drop at 5000 gives nTrimEnd 3500, a length of 3000 and so an end at
    // 5000. The source's length is the upper limit.
    s->nTrimEnd = static_cast<int>(std::min(U(nStart - s->nStartPos + s->nTrimStart), U(s->nSourceLength)));
  }
  int end = nStart + Length(moved);
  // Moving later: the clips that start at or after the new position are packed behind the moved
  // one in list order, and gaps close. A 2000 ms clip moved to 4000 sends clips at 4500 (1000 ms
  // long) and 9000 to 6000 and 7000.
  if (U(nStart) > U(moved->nStartPos)) {
    for (CTimelineItem* item : m_items) {
      _AUDIO_SOURCE* s = static_cast<CTLMusicItem*>(item)->m_pSource;
      if (s == moved || s == nullptr || U(s->nStartPos) < U(nStart)) continue;
      s->nStartPos = end;
      end += Length(s);
    }
  } else {
    int e = end;
    for (CTimelineItem* item : m_items) {
      _AUDIO_SOURCE* s = static_cast<CTLMusicItem*>(item)->m_pSource;
      if (s == nullptr || U(s->nStartPos) < U(end)) continue;
      s->nStartPos = e;
      e += Length(s);
    }
  }
  // Written only now, because the direction test above compares with the old start.
  moved->nStartPos = nStart;
  SortClipsByStart();
}

void CTLMusicTrack::NudgeClip(_AUDIO_SOURCE* pSource, int nSeconds) {
  for (CTimelineItem* item : m_items) {
    auto* clip = static_cast<CTLMusicItem*>(item);
    if (clip->m_pSource != pSource || pSource == nullptr) continue;
    CTLPhotoTrack* photos = m_pOwner->GetPhotoTrack();
    const long long total = photos != nullptr ? std::max(0, photos->GetTotalDuration()) : 0;
    // Computed in 64 bits and then clamped: a clip at 1500 nudged by -2 seconds comes to -500 and
    // lands at 0.
    const long long start = static_cast<long long>(pSource->nStartPos) + 1000LL * nSeconds;
    MoveClip(clip, static_cast<int>(std::clamp<long long>(start, 0, total)));
    if (m_pOwner->GetSafeHwnd() != nullptr) m_pOwner->Invalidate(TRUE);
    // MoveClip has just re-sorted m_items, so the loop over it must not go on.
    return;
  }
}

void CTLMusicTrack::GetClipEntries(CPtrList& list) const {
  list.RemoveAll();
  for (CTimelineItem* item : m_items)
    if (_AUDIO_SOURCE* s = static_cast<CTLMusicItem*>(item)->m_pSource) list.AddTail(s);
}

void CTLMusicTrack::Paint(CDC* pDC) {
  if (m_items.empty()) {
    TimelinePaint::EmptyTrack(pDC, m_pOwner, m_nTop, m_nHeight, IDS_TIMELINE_MUSIC_EMPTY);
    return;
  }
  // Runs before the base class paints, since it refreshes the clips' rectangles, and its result is
  // where the loop band begins.
  const int clipsEnd = LayoutClips();
  if (m_bLoop) {
    CRect loop(clipsEnd, m_nTop, m_pOwner->GetTotalWidth(), m_nTop + m_nHeight);
    const RECT band = VisibleBand();
    // Compared in strip coordinates; only a band that shows is shifted by the scroll position into
    // window coordinates and drawn.
    if (loop.left < band.right && band.left < loop.right) {
      loop.OffsetRect(-m_pOwner->GetScrollPosition(), 5);
      TimelinePaint::LoopBand(pDC, loop);
    }
  }
  CTLTrack::Paint(pDC);
}
