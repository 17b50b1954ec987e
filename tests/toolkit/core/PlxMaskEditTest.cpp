// The masked edit of the property list: the 12/34 field (two groups of two digits around a
// slash), the mask characters, deletion, caret keys, paste and a plain field of valid characters.
#include "toolkit/core/PlxMaskEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kernel/GlobalMemory.h"
#include "tests/support/MessagePump.h"

namespace {

// Plays short lists of keys, selections and pastes into a live CPlxMaskEdit window and compares
// the text and selection they leave with tables of expected results. Make builds the field for a
// case, Play sends one message after another and drains the queue between them, and Text or GetSel
// reads the outcome. The field object is shared by the cases of a test, so Make must run before
// each of them to put back the starting text and caret. The tests of single mask characters and of
// assigned text use field objects that have no window.
struct Action {
  enum Kind { kChar, kKey, kSelect, kPaste, kCtrlV, kShiftInsert } kind;
  UINT value = 0;
  int from = 0, to = 0;
  const char* text = nullptr;
};

Action Char(char c) {
  // Going through unsigned char keeps a character above 127 from being sign-extended: byte 0xE9
  // stays 0xE9 as a UINT and does not become 0xFFFFFFE9.
  return {Action::kChar, static_cast<UINT>(static_cast<unsigned char>(c))};
}
Action Key(UINT vk) {
  return {Action::kKey, vk};
}
Action Select(int from, int to) {
  return {Action::kSelect, 0, from, to};
}
// The clipboard holds `text`, then the paste arrives by the road given: WM_PASTE (the property
// list's clipboard keys), Ctrl+V or Shift+Insert typed in the field itself.
Action Paste(const char* text, Action::Kind road = Action::kPaste) {
  // The zeros fill value, from and to, because the members are initialised in the order they are
  // declared and text comes last.
  return {road, 0, 0, 0, text};
}

// Holds one modifier in the thread's keyboard state for the scope.
class HeldKey {
 public:
  explicit HeldKey(int key) {
    BYTE keys[256] = {};
    // The high bit, 0x80, marks a key as down. The call below replaces the whole table of 256
    // keys, so other keys count as up.
    keys[key] = 0x80;
    ::SetKeyboardState(keys);
  }
  // Releases every key and does not restore an earlier state, so two HeldKey objects must not be
  // nested: the inner one would also release the outer one's modifier.
  ~HeldKey() {
    BYTE none[256] = {};
    ::SetKeyboardState(none);
  }
};

class PlxMaskEditField : public ::testing::Test {
 protected:
  void SetUp() override {
    const CString cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    ASSERT_TRUE(parent.CreateEx(0, cls, "mask", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 40), nullptr, 0));
  }
  // Destroying the parent also destroys the field's window, which is its child.
  void TearDown() override { parent.DestroyWindow(); }

  // A field of the template and mask (none when null) holding `initial`.
  void Make(const char* tmpl, const char* mask, const char* valid = nullptr, const char* initial = nullptr) {
    // The object outlives its window from case to case, and a CWnd can be attached to only one
    // window at a time, so the old window goes before Create.
    if (edit.GetSafeHwnd()) edit.DestroyWindow();
    // Make takes the template first and EnableMask takes the mask first, so the two are swapped
    // here. The blank is what an unfilled place shows: "__/__" reads "  /  ".
    if (tmpl) edit.EnableMask(mask, tmpl, ' ');
    if (valid) edit.SetValidChars(valid);
    // A failed assertion returns from Make only; the calling test goes on.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 180, 20), &parent, 3));
    if (initial) edit.SetWindowText(initial);
    edit.SetFocus();
    // Puts the caret at the start, so a case without a Select action begins at position 0.
    edit.SetSel(0, 0);
  }
  void Play(const std::vector<Action>& actions) {
    for (const Action& a : actions) {
      switch (a.kind) {
        case Action::kChar:
          edit.SendMessage(WM_CHAR, a.value);
          break;
        case Action::kKey:
          edit.SendMessage(WM_KEYDOWN, a.value);
          // Messages sent directly pass no TranslateMessage, so the WM_CHAR that a real Backspace
          // produces after its key-down is sent by hand.
          if (a.value == VK_BACK) edit.SendMessage(WM_CHAR, VK_BACK);
          break;
        case Action::kSelect:
          edit.SetSel(a.from, a.to);
          break;
        case Action::kPaste:
        case Action::kCtrlV:
        case Action::kShiftInsert: {
          ASSERT_TRUE(OpenClipboard(parent.GetSafeHwnd()));
          EmptyClipboard();
          const size_t n = std::strlen(a.text) + 1;
          // Clipboard memory must be movable. Once SetClipboardData succeeds the system owns the
          // block, so it is not freed here. The size counts the terminating null: "56" takes 3
          // bytes.
          HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, n);
          std::memcpy(GlobalLock(memory), a.text, n);
          GlobalUnlock(memory);
          SetClipboardData(CF_TEXT, memory);
          CloseClipboard();
          if (a.kind == Action::kCtrlV) {
            // The modifier stays down until the end of this branch and so covers both messages.
            // 0x16 is the control character that Ctrl+V generates.
            HeldKey ctrl(VK_CONTROL);
            edit.SendMessage(WM_KEYDOWN, 'V');
            edit.SendMessage(WM_CHAR, 0x16);
          } else if (a.kind == Action::kShiftInsert) {
            HeldKey shift(VK_SHIFT);
            edit.SendMessage(WM_KEYDOWN, VK_INSERT);
          } else {
            edit.SendMessage(WM_PASTE);
          }
          break;
        }
      }
      // Handles whatever the action posted before the next action or check looks at the field.
      pictavo::test::PumpPending();
    }
  }
  CString Text() {
    CString text;
    edit.GetWindowText(text);
    return text;
  }

  CWnd parent;
  CPlxMaskEdit edit;
};

}  // namespace

