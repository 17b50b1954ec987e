// What a new user meets when things go wrong, on the real program and the headless display:
// photos that cannot be read and a name that is gone, dropped on the album list; the output check
// that lists them and makes nothing; an ffmpeg that fails for a full disk; and the album list's
// context menu, whose items must read whole. Snapshots land under build/bin/test-output/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kAlbumList = 1072;
constexpr int kCreateMp4 = 33951 + 7;  // Create > MP4 Video
constexpr int kBurnButtonBar = 1246;
constexpr const char* kMain = "Untitled - Talvane Pictavo";

class BadInputEndToEndTest : public RegistryFixture {
 protected:
  std::string Photo(const std::string& name) {
    const std::string path = folder / name;
    fs::create_directories(fs::path(path).parent_path());
    CxImage photo;
    photo.Create(320, 240, 24);
    photo.Fill(RGB(40, 120, 200));
    EXPECT_TRUE(photo.Save(path.c_str(), CXIMAGE_FORMAT_JPG));
    return path;
  }
  std::string Log() const {
    std::string all;
    for (const std::string& line : ReadProgramLog(CGeneralSettings::DefaultTempFolder().Str()))
      all += line + "\n";
    return all;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Leaves through File > Exit, not saving the project.
  static std::string ExitSteps() { return "command 32791\nwait-window \"Talvane Pictavo\"\nclick 7\n"; }
};

}  // namespace

TEST_F(BadInputEndToEndTest, UnreadablePhotosAreSaidMarkedAndStopTheOutput) {
  const std::string good = Photo("photos/good.jpg");
  const std::string whole = Read(Photo("photos/whole.jpg"));
  const std::string half = folder / "photos/half.jpg";
  std::ofstream(half, std::ios::binary) << whole.substr(0, whole.size() / 2);
  fs::remove(folder / "photos/whole.jpg");
  const std::string gone = folder / "photos/gone.jpg";
  const std::string report = folder / "report.txt";
  const std::string menu = pictavo::test::SnapshotPath("bad-input-album-menu.png");
  const std::string message = pictavo::test::SnapshotPath("bad-input-message.png");
  const std::string tiles = pictavo::test::SnapshotPath("bad-input-tiles.png");
  const std::string check = pictavo::test::SnapshotPath("bad-input-check.png");
  std::ostringstream script;
  script << "wait-window \"" << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "rclick " << kAlbumList << " 60 60\n"
         << "snapshot \"" << menu << "\"\n"
         << "key Escape\n"
         << "drop " << kAlbumList << " 60 60 \"" << good << "\" \"" << half << "\" \"" << gone
         << "\"\n"
         // The main window is disabled under the message, which then is the only window of that title
         // a user can reach.
         << "wait-disabled " << kAlbumList << "\n"
         << "wait-window \"Talvane Pictavo\"\n"
         << "snapshot \"" << message << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"" << kMain << "\"\n"
         << "snapshot \"" << tiles << "\"\n"
         << "command " << kCreateMp4 << "\n"
         << "click 1139 560 13\n"
         << "click " << kBurnButtonBar << "\n"
         << "wait-window \"Error Message\"\n"
         << "snapshot \"" << check << "\" \"Error Message\"\n"
         << "click 1348\n"
         << "wait-window \"Save As\"\n"
         << "type " << report << "\n"
         << "key Enter\n"
         << "wait-file \"" << report << "\"\n"
         << "wait-window \"Error Message\"\n"
         << "click 1286\n"
         << "wait-window \"" << kMain << "\"\n"
         << ExitSteps();
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0) << Log();

  // One message for the drop named both files, each with its reason.
  const std::string log = Log();
  EXPECT_NE(log.find("Not added or not readable: " + gone + ": the file does not exist"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Not added or not readable: " + half + ": JPEG: file is truncated"), std::string::npos)
      << log;
  // The check listed the unreadable photo under its own heading, and only headings with entries.
  const std::string text = Read(report);
  EXPECT_NE(text.find("The following photos cannot be read:"), std::string::npos) << text;
  EXPECT_NE(text.find("#0002  " + half + " (JPEG: file is truncated)"), std::string::npos) << text;
  EXPECT_EQ(text.find("There are no photos in the following albums:"), std::string::npos) << text;
  EXPECT_EQ(text.find(good), std::string::npos) << text;
  // Nothing was made.
  EXPECT_FALSE(fs::exists(folder / "home/Documents/Talvane Pictavo/MP4")) << "an output folder was filled";
  for (const std::string& shot : {menu, message, tiles, check}) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}

TEST_F(BadInputEndToEndTest, AFullDiskIsNamedWithoutTheEncodersStatistics) {
  const std::string good = Photo("photos/good.jpg");
  const std::string bin = folder / "bin";
  fs::create_directories(bin);
  std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\ncat >&2 <<'END'\n"
                                 << "Stream mapping:\n"
                                 << "  Stream #0:0 -> #0:0 (rawvideo (native) -> h264 (libx264))\n"
                                 << "[mp4 @ 0x55d1] av_interleaved_write_frame(): No space left on device\n"
                                 << "[out#0/mp4 @ 0x55d1] video:1234kB audio:56kB muxing overhead: unknown\n"
                                 << "frame=  100 fps=0.0 q=-1.0 Lsize=    1234kB time=00:00:04.00\n"
                                 << "[libx264 @ 0x55d1] frame I:1     Avg QP:20.00  size: 12345\n"
                                 << "Conversion failed!\nEND\nexit 1\n";
  fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
  const std::string failed = pictavo::test::SnapshotPath("bad-input-full-disk.png");
  std::ostringstream script;
  script << "wait-window \"" << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "drop " << kAlbumList << " 60 60 \"" << good << "\"\n"
         << "wait-window \"" << kMain << "\"\n"
         << "command " << kCreateMp4 << "\n"
         << "click 1139 560 13\n"
         << "click " << kBurnButtonBar << "\n"
         << "wait-window \"Encoding Photo Album\" 30\n"
         << "wait-window \"Talvane Pictavo\" 120\n"
         << "snapshot \"" << failed << "\" \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-gone \"Encoding Photo Album\" 30\n"
         << "wait-window \"" << kMain << "\"\n"
         << ExitSteps();
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {},
                                   {"PICTAVO_DESKTOP=1024x768", "PATH=" + bin + ":" + std::getenv("PATH")});
  ASSERT_EQ(WaitForExit(child), 0) << Log();
  const std::string log = Log();
  const size_t at = log.find("Video output failed: ");
  ASSERT_NE(at, std::string::npos) << log;
  const std::string said = log.substr(at, log.find('\n', at) - at);
  EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
  for (const char* noise : {"frame=", "video:", "Conversion failed", "Avg QP", "Stream"})
    EXPECT_EQ(said.find(noise), std::string::npos) << said;
}
