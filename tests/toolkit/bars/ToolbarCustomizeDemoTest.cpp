// Customize mode in the demonstration frame, driven by the input script: buttons dragged to the
// rebar's bar, copied with Ctrl, dragged off to delete, changed from their context menu, and one
// Alt+dragged back after customize mode ended; then the managers' shortcut, tool, double-click
// command and the bars and bands as they were left, kept by a second start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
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

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "button BAR INDEX ID LEFT TOP RIGHT BOTTOM" lines: the ids of one bar in order, and where one is.
std::vector<int> Ids(const std::vector<std::string>& log, int bar) {
  std::vector<int> ids;
  for (const std::string& line : log) {
    std::istringstream in(line);
    std::string word;
    int b = 0, index = 0, id = 0;
    if (in >> word >> b >> index >> id && word == "button" && b == bar && id != 0) ids.push_back(id);
  }
  return ids;
}

std::string Centre(const std::vector<std::string>& log, int bar, int wanted) {
  for (const std::string& line : log) {
    std::istringstream in(line);
    std::string word;
    int b = 0, index = 0, id = 0, left = 0, top = 0, right = 0, bottom = 0;
    if (in >> word >> b >> index >> id >> left >> top >> right >> bottom && word == "button" && b == bar &&
        id == wanted)
      return std::to_string((left + right) / 2) + " " + std::to_string((top + bottom) / 2);
  }
  ADD_FAILURE() << "no button " << wanted << " on bar " << bar;
  return "0 0";
}

std::string Value(const std::vector<std::string>& log, const std::string& name) {
  for (const std::string& line : log)
    if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
  return {};
}

std::string Resources() {
  return std::string(std::getenv("PICTAVO_BIN_DIR")) + "/resources";
}

bool RunLayout(const std::string& log) {
  return pictavo::test::Run({TOOLBAR_DEMO, "--log", log, "--resources", Resources(), "--layout"});
}

std::string Shot(const char* name, bool window = true) {
  return "snapshot \"" + pictavo::test::SnapshotPath(std::string("toolbar-customize-") + name + ".png") +
         "\"" + (window ? " \"Toolbar Demo\"" : "") + "\n";
}

constexpr int kMain = 1001, kQuick = 1003, kLog = 0xE900;

}  // namespace

