#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "ControlFixture.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/GlobalMemory.h"
#include "tests/support/LineInk.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SnapshotPath.h"
#include "tests/support/TextReference.h"

using namespace testing_user;

namespace {

class EditControl : public ControlTest {
 protected:
  HWND MakeEdit(DWORD style = ES_AUTOHSCROLL, const char* text = "", RECT rect = RECT{10, 10, 210, 34}) {
    HWND edit = Make(WC_EDIT, style | WS_BORDER, rect, 100, text);
    SetFocus(edit);
    PumpPending();
    Recorder::Get().Clear();
    return edit;
  }
  static std::pair<DWORD, DWORD> Sel(HWND edit) {
    DWORD from = 0, to = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
  }
};

struct Stroke {
  std::initializer_list<UINT> modifiers;
  UINT key;
};

TEST_F(EditControl, KeyboardMovesAndExtendsTheSelection) {
  struct Case {
    int anchor, caret;
    std::vector<Stroke> keys;
    DWORD from, to;
  };
  const Case cases[] = {
      {0, 0, {{{VK_SHIFT}, VK_RIGHT}}, 0, 1},
      {0, 0, {{{VK_CONTROL}, VK_RIGHT}}, 6, 6},  // past "hello "
      {11, 11, {{{VK_CONTROL}, VK_LEFT}}, 6, 6},
      {3, 3, {{{VK_SHIFT}, VK_END}}, 3, 11},
      {5, 5, {{{VK_SHIFT}, VK_HOME}}, 0, 5},
      {0, 5, {{{}, VK_RIGHT}}, 5, 5},  // a selection collapses to its end
      {0, 5, {{{}, VK_LEFT}}, 0, 0},
      {6, 6, {{{VK_CONTROL, VK_SHIFT}, VK_RIGHT}}, 6, 11},
      {4, 4, {{{VK_SHIFT}, VK_LEFT}, {{VK_SHIFT}, VK_LEFT}, {{VK_SHIFT}, VK_RIGHT}}, 3, 4},
  };
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "hello world");
  for (const Case& c : cases) {
    SendMessage(edit, EM_SETSEL, c.anchor, c.caret);
    for (const Stroke& k : c.keys) Chord(k.modifiers, k.key);
    EXPECT_EQ(Sel(edit), std::make_pair(c.from, c.to)) << c.anchor << "," << c.caret;
  }
}

TEST_F(EditControl, MouseSelectsByDragAndWordsByDoubleClick) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "hello world");
  auto pointOf = [&](int pos) {
    const LRESULT r = SendMessage(edit, EM_POSFROMCHAR, pos, 0);
    return POINT{static_cast<SHORT>(LOWORD(r)), static_cast<SHORT>(HIWORD(r)) + 3};
  };
  using pictavo::user::InjectMouseButton;
  using pictavo::user::InjectMouseMove;
  using pictavo::user::MouseButton;
  InjectMouseMove(ScreenOf(edit, pointOf(1)));
  InjectMouseButton(MouseButton::kLeft, true);
  InjectMouseMove(ScreenOf(edit, pointOf(4)));
  InjectMouseButton(MouseButton::kLeft, false);
  PumpPending();
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{1}, DWORD{4}));

  POINT inWorld = pointOf(8);
  inWorld.x += 1;
  Click(edit, inWorld);
  Click(edit, inWorld);  // the second press within the double-click time
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{6}, DWORD{11}));
}

TEST_F(EditControl, TypingNotifiesUpdateThenChange) {
  HWND edit = MakeEdit();
  Type("a");
  EXPECT_EQ(Codes(), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(Notes().front().first, 100);
  EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
  SetWindowText(edit, "b");
  EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
  Recorder::Get().Clear();
  SetFocus(parent);
  SetFocus(edit);
  EXPECT_EQ(Codes(), (std::vector<int>{EN_KILLFOCUS, EN_SETFOCUS}));
}

TEST_F(EditControl, UndoSwapsWithTheTextBeforeTheLastChange) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "");
  Type("abc");
  EXPECT_EQ(TextOf(edit), "abc");
  EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessage(edit, EM_UNDO, 0, 0));  // typing is one unit
  EXPECT_EQ(TextOf(edit), "");
  SendMessage(edit, EM_UNDO, 0, 0);  // undoing the undo
  EXPECT_EQ(TextOf(edit), "abc");
  Chord({VK_CONTROL}, 'Z');
  EXPECT_EQ(TextOf(edit), "");
  SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessage(edit, EM_UNDO, 0, 0));
  Type("x");
  SetWindowText(edit, "new");
  EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
}

