/*
 * Checks the script parser and the key-name reader on strings alone; no window is opened and no
 * step is played. Well-formed lines are parsed into ScriptStep records and compared field by field
 * with tables of expected values. Malformed scripts must fail with the number of the bad line and
 * a message containing the expected words. The tables double as the grammar: how words, quotes,
 * hexadecimal numbers, seconds and held keys are read. The parser hands results back through
 * pointers, so nearly all cases start from a fresh step list and error.
 */
#include <gtest/gtest.h>

#include "platform/base/VirtualKeys.h"
#include "platform/display/InputSynth.h"
#include "platform/display/Script.h"

namespace {

using pictavo::display::ParseKeyName;
using pictavo::display::ParseScript;
using pictavo::display::ScriptError;
using pictavo::display::ScriptStep;
using Kind = ScriptStep::Kind;

// One single-line script and the step it must give. Fields the step has no use for are compared
// too, so a row spells out their defaults: empty strings, ID 0, no point.
struct LineCase {
  const char* line;
  Kind kind;
  // The text once its surrounding quotes are gone; wait-file keeps its path here, not in `file`.
  std::string text;
  // The picture a snapshot writes or the file a wait-line reads; empty in the rows of other kinds.
  std::string file;
  UINT id;
  // Tells a click at 0 0 from one that gave no point. Without a point the step must still hold 0,
  // 0, because the coordinates are compared either way.
  bool hasPoint;
  POINT point;
  // Milliseconds, though the script gives seconds and may give a fraction: 0.5 becomes 500. Steps
  // that name no time get 30000.
  DWORD timeoutMs;
  // Set by sleep alone, which counts in milliseconds already.
  DWORD sleepMs;
};

// A number ending a wait is its time-out unless quotes take it into the text: `Save As 5` waits
// 5000 ms for "Save As", while `"Page 2"` keeps its digit and the default. Inside quotes a doubled
// quote stands for one, so `"x""a b"""` reads as x"a b". The type step is the exception: the rest
// of the line is taken as it stands, with its quotes, its digits and the space at its end. IDs may
// be hexadecimal: 0x3E9 is 3*256 + 14*16 + 9 = 1001.
const LineCase kLines[] = {
    {"wait-window Pictavo", Kind::kWaitWindow, "Pictavo", "", 0, false, {}, 30000, 0},
    {"wait-window Save As 5", Kind::kWaitWindow, "Save As", "", 0, false, {}, 5000, 0},
    {"wait-window \"Page 2\"", Kind::kWaitWindow, "Page 2", "", 0, false, {}, 30000, 0},
    {"wait-window \"Page 2\" 0.5", Kind::kWaitWindow, "Page 2", "", 0, false, {}, 500, 0},
    {"wait-shown \"Page 2\" 60", Kind::kWaitShown, "Page 2", "", 0, false, {}, 60000, 0},
    {"  click 1001  ", Kind::kClick, "", "", 1001, false, {}, 30000, 0},
    {"click 0x3E9 4 -2", Kind::kClick, "", "", 1001, true, {4, -2}, 30000, 0},
    {"dblclick 12 30 40", Kind::kDoubleClick, "", "", 12, true, {30, 40}, 30000, 0},
    {"rclick 12", Kind::kRightClick, "", "", 12, false, {}, 30000, 0},
    {"rclick 12 3 4", Kind::kRightClick, "", "", 12, true, {3, 4}, 30000, 0},
    {"click-item 1020 Home", Kind::kClickItem, "Home", "", 1020, false, {}, 30000, 0},
    {"dblclick-item 1073 \"Day two\"", Kind::kDoubleClickItem, "Day two", "", 1073, false, {}, 30000, 0},
    {"click-at 640 400", Kind::kClickAt, "", "", 0, true, {640, 400}, 30000, 0},
    {"rclick-at 5 6", Kind::kRightClickAt, "", "", 0, true, {5, 6}, 30000, 0},
    {"move-at 12 -3", Kind::kMoveAt, "", "", 0, true, {12, -3}, 30000, 0},
    {"press-at 7 8", Kind::kPressAt, "", "", 0, true, {7, 8}, 30000, 0},
    {"release-at 9 10", Kind::kReleaseAt, "", "", 0, true, {9, 10}, 30000, 0},
    {"press 0xE81A 30 8", Kind::kPress, "", "", 0xE81A, true, {30, 8}, 30000, 0},
    {"release 1 40 -2", Kind::kRelease, "", "", 1, true, {40, -2}, 30000, 0},
    {"click-popup 1", Kind::kClickPopup, "", "", 1, false, {}, 30000, 0},
    {"click-popup 1 20 30", Kind::kClickPopup, "", "", 1, true, {20, 30}, 30000, 0},
    {"command 32771", Kind::kCommand, "", "", 32771, false, {}, 30000, 0},
    {"type Hello  world ", Kind::kType, "Hello  world ", "", 0, false, {}, 30000, 0},
    {"type \"quoted\" 5", Kind::kType, "\"quoted\" 5", "", 0, false, {}, 30000, 0},
    {"snapshot out/desktop.png", Kind::kSnapshot, "", "out/desktop.png", 0, false, {}, 30000, 0},
    {"snapshot main.png Pictavo Studio",
     Kind::kSnapshot,
     "Pictavo Studio",
     "main.png",
     0,
     false,
     {},
     30000,
     0},
    {"snapshot \"my shot.png\" \"Save As\"",
     Kind::kSnapshot,
     "Save As",
     "my shot.png",
     0,
     false,
     {},
     30000,
     0},
    {"wait-file /tmp/out.mp4 120", Kind::kWaitFile, "/tmp/out.mp4", "", 0, false, {}, 120000, 0},
    {"wait-line log \"Preview titles\"", Kind::kWaitLine, "Preview titles", "log", 0, false, {}, 30000, 0},
    {"wait-line \"my log.txt\" ended 90", Kind::kWaitLine, "ended", "my log.txt", 0, false, {}, 90000, 0},
    {"wait-gone Encoding", Kind::kWaitGone, "Encoding", "", 0, false, {}, 30000, 0},
    {"wait-enabled 1445", Kind::kWaitEnabled, "", "", 1445, false, {}, 30000, 0},
    {"wait-enabled 1445 60", Kind::kWaitEnabled, "", "", 1445, false, {}, 60000, 0},
    {"wait-disabled 0x5A5 2.5", Kind::kWaitDisabled, "", "", 1445, false, {}, 2500, 0},
    {"wait-focus 1354", Kind::kWaitFocus, "", "", 1354, false, {}, 30000, 0},
    {"wait-focus 0x64 2", Kind::kWaitFocus, "", "", 100, false, {}, 2000, 0},
    {"wait-text 100 Stop[00:01", Kind::kWaitText, "Stop[00:01", "", 100, false, {}, 30000, 0},
    {"wait-text 100 \"Virtual recorder\" 45",
     Kind::kWaitText,
     "Virtual recorder",
     "",
     100,
     false,
     {},
     45000,
     0},
    {"wait-text 0x64 \"5\"", Kind::kWaitText, "5", "", 100, false, {}, 30000, 0},
    {"wait-text 100 \"x\"\"a b\"\"\" 9", Kind::kWaitText, "x\"a b\"", "", 100, false, {}, 9000, 0},
    {"wait-text 100 \"\"\"\"", Kind::kWaitText, "\"", "", 100, false, {}, 30000, 0},
    {"wait-item 1022 \"1024 x 768\" 60", Kind::kWaitItem, "1024 x 768", "", 1022, false, {}, 60000, 0},
    {"wait-no-item 1073 \"File System (/)\" 5",
     Kind::kWaitNoItem,
     "File System (/)",
     "",
     1073,
     false,
     {},
     5000,
     0},
    {"sleep 250", Kind::kSleep, "", "", 0, false, {}, INFINITE, 250},
};

TEST(ScriptParser, ReadsEachKindOfStep) {
  for (const LineCase& c : kLines) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    // An ASSERT, since steps[0] is read below; the first row that does not parse ends the whole
    // test with the parser's own message.
    ASSERT_TRUE(ParseScript(c.line, &steps, &error)) << c.line << ": " << error.message;
    ASSERT_EQ(steps.size(), 1u) << c.line;
    const ScriptStep& s = steps[0];
    EXPECT_EQ(s.kind, c.kind) << c.line;
    EXPECT_EQ(s.text, c.text) << c.line;
    EXPECT_EQ(s.file, c.file) << c.line;
    EXPECT_EQ(s.id, c.id) << c.line;
    EXPECT_EQ(s.hasPoint, c.hasPoint) << c.line;
    EXPECT_EQ(s.point.x, c.point.x) << c.line;
    EXPECT_EQ(s.point.y, c.point.y) << c.line;
    EXPECT_EQ(s.timeoutMs, c.timeoutMs) << c.line;
    EXPECT_EQ(s.sleepMs, c.sleepMs) << c.line;
    EXPECT_EQ(s.line, 1);
  }
}

