/*
 * Opens media files with FFmpeg, describes their streams and decodes one of them frame by frame.
 * StreamDecoder::Open goes through OpenInput, which fills Input with the chosen streams and the
 * file's start time, and then OpenDecoder. Next pulls frames from the decoder and reads packets
 * only when it asks for more; Restart readies it for reading from a new position. Media time
 * counts from the file's start time, which the Input conversions subtract or add. Library failures
 * become a MediaError with a Windows error code and a text.
 */
#include "platform/media/FfmpegSupport.h"

#include <mutex>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Path.h"
#include "platform/media/PictureTurn.h"

namespace pictavo::media::detail {
namespace {

// A stream that keeps failing to decode is given up after this many damaged packets in a row.
constexpr int kMaxBadPacketsInARow = 64;
constexpr AVRational kMediaTimeBase{1, static_cast<int>(MediaTime::period::den)};

// Damaged files make the libraries talk on stderr; we report every failure ourselves.
void QuietLibraries() {
  // The log level belongs to the whole process, so setting it once is enough.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

DWORD CodeFromAv(int averror) {
  switch (averror) {
    case AVERROR_INVALIDDATA:
    case AVERROR_EOF:
      return ERROR_BAD_FORMAT;
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_STREAM_NOT_FOUND:
    case AVERROR_PATCHWELCOME:
      return ERROR_NOT_SUPPORTED;
    default:
      break;
  }
  // Negated errno values are small, while FFmpeg's own codes are large negative tags, so this
  // range picks out the system errors: -2 goes on as errno 2. A system error with no closer match
  // is reported as a read fault.
  if (averror < 0 && averror > -4096) {
    const DWORD code = ErrorFromErrno(AVUNERROR(averror));
    return code == ERROR_GEN_FAILURE ? ERROR_READ_FAULT : code;
  }
  return ERROR_BAD_FORMAT;
}

// A cover picture in a music file appears as a video stream; counting it would make the file look
// like a video.
bool IsCoverArt(const AVStream* stream) {
  return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

// The pointer leads into the stream's own side data and is valid only as long as that is. A matrix
// is nine 32-bit values, so data under 36 bytes counts as none.
const int32_t* DisplayMatrixOf(const AVStream& stream) {
  size_t size = 0;
  const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  return data != nullptr && size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(data) : nullptr;
}

// Needs the stream details that avformat_find_stream_info gathers. Values the file does not tell
// keep their defaults in info.
void FillInfo(Input& input) {
  AVFormatContext* f = input.format.get();
  MediaInfo& info = input.info;
  info.container = f->iformat && f->iformat->name ? f->iformat->name : "";
  // In AV_TIME_BASE units (microseconds); an unknown start counts as zero.
  input.startTime = f->start_time == AV_NOPTS_VALUE ? 0 : f->start_time;

  input.audioStream = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  // The search returns a negative error code when it finds nothing; -1 is the one value kept for
  // "no stream".
  if (input.audioStream < 0) input.audioStream = -1;
  input.videoStream = -1;
  const int video = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video >= 0 && !IsCoverArt(f->streams[video])) input.videoStream = video;

  if (input.audioStream >= 0) {
    const AVCodecParameters* p = f->streams[input.audioStream]->codecpar;
    info.hasAudio = true;
    info.sampleRate = p->sample_rate;
    info.channels = p->ch_layout.nb_channels;
    info.audioCodec = avcodec_get_name(p->codec_id);
  }
  if (input.videoStream >= 0) {
    const AVStream* s = f->streams[input.videoStream];
    info.hasVideo = true;
    info.width = s->codecpar->width;
    info.height = s->codecpar->height;
    // The stream's own word first (containers may override the codec's), then the codec's.
    AVRational sample = s->sample_aspect_ratio;
    if (sample.num <= 0 || sample.den <= 0) sample = s->codecpar->sample_aspect_ratio;
    if (sample.num > 0 && sample.den > 0) {
      // Reduced to lowest terms with both parts bounded: 128:90 becomes 64:45.
      av_reduce(&sample.num, &sample.den, sample.num, sample.den, 1 << 16);
      info.sampleAspectNum = sample.num;
      info.sampleAspectDen = sample.den;
    }
    // Sizes are as shown: a turned clip's sides, and its pixels' shape, swap.
    info.turn = TurnOfDisplayMatrix(DisplayMatrixOf(*s));
    // A 1920x1080 clip turned a quarter is reported as 1080x1920, and a pixel shape of 4:3 as 3:4.
    // This comes after both are read, so that they swap together.
    if (info.turn.SwapsSides()) {
      std::swap(info.width, info.height);
      std::swap(info.sampleAspectNum, info.sampleAspectDen);
    }
    // The average rate is preferred; r_frame_rate stands in when the average is unknown.
    AVRational rate =
        s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
      av_reduce(&rate.num, &rate.den, rate.num, rate.den, 1 << 30);
      info.frameRateNum = rate.num;
      info.frameRateDen = rate.den;
    }
    info.videoCodec = avcodec_get_name(s->codecpar->codec_id);
    // The end is placed in media time, not just the length: a stream starting at 1.4 s and lasting
    // 10 s, in a file starting at 1.0 s, ends at 10.4 s.
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
      info.videoEnd =
          FromStreamTime((s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time) + s->duration, s->time_base) -
          FromStreamTime(input.startTime, AV_TIME_BASE_Q);
  }

  if (f->duration != AV_NOPTS_VALUE && f->duration > 0) {
    info.duration = FromStreamTime(f->duration, AV_TIME_BASE_Q);
  } else {
    // Without a duration for the whole file, the longer of the two chosen streams counts.
    for (const int index : {input.audioStream, input.videoStream}) {
      if (index < 0) continue;
      const AVStream* s = f->streams[index];
      if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        info.duration = std::max(info.duration, FromStreamTime(s->duration, s->time_base));
    }
  }
}

}  // namespace

// Throws rather than return null, so members initialised with it need no check.
FramePtr MakeFrame() {
  FramePtr frame(av_frame_alloc());
  if (!frame) throw std::bad_alloc();
  return frame;
}

PacketPtr MakePacket() {
  PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::bad_alloc();
  return packet;
}

std::string ErrorText(int averror) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(averror, text, sizeof text);
  return text;
}

