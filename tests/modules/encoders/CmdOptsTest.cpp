// The command builder: ffmpeg commands in today's syntax as argument vectors, the program part,
// and the log line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "modules/encoders/CmdOpts.h"
#include "modules/encoders/FfmpegSyntax.h"
#include "modules/encoders/ProgramPath.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/ProcessCommandLine.h"
#include "platform/kernel/ProcessLookup.h"
#include "tests/modules/encoders/AlbumCommand.h"
#include "tests/platform/kernel/FileTestSupport.h"

using album_command::kPcmPipe;
using album_command::kYuvPipe;
using album_command::Profile;
using Args = std::vector<std::string>;

namespace {

// Drops the program, the first element, because its path depends on the machine. A builder that
// gives no arguments at all is passed through as an empty list.
Args WithoutProgram(const CCmdOpts& opts) {
  Args argv = opts.GetArguments();
  if (!argv.empty()) argv.erase(argv.begin());
  return argv;
}

// The lookup needs a file that may be executed, so the mode is set after writing. These tests look
// the script up but don't run it.
void MakeExecutable(const std::string& path) {
  WriteWholeFile(path, "#!/bin/sh\nexit 0\n");
  ::chmod(path.c_str(), 0755);
}

}  // namespace

// The album commands of the output profile kinds, as ffmpeg receives them.
TEST(FfmpegCommand, AlbumCommandsPerProfileKind) {
  // Each row is a profile and the exact arguments it must give. The rate 29.97 becomes 30000/1001
  // and 23.976 becomes 24000/1001, while 25 stays 25.000; bit rate 2000 becomes 2000k; "AAC"
  // becomes aac and "mp3" libmp3lame.
  struct Case {
    Profile profile;
    // Affects the sound input: with true its rate is the profile's, with false it is 44100 even
    // though the profile, and so the output, says 48000.
    bool photoAlbum;
    // Order counts, since ffmpeg applies options to the next file named: those before an -i
    // describe that input, those after the last -i the output.
    Args want;
  };
  // clang-format off
  const Case kCases[] = {
      {{"MP4 MPEG-4/AAC, stereo 48 kHz", 2, "48000", 29.97, "2000", 640, 480, "mpeg4", "128", "aac", "mp4", "mp4"},
       true,
       {"-f", "s16le", "-ac", "2", "-ar", "48000", "-i", kPcmPipe,
        "-f", "yuv4mpegpipe", "-i", kYuvPipe,
        "-y", "-metadata", "title=Summer",
        "-r", "30000/1001", "-b:v", "2000k", "-s", "640x480", "-aspect", "640:480", "-c:v", "mpeg4",
        "-ac", "2", "-ar", "48000", "-b:a", "128k", "-c:a", "aac", "-f", "mp4", "/v/Trip_Summer.mp4"}},
      {{"MP4 H.264/AAC, video album", 2, "48000", 25, "1500", 1280, 720, "libx264", "160", "AAC", "mp4", "mp4"},
       false,
       {"-f", "s16le", "-ac", "2", "-ar", "44100", "-i", kPcmPipe,
        "-f", "yuv4mpegpipe", "-i", kYuvPipe,
        "-y", "-metadata", "title=Summer",
        "-r", "25.000", "-b:v", "1500k", "-s", "1280x720", "-aspect", "1280:720", "-c:v", "libx264",
        "-ac", "2", "-ar", "48000", "-b:a", "160k", "-c:a", "aac", "-f", "mp4", "/v/Trip_Summer.mp4"}},
      {{"AVI MPEG-4/MP3", 2, "44100", 23.976, "1800", 720, 480, "mpeg4", "192", "mp3", "avi", "avi"},
       true,
       {"-f", "s16le", "-ac", "2", "-ar", "44100", "-i", kPcmPipe,
        "-f", "yuv4mpegpipe", "-i", kYuvPipe,
        "-y", "-metadata", "title=Summer",
        "-r", "24000/1001", "-b:v", "1800k", "-s", "720x480", "-aspect", "720:480", "-c:v", "mpeg4",
        "-ac", "2", "-ar", "44100", "-b:a", "192k", "-c:a", "libmp3lame", "-f", "avi", "/v/Trip_Summer.mp4"}},
      {{"WebM, mono, codec named as ffmpeg names it", 1, "48000", 30, "900", 480, 360, "libvpx", "96", "libvorbis",
        "webm", "webm"},
       true,
       {"-f", "s16le", "-ac", "1", "-ar", "48000", "-i", kPcmPipe,
        "-f", "yuv4mpegpipe", "-i", kYuvPipe,
        "-y", "-metadata", "title=Summer",
        "-r", "30.000", "-b:v", "900k", "-s", "480x360", "-aspect", "480:360", "-c:v", "libvpx",
        "-ac", "1", "-ar", "48000", "-b:a", "96k", "-c:a", "libvorbis", "-f", "webm", "/v/Trip_Summer.mp4"}},
  };
  // clang-format on
  for (const auto& c : kCases) {
    CFFMpegOpts opts;
    album_command::BuildAlbumCommand(opts, c.profile, c.photoAlbum, "Summer", "/v/Trip_Summer.mp4");
    EXPECT_EQ(WithoutProgram(opts), c.want) << c.profile.name;
  }
}