// Five steps come from one script here, so their order in the list is tested along with their
// fields. The second ID of the first drag is hexadecimal: 0x3EA is 1002.
TEST(ScriptParser, ReadsDragsAndWheelTurns) {
  std::vector<ScriptStep> steps;
  ScriptError error;
  ASSERT_TRUE(ParseScript(
      "drag 1001 5 6 0x3EA 70 -8\nwheel 300 -3\nwheel 300 2\ndrag 1 0 0 2 0 0 Ctrl+alt\nwheel 300 4 across\n",
      &steps, &error))
      << error.message;
  ASSERT_EQ(steps.size(), 5u);
  // The wheel turns up and down unless the line ends in the word "across"; steps 1 and 4 are the
  // two forms.
  EXPECT_FALSE(steps[1].across);
  EXPECT_TRUE(steps[4].across);
  EXPECT_EQ(steps[4].notches, 4);
  EXPECT_EQ(steps[0].modifiers, 0u);
  // Names of held keys are matched whatever their case, so "Ctrl+alt" sets both flags.
  EXPECT_EQ(steps[3].modifiers, static_cast<UINT>(MOD_CONTROL | MOD_ALT));
  EXPECT_EQ(steps[0].kind, Kind::kDrag);
  EXPECT_EQ(steps[0].id, 1001u);
  EXPECT_EQ(steps[0].point.x, 5);
  EXPECT_EQ(steps[0].point.y, 6);
  EXPECT_EQ(steps[0].id2, 1002u);
  EXPECT_EQ(steps[0].point2.x, 70);
  EXPECT_EQ(steps[0].point2.y, -8);
  EXPECT_EQ(steps[1].kind, Kind::kWheel);
  EXPECT_EQ(steps[1].id, 300u);
  // The count keeps its sign, which gives the direction; zero is refused in the table of bad
  // lines.
  EXPECT_EQ(steps[1].notches, -3);
  EXPECT_EQ(steps[2].notches, 2);
}

