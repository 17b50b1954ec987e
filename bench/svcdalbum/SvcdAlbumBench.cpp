// A Super-Video-CD album (eight photos of 2 s, PAL, no music: 400 frames) through the worker's
// album encoder (slide renderer, frame pipe, ffmpeg MPEG-2 480 x 576, layer II sound, the svcd
// multiplex), beside ffmpeg alone encoding as many frames of the render size from a YUV4MPEG file
// with the same settings and multiplexing them with the same sound.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/VcdEncodeWorker.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Module.h"

namespace {

// At 25 frames a second this gives 8 * 2 * 25 = 400. It has to agree with the slide durations and
// the -framerate of the ffmpeg inputs below, or the two rates stop being comparable.
constexpr int kPhotos = 8, kSeconds = 2, kFrames = kPhotos * kSeconds * 25;

struct Setup {
  std::string folder;
  CDVDAlbumImage* album = nullptr;
  Setup() {
    // mkdtemp writes the unique suffix into this buffer, so it must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/pictavo-svcdbench-XXXXXX";
    folder = mkdtemp(pattern);
    CDVDProject* project = GetProject();
    project->NewProject();
    project->Put_strTempFilePathBase((folder + "/temp").c_str());
    project->SetOutputDiscFormat(DVD_OUTPUT_SVCD);
    project->GetOptionsData()->nTVSystem = 1;
    project->GetOptionsData()->nAspectCorrection = 1;
    album = project->AllocImageAlbum(nullptr);
    album->Set_strAlbumName("Bench");
    album->Set_bAutoPanZoom(FALSE);
    project->AddAlbum(album);
    for (int i = 0; i < kPhotos; ++i) {
      // The red ramp moves 40 levels per photo, so no two slides hold the same picture: at x = 0
      // photo 1 starts at 40 and photo 7 at 280 % 256 = 24.
      CxImage photo;
      photo.Create(1024, 768, 24);
      for (DWORD y = 0; y < 768; ++y)
        for (DWORD x = 0; x < 1024; ++x)
          photo.SetPixelColor(x, y, RGB((x + 40 * i) % 256, y % 256, (x ^ y) % 256));
      const std::string path = folder + "/p" + std::to_string(i) + ".jpg";
      photo.Save(path.c_str(), CXIMAGE_FORMAT_JPG);
      auto* slide = new CDVDImage(album);
      slide->Put_strPathName(path.c_str());
      // With no time given to a transition, a slide lasts just its kSeconds, which keeps the album
      // as long as the plain concatenation made below.
      slide->Put_nOneDuration(0);
      slide->Put_nTwoDuration(kSeconds);
      slide->Set_strTransName("");
      slide->Set_nPanZoom(0, nullptr);
      album->AddDVDImage(slide);
    }
    CDVDProject::g_m_strMPEG2DumpPipeName = "\\\\.\\pipe\\svcd_album_bench_mpeg2enc";
    g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The same frames for ffmpeg alone: each photo held 2 s at the slide renderer's 768 x 576
    // (4:3 correction).
    std::string command = "ffmpeg -v error -y";
    std::string inputs;
    for (int i = 0; i < kPhotos; ++i) {
      // These options apply to the input that follows them, so they stand before its -i. Each
      // still is repeated for 2 s at 25 frames a second, 50 frames.
      command += " -loop 1 -framerate 25 -t " + std::to_string(kSeconds) + " -i " + folder + "/p" +
                 std::to_string(i) + ".jpg";
      inputs += "[" + std::to_string(i) + ":v]";
    }
    command += " -filter_complex " + inputs + "concat=n=" + std::to_string(kPhotos) +
               ":v=1:a=0,scale=768:576 -pix_fmt yuv420p -f yuv4mpegpipe " + folder + "/frames.y4m";
    // A failure is only reported, because the worker's benchmark does not read frames.y4m.
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "no frames for ffmpeg alone\n");
  }
  ~Setup() { std::filesystem::remove_all(folder); }
};

// Built on the first call, which both benchmarks make ahead of their timed loop, so making photos
// and frames is not measured. The folder lasts until the program exits.
Setup& Shared() {
  static Setup setup;
  return setup;
}

void SvcdAlbumThroughTheWorker(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    int encoded = 0;
    // A successful return with nothing encoded also counts as a failure.
    if (!EncodeSvcdAlbum(s.album, &encoded, 1) || !encoded) {
      state.SkipWithError(TakeVcdFailure().GetString());
      break;
    }
  }
  // kIsRate divides the total by the elapsed time: 3 iterations are 1200 frames, so 6 s would show
  // 200 frames/s.
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}
// Wall-clock time is needed because ffmpeg runs in processes of its own, whose CPU time the
// benchmark's thread does not show.
BENCHMARK(SvcdAlbumThroughTheWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void SvcdAlbumWithFfmpegAlone(benchmark::State& state) {
  Setup& s = Shared();
  const std::string f = s.folder;
  const std::string sound = pictavo::ExecutableFolder() + "/default.mp2";
  // Both steps are timed together, and && skips the multiplexing when encoding fails. The sound is
  // copied, not encoded, and -y lets each iteration overwrite the last one's files.
  const std::string command =
      "ffmpeg -v error -y -f yuv4mpegpipe -i " + f +
      "/frames.y4m -vf scale=480:576 -r 25 -pix_fmt yuv420p -aspect 4:3 -c:v mpeg2video -g 15 -b:v 2000k "
      "-maxrate 2000k -bufsize 368640 -scan_offset 1 -trellis 1 -lmax 100000 -an -f mpeg2video " +
      f + "/alone.m2v && ffmpeg -v error -y -f mpegvideo -i " + f + "/alone.m2v -i " + sound +
      " -map 0:v -map 1:a -c copy -shortest -f svcd " + f + "/alone.mpg";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}
BENCHMARK(SvcdAlbumWithFfmpegAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
