/*
 * Opens a written file with libavformat and compares its streams and length with what was
 * expected. JudgeFfmpegOutput goes from cheap to costly: the file's size, then its header, and
 * packets only when HeaderDescribesAll finds the header lacking. It then notes usable picture and
 * sound streams and the longest duration, and returns the first mismatch as text. The length is
 * judged last, once the expected streams are known to be there.
 */
#include "modules/encoders/OutputCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "platform/kernel/Path.h"

namespace pictavo::encoders {

namespace {

struct InputCloser {
  // avformat_close_input wants the address of the pointer and sets it to null; here that is the
  // parameter's own copy.
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

int64_t ToMs(int64_t value, AVRational base) {
  // Unknown and non-positive durations become 0, so they never win the std::max in
  // JudgeFfmpegOutput.
  if (value == AV_NOPTS_VALUE || value <= 0) return 0;
  return av_rescale_q(value, base, AVRational{1, 1000});
}

std::string Seconds(int64_t ms) {
  // Rounds to the nearest second: 1499 ms gives "1 s" and 1500 ms gives "2 s".
  return std::to_string((ms + 500) / 1000) + " s";
}

// Whether the file's header alone tells every stream's codec, picture size or sample rate, and a
// length: then nothing is gained by reading packets to find them, which costs a decode of the
// first frames (15-20 ms for a 720p MP4).
bool HeaderDescribesAll(const AVFormatContext& context) {
  // With AVFMTCTX_NOHEADER streams may still appear while packets are read, so the present list
  // cannot be relied on.
  if ((context.ctx_flags & AVFMTCTX_NOHEADER) != 0 || context.nb_streams == 0) return false;
  bool length = context.duration != AV_NOPTS_VALUE && context.duration > 0;
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const AVStream& stream = *context.streams[i];
    const AVCodecParameters& codec = *stream.codecpar;
    if (codec.codec_id == AV_CODEC_ID_NONE) return false;
    if (codec.codec_type == AVMEDIA_TYPE_VIDEO && (codec.width <= 0 || codec.height <= 0)) return false;
    if (codec.codec_type == AVMEDIA_TYPE_AUDIO && codec.sample_rate <= 0) return false;
    // One known length is enough, the container's or any stream's.
    length = length || (stream.duration != AV_NOPTS_VALUE && stream.duration > 0);
  }
  return length;
}

}  // namespace

const char* ElementaryDemuxerOf(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  // A slash after the last dot means the dot belongs to a folder, as in "out.d/film".
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return nullptr;
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "m2v" || extension == "m1v" ? "mpegvideo" : nullptr;
}

bool AboutTheLength(int64_t actualMs, int64_t expectedMs) {
  // The two seconds rule up to 20 s: 10000 ms accepts 8000 to 12000. Beyond that the tenth rules:
  // 60000 ms accepts 54000 to 66000.
  const int64_t slack = std::max<int64_t>(2000, expectedMs / 10);
  return actualMs >= expectedMs - slack && actualMs <= expectedMs + slack;
}

std::string JudgeFfmpegOutput(const std::string& path, const ExpectedOutput& expected) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return "it wrote nothing";
  AVFormatContext* raw = nullptr;
  const AVInputFormat* format = expected.format != nullptr ? av_find_input_format(expected.format) : nullptr;
  // On failure avformat_open_input frees the context itself, so `raw` gets its owner only after
  // success.
  if (avformat_open_input(&raw, pictavo::path::ForFfmpeg(path).c_str(), format, nullptr) < 0)
    return "what it wrote is no video or sound file that a player can read";
  std::unique_ptr<AVFormatContext, InputCloser> context(raw);
  if (!HeaderDescribesAll(*context) && avformat_find_stream_info(context.get(), nullptr) < 0)
    return "what it wrote is no video or sound file that a player can read";
  bool video = false;
  bool audio = false;
  // The container's duration is in microseconds, hence the division; stream durations have their
  // own time base and go through ToMs.
  int64_t durationMs =
      context->duration != AV_NOPTS_VALUE && context->duration > 0 ? context->duration / 1000 : 0;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream* stream = context->streams[i];
    const AVCodecParameters* codec = stream->codecpar;
    // A stream the libraries found no codec for is no stream a player shows or plays.
    if (codec->codec_id == AV_CODEC_ID_NONE) continue;
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->width > 0 && codec->height > 0) video = true;
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO && codec->sample_rate > 0) audio = true;
    durationMs = std::max(durationMs, ToMs(stream->duration, stream->time_base));
  }
  // Only when both kinds were expected and both are missing is the whole file called unreadable;
  // otherwise the missing kind is named.
  if (expected.video && !video && expected.audio && !audio)
    return "what it wrote is no video or sound file that a player can read";
  if (expected.video && !video) return "what it wrote holds no picture";
  if (expected.audio && !audio) return "what it wrote holds no sound";
  // A length guessed from the bit rate says nothing; a length read from the streams does.
  if (expected.durationMs > 0 && context->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE &&
      !AboutTheLength(durationMs, expected.durationMs))
    return "what it wrote lasts " + Seconds(durationMs) + " where " + Seconds(expected.durationMs) +
           " were asked for";
  return {};
}

}  // namespace pictavo::encoders
