// "Burning Photo Album" driven with the messages its job sends: status texts and bars for each
// kind of progress, the cancel question (No leaves the job running), the end of a job, and a
// failure told once after which Cancel closes without asking. Snapshot: dvd-encode-progress.png.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/DvdEncodeWorker.h"
#include "disc/pages/EncodeDlg.h"
#include "disc/pages/ProcessErrorDlg.h"
#include "modules/burn/BurnEngine.h"
#include "modules/data/DVDProject.h"
#include "modules/data/SingleFlag.h"
#include "platform/comctl/Progress.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowPos.h"
#include "tests/disc/pages/DiscPagesFixture.h"

using namespace disctest;

namespace {

const char kTitle[] = "Burning Photo Album";

// A job that holds the flag and waits for the dialog's cancel, as the real worker's waits do.
UINT WaitForCancel(CEncodeDlg*) {
  CWyxSingleFlagAutoLock hold(GetDVDEncodeAndBurnFlag());
  WaitForSingleObject(g_hEncodeCancelEvent, INFINITE);
  return static_cast<UINT>(-1);
}

class EncodeDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    GetProject()->NewProject();
    App().boxes.clear();
    App().answer = nullptr;
  }
  void TearDown() override {
    App().answer = nullptr;
    pictavo::shell::SetLanguageRoot("");
  }
  static int Pos(HWND dialog, int id) {
    return static_cast<int>(::SendMessage(::GetDlgItem(dialog, id), PBM_GETPOS, 0, 0));
  }
};

