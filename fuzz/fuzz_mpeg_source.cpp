// MPEG program streams of a Video-CD image: the scan the author runs once per file (strict and
// loose access points), then the packs read back as the image writer does, with the scan offsets
// of SVCD streams brought up to date. Every pack the scan counted reads back, within its bytes.
#include <cstring>

#include "disc/engines/MpegSource.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Progress(const ScanProgress& progress, void* data) {
  pictavo::fuzz::Check(progress.position <= progress.fileSize, "the scan reports a position past the end");
  ++*static_cast<int*>(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = pictavo::fuzz::WriteInput("stream.mpg", {data, size});
  for (bool strict : {true, false}) {
    _tagMpegSource* source = CreateMpegSource(OpenFileSource(path.c_str()));
    pictavo::fuzz::Check(source != nullptr, "a file gives no MPEG source");
    int reports = 0;
    const int result = ScanMpegSource(source, strict, true, Progress, &reports);
    pictavo::fuzz::Check(ScanMpegSource(source, strict, true, nullptr, nullptr) == result,
                         "a second scan says otherwise");
    const _tagStreamInfo& info = GetMpegStreamInfo(source);
    pictavo::fuzz::Check(info.packetCount <= size, "more packs than bytes");
    (void)ClassifyVideoFormat(info);
    for (const VideoStreamInfo& video : info.video)
      for (const AccessPoint& point : video.accessPoints)
        pictavo::fuzz::Check(point.packet < info.packetCount, "an access point past the last pack");

    const uint32_t packs = std::min<uint32_t>(info.packetCount, 64);
    uint8_t buffer[kPacketBytes];
    for (uint32_t k = 0; k < packs; ++k) {
      _tagPacketInfo packet;
      std::memset(&packet, 0, sizeof packet);
      pictavo::fuzz::Check(ReadMpegPacket(source, k, buffer, &packet, true) == 0,
                           "a scanned pack does not read back");
      pictavo::fuzz::Check(packet.scanInfoOffset < 0 || packet.scanInfoOffset + 14 <= kPacketBytes,
                           "scan information runs past the pack");
      (void)ClassifyPacket(packet);
    }
    // Backwards, as a second pass of the writer does.
    if (packs > 1) {
      pictavo::fuzz::Check(ReadMpegPacket(source, packs - 1, buffer, nullptr, false) == 0,
                           "the last pack is lost");
      pictavo::fuzz::Check(ReadMpegPacket(source, 0, buffer, nullptr, false) == 0, "the first pack is lost");
    }
    pictavo::fuzz::Check(ReadMpegPacket(source, info.packetCount, buffer, nullptr, true) == -1,
                         "a pack past the last one reads");
    DestroyMpegSource(source, true);
  }
  return 0;
}
