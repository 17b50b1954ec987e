// The playback graph as the program drives it: interfaces and references, rendering a file,
// states, positions in 100-ns units, completion as an event, a message and a wait, video drawn
// into an owner window and each frame reported once it is there, volume.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/Wait.h"
#include "platform/media/FilterGraph.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/platform/media/TestWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace media_test;

// Drives the playback graph purely through its COM interfaces. A Graph creates the object, asks it
// for its interfaces and may render a fixture file, which has to happen before seeking, volume or
// video calls can succeed. Commands then go through the control interface, positions through
// seeking, and the end of playing comes back through the event interface. Video tests read pixels
// from a TestWindow, where the colour tells which second of the clip was drawn. Expected values
// are often cumulative, since many tables run their rows against one graph.
constexpr LONGLONG kSecond = 10'000'000;
constexpr long kGuardMs = 10000;  // a hang guard, never reached when things work
// Messages from WM_APP up are left to applications, so this one cannot be mistaken for a system
// message.
constexpr UINT kGraphMessage = WM_APP + 1;

// Red is in the high byte, as in the values PixelAt returns. RGB(), used for filling the window,
// puts red in the low byte.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kLime = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;

// Owns one COM reference and gives it back at the end of the scope, so a failed ASSERT that leaves
// a test early still releases it.
template <class T>
struct Ref {
  T* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  // Passes the pointer's own address to calls that return a counted reference. What p held before
  // is not released, so a Ref must be empty when it is filled.
  void** Out() { return reinterpret_cast<void**>(&p); }
};

// A graph with its interfaces, optionally with a file rendered.
struct Graph {
  // The members hold separate references to the same object. They are released in reverse order,
  // the builder last.
  Ref<IGraphBuilder> builder;
  Ref<IMediaControl> control;
  Ref<IMediaSeeking> seeking;
  Ref<IMediaEventEx> events;
  Ref<IVideoWindow> video;
  Ref<IBasicAudio> audio;

  explicit Graph(const std::string& file = {}, pictavo::media::FrameShownCallback shown = {}) {
    // EXPECT is used because a constructor cannot contain a fatal ASSERT. Without a callback the
    // ordinary creation function is tested.
    EXPECT_EQ(shown ? pictavo::media::CreateFilterGraphReportingFrames(IID_IGraphBuilder, builder.Out(),
                                                                       std::move(shown))
                    : pictavo::media::CreateFilterGraph(IID_IGraphBuilder, builder.Out()),
              S_OK);
    builder->QueryInterface(IID_IMediaControl, control.Out());
    builder->QueryInterface(IID_IMediaSeeking, seeking.Out());
    builder->QueryInterface(IID_IMediaEventEx, events.Out());
    builder->QueryInterface(IID_IVideoWindow, video.Out());
    builder->QueryInterface(IID_IBasicAudio, audio.Out());
    // The result is kept rather than checked, so that tests can also look at files that fail to
    // render.
    if (!file.empty()) rendered = builder->RenderFile(pictavo::utf8::ToWide(file).c_str(), nullptr);
  }

  LONGLONG Position() const {
    // Starts at -1 so that a call that leaves it untouched is not taken for position 0.
    LONGLONG p = -1;
    EXPECT_EQ(seeking->GetCurrentPosition(&p), S_OK);
    return p;
  }
  OAFilterState State() const {
    // -1 is none of the three graph states, so an unwritten result shows up.
    OAFilterState s = -1;
    EXPECT_EQ(control->GetState(10, &s), S_OK);
    return s;
  }
  // The position is taken by value because SetPositions wants a pointer to it. The stop pointer
  // may be null since its flag asks for no positioning.
  void SeekTo(LONGLONG position) const {
    EXPECT_EQ(
        seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
        S_OK);
  }

  // Without a file this stays a failure, so an empty graph never looks rendered.
  HRESULT rendered = E_FAIL;
};

