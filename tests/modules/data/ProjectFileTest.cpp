// The r7m project file: a full round trip, damaged, newer and foreign files, missing media, failed
// saves that keep the old file, and projects moved with their photos.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "modules/data/ProjectFileFields.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/FileFaults.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Path.h"
#include "tests/modules/data/DataFixtures.h"
#include "tests/support/BusyShare.h"
#include "tests/support/FaultShare.h"
#include "tests/support/SlideProject.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestInChild.h"

using namespace datatest;

namespace {

void SetText(_ALBUM_TEXT_SETTINGS& text, int enabled, int seconds, const char* body) {
  text.bEnabled = enabled;
  text.nDuration = seconds;
  text.nFontSize = 40 + seconds;
  text.clrFont = RGB(10, 20, 30 + seconds);
  text.clrBackground = RGB(1, 2, 3);
  std::strncpy(text.szText, body, sizeof text.szText - 1);
}

// Two photo albums with slides, objects, per-slide transitions and durations and two trimmed music
// clips each, and a video album.
struct Sample {
  ScratchDir dir;
  CDVDProject project;
  std::string clip;

  Sample() {
    project.GetOptionsData()->nTVSystem = 1;
    project.GetOptionsData()->nAspectCorrection = 1;
    project.GetOptionsData()->bAntiFlicker = 1;
    _PROJECT_OPTIONS_DATA& disc = *project.GetOptionsData();
    std::strcpy(disc.fileSystem.szVolumeLabel, "HOLIDAY_2026");
    std::strcpy(disc.fileSystem.szPublisher, "Ann & \"Bob\"");
    std::strcpy(disc.fileSystem.szCopyright, "(c) us");
    disc.fileSystem.bSaveExtraFiles = 1;
    disc.nSpeedIndex = 3;
    disc.nCopies = 2;
    disc.nSimulateWriting = 0;
    disc.bBurnProof = 1;
    disc.bOutputImage = 1;
    std::strcpy(disc.szImagePath, "/home/u/disc.iso");
    project.SetExtraFilesFolder("Extras");
    project.GetExtraFilesArray()->Add((dir / "readme.txt").c_str());
    project.SetMenuTemplateName("19basic.xml");
    // The disc menu: pictures, options other than the defaults, a styled and moved title.
    disc.bGrayMenuImages = 1;
    disc.bShowAlbumIndex = 0;
    disc.bShowPageIndex = 0;
    disc.bMenuDurationFixed = 0;
    disc.nMenuDurationSeconds = 45;
    disc.nPlaybackMode = 3;
    fs::create_directories(dir / "menu");
    std::ofstream(dir / "menu/back.jpg") << "picture";
    project.GetDiscMenuBackgroundImages()->Add((dir / "menu/back.jpg").c_str());
    _DiscMenuFont title{};
    title.bUserDefined = 1;
    std::strcpy(title.szFaceName, "DejaVu Serif");
    title.clrFont = RGB(250, 200, 10);
    title.nFontSize = 40;
    title.clrShadow = RGB(1, 2, 3);
    title.nShadowSize = 4;
    title.x = 120;
    title.y = -8;
    title.nWidth = 300;
    title.nHeight = 50;
    project.SetTitleFont(title);
    project.SetMenuTitle("Été \"à\" <Nice> & co");  // typed on the menu's Edit tab
    for (int a = 0; a < 2; ++a) {
      CDVDAlbumImage* album = AddPhotoAlbum(project, a == 0 ? "Summer \"Rome\" & <Paris>" : "Winter");
      album->Set_nOneDuration(-1, 1 + a);
      album->Set_nTwoDuration(-1, 4 + a);
      album->Set_clrBackground(RGB(12, 34, 56 + a));
      album->Set_bAutoPanZoom(a == 0);
      album->Set_bMusicFadeInOut(a == 1);
      album->Set_dwTransDurationType(static_cast<DWORD>(a));
      album->GetAlbumEffect()->SetThemeName("Holiday");
      _DiscMenuFont name{};
      name.bUserDefined = a;
      name.nFontSize = 20 + a;
      name.bShadow = 1;
      name.x = 300 + a;
      name.y = 400;
      album->SetAlbumMenuFont(name);
      if (a == 0) album->SetAlbumMenuText("Plage \"& <soleil>\" été");  // typed on the Edit tab
      SetText(*album->GetAlbumEffect()->GetTitleSettings(), 1, 5 + a, "Line one\nLine two");
      SetText(*album->GetAlbumEffect()->GetCreditSettings(), a, 3, "The end");
      CDVDSubtitleFont font;
      font.Set_strCharset("Greek");
      font.Set_nFontSize(30 + a);
      font.Set_strFontFileName("/usr/share/fonts/x.ttf");
      album->SetDVDSubtitleFont(font);
      for (int s = 0; s < 3; ++s) {
        CDVDImage* slide = AddSlide(
            *album, MakePhoto(dir, "photos/a" + std::to_string(a) + "_" + std::to_string(s) + ".jpg"));
        slide->Set_strTransName(("Wipe " + std::to_string(s)).c_str());
        slide->Put_nOneDuration(s == 1 ? 3 : -1);
        slide->Put_nTwoDuration(s == 2 ? 7 : -1);
        slide->Put_nRotateAngle(90 * s);
        slide->Set_strSubtitle("$[F] on $[t]");
        if (s == 1) {
          _tagPhotoPanZoomSaveParam saved;
          saved.fEndZoom = 150;
          saved.fStartPanX = -12.5;
          slide->Set_nPanZoom(DVD_PANZOOM_CUSTOM, &saved);
          _tagPhotoIntensityParam intensity;
          intensity.nBrightness = -30;
          intensity.nGamma = 70;
          slide->Set_pPhotoIntensityParam(&intensity);
          slide->ToggleAutoAdjustExposure(nullptr);
          _AUDIO_SOURCE note;
          note.strPathName = MakeMusic(dir, "sound/note.mp3", 1).c_str();
          note.nSourceLength = 1000;
          note.nTrimEnd = 800;
          slide->SetAnnotation(&note);
        }
        if (s == 2) slide->Set_nPanZoom(4, nullptr);
        auto* text = new CDVDImageText(slide);
        text->Set_strText("Hello\nworld");
        text->Set_ptPosition(POINT{100 + s, 200});
        text->Set_szSize(SIZE{300, 80});
        _DVDImageTextFont style = text->GetDVDImageTextFont();
        style.bBold = 1;
        style.effect.brush.nBrushType = 1;
        style.effect.brush.clrGradient2 = RGB(9, 8, 7);
        std::strcpy(style.effect.brush.szTextureFile, "wood.jpg");
        text->SetDVDImageTextFont(&style);
        slide->AddImageSprite(text, 0);
        auto* art = new CDVDImageProps(slide);
        art->Set_strPathName(MakePhoto(dir, "art/star.jpg", 16, 16).c_str());
        art->Set_ptPosition(POINT{5, 6});
        art->Set_szSize(SIZE{70, 80});
        slide->AddImageSprite(art, 0);
      }
      album->Set_pAlbumImage(album->GetImage(1));
      album->m_pCurImage = album->GetImage(2);
      auto* banner = new CDVDImageText();
      banner->Set_strText("Album-wide");
      album->AddImageSprite(banner, 0);
      for (int m = 0; m < 2; ++m) {
        _AUDIO_SOURCE music;
        music.strPathName = MakeMusic(dir, "music/track" + std::to_string(m) + ".mp3", 2).c_str();
        music.nSourceLength = 2000;
        music.nTrimStart = 250 * m;
        music.nTrimEnd = 1500;
        music.nStartPos = m * 1500;
        album->AddBackgroundMusic(music);
      }
    }
    CDVDAlbumMovie* video = project.AllocMovieAlbum(nullptr);
    video->Set_strAlbumName("Clips");
    project.AddAlbum(video);
    clip = MakeClip(dir, "video/clip.mp4", 1.0);
    _DV_LIST_ITEM_DATA* item = video->InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0);
    EXPECT_NE(item, nullptr);
    if (item != nullptr) item->pSource->dwStart = 100;
  }
};

void ExpectSameText(const _ALBUM_TEXT_SETTINGS& a, const _ALBUM_TEXT_SETTINGS& b, const std::string& what) {
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what;
}

void ExpectSameSprites(const CDVDImageSpriteArray& a, const CDVDImageSpriteArray& b,
                       const std::string& what) {
  ASSERT_EQ(a.GetSize(), b.GetSize()) << what;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) {
    const CDVDImageSprite& x = *a[i];
    const CDVDImageSprite& y = *b[i];
    EXPECT_EQ(x.GetSpriteType(), y.GetSpriteType()) << what;
    EXPECT_TRUE(x.Get_ptPosition() == y.Get_ptPosition()) << what;
    EXPECT_TRUE(x.Get_szSize() == y.Get_szSize()) << what;
    EXPECT_EQ(x.Get_srRange(), y.Get_srRange()) << what;
    if (x.GetSpriteType() == DVD_SPRITE_TEXT) {
      const auto& tx = static_cast<const CDVDImageText&>(x);
      const auto& ty = static_cast<const CDVDImageText&>(y);
      EXPECT_EQ(tx.Get_strText(), ty.Get_strText()) << what;
      EXPECT_EQ(std::memcmp(&tx.GetDVDImageTextFont(), &ty.GetDVDImageTextFont(), sizeof(_DVDImageTextFont)),
                0)
          << what;
    } else {
      EXPECT_EQ(static_cast<const CDVDImageProps&>(x).Get_strPathName(),
                static_cast<const CDVDImageProps&>(y).Get_strPathName())
          << what;
    }
  }
}

