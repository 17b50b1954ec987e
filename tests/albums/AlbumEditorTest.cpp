// The album editor on the headless display: albums made on demand are named after the photos'
// folder and kept in the project's order, folder imports take the photos of a folder with or
// without its subfolders, batch collect makes one album per folder ticked in its dialog, and the
// commands on the current album keep the list, the selection and the slides in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/ExploreBarDlg.h"
#include "albums/PhotoListRows.h"
#include "albums/SmallAlbumDialogs.h"
#include "controls/ShellFolderTree.h"
#include "editing/TimelineCtrl.h"
#include "editing/TimelineItems.h"
#include "editing/TimelineTracks.h"
#include "modules/data/AlbumEffect.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/InputSynth.h"
#include "platform/gdi/FontEngine.h"
#include "platform/kernel/FileFind.h"
#include "platform/kernel/Path.h"
#include "platform/res/ResourceModule.h"
#include "render/AlbumPreviewContainer.h"
#include "render/AlbumVideoProfilePage.h"
#include "services/AppSettings.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"
#include "tests/albums/AlbumEditorFixture.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/MessageAnswers.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
using pictavo::test::ModalSteps;
namespace fs = std::filesystem;

namespace {

class AlbumEditorTest : public albumtest::AlbumEditorFixture {
 protected:
  std::vector<std::string> AlbumNames() {
    std::vector<std::string> names;
    CDVDProject* project = GetProject();
    for (int i = 0; i < project->GetAlbumCount(); ++i)
      names.push_back(project->GetAlbum(i)->Get_strAlbumName().GetString());
    return names;
  }
  std::vector<std::string> SlideNames(CDVDAlbumImage* album) {
    std::vector<std::string> names;
    for (int i = 0; album != nullptr && i < album->GetImageCount(); ++i)
      names.push_back(
          std::string(pictavo::path::FileName(album->GetImage(i)->Get_strPathName().GetString())));
    return names;
  }
  // The list's items point at the project's albums in the project's order.
  void ExpectListMirrorsProject() {
    CDVDProject* project = GetProject();
    ASSERT_EQ(editor.GetAlbumList().GetCount(), project->GetAlbumCount());
    for (int i = 0; i < project->GetAlbumCount(); ++i)
      EXPECT_EQ(editor.GetAlbumList().GetItemDataPtr(i), project->GetAlbum(i)) << i;
  }
  CListCtrl& Rows() { return editor.GetAlbumSheet().GetPhotoPage().GetListCtrl(); }
  void SelectRows(std::initializer_list<int> rows) {
    for (int i = 0; i < Rows().GetItemCount(); ++i) Rows().SetItemState(i, 0, LVIS_SELECTED);
    for (int row : rows) Rows().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }

  const fs::path photos{scratch.Path()};
};

TEST_F(AlbumEditorTest, PhotosWithoutAnAlbumGoToOneNamedAfterTheirFolder) {
  CDVDAlbumBase* slot = nullptr;
  for (const char* name : {"b.jpg", "a.JPG", "c.png"})
    ASSERT_TRUE(
        editor.AddPhotoFile(&slot, Touch(photos / "Trips" / "Rome" / name).c_str(), nullptr, nullptr));
  EXPECT_EQ(AlbumNames(), std::vector<std::string>({"Rome"}));
  EXPECT_EQ(SlideNames(editor.GetCurrentImageAlbum()), std::vector<std::string>({"b.jpg", "a.JPG", "c.png"}));
  EXPECT_EQ(editor.GetAddedImages().GetSize(), 3);
  // A given name wins; a new batch with an empty slot makes a second album.
  CDVDAlbumBase* second = nullptr;
  ASSERT_TRUE(editor.AddPhotoFile(&second, Touch(photos / "x" / "d.jpg").c_str(), nullptr, "Named"));
  EXPECT_EQ(AlbumNames().size(), 2u);
  ExpectListMirrorsProject();
}

// The project changed by a command that comes while a run of photos goes in: a timer's callback
// stands for the user's New, a posted message for a reload; both are handled between slices.
static AlbumEditorDlg* g_editorForTimer = nullptr;

TEST_F(AlbumEditorTest, ManyPhotosGoInWhileTheWindowAnswersAndStopWhenTheProjectChanges) {
  constexpr int kFiles = 600;
  std::vector<CString> paths;
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    names.push_back("p" + std::to_string(1000 + i) + ".jpg");
    paths.emplace_back(Touch(photos / "Many" / names.back()).c_str());
  }
  const struct {
    const char* between;  // what happens while the photos go in
    size_t slides;        // in the project's albums at the end
  } cases[] = {{"nothing", kFiles}, {"new project", 0}, {"project reloaded", 0}};
  g_editorForTimer = &editor;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.between);
    editor.NewProject();
    UINT_PTR timer = 0;
    if (std::string(c.between) == "new project")
      timer = ::SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        g_editorForTimer->NewProject();
      });
    if (std::string(c.between) == "project reloaded") editor.PostMessage(WM_PROJECT_RELOADED);
    editor.AddPhotoFiles(paths);
    if (timer != 0) ::KillTimer(nullptr, timer);
    EXPECT_FALSE(editor.IsAddingPhotoFiles());
    if (std::string(c.between) == "project reloaded") editor.NewProject();
    pictavo::test::PumpPending();
    size_t slides = 0;
    for (int i = 0; i < GetProject()->GetAlbumCount(); ++i)
      if (auto* album = dynamic_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(i)))
        slides += static_cast<size_t>(album->GetImageCount());
    EXPECT_EQ(slides, c.slides);
    if (c.slides == 0) continue;
    EXPECT_EQ(AlbumNames(), std::vector<std::string>({"Many"}));
    EXPECT_EQ(SlideNames(editor.GetCurrentImageAlbum()), names);
    EXPECT_EQ(Rows().GetItemCount(), kFiles);
    EXPECT_EQ(static_cast<int>(Rows().GetSelectedCount()), kFiles);
  }
  g_editorForTimer = nullptr;
}

TEST_F(AlbumEditorTest, AnAlbumMadeOnDemandGoesAtTheEndWhileAnotherIsActive) {
  editor.NewPhotoAlbum("One");
  editor.NewPhotoAlbum("Two");
  editor.GetAlbumList().SetCurSel(0);
  editor.ApplyAlbumSelection(TRUE, TRUE);
  editor.NewVideoAlbum("Clips");
  CDVDAlbumBase* slot = nullptr;
  editor.AddPhotoFile(&slot, Touch(photos / "Four" / "a.jpg").c_str(), nullptr, nullptr);
  EXPECT_EQ(AlbumNames(), std::vector<std::string>({"Two", "One", "Clips", "Four"}));
  ExpectListMirrorsProject();
  EXPECT_EQ(editor.GetSelectedAlbum(), slot);
  EXPECT_EQ(editor.GetActiveAlbumIndex(), 3);
}

