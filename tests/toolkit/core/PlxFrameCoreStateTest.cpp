// What the frame core keeps across runs: the main window placement, the user's toolbars and the
// bars torn off menus.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/mfc/DockState.h"
#include "platform/user/Hooks.h"
#include "platform/user/MessageBox.h"
#include "tests/support/ModalSteps.h"
#include "tests/toolkit/core/FrameFixture.h"
#include "toolkit/core/PlxFrameCore.h"
#include "toolkit/core/PlxRegistry.h"

using namespace frametest;

namespace {

// Filled by the hook below in the order the boxes come up and emptied in SetUp, so a test can tell
// its boxes apart by index.
std::vector<std::string> g_boxTexts;
// Global because a hook procedure gets no pointer to the fixture; AnswerBoxes needs the handle to
// pass the call on.
HHOOK g_hook = nullptr;
std::optional<pictavo::test::AnsweredWindows> g_answered;  // each box answered ends in time

// Answers every message box with OK and keeps its text.
LRESULT CALLBACK AnswerBoxes(int code, WPARAM wParam, LPARAM lParam) {
  // For this code wParam is the handle of the window about to be activated. Ordinary windows of
  // the thread come through here too; those without the message box's text control are left alone.
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (HWND text = ::GetDlgItem(window, pictavo::user::kMessageBoxTextId)) {
      // GetWindowText cuts a longer text to 255 characters and a terminating zero, enough for the
      // searches the tests make.
      char buffer[256] = {};
      ::GetWindowText(text, buffer, sizeof buffer);
      // The OK that follows is posted, not sent: the box is still inside its activation here and
      // takes the command once its own message loop runs.
      g_boxTexts.emplace_back(buffer);
      ::PostMessage(window, WM_COMMAND, IDOK, 0);
      if (g_answered) g_answered->Answered(window, IDOK);
    }
  }
  // A non-zero result from a CBT hook would forbid the activation, so the result of the next hook
  // is handed back unchanged.
  return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

class FrameCoreState : public FrameFixture {
 protected:
  void SetUp() override {
    // The base fixture comes up before the hook is set, so windows it activates do not reach
    // AnswerBoxes.
    FrameFixture::SetUp();
    g_boxTexts.clear();
    g_answered.emplace();
    // A null module with the current thread's id hooks this thread alone, with a procedure inside
    // this program.
    g_hook = ::SetWindowsHookEx(WH_CBT, AnswerBoxes, nullptr, ::GetCurrentThreadId());
  }
  // Undoes SetUp with the hook removed first: windows that close in the base TearDown no longer
  // reach AnswerBoxes, and g_answered can be reset without a callback still using it.
  void TearDown() override {
    ::UnhookWindowsHookEx(g_hook);
    FrameFixture::TearDown();
    g_answered.reset();
  }

  // A second frame, as the next run of the program makes it.
  std::unique_ptr<CTestFrame> NextRun() {
    // The fixture's frame stays alive beside this one. What the new frame knows of earlier bars
    // has to come from the stored state, which is what the tests compare. Callers destroy the
    // window themselves before the pointer goes out of scope.
    auto next = std::make_unique<CTestFrame>();
    EXPECT_TRUE(next->Create(nullptr, "Next", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 400)));
    next->EnableDocking(CBRS_ALIGN_ANY);
    return next;
  }