TEST_F(PlxMaskEditField, TypingDeletingAndMovingInTheDateLikeField) {
  struct Case {
    const char* what;
    const char* initial;  // window text before the actions
    std::vector<Action> actions;
    const char* text;
    int selStart, selEnd;
  };
  // Positions count the slash: 0-2 spans the first group and 3-5 the second. A deletion shifts
  // characters within its own group only: Backspace at 1 in "12/34" removes the 1, moves the 2 to
  // the front and blanks the place it left, giving "2 /34" while the 34 stays put.
  const Case cases[] = {
      {"four digits jump the slash", nullptr, {Char('1'), Char('2'), Char('3'), Char('4')}, "12/34", 5, 5},
      {"a letter is refused", nullptr, {Char('a')}, "  /  ", 0, 0},
      {"typing over the slash selects the group", "12/34", {Select(1, 4), Char('5')}, "12/34", 0, 2},
      {"typing over a run shifts it", "12/34", {Select(0, 1), Char('9')}, "92/34", 1, 1},
      {"Backspace at the second group's start moves only",
       "12/34",
       {Select(3, 3), Key(VK_BACK)},
       "12/34",
       2,
       2},
      {"Backspace at the first group's start beeps", "12/34", {Key(VK_BACK)}, "12/34", 0, 0},
      {"Backspace inside a group shifts left", "12/34", {Select(1, 1), Key(VK_BACK)}, "2 /34", 0, 0},
      {"Delete at a group's end beeps", "12/34", {Select(2, 2), Key(VK_DELETE)}, "12/34", 2, 2},
      {"Delete inside a group shifts left", "12/34", {Select(3, 3), Key(VK_DELETE)}, "12/4 ", 3, 3},
      {"Delete over a selection blanks the run's end",
       "12/34",
       {Select(0, 2), Key(VK_DELETE)},
       "  /34",
       0,
       0},
      {"Home goes to the group's start", "12/34", {Select(4, 4), Key(VK_HOME)}, "12/34", 3, 3},
      {"End goes to the group's end", "12/34", {Select(0, 0), Key(VK_END)}, "12/34", 2, 2},
      {"Right at a group's end jumps the slash", "12/34", {Select(2, 2), Key(VK_RIGHT)}, "12/34", 3, 3},
      {"Left at the first group's start beeps", "12/34", {Key(VK_LEFT)}, "12/34", 0, 0},
      {"a paste inside a group overwrites", "12/34", {Select(3, 3), Paste("56")}, "12/56", 3, 3},
      {"a paste crossing the slash with another character is refused",
       "12/34",
       {Select(0, 0), Paste("1x3")},
       "12/34",
       0,
       0},
      {"text set by the owner that breaks the mask is undone", nullptr, {}, "  /  ", 0, 0},
  };
  for (const Case& c : cases) {
    Make("__/__", "DD/DD", nullptr, c.initial);
    // The case is recognised by its description, so this string and the one in the table must be
    // changed together.
    if (std::strcmp(c.what, "text set by the owner that breaks the mask is undone") == 0)
      edit.SetWindowText("ab/cd");
    Play(c.actions);
    EXPECT_STREQ(Text(), c.text) << c.what;
    int s = 0, e = 0;
    edit.GetSel(s, e);
    // A case without actions checks the text only; its selection columns are not compared.
    if (c.actions.empty()) continue;
    EXPECT_EQ(s, c.selStart) << c.what;
    EXPECT_EQ(e, c.selEnd) << c.what;
  }
}

TEST_F(PlxMaskEditField, MaskCharactersAcceptTheirClasses) {
  struct Case {
    char mask;
    const char* accepted;
    const char* refused;
  };
  // The lower-case classes also take a blank, which D, C and A refuse. For 'x', which is no mask
  // character, the empty accepted string runs no checks and both refused characters must fail.
  const Case cases[] = {{'D', "09", "a -"}, {'d', "5 ", "a"},  {'C', "aZ", "1 "},  {'c', "b ", "2"},
                        {'A', "a1", " -"},  {'a', "b2 ", "-"}, {'+', "+- ", "1a"}, {'x', "", "a1 "}};
  CPlxMaskEdit probe;
  for (const Case& c : cases) {
    for (const char* p = c.accepted; *p; ++p) EXPECT_TRUE(probe.MatchesMaskChar(*p, c.mask)) << c.mask << *p;
    for (const char* p = c.refused; *p; ++p) EXPECT_FALSE(probe.MatchesMaskChar(*p, c.mask)) << c.mask << *p;
  }
}