TEST_F(AlbumEditorTest, NewAlbumBeforeTheActiveOneAndDeleteSelectsTheNext) {
  for (const char* name : {"A", "B", "C", "D"}) {
    editor.SetActiveAlbumIndex(-1);
    editor.NewPhotoAlbum(name);
  }
  EXPECT_EQ(AlbumNames(), std::vector<std::string>({"A", "B", "C", "D"}));
  editor.GetAlbumList().SetCurSel(1);
  editor.ApplyAlbumSelection(TRUE, TRUE);
  editor.NewPhotoAlbum("");
  EXPECT_EQ(AlbumNames(), std::vector<std::string>({"A", "My Photo Album", "B", "C", "D"}));
  EXPECT_EQ(editor.GetActiveAlbumIndex(), 1);
  ExpectListMirrorsProject();
  ASSERT_NE(editor.NewVideoAlbum(nullptr), nullptr);
  EXPECT_EQ(editor.GetActiveAlbumIndex(), 5);
  EXPECT_NE(editor.GetCurrentMovieAlbum(), nullptr);
  EXPECT_EQ(editor.GetVideoAlbumSheet()->GetMovieAlbum(), editor.GetCurrentMovieAlbum());
  ExpectListMirrorsProject();
}

TEST_F(AlbumEditorTest, FolderImportTakesPhotosWithOrWithoutSubfolders) {
  const fs::path root = photos / "Holiday";
  Touch(root / "1.jpg");
  Touch(root / "2.JPEG");
  Touch(root / "notes.txt");
  Touch(root / "x.jpg.txt");
  Touch(root / ".hidden.jpg");
  Touch(root / "holiday.jpg" / "3.png");  // a folder named like a photo
  Touch(root / "Day 2" / "4.bmp");
  struct Case {
    bool subfolders;
    std::vector<std::string> slides;
  };
  const Case cases[] = {{false, {"1.jpg", "2.JPEG"}}, {true, {"1.jpg", "2.JPEG", "4.bmp", "3.png"}}};
  for (const Case& c : cases) {
    editor.NewProject();
    CDVDAlbumImage* album = nullptr;
    CDVDAlbumMovie* video = nullptr;
    EXPECT_TRUE(panel.AddFolderToAlbum(root.c_str(), album, video, c.subfolders, nullptr, nullptr));
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(AlbumNames(), std::vector<std::string>({"Holiday"})) << c.subfolders;
    EXPECT_EQ(SlideNames(album), c.slides) << c.subfolders;
  }
}

// A walk goes into each real folder once, whatever links lead there: a link back up once gave
// every photo 41 times, and two such links kept the window busy for ever. A folder reached only
// through a link is still walked, once.
TEST_F(AlbumEditorTest, FolderImportWalksEachRealFolderOnce) {
  const fs::path root = photos / "Photos";
  Touch(root / "a.jpg");
  Touch(root / "b.jpg");
  Touch(photos / "Elsewhere" / "c.jpg");
  fs::create_directories(root / "sub");
  fs::create_directories(root / "sub2");
  fs::create_symlink("..", root / "sub" / "up");
  fs::create_symlink("../sub", root / "sub2" / "loop");
  fs::create_symlink(photos / "Elsewhere", root / "there");
  fs::create_symlink(photos / "Elsewhere", root / "sub2" / "there again");
  editor.NewProject();
  CDVDAlbumImage* album = nullptr;
  CDVDAlbumMovie* video = nullptr;
  EXPECT_TRUE(panel.AddFolderToAlbum(root.c_str(), album, video, TRUE, nullptr, nullptr));
  ASSERT_NE(album, nullptr);
  std::vector<std::string> slides = SlideNames(album);
  std::sort(slides.begin(), slides.end());
  EXPECT_EQ(slides, std::vector<std::string>({"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(AlbumEditorTest, BatchCollectMakesOneAlbumPerFolderWithPhotos) {
  Touch(photos / "Rome" / "a.jpg");
  Touch(photos / "Rome" / "Inner" / "b.jpg");
  Touch(photos / "Empty" / "readme.txt");
  Touch(photos / "Paris" / "c.png");
  CStringArray folders;
  for (const char* name : {"Rome", "Empty", "Paris"}) folders.Add((photos / name).c_str());
  CDVDAlbumBase* last = nullptr;
  EXPECT_TRUE(panel.AddFoldersAsAlbums(folders, last));
  EXPECT_EQ(AlbumNames(), std::vector<std::string>({"Rome", "Paris"}));
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->Get_strAlbumName(), "Paris");
  EXPECT_EQ(SlideNames(static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(0))),
            std::vector<std::string>({"a.jpg"}));
  ExpectListMirrorsProject();
}

TEST_F(AlbumEditorTest, RemovingSlidesRenumbersSelectsTheNextAndLeavesNoDanglingSlide) {
  CDVDAlbumBase* slot = nullptr;
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
    editor.AddPhotoFile(&slot, Touch(photos / "Five" / name).c_str(), nullptr, nullptr);
  editor.RefreshPhotoList(TRUE);
  auto* album = static_cast<CDVDAlbumImage*>(slot);
  ASSERT_EQ(Rows().GetItemCount(), 5);
  album->Set_pAlbumImage(album->GetImage(1));
  album->m_pCurImage = album->GetImage(2);
  const CDVDImage* removedCurrent = album->m_pCurImage;
  SelectRows({1, 2});
  editor.RemoveSelectedPhotos();
  EXPECT_EQ(SlideNames(album), std::vector<std::string>({"1.jpg", "4.jpg", "5.jpg"}));
  ASSERT_EQ(Rows().GetItemCount(), 3);
  EXPECT_EQ(Rows().GetNextItem(-1, LVNI_SELECTED), 1);
  // Numbered as a filled list numbers its rows, not in a shorter form after a removal.
  for (int row = 0; row < 3; ++row) EXPECT_STREQ(Rows().GetItemText(row, 0), PhotoRowNumberText(row)) << row;
  EXPECT_STREQ(Rows().GetItemText(2, 0), "0003");
  EXPECT_EQ(album->Get_pAlbumImage(), album->GetImage(0));  // the removed cover is replaced
  // The removed current slide is gone: none, or one the album still holds.
  EXPECT_TRUE(album->m_pCurImage == nullptr || album->IndexOf(album->m_pCurImage) >= 0);
  EXPECT_NE(album->m_pCurImage, removedCurrent);
  for (INT_PTR i = 0; i < editor.GetAddedImages().GetSize(); ++i)
    EXPECT_GE(album->IndexOf(editor.GetAddedImages()[i]), 0);
}

// A drop of copies on the photo list changes the album's count: its card is drawn again and the
// main window is told to count again for the status bar, as after a removal.
TEST_F(AlbumEditorTest, ACopyDropCountsTheSlidesAgainOnTheCardAndTheStatusBar) {
  CDVDAlbumBase* slot = nullptr;
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
    editor.AddPhotoFile(&slot, Touch(photos / "Three" / name).c_str(), nullptr, nullptr);
  editor.RefreshPhotoList(TRUE);
  ASSERT_EQ(Rows().GetItemCount(), 3);
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  GetWindowRegistry()->m_pMainDlg = &main;
  pictavo::test::PumpPending();
  ASSERT_FALSE(::GetUpdateRect(editor.GetAlbumList().GetSafeHwnd(), nullptr, FALSE));
  SelectRows({0, 2});
  editor.GetAlbumSheet().GetPhotoPage().CopySelectionTo(-1);
  EXPECT_EQ(static_cast<CDVDAlbumImage*>(slot)->GetImageCount(), 5);
  EXPECT_TRUE(::GetUpdateRect(editor.GetAlbumList().GetSafeHwnd(), nullptr, FALSE)) << "the card";
  MSG msg;
  EXPECT_TRUE(::PeekMessage(&msg, main.GetSafeHwnd(), WM_UPDATE_STATUS_BAR, WM_UPDATE_STATUS_BAR, PM_REMOVE))
      << "the status bar";
  GetWindowRegistry()->m_pMainDlg = nullptr;
  main.DestroyWindow();
}

// Slides dropped on another album's card, moved or copied: that album is shown with exactly the
// dropped rows selected (its current slide, which the refill selects, no longer comes along), so
// the next command acts on them alone: a Ctrl+drop copy of the selection makes as many slides as
// were dropped. The card counts and the status bar's total are told to count again.
TEST_F(AlbumEditorTest, SlidesDroppedOnAnotherAlbumsCardAreExactlyWhatIsSelected) {
  const struct {
    bool copy;
    std::vector<int> dragged;  // rows of the first album
  } cases[] = {{false, {1, 3}}, {true, {1, 3}}, {false, {0, 1, 2, 3, 4}}, {true, {4}}};
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  GetWindowRegistry()->m_pMainDlg = &main;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.copy ? "copy" : "move") + " of " + std::to_string(c.dragged.size()));
    editor.NewProject();
    CDVDAlbumBase* from = nullptr;
    CDVDAlbumBase* to = nullptr;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
      editor.AddPhotoFile(&from, Touch(photos / "From" / name).c_str(), nullptr, nullptr);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      editor.AddPhotoFile(&to, Touch(photos / "To" / name).c_str(), nullptr, nullptr);
    auto* source = static_cast<CDVDAlbumImage*>(from);
    auto* target = static_cast<CDVDAlbumImage*>(to);
    target->m_pCurImage = target->GetImage(1);
    ASSERT_TRUE(editor.SelectAlbum(source));
    ASSERT_EQ(Rows().GetItemCount(), 5);
    CDVDImageArray dragged;
    for (int row : c.dragged) dragged.Add(source->GetImage(row));
    CRect card;
    const int targetItem = editor.FindAlbumIndex(to);
    ASSERT_GE(targetItem, 0);
    ASSERT_NE(editor.GetAlbumList().GetItemRect(targetItem, &card), LB_ERR);
    CPoint drop = card.CenterPoint();
    editor.GetAlbumList().ClientToScreen(&drop);
    pictavo::test::PumpPending();
    MSG msg;
    while (::PeekMessage(&msg, main.GetSafeHwnd(), WM_UPDATE_STATUS_BAR, WM_UPDATE_STATUS_BAR, PM_REMOVE)) {
    }

    EXPECT_EQ(editor.DropPhotosOnAlbumList(drop.x, drop.y, &dragged, c.copy), 1);
    const int dropped = static_cast<int>(c.dragged.size());
    ASSERT_EQ(editor.GetCurrentImageAlbum(), target);
    ASSERT_EQ(target->GetImageCount(), 3 + dropped);
    EXPECT_EQ(source->GetImageCount(), c.copy ? 5 : 5 - dropped);
    std::vector<int> rows;
    for (int i = Rows().GetNextItem(-1, LVNI_SELECTED); i != -1; i = Rows().GetNextItem(i, LVNI_SELECTED))
      rows.push_back(i);
    std::vector<int> droppedRows(static_cast<size_t>(dropped));
    for (int k = 0; k < dropped; ++k) droppedRows[static_cast<size_t>(k)] = 3 + k;
    EXPECT_EQ(rows, droppedRows);
    EXPECT_TRUE(
        ::PeekMessage(&msg, main.GetSafeHwnd(), WM_UPDATE_STATUS_BAR, WM_UPDATE_STATUS_BAR, PM_REMOVE))
        << "the status bar";

    editor.GetAlbumSheet().GetPhotoPage().CopySelectionTo(-1);
    EXPECT_EQ(target->GetImageCount(), 3 + 2 * dropped);
  }
  GetWindowRegistry()->m_pMainDlg = nullptr;
  main.DestroyWindow();
}

