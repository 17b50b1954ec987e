// The one folder walk: each real folder once whatever links lead there, never into the kernel's
// own file systems however they are reached, a bound it stops at and says so, and a cancel flag
// it heeds at the next entry.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/FolderWalk.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;
using pictavo::FolderWalkEnd;
using pictavo::FolderWalkEntry;
using pictavo::FolderWalkStep;
using pictavo::test::ScratchDir;

namespace {

// The paths a walk handed out, below `root` (the root's own prefix cut off).
std::vector<std::string> Walked(const std::string& root, pictavo::FolderWalkOptions options,
                                pictavo::FolderWalkResult* result = nullptr,
                                const pictavo::FolderWalkVisit& visit = nullptr) {
  std::vector<std::string> paths;
  const pictavo::FolderWalkResult r = pictavo::WalkFolders({root}, options, [&](const FolderWalkEntry& e) {
    paths.push_back(e.path.substr(root.size() + 1));
    return visit ? visit(e) : FolderWalkStep::kNext;
  });
  if (result != nullptr) *result = r;
  return paths;
}

}  // namespace

// Entries come in name order, a subfolder's right after it; a link back up, a loop of links and a
// second link to a folder already walked give its entries once.
TEST(FolderWalk, EachRealFolderOnceInNameOrder) {
  ScratchDir dir;
  dir.Write("Photos/b.jpg", "");
  dir.Write("Photos/A.jpg", "");
  dir.Write("Elsewhere/c.jpg", "");
  fs::create_directories(dir / "Photos/sub");
  fs::create_directories(dir / "Photos/sub2");
  fs::create_symlink("..", dir / "Photos/sub/up");
  fs::create_symlink("../sub", dir / "Photos/sub2/loop");
  fs::create_symlink(dir / "Elsewhere", dir / "Photos/there");
  fs::create_symlink(dir / "Elsewhere", dir / "Photos/sub2/there again");
  struct Case {
    bool subfolders;
    std::vector<std::string> walked;
  };
  const Case kCases[] = {
      {false, {"A.jpg", "b.jpg", "sub", "sub2", "there"}},
      {true,
       {"A.jpg", "b.jpg", "sub", "sub/up", "sub2", "sub2/loop", "sub2/there again", "sub2/there again/c.jpg",
        "there"}},
  };
  for (const Case& c : kCases) {
    pictavo::FolderWalkOptions options;
    options.subfolders = c.subfolders;
    pictavo::FolderWalkResult result;
    EXPECT_EQ(Walked(dir / "Photos", options, &result), c.walked) << c.subfolders;
    EXPECT_EQ(result.end, FolderWalkEnd::kDone);
    EXPECT_EQ(result.entries, c.walked.size());
  }
  // A missing folder or a file gives nothing.
  for (const char* none : {"gone", "Photos/A.jpg"}) EXPECT_TRUE(Walked(dir / none, {}).empty()) << none;
}

// The kernel's file systems are known by what they are, also through a link from elsewhere.
TEST(FolderWalk, KernelFileSystemsAreKnownWhateverPathLeadsThere) {
  ScratchDir dir;
  fs::create_symlink("/", dir / "everything");
  fs::create_symlink("/proc/self", dir / "me");
  fs::create_directories(dir / "plain");
  struct Case {
    std::string folder;
    bool kernel;
  };
  const Case kCases[] = {
      {"/proc", true},
      {"/proc/self/fd", true},
      {"/sys", true},
      {"/sys/kernel", true},
      {"/dev", true},
      {"/dev/pts", true},
      {dir / "me", true},
      {dir / "everything/proc", true},
      {dir / "everything/sys/class", true},
      {dir / "everything/dev", true},
      {"/", false},
      {dir / "everything", false},
      {dir / "plain", false},
      {dir.Path(), false},
  };
  for (const Case& c : kCases)
    if (fs::exists(c.folder)) EXPECT_EQ(pictavo::IsKernelFileSystem(c.folder), c.kernel) << c.folder;
}