void ExpectSameSlide(const CDVDImage& a, const CDVDImage& b, const std::string& what) {
  EXPECT_EQ(a.Get_strPathName(), b.Get_strPathName()) << what;
  EXPECT_EQ(a.Get_nImageType(), b.Get_nImageType()) << what;
  EXPECT_EQ(a.Get_nOneDuration(), b.Get_nOneDuration()) << what;
  EXPECT_EQ(a.Get_nTwoDuration(), b.Get_nTwoDuration()) << what;
  EXPECT_EQ(a.Get_strTransName(), b.Get_strTransName()) << what;
  EXPECT_EQ(a.Get_nPanZoom(), b.Get_nPanZoom()) << what;
  EXPECT_EQ(a.Get_nRotateAngle(), b.Get_nRotateAngle()) << what;
  EXPECT_EQ(a.Get_bAutoExposure(), b.Get_bAutoExposure()) << what;
  EXPECT_EQ(a.Get_strOrgSubtilte(), b.Get_strOrgSubtilte()) << what;
  ASSERT_EQ(a.GetpPhotoPanZoomSaveParam() != nullptr, b.GetpPhotoPanZoomSaveParam() != nullptr) << what;
  if (a.GetpPhotoPanZoomSaveParam())
    EXPECT_TRUE(*a.GetpPhotoPanZoomSaveParam() == *b.GetpPhotoPanZoomSaveParam()) << what;
  ASSERT_EQ(a.Get_pPhotoIntensityParam() != nullptr, b.Get_pPhotoIntensityParam() != nullptr) << what;
  if (a.Get_pPhotoIntensityParam())
    EXPECT_TRUE(a.Get_pPhotoIntensityParam()->IsEqual(*b.Get_pPhotoIntensityParam())) << what;
  ASSERT_EQ(a.GetAnnotation() != nullptr, b.GetAnnotation() != nullptr) << what;
  if (a.GetAnnotation()) EXPECT_TRUE(*a.GetAnnotation() == *b.GetAnnotation()) << what;
  ExpectSameSprites(a.m_arrSprites, b.m_arrSprites, what + " objects");
}

void ExpectSameMenuFont(const _DiscMenuFont& a, const _DiscMenuFont& b, const std::string& what) {
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what << " menu text record";
}

void ExpectSameProject(const CDVDProject& a, const CDVDProject& b) {
  EXPECT_EQ(std::memcmp(a.GetOptionsData(), b.GetOptionsData(), sizeof(_PROJECT_OPTIONS_DATA)), 0);
  ExpectSameMenuFont(a.GetTitleFont(), b.GetTitleFont(), "title");
  ASSERT_EQ(a.GetDiscMenuBackgroundImages()->GetSize(), b.GetDiscMenuBackgroundImages()->GetSize());
  for (INT_PTR i = 0; i < a.GetDiscMenuBackgroundImages()->GetSize(); ++i)
    EXPECT_EQ((*a.GetDiscMenuBackgroundImages())[i], (*b.GetDiscMenuBackgroundImages())[i]);
  EXPECT_EQ(a.GetMenuTemplateName(), b.GetMenuTemplateName());
  EXPECT_EQ(a.GetMenuTitle(), b.GetMenuTitle());
  EXPECT_EQ(a.GetExtraFilesFolder(), b.GetExtraFilesFolder());
  ASSERT_EQ(a.GetExtraFilesArray()->GetSize(), b.GetExtraFilesArray()->GetSize());
  for (INT_PTR i = 0; i < a.GetExtraFilesArray()->GetSize(); ++i)
    EXPECT_EQ((*a.GetExtraFilesArray())[i], (*b.GetExtraFilesArray())[i]);
  ASSERT_EQ(a.GetAlbumCount(), b.GetAlbumCount());
  for (int i = 0; i < a.GetAlbumCount(); ++i) {
    const CDVDAlbumBase& x = *a.GetAlbum(i);
    const CDVDAlbumBase& y = *b.GetAlbum(i);
    const std::string what = "album " + std::to_string(i);
    EXPECT_EQ(x.Get_strAlbumName(), y.Get_strAlbumName()) << what;
    EXPECT_EQ(x.GetAlbumMenuText(), y.GetAlbumMenuText()) << what;
    EXPECT_EQ(x.IsImageAlbum(), y.IsImageAlbum()) << what;
    ExpectSameMenuFont(x.GetAlbumMenuFont(), y.GetAlbumMenuFont(), what);
    EXPECT_EQ(x.GetAlbumEffect()->GetThemeName(), y.GetAlbumEffect()->GetThemeName()) << what;
    EXPECT_TRUE(x.GetDVDSubtitleFont() == y.GetDVDSubtitleFont()) << what;
    ExpectSameText(*x.GetAlbumEffect()->GetTitleSettings(), *y.GetAlbumEffect()->GetTitleSettings(),
                   what + " title");
    ExpectSameText(*x.GetAlbumEffect()->GetThemeTextSettings(), *y.GetAlbumEffect()->GetThemeTextSettings(),
                   what + " theme");
    ExpectSameText(*x.GetAlbumEffect()->GetCreditSettings(), *y.GetAlbumEffect()->GetCreditSettings(),
                   what + " credits");
    if (x.IsImageAlbum()) {
      const auto& p = static_cast<const CDVDAlbumImage&>(x);
      const auto& q = static_cast<const CDVDAlbumImage&>(y);
      EXPECT_EQ(p.Get_nOneDuration(-1), q.Get_nOneDuration(-1)) << what;
      EXPECT_EQ(p.Get_nTwoDuration(-1), q.Get_nTwoDuration(-1)) << what;
      EXPECT_EQ(p.Get_clrBackground(), q.Get_clrBackground()) << what;
      EXPECT_EQ(p.Get_bAutoPanZoom(), q.Get_bAutoPanZoom()) << what;
      EXPECT_EQ(p.Get_bMusicFadeInOut(), q.Get_bMusicFadeInOut()) << what;
      EXPECT_EQ(p.Get_dwTransDurationType(), q.Get_dwTransDurationType()) << what;
      EXPECT_EQ(p.IndexOf(p.Get_pAlbumImage()), q.IndexOf(q.Get_pAlbumImage())) << what;
      EXPECT_EQ(p.IndexOf(p.m_pCurImage), q.IndexOf(q.m_pCurImage)) << what;
      ASSERT_EQ(p.GetMusicCount(), q.GetMusicCount()) << what;
      for (int m = 0; m < p.GetMusicCount(); ++m)
        EXPECT_TRUE(*p.GetMusic(m) == *q.GetMusic(m)) << what << " music " << m;
      ExpectSameSprites(p.m_arrSprites, q.m_arrSprites, what + " album objects");
      ASSERT_EQ(p.GetImageCount(), q.GetImageCount()) << what;
      for (int s = 0; s < p.GetImageCount(); ++s)
        ExpectSameSlide(*p.GetImage(s), *q.GetImage(s), what + " slide " + std::to_string(s));
    } else {
      const auto& p = static_cast<const CDVDAlbumMovie&>(x);
      const auto& q = static_cast<const CDVDAlbumMovie&>(y);
      ASSERT_EQ(p.Get_nVideoItemCount(), q.Get_nVideoItemCount()) << what;
      for (int c = 0; c < p.Get_nVideoItemCount(); ++c) {
        const _DV_LIST_ITEM_DATA& u = *p.Get_pVideoItemData(c);
        const _DV_LIST_ITEM_DATA& v = *q.Get_pVideoItemData(c);
        EXPECT_EQ(u.strPathName, v.strPathName) << what;
        EXPECT_EQ(u.nWidth, v.nWidth) << what;
        EXPECT_EQ(u.nHeight, v.nHeight) << what;
        EXPECT_DOUBLE_EQ(u.dblFrameRate, v.dblFrameRate) << what;
        EXPECT_EQ(u.pSource->dwDuration, v.pSource->dwDuration) << what;
        EXPECT_EQ(u.pSource->dwStart, v.pSource->dwStart) << what;
        EXPECT_EQ(u.pSource->dwEnd, v.pSource->dwEnd) << what;
      }
    }
  }
}

struct ProgressLog {
  std::vector<float> fractions;
  static int Hook(void* self, float fraction) {
    static_cast<ProgressLog*>(self)->fractions.push_back(fraction);
    return 0;
  }
};

BOOL Open(CDVDProject& project, const std::string& path, CStringArray& missing) {
  int count = -1;
  const BOOL ok = project.OpenFromFile(path.c_str(), count, missing, 0, -1);
  if (ok) EXPECT_EQ(count, missing.GetSize());
  return ok;
}

}  // namespace

TEST(ProjectFile, RoundTripKeepsEveryField) {
  Sample sample;
  ASSERT_EQ(sample.project.GetAlbumCount(), 3);
  ASSERT_EQ(static_cast<CDVDAlbumMovie*>(sample.project.GetAlbum(2))->Get_nVideoItemCount(), 1);
  const std::string file = sample.dir / "trip.r7m";
  ProgressLog log;
  CDVDProject::g_m_readwrite_callback = &ProgressLog::Hook;
  CDVDProject::g_m_readwrite_callback_userdata = &log;
  ASSERT_TRUE(sample.project.SaveToFile(file.c_str())) << CDVDProject::GetLastFileError().GetString();
  EXPECT_FALSE(sample.project.Get_bDirty());
  CDVDProject reopened;
  CStringArray missing;
  ASSERT_TRUE(Open(reopened, file, missing)) << CDVDProject::GetLastFileError().GetString();
  CDVDProject::g_m_readwrite_callback = nullptr;
  EXPECT_EQ(missing.GetSize(), 0);
  EXPECT_FALSE(reopened.Get_bDirty());
  ExpectSameProject(sample.project, reopened);
  // Progress runs from 0 to 1 for the save and again for the open, never backwards within one.
  ASSERT_GE(log.fractions.size(), 4u);
  EXPECT_EQ(log.fractions.front(), 0.0f);
  EXPECT_EQ(log.fractions.back(), 1.0f);
}

