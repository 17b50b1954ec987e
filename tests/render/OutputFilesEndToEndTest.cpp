// The files around a video output belong to their user: the real program makes a video of a small
// project into a folder that holds files of others, or onto a file system that takes names only
// by a plain rename, and ffprobe judges what is left there.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/render/RenderFixtures.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/BusyShare.h"
#include "tests/support/FaultShare.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class OutputFilesEndToEndTest : public RegistryFixture {
 protected:
  // Makes the one-photo project's video into `out` with the extra environment `env`, and answers
  // the message that names `told`; the program's exit code.
  // Each run has a home of its own below `user` (its log read from the start); `beforeExec` runs
  // in the program's child before it starts, and the message is awaited once the log says `logged`.
  int MakeVideo(const std::string& out, const std::string& told, const std::vector<std::string>& env = {},
                const std::string& user = "user", int (*beforeExec)() = nullptr,
                const std::string& logged = "Video output f") {
    const std::string project = folder / "Trip.r7m";
    if (!fs::exists(project))
      rendertest::WritePhotoProject(project, {rendertest::MakePhoto(folder / "photos/one.jpg", 320, 240)}, 2);
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
    const std::string home = folder / user;
    fs::create_directories(home);
    const std::string log = home + "/home/Documents/Talvane Pictavo/zel.log";
    std::ostringstream script;
    script << "wait-window \"Trip - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "command " << 33951 + 7 << "\n"  // Create > MP4 Video
           << "click 1139 560 13\n"            // the Video Output tab
           << "click 1194\n"
           << "key Home\n"
           << "key Shift+End\n"
           << "type " << out << "\n"
           << "click 1246\n"
           << "wait-line \"" << log << "\" \"" << logged << "\" 420\n"
           << "wait-window \"Talvane Pictavo\" 30\n"
           << "wait-text 65535 \"" << told << "\"\n"
           << "snapshot \""
           << pictavo::test::SnapshotPath("output-files-" + fs::path(told).filename().string() + ".png")
           << "\" \"Talvane Pictavo\"\n"
           << "key Enter\n"
           << "wait-gone \"Encoding Photo Album\" 30\n"
           << "wait-window \"Trip - Talvane Pictavo\"\n"
           << "command 32791\n";
    std::vector<std::string> all = {"PICTAVO_DESKTOP=1024x768",
                                    "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")};
    all.insert(all.end(), env.begin(), env.end());
    return WaitForExit(StartProgram(home, {project}, script.str(), {}, all, {}, beforeExec));
  }
};

// In the program's child: without the capabilities that let root pass over permissions, as a
// user's program runs (setpriv --bounding-set=-dac_override,-dac_read_search,-fowner).
int WithoutOverrides() {
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return 75;
  return 0;
}

std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename()] = rendertest::ReadWholeFile(entry.path());
  return files;
}

}  // namespace

// Files of the same ending beside the output: only the one a run of the program left (its name a
// video's, its mark ours, nobody writing it) is removed; a download, the user's notes and a file
// named as a video but not ours stay byte for byte.
TEST_F(OutputFilesEndToEndTest, OnlyThePartialFilesOfTheProgramAreRemoved) {
  const std::string out = folder / "Videos";
  const std::string mp4 = out + "/MP4";
  fs::create_directories(mp4);
  struct Case {
    const char* name;
    bool ours;  // carries the program's mark
    bool stays;
  };
  const Case cases[] = {
      {"holiday-photos.zip.partial", false, true},
      {"notes.partial", false, true},
      {"Film.mp4.partial", false, true},
      {"Trip_old.mp4.partial", true, false},
  };
  for (const Case& c : cases) {
    const std::string path = mp4 + "/" + c.name;
    rendertest::WriteWholeFile(path, std::string(3000, 'u') + c.name);
    if (c.ours) ASSERT_EQ(::setxattr(path.c_str(), "user.pictavo.output", "video", 5, 0), 0);
  }
  ASSERT_EQ(MakeVideo(out, "Trip_photos.mp4"), 0);

  const auto files = FilesIn(mp4);
  for (const Case& c : cases) {
    EXPECT_EQ(files.count(c.name), c.stays ? 1u : 0u) << c.name;
    if (c.stays && files.count(c.name)) EXPECT_EQ(files.at(c.name), std::string(3000, 'u') + c.name);
  }
  ASSERT_EQ(files.count("Trip_photos.mp4"), 1u);
  EXPECT_NEAR(std::stod("0" + rendertest::Probe(mp4 + "/Trip_photos.mp4", "format=duration")), 2.0, 0.25);
}

