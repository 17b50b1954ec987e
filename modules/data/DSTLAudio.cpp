/*
 * Turns an album's music, or a list of music files, into PCM that goes either into a pipe or to
 * the sound output. StartDecode plans the track on the calling thread, then m_decodeThread runs
 * DecodeInto and reports through m_decodeResult, m_decoding and the caller's done event. Both
 * StartPlay overloads end the previous playing, build a renderer and meet in Play, which hands it
 * to m_playback. The m_decodeQuit event belongs to the object and lets the destructor end a decode
 * whose caller never sets the cancel event.
 */
#include "modules/data/DSTLAudio.h"

#include <algorithm>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/MediaProbe.h"
#include "modules/data/MusicMix.h"
#include "modules/data/MusicPlayback.h"
#include "modules/data/PipeWriting.h"
#include "modules/data/SilentMusic.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Wait.h"

using pictavo::data::IsSet;
using pictavo::data::MusicPlayback;
using pictavo::data::MusicRenderer;
using pictavo::data::WriteAll;
using pictavo::data::WriteCanceller;
using pictavo::media::AudioFormat;

namespace {

constexpr size_t kChunkFrames = 8192;
// The player's output format: what every sound device takes.
constexpr AudioFormat kPlayFormat{44100, 2};

// Writes the whole track; the result for GetDecodeResult.
DWORD DecodeInto(MusicRenderer& renderer, HANDLE pipe, HANDLE cancel, HANDLE quit) {
  // Stays alive for the whole loop and holds both events, so a write that waits for a reader ends
  // on a cancel as well as on the destructor's quit.
  const WriteCanceller canceller({pipe}, {cancel, quit});
  const size_t channels = static_cast<size_t>(renderer.Format().channels);
  // One buffer serves every round: for stereo 8192 x 2 = 16384 samples, or 32768 bytes a write.
  // The last round may render fewer frames, so the write below counts frames, not the buffer's
  // size.
  std::vector<int16_t> samples(kChunkFrames * channels);
  for (;;) {
    if (IsSet(cancel) || IsSet(quit)) return ERROR_OPERATION_ABORTED;
    const size_t frames = renderer.Render(samples);
    if (frames == 0) return NO_ERROR;
    // Samples are kept in the machine's order, which is little-endian here, as s16le wants.
    const DWORD error = WriteAll(pipe, samples.data(), frames * channels * sizeof(int16_t));
    // A cancel can itself make the write fail, so the events are looked at again before the error
    // is taken for a broken pipe.
    if (error != NO_ERROR) return IsSet(cancel) || IsSet(quit) ? ERROR_OPERATION_ABORTED : error;
  }
}

}  // namespace