// Whoever shows the progress of an open takes it down on the last report: a file refused part-way
// reports its end as well, or the popup would stay over the window for good.
TEST(ProjectFile, AnOpenRefusedPartWayStillReportsItsEnd) {
  ScratchDir dir;
  const std::string head = "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\">";
  std::string slides;
  for (int i = 0; i < 200001; ++i) slides += "<slide/>";
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"a name too long",
       head + "<album kind=\"photo\" name=\"" + std::string(5000, 'A') + "\"/></pictavo_project>"},
      {"too many slides", head + "<album kind=\"photo\">" + slides + "</album></pictavo_project>"},
      {"a newer format", "<?xml version=\"1.0\"?>\n<pictavo_project format=\"999\"/>"},
      {"an album of no kind", head + "<album kind=\"cake\"/></pictavo_project>"},
  };
  for (const auto& c : kCases) {
    const std::string path = dir / "refused.r7m";
    WriteWholeFile(path, c.text);
    ProgressLog log;
    CDVDProject::g_m_readwrite_callback = &ProgressLog::Hook;
    CDVDProject::g_m_readwrite_callback_userdata = &log;
    CDVDProject project;
    CStringArray missing;
    EXPECT_FALSE(Open(project, path, missing)) << c.name;
    CDVDProject::g_m_readwrite_callback = nullptr;
    ASSERT_FALSE(log.fractions.empty()) << c.name;
    EXPECT_EQ(log.fractions.front(), 0.0f) << c.name;
    EXPECT_EQ(log.fractions.back(), 1.0f) << c.name;
  }
}

// A path never fits its field by being cut: a shortened image path would write somewhere else.
// A text style's colours are what it names; a style naming none shows its brushes' colours, as
// it was drawn before the style's own colours were.
TEST(ProjectFile, ATextStyleWithoutColoursTakesItsBrushes) {
  struct Case {
    const char* style;
    COLORREF text, shadow;
  };
  const Case kCases[] = {
      {R"(<style face="Arial" color="#FF0000" shadow_color="#0000FF"><effect><brush kind="0" color="#FFFF00"/>)"
       R"(<shadow_brush kind="0" color="#00FF00"/></effect></style>)",
       RGB(255, 0, 0), RGB(0, 0, 255)},
      {R"(<style face="Arial"><effect><brush kind="0" color="#FFFF00"/><shadow_brush kind="0" color="#00FF00"/>)"
       R"(</effect></style>)",
       RGB(255, 255, 0), RGB(0, 255, 0)},
      {R"(<style face="Arial"><effect><brush kind="1" color="#FFFFFF" color1="#102030" color2="#405060"/>)"
       R"(</effect></style>)",
       RGB(0x10, 0x20, 0x30), RGB(0, 0, 0)},
  };
  for (const Case& c : kCases) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(c.style)) << c.style;
    _DVDImageTextFont font;
    CDVDImageText::SetDefaultTextFontData(&font);
    pictavo::data::projectfile::ReadTextFont(doc.first_child(), font);
    EXPECT_EQ(font.clrText, c.text) << c.style;
    EXPECT_EQ(font.clrShadow, c.shadow) << c.style;
  }
}

TEST(ProjectFile, ImagePathTooLongForItsFieldIsDroppedNotCut) {
  ScratchDir dir;
  const std::string longPath = "/" + std::string(300, 'a') + ".iso";
  const std::string file = dir / "long.r7m";
  WriteWholeFile(file, "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\"><options image_path=\"" +
                           longPath + "\" volume_label=\"" + std::string(120, 'V') +
                           "\"/></pictavo_project>\n");
  CDVDProject project;
  CStringArray missing;
  ASSERT_TRUE(Open(project, file, missing)) << CDVDProject::GetLastFileError().GetString();
  EXPECT_STREQ(project.GetOptionsData()->szImagePath, "");
  // Texts the user sees are cut to their field as before.
  EXPECT_EQ(std::strlen(project.GetOptionsData()->fileSystem.szVolumeLabel), 99u);
}

// Files saved before the menu title was kept open with the template's sample title, whatever the
// project held before.
TEST(ProjectFile, AFileWithoutAMenuTitleShowsTheTemplatesSample) {
  ScratchDir dir;
  const std::string file = dir / "older.r7m";
  WriteWholeFile(
      file,
      "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\"><disc_menu template=\"69Vacation.xml\"/>"
      "</pictavo_project>\n");
  CDVDProject project;
  project.SetMenuTitle("Typed before");
  CStringArray missing;
  ASSERT_TRUE(Open(project, file, missing)) << CDVDProject::GetLastFileError().GetString();
  EXPECT_STREQ(project.GetMenuTitle(), "");
  EXPECT_STREQ(project.GetMenuTemplateName(), "69Vacation.xml");
}

// Albums of files saved before their menu texts were kept open without one: the menu shows their
// names.
TEST(ProjectFile, AnAlbumWithoutAMenuTextShowsItsName) {
  ScratchDir dir;
  const std::string file = dir / "older.r7m";
  WriteWholeFile(
      file,
      "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\"><album kind=\"photo\" name=\"Beach\"/>"
      "</pictavo_project>\n");
  CDVDProject project;
  CStringArray missing;
  ASSERT_TRUE(Open(project, file, missing)) << CDVDProject::GetLastFileError().GetString();
  ASSERT_EQ(project.GetAlbumCount(), 1);
  EXPECT_STREQ(project.GetAlbum(0)->GetAlbumMenuText(), "");
  EXPECT_STREQ(project.GetAlbum(0)->Get_strAlbumName(), "Beach");
}

TEST(ProjectFile, ReplacesTheProjectAndFindsItsThemeAgain) {
  Sample sample;
  const std::string file = sample.dir / "trip.r7m";
  ASSERT_TRUE(sample.project.SaveToFile(file.c_str()));
  CDVDProject current;
  _ALBUM_THEME holiday{};
  std::strcpy(holiday.szThemeName, "Holiday");
  current.AddThemeToList(&holiday);
  AddPhotoAlbum(current, "Old");
  CStringArray missing;
  ASSERT_TRUE(Open(current, file, missing));
  ASSERT_EQ(current.GetAlbumCount(), 3);
  EXPECT_EQ(current.GetAlbum(0)->GetProject(), &current);
  EXPECT_EQ(current.GetAlbum(0)->GetAlbumEffect()->GetTheme(), &holiday);
  EXPECT_EQ(current.Get_nActiveAlbumIndex(), -1);
}

