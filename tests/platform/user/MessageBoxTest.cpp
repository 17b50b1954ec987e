#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogDriver.h"
#include "Recorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/res/Templates.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"
#include "platform/user/MessageBox.h"
#include "tests/support/FontMetrics.h"
#include "tests/support/LabelFit.h"
#include "tests/support/ScopedEnv.h"

using namespace testing_user;

namespace {

std::string TextOf(HWND hwnd) {
  char text[256] = {};
  GetWindowText(hwnd, text, sizeof text);
  return text;
}

class MessageBoxTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    m_owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 700, 600});
  }
  HWND m_owner = nullptr;
};

// The letter keys are the buttons' own in the desktop's language (Yes is "&Ja" in German).
TEST_F(MessageBoxTest, KeysAnswerWithTheButtonsId) {
  constexpr UINT kYesLetter = 0;  // the locale's letter of Yes
  const struct {
    UINT type;
    std::vector<std::pair<UINT, UINT>> keys;
    int result;
  } cases[] = {
      {MB_OK, {{VK_RETURN, kNone}}, IDOK},
      {MB_OK, {{VK_ESCAPE, kNone}}, IDOK},
      {MB_OKCANCEL, {{VK_ESCAPE, kNone}}, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {{VK_RETURN, kNone}}, IDCANCEL},
      {MB_YESNO, {{VK_ESCAPE, kNone}, {'N', kNone}}, IDNO},  // no Cancel: Escape does nothing
      {MB_YESNO, {{kYesLetter, kAlt}}, IDYES},
      {MB_YESNOCANCEL, {{VK_TAB, kNone}, {VK_RETURN, kNone}}, IDNO},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {{VK_RETURN, kNone}}, IDIGNORE},
      {MB_RETRYCANCEL | MB_ICONERROR, {{VK_RIGHT, kNone}, {VK_RETURN, kNone}}, IDCANCEL},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {{VK_RETURN, kNone}}, IDCONTINUE},
  };
  const struct {
    const char* name;
    UINT yes;
  } locales[] = {{"C.UTF-8", 'Y'}, {"de_DE.UTF-8", 'J'}};
  for (const auto& locale : locales) {
    const pictavo::test::ScopedEnv language("LC_ALL", locale.name);
    for (const auto& c : cases) {
      IdleSteps steps(m_owner);
      for (auto [key, modifiers] : c.keys) steps.Key(key == kYesLetter ? locale.yes : key, modifiers);
      EXPECT_EQ(MessageBox(m_owner, "Text", "Caption", c.type), c.result)
          << locale.name << std::hex << c.type;
      EXPECT_TRUE(steps.Done()) << locale.name << std::hex << c.type;
    }
  }
}

// A task-modal box without an owner disables the thread's windows while it is up; once it goes,
// the window that was active is active again and the keyboard reaches it.
TEST_F(MessageBoxTest, ATaskModalBoxGivesActivationBackWhenItGoes) {
  SetActiveWindow(m_owner);
  PressKey(VK_RETURN);  // waits in the queue for the box
  EXPECT_EQ(MessageBox(nullptr, "Text", "Caption", MB_OK | MB_TASKMODAL), IDOK);
  EXPECT_TRUE(IsWindowEnabled(m_owner));
  EXPECT_EQ(GetActiveWindow(), m_owner);
  EXPECT_EQ(GetForegroundWindow(), m_owner);
}

// The English words; a German desktop's are the next test's.
TEST_F(MessageBoxTest, ShowsTextCaptionAndButtonsOverADisabledOwner) {
  const pictavo::test::ScopedEnv english("LC_ALL", "C.UTF-8");
  std::string caption, text, ok, cancel;
  bool ownerDisabled = false;
  IdleSteps steps(m_owner);
  steps.Then([&](HWND box) {
    caption = TextOf(box);
    text = TextOf(GetDlgItem(box, pictavo::user::kMessageBoxTextId));
    ok = TextOf(GetDlgItem(box, IDOK));
    cancel = TextOf(GetDlgItem(box, IDCANCEL));
    ownerDisabled = !IsWindowEnabled(m_owner);
    PressKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(m_owner, "Save the project?\nIt has changed.", nullptr, MB_OKCANCEL), IDOK);
  EXPECT_EQ(caption, "Error") << "a null caption";
  EXPECT_EQ(text, "Save the project?\nIt has changed.");
  EXPECT_EQ(ok, "OK");
  EXPECT_EQ(cancel, "Cancel");
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(m_owner));
}

// On a German desktop the box speaks German, as the desktop's own boxes do, and every button is
// wide enough for its word.
TEST_F(MessageBoxTest, OnAGermanDesktopTheButtonsSpeakGermanInFull) {
  pictavo::test::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
  const struct {
    UINT type;
    std::vector<std::pair<int, const char*>> buttons;
  } cases[] = {
      {MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}}},
      {MB_YESNOCANCEL, {{IDYES, "&Ja"}, {IDNO, "&Nein"}, {IDCANCEL, "Abbrechen"}}},
      {MB_ABORTRETRYIGNORE, {{IDABORT, "&Abbrechen"}, {IDRETRY, "&Wiederholen"}, {IDIGNORE, "&Ignorieren"}}},
      {MB_CANCELTRYCONTINUE | MB_HELP,
       {{IDCANCEL, "Abbrechen"},
        {IDTRYAGAIN, "&Erneut versuchen"},
        {IDCONTINUE, "&Weiter"},
        {IDHELP, "Hilfe"}}},
  };
  for (const auto& c : cases) {
    std::string caption;
    std::vector<std::string> shown, clipped;
    IdleSteps steps(m_owner);
    steps.Then([&](HWND box) {
      caption = TextOf(box);
      for (const auto& [id, text] : c.buttons) shown.push_back(TextOf(GetDlgItem(box, id)));
      clipped = pictavo::test::ClippedButtons(box);
      EndDialog(box, IDCANCEL);
    });
    MessageBox(m_owner, "Text", nullptr, c.type);
    EXPECT_TRUE(steps.Done()) << std::hex << c.type;
    EXPECT_EQ(caption, "Fehler");
    ASSERT_EQ(shown.size(), c.buttons.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], c.buttons[i].second) << std::hex << c.type;
    for (const std::string& fault : clipped) ADD_FAILURE() << std::hex << c.type << ": cut off: " << fault;
  }
}

