// The document tabs and the customize panes as a user meets them: the panes demonstration's MDI
// frame on the headless display, driven by the input script with a snapshot per step, its log
// showing what the tabs, the editable list, the menu button, the sheet's tree, the colour dialog
// and the panes did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Snapshot.h"

namespace {

using pictavo::test::ScopedEnv;
using pictavo::test::ScratchDir;

constexpr int kFirstBar = 16810, kTabs = 16812, kScrollRight = 16813, kList = 16814, kMenuButton = 16815;
constexpr int kHexagon = 16974, kGreys = 16972, kLuminance = 16973, kPick = 17038;
constexpr int kRed = 16964, kGreen = 16965, kBlue = 16966;
constexpr int kSheetTree = 101;
constexpr int kOutlook = 16850, kTasks = 16870;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Shot(const char* name) {
  return "snapshot \"" + pictavo::test::SnapshotPath(std::string("panes-demo-") + name + ".png") + "\"\n";
}

// The rectangles the --layout run wrote ("<what...> l t r b"), by "<what...>".
std::map<std::string, std::vector<int>> Rects(const std::vector<std::string>& lines) {
  std::map<std::string, std::vector<int>> at;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() < 5) continue;
    const size_t n = words.size();
    std::vector<int> v(4);
    try {
      for (int i = 0; i < 4; ++i) v[i] = std::stoi(words[n - 4 + i]);
    } catch (...) {
      continue;
    }
    std::string key = words[0];
    for (size_t i = 1; i + 4 < n; ++i) key += " " + words[i];
    at[key] = v;
  }
  return at;
}

std::string Centre(const std::vector<int>& r) {
  return std::to_string((r[0] + r[2]) / 2) + " " + std::to_string((r[1] + r[3]) / 2);
}

int Middle(const std::vector<int>& r) {
  return (r[1] + r[3]) / 2;
}

std::string LineStarting(const std::vector<std::string>& log, const std::string& prefix) {
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return "";
}

// Every line that starts with the prefix, in order.
std::vector<std::string> LinesStarting(const std::vector<std::string>& log, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
  return found;
}

// Selects an edit's text and types over it.
std::string Retype(int id, const char* text) {
  return "click " + std::to_string(id) + "\nkey Home\nkey Shift+End\ntype " + text + "\n";
}

// A scratch home the demo keeps its settings in, and the demo run there on the program's
// resources.
struct PanesHome {
  static std::string Made(const std::string& path) {
    std::filesystem::create_directories(path);
    return path;
  }
  bool Run(std::vector<std::string> args) const {
    args.insert(args.begin(), PANES_DEMO);
    args.push_back("--resources");
    args.push_back(std::string(std::getenv("PICTAVO_BIN_DIR")) + "/resources");
    return pictavo::test::Run(args);
  }
  ScratchDir folder;
  const std::string config = Made(folder / "config");
  ScopedEnv home{"HOME", config.c_str()};
  ScopedEnv xdg{"XDG_CONFIG_HOME", config.c_str()};
};

}  // namespace