TEST_F(AlbumEditorTest, RemovingManySlidesLeavesRowsThatMirrorTheAlbum) {
  // Past a few hundred rows the list is filled again instead of deleting row by row: the rows
  // left, their numbers, the selection and the cover come out as a one-by-one removal leaves them.
  constexpr int kSlides = 700;
  const std::string photo = Touch(photos / "Many" / "p.jpg");
  struct Case {
    const char* name;
    std::vector<int> kept;  // rows not selected
    int selectedAfter;      // -1: none
  } cases[] = {
      {"all but three", {0, 350, 699}, 2},  // the last removed row was 698, now row 2
      {"all but the last", {699}, 0},
      {"select all", {}, -1},
      {"around a few", {350, 351, 352, 400}, 3},  // past the end: the last row
  };
  {
    CDVDProject* project = GetProject();
    CDVDAlbumImage* album = project->AllocImageAlbum(nullptr);
    album->Set_strAlbumName("Many");
    project->AddAlbum(album);
    CDVDImageArray slides;
    for (int i = 0; i < kSlides; ++i) {
      auto* slide = new CDVDImage(album);
      slide->Put_strPathName(photo.c_str());
      slides.Add(slide);
    }
    album->AddDVDImage(slides);
  }
  const std::string path = (photos / "many.r7m").string();
  ASSERT_TRUE(GetProject()->SaveToFile(path.c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStringArray missing;
    ASSERT_TRUE(editor.OpenProject(path.c_str(), missing));
    auto* album = static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(0));
    album->Set_pAlbumImage(album->GetImage(kSlides / 2 + 10));  // removed in every case
    std::vector<CDVDImage*> expected;
    for (int row : c.kept) expected.push_back(album->GetImage(row));
    ASSERT_EQ(Rows().GetItemCount(), kSlides);
    Rows().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    for (int row : c.kept) Rows().SetItemState(row, 0, LVIS_SELECTED);
    editor.RemoveSelectedPhotos();
    ASSERT_EQ(album->GetImageCount(), static_cast<int>(expected.size()));
    ASSERT_EQ(Rows().GetItemCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < Rows().GetItemCount(); ++row) {
      EXPECT_EQ(album->GetImage(row), expected[static_cast<size_t>(row)]) << row;
      EXPECT_EQ(reinterpret_cast<CDVDImage*>(Rows().GetItemData(row)), expected[static_cast<size_t>(row)])
          << row;
      EXPECT_STREQ(Rows().GetItemText(row, 0), PhotoRowNumberText(row)) << row;
    }
    EXPECT_EQ(Rows().GetNextItem(-1, LVNI_SELECTED), c.selectedAfter);
    if (c.selectedAfter >= 0) EXPECT_EQ(Rows().GetNextItem(c.selectedAfter, LVNI_SELECTED), -1);
    EXPECT_EQ(album->Get_pAlbumImage(), expected.empty() ? nullptr : expected.front());
    for (INT_PTR i = 0; i < editor.GetAddedImages().GetSize(); ++i)
      EXPECT_GE(album->IndexOf(editor.GetAddedImages()[i]), 0);
  }
}

