// A video album's timeline: how many frames and sound samples its clips make at a frame rate,
// what the frames and the sound hold, a cancel and a refused start, the clip thumbnails, and the
// preview graph that plays the clips one after the other and logs when each clip's middle is shown.
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/TimelineProject.h"
#include "modules/log/Log.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"
#include "tests/modules/data/DataFixtures.h"
#include "tests/support/HostWindow.h"
#include "tests/support/MessageWindow.h"

namespace {

using datatest::ScratchDir;

constexpr DWORD kGuardMs = 20000;  // hang guards; never reached when things work

// A 160 x 120 clip of one colour at 25 fps, with a constant sound level or without sound.
std::string ColourClip(const ScratchDir& dir, const std::string& name, const char* colour, double seconds,
                       bool sound) {
  // Everything is generated by ffmpeg's lavfi sources, so a clip's colour, length and sound level
  // are known exactly and the tests need no media files of their own.
  const std::string path = dir / name;
  const std::string d = std::to_string(seconds);
  std::vector<std::string> args = {
      "ffmpeg", "-nostdin", "-v",
      "error",  "-y",       "-f",
      "lavfi",  "-i",       std::string("color=c=") + colour + ":s=160x120:r=25:d=" + d};
  // The sound source is a second input, so it has to come before the codec options, and the output
  // path goes last: ffmpeg applies options to the file that follows them. Without it the clip has
  // no audio stream at all, not a silent one. The two 0.5 expressions make two channels.
  if (sound) args.insert(args.end(), {"-f", "lavfi", "-i", "aevalsrc=0.5|0.5:s=44100:d=" + d});
  args.insert(args.end(), {"-c:v", "mpeg4", "-q:v", "2"});
  // Uncompressed 16-bit sound keeps the constant level intact, so 0.5 can be checked as 0.5 x
  // 32768 = 16384.
  if (sound) args.insert(args.end(), {"-c:a", "pcm_s16le"});
  args.push_back(path);
  // A failed ffmpeg run is reported here, but the path is still returned, so the tests that use
  // the clip go on and fail as well.
  EXPECT_TRUE(datatest::Run(args)) << path;
  return path;
}

// start and end are the play range in milliseconds of the clip's own file. They are written into
// the source after the insertion, so whatever the insertion makes does not depend on them.
_DV_LIST_ITEM_DATA* AddClip(CDVDAlbumMovie& album, const std::string& path, DWORD start, DWORD end) {
  _DV_LIST_ITEM_DATA* item = album.InsertVideoFile(path.c_str(), path.c_str(), nullptr, 0);
  EXPECT_NE(item, nullptr) << path;
  if (item != nullptr) {
    item->pSource->dwStart = start;
    item->pSource->dwEnd = end;
  }
  return item;
}

// Reads a pipe's read end to its end on a thread of its own.
class Drain {
 public:
  // Takes over the read end and closes it in the destructor. The thread starts in the body, when
  // all the members it uses exist. Its loop ends when a read fails or brings nothing, which for a
  // pipe means that the write end was closed.
  explicit Drain(HANDLE readEnd) : m_read(readEnd) {
    m_thread = std::thread([this] {
      std::vector<uint8_t> buffer(65536);
      for (DWORD got = 0;
           ReadFile(m_read, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got;)
        m_bytes.insert(m_bytes.end(), buffer.begin(), buffer.begin() + got);
    });
  }
  // Joins before closing, so the handle is not closed under a running read. This waits until the
  // pipe's write end is closed; after Finish there is nothing left to join.
  ~Drain() {
    if (m_thread.joinable()) m_thread.join();
    CloseHandle(m_read);
  }
  // Call it once at most: a second join on the same thread throws. The bytes are handed out after
  // the join, when the thread can no longer append to them, and the reference lasts as long as the
  // Drain.
  const std::vector<uint8_t>& Finish() {
    m_thread.join();
    return m_bytes;
  }

 private:
  HANDLE m_read;
  std::vector<uint8_t> m_bytes;
  std::thread m_thread;
};

// The colour of one sampled pixel. The bitmaps hold blue, green, red in that order, so r is filled
// from byte 2 and b from byte 0.
struct Frame {
  int r = 0, g = 0, b = 0;
};

// An album of two clips that together play 2 s: red with sound, then blue without. Both ranges
// start inside their files, so a timeline that ignored the start or end would give other lengths.
class TimelineOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    m_red = ColourClip(m_dir, "red.avi", "red", 1.0, true);
    m_blue = ColourClip(m_dir, "blue.avi", "blue", 2.0, false);
    // Both events are manual-reset and start unset: once set they stay set for later waits, until
    // ResetEvent.
    m_done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    AddClip(m_album, m_red, 200, 1000);   // 0.8 s with sound
    AddClip(m_album, m_blue, 500, 1700);  // 1.2 s without
  }
  void TearDown() override {
    CloseHandle(m_done);
    CloseHandle(m_cancel);
  }

