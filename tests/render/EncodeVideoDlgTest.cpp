// The encoding dialog driven as a user drives it, with the input script on the headless display,
// while the real ffmpeg writes the project.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "controls/PowerOffCountdownDlg.h"
#include "modules/data/ProjectOptions.h"
#include "modules/log/Log.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/display/ScriptPlayer.h"
#include "platform/media/ExitWindows.h"
#include "platform/mfc/WinApp.h"
#include "platform/res/ResourceModule.h"
#include "render/EncodeProgressText.h"
#include "tests/render/VideoOutputFixture.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/PngPicture.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Snapshot.h"

extern char** environ;

namespace {

using rendertest::VideoOutputTest;

constexpr char kTitle[] = "Encoding Photo Album";
constexpr char kBoxTitle[] = "Encode Test";

// Counts the output page's requests to open the output folder.
int g_openFolderRequests = 0;
LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_OPEN_OUTPUT_FOLDER) ++g_openFolderRequests;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The dialog, with what its controls showed when the run ended.
class ObservedDlg : public CEncodeVideoDlg {
 public:
  std::map<int, std::string> shown;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VIDEO_ENCODE_FINISHED && shown.empty())
      for (int id : {IDC_ENCODE_TOTAL_ALBUMS, IDC_ENCODE_TOTAL_IMAGES, IDC_ENCODE_TOTAL_TIME,
                     IDC_ENCODE_FILE_SIZE, IDC_ENCODE_MESSAGE, IDC_ENCODE_DETAILED_PROGRESS}) {
        char text[256] = {};
        ::GetDlgItemText(m_hWnd, id, text, sizeof text);
        shown[id] = text;
      }
    if (message == WM_VIDEO_ENCODE_FINISHED && !shown.count(IDC_ENCODE_SHUTDOWN))
      shown[IDC_ENCODE_SHUTDOWN] =
          IsDlgButtonChecked(IDC_ENCODE_SHUTDOWN) == BST_CHECKED ? "ticked" : "unticked";
    const LRESULT result = CEncodeVideoDlg::WindowProc(message, wParam, lParam);
    if (message == WM_VIDEO_ENCODE_FINISHED && !shown.count(-IDC_ENCODE_FILE_SIZE)) {
      // What the run's end leaves in the size box (negative id: after the end was handled).
      char text[256] = {};
      ::GetDlgItemText(m_hWnd, IDC_ENCODE_FILE_SIZE, text, sizeof text);
      shown[-IDC_ENCODE_FILE_SIZE] = text;
    }
    return result;
  }
};