TEST_F(AlbumEditorTest, AReloadKeepsTheRowsThatShowTheOpenedAlbumAndDropsOthers) {
  CDVDAlbumBase* slot = nullptr;
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    ASSERT_TRUE(editor.AddPhotoFile(&slot, Touch(photos / "Kept" / name).c_str(), nullptr, "Kept"));
  const std::string path = (photos / "kept.r7m").string();
  ASSERT_TRUE(GetProject()->SaveToFile(path.c_str()));
  CStringArray missing;
  ASSERT_TRUE(editor.OpenProject(path.c_str(), missing));
  AlbumPhotoDlg& page = editor.GetAlbumSheet().GetPhotoPage();
  CDVDAlbumImage* opened = page.GetAlbum();
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened, GetProject()->GetAlbum(0));
  // The main window's word after an open: the rows already show the album, and stay.
  editor.SendMessage(WM_PROJECT_RELOADED, 1, 0);
  EXPECT_EQ(page.GetAlbum(), opened);
  // Rows that no longer match the album (a slide added behind the page's back) are filled again
  // at the next showing.
  auto* extra = new CDVDImage(opened);
  extra->Put_strPathName(Touch(photos / "Kept" / "d.jpg").c_str());
  opened->AddDVDImage(extra);
  editor.SendMessage(WM_PROJECT_RELOADED, 1, 0);
  EXPECT_EQ(page.GetAlbum(), nullptr);
  editor.SendMessage(WM_ALBUM_TAB_SELECTED, 0);
  EXPECT_EQ(page.GetAlbum(), opened);
  EXPECT_EQ(Rows().GetItemCount(), 4);
}

TEST_F(AlbumEditorTest, RotatingSelectedSlidesStaysWithinATurnAndReordersFollowTheRows) {
  CDVDAlbumBase* slot = nullptr;
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
    editor.AddPhotoFile(&slot, Touch(photos / "Three" / name).c_str(), nullptr, nullptr);
  editor.RefreshPhotoList(TRUE);
  auto* album = static_cast<CDVDAlbumImage*>(slot);
  SelectRows({0});
  for (int i = 0; i < 4; ++i) editor.RotateSelectedPhotos(90);
  EXPECT_EQ(album->GetImage(0)->Get_nRotateAngle(), 0);
  SelectRows({0, 2});
  editor.RotateSelectedPhotos(270);
  EXPECT_EQ(album->GetImage(0)->Get_nRotateAngle(), 270);
  EXPECT_EQ(album->GetImage(1)->Get_nRotateAngle(), 0);
  EXPECT_EQ(album->GetImage(2)->Get_nRotateAngle(), 270);
  // The rows' order becomes the album's.
  CDVDImage* first = album->GetImage(0);
  Rows().DeleteItem(0);
  Rows().InsertItem(2, "03");
  Rows().SetItemData(2, reinterpret_cast<DWORD_PTR>(first));
  EXPECT_TRUE(editor.RearrangeToViewOrder());
  EXPECT_EQ(SlideNames(album), std::vector<std::string>({"2.jpg", "3.jpg", "1.jpg"}));
}

// A wide photo turned, from the photo list or with the options page shown: the list or the
// timeline shows the turned thumbnail, exactly as a full repaint draws it, nothing of the old one.
TEST_F(AlbumEditorTest, ARotatedThumbnailLeavesNothingOfTheOldPicture) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  const std::string source = std::getenv("PICTAVO_SOURCE_DIR");
  g_skinMinor.Load((source + "/data").c_str(), "zel_en.xml", FALSE);  // the tiles' frames
  CDVDAlbumBase* slot = nullptr;
  for (const char* name : {"wide_panorama.jpg", "bars_small.jpg"})
    ASSERT_TRUE(editor.AddPhotoFile(&slot, (source + "/samples/media/" + name).c_str(), nullptr, nullptr));
  auto* album = static_cast<CDVDAlbumImage*>(slot);
  AlbumPhotoDlg& photoPage = editor.GetAlbumSheet().GetPhotoPage();
  photoPage.SendMessage(WM_COMMAND, ID_PHOTO_VIEW_DETAILS, 0);
  photoPage.SendMessage(WM_COMMAND, ID_PHOTO_VIEW_THUMBNAILS, 0);  // with the skin's frames
  auto settle = [&] {
    ASSERT_TRUE(pictavo::test::PumpUntil([&] { return !photoPage.IsLoadingThumbnails(); }, 30000, 20));
    pictavo::test::PumpPending();
  };
  // The screen as it is, without asking any window to draw again.
  auto shown = [&](CWnd& window, const std::string& name) {
    CRect area;
    window.GetWindowRect(&area);
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(pictavo::test::SaveDesktopArea(area, name), &picture)) << name;
    return picture;
  };
  struct Road {
    const char* name;
    int page;  // of the album sheet: 0 photos, 1 options with the timeline
    std::function<CWnd&()> view;
  };
  const Road roads[] = {
      {"photo-list", 0, [&]() -> CWnd& { return Rows(); }},
      {"timeline", 1, [&]() -> CWnd& { return editor.GetAlbumSheet().GetOptionsPage()->GetTimeline(); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    editor.SelectPropPage(road.page);
    editor.RefreshPhotoList(TRUE);
    settle();
    SelectRows({0});
    album->m_pCurImage = album->GetImage(0);
    owner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle();
    editor.RotateSelectedPhotos(90);
    settle();
    const std::string name = std::string("rotated-thumbnail-") + road.name;
    const auto seen = shown(road.view(), name + ".png");
    owner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle();
    const auto fresh = shown(road.view(), name + "-fresh.png");
    EXPECT_TRUE(album->GetImage(0)->IsThumbnailCurrent());
    EXPECT_TRUE(seen.rgb == fresh.rgb);
  }
}

// A project opened on its first album, the second album chosen on the "Transition & Music" page
// itself or on another page (Album Preview, theme) before going to "Transition & Music": its
// slides' thumbnails come to the timeline while the user stays on the page, and the timeline shows
// them as a full repaint draws it.
TEST_F(AlbumEditorTest, TheTimelineShowsTheThumbnailsOfAnAlbumChosenOnAnyPage) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  const std::string source = std::getenv("PICTAVO_SOURCE_DIR");
  g_skinMinor.Load((source + "/data").c_str(), "zel_en.xml", FALSE);
  for (const char* album : {"One", "Two"}) {
    CDVDAlbumBase* slot = nullptr;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      ASSERT_TRUE(editor.AddPhotoFile(&slot, Touch(photos / album / name).c_str(), nullptr, album));
  }
  const std::string project = (photos / "two.r7m").string();
  ASSERT_TRUE(GetProject()->SaveToFile(project.c_str()));
  AlbumPhotoDlg& photoPage = editor.GetAlbumSheet().GetPhotoPage();
  auto settle = [&] {
    ASSERT_TRUE(pictavo::test::PumpUntil([&] { return !photoPage.IsLoadingThumbnails(); }, 30000, 20));
    pictavo::test::PumpPending();
  };
  const struct {
    const char* name;
    int choosingPage;  // where the second album is clicked
  } roads[] = {{"transition-page", 1}, {"preview-page", 3}, {"theme-page", 2}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    CStringArray missing;
    ASSERT_TRUE(editor.OpenProject(project.c_str(), missing));  // slides without thumbnails yet
    settle();
    editor.SendMessage(WM_ALBUM_TAB_SELECTED, road.choosingPage);
    editor.GetAlbumList().SetCurSel(1);
    editor.ApplyAlbumSelection(TRUE, FALSE);  // as a click in the album list
    pictavo::test::PumpPending();             // what the click set going, before the next click
    editor.SendMessage(WM_ALBUM_TAB_SELECTED, 1);
    auto* second = static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(1));
    ASSERT_EQ(editor.GetCurrentImageAlbum(), second);
    const bool made = pictavo::test::PumpUntil(
        [&] {
          for (int i = 0; i < second->GetImageCount(); ++i)
            if (!second->GetImage(i)->IsThumbnailCurrent()) return false;
          return true;
        },
        20000);
    EXPECT_TRUE(made) << "the second album's thumbnails were never made";
    settle();
    CWnd& timeline = editor.GetAlbumSheet().GetOptionsPage()->GetTimeline();
    auto shown = [&](const std::string& name) {
      CRect area;
      timeline.GetWindowRect(&area);
      pictavo::test::Picture picture;
      EXPECT_TRUE(pictavo::test::ReadPng(pictavo::test::SaveDesktopArea(area, name), &picture)) << name;
      return picture;
    };
    const std::string name = std::string("timeline-second-album-") + road.name;
    const auto seen = shown(name + ".png");
    owner.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle();
    const auto fresh = shown(name + "-fresh.png");
    EXPECT_TRUE(seen.rgb == fresh.rgb) << "the timeline was not repainted as the thumbnails came";
  }
}

