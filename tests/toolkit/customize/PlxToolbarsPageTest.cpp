// The toolbars page: which bars it lists and how, showing and hiding a bar by its box (the row
// whose box changed, not the selected one), bars that may not be hidden refusing every way of
// unchecking them, the list following bars shown or hidden elsewhere, and the name dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/Input.h"
#include "tests/support/BeepRecorder.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/TestInChild.h"
#include "tests/toolkit/customize/SheetHost.h"
#include "toolkit/bars/PlxCommandManager.h"
#include "toolkit/bars/PlxDropDownToolBar.h"

using namespace sheettest;

namespace {

// Surrounds the frame's own bars with the cases the list must tell apart: a bar without a name,
// one marked as not listed, a drop-down bar and a bar of another frame. The sheet opens only after
// all of them exist, and each test then works on the list through the helpers below.
class ToolbarsPage : public SheetHost {
 protected:
  void SetUp() override {
    SheetHost::SetUp();
    menuBar.SetWindowText("Menu Bar");
    ASSERT_TRUE(extras.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE802));  // no name
    ASSERT_TRUE(unlisted.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE803));
    unlisted.SetWindowText("Unlisted");
    unlisted.m_bNotListed = TRUE;
    ASSERT_TRUE(dropDown.Create(frame, WS_CHILD | CBRS_ALIGN_TOP, 0xE804));
    dropDown.SetWindowText("Drop-down");
    ASSERT_TRUE(other.Create(nullptr, "Other frame", WS_POPUP, CRect(600, 600, 700, 700)));
    ASSERT_TRUE(otherBar.Create(&other, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800));
    otherBar.SetWindowText("Elsewhere");
    sheet = Open();
    ASSERT_NE(sheet, nullptr);
    sheet->SetWindowPos(nullptr, 280, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The toolbars page has index 1. It is activated before its window is used, since a property
    // sheet creates a page's window when the page is first shown.
    ASSERT_TRUE(sheet->SetActivePage(1));
    PumpAll();
    page = sheet->GetToolbarsPage();
    ASSERT_NE(page->GetSafeHwnd(), nullptr);
  }
  void TearDown() override {
    // The sheet goes first, because its list holds pointers to the bars destroyed next. The global
    // is asked instead of the member so that a sheet which is already closed is not destroyed
    // again.
    if (g_pActiveCustomizeSheet != nullptr) g_pActiveCustomizeSheet->DestroyWindow();
    PumpAll();
    for (CPlxToolBar* bar : {&extras, &unlisted, static_cast<CPlxToolBar*>(&dropDown), &otherBar})
      if (bar->GetSafeHwnd() != nullptr) bar->DestroyWindow();
    if (other.GetSafeHwnd() != nullptr) other.DestroyWindow();
    SheetHost::TearDown();
  }

  CPlxBarCheckList& List() { return page->GetToolbarList(); }
  // Searches from the start of the list for the whole name, and gives LB_ERR when no row has it.
  int Row(const char* name) { return List().FindStringExact(-1, name); }
  // A list box sends no LBN_SELCHANGE when its selection is set by code, so the notification is
  // sent by hand; without it the page would not learn of the new choice.
  void Select(int row) {
    List().SetCurSel(row);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CPlxToolbarsPage::kToolbarListId, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(List().m_hWnd));
  }
  // The middle of a row's box, in the list's client coordinates.
  CPoint BoxOf(int row) {
    CRect rect;
    List().GetItemRect(row, &rect);
    // Half the box's width in from the row's left edge and half way down the row, so a click there
    // hits the box and not the name.
    return CPoint(rect.left + List().CheckBoxWidth() / 2, rect.CenterPoint().y);
  }
  // Sends press and release straight to the list at the same point, independent of the real mouse,
  // then pumps so that any work the click posted is done before the caller checks.
  void ClickBox(int row) {
    const CPoint at = BoxOf(row);
    List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    List().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    PumpAll();
  }
  // Reads the bar's own style bit. IsWindowVisible would also depend on whether its parents are
  // shown.
  static bool Visible(const CWnd& bar) { return (bar.GetStyle() & WS_VISIBLE) != 0; }

  CPlxToolBar extras, unlisted, otherBar;
  CPlxDropDownToolBar dropDown;
  CFrameWnd other;
  CPlxToolbarCustomize* sheet = nullptr;
  CPlxToolbarsPage* page = nullptr;
};

}  // namespace

