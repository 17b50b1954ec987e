// The panes demonstration program: a toolkit MDI frame whose children are shown as document tabs
// (renamed by a double click, dragged to another place), two toolbars with one colour button of
// the same command, a child holding an editable list and a menu button, a property sheet with a
// navigation tree, an outlook bar on the left and a tasks pane on the right. What the user does is
// logged. The end-to-end test drives it with the input script; --layout writes where things lie
// (tabs, buttons, the colour dialog's cells) and quits.
//
// Options: --log FILE, --resources DIR, --layout.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/StdControls.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/res/ResourceModule.h"
#include "platform/res/Resources.h"
#include "platform/user/Accel.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Menu.h"
#include "tests/support/DemoFrame.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxPopupMenuBar.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxDialog.h"
#include "toolkit/core/PlxMDIChildWnd.h"
#include "toolkit/core/PlxMDIFrameWnd.h"
#include "toolkit/core/PlxWinXPVisualManager.h"
#include "toolkit/core/PlxWorkspace.h"
#include "toolkit/customize/PlxColorDialog.h"
#include "toolkit/customize/PlxColorMenuButton.h"
#include "toolkit/customize/PlxEditableList.h"
#include "toolkit/customize/PlxMenuButton.h"
#include "toolkit/customize/PlxOutlookBar.h"
#include "toolkit/customize/PlxPropertySheet.h"
#include "toolkit/customize/PlxTabWnd.h"
#include "toolkit/customize/PlxTasksPane.h"

namespace {

constexpr UINT kFrameResource = 16800;    // menu and title
constexpr UINT kToolbarResource = 60003;  // the sample strip
constexpr UINT kFirstBarId = 16810, kSecondBarId = 16811;
constexpr UINT kTabsId = 16812, kScrollRightId = 16813;  // the document tabs and their Scroll Right
constexpr UINT kListId = 16814, kMenuButtonId = 16815;
constexpr UINT kColorCmd = 16820;
constexpr UINT kMenuFirstCmd = 16830;  // Slideshow, Print, Export
constexpr UINT kTwelveCmd = 16840, kSheetCmd = 16841, kNarrowCmd = 16842;
// The albums take 16851 to 16862 and the music shortcuts 16863 and 16864, which stays below
// kTasksId. The range in the frame's message map and the loop in CreateOutlookBar rely on these
// counts.
constexpr UINT kOutlookId = 16850, kFirstShortcutCmd = 16851;  // twelve albums, then two music shortcuts
// Four groups of two tasks use 16871 to 16878. CPanesDemoFrame::OnCommand tests for exactly these
// eight, so a new task needs that test widened.
constexpr UINT kTasksId = 16870, kFirstTaskCmd = 16871;
// Two dialog templates serve all four pages of CDemoSheet; only the titles set by CNamedPage tell
// the pages apart.
constexpr UINT kPageOneDialog = 61001, kPageTwoDialog = 61002;
constexpr const char* kRenamed = "Beach album";  // the name the script gives the second child

using pictavo::test::DemoLog;

// Left, top, right and bottom in that order, separated by single blanks: CRect(8, 8, 228, 188)
// becomes "8 8 228 188".
std::string RectText(const CRect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

// The value -1 has to be tested first: its three low bytes are all 255, so without the test "no
// colour" would read as white, "255 255 255".
std::string ColorText(COLORREF c) {
  if (c == (COLORREF)-1) return "none";
  return std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " +
         std::to_string(GetBValue(c));
}

// The result is empty when the clipboard can't be opened or holds no text. The memory belongs to
// the clipboard, so the characters are copied before the unlock and the handle is not freed.
std::string ClipboardText() {
  std::string clip;
  if (::OpenClipboard(nullptr)) {
    if (HANDLE data = ::GetClipboardData(CF_TEXT); data != nullptr) {
      if (const auto* chars = static_cast<const char*>(::GlobalLock(data)); chars != nullptr) clip = chars;
      ::GlobalUnlock(data);
    }
    ::CloseClipboard();
  }
  return clip;
}

// A 16 x 16 icon of one colour with a white frame: each child's tab shows its own.
HICON MakeIcon(COLORREF color) {
  // COLORREF keeps red in its lowest byte while a 32-bit pixel keeps blue there, so the channels
  // are put together anew under a full alpha byte: RGB(200, 40, 40), stored as 0x002828C8, becomes
  // 0xFFC82828.
  const DWORD argb = 0xFF000000 | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  std::vector<DWORD> bits(16 * 16, argb);
  // One pass draws all four sides: for i = 3 it sets pixel 3 (top row), 243 (bottom row), 48 (left
  // column) and 63 (right column).
  for (int i = 0; i < 16; ++i) bits[i] = bits[15 * 16 + i] = bits[i * 16] = bits[i * 16 + 15] = 0xFFFFFFFF;
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = ::CreateBitmap(16, 16, 1, 32, bits.data());
  info.hbmMask = ::CreateBitmap(16, 16, 1, 1, nullptr);
  // The icon gets its own copies of both bitmaps, so they are deleted right after it is made. The
  // caller owns the icon and must destroy it.
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return icon;
}

// The editable list of the controls child: what it hears is logged.
class CDemoList : public CPlxEditableListView {
 public:
  // The four notifications log the entry's index and then its text, read back from the list at
  // that index.
  void EntryAdded(int i) override { DemoLog("list added " + std::to_string(i) + " " + Text(i)); }
  void EntryRenamed(int i) override { DemoLog("list renamed " + std::to_string(i) + " " + Text(i)); }
  void EntryMovedUp(int i) override { DemoLog("list up " + std::to_string(i) + " " + Text(i)); }
  void EntryMovedDown(int i) override { DemoLog("list down " + std::to_string(i) + " " + Text(i)); }
  // Every entry gets the answer TRUE, so this list vetoes no deletion; the call only leaves its
  // mark in the log.
  BOOL MayDeleteEntry(int i) override {
    DemoLog("list delete " + std::to_string(i) + " " + Text(i));
    return TRUE;
  }
  // Joins the entries with "|" and no separator at either end. The three entries
  // CDemoChild::OnCreate inserts give "Beach|Harbour|Sunset"; an empty list gives an empty string.
  std::string Entries() const {
    std::string all;
    for (int i = 0; i < EntryCount(); ++i) all += (i ? "|" : "") + Text(i);
    return all;
  }

 private:
  std::string Text(int i) const { return static_cast<LPCTSTR>(EntryText(i)); }
};

// A document frame: a line naming it, or (the first one) the editable list and the menu button.
class CDemoChild : public CPlxMDIChildWnd {
 public:
  // Both values are only stored here. The flag decides in OnCreate what the child holds, as its
  // controls can't be made before its own window exists.
  CDemoChild(COLORREF iconColor, bool controls) : m_iconColor(iconColor), m_bControls(controls) {}
  // The child owns the popup menu. The button is given the same handle in OnCreate, so the menu
  // has to last as long as the button may open it; a child without controls has none.
  ~CDemoChild() override {
    if (m_hMenu != nullptr) ::DestroyMenu(m_hMenu);
  }

  CDemoList m_list;
  CPlxMenuButton m_button;
  CStatic m_label;

 protected:
  // A result of -1 makes the window's creation fail, which OpenChildren sees as a failed Create.
  // The base class goes first so that the frame is ready before controls are put into it.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CPlxMDIChildWnd::OnCreate(cs) == -1) return -1;
    m_hIcon = MakeIcon(m_iconColor);
    // WM_SETICON does not pass ownership on: the window goes on using this handle, so the icon
    // must stay alive until the window is gone. PostNcDestroy destroys it.
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    if (!m_bControls) {
      // The text is the title given to Create, so a plain child shows the name that its tab starts
      // with. A later renaming changes the title and leaves this label as it was.
      m_label.Create(cs->lpszName, WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 30), this);
      return 0;
    }
    // The standard buttons are added only once the list itself exists; the short-circuit keeps
    // that order, and a failure of either step fails the whole child.
    if (!m_list.Create("Slides", WS_CHILD | WS_VISIBLE, CRect(8, 8, 228, 188), this, kListId) ||
        !m_list.CreateStandardButtons(CPlxEditableList::BUTTON_NEW | CPlxEditableList::BUTTON_DELETE |
                                      CPlxEditableList::BUTTON_UP | CPlxEditableList::BUTTON_DOWN))
      return -1;
    for (const char* name : {"Beach", "Harbour", "Sunset"}) m_list.InsertEntry(name);
    m_hMenu = ::CreatePopupMenu();
    const char* items[] = {"&Slideshow", "&Print", "&Export"};
    // The items get the consecutive commands 16830, 16831 and 16832. The number logged in
    // OnCommand can be matched against these.
    for (UINT i = 0; i < 3; ++i) ::AppendMenu(m_hMenu, MF_STRING, kMenuFirstCmd + i, items[i]);
    if (!m_button.Create("Actions", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(240, 8, 340, 32),
                         this, kMenuButtonId))
      return -1;
    m_button.m_hMenu = m_hMenu;
    // The width of 100 given to Create is provisional; the button is fitted to its content
    // afterwards.
    m_button.SizeToContent();
    return 0;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The control's id is in the low word and the notification in the high word. Both are tested
    // so that other notifications of this button still reach the base class. The chosen command is
    // read from the button itself, not from the message.
    if (LOWORD(wParam) == kMenuButtonId && HIWORD(wParam) == BN_CLICKED) {
      DemoLog("menu button chose " + std::to_string(m_button.m_nMenuResult));
      return TRUE;
    }
    return CPlxMDIChildWnd::OnCommand(wParam, lParam);
  }
  // By now the window is destroyed and no longer uses the icon. The icon must go before the base
  // call, because MFC frame windows delete themselves in PostNcDestroy and m_hIcon could not be
  // read after that.
  void PostNcDestroy() override {
    if (m_hIcon != nullptr) ::DestroyIcon(m_hIcon);
    CPlxMDIChildWnd::PostNcDestroy();
  }
  DECLARE_MESSAGE_MAP()