  // A bar as a menu tears off: created on the frame, named, with two commands.
  static CPlxToolBar* TornOff(CFrameWnd* pFrame, UINT id, LPCTSTR name) {
    // The buttons take the two ids after the bar's own: bar 0x7003 carries commands 0x7004 and
    // 0x7005. The caller gets a bare pointer and either hands it to AddTearOffToolbar or destroys
    // and deletes it.
    auto* torn = new CPlxToolBar;
    EXPECT_TRUE(torn->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, id));
    torn->SetWindowText(name);
    torn->InsertButton(CPlxToolbarButton(id + 1, -1, "One"));
    torn->InsertButton(CPlxToolbarButton(id + 2, -1, "Two"));
    return torn;
  }

  // Gives "name#id" for each bar in list order, the id in decimal: a bar "Edit" made with 0x7001
  // reads "Edit#28673". One comparison thus checks names, ids, order and count.
  static std::vector<std::string> Names(const CObList& bars) {
    std::vector<std::string> names;
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
      auto* bar = static_cast<CControlBar*>(bars.GetNext(pos));
      CString text;
      bar->GetWindowText(text);
      names.emplace_back(std::string(text) + "#" + std::to_string(bar->GetDlgCtrlID()));
    }
    return names;
  }

  // Opens the key instead of creating it, so that a missing key is reported and not made by the
  // question.
  static bool KeyExists(const CString& key) {
    CPlxRegistryHolder holder;
    return holder.Create(FALSE, TRUE).Open(key) != FALSE;
  }

  // Builds the key of the n-th saved tear-off bar, counted from 0. The cast is needed because
  // Format takes variable arguments, which must receive a plain string pointer. No separator is
  // added between the section path and the name.
  CString TearOffKey(int n) const {
    CString key;
    key.Format("%sControlBars-TearOff-%d", static_cast<LPCTSTR>(workspace.GetRegSectionPath("")), n);
    return key;
  }
};

// The primary monitor's area without the taskbar. Expected rectangles are computed from it, so
// they hold at different screen sizes.
CRect WorkArea() {
  CRect work;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace

TEST_F(FrameCoreState, StoredPlacementComesBackOntoTheWorkArea) {
  const CRect work = WorkArea();
  // The stored rectangles reach to x = 700 and are 600 wide; on a narrower work area the "stored
  // inside" case would not be inside.
  ASSERT_GT(work.Width(), 700);
  struct Case {
    const char* name;
    bool stored;
    CRect rect;
    int showCmd;
    int pending;  // the application's show command before
    CRect want;   // x, y, x + cx, y + cy of the creation parameters after
    int wantShow;
  };
  // 300 x 200 at (10, 20). It differs from the stored rectangles, so finding it afterwards means
  // that the creation parameters were left alone.
  const CRect start(10, 20, 310, 220);
  // A rectangle that sticks out is shifted, not cut: (-200, -100, 400, 300) is 600 x 400, moves by
  // 200 and 100, and ends at (0, 0, 600, 400). This expects a work area starting at (0, 0). The
  // show command is settled apart from the rectangle: a stored maximized wins over a pending
  // normal, a pending maximized wins over a stored normal, and a stored minimized becomes normal.
  const Case cases[] = {
      {"nothing stored", false, {}, 0, SW_SHOWNORMAL, start, SW_SHOWNORMAL},
      {"stored inside", true, CRect(100, 100, 700, 500), SW_SHOWNORMAL, SW_SHOWNORMAL,
       CRect(100, 100, 700, 500), SW_SHOWNORMAL},
      {"stored maximized", true, CRect(100, 100, 700, 500), SW_SHOWMAXIMIZED, SW_SHOWNORMAL,
       CRect(100, 100, 700, 500), SW_SHOWMAXIMIZED},
      {"stored minimized comes back normal", true, CRect(100, 100, 700, 500), SW_SHOWMINIMIZED, SW_SHOW,
       CRect(100, 100, 700, 500), SW_SHOWNORMAL},
      {"sticking out left and above: moved in, same size", true, CRect(-200, -100, 400, 300), SW_SHOWNORMAL,
       SW_SHOWNORMAL, CRect(0, 0, 600, 400), SW_SHOWNORMAL},
      {"sticking out right and below: moved in whole", true,
       CRect(work.right - 100, work.bottom - 100, work.right + 500, work.bottom + 300), SW_SHOWNORMAL,
       SW_SHOWNORMAL, CRect(work.right - 600, work.bottom - 400, work.right, work.bottom), SW_SHOWNORMAL},
      {"larger than the work area: the work area", true,
       CRect(work.left - 50, work.top + 10, work.right + 50, work.bottom + 200), SW_SHOWNORMAL, SW_SHOWNORMAL,
       work, SW_SHOWNORMAL},
      {"entirely off the work area: left alone", true,
       CRect(work.right + 100, work.bottom + 100, work.right + 500, work.bottom + 400), SW_SHOWNORMAL,
       SW_SHOWNORMAL, start, SW_SHOWNORMAL},
      {"the program asked for maximized: kept", true, CRect(100, 100, 700, 500), SW_SHOWNORMAL,
       SW_SHOWMAXIMIZED, CRect(100, 100, 700, 500), SW_SHOWMAXIMIZED},
  };
  for (const Case& c : cases) {
    // Drops the placement of the case before, so a case with nothing stored really finds nothing.
    workspace.CleanState();
    if (c.stored) ASSERT_TRUE(workspace.StoreWindowPlacement(c.rect, 0, c.showCmd));
    // Must be set before RestorePosition, which takes the pending command into account and leaves
    // the resulting one in the same member.
    workspace.m_nCmdShow = c.pending;
    CREATESTRUCT cs{};
    // Not a real module, just a non-null value: with a null instance the parameters would stay as
    // they are, as the last part of this test shows.
    cs.hInstance = reinterpret_cast<HINSTANCE>(1);
    cs.x = start.left, cs.y = start.top, cs.cx = start.Width(), cs.cy = start.Height();
    frame.m_Impl.RestorePosition(cs);
    EXPECT_EQ(CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy), c.want) << c.name;
    EXPECT_EQ(workspace.m_nCmdShow, c.wantShow) << c.name;
  }
  // A frame not made from a module (no instance) keeps its creation parameters.
  ASSERT_TRUE(workspace.StoreWindowPlacement(CRect(100, 100, 700, 500), 0, SW_SHOWNORMAL));
  // The instance stays null from the zero initialisation. A usable placement was stored just
  // above, so unchanged values show that it was ignored, not that it was absent.
  CREATESTRUCT cs{};
  cs.x = 5, cs.y = 6, cs.cx = 7, cs.cy = 8;
  frame.m_Impl.RestorePosition(cs);
  EXPECT_EQ(cs.x, 5);
  EXPECT_EQ(cs.cx, 7);
}

