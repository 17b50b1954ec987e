// Property sheets: switching pages (a page may refuse to be left), OK / Cancel / Apply, the
// pages' data exchange, and the focus coming back to the page after a modal box.
#include <string>

#include "MfcTestSupport.h"

using namespace testing_mfc;

namespace {

// Drives a two-page property sheet with scripted keys and direct calls, and checks when pages are
// made, switched, applied and reset, and where the focus lands. The page classes count the calls
// they get before passing them to the base, and each ties one member to one control, so a test can
// tell from m_text or m_option when data moved. For a modal sheet the IdleScript must be filled
// before DoModal, whose loop plays it. The modeless test calls the sheet directly.
class CPageOne : public CPropertyPage {
 public:
  CPageOne() : CPropertyPage(kPageOneDialog) {}
  CString m_text = "one";
  BOOL m_veto = FALSE;
  BOOL m_refuseCancel = FALSE;
  int m_sets = 0, m_kills = 0, m_applies = 0, m_resets = 0;

  BOOL OnSetActive() override {
    ++m_sets;
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    ++m_kills;
    return m_veto ? FALSE : CPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    ++m_applies;
    return CPropertyPage::OnApply();
  }
  void OnReset() override { ++m_resets; }
  BOOL OnQueryCancel() override { return !m_refuseCancel; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kPageOneEdit, m_text); }
};

// Its check box is bound to m_option, where 1 means ticked.
class CPageTwo : public CPropertyPage {
 public:
  CPageTwo() : CPropertyPage(kPageTwoDialog) {}
  int m_option = 0;
  int m_applies = 0;
  BOOL OnApply() override {
    ++m_applies;
    return CPropertyPage::OnApply();
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, kPageTwoCheck, m_option); }
};

class PropertySheetTest : public MfcTest {
 protected:
  void SetUp() override {
    // The sheet keeps pointers to the pages, and adding them makes no window yet.
    m_sheet.AddPage(&m_one);
    m_sheet.AddPage(&m_two);
  }
  CPropertySheet m_sheet{"Settings"};
  CPageOne m_one;
  CPageTwo m_two;
};

TEST_F(PropertySheetTest, KeysSwitchPagesAndOkAppliesThemAll) {
  // The steps write these by reference while DoModal runs, and they are checked after it returns,
  // when the windows are gone.
  int startFocus = 0, secondFocus = 0;
  bool secondMadeLate = false, firstHidden = false;
  CString textAfterSwitch;
  IdleScript script;
  // The typed text replaces "one" in the edit, Ctrl+Tab shows the second page, Space ticks the box
  // that has the focus there, and Return presses OK.
  script
      .Then([&] {
        startFocus = FocusId();
        secondMadeLate = m_two.m_hWnd == nullptr;
      })
      .Type("changed")
      .Key(VK_TAB, MOD_CONTROL)
      .Then([&] {
        secondFocus = FocusId();
        firstHidden = !m_one.IsWindowVisible();
        // Read while the sheet is still open, so the new text can only have come from leaving the
        // page, not from OK.
        textAfterSwitch = m_one.m_text;
      })
      .Key(VK_SPACE)
      .Key(VK_RETURN);
  EXPECT_EQ(m_sheet.DoModal(), IDOK);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(startFocus, static_cast<int>(kPageOneEdit));
  EXPECT_TRUE(secondMadeLate) << "a page is made when first shown";
  EXPECT_EQ(secondFocus, static_cast<int>(kPageTwoCheck));
  EXPECT_TRUE(firstHidden);
  EXPECT_EQ(textAfterSwitch, "changed") << "leaving a page saves its controls";
  EXPECT_EQ(m_two.m_option, 1);
  EXPECT_EQ(m_one.m_applies, 1);
  EXPECT_EQ(m_two.m_applies, 1);
}

