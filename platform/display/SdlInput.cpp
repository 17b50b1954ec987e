// The sdl display's input: SDL's mouse, keyboard and text events become the user's input in
// desktop coordinates and virtual keys. Double clicks are the window layer's to find.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/display/SdlInternal.h"
#include "platform/display/WaylandSeat.h"
#include "platform/kernel/Unicode.h"
#include "platform/shellapi/DragDrop.h"
#include "platform/user/User.h"

namespace pictavo::display {
namespace {

struct ScanKey {
  SDL_Scancode scan;
  UINT vk;
};

// Keys by where they are: the codes of a United States keyboard.
constexpr ScanKey kScanKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_MENU, VK_APPS},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
};

bool IsKeypadText(SDL_Scancode scan) {
  return (scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_PERIOD) ||
         (scan >= SDL_SCANCODE_KP_DIVIDE && scan <= SDL_SCANCODE_KP_PLUS);
}

}  // namespace

user::MouseButton ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_RIGHT:
      return user::MouseButton::kRight;
    case SDL_BUTTON_MIDDLE:
      return user::MouseButton::kMiddle;
    case SDL_BUTTON_X1:
      return user::MouseButton::kX1;
    case SDL_BUTTON_X2:
      return user::MouseButton::kX2;
    default:
      return user::MouseButton::kLeft;
  }
}

UINT VirtualKeyOf(const SDL_Keysym& key) {
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<UINT>('A' + (key.sym - SDLK_a));
  const SDL_Scancode scan = key.scancode;
  if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z)
    return static_cast<UINT>('A' + (scan - SDL_SCANCODE_A));
  if (scan >= SDL_SCANCODE_1 && scan <= SDL_SCANCODE_9)
    return static_cast<UINT>('1' + (scan - SDL_SCANCODE_1));
  if (scan == SDL_SCANCODE_0) return '0';
  if (scan >= SDL_SCANCODE_F1 && scan <= SDL_SCANCODE_F12)
    return VK_F1 + static_cast<UINT>(scan - SDL_SCANCODE_F1);
  if (scan >= SDL_SCANCODE_F13 && scan <= SDL_SCANCODE_F24)
    return VK_F13 + static_cast<UINT>(scan - SDL_SCANCODE_F13);
  if (scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_9)
    return VK_NUMPAD1 + static_cast<UINT>(scan - SDL_SCANCODE_KP_1);
  if (scan == SDL_SCANCODE_KP_0) return VK_NUMPAD0;
  // An Alt key whose symbol SDL does not know (the right Alt made a compose key) is no Alt: it
  // must neither arm the menu bar nor make the keys typed after it commands.
  if ((scan == SDL_SCANCODE_LALT || scan == SDL_SCANCODE_RALT) &&
      (key.sym == SDLK_UNKNOWN || key.sym == SDLK_SCANCODE_MASK))
    return 0;
  for (const ScanKey& k : kScanKeys)
    if (k.scan == scan) return k.vk;
  return 0;
}

namespace {

// A key whose symbol is a character (not Delete, not a key known only by its position).
bool IsPrintableKey(const SDL_Keysym& key) {
  return key.sym >= 0x20 && key.sym != SDLK_DELETE && !(key.sym & SDLK_SCANCODE_MASK);
}

// A key of the typing area whose symbol is no character: a dead key (the accents of a German or
// French keyboard), which makes nothing until the input method sends the composed character.
bool IsDeadKey(const SDL_Keysym& key) {
  if (!(key.sym & SDLK_SCANCODE_MASK)) return false;
  const SDL_Scancode scan = key.scancode;
  return (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_0) ||
         (scan >= SDL_SCANCODE_MINUS && scan <= SDL_SCANCODE_SLASH) || scan == SDL_SCANCODE_NONUSBACKSLASH;
}

// Control or Alt (the left one) or the logo key: the key is a command, not typing.
bool CommandModifiers(const SDL_Keysym& key) {
  return (key.mod & (KMOD_CTRL | KMOD_LALT | KMOD_GUI)) != 0;
}

}  // namespace

