// Disc-menu pages encoded for a DVD, judged by readers: ffprobe on every page stream, the DVD
// compiler accepting them, and a DVD player walking the menu's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "modules/data/DVDAuthorXML.h"
#include "modules/encoders/DVDCompile.h"
#include "modules/xml/DVDMenu.h"
#include "modules/xml/MenuEncoder.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "tests/modules/xml/MenuFixtures.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/dvdwalk/DvdWalk.h"

namespace {

namespace fs = std::filesystem;
using pictavo::test::Capture;
using pictavo::test::ScratchDir;

TEST(SpumuxControl, ButtonsStartOnEvenRowsAndEndOnOddOnes) {
  const std::string text = pictavo::menu::SpumuxControlText(
      true, "/tmp/a \"b\" & c.png", {{"1", RECT{10, 21, 200, 60}}, {"next", RECT{600, 500, 640, 541}}});
  EXPECT_NE(text.find("format=\"PAL\""), std::string::npos);
  EXPECT_NE(text.find("highlight=\"/tmp/a &quot;b&quot; &amp; c.png\""), std::string::npos);
  EXPECT_NE(text.find("name=\"1\" x0=\"10\" y0=\"20\" x1=\"200\" y1=\"61\""), std::string::npos);
  EXPECT_NE(text.find("name=\"next\" x0=\"600\" y0=\"500\" x1=\"640\" y1=\"541\""), std::string::npos);
}

TEST(MenuButtonNames, AlbumsThenPageButtons) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(pictavo::menu::DvdMenuButtonNames(2, false, true), (Names{"1", "2", "next"}));
  EXPECT_EQ(pictavo::menu::DvdMenuButtonNames(1, true, false), (Names{"1", "prev"}));
  EXPECT_EQ(pictavo::menu::DvdMenuButtonNames(0, false, false), Names{});
}

TEST(MenuPageFrames, FixedSecondsElseTheMusicElseTheMotion) {
  struct Case {
    const char* name;
    int pageSeconds;
    std::vector<std::string> music;
    std::vector<int> musicSeconds;
    bool pal;
    std::vector<int> frames;  // pages 0, 1, 2
  };
  const Case cases[] = {
      {"nothing chosen: the motion", 0, {}, {}, true, {250, 250, 250}},
      {"fixed, PAL", 12, {"a.mp3"}, {}, true, {300, 300, 300}},
      {"fixed, NTSC", 12, {}, {}, false, {360, 360, 360}},
      {"fixed wins over the music", 2, {"a.mp3"}, {40}, true, {50, 50, 50}},
      {"as the music, files in turn", 0, {"a.mp3", "b.wav"}, {3, 5}, true, {75, 125, 75}},
      {"a music of unknown length", 0, {"a.mp3", "b.wav"}, {3, 0}, false, {90, 250, 90}},
      {"lengths not probed", 0, {"a.mp3"}, {}, true, {250, 250, 250}},
      {"an hour", 3600, {}, {}, true, {90000, 90000, 90000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pictavo::menu::MenuContent content;
    content.pageSeconds = c.pageSeconds;
    content.music = c.music;
    content.musicSeconds = c.musicSeconds;
    for (int page = 0; page < 3; ++page)
      EXPECT_EQ(pictavo::menu::MenuPageFrames(content, page, 250, c.pal), c.frames[page]) << "page " << page;
  }
}

// The basic template with a one-second motion, eight albums (pages of six and two).
class MenuEncode : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(menutest::TemplateFolder() + "/19basic.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string shortened =
        std::regex_replace(text.str(), std::regex("<motion seconds=\"[0-9]+\""), "<motion seconds=\"1\"");
    const std::string path = m_dir.Write("template/19basic.xml", shortened);
    m_menu.SetBasePath(menutest::TemplateFolder().c_str());
    ASSERT_TRUE(m_menu.SetTemplateXMLFile(path.c_str())) << m_menu.GetTemplateError().GetString();
    m_menu.SetTVScreenSize(720, 576, TRUE);
    m_menu.SetYUVSize(720, 576);
    m_menu.SetEncodeFolder(m_dir.Path().c_str());
    ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "sine=frequency=440:duration=3:sample_rate=44100", m_dir / "music.mp3"}));
    ASSERT_TRUE(
        pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo",
                            "-t", "2", "-c:a", "mp2", m_dir / "silence.mp2"}));
    m_menu.SetDefaultMusicFile((m_dir / "silence.mp2").c_str());
  }
  void Show(int albums, std::vector<std::string> music) {
    pictavo::menu::MenuContent content = menutest::Albums(albums);
    content.music = std::move(music);
    m_menu.SetMenuContent(content);
    ASSERT_TRUE(m_menu.ParseMenu(0));
  }
  std::string Page(int page) const { return pictavo::menu::DvdMenuPagePath(m_dir.Path(), page); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir.Path()))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir m_dir;
  CDVDMenu m_menu;
};