TEST(ToolbarCustomizeDemo, EditsTheBarsByMouseAndKeepsWhatTheManagersHold) {
  ScratchDir folder;
  const std::string config = folder / "config";
  ScopedEnv home("HOME", config.c_str());
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  const std::string first = folder / "layout1.log";
  ASSERT_TRUE(RunLayout(first));
  const std::vector<std::string> start = Lines(first);
  const std::vector<int> quick = Ids(start, kQuick);
  ASSERT_EQ(quick, (std::vector<int>{57600, 57601, 57603}));
  std::vector<int> main = Ids(start, kMain);
  ASSERT_GE(main.size(), 8u);
  EXPECT_EQ(Value(start, "accelerators"), "13");
  EXPECT_EQ(Value(start, "tools"), "0");

  // Positions on the main bar as each step finds it: one button (22 pixels) leaves before the
  // second drag.
  const std::string moved = Centre(start, kMain, 32807);
  std::istringstream copyAt(Centre(start, kMain, 32858));
  int copyX = 0, copyY = 0;
  copyAt >> copyX >> copyY;
  std::ostringstream script;
  script << "wait-window \"Toolbar Demo\"\n"
         << "key Ctrl+M\n"
         << Shot("1-customize") << "drag " << kMain << " " << moved << " " << kQuick << " 80 10\n"
         << Shot("2-moved") << "drag " << kMain << " " << copyX - 22 << " " << copyY << " " << kQuick
         << " 102 10 Ctrl\n"
         << Shot("3-copied") << "drag " << kMain << " " << Centre(start, kMain, 32789) << " " << kLog
         << " 200 40\n"
         << Shot("4-dragged-off") << "rclick " << kMain << " " << Centre(start, kMain, 57603) << "\n"
         << Shot("5-context-menu", false) << "key T\n"
         << Shot("6-text-only") << "rclick " << kMain << " 60 10\n"
         << "key G\n"
         << Shot("7-group") << "key Ctrl+M\n"
         << Shot("8-left") << "move " << kLog << " 300 100\n"
         << "drag " << kQuick << " 78 10 " << kMain << " 3 10 Alt\n"
         << Shot("9-alt-dragged") << "key Ctrl+K\n"
         << "dblclick " << kLog << " 100 8\n"
         << Shot("10-managers");
  const std::string scriptPath = folder / "customize.script";
  std::ofstream(scriptPath) << script.str();
  const std::string logPath = folder / "customize.log";
  {
    ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
    ASSERT_TRUE(pictavo::test::Run({TOOLBAR_DEMO, "--log", logPath, "--resources", Resources()}));
  }
  const std::vector<std::string> log = Lines(logPath);
  std::string all;
  for (const std::string& l : log) all += l + "\n";

  // 32807 went to the quick bar and came back to the front of the main bar by Alt+drag; 32858
  // was copied there; 32789 was dragged off; Save got a group before it.
  EXPECT_EQ(Ids(log, kQuick), (std::vector<int>{57600, 57601, 57603, 32858})) << all;
  const std::vector<int> left = Ids(log, kMain);
  ASSERT_FALSE(left.empty()) << all;
  EXPECT_EQ(left.front(), 32807) << all;
  EXPECT_NE(std::find(left.begin(), left.end(), 32858), left.end()) << "a copy leaves the original";
  EXPECT_EQ(std::find(left.begin(), left.end(), 32789), left.end()) << "dragged off every bar";
  EXPECT_EQ(Value(log, "accelerators"), "14") << all;
  EXPECT_EQ(Value(log, "save key"), "Ctrl+E") << all;
  EXPECT_EQ(Value(log, "tools"), "1") << all;
  EXPECT_EQ(Value(log, "dblclick"), "57603") << all;
  EXPECT_NE(std::find(log.begin(), log.end(), "command 57603 Save"), log.end()) << "the log's double-click";
  for (const char* saved : {"save 1001 ok", "save 1003 ok", "workspace ok"})
    EXPECT_NE(std::find(log.begin(), log.end(), saved), log.end()) << saved << "\n" << all;

  // Started again: the bars, shortcuts, tool, double-click command and band as left.
  const std::string again = folder / "layout2.log";
  ASSERT_TRUE(RunLayout(again));
  const std::vector<std::string> kept = Lines(again);
  EXPECT_EQ(Ids(kept, kQuick), Ids(log, kQuick));
  EXPECT_EQ(Ids(kept, kMain), Ids(log, kMain));
  EXPECT_EQ(Value(kept, "accelerators"), "14");
  EXPECT_EQ(Value(kept, "save key"), "Ctrl+E");
  EXPECT_EQ(Value(kept, "tools"), "1");
  EXPECT_EQ(Value(kept, "dblclick"), "57603");
  EXPECT_EQ(Value(kept, "band"), Value(log, "band"));
}

namespace {

// A desktop point: control `id`'s client point (x, y), from the "screen ID X Y" lines.
std::string OnDesktop(const std::vector<std::string>& log, int id, int x, int y) {
  for (const std::string& line : log) {
    std::istringstream in(line);
    std::string word;
    int wnd = 0, left = 0, top = 0;
    if (in >> word >> wnd >> left >> top && word == "screen" && wnd == id)
      return std::to_string(left + x) + " " + std::to_string(top + y);
  }
  ADD_FAILURE() << "no screen origin for " << id;
  return "0 0";
}

}  // namespace