  // Declared first and so destroyed last: the album is gone before the directory that holds its
  // clips.
  ScratchDir m_dir;
  std::string m_red, m_blue;
  CDVDAlbumMovie m_album;
  HANDLE m_done = nullptr;
  HANDLE m_cancel = nullptr;
};

TEST_F(TimelineOutput, FramesAndSoundLastTheAlbumsLength) {
  struct Case {
    double fps;
    int frames;       // round(2000 ms x fps / 1000)
    int redFrames;    // of the first clip: round(800 ms x fps / 1000)
    int64_t samples;  // round(frames x 44100 / fps)
  };
  // At 29.97 fps, 2000 ms give 59.94 frames, rounded to 60, and 800 ms give 23.976, rounded to 24.
  // The sound follows the rounded frame count, not the 2 s: 60 x 44100 / 29.97 = 88288, against
  // 88200 at 25 fps.
  const Case cases[] = {{25, 50, 20, 88200}, {29.97, 60, 24, 88288}};
  for (const Case& c : cases) {
    CTimelineProject timeline;
    ASSERT_EQ(m_album.AddStaffToTimeline(&timeline, 1, 1, 0), S_OK);
    HANDLE yuvRead = nullptr, yuvWrite = nullptr, pcmRead = nullptr, pcmWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&yuvRead, &yuvWrite, nullptr, 0));
    ASSERT_TRUE(CreatePipe(&pcmRead, &pcmWrite, nullptr, 0));
    // Both pipes are read from before the decode starts and on separate threads, so a full pipe
    // cannot hold up the decode while the test waits for the other stream.
    Drain yuv(yuvRead), pcm(pcmRead);
    ASSERT_EQ(timeline.SetEncodeParamForVideoOutput(320, 180, 1, c.fps, yuvWrite, pcmWrite), S_OK);
    // The event is still set from the previous case; without the reset the wait below would
    // succeed at once.
    ResetEvent(m_done);
    timeline.SetEncodeNotifyWindow(nullptr, m_cancel, m_done);
    std::vector<Frame> frames;  // the middle and the left edge of each
    timeline.SetFrameSink([&](const BYTE* bits, int w, int h) {
      EXPECT_EQ(w, 320);
      EXPECT_EQ(h, 180);
      // Bitmap rows are padded to a multiple of 4 bytes; 320 x 3 = 960 needs no padding.
      const size_t stride = static_cast<size_t>((w * 3 + 3) & ~3);
      const BYTE* middle = bits + stride * static_cast<size_t>(h / 2) + static_cast<size_t>(w / 2) * 3;
      // A 160 x 120 clip fitted into 320 x 180 is 240 wide, which leaves 40 black columns on each
      // side; column 5 lies well inside the left one.
      const BYTE* edge = bits + stride * static_cast<size_t>(h / 2) + 5 * 3;
      frames.push_back(Frame{middle[2], middle[1], middle[0]});
      EXPECT_LT(edge[0] + edge[1] + edge[2], 30) << "a 4:3 clip in a 16:9 frame has black sides";
      return TRUE;
    });
    ASSERT_EQ(timeline.BuildTimeline(), S_OK);
    DWORD ms = 0;
    timeline.GetTotalDuration(ms);
    EXPECT_EQ(ms, 2000u);
    EXPECT_EQ(timeline.GetTotalFrames(), c.frames) << c.fps;
    EXPECT_EQ(timeline.GetTotalSamples(), c.samples) << c.fps;
    ASSERT_EQ(timeline.StartDecodeForVideoOutput(), S_OK);
    // Returns once the timeline has closed the sound pipe's write end, so the whole stream is in
    // hand before its size is checked.
    const std::vector<uint8_t>& sound = pcm.Finish();
    EXPECT_TRUE(yuv.Finish().empty()) << "the frames went to the sink; the pipe was only closed";
    ASSERT_EQ(WaitForSingleObject(m_done, kGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(timeline.GetDecodeResult(), S_OK);
    ASSERT_EQ(frames.size(), static_cast<size_t>(c.frames)) << c.fps;
    // One sample is 4 bytes, 16 bits for each of two channels.
    ASSERT_EQ(sound.size(), static_cast<size_t>(c.samples) * 4) << c.fps;
    // The first and last frame of each clip pin the cut: at 25 fps frames 0 and 19 are red, 20 and
    // 49 blue.
    for (int k : {0, c.redFrames - 1}) EXPECT_GT(frames[k].r, 200) << c.fps << " frame " << k << " is red";
    for (int k : {c.redFrames, c.frames - 1})
      EXPECT_GT(frames[k].b, 200) << c.fps << " frame " << k << " is blue";
    // Reads the first channel of the given sample; memcpy because the data is a plain byte buffer.
    const auto sample = [&](int64_t frame) {
      int16_t value = 0;
      std::memcpy(&value, sound.data() + frame * 4, 2);
      return value;
    };
    // Sample 1000 is about 23 ms into the red clip. The missing sound of the blue clip must be
    // filled with zeros, or the stream would be too short.
    EXPECT_NEAR(sample(1000), 16384, 2) << "the red clip's sound";
    EXPECT_EQ(sample(c.samples - 1000), 0) << "the blue clip has none";
  }
}