TEST(FfmpegCommand, OlderSpellingsBecomeTodaysSyntax) {
  // A rewrite touches what is out of date and leaves the rest: "-b 2000kb" becomes "-b:v 2000k",
  // but "-b:v 2000k" stays. The rate 29.970 becomes the exact fraction 30000/1001, while 12.500
  // and "ntsc" are kept as written.
  struct Case {
    const char* option;
    const char* value;  // null: an option without a value
    const char* wantOption;
    // Null when the option must still have no value afterwards.
    const char* wantValue;
  };
  const Case kCases[] = {
      {"-b", "2000kb", "-b:v", "2000k"},
      {"-vb", "800kb", "-b:v", "800k"},
      {"-ab", "128kb", "-b:a", "128k"},
      {"-b", "1.5Mb", "-b:v", "1.5M"},
      {"-b:v", "2000k", "-b:v", "2000k"},
      {"-b", "2000000", "-b:v", "2000000"},
      {"-vcodec", "mpeg4", "-c:v", "mpeg4"},
      {"-acodec", "libfaac", "-c:a", "aac"},
      {"-acodec", "LibFAAC", "-c:a", "aac"},
      {"-acodec", "libmp3lame", "-c:a", "libmp3lame"},
      {"-acodec", "vorbis", "-c:a", "vorbis"},
      {"-r", "29.970", "-r", "30000/1001"},
      {"-r", "59.940", "-r", "60000/1001"},
      {"-r", "25.000", "-r", "25.000"},
      {"-r", "12.500", "-r", "12.500"},
      {"-r", "ntsc", "-r", "ntsc"},
      {"-f", "mp4", "-f", "mp4"},
      {"-y", nullptr, "-y", nullptr},
  };
  for (const auto& c : kCases) {
    std::string option = c.option;
    // Option and value are both rewritten in place. The value stays unset for an option without
    // one, since a string can't be built from a null pointer.
    std::optional<std::string> value;
    if (c.value) value = c.value;
    pictavo::encoders::ModernizeFfmpegOption(option, value);
    EXPECT_EQ(option, c.wantOption) << c.option << " " << (c.value ? c.value : "");
    // Presence is compared before content, so a value that was lost or invented is reported, and
    // the text is compared just when both sides have one.
    EXPECT_EQ(value.has_value(), c.wantValue != nullptr) << c.option;
    if (value && c.wantValue) {
      EXPECT_EQ(*value, c.wantValue) << c.option << " " << c.value;
    }
  }
}

TEST(CommandBuilder, ValuesAreVerbatimOrFormatted) {
  CCmdOpts opts;
  // A program that exists, so the list starts with one program element for WithoutProgram to drop.
  opts.m_strProgram = "/bin/true";
  const CString rate("48000");
  // No arguments follow, so the value isn't a format: the %, the quotes and the | come out as they
  // went in.
  opts.Add(CMDOPT_IN_PLACE, "-a", "100% \"quoted\" & piped | ok");
  // With arguments after it the value is a printf-style format: 7 and "x" give "7:x".
  opts.Add(CMDOPT_IN_PLACE, "-b", "%d:%s", 7, "x");
  // A CString can be given for %s directly.
  opts.Add(CMDOPT_IN_PLACE, "-c", "%s Hz", rate);
  opts.Add(CMDOPT_IN_PLACE, "-d");
  EXPECT_EQ(WithoutProgram(opts),
            (Args{"-a", "100% \"quoted\" & piped | ok", "-b", "7:x", "-c", "48000 Hz", "-d"}));
}