TEST(FilterGraph, OneObjectAnswersForEveryInterface) {
  Ref<IUnknown> unknown;
  ASSERT_EQ(pictavo::media::CreateFilterGraph(IID_IUnknown, unknown.Out()), S_OK);
  const IID iids[] = {IID_IGraphBuilder, IID_IMediaControl, IID_IMediaSeeking,
                      IID_IMediaEvent,   IID_IMediaEventEx, IID_IVideoWindow,
                      IID_IBasicVideo,   IID_IBasicAudio,   IID_IObjectWithSite};
  for (const IID& iid : iids) {
    Ref<IUnknown> asked;
    ASSERT_EQ(unknown->QueryInterface(iid, asked.Out()), S_OK);
    Ref<IUnknown> identity;
    // COM identity is compared through IUnknown, because pointers to different interfaces of one
    // object may differ.
    ASSERT_EQ(asked->QueryInterface(IID_IUnknown, identity.Out()), S_OK);
    EXPECT_EQ(identity.p, unknown.p) << "every interface leads back to the same object";
  }
  // Starts as a non-null value to show that a refused request clears the pointer. A class id
  // stands in for an interface the graph does not have.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(unknown->QueryInterface(CLSID_FilterGraph, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The references taken in the loop are gone by now, so the count goes from 1 to 2 and back. One
  // leaked by QueryInterface would show here.
  EXPECT_EQ(unknown->AddRef(), 2u);
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_EQ(pictavo::media::CreateFilterGraph(IID_IUnknown, nullptr), E_POINTER);
}

TEST(FilterGraph, RenderFileReportsWhatWentWrong) {
  struct Case {
    const char* name;
    std::string path;
    HRESULT result;
  };
  const Case cases[] = {
      {"sound", ToneWav(), S_OK},
      {"video and sound", ColoursMp4(), S_OK},
      {"missing", FixtureFolder::Get() / "missing.wav", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"noise", WriteFile("noise.avi", std::string(5000, '\x7f')), VFW_E_INVALID_FILE_FORMAT},
  };
  for (const Case& c : cases) {
    Graph graph(c.path);
    EXPECT_EQ(graph.rendered, c.result) << c.name;
  }
  Graph graph(ToneWav());
  EXPECT_EQ(graph.builder->RenderFile(L"/another.wav", nullptr), VFW_E_WRONG_STATE) << "one file per graph";
  // The null name is reported even though this graph already has its file, so that check comes
  // before the one on the state.
  EXPECT_EQ(graph.builder->RenderFile(nullptr, nullptr), E_POINTER);
}

TEST(FilterGraph, AnEmptyGraphHasNothingToSeek) {
  Graph graph;
  LONGLONG value = 0;
  EXPECT_EQ(graph.seeking->GetDuration(&value), E_NOTIMPL);
  EXPECT_EQ(graph.seeking->GetCurrentPosition(&value), E_NOTIMPL);
  EXPECT_EQ(graph.seeking->SetPositions(&value, AM_SEEKING_AbsolutePositioning, nullptr, 0), E_NOTIMPL);
  long volume = 0;
  EXPECT_EQ(graph.audio->get_Volume(&volume), E_NOTIMPL);
  // The video window answers with a different code than seeking and volume do. A graph with only
  // sound gives the same answer.
  EXPECT_EQ(graph.video->put_Owner(0), E_NOINTERFACE);
}

TEST(FilterGraph, StatesFollowTheCommands) {
  Graph graph(ToneWav());
  ASSERT_EQ(graph.rendered, S_OK);
  struct Step {
    HRESULT (IMediaControl::*command)();
    OAFilterState state;
  };
  // The steps run on one graph, so each starts in the state the previous one left. StopWhenReady
  // is tried from running and from stopped, and Stop on a graph already stopped must succeed too.
  const Step steps[] = {
      {&IMediaControl::Pause, State_Paused},          {&IMediaControl::Run, State_Running},
      {&IMediaControl::Pause, State_Paused},          {&IMediaControl::Stop, State_Stopped},
      {&IMediaControl::Run, State_Running},           {&IMediaControl::StopWhenReady, State_Stopped},
      {&IMediaControl::StopWhenReady, State_Stopped}, {&IMediaControl::Stop, State_Stopped},
  };
  EXPECT_EQ(graph.State(), State_Stopped);
  for (const Step& step : steps) {
    // Calls through a pointer to a virtual member, so the graph's own implementation runs.
    EXPECT_EQ((graph.control.p->*step.command)(), S_OK);
    EXPECT_EQ(graph.State(), step.state);
  }
  EXPECT_EQ(graph.control->GetState(0, nullptr), E_POINTER);
}