TEST(PanesDemo, TabsListsMenusSheetColoursAndPanes) {
  PanesHome demo;
  ScratchDir& folder = demo.folder;
  const auto run = [&](std::vector<std::string> args) { return demo.Run(std::move(args)); };

  const std::string layoutLog = (folder / "layout.log");
  ASSERT_TRUE(run({"--log", layoutLog, "--layout"}));
  std::map<std::string, std::vector<int>> at = Rects(Lines(layoutLog));
  for (const char* key : {"tab 0", "tab 1", "tab 2", "button 16810", "list item 0", "other 1",
                          "hexagon 0 0 255", "grey 8", "luminance", "scroll clicks", "outlook down",
                          "outlook music", "music shortcut 12", "outlook splitter", "tasks task 1 0",
                          "tasks group 0", "tasks tool 0", "tasks arrow 17016", "tasks tool 17017"})
    ASSERT_TRUE(at.count(key)) << key;
  const std::vector<int>& tab1 = at["tab 1"];
  const std::vector<int>& tab2 = at["tab 2"];
  const std::vector<int>& colour = at["button 16810"];
  const std::vector<int>& bar = at["luminance"];
  const int clicks = at["scroll clicks"][0];
  ASSERT_GT(clicks, 2) << "twelve tabs overflow the row";

  std::ostringstream script;
  script << "wait-window \"Panes Demo\"\n"
         << Shot("01-start")
         // Document tabs: a click, Ctrl+Page Down, the first tab dragged behind the last, the
         // second (now first) renamed by a double click.
         << "click " << kTabs << " " << at["tab 0"][0] + 8 << " " << Middle(at["tab 0"]) << "\n"
         << Shot("02-tab-clicked") << "key Ctrl+PageDown\n"
         << Shot("03-ctrl-page-down") << "drag " << kTabs << " " << at["tab 0"][2] - 8 << " "
         << Middle(at["tab 0"]) << " " << kTabs << " " << tab2[2] - 6 << " " << Middle(tab2) << "\n"
         << Shot("04-dragged-last") << "dblclick " << kTabs << " "
         << tab1[0] - at["tab 0"][2] + at["tab 0"][0] + 30 << " " << (tab1[1] + tab1[3]) / 2 << "\n"
         << Shot("05-renaming") << "type Beach album\nkey Enter\n"
         << Shot("06-renamed")
         // The controls child (the last tab now): the editable list's keys.
         << "key Ctrl+PageUp\n"
         << "click " << kList << " " << Centre(at["list item 0"]) << "\n"
         << "key Insert\ntype Lagoon\n"
         << Shot("07-list-new") << "key Enter\n"
         << "key F2\ntype Reef\nkey Enter\n"
         << "key Alt+Up\n"
         << Shot("08-list-moved") << "key Delete\n"
         << "key Insert\ntype Gone\nkey Escape\n"
         << Shot("09-list-escaped")
         // The menu button: clicked open and shut, then opened by Down and a command chosen.
         << "click " << kMenuButton << "\n"
         << Shot("10-menu-button") << "key Escape\n"
         << "key Down\nkey Down\n"
         << Shot("11-menu-by-keys")
         << "key Enter\n"
         // The options sheet through its tree.
         << "key Ctrl+P\nwait-window \"Options\"\n"
         << "click-item " << kSheetTree << " Sound\n"
         << Shot("12-sheet-sound") << "click-item " << kSheetTree << " Advanced\n"
         << Shot("13-sheet-advanced")
         << "click 1\nwait-window \"Panes Demo\"\n"
         // The colour button: Other..., a hexagon cell, a grey, RGB 128 0 0, the luminance bar, a
         // red window picked from the screen, Ctrl+C, OK.
         << "click " << kFirstBar << " " << colour[2] - 4 << " " << (colour[1] + colour[3]) / 2 << "\n"
         << "wait-window \"Demo popup\"\n"
         << Shot("14-colour-popup") << "click 1 " << Centre(at["other 1"]) << "\n"
         << "wait-window \"Colors\"\n"
         << Shot("15-colour-dialog") << "click " << kHexagon << " " << Centre(at["hexagon 0 0 255"]) << "\n"
         << Shot("16-hexagon") << "click " << kGreys << " " << Centre(at["grey 8"]) << "\n"
         << Shot("17-grey") << "key Ctrl+PageDown\n"
         << Retype(kRed, "128") << Retype(kGreen, "0") << Retype(kBlue, "0") << Shot("18-rgb-128-0-0")
         << "drag " << kLuminance << " " << (bar[0] + bar[2]) / 2 << " " << bar[3] * 3 / 4 << " "
         << kLuminance << " " << (bar[0] + bar[2]) / 2 << " " << bar[3] / 4 << "\n"
         << Shot("19-luminance") << "click " << kPick << "\n"
         << "click-at 1180 90\n"
         << Shot("20-picked") << "key Ctrl+C\n"
         << "click 1\nwait-window \"Panes Demo\"\n"
         << Shot("21-strips-red")
         // Twelve children: back to the first tab, then Scroll Right until it gives out.
         << "key Ctrl+T\n"
         << Shot("22-twelve") << "key Ctrl+PageDown\n";
  // Clicks a few pixels apart: two at one spot in quick succession would make a double click.
  for (int i = 0; i < clicks; ++i) script << "click " << kScrollRight << (i % 2 ? " 3 7" : " 10 7") << "\n";
  script << "wait-disabled " << kScrollRight << "\n"
         << Shot("23-scrolled-right")
         // The outlook bar: scrolled down one, the other page, a shortcut there, the splitter
         // dragged 60 pixels outwards.
         << "click " << kOutlook << " " << Centre(at["outlook down"]) << "\n"
         << Shot("24-outlook-scrolled") << "click " << kOutlook << " " << Centre(at["outlook music"]) << "\n"
         << Shot("25-outlook-music") << "click " << kOutlook << " " << Centre(at["music shortcut 12"])
         << "\n"
         // The splitter dragged 60 pixels into the document tabs' window beside the bar.
         << "drag " << kOutlook << " " << Centre(at["outlook splitter"]) << " " << kTabs << " 60 "
         << Middle(at["outlook splitter"]) << "\n"
         << Shot("26-outlook-wider")
         // The tasks pane: a link, a group collapsed, pages 2 and 3 from the pages menu, back two
         // steps by the Back drop-down, Forward.
         << "click " << kTasks << " " << Centre(at["tasks task 1 0"]) << "\n"
         << "click " << kTasks << " " << Centre(at["tasks group 0"]) << "\n"
         << Shot("27-tasks-collapsed") << "click " << kTasks << " " << Centre(at["tasks tool 0"]) << "\n"
         << "wait-window \"Demo popup\"\n"
         << "key Down\nkey Down\n"
         << Shot("28-tasks-pages-menu") << "key Enter\nwait-window \"Panes Demo\"\n"
         << "click " << kTasks << " " << Centre(at["tasks tool 0"]) << "\n"
         << "wait-window \"Demo popup\"\n"
         << "key Down\nkey Down\nkey Down\nkey Enter\nwait-window \"Panes Demo\"\n"
         << Shot("29-tasks-page-3") << "click " << kTasks << " " << Centre(at["tasks arrow 17016"]) << "\n"
         << "wait-window \"Demo popup\"\n"
         << "key Down\nkey Down\n"
         << Shot("30-tasks-back-list") << "key Enter\nwait-window \"Panes Demo\"\n"
         << Shot("31-tasks-back-to-1") << "click " << kTasks << " " << Centre(at["tasks tool 17017"]) << "\n"
         << Shot("32-tasks-forward");
  const std::string scriptPath = (folder / "panes.script");
  std::ofstream(scriptPath) << script.str();
  // Beside the snapshots, for whoever looks at them.
  std::ofstream(pictavo::test::SnapshotPath("panes-demo.script")) << script.str();
  const std::string logPath = (folder / "panes.log");
  {
    ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
    EXPECT_TRUE(run({"--log", logPath}));
  }
  const std::vector<std::string> log = Lines(logPath);
  std::string all;
  for (const std::string& l : log) all += l + "\n";

  // The tabs.
  // Clicked, Ctrl+Page Down, pressed to drag, double-clicked to rename, Ctrl+Page Up (wrapping to
  // the last), Ctrl+Page Down among twelve (wrapping to the first).
  EXPECT_EQ(LinesStarting(log, "active tab "),
            (std::vector<std::string>{"0 Controls", "1 Holiday album 1", "0 Controls", "0 Holiday album 1",
                                      "2 Controls", "0 Beach album"}))
      << all;
  EXPECT_EQ(LineStarting(log, "moved tab "), "0 to 3") << all;
  EXPECT_EQ(LineStarting(log, "renamed tab "), "0 Beach album") << all;
  // The list.
  EXPECT_EQ(LinesStarting(log, "list "),
            (std::vector<std::string>{"added 3 Lagoon", "renamed 3 Reef", "up 2 Reef", "delete 2 Reef"}))
      << all;
  EXPECT_EQ(LineStarting(log, "end list "), "Beach|Harbour|Sunset")
      << "Escape dropped the new entry: " << all;
  // The menu button and the sheet.
  EXPECT_EQ(LineStarting(log, "menu button chose "), "16830") << all;
  EXPECT_EQ(LinesStarting(log, "sheet page "), (std::vector<std::string>{"Display", "Sound", "Proxy"}))
      << all;
  EXPECT_EQ(LineStarting(log, "options sheet "), "ok") << all;
  // The colour dialog's steps.
  // What the pages showed after each change: the hexagon's blue, a grey, RGB 128 0 0 typed with
  // its HLS, a lighter dark red from the luminance bar, the picked red; in this order.
  const std::vector<std::string> colours = LinesStarting(log, "colour dialog new ");
  const auto find = [&](const auto& matches, size_t from) {
    for (size_t i = from; i < colours.size(); ++i)
      if (matches(colours[i])) return i;
    return colours.size();
  };
  const auto starts = [](const std::string& prefix) {
    return [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; };
  };
  const size_t blue = find(starts("0 0 255 "), 0);
  const size_t grey = find(
      [](const std::string& line) {
        std::istringstream in(line);
        int r = -1, g = -2, b = -3;
        in >> r >> g >> b;
        return r == g && g == b && r > 0 && r < 255;
      },
      blue);
  const size_t typed = find(starts("128 0 0 rgb 128 0 0 hls 0 64 255"), grey);
  const size_t lighter = find(
      [](const std::string& line) {
        std::istringstream in(line);
        int r = 0, g = 0, b = 0;
        in >> r >> g >> b;
        return r > 128 && g == b && line.find("hls 0 ") != std::string::npos;
      },
      typed);
  const size_t picked = find(starts("255 0 0 rgb 255 0 0 hls 0 128 255"), lighter);
  EXPECT_LT(picked, colours.size()) << "blue " << blue << ", grey " << grey << ", typed " << typed
                                    << ", lighter " << lighter << ": " << all;
  EXPECT_EQ(LineStarting(log, "colour dialog ok "), "255 0 0") << all;
  EXPECT_EQ(LineStarting(log, "end strips "), "255 0 0 | 255 0 0") << "both strips red: " << all;
  EXPECT_EQ(LineStarting(log, "clipboard "), "RGB (255, 0, 0)") << all;
  // The outlook bar and the tasks pane.
  EXPECT_EQ(LinesStarting(log, "outlook first "), (std::vector<std::string>{"1", "0"}))
      << "scrolled by one, then the other page starts at its top: " << all;
  EXPECT_EQ(LinesStarting(log, "outlook page "), (std::vector<std::string>{"Albums", "Music"})) << all;
  EXPECT_EQ(LinesStarting(log, "shortcut "), (std::vector<std::string>{"12"})) << all;
  EXPECT_GE(std::atoi(LineStarting(log, "end outlook width ").c_str()), 185)
      << "the splitter widened the bar by about 60 pixels: " << all;
  EXPECT_EQ(LinesStarting(log, "task "), (std::vector<std::string>{"2"})) << all;
  EXPECT_EQ(LinesStarting(log, "tasks page "), (std::vector<std::string>{"1", "2", "0", "1"})) << all;
  EXPECT_EQ(LineStarting(log, "end tasks page "), "1 history 1/3") << all;
  // The pages menu checks the page shown: the first page, then the second.
  std::vector<std::string> pagesMenus;
  for (const std::string& items : LinesStarting(log, "popup items "))
    if (items.find("Sharing") != std::string::npos && items.find("Pictures") != std::string::npos &&
        std::count(items.begin(), items.end(), '|') == 2)
      pagesMenus.push_back(items);
  EXPECT_EQ(pagesMenus, (std::vector<std::string>{"*Tasks|Pictures|Sharing", "Tasks|*Pictures|Sharing"}))
      << all;
  EXPECT_EQ(LineStarting(log, "end tasks groups "), "-+++") << all;
  EXPECT_EQ(LineStarting(log, "children "), "3 tabs") << all;
  EXPECT_NE(all.find("children 12 tabs"), std::string::npos) << all;
  EXPECT_NE(all.find("closed"), std::string::npos) << all;
}

