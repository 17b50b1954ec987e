// What starting an output costs the window's thread on a project of 1,000, 10,000 and 100,000
// distinct photos (each slide a link of its own to one of 20 camera-sized photos, as
// bench_project_estimate makes them): Create (the output page's MP4 command), Create Disc Image
// File and Burn (the burn page's command, a PAL DVD, with the image box or the burn box ticked),
// each from the click until the job's first window (the encode dialog, or the first question
// after the check) takes input. A 10 ms timer on the window's thread ticks whenever the thread
// handles messages; printed: the whole stretch, the longest gap between two ticks (what a click
// or a repaint would have waited) with the thread's CPU time in it (CLOCK_THREAD_CPUTIME_ID), the
// thread's CPU time over the whole stretch, the window that ended it, and the load average.
// Every window the job opens after that is cancelled at once.
//
//   build/bin/bench_job_start [--cached] [--shown] [--music] [--commands create,image,burn] [slides...]
//   build/bin/bench_job_start --sweep [slides...]
//   build/bin/bench_job_start --clips N [--clip WxH:SECONDS]
//
// --cached: the photo cache holds a current record of every photo (all naming one real copy),
// so that each lookup finds a record and looks at the photo's file; otherwise the cache is empty.
// --shown: every slide has a thumbnail made from its file as it is, as once the album editor's
// list showed the project (the check then reads the photos' headers only).
// --music: the album has a music file (20 s), which the check visits after every slide.
// --sweep: the other commands that walk every slide on the window's thread, in the album editor
// (a maximised window) holding a project of distinct links to five small photos: the project
// opened, the estimate's facts taken (the first walk after the open, again, and after other
// memory was read through so that the slides' memory is cold in the caches), Save,
// Select All, the album cards and the status bar counting the slides again, Randomize, Remove of
// one slide and of every slide; each its wall time and the window thread's CPU time.
// --clips: a project of one video album of N clips (copies of one clip ffmpeg makes, 64 x 48 and
// 1 s unless --clip says) saved to a file, then in the album editor: the open as the main window
// makes it (the read, its popup pumping the windows, the editor's pages filled and painted, the
// clips' check the window starts after it), the DVD estimate a burn makes (the worker measures,
// the window waits for its message), Create (MP4) and Burn until the job's first window.
// Everything is written into a temporary folder, the program's settings too.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/AlbumPropSheet.h"
#include "albums/ExploreBarDlg.h"
#include "controls/ProgressWnd.h"
#include "controls/ProjectFileCheck.h"
#include "disc/pages/DiscSizeEstimate.h"
#include "disc/pages/DiscSizeWorker.h"
#include "disc/pages/PageBurn.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/MediaProbe.h"
#include "modules/data/ProjectMedia.h"
#include "modules/data/SilentMusic.h"
#include "modules/data/ThumbnailCache.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "platform/display/Display.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/User.h"
#include "render/AlbumVideoProfilePage.h"
#include "render/PhotoCache.h"
#include "render/PhotoCacheIndex.h"
#include "services/AppSettings.h"
#include "services/LanguageFile.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "shell/SlideshowApp.h"
#include "tests/albums/ProjectScale.h"
#include "tests/support/MessagePump.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one;
}

// The window thread's ticks while a command runs, and the windows it opens.
struct Watch {
  bool measuring = false;
  Clock::time_point start, last, stopped;
  double startCpu = 0, lastCpu = 0, stoppedCpu = 0;
  double longestMs = 0, longestCpuMs = 0;
  std::string endedBy;
  std::set<HWND> keep;     // the hosts, never closed
  std::string checkTitle;  // the check's popup, which the command itself ends
};
Watch g_watch;

void Stop(const std::string& why) {
  if (!g_watch.measuring) return;
  const auto now = Clock::now();
  const double cpu = ThreadCpuMs();
  const double gap = std::chrono::duration<double, std::milli>(now - g_watch.last).count();
  if (gap > g_watch.longestMs) {
    g_watch.longestMs = gap;
    g_watch.longestCpuMs = cpu - g_watch.lastCpu;
  }
  g_watch.measuring = false;
  g_watch.stopped = now;
  g_watch.stoppedCpu = cpu;
  g_watch.endedBy = why;
}