TEST(FilterGraph, PositionsAreIn100NanosecondUnits) {
  Graph graph(ToneWav());
  ASSERT_EQ(graph.rendered, S_OK);
  LONGLONG duration = 0, stop = 0;
  ASSERT_EQ(graph.seeking->GetDuration(&duration), S_OK);
  EXPECT_EQ(duration, 2 * kSecond);
  ASSERT_EQ(graph.seeking->GetStopPosition(&stop), S_OK);
  EXPECT_EQ(stop, 2 * kSecond);
  EXPECT_EQ(graph.Position(), 0);

  struct Case {
    LONGLONG current;
    DWORD currentFlags;
    LONGLONG stop;
    DWORD stopFlags;
    LONGLONG expectCurrent, expectStop;
  };
  // The rows build on each other. The first leaves 1 s, and the relative half second makes it 1.5
  // s. The third keeps that and moves the stop to 1.8 s. In the fourth the stop is counted from
  // the new position: 0.1 s plus 0.2 s gives 0.3 s. The last row asks for 1.5 s but lands on the
  // stop at 1 s set by the row before it.
  const Case cases[] = {
      {kSecond, AM_SEEKING_AbsolutePositioning, 0, AM_SEEKING_NoPositioning, kSecond, 2 * kSecond},
      {kSecond / 2, AM_SEEKING_RelativePositioning, 0, AM_SEEKING_NoPositioning, 3 * kSecond / 2,
       2 * kSecond},
      {0, AM_SEEKING_NoPositioning, 18 * kSecond / 10, AM_SEEKING_AbsolutePositioning, 3 * kSecond / 2,
       18 * kSecond / 10},
      {kSecond / 10, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, kSecond / 5,
       AM_SEEKING_IncrementalPositioning, kSecond / 10, 3 * kSecond / 10},
      {5 * kSecond, AM_SEEKING_AbsolutePositioning, 9 * kSecond, AM_SEEKING_AbsolutePositioning, 2 * kSecond,
       2 * kSecond},  // clamped to the duration
      {-kSecond, AM_SEEKING_AbsolutePositioning, kSecond, AM_SEEKING_AbsolutePositioning, 0, kSecond},
      {3 * kSecond / 2, AM_SEEKING_AbsolutePositioning, 0, AM_SEEKING_NoPositioning, kSecond,
       kSecond},  // to stop
  };
  for (const Case& c : cases) {
    // Copies, because AM_SEEKING_ReturnTime makes the call write the resulting positions back into
    // them. This holds for a position left alone too: the first row passes a stop of 0 and gets 2
    // s back.
    LONGLONG current = c.current, stopAt = c.stop;
    ASSERT_EQ(graph.seeking->SetPositions(&current, c.currentFlags | AM_SEEKING_ReturnTime, &stopAt,
                                          c.stopFlags | AM_SEEKING_ReturnTime),
              S_OK);
    EXPECT_EQ(current, c.expectCurrent) << c.current;
    EXPECT_EQ(stopAt, c.expectStop) << c.stop;
    LONGLONG reported = 0, reportedStop = 0;
    // Read once more, so that the values handed back are also the ones the graph kept.
    ASSERT_EQ(graph.seeking->GetPositions(&reported, &reportedStop), S_OK);
    EXPECT_EQ(reported, c.expectCurrent);
    EXPECT_EQ(reportedStop, c.expectStop);
  }
  LONGLONG any = 0;
  // The stop flag asks for a position but there is no pointer to read it from. With
  // AM_SEEKING_NoPositioning the same null is accepted.
  EXPECT_EQ(graph.seeking->SetPositions(&any, AM_SEEKING_AbsolutePositioning, nullptr,
                                        AM_SEEKING_AbsolutePositioning),
            E_POINTER);

  GUID format{};
  EXPECT_EQ(graph.seeking->GetTimeFormat(&format), S_OK);
  EXPECT_TRUE(format == TIME_FORMAT_MEDIA_TIME);
  EXPECT_EQ(graph.seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME), S_OK);
  EXPECT_EQ(graph.seeking->SetTimeFormat(&CLSID_FilterGraph), E_INVALIDARG);
  // S_FALSE counts as success for SUCCEEDED, so callers have to compare the value itself to learn
  // that a format is not supported.
  EXPECT_EQ(graph.seeking->IsFormatSupported(&CLSID_FilterGraph), S_FALSE);
  DWORD capabilities = 0;
  EXPECT_EQ(graph.seeking->GetCapabilities(&capabilities), S_OK);
  EXPECT_TRUE(capabilities & AM_SEEKING_CanSeekAbsolute);
  EXPECT_TRUE(capabilities & AM_SEEKING_CanGetDuration);
}