TEST_F(MenuEncode, EveryPageIsADvdStreamWithButtonsThePlayerFollows) {
  ASSERT_NO_FATAL_FAILURE(Show(8, {m_dir / "music.mp3"}));
  ASSERT_TRUE(m_menu.SetCurrentPage(1));
  pictavo::test::MessageWindow window;
  m_menu.SetNotifyWnd(window.Handle());
  ASSERT_TRUE(m_menu.EncodeAllPages()) << m_menu.GetEncodeError().GetString();
  m_menu.SetNotifyWnd(nullptr);
  // The stages in order (music, music done, page 1, page 2, all done) and every frame counted
  // once over both pages.
  std::vector<WPARAM> stages;
  std::vector<std::pair<WPARAM, LPARAM>> progress;
  MSG msg;
  while (PeekMessage(&msg, window.Handle(), 0, 0, PM_REMOVE)) {
    if (msg.message == WM_ENCODE_STAGE) stages.push_back(msg.wParam);
    if (msg.message == WM_MENU_ENCODE_PROGRESS) progress.emplace_back(msg.wParam, msg.lParam);
  }
  EXPECT_EQ(stages, (std::vector<WPARAM>{0, 1, 3, 4, 2}));
  const int total = 2 * m_menu.GetTotalFrame();
  ASSERT_EQ(progress.size(), static_cast<size_t>(total));
  for (size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].first, i + 1);
    EXPECT_EQ(progress[i].second, total);
  }
  EXPECT_EQ(m_menu.GetCurrentPage(), 1);  // the page shown before is shown again
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"dvdmenu_00.mpg", "dvdmenu_01.mpg", "music.mp3", "silence.mp2"}));
  for (int page = 0; page < 2; ++page) {
    const std::string streams =
        Capture({"ffprobe", "-v", "error", "-show_entries",
                 "stream=codec_name,width,height,sample_rate,channels:format=duration", "-of", "compact",
                 Page(page)});
    EXPECT_NE(streams.find("codec_name=mpeg2video|width=720|height=576"), std::string::npos) << streams;
    EXPECT_NE(streams.find("codec_name=ac3|sample_rate=48000|channels=2"), std::string::npos) << streams;
    EXPECT_NE(streams.find("codec_name=dvd_subtitle"), std::string::npos) << streams;
    const double duration = std::stod(streams.substr(streams.find("duration=") + 9));
    EXPECT_NEAR(duration, 1.0, 0.3) << streams;
  }

  // Eight albums behind the two pages: the player shows page 1, goes to page 2 and plays album 8.
  pictavo::data::DvdAuthorLayout layout;
  for (int i = 0; i < 8; ++i) {
    const std::string album = m_dir / ("album" + std::to_string(i) + ".mpg");
    ASSERT_TRUE(
        pictavo::test::Run({"ffmpeg", "-v",         "error",    "-y",
                            "-f",     "lavfi",      "-i",       "testsrc=size=720x576:rate=25:duration=0.5",
                            "-f",     "lavfi",      "-i",       "sine=duration=0.5:sample_rate=48000",
                            "-c:v",   "mpeg2video", "-pix_fmt", "yuv420p",
                            "-c:a",   "ac3",        "-ar",      "48000",
                            "-ac",    "2",          "-f",       "dvd",
                            album}));
    layout.albumFiles.push_back(album);
  }
  layout.menuFiles = {Page(0), Page(1)};
  layout.albumsPerPage = m_menu.GetMaxAlbumCountPerPage();
  layout.playbackMode = 0;
  const std::string xml = m_dir.Write("dvd.xml", pictavo::data::DvdAuthorXmlText(layout));
  const std::string folder = m_dir / "DVD_Folder";
  ASSERT_EQ(fnDVDCompile(xml.c_str(), folder.c_str(), nullptr, 0, nullptr, 0, 0), 0)
      << fnDVDCompileLastError();
  pictavo::test::DvdWalk walk;
  ASSERT_EQ(walk.Open(folder), "");
  EXPECT_EQ(Describe(walk.FirstPlay()), "menu 1 (7 buttons)");
  EXPECT_EQ(Describe(walk.PressButton(7)), "menu 2 (3 buttons)");
  EXPECT_EQ(Describe(walk.PressButton(2)), "title 8");
  EXPECT_EQ(Describe(walk.PlayToEnd()), "menu 2 (3 buttons)");
  EXPECT_EQ(Describe(walk.PressButton(3)), "menu 1 (7 buttons)");
}

