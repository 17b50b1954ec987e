// The real program as a user's program runs without HOME (a cron job, a service, `env -i`), without
// root's override capabilities, in a private mount namespace with a /tmp and an account list of the
// test's own: another account made /tmp/MP4 and every other format's folder first and swaps any
// partial video it sees there for a link to a file of the user's. The video goes to the videos
// folder of the account's home from the account list, the settings and the log to that home too,
// nothing reaches the other account's folders, the user's file keeps its bytes, and the private
// folder the program had to make with mkdtemp is gone at its exit (one a killed run left, at its
// start).
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "modules/image/CxImage.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kOther = 65534;
const char* const kFormatFolders[] = {"MP4", "AVI", "WMV", "MOV", "FLV", "3GP", "MPEG2", "WebM", "MP4_MPEG4"};

// Read by the started program's child between its fork and exec: no allocation there.
std::string g_tmp;
std::string g_passwd;
// The folders below /tmp the program needs (the scratch folder, the checkout and its build, wherever
// a user cloned it), each with where it is put in the test's /tmp so that its path stays as it was.
std::vector<std::pair<std::string, std::string>> g_kept;

// In the started program's child: a mount namespace of its own, where /tmp is the test's folder
// and the account list gives root the test's home; then without the capabilities that let root
// pass over other accounts' permissions, as a user's program runs (setpriv --bounding-set).
int EnterTheTestsSystem() {
  if (::unshare(CLONE_NEWNS) != 0) return 71;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 72;
  // The account list first: the scratch folder may itself be below /tmp.
  if (::mount(g_passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) return 73;
  for (const auto& [outer, inner] : g_kept)
    if (::mount(outer.c_str(), inner.c_str(), nullptr, MS_BIND, nullptr) != 0) return 76;
  if (::mount(g_tmp.c_str(), "/tmp", nullptr, MS_BIND | MS_REC, nullptr) != 0) return 74;
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return 75;
  return 0;
}

// Whether this process may make a mount namespace (root, and not in a container that forbids it).
bool MayMakeMountNamespaces() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(::unshare(CLONE_NEWNS) == 0 ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Give(const std::string& path, uid_t owner, mode_t mode) {
  ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
  if (!fs::is_symlink(path)) ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The other account at work: every partial file made in its folders is moved aside and its name
// given to a link to `target`, the moment it appears.
class PartialSwapper {
 public:
  PartialSwapper(const std::vector<std::string>& folders, std::string target) : m_target(std::move(target)) {
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    for (const std::string& folder : folders)
      m_watches.push_back({::inotify_add_watch(m_inotify, folder.c_str(), IN_CREATE), folder});
    m_thread = std::thread([this] { Run(); });
  }
  ~PartialSwapper() {
    m_stop = true;
    m_thread.join();
    ::close(m_inotify);
  }
  int Swapped() const { return m_swapped; }

 private:
  void Run() {
    alignas(inotify_event) char buffer[4096];
    while (!m_stop) {
      pollfd p{m_inotify, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
      for (ssize_t at = 0; got > 0 && at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const std::string name = event->len > 0 ? event->name : "";
        if (!name.ends_with(".partial")) continue;
        for (const auto& [wd, folder] : m_watches) {
          if (wd != event->wd) continue;
          const std::string path = folder + "/" + name;
          if (::rename(path.c_str(), (path + ".taken").c_str()) == 0 &&
              ::symlink(m_target.c_str(), path.c_str()) == 0) {
            (void)::lchown(path.c_str(), kOther, kOther);
            ++m_swapped;
          }
        }
      }
    }
  }

  std::string m_target;
  int m_inotify = -1;
  std::vector<std::pair<int, std::string>> m_watches;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_swapped{0};
  std::thread m_thread;
};

class OutputAccountsEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(OutputAccountsEndToEndTest, WithoutHomeTheVideoGoesToTheAccountsHomeAndNothingToAnotherAccount) {
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace of the test's own needs root";
  if (!MayMakeMountNamespaces()) GTEST_SKIP() << "this system gives the tests no mount namespace";
  // The system as the program sees it: /tmp, open to all and sticky, and an account list whose
  // root has a home below the scratch folder.
  g_tmp = folder / "system-tmp";
  fs::create_directories(g_tmp);
  ASSERT_EQ(::chmod(g_tmp.c_str(), 01777), 0);
  const std::string home = folder / "account-home";
  fs::create_directories(home);
  ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
  g_passwd = folder / "passwd";
  {
    std::ifstream in("/etc/passwd");
    std::ofstream out(g_passwd);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("root:", 0) == 0) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ':');) fields.push_back(field);
        ASSERT_GE(fields.size(), 6u) << line;
        fields[5] = home;
        line.clear();
        for (size_t i = 0; i < fields.size(); ++i) line += (i ? ":" : "") + fields[i];
      }
      out << line << "\n";
    }
  }
  // The other account's folders, made first, open to all.
  std::vector<std::string> theirs;
  for (const char* name : kFormatFolders) {
    theirs.push_back(g_tmp + "/" + name);
    fs::create_directories(theirs.back());
    Give(theirs.back(), kOther, 0777);
  }
  // With no session runtime folder the program's named objects go to /tmp/pictavo-0; every name
  // for it is taken by the other account, and a killed run left a folder of the program's making.
  for (int n = 1; n <= 16; ++n) {
    const std::string taken = g_tmp + "/pictavo-0" + (n == 1 ? "" : "." + std::to_string(n));
    fs::create_directories(taken);
    Give(taken, kOther, 0777);
  }
  const std::string left = g_tmp + "/pictavo-0.Left42";
  fs::create_directories(left + "/pipes");
  ASSERT_EQ(::chmod(left.c_str(), 0700), 0);
  // A file of the user's, the other account's target.
  const std::string notes = folder / "notes.txt";
  std::ofstream(notes) << "my notes\n";

  const std::string photos = folder / "photos";
  fs::create_directories(photos);
  CxImage photo;
  photo.Create(320, 240, 24);
  photo.Fill(RGB(40, 120, 200));
  ASSERT_TRUE(photo.Save((photos + "/blue.jpg").c_str(), CXIMAGE_FORMAT_JPG));
  const std::string shot = pictavo::test::SnapshotPath("output-without-home-video-made.png");
  std::ostringstream script;
  script << "wait-window \"Untitled - Talvane Pictavo\" 60\nwait-gone Splash 30\n"
         << "drop 1072 60 60 \"" << photos << "/blue.jpg\"\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command " << 33951 + 7 << "\n"  // Create > MP4 Video
         << "click 1139 560 13\n"
         << "click 1246\n"
         << "wait-window \"Encoding Photo Album\" 30\n"
         << "wait-window \"Talvane Pictavo\" 300\n"
         << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 32791\nwait-window \"Talvane Pictavo\"\nclick 7\n";
  // The scratch folder (the script, the photos, the home), the program and its data stay where
  // the program is told they are.
  g_kept.clear();
  std::vector<std::string> needed = {folder.Path()};
  for (const char* name : {"PICTAVO_SOURCE_DIR", "PICTAVO_BIN_DIR"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      std::error_code unresolved;
      const fs::path real = fs::canonical(value, unresolved);
      needed.push_back(unresolved ? std::string(value) : real.string());
    }
  std::sort(needed.begin(), needed.end());
  for (const std::string& path : needed) {
    if (path.rfind("/tmp/", 0) != 0) continue;
    // One inside a folder kept already comes with it.
    if (std::any_of(g_kept.begin(), g_kept.end(), [&](const auto& kept) {
          return path == kept.first || path.rfind(kept.first + "/", 0) == 0;
        }))
      continue;
    g_kept.emplace_back(path, g_tmp + path.substr(4));
    fs::create_directories(g_kept.back().second);
  }
  int exitCode = -1;
  int swapped = 0;
  {
    PartialSwapper other(theirs, notes);
    exitCode = WaitForExit(
        StartProgram(folder.Path(), {}, script.str(), {},
                     {"HOME", "XDG_CONFIG_HOME", "TMPDIR", "XDG_RUNTIME_DIR", "PICTAVO_DESKTOP=1024x768"}, {},
                     EnterTheTestsSystem));
    swapped = other.Swapped();
  }
  const std::string base = home + "/Documents/Talvane Pictavo";
  const std::vector<std::string> lines = ReadProgramLog(base);
  const std::string all = Text(base + "/zel.log");
  ASSERT_EQ(exitCode, 0) << all;

  EXPECT_EQ(Text(notes), "my notes\n");
  EXPECT_EQ(swapped, 0);
  for (const std::string& folderOfTheirs : theirs)
    EXPECT_EQ(Entries(folderOfTheirs), std::vector<std::string>{}) << folderOfTheirs;
  // The video, as an outside reader finds it, in the account's videos folder.
  const std::vector<std::string> videos = Entries(home + "/Videos/MP4");
  ASSERT_EQ(videos.size(), 1u) << all;
  EXPECT_NE(pictavo::test::Capture({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of",
                                    "csv=p=0", home + "/Videos/MP4/" + videos[0]})
                .find("video"),
            std::string::npos);
  EXPECT_TRUE(Has(lines, "Video output finished: 1 album(s)")) << all;
  // The settings in the account's home too.
  EXPECT_TRUE(fs::is_directory(home + "/.config/pictavo")) << all;
  // Its named objects went to a folder of its own making, gone at its exit; the one the killed
  // run left went at its start.
  EXPECT_TRUE(Has(lines, "/tmp/pictavo-0 belongs to another account; /tmp/pictavo-0.2 to .16 are taken too"))
      << all;
  std::vector<std::string> made;
  for (const std::string& name : Entries(g_tmp))
    if (name.rfind("pictavo-0.", 0) == 0 && name.size() == std::string("pictavo-0.XXXXXX").size())
      made.push_back(name);
  EXPECT_EQ(made, std::vector<std::string>{}) << all;
  pictavo::test::Picture said;
  EXPECT_TRUE(pictavo::test::ReadPng(shot, &said));
}
