// Adding 2,000 and 10,000 camera-sized photos (4000 x 3000 JPEGs with EXIF) to an album through
// the album editor, as Add Photos does once its dialog closed (AddPhotoFiles), with the photo
// page in thumbnails view. Reported: the time until every photo is in the album and the photo
// list shows its row, and the longest stretch in which the window's thread took no input (the
// time between two of its waits for messages, where the display's input is taken).
//
// The photos are made once into a cache folder ($XDG_CACHE_HOME or ~/.cache, then
// pictavo-bench/camera-4000x3000): 24 distinct pictures with texture (so that decoding costs what
// a camera's photo costs) and an EXIF block with the date taken, linked under as many names as a
// run needs. The folder is never in the repository.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/ExploreBarDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/mfc/Afx.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 24;
using Clock = std::chrono::steady_clock;

void PumpPending() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// An EXIF block (APP1) with the orientation and the date taken, big-endian TIFF.
std::vector<uint8_t> ExifSegment(int index) {
  std::vector<uint8_t> tiff = {'M', 'M', 0, 42, 0, 0, 0, 8};
  const auto u16 = [&](unsigned v) {
    tiff.push_back(static_cast<uint8_t>(v >> 8));
    tiff.push_back(static_cast<uint8_t>(v));
  };
  const auto u32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) tiff.push_back(static_cast<uint8_t>(v >> shift));
  };
  // IFD0: Orientation, ExifIFD pointer. Then the Exif IFD: DateTimeOriginal.
  const uint32_t ifd0 = 8, exifIfd = ifd0 + 2 + 2 * 12 + 4, dateAt = exifIfd + 2 + 12 + 4;
  u16(2);
  u16(0x0112), u16(3), u32(1), u16(1), u16(0);
  u16(0x8769), u16(4), u32(1), u32(exifIfd);
  u32(0);
  u16(1);
  u16(0x9003), u16(2), u32(20), u32(dateAt);
  u32(0);
  char date[21];
  std::snprintf(date, sizeof date, "2025:07:%02d 10:%02d:00", 1 + index % 28, index % 60);
  tiff.insert(tiff.end(), date, date + 20);
  std::vector<uint8_t> segment = {0xFF, 0xE1};
  const size_t length = 2 + 6 + tiff.size();
  segment.push_back(static_cast<uint8_t>(length >> 8));
  segment.push_back(static_cast<uint8_t>(length));
  for (char c : {'E', 'x', 'i', 'f', '\0', '\0'}) segment.push_back(static_cast<uint8_t>(c));
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  return segment;
}

