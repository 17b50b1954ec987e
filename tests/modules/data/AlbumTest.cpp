// Albums, slides, objects and the project's album list: what the pages change through the data
// model and rely on afterwards.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/RunFolder.h"
#include "modules/data/TextMacro.h"
#include "modules/image/CxImage.h"
#include "tests/modules/data/DataFixtures.h"
#include "tests/support/Canvas.h"
#include "tests/support/SmallDisk.h"

using namespace datatest;

namespace {

// Slides named by letters, so orders read as words.
struct Lettered {
  CDVDAlbumImage album;
  explicit Lettered(const char* letters) {
    for (const char* c = letters; *c; ++c) AddSlide(album, std::string(1, *c));
  }
  CDVDImage* operator[](char letter) const {
    for (int i = 0; i < album.GetImageCount(); ++i)
      if (album.GetImage(i)->Get_strPathName() == std::string(1, letter).c_str()) return album.GetImage(i);
    return nullptr;
  }
  const CDVDImageArray& Pick(const char* letters) {
    picked.RemoveAll();
    for (const char* c = letters; *c; ++c) picked.Add((*this)[*c]);
    return picked;
  }
  CDVDImageArray picked;
  std::string Order() const {
    std::string order;
    for (int i = 0; i < album.GetImageCount(); ++i) order += album.GetImage(i)->Get_strPathName().GetString();
    return order;
  }
};

std::string AlbumOrder(const CDVDProject& project) {
  std::string order;
  for (int i = 0; i < project.GetAlbumCount(); ++i)
    order += project.GetAlbum(i)->Get_strAlbumName().GetString();
  return order;
}

}  // namespace

TEST(PhotoAlbum, MoveSlidesBeforeATarget) {
  struct Case {
    const char* moved;
    char target;  // 0: to the end
    const char* order;
  } cases[] = {
      {"d", 'a', "dabce"},   {"ae", 'c', "baecd"},    {"b", 0, "acdeb"},
      {"bc", 'c', "abcde"},  // a target that moves stands for the next slide that stays
      {"ea", 'b', "eabcd"},  // in the order given
      {"ee", 'a', "eabcd"},  // a slide named twice moves once
      {"bcd", 'e', "abcde"}, {"abcde", 'c', "abcde"}, {"ca", 'e', "bdcae"},
  };
  for (const Case& c : cases) {
    Lettered slides("abcde");
    EXPECT_TRUE(slides.album.MoveDVDImagePos(c.target ? slides[c.target] : nullptr, slides.Pick(c.moved)))
        << c.moved;
    EXPECT_EQ(slides.Order(), c.order) << c.moved << " before " << (c.target ? c.target : '$');
  }
}

TEST(PhotoAlbum, DuplicatesGoBeforeThePositionAndAreReported) {
  Lettered slides("abc");
  slides['b']->Put_nRotateAngle(90);
  CDVDImageArray copies;
  EXPECT_EQ(slides.album.DuplicateDVDImageToPos(slides.Pick("bc"), slides['a'], &copies), 2);
  EXPECT_EQ(slides.Order(), "bcabc");
  ASSERT_EQ(copies.GetSize(), 2);
  EXPECT_EQ(copies[0], slides.album.GetImage(0));
  EXPECT_EQ(copies[0]->Get_nRotateAngle(), 90);
  EXPECT_EQ(copies[0]->GetAlbum(), &slides.album);
  EXPECT_EQ(slides.album.DuplicateDVDImageToPos(slides['a'], nullptr, nullptr), 1);
  EXPECT_EQ(slides.Order(), "bcabca");
}

