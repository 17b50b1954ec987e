/*
 * Plays a list of clips as if they were one DirectShow graph. One inner filter graph at a time is
 * open, for the clip at the current position, and album positions are mapped to positions in that
 * clip's file. The transport calls and a watcher thread share this state under m_lock; when the
 * inner graph reports its end, the watcher opens and runs the next clip. Inner events stay inside,
 * and completion is posted to the caller only when no clip is left to play. Window settings are
 * kept here and applied again to each clip opened.
 */
#include "modules/data/TimelineGraph.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

#include "modules/data/DrawSupport.h"
#include "modules/log/Log.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/media/MediaProbe.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"

namespace pictavo::data {
namespace {

using media::MediaTime;

// Nulls the pointer as well, so CloseLocked may run again when nothing is open.
template <class Interface>
void ReleaseInto(Interface*& pointer) {
  if (pointer != nullptr) pointer->Release();
  pointer = nullptr;
}

// The picture of the clip at `path` as shown: its size after the display matrix's turn, its
// width at the stored pixel aspect; 0 x 0 when it has no video.
SIZE ShownSizeOf(const std::string& path) {
  media::MediaInfo info;
  if (!media::ProbeMedia(path, info) || !info.hasVideo || info.width <= 0 || info.height <= 0) return SIZE{};
  // The height stays and the width follows the shape: 720 x 576 stored pixels shown at 16:9 give
  // 1024 x 576.
  const auto width = static_cast<LONG>(std::lround(info.DisplayAspect() * info.height));
  return SIZE{std::max<LONG>(1, width), info.height};
}

// The largest rectangle of `shape` centred in the box (left, top, width, height); the box itself
// for a shape without size.
RECT FitInBox(const RECT& box, SIZE shape) {
  const long w = box.right, h = box.bottom;
  if (shape.cx <= 0 || shape.cy <= 0 || w <= 0 || h <= 0) return box;
  long fw = w, fh = h;
  // Cross products compare the shapes without dividing. For an 800 x 600 box and a 1920 x 1080
  // shape, 864000 is not above 1152000, so the width stays 800, the height becomes 450 and the top
  // moves down by 75.
  if (static_cast<long long>(w) * shape.cy > static_cast<long long>(h) * shape.cx)
    fw = std::max(1L, static_cast<long>(std::llround(static_cast<double>(h) * shape.cx / shape.cy)));
  else
    fh = std::max(1L, static_cast<long>(std::llround(static_cast<double>(w) * shape.cy / shape.cx)));
  return RECT{static_cast<LONG>(box.left + (w - fw) / 2), static_cast<LONG>(box.top + (h - fh) / 2),
              static_cast<LONG>(fw), static_cast<LONG>(fh)};
}

// Clips without length add nothing, so the total agrees with SegmentsOf, which leaves them out.
MediaTime TotalOf(const std::vector<TimelineClip>& clips) {
  MediaTime total{};
  for (const TimelineClip& clip : clips) total += media::FromMilliseconds(clip.Length());
  return total;
}

}  // namespace

// Lays the clips end to end: lengths of 4 s, 0 s and 3 s give two segments, at 0 s and 4 s. The
// list is taken by value because its clips are moved into the segments.
std::vector<TimelineGraph::Segment> TimelineGraph::SegmentsOf(std::vector<TimelineClip> clips) {
  std::vector<Segment> segments;
  MediaTime at{};
  for (TimelineClip& clip : clips) {
    if (clip.Length() == 0) continue;
    Segment segment;
    segment.offset = at;
    segment.length = media::FromMilliseconds(clip.Length());
    // Must come before the move below, which takes the path away.
    segment.shown = ShownSizeOf(clip.path);
    segment.clip = std::move(clip);
    at += segment.length;
    segments.push_back(std::move(segment));
  }
  return segments;
}

// SegmentsOf receives a copy of the list, so TotalOf still sees it whole. The caller's event
// handle is manual-reset and stays signalled while events are queued; m_wake is auto-reset, so one
// signal releases the watcher once. The watcher starts in the body, when the members it uses
// exist.
TimelineGraph::TimelineGraph(std::vector<TimelineClip> clips)
    : m_segments(SegmentsOf(clips)),
      m_total(TotalOf(clips)),
      m_eventHandle(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_wake(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {
  m_watcher = std::thread([this] { Watch(); });
}

TimelineGraph::~TimelineGraph() {
  {
    std::lock_guard lock(m_lock);
    m_quit = true;
  }
  // Signalled and joined with the lock free, since the watcher needs it to read m_quit. The
  // handles are closed only after the join, because the watcher waits on m_wake.
  SetEvent(m_wake);
  m_watcher.join();
  {
    std::lock_guard lock(m_lock);
    CloseLocked();
  }
  CloseHandle(m_eventHandle);
  CloseHandle(m_wake);
}

void* TimelineGraph::QueryOther(REFIID iid) {
  return iid == IID_IMediaEvent ? static_cast<IMediaEvent*>(static_cast<IMediaEventEx*>(this)) : nullptr;
}

// The clips are fixed at construction, so no file can be added.
HRESULT STDMETHODCALLTYPE TimelineGraph::RenderFile(LPCWSTR, LPCWSTR) {
  return VFW_E_WRONG_STATE;
}

// A segment's end belongs to the next one: with clips of 4 s and 3 s, position 4 s gives 1, and 7
// s gives 2, the count, which means the end of the album.
int TimelineGraph::SegmentAt(MediaTime position) const {
  for (size_t i = 0; i < m_segments.size(); ++i)
    if (position < m_segments[i].offset + m_segments[i].length) return static_cast<int>(i);
  return static_cast<int>(m_segments.size());
}

void TimelineGraph::CloseLocked() {
  if (m_current.control != nullptr) m_current.control->Stop();
  ReleaseInto(m_current.window);
  ReleaseInto(m_current.events);
  ReleaseInto(m_current.seeking);
  ReleaseInto(m_current.control);
  ReleaseInto(m_current.graph);
  m_current.index = -1;
  // Tells the watcher that an event handle it took earlier belongs to a graph that is gone.
  ++m_epoch;
}

// Replaces the open graph with one for clip `index`, positioned `offset` into the clip's part but
// not yet running. The caller holds m_lock and passes a valid index. On false nothing is open, and
// MoveToLocked tries the next clip.
bool TimelineGraph::OpenLocked(int index, MediaTime offset) {
  CloseLocked();
  const Segment& segment = m_segments[static_cast<size_t>(index)];
  // The log says when the clip's middle has reached the window: the picture is really on
  // screen then, whatever the load, and a script waiting to look at it waits for that line.
  const MediaTime middle = media::FromMilliseconds(segment.clip.start) + segment.length / 2;
  // Shared, so that copies of the callback use one flag and the line is logged once per opening.
  // The callback captures values and not `this`, so it needs no lock.
  const auto logged = std::make_shared<std::atomic<bool>>(false);
  media::FrameShownCallback shown = [middle, logged, number = index + 1,
                                     count = static_cast<int>(m_segments.size())](REFERENCE_TIME time) {
    if (MediaTime(time) < middle || logged->exchange(true)) return;
    WriteLog("Video preview halfway through clip %d of %d: frame at %.2f s shown", number, count,
             static_cast<double>(time) / 1e7);
  };
  IGraphBuilder* graph = nullptr;
  if (FAILED(media::CreateFilterGraphReportingFrames(IID_IGraphBuilder, reinterpret_cast<void**>(&graph),
                                                     std::move(shown))))
    return false;
  const HRESULT rendered = graph->RenderFile(Widen(segment.clip.path).c_str(), nullptr);
  if (FAILED(rendered)) {
    WriteErrorLog("Video preview: %s cannot be played (%08x); it is left out", segment.clip.path.c_str(),
                  static_cast<unsigned>(rendered));
    graph->Release();
    return false;
  }
  m_current.index = index;
  m_current.graph = graph;
  graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_current.control));
  graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_current.seeking));
  graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&m_current.events));
  // Without a window interface the clip still plays; ApplyWindowLocked then does nothing.
  if (graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&m_current.window)) != S_OK)
    m_current.window = nullptr;
  // Positions are in the file's own time, in units of 100 ns: a clip from 10 s to 14 s opened at
  // offset 1 s gets 110000000 and 140000000. The stop position makes the inner graph complete at
  // the end of the clip's part rather than of the file, and Watch relies on that to move on.
  LONGLONG start = (media::FromMilliseconds(segment.clip.start) + offset).count();
  LONGLONG end = media::FromMilliseconds(segment.clip.end).count();
  m_current.seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, &end,
                                  AM_SEEKING_AbsolutePositioning);
  ApplyWindowLocked();
  return true;
}