// After the coordinates a drag may name held keys and the word "hold", in either order. A drag
// from control to control takes six numbers, two of them IDs, so `drag 1 2 3 4 5 6` runs from (2,
// 3) in control 1 to (5, 6) in control 4. A drag-at takes four, all of them coordinates.
TEST(ScriptParser, ReadsHeldDragsAndDragsBetweenDesktopPoints) {
  struct Case {
    const char* line;
    Kind kind;
    // True only when the line says "hold"; held keys alone leave it false, as the row with Alt
    // shows.
    bool hold;
    UINT modifiers;
    POINT from, to;
  };
  const Case cases[] = {
      {"drag 1 2 3 4 5 6 hold", Kind::kDrag, true, 0, {2, 3}, {5, 6}},
      {"drag 1 2 3 4 5 6 Shift hold", Kind::kDrag, true, MOD_SHIFT, {2, 3}, {5, 6}},
      {"drag 1 2 3 4 5 6 hold Ctrl", Kind::kDrag, true, MOD_CONTROL, {2, 3}, {5, 6}},
      {"drag 1 2 3 4 5 6 Alt", Kind::kDrag, false, MOD_ALT, {2, 3}, {5, 6}},
      {"drag-at 300 40 -20 700", Kind::kDragAt, false, 0, {300, 40}, {-20, 700}},
      {"drag-at 1 2 3 4 Ctrl+Shift", Kind::kDragAt, false, MOD_CONTROL | MOD_SHIFT, {1, 2}, {3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    ASSERT_TRUE(ParseScript(c.line, &steps, &error)) << c.line << ": " << error.message;
    ASSERT_EQ(steps.size(), 1u) << c.line;
    EXPECT_EQ(steps[0].kind, c.kind) << c.line;
    EXPECT_EQ(steps[0].hold, c.hold) << c.line;
    EXPECT_EQ(steps[0].modifiers, c.modifiers) << c.line;
    EXPECT_EQ(steps[0].point.x, c.from.x) << c.line;
    EXPECT_EQ(steps[0].point.y, c.from.y) << c.line;
    EXPECT_EQ(steps[0].point2.x, c.to.x) << c.line;
    EXPECT_EQ(steps[0].point2.y, c.to.y) << c.line;
  }
}

TEST(ScriptParser, ReadsHoversAndRefusesOnesWithoutAPoint) {
  std::vector<ScriptStep> steps;
  ScriptError error;
  ASSERT_TRUE(ParseScript("move 100 40 7\n", &steps, &error)) << error.message;
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, Kind::kMove);
  EXPECT_EQ(steps[0].id, 100u);
  EXPECT_EQ(steps[0].point.x, 40);
  EXPECT_EQ(steps[0].point.y, 7);
  // A click may leave its point out and take the centre, but a hover needs one. The step list and
  // error of the good parse are used again, so the failing call has to set the error's line
  // itself.
  EXPECT_FALSE(ParseScript("move 100\n", &steps, &error));
  EXPECT_EQ(error.line, 1);
}

// After the ID and the point each remaining word is one path, in the order given. Quotes keep a
// path with spaces whole, and its upper-case letters stay as written.
TEST(ScriptParser, ReadsDesktopDropsWithTheirPaths) {
  std::vector<ScriptStep> steps;
  ScriptError error;
  ASSERT_TRUE(ParseScript("drop 1072 60 20 /v/clip.mp4 \"/my photos/A B.JPG\"\n", &steps, &error))
      << error.message;
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, Kind::kDropFiles);
  EXPECT_EQ(steps[0].id, 1072u);
  EXPECT_EQ(steps[0].point.x, 60);
  EXPECT_EQ(steps[0].point.y, 20);
  EXPECT_EQ(steps[0].files, (std::vector<std::string>{"/v/clip.mp4", "/my photos/A B.JPG"}));
}