TEST_F(EditControl, LimitKeepsWhatFitsWholeCharacters) {
  struct Case {
    UINT limit;
    const char* before;
    const char* typed;
    const char* after;
    bool maxText;
  };
  const Case cases[] = {
      {5, "", "abcdefg", "abcde", true},
      {5, "abc", "de", "abcde", false},
      {4, "", "a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9", true},  // a, e acute, euro: the euro sign does not fit
      {3, "abc", "d", "abc", true},
  };
  HWND edit = MakeEdit();
  for (const Case& c : cases) {
    SetWindowText(edit, c.before);
    SendMessage(edit, EM_SETSEL, 0x7FFF, 0x7FFF);
    SendMessage(edit, EM_LIMITTEXT, c.limit, 0);
    EXPECT_EQ(static_cast<UINT>(SendMessage(edit, EM_GETLIMITTEXT, 0, 0)), c.limit);
    Recorder::Get().Clear();
    Type(c.typed);
    EXPECT_EQ(TextOf(edit), c.after) << c.typed;
    const auto codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT) > 0, c.maxText) << c.typed;
  }
}

TEST_F(EditControl, StylesFilterWhatIsTyped) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* after;
  };
  const Case cases[] = {
      {ES_NUMBER, "12a3", "123"},
      {ES_UPPERCASE, "Abc", "ABC"},
      {ES_LOWERCASE, "AbC", "abc"},
      {ES_READONLY, "abc", ""},
  };
  for (const Case& c : cases) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL | c.style);
    Type(c.typed);
    EXPECT_EQ(TextOf(edit), c.after) << c.typed;
    DestroyWindow(edit);
  }
}

// A number-only edit that refuses a character says so in a balloon under itself ("1,5" is no
// silent 15); the balloon goes at the next accepted character and when the edit loses the focus.
TEST_F(EditControl, ANumberOnlyEditTellsInABalloonWhyACharacterIsRefused) {
  struct Case {
    const char* typed;
    const char* after;
    bool balloon;  // shown once the text was typed
  };
  const Case cases[] = {
      {"1,5", "15", false},  // the refused comma's balloon went at the "5"
      {"1,", "1", true},    {"1.", "1", true}, {"29", "29", false}, {"", "", false},
  };
  const auto balloon = [] {
    const HWND window = FindWindow("EditBalloon", nullptr);
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
  };
  const pictavo::test::ScopedEnv locale("LC_ALL", "C");
  for (const Case& c : cases) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL | ES_NUMBER);
    Type(c.typed);
    EXPECT_EQ(TextOf(edit), c.after) << c.typed;
    const HWND shown = balloon();
    EXPECT_EQ(shown != nullptr, c.balloon) << c.typed;
    if (shown != nullptr) {
      EXPECT_EQ(TextOf(shown), "Unacceptable character: you can only type a number here");
      RECT under{}, box{};
      GetWindowRect(edit, &box);
      GetWindowRect(shown, &under);
      EXPECT_GE(under.top, box.bottom) << c.typed;
      EXPECT_LT(under.left, box.right) << c.typed;
    }
    SetFocus(nullptr);
    PumpPending();
    EXPECT_EQ(balloon(), nullptr) << c.typed << ": still shown after the focus left";
    DestroyWindow(edit);
  }
}

// The balloon speaks the language of the user's system, whatever the program's own language:
// English, German, French, Spanish and Italian, in any of their countries; English otherwise.
TEST_F(EditControl, TheNumberBalloonSpeaksTheSystemsLanguage) {
  constexpr const char* kEnglish = "Unacceptable character: you can only type a number here";
  constexpr const char* kGerman = "Unzulässiges Zeichen: Hier können Sie nur eine Zahl eingeben";
  constexpr const char* kFrench = "Caractère non valide\u00a0: vous ne pouvez saisir qu'un nombre ici";
  constexpr const char* kSpanish = "Carácter no válido: aquí solo puede escribir un número";
  constexpr const char* kItalian = "Carattere non valido: qui è possibile digitare solo un numero";
  // LC_ALL speaks first, then LC_MESSAGES, then LANG (null: not set).
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* typed;
    const char* text;
  };
  const Case cases[] = {
      {"C", nullptr, nullptr, "x", kEnglish},
      {"en_GB.UTF-8", nullptr, nullptr, "x", kEnglish},
      {"de_DE.UTF-8", nullptr, nullptr, "x", kGerman},
      {"de_AT.UTF-8", nullptr, nullptr, "x", kGerman},
      {"fr_FR.UTF-8", nullptr, nullptr, "x", kFrench},
      {"fr_CA.UTF-8", nullptr, nullptr, "x", kFrench},
      {"es_ES.UTF-8", nullptr, nullptr, "x", kSpanish},
      {"it_IT.UTF-8", nullptr, nullptr, "x", kItalian},
      {"pt_BR.UTF-8", nullptr, nullptr, "x", kEnglish},
      {"ja_JP.UTF-8", nullptr, nullptr, "x", kEnglish},
      {nullptr, "it_IT.UTF-8", "de_DE.UTF-8", ",", kItalian},
      {nullptr, nullptr, "es_ES.UTF-8", ",", kSpanish},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " +
                             (c.lang ? c.lang : "-");
    const pictavo::test::ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages),
        lang("LANG", c.lang);
    HWND edit = MakeEdit(ES_AUTOHSCROLL | ES_NUMBER);
    Type(c.typed);
    const HWND shown = FindWindow("EditBalloon", nullptr);
    ASSERT_NE(shown, nullptr) << name;
    EXPECT_EQ(TextOf(shown), c.text) << name;
    DestroyWindow(edit);
    PumpPending();
  }
}