// Hands the kept owner, box and visibility to the open clip's window. It runs with m_lock held,
// after each opening and after each change of these settings, and does nothing while no clip is
// open.
void TimelineGraph::ApplyWindowLocked() {
  IVideoWindow* window = m_current.window;
  if (window == nullptr) return;
  window->put_Owner(m_owner);
  if (m_windowRect) {
    const RECT& box = *m_windowRect;
    const RECT fitted = FitInBox(box, m_segments[static_cast<size_t>(m_current.index)].shown);
    window->SetWindowPosition(fitted.left, fitted.top, fitted.right, fitted.bottom);
    // The clip before may have filled more of the box than this one does.
    const HWND owner = reinterpret_cast<HWND>(m_owner);
    if (m_visible == OATRUE && owner != nullptr && (fitted.right < box.right || fitted.bottom < box.bottom)) {
      if (HDC dc = GetDC(owner)) {
        const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // The box holds a width and a height, while FillRect wants edges.
        const LONG right = box.left + box.right, bottom = box.top + box.bottom;
        const RECT bars[] = {
            {box.left, box.top, right, fitted.top},
            {box.left, fitted.top + fitted.bottom, right, bottom},
            {box.left, fitted.top, fitted.left, fitted.top + fitted.bottom},
            {fitted.left + fitted.right, fitted.top, right, fitted.top + fitted.bottom},
        };
        // Bars without area are skipped: 800 x 450 centred in 800 x 600 leaves bars above and
        // below, and the two side bars are empty.
        for (const RECT& bar : bars)
          if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
        ReleaseDC(owner, dc);
      }
    }
  }
  // Comes last, so a window being shown already has its owner and place.
  window->put_Visible(m_visible);
}

