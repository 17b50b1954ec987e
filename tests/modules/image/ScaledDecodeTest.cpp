// Reduced decoding for pictures shown smaller than they are stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "ImageFixtures.h"
#include "modules/image/Raster.h"
#include "modules/image/Resample.h"
#include "platform/kernel/ProcessHeap.h"

using namespace imagetest;

namespace {

struct Case {
  long boxW, boxH;
  DWORD width, height;  // decoded size of an 800 x 600 JPEG
};
// The reduction is the largest of 1/2, 1/4, 1/8 that still covers the picture's fit into the box.
const Case kCases[] = {
    {0, 0, 800, 600},        // no box: whole
    {1000, 1000, 800, 600},  // box larger than the picture
    {800, 600, 800, 600},    //
    {401, 301, 800, 600},    // just over half: a half would be smaller than the fit
    {400, 300, 400, 300},    // half
    {400, 1000, 400, 300},   // the narrow side of the box decides
    {200, 150, 200, 150},    // quarter
    {199, 149, 200, 150},    //
    {100, 75, 100, 75},      // eighth, the most libjpeg offers
    {10, 10, 100, 75},       //
};

}  // namespace

TEST(ScaledDecoding, JpegIsDecodedAtTheReductionTheBoxAllows) {
  ScratchDir dir;
  const std::string file = dir / "photo.jpg";
  ASSERT_TRUE(Gradient(800, 600).Save(file.c_str(), CXIMAGE_FORMAT_JPG));
  const std::vector<BYTE> bytes = ReadFile(file);
  for (const Case& c : kCases) {
    CxImage image;
    ASSERT_TRUE(image.LoadScaled(file.c_str(), c.boxW, c.boxH)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), c.width) << c.boxW << "x" << c.boxH;
    EXPECT_EQ(image.GetHeight(), c.height) << c.boxW << "x" << c.boxH;
    EXPECT_EQ(image.GetSourceWidth(), 800);
    EXPECT_EQ(image.GetSourceHeight(), 600);
    CxImage fromMemory;
    ASSERT_TRUE(fromMemory.DecodeScaled(bytes.data(), static_cast<DWORD>(bytes.size()), c.boxW, c.boxH));
    EXPECT_EQ(fromMemory.GetWidth(), c.width);
  }
}

TEST(ScaledDecoding, OddSizesRoundUpAndOtherFormatsLoadWhole) {
  ScratchDir dir;
  const std::string jpg = dir / "odd.jpg", png = dir / "odd.png";
  ASSERT_TRUE(Gradient(801, 601).Save(jpg.c_str(), CXIMAGE_FORMAT_JPG));
  ASSERT_TRUE(Gradient(801, 601).Save(png.c_str(), CXIMAGE_FORMAT_PNG));
  CxImage image;
  ASSERT_TRUE(image.LoadScaled(jpg.c_str(), 400, 300));
  EXPECT_EQ(image.GetWidth(), 401u);
  EXPECT_EQ(image.GetHeight(), 301u);
  ASSERT_TRUE(image.LoadScaled(png.c_str(), 100, 75));
  EXPECT_EQ(image.GetWidth(), 801u);
}

TEST(ScaledDecoding, ReducedPictureMatchesTheWholeOneShrunk) {
  ScratchDir dir;
  const std::string file = dir / "photo.jpg";
  ASSERT_TRUE(Gradient(640, 480).Save(file.c_str(), CXIMAGE_FORMAT_JPG));
  CxImage whole, reduced;
  ASSERT_TRUE(whole.Load(file.c_str()));
  ASSERT_TRUE(reduced.LoadScaled(file.c_str(), 160, 120));
  ASSERT_EQ(reduced.GetWidth(), 160u);
  ASSERT_TRUE(whole.Resample(160, 120, CXIMAGE_RESAMPLE_BILINEAR));
  EXPECT_LE(MaxDifference(reduced, whole), 6);
}

