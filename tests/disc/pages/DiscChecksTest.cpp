// The checks before a disc is burned, as tables: the medium in the recorder, whether it is blank,
// the project's write flag and the user's answers give the message boxes in order (string and
// style), the result and the write flag afterwards. A disc may be changed while a box is up, as a
// user does before pressing Retry.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "disc/engines/DiscDriveList.h"
#include "disc/pages/DiscChecks.h"
#include "modules/burn/StarBurn.h"
#include "modules/data/DVDProject.h"
#include "tests/disc/pages/DiscPagesFixture.h"

using namespace disctest;

namespace {

// The tests compare a box's whole style value, so buttons, icon and default button must all match:
// a box with the right string but another icon fails its case.
constexpr UINT kRetryStop = MB_RETRYCANCEL | MB_ICONSTOP;
constexpr UINT kRetryExclamation = MB_RETRYCANCEL | MB_ICONEXCLAMATION;
constexpr UINT kRetryPlain = MB_RETRYCANCEL;
constexpr UINT kYesNo = MB_YESNO | MB_ICONQUESTION;
// A Yes that erases what the disc holds: No is the default.
constexpr UINT kYesNoErase = kYesNo | MB_DEFBUTTON2;

// One press in a case. When `insert` is set, that disc replaces the one in the drive before the
// button is returned, so the look that follows a Retry finds the new disc.
struct Answer {
  int button;
  std::optional<VirtualMedium> insert;  // the disc the user puts in before answering
};

struct Expected {
  UINT id;
  UINT type;
};

// `boxes` is the complete list: a box too many or too few fails the case. `answers` may be
// shorter, since missing ones count as Cancel. A `result` of 1 lets the burn go on and 0 stops it.
// In `writeFlag`, 1 writes, while 0 and 2 simulate.
struct Case {
  const char* what;
  VirtualMedium medium;
  int writeFlag;
  std::vector<Answer> answers;
  std::vector<Expected> boxes;
  int result;
  int writeFlagAfter;
};

// The medium comes in by value, so the `blankDvdR` that several cases share stays ready for the
// others.
VirtualMedium NotReadyOnce(VirtualMedium m) {
  m.notReadyPolls = 1;
  return m;
}

VirtualMedium BecomingReady(VirtualMedium m, int looks) {
  m.notReadyPolls = looks;
  return m;
}

class DiscChecks : public ::testing::Test {
 protected:
  // gtest runs this once before the first test of a suite. StarBurnChecks inherits it, so the call
  // is made for that suite as well.
  static void SetUpTestSuite() { App(); }
  void SetUp() override {
    UseLanguageFiles();
    // The project is shared by all tests; a new one keeps options set by an earlier test out of
    // this one.
    GetProject()->NewProject();
    // The wait is global state too. Tests may set their own, as the one with 300 does, because
    // this call and the one in TearDown set it again around every test.
    SetRecorderReadyWait(60000, 20);
  }
  void TearDown() override {
    // The handler holds references to locals of the test body, which are gone by now. It must be
    // dropped before anything else can raise a box.
    App().answer = nullptr;
    pictavo::shell::SetLanguageRoot("");
    SetRecorderReadyWait(60000, 250);
  }

  // Runs `check` for every case on a fresh virtual recorder.
  void RunTable(const std::vector<Case>& cases, const std::function<int(CBurnEngine*)>& check) {
    for (const Case& c : cases) {
      // A recorder for each case, so a disc that one case inserts is not found by the next.
      VirtualEngine recorder(c.medium);
      // Set for each case, because a check may change it: a case that starts at 0 and answers Yes
      // to box 129 leaves 1 behind.
      GetProject()->GetOptionsData()->nSimulateWriting = c.writeFlag;
      App().boxes.clear();
      App().answer = [&](const Box&, int index) {
        // Cancel once the answers run out, so a check that keeps asking comes to an end and the
        // test does not hang. The surplus box then shows in the count below: a case with no
        // answers that gets one box ends with 1 against 0.
        if (index >= static_cast<int>(c.answers.size())) return IDCANCEL;
        const Answer& a = c.answers[index];
        // The disc has to change before the button goes back, as the check looks at the drive
        // again after Retry. For the written DVD+R: box 130 comes up, the blank disc goes in,
        // Retry is returned, the second look passes, and the result is 1 with a single box.
        if (a.insert) recorder.Drive().SetMedium(*a.insert);
        return a.button;
      };
      EXPECT_EQ(check(&recorder.engine), c.result) << c.what;
      // Fatal, because the loop below indexes the recorded boxes by the expected count. A failure
      // leaves RunTable, so the cases after this one do not run.
      ASSERT_EQ(App().boxes.size(), c.boxes.size()) << c.what;
      for (size_t i = 0; i < c.boxes.size(); ++i) {
        EXPECT_EQ(App().boxes[i].id, c.boxes[i].id) << c.what << " box " << i;
        EXPECT_EQ(App().boxes[i].type, c.boxes[i].type) << c.what << " box " << i;
      }
      EXPECT_EQ(GetProject()->GetOptionsData()->nSimulateWriting, c.writeFlagAfter) << c.what;
    }
  }
};

}  // namespace

