#include "modules/data/MediaProbe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/base/NativePath.h"
#include "platform/base/PlainFile.h"
#include "platform/kernel/Path.h"
#include "platform/media/FormatOpen.h"
#include "platform/media/PictureTurn.h"

namespace pictavo::data {
namespace {

// Claims shorter than this are not checked: nobody is misled by a few seconds.
constexpr int64_t kClaimWorthChecking = 10'000;
// How far the packets may end before the claim (the last frame's length, an audio tail).
constexpr int64_t kClaimSlackMs = 2'000;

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

// The end of the last packet, read from the last key frame before `claimedMs` on: what the file
// holds past its claim's last seek point. 0 when the file cannot be sought there.
int64_t EndFromLastPacketsMs(AVFormatContext* context, int64_t claimedMs) {
  const int64_t target = av_rescale_q(claimedMs, AVRational{1, 1000}, AV_TIME_BASE_Q) +
                         (context->start_time != AV_NOPTS_VALUE ? context->start_time : 0);
  if (avformat_seek_file(context, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(context, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
    return 0;
  return MeasuredDurationMs(context);
}

// Whether a demuxer knows the file by its first bytes, as it would when opening it; not by its
// name's extension.
bool KnownByItsHead(const std::string& path) {
  constexpr size_t kHead = 1 << 16;
  std::string head(kHead + AVPROBE_PADDING_SIZE, '\0');
  PlainFileRefusal refusal;
  const int fd = OpenNamedFile(path, refusal, UINT64_MAX);
  if (fd < 0) return false;
  const ssize_t read = ::pread(fd, head.data(), kHead, 0);
  ::close(fd);
  const size_t got = read > 0 ? static_cast<size_t>(read) : 0;
  AVProbeData probe{};
  probe.filename = "";
  probe.buf = reinterpret_cast<unsigned char*>(head.data());
  probe.buf_size = static_cast<int>(got);
  int score = AVPROBE_SCORE_MAX / 2;  // a guess below this is no knowledge
  return got > 0 && av_probe_input_format2(&probe, 1, &score) != nullptr;
}

}  // namespace

ClipFault ClipFaultOf(const std::string& path) {
  pictavo::media::FormatInput context;
  std::string refused;
  if (pictavo::media::OpenFormatOnFile(path, context, refused) < 0)
    return refused.empty() && KnownByItsHead(path) ? ClipFault::kDamaged : ClipFault::kNeedsDecoder;
  context.reset();
  const std::optional<MediaFacts> facts = ProbeMedia(path);
  if (facts && !facts->hasVideo) return ClipFault::kNoVideo;
  return ClipFault::kNeedsDecoder;
}

std::vector<std::string> ProjectClipPaths(const CDVDProject& project) {
  std::vector<std::string> paths;
  std::set<std::string> listed;
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    const auto* album = dynamic_cast<const CDVDAlbumMovie*>(project.GetAlbum(a));
    if (album == nullptr) continue;
    for (int i = 0; i < album->Get_nVideoItemCount(); ++i) {
      const _DV_LIST_ITEM_DATA* clip = album->Get_pVideoItemData(i);
      if (clip == nullptr || clip->strPathName.IsEmpty()) continue;
      std::string path(clip->strPathName.View());
      if (listed.insert(path).second) paths.push_back(std::move(path));
    }
  }
  return paths;
}

std::vector<std::string> DamagedClips(const std::vector<std::string>& paths,
                                      const std::function<bool()>& abandon) {
  std::vector<std::string> damaged;
  for (const std::string& path : paths) {
    if (abandon && abandon()) break;
    struct stat st {};
    if (::stat(pictavo::path::ToNative(path).c_str(), &st) != 0) continue;
    const std::optional<MediaFacts> facts = ProbeMedia(path);
    if (facts && facts->hasVideo) continue;
    WriteErrorLog("Clip: %s is damaged: the outputs show it black and silent", path.c_str());
    damaged.push_back(path);
  }
  return damaged;
}

std::vector<std::string> DamagedClipsOf(const CDVDProject& project) {
  return DamagedClips(ProjectClipPaths(project));
}

std::optional<MediaFacts> ProbeMedia(const std::string& given) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  // Only a plain file, opened as it is read: a named pipe would block the probe. As a file, never
  // as a URL or a protocol that a name like "concat:a.mp3" would name.
  pictavo::media::FormatInput context;
  std::string refused;
  if (pictavo::media::OpenFormatOnFile(given, context, refused) < 0) return std::nullopt;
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
  } else if (facts.durationMs > kClaimWorthChecking && (facts.hasAudio || facts.hasVideo)) {
    // A container can claim far more than it holds (a header written for a recording that
    // stopped, or edited): ten hours shown for a clip of two seconds, and as many seconds of its
    // last frame in a video. The packets at the claimed end say what is there; only a claim they
    // fall well short of is replaced. Reading from the last key frame on keeps this cheap.
    const int64_t heldMs = EndFromLastPacketsMs(context.get(), facts.durationMs);
    if (heldMs > 0 && heldMs + kClaimSlackMs < facts.durationMs) facts.durationMs = heldMs;
  }
  // A picture file is read by the image demuxers as a video of one frame; it is no clip.
  const std::string_view demuxer =
      context->iformat != nullptr && context->iformat->name != nullptr ? context->iformat->name : "";
  if (demuxer.find("image2") != std::string_view::npos || demuxer.ends_with("_pipe")) facts.hasVideo = false;
  if (!facts.hasAudio && !facts.hasVideo) return std::nullopt;
  return facts;
}

}  // namespace pictavo::data