// Manual reset, so once set it stays set for every later check; an auto-reset event would be
// cleared by the first wait that saw it.
CDSTLAudio::CDSTLAudio() : m_decodeQuit(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

// The order matters: the quit event is set before the join, which could otherwise last as long as
// the track, and its handle is closed only after the thread that checks it has ended.
CDSTLAudio::~CDSTLAudio() {
  SetEvent(m_decodeQuit);
  JoinDecode();
  StopPlay();
  CloseHandle(m_decodeQuit);
}

void CDSTLAudio::JoinDecode() {
  if (m_decodeThread.joinable()) m_decodeThread.join();
}

BOOL CDSTLAudio::StartDecode(const _DSTLAUDIO_DECODE_IMAGEALBUM_PARAM* param) {
  // Every way out closes the pipe and sets the done event, so the reader and the waiter are
  // never left hanging.
  const auto refuse = [&](DWORD error) {
    if (param != nullptr) {
      if (param->hPipe != nullptr && param->hPipe != INVALID_HANDLE_VALUE) CloseHandle(param->hPipe);
      if (param->hDoneEvent != nullptr) SetEvent(param->hDoneEvent);
    }
    WriteErrorLog("Music decode refused (error %u)", static_cast<unsigned>(error));
    // Set after the calls above, since any of them may change the thread's last error.
    SetLastError(error);
    return FALSE;
  };
  // Tested before the join, which would otherwise block the caller until the running decode ended.
  if (m_decoding.load()) return refuse(ERROR_BUSY);  // the running decode keeps its result
  // A finished thread stays joinable until it is joined, and assigning a new std::thread over a
  // joinable one ends the program.
  JoinDecode();
  if (param == nullptr || param->pAlbum == nullptr || param->hPipe == nullptr ||
      param->hPipe == INVALID_HANDLE_VALUE || param->nSampleRate < 8000 || param->nSampleRate > 192000 ||
      param->nChannels < 1 || param->nChannels > 2) {
    m_decodeResult = ERROR_INVALID_PARAMETER;
    return refuse(ERROR_INVALID_PARAMETER);
  }
  const AudioFormat format{param->nSampleRate, param->nChannels};
  auto renderer = std::make_unique<MusicRenderer>(
      pictavo::data::PlanAlbumMusic(*param->pAlbum, param->dwMusicLength), format);
  WriteLog("Music decode: %u ms at %d Hz, %d channel(s): %lld frames", param->dwMusicLength,
           format.sampleRate, format.channels, static_cast<long long>(renderer->TotalFrames()));
  // Both are set before the thread exists; set afterwards, they could overwrite the result of a
  // decode that ended quickly.
  m_decodeResult = ERROR_IO_PENDING;
  m_decoding = true;
  // The handles are copied out because the thread may outlive the caller's record.
  const HANDLE pipe = param->hPipe;
  const HANDLE cancel = param->hCancelEvent;
  const HANDLE done = param->hDoneEvent;
  m_decodeThread = std::thread([this, renderer = std::move(renderer), pipe, cancel, done]() mutable {
    const DWORD result = DecodeInto(*renderer, pipe, cancel, m_decodeQuit);
    CloseHandle(pipe);  // the reader sees the end of the stream
    // The job's end says which music played as silence.
    pictavo::data::NoteSilentMusic(renderer->FailedFiles());
    if (result == NO_ERROR)
      WriteLog("Music decode finished");
    else if (result == ERROR_OPERATION_ABORTED)
      WriteLog("Music decode cancelled");
    else
      WriteErrorLog("Music decode failed: the pipe could not be written (error %u)",
                    static_cast<unsigned>(result));
    // The result is stored first and the event set last, so whoever wakes on it reads the final
    // result and can start another decode without ERROR_BUSY.
    m_decodeResult = result;
    m_decoding = false;
    if (done != nullptr) SetEvent(done);
  });
  return TRUE;
}

BOOL CDSTLAudio::StartPlay(const _DSTLAUDIO_PLAY_IMAGEALBUM_PARAM* param) {
  // Comes before the check of the arguments, so even a refused call ends what was playing.
  StopPlay();
  if (param == nullptr || param->pAlbum == nullptr) {
    if (param != nullptr && param->hDoneEvent != nullptr) SetEvent(param->hDoneEvent);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pictavo::data::MusicPlan plan =
      pictavo::data::PlanAlbumMusic(*param->pAlbum, param->pAlbum->GetEncodeMusicLength());
  // Playing ends with the last music, or with the video when the music lasts longer.
  plan.totalMs = plan.SoundEndMs();
  Play(std::make_unique<MusicRenderer>(std::move(plan), kPlayFormat), param->dwStartPos, param->hNotifyWnd,
       param->hStopEvent, param->hDoneEvent);
  return TRUE;
}

BOOL CDSTLAudio::StartPlay(const _DSTLAUDIO_PLAY_FILES_PARAM* param) {
  StopPlay();
  if (param == nullptr || param->pFiles == nullptr) {
    if (param != nullptr && param->hDoneEvent != nullptr) SetEvent(param->hDoneEvent);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Play(std::make_unique<MusicRenderer>(pictavo::data::PlanMusicFiles(*param->pFiles), kPlayFormat),
       param->dwStartPos, param->hNotifyWnd, param->hStopEvent, param->hDoneEvent);
  return TRUE;
}

void CDSTLAudio::Play(std::unique_ptr<MusicRenderer> renderer, DWORD startMs, HWND notify, HANDLE stop,
                      HANDLE done) {
  // The start position becomes a frame number, 1500 ms at 44100 Hz being frame 66150. The seek has
  // to come before the move below, which leaves this pointer empty.
  renderer->Seek(pictavo::media::FramesForLength(pictavo::media::FromMilliseconds(startMs),
                                                 renderer->Format().sampleRate));
  m_playback =
      std::make_unique<MusicPlayback>(std::move(renderer), MusicPlayback::Target{notify, stop, done});
}

void CDSTLAudio::StopPlay() {
  m_playback.reset();  // stops, closes the output and sets the done event
}

BOOL CDSTLAudio::IsPlaying() const {
  return m_playback && m_playback->IsPlaying();
}

DWORD CDSTLAudio::GetMediaFileDuration(LPCTSTR path) {
  DWORD ms = 0;
  // The result needs no check, as the other overload zeroes the length before anything can fail.
  GetMediaFileDuration(path, ms);
  return ms;
}

BOOL CDSTLAudio::GetMediaFileDuration(LPCTSTR path, DWORD& milliseconds) {
  milliseconds = 0;
  if (path == nullptr || *path == '\0') return FALSE;
  const auto facts = pictavo::data::ProbeMedia(path);
  if (!facts || !facts->hasAudio || facts->durationMs <= 0) return FALSE;
  // Capped before the cast, which would wrap: 4294967296 ms would become 0.
  milliseconds = static_cast<DWORD>(std::min<int64_t>(facts->durationMs, 0xFFFFFFFF));
  return TRUE;
}
