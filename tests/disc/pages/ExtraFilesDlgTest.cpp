// "Add Extra Files to Disc" over the project: what it shows, paths refused rather than cut, the
// Remove rules, the folder names it refuses, and when OK marks the project modified. Snapshot:
// extra-files.png.
#include <gtest/gtest.h>

#include <string>

#include "disc/pages/ExtraFilesDlg.h"
#include "modules/data/DVDProject.h"
#include "tests/disc/pages/DiscPagesFixture.h"

using namespace disctest;

namespace {

// Each test starts from a new project and three real files whose sizes are whole kilobytes: a has
// 4096 bytes, b 10240 and c 2048, that is 4, 10 and 2 KB. Message boxes are collected in
// App().boxes and answered with IDOK, so a test can count them after the dialog has closed.
class ExtraFilesDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    GetProject()->NewProject();
    App().boxes.clear();
    App().answer = [](const Box&, int) { return IDOK; };
    a = dir.Write("docs/a.txt", std::string(4096, 'a'));
    b = dir.Write("docs/b.pdf", std::string(10240, 'b'));
    c = dir.Write("docs/c.jpg", std::string(2048, 'c'));
  }
  // The answer hook and the language root outlive the fixture, so they are put back here for
  // whatever test runs next in the same process.
  void TearDown() override {
    App().answer = nullptr;
    pictavo::shell::SetLanguageRoot("");
  }
  // Writes straight into the project's list, past the dialog and its path checks, and drops what
  // was there. The dialog has to be opened afterwards to show these files.
  void SetProjectFiles(const std::vector<std::string>& paths) {
    CStringArray* files = GetProject()->GetExtraFilesArray();
    files->RemoveAll();
    for (const auto& p : paths) files->Add(p.c_str());
  }
  static int Count(HWND dialog) {
    return static_cast<int>(::SendDlgItemMessage(dialog, IDC_EXTRA_FILES_LIST, LB_GETCOUNT, 0, 0));
  }
  // Zero-based row, or LB_ERR (-1) when no line is selected.
  static int Selected(HWND dialog) {
    return static_cast<int>(::SendDlgItemMessage(dialog, IDC_EXTRA_FILES_LIST, LB_GETCURSEL, 0, 0));
  }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
  // Runs the dialog with `steps`, then OK; the result.
  INT_PTR Run(std::vector<ModalSteps::Step> steps, CExtraFilesDlg& dialog) {
    // The player must exist before DoModal, which blocks until the dialog closes. The steps
    // therefore have to end the dialog themselves; Run adds no OK of its own.
    ModalSteps player("Add Extra Files to Disc", std::move(steps));
    const INT_PTR result = dialog.DoModal();
    EXPECT_FALSE(player.timedOut);
    EXPECT_TRUE(player.Finished());
    return result;
  }

  pictavo::test::ScratchDir dir;
  std::string a, b, c;
};

}  // namespace

TEST_F(ExtraFilesDlgTest, ShowsTheProjectsFilesAddsRemovesAndRefusesLongPaths) {
  SetProjectFiles({a});
  CExtraFilesDlg dialog;
  // 1 + 300 + 4 = 305 characters, a path the dialog must refuse whole instead of shortening.
  const std::string tooLong = "/" + std::string(300, 'x') + ".txt";
  const INT_PTR result =
      Run({[&](HWND d) {
            EXPECT_EQ(ItemText(d, IDC_EXTRA_FILES_FOLDER), "ExtraFiles");
            EXPECT_EQ(Count(d), 1);
            // One file is listed, yet Remove is off while Remove All is on. Remove comes on below,
            // once adding files has selected a line.
            EXPECT_FALSE(Enabled(d, IDC_EXTRA_FILES_REMOVE));
            EXPECT_TRUE(Enabled(d, IDC_EXTRA_FILES_REMOVE_ALL));
            EXPECT_EQ(ItemText(d, IDC_EXTRA_FILES_TOTAL), "Total 1 files,disc space required: 4 KB");
            CStringArray chosen;
            // The long path stands between two good ones: a result of 2 shows that a refusal skips
            // that one path and does not end the batch.
            for (const std::string& p : {b, tooLong, c}) chosen.Add(p.c_str());
            EXPECT_EQ(dialog.AddFiles(chosen), 2);
            EXPECT_EQ(Count(d), 3);
            // Rows are now a, b, c, and the selection is on the last file added.
            EXPECT_EQ(Selected(d), 2);
            EXPECT_TRUE(Enabled(d, IDC_EXTRA_FILES_REMOVE));
            // 4 + 10 + 2 = 16 KB; the refused path adds nothing to the count or the size.
            EXPECT_EQ(ItemText(d, IDC_EXTRA_FILES_TOTAL), "Total 3 files,disc space required: 16 KB");
            SnapshotDialog(d, "extra-files.png");
            // Removing the middle line selects the last one.
            ::SendDlgItemMessage(d, IDC_EXTRA_FILES_LIST, LB_SETCURSEL, 1, 0);
            Press(d, IDC_EXTRA_FILES_REMOVE);
            EXPECT_EQ(Count(d), 2);
            EXPECT_EQ(Selected(d), 1);
            // Row 1 was b, so 16 - 10 = 6 KB remain for a and c.
            EXPECT_EQ(ItemText(d, IDC_EXTRA_FILES_TOTAL), "Total 2 files,disc space required: 6 KB");
            ::PostMessage(d, WM_COMMAND, IDOK, 0);
            // OK was posted, not sent, so this step returns before the dialog handles it and
            // closes.
            return true;
          }},
          dialog);
  EXPECT_EQ(result, IDOK);
  // The long path was named in one message and never reached the project.
  ASSERT_EQ(App().boxes.size(), 1u);
  EXPECT_EQ(App().boxes[0].id, static_cast<UINT>(IDS_EXTRA_FILE_PATH_TOO_LONG));
  EXPECT_NE(App().boxes[0].text.find(tooLong), std::string::npos);
  const CStringArray& files = *GetProject()->GetExtraFilesArray();
  ASSERT_EQ(files.GetSize(), 2);
  EXPECT_EQ(std::string(files[0]), a);
  EXPECT_EQ(std::string(files[1]), c);
  EXPECT_EQ(GetProject()->GetExtraFilesFolder(), CString("ExtraFiles"));
  // The project gives the exact bytes, 6144, where the dialog showed 6 KB.
  EXPECT_EQ(GetProject()->GetExtraFilesSize(), 4096u + 2048u);
  EXPECT_TRUE(GetProject()->Get_bDirty());
}

