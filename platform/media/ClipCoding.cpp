/*
 * Measures what chosen stretches of a clip cost when coded as MPEG video, keeping the packet sizes
 * and no coded data. For each stretch CodedFrameBytes seeks the reader and gives the pictures to a
 * new StretchCoder, which passes them through a libavfilter chain into the encoder. Chain and
 * encoder are opened at the first picture, since the chain must know its size, and Finish has to
 * follow the last Add to bring out what both still hold. The coders append to one shared vector,
 * so sizes stand in stretch order.
 */
#include "platform/media/ClipCoding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include "platform/media/FfmpegSupport.h"
#include "platform/media/VideoReader.h"

namespace pictavo::media {
namespace {

using detail::CodecPtr;
using detail::ErrorText;
using detail::FramePtr;
using detail::MakeFrame;
using detail::MakePacket;
using detail::PacketPtr;

struct GraphFreer {
  void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
struct InOutFreer {
  void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphFreer>;
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutFreer>;

// Frames go into the chain timed in media time.
constexpr AVRational kMediaTimeBase{1, 10'000'000};

// Both contexts die with the graph, so they may be used only while it lives.
struct Chain {
  GraphPtr graph;
  AVFilterContext* source = nullptr;  // owned by the graph
  AVFilterContext* sink = nullptr;
};

bool MakeChain(Chain& chain, int width, int height, const std::string& filter, std::string& error) {
  chain.graph.reset(avfilter_graph_alloc());
  if (!chain.graph) return (error = "out of memory", false);
  // One thread: the estimate codes several clips side by side.
  chain.graph->nb_threads = 1;
  char args[160];
  // The time base has to match the pts that Add sets: a picture one second into its stretch
  // carries 10,000,000.
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=1/1", width,
                height, static_cast<int>(AV_PIX_FMT_BGR0), kMediaTimeBase.num, kMediaTimeBase.den);
  int result = avfilter_graph_create_filter(&chain.source, avfilter_get_by_name("buffer"), "in", args,
                                            nullptr, chain.graph.get());
  if (result >= 0)
    result = avfilter_graph_create_filter(&chain.sink, avfilter_get_by_name("buffersink"), "out", nullptr,
                                          nullptr, chain.graph.get());
  if (result >= 0) {
    InOutPtr outputs(avfilter_inout_alloc());
    InOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs) return (error = "out of memory", false);
    // The names are seen from the parsed text's side: its open input is fed by our source's
    // output, and its open output ends in our sink. They are duplicated because
    // avfilter_inout_free frees them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = chain.source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = chain.sink;
    // The parser takes both lists by address and may consume or replace them, so the smart
    // pointers let go first. What is left is freed below, whether parsing worked or not.
    AVFilterInOut* in = inputs.release();
    AVFilterInOut* out = outputs.release();
    result = avfilter_graph_parse_ptr(chain.graph.get(), filter.c_str(), &in, &out, nullptr);
    avfilter_inout_free(&in);
    avfilter_inout_free(&out);
  }
  if (result >= 0) result = avfilter_graph_config(chain.graph.get(), nullptr);
  if (result < 0) return (error = "the filter chain: " + ErrorText(result), false);
  return true;
}

CodecPtr OpenEncoder(const ClipCoding& coding, std::string& error) {
  const AVCodec* codec = avcodec_find_encoder(coding.mpeg1 ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG2VIDEO);
  if (codec == nullptr) return (error = "no MPEG video encoder in libavcodec", nullptr);
  CodecPtr encoder(avcodec_alloc_context3(codec));
  if (!encoder) return (error = "out of memory", nullptr);
  encoder->width = coding.width;
  encoder->height = coding.height;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  // The inverse of the frame rate, 1/25 for 25 frames a second, so that a pts step of one is one
  // frame.
  encoder->time_base = AVRational{coding.rateDen, coding.rateNum};
  encoder->framerate = AVRational{coding.rateNum, coding.rateDen};
  encoder->gop_size = coding.group;
  encoder->max_b_frames = 0;
  encoder->thread_count = 1;
  // This flag makes the encoder hold global_quality as a fixed quantiser instead of aiming at a
  // bit rate. The value is in lambda units, hence the FF_QP2LAMBDA factor.
  encoder->flags |= AV_CODEC_FLAG_QSCALE;
  encoder->global_quality = FF_QP2LAMBDA * coding.quantiser;
  const int result = avcodec_open2(encoder.get(), codec, nullptr);
  if (result < 0) return (error = "the encoder: " + ErrorText(result), nullptr);
  return encoder;
}

// Codes one stretch; false on a failure.
class StretchCoder {
 public:
  // The coding and the size vector are held by reference and must outlive the coder.
  StretchCoder(const ClipCoding& coding, int64_t frames, std::vector<int64_t>& sizes)
      : m_coding(coding), m_wanted(frames), m_sizes(sizes) {}

  bool Open(int width, int height, std::string& error) {
    if (!MakeChain(m_chain, width, height, m_coding.filter, error)) return false;
    m_encoder = OpenEncoder(m_coding, error);
    return m_encoder != nullptr;
  }
  bool Opened() const { return m_encoder != nullptr; }
  // Counts packets received, not frames sent, as the encoder may still hold some.
  bool Full() const { return m_coded >= m_wanted; }