namespace {

// A JPEG of `w` x `h` whose EXIF block says how to turn it upright (orientation 1..8).
std::vector<BYTE> JpegTurnedBy(const ScratchDir& dir, int w, int h, BYTE orientation) {
  const std::string file = dir / "stored.jpg";
  EXPECT_TRUE(Gradient(w, h).Save(file.c_str(), CXIMAGE_FORMAT_JPG));
  std::vector<BYTE> jpeg = ReadFile(file);
  // APP1: "Exif", a little-endian TIFF header and one IFD holding the orientation alone.
  const std::vector<BYTE> app1 = {0xFF, 0xE1, 0, 34, 'E',         'x', 'i', 'f', 0,    0,    'I', 'I',
                                  42,   0,    8, 0,  0,           0,   1,   0,   0x12, 0x01, 3,   0,
                                  1,    0,    0, 0,  orientation, 0,   0,   0,   0,    0,    0,   0};
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  return jpeg;
}

struct EighthsCase {
  long boxW, boxH;
  bool cover, upright;
  BYTE orientation;     // of the stored 800 x 600 picture; 0 without an EXIF block
  DWORD width, height;  // decoded, as stored
};
// The slide loader's reductions: the smallest n/8 that still gives every pixel the picture takes in
// the box (fitted, or covering it), the box read for the picture as it shows when upright.
const EighthsCase kEighths[] = {
    {0, 0, false, false, 0, 800, 600},        // no box: whole
    {1000, 1000, false, false, 0, 800, 600},  // larger than the picture
    {500, 375, false, false, 0, 500, 375},    // 5/8, where a power of two would have been whole
    {401, 301, false, false, 0, 500, 375},    // just over half: 5/8
    {400, 300, false, false, 0, 400, 300},    // half
    {300, 225, false, false, 0, 300, 225},    // 3/8
    {100, 75, false, false, 0, 100, 75},      // 1/8
    {10, 10, false, false, 0, 100, 75},       // never below 1/8
    {500, 100, false, false, 0, 200, 150},    // fitted: the short side of the box decides (133 x 100)
    {500, 100, true, false, 0, 500, 375},     // covering: the long side decides
    {300, 400, false, false, 6, 300, 225},    // box read as stored: too small once turned upright
    {300, 400, false, true, 6, 400, 300},     // box read upright: the turned picture fills it
    {300, 400, false, true, 3, 300, 225},     // a half turn keeps the sides
    {400, 300, false, true, 0, 400, 300},     // no EXIF block: as stored
};

}  // namespace

TEST(ScaledDecoding, TheSlideLoaderDecodesAtTheSmallestEighthThatServes) {
  ScratchDir dir;
  for (const EighthsCase& c : kEighths) {
    SCOPED_TRACE(std::to_string(c.boxW) + "x" + std::to_string(c.boxH) + (c.cover ? " cover" : "") +
                 (c.upright ? " upright" : "") + " orientation " + std::to_string(c.orientation));
    const std::string file = dir / "photo.jpg";
    if (c.orientation != 0)
      WriteFile(file, JpegTurnedBy(dir, 800, 600, c.orientation));
    else
      ASSERT_TRUE(Gradient(800, 600).Save(file.c_str(), CXIMAGE_FORMAT_JPG));
    CxScaleOptions options;
    options.eighths = true;
    options.cover = c.cover;
    options.upright = c.upright;
    CxImage image;
    ASSERT_TRUE(image.LoadScaled(file.c_str(), c.boxW, c.boxH, options)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), c.height);
    EXPECT_EQ(image.GetSourceWidth(), 800);
    if (c.orientation != 0) EXPECT_EQ(image.GetExifInfo()->Orientation, c.orientation);
  }
}

