// The slideshow preview's frames at 1024 x 768 (its largest), from the sample photos with their
// transitions and random pan and zoom, made the way the preview's render thread makes them
// (PreviewSlideRun: the effects' frame step and the copy the theme is laid over).
//
//   BM_PreviewFrames   frames per second made back to back (the renderer's capacity; the
//                      preview needs 20)
//   --play             a 60-second play on the real 50 ms multimedia timer: frames drawn and
//                      dropped (a frame is dropped when it is made too late for its tick)
//   --play --slides N  the same 60 seconds from the middle of an album of N slides (the sample
//                      photos over and over), so that any per-frame cost that grows with the
//                      album shows as frames dropped at 10,000 slides and not at 1,000
//
// Run pinned to two cores: taskset -c 0,1 build/bench/bench_preview [--play]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/MMTimer.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "render/PreviewSlideRun.h"
#include "render/SlidePictures.h"
#include "render/SlidePrefetcher.h"
#include "services/TransitionList.h"

namespace {

constexpr SIZE kFrame{1024, 768};
const char* const kPhotos[] = {"beach_landscape.jpg", "tower_portrait.jpg", "valley_large.jpg",
                               "bars_small.jpg", "wide_panorama.jpg"};
const char* const kTransitions[] = {"Fade", "Dissolve", "Wipe Right", "Slide From Left",
                                    "Fade Through Black"};

// `slides` slides of the sample photos (2 s transition, 4 s each: 10 of them play 60 s), random pan
// and zoom.
CDVDAlbumImage* MakeAlbum(int slides = 10) {
  if (GetTransitionList()->GetSize() == 0) LoadBuiltInTransitions(PICTAVO_BIN_DIR);
  GetProject()->NewProject();
  CDVDAlbumImage* album = GetProject()->AllocImageAlbum(nullptr);
  album->Set_strAlbumName("Bench");
  album->Set_bAutoPanZoom(TRUE);
  GetProject()->AddAlbum(album);
  CDVDImageArray all;
  for (int i = 0; i < slides; ++i) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName((std::string(PICTAVO_SOURCE_DIR) + "/samples/media/" + kPhotos[i % 5]).c_str());
    slide->Put_nOneDuration(2);
    slide->Put_nTwoDuration(4);
    slide->Set_strTransName((std::string(kTransitions[i % 5]) + "[TransitionLib]").c_str());
    all.Add(slide);
  }
  album->AddDVDImage(all);
  return album;
}

std::vector<TransitionEntryFactory> Factories() {
  CTransitionFactoryArray factories;
  GetTransitionFactories(0, factories);
  std::vector<TransitionEntryFactory> out;
  for (INT_PTR i = 0; i < factories.GetSize(); ++i) out.push_back(factories[i]);
  return out;
}

// A run as the preview window starts it: planned, the prefetcher loading ahead.
struct Run {
  HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE prefetchDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE renderDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  CSlidePrefetcher prefetcher{5, 2};
  pictavo::render::PreviewSlideRun run;

  bool Start(CDVDAlbumImage* album, int startIndex = 0) {
    ResetEvent(renderDone);
    run.PlanOnly(*album, kFrame, Factories(), 0);
    const auto* plan = &run.Plan();
    prefetcher.SetPictureSizer([plan](int index, SIZE load) {
      return pictavo::render::PanZoomPictureSize(load, plan->slides[static_cast<size_t>(index)].motion);
    });
    const _tagPrefetchParam param{album,   stop,      prefetchDone, renderDone,
                                  nullptr, kFrame.cx, kFrame.cy,    startIndex};
    if (!prefetcher.Start(&param)) return false;
    prefetcher.WaitReady();
    return run.Prepare(*album, prefetcher, startIndex, kFrame, Factories(), 0);
  }
  void End() {
    run.Finish();
    SetEvent(stop);
    SetEvent(renderDone);
    prefetcher.Stop(TRUE);
    ResetEvent(stop);
  }
  ~Run() {
    for (HANDLE h : {stop, prefetchDone, renderDone}) CloseHandle(h);
  }
};