// Writes a file once the dialog's worker holds for the answer to the cancel question (or has
// ended, had it not held), so that a script waits on that state.
class HeldWatch {
 public:
  HeldWatch(const CEncodeVideoDlg& dlg, std::string flag)
      : m_thread([this, &dlg, flag = std::move(flag)] {
          while (!m_stop) {
            const HANDLE worker = dlg.GetWorkerThread();
            if (dlg.IsHeldForAnswer() ||
                (worker != nullptr && WaitForSingleObject(worker, 0) == WAIT_OBJECT_0)) {
              rendertest::WriteWholeFile(flag, "held");
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~HeldWatch() {
    m_stop = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

class EncodeVideoDlgTest : public VideoOutputTest {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(pictavo::display::Initialize());
    InitCommonControls();
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    if (app->m_pszAppName == nullptr) app->m_pszAppName = strdup(kBoxTitle);
  }

  void SetUp() override {
    g_openFolderRequests = 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "EncodeTestPage";
    if (!GetClassInfo(nullptr, wc.lpszClassName, &wc)) RegisterClass(&wc);
    m_page = CreateWindowEx(0, wc.lpszClassName, "Output", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_page, nullptr);
  }

  void TearDown() override {
    pictavo::display::StopScript();
    pictavo::media::SetSessionCommandRunner(nullptr);
    DestroyWindow(m_page);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  // Plays `script`, then waits for the dialog to go. A script that cannot go on ends every
  // dialog of this thread and leaves its reason in m_scriptFailure.
  // `script` starts once the dialog is shown, unless `atOnce` (a run that fails at once may show
  // its message before the dialog has been shown).
  void Script(const std::string& script, bool atOnce = false) {
    pictavo::display::StopScript();  // the last one may still wait for its dialog to go
    std::vector<pictavo::display::ScriptStep> steps;
    pictavo::display::ScriptError error;
    const std::string first = atOnce ? "" : std::string("wait-window \"") + kTitle + "\" 60\n";
    const std::string full = first + script + "\nwait-gone \"" + kTitle + "\" 120\n";
    ASSERT_TRUE(pictavo::display::ParseScript(full, &steps, &error)) << error.message;
    pictavo::display::ScriptOptions options;
    options.name = "encode-test";
    options.onFailure = [this](const std::string& message) {
      m_scriptFailure = message;
      pictavo::test::EndThreadModalLoops(IDABORT);
    };
    ASSERT_TRUE(pictavo::display::PlayScript(std::move(steps), std::move(options)));
  }

  INT_PTR RunDialog(ObservedDlg& dlg) {
    dlg.m_pOwnerPage = CWnd::FromHandle(m_page);
    m_scriptFailure.clear();
    const INT_PTR result = dlg.DoModal();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(m_scriptFailure, "");
    return result;
  }

  void MakeShortAlbum() {
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
    rendertest::AddSlide(*album, Photo("one.jpg", 640, 480, RGB(200, 40, 0)), 1, 1, "Fade[TransitionLib]");
    rendertest::AddSlide(*album, Photo("two.jpg", 360, 640, RGB(0, 90, 200)), 1, 1, "Fade[TransitionLib]");
  }

  std::string Log() const {
    std::ifstream in(m_dir / "zel.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  HWND m_page = nullptr;
  std::string m_scriptFailure;
};

TEST_F(EncodeVideoDlgTest, ARunShowsItsTotalsSaysItSucceededAndOpensTheOutputFolder) {
  MakeShortAlbum();
  ObservedDlg dlg;
  const std::string box = pictavo::test::SnapshotPath("encode-succeeded-box.png");
  Script(std::string("wait-window \"") + kBoxTitle + "\" 120\nsnapshot \"" + box + "\" \"" + kBoxTitle +
         "\"\nkey Enter");
  EXPECT_EQ(RunDialog(dlg), IDOK) << m_scriptFailure;
  EXPECT_EQ(g_openFolderRequests, 1);
  // The success is told with the information mark (a blue disc), not the warning's yellow triangle.
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(box, &picture)) << box;
  int blue = 0, yellow = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      blue += picture.At(x, y) == RGB(32, 96, 200) ? 1 : 0;
      yellow += picture.At(x, y) == RGB(240, 190, 20) ? 1 : 0;
    }
  EXPECT_GT(blue, 100);
  EXPECT_EQ(yellow, 0);
  EXPECT_EQ(OutputFiles().size(), 1u);
  EXPECT_EQ(dlg.shown[IDC_ENCODE_TOTAL_ALBUMS], "1");
  EXPECT_EQ(dlg.shown[IDC_ENCODE_TOTAL_IMAGES], "2");
  const int seconds = GetProject()->GetTotalFrames() / 25;
  ASSERT_GT(seconds, 0);
  EXPECT_EQ(dlg.shown[IDC_ENCODE_TOTAL_TIME], " 0m:0" + std::to_string(seconds) + "s");
  EXPECT_EQ(dlg.shown[IDC_ENCODE_MESSAGE], "Encoding album no. 1 ...");
  EXPECT_NE(dlg.shown[IDC_ENCODE_FILE_SIZE].find(" KB"), std::string::npos)
      << dlg.shown[IDC_ENCODE_FILE_SIZE];
  EXPECT_NE(dlg.shown[IDC_ENCODE_DETAILED_PROGRESS].find('%'), std::string::npos);
}

// Each album is a file of its own: the size box ends on the size of all of them.
TEST_F(EncodeVideoDlgTest, TheSizeShownAtTheEndIsThatOfEveryFileMade) {
  for (const char* name : {"Spring", "Summer", "Autumn"}) {
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), name);
    rendertest::AddSlide(*album, Photo("one.jpg", 640, 480, RGB(200, 40, 0)), 1, 1, "Fade[TransitionLib]");
  }
  ObservedDlg dlg;
  Script(std::string("wait-window \"") + kBoxTitle + "\" 240\nkey Enter");
  EXPECT_EQ(RunDialog(dlg), IDOK) << m_scriptFailure;
  const auto files = OutputFiles();
  ASSERT_EQ(files.size(), 3u);
  ULONGLONG total = 0;
  for (const auto& file : files) total += std::filesystem::file_size(file);
  EXPECT_EQ(dlg.shown[-IDC_ENCODE_FILE_SIZE], encode_text::FileSize(total).GetString());
}

TEST_F(EncodeVideoDlgTest, AnsweringNoLeavesTheRunGoingAndYesStopsItLeavingNoFile) {
  MakeLongAlbum("Long");
  {
    ObservedDlg dlg;
    // No: the run goes on to its end.
    Script(std::string("click 2\nwait-window \"") + kBoxTitle + "\"\nclick 7\nwait-window \"" + kBoxTitle +
           "\" 120\nkey Enter");
    EXPECT_EQ(RunDialog(dlg), IDOK) << m_scriptFailure;
    EXPECT_EQ(OutputFiles().size(), 1u);
  }
  std::filesystem::remove_all(m_dir / "out");
  MakeLongAlbum("Longer");  // so that the run is still going when the answer comes
  {
    ObservedDlg dlg;
    Script(std::string("click 2\nwait-window \"") + kBoxTitle + "\"\nclick 6");
    EXPECT_EQ(RunDialog(dlg), IDCANCEL) << m_scriptFailure;
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{});
    EXPECT_EQ(g_openFolderRequests, 1);  // only the first run's
    EXPECT_EQ(WaitForSingleObject(dlg.GetWorkerThread(), rendertest::kGuardMs), WAIT_OBJECT_0);
  }
}

// Enter, what people press when a window appears, ends nothing: the run goes on to its video and
// its congratulation.
TEST_F(EncodeVideoDlgTest, EnterLeavesTheRunGoing) {
  MakeLongAlbum("Long");
  ObservedDlg dlg;
  Script(std::string("key Enter\nwait-window \"") + kBoxTitle + "\" 120\nkey Enter");
  EXPECT_EQ(RunDialog(dlg), IDOK) << m_scriptFailure;
  EXPECT_EQ(OutputFiles().size(), 1u);
  EXPECT_EQ(g_openFolderRequests, 1);
}

// The question stays open until the album's video became whole behind it: Yes cancels (no
// congratulation, no file, the log says cancelled), No puts the video in place and congratulates.
TEST_F(EncodeVideoDlgTest, AVideoFinishedBehindTheCancelQuestionWaitsForTheAnswer) {
  const struct {
    const char* name;
    int button;
    const char* afterwards;  // the script after the answer
    INT_PTR result;
    size_t files;
    int openFolderRequests;
  } cases[] = {
      {"Yes", IDYES, "", IDCANCEL, 0, 0},
      {"No", IDNO, "wait-window \"Encode Test\" 120\nkey Enter", IDOK, 1, 1},
  };
  OpenLogFile((m_dir / "zel.log").c_str());
  MakeShortAlbum();
  const int seconds = GetProject()->GetTotalFrames() / 25;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_dir / "out");
    g_openFolderRequests = 0;
    const std::string held = m_dir / (std::string("held-") + c.name);
    const std::string question = pictavo::test::SnapshotPath(std::string("encode-held-") + c.name + ".png");
    ObservedDlg dlg;
    HeldWatch watch(dlg, held);
    Script(std::string("click 2\nwait-window \"") + kBoxTitle + "\"\nwait-file \"" + held +
           "\" 120\nsnapshot \"" + question + "\"\nclick " + std::to_string(c.button) + "\n" + c.afterwards);
    EXPECT_EQ(RunDialog(dlg), c.result) << m_scriptFailure;
    const std::vector<std::string> files = OutputFiles();
    EXPECT_EQ(files.size(), c.files);
    EXPECT_EQ(g_openFolderRequests, c.openFolderRequests);
    if (c.files == 1) EXPECT_NEAR(std::stod(rendertest::Probe(files[0], "format=duration")), seconds, 0.25);
  }
  pictavo::log::Flush();
  const std::string log = Log();
  EXPECT_NE(log.find("Video output cancelled: The video output was cancelled."), std::string::npos) << log;
  EXPECT_NE(log.find("Video output finished: 1 album(s)"), std::string::npos) << log;
}

// A video finished before the question is kept on Yes, and the user is told which one; the album
// that became whole behind the question is removed.
TEST_F(EncodeVideoDlgTest, YesKeepsAndNamesTheVideosFinishedBeforeTheQuestion) {
  MakeShortAlbum();
  CDVDAlbumImage* second = rendertest::AddPhotoAlbum(*GetProject(), "Autumn");
  rendertest::AddSlide(*second, Photo("three.jpg", 640, 480, RGB(90, 90, 20)), 1, 1, "Fade[TransitionLib]");
  const std::string first = m_dir / "out/MP4/Summer.mp4";
  const std::string held = m_dir / "held";
  const std::string told = pictavo::test::SnapshotPath("encode-cancel-kept.png");
  ObservedDlg dlg;
  HeldWatch watch(dlg, held);
  Script("wait-file \"" + first + "\" 120\nclick 2\nwait-window \"" + kBoxTitle + "\"\nwait-file \"" + held +
         "\" 120\nclick 6\nwait-window \"" + kBoxTitle + "\" 60\nsnapshot \"" + told + "\" \"" + kBoxTitle +
         "\"\nkey Enter");
  EXPECT_EQ(RunDialog(dlg), IDCANCEL) << m_scriptFailure;
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{first});
  EXPECT_EQ(dlg.GetFinishedOutputFiles(), std::vector<CString>{CString(first.c_str())});
  EXPECT_EQ(g_openFolderRequests, 0);
}

