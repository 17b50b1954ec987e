// DVD image writing from a DVD folder (30 s of PAL video authored by ffmpeg and dvdauthor, about
// 24 MB): mkisofs into the MKISO pipe and the image writer, the StarBurn tree read into a file,
// and a plain copy of the folder's files as the floor. Bytes per second are the image's bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/DvdBurnDrivers.h"
#include "disc/engines/MkisoRun.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "tests/support/MessageWindow.h"

namespace fs = std::filesystem;

namespace {

// Times four ways of putting one authored DVD folder onto disk and reports their throughput. The
// benchmarks share one scratch folder, authored when the first of them asks for it and deleted at
// process exit, and each skips with an error if the authoring failed. The mkisofs benchmark works
// through global events, a window handle and a pipe, so the order of its calls matters. The
// StarBurn benchmark instead builds its tree once and writes it again in each iteration.
struct DvdScratch {
  std::string path, dvd;
  bool ok = false;
  DvdScratch() {
    char pattern[] = "/tmp/pictavo-dvdbench-XXXXXX";
    path = mkdtemp(pattern);
    dvd = path + "/DVD_Folder";
    const std::string mpeg = path + "/a.mpg";
    // The noise filter keeps the test picture from compressing to almost nothing. dvdauthor runs
    // twice: first for the titles, then with -T for the disc's table of contents. The && chain
    // makes a failure at any step the result of the whole command.
    const std::string make =
        "ffmpeg -loglevel error -f lavfi -i 'testsrc=size=720x576:rate=25,noise=alls=60:allf=t' -f lavfi -i "
        "anullsrc=r=48000:cl=stereo -t 30 -target pal-dvd -y '" +
        mpeg + "' && dvdauthor -o '" + dvd + "' -t -v pal '" + mpeg +
        "' >/dev/null 2>&1 && VIDEO_FORMAT=PAL dvdauthor -o '" + dvd + "' -T >/dev/null 2>&1";
    ok = std::system(make.c_str()) == 0;
    fs::remove(mpeg);
  }
  ~DvdScratch() { fs::remove_all(path); }
};

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count. The local static keeps the authoring to one run, and the calls come before the timed
// loops, so its cost is not measured.
DvdScratch& Shared() {
  static DvdScratch scratch;
  return scratch;
}

// The events are manual-reset and start unsignalled, so one that is set before the wait begins
// still ends that wait.
struct JobEvents {
  JobEvents() {
    g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    for (HANDLE& e : g_hEncodeDoneEvents) e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }
  ~JobEvents() {
    CloseHandle(g_hEncodeCancelEvent);
    for (HANDLE& e : g_hEncodeDoneEvents) CloseHandle(e);
  }
};

void BM_MkisoIntoImageWriter(benchmark::State& state) {
  DvdScratch& scratch = Shared();
  if (!scratch.ok) return state.SkipWithError("no DVD folder (ffmpeg, dvdauthor)");
  CDVDProject::g_m_strMKISODumpPipeName = R"(\\.\pipe\zorv_vqrtz_mkiso_pp)";
  SetMkisoPathListFile(scratch.path.c_str());
  JobEvents events;
  pictavo::test::MessageWindow window;
  g_hEncodeNotifyWnd = window.Handle();
  const std::string image = scratch.path + "/mkiso.iso";
  int64_t bytes = 0;
  for (auto _ : state) {
    CDiscImageWriter writer;
    StartMkisoRun(scratch.dvd.c_str());
    MSG msg{};
    // The message's wParam carries the image size in 2048-byte sectors. Write needs that count, so
    // nothing can be written until the message arrives; the wait gives up after 120,000 ms.
    if (!window.WaitFor(WM_MKISO_SIZE, msg, 120000)) return state.SkipWithError("no size");
    writer.SetDiscImageFileName(image.c_str());
    writer.SetNotifyEvent(g_hEncodeCancelEvent, g_hEncodeDoneEvents[1]);
    writer.Write(g_hMkisoPipe, static_cast<DWORD>(msg.wParam), 1);
    MkisoReaderStarted(nullptr, &writer);
    WaitEventsPumpMessages(2, g_hEncodeDoneEvents);
    EndMkisoRun();
    // Joined before the result is read, and before the writer is destroyed at the end of the
    // iteration.
    writer.Join();
    if (!MkisoCopyResult(nullptr)) return state.SkipWithError("image not written");
    // For example, 12,000 sectors add 24,576,000 bytes.
    bytes += static_cast<int64_t>(msg.wParam) * 2048;
  }
  state.SetBytesProcessed(bytes);
}
// Real time, because much of the work happens outside the benchmark's own thread, whose CPU time
// would understate it.
BENCHMARK(BM_MkisoIntoImageWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

class BenchDialog : public IDvdBurnDriverDialog {
 public:
  HWND GetStarBurnWindow() override { return window.Handle(); }
  CDiscDriveList* GetStarBurnDriveList() override { return nullptr; }
  INeroProgressDialog* GetNeroProgressDialog() override { return nullptr; }
  // Answers OK at once, so no message box can hold up a run.
  int DriverMessageBox(const char*, const char*, UINT) override { return IDOK; }
  int CheckStarBurnDisc() override { return 1; }
  pictavo::test::MessageWindow window;
};

void BM_StarBurnTreeImage(benchmark::State& state) {
  DvdScratch& scratch = Shared();
  if (!scratch.ok) return state.SkipWithError("no DVD folder (ffmpeg, dvdauthor)");
  _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  // WriteStarBurnDiscImage takes no image path, so it is set in the project's options; the size is
  // read from the same path below.
  std::snprintf(options.szImagePath, sizeof(options.szImagePath), "%s/starburn.iso", scratch.path.c_str());
  BenchDialog dialog;
  void* tree = BuildDVDImageTree(scratch.dvd.c_str());
  if (!tree) return state.SkipWithError("no tree");
  for (auto _ : state) {
    if (!WriteStarBurnDiscImage(scratch.dvd.c_str(), &dialog, tree))
      return state.SkipWithError("image not written");
    pictavo::test::PumpPending();
  }
  FreeDVDImageTree(tree);
  // The size is read once, after the loop, which relies on each iteration writing an image of
  // equal size.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(options.szImagePath)));
}
BENCHMARK(BM_StarBurnTreeImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// mkisofs alone writing the image file (one run, no measuring run, no pipe).
void BM_MkisoAloneToFile(benchmark::State& state) {
  DvdScratch& scratch = Shared();
  if (!scratch.ok) return state.SkipWithError("no DVD folder (ffmpeg, dvdauthor)");
  const std::string image = scratch.path + "/alone.iso";
  const std::string command =
      "genisoimage -quiet -dvd-video -o '" + image + "' '" + scratch.dvd + "' 2>/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) return state.SkipWithError("genisoimage failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(image)));
}
BENCHMARK(BM_MkisoAloneToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the folder's files copied as they are.
void BM_PlainFolderCopy(benchmark::State& state) {
  DvdScratch& scratch = Shared();
  if (!scratch.ok) return state.SkipWithError("no DVD folder (ffmpeg, dvdauthor)");
  const std::string copy = scratch.path + "/copy";
  int64_t bytes = 0;
  for (auto _ : state) {
    // A recursive copy without an overwrite option fails on files that exist, so the last copy
    // goes first. The removal is part of the measured time.
    fs::remove_all(copy);
    fs::copy(scratch.dvd, copy, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(copy))
      if (entry.is_regular_file()) bytes += static_cast<int64_t>(entry.file_size());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainFolderCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
