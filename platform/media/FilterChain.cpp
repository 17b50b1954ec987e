/*
 * Runs decoded pictures through a libavfilter graph described by a text. Make joins a buffer
 * source and a buffer sink to the text's filters, Push feeds the source and Pull empties the sink.
 * Filters may hold pictures back or give several for one, so a caller pulls until AVERROR(EAGAIN)
 * after a push, and until AVERROR_EOF after pushing null. The graph owns both end points.
 */
#include "platform/media/FilterChain.h"

#include <cstdio>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/mathematics.h>
}

#include "platform/media/FfmpegSupport.h"

namespace pictavo::media::detail {
namespace {

struct InOutFreer {
  void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutFreer>;

}  // namespace

void FilterChain::GraphFreer::operator()(AVFilterGraph* g) const {
  avfilter_graph_free(&g);
}

// Each step runs only while `result` is still >= 0, so the first failure is the one reported;
// leaving early frees the half-built graph with `chain`.
std::unique_ptr<FilterChain> FilterChain::Make(const Input& input, const std::string& filters,
                                               std::string& error) {
  std::unique_ptr<FilterChain> chain(new FilterChain);
  chain->m_input = input;
  chain->m_graph.reset(avfilter_graph_alloc());
  if (!chain->m_graph) return (error = "out of memory", nullptr);
  char args[200];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=1/1",
                input.width, input.height, input.format, input.timeBase.num, input.timeBase.den);
  int result = avfilter_graph_create_filter(&chain->m_source, avfilter_get_by_name("buffer"), "in", args,
                                            nullptr, chain->m_graph.get());
  if (result >= 0)
    result = avfilter_graph_create_filter(&chain->m_sink, avfilter_get_by_name("buffersink"), "out", nullptr,
                                          nullptr, chain->m_graph.get());
  if (result >= 0) {
    InOutPtr outputs(avfilter_inout_alloc());
    InOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs) return (error = "out of memory", nullptr);
    // Names and contexts are seen from outside the text: our source's output feeds the text's open
    // input "in". The names are duplicated because avfilter_inout_free frees them.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = chain->m_source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = chain->m_sink;
    // The parser replaces both lists with whatever it left unlinked, so ownership moves to raw
    // pointers that are freed afterwards, on success or failure.
    AVFilterInOut* in = inputs.release();
    AVFilterInOut* out = outputs.release();
    result = avfilter_graph_parse_ptr(chain->m_graph.get(), filters.c_str(), &in, &out, nullptr);
    avfilter_inout_free(&in);
    avfilter_inout_free(&out);
  }
  // Checks the links and settles the formats between filters; no frame may be pushed before it.
  if (result >= 0) result = avfilter_graph_config(chain->m_graph.get(), nullptr);
  if (result < 0) return (error = ErrorText(result), nullptr);
  return chain;
}

FilterChain::~FilterChain() = default;

int FilterChain::Push(const AVFrame* frame) {
  // KEEP_REF: the source takes its own reference, the caller's frame stays as it was.
  return av_buffersrc_write_frame(m_source, frame);
}

// With input in 1/25 and a sink in 1/50, pts 6 comes back as 3. AV_NOPTS_VALUE is left alone,
// since rescaling would turn the marker into an ordinary number.
int FilterChain::Pull(AVFrame* out) {
  av_frame_unref(out);
  const int result = av_buffersink_get_frame(m_sink, out);
  // Filters may count time in units of their own (bwdif halves them, for the fields): back to
  // the units the pictures came in.
  if (result >= 0 && out->pts != AV_NOPTS_VALUE)
    out->pts = av_rescale_q(out->pts, av_buffersink_get_time_base(m_sink), m_input.timeBase);
  return result;
}

}  // namespace pictavo::media::detail
