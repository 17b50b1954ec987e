// The "Writing Video CD" dialog driven by a worker of the test that posts what the real parties
// post; and the real worker's failures: each ends with what failed, a cancel stays quiet.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "controls/PowerOffCountdownDlg.h"
#include "disc/engines/DirectBurn.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageSink.h"
#include "disc/engines/ImageStreams.h"
#include "disc/pages/DlgProgress.h"
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/VcdDiscLayout.h"
#include "disc/pages/VcdEncodeWorker.h"
#include "disc/pages/VcdStills.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/encoders/ProgramPath.h"
#include "platform/base/FileFaults.h"
#include "platform/kernel/Event.h"
#include "platform/media/ExitWindows.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Timer.h"
#include "services/UIHelpers.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/render/RenderFixtures.h"
#include "tests/support/LabelFit.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace disctest;
namespace fs = std::filesystem;

struct Post {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Post> g_posts;

// Posts the case's messages, then closes the dialog as the user would. The work is over by
// then, so closing asks nothing (the cancel question itself is answered in the demo runs).
UINT ScriptedWorker(LPVOID param) {
  const HWND window = static_cast<VideoCDJob*>(param)->window;
  for (const Post& p : g_posts) PostMessage(window, p.message, p.wParam, p.lParam);
  PostMessage(window, WM_COMMAND, IDCANCEL, 0);
  return 0;
}

WPARAM HeapText(const char* text) {
  return reinterpret_cast<WPARAM>(strdup(text));
}

class VcdProgressDialog : public testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    App().boxes.clear();
    App().answer = [](const Box&, int) { return IDYES; };
    saved = *GetProject()->GetOptionsData();
  }
  void TearDown() override { *GetProject()->GetOptionsData() = saved; }
  _PROJECT_OPTIONS_DATA saved;
};

}  // namespace

TEST_F(VcdProgressDialog, EndTexts) {
  const std::string cue = "/tmp/out/Holiday Disc.CUE";
  struct Case {
    const char* what;
    uint32_t flags;
    std::vector<Post> posts;
    const char* text;
  };
  const Case kCases[] = {
      {
          "image written",
          kImageOutputFiles,
          {{WM_VCD_STATUS_TEXT, IDS_VCD_ENCODING_ALBUM, 1},
           {WM_IMAGE_SECTOR_WRITTEN, 0, 0},
           {WM_IMAGE_SECTOR_WRITTEN, 0, 0},
           {WM_IMAGE_WRITE_DONE, 0, 0}},
          "Disc image file was successfully written to:\n\n/tmp/out/Holiday Disc.CUE",
      },
      {
          "burned and written: the burn's end gives the text",
          kImageOutputFiles | kImageOutputBurn,
          {{WM_BURN_PROGRESS, 0, 0}, {WM_BURN_FINISHED, 0, 0}, {WM_IMAGE_WRITE_DONE, 0, 0}},
          "Congratulations! Your photo album CD has been made. You may play it on TV with DVD/VCD player.",
      },
      {
          "a simulated burn: nothing was written, and the end says so",
          kImageOutputFiles | kImageOutputBurn,
          {{WM_BURN_PROGRESS, 0, 0}, {WM_BURN_FINISHED, 1, 0}, {WM_IMAGE_WRITE_DONE, 0, 0}},
          "The simulation ended without an error. Nothing was written to the disc: choose \"Write Disc\" on "
          "the "
          "DVD/CD Recorder Options page to burn it.",
      },
      {
          "an error: nothing later calls the disc a success",
          kImageOutputFiles | kImageOutputBurn,
          {{WM_VCD_ENCODE_ERROR, HeapText("Album no. 1 (Trip) could not be encoded."), 0},
           {WM_IMAGE_SECTOR_WRITTEN, 0, 0},
           {WM_IMAGE_WRITE_DONE, 0, 0},
           {WM_BURN_FINISHED, 0, 0}},
          "An error occurred while processing.\n\nAlbum no. 1 (Trip) could not be encoded.",
      },
      {
          "a failed burn: the recorder's reason is said below the advice",
          kImageOutputBurn,
          {{WM_BURN_FAILED, HeapText("the recorder stopped at sector 12"), 0}},
          "The burning process failed. Please change the <SVCD VCD Burning Mode> in the <DVD/CD Recorder "
          "Options> page to have a try. For more info, please click the help link below.\n"
          "the recorder stopped at sector 12",
      },
      {
          "a failed burn, then the stage words and the worker's own error of the same fault: the reason "
          "stays",
          kImageOutputBurn,
          {{WM_BURN_FAILED, HeapText("the recorder stopped at sector 12"), 0},
           {WM_BURN_LEADOUT, 0, 0},
           {WM_BURN_PROGRESS, 12, 20},
           {WM_VCD_STATUS_TEXT, IDS_VCD_ENCODING_ALBUM, 1},
           {WM_VCD_ENCODE_ERROR, HeapText("The disc image could not be written to the disc"), 0},
           {WM_BURN_FINISHED, 0, 0}},
          "The burning process failed. Please change the <SVCD VCD Burning Mode> in the <DVD/CD Recorder "
          "Options> page to have a try. For more info, please click the help link below.\n"
          "the recorder stopped at sector 12",
      },
      {
          "the image failed first, then the burn fed by it: the image's reason stays, and the image is not "
          "said to be made",
          kImageOutputFiles | kImageOutputBurn,
          {{WM_VCD_ENCODE_ERROR, HeapText("Album no. 1 (Trip) could not be encoded."), 0},
           {WM_BURN_FAILED, HeapText("the recorder stopped at sector 12"), 0},
           {WM_IMAGE_WRITE_DONE, 0, 0}},
          "An error occurred while processing.\n\nAlbum no. 1 (Trip) could not be encoded.",
      },
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    App().boxes.clear();
    g_posts = c.posts;
    g_nImageOutputFlags = c.flags;
    VideoCDJob job{};
    job.totalSectors = 2;
    SetJobPath(job.cuePath, cue.c_str());
    CDlgProgress dialog(nullptr);
    dialog.SetJob(&job);
    dialog.m_pfnWorker = ScriptedWorker;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(std::string(dialog.GetMessageText().GetString()), c.text);
  }
}