// What a box met while it was up, told by whichever window its modal loop idles to.
struct BoxSeen {
  HWND box = nullptr;
  HWND owner = nullptr;
  bool dialogEnabled = true;
};
BoxSeen g_seen;
HWND g_modal = nullptr;

void Answer(HWND box) {
  g_seen = {box, GetWindow(box, GW_OWNER), IsWindowEnabled(g_modal) != FALSE};
  EndDialog(box, IDOK);
}

INT_PTR CALLBACK ModalProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_ENTERIDLE && reinterpret_cast<HWND>(lParam) != nullptr) {
    Answer(reinterpret_cast<HWND>(lParam));
    return TRUE;
  }
  return FALSE;
}

// A page (a child of the main window) shows a box while a modal dialog of its own is open: the box
// belongs to that dialog, above it, and the dialog is disabled until the box is answered, so the
// dialog can neither come up over the box nor end beneath it.
TEST_F(MessageBoxTest, ABoxOfAPageBelongsToItsOpenModalDialog) {
  HWND page = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 300, 200}, m_owner);
  pictavo::res::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = "Import";
  t.cx = 200;
  t.cy = 120;
  g_seen = {};
  int answer = 0;
  IdleSteps steps(m_owner);
  steps.Then([&](HWND dialog) {
    g_modal = dialog;
    answer = MessageBox(page, "The file is too small.", "Invalid File", MB_OK | MB_ICONEXCLAMATION);
    EndDialog(dialog, IDOK);
  });
  // Without the dialog as its owner the box idles to the main window: answered there.
  steps.Then([](HWND box) { Answer(box); });
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, m_owner, ModalProc, 0), IDOK);
  EXPECT_EQ(answer, IDOK);
  ASSERT_NE(g_seen.box, nullptr);
  EXPECT_EQ(g_seen.owner, g_modal) << "the box belongs to the main window, behind the dialog";
  EXPECT_FALSE(g_seen.dialogEnabled) << "the dialog takes input while its box is up";
  // Without a modal dialog the box belongs to the page's window, as before.
  IdleSteps plain(m_owner);
  plain.Then([](HWND box) {
    g_seen.owner = GetWindow(box, GW_OWNER);
    EndDialog(box, IDOK);
  });
  EXPECT_EQ(MessageBox(page, "Text", "Caption", MB_OK), IDOK);
  EXPECT_EQ(g_seen.owner, m_owner);
}

// A path longer than the widest line the box takes is broken over lines inside the box, so the
// user reads all of it.
TEST_F(MessageBoxTest, ALongPathIsBrokenOverLinesInsideTheBox) {
  const std::string text = "The project could not be saved to /tmp/" + std::string(300, 'a') + ".r7m.";
  RECT label{}, client{};
  int lineHeight = 0;
  IdleSteps steps(m_owner);
  steps.Then([&](HWND box) {
    HWND item = GetDlgItem(box, pictavo::user::kMessageBoxTextId);
    GetWindowRect(item, &label);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&label), 2);
    GetClientRect(box, &client);
    lineHeight = pictavo::test::FontMetricsOf(item).tmHeight;
    PressKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(m_owner, text.c_str(), "Caption", MB_OK | MB_ICONERROR), IDOK);
  ASSERT_GT(lineHeight, 0);
  // The sentence's start, then the path: 300 letters take several lines of at most half a screen.
  EXPECT_GE((label.bottom - label.top) / lineHeight, 4);
  EXPECT_LE(label.right, client.right);
}

TEST_F(MessageBoxTest, IconsAreDrawnBesideTheText) {
  const struct {
    UINT type;
    COLORREF color;  // inside the icon, clear of its sign
  } cases[] = {{MB_ICONERROR, RGB(204, 32, 32)},
               {MB_ICONWARNING, RGB(240, 190, 20)},
               {MB_ICONINFORMATION, RGB(32, 96, 200)},
               {MB_ICONQUESTION, RGB(32, 96, 200)}};
  for (const auto& c : cases) {
    COLORREF seen = CLR_INVALID;
    IdleSteps steps(m_owner);
    steps.Then([&](HWND box) {
      UpdateWindow(box);
      RECT window{};
      GetWindowRect(box, &window);
      POINT client{0, 0};
      ClientToScreen(box, &client);
      // The icon is 32 pixels at (12, 12) of the client area; this point is in its lower left.
      seen = SurfacePixel(box, client.x - window.left + 12 + 9, client.y - window.top + 12 + 26);
      PressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(m_owner, "Text", "Caption", MB_OK | c.type), IDOK);
    EXPECT_EQ(seen, c.color) << std::hex << c.type;
  }
}

}  // namespace
