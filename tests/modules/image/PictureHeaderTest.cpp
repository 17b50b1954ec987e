// The header check before an output: it takes every file the decoders take, refuses a file whose
// header is cut or foreign with a reason, and reads a header past its first read when it is long.
#include <gtest/gtest.h>

#include <random>

#include "ImageFixtures.h"
#include "modules/image/PictureHeader.h"

using namespace imagetest;
using pictavo::image::CheckPictureHeader;
using pictavo::image::PictureHeader;

namespace {

struct Fixture {
  std::string name;
  std::vector<BYTE> bytes;
  size_t headerEnd;  // a cut before this byte leaves no header the decoder takes
};

uint32_t Le32(const std::vector<BYTE>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Where the JPEG's frame header ends: the end of its SOF segment.
size_t JpegFrameEnd(const std::vector<BYTE>& b) {
  for (size_t i = 2; i + 3 < b.size();) {
    const BYTE marker = b[i + 1];
    const size_t length = (b[i + 2] << 8) | b[i + 3];
    if (marker >= 0xC0 && marker <= 0xC2) return i + 2 + length;
    i += 2 + length;
  }
  return 0;
}

// One small file per format the decoders take, 29 x 17, made by us (JPEG, PNG) and by ffmpeg.
std::vector<Fixture> MakeFixtures(const ScratchDir& dir) {
  std::vector<Fixture> out;
  CxImage picture = Gradient(29, 17);
  const std::string png = dir / "f.png", jpg = dir / "f.jpg";
  EXPECT_TRUE(picture.Save(png.c_str(), CXIMAGE_FORMAT_PNG));
  EXPECT_TRUE(picture.Save(jpg.c_str(), CXIMAGE_FORMAT_JPG));
  out.push_back({"f.png", ReadFile(png), 8 + 8 + 13});  // signature, IHDR's length, type and fields
  const std::vector<BYTE> jpeg = ReadFile(jpg);
  out.push_back({"f.jpg", jpeg, JpegFrameEnd(jpeg)});
  const struct {
    const char* name;
    const char* pixelFormat;
  } kMade[] = {{"bgr24.bmp", "bgr24"}, {"pal8.bmp", "pal8"}, {"rgb24.tif", "rgb24"}, {"rgb24.pcx", "rgb24"}};
  for (const auto& m : kMade) {
    const std::string file = dir / m.name;
    EXPECT_TRUE(Ffmpeg(png, file, {"-pix_fmt", m.pixelFormat}));
    const std::vector<BYTE> bytes = ReadFile(file);
    size_t end = 0;
    const std::string name = m.name;
    if (name.ends_with(".bmp")) end = 14 + 12;                  // up to the sides
    if (name.ends_with(".pcx")) end = 128;                      // the whole header
    if (name.ends_with(".tif")) end = Le32(bytes, 4) + 2 + 12;  // the directory's first entry
    out.push_back({name, bytes, end});
  }
  return out;
}

bool Check(const std::string& path, PictureHeader* header = nullptr, std::string* reason = nullptr) {
  PictureHeader h;
  std::string why;
  const bool ok = CheckPictureHeader(path, h, why);
  EXPECT_EQ(ok, why.empty()) << path << ": " << why;
  if (header) *header = h;
  if (reason) *reason = why;
  return ok;
}

bool Decodes(const std::vector<BYTE>& bytes) {
  CxImage image;
  return !bytes.empty() && image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()));
}

}  // namespace

TEST(PictureHeader, WholeFilesPassWithTheirSize) {
  ScratchDir dir;
  for (const Fixture& f : MakeFixtures(dir)) {
    SCOPED_TRACE(f.name);
    ASSERT_GT(f.headerEnd, 0u);
    PictureHeader header;
    EXPECT_TRUE(Check(dir / f.name, &header));
    EXPECT_EQ(header.width, 29);
    EXPECT_EQ(header.height, 17);
  }
}

// A cut, or bytes changed anywhere: what the decoder still takes, the check takes too, and a cut
// inside the header is refused.
TEST(PictureHeader, NeverRefusesWhatTheDecoderTakesAndRefusesCutHeaders) {
  ScratchDir dir;
  std::mt19937 random(91);
  for (const Fixture& f : MakeFixtures(dir)) {
    SCOPED_TRACE(f.name);
    const std::string path = dir / ("cut-" + f.name);
    for (size_t cut = 1; cut < f.bytes.size(); cut += cut < f.headerEnd + 8 ? 1 : 37) {
      const std::vector<BYTE> prefix(f.bytes.begin(), f.bytes.begin() + cut);
      WriteFile(path, prefix);
      const bool passes = Check(path);
      if (cut < f.headerEnd) EXPECT_FALSE(passes) << "header cut at " << cut;
      if (Decodes(prefix)) EXPECT_TRUE(passes) << "cut at " << cut;
    }
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<BYTE> bytes = f.bytes;
      for (int i = 0; i < 3; ++i) bytes[random() % bytes.size()] = static_cast<BYTE>(random());
      WriteFile(path, bytes);
      if (Decodes(bytes)) EXPECT_TRUE(Check(path)) << "trial " << trial;
    }
  }
}

TEST(PictureHeader, ForeignMissingAndUnreadableFilesAreRefusedInWords) {
  ScratchDir dir;
  pictavo::test::WriteWholeFile(dir / "text.jpg", "not a picture at all\n");
  pictavo::test::WriteWholeFile(dir / "anim.gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
  pictavo::test::WriteWholeFile(dir / "empty.jpg", "");
  fs::create_directories(dir / "folder.jpg");
  const struct {
    const char* name;
    const char* reason;
  } kCases[] = {{"text.jpg", "not a picture file"},
                {"anim.gif", "GIF pictures are not supported"},
                {"empty.jpg", "not a picture file"},
                {"folder.jpg", "not a file"},
                {"gone.jpg", "No such file"}};
  for (const auto& c : kCases) {
    std::string reason;
    EXPECT_FALSE(Check(dir / c.name, nullptr, &reason)) << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
  }
}

// Cameras put their EXIF block, its thumbnail and maker notes before the frame header; a header
// longer than the first read is read to its end, not called truncated.
TEST(PictureHeader, ALongJpegHeaderIsReadToItsEnd) {
  ScratchDir dir;
  CxImage picture = Gradient(29, 17);
  const std::string jpg = dir / "small.jpg";
  ASSERT_TRUE(picture.Save(jpg.c_str(), CXIMAGE_FORMAT_JPG));
  const std::vector<BYTE> small = ReadFile(jpg);
  std::vector<BYTE> big(small.begin(), small.begin() + 2);  // SOI
  for (int segment = 0; segment < 6; ++segment) {         // six 64 KB application blocks
    const size_t length = 0xFFFF;
    big.insert(big.end(), {0xFF, static_cast<BYTE>(0xE3 + segment % 8), 0xFF, 0xFF});
    big.insert(big.end(), length - 2, static_cast<BYTE>(segment));
  }
  big.insert(big.end(), small.begin() + 2, small.end());
  WriteFile(dir / "long.jpg", big);
  ASSERT_TRUE(Decodes(big));
  PictureHeader header;
  EXPECT_TRUE(Check(dir / "long.jpg", &header));
  EXPECT_EQ(header.width, 29);
  big.resize(300 * 1024);  // cut inside the blocks: the frame header never comes
  WriteFile(dir / "long.jpg", big);
  std::string reason;
  EXPECT_FALSE(Check(dir / "long.jpg", nullptr, &reason));
  EXPECT_NE(reason.find("truncated"), std::string::npos) << reason;
}
