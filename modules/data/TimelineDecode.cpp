#include "modules/data/TimelineDecode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "modules/data/PipeWriting.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/media/AudioReader.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/VideoReader.h"

namespace pictavo::data {
namespace {

constexpr size_t kSoundChunkFrames = 8192;

HRESULT FromError(DWORD error) {
  return error == NO_ERROR ? E_FAIL : HRESULT_FROM_WIN32(error);
}

std::mutex& DamagedLock() {
  static std::mutex lock;
  return lock;
}
struct DamagedClip {
  std::string path;
  bool start = false;  // its first pictures could not be decoded
  bool rest = false;   // it was damaged elsewhere, or could not be read to its end
};
std::vector<DamagedClip>& Damaged() {  // guarded by DamagedLock
  static std::vector<DamagedClip> clips;
  return clips;
}

enum class Damage { kStart, kRest };

void NoteDamagedClip(const std::string& path, Damage damage = Damage::kRest) {
  std::lock_guard guard(DamagedLock());
  auto it =
      std::find_if(Damaged().begin(), Damaged().end(), [&](const DamagedClip& c) { return c.path == path; });
  if (it == Damaged().end()) it = Damaged().insert(Damaged().end(), DamagedClip{path});
  (damage == Damage::kStart ? it->start : it->rest) = true;
}

// A picture that ends at the end the file states for it, with the file's sound running on over
// the rest of the clip's part, is whole: a phone or an editor ends the picture first.
bool PictureEndsWhole(const media::MediaInfo& info, media::MediaTime shown, const TimelineClip& clip) {
  const int64_t slack = kClipShortfallMs;
  return info.hasAudio && info.videoEnd > media::MediaTime::zero() &&
         media::ToMilliseconds(info.videoEnd - shown) <= slack &&
         media::ToMilliseconds(info.duration) + slack >= static_cast<int64_t>(clip.end);
}

}  // namespace

std::vector<std::string> DamagedClips() {
  std::lock_guard guard(DamagedLock());
  std::vector<std::string> paths;
  for (const DamagedClip& clip : Damaged()) paths.push_back(clip.path);
  return paths;
}

std::vector<std::string> DamagedClipStarts() {
  std::lock_guard guard(DamagedLock());
  std::vector<std::string> paths;
  for (const DamagedClip& clip : Damaged())
    if (clip.start && !clip.rest) paths.push_back(clip.path);
  return paths;
}

void ForgetDamagedClips() {
  std::lock_guard guard(DamagedLock());
  Damaged().clear();
}

int64_t FrameBoundary(int64_t ms, double fps) {
  return static_cast<int64_t>(std::floor(static_cast<double>(ms) * fps / 1000.0 + 0.5));
}

int64_t SampleBoundary(int64_t frame, double fps, int rate) {
  return fps > 0 ? static_cast<int64_t>(std::floor(static_cast<double>(frame) * rate / fps + 0.5)) : 0;
}

TimelineDecode::TimelineDecode(std::vector<TimelineClip> clips, TimelineOutput output,
                               std::atomic<HRESULT>& result)
    : m_clips(std::move(clips)),
      m_output(std::move(output)),
      m_quit(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
  int64_t at = 0;
  for (const TimelineClip& clip : m_clips) {
    m_firstFrame.push_back(FrameBoundary(at, m_output.fps));
    at += clip.Length();
  }
  m_firstFrame.push_back(FrameBoundary(at, m_output.fps));
  m_thread = std::thread([this, &result] {
    // Each pipe is closed as soon as its stream has ended: a reader that takes the streams in
    // time order (ffmpeg) waits for the end of one before it reads the rest of the other.
    HRESULT frames = S_OK, sound = S_OK;
    std::thread video([&] {
      {
        const WriteCanceller canceller({m_output.yuvPipe}, {m_output.cancel, m_quit});
        frames = WriteFrames();
      }
      CloseHandle(m_output.yuvPipe);  // the frame writer's stream ends here
    });
    {
      const WriteCanceller canceller({m_output.pcmPipe}, {m_output.cancel, m_quit});
      sound = WriteSound();
    }
    CloseHandle(m_output.pcmPipe);
    video.join();
    // A stream that failed stops the other one, which then reports an abort: the failure wins.
    HRESULT outcome = S_OK;
    for (HRESULT stream : {frames, sound})
      if (FAILED(stream) && (outcome == S_OK || outcome == E_ABORT)) outcome = stream;
    if (IsSet(m_output.cancel)) outcome = E_ABORT;
    if (outcome == S_OK)
      WriteLog("Video album decode finished: %lld frames", static_cast<long long>(m_firstFrame.back()));
    else if (outcome == E_ABORT)
      WriteLog("Video album decode cancelled");
    else
      WriteErrorLog("Video album decode failed (%08x)", static_cast<unsigned>(outcome));
    result = outcome;
    m_running = false;
    if (m_output.done != nullptr) SetEvent(m_output.done);
  });
}

TimelineDecode::~TimelineDecode() {
  SetEvent(m_quit);
  if (m_thread.joinable()) m_thread.join();
  CloseHandle(m_quit);
}

HRESULT TimelineDecode::WriteFrames() {
  const int w = m_output.width, h = m_output.height;
  const size_t stride = static_cast<size_t>((w * 3 + 3) & ~3);
  std::vector<BYTE> picture(stride * static_cast<size_t>(h), 0);
  media::VideoFrame frame;
  for (size_t i = 0; i < m_clips.size(); ++i) {
    const TimelineClip& clip = m_clips[i];
    media::MediaError error;
    std::unique_ptr<media::VideoReader> reader = media::VideoReader::Open(clip.path, &error);
    if (!reader) {
      // A clip of sound alone (a recording the user added to the album) shows black by its
      // nature, its sound playing: nothing of it is lost, so nothing is said at the job's end.
      media::MediaInfo info;
      if (media::ProbeMedia(clip.path, info) && !info.hasVideo && info.hasAudio) {
        WriteLog("Video album: %s holds only sound: its part shows black", clip.path.c_str());
      } else {
        WriteErrorLog("Video album: %s shows black: %s", clip.path.c_str(), error.message.c_str());
        NoteDamagedClip(clip.path);
      }
    }
    bool stands = false;  // the file ended before the clip's part: its last picture stays
    // The part of the clip (ms into the file) whose pictures the decoder could not make whole:
    // pictures before the file's first key frame, or with errors concealed.
    int64_t damagedFrom = -1, damagedTo = -1;
    // The picture fitted into the frame, its shape on the screen kept (its own sample aspect
    // and the output's pixels counted), on black.
    int fw = w, fh = h;
    if (reader && reader->Info().DisplayAspect() > 0) {
      const SIZE fit = encoders::FitShape(reader->Info().DisplayAspect(), SIZE{w, h}, m_output.pixelAspect);
      fw = static_cast<int>(fit.cx);
      fh = static_cast<int>(fit.cy);
    }
    const int left = (w - fw) / 2, top = (h - fh) / 2;
    std::fill(picture.begin(), picture.end(), BYTE{0});
    for (int64_t k = m_firstFrame[i]; k < m_firstFrame[i + 1]; ++k) {
      if (IsSet(m_output.cancel) || IsSet(m_quit)) return E_ABORT;
      const int64_t index = k - m_firstFrame[i];
      const media::MediaTime at = media::FromMilliseconds(clip.start) +
                                  media::MediaTime(static_cast<int64_t>(
                                      std::floor(static_cast<double>(index) * 1e7 / m_output.fps + 0.5)));
      if (reader) {
        if (reader->FrameAt(at, frame, fw, fh) == media::VideoResult::kFrame) {
          if (index == 0 && media::ToMilliseconds(frame.time - at) > kClipShortfallMs) {
            // The first pictures could not be decoded: the first one that could stands in.
            WriteErrorLog(
                "Video album: the picture of %s starts at %lld ms, after the clip does: its first %lld ms "
                "could not be decoded",
                clip.path.c_str(), static_cast<long long>(media::ToMilliseconds(frame.time)),
                static_cast<long long>(media::ToMilliseconds(frame.time - at)));
            NoteDamagedClip(clip.path, Damage::kStart);
          }
          if (frame.damaged) {
            if (damagedFrom < 0) damagedFrom = media::ToMilliseconds(at);
            damagedTo = media::ToMilliseconds(at) + static_cast<int64_t>(1000.0 / m_output.fps + 0.5);
          }
          if (!stands && media::ToMilliseconds(at - frame.time - frame.duration) > kClipShortfallMs) {
            stands = true;
            const media::MediaTime shown = frame.time + frame.duration;
            if (PictureEndsWhole(reader->Info(), shown, clip)) {
              WriteLog(
                  "Video album: the picture of %s ends at %lld ms, before its sound does; its last picture "
                  "stays",
                  clip.path.c_str(), static_cast<long long>(media::ToMilliseconds(shown)));
            } else {
              WriteErrorLog(
                  "Video album: the picture of %s ends at %lld ms, before the clip does; its last "
                  "picture stays",
                  clip.path.c_str(), static_cast<long long>(media::ToMilliseconds(shown)));
              NoteDamagedClip(clip.path);
            }
          }
          for (int y = 0; y < fh; ++y) {
            BYTE* row = picture.data() + stride * static_cast<size_t>(h - 1 - (top + y)) +
                        static_cast<size_t>(left) * 3;
            for (int x = 0; x < fw; ++x) {
              const uint32_t p = frame.Pixel(x, y);
              row[x * 3] = static_cast<BYTE>(p);
              row[x * 3 + 1] = static_cast<BYTE>(p >> 8);
              row[x * 3 + 2] = static_cast<BYTE>(p >> 16);
            }
          }
        } else {
          WriteErrorLog("Video album: %s shows black from %lld ms: %s", clip.path.c_str(),
                        static_cast<long long>(media::ToMilliseconds(at)),
                        reader->Error() ? reader->Error().message.c_str() : "the file ends there");
          NoteDamagedClip(clip.path);
          reader.reset();
          std::fill(picture.begin(), picture.end(), BYTE{0});
        }
      }
      SetLastError(NO_ERROR);
      if (!m_output.sink(picture.data(), w, h)) {
        const DWORD error = GetLastError();
        SetEvent(m_quit);
        return IsSet(m_output.cancel) ? E_ABORT
                                      : FromError(error == ERROR_OPERATION_ABORTED ? NO_ERROR : error);
      }
    }
    if (damagedFrom >= 0) {
      WriteErrorLog(
          "Video album: %s shows damaged pictures from %lld ms to %lld ms: they could not be decoded",
          clip.path.c_str(), static_cast<long long>(damagedFrom), static_cast<long long>(damagedTo));
      NoteDamagedClip(clip.path,
                      damagedFrom <= static_cast<int64_t>(clip.start) ? Damage::kStart : Damage::kRest);
    }
    // A read error ends a file early; the frames after it were the last good one.
    if (reader && reader->Error().code != 0 && !stands) {
      WriteErrorLog("Video album: %s could not be read to its end: %s", clip.path.c_str(),
                    reader->Error().message.c_str());
      NoteDamagedClip(clip.path);
    }
  }
  return S_OK;
}

HRESULT TimelineDecode::WriteSound() {
  const media::AudioFormat format{kTimelineSampleRate, kTimelineChannels};
  std::vector<int16_t> samples(kSoundChunkFrames * static_cast<size_t>(format.channels));
  for (size_t i = 0; i < m_clips.size(); ++i) {
    const TimelineClip& clip = m_clips[i];
    int64_t left = SampleBoundary(m_firstFrame[i + 1], m_output.fps, format.sampleRate) -
                   SampleBoundary(m_firstFrame[i], m_output.fps, format.sampleRate);
    std::unique_ptr<media::AudioReader> reader;
    if (clip.sound) {
      media::MediaError error;
      reader = media::AudioReader::Open(clip.path, format, &error);
      if (reader && !reader->Seek(media::FromMilliseconds(clip.start))) reader.reset();
      if (!reader) {
        WriteErrorLog("Video album: %s plays silence: %s", clip.path.c_str(), error.message.c_str());
        NoteDamagedClip(clip.path);
      }
    }
    int64_t missing = 0;  // frames of the clip's part its sound did not fill
    while (left > 0) {
      if (IsSet(m_output.cancel) || IsSet(m_quit)) return E_ABORT;
      const size_t frames = static_cast<size_t>(std::min<int64_t>(left, kSoundChunkFrames));
      const size_t count = frames * static_cast<size_t>(format.channels);
      std::fill(samples.begin(), samples.begin() + static_cast<ptrdiff_t>(count), int16_t{0});
      if (reader)
        missing += static_cast<int64_t>(frames - reader->Read(std::span<int16_t>(samples.data(), count)));
      const DWORD error = WriteAll(m_output.pcmPipe, samples.data(), count * sizeof(int16_t));
      if (error != NO_ERROR) {
        SetEvent(m_quit);
        return IsSet(m_output.cancel) ? E_ABORT : FromError(error);
      }
      left -= static_cast<int64_t>(frames);
    }
    if (reader && (reader->Error().code != 0 || missing * 1000 / format.sampleRate > kClipShortfallMs)) {
      WriteErrorLog("Video album: the sound of %s ends %lld ms before the clip does%s%s", clip.path.c_str(),
                    static_cast<long long>(missing * 1000 / format.sampleRate),
                    reader->Error().code != 0 ? ": " : "", reader->Error().message.c_str());
      NoteDamagedClip(clip.path);
    }
  }
  return S_OK;
}

}  // namespace pictavo::data
