// The DVD job's worker with steps of the test's own: which albums are encoded, the counters, the
// menus, the order of authoring, compiling and burning, the copies of the maker's engine and their
// prompt, and every failure ending the job once, quietly for a user's cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/DvdEncodeWorker.h"
#include "disc/pages/EncodeDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/res/ResourceModule.h"
#include "services/LanguageFile.h"

namespace {

// Records what the worker asked for; each step answers as the case says.
class FakeSteps : public IDvdJobSteps {
 public:
  std::vector<std::string> calls;
  std::vector<UINT> posted;
  CString failure;
  bool failureTold = false;
  int failures = 0;

  std::vector<bool> needsEncode;  // by album index
  int albumResult = 1;
  int albumFailsAt = -1;
  bool menuDirty = true;
  int menuResult = 1;
  bool saveResult = true;
  int xmlResult = 1;
  int compileResult = 0;
  bool cancelDuringCompile = false;
  bool cancelDuringAlbum = false;
  bool nero = false, makers = false;
  int burnResult = 1;
  bool burnTold = false;
  bool discsBurned = false;  // StarBurn burned every copy before it failed
  // Image runs of the maker's engine: each signals both done events unless it hangs.
  std::vector<int> runResults;  // per copy, 1 whole
  bool filesLeft = false;       // the failed image's words name files it left
  bool runHangs = false;
  int runs = 0;
  std::vector<int> answers;  // AskNextCopy, in order
  int checkResult = 1;

  bool userCancelled = false;
  bool encoderStopsJob = false;  // the album's encoder signals the cancel event itself and fails
  void Post(UINT message, WPARAM, LPARAM) override { posted.push_back(message); }
  bool UserCancelled() override { return userCancelled; }
  void Fail(const CString& text, bool told) override {
    ++failures;
    failure = text;
    failureTold = told;
  }
  bool NeedsEncode(CDVDAlbumBase* album) override {
    const int index = GetProject()->IndexOfAlbum(album);
    return index < static_cast<int>(needsEncode.size()) && needsEncode[index];
  }
  int64_t MpegSize(CDVDAlbumBase*) override { return 3000000000LL; }
  int EncodePhotoAlbum(CDVDAlbumImage* album, int* encoded, int) override { return Encode(album, encoded); }
  int EncodeVideoAlbum(CDVDAlbumMovie* album, int* encoded) override { return Encode(album, encoded); }
  int MenuPageCount() override { return 2; }
  int MenuTotalFrame() override { return 500; }  // both pages
  int MenuAlbumsPerPage() override { return 6; }
  bool MenuEncodeDirty(int) override { return menuDirty; }
  int EncodeMenus() override {
    calls.push_back("menus");
    return menuResult;
  }
  bool SaveProject() override {
    calls.push_back("save");
    return saveResult;
  }
  int WriteAuthorXml(const CString&, int perPage, int) override {
    calls.push_back("xml " + std::to_string(perPage));
    return xmlResult;
  }
  int Compile(const CString&, const CString&, int64_t bytes) override {
    calls.push_back("compile " + std::to_string(bytes));
    if (cancelDuringCompile) {
      userCancelled = true;
      g_bEncodeCancelled = 1;
      SetEvent(g_hEncodeCancelEvent);
    }
    return compileResult;
  }
  bool UseNero() override { return nero; }
  bool UseMakersEngine() override { return makers; }
  int BurnWithNero(const CString&, bool* told) override {
    calls.push_back("nero");
    *told = burnTold;
    return burnResult;
  }
  int BurnWithStarBurn(const CString&, bool* told, bool* burned, bool* imageLeft) override {
    calls.push_back("starburn");
    *told = burnTold;
    *burned = discsBurned;
    *imageLeft = !burnResult && filesLeft;
    return burnResult;
  }
  CString BurnerName() override { return "Virtual recorder"; }
  int StartImageRun(const CString&) override {
    calls.push_back("image run");
    ResetEvent(g_hEncodeDoneEvents[0]);
    ResetEvent(g_hEncodeDoneEvents[1]);
    ++runs;
    if (!runHangs) {
      SetEvent(g_hEncodeDoneEvents[0]);
      SetEvent(g_hEncodeDoneEvents[1]);
    }
    return 0;
  }
  bool ImageRunFailed() override { return runHangs; }
  int ImageRunResult(CString* reason, bool* left) override {
    const int result =
        runHangs ? 0 : (runs - 1 < static_cast<int>(runResults.size()) ? runResults[runs - 1] : 1);
    if (!result)
      *reason = filesLeft ? "The finished image is kept as trip.iso.part." : "The recorder stopped.";
    *left = !result && filesLeft;
    return result;
  }
  int AskNextCopy(int done, int copies) override {
    calls.push_back("ask " + std::to_string(done) + "/" + std::to_string(copies));
    if (answers.empty()) return IDCANCEL;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  int CheckNextDisc() override {
    calls.push_back("check");
    return checkResult;
  }
  bool DeleteIntermediateFiles() override { return false; }
  CString FailureDetail(Stage) override { return CString(); }

  bool Posted(UINT message) const { return std::find(posted.begin(), posted.end(), message) != posted.end(); }

 private:
  int Encode(CDVDAlbumBase* album, int* encoded) {
    const int index = GetProject()->IndexOfAlbum(album);
    calls.push_back("encode " + std::to_string(index));
    if (cancelDuringAlbum || encoderStopsJob) {
      userCancelled = cancelDuringAlbum;
      g_bEncodeCancelled = 1;
      SetEvent(g_hEncodeCancelEvent);
      return 0;
    }
    *encoded = index == albumFailsAt ? 0 : albumResult;
    return index == albumFailsAt ? 0 : albumResult;
  }
};

class DvdWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
    CDVDProject* project = GetProject();
    project->NewProject();
    for (int a = 0; a < 2; ++a) {
      CDVDAlbumImage* album = project->AllocImageAlbum(nullptr);
      for (int i = 0; i < 3; ++i) album->AddDVDImage(new CDVDImage(album));
      project->Put_nActiveAlbumIndex(-1);
      project->AddAlbum(album);
    }
    project->Put_nActiveAlbumIndex(-1);
    project->AddAlbum(project->AllocMovieAlbum(nullptr));
    project->ClearAllDirty();
    _PROJECT_OPTIONS_DATA* options = project->GetOptionsData();
    options->bUseDVDMenu = 1;
    options->bOutputBurnDVD = 1;
    options->bOutputImage = 0;
    options->nCopies = 1;
    options->nSimulateWriting = 1;
    g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    g_bEncodeCancelled = 0;
    g_nTotalFrames = 0;
    g_nDoneFrames = 0;
  }
  void TearDown() override {
    CloseHandle(g_hEncodeCancelEvent);
    g_hEncodeCancelEvent = nullptr;
    for (HANDLE& event : g_hEncodeDoneEvents) {
      CloseHandle(event);
      event = nullptr;
    }
    GetProject()->NewProject();
  }
  static std::vector<std::string> Without(const std::vector<std::string>& calls, const std::string& word) {
    std::vector<std::string> kept;
    for (const std::string& c : calls)
      if (c != word) kept.push_back(c);
    return kept;
  }
};

