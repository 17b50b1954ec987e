// What the album editor's window pays for a project's size: projects of 1,000, 10,000 and 100,000
// slides (five small photos, each referenced many times, and three music clips) opened, each album page shown
// and painted (the Transition & Music page with its timeline), the timeline painted and scrolled, and the
// project saved (tests/albums/ProjectScale.h). Printed per step: the median milliseconds and the microseconds
// per slide, and the ratio of each size's time to the 1,000-slide time.
//
//   build/bench/bench_project_scale [runs] [slides...]     (default: 3 runs; 1000 10000 100000)
//
// Then, per size, the steps that once froze the window at 100,000 slides, timed once each: the
// open's longest stretch without input (between the read's progress reports, which pump as the
// main window's popup does, and the messages the thread takes, a 10 ms timer ticking), the first tab click
// after an open (the main window's "project reloaded" told first), Select All + Delete, and a drag of every
// second slide to the end (the drag picture of the visible selected rows, a hundred steps of it following
// the pointer, each painted, the drop's move and the refill), a copy of every second slide dropped after the
// last row, a save (its progress reports pumping as the main window's popup does), File > New, and the photo
// list filled again; for each, the whole and its longest stretch without a message taken.
//
// The photos are camera-like (gradients with grain), so each thumbnail is a busy 160 x 120
// picture; the memory held with the project open is printed per size, with what the thumbnail
// cache holds. 100,000 slides run once whatever `runs` says. Everything is written into a temporary folder,
// the program's settings too.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/AlbumPropSheet.h"
#include "albums/ExploreBarDlg.h"
#include "controls/DragDropHelper.h"
#include "modules/data/ThumbnailCache.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/Hooks.h"
#include "services/LanguageFile.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "tests/albums/ProjectScale.h"

namespace fs = std::filesystem;

namespace {

// This process's resident memory, in MB (VmRSS).
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// The read's progress reports, as the main window's popup takes them: each lets the waiting
// messages in. The longest stretch between two of them (or from the open's start to the first, or
// from the last to its end) is the longest the window takes no input.
struct ReportGaps {
  std::chrono::steady_clock::time_point start, last;
  double lastCpuMs = 0;
  double longestMs = 0;
  double longestCpuMs = 0;  // the thread's CPU time within the longest stretch
  double longestAtMs = 0;   // where it began, from the start
  static double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  }
  static ReportGaps Start() {
    ReportGaps gaps;
    gaps.start = gaps.last = std::chrono::steady_clock::now();
    gaps.lastCpuMs = ThreadCpuMs();
    return gaps;
  }
  void Note() {
    const auto now = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs();
    const double ms = std::chrono::duration<double, std::milli>(now - last).count();
    if (ms > longestMs) {
      longestMs = ms;
      longestCpuMs = cpu - lastCpuMs;
      longestAtMs = std::chrono::duration<double, std::milli>(last - start).count();
    }
    last = now;
    lastCpuMs = cpu;
  }
};
ReportGaps g_gaps;

// Every message the thread takes out of its queue is noted as a report is: with a timer ticking
// every 10 ms there is always one to take once the thread looks.
LRESULT CALLBACK NoteTakenMessage(int code, WPARAM remove, LPARAM msg) {
  if (code == HC_ACTION && remove == PM_REMOVE) g_gaps.Note();
  return CallNextHookEx(nullptr, code, remove, msg);
}
void CALLBACK IgnoreTick(HWND, UINT, UINT_PTR, DWORD) {}

// Notes the stretches without a message taken while it lives.
class DeafStretches {
 public:
  DeafStretches()
      : m_hook(SetWindowsHookEx(WH_GETMESSAGE, NoteTakenMessage, nullptr, GetCurrentThreadId())),
        m_tick(SetTimer(nullptr, 0, USER_TIMER_MINIMUM, IgnoreTick)) {
    g_gaps = ReportGaps::Start();
  }
  ~DeafStretches() {
    KillTimer(nullptr, m_tick);
    UnhookWindowsHookEx(m_hook);
  }
  DeafStretches(const DeafStretches&) = delete;
  DeafStretches& operator=(const DeafStretches&) = delete;
  double End(const char* what) {
    g_gaps.Note();
    std::printf(
        "  %s: longest stretch without a message %.1f ms (%.1f ms of the thread's CPU), from %.1f ms\n", what,
        g_gaps.longestMs, g_gaps.longestCpuMs, g_gaps.longestAtMs);
    return g_gaps.longestMs;
  }