TEST_F(DiscChecks, DVDThroughTheMakersEngine) {
  // `Medium` gives a blank disc unless its second argument is false, which makes it a written one.
  const VirtualMedium blankDvdR = Medium(MediumKind::DvdMinusR);
  // The cases pin an order: a usable DVD first, then whether it can simulate, then whether it is
  // blank. A written DVD+RW with flag 0 gets 129, whose Yes turns the flag to 1, and then 131,
  // whose Yes lets the burn go on. A No at either box gives 0. DVD-R can simulate, so its flag
  // stays 0 without a question.
  const std::vector<Case> cases = {
      {"blank DVD-R, simulate: no question", blankDvdR, 0, {}, {}, 1, 0},
      {"blank DVD+R, simulate, Yes: write",
       Medium(MediumKind::DvdPlusR),
       0,
       {{IDYES}},
       {{129, kYesNo}},
       1,
       1},
      {"blank DVD+R, simulate, No", Medium(MediumKind::DvdPlusR), 0, {{IDNO}}, {{129, kYesNo}}, 0, 0},
      {"blank DVD+RW, flag 2 counts as simulate",
       Medium(MediumKind::DvdPlusRw),
       2,
       {{IDYES}},
       {{129, kYesNo}},
       1,
       1},
      {"blank DVD+R, write: no question", Medium(MediumKind::DvdPlusR), 1, {}, {}, 1, 1},
      {"written DVD-R, Cancel",
       Medium(MediumKind::DvdMinusR, false),
       1,
       {{IDCANCEL}},
       {{130, kRetryStop}},
       0,
       1},
      {"written DVD+R, Retry after a blank one went in",
       Medium(MediumKind::DvdPlusR, false),
       1,
       {{IDRETRY, Medium(MediumKind::DvdPlusR)}},
       {{130, kRetryStop}},
       1,
       1},
      // A written sequential DVD-RW is erased first: EraseDiscDlgTest.
      {"written restricted-overwrite DVD-RW, Yes overwrites",
       Medium(MediumKind::DvdMinusRwOverwrite, false),
       1,
       {{IDYES}},
       {{131, kYesNoErase}},
       1,
       1},
      {"written DVD+RW, No", Medium(MediumKind::DvdPlusRw, false), 1, {{IDNO}}, {{131, kYesNoErase}}, 0, 1},
      {"written DVD+RW, simulate: 129 first, then 131",
       Medium(MediumKind::DvdPlusRw, false),
       0,
       {{IDYES}, {IDYES}},
       {{129, kYesNo}, {131, kYesNoErase}},
       1,
       1},
      {"CD-R: 117 on every Retry until Cancel",
       Medium(MediumKind::CdR),
       1,
       {{IDRETRY}, {IDRETRY}, {IDCANCEL}},
       {{117, kRetryStop}, {117, kRetryStop}, {117, kRetryStop}},
       0,
       1},
      {"CD-RW, then a DVD goes in",
       Medium(MediumKind::CdRw),
       1,
       {{IDRETRY, blankDvdR}},
       {{117, kRetryStop}},
       1,
       1},
      {"pressed DVD: 117 without an icon",
       Medium(MediumKind::DvdRom, false),
       1,
       {{IDCANCEL}},
       {{117, kRetryPlain}},
       0,
       1},
      {"empty tray, Cancel", Medium(MediumKind::None), 1, {{IDCANCEL}}, {{115, kRetryStop}}, 0, 1},
      // A drive becoming ready (a disc just put in) is waited for: no question.
      {"becoming ready once", NotReadyOnce(blankDvdR), 1, {}, {}, 1, 1},
      {"becoming ready for 15 looks", BecomingReady(blankDvdR, 15), 1, {}, {}, 1, 1},
      // Media of profiles no DVD job writes: the DVD disc is asked for, not "disc profile".
      {"DVD-RAM", Medium(MediumKind::DvdRam), 1, {{IDCANCEL}}, {{117, kRetryPlain}}, 0, 1},
      {"BD-R", Medium(MediumKind::BdRSequential), 1, {{IDCANCEL}}, {{117, kRetryPlain}}, 0, 1},
      {"BD-RE, then a DVD goes in",
       Medium(MediumKind::BdRe),
       1,
       {{IDRETRY, blankDvdR}},
       {{117, kRetryPlain}},
       1,
       1},
  };
  RunTable(cases, [](CBurnEngine* engine) { return CheckDiscForDVD(engine); });
  // No engine stops the burn with the same 0 as the user's Cancel.
  EXPECT_EQ(CheckDiscForDVD(nullptr), 0);
}