TEST_F(EditControl, ReadOnlyStillTakesTextFromTheProgram) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL | ES_READONLY, "abc");
  SendMessage(edit, EM_SETSEL, 3, 3);
  SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("def"));
  EXPECT_EQ(TextOf(edit), "abcdef");
  Key(VK_BACK);
  EXPECT_EQ(TextOf(edit), "abcdef");
  SendMessage(edit, EM_SETREADONLY, FALSE, 0);
  Key(VK_BACK);
  EXPECT_EQ(TextOf(edit), "abcde");
}

TEST_F(EditControl, PositionsStayOnCharacterStarts) {
  // "a", n tilde (2 bytes), "b".
  HWND edit = MakeEdit(ES_AUTOHSCROLL,
                       "a\xC3\xB1"
                       "b");
  SendMessage(edit, EM_SETSEL, 2, 2);  // inside the two-byte character
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{1}, DWORD{1}));
  SendMessage(edit, EM_SETSEL, 0, 0);
  Chord({VK_SHIFT}, VK_RIGHT);
  Chord({VK_SHIFT}, VK_RIGHT);
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{0}, DWORD{3}));
  SendMessage(edit, EM_SETSEL, 3, 3);
  Key(VK_BACK);
  EXPECT_EQ(TextOf(edit), "ab");
  char small[3] = {};
  SetWindowText(edit, "\xC3\xB1\xC3\xB1");
  EXPECT_EQ(GetWindowText(edit, small, sizeof small), 2);  // one whole character fits in 3 bytes
  EXPECT_STREQ(small, "\xC3\xB1");
}

// Backspace, Delete and the arrows step over what is seen as one character: an emoji family
// (joined by zero-width joiners), a flag (two regional indicators), a letter with its accent, a
// keycap, a skin tone.
TEST_F(EditControl, KeysStepOverWholeCharactersAsSeen) {
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const std::string flags = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
  const std::string accented = "e\xCC\x81";
  const std::string keycap = "1\xEF\xB8\x8F\xE2\x83\xA3";
  const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  struct Case {
    const char* what;
    std::string text;
    size_t caret;
    UINT key;
    std::string after;  // the text after the key
    size_t caretAfter;
  };
  const Case cases[] = {
      {"family, Backspace", "a" + family + "b", 1 + family.size(), VK_BACK, "ab", 1},
      {"family, Delete", "a" + family + "b", 1, VK_DELETE, "ab", 1},
      {"family, Right", "a" + family + "b", 1, VK_RIGHT, "a" + family + "b", 1 + family.size()},
      {"family, Left", "a" + family + "b", 1 + family.size(), VK_LEFT, "a" + family + "b", 1},
      {"second flag, Backspace", flags, flags.size(), VK_BACK, flags.substr(0, 8), 8},
      {"first flag, Delete", flags, 0, VK_DELETE, flags.substr(8), 0},
      {"flags, Left", flags, flags.size(), VK_LEFT, flags, 8},
      {"accent, Backspace", accented + "x", accented.size(), VK_BACK, "x", 0},
      {"keycap, Backspace", "a" + keycap, 1 + keycap.size(), VK_BACK, "a", 1},
      {"skin tone, Backspace", thumb + "!", thumb.size(), VK_BACK, "!", 0},
      {"plain letters, Backspace", "abc", 2, VK_BACK, "ac", 1},
  };
  HWND edit = MakeEdit(ES_AUTOHSCROLL);
  for (const Case& c : cases) {
    SetWindowText(edit, c.text.c_str());
    SendMessage(edit, EM_SETSEL, c.caret, c.caret);
    Key(c.key);
    EXPECT_EQ(TextOf(edit), c.after) << c.what;
    EXPECT_EQ(Sel(edit), std::make_pair(DWORD(c.caretAfter), DWORD(c.caretAfter))) << c.what;
  }
}