TEST(CommandBuilder, KindsDecideTheOrderPerFlavour) {
  // Plain and tsMuxeR builders: whole-command options first, the others as added.
  CCmdOpts plain;
  plain.m_strProgram = "/bin/true";
  plain.Add(CMDOPT_IN_PLACE, "a");
  // Added second but comes out first, because its kind moves it ahead; "a" and "b" keep the order
  // they were added in, and the file ends the list.
  plain.Add(CMDOPT_COMMAND, "-g");
  plain.Add(CMDOPT_IN_PLACE, "b");
  plain.SetSourceFile("out");
  EXPECT_EQ(WithoutProgram(plain), (Args{"-g", "a", "b", "out"}));

  CtsMuxeROpts muxer;
  muxer.m_strProgram = "/bin/true";
  muxer.Add(CMDOPT_IN_PLACE, "/tmp/temp.meta");
  muxer.Add(CMDOPT_IN_PLACE, "/tmp/Bluray_Folder");
  EXPECT_EQ(WithoutProgram(muxer), (Args{"/tmp/temp.meta", "/tmp/Bluray_Folder"}));

  // ffmpeg without inputs: the whole-command options lead.
  CFFMpegOpts noInput;
  // No program is set here, as this builder has ffmpeg as its own. When there are inputs, "-y"
  // stands after them instead, as in the album commands above.
  noInput.Add(CMDOPT_IN_PLACE, "-version");
  noInput.Add(CMDOPT_COMMAND, "-y");
  EXPECT_EQ(WithoutProgram(noInput), (Args{"-y", "-version"}));
}

// The title and path hold quotes, a backslash, & and |, so the line splits back correctly just
// when each is escaped the way the splitter reads it.
TEST(CommandBuilder, LogLineSplitsBackIntoTheArguments) {
  CFFMpegOpts opts;
  album_command::BuildAlbumCommand(
      opts, {"MP4", 2, "48000", 25, "2000", 640, 480, "mpeg4", "128", "aac", "mp4", "mp4"}, true,
      R"(Trip "Summer" & Co | Grüße \ 100%)", R"(/videos/Trip "Summer" & Co | Grüße.mp4)");
  const Args argv = opts.GetArguments();
  // The builder converts to its log line, the whole command as one text, program included; that is
  // why the comparison uses the full argument list.
  const char* line = opts;
  EXPECT_EQ(pictavo::kernel::SplitCommandLine(line), argv) << line;
}

TEST(ProgramPart, FoundBesideTheExecutableThenAlongPath) {
  ScratchDir folder;
  const std::string gnu = folder / "gnu";
  ASSERT_TRUE(std::filesystem::create_directory(gnu));
  MakeExecutable(gnu + "/ffmpeg");
  const std::string elsewhere = folder / "elsewhere";
  ASSERT_TRUE(std::filesystem::create_directory(elsewhere));
  MakeExecutable(elsewhere + "/ffmpeg");
  // Must be present, because the table below reads its value; it is the answer wherever the search
  // has to fall back to PATH.
  const auto onPath = pictavo::kernel::FindProgram("ffmpeg");
  ASSERT_TRUE(onPath) << "ffmpeg is not installed";

  struct Case {
    // A program part that exists is used as it is. Otherwise its bare name, without folder and
    // .exe, is looked for in the helper folder and then along PATH: "missing/ffmpeg.exe" gives
    // gnu/ffmpeg, or the installed one with no helper folder. A cmd /c wrapper is taken off and
    // its backslashes are turned. If nothing is found, the part comes back unchanged, .exe
    // included.
    std::string programPart, helperFolder, want;
  };
  const Case kCases[] = {
      {"", gnu, gnu + "/ffmpeg"},
      {"", folder / "empty", *onPath},
      {"ffmpeg", gnu, gnu + "/ffmpeg"},
      {"cmd.exe /c \"\"" + folder.Path() + R"(\gnu\ffmpeg.exe")", "", gnu + "/ffmpeg"},
      {"CMD /C \"" + folder.Path() + R"(\gnu\ffmpeg.exe")", "", gnu + "/ffmpeg"},
      {elsewhere + "/ffmpeg", gnu, elsewhere + "/ffmpeg"},
      {folder / "missing/ffmpeg.exe", gnu, gnu + "/ffmpeg"},
      {folder / "missing/ffmpeg.exe", "", *onPath},
      {"  ffmpeg  ", "", *onPath},
      {"no-such-program-here", gnu, "no-such-program-here"},
      {folder / "missing/no-such.exe", gnu, folder / "missing/no-such.exe"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(pictavo::encoders::ProgramArguments(c.programPart, "ffmpeg", c.helperFolder), Args{c.want})
        << "[" << c.programPart << "] helper [" << c.helperFolder << "]";
}

TEST(ProgramPart, HelperFolderIsGnuBesideTheExecutable) {
  EXPECT_EQ(std::string(Dravik_GetExeFilePath()), pictavo::ExecutableFolder());
  EXPECT_EQ(pictavo::encoders::HelperProgramFolder(), pictavo::ExecutableFolder() + "/gnu");
  // With neither a program nor options the list is empty, rather than one empty argument that
  // could be taken for a program name.
  CCmdOpts nothing;
  EXPECT_TRUE(nothing.GetArguments().empty());
}