// A disk that fills up while ffmpeg writes: the message opens with the system's reason and the
// folder, not with what ffmpeg makes of it.
TEST_F(EncodeVideoDlgTest, AFullDiskIsSaidFirstWithItsFolder) {
  pictavo::test::SmallDisk disk(16);
  if (!disk.Mounted()) GTEST_SKIP() << "a small disk needs root to be mounted";
  MakeShortAlbum();
  m_manager->Set_strOutputPath(disk.Path().c_str());
  const std::string told = pictavo::test::SnapshotPath("encode-disk-full.png");
  ObservedDlg dlg;
  Script(std::string("wait-window \"") + kBoxTitle + "\" 120\nsnapshot \"" + told + "\" \"" + kBoxTitle +
         "\"\nkey Enter");
  EXPECT_EQ(RunDialog(dlg), IDCANCEL) << m_scriptFailure;
  const std::string reason(dlg.GetLastFailure());
  const std::string first = reason.substr(0, reason.find('\n'));
  EXPECT_EQ(first.find("No space left on device: the disk of " + disk.Path() + "/MP4 is full ("), 0u)
      << reason;
  EXPECT_NE(reason.find("ffmpeg failed: "), std::string::npos) << reason;
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::is_empty(disk.Path() + "/MP4")) << "the partial file was left";
}