TEST_F(EditControl, ClipboardRoundTripThroughTheKeys) {
  HWND from = MakeEdit(ES_AUTOHSCROLL, "copy me");
  SendMessage(from, EM_SETSEL, 0, 4);
  Chord({VK_CONTROL}, 'C');
  ASSERT_TRUE(OpenClipboard(parent));
  HANDLE text = GetClipboardData(CF_TEXT);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "copy");
  GlobalUnlock(text);
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(wide, nullptr);
  EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(wide)), L"copy");
  GlobalUnlock(wide);
  CloseClipboard();

  HWND to = MakeEdit(ES_AUTOHSCROLL, "x", RECT{10, 40, 210, 64});
  SendMessage(to, EM_SETSEL, 1, 1);
  Chord({VK_CONTROL}, 'V');
  EXPECT_EQ(TextOf(to), "xcopy");

  SetFocus(from);
  SendMessage(from, EM_SETSEL, 4, 7);
  Chord({VK_CONTROL}, 'X');
  EXPECT_EQ(TextOf(from), "copy");
  SendMessage(to, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(to), "xcopy me");

  // A password is never copied.
  SendMessage(from, EM_SETPASSWORDCHAR, '*', 0);
  EXPECT_EQ(SendMessage(from, EM_GETPASSWORDCHAR, 0, 0), '*');
  SendMessage(from, EM_SETSEL, 0, -1);
  SendMessage(from, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(parent));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), " me");
  GlobalUnlock(GetClipboardData(CF_TEXT));
  CloseClipboard();
}

TEST(Clipboard, OneOpenerAtATimeAndDataOnlyWhileOpen) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "abc", 4);
  GlobalUnlock(block);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  BOOL otherOpened = TRUE;
  DWORD otherError = 0;
  std::thread([&] {
    otherOpened = OpenClipboard(nullptr);
    otherError = GetLastError();
  }).join();
  EXPECT_FALSE(otherOpened);
  EXPECT_EQ(otherError, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));  // made from the text on request
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // not open
  EXPECT_FALSE(CloseClipboard());

  // Emptying frees what the clipboard held; a bitmap is owned like a memory block.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(GlobalSize(block), 0u);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  SetClipboardData(CF_BITMAP, bitmap);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
  EmptyClipboard();
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  CloseClipboard();
}

TEST_F(EditControl, MultiLineLineMessages) {
  HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, "one\r\ntwo\r\n\r\nfour",
                       RECT{10, 10, 210, 110});
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
  struct Case {
    int line;
    LRESULT index;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 5}, Case{2, 10}, Case{3, 12}, Case{4, -1}})
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, c.line, 0), c.index) << c.line;
  struct Position {
    int pos;
    LRESULT line;
    LRESULT length;
  };
  for (const Position& p : {Position{0, 0, 3}, Position{6, 1, 3}, Position{10, 2, 0}, Position{14, 3, 4}}) {
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, p.pos, 0), p.line) << p.pos;
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, p.pos, 0), p.length) << p.pos;
  }
  char line[16] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line;
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 3, reinterpret_cast<LPARAM>(line)), 4);
  EXPECT_EQ(std::string(line, 4), "four");
  *reinterpret_cast<WORD*>(line) = 2;
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 2);

  // Down keeps to the column; Enter with ES_WANTRETURN breaks the line.
  SendMessage(edit, EM_SETSEL, 2, 2);
  Key(VK_DOWN);
  EXPECT_EQ(Sel(edit), std::make_pair(DWORD{7}, DWORD{7}));
  Type("\r");
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 5);
  EXPECT_EQ(TextOf(edit), "one\r\ntw\r\no\r\n\r\nfour");
}

TEST_F(EditControl, MultiLineWrapsWordsToTheWidth) {
  HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, "alpha beta gamma delta epsilon zeta eta theta",
                       RECT{10, 10, 90, 200});
  const LRESULT lines = SendMessage(edit, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  // Lines break after blanks, never inside a word that fits.
  for (LRESULT i = 1; i < lines; ++i) {
    const LRESULT start = SendMessage(edit, EM_LINEINDEX, i, 0);
    EXPECT_EQ(TextOf(edit)[static_cast<size_t>(start) - 1], ' ') << i;
  }
}

TEST_F(EditControl, MarginsAreSetAndReadBack) {
  HWND edit = MakeEdit();
  SendMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(5, 7));
  EXPECT_EQ(SendMessage(edit, EM_GETMARGINS, 0, 0), MAKELRESULT(5, 7));
  SendMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(9, 0));
  EXPECT_EQ(SendMessage(edit, EM_GETMARGINS, 0, 0), MAKELRESULT(9, 7));
  SendMessage(edit, EM_SETMARGINS, EC_USEFONTINFO, 0);
  const LRESULT fromFont = SendMessage(edit, EM_GETMARGINS, 0, 0);
  EXPECT_GT(LOWORD(fromFont), 0);
  EXPECT_LT(LOWORD(fromFont), 6);
}