TEST_F(DiscChecks, VideoCDThroughTheMakersEngineWithoutErasing) {
  // Unlike the DVD road there is no question about simulating: a blank CD-RW with flag 0 passes
  // and keeps its 0. The kind of disc is judged before its contents, so a DVD gets 57423, while a
  // written CD gets 57414 (CD-R) or 57415 (CD-RW).
  const std::vector<Case> cases = {
      {"blank CD-R", Medium(MediumKind::CdR), 1, {}, {}, 1, 1},
      {"blank CD-RW", Medium(MediumKind::CdRw), 0, {}, {}, 1, 0},
      {"DVD-R: 57423 until Cancel",
       Medium(MediumKind::DvdMinusR),
       1,
       {{IDRETRY}, {IDCANCEL}},
       {{57423, kRetryExclamation}, {57423, kRetryExclamation}},
       0,
       1},
      {"DVD-R, then a blank CD-R goes in",
       Medium(MediumKind::DvdMinusR),
       1,
       {{IDRETRY, Medium(MediumKind::CdR)}},
       {{57423, kRetryExclamation}},
       1,
       1},
      {"written CD-R, Cancel", Medium(MediumKind::CdR, false), 1, {{IDCANCEL}}, {{57414, kRetryStop}}, 0, 1},
      {"written CD-R, Retry with a blank one",
       Medium(MediumKind::CdR, false),
       1,
       {{IDRETRY, Medium(MediumKind::CdR)}},
       {{57414, kRetryStop}},
       1,
       1},
      {"written CD-RW, No", Medium(MediumKind::CdRw, false), 1, {{IDNO}}, {{57415, kYesNoErase}}, 0, 1},
      {"empty tray", Medium(MediumKind::None), 1, {{IDCANCEL}}, {{115, kRetryStop}}, 0, 1},
      {"becoming ready for 15 looks", BecomingReady(Medium(MediumKind::CdR), 15), 1, {}, {}, 1, 1},
      // A DVD or Blu-ray of any profile asks for a CD, never "Error while reading disc status".
      {"DVD-RAM: 57423", Medium(MediumKind::DvdRam), 1, {{IDCANCEL}}, {{57423, kRetryExclamation}}, 0, 1},
      {"BD-R: 57423", Medium(MediumKind::BdRSequential), 1, {{IDCANCEL}}, {{57423, kRetryExclamation}}, 0, 1},
      {"BD-R random: 57423",
       Medium(MediumKind::BdRRandom),
       1,
       {{IDCANCEL}},
       {{57423, kRetryExclamation}},
       0,
       1},
      {"BD-RE, then a blank CD-R goes in",
       Medium(MediumKind::BdRe),
       1,
       {{IDRETRY, Medium(MediumKind::CdR)}},
       {{57423, kRetryExclamation}},
       1,
       1},
      {"a disc of a profile not known: 57423",
       Medium(MediumKind::Other),
       1,
       {{IDCANCEL}},
       {{57423, kRetryExclamation}},
       0,
       1},
  };
  // The second argument is null here, and the one case that offers to erase, the written CD-RW,
  // answers No, so the table never gets as far as erasing.
  RunTable(cases, [](CBurnEngine* engine) { return CheckDiscForCD(engine, nullptr); });
  EXPECT_EQ(CheckDiscForCD(nullptr, nullptr), 0);
}