TEST_F(FrameCoreState, ClosingStoresThePlacementNormalOrMaximized) {
  CTestFrame main;
  ASSERT_TRUE(main.Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 40, 530, 440)));
  // The same window is closed twice, since OnCloseFrame stores the placement without destroying
  // it. The maximized pass comes second and must still store (30, 40, 530, 440), not the rectangle
  // that fills the screen.
  for (int show : {SW_SHOWNORMAL, SW_SHOWMAXIMIZED}) {
    main.ShowWindow(show);
    main.m_Impl.OnCloseFrame();
    CRect rect;
    // Neither value is a valid result, so a show command that the load fails to fill in is
    // noticed.
    int flags = -1, showCmd = -1;
    ASSERT_TRUE(workspace.LoadWindowPlacement(rect, flags, showCmd)) << show;
    EXPECT_EQ(rect, CRect(30, 40, 530, 440)) << "the normal rectangle, also while maximized";
    EXPECT_EQ(showCmd, show);
  }
  main.DestroyWindow();
}

TEST_F(FrameCoreState, FreeIdsOfTheUserRange) {
  // The bars take 2000 and 2002 and leave a gap at 2001. The lists below hold plain pointers and
  // do not own them.
  CPlxToolBar a, b;
  ASSERT_TRUE(a.Create(&frame, WS_CHILD, 2000));
  ASSERT_TRUE(b.Create(&frame, WS_CHILD, 2002));
  CObList none, one, both;
  one.AddTail(&a);
  both.AddTail(&a);
  both.AddTail(&b);
  struct Case {
    UINT first, last;
    const CObList* bars;
    UINT want;
  };
  // The result is the lowest id no listed bar has, or 0 for none. In 2000..2002 with both bars,
  // two bars are fewer than three ids, 2000 is taken, and 2001 is returned. In 2000..2001 the two
  // bars equal the two ids, so the answer is 0 although 2001 itself is unused. A bound of (UINT)-1
  // also gives 0.
  const Case cases[] = {
      {2000, 2002, &none, 2000},      {2000, 2002, &one, 2001},   {2000, 2002, &both, 2001},
      {2000, 2001, &both, 0},         {(UINT)-1, 2002, &none, 0}, {2000, (UINT)-1, &none, 0},
      {2001, 2001, &one, 0},  // as many bars as ids: full, whatever their ids
      {(UINT)-1, (UINT)-1, &none, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPlxFrameCore::GetFreeCtrlBarID(c.first, c.last, *c.bars), c.want)
        << c.first << ".." << c.last << " with " << c.bars->GetCount();
  // Both bars live on the stack, so their windows are destroyed before the objects go.
  a.DestroyWindow();
  b.DestroyWindow();
}

TEST_F(FrameCoreState, UserToolbarsAreMadeDeletedAndComeBackWithTheirNames) {
  EXPECT_EQ(frame.m_Impl.CreateNewToolBar("None"), nullptr) << "no range configured";
  // Has to stop the test on failure, because the next line indexes the list.
  ASSERT_EQ(g_boxTexts.size(), 1u);
  EXPECT_NE(g_boxTexts[0].find('1'), std::string::npos) << g_boxTexts[0];

  // Three ids, 2002 - 2000 + 1, so the fourth bar below must fail with a null result and a second
  // box.
  ASSERT_TRUE(frame.m_Impl.EnableUserDefinedToolbars(2000, 2002));
  CPlxToolBar* first = frame.m_Impl.CreateNewToolBar("Mine 1");
  CPlxToolBar* second = frame.m_Impl.CreateNewToolBar("Mine 2");
  CPlxToolBar* third = frame.m_Impl.CreateNewToolBar("Mine 3");
  ASSERT_TRUE(first && second && third);
  EXPECT_TRUE(first->IsFloating());
  EXPECT_EQ(frame.m_Impl.CreateNewToolBar("Mine 4"), nullptr);
  ASSERT_EQ(g_boxTexts.size(), 2u);
  EXPECT_NE(g_boxTexts[1].find('3'), std::string::npos) << "the range holds three: " << g_boxTexts[1];
  first->InsertButton(CPlxToolbarButton(57600, -1, "New"));
  third->InsertButton(CPlxToolbarButton(57603, -1, "Save"));
  EXPECT_TRUE(frame.m_Impl.IsUserDefinedToolbar(second));
  EXPECT_FALSE(frame.m_Impl.IsUserDefinedToolbar(&bar));

  // The state is saved while all three bars exist and not again after the deletion. The next run
  // can therefore miss "Mine 2" only if DeleteToolBar removes the stored state as well.
  ASSERT_TRUE(frame.m_Impl.SaveUserToolbars(FALSE));
  EXPECT_FALSE(frame.m_Impl.DeleteToolBar(&bar)) << "not one of the user's";
  EXPECT_TRUE(frame.m_Impl.DeleteToolBar(second));
  // The remaining bars keep their ids; 2001 becomes a gap that the loading below has to get
  // across.
  EXPECT_EQ(Names(frame.m_Impl.GetUserToolbars()), (std::vector<std::string>{"Mine 1#2000", "Mine 3#2002"}));

  auto next = NextRun();
  next->m_Impl.EnableUserDefinedToolbars(2000, 2002);
  next->m_Impl.LoadUserToolbars();
  EXPECT_EQ(Names(next->m_Impl.GetUserToolbars()), (std::vector<std::string>{"Mine 1#2000", "Mine 3#2002"}))
      << "the deleted bar's state went with it";
  // The tail is "Mine 3". Its one button, 57603, shows that contents came back with the right bar
  // and did not slip to the deleted one's place.
  auto* back = static_cast<CPlxToolBar*>(next->m_Impl.GetUserToolbars().GetTail());
  ASSERT_EQ(back->GetCount(), 1);
  EXPECT_EQ(back->GetButton(0)->m_nID, 57603u);
  next->DestroyWindow();
}

// A user's bar that floats takes its frame along when deleted: no empty frame stays on the screen
// over the bars beneath.
TEST_F(FrameCoreState, ADeletedFloatingBarTakesItsFrameAlong) {
  ASSERT_TRUE(frame.m_Impl.EnableUserDefinedToolbars(2000, 2002));
  CPlxToolBar* spare = frame.m_Impl.CreateNewToolBar("Spare");
  ASSERT_TRUE(spare != nullptr && spare->IsFloating());
  // The handle is taken before the deletion, when the bar can still be asked. For a docked bar the
  // root would be the main frame, which the next check rules out.
  const HWND floating = ::GetAncestor(spare->GetSafeHwnd(), GA_ROOT);
  ASSERT_NE(floating, frame.GetSafeHwnd());
  ASSERT_TRUE(::IsWindowVisible(floating));
  EXPECT_TRUE(frame.m_Impl.DeleteToolBar(spare));
  EXPECT_FALSE(::IsWindow(floating));
}

// Bars of another frame are skipped when only this frame's are saved; the keys still run 0, 1, 2
// without a gap, so loading (which stops at the first missing number) gets every saved bar.
TEST_F(FrameCoreState, TearOffBarsAreNumberedInARow) {
  // This frame's bar is added second, between bars of the fixture's frame. Numbering by list
  // position would give 0, 2, 3; the expected keys are 0, 1, 2.
  auto other = NextRun();
  frame.m_Impl.AddTearOffToolbar(TornOff(&frame, 0x7001, "Edit"));
  frame.m_Impl.AddTearOffToolbar(TornOff(other.get(), 0x7002, "Other"));
  frame.m_Impl.AddTearOffToolbar(TornOff(&frame, 0x7003, "View"));
  frame.m_Impl.AddTearOffToolbar(TornOff(&frame, 0x7004, "Tools"));
  ASSERT_TRUE(frame.m_Impl.SaveTearOffMenus(TRUE));
  EXPECT_TRUE(KeyExists(TearOffKey(0)));
  EXPECT_TRUE(KeyExists(TearOffKey(2)));
  EXPECT_FALSE(KeyExists(TearOffKey(3)));

  auto next = NextRun();
  next->m_Impl.LoadTearOffMenus();
  EXPECT_EQ(Names(next->m_Impl.GetTearOffToolbars()),
            (std::vector<std::string>{"Edit#28673", "View#28675", "Tools#28676"}));
  // Index 1 is "View", made with id 0x7003, so its second button must be 0x7003 + 2 = 0x7005.
  auto* view = static_cast<CPlxToolBar*>(
      next->m_Impl.GetTearOffToolbars().GetAt(next->m_Impl.GetTearOffToolbars().FindIndex(1)));
  ASSERT_EQ(view->GetCount(), 2);
  EXPECT_EQ(view->GetButton(1)->m_nID, 0x7005u);

  // Saving fewer bars leaves no stale key behind.
  frame.m_Impl.RemoveTearOffToolbar(static_cast<CControlBar*>(frame.m_Impl.GetTearOffToolbars().GetTail()));
  ASSERT_TRUE(frame.m_Impl.SaveTearOffMenus(TRUE));
  EXPECT_FALSE(KeyExists(TearOffKey(2)));
  // Loading into a frame that already has three bars replaces them: the count is 2, not 5.
  next->m_Impl.LoadTearOffMenus();
  EXPECT_EQ(next->m_Impl.GetTearOffToolbars().GetCount(), 2);
  next->DestroyWindow();
  other->DestroyWindow();
}

// A stored "State" of any class but a toolbar's is refused before it is made; loading stops there.
TEST_F(FrameCoreState, TearOffStateOfAnotherClassIsRefused) {
  {
    CPlxRegistryHolder holder;
    CPlxRegistry& reg = holder.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey(TearOffKey(0)));
    // A properly written object of the wrong class, with a valid id and name beside it, so that
    // the class is the one thing to refuse.
    CDockState notABar;
    ASSERT_TRUE(reg.WriteDword("ID", 0x7001) && reg.WriteString("Name", "Fake") &&
                reg.WriteObject("State", &notABar));
  }
  // A good record under the next number. The count of 0 below shows that loading ends at the
  // refused record and does not go on to this one.
  CPlxToolBar* real = TornOff(&frame, 0x7003, "Real");
  {
    CPlxRegistryHolder holder;
    CPlxRegistry& reg = holder.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.CreateKey(TearOffKey(1)));
    ASSERT_TRUE(reg.WriteDword("ID", 0x7003) && reg.WriteString("Name", "Real") &&
                reg.WriteObject("State", real));
  }
  // This bar was never handed to the frame's tear-off list, so the test destroys and deletes it
  // itself.
  real->DestroyWindow();
  delete real;
  auto next = NextRun();
  next->m_Impl.LoadTearOffMenus();
  EXPECT_EQ(next->m_Impl.GetTearOffToolbars().GetCount(), 0);
  // Looks for a child window as well as a list entry: a bar created first and rejected later would
  // show up here.
  EXPECT_EQ(next->GetDlgItem(0x7001), nullptr);
  next->DestroyWindow();
}

