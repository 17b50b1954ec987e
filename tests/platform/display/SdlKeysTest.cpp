// How the sdl display reads SDL's key records: which key presses make their character
// themselves and which leave it to the text SDL sends after them. One press is one character:
// a press that makes its own (a dialog letter with Alt, a command with Ctrl) must not also take
// the text that follows it, and a press whose character comes as text (AltGr, a plain letter,
// a dead key's composed letter) must not make one itself.
#include <gtest/gtest.h>

#include "platform/base/VirtualKeys.h"
#include "platform/display/SdlInternal.h"

namespace {

using pictavo::display::KeyMakesText;
using pictavo::display::KeyRepeatsItsCharacterAsText;
using pictavo::display::LayoutCharacterOf;
using pictavo::display::TextIsAltLetter;
using pictavo::display::VirtualKeyOf;

SDL_Keysym Key(SDL_Scancode scan, SDL_Keycode sym, Uint16 mod) {
  SDL_Keysym key{};
  key.scancode = scan;
  key.sym = sym;
  key.mod = mod;
  return key;
}

TEST(SdlKeys, EachPressMakesOneCharacterOneWay) {
  struct Case {
    const char* name;
    SDL_Keysym key;
    bool textMakesIt;    // the character arrives as text input (the press makes none)
    bool textIsASecond;  // text after the press repeats the press's own character
  };
  const Case kCases[] = {
      {"m", Key(SDL_SCANCODE_M, SDLK_m, KMOD_NONE), true, false},
      {"Shift+m", Key(SDL_SCANCODE_M, SDLK_m, KMOD_LSHIFT), true, false},
      {"Alt+m (a dialog letter)", Key(SDL_SCANCODE_M, SDLK_m, KMOD_LALT), false, true},
      {"Alt+Shift+m", Key(SDL_SCANCODE_M, SDLK_m, KMOD_LALT | KMOD_LSHIFT), false, true},
      {"Ctrl+1", Key(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL), false, true},
      {"AltGr+q (@ on a German keyboard)", Key(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), true, false},
      {"Ctrl+Alt+q (AltGr without a key of its own)", Key(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_LALT),
       false, false},
      {"e after a dead key (its composed letter)", Key(SDL_SCANCODE_E, SDLK_e, KMOD_NONE), true, false},
      {"Alt+Down", Key(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LALT), false, false},
      {"Alt+Delete", Key(SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_LALT), false, false},
      {"Alt+Enter", Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), false, false},
      {"keypad 5 with Num Lock", Key(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM), true, false},
      // X gives a dead key no character: SDL names it by its place.
      {"the dead key \u00b4 of a German keyboard", Key(SDL_SCANCODE_EQUALS, SDLK_SCANCODE_MASK, KMOD_NONE),
       true, false},
      {"Shift+the dead key ` of a German keyboard", Key(SDL_SCANCODE_EQUALS, SDLK_SCANCODE_MASK, KMOD_LSHIFT),
       true, false},
      {"AltGr+\u00e4 (the dead ^ of a German keyboard)", Key(SDL_SCANCODE_APOSTROPHE, 0xE4, KMOD_RALT), true,
       false},
      {"\u00f6 of a German keyboard", Key(SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_NONE), true, false},
      {"Alt+\u00f6 (a dialog letter)", Key(SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_LALT), false, true},
      {"F5 (no character)", Key(SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE), false, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(KeyMakesText(c.key), c.textMakesIt) << c.name;
    EXPECT_EQ(KeyRepeatsItsCharacterAsText(c.key), c.textIsASecond) << c.name;
    EXPECT_FALSE(KeyMakesText(c.key) && KeyRepeatsItsCharacterAsText(c.key)) << c.name;
  }
}

// What Alt and a key stand for is the layout's character for it: Ö on a German keyboard, & on
// a French one's 1; the letters A to Z are the keys' own names already.
TEST(SdlKeys, AltAndAKeyStandForTheLayoutsCharacter) {
  struct Case {
    const char* name;
    SDL_Keysym key;
    char32_t character;
  };
  const Case kCases[] = {
      {"Alt+\u00f6 (German)", Key(SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_LALT), U'\u00f6'},
      {"Alt+1 (French &)", Key(SDL_SCANCODE_1, '&', KMOD_LALT), U'&'},
      {"Alt+m", Key(SDL_SCANCODE_M, SDLK_m, KMOD_LALT), 0},
      {"Alt+z (German, where the US y is)", Key(SDL_SCANCODE_Y, SDLK_z, KMOD_LALT), 0},
      {"a dead key", Key(SDL_SCANCODE_EQUALS, SDLK_SCANCODE_MASK, KMOD_LALT), 0},
      {"Alt+F4", Key(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT), 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(LayoutCharacterOf(c.key), c.character) << c.name;
}

// The right Alt is AltGr where it makes a character of its own (@ of a German Q), and a plain Alt
// where the text is the key's own character (Alt+M with the right Alt of a US keyboard): a
// letter for a dialog then.
TEST(SdlKeys, TheRightAltTypesAltGrsCharactersAndPlainAltsLetters) {
  struct Case {
    const char* name;
    SDL_Keysym key;
    const char* text;
    bool altLetter;
  };
  const Case kCases[] = {
      {"AltGr+q: @", Key(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), "@", false},
      {"AltGr+e: \u20ac", Key(SDL_SCANCODE_E, SDLK_e, KMOD_RALT), "\u20ac", false},
      {"AltGr+7: {", Key(SDL_SCANCODE_7, SDLK_7, KMOD_RALT), "{", false},
      {"right Alt+m: m (US)", Key(SDL_SCANCODE_M, SDLK_m, KMOD_RALT), "m", true},
      {"right Alt+Shift+m: M (US)", Key(SDL_SCANCODE_M, SDLK_m, KMOD_RALT | KMOD_LSHIFT), "M", true},
      {"right Alt+\u00f6: \u00d6", Key(SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_RALT | KMOD_RSHIFT), "\u00d6",
       true},
      {"m without Alt", Key(SDL_SCANCODE_M, SDLK_m, KMOD_NONE), "m", false},
      {"left Alt+m (its text is dropped elsewhere)", Key(SDL_SCANCODE_M, SDLK_m, KMOD_LALT), "m", false},
      {"Ctrl+right Alt+q", Key(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_LCTRL), "@", false},
      {"e after a dead key, the right Alt up", Key(SDL_SCANCODE_E, SDLK_e, KMOD_NONE), "\u00e9", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(TextIsAltLetter(c.key, c.text), c.altLetter) << c.name;
}

// The Alt keys as SDL reports them on X: the right Alt of a German layout (AltGr) and of a US one
// are named the right Alt alike; made a compose key (setxkbmap -option compose:ralt) it keeps its
// place but SDL knows no symbol for it, and it is no Alt.
TEST(SdlKeys, AnAltKeyMadeAComposeKeyIsNoAlt) {
  struct Case {
    const char* name;
    SDL_Keysym key;
    UINT virtualKey;
  };
  const Case kCases[] = {
      {"left Alt", Key(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE), VK_MENU},
      {"right Alt (US) or AltGr (German)", Key(SDL_SCANCODE_RALT, SDLK_RALT, KMOD_NONE), VK_MENU},
      {"right Alt as the compose key", Key(SDL_SCANCODE_RALT, SDLK_SCANCODE_MASK, KMOD_NONE), 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(VirtualKeyOf(c.key), c.virtualKey) << c.name;
}

}  // namespace