Uint16 WithModifiers(Uint16 mod, const x11::KeyModifiers& held) {
  const auto add = [&mod](bool on, Uint16 any, Uint16 left) {
    if (on && !(mod & any)) mod = static_cast<Uint16>(mod | left);
  };
  add(held.shift, KMOD_SHIFT, KMOD_LSHIFT);
  add(held.control, KMOD_CTRL, KMOD_LCTRL);
  add(held.alt, KMOD_ALT, KMOD_LALT);
  return mod;
}

bool KeyMakesText(const SDL_Keysym& key) {
  // Control and the left Alt make commands, not text; AltGr (the right Alt) makes text.
  if (CommandModifiers(key)) return false;
  if (IsKeypadText(key.scancode)) return (key.mod & KMOD_NUM) != 0;
  return IsPrintableKey(key) || IsDeadKey(key);
}

bool KeyRepeatsItsCharacterAsText(const SDL_Keysym& key) {
  if (!CommandModifiers(key)) return false;
  // Ctrl and Alt together stand for AltGr where a system has no key of its own for it: the key
  // makes no character then, the text is the only one.
  if ((key.mod & KMOD_CTRL) && (key.mod & KMOD_ALT)) return false;
  return IsPrintableKey(key);
}

char32_t LayoutCharacterOf(const SDL_Keysym& key) {
  if (!IsPrintableKey(key) || (key.sym >= SDLK_a && key.sym <= SDLK_z)) return 0;
  return static_cast<char32_t>(key.sym);
}

bool TextIsAltLetter(const SDL_Keysym& key, std::string_view text) {
  if ((key.mod & (KMOD_CTRL | KMOD_LALT | KMOD_GUI)) || !(key.mod & KMOD_RALT) || !IsPrintableKey(key))
    return false;
  size_t pos = 0;
  const char32_t c = unicode::DecodeUtf8(text, pos);
  return pos == text.size() && c != unicode::kInvalid &&
         unicode::FoldCase(c) == unicode::FoldCase(static_cast<char32_t>(key.sym));
}

// SDL tells a place in the composition in characters: where the caret is and how much is
// selected after it, or (from an IBus input method) a piece of the text from its start, which
// leaves the caret at the end of what is composed.
void SdlDisplay::ShowComposition(std::string_view text, int start, int length) {
  int count = 0;
  for (size_t at = 0; at < text.size(); ++count) unicode::DecodeUtf8(text, at);
  const int caret = length > 0 && start + length >= count ? count : std::clamp(start, 0, count);
  size_t bytes = 0;
  for (int i = 0; i < caret && bytes < text.size(); ++i) unicode::DecodeUtf8(text, bytes);
  m_composing = !text.empty();
  user::InjectComposition(text, bytes);
}

// The caret of the window with the keyboard, relative to the native window it shows in: where
// the input method puts the composition's choices. On a Wayland desktop an inset's caret is in
// its host's native window.
void SdlDisplay::CaretPlaced(HWND hwnd, const RECT& rect) {
  OnDisplayThread([this, hwnd, rect] {
    if (!hwnd || !IsWindow(hwnd)) return;
    POINT origin{rect.left, rect.top};
    ClientToScreen(hwnd, &origin);
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!Find(top))
      if (const auto inset = m_insets.find(top); inset != m_insets.end()) top = inset->second.host;
    const Native* native = Find(top);
    if (!native) return;
    m_caretRect = RECT{origin.x - native->rect.left, origin.y - native->rect.top,
                       origin.x - native->rect.left + (rect.right - rect.left),
                       origin.y - native->rect.top + (rect.bottom - rect.top)};
    SDL_Rect area{static_cast<int>(m_caretRect.left), static_cast<int>(m_caretRect.top),
                  std::max(1, static_cast<int>(rect.right - rect.left)),
                  std::max(1, static_cast<int>(rect.bottom - rect.top))};
    SDL_SetTextInputRect(&area);
  });
}

void SdlDisplay::KeyboardTakesText(HWND hwnd) {
  OnDisplayThread([this, hwnd] { FollowTextInput(hwnd); });
}

