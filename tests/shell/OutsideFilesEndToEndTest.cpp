// Files the program is handed by others, driven through the program on the headless display: a
// damaged project and one over the program's bounds opened over a project the user works on; an
// upgrade link and a website address that name a program; a language's skin that cannot be read
// and a skin picture claiming a huge size.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/Internet.h"
#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ProgramCopy.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kAlbumList = 1072;
constexpr int kSaveAs = 57604;
constexpr int kExit = 32791;
constexpr int kWebsite = 32799;
constexpr int kNewVersionLink = 1253;
// A program a test puts on PATH; it leaves a file behind if anything starts it.
constexpr const char* kHarmless = "pictavo-test-harmless";

class OutsideFilesTest : public RegistryFixture {
 protected:
  std::string LogFile() const { return CGeneralSettings::DefaultTempFolder().Str() + "/zel.log"; }
  std::string Log() const {
    std::string all;
    for (const std::string& line : ReadProgramLog(CGeneralSettings::DefaultTempFolder().Str()))
      all += line + "\n";
    return all;
  }
  static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
  static std::string Head() { return "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\">"; }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  // The share of pixels darker than 16 in every channel.
  static double BlackShare(const pictavo::test::Picture& picture) {
    size_t black = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
      if (picture.rgb[i] < 16 && picture.rgb[i + 1] < 16 && picture.rgb[i + 2] < 16) ++black;
    return picture.rgb.empty() ? 1.0
                               : static_cast<double>(black) / static_cast<double>(picture.rgb.size() / 3);
  }
};

}  // namespace

// Each refusal is said, and then the project that was open is there to work on: the main window
// takes input again (no progress popup left over it) and Save As writes its album.
TEST_F(OutsideFilesTest, ARefusedProjectLeavesTheOpenProjectUsable) {
  const std::string kept = folder / "Kept.r7m";
  std::ofstream(kept) << Head() << "<album kind=\"photo\" name=\"Album kept\"/></pictavo_project>\n";
  // Slides first, so the read takes a while and its progress shows, then a name of 60 MB.
  const std::string damaged = folder / "damaged.r7m";
  {
    std::ofstream out(damaged, std::ios::binary);
    out << Head() << "<album kind=\"photo\" name=\"Fine\">";
    for (int i = 0; i < 150000; ++i) out << "<slide type=\"2\"/>";
    out << "</album><album kind=\"photo\" name=\"" << std::string(62914560, 'A')
        << "\"/></pictavo_project>\n";
  }
  const std::string tooMany = folder / "too-many.r7m";
  {
    std::ofstream out(tooMany, std::ios::binary);
    out << Head() << "<album kind=\"photo\" name=\"Big\">";
    for (int i = 0; i < 200001; ++i) out << "<slide/>";
    out << "</album></pictavo_project>\n";
  }
  const std::string saved = folder / "Saved.r7m";
  const struct {
    const char* name;
    std::string path;
    std::string said;
  } kCases[] = {
      {"damaged", damaged, "is damaged: it holds a name of 62914560 bytes, and one holds at most 4096"},
      {"too-many", tooMany, "holds 200001 slides and clips; this program opens projects of at most 200000"},
  };
  std::ostringstream script;
  script << "wait-window \"Kept - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n";
  for (const auto& c : kCases) {
    script << "key Ctrl+O\n"
           << "wait-window Open\n"
           << "type " << c.path << "\n"
           << "key Enter\n"
           // Written just before the message shows.
           << "wait-line " << Quoted(LogFile()) << " \"Open project file failed\" 60\n"
           << "wait-window \"Talvane Pictavo\" 30\n"
           << "snapshot " << Quoted(pictavo::test::SnapshotPath(std::string("refused-") + c.name + ".png"))
           << " \"Talvane Pictavo\"\n"
           << "key Enter\n"
           // Enabled again only when nothing is left over it.
           << "wait-window \"Kept - Talvane Pictavo\" 30\n"
           << "wait-enabled " << kAlbumList << " 30\n"
           << "snapshot "
           << Quoted(pictavo::test::SnapshotPath(std::string("refused-") + c.name + "-after.png")) << "\n";
  }
  script << "command " << kSaveAs << "\n"
         << "wait-window \"Save As\"\n"
         << "type " << saved << "\n"
         << "key Enter\n"
         << "wait-file " << Quoted(saved) << "\n"
         << "wait-window \"Saved - Talvane Pictavo\"\n"
         << "command " << kExit << "\n";
  const pid_t child = StartProgram(folder.Path(), {kept}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0) << Log();
  const std::string log = Log();
  for (const auto& c : kCases)
    EXPECT_TRUE(Has(log, "Open project file failed: " + c.path + " " + c.said)) << c.name << "\n" << log;
  EXPECT_TRUE(Has(pictavo::test::ReadWholeFile(saved), "name=\"Album kept\""))
      << "the kept project was saved";
  for (const auto& c : kCases) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(
        pictavo::test::SnapshotPath(std::string("refused-") + c.name + "-after.png"), &picture));
  }
}

