// The check of a project's files before an output, with 1,000 camera-sized photos (4000 x 3000
// JPEGs, hard links of one generated picture) in one album, as Create runs it: workers look at
// the files while the window's thread keeps handling messages, in a project just opened (every
// photo decoded as its thumbnail) and in one whose thumbnails are made (nothing to decode).
// Reported: the whole check, and the longest the window's thread went without handling a message
// (the gap between two ticks of a 10 ms timer, which is what a user's click or a repaint would
// have waited). For comparison, the time one thread spends on one photo's thumbnail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/ProjectFileCheck.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 1000;
using Clock = std::chrono::steady_clock;

fs::path PhotoPath(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
  return fs::temp_directory_path() / "pictavo-bench-check" / name;
}

void MakePhotos() {
  fs::create_directories(PhotoPath(0).parent_path());
  if (!fs::exists(PhotoPath(0)))
    CDVDImage::CreateBlankImage(PhotoPath(0).c_str(), RGB(90, 140, 200), 4000, 3000);
  for (int i = 1; i < kPhotos; ++i)
    if (!fs::exists(PhotoPath(i))) fs::create_hard_link(PhotoPath(0), PhotoPath(i));
}

CDVDAlbumImage* MakeAlbum(CDVDProject& project) {
  CDVDAlbumImage* album = project.AllocImageAlbum(nullptr);
  album->Set_strAlbumName("Camera");
  project.AddAlbum(album);
  for (int i = 0; i < kPhotos; ++i) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(PhotoPath(i).c_str());
    album->AddDVDImage(slide);
  }
  return album;
}

// The window's thread's ticks: the longest gap between two handled ticks.
Clock::time_point g_lastTick;
double g_longestGapMs = 0;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  const auto now = Clock::now();
  g_longestGapMs =
      std::max(g_longestGapMs, std::chrono::duration<double, std::milli>(now - g_lastTick).count());
  g_lastTick = now;
}

// `shown`: the photos' thumbnails were made from the files as they are (a check ran before, or the
// lists showed them), so the check has nothing to decode.
void CheckThousandPhotos(benchmark::State& state, bool shown) {
  MakePhotos();
  double longest = 0, slowest = 0;
  int run = 0;
  for (auto _ : state) {
    CDVDProject project;
    MakeAlbum(project);
    if (shown) {
      state.PauseTiming();
      CDVDAlbumArray invalid;
      CAlbumBreakLinkInfoArray broken;
      project.FindInvalidObject(invalid, broken);
      state.ResumeTiming();
    }
    g_longestGapMs = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, Tick);
    const auto start = Clock::now();
    g_lastTick = start;
    CDVDAlbumArray invalid;
    CAlbumBreakLinkInfoArray broken;
    BOOL cancelled = FALSE;
    const BOOL clean = CheckProjectFiles(project, invalid, broken, &cancelled);
    const auto end = Clock::now();
    Tick(nullptr, 0, 0, 0);  // the stretch from the last tick to the check's end counts too
    KillTimer(nullptr, timer);
    if (!clean || cancelled) {
      state.SkipWithError("the photos were not all found good");
      break;
    }
    const double took = std::chrono::duration<double, std::milli>(end - start).count();
    std::fprintf(stderr,
                 "run %d: %d photos checked in %.0f ms, window's thread at most %.1f ms without a message\n",
                 ++run, kPhotos, took, g_longestGapMs);
    longest = std::max(longest, g_longestGapMs);
    slowest = std::max(slowest, took);
    state.SetIterationTime(took / 1000.0);
  }
  state.counters["photos"] = kPhotos;
  state.counters["check_ms"] = slowest;
  state.counters["longest_unanswered_ms"] = longest;
}
BENCHMARK_CAPTURE(CheckThousandPhotos, just_opened, false)
    ->Name("check/1000-camera-photos-just-opened")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(CheckThousandPhotos, shown, true)
    ->Name("check/1000-camera-photos-shown")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// What the window's thread spent on one photo when the check made its thumbnail there.
void DecodeOnePhotosThumbnail(benchmark::State& state) {
  MakePhotos();
  CDVDProject project;
  CDVDAlbumImage* album = MakeAlbum(project);
  int i = 0;
  for (auto _ : state) {
    CDVDImage* slide = album->GetImage(i++ % kPhotos);
    if (!slide->UpdateThumbnail()) state.SkipWithError("the photo did not decode");
  }
}
BENCHMARK(DecodeOnePhotosThumbnail)
    ->Name("before/thumbnail-of-one-camera-photo")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  setenv("PICTAVO_DISPLAY", "headless", 0);
  if (!pictavo::display::Initialize()) return 1;
  pictavo::res::SetResourceRoot(std::string(PICTAVO_BIN_DIR) + "/resources");
  InitCommonControls();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
