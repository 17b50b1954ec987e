#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/PlainFile.h"
#include "platform/kernel/Path.h"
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

// A file a project or a setting names is opened as named: links are followed (the user's own
// photos, music and fonts may be links), but only a plain file within the bound of its kind is
// opened, and at once: a named pipe without a writer would hold a blocking open for ever.
TEST(PlainFile, NamedFilesAreOnlyPlainFilesOfTheirKindsSize) {
  struct Case {
    const char* what;
    std::function<std::string(const ScratchDir&)> plant;  // the path to open
    const char* why;                                      // null: read, and holds "font"
  };
  const Case kCases[] = {
      {"a plain file", [](const ScratchDir& d) { return d.Write("a.ttf", "font"); }, nullptr},
      {"a link to a plain file",
       [](const ScratchDir& d) {
         fs::create_symlink(d.Write("real.ttf", "font"), d / "a.ttf");
         return d / "a.ttf";
       },
       nullptr},
      {"a name with a backslash", [](const ScratchDir& d) { return d.Write("only\\a.ttf", "font"); },
       nullptr},
      {"a name written with \\ for its folder",
       [](const ScratchDir& d) {
         d.Write("f/a.ttf", "font");
         return d / "f\\a.ttf";
       },
       nullptr},
      {"missing", [](const ScratchDir& d) { return d / "a.ttf"; }, ""},
      {"a named pipe",
       [](const ScratchDir& d) {
         EXPECT_EQ(mkfifo((d / "a.ttf").c_str(), 0600), 0);
         return d / "a.ttf";
       },
       "a named pipe"},
      {"a link to a named pipe",
       [](const ScratchDir& d) {
         EXPECT_EQ(mkfifo((d / "pipe").c_str(), 0600), 0);
         fs::create_symlink(d / "pipe", d / "a.ttf");
         return d / "a.ttf";
       },
       "a named pipe"},
      {"a device", [](const ScratchDir&) { return std::string("/dev/zero"); }, "a device"},
      {"a folder", [](const ScratchDir& d) { return d.Path(); }, "a folder"},
      {"a loop of links",
       [](const ScratchDir& d) {
         fs::create_symlink(d / "a.ttf", d / "a.ttf");
         return d / "a.ttf";
       },
       "a loop of links"},
      {"a sparse gigabyte",
       [](const ScratchDir& d) {
         fs::resize_file(d.Write("a.ttf", "font"), 1ull << 30);
         return d / "a.ttf";
       },
       "larger than 1 MB"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = c.plant(dir);
    std::string bytes = "left over";
    PlainFileRefusal refusal;
    const bool read = ReadNamedFile(path, bytes, refusal, kIniFileLimit);
    PlainFileRefusal checked;
    EXPECT_EQ(CheckNamedFile(path, checked, kIniFileLimit), read);
    EXPECT_EQ(checked.why, refusal.why);
    if (c.why == nullptr) {
      EXPECT_TRUE(read) << refusal.why;
      EXPECT_EQ(bytes, "font");
      continue;
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(refusal.why, c.why);
    EXPECT_TRUE(bytes.empty());
  }
}

// A folder that publishes its files (a web-album template) may ask that each be its own: a second
// name of a file kept elsewhere is refused, a file of one name read.
TEST(PlainFile, AFolderMayRefuseSecondNamesOfFilesKeptElsewhere) {
  ScratchDir dir;
  dir.Write("t/own.htt", "page");
  fs::create_hard_link(dir.Write("secret", "key"), dir / "t/shared.htt");
  struct Case {
    const char* relative;
    bool soleName;
    const char* why;  // null: read
  };
  const Case kCases[] = {
      {"own.htt", true, nullptr},
      {"own.htt", false, nullptr},
      {"shared.htt", false, nullptr},
      {"shared.htt", true, "a hard link to a file kept elsewhere"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.relative) + (c.soleName ? " (sole name)" : ""));
    std::string bytes;
    PlainFileRefusal refusal;
    const bool read = ReadPlainFileBelow(dir / "t", c.relative, bytes, refusal, kPlainFileLimit, c.soleName);
    EXPECT_EQ(read, c.why == nullptr);
    EXPECT_EQ(refusal.why, c.why == nullptr ? "" : c.why);
  }
}
