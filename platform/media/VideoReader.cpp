#include "platform/media/VideoReader.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/media/Deinterlacer.h"
#include "platform/media/FfmpegSupport.h"
#include "platform/media/PictureTurn.h"
#include "platform/media/SdrConverter.h"

namespace pictavo::media {
namespace {

// Closer than this ahead of the last frame, decoding on is cheaper than seeking to a key frame.
constexpr MediaTime kForwardDecodeLimit = std::chrono::seconds(1);
constexpr MediaTime kDefaultFrameDuration = std::chrono::milliseconds(40);

// The frame flags moved into `flags` in newer FFmpeg.
bool IsKeyFrame(const AVFrame& f) {
#ifdef AV_FRAME_FLAG_KEY
  return (f.flags & AV_FRAME_FLAG_KEY) != 0;
#else
  return f.key_frame != 0;
#endif
}

// Seeks that land past the time asked (containers without an index find a key frame by guessing
// at byte positions) are made again this much earlier, and then further back, before the file
// is decoded from its start.
constexpr MediaTime kSeekRetreats[] = {std::chrono::seconds(0), std::chrono::seconds(1),
                                       std::chrono::seconds(4)};

// A picture made from references the decoder did not have, or with errors it concealed.
bool IsDamaged(const AVFrame& f) {
  return (f.flags & AV_FRAME_FLAG_CORRUPT) != 0 || f.decode_error_flags != 0;
}

struct Decoded {
  detail::FramePtr frame;
  MediaTime time{};
};

bool IsFullRange(const AVFrame& f) {
  switch (f.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return f.color_range == AVCOL_RANGE_JPEG;
  }
}

// The matrix the frame was coded with; unmarked HD video is taken as BT.709, the rest as BT.601.
int ColorSpaceOf(const AVFrame& f) {
  switch (f.colorspace) {
    case AVCOL_SPC_BT709:
      return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
      return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
      return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return SWS_CS_BT2020;
    case AVCOL_SPC_UNSPECIFIED:
      return f.height >= 720 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    default:
      return SWS_CS_DEFAULT;
  }
}

}  // namespace

BITMAPINFO FrameBitmapInfo(const VideoFrame& frame) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = frame.width;
  info.bmiHeader.biHeight = -frame.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(frame.pixels.size() * sizeof(uint32_t));
  return info;
}

HBITMAP CreateFrameDib(const VideoFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFO info = FrameBitmapInfo(frame);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return nullptr;
  std::memcpy(bits, frame.pixels.data(), frame.pixels.size() * sizeof(uint32_t));
  return bitmap;
}

struct VideoReader::State {
  std::string path;
  detail::Input input;
  detail::StreamDecoder decoder;
  detail::ScalerPtr scaler;
  detail::SdrConverter sdr;           // HDR and BT.2020 pictures pass through it on their way to RGB
  detail::Deinterlacer deinterlacer;  // interlaced pictures pass through it before anything else
  std::vector<uint32_t> unturned;     // a turned clip's picture scaled, before it is turned
  std::deque<Decoded> ahead;          // decoded, not yet delivered, in presentation order
  std::optional<Decoded> last;        // the frame NextFrame delivered last
  MediaTime frameDuration = kDefaultFrameDuration;
  MediaTime nextTime{};      // where a frame without a timestamp is assumed to start
  bool end = false;          // the decoder has given its last picture
  bool atStart = true;       // nothing read since the file was opened: decoding stands at its start
  bool seekRefused = false;  // the container refused a seek: later ones decode from the start
  bool keySeen = false;      // a key frame came since the start or the last seek
  bool afterSeek = false;    // pictures before the first key frame after a seek are dropped
  bool tainted = false;      // a picture since the last whole key frame was decoded with errors
  MediaError error;

  VideoResult Fail(MediaError failure) {
    error = std::move(failure);
    SetLastError(error.code);
    return VideoResult::kError;
  }