// The upgrade page and the website come from settings and from a server; a name of a program
// there opens nothing and starts nothing, the user is told why, and the opener is never called.
TEST_F(OutsideFilesTest, LinksNamingAProgramStartNothingAndSaySo) {
  if (InternetGetConnectedState(nullptr, 0) != 1) GTEST_SKIP() << "this computer is offline";
  const std::string ran = folder / "ran";
  const std::string opened = folder / "opened";
  fs::create_directories(folder / "bin");
  for (const auto& [name, marker] :
       {std::pair{std::string(kHarmless), ran}, std::pair{std::string("xdg-open"), opened}}) {
    std::ofstream(folder / ("bin/" + name)) << "#!/bin/sh\necho \"$@\" >> '" << marker << "'\n";
    fs::permissions(folder / ("bin/" + name), fs::perms::owner_all);
  }
  net_test::LocalServer server(
      {net_test::Answer("200 OK", std::string("[Gerneral]\r\nversion=806\r\nbuild=1\r\nUpgradePageURL=") +
                                      kHarmless + "\r\n")});
  SetString(kAppKey + "\\Update", "VersionFileURL", server.Url("/ver_pictavo.ini"));
  SetString(kAppKey + "\\Update", "UpgradePageURL", kHarmless);
  SetString(kAppKey + "\\Update", "WebsiteURL", kHarmless);
  const std::string linkShot = pictavo::test::SnapshotPath("link-names-a-program.png");
  const std::string websiteShot = pictavo::test::SnapshotPath("website-names-a-program.png");
  std::ostringstream script;
  script << "wait-window \"Check For New Version of Talvane Pictavo\" 60\n"
         << "click " << kNewVersionLink << "\n"
         << "wait-window Error\n"
         << "snapshot " << Quoted(linkShot) << " Error\n"
         << "key Enter\n"
         << "wait-window \"Check For New Version\"\n"
         << "key Escape\n"
         << "wait-gone \"Check For New Version\"\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "wait-gone Splash 30\n"
         << "command " << kWebsite << "\n"
         << "wait-window Error\n"
         << "snapshot " << Quoted(websiteShot) << " Error\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command " << kExit << "\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {},
                                   {"PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
  ASSERT_EQ(WaitForExit(child), 0) << Log();
  EXPECT_FALSE(pictavo::test::Exists(ran)) << "the program named by the link was started";
  EXPECT_FALSE(pictavo::test::Exists(opened)) << "the opener was handed a program's name";
  const std::string log = Log();
  EXPECT_TRUE(Has(log, std::string("Link \"") + kHarmless + "\" is no web address and was not opened."))
      << log;
  for (const std::string& shot : {linkShot, websiteShot}) {
    pictavo::test::Picture picture;
    EXPECT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  }
}

// A language whose skin file is damaged shows the program's own skin, not black, and says so.
TEST_F(OutsideFilesTest, AnUnreadableSkinFallsBackToTheProgramsOwnAndIsSaid) {
  pictavo::test::ProgramCopy program(folder.Path());
  const std::string english = pictavo::test::ReadWholeFile(program.Folder() + "/lang/lang_eng.ini");
  ASSERT_TRUE(Has(english, "xml=zel_en.xml"));
  std::string language = english;
  language.replace(language.find("xml=zel_en.xml"), 14, "xml=broken.xml");
  program.Write("lang/lang_eng.ini", language);
  program.Write("skins/broken.xml",
                "<skins version=\"1\"><skin folder=\"flat\"/><window_color main_dlg=\"#00");
  const std::string said = pictavo::test::SnapshotPath("skin-fallback-said.png");
  const std::string shown = pictavo::test::SnapshotPath("skin-fallback-window.png");
  std::ostringstream script;
  script << "wait-line " << Quoted(LogFile()) << " \"Told the user about the skin\" 60\n"
         << "wait-window \"Talvane Pictavo\"\n"
         << "snapshot " << Quoted(said) << " \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "wait-gone Splash 30\n"
         << "snapshot " << Quoted(shown) << " \"Untitled - Talvane Pictavo\"\n"
         << "command " << kExit << "\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0) << Log();
  const std::string log = Log();
  EXPECT_TRUE(Has(log, "Skin file broken.xml cannot be read; the program's own skin zel_en.xml is shown."))
      << log;
  pictavo::test::Picture window;
  ASSERT_TRUE(pictavo::test::ReadPng(shown, &window));
  EXPECT_LT(BlackShare(window), 0.05) << "the window is drawn in black";
  pictavo::test::Picture message;
  EXPECT_TRUE(pictavo::test::ReadPng(said, &message));
}

namespace {

bool Near(const png_byte* a, const png_byte* b) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(int(a[c]) - int(b[c])) > 24) return false;
  return true;
}