// Keys typed while text input is off make their characters themselves (a menu's letter, a list's
// first letter), unseen by the input method. The keyboard moving on from a composition ends it
// there: the input method is reset (stopping text input resets it and drops what it still has to
// tell), as a desktop's toolkits reset it when an entry loses the focus, so that it takes no keys
// after for a reading no window shows.
void SdlDisplay::FollowTextInput(HWND hwnd) {
  if (hwnd == m_textWindow && (hwnd != nullptr) == (SDL_IsTextInputActive() == SDL_TRUE)) return;
  const HWND previous = std::exchange(m_textWindow, hwnd);
  if (m_composing && hwnd != previous) {
    SDL_StopTextInput();
    m_dropCommit = true;
    ShowComposition("", 0, 0);
  }
  if (!hwnd) {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    return;
  }
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  if (m_caretRect.right > m_caretRect.left || m_caretRect.bottom > m_caretRect.top) {
    SDL_Rect area{static_cast<int>(m_caretRect.left), static_cast<int>(m_caretRect.top),
                  static_cast<int>(m_caretRect.right - m_caretRect.left),
                  std::max(1, static_cast<int>(m_caretRect.bottom - m_caretRect.top))};
    SDL_SetTextInputRect(&area);
  }
}

void SdlDisplay::HandleInput(const SDL_Event& event) {
  const bool justGained = std::exchange(m_keyboardJustGained, false);
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (const Native* native = FindById(event.motion.windowID)) {
        m_leavePending = false;
        // A window shown or hidden under a still pointer reports it again where it was: that is
        // no move (the program would answer it by showing or hiding that window again).
        POINT point = DesktopPoint(*native, event.motion.x, event.motion.y);
        ServerPointer(&point);
        if (m_pointerKnown && point.x == m_pointer.x && point.y == m_pointer.y) break;
        m_pointer = point;
        m_pointerKnown = true;
        user::InjectMouseMove(point);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (Native* native = FindById(event.button.windowID)) {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        const Uint32 button = SDL_BUTTON(event.button.button);
        m_pointer = DesktopPoint(*native, event.button.x, event.button.y);
        ServerPointer(&m_pointer);
        m_pointerKnown = true;
        user::InjectMouseMove(m_pointer);
        // A refused press is let go unseen too.
        if (!down && (m_refusedButtons & button)) {
          m_refusedButtons &= ~button;
          break;
        }
        if (down && RefuseDisabledClick(*native)) {
          m_refusedButtons |= button;
          break;
        }
        if (down) {
          FocusOnClick(*native);
          m_buttons |= button;
        } else if (m_buttons & button) {
          m_buttons &= ~button;
        } else {
          break;  // let go already: the server told so under the capture before SDL did
        }
        user::InjectMouseButton(ButtonOf(event.button.button), down);
      }
      break;
    case SDL_MOUSEWHEEL: {
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      const int vertical = static_cast<int>(std::lround(event.wheel.preciseY * flip * WHEEL_DELTA));
      const int horizontal = static_cast<int>(std::lround(event.wheel.preciseX * flip * WHEEL_DELTA));
      if (vertical) user::InjectMouseWheel(vertical, false);
      if (horizontal) user::InjectMouseWheel(horizontal, true);
      break;
    }
    case SDL_SYSWMEVENT:
      // SDL's key event follows the server's at once; any other message ends the wait for it.
      if (x11::KeyEvent key; event.syswm.msg && x11::KeyEventOf(*event.syswm.msg, &key))
        m_xKey = key;
      else
        m_xKey.reset();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The modifiers are the key event's own, as the server tells them: a latched or locked one
      // (sticky keys) counts though no key holds it.
      SDL_Keysym keysym = event.key.keysym;
      const std::optional<x11::KeyEvent> server = std::exchange(m_xKey, std::nullopt);
      const bool fromServer = server && server->press == (event.type == SDL_KEYDOWN);
      const SDL_Scancode code = keysym.scancode;
      const bool modifierKey = code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI;
      if (fromServer && !modifierKey) keysym.mod = WithModifiers(keysym.mod, x11::ModifiersOf(*server));
      // One press, one character: a key that makes its own (Alt+M, Ctrl+1) is followed by the
      // same character as text on X, which would press a dialog's button a second time.
      if (event.type == SDL_KEYDOWN) {
        m_dropCommit = false;
        m_textOfKeyMade = KeyRepeatsItsCharacterAsText(keysym);
        m_lastKeySym = keysym.sym;
        m_lastKeyMod = keysym.mod;
      }
      const UINT vk = VirtualKeyOf(keysym);
      if (!vk) break;
      user::KeyInput key;
      key.virtualKey = vk;
      key.down = event.type == SDL_KEYDOWN;
      key.noCharacter = KeyMakesText(keysym) && SDL_IsTextInputActive();
      if (fromServer && !modifierKey) {
        key.modifiersKnown = true;
        key.shift = (keysym.mod & KMOD_SHIFT) != 0;
        key.control = (keysym.mod & KMOD_CTRL) != 0;
        key.alt = (keysym.mod & KMOD_ALT) != 0;
        key.latin = x11::LatinLetterOf(*server);
      }
      // Alt+Ö on a German keyboard is the letter Ö, not the US key's ';'. With Shift or Caps Lock
      // the layout's level for them counts: Shift+7 types '/' on a German keyboard, not '7'.
      key.character = LayoutCharacterOf(keysym);
      // X tells the layout; on Wayland the seat's keyboard does.
      if (key.character && (keysym.mod & (KMOD_SHIFT | KMOD_CAPS)))
        if (const Native* native = FindById(event.key.windowID)) {
          const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
          const bool capsLock = (keysym.mod & KMOD_CAPS) != 0;
          const char32_t shifted = native->x
                                       ? x11::ShiftedCharacter(native->x, key.character, shift, capsLock)
                                   : m_layout ? m_layout->ShiftedCharacter(key.character, shift, capsLock)
                                              : 0;
          if (shifted) key.character = shifted;
        }
      if (justGained && key.down && modifierKey) {
        // Held when the window got the keyboard: its release must not open the menu bar.
        key.heldOver = true;
        m_keyboardJustGained = true;
      }
      // AltGr, which SDL names as the right Alt, shifts a level: pressed alone, its release must
      // not open the menu bar either. X tells the layout; on Wayland the seat's keyboard does.
      if (key.down && code == SDL_SCANCODE_RALT)
        if (const Native* native = FindById(event.key.windowID);
            native &&
            (native->x ? x11::RightAltShiftsLevel(native->x) : m_layout && m_layout->RightAltShiftsLevel()))
          key.heldOver = true;
      user::InjectKey(key);
      break;
    }
    case SDL_TEXTEDITING:
      if (event.edit.text[0]) m_dropCommit = false;
      ShowComposition(event.edit.text, event.edit.start, event.edit.length);
      break;
    case SDL_TEXTEDITING_EXT:
      if (event.editExt.text != nullptr) {
        if (event.editExt.text[0]) m_dropCommit = false;
        ShowComposition(event.editExt.text, event.editExt.start, event.editExt.length);
        SDL_free(event.editExt.text);
      }
      break;
    case SDL_TEXTINPUT:
      if (m_dropCommit) break;
      // What was composed is committed as this text: shown no more, taken once, as typed.
      if (m_composing) ShowComposition("", 0, 0);
      // The right Alt is AltGr where the text differs from the key's own character (@ of a German
      // Q) and a plain Alt where it does not (Alt+M with the right Alt on a US keyboard).
      if (!m_textOfKeyMade) {
        SDL_Keysym last{};
        last.sym = m_lastKeySym;
        last.mod = m_lastKeyMod;
        user::InjectText(event.text.text, TextIsAltLetter(last, event.text.text));
      }
      m_textOfKeyMade = false;
      break;
    case SDL_DROPBEGIN:
      m_droppedFiles.clear();
      break;
    case SDL_DROPFILE:
      if (event.drop.file != nullptr) {
        m_droppedFiles.emplace_back(event.drop.file);
        SDL_free(event.drop.file);
      }
      break;
    case SDL_DROPCOMPLETE:
      // Files dragged from the desktop land on the window under the pointer, as WM_DROPFILES;
      // a window a modal dialog or a running job disables refuses them as it refuses a click.
      if (const Native* native = FindById(event.drop.windowID);
          native != nullptr && !m_droppedFiles.empty() && !RefuseDisabledClick(*native)) {
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        if (shell::DropFiles(native->hwnd, POINT{gx - m_origin.x, gy - m_origin.y}, m_droppedFiles) ==
            shell::DropOutcome::kRefused)
          MessageBeep(0);
      }
      m_droppedFiles.clear();
      break;
    default:
      break;
  }
}

}  // namespace pictavo::display