TEST_F(ExtraFilesDlgTest, FolderNamesAreCheckedBeforeAnythingIsStored) {
  SetProjectFiles({a});
  GetProject()->SetExtraFilesFolder("Docs");
  // Cleared after the list and folder are seeded, so that a flag found set at the end comes from
  // the dialog's OK.
  GetProject()->Put_bDirty(FALSE);
  CExtraFilesDlg dialog;
  // Makes a step that types a name and sends OK. Sending means that the refusal box has been
  // answered before the next step types over the name. The captured pointer is to a string
  // literal, so it is still valid when the step runs.
  auto typeAndOk = [](const char* name) {
    return [name](HWND d) {
      ::SetDlgItemText(d, IDC_EXTRA_FILES_FOLDER, name);
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
      return true;
    };
  };
  const INT_PTR result =
      Run({typeAndOk("video_ts"), typeAndOk("Audio_TS"), typeAndOk(""), typeAndOk("DOCS")}, dialog);
  EXPECT_EQ(result, IDOK);
  // Four OKs give three boxes: the refused names leave the dialog open for the next try, and DOCS
  // closes it. Audio_TS is refused too, so reserved names are matched whatever their letter case.
  ASSERT_EQ(App().boxes.size(), 3u);
  EXPECT_EQ(App().boxes[0].id, static_cast<UINT>(IDS_EXTRA_FOLDER_RESERVED));
  EXPECT_EQ(App().boxes[0].text,
            "The folder name video_ts is reserved for DVD,VCD using. Please change another name.");
  EXPECT_EQ(App().boxes[1].id, static_cast<UINT>(IDS_EXTRA_FOLDER_RESERVED));
  EXPECT_EQ(App().boxes[2].id, static_cast<UINT>(IDS_EXTRA_FOLDER_EMPTY));
  // The name in other letters is another name on the disc: it is stored and the project changed.
  EXPECT_EQ(GetProject()->GetExtraFilesFolder(), CString("DOCS"));
  EXPECT_TRUE(GetProject()->Get_bDirty());
}

// Each case stores `before`, clears the modified flag, rebuilds the list as `after` in the dialog
// and presses OK. The flag must then tell whether the outcome differs from what was stored.
TEST_F(ExtraFilesDlgTest, WhenOKMarksTheProjectModified) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> after;
    const char* folder;
    bool dirty;
  };
  // The replaced file keeps the count at two, so comparing sizes would miss it. The last case
  // accepts an empty folder name because no files are listed; with one file listed, the test above
  // has the same name refused.
  const Case cases[] = {
      {"same files in another order", {a, b}, {b, a}, "ExtraFiles", false},
      {"one file replaced", {a, b}, {a, c}, "ExtraFiles", true},
      {"one file more", {a}, {a, b}, "ExtraFiles", true},
      {"another folder", {a}, {a}, "Extras", true},
      {"empty name and empty list are stored as they are", {}, {}, "", true},
  };
  for (const Case& k : cases) {
    SetProjectFiles(k.before);
    GetProject()->SetExtraFilesFolder("ExtraFiles");
    GetProject()->Put_bDirty(FALSE);
    CExtraFilesDlg dialog;
    const INT_PTR result = Run({[&](HWND d) {
                                 // Emptying and refilling touches the list even when the same
                                 // files come back. The first case must still end unmodified, so
                                 // the presses themselves may not count as a change.
                                 Press(d, IDC_EXTRA_FILES_REMOVE_ALL);
                                 CStringArray chosen;
                                 for (const std::string& p : k.after) chosen.Add(p.c_str());
                                 dialog.AddFiles(chosen);
                                 ::SetDlgItemText(d, IDC_EXTRA_FILES_FOLDER, k.folder);
                                 ::PostMessage(d, WM_COMMAND, IDOK, 0);
                                 return true;
                               }},
                               dialog);
    EXPECT_EQ(result, IDOK) << k.what;
    EXPECT_EQ(GetProject()->Get_bDirty() != FALSE, k.dirty) << k.what;
    EXPECT_EQ(GetProject()->GetExtraFilesFolder(), CString(k.folder)) << k.what;
    EXPECT_EQ(GetProject()->GetExtraFilesArray()->GetSize(), static_cast<INT_PTR>(k.after.size())) << k.what;
  }
}