TEST(ScaledDecoding, AnEighthScaledPictureMatchesTheWholeOneShrunk) {
  ScratchDir dir;
  const std::string file = dir / "photo.jpg";
  ASSERT_TRUE(Gradient(640, 480).Save(file.c_str(), CXIMAGE_FORMAT_JPG));
  CxImage whole, reduced;
  ASSERT_TRUE(whole.Load(file.c_str()));
  CxScaleOptions options;
  options.eighths = true;
  ASSERT_TRUE(reduced.LoadScaled(file.c_str(), 400, 300, options));
  ASSERT_EQ(reduced.GetWidth(), 400u);
  ASSERT_TRUE(whole.Resample(400, 300, CXIMAGE_RESAMPLE_BILINEAR));
  EXPECT_LE(MaxDifference(reduced, whole), 6);
}

namespace {

struct ShrinkSize {
  int width, height;
};

bool ShrinkToGiven(const void* context, int, int, const EXIFINFO&, int& toWidth, int& toHeight) {
  const auto* size = static_cast<const ShrinkSize*>(context);
  toWidth = size->width;
  toHeight = size->height;
  return true;
}

}  // namespace

TEST(ScaledDecoding, RowsShrunkAsTheyComeMatchTheWholePictureShrunk) {
  CxImage source = Noise(517, 389);
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{200, 150}, Case{517, 100}, Case{300, 389}, Case{516, 388}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    pictavo::image::Raster shrunk;
    pictavo::image::RowStreamResampler stream;
    std::string error;
    ASSERT_TRUE(stream.Begin(517, 389, c.width, c.height, pictavo::image::Filter::Bicubic, shrunk, error));
    // Rows in batches of up to 16, as the decoder hands them over.
    for (int y = 0; y < 389; y += 16) {
      const int batch = std::min(16, 389 - y);
      for (int i = 0; i < batch; ++i)
        std::memcpy(stream.Row(y + i), source.GetBits(static_cast<DWORD>(388 - y - i)), 517 * 3);
      stream.Written(y + batch);
    }
    EXPECT_TRUE(stream.Done());
    CxImage whole;
    ASSERT_TRUE(source.Resample(c.width, c.height, CXIMAGE_RESAMPLE_BICUBIC, &whole));
    CxImage streamed;
    ASSERT_TRUE(streamed.CreateFromArray(shrunk.Pixels(), c.width, c.height, 24,
                                         static_cast<DWORD>(shrunk.Stride()), false));
    EXPECT_LE(MaxDifference(streamed, whole), 1);
  }
  pictavo::image::Raster raster;
  pictavo::image::RowStreamResampler enlarging;
  std::string error;
  EXPECT_FALSE(enlarging.Begin(100, 100, 101, 50, pictavo::image::Filter::Bicubic, raster, error));
}

TEST(ScaledDecoding, AJpegShrunkWhileDecodedIsTheDecodedPictureShrunk) {
  ScratchDir dir;
  const std::string file = dir / "photo.jpg";
  ASSERT_TRUE(Gradient(800, 600).Save(file.c_str(), CXIMAGE_FORMAT_JPG));
  struct Case {
    ShrinkSize asked;
    DWORD width, height;  // what the load gives: asked, or the 400 x 300 decoding when larger
  };
  for (const Case& c : {Case{{333, 250}, 333, 250}, Case{{400, 120}, 400, 120}, Case{{401, 300}, 400, 300}}) {
    CxScaleOptions options;
    options.eighths = true;
    options.shrinkTo = ShrinkToGiven;
    options.shrinkContext = &c.asked;
    CxImage shrunk;
    ASSERT_TRUE(shrunk.LoadScaled(file.c_str(), 400, 300, options)) << shrunk.GetLastError();
    EXPECT_EQ(shrunk.GetWidth(), c.width);
    EXPECT_EQ(shrunk.GetHeight(), c.height);
    CxImage whole;
    options.shrinkTo = nullptr;
    ASSERT_TRUE(whole.LoadScaled(file.c_str(), 400, 300, options));
    ASSERT_EQ(whole.GetWidth(), 400u);
    if (whole.GetWidth() != c.width || whole.GetHeight() != c.height)
      ASSERT_TRUE(whole.Resample(c.width, c.height, CXIMAGE_RESAMPLE_BICUBIC));
    EXPECT_LE(MaxDifference(shrunk, whole), 1);
  }
}