  bool Add(const VideoFrame& picture, MediaTime at, std::string& error) {
    // Drops the last picture's buffer and takes a new one, because the filters may still hold a
    // reference to the old one.
    av_frame_unref(m_in.get());
    m_in->width = picture.width;
    m_in->height = picture.height;
    m_in->format = AV_PIX_FMT_BGR0;
    int result = av_frame_get_buffer(m_in.get(), 0);
    if (result < 0) return (error = ErrorText(result), false);
    // Rows are copied one by one because the frame's rows may be padded: 718 pixels take 2872
    // bytes, while linesize can be larger.
    const size_t row = static_cast<size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y)
      std::memcpy(m_in->data[0] + static_cast<ptrdiff_t>(y) * m_in->linesize[0],
                  picture.pixels.data() + static_cast<size_t>(y) * picture.width, row);
    m_in->pts = at.count();
    result = av_buffersrc_add_frame_flags(m_chain.source, m_in.get(), AV_BUFFERSRC_FLAG_KEEP_REF);
    if (result < 0) return (error = ErrorText(result), false);
    return Drain(error);
  }

  // The chain is ended and drained before the encoder, which takes no more frames once it has been
  // sent the null one.
  bool Finish(std::string& error) {
    int result = av_buffersrc_add_frame_flags(m_chain.source, nullptr, 0);
    if (result < 0) return (error = ErrorText(result), false);
    if (!Drain(error)) return false;
    result = avcodec_send_frame(m_encoder.get(), nullptr);
    if (result < 0 && result != AVERROR_EOF) return (error = ErrorText(result), false);
    return Receive(error);
  }

 private:
  // Filtered frames into the encoder, up to the stretch's frames.
  bool Drain(std::string& error) {
    for (;;) {
      av_frame_unref(m_out.get());
      const int result = av_buffersink_get_frame(m_chain.sink, m_out.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) return (error = ErrorText(result), false);
      // Surplus frames are still pulled and dropped, so the chain is emptied and the loop reaches
      // its end.
      if (m_sent >= m_wanted) continue;
      // Frames are renumbered 0, 1, 2 in the encoder's time base, replacing the times the filters
      // gave. Clearing the picture type leaves the choice of intra pictures to the encoder and its
      // group size.
      m_out->pts = m_sent++;
      m_out->pict_type = AV_PICTURE_TYPE_NONE;
      m_out->quality = m_encoder->global_quality;
      const int sent = avcodec_send_frame(m_encoder.get(), m_out.get());
      if (sent < 0) return (error = ErrorText(sent), false);
      if (!Receive(error)) return false;
    }
  }

  // EAGAIN means the encoder wants another frame, EOF that it is drained after Finish; both are a
  // normal return.
  bool Receive(std::string& error) {
    for (;;) {
      const int result = avcodec_receive_packet(m_encoder.get(), m_packet.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) return (error = ErrorText(result), false);
      m_sizes.push_back(m_packet->size);
      ++m_coded;
      av_packet_unref(m_packet.get());
    }
  }

  const ClipCoding& m_coding;
  const int64_t m_wanted;
  std::vector<int64_t>& m_sizes;
  Chain m_chain;
  CodecPtr m_encoder;
  FramePtr m_in = MakeFrame();
  FramePtr m_out = MakeFrame();
  PacketPtr m_packet = MakePacket();
  // m_sent numbers the frames and stops at m_wanted; m_coded follows as packets come out.
  int64_t m_sent = 0, m_coded = 0;
};

MediaTime Seconds(double seconds) {
  return MediaTime(static_cast<int64_t>(std::llround(seconds * MediaTime::period::den)));
}

}  // namespace

// A failure or a stop discards the sizes already gathered from earlier stretches. With no
// stretches the result is an empty vector, provided the clip opens.
std::optional<std::vector<int64_t>> CodedFrameBytes(std::string_view path,
                                                    const std::vector<ClipStretch>& stretches,
                                                    const ClipCoding& coding,
                                                    const std::function<bool()>& stopped,
                                                    std::string* error) {
  std::string why;
  const auto fail = [&](std::string text) -> std::optional<std::vector<int64_t>> {
    if (error != nullptr) *error = std::move(text);
    return std::nullopt;
  };
  MediaError opened;
  std::unique_ptr<VideoReader> reader = VideoReader::Open(path, &opened);
  if (!reader) return fail(opened.message);
  std::vector<int64_t> sizes;
  VideoFrame picture;
  for (const ClipStretch& stretch : stretches) {
    const MediaTime start = Seconds(std::max(0.0, stretch.start));
    const MediaTime end = start + Seconds(std::max(0.0, stretch.seconds));
    // Rounded to the nearest frame and at least one: 2 seconds at 30000/1001 is 59.94, so 60
    // frames.
    const int64_t frames = std::max<int64_t>(
        1, std::llround(std::max(0.0, stretch.seconds) * coding.rateNum / std::max(1, coding.rateDen)));
    if (!reader->Seek(start)) return fail(reader->Error().message);
    // A new coder for each stretch starts again at frame 0 with an empty encoder, so no picture
    // refers back to another stretch.
    StretchCoder coder(coding, frames, sizes);
    for (;;) {
      if (stopped && stopped()) return fail("stopped");
      const VideoResult result = reader->NextFrame(picture);
      if (result == VideoResult::kError) return fail(reader->Error().message);
      if (result == VideoResult::kEnd || coder.Full()) break;
      if (!coder.Opened() && !coder.Open(picture.width, picture.height, why)) return fail(why);
      // The first frame past the stretch goes in too: it closes the last frame's time, so the rate
      // change fills the stretch to its end.
      if (!coder.Add(picture, std::max(MediaTime::zero(), picture.time - start), why)) return fail(why);
      if (picture.time >= end) break;
    }
    // A stretch that yielded no picture never opened its coder and adds no sizes.
    if (coder.Opened() && !coder.Finish(why)) return fail(why);
  }
  return sizes;
}

}  // namespace pictavo::media