TEST_F(TimelineOutput, EachPipeEndsWithItsOwnStream) {
  // A reader that takes all the pictures before the sound, as ffmpeg does when the sound runs
  // ahead: it needs the end of the video stream while the sound is still being written.
  CTimelineProject timeline;
  ASSERT_EQ(m_album.AddStaffToTimeline(&timeline, 1, 1, 0), S_OK);
  HANDLE yuvRead = nullptr, yuvWrite = nullptr, pcmRead = nullptr, pcmWrite = nullptr;
  ASSERT_TRUE(CreatePipe(&yuvRead, &yuvWrite, nullptr, 0));
  ASSERT_TRUE(CreatePipe(&pcmRead, &pcmWrite, nullptr, 0));
  // The sink writes the frames into the pipe itself, but closing the write end is left to the
  // timeline: the reader's first loop ends no other way.
  timeline.SetFrameSink([&](const BYTE* bits, int w, int h) {
    DWORD written = 0;
    return WriteFile(yuvWrite, bits, static_cast<DWORD>(((w * 3 + 3) & ~3) * h), &written, nullptr);
  });
  ASSERT_EQ(timeline.SetEncodeParamForVideoOutput(160, 120, 1, 25, yuvWrite, pcmWrite), S_OK);
  timeline.SetEncodeNotifyWindow(nullptr, m_cancel, m_done);
  ASSERT_EQ(timeline.BuildTimeline(), S_OK);
  size_t pictureBytes = 0, soundBytes = 0;
  // The loops run in turn on one thread, so no sound is read until the pictures have ended. The
  // counters are read after the join.
  std::thread reader([&] {
    std::vector<uint8_t> buffer(65536);
    for (DWORD got = 0; ReadFile(yuvRead, buffer.data(), 65536, &got, nullptr) && got;) pictureBytes += got;
    for (DWORD got = 0; ReadFile(pcmRead, buffer.data(), 65536, &got, nullptr) && got;) soundBytes += got;
  });
  ASSERT_EQ(timeline.StartDecodeForVideoOutput(), S_OK);
  const bool done = WaitForSingleObject(m_done, kGuardMs) == WAIT_OBJECT_0;
  if (!done) SetEvent(m_cancel);  // lets a stuck decode and the reader go
  reader.join();
  CloseHandle(yuvRead);
  CloseHandle(pcmRead);
  // Checked only after the join and the closing: a fatal assertion returns from the test, and
  // destroying a thread that is still joinable ends the whole program.
  ASSERT_TRUE(done) << "the reader waited for the end of the pictures";
  EXPECT_EQ(timeline.GetDecodeResult(), S_OK);
  // A row is 160 x 3 = 480 bytes without padding, so 50 frames make 2,880,000 bytes.
  EXPECT_EQ(pictureBytes, 50u * 160 * 120 * 3);
  EXPECT_EQ(soundBytes, 88200u * 4);
}