// While a clip is open its graph is the source of the position; m_position counts only when none
// is. An inner position of 11 s, in a clip that starts at 10 s of its file and 4 s into the album,
// gives 5 s. The clamp keeps a reading slightly outside the clip's part from falling into a
// neighbour.
MediaTime TimelineGraph::PositionLocked() const {
  if (m_current.seeking == nullptr) return m_position;
  const Segment& segment = m_segments[static_cast<size_t>(m_current.index)];
  LONGLONG inner = 0;
  m_current.seeking->GetCurrentPosition(&inner);
  const MediaTime into = std::clamp(MediaTime(inner) - media::FromMilliseconds(segment.clip.start),
                                    MediaTime::zero(), segment.length);
  return segment.offset + into;
}

// Opens or seeks the clip that holds `position`, without running it. A clip that cannot be opened
// is passed over and the position moves to the start of the next. False means that no clip from
// there on could be opened, or that the position is the album's end: nothing is open then and
// m_position is the total.
bool TimelineGraph::MoveToLocked(MediaTime position) {
  position = std::clamp(position, MediaTime::zero(), m_total);
  for (int index = SegmentAt(position); index < static_cast<int>(m_segments.size()); ++index) {
    const MediaTime offset =
        std::max(MediaTime::zero(), position - m_segments[static_cast<size_t>(index)].offset);
    // The right clip is already open: a seek is enough, and the stop position set by OpenLocked is
    // left alone.
    if (m_current.index == index && m_current.seeking != nullptr) {
      LONGLONG start =
          (media::FromMilliseconds(m_segments[static_cast<size_t>(index)].clip.start) + offset).count();
      m_current.seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr,
                                      AM_SEEKING_NoPositioning);
      return true;
    }
    if (OpenLocked(index, offset)) return true;
    position = index + 1 < static_cast<int>(m_segments.size())
                   ? m_segments[static_cast<size_t>(index) + 1].offset
                   : m_total;
  }
  CloseLocked();
  m_position = m_total;
  return false;
}

// Takes m_lock itself, so Run and Watch call it after leaving their locked blocks. The window
// message is posted outside the lock too.
void TimelineGraph::PostEvent(long code) {
  HWND window = nullptr;
  UINT message = 0;
  LONG_PTR data = 0;
  {
    std::lock_guard lock(m_lock);
    m_events.push_back(code);
    // Signalled under the same lock as the push, so it cannot cross with the reset in GetEvent
    // when the queue empties.
    SetEvent(m_eventHandle);
    if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT) m_completed = true;
    window = m_notify;
    message = m_notifyMessage;
    data = m_notifyData;
  }
  m_changed.notify_all();
  if (window != nullptr) PostMessage(window, message, 0, data);
}

