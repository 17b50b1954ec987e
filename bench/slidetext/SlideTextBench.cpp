// What a slide's text costs the frame path by its length: an album of photos (1600 x 1200, each
// with pan and zoom, 3 s and a 1 s transition), every slide carrying the same text object, made
// into frames by CSlideEncoder as a video output makes them (into /dev/null), once with a short
// text and once with a long one (65,000 characters unless --chars says, lines of about 60
// characters). Printed for each: the slide's objects drawn into a frame on their own the first
// time and the time after, then the output made twice (the second after the text was drawn
// once), each with its frames a second, the process's CPU time a frame and its resident peak.
//
//   build/bench/bench_slide_text [--chars N] [--slides K] [--size WxH] [scratch folder]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/PeakMemory.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "modules/effects/PanZoom.h"
#include "modules/image/CxImage.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/kernel/Wait.h"
#include "render/SlideEncoder.h"
#include "services/TransitionList.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double LoadAverage() {
  double load[1] = {};
  return getloadavg(load, 1) == 1 ? load[0] : 0;
}

// Words in lines of about 60 characters, `chars` characters in all.
std::string LongText(size_t chars) {
  static const char* const kWords[] = {"summer", "by",   "the",     "lake",  "with", "grandmother", "and",
                                       "the",    "dogs", "morning", "boats", "on",   "water",       "light"};
  std::string text;
  size_t line = 0;
  for (size_t i = 0; text.size() < chars; ++i) {
    const std::string word = kWords[i % std::size(kWords)];
    if (line > 0 && line + 1 + word.size() > 60) {
      text += "\r\n";
      line = 0;
    } else if (line > 0) {
      text += ' ';
      ++line;
    }
    text += word;
    line += word.size();
  }
  text.resize(chars);
  return text;
}

struct Output {
  double seconds = 0, cpu = 0;
  long peakKb = 0;
};
struct Run {
  long frames = 0;
  Output first, again;
  double firstDrawMs = 0, againDrawMs = 0;
};

CDVDImage* AddSlide(CDVDAlbumImage& album, const std::string& photo, const std::string& text, int x) {
  auto* slide = new CDVDImage(&album);
  slide->Put_strPathName(photo.c_str());
  slide->Put_nOneDuration(1);
  slide->Put_nTwoDuration(3);
  slide->Set_strTransName("Fade[TransitionLib]");
  slide->Set_nPanZoom(1 + album.GetImageCount() % (CPanZoomEx::GetPanZoomType_PresetCount() - 1), nullptr);
  auto* object = new CDVDImageText(slide);
  _DVDImageTextFont font;
  CDVDImageText::SetDefaultTextFontData(&font);
  object->SetDVDImageTextFont(&font);
  object->Set_strText(text.c_str());
  object->Set_ptPosition(POINT{x, 40});
  object->SetTextSize();
  slide->AddImageSprite(object, 0);
  album.AddDVDImage(slide);
  return slide;
}

Run Measure(const std::string& photo, const std::string& text, int slides, int width, int height) {
  GetProject()->NewProject();
  Run run;
  {
    // The objects of a slide of their own (its text elsewhere, so nothing of it is kept for the
    // output below) drawn into a frame as a moving slide's overlay has them drawn, twice.
    CDVDAlbumImage probe;
    CDVDImage* slide = AddSlide(probe, photo, text, 41);
    for (double* ms : {&run.firstDrawMs, &run.againDrawMs}) {
      const auto start = Clock::now();
      (void)slide->MakeObjectsOverlay(SIZE{width, height});
      *ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  }
  CDVDAlbumImage* album = GetProject()->AllocImageAlbum(nullptr);
  album->Set_strAlbumName("Text");
  album->Set_bAutoPanZoom(TRUE);
  GetProject()->AddAlbum(album);
  for (int i = 0; i < slides; ++i) AddSlide(*album, photo, text, 40);
  run.frames = static_cast<long>(album->GetTotalLength()) * GetProject()->Get_nFramesPerSecond();

  // The output twice: the second shows what a frame costs once the slide's text was drawn.
  for (int pass = 0; pass < 2; ++pass) {
    HANDLE file = CreateFile("/dev/null", GENERIC_WRITE, FILE_SHARE_WRITE | FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    CSlideEncoder encoder(1);
    encoder.SetOutputSize(width, height, 0, 0);
    encoder.SetRenderSize(width, height);
    pictavo::bench::ResetPeak();
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    const _tagSlideEncodeParam param{album, nullptr, cancel, done, file, 0, DVD_OUTPUT_PROFILE_GROUP, FALSE};
    encoder.Start(param);
    WaitForSingleObject(done, INFINITE);
    Output& output = pass == 0 ? run.first : run.again;
    output.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    output.cpu = CpuSeconds() - cpuStart;
    output.peakKb = pictavo::bench::PeakSinceReset();
    if (encoder.GetResult() != NO_ERROR) std::fprintf(stderr, "frame path failed: %u\n", encoder.GetResult());
    CloseHandle(done);
    CloseHandle(cancel);
    CloseHandle(file);
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  pictavo::kernel::MapLargeBlocksApart();
  size_t chars = 65000;
  int slides = 4, width = 1280, height = 720;
  std::string folder = fs::temp_directory_path().string();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--chars") == 0 && i + 1 < argc)
      chars = static_cast<size_t>(std::max(1, std::atoi(argv[++i])));
    else if (std::strcmp(argv[i], "--slides") == 0 && i + 1 < argc)
      slides = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
      std::sscanf(argv[++i], "%dx%d", &width, &height);
    else
      folder = argv[i];
  }
  const fs::path scratch = fs::path(folder) / ("pictavo-bench-slide-text-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::string photo = (scratch / "photo.jpg").string();
  if (std::system(("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1600x1200 -frames:v 1 -q:v 3 '" +
                   photo + "'")
                      .c_str()) != 0) {
    std::fprintf(stderr, "ffmpeg could not make the photo\n");
    return 1;
  }
  const std::string bin = PICTAVO_BIN_DIR;
  LoadBuiltInTransitions(bin.c_str());
  CDVDProject::g_m_strAppTempPathBase = (scratch / "base").c_str();

  for (const std::string& text : {std::string("Summer by the lake"), LongText(chars)}) {
    const Run run = Measure(photo, text, slides, width, height);
    std::printf(
        "%6zu characters, %d slides, %ld frames of %dx%d; the objects drawn into a frame %.1f ms the "
        "first time, %.1f ms again; load %.1f\n",
        text.size(), slides, run.frames, width, height, run.firstDrawMs, run.againDrawMs, LoadAverage());
    for (const auto& [name, output] :
         {std::pair<const char*, const Output&>{"  the output", run.first},
          std::pair<const char*, const Output&>{"  the same output again", run.again}})
      std::printf("%s: %.2f s, %.1f frames/s, CPU %.1f ms a frame, peak %ld MB\n", name, output.seconds,
                  static_cast<double>(run.frames) / output.seconds,
                  output.cpu * 1000 / static_cast<double>(run.frames), output.peakKb / 1024);
    std::fflush(stdout);
  }
  GetProject()->NewProject();
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
