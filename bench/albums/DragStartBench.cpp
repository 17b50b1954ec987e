// What starting a drag of photos costs the album editor's window: the photo page of a project of
// 1,000, 10,000 and 100,000 slides, every row selected, the page as large as a maximised window
// shows it; a drag started as the list starts one (LVN_BEGINDRAG at the first visible row: the
// picture of the visible selected rows made, the drag image begun, entered and painted once), then
// cancelled. Printed per size: the window thread's CPU time and the wall time of a start (median of
// the runs), the resident memory it adds (its peak above the resident before it, and what stays
// once the drag ended), and the size of the drag picture.
//
//   build/bench/bench_drag_start [runs] [slides...]     (default: 5 runs; 1000 10000 100000)
//
// With PICTAVO_DRAG_PICTURES=DIR set, each size's last start also writes DIR/drag-<slides>.png, the
// drag picture itself on magenta (where it lets through), and DIR/drag-<slides>-screen.png, the
// screen under it as the user sees it once painted, to compare two builds' pictures.
//
// Everything is written into a temporary folder, the program's settings too.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/AlbumPropSheet.h"
#include "albums/ExploreBarDlg.h"
#include "bench/PeakMemory.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/ImageList.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Png.h"
#include "platform/gdi/Surface.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/res/ResourceModule.h"
#include "services/LanguageFile.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "tests/albums/ProjectScale.h"

namespace fs = std::filesystem;

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// This process's resident memory (VmRSS), in kilobytes.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The drag picture drawn on magenta, and the screen where it shows, as PNG files.
void WritePictures(const std::string& dir, int slides, HIMAGELIST dragged, int width, int height) {
  const std::string stem = dir + "/drag-" + std::to_string(slides);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  const RECT all{0, 0, width, height};
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &all, magenta);
  DeleteObject(magenta);
  ImageList_Draw(dragged, 0, dc, 0, 0, ILD_TRANSPARENT);
  SelectObject(dc, old);
  DeleteDC(dc);
  pictavo::gdi::Surface picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.Row(y)[static_cast<size_t>(x)] =
          static_cast<const uint32_t*>(bits)[y * width + x] | 0xFF000000u;
  DeleteObject(section);
  pictavo::display::WritePng(picture, stem + ".png");
  const SIZE desktop{1280, 1024};
  if (const auto screen = pictavo::display::ComposeDesktop(desktop))
    pictavo::display::WritePng(*screen, stem + "-screen.png");
}

struct Start {
  double cpuMs = 0, wallMs = 0, peakMb = 0, keptMb = 0;
  int width = 0, height = 0;
};