TEST(ProjectFile, BadFilesLeaveTheProjectUntouched) {
  ScratchDir dir;
  const std::string good =
      "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\"><album kind=\"photo\" "
      "name=\"A\"/></pictavo_project>\n";
  struct Case {
    const char* what;
    const char* name;
    std::string text;  // "" for a file that is not there
    DWORD error;
  } cases[] = {
      {"missing file", "gone.r7m", "", ERROR_FILE_NOT_FOUND},
      {"cut short", "short.r7m", good.substr(0, good.size() / 2), ERROR_INVALID_DATA},
      {"not XML", "noise.r7m", std::string("\x01\x02garbage", 9), ERROR_INVALID_DATA},
      {"another document", "other.r7m", "<?xml version=\"1.0\"?><skins/>", ERROR_INVALID_DATA},
      {"no format", "plain.r7m", "<pictavo_project><album kind=\"photo\"/></pictavo_project>",
       ERROR_INVALID_DATA},
      {"unknown album kind", "kind.r7m",
       "<pictavo_project format=\"1\"><album kind=\"hologram\"/></pictavo_project>", ERROR_INVALID_DATA},
      {"newer format", "newer.r7m", "<pictavo_project format=\"2\"><album kind=\"photo\"/></pictavo_project>",
       ERROR_NOT_SUPPORTED},
      {"foreign project kind", "old.jvk", "JVK\x00\x01binary", ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    CDVDProject project;
    AddPhotoAlbum(project, "Keep me");
    project.Put_bDirty(TRUE);
    const std::string path = dir / c.name;
    if (!c.text.empty()) WriteWholeFile(path, c.text);
    CStringArray missing;
    missing.Add("already listed");
    int count = 7;
    EXPECT_FALSE(project.OpenFromFile(path.c_str(), count, missing, 0, -1)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    EXPECT_FALSE(CDVDProject::GetLastFileError().IsEmpty()) << c.what;
    EXPECT_NE(CDVDProject::GetLastFileError().Find(c.name), -1)
        << c.what << ": " << CDVDProject::GetLastFileError().GetString();
    ASSERT_EQ(project.GetAlbumCount(), 1) << c.what;
    EXPECT_EQ(project.GetAlbum(0)->Get_strAlbumName(), "Keep me") << c.what;
    EXPECT_TRUE(project.Get_bDirty()) << c.what;
    EXPECT_EQ(missing.GetSize(), 1) << c.what;
    EXPECT_EQ(count, 7) << c.what;
  }
}

// Bytes of no kind of text, the same every run; the first is no '<'.
static std::string NoiseBytes(size_t count) {
  std::string bytes(count, '\0');
  uint32_t state = 2463534242u;
  for (char& b : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    b = static_cast<char>(state >> 24);
  }
  if (bytes[0] == '<') bytes[0] = '\x01';
  return bytes;
}

// A file the XML reader stops in is told in the user's words: damaged or not a project file, and
// at which byte; the reader's own words ("Start-end tags mismatch") are for the log.
TEST(ProjectFile, ADamagedFileIsToldInPlainWordsWithTheByte) {
  ScratchDir dir;
  const struct {
    const char* name;
    std::string text;
    const char* said;
  } cases[] = {
      {"tags.r7m", "<pictavo_project format=\"1\"><album></albun></pictavo_project>",
       "is damaged or is not a project file: what it holds stops making sense at byte 37 of 61. "
       "The open project was left as it was."},
      {"cut.r7m", "<pictavo_project format=\"1\"><album",
       "is damaged or is not a project file: what it holds "
       "stops making sense at byte 33 of 34. The open project was left as it was."},
      // Files that are no XML at all are not told by a byte count that means nothing.
      {"noise.r7m", std::string("\x01\x02garbage", 9),
       "is not a project file of this program. The open project was left as it was."},
      {"random.r7m", NoiseBytes(2000),
       "is not a project file of this program. The open project was left as it was."},
      {"text.r7m", "\xEF\xBB\xBF  just some words\n",
       "is not a project file of this program. The open project was left as it was."},
  };
  for (const auto& c : cases) {
    const std::string path = dir / c.name;
    WriteWholeFile(path, c.text);
    CDVDProject project;
    CStringArray missing;
    int count = 0;
    EXPECT_FALSE(project.OpenFromFile(path.c_str(), count, missing, 0, -1)) << c.name;
    const std::string said(CDVDProject::GetLastFileError());
    EXPECT_EQ(said, path + " " + c.said) << c.name;
    EXPECT_EQ(said.find("Start-end"), std::string::npos) << said;
  }
}

// Files nobody saved with this program: a disk image or film picked by mistake, and projects made
// by hand with names and texts of megabytes (every list and caption measures them on each paint).
// Each is refused in words after reading its beginning, in little memory.
TEST(ProjectFile, HostileFilesAreRefusedBeforeTheyAreReadWhole) {
  const auto child =
      pictavo::test::RunTestInChild("ProjectFile.OpenHostileFiles", {{"PICTAVO_HOSTILE_PROJECTS", "1"}});
  EXPECT_EQ(child.status, 0) << child.output;
  EXPECT_GT(child.peakKilobytes, 0);
  // A 3 GB file once took 3.2 GB; the two of 2 MB are parsed whole, as they should be.
  EXPECT_LT(child.peakKilobytes, 150 * 1024);
  std::printf("hostile projects: peak %ld kB\n", child.peakKilobytes);
}

// The child of the test above.
TEST(ProjectFile, OpenHostileFiles) {
  if (std::getenv("PICTAVO_HOSTILE_PROJECTS") == nullptr)
    GTEST_SKIP() << "runs in the child of HostileFilesAreRefusedBeforeTheyAreReadWhole";
  ScratchDir dir;
  const std::string huge(2 << 20, 'A');
  const std::string head = "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\">";
  std::string slides;
  for (int i = 0; i < 250000; ++i) slides += "<slide type=\"2\"/>";
  const auto many = [](int count, const std::string& item) {
    std::string all;
    for (int i = 0; i < count; ++i) all += item;
    return all;
  };
  struct Case {
    const char* name;
    std::string text;
    off_t sparseSize;  // the file is then made this long without being written
    const char* said;
  };
  const Case kCases[] = {
      {"image.r7m", head, off_t{3} << 30,
       "is not a project file of this program: it holds 3072 MB, and no project comes near 64 MB. The open "
       "project was left as it was."},
      {"zeros.r7m", "", off_t{3} << 30,
       "is not a project file of this program. The open project was left as it was."},
      {"name.r7m", head + "<album kind=\"photo\" name=\"" + huge + "\"/></pictavo_project>", 0,
       "is damaged: it holds a name of 2097152 bytes, and one holds at most 4096. The open project was left "
       "as "
       "it was."},
      {"label.r7m",
       head + "<album kind=\"photo\"><slide type=\"2\" label=\"" + huge + "\"/></album></pictavo_project>", 0,
       "is damaged: it holds a name of 2097152 bytes, and one holds at most 4096. The open project was left "
       "as "
       "it was."},
      {"text.r7m",
       head + "<album kind=\"photo\"><slide type=\"2\"><text><content>" + huge +
           "</content></text></slide></album></pictavo_project>",
       0,
       "is damaged: it holds a text of 2097152 bytes, and one holds at most 65536. The open project was left "
       "as "
       "it was."},
      // Refused before a slide is built: a million took minutes and gigabytes, with no way to stop.
      {"slides.r7m", head + "<album kind=\"photo\">" + slides + "</album></pictavo_project>", 0,
       "holds 250000 slides and clips; this program opens projects of at most 200000. The open project was "
       "left as it was."},
      // The other lists as well: music, objects on slides and album-wide, menu pictures.
      {"music.r7m",
       head + "<album kind=\"photo\">" + many(10001, "<music path=\"m.mp3\"/>") +
           "</album></pictavo_project>",
       0,
       "holds 10001 music files; this program opens projects of at most 10000. The open project was left as "
       "it "
       "was."},
      {"clipart.r7m",
       head + "<album kind=\"photo\"><slide type=\"2\">" + many(500001, "<clipart/>") +
           "</slide></album></pictavo_project>",
       0,
       "holds 500001 texts and clip art; this program opens projects of at most 500000. The open project was "
       "left as it was."},
      {"menu.r7m",
       head + "<disc_menu>" + many(100001, "<image path=\"b.jpg\"/>") + "</disc_menu></pictavo_project>", 0,
       "holds 100001 menu pictures and extra files; this program opens projects of at most 100000. The open "
       "project was left as it was."},
  };
  for (const Case& c : kCases) {
    const std::string path = dir / c.name;
    WriteWholeFile(path, c.text);
    if (c.sparseSize > 0) ASSERT_EQ(truncate(path.c_str(), c.sparseSize), 0) << c.name;
    CDVDProject project;
    AddPhotoAlbum(project, "Keep me");
    CStringArray missing;
    int count = 0;
    EXPECT_FALSE(project.OpenFromFile(path.c_str(), count, missing, 0, -1)) << c.name;
    EXPECT_EQ(std::string(CDVDProject::GetLastFileError()), path + " " + c.said) << c.name;
    EXPECT_EQ(project.GetAlbum(0)->Get_strAlbumName(), "Keep me") << c.name;
  }
}

// The disc-menu template is a file of the template folder: a name that reaches elsewhere is not
// taken from a project file, which then keeps the default template.
TEST(ProjectFile, AMenuTemplateNameStaysInsideTheTemplateFolder) {
  ScratchDir dir;
  struct Case {
    const char* stored;
    const char* read;
  };
  const Case kCases[] = {{"64Xmas.xml", "64Xmas.xml"},
                         {"../../etc/passwd", ""},
                         {"..\\..\\secret.xml", ""},
                         {"/etc/passwd", ""},
                         {"..", ""}};
  for (const Case& c : kCases) {
    const std::string path = dir / "menu.r7m";
    WriteWholeFile(path, std::string("<pictavo_project format=\"1\"><disc_menu template=\"") + c.stored +
                             "\"/><album kind=\"photo\" name=\"A\"/></pictavo_project>");
    CDVDProject project;
    CStringArray missing;
    int count = 0;
    ASSERT_TRUE(project.OpenFromFile(path.c_str(), count, missing, 0, -1)) << c.stored;
    EXPECT_EQ(std::string(project.GetMenuTemplateName()), c.read) << c.stored;
  }
}

TEST(ProjectFile, SlideDurationsOutOfTheAlbumsBoundsTakeTheAlbums) {
  ScratchDir dir;
  MakePhoto(dir, "a.jpg");  // slides of a missing photo are left out
  struct Case {
    const char* stored;  // the slide's "one" and "two"
    int read;            // what the slide keeps: -1 takes the album's
  } cases[] = {{"0", 0},     {"3600", 3600},    {"-1", -1},         {"-5", -1},
               {"3601", -1}, {"260819701", -1}, {"2147483647", -1}, {"x", -1}};
  std::string text =
      "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\"><album kind=\"photo\" one=\"2\" two=\"4\">";
  for (const Case& c : cases)
    text += std::string("<slide path=\"a.jpg\" one=\"") + c.stored + "\" two=\"" + c.stored + "\"/>";
  text += "</album></pictavo_project>\n";
  const std::string path = dir / "durations.r7m";
  WriteWholeFile(path, text);
  CDVDProject project;
  CStringArray missing;
  ASSERT_TRUE(Open(project, path, missing));
  const auto* album = static_cast<CDVDAlbumImage*>(project.GetAlbum(0));
  ASSERT_EQ(album->GetImageCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < album->GetImageCount(); ++i) {
    EXPECT_EQ(album->GetImage(i)->Get_nOneDuration(), cases[i].read) << cases[i].stored;
    EXPECT_EQ(album->GetImage(i)->Get_nTwoDuration(), cases[i].read) << cases[i].stored;
  }
  EXPECT_EQ(album->Get_nSlideshowLen(-1), 3600 * 2 + 6 * 6);
}

// A transition written with a space before its group, as people write it, is the list's name.
TEST(ProjectFile, ATransitionNameIsReadAsTheListSpellsIt) {
  ScratchDir dir;
  MakePhoto(dir, "a.jpg");
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {{"Fade[TransitionLib]", "Fade[TransitionLib]"},
               {"Fade [TransitionLib]", "Fade[TransitionLib]"},
               {"Fade Through Black  [TransitionLib]", "Fade Through Black[TransitionLib]"},
               {"Wipe Right", "Wipe Right"},
               {" [A]", " [A]"},
               {"", ""}};
  std::string text =
      "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\"><album kind=\"photo\" one=\"2\" two=\"4\">";
  for (const Case& c : cases) text += std::string("<slide path=\"a.jpg\" transition=\"") + c.stored + "\"/>";
  text += "</album></pictavo_project>\n";
  const std::string path = dir / "transitions.r7m";
  WriteWholeFile(path, text);
  CDVDProject project;
  CStringArray missing;
  ASSERT_TRUE(Open(project, path, missing));
  const auto* album = static_cast<CDVDAlbumImage*>(project.GetAlbum(0));
  ASSERT_EQ(album->GetImageCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < album->GetImageCount(); ++i)
    EXPECT_EQ(album->GetImage(i)->Get_strTransName(), cases[i].read) << cases[i].stored;
}

// What is given as the project but is no file is said as what it is, and the open never waits on
// a named pipe.
TEST(ProjectFile, APipeOrADeviceGivenAsTheProjectIsSaidWhatItIs) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe.r7m").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.r7m");
  struct Case {
    std::string path;
    std::string said;
  };
  const Case kCases[] = {
      {dir / "pipe.r7m", dir / "pipe.r7m" + " is a named pipe, not a project file."},
      {"/dev/zero", "/dev/zero is a device, not a project file."},
      {dir / "folder.r7m", dir / "folder.r7m" + " is a folder, not a project file."},
      {dir / "gone.r7m", "The project file " + dir / "gone.r7m" + " does not exist."},
  };
  for (const Case& c : kCases) {
    CDVDProject project;
    AddPhotoAlbum(project, "Keep me");
    CStringArray missing;
    int count = 0;
    EXPECT_FALSE(project.OpenFromFile(c.path.c_str(), count, missing, 0, -1)) << c.path;
    EXPECT_EQ(std::string(CDVDProject::GetLastFileError()).rfind(c.said, 0), 0u)
        << CDVDProject::GetLastFileError().GetString();
    EXPECT_EQ(project.GetAlbum(0)->Get_strAlbumName(), "Keep me") << c.path;
  }
}