// The job ends while the cancel question is open (the question's loop hands the dialog the end):
// No lets the end be shown as it would have been; Yes shows no success and says plainly that
// the disc had been finished and was kept, naming the image.
TEST_F(VcdProgressDialog, AJobThatEndsBehindTheCancelQuestionWaitsForTheAnswer) {
  const std::string cue = "/tmp/out/Holiday Disc.CUE";
  const std::string written = "Disc image file was successfully written to:\n\n" + cue;
  const std::string congratulated =
      "Congratulations! Your photo album CD has been made. You may play it on TV with DVD/VCD player.";
  const struct {
    const char* what;
    UINT end;
    uint32_t flags;
    int answer;
    const std::string& shown;  // the dialog's text once answered: the end's for No
  } kCases[] = {
      {"image written, No", WM_IMAGE_WRITE_DONE, kImageOutputFiles, IDNO, written},
      {"burned, No", WM_BURN_FINISHED, kImageOutputBurn, IDNO, congratulated},
      {"image written, Yes", WM_IMAGE_WRITE_DONE, kImageOutputFiles, IDYES, written},
      {"burned, Yes", WM_BURN_FINISHED, kImageOutputBurn, IDYES, congratulated},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    g_posts.clear();  // the worker only presses Cancel
    g_nImageOutputFlags = c.flags;
    VideoCDJob job{};
    job.totalSectors = 2;
    SetJobPath(job.cuePath, cue.c_str());
    static CDlgProgress* shown = nullptr;
    CDlgProgress dialog(nullptr);
    dialog.SetJob(&job);
    dialog.m_pfnWorker = ScriptedWorker;
    shown = &dialog;
    std::vector<std::string> boxes;
    auto text = [](HWND box) {
      char buffer[1024] = {};
      GetWindowText(GetDlgItem(box, pictavo::user::kMessageBoxTextId), buffer, sizeof buffer);
      return std::string(buffer);
    };
    std::vector<pictavo::test::ModalSteps::Step> steps{[&](HWND box) {
      boxes.push_back(text(box));
      ::SendMessage(dialog.GetSafeHwnd(), c.end, 0, 0);
      ::PostMessage(box, WM_COMMAND, c.answer, 0);
      return true;
    }};
    if (c.answer == IDYES)
      steps.push_back([&](HWND box) {
        if (text(box) == boxes.front()) return false;  // the question on its way out
        boxes.push_back(text(box));
        ::PostMessage(box, WM_COMMAND, IDOK, 0);
        return true;
      });
    pictavo::test::ModalSteps play(GetProductTitle().GetString(), std::move(steps));
    // Closed as the user closes a finished job.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
      if (shown->GetSafeHwnd() != nullptr && shown->IsDone())
        PostMessage(shown->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    KillTimer(nullptr, timer);
    EXPECT_FALSE(play.timedOut);
    ASSERT_EQ(boxes.size(), c.answer == IDYES ? 2u : 1u);
    EXPECT_EQ(boxes[0], "Do you want to cancel the process?");
    const std::string now = dialog.GetMessageText().GetString();
    if (c.answer == IDNO) {
      EXPECT_EQ(now, c.shown);
      EXPECT_TRUE(dialog.IsDone());
    } else {
      EXPECT_NE(now, c.shown);
      EXPECT_FALSE(dialog.IsDone());
      EXPECT_TRUE(boxes[1].starts_with("The disc had already been finished")) << boxes[1];
      EXPECT_EQ(boxes[1].find(cue) != std::string::npos, (c.flags & kImageOutputFiles) != 0);
    }
  }
}

// A failure the worker posts while the cancel question is open is not shown over it: No shows it
// then, as it would have been; Yes ends the job as cancelled, with the failure only logged.
TEST_F(VcdProgressDialog, AFailureBehindTheCancelQuestionWaitsForTheAnswer) {
  const std::string encodeError =
      "An error occurred while processing.\n\nAlbum no. 1 (Trip) could not be encoded.";
  const std::string burnFailed =
      "The burning process failed. Please change the <SVCD VCD Burning Mode> in the <DVD/CD Recorder "
      "Options> page to have a try. For more info, please click the help link below.\n"
      "the recorder stopped at sector 12";
  const std::string none;
  const struct {
    const char* what;
    UINT failure;
    const char* detail;  // the heap text the message carries, or none
    int answer;
    const std::string& shown;  // the dialog's text after No
    bool done;                 // after No: the dialog stays up, done, for the user to close
  } kCases[] = {
      {"encoding failed, No", WM_VCD_ENCODE_ERROR, "Album no. 1 (Trip) could not be encoded.", IDNO,
       encodeError, true},
      {"burn failed, No", WM_BURN_FAILED, "the recorder stopped at sector 12", IDNO, burnFailed, true},
      {"image not built, No: the dialog closes", WM_VCD_WORKER_FAILED, nullptr, IDNO, none, false},
      {"encoding failed, Yes", WM_VCD_ENCODE_ERROR, "Album no. 1 (Trip) could not be encoded.", IDYES, none,
       false},
      {"burn failed, Yes", WM_BURN_FAILED, "the recorder stopped at sector 12", IDYES, none, false},
      {"image not built, Yes", WM_VCD_WORKER_FAILED, nullptr, IDYES, none, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    g_posts.clear();  // the worker only presses Cancel
    // A failed burn ends the job only when no image files are asked for beside it: those are
    // still made after the recorder failed.
    g_nImageOutputFlags =
        c.failure == WM_BURN_FAILED ? kImageOutputBurn : kImageOutputFiles | kImageOutputBurn;
    VideoCDJob job{};
    job.totalSectors = 2;
    SetJobPath(job.cuePath, "/tmp/out/Holiday Disc.CUE");
    static CDlgProgress* shown = nullptr;
    CDlgProgress dialog(nullptr);
    dialog.SetJob(&job);
    dialog.m_pfnWorker = ScriptedWorker;
    shown = &dialog;
    std::vector<std::string> boxes;
    std::string before, during;
    bool doneDuring = true;
    std::vector<pictavo::test::ModalSteps::Step> steps{[&](HWND box) {
      char buffer[1024] = {};
      GetWindowText(GetDlgItem(box, pictavo::user::kMessageBoxTextId), buffer, sizeof buffer);
      boxes.push_back(buffer);
      before = dialog.GetMessageText().GetString();
      ::SendMessage(dialog.GetSafeHwnd(), c.failure, c.detail ? HeapText(c.detail) : 0, 0);
      during = dialog.GetMessageText().GetString();
      doneDuring = dialog.IsDone() != FALSE;
      ::PostMessage(box, WM_COMMAND, c.answer, 0);
      return true;
    }};
    pictavo::test::ModalSteps play(GetProductTitle().GetString(), std::move(steps));
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
      if (shown->GetSafeHwnd() != nullptr && shown->IsDone())
        PostMessage(shown->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    KillTimer(nullptr, timer);
    EXPECT_FALSE(play.timedOut);
    ASSERT_EQ(boxes.size(), 1u) << "no box over or after the question";
    EXPECT_EQ(boxes[0], "Do you want to cancel the process?");
    EXPECT_EQ(during, before) << "nothing of the failure while asked";
    EXPECT_FALSE(doneDuring);
    const std::string now = dialog.GetMessageText().GetString();
    EXPECT_EQ(dialog.IsDone() != FALSE, c.done);
    if (c.done) EXPECT_EQ(now, c.shown);
    if (c.answer == IDYES) EXPECT_EQ(now, before) << "ended as cancelled";
  }
}

// The real worker on a project whose photo cannot be read, an image folder that does not exist,
// and a job cancelled before it began.
TEST_F(VcdProgressDialog, WorkerFailuresAreToldOnceAndACancelIsQuiet) {
  pictavo::test::ScratchDir dir;
  CDVDProject* project = GetProject();
  project->NewProject();  // no albums other tests left behind
  project->SetOutputDiscFormat(DVD_OUTPUT_VCD);
  auto* album = new CDVDAlbumImage(project);
  auto* photo = new CDVDImage(album);
  photo->Put_strPathName((dir / "gone.jpg").c_str());
  album->AddDVDImage(photo);
  project->AddAlbum(album);
  struct Case {
    const char* what;
    std::string cue;
    bool cancel;
    const char* told;  // the start of what WM_VCD_ENCODE_ERROR carries; null: nothing posted
  };
  const Case kCases[] = {
      {"the image folder is missing", dir / "missing/d.cue", false, "The disc image cannot be written to"},
      {"the photo cannot be read", dir / "d.cue", false, "Album no. 1 ("},
      {"cancelled", dir / "d.cue", true, nullptr},
  };
  g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    pictavo::test::MessageWindow window;
    g_hEncodeNotifyWnd = window.Handle();
    g_bEncodeCancelled = c.cancel ? 1 : 0;
    c.cancel ? SetEvent(g_hEncodeCancelEvent) : ResetEvent(g_hEncodeCancelEvent);
    g_nImageOutputFlags = kImageOutputFiles;
    VideoCDJob job{};
    job.window = window.Handle();
    job.albumCount = 1;
    job.albumsPerMenuPage = 4;
    SetJobPath(job.cuePath, c.cue.c_str());
    SetJobPath(job.binPath, (fs::path(c.cue).replace_extension(".bin")).c_str());
    VCDEncodeAndBurnThread(&job);
    std::vector<std::string> errors;
    int failedClose = 0;
    MSG msg;
    while (PeekMessage(&msg, window.Handle(), 0, 0, PM_REMOVE)) {
      if (msg.message == WM_VCD_ENCODE_ERROR) {
        errors.push_back(reinterpret_cast<char*>(msg.wParam));
        std::free(reinterpret_cast<char*>(msg.wParam));
      }
      if (msg.message == WM_VCD_WORKER_FAILED) ++failedClose;
    }
    if (c.told == nullptr) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind(c.told, 0), 0u) << errors[0];
    }
    EXPECT_EQ(failedClose, 0);
    EXPECT_FALSE(fs::exists(job.cuePath));
    EXPECT_FALSE(fs::exists(job.binPath));
  }
  g_bEncodeCancelled = 0;
  CloseHandle(g_hEncodeCancelEvent);
  g_hEncodeCancelEvent = nullptr;
  for (HANDLE& event : g_hEncodeDoneEvents) {
    CloseHandle(event);
    event = nullptr;
  }
  g_hEncodeNotifyWnd = nullptr;
  while (project->GetAlbumCount() > 0) project->DeleteAlbum(project->GetAlbum(0));
}

