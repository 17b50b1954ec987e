// The disc menu's DVD encode: one motion frame of a 720 x 576 page drawn and written as YUV into
// /dev/null (the frame path; a Latin title and one with colour emoji), and a whole page (the basic
// template's 12 s, 300 frames, with the default silence) through ffmpeg, the multiplexer and spumux.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/xml/DVDMenu.h"
#include "modules/xml/MenuRenderer.h"
#include "modules/yuv/YUVLib.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/Wait.h"

namespace {

void Load(CDVDMenu& menu, const char* title = "Our Year") {
  const std::string folder = std::string(PICTAVO_SOURCE_DIR) + "/data/template";
  menu.SetBasePath(folder.c_str());
  menu.SetTemplateXMLFile((folder + "/19basic.xml").c_str());
  pictavo::menu::MenuContent content;
  content.title = title;
  for (int i = 0; i < 6; ++i) content.albums.push_back({"Album " + std::to_string(i + 1), std::nullopt});
  menu.SetMenuContent(content);
  menu.SetTVScreenSize(720, 576, TRUE);
  menu.SetYUVSize(720, 576);
  menu.ParseMenu(0);
}

void BM_MenuFramePath(benchmark::State& state, const char* title) {
  CDVDMenu menu;
  Load(menu, title);
  pictavo::menu::Canvas canvas(720, 576);
  HANDLE sink = CreateFile("/dev/null", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  CYUVLib writer(1);
  if (sink == INVALID_HANDLE_VALUE || !writer.InitYUV(sink, 720, 576, 1, RGB(0, 0, 0), 0)) {
    state.SkipWithError("no sink");
    return;
  }
  std::vector<BYTE> bgr(720 * 3 * 576);
  int frame = 0;
  for (auto _ : state) {
    menu.DrawFrame(canvas.Dc(), frame++, 0);
    const pictavo::menu::PixelView view = canvas.Pixels();
    for (int y = 0; y < 576; ++y) {
      const uint32_t* from = view.Row(y);
      BYTE* to = bgr.data() + 720 * 3 * y;
      for (int x = 0; x < 720; ++x) {
        to[3 * x] = static_cast<BYTE>(from[x]);
        to[3 * x + 1] = static_cast<BYTE>(from[x] >> 8);
        to[3 * x + 2] = static_cast<BYTE>(from[x] >> 16);
      }
    }
    writer.AppendFrame(bgr.data(), 720, 576, 0, nullptr);
  }
  writer.CloseFile();
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_MenuFramePath, latin, "Our Year")->Unit(benchmark::kMillisecond);
// A title with colour emoji, blended with their own colours.
BENCHMARK_CAPTURE(BM_MenuFramePath, emoji, "Our Year \xF0\x9F\x8E\x82\xF0\x9F\x8E\x89")
    ->Unit(benchmark::kMillisecond);

void BM_EncodeOnePage(benchmark::State& state) {
  CDVDMenu menu;
  Load(menu);
  char pattern[] = "/tmp/bench-menu-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  menu.SetEncodeFolder(pattern);
  menu.SetDefaultMusicFile((std::string(PICTAVO_BIN_DIR) + "/default.mp2").c_str());
  for (auto _ : state) {
    if (!menu.EncodeAllPages()) state.SkipWithError(menu.GetEncodeError().GetString());
  }
  state.counters["frames/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * menu.GetTotalFrame(), benchmark::Counter::kIsRate);
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
}
BENCHMARK(BM_EncodeOnePage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
