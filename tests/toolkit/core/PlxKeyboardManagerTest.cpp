// The keyboard manager: shortcuts saved and loaded with a frame's table, forbidden commands
// cleared on the way back, values that are no table refused, frames without a table left alone,
// shortcut texts and taken keys, and the keypad's characters.
#include "toolkit/core/PlxKeyboardManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/user/Input.h"
#include "tests/shell/ShellTestSupport.h"
#include "toolkit/bars/PlxToolBar.h"

using namespace shelltest;

namespace {

// The trailing backslash lets the manager's own key name be appended directly. SaveState and
// LoadState are handed kProfile, while the tests read and write the "Accelerators" value under
// kKey.
const std::string kProfile = "SOFTWARE\\Plx\\Test\\";
const std::string kKey = kProfile + "PlxKeyboard-0";

// Calls CopyAcceleratorTable twice: with a null buffer it only returns the number of entries,
// which sizes the vector that the second call fills.
std::vector<ACCEL> Entries(HACCEL table) {
  std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTable(table, nullptr, 0)));
  CopyAcceleratorTable(table, entries.data(), static_cast<int>(entries.size()));
  return entries;
}

// Compares field by field because ACCEL has a padding byte after fVirt. A memcmp would tell apart
// entries that mean the same shortcut.
bool operator==(const ACCEL& a, const ACCEL& b) {
  return a.fVirt == b.fVirt && a.key == b.key && a.cmd == b.cmd;
}

class KeyboardManagerTest : public RegistryFixture {
 protected:
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  }
  void SetUp() override {
    ASSERT_TRUE(frame.Create(nullptr, "Keys"));
    ACCEL start[] = {{FVIRTKEY | FCONTROL, 'O', 100}, {FVIRTKEY | FCONTROL, 'S', 101}};
    // The frame needs a table before any test calls UpdateAcceleratorTable, which refuses a frame
    // that has none. The entry at index 1, Ctrl+S for command 101, is the one compared after the
    // refused loads.
    frame.m_hAccelTable = CreateAcceleratorTable(start, 2);
  }
  void TearDown() override {
    frame.DestroyWindow();
    // The forbidden list and what CleanUp drops are static, so they would otherwise carry over
    // into the next test.
    CPlxToolBar::m_lstForbiddenCommands.RemoveAll();
    CPlxKeyboardManager::CleanUp();
  }

  CFrameWnd frame;
  CPlxKeyboardManager manager;
};

}  // namespace

TEST_F(KeyboardManagerTest, SavedShortcutsComeBackWithForbiddenCommandsCleared) {
  // Junk in the padding byte after fVirt, as entries made on the stack may carry: the saved value
  // holds zero there.
  ACCEL edited[3];
  // Fills the padding too. The fields are then set one at a time, since assigning a whole ACCEL
  // could copy the source's padding over the junk.
  std::memset(edited, 0xA5, sizeof(edited));
  const ACCEL fields[] = {
      {FVIRTKEY | FCONTROL, 'O', 100}, {FVIRTKEY | FSHIFT, VK_F5, 102}, {FVIRTKEY, VK_DELETE, 103}};
  for (int i = 0; i < 3; ++i) {
    edited[i].fVirt = fields[i].fVirt;
    edited[i].key = fields[i].key;
    edited[i].cmd = fields[i].cmd;
  }
  ASSERT_TRUE(manager.UpdateAcceleratorTable(edited, 3, &frame));
  EXPECT_TRUE(manager.SaveState(kProfile.c_str(), &frame));
  DWORD type = 0;
  Bytes stored;
  ASSERT_TRUE(QueryRaw(kKey, "Accelerators", type, stored));
  // Three entries of 6 bytes each: fVirt at offset 0, padding at 1, key at 2 and cmd at 4. Offset
  // 6 is therefore the second entry's fVirt, and the padding bytes lie at 1, 7 and 13.
  ASSERT_EQ(stored.size(), 18u);
  EXPECT_EQ(stored[6], FVIRTKEY | FSHIFT);
  for (size_t at = 1; at < stored.size(); at += sizeof(ACCEL)) EXPECT_EQ(stored[at], 0) << at;

  // A different table goes in first, so the three entries found later can only have come from the
  // stored value.
  ACCEL other[] = {{FVIRTKEY, 'X', 200}};
  ASSERT_TRUE(manager.UpdateAcceleratorTable(other, 1, &frame));
  // Forbidden only after the save, so the stored value still holds 102 and it is the load that
  // clears it. The entry stays in the table with its key; only its command becomes 0.
  CPlxToolBar::m_lstForbiddenCommands.AddTail(102);
  EXPECT_TRUE(manager.LoadState(kProfile.c_str(), &frame));
  const std::vector<ACCEL> loaded = Entries(frame.m_hAccelTable);
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_TRUE(loaded[0] == edited[0]);
  EXPECT_EQ(loaded[1].cmd, 0) << "a forbidden command comes back as 0";
  EXPECT_EQ(loaded[1].key, VK_F5);
  EXPECT_TRUE(loaded[2] == edited[2]);
}

TEST_F(KeyboardManagerTest, StoredValuesThatAreNoTableLeaveTheFramesTable) {
  const std::vector<ACCEL> before = Entries(frame.m_hAccelTable);
  // An empty value, then 7 and 13 bytes: one more than one and two whole entries of 6 bytes, so
  // neither divides into entries. LoadState still returns TRUE for each.
  const Bytes values[] = {{}, Bytes(7, 1), Bytes(13, 1)};
  for (const Bytes& value : values) {
    SetRaw(kKey, "Accelerators", REG_BINARY, value);
    EXPECT_TRUE(manager.LoadState(kProfile.c_str(), &frame));
    const std::vector<ACCEL> after = Entries(frame.m_hAccelTable);
    ASSERT_EQ(after.size(), before.size()) << value.size();
    EXPECT_TRUE(after[1] == before[1]) << value.size();
  }
}