TEST_F(EncodeVideoDlgTest, AFailedRunSaysWhatFailed) {
  MakeShortAlbum();
  rendertest::WriteWholeFile(m_dir / "a-file", "x");
  m_manager->Set_strOutputPath((m_dir / "a-file/out").c_str());
  ObservedDlg dlg;
  Script(std::string("wait-window \"") + kBoxTitle + "\"\nkey Enter", true);
  EXPECT_EQ(RunDialog(dlg), IDCANCEL) << m_scriptFailure;
  EXPECT_NE(std::string(dlg.GetLastFailure()).find("cannot be made"), std::string::npos);
  EXPECT_EQ(g_openFolderRequests, 0);
}

// The shutdown box is never where a stray key lands: a Space in the dialog as it opens does
// nothing, and the run ends with its congratulation, the box unticked.
TEST_F(EncodeVideoDlgTest, ASpaceDoesNotTickTheShutdownBox) {
  MakeLongAlbum("Long");
  GetProject()->GetOptionsData()->bShutdownWhenDone = 0;
  int requests = 0;
  pictavo::media::SetSessionCommandRunner([&](const std::vector<std::string>&) {
    ++requests;
    return pictavo::media::SessionCommandOutcome::kAccepted;
  });
  ObservedDlg dlg;
  Script(std::string("key Space\nwait-window \"") + kBoxTitle + "\" 120\nkey Enter");
  EXPECT_EQ(RunDialog(dlg), IDOK) << m_scriptFailure;
  EXPECT_EQ(dlg.shown[IDC_ENCODE_SHUTDOWN], "unticked");
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(OutputFiles().size(), 1u);
}

