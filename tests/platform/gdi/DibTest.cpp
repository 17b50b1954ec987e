/*
 * Checks how bitmaps are laid out in memory and in BMP files, by writing through one route and
 * reading through another: DC against raw section bytes, saved file against loaded bitmap. The
 * first half covers DIB sections and the calls that move DIB bits, with row order, padding and
 * blue-first bytes as the recurring rules. The second half builds or damages BMP files under /tmp,
 * loads them and checks pixels or the last error. For pictures with oversized headers, one test
 * runs another in a child process, passing the path in an environment variable, so that peak
 * memory can be measured apart.
 */
#include <gtest/gtest.h>

#include "platform/res/ResourceModule.h"
#include "platform/res/Resources.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "tests/support/Canvas.h"
#include "tests/support/TestInChild.h"

namespace {

using pictavo::test::Canvas;

// A positive height means bottom-up rows. There is no room here for a colour table beyond the
// single entry in BITMAPINFO, and biSizeImage stays 0.
BITMAPINFO Header(int width, int height, int bpp) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

TEST(Dib, TwentyFourBitSectionsPadRowsAndStoreBottomUp) {
  BITMAPINFO info = Header(3, 2, 24);  // 9 bytes of pixels per row, padded to 12
  void* raw = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* bits = static_cast<uint8_t*>(raw);
  DIBSECTION ds{};
  // The full DIBSECTION size comes back only for a DIB section; a plain bitmap fills just a
  // BITMAP.
  ASSERT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
  EXPECT_EQ(ds.dsBm.bmBits, raw);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 24u);

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  // Pixel x = 2 starts 2 * 3 = 6 bytes into its row, and the top row starts at byte 12, after one
  // padded row.
  SetPixel(dc, 2, 0, RGB(1, 2, 3));  // top row: the second row in memory
  SetPixel(dc, 0, 1, RGB(4, 5, 6));  // bottom row: the first row in memory
  EXPECT_EQ(bits[12 + 6], 3);        // blue first
  EXPECT_EQ(bits[12 + 7], 2);
  EXPECT_EQ(bits[12 + 8], 1);
  EXPECT_EQ(bits[0], 6);
  EXPECT_EQ(bits[2], 4);
  // Writing the memory directly is seen by the DC.
  bits[3] = 0x80;
  bits[4] = 0x40;
  bits[5] = 0x20;
  // Bytes 3 to 5 are pixel x = 1 of the first row in memory, which is the bottom row, y = 1. They
  // are blue, green, red, hence RGB(0x20, 0x40, 0x80).
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0x20, 0x40, 0x80));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(Dib, ThirtyTwoBitTopDownSectionIsTheDrawingSurface) {
  Canvas c(5, 3);
  // Right and bottom are exclusive, so only (1, 1) and (2, 1) are filled and (3, 1) stays white.
  RECT r{1, 1, 3, 2};
  HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
  FillRect(c.Dc(), &r, brush);
  // The mask drops the top byte, which carries no colour.
  EXPECT_EQ(c.Pixel(1, 1) & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(c.Pixel(3, 1) & 0xFFFFFF, 0xFFFFFFu);
  DeleteObject(brush);
}

TEST(Dib, GetAndSetDIBitsRoundTrip) {
  Canvas c(3, 2);
  SetPixel(c.Dc(), 0, 0, RGB(10, 20, 30));
  SetPixel(c.Dc(), 2, 1, RGB(40, 50, 60));
  // Ask for the layout first, as callers do.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // A null buffer with a zero bit count asks only for the header to be filled in; no pixels are
  // copied.
  ASSERT_TRUE(GetDIBits(c.Dc(), c.Bitmap(), 0, 2, nullptr, &info, DIB_RGB_COLORS));
  EXPECT_EQ(info.bmiHeader.biWidth, 3);
  EXPECT_EQ(info.bmiHeader.biHeight, 2);
  // Replaces the reported layout with the one wanted: 24 bits, bottom-up, 12 bytes per row.
  info = Header(3, 2, 24);
  // The 0xEE filler makes it visible that the padding bytes are really written.
  std::vector<uint8_t> bits(24, 0xEE);
  EXPECT_EQ(GetDIBits(c.Dc(), c.Bitmap(), 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
  // Bottom-up: memory row 0 is the picture's bottom row.
  EXPECT_EQ(bits[6], 60);
  // Pixel (2, 1) starts at byte 6 with its blue, so its red is at byte 8. Pixel (0, 0) starts at
  // byte 12, the second row in memory.
  EXPECT_EQ(bits[8], 40);
  EXPECT_EQ(bits[12 + 0], 30);
  EXPECT_EQ(bits[12 + 2], 10);
  EXPECT_EQ(bits[9], 0);  // padding is cleared

  // The DC passed in must hold a colour bitmap, as c does. A fresh memory DC would give a
  // monochrome target, which could not hold these colours.
  HBITMAP target = CreateCompatibleBitmap(c.Dc(), 3, 2);
  EXPECT_EQ(SetDIBits(c.Dc(), target, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(40, 50, 60));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(target);
}

TEST(Dib, StretchDIBitsAndSetDIBitsToDeviceKeepOrientation) {
  // A bottom-up 2x2 32-bit DIB: memory row 0 (bottom) red, row 1 (top) blue.
  uint32_t pixels[4] = {0x00FF0000, 0x00FF0000, 0x000000FF, 0x000000FF};
  BITMAPINFO info = Header(2, 2, 32);
  Canvas c(4, 4);
  EXPECT_EQ(SetDIBitsToDevice(c.Dc(), 1, 1, 2, 2, 0, 0, 0, 2, pixels, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(c.At(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(c.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
  c.Fill(RGB(255, 255, 255));
  // Doubling is a whole factor, so even the averaging mode must leave the two colours unmixed.
  SetStretchBltMode(c.Dc(), HALFTONE);
  StretchDIBits(c.Dc(), 0, 0, 4, 4, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(3, 3), RGB(255, 0, 0));
  // The source rectangle of a bottom-up DIB counts rows from its bottom.
  c.Fill(RGB(255, 255, 255));
  StretchDIBits(c.Dc(), 0, 0, 1, 1, 0, 0, 1, 1, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
}

// BITMAPINFO has room for one colour only, so a struct with the header followed by two entries
// stands in for it in the cast below.
TEST(Dib, OneBitSectionTakesTheNearestTableColour) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{};
  info.header = Header(8, 1, 1).bmiHeader;
  info.colors[0] = RGBQUAD{0, 0, 0, 0};
  info.colors[1] = RGBQUAD{255, 255, 255, 0};
  void* raw = nullptr;
  HBITMAP dib =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &raw, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  Canvas src(8, 1, RGB(240, 240, 240));
  SetPixel(src.Dc(), 1, 0, RGB(30, 30, 30));
  SetPixel(src.Dc(), 6, 0, RGB(100, 90, 80));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  // The section has its own colour table, so each pixel goes to the nearer entry and is not
  // compared with a background colour. RGB(100, 90, 80) has a squared distance of 24,500 to black
  // and 81,875 to white, so it becomes index 0.
  BitBlt(dc, 0, 0, 8, 1, src.Dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(static_cast<uint8_t*>(raw)[0], 0xBD);  // 1011 1101: the two dark pixels are black
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(Dib, CopyImageScalesAndMakesSections) {
  Canvas c(4, 2, RGB(9, 8, 7));
  HANDLE copy = CopyImage(c.Bitmap(), IMAGE_BITMAP, 8, 4, LR_CREATEDIBSECTION);
  ASSERT_NE(copy, nullptr);
  DIBSECTION ds{};
  // The size returned proves that LR_CREATEDIBSECTION gave a section, whose memory can then be
  // read through bmBits. The copy is a separate object and is deleted on its own.
  EXPECT_EQ(GetObject(copy, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 8);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(static_cast<uint32_t*>(ds.dsBm.bmBits)[0] & 0xFFFFFF, 0x090807u);
  DeleteObject(copy);
}

TEST(Dib, BadHeadersAreRefused) {
  BITMAPINFO zeroWidth = Header(0, 2, 32);
  BITMAPINFO oddDepth = Header(2, 2, 7);
  // RLE8 belongs with 8 bits per pixel, so the compression is the only reason for refusing this
  // header.
  BITMAPINFO compressed = Header(2, 2, 8);
  compressed.bmiHeader.biCompression = BI_RLE8;
  for (BITMAPINFO* info : {&zeroWidth, &oddDepth, &compressed}) {
    // Starting from a non-null pointer shows that a failed call clears it and does not merely
    // leave it alone.
    void* bits = reinterpret_cast<void*>(1);
    SetLastError(0);
    EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

// BMP files.

std::string TempPath(const char* name) {
  // The process id keeps test processes that run at the same time from writing each other's files.
  return std::string("/tmp/pictavo-gdi-") + std::to_string(::getpid()) + "-" + name;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Opening for output empties an existing file, so a path can be reused with shorter contents.
  // The data is on file when the function returns, because the stream closes there.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened gives an empty vector.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BmpFile, SavedFilesLoadBackPixelForPixel) {
  Canvas c(5, 3);
  // Red depends only on x and green only on y, so no two pixels match and a flipped, shifted or
  // badly padded row shows up.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(c.Dc(), x, y, RGB(x * 50, y * 100, 7));
  std::string path = TempPath("round.bmp");
  ASSERT_TRUE(pictavo::gdi::SaveBmpFile(c.Bitmap(), path.c_str()));
  // The same file must load equally as a plain bitmap and as a DIB section.
  for (UINT flags :
       {static_cast<UINT>(LR_LOADFROMFILE), static_cast<UINT>(LR_LOADFROMFILE | LR_CREATEDIBSECTION)}) {
    HBITMAP loaded = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, flags));
    ASSERT_NE(loaded, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, loaded);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, y), RGB(x * 50, y * 100, 7)) << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(loaded);
  }
  // The program's paths may use backslashes.
  std::string windowsStyle = path;
  // Only the leading slash becomes a backslash, so the path mixes both separators and must still
  // be found.
  HBITMAP again = static_cast<HBITMAP>(
      LoadImage(nullptr, windowsStyle.replace(0, 1, "\\").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  EXPECT_NE(again, nullptr);
  DeleteObject(again);
  std::remove(path.c_str());
}

TEST(BmpFile, EightBitRleAndMappedColours) {
  // 4x2 8-bit RLE: row 0 = 2 x index 1, 2 x index 0; row 1 = absolute run 0 1 0 1.
  std::vector<uint8_t> f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  BITMAPINFOHEADER h = Header(4, 2, 8).bmiHeader;
  h.biCompression = BI_RLE8;
  // Says that the colour table holds two entries; with 0 it would be taken as the full 256.
  h.biClrUsed = 2;
  const uint8_t* hb = reinterpret_cast<const uint8_t*>(&h);
  f.insert(f.end(), hb, hb + sizeof h);
  // Table entries are stored blue, green, red, reserved, so 00 00 FF is red.
  const uint8_t palette[] = {0xC0, 0xC0, 0xC0, 0, 0x00, 0x00, 0xFF, 0};  // light grey, red
  f.insert(f.end(), palette, palette + sizeof palette);
  uint32_t off = static_cast<uint32_t>(f.size());
  // Bytes 10 to 13 of the file header hold the offset of the pixels, here 14 + 40 + 8 = 62.
  std::memcpy(&f[10], &off, 4);
  // Pairs of count and index paint the first row: 2, 1 and 2, 0. Then 0, 0 ends the row, 0, 4
  // starts an absolute run of the four literal indexes 0 1 0 1, and 0, 1 ends the picture. The run
  // has an even length, so it needs no pad byte.
  const uint8_t data[] = {2, 1, 2, 0, 0, 0, 0, 4, 0, 1, 0, 1, 0, 1};
  f.insert(f.end(), data, data + sizeof data);
  std::string path = TempPath("rle.bmp");
  WriteBytes(path, f);
  HBITMAP plain = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  HBITMAP mapped = static_cast<HBITMAP>(
      LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_LOADMAP3DCOLORS));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(mapped, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, plain);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));  // file row 0 is the bottom row
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  SelectObject(dc, mapped);
  // The light grey table entry is replaced by the system's 3D face colour when LR_LOADMAP3DCOLORS
  // is given.
  EXPECT_EQ(GetPixel(dc, 2, 1), GetSysColor(COLOR_3DFACE));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(plain);
  DeleteObject(mapped);
  std::remove(path.c_str());
}

TEST(BmpFile, DamagedFilesFailCleanly) {
  Canvas c(6, 4);
  std::string good = TempPath("good.bmp");
  ASSERT_TRUE(pictavo::gdi::SaveBmpFile(c.Bitmap(), good.c_str()));
  std::vector<uint8_t> bytes = ReadBytes(good);
  // 54 bytes are the 14-byte file header and the 40-byte info header, so the offsets patched below
  // all lie inside the file.
  ASSERT_GT(bytes.size(), 54u);
  // Works on a fresh copy each time, so a case carries only its own damage.
  auto with = [&](auto change) {
    std::vector<uint8_t> b = bytes;
    change(b);
    return b;
  };
  // The patched offsets are fields of the BMP headers: 10 pixel offset, 14 info header size, 18
  // width, 28 bits per pixel, 30 compression.
  const std::vector<std::vector<uint8_t>> damaged = {
      {},
      {'B', 'M'},
      with([](auto& b) { b[0] = 'X'; }),
      with([](auto& b) { b.resize(b.size() - 10); }),                   // pixels cut short
      with([](auto& b) { b.resize(40); }),                              // header cut short
      with([](auto& b) { b[18] = 0xFF, b[19] = 0xFF, b[20] = 0xFF; }),  // enormous width
      with([](auto& b) { b[10] = 0xFF, b[11] = 0xFF; }),                // pixels past the end
      with([](auto& b) { b[28] = 13; }),                                // 13 bits per pixel
      with([](auto& b) { b[30] = 9; }),                                 // unknown compression
      with([](auto& b) { b[14] = 0xFF, b[15] = 0xFF; }),                // header larger than the file
  };
  std::string path = TempPath("bad.bmp");
  for (size_t i = 0; i < damaged.size(); ++i) {
    WriteBytes(path, damaged[i]);
    // Clearing the error first ties a non-zero value afterwards to this load.
    SetLastError(0);
    EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr) << "case " << i;
    EXPECT_NE(GetLastError(), 0u) << "case " << i;
  }
  EXPECT_EQ(LoadImage(nullptr, TempPath("missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
            nullptr);
  // A missing file has to be told apart from a damaged one, so here the exact code is checked.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  std::remove(path.c_str());
  std::remove(good.c_str());
}

TEST(BmpFile, BitmapResourcesComeFromTheResourceFiles) {
  // PICTAVO_SOURCE_DIR must be set in the environment; the bitmaps are looked up under its
  // resources folder.
  pictavo::res::SetResourceRoot(std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/resources");
  struct Case {
    LPCSTR name;
    bool found;
  };
  const Case kCases[] = {{MAKEINTRESOURCE(60004), true}, {MAKEINTRESOURCE(60999), false}};
  for (const Case& c : kCases) {
    HBITMAP bitmap = LoadBitmap(nullptr, c.name);
    // The name is a number packed into a pointer, not text, so it is printed as an integer;
    // streaming it as a string would read from that address.
    EXPECT_EQ(bitmap != nullptr, c.found) << reinterpret_cast<uintptr_t>(c.name);
    if (!bitmap) continue;
    BITMAP info{};
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_GT(info.bmWidth, 0);
    EXPECT_GT(info.bmHeight, 0);
    DeleteObject(bitmap);
  }
}

// A header claiming 32768 x 32768 over a few bytes of pixels (plain rows, and a run-length stream),
// or a run-length picture of 2,440 bytes claiming 8192 x 2048 (64 MB decoded, far more than its
// codes can paint), is refused before the pixels are allocated: in a process of its own, the load
// fails with the picture's error and the process never grows past 50 MB.
TEST(BmpFile, CraftedSizesAreRefusedWithoutTheirMemory) {
  const std::string folder =
      std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/fuzz/regressions/fuzz_bitmap/";
  for (const char* name : {"header_only_24bit_32768x32768.bmp", "rle8_six_bytes_for_32768x32768.bmp",
                           "rle8_2440_bytes_for_8192x2048.bmp"}) {
    // The child runs only the named test and learns which picture to load from the environment
    // variable.
    const auto child =
        pictavo::test::RunTestInChild("BmpFile.LoadCraftedPicture", {{"PICTAVO_CRAFTED_BMP", folder + name}});
    EXPECT_EQ(child.status, 0) << name << "\n" << child.output;
    // A peak of 0 would mean nothing was measured, and it would satisfy the upper limit below.
    EXPECT_GT(child.peakKilobytes, 0) << name;
    // The limit lies below what decoding would cost: 8192 x 2048 at four bytes a pixel is 64 MB,
    // and 32768 x 32768 at 24 bits is 3 GB.
    EXPECT_LT(child.peakKilobytes, 50 * 1024) << name;
    std::printf("%s: peak %ld kB\n", name, child.peakKilobytes);
  }
}

// The child of the test above.
TEST(BmpFile, LoadCraftedPicture) {
  const char* path = std::getenv("PICTAVO_CRAFTED_BMP");
  // In an ordinary run the variable is absent and the test has nothing to load.
  if (!path) GTEST_SKIP() << "runs in the child of CraftedSizesAreRefusedWithoutTheirMemory";
  SetLastError(0);
  EXPECT_EQ(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  // The loader is also called directly, without LoadImage, and must refuse the picture with the
  // same error.
  EXPECT_EQ(pictavo::gdi::LoadBmpFile(path, true), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

}  // namespace