TEST_F(KeyboardManagerTest, AFrameWithoutATableGetsNoneAndKeepsNone) {
  CFrameWnd bare;
  ASSERT_TRUE(bare.Create(nullptr, "Bare"));
  ACCEL entries[] = {{FVIRTKEY, 'A', 1}};
  EXPECT_FALSE(manager.UpdateAcceleratorTable(entries, 1, &bare));
  EXPECT_EQ(bare.m_hAccelTable, nullptr);
  // Either return value passes here as long as the frame ends up with no table; the next check
  // pins that down.
  EXPECT_FALSE(manager.ReplaceAccelTable(CreateAcceleratorTable(entries, 1), &bare) && bare.m_hAccelTable);
  EXPECT_EQ(bare.m_hAccelTable, nullptr);
  // Having no table is not a failure: SaveState returns TRUE but writes no value.
  EXPECT_TRUE(manager.SaveState(kProfile.c_str(), &bare));
  DWORD type = 0;
  Bytes stored;
  EXPECT_FALSE(QueryRaw(kKey, "Accelerators", type, stored)) << "nothing to save";
  bare.DestroyWindow();
}

TEST_F(KeyboardManagerTest, ShortcutTextsAndTakenKeys) {
  // Command 101 has two shortcuts, and the text expected below is that of the first in the table.
  // Entries with fVirt 0 hold a character rather than a virtual key: 'q' is shown as it stands,
  // while 27, the escape character, gives an empty text although the command is found.
  ACCEL entries[] = {{FVIRTKEY | FCONTROL | FSHIFT, 'S', 101},
                     {FVIRTKEY | FCONTROL, 'S', 101},
                     {FVIRTKEY | FALT, VK_F4, 102},
                     {FVIRTKEY, VK_PAUSE, 103},
                     {0, 'q', 104},
                     {0, 27, 105}};
  ASSERT_TRUE(manager.UpdateAcceleratorTable(entries, 6, &frame));
  struct Case {
    UINT cmd;
    const char* text;
  };
  const Case cases[] = {{101, "Ctrl+Shift+S"}, {102, "Alt+F4"}, {103, "Pause"}, {104, "q"}, {105, ""}};
  for (const Case& c : cases) {
    // Starts with a text so that the empty result for 105 shows the string was really overwritten.
    // The same goes for the unknown command 999 below, where the call returns FALSE and still
    // empties it.
    CString text("stale");
    EXPECT_TRUE(CPlxKeyboardManager::FindDefaultAccelerator(c.cmd, text, &frame, TRUE)) << c.cmd;
    EXPECT_EQ(text, CString(c.text)) << c.cmd;
  }
  CString none("stale");
  EXPECT_FALSE(CPlxKeyboardManager::FindDefaultAccelerator(999, none, &frame, TRUE));
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_TRUE(CPlxKeyboardManager::IsKeyAssigned('S', FVIRTKEY | FCONTROL, &frame, TRUE));
  // The modifiers must match as well: S is taken with Ctrl and with Ctrl+Shift, but not alone.
  EXPECT_FALSE(CPlxKeyboardManager::IsKeyAssigned('S', FVIRTKEY, &frame, TRUE));
  // The cache follows a new table.
  ACCEL fewer[] = {{FVIRTKEY, 'Z', 1}};
  ASSERT_TRUE(manager.UpdateAcceleratorTable(fewer, 1, &frame));
  EXPECT_FALSE(CPlxKeyboardManager::IsKeyAssigned('S', FVIRTKEY | FCONTROL, &frame, TRUE));
  // Z is in the frame's table by now, yet with a null frame no key counts as taken.
  EXPECT_FALSE(CPlxKeyboardManager::IsKeyAssigned('Z', FVIRTKEY, nullptr, TRUE));
}

TEST_F(KeyboardManagerTest, KeypadKeysGiveTheirDigitUnlessAltIsHeld) {
  BYTE state[256] = {};
  // The low bit of a key's state is its toggle, here NumLock switched on; the high bit, used for
  // Alt below, means held down.
  state[VK_NUMLOCK] = 0x01;  // the keypad types digits
  struct Case {
    UINT key;
    bool alt;
    UINT result;
  };
  // Virtual-key codes: the key A is 0x41 (0x61 is the keypad's 1).
  const Case cases[] = {{VK_NUMPAD5, false, '5'}, {VK_NUMPAD5, true, VK_NUMPAD5}, {'A', false, 'A'},
                        {'A', true, 'A'},         {VK_NUMPAD1, false, '1'},       {VK_NUMPAD0, false, '0'}};
  for (const Case& c : cases) {
    state[VK_MENU] = c.alt ? 0x80 : 0;
    // Set again for each case, because TranslateCharToUpper is given only the key and has to learn
    // about Alt from the keyboard state.
    SetKeyboardState(state);
    // Keypad codes overlap the lower-case letters: VK_NUMPAD1 is 0x61, the code of 'a'. Plain
    // upper-casing would turn it into 'A', where '1' is expected.
    EXPECT_EQ(CPlxKeyboardManager::TranslateCharToUpper(c.key), c.result) << c.key << (c.alt ? " Alt" : "");
  }
  // Clears NumLock and Alt again so that later tests don't start with them set.
  std::fill(std::begin(state), std::end(state), 0);
  SetKeyboardState(state);
}