TEST_F(ToolbarsPage, ListsTheFramesBarsWithTheirStateAndWhetherTheyMayHide) {
  // One row as the page built it; the item data is the bar itself, which ties a row to its bar
  // even when names are generic.
  struct Listed {
    std::string name;
    int check;
    BOOL enabled;
    void* bar;
  };
  std::vector<Listed> rows;
  for (int i = 0; i < List().GetCount(); ++i) {
    CString text;
    List().GetText(i, text);
    rows.push_back(
        {text.GetString(), List().GetCheck(i), List().IsCheckEnabled(i), List().GetItemDataPtr(i)});
  }
  // Not the drop-down bar, the unlisted one or the other frame's bar; a bar without a name gets
  // the generic one.
  ASSERT_EQ(rows.size(), 4u);
  // A disabled box marks a bar that may not be hidden, here the menu bar and Pictures. Both are
  // still listed as checked because they are shown.
  const Listed expected[] = {{"Menu Bar", BST_CHECKED, FALSE, &menuBar},
                             {"Standard", BST_CHECKED, TRUE, &standard},
                             {"Pictures", BST_CHECKED, FALSE, &pictures},
                             {"Toolbar", BST_CHECKED, TRUE, &extras}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name) << i;
    EXPECT_EQ(rows[i].check, expected[i].check) << i;
    EXPECT_EQ(rows[i].enabled, expected[i].enabled) << i;
    EXPECT_EQ(rows[i].bar, expected[i].bar) << i;
  }

  // No user-defined toolbars offered: New, Rename and Delete are hidden.
  for (UINT id : {CPlxToolbarsPage::kNewId, CPlxToolbarsPage::kRenameId, CPlxToolbarsPage::kDeleteId})
    EXPECT_FALSE(page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;
  EXPECT_FALSE(page->GetDlgItem(CPlxToolbarsPage::kTextLabelsId)->GetStyle() & WS_VISIBLE)
      << "text labels only with their option";
  // Reset follows the chosen bar.
  Select(Row("Standard"));
  // Standard was loaded from a resource and so can be reset; the nameless bar was only created, so
  // Reset is disabled for it.
  EXPECT_EQ(page->GetSelectedToolbar(), &standard);
  EXPECT_TRUE(page->GetDlgItem(CPlxToolbarsPage::kResetId)->IsWindowEnabled());
  Select(Row("Toolbar"));
  EXPECT_FALSE(page->GetDlgItem(CPlxToolbarsPage::kResetId)->IsWindowEnabled())
      << "no resource to go back to";
}

TEST_F(ToolbarsPage, ABoxShowsOrHidesItsOwnRowsBarNotTheSelectedOne) {
  // Selecting a different row from the one clicked is the point of the test: code that acted on
  // the selection would hide Standard here.
  Select(Row("Standard"));
  const int extrasRow = Row("Toolbar");
  ClickBox(extrasRow);
  EXPECT_EQ(List().GetCheck(extrasRow), BST_UNCHECKED);
  EXPECT_FALSE(Visible(extras)) << "the bar of the clicked box hides";
  EXPECT_TRUE(Visible(standard)) << "the selected bar stays";
  EXPECT_EQ(List().GetCurSel(), Row("Standard")) << "a box leaves the selection alone";
  ClickBox(extrasRow);
  EXPECT_TRUE(Visible(extras));
  EXPECT_EQ(List().GetCheck(extrasRow), BST_CHECKED);

  // A double-click on the selected row's name toggles that row.
  Select(Row("Standard"));
  CRect rect;
  List().GetItemRect(Row("Standard"), &rect);
  // Five pixels in from the right edge lies well past the box, so this hits the name. The row is
  // selected first because a double-click there toggles the selected row.
  List().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rect.right - 5, rect.CenterPoint().y));
  PumpAll();
  EXPECT_FALSE(Visible(standard));
  EXPECT_EQ(List().GetCheck(Row("Standard")), BST_UNCHECKED);
}