TEST_F(EditControl, CaretFollowsTheSelection) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "abc");
  SendMessage(edit, EM_SETSEL, 2, 2);
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  const LRESULT at = SendMessage(edit, EM_POSFROMCHAR, 2, 0);
  EXPECT_EQ(caret.x, static_cast<SHORT>(LOWORD(at)));
  SetFocus(parent);
  EXPECT_FALSE(GetCaretPos(&caret));  // the caret went with the focus
}

// Text of both directions in an edit box, judged by the layout library's own layout of the same
// string, font and size (pango-view): each cluster's place and reading direction.
class EditScripts : public EditControl {
 protected:
  static constexpr int kEm = 24;  // pixels
  // A cluster as the reference lays it out: bytes [first, next) of the text, pixels from the
  // text's left edge.
  struct Span {
    size_t first, next;
    double left, right;
    bool rtl;
    double Leading() const { return rtl ? right : left; }
  };
  struct Sample {
    const char* what;
    std::string text;
    std::vector<Span> clusters;  // in logical order
    double width = 0;
  };

  void SetUp() override {
    EditControl::SetUp();
    font = CreateFont(-kEm, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY,
                      0, "DejaVu Sans");
  }
  void TearDown() override {
    DeleteObject(font);
    EditControl::TearDown();
  }

  // The right-to-left samples, those mixed with Latin and digits, and Latin, with the reference's
  // clusters.
  std::vector<Sample> Samples() {
    std::vector<Sample> samples;
    for (const auto& sample : pictavo::test::kScriptSamples) {
      const std::string what = sample.what;
      if (what != "arabic" && what != "hebrew" && what != "mixed" && what != "latin") continue;
      Sample out{sample.what, sample.text, {}};
      // Latin alone is drawn a character at a time, as ever, without the font's kerning; text
      // that is shaped has it.
      const auto glyphs = pictavo::test::ReferenceLayout(
          out.text, "DejaVu Sans", kEm, (std::filesystem::path(scratch.Path()) / "ref.png").string(),
          /*transparent*/ false, /*kerned*/ what != "latin");
      EXPECT_FALSE(glyphs.empty()) << "pango-view drew nothing for " << out.what;
      double pen = 0;
      for (const auto& g : glyphs) {
        const size_t first = static_cast<size_t>(g.cluster);
        auto it = std::find_if(out.clusters.begin(), out.clusters.end(),
                               [&](const Span& c) { return c.first == first; });
        if (it == out.clusters.end())
          out.clusters.push_back(Span{first, 0, pen, pen + g.advance, g.rtl});
        else
          it->left = std::min(it->left, pen), it->right = std::max(it->right, pen + g.advance);
        pen += g.advance;
      }
      out.width = pen;
      std::sort(out.clusters.begin(), out.clusters.end(),
                [](const Span& a, const Span& b) { return a.first < b.first; });
      for (size_t i = 0; i < out.clusters.size(); ++i)
        out.clusters[i].next = i + 1 < out.clusters.size() ? out.clusters[i + 1].first : out.text.size();
      samples.push_back(std::move(out));
    }
    return samples;
  }

  HWND Show(const Sample& sample) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, sample.text.c_str(), RECT{10, 10, 470, 50});
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessage(edit, EM_SETSEL, 0, 0);
    return edit;
  }
  static POINT At(HWND edit, size_t pos) {
    const LRESULT r = SendMessage(edit, EM_POSFROMCHAR, pos, 0);
    return POINT{static_cast<SHORT>(LOWORD(r)), static_cast<SHORT>(HIWORD(r))};
  }
  static int TextLeft(HWND edit) {
    RECT format{};
    SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    return format.left;
  }
  // Every place a caret may stand: each cluster's start and the text's end.
  static std::vector<size_t> Stops(const Sample& sample) {
    std::vector<size_t> stops;
    for (const Span& c : sample.clusters) stops.push_back(c.first);
    stops.push_back(sample.text.size());
    return stops;
  }
  // The edit's pixels as painted now, rows from the top.
  std::vector<COLORREF> Picture(HWND edit, RECT* client) {
    GetClientRect(edit, client);
    PixelAt(edit, POINT{0, 0});  // paints what is pending
    RECT top;
    GetWindowRect(parent, &top);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client->bottom; ++y)
      for (int x = 0; x < client->right; ++x) {
        const POINT screen = ScreenOf(edit, POINT{x, y});
        pixels.push_back(SurfacePixel(parent, screen.x - top.left, screen.y - top.top));
      }
    return pixels;
  }

  HFONT font = nullptr;
  pictavo::test::ScratchDir scratch;
};

// Our places are whole pixels where the reference keeps fractions: shaped text rounds a pen that
// runs on in fractions (measured within half a pixel), Latin drawn a character at a time keeps
// its whole-pixel advances and drifts by up to 1.3 pixels over the line.
constexpr double kPlaceTolerance = 1.5;

