// The Randomize dialog of the "Transition & Music" page in the real program, on the sample
// project: a subset of one transition chosen with "Default setting for next new album" cleared is
// still the subset this album's transitions are drawn from; only the stored default stays as it
// was. Checked in the saved project. Snapshot: random-subset-e2e.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kSheetTabs = 1139, kModeBar = 1452;

std::vector<std::string> Transitions(const std::string& project) {
  std::vector<std::string> names;
  int missing = 0;
  CStringArray missingFiles;
  EXPECT_TRUE(GetProject()->OpenFromFile(project.c_str(), missing, missingFiles, 0, -1)) << project;
  if (const auto* album = static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(0)))
    for (int i = 0; i < album->GetImageCount(); ++i)
      names.emplace_back(album->GetImage(i)->Get_strTransName());
  GetProject()->NewProject();
  return names;
}

class RandomSubsetEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(RandomSubsetEndToEndTest, ASubsetForThisAlbumAloneIsTheOneItsTransitionsComeFrom) {
  const std::string source = getenv("PICTAVO_SOURCE_DIR");
  ASSERT_TRUE(fs::exists(source + "/samples/media/music.mp3")) << "run samples/make-samples.sh";
  fs::copy(source + "/samples/media", folder / "media", fs::copy_options::recursive);
  fs::copy_file(source + "/samples/sample.r7m", folder / "sample.r7m");
  const std::string saved = folder / "Random.r7m";
  // Remove All, one row of the other list added, the default check box cleared, Randomize.
  const std::string script =
      "wait-window \"sample - Talvane Pictavo\" 60\nwait-gone Splash 30\nclick " +
      std::to_string(kSheetTabs) + " 190 13\nclick " + std::to_string(kModeBar) +
      " 67 8\nwait-window Randomize\nclick 1145\nclick 1022 60 85\nclick 1143\nclick 1448\n"
      "snapshot \"" +
      pictavo::test::SnapshotPath("random-subset-e2e.png") +
      "\" Randomize\nclick 1\nwait-gone Randomize\nwait-window \"sample - Talvane Pictavo\"\n" +
      pictavo::test::SaveAsSteps(saved, "Random - Talvane Pictavo") + "command 32791\n";
  const pid_t child =
      StartProgram(folder.Path(), {(folder / "sample.r7m")}, script, {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  const std::vector<std::string> before = Transitions(folder / "sample.r7m");
  const std::vector<std::string> after = Transitions(saved);
  ASSERT_EQ(after.size(), before.size());
  ASSERT_GE(after.size(), 3u);
  // Every slide took the one transition of the subset.
  EXPECT_EQ(std::set<std::string>(after.begin(), after.end()).size(), 1u) << after[0] << " / " << after[1];
  EXPECT_FALSE(after[0].empty());
}
