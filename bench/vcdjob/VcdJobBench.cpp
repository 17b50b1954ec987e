// Video-CD still items per second: both pictures of a photo through the frame pipe and the MPEG
// encoder, and their multiplex, beside ffmpeg alone encoding the same two pictures from files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/VcdStills.h"
#include "modules/data/DVDProject.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/image/CxImage.h"
#include "platform/kernel/Event.h"

namespace {

// Puts in place what both benchmarks share: the two pictures in memory, their PNG copies in a
// folder of its own, and the global project option, pipe name and events, all set before the first
// encode.
struct Setup {
  std::string folder;
  CxImage full, quarter;
  Setup() {
    // An array and not a pointer to a literal, as mkdtemp writes the folder's real name over the
    // X's.
    char pattern[] = "/tmp/pictavo-vcdbench-XXXXXX";
    folder = mkdtemp(pattern);
    full.Create(704, 576, 24);
    for (DWORD y = 0; y < 576; ++y)
      for (DWORD x = 0; x < 704; ++x) full.SetPixelColor(x, y, RGB(x % 256, y % 256, (x + y) % 256));
    // Half of each side (704 / 2 = 352, 576 / 2 = 288), so a quarter of the pixels.
    full.Resample(352, 288, CXIMAGE_RESAMPLE_BILINEAR, &quarter);
    // Only the ffmpeg benchmark reads the PNG files; the other one encodes the pictures from
    // memory.
    full.Save((folder + "/full.png").c_str(), CXIMAGE_FORMAT_PNG);
    quarter.Save((folder + "/quarter.png").c_str(), CXIMAGE_FORMAT_PNG);
    GetProject()->GetOptionsData()->nTVSystem = 1;
    CDVDProject::g_m_strMPEG2DumpPipeName = "\\\\.\\pipe\\zorv_vqrtz_mpeg2enc_pp";
    // Manual-reset and unset at the start, as are the done events below.
    g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }
  ~Setup() { std::filesystem::remove_all(folder); }
};

// Built at the first call and kept until the program exits, when its folder is removed. Both
// benchmarks call it ahead of their loops, so making the pictures is not timed.
Setup& Shared() {
  static Setup setup;
  return setup;
}

void StillItemThroughTheProgram(benchmark::State& state) {
  Setup& s = Shared();
  const CString d = (s.folder + "/d.m1v").c_str(), x = (s.folder + "/x.m1v").c_str();
  const CString item = (s.folder + "/item.mpg").c_str();
  for (auto _ : state) {
    CString why;
    // The order matters: the multiplex reads the two streams the encodes have just written. The
    // first failure skips the rest, and its text in `why` becomes the benchmark's error.
    if (!EncodeStillPicture(s.full, DISC_FORMAT_VCD, false, MPEG_ASPECT_4_3, 0, 0, d, why) ||
        !EncodeStillPicture(s.quarter, DISC_FORMAT_VCD, true, MPEG_ASPECT_4_3, 0, 0, x, why) ||
        !MultiplexStillItem(item, d, x, why)) {
      state.SkipWithError(why.GetString());
      break;
    }
  }
  // A rate counter is divided by the measured time: 100 passes in 4 seconds show as 25 stills/s.
  state.counters["stills/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(StillItemThroughTheProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void StillItemWithFfmpegAlone(benchmark::State& state) {
  Setup& s = Shared();
  const std::string f = s.folder;
  // Joined by &&, so one failing step makes the whole command return non-zero. The last step
  // copies both streams into the VCD file without encoding them again.
  const std::string command =
      "ffmpeg -v error -y -i " + f + "/full.png -frames:v 1 -c:v mpeg1video -q:v 2 -f mpeg1video " + f +
      "/fd.m1v && ffmpeg -v error -y -i " + f +
      "/quarter.png -frames:v 1 -c:v mpeg1video -q:v 2 -f mpeg1video " + f +
      "/fx.m1v && ffmpeg -v error -y -f mpegvideo -i " + f + "/fd.m1v -f mpegvideo -i " + f +
      "/fx.m1v -map 0 -map 1 -c copy -f vcd " + f + "/fitem.mpg";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
  state.counters["stills/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time, because ffmpeg works in child processes whose CPU time the benchmark's own thread
// does not show.
BENCHMARK(StillItemWithFfmpegAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