  COLORREF m_iconColor;
  bool m_bControls;
  HICON m_hIcon = nullptr;
  HMENU m_hMenu = nullptr;
};
BEGIN_MESSAGE_MAP(CDemoChild, CPlxMDIChildWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

// The colour dialog of the demonstration: F12 writes what its pages show to the log.
class CDemoColorDialog : public CPlxColorDialog {
 public:
  using CPlxColorDialog::CPlxColorDialog;
  // Differs from WM_APP + 7, which the Probe in LogColorDialogLayout uses on a class derived from
  // this one.
  static constexpr UINT kLogState = WM_APP + 9;

 protected:
  // The new colour's sample is drawn after every change; once the change is through, the pages
  // are logged when they show something new.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kLogState) {
      LogState();
      return 0;
    }
    // Posting instead of calling puts the logging behind the message now being handled, so the
    // edit fields are read after the change that caused the drawing has been written to them.
    if (message == WM_DRAWITEM && wParam == IDC_SAMPLE) PostMessage(kLogState);
    // Logged before the base class handles the button, while the dialog's pages still exist and
    // their fields can be read.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {  // what the user accepts
      LogState();
      DemoLog("colour dialog clipboard " + ClipboardText());
    }
    return CPlxColorDialog::WindowProc(message, wParam, lParam);
  }
  void LogState() {
    // A page whose window has not been created yields an empty string, so the line can be written
    // before the second page was ever shown. The length of 15 includes the closing zero.
    auto text = [](CWnd* page, int id) {
      char buffer[16] = {};
      if (page != nullptr && page->GetSafeHwnd() != nullptr) ::GetDlgItemText(page->m_hWnd, id, buffer, 15);
      return std::string(buffer);
    };
    const std::string line =
        "colour dialog new " + ColorText(GetColor()) + " rgb " + text(m_pPage2, CPlxColorPage2::IDC_RED) +
        " " + text(m_pPage2, CPlxColorPage2::IDC_GREEN) + " " + text(m_pPage2, CPlxColorPage2::IDC_BLUE) +
        " hls " + text(m_pPage2, CPlxColorPage2::IDC_HUE) + " " + text(m_pPage2, CPlxColorPage2::IDC_LUM) +
        " " + text(m_pPage2, CPlxColorPage2::IDC_SAT);
    // The sample is drawn again for many reasons, such as being uncovered. Comparing with the last
    // line keeps repeated drawings with the same values out of the log.
    if (line != m_lastLine) DemoLog(line);
    m_lastLine = line;
  }
  std::string m_lastLine;
};