TEST_F(EncodeDlgTest, ProgressMessagesBecomeTextsAndBars) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* status;   // nullptr: not checked
    const char* detail;   // the detailed bar's caption; nullptr: not checked
    const char* overall;  // the overall bar's caption; nullptr: not checked
    int detailPos;        // -1: not checked
  };
  const Case cases[] = {
      {WM_ENCODE_ALBUM_STARTED, 1, 0, "Encoding album no. 2 ...", nullptr, nullptr, -1},
      // 50 of 100 frames of the task, after 900 of 2000 done: 47 % and 50 hundredths, each x 0.95.
      {WM_MENU_ENCODE_PROGRESS, 50, 0, nullptr, "50.00%", "44.47%", 50},
      // Repeated or going backwards: nothing changes.
      {WM_MENU_ENCODE_PROGRESS, 50, 0, nullptr, "50.00%", "44.47%", 50},
      {WM_MENU_ENCODE_PROGRESS, 10, 0, nullptr, "50.00%", "44.47%", 50},
      {WM_ENCODE_STAGE, 4, 0, "Encode disc menu page no. 2 ...", nullptr, nullptr, -1},
      {WM_ENCODE_STAGE, 1, 0, "Encode menu background music finished successfully", nullptr, nullptr, -1},
      {WM_DVD_AUTHORING_STARTED, 0, 0, "Generate DVD folder, please wait...",
       "Generate DVD folder, please wait...", nullptr, -1},
      {WM_DVD_COMPILE_PROGRESS, 4321, 0, nullptr, "43.21%", nullptr, 43},
      {WM_DVD_BURN_COPY, 3, 0, "Writting disc in progress...", nullptr, nullptr, -1},
      {WM_DISC_FORMAT_PROGRESS, 900, 3, nullptr, "100%", nullptr, 100},
      {WM_DISC_WRITE_PROGRESS, 1, 4, nullptr, "25.00%", "96.25%", 25},
      {WM_DISC_FINALIZE_STAGE, 2, 0, "Finalizing the disc, please wait...",
       "Finalizing the disc, please wait...", nullptr, -1},
      {WM_STARBURN_NOTIFY + 8, 42, 0, "Writting disc in progress...", "42%", "42%", 42},
      {WM_STARBURN_NOTIFY + 2, 0, 0, "Synchronize cache begin...", "Synchronize cache begin...", nullptr, -1},
      {WM_IMAGE_WRITE_PROGRESS, 3, 4, nullptr, "75.00%", "98.75%", 75},
      {WM_IMAGE_COPY_DONE, 0, 0, "Writing disc image finished successfully.", nullptr, nullptr, -1},
  };
  CEncodeDlg dialog(nullptr);
  dialog.SetWorker(WaitForCancel);
  bool checked = false;
  ModalSteps steps(kTitle, {[&](HWND d) {
                     g_nTotalFrames = 2000;
                     g_nDoneFrames = 900;
                     g_nTaskFrames = 100;
                     g_nLastFrame = 0;
                     for (const Case& c : cases) {
                       SCOPED_TRACE(c.message);
                       const LRESULT result = ::SendMessage(d, c.message, c.wParam, c.lParam);
                       EXPECT_EQ(result, c.message == WM_DVD_COMPILE_PROGRESS ? 1 : 0);
                       if (c.status) EXPECT_EQ(ItemText(d, IDC_DVD_STATUS), c.status);
                       if (c.detail) EXPECT_EQ(ItemText(d, IDC_DVD_DETAILED_PROGRESS), c.detail);
                       if (c.overall) EXPECT_EQ(ItemText(d, IDC_DVD_OVERALL_PROGRESS), c.overall);
                     }
                     SnapshotDialog(d, "dvd-encode-progress.png");
                     checked = true;
                     ::PostMessage(d, WM_ENCODE_JOB_FINISHED, 1234, 0);
                     return true;
                   }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(checked);
  ASSERT_FALSE(steps.timedOut);
  EXPECT_TRUE(App().boxes.empty());
  EXPECT_EQ(GetDVDEncodeAndBurnFlag().GetRefCount(), 0);
}

TEST_F(EncodeDlgTest, CancelAsksAndNoLeavesTheJobRunning) {
  std::vector<int> answers = {IDNO, IDYES};
  App().answer = [&](const Box&, int index) { return answers[static_cast<size_t>(index)]; };
  CEncodeDlg dialog(nullptr);
  dialog.SetWorker(WaitForCancel);
  ModalSteps steps(kTitle,
                   {ModalSteps::Named("the job to start",
                                      [](HWND) { return GetDVDEncodeAndBurnFlag().GetRefCount() == 1; }),
                    [](HWND d) {
                      Press(d, IDCANCEL);  // No
                      EXPECT_EQ(GetDVDEncodeAndBurnFlag().GetRefCount(), 1);
                      EXPECT_NE(WaitForSingleObject(g_hEncodeCancelEvent, 0), WAIT_OBJECT_0);
                      return true;
                    },
                    [](HWND d) {
                      ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);  // Yes
                      return true;
                    }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(App().boxes.size(), 2u);
  EXPECT_EQ(App().boxes[0].text, "Do you really want to cancel the operation?");
  EXPECT_EQ(GetDVDEncodeAndBurnFlag().GetRefCount(), 0);
}

// The job ends while the cancel question is open: No lets it end as it would have (IDOK), Yes is
// no success (IDCANCEL) and says plainly that the job had finished and what it made was kept.
TEST_F(EncodeDlgTest, AJobThatEndsBehindTheCancelQuestionWaitsForTheAnswer) {
  const struct {
    int answer;
    INT_PTR result;
    size_t boxes;
  } cases[] = {{IDNO, IDOK, 1}, {IDYES, IDCANCEL, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    App().boxes.clear();
    CEncodeDlg dialog(nullptr);
    dialog.SetWorker(WaitForCancel);
    App().answer = [&](const Box&, int index) {
      if (index == 0) ::SendMessage(dialog.GetSafeHwnd(), WM_ENCODE_JOB_FINISHED, 1234, 0);
      return index == 0 ? c.answer : IDOK;
    };
    ModalSteps steps(kTitle, {[](HWND d) {
                       ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                       return true;
                     }});
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_FALSE(steps.timedOut);
    ASSERT_EQ(App().boxes.size(), c.boxes);
    EXPECT_EQ(App().boxes[0].text, "Do you really want to cancel the operation?");
    if (c.boxes == 2) EXPECT_NE(App().boxes[1].text.find("had already finished"), std::string::npos);
    EXPECT_EQ(GetDVDEncodeAndBurnFlag().GetRefCount(), 0);
  }
}

// A job's finish that comes after its failure (posted behind it, or ahead of the failure's own
// message) closes nothing as a success: the failure is what the job ended with.
TEST_F(EncodeDlgTest, AFailureIsToldOnceAndCancelThenClosesWithoutAsking) {
  enum class Finish { kNone, kAfterTheFailure, kBeforeTheFailuresMessage };
  struct Case {
    const char* name;
    bool muxErrorFirst;  // an encoder said it already (the processing-error dialog)
    bool told;           // the failing step said it itself
    int errorDialogs;
    Finish finish = Finish::kNone;
  };
  const Case cases[] = {
      {"untold failure", false, false, 1},
      {"after the multiplexer's error", true, false, 1},
      {"told by the step", false, true, 0},
      {"finished after the failure", false, false, 1, Finish::kAfterTheFailure},
      {"finished after a told failure", false, true, 0, Finish::kAfterTheFailure},
      {"finished before the failure's message", false, false, 1, Finish::kBeforeTheFailuresMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App().boxes.clear();
    CEncodeDlg dialog(nullptr);
    dialog.SetWorker([&c](CEncodeDlg* d) {
      CWyxSingleFlagAutoLock hold(GetDVDEncodeAndBurnFlag());
      if (c.muxErrorFirst) ::PostMessage(d->GetSafeHwnd(), WM_ENCODE_ENGINE_NOTIFY, 0, 0);
      d->SetJobFailure("Encoding album no. 1 failed. The disc was not made.", c.told);
      if (c.finish == Finish::kBeforeTheFailuresMessage)
        ::PostMessage(d->GetSafeHwnd(), WM_ENCODE_JOB_FINISHED, 1, 0);
      ::PostMessage(d->GetSafeHwnd(), WM_DVD_JOB_FAILED, 0, 0);
      if (c.finish == Finish::kAfterTheFailure) ::PostMessage(d->GetSafeHwnd(), WM_ENCODE_JOB_FINISHED, 1, 0);
      return static_cast<UINT>(-1);
    });
    int errorDialogs = 0;
    HWND closing = nullptr;  // the error dialog asked to close
    std::string errorText;
    // Closes each error dialog once it shows (it may exist before), then waits for the job's end.
    const auto closeErrorsUntilTheEnd = [&](HWND) {
      const HWND error = ::FindWindow(nullptr, "Processing Error");
      if (error != nullptr) {
        if (!::IsWindowVisible(error) || error == closing) return false;
        closing = error;
        ++errorDialogs;
        errorText = ItemText(error, IDC_PROCESS_ERROR_TEXT) + "|" + ItemText(error, IDC_PROCESS_ERROR_INFO);
        ::PostMessage(error, WM_COMMAND, IDCANCEL, 0);
        return false;
      }
      return dialog.HasJobEnded() && GetDVDEncodeAndBurnFlag().GetRefCount() == 0;
    };
    ModalSteps steps(
        kTitle,
        {ModalSteps::Named("the job's end, its error dialog closed", closeErrorsUntilTheEnd), [](HWND d) {
           SnapshotDialog(d, "dvd-encode-failed.png");
           ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
           return true;
         }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_FALSE(steps.timedOut);
    EXPECT_EQ(errorDialogs, c.errorDialogs) << errorText;
    if (c.errorDialogs && !c.muxErrorFirst)
      EXPECT_NE(errorText.find("Encoding album no. 1 failed"), std::string::npos) << errorText;
    EXPECT_TRUE(App().boxes.empty());  // no cancel question after the failure
  }
}

// A job that fails late, when its bars stood near the end (a temporary folder that refused a
// file): the dialog shows every word of the failure (its status line wraps and grows with the
// dialog) and no bar claims progress any more.
TEST_F(EncodeDlgTest, AFailedJobShowsItsWholeStatusAndNoBar) {
  const std::string failure =
      "Encoding album no. 1 failed. The disc was not made.\nThe album's stream "
      "/home/ann/.cache/pictavo/temp/a-rather-long-project-folder/album_01.mpg could not be written: "
      "Permission denied";
  CEncodeDlg dialog(nullptr);
  dialog.SetWorker(WaitForCancel);
  ModalSteps steps(kTitle, {[&](HWND d) {
                              // The menus done (95 % overall), then the compiler at its end (100 %).
                              g_nTotalFrames = 2000;
                              g_nDoneFrames = 1900;
                              g_nTaskFrames = 100;
                              g_nLastFrame = 0;
                              ::SendMessage(d, WM_MENU_ENCODE_PROGRESS, 100, 0);
                              ::SendMessage(d, WM_DVD_COMPILE_PROGRESS, 10000, 0);
                              EXPECT_EQ(ItemText(d, IDC_DVD_DETAILED_PROGRESS), "100.00%");
                              EXPECT_NE(ItemText(d, IDC_DVD_OVERALL_PROGRESS), "");
                              dialog.SetJobFailure(failure.c_str(), true);
                              ::PostMessage(d, WM_DVD_JOB_FAILED, 0, 0);
                              return true;
                            },
                            ModalSteps::Named("the job's end", [&](HWND) { return dialog.HasJobEnded(); }),
                            [&](HWND d) {
                              EXPECT_EQ(ItemText(d, IDC_DVD_DETAILED_PROGRESS), "");
                              EXPECT_EQ(ItemText(d, IDC_DVD_OVERALL_PROGRESS), "");
                              const HWND status = ::GetDlgItem(d, IDC_DVD_STATUS);
                              EXPECT_EQ(ItemText(d, IDC_DVD_STATUS), failure);
                              // All of the text fits the status line, and the line fits the dialog.
                              RECT box, client;
                              ::GetClientRect(status, &box);
                              RECT need{0, 0, box.right, 0};
                              const HDC dc = ::GetDC(status);
                              const HGDIOBJ old = ::SelectObject(
                                  dc, reinterpret_cast<HFONT>(::SendMessage(status, WM_GETFONT, 0, 0)));
                              ::DrawText(dc, failure.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK);
                              ::SelectObject(dc, old);
                              ::ReleaseDC(status, dc);
                              EXPECT_LE(need.bottom, box.bottom) << "the status line is clipped";
                              ::GetWindowRect(status, &box);
                              ::MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&box), 2);
                              ::GetClientRect(d, &client);
                              EXPECT_LE(box.bottom, client.bottom) << "the status line runs off the dialog";
                              SnapshotDialog(d, "dvd-encode-failed-whole-status.png");
                              ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                              return true;
                            }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_FALSE(steps.timedOut);
  EXPECT_TRUE(App().boxes.empty());
}

// A job that fails before the dialog's loop first goes idle (and shows it): the failure is queued
// while the dialog starts.
class FailsAtOnceDlg : public CEncodeDlg {
 public:
  FailsAtOnceDlg() : CEncodeDlg(nullptr) {}

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CEncodeDlg::OnInitDialog();
    SetJobFailure("Encoding album no. 1 failed. The disc was not made.", false);
    PostMessage(WM_DVD_JOB_FAILED, 0, 0);
    return result;
  }
};

TEST_F(EncodeDlgTest, AFailureAtOnceIsToldOverTheProgressDialog) {
  FailsAtOnceDlg dialog;
  dialog.SetWorker(WaitForCancel);
  bool progressShown = false;
  ModalSteps steps("Processing Error", {[&](HWND error) {
                     const HWND progress = ::FindWindow(nullptr, kTitle);
                     progressShown = progress != nullptr && ::IsWindowVisible(progress);
                     ::PostMessage(error, WM_COMMAND, IDCANCEL, 0);
                     ::PostMessage(progress, WM_COMMAND, IDCANCEL, 0);  // Close
                     return true;
                   }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(steps.Finished());
  EXPECT_TRUE(progressShown) << "the error box came up while the progress dialog was still hidden";
  EXPECT_TRUE(App().boxes.empty());
  EXPECT_EQ(GetDVDEncodeAndBurnFlag().GetRefCount(), 0);
}

}  // namespace
