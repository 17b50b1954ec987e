#include "modules/data/MediaProbe.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "platform/kernel/Path.h"
#include "platform/media/PictureTurn.h"

namespace pictavo::data {
namespace {

struct InputCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

int64_t ToMs(int64_t value, AVRational base) {
  return value == AV_NOPTS_VALUE ? 0 : av_rescale_q(value, base, AVRational{1, 1000});
}

// The length measured from the packets themselves: the end of the last packet of any stream,
// from the file's start. Every packet is read but none is decoded.
int64_t MeasuredDurationMs(AVFormatContext* context) {
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                        [](AVPacket* p) { av_packet_free(&p); });
  if (!packet) return 0;
  int64_t endMs = 0;
  while (av_read_frame(context, packet.get()) >= 0) {
    const AVStream* stream = context->streams[packet->stream_index];
    const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (pts != AV_NOPTS_VALUE) {
      const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
      endMs = std::max(endMs, ToMs(pts - start + packet->duration, stream->time_base));
    }
    av_packet_unref(packet.get());
  }
  return endMs;
}

}  // namespace

std::optional<MediaFacts> ProbeMedia(const std::string& given) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  const std::string path = pictavo::path::ToNative(given);
  // Only regular files: a FIFO would block the probe.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  AVFormatContext* raw = nullptr;
  // As a file, never as a URL or a protocol that a name like "concat:a.mp3" would name, nor as the
  // numbered series of other files that the image demuxer makes of "%d.jpg".
  AVDictionary* options = nullptr;
  av_dict_set(&options, "pattern_type", "none", 0);
  const int opened = avformat_open_input(&raw, pictavo::path::ForFfmpeg(path).c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return std::nullopt;
  std::unique_ptr<AVFormatContext, InputCloser> context(raw);
  if (avformat_find_stream_info(context.get(), nullptr) < 0) return std::nullopt;
  MediaFacts facts;
  if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
    facts.durationMs = context->duration / 1000;
  for (unsigned i = 0; i < context->nb_streams; ++i) {
    const AVStream* stream = context->streams[i];
    const AVCodecParameters* codec = stream->codecpar;
    facts.durationMs = std::max(facts.durationMs, ToMs(stream->duration, stream->time_base));
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO) facts.hasAudio = true;
    if (codec->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
        !facts.hasVideo) {
      facts.hasVideo = true;
      facts.width = codec->width;
      facts.height = codec->height;
      // As shown: a phone's upright clip is stored on its side.
      size_t size = 0;
      const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
      if (matrix != nullptr && size >= 9 * sizeof(int32_t) &&
          pictavo::media::TurnOfDisplayMatrix(reinterpret_cast<const int32_t*>(matrix)).SwapsSides())
        std::swap(facts.width, facts.height);
      const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
      facts.frameRate = rate.den > 0 ? av_q2d(rate) : 0;
      facts.dvVideo = codec->codec_id == AV_CODEC_ID_DVVIDEO;
    }
  }
  // Without a length in its headers (a VBR MP3 without its Xing header) the container's figure is
  // only its bit rate over its size, which can be far off: the packets tell the real one.
  if (context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE &&
      (facts.hasAudio || facts.hasVideo)) {
    if (const int64_t measured = MeasuredDurationMs(context.get()); measured > 0) facts.durationMs = measured;
  }
  // A picture file is read by the image demuxers as a video of one frame; it is no clip.
  const std::string_view demuxer =
      context->iformat != nullptr && context->iformat->name != nullptr ? context->iformat->name : "";
  if (demuxer.find("image2") != std::string_view::npos || demuxer.ends_with("_pipe")) facts.hasVideo = false;
  if (!facts.hasAudio && !facts.hasVideo) return std::nullopt;
  return facts;
}

}  // namespace pictavo::data
