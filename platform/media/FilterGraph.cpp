/*
 * Puts one COM object in front of a GraphPlayback, turning interface calls into playback calls and
 * their outcomes into HRESULTs. RenderFile has to succeed first: until then the position calls
 * answer E_NOTIMPL, and the video and volume calls depend on the file having such a stream.
 * Playback posts its events into a GraphEvents queue, which the event interface reads or waits on.
 * Positions and the video target live in the playback object, while volume, window style and
 * message drain are kept here. Separate locks cover rendering, changes to the video target and the
 * site pointer.
 */
#include "platform/media/FilterGraph.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "platform/base/ErrorCodes.h"
#include "platform/base/Utf8.h"
#include "platform/com/ComObject.h"
#include "platform/media/GraphEvents.h"
#include "platform/media/GraphPlayback.h"

namespace pictavo::media {
namespace {

using detail::GraphState;
using detail::RenderResult;

// At or below this the gain is exactly 0; the formula alone would still give 10^-5 here.
constexpr long kSilentVolume = -10000;

// File system errors keep their Win32 code, so ERROR_FILE_NOT_FOUND (2) becomes 0x80070002; codes
// not listed here end as E_FAIL.
HRESULT FromRenderError(const MediaError& error) {
  switch (error.code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
      return HRESULT_FROM_WIN32(error.code);
    case ERROR_BAD_FORMAT:
      return VFW_E_INVALID_FILE_FORMAT;
    case ERROR_NOT_SUPPORTED:
      return VFW_E_UNSUPPORTED_STREAM;
    default:
      return E_FAIL;
  }
}

// Hundredths of a decibel to a linear gain and back.
double GainOfVolume(long volume) {
  // Dividing by 100 gives decibels and by 20 the exponent of an amplitude ratio, hence 2000: 0
  // gives 1.0, -600 about 0.5, -2000 gives 0.1.
  return volume <= kSilentVolume ? 0.0 : std::pow(10.0, static_cast<double>(volume) / 2000.0);
}

// Applies the positioning bits of one SetPositions argument to the value it changes.
bool Reposition(const LONGLONG* given, DWORD flags, LONGLONG base, LONGLONG relativeTo,
                std::optional<MediaTime>& out) {
  // `given` is read only when positioning bits are set, so it may be null otherwise. Flags outside
  // the mask have no effect here.
  switch (flags & AM_SEEKING_PositioningBitsMask) {
    case AM_SEEKING_NoPositioning:
      // `out` stays empty, which tells SetPositions that this value is not to change.
      return true;
    case AM_SEEKING_AbsolutePositioning:
      out = MediaTime(*given);
      return true;
    case AM_SEEKING_RelativePositioning:
      out = MediaTime(base + *given);
      return true;
    case AM_SEEKING_IncrementalPositioning:
      // Differs from the relative case only for the stop position. With the stop at 10 s and a new
      // current position of 5 s, a given 3 s means 13 s when relative and 8 s when incremental.
      out = MediaTime(relativeTo + *given);
      return true;
    default:
      return false;
  }
}

// The video renderer's report of a frame drawn, with the time in the graph's units.
detail::VideoRenderer::Shown InGraphUnits(FrameShownCallback shown) {
  // An empty callback must stay empty: a lambda wrapped around it would look set and throw
  // std::bad_function_call on the first frame.
  if (!shown) return {};
  return [shown = std::move(shown)](MediaTime time) { shown(time.count()); };
}

// Methods with required output pointers test them before anything else, so a null one gives
// E_POINTER even on an empty graph.
class FilterGraph final : public com::Object<IGraphBuilder, IObjectWithSite, IMediaControl, IMediaSeeking,
                                             IMediaEventEx, IVideoWindow, IBasicVideo, IBasicAudio> {
 public:
  explicit FilterGraph(FrameShownCallback shown = {})
      : m_playback(m_events, InGraphUnits(std::move(shown))) {}

  // IGraphBuilder
  HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR file, LPCWSTR) override {
    if (!file) return E_POINTER;
    // Held over both the check and the render, so two simultaneous calls cannot both find the
    // graph empty.
    std::lock_guard lock(m_renderLock);
    if (m_playback.IsRendered()) return VFW_E_WRONG_STATE;
    MediaError error;
    switch (m_playback.Render(utf8::FromWide(file), error)) {
      case RenderResult::kComplete:
        break;
      // VFW_S_PARTIAL_RENDER is a success code: SUCCEEDED is true for it, and a caller that needs
      // both sound and picture must compare for it.
      case RenderResult::kPartial:
        ApplyVolume();
        return VFW_S_PARTIAL_RENDER;
      case RenderResult::kFailed:
        return FromRenderError(error);
    }
    // Hands the stored volume to the newly built playback; m_volume starts at 0, which is a gain
    // of 1.0.
    ApplyVolume();
    return S_OK;
  }

