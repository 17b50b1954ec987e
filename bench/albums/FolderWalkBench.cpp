// The folder walk every add and collect goes through, over a tree of 1,000 folders of 100 empty
// photos each (101,000 entries, so the walk stops at its bound of 100,000):
//   folder_walk/bound   the whole walk to its bound, on the calling thread: listing, the facts of
//                       each entry, the real-folder and file-system checks of each folder
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/FolderWalk.h"

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;

struct Tree {
  std::string root =
      (std::filesystem::temp_directory_path() / ("folder-walk-bench-" + std::to_string(getpid()))).string();
  Tree() {
    for (int i = 0; i < kFolders; ++i) {
      const std::string folder = root + "/album " + std::to_string(i);
      std::filesystem::create_directories(folder);
      for (int j = 0; j < kFilesPerFolder; ++j)
        std::ofstream(folder + "/photo " + std::to_string(j) + ".jpg");
    }
  }
  ~Tree() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

void BM_WalkToTheBound(benchmark::State& state) {
  static Tree tree;
  size_t entries = 0;
  for (auto _ : state) {
    const pictavo::FolderWalkResult result = pictavo::WalkFolders(
        {tree.root}, {}, [](const pictavo::FolderWalkEntry&) { return pictavo::FolderWalkStep::kNext; });
    entries = result.entries;
    if (result.end != pictavo::FolderWalkEnd::kBounded)
      state.SkipWithError("the walk did not reach its bound");
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_WalkToTheBound)->Name("folder_walk/bound")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
