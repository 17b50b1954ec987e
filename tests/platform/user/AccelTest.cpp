// Accelerator tables: making, copying and loading them, and translating keys into commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MenuScript.h"
#include "Recorder.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/Accel.h"
#include "platform/user/Menu.h"

using namespace testing_user;
using pictavo::user::InjectKey;
using pictavo::user::KeyInput;

namespace {

TEST(AcceleratorTables, TablesAreCopiedAndDestroyed) {
  // An entry holds flags, key and command. The third lacks FVIRTKEY, so its key is a character and
  // not a virtual key code.
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'N', 1}, {FVIRTKEY, VK_F5, 2}, {0, 'x', 3}};
  HACCEL table = CreateAcceleratorTable(entries, 3);
  ASSERT_NE(table, nullptr);
  // With no destination the call only reports how many entries the table has.
  EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 3);
  ACCEL copy[3] = {};
  // The count limits the copy: two of the three entries are written, and the zeroed third slot
  // shows that nothing went past them.
  EXPECT_EQ(CopyAcceleratorTable(table, copy, 2), 2);
  EXPECT_EQ(copy[1].fVirt, FVIRTKEY);
  EXPECT_EQ(copy[1].key, VK_F5);
  EXPECT_EQ(copy[1].cmd, 2);
  EXPECT_EQ(copy[2].cmd, 0);  // not copied
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // The handle is dead after the first call. Destroying it again fails with an error code, and
  // copying from it yields 0 entries.
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ACCEL_HANDLE));
  EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 0);
  // An empty table cannot be made; a caller with no entries gets null.
  EXPECT_EQ(CreateAcceleratorTable(entries, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(AcceleratorTables, LoadsAcceleratorResources) {
  // The variable may be unset, and building a string from a null pointer is undefined, so "."
  // stands in and the resources are then looked for below the working directory.
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(60002));
  ASSERT_NE(table, nullptr);
  ACCEL entries[4] = {};
  // There is room for four, so the answer 3 is the table's own size and not the limit of the
  // buffer. The entries read below rely on it, hence the assertion.
  ASSERT_EQ(CopyAcceleratorTable(table, entries, 4), 3);
  EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(entries[0].key, 'N');
  EXPECT_EQ(entries[0].cmd, 60101);
  EXPECT_EQ(entries[2].fVirt, FVIRTKEY);
  EXPECT_EQ(entries[2].key, VK_F5);
  EXPECT_EQ(entries[2].cmd, 60107);
  DestroyAcceleratorTable(table);
  EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(60998)), nullptr);
}

enum Modifier : UINT { kShift = 1, kCtrl = 2, kAlt = 4 };

// Modifiers go down before the key and come up after it in reverse order, so the key falls while
// they are held. This only injects input; commands come about when Run() takes the messages.
void Press(UINT modifiers, UINT vk) {
  if (modifiers & kShift) InjectKey({VK_SHIFT, true});
  if (modifiers & kCtrl) InjectKey({VK_CONTROL, true});
  if (modifiers & kAlt) InjectKey({VK_MENU, true});
  Tap(vk);
  if (modifiers & kAlt) InjectKey({VK_MENU, false});
  if (modifiers & kCtrl) InjectKey({VK_CONTROL, false});
  if (modifiers & kShift) InjectKey({VK_SHIFT, false});
}

