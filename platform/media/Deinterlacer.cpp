#include "platform/media/Deinterlacer.h"

#include <new>

extern "C" {
#include <libavutil/error.h>
}

#include "platform/media/FilterChain.h"

namespace pictavo::media::detail {
namespace {

bool InterlacedOrder(AVFieldOrder order) {
  return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB || order == AV_FIELD_BT;
}

// The frame fields moved into flags in newer FFmpeg; both are read and written through these.
bool MarkedInterlaced(const AVFrame& frame) {
#ifdef AV_FRAME_FLAG_INTERLACED
  return (frame.flags & AV_FRAME_FLAG_INTERLACED) != 0;
#else
  return frame.interlaced_frame != 0;
#endif
}

void MarkInterlaced(AVFrame& frame, bool topFirst) {
#ifdef AV_FRAME_FLAG_INTERLACED
  frame.flags |= AV_FRAME_FLAG_INTERLACED;
  if (topFirst)
    frame.flags |= AV_FRAME_FLAG_TOP_FIELD_FIRST;
  else
    frame.flags &= ~AV_FRAME_FLAG_TOP_FIELD_FIRST;
#else
  frame.interlaced_frame = 1;
  frame.top_field_first = topFirst ? 1 : 0;
#endif
}

}  // namespace

bool IsInterlaced(const AVFrame& frame, AVFieldOrder streamOrder) {
  return MarkedInterlaced(frame) || InterlacedOrder(streamOrder);
}

Deinterlacer::Deinterlacer() : m_marked(av_frame_alloc()) {
  if (m_marked == nullptr) throw std::bad_alloc();
}

Deinterlacer::~Deinterlacer() {
  av_frame_free(&m_marked);
}

bool Deinterlacer::Push(const AVFrame& frame, AVFieldOrder streamOrder, AVRational timeBase,
                        std::string& error) {
  const FilterChain::Input input{frame.width, frame.height, frame.format, timeBase};
  if (!m_chain || !(m_chain->Fed() == input)) {
    // A stream that changes size midway: what the old chain held is given up with it.
    // send_frame: one picture out for each picture in, at its own time. deint=interlaced: pictures
    // marked progressive in a mixed stream pass as they are.
    m_chain = FilterChain::Make(input, "bwdif=mode=send_frame:parity=auto:deint=interlaced", error);
    if (!m_chain) return false;
  }
  av_frame_unref(m_marked);
  int result = av_frame_ref(m_marked, &frame);
  if (result >= 0) {
    // A picture the stream calls interlaced, though it does not say so itself, takes the stream's
    // field order (a container's word: MOV's field atom, Matroska's field order).
    if (!MarkedInterlaced(*m_marked) && InterlacedOrder(streamOrder))
      MarkInterlaced(*m_marked, streamOrder == AV_FIELD_TT || streamOrder == AV_FIELD_TB);
    result = m_chain->Push(m_marked);
  }
  av_frame_unref(m_marked);
  if (result < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof text);
    error = text;
    m_chain.reset();
    return false;
  }
  return true;
}

void Deinterlacer::Finish() {
  if (m_chain) static_cast<void>(m_chain->Push(nullptr));
}

bool Deinterlacer::Take(AVFrame* out) {
  return m_chain && m_chain->Pull(out) >= 0;
}

void Deinterlacer::Reset() {
  m_chain.reset();
}

}  // namespace pictavo::media::detail