// A folder holding a link to "/": the walk goes into the machine's folders it is let into but
// never into /proc, /sys or /dev, which it counts as left alone.
TEST(FolderWalk, ALinkToTheRootNeverLeadsIntoProcSysOrDev) {
  ScratchDir dir;
  fs::create_symlink("/", dir / "everything");
  const std::string root = dir.Path();
  pictavo::FolderWalkResult result;
  // Of the machine's top folders only these four are let in, so the walk stays small.
  const std::vector<std::string> walked = Walked(root, {}, &result, [&](const FolderWalkEntry& e) {
    const std::string below = e.path.substr(root.size() + 1);
    if (below.rfind("everything/", 0) != 0 || below.find('/', 11) != std::string::npos)
      return FolderWalkStep::kNext;
    const std::string top = below.substr(11);
    return top == "etc" || top == "proc" || top == "sys" || top == "dev" ? FolderWalkStep::kNext
                                                                         : FolderWalkStep::kSkip;
  });
  ASSERT_EQ(result.end, FolderWalkEnd::kDone);
  EXPECT_GE(result.kernelFolders, 3u);
  size_t inEtc = 0;
  for (const std::string& path : walked) {
    for (const char* kernel : {"everything/proc/", "everything/sys/", "everything/dev/"})
      EXPECT_NE(path.rfind(kernel, 0), 0u) << path;
    inEtc += path.rfind("everything/etc/", 0) == 0 ? 1 : 0;
  }
  EXPECT_GT(inEtc, 0u);
  // Handed the kernel's folders themselves, a walk gives nothing.
  for (const char* folder : {"/proc", "/sys", "/dev"}) {
    EXPECT_TRUE(Walked(dir / ("everything" + std::string(folder)), {}, &result).empty()) << folder;
    EXPECT_EQ(result.kernelFolders, 1u) << folder;
  }
}

// The walk stops at its bound, at the bound's entry, and says which of its folders it was in.
TEST(FolderWalk, StopsAtItsBoundAndSaysWhere) {
  ScratchDir dir;
  for (const char* name : {"one/1.jpg", "one/2.jpg", "two/3.jpg", "two/4.jpg", "two/5.jpg"})
    dir.Write(name, "");
  struct Case {
    size_t bound;
    FolderWalkEnd end;
    size_t entries;
    size_t boundedRoot;
  };
  const Case kCases[] = {
      {1, FolderWalkEnd::kBounded, 1, 0},
      {3, FolderWalkEnd::kBounded, 3, 1},
      {5, FolderWalkEnd::kDone, 5, 0},
  };
  for (const Case& c : kCases) {
    pictavo::FolderWalkOptions options;
    options.bound = c.bound;
    size_t handed = 0;
    const pictavo::FolderWalkResult result =
        pictavo::WalkFolders({dir / "one", dir / "two"}, options, [&](const FolderWalkEntry& e) {
          EXPECT_EQ(e.count, ++handed);
          return FolderWalkStep::kNext;
        });
    EXPECT_EQ(result.end, c.end) << c.bound;
    EXPECT_EQ(result.entries, c.entries) << c.bound;
    EXPECT_EQ(handed, c.entries) << c.bound;
    if (c.end == FolderWalkEnd::kBounded) EXPECT_EQ(result.boundedRoot, c.boundedRoot) << c.bound;
  }
  // Without a bound of its own a walk takes the process-wide one.
  pictavo::SetFolderWalkBound(2);
  pictavo::FolderWalkResult result;
  EXPECT_EQ(Walked(dir / "two", {}, &result).size(), 2u);
  EXPECT_EQ(result.end, FolderWalkEnd::kBounded);
  pictavo::SetFolderWalkBound(0);
  EXPECT_EQ(pictavo::FolderWalkBound(), pictavo::kFolderWalkBound);
}

// A cancel flag set while an entry is handed out ends the walk before the next one.
TEST(FolderWalk, ACancelEndsTheWalkBeforeTheNextEntry) {
  ScratchDir dir;
  for (const char* name : {"a/1.jpg", "a/2.jpg", "b/3.jpg"}) dir.Write(name, "");
  std::atomic<bool> cancel{false};
  pictavo::FolderWalkOptions options;
  options.cancel = &cancel;
  pictavo::FolderWalkResult result;
  const std::vector<std::string> walked = Walked(dir.Path(), options, &result, [&](const FolderWalkEntry& e) {
    if (e.count == 2) cancel.store(true);
    return FolderWalkStep::kNext;
  });
  EXPECT_EQ(walked, (std::vector<std::string>{"a", "a/1.jpg"}));
  EXPECT_EQ(result.end, FolderWalkEnd::kCancelled);
  // A visit that asks to stop ends it at once too.
  EXPECT_EQ(
      Walked(dir.Path(), {}, &result, [](const FolderWalkEntry&) { return FolderWalkStep::kStop; }).size(),
      1u);
  EXPECT_EQ(result.end, FolderWalkEnd::kCancelled);
}