TEST_F(ToolbarsPage, ABarThatMayNotHideRefusesEveryWayOfUnchecking) {
  const int row = Row("Pictures");
  // Checks the box and the bar together, since a refusal that restored only one of them would
  // leave the list out of step with the frame.
  auto stillShown = [&](const char* how) {
    EXPECT_EQ(List().GetCheck(row), BST_CHECKED) << how;
    EXPECT_TRUE(Visible(pictures)) << how;
  };
  ClickBox(row);
  stillShown("click");
  // The space key acts on the selected row, so Pictures has to be selected before the key is sent.
  Select(row);
  List().SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  PumpAll();
  stillShown("space");
  CRect rect;
  List().GetItemRect(row, &rect);
  List().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rect.right - 5, rect.CenterPoint().y));
  PumpAll();
  stillShown("double-click");
}

TEST_F(ToolbarsPage, TheListFollowsBarsShownOrHiddenElsewhere) {
  // The bar is changed through the frame, not the list. The last argument asks for no delay, and
  // the pumping afterwards lets the page catch up.
  frame->ShowControlBar(&standard, FALSE, FALSE);
  PumpAll();
  EXPECT_EQ(List().GetCheck(Row("Standard")), BST_UNCHECKED);
  frame->ShowControlBar(&standard, TRUE, FALSE);
  PumpAll();
  EXPECT_EQ(List().GetCheck(Row("Standard")), BST_CHECKED);
}

TEST_F(ToolbarsPage, TheNameDialogTakesOnlyANonEmptyName) {
  CPlxToolbarNameDlg dialog(page);
  // Created modeless, so the test can go on checking it without a modal loop; for the same reason
  // it is destroyed explicitly at the end.
  ASSERT_TRUE(dialog.Create(CPlxToolbarNameDlg::kTemplate, page));
  CWnd* ok = dialog.GetDlgItem(IDOK);
  EXPECT_FALSE(ok->IsWindowEnabled());
  CWnd* edit = dialog.GetDlgItem(CPlxToolbarNameDlg::kNameId);
  // Changing an edit control's text notifies its parent, which is how the dialog re-checks OK. The
  // name is stored as it is typed, before OK is pressed.
  edit->SetWindowText("Extras");
  PumpAll();
  EXPECT_TRUE(ok->IsWindowEnabled());
  EXPECT_STREQ(dialog.m_strToolbarName, "Extras");
  edit->SetWindowText("");
  PumpAll();
  EXPECT_FALSE(ok->IsWindowEnabled());
  dialog.DestroyWindow();
}