// Each round picks the handles to wait on under the lock, waits without it, then checks that the
// answer still applies.
void TimelineGraph::Watch() {
  for (;;) {
    HANDLE inner = nullptr;
    uint64_t epoch = 0;
    {
      std::lock_guard lock(m_lock);
      if (m_quit) return;
      // Only a running clip can end. In other states the thread waits on m_wake alone, which the
      // transport calls signal so that this choice is made again.
      if (m_state == State::kRunning && m_current.events != nullptr) {
        OAEVENT handle = 0;
        m_current.events->GetEventHandle(&handle);
        inner = reinterpret_cast<HANDLE>(handle);
      }
      epoch = m_epoch;
    }
    const HANDLE waits[2] = {m_wake, inner};
    const DWORD which = WaitForMultipleObjects(inner != nullptr ? 2 : 1, waits, FALSE, INFINITE);
    // Index 1 is the inner graph's handle. If m_wake is signalled as well, the lower index is
    // reported and the state is simply read afresh.
    if (which != WAIT_OBJECT_0 + 1) continue;
    bool finished = false;
    {
      std::lock_guard lock(m_lock);
      if (m_quit) return;
      // A seek may have closed or replaced the graph during the wait; its events must not end the
      // clip that is open now.
      if (epoch != m_epoch || m_current.events == nullptr) continue;
      bool ended = false;
      long code = 0;
      LONG_PTR p1 = 0, p2 = 0;
      // Drains the queue without waiting. An error or an abort counts as an end too, so a clip
      // that breaks off does not hold up the album.
      while (m_current.events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        m_current.events->FreeEventParams(code, p1, p2);
        if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT) ended = true;
      }
      // Paused or stopped in the meantime: the album does not advance.
      if (!ended || m_state != State::kRunning) continue;
      // The clip has played: the next one takes over, or the album has ended.
      const int next = m_current.index + 1;
      if (next < static_cast<int>(m_segments.size()) &&
          MoveToLocked(m_segments[static_cast<size_t>(next)].offset)) {
        m_current.control->Run();
      } else {
        CloseLocked();
        m_position = m_total;
        finished = true;
      }
    }
    if (finished) PostEvent(EC_COMPLETE);
  }
}