// One drag started on the page's list as a press and a move start it, painted, then cancelled.
Start StartOneDrag(AlbumPhotoDlg& page, int slides, bool last) {
  CListCtrl& list = page.GetListCtrl();
  const int row = std::max(list.GetTopIndex(), 0);
  CRect item;
  list.GetItemRect(row, &item, LVIR_BOUNDS);
  NMLISTVIEW notify{};
  notify.hdr.hwndFrom = list.GetSafeHwnd();
  notify.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
  notify.hdr.code = LVN_BEGINDRAG;
  notify.iItem = row;
  notify.ptAction = item.CenterPoint();
  pictavo::test::PumpPending();
  const long before = ResidentKb();
  pictavo::bench::ResetPeak();
  Start start;
  const double cpu = ThreadCpuMs();
  const auto wall = std::chrono::steady_clock::now();
  page.SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
  pictavo::test::PumpPending();  // the drag picture's first paint
  start.cpuMs = ThreadCpuMs() - cpu;
  start.wallMs = projectscale::MsSince(wall);
  start.peakMb = (pictavo::bench::PeakSinceReset() - before) / 1024.0;
  POINT position{}, hotspot{};
  if (HIMAGELIST dragged = ImageList_GetDragImage(&position, &hotspot))
    ImageList_GetIconSize(dragged, &start.width, &start.height);
  const char* pictures = std::getenv("PICTAVO_DRAG_PICTURES");
  if (last && pictures != nullptr && *pictures != '\0')
    if (HIMAGELIST dragged = ImageList_GetDragImage(nullptr, nullptr))
      WritePictures(pictures, slides, dragged, start.width, start.height);
  page.SendMessage(WM_CANCELMODE);
  pictavo::test::PumpPending();
  start.keptMb = (ResidentKb() - before) / 1024.0;
  return start;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000, 100000};

  // As the program does at start-up: large blocks are mapped apart from the heap.
  pictavo::kernel::MapLargeBlocksApart();
  const fs::path scratch = fs::temp_directory_path() / ("pictavo-drag-start-" + std::to_string(getpid()));
  fs::create_directories(scratch / "home");
  setenv("HOME", (scratch / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  setenv("PICTAVO_DISPLAY", "headless", 0);
  setenv("LANG", projectscale::DesktopLocale().c_str(), 1);
  std::printf("LANG=%s, %s display\n", std::getenv("LANG"), std::getenv("PICTAVO_DISPLAY"));
  if (!pictavo::display::Initialize()) return 1;
  pictavo::res::SetResourceRoot(std::string(PICTAVO_BIN_DIR) + "/resources");
  const std::string data = std::string(PICTAVO_SOURCE_DIR) + "/data";
  pictavo::shell::SetLanguageRoot(data);
  g_skinMinor.Load(data.c_str(), "zel_en.xml", FALSE);
  g_skinMain.Load(data.c_str(), "zel_en.xml", FALSE);
  InitCommonControls();

  // The editor as a maximised main window holds it on a 1280 x 1024 screen.
  CWnd owner;
  owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 1024), nullptr, 0);
  ExploreBarDlg panel;
  panel.Create(IDD_EXPLORE_BAR, &owner);
  AlbumEditorDlg editor;
  editor.Create(IDD_ALBUM_EDITOR, &owner);
  editor.MoveWindow(0, 0, 1280, 1024);
  editor.ShowWindow(SW_SHOW);
  pictavo::test::PumpPending();

  const std::vector<std::string> photos = projectscale::MakePhotos(scratch / "photos", true);
  std::printf("%-8s %12s %12s %14s %14s %12s\n", "slides", "CPU ms", "wall ms", "peak +MB", "kept +MB",
              "picture");
  for (int slides : sizes) {
    const std::string path = (scratch / ("drag" + std::to_string(slides) + ".r7m")).string();
    if (!projectscale::WriteProject(path, slides, photos,
                                    std::string(PICTAVO_SOURCE_DIR) + "/samples/media/music.mp3")) {
      std::fprintf(stderr, "%d slides: the project could not be written\n", slides);
      return 1;
    }
    CStringArray missing;
    if (!editor.OpenProject(path.c_str(), missing)) {
      std::fprintf(stderr, "%d slides: the project could not be opened\n", slides);
      return 1;
    }
    projectscale::Settle(editor);
    AlbumPhotoDlg& page = editor.GetAlbumSheet().GetPhotoPage();
    page.OnSelectAll();
    projectscale::PaintNow(editor);
    projectscale::Settle(editor);
    std::vector<double> cpu, wall, peak, kept;
    Start last;
    for (int run = 0; run < runs; ++run) {
      last = StartOneDrag(page, slides, run + 1 == runs);
      cpu.push_back(last.cpuMs);
      wall.push_back(last.wallMs);
      peak.push_back(last.peakMb);
      kept.push_back(last.keptMb);
    }
    std::printf("%-8d %12.1f %12.1f %14.1f %14.1f %7d x %d\n", slides, Median(cpu), Median(wall),
                Median(peak), Median(kept), last.width, last.height);
    editor.NewProject();
    pictavo::test::PumpPending();
    fs::remove(path);
  }
  editor.DestroyWindow();
  panel.DestroyWindow();
  owner.DestroyWindow();
  pictavo::test::PumpPending();
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