std::string TitleOf(HWND hwnd) {
  char text[256] = {};
  ::GetWindowText(hwnd, text, sizeof text);
  return text;
}

// Cancels a window the job opened: a progress popup by its Cancel, a dialog or a box by its loop.
void Cancel(HWND hwnd) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (dynamic_cast<CProgressPopupWnd*>(wnd) != nullptr) {
    ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_PROGRESS_CANCEL, BN_CLICKED), 0);
    return;
  }
  if (wnd != nullptr) wnd->EndModalLoop(IDCANCEL);
  char name[32] = {};
  ::GetClassName(hwnd, name, sizeof name);
  if (std::strcmp(name, "#32770") == 0) ::EndDialog(hwnd, IDCANCEL);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_watch.measuring) {
    const auto now = Clock::now();
    const double cpu = ThreadCpuMs();
    const double gap = std::chrono::duration<double, std::milli>(now - g_watch.last).count();
    if (gap > g_watch.longestMs) {
      g_watch.longestMs = gap;
      g_watch.longestCpuMs = cpu - g_watch.lastCpu;
    }
    g_watch.last = now;
    g_watch.lastCpu = cpu;
  }
  std::vector<HWND> opened;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM list) -> BOOL {
        // The check's popup shows its percentage after its title.
        if (::IsWindowVisible(hwnd) && g_watch.keep.count(hwnd) == 0 &&
            TitleOf(hwnd).rfind(g_watch.checkTitle, 0) != 0)
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&opened));
  for (HWND hwnd : opened) {
    Stop("\"" + TitleOf(hwnd) + "\"");
    Cancel(hwnd);
  }
}

struct Figures {
  double wallMs = 0, cpuMs = 0, longestMs = 0, longestCpuMs = 0;
  std::string endedBy;
};