MediaError ErrorFromAv(int averror, std::string_view path, std::string_view what) {
  return MediaError{CodeFromAv(averror),
                    std::string(what) + " \"" + std::string(path) + "\": " + ErrorText(averror)};
}

// av_rescale_q rounds to the nearest tick and avoids overflow in the product: 45000 in a 1/90000
// base is half a second.
MediaTime FromStreamTime(int64_t ts, AVRational timeBase) {
  return MediaTime(av_rescale_q(ts, timeBase, kMediaTimeBase));
}

int64_t ToStreamTime(MediaTime t, AVRational timeBase) {
  return av_rescale_q(t.count(), kMediaTimeBase, timeBase);
}

MediaTime Input::StreamToMedia(int streamIndex, int64_t ts) const {
  const AVStream* s = format->streams[streamIndex];
  return FromStreamTime(ts, s->time_base) - FromStreamTime(startTime, AV_TIME_BASE_Q);
}

// The inverse of StreamToMedia, so the file's start is added back before converting: with a start
// of 1.4 s, media time 0 is 126000 in a 1/90000 base.
int64_t Input::MediaToStream(int streamIndex, MediaTime t) const {
  const AVStream* s = format->streams[streamIndex];
  return ToStreamTime(t + FromStreamTime(startTime, AV_TIME_BASE_Q), s->time_base);
}

// On false, input may already be partly filled; use it only after true.
bool OpenInput(std::string_view path, Input& input, MediaError& error) {
  QuietLibraries();
  // A named pipe or a device put in the file's place, before or during a job, never reaches
  // libavformat's blocking open.
  std::string refused;
  int result = OpenFormatOnFile(path, input.format, refused);
  // Checked before result, because a refusal has its own reason to report in place of a library
  // error.
  if (!refused.empty()) {
    error = MediaError{ERROR_ACCESS_DENIED, "Cannot open \"" + std::string(path) + "\": it is " + refused};
    return false;
  }
  if (result < 0) {
    error = ErrorFromAv(result, path, "Cannot open");
    // The demuxers report data they cannot make sense of in several ways.
    if (error.code == ERROR_BAD_FORMAT || error.code == ERROR_INVALID_PARAMETER) {
      error.code = ERROR_BAD_FORMAT;
      error.message = "\"" + std::string(path) + "\" is damaged or not in a known media format";
    }
    return false;
  }
  AVFormatContext* raw = input.format.get();
  // Reads ahead into the file for parameters the header may lack; FillInfo depends on them.
  result = avformat_find_stream_info(raw, nullptr);
  if (result < 0) {
    error = ErrorFromAv(result, path, "Cannot read the streams of");
    return false;
  }
  FillInfo(input);
  if (!input.info.hasAudio && !input.info.hasVideo) {
    error = MediaError{ERROR_NOT_SUPPORTED, "No audio or video stream in \"" + std::string(path) + "\""};
    return false;
  }
  return true;
}