// A path in a project file names the file written so, beside the project: `\` is a character of a
// name (only a path that does not exist as written, from a project made elsewhere, is read with it
// as a separator), and a relative "abs" is the project folder's, whatever it looks like.
TEST(ProjectFile, PathsNameTheFileWrittenSoBesideTheProject) {
  ScratchDir dir;
  // Each made before the file the old rule would pick, which a save would otherwise have taken.
  MakePhoto(dir, "p/a\\b.jpg", 64, 48);
  MakePhoto(dir, "p/a/b.jpg", 32, 24);
  MakePhoto(dir, "p/only\\here.jpg");
  MakePhoto(dir, "p/sub/c.jpg");
  MakePhoto(dir, "p/concat:m.jpg");
  struct Case {
    const char* attributes;  // of the slide
    std::string found;
  };
  const Case kCases[] = {
      {R"(path="a\b.jpg")", dir / "p/a\\b.jpg"},
      {R"(path="only\here.jpg")", dir / "p/only\\here.jpg"},
      {R"(path="sub\c.jpg")", dir / "p/sub/c.jpg"},  // written elsewhere
      {R"(abs="concat:m.jpg")", dir / "p/concat:m.jpg"},
      {R"(path="gone.jpg" abs="concat:m.jpg")", dir / "p/concat:m.jpg"},
  };
  for (const Case& c : kCases) {
    const std::string file = dir / "p/paths.r7m";
    WriteWholeFile(file,
                   std::string("<pictavo_project format=\"1\"><album kind=\"photo\" name=\"A\"><slide ") +
                       c.attributes + "/></album></pictavo_project>");
    CDVDProject project;
    CStringArray missing;
    ASSERT_TRUE(Open(project, file, missing)) << c.attributes;
    EXPECT_EQ(missing.GetSize(), 0) << c.attributes;
    const auto* album = static_cast<CDVDAlbumImage*>(project.GetAlbum(0));
    ASSERT_EQ(album->GetImageCount(), 1) << c.attributes;
    EXPECT_EQ(std::string(album->GetImage(0)->Get_strPathName().View()), c.found) << c.attributes;
    // Saved back as it was found, not as another file.
    ASSERT_TRUE(project.SaveToFile(file.c_str()));
    CDVDProject again;
    ASSERT_TRUE(Open(again, file, missing));
    EXPECT_EQ(
        std::string(static_cast<CDVDAlbumImage*>(again.GetAlbum(0))->GetImage(0)->Get_strPathName().View()),
        c.found)
        << c.attributes;
  }
}

TEST(ProjectFile, OurFormatUnderAForeignExtensionIsRead) {
  Sample sample;
  const std::string file = sample.dir / "renamed.qvn";
  ASSERT_TRUE(sample.project.SaveToFile(file.c_str()));
  CDVDProject reopened;
  CStringArray missing;
  EXPECT_TRUE(Open(reopened, file, missing));
  EXPECT_EQ(reopened.GetAlbumCount(), 3);
}

// Media that are not there when a project opens (a drive not mounted) are listed once, in file
// order, and stay in the project as they were: the check before a job names them, and a save
// writes the file as it was read, so the project opens whole once they are back. Saved into
// another folder, their relative names follow the project file.
TEST(ProjectFile, MissingMediaAreListedOnceAndKeptAsWritten) {
  Sample sample;
  const std::string file = sample.dir / "trip.r7m";
  ASSERT_TRUE(sample.project.SaveToFile(file.c_str()));
  const std::string written = ReadWholeFile(file);
  const auto* before = static_cast<CDVDAlbumImage*>(sample.project.GetAlbum(0));
  const std::string photo(before->GetImage(1)->Get_strPathName());  // the cover, with a sound note
  const std::string music(before->GetMusic(0)->strPathName);
  const std::string art = sample.dir / "art/star.jpg";  // named by every slide
  const std::string menuImage = sample.dir / "menu/back.jpg";
  const std::string gone[] = {photo, music, art, sample.clip, menuImage};
  for (const std::string& path : gone) fs::rename(path, path + ".away");
  CDVDProject reopened;
  CStringArray missing;
  ASSERT_TRUE(Open(reopened, file, missing));
  std::vector<std::string> listed;
  for (INT_PTR i = 0; i < missing.GetSize(); ++i) listed.emplace_back(missing[i].View());
  // In file order: the disc menu, album music, then slide by slide, each file once.
  EXPECT_EQ(listed, (std::vector<std::string>{menuImage, music, art, photo, sample.clip}));
  EXPECT_FALSE(reopened.Get_bDirty());
  ASSERT_EQ(reopened.GetAlbumCount(), 3);
  EXPECT_EQ(reopened.GetDiscMenuBackgroundImages()->GetSize(), 1);
  const auto* album = static_cast<CDVDAlbumImage*>(reopened.GetAlbum(0));
  ASSERT_EQ(album->GetImageCount(), 3);
  EXPECT_EQ(std::string(album->GetImage(1)->Get_strPathName().View()), photo);
  EXPECT_EQ(album->Get_pAlbumImage(), album->GetImage(1));
  EXPECT_EQ(album->m_pCurImage, album->GetImage(2));
  EXPECT_EQ(album->GetMusicCount(), 2);
  ASSERT_NE(album->GetImage(1)->GetAnnotation(), nullptr);
  for (int s = 0; s < album->GetImageCount(); ++s)
    EXPECT_EQ(album->GetImage(s)->m_arrSprites.GetSize(), 2) << "the text and the clip art stay";
  EXPECT_EQ(static_cast<CDVDAlbumMovie*>(reopened.GetAlbum(2))->Get_nVideoItemCount(), 1);
  // The check before a job names what is missing.
  CDVDAlbumArray invalid;
  CAlbumBreakLinkInfoArray broken;
  EXPECT_FALSE(reopened.FindInvalidObject(invalid, broken));
  ASSERT_EQ(broken.GetSize(), 3) << "the clip art is on the slides of both photo albums";
  EXPECT_EQ(broken[0]->m_arrImages.GetSize(), 1);
  EXPECT_EQ(broken[2]->m_arrFiles.GetSize(), 1);
  // Saved while they are away: the file as it was; saved elsewhere: names that lead to them.
  ASSERT_TRUE(reopened.SaveToFile(file.c_str()));
  EXPECT_EQ(ReadWholeFile(file), written);
  const std::string copy = sample.dir / "copies/trip.r7m";
  fs::create_directories(sample.dir / "copies");
  ASSERT_TRUE(reopened.SaveToFile(copy.c_str()));
  EXPECT_NE(ReadWholeFile(copy).find("path=\"../photos/a0_1.jpg\""), std::string::npos)
      << ReadWholeFile(copy);
  for (const std::string& path : gone) fs::rename(path + ".away", path);
  for (const std::string& path : {file, copy}) {
    CDVDProject back;
    CStringArray none;
    ASSERT_TRUE(Open(back, path, none));
    EXPECT_EQ(none.GetSize(), 0) << path;
    ASSERT_TRUE(back.SaveToFile(file.c_str()));
    EXPECT_EQ(ReadWholeFile(file), written) << path;
  }
}

