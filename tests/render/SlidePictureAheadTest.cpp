// A slide's picture loaded ahead: the load it was made for takes it while its file is unchanged,
// any other load loads as ever.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "render/SlidePictures.h"
#include "tests/render/RenderFixtures.h"

using rendertest::AddPhotoAlbum;
using rendertest::AddSlide;
using rendertest::MakePhoto;
using rendertest::ScratchDir;

namespace {

constexpr COLORREF kFirst = RGB(220, 30, 30);
constexpr COLORREF kSecond = RGB(30, 40, 220);
constexpr SIZE kSize{64, 48};

bool NearColour(const RGBQUAD& pixel, COLORREF colour) {
  return std::abs(pixel.rgbRed - GetRValue(colour)) < 12 &&
         std::abs(pixel.rgbGreen - GetGValue(colour)) < 12 &&
         std::abs(pixel.rgbBlue - GetBValue(colour)) < 12;
}

class SlidePictureAheadTest : public ::testing::Test {
 protected:
  SlidePictureAheadTest() {
    CDVDProject::g_m_strAppTempPathBase = (m_dir / "base").c_str();
    GetProject()->NewProject();
  }
  ~SlidePictureAheadTest() override { GetProject()->NewProject(); }

  // The bytes of a photo of one colour.
  std::string PhotoBytes(COLORREF colour) {
    return pictavo::test::ReadWholeFile(MakePhoto(m_dir / "made.jpg", kSize.cx, kSize.cy, colour, colour));
  }

  ScratchDir m_dir;
};

}  // namespace

TEST_F(SlidePictureAheadTest, OnlyTheLoadItWasMadeForTakesItAndOnlyFromTheSameFile) {
  struct Case {
    const char* name;
    int index;       // the slide asked for; the picture ahead is slide 0's
    SIZE size;       // asked for; the picture ahead is kSize's
    bool rewrite;    // slide 0's file gets the second colour after the load ahead
    bool keepStamp;  // ... with its size, identity and last-write time as they were
    COLORREF want;   // what the load gives
  };
  const Case cases[] = {
      {"the same load of the unchanged file", 0, kSize, false, false, kFirst},
      // Its size and last-write time put back as they were (as tools that keep file dates do): the
      // change time still moved, so the new picture shows, never the one loaded ahead.
      {"a file rewritten behind its old size and time", 0, kSize, true, true, kSecond},
      {"a file rewritten", 0, kSize, true, false, kSecond},
      {"another slide", 1, kSize, false, false, kSecond},
      {"another size", 0, SIZE{32, 24}, false, false, kFirst},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string first = PhotoBytes(kFirst);
    std::string second = PhotoBytes(kSecond);
    // Both the same length: a decoder stops at the picture's end marker.
    first.resize(std::max(first.size(), second.size()), '\0');
    second.resize(first.size(), '\0');
    const std::string path = m_dir.Write("slide" + std::to_string(n) + ".jpg", first);
    const std::string other = m_dir.Write("other" + std::to_string(n) + ".jpg", second);
    ++n;
    CDVDAlbumImage* album = AddPhotoAlbum(*GetProject(), c.name);
    AddSlide(*album, path, 1, 1, "Fade[TransitionLib]");
    AddSlide(*album, other, 1, 1, "Fade[TransitionLib]");

    pictavo::render::SlidePictureAhead ahead;
    ahead.Start(*album, 0, kSize, RGB(0, 0, 0));
    ahead.Wait();
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (c.rewrite) {
      pictavo::test::WriteWholeFile(path, second);
      if (c.keepStamp) {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      } else {
        // A time of its own even where the clock has not moved on since the load.
        const timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      }
    }
    CxImage picture;
    EXPECT_TRUE(pictavo::render::LoadSlidePicture(*album, c.index, picture, c.size, RGB(0, 0, 0), false,
                                                  "Test", nullptr, &ahead));
    ASSERT_TRUE(picture.IsValid());
    EXPECT_EQ(picture.GetWidth(), static_cast<DWORD>(c.size.cx));
    EXPECT_EQ(picture.GetHeight(), static_cast<DWORD>(c.size.cy));
    const RGBQUAD centre = picture.GetPixelColor(c.size.cx / 2, c.size.cy / 2);
    EXPECT_TRUE(NearColour(centre, c.want))
        << int{centre.rgbRed} << "," << int{centre.rgbGreen} << "," << int{centre.rgbBlue};
    // The load took or dropped it: the next one reads the file.
    if (c.keepStamp) {
      CxImage again;
      pictavo::render::LoadSlidePicture(*album, 0, again, kSize, RGB(0, 0, 0), false, "Test", nullptr,
                                        &ahead);
      EXPECT_TRUE(NearColour(again.GetPixelColor(kSize.cx / 2, kSize.cy / 2), kSecond));
    }
  }
}