namespace {

// The real worker on a project of two small photos, run on a thread of its own while the test
// plays the dialog: it watches the posts and strikes at the stage of the case.
class VcdWorkerRun : public VcdProgressDialog {
 protected:
  void SetUp() override {
    VcdProgressDialog::SetUp();
    rendertest::LoadTransitions();
    CDVDProject::g_m_strMPEG2DumpPipeName = "\\\\.\\pipe\\vcd_worker_run_mpeg2enc";
    g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The builders' boxes would wait for a user on the worker's thread.
    SetVcdLayoutUi(
        {[this](HWND, const CString& text, const CString&) { m_shown.push_back(text.GetString()); },
         [](HWND, const CString&, const CString&) { return false; }});
  }
  void TearDown() override {
    setenv("PATH", m_path.c_str(), 1);
    g_bEncodeCancelled = 0;
    CloseHandle(g_hEncodeCancelEvent);
    g_hEncodeCancelEvent = nullptr;
    for (HANDLE& event : g_hEncodeDoneEvents) {
      CloseHandle(event);
      event = nullptr;
    }
    g_hEncodeNotifyWnd = nullptr;
    SetVcdLayoutUi({});
    GetProject()->NewProject();
    VcdProgressDialog::TearDown();
  }

  void MakeProject(bool svcd) {
    CDVDProject* project = GetProject();
    project->NewProject();
    project->Put_strTempFilePathBase((m_dir / "temp").c_str());
    project->SetOutputDiscFormat(svcd ? DVD_OUTPUT_SVCD : DVD_OUTPUT_VCD);
    project->GetOptionsData()->nTVSystem = 1;
    project->GetOptionsData()->nAspectCorrection = 1;
    // The menu page's catalogue is not filled here: the template is set as that page sets it.
    const std::string templates = SourceData() + "/template/";
    // Laid out before for a project of nine albums (two pages), as the menu page may have left it.
    pictavo::menu::MenuContent earlier;
    earlier.albums.assign(9, {"Earlier", std::nullopt});
    g_dvdMenu.SetMenuContent(earlier);
    g_dvdMenu.SetBasePath(templates.c_str());
    g_dvdMenu.ChangeTemplate((templates + "19basic.xml").c_str());
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*project, "Trip");
    for (int i = 0; i < 2; ++i)
      rendertest::AddSlide(
          *album, rendertest::MakePhoto(m_dir / ("p" + std::to_string(i) + ".jpg"), 320, 240), 0, 2, "");
    // A Super Video CD album's sound is a stream of its own, made before its video.
    if (svcd)
      ASSERT_TRUE(album->AddBackgroundMusic(rendertest::MakeMusic(m_dir / "music/tune.mp3", 5).c_str()));
  }

