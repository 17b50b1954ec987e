// Keyboards of other countries, pressed as people there press them: the program on the sdl
// display under an X server with a window manager (Xvfb and openbox), the server's layout set by
// setxkbmap, the keys made by the server itself (xdotool). Every character the layout types
// (with Shift and AltGr, and the accented letters its dead keys compose) arrives in a text field
// once and nothing else with it.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/shell/XvfbScreen.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kMain = "Talvane Pictavo";
constexpr int kFileNameEdit = 1152;

// The character a key symbol types, 0 for one that is no character (or one this test does not
// know: X names some characters by symbols of their own).
char32_t CharacterOfSymbol(KeySym sym) {
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<char32_t>(sym);
  if ((sym & 0xFF000000) == 0x01000000) return static_cast<char32_t>(sym & 0x00FFFFFF);
  if (sym == XK_EuroSign) return U'€';
  return 0;
}

// Dead keys and the letters they make of a vowel after them.
struct DeadKey {
  KeySym sym;
  const char* letter;  // xdotool's name of the key pressed after it
  const char* made;    // UTF-8
};
constexpr DeadKey kDeadKeys[] = {
    {XK_dead_acute, "e", "é"},     {XK_dead_grave, "a", "à"}, {XK_dead_circumflex, "o", "ô"},
    {XK_dead_diaeresis, "u", "ü"}, {XK_dead_tilde, "n", "ñ"},
};

