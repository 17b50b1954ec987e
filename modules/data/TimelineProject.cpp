/*
 * Collects clips as play ranges of files and turns the list into either a playback graph for the
 * preview or a threaded decode into pipes and a frame sink. Clips are added first, from an album's
 * items or singly, then BuildTimeline makes the graph and permits decoding. Decode settings, pipe
 * handles and events are kept in members until StartDecodeForVideoOutput copies them into the
 * decode, which then owns the pipes. Durations, frame counts and sample counts all derive from the
 * same clip list.
 */
#include "modules/data/TimelineProject.h"

#include <algorithm>

#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/MediaProbe.h"
#include "modules/data/TimelineDecode.h"
#include "modules/data/TimelineGraph.h"
#include "modules/log/Log.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"

using pictavo::data::TimelineClip;

CTimelineProject::CTimelineProject() = default;

CTimelineProject::~CTimelineProject() {
  // The decode goes first, while the members its threads may still use exist.
  m_decode.reset();  // stops and waits
  if (m_graph != nullptr) {
    m_graph->Stop();
    // Clearing the window after Stop keeps a graph that someone else still references from posting
    // to it.
    m_graph->SetNotifyWindow(0, 0, 0);
    m_graph->Release();
  }
}

void CTimelineProject::AddClip(LPCTSTR path, DWORD start, DWORD end, BOOL withSound) {
  if (path == nullptr || *path == '\0') return;
  // An end before the start is raised to the start, so 5000 to 3000 is stored as 5000 to 5000.
  // Every length is therefore end - start without unsigned wraparound.
  m_clips.push_back(Clip{pictavo::path::ToNative(path), start, std::max(start, end), withSound != FALSE});
  // A changed list must go through BuildTimeline again before a decode is accepted.
  m_built = false;
}

HRESULT CTimelineProject::BuildTimeline() {
  DWORD total = 0;
  GetTotalDuration(total);
  if (total == 0) {
    WriteErrorLog("Video album timeline: no clip to play");
    return E_FAIL;
  }
  if (m_graph == nullptr) {
    std::vector<TimelineClip> clips;
    for (const Clip& clip : m_clips)
      clips.push_back(TimelineClip{clip.path, clip.start, clip.end, clip.sound});
    m_graph = new pictavo::data::TimelineGraph(std::move(clips));
  }
  m_built = true;
  return S_OK;
}

HRESULT CTimelineProject::GetTotalDuration(DWORD& milliseconds) const {
  uint64_t total = 0;
  // The sum is kept in 64 bits and capped at the largest DWORD, so a very long album cannot wrap
  // to a short one.
  for (const Clip& clip : m_clips) total += clip.end - clip.start;
  milliseconds = static_cast<DWORD>(std::min<uint64_t>(total, 0xFFFFFFFF));
  return S_OK;
}

HRESULT CTimelineProject::GetTotalDuration(DWORD* milliseconds) const {
  return milliseconds != nullptr ? GetTotalDuration(*milliseconds) : E_POINTER;
}

HRESULT CTimelineProject::GetFPS(double& fps) const {
  fps = m_fps;
  if (fps <= 0 && !m_clips.empty()) {
    // The probed rate is not stored, so without a set rate each call probes the first file again.
    const auto facts = pictavo::data::ProbeMedia(m_clips.front().path);
    if (facts && facts->frameRate > 0) fps = facts->frameRate;
  }
  if (fps <= 0) fps = 25;
  return S_OK;
}

HRESULT CTimelineProject::GetFPS(double* fps) const {
  return fps != nullptr ? GetFPS(*fps) : E_POINTER;
}

int CTimelineProject::GetTotalFrames() const {
  DWORD total = 0;
  double fps = 0;
  GetTotalDuration(total);
  GetFPS(fps);
  // 10000 ms at 25 fps gives 250 frames.
  return static_cast<int>(pictavo::data::FrameBoundary(total, fps));
}

int64_t CTimelineProject::GetTotalSamples() const {
  double fps = 0;
  GetFPS(fps);
  // Counted from whole frames, not milliseconds, so sound and pictures end together: 1000 ms at
  // 29.97 fps is 30 frames, hence 44144 samples instead of 44100.
  return pictavo::data::SampleBoundary(GetTotalFrames(), fps, pictavo::data::kTimelineSampleRate);
}

void CTimelineProject::SetFieldOrder(int first, int second) {
  m_fieldOrder[0] = first;
  m_fieldOrder[1] = second;
}

HRESULT CTimelineProject::SetEncodeParamForVideoOutput(int width, int height, int, double fps, HANDLE yuvPipe,
                                                       HANDLE pcmPipe) {
  // Writing !(fps > 0) also rejects NaN. A refused call keeps the earlier settings and does not
  // take the handles.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !(fps > 0) || fps > 1000)
    return E_INVALIDARG;
  m_width = width;
  m_height = height;
  m_pixelAspect = 1;
  m_fps = fps;
  m_yuvPipe = yuvPipe;
  m_pcmPipe = pcmPipe;
  return S_OK;
}