// A double click on the timeline's titles or on its credits opens the album's theme page, where
// they are edited.
TEST_F(AlbumEditorTest, DoubleClickingTheTitlesOrCreditsOnTheTimelineOpensTheThemePage) {
  CDVDAlbumBase* slot = nullptr;
  ASSERT_TRUE(editor.AddPhotoFile(&slot, Touch(photos / "a.jpg").c_str(), nullptr, "One"));
  CDVDAlbumImage* album = editor.GetCurrentImageAlbum();
  ASSERT_NE(album, nullptr);
  album->GetAlbumEffect()->GetTitleSettings()->bEnabled = 1;
  album->GetAlbumEffect()->GetCreditSettings()->bEnabled = 1;
  for (const bool credits : {false, true}) {
    SCOPED_TRACE(credits ? "credits" : "titles");
    editor.SendMessage(WM_ALBUM_TAB_SELECTED, 1);
    CTimelineCtrl& timeline = editor.GetAlbumSheet().GetOptionsPage()->GetTimeline();
    timeline.SendMessage(WM_TIMELINE_REBUILD, 0, 0);
    timeline.UpdateWindow();
    pictavo::test::PumpPending();
    CTLTrack* track = timeline.GetPhotoTrack();
    ASSERT_NE(track, nullptr);
    ASSERT_GT(track->GetCount(), 2);
    CTimelineItem* item = track->GetItem(credits ? track->GetCount() - 1 : 0);
    ASSERT_TRUE(item->IsKindOf(credits ? RUNTIME_CLASS(CTLCreditItem) : RUNTIME_CLASS(CTLTitleItem)));
    const CPoint at((item->m_rcLayout.left + item->m_rcLayout.right) / 2, 50);
    timeline.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    timeline.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    pictavo::test::PumpPending();
    EXPECT_EQ(editor.GetAlbumSheet().GetCurrentPage(), 2);
  }
}

// Batch collect as a user runs it: once the dialog shows, tick two folders in its tree, leave a
// snapshot and press the buttons (Cancel right after OK lands while the folder walk runs).
struct BatchCollectAnswer {
  std::vector<std::string> tick;
  std::vector<UINT> buttons;
  bool done = false;
  bool ticked = false;
  std::string snapshot;
  bool saved = false;
} g_batch;
bool AnswerBatchCollect(HWND dialog) {
  g_batch.done = true;
  auto* tree =
      dynamic_cast<CFolderCheckTree*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, IDC_BATCH_FOLDER_TREE)));
  g_batch.ticked = tree != nullptr;
  for (const std::string& folder : g_batch.tick) {
    if (tree == nullptr || !tree->SelectPath(folder.c_str())) {
      g_batch.ticked = false;
      continue;
    }
    tree->CheckSelected();
    g_batch.ticked = g_batch.ticked && tree->IsChecked(tree->GetSelectedItem());
  }
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (!g_batch.snapshot.empty() && pictavo::display::Headless() != nullptr)
    g_batch.saved =
        pictavo::display::Headless()->SaveSnapshot(pictavo::test::SnapshotPath(g_batch.snapshot), dialog);
  for (UINT button : g_batch.buttons) PostMessage(dialog, WM_COMMAND, button, 0);
  return true;
}

TEST_F(AlbumEditorTest, BatchCollectDialogTurnsTheTickedFoldersIntoAlbums) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());  // for the snapshot
  Touch(photos / "Rome" / "a.jpg");
  Touch(photos / "Rome" / "b.png");
  Touch(photos / "Paris" / "c.jpg");
  Touch(photos / "Oslo" / "d.jpg");  // not ticked
  struct Run {
    std::vector<UINT> buttons;
    std::vector<std::string> albums;
    const char* snapshot;
  };
  const Run runs[] = {{{IDCANCEL}, {}, ""},
                      {{IDOK, IDCANCEL}, {}, ""},
                      {{IDOK}, {"Paris", "Rome"}, "album_batch_collect.png"}};
  for (const Run& run : runs) {
    g_batch = {{(photos / "Rome").string(), (photos / "Paris").string()},
               run.buttons,
               false,
               false,
               run.snapshot,
               false};
    ModalSteps answer("Batch Collect", {AnswerBatchCollect});
    editor.SendMessage(WM_COMMAND, 32820, 0);
    EXPECT_TRUE(g_batch.done);
    EXPECT_TRUE(g_batch.ticked);
    EXPECT_EQ(g_batch.saved, *run.snapshot != '\0');
    std::vector<std::string> names = AlbumNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, run.albums);
  }
  ExpectListMirrorsProject();
  // The last album made is selected and its photos are in the photo list.
  const int last = editor.GetAlbumList().GetCount() - 1;
  ASSERT_GE(last, 0);
  EXPECT_EQ(editor.GetAlbumList().GetCurSel(), last);
  auto* album = static_cast<CDVDAlbumImage*>(editor.GetAlbumList().GetItemDataPtr(last));
  ASSERT_NE(album, nullptr);
  std::vector<std::string> slides = SlideNames(album);
  std::sort(slides.begin(), slides.end());
  EXPECT_EQ(slides, std::string(album->Get_strAlbumName().GetString()) == "Rome"
                        ? std::vector<std::string>({"a.jpg", "b.png"})
                        : std::vector<std::string>({"c.jpg"}));
  EXPECT_EQ(Rows().GetItemCount(), static_cast<int>(slides.size()));
}