namespace {

// The enabled dialog of this thread that is not `except`: the one a modal loop is waiting on.
HWND ModalDialog(HWND except) {
  // Carries the window to skip into the enumeration callback and the window found back out,
  // through its single LPARAM.
  struct Search {
    HWND except;
    HWND found = nullptr;
  } search{except};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        char name[32] = {};
        GetClassName(hwnd, name, sizeof name);
        // "#32770" is the class name Windows gives dialogs. A modal dialog disables its owner
        // while it runs, so being enabled singles out the one now waiting for input.
        if (hwnd != s->except && std::strcmp(name, "#32770") == 0 && IsWindowEnabled(hwnd) &&
            !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
          s->found = hwnd;
        // The enumeration always runs to its end, so the last match wins; with no match the result
        // stays null.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Borrows the list helpers of ToolbarsPage but calls SheetHost's SetUp and TearDown directly, so
// the extra bars and the second frame are never created. A modal dialog blocks the code that
// opened it, so each answer is queued on `host` before the button that opens the dialog is
// pressed.
class UserToolbars : public ToolbarsPage {
 protected:
  void SetUp() override {
    SheetHost::SetUp();
    frame->m_Impl.EnableUserDefinedToolbars(0xE900, 0xE900);  // room for one
    // Built by hand instead of through Open, because user-defined toolbars must be enabled on the
    // sheet before it is shown.
    sheet = new CPlxToolbarCustomize(frame, TRUE, 0);
    sheet->EnableUserDefinedToolbars();
    ASSERT_TRUE(sheet->ShowModeless());
    sheet->SetWindowPos(nullptr, 280, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(sheet->SetActivePage(1));
    PumpAll();
    page = sheet->GetToolbarsPage();
    ASSERT_TRUE(host.Make(CRect(0, 0, 10, 10)));
  }
  void TearDown() override {
    // Any dialog a failed test left open is cancelled first, so that no modal loop is still
    // running when the windows under it are destroyed.
    pictavo::test::EndThreadModalLoops(IDCANCEL);
    host.DestroyWindow();
    if (g_pActiveCustomizeSheet != nullptr) g_pActiveCustomizeSheet->DestroyWindow();
    PumpAll();
    SheetHost::TearDown();
  }
  // What the next modal dialog gets: its name typed and OK, or an answer.
  // `then` comes next, for a dialog that follows.
  void NameThenOk(const char* name, std::function<void()> then = nullptr) {
    // The callback runs later, from inside the modal loop, by which time the caller has returned.
    // That is why the name pointer and `then` are captured by value.
    host.Later([this, name, then] {
      HWND dialog = ModalDialog(sheet->m_hWnd);
      ASSERT_NE(dialog, nullptr);
      // The follow-up is queued before OK is sent, since OK leads straight to the next dialog and
      // the test gets no control back in between.
      if (then) then();
      ::SetDlgItemText(dialog, CPlxToolbarNameDlg::kNameId, name);
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  }
  // Ends the dialog with the given result directly, so it works whatever buttons the message box
  // has: IDYES makes the waiting call return as if Yes had been chosen.
  void Answer(INT_PTR result) {
    host.Later([this, result] {
      HWND dialog = ModalDialog(sheet->m_hWnd);
      ASSERT_NE(dialog, nullptr);
      ::EndDialog(dialog, result);
    });
  }
  void Press(UINT id) {
    // SendMessage returns only when the button's handler is done, including any modal dialogs it
    // opened. An answer queued after this call would come too late.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(id)->m_hWnd));
    PumpAll();
  }
  std::string Selected() {
    CString text;
    // Without a selection the text stays empty, so a comparison fails cleanly instead of asking
    // the list for row -1.
    if (List().GetCurSel() >= 0) List().GetText(List().GetCurSel(), text);
    return text.GetString();
  }

  customize_test::CHostWnd host;
};

}  // namespace

TEST_F(UserToolbars, NewRenameAndDeleteAUserToolbar) {
  for (UINT id : {CPlxToolbarsPage::kNewId, CPlxToolbarsPage::kRenameId, CPlxToolbarsPage::kDeleteId})
    EXPECT_TRUE(page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;
  const int rows = List().GetCount();

  NameThenOk("Extras");
  Press(CPlxToolbarsPage::kNewId);
  ASSERT_EQ(List().GetCount(), rows + 1);
  EXPECT_EQ(Selected(), "Extras");
  // Kept so that the rename below can be shown to change this same bar and not put another in its
  // place.
  CPlxToolBar* made = page->GetSelectedToolbar();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsUserDefined());
  EXPECT_EQ(List().GetCheck(List().GetCurSel()), BST_CHECKED);
  EXPECT_TRUE(page->GetDlgItem(CPlxToolbarsPage::kRenameId)->IsWindowEnabled());
  EXPECT_TRUE(page->GetDlgItem(CPlxToolbarsPage::kDeleteId)->IsWindowEnabled());

  // The range holds one: the frame refuses a second bar (and says so); the list stays.
  NameThenOk("Another", [this] { Answer(IDOK); });  // the frame's notice
  Press(CPlxToolbarsPage::kNewId);
  EXPECT_EQ(List().GetCount(), rows + 1);

  NameThenOk("More");
  Press(CPlxToolbarsPage::kRenameId);
  EXPECT_EQ(Selected(), "More");
  EXPECT_EQ(page->GetSelectedToolbar(), made);
  CString caption;
  made->GetWindowText(caption);
  EXPECT_STREQ(caption, "More");
  // Walks up from the bar looking for a floating frame. A docked bar has none, so the caption
  // check inside simply does not run for it.
  for (CWnd* up = made->GetParent(); up != nullptr; up = up->GetParent())
    if (dynamic_cast<CMiniDockFrameWnd*>(up) != nullptr) {
      up->GetWindowText(caption);
      EXPECT_STREQ(caption, "More") << "the floating bar's frame is renamed too";
    }

  Answer(IDNO);
  Press(CPlxToolbarsPage::kDeleteId);
  EXPECT_EQ(List().GetCount(), rows + 1) << "No keeps it";
  Answer(IDYES);
  Press(CPlxToolbarsPage::kDeleteId);
  EXPECT_EQ(List().GetCount(), rows);
  EXPECT_EQ(List().FindStringExact(-1, "More"), LB_ERR);
  // The deleted row was the selected one, so the selection must move to a row that still exists,
  // the first.
  EXPECT_EQ(List().GetCurSel(), 0);
}

TEST_F(UserToolbars, ResetAndResetAllBringBackTheResourceButtons) {
  Select(Row("Standard"));
  const int original = standard.GetCount();
  // Removing a button gives Reset something to undo: the count is one short until Yes is answered,
  // and No must leave it short.
  standard.RemoveButton(0);
  Answer(IDNO);
  Press(CPlxToolbarsPage::kResetId);
  EXPECT_EQ(standard.GetCount(), original - 1) << "No keeps the change";
  Answer(IDYES);
  Press(CPlxToolbarsPage::kResetId);
  EXPECT_EQ(standard.GetCount(), original);

  // Reset all: every listed bar with a resource, and the commands' images as the resources gave them.
  standard.RemoveButton(0);
  const int pictureButtons = pictures.GetCount();
  pictures.RemoveButton(0);
  // The loop-free lookup below needs at least one entry, as GetNextAssoc must not be called with a
  // null position.
  ASSERT_FALSE(CPlxToolBar::m_mapDefaultImages.IsEmpty());
  POSITION first = CPlxToolBar::m_mapDefaultImages.GetStartPosition();
  UINT command = 0;
  int image = -1;
  CPlxToolBar::m_mapDefaultImages.GetNextAssoc(first, command, image);
  GetCommandManager()->ClearAllCmdImages();
  // Gives the command a wrong image on purpose. If its resource image is 4 it now has 5, so
  // finding 4 again afterwards can only come from Reset all.
  GetCommandManager()->SetCmdImage(command, image + 1, FALSE);
  Answer(IDYES);
  Press(CPlxToolbarsPage::kResetAllId);
  EXPECT_EQ(standard.GetCount(), original);
  EXPECT_EQ(pictures.GetCount(), pictureButtons);
  EXPECT_EQ(GetCommandManager()->GetCmdImage(command, FALSE), image);
}

TEST_F(UserToolbars, TextLabelsFollowTheChosenBar) {
  // The sheet made by SetUp lacks the text labels option, so it is replaced by one opened with it,
  // and `page` is fetched again because the old page belonged to the old sheet.
  sheet->DestroyWindow();
  PumpAll();
  sheet = Open(CUSTOPT_TEXT_LABELS);
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->SetActivePage(1));
  PumpAll();
  page = sheet->GetToolbarsPage();
  CWnd* labels = page->GetDlgItem(CPlxToolbarsPage::kTextLabelsId);
  EXPECT_TRUE(labels->GetStyle() & WS_VISIBLE);
  Select(Row("Standard"));
  EXPECT_TRUE(labels->IsWindowEnabled());
  EXPECT_EQ(labels->SendMessage(BM_GETCHECK), BST_UNCHECKED);
  // BM_SETCHECK changes the box without notifying the page, so the click notification is sent
  // separately by Press once the new state is in place.
  labels->SendMessage(BM_SETCHECK, BST_CHECKED);
  Press(CPlxToolbarsPage::kTextLabelsId);
  EXPECT_TRUE(standard.AreTextLabels());
  Select(Row("Pictures"));
  // The box must be refilled on every change of selection: Standard has labels now and Pictures
  // does not, so it goes off here and on again when Standard is chosen.
  EXPECT_EQ(labels->SendMessage(BM_GETCHECK), BST_UNCHECKED) << "the other bar's state";
  Select(Row("Standard"));
  EXPECT_EQ(labels->SendMessage(BM_GETCHECK), BST_CHECKED);
}

namespace {

// Run in a child: the beeps are counted by a display installed before any window.
class ToolbarsPageBeeps : public ToolbarsPage {
 protected:
  // This environment variable tells the two processes apart: the parent sets it for the child, and
  // SetUp does its real work only when it is present.
  static constexpr const char* kChild = "PICTAVO_SHEET_BEEPS_CHILD";
  void SetUp() override {
    if (std::getenv(kChild) == nullptr) return;  // the parent only runs the child
    // Installed before the base SetUp creates the first window, as the recorder has to be in place
    // by then.
    recorder = pictavo::test::BeepRecorder::Install();
    ToolbarsPage::SetUp();
  }
  void TearDown() override {
    // In the parent nothing was set up, so there is nothing to take down; an empty recorder marks
    // that case here and in the test body.
    if (recorder) ToolbarsPage::TearDown();
  }
  std::shared_ptr<pictavo::test::BeepRecorder> recorder;
};

}  // namespace

TEST_F(ToolbarsPageBeeps, EveryRefusedUncheckBeepsAndNothingElseDoes) {
  if (!recorder) {
    // The child runs this same test by name, with the variable set so that it takes the other
    // branch. Its output is attached to the failure, since its own checks are not reported in the
    // parent.
    const auto result = pictavo::test::RunTestInChild(
        "ToolbarsPageBeeps.EveryRefusedUncheckBeepsAndNothingElseDoes", {{kChild, "1"}});
    EXPECT_EQ(result.status, 0) << result.output;
    return;
  }
  ClickBox(Row("Standard"));
  // The count is cumulative over the whole test, so each later step must raise it by exactly one;
  // a double beep or a missed one shows at the step that caused it.
  EXPECT_EQ(recorder->Beeps(), 0) << "a bar that may hide hides quietly";
  const int row = Row("Pictures");
  ClickBox(row);
  EXPECT_EQ(recorder->Beeps(), 1) << "click";
  // Selecting a row must be silent too: the count may rise only from 1 to 2 over this line and the
  // key press together.
  Select(row);
  List().SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(recorder->Beeps(), 2) << "space";
  const CPoint box = BoxOf(row);
  // The box and the name are double-clicked separately, because each must refuse with a single
  // beep of its own.
  List().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(box.x, box.y));
  EXPECT_EQ(recorder->Beeps(), 3) << "double-click on the box";
  CRect rect;
  List().GetItemRect(row, &rect);
  List().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rect.right - 5, rect.CenterPoint().y));
  PumpAll();
  EXPECT_EQ(recorder->Beeps(), 4) << "double-click on the name";
  EXPECT_TRUE(Visible(pictures));
}