// Returns null with error filled when the stream cannot be decoded, but throws when no context can
// be allocated. The index must be a valid one.
CodecPtr OpenDecoder(const Input& input, int streamIndex, std::string_view path, MediaError& error) {
  const AVStream* stream = input.format->streams[streamIndex];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    error = MediaError{ERROR_NOT_SUPPORTED, "No decoder for the " +
                                                std::string(avcodec_get_name(stream->codecpar->codec_id)) +
                                                " stream of \"" + std::string(path) + "\""};
    return nullptr;
  }
  CodecPtr context(avcodec_alloc_context3(codec));
  if (!context) throw std::bad_alloc();
  int result = avcodec_parameters_to_context(context.get(), stream->codecpar);
  if (result >= 0) {
    // Tells the decoder the unit of the packet times, which the copied parameters do not carry.
    context->pkt_timebase = stream->time_base;
    result = avcodec_open2(context.get(), codec, nullptr);
  }
  if (result < 0) {
    error = ErrorFromAv(result, path, "Cannot decode");
    return nullptr;
  }
  return context;
}

// streamOf names the Input member to read, audio or video; it is read only after OpenInput has set
// it.
bool StreamDecoder::Open(std::string_view path, int Input::*streamOf, std::string_view kind, Input& input,
                         MediaError& error) {
  if (!OpenInput(path, input, error)) return false;
  stream = input.*streamOf;
  if (stream < 0) {
    error = MediaError{ERROR_NOT_SUPPORTED,
                       "No " + std::string(kind) + " stream in \"" + std::string(path) + "\""};
    return false;
  }
  codec = OpenDecoder(input, stream, path, error);
  if (!codec) return false;
  // Lets the demuxer skip the other streams' packets; Next still compares the stream index.
  for (unsigned i = 0; i < input.format->nb_streams; ++i)
    if (static_cast<int>(i) != stream) input.format->streams[i]->discard = AVDISCARD_ALL;
  return true;
}

StreamDecoder::Result StreamDecoder::Next(const Input& input, AVFrame* frame, std::string_view path,
                                          std::string_view what, MediaError& error) {
  // Tells whether to carry on. 64 failures in a row are tolerated and the 65th ends decoding, with
  // any decoded frame starting the count again. Running out of memory ends it at once.
  const auto countBadPacket = [&](int result) {
    if (result == AVERROR(ENOMEM) || ++badPackets > kMaxBadPacketsInARow) {
      error = ErrorFromAv(result, path, what);
      return false;
    }
    return true;
  };
  for (;;) {
    int result = avcodec_receive_frame(codec.get(), frame);
    if (result == 0) {
      badPackets = 0;
      return Result::kFrame;
    }
    if (result == AVERROR_EOF) return Result::kEnd;
    if (result != AVERROR(EAGAIN)) {
      if (!countBadPacket(result)) return Result::kError;
      continue;
    }
    // The decoder wants input after being told there is none: it is done.
    if (inputDone) return Result::kEnd;
    result = av_read_frame(input.format.get(), packet.get());
    if (result < 0) {
      // A read failure is noted in error, but the frames still in the decoder are delivered first
      // and the result is then kEnd, not kError. The null packet starts that draining.
      if (result != AVERROR_EOF) error = ErrorFromAv(result, path, "Cannot read");
      avcodec_send_packet(codec.get(), nullptr);
      inputDone = true;
      continue;
    }
    if (packet->stream_index == stream) {
      result = avcodec_send_packet(codec.get(), packet.get());
      if (result < 0 && result != AVERROR(EAGAIN) && !countBadPacket(result)) {
        av_packet_unref(packet.get());
        return Result::kError;
      }
    }
    av_packet_unref(packet.get());
  }
}

// Does not move the file position itself. Flushing also takes the decoder out of draining, so
// inputDone must be cleared with it, or Next would report the end at once instead of reading.
void StreamDecoder::Restart() {
  avcodec_flush_buffers(codec.get());
  inputDone = false;
  badPackets = 0;
}

}  // namespace pictavo::media::detail
