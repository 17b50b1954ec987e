// A program killed while a video output starts leaves no ffmpeg behind, whatever moment it died
// at. The program is this test binary again, in a child process: it goes through the start of an
// album's output the way the encode worker does, stops at the moment it is asked to, says so, and
// is killed there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "modules/encoders/CmdEncoder.h"
#include "modules/yuv/YUVLib.h"
#include "platform/kernel/PipeNames.h"
#include "tests/modules/encoders/AlbumCommand.h"
#include "tests/modules/yuv/MediaTools.h"
#include "tests/support/ChildProcesses.h"

namespace {

constexpr auto kGuard = std::chrono::seconds(30);

// The moments of an output's start, in order.
const char* const kMoments[] = {
    "pipes made",       // ffmpeg not started yet
    "ffmpeg started",   // ffmpeg waits to open the sound pipe
    "sound pipe open",  // ffmpeg waits to open the video pipe
    "video pipe open",  // ffmpeg waits for the first frame
    "frames flowing",   // ffmpeg encodes
};

const album_command::Profile kProfile = {"MP4", 2,       "44100", 25,    "500", 64,
                                         48,    "mpeg4", "64",    "aac", "mp4", "mp4"};

void Say(int fd, const std::string& moment) {
  const std::string line = moment + "\n";
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(2);
}

}  // namespace

// The program: runs the output's start up to the moment it is given, then waits to be killed.
TEST(OutputStartChild, StartsTheOutputUpToTheMoment) {
  const char* report = std::getenv("PICTAVO_OUTPUT_REPORT_FD");
  const char* moment = std::getenv("PICTAVO_OUTPUT_MOMENT");
  const char* output = std::getenv("PICTAVO_OUTPUT_FILE");
  if (!report || !moment || !output) GTEST_SKIP() << "run by EncoderLeftBehind";
  const int fd = std::atoi(report);
  const std::string stop = moment;
  const auto at = [&](const char* reached) {
    if (stop != reached) return;
    Say(fd, reached);
    for (;;) pause();
  };

  HANDLE yuv = media_tools::MakeWorkerPipe(album_command::kYuvPipe);
  HANDLE pcm = media_tools::MakeWorkerPipe(album_command::kPcmPipe);
  ASSERT_NE(yuv, INVALID_HANDLE_VALUE);
  ASSERT_NE(pcm, INVALID_HANDLE_VALUE);
  at(kMoments[0]);
  CFFMpegOpts opts;
  album_command::BuildAlbumCommand(opts, kProfile, true, "Summer", output);
  CCmdEncoder runner(nullptr);
  ASSERT_TRUE(runner.Open(opts, 1)) << runner.m_pszError;
  at(kMoments[1]);
  ASSERT_TRUE(ConnectNamedPipe(pcm, nullptr));
  // Sound for the whole run, fed by a thread of its own as the worker's music decoder does:
  // ffmpeg reads into it before it opens the video pipe.
  std::thread([pcm] {
    const std::string second(44100 * 2 * 2, '\0');
    DWORD written = 0;
    while (WriteFile(pcm, second.data(), static_cast<DWORD>(second.size()), &written, nullptr)) {
    }
  }).detach();
  at(kMoments[2]);
  ASSERT_TRUE(ConnectNamedPipe(yuv, nullptr));
  at(kMoments[3]);
  CYUVLib writer(1);
  media_tools::DibPicture picture(kProfile.width, kProfile.height, RGB(200, 120, 40));
  ASSERT_TRUE(writer.InitYUV(yuv, kProfile.width, kProfile.height, 25.0, RGB(0, 0, 0), 1));
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(writer.AppendFrame(picture.bits.data(), kProfile.width, kProfile.height, 1, nullptr));
  at(kMoments[4]);
}

TEST(EncoderLeftBehind, AProgramKilledAtEachMomentOfAnOutputsStartLeavesNoFfmpeg) {
  for (const char* moment : kMoments) {
    SCOPED_TRACE(moment);
    ScratchDir folder;
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const std::string reportFd = std::to_string(fds[1]);
    const std::string output = folder / "Trip_Summer.mp4";
    const pid_t program = fork();
    if (program == 0) {
      fcntl(fds[1], F_SETFD, 0);
      setenv("PICTAVO_OUTPUT_REPORT_FD", reportFd.c_str(), 1);
      setenv("PICTAVO_OUTPUT_MOMENT", moment, 1);
      setenv("PICTAVO_OUTPUT_FILE", output.c_str(), 1);
      execl("/proc/self/exe", "/proc/self/exe",
            "--gtest_filter=OutputStartChild.StartsTheOutputUpToTheMoment", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string said;
    for (char c = 0; said.empty() || said.back() != '\n';) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kGuard).count())) != 1 ||
          read(fds[0], &c, 1) != 1)
        break;
      said += c;
    }
    close(fds[0]);
    EXPECT_EQ(said, std::string(moment) + "\n");
    // What the program started, found before it dies: afterwards nothing tells them apart.
    const std::vector<int> started = pictavo::test::ChildrenOf(program);
    EXPECT_EQ(started.size(), moment == kMoments[0] ? 0u : 1u);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    for (int ffmpeg : started) {
      EXPECT_TRUE(pictavo::test::EndsWithin(ffmpeg, kGuard)) << "an ffmpeg of the killed program is left";
      pictavo::test::EndAndRelease(ffmpeg);
    }
    std::filesystem::remove_all(pictavo::kernel::PipeRootFolder() + "/" + std::to_string(program));
  }
}