// The caret stands at the leading edge of the character at its position (the right edge of a
// letter read right to left), after the last character at the end, where the reference has it.
TEST_F(EditScripts, CaretStandsWhereItsCharacterIsDrawn) {
  for (const Sample& sample : Samples()) {
    HWND edit = Show(sample);
    const int left = TextLeft(edit);
    double worst = 0;
    for (const Span& c : sample.clusters) {
      EXPECT_NEAR(At(edit, c.first).x - left, c.Leading(), kPlaceTolerance)
          << sample.what << " byte " << c.first;
      worst = std::max(worst, std::abs(At(edit, c.first).x - left - c.Leading()));
    }
    std::printf("edit box %-7s %2zu clusters, carets within %.2f px of the reference's (line %.1f px)\n",
                sample.what, sample.clusters.size(), worst, sample.width);
    const Span& last = sample.clusters.back();
    EXPECT_NEAR(At(edit, sample.text.size()).x - left, last.rtl ? last.left : last.right, kPlaceTolerance)
        << sample.what << " at the end";
    SendMessage(edit, EM_SETSEL, last.first, last.first);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, At(edit, last.first).x) << sample.what;
    DestroyWindow(edit);
  }
}

// A click in the leading half of a character puts the caret before it, in its trailing half
// after it, whichever way it reads.
TEST_F(EditScripts, ClickPutsTheCaretAtTheCharacterUnderThePointer) {
  using pictavo::user::InjectMouseButton;
  using pictavo::user::InjectMouseMove;
  using pictavo::user::MouseButton;
  for (const Sample& sample : Samples()) {
    HWND edit = Show(sample);
    const int left = TextLeft(edit), y = At(edit, 0).y + 8;
    // Leading quarters first, then trailing ones: clicks one character apart are never taken for a
    // double click.
    for (const bool leading : {true, false})
      for (const Span& c : sample.clusters) {
        const double quarter = (c.right - c.left) / 4;
        if (quarter < 1.5) continue;  // too narrow to aim at
        const double x = (leading == c.rtl) ? c.right - quarter : c.left + quarter;
        InjectMouseMove(ScreenOf(edit, POINT{left + static_cast<int>(std::lround(x)), y}));
        InjectMouseButton(MouseButton::kLeft, true);
        InjectMouseButton(MouseButton::kLeft, false);
        PumpPending();
        const DWORD want = static_cast<DWORD>(leading ? c.first : c.next);
        EXPECT_EQ(Sel(edit), std::make_pair(want, want))
            << sample.what << " byte " << c.first << (leading ? " leading" : " trailing") << " x " << x;
      }
    DestroyWindow(edit);
  }
}

// Right walks the caret from the text's left end to its right end and Left back, each press to the
// next place on the screen, through every place once, whichever way the text there reads.
TEST_F(EditScripts, ArrowsMoveTheCaretAsTheTextIsSeen) {
  for (const Sample& sample : Samples()) {
    HWND edit = Show(sample);
    const std::vector<size_t> stops = Stops(sample);
    const auto leftmost = *std::min_element(
        stops.begin(), stops.end(), [&](size_t a, size_t b) { return At(edit, a).x < At(edit, b).x; });
    for (const UINT key : {VK_RIGHT, VK_LEFT}) {
      if (key == VK_RIGHT) SendMessage(edit, EM_SETSEL, leftmost, leftmost);
      std::vector<size_t> seen{Sel(edit).second};
      for (size_t press = 1; press < stops.size(); ++press) {
        Chord({}, key);
        const size_t now = Sel(edit).second;
        const int step = At(edit, now).x - At(edit, seen.back()).x;
        EXPECT_TRUE(key == VK_RIGHT ? step >= 0 : step <= 0) << sample.what << " to byte " << now;
        seen.push_back(now);
      }
      std::vector<size_t> sorted = seen;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, stops) << sample.what << (key == VK_RIGHT ? " right" : " left");
    }
    EXPECT_EQ(Sel(edit).second, leftmost) << sample.what;  // back where Right started
    DestroyWindow(edit);
  }
}

