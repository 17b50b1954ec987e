// A project ten times larger may cost the album editor's window at most twenty times as long at
// any step: opening it, showing each album page (the Transition & Music page with its timeline),
// painting and scrolling the timeline, saving. 1,000 against 10,000 slides, the median of three
// runs each, so that a busy machine's hiccups do not decide; a step that stays within a few
// milliseconds at 1,000 slides is held to that floor's twentyfold, not to noise's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/albums/AlbumEditorFixture.h"
#include "tests/albums/ProjectScale.h"
#include "tests/support/ScopedEnv.h"

namespace {

class ProjectScaleTest : public albumtest::AlbumEditorFixture {};

TEST_F(ProjectScaleTest, TenTimesTheSlidesCostAtMostTwentyTimesTheTimeAtEveryStep) {
  constexpr double kFloorMs = 10;
  const std::string locale = projectscale::DesktopLocale();
  pictavo::test::ScopedEnv desktop("LANG", locale.c_str());
  const std::vector<std::string> photos = projectscale::MakePhotos(files / "photos");
  std::vector<double> times[2];
  const int sizes[2] = {1000, 10000};
  for (int k = 0; k < 2; ++k) {
    const std::string path = (files / ("scale" + std::to_string(sizes[k]) + ".r7m")).string();
    ASSERT_TRUE(projectscale::WriteProject(
        path, sizes[k], photos,
        (std::filesystem::path(std::getenv("PICTAVO_SOURCE_DIR")) / "samples/media/music.mp3").string()))
        << sizes[k];
    times[k] = projectscale::Measure(editor, path, (files / "saved.r7m").string(), 3);
    ASSERT_EQ(times[k].size(), projectscale::StepNames().size())
        << sizes[k] << " slides could not be opened or saved";
  }
  for (size_t step = 0; step < times[0].size(); ++step) {
    const std::string& name = projectscale::StepNames()[step];
    std::printf("%-24s %9.2f ms at 1,000 slides, %9.2f ms at 10,000\n", name.c_str(), times[0][step],
                times[1][step]);
    EXPECT_LE(times[1][step], 20 * std::max(times[0][step], kFloorMs))
        << name << ": " << times[0][step] << " ms at 1,000 slides, " << times[1][step] << " ms at 10,000";
  }
}

}  // namespace