// Each page lasts the fixed seconds or as long as its own music, sound and picture alike, and the
// progress counts the frames of all pages.
TEST_F(MenuEncode, PagesLastTheChosenLength) {
  struct Case {
    const char* name;
    int pageSeconds;
    std::vector<int> musicSeconds;
    std::vector<double> seconds;  // of pages 1 and 2
  };
  const Case cases[] = {
      {"fixed", 2, {}, {2.0, 2.0}},
      {"as the music", 0, {3, 2}, {3.0, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pictavo::menu::MenuContent content = menutest::Albums(8);
    content.music = {m_dir / "music.mp3", m_dir / "silence.mp2"};
    content.pageSeconds = c.pageSeconds;
    content.musicSeconds = c.musicSeconds;
    m_menu.SetMenuContent(content);
    ASSERT_TRUE(m_menu.ParseMenu(0));
    const int total = static_cast<int>(25 * (c.seconds[0] + c.seconds[1]));
    EXPECT_EQ(m_menu.GetEncodeTotalFrames(), total);
    pictavo::test::MessageWindow window;
    m_menu.SetNotifyWnd(window.Handle());
    ASSERT_TRUE(m_menu.EncodeAllPages()) << m_menu.GetEncodeError().GetString();
    m_menu.SetNotifyWnd(nullptr);
    int last = 0;
    MSG msg;
    while (PeekMessage(&msg, window.Handle(), 0, 0, PM_REMOVE))
      if (msg.message == WM_MENU_ENCODE_PROGRESS) {
        EXPECT_EQ(msg.lParam, total);
        last = static_cast<int>(msg.wParam);
      }
    EXPECT_EQ(last, total);
    for (int page = 0; page < 2; ++page) {
      for (const char* stream : {"v:0", "a:0"}) {
        const std::string text =
            Capture({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                     "packet=pts_time,duration_time", "-of", "csv=p=0", Page(page)});
        // From the first packet's start to the last one's end.
        double start = 1e9, end = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
          const size_t comma = line.find(',');
          if (comma == std::string::npos || line.compare(0, comma, "N/A") == 0) continue;
          const double pts = std::stod(line.substr(0, comma));
          start = std::min(start, pts);
          const std::string rest = line.substr(comma + 1);
          end = std::max(end, pts + (rest.empty() || rest.rfind("N/A", 0) == 0 ? 0.0 : std::stod(rest)));
        }
        EXPECT_NEAR(end - start, c.seconds[page], 0.3) << "page " << page + 1 << " " << stream << "\n"
                                                       << text;
      }
    }
  }
}

TEST_F(MenuEncode, VideoCdPagesArePictureAndSoundOfTheirFormat) {
  struct Case {
    const char* name;
    BOOL (CDVDMenu::*encode)();
    const char* video;
  };
  const Case cases[] = {
      {"Video CD", &CDVDMenu::EncodeAllPages_VCD, "codec_name=mpeg1video|width=352|height=288"},
      {"Super Video CD", &CDVDMenu::EncodeAllPages_SVCD, "codec_name=mpeg2video|width=480|height=576"},
  };
  m_menu.SetTVScreenSize(704, 576, TRUE);
  m_menu.SetYUVSize(704, 576);
  ASSERT_NO_FATAL_FAILURE(Show(8, {}));  // the default silence
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE((m_menu.*c.encode)()) << m_menu.GetEncodeError().GetString();
    EXPECT_EQ(Files(), (std::vector<std::string>{"menu_01.mpg", "menu_02.mpg", "music.mp3", "silence.mp2"}));
    for (int page = 0; page < 2; ++page) {
      const std::string streams =
          Capture({"ffprobe", "-v", "error", "-show_entries",
                   "stream=codec_name,width,height,sample_rate,channels:format=duration", "-of", "compact",
                   pictavo::menu::VcdMenuPagePath(m_dir.Path(), page)});
      EXPECT_NE(streams.find(c.video), std::string::npos) << streams;
      EXPECT_NE(streams.find("codec_name=mp2|sample_rate=44100|channels=2"), std::string::npos) << streams;
      EXPECT_EQ(streams.find("subtitle"), std::string::npos) << streams;
    }
  }
}