template <typename Command>
Figures Measure(Command command) {
  g_watch.longestMs = g_watch.longestCpuMs = 0;
  g_watch.endedBy.clear();
  g_watch.start = g_watch.last = Clock::now();
  g_watch.startCpu = g_watch.lastCpu = ThreadCpuMs();
  g_watch.measuring = true;
  command();
  Stop("the command's end");
  Figures figures;
  figures.wallMs = std::chrono::duration<double, std::milli>(g_watch.stopped - g_watch.start).count();
  figures.cpuMs = g_watch.stoppedCpu - g_watch.startCpu;
  figures.longestMs = g_watch.longestMs;
  figures.longestCpuMs = g_watch.longestCpuMs;
  figures.endedBy = g_watch.endedBy;
  // What the job left behind ends before the next run.
  MSG msg;
  for (int i = 0; i < 50 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return figures;
}

// 20 camera-sized photos, made once.
std::vector<std::string> MakePhotos(const std::string& folder) {
  static const char* const kSources[] = {"testsrc2", "mandelbrot", "smptehdbars", "rgbtestsrc", "cellauto"};
  std::vector<std::string> photos;
  fs::create_directories(folder);
  for (int k = 0; k < 20; ++k) {
    const std::string photo = folder + "/photo" + std::to_string(k) + ".jpg";
    photos.push_back(photo);
    if (fs::exists(photo)) continue;
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(kSources[k % 5]) +
                                "=size=4000x3000 -vf hue=h=" + std::to_string(k * 17) +
                                " -frames:v 1 -q:v 3 '" + photo + "'";
    if (std::system(command.c_str()) != 0) return {};
  }
  return photos;
}

// With --shown, every slide has the thumbnail a list made of its file as it is (one small picture
// shared by all), as after the album editor showed the project.
bool g_shown = false;
// With --music, the album has a music file: the check visits it after every slide.
std::string g_music;

// A project of one photo album of `slides` slides, each a link of its own to one of the photos.
std::vector<std::string> MakeProject(const std::string& links, int slides,
                                     const std::vector<std::string>& photos, int outputType) {
  static pictavo::data::PackedThumbnail thumbnail = [] {
    CxImage picture;
    picture.Create(16, 12, 24);
    return pictavo::data::PackThumbnail(picture);
  }();
  CDVDProject* project = GetProject();
  project->NewProject();
  project->SetEmOutputType(outputType);
  CDVDAlbumImage* album = project->AllocImageAlbum(nullptr);
  album->Set_strAlbumName("Many");
  project->AddAlbum(album);
  fs::create_directories(links);
  CDVDImageArray all;
  std::vector<std::string> paths;
  for (int i = 0; i < slides; ++i) {
    const std::string link = links + "/link" + std::to_string(i) + ".jpg";
    if (!fs::is_symlink(link)) fs::create_symlink(photos[static_cast<size_t>(i) % photos.size()], link);
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(link.c_str());
    if (g_shown) {
      slide->SetThumbnail(thumbnail, slide->GetLookStamp());
      slide->m_thumbnailFileStamp = pictavo::data::FileStamp(link.c_str());
    }
    all.Add(slide);
    paths.push_back(link);
  }
  album->AddDVDImage(all);
  if (!g_music.empty()) album->AddBackgroundMusic(g_music.c_str());
  project->ClearAllDirty();
  return paths;
}

// The cache's index files with a current record of every photo, all naming one copy.
void FillCache(const std::vector<std::string>& paths, const std::string& copy) {
  namespace render = pictavo::render;
  const std::string folder(static_cast<LPCTSTR>(CPhotoCache::GetCacheFolder()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(paths.front(), copy, fs::copy_options::overwrite_existing);
  std::map<int, std::string> files;
  for (const std::string& path : paths) {
    render::PhotoCacheRecord record{};
    const auto facts = render::ReadSourceFacts(path.c_str());
    if (!facts || !render::MakeRecord(path, *facts, copy, record)) continue;
    std::string& bytes = files[CPhotoCache::GetBucket(path.c_str())];
    if (bytes.empty()) bytes.assign(render::kIndexHeaderSize, '\0');
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  for (const auto& [bucket, bytes] : files) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.idx", bucket);
    std::ofstream(folder + name, std::ios::binary) << bytes;
  }
  GetPhotoCache()->CheckVersion();
}

void Print(const char* command, int slides, const Figures& f) {
  std::printf(
      "%-26s %7d slides: %8.0f ms to the job's first window, window thread CPU %7.0f ms; longest stretch "
      "without a message %7.0f ms (%6.0f ms CPU); ended by %s; load %s\n",
      command, slides, f.wallMs, f.cpuMs, f.longestMs, f.longestCpuMs, f.endedBy.c_str(),
      LoadAverage().c_str());
  std::fflush(stdout);
}

// One step of the sweep on the window's thread: wall and thread CPU milliseconds.
template <typename Step>
void TimeStep(const char* name, int slides, Step step) {
  const auto start = Clock::now();
  const double cpu = ThreadCpuMs();
  step();
  std::printf("%-44s %7d slides: %8.1f ms wall, %8.1f ms window thread CPU; load %s\n", name, slides,
              std::chrono::duration<double, std::milli>(Clock::now() - start).count(), ThreadCpuMs() - cpu,
              LoadAverage().c_str());
  std::fflush(stdout);
}

void Sweep(const fs::path& scratch, CWnd& host, const std::vector<int>& sizes) {
  host.MoveWindow(0, 0, 1280, 1024);
  ExploreBarDlg panel;
  panel.Create(IDD_EXPLORE_BAR, &host);
  AlbumEditorDlg editor;
  editor.Create(IDD_ALBUM_EDITOR, &host);
  editor.MoveWindow(0, 0, 1280, 1024);
  editor.ShowWindow(SW_SHOW);
  g_watch.keep.insert(panel.GetSafeHwnd());
  g_watch.keep.insert(editor.GetSafeHwnd());
  pictavo::test::PumpPending();
  const std::vector<std::string> photos = projectscale::MakePhotos(scratch / "small", true);
  for (const int slides : sizes) {
    const std::string links = (scratch / ("sweep" + std::to_string(slides))).string();
    const std::string file = (scratch / ("sweep" + std::to_string(slides) + ".r7m")).string();
    MakeProject(links, slides, photos, DVD_OUTPUT_DVD);
    TimeStep("the estimate's facts, a project just made", slides,
             [] { (void)disc_size::FactsOf(*GetProject()); });
    TimeStep("the estimate's facts, again", slides, [] { (void)disc_size::FactsOf(*GetProject()); });
    GetProject()->SaveToFile(file.c_str());
    GetProject()->NewProject();
    AlbumPhotoDlg& page = editor.GetAlbumSheet().GetPhotoPage();
    TimeStep("open (the editor's OpenProject, painted)", slides, [&] {
      CStringArray missing;
      editor.OpenProject(file.c_str(), missing);
      projectscale::PaintNow(editor);
    });
    pictavo::test::PumpPending();
    TimeStep("the estimate's facts, first walk", slides, [] { (void)disc_size::FactsOf(*GetProject()); });
    TimeStep("the estimate's facts, again", slides, [] { (void)disc_size::FactsOf(*GetProject()); });
    // What the measuring's ffmpeg runs do to the caches between the two ends of the estimate: other
    // memory read through (here 512 MB, twice what the slides and their thumbnails hold).
    {
      std::vector<char> other(512u << 20, 1);
      volatile long sum = 0;
      for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < other.size(); i += 64) sum = sum + other[i];
    }
    TimeStep("the estimate's facts, caches gone cold", slides,
             [] { (void)disc_size::FactsOf(*GetProject()); });
    TimeStep("the estimate's facts, again", slides, [] { (void)disc_size::FactsOf(*GetProject()); });
    TimeStep("Save", slides, [&] { GetProject()->SaveToFile((file + ".saved").c_str()); });
    TimeStep("Select All (painted)", slides, [&] {
      page.OnSelectAll();
      page.UpdateWindow();
    });
    TimeStep("album cards and status bar count again", slides, [&] {
      editor.ShowSlideCountsAgain();
      pictavo::test::PumpPending();
      projectscale::PaintNow(editor);
    });
    TimeStep("Randomize (painted)", slides, [&] {
      editor.RandomizeSlideOrder();
      projectscale::PaintNow(editor);
    });
    pictavo::test::PumpPending();
    CListCtrl& list = page.GetListCtrl();
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    TimeStep("Remove one slide (painted)", slides, [&] {
      page.RemoveSelected();
      projectscale::PaintNow(editor);
    });
    pictavo::test::PumpPending();
    page.OnSelectAll();
    TimeStep("Remove every slide (painted)", slides, [&] {
      page.RemoveSelected();
      projectscale::PaintNow(editor);
    });
    editor.NewProject();
    pictavo::test::PumpPending();
    fs::remove_all(links);
    fs::remove(file);
    fs::remove(file + ".saved");
  }
  editor.DestroyWindow();
  panel.DestroyWindow();
  pictavo::test::PumpPending();
}

// --clips: one clip made by ffmpeg and copied `count` times; their paths.
std::vector<std::string> MakeClips(const fs::path& folder, int count, const std::string& size,
                                   double seconds) {
  fs::create_directories(folder);
  const std::string first = (folder / "clip0.mp4").string();
  if (!fs::exists(first)) {
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" + size +
                                ":rate=25 -f lavfi -i sine=f=440 -t " + std::to_string(seconds) +
                                " -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest '" + first + "'";
    if (std::system(command.c_str()) != 0) return {};
  }
  std::vector<std::string> clips;
  for (int i = 0; i < count; ++i) {
    const std::string clip = (folder / ("clip" + std::to_string(i) + ".mp4")).string();
    if (!fs::exists(clip)) fs::copy_file(first, clip);
    clips.push_back(clip);
  }
  return clips;
}

// The read's progress as the main window's popup takes it: the windows' messages handled at
// every report.
int PumpAtReport(void*, float) {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return 0;
}

void PrintClipStep(const char* step, int clips, const Figures& f) {
  std::printf(
      "%-34s %5d clips: %8.0f ms, window thread CPU %7.0f ms; longest stretch without a message %7.0f ms "
      "(%6.0f ms CPU); ended by %s; load %s\n",
      step, clips, f.wallMs, f.cpuMs, f.longestMs, f.longestCpuMs, f.endedBy.c_str(), LoadAverage().c_str());
  std::fflush(stdout);
}

void Clips(const fs::path& scratch, CWnd& host, CAlbumVideoProfilePage& createPage, CPageBurn& burnPage,
           int count, const std::string& size, double seconds) {
  const std::vector<std::string> clips =
      MakeClips(scratch.parent_path() / ("pictavo-job-start-clips-" + size), count, size, seconds);
  if (clips.empty()) return;
  // The project: one video album of every clip, saved.
  const std::string file = (scratch / "clips.r7m").string();
  {
    CDVDProject* project = GetProject();
    project->NewProject();
    project->SetEmOutputType(DVD_OUTPUT_DVD);
    CDVDAlbumMovie* album = project->AllocMovieAlbum(nullptr);
    album->Set_strAlbumName("Clips");
    project->AddAlbum(album);
    for (const std::string& clip : clips) album->InsertVideoFile(clip.c_str(), nullptr, nullptr, 0);
    std::printf("%d clips of %s, %.1f s in the album\n", album->Get_nVideoItemCount(), size.c_str(),
                album->GetAlbumDuration() / 1000.0);
    project->SaveToFile(file.c_str());
    project->NewProject();
  }
  ExploreBarDlg panel;
  panel.Create(IDD_EXPLORE_BAR, &host);
  AlbumEditorDlg editor;
  editor.Create(IDD_ALBUM_EDITOR, &host);
  editor.MoveWindow(0, 0, 1280, 1024);
  editor.ShowWindow(SW_SHOW);
  g_watch.keep.insert(panel.GetSafeHwnd());
  g_watch.keep.insert(editor.GetSafeHwnd());
  pictavo::test::PumpPending();

  // The open as the main window makes it: the read reports to a popup that pumps the windows, the
  // editor shows the project, then the clips are checked.
  CDVDProject::g_m_readwrite_callback = &PumpAtReport;
  std::atomic<bool> checked{false};
  pictavo::data::MusicCheck check([&checked](uint64_t) { checked = true; });
  const Figures open = Measure([&] {
    CStringArray missing;
    editor.OpenProject(file.c_str(), missing);
    projectscale::PaintNow(editor);
    // The music and the clips are checked on a worker, as the main window starts it.
    check.Start(pictavo::data::ProjectMusicPaths(*GetProject()),
                pictavo::data::ProjectClipPaths(*GetProject()));
  });
  CDVDProject::g_m_readwrite_callback = nullptr;
  PrintClipStep("open", count, open);
  // The clips' thumbnails come from the editor's worker meanwhile, and the clips' check from its
  // own: until every clip has one and the check ended (or five minutes passed), the window
  // handling what comes.
  const auto thumbnailsMissing = [] {
    int missing = 0;
    for (int a = 0; a < GetProject()->GetAlbumCount(); ++a)
      if (const auto* album = dynamic_cast<const CDVDAlbumMovie*>(GetProject()->GetAlbum(a)))
        for (int i = 0; i < album->Get_nVideoItemCount(); ++i)
          missing += album->Get_pVideoItemData(i)->pThumbBits == nullptr ? 1 : 0;
    return missing;
  };
  const auto thumbnailsUntil = Clock::now() + std::chrono::minutes(5);
  PrintClipStep("thumbnails and check, after the open", count, Measure([&] {
                  while ((thumbnailsMissing() > 0 || !checked) && Clock::now() < thumbnailsUntil) {
                    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
                    MSG msg;
                    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                      ::TranslateMessage(&msg);
                      ::DispatchMessage(&msg);
                    }
                  }
                }));
  std::printf("  %d of %d clips without a thumbnail then\n", thumbnailsMissing(), count);
  pictavo::test::PumpPending();

  GetProject()->SetEmOutputType(DVD_OUTPUT_PROFILE_GROUP);
  PrintClipStep("Create (MP4)", count, Measure([&] { createPage.OnButtonBurnWrite(); }));

  GetProject()->SetEmOutputType(DVD_OUTPUT_DVD);
  burnPage.CheckDlgButton(1199, BST_UNCHECKED);
  burnPage.CheckDlgButton(1203, BST_CHECKED);
  burnPage.SetDlgItemText(1204, (scratch / "disc.iso").c_str());
  PrintClipStep("Create Disc Image File (DVD)", count, Measure([&] { burnPage.OnButtonBurnWrite(); }));

  // The estimate a burn waits for: the clips measured on the worker, the window answering.
  disc_size::BackgroundEstimate& background = disc_size::BackgroundEstimate::Get();
  const Figures estimate = Measure([&] {
    background.Want(*GetProject(), host.GetSafeHwnd(), true);
    const auto until = Clock::now() + std::chrono::minutes(30);
    while (!background.Status().ready && Clock::now() < until) {
      const HANDLE done = background.DoneEvent();
      ::MsgWaitForMultipleObjects(done != nullptr ? 1 : 0, &done, FALSE, 50, QS_ALLINPUT);
      MSG msg;
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == disc_size::WM_DISC_SIZE_ESTIMATE) {
          background.OnMessage(msg.wParam, msg.lParam);
          continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
  });
  PrintClipStep("the DVD estimate, measured", count, estimate);
  const disc_size::EstimateStatus status = background.Status();
  const disc_size::Figure figure = disc_size::LastEstimate();
  std::printf("  %zu of %zu pictures measured; %.1f MB, at least %.1f MB; %s\n", status.done, status.total,
              figure.UpperBytes() / 1048576.0, figure.LowerBytes() / 1048576.0,
              disc_size::LastEstimateNote().c_str());
  std::fflush(stdout);

  editor.NewProject();
  pictavo::test::PumpPending();
  editor.DestroyWindow();
  panel.DestroyWindow();
  pictavo::test::PumpPending();
  fs::remove(file);
}

}  // namespace

int main(int argc, char** argv) {
  bool cached = false, sweep = false;
  int clips = 0;
  std::string clipSize = "64x48";
  double clipSeconds = 1;
  std::string commands = "create,image,burn";
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cached") == 0)
      cached = true;
    else if (std::strcmp(argv[i], "--sweep") == 0)
      sweep = true;
    else if (std::strcmp(argv[i], "--shown") == 0)
      g_shown = true;
    else if (std::strcmp(argv[i], "--music") == 0)
      g_music = (fs::temp_directory_path() / "pictavo-job-start-photos/music.mp3").string();
    else if (std::strcmp(argv[i], "--clips") == 0 && i + 1 < argc)
      clips = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--clip") == 0 && i + 1 < argc) {
      const std::string given = argv[++i];
      clipSize = given.substr(0, given.find(':'));
      if (given.find(':') != std::string::npos) clipSeconds = std::atof(given.c_str() + given.find(':') + 1);
    } else if (std::strcmp(argv[i], "--commands") == 0 && i + 1 < argc)
      commands = argv[++i];
    else if (std::atoi(argv[i]) > 0)
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {1000, 10000, 100000};

  pictavo::kernel::MapLargeBlocksApart();
  const fs::path scratch = fs::temp_directory_path() / ("pictavo-job-start-" + std::to_string(getpid()));
  const std::string photosFolder = (fs::temp_directory_path() / "pictavo-job-start-photos").string();
  fs::create_directories(scratch / "home");
  fs::create_directories(scratch / "recorder");
  std::ofstream(scratch / "recorder/medium.txt") << "version=1\nmedium=DVD-R\nblank=1\n";
  setenv("HOME", (scratch / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  setenv("PICTAVO_DISPLAY", "headless", 0);
  setenv("PICTAVO_VIRTUAL_RECORDER", (scratch / "recorder").c_str(), 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  if (!pictavo::display::Initialize()) return 1;
  theApp.InitProgramServices();
  OpenLogFile((scratch / "bench.log").c_str());
  theApp.InitWorkingSet();
  const CString exeFolder = CDVDProject::GetExeFilePath();
  GetSkinMinor()->Load(exeFolder, GetSkinFileName(), FALSE);
  g_skinMain.Load(exeFolder, GetSkinFileName(), FALSE);
  CDVDProject::g_m_strAppTempPathBase = (scratch / "temp").c_str();
  GetAppSettings()->AVOutputProfile.OutputFolder = (scratch / "out").c_str();
  g_watch.checkTitle = LoadLangString(IDS_CHECKING_FILES).GetString();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, Tick);

  if (sweep) {
    CWnd host;
    host.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 1024), nullptr, 0);
    theApp.m_pMainWnd = &host;
    g_watch.keep.insert(host.GetSafeHwnd());
    Sweep(scratch, host, sizes);
    theApp.m_pMainWnd = nullptr;
    host.DestroyWindow();
    ::KillTimer(nullptr, timer);
    theApp.ShutDownWorkingSet();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return 0;
  }

  const std::vector<std::string> photos = clips > 0 ? std::vector<std::string>{} : MakePhotos(photosFolder);
  if (photos.empty() && clips == 0) return 1;
  if (!g_music.empty() && !fs::exists(g_music) &&
      std::system(("ffmpeg -nostdin -v error -y -f lavfi -i sine=f=330:d=20 '" + g_music + "'").c_str()) != 0)
    return 1;

  CWnd host;
  host.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), "Bench",
                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 900, 700), nullptr, 0);
  theApp.m_pMainWnd = &host;
  g_watch.keep.insert(host.GetSafeHwnd());
  CAlbumVideoProfilePage createPage;
  createPage.Create(IDD_ALBUM_VIDEO_PROFILE, &host);
  CBurnPage* burnHost = static_cast<CBurnPage*>(RUNTIME_CLASS(CBurnPage)->CreateObject());
  burnHost->Create(IDD_BURN_PAGE, &host);
  CPageBurn& burnPage = burnHost->GetPageBurn();
  std::printf("load average at the start %s; photo cache %s; %s\n", LoadAverage().c_str(),
              cached ? "holding every photo" : "empty", g_shown ? "thumbnails shown" : "no thumbnails");

  if (clips > 0) {
    host.MoveWindow(0, 0, 1280, 1024);
    Clips(scratch, host, createPage, burnPage, clips, clipSize, clipSeconds);
    sizes.clear();
  }
  for (const int slides : sizes) {
    const std::string links = (scratch / ("links" + std::to_string(slides))).string();
    struct Run {
      const char* key;
      const char* name;
    };
    for (const Run run :
         {Run{"create", "Create (MP4)"}, Run{"image", "Create Disc Image File"}, Run{"burn", "Burn"}}) {
      if (commands.find(run.key) == std::string::npos) continue;
      const bool create = std::strcmp(run.key, "create") == 0;
      const std::vector<std::string> paths =
          MakeProject(links, slides, photos, create ? DVD_OUTPUT_PROFILE_GROUP : DVD_OUTPUT_DVD);
      if (cached) FillCache(paths, (scratch / "copy.jpg").string());
      Figures figures;
      if (create) {
        figures = Measure([&] { createPage.OnButtonBurnWrite(); });
      } else {
        const bool burn = std::strcmp(run.key, "burn") == 0;
        burnPage.CheckDlgButton(1199, burn ? BST_CHECKED : BST_UNCHECKED);
        burnPage.CheckDlgButton(1203, burn ? BST_UNCHECKED : BST_CHECKED);
        burnPage.SetDlgItemText(1204, (scratch / "disc.iso").c_str());
        figures = Measure([&] { burnPage.OnButtonBurnWrite(); });
      }
      Print(run.name, slides, figures);
      GetProject()->NewProject();
    }
    fs::remove_all(links);
  }
  ::KillTimer(nullptr, timer);
  burnHost->DestroyWindow();
  createPage.DestroyWindow();
  theApp.m_pMainWnd = nullptr;
  host.DestroyWindow();
  disc_size::BackgroundEstimate::Get().Shutdown();
  theApp.ShutDownWorkingSet();
  pictavo::log::Flush();
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