// A project written on Windows, or whose names a FAT stick changed in case: a path that does not
// exist as written is looked up as that system would: `\` separates, a drive letter or a share
// names the project's folder by the path's tail, and a name matches without regard to case where
// exactly one entry of its folder does. What is not found is shown by the name written, never
// joined to the project's folder, and saved back as written.
TEST(ProjectFile, PathsWrittenOnAnotherSystemAreFoundAsThatSystemWould) {
  ScratchDir dir;
  const std::string trip = dir / "TRIP";
  MakePhoto(dir, "TRIP/MEDIA/IMG_0002.JPG");
  MakePhoto(dir, "TRIP/MEDIA/img_0003.jpg");
  MakePhoto(dir, "TRIP/flat.jpg");
  MakePhoto(dir, "TRIP/Twins/pic.jpg");
  MakePhoto(dir, "TRIP/Twins/PIC.jpg");
  struct Case {
    std::string attributes;  // of the slide
    std::string shown;       // the slide's path
    bool found;
  };
  // Deeper than any file system lets a path go: not looked up at all, at no cost.
  std::string deep = "E:";
  for (int i = 0; i < 3000; ++i) deep += "\\a";
  const Case kCases[] = {
      {R"(path="Media\img_0002.jpg" abs="E:\TRIP\Media\img_0002.jpg")", trip + "/MEDIA/IMG_0002.JPG", true},
      {"abs=\"" + deep + "\\img_0002.jpg\"", pictavo::path::WithForwardSlashes(deep) + "/img_0002.jpg",
       false},
      {R"(path="media/IMG_0002.jpg")", trip + "/MEDIA/IMG_0002.JPG", true},
      {R"(abs="E:\TRIP\media\IMG_0003.JPG")", trip + "/MEDIA/img_0003.jpg", true},
      {R"(path="e:/Trip/Media/Img_0003.jpg")", trip + "/MEDIA/img_0003.jpg", true},
      {R"(abs="\\nas\photos\TRIP\media\img_0002.jpg")", trip + "/MEDIA/IMG_0002.JPG", true},
      {R"(abs="D:\Old\Place\FLAT.JPG")", trip + "/flat.jpg", true},
      {R"(path="Twins\PIC.jpg")", trip + "/Twins/PIC.jpg", true},   // as written
      {R"(path="Twins\Pic.jpg")", trip + "/Twins/Pic.jpg", false},  // two files could be meant
      {R"(path="Media\gone.jpg" abs="E:\TRIP\Media\gone.jpg")", trip + "/Media/gone.jpg", false},
      {R"(abs="E:\TRIP\Media\gone.jpg")", "E:/TRIP/Media/gone.jpg", false},
  };
  for (const Case& c : kCases) {
    const std::string file = trip + "/TRIP.R7M";
    const std::string text =
        std::string("<pictavo_project format=\"1\"><album kind=\"photo\" name=\"A\"><slide ") + c.attributes +
        "/></album></pictavo_project>";
    WriteWholeFile(file, text);
    CDVDProject project;
    CStringArray missing;
    ASSERT_TRUE(Open(project, file, missing)) << c.attributes;
    EXPECT_EQ(missing.GetSize(), c.found ? 0 : 1) << c.attributes;
    const auto* album = static_cast<CDVDAlbumImage*>(project.GetAlbum(0));
    ASSERT_EQ(album->GetImageCount(), 1) << c.attributes;
    EXPECT_EQ(std::string(album->GetImage(0)->Get_strPathName().View()), c.shown) << c.attributes;
    ASSERT_TRUE(project.SaveToFile(file.c_str()));
    if (!c.found) EXPECT_NE(ReadWholeFile(file).find(c.attributes), std::string::npos) << ReadWholeFile(file);
  }
}

TEST(ProjectFile, ProjectMovedWithItsPhotosFindsThem) {
  Sample sample;
  const std::string file = sample.dir / "trip.r7m";
  ASSERT_TRUE(sample.project.SaveToFile(file.c_str()));
  ScratchDir elsewhere;
  const fs::path moved = elsewhere / "moved";
  fs::rename(sample.dir.Path(), moved);
  fs::create_directories(sample.dir.Path());  // the scratch folder removes itself later
  CDVDProject reopened;
  CStringArray missing;
  ASSERT_TRUE(Open(reopened, (moved / "trip.r7m").string(), missing))
      << CDVDProject::GetLastFileError().GetString();
  EXPECT_EQ(missing.GetSize(), 0);
  const auto* album = static_cast<CDVDAlbumImage*>(reopened.GetAlbum(0));
  EXPECT_EQ(std::string(album->GetImage(0)->Get_strPathName().View()), (moved / "photos/a0_0.jpg").string());
  EXPECT_EQ(std::string(album->GetMusic(1)->strPathName.View()), (moved / "music/track1.mp3").string());
}

TEST(ProjectFile, PhotosOutsideTheProjectFolderKeepTheirAbsolutePath) {
  ScratchDir photos;
  ScratchDir projects;
  CDVDProject project;
  CDVDAlbumImage* album = AddPhotoAlbum(project, "Far");
  const std::string photo = MakePhoto(photos, "far.jpg");
  AddSlide(*album, photo);
  const std::string file = projects / "far.r7m";
  ASSERT_TRUE(project.SaveToFile(file.c_str()));
  ScratchDir elsewhere;
  const std::string moved = elsewhere / "far.r7m";
  fs::copy_file(file, moved);
  CDVDProject reopened;
  CStringArray missing;
  ASSERT_TRUE(Open(reopened, moved, missing));
  EXPECT_EQ(missing.GetSize(), 0);
  EXPECT_EQ(
      std::string(static_cast<CDVDAlbumImage*>(reopened.GetAlbum(0))->GetImage(0)->Get_strPathName().View()),
      photo);
}

// A save that fails at any step (a folder it may not write to, the write, the flush, the rename)
// reports the failure and leaves the old file and nothing else. Permissions do not bind the
// superuser: the injected faults stand for them there.
TEST(ProjectFile, SaveIntoReadOnlyFolderFailsAndKeepsTheOldFile) {
  using pictavo::faults::FileStep;
  struct Case {
    const char* what;
    bool readOnly;  // the folder itself; else an injected fault
    FileStep step;
    int error;
    DWORD expected;     // 0: any failure
    const char* words;  // what the user is told is wrong
  };
  std::vector<Case> cases = {
      {"write", false, FileStep::kWrite, ENOSPC, ERROR_DISK_FULL, "the disk is full"},
      {"flush", false, FileStep::kFlush, EIO, 0, "the disk or device reported an error"},
      {"rename", false, FileStep::kRename, EACCES, ERROR_ACCESS_DENIED, "no permission to write there"},
  };
  if (geteuid() != 0)
    cases.insert(cases.begin(), {"read-only folder", true, FileStep::kWrite, 0, ERROR_ACCESS_DENIED,
                                 "no permission to write there"});
  for (const Case& c : cases) {
    Sample sample;
    const std::string folder = sample.dir / "locked";
    fs::create_directories(folder);
    const std::string file = folder + "/trip.r7m";
    WriteWholeFile(file, "old contents");
    BOOL saved = TRUE;
    DWORD error = 0;
    if (c.readOnly) {
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
      saved = sample.project.SaveToFile(file.c_str());
      error = GetLastError();
      fs::permissions(folder, fs::perms::owner_all);
    } else {
      pictavo::faults::ScopedFileFault fault(c.step, 1, c.error);
      saved = sample.project.SaveToFile(file.c_str());
      error = GetLastError();
    }
    EXPECT_FALSE(saved) << c.what;
    if (c.expected != 0) EXPECT_EQ(error, c.expected) << c.what;
    EXPECT_NE(error, static_cast<DWORD>(ERROR_SUCCESS)) << c.what;
    EXPECT_NE(CDVDProject::GetLastFileError().Find(c.words), -1)
        << c.what << ": " << CDVDProject::GetLastFileError().GetString();
    EXPECT_EQ(ReadWholeFile(file), "old contents") << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << c.what << ": a temporary file is left";
  }
}

// Saving over a file keeps what it was: its owner and group where the system lets them be kept (the
// superuser over a file of another user), its permissions, and its being read-only, which only the
// user's word overrides.
TEST(ProjectFile, SavingOverAFileKeepsItsOwnerAndItsBeingReadOnly) {
  const passwd* nobody = getpwnam("nobody");
  struct Case {
    const char* what;
    bool otherOwner;  // the file is nobody's (when the test may give it away)
    mode_t mode;
    BOOL replaceReadOnly;
    bool saved;
  };
  const Case kCases[] = {
      {"own file", false, 0640, FALSE, true},
      {"another user's file", true, 0600, FALSE, true},
      {"read-only file", false, 0444, FALSE, false},
      {"read-only file the user agreed to replace", false, 0444, TRUE, true},
  };
  for (const Case& c : kCases) {
    if (c.otherOwner && (geteuid() != 0 || nobody == nullptr))
      continue;  // only the superuser gives files away
    Sample sample;
    const std::string file = sample.dir / "trip.r7m";
    WriteWholeFile(file, "old contents");
    if (c.otherOwner) ASSERT_EQ(chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    const BOOL saved = sample.project.SaveToFile(file.c_str(), c.replaceReadOnly);
    EXPECT_EQ(saved != FALSE, c.saved) << c.what;
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
    EXPECT_EQ(after.st_gid, before.st_gid) << c.what;
    EXPECT_EQ(after.st_mode & 07777, c.mode) << c.what;
    if (c.saved) {
      EXPECT_NE(ReadWholeFile(file).find("<pictavo_project"), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_READ_ONLY)) << c.what;
      EXPECT_EQ(std::string(CDVDProject::GetLastFileError()),
                file + " is read-only. The file there was left as it was.")
          << c.what;
      EXPECT_EQ(ReadWholeFile(file), "old contents") << c.what;
    }
  }
}