TEST(ScriptParser, SkipsCommentsAndBlankLinesAndCountsEveryLine) {
  std::vector<ScriptStep> steps;
  ScriptError error;
  ASSERT_TRUE(ParseScript("# open the album\r\n\r\nwait-window Album\r\n   # indented comment\n\tkey Enter\n",
                          &steps, &error));
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[0].text, "Album");
  // The source is the line without its carriage return; failure messages of the player quote it,
  // so a stray one would show up there.
  EXPECT_EQ(steps[0].source, "wait-window Album");
  EXPECT_EQ(steps[1].line, 5);
  // The key name is turned into a key code while parsing, so a misspelt key stops the script
  // before any step runs.
  EXPECT_EQ(steps[1].key, static_cast<UINT>(VK_RETURN));
}

// The whole script is refused at its first bad line, even when good steps come before it. Each row
// gives the number of that line and words its message must contain.
TEST(ScriptParser, NamesTheFirstBadLine) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  // Several rows mark the edges of the grammar. The second "hold" is read as the name of a held
  // key and refused as one, while two key words without "hold" between them are one word too many.
  // In `wait-line log.txt Preview titles` the unquoted second word lands where the seconds belong.
  // ID 70000 is too large, though 0xE81A (59418) is accepted above. Step names depend on case,
  // unlike key names: "Click" is unknown.
  const Case cases[] = {
      {"wait-window A\nclick\n", 2, "expected ID [X Y]: click"},
      {"click 1 2\n", 1, "expected ID [X Y]: click 1 2"},
      {"click seven\n", 1, "bad ID: seven"},
      {"rclick\n", 1, "expected ID [X Y]: rclick"},
      {"click-item 1020\n", 1, "expected ID TEXT: click-item 1020"},
      {"dblclick-item 1073 Day two\n", 1, "expected ID TEXT: dblclick-item 1073 Day two"},
      {"drag 1 2 3 4 5\n", 1, "expected ID X Y ID2 X2 Y2"},
      {"drag 1 2 3 x 5 6\n", 1, "bad ID: x"},
      {"drag 1 2 3 4 5 6 Meta\n", 1, "unknown keys held: Meta"},
      {"drag 1 2 3 4 5 6 Ctrl+\n", 1, "unknown keys held: Ctrl+"},
      {"drag 1 2 3 4 5 6 Ctrl Alt\n", 1, "expected ID X Y ID2 X2 Y2"},
      {"drag 1 2 3 4 5 6 hold hold\n", 1, "unknown keys held: hold"},
      {"drag 1 2 3 4 5 6 Ctrl hold Alt\n", 1, "expected ID X Y ID2 X2 Y2"},
      {"drag-at 1 2 3\n", 1, "expected X Y X2 Y2"},
      {"drag-at 1 2 3 4 Meta\n", 1, "unknown keys held: Meta"},
      {"drag-at 1 2 x 4\n", 1, "bad coordinates"},
      {"move-at 5\n", 1, "expected X Y"},
      {"press-at 5 6 7\n", 1, "expected X Y"},
      {"release-at\n", 1, "expected X Y"},
      {"press 1 2\n", 1, "expected ID X Y"},
      {"release 1 2 3 4\n", 1, "expected ID X Y"},
      {"rclick-at 1 2 3\n", 1, "expected X Y"},
      {"click-popup 1 2\n", 1, "expected ID [X Y]"},
      {"wheel 5\n", 1, "expected ID N"},
      {"wheel 5 0\n", 1, "expected ID N"},
      {"wheel 5 up\n", 1, "expected ID N"},
      {"wheel 5 2 sideways\n", 1, "expected ID N"},
      {"click 70000\n", 1, "bad ID: 70000"},
      {"\n\nclick-at 5\n", 3, "expected X Y"},
      {"command\n", 1, "expected ID"},
      {"key Ctrl+\n", 1, "unknown key: Ctrl+"},
      {"key F13\n", 1, "unknown key: F13"},
      {"type\n", 1, "the text is missing"},
      {"wait-window\n", 1, "the text is missing"},
      {"wait-window \"Open 4\n", 1, "a quote is not closed"},
      {"snapshot\n", 1, "expected FILE.png [TEXT]"},
      {"sleep soon\n", 1, "expected MS"},
      {"wait-enabled\n", 1, "expected ID [SECONDS]"},
      {"drop 5 1 2\n", 1, "expected ID X Y PATH..."},
      {"drop 5 x 2 /a.mp4\n", 1, "bad coordinates"},
      {"wait-enabled 5 6 7\n", 1, "expected ID [SECONDS]"},
      {"wait-disabled 5 soon\n", 1, "bad SECONDS: soon"},
      {"wait-text 5\n", 1, "expected ID TEXT [SECONDS]"},
      {"wait-text 5 Two words here\n", 1, "expected ID TEXT [SECONDS]"},
      {"wait-text 5 Done soon\n", 1, "bad SECONDS: soon"},
      {"wait-text 5 \"\"\n", 1, "the text is missing"},
      {"wait-text x Done\n", 1, "bad ID: x"},
      {"wait-item 1022\n", 1, "expected ID TEXT [SECONDS]"},
      {"wait-no-item 1022\n", 1, "expected ID TEXT [SECONDS]"},
      {"wait-item 1022 1024 x 768\n", 1, "expected ID TEXT [SECONDS]"},
      {"sleep -5\n", 1, "expected MS"},
      {"wait-line log.txt\n", 1, "expected FILE TEXT [SECONDS]"},
      {"wait-line log.txt Preview titles\n", 1, "bad SECONDS: titles"},
      {"wait-line log.txt \"\"\n", 1, "the text is missing"},
      {"# fine\nwait-gone X\nClick 5\n", 3, "unknown step \"Click\""},
      {"hover 5\n", 1, "unknown step \"hover\""},
  };
  for (const Case& c : cases) {
    std::vector<ScriptStep> steps;
    ScriptError error;
    // An EXPECT is enough, because no step is read afterwards; one row that fails leaves the
    // others to be tried.
    EXPECT_FALSE(ParseScript(c.script, &steps, &error)) << c.script;
    EXPECT_EQ(error.line, c.line) << c.script;
    // Only a part of the message is compared, so the parser may put more words around it.
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.script << " gave: " << error.message;
  }
}