 private:
  HHOOK m_hook;
  UINT_PTR m_tick;
};

const std::vector<std::string>& LargeStepNames() {
  static const std::vector<std::string> names = {"open's longest deaf stretch",
                                                 "first tab click after open",
                                                 "select all + delete",
                                                 "drag picture of the rows",
                                                 "drag step (each)",
                                                 "drop of half the slides",
                                                 "photo list fill",
                                                 "fill's longest deaf stretch",
                                                 "drag start+100 moves, deaf",
                                                 "drop's longest deaf stretch",
                                                 "copy drop of half",
                                                 "copy's longest deaf stretch",
                                                 "delete's longest deaf",
                                                 "save (popup pumping)",
                                                 "save's longest deaf stretch",
                                                 "File > New",
                                                 "New's longest deaf stretch"};
  return names;
}

// The steps MeasureLargeSteps times; File > New is timed after them, by main.
constexpr size_t kNewSteps = 2;

// A step timed whole, and its longest stretch without a message taken.
struct Timed {
  double wallMs = 0, deafMs = 0;
};
template <typename Step>
Timed TimeStep(const char* what, Step step) {
  DeafStretches stretches;
  const auto start = std::chrono::steady_clock::now();
  step();
  Timed timed;
  timed.wallMs = projectscale::MsSince(start);
  timed.deafMs = stretches.End(what);
  return timed;
}