TEST(FilterGraph, TheEndIsAnnouncedAsEcComplete) {
  // Declared before the graph so that it is destroyed after it: the graph holds this window's
  // handle.
  TestWindow window(10, 10);
  Graph graph(ToneWav());
  ASSERT_EQ(graph.rendered, S_OK);
  // The 77 is the caller's own value and must come back as the message's lParam.
  ASSERT_EQ(graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window.Handle()), kGraphMessage, 77),
            S_OK);
  OAEVENT handle = 0;
  ASSERT_EQ(graph.events->GetEventHandle(&handle), S_OK);
  long code = -1;
  // Waiting for the end makes sense only while running, so this fails at once instead of timing
  // out.
  EXPECT_EQ(graph.events->WaitForCompletion(0, &code), VFW_E_WRONG_STATE) << "not running";

  graph.SeekTo(3 * kSecond / 2);
  const auto start = Clock::now();
  ASSERT_EQ(graph.control->Run(), S_OK);
  // The wait does not take the event from the queue: the handle is still signalled afterwards and
  // GetEvent still finds the completion.
  ASSERT_EQ(graph.events->WaitForCompletion(kGuardMs, &code), S_OK);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_GE(elapsed, 500) << "the last half second was played";

  MSG msg{};
  ASSERT_TRUE(window.WaitForMessage(kGraphMessage, msg, kGuardMs));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(msg.lParam, 77);
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0), WAIT_OBJECT_0) << "an event is waiting";
  LONG_PTR p1 = -1, p2 = -1;
  ASSERT_EQ(graph.events->GetEvent(&code, &p1, &p2, 0), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_EQ(graph.events->FreeEventParams(code, p1, p2), S_OK);
  // With the queue empty and no time to wait, GetEvent gives up with E_ABORT. Taking the last
  // event also resets the handle, which the next check shows.
  EXPECT_EQ(graph.events->GetEvent(&code, &p1, &p2, 0), E_ABORT) << "one end, one event";
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0), static_cast<DWORD>(WAIT_TIMEOUT));

  EXPECT_EQ(graph.State(), State_Running) << "the graph runs on until it is stopped";
  EXPECT_EQ(graph.Position(), 2 * kSecond);

  // Stopped at the end and run again, it completes again at once; a seek plays a new end.
  graph.control->Stop();
  graph.control->Run();
  ASSERT_EQ(graph.events->GetEvent(&code, &p1, &p2, kGuardMs), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  // The graph is still running, so the seek alone starts the last tenth of a second and brings a
  // new completion.
  graph.SeekTo(19 * kSecond / 10);
  ASSERT_EQ(graph.events->GetEvent(&code, &p1, &p2, kGuardMs), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
}

TEST(FilterGraph, ThePositionRunsWithPlayingAndHoldsWhenPaused) {
  Graph graph(ToneWav());
  ASSERT_EQ(graph.rendered, S_OK);
  graph.SeekTo(kSecond);
  ASSERT_EQ(graph.control->Run(), S_OK);
  long code = 0;
  LONGLONG last = graph.Position();
  // The wait doubles as a 10 ms pause. E_ABORT is its timeout; if the end came before 1.2 s was
  // seen, the assertion would stop the loop.
  while (graph.Position() < 12 * kSecond / 10) {
    ASSERT_EQ(graph.events->WaitForCompletion(10, &code), E_ABORT);
    const LONGLONG now = graph.Position();
    EXPECT_GE(now, last);
    last = now;
  }
  ASSERT_EQ(graph.control->Pause(), S_OK);
  const LONGLONG held = graph.Position();
  OAEVENT handle = 0;
  graph.events->GetEventHandle(&handle);
  // Watches the event handle for 100 ms, which also gives a position that wrongly ran on the time
  // to move.
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 100), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(graph.Position(), held);
  ASSERT_EQ(graph.control->Stop(), S_OK);
  EXPECT_EQ(graph.Position(), held) << "stopping keeps the position";
}