// The colour button runs the demonstration's dialog.
class CDemoColorButton : public CPlxColorMenuButton {
 public:
  using CPlxColorMenuButton::CPlxColorMenuButton;
  // On cancel the result is FALSE and colorOut is left untouched; only OK hands the new colour
  // back. The dialog's window is gone after DoModal, but the object still holds the colour.
  BOOL RunColorDialog(COLORREF colorIn, COLORREF& colorOut) override {
    CDemoColorDialog dialog(colorIn, 0, AfxGetMainWnd());
    const INT_PTR result = dialog.DoModal();
    DemoLog(std::string("colour dialog ") + (result == IDOK ? "ok " : "cancelled ") +
            ColorText(dialog.GetColor()));
    if (result != IDOK) return FALSE;
    colorOut = dialog.GetColor();
    return TRUE;
  }
};

// PSP_USETITLE makes the sheet take the title from here instead of the template's caption. The
// structure points into m_title's own buffer, so m_title must not be changed and the page must not
// be copied or moved.
class CNamedPage : public CPlxPropertyPage {
 public:
  CNamedPage(UINT nTemplate, const char* title) : CPlxPropertyPage(nTemplate), m_title(title) {
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = m_title.c_str();
  }
  std::string m_title;
};

// The options sheet, navigated by its tree: every page it shows is logged.
class CDemoSheet : public CPlxPropertySheet {
 public:
  // The pages are members and are therefore constructed before this body takes their addresses.
  // Network is hung below Advanced, so Proxy lies at Advanced, Network, Proxy, while Logs lies
  // directly under Advanced.
  CDemoSheet() : CPlxPropertySheet("Options") {
    SetLook(PropSheetLook_Tree, 120);
    CPlxPropSheetCategory* general = AddTreeCategory("General");
    CPlxPropSheetCategory* advanced = AddTreeCategory("Advanced");
    CPlxPropSheetCategory* network = AddTreeCategory("Network", -1, -1, advanced);
    AddPageToTree(general, &m_display);
    AddPageToTree(general, &m_sound);
    AddPageToTree(network, &m_proxy);
    AddPageToTree(advanced, &m_logs);
  }
  // A page of another type would be passed on without a log line. The base class is called in
  // either case, so logging does not change how the sheet works.
  void OnActivatePage(CPlxPropertyPage* pPage) override {
    if (auto* named = dynamic_cast<CNamedPage*>(pPage)) DemoLog("sheet page " + named->m_title);
    CPlxPropertySheet::OnActivatePage(pPage);
  }
  CNamedPage m_display{kPageOneDialog, "Display"}, m_sound{kPageTwoDialog, "Sound"};
  CNamedPage m_proxy{kPageOneDialog, "Proxy"}, m_logs{kPageTwoDialog, "Logs"};
};

// A plain red window beside the frame: the colour dialog picks its colour from the screen.
class CRedWindow : public CWnd {
 public:
  // The window spans 1110 to 1250 across. The frame is asked to start at 10 with a width of 1080
  // and so end at 1090, which leaves 20 pixels between them and keeps the red area uncovered.
  BOOL Make() {
    return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(255, 0, 0))),
                    "Red sample", WS_POPUP | WS_VISIBLE, 1110, 40, 140, 100, nullptr, nullptr);
  }
};

// The outlook bar: the page it shows is logged.
class CDemoOutlookBar : public CPlxOutlookBar {
 public:
  // Scrolling is logged by the first shortcut in view.
  // So is every new width the bar takes, with the width the documents keep beside it.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The value is taken before the base class acts and compared afterwards. This catches
    // scrolling whichever message caused it: a button, a timer or a new size.
    const int first = m_iFirstVisibleButton;
    const LRESULT result = CPlxOutlookBar::WindowProc(message, wParam, lParam);
    if (GetSafeHwnd() != nullptr && m_iFirstVisibleButton != first)
      DemoLog("outlook first " + std::to_string(m_iFirstVisibleButton));
    // Only a new width counts, so a change of height alone logs nothing. The handle is tested
    // again because the base class has already handled the message.
    if (message == WM_SIZE && GetSafeHwnd() != nullptr && m_bLogWidths) {
      CRect window;
      GetWindowRect(window);
      if (window.Width() != m_nLoggedWidth) {
        m_nLoggedWidth = window.Width();
        DemoLog("outlook width " + std::to_string(m_nLoggedWidth) + " splitter " + RectText(m_rectSplitter));
      }
    }
    return result;
  }
  BOOL m_bLogWidths = FALSE;
  // No window is -1 wide, so the first size message after logging is switched on is written
  // whatever the width is.
  int m_nLoggedWidth = -1;
  void OnActivatePage() override {
    if (CPlxOutlookBarPage* page = FindPage(GetActivePageId()))
      DemoLog("outlook page " + std::string(static_cast<LPCTSTR>(page->m_strLabel)));
  }
};

// The tasks pane: its pages are logged as they show.
class CDemoTasksPane : public CPlxTasksPane {
 protected:
  void OnActivateTasksPanePage() override { DemoLog("tasks page " + std::to_string(GetActivePage())); }
};