  // An ffmpeg first on PATH that is killed as it starts the full-size still, as the
  // out-of-memory killer would; every other run is the real one.
  void KillerFfmpegOnPath() {
    const std::string folder = m_dir / "standin";
    fs::create_directories(folder);
    const std::string real = pictavo::encoders::ResolveConsoleProgram("ffmpeg", "");
    std::ofstream(folder + "/ffmpeg")
        << "#!/bin/sh\ncase \"$*\" in *pad=704*-frames:v\\ 1*) kill -9 $$;; esac\n"
           "exec "
        << real << " \"$@\"\n";
    fs::permissions(folder + "/ffmpeg", fs::perms::owner_all);
    setenv("PATH", (folder + ":" + m_path).c_str(), 1);
  }

  // The user's cancel as the dialog makes it.
  static void Cancel() {
    g_bEncodeCancelled = 1;
    SetEvent(g_hEncodeCancelEvent);
  }

  pictavo::test::ScratchDir m_dir;
  std::string m_path;
  std::vector<std::string> m_shown;  // written by the worker, read after it ended
};

}  // namespace

namespace {

enum Fault { kKillStill, kEmptyItem, kSinkBlocked, kDiskFull, kCancel };
struct StageCase {
  const char* what;
  bool svcd;
  Fault fault;
  UINT stage;        // the post on which a cancel strikes (0: none)
  WPARAM text;       // with WM_VCD_STATUS_TEXT: its text id
  const char* told;  // the start of the one error posted; null: a quiet end
  const char* detail;
  bool albumStopped = false;  // the cancel strikes inside the album: none of its files stay
};
const StageCase kStageCases[] = {
    {"encoder killed mid-still", false, kKillStill, 0, 0, "Album no. 1 (Trip) could not be encoded.",
     "SIGKILL"},
    {"still item empty", false, kEmptyItem, 0, 0, "Album no. 1 (Trip) could not be encoded.",
     "could not be made"},
    {"image sink cannot be made", false, kSinkBlocked, 0, 0, "Is a directory in the folder ",
     "/out.\nThe disc image Disc.bin could not be written"},
    // The system's reason and the folder first.
    {"disk full while writing", false, kDiskFull, 0, 0, "No space left on device in the folder ",
     "/out.\nThe disc image Disc.bin could not be written"},
    {"cancel while the stills are encoded", false, kCancel, WM_VCD_STATUS_TEXT, IDS_VCD_ENCODING_ALBUM,
     nullptr, "", true},
    {"cancel while the menu is encoded", false, kCancel, WM_VCD_MENU_ENCODING, 0, nullptr, ""},
    {"cancel while the album is encoded", true, kCancel, WM_VCD_STATUS_TEXT, IDS_VCD_ENCODING_ALBUM, nullptr,
     "", true},
    // Its sound is made by then: the stream was left behind.
    {"cancel while the album's video is encoded", true, kCancel, WM_ENCODE_FRAME_PROGRESS, 0, nullptr, "",
     true},
    {"cancel while the image is written", false, kCancel, WM_IMAGE_SECTOR_WRITTEN, 0, nullptr, ""},
};

// Each case is a whole disc job: one test apiece, so that ctest spreads them over the cores.
class VcdWorkerStage : public VcdWorkerRun, public ::testing::WithParamInterface<StageCase> {};

}  // namespace