TEST_F(MenuEncode, FailuresLeaveNoPageAndSayWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> music;
    bool cancelled;
    const char* why;
  };
  const Case cases[] = {
      {"missing music", {"/nonexistent/tune.mp3"}, false, "the menu music /nonexistent/tune.mp3 is missing"},
      {"music that is not sound", {"not-sound.mp3"}, false, "cannot be encoded"},
      {"cancelled", {}, true, "cancelled"},
  };
  m_dir.Write("not-sound.mp3", "this is no music");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> music;
    for (const std::string& m : c.music) music.push_back(m[0] == '/' ? m : m_dir / m);
    ASSERT_NO_FATAL_FAILURE(Show(3, music));
    const HANDLE cancel = CreateEvent(nullptr, TRUE, c.cancelled, nullptr);
    m_menu.SetEventHandle(cancel);
    EXPECT_FALSE(m_menu.EncodeAllPages());
    const std::string why = m_menu.GetEncodeError().GetString();
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    m_menu.WaitForDVDMenuFinished();  // returns at once: nothing runs
    m_menu.SetEventHandle(nullptr);
    CloseHandle(cancel);
    EXPECT_FALSE(fs::exists(Page(0)));
    for (const std::string& f : Files()) EXPECT_EQ(f.find("dvdmenu_"), std::string::npos) << f;
  }
}

}  // namespace

namespace {

using pictavo::test::DvdArrow;
using pictavo::test::DvdButton;

bool Overlap(const DvdButton& a, const DvdButton& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// `to` lies wholly beyond `from`'s edge towards `arrow`.
bool Beyond(const DvdButton& from, const DvdButton& to, DvdArrow arrow) {
  switch (arrow) {
    case DvdArrow::kUp:
      return to.bottom < from.top;
    case DvdArrow::kDown:
      return to.top > from.bottom;
    case DvdArrow::kLeft:
      return to.right < from.left;
    case DvdArrow::kRight:
      return to.left > from.right;
  }
  return false;
}

// `to`'s centre lies beyond `from`'s towards `arrow`.
bool CentreBeyond(const DvdButton& from, const DvdButton& to, DvdArrow arrow) {
  switch (arrow) {
    case DvdArrow::kUp:
      return to.top + to.bottom < from.top + from.bottom;
    case DvdArrow::kDown:
      return to.top + to.bottom > from.top + from.bottom;
    case DvdArrow::kLeft:
      return to.left + to.right < from.left + from.right;
    case DvdArrow::kRight:
      return to.left + to.right > from.left + from.right;
  }
  return false;
}

std::string Area(const DvdButton& b) {
  return std::to_string(b.left) + "," + std::to_string(b.top) + "-" + std::to_string(b.right) + "," +
         std::to_string(b.bottom);
}

// What a viewer accepts of an arrow from button `from` (1-based) that led to `to`: a button
// wholly beyond the edge that way; with none there, one whose centre lies that way (the page
// button at the end of the row); staying only when no button lies that way at all. Empty when
// accepted, else why not.
std::string JudgeArrow(const std::vector<DvdButton>& buttons, int from, int to, DvdArrow arrow) {
  const DvdButton& a = buttons[from - 1];
  const auto any = [&](bool (*way)(const DvdButton&, const DvdButton&, DvdArrow)) {
    return std::any_of(buttons.begin(), buttons.end(), [&](const DvdButton& b) { return way(a, b, arrow); });
  };
  const bool wholly = any(Beyond), byCentre = any(CentreBeyond);
  if (to == from)
    return wholly || byCentre
               ? "an arrow from " + std::to_string(from) + " stays though a button lies that way"
               : "";
  const DvdButton& b = buttons[to - 1];
  if (Beyond(a, b, arrow) || (!wholly && CentreBeyond(a, b, arrow))) return "";
  return "an arrow from " + std::to_string(from) + " leads to " + std::to_string(to) +
         ", which does not lie that way";
}

constexpr DvdArrow kArrows[] = {DvdArrow::kUp, DvdArrow::kDown, DvdArrow::kLeft, DvdArrow::kRight};

// A DVD of `albums` one-second albums under menu template `name` (its motion cut to a second),
// compiled into `dir`/<name>_<system>/DVD; its folder, or "" after a failed assertion.
struct MenuDisc {
  ScratchDir& dir;
  std::string Make(const char* name, int albums, bool pal, bool wide, int& perPage) {
    const std::string album = dir / (pal ? "album_pal.mpg" : "album_ntsc.mpg");
    if (!fs::exists(dir / "silence.mp2"))
      EXPECT_TRUE(
          pictavo::test::Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                              "anullsrc=r=44100:cl=stereo", "-t", "1", "-c:a", "mp2", dir / "silence.mp2"}));
    if (!fs::exists(album))
      EXPECT_TRUE(pictavo::test::Run(
          {"ffmpeg",
           "-v",
           "error",
           "-y",
           "-f",
           "lavfi",
           "-i",
           std::string("testsrc=size=720x") + (pal ? "576:rate=25" : "480:rate=30000/1001") + ":duration=0.5",
           "-f",
           "lavfi",
           "-i",
           "sine=duration=0.5:sample_rate=48000",
           "-c:v",
           "mpeg2video",
           "-pix_fmt",
           "yuv420p",
           "-c:a",
           "ac3",
           "-ar",
           "48000",
           "-ac",
           "2",
           "-f",
           "dvd",
           album}));
    const std::string tag = std::string(name) + (pal ? "_pal" : "_ntsc") + (wide ? "_wide" : "");
    const std::string folder = dir / tag;
    std::ifstream in(menutest::TemplateFolder() + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    const std::string path = dir.Write(
        "template/" + tag + ".xml",
        std::regex_replace(text.str(), std::regex("<motion seconds=\"[0-9]+\""), "<motion seconds=\"1\""));
    CDVDMenu menu;
    menu.SetBasePath(menutest::TemplateFolder().c_str());
    if (!menu.SetTemplateXMLFile(path.c_str())) {
      ADD_FAILURE() << menu.GetTemplateError().GetString();
      return {};
    }
    menu.SetTVScreenSize(720, pal ? 576 : 480, pal);
    menu.SetYUVSize(720, pal ? 576 : 480);
    menu.SetEncodeFolder(folder.c_str());
    menu.SetDefaultMusicFile((dir / "silence.mp2").c_str());
    perPage = menu.GetMaxAlbumCountPerPage();
    pictavo::menu::MenuContent content = menutest::Albums(albums);
    content.wide = wide;
    menu.SetMenuContent(content);
    if (!menu.ParseMenu(0) || !menu.EncodeAllPages()) {
      ADD_FAILURE() << "menu pages: " << menu.GetEncodeError().GetString();
      return {};
    }
    pictavo::data::DvdAuthorLayout layout;
    layout.albumFiles.assign(albums, album);
    for (int page = 0; page < menu.GetPageCount(); ++page)
      layout.menuFiles.push_back(pictavo::menu::DvdMenuPagePath(folder, page));
    layout.albumsPerPage = perPage;
    layout.pal = pal;
    const std::string xml = dir.Write(tag + ".xml", pictavo::data::DvdAuthorXmlText(layout));
    if (fnDVDCompile(xml.c_str(), (folder + "/DVD").c_str(), nullptr, 0, nullptr, 0, 0) != 0) {
      ADD_FAILURE() << fnDVDCompileLastError();
      return {};
    }
    return folder + "/DVD";
  }
};

}  // namespace