TEST(ScaledDecoding, AnOpaquePngShrunkWhileReadIsTheWholePictureShrunk) {
  ScratchDir dir;
  struct Case {
    bool alpha;
    ShrinkSize asked;
    DWORD width, height;  // what the load gives: a picture with alpha is read whole
  };
  for (const Case& c : {Case{false, {333, 250}, 333, 250}, Case{false, {517, 100}, 517, 100},
                        Case{false, {600, 400}, 517, 389}, Case{true, {333, 250}, 517, 389}}) {
    SCOPED_TRACE(std::to_string(c.asked.width) + (c.alpha ? " alpha" : ""));
    CxImage source = c.alpha ? Gradient(517, 389, true) : Noise(517, 389);
    const std::string file = dir / "photo.png";
    ASSERT_TRUE(source.Save(file.c_str(), CXIMAGE_FORMAT_PNG));
    CxScaleOptions options;
    options.shrinkTo = ShrinkToGiven;
    options.shrinkContext = &c.asked;
    CxImage shrunk;
    ASSERT_TRUE(shrunk.LoadScaled(file.c_str(), 400, 300, options)) << shrunk.GetLastError();
    EXPECT_EQ(shrunk.GetWidth(), c.width);
    EXPECT_EQ(shrunk.GetHeight(), c.height);
    CxImage whole;
    ASSERT_TRUE(whole.Load(file.c_str()));
    if (whole.GetWidth() != c.width || whole.GetHeight() != c.height)
      ASSERT_TRUE(whole.Resample(c.width, c.height, CXIMAGE_RESAMPLE_BICUBIC));
    EXPECT_LE(MaxDifference(shrunk, whole), 1);
  }
}

namespace {

// Leaves freed blocks of `bytes` full of 0xEE where the next allocations of that size come from.
void DirtyFreedMemory(size_t bytes) {
  std::vector<std::unique_ptr<BYTE[]>> blocks;
  for (int i = 0; i < 64; ++i) {
    blocks.emplace_back(new BYTE[bytes]);
    std::memset(blocks.back().get(), 0xEE, bytes);
  }
}

bool PaddingIsClean(CxImage& image) {
  const size_t used = image.GetWidth() * 3;
  for (DWORD row = 0; row < image.GetHeight(); ++row) {
    const BYTE* bits = image.GetBits(row);
    if (!std::all_of(bits + used, bits + image.GetEffWidth(), [](BYTE b) { return b == 0; })) return false;
  }
  return true;
}

}  // namespace

// The padding of a row is read by whatever hashes or compares whole pictures: rows shrunk as they
// come leave it as clean as any other picture, whatever the memory held before.
TEST(ScaledDecoding, RowsShrunkAsTheyComeLeaveTheRowPaddingClean) {
  ScratchDir dir;
  const std::string jpg = dir / "photo.jpg", png = dir / "photo.png";
  ASSERT_TRUE(Noise(120, 90).Save(jpg.c_str(), CXIMAGE_FORMAT_JPG));
  ASSERT_TRUE(Noise(120, 90).Save(png.c_str(), CXIMAGE_FORMAT_PNG));
  const ShrinkSize asked{37, 29};  // rows of 111 bytes padded to 112
  const size_t dibBytes = sizeof(BITMAPINFOHEADER) + 112 * 29;
  for (const std::string& file : {jpg, png}) {
    SCOPED_TRACE(file);
    CxScaleOptions options;
    options.shrinkTo = ShrinkToGiven;
    options.shrinkContext = &asked;
    for (int attempt = 0; attempt < 8; ++attempt) {
      DirtyFreedMemory(dibBytes);
      CxImage shrunk;
      ASSERT_TRUE(shrunk.LoadScaled(file.c_str(), 120, 90, options)) << shrunk.GetLastError();
      ASSERT_EQ(shrunk.GetWidth(), 37u);
      EXPECT_TRUE(PaddingIsClean(shrunk));
    }
  }
}