TEST_F(TimelineOutput, CancelEndsADecodeWhoseReaderStalls) {
  CTimelineProject timeline;
  ASSERT_EQ(m_album.AddStaffToTimeline(&timeline, 1, 1, 0), S_OK);
  HANDLE yuvRead = nullptr, yuvWrite = nullptr, pcmRead = nullptr, pcmWrite = nullptr;
  ASSERT_TRUE(CreatePipe(&yuvRead, &yuvWrite, nullptr, 0));
  ASSERT_TRUE(CreatePipe(&pcmRead, &pcmWrite, nullptr, 0));
  // Nobody reads the frames: the sink writes them into a pipe that fills up.
  std::vector<BYTE> big(1 << 20, 7);
  // Ignores the frame and writes 1 MiB each time, to fill the pipe quickly whatever the frame
  // size.
  timeline.SetFrameSink([&](const BYTE*, int, int) {
    DWORD written = 0;
    return WriteFile(yuvWrite, big.data(), static_cast<DWORD>(big.size()), &written, nullptr);
  });
  ASSERT_EQ(timeline.SetEncodeParamForVideoOutput(320, 240, 1, 25, yuvWrite, pcmWrite), S_OK);
  timeline.SetEncodeNotifyWindow(nullptr, m_cancel, m_done);
  ASSERT_EQ(timeline.BuildTimeline(), S_OK);
  ASSERT_EQ(timeline.StartDecodeForVideoOutput(), S_OK);
  // StartDecodeForVideoOutput has returned while the decode is still going on; the timeout shows
  // that it is stuck in the sink, so the cancel has to free a blocked write.
  EXPECT_EQ(WaitForSingleObject(m_done, 200), static_cast<DWORD>(WAIT_TIMEOUT)) << "stalled";
  SetEvent(m_cancel);
  ASSERT_EQ(WaitForSingleObject(m_done, kGuardMs), WAIT_OBJECT_0);
  EXPECT_EQ(timeline.GetDecodeResult(), E_ABORT);
  // The read ends stay open until the decode is over. Closed sooner, they would make the blocked
  // write fail and end the decode without the cancel.
  CloseHandle(yuvRead);
  CloseHandle(pcmRead);
}

TEST_F(TimelineOutput, ARefusedStartClosesThePipesAndSetsTheDoneEvent) {
  CTimelineProject timeline;
  ASSERT_EQ(m_album.AddStaffToTimeline(&timeline, 1, 1, 0), S_OK);
  HANDLE yuvRead = nullptr, yuvWrite = nullptr, pcmRead = nullptr, pcmWrite = nullptr;
  ASSERT_TRUE(CreatePipe(&yuvRead, &yuvWrite, nullptr, 0));
  ASSERT_TRUE(CreatePipe(&pcmRead, &pcmWrite, nullptr, 0));
  Drain yuv(yuvRead), pcm(pcmRead);
  ASSERT_EQ(timeline.SetEncodeParamForVideoOutput(320, 240, 1, 25, yuvWrite, pcmWrite), S_OK);
  timeline.SetEncodeNotifyWindow(nullptr, m_cancel, m_done);
  ASSERT_EQ(timeline.BuildTimeline(), S_OK);
  EXPECT_EQ(timeline.StartDecodeForVideoOutput(), E_INVALIDARG) << "no frame sink";
  // A zero timeout: the event must already be set when the refused start returns.
  EXPECT_EQ(WaitForSingleObject(m_done, 0), WAIT_OBJECT_0);
  // Finish returning at all shows that the write end was closed; the empty result shows that
  // nothing was written first.
  EXPECT_TRUE(yuv.Finish().empty());
  EXPECT_TRUE(pcm.Finish().empty());

  CTimelineProject empty;
  EXPECT_EQ(empty.BuildTimeline(), E_FAIL);
  IGraphBuilder* graph = nullptr;
  EXPECT_EQ(empty.GetGraphBuilder(&graph), E_UNEXPECTED);
}

TEST_F(TimelineOutput, ClipsGetThumbnailsOfTheirPicture) {
  const _DV_LIST_ITEM_DATA* item = m_album.Get_pVideoItemData(0);
  ASSERT_NE(item->pThumbBits, nullptr);
  EXPECT_EQ(item->nThumbWidth, 160);
  EXPECT_EQ(item->nThumbHeight, 120);
  EXPECT_EQ(item->bmiThumb.bmiHeader.biBitCount, 24);
  // Row 60, column 80: 480 x 60 + 240 = byte 29040, the centre of the picture.
  const BYTE* middle = item->pThumbBits + ((160 * 3 + 3) & ~3) * 60 + 80 * 3;
  EXPECT_GT(middle[2], 200) << "red";
  EXPECT_LT(middle[0], 60);
}

