#include "platform/media/SdrConverter.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mastering_display_metadata.h>
}

#include "platform/media/FfmpegSupport.h"
#include "platform/media/FilterChain.h"

namespace pictavo::media::detail {
namespace {

bool IsHdrTransfer(AVColorTransferCharacteristic trc) {
  return trc == AVCOL_TRC_SMPTE2084 || trc == AVCOL_TRC_ARIB_STD_B67;
}

// What a graph is made for; a frame of another shape (a stream that changes size midway) or another
// asked size remakes it.
struct Shape {
  int width = 0, height = 0, format = -1;
  int toWidth = 0, toHeight = 0;
  bool hdr = false;
  bool operator==(const Shape&) const = default;
};

// The stream's side data of `kind` on the frame as `frameKind`, unless the decoder put it there.
void Lend(const AVStream& stream, AVPacketSideDataType kind, AVFrame& frame, AVFrameSideDataType frameKind,
          size_t size) {
  if (av_frame_get_side_data(&frame, frameKind) != nullptr) return;
  size_t have = 0;
  const uint8_t* data = av_stream_get_side_data(&stream, kind, &have);
  if (data == nullptr || have < size) return;
  if (AVFrameSideData* side = av_frame_new_side_data(&frame, frameKind, size))
    std::memcpy(side->data, data, size);
}

}  // namespace

struct SdrConverter::Graph {
  Shape shape;
  std::unique_ptr<FilterChain> chain;
  FramePtr in = MakeFrame();
  FramePtr out = MakeFrame();
  int64_t next = 0;  // running timestamp: the filters want one, the pictures have no time here

  static std::unique_ptr<Graph> Make(const Shape& shape, std::string& error) {
    auto g = std::make_unique<Graph>();
    g->shape = shape;
    // Light 1.0 is 100 cd/m2, the SDR white the tone-map's peak is counted in. The tone-map leaves
    // the colours' saturation alone (desat=0), as ffmpeg's usual HDR-to-SDR chain does.
    char chain[320];
    if (shape.hdr)
      std::snprintf(chain, sizeof chain,
                    "zscale=w=%d:h=%d:t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
                    "tonemap=tonemap=hable:desat=0,zscale=t=bt709,format=gbrp",
                    shape.toWidth, shape.toHeight);
    else  // BT.2020 primaries at SDR levels: the colours only
      std::snprintf(chain, sizeof chain, "zscale=w=%d:h=%d:p=bt709:t=bt709,format=gbrp", shape.toWidth,
                    shape.toHeight);
    g->chain = FilterChain::Make(
        FilterChain::Input{shape.width, shape.height, shape.format, AVRational{1, 25}}, chain, error);
    if (!g->chain) return nullptr;
    return g;
  }
};

SdrConverter::SdrConverter() = default;
SdrConverter::~SdrConverter() = default;

bool SdrConverter::Needed(const AVFrame& frame) {
  return IsHdrTransfer(frame.color_trc) || frame.color_primaries == AVCOL_PRI_BT2020;
}

const AVFrame* SdrConverter::Convert(const AVFrame& frame, const AVStream& stream, int width, int height,
                                     std::string& error) {
  const Shape shape{frame.width, frame.height, frame.format, width, height, IsHdrTransfer(frame.color_trc)};
  if (!m_graph || !(m_graph->shape == shape)) {
    m_graph.reset();
    m_graph = Graph::Make(shape, error);
    if (!m_graph) return nullptr;
  }
  Graph& g = *m_graph;
  av_frame_unref(g.in.get());
  int result = av_frame_ref(g.in.get(), &frame);
  if (result < 0) return (error = ErrorText(result), nullptr);
  AVFrame& in = *g.in;
  // An HDR clip that names its transfer but not the rest is a BT.2020 one: phones tag all or nothing,
  // and editors that drop tags keep the transfer.
  if (in.color_primaries == AVCOL_PRI_UNSPECIFIED) in.color_primaries = AVCOL_PRI_BT2020;
  if (in.colorspace == AVCOL_SPC_UNSPECIFIED) in.colorspace = AVCOL_SPC_BT2020_NCL;
  if (in.color_range == AVCOL_RANGE_UNSPECIFIED) in.color_range = AVCOL_RANGE_MPEG;
  // MP4 keeps the mastering display and light levels in the stream's boxes, not in each picture.
  Lend(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, in, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA,
       sizeof(AVMasteringDisplayMetadata));
  Lend(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, in, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL,
       sizeof(AVContentLightMetadata));
  in.pts = g.next++;
  result = g.chain->Push(g.in.get());
  if (result >= 0) result = g.chain->Pull(g.out.get());
  if (result < 0) {
    m_graph.reset();  // a graph that failed once is not trusted with the next picture
    return (error = ErrorText(result), nullptr);
  }
  return g.out.get();
}

}  // namespace pictavo::media::detail