TEST_P(VcdWorkerStage, AFaultOrCancelEndsPromptlyAndLeavesNoImage) {
  const StageCase& c = GetParam();
  MakeProject(c.svcd);
  g_bEncodeCancelled = 0;
  ResetEvent(g_hEncodeCancelEvent);
  g_nImageOutputFlags = kImageOutputFiles;
  const std::string out = m_dir / "out";
  fs::remove_all(out);
  fs::create_directories(out);
  pictavo::test::MessageWindow window;
  g_hEncodeNotifyWnd = window.Handle();
  VideoCDJob job{};
  job.window = window.Handle();
  job.albumCount = 1;
  job.albumsPerMenuPage = 4;
  SetJobPath(job.cuePath, (out + "/Disc.cue").c_str());
  SetJobPath(job.binPath, (out + "/Disc.bin").c_str());
  const std::string temp = GetProject()->Get_strTempFilePath().GetString();
  std::optional<pictavo::faults::ScopedFileFault> full;
  if (c.fault == kKillStill) KillerFfmpegOnPath();
  if (c.fault == kEmptyItem)
    fs::create_directories(std::string(StillItemPath(temp.c_str(), 1, 1).GetString()) + ".part/in-the-way");
  // A partial file of the program's own in the way that cannot be replaced (a folder, marked as
  // the program's: a stranger's would only move the image to the next free name).
  if (c.fault == kSinkBlocked) {
    fs::create_directories(out + "/Disc.bin.part/in-the-way");
    ASSERT_EQ(::setxattr((out + "/Disc.bin.part").c_str(), "user.pictavo.output", "partial", 7, 0), 0);
  }
  if (c.fault == kDiskFull) full.emplace(pictavo::faults::FileStep::kWrite, 40, ENOSPC);
  if (c.stage == WM_IMAGE_SECTOR_WRITTEN) {
    // A large (sparse) extra file keeps the writer busy long after its first sector.
    const std::string extra = m_dir / "extra.bin";
    std::ofstream(extra).close();
    fs::resize_file(extra, 200u << 20);
    GetProject()->GetExtraFilesArray()->Add(extra.c_str());
    GetProject()->UpdateExtraFilesSize();
    GetProject()->GetOptionsData()->fileSystem.bSaveExtraFiles = 1;
  }

  HANDLE ended = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    VCDEncodeAndBurnThread(&job);
    SetEvent(ended);
  });
  std::vector<std::string> errors;
  int failedClose = 0;
  bool struck = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);  // a hang guard
  for (bool done = false; !done;) {
    done = WaitForSingleObject(ended, 0) == WAIT_OBJECT_0;  // the posts before the end are all read
    MSG msg;
    while (PeekMessage(&msg, window.Handle(), 0, 0, PM_REMOVE)) {
      if (msg.message == WM_VCD_ENCODE_ERROR) {
        errors.push_back(reinterpret_cast<char*>(msg.wParam));
        std::free(reinterpret_cast<char*>(msg.wParam));
      }
      if (msg.message == WM_VCD_WORKER_FAILED) ++failedClose;
      if (!struck && c.stage != 0 && msg.message == c.stage &&
          (c.stage != WM_VCD_STATUS_TEXT || msg.wParam == c.text) &&
          (c.stage != WM_ENCODE_FRAME_PROGRESS || msg.wParam > 0)) {
        struck = true;
        Cancel();
      }
    }
    if (done) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker hangs";
    MsgWaitForMultipleObjects(1, &ended, FALSE, 1000, QS_ALLINPUT);
  }
  worker.join();
  CloseHandle(ended);
  setenv("PATH", m_path.c_str(), 1);
  full.reset();
  GetProject()->GetOptionsData()->fileSystem.bSaveExtraFiles = 0;

  EXPECT_EQ(struck, c.stage != 0);
  if (c.told == nullptr) {
    EXPECT_TRUE(errors.empty()) << errors[0];
  } else {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(c.told, 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.detail), std::string::npos) << errors[0];
  }
  EXPECT_EQ(failedClose, 0);
  EXPECT_FALSE(fs::exists(job.cuePath));
  EXPECT_FALSE(fs::exists(job.binPath));
  EXPECT_FALSE(fs::exists(std::string(job.cuePath) + ".part"));
  if (c.fault != kSinkBlocked) EXPECT_FALSE(fs::exists(std::string(job.binPath) + ".part"));
  if (c.albumStopped) {
    // A finished job keeps the streams or still items of whole albums only.
    const std::string base = GetProject()->GetAlbum(0)->Get_strEncodeFileAllName().GetString();
    for (const char* kind : {".mp2", ".m2v", ".mpg", ".mpg.part", ".m2v.part"})
      EXPECT_FALSE(fs::exists(base + kind)) << base + kind;
    for (int k = 1; k <= 2; ++k) {
      const std::string item = StillItemPath(temp.c_str(), 1, k).GetString();
      EXPECT_FALSE(fs::exists(item)) << item;
    }
  }
  fs::remove_all(temp);
}