// A 4000 x 3000 picture with gradients and grain, saved as a JPEG of quality 90 with EXIF.
bool MakePicture(const fs::path& path, int index) {
  CxImage picture;
  if (picture.Create(4000, 3000, 24) == nullptr) return false;
  uint32_t seed = 2463534242u + static_cast<uint32_t>(index) * 7919u;
  for (DWORD y = 0; y < 3000; ++y) {
    BYTE* row = picture.GetBits(y);
    for (DWORD x = 0; x < 4000; ++x) {
      seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
      const int grain = static_cast<int>(seed & 31) - 16;
      row[x * 3 + 0] = static_cast<BYTE>(std::clamp(static_cast<int>((x * 255) / 4000) + grain, 0, 255));
      row[x * 3 + 1] = static_cast<BYTE>(std::clamp(static_cast<int>((y * 255) / 3000) + grain, 0, 255));
      const int wave = static_cast<int>((x + y + static_cast<DWORD>(index) * 97) % 256) / 2 + 64;
      row[x * 3 + 2] = static_cast<BYTE>(std::clamp(wave + grain, 0, 255));
    }
  }
  picture.SetJpegQuality(90);
  const fs::path plain = path.string() + ".plain";
  if (!picture.Save(plain.c_str(), CXIMAGE_FORMAT_JPG)) return false;
  std::ifstream in(plain, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  fs::remove(plain);
  if (bytes.size() < 4) return false;
  const std::vector<uint8_t> exif = ExifSegment(index);
  bytes.insert(bytes.begin() + 2, exif.begin(), exif.end());  // after SOI
  const fs::path part = path.string() + ".part";
  std::ofstream(part, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  fs::rename(part, path);
  return true;
}

fs::path CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const fs::path base = cache != nullptr && *cache != '\0' ? fs::path(cache)
                        : home != nullptr                  ? fs::path(home) / ".cache"
                                                           : fs::temp_directory_path();
  return base / "pictavo-bench" / "camera-4000x3000";
}

std::string Name(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%05d.JPG", index);
  return name;
}

// `count` photo names in the cache folder, made on first use.
std::vector<CString> Photos(int count) {
  const fs::path folder = CacheFolder();
  fs::create_directories(folder / "pictures");
  for (int i = 0; i < kPictures; ++i) {
    const fs::path picture = folder / "pictures" / ("picture" + std::to_string(i) + ".jpg");
    if (!fs::exists(picture) && !MakePicture(picture, i)) return {};
  }
  std::vector<CString> paths;
  for (int i = 0; i < count; ++i) {
    const fs::path name = folder / Name(i);
    if (!fs::exists(name))
      fs::create_hard_link(folder / "pictures" / ("picture" + std::to_string(i % kPictures) + ".jpg"), name);
    paths.emplace_back(name.c_str());
  }
  return paths;
}

// The longest time between two waits for input while the add runs.
struct InputGaps {
  bool adding = false;
  Clock::time_point last;
  double longestMs = 0;
  void Waited() {
    if (!adding) return;
    const auto now = Clock::now();
    longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
};

void AddPhotos(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<CString> photos = Photos(count);
  if (static_cast<int>(photos.size()) != count) {
    state.SkipWithError("the photos could not be made in the cache folder");
    return;
  }
  InputGaps gaps;
  pictavo::display::Headless()->SetIdleHandler([&gaps](pictavo::user::IdleWait) -> DWORD {
    gaps.Waited();
    return INFINITE;
  });
  CWnd owner;
  owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768), nullptr, 0);
  ExploreBarDlg panel;
  panel.Create(IDD_EXPLORE_BAR, &owner);
  AlbumEditorDlg editor;
  editor.Create(IDD_ALBUM_EDITOR, &owner);
  editor.MoveWindow(0, 200, 1024, 500);
  editor.ShowWindow(SW_SHOW);
  PumpPending();
  AlbumPhotoDlg& page = editor.GetAlbumSheet().GetPhotoPage();
  page.SetThumbnailView();
  double listedMs = 0, longestMs = 0;
  int run = 0;
  for (auto _ : state) {
    editor.NewProject();
    PumpPending();
    std::vector<CString> paths = photos;
    const auto start = Clock::now();
    gaps = InputGaps{true, start, 0};
    editor.AddPhotoFiles(std::move(paths));
    // As a message loop does: what is posted is handled, and the thread waits when there is none.
    while (editor.IsAddingPhotoFiles()) {
      MSG msg;
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      } else {
        WaitMessage();
      }
    }
    const double listed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    gaps.Waited();
    gaps.adding = false;
    CDVDAlbumImage* album = editor.GetCurrentImageAlbum();
    if (album == nullptr || album->GetImageCount() != count || page.GetListCtrl().GetItemCount() != count) {
      state.SkipWithError("the album or the list does not hold every photo");
      break;
    }
    std::fprintf(stderr,
                 "run %d: %d photos in the album and listed in %.0f ms; longest without input %.1f ms\n",
                 ++run, count, listed, gaps.longestMs);
    listedMs = std::max(listedMs, listed);
    longestMs = std::max(longestMs, gaps.longestMs);
    state.SetIterationTime(listed / 1000.0);
    page.StopThumbnailLoader(1);
    PumpPending();
  }
  state.counters["photos"] = count;
  state.counters["listed_ms"] = listedMs;
  state.counters["longest_no_input_ms"] = longestMs;
  editor.NewProject();
  editor.DestroyWindow();
  panel.DestroyWindow();
  owner.DestroyWindow();
  PumpPending();
  pictavo::display::Headless()->SetIdleHandler(nullptr);
}
BENCHMARK(AddPhotos)
    ->Name("add/camera-photos-listed")
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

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
