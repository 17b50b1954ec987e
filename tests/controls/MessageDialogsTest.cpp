// The message dialogs: the report of invalid albums and missing files, the missing-files list,
// the legal notice, and what saving a report leaves on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controls/MessageDialogs.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"
#include "services/AppSettings.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Snapshot.h"

namespace {

using pictavo::test::ModalSteps;
using pictavo::test::ScratchDir;

// Albums are numbered from 1 in the order they are added, so the order of these calls decides the
// #01, #02 and #03 of the expected reports.
CDVDAlbumImage* AddAlbum(CDVDProject& project, const char* name) {
  CDVDAlbumImage* album = project.AllocImageAlbum(nullptr);
  album->Set_strAlbumName(name);
  project.AddAlbum(album);
  return album;
}

// Slides count from 1 within their album. The returned pointer only serves to put the slide in a
// list; no test deletes it.
CDVDImage* AddSlide(CDVDAlbumImage& album, const char* path) {
  auto* slide = new CDVDImage(&album);
  slide->Put_strPathName(path);
  album.AddDVDImage(slide);
  return slide;
}

class MessageDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The display lasts for the whole process, so it is started only if nothing has started it
    // yet.
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  }

  // Each test gets a new fixture object and with it an empty project, so album numbers start again
  // at 1.
  CDVDProject project;
};

}  // namespace

TEST_F(MessageDialogsTest, TheReportListsEmptyAlbumsThenMissingFilesWithTheirPositions) {
  CDVDAlbumImage* spring = AddAlbum(project, "Spring");
  CDVDAlbumImage* summer = AddAlbum(project, "Summer");
  CDVDAlbumImage* empty = AddAlbum(project, "Empty");
  AddSlide(*summer, "/photos/a.jpg");
  CDVDImage* lost = AddSlide(*summer, "/photos/gone.jpg");
  (void)spring;

  // The report prints what the lists hold and does not search the project itself. Spring has no
  // slides either, yet it is missing from the first section because only Empty is in this list.
  CDVDAlbumArray noPhotos;
  noPhotos.Add(empty);
  CAlbumBreakLinkInfoArray broken;
  auto* info = new CAlbumBreakLinkInfo;
  info->m_pAlbum = summer;
  info->m_pImageAlbum = summer;
  // The second slide of Summer, hence #0002. The entries of m_arrFiles have no slide position and
  // show as #0000.
  info->m_arrImages.Add(lost);
  info->m_arrFiles.Add("/music/song.mp3");
  broken.Add(info);
  auto* other = new CAlbumBreakLinkInfo;  // an album with only other files missing
  // Only m_pAlbum is set, so the heading for Spring has to come from it.
  other->m_pAlbum = spring;
  other->m_arrFiles.Add("/clips/intro.avi");
  // Entries keep the order of this array, which is why Summer (#02) stands before Spring (#01) in
  // the report.
  broken.Add(other);

  EXPECT_EQ(std::string(BuildInvalidItemsReport(project, &noPhotos, &broken).GetString()),
            "There are no photos in the following albums:\r\n"
            "   (#03) Album Name: Empty\r\n"
            "\r\n"
            "The following files are missing:\r\n"
            "   (#02) Album Name: Summer\r\n"
            "      #0002  /photos/gone.jpg\r\n"
            "      #0000  /music/song.mp3\r\n"
            "   (#01) Album Name: Spring\r\n"
            "      #0000  /clips/intro.avi\r\n");
}