TEST(PhotoAlbum, TheWholeAlbumDuplicatedIntoItselfKeepsItsOrder) {
  Lettered slides("abc");
  CDVDImageArray copies;
  // The album's own list given as the slides to copy: each is copied once, in order.
  EXPECT_EQ(slides.album.DuplicateDVDImageToPos(slides.album.m_arrImages, slides['b'], &copies), 3);
  EXPECT_EQ(slides.Order(), "aabcbc");
  ASSERT_EQ(copies.GetSize(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(copies[i], slides.album.GetImage(1 + i)) << i;
}

TEST(PhotoAlbum, RemovingTheCoverFallsBackToTheFirstSlide) {
  Lettered slides("abc");
  slides.album.Set_pAlbumImage(slides['b']);
  slides.album.m_pCurImage = slides['b'];
  CDVDImage* removed = slides['b'];
  EXPECT_TRUE(slides.album.RemoveDVDImage(removed));
  EXPECT_EQ(slides.album.Get_pAlbumImage(), slides['a']);
  EXPECT_EQ(slides.album.m_pCurImage, nullptr);
  EXPECT_EQ(removed->GetAlbum(), nullptr);
  EXPECT_FALSE(slides.album.RemoveDVDImage(removed));
  delete removed;
}

TEST(PhotoAlbum, RemovingManySlidesAtOnce) {
  struct Case {
    const char* removed;
    char cover, current;
    bool all;  // every slide given was in the album, once
    const char* order;
    char coverAfter, currentAfter;  // 0: none
  } cases[] = {
      {"bd", 'a', 'c', true, "ace", 'a', 'c'},
      {"ab", 'b', 'a', true, "cde", 'c', 0},  // the cover falls back to the first slide left
      {"abcde", 'c', 'c', true, "", 0, 0},
      {"eca", 'a', 'e', true, "bd", 'b', 0},
      {"bb", 'b', 'd', false, "acde", 'a', 'd'},
  };
  for (const Case& c : cases) {
    Lettered slides("abcde");
    slides.album.Set_pAlbumImage(slides[c.cover]);
    slides.album.m_pCurImage = slides[c.current];
    CDVDImageArray removed;
    removed.Copy(slides.Pick(c.removed));
    EXPECT_EQ(slides.album.RemoveDVDImage(removed) != FALSE, c.all) << c.removed;
    EXPECT_EQ(slides.Order(), c.order) << c.removed;
    EXPECT_EQ(slides.album.Get_pAlbumImage(), c.coverAfter ? slides[c.coverAfter] : nullptr) << c.removed;
    EXPECT_EQ(slides.album.m_pCurImage, c.currentAfter ? slides[c.currentAfter] : nullptr) << c.removed;
    for (INT_PTR i = 0; i < removed.GetSize(); ++i) EXPECT_EQ(removed[i]->GetAlbum(), nullptr) << c.removed;
    // Each slide once: the album gave them back to the caller.
    for (INT_PTR i = 0; i < removed.GetSize(); ++i)
      if (removed.IndexOf(removed[i]) == i) delete removed[i];
  }
}

TEST(PhotoAlbum, ChangesMarkTheAlbumAndTheProjectDirty) {
  CDVDProject project;
  CDVDAlbumImage* album = AddPhotoAlbum(project, "A");
  project.ClearAllDirty();
  EXPECT_FALSE(project.Get_bDirty());
  AddSlide(*album, "x.jpg");
  EXPECT_TRUE(album->Get_bDirty());
  EXPECT_TRUE(project.Get_bDirty());
  project.ClearAllDirty();
  album->GetImage(0)->Put_nRotateAngle(270);
  EXPECT_TRUE(project.Get_bDirty());
  EXPECT_TRUE(album->GetImage(0)->IsChanged());
  album->GetImage(0)->UpdateCookie();
  EXPECT_FALSE(album->GetImage(0)->IsChanged());
}

TEST(PhotoAlbum, ChoosingTheThemeTheAlbumHasChangesNothing) {
  _ALBUM_THEME none{}, classic{}, other{};
  std::strcpy(none.szThemeName, CAlbumEffect::kNoThemeName);
  std::strcpy(classic.szThemeName, "Classic Frame");
  std::strcpy(other.szThemeName, "Holiday");
  struct Case {
    const char* had;  // "": never given one; "lost": a name whose theme file is gone
    _ALBUM_THEME* had_record;
    _ALBUM_THEME* chosen;
    bool changed;
  };
  const Case cases[] = {
      {"", nullptr, &none, false},         {"", nullptr, nullptr, false},
      {"none", &none, &none, false},       {"classic", &classic, &classic, false},
      {"", nullptr, &classic, true},       {"classic", &classic, &none, true},
      {"classic", &classic, &other, true}, {"lost", nullptr, &none, true},
  };
  for (const Case& c : cases) {
    CDVDProject project;
    CDVDAlbumImage* album = AddPhotoAlbum(project, "A");
    if (c.had_record != nullptr) album->SetAlbumTheme(c.had_record);
    if (std::string(c.had) == "lost") album->GetAlbumEffect()->SetThemeName("Gone Theme");
    project.ClearAllDirty();
    album->SetAlbumTheme(c.chosen);
    EXPECT_EQ(project.Get_bDirty() != FALSE, c.changed)
        << c.had << " -> " << (c.chosen ? c.chosen->szThemeName : "null");
    if (c.changed) EXPECT_EQ(album->GetAlbumEffect()->GetTheme(), c.chosen) << c.had;
  }
}

TEST(PhotoAlbum, MusicClipsFollowEachOtherAndPointAtSlides) {
  ScratchDir dir;
  CDVDAlbumImage album;
  album.Set_nOneDuration(-1, 1);
  album.Set_nTwoDuration(-1, 1);
  for (int i = 0; i < 3; ++i) AddSlide(album, "s" + std::to_string(i));
  const std::string music = MakeMusic(dir, "two.mp3", 2);
  ASSERT_TRUE(album.AddBackgroundMusic(music.c_str()));
  ASSERT_TRUE(album.AddBackgroundMusic(music.c_str()));
  EXPECT_FALSE(album.AddBackgroundMusic(MakePhoto(dir, "photo.jpg").c_str()));
  EXPECT_FALSE(album.AddBackgroundMusic((dir / "nothing.mp3").c_str()));
  ASSERT_EQ(album.GetMusicCount(), 2);
  const _AUDIO_SOURCE& first = *album.GetMusic(0);
  const _AUDIO_SOURCE& second = *album.GetMusic(1);
  EXPECT_NEAR(first.nSourceLength, 2000, 100);
  EXPECT_EQ(first.nTrimStart, 0);
  EXPECT_EQ(first.nTrimEnd, first.nSourceLength);
  EXPECT_EQ(second.nStartPos, first.nStartPos + first.GetClipLength());
  EXPECT_EQ(album.GetMusicTimeLen(), (second.nStartPos + second.GetClipLength()) / 1000);
  EXPECT_EQ(album.GetDVDImageForAudio(&first), album.GetImage(0));
  EXPECT_EQ(album.GetDVDImageForAudio(&second), album.GetImage(second.nStartPos / 2000));
  EXPECT_TRUE(album.RemoveBackgroundMusic(album.GetMusic(0)));
  EXPECT_EQ(album.GetMusicCount(), 1);
  EXPECT_EQ(CDVDProject::GetMusicDuration(music.c_str()), 2);
}

TEST(PhotoAlbum, NewSlidesTakeTheirTransitionFromTheSubset) {
  CDVDImage::ClearTransIDCache();
  for (const char* name : {"No Transition", "Fade", "Wipe", "Spin"})
    CDVDImage::AddTransID2Cache(name, static_cast<int>(std::strlen(name)));
  CDVDImage::SetNoTransitionName("No Transition");
  EXPECT_EQ(CDVDImage::GetTransID("wipe", 0), 2);
  EXPECT_EQ(CDVDImage::GetTransID("Wipe", 1), 4);
  EXPECT_EQ(CDVDImage::GetTransID("Melt", 0), -1);
  CStringArray subset;
  subset.Add("Spin");
  CDVDImage::SetTransitionSubset(subset);
  EXPECT_EQ(CDVDImage(nullptr).Get_strTransName(), "Spin");
  CDVDImage::SetTransitionSubset(CStringArray());
  CDVDImage::SetEmptyTransitionSubsetIsValid(TRUE);
  CDVDImage none(nullptr);
  EXPECT_EQ(none.Get_strTransName(), "No Transition");
  EXPECT_EQ(none.Get_nTransID(), 0);
  CDVDImage::SetEmptyTransitionSubsetIsValid(FALSE);
  for (int i = 0; i < 20; ++i) EXPECT_NE(CDVDImage(nullptr).Get_strTransName(), "No Transition");
  CDVDImage::ClearTransIDCache();
}

TEST(PhotoAlbum, PictureIsTurnedAndFittedIntoTheFrame) {
  ScratchDir dir;
  CDVDAlbumImage album;
  CDVDImage* slide = AddSlide(album, MakePhoto(dir, "p.jpg", 64, 32, RGB(250, 250, 250)));
  CxImage picture;
  ASSERT_TRUE(slide->LoadToCxImage(&picture, nullptr, 0, 1));
  EXPECT_EQ(picture.GetWidth(), 64u);
  slide->Put_nRotateAngle(450);  // 90 degrees, not reduced by the caller
  ASSERT_TRUE(slide->LoadToCxImage(&picture, nullptr, 0, 1));
  EXPECT_EQ(picture.GetWidth(), 32u);
  EXPECT_EQ(picture.GetHeight(), 64u);
  // Fitted into 100 x 100 on red: a 50 x 100 picture in the middle, red bars left and right.
  const CSize frame(100, 100);
  ASSERT_TRUE(slide->LoadToCxImage(&picture, &frame, RGB(255, 0, 0), 1));
  ASSERT_EQ(picture.GetWidth(), 100u);
  ASSERT_EQ(picture.GetHeight(), 100u);
  EXPECT_EQ(picture.GetPixelColor(5, 50).rgbRed, 255);
  EXPECT_LT(picture.GetPixelColor(5, 50).rgbGreen, 10);
  EXPECT_GT(picture.GetPixelColor(50, 50).rgbGreen, 200);
  // Adjustments apply only when asked.
  _tagPhotoIntensityParam darker;
  darker.nBrightness = -200;
  slide->Set_pPhotoIntensityParam(&darker);
  ASSERT_TRUE(slide->LoadToCxImage(&picture, &frame, RGB(255, 0, 0), 1));
  EXPECT_LT(picture.GetPixelColor(50, 50).rgbGreen, 80);
  ASSERT_TRUE(slide->LoadToCxImage(&picture, &frame, RGB(255, 0, 0), 0));
  EXPECT_GT(picture.GetPixelColor(50, 50).rgbGreen, 200);
  // A missing photo gives the frame in the background colour and FALSE.
  slide->Put_strPathName((dir / "gone.jpg").c_str());
  EXPECT_FALSE(slide->LoadToCxImage(&picture, &frame, RGB(0, 0, 255), 1));
  EXPECT_EQ(picture.GetPixelColor(50, 50).rgbBlue, 255);
  // Any picture fitted the same way: a wide one gets bars above and below.
  CxImage wide;
  wide.Create(64, 32, 24);
  wide.Fill(RGB(255, 255, 255));
  CxImage fitted;
  ASSERT_TRUE(CDVDImage::ResizeXImage(&wide, RGB(0, 0, 255), 100, 100, &fitted, 0, 0, 0));
  ASSERT_EQ(fitted.GetWidth(), 100u);
  EXPECT_EQ(fitted.GetPixelColor(50, 5).rgbRed, 0);
  EXPECT_EQ(fitted.GetPixelColor(50, 50).rgbRed, 255);
}

TEST(Project, AlbumsGoToTheActivePositionAndMove) {
  CDVDProject project;
  for (const char* name : {"A", "B", "C"}) {
    CDVDAlbumImage* album = project.AllocImageAlbum(nullptr);
    album->Set_strAlbumName(name);
    project.AddAlbum(album);
  }
  EXPECT_EQ(AlbumOrder(project), "ABC");
  project.Put_nActiveAlbumIndex(1);
  CDVDAlbumImage* d = project.AllocImageAlbum(nullptr);
  d->Set_strAlbumName("D");
  EXPECT_EQ(project.AddAlbum(d), 1);
  EXPECT_EQ(AlbumOrder(project), "ADBC");
  struct Case {
    int album, target;  // indexes; target -1 moves to the end
    const char* order;
  } moves[] = {{3, 0, "CADB"}, {1, -1, "CDBA"}, {0, 2, "DCBA"}};
  for (const Case& c : moves) {
    CDVDAlbumBase* album = project.GetAlbum(c.album);
    CDVDAlbumBase* target = c.target >= 0 ? project.GetAlbum(c.target) : nullptr;
    EXPECT_TRUE(project.MoveAlbumPos(target, album));
    EXPECT_EQ(AlbumOrder(project), c.order);
  }
  EXPECT_TRUE(project.DeleteAlbum(project.GetAlbum(0)));
  EXPECT_EQ(AlbumOrder(project), "CBA");
  project.NewProject();
  EXPECT_EQ(project.GetAlbumCount(), 0);
}

TEST(Project, AllocatedAlbumsAreIndependentCopies) {
  CDVDProject project;
  CDVDAlbumImage templ;
  templ.Set_nTwoDuration(-1, 9);
  templ.Set_clrBackground(RGB(1, 2, 3));
  AddSlide(templ, "a.jpg")->Put_nRotateAngle(180);
  CDVDAlbumImage* copy = project.AllocImageAlbum(&templ);
  EXPECT_EQ(copy->GetProject(), &project);
  EXPECT_EQ(copy->Get_nTwoDuration(-1), 9);
  EXPECT_EQ(copy->Get_clrBackground(), RGB(1, 2, 3));
  ASSERT_EQ(copy->GetImageCount(), 1);
  EXPECT_NE(copy->GetImage(0), templ.GetImage(0));
  copy->GetImage(0)->Put_nRotateAngle(0);
  EXPECT_EQ(templ.GetImage(0)->Get_nRotateAngle(), 180);
  delete copy;
}

TEST(Project, EmptyAlbumsAreInvalid) {
  CDVDProject project;
  AddPhotoAlbum(project, "Empty");
  project.AddAlbum(project.AllocMovieAlbum(nullptr));
  CDVDAlbumArray invalid;
  CAlbumBreakLinkInfoArray broken;
  EXPECT_FALSE(project.FindInvalidObject(invalid, broken));
  EXPECT_EQ(invalid.GetSize(), 2);
  EXPECT_EQ(broken.GetSize(), 0);
}

// A photo that is there but cannot be decoded stops the output like a missing one, and its tile
// shows a broken-picture mark instead of nothing. The check decodes every photo no list has made a
// current thumbnail of: a photo cut after its header is found too.
TEST(Project, UndecodablePhotosAreInvalidAndMarked) {
  ScratchDir dir;
  const std::string good = MakePhoto(dir, "good.jpg", 320, 240);
  const std::string whole = MakePhoto(dir, "whole.jpg", 320, 240);
  const std::string bytes = ReadWholeFile(whole);
  WriteWholeFile(dir / "half.jpg", bytes.substr(0, bytes.size() / 2));
  WriteWholeFile(dir / "unseen-half.jpg", bytes.substr(0, bytes.size() / 2));
  WriteWholeFile(dir / "head.jpg", bytes.substr(0, 100));
  WriteWholeFile(dir / "text.jpg", "not a picture at all\n");
  CDVDProject project;
  CDVDAlbumImage* album = AddPhotoAlbum(project, "Trip");
  std::vector<CDVDImage*> slides;
  for (const std::string path :
       {good, dir / "half.jpg", dir / "head.jpg", dir / "text.jpg", dir / "unseen-half.jpg"}) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(path.c_str());
    album->AddDVDImage(slide);
    slides.push_back(slide);
  }
  EXPECT_FALSE(slides[1]->UpdateThumbnail());  // as the photo list found it
  CDVDAlbumArray invalid;
  CAlbumBreakLinkInfoArray broken;
  EXPECT_FALSE(project.FindInvalidObject(invalid, broken));
  EXPECT_EQ(invalid.GetSize(), 0);
  ASSERT_EQ(broken.GetSize(), 1);
  EXPECT_EQ(broken[0]->m_arrImages.GetSize(), 0);
  ASSERT_EQ(broken[0]->m_arrUnreadableImages.GetSize(), 4);
  EXPECT_EQ(broken[0]->m_arrUnreadableImages[0], slides[1]);
  EXPECT_EQ(broken[0]->m_arrUnreadableImages[1], slides[2]);
  EXPECT_EQ(broken[0]->m_arrUnreadableImages[2], slides[3]);
  EXPECT_EQ(broken[0]->m_arrUnreadableImages[3], slides[4]) << "a photo cut short that no list has shown";
  EXPECT_FALSE(slides[0]->IsUnreadable());
  EXPECT_NE(slides[0]->GetThumbnail(0, 0), nullptr) << "the check keeps the thumbnails it makes";
  EXPECT_NE(slides[1]->GetUnreadableReason().Find("truncated"), -1);
  EXPECT_NE(slides[2]->GetUnreadableReason().Find("truncated"), -1);
  EXPECT_NE(slides[3]->GetUnreadableReason().Find("not a picture"), -1);
  EXPECT_EQ(slides[1]->GetUnreadableReason().Find("half.jpg"), -1) << "the path is shown beside it already";
  EXPECT_EQ(slides[2]->GetUnreadableReason().Find("head.jpg"), -1);

  pictavo::test::Canvas tile(104, 78, RGB(255, 255, 255));
  EXPECT_TRUE(slides[2]->DrawThumbnail(tile.Dc(), RECT{0, 0, 104, 78}, POINT{0, 0}, SIZE{104, 78}, 0, 1));
  int red = 0;
  for (int y = 0; y < 78; ++y)
    for (int x = 0; x < 104; ++x)
      if (tile.At(x, y) == RGB(200, 30, 30)) ++red;
  EXPECT_GT(red, 20) << "no crack of the broken-picture mark";

  // The files mended: the next check looks at them again and clears their marks.
  fs::copy_file(whole, dir / "half.jpg", fs::copy_options::overwrite_existing);
  fs::copy_file(whole, dir / "head.jpg", fs::copy_options::overwrite_existing);
  EXPECT_FALSE(project.FindInvalidObject(invalid, broken));
  ASSERT_EQ(broken.GetSize(), 1);
  ASSERT_EQ(broken[0]->m_arrUnreadableImages.GetSize(), 2);
  EXPECT_EQ(broken[0]->m_arrUnreadableImages[0], slides[3]);
  EXPECT_EQ(broken[0]->m_arrUnreadableImages[1], slides[4]);
  EXPECT_FALSE(slides[1]->IsUnreadable());
  EXPECT_FALSE(slides[2]->IsUnreadable());
}

// A photo spoilt or replaced after its thumbnail was made is decoded again by the check before an
// output: a spoilt one is named unreadable, a replaced one gets the new picture as its thumbnail.
TEST(Project, PhotosChangedSinceTheirThumbnailAreCheckedAgain) {
  ScratchDir dir;
  const std::string spoilt = MakePhoto(dir, "spoilt.jpg", 320, 240);
  const std::string replaced = MakePhoto(dir, "replaced.jpg", 320, 240);
  const std::string locked = MakePhoto(dir, "locked.jpg", 320, 240);
  CDVDProject project;
  CDVDAlbumImage* album = AddPhotoAlbum(project, "Trip");
  std::vector<CDVDImage*> slides;
  for (const std::string& path : {spoilt, replaced, locked}) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(path.c_str());
    album->AddDVDImage(slide);
    ASSERT_TRUE(slide->UpdateThumbnail());  // as the photo list makes them
    slides.push_back(slide);
  }
  const std::string bytes = ReadWholeFile(spoilt);
  WriteWholeFile(spoilt, bytes.substr(0, bytes.size() / 3));
  MakePhoto(dir, "replaced.jpg", 160, 240);
  fs::permissions(locked, fs::perms::none);
  const bool root = ::geteuid() == 0;  // root reads a file whatever its permissions
  CDVDAlbumArray invalid;
  CAlbumBreakLinkInfoArray broken;
  EXPECT_FALSE(project.FindInvalidObject(invalid, broken));
  ASSERT_EQ(broken.GetSize(), 1);
  ASSERT_EQ(broken[0]->m_arrUnreadableImages.GetSize(), root ? 1 : 2);
  EXPECT_EQ(broken[0]->m_arrUnreadableImages[0], slides[0]);
  if (!root) EXPECT_EQ(broken[0]->m_arrUnreadableImages[1], slides[2]);
  ASSERT_NE(slides[1]->GetThumbnail(0, 0), nullptr);
  EXPECT_LT(slides[1]->GetThumbnail(0, 0)->GetWidth(), slides[1]->GetThumbnail(0, 0)->GetHeight())
      << "the thumbnail is still the old, wide photo";
  fs::permissions(locked, fs::perms::owner_all);
}

