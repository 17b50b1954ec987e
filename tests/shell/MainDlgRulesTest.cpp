// The main window's decisions: title names, the save question answered each way, the progress
// popup's arithmetic, the Create items and the menu's enabling rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/VirtualKeys.h"
#include "platform/user/MessageBox.h"
#include "shell/MainDlgRules.h"

// Checks the main window's decision functions by plain calls, mostly from tables of cases in which
// a row holds the inputs and the expected answer, and a failure prints the row's input or a
// description of it. The save question is run with a Recorder in place of the dialogs and the file
// writer: its callbacks append to one list of steps, and Join turns that list into a line to
// compare with the expected order. The menu rules are asked about situations built as MenuFacts
// values, several of them copied from a fuller one with a field or two changed.
TEST(MainDlgRules, TitleNameIsTheFileNameWithoutItsExtension) {
  // Only the last extension goes, so "/a/b.c.r7m" keeps "b.c", and both slash and backslash count
  // as folder separators.
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"", ""},
      {"/home/me/Trip.r7m", "Trip"},
      {"C:\\shows\\Trip.r7m", "Trip"},
      {"/a/b.c.r7m", "b.c"},
      {"/a/noext", "noext"},
      {"Trip.r7m", "Trip.r7m"},  // no folder: shown whole
  };
  for (const auto& c : cases) EXPECT_STREQ(ProjectTitleName(c.path).GetString(), c.name) << c.path;
}

namespace {

// What the save question did, in order.
struct Recorder {
  int answer = IDYES;
  // False plays a cancelled file dialog: the path stays untouched and the callback returns false.
  bool chooserGivesPath = true;
  bool saveWorks = true;
  const char* savedElsewhere = nullptr;  // the user chose another name during the save
  // Shared by the four callbacks, so the entries stand in the order in which the calls came.
  std::vector<std::string> steps;

  // The callbacks capture this, so the Recorder must stay alive and in place for as long as the
  // returned actions are used; the tests keep it as a local across the call.
  SaveQuestionActions Actions() {
    SaveQuestionActions a;
    a.askToSave = [this] {
      steps.push_back("ask");
      return answer;
    };
    // The path is an out parameter: the chosen name travels back through it, and the return value
    // says whether there is one.
    a.choosePath = [this](CString& path) {
      steps.push_back("choose");
      if (chooserGivesPath) path = "/new/Show.r7m";
      return chooserGivesPath;
    };
    a.saveTo = [this](CString& path) {
      // Logged before the path can be replaced below, so the step shows the name that was asked
      // for, while the later adopt step shows the name the save ended with.
      steps.push_back(std::string("save ") + path.GetString());
      if (savedElsewhere != nullptr) path = savedElsewhere;
      return saveWorks;
    };
    // An adopt entry marks the moment the path becomes the project's own; it is missing from the
    // row whose save fails, which is how that row proves the old path is kept.
    a.adopt = [this](const CString& path) { steps.push_back(std::string("adopt ") + path.GetString()); };
    return a;
  }
};

// The separator is added only once there is text, so no steps at all give an empty string, which
// is what the "nothing asked" rows expect.
std::string Join(const std::vector<std::string>& steps) {
  std::string text;
  for (const auto& s : steps) text += (text.empty() ? "" : ", ") + s;
  return text;
}

}  // namespace

