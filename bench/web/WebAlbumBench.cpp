// Web albums: photos per second of a whole generation (pictures, thumbnails and pages) in each
// installed template, from the sample photos (run samples/make-samples.sh first).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "disc/engines/WebAlbumGenerator.h"
#include "disc/engines/WebTemplateManager.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"

namespace {

constexpr int kCopies = 8;  // of the five sample photos: 40 photos an album

// Takes the generator's messages and drops them, so the run reports only through the benchmark
// state.
void Quiet(HWND, LPCTSTR) {}

// Generates the same 40-photo album again and again in one style, whose index is the benchmark's
// argument.
void WebAlbum(benchmark::State& state) {
  const std::string source = PICTAVO_SOURCE_DIR;
  // One photo is looked up as a sign that the script has made all five.
  if (!std::filesystem::exists(source + "/samples/media/beach_landscape.jpg")) {
    state.SkipWithError("run samples/make-samples.sh first");
    return;
  }
  // The override has to be set before the scan, and is taken back right after it so that it does
  // not outlast this benchmark's own scan.
  CWebTemplateManager::SetTemplateRootOverride((source + "/data/web_template").c_str());
  CWebTemplateManager manager;
  manager.ScanTemplates();
  CWebTemplateManager::SetTemplateRootOverride(nullptr);
  manager.SelectStyle(static_cast<int>(state.range(0)));
  state.SetLabel(manager.GetStyleDisplayName(static_cast<int>(state.range(0))).Str());
  SetWebAlbumMessageHandler(Quiet);

  // Filled once, outside the timed loop; each pass generates from this same album.
  auto album = std::make_unique<CDVDAlbumImage>();
  for (int copy = 0; copy < kCopies; ++copy)
    for (const char* photo : {"beach_landscape", "tower_portrait", "valley_large", "bars_small", "wide_panorama"}) {
      auto* slide = new CDVDImage(album.get());
      slide->Put_strPathName((source + "/samples/media/" + photo + ".jpg").c_str());
      album->AddDVDImage(slide);
    }
  char pattern[] = "/tmp/pictavo-bench-web-XXXXXX";
  const std::string out = mkdtemp(pattern);
  for (auto _ : state) {
    WebAlbumSettings settings;
    // Loaded first, so that the album and folder set below stand whatever the template's settings
    // hold.
    manager.LoadTemplateSettings(&settings);
    settings.pAlbum = album.get();
    settings.strOutputFolder = (out + "/album").c_str();
    if (manager.Generate(settings) != 1) state.SkipWithError("the album was not written");
    // Deleting the output is not timed, and it leaves the next pass to write its album from
    // nothing.
    state.PauseTiming();
    std::filesystem::remove_all(out + "/album");
    state.ResumeTiming();
  }
  // Counts photos, not albums: 10 passes over 40 slides are 400 items.
  state.SetItemsProcessed(state.iterations() * album->GetImageCount());
  std::filesystem::remove_all(out);
  SetWebAlbumMessageHandler(nullptr);
}
// Both ends are included, so this makes four runs, for styles 0, 1, 2 and 3.
BENCHMARK(WebAlbum)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