// Disc menus draw each album's cover from its thumbnail and their workers only read it: the check
// before an output makes every album's cover thumbnail current when no list made it or the
// slide's look changed since. The other slides' thumbnails are left to the lists: made for ten
// thousand photos they took minutes and hundreds of megabytes.
TEST(Project, TheCheckMakesEveryAlbumCoverCurrent) {
  ScratchDir dir;
  CDVDProject project;
  CDVDAlbumImage* chosen = AddPhotoAlbum(project, "Chosen cover");
  CDVDAlbumImage* turned = AddPhotoAlbum(project, "Turned cover");
  std::vector<CDVDImage*> slides;
  for (CDVDAlbumImage* album : {chosen, turned})
    for (const char* name : {"one.jpg", "two.jpg"})
      slides.push_back(
          AddSlide(*album, MakePhoto(dir, std::string(album == chosen ? "c-" : "t-") + name, 320, 240)));
  chosen->Set_pAlbumImage(slides[1]);
  ASSERT_TRUE(slides[2]->UpdateThumbnail());
  slides[2]->Put_nRotateAngle(90);
  ASSERT_FALSE(slides[2]->IsThumbnailCurrent());
  CDVDAlbumArray invalid;
  CAlbumBreakLinkInfoArray broken;
  EXPECT_TRUE(project.FindInvalidObject(invalid, broken));
  const struct {
    int slide;
    bool current;
  } kSlides[] = {{0, false}, {1, true}, {2, true}, {3, false}};
  for (const auto& c : kSlides)
    EXPECT_EQ(slides[c.slide]->IsThumbnailCurrent() != FALSE, c.current) << c.slide;
  ASSERT_NE(slides[2]->GetThumbnail(0, 0), nullptr);
  EXPECT_LT(slides[2]->GetThumbnail(0, 0)->GetWidth(), slides[2]->GetThumbnail(0, 0)->GetHeight())
      << "the turned cover still shows the wide picture";
}

