// Skin pictures are bounded by what a window draws: a header claiming a huge picture is refused
// before its pixels are read, and the pictures a skin has load as before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <string>

#include "modules/buttonbar/SkinPicture.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/BmpFileSize.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/ScratchDir.h"

namespace {

using pictavo::skin::LoadSkinPicture;
using pictavo::skin::PictureSizeFits;

void Put32(std::string& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string& bytes, uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

// A black-and-white BMP of that size, its rows all present (zero bytes, left sparse on disk).
std::string WriteMonochromeBmp(const pictavo::test::ScratchDir& dir, const char* name, int32_t width,
                               int32_t height) {
  const uint64_t stride = ((static_cast<uint64_t>(width) + 31) / 32) * 4;
  const uint32_t offBits = 14 + 40 + 8;
  std::string bytes = "BM";
  Put32(bytes,
        static_cast<uint32_t>(offBits + stride * static_cast<uint64_t>(height < 0 ? -height : height)));
  Put32(bytes, 0);
  Put32(bytes, offBits);
  Put32(bytes, 40);
  Put32(bytes, static_cast<uint32_t>(width));
  Put32(bytes, static_cast<uint32_t>(height));
  Put16(bytes, 1);
  Put16(bytes, 1);
  for (int i = 0; i < 6; ++i) Put32(bytes, 0);
  Put32(bytes, 0);
  Put32(bytes, 0x00FFFFFF);
  const std::string path = dir.Write(name, bytes);
  EXPECT_EQ(
      truncate(path.c_str(),
               static_cast<off_t>(offBits + stride * static_cast<uint64_t>(height < 0 ? -height : height))),
      0);
  return path;
}

TEST(SkinPicture, SizesASkinMayHave) {
  const struct {
    LONG width, height;
    bool fits;
  } kCases[] = {
      {720, 60, true},     {8192, 2048, true},    {4096, 4096, true}, {8193, 1, false}, {1, 8193, false},
      {8192, 2049, false}, {16384, 16384, false}, {0, 10, false},     {10, -1, false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(PictureSizeFits(c.width, c.height), c.fits) << c.width << "x" << c.height;
}

TEST(SkinPicture, AHugePictureIsRefusedFromItsHeaderAndASkinsOwnLoads) {
  pictavo::test::ScratchDir dir;
  // 32 MB of rows on disk would become a gigabyte in memory.
  const std::string huge = WriteMonochromeBmp(dir, "huge.bmp", 16384, 16384);
  SetLastError(0);
  EXPECT_EQ(LoadSkinPicture(huge.c_str(), LR_LOADFROMFILE | LR_CREATEDIBSECTION), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  const std::string topDown = WriteMonochromeBmp(dir, "top-down.bmp", 64, -9000);
  EXPECT_EQ(LoadSkinPicture(topDown.c_str(), LR_LOADFROMFILE), nullptr);

  const std::string bar = WriteMonochromeBmp(dir, "bar.bmp", 720, 60);
  HBITMAP loaded = LoadSkinPicture(bar.c_str(), LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  ASSERT_NE(loaded, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObject(loaded, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 720);
  EXPECT_EQ(info.bmHeight, 60);
  DeleteObject(loaded);
  EXPECT_EQ(LoadSkinPicture("", LR_LOADFROMFILE), nullptr);
}

// Pictures of the largest size a skin may have, one file after another (a skin of eighty bars of
// 8192 x 2048 once took 4.5 GB at start-up): the skins' pictures stop at their bound in all, and a
// file already counted loads again however often it is asked for.
TEST(SkinPicture, TheSkinsPicturesAreBoundedInAll) {
  pictavo::test::ScratchDir dir;
  const std::string first = WriteMonochromeBmp(dir, "bar0.bmp", 8192, 2048);
  int loaded = 0;
  bool refused = false;
  for (int i = 0; i < 4 && !refused; ++i) {
    const std::string path =
        i == 0 ? first : WriteMonochromeBmp(dir, ("bar" + std::to_string(i) + ".bmp").c_str(), 8192, 2048);
    SetLastError(0);
    HBITMAP bitmap = LoadSkinPicture(path.c_str(), LR_LOADFROMFILE);
    if (bitmap == nullptr) {
      refused = true;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << path;
      break;
    }
    ++loaded;
    DeleteObject(bitmap);
    HBITMAP again = LoadSkinPicture(first.c_str(), LR_LOADFROMFILE);
    EXPECT_NE(again, nullptr) << "the first picture, after " << path;
    DeleteObject(again);
  }
  EXPECT_TRUE(refused);
  EXPECT_LE(loaded, static_cast<int>(pictavo::skin::kSkinMaxPixels / (8192 * 2048)));
}

TEST(SkinPicture, TheHeaderSaysTheSizeWithoutThePixels) {
  pictavo::test::ScratchDir dir;
  SIZE size{};
  ASSERT_TRUE(pictavo::gdi::ReadBmpFileSize(WriteMonochromeBmp(dir, "a.bmp", 300, -20).c_str(), size));
  EXPECT_EQ(size.cx, 300);
  EXPECT_EQ(size.cy, 20);
  EXPECT_FALSE(
      pictavo::gdi::ReadBmpFileSize(dir.Write("b.bmp", "GIF89a and more bytes than a header").c_str(), size));
  EXPECT_FALSE(pictavo::gdi::ReadBmpFileSize((dir / "missing.bmp").c_str(), size));
}

}  // namespace