TEST(FilterGraph, VideoIsDrawnIntoTheOwnerWindow) {
  TestWindow window(200, 150);
  window.Fill(RGB(0, 0, 0));
  Graph graph(ColoursMp4());
  ASSERT_EQ(graph.rendered, S_OK);
  Ref<IBasicVideo> basic;
  ASSERT_EQ(graph.builder->QueryInterface(IID_IBasicVideo, basic.Out()), S_OK);
  long width = 0, height = 0;
  ASSERT_EQ(basic->GetVideoSize(&width, &height), S_OK);
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 120);
  ASSERT_EQ(graph.video->put_Owner(reinterpret_cast<OAHWND>(window.Handle())), S_OK);
  ASSERT_EQ(graph.video->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS), S_OK);
  // The rectangle covers x 20 to 99 and y 10 to 69. (60, 40) is its middle, while (10, 5) and
  // (101, 40) lie outside it, the latter just past the right edge.
  ASSERT_EQ(graph.video->SetWindowPosition(20, 10, 80, 60), S_OK);
  long l = 0, t = 0, w = 0, h = 0;
  ASSERT_EQ(graph.video->GetWindowPosition(&l, &t, &w, &h), S_OK);
  EXPECT_EQ(l, 20);
  EXPECT_EQ(t, 10);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 60);

  auto expectColour = [&](uint32_t colour, const char* when) {
    const uint32_t inside = window.PixelAt(60, 40);
    // Channels are compared one by one with some slack, since the colours have been through a
    // lossy video codec. The area outside must be exactly the black it was filled with.
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int>((inside >> shift) & 0xFF), static_cast<int>((colour >> shift) & 0xFF), 12)
          << when;
    EXPECT_EQ(window.PixelAt(10, 5), 0u) << when << ": outside the video's rectangle";
    EXPECT_EQ(window.PixelAt(101, 40), 0u) << when;
  };
  // Paused, every seek shows its frame before it returns.
  ASSERT_EQ(graph.control->Pause(), S_OK);
  expectColour(kRed, "paused at the start");
  const struct {
    LONGLONG position;
    uint32_t colour;
  } seeks[] = {{15 * kSecond / 10, kLime}, {25 * kSecond / 10, kBlue}, {kSecond / 2, kRed}};
  // The clip is red, lime and blue for a second each. The order goes forward twice and then back,
  // so a backward seek is covered too.
  for (const auto& seek : seeks) {
    graph.SeekTo(seek.position);
    expectColour(seek.colour, "paused");
  }
  // Stopped, a seek shows nothing until StopWhenReady.
  ASSERT_EQ(graph.control->Stop(), S_OK);
  graph.SeekTo(26 * kSecond / 10);
  expectColour(kRed, "stopped");
  ASSERT_EQ(graph.control->StopWhenReady(), S_OK);
  expectColour(kBlue, "stopped when ready");
  EXPECT_EQ(graph.State(), State_Stopped);
  // Hidden, it is not drawn.
  ASSERT_EQ(graph.video->put_Visible(OAFALSE), S_OK);
  ASSERT_EQ(graph.control->Pause(), S_OK);
  graph.SeekTo(kSecond / 2);
  expectColour(kBlue, "hidden");
}