// The outlook bar's splitter dropped past the frame's right edge leaves the documents their room
// and stays inside the frame, where it is grabbed again; Escape cancels a splitter drag and a tab
// drag; a click on another entry while a new one is being named renames nothing.
TEST(PanesDemo, SplitterStaysInsideEscapeCancelsDragsAndAClickRenamesNothing) {
  PanesHome demo;
  ScratchDir& folder = demo.folder;
  const auto run = [&](std::vector<std::string> args) { return demo.Run(std::move(args)); };
  const std::string layoutLog = (folder / "layout.log");
  ASSERT_TRUE(run({"--log", layoutLog, "--layout"}));
  const std::vector<std::string> layout = Lines(layoutLog);
  std::map<std::string, std::vector<int>> at = Rects(layout);
  for (const char* key : {"outlook splitter", "outlook on screen", "tabs on screen", "frame on screen",
                          "tab 0", "tab 2", "list item 0"})
    ASSERT_TRUE(at.count(key)) << key;
  const int startWidth = std::atoi(LineStarting(layout, "start outlook width ").c_str());
  const int documents = std::atoi(LineStarting(layout, "start documents room ").c_str());
  ASSERT_GT(documents, 200);
  constexpr int kViewRoom = 48;  // what the documents keep beside the bars
  const int widest = startWidth + documents - kViewRoom;

  const std::vector<int>& bar = at["outlook on screen"];
  const std::vector<int>& frame = at["frame on screen"];
  const int y = bar[1] + Middle(at["outlook splitter"]);
  const int grab = bar[0] + (at["outlook splitter"][0] + at["outlook splitter"][2]) / 2;
  const auto point = [](int x, int yy) { return std::to_string(x) + " " + std::to_string(yy); };
  const std::vector<int>& tabs = at["tabs on screen"];
  const int tabY = tabs[1] + Middle(at["tab 0"]);
  const std::vector<int>& item = at["list item 0"];

  std::ostringstream script;
  script << "wait-window \"Panes Demo\"\n"
         // Past the frame's right edge, then grabbed again where it stopped and brought back to
         // 300; a third drag ended by Escape.
         << "drag-at " << point(grab, y) << " " << point(frame[2] + 40, y) << "\n"
         << Shot("outlook-at-the-edge") << "drag-at " << point(bar[0] + widest - 2, y) << " "
         << point(bar[0] + 300, y) << "\n"
         << "press-at " << point(bar[0] + 301, y) << "\nmove-at " << point(bar[0] + 400, y) << "\n"
         << "move-at " << point(bar[0] + 500, y) << "\nkey Escape\nrelease-at " << point(bar[0] + 500, y)
         << "\n"
         << Shot("outlook-escaped")
         // The controls child shown by its tab; its list: Beach clicked, a new entry named, Beach
         // clicked once more (away from the first click, so no double click) and typed at.
         << "click " << kTabs << " " << at["tab 0"][0] + 8 << " " << Middle(at["tab 0"]) << "\n"
         << "click " << kList << " " << Centre(item) << "\n"
         << "key Insert\ntype Reef\n"
         << "click " << kList << " " << item[0] + 6 << " " << Middle(item) << "\n"
         << "type X\nkey Enter\n"
         << Shot("list-clicked-after-new")
         // The first tab pressed and taken behind the third, then Escape before the release.
         << "press-at " << point(tabs[0] + at["tab 0"][0] + 8, tabY) << "\n"
         << "move-at " << point(tabs[0] + at["tab 2"][2] - 20, tabY) << "\n"
         << "move-at " << point(tabs[0] + at["tab 2"][2] - 6, tabY) << "\nkey Escape\n"
         << "release-at " << point(tabs[0] + at["tab 2"][2] - 6, tabY) << "\n"
         << Shot("tab-drag-escaped");
  const std::string scriptPath = (folder / "edges.script");
  std::ofstream(scriptPath) << script.str();
  const std::string logPath = (folder / "edges.log");
  {
    ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
    EXPECT_TRUE(run({"--log", logPath}));
  }
  const std::vector<std::string> log = Lines(logPath);
  std::string all;
  for (const std::string& l : log) all += l + "\n";

  const std::vector<std::string> widths = LinesStarting(log, "outlook width ");
  ASSERT_EQ(widths.size(), 2u) << "dropped at the edge, then at 300; Escape kept it: " << all << "grabbed at "
                               << bar[0] + widest - 2 << " " << y << " bar " << bar[0] << " " << bar[1];
  EXPECT_EQ(std::atoi(widths[0].c_str()), widest) << "the documents keep " << kViewRoom << " pixels: " << all;
  EXPECT_NEAR(std::atoi(widths[1].c_str()), 303, 3) << "grabbed again: " << all;
  EXPECT_GE(std::atoi(LineStarting(log, "end documents room ").c_str()), kViewRoom) << all;
  EXPECT_EQ(LineStarting(log, "moved tab "), "") << "Escape cancelled the tab drag: " << all;
  EXPECT_EQ(LinesStarting(log, "list "), (std::vector<std::string>{"added 3 Reef"})) << all;
  EXPECT_EQ(LineStarting(log, "end list "), "Beach|Harbour|Sunset|Reef") << all;
}