// A folder of folders ticked whole: each folder of it is collected as an album of its own, and
// none is named as left out ("Batch Collect takes the photos of the folders chosen, not of their
// folders" was said of every folder that became an album).
TEST_F(AlbumEditorTest, BatchCollectOfAFolderOfFoldersNamesNoneAsLeftOut) {
  Touch(photos / "Trips" / "Rome" / "a.jpg");
  Touch(photos / "Trips" / "Paris" / "b.jpg");
  Touch(photos / "Trips" / "Oslo" / "Harbour" / "c.jpg");
  g_batch = {{(photos / "Trips").string()}, {IDOK}, false, false, "", false};
  pictavo::test::MessageAnswers answers;
  {
    pictavo::test::ModalGuard answering("the collect's message answered",
                                        [&] { return answers.AnswerOne(); });
    ModalSteps answer("Batch Collect", {AnswerBatchCollect});
    editor.SendMessage(WM_COMMAND, 32820, 0);
  }
  EXPECT_TRUE(g_batch.ticked);
  std::vector<std::string> names = AlbumNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>({"Harbour", "Paris", "Rome"}));
  std::string said;
  for (const std::string& text : answers.said) said += text + "\n";
  EXPECT_TRUE(answers.said.empty()) << said;
}

// The album properties as a user fills them: once the dialog shows, what it offers is read, the
// name, size and charset changed as asked, a snapshot left, and OK pressed.
struct PropertiesAnswer {
  const char* name = nullptr;  // typed into the name edit, or null
  int charset = -1;            // chosen, or -1
  const char* snapshot = "";
  const char* size = nullptr;  // typed into the size edit, or null
  bool done = false;
  std::string shownSize;
  int shownFont = -2;
  std::string shownFontText;
  int fonts = 0;
  std::vector<std::string> fontTexts;
} g_properties;
bool AnswerProperties(HWND dialog) {
  g_properties.done = true;
  char text[64] = {};
  GetDlgItemText(dialog, IDC_ALBUM_FONT_SIZE, text, sizeof text);
  g_properties.shownSize = text;
  const HWND fonts = GetDlgItem(dialog, IDC_ALBUM_FONT_LIST);
  g_properties.shownFont = static_cast<int>(SendMessage(fonts, CB_GETCURSEL, 0, 0));
  g_properties.fonts = static_cast<int>(SendMessage(fonts, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < g_properties.fonts; ++i) {
    char font[256] = {};
    SendMessage(fonts, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(font));
    g_properties.fontTexts.emplace_back(font);
  }
  if (g_properties.shownFont >= 0) {
    char font[256] = {};
    SendMessage(fonts, CB_GETLBTEXT, g_properties.shownFont, reinterpret_cast<LPARAM>(font));
    g_properties.shownFontText = font;
  }
  if (g_properties.name != nullptr) SetDlgItemText(dialog, IDC_ALBUM_NAME_EDIT, g_properties.name);
  if (g_properties.size != nullptr) SetDlgItemText(dialog, IDC_ALBUM_FONT_SIZE, g_properties.size);
  if (g_properties.charset >= 0)
    SendDlgItemMessage(dialog, IDC_ALBUM_CHARSET_LIST, CB_SETCURSEL, g_properties.charset, 0);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (*g_properties.snapshot != '\0' && pictavo::display::Headless() != nullptr)
    pictavo::display::Headless()->SaveSnapshot(pictavo::test::SnapshotPath(g_properties.snapshot), dialog);
  PostMessage(dialog, WM_COMMAND, IDOK, 0);
  return true;
}

// OK writes what the user changed, to the album and to the default of later albums, and nothing
// else: a size outside the box's range that the user left alone shows and stays, and an album nothing was
// changed in is not marked changed.
TEST_F(AlbumEditorTest, AlbumPropertiesWriteWhatTheUserChangedAndOnlyThat) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());  // for the snapshot
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  g_skinMinor.Load((std::string(source != nullptr ? source : ".") + "/data").c_str(), "zel_en.xml", FALSE);
  // A real font file, named with its letters' case swapped: it is still the one shown chosen.
  CFileFind find;
  ASSERT_TRUE(find.FindFile(CDVDSubtitleFont::GetSystemFontDirectory() + "/*.ttf"));
  find.FindNextFile();
  std::string swapped = find.GetFilePath().GetString();
  for (char& c : swapped) c = std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c);
  const struct {
    const char* what;
    int storedSize;
    std::string storedFont;
    const char* name;
    int charset;
    const char* typedSize;
    const char* shownSize;
    bool fontShown;
    const char* albumName;
    int savedSize;
    bool changed;
    const char* snapshot;
  } cases[] = {
      // The box shows the stored size, outside its range too; the range is for what is typed.
      {"nothing touched", 10, "", nullptr, -1, nullptr, "10", false, "Trip", 10, false, ""},
      {"renamed", 50, swapped, "Summer", -1, nullptr, "50", true, "Summer", 50, true, "album_properties.png"},
      {"charset chosen", 50, swapped, nullptr, 1, nullptr, "50", true, "Trip", 50, true, ""},
      {"size typed", 50, swapped, nullptr, -1, "20", "50", true, "Trip", 20, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    editor.NewProject();
    editor.NewPhotoAlbum("Trip");
    CDVDAlbumBase* album = editor.GetSelectedAlbum();
    ASSERT_NE(album, nullptr);
    album->GetDVDSubtitleFont().Set_nFontSize(c.storedSize);
    album->GetDVDSubtitleFont().Set_strFontFileName(c.storedFont.c_str());
    album->GetDVDSubtitleFont().Set_strCharset("");
    album->Put_bDirty(FALSE);
    const CDVDSubtitleFont fontBefore = album->GetDVDSubtitleFont();
    CDVDSubtitleFont& defaults = GetAppSettings()->SubtitleFont.Font;
    defaults.Set_nFontSize(24);
    defaults.Set_strCharset("");
    const CDVDSubtitleFont defaultsBefore = defaults;
    g_properties = PropertiesAnswer{c.name, c.charset, c.snapshot, c.typedSize};
    {
      ModalSteps answer("Album Properties", {AnswerProperties});
      editor.SendMessage(WM_COMMAND, 32805, 0);
    }
    ASSERT_TRUE(g_properties.done);
    EXPECT_EQ(g_properties.shownSize, c.shownSize);
    EXPECT_GT(g_properties.fonts, 0);
    EXPECT_EQ(g_properties.shownFont >= 0, c.fontShown);
    // The families of every font folder that the slide text page offers, not only DejaVu's.
    int checked = 0;
    for (const pictavo::gdi::FamilyInfo& family : pictavo::gdi::FontFamilies()) {
      if (!family.trueType || !family.standsFor.empty()) continue;
      static const std::vector<std::string> kWatched = {
          "DejaVu Sans", "Liberation Sans", "Liberation Serif", "Liberation Mono",
          "Nimbus Sans", "Nimbus Roman",    "URW Bookman",      "URW Gothic"};
      if (std::find(kWatched.begin(), kWatched.end(), family.name) == kWatched.end()) continue;
      ++checked;
      const bool listed = std::any_of(g_properties.fontTexts.begin(), g_properties.fontTexts.end(),
                                      [&](const std::string& text) {
                                        return text == family.name || text.rfind(family.name + " ", 0) == 0;
                                      });
      EXPECT_TRUE(listed) << family.name;
    }
    EXPECT_GE(checked, 2) << "DejaVu and Liberation are installed by the build's dependencies";
    // The font as the user knows it by name, not its file.
    if (c.fontShown) {
      EXPECT_FALSE(g_properties.shownFontText.empty());
      EXPECT_EQ(g_properties.shownFontText.find('/'), std::string::npos) << g_properties.shownFontText;
      EXPECT_EQ(g_properties.shownFontText.find(".ttf"), std::string::npos) << g_properties.shownFontText;
    }
    const CDVDSubtitleFont& font = album->GetDVDSubtitleFont();
    EXPECT_STREQ(album->Get_strAlbumName().GetString(), c.albumName);
    EXPECT_EQ(font.Get_nFontSize(), c.savedSize);
    EXPECT_STREQ(font.Get_strFontFileName().GetString(), c.storedFont.c_str());
    const CString charset =
        c.charset >= 0 ? CDVDSubtitleFont::GetCharsetNameFromIndex(c.charset) : fontBefore.Get_strCharset();
    EXPECT_STREQ(font.Get_strCharset().GetString(), charset.GetString());
    EXPECT_EQ(album->Get_bDirty() != FALSE, c.changed);
    // What the user changed is the default of albums made later; the rest of the default stays.
    EXPECT_EQ(defaults.Get_nFontSize(),
              c.typedSize != nullptr ? c.savedSize : defaultsBefore.Get_nFontSize());
    EXPECT_STREQ(defaults.Get_strCharset().GetString(), c.charset >= 0 ? charset.GetString() : "");
    EXPECT_STREQ(defaults.Get_strFontFileName().GetString(),
                 defaultsBefore.Get_strFontFileName().GetString());
  }
}