// The bars are members and are built in OnCreate, while LoadFrame is still running; the documents
// are added later through OpenChildren. Tasks and accelerators are handled in OnCommand, shortcuts
// and the colour command in the message map, and what the tab strip reports in WindowProc.
class CPanesDemoFrame : public pictavo::test::CDemoFrame<CPlxMDIFrameWnd> {
 public:
  // The main window is set before LoadFrame, which runs OnCreate and so builds all bars. A -1 from
  // there comes back here as FALSE.
  BOOL CreateDemo(CWinApp* app) {
    app->m_pMainWnd = this;
    if (!LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN)) return FALSE;
    SetWindowPos(nullptr, 10, 10, 1080, 720, SWP_NOZORDER);
    pictavo::test::KeepDemoWindowOnWorkArea(*this);
    return TRUE;
  }

  // The count is a total, not a number to add: after OpenChildren(3), OpenChildren(12) makes nine
  // more, and calling it again with 12 makes none.
  void OpenChildren(int count) {
    static const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(40, 80, 200),
                                       RGB(220, 160, 20)};
    while (m_nChildren < count) {
      // Child 0 is the one with the controls, the others are numbered from 1. Colours repeat after
      // four children and positions after eight: child 9 has the colour of child 1 and its offset
      // of 16.
      const int n = m_nChildren++;
      const bool controls = n == 0;
      const std::string title = controls ? "Controls" : "Holiday album " + std::to_string(n);
      auto* child = new CDemoChild(colours[n % 4], controls);
      const int offset = 16 * (n % 8);
      if (!child->Create(nullptr, title.c_str(), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                         CRect(offset, offset, offset + 420, offset + 260), this)) {
        DemoLog("child " + title + " could not be made");
        return;
      }
      if (controls) m_pControls = child;
    }
    // The number comes from the tab strip and not from m_nChildren, so the line shows whether each
    // child really got a tab.
    DemoLog("children " + std::to_string(Tabs().GetTabsNum()) + " tabs");
  }

  CPlxTabWnd& Tabs() { return m_wndClientArea.m_wndTab; }
  // From here on, every width the outlook bar takes is logged.
  void LogOutlookWidths() { m_wndOutlook.m_bLogWidths = TRUE; }

  // Writes the whole state under a prefix, "start" or "end", so that both can be compared. The
  // active tab is marked with a star, for example "Controls|Holiday album 1|*Holiday album 2" when
  // the third is active.
  void LogState(const std::string& prefix) {
    std::string labels;
    for (int i = 0; i < Tabs().GetTabsNum(); ++i) {
      CString label;
      Tabs().GetTabLabel(i, label);
      labels +=
          std::string(i ? "|" : "") + (i == Tabs().GetActiveTab() ? "*" : "") + static_cast<LPCTSTR>(label);
    }
    DemoLog(prefix + " tabs " + labels);
    if (m_pControls != nullptr && ::IsWindow(m_pControls->GetSafeHwnd()))
      DemoLog(prefix + " list " + m_pControls->m_list.Entries());
    if (m_wndOutlook.GetSafeHwnd() != nullptr) {
      CRect window;
      m_wndOutlook.GetWindowRect(window);
      DemoLog(prefix + " outlook width " + std::to_string(window.Width()) + " first " +
              std::to_string(m_wndOutlook.m_iFirstVisibleButton));
      // The width the bars on both sides leave the documents (their window less its frame).
      CRect client, tasks;
      // The room is calculated, not measured: a client width of 1060 with bars of 130 and 190
      // gives 740. Narrow measures the MDI client window instead.
      GetClientRect(client);
      m_wndTasks.GetWindowRect(tasks);
      DemoLog(prefix + " documents room " + std::to_string(client.Width() - window.Width() - tasks.Width()));
      DemoLog(prefix + " tasks width " + std::to_string(tasks.Width()));
      DemoLog(prefix + " tasks place " + RectText(tasks) +
              (m_wndTasks.IsFloating() ? " floating" : " docked"));
      DemoLog(prefix + " tasks page " + std::to_string(m_wndTasks.GetActivePage()) + " history " +
              std::to_string(m_wndTasks.GetHistoryPos()) + "/" + std::to_string(m_wndTasks.GetHistorySize()));
      // One sign for each group in index order, "-" for a collapsed one: with only the second of
      // the four groups collapsed the line ends in "+-++".
      std::string collapsed;
      for (int g = 0; g < m_wndTasks.GetGroupCount(); ++g)
        collapsed += m_wndTasks.GetTaskGroup(g)->m_bIsCollapsed ? "-" : "+";
      DemoLog(prefix + " tasks groups " + collapsed);
    }
    DemoLog(prefix + " strips " + ColorText(m_pColorOne->m_clrStrip) + " | " +
            ColorText(m_pColorTwo->m_clrStrip));
  }

  // Where the script's steps aim: the tabs, the colour buttons, the Scroll Right clicks that
  // twelve children need, and the colour dialog's cells.
  void LogLayout() {
    // The order matters: everything up to the colour dialog is measured with the children opened
    // so far, before the renaming and the further children below change the row of tabs.
    for (int i = 0; i < Tabs().GetTabsNum(); ++i) {
      CRect rect;
      Tabs().GetTabRect(i, rect);
      DemoLog("tab " + std::to_string(i) + " " + RectText(rect));
    }
    CRect row = Tabs().m_rectTabsArea;
    DemoLog("row " + RectText(row));
    for (auto [bar, id] :
         {std::pair{&m_wndFirstBar, kFirstBarId}, std::pair{&m_wndSecondBar, kSecondBarId}}) {
      CRect rect;
      // AddColorBar inserts the colour button at index 0, so item 0 is that button on both bars.
      bar->GetItemRect(0, rect);
      DemoLog("button " + std::to_string(id) + " " + RectText(rect));
    }
    if (m_pControls != nullptr) {
      CRect rect;
      // The list control is a child of m_list, so its rectangle is mapped from the control's
      // coordinates to those of m_list.
      m_pControls->m_list.ListCtrl()->GetItemRect(0, rect, LVIR_LABEL);
      m_pControls->m_list.ListCtrl()->MapWindowPoints(&m_pControls->m_list, rect);
      DemoLog("list item 0 " + RectText(rect));
    }
    LogPanesLayout();
    LogColorPopupLayout();
    LogColorDialogLayout();
    // The row the script scrolls has the second child renamed and twelve children.
    if (CWnd* second = Tabs().GetTabWnd(1)) second->SetWindowText(kRenamed);
    OpenChildren(12);
    // The script goes back to the first tab (Ctrl+Page Down wraps round) before scrolling.
    Tabs().SetActiveTab(0);
    int clicks = 0;
    // Pressed and released as the mouse does: the button repeats while it is held.
    CWnd* right = Tabs().m_pBtnRight;
    // The button becomes disabled at the end of the row, which ends the loop. The limit of 100
    // keeps the program from hanging should that never happen.
    while (right->IsWindowEnabled() && clicks < 100) {
      right->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      right->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
      // The messages waiting after each click are handled before the next test, so that the
      // button's state is up to date.
      MSG msg;
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
      ++clicks;
    }
    // The three zeros fill the line up to four numbers, the same shape as the lines that end in a
    // rectangle.
    DemoLog("scroll clicks " + std::to_string(clicks) + " 0 0 0");
  }

 protected:
  // The base class has to create the frame and its client area first, since the bars and the tab
  // strip are attached to them. Docking is enabled on the frame before the first bar is docked.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CPlxMDIFrameWnd::OnCreate(cs) == -1) return -1;
    // Ctrl+T opens children up to twelve, Ctrl+P shows the options sheet and Ctrl+W narrows the
    // frame. All three commands arrive in OnCommand.
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'T', kTwelveCmd},
                    {FVIRTKEY | FCONTROL, 'P', kSheetCmd},
                    {FVIRTKEY | FCONTROL, 'W', kNarrowCmd}};
    m_hAccelTable = CreateAcceleratorTable(keys, static_cast<int>(std::size(keys)));
    EnableDocking(CBRS_ALIGN_ANY);
    m_pColorOne = AddColorBar(m_wndFirstBar, kFirstBarId, "Slides");
    m_pColorTwo = AddColorBar(m_wndSecondBar, kSecondBarId, "Titles");
    if (m_pColorOne == nullptr || m_pColorTwo == nullptr) return -1;
    DockControlBar(&m_wndFirstBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_wndSecondBar, AFX_IDW_DOCKBAR_TOP);
    if (!CreateOutlookBar() || !CreateTasksPane()) return -1;

    // The document tabs, renamed by a double click and dragged to another place.
    m_wndClientArea.EnableTabs(TRUE, CPlxTabWnd::LOCATION_TOP);
    // With these two switched on, the strip's rename and move messages come to WindowProc, where a
    // new name is passed on to the child.
    Tabs().m_bRenameEnabled = TRUE;
    Tabs().m_bMoveEnabled = TRUE;
    // Ids the script can find them by (the strip and its buttons have none of their own).
    Tabs().SetDlgCtrlID(kTabsId);
    if (Tabs().m_pBtnRight != nullptr) Tabs().m_pBtnRight->SetDlgCtrlID(kScrollRightId);
    return 0;
  }

  BOOL CreateOutlookBar() {
    if (!m_wndOutlook.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_SIZE_DYNAMIC, kOutlookId))
      return FALSE;
    m_wndOutlook.SetWindowText("Shortcuts");
    m_wndOutlook.m_bResizable = TRUE;  // its inner edge is a splitter
    m_wndOutlook.m_nBarSize = 130;
    m_wndOutlook.SetOwnSizes(CSize(40, 40), CSize(32, 32));
    // Pages are addressed by the id AddPage returns and not by position. The ids are kept because
    // LogPanesLayout needs them to find a page's shortcuts and its button.
    m_nAlbumsPage = m_wndOutlook.AddPage("Albums");
    m_nMusicPage = m_wndOutlook.AddPage("Music");
    for (UINT i = 0; i < 12; ++i)
      m_wndOutlook.AddShortcut(kFirstShortcutCmd + i, -1, ("Album " + std::to_string(i + 1)).c_str(),
                               m_nAlbumsPage);
    // The music shortcuts continue the albums' numbering, so choosing Tracks is logged as
    // "shortcut 12" and Effects as "shortcut 13".
    m_wndOutlook.AddShortcut(kFirstShortcutCmd + 12, -1, "Tracks", m_nMusicPage);
    m_wndOutlook.AddShortcut(kFirstShortcutCmd + 13, -1, "Effects", m_nMusicPage);
    m_wndOutlook.SetOwner(this);
    m_wndOutlook.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    DockControlBar(&m_wndOutlook, AFX_IDW_DOCKBAR_LEFT);
    return TRUE;
  }

  BOOL CreateTasksPane() {
    m_wndTasks.m_bAnimationEnabled = FALSE;
    m_wndTasks.EnableHistoryMenuButtons(TRUE);
    if (!m_wndTasks.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_RIGHT | CBRS_SIZE_DYNAMIC, kTasksId))
      return FALSE;
    m_wndTasks.m_nBarSize = 190;
    m_wndTasks.SetOwner(this);
    m_wndTasks.AddPage("Pictures");
    m_wndTasks.AddPage("Sharing");
    const char* groups[][3] = {{"Album tasks", "Play slideshow", "Print album"},
                               {"Details", "Show file names", "Sort by date"},
                               {"Pictures", "Rotate", "Crop"},
                               {"Sharing", "Send by mail", "Burn a disc"}};
    // The page for each row above: the first two groups share page 0, the third goes to page 1 and
    // the last to page 2.
    const int pages[] = {0, 0, 1, 2};
    UINT command = kFirstTaskCmd;
    for (int g = 0; g < 4; ++g) {
      const int group = m_wndTasks.AddGroup(pages[g], groups[g][0]);
      // Column 0 is the group's title, columns 1 and 2 are its tasks. Commands run on across
      // groups: Rotate is the fifth task, gets 16875 and is logged as "task 4".
      for (int t = 1; t < 3; ++t) m_wndTasks.AddTask(group, groups[g][t], -1, command++);
    }
    m_wndTasks.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    DockControlBar(&m_wndTasks, AFX_IDW_DOCKBAR_RIGHT);
    return TRUE;
  }

  // Rectangles of the outlook bar's and the tasks pane's parts, in the bar's client area.
  void LogPanesLayout() {
    CDemoOutlookBar& bar = m_wndOutlook;
    // Relies on the Albums page being the active one. Shortcuts with an empty rectangle are
    // skipped, as they have no place that could be clicked.
    for (int i = 0; i < bar.GetCount(); ++i)
      if (auto* shortcut = dynamic_cast<CPlxOutlookButton*>(bar.GetButton(i)))
        if (shortcut->m_dwPageId == m_nAlbumsPage && !shortcut->m_rect.IsRectEmpty())
          DemoLog("albums shortcut " + std::to_string(shortcut->m_nID - kFirstShortcutCmd) + " " +
                  RectText(shortcut->m_rect));
    CRect rect;
    // The scroll button is a window of its own, so its place is read in screen coordinates and
    // brought into the bar's client area.
    bar.GetScrollButton(FALSE).GetWindowRect(rect);
    bar.ScreenToClient(rect);
    DemoLog("outlook down " + RectText(rect));
    bar.FindPage(m_nMusicPage)->m_btnPage.GetWindowRect(rect);
    bar.ScreenToClient(rect);
    DemoLog("outlook music " + RectText(rect));
    DemoLog("outlook splitter " + RectText(bar.m_rectSplitter));
    // Where the bar's, the tabs' and the frame's client areas start and end on the desktop, for
    // steps that press and move on desktop points.
    for (auto [name, wnd] : {std::pair<const char*, CWnd*>{"outlook", &bar},
                             {"tabs", &Tabs()},
                             {"frame", this},
                             {"tasks", &m_wndTasks}}) {
      CRect rect;
      wnd->GetClientRect(rect);
      wnd->ClientToScreen(rect);
      DemoLog(std::string(name) + " on screen " + RectText(rect));
    }
    // The Music page is made active so that its shortcuts are laid out and can be measured. Albums
    // is restored afterwards, leaving the bar as the rest of the program expects it.
    bar.SetActivePage(m_nMusicPage);
    for (int i = 0; i < bar.GetCount(); ++i)
      if (auto* shortcut = dynamic_cast<CPlxOutlookButton*>(bar.GetButton(i)))
        if (shortcut->m_dwPageId == m_nMusicPage)
          DemoLog("music shortcut " + std::to_string(shortcut->m_nID - kFirstShortcutCmd) + " " +
                  RectText(shortcut->m_rect));
    bar.SetActivePage(m_nAlbumsPage);

    CDemoTasksPane& pane = m_wndTasks;
    for (int g = 0; g < pane.GetGroupCount(); ++g) {
      CPlxTasksGroup* group = pane.GetTaskGroup(g);
      DemoLog("tasks group " + std::to_string(g) + " " + RectText(group->m_rect));
      for (int t = 0; t < 2; ++t)
        if (CPlxTask* task = pane.GetTask(g, t))
          DemoLog("tasks task " + std::to_string(g) + " " + std::to_string(t) + " " + RectText(task->m_rect));
    }
    CPlxTasksPaneToolBar& tools = pane.GetToolBar();
    for (int i = 0; i < tools.GetCount(); ++i) {
      CPlxToolbarButton* button = tools.GetButton(i);
      if (button->m_nStyle & TBBS_SEPARATOR) continue;
      CRect r = button->m_rect;
      tools.MapWindowPoints(&pane, r);
      // An id of -1 is written as 0; as an unsigned number it would otherwise appear as
      // 4294967295.
      DemoLog("tasks tool " + std::to_string(button->m_nID == (UINT)-1 ? 0 : button->m_nID) + " " +
              RectText(r));
      // A menu button may have a separate arrow part, which gets a line of its own so that a step
      // can aim at the arrow instead of the button's face.
      if (auto* menu = dynamic_cast<CPlxToolbarMenuButton*>(button);
          menu != nullptr && !menu->m_rectArrow.IsRectEmpty()) {
        CRect arrow = menu->m_rectArrow;
        tools.MapWindowPoints(&pane, arrow);
        DemoLog("tasks arrow " + std::to_string(button->m_nID) + " " + RectText(arrow));
      }
    }
  }

  // Both bars get a button of the same command, kColorCmd. The strip is loaded first, so inserting
  // at 0 puts the colour button before the loaded ones. A null result makes the frame's OnCreate
  // fail.
  CDemoColorButton* AddColorBar(CPlxToolBar& bar, UINT id, const char* title) {
    if (!bar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS, id) ||
        !bar.LoadToolBar(kToolbarResource))
      return nullptr;
    bar.SetWindowText(title);
    auto* button = new CDemoColorButton(kColorCmd, "Colour");
    button->EnableOtherButton("Other...");
    bar.InsertButtonObject(button, 0);
    button->SetImage(0);
    button->m_bImage = TRUE;
    button->m_bText = FALSE;
    bar.EnableDocking(CBRS_ALIGN_ANY);
    // Comes after the insertion and the image and text settings, since all of them change how much
    // room the buttons need.
    bar.AdjustLayout();
    return button;
  }

  // The popup's "Other..." button, in the popup bar's client area.
  void LogColorPopupLayout() {
    // The popup has to be open for its items to have rectangles, so it is really dropped down, and
    // the waiting messages are handled before it is measured.
    if (!m_wndFirstBar.DropDownMenu(m_pColorOne)) return;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    if (CPlxPopupMenu* popup = m_pColorOne->GetPopupMenu()) {
      CPlxPopupMenuBar* bar = popup->GetMenuBar();
      for (int i = 0; i < bar->GetCount(); ++i)
        if (bar->GetButton(i)->m_strText.Find("Other") >= 0)
          DemoLog("other " + std::to_string(bar->GetDlgCtrlID()) + " " + RectText(bar->GetButton(i)->m_rect));
    }
    // Closes the popup again and ends the bar's menu state. The messages handled after it let the
    // closing finish before the colour dialog is opened.
    m_pColorOne->OnCancelMode();
    m_wndFirstBar.SendMessage(WM_CANCELMODE);
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  }

  void LogColorDialogLayout() {
    // The dialog opens and closes at once; its cells are laid out as the user will see them.
    struct Probe : CDemoColorDialog {
      using CDemoColorDialog::CDemoColorDialog;
      BOOL OnInitDialog() override {
        const BOOL result = CDemoColorDialog::OnInitDialog();
        // The posted message is handled only after initialisation has returned and the dialog's
        // message loop runs, when both pages can be used and the dialog can be ended.
        PostMessage(WM_APP + 7);
        return result;
      }
      LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_APP + 7) return CDemoColorDialog::WindowProc(message, wParam, lParam);
        // The cells are asked for explicitly, so reading them does not depend on the control
        // having been painted before.
        m_pPage1->m_hexagon.EnsureCells();
        m_pPage1->m_greys.EnsureCells();
        const CPlxColorChooserCtrl& hexagon = m_pPage1->m_hexagon;
        for (int i = 0; i < hexagon.GetCells().GetSize(); ++i)
          if (hexagon.GetCell(i)->m_color == RGB(0, 0, 255) ||
              hexagon.GetCell(i)->m_color == RGB(255, 255, 0))
            DemoLog("hexagon " + ColorText(hexagon.GetCell(i)->m_color) + " " + CellText(hexagon.GetCell(i)));
        const CPlxColorChooserCtrl& greys = m_pPage1->m_greys;
        for (int i = 0; i < greys.GetCells().GetSize(); ++i)
          DemoLog("grey " + std::to_string(i) + " " + CellText(greys.GetCell(i)));
        // The second page is shown before its luminance bar is measured. Ending with IDCANCEL then
        // lets DoModal return without the OK branch of the dialog being run.
        m_pPropSheet->SetActivePage(1);
        CRect bar;
        m_pPage2->m_bar.GetClientRect(bar);
        DemoLog("luminance " + RectText(bar));
        EndDialog(IDCANCEL);
        return 0;
      }
      // A cell is given by one point, written as a rectangle without size so that the line keeps
      // four numbers: a cell at 40, 25 gives "40 25 40 25".
      static std::string CellText(const CPlxColorCell* cell) {
        return RectText(CRect(cell->m_x, cell->m_y, cell->m_x, cell->m_y));
      }
    } probe(RGB(0, 0, 0), 0, this);
    probe.DoModal();
  }

  BOOL OnShowPopupMenu(CPlxPopupMenu* pMenu) override {
    // A title the input script can find the popup by.
    if (pMenu != nullptr && pMenu->GetSafeHwnd() != nullptr) pMenu->SetWindowText("Demo popup");
    // Its items as the user reads them, "*" before a checked one.
    std::string items;
    // The separator depends on the index, not on the items found so far. Two items with the second
    // one checked give "First|*Second"; a null menu gives an empty list.
    for (int i = 0; pMenu != nullptr && i < pMenu->GetMenuItemCount(); ++i)
      if (const CPlxToolbarMenuButton* item = pMenu->GetMenuItem(i))
        items += std::string(i ? "|" : "") + ((item->m_nStyle & TBBS_CHECKED) ? "*" : "") +
                 static_cast<LPCTSTR>(item->m_strText);
    DemoLog("popup items " + items);
    return CPlxMDIFrameWnd::OnShowPopupMenu(pMenu);
  }

  // Handlers in the message map, so the buttons of these commands are enabled.
  void OnShortcut(UINT id) { DemoLog("shortcut " + std::to_string(id - kFirstShortcutCmd)); }
  void OnSampleCommand(UINT id) { DemoLog("toolbar command " + std::to_string(id)); }

  // The colour is looked up by command and not through a button, so one handler does for the
  // buttons on both bars.
  void OnColor() { DemoLog("colour command " + ColorText(CPlxColorMenuButton::GetColorByCmdID(kColorCmd))); }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // A change of the active tab is only logged and then goes on to the base class. The rename,
    // move and scroll messages end here with 0 and never reach it.
    if (message == CPlxTabWnd::PlxM_ONCHANGE_ACTIVE_TAB) {
      CString label;
      Tabs().GetTabLabel(static_cast<int>(wParam), label);
      DemoLog("active tab " + std::to_string(static_cast<int>(wParam)) + " " + static_cast<LPCTSTR>(label));
    } else if (message == CPlxTabWnd::PlxM_ON_RENAME_TAB) {
      // The tab shows the child's title: the new name goes to the child.
      const auto label = reinterpret_cast<LPCTSTR>(lParam);
      DemoLog("renamed tab " + std::to_string(static_cast<int>(wParam)) + " " + label);
      if (CWnd* child = Tabs().GetTabWnd(static_cast<int>(wParam))) child->SetWindowText(label);
      return 0;
    } else if (message == CPlxTabWnd::PlxM_ON_MOVE_TAB) {
      // For a move, wParam holds the tab's old place and lParam the new one, both counted from 0.
      DemoLog("moved tab " + std::to_string(static_cast<int>(wParam)) + " to " + std::to_string(lParam));
      return 0;
    } else if (message == CPlxTabWnd::PlxM_ON_HSCROLL) {
      return 0;
    }
    return CPlxMDIFrameWnd::WindowProc(message, wParam, lParam);
  }

  // Commands handled here return TRUE and go no further. All others go to the base class, which
  // leads the shortcuts and the colour command to the message map.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const UINT id = LOWORD(wParam);
    if (id == kTwelveCmd) {
      OpenChildren(12);
      return TRUE;
    }
    if (id >= kFirstTaskCmd && id < kFirstTaskCmd + 8) {
      DemoLog("task " + std::to_string(id - kFirstTaskCmd));
      return TRUE;
    }
    if (id == kNarrowCmd) {
      Narrow();
      return TRUE;
    }
    if (id == kSheetCmd) {
      // The sheet and its pages live only for this block. DoModal returns once the sheet is
      // closed, so they outlast its window.
      CDemoSheet sheet;
      DemoLog(std::string("options sheet ") + (sheet.DoModal() == IDOK ? "ok" : "cancelled"));
      return TRUE;
    }
    return CPlxMDIFrameWnd::OnCommand(wParam, lParam);
  }

  // Ctrl+W: the frame 680 pixels wide, then 250: where the side bars and the documents lie then,
  // in the frame's client area ("l r" each).
  void Narrow() {
    static const int widths[] = {680, 250};
    // The index stops at the last entry: the first call takes 680, the second 250, and each
    // further one 250 again, while m_nNarrowed goes on counting.
    const int width = widths[std::min<size_t>(m_nNarrowed++, std::size(widths) - 1)];
    CRect window;
    GetWindowRect(window);
    SetWindowPos(nullptr, 0, 0, width, window.Height(), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // The bars are laid out at once, so that the rectangles read below belong to the new width.
    RecalcLayout();
    CRect client, documents;
    GetClientRect(client);
    ::GetWindowRect(m_hWndMDIClient, documents);
    // The window rectangles are in screen coordinates; converted to the client area, they can be
    // compared with the client width on the same line.
    ScreenToClient(documents);
    std::string line = "narrowed " + std::to_string(width) + " client " + std::to_string(client.Width());
    for (CWnd* part : {static_cast<CWnd*>(&m_wndOutlook), static_cast<CWnd*>(&m_wndTasks)}) {
      CRect rect;
      part->GetWindowRect(rect);
      ScreenToClient(rect);
      line += (part == &m_wndOutlook ? " outlook " : " tasks ") + std::to_string(rect.left) + " " +
              std::to_string(rect.right);
    }
    DemoLog(line + " documents " + std::to_string(documents.left) + " " + std::to_string(documents.right));
  }
  size_t m_nNarrowed = 0;

  afx_msg void OnClose() {
    // The state must be logged before DestroyWindow, while the tabs, the list and the bars can
    // still be asked.
    LogState("end");
    DemoLog("clipboard " + ClipboardText());
    DemoLog("closed");
    DestroyWindow();
  }
  DECLARE_MESSAGE_MAP()

  CPlxToolBar m_wndFirstBar, m_wndSecondBar;
  CDemoOutlookBar m_wndOutlook;
  CDemoTasksPane m_wndTasks;
  DWORD m_nAlbumsPage = 0, m_nMusicPage = 0;
  CDemoColorButton *m_pColorOne = nullptr, *m_pColorTwo = nullptr;
  // Set by OpenChildren for child 0 only and null until then, so LogState and LogLayout test it
  // before use.
  CDemoChild* m_pControls = nullptr;
  // Counts the children started so far and never goes down: a child that was closed is not
  // replaced by a later OpenChildren.
  int m_nChildren = 0;
};