// The program maps large blocks apart from the heap, where a picture's block is taken whole and
// started on a 2 MB boundary: the pictures come out as they do from the heap.
TEST(ScaledDecoding, PicturesInBlocksMappedApartAreThoseOfTheHeap) {
  ScratchDir dir;
  const std::string file = dir / "photo.jpg";
  ASSERT_TRUE(Noise(2000, 1500).Save(file.c_str(), CXIMAGE_FORMAT_JPG));
  ASSERT_GT(fs::file_size(file), pictavo::kernel::kLargeBlockBytes);
  const ShrinkSize asked{1001, 751};  // 2.2 MB, rows padded
  const auto load = [&](bool shrink) {
    CxScaleOptions options;
    options.eighths = true;
    options.shrinkTo = shrink ? ShrinkToGiven : nullptr;
    options.shrinkContext = &asked;
    CxImage image;
    EXPECT_TRUE(image.LoadScaled(file.c_str(), 1100, 800, options)) << image.GetLastError();
    EXPECT_TRUE(PaddingIsClean(image));
    const auto* dib = static_cast<const BYTE*>(image.GetDIB());
    return std::vector<BYTE>(dib, dib + image.GetSize());
  };
  const std::vector<BYTE> shrunk = load(true), whole = load(false);
  ASSERT_EQ(shrunk.size(), sizeof(BITMAPINFOHEADER) + 3004u * 751);
  pictavo::kernel::MapLargeBlocksApart();
  ASSERT_TRUE(pictavo::kernel::LargeBlocksMappedApart());
  EXPECT_TRUE(load(true) == shrunk);
  EXPECT_TRUE(load(false) == whole);
}

// Blocks reserved for pictures of one size go to pictures of exactly that size, cleared, and
// to no other; those left are freed on release.
TEST(PictureMemory, ReservedBlocksGoToPicturesOfTheirSizeCleared) {
  constexpr int kWidth = 1280, kHeight = 720;
  const size_t bytes = sizeof(BITMAPINFOHEADER) + pictavo::image::StrideFor(kWidth) * kHeight;
  pictavo::image::ReserveWarmBlocks(bytes, 2);
  ASSERT_EQ(pictavo::image::WarmBlocksLeft(), 2);
  CxImage other;
  ASSERT_NE(other.Create(kWidth, kHeight + 1, 24), nullptr);
  EXPECT_EQ(pictavo::image::WarmBlocksLeft(), 2) << "a picture of another size";
  CxImage cleared;
  ASSERT_NE(cleared.Create(kWidth, kHeight, 24), nullptr);
  EXPECT_EQ(pictavo::image::WarmBlocksLeft(), 1);
  const BYTE* bits = cleared.GetBits(0);
  EXPECT_TRUE(
      std::all_of(bits, bits + pictavo::image::StrideFor(kWidth) * kHeight, [](BYTE b) { return b == 0; }));
  EXPECT_EQ(cleared.GetWidth(), static_cast<DWORD>(kWidth));
  EXPECT_EQ(cleared.GetHeight(), static_cast<DWORD>(kHeight));
  // A copy is a picture of the size too; it is filled from the original.
  cleared.SetPixelColor(3, 4, RGB(10, 20, 30));
  CxImage copy(cleared);
  EXPECT_EQ(pictavo::image::WarmBlocksLeft(), 0);
  EXPECT_EQ(copy.GetPixelColor(3, 4).rgbGreen, 20);
  pictavo::image::ReserveWarmBlocks(bytes, 3);
  pictavo::image::ReleaseWarmBlocks();
  EXPECT_EQ(pictavo::image::WarmBlocksLeft(), 0);
  CxImage after;
  ASSERT_NE(after.Create(kWidth, kHeight, 24), nullptr);
  EXPECT_EQ(pictavo::image::WarmBlocksLeft(), 0);
}