TEST_F(DvdWorker, SmartEncodingEncodesOnlyWhatNeedsItAndCountsEveryAlbum) {
  struct Case {
    std::vector<bool> needs;
    bool menuDirty;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // Everything up to date: straight to authoring.
      {{false, false, false}, false, {"xml 6", "compile 9000000000", "starburn"}},
      {{true, false, true},
       false,
       {"encode 0", "save", "encode 2", "save", "xml 6", "compile 9000000000", "starburn"}},
      {{false, false, false}, true, {"menus", "save", "xml 6", "compile 9000000000", "starburn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls.size());
    SetUp();
    FakeSteps steps;
    steps.needsEncode = c.needs;
    steps.menuDirty = c.menuDirty;
    EXPECT_EQ(RunDvdEncodeJob(steps), 0);
    EXPECT_EQ(steps.calls, c.calls);
    EXPECT_EQ(steps.failures, 0);
    // Every album counts into the done frames, encoded or not; the menu frames enter the total.
    const int fps = GetProject()->Get_nFramesPerSecond();
    auto* first = static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(0));
    EXPECT_EQ(g_nDoneFrames, static_cast<unsigned>(2 * fps * first->GetTotalLength()));
    EXPECT_EQ(g_nTotalFrames, 500u);
    EXPECT_TRUE(steps.Posted(WM_DVD_AUTHORING_STARTED));
    EXPECT_TRUE(steps.Posted(WM_DVD_BURN_COPY));
    // Encoded albums and menus are clean afterwards.
    for (size_t a = 0; a < c.needs.size(); ++a)
      if (c.needs[a]) EXPECT_FALSE(GetProject()->GetAlbum(static_cast<int>(a))->Get_bEncodeDirty());
    if (c.menuDirty) EXPECT_FALSE(GetProject()->IsMenuEncodeDirty(2));
    TearDown();
  }
}

TEST_F(DvdWorker, MenuFramesCountWithTheMenuOff) {
  GetProject()->GetOptionsData()->bUseDVDMenu = 0;
  FakeSteps steps;
  steps.needsEncode = {false, false, false};
  EXPECT_EQ(RunDvdEncodeJob(steps), 0);
  EXPECT_EQ(Without(steps.calls, "save"),
            (std::vector<std::string>{"xml 6", "compile 9000000000", "starburn"}));
  EXPECT_EQ(g_nTotalFrames, 500u);
}

TEST_F(DvdWorker, CopiesOfTheMakersEngine) {
  struct Case {
    int copies;
    std::vector<int> answers;
    int check;
    std::vector<std::string> calls;
    int storedCopies;
  };
  const Case cases[] = {
      // Copies of 0 or below burn one and store 1.
      {0, {}, 1, {"image run"}, 1},
      {-3, {}, 1, {"image run"}, 1},
      // Three copies: the prompt after the first and the second only.
      {3,
       {IDOK, IDOK},
       1,
       {"image run", "ask 1/3", "check", "image run", "ask 2/3", "check", "image run"},
       3},
      // Cancel at the prompt ends the copies, and the job, as done.
      {3, {IDCANCEL}, 1, {"image run", "ask 1/3"}, 3},
      // A disc that fails its check ends the copies too.
      {2, {IDOK}, 0, {"image run", "ask 1/2", "check"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    SetUp();
    GetProject()->GetOptionsData()->nCopies = c.copies;
    FakeSteps steps;
    steps.makers = true;
    steps.answers = c.answers;
    steps.checkResult = c.check;
    EXPECT_EQ(RunDvdEncodeJob(steps), 0);
    const std::vector<std::string> calls = Without(steps.calls, "save");
    const auto compiled = std::find(calls.begin(), calls.end(), "compile 9000000000");
    ASSERT_NE(compiled, calls.end());
    EXPECT_EQ(std::vector<std::string>(compiled + 1, calls.end()), c.calls);
    EXPECT_EQ(GetProject()->GetOptionsData()->nCopies, c.storedCopies);
    EXPECT_EQ(steps.posted.back(), static_cast<UINT>(WM_ENCODE_JOB_FINISHED));
    EXPECT_EQ(steps.failures, 0);
    EXPECT_EQ(g_bSimulateBurn, 0);  // nSimulateWriting 1: written, not simulated
    TearDown();
  }
}

TEST_F(DvdWorker, EveryFailureEndsTheJobOnceWithoutFinishing) {
  struct Case {
    const char* name;
    void (*setup)(FakeSteps&);
    const char* lastCall;
    UINT textId;  // 0: the step's own text or already told
    bool told;
  };
  const Case cases[] = {
      {"album",
       [](FakeSteps& s) {
         s.needsEncode = {false, true, true};
         s.albumFailsAt = 1;
       },
       "encode 1", 0, false},
      // An encoder that does not start stops the job with the cancel event: not the user's cancel.
      {"encoder stops the job",
       [](FakeSteps& s) {
         s.needsEncode = {true, true, true};
         s.encoderStopsJob = true;
       },
       "encode 0", 0, false},
      {"menus", [](FakeSteps& s) { s.menuResult = 0; }, "menus", IDS_DVD_MENU_FAILED, false},
      {"xml", [](FakeSteps& s) { s.xmlResult = 0; }, "xml 6", IDS_DVD_XML_FAILED, false},
      {"compiler", [](FakeSteps& s) { s.compileResult = -1; }, "compile 9000000000", IDS_DVD_COMPILE_ERROR,
       false},
      {"starburn told",
       [](FakeSteps& s) {
         s.burnResult = 0;
         s.burnTold = true;
       },
       "starburn", IDS_DVD_BURN_FAILED, true},
      // The discs were burned and only the image after them failed: no burning is said to have failed.
      {"starburn image after the discs",
       [](FakeSteps& s) {
         s.burnResult = 0;
         s.burnTold = true;
         s.discsBurned = true;
       },
       "starburn", IDS_DVD_IMAGE_AFTER_BURN_FAILED, true},
      // Only an image was being made: the image failed, no burning did.
      {"starburn image only",
       [](FakeSteps& s) {
         s.burnResult = 0;
         s.burnTold = true;
         GetProject()->GetOptionsData()->bOutputBurnDVD = 0;
       },
       "starburn", IDS_DVD_IMAGE_FAILED, true},
      {"nero",
       [](FakeSteps& s) {
         s.nero = true;
         s.burnResult = 0;
       },
       "nero", IDS_DVD_BURN_FAILED, false},
      // The maker's engine or image writer that did not write all: no success whatever it said.
      {"image not whole",
       [](FakeSteps& s) {
         s.makers = true;
         s.runResults = {0};
       },
       "image run", 0, false},
      // A run that can never signal both events ends the wait.
      {"run hangs",
       [](FakeSteps& s) {
         s.makers = true;
         s.runHangs = true;
       },
       "image run", 0, false},
      {"second copy fails",
       [](FakeSteps& s) {
         s.makers = true;
         s.runResults = {1, 0};
         s.answers = {IDOK};
       },
       "image run", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    GetProject()->GetOptionsData()->nCopies = 2;
    FakeSteps steps;
    steps.needsEncode = {false, false, false};
    c.setup(steps);
    EXPECT_EQ(RunDvdEncodeJob(steps), -1);
    ASSERT_FALSE(steps.calls.empty());
    EXPECT_EQ(Without(steps.calls, "save").back(), c.lastCall);
    EXPECT_EQ(steps.failures, 1);
    EXPECT_FALSE(steps.failure.IsEmpty());
    if (c.textId != 0) EXPECT_EQ(steps.failure, LoadLangString(c.textId));
    EXPECT_EQ(steps.failureTold, c.told);
    EXPECT_FALSE(steps.Posted(WM_ENCODE_JOB_FINISHED));
    TearDown();
  }
}

// An image whose words name the files it left (the whole image kept under its partial name,
// pieces a share that went away kept) is not also said to have written nothing, on either road.
TEST_F(DvdWorker, AFailedImageIsSaidOnceWithWhatItLeft) {
  struct Case {
    const char* name;
    bool makers;
    bool discsBurned;
    bool left;
    const char* reason;  // the image's own words ahead of the job's (the maker's engine)
    UINT job;
  };
  const Case cases[] = {
      {"maker's engine", true, false, false, "The recorder stopped.\n", IDS_DVD_IMAGE_FAILED},
      {"maker's engine, files left", true, false, true, "The finished image is kept as trip.iso.part.\n",
       IDS_DVD_IMAGE_FAILED_FILES_LEFT},
      {"StarBurn", false, false, false, "", IDS_DVD_IMAGE_FAILED},
      {"StarBurn, files left", false, false, true, "", IDS_DVD_IMAGE_FAILED_FILES_LEFT},
      {"StarBurn after the discs", false, true, false, "", IDS_DVD_IMAGE_AFTER_BURN_FAILED},
      {"StarBurn after the discs, files left", false, true, true, "",
       IDS_DVD_IMAGE_AFTER_BURN_FAILED_FILES_LEFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    GetProject()->GetOptionsData()->bOutputBurnDVD = c.discsBurned ? 1 : 0;
    FakeSteps steps;
    steps.needsEncode = {false, false, false};
    steps.makers = c.makers;
    steps.runResults = {0};
    steps.burnResult = 0;
    steps.burnTold = true;
    steps.discsBurned = c.discsBurned;
    steps.filesLeft = c.left;
    EXPECT_EQ(RunDvdEncodeJob(steps), -1);
    EXPECT_EQ(steps.failure, c.reason + LoadLangString(c.job));
    TearDown();
  }
}

TEST_F(DvdWorker, AUsersCancelEndsQuietly) {
  struct Case {
    const char* name;
    void (*setup)(FakeSteps&);
  };
  const Case cases[] = {
      {"during compiling", [](FakeSteps& s) { s.cancelDuringCompile = true; }},
      {"during an album",
       [](FakeSteps& s) {
         s.needsEncode = {true, true, true};
         s.cancelDuringAlbum = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    FakeSteps steps;
    steps.needsEncode = {false, false, false};
    c.setup(steps);
    EXPECT_EQ(RunDvdEncodeJob(steps), -1);
    EXPECT_EQ(steps.failures, 0);
    EXPECT_FALSE(steps.Posted(WM_ENCODE_JOB_FINISHED));
    EXPECT_FALSE(std::count(steps.calls.begin(), steps.calls.end(), "starburn"));
    TearDown();
  }
}

TEST_F(DvdWorker, AFailedSaveLeavesTheProjectModified) {
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    SetUp();
    FakeSteps steps;
    steps.needsEncode = {true, false, false};
    steps.saveResult = !fail;
    steps.xmlResult = 0;  // the mark is set whether the job ends well or not
    RunDvdEncodeJob(steps);
    EXPECT_EQ(GetProject()->Get_bDirty() != 0, fail);
    TearDown();
  }
}

}  // namespace