// Every shipped template made into a DVD of three menu pages (the first with a next-page button,
// the second with both, the last with one album), PAL or NTSC, walked with a remote's arrows by
// libdvdnav: no two highlight areas of a page overlap, every arrow leads to a button lying that
// way (or stays where none does), and the arrows alone reach every button of every page.
TEST(MenuWalk, EveryTemplatesButtonsAreReachedWithTheArrows) {
  ScratchDir dir;
  MenuDisc disc{dir};
  // PAL and NTSC in turn (MenuHighlights checks both sizes of every template without encoding).
  bool pal = false;
  for (const char* name : menutest::kShippedTemplates) {
    pal = !pal;
    SCOPED_TRACE(std::string(name) + (pal ? " PAL" : " NTSC"));
    int perPage = 0;
    CDVDMenu probe;
    probe.SetBasePath(menutest::TemplateFolder().c_str());
    ASSERT_TRUE(probe.SetTemplateXMLFile((menutest::TemplateFolder() + "/" + name).c_str()));
    const std::string folder = disc.Make(name, 2 * probe.GetMaxAlbumCountPerPage() + 1, pal, false, perPage);
    ASSERT_FALSE(folder.empty());

    pictavo::test::DvdWalk walk;
    ASSERT_EQ(walk.Open(folder), "");
    ASSERT_TRUE(walk.FirstPlay().IsMenu(1));
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::vector<DvdButton> buttons = walk.Buttons();
      const int onPage = page < 3 ? perPage : 1;
      ASSERT_EQ(buttons.size(), static_cast<size_t>(onPage + (page > 1) + (page < 3)));
      std::string figures;
      for (size_t i = 0; i < buttons.size(); ++i) {
        figures += " " + std::to_string(i + 1) + ":" + Area(buttons[i]);
        for (size_t j = i + 1; j < buttons.size(); ++j)
          EXPECT_FALSE(Overlap(buttons[i], buttons[j])) << "buttons " << i + 1 << " " << Area(buttons[i])
                                                        << " and " << j + 1 << " " << Area(buttons[j]);
      }
      // Each arrow from each button, and what the arrows reach from the first button.
      std::vector<std::vector<int>> leadsTo(buttons.size());
      for (size_t i = 0; i < buttons.size(); ++i) {
        const int from = static_cast<int>(i) + 1;
        figures += " | " + std::to_string(from) + ":";
        for (const DvdArrow arrow : kArrows) {
          const int to = walk.PressArrow(from, arrow);
          ASSERT_GE(to, 1);
          ASSERT_LE(to, static_cast<int>(buttons.size()));
          figures += std::to_string(to);
          leadsTo[i].push_back(to);
          const std::string fault = JudgeArrow(buttons, from, to, arrow);
          EXPECT_EQ(fault, "") << "arrow " << static_cast<int>(arrow);
        }
      }
      std::vector<bool> reached(buttons.size(), false);
      std::vector<int> stack{1};
      reached[0] = true;
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        for (const int to : leadsTo[at - 1])
          if (!reached[to - 1]) {
            reached[to - 1] = true;
            stack.push_back(to);
          }
      }
      for (size_t i = 0; i < reached.size(); ++i)
        EXPECT_TRUE(reached[i]) << "button " << i + 1 << " never reached";
      std::cout << "[walk] " << name << (pal ? " PAL" : " NTSC") << " page " << page << ":" << figures
                << " (arrows up down left right)\n";
      if (page < 3) {
        // The next-page button is the page's last.
        ASSERT_TRUE(walk.PressButton(static_cast<int>(buttons.size())).IsMenu(page + 1));
      }
    }
  }
}

