// Camcorders and TV recordings film interlaced: each picture holds two fields taken 1/50 s (or
// 1/60 s) apart, one on the even rows, one on the odd. Scaled as they are, moving edges show as
// combs. The clip decoder passes such pictures through this deinterlacer (libavfilter's bwdif, in
// process, one picture out for each picture in) before they are converted and scaled; the field
// order comes from the picture, else from the stream. Progressive pictures never come here.
#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/frame.h>
}

namespace pictavo::media::detail {

class FilterChain;

// Whether the picture is interlaced: marked so itself, or its stream's field order says so.
bool IsInterlaced(const AVFrame& frame, AVFieldOrder streamOrder);

// One deinterlacer serves one reader, on one thread at a time. Pictures come out in the order fed,
// one behind: bwdif looks at the next picture to make one.
class Deinterlacer {
 public:
  Deinterlacer();
  ~Deinterlacer();
  Deinterlacer(const Deinterlacer&) = delete;
  Deinterlacer& operator=(const Deinterlacer&) = delete;

  // Feeds a picture whose pts is counted in `timeBase`; progressive ones pass unchanged, in
  // order. False, `error` filled, when the filter cannot be built or refuses it.
  [[nodiscard]] bool Push(const AVFrame& frame, AVFieldOrder streamOrder, AVRational timeBase,
                          std::string& error);
  // The end of the stream: the picture held back comes out.
  void Finish();
  // The next picture out, into `out`; false when none is ready (more input is needed, or all
  // came out after Finish).
  [[nodiscard]] bool Take(AVFrame* out);
  // Whether pictures went in since the last Reset (and so may still come out).
  bool Active() const { return m_chain != nullptr; }
  // After a seek: what the filter holds is dropped.
  void Reset();

 private:
  std::unique_ptr<FilterChain> m_chain;
  AVFrame* m_marked = nullptr;  // the picture fed, marked with its field order
};

}  // namespace pictavo::media::detail