TEST(MainDlgRules, SaveQuestionAnsweredEachWay) {
  const struct {
    const char* what;
    // With check 0 the save runs even on a clean project and without a question. With check 1 and
    // ask 0 a dirty project is saved straight away. The question comes only in rows where both are
    // 1.
    BOOL check, ask, dirty;
    const char* path;
    // A temporary file makes an untitled project count as unsaved work even when dirty is 0.
    const char* temp;
    // No images silences the question only for an untitled project; a titled one that is dirty is
    // still asked about, since its file on disk holds something else.
    int images;
    // Rows that expect no question answer IDCANCEL while expecting IDYES, so a question asked by
    // mistake would show in the result as well as in the steps.
    int answer;
    bool chooser, saves;
    // IDYES means the caller may go on, also when there was nothing to save. IDCANCEL comes from
    // the answer, from a cancelled file dialog or from a failed save.
    int result;
    const char* steps;
  } cases[] = {
      {"yes saves a titled project", 1, 1, 1, "/p/Trip.r7m", "", 3, IDYES, true, true, IDYES,
       "ask, save /p/Trip.r7m, adopt /p/Trip.r7m"},
      {"no leaves it", 1, 1, 1, "/p/Trip.r7m", "", 3, IDNO, true, true, IDNO, "ask"},
      {"cancel stops", 1, 1, 1, "/p/Trip.r7m", "", 3, IDCANCEL, true, true, IDCANCEL, "ask"},
      {"yes on an untitled project asks for a file", 1, 1, 1, "", "", 3, IDYES, true, true, IDYES,
       "ask, choose, save /new/Show.r7m, adopt /new/Show.r7m"},
      {"yes, then the file dialog cancelled", 1, 1, 1, "", "", 3, IDYES, false, true, IDCANCEL,
       "ask, choose"},
      {"a failed save cancels and keeps the old path", 1, 1, 1, "/p/Trip.r7m", "", 3, IDYES, true, false,
       IDCANCEL, "ask, save /p/Trip.r7m"},
      {"clean titled: nothing asked", 1, 1, 0, "/p/Trip.r7m", "", 3, IDCANCEL, true, true, IDYES, ""},
      {"clean untitled never saved: nothing asked", 1, 1, 0, "", "", 3, IDCANCEL, true, true, IDYES, ""},
      {"clean untitled with a temporary file still asks", 1, 1, 0, "", "/t/1.r7m", 3, IDNO, true, true, IDNO,
       "ask"},
      {"untitled without photos: never asked however dirty", 1, 1, 1, "", "", 0, IDCANCEL, true, true, IDYES,
       ""},
      {"titled, its photos all removed: still asked", 1, 1, 1, "/p/Trip.r7m", "", 0, IDNO, true, true, IDNO,
       "ask"},
      {"titled, its photos all removed, yes saves", 1, 1, 1, "/p/Trip.r7m", "", 0, IDYES, true, true, IDYES,
       "ask, save /p/Trip.r7m, adopt /p/Trip.r7m"},
      {"titled, empty and clean: nothing asked", 1, 1, 0, "/p/Trip.r7m", "", 0, IDCANCEL, true, true, IDYES,
       ""},
      {"save without check asks nothing", 0, 1, 0, "/p/Trip.r7m", "", 0, IDCANCEL, true, true, IDYES,
       "save /p/Trip.r7m, adopt /p/Trip.r7m"},
      {"save of an untitled project asks for a name only", 0, 1, 0, "", "", 0, IDCANCEL, true, true, IDYES,
       "choose, save /new/Show.r7m, adopt /new/Show.r7m"},
      {"saving without asking", 1, 0, 1, "/p/Trip.r7m", "", 3, IDCANCEL, true, true, IDYES,
       "save /p/Trip.r7m, adopt /p/Trip.r7m"},
  };
  for (const auto& c : cases) {
    // A fresh Recorder for each row, or the steps of earlier rows would run into this one's.
    Recorder r;
    r.answer = c.answer;
    r.chooserGivesPath = c.chooser;
    r.saveWorks = c.saves;
    SaveQuestionFacts facts;
    facts.check = c.check;
    facts.ask = c.ask;
    facts.dirty = c.dirty;
    facts.path = c.path;
    facts.tempPath = c.temp;
    facts.images = c.images;
    EXPECT_EQ(RunSaveQuestion(facts, r.Actions()), c.result) << c.what;
    // The result alone can't tell a save from nothing to do, as both give IDYES; the steps can.
    // They are filled by the call above, so this comparison has to follow it.
    EXPECT_EQ(Join(r.steps), c.steps) << c.what;
  }
}

// A file changed on disk meanwhile, and the user saved this project under another name: that
// name becomes the project's.
TEST(MainDlgRules, ASaveThatWentElsewhereAdoptsThatName) {
  Recorder r;
  r.savedElsewhere = "/p/Trip (mine).r7m";
  SaveQuestionFacts facts;
  // The fields not set here keep the defaults of SaveQuestionFacts; without the check the save
  // goes ahead with no "ask" step.
  facts.check = FALSE;
  facts.path = "/p/Trip.r7m";
  EXPECT_EQ(RunSaveQuestion(facts, r.Actions()), IDYES);
  EXPECT_EQ(Join(r.steps), "save /p/Trip.r7m, adopt /p/Trip (mine).r7m");
}