class Accelerators : public MenuFixture {
 protected:
  // The program's loop: the table sees each message first.
  void Run(HACCEL table) {
    MSG msg;
    // Drains what is queued and returns when nothing is left, where a GetMessage loop would wait.
    // Input therefore has to be injected before Run() is called.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message the table takes goes no further. Skipping TranslateMessage is what keeps a
      // WM_CHAR from being made for that key.
      if (TranslateAccelerator(owner, table, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Keeps the order of arrival and the whole wParam, so a comparison covers the high word as well
  // as the command id.
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const Entry& e : Recorder::Get().Entries())
      if (e.hwnd == owner && e.message == WM_COMMAND) out.push_back(e.wParam);
    return out;
  }
};

TEST_F(Accelerators, KeysMatchTheirModifiersExactly) {
  // S appears with Ctrl and with Ctrl+Shift, so a match that ignored a surplus modifier could run
  // the wrong command. The 'x' entry is matched as a character.
  ACCEL entries[] = {
      {FVIRTKEY | FCONTROL, 'N', 1},
      {FVIRTKEY, VK_F5, 2},
      {FVIRTKEY | FCONTROL | FSHIFT, 'S', 3},
      {0, 'x', 4},
      {FVIRTKEY | FALT, 'K', 5},
      {FVIRTKEY | FCONTROL, 'S', 6},
  };
  HACCEL table = CreateAcceleratorTable(entries, 6);
  // Gives the owner a menu bar, so that an Alt release which reached the window would have a menu
  // to open.
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 50, "&Menu");
  SetMenu(owner, bar);
  struct Case {
    const char* what;
    UINT modifiers;
    UINT key;
    WORD command;  // 0: none
  };
  // "x typed" taps the X key without Shift. The key message matches no entry, TranslateMessage
  // turns it into the character 'x', and that matches on its way through the loop. With Shift the
  // character is 'X', which differs from the entry, so nothing runs.
  const Case cases[] = {
      {"Ctrl+N", kCtrl, 'N', 1},
      {"N", 0, 'N', 0},
      {"Ctrl+Shift+N", kCtrl | kShift, 'N', 0},
      {"F5", 0, VK_F5, 2},
      {"Ctrl+F5", kCtrl, VK_F5, 0},
      {"Ctrl+Shift+S", kCtrl | kShift, 'S', 3},
      {"Ctrl+S", kCtrl, 'S', 6},
      {"x typed", 0, 'X', 4},
      {"X typed", kShift, 'X', 0},
      {"Alt+K", kAlt, 'K', 5},
      {"K", 0, 'K', 0},
  };
  for (const Case& c : cases) {
    Recorder::Get().Clear();
    Press(c.modifiers, c.key);
    Tap(VK_ESCAPE);  // leaves a menu loop, were one opened
    Run(table);
    // The 1 in the high word marks a command that came from an accelerator: Ctrl+N arrives as
    // 0x10001, command 1 with that mark above it.
    const std::vector<WPARAM> expected =
        c.command ? std::vector<WPARAM>{MAKEWPARAM(c.command, 1)} : std::vector<WPARAM>{};
    EXPECT_EQ(Commands(), expected) << c.what;
    // A key that was an accelerator never reaches the window.
    if (c.command) {
      // Escape is the one character allowed, because the test taps it itself after every key.
      for (const Entry& e : Recorder::Get().Entries())
        if (e.message == WM_CHAR) EXPECT_EQ(e.wParam, static_cast<WPARAM>(VK_ESCAPE)) << c.what;
    }
    // Alt+K was taken by the table: releasing Alt opens no menu loop.
    EXPECT_EQ(Recorder::Get().Count(owner, WM_ENTERMENULOOP), 0) << c.what;
  }
  // The bar is taken off the window before it is destroyed, so the owner is not left with a dead
  // menu handle.
  SetMenu(owner, nullptr);
  DestroyMenu(bar);
  DestroyAcceleratorTable(table);
}

// A held key runs its command once, however often it repeats; the modifiers are those its own
// event tells, so that sticky keys' Ctrl, tapped and let go before the letter, counts.
TEST_F(Accelerators, AKeyRunsItsCommandOncePerPressWithTheModifiersOfItsOwnEvent) {
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'S', 6}, {FVIRTKEY, VK_F5, 2}};
  HACCEL table = CreateAcceleratorTable(entries, 2);
  // `control`: what the key's event tells; -1 when it tells nothing (Ctrl's own key decides).
  auto key = [](UINT vk, bool down, int control) {
    // `control` maps to two fields: -1 leaves modifiersKnown false, 0 says that Ctrl is up, and 1
    // says that it is down.
    KeyInput k{vk, down};
    k.modifiersKnown = control >= 0;
    k.control = control > 0;
    return k;
  };
  struct Case {
    const char* what;
    std::vector<KeyInput> keys;
    std::vector<WPARAM> commands;
  };
  const WPARAM save = MAKEWPARAM(6, 1);
  // In the first row S goes down four times without a release, one press and three repeats, and
  // gives one command. A release between two presses gives two, as with F5. In the latched row
  // Ctrl is already up when S arrives, yet S's own event reports it down, and that decides.
  const Case cases[] = {
      {"Ctrl+S held through three repeats",
       {{VK_CONTROL, true},
        key('S', true, -1),
        key('S', true, -1),
        key('S', true, -1),
        key('S', true, -1),
        key('S', false, -1),
        {VK_CONTROL, false}},
       {save}},
      {"F5 held", {key(VK_F5, true, -1), key(VK_F5, true, -1), key(VK_F5, false, -1)}, {MAKEWPARAM(2, 1)}},
      {"F5 pressed twice",
       {key(VK_F5, true, -1), key(VK_F5, false, -1), key(VK_F5, true, -1), key(VK_F5, false, -1)},
       {MAKEWPARAM(2, 1), MAKEWPARAM(2, 1)}},
      {"Ctrl latched, then S",
       {{VK_CONTROL, true}, {VK_CONTROL, false}, key('S', true, 1), key('S', false, 0)},
       {save}},
      {"Ctrl locked, S twice",
       {key('S', true, 1), key('S', false, 1), key('S', true, 1), key('S', false, 1)},
       {save, save}},
      {"S after the latch is used up", {key('S', true, 0), key('S', false, 0)}, {}},
  };
  for (const Case& c : cases) {
    Recorder::Get().Clear();
    for (const KeyInput& k : c.keys) InjectKey(k);
    Run(table);
    EXPECT_EQ(Commands(), c.commands) << c.what;
    // Ctrl counts as held after the last key only when its event says so (a lock).
    const KeyInput& last = c.keys.back();
    // GetKeyState is negative while a key is down. The locked row ends with Ctrl still counted as
    // held; the last row follows it and its events, which say 0, must clear that again.
    EXPECT_EQ(GetKeyState(VK_CONTROL) < 0, last.modifiersKnown && last.control) << c.what;
  }
  DestroyAcceleratorTable(table);
}

