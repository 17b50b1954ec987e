// The DVD compiler run on descriptions written from small albums and menu pages, judged by a
// DVD player (libdvdnav): where first play, a button and each title's end lead.
#include "modules/encoders/DVDCompile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/data/DVDAuthorXML.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "tests/support/HostileNames.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/dvdwalk/DvdWalk.h"

namespace {

using pictavo::data::DvdAuthorLayout;
using pictavo::test::Describe;
using pictavo::test::DvdPlace;
using pictavo::test::DvdWalk;
using pictavo::test::ScratchDir;

// The result is the number in front of "MB", or -1 when a line has none. The two must stay apart,
// since 0 is a real amount at the start of a run: "at 0MB" gives 0, but "at MB" and "at 12KB" give
// -1.
TEST(DvdauthorProgress, ReadsMegabytesFromStatusLines) {
  const struct {
    const char* line;
    int mb;
  } cases[] = {
      {"STAT: VOBU 123 at 45MB, 1 PGCs", 45},
      {"STAT: VOBU 9 at 0MB, 3 PGCs", 0},
      {"STAT: fixed 9 VOBUs", -1},
      {"STAT: Processing a1.mpg...", -1},
      {"STAT: VOBU 5 at MB, 1 PGCs", -1},
      {"STAT: VOBU 5 at 12KB", -1},
      {"INFO: Video pts = 0.500 .. 1.460", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(pictavo::encoders::DvdauthorWrittenMB(c.line), c.mb) << c.line;
}

// Counts occurrences that don't overlap, moving on by the length of the part after each hit. The
// part must not be empty, or the search would never advance.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A dvdauthor on PATH that writes its lines to standard error and exits 1: the text for the
// processing-error dialog names its error line once, first, with the lines before it.
TEST(DvdCompileFailure, SaysDvdauthorsErrorLineOnce) {
  const struct {
    const char* what;
    // What the script prints. It must end with a line break, so that the END closing the
    // here-document stands on a line of its own.
    std::string output;
    std::string error;                // the line the text starts with, after "dvdauthor failed: "
    std::vector<std::string> before;  // lines written before it, kept once each
  } cases[] = {
      {"error after progress",
       "INFO: dvdauthor creating VTS\nSTAT: Picking VTS 01\nERR:  no video format specified for VMGM\n",
       "ERR:  no video format specified for VMGM",
       {"INFO: dvdauthor creating VTS", "STAT: Picking VTS 01"}},
      {"error alone", "ERR: Cannot open album1.mpg\n", "ERR: Cannot open album1.mpg", {}},
  };
  ScratchDir dir;
  // A copy, since the text getenv points to may change with the setenv calls below.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  const std::string xml = dir.Write("dvd.xml", "<dvdauthor/>");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A shell script takes the place of dvdauthor. The quotes around 'END' stop the shell from
    // expanding anything in the text, so the lines come out exactly as written in the table.
    const std::string standIn =
        dir.Write("bin/dvdauthor", "#!/bin/sh\ncat >&2 <<'END'\n" + c.output + "END\nexit 1\n");
    std::filesystem::permissions(standIn, std::filesystem::perms::owner_all);
    // The / binds before the +, so this makes the scratch folder's "bin", a colon and the old
    // PATH, and the script is found before an installed dvdauthor.
    setenv("PATH", (dir / "bin:" + path).c_str(), 1);
    const int result = fnDVDCompile(xml.c_str(), (dir / "DVD_Folder").c_str(), nullptr, 0, nullptr, 0, 0);
    // Put back before the first check, so that neither a failure nor the next round meets the
    // changed PATH.
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(result, -1);
    const std::string text = fnDVDCompileLastError();
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // text begins with the error line.
    EXPECT_EQ(text.rfind("dvdauthor failed: " + c.error, 0), 0u) << text;
    // The error line heads the text and is also part of the output that follows from it, so it
    // must be left out there.
    EXPECT_EQ(Count(text, c.error), 1u) << text;
    for (const std::string& line : c.before) EXPECT_EQ(Count(text, line), 1u) << line << "\n" << text;
  }
}

// Three one-second albums and two menu pages (two albums a page) with their buttons, made by
// ffmpeg and spumux as the DVD tools expect them.
class DiscFixture : public ::testing::Test {
 protected:
  // Runs once for the whole suite, because the encodes are slow. The tests share these files and
  // must not change them; what a test writes goes into its own m_work.
  static void SetUpTestSuite() {
    s_dir = new ScratchDir;
    // The picture is 720x576 at 25 frames a second, the PAL format that the menus and their button
    // description use too. One second each keeps playing to the end short.
    for (int i = 1; i <= 3; ++i)
      ASSERT_TRUE(pictavo::test::Run({"ffmpeg",
                                      "-v",
                                      "error",
                                      "-y",
                                      "-f",
                                      "lavfi",
                                      "-i",
                                      "testsrc=size=720x576:rate=25:duration=1",
                                      "-f",
                                      "lavfi",
                                      "-i",
                                      "sine=duration=1:sample_rate=48000",
                                      "-c:v",
                                      "mpeg2video",
                                      "-b:v",
                                      "1500k",
                                      "-g",
                                      "12",
                                      "-pix_fmt",
                                      "yuv420p",
                                      "-aspect",
                                      "4:3",
                                      "-c:a",
                                      "ac3",
                                      "-ar",
                                      "48000",
                                      "-ac",
                                      "2",
                                      "-f",
                                      "dvd",
                                      *s_dir / ("album" + std::to_string(i) + ".mpg")}));
    MakeMenu(0, 3);  // albums 1 and 2, next
    MakeMenu(1, 2);  // album 3, previous
  }
  static void TearDownTestSuite() {
    delete s_dir;
    // Cleared so that a later use fails plainly instead of reading a deleted object.
    s_dir = nullptr;
  }

  // Makes one menu page in four steps: a plain film with silent sound, a picture of the button
  // boxes, an XML text naming the same boxes, and spumux to join them. Page 0 has names for at
  // most three buttons and the other page for two, so a larger count would read past the arrays.
  static void MakeMenu(int page, int buttons) {
    const std::string bare = *s_dir / ("bare" + std::to_string(page) + ".mpg");
    ASSERT_TRUE(
        pictavo::test::Run({"ffmpeg",   "-v",      "error",   "-y",
                            "-f",       "lavfi",   "-i",      "color=c=navy:size=720x576:rate=25:duration=1",
                            "-f",       "lavfi",   "-i",      "anullsrc=r=48000:cl=stereo",
                            "-t",       "1",       "-c:v",    "mpeg2video",
                            "-b:v",     "1500k",   "-g",      "12",
                            "-pix_fmt", "yuv420p", "-aspect", "4:3",
                            "-c:a",     "ac3",     "-ar",     "48000",
                            "-ac",      "2",       "-f",      "dvd",
                            bare}));
    // A transparent canvas to which the loop appends one drawbox filter per button, so the encoder
    // gets a single filter chain.
    std::string boxes = "color=c=black@0:size=720x576,format=rgba";
    std::string spu =
        "<subpictures format=\"PAL\"><stream><spu start=\"00:00:00.00\" force=\"yes\" highlight=\"" +
        (*s_dir / "hl.png") + "\">";
    const char* names[] = {"1", "2", "next"};
    const char* second[] = {"1", "prev"};
    // Both texts are built from the same y, so each button covers its drawn box. Button index 2
    // starts at 100 + 200 = 300 and reaches from (100, 300) to (300, 350), which matches the box's
    // 200 by 50.
    for (int b = 0; b < buttons; ++b) {
      const int y = 100 + 100 * b;
      boxes += ",drawbox=x=100:y=" + std::to_string(y) + ":w=200:h=50:color=yellow:t=fill";
      spu += std::string("<button name=\"") + (page == 0 ? names[b] : second[b]) + "\" x0=\"100\" y0=\"" +
             std::to_string(y) + "\" x1=\"300\" y1=\"" + std::to_string(y + 50) + "\"/>";
    }
    spu += "</spu></stream></subpictures>";
    // Both pages use this file name. That works because spumux reads the picture below before the
    // next page draws over it.
    ASSERT_TRUE(pictavo::test::Run(
        {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", boxes, "-frames:v", "1", *s_dir / "hl.png"}));
    const std::string control = s_dir->Write("spu" + std::to_string(page) + ".xml", spu);
    // spumux reads the film from standard input and writes the result to standard output, so a
    // shell is needed for the redirections. The word after the script becomes $0 and the three
    // paths $1 to $3, which keeps the paths out of the script text.
    ASSERT_TRUE(pictavo::test::Run({"sh", "-c", "spumux -m dvd \"$1\" < \"$2\" > \"$3\" 2>/dev/null",
                                    "spumux", control, bare, MenuFile(page)}));
  }
  static std::string MenuFile(int page) { return *s_dir / ("menu" + std::to_string(page) + ".mpg"); }

  // The modes, as the walks below show them: 0 returns to the menu after each album, 1 goes on to
  // the next and to the menu after the last, 2 goes on and starts again at the first, 3 repeats
  // the album. Without a menu, mode 1 goes round in a circle.
  static DvdAuthorLayout Layout(bool menu, int mode, bool playAfterMenu = false) {
    DvdAuthorLayout layout;
    for (int i = 1; i <= 3; ++i) layout.albumFiles.push_back(*s_dir / ("album" + std::to_string(i) + ".mpg"));
    if (menu) layout.menuFiles = {MenuFile(0), MenuFile(1)};
    // Must agree with the pages built by MakeMenu, where albums 1 and 2 have buttons on the first
    // page and album 3 on the second.
    layout.albumsPerPage = 2;
    layout.playbackMode = mode;
    layout.playAfterMenu = playAfterMenu;
    return layout;
  }

  // Writes the description, compiles it into a fresh folder and opens it in the player.
  std::string Compile(const DvdAuthorLayout& layout, DvdWalk& walk) {
    const std::string xml = m_work.Write("dvd.xml", pictavo::data::DvdAuthorXmlText(layout));
    const std::string folder = m_work / "DVD_Folder";
    // An empty result means success. Otherwise the text comes from the compiler or, if it
    // succeeded, from the player that could not open the disc, so a caller compares with "" and
    // sees the reason.
    if (fnDVDCompile(xml.c_str(), folder.c_str(), nullptr, WM_DVD_COMPILE_PROGRESS, nullptr, 0, 0) != 0)
      return fnDVDCompileLastError();
    return walk.Open(folder);
  }

  // One folder for the suite, while m_work is new for each test, because the test framework builds
  // a fresh fixture object every time.
  static ScratchDir* s_dir;
  ScratchDir m_work;
};
ScratchDir* DiscFixture::s_dir = nullptr;

// One walk: the buttons pressed (0: play to the end instead; kMenuKey: the remote's Menu key) and
// the places expected after each; on a menu, the button shown highlighted when `lit` is not 0.
constexpr int kMenuKey = -1;
struct Step {
  int button;
  const char* expected;
  // At 0 the highlight isn't checked at all, which is different from expecting no button to be
  // lit.
  int lit = 0;
};
struct WalkCase {
  const char* name;
  bool menu;
  int mode;
  bool playAfterMenu;
  // Where the disc must lead before any button is pressed.
  const char* first;
  std::vector<Step> steps;
};

TEST_F(DiscFixture, EveryNavigationOptionLeadsWhereItSays) {
  // With two albums a page, title 3 is button 1 of menu 2. So in the second case its end must lead
  // back to menu 2 with button 1 lit, not to menu 1 or to a button 3.
  const WalkCase cases[] = {
      {"next album, menu after the last",
       true,
       1,
       false,
       "menu 1 (3 buttons)",
       {{2, "title 2"}, {0, "title 3"}, {0, "menu 1 (3 buttons)", 1}}},
      {"back to menu, the album just played lit",
       true,
       0,
       false,
       "menu 1 (3 buttons)",
       {{2, "title 2"},
        {0, "menu 1 (3 buttons)", 2},
        {1, "title 1"},
        {0, "menu 1 (3 buttons)", 1},
        {3, "menu 2 (2 buttons)"},
        {1, "title 3"},
        {0, "menu 2 (2 buttons)", 1},
        {2, "menu 1 (3 buttons)"}}},
      {"next album, first after the last",
       true,
       2,
       false,
       "menu 1 (3 buttons)",
       {{2, "title 2"}, {0, "title 3"}, {0, "title 1"}}},
      {"current album again", true, 3, false, "menu 1 (3 buttons)", {{2, "title 2"}, {0, "title 2"}}},
      {"the Menu key inside a title: the album's page, its button lit",
       true,
       2,
       false,
       "menu 1 (3 buttons)",
       {{2, "title 2"},
        {kMenuKey, "menu 1 (3 buttons)", 2},
        {3, "menu 2 (2 buttons)"},
        {1, "title 3"},
        {kMenuKey, "menu 2 (2 buttons)", 1},
        {2, "menu 1 (3 buttons)"},
        {1, "title 1"},
        {kMenuKey, "menu 1 (3 buttons)", 1}}},
      {"menu loops until a choice", true, 1, false, "menu 1 (3 buttons)", {{0, "menu 1 (3 buttons)"}}},
      {"slideshow after the menu", true, 1, true, "menu 1 (3 buttons)", {{0, "title 1"}, {0, "title 2"}}},
      {"no menu: albums in a circle",
       false,
       1,
       false,
       "title 1",
       {{0, "title 2"}, {0, "title 3"}, {0, "title 1"}}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    DvdWalk walk;
    // Each case compiles a disc of its own, as the mode is built into the disc's navigation and
    // can't be changed by the player.
    ASSERT_EQ(Compile(Layout(c.menu, c.mode, c.playAfterMenu), walk), "");
    EXPECT_EQ(Describe(walk.FirstPlay()), c.first);
    for (const Step& step : c.steps) {
      // The Menu key is tested first because it is -1: as a nonzero number it would otherwise be
      // pressed as a button.
      const DvdPlace place = step.button == kMenuKey ? walk.PressMenu()
                             : step.button           ? walk.PressButton(step.button)
                                                     : walk.PlayToEnd();
      // Stops the test at the first wrong place, since each later step starts from where this one
      // led.
      ASSERT_EQ(Describe(place), step.expected) << "after "
                                                << (step.button == kMenuKey ? "Menu"
                                                    : step.button           ? "button"
                                                                            : "end");
      if (step.lit != 0) EXPECT_EQ(place.highlight, step.lit) << "after " << step.expected;
    }
  }
}

// Streams named with every character XML escapes or a list could misread: dvdauthor opens each
// by the name the description gives, and the disc plays them in turn; a name XML cannot carry
// (a control character) gives no description at all rather than one naming another file.
TEST_F(DiscFixture, StreamsWithAnyNameReachTheCompiler) {
  // Without a menu and in mode 2 each title leads on to the next, so playing to the end again and
  // again passes through all of them.
  DvdAuthorLayout layout = Layout(false, 2);
  layout.albumFiles.clear();
  // Each stream has the same content, so a failure can come just from its name.
  const std::string bytes = pictavo::test::ReadWholeFile(*s_dir / "album1.mpg");
  for (const std::string& name : pictavo::test::HostileNames())
    layout.albumFiles.push_back(m_work.Write("streams/" + name + ".mpg", bytes));
  DvdWalk walk;
  ASSERT_EQ(Compile(layout, walk), "");
  const int titles = static_cast<int>(layout.albumFiles.size());
  EXPECT_EQ(Describe(walk.FirstPlay()), "title 1");
  // FirstPlay has already reached title 1, so the walk goes on from 2. A stream that was dropped
  // or split in the list would show as a wrong title number.
  for (int t = 2; t <= titles; ++t) EXPECT_EQ(Describe(walk.PlayToEnd()), "title " + std::to_string(t));
  // The escape ends at the dot, so the name holds the single byte 7. XML 1.0 has no way to write
  // that character, not even as a numeric reference.
  layout.albumFiles.push_back(m_work.Write(std::string("streams/bell\x07.mpg"), bytes));
  // One such name empties the whole description, although the other names in the list are fine.
  EXPECT_EQ(pictavo::data::DvdAuthorXmlText(layout), "");
}

// A 16:9 picture holds no pan-scan vectors: its titles let a 4:3 set letterbox them, never pan and
// scan (which would cut their sides); 4:3 titles carry no such mode at all.
TEST_F(DiscFixture, WideTitlesAreLetterboxedOnlyOnA43Set) {
  // The pixels are the same 720x576 as in the 4:3 albums; the aspect flag in the stream is what
  // makes it wide.
  const std::string wide = m_work / "wide.mpg";
  ASSERT_TRUE(
      pictavo::test::Run({"ffmpeg",  "-v",         "error",    "-y",
                          "-f",      "lavfi",      "-i",       "testsrc=size=720x576:rate=25:duration=1",
                          "-f",      "lavfi",      "-i",       "sine=duration=1:sample_rate=48000",
                          "-c:v",    "mpeg2video", "-b:v",     "1500k",
                          "-g",      "12",         "-pix_fmt", "yuv420p",
                          "-aspect", "16:9",       "-c:a",     "ac3",
                          "-ar",     "48000",      "-ac",      "2",
                          "-f",      "dvd",        wide}));
  for (const bool isWide : {true, false}) {
    SCOPED_TRACE(isWide ? "16:9" : "4:3");
    DvdAuthorLayout layout = Layout(true, 1);
    layout.wide = isWide;
    // The same file three times keeps three titles, so the buttons of both menu pages still have
    // an album to lead to.
    if (isWide) layout.albumFiles = {wide, wide, wide};
    DvdWalk walk;
    ASSERT_EQ(Compile(layout, walk), "");
    const pictavo::test::DvdVideoShape shape = pictavo::test::ReadDvdVideoShape(m_work / "DVD_Folder", 1);
    ASSERT_EQ(shape.error, "");
    EXPECT_EQ(shape.wide, isWide);
    if (isWide) {
      EXPECT_TRUE(shape.letterbox);
      EXPECT_FALSE(shape.panScan);
    }
    // Both rounds compile into the same folder, so it is removed to keep the second round from
    // reading files left by the first.
    std::filesystem::remove_all(m_work / "DVD_Folder");
  }
}

// The walk reads a disc image as it reads the folder the image was made of.
TEST_F(DiscFixture, AnImageWalksLikeItsFolder) {
  // Compile makes the folder that the image is built from, so it must come first; opening it also
  // shows that the folder itself can be played.
  DvdWalk folderWalk;
  ASSERT_EQ(Compile(Layout(true, 1), folderWalk), "");
  const std::string image = m_work / "disc.iso";
  ASSERT_TRUE(
      pictavo::test::Run({"genisoimage", "-quiet", "-dvd-video", "-o", image, m_work / "DVD_Folder"}));
  DvdWalk walk;
  ASSERT_EQ(walk.Open(image), "");
  EXPECT_EQ(Describe(walk.FirstPlay()), "menu 1 (3 buttons)");
  EXPECT_EQ(Describe(walk.PressButton(3)), "menu 2 (2 buttons)");
  EXPECT_EQ(Describe(walk.PressButton(1)), "title 3");
  // In mode 1 the last album's end leads to the first menu page, although title 3 was chosen on
  // the second.
  EXPECT_EQ(Describe(walk.PlayToEnd()), "menu 1 (3 buttons)");
}

TEST_F(DiscFixture, ProgressOnlyRisesAndStaysWithinTheWhole) {
  const std::string xml = m_work.Write("dvd.xml", pictavo::data::DvdAuthorXmlText(Layout(true, 1)));
  // The progress messages are posted here and stay in the queue until the test takes them out
  // after the compile.
  pictavo::test::MessageWindow window;
  // A total below what is written: progress never passes 10000.
  ASSERT_EQ(fnDVDCompile(xml.c_str(), (m_work / "DVD_Folder").c_str(), nullptr, WM_DVD_COMPILE_PROGRESS,
                         window.Handle(), 1000, 0),
            0)
      << fnDVDCompileLastError();
  std::vector<WPARAM> seen;
  MSG msg;
  // Takes out just the progress messages, in the order they were posted, so the list shows the
  // course of the run.
  while (PeekMessage(&msg, window.Handle(), WM_DVD_COMPILE_PROGRESS, WM_DVD_COMPILE_PROGRESS, PM_REMOVE))
    seen.push_back(msg.wParam);
  ASSERT_FALSE(seen.empty());
  // Each value must be greater than the one before, so a repeated value fails as well as a falling
  // one.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  // The values have been shown to rise, so checking the last one bounds them all. 10000 stands for
  // the whole.
  EXPECT_LE(seen.back(), 10000u);
}

TEST_F(DiscFixture, FailuresReturnMinusOneAndSayWhy) {
  DvdAuthorLayout missing = Layout(true, 1);
  // The description can still be written for a file that isn't there, so the failure has to come
  // from the compile and reach the caller as text.
  missing.albumFiles[1] = *s_dir / "no-such-album.mpg";
  DvdWalk walk;
  EXPECT_NE(Compile(missing, walk), "");

  const std::string xml = m_work.Write("dvd.xml", pictavo::data::DvdAuthorXmlText(Layout(true, 1)));
  // Created already signalled, so the compile finds the cancel request from the start and the
  // result doesn't depend on timing.
  HANDLE cancel = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(fnDVDCompile(xml.c_str(), (m_work / "DVD_Folder").c_str(), cancel, WM_DVD_COMPILE_PROGRESS,
                         nullptr, 0, 0),
            -1);
  // A cancel returns -1 like a failure, so this exact text is what tells the two apart.
  EXPECT_EQ(fnDVDCompileLastError(), "cancelled");
  CloseHandle(cancel);

  // The elements are never closed, so this is not well-formed XML.
  const std::string broken = m_work.Write("broken.xml", "<dvdauthor><titleset>");
  EXPECT_EQ(fnDVDCompile(broken.c_str(), (m_work / "DVD_Broken").c_str(), nullptr, 0, nullptr, 0, 0), -1);
  EXPECT_NE(fnDVDCompileLastError(), "");
}

}  // namespace
