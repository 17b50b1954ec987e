// "Erase CD-RW" over the virtual recorder's medium: the method texts, the messages when there is
// nothing to erase, a good erase (the elapsed time counts, the dialog closes, the disc is blank),
// a failed blank and one that outlasts the method's time (reported, the dialog stays), and the
// Video-CD check that goes on only after a good erase. Snapshots: erase-dialog.png,
// erase-running.png.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "disc/engines/DiscDriveList.h"
#include "disc/engines/DiscJobState.h"
#include "disc/pages/DiscChecks.h"
#include "disc/pages/EraseDiscDlg.h"
#include "modules/burn/StarBurn.h"
#include "modules/data/DVDProject.h"
#include "tests/disc/pages/DiscPagesFixture.h"

using namespace disctest;

namespace {

const char kTitle[] = "Erase CD-RW";

class EraseDiscDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    GetProject()->NewProject();
    App().boxes.clear();
    App().answer = [](const Box&, int) { return IDOK; };
  }
  void TearDown() override {
    g_pActiveBurnEngine = nullptr;
    App().answer = nullptr;
    pictavo::shell::SetLanguageRoot("");
  }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
  static void PickMethod(HWND dialog, int method) {
    ::SendDlgItemMessage(dialog, IDC_ERASE_METHOD, CB_SETCURSEL, method, 0);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_ERASE_METHOD, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_ERASE_METHOD)));
  }
  static VirtualMedium WrittenCdRw(int eraseMs) {
    VirtualMedium m = Medium(MediumKind::CdRw, false);
    m.eraseMilliseconds = eraseMs;
    return m;
  }
  // Steps that press Erase, then wait for the dialog to give its buttons back after a failure and
  // cancel it.
  static std::vector<ModalSteps::Step> EraseThenCancelWhenBack() {
    return {[](HWND d) {
              ::PostMessage(d, WM_COMMAND, IDOK, 0);
              return true;
            },
            [](HWND d) { return !Enabled(d, IDOK); },
            [](HWND d) {
              if (!Enabled(d, IDCANCEL)) return false;
              ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
              return true;
            }};
  }
};

}  // namespace