HRESULT STDMETHODCALLTYPE TimelineGraph::Run() {
  bool finished = false;
  {
    std::lock_guard lock(m_lock);
    m_state = State::kRunning;
    m_completed = false;
    // Nothing is open before the first start or after the album has ended; the clip at m_position
    // is opened then.
    if (m_current.control == nullptr && !MoveToLocked(m_position))
      finished = true;
    else
      m_current.control->Run();
  }
  // The watcher has to add the inner graph's handle to its wait.
  SetEvent(m_wake);
  if (finished) PostEvent(EC_COMPLETE);  // at the end already: completes at once
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::Pause() {
  std::lock_guard lock(m_lock);
  m_state = State::kPaused;
  // Opens the clip so that a pause before any Run has a graph to act on. At the album's end none
  // opens, hence the second test.
  if (m_current.control == nullptr) MoveToLocked(m_position);
  if (m_current.control != nullptr) m_current.control->Pause();
  SetEvent(m_wake);
  return S_OK;
}

// The clip stays open, so its graph still answers for the position and a later Run continues with
// it.
HRESULT STDMETHODCALLTYPE TimelineGraph::Stop() {
  std::lock_guard lock(m_lock);
  m_state = State::kStopped;
  if (m_current.control != nullptr) m_current.control->Stop();
  SetEvent(m_wake);
  return S_OK;
}

// Opens the clip if needed, so that the inner graph can cue its picture before it stops.
HRESULT STDMETHODCALLTYPE TimelineGraph::StopWhenReady() {
  std::lock_guard lock(m_lock);
  m_state = State::kStopped;
  if (m_current.control == nullptr) MoveToLocked(m_position);
  if (m_current.control != nullptr) m_current.control->StopWhenReady();
  SetEvent(m_wake);
  return S_OK;
}

// Answers from the state last asked for, without waiting for the inner graph to reach it; the
// timeout is therefore unused.
HRESULT STDMETHODCALLTYPE TimelineGraph::GetState(LONG, OAFilterState* state) {
  if (state == nullptr) return E_POINTER;
  std::lock_guard lock(m_lock);
  *state = m_state == State::kRunning  ? State_Running
           : m_state == State::kPaused ? State_Paused
                                       : State_Stopped;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::GetCapabilities(DWORD* capabilities) {
  if (capabilities == nullptr) return E_POINTER;
  *capabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                  AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
  return S_OK;
}

// Media time is the one format, because positions pass through as 100 ns counts. Another format is
// a plain no here (S_FALSE) but an error in SetTimeFormat.
HRESULT STDMETHODCALLTYPE TimelineGraph::IsFormatSupported(const GUID* format) {
  if (format == nullptr) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::GetTimeFormat(GUID* format) {
  if (format == nullptr) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::SetTimeFormat(const GUID* format) {
  if (format == nullptr) return E_POINTER;
  return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

// Needs no lock: the total is fixed at construction.
HRESULT STDMETHODCALLTYPE TimelineGraph::GetDuration(LONGLONG* duration) {
  if (duration == nullptr) return E_POINTER;
  *duration = m_total.count();
  return S_OK;
}

// The stop is the album's end, as SetPositions takes no stop position.
HRESULT STDMETHODCALLTYPE TimelineGraph::GetStopPosition(LONGLONG* stop) {
  return GetDuration(stop);
}

HRESULT STDMETHODCALLTYPE TimelineGraph::GetCurrentPosition(LONGLONG* current) {
  if (current == nullptr) return E_POINTER;
  std::lock_guard lock(m_lock);
  *current = PositionLocked().count();
  return S_OK;
}

// Moves the album position and keeps the state: a running album runs on from the new place. Flags
// other than none or relative are treated as absolute, and the target is held within the album.
HRESULT STDMETHODCALLTYPE TimelineGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*,
                                                      DWORD) {
  const DWORD how = currentFlags & AM_SEEKING_PositioningBitsMask;
  if (how == AM_SEEKING_NoPositioning) return S_OK;
  if (current == nullptr) return E_POINTER;
  std::lock_guard lock(m_lock);
  MediaTime target = MediaTime(*current);
  // A relative move of -2 s from 5 s goes to 3 s.
  if (how == AM_SEEKING_RelativePositioning) target += PositionLocked();
  target = std::clamp(target, MediaTime::zero(), m_total);
  // After a seek, WaitForCompletion has to wait for a new end.
  m_completed = false;
  m_position = target;
  if (MoveToLocked(target)) {
    // A clip just opened is idle until told otherwise; when stopped it is left so.
    if (m_state == State::kRunning) m_current.control->Run();
    if (m_state == State::kPaused) m_current.control->Pause();
  }
  SetEvent(m_wake);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::GetPositions(LONGLONG* current, LONGLONG* stop) {
  if (current != nullptr) GetCurrentPosition(current);
  if (stop != nullptr) *stop = m_total.count();
  return S_OK;
}

// The handle stays owned by this object, whose destructor closes it; the caller only waits on it.
HRESULT STDMETHODCALLTYPE TimelineGraph::GetEventHandle(OAEVENT* event) {
  if (event == nullptr) return E_POINTER;
  *event = reinterpret_cast<OAEVENT>(m_eventHandle);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2,
                                                  long msTimeout) {
  if (code == nullptr || param1 == nullptr || param2 == nullptr) return E_POINTER;
  // A timeout of -1 converts to INFINITE.
  if (WaitForSingleObject(m_eventHandle, static_cast<DWORD>(msTimeout)) != WAIT_OBJECT_0) return E_ABORT;
  std::lock_guard lock(m_lock);
  // Another caller may have taken the event between the wait and the lock.
  if (m_events.empty()) return E_ABORT;
  *code = m_events.front();
  *param1 = *param2 = 0;
  m_events.pop_front();
  if (m_events.empty()) ResetEvent(m_eventHandle);
  return S_OK;
}

// Waits for m_completed rather than for the queue, so the completion event remains there for
// GetEvent. A negative timeout waits without limit; a timeout that runs out gives E_ABORT.
HRESULT STDMETHODCALLTYPE TimelineGraph::WaitForCompletion(long msTimeout, long* code) {
  if (code == nullptr) return E_POINTER;
  std::unique_lock lock(m_lock);
  if (m_state != State::kRunning) return VFW_E_WRONG_STATE;
  const auto done = [&] { return m_completed; };
  if (msTimeout < 0)
    m_changed.wait(lock, done);
  else if (!m_changed.wait_for(lock, std::chrono::milliseconds(msTimeout), done))
    return E_ABORT;
  *code = EC_COMPLETE;
  return S_OK;
}

// GetEvent hands out zero parameters, so there is nothing to free.
HRESULT STDMETHODCALLTYPE TimelineGraph::FreeEventParams(long, LONG_PTR, LONG_PTR) {
  return S_OK;
}

// A null window turns the messages off. The instance data arrives as the message's LPARAM, with a
// WPARAM of 0.
HRESULT STDMETHODCALLTYPE TimelineGraph::SetNotifyWindow(OAHWND window, long message, LONG_PTR instanceData) {
  std::lock_guard lock(m_lock);
  m_notify = reinterpret_cast<HWND>(window);
  m_notifyMessage = static_cast<UINT>(message);
  m_notifyData = instanceData;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::put_Owner(OAHWND owner) {
  std::lock_guard lock(m_lock);
  m_owner = owner;
  ApplyWindowLocked();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::get_Owner(OAHWND* owner) {
  if (owner == nullptr) return E_POINTER;
  std::lock_guard lock(m_lock);
  *owner = m_owner;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::put_WindowStyle(long style) {
  std::lock_guard lock(m_lock);
  m_style = style;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::get_WindowStyle(long* style) {
  if (style == nullptr) return E_POINTER;
  std::lock_guard lock(m_lock);
  *style = m_style;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::put_Visible(long visible) {
  std::lock_guard lock(m_lock);
  m_visible = visible;
  ApplyWindowLocked();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::get_Visible(long* visible) {
  if (visible == nullptr) return E_POINTER;
  std::lock_guard lock(m_lock);
  *visible = m_visible;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::put_MessageDrain(OAHWND drain) {
  std::lock_guard lock(m_lock);
  m_drain = drain;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::get_MessageDrain(OAHWND* drain) {
  if (drain == nullptr) return E_POINTER;
  std::lock_guard lock(m_lock);
  *drain = m_drain;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TimelineGraph::SetWindowPosition(long left, long top, long width, long height) {
  std::lock_guard lock(m_lock);
  // The last two fields hold width and height, the form FitInBox expects.
  m_windowRect = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(width),
                      static_cast<LONG>(height)};
  ApplyWindowLocked();
  return S_OK;
}

// Gives back the box as it was set, not the fitted rectangle inside it. Before a box is set, the
// answer is the video size at 0, 0.
HRESULT STDMETHODCALLTYPE TimelineGraph::GetWindowPosition(long* left, long* top, long* width, long* height) {
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
  std::lock_guard lock(m_lock);
  if (m_windowRect) {
    *left = m_windowRect->left;
    *top = m_windowRect->top;
    *width = m_windowRect->right;
    *height = m_windowRect->bottom;
    return S_OK;
  }
  long w = 0, h = 0;
  *left = *top = 0;
  const HRESULT result = GetVideoSize(&w, &h);
  *width = w;
  *height = h;
  return result;
}

// Returns the size of the clip with the widest shape, not the most pixels: 1920 x 1080 beats 1024
// x 768 because 1920 x 768 exceeds 1024 x 1080. Of equal shapes the first stays, and E_NOINTERFACE
// means that no clip has a picture.
HRESULT STDMETHODCALLTYPE TimelineGraph::GetVideoSize(long* width, long* height) {
  if (width == nullptr || height == nullptr) return E_POINTER;
  const Segment* widest = nullptr;
  for (const Segment& segment : m_segments) {
    if (segment.shown.cx <= 0 || segment.shown.cy <= 0) continue;
    if (widest == nullptr || static_cast<long long>(segment.shown.cx) * widest->shown.cy >
                                 static_cast<long long>(widest->shown.cx) * segment.shown.cy)
      widest = &segment;
  }
  if (widest == nullptr) return E_NOINTERFACE;
  *width = widest->shown.cx;
  *height = widest->shown.cy;
  return S_OK;
}

}  // namespace pictavo::data