void BM_PreviewFrames(benchmark::State& state) {
  CDVDAlbumImage* album = MakeAlbum();
  Run r;
  if (!r.Start(album)) {
    state.SkipWithError("no pictures");
    return;
  }
  // Back to back: the clock says every frame is on time, so none is skipped.
  DWORD now = 0;
  r.run.SetClock([&] { return now; });
  r.run.BeginStage(0);
  std::vector<BYTE> screen(static_cast<size_t>(kFrame.cx) * kFrame.cy * 3);
  int64_t frames = 0;
  for (auto _ : state) {
    if (r.run.Tick([&](CxImage& f) { std::memcpy(screen.data(), f.GetBits(0), screen.size()); }, nullptr)) {
      state.PauseTiming();
      r.End();
      r.Start(album);
      now = 0;
      r.run.BeginStage(0);
      state.ResumeTiming();
      continue;
    }
    now += pictavo::render::kPreviewTickMs;
    ++frames;
  }
  r.End();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreviewFrames)->Unit(benchmark::kMillisecond)->MinTime(10.0)->UseRealTime();

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// 60 s on the real frame clock, as the render thread plays the slide stage: the whole 10-slide
// album, or 60 s from the middle of a larger one.
int Play(int slides) {
  CDVDAlbumImage* album = MakeAlbum(slides);
  Run r;
  if (!r.Start(album, slides > 10 ? slides / 2 : 0)) return 1;
  constexpr size_t kTicks = 60000 / pictavo::render::kPreviewTickMs;
  HANDLE timer = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  const MMRESULT id =
      timeSetEvent(pictavo::render::kPreviewTickMs, 5, reinterpret_cast<LPTIMECALLBACK>(timer), 0,
                   TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
  std::vector<BYTE> screen(static_cast<size_t>(kFrame.cx) * kFrame.cy * 3);
  const DWORD start = GetTickCount();
  bool first = true;
  // Every tick's wake-up and work, so that a dropped frame can be traced to the tick that was late.
  struct TickTrace {
    double wokeMs, workMs;  // since the stage started; the tick's own time
    double cpuMs;           // the thread's CPU time in the tick
    int slide;
    unsigned t, transitionEnd;
    int dropped;
  };
  std::vector<TickTrace> traces;
  const auto stageStart = std::chrono::steady_clock::now();
  const auto msSince = [&](std::chrono::steady_clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at - stageStart).count();
  };
  for (;;) {
    WaitForSingleObject(timer, INFINITE);
    const auto woke = std::chrono::steady_clock::now();
    if (first) r.run.BeginStage(GetTickCount());
    first = false;
    TickTrace trace{msSince(woke), 0, 0, r.run.SlideIndex(), r.run.TickCounter(), r.run.TransitionEnd(), 0};
    const double cpuBefore = ThreadCpuMs();
    const int droppedBefore = r.run.FramesDropped();
    const bool end =
        r.run.Tick([&](CxImage& f) { std::memcpy(screen.data(), f.GetBits(0), screen.size()); }, nullptr);
    trace.workMs = msSince(std::chrono::steady_clock::now()) - trace.wokeMs;
    trace.cpuMs = ThreadCpuMs() - cpuBefore;
    trace.dropped = r.run.FramesDropped() - droppedBefore;
    traces.push_back(trace);
    if (end || traces.size() >= kTicks) break;
  }
  const DWORD took = GetTickCount() - start;
  timeKillEvent(id);
  CloseHandle(timer);
  std::printf("60 s play at %ldx%ld of %d slides: %d frames drawn, %d dropped, %.1f s\n", kFrame.cx,
              kFrame.cy, slides, r.run.FramesDrawn(), r.run.FramesDropped(), took / 1000.0);
  // The longest ticks, and every tick that dropped frames with the two before it.
  std::vector<size_t> order(traces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return traces[a].workMs > traces[b].workMs; });
  const auto print = [&](const char* what, size_t i) {
    const TickTrace& x = traces[i];
    std::printf(
        "  %s tick %zu: woke at %.1f ms (due %.1f), work %.2f ms (CPU %.2f ms), slide %d frame %u "
        "(transition "
        "to %u)%s\n",
        what, i, x.wokeMs, 50.0 * static_cast<double>(i), x.workMs, x.cpuMs, x.slide, x.t, x.transitionEnd,
        x.dropped > 0 ? " dropped" : "");
  };
  for (size_t k = 0; k < std::min<size_t>(5, order.size()); ++k) print("longest", order[k]);
  for (size_t i = 0; i < traces.size(); ++i)
    if (traces[i].dropped > 0)
      for (size_t j = i >= 2 ? i - 2 : 0; j <= i; ++j) print(j == i ? "dropping" : "before", j);
  r.End();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool play = false;
  int slides = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--play") == 0) play = true;
    if (std::strcmp(argv[i], "--slides") == 0 && i + 1 < argc) slides = std::max(1, std::atoi(argv[++i]));
  }
  if (play) return Play(slides);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