  // The next picture in presentation order, deinterlaced when it is interlaced.
  VideoResult Decode(Decoded& out) {
    const AVStream& stream = *input.format->streams[decoder.stream];
    const AVFieldOrder order = stream.codecpar->field_order;
    for (;;) {
      if (deinterlacer.Active()) {
        detail::FramePtr frame = detail::MakeFrame();
        if (deinterlacer.Take(frame.get())) {
          out.time = MediaTime(frame->pts);
          out.frame = std::move(frame);
          return VideoResult::kFrame;
        }
      }
      if (end) return VideoResult::kEnd;
      detail::FramePtr frame = detail::MakeFrame();
      switch (decoder.Next(input, frame.get(), path, "Cannot decode the video of", error)) {
        case detail::StreamDecoder::Result::kFrame:
          break;
        case detail::StreamDecoder::Result::kEnd:
          end = true;
          deinterlacer.Finish();
          continue;
        case detail::StreamDecoder::Result::kError:
          SetLastError(error.code);
          return VideoResult::kError;
      }
      atStart = false;
      const MediaTime time = frame->best_effort_timestamp != AV_NOPTS_VALUE
                                 ? input.StreamToMedia(decoder.stream, frame->best_effort_timestamp)
                                 : nextTime;
      nextTime = time + frameDuration;
      // A picture decoded with errors hides them (grey where data was lost), and the pictures
      // made from it carry them on until the next whole key frame.
      if (IsDamaged(*frame)) tainted = true;
      if (IsKeyFrame(*frame)) {
        keySeen = true;
        tainted = IsDamaged(*frame);
      }
      // After a seek into the middle of a group of pictures the decoder makes the pictures before
      // the next key frame from references it never had: grey, or smeared. At the file's start
      // the decoder had every reference it needed unless it says otherwise: a clip trimmed by
      // stream copy starts (by its edit list) after a key frame the decoder was given but does
      // not deliver.
      if (!keySeen && afterSeek) continue;
      if (tainted) frame->flags |= AV_FRAME_FLAG_CORRUPT;
      if (!deinterlacer.Active() && !detail::IsInterlaced(*frame, order)) {
        out.time = time;
        out.frame = std::move(frame);
        return VideoResult::kFrame;
      }
      frame->pts = time.count();
      std::string why;
      if (!deinterlacer.Push(*frame, order, AVRational{1, static_cast<int>(MediaTime::period::den)}, why)) {
        Fail(MediaError{ERROR_NOT_SUPPORTED, "Cannot deinterlace the pictures of \"" + path + "\": " + why});
        return VideoResult::kError;
      }
    }
  }

  VideoResult TakeNext(Decoded& out) {
    if (!ahead.empty()) {
      out = std::move(ahead.front());
      ahead.pop_front();
      return VideoResult::kFrame;
    }
    return Decode(out);
  }

  static Decoded Ref(const Decoded& d) {
    Decoded copy{detail::MakeFrame(), d.time};
    av_frame_ref(copy.frame.get(), d.frame.get());
    return copy;
  }

  void Forget(MediaTime time) {
    decoder.Restart();
    deinterlacer.Reset();
    ahead.clear();
    last.reset();
    end = false;
    nextTime = time;
  }