// A frame is reported with its time once its pixels are in the owner window, in the order drawn:
// a paused seek's frame before the seek returns, then every frame played, none skipped however
// late; a hidden video draws nothing and reports nothing.
TEST(FilterGraph, EachFrameIsReportedOnceItIsInTheOwnerWindow) {
  TestWindow window(200, 150);
  window.Fill(RGB(0, 0, 0));
  struct Report {
    LONGLONG time;
    uint32_t pixel;  // the middle of the video's rectangle as the report came
  };
  // The window, the lock and the list are declared before the graph, so they outlive it and a late
  // callback cannot reach destroyed objects.
  std::mutex lock;
  std::vector<Report> reports;
  Graph graph(ColoursMp4(), [&](REFERENCE_TIME time) {
    // The pixel is read inside the callback, since that is the moment the frame has to be there.
    // The lock is taken afterwards and guards only the list.
    const uint32_t pixel = window.PixelAt(60, 40);
    std::lock_guard guard(lock);
    reports.push_back({time, pixel});
  });
  ASSERT_EQ(graph.rendered, S_OK);
  ASSERT_EQ(graph.video->put_Owner(reinterpret_cast<OAHWND>(window.Handle())), S_OK);
  ASSERT_EQ(graph.video->SetWindowPosition(20, 10, 80, 60), S_OK);
  const auto taken = [&] {
    std::lock_guard guard(lock);
    // Takes the reports and leaves an empty list under one lock, so the check at the end counts
    // only what came after this call.
    return std::exchange(reports, {});
  };

  ASSERT_EQ(graph.control->Pause(), S_OK);
  graph.SeekTo(26 * kSecond / 10);
  graph.SeekTo(8 * kSecond / 10);
  // Pausing shows the frame at 0, then each seek shows its own. Frames are 0.04 s apart, so 0.8 s
  // is frame 20, and playing adds frames 21 (0.84 s) to 74 (2.96 s).
  std::vector<LONGLONG> times = {0, 26 * kSecond / 10, 8 * kSecond / 10};
  ASSERT_EQ(graph.control->Run(), S_OK);
  long code = 0;
  ASSERT_EQ(graph.events->WaitForCompletion(kGuardMs, &code), S_OK);
  // The played frames follow the one the last seek showed, 25 a second, to the last at 2.96 s.
  for (LONGLONG t = 21; t < 75; ++t) times.push_back(t * kSecond / 25);
  const std::vector<Report> seen = taken();
  // 3 frames shown while paused and 54 played make 57. A frame skipped or shown twice changes the
  // count.
  ASSERT_EQ(seen.size(), times.size());
  const uint32_t colours[] = {kRed, kLime, kBlue};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].time, times[i]) << "report " << i;
    // Whole division gives the second the frame lies in: 0.96 s gives 0 and red, 1 s gives 1 and
    // lime, 2.96 s gives 2 and blue.
    const uint32_t wanted = colours[times[i] / kSecond];
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(static_cast<int>((seen[i].pixel >> shift) & 0xFF),
                  static_cast<int>((wanted >> shift) & 0xFF), 12)
          << "the frame at " << times[i] << " was not in the window when it was reported";
  }

  ASSERT_EQ(graph.video->put_Visible(OAFALSE), S_OK);
  ASSERT_EQ(graph.control->Pause(), S_OK);
  graph.SeekTo(kSecond / 2);
  EXPECT_TRUE(taken().empty()) << "a hidden video reported a frame";
}