// A selection is highlighted over the clusters of its characters, in as many pieces as the
// directions cut it into, and the letters around it stay as they were (joined letters are not
// cut apart).
TEST_F(EditScripts, ASelectionIsHighlightedOverItsCharactersAlone) {
  struct Case {
    const char* what;
    size_t from, to;  // bytes
    size_t pieces;
  };
  const Case cases[] = {
      {"arabic", 4, 8, 1},   // "حب", inside the first word
      {"arabic", 0, 13, 1},  // the first word and the blank
      {"hebrew", 2, 15, 1},  // "לבום המ", across the blank
      {"mixed", 0, 16, 1},   // "ألبوم 2024 ": the number stands left of the word
      {"mixed", 13, 16, 2},  // "24 ": the blank reads right to left, so stands left of "2024"
      {"mixed", 8, 13, 2},   // "م 20": the word's last letter, the blank, the number's start
      {"mixed", 32, 36, 3},  // "2 Tr": "Trip 12" on the screen, "ip" and "1" not selected
      {"latin", 3, 11, 1},
  };
  const std::vector<Sample> samples = Samples();
  for (const Case& c : cases) {
    const Sample& sample = *std::find_if(samples.begin(), samples.end(),
                                         [&](const Sample& s) { return std::string(s.what) == c.what; });
    HWND edit = Show(sample);
    HideCaret(edit);
    RECT client;
    const std::vector<COLORREF> plain = Picture(edit, &client);
    SendMessage(edit, EM_SETSEL, c.from, c.to);
    const std::vector<COLORREF> selected = Picture(edit, &client);
    char name[64];
    std::snprintf(name, sizeof name, "edit-selection-%s-%zu-%zu.png", c.what, c.from, c.to);
    pictavo::test::Picture shot{client.right, client.bottom, {}};
    for (const COLORREF pixel : selected)
      shot.rgb.insert(shot.rgb.end(), {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
    EXPECT_TRUE(pictavo::test::WritePng(pictavo::test::SnapshotPath(name), shot));

    // Where the reference has the selected clusters, pieces that touch joined.
    std::vector<std::pair<double, double>> want;
    for (const Span& s : sample.clusters)
      if (s.first >= c.from && s.first < c.to) want.emplace_back(s.left, s.right);
    std::sort(want.begin(), want.end());
    std::vector<std::pair<double, double>> pieces;
    for (const auto& w : want)
      if (!pieces.empty() && w.first <= pieces.back().second + 0.5)
        pieces.back().second = std::max(pieces.back().second, w.second);
      else
        pieces.push_back(w);
    ASSERT_EQ(pieces.size(), c.pieces)
        << c.what << " " << c.from << ".." << c.to << " (the case's own count)";

    // Highlighted columns: those where the highlight's colour shows between the letters.
    const int width = client.right, left = TextLeft(edit);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    std::vector<std::pair<int, int>> shown;
    for (int x = 0; x < width; ++x) {
      bool lit = false;
      for (int y = 0; y < client.bottom && !lit; ++y)
        lit = selected[static_cast<size_t>(y * width + x)] == highlight;
      if (!lit) continue;
      if (!shown.empty() && shown.back().second == x)
        shown.back().second = x + 1;
      else
        shown.emplace_back(x, x + 1);
    }
    ASSERT_EQ(shown.size(), pieces.size()) << c.what << " " << c.from << ".." << c.to;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_NEAR(shown[i].first - left, pieces[i].first, kPlaceTolerance) << c.what << " piece " << i;
      EXPECT_NEAR(shown[i].second - left, pieces[i].second, kPlaceTolerance) << c.what << " piece " << i;
    }
    // Outside the pieces (a pixel of slack for a glyph's overhang) the picture is as it was.
    int changedOutside = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < width; ++x) {
        const bool inside = std::any_of(shown.begin(), shown.end(),
                                        [&](const auto& p) { return x >= p.first - 1 && x <= p.second; });
        const size_t at = static_cast<size_t>(y * width + x);
        if (!inside && plain[at] != selected[at]) ++changedOutside;
      }
    EXPECT_EQ(changedOutside, 0) << c.what << " " << c.from << ".." << c.to;
    DestroyWindow(edit);
  }
}

