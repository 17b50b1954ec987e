// The work over every slide before an output and when a project opens, at 1,000 and 10,000
// slides (the check also once at 100,000) (hard links of one small JPEG, albums of 1,000): the check of the
// project's files as Create runs it (a worker looks at the files while the window's thread handles messages),
// and the reading of the project file. Reported: wall and CPU time a slide at each size, and the ratio of the
// two sizes' CPU time a slide, which stays near 1 when the cost grows in a straight line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "controls/ProjectFileCheck.h"
#include "modules/data/DVDProject.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/res/ResourceModule.h"
#include "tests/support/SlideProject.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

fs::path Folder() {
  return fs::temp_directory_path() / "pictavo-bench-checks";
}

// CPU milliseconds a slide, by benchmark and size, for the ratio printed at the end.
std::map<std::string, std::map<int, double>> g_cpuPerSlide;

void Note(benchmark::State& state, const char* what, int slides, double wallMs, double cpuMs) {
  state.SetIterationTime(wallMs / 1000.0);
  state.counters["wall_ms_per_slide"] = wallMs / slides;
  state.counters["cpu_ms_per_slide"] = cpuMs / slides;
  g_cpuPerSlide[what][slides] = cpuMs / slides;
}

void CreateChecks(benchmark::State& state) {
  const int slides = static_cast<int>(state.range(0));
  const std::vector<std::string> photos = pictavo::test::LinkedPhotos(Folder() / "photos", slides);
  for (auto _ : state) {
    CDVDProject project;  // just made: no list has drawn a photo, as after an open
    pictavo::test::FillSlides(project, photos);
    CDVDAlbumArray invalid;
    CAlbumBreakLinkInfoArray broken;
    BOOL cancelled = FALSE;
    const double cpu = pictavo::test::ProcessCpuMs();
    const auto start = Clock::now();
    const BOOL clean = CheckProjectFiles(project, invalid, broken, &cancelled);
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!clean || cancelled) state.SkipWithError("the photos were not all found good");
    Note(state, "create-checks", slides, wall, pictavo::test::ProcessCpuMs() - cpu);
  }
}
BENCHMARK(CreateChecks)->Arg(1000)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
// A project as large as one gets, once.
BENCHMARK(CreateChecks)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void ProjectRead(benchmark::State& state) {
  const int slides = static_cast<int>(state.range(0));
  const std::vector<std::string> photos = pictavo::test::LinkedPhotos(Folder() / "photos", slides);
  const std::string file = (Folder() / ("slides-" + std::to_string(slides) + ".r7m")).string();
  {
    CDVDProject saved;
    pictavo::test::FillSlides(saved, photos);
    if (!saved.SaveToFile(file.c_str())) state.SkipWithError("the project could not be saved");
  }
  for (auto _ : state) {
    CDVDProject project;
    int missing = 0;
    CStringArray missingFiles;
    const double cpu = pictavo::test::ProcessCpuMs();
    const auto start = Clock::now();
    if (!project.OpenFromFile(file.c_str(), missing, missingFiles, 0, -1))
      state.SkipWithError("the project could not be read");
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Note(state, "project-read", slides, wall, pictavo::test::ProcessCpuMs() - cpu);
  }
}
BENCHMARK(ProjectRead)->Arg(1000)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The check's loop on the window's thread and its popup, on the off-screen desktop.
  setenv("PICTAVO_DISPLAY", "headless", 0);
  if (!pictavo::display::Initialize()) return 1;
  pictavo::res::SetResourceRoot(std::string(PICTAVO_BIN_DIR) + "/resources");
  InitCommonControls();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [what, sizes] : g_cpuPerSlide)
    if (sizes.count(1000) && sizes.count(10000))
      std::printf("%s: %.4f ms of CPU a slide at 1,000, %.4f at 10,000: ratio %.2f\n", what.c_str(),
                  sizes.at(1000), sizes.at(10000), sizes.at(10000) / sizes.at(1000));
  return 0;
}