// 25 albums on an NTSC 16:9 DVD under the Basic and the Vacation template, every page walked by
// libdvdnav: the same arrow from the same place (album slot k, the previous- or the next-page
// button) leads to the same place on every page, unless that place is empty on one of them; and
// no arrow stays where a button lies that way (the page button beside the row's last album).
TEST(MenuWalk, TheSameArrowAtTheSamePlaceDoesTheSameOnEveryPage) {
  ScratchDir dir;
  MenuDisc disc{dir};
  const char* kArrowNames[] = {"up", "down", "left", "right"};
  for (const char* name : {"19basic.xml", "69Vacation.xml"}) {
    SCOPED_TRACE(name);
    int perPage = 0;
    const int albums = 25;
    const std::string folder = disc.Make(name, albums, false, true, perPage);
    ASSERT_FALSE(folder.empty());
    const int pages = (albums + perPage - 1) / perPage;
    pictavo::test::DvdWalk walk;
    ASSERT_EQ(walk.Open(folder), "");
    ASSERT_TRUE(walk.FirstPlay().IsMenu(1));
    // Per page, the places present and, per (place, arrow), the place the arrow leads to.
    std::vector<std::vector<std::string>> present(pages);
    std::vector<std::map<std::pair<std::string, int>, std::string>> leads(pages);
    int deadEnds = 0;
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::vector<DvdButton> buttons = walk.Buttons();
      const int onPage = std::min(perPage, albums - (page - 1) * perPage);
      ASSERT_EQ(buttons.size(), static_cast<size_t>(onPage + (page > 1) + (page < pages)));
      std::vector<std::string>& places = present[page - 1];
      places = pictavo::menu::DvdMenuButtonNames(onPage, page > 1, page < pages);
      std::string figures;
      for (int from = 1; from <= static_cast<int>(buttons.size()); ++from) {
        figures += " " + places[from - 1] + ":";
        for (int k = 0; k < 4; ++k) {
          const int to = walk.PressArrow(from, kArrows[k]);
          ASSERT_GE(to, 1);
          ASSERT_LE(to, static_cast<int>(buttons.size()));
          leads[page - 1][{places[from - 1], k}] = places[to - 1];
          figures += (k ? "," : "") + places[to - 1];
          const std::string fault = JudgeArrow(buttons, from, to, kArrows[k]);
          deadEnds += fault.find("stays") != std::string::npos;
          EXPECT_EQ(fault, "") << kArrowNames[k];
        }
      }
      std::cout << "[walk] " << name << " NTSC 16:9 page " << page << ":" << figures
                << " (arrows up down left right)\n";
      if (page < pages) ASSERT_TRUE(walk.PressButton(static_cast<int>(buttons.size())).IsMenu(page + 1));
    }
    EXPECT_EQ(deadEnds, 0);
    const auto has = [&](int page, const std::string& place) {
      return std::find(present[page].begin(), present[page].end(), place) != present[page].end();
    };
    for (int p = 0; p < pages; ++p)
      for (int q = p + 1; q < pages; ++q)
        for (const auto& [key, there] : leads[p]) {
          const auto other = leads[q].find(key);
          if (other == leads[q].end() || other->second == there) continue;
          EXPECT_TRUE(!has(q, there) || !has(p, other->second))
              << key.first << " " << kArrowNames[key.second] << " leads to " << there << " on page " << p + 1
              << " but to " << other->second << " on page " << q + 1;
        }
  }
}