// Only a button let go over no bar in customize mode leaves its bar; every other ending of a
// drag keeps it, in that run and in the next.
TEST(ToolbarCustomizeDemo, ACancelledOrRefusedDragKeepsTheButton) {
  constexpr int kLocked = 1002, kDragged = 32789;
  ScratchDir folder;
  const std::string config = folder / "config";
  ScopedEnv home("HOME", config.c_str());
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  const std::string first = folder / "layout1.log";
  ASSERT_TRUE(RunLayout(first));
  const std::vector<std::string> start = Lines(first);
  std::istringstream at(Centre(start, kMain, kDragged));
  int x = 0, y = 0;
  at >> x >> y;
  const std::string button = OnDesktop(start, kMain, x, y), nudged = OnDesktop(start, kMain, x + 12, y + 12),
                    outside = OnDesktop(start, kLog, 200, 40);
  const std::string from =
      "drag " + std::to_string(kMain) + " " + std::to_string(x) + " " + std::to_string(y);
  // Each ending, pressed by hand where the script's drag cannot stop half-way.
  const auto held = [&](const std::string& middle) {
    return "press-at " + button + "\nmove-at " + nudged + "\nmove-at " + outside + "\n" + middle +
           "release-at " + outside + "\n";
  };
  struct Case {
    const char* name;
    std::string steps;
    bool deletes;
  };
  const Case cases[] = {
      {"escape", "key Ctrl+M\n" + held("key Escape\n") + "key Ctrl+M\n", false},
      {"right-click", "key Ctrl+M\n" + held("rclick-at " + outside + "\n") + "key Ctrl+M\n", false},
      {"locked-bar", "key Ctrl+M\n" + from + " " + std::to_string(kLocked) + " 30 10\nkey Ctrl+M\n", false},
      {"alt-outside", from + " " + std::to_string(kLog) + " 200 40 Alt\n", false},
      {"outside", "key Ctrl+M\n" + from + " " + std::to_string(kLog) + " 200 40\nkey Ctrl+M\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir run;
    const std::string runConfig = run / "config";
    ScopedEnv runHome("HOME", runConfig.c_str());
    ScopedEnv runXdg("XDG_CONFIG_HOME", runConfig.c_str());
    const std::string scriptPath = run / "drag.script";
    std::ofstream(scriptPath) << "wait-window \"Toolbar Demo\"\n"
                              << c.steps << Shot((std::string("drag-") + c.name).c_str());
    const std::string logPath = run / "drag.log";
    {
      ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
      ASSERT_TRUE(pictavo::test::Run({TOOLBAR_DEMO, "--log", logPath, "--resources", Resources()}));
    }
    const std::vector<std::string> log = Lines(logPath);
    const std::vector<int> left = Ids(log, kMain);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(std::find(left.begin(), left.end(), kDragged) == left.end(), c.deletes);
    EXPECT_EQ(Ids(log, kLocked), Ids(start, kLocked)) << "a locked bar takes nothing";
    const std::string again = run / "layout2.log";
    ASSERT_TRUE(RunLayout(again));
    EXPECT_EQ(Ids(Lines(again), kMain), left) << "the next start shows the bar as left";
  }
}

// A deleted tool takes its key and its double-click with it: neither runs the tool made next,
// in that run or the next.
TEST(ToolbarCustomizeDemo, ADeletedToolsKeyAndDoubleClickRunNoLaterTool) {
  ScratchDir folder;
  const std::string config = folder / "config";
  ScopedEnv home("HOME", config.c_str());
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  const auto run = [&](const char* name, const std::string& steps) {
    const std::string scriptPath = folder / (std::string(name) + ".script");
    std::ofstream(scriptPath) << "wait-window \"Toolbar Demo\"\n" << steps;
    const std::string logPath = folder / (std::string(name) + ".log");
    ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
    EXPECT_TRUE(pictavo::test::Run({TOOLBAR_DEMO, "--log", logPath, "--resources", Resources()}));
    return Lines(logPath);
  };
  const std::string both = "key Ctrl+Shift+J\ndblclick " + std::to_string(kLog) + " 100 8\n";
  const std::vector<std::string> first =
      run("first", "key Ctrl+J\n" + both + "key Ctrl+R\nkey Ctrl+U\n" + both + Shot("tool-deleted"));
  std::string all;
  for (const std::string& l : first) all += l + "\n";
  const auto count = [](const std::vector<std::string>& log, const std::string& line) {
    return std::count(log.begin(), log.end(), line);
  };
  EXPECT_EQ(count(first, "tool Notes"), 2) << "bound: " << all;
  EXPECT_EQ(count(first, "deleted Notes"), 1) << all;
  EXPECT_EQ(count(first, "tool Wipe"), 0) << all;
  EXPECT_EQ(Value(first, "tool keys"), "0") << all;
  EXPECT_EQ(Value(first, "dblclick"), "0") << all;
  EXPECT_EQ(Value(first, "tools"), "1") << all;

  const std::vector<std::string> second = run("second", both);
  EXPECT_EQ(count(second, "tool Wipe"), 0) << "after a restart";
  EXPECT_EQ(Value(second, "tool keys"), "0");
  EXPECT_EQ(Value(second, "tools"), "1");
}

namespace {

// The saved registry as the program keeps it: a text file of keys and values.
std::string RegistryFile(const std::string& config) {
  return config + "/pictavo/current_user.reg";
}

// Sets the 32-bit words at `words` of the first band record stored for a rebar.
bool PatchBandRecord(const std::string& file, std::initializer_list<int> words, const char* littleEndianHex) {
  std::vector<std::string> lines = Lines(file);
  bool inRebar = false, patched = false;
  for (std::string& line : lines) {
    if (!line.empty() && line[0] == '[') inRebar = line.find("PlxRebar-") != std::string::npos;
    const std::string head = "\"RBI\"=hex:";
    if (!inRebar || line.rfind(head, 0) != 0) continue;
    for (int word : words) line.replace(head.size() + static_cast<size_t>(word) * 8, 8, littleEndianHex);
    patched = true;
  }
  std::ofstream out(file, std::ios::trunc);
  for (const std::string& line : lines) out << line << "\n";
  return patched && static_cast<bool>(out);
}

// "bar ID LEFT TOP RIGHT BOTTOM ..." of one bar.
std::vector<int> BarRect(const std::vector<std::string>& log, int bar) {
  for (const std::string& line : log) {
    std::istringstream in(line);
    std::string word;
    int id = 0, left = 0, top = 0, right = 0, bottom = 0;
    if (in >> word >> id >> left >> top >> right >> bottom && word == "bar" && id == bar)
      return {left, top, right, bottom};
  }
  return {};
}

}  // namespace

// A band saved wider than any screen (a damaged record or another screen's) comes back inside
// the frame, and is saved so.
TEST(ToolbarCustomizeDemo, ABandSavedPastTheScreenComesBackInsideTheFrame) {
  ScratchDir folder;
  const std::string config = folder / "config";
  ScopedEnv home("HOME", config.c_str());
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  const std::string scriptPath = folder / "close.script";
  std::ofstream(scriptPath) << "wait-window \"Toolbar Demo\"\n";
  const auto run = [&](const char* name) {
    const std::string logPath = folder / (std::string(name) + ".log");
    ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
    EXPECT_TRUE(pictavo::test::Run({TOOLBAR_DEMO, "--log", logPath, "--resources", Resources()}));
    return Lines(logPath);
  };
  const std::vector<std::string> first = run("first");
  const std::vector<int> placed = BarRect(first, kQuick);
  ASSERT_EQ(placed.size(), 4u);
  const int frameWidth = std::stoi(Value(first, "band"));
  // Header width and band width: 0x7fffffff each.
  ASSERT_TRUE(PatchBandRecord(RegistryFile(config), {11, 19}, "ffffff7f"));

  for (const char* name : {"second", "third"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> log = run(name);
    const std::vector<int> rect = BarRect(log, kQuick);
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_GE(rect[0], 0);
    EXPECT_LT(rect[0], frameWidth);
    EXPECT_GT(rect[2], rect[0]) << "the bar has width";
    EXPECT_LE(std::stoi(Value(log, "band")), frameWidth);
  }
}

// A tool list damaged between two runs loses its tools, but their keys and double-click stay in
// the managers' own values: the id they name is not handed to the next tool made.
TEST(ToolbarCustomizeDemo, ADamagedToolListGivesNoNewToolTheLostToolsKey) {
  ScratchDir folder;
  const std::string config = folder / "config";
  ScopedEnv home("HOME", config.c_str());
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  const auto run = [&](const char* name, const std::string& steps) {
    const std::string scriptPath = folder / (std::string(name) + ".script");
    std::ofstream(scriptPath) << "wait-window \"Toolbar Demo\"\n" << steps;
    const std::string logPath = folder / (std::string(name) + ".log");
    ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
    EXPECT_TRUE(pictavo::test::Run({TOOLBAR_DEMO, "--log", logPath, "--resources", Resources()}));
    return Lines(logPath);
  };
  const std::vector<std::string> first = run("first", "key Ctrl+J\n");
  ASSERT_EQ(Value(first, "tool keys"), "1");

  // The stored list cut to its first two bytes.
  const std::string registry = RegistryFile(config);
  std::vector<std::string> lines = Lines(registry);
  bool cut = false;
  for (std::string& line : lines) {
    const std::string head = "\"Tools\"=hex:";
    if (line.rfind(head, 0) == 0 && line.size() > head.size() + 4) {
      line = line.substr(0, head.size() + 4);
      cut = true;
    }
  }
  ASSERT_TRUE(cut);
  {
    std::ofstream out(registry, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
  }

  const std::string both = "key Ctrl+Shift+J\ndblclick " + std::to_string(kLog) + " 100 8\n";
  const std::vector<std::string> second = run("second", "key Ctrl+U\n" + both);
  std::string all;
  for (const std::string& l : second) all += l + "\n";
  EXPECT_EQ(Value(second, "tools"), "1") << all;
  EXPECT_EQ(std::count(second.begin(), second.end(), "tool Wipe"), 0) << all;
  EXPECT_EQ(std::count(second.begin(), second.end(), "made Wipe 32257"), 0) << "the lost tool's id: " << all;
}