// Where `part` (a picture's rectangle, as ffmpeg decodes it) is drawn in `shot`: the first place
// where all but a quarter of its ink (pixels unlike its corner) match within a few levels, and
// as much of its ground; else {-1, -1}. A button is mostly ground: a bare strip of the same
// colour must not pass for it.
POINT FindDrawn(const pictavo::test::Picture& shot, const pictavo::test::Picture& part) {
  auto at = [](const pictavo::test::Picture& p, int x, int y) {
    return &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
  };
  int ink = 0;
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x) ink += Near(at(part, x, y), at(part, 0, 0)) ? 0 : 1;
  if (ink == 0) return POINT{-1, -1};
  const int allowed = ink / 4;
  for (int y = 0; y + part.height <= shot.height; ++y)
    for (int x = 0; x + part.width <= shot.width; ++x) {
      int wrong = 0;
      for (int py = 0; py < part.height && wrong <= allowed; ++py)
        for (int px = 0; px < part.width && wrong <= allowed; ++px)
          wrong += Near(at(shot, x + px, y + py), at(part, px, py)) ? 0 : 1;
      if (wrong <= allowed) return POINT{x, y};
    }
  return POINT{-1, -1};
}

}  // namespace

// Neither the language's skin nor the program's own can be read: the windows take plain colours
// and the photo list still shows its bar, drawn with the program's own pictures (its Add and Add
// All buttons found in the window as ffmpeg decodes those pictures).
TEST_F(OutsideFilesTest, WithPlainColoursThePhotoListKeepsItsBar) {
  // Before the copy, which points the snapshot folder into itself for its life.
  const std::string shown = pictavo::test::SnapshotPath("skin-plain-colours-window.png");
  pictavo::test::ProgramCopy program(folder.Path());
  program.Write("skins/zel_en.xml",
                "<skins version=\"1\"><skin folder=\"flat\"/><window_color main_dlg=\"#00");
  std::ostringstream script;
  script << "wait-line " << Quoted(LogFile()) << " \"Told the user about the skin\" 60\n"
         << "wait-window \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "wait-gone Splash 30\n"
         << "snapshot " << Quoted(shown) << " \"Untitled - Talvane Pictavo\"\n"
         << "command " << kExit << "\n";
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0) << Log();
  EXPECT_TRUE(Has(Log(), "The program's own skin file zel_en.xml cannot be read; plain colours are shown."))
      << Log();
  EXPECT_FALSE(Has(Log(), "those bars show no buttons")) << Log();
  pictavo::test::Picture window;
  ASSERT_TRUE(pictavo::test::ReadPng(shown, &window));

  const std::string bar = folder.Path() + "/edit_normal.png";
  ASSERT_TRUE(
      pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-i",
                          program.Own("skins/flat/bars") + "/edit_normal.bmp", "-frames:v", "1", bar}));
  pictavo::test::Picture pictures;
  ASSERT_TRUE(pictavo::test::ReadPng(bar, &pictures));
  ASSERT_EQ(pictures.height, 28);
  // The first two buttons (68 px each) are enabled with an empty album.
  for (int button = 0; button < 2; ++button) {
    pictavo::test::Picture one{68, 28, {}};
    for (int y = 0; y < 28; ++y) {
      const auto row = pictures.rgb.begin() + (ptrdiff_t(y) * pictures.width + button * 68) * 3;
      one.rgb.insert(one.rgb.end(), row, row + 68 * 3);
    }
    const POINT place = FindDrawn(window, one);
    EXPECT_GE(place.x, 0) << "button " << button << " of the photo list's bar is not drawn";
  }
}