// 25 and 40 albums under Basic (six a page) and Vacation (five a page), every page of the menu
// reached by each road a viewer takes (the disc's start, the next- and the previous-page button,
// an album's end): the page lights one of its own buttons, Enter on that button goes where the
// button says, and each album's button plays its own title and comes back lit.
TEST(MenuWalk, EveryPageLightsOneOfItsOwnButtonsWhateverLedThere) {
  ScratchDir dir;
  MenuDisc disc{dir};
  struct Case {
    const char* name;
    int albums;
    bool pal;
  };
  const Case kCases[] = {{"19basic.xml", 25, true},
                         {"69Vacation.xml", 25, false},
                         {"19basic.xml", 40, false},
                         {"69Vacation.xml", 40, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.albums) + " albums");
    int perPage = 0;
    const std::string folder = disc.Make(c.name, c.albums, c.pal, false, perPage);
    ASSERT_FALSE(folder.empty());
    const int pages = (c.albums + perPage - 1) / perPage;
    const auto names = [&](int page) {
      return pictavo::menu::DvdMenuButtonNames(std::min(perPage, c.albums - (page - 1) * perPage), page > 1,
                                               page < pages);
    };
    const auto button = [&](int page, const std::string& name) {
      const auto here = names(page);
      return static_cast<int>(std::find(here.begin(), here.end(), name) - here.begin()) + 1;
    };
    // Where button `name` of `page` leads, and where the disc stands.
    const auto leadsTo = [&](int page, const std::string& name) {
      if (name == "prev") return "menu " + std::to_string(page - 1);
      if (name == "next") return "menu " + std::to_string(page + 1);
      return "title " + std::to_string((page - 1) * perPage + std::stoi(name));
    };
    const auto where = [](const pictavo::test::DvdPlace& place) {
      if (!place.error.empty()) return "error: " + place.error;
      return place.menu ? "menu " + std::to_string(place.menuPage) : "title " + std::to_string(place.title);
    };

    pictavo::test::DvdWalk walk;
    ASSERT_EQ(walk.Open(folder), "");
    std::map<std::string, int> arrivals;
    // The disc has just come to `page` by `road`: a lit button of its own, and Enter on it goes
    // where it says; then back to `page` (a title ends, or the way back from the page reached).
    const auto arrived = [&](const pictavo::test::DvdPlace& place, int page, const std::string& road) {
      SCOPED_TRACE("page " + std::to_string(page) + " reached by " + road);
      ASSERT_EQ(where(place), "menu " + std::to_string(page));
      ASSERT_EQ(place.buttons, static_cast<int>(names(page).size()));
      ASSERT_GE(place.highlight, 1);
      ASSERT_LE(place.highlight, place.buttons);
      ++arrivals[road];
      const std::string lit = names(page)[place.highlight - 1];
      const pictavo::test::DvdPlace entered = walk.PressEnter();
      ASSERT_EQ(where(entered), leadsTo(page, lit)) << "Enter on button " << lit;
      const pictavo::test::DvdPlace back =
          !entered.menu ? walk.PlayToEnd()
                        : walk.PressButton(button(entered.menuPage, lit == "next" ? "prev" : "next"));
      ASSERT_EQ(where(back), "menu " + std::to_string(page));
      ASSERT_GE(back.highlight, 1);
      ASSERT_LE(back.highlight, back.buttons);
    };
    ASSERT_NO_FATAL_FAILURE(arrived(walk.FirstPlay(), 1, "the disc's start"));
    for (int page = 1; page <= pages; ++page) {
      for (const std::string& name : names(page)) {
        if (name == "prev" || name == "next") continue;
        const int k = button(page, name);
        ASSERT_EQ(where(walk.PressButton(k)), leadsTo(page, name));
        const pictavo::test::DvdPlace back = walk.PlayToEnd();
        ASSERT_NO_FATAL_FAILURE(arrived(back, page, "the end of title " + leadsTo(page, name)));
        EXPECT_EQ(back.highlight, k) << "page " << page << " after its album " << name;
      }
      if (page < pages)
        ASSERT_NO_FATAL_FAILURE(arrived(walk.PressButton(button(page, "next")), page + 1, "Next"));
    }
    for (int page = pages; page > 1; --page)
      ASSERT_NO_FATAL_FAILURE(arrived(walk.PressButton(button(page, "prev")), page - 1, "Prev"));
    std::cout << "[walk] " << c.name << " " << c.albums << " albums, " << pages
              << " pages: " << arrivals["Next"] << " arrivals by Next, " << arrivals["Prev"] << " by Prev, "
              << c.albums << " by a title's end, 1 by the start\n";
  }
}