// A folder whose file system has neither hard links nor a rename that never replaces (a FAT
// stick through FUSE): the video still takes its name. Where even the plain rename is refused,
// the finished video is kept under its partial name, and the message says where.
TEST_F(OutputFilesEndToEndTest, AVideoOntoAFileSystemWithoutLinksIsKeptAndSaid) {
  struct Case {
    const char* what;
    bool renames;       // a plain rename still works
    const char* told;   // in the message
    const char* holds;  // the one file of the folder afterwards, a whole video
  };
  const Case cases[] = {
      {"no links", true, "Trip_photos.mp4", "Trip_photos.mp4"},
      {"no renames either", false, "Trip_photos.mp4.partial", "Trip_photos.mp4.partial"},
  };
  for (const Case& c : cases) {
    const std::string out = folder / (std::string("stick ") + (c.renames ? "a" : "b"));
    fs::create_directories(out + "/MP4");
    ASSERT_EQ(MakeVideo(out, c.told,
                        {std::string("LD_PRELOAD=") + NO_LINK_FS, "PICTAVO_NO_LINK_FOLDER=" + out,
                         std::string("PICTAVO_NO_RENAME=") + (c.renames ? "0" : "1")},
                        c.renames ? "a" : "b"),
              0)
        << c.what;
    const auto files = FilesIn(out + "/MP4");
    ASSERT_EQ(files.size(), 1u) << c.what;
    EXPECT_EQ(files.begin()->first, c.holds) << c.what;
    EXPECT_NEAR(std::stod("0" + rendertest::Probe(out + "/MP4/" + c.holds, "format=duration")), 2.0, 0.25)
        << c.what;
    EXPECT_EQ(rendertest::Probe(out + "/MP4/" + c.holds, "stream=codec_name", "a:0"), "aac") << c.what;
  }
}

// A Windows share through its FUSE client, which refuses to rename or remove a file still open and
// loses the target of a rename it refuses: the video takes its name whole, as ffprobe reads it on
// the server, and nothing is left beside it.
TEST_F(OutputFilesEndToEndTest, AVideoOntoAShareThatRefusesToRenameOpenFilesTakesItsName) {
  pictavo::test::BusyShare share;
  ASSERT_TRUE(share.Mounted());
  ASSERT_EQ(MakeVideo(share.Path(), "Trip_photos.mp4"), 0);
  const auto files = FilesIn(share.OnServer("MP4"));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.begin()->first, "Trip_photos.mp4");
  EXPECT_NEAR(std::stod("0" + rendertest::Probe(share.OnServer("MP4/Trip_photos.mp4"), "format=duration")),
              2.0, 0.25);
}

// An output folder typed inside a folder the user may not enter: the video is refused in words,
// and the program goes on with the project open until the user closes it (the look at such a
// folder used to end the program).
TEST_F(OutputFilesEndToEndTest, AVideoIntoAFolderTheUserMayNotEnterIsRefusedInWords) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder closed to the program is made by root";
  const std::string locked = folder / "locked";
  fs::create_directories(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  const int exitCode = MakeVideo(locked + "/Videos", "no permission", {}, "user", WithoutOverrides,
                                 "is not usable: You have no");
  ASSERT_EQ(::chmod(locked.c_str(), 0700), 0);
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(fs::exists(locked + "/Videos"));
}

// A share whose file system gives no locks (NFS without its lock service, some FUSE and SMB
// mounts): a lock nobody could give is no name in use. The video takes its name, and nothing the
// program made is left beside it.
TEST_F(OutputFilesEndToEndTest, AVideoOntoAShareThatGivesNoLocksTakesItsName) {
  pictavo::test::FaultShare share;
  ASSERT_TRUE(share.Mounted());
  share.Set(pictavo::test::FaultShare::Fault::kNoLocks, true);
  ASSERT_EQ(MakeVideo(share.Path(), "Trip_photos.mp4"), 0);
  const auto files = FilesIn(share.OnServer("MP4"));
  ASSERT_EQ(files.size(), 1u) << files.begin()->first;
  EXPECT_EQ(files.begin()->first, "Trip_photos.mp4");
  EXPECT_NEAR(std::stod("0" + rendertest::Probe(share.OnServer("MP4/Trip_photos.mp4"), "format=duration")),
              2.0, 0.25);
}

// Under a umask of 000 the folders the program makes for the video (the folder typed and its
// format folder) are still the user's alone, and the video goes in them.
TEST_F(OutputFilesEndToEndTest, UnderAUmaskOf000TheFoldersMadeForTheVideoTakeIt) {
  const std::string out = folder / "made/Videos";
  const mode_t saved = ::umask(0);
  const int exitCode = MakeVideo(out, "Trip_photos.mp4");
  ::umask(saved);
  ASSERT_EQ(exitCode, 0);
  for (const std::string& made : {out, out + "/MP4"}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 07777, 0755u) << made;
  }
  const auto files = FilesIn(out + "/MP4");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.begin()->first, "Trip_photos.mp4");
}

