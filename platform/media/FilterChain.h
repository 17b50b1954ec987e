// Inside the media layer only: a libavfilter chain run in-process on decoded pictures, from a
// buffer source through the filters a text names to a buffer sink. The readers' picture steps
// (HDR to SDR, deinterlacing) are built on it, so each runs as the same filters do in ffmpeg.
#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

struct AVFilterGraph;
struct AVFilterContext;

namespace pictavo::media::detail {

class FilterChain {
 public:
  // What the source is fed: pictures of one size and pixel format, timestamps in `timeBase`.
  struct Input {
    int width = 0, height = 0, format = -1;
    AVRational timeBase{1, 25};
    bool operator==(const Input& other) const {
      return width == other.width && height == other.height && format == other.format &&
             av_cmp_q(timeBase, other.timeBase) == 0;
    }
  };

  // The chain `filters` (libavfilter's text form, e.g. "bwdif=mode=send_frame") fed with
  // pictures like `input`; null, `error` filled, when it cannot be built.
  [[nodiscard]] static std::unique_ptr<FilterChain> Make(const Input& input, const std::string& filters,
                                                         std::string& error);
  ~FilterChain();
  FilterChain(const FilterChain&) = delete;
  FilterChain& operator=(const FilterChain&) = delete;

  const Input& Fed() const { return m_input; }
  // Feeds a picture (taken by reference; the caller keeps its own), or the end with null. An
  // FFmpeg error code (< 0) on failure.
  int Push(const AVFrame* frame);
  // The next picture out into `out` (unreferenced first), its pts in the input's time base: 0,
  // AVERROR(EAGAIN) while the filters wait for more input, AVERROR_EOF after the end was pushed
  // and everything came out.
  int Pull(AVFrame* out);

 private:
  FilterChain() = default;
  struct GraphFreer {
    void operator()(AVFilterGraph* g) const;
  };
  Input m_input;
  std::unique_ptr<AVFilterGraph, GraphFreer> m_graph;
  AVFilterContext* m_source = nullptr;  // owned by the graph
  AVFilterContext* m_sink = nullptr;
};

}  // namespace pictavo::media::detail