namespace {

// The button areas of the menu's current page, as the encoder takes them from the masks.
std::vector<RECT> ButtonAreas(CDVDMenu& menu, int width, int height) {
  int albums = 0, previous = 0, next = 0;
  menu.GetCurrentPageData(albums, previous, next);
  std::vector<RECT> areas;
  for (int focus = 0; focus < albums + 2; ++focus) {
    if ((focus == albums && !previous) || (focus == albums + 1 && !next)) continue;
    HBITMAP mask = menu.GetButtonMaskBitmap(focus);
    BITMAP info{};
    if (!mask || !GetObject(mask, sizeof info, &info) || !info.bmBits) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      std::memcpy(&pixels[static_cast<size_t>(y) * width],
                  static_cast<const BYTE*>(info.bmBits) + static_cast<size_t>(info.bmWidthBytes) * y,
                  width * 4u);
    std::vector<uint8_t> lit;
    areas.push_back(pictavo::menu::SpuArea(pictavo::menu::LitArea(pixels, width, height, lit)));
  }
  return areas;
}

}  // namespace

// On every page of every shipped template, at both TV sizes of a DVD, the highlight of one
// button never reaches into another's area.
TEST(MenuHighlights, NoTwoButtonAreasOfAPageOverlap) {
  for (const char* name : menutest::kShippedTemplates)
    for (const auto& [width, height] : {std::pair{720, 576}, std::pair{720, 480}}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height));
      CDVDMenu menu;
      menu.SetBasePath(menutest::TemplateFolder().c_str());
      ASSERT_TRUE(menu.SetTemplateXMLFile((menutest::TemplateFolder() + "/" + name).c_str()));
      menu.SetTVScreenSize(width, height, height == 576);
      menu.SetMenuContent(menutest::Albums(2 * menu.GetMaxAlbumCountPerPage() + 1));
      ASSERT_TRUE(menu.ParseMenu(0));
      for (int page = 0; page < menu.GetPageCount(); ++page) {
        ASSERT_TRUE(menu.SetCurrentPage(page));
        const std::vector<RECT> areas = ButtonAreas(menu, width, height);
        ASSERT_FALSE(areas.empty());
        for (size_t i = 0; i < areas.size(); ++i)
          for (size_t j = i + 1; j < areas.size(); ++j) {
            const RECT& a = areas[i];
            const RECT& b = areas[j];
            EXPECT_FALSE(a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom)
                << "page " << page + 1 << ": buttons " << i + 1 << " and " << j + 1;
          }
      }
    }
}

// A remote's arrows go to the neighbour that way: in line first, then the nearest; at the page's
// edge, to the page button on that side; none that way keeps the button. The places decide, not
// the lit areas: an album whose short title lights only the left of its place links as a long one.
TEST(MenuNavigation, ArrowsLeadToTheNeighbourThatWay) {
  // Two rows of three, then the page buttons under the first and the last column.
  const auto page = [](bool shortTitles) {
    std::vector<pictavo::menu::SpuButton> buttons;
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 3; ++column) {
        const RECT place{40 + 220 * column, 100 + 180 * row, 221 + 220 * column, 251 + 180 * row};
        const RECT lit{place.left, place.top, shortTitles ? place.left + 60 : place.right - 1,
                       place.bottom - 1};
        buttons.push_back({std::to_string(row * 3 + column + 1), lit, shortTitles ? place : RECT{}});
      }
    buttons.push_back({"prev", RECT{40, 470, 90, 520}});
    buttons.push_back({"next", RECT{620, 470, 670, 520}});
    pictavo::menu::LinkNeighbours(buttons);
    return buttons;
  };
  struct Want {
    const char *up, *down, *left, *right;
  };
  const Want want[] = {{"1", "4", "prev", "2"},       {"2", "5", "1", "3"},
                       {"3", "6", "2", "next"},       {"1", "prev", "prev", "5"},
                       {"2", "prev", "4", "6"},       {"3", "next", "5", "next"},
                       {"4", "prev", "prev", "next"}, {"6", "next", "prev", "next"}};
  for (const bool shortTitles : {false, true}) {
    const std::vector<pictavo::menu::SpuButton> buttons = page(shortTitles);
    for (size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(buttons[i].name + (shortTitles ? " (short titles)" : ""));
      EXPECT_EQ(buttons[i].up, want[i].up);
      EXPECT_EQ(buttons[i].down, want[i].down);
      EXPECT_EQ(buttons[i].left, want[i].left);
      EXPECT_EQ(buttons[i].right, want[i].right);
    }
  }
  const std::string text = pictavo::menu::SpumuxControlText(true, "h.png", page(false));
  EXPECT_NE(
      text.find("name=\"5\" x0=\"260\" y0=\"280\" x1=\"440\" y1=\"431\" up=\"2\" down=\"prev\" left=\"4\" "
                "right=\"6\"/>"),
      std::string::npos)
      << text;
}