// Modifiers may come in any order and case, but the key itself stands last. A letter gives its
// upper-case code whether or not Shift is named: "ctrl+shift+z" gives 'Z' with both flags.
TEST(ScriptParser, ReadsKeyNamesWithModifiers) {
  struct Case {
    const char* name;
    UINT key;
    UINT modifiers;
  };
  const Case cases[] = {
      {"Enter", VK_RETURN, 0},
      {"escape", VK_ESCAPE, 0},
      {"Tab", VK_TAB, 0},
      {"Space", VK_SPACE, 0},
      {"Backspace", VK_BACK, 0},
      {"Delete", VK_DELETE, 0},
      {"Up", VK_UP, 0},
      {"Down", VK_DOWN, 0},
      {"Left", VK_LEFT, 0},
      {"Right", VK_RIGHT, 0},
      {"Home", VK_HOME, 0},
      {"End", VK_END, 0},
      {"PageUp", VK_PRIOR, 0},
      {"PageDown", VK_NEXT, 0},
      {"F1", VK_F1, 0},
      {"F12", VK_F12, 0},
      {"Ctrl+S", 'S', MOD_CONTROL},
      {"Alt+F4", VK_F4, MOD_ALT},
      {"Shift+Tab", VK_TAB, MOD_SHIFT},
      {"ctrl+shift+z", 'Z', MOD_CONTROL | MOD_SHIFT},
      {"Alt+Ctrl+Delete", VK_DELETE, MOD_ALT | MOD_CONTROL},
      {"7", '7', 0},
  };
  for (const Case& c : cases) {
    UINT key = 0;
    UINT modifiers = 0;
    ASSERT_TRUE(ParseKeyName(c.name, &key, &modifiers)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
    EXPECT_EQ(modifiers, c.modifiers) << c.name;
  }
  // A modifier is no key by itself, nothing may follow the key, and two letters are not a key
  // name. F0 and F25 mark both ends of the function keys. What the outputs hold after a refusal is
  // not tested.
  for (const char* bad : {"", "Ctrl", "Ctrl+", "F0", "F25", "Hyper+A", "AB", "Enter+Ctrl"}) {
    UINT key = 0;
    UINT modifiers = 0;
    EXPECT_FALSE(ParseKeyName(bad, &key, &modifiers)) << bad;
  }
}

}  // namespace
