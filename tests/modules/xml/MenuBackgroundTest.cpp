// The user's menu background pictures: decoded for the screen they cover, never whole, and
// refused with a reason when they cannot be drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/xml/DVDMenu.h"
#include "modules/xml/MenuBackground.h"
#include "tests/modules/xml/MenuFixtures.h"
#include "tests/support/FlatJpeg.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScratchDir.h"

namespace {

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

constexpr COLORREF kTeal = RGB(0x20, 0xC0, 0xB0);

}  // namespace

// What is held of a picture is what covers the screen (768 x 576 here) with its own shape: a
// large one is shrunk while it is read, a small one is never enlarged.
TEST(MenuBackground, DecodedForTheScreenItCovers) {
  pictavo::test::ScratchDir scratch;
  struct Case {
    const char* name;
    int width, height;  // of the file
    int heldWidth, heldHeight;
  };
  const Case kCases[] = {
      {"camera.jpg", 6000, 4000, 864, 576},   // wider than the screen: its height covers
      {"tall.jpg", 3000, 6000, 768, 1536},    // taller: its width covers
      {"small.jpg", 320, 240, 320, 240},      // smaller than the screen: as it is
      {"scan.png", 2400, 1800, 768, 576},     // an opaque PNG is shrunk as its rows come
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch.Path() + "/" + c.name;
    if (std::string(c.name).ends_with(".png"))
      ASSERT_TRUE(pictavo::test::WritePng(
          path, c.width, c.height,
          std::vector<png_byte>(static_cast<size_t>(c.width) * c.height * 3, static_cast<png_byte>(0x80))));
    else
      ASSERT_TRUE(pictavo::test::WriteFlatJpeg(path, c.width, c.height, kTeal));
    std::string error;
    HBITMAP bitmap = pictavo::menu::LoadBackgroundPicture(path, 768, 576, error);
    ASSERT_NE(bitmap, nullptr) << error;
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, c.heldWidth);
    EXPECT_EQ(std::abs(info.bmHeight), c.heldHeight);
    DeleteObject(bitmap);
  }
}

TEST(MenuBackground, PicturesThatCannotBeDrawnSayWhy) {
  pictavo::test::ScratchDir scratch;
  const std::string damaged = scratch.Path() + "/damaged.jpg";
  ASSERT_TRUE(pictavo::test::WriteFlatJpeg(damaged, 64, 64, kTeal));
  std::filesystem::resize_file(damaged, 200);
  const std::string huge = scratch.Path() + "/huge.png";  // 48 megapixels only a whole decode reads
  ASSERT_TRUE(pictavo::test::WritePng(huge, 8000, 6000, std::vector<png_byte>(8000u * 6000u * 3u, 90)));
  const std::string giant = scratch.Path() + "/giant.jpg";  // the same, and more, as a JPEG: drawn
  ASSERT_TRUE(pictavo::test::WriteFlatJpeg(giant, 9000, 9000, kTeal));
  struct Case {
    std::string path;
    bool usable, tooLarge;
  };
  const Case kCases[] = {
      {scratch.Path() + "/gone.jpg", false, false},
      {damaged, false, false},
      {huge, false, true},
      {giant, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    const pictavo::menu::BackgroundCheck check = pictavo::menu::CheckBackgroundPicture(c.path);
    EXPECT_EQ(check.usable, c.usable);
    EXPECT_EQ(check.tooLarge, c.tooLarge);
    EXPECT_EQ(check.error.empty(), c.usable) << check.error;
    std::string error;
    HBITMAP bitmap = pictavo::menu::LoadBackgroundPicture(c.path, 768, 576, error);
    EXPECT_EQ(bitmap != nullptr, c.usable) << error;
    EXPECT_EQ(error.empty(), c.usable) << error;
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
}

// A picture of 14,000 x 14,000 pixels (3 MB as a JPEG) covers the page in its colour; a picture
// that is gone leaves the template's colours, and the menu says why.
TEST(MenuBackground, TheMenuDrawsAHugePictureAndSaysWhyOneIsMissing) {
  pictavo::test::ScratchDir scratch;
  const std::string huge = scratch.Path() + "/huge.jpg";
  ASSERT_TRUE(pictavo::test::WriteFlatJpeg(huge, 14000, 14000, kTeal));
  CDVDMenu menu;
  ASSERT_TRUE(menu.SetTemplateXMLFile((menutest::TemplateFolder() + "/19basic.xml").c_str()));
  menu.SetTVScreenSize(720, 576, TRUE);
  pictavo::menu::MenuContent content = menutest::Albums(1);
  content.backgroundImages = {huge, scratch.Path() + "/gone.jpg"};
  menu.SetMenuContent(content);
  ASSERT_TRUE(menu.ParseMenu(0));

  menutest::TestCanvas canvas(720, 576);
  menu.SetGroupImageKeyIndex(0);
  ASSERT_TRUE(menu.Draw(canvas.Dc(), 0));
  EXPECT_TRUE(Near(canvas.At(360, 3), kTeal, 6)) << std::hex << canvas.At(360, 3);
  EXPECT_EQ(menu.GetBackgroundError(), CString(""));

  menu.SetGroupImageKeyIndex(1);
  ASSERT_TRUE(menu.Draw(canvas.Dc(), 0));
  EXPECT_TRUE(Near(canvas.At(360, 0), RGB(0x0E, 0x1E, 0x3A), 6)) << std::hex << canvas.At(360, 0);
  EXPECT_EQ(menu.GetBackgroundError(), CString("No such file or directory"));
}
