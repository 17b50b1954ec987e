#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/kernel/Path.h"
#include "platform/kernel/PlainFile.h"
#include "tests/platform/kernel/FileTestSupport.h"

using namespace pictavo;
namespace fs = std::filesystem;

// Whatever a folder that is not ours holds, only its own plain files are read; each refusal is
// said in words, and none of them waits (a named pipe without a writer would hold a blocking open
// for ever, and /dev/zero would never end).
TEST(PlainFile, ReadsOnlyTheFoldersOwnPlainFiles) {
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> plant;  // into the folder "t"
    const char* relative;                          // read below "t"
    const char* why;                               // null: read, and holds "page"
  };
  const Case kCases[] = {
      {"a plain file", [](const ScratchDir& d) { d.Write("t/a.htt", "page"); }, "a.htt", nullptr},
      {"a plain file in a subfolder", [](const ScratchDir& d) { d.Write("t/res/a.css", "page"); },
       "res/a.css", nullptr},
      {"missing", [](const ScratchDir&) {}, "a.htt", ""},
      {"a link to a private file",
       [](const ScratchDir& d) { fs::create_symlink(d.Write("secret", "key"), d / "t/a.htt"); }, "a.htt",
       "a link"},
      {"a link to a device", [](const ScratchDir& d) { fs::create_symlink("/dev/zero", d / "t/a.htt"); },
       "a.htt", "a link"},
      {"a named pipe", [](const ScratchDir& d) { ASSERT_EQ(mkfifo((d / "t/a.htt").c_str(), 0600), 0); },
       "a.htt", "a named pipe"},
      {"a folder", [](const ScratchDir& d) { fs::create_directories(d / "t/a.htt"); }, "a.htt", "a folder"},
      {"a folder on the way that is a link",
       [](const ScratchDir& d) {
         d.Write("elsewhere/a.css", "key");
         fs::create_symlink(d / "elsewhere", d / "t/res");
       },
       "res/a.css", "its folder res is a link"},
      {"a name that climbs out", [](const ScratchDir& d) { d.Write("a.htt", "key"); }, "../a.htt",
       "a name that leaves its folder"},
      {"larger than the bound",
       [](const ScratchDir& d) { fs::resize_file(d.Write("t/a.htt", ""), kPlainFileLimit + 1); }, "a.htt",
       "larger than 64 MB"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    fs::create_directories(dir / "t");
    c.plant(dir);
    std::string bytes = "left over";
    PlainFileRefusal refusal;
    const bool read = ReadPlainFileBelow(dir / "t", c.relative, bytes, refusal);
    if (c.why == nullptr) {
      EXPECT_TRUE(read) << refusal.why;
      EXPECT_EQ(bytes, "page");
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(refusal.why, c.why);
    EXPECT_TRUE(bytes.empty());
  }
}

// The folder itself may be reached through a link (the program's data folders are laid out so);
// only what lies below it is held to the rule. A device named as a file is refused as one.
TEST(PlainFile, TheFolderItselfMayBeALink) {
  ScratchDir dir;
  dir.Write("real/a.htt", "page");
  fs::create_symlink(dir / "real", dir / "t");
  std::string bytes;
  PlainFileRefusal refusal;
  EXPECT_TRUE(ReadPlainFile(dir / "t/a.htt", bytes, refusal)) << refusal.why;
  EXPECT_EQ(bytes, "page");
  EXPECT_FALSE(ReadPlainFile("/dev/zero", bytes, refusal));
  EXPECT_EQ(refusal.why, "a device");
}
