#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/FolderVisits.h"
#include "tests/platform/kernel/FileTestSupport.h"

namespace fs = std::filesystem;

// A folder is met once by what it is, whichever path leads there; a file or a missing path is no
// folder to walk.
TEST(FolderVisits, EachRealFolderOnce) {
  ScratchDir dir;
  fs::create_directories(dir / "Photos/sub");
  fs::create_symlink("..", dir / "Photos/sub/up");
  fs::create_symlink(dir / "Photos", dir / "link");
  dir.Write("Photos/a.jpg", "");
  struct Case {
    const char* path;
    bool first;
  };
  const Case kCases[] = {
      {"Photos", true}, {"Photos/sub", true},         {"Photos/sub/up", false},
      {"link", false},  {"Photos/sub/up/sub", false}, {"Photos/a.jpg", false},
      {"gone", false},
  };
  pictavo::FolderVisits visits;
  for (const Case& c : kCases) EXPECT_EQ(visits.First(dir / c.path), c.first) << c.path;
  visits.Clear();
  EXPECT_TRUE(visits.First(dir / "link"));
}