  // A seek of the container to the key frame at or before `time`; false when it refuses.
  bool HardSeek(MediaTime time) {
    const int64_t ts = input.MediaToStream(decoder.stream, time);
    if (av_seek_frame(input.format.get(), decoder.stream, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    Forget(time);
    atStart = false;
    keySeen = false;
    afterSeek = true;
    tainted = false;
    return true;
  }

  // Opens the file again: decoding starts over at its first picture. Containers that cannot seek
  // (a Flash Video file without an index, its sound first) are read this way.
  bool StartOver() {
    detail::Input fresh;
    detail::StreamDecoder reopened;
    MediaError failure;
    if (!reopened.Open(path, &detail::Input::videoStream, "video", fresh, failure)) {
      Fail(std::move(failure));
      return false;
    }
    const MediaInfo info = input.info;  // handed out by reference: the same file, the same facts
    input = std::move(fresh);
    input.info = info;
    decoder = std::move(reopened);
    Forget(MediaTime::zero());
    atStart = true;
    keySeen = false;
    afterSeek = false;
    tainted = false;
    return true;
  }

  // Places decoding at or before `time`: a seek when the container takes it and lands there,
  // else from the file's start.
  bool Reposition(MediaTime time) {
    bool moved = false;  // a seek was tried: where the container stands is no longer known
    for (const MediaTime retreat : kSeekRetreats) {
      if (seekRefused) break;
      const MediaTime target = time - retreat;
      if (target <= MediaTime::zero()) break;  // the start is reached by starting over
      moved = true;
      if (!HardSeek(target)) {
        seekRefused = true;
        break;
      }
      Decoded first;
      const VideoResult result = Decode(first);
      if (result == VideoResult::kError) return false;
      if (result == VideoResult::kFrame && first.time <= time) {
        ahead.push_front(std::move(first));
        return true;
      }
      // Landed past `time`, or after the last key frame: further back.
    }
    if (atStart && !moved) return true;
    return StartOver();
  }

  bool Seek(MediaTime time) {
    time = std::max(time, MediaTime::zero());
    // Where decoding stands: the frame delivered last, else the next one waiting, else the start.
    std::optional<MediaTime> standing;
    if (last)
      standing = last->time;
    else if (!ahead.empty())
      standing = ahead.front().time;
    else if (atStart)
      standing = MediaTime::zero();
    const bool forward = standing && time >= *standing && time - *standing <= kForwardDecodeLimit;
    if (!forward && !Reposition(time)) return false;
    std::optional<Decoded> candidate;
    if (last) candidate = Ref(*last);
    for (;;) {
      Decoded next;
      const VideoResult result = TakeNext(next);
      if (result == VideoResult::kError) return false;
      if (result == VideoResult::kEnd) break;
      if (candidate && next.time > time) {
        ahead.push_front(std::move(next));
        break;
      }
      const bool onScreen = next.time <= time;
      candidate = std::move(next);
      if (!onScreen) break;  // `time` lies before the first frame
    }
    if (candidate) ahead.push_front(std::move(*candidate));
    last.reset();
    return true;
  }

  // The frame scaled to width x height as shown, turned upright when the clip says so.
  bool ScaleInto(const AVFrame& src, uint8_t* dst, int stride, int width, int height) {
    const PictureTurn turn = input.info.turn;
    if (turn.IsNone()) return ScaleCoded(src, dst, stride, width, height);
    // Scaled at the shown size first: the turn then moves the fewest pixels.
    const int codedWidth = turn.SwapsSides() ? height : width;
    const int codedHeight = turn.SwapsSides() ? width : height;
    unturned.resize(static_cast<size_t>(codedWidth) * static_cast<size_t>(codedHeight));
    if (!ScaleCoded(src, reinterpret_cast<uint8_t*>(unturned.data()), codedWidth * 4, codedWidth,
                    codedHeight))
      return false;
    TurnPixels(reinterpret_cast<const uint8_t*>(unturned.data()), codedWidth * 4, codedWidth, codedHeight,
               turn, dst, stride);
    return true;
  }

  bool ScaleCoded(const AVFrame& coded, uint8_t* dst, int stride, int width, int height) {
    const AVFrame* converted = &coded;
    if (detail::SdrConverter::Needed(coded)) {
      std::string why;
      converted = sdr.Convert(coded, *input.format->streams[decoder.stream], width, height, why);
      if (!converted) {
        Fail(MediaError{ERROR_NOT_SUPPORTED,
                        "Cannot bring the HDR or BT.2020 pictures of \"" + path + "\" to SDR: " + why});
        return false;
      }
    }
    const AVFrame& src = *converted;
    SwsContext* context =
        sws_getCachedContext(scaler.release(), src.width, src.height, static_cast<AVPixelFormat>(src.format),
                             width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    scaler.reset(context);
    if (!context) {
      const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(src.format));
      Fail(MediaError{ERROR_NOT_SUPPORTED, "Cannot convert the " + std::string(name ? name : "unknown") +
                                               " pictures of \"" + path + "\""});
      return false;
    }
    // RGB sources have no matrix; the call is then refused, harmlessly.
    sws_setColorspaceDetails(context, sws_getCoefficients(ColorSpaceOf(src)), IsFullRange(src) ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    uint8_t* planes[4] = {dst, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    sws_scale(context, src.data, src.linesize, 0, src.height, planes, strides);
    return true;
  }

  void SizeFor(const AVFrame& f, int& width, int& height) const {
    if (width <= 0 || height <= 0) {
      const bool swap = input.info.turn.SwapsSides();
      width = swap ? f.height : f.width;
      height = swap ? f.width : f.height;
    }
  }
};

VideoReader::VideoReader(std::unique_ptr<State> state) : m(std::move(state)) {}
VideoReader::~VideoReader() = default;

std::unique_ptr<VideoReader> VideoReader::Open(std::string_view path, MediaError* error) {
  auto fail = [&](MediaError failure) -> std::unique_ptr<VideoReader> {
    SetLastError(failure.code);
    if (error) *error = std::move(failure);
    return nullptr;
  };
  auto state = std::make_unique<State>();
  state->path = path;
  MediaError failure;
  if (!state->decoder.Open(path, &detail::Input::videoStream, "video", state->input, failure))
    return fail(std::move(failure));
  const MediaInfo& info = state->input.info;
  if (info.frameRateNum > 0)
    state->frameDuration = MediaTime(MediaTime::period::den * info.frameRateDen / info.frameRateNum);
  return std::unique_ptr<VideoReader>(new VideoReader(std::move(state)));
}

const MediaInfo& VideoReader::Info() const {
  return m->input.info;
}
const MediaError& VideoReader::Error() const {
  return m->error;
}

bool VideoReader::Seek(MediaTime time) {
  return m->Seek(time);
}

VideoResult VideoReader::NextFrame(VideoFrame& frame, int width, int height) {
  Decoded next;
  const VideoResult result = m->TakeNext(next);
  if (result != VideoResult::kFrame) return result;
  m->SizeFor(*next.frame, width, height);
  frame.width = width;
  frame.height = height;
  frame.time = next.time;
  frame.duration = m->frameDuration;
  frame.damaged = IsDamaged(*next.frame);
  frame.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (!m->ScaleInto(*next.frame, reinterpret_cast<uint8_t*>(frame.pixels.data()), width * 4, width, height))
    return VideoResult::kError;
  m->last = std::move(next);
  return VideoResult::kFrame;
}

VideoResult VideoReader::FrameAt(MediaTime time, VideoFrame& frame, int width, int height) {
  if (!Seek(time)) return VideoResult::kError;
  return NextFrame(frame, width, height);
}

VideoResult VideoReader::FrameAt(MediaTime time, gdi::Surface& target) {
  if (!Seek(time)) return VideoResult::kError;
  Decoded next;
  const VideoResult result = m->TakeNext(next);
  if (result != VideoResult::kFrame) return result;
  const int width = target.Width();
  const int height = target.Height();
  if (target.Stride() > 0) {
    if (!m->ScaleInto(*next.frame, reinterpret_cast<uint8_t*>(target.TopRow()),
                      static_cast<int>(target.Stride()), width, height))
      return VideoResult::kError;
  } else {
    // A bottom-up surface: scale top-down, then place the rows.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!m->ScaleInto(*next.frame, reinterpret_cast<uint8_t*>(pixels.data()), width * 4, width, height))
      return VideoResult::kError;
    for (int y = 0; y < height; ++y)
      std::copy_n(pixels.data() + static_cast<size_t>(y) * width, width, target.Row(y).data());
  }
  m->last = std::move(next);
  return VideoResult::kFrame;
}

}  // namespace pictavo::media