// Names the new album the moment the name dialog shows, leaves a snapshot and presses a button.
struct NameAnswer {
  const char* name;
  UINT button;
  bool done = false;
} g_name{"", IDOK};
bool AnswerAlbumName(HWND dialog) {
  g_name.done = true;
  SetDlgItemText(dialog, IDC_ALBUM_NAME_EDIT, g_name.name);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (g_name.button == IDOK && pictavo::display::Headless() != nullptr)
    pictavo::display::Headless()->SaveSnapshot(pictavo::test::SnapshotPath("album_name.png"), dialog);
  PostMessage(dialog, WM_COMMAND, g_name.button, 0);
  return true;
}

TEST_F(AlbumEditorTest, NewAlbumTakesTheTypedNameOnlyOnOk) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());  // for the snapshot
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  g_skinMinor.Load((std::string(source != nullptr ? source : ".") + "/data").c_str(), "zel_en.xml", FALSE);
  const struct {
    const char* name;
    UINT button;
    std::vector<std::string> albums;
  } cases[] = {{"Holiday", IDCANCEL, {}}, {"Holiday", IDOK, {"Holiday"}}};
  for (const auto& c : cases) {
    g_name = NameAnswer{c.name, c.button};
    {
      ModalSteps answer("Album Name", {AnswerAlbumName});
      editor.SendMessage(WM_COMMAND, 32925, 0);
    }
    EXPECT_TRUE(g_name.done);
    EXPECT_EQ(AlbumNames(), c.albums);
  }
}

TEST_F(AlbumEditorTest, DeletingTheLastAlbumSelectsTheNewLastAndTheOnlyOneEmptiesThePages) {
  for (const char* name : {"A", "B", "C"}) {
    editor.SetActiveAlbumIndex(-1);
    editor.NewPhotoAlbum(name);
  }
  struct Step {
    UINT answer;
    int select;
    const char* asked;  // the album the question names
    std::vector<std::string> left;
    int selected;
  };
  const Step steps[] = {{IDCANCEL, 2, "C", {"A", "B", "C"}, 2},
                        {IDOK, 2, "C", {"A", "B"}, 1},
                        {IDOK, 0, "A", {"B"}, 0},
                        {IDOK, 0, "B", {}, -1}};
  for (const Step& s : steps) {
    editor.GetAlbumList().SetCurSel(s.select);
    editor.ApplyAlbumSelection(TRUE, TRUE);
    {
      // The question, naming the album, answered with Yes or No the moment it shows.
      const std::string question = std::string("Do you want to delete the album \"") + s.asked + "\"?";
      ModalSteps answer(question.c_str(), {[&](HWND ask) {
                          PostMessage(ask, WM_COMMAND, s.answer, 0);
                          return true;
                        }});
      editor.DeleteCurrentAlbum();
    }
    EXPECT_EQ(AlbumNames(), s.left);
    EXPECT_EQ(editor.GetAlbumList().GetCurSel(), s.selected);
    EXPECT_EQ(editor.GetActiveAlbumIndex(), s.selected);
    ExpectListMirrorsProject();
  }
  EXPECT_EQ(editor.GetAlbumSheet().GetPhotoPage().GetAlbum(), nullptr);
  EXPECT_EQ(Rows().GetItemCount(), 0);
}

}  // namespace
namespace {

TEST_F(AlbumEditorTest, CardsTabsAndSheetsSitSideBySideWithoutOverlapping) {
  auto place = [&](int id) {
    CRect rc;
    editor.GetDlgItem(id)->GetWindowRect(&rc);
    editor.ScreenToClient(&rc);
    return rc;
  };
  const CRect cards = place(IDC_ALBUM_LIST), tabs = place(IDC_ALBUM_TAB_STRIP),
              sheet = place(IDC_ALBUM_SHEET);
  EXPECT_EQ(cards.left, 0);
  EXPECT_LT(cards.right, tabs.left);
  EXPECT_EQ(tabs.left, sheet.left);
  EXPECT_GE(tabs.Height(), 25);  // the skin's tab pictures are 25 pixels high
  EXPECT_LE(tabs.bottom, sheet.top);
  EXPECT_EQ(sheet.bottom, 500);
  EXPECT_EQ(sheet.right, 1000);
}

}  // namespace