TEST_F(EraseDiscDlgTest, MethodTextsAndNothingToErase) {
  struct Case {
    const char* what;
    VirtualMedium medium;
    UINT box;
    const char* text;
  };
  VirtualMedium becomingReady = Medium(MediumKind::CdRw, false);
  becomingReady.notReadyPolls = 1000;
  const Case cases[] = {
      {"empty tray", Medium(MediumKind::None), 0, "No Medium present!"},
      {"not ready", becomingReady, IDS_NO_CDRW_DISC,
       "No CD-RW disc found. Please insert the CD-RW disc to be erased."},
  };
  bool snapshot = true;
  for (const Case& c : cases) {
    VirtualEngine recorder(c.medium);
    g_pActiveBurnEngine = &recorder.engine;
    App().boxes.clear();
    CEraseDiscDlg dialog;
    ModalSteps player(kTitle, {[&](HWND d) {
                        EXPECT_EQ(::SendDlgItemMessage(d, IDC_ERASE_METHOD, CB_GETCOUNT, 0, 0), 2);
                        EXPECT_EQ(ComboTextOf(d), "Quick-erase rewritable media");
                        EXPECT_NE(ItemText(d, IDC_ERASE_TEXT).find("1 - 2 min"), std::string::npos);
                        PickMethod(d, 1);
                        EXPECT_NE(ItemText(d, IDC_ERASE_TEXT).find("10 - 20 min"), std::string::npos);
                        if (snapshot) SnapshotDialog(d, "erase-dialog.png");
                        snapshot = false;
                        ::SendMessage(d, WM_COMMAND, IDOK, 0);  // answered by a box; the dialog stays
                        EXPECT_TRUE(Enabled(d, IDOK));
                        ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                        return true;
                      }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.what;
    ASSERT_EQ(App().boxes.size(), 1u) << c.what;
    EXPECT_EQ(App().boxes[0].id, c.box) << c.what;
    EXPECT_EQ(App().boxes[0].text, c.text) << c.what;
  }
}

TEST_F(EraseDiscDlgTest, AGoodEraseCountsTheTimeClosesAndLeavesABlankDisc) {
  VirtualEngine recorder(WrittenCdRw(1300));
  g_pActiveBurnEngine = &recorder.engine;
  CEraseDiscDlg dialog;
  dialog.m_nPollMs = 50;
  std::set<std::string> texts;
  ModalSteps player(kTitle, {[](HWND d) {
                               PickMethod(d, 1);
                               ::PostMessage(d, WM_COMMAND, IDOK, 0);
                               return true;
                             },
                             [&](HWND d) {
                               if (Enabled(d, IDOK)) return false;
                               EXPECT_FALSE(Enabled(d, IDCANCEL));
                               EXPECT_FALSE(Enabled(d, IDC_ERASE_METHOD));
                               // Escape while erasing does not close the dialog under its worker.
                               ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
                               EXPECT_TRUE(::IsWindowVisible(d));
                               return true;
                             },
                             [&](HWND d) {
                               texts.insert(ItemText(d, IDC_ERASE_TEXT));
                               if (texts.size() == 2) SnapshotDialog(d, "erase-running.png");
                               return false;  // until the dialog closes by itself
                             }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_FALSE(player.timedOut);
  EXPECT_TRUE(texts.count("Erasing ReWritable, Please wait...\nElapsed time: 00:00 min")) << texts.size();
  EXPECT_TRUE(texts.count("Erasing ReWritable, Please wait...\nElapsed time: 00:01 min")) << texts.size();
  EXPECT_TRUE(recorder.Drive().Medium().blank);
  EXPECT_TRUE(App().boxes.empty());
}

TEST_F(EraseDiscDlgTest, AFailedOrEndlessEraseIsReportedAndTheDialogStays) {
  struct Case {
    const char* what;
    VirtualMedium medium;
    DWORD limitMs;
    UINT box;
  };
  VirtualMedium failing = WrittenCdRw(200);
  failing.failBlank = true;
  const Case cases[] = {
      {"the blank fails", failing, 0, IDS_ERASE_FAILED},
      {"the drive stays busy past the method's time", WrittenCdRw(60000), 300, IDS_ERASE_NOT_READY},
  };
  for (const Case& c : cases) {
    VirtualEngine recorder(c.medium);
    g_pActiveBurnEngine = &recorder.engine;
    App().boxes.clear();
    CEraseDiscDlg dialog;
    dialog.m_nPollMs = 50;
    dialog.m_nTimeLimitMs = c.limitMs;
    ModalSteps player(kTitle, EraseThenCancelWhenBack());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.what;
    ASSERT_FALSE(player.timedOut) << c.what;
    ASSERT_EQ(App().boxes.size(), 1u) << c.what;
    EXPECT_EQ(App().boxes[0].id, c.box) << c.what;
    EXPECT_FALSE(recorder.Drive().Medium().blank) << c.what;
  }
}

// The Video-CD check used to go on whatever the erase did; now only a good erase lets it.
TEST_F(EraseDiscDlgTest, TheVideoCDCheckGoesOnOnlyAfterAGoodErase) {
  struct Case {
    const char* what;
    bool failBlank;
    bool erase;  // false: the user cancels the erase dialog
    int result;
  };
  const Case cases[] = {
      {"good erase", false, true, 1}, {"failed erase", true, true, 0}, {"cancelled", false, false, 0}};
  for (const Case& c : cases) {
    VirtualMedium medium = WrittenCdRw(150);
    medium.failBlank = c.failBlank;
    VirtualEngine recorder(medium);
    g_pActiveBurnEngine = &recorder.engine;
    App().boxes.clear();
    App().answer = [](const Box& box, int) { return box.id == IDS_CD_RW_NOT_EMPTY ? IDYES : IDOK; };
    std::vector<ModalSteps::Step> steps;
    if (!c.erase) {
      steps.push_back([](HWND d) {
        ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        return true;
      });
    } else if (c.failBlank) {
      steps = EraseThenCancelWhenBack();
    } else {
      steps.push_back([](HWND d) {
        ::PostMessage(d, WM_COMMAND, IDOK, 0);
        return true;
      });
    }
    ModalSteps player(kTitle, std::move(steps));
    EXPECT_EQ(CheckDiscForCD(&recorder.engine, nullptr), c.result) << c.what;
    ASSERT_FALSE(player.timedOut) << c.what;
    ASSERT_GE(App().boxes.size(), 1u) << c.what;
    EXPECT_EQ(App().boxes[0].id, static_cast<UINT>(IDS_CD_RW_NOT_EMPTY)) << c.what;
    EXPECT_EQ(recorder.Drive().Medium().blank, c.result == 1) << c.what;
  }
}

// A written sequential DVD-RW takes no write until it is erased: after Yes to the overwrite
// question (which names the recorder) the erase dialog erases that recorder's disc, and the check
// goes on only after a good erase; No, or a cancelled erase, leaves it as it was. On either engine.
TEST_F(EraseDiscDlgTest, TheDvdCheckErasesAWrittenSequentialDvdRwAfterYes) {
  struct Case {
    const char* what;
    MediumKind kind;
    int answer;  // to the overwrite question
    bool erase;  // false: the erase dialog is cancelled
    int result;
    bool blank;  // the disc afterwards
  };
  const Case cases[] = {
      {"sequential DVD-RW, Yes, erased", MediumKind::DvdMinusRwSequential, IDYES, true, 1, true},
      {"sequential DVD-RW, Yes, erase cancelled", MediumKind::DvdMinusRwSequential, IDYES, false, 0, false},
      {"sequential DVD-RW, No", MediumKind::DvdMinusRwSequential, IDNO, true, 0, false},
      // Written over in place: no erase.
      {"DVD+RW, Yes", MediumKind::DvdPlusRw, IDYES, true, 1, false},
  };
  for (const bool starBurn : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (starBurn ? " (integrated engine)" : " (maker's engine)"));
      VirtualMedium medium = Medium(c.kind, false);
      medium.usedSectors = 30000;
      medium.eraseMilliseconds = 150;
      VirtualEngine recorder(medium);
      App().boxes.clear();
      App().answer = [&](const Box& box, int) { return box.id == IDS_DVD_RW_NOT_EMPTY ? c.answer : IDOK; };
      bool erasing = false;
      const bool eraseAsked = c.kind == MediumKind::DvdMinusRwSequential && c.answer == IDYES;
      std::optional<ModalSteps> player;
      if (eraseAsked) {
        std::vector<ModalSteps::Step> steps;
        steps.push_back([&](HWND d) {
          erasing = true;
          ::PostMessage(d, WM_COMMAND, c.erase ? IDOK : IDCANCEL, 0);
          return true;
        });
        player.emplace(kTitle, std::move(steps));
      }
      int result = 0;
      if (starBurn) {
        StarBurnUseDriveSearch(
            {recorder.scratch.Path() + "/no-sysfs", "/dev", recorder.scratch.Path(), false});
        ASSERT_TRUE(StartStarBurn());
        CDiscDriveList list;
        list.ScanDrives();
        list.SetSelected(0);
        result = CheckDiscForDVDStarBurn(&list);
        StopStarBurn();
        StarBurnUseDriveSearch({});
      } else {
        result = CheckDiscForDVD(&recorder.engine);
      }
      EXPECT_EQ(result, c.result);
      ASSERT_GE(App().boxes.size(), 1u);
      EXPECT_EQ(App().boxes[0].id, static_cast<UINT>(IDS_DVD_RW_NOT_EMPTY));
      const std::string named =
          starBurn ? "Recorder: PICTAVO Virtual recorder\n\n" : "Recorder: Virtual recorder\n\n";
      EXPECT_EQ(App().boxes[0].text.rfind(named, 0), 0u) << App().boxes[0].text;
      EXPECT_EQ(erasing, eraseAsked);
      if (player) EXPECT_FALSE(player->timedOut);
      EXPECT_EQ(recorder.Drive().Medium().blank, c.blank);
    }
  }
}