// The list's Insert-then-click at a user's pace and at a script's: Beach clicked, a new entry
// named, then Beach clicked once more at the same spot, within the double-click time of the first
// click, the naming ended by that click or by Enter before it. The second click only chooses
// Beach: what is typed next renames nothing.
TEST(PanesDemo, AClickOnAnEntryAfterNamingANewOneRenamesNothing) {
  PanesHome demo;
  ScratchDir& folder = demo.folder;
  const std::string& config = demo.config;
  const auto run = [&](std::vector<std::string> args) { return demo.Run(std::move(args)); };
  const std::string layoutLog = (folder / "layout.log");
  ASSERT_TRUE(run({"--log", layoutLog, "--layout"}));
  std::map<std::string, std::vector<int>> at = Rects(Lines(layoutLog));
  ASSERT_TRUE(at.count("tab 0") && at.count("list item 0"));
  const std::string beach = "click " + std::to_string(kList) + " " + Centre(at["list item 0"]) + "\n";

  struct Case {
    const char* name;
    const char* ending;  // what ends the naming before the click on Beach
  };
  const Case cases[] = {{"the click ends the naming", ""}, {"Enter ends the naming", "key Enter\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    std::ostringstream script;
    script << "wait-window \"Panes Demo\"\n"
           << "click " << kTabs << " " << at["tab 0"][0] + 8 << " " << Middle(at["tab 0"]) << "\n"
           << beach << "key Insert\ntype Reef\n"
           << c.ending << beach << "type X\nkey Enter\n"
           << Shot("list-clicked-again");
    const std::string scriptPath = (folder / "list.script");
    std::ofstream(scriptPath) << script.str();
    const std::string logPath = (folder / "list.log");
    {
      ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
      EXPECT_TRUE(run({"--log", logPath}));
    }
    const std::vector<std::string> log = Lines(logPath);
    std::string all;
    for (const std::string& l : log) all += l + "\n";
    EXPECT_EQ(LinesStarting(log, "list "), (std::vector<std::string>{"added 3 Reef"})) << all;
    EXPECT_EQ(LineStarting(log, "end list "), "Beach|Harbour|Sunset|Reef") << all;
  }
}

// The outlook bar dragged wide, then the frame narrowed to 680 and to 250 pixels: the bars on both
// sides share what the frame leaves, the widest giving first, and the documents keep their least
// width between them; nothing lies outside the frame or under another bar.
TEST(PanesDemo, ANarrowedFrameNarrowsEveryBarAndKeepsTheDocumentsRoom) {
  PanesHome demo;
  ScratchDir& folder = demo.folder;
  const std::string layoutLog = (folder / "layout.log");
  ASSERT_TRUE(demo.Run({"--log", layoutLog, "--layout"}));
  std::map<std::string, std::vector<int>> at = Rects(Lines(layoutLog));
  for (const char* key : {"outlook splitter", "outlook on screen", "frame on screen"})
    ASSERT_TRUE(at.count(key)) << key;
  const std::vector<int>& bar = at["outlook on screen"];
  const int y = bar[1] + Middle(at["outlook splitter"]);
  const int grab = bar[0] + (at["outlook splitter"][0] + at["outlook splitter"][2]) / 2;
  const auto point = [](int x, int yy) { return std::to_string(x) + " " + std::to_string(yy); };

  const std::string scriptPath = (folder / "narrow.script");
  std::ofstream(scriptPath) << "wait-window \"Panes Demo\"\n"
                            << "drag-at " << point(grab, y) << " " << point(at["frame on screen"][2] + 40, y)
                            << "\n"
                            << Shot("outlook-wide") << "key Ctrl+W\n"
                            << Shot("narrowed-680") << "key Ctrl+W\n"
                            << Shot("narrowed-250");
  const std::string logPath = (folder / "narrow.log");
  {
    ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
    ASSERT_TRUE(demo.Run({"--log", logPath}));
  }
  const std::vector<std::string> log = Lines(logPath);
  std::string all;
  for (const std::string& l : log) all += l + "\n";
  const std::vector<std::string> narrowed = LinesStarting(log, "narrowed ");
  ASSERT_EQ(narrowed.size(), 2u) << all;
  const int tasksWidth = std::atoi(LineStarting(log, "start tasks width ").c_str());
  constexpr int kViewRoom = 48;
  for (const std::string& line : narrowed) {
    std::istringstream in(line);
    std::string word;
    int width = 0, client = 0, outlookLeft = 0, outlookRight = 0, tasksLeft = 0, tasksRight = 0, docLeft = 0,
        docRight = 0;
    in >> width >> word >> client >> word >> outlookLeft >> outlookRight >> word >> tasksLeft >> tasksRight >>
        word >> docLeft >> docRight;
    ASSERT_TRUE(in) << line;
    EXPECT_GE(outlookLeft, 0) << line;
    EXPECT_LE(outlookRight, docLeft) << line;
    EXPECT_GE(tasksLeft - outlookRight, kViewRoom) << "the documents keep their least width: " << line;
    EXPECT_GT(docRight, docLeft) << line;
    EXPECT_LE(docRight, tasksLeft) << line;
    EXPECT_LE(tasksRight, client) << line;
    EXPECT_GT(tasksRight - tasksLeft, 0) << line;
    if (width == 680 && tasksWidth > 0)
      EXPECT_EQ(tasksRight - tasksLeft, tasksWidth) << "the wide outlook bar gave first: " << line;
  }
}

// The tasks pane dragged off its dock by an empty part of it and let go over the documents: it
// floats whole (its own width, more than its toolbar row), under the pointer, on the desktop.
TEST(PanesDemo, ATasksPaneDraggedOffItsDockFloatsWholeUnderThePointer) {
  PanesHome demo;
  ScratchDir& folder = demo.folder;
  const std::string layoutLog = (folder / "layout.log");
  ASSERT_TRUE(demo.Run({"--log", layoutLog, "--layout"}));
  std::map<std::string, std::vector<int>> at = Rects(Lines(layoutLog));
  for (const char* key : {"tasks on screen", "tabs on screen"}) ASSERT_TRUE(at.count(key)) << key;
  const std::vector<int>& pane = at["tasks on screen"];
  const std::vector<int>& tabs = at["tabs on screen"];
  const int fromX = (pane[0] + pane[2]) / 2, fromY = pane[3] - 40;  // below its groups
  const int toX = (tabs[0] + tabs[2]) / 2, toY = (tabs[1] + tabs[3]) / 2;
  const auto point = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };

  const std::string scriptPath = (folder / "float.script");
  std::ofstream(scriptPath) << "wait-window \"Panes Demo\"\n"
                            << "press-at " << point(fromX, fromY) << "\n"
                            << "move-at " << point(fromX - 40, fromY - 40) << "\n"
                            << "move-at " << point(toX, toY) << "\n"
                            << "release-at " << point(toX, toY) << "\n"
                            << Shot("tasks-floating");
  const std::string logPath = (folder / "float.log");
  {
    ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
    ASSERT_TRUE(demo.Run({"--log", logPath}));
  }
  const std::vector<std::string> log = Lines(logPath);
  std::string all;
  for (const std::string& l : log) all += l + "\n";
  const std::string place = LineStarting(log, "end tasks place ");
  ASSERT_NE(place.find(" floating"), std::string::npos) << all;
  std::istringstream in(place);
  int l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(in >> l >> t >> r >> b) << place;
  EXPECT_EQ(r - l, std::atoi(LineStarting(log, "start tasks width ").c_str())) << place;
  EXPECT_GT(b - t, 100) << "more than its toolbar row: " << place;
  EXPECT_GE(t, 0) << "on the desktop: " << place;
  EXPECT_TRUE(l <= toX && toX < r && t <= toY && toY < b)
      << "under the pointer at " << point(toX, toY) << ": " << place;
}