// Closing the frame lets hidden tear-off bars go; shown ones stay for the next run.
TEST_F(FrameCoreState, ClosingDropsHiddenTearOffBars) {
  CPlxToolBar* shown = TornOff(&frame, 0x7001, "Shown");
  CPlxToolBar* hidden = TornOff(&frame, 0x7003, "Hidden");
  hidden->ShowWindow(SW_HIDE);
  frame.m_Impl.AddTearOffToolbar(shown);
  frame.m_Impl.AddTearOffToolbar(hidden);
  // Drops the hidden bar and also saves, as no separate save call is made: the one bar left gets
  // key 0 and key 1 does not exist.
  frame.m_Impl.OnCloseFrame();
  EXPECT_EQ(Names(frame.m_Impl.GetTearOffToolbars()), (std::vector<std::string>{"Shown#28673"}));
  EXPECT_TRUE(KeyExists(TearOffKey(0)));
  EXPECT_FALSE(KeyExists(TearOffKey(1)));
}

// A damaged record (cut short, as a crash during a write or a user's edit leaves it) loads no bar
// and does not bring the program down.
TEST_F(FrameCoreState, ADamagedTearOffRecordLoadsNothing) {
  frame.m_Impl.AddTearOffToolbar(TornOff(&frame, 0x7001, "Edit"));
  ASSERT_TRUE(frame.m_Impl.SaveTearOffMenus(FALSE));
  {
    CPlxRegistryHolder holder;
    CPlxRegistry& reg = holder.Create(FALSE, FALSE);
    ASSERT_TRUE(reg.Open(TearOffKey(0)));
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(reg.ReadBinary("State", &data, &size));
    // Makes sure that at least 7 bytes remain after 6 are cut off, so the record breaks off
    // partway instead of being empty.
    ASSERT_GT(size, 12u);
    ASSERT_TRUE(reg.WriteBinary("State", data, size - 6));
    // ReadBinary hands over an array that the caller must free.
    delete[] data;
  }
  auto next = NextRun();
  next->m_Impl.LoadTearOffMenus();
  EXPECT_EQ(next->m_Impl.GetTearOffToolbars().GetCount(), 0);
  EXPECT_EQ(next->GetDlgItem(0x7001), nullptr);
  next->DestroyWindow();
}

// A frame made after a run that stored its placement opens where the last one closed.
TEST_F(FrameCoreState, ANewFrameOpensAtTheStoredPlace) {
  // Stored before Create, since the placement is applied while the window is being made. The
  // rectangle passed to Create differs in both position and size, so a match can come only from
  // the store.
  ASSERT_TRUE(workspace.StoreWindowPlacement(CRect(120, 90, 620, 450), 0, SW_SHOWNORMAL));
  CTestFrame next;
  ASSERT_TRUE(next.Create(nullptr, "Next", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  CRect rect;
  next.GetWindowRect(rect);
  EXPECT_EQ(rect, CRect(120, 90, 620, 450));
  next.DestroyWindow();
}
