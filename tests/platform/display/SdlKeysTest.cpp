// How the sdl display reads SDL's key records: which key presses make their character
// themselves and which leave it to the text SDL sends after them. One press is one character:
// a press that makes its own (a dialog letter with Alt, a command with Ctrl) must not also take
// the text that follows it, and a press whose character comes as text (AltGr, a plain letter,
// a dead key's composed letter) must not make one itself.
#include <gtest/gtest.h>

#include "platform/display/SdlInternal.h"

namespace {

using pictavo::display::KeyMakesText;
using pictavo::display::KeyRepeatsItsCharacterAsText;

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
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(KeyMakesText(c.key), c.textMakesIt) << c.name;
    EXPECT_EQ(KeyRepeatsItsCharacterAsText(c.key), c.textIsASecond) << c.name;
    EXPECT_FALSE(KeyMakesText(c.key) && KeyRepeatsItsCharacterAsText(c.key)) << c.name;
  }
}

}  // namespace