TEST_F(Accelerators, TheMenuHearsFirstAndDisabledItemsSendNothing) {
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "&New\tCtrl+N");
  AppendMenu(file, MF_STRING, 2, "&Open\tCtrl+O");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 9, "&Go");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  ASSERT_TRUE(SetMenu(owner, bar));
  ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'N', 1},
                     {FVIRTKEY | FCONTROL, 'O', 2},
                     {FVIRTKEY, VK_F7, 7},
                     {FVIRTKEY, VK_F9, 9}};
  HACCEL table = CreateAcceleratorTable(entries, 4);
  // The owner updates the popup as it opens: Open is disabled.
  Recorder::Get().Handle(owner, WM_INITMENUPOPUP, [](HWND, WPARAM wParam, LPARAM) -> LRESULT {
    // wParam is the popup being opened. Open is enabled until this message arrives, so Ctrl+O is
    // stopped only if the item's state is read after the message has been handled.
    EnableMenuItem(reinterpret_cast<HMENU>(wParam), 2, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    return 0;
  });
  struct Case {
    const char* what;
    UINT modifiers;
    UINT key;
    std::vector<std::pair<UINT, WPARAM>> heard;  // WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND
  };
  const auto barId = reinterpret_cast<WPARAM>(bar);
  const auto fileId = reinterpret_cast<WPARAM>(file);
  // The messages sent depend on where the command sits. New and Open lie in the File popup, so
  // both the bar and the popup are announced. Go lies on the bar, so no popup message comes.
  // Command 7 is in no menu and is sent at once.
  const Case cases[] = {
      {"an enabled item",
       kCtrl,
       'N',
       {{WM_INITMENU, barId}, {WM_INITMENUPOPUP, fileId}, {WM_COMMAND, MAKEWPARAM(1, 1)}}},
      {"an item disabled as its popup opens", kCtrl, 'O', {{WM_INITMENU, barId}, {WM_INITMENUPOPUP, fileId}}},
      {"a command the menu has not", 0, VK_F7, {{WM_COMMAND, MAKEWPARAM(7, 1)}}},
      {"an item of the bar itself", 0, VK_F9, {{WM_INITMENU, barId}, {WM_COMMAND, MAKEWPARAM(9, 1)}}},
  };
  for (const Case& c : cases) {
    Recorder::Get().Clear();
    Press(c.modifiers, c.key);
    Run(table);
    std::vector<std::pair<UINT, WPARAM>> heard;
    for (const Entry& e : Recorder::Get().Entries())
      if (e.hwnd == owner &&
          (e.message == WM_INITMENU || e.message == WM_INITMENUPOPUP || e.message == WM_COMMAND))
        heard.emplace_back(e.message, e.wParam);
    // Compares order as well as content: the menu messages must come before the command.
    EXPECT_EQ(heard, c.heard) << c.what;
    Entry e{};
    // Only rows that opened a popup get this far. The low word is the popup's position on the bar,
    // 1 for File after Go, and FALSE says that it is not the window menu.
    if (Recorder::Get().Last(owner, WM_INITMENUPOPUP, &e))
      EXPECT_EQ(e.lParam, MAKELPARAM(1, FALSE)) << c.what;
  }
  SetMenu(owner, nullptr);
  // Destroying the bar destroys the File popup attached to it, so `file` needs no call of its own.
  DestroyMenu(bar);
  DestroyAcceleratorTable(table);
}

}  // namespace