TEST_F(PropertySheetTest, APageThatRefusesToBeLeftStaysActive) {
  ASSERT_TRUE(m_sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE));
  EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
  EXPECT_EQ(m_sheet.GetPageCount(), 2);
  m_one.m_veto = TRUE;
  // The page is asked before the switch, so a refusal leaves it shown and the second page's window
  // unmade.
  EXPECT_FALSE(m_sheet.SetActivePage(1));
  EXPECT_EQ(m_sheet.GetActivePage(), &m_one);
  EXPECT_TRUE(m_one.IsWindowVisible());
  EXPECT_EQ(m_two.m_hWnd, nullptr);
  m_one.m_veto = FALSE;
  EXPECT_TRUE(m_sheet.SetActivePage(&m_two));
  EXPECT_EQ(m_sheet.GetActiveIndex(), 1);
  // The refused attempt counts too: one veto and one allowed switch make 2.
  EXPECT_EQ(m_one.m_kills, 2);
  EXPECT_EQ(m_sheet.SendMessage(PSM_GETCURRENTPAGEHWND), reinterpret_cast<LRESULT>(m_two.m_hWnd));
  // Back again: the page's members go into its controls once more.
  m_one.m_text = "reloaded";
  EXPECT_TRUE(m_sheet.SetActivePage(0));
  EXPECT_EQ(TextOf(::GetDlgItem(m_one.m_hWnd, kPageOneEdit)), "reloaded");
  // Once when the sheet opened and once on the return; the refused switch added none.
  EXPECT_EQ(m_one.m_sets, 2);
  EXPECT_EQ(::GetDlgItem(m_sheet.m_hWnd, IDOK), nullptr) << "a modeless sheet has no buttons";
}

TEST_F(PropertySheetTest, CancelAsksThePageThenResetsTheMadePages) {
  m_one.m_refuseCancel = TRUE;
  IdleScript script;
  // The first Escape is refused and the loop keeps running, so the next step can lift the refusal
  // for the second.
  script.Key(VK_ESCAPE).Then([&] { m_one.m_refuseCancel = FALSE; }).Key(VK_ESCAPE);
  EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done());
  // One reset for two Escapes: the refused one must not reset the page.
  EXPECT_EQ(m_one.m_resets, 1);
  EXPECT_EQ(m_one.m_applies, 0);
}

TEST_F(PropertySheetTest, ApplyFollowsTheModifiedPages) {
  // Each starts as the opposite of what is expected, so a step that never ran fails the test.
  bool before = true, modified = false, afterApply = true;
  IdleScript script;
  script
      .Then([&] {
        before = ::IsWindowEnabled(::GetDlgItem(m_sheet.m_hWnd, ID_APPLY_NOW));
        m_one.SetModified();
        modified = ::IsWindowEnabled(::GetDlgItem(m_sheet.m_hWnd, ID_APPLY_NOW));
        m_sheet.PressButton(PSBTN_APPLYNOW);
      })
      .Then([&] { afterApply = ::IsWindowEnabled(::GetDlgItem(m_sheet.m_hWnd, ID_APPLY_NOW)); })
      .Key(VK_ESCAPE);
  // Still IDCANCEL after an Apply, because the sheet was closed with Escape.
  EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(before);
  EXPECT_TRUE(modified);
  EXPECT_FALSE(afterApply);
  EXPECT_EQ(m_one.m_applies, 1);
}