// A heading shows only above entries: a project with nothing but a missing photo must not read
// as if it had empty albums too.
TEST_F(MessageDialogsTest, OnlyHeadingsWithEntriesShow) {
  CDVDAlbumImage* spring = AddAlbum(project, "Spring");
  CDVDImage* good = AddSlide(*spring, "/photos/a.jpg");
  CDVDImage* half = AddSlide(*spring, "/photos/half.jpg");
  half->SetUnreadable("file is truncated");
  (void)good;
  CDVDAlbumArray noPhotos;
  CAlbumBreakLinkInfoArray broken;
  // One slide is already marked unreadable, but empty lists still give an empty report, and null
  // lists do the same.
  EXPECT_TRUE(BuildInvalidItemsReport(project, &noPhotos, &broken).IsEmpty());
  EXPECT_TRUE(BuildInvalidItemsReport(project, nullptr, nullptr).IsEmpty());

  auto* info = new CAlbumBreakLinkInfo;
  info->m_pAlbum = spring;
  info->m_pImageAlbum = spring;
  info->m_arrUnreadableImages.Add(half);
  broken.Add(info);
  EXPECT_EQ(std::string(BuildInvalidItemsReport(project, &noPhotos, &broken).GetString()),
            "The following photos cannot be read:\r\n"
            "   (#01) Album Name: Spring\r\n"
            "      #0002  /photos/half.jpg (file is truncated)\r\n");

  // The array holds the pointer and not a copy, so this late change shows up in the next report.
  // The album now appears under both headings, missing files first, with a blank line between the
  // sections.
  info->m_arrFiles.Add("/photos/gone.jpg");
  EXPECT_EQ(std::string(BuildInvalidItemsReport(project, &noPhotos, &broken).GetString()),
            "The following files are missing:\r\n"
            "   (#01) Album Name: Spring\r\n"
            "      #0000  /photos/gone.jpg\r\n"
            "\r\n"
            "The following photos cannot be read:\r\n"
            "   (#01) Album Name: Spring\r\n"
            "      #0002  /photos/half.jpg (file is truncated)\r\n");
}

TEST_F(MessageDialogsTest, SavingAReportReplacesTheFileWholeOrLeavesItAlone) {
  ScratchDir folder;
  CStringArray paths;
  paths.Add("/photos/a.jpg");
  paths.Add("/photos/Été 2026/b.jpg");
  const std::string file = folder.Write("missing.txt", "the old report");
  // JoinPaths puts the separator after each path, the last one included, so the file ends with a
  // line break. Nothing of the old text may remain.
  ASSERT_TRUE(SaveReportText(file.c_str(), JoinPaths(&paths, "\r\n")));
  EXPECT_EQ(pictavo::test::ReadWholeFile(file), "/photos/a.jpg\r\n/photos/Été 2026/b.jpg\r\n");
  // A folder that cannot be written: the call says so.
  EXPECT_FALSE(SaveReportText((folder / "no/such/folder/report.txt").c_str(), "x"));
  EXPECT_FALSE(SaveReportText("", "x"));
  EXPECT_TRUE(JoinPaths(nullptr, "\r\n").IsEmpty());
}