// A recorder unplugged between the page's drive list and Burn is named as gone, not taken for an
// empty tray; plugged in again, Retry goes on. On either road (DVD, Video CD).
TEST_F(DiscChecks, ARecorderThatIsGoneIsNamed) {
  for (const bool dvd : {true, false}) {
    SCOPED_TRACE(dvd ? "DVD" : "Video CD");
    VirtualEngine recorder(Medium(dvd ? MediumKind::DvdMinusR : MediumKind::CdR));
    // Folder, name and medium are read while the drive is still there; after the rename below its
    // folder can no longer be asked.
    const std::string folder = recorder.scratch.Path();
    const std::string name = recorder.Drive().Name();
    const VirtualMedium medium = recorder.Drive().Medium();
    const std::string away = folder + ".away";
    // Moving the drive's folder away is the unplugging. Its contents stay whole, so the same disc
    // is back when the folder returns.
    std::filesystem::rename(folder, away);
    App().boxes.clear();
    App().answer = [&](const Box&, int index) {
      // A second box must not move the folder again: `away` no longer exists by then, and `rename`
      // would throw. Cancel ends the check, and the box count reports the extra box.
      if (index > 0) return IDCANCEL;
      std::filesystem::rename(away, folder);  // plugged in again
      return IDRETRY;
    };
    // The 1 together with a single box shows that Retry looked for the recorder again and went on
    // with the disc in it.
    EXPECT_EQ(dvd ? CheckDiscForDVD(&recorder.engine) : CheckDiscForCD(&recorder.engine, nullptr), 1);
    ASSERT_EQ(App().boxes.size(), 1u);
    EXPECT_EQ(App().boxes[0].id, static_cast<UINT>(IDS_RECORDER_GONE));
    EXPECT_EQ(App().boxes[0].type, kRetryStop);
    // The whole text is compared, name included, although the drive's folder is away at the moment
    // the box is made.
    EXPECT_EQ(App().boxes[0].text,
              "The recorder " + name +
                  " is no longer there: it may have been unplugged or switched off. Please "
                  "connect it and retry, or choose another recorder on the DVD/CD Recorder "
                  "Options page.");
    // The disc that came back is still of the kind that was in the drive before.
    EXPECT_EQ(recorder.Drive().Medium().kind, medium.kind);
  }
}

TEST_F(DiscChecks, AWrittenCDROpensTheTrayBeforeItsMessage) {
  VirtualEngine recorder(Medium(MediumKind::CdR, false));
  bool trayOpenAtTheBox = false;
  App().boxes.clear();
  App().answer = [&](const Box&, int) {
    // Read inside the handler, while the box is up. Looking after the check returned could not
    // tell a tray opened before the message from one opened after it.
    trayOpenAtTheBox = recorder.Drive().Medium().trayOpen;
    return IDCANCEL;
  };
  EXPECT_EQ(CheckDiscForCD(&recorder.engine, nullptr), 0);
  EXPECT_TRUE(trayOpenAtTheBox);
  ASSERT_EQ(App().boxes.size(), 1u);
  // A part of the text is enough here; the wording around it may change without failing this test.
  EXPECT_NE(App().boxes[0].text.find("A not empty CD-R disc was inserted."), std::string::npos);
}

namespace {

// The StarBurn library over one virtual recorder; the list opens it by path or by address.
class StarBurnChecks : public DiscChecks {
 protected:
  // The order counts: the disc is written to the recorder's folder and the drive search pointed
  // there before the library starts. Start returns void because `ASSERT_TRUE` needs that.
  void Start(const VirtualMedium& medium) {
    pictavo::burn::WriteVirtualMedium(recorder.Path(), medium);
    StarBurnUseDriveSearch({sys.Path(), "/dev", recorder.Path(), false});
    ASSERT_TRUE(StartStarBurn());
  }
  // The library is stopped before the drive search is put back, and the base class comes last. A
  // table that ran to its end has already stopped the library, so StopStarBurn gets called a
  // second time here; after a failed row this is the call that stops it.
  void TearDown() override {
    StopStarBurn();
    StarBurnUseDriveSearch({});
    DiscChecks::TearDown();
  }
  // Makes a new list for each check. The letter mode (1 opens by path, 0 by address) is set before
  // the scan, and the selection follows it, since index 0 needs a scanned drive to point to.
  int Check(int letterMode) {
    CDiscDriveList list;
    list.SetLetterMode(letterMode);
    list.ScanDrives();
    list.SetSelected(0);
    return CheckDiscForDVDStarBurn(&list);
  }
  // Members, so both folders last for the whole test. Each Start writes its disc into the same
  // recorder folder.
  pictavo::test::ScratchDir sys, recorder;
};

}  // namespace

