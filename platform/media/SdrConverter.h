// Phones film HDR by default: 10-bit pictures whose values are light levels on a PQ or HLG curve in
// BT.2020's wider primaries. Read as BT.709 they come out dim, grey and off in hue, so the clip decoder
// hands such frames (and BT.2020 pictures of ordinary range) to this converter, which turns them into
// the SDR BT.709 picture every output of the program is: zimg linearises by the stream's transfer,
// converts the primaries, and FFmpeg's Hable tone-map brings the highlights down to the range SDR
// shows, with the peak the stream's mastering display or content light level gives where it tells.
// Built on libavfilter's zscale and tonemap in-process, so a clip comes out as the same clip does
// through ffmpeg's own zscale/tonemap chain.
#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

struct AVStream;

namespace pictavo::media::detail {

// One converter serves one reader, on one thread at a time.
class SdrConverter {
 public:
  SdrConverter();
  ~SdrConverter();
  SdrConverter(const SdrConverter&) = delete;
  SdrConverter& operator=(const SdrConverter&) = delete;

  // Whether pictures like `frame` need converting: a PQ or HLG transfer, or BT.2020 primaries. An
  // 8-bit BT.709 clip never does, and keeps the straight path.
  static bool Needed(const AVFrame& frame);

  // `frame` as SDR BT.709, width x height, in planar 8-bit RGB (AV_PIX_FMT_GBRP); valid until the
  // next call. `stream` lends its mastering display and content light levels to frames whose decoder
  // did not attach them. Null, `error` filled, when the picture cannot be converted.
  [[nodiscard]] const AVFrame* Convert(const AVFrame& frame, const AVStream& stream, int width, int height,
                                       std::string& error);

 private:
  struct Graph;
  std::unique_ptr<Graph> m_graph;  // made for one input shape and one output size, remade on change
};

}  // namespace pictavo::media::detail