TEST_F(TimelineOutput, ThePreviewGraphPlaysTheClipsOneAfterTheOther) {
  pictavo::test::MessageWindow window;
  CTimelineProject timeline;
  ASSERT_EQ(m_album.AddStaffToTimeline(&timeline, 1, 0, 0), S_OK);
  ASSERT_EQ(timeline.BuildTimeline(), S_OK);
  // The first window shows the video, the second receives the graph's event messages; here one
  // window does both.
  ASSERT_EQ(timeline.RenderIt(window.Handle(), window.Handle(), 1), S_OK);
  EXPECT_NE(timeline.m_pVideoWindow, nullptr);
  IGraphBuilder* graph = nullptr;
  ASSERT_EQ(timeline.GetGraphBuilder(&graph), S_OK);
  IMediaControl* control = nullptr;
  IMediaSeeking* seeking = nullptr;
  IMediaEventEx* events = nullptr;
  ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  ASSERT_EQ(graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
  ASSERT_EQ(graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events)), S_OK);
  LONGLONG duration = 0;
  seeking->GetDuration(&duration);
  EXPECT_EQ(duration, 20000000) << "2 s in 100 ns units";
  // From 1.5 s: the rest of the second clip.
  LONGLONG at = 15000000;
  // 1.5 s is past the red clip's 0.8 s, so 0.5 s of the blue clip is left to play. The stop
  // position stays as it was.
  ASSERT_EQ(seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame, nullptr,
                                  AM_SEEKING_NoPositioning),
            S_OK);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(control->Run(), S_OK);
  OAFilterState state = State_Stopped;
  control->GetState(10, &state);
  EXPECT_EQ(state, State_Running);
  MSG msg{};
  ASSERT_TRUE(window.WaitFor(CTimelineProject::kGraphEventMessage, msg, kGuardMs));
  // The clock was read before Run and 0.5 s had to play, so 400 ms leaves some slack while still
  // catching a graph that rushes through its frames.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
  long code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 0), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  // DirectShow requires this for each event fetched with GetEvent, as its parameters may own
  // memory.
  events->FreeEventParams(code, p1, p2);
  control->Stop();
  control->Release();
  seeking->Release();
  events->Release();
}

// Once the middle of each clip's play range is in the owner window the log says so, with the
// time in the clip's file of the first frame at or after it (no frame is skipped however late).
TEST_F(TimelineOutput, ThePreviewLogsTheMiddleOfEachClipOnceItIsShown) {
  const std::string logPath = m_dir / "zel.log";
  ASSERT_TRUE(OpenLogFile(logPath.c_str()));
  const HWND owner = pictavo::test::CreateHostWindow(160, 120);
  pictavo::test::MessageWindow window;
  {
    // The inner scope destroys the timeline before its owner window goes and before the log is
    // read.
    CTimelineProject timeline;
    ASSERT_EQ(m_album.AddStaffToTimeline(&timeline, 1, 0, 0), S_OK);
    ASSERT_EQ(timeline.BuildTimeline(), S_OK);
    ASSERT_EQ(timeline.RenderIt(owner, window.Handle(), 1), S_OK);
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(timeline.GetGraphBuilder(&graph), S_OK);
    IMediaControl* control = nullptr;
    ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
    ASSERT_EQ(control->Run(), S_OK);
    MSG msg{};
    // Not a fatal assertion, so that the graph is still stopped and released when the message does
    // not come.
    EXPECT_TRUE(window.WaitFor(CTimelineProject::kGraphEventMessage, msg, kGuardMs));
    control->Stop();
    control->Release();
  }
  DestroyWindow(owner);
  // Brings the lines logged so far into the file before it is read back.
  pictavo::log::Flush();
  std::ifstream in(logPath);
  std::vector<std::string> halfway;
  for (std::string line; std::getline(in, line);)
    if (line.find("Video preview halfway") != std::string::npos)
      halfway.push_back(line.substr(line.find("Video")));
  // The red clip plays 0.2 to 1 s of its file, the blue one 0.5 to 1.7 s.
  const std::vector<std::string> wanted = {
      "Video preview halfway through clip 1 of 2: frame at 0.60 s shown",
      "Video preview halfway through clip 2 of 2: frame at 1.12 s shown"};
  // Red: the middle is (200 + 1000) / 2 = 600 ms, exactly frame 15 at 25 fps. Blue: 1100 ms falls
  // between frames 27 and 28, so frame 28 at 1.12 s counts. Comparing the whole list also checks
  // the order and that each clip is logged once.
  EXPECT_EQ(halfway, wanted);
}

}  // namespace
