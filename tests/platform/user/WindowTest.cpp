/*
 * Checks the life of a window and what is stored with it: the messages of creation, refusal and
 * destruction, handle values, classes, extra bytes, text, properties, tree queries and the report
 * of visibility to the display. Most tests create windows with MakeWindow, whose class passes its
 * messages to the shared Recorder, and compare the recorded order or counts with a fixed list. The
 * Recorder keeps collecting until it is cleared, so a test clears it before the step it wants to
 * see alone. The display is shared as well; the test that replaces it takes its own away at the
 * end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Recorder.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/user/CrossProcessInternal.h"

using namespace testing_user;
using pictavo::user::detail::foreign::kSerialBits;
using pictavo::user::detail::foreign::kTagCount;

namespace {

class Windows : public UserTest {};

TEST_F(Windows, CreationSendsItsMessagesInOrder) {
  HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, RECT{10, 20, 310, 220});
  ASSERT_TRUE(top);
  // WM_SIZE comes before WM_MOVE on creation, the reverse of a later SetWindowPos. The child below
  // gets the same list without WM_GETMINMAXINFO.
  EXPECT_EQ(Recorder::Get().Messages(top),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  Recorder::Get().Clear();
  HWND child = MakeWindow(WS_CHILD, RECT{5, 5, 50, 30}, top, 0, 7);
  ASSERT_TRUE(child);
  EXPECT_EQ(Recorder::Get().Messages(child),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  Entry notify{};
  ASSERT_TRUE(Recorder::Get().Last(top, WM_PARENTNOTIFY, &notify));
  // WM_PARENTNOTIFY packs the event in the low word of wParam and the child's id, 7 here, in the
  // high word; lParam is the child's handle.
  EXPECT_EQ(LOWORD(notify.wParam), WM_CREATE);
  EXPECT_EQ(HIWORD(notify.wParam), 7);
  EXPECT_EQ(reinterpret_cast<HWND>(notify.lParam), child);
}

TEST_F(Windows, VisibleStyleShowsAndActivatesAfterCreate) {
  HWND top = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100});
  // Only the order of these six is checked; other messages may come between them.
  const auto seen = Recorder::Get().Messages(
      top, {WM_CREATE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS});
  EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE,
                                     WM_SETFOCUS}));
  EXPECT_TRUE(IsWindowVisible(top));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(Windows, CreationFailsCleanlyWhenAProcedureRefuses) {
  struct Case {
    UINT message;
    LRESULT answer;
    std::vector<UINT> tail;  // the last messages the window got
  };
  // A window refused in WM_NCCREATE gets no WM_DESTROY, only WM_NCDESTROY. One refused in
  // WM_CREATE goes through both.
  const Case cases[] = {
      {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
      {WM_CREATE, -1, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const Case& c : cases) {
    Recorder::Get().Clear();
    // No handle exists before the creation, so the handler is set for nullptr and has to reach the
    // new window that way.
    Recorder::Get().Handle(nullptr, c.message, [&](HWND, WPARAM, LPARAM) { return c.answer; });
    EXPECT_EQ(MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}), nullptr) << c.message;
    // Left in place, the refusal of WM_NCCREATE would stop the window of the second row before its
    // WM_CREATE. The handler also refers to the local table, which ends with the test.
    Recorder::Get().ClearHandlers();
    const auto entries = Recorder::Get().Entries();
    // The loop below steps back from the end by the length of the tail, which needs at least that
    // many entries.
    ASSERT_GE(entries.size(), c.tail.size());
    // MakeWindow returned nullptr, so the record is the only source of the failed window's handle.
    HWND gone = entries.back().hwnd;
    EXPECT_FALSE(IsWindow(gone));
    std::vector<UINT> tail;
    for (auto it = entries.end() - static_cast<long>(c.tail.size()); it != entries.end(); ++it)
      tail.push_back(it->message);
    EXPECT_EQ(tail, c.tail) << c.message;
  }
}

TEST_F(Windows, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200});
  // A chain of three levels, so that the order of destruction shows depth and not the order among
  // siblings.
  HWND a = MakeWindow(WS_CHILD, RECT{0, 0, 50, 50}, top, 0, 1);
  HWND b = MakeWindow(WS_CHILD, RECT{0, 0, 20, 20}, a, 0, 2);
  Recorder::Get().Clear();
  ASSERT_TRUE(DestroyWindow(top));
  const auto seq = Recorder::Get().Sequence({WM_DESTROY, WM_NCDESTROY});
  const std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY}, {a, WM_DESTROY},
                                                    {b, WM_DESTROY},   {b, WM_NCDESTROY},
                                                    {a, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(seq, expected);
  for (HWND h : {top, a, b}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, OwnedWindowsGoWithTheirOwnerAndStayAboveIt) {
  HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 200});
  // For a pop-up the parent argument names the owner; the window stays top-level.
  HWND owned = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{10, 10, 50, 50}, owner);
  HWND other = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{20, 20, 60, 60});
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);  // a pop-up's parent is its owner
  // The third window was created last and lies on top until now. Raising the owner has to carry
  // its pop-up along, which gives owned, owner, other from the top.
  BringWindowToTop(owner);
  EXPECT_EQ(GetTopWindow(nullptr), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
  EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), other);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_TRUE(IsWindow(other));
}

TEST_F(Windows, HandlesFitIn32BitsAreNotReusedAndCarryTheProcessTag) {
  std::set<uintptr_t> seen;
  for (int i = 0; i < 50; ++i) {
    HWND h = MakeWindow(WS_POPUP, RECT{0, 0, 1, 1});
    const auto value = reinterpret_cast<uintptr_t>(h);
    // Within 31 bits the handle stays positive as a signed 32-bit number, so widening it again
    // adds no high bits.
    EXPECT_LE(value, 0x7FFFFFFFu);
    // At least one bit above the serial number is set, so the process tag is not zero.
    EXPECT_GE(value, uintptr_t{1} << kSerialBits);
    // Each window is destroyed before the next is made, so a handle given out twice would make the
    // insert fail.
    EXPECT_TRUE(seen.insert(value).second);
    EXPECT_FALSE(pictavo::user::IsForeignWindowHandle(h));
    DestroyWindow(h);
  }
  const auto mine = *seen.begin() >> kSerialBits;
  // Builds a handle with the next tag and serial number 5. The remainder keeps the tag between 1
  // and kTagCount: tag 1 gives 2, and kTagCount wraps round to 1.
  const auto foreign = reinterpret_cast<HWND>(((mine % kTagCount) + 1) << kSerialBits | 5);
  EXPECT_TRUE(pictavo::user::IsForeignWindowHandle(foreign));
  EXPECT_FALSE(IsWindow(foreign));
}

TEST_F(Windows, ClassesAreFoundByNameWithoutCaseAndByAtom) {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.cbWndExtra = 16;
  wc.cbClsExtra = 8;
  wc.lpszClassName = "Pictavo.Probe";
  const ATOM atom = RegisterClassEx(&wc);
  // Atoms of registered names start at 0xC000; smaller values are integer atoms.
  ASSERT_GE(atom, 0xC000);
  EXPECT_EQ(RegisterClassEx(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASS found{};
  EXPECT_TRUE(GetClassInfo(nullptr, "PICTAVO.PROBE", &found));
  EXPECT_EQ(found.cbWndExtra, 16);
  HWND w =
      CreateWindowEx(0, MAKEINTATOM(atom), "x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  char name[64];
  // The count leaves out the terminator: 7 + 1 + 5 = 13. The name comes back as it was registered,
  // though the lookup above ignored case.
  EXPECT_EQ(GetClassName(w, name, sizeof name), 13);
  EXPECT_STREQ(name, "Pictavo.Probe");
  EXPECT_EQ(GetClassLong(w, GCW_ATOM), atom);
  // The setter returns the old value, so 0 shows that the extra class bytes start out cleared.
  EXPECT_EQ(SetClassLongPtr(w, 0, 77), 0u);
  EXPECT_EQ(GetClassLongPtr(w, 0), 77u);
  // A class stays registered while a window of it exists; the same call succeeds after the
  // DestroyWindow below.
  EXPECT_FALSE(UnregisterClass("Pictavo.Probe", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("Pictavo.Probe", nullptr));
  EXPECT_EQ(CreateWindowEx(0, "Pictavo.Probe", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(Windows, IntegerAtomNamesMatchTheirNumber) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "#32770";
  // "#" and decimal digits name an integer atom: 32770 is 0x8002. The class may be registered
  // already, so it is registered only if the lookup finds nothing. The lookup by WC_DIALOG must
  // then find the same class.
  if (!GetClassInfo(nullptr, "#32770", &wc)) ASSERT_EQ(RegisterClass(&wc), 0x8002);
  EXPECT_TRUE(GetClassInfo(nullptr, WC_DIALOG, &wc));
}

TEST_F(Windows, WindowLongsAndExtraBytes) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // Room for the DWLP_ slots, which are offsets into the extra bytes and exist only if the class
  // reserves them.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = "Pictavo.Extra";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(WS_EX_TOOLWINDOW, "Pictavo.Extra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_TRUE(w);
  EXPECT_EQ(SetWindowLongPtr(w, DWLP_MSGRESULT, 1234), 0);
  EXPECT_EQ(GetWindowLongPtr(w, DWLP_MSGRESULT), 1234);
  EXPECT_EQ(SetWindowLongPtr(w, DWLP_USER, -5), 0);
  EXPECT_EQ(GetWindowLongPtr(w, DWLP_USER), -5);
  // The first offset past the extra bytes. The 0 returned could also be a stored value, so the
  // error code is what tells the failure.
  EXPECT_EQ(GetWindowLongPtr(w, DLGWINDOWEXTRA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(SetWindowLongPtr(w, GWLP_USERDATA, 42), 0);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 42);
  EXPECT_TRUE(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC)), DefWindowProc);
  DestroyWindow(w);
}

TEST_F(Windows, SubclassingChainsThroughCallWindowProc) {
  // A window procedure is a plain function pointer, so the lambda below cannot capture and reaches
  // its state through statics. The counter is reset because a static keeps its value if the test
  // runs again in one process.
  static WNDPROC previous = nullptr;
  static int calls = 0;
  calls = 0;
  HWND w = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) ++calls;
        return CallWindowProc(previous, h, m, wp, lp);
      })));
  Recorder::Get().Clear();
  SendMessage(w, WM_USER, 0, 0);
  // The new procedure counted the message, and the Recorder's count shows that it was also handed
  // on to the old one.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Recorder::Get().Count(w, WM_USER), 1);
}

TEST_F(Windows, StyleChangesAreAnnounced) {
  HWND w = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  Recorder::Get().Clear();
  SetWindowLong(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
  // The whole list without a filter: setting the border bit alone sends no WM_NCCALCSIZE or
  // position message.
  EXPECT_EQ(Recorder::Get().Messages(w), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_BORDER);
}

// What the windows tell the display about showing and hiding.
class ShownRecorder : public pictavo::user::Display {
 public:
  SIZE DesktopSize() const override { return SIZE{1024, 768}; }
  void WindowShown(HWND hwnd, bool visible) override { told.emplace_back(hwnd, visible); }
  // Reports in the order they came; the test empties it before each row.
  std::vector<std::pair<HWND, bool>> told;
};

// A window shown or hidden by its style bit alone (ShowWindow afterwards finds nothing to change)
// must reach the display too, or a display of native windows never maps it.
TEST_F(Windows, VisibilityByStyleBitReachesTheDisplay) {
  auto display = std::make_shared<ShownRecorder>();
  // The test keeps its own pointer to read the reports while the display is in use.
  pictavo::user::SetDisplay(display);
  HWND top = MakeWindow(WS_POPUP | WS_CAPTION, RECT{0, 0, 100, 80});
  HWND child = MakeWindow(WS_CHILD, RECT{0, 0, 10, 10}, top);
  struct Case {
    HWND hwnd;
    DWORD style;
    std::vector<std::pair<HWND, bool>> told;
  };
  // The rows build on each other: the second needs the window shown by the first, and the last
  // hides it. Each gives the full style, since SetWindowLong replaces all the bits.
  const Case cases[] = {
      {top, WS_POPUP | WS_CAPTION | WS_VISIBLE, {{top, true}}},
      {top, WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_BORDER, {}},  // no change of visibility
      {child, WS_CHILD | WS_VISIBLE, {}},                         // children are no native windows
      {top, WS_POPUP | WS_CAPTION, {{top, false}}},
  };
  for (const Case& c : cases) {
    display->told.clear();
    SetWindowLong(c.hwnd, GWL_STYLE, static_cast<LONG>(c.style));
    EXPECT_EQ(display->told, c.told) << std::hex << c.style;
  }
  // Otherwise the recorder would remain the display for later tests.
  pictavo::user::SetDisplay(nullptr);
}

TEST_F(Windows, TextGoesThroughMessages) {
  HWND w = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0, 0, nullptr, "first");
  char text[32];
  EXPECT_EQ(GetWindowText(w, text, sizeof text), 5);
  EXPECT_STREQ(text, "first");
  EXPECT_TRUE(SetWindowText(w, "Größe"));
  // Counted in bytes: G, r and e take one each, ö and ß two each in UTF-8, 7 in all.
  EXPECT_EQ(GetWindowTextLength(w), 7);
  // A short buffer never cuts a character in two.
  EXPECT_EQ(GetWindowText(w, text, 4), 2);
  // Four bytes leave three beside the terminator. The third could hold only the first half of ö,
  // so the text stops after two.
  EXPECT_STREQ(text, "Gr");
  // The title given at creation does not arrive as WM_SETTEXT, so only the later change counts.
  EXPECT_EQ(Recorder::Get().Count(w, WM_SETTEXT), 1);
  EXPECT_EQ(Recorder::Get().Count(w, WM_GETTEXT), 2);
}

TEST_F(Windows, PropertiesByNameAndAtom) {
  HWND w = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  int value = 0;
  EXPECT_TRUE(SetProp(w, "Owner", &value));
  EXPECT_EQ(GetProp(w, "OWNER"), &value);
  // An atom works as a key without a string. The pointer one past the variable is just a second
  // distinct value and is not read through.
  EXPECT_TRUE(SetProp(w, MAKEINTATOM(0xC123), &value + 1));
  EXPECT_EQ(GetProp(w, MAKEINTATOM(0xC123)), &value + 1);
  EXPECT_EQ(RemoveProp(w, "owner"), &value);
  EXPECT_EQ(GetProp(w, "Owner"), nullptr);
}

TEST_F(Windows, TreeQueries) {
  HWND top = MakeWindow(WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200});
  HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, top, 0, 101);
  HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, top, 0, 102);
  HWND c = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, b, 0, 103);
  // Children are added below their siblings: creation order is z-order.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
  EXPECT_EQ(GetParent(c), b);
  EXPECT_EQ(GetAncestor(c, GA_ROOT), top);
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  EXPECT_TRUE(IsChild(top, c));
  EXPECT_FALSE(IsChild(c, top));
  EXPECT_EQ(GetDlgItem(top, 102), b);
  EXPECT_EQ(GetDlgItem(top, 103), nullptr);  // only direct children
  EXPECT_EQ(GetDlgCtrlID(c), 103);
  std::vector<HWND> all;
  // Visits grandchildren too, each after its parent, so c follows b. The callback cannot capture,
  // so the vector travels in the LPARAM, and TRUE keeps the enumeration going.
  EnumChildWindows(
      top,
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(all, (std::vector<HWND>{a, b, c}));
  // SetParent returns the former parent.
  EXPECT_EQ(SetParent(c, a), b);
  EXPECT_EQ(GetParent(c), a);
}

TEST_F(Windows, FindWindowMatchesClassAndTitle) {
  HWND w = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0, 0, nullptr, "Find Me");
  // The title is compared without case. A null class matches any class, while a class that differs
  // rules the window out even if the title fits.
  EXPECT_EQ(FindWindow(RecorderClass(), "find me"), w);
  EXPECT_EQ(FindWindow(nullptr, "Find Me"), w);
  EXPECT_EQ(FindWindow(PlainRecorderClass(), "Find Me"), nullptr);
}

TEST_F(Windows, EnableWindowReportsThePreviousStateAndSendsWmEnable) {
  HWND w = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  // The result tells whether the window was disabled before, so FALSE means it was enabled and not
  // that the call failed.
  EXPECT_FALSE(EnableWindow(w, FALSE));
  EXPECT_TRUE(EnableWindow(w, FALSE));  // already disabled: no second message
  EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_TRUE(EnableWindow(w, TRUE));
  EXPECT_EQ(Recorder::Get().Count(w, WM_ENABLE), 2);
}

TEST_F(Windows, InvalidHandlesFailWithTheWindowError) {
  HWND w = MakeWindow(WS_POPUP, RECT{0, 0, 10, 10});
  DestroyWindow(w);
  RECT r;
  // Clears any earlier error, so that the code checked below comes from GetWindowRect.
  SetLastError(0);
  EXPECT_FALSE(GetWindowRect(w, &r));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
}

TEST_F(Windows, CloseDestroysByDefault) {
  HWND w = MakeWindow(WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100});
  // No handler steps in, so the default handling turns SC_CLOSE into WM_CLOSE, and that destroys
  // the window.
  SendMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(w));
}

}  // namespace
