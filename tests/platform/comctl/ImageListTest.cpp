/*
 * Tests image lists by drawing their images on small white canvases and reading pixels back, so
 * that masks, overlays, blending and alpha are judged by what shows. Source bitmaps are painted
 * from a function of x and y, and a strip of two known images serves many of the tests. The last
 * tests follow a drag: BeginDrag takes a copy of an image, DragEnter shows it in a window,
 * DragMove places and shapes that window, and EndDrag removes it. The drag is shared state outside
 * the list, so a test that begins one must also end it.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "Host.h"
#include "platform/base/LastError.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/SystemImageList.h"
#include "platform/gdi/Gdi.h"

namespace {

using namespace testing_comctl;

constexpr COLORREF kRed = RGB(200, 0, 0);
// Marks pixels meant to become transparent; no picture here uses it as a colour to be seen.
constexpr COLORREF kKey = RGB(255, 0, 255);
// The canvas colour: reading it back means that the image let the canvas through at that point.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 32-bit bitmap whose pixels `paint` gives (alpha in the top byte of the result).
HBITMAP MakeBitmap(int width, int height, const std::function<uint32_t(int, int)>& paint) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the section top-down, so row 0 is the top one. At 32 bits a pixel the
  // rows need no padding, and pixel (x, y) is simply at y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[y * width + x] = paint(x, y);
  return bitmap;
}

// A COLORREF has red in its low byte while a 32-bit DIB pixel has blue there, so the channels
// change places: RGB(200, 0, 0) is 0x0000C8 and becomes 0xC80000.
uint32_t Px(COLORREF c, uint32_t alpha = 0) {
  return (alpha << 24) | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// A memory DC over a white 32 x 32 canvas.
class Canvas {
 public:
  Canvas() : m_dc(CreateCompatibleDC(nullptr)) {
    m_bitmap = MakeBitmap(32, 32, [](int, int) { return Px(kWhite); });
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~Canvas() {
    // The bitmap has to leave the DC before it is deleted, so the DC's first bitmap goes back in.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC Dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

// Two 8 x 8 images: image 0 red with a transparent left half, image 1 a blue square in the top
// left quarter of a transparent field.
HIMAGELIST TwoImages(UINT flags = ILC_COLOR24 | ILC_MASK) {
  HIMAGELIST list = ImageList_Create(8, 8, flags, 2, 2);
  HBITMAP strip = MakeBitmap(16, 8, [](int x, int y) {
    if (x < 8) return x < 4 ? Px(kKey) : Px(kRed);
    return (x - 8 < 4 && y < 4) ? Px(RGB(0, 0, 200)) : Px(kKey);
  });
  // Returns the index of the first image added. The 16 pixel strip is cut at the list's width of
  // 8, and key pixels become the mask if the list has one.
  EXPECT_EQ(ImageList_AddMasked(list, strip, kKey), 0);
  DeleteObject(strip);
  return list;
}

class ImageListTest : public ComctlTest {};

TEST_F(ImageListTest, AddMaskedCutsTheStripAndDrawsByStyle) {
  HIMAGELIST list = TwoImages();
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  ImageList_SetBkColor(list, RGB(0, 160, 0));
  struct Case {
    UINT style;
    COLORREF fg;
    COLORREF opaque;       // at (6, 2), inside the red half
    COLORREF transparent;  // at (1, 2), the masked half
  };
  // ILD_MASK draws the mask itself, black where the image is opaque. BLEND50 takes half of each
  // colour: red 200 / 2 = 100 and blue 200 / 2 = 100. BLEND25 takes a quarter of the foreground
  // colour: red 200 * 3 / 4 = 150 and blue 200 / 4 = 50.
  const Case cases[] = {
      {ILD_TRANSPARENT, CLR_DEFAULT, kRed, kWhite},
      {ILD_NORMAL, CLR_DEFAULT, kRed, RGB(0, 160, 0)},  // the list's background colour fills the mask
      {ILD_MASK, CLR_DEFAULT, RGB(0, 0, 0), kWhite},
      {ILD_TRANSPARENT | ILD_BLEND50, RGB(0, 0, 200), RGB(100, 0, 100), kWhite},
      {ILD_TRANSPARENT | ILD_BLEND25, RGB(0, 0, 200), RGB(150, 0, 50), kWhite},
  };
  for (const Case& c : cases) {
    // A new canvas for each case, since the transparent half would otherwise show what the case
    // before drew.
    Canvas canvas;
    ASSERT_TRUE(ImageList_DrawEx(list, 0, canvas.Dc(), 0, 0, 0, 0, CLR_DEFAULT, c.fg, c.style));
    EXPECT_EQ(canvas.At(6, 2), c.opaque) << std::hex << c.style;
    EXPECT_EQ(canvas.At(1, 2), c.transparent) << std::hex << c.style;
    EXPECT_EQ(canvas.At(9, 2), kWhite) << "nothing outside the image";
  }
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, AddMaskedTakesEveryKindOfBitmapAlike) {
  // A 20 x 6 strip for 8 x 8 images: two whole images and a part of a third; the key colour at
  // even columns of the first row, red elsewhere, a pixel of alpha that counts for nothing.
  auto colour = [](int x, int y) { return (y == 0 && x % 2 == 0) ? Px(kKey) : Px(kRed, x == 3 ? 7 : 0); };
  auto topDown = [&] { return MakeBitmap(20, 6, colour); };
  auto bottomUp = [&] {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 20;
    // A positive height stores the bottom row first, so picture row y goes to memory row 5 - y:
    // row 0 lands in row 5.
    info.bmiHeader.biHeight = 6;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 20; ++x) static_cast<uint32_t*>(bits)[(5 - y) * 20 + x] = colour(x, y);
    return bitmap;
  };
  // A compatible bitmap gives no pointer to its pixels, so the picture is painted into a section
  // first and copied over with BitBlt.
  auto device = [&] {
    HBITMAP section = topDown();
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 6);
    ReleaseDC(nullptr, screen);
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, section), oldTo = SelectObject(to, bitmap);
    BitBlt(to, 0, 0, 20, 6, from, 0, 0, SRCCOPY);
    // Both bitmaps must leave their DCs: the section is about to be deleted, and the returned
    // bitmap could not be selected into another DC while still held by this one.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(section);
    return bitmap;
  };
  const std::pair<const char*, std::function<HBITMAP()>> kinds[] = {
      {"top-down section", topDown}, {"bottom-up section", bottomUp}, {"device bitmap", device}};
  for (const UINT flags : {UINT{ILC_COLOR24 | ILC_MASK}, UINT{ILC_COLOR24}}) {
    for (const auto& [name, make] : kinds) {
      SCOPED_TRACE(std::string(name) + ((flags & ILC_MASK) ? ", masked" : ", unmasked"));
      // Has room for one image at first, so adding two also makes the list grow.
      HIMAGELIST list = ImageList_Create(8, 8, flags, 1, 1);
      HBITMAP strip = make();
      ASSERT_EQ(ImageList_AddMasked(list, strip, kKey), 0);
      DeleteObject(strip);
      // 20 / 8 gives two whole images; the last four columns are dropped.
      ASSERT_EQ(ImageList_GetImageCount(list), 2) << "as many images as the strip holds whole";
      for (int image = 0; image < 2; ++image) {
        Canvas canvas;
        ASSERT_TRUE(ImageList_Draw(list, image, canvas.Dc(), 0, 0, ILD_TRANSPARENT));
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            // Past the strip's last row the image is black and shows; the key lets through in a
            // masked list and is black in another.
            const bool key = y == 0 && x % 2 == 0;
            // Rows 6 and 7 come first because the strip has just six rows. Image 1 begins at strip
            // column 8, an even one, so x within the image finds the key columns for both images.
            const COLORREF expected = y >= 6                    ? RGB(0, 0, 0)
                                      : !key                    ? kRed
                                      : (flags & ILC_MASK) != 0 ? kWhite
                                                                : RGB(0, 0, 0);
            EXPECT_EQ(canvas.At(x, y), expected) << "image " << image << " at " << x << "," << y;
          }
      }
      ImageList_Destroy(list);
    }
  }
}

TEST_F(ImageListTest, SeparateMaskBitmapAndUnmaskedLists) {
  // A monochrome mask: the right column is transparent (white bits).
  HBITMAP image = MakeBitmap(4, 4, [](int, int) { return Px(kRed); });
  // The highest bit is the leftmost pixel, so 0x10, binary 0001 0000, sets column 3.
  BYTE maskBits[4 * 2] = {0x10, 0, 0x10, 0, 0x10, 0, 0x10, 0};  // bit 3 of each row, rows padded to 16 bits
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
  HIMAGELIST masked = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
  HIMAGELIST plain = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
  ASSERT_EQ(ImageList_Add(masked, image, mask), 0);
  // The mask is handed to the list without one as well, which must ignore it.
  ASSERT_EQ(ImageList_Add(plain, image, mask), 0);
  Canvas a;
  Canvas b;
  ImageList_Draw(masked, 0, a.Dc(), 0, 0, ILD_TRANSPARENT);
  ImageList_Draw(plain, 0, b.Dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(a.At(0, 0), kRed);
  EXPECT_EQ(a.At(3, 0), kWhite);
  EXPECT_EQ(b.At(3, 0), kRed) << "a list without a mask draws every pixel";
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(masked, 0, &info));
  EXPECT_NE(info.hbmMask, nullptr);
  // The struct still holds the first list's mask, so a null afterwards proves that the call wrote
  // it.
  ASSERT_TRUE(ImageList_GetImageInfo(plain, 0, &info));
  EXPECT_EQ(info.hbmMask, nullptr);
  EXPECT_EQ(info.rcImage.right - info.rcImage.left, 4);
  // The two bitmaps stay the caller's after ImageList_Add. The handles in info belong to the lists
  // and are not deleted here.
  DeleteObject(image);
  DeleteObject(mask);
  ImageList_Destroy(masked);
  ImageList_Destroy(plain);
}

TEST_F(ImageListTest, ThirtyTwoBitImagesBlendByTheirAlpha) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
  // Premultiplied half-transparent black on the left, opaque red on the right.
  HBITMAP image = MakeBitmap(4, 4, [](int x, int) { return x < 2 ? Px(RGB(0, 0, 0), 128) : Px(kRed, 255); });
  ASSERT_EQ(ImageList_Add(list, image, nullptr), 0);
  Canvas canvas;
  ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_NORMAL);
  const COLORREF half = canvas.At(0, 0);
  // Black at alpha 128 adds nothing and leaves 255 - 128 = 127 parts of the white canvas; the
  // margin of 2 allows for rounding.
  EXPECT_NEAR(GetRValue(half), 127, 2);
  EXPECT_EQ(canvas.At(3, 0), kRed);
  DeleteObject(image);
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, OverlayIsDrawnOverTheImage) {
  HIMAGELIST list = TwoImages();
  // Puts image 1 into overlay slot 1. INDEXTOOVERLAYMASK then names the slot in the draw style,
  // not the image.
  ASSERT_TRUE(ImageList_SetOverlayImage(list, 1, 1));
  Canvas canvas;
  ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 200)) << "overlay over the transparent half";
  EXPECT_EQ(canvas.At(6, 6), kRed) << "image where the overlay is transparent";
  // The draw style has four bits for the slot, so 15 is the highest and 16 is refused.
  EXPECT_FALSE(ImageList_SetOverlayImage(list, 1, 16));
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, RemoveReplaceCountCopyAndDuplicate) {
  HIMAGELIST list = TwoImages();
  HIMAGELIST copy = ImageList_Duplicate(list);
  // Exchanges the two images instead of overwriting one: the blue square is now image 0 and the
  // half red one image 1. The removal below counts on this order.
  ASSERT_TRUE(ImageList_Copy(list, 0, list, 1, ILCF_SWAP));
  Canvas swapped;
  ImageList_Draw(list, 0, swapped.Dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(swapped.At(1, 1), RGB(0, 0, 200));
  Canvas original;
  ImageList_Draw(copy, 0, original.Dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(original.At(6, 2), kRed) << "the duplicate keeps its own images";

  // Adds slots 2 to 4 without giving them a picture. Removing image 0 then moves the rest down by
  // one, leaving indexes 0 to 3.
  ASSERT_TRUE(ImageList_SetImageCount(list, 5));
  EXPECT_EQ(ImageList_GetImageCount(list), 5);
  ASSERT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  Canvas afterRemove;
  ImageList_Draw(list, 0, afterRemove.Dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(afterRemove.At(6, 2), kRed) << "what was image 1 is now image 0";
  EXPECT_FALSE(ImageList_Remove(list, 9));
  HBITMAP green = MakeBitmap(8, 8, [](int, int) { return Px(RGB(0, 200, 0)); });
  // Index 3 is the last slot, one that came from the larger count and was never given a picture.
  // With no mask bitmap the green must come out opaque.
  ASSERT_TRUE(ImageList_Replace(list, 3, green, nullptr));
  Canvas replaced;
  ImageList_Draw(list, 3, replaced.Dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(replaced.At(4, 4), RGB(0, 200, 0));
  ASSERT_TRUE(ImageList_RemoveAll(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  DeleteObject(green);
  ImageList_Destroy(list);
  ImageList_Destroy(copy);
}

// A list of large images is often made just where another of its size was freed (a drag's
// picture at every drag): it shows only what it was given, however it was given it.
TEST_F(ImageListTest, ALargeListShowsOnlyItsOwnImageWhereAnotherOfItsSizeWasFreed) {
  constexpr int kSide = 600;  // 1.4 MB a picture
  const COLORREF kBlue = RGB(0, 0, 200);
  struct Case {
    const char* how;
    // Returns the index of the image it made, which must be 0, or -1 on failure.
    std::function<int(HIMAGELIST)> fill;
    COLORREF atShape;  // (15, 15); elsewhere the canvas shows through
  };
  // Right and bottom are exclusive, so the shape covers pixels 10 to 19 both ways.
  const RECT shape{10, 10, 20, 20};
  // ImageList_SetImageCount reports success as a BOOL, so it is turned into the index the other
  // two return. That case supplies no picture at all, and so the canvas must show even at the
  // shape.
  const Case cases[] = {
      {"image count set", [](HIMAGELIST list) { return ImageList_SetImageCount(list, 1) ? 0 : -1; }, kWhite},
      {"shapes", [&](HIMAGELIST list) { return pictavo::comctl::ImageListAddShapes(list, &shape, 1, kBlue); },
       kBlue},
      {"masked bitmap",
       [&](HIMAGELIST list) {
         HBITMAP bitmap = MakeBitmap(kSide, kSide, [&](int x, int y) {
           return x >= shape.left && x < shape.right && y >= shape.top && y < shape.bottom ? Px(kBlue)
                                                                                           : Px(kKey);
         });
         const int index = ImageList_AddMasked(list, bitmap, kKey);
         DeleteObject(bitmap);
         return index;
       },
       kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Fills a list of the same size with opaque red and frees it. If the next list got that memory
    // and kept its contents, red would show on the canvases below.
    HIMAGELIST old = ImageList_Create(kSide, kSide, ILC_COLOR24 | ILC_MASK, 1, 1);
    HBITMAP red = MakeBitmap(kSide, kSide, [](int, int) { return Px(kRed); });
    ASSERT_EQ(ImageList_Add(old, red, nullptr), 0);
    DeleteObject(red);
    ImageList_Destroy(old);
    HIMAGELIST list = ImageList_Create(kSide, kSide, ILC_COLOR24 | ILC_MASK, 1, 1);
    ASSERT_EQ(c.fill(list), 0);
    Canvas corner, farCorner;
    ImageList_Draw(list, 0, corner.Dc(), 0, 0, ILD_TRANSPARENT);
    // Shifts the image by 32 - 600 = -568, which brings its last 32 x 32 pixels onto the canvas:
    // canvas point (30, 30) is image pixel (598, 598).
    ImageList_Draw(list, 0, farCorner.Dc(), 32 - kSide, 32 - kSide, ILD_TRANSPARENT);
    // One point inside the shape, then one above and left of it, and one in its rows but to the
    // right of it.
    EXPECT_EQ(corner.At(15, 15), c.atShape);
    EXPECT_EQ(corner.At(5, 5), kWhite);
    EXPECT_EQ(corner.At(25, 12), kWhite);
    EXPECT_EQ(farCorner.At(30, 30), kWhite);
    ImageList_Destroy(list);
  }
}

TEST_F(ImageListTest, IconsRoundTripAndScaleToTheImageSize) {
  HIMAGELIST list = TwoImages();
  HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
  ASSERT_NE(icon, nullptr);
  HIMAGELIST big = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  ASSERT_EQ(ImageList_AddIcon(big, icon), 0);
  Canvas canvas;
  ImageList_Draw(big, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
  // At twice the size, (13, 4) comes from (6, 2) in the red half and (3, 4) from (1, 2) in the
  // transparent one.
  EXPECT_EQ(canvas.At(13, 4), kRed) << "scaled twice as large";
  EXPECT_EQ(canvas.At(3, 4), kWhite);
  // With a valid index the icon takes that image's place and the index is returned; the count must
  // stay 1.
  EXPECT_EQ(ImageList_ReplaceIcon(big, 0, icon), 0);
  EXPECT_EQ(ImageList_GetImageCount(big), 1);
  // An icon from ImageList_GetIcon belongs to the caller, apart from the list it came from.
  DestroyIcon(icon);
  ImageList_Destroy(big);
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, MergeLaysTheSecondImageOverTheFirst) {
  HIMAGELIST list = TwoImages();
  // The second image is placed 8 to the right and 0 down, so the result spans 8 + 8 = 16 by 8
  // pixels.
  HIMAGELIST merged = ImageList_Merge(list, 0, list, 1, 8, 0);
  ASSERT_NE(merged, nullptr);
  int cx = 0;
  int cy = 0;
  ImageList_GetIconSize(merged, &cx, &cy);
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 8);
  Canvas canvas;
  ImageList_Draw(merged, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(6, 6), kRed);
  // Pixel (9, 1) is (1, 1) of the second image, inside its blue square.
  EXPECT_EQ(canvas.At(9, 1), RGB(0, 0, 200));
  EXPECT_EQ(canvas.At(1, 1), kWhite);
  ImageList_Destroy(merged);
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, LoadImageCutsABitmapFileWithAMaskColour) {
  // The process id in the name keeps test runs side by side from sharing a file.
  const std::string path =
      std::filesystem::temp_directory_path() / ("imagelist-" + std::to_string(getpid()) + ".bmp");
  HBITMAP strip = MakeBitmap(24, 8, [](int x, int) { return (x % 8) < 4 ? Px(kKey) : Px(kRed); });
  ASSERT_TRUE(pictavo::gdi::SaveBmpFile(strip, path.c_str()));
  DeleteObject(strip);
  HIMAGELIST list = ImageList_LoadImage(nullptr, path.c_str(), 8, 1, kKey, IMAGE_BITMAP, LR_LOADFROMFILE);
  // Removed before the checks, so that a failed one does not leave the file behind.
  std::filesystem::remove(path);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  Canvas canvas;
  // Draws the last of the 24 / 8 = 3 images, where an error in the cutting would have added up.
  ImageList_Draw(list, 2, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(1, 1), kWhite);
  EXPECT_EQ(canvas.At(6, 1), kRed);
  ImageList_Destroy(list);
  EXPECT_EQ(ImageList_LoadImage(nullptr, "/no/such/file.bmp", 8, 1, kKey, IMAGE_BITMAP, LR_LOADFROMFILE),
            nullptr);
}

TEST_F(ImageListTest, BadHandlesAndIndexesFailCleanly) {
  // A value that no create call returned: the functions have to recognise it as unknown, not
  // follow it as a pointer.
  auto* bogus = reinterpret_cast<HIMAGELIST>(static_cast<uintptr_t>(0x1234));
  EXPECT_EQ(ImageList_GetImageCount(bogus), 0);
  EXPECT_FALSE(ImageList_Destroy(bogus));
  HIMAGELIST list = TwoImages();
  Canvas canvas;
  EXPECT_FALSE(ImageList_Draw(list, 7, canvas.Dc(), 0, 0, ILD_NORMAL));
  EXPECT_EQ(ImageList_GetIcon(list, -1, 0), nullptr);
  EXPECT_EQ(ImageList_Create(0, 8, ILC_COLOR24, 1, 1), nullptr);
  ASSERT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list)) << "a handle is dead once destroyed";
}

TEST_F(ImageListTest, SystemListsHoldTheGenericIconsAndCannotBeDestroyed) {
  using pictavo::comctl::SystemIcon;
  for (bool small : {true, false}) {
    HIMAGELIST list = pictavo::comctl::SystemImageList(small);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pictavo::comctl::SystemImageList(small), list) << "one list per process";
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, small ? 16 : 32);
    EXPECT_EQ(ImageList_GetImageCount(list), 7);
    // The list is shared by the whole process, so no single user may destroy it.
    EXPECT_FALSE(ImageList_Destroy(list));
  }
  const SystemIcon icons[] = {SystemIcon::kFile,      SystemIcon::kFolder,    SystemIcon::kOpenFolder,
                              SystemIcon::kImageFile, SystemIcon::kAudioFile, SystemIcon::kVideoFile,
                              SystemIcon::kDrive};
  // A set drops duplicates, so its size equals the number of icons only if each has an index of
  // its own.
  std::set<int> indexes;
  for (SystemIcon icon : icons) {
    const int index = pictavo::comctl::SystemIconIndex(icon);
    indexes.insert(index);
    Canvas canvas;
    ImageList_Draw(pictavo::comctl::SystemImageList(false), index, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
    // Counts the pixels that differ from the white canvas. More than 100 of the 32 * 32 = 1024
    // proves that there is a picture without fixing how it looks.
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) drawn += canvas.At(x, y) != kWhite;
    EXPECT_GT(drawn, 100) << index;
    EXPECT_EQ(canvas.At(0, 31), kWhite) << "corners stay transparent " << index;
  }
  EXPECT_EQ(indexes.size(), std::size(icons));
}

// The drag image: a window of ours that follows the drag, blended over what lies beneath.
HWND DragWindow() {
  // Searches by class name with any title; null means that no drag window exists.
  return FindWindow("PictavoDragImage", nullptr);
}

TEST_F(ImageListTest, DragImageFollowsTheDragOverTheDesktop) {
  Host host(RECT{0, 0, 400, 300});
  HIMAGELIST list = ImageList_Create(10, 10, ILC_COLOR24 | ILC_MASK, 1, 1);
  HBITMAP red = MakeBitmap(10, 10, [](int, int) { return Px(kRed); });
  ImageList_Add(list, red, nullptr);
  DeleteObject(red);
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 3, 4));
  ImageList_Destroy(list);  // the drag keeps its own copy
  // With no lock window the point is in screen coordinates.
  ASSERT_TRUE(ImageList_DragEnter(nullptr, 100, 100));
  HWND window = DragWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT r;
  GetWindowRect(window, &r);
  // The hotspot (3, 4) lies under the point, so the corner is at 100 - 3 = 97 and 100 - 4 = 96,
  // and the 10 x 10 image ends at 107 and 106.
  EXPECT_EQ(r, (RECT{97, 96, 107, 106}));
  EXPECT_EQ(WindowFromPoint(POINT{100, 100}), host.Hwnd()) << "the image never takes the mouse";

  ASSERT_TRUE(ImageList_DragMove(150, 120));
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 147);
  EXPECT_EQ(r.top, 116);
  // Handles what the move queued before the pixel is read.
  PumpPending();
  // Translucent: neither the image's red nor the host's face colour.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF seen = Pixel(window, 5, 5);
  EXPECT_NE(seen, kRed);
  EXPECT_NE(seen, face);
  EXPECT_GT(GetRValue(seen), GetGValue(seen));

  POINT position{};
  POINT hotspot{};
  // Gives the drag point, not the window's corner, hence x is 150 and not 147. The returned list
  // belongs to the drag and is not destroyed here.
  HIMAGELIST dragged = ImageList_GetDragImage(&position, &hotspot);
  EXPECT_NE(dragged, nullptr);
  EXPECT_EQ(position.x, 150);
  EXPECT_EQ(hotspot.y, 4);

  ASSERT_TRUE(ImageList_DragShowNolock(FALSE));
  EXPECT_FALSE(IsWindowVisible(window));
  ASSERT_TRUE(ImageList_DragShowNolock(TRUE));
  EXPECT_TRUE(IsWindowVisible(window));
  // Leaving just hides the window; it exists until ImageList_EndDrag, after which the search by
  // class finds nothing.
  ASSERT_TRUE(ImageList_DragLeave(nullptr));
  EXPECT_FALSE(IsWindowVisible(window));
  ImageList_EndDrag();
  EXPECT_EQ(DragWindow(), nullptr);
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
}

TEST_F(ImageListTest, EveryKindOfDragImageIsBlendedAlikeWhereItShows) {
  // The same red square with a see-through left column, as a masked 24-bit list and as a 32-bit
  // list with alpha of its own: the two are blended over the host the same way.
  auto masked = [] {
    HIMAGELIST list = ImageList_Create(6, 6, ILC_COLOR24 | ILC_MASK, 1, 1);
    HBITMAP strip = MakeBitmap(6, 6, [](int x, int) { return x == 0 ? Px(kKey) : Px(kRed); });
    ImageList_AddMasked(list, strip, kKey);
    DeleteObject(strip);
    return list;
  };
  auto alpha = [] {
    HIMAGELIST list = ImageList_Create(6, 6, ILC_COLOR32, 1, 1);
    // A pixel of 0 has alpha 0 and is see-through without any mask; the red ones have alpha 255.
    HBITMAP strip = MakeBitmap(6, 6, [](int x, int) { return x == 0 ? 0u : Px(kRed, 255); });
    ImageList_Add(list, strip, nullptr);
    DeleteObject(strip);
    return list;
  };
  Host host(RECT{0, 0, 400, 300});
  PumpPending();
  // Read from the host before a drag window covers it, so this is the colour the blending starts
  // from.
  const COLORREF face = Pixel(host.Hwnd(), 200, 150);
  // What is beneath keeps 85 of 255 of its colour, the image adds 170 of 255 of its own.
  auto blend = [](int image, int beneath) { return (image * 170 + 127) / 255 + (beneath * 85 + 127) / 255; };
  // Each share is rounded by itself: red 200 gives (200 * 170 + 127) / 255 = 133, and the host's
  // share is added to that. The checks below allow a difference of 1 for other ways of rounding.
  const COLORREF expected =
      RGB(blend(GetRValue(kRed), GetRValue(face)), blend(GetGValue(kRed), GetGValue(face)),
          blend(GetBValue(kRed), GetBValue(face)));
  for (const auto& [name, make] : {std::pair<const char*, std::function<HIMAGELIST()>>{"masked", masked},
                                   std::pair<const char*, std::function<HIMAGELIST()>>{"alpha", alpha}}) {
    SCOPED_TRACE(name);
    HIMAGELIST list = make();
    ASSERT_TRUE(ImageList_BeginDrag(list, 0, 0, 0));
    ImageList_Destroy(list);
    ASSERT_TRUE(ImageList_DragEnter(nullptr, 200, 150));
    PumpPending();
    HWND window = DragWindow();
    ASSERT_NE(window, nullptr);
    // Column 0 is left out because it is see-through; the rest are sampled at the edges and the
    // middle.
    for (int y : {0, 5})
      for (int x : {1, 3, 5}) {
        const COLORREF seen = Pixel(window, x, y);
        EXPECT_NEAR(GetRValue(seen), GetRValue(expected), 1) << x << "," << y;
        EXPECT_NEAR(GetGValue(seen), GetGValue(expected), 1) << x << "," << y;
        EXPECT_NEAR(GetBValue(seen), GetBValue(expected), 1) << x << "," << y;
      }
    // GetWindowRgn copies into a region that must exist already, so an empty one is made first.
    // SIMPLEREGION means a single rectangle.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, shape), SIMPLEREGION);
    RECT box{};
    GetRgnBox(shape, &box);
    DeleteObject(shape);
    EXPECT_EQ(box, (RECT{1, 0, 6, 6})) << "the see-through column is no part of the window";
    ImageList_EndDrag();
  }
}

TEST_F(ImageListTest, TheDragWindowIsShapedLikeTheImageCutToItsLockWindowAtEveryMove) {
  Host host(RECT{50, 60, 350, 260});
  HIMAGELIST list = TwoImages();
  // Image 0: the right half of 8 x 8 visible; the window's corner follows the point.
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 0, 0));
  ImageList_Destroy(list);
  // The lock window is 300 x 200 and the visible part of the image is columns 4 to 7. At x 294 six
  // columns fit, and at y 195 five rows, giving {4, 0, 6, 5}. At x 296 four columns fit, all of
  // them transparent, so left equals right. At (-6, -3) the first six columns and three rows are
  // cut off.
  struct Case {
    int x, y;    // relative to the lock window
    RECT shape;  // in the drag window's own coordinates
  } cases[] = {
      {10, 20, {4, 0, 8, 8}},   {296, 20, {4, 0, 4, 8}},  // past the right edge nothing is left
      {294, 195, {4, 0, 6, 5}},                           // cut at the right and the bottom
      {-6, -3, {6, 3, 8, 8}},                             // cut at the left and the top
      {100, 100, {4, 0, 8, 8}},                           // and whole again
  };
  ASSERT_TRUE(ImageList_DragEnter(host.Hwnd(), cases[0].x, cases[0].y));
  for (const Case& c : cases) {
    // The first move repeats the point of DragEnter and must leave the shape as it was.
    ASSERT_TRUE(ImageList_DragMove(c.x, c.y));
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(DragWindow(), shape);
    RECT box{};
    GetRgnBox(shape, &box);
    DeleteObject(shape);
    // Left equal to right marks a case where nothing is visible; there the region has to be empty
    // and its box is not compared.
    if (c.shape.left >= c.shape.right) {
      EXPECT_EQ(kind, NULLREGION) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(kind, SIMPLEREGION) << c.x << "," << c.y;
      EXPECT_EQ(box, c.shape) << c.x << "," << c.y;
    }
  }
  ImageList_EndDrag();
}

TEST_F(ImageListTest, DragEnterOnAWindowIsRelativeToItsCorner) {
  Host host(RECT{50, 60, 350, 260});
  HIMAGELIST list = TwoImages();
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 0, 0));
  ASSERT_TRUE(ImageList_DragEnter(host.Hwnd(), 10, 20));
  RECT r;
  GetWindowRect(DragWindow(), &r);
  // The host's corner is (50, 60) and the hotspot (0, 0), so the window goes to 50 + 10 = 60 and
  // 60 + 20 = 80.
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 80);
  ImageList_EndDrag();
  // Here the list outlives the drag, while the tests above destroy it first; both orders work
  // because the drag has its own copy.
  ImageList_Destroy(list);
  EXPECT_FALSE(ImageList_DragMove(1, 1)) << "no drag is on";
}

}  // namespace