// A save killed half-way leaves its hidden temporary file; the next open or save of that project
// removes it once its writer is gone (nobody holds its lock), and leaves one being written.
TEST(ProjectFile, TemporaryFilesOfAKilledSaveAreRemoved) {
  Sample sample;
  const std::string file = sample.dir / "trip.r7m";
  ASSERT_TRUE(sample.project.SaveToFile(file.c_str()));
  // A save killed before its rename: its writer, a child, dies holding the temporary file.
  const std::string killed = sample.dir / ".trip.r7m.tmp-Kx81aQ";
  const std::string busy = sample.dir / ".trip.r7m.tmp-Bz0c9w";
  WriteWholeFile(killed, "<pictavo_project format=\"1\"><al");
  WriteWholeFile(busy, "<pictavo_project format=\"1\"><al");
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = open(killed.c_str(), O_RDWR);
    _exit(fd >= 0 && flock(fd, LOCK_EX) == 0 ? 0 : 1);  // the lock goes with the process
  }
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A save under way in another copy of the program holds its own.
  const int held = open(busy.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  WriteWholeFile(sample.dir / ".other.r7m.tmp-Q1w2e3", "another project's");

  ASSERT_TRUE(sample.project.SaveToFile(file.c_str()));
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(busy));
  EXPECT_TRUE(fs::exists(sample.dir / ".other.r7m.tmp-Q1w2e3"));
  close(held);
  CDVDProject reopened;
  CStringArray missing;
  int count = 0;
  ASSERT_TRUE(reopened.OpenFromFile(file.c_str(), count, missing, 0, -1));
  EXPECT_FALSE(fs::exists(busy));
}

// A save to a place that cannot take the file says why in words, never as a bare error number,
// and writes nothing.
TEST(ProjectFile, ASaveToAPlaceThatCannotTakeItSaysWhyInWords) {
  struct Case {
    const char* what;
    std::string name;  // below the sample's folder
    const char* words;
  };
  const Case kCases[] = {
      {"a name longer than the file system takes", std::string(300, 'a') + ".r7m", "file name too long"},
      {"a folder that does not exist", "gone/trip.r7m", "the folder does not exist"},
      {"a file where the folder should be", "plain.txt/trip.r7m", "the folder does not exist"},
  };
  Sample sample;
  WriteWholeFile(sample.dir / "plain.txt", "text");
  const auto entries = std::distance(fs::recursive_directory_iterator(sample.dir.Path()), {});
  for (const Case& c : kCases) {
    const std::string file = sample.dir / c.name;
    EXPECT_FALSE(sample.project.SaveToFile(file.c_str())) << c.what;
    const CString said = CDVDProject::GetLastFileError();
    EXPECT_NE(said.Find(c.words), -1) << c.what << ": " << said.GetString();
    EXPECT_EQ(said.Find("error "), -1) << c.what << ": " << said.GetString();
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(sample.dir.Path()), {}), entries)
        << c.what << ": a file is left";
  }
}

// A disk mounted read-only is said to be so: no permission would let the save through.
TEST(ProjectFile, ASaveToAReadOnlyDiskSaysItIsReadOnly) {
  pictavo::test::SmallDisk disk(256);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  ASSERT_TRUE(disk.MakeReadOnly());
  CDVDProject project;
  AddPhotoAlbum(project, "Trip");
  const std::string file = disk.Path() + "/trip.r7m";
  EXPECT_FALSE(project.SaveToFile(file.c_str()));
  EXPECT_EQ(std::string(CDVDProject::GetLastFileError()),
            "The project could not be saved to " + file +
                ": the disk there is read-only (mounted so). Nothing was written there.");
}