TEST(FilterGraph, VideoPlaysToTheEndOnTheClock) {
  TestWindow window(64, 48);
  window.Fill(RGB(0, 0, 0));
  Graph graph(SilentVideoMp4());
  ASSERT_EQ(graph.rendered, S_OK);
  long volume = 0;
  EXPECT_EQ(graph.audio->get_Volume(&volume), E_NOTIMPL) << "no sound in this file";
  ASSERT_EQ(graph.video->put_Owner(reinterpret_cast<OAHWND>(window.Handle())), S_OK);
  // Half a second is left to play, which is the least time the wait below may take. With no sound
  // in the file, the video has to keep that pace by itself.
  graph.SeekTo(15 * kSecond / 10);
  const auto start = Clock::now();
  ASSERT_EQ(graph.control->Run(), S_OK);
  long code = 0;
  ASSERT_EQ(graph.events->WaitForCompletion(kGuardMs, &code), S_OK);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(code, EC_COMPLETE);
  EXPECT_GE(elapsed, 500);
  EXPECT_EQ(graph.Position(), 2 * kSecond);
  // Read after completion, so the last frame has to stay in the window when playing is over.
  const uint32_t last = window.PixelAt(32, 24);
  EXPECT_GT((last >> 8) & 0xFF, 200u) << "the last frame (lime) is on screen";
  EXPECT_LT((last >> 16) & 0xFF, 30u);
}

TEST(FilterGraph, VolumeIsInHundredthsOfADecibel) {
  Graph graph(ToneWav());
  ASSERT_EQ(graph.rendered, S_OK);
  struct Case {
    long volume;
    HRESULT result;
    long reads;
  };
  // 0 is full volume and -600 is 6 dB less, about half the amplitude. The rows share one graph:
  // the two values out of range must be refused and leave the -600 set before them.
  const Case cases[] = {{0, S_OK, 0},
                        {-10000, S_OK, -10000},
                        {-600, S_OK, -600},
                        {1, E_INVALIDARG, -600},
                        {-10001, E_INVALIDARG, -600}};
  for (const Case& c : cases) {
    EXPECT_EQ(graph.audio->put_Volume(c.volume), c.result) << c.volume;
    // Starts at 1, which is not a valid volume, so a result that was never written cannot pass.
    long volume = 1;
    ASSERT_EQ(graph.audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, c.reads) << c.volume;
  }
  EXPECT_EQ(graph.video->put_Owner(0), E_NOINTERFACE) << "no video in this file";
}

// A site that counts its references.
struct CountingSite : IUnknown {
  // Begins with the test's own reference. The site lives on the stack, so Release only counts and
  // never deletes.
  ULONG references = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *object = this;
    // A pointer returned by QueryInterface carries a reference of its own, which the receiver has
    // to release.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

TEST(FilterGraph, TheSiteIsHeldUntilReplaced) {
  CountingSite site;
  {
    Graph graph;
    Ref<IObjectWithSite> withSite;
    ASSERT_EQ(graph.builder->QueryInterface(IID_IObjectWithSite, withSite.Out()), S_OK);
    ASSERT_EQ(withSite->SetSite(&site), S_OK);
    // One reference is the test's and one the graph's. GetSite below adds a third for its caller.
    EXPECT_EQ(site.references, 2u);
    Ref<IUnknown> back;
    ASSERT_EQ(withSite->GetSite(IID_IUnknown, back.Out()), S_OK);
    EXPECT_EQ(back.p, &site);
    // Given back by hand so that the count can fall to 1 once the graph drops its site. Clearing p
    // stops the Ref from releasing again and leaves it empty for the next GetSite.
    back.p->Release();
    back.p = nullptr;
    ASSERT_EQ(withSite->SetSite(nullptr), S_OK);
    EXPECT_EQ(site.references, 1u);
    EXPECT_EQ(withSite->GetSite(IID_IUnknown, back.Out()), E_FAIL);
    // Set once more so that the graph still holds the site when the block ends and has to release
    // it while being destroyed.
    ASSERT_EQ(withSite->SetSite(&site), S_OK);
  }
  EXPECT_EQ(site.references, 1u) << "the graph lets go of its site when it goes";
}

}  // namespace