std::string Utf8(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

// What one layout's keys type: the keys in xdotool's names and the text they make.
struct Typing {
  std::vector<std::string> keys;
  std::string text;
};

// Every key of the typing area on the layout the X server has now, with each of its four levels
// (plain, Shift, AltGr, Shift+AltGr): the characters, and the dead keys each followed by the
// letter they accent.
Typing EveryCharacterOfTheLayout(::Display* x) {
  Typing typing;
  std::vector<KeySym> seen;
  std::vector<KeySym> deadSeen;
  int minCode = 0;
  int maxCode = 0;
  XDisplayKeycodes(x, &minCode, &maxCode);
  // The typing area of an evdev keyboard: the digits row to the slash key, the key between
  // left Shift and Z, and the space bar.
  std::vector<int> codes;
  for (int code = 10; code <= 61; ++code)
    if (code != 22 && code != 23 && code != 36 && code != 37 && code != 50) codes.push_back(code);
  codes.push_back(94);
  codes.push_back(65);
  for (int code : codes) {
    if (code < minCode || code > maxCode) continue;
    for (int level = 0; level < 4; ++level) {
      const KeySym sym = XkbKeycodeToKeysym(x, static_cast<KeyCode>(code), 0, level);
      if (sym == NoSymbol || std::find(seen.begin(), seen.end(), sym) != seen.end()) continue;
      seen.push_back(sym);
      for (const DeadKey& dead : kDeadKeys) {
        if (level >= 3 || dead.sym != sym ||
            std::find(deadSeen.begin(), deadSeen.end(), sym) != deadSeen.end())
          continue;
        deadSeen.push_back(sym);
        typing.keys.push_back(XKeysymToString(sym));
        typing.keys.push_back(dead.letter);
        typing.text += dead.made;
      }
      const char32_t c = CharacterOfSymbol(sym);
      if (!c || !XKeysymToString(sym)) continue;
      if (level < 3) {
        typing.keys.push_back(XKeysymToString(sym));
      } else {
        // Shift and AltGr held over the key itself (xdotool takes a number from 10 up as a key
        // code), as a person types the fourth level: given the symbol, xdotool may reach it
        // another way (Caps Lock, which it then leaves on).
        typing.keys.push_back("shift+ISO_Level3_Shift+" + std::to_string(code));
      }
      typing.text += Utf8(c);
    }
  }
  return typing;
}

// The script step that waits until the name field shows `expected`: the quote the layout types
// is written twice inside the step's quoted text.
std::string WaitForText(const std::string& expected) {
  std::string quoted;
  for (char c : expected) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return "wait-text " + std::to_string(kFileNameEdit) + " \"" + quoted + "\" 120\n";
}

class KeyboardLayoutsXvfbEndToEndTest : public RegistryFixture {
 protected:
  // Xvfb with openbox, its keyboard set to `layout`; false (the test failed) when not.
  bool StartDesktop(const char* layout) {
    server = std::make_unique<pictavo::test::XvfbServer>();
    if (server->Display().empty()) {
      ADD_FAILURE() << "Xvfb did not start";
      return false;
    }
    manager = std::make_unique<pictavo::test::OpenboxSession>(server->Display(), folder / "openbox");
    if (!manager->Running()) {
      ADD_FAILURE() << "openbox did not start";
      return false;
    }
    if (!pictavo::test::Run({"setxkbmap", "-display", server->Display(), layout})) {
      ADD_FAILURE() << "setxkbmap " << layout << " failed";
      return false;
    }
    return true;
  }
  pid_t Start(const std::string& script) {
    static std::string s_errors;
    s_errors = folder / "stderr.txt";
    return StartProgram(folder.Path(), {}, script, {},
                        {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + server->Display(), "SDL_AUDIODRIVER=dummy"}, {},
                        [] {
                          const int out = open(s_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                          if (out >= 0) dup2(out, 2);
                          return 0;
                        });
  }
  std::string Said() {
    std::ifstream in(folder / "stderr.txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::unique_ptr<pictavo::test::XvfbServer> server;
  std::unique_ptr<pictavo::test::OpenboxSession> manager;
};

bool ToolsInstalled() {
  return pictavo::test::XvfbServer::Installed() && pictavo::test::OpenboxSession::Installed() &&
         pictavo::test::XdotoolInstalled() && !pictavo::test::FindProgramOnPath("setxkbmap").empty();
}

}  // namespace

class EveryCharacter : public KeyboardLayoutsXvfbEndToEndTest,
                       public ::testing::WithParamInterface<const char*> {};

// Typed into Save As's file name: the layout's every character (AltGr's @ and € among them, and
// the dead keys' é, à, ô ...), between two x, shows as typed: no AltGr character lost, no dead
// key's own US character before its letter.
TEST_P(EveryCharacter, TypedIntoAFieldArrivesOnceEach) {
  if (!ToolsInstalled())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const char* layout = GetParam();
  ASSERT_TRUE(StartDesktop(layout));
  ::Display* x = XOpenDisplay(server->Display().c_str());
  ASSERT_NE(x, nullptr);
  Typing typing = EveryCharacterOfTheLayout(x);
  XCloseDisplay(x);
  ASSERT_GT(typing.keys.size(), 60u) << "the layout's keys were not read";
  const std::string expected = "x" + typing.text + "x";
  typing.keys.insert(typing.keys.begin(), "x");
  typing.keys.push_back("x");

  const std::string ready = pictavo::test::SnapshotPath(std::string("layout-") + layout + "-ready.png");
  const std::string typed = pictavo::test::SnapshotPath(std::string("layout-") + layout + "-typed.png");
  fs::remove(ready);
  fs::remove(typed);
  std::ostringstream script;
  script << "wait-window \"Untitled - " << kMain << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "key Ctrl+S\n"
         << "wait-window \"Save As\"\n"
         << "snapshot \"" << ready << "\" \"Save As\"\n"
         << WaitForText(expected) << "snapshot \"" << typed << "\" \"Save As\"\n"
         << "key Escape\n"
         << "wait-gone \"Save As\"\n"
         << "wait-window \"Untitled - " << kMain << "\"\n"
         << "command 32791\n";
  const pid_t program = Start(script.str());
  ASSERT_GT(program, 0);
  ASSERT_TRUE(pictavo::test::FileAppears(ready, 120)) << "Save As never showed\n" << Said();
  // The name field has the keyboard; a key at a time, as typed.
  EXPECT_TRUE(pictavo::test::PressKeysThroughX(server->Display(), {"ctrl+a", "BackSpace"}));
  EXPECT_TRUE(pictavo::test::PressKeysThroughX(server->Display(), typing.keys));
  const bool arrived = pictavo::test::FileAppears(typed, 150);
  const int code = WaitForExit(program);
  EXPECT_TRUE(arrived) << layout << ": expected " << expected << "\n" << Said();
  EXPECT_EQ(code, 0) << Said();
}

INSTANTIATE_TEST_SUITE_P(Layout, EveryCharacter, ::testing::Values("us", "de", "fr"),
                         [](const auto& info) { return std::string(info.param); });