INSTANTIATE_TEST_SUITE_P(EachStage, VcdWorkerStage, ::testing::ValuesIn(kStageCases),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p != '\0'; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p)))
                               name += name.empty() || p[-1] == ' ' || p[-1] == '-'
                                           ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p)))
                                           : *p;
                           return name;
                         });

// A recorder unplugged after Burn's check, while the Video CD job made its stills: the question is
// that it is gone, named as the DVD road names it, not a disc capacity that could not be read
// (which no retry reads while the recorder is away). Cancel ends the job leaving no image.
TEST_F(VcdWorkerRun, ARecorderGoneDuringTheJobIsSaidToBeGone) {
  MakeProject(false);
  VirtualEngine recorder(Medium(MediumKind::CdR));
  const std::string folder = recorder.scratch.Path();
  const std::string name = recorder.Drive().Name();
  std::vector<std::string> asked;
  SetVcdLayoutUi({[this](HWND, const CString& text, const CString&) { m_shown.push_back(text.GetString()); },
                  [&](HWND, const CString& text, const CString&) {
                    asked.push_back(text.GetString());
                    return false;
                  }});
  g_pActiveBurnEngine = &recorder.engine;
  g_nImageOutputFlags = kImageOutputBurn;
  g_bEncodeCancelled = 0;
  ResetEvent(g_hEncodeCancelEvent);
  std::filesystem::rename(folder, folder + ".away");  // unplugged after the check
  const std::string out = m_dir / "out";
  fs::create_directories(out);
  pictavo::test::MessageWindow window;
  g_hEncodeNotifyWnd = window.Handle();
  VideoCDJob job{};
  job.window = window.Handle();
  job.albumCount = 1;
  job.albumsPerMenuPage = 4;
  SetJobPath(job.cuePath, (out + "/Disc.cue").c_str());
  SetJobPath(job.binPath, (out + "/Disc.bin").c_str());
  VCDEncodeAndBurnThread(&job);
  std::filesystem::rename(folder + ".away", folder);
  g_pActiveBurnEngine = nullptr;
  g_nImageOutputFlags = kImageOutputFiles;
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "The recorder " + name +
                " is no longer there: it may have been unplugged or switched off. Please connect it and "
                "retry, or choose another recorder on the DVD/CD Recorder Options page.");
  EXPECT_TRUE(m_shown.empty()) << m_shown[0];
  EXPECT_FALSE(fs::exists(job.binPath));
}

