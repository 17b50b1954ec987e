#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "modules/log/Log.h"
#include "modules/log/LogText.h"
#include "platform/kernel/ChangeNotification.h"
#include "platform/kernel/Wait.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestInChild.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A time stamp, then the text exactly as formatted.
std::string Text(const std::string& line) {
  return line.substr(line.find(' ', line.find(' ') + 1) + 1);
}

}  // namespace

// The log is process-wide and opened once, as in the program: one test covers its life.
TEST(Log, LinesFromAnyThreadArriveWholeAndInOrderPerThread) {
  // A temporary folder whose name holds a `\` is that folder: the log opens in it.
  const auto dir = std::filesystem::temp_directory_path() / ("logtest\\" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "zel.log").string();

  WriteLog("before open %d", 1);  // kept until the file opens
  ASSERT_TRUE(OpenLogFile(path.c_str()));
  EXPECT_EQ(std::string(pictavo::log::CurrentPath()), path);

  WriteLog("Initialize...(%d)", 1);
  WriteErrorLog("CreateNamedPipe for yuv failed: %d\n", 5);
  WriteLog("Video album duration(for video_output): %lu, FPS : %.4lf", 1234ul, 29.97);
  const std::string big(5000, 'x');
  WriteLog("%s", big.c_str());
  // An album named with a line break, ESC and BEL stays on its line, and nothing reaches a terminal.
  WriteLog("Create album %s", "Summer\nWinter\x1B[2J\x07");

  constexpr int kThreads = 4, kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) WriteLog("thread %d line %d", t, i);
    });
  for (auto& th : threads) th.join();
  pictavo::log::Flush();

  // The log names the user's photos and folders: others cannot read it.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::mask,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 6u + kThreads * kLines);
  EXPECT_EQ(Text(lines[0]), "before open 1");
  EXPECT_EQ(Text(lines[1]), "Initialize...(1)");
  EXPECT_EQ(Text(lines[2]), "ERROR: CreateNamedPipe for yuv failed: 5");
  EXPECT_EQ(Text(lines[3]), "Video album duration(for video_output): 1234, FPS : 29.9700");
  EXPECT_EQ(Text(lines[4]), big);
  EXPECT_EQ(Text(lines[5]), "Create album Summer&#10;Winter&#27;[2J&#7;");
  std::vector<int> next(kThreads, 0);
  for (size_t i = 6; i < lines.size(); ++i) {
    int t = -1, n = -1;
    ASSERT_EQ(std::sscanf(Text(lines[i]).c_str(), "thread %d line %d", &t, &n), 2) << lines[i];
    EXPECT_EQ(n, next[t]++) << "lines of one thread keep their order";
  }
  std::filesystem::remove_all(dir);
}

TEST(Log, AToolsOutputOfSeveralLinesIsOneLine) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"one line", "one line"},
      {"Error writing trailer\r\nError closing file\nend\n",
       "Error writing trailer / Error closing file / end"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pictavo::log::OneLine(c.text), c.line) << c.text;
}

TEST(Log, ControlCharactersAreWrittenAsReferences) {
  const struct {
    const char* text;
    const char* line;
  } cases[] = {
      {"plain \t tab and K\xC3\xB6ln", "plain \t tab and K\xC3\xB6ln"},
      {"a\r\nb", "a&#13;&#10;b"},
      {"\x1B]0;title\x07", "&#27;]0;title&#7;"},
      {"DEL\x7F", "DEL&#127;"},
      {"C1 \xC2\x9B"
       "2J",
       "C1 &#155;2J"},                       // U+009B, a terminal's one-byte CSI
      {"\xC2\xA0 stays", "\xC2\xA0 stays"},  // U+00A0 is no control
  };
  for (const auto& c : cases) EXPECT_EQ(pictavo::log::EscapeControls(c.text), c.line) << c.text;
}