// A message box or a modal dialog over a dialog or a sheet: once it is gone the control that had
// the focus has it again (on a sheet, inside the page shown), not the first button; one that was
// disabled or hidden meanwhile hands it to the first control that can take it.
TEST_F(PropertySheetTest, AClosedModalBoxGivesTheFocusBackToTheControlThatHadIt) {
  enum class Over { kDialog, kSheet };
  enum class Box { kMessageBox, kDialog };
  enum class Meanwhile { kNothing, kDisabled, kHidden };
  const struct {
    const char* name;
    Over over;
    int page;     // the sheet's page shown (Ctrl+Tab to the second)
    int control;  // focused when the box opens
    Box box;
    Meanwhile meanwhile;
  } cases[] = {
      {"dialog, message box", Over::kDialog, 0, kCount, Box::kMessageBox, Meanwhile::kNothing},
      {"dialog, modal dialog", Over::kDialog, 0, kList, Box::kDialog, Meanwhile::kNothing},
      {"dialog, control disabled", Over::kDialog, 0, kCount, Box::kMessageBox, Meanwhile::kDisabled},
      {"dialog, control hidden", Over::kDialog, 0, kKeep, Box::kMessageBox, Meanwhile::kHidden},
      {"sheet, first page, modal dialog", Over::kSheet, 0, kPageOneEdit, Box::kDialog, Meanwhile::kNothing},
      {"sheet, second page, message box", Over::kSheet, 1, kPageTwoCheck, Box::kMessageBox,
       Meanwhile::kNothing},
      {"sheet, page control disabled", Over::kSheet, 0, kPageOneEdit, Box::kMessageBox, Meanwhile::kDisabled},
  };
  for (const auto& c : cases) {
    // Both the sheet and the form are built for each case, but only the one named by over is run.
    CPropertySheet sheet("Settings");
    CPageOne one;
    CPageTwo two;
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    CDialog form(kFormDialog);
    CWnd* outer = c.over == Over::kSheet ? static_cast<CWnd*>(&sheet) : &form;
    HWND control = nullptr, expected = nullptr, focusAfter = nullptr;
    int boxResult = 0;
    IdleScript script;
    if (c.page == 1) script.Key(VK_TAB, MOD_CONTROL);
    script
        .Then([&] {
          // Looked up inside the step, because the windows exist only while DoModal runs.
          HWND holder = c.over == Over::kDialog ? form.m_hWnd : c.page == 0 ? one.m_hWnd : two.m_hWnd;
          control = ::GetDlgItem(holder, c.control);
          // Moves the focus the way the dialog itself would, keeping its default button in step;
          // TRUE says that wParam is a handle and not a direction.
          outer->SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
          // The box's own loop runs the steps below until the Escape closes it.
          if (c.box == Box::kMessageBox) {
            // This step is still running while the box is open. IdleScript takes a step off its
            // queue before calling it, so the box's loop goes on with the next one.
            boxResult = AfxMessageBox("Go on?", MB_OKCANCEL);
          } else {
            CDialog box(kFormDialog, outer);
            boxResult = static_cast<int>(box.DoModal());
          }
        })
        .Then([&] {
          // Changed while the box is open, so the control is already unfit when the box closes.
          if (c.meanwhile == Meanwhile::kDisabled) ::EnableWindow(control, FALSE);
          if (c.meanwhile == Meanwhile::kHidden) ::ShowWindow(control, SW_HIDE);
        })
        .Key(VK_ESCAPE)
        .Then([&] {
          // Runs in the outer loop again, after the Escape has closed the box.
          focusAfter = ::GetFocus();
          // With no starting control this finds the first tab stop, passing over disabled and
          // hidden ones.
          expected = c.meanwhile == Meanwhile::kNothing ? control
                                                        : ::GetNextDlgTabItem(outer->m_hWnd, nullptr, FALSE);
        })
        .Key(VK_ESCAPE);
    EXPECT_EQ(c.over == Over::kSheet ? sheet.DoModal() : form.DoModal(), IDCANCEL) << c.name;
    EXPECT_TRUE(script.Done()) << c.name;
    EXPECT_EQ(boxResult, IDCANCEL) << c.name;
    // Guards the comparison below: with a wrong id both handles could be null and still match.
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_NE(expected, nullptr) << c.name;
    EXPECT_EQ(focusAfter, expected) << c.name << ": the focus went to control "
                                    << (focusAfter ? ::GetDlgCtrlID(focusAfter) : 0);
  }
}

}  // namespace