// Asked to shut the computer down when done, the job counts down first. Stopped, or refused by
// the desktop, the job ends as a finished one, saying why the computer is still on; closing asks
// nothing.
TEST_F(VcdProgressDialog, AStoppedOrRefusedShutdownEndsAsAFinishedJob) {
  const struct {
    const char* name;
    bool stop;   // the user presses the countdown's button
    bool asked;  // the desktop was asked to power off
    const char* why;
  } cases[] = {
      {"refused", false, true, "The computer was not shut down: the desktop refused to end the session."},
      {"stopped", true, false, "The computer was not shut down: you stopped it."},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<std::string>> asked;
    pictavo::media::SetSessionCommandRunner([&](const std::vector<std::string>& argv) {
      asked.push_back(argv);
      return pictavo::media::SessionCommandOutcome::kRefused;
    });
    CPowerOffCountdownDlg::SetSeconds(c.stop ? 60 : 1);
    GetProject()->GetOptionsData()->bShutdownWhenDone = 1;
    g_nImageOutputFlags = kImageOutputBurn;
    VideoCDJob job{};
    static CDlgProgress* shown = nullptr;
    static DWORD started = 0;
    static bool stop = false;
    static int focusedAtStart = 0;   // the id of the dialog's control that had the focus as the job ran
    static HANDLE looked = nullptr;  // set once it was looked at; the job finishes only then
    stop = c.stop;
    focusedAtStart = 0;
    looked = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    CDlgProgress dialog(nullptr);
    dialog.SetJob(&job);
    dialog.m_pfnWorker = [](LPVOID param) -> UINT {
      const HWND window = static_cast<VideoCDJob*>(param)->window;
      PostMessage(window, WM_BURN_PROGRESS, 10, 10);
      WaitForSingleObject(looked, INFINITE);
      PostMessage(window, WM_BURN_FINISHED, 0, 0);
      return 0;
    };
    shown = &dialog;
    started = GetTickCount();
    // The countdown's button pressed as the user presses it; closed as the user closes a
    // finished job; a job that never finishes is ended without its question after a while, so
    // that the test fails rather than waits.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
      if (shown->GetSafeHwnd() == nullptr) return;
      if (focusedAtStart == 0) {
        const HWND focus = ::GetFocus();
        focusedAtStart =
            focus != nullptr && ::GetParent(focus) == shown->GetSafeHwnd() ? ::GetDlgCtrlID(focus) : -1;
        SetEvent(looked);
      }
      if (const HWND countdown = FindWindow(nullptr, "Shutdown the computer");
          stop && countdown != nullptr && IsWindowVisible(countdown))
        PostMessage(countdown, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(countdown, IDCANCEL)));
      else if (shown->IsDone())
        PostMessage(shown->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
      else if (GetTickCount() - started > 90000)
        shown->EndDialog(IDABORT);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
    KillTimer(nullptr, timer);
    SetEvent(looked);  // a worker still waiting ends
    CloseHandle(looked);
    pictavo::media::SetSessionCommandRunner(nullptr);
    CPowerOffCountdownDlg::SetSeconds(60);
    EXPECT_EQ(!asked.empty(), c.asked) << c.name;
    EXPECT_EQ(focusedAtStart, IDC_VCD_PROGRESS) << c.name << ": a stray Space must not tick the shutdown box";
    EXPECT_TRUE(dialog.IsDone()) << c.name;
    EXPECT_EQ(
        std::string(dialog.GetMessageText().GetString()),
        std::string("Congratulations! Your photo album CD has been made. You may play it on TV with DVD/VCD "
                    "player.\n\n") +
            c.why)
        << c.name;
    EXPECT_TRUE(App().boxes.empty()) << App().boxes.front().text;
  }
}