TEST(MainDlgRules, AFileOnTheCommandLineIsTheOneInTheStartFolder) {
  // A relative argument is joined to the start folder and its dot parts are resolved:
  // "../a/trip.r7m" from "/home/b" climbs to "/home" and gives "/home/a/trip.r7m". An empty
  // argument stays empty instead of turning into the folder.
  const struct {
    const char* argument;
    const char* folder;
    const char* path;
  } cases[] = {
      {"trip.r7m", "/home/b", "/home/b/trip.r7m"},
      {"./shows/trip.r7m", "/home/b", "/home/b/shows/trip.r7m"},
      {"../a/trip.r7m", "/home/b", "/home/a/trip.r7m"},
      {"/x/trip.r7m", "/home/b", "/x/trip.r7m"},
      {"\\\\nas\\trip.r7m", "/home/b", "\\\\nas\\trip.r7m"},  // a share names its own place
      {"trip.r7m", "", "trip.r7m"},                           // no start folder known: as given
      {"", "/home/b", ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(CommandLineFilePath(c.argument, c.folder).GetString(), c.path) << c.argument;
}

TEST(MainDlgRules, ProgressPositionAndEnd) {
  // The rows fit fraction times 1000 plus 1: 0.25 gives 251, and an empty bar starts at 1, not 0.
  // Only 1.0 counts as finished. These fractions are exact in a float, so whole positions can be
  // compared without a tolerance.
  const struct {
    float fraction;
    int position;
    bool finished;
  } cases[] = {
      {0.0f, 1, false}, {0.25f, 251, false}, {0.5f, 501, false}, {0.75f, 751, false}, {1.0f, 1001, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(ProjectProgressPosition(c.fraction), c.position) << c.fraction;
    EXPECT_EQ(ProjectProgressFinished(c.fraction), c.finished) << c.fraction;
  }
}

TEST(MainDlgRules, TemporaryProjectFileSitsBesideTheRunFolder) {
  // The trailing separator is dropped before the extension is added; otherwise the file would land
  // inside the run folder as a nameless ".r7m".
  EXPECT_STREQ(TempProjectFileName("/tmp/b/Temp/230101120000/").GetString(), "/tmp/b/Temp/230101120000.r7m");
  EXPECT_STREQ(TempProjectFileName("C:\\b\\Temp\\230101120000\\").GetString(),
               "C:\\b\\Temp\\230101120000.r7m");
}

TEST(MainDlgRules, CreateItemsTextsAndIds) {
  EXPECT_STREQ(CreateItemText("Create", "MP4", "lang_eng.ini").GetString(), "Create MP4");
  // The language file decides the word order: with the Japanese one the format's name comes before
  // the verb.
  EXPECT_STREQ(CreateItemText("作成", "MP4", "LANG_JPN.INI").GetString(), "MP4作成");
  // The index is the id less 33951, valid from 33951 to 33978, which makes 28 ids. So 33978 gives
  // 27 with 28 groups or with 40, while 33979 gives -1 even with 40 groups, because it lies
  // outside the range.
  const struct {
    UINT id;
    int groups;
    int index;
  } cases[] = {
      {33951, 3, 0},
      {33952, 3, 1},
      {33953, 3, 2},
      {33954, 3, -1},  // beyond the groups: nothing, never
                       // another group by wrapping
      {33951, 0, -1},
      {33978, 28, 27},
      {33978, 40, 27},
      {33950, 9, -1},
      {33979, 40, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CreateGroupIndex(c.id, c.groups), c.index) << c.id << "/" << c.groups;
  // However many groups there are, the items' ids stay in their range.
  EXPECT_EQ(CreateItemCount(40), 28);
  EXPECT_EQ(CreateItemCount(9), 9);
  // A negative count is raised to 0, as a count above 28 is cut to 28.
  EXPECT_EQ(CreateItemCount(-1), 0);
}

TEST(MainDlgRules, OutputCaptionByType) {
  // Type 5 has the id 0, while values outside the known types, such as 9 and -1, fall back to 192,
  // the caption of type 0.
  const struct {
    int type;
    UINT id;
  } cases[] = {{0, 192}, {1, 193}, {2, 194}, {3, 289}, {4, 270}, {5, 0}, {9, 192}, {-1, 192}};
  for (const auto& c : cases) EXPECT_EQ(OutputTypeCaptionId(c.type), c.id) << c.type;
}

TEST(MainDlgRules, MenuEnablingRules) {
  // Facts of a few situations a user meets.
  MenuFacts none;  // no album pages at all
  MenuFacts photoPage;
  photoPage.photoPageVisible = photoPage.photoListWindow = true;
  photoPage.photoCount = 5;
  photoPage.organizePageVisible = photoPage.albumListWindow = photoPage.albumSelected = true;
  photoPage.selectedAlbumHasPhotos = true;
  photoPage.albumEditorWindow = true;
  // Copied only after photoPage is complete; a field set on photoPage further down would not reach
  // the situations derived from it.
  MenuFacts oneSelected = photoPage;
  oneSelected.photosSelected = 1;
  MenuFacts twoSelected = photoPage;
  twoSelected.photosSelected = 2;
  MenuFacts optionsPage;  // the photo page hidden, the album options page shown
  // Starts from default facts, not from photoPage, so the photo list and its selection play no
  // part in what this page enables.
  optionsPage.albumEditorWindow = optionsPage.optionsPageVisible = optionsPage.currentAlbumHasSlide = true;
  MenuFacts optionsEmpty = optionsPage;
  optionsEmpty.currentAlbumHasSlide = false;
  MenuFacts playing = photoPage;
  playing.previewPlaying = true;
  MenuFacts menuPlaying;
  menuPlaying.menuPreviewPlaying = true;
  MenuFacts emptyAlbum = photoPage;
  // The photo count stays at 5 here, so the preview row for this situation turns on this flag and
  // not on the count.
  emptyAlbum.selectedAlbumHasPhotos = false;
  MenuFacts emptyPhotoList = emptyAlbum;
  emptyPhotoList.photoCount = 0;

  const struct {
    const char* situation;
    // A reference to the locals above, not a copy, so those must stay unchanged until the loop has
    // run.
    const MenuFacts& facts;
    UINT id;
    // Set Thumbnail needs exactly one selected photo, or the options page with a slide, while
    // rotating and adding text also work with two. A playing preview blocks the scale and aspect
    // commands but leaves Add Photos enabled.
    bool enabled;
  } cases[] = {
      {"none", none, ID_REMOVE_PHOTOS, false},
      {"photos, none selected", photoPage, ID_REMOVE_PHOTOS, false},
      {"photos, one selected", oneSelected, ID_REMOVE_PHOTOS, true},
      {"photos, none selected", photoPage, ID_REMOVE_ALL_PHOTOS, true},
      {"none", none, ID_REMOVE_ALL_PHOTOS, false},
      {"photos, none selected", photoPage, ID_SELECT_ALL_PHOTOS, true},
      {"photos, one selected", oneSelected, ID_SELECT_ALL_PHOTOS, true},
      {"album without photos", emptyPhotoList, ID_SELECT_ALL_PHOTOS, false},
      {"none", none, ID_SELECT_ALL_PHOTOS, false},
      {"photos, none selected", photoPage, ID_RANDOMIZE_ORDER, true},
      {"photos, none selected", photoPage, ID_ROTATE_CW, false},
      {"photos, two selected", twoSelected, ID_ROTATE_CCW, true},
      {"photos, two selected", twoSelected, ID_ADD_TEXT_ARTCLIP, true},
      {"options page with a slide", optionsPage, ID_ADD_TEXT_ARTCLIP, true},
      {"options page, empty album", optionsEmpty, ID_ADD_TEXT_ARTCLIP, false},
      {"options page with a slide", optionsPage, ID_CUSTOM_TRANSITION, true},
      {"options page with a slide", optionsPage, ID_SET_THUMBNAIL, true},
      {"photos, one selected", oneSelected, ID_SET_THUMBNAIL, true},
      {"photos, two selected", twoSelected, ID_SET_THUMBNAIL, false},
      {"photos, one selected", oneSelected, ID_AUTO_EXPOSURE, true},
      {"album with photos", photoPage, ID_ALBUM_PREVIEW, true},
      {"album with photos", photoPage, ID_FULL_SCREEN, true},
      {"empty album", emptyAlbum, ID_ALBUM_PREVIEW, false},
      {"none", none, ID_FULL_SCREEN, false},
      {"empty album", emptyAlbum, ID_ADD_MUSIC, true},
      {"none", none, ID_ADD_MUSIC, false},
      {"none", none, ID_PHOTO_SCALE_FIT, true},
      {"preview plays", playing, ID_PHOTO_SCALE_FIT, false},
      {"preview plays", playing, ID_PHOTO_SCALE_FILL, false},
      {"menu preview plays", menuPlaying, ID_TV_ASPECT_16_9, false},
      {"preview plays", playing, ID_ADD_PHOTOS, true},
      {"none", none, ID_FILE_SAVE_PROJECT, true},
      {"none", none, ID_BLANK_IMAGE_FIRST, true},
      {"none", none, ID_DELETE_ALBUM, false},
      {"album selected", photoPage, ID_DELETE_ALBUM, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MenuCommandEnabled(c.id, c.facts), c.enabled) << c.situation << ", command " << c.id;
}

TEST(MainDlgRules, AnEditBoxKeepsTheKeysItUsesItself) {
  // True means the edit box keeps the key, so it must not act as a menu shortcut. With Ctrl the
  // editing keys stay in the box, and S, O and N go on to the window. Alt gives the key away, even
  // for Ctrl+Alt+A, and so does F5 without modifiers.
  const struct {
    UINT key;
    bool ctrl, alt, used;
  } cases[] = {{'A', true, false, true},  {'C', true, false, true},        {'V', true, false, true},
               {'Z', true, false, true},  {VK_LEFT, true, false, true},    {VK_BACK, true, false, true},
               {'S', true, false, false}, {'O', true, false, false},       {'N', true, false, false},
               {'S', false, false, true}, {VK_DELETE, false, false, true}, {VK_F5, false, false, false},
               {'S', false, true, false}, {'A', true, true, false}};
  for (const auto& c : cases)
    EXPECT_EQ(EditBoxUsesKey(c.key, c.ctrl, c.alt), c.used)
        << c.key << " ctrl " << c.ctrl << " alt " << c.alt;
}