// The steps above, once each, on the project at `path`; milliseconds in LargeStepNames() order.
std::vector<double> MeasureLargeSteps(AlbumEditorDlg& editor, const std::string& path) {
  using projectscale::MsSince;
  std::vector<double> ms;
  editor.NewProject();
  pictavo::test::PumpPending();
  CDVDProject::g_m_readwrite_callback = [](void*, float) {
    g_gaps.Note();
    pictavo::test::PumpPending();
    return 0;
  };
  std::optional<DeafStretches> stretches(std::in_place);
  CStringArray missing;
  const BOOL opened = editor.OpenProject(path.c_str(), missing);
  ms.push_back(stretches->End("open"));
  stretches.reset();
  CDVDProject::g_m_readwrite_callback = nullptr;
  if (!opened) return {};
  projectscale::Settle(editor);

  // The photo list filled again, as a drop or an add refills it.
  AlbumPhotoDlg& photos = editor.GetAlbumSheet().GetPhotoPage();
  stretches.emplace();
  auto fillStart = std::chrono::steady_clock::now();
  photos.FillPhotoList(photos.GetAlbum(), TRUE);
  const double fill = MsSince(fillStart);
  const double fillDeaf = stretches->End("fill");
  stretches.reset();
  projectscale::Settle(editor);

  editor.SendMessage(WM_PROJECT_RELOADED, 1, 0);
  auto start = std::chrono::steady_clock::now();
  editor.SendMessage(WM_ALBUM_TAB_SELECTED, 0);
  projectscale::PaintNow(editor);
  ms.push_back(MsSince(start));
  projectscale::Settle(editor);

  AlbumPhotoDlg& page = editor.GetAlbumSheet().GetPhotoPage();
  CListCtrl& list = page.GetListCtrl();
  const auto selectEverySecond = [&] {
    list.SetItemState(-1, 0, LVIS_SELECTED);
    for (int row = 0; row < list.GetItemCount(); row += 2)
      list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  };
  // Every second slide selected, dragged and dropped after the last row.
  selectEverySecond();
  double picture = 0, move = 0;
  const Timed drag = TimeStep("drag start and 100 moves", [&] {
    start = std::chrono::steady_clock::now();
    POINT origin{};
    std::unique_ptr<CImageList> image(CListCtrlDragHelper::BuildSelectionImage(&list, &origin));
    picture = MsSince(start);
    // A hundred steps of the picture following the pointer over the desktop, each as the drag
    // helper takes a mouse move (moved, hidden while the targets repaint, shown again) and each
    // painted before the next, as when the pointer moves slower than the window paints.
    if (image != nullptr && image->BeginDrag(0, CPoint(0, 0))) {
      CImageList::DragEnter(nullptr, CPoint(100, 100));
      pictavo::test::PumpPending();
      start = std::chrono::steady_clock::now();
      for (int i = 1; i <= 100; ++i) {
        CImageList::DragMove(CPoint(100 + 3 * i, 100 + 2 * i));
        CImageList::DragShowNolock(FALSE);
        CImageList::DragShowNolock(TRUE);
        pictavo::test::PumpPending();
      }
      move = MsSince(start) / 100;
      CImageList::EndDrag();
    }
  });
  const Timed drop = TimeStep("drop", [&] {
    page.MoveSelectionTo(-1);
    projectscale::PaintNow(editor);
  });
  projectscale::Settle(editor);

  // Every second slide copied after the last row (a Ctrl+drag's drop).
  selectEverySecond();
  const Timed copy = TimeStep("copy drop", [&] {
    page.CopySelectionTo(-1);
    projectscale::PaintNow(editor);
  });
  projectscale::Settle(editor);

  // Saved as File > Save does, the progress reports letting the waiting messages in as the main
  // window's popup does.
  CDVDProject::g_m_readwrite_callback = [](void*, float) {
    g_gaps.Note();
    pictavo::test::PumpPending();
    return 0;
  };
  const std::string saved = path + ".saved.r7m";
  const Timed save = TimeStep("save", [&] { GetProject()->SaveToFile(saved.c_str()); });
  CDVDProject::g_m_readwrite_callback = nullptr;
  std::error_code ignored;
  fs::remove(saved, ignored);
  projectscale::Settle(editor);

  page.OnSelectAll();
  const Timed removal = TimeStep("select all + delete", [&] {
    editor.RemoveSelectedPhotos();
    projectscale::PaintNow(editor);
  });
  ms.push_back(removal.wallMs);
  ms.push_back(picture);
  ms.push_back(move);
  ms.push_back(drop.wallMs);
  ms.push_back(fill);
  ms.push_back(fillDeaf);
  ms.push_back(drag.deafMs);
  ms.push_back(drop.deafMs);
  ms.push_back(copy.wallMs);
  ms.push_back(copy.deafMs);
  ms.push_back(removal.deafMs);
  ms.push_back(save.wallMs);
  ms.push_back(save.deafMs);
  editor.NewProject();
  pictavo::test::PumpPending();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 10000, 100000};

  const fs::path scratch = fs::temp_directory_path() / ("pictavo-project-scale-" + std::to_string(getpid()));
  fs::create_directories(scratch / "home");
  setenv("HOME", (scratch / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  setenv("PICTAVO_DISPLAY", "headless", 0);
  // Numbers on rows are formatted as a desktop formats them.
  setenv("LANG", projectscale::DesktopLocale().c_str(), 1);
  std::printf("LANG=%s, %s display\n", std::getenv("LANG"), std::getenv("PICTAVO_DISPLAY"));
  if (!pictavo::display::Initialize()) return 1;
  pictavo::res::SetResourceRoot(std::string(PICTAVO_BIN_DIR) + "/resources");
  const std::string data = std::string(PICTAVO_SOURCE_DIR) + "/data";
  pictavo::shell::SetLanguageRoot(data);
  g_skinMinor.Load(data.c_str(), "zel_en.xml", FALSE);
  g_skinMain.Load(data.c_str(), "zel_en.xml", FALSE);
  InitCommonControls();

  CWnd owner;
  owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
  ExploreBarDlg panel;
  panel.Create(IDD_EXPLORE_BAR, &owner);
  AlbumEditorDlg editor;
  editor.Create(IDD_ALBUM_EDITOR, &owner);
  editor.MoveWindow(0, 0, 1000, 500);
  editor.ShowWindow(SW_SHOW);
  pictavo::test::PumpPending();

  const std::vector<std::string> photos = projectscale::MakePhotos(scratch / "photos", true);
  std::vector<std::vector<double>> results, large;
  const double baseMb = ResidentMb();
  for (int slides : sizes) {
    const std::string path = (scratch / ("scale" + std::to_string(slides) + ".r7m")).string();
    if (!projectscale::WriteProject(path, slides, photos,
                                    std::string(PICTAVO_SOURCE_DIR) + "/samples/media/music.mp3")) {
      std::fprintf(stderr, "%d slides: the project could not be written\n", slides);
      return 1;
    }
    results.push_back(
        projectscale::Measure(editor, path, (scratch / "saved.r7m").string(), slides >= 100000 ? 1 : runs));
    if (results.back().empty()) {
      std::fprintf(stderr, "%d slides: the project could not be opened or saved\n", slides);
      return 1;
    }
    large.push_back(MeasureLargeSteps(editor, path));
    if (large.back().size() != LargeStepNames().size() - kNewSteps) {
      std::fprintf(stderr, "%d slides: the project could not be opened for the large steps\n", slides);
      return 1;
    }
    // The project held with every thumbnail made: opened once more, its pages shown.
    CStringArray missing;
    editor.OpenProject(path.c_str(), missing);
    projectscale::Settle(editor);
    const double heldMb = ResidentMb();
    std::printf(
        "%d slides: %.0f MB resident with the project open and its thumbnails made, %.0f MB above the "
        "empty editor (%.1f KB a slide)\n",
        slides, heldMb, heldMb - baseMb, (heldMb - baseMb) * 1024 / slides);
    // For comparison, every thumbnail held decoded beside its slide as well, as slides once kept
    // them. What is freed here stays with the process: a later size is best run on its own.
    const pictavo::data::ThumbnailCache& cache = pictavo::data::ThumbnailCache::Instance();
    const size_t cached = cache.Count(), cachedBytes = cache.HeldBytes();
    size_t packed = 0;
    std::vector<std::unique_ptr<CxImage>> decoded;
    CDVDProject* project = GetProject();
    for (int a = 0; a < project->GetAlbumCount(); ++a) {
      if (!project->GetAlbum(a)->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) continue;
      const auto* album = static_cast<const CDVDAlbumImage*>(project->GetAlbum(a));
      for (int i = 0; i < album->GetImageCount(); ++i) {
        const CDVDImage* slide = album->GetImage(i);
        if (!slide->HasThumbnail()) continue;
        packed += slide->m_thumbnail->size();
        decoded.push_back(std::make_unique<CxImage>(*slide->GetThumbnail(0, 0)));
      }
    }
    const double allDecodedMb = ResidentMb();
    const size_t made = decoded.size();
    std::printf(
        "  %zu thumbnails made, %.1f KB each encoded; the cache holds %zu decoded (%.1f MB of %.0f)\n", made,
        made > 0 ? packed / 1024.0 / made : 0.0, cached, cachedBytes / 1048576.0, cache.Budget() / 1048576.0);
    std::printf("  with every thumbnail held decoded as well: %.0f MB resident (%.1f KB a slide)\n",
                allDecodedMb, (allDecodedMb - baseMb) * 1024 / slides);
    decoded.clear();
    const Timed renew = TimeStep("File > New", [&] {
      editor.NewProject();
      pictavo::test::PumpPending();
    });
    large.back().push_back(renew.wallMs);
    large.back().push_back(renew.deafMs);
    const double afterNewMb = ResidentMb();
    std::printf("  after File > New: %.0f MB resident, %.0f MB above the empty editor\n", afterNewMb,
                afterNewMb - baseMb);
    fs::remove(path);
  }
  std::printf("%-24s", "step (median ms)");
  for (int slides : sizes) std::printf(" %10d %8s %6s", slides, "us/slide", "ratio");
  std::printf("\n");
  for (size_t step = 0; step < projectscale::StepNames().size(); ++step) {
    std::printf("%-24s", projectscale::StepNames()[step].c_str());
    for (size_t k = 0; k < sizes.size(); ++k) {
      const double ms = results[k][step];
      const double base = results[0][step];
      std::printf(" %10.2f %8.3f %6.1f", ms, 1000 * ms / sizes[k], base > 0 ? ms / base : 0.0);
    }
    std::printf("\n");
  }
  std::printf("%-28s", "step (ms, once)");
  for (int slides : sizes) std::printf(" %10d", slides);
  std::printf("\n");
  for (size_t step = 0; step < LargeStepNames().size(); ++step) {
    std::printf("%-28s", LargeStepNames()[step].c_str());
    for (size_t k = 0; k < sizes.size(); ++k) std::printf(" %10.1f", large[k][step]);
    std::printf("\n");
  }
  editor.NewProject();
  editor.DestroyWindow();
  panel.DestroyWindow();
  owner.DestroyWindow();
  pictavo::test::PumpPending();
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