// A paragraph wrapped onto several lines reads in its own direction on every line: with "2024!"
// wrapped onto a line of its own, the "!" ends that line where the paragraph ends, left of the
// digits in Arabic and Hebrew, right of them in English; on the screen and where the edit says
// the characters stand. The user's own line break starts a paragraph of its own.
TEST_F(EditScripts, EveryWrappedLineReadsInItsParagraphsDirection) {
  struct Case {
    const char* what;
    const char* locale;
    const char* text;
    int bangAt;  // -1 the "!" stands leftmost on the line, 1 rightmost
  };
  const Case cases[] = {
      {"arabic", "ar_EG.UTF-8",
       "\u0631\u062D\u0644\u0629 \u0625\u0644\u0649 \u0627\u0644\u0642\u0627\u0647\u0631\u0629 2024!", -1},
      {"hebrew", "he_IL.UTF-8", "\u05D8\u05D9\u05D5\u05DC \u05DC\u05E7\u05D4\u05D9\u05E8 2024!", -1},
      {"english", "C.UTF-8", "Trip to Cairo 2024!", 1},
      {"arabic-own-break", "ar_EG.UTF-8",
       "\u0631\u062D\u0644\u0629 \u0625\u0644\u0649 \u0627\u0644\u0642\u0627\u0647\u0631\u0629\r\n2024!", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pictavo::test::ScopedEnv lang("LANG", c.locale);
    const std::string text = c.text;
    const size_t digits = text.find("2024!");
    // The narrowest box whose first line still holds the words: "2024!" is wrapped off them.
    HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, c.text, RECT{10, 10, 470, 90});
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (int width = 460; width > 40; width -= 4) {
      SetWindowPos(edit, nullptr, 0, 0, width, 80, SWP_NOMOVE | SWP_NOZORDER);
      if (SendMessage(edit, EM_GETLINECOUNT, 0, 0) >= 2) break;
    }
    ASSERT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
    ASSERT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), static_cast<LRESULT>(digits))
        << "\"2024!\" on a line of its own";
    HideCaret(edit);
    RECT client;
    const std::vector<COLORREF> pixels = Picture(edit, &client);
    pictavo::test::Picture shot{client.right, client.bottom, {}};
    for (const COLORREF pixel : pixels)
      shot.rgb.insert(shot.rgb.end(), {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
    EXPECT_TRUE(pictavo::test::WritePng(
        pictavo::test::SnapshotPath(std::string("edit-wrapped-") + c.what + ".png"), shot));
    const auto inked = [&](int x, int y) {
      return GetGValue(pixels[static_cast<size_t>(y * client.right + x)]) < 128;
    };
    const std::vector<pictavo::test::InkSpan> lines =
        pictavo::test::InkLines(client.right, client.bottom, inked);
    ASSERT_EQ(lines.size(), 2u) << "two lines drawn";
    const std::vector<pictavo::test::InkSpan> columns =
        pictavo::test::InkColumns(client.right, lines[1], inked);
    ASSERT_EQ(columns.size(), 5u) << "four digits and the \"!\" on the second line";
    EXPECT_EQ(pictavo::test::NarrowestAt(columns), c.bangAt) << "where the \"!\" is drawn";
    // Where the edit puts the caret after the "!" (the paragraph's end) and before the "2".
    const int end = At(edit, text.size()).x, two = At(edit, digits).x;
    EXPECT_EQ(end < two, c.bangAt < 0) << "the end at " << end << ", the \"2\" at " << two;
    DestroyWindow(edit);
  }
}

TEST_F(EditControl, CaretBlinks) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "");
  UpdateWindow(parent);
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  const POINT probe{caret.x, caret.y + 3};
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  // Shown inverted at first, then it goes and comes back with the blink timer.
  EXPECT_NE(PixelAt(edit, probe), background);
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(edit, probe) == background; }));
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(edit, probe) != background; }));
  HideCaret(edit);
  EXPECT_EQ(PixelAt(edit, probe), background);
}

}  // namespace

namespace {

// What an input method composes shows at the caret, over the selection it will replace,
// underlined, with the caret inside it; the text holds none of it until the input method commits,
// and the committed text is taken once.
TEST_F(EditControl, ACompositionShowsAtTheCaretUntilCommitted) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "Album");
  const HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SendMessage(edit, EM_SETSEL, 0, -1);
  PumpPending();
  const LRESULT start = SendMessage(edit, EM_POSFROMCHAR, 0, 0);
  const POINT at{static_cast<SHORT>(LOWORD(start)), static_cast<SHORT>(HIWORD(start))};
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE reading{}, typed{};
  GetTextExtentPoint32(dc, "nih", 3, &reading);
  GetTextExtentPoint32(dc, "ni", 2, &typed);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);

  pictavo::user::InjectComposition("nih", 2);
  PumpPending();
  EXPECT_EQ(TextOf(edit), "Album") << "the composition is no part of the text";
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_EQ(caret.x, at.x + typed.cx) << "the caret stands in the composition";
  HideCaret(edit);
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  const int underline = at.y + reading.cy - 1;
  int marked = 0;
  for (int x = at.x; x < at.x + reading.cx; ++x)
    if (PixelAt(edit, POINT{x, underline}) != background) ++marked;
  EXPECT_GE(marked, reading.cx - 1) << "underlined as composing";
  RECT client;
  GetClientRect(edit, &client);
  for (int x = 0; x < client.right; x += 2)
    EXPECT_NE(PixelAt(edit, POINT{x, at.y + reading.cy / 2}), GetSysColor(COLOR_HIGHLIGHT))
        << "no selection shows while composing, at " << x;
  ShowCaret(edit);

  // Committed: the composition goes, the text comes once, replacing the selection.
  pictavo::user::InjectComposition("", 0);
  Type("日本");
  EXPECT_EQ(TextOf(edit), "日本");
  EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{6, 6})) << "the caret after the committed text";
}

}  // namespace