namespace {

// What the bar of the "Writing SVCD" dialog said while each album was in work, sampled on the
// dialog's own thread; the dialog is closed once its work is done.
struct BarWatch {
  CDlgProgress* dialog = nullptr;
  std::map<int, std::vector<int>> positions;  // by album number
  std::string shot;
  static BarWatch* current;
  static void CALLBACK Sample(HWND, UINT, UINT_PTR, DWORD) {
    BarWatch& w = *current;
    const HWND window = w.dialog->GetSafeHwnd();
    if (window == nullptr) return;
    if (w.dialog->IsDone()) {
      PostMessage(window, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    int album = 0;
    if (std::sscanf(w.dialog->GetMessageText().GetString(), "Encoding album no. %d", &album) != 1) return;
    // The percentage the bar shows as its caption, as the user reads it.
    char caption[32] = {};
    GetDlgItemText(window, IDC_VCD_PROGRESS, caption, sizeof caption);
    int position = 0;
    if (std::sscanf(caption, "%d%%", &position) != 1) return;
    auto& seen = w.positions[album];
    if (seen.empty() || seen.back() != position) seen.push_back(position);
    if (album == 2 && position > 0 && w.shot.empty()) {
      RECT rect;
      GetWindowRect(window, &rect);
      w.shot = pictavo::test::SaveDesktopArea(rect, "vcd-progress-svcd-album-2.png");
    }
  }
};
BarWatch* BarWatch::current = nullptr;

}  // namespace

// The bar of a Super Video CD follows the frames of every album: it climbs to the end of each,
// never past it.
TEST_F(VcdWorkerRun, SuperVideoCdBarMovesThroughEveryAlbum) {
  MakeProject(true);
  CDVDAlbumImage* second = rendertest::AddPhotoAlbum(*GetProject(), "Walk");
  for (int i = 0; i < 2; ++i)
    rendertest::AddSlide(*second, rendertest::MakePhoto(m_dir / ("w" + std::to_string(i) + ".jpg"), 320, 240),
                         0, 6, "");
  g_nImageOutputFlags = kImageOutputFiles;
  const std::string out = m_dir / "out";
  fs::create_directories(out);
  VideoCDJob job{};
  job.albumCount = 2;
  job.albumsPerMenuPage = 4;
  SetJobPath(job.cuePath, (out + "/Disc.cue").c_str());
  SetJobPath(job.binPath, (out + "/Disc.bin").c_str());
  CDlgProgress dialog(nullptr);
  dialog.SetJob(&job);
  BarWatch watch;
  watch.dialog = &dialog;
  BarWatch::current = &watch;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, BarWatch::Sample);
  dialog.DoModal();
  KillTimer(nullptr, timer);
  BarWatch::current = nullptr;
  EXPECT_TRUE(fs::exists(job.cuePath));
  ASSERT_EQ(watch.positions.size(), 2u);
  for (const auto& [album, seen] : watch.positions) {
    SCOPED_TRACE("album " + std::to_string(album));
    ASSERT_FALSE(seen.empty());
    std::string shown;
    for (int p : seen) shown += std::to_string(p) + " ";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << shown;
    EXPECT_GE(seen.back(), 95);
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 100);
  }
  EXPECT_FALSE(watch.shot.empty());
  fs::remove_all(GetProject()->Get_strTempFilePath().GetString());
}

namespace {

UINT SilentWorker(LPVOID param) {
  const HWND window = static_cast<VideoCDJob*>(param)->window;
  for (const Post& p : g_posts) PostMessage(window, p.message, p.wParam, p.lParam);
  return 0;
}

}  // namespace

// An end text that lists six lost photos shows every name and the last line: the box grows.
TEST_F(VcdProgressDialog, ALongEndTextShowsWhole) {
  std::string text =
      "These photos could not be read while the disc was made; a placeholder picture shows in "
      "their place:";
  for (int i = 1; i <= 6; ++i)
    text += "\n/home/user/Pictures/Holidays 2026/late & co" + std::to_string(i) + ".jpg";
  text += "\nCheck these files and make the disc again.";
  g_posts = {{WM_VCD_ENCODE_ERROR, HeapText(text.c_str()), 0}};
  g_nImageOutputFlags = kImageOutputFiles;
  VideoCDJob job{};
  SetJobPath(job.cuePath, "/tmp/out/Lost.CUE");
  CDlgProgress dialog(nullptr);
  dialog.SetJob(&job);
  dialog.m_pfnWorker = SilentWorker;
  std::vector<std::string> clipped;
  pictavo::test::ModalSteps play(pictavo::test::ModalSteps::Active<CDlgProgress>("Writing SVCD", true),
                                 {[&](HWND d) {
                                   if (ItemText(d, IDC_VCD_MESSAGE).find("co6.jpg") == std::string::npos)
                                     return false;
                                   clipped = pictavo::test::ClippedLabels(d);
                                   SnapshotDialog(d, "vcd-progress-long-end.png");
                                   ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                                   return true;
                                 }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_FALSE(play.timedOut);
  EXPECT_EQ(clipped, std::vector<std::string>{});
}