TEST(VideoAlbum, ClipsAreReadAndPicturesRefused) {
  ScratchDir dir;
  CDVDAlbumMovie album;
  const std::string clip = MakeClip(dir, "c.mp4", 1.0);
  _DV_LIST_ITEM_DATA* item = album.InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->nWidth, 160);
  EXPECT_EQ(item->nHeight, 120);
  EXPECT_NEAR(item->dblFrameRate, 25.0, 0.01);
  EXPECT_NEAR(static_cast<double>(item->pSource->dwDuration), 1000.0, 100.0);
  EXPECT_EQ(item->pSource->dwEnd, item->pSource->dwDuration);
  EXPECT_EQ(album.InsertVideoFile(MakePhoto(dir, "p.jpg").c_str(), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(album.InsertVideoFile((dir / "none.mp4").c_str(), nullptr, nullptr, 0), nullptr);
  CPtrArray copies;
  CPtrArray one;
  one.Add(item);
  EXPECT_EQ(album.DuplicateVideoItemToPos(one, item, &copies), 1);
  EXPECT_EQ(album.Get_pVideoItemData(0), copies[0]);
  EXPECT_EQ(album.GetAlbumDuration(), 2 * item->GetPlayLength());
}

// A clip whose header claims more than its packets hold is as long as what it holds; a clip that
// holds what it claims keeps its length.
TEST(VideoAlbum, ClipLengthIsWhatTheClipHolds) {
  ScratchDir dir;
  // The movie header's length (version 0: after the version, flags, two times and the time scale).
  const auto claim = [&](const std::string& clip, uint32_t seconds) {
    std::string bytes = ReadWholeFile(clip);
    const size_t at = bytes.find("mvhd");
    ASSERT_NE(at, std::string::npos);
    const auto byte = [&](size_t i) {
      return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    const uint32_t scale = byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
    const uint32_t length = scale * seconds;
    for (int i = 0; i < 4; ++i) bytes[at + 20 + i] = static_cast<char>(length >> (24 - 8 * i));
    WriteWholeFile(clip, bytes);
  };
  struct Case {
    double seconds;
    uint32_t claimed;  // 0: as written
    double expectedMs;
  };
  const Case kCases[] = {{2.0, 36000, 2000}, {2.0, 0, 2000}, {12.0, 0, 12000}, {12.0, 600, 12000}};
  for (const Case& c : kCases) {
    const std::string clip = MakeClip(dir, "c" + std::to_string(&c - kCases) + ".mp4", c.seconds);
    if (c.claimed != 0) claim(clip, c.claimed);
    CDVDAlbumMovie album;
    _DV_LIST_ITEM_DATA* item = album.InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0);
    ASSERT_NE(item, nullptr) << c.seconds;
    EXPECT_NEAR(static_cast<double>(item->pSource->dwDuration), c.expectedMs, 150.0)
        << c.seconds << " s claiming " << c.claimed;
  }
}

TEST(SlideObjects, StackingOrder) {
  struct Case {
    int object;
    BOOL (CDVDImageSpriteArray::*move)(CDVDImageSprite*);
    const char* order;
  } cases[] = {
      {0, &CDVDImageSpriteArray::Forward, "bac"},
      {2, &CDVDImageSpriteArray::Backward, "acb"},
      {0, &CDVDImageSpriteArray::Front, "bca"},
      {2, &CDVDImageSpriteArray::Back, "cab"},
  };
  for (const Case& c : cases) {
    CDVDImage slide(nullptr);
    const char* names = "abc";
    for (int i = 0; i < 3; ++i) {
      auto* text = new CDVDImageText(&slide);
      text->Set_strText(std::string(1, names[i]).c_str());
      slide.AddImageSprite(text, 0);
    }
    CDVDImageSprite* moved = slide.m_arrSprites[c.object];
    EXPECT_TRUE((slide.m_arrSprites.*c.move)(moved));
    std::string order;
    for (INT_PTR i = 0; i < slide.m_arrSprites.GetSize(); ++i)
      order += static_cast<CDVDImageText*>(slide.m_arrSprites[i])->Get_strText().GetString();
    EXPECT_EQ(order, c.order);
    EXPECT_TRUE(slide.m_arrSprites.IsFront(slide.m_arrSprites[2]));
    EXPECT_TRUE(slide.m_arrSprites.IsBack(slide.m_arrSprites[0]));
  }
}

TEST(SlideObjects, HitCodesAtTheEditorsScale) {
  CDVDImageProps art;
  art.Set_ptPosition(POINT{100, 50});
  art.Set_szSize(SIZE{200, 100});
  art.Set_fFactor(0.5f);  // shown at half size: client rectangle (110, 35)-(210, 85) from origin (60, 10)
  const POINT origin{60, 10};
  EXPECT_TRUE(art.GetBoundRect(origin) == CRect(110, 35, 210, 85));
  struct Case {
    POINT at;
    BOOL handles;
    int code;
  } cases[] = {{{110, 35}, TRUE, 1},  {{160, 35}, TRUE, 2},   {{210, 35}, TRUE, 3}, {{210, 60}, TRUE, 4},
               {{208, 83}, TRUE, 5},  {{160, 85}, TRUE, 6},   {{110, 85}, TRUE, 7}, {{110, 60}, TRUE, 8},
               {{150, 60}, TRUE, -1}, {{110, 35}, FALSE, -1}, {{300, 60}, TRUE, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(art.HitTest(origin, c.at, c.handles), c.code) << c.at.x << "," << c.at.y;
  EXPECT_TRUE(art.HiTest(POINT{60, 30}));
  EXPECT_FALSE(art.HiTest(POINT{10, 10}));
}

TEST(SlideObjects, TextSizeGrowsWithItsLines) {
  CDVDImageText text;
  text.Set_strText("Hello");
  text.SetTextSize();
  const CSize one = text.Get_szSize();
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(one.cy, 0);
  text.Set_strText("Hello\r\nHello");
  text.SetTextSize();
  EXPECT_EQ(text.Get_szSize().cx, one.cx);
  EXPECT_GT(text.Get_szSize().cy, one.cy);
  LOGFONT lf;
  CDVDImageText::FillLogFont(&text.GetDVDImageTextFont(), &lf, 0.5f);
  EXPECT_EQ(lf.lfHeight, text.GetFontSize() * 5);
}

// Measured again after an edit, a text keeps its alignment's anchor: the left edge, the centre or
// the right edge of the box it had; a style edit keeps a box the words still fit in, so Bold off
// and on again leaves the box as the user had it.
TEST(SlideObjects, ARemeasureKeepsTheAlignmentsAnchor) {
  struct Case {
    const char* what;
    int align;
    bool keepFitting;
    int anchorOf;  // 0 left edge, 1 centre, 2 right edge
  };
  const Case cases[] = {{"left", 0, false, 0},          {"centred", 1, false, 1},
                        {"right", 2, false, 2},         {"no alignment", -1, false, 0},
                        {"centred, style", 1, true, 1}, {"right, style", 2, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDVDImageText text;
    _DVDImageTextFont font = text.GetDVDImageTextFont();
    font.nFontSize = 28;
    font.nAlign = c.align;
    text.SetDVDImageTextFont(&font);
    text.Set_strText("Our summer by the sea");
    const CRect wide(40, 100, 40 + 688, 100 + 80);
    text.Set_ptPosition(wide.TopLeft());
    text.Set_szSize(wide.Size());
    const auto anchor = [&](const CRect& box) {
      return c.anchorOf == 0 ? box.left * 2 : c.anchorOf == 1 ? box.left + box.right : box.right * 2;
    };
    const auto box = [&] { return CRect(text.Get_ptPosition(), text.Get_szSize()); };
    // Bold off and on again.
    font.bBold = 1;
    text.SetDVDImageTextFont(&font);
    text.Remeasure(c.keepFitting);
    font.bBold = 0;
    text.SetDVDImageTextFont(&font);
    text.Remeasure(c.keepFitting);
    if (c.keepFitting) {
      EXPECT_EQ(box(), wide);
    } else {
      EXPECT_LT(box().Width(), wide.Width());
      EXPECT_NEAR(anchor(box()), anchor(wide), 2);
      EXPECT_EQ(box().top, wide.top);
    }
    // Words that no longer fit grow the box about the same anchor.
    const CRect before = box();
    text.Set_strText("Our summer by the sea, the hills and the old town walls at night");
    text.Remeasure(c.keepFitting);
    EXPECT_GT(box().Width(), before.Width());
    EXPECT_NEAR(anchor(box()), anchor(before), 1);
  }
}

TEST(TextMacros, ExpandForTheSlide) {
  CDVDImage slide(nullptr);
  slide.Put_strPathName("/photos/Rome/colosseum.jpg");
  CTextMacro macro;
  macro.Put_pDVDImage(&slide);
  macro.Put_nSlideCount(12);
  macro.Put_nSlideIndex(4);
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {{"$[F]", "colosseum.jpg"},
               {"$[f]", "colosseum"},
               {"$[e]", "jpg"},
               {"$[o]", "Rome"},
               {"$[D]", "/photos/Rome/colosseum.jpg"},
               {"Slide $[p] of $[P]", "Slide 5 of 12"},
               {"$[x] and $", "$[x] and $"}};
  for (const Case& c : cases) EXPECT_EQ(macro.ConvertNormalOutput(c.text), c.expanded) << c.text;
  for (int i = 0; i < CTextMacro::kMacroCount; ++i) EXPECT_FALSE(CTextMacro::GetMacroString(i).IsEmpty());
  EXPECT_TRUE(CTextMacro::GetMacroString(9).IsEmpty());
}

// A name drawn into the video cannot pass for another: its directional controls are shown, the
// name isolated from the caption's own words.
TEST(TextMacros, NamesShowTheirDirectionalControls) {
  CDVDImage slide(nullptr);
  slide.Put_strPathName("/photos/Rechnung\u202E2024/Invoice\u202Efdp.jpg");
  CTextMacro macro;
  macro.Put_pDVDImage(&slide);
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {{"$[F]", "\u2068Invoice[U+202E]fdp.jpg\u2069"},
               {"Photo $[f]!", "Photo \u2068Invoice[U+202E]fdp\u2069!"},
               {"$[o]", "\u2068Rechnung[U+202E]2024\u2069"},
               {"$[D]", "\u2068/photos/Rechnung[U+202E]2024/Invoice[U+202E]fdp.jpg\u2069"}};
  for (const Case& c : cases) EXPECT_EQ(macro.ConvertNormalOutput(c.text), c.expanded) << c.text;
}

TEST(ProjectHelpers, LineEndsRoundTrip) {
  CString text("one\r\ntwo\nthree");
  CDVDProject::Dos2Unix(text);
  EXPECT_EQ(text, "one\ntwo\nthree");
  CDVDProject::Unix2Dos(text);
  EXPECT_EQ(text, "one\r\ntwo\r\nthree");
  EXPECT_EQ(CDVDProject::FilterFileNameIllegalChar("a/b:c?.mp4"), "a_b_c_.mp4");
  EXPECT_EQ(CDVDProject::FilterPathIllegalChar("/out/a:b"), "/out/a_b");
}

// The temporary folders and the photo cache hold the user's photos and paths: a base the program
// makes is the user's alone, and so is the Temp folder it makes in any base. A base or a Temp
// folder that is there already may be a folder the user shares on purpose: its permissions stay
// as they are.
TEST(ProjectHelpers, TemporaryBaseIsPrivateUnlessItWasThere) {
  ScratchDir dir;
  constexpr auto kOpen = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                         fs::perms::others_read | fs::perms::others_exec;
  struct Case {
    const char* what;
    bool exists;              // made open (0755) before
    fs::perms stays;          // the base's permissions afterwards
    bool tempExists = false;  // its Temp folder too
  };
  for (const Case& c : {Case{"made", false, fs::perms::owner_all}, Case{"shared", true, kOpen},
                        Case{"temp there", true, kOpen, true}}) {
    const std::string base = dir / c.what;
    if (c.exists) {
      fs::create_directories(base);
      fs::permissions(base, kOpen);
      fs::create_directories(base + "-cache");
      fs::permissions(base + "-cache", kOpen);
    }
    if (c.tempExists) {
      fs::create_directories(base + "/Temp");
      fs::permissions(base + "/Temp", kOpen);
    }
    CDVDProject project;
    project.Put_strTempFilePathBase(base.c_str());
    ASSERT_FALSE(project.Get_strTempFilePath().IsEmpty());
    EXPECT_EQ(fs::status(base).permissions() & fs::perms::mask, c.stays) << c.what;
    EXPECT_EQ(fs::status(base + "/Temp").permissions() & fs::perms::mask,
              c.tempExists ? kOpen : fs::perms::owner_all)
        << c.what;
    const CString saved = CDVDProject::g_m_strAppTempPathBase;
    CDVDProject::g_m_strAppTempPathBase = (base + "-cache").c_str();
    (void)CDVDProject::GetZvCacheFolderBase();
    CDVDProject::g_m_strAppTempPathBase = saved;
    EXPECT_EQ(fs::status(base + "-cache").permissions() & fs::perms::mask, c.stays) << c.what;
  }
}

TEST(ProjectHelpers, TemporaryFolderOfThisRun) {
  ScratchDir dir;
  CDVDProject project;
  project.Put_strTempFilePathBase(dir.Path().c_str());
  const std::string folder(project.Get_strTempFilePath().View());
  ASSERT_EQ(folder.back(), '/');
  const fs::path made = fs::path(folder).parent_path();
  EXPECT_TRUE(fs::is_directory(made));
  EXPECT_EQ(made.parent_path(), fs::path(dir / "Temp"));
  EXPECT_EQ(made.filename().string().size(), 12u);
  EXPECT_EQ(made.filename().string().find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(project.Get_strTempFilePath(), folder.c_str());
  // A second copy started in the same second gets a folder of its own.
  CDVDProject second;
  second.Put_strTempFilePathBase(dir.Path().c_str());
  EXPECT_NE(second.Get_strTempFilePath(), folder.c_str());
  EXPECT_TRUE(CDVDProject::RemoveAllDirectories(made.c_str()));
  EXPECT_FALSE(fs::exists(made));
  EXPECT_FALSE(CDVDProject::RemoveAllDirectories("/"));
}

// Every new or opened project applies the settings again: it gets a folder of its own, and the one
// it replaces is given up (no descriptor held) and removed, however many projects a day's use
// opens.
TEST(ProjectHelpers, ANewProjectsFolderReplacesTheOldOneWithoutALeak) {
  ScratchDir dir;
  auto openDescriptors = [] {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
  };
  CDVDProject project;
  project.Put_strTempFilePathBase(dir.Path().c_str());
  std::string before(project.Get_strTempFilePath().View());
  const size_t descriptors = openDescriptors();
  for (int cycle = 0; cycle < 16; ++cycle) {
    // A file of the project before: an album's stream, named by the album's number.
    WriteWholeFile(before + "album_0001.mpg", "the project before's album");
    project.Put_strTempFilePathBase(dir.Path().c_str());
    const std::string now(project.Get_strTempFilePath().View());
    EXPECT_TRUE(fs::is_directory(now)) << cycle;
    EXPECT_FALSE(fs::exists(now + "album_0001.mpg"))
        << cycle;  // a folder made in the same second has its name
    EXPECT_FALSE(fs::exists(before + "album_0001.mpg")) << cycle;
    before = now;
  }
  EXPECT_EQ(openDescriptors(), descriptors);
  size_t folders = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "Temp")) ++folders;
  EXPECT_EQ(folders, 1u);
}

// A new project's run folder that cannot be made (a file stands where "Temp" was, the base's disk
// became read-only since the start) is not passed off as the run's own: the project says which
// folder and why until one can be made again, and then has a folder of its own once more.
TEST(ProjectHelpers, ARunFolderThatCannotBeMadeIsSaidUntilItCanBe) {
  struct Case {
    const char* what;
    bool readOnlyDisk;  // else a file in place of "Temp"
    int error;
  };
  for (const Case& c :
       {Case{"a file in place of Temp", false, ENOTDIR}, Case{"read-only disk", true, EROFS}}) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string base = dir / "base";
    std::optional<pictavo::test::SmallDisk> disk;
    if (c.readOnlyDisk) {
      disk.emplace(base, 512);
      if (!disk->Mounted()) {
        std::cout << "no tmpfs can be mounted here: " << c.what << " left out\n";
        continue;
      }
      // A folder of the user's own, as a chosen base is; a new tmpfs is writable by all.
      ASSERT_EQ(::chmod(base.c_str(), 0700), 0);
    }
    CDVDProject project;
    project.Put_strTempFilePathBase(base.c_str());
    std::string folder;
    ASSERT_EQ(project.TempFolderError(folder), 0);
    const std::string first(project.Get_strTempFilePath().View());
    EXPECT_EQ(folder + "/", first);
    // File > New: the old folder goes; the new one can't be made.
    project.Put_strTempFilePathBase(base.c_str());
    if (c.readOnlyDisk) {
      ASSERT_TRUE(disk->MakeReadOnly());
    } else {
      ASSERT_TRUE(CDVDProject::RemoveAllDirectories((base + "/Temp").c_str()));
      WriteWholeFile(base + "/Temp", "the user's file named Temp");
    }
    EXPECT_EQ(project.TempFolderError(folder), c.error);
    EXPECT_EQ(folder, base + "/Temp");
    EXPECT_FALSE(
        fs::exists(std::string(project.Get_strTempFilePath().View()) + pictavo::data::kRunFolderMarker));
    // The disk writable again: the next question gets a folder of the run's own.
    if (c.readOnlyDisk) {
      ASSERT_EQ(::mount("tmpfs", base.c_str(), "tmpfs", MS_REMOUNT, nullptr), 0);
    } else {
      EXPECT_EQ(ReadWholeFile(base + "/Temp"), "the user's file named Temp");
      fs::remove(base + "/Temp");
    }
    EXPECT_EQ(project.TempFolderError(folder), 0);
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(base + "/Temp"));
    EXPECT_EQ(pictavo::data::OwnerOfRunFolder(folder), pictavo::data::RunFolderOwner::kThisProcess);
    EXPECT_TRUE(pictavo::data::RemoveRunFolderUnlessHeld(folder));
  }
}

// A temporary base another account owns (a family's shared folder): that account could swap any
// entry in it for a link, so this account's folders go in a private folder of the program's own
// making elsewhere, none in the shared one; the other account's Temp folder, log and photo cache
// stay as they are.
TEST(ProjectHelpers, ASharedTemporaryBaseGivesEachAccountItsOwnFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder another account's needs root";
  ScratchDir dir;
  const std::string base = dir / "Family";
  fs::create_directories(base + "/Temp");
  fs::create_directories(base + "/PhotosCache");
  WriteWholeFile(base + "/zel.log", "the other account's log\n");
  constexpr uid_t kOther = 65534;
  for (const std::string& item : {base + "/Temp", base + "/PhotosCache", base + "/zel.log", base})
    ASSERT_EQ(::chown(item.c_str(), kOther, kOther), 0);
  ASSERT_EQ(::chmod(base.c_str(), 01777), 0);
  ASSERT_EQ(::chmod((base + "/Temp").c_str(), 0700), 0);
  const passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  CDVDProject project;
  project.Put_strTempFilePathBase(base.c_str());
  const std::string own(project.Get_strTempFilePathBase().View());
  EXPECT_NE(own.rfind(base, 0), 0u) << own;
  EXPECT_FALSE(fs::exists(fs::symlink_status(base + "/" + me->pw_name)));
  EXPECT_EQ(fs::path(std::string(project.Get_strTempFilePath().View())).parent_path().parent_path(),
            fs::path(own + "/Temp"));
  struct stat mine {};
  ASSERT_EQ(::lstat(own.c_str(), &mine), 0);
  EXPECT_TRUE(S_ISDIR(mine.st_mode));
  EXPECT_EQ(mine.st_uid, ::geteuid());
  EXPECT_EQ(mine.st_mode & 07777, 0700u);
  struct stat other {};
  ASSERT_EQ(::stat((base + "/Temp").c_str(), &other), 0);
  EXPECT_EQ(other.st_uid, kOther);
  EXPECT_EQ(other.st_mode & 07777, 0700u);
  EXPECT_EQ(ReadWholeFile(base + "/zel.log"), "the other account's log\n");
}

TEST(AlbumDiscVideo, EncodeNeededUntilAWholeFileOfTheUnchangedAlbumExists) {
  struct Case {
    const char* what;
    BOOL encodeDirty;
    int fileBytes;  // -1: no file
    BOOL need;
    LONGLONG size;
  };
  const Case kCases[] = {
      {"never made", TRUE, -1, TRUE, 0},
      {"made, unchanged", FALSE, 2048, FALSE, 2048},
      {"made, changed since", TRUE, 2048, TRUE, 2048},
      {"file lost", FALSE, -1, TRUE, 0},
      {"file empty", FALSE, 0, TRUE, 0},
  };
  CDVDProject project;
  CDVDAlbumImage* album = AddPhotoAlbum(project, "Disc");
  const std::string mpg = std::string(album->Get_strEncodeFileAllName().GetString()) + ".mpg";
  fs::create_directories(fs::path(mpg).parent_path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::remove(mpg);
    if (c.fileBytes >= 0) WriteWholeFile(mpg, std::string(static_cast<size_t>(c.fileBytes), 'x'));
    album->Put_bEncodeDirty(c.encodeDirty);
    EXPECT_EQ(album->IsNeedEncode(), c.need);
    EXPECT_EQ(album->Get_llMpegSize(), c.size);
  }
  fs::remove(mpg);
}

TEST(AlbumDiscVideo, SubtitlesAreThereWhenAnySlideHasText) {
  Lettered slides("abc");
  EXPECT_FALSE(slides.album.HasSubtitle());
  slides['c']->Set_strSubtitle("Hello");
  EXPECT_TRUE(slides.album.HasSubtitle());
}