// A read shows the project open until then through its whole progress: at every report the album
// list and the rows still show the project's own albums and slides (never ones the read has
// freed), and they let go of them only once the read has succeeded. A read that is cancelled or
// fails leaves the rows as they were.
TEST_F(AlbumEditorTest, AReadShowsTheOpenProjectUntilItHasSucceeded) {
  constexpr int kNewSlides = 300;
  const std::string photo = Touch(photos / "Read" / "p.jpg");
  const std::string readable = (photos / "new.r7m").string();
  {
    CDVDProject project;
    CDVDAlbumImage* album = project.AllocImageAlbum(nullptr);
    album->Set_strAlbumName("New");
    project.AddAlbum(album);
    for (int i = 0; i < kNewSlides; ++i) {
      auto* slide = new CDVDImage(album);
      slide->Put_strPathName(photo.c_str());
      album->AddDVDImage(slide);
    }
    ASSERT_TRUE(project.SaveToFile(readable.c_str()));
  }
  const std::string damaged = (photos / "damaged.r7m").string();
  std::ofstream(damaged)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\"><album kind=\"photo\"><slide";
  struct Case {
    const char* what;
    const std::string* file;
    bool cancel;  // at the second report within the read
    bool opened;
  } cases[] = {
      {"read to its end", &readable, false, true},
      {"cancelled", &readable, true, false},
      {"damaged", &damaged, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor.NewProject();
    CDVDAlbumBase* slot = nullptr;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      ASSERT_TRUE(editor.AddPhotoFile(&slot, Touch(photos / "Old" / name).c_str(), nullptr, "Old"));
    AlbumPhotoDlg& page = editor.GetAlbumSheet().GetPhotoPage();
    auto* old = static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(0));
    page.SetAlbum(old);
    ASSERT_EQ(Rows().GetItemCount(), 3);
    int reports = 0, within = 0;
    std::vector<std::string> faults;
    static std::function<int(float)> s_report;
    s_report = [&](float fraction) {
      ++reports;
      // What the windows show is what the project holds.
      CDVDProject* project = GetProject();
      auto* album = static_cast<CDVDAlbumImage*>(project->GetAlbum(0));
      if (project->GetAlbumCount() != 1 || editor.GetAlbumList().GetCount() != 1 ||
          editor.GetAlbumList().GetItemDataPtr(0) != album)
        faults.push_back("album list at " + std::to_string(fraction));
      if (Rows().GetItemCount() != album->GetImageCount() || album->Get_strAlbumName() != CString("Old"))
        faults.push_back("rows at " + std::to_string(fraction));
      for (int row = 0; row < Rows().GetItemCount(); ++row)
        if (reinterpret_cast<CDVDImage*>(Rows().GetItemData(row)) != album->GetImage(row))
          faults.push_back("row " + std::to_string(row) + " at " + std::to_string(fraction));
      return c.cancel && fraction > 0.0f && fraction < 1.0f && ++within >= 2 ? 1 : 0;
    };
    CDVDProject::g_m_readwrite_callback = [](void*, float fraction) { return s_report(fraction); };
    pictavo::test::MessageAnswers answers;  // the damaged file's message
    CStringArray missing;
    int opened = 0;
    {
      pictavo::test::ModalGuard answering("the read's message answered", [&] { return answers.AnswerOne(); });
      opened = editor.OpenProject(c.file->c_str(), missing);
    }
    CDVDProject::g_m_readwrite_callback = nullptr;
    s_report = nullptr;
    EXPECT_EQ(opened != 0, c.opened);
    EXPECT_GT(reports, 0);
    EXPECT_TRUE(faults.empty()) << faults.front();
    if (c.cancel) EXPECT_EQ(within, 2);
    pictavo::test::PumpPending();
    ExpectListMirrorsProject();
    auto* shown = static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown == old, !c.opened);
    EXPECT_EQ(page.GetAlbum(), shown);
    ASSERT_EQ(Rows().GetItemCount(), c.opened ? kNewSlides : 3);
    for (int row = 0; row < Rows().GetItemCount(); ++row)
      EXPECT_EQ(reinterpret_cast<CDVDImage*>(Rows().GetItemData(row)), shown->GetImage(row)) << row;
  }
}

// Keys as the user types them, each handled as the program's loop handles it (pre-translated by
// the windows it goes through): Tab from a page's last control goes on to the next control
// outside the page, Shift+Tab from its first to the one before, whichever kind of page it is, and
// the keyboard is never on a control no one sees, however the page it was in is put away.
TEST_F(AlbumEditorTest, TabGoesOnFromEveryPageOfTheSheetAndNeverToAHiddenControl) {
  // Album Preview's play bars come from the skin, as in the program: a bar without buttons is no stop.
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  g_skinMinor.Load((std::string(source != nullptr ? source : ".") + "/data").c_str(), "zel_en.xml", FALSE);
  ::SetForegroundWindow(owner.GetSafeHwnd());
  // The program's main dialog around the editor walks the keys its pages leave it.
  const auto pump = [this] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (AfxPreTranslateMessage(&msg)) continue;
      if (IsDialogMessage(editor.GetSafeHwnd(), &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  };
  const auto press = [&](UINT key, UINT modifiers) {
    pictavo::display::PressKey(key, modifiers);
    pump();
  };
  AlbumPropSheet& sheet = editor.GetAlbumSheet();
  const HWND pages[AlbumPropSheet::kPageCount] = {
      sheet.GetPhotoPage().GetSafeHwnd(), sheet.GetOptionsPage()->GetSafeHwnd(),
      sheet.GetThemePage().GetSafeHwnd(), sheet.GetPreviewContainer()->GetSafeHwnd(),
      sheet.GetOutputPage()->GetSafeHwnd()};
  const auto in = [](HWND page, HWND hwnd) { return hwnd && (hwnd == page || IsChild(page, hwnd)); };
  for (int i = 0; i < AlbumPropSheet::kPageCount; ++i) {
    SCOPED_TRACE("page " + std::to_string(i));
    sheet.SelectPage(i);
    pump();
    const HWND page = pages[i];
    const HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    ASSERT_NE(first, nullptr) << "the page has no control to stop at";
    const HWND last = GetNextDlgTabItem(page, first, TRUE);
    ::SetFocus(last);
    ASSERT_EQ(GetFocus(), last);
    press(VK_TAB, 0);
    EXPECT_FALSE(in(page, GetFocus())) << "Tab from the page's last control stays in the page";
    EXPECT_TRUE(IsWindowVisible(GetFocus()));
    ::SetFocus(first);
    press(VK_TAB, MOD_SHIFT);
    EXPECT_FALSE(in(page, GetFocus())) << "Shift+Tab from the page's first control stays in the page";
    EXPECT_TRUE(IsWindowVisible(GetFocus()));
  }

  // Put away by a command: the keyboard goes to the page shown.
  sheet.SelectPage(3);
  ::SetFocus(GetNextDlgTabItem(pages[3], nullptr, FALSE));
  ASSERT_TRUE(in(pages[3], GetFocus()));
  sheet.SelectPage(4);
  pump();
  EXPECT_TRUE(in(pages[4], GetFocus()));
  EXPECT_TRUE(IsWindowVisible(GetFocus()));

  // Put away by Ctrl+Tab from the preview's buttons: the keyboard stays with the tabs, and Tab
  // walks every control of Video Output once, then leaves it.
  editor.SelectPropPage(3);
  pump();
  ::SetFocus(GetNextDlgTabItem(pages[3], nullptr, TRUE));
  ASSERT_TRUE(in(pages[3], GetFocus()));
  press(VK_TAB, MOD_CONTROL);
  ASSERT_EQ(sheet.GetCurrentPage(), 4);
  const HWND tabs = GetFocus();
  EXPECT_EQ(GetDlgCtrlID(tabs), IDC_ALBUM_TAB_STRIP);
  EXPECT_EQ(GetParent(tabs), editor.GetSafeHwnd());
  std::vector<HWND> walked;
  for (int stop = 0; stop < 30 && (walked.empty() || in(pages[4], walked.back())); ++stop) {
    press(VK_TAB, 0);
    walked.push_back(GetFocus());
    EXPECT_TRUE(IsWindowVisible(walked.back())) << "stop " << stop;
  }
  ASSERT_GE(walked.size(), 2u);
  EXPECT_FALSE(in(pages[4], walked.back())) << "Tab never leaves Video Output";
  walked.pop_back();
  std::vector<HWND> stops;
  for (HWND h = GetNextDlgTabItem(pages[4], nullptr, FALSE); h && (stops.empty() || h != stops.front());
       h = GetNextDlgTabItem(pages[4], h, FALSE))
    stops.push_back(h);
  EXPECT_EQ(walked, stops) << "Video Output's controls in their order, each once";
}