TEST(ProjectFile, WriteFailureKeepsTheOldFileAndTheProjectDirty) {
  Sample sample;
  const std::string file = sample.dir / "trip.r7m";
  WriteWholeFile(file, "old contents");
  sample.project.Put_bDirty(TRUE);
  // A file-size limit below the project's size makes the write fail as a full disk does.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 512;
  setrlimit(RLIMIT_FSIZE, &small);
  const BOOL saved_ok = sample.project.SaveToFile(file.c_str());
  const DWORD error = GetLastError();
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(saved_ok);
  EXPECT_NE(error, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_NE(CDVDProject::GetLastFileError().Find("left as it was"), -1);
  EXPECT_EQ(ReadWholeFile(file), "old contents");
  EXPECT_TRUE(sample.project.Get_bDirty());
  // Nothing but the old file is left in the folder.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(sample.dir.Path()))
    if (entry.is_regular_file()) ++files;
  EXPECT_EQ(files, 1);
}

// On a Windows share through its FUSE client, which refuses to rename an open file and loses the
// target as it refuses, Save replaces the project. Where the share refuses every rename, the save
// says the old file was lost and where this project is, never that it was left as it was.
TEST(ProjectFile, ASaveOnAShareThatLosesRefusedTargetsReplacesTheProjectOrSaysTheLoss) {
  struct Case {
    const char* what;
    bool everyRename;  // refused, the target lost
    bool saved;
  };
  const Case kCases[] = {{"open files refused", false, true}, {"every rename refused", true, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    pictavo::test::BusyShare share(c.everyRename);
    ASSERT_TRUE(share.Mounted());
    Sample sample;
    const std::string file = share / "trip.r7m";
    WriteWholeFile(file, "old contents");
    sample.project.Put_bDirty(TRUE);
    EXPECT_EQ(sample.project.SaveToFile(file.c_str()), c.saved);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(share.Path())) names.push_back(entry.path().filename());
    ASSERT_EQ(names.size(), 1u);
    const std::string said(CDVDProject::GetLastFileError().GetString());
    if (c.saved) {
      EXPECT_EQ(names[0], "trip.r7m");
      EXPECT_NE(ReadWholeFile(share.OnServer("trip.r7m")).find("<pictavo_project"), std::string::npos);
      EXPECT_FALSE(sample.project.Get_bDirty());
      continue;
    }
    EXPECT_EQ(said.find("left as it was"), std::string::npos) << said;
    EXPECT_NE(said.find("was lost"), std::string::npos) << said;
    EXPECT_NE(said.find(share / names[0]), std::string::npos) << said;
    EXPECT_NE(ReadWholeFile(share.OnServer(names[0])).find("<pictavo_project"), std::string::npos);
    EXPECT_TRUE(sample.project.Get_bDirty());
  }
}

// A share that fails at the save (its server gone, an I/O error for every request): the file
// there cannot be read, which says nothing of whether another copy changed it. The save says what
// could not be read and keeps the file; once the share answers again, the save goes through.
TEST(ProjectFile, ASaveWhileTheShareFailsSaysTheFileCouldNotBeRead) {
  pictavo::test::FaultShare share;
  ASSERT_TRUE(share.Mounted());
  Sample sample;
  const std::string file = share / "trip.r7m";
  ASSERT_TRUE(sample.project.SaveToFile(file.c_str()));
  const std::string saved = ReadWholeFile(share.OnServer("trip.r7m"));
  sample.project.Put_bDirty(TRUE);
  share.Set(pictavo::test::FaultShare::Fault::kEio, true);
  EXPECT_FALSE(sample.project.SaveToFile(file.c_str()));
  EXPECT_NE(GetLastError(), CDVDProject::kErrorFileChangedOnDisk);
  const std::string said(CDVDProject::GetLastFileError().GetString());
  EXPECT_EQ(said.find("changed by another"), std::string::npos) << said;
  EXPECT_NE(said.find("could not be read"), std::string::npos) << said;
  EXPECT_NE(said.find("Input/output error"), std::string::npos) << said;
  EXPECT_EQ(ReadWholeFile(share.OnServer("trip.r7m")), saved);
  EXPECT_TRUE(sample.project.Get_bDirty());
  share.Set(pictavo::test::FaultShare::Fault::kEio, false);
  EXPECT_TRUE(sample.project.SaveToFile(file.c_str())) << CDVDProject::GetLastFileError().GetString();
}

// A share that stalls (an sshfs share whose server went away) at Ctrl+S: the looks at the file
// before the save run on its worker, so the window's thread goes on reporting (the progress hook
// pumps its messages and shows Cancel), and a Cancel ends the save at once; the file on the share
// is left as it was.
TEST(ProjectFile, ASaveOnAStalledShareKeepsAnsweringAndCanBeStopped) {
  pictavo::test::FaultShare share;
  ASSERT_TRUE(share.Mounted());
  Sample sample;
  const std::string file = share / "trip.r7m";
  ASSERT_TRUE(sample.project.SaveToFile(file.c_str()));
  const std::string saved = ReadWholeFile(share.OnServer("trip.r7m"));
  sample.project.Put_bDirty(TRUE);
  share.Set(pictavo::test::FaultShare::Fault::kStall, true);
  // Should the save wait for the share on this thread, the share is let go after a while, and
  // the answers the hook counted say so.
  std::mutex lock;
  std::condition_variable ended;
  bool over = false;  // guarded by lock
  bool letGo = false;
  std::thread guard([&] {
    std::unique_lock hold(lock);
    if (!ended.wait_for(hold, std::chrono::seconds(30), [&] { return over; })) {
      letGo = true;
      share.Set(pictavo::test::FaultShare::Fault::kStall, false);
    }
  });
  struct Answers {
    int count = 0;
    static int Hook(void* self, float fraction) {
      auto* answers = static_cast<Answers*>(self);
      if (fraction >= 1.0f) return 0;
      // The user presses Cancel once the window has answered a few times during the stall.
      return ++answers->count >= 5 ? 1 : 0;
    }
  } answers;
  CDVDProject::g_m_readwrite_callback = &Answers::Hook;
  CDVDProject::g_m_readwrite_callback_userdata = &answers;
  const BOOL stored = sample.project.SaveToFile(file.c_str());
  const DWORD error = GetLastError();
  CDVDProject::g_m_readwrite_callback = nullptr;
  CDVDProject::g_m_readwrite_callback_userdata = nullptr;
  {
    std::lock_guard hold(lock);
    over = true;
  }
  ended.notify_all();
  guard.join();
  EXPECT_FALSE(letGo) << "the save waited for the stalled share on the window's thread";
  EXPECT_FALSE(stored);
  EXPECT_EQ(error, CDVDProject::kErrorSaveCancelled);
  EXPECT_GE(answers.count, 5);
  share.Set(pictavo::test::FaultShare::Fault::kStall, false);
  EXPECT_EQ(ReadWholeFile(share.OnServer("trip.r7m")), saved);
  EXPECT_TRUE(sample.project.Get_bDirty());
}

// A disk made for Windows refuses a name holding `:`, `?` or `*`, or ending in a dot or a space,
// in words that mislead: EINVAL as NTFS answers, ENOENT as exFAT and SMB clients do, as if the
// folder were missing, EIO as a FUSE client of an SMB share does, as if the disk failed. The save
// names the characters that disk refuses and writes nothing; a folder that is missing is still said
// so, and a share that takes such names saves under them.
TEST(ProjectFile, ASaveUnderANameItsDiskRefusesNamesTheCharacters) {
  using Names = pictavo::test::BusyShare::WindowsNames;
  struct Case {
    const char* what;
    Names names;
    const char* name;
    const char* reason;  // null: saved
    int spellMs = 0;     // how long the share answers EIO to everything after a refusal (smbnetfs)
  };
  const Case kCases[] = {
      {"NTFS", Names::kInvalid, "Day:1.r7m",
       "the disk there does not accept \":\" in a file name; choose a name without it"},
      {"exFAT", Names::kMissing, "Day:1.r7m",
       "the disk there does not accept \":\" in a file name; choose a name without it"},
      {"SMB, two of them", Names::kMissing, "Best? Trip*.r7m",
       "the disk there does not accept \"?\" and \"*\" in a file name; choose a name without them"},
      {"NTFS, a backslash and a tab", Names::kInvalid, "AC\\DC\t<live>.r7m",
       "the disk there does not accept \"\\\", U+0009, \"<\" and \">\" in a file name; choose a name "
       "without them"},
      {"a missing folder", Names::kMissing, "gone/Day:1.r7m", "the folder does not exist"},
      {"SMB through FUSE, EIO", Names::kIo, "Day:1.r7m",
       "the disk there does not accept \":\" in a file name; choose a name without it"},
      {"SMB through FUSE, EIO, a star", Names::kIo, "star*.r7m",
       "the disk there does not accept \"*\" in a file name; choose a name without it"},
      {"SMB through FUSE, EIO, a name ending in a dot", Names::kIo, "Day.",
       "the disk there does not accept a file name ending in \".\"; choose a name without it at the end"},
      {"exFAT, a name ending in a space", Names::kMissing, "Day ",
       "the disk there does not accept a file name ending in \" \"; choose a name without it at the end"},
      {"SMB through FUSE, EIO, a name it takes", Names::kIo, "Day 1.r7m", nullptr},
      {"a share that takes them", Names::kTaken, "Day:1.r7m", nullptr},
      {"smbnetfs, EIO to everything for a while after", Names::kIo, "Day:1.r7m",
       "the disk there does not accept \":\" in a file name; choose a name without it", 2000},
      {"smbnetfs, two of them", Names::kIo, "Best? Trip*.r7m",
       "the disk there does not accept \"?\" and \"*\" in a file name; choose a name without them", 2000},
      {"smbnetfs, a name ending in a dot", Names::kIo, "Day.",
       "the disk there does not accept a file name ending in \".\"; choose a name without it at the end",
       2000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    pictavo::test::BusyShare share(false, c.names, c.spellMs);
    ASSERT_TRUE(share.Mounted());
    CDVDProject project;
    AddPhotoAlbum(project, "Trip");
    project.Put_bDirty(TRUE);
    const std::string file = share / c.name;
    const BOOL saved = project.SaveToFile(file.c_str());
    const DWORD error = GetLastError();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(share.OnServer("")))
      left.push_back(entry.path().filename());
    if (c.reason == nullptr) {
      EXPECT_TRUE(saved);
      EXPECT_EQ(left, std::vector<std::string>{c.name});
      continue;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(std::string(CDVDProject::GetLastFileError()),
              "The project could not be saved to " + file + ": " + c.reason + ". Nothing was written there.");
    if (std::string(c.reason).starts_with("the disk"))
      EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_NAME));
    // Neither a temporary file nor a file tried for the name's characters is left.
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_TRUE(project.Get_bDirty());
  }
}

// The user stops a save from its progress: nothing is written, the file keeps what it held byte
// for byte, the project stays unsaved, and the progress still hears its end (its popup goes
// away). The project is copied on the calling thread and made into text on a worker: a stop at
// the copy's report starts no worker, one while the worker makes the text stops it there.
TEST(ProjectFile, ASaveStoppedFromItsProgressWritesNothing) {
  struct Case {
    const char* when;
    int slides;      // added to the sample's; many make the worker outlast the first report
    float stopPast;  // the first report past this stops the save
  } cases[] = {
      {"at the copy", 0, 0.0f},
      {"while the worker makes the text", 50000, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    Sample sample;
    if (c.slides > 0)
      pictavo::test::FillSlides(sample.project,
                                std::vector<std::string>(static_cast<size_t>(c.slides), sample.dir / "p.jpg"),
                                c.slides);
    const std::string file = sample.dir / "trip.r7m";
    const std::string old = "old contents\r\n kept byte for byte\n";
    WriteWholeFile(file, old);
    sample.project.Put_bDirty(TRUE);
    struct Stopper {
      float past = 0;
      std::vector<float> fractions;
      static int Hook(void* self, float fraction) {
        auto* stopper = static_cast<Stopper*>(self);
        stopper->fractions.push_back(fraction);
        return fraction > stopper->past && fraction < 1.0f ? 1 : 0;
      }
    } stopper;
    stopper.past = c.stopPast;
    CDVDProject::g_m_readwrite_callback = &Stopper::Hook;
    CDVDProject::g_m_readwrite_callback_userdata = &stopper;
    const BOOL saved = sample.project.SaveToFile(file.c_str());
    const DWORD error = GetLastError();
    CDVDProject::g_m_readwrite_callback = nullptr;
    CDVDProject::g_m_readwrite_callback_userdata = nullptr;
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, CDVDProject::kErrorSaveCancelled);
    EXPECT_EQ(std::string(CDVDProject::GetLastFileError()),
              file + " was not saved: the save was stopped. The file there was left as it was.");
    EXPECT_EQ(ReadWholeFile(file), old);
    EXPECT_TRUE(sample.project.Get_bDirty());
    ASSERT_FALSE(stopper.fractions.empty());
    EXPECT_EQ(stopper.fractions.back(), 1.0f);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(sample.dir.Path()))
      if (entry.is_regular_file()) ++files;
    EXPECT_EQ(files, 1);
  }
}

TEST(ProjectFile, SampleProjectOpensWithItsMedia) {
  const std::string samples = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/samples";
  if (!fs::exists(samples + "/media/music.mp3"))
    GTEST_SKIP() << "samples/make-samples.sh makes the sample media";
  CDVDProject project;
  CStringArray missing;
  ASSERT_TRUE(Open(project, samples + "/sample.r7m", missing)) << CDVDProject::GetLastFileError().GetString();
  EXPECT_EQ(missing.GetSize(), 0) << (missing.GetSize() ? missing[0].GetString() : "");
  ASSERT_EQ(project.GetAlbumCount(), 1);
  const auto* album = static_cast<CDVDAlbumImage*>(project.GetAlbum(0));
  EXPECT_EQ(album->Get_strAlbumName(), "Sample");
  EXPECT_EQ(album->GetImageCount(), 5);
  EXPECT_EQ(album->GetMusicCount(), 1);
  EXPECT_EQ(album->Get_nTitleDuration(), 5);
  EXPECT_EQ(album->GetTotalLength(), 42);
  EXPECT_EQ(album->GetImage(1)->Get_strTransName(), "Dissolve[TransitionLib]");
  // The measured music agrees with what the file says of it.
  EXPECT_EQ(CDVDProject::GetMusicDuration(album->GetMusic(0)->strPathName),
            album->GetMusic(0)->nSourceLength / 1000);
}
