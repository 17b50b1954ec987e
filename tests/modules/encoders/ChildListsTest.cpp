// Names in the lists and command lines handed to the console programs, judged by the programs
// themselves: ffmpeg reads a concat list back file by file, genisoimage takes graft points and sort
// lines, and a name that cannot be carried is refused rather than cut into another.
#include "modules/encoders/ChildLists.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "modules/encoders/CmdOpts.h"
#include "tests/support/HostileNames.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"

using pictavo::test::Capture;
using pictavo::test::HostileNames;
using pictavo::test::ScratchDir;
using pictavo::test::Shown;
namespace enc = pictavo::encoders;

namespace {

// The frames ffmpeg decodes from a concat list, one checksum line each; empty when it failed.
std::vector<std::string> FramesOf(const std::string& list) {
  const std::string out = Capture(
      {"ffmpeg", "-v", "error", "-nostdin", "-f", "concat", "-safe", "0", "-i", list, "-f", "framemd5", "-"});
  std::vector<std::string> frames;
  size_t from = 0;
  for (size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1)
    if (out[from] != '#') frames.push_back(out.substr(from, end - from));
  return frames;
}

}  // namespace

// Each name in a list of its own: the list names that one picture (ffmpeg decodes one frame of
// it) or, with a line end in it, is not written at all.
TEST(ConcatList, FfmpegReadsEachNameBackAsTheOneFile) {
  ScratchDir dir;
  const std::string picture = dir / "base.png";
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                                  "color=red:s=16x16", "-frames:v", "1", picture}));
  const std::string bytes = pictavo::test::ReadWholeFile(picture);
  for (const std::string& name : HostileNames()) {
    SCOPED_TRACE(Shown(name));
    const std::string path = dir.Write("pics/" + name + ".png", bytes);
    const std::optional<std::string> line = enc::ConcatFileLine(path);
    if (name.find_first_of("\r\n") != std::string::npos) {
      EXPECT_FALSE(line.has_value());
      continue;
    }
    ASSERT_TRUE(line.has_value());
    const std::string list = dir.Write("list.txt", "ffconcat version 1.0\n" + *line + "\n");
    EXPECT_EQ(FramesOf(list).size(), 1u) << *line;
  }
  // A name with a line break would otherwise give the list a line of its own.
  EXPECT_FALSE(enc::ConcatFileLine("/p/q\nfile /etc/hostname\n.png").has_value());
}

// genisoimage reads a graft point whose disc side starts with '-' as an option ("-V=x" names the
// volume); from the root it is a file. A sort line keeps blanks and pattern characters.
TEST(GraftPoints, GenisoimageTakesEachNameAsAFile) {
  ScratchDir dir;
  const std::string source = dir.Write("a.txt", "a");
  const std::string image = dir / "out.iso";
  std::vector<std::string> args = {"genisoimage", "-quiet", "-r", "-graft-points",
                                   "-V",          "LABEL",  "-o", image};
  for (const char* onDisc : {"-V", "-o", "d/a=b\\c", "t\tx"}) args.push_back(enc::GraftPoint(onDisc, source));
  ASSERT_TRUE(pictavo::test::Run(args));
  const std::string files = Capture({"isoinfo", "-R", "-f", "-i", image});
  std::set<std::string> listed;
  for (size_t from = 0, end; (end = files.find('\n', from)) != std::string::npos; from = end + 1)
    listed.insert(files.substr(from, end - from));
  EXPECT_EQ(listed, (std::set<std::string>{"/-V", "/-o", "/d", "/t\tx", "/d/a=b\\c"})) << files;
  EXPECT_NE(Capture({"isoinfo", "-d", "-i", image}).find("Volume id: LABEL"), std::string::npos);

  struct Case {
    const char* path;
    std::optional<std::string> line;
  };
  const Case kCases[] = {{"/d/a b.vob", "/d/a b.vob 3"},
                         {"/d/[x]*?.vob", "/d/\\[x\\]\\*\\?.vob 3"},
                         {"/d/a\\b", "/d/a\\\\b 3"},
                         {"/d/a\nb", std::nullopt}};
  for (const Case& c : kCases) EXPECT_EQ(enc::SortFileLine(c.path, 3), c.line) << Shown(c.path);
  EXPECT_TRUE(enc::PathListCarries("a\rb\tc=d"));
  EXPECT_FALSE(enc::PathListCarries("a\nb=c"));
}

// A file as a free argument never starts with '-'; the builder's output file too.
TEST(FileArguments, NeverReadAsOptions) {
  struct Case {
    const char *path, *argument;
  };
  const Case kCases[] = {{"-a.mp4", "./-a.mp4"}, {"/tmp/-a.mp4", "/tmp/-a.mp4"}, {"a-b", "a-b"}, {"", ""}};
  for (const Case& c : kCases) EXPECT_EQ(enc::FileArgument(c.path), c.argument) << c.path;
  CCmdOpts opts;
  opts.m_strProgram = "/bin/true";
  opts.Add(CMDOPT_COMMAND, "-y");
  opts.SetSourceFile("-out.mp4");
  EXPECT_EQ(opts.GetArguments().back(), "./-out.mp4");
}

// A CUE sheet names its BIN in quotes without an escape: a quote or a line end is refused.
TEST(CueFile, QuotesOrRefuses) {
  for (const std::string& name : HostileNames()) {
    const bool refused = name.find_first_of("\"\r\n") != std::string::npos;
    EXPECT_EQ(enc::CueFileLine(name + ".bin", "BINARY").has_value(), !refused) << Shown(name);
    EXPECT_EQ(enc::CueRefusedCharacter(name) != '\0', refused) << Shown(name);
  }
  EXPECT_EQ(enc::CueFileLine("d.bin", "BINARY"), "FILE \"d.bin\" BINARY");
}