// With "Shutdown the computer when done" ticked the run ends in a countdown: run out, it asks the
// session (the dialog stays up while the session ends; a session that refuses ends the run as
// without the option); stopped, nothing is asked and the run ends with its congratulation.
TEST_F(EncodeVideoDlgTest, ShutDownWhenDoneCountsDownAndCanBeStopped) {
  constexpr char kCountdown[] = "Shutdown the computer";
  const std::string shot = pictavo::test::SnapshotPath("encode-power-off-countdown.png");
  const std::string asked = m_dir / "session-asked";
  const struct {
    const char* name;
    int seconds;
    pictavo::media::SessionCommandOutcome outcome;
    std::string script;  // once the run ended
    INT_PTR result;
    bool asked;  // the session was asked to power off
    int openFolderRequests;
  } cases[] = {
      {"run out, accepted", 1, pictavo::media::SessionCommandOutcome::kAccepted,
       "wait-file \"" + asked + "\" 120\nkey Escape\nwait-window \"Encode Test\"\nclick 6", IDCANCEL, true,
       0},
      {"run out, refused", 1, pictavo::media::SessionCommandOutcome::kRefused,
       "wait-window \"Encode Test\" 120\nkey Enter", IDOK, true, 1},
      {"stopped", 60, pictavo::media::SessionCommandOutcome::kAccepted,
       std::string("wait-window \"") + kCountdown + "\" 120\nwait-text 5191 seconds\nsnapshot \"" + shot +
           "\" \"" + kCountdown + "\"\nclick 2\nwait-window \"Encode Test\"\nkey Enter",
       IDOK, false, 1},
  };
  OpenLogFile((m_dir / "zel.log").c_str());
  MakeShortAlbum();
  GetProject()->GetOptionsData()->bShutdownWhenDone = 1;
  for (const auto& c : cases) {
    g_openFolderRequests = 0;
    CPowerOffCountdownDlg::SetSeconds(c.seconds);
    std::filesystem::remove(asked);
    int requests = 0;
    pictavo::media::SetSessionCommandRunner([&](const std::vector<std::string>&) {
      if (requests++ == 0) rendertest::WriteWholeFile(asked, "x");
      return c.outcome;
    });
    ObservedDlg dlg;
    Script(c.script);
    EXPECT_EQ(RunDialog(dlg), c.result) << c.name << ": " << m_scriptFailure;
    EXPECT_EQ(requests > 0, c.asked) << c.name;
    EXPECT_EQ(g_openFolderRequests, c.openFolderRequests) << c.name;
    EXPECT_EQ(OutputFiles().size(), 1u) << c.name;
    std::filesystem::remove_all(m_dir / "out");
  }
  CPowerOffCountdownDlg::SetSeconds(60);
  pictavo::log::Flush();
  const std::string log = Log();
  EXPECT_NE(log.find("The computer powers off in 60 seconds unless the user stops it."), std::string::npos);
  EXPECT_NE(log.find("The user stopped the shutdown of the computer."), std::string::npos);
}

// The program stopped together with its ffmpeg for seconds (a stopped job, a suspended laptop):
// the log tells the gap in the program's own time, after which the time still to go is measured
// afresh (EncodeProgressText.AStoppedRunIsNeitherSilentNorSlowerAfterwards checks the arithmetic;
// the rates of a loaded machine vary too much to judge it here), and the run goes on to its
// videos. A shell beside the test stops it and its children, then wakes them.
constexpr int kStopSeconds = 7;  // how long the stop of the program lasts

TEST_F(EncodeVideoDlgTest, AStopOfTheWholeProgramIsNoSlownessOfFfmpeg) {
  class StoppedDlg : public ObservedDlg {
   public:
    pid_t stopper = -1;

   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      const LRESULT result = ObservedDlg::WindowProc(message, wParam, lParam);
      if (message != WM_FFMPEG_PROGRESS) return result;
      // Stopped while ffmpeg works: its first frames are made.
      if (stopper < 0 && wParam > 0) stopper = StopEverything();
      return result;
    }

   private:
    // A shell that stops this process and its children (ffmpeg) and wakes them kStopSeconds later.
    static pid_t StopEverything() {
      std::string pids = std::to_string(::getpid());
      for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid()) pids += " " + name;
      }
      std::string shell = "sh", flag = "-c",
                  command = "kill -STOP " + pids + "; sleep " + std::to_string(kStopSeconds) +
                            "; kill -CONT " + pids;
      char* argv[] = {shell.data(), flag.data(), command.data(), nullptr};
      pid_t pid = -1;
      return ::posix_spawnp(&pid, "sh", nullptr, nullptr, argv, environ) == 0 ? pid : -1;
    }
  };
  OpenLogFile((m_dir / "zel.log").c_str());
  for (const char* name : {"Long", "Longer", "Longest"}) MakeLongAlbum(name);
  StoppedDlg dlg;
  Script(std::string("wait-window \"") + kBoxTitle + "\" 240\nkey Enter");
  EXPECT_EQ(RunDialog(dlg), IDOK) << m_scriptFailure;
  ASSERT_GT(dlg.stopper, 0) << "ffmpeg never reported a frame";
  ::waitpid(dlg.stopper, nullptr, 0);
  EXPECT_EQ(OutputFiles().size(), 3u);
  pictavo::log::Flush();
  const std::string log = Log();
  EXPECT_NE(log.find("Video output: the program did not run for "), std::string::npos) << log;
  EXPECT_EQ(log.find("has not answered"), std::string::npos) << log;
}

}  // namespace