void CTimelineProject::SetEncodeNotifyWindow(HWND window, HANDLE cancel, HANDLE done) {
  m_notifyWindow = window;
  m_cancel = cancel;
  m_done = done;
}

void CTimelineProject::SetFrameSink(FrameSink sink) {
  m_sink = std::move(sink);
}

void CTimelineProject::FinishDecode(HRESULT result) {
  // A refused start: the pipes and the done event end as they would after a decode.
  for (HANDLE* pipe : {&m_yuvPipe, &m_pcmPipe}) {
    if (*pipe != nullptr && *pipe != INVALID_HANDLE_VALUE) CloseHandle(*pipe);
    *pipe = nullptr;
  }
  m_decodeResult = result;
  // Signalled last, so a waiter that wakes finds the pipes closed and the result stored.
  if (m_done != nullptr) SetEvent(m_done);
  WriteErrorLog("Video album decode refused (%08x)", static_cast<unsigned>(result));
}

HRESULT CTimelineProject::StartDecodeForVideoOutput() {
  if (m_decode && m_decode->Running()) {
    // The running decode keeps its pipes and its events.
    return E_UNEXPECTED;
  }
  // A finished decode is joined here, before its result is replaced.
  m_decode.reset();
  if (!m_built) {
    FinishDecode(E_UNEXPECTED);
    return E_UNEXPECTED;
  }
  if (m_width <= 0 || m_height <= 0 || !m_sink || m_pcmPipe == nullptr || m_pcmPipe == INVALID_HANDLE_VALUE ||
      m_done == nullptr) {
    FinishDecode(E_INVALIDARG);
    return E_INVALIDARG;
  }
  pictavo::data::TimelineOutput output;
  output.width = m_width;
  output.height = m_height;
  output.pixelAspect = m_pixelAspect;
  GetFPS(output.fps);
  output.yuvPipe = m_yuvPipe;
  output.pcmPipe = m_pcmPipe;
  output.cancel = m_cancel;
  output.done = m_done;
  output.sink = m_sink;
  // The counter lives in the lambda, so each decode starts again from zero. The first accepted
  // frame posts 1, and a frame the sink refuses is not counted.
  if (m_discEncode && m_notifyWindow != nullptr) {
    // The disc dialog's bars follow the frames handed on (the decode's video thread posts).
    output.sink = [sink = m_sink, window = m_notifyWindow, frames = WPARAM{0}](const BYTE* bits, int width,
                                                                               int height) mutable {
      const BOOL ok = sink(bits, width, height);
      if (ok) PostMessage(window, kEncodeProgressMessage, ++frames, 0);
      return ok;
    };
  }
  std::vector<TimelineClip> clips;
  for (const Clip& clip : m_clips)
    if (clip.end > clip.start) clips.push_back(TimelineClip{clip.path, clip.start, clip.end, clip.sound});
  WriteLog("Video album decode: %d frames of %dx%d at %.3f fps, %lld sound frames", GetTotalFrames(), m_width,
           m_height, output.fps, static_cast<long long>(GetTotalSamples()));
  // Set before the decode exists, since its threads may end at once and a later store would
  // overwrite their result.
  m_decodeResult = E_PENDING;
  m_decode =
      std::make_unique<pictavo::data::TimelineDecode>(std::move(clips), std::move(output), m_decodeResult);
  // The pipes belong to the decode now.
  m_yuvPipe = m_pcmPipe = nullptr;
  return S_OK;
}

HRESULT CTimelineProject::GetGraphBuilder(IGraphBuilder** graph) {
  if (graph == nullptr) return E_POINTER;
  *graph = m_graph;
  return m_graph != nullptr ? S_OK : E_UNEXPECTED;
}

HRESULT CTimelineProject::RenderIt(HWND owner, HWND notify, int) {
  if (m_graph == nullptr) return E_UNEXPECTED;
  m_graph->put_Owner(reinterpret_cast<OAHWND>(owner));
  m_graph->SetNotifyWindow(reinterpret_cast<OAHWND>(notify), static_cast<long>(kGraphEventMessage), 0);
  // This is another view of the same graph without a reference of its own, so callers must not
  // release it.
  m_pVideoWindow = static_cast<IVideoWindow*>(m_graph);
  return S_OK;
}

HRESULT CDVDAlbumMovie::AddStaffToTimeline(CTimelineProject* timeline, int withSound, int, int) {
  if (timeline == nullptr) return E_POINTER;
  int added = 0;
  for (int i = 0; i < Get_nVideoItemCount(); ++i) {
    const _DV_LIST_ITEM_DATA* item = Get_pVideoItemData(i);
    // Items without play length are skipped and not counted; if nothing is added the result is
    // S_FALSE, which SUCCEEDED still accepts.
    if (item == nullptr || item->GetPlayLength() == 0) continue;
    const CString& path = item->pSource != nullptr && !item->pSource->strPathName.IsEmpty()
                              ? item->pSource->strPathName
                              : item->strPathName;
    timeline->AddClip(path, item->pSource->dwStart, item->pSource->dwEnd, withSound && item->bHasAudio);
    ++added;
  }
  return added > 0 ? S_OK : S_FALSE;
}