// The viewer gets the log's path as its one argument, after everything written so far is on disk.
TEST(Log, ShowLogFileHandsTheFlushedFileToTheViewer) {
  const auto dir = std::filesystem::temp_directory_path() / ("logshow-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string seen = (dir / "seen").string();
  const std::string viewer = (dir / "viewer.sh").string();
  {
    std::ofstream script(viewer);
    // Copies what it was given, then renames into place, so the test sees a whole file.
    script << "#!/bin/sh\ncp \"$1\" '" << seen << ".tmp' && mv '" << seen << ".tmp' '" << seen << "'\n";
  }
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  ASSERT_TRUE(OpenLogFile((dir / "zel.log").string().c_str()));
  WriteLog("shown line");
  pictavo::log::SetViewerProgram(viewer.c_str());
  // The viewer runs on its own: wait for its copy through the change it makes, not a sleep.
  HANDLE change = FindFirstChangeNotification(dir.string().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_TRUE(ShowLogFile());
  while (!std::filesystem::exists(seen)) {
    ASSERT_EQ(WaitForSingleObject(change, 10000), WAIT_OBJECT_0);
    FindNextChangeNotification(change);
  }
  FindCloseChangeNotification(change);
  const auto lines = ReadLines(seen);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Text(lines.back()), "shown line");
  pictavo::log::SetViewerProgram(nullptr);
  std::filesystem::remove_all(dir);
}

// An oversized log is deleted at start unless a copy of the program is writing to it: that
// copy's lines would go on into a file no one can read any more.
TEST(Log, AnOversizedLogIsDeletedOnlyWhenNoCopyWritesToIt) {
  const auto dir = std::filesystem::temp_directory_path() / ("logtrim-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const struct {
    const char* name;
    size_t bytes;
    bool open;  // a writer has it open
    bool deleted;
  } kCases[] = {
      {"small.log", 100, false, false}, {"large.log", 2000, false, true}, {"written.log", 2000, true, false}};
  for (const auto& c : kCases) {
    const std::string path = (dir / c.name).string();
    std::ofstream(path) << std::string(c.bytes, 'x');
    if (c.open) ASSERT_TRUE(OpenLogFile(path.c_str()));
    EXPECT_EQ(DeleteLogFileIfLarger(path.c_str(), 1000) != FALSE, c.deleted) << c.name;
    EXPECT_EQ(std::filesystem::exists(path), !c.deleted) << c.name;
  }
  EXPECT_FALSE(DeleteLogFileIfLarger((dir / "missing.log").string().c_str(), 0));
  std::filesystem::remove_all(dir);
}

// What another account may have put at the log's name in a shared folder is never written to nor
// has its mode changed: a link to a file of the user's, a second name of one, a FIFO (which would
// hold the start), another account's file; a folder that is not the user's is not written in.
// The log opens only where it is the user's plain file. In a child: the log is process-wide.
TEST(Log, NothingIsWrittenThroughWhatAnotherAccountPutAtTheLogsName) {
  const auto child =
      pictavo::test::RunTestInChild("Log.NothingThroughOthersChild", {{"PICTAVO_LOG_CHILD", "1"}});
  EXPECT_EQ(child.status, 0) << child.output;
}

TEST(Log, NothingThroughOthersChild) {
  if (std::getenv("PICTAVO_LOG_CHILD") == nullptr)
    GTEST_SKIP() << "runs in the child of NothingIsWrittenThroughWhatAnotherAccountPutAtTheLogsName";
  namespace fs = std::filesystem;
  const pictavo::test::ScratchDir scratch;
  const std::string project = scratch.Write("mine/trip.r7m", "<pictavo_project/>\n");
  ASSERT_EQ(::chmod(project.c_str(), 0644), 0);
  struct Case {
    const char* what;
    std::function<void(const std::string& folder, const std::string& log)> put;
    bool needsRoot;
  };
  const Case kCases[] = {
      {"a link to a file of the user's",
       [&](const std::string&, const std::string& log) {
         ASSERT_EQ(::symlink(project.c_str(), log.c_str()), 0);
       },
       false},
      {"a second name of a file of the user's",
       [&](const std::string&, const std::string& log) {
         ASSERT_EQ(::link(project.c_str(), log.c_str()), 0);
       },
       false},
      {"a FIFO",
       [](const std::string&, const std::string& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0); }, false},
      {"another account's file",
       [](const std::string&, const std::string& log) {
         std::ofstream(log) << "theirs\n";
         ASSERT_EQ(::chmod(log.c_str(), 0666), 0);
         ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
       },
       true},
      {"a folder of another account's",
       [](const std::string& folder, const std::string&) {
         ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
         ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
       },
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;
    const std::string folder = scratch / c.what;
    fs::create_directories(folder);
    const std::string log = folder + "/zel.log";
    c.put(folder, log);
    struct stat before {};
    ASSERT_EQ(::lstat(log.c_str(), &before) == 0 || errno == ENOENT, true);
    EXPECT_FALSE(OpenLogFile(log.c_str()));
    WriteLog("a line of the program's");
    pictavo::log::Flush();
    EXPECT_EQ(pictavo::test::ReadWholeFile(project), "<pictavo_project/>\n");
    EXPECT_EQ(
        fs::status(project).permissions() & fs::perms::mask,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    struct stat after {};
    if (::lstat(log.c_str(), &after) == 0) {
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_size, before.st_size);
    }
  }
  // The user's own log, left readable by others by an older run, opens and is closed to others.
  const std::string own = scratch.Write("own/zel.log", "");
  ASSERT_EQ(::chmod(own.c_str(), 0644), 0);
  EXPECT_TRUE(OpenLogFile(own.c_str()));
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
}