// A skin picture whose header claims 16384 x 16384 pixels (32 MB of rows on disk, a gigabyte
// decoded) is refused from its header: the program starts as quickly as ever, names it in the log
// and tells the user that its bar shows no buttons.
TEST_F(OutsideFilesTest, AHugeSkinPictureIsRefusedAtOnce) {
  pictavo::test::ProgramCopy program(folder.Path());
  const std::string picture = program.Own("skins/flat/bars") + "/edit_normal.bmp";
  fs::remove(picture);
  {
    // A black-and-white BMP header; the rows are zeros, made by growing the file.
    const int side = 16384;
    const uint32_t offBits = 14 + 40 + 8, rows = static_cast<uint32_t>(side / 8) * side;
    std::string bytes = "BM";
    auto put32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(offBits + rows);
    put32(0);
    put32(offBits);
    for (uint32_t v : {40u, static_cast<uint32_t>(side), static_cast<uint32_t>(side), 0x00010001u, 0u, 0u, 0u,
                       0u, 0u, 0u, 0u, 0x00FFFFFFu})
      put32(v);
    std::ofstream(picture, std::ios::binary) << bytes;
    fs::resize_file(picture, offBits + rows);
  }
  std::ostringstream script;
  script << "wait-line " << Quoted(LogFile()) << " \"Told the user about the skin\" 60\n"
         << "wait-window \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
         << "wait-gone Splash 30\n"
         << "snapshot " << Quoted(pictavo::test::SnapshotPath("skin-huge-picture.png")) << "\n"
         << "command " << kExit << "\n";
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child, 120), 0) << Log();
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("program with a huge skin picture: %lld s\n", static_cast<long long>(seconds));
  EXPECT_TRUE(Has(Log(), "edit_normal.bmp is 16384 x 16384 pixels; a skin picture may be at most")) << Log();
  // Said once, though the skin is read twice before the user is told.
  const std::string log = Log();
  EXPECT_TRUE(
      Has(log,
          "Told the user about the skin: The pictures of the skin's button bars (edit_button) cannot be "
          "read, so those bars show no buttons."))
      << log;
  const size_t first = log.find("so those bars show no buttons");
  EXPECT_EQ(log.find("so those bars show no buttons", first + 1), std::string::npos) << log;
}

// Every bar picture of the skin replaced by a run-length picture of 2,440 bytes claiming
// 8192 x 2048 pixels (64 MB each decoded; the eighty-four of them once kept the program from
// starting): each is refused from what its codes can paint, the program starts as quickly as
// ever, and the user is told which bars show no buttons.
TEST_F(OutsideFilesTest, ARunLengthSkinIsRefusedAndSaid) {
  const std::string source = std::getenv("PICTAVO_SOURCE_DIR");
  const std::string small = source + "/fuzz/regressions/fuzz_bitmap/rle8_2440_bytes_for_8192x2048.bmp";
  ASSERT_EQ(fs::file_size(small), 2440u);
  pictavo::test::ProgramCopy program(folder.Path());
  const std::string bars = program.Own("skins/flat/bars");
  int replaced = 0;
  for (const auto& entry : fs::directory_iterator(bars)) {
    if (entry.path().extension() != ".bmp") continue;
    fs::copy_file(small, entry.path(), fs::copy_options::overwrite_existing);
    ++replaced;
  }
  ASSERT_GT(replaced, 20);
  std::ostringstream script;
  script << "wait-line " << Quoted(LogFile()) << " \"Told the user about the skin\" 60\n"
         << "wait-window \"Talvane Pictavo\"\n"
         << "snapshot " << Quoted(pictavo::test::SnapshotPath("skin-run-length-said.png"))
         << " \"Talvane Pictavo\"\n"
         << "key Enter\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "wait-gone Splash 30\n"
         << "command " << kExit << "\n";
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child, 120), 0) << Log();
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("program with a run-length skin: %lld s\n", static_cast<long long>(seconds));
  const std::string log = Log();
  EXPECT_TRUE(Has(log,
                  "Told the user about the skin: The pictures of the skin's button bars (main_button_bar, "
                  "album_button, edit_button, transition_button, burn_button) cannot be read"))
      << log;
}