// A folder whose file system reports a failed write only at close (its flush succeeds, as on
// several FUSE and network mounts): the video is never called made; the failure is said, and
// nothing is left under the video's name or its partial one.
TEST_F(OutputFilesEndToEndTest, AVideoWhoseCloseFailsIsSaidAndNotKept) {
  const std::string out = folder / "share";
  fs::create_directories(out + "/MP4");
  // ffmpeg, preloaded too, may say it first; either way the words are the system's.
  ASSERT_EQ(MakeVideo(out, "Input/output error",
                      {std::string("LD_PRELOAD=") + CLOSE_FAULT, "PICTAVO_CLOSE_FAILS_FOLDER=" + out}),
            0);
  EXPECT_TRUE(FilesIn(out + "/MP4").empty());
}

namespace {

// What the running program holds, read from outside it.
struct Held {
  int descriptors = 0;
  long rssKb = 0;
  int runFolders = 0;  // below the temporary base's Temp folder
};

Held HeldBy(pid_t pid, const std::string& temp) {
  Held held;
  std::error_code error;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       it != fs::directory_iterator(); it.increment(error))
    ++held.descriptors;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) held.rssKb = std::stol(line.substr(6));
  for (auto it = fs::directory_iterator(temp, error); it != fs::directory_iterator(); it.increment(error))
    if (it->is_directory()) ++held.runFolders;
  return held;
}

// Waits until the running program's script has written `mark`; false when the program ended
// (its script failed) first.
bool MarkedOrEnded(pid_t pid, const std::string& mark) {
  for (;;) {
    if (fs::exists(mark)) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(stat >> pidText >> name >> state) || state == "Z") return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

// A day's use: File > New, the project opened again and its video made, over and over. The run
// keeps one folder of its own and no more descriptors than after the first round.
TEST_F(OutputFilesEndToEndTest, ProjectAfterProjectHoldsOneRunFolderAndNoMoreDescriptors) {
  const std::string project = folder / "Trip.r7m";
  rendertest::WritePhotoProject(project, {rendertest::MakePhoto(folder / "photos/one.jpg", 320, 240)}, 1);
  fs::create_directories(folder / "bin");
  std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\nexit 0\n";
  fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);
  constexpr int kRounds = 4;
  const std::string log = folder / "home/Documents/Talvane Pictavo/zel.log";
  const std::string marks = folder / "marks";
  fs::create_directories(marks);
  std::ostringstream script;
  script << "wait-window \"Trip - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n";
  for (int round = 0; round < kRounds; ++round) {
    const std::string out = folder / ("Videos " + std::to_string(round));
    script << "command 57600\n"
           << "wait-window \"Untitled - Talvane Pictavo\"\n"
           << "key Ctrl+O\n"
           << "wait-window Open\n"
           << "type " << project << "\n"
           << "key Enter\n"
           << "wait-window \"Trip - Talvane Pictavo\"\n"
           << "command " << 33951 + 7 << "\n"
           << "click 1139 560 13\n"
           << "click 1194\n"
           << "key Home\n"
           << "key Shift+End\n"
           << "type " << out << "\n"
           << "click 1246\n"
           << "wait-line \"" << log << "\" \"Video output f\" 420\n"
           << "wait-window \"Talvane Pictavo\" 30\n"
           << "wait-text 65535 \"Trip_photos.mp4\"\n"
           << "key Enter\n"
           << "wait-gone \"Encoding Photo Album\" 30\n"
           << "wait-window \"Trip - Talvane Pictavo\"\n"
           << "snapshot \"" << marks << "/round-" << round << ".png\"\n"
           << "wait-file \"" << marks << "/go-" << round << "\" 120\n";
  }
  script << "command 32791\n";
  const pid_t child =
      StartProgram(folder.Path(), {project}, script.str(), {},
                   {"PICTAVO_DESKTOP=1024x768", "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  const std::string temp = folder / "home/Documents/Talvane Pictavo/Temp";
  std::vector<Held> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const std::string mark = marks + "/round-" + std::to_string(round) + ".png";
    if (!MarkedOrEnded(child, mark)) break;
    rounds.push_back(HeldBy(child, temp));
    std::ofstream(marks + "/go-" + std::to_string(round)) << "go\n";
  }
  ASSERT_EQ(WaitForExit(child), 0);
  ASSERT_EQ(rounds.size(), size_t(kRounds));
  for (int round = 0; round < kRounds; ++round) {
    std::cout << "round " << round << ": " << rounds[round].descriptors << " descriptors, "
              << rounds[round].rssKb << " kB resident, " << rounds[round].runFolders << " run folders\n";
    EXPECT_EQ(rounds[round].runFolders, 1) << round;
  }
  EXPECT_LE(rounds.back().descriptors, rounds.front().descriptors);
}