TEST_F(StarBurnChecks, DVDThroughStarBurnByPathAndByAddress) {
  struct Row {
    const char* what;
    VirtualMedium medium;
    int writeFlag;
    // Plain buttons suffice: no row changes the disc while a box is up.
    std::vector<int> answers;
    std::vector<Expected> boxes;
    int result;
    int writeFlagAfter;
  };
  // The rows expect the same boxes as the maker's engine does for the same discs. A No to 129
  // leaves the flag as it was, so flag 2 stays 2. The disc the library does not know brings a box
  // with OK alone: there is no Retry, and the check stops with 0.
  const Row rows[] = {
      {"blank DVD-R, simulate", Medium(MediumKind::DvdMinusR), 0, {}, {}, 1, 0},
      {"blank DVD+R, simulate, Yes", Medium(MediumKind::DvdPlusR), 0, {IDYES}, {{129, kYesNo}}, 1, 1},
      {"blank DVD+RW, flag 2, No", Medium(MediumKind::DvdPlusRw), 2, {IDNO}, {{129, kYesNo}}, 0, 2},
      {"written DVD-R, Retry then Cancel",
       Medium(MediumKind::DvdMinusR, false),
       1,
       {IDRETRY, IDCANCEL},
       {{130, kRetryStop}, {130, kRetryStop}},
       0,
       1},
      {"written DVD+R", Medium(MediumKind::DvdPlusR, false), 1, {IDCANCEL}, {{130, kRetryStop}}, 0, 1},
      {"written restricted-overwrite DVD-RW, Yes",
       Medium(MediumKind::DvdMinusRwOverwrite, false),
       1,
       {IDYES},
       {{131, kYesNoErase}},
       1,
       1},
      {"written DVD+RW, No", Medium(MediumKind::DvdPlusRw, false), 1, {IDNO}, {{131, kYesNoErase}}, 0, 1},
      {"CD-R until Cancel",
       Medium(MediumKind::CdR),
       1,
       {IDRETRY, IDCANCEL},
       {{117, kRetryStop}, {117, kRetryStop}},
       0,
       1},
      {"pressed DVD", Medium(MediumKind::DvdRom, false), 1, {IDCANCEL}, {{117, kRetryPlain}}, 0, 1},
      {"empty tray", Medium(MediumKind::None), 1, {IDCANCEL}, {{115, kRetryStop}}, 0, 1},
      {"becoming ready for 15 looks", BecomingReady(Medium(MediumKind::DvdMinusR), 15), 1, {}, {}, 1, 1},
      {"a disc the library does not know", Medium(MediumKind::CdRom, false), 1, {}, {{0, MB_OK}}, 0, 1},
  };
  // Every row runs once by path and once by address, with the same expectations; the trace tells
  // which of the two failed.
  for (int letterMode : {1, 0}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (letterMode ? " (by path)" : " (by address)"));
      Start(row.medium);
      GetProject()->GetOptionsData()->nSimulateWriting = row.writeFlag;
      App().boxes.clear();
      App().answer = [&](const Box&, int index) {
        return index < static_cast<int>(row.answers.size()) ? row.answers[index] : IDCANCEL;
      };
      EXPECT_EQ(Check(letterMode), row.result);
      ASSERT_EQ(App().boxes.size(), row.boxes.size());
      for (size_t i = 0; i < row.boxes.size(); ++i) {
        EXPECT_EQ(App().boxes[i].id, row.boxes[i].id) << i;
        EXPECT_EQ(App().boxes[i].type, row.boxes[i].type) << i;
      }
      EXPECT_EQ(GetProject()->GetOptionsData()->nSimulateWriting, row.writeFlagAfter);
      // Stopped here so that the next row can write its disc and start the library afresh.
      StopStarBurn();
    }
  }
}