TEST_F(PlxMaskEditField, AssignTextCountsInputsAndLiterals) {
  struct Case {
    const char* text;
    BOOL literals;
    BOOL ok;
    const char* model;
  };
  // With literals TRUE the text must carry the slash in its place; with FALSE it holds the input
  // characters alone. So "12345" has one digit too many for four places and "12-34" has the wrong
  // literal. A refused text leaves nothing behind: "1a" does not even keep its 1.
  const Case cases[] = {{"1234", FALSE, TRUE, "12/34"},   {"12345", FALSE, FALSE, "  /  "},
                        {"12/345", TRUE, FALSE, "  /  "}, {"12/34", TRUE, TRUE, "12/34"},
                        {"12-34", TRUE, FALSE, "  /  "},  {"1a", FALSE, FALSE, "  /  "}};
  for (const Case& c : cases) {
    CPlxMaskEdit field;
    field.EnableMask("DD/DD", "__/__", ' ');
    EXPECT_EQ(field.AssignText(c.text, c.literals), c.ok) << c.text;
    EXPECT_STREQ(field.GetFullText(), c.model) << c.text;
  }
  CPlxMaskEdit field;
  field.EnableMask("DD/DD", "__/__", ' ');
  // Blanks may stand for unfilled places here although D refuses a typed blank. GetInputChars
  // leaves them out with FALSE and keeps them with TRUE, and drops the slash both times.
  field.AssignText("1 /3 ", TRUE);
  EXPECT_STREQ(field.GetInputChars(FALSE), "13");
  EXPECT_STREQ(field.GetInputChars(TRUE), "1 3 ");
}

TEST_F(PlxMaskEditField, ATemplateWithoutInputsRefusesEveryKey) {
  // Without an underscore the template offers no place for input, so a digit, End and Delete must
  // all leave it unchanged.
  Make("--", "DD");
  Play({Char('1'), Key(VK_END), Key(VK_DELETE)});
  EXPECT_STREQ(Text(), "--");
}

TEST_F(PlxMaskEditField, ValidCharactersWithoutAMaskFilterTyping) {
  Make(nullptr, nullptr, "0123456789", "12");
  // End puts the caret after the 2; then the letter and the blank are refused and only the 5 is
  // added.
  Play({Key(VK_END), Char('a'), Char('5'), Char(' ')});
  EXPECT_STREQ(Text(), "125");
  // A blank is an ordinary character when the valid set names it.
  Make(nullptr, nullptr, " ", "");
  Play({Char('x'), Char(' ')});
  EXPECT_STREQ(Text(), " ");
}

// A cell of digits (a bit rate): whatever road a paste takes, it replaces the selection and is
// held to the characters typing takes; a refused paste leaves the value as it was.
TEST_F(PlxMaskEditField, APasteInAPlainFieldReplacesTheSelectionWithValidCharactersOnly) {
  struct Case {
    const char* what;
    std::vector<Action> actions;
    const char* text;
  };
  // Select(0, -1) takes in the whole text. Selecting 1 to 3 of "4000" and pasting "5" joins 4, 5
  // and the last 0 into "450". A paste with one invalid character is refused whole and not
  // filtered, so "1280x720" does not turn into 1280720.
  const Case cases[] = {
      {"digits over the whole value", {Select(0, -1), Paste("2500")}, "2500"},
      {"digits over the selection only", {Select(1, 3), Paste("5")}, "450"},
      {"digits at the caret", {Select(4, 4), Paste("0")}, "40000"},
      {"a frame size over the value", {Select(0, -1), Paste("1280x720")}, "4000"},
      {"a frame size by Ctrl+V", {Select(0, -1), Paste("1280x720", Action::kCtrlV)}, "4000"},
      {"a frame size by Shift+Insert", {Select(0, -1), Paste("1280x720", Action::kShiftInsert)}, "4000"},
      {"digits by Ctrl+V", {Select(0, -1), Paste("3000", Action::kCtrlV)}, "3000"},
      {"digits by Shift+Insert", {Select(0, 1), Paste("8", Action::kShiftInsert)}, "8000"},
      {"a blank in a number", {Select(0, -1), Paste("2 500")}, "4000"},
  };
  for (const Case& c : cases) {
    Make(nullptr, nullptr, "0123456789", "4000");
    Play(c.actions);
    EXPECT_STREQ(Text(), c.text) << c.what;
    // The text the control keeps for itself must match what its window shows, after a refused
    // paste as well.
    EXPECT_STREQ(edit.GetFullText(), c.text) << c.what;
  }
}
