// The work over every slide grows in a straight line: ten times the slides may cost at most
// twenty times the CPU time (the median of three runs each, so that a busy machine's stray run
// does not decide), for the check of the files before an output and for reading the project.
// A cost per slide that grows with the slides (a list searched per slide, a file read per slide
// that holds them all, a photo decoded per slide) shows as a ratio of a hundred.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SlideProject.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFew = 1000;
constexpr int kMany = 10000;
constexpr int kRuns = 3;

class SlideScaleTest : public ::testing::Test {
 protected:
  pictavo::test::ScratchDir scratch;
  const fs::path photos = fs::path(scratch.Path()) / "photos";
};

}  // namespace

TEST_F(SlideScaleTest, CheckingAndReadingTenTimesTheSlidesCostsAtMostTwentyTimesAsMuch) {
  const std::vector<std::string> all = pictavo::test::LinkedPhotos(photos, kMany);
  struct Cost {
    double check = 0, read = 0;
  };
  const auto measure = [&](int count) {
    const std::vector<std::string> some(all.begin(), all.begin() + count);
    const std::string file = (fs::path(scratch.Path()) / ("p" + std::to_string(count) + ".r7m")).string();
    {
      CDVDProject saved;
      pictavo::test::FillSlides(saved, some);
      EXPECT_TRUE(saved.SaveToFile(file.c_str())) << CDVDProject::GetLastFileError().GetString();
    }
    Cost cost;
    cost.check = pictavo::test::MedianCpuMs(kRuns, [&] {
      CDVDProject project;  // just made: no list has drawn a photo
      pictavo::test::FillSlides(project, some);
      CDVDAlbumArray invalid;
      CAlbumBreakLinkInfoArray broken;
      EXPECT_TRUE(project.FindInvalidObject(invalid, broken));
    });
    cost.read = pictavo::test::MedianCpuMs(kRuns, [&] {
      CDVDProject project;
      int missing = 0;
      CStringArray missingFiles;
      EXPECT_TRUE(project.OpenFromFile(file.c_str(), missing, missingFiles, 0, -1));
      EXPECT_EQ(missing, 0);
    });
    return cost;
  };
  const Cost few = measure(kFew);
  const Cost many = measure(kMany);
  // Below a millisecond of the small run's cost the ratio says nothing: the floor keeps a run
  // that took no measurable time from failing the test.
  const auto ratio = [](double small, double large) { return large / std::max(small, 1.0); };
  RecordProperty("check_ms_per_slide_1000", std::to_string(few.check / kFew));
  RecordProperty("check_ms_per_slide_10000", std::to_string(many.check / kMany));
  RecordProperty("read_ms_per_slide_1000", std::to_string(few.read / kFew));
  RecordProperty("read_ms_per_slide_10000", std::to_string(many.read / kMany));
  EXPECT_LE(ratio(few.check, many.check), 20.0) << "the check took " << few.check << " ms of CPU for " << kFew
                                                << " slides and " << many.check << " ms for " << kMany;
  EXPECT_LE(ratio(few.read, many.read), 20.0) << "the read took " << few.read << " ms of CPU for " << kFew
                                              << " slides and " << many.read << " ms for " << kMany;
}

// The progress hook answers non-zero when the user cancels the read: the read stops at its next
// report, says why, and the project keeps what it held.
TEST_F(SlideScaleTest, AReadStoppedByItsProgressHookLeavesTheProjectAsItWas) {
  const std::vector<std::string> some = pictavo::test::LinkedPhotos(photos, 2000);
  const std::string file = (fs::path(scratch.Path()) / "large.r7m").string();
  {
    CDVDProject saved;
    pictavo::test::FillSlides(saved, some);
    ASSERT_TRUE(saved.SaveToFile(file.c_str()));
  }
  CDVDProject project;
  pictavo::test::FillSlides(project, std::vector<std::string>(some.begin(), some.begin() + 3));
  static int reports = 0;
  reports = 0;
  CDVDProject::g_m_readwrite_callback = [](void*, float fraction) {
    return fraction > 0.0f && ++reports >= 2 ? 1 : 0;
  };
  int missing = 0;
  CStringArray missingFiles;
  const BOOL opened = project.OpenFromFile(file.c_str(), missing, missingFiles, 0, -1);
  const DWORD error = ::GetLastError();
  CDVDProject::g_m_readwrite_callback = nullptr;
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  EXPECT_NE(CDVDProject::GetLastFileError().Find("was cancelled"), -1)
      << CDVDProject::GetLastFileError().GetString();
  ASSERT_EQ(project.GetAlbumCount(), 1);
  EXPECT_EQ(static_cast<CDVDAlbumImage*>(project.GetAlbum(0))->GetImageCount(), 3);
  EXPECT_TRUE(project.GetProjectFilePath().IsEmpty());
}
