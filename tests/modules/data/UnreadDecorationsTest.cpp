// Clip art, title and credit effects that cannot be read are known as data: what a project names
// (for the words as it opens) and what a job's drawing met (for its end).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "modules/data/AlbumEffect.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/DrawSupport.h"
#include "modules/data/ImageSprite.h"
#include "modules/data/UnreadDecorations.h"
#include "modules/image/CxImage.h"
#include "platform/gdiplus/GdiPlus.h"
#include "tests/modules/data/DataFixtures.h"

namespace {

using datatest::ScratchDir;
namespace fs = std::filesystem;

void AddArt(CDVDImage& slide, const std::string& path) {
  auto* art = new CDVDImageProps(&slide);
  art->Set_strPathName(path.c_str());
  art->Set_ptPosition(POINT{0, 0});
  art->Set_szSize(SIZE{100, 100});
  slide.AddImageSprite(art, 0);
}

void UseEffect(_ALBUM_TEXT_SETTINGS& text, const std::string& path) {
  text.bEnabled = 1;
  std::strncpy(text.szEffectFile, path.c_str(), sizeof text.szEffectFile - 1);
}

// Damaged clip art, an effect file that is no effect, a theme's picture that cannot be read and a
// theme the program lacks are named once each, in album order; good clip art, a good effect and
// theme, a disabled title's broken effect and missing clip art (the missing-files list's) are not.
TEST(UnreadDecorations, TheProjectsUnreadableDecorationsAreNamedOnceEach) {
  const ScratchDir dir;
  const std::string good = dir / "good.png", damaged = dir / "damaged.png", missing = dir / "missing.png";
  {
    CxImage picture;
    picture.Create(8, 8, 24);
    ASSERT_TRUE(picture.Save(good.c_str(), CXIMAGE_FORMAT_PNG));
  }
  std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(64, '\x07');
  const std::string effect = dir / "effect.xml", broken = dir / "broken.xml";
  std::ofstream(effect) << "<title_effect motion=\"rise\"/>";
  std::ofstream(broken) << "<title_eff";
  CDVDProject project;
  CDVDAlbumImage* first = datatest::AddPhotoAlbum(project, "First");
  CDVDImage* slide = datatest::AddSlide(*first, dir / "slide.jpg");
  for (const std::string& path : {good, damaged, missing, damaged}) AddArt(*slide, path);
  UseEffect(*first->GetAlbumEffect()->GetTitleSettings(), effect);
  UseEffect(*first->GetAlbumEffect()->GetCreditSettings(), broken);
  CDVDAlbumImage* second = datatest::AddPhotoAlbum(project, "Second");
  UseEffect(*second->GetAlbumEffect()->GetTitleSettings(), broken);
  second->GetAlbumEffect()->GetTitleSettings()->bEnabled = 0;
  // Themes: one the program has with a picture that cannot be read, one with a good picture, and
  // one it does not have (its file could not be read as the program started).
  _ALBUM_THEME themes[2] = {};
  std::strcpy(themes[0].szThemeName, "Beach");
  const std::string overlay = dir / "overlay.png";
  fs::copy_file(damaged, overlay);
  std::strcpy(themes[0].szOverlayFile, overlay.c_str());
  std::strcpy(themes[1].szThemeName, "Snow");
  std::strcpy(themes[1].szOverlayFile, good.c_str());
  for (_ALBUM_THEME& theme : themes) project.AddThemeToList(&theme);
  for (const char* theme : {"Beach", "Snow", "Gone"})
    datatest::AddPhotoAlbum(project, theme)->GetAlbumEffect()->SetThemeName(theme);
  EXPECT_EQ(pictavo::data::UnreadDecorationsOf(project),
            (std::vector<std::string>{damaged, broken, overlay, "Gone"}));
  project.ResetThemeList();
}

// Drawing a slide whose clip art is damaged leaves it out and notes it once; the next job starts
// with nothing noted.
TEST(UnreadDecorations, DrawingNotesDamagedClipArt) {
  const ScratchDir dir;
  const std::string damaged = dir / "damaged.png";
  std::ofstream(damaged, std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(64, '\x07');
  pictavo::data::ForgetUnreadDecorations();
  CDVDImageProps art;
  art.Set_strPathName(damaged.c_str());
  art.Set_ptPosition(POINT{0, 0});
  art.Set_szSize(SIZE{100, 100});
  pictavo::data::EnsureGdiplus();
  Gdiplus::Bitmap bitmap(64, 48, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(&bitmap);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(art.DrawInto(graphics, 0.5f, nullptr));
  EXPECT_EQ(pictavo::data::UnreadDecorations(), (std::vector<std::string>{damaged}));
  pictavo::data::ForgetUnreadDecorations();
  EXPECT_TRUE(pictavo::data::UnreadDecorations().empty());
}

}  // namespace