// The ranges include both ends, so the shortcuts cover 16851 to 16864. Commands with a handler
// here have their buttons enabled by MFC.
BEGIN_MESSAGE_MAP(CPanesDemoFrame, CPlxMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_COMMAND(kColorCmd, OnColor)
ON_COMMAND_RANGE(kFirstShortcutCmd, kFirstShortcutCmd + 13, OnShortcut)
ON_COMMAND_RANGE(60101, 60106, OnSampleCommand)
END_MESSAGE_MAP()

}  // namespace

// The exit code is 2 for wrong options and 1 when the display or the frame can't be set up;
// otherwise it is what the message loop returns, or 0 after a layout run.
int main(int argc, char** argv) {
  pictavo::test::DemoOptions options;
  if (!pictavo::test::ParseDemoOptions(argc, argv, "panes_demo --log FILE [--resources DIR] [--layout]",
                                       options))
    return 2;
  const bool layout = options.layout;
  if (!pictavo::display::Initialize()) return 1;
  // The visual manager and the toolbar messages are set up before the first window, because the
  // bars are created and drawn as soon as the frame is loaded.
  CPlxVisualManager::SetDefaultManager(RUNTIME_CLASS(CPlxWinXPVisualManager));
  PlxRegisterToolbarMessages();
  pictavo::test::CDemoWorkspace app("PictavoPanesDemo", "Pictavo");
  CRedWindow red;
  red.Make();
  // The frame is made with new and not deleted here, as MFC frame windows delete themselves once
  // their window is destroyed.
  auto* frame = new CPanesDemoFrame;
  if (!frame->CreateDemo(&app)) {
    std::fprintf(stderr, "panes_demo: the frame could not be made\n");
    return 1;
  }
  frame->ShowWindow(SW_SHOW);
  frame->RecalcLayout();
  frame->OpenChildren(3);
  frame->UpdateWindow();
  frame->LogState("start");
  // Switched on only after the start state is written, so the sizes the bar passes through while
  // the window is built stay out of the log.
  frame->LogOutlookWidths();
  if (layout) {
    frame->LogLayout();
    frame->DestroyWindow();
    return 0;
  }
  const int exitCode = pictavo::test::RunDemoLoop(frame->GetSafeHwnd());
  // The red window has no owner, so closing the frame does not take it along. The shared images
  // and the visual manager are released last, when the windows that draw with them are gone.
  red.DestroyWindow();
  CPlxToolBar::CleanUpImages();
  CPlxVisualManager::DestroyInstance();
  return exitCode;
}
