// Progressive JPEGs: the whole-picture coefficients libjpeg keeps until the last scan are held in
// memory within a process-wide budget, and a decode that does not fit keeps them in a scratch file.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "ImageFixtures.h"
#include "modules/image/JpegCoefficients.h"

using namespace imagetest;
using pictavo::image::CoefficientBudget;
using pictavo::image::ProcessCoefficientBudget;

namespace {

// Writes `picture` as a JPEG with libjpeg itself: 4:4:4 or 4:2:0 colour, progressive or baseline.
bool WriteJpeg(const std::string& path, CxImage& picture, bool fullColour, bool progressive) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = picture.GetWidth();
  cinfo.image_height = picture.GetHeight();
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  if (fullColour) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Bottom-up rows: display row y is DIB row height - 1 - y.
    JSAMPROW row = picture.GetBits(picture.GetHeight() - 1 - cinfo.next_scanline);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(file) == 0;
}

// The process budget's limit for one scope.
class BudgetLimit {
 public:
  explicit BudgetLimit(size_t limit) { ProcessCoefficientBudget().SetLimit(limit); }
  ~BudgetLimit() { ProcessCoefficientBudget().SetLimit(size_t{32} << 20); }
};

}  // namespace

TEST(CoefficientBudget, TakesWhatFitsAndNeverWaits) {
  CoefficientBudget budget(100);
  struct Step {
    bool take;  // take, else give
    size_t bytes;
    bool taken;  // what TryTake answers
    size_t held;
  };
  const Step kSteps[] = {
      {true, 60, true, 60},    // a costly decode
      {true, 50, false, 60},   // a second costly one does not fit beside it: refused at once
      {true, 40, true, 100},   // a cheap one fits
      {false, 40, true, 60},   //
      {false, 60, true, 0},    //
      {true, 101, false, 0},   // more than the whole budget alone: refused, not waited for
      {true, 100, true, 100},  // the whole budget
      {true, 1, false, 100},   //
      {false, 100, true, 0},   //
      {false, 5, true, 0},     // never below nothing
  };
  for (const Step& s : kSteps) {
    if (s.take)
      EXPECT_EQ(budget.TryTake(s.bytes), s.taken) << s.bytes;
    else
      budget.Give(s.bytes);
    EXPECT_EQ(budget.Held(), s.held) << s.bytes;
  }
}

TEST(ProgressiveDecoding, CoefficientsKeptInAFileGiveTheSamePicture) {
  ScratchDir dir;
  // Tall enough that a pass moves the window of rows over the file several times.
  CxImage source = Noise(800, 3000);
  struct Case {
    bool fullColour, progressive;
    long boxW, boxH;  // 0: decoded whole
    bool spills;      // baseline files keep no whole-picture coefficients
  };
  const Case kCases[] = {
      {true, true, 0, 0, true},
      {false, true, 0, 0, true},
      {true, true, 500, 1000, true},  // decoded at a reduced size: the coefficients are still whole
      {false, false, 0, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.fullColour ? "4:4:4 " : "4:2:0 ") +
                 (c.progressive ? "progressive " : "baseline ") + std::to_string(c.boxW));
    const std::string file = dir / "photo.jpg";
    ASSERT_TRUE(WriteJpeg(file, source, c.fullColour, c.progressive));
    CxScaleOptions options;
    options.eighths = true;
    CxImage inMemory;
    ASSERT_TRUE(inMemory.LoadScaled(file.c_str(), c.boxW, c.boxH, options)) << inMemory.GetLastError();
    const int spillsBefore = ProcessCoefficientBudget().Spills();
    CxImage spilled;
    {
      BudgetLimit nothingInMemory(0);
      ASSERT_TRUE(spilled.LoadScaled(file.c_str(), c.boxW, c.boxH, options)) << spilled.GetLastError();
    }
    EXPECT_EQ(ProcessCoefficientBudget().Spills() - spillsBefore, c.spills ? 1 : 0);
    EXPECT_EQ(MaxDifference(spilled, inMemory), 0);
    EXPECT_EQ(ProcessCoefficientBudget().Held(), 0u);  // given back by every decode
  }
}

TEST(ProgressiveDecoding, DecodesAtOnceShareTheBudgetAndNoneWaits) {
  ScratchDir dir;
  const std::string file = dir / "photo.jpg";
  CxImage source = Noise(400, 1600);  // 3.75 MB of coefficients at 4:4:4
  ASSERT_TRUE(WriteJpeg(file, source, true, true));
  CxImage reference;
  ASSERT_TRUE(reference.Load(file.c_str()));
  // Room for one decode in memory: the others at the same time keep theirs in a file.
  BudgetLimit roomForOne(size_t{6} << 20);
  constexpr int kThreads = 4, kRounds = 3;
  std::vector<int> differences(kThreads * kRounds, -2);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        CxImage picture;
        differences[t * kRounds + r] = picture.Load(file.c_str()) ? MaxDifference(picture, reference) : -3;
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int difference : differences) EXPECT_EQ(difference, 0);
  EXPECT_EQ(ProcessCoefficientBudget().Held(), 0u);
}

TEST(ProgressiveDecoding, ADamagedProgressiveFileKeptInAFileFailsCleanly) {
  ScratchDir dir;
  const std::string file = dir / "photo.jpg";
  CxImage source = Noise(600, 2000);
  ASSERT_TRUE(WriteJpeg(file, source, true, true));
  std::vector<BYTE> bytes = ReadFile(file);
  bytes.resize(bytes.size() * 2 / 3);  // cut in a later scan
  WriteFile(file, bytes);
  BudgetLimit nothingInMemory(0);
  CxImage picture;
  EXPECT_FALSE(picture.Load(file.c_str()));
  EXPECT_EQ(ProcessCoefficientBudget().Held(), 0u);
}