TEST_F(StarBurnChecks, NoListOrNoSelectionStops) {
  // A ready, blank DVD-R would pass the check, so the 0 for the list below comes from the missing
  // selection and not from the disc.
  Start(Medium(MediumKind::DvdMinusR));
  EXPECT_EQ(CheckDiscForDVDStarBurn(nullptr), 0);
  CDiscDriveList list;
  list.ScanDrives();
  EXPECT_EQ(CheckDiscForDVDStarBurn(&list), 0);  // nothing selected
}

// The emptiness loop used to ask the drive again for ever when the disc had become one that is no
// DVD; such a disc is now the wrong disc, with message 117 and the user's choice.
TEST_F(StarBurnChecks, ADiscThatIsNoLongerADVDIsTheWrongDisc) {
  Start(Medium(MediumKind::DvdMinusR, false));
  App().boxes.clear();
  App().answer = [&](const Box& box, int) {
    // The handler goes by the message and not by its place: the pressed DVD goes in at the "not
    // empty" box, and any other box is cancelled. A loop that went on asking about emptiness would
    // thus not end by itself.
    if (box.id == IDS_DVD_R_NOT_EMPTY) {
      pictavo::burn::WriteVirtualMedium(recorder.Path(), Medium(MediumKind::DvdRom, false));
      return IDRETRY;
    }
    return IDCANCEL;
  };
  EXPECT_EQ(Check(1), 0);
  ASSERT_EQ(App().boxes.size(), 2u);
  EXPECT_EQ(App().boxes[0].id, static_cast<UINT>(IDS_DVD_R_NOT_EMPTY));
  EXPECT_EQ(App().boxes[1].id, static_cast<UINT>(IDS_DVD_DISC_REQUIRED));
  // Retry and Cancel without an icon is the style a pressed DVD gets; a CD-R would bring the same
  // message with the stop icon.
  EXPECT_EQ(App().boxes[1].type, kRetryPlain);
}

// A drive that stays "becoming ready" past the wait is asked about, as one without a disc; the
// questions that write or erase name the recorder; the wait shows the recorder and the time.
TEST_F(DiscChecks, ADriveStillBecomingReadyAfterTheWaitIsAskedAbout) {
  // A short wait against 100000 looks that find the drive not ready: at a step of 20 those would
  // take 2000000, far beyond 300, so the wait runs out first. The disc is a written CD-RW, which
  // would bring the question about erasing if it were judged; the single box shows that it was
  // not.
  SetRecorderReadyWait(300, 20);
  VirtualEngine recorder(BecomingReady(Medium(MediumKind::CdRw, false), 100000));
  App().boxes.clear();
  App().answer = [](const Box&, int) { return IDCANCEL; };
  EXPECT_EQ(CheckDiscForCD(&recorder.engine, nullptr), 0);
  ASSERT_EQ(App().boxes.size(), 1u);
  EXPECT_EQ(App().boxes[0].id, static_cast<UINT>(IDS_RECORDER_NOT_READY));
}

TEST_F(DiscChecks, TheQuestionsThatWriteNameTheRecorder) {
  struct Row {
    const char* what;
    VirtualMedium medium;
    int writeFlag;
    UINT id;
    bool dvd;
  };
  const Row rows[] = {
      {"written CD-RW", Medium(MediumKind::CdRw, false), 1, IDS_CD_RW_NOT_EMPTY, false},
      {"written DVD+RW", Medium(MediumKind::DvdPlusRw, false), 1, IDS_DVD_RW_NOT_EMPTY, true},
      {"simulating on a DVD+R", Medium(MediumKind::DvdPlusR), 0, IDS_SIMULATE_NOT_SUPPORTED, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    VirtualEngine recorder(row.medium);
    GetProject()->GetOptionsData()->nSimulateWriting = row.writeFlag;
    App().boxes.clear();
    // No ends each check at its first question, so one box is expected and nothing is erased or
    // written over.
    App().answer = [](const Box&, int) { return IDNO; };
    EXPECT_EQ(row.dvd ? CheckDiscForDVD(&recorder.engine) : CheckDiscForCD(&recorder.engine, nullptr), 0);
    ASSERT_EQ(App().boxes.size(), 1u);
    EXPECT_EQ(App().boxes[0].id, row.id);
    // `rfind` with position 0 can match at the very start alone, so this asks whether the text
    // begins with the recorder's line and an empty line after it. The question itself is left
    // open.
    EXPECT_EQ(App().boxes[0].text.rfind("Recorder: Virtual recorder\n\n", 0), 0u) << App().boxes[0].text;
  }
}