  // IObjectWithSite
  HRESULT STDMETHODCALLTYPE SetSite(IUnknown* site) override {
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot destroy it in between.
    if (site) site->AddRef();
    IUnknown* old = nullptr;
    {
      std::lock_guard lock(m_siteLock);
      old = m_site;
      m_site = site;
    }
    // Released outside the lock, because the last Release may run the site's destructor, and a
    // call from there back into SetSite or GetSite would block on m_siteLock.
    if (old) old->Release();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSite(REFIID iid, void** site) override {
    if (!site) return E_POINTER;
    *site = nullptr;
    // Keeps the site alive until QueryInterface has taken the caller's reference; a concurrent
    // SetSite could otherwise release it first.
    std::lock_guard lock(m_siteLock);
    if (!m_site) return E_FAIL;
    return m_site->QueryInterface(iid, site);
  }

  // IMediaControl
  HRESULT STDMETHODCALLTYPE Run() override {
    // Unlike the position calls, the control calls do not check that a file was rendered, and they
    // return S_OK in every case.
    m_playback.Run();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Pause() override {
    m_playback.Pause();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stop() override {
    m_playback.Stop();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetState(LONG, OAFilterState* state) override {
    if (!state) return E_POINTER;
    switch (m_playback.State()) {
      case GraphState::kStopped:
        *state = State_Stopped;
        break;
      case GraphState::kPaused:
        *state = State_Paused;
        break;
      case GraphState::kRunning:
        *state = State_Running;
        break;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE StopWhenReady() override {
    m_playback.StopWhenReady();
    return S_OK;
  }

  // IMediaSeeking
  HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* capabilities) override {
    // Describes the implementation rather than the file, so it answers before RenderFile too.
    // Backward playback and segments are not offered.
    if (!capabilities) return E_POINTER;
    *capabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards |
                    AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* format) override {
    if (!format) return E_POINTER;
    // S_FALSE also passes SUCCEEDED, so callers must compare with S_OK to learn the answer.
    return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* format) override {
    if (!format) return E_POINTER;
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) override {
    if (!format) return E_POINTER;
    // Nothing is stored: the one accepted format is the one in use.
    return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override {
    return Answer(duration, [&] { return m_playback.Duration(); });
  }
  HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* stop) override {
    return Answer(stop, [&] { return m_playback.StopPosition(); });
  }
  HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* current) override {
    return Answer(current, [&] { return m_playback.CurrentPosition(); });
  }
  HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                         DWORD stopFlags) override {
    if (!m_playback.IsRendered()) return E_NOTIMPL;
    // A pointer is required only where positioning bits ask for its value; AM_SEEKING_ReturnTime
    // with a null pointer is simply passed over.
    if (((currentFlags & AM_SEEKING_PositioningBitsMask) && !current) ||
        ((stopFlags & AM_SEEKING_PositioningBitsMask) && !stop))
      return E_POINTER;
    // Both positions are read once, before any change, so relative moves of either start from the
    // values before this seek.
    const LONGLONG position = m_playback.CurrentPosition().count();
    const LONGLONG stopPosition = m_playback.StopPosition().count();
    // Both arguments are worked out before playback is touched, so a rejected one leaves the
    // positions as they were.
    std::optional<MediaTime> newCurrent, newStop;
    if (!Reposition(current, currentFlags, position, position, newCurrent)) return E_INVALIDARG;
    // An incremental stop counts from the new current position.
    if (!Reposition(stop, stopFlags, stopPosition, newCurrent.value_or(MediaTime(position)).count(), newStop))
      return E_INVALIDARG;
    m_playback.SetPositions(newCurrent, newStop);
    // Read back rather than echoed, because playback clamps: asking for 12 s in a 10 s file
    // returns 100,000,000. This also works with no positioning bits, as a plain query.
    if ((currentFlags & AM_SEEKING_ReturnTime) && current) *current = m_playback.CurrentPosition().count();
    if ((stopFlags & AM_SEEKING_ReturnTime) && stop) *stop = m_playback.StopPosition().count();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* current, LONGLONG* stop) override {
    if (!m_playback.IsRendered()) return E_NOTIMPL;
    // Either pointer may be null when the caller wants just one of the positions.
    if (current) *current = m_playback.CurrentPosition().count();
    if (stop) *stop = m_playback.StopPosition().count();
    return S_OK;
  }

  // IMediaEvent, IMediaEventEx
  HRESULT STDMETHODCALLTYPE GetEventHandle(OAEVENT* event) override {
    if (!event) return E_POINTER;
    *event = reinterpret_cast<OAEVENT>(m_events.Handle());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2,
                                     long msTimeout) override {
    if (!code || !param1 || !param2) return E_POINTER;
    *code = 0;
    *param1 = *param2 = 0;
    return m_events.Take(*code, *param1, *param2, Milliseconds(msTimeout)) ? S_OK : E_ABORT;
  }
  HRESULT STDMETHODCALLTYPE WaitForCompletion(long msTimeout, long* code) override {
    if (!code) return E_POINTER;
    *code = 0;
    // Checked before waiting, so that an endless wait is not begun on a stopped or paused graph.
    if (m_playback.State() != GraphState::kRunning) return VFW_E_WRONG_STATE;
    const std::optional<long> completion = m_events.WaitForCompletion(Milliseconds(msTimeout));
    if (!completion) return E_ABORT;
    *code = *completion;
    return S_OK;
  }
  // Nothing is released here, so events put in the queue must not carry parameters that need
  // freeing.
  HRESULT STDMETHODCALLTYPE FreeEventParams(long, LONG_PTR, LONG_PTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND window, long message, LONG_PTR instanceData) override {
    m_events.SetNotifyWindow(reinterpret_cast<HWND>(window), static_cast<UINT>(message), instanceData);
    return S_OK;
  }

  // IVideoWindow
  HRESULT STDMETHODCALLTYPE put_Owner(OAHWND owner) override {
    return ChangeTarget([&](detail::VideoTarget& t) { t.owner = reinterpret_cast<HWND>(owner); });
  }
  HRESULT STDMETHODCALLTYPE get_Owner(OAHWND* owner) override {
    return ReadTarget(owner, [](const detail::VideoTarget& t) { return reinterpret_cast<OAHWND>(t.owner); });
  }
  HRESULT STDMETHODCALLTYPE put_WindowStyle(long style) override {
    if (!m_playback.HasVideo()) return E_NOINTERFACE;
    m_windowStyle = style;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WindowStyle(long* style) override {
    if (!style) return E_POINTER;
    if (!m_playback.HasVideo()) return E_NOINTERFACE;
    *style = m_windowStyle;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Visible(long visible) override {
    // OATRUE is -1, so the usual TRUE (1) is refused along with every other value.
    if (visible != OATRUE && visible != OAFALSE) return E_INVALIDARG;
    return ChangeTarget([&](detail::VideoTarget& t) { t.visible = visible == OATRUE; });
  }
  HRESULT STDMETHODCALLTYPE get_Visible(long* visible) override {
    return ReadTarget(visible,
                      [](const detail::VideoTarget& t) { return t.visible ? long{OATRUE} : long{OAFALSE}; });
  }
  HRESULT STDMETHODCALLTYPE put_MessageDrain(OAHWND drain) override {
    if (!m_playback.HasVideo()) return E_NOINTERFACE;
    m_messageDrain = drain;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_MessageDrain(OAHWND* drain) override {
    if (!drain) return E_POINTER;
    if (!m_playback.HasVideo()) return E_NOINTERFACE;
    *drain = m_messageDrain;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetWindowPosition(long left, long top, long width, long height) override {
    // Zero is allowed and gives an empty rectangle.
    if (width < 0 || height < 0) return E_INVALIDARG;
    return ChangeTarget([&](detail::VideoTarget& t) {
      // Kept as edges: left 10, top 20, width 300, height 200 is stored as {10, 20, 310, 220}, and
      // GetWindowPosition subtracts to get the size back.
      t.rect = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
                    static_cast<LONG>(top + height)};
    });
  }
  HRESULT STDMETHODCALLTYPE GetWindowPosition(long* left, long* top, long* width, long* height) override {
    if (!left || !top || !width || !height) return E_POINTER;
    if (!m_playback.HasVideo()) return E_NOINTERFACE;
    // One copy of the rectangle supplies all four numbers, so they belong together even if another
    // thread moves the video meanwhile.
    const RECT r = m_playback.GetVideoTarget().rect;
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }

  // IBasicVideo
  HRESULT STDMETHODCALLTYPE GetVideoSize(long* width, long* height) override {
    if (!width || !height) return E_POINTER;
    if (!m_playback.HasVideo()) return E_NOINTERFACE;
    const SIZE size = m_playback.VideoSize();
    *width = size.cx;
    *height = size.cy;
    return S_OK;
  }

  // IBasicAudio
  HRESULT STDMETHODCALLTYPE put_Volume(long volume) override {
    // The range is tested first, so a bad value gives E_INVALIDARG even on a graph without sound.
    if (volume < kSilentVolume || volume > 0) return E_INVALIDARG;
    if (!m_playback.HasAudio()) return E_NOTIMPL;
    // Must be stored before ApplyVolume, which takes its value from m_volume.
    m_volume = volume;
    ApplyVolume();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Volume(long* volume) override {
    if (!volume) return E_POINTER;
    if (!m_playback.HasAudio()) return E_NOTIMPL;
    *volume = m_volume;
    return S_OK;
  }

 private:
  // Drops the reference to the site, if one is still held.
  ~FilterGraph() override { SetSite(nullptr); }

  // IMediaEvent, the base of IMediaEventEx.
  void* QueryOther(REFIID iid) override {
    // The cast goes through IMediaEventEx because the result is a void pointer: it has to point at
    // that base's part of the object, where the IMediaEvent methods are found.
    return iid == IID_IMediaEvent ? static_cast<IMediaEvent*>(static_cast<IMediaEventEx*>(this)) : nullptr;
  }

  // Any negative time-out, not just -1, waits without limit; 0 stays 0 and only polls.
  static DWORD Milliseconds(long timeout) { return timeout < 0 ? INFINITE : static_cast<DWORD>(timeout); }

  // Shared by the single-position getters. `read` is called only after both checks, and its
  // MediaTime is written out as a count of 100-nanosecond units.
  template <class Read>
  HRESULT Answer(LONGLONG* out, Read read) {
    if (!out) return E_POINTER;
    if (!m_playback.IsRendered()) return E_NOTIMPL;
    *out = read().count();
    return S_OK;
  }

  // Playback takes the target as a whole, so a change is copy, edit, put back. Without the lock,
  // put_Owner and SetWindowPosition running together could each write back the other's old value.
  // `change` runs under m_targetLock and so must not call ChangeTarget again.
  template <class Change>
  HRESULT ChangeTarget(Change change) {
    if (!m_playback.HasVideo()) return E_NOINTERFACE;
    std::lock_guard lock(m_targetLock);
    detail::VideoTarget target = m_playback.GetVideoTarget();
    change(target);
    m_playback.SetVideoTarget(target);
    return S_OK;
  }

  // Needs no m_targetLock: it takes one copy of the target and writes nothing back.
  template <class T, class Read>
  HRESULT ReadTarget(T* out, Read read) {
    if (!out) return E_POINTER;
    if (!m_playback.HasVideo()) return E_NOINTERFACE;
    *out = read(m_playback.GetVideoTarget());
    return S_OK;
  }

  void ApplyVolume() { m_playback.SetVolume(GainOfVolume(m_volume)); }

  // Members are destroyed in reverse order, so the queue still exists while m_playback shuts down.
  detail::GraphEvents m_events;
  detail::GraphPlayback m_playback;  // after m_events, which it posts to
  std::mutex m_renderLock;           // one RenderFile at a time
  std::mutex m_targetLock;           // read-modify-write of the video target
  std::mutex m_siteLock;
  IUnknown* m_site = nullptr;  // guarded by m_siteLock; holds a reference
  // This and the next two are atomic because setters and getters may run on different threads
  // without a shared lock.
  std::atomic<long> m_volume{0};
  std::atomic<long> m_windowStyle{0};
  std::atomic<OAHWND> m_messageDrain{0};
};

}  // namespace

HRESULT CreateFilterGraph(REFIID iid, void** object) {
  return com::CreateInstance<FilterGraph>(iid, object);
}

// An empty `shown` gives the same graph as CreateFilterGraph.
HRESULT CreateFilterGraphReportingFrames(REFIID iid, void** object, FrameShownCallback shown) {
  return com::CreateInstance<FilterGraph>(iid, object, std::move(shown));
}

}  // namespace pictavo::media