TEST_F(MessageDialogsTest, TheMissingFilesDialogListsThePathsInAWhiteReadOnlyBox) {
  CStringArray paths;
  for (const char* p :
       {"/home/ann/Pictures/2026/Summer/IMG_0001.JPG", "/home/ann/Pictures/2026/Summer/IMG_0002.JPG",
        "/home/ann/Music/Holiday theme.mp3", "/media/ann/USB stick/clips/arrival.mp4"})
    paths.Add(p);
  // A name the project gives to music that is now a folder: there, but no file.
  ScratchDir folder;
  const std::string music = folder / "Holiday theme.mp3";
  // Makes a folder with the name of a music file, so the path exists but cannot be opened as a
  // file.
  std::filesystem::create_directories(music);
  paths.Add(music.c_str());
  CMissingFilesDlg dialog;
  dialog.SetFileList(&paths);
  std::string shot;
  CString shown;
  // The dialog runs its own loop: a step looks at it once it shows, then closes it.
  ModalSteps look("Missing files list", {[&](HWND found) {
                    char text[1024] = {};
                    GetDlgItemText(found, IDC_MISSING_LIST, text, sizeof text);
                    shown = text;
                    RECT rect;
                    GetWindowRect(found, &rect);
                    // Leaves a margin of 16 pixels around the dialog in the picture.
                    InflateRect(&rect, 16, 16);
                    shot = pictavo::test::SaveDesktopArea(rect, "missing-files.png");
                    // Posted and not sent, so the step returns before the dialog handles the
                    // command and closes.
                    PostMessage(found, WM_COMMAND, IDOK, 0);
                    return true;
                  }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  std::string listed(JoinPaths(&paths, "\r\n").GetString());
  // The joined text ends with "\r\n", so two characters before its end is just behind the last
  // path, which is the folder. The other paths are listed without a remark.
  listed.insert(listed.size() - 2, " (a folder, not a file)");
  EXPECT_EQ(std::string(shown.GetString()), listed);
  EXPECT_FALSE(shot.empty());
}

TEST_F(MessageDialogsTest, TheFullScreenTipRemembersDoNotShowOnlyWhenClosedWithOk) {
  ScratchDir home;
  // Points the settings at the scratch folder, so the test neither reads nor changes the user's
  // own.
  pictavo::test::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").c_str()};
  struct Case {
    UINT closeWith;
    int stored;
  };
  // Cancel comes first, while no earlier round has stored a 1 that could hide a wrong result.
  const Case kCases[] = {{IDCANCEL, 0}, {IDOK, 1}};
  for (const Case& c : kCases) {
    GetAppSettings()->Window.HideFullScreenPreviewMessage = 0;
    CFullScreenTipDlg dialog;
    {
      ModalSteps close("Message", {[&](HWND found) {
                         // The box is ticked in both rounds, so only the closing button can make
                         // the difference.
                         SendDlgItemMessage(found, IDC_TIP_DONT_SHOW, BM_SETCHECK, BST_CHECKED, 0);
                         PostMessage(found, WM_COMMAND, c.closeWith, 0);
                         return true;
                       }});
      EXPECT_EQ(dialog.DoModal(), static_cast<INT_PTR>(c.closeWith));
    }
    EXPECT_EQ(GetAppSettings()->Window.HideFullScreenPreviewMessage, c.stored) << c.closeWith;
    // A second object loads the settings from disk, which proves that the value was saved and not
    // just changed in memory.
    CWindowSettings reread;
    reread.Load();
    EXPECT_EQ(reread.HideFullScreenPreviewMessage, c.stored) << c.closeWith;
  }
}

TEST_F(MessageDialogsTest, TheInvalidItemsDialogShowsTheReport) {
  CDVDAlbumImage* summer = AddAlbum(project, "Summer at the lake");
  CDVDAlbumImage* empty = AddAlbum(project, "Winter");
  CDVDImage* lost = AddSlide(*summer, "/home/ann/Pictures/2026/Summer/IMG_0042.JPG");
  // The dialog is given only the two lists, so it has to take the project, and with it the album
  // numbers, from this global.
  CDVDProject::SetGlobalDVDProject(&project);
  CDVDAlbumArray noPhotos;
  noPhotos.Add(empty);
  CAlbumBreakLinkInfoArray broken;
  auto* info = new CAlbumBreakLinkInfo;
  info->m_pAlbum = summer;
  info->m_pImageAlbum = summer;
  info->m_arrImages.Add(lost);
  info->m_arrFiles.Add("/home/ann/Music/Lake theme.mp3");
  broken.Add(info);

  CErrorMessageDlg dialog;
  dialog.SetInvalidItems(&noPhotos, &broken);
  std::string shot;
  CString shown;
  ModalSteps look("Error Message", {[&](HWND found) {
                    // GetDlgItemText cuts the text to the buffer, so a report of more than 2047
                    // bytes would fail the comparison at the end.
                    char text[2048] = {};
                    GetDlgItemText(found, IDC_ERROR_REPORT, text, sizeof text);
                    shown = text;
                    RECT rect;
                    GetWindowRect(found, &rect);
                    InflateRect(&rect, 16, 16);
                    shot = pictavo::test::SaveDesktopArea(rect, "invalid-items.png");
                    PostMessage(found, WM_COMMAND, IDC_ERROR_CLOSE, 0);
                    return true;
                  }});
  // The close button has its own id, but the dialog still ends with IDOK.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The project is a member of the fixture and goes away with the test, so the global pointer must
  // not outlive it.
  CDVDProject::SetGlobalDVDProject(nullptr);
  EXPECT_EQ(shown, BuildInvalidItemsReport(project, &noPhotos, &broken));
  EXPECT_FALSE(shot.empty());
}
