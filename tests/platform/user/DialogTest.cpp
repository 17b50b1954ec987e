/*
 * Builds dialogs from resource templates and checks how they answer layout queries, messages and
 * keystrokes. Some tests create a modeless form, question it directly and destroy it. Others run
 * it modally, where the call returns once the dialog has ended, so the keystrokes and checks must
 * be queued in an IdleSteps driver before the dialog starts. Both kinds share one dialog
 * procedure, which notes what it receives in a global record that the fixture clears before each
 * test. Modal results are then read from the return value, the recorded focus ids and that record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

#include "DialogDriver.h"
#include "Recorder.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Thread.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"

using namespace testing_user;

namespace {

// These ids have to match the templates in the resources that UseTestResources selects; a
// renumbering must be made in both places.
constexpr int kForm = 61000;
constexpr int kPageOne = 61001;
constexpr int kBroken = 61003;
constexpr int kNameLabel = 61010, kName = 61011, kCountLabel = 61012, kCount = 61013, kKeep = 61014,
              kFirst = 61015, kSecond = 61016, kList = 61017, kCombo = 61018, kPageEdit = 61020;

// What FormProc was told. It is a global because a dialog procedure is a plain function pointer
// and can capture nothing from the test.
struct Seen {
  WPARAM initFocus = 0;
  LPARAM initParam = 0;
  // Control ids in order of arrival, without the notification code, so an edit's notifications
  // land here beside button presses. Entries pile up over several dialogs run in one test.
  std::vector<UINT> commands;
};
Seen g_seen;

// Ends the dialog on OK and Cancel; WM_APP ends it with wParam and answers 99.
INT_PTR CALLBACK FormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_seen.initFocus = wParam;
      g_seen.initParam = lParam;
      // TRUE lets the dialog manager put the focus on the control named in wParam; with FALSE the
      // procedure would have to set the focus itself.
      return TRUE;
    case WM_COMMAND:
      g_seen.commands.push_back(LOWORD(wParam));
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    case WM_APP:
      EndDialog(dialog, static_cast<INT_PTR>(wParam));
      // A dialog procedure's return value only says whether it handled the message. The answer for
      // the sender goes through DWLP_MSGRESULT, so SendMessage yields 99 here and not TRUE. It is
      // set last so that nothing done by EndDialog can overwrite it.
      SetWindowLongPtr(dialog, DWLP_MSGRESULT, 99);
      return TRUE;
    default:
      return FALSE;
  }
}

class DialogTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    UseTestResources();
    // The record outlives a test, so commands from an earlier one would otherwise be counted in
    // the next.
    g_seen = {};
    m_owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 700, 600});
  }
  // Modeless: returns once the form is built, and the caller destroys it. The 77 is the creation
  // parameter that must come back as lParam of WM_INITDIALOG.
  HWND Form() { return CreateDialogParam(nullptr, MAKEINTRESOURCE(kForm), m_owner, FormProc, 77); }
  // Modal: blocks until EndDialog and returns its result. Tests that expect it to open set up an
  // IdleSteps on m_owner first, since no code after this call runs while the form is up.
  INT_PTR RunForm() { return DialogBoxParam(nullptr, MAKEINTRESOURCE(kForm), m_owner, FormProc, 0); }

  HWND m_owner = nullptr;
};

TEST_F(DialogTest, BuildsTheDialogAndItsControlsFromTheTemplate) {
  HWND dialog = Form();
  ASSERT_NE(dialog, nullptr);
  char name[32] = {};
  GetClassName(dialog, name, sizeof name);
  EXPECT_STREQ(name, "#32770");
  char caption[32] = {};
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Test Form");
  EXPECT_FALSE(IsWindowVisible(dialog)) << "the template has no WS_VISIBLE";

  RECT client{};
  GetClientRect(dialog, &client);
  // The template's 200 by 150 dialog units describe the client area, not the outer window. Mapping
  // them here keeps pixel sizes out of the test.
  const RECT size = pictavo::gdi::MapDialogUnits(RECT{0, 0, 200, 150});
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  HWND edit = GetDlgItem(dialog, kName);
  ASSERT_NE(edit, nullptr);
  GetClassName(edit, name, sizeof name);
  EXPECT_STREQ(name, "Edit");
  RECT r{};
  GetWindowRect(edit, &r);
  // GetWindowRect answers in screen coordinates while the template places controls relative to the
  // dialog's client area, so the corner is converted before comparing. The size needs no
  // conversion.
  POINT topLeft{r.left, r.top};
  ScreenToClient(dialog, &topLeft);
  const RECT expected = pictavo::gdi::MapDialogUnits(RECT{50, 7, 190, 21});
  EXPECT_EQ(topLeft.x, expected.left);
  EXPECT_EQ(topLeft.y, expected.top);
  EXPECT_EQ(r.right - r.left, expected.right - expected.left);
  EXPECT_TRUE(GetWindowLong(edit, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY);

  const LRESULT font = SendMessage(dialog, WM_GETFONT, 0, 0);
  EXPECT_NE(font, 0);
  for (int id : {kNameLabel, kName, kKeep, kList, IDOK})
    EXPECT_EQ(SendDlgItemMessage(dialog, id, WM_GETFONT, 0, 0), font) << id;

  EXPECT_EQ(g_seen.initParam, 77);
  EXPECT_EQ(reinterpret_cast<HWND>(g_seen.initFocus), edit) << "WM_INITDIALOG names the first tab stop";
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, TabOrderSkipsControlsThatCannotTakeTheFocus) {
  HWND dialog = Form();
  ASSERT_NE(dialog, nullptr);
  struct Case {
    int from;  // 0: none
    BOOL previous;
    int next;
  };
  // A null start means the search begins outside the controls: forward gives the first tab stop,
  // kName, and backward the last, IDCANCEL. Starting from a label, which is no tab stop itself,
  // still finds the one after it.
  auto check = [&](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      HWND from = c.from ? GetDlgItem(dialog, c.from) : nullptr;
      EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dialog, from, c.previous)), c.next)
          << c.from << "/" << c.previous;
    }
  };
  check({{0, FALSE, kName},
         {0, TRUE, IDCANCEL},
         {kName, FALSE, kCount},
         {kCount, FALSE, kKeep},
         {kKeep, FALSE, kFirst},
         {kSecond, FALSE, kList},
         {kList, FALSE, kCombo},
         {kCombo, FALSE, IDOK},
         {IDCANCEL, FALSE, kName},
         {kName, TRUE, IDCANCEL},
         {kNameLabel, FALSE, kName}});
  // The same starting points now skip further: kCount led to kKeep and now leads to kFirst, and
  // kList led to kCombo and now leads to IDOK.
  EnableWindow(GetDlgItem(dialog, kKeep), FALSE);
  ShowWindow(GetDlgItem(dialog, kCombo), SW_HIDE);
  check({{kCount, FALSE, kFirst}, {kList, FALSE, IDOK}, {IDOK, TRUE, kList}});
  DestroyWindow(dialog);
}

TEST_F(DialogTest, GroupItemsWrapWithinTheirGroup) {
  HWND dialog = Form();
  ASSERT_NE(dialog, nullptr);
  // With two radio buttons in the group, going forward or backward from kFirst gives kSecond both
  // times, and forward from kSecond wraps to kFirst instead of running on to the list.
  const struct {
    int from;
    BOOL previous;
    int next;
  } cases[] = {{kFirst, FALSE, kSecond}, {kSecond, FALSE, kFirst}, {kFirst, TRUE, kSecond},
               {kList, FALSE, kCombo},   {IDOK, FALSE, IDCANCEL},  {IDCANCEL, FALSE, IDOK}};
  for (const auto& c : cases)
    EXPECT_EQ(GetDlgCtrlID(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, c.from), c.previous)), c.next)
        << c.from << "/" << c.previous;
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ModalDialogAnswersEnterEscapeAndTheFocusedButton) {
  // The focus starts in kName, where Enter answers the default button, OK. One Shift+Tab wraps
  // back to Cancel and a second reaches OK, so Enter then presses whichever button has the focus.
  const struct {
    std::vector<std::pair<UINT, UINT>> keys;
    INT_PTR result;
  } cases[] = {
      {{{VK_RETURN, kNone}}, IDOK},
      {{{VK_ESCAPE, kNone}}, IDCANCEL},
      {{{VK_TAB, kShift}, {VK_RETURN, kNone}}, IDCANCEL},
      {{{VK_TAB, kShift}, {VK_TAB, kShift}, {VK_RETURN, kNone}}, IDOK},
  };
  for (const auto& c : cases) {
    // The handler registered on the owner holds this object's address, so the driver must live
    // until RunForm has returned.
    IdleSteps steps(m_owner);
    for (auto [key, modifiers] : c.keys) steps.Key(key, modifiers);
    EXPECT_EQ(RunForm(), c.result) << c.keys.size() << " keys";
    // A dialog that ended too early could still give the right result, but would leave keys
    // unplayed.
    EXPECT_TRUE(steps.Done());
  }
}

TEST_F(DialogTest, KeysWalkTheTabOrderAndTheRadioGroup) {
  std::vector<int> focus;
  bool ownerDisabled = false;
  // Injected keys take effect after the step returns to the dialog's loop. Each step therefore
  // records the focus left by the previous step's keys before pressing its own.
  auto record = [&](HWND) { focus.push_back(FocusId()); };
  IdleSteps steps(m_owner);
  steps
      .Then([&](HWND dialog) {
        // The owner is disabled just while the modal dialog runs, so this has to be sampled from
        // inside a step.
        ownerDisabled = !IsWindowEnabled(m_owner);
        record(dialog);
        PressKey(VK_TAB);
      })
      .Then([&](HWND dialog) {
        record(dialog);
        // Two tabs in one step go from kCount over kKeep to kFirst, which is why kKeep is absent
        // from the expected list.
        PressKey(VK_TAB);
        PressKey(VK_TAB);
      })
      .Then([&](HWND dialog) {
        record(dialog);
        // An arrow key moves within the radio group and checks the button it lands on, so kSecond
        // ends up both focused and checked.
        PressKey(VK_DOWN);
      })
      .Then([&](HWND dialog) {
        record(dialog);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSecond), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kFirst), static_cast<UINT>(BST_UNCHECKED));
        PressKey(VK_TAB);
      })
      .Then([&](HWND dialog) {
        record(dialog);
        PressKey(VK_TAB, kShift);
      })
      .Then([&](HWND dialog) {
        record(dialog);
        PressKey(VK_ESCAPE);
      });
  EXPECT_EQ(RunForm(), IDCANCEL);
  // Checking an auto radio button hands it the group's tab stop, so Shift+Tab comes back to it.
  EXPECT_EQ(focus, (std::vector<int>{kName, kCount, kFirst, kSecond, kList, kSecond}));
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(m_owner)) << "the owner is enabled again";
}

TEST_F(DialogTest, MnemonicsReachTheirControls) {
  std::vector<int> focus;
  IdleSteps steps(m_owner);
  steps.Key('K', kAlt)
      .Then([&](HWND dialog) {
        focus.push_back(FocusId());
        EXPECT_EQ(IsDlgButtonChecked(dialog, kKeep), static_cast<UINT>(BST_CHECKED));
        PressKey('C', kAlt);  // the label "&Count:" hands the focus to the edit after it
      })
      .Then([&](HWND) {
        focus.push_back(FocusId());
        // The second Alt+K toggles the box back, so the next step expects it unchecked.
        PressKey('K', kAlt);
      })
      .Then([&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kKeep), static_cast<UINT>(BST_UNCHECKED));
        PressKey('S');  // a plain letter works where the focus takes no characters
      })
      .Then([&](HWND dialog) {
        focus.push_back(FocusId());
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSecond), static_cast<UINT>(BST_CHECKED));
        PressKey(VK_ESCAPE);
      });
  EXPECT_EQ(RunForm(), IDCANCEL);
  EXPECT_EQ(focus, (std::vector<int>{kKeep, kCount, kSecond}));
}

// What the user typed into a box is no label: an "&" in a name does not make its next letter one
// of the dialog's, which still reaches the control whose label holds it.
TEST_F(DialogTest, TypedTextHoldsNoLetter) {
  std::vector<int> focus;
  IdleSteps steps(m_owner);
  steps
      .Then([&](HWND dialog) {
        SetDlgItemText(dialog, kName, "Tom &Jerry");
        // If typed text counted as a label, K would belong to both this edit and the check box,
        // and Alt+K would merely move the focus. The tick checked below rules that out.
        SetDlgItemText(dialog, kCount, "&Keep");
        // Starting away from kName makes a wrong match on its "&J" visible as a focus change.
        SetFocus(GetDlgItem(dialog, kCount));
        PressKey('J', kAlt);  // no control's letter: the focus stays
      })
      .Then([&](HWND) {
        focus.push_back(FocusId());
        PressKey('K', kAlt);  // the check box's letter alone: it is ticked
      })
      .Then([&](HWND dialog) {
        focus.push_back(FocusId());
        EXPECT_EQ(IsDlgButtonChecked(dialog, kKeep), static_cast<UINT>(BST_CHECKED));
        PressKey(VK_ESCAPE);
      });
  EXPECT_EQ(RunForm(), IDCANCEL);
  EXPECT_EQ(focus, (std::vector<int>{kCount, kKeep}));
}

// A letter held by several controls (a label counting as the control it names) goes round them
// with the focus and presses none: a check box, a radio button or a button is never pressed by a
// letter the user may have meant for another control.
TEST_F(DialogTest, ALetterSeveralControlsShareMovesTheFocusAndPressesNothing) {
  struct Case {
    UINT letter;
    int focus;  // where the focus lands
  };
  // K is shared by kKeep and the relabelled kFirst, so three presses from kName give kKeep,
  // kFirst, kKeep. C is shared by kCount, through its label, and kSecond. The search goes on from
  // kKeep, which lies after kCount, so it meets kSecond first, then wraps to kCount and returns to
  // kSecond.
  const Case kCases[] = {{'K', kKeep},   {'K', kFirst}, {'K', kKeep},
                         {'C', kSecond}, {'C', kCount}, {'C', kSecond}};
  std::vector<int> focus;
  IdleSteps steps(m_owner);
  // Each step records where the last letter put the focus and presses the next.
  steps.Then([&](HWND dialog) {
    SetDlgItemText(dialog, kFirst, "&Keep first");
    SetDlgItemText(dialog, kSecond, "&Count second");
    PressKey(kCases[0].letter, kAlt);
  });
  for (size_t i = 1; i < std::size(kCases); ++i) {
    // The index is captured by value because the step runs inside RunForm, after this loop has
    // finished.
    steps.Then([&, i](HWND) {
      focus.push_back(FocusId());
      PressKey(kCases[i].letter, kAlt);
    });
  }
  steps.Then([&](HWND dialog) {
    focus.push_back(FocusId());
    for (int id : {kKeep, kFirst, kSecond})
      EXPECT_EQ(IsDlgButtonChecked(dialog, id), static_cast<UINT>(BST_UNCHECKED)) << id;
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(RunForm(), IDCANCEL);
  std::vector<int> expected;
  for (const Case& c : kCases) expected.push_back(c.focus);
  EXPECT_EQ(focus, expected);
  // The button states alone prove too little: kKeep gets the focus twice, and two presses would
  // tick and untick it. The recorded commands would show them.
  for (int id : {kKeep, kFirst, kSecond})
    EXPECT_EQ(std::count(g_seen.commands.begin(), g_seen.commands.end(), static_cast<UINT>(id)), 0)
        << id << " was pressed";
}

// A key held down presses once: Alt+K held ticks the box once, Enter held answers OK once and its
// repeats answer no dialog that opens after (a question right after would be taken as yes).
TEST_F(DialogTest, AHeldKeyPressesOnce) {
  using pictavo::user::InjectKey;
  // Sends repeats + 1 key-down events with no key-up between them, as auto-repeat does: held('K',
  // 3) gives four.
  auto held = [](UINT vk, int repeats) {
    for (int i = 0; i <= repeats; ++i) InjectKey({vk, true});
  };
  IdleSteps steps(m_owner);
  steps
      .Then([&](HWND) {
        InjectKey({VK_MENU, true});
        held('K', 3);
        InjectKey({'K', false});
        InjectKey({VK_MENU, false});
      })
      .Then([&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kKeep), static_cast<UINT>(BST_CHECKED));
        // Enter is deliberately not released here, so it is still down when the next dialog opens.
        held(VK_RETURN, 3);
      });
  EXPECT_EQ(RunForm(), IDOK);
  // Counted before the second dialog runs, because its commands go into the same record.
  for (const UINT id : {static_cast<UINT>(kKeep), static_cast<UINT>(IDOK)})
    EXPECT_EQ(std::count(g_seen.commands.begin(), g_seen.commands.end(), id), 1) << id;
  // The next dialog waits for the user, who says Cancel.
  IdleSteps next(m_owner);
  // Were a leftover Enter repeat to reach this dialog, the result would be IDOK instead of
  // IDCANCEL.
  next.Key(VK_ESCAPE);
  EXPECT_EQ(RunForm(), IDCANCEL);
  // Releases Enter and drains the message, so the key is not left held down after this test.
  InjectKey({VK_RETURN, false});
  PumpPending();
}

// On a Russian layout the key of K types 'л': Alt and it reach "&Keep" by the key's letter in the
// layout's Latin group.
TEST_F(DialogTest, LettersOnANonLatinLayoutMatchTheirKeysLatinLetter) {
  using pictavo::user::InjectKey;
  IdleSteps steps(m_owner);
  steps
      .Then([&](HWND) {
        pictavo::user::KeyInput key{'K', true, U'л'};
        // The typed character is Cyrillic, so this field is what can match the label, and its
        // lower-case letter must match the capital in "&Keep".
        key.latin = 'k';
        InjectKey({VK_MENU, true});
        InjectKey(key);
        key.down = false;
        InjectKey(key);
        InjectKey({VK_MENU, false});
      })
      .Then([&](HWND dialog) {
        EXPECT_EQ(FocusId(), kKeep);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kKeep), static_cast<UINT>(BST_CHECKED));
        PressKey(VK_ESCAPE);
      });
  EXPECT_EQ(RunForm(), IDCANCEL);
}

TEST_F(DialogTest, WindowCloseAndDefaultIdAnswerThroughTheDialogProcedure) {
  IdleSteps close(m_owner);
  // FormProc has no case for WM_CLOSE; the default dialog handling turns it into an IDCANCEL
  // command, which FormProc answers by ending the dialog.
  close.Then([](HWND dialog) { SendMessage(dialog, WM_CLOSE, 0, 0); });
  EXPECT_EQ(RunForm(), IDCANCEL);

  IdleSteps defId(m_owner);
  defId.Then([](HWND dialog) {
    // Enter is pressed with the focus still in the edit, so it follows the default id. Changing
    // that from OK to Cancel changes the result.
    SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
    PressKey(VK_RETURN);
  });
  EXPECT_EQ(RunForm(), IDCANCEL);
}

TEST_F(DialogTest, TheDefaultButtonLookFollowsTheFocus) {
  HWND dialog = Form();
  ASSERT_NE(dialog, nullptr);
  auto isDefault = [&](int id) {
    return (SendDlgItemMessage(dialog, id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
  };
  const struct {
    int focus;
    bool okDefault;
    bool cancelDefault;
  } cases[] = {{kName, true, false}, {IDCANCEL, false, true}, {IDOK, true, false}, {kList, true, false}};
  for (const auto& c : cases) {
    // With lParam TRUE, wParam is a window handle. Unlike a bare SetFocus, this message also
    // updates the default button look: a focused push button takes it, and any other control gives
    // it back to the default id, here OK.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, c.focus)), TRUE);
    EXPECT_EQ(FocusId(), c.focus);
    EXPECT_EQ(isDefault(IDOK), c.okDefault) << c.focus;
    EXPECT_EQ(isDefault(IDCANCEL), c.cancelDefault) << c.focus;
  }
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ADialogThatCannotBeBuiltLeavesNothingBehind) {
  // Cleared so that the error read afterwards must come from the failed call.
  SetLastError(0);
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(kBroken), m_owner, FormProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  // A modal call disables its owner, so a failed one must not leave it unusable.
  EXPECT_TRUE(IsWindowEnabled(m_owner));
  int windows = 0;
  // Counts the thread's top-level windows; the callback returns TRUE to keep the enumeration
  // going. A half-built dialog left behind would make the count 2.
  EnumThreadWindows(
      GetCurrentThreadId(), [](HWND, LPARAM count) { return ++*reinterpret_cast<int*>(count), TRUE; },
      reinterpret_cast<LPARAM>(&windows));
  EXPECT_EQ(windows, 1) << "only the owner is left";
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(60999), m_owner, FormProc, 0), -1) << "no such template";
}

TEST_F(DialogTest, AnotherThreadsSendMessageIsAnsweredWhileTheDialogRuns) {
  std::promise<HWND> shown;
  std::future<HWND> dialogOf = shown.get_future();
  LRESULT answer = 0;
  std::thread other([&] {
    // Blocks until the idle step hands over the handle, so the message is sent to a dialog whose
    // modal loop is already running.
    HWND dialog = dialogOf.get();
    answer = SendMessage(dialog, WM_APP, 42, 0);
  });
  IdleSteps steps(m_owner);
  steps.Then([&](HWND dialog) { shown.set_value(dialog); });
  EXPECT_EQ(RunForm(), 42);
  // The join comes before answer is read, since the other thread writes it after SendMessage
  // returns, possibly later than RunForm does.
  other.join();
  EXPECT_EQ(answer, 99);
}

TEST_F(DialogTest, ChildDialogsAreControlParentsThatTabEnters) {
  HWND dialog = Form();
  ASSERT_NE(dialog, nullptr);
  HWND page = CreateDialogParam(nullptr, MAKEINTRESOURCE(kPageOne), dialog, nullptr, 0);
  ASSERT_NE(page, nullptr);
  const LONG style = GetWindowLong(page, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  // WS_CAPTION consists of two style bits, one of them WS_BORDER, so the whole mask is compared: a
  // border alone is no caption.
  EXPECT_NE(style & WS_CAPTION, WS_CAPTION) << "a child dialog has no caption";
  EXPECT_TRUE(GetWindowLong(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDCANCEL), FALSE)), kName)
      << "a hidden page is left out";
  // Once visible, the page joins its parent's tab order: Cancel leads into the page's edit, and
  // from there the order wraps to kName.
  ShowWindow(page, SW_SHOW);
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dialog, GetDlgItem(dialog, IDCANCEL), FALSE)), kPageEdit);
  EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dialog, GetDlgItem(page, kPageEdit), FALSE)), kName);
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ItemNumbersParseAsTheTextSays) {
  HWND dialog = Form();
  ASSERT_NE(dialog, nullptr);
  // Surrounding blanks are accepted, but trailing letters, empty text, a minus sign in an unsigned
  // read and values out of range give 0 with translated FALSE. The limits depend on the sign flag:
  // 4294967295 is the largest unsigned value, and 2147483648 is one too many for a signed read.
  const struct {
    const char* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  } cases[] = {
      {"12", FALSE, TRUE, 12},
      {" -5 ", TRUE, TRUE, static_cast<UINT>(-5)},
      {"-5", FALSE, FALSE, 0},
      {"12a", TRUE, FALSE, 0},
      {"", TRUE, FALSE, 0},
      {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},
      {"2147483648", TRUE, FALSE, 0},
      {"-2147483648", TRUE, TRUE, 0x80000000u},
  };
  for (const auto& c : cases) {
    SetDlgItemText(dialog, kName, c.text);
    // Neither TRUE nor FALSE, so a call that fails to write the flag is noticed.
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(dialog, kName, &translated, c.isSigned), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
  // The same 32 bits are written twice: read as signed they are -7, as unsigned 4294967296 - 7 =
  // 4294967289.
  SetDlgItemInt(dialog, kCount, static_cast<UINT>(-7), TRUE);
  char text[16] = {};
  GetDlgItemText(dialog, kCount, text, sizeof text);
  EXPECT_STREQ(text, "-7");
  SetDlgItemInt(dialog, kCount, static_cast<UINT>(-7), FALSE);
  GetDlgItemText(dialog, kCount, text, sizeof text);
  EXPECT_STREQ(text, "4294967289");
  DestroyWindow(dialog);
}

TEST_F(DialogTest, RadioAndCheckButtonsByDialogId) {
  HWND dialog = Form();
  ASSERT_NE(dialog, nullptr);
  CheckRadioButton(dialog, kFirst, kSecond, kSecond);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kFirst), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kSecond), static_cast<UINT>(BST_CHECKED));
  CheckRadioButton(dialog, kFirst, kSecond, kFirst);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kFirst), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kSecond), static_cast<UINT>(BST_UNCHECKED));
  CheckDlgButton(dialog, kKeep, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kKeep), static_cast<UINT>(BST_CHECKED));
  // Horizontal units are quarters and vertical units eighths of the font's base size. The expected
  // numbers mean a base of 6 by 13 pixels: 4 * 6 / 4 = 6 and 8 * 13 / 8 = 13.
  RECT r{4, 8, 8, 16};
  EXPECT_TRUE(MapDialogRect(dialog, &r));
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 13);
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.bottom, 26);
  DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogClassIsThereBeforeAnyDialog) {
  pictavo::user::RegisterDialogClass();
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(nullptr, "#32770", &wc));
  EXPECT_EQ(wc.lpfnWndProc, DefDlgProc);
  // The extra bytes hold the DWLP_ slots, such as the DWLP_MSGRESULT that FormProc writes, so a
  // smaller value would leave them no room.
  EXPECT_GE(wc.cbWndExtra, DLGWINDOWEXTRA);
}

}  // namespace
