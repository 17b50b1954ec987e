// The toolbar model: creation, the class-wide data, the button list.
#include "toolkit/bars/PlxToolBar.h"

#include <cctype>
#include <cstring>

#include "platform/base/ResourceException.h"
#include "platform/comctl/AfxControls.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/WndMessageMap.h"
#include "platform/res/Resources.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowPos.h"
#include "toolkit/bars/PlxCustomizeButton.h"
#include "toolkit/bars/PlxCustomizeMenuButton.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxMnemonics.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxVisualManager.h"

// VERSIONABLE_SCHEMA lets Serialize see the schema number of the stored object, instead of the
// archive rejecting a number other than 1.
IMPLEMENT_SERIAL(CPlxToolBar, CControlBar, VERSIONABLE_SCHEMA | 1)

CString CPlxToolBar::m_strRegSection = "PlxToolBars";
CPlxButtonImages CPlxToolBar::m_sharedImages, CPlxToolBar::m_sharedColdImages,
    CPlxToolBar::m_sharedDisabledImages, CPlxToolBar::m_sharedLargeImages,
    CPlxToolBar::m_sharedLargeColdImages, CPlxToolBar::m_sharedLargeDisabledImages,
    CPlxToolBar::m_sharedMenuImages, CPlxToolBar::m_sharedDisabledMenuImages;
CPlxButtonImages* CPlxToolBar::m_pUserImages = nullptr;
CSize CPlxToolBar::m_sizeButton(23, 22);
CSize CPlxToolBar::m_sizeImage(16, 15);
CSize CPlxToolBar::m_sizeCurButton(23, 22);
CSize CPlxToolBar::m_sizeCurImage(16, 15);
// A width of -1 means "not set": GetMenuButtonSize and GetMenuImageSize then fall back to the
// ordinary toolbar sizes.
CSize CPlxToolBar::m_sizeMenuButton(-1, -1);
CSize CPlxToolBar::m_sizeMenuImage(-1, -1);
CMap<UINT, UINT, int, int> CPlxToolBar::m_mapDefaultImages;
CList<UINT, UINT> CPlxToolBar::m_lstBasicCommands;
// InsertButtonObject refuses a button whose id is in this list.
CList<UINT, UINT> CPlxToolBar::m_lstForbiddenCommands;
CPlxCommandUsage CPlxToolBar::m_commandUsage;
BOOL CPlxToolBar::m_bCustomizeMode = FALSE;
BOOL CPlxToolBar::m_bAltDragActive = FALSE;
BOOL CPlxToolBar::m_bLargeIcons = FALSE;
BOOL CPlxToolBar::m_bAutoColdImages = FALSE;
int CPlxToolBar::m_nAutoGrayPercent = 0;
BOOL CPlxToolBar::m_bAltCustomization = FALSE;
// Borrowed pointer to a living bar. OnDestroy and the destructor both clear it when it names the
// bar going away; m_pLastHookToolbar follows the same rule.
CPlxToolBar* CPlxToolBar::m_pSelToolbar = nullptr;
BOOL CPlxToolBar::m_bShowTooltips = TRUE;
BOOL CPlxToolBar::m_bShowShortcutKeys = TRUE;
// -1 stands for "no colour chosen", and GetHotTextColor then answers with the button text colour.
COLORREF CPlxToolBar::m_clrHotText = (COLORREF)-1;
HHOOK CPlxToolBar::m_hMouseHook = nullptr;
CPlxToolBar* CPlxToolBar::m_pLastHookToolbar = nullptr;
double CPlxToolBar::m_dLargeIconScale = 2.0;


UINT PLX_WM_TOOLBARMENU, PLX_WM_CUSTOMIZETOOLBAR, PLX_WM_CREATETOOLBAR, PLX_WM_DELETETOOLBAR,
    PLX_WM_CUSTOMIZEHELP, PLX_WM_RESETTOOLBAR, PLX_WM_RESETMENU, PLX_WM_SHOWREGULARMENU,
    PLX_WM_RESETCONTEXTMENU, PLX_WM_RESETKEYBOARD, PLX_WM_RESETRPROMPT;

// Windows returns the same number for the same string throughout a session, so the strings are
// what sender and receiver agree on. Changing one cuts off any code that registers the old string.
void PlxRegisterToolbarMessages() {
  PLX_WM_TOOLBARMENU = RegisterWindowMessage("PlxTOOLBAR_POPUPMENU");
  PLX_WM_CUSTOMIZETOOLBAR = RegisterWindowMessage("PlxTOOLBAR_CUSTOMIZE");
  PLX_WM_CREATETOOLBAR = RegisterWindowMessage("PlxTOOLBAR_CREATE");
  PLX_WM_DELETETOOLBAR = RegisterWindowMessage("PlxTOOLBAR_DELETE");
  PLX_WM_CUSTOMIZEHELP = RegisterWindowMessage("PlxTOOLBAR_CUSTOMIZEHELP");
  PLX_WM_RESETTOOLBAR = RegisterWindowMessage("PlxTOOLBAR_RESETTOOLBAR");
  PLX_WM_RESETMENU = RegisterWindowMessage("PlxTOOLBAR_RESETMENU");
  PLX_WM_SHOWREGULARMENU = RegisterWindowMessage("PlxTOOLBAR_SHOWREGULARMENU");
  PLX_WM_RESETCONTEXTMENU = RegisterWindowMessage("PlxTOOLBAR_RESETCONTEXTMENU");
  PLX_WM_RESETKEYBOARD = RegisterWindowMessage("PlxTOOLBAR_RESETKEYBAORD");
  PLX_WM_RESETRPROMPT = RegisterWindowMessage("PlxTOOLBAR_RESETRPROMPT");
}

BEGIN_MESSAGE_MAP(CPlxToolBar, CControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGING()
ON_WM_WINDOWPOSCHANGED()
ON_WM_SYSCOLORCHANGE()
ON_WM_SETTINGCHANGE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_CANCELMODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_MESSAGE(TB_BUTTONCOUNT, OnTbButtonCount)
ON_MESSAGE(TB_GETITEMRECT, OnTbGetItemRect)
ON_MESSAGE(TB_GETBUTTON, OnTbGetButton)
ON_MESSAGE(TB_GETBUTTONTEXT, OnTbGetButtonText)
ON_REGISTERED_MESSAGE(PLX_WM_RESETRPROMPT, OnResetPrompt)
ON_WM_CONTEXTMENU()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CPlxToolBar::CPlxToolBar() : m_Impl(this) {
  m_cyTopBorder = 1;
  m_cyBottomBorder = 1;
  // This is the last message registered, so a nonzero value shows that the whole set has been
  // through registration. Later bars skip the work.
  if (PLX_WM_RESETRPROMPT == 0) PlxRegisterToolbarMessages();
}

CPlxToolBar::~CPlxToolBar() {
  while (!m_lstDefaultButtons.IsEmpty()) delete m_lstDefaultButtons.RemoveHead();
  while (!m_lstResetButtons.IsEmpty()) delete m_lstResetButtons.RemoveHead();
  // This also deletes the chevron, which is an entry of the button list. The mnemonic map holds
  // plain pointers to the same buttons and is emptied right after.
  CPlxToolBar::RemoveAllButtons();
  m_mapMnemonics.RemoveAll();
  CObList& bars = GetAllToolbars();
  // OnDestroy has normally taken the bar out already, so the search may find nothing. Repeating it
  // here keeps a deleted bar from staying in the class-wide list.
  if (POSITION pos = bars.Find(this)) bars.RemoveAt(pos);
  if (m_pSelToolbar == this) m_pSelToolbar = nullptr;
  if (m_pLastHookToolbar == this) m_pLastHookToolbar = nullptr;
  CPlxCustomizeMenuButton::OnToolbarDestroyed(this);
}

CObList& CPlxToolBar::GetAllToolbars() {
  // Built on the first call, so it does not depend on the order in which static objects of
  // different source files are initialised.
  static CObList bars(10);  // UI thread only
  return bars;
}

BOOL CPlxToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CPlxToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  // Left and top borders are at least 1, while right and bottom are taken as given: (0, 0, 0, 0)
  // becomes (1, 1, 0, 0).
  SetBorders(std::max<int>(rcBorders.left, 1), std::max<int>(rcBorders.top, 1), rcBorders.right,
             rcBorders.bottom);
  // The style is split in two: the CBRS_ bits stay in m_dwStyle for the control-bar code, and only
  // the remaining bits go on to the window.
  m_dwStyle = (dwStyle & CBRS_ALL) | CBRS_GRIPPER;
  if (nID == AFX_IDW_TOOLBAR) m_dwStyle |= CBRS_HIDE_INPLACE;
  const DWORD style = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | 0x4E;
  HINSTANCE instance = AfxGetResourceHandle();
  HCURSOR cursor = ::LoadCursor(nullptr, IDC_ARROW);
  CString name;
  // The class name is put together from the module, class style, cursor and brush. Bars with equal
  // values therefore get an equal name and share one window class, which only the first of them
  // has to register.
  name.Format("PlxToolBar:%x:%x:%x:%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(instance)),
              CS_DBLCLKS, static_cast<unsigned>(reinterpret_cast<uintptr_t>(cursor)), COLOR_BTNFACE + 1);
  WNDCLASS wc{};
  if (!::GetClassInfo(instance, name, &wc)) {
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = cursor;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
  }
  // OnCreate runs inside this call, so the owner assigned below is not yet in place there.
  if (!CWnd::CreateEx(0, name, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  if (pParentWnd != nullptr) m_hWndOwner = pParentWnd->m_hWnd;
  return TRUE;
}

// The bar joins the class-wide list only at the end, after its drop target, pen and window shape
// are set up. Returning -1 before that makes the window creation fail and leaves the bar unlisted.
int CPlxToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The stretch cursors are shared through the global data, so the first bar created loads them
  // and later ones find them there.
  if (g_plxGlobalData.hcurStretch == nullptr)
    g_plxGlobalData.hcurStretch = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30980));
  if (g_plxGlobalData.hcurStretchVert == nullptr)
    g_plxGlobalData.hcurStretchVert = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30981));
  // Mirroring is one setting for all button images, not one per bar. The bar created last with a
  // docking frame decides it, from that frame's right-to-left layout style.
  if (CFrameWnd* frame = GetDockingFrame())
    CPlxButtonImages::SetMirrorMode((frame->GetExStyle() & WS_EX_LAYOUTRTL) != 0);
  m_dropTarget.Register(this);
  m_penDrag.CreatePen(PS_SOLID, 1, g_plxGlobalData.clrBtnText);
  m_bRoundShape = CPlxVisualManager::GetInstance()->IsToolbarRoundShape(this);
  if (m_bRoundShape)
    SetRoundRegion();
  else
    SetWindowRgn(nullptr, FALSE);
  GetAllToolbars().AddTail(this);
  m_bCreated = TRUE;
  return 0;
}

void CPlxToolBar::OnDestroy() {
  // The drop target is revoked while the window still exists, since its registration is tied to
  // the window handle.
  m_dropTarget.Revoke();
  m_penDrag.DeleteObject();
  // The tip is a top-level window of its own: it goes before its object does.
  if (m_pToolTip != nullptr && m_pToolTip->GetSafeHwnd() != nullptr) m_pToolTip->DestroyWindow();
  delete m_pToolTip;
  m_pToolTip = nullptr;
  CWnd::OnDestroy();
  if (m_pSelToolbar == this) m_pSelToolbar = nullptr;
  // A destroyed bar must not stay the mouse hook's last bar: the hook would reach a dead window.
  if (m_pLastHookToolbar == this) m_pLastHookToolbar = nullptr;
  CObList& bars = GetAllToolbars();
  if (POSITION pos = bars.Find(this)) bars.RemoveAt(pos);
}

// Finds the button by walking the list, so a loop calling this for each index takes quadratic
// time; longer scans here step through positions instead. An index out of range gives null, and
// callers rely on that for "no button" values such as -1.
CPlxToolbarButton* CPlxToolBar::GetButton(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetCount()) return nullptr;
  POSITION pos = m_lstButtons.FindIndex(iIndex);
  return pos == nullptr ? nullptr : static_cast<CPlxToolbarButton*>(m_lstButtons.GetAt(pos));
}

// Several buttons may carry the same command. To visit them all, pass the last result plus one as
// iIndexFirst until -1 comes back.
int CPlxToolBar::CommandToIndex(UINT nIDFind, int iIndexFirst) const {
  int i = 0;
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr; ++i) {
    auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
    if (i >= iIndexFirst && button != nullptr && button->m_nID == nIDFind) return i;
  }
  return -1;
}

int CPlxToolBar::ButtonToIndex(const CPlxToolbarButton* pButton) const {
  int i = 0;
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr; ++i)
    if (m_lstButtons.GetNext(pos) == pButton) return i;
  return -1;
}

// The 0 for a bad index looks the same as a button whose id is 0. Use GetButton where the
// difference matters.
UINT CPlxToolBar::GetItemID(int nIndex) const {
  CPlxToolbarButton* button = GetButton(nIndex);
  return button == nullptr ? 0 : button->m_nID;
}

UINT CPlxToolBar::GetButtonStyle(int nIndex) const {
  CPlxToolbarButton* button = GetButton(nIndex);
  return button == nullptr ? 0 : button->m_nStyle;
}

CString CPlxToolBar::GetButtonText(int nIndex) const {
  CPlxToolbarButton* button = GetButton(nIndex);
  return button == nullptr ? CString() : button->m_strText;
}

void CPlxToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  CPlxToolbarButton* button = GetButton(nIndex);
  *lpRect = button == nullptr ? CRect(0, 0, 0, 0) : button->m_rect;
}

// Uses the button's GetRect() where GetItemRect reads m_rect directly, so the area to repaint can
// differ from the area reported as the item's place.
void CPlxToolBar::GetInvalidateItemRect(int nIndex, LPRECT lpRect) const {
  CPlxToolbarButton* button = GetButton(nIndex);
  *lpRect = button == nullptr ? CRect(0, 0, 0, 0) : button->GetRect();
}

// The copy is made through the runtime class, so a derived button keeps its own type. That class
// must support dynamic creation, otherwise the result is -1. The caller keeps its own button; the
// bar owns the copy, which is deleted here if the insertion is refused.
int CPlxToolBar::InsertButton(const CPlxToolbarButton& button, int iInsertAt) {
  auto* copy = static_cast<CPlxToolbarButton*>(button.GetRuntimeClass()->CreateObject());
  if (copy == nullptr) return -1;
  copy->CopyFrom(button);
  const int index = InsertButtonObject(copy, iInsertAt);
  if (index < 0) delete copy;
  return index;
}

// The bar becomes the owner only when the result is an index. On -1 the button still belongs to
// the caller, which must delete it, as InsertButton and InsertSeparator do.
int CPlxToolBar::InsertButtonObject(CPlxToolbarButton* pButton, int iInsertAt) {
  if (pButton == nullptr || m_lstForbiddenCommands.Find(pButton->m_nID) != nullptr) return -1;
  const int count = GetCount();
  // -1 means append. A position equal to the count passes through this block and is treated as an
  // append too.
  if (iInsertAt != -1) {
    if (iInsertAt < 0 || iInsertAt > count) return -1;
    if (iInsertAt < count) {
      m_lstButtons.InsertBefore(m_lstButtons.FindIndex(iInsertAt), pButton);
      pButton->OnChangeParentWnd(this);
      return iInsertAt;
    }
  }
  // The chevron must stay the last entry, so an appended button goes just before it. With three
  // buttons and a chevron the count is 4, and the new button gets index 3 while the chevron moves
  // to 4.
  if (m_pChevron != nullptr && count > 0) {
    m_lstButtons.InsertBefore(m_lstButtons.GetTailPosition(), pButton);
    pButton->OnChangeParentWnd(this);
    return count - 1;
  }
  m_lstButtons.AddTail(pButton);
  pButton->OnChangeParentWnd(this);
  return GetCount() - 1;
}

int CPlxToolBar::InsertSeparator(int iInsertAt) {
  // Refuses a separator at the very front, where it would have nothing to separate.
  if (GetCount() == 0 || iInsertAt == 0) return -1;
  auto* separator = new CPlxToolbarButton;
  separator->m_nStyle = TBBS_SEPARATOR;
  const int index = InsertButtonObject(separator, iInsertAt);
  if (index < 0) delete separator;
  return index;
}

// The new index is stored before OnChangeHot runs, so an override already sees it in m_iHot.
// Setting the same index again notifies nobody.
void CPlxToolBar::SetHotIndex(int iHot, BOOL bNotify) {
  if (m_iHot == iHot) return;
  m_iHot = iHot;
  if (bNotify) OnChangeHot(m_iHot);
}

// The button leaves the list before OnCancelMode and its deletion, so code reached from there no
// longer finds it in the bar. Stored indices and the mnemonic map are not touched; that is up to
// the caller.
void CPlxToolBar::RemoveButtonAt(POSITION pos) {
  auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetAt(pos));
  m_lstButtons.RemoveAt(pos);
  if (button != nullptr) {
    button->OnCancelMode();
    delete button;
  }
}

BOOL CPlxToolBar::RemoveButton(int iIndex) {
  const int count = GetCount();
  if (iIndex < 0 || iIndex >= count) return FALSE;
  // The chevron cannot be removed as an ordinary button, because m_pChevron would be left pointing
  // at a deleted object. EnableCustomizeButton(FALSE) is the way to take it out.
  if (m_pChevron != nullptr && iIndex == count - 1) return FALSE;
  RemoveButtonAt(m_lstButtons.FindIndex(iIndex));
  // Keeps a stored index on the same button after the removal. When index 2 goes, a stored 2
  // becomes -1, 5 becomes 4 and 1 stays.
  const auto fix = [iIndex](int& i) {
    if (i == iIndex)
      i = -1;
    else if (i > iIndex)
      --i;
  };
  fix(m_iSelected);
  fix(m_iPressed);
  int hot = m_iHot;
  fix(hot);
  // The hot index goes through SetHotIndex so that OnChangeHot hears of a change. The button is
  // already deleted by then.
  SetHotIndex(hot, TRUE);

  // No separator stays at the end (the first button is never taken by this).
  for (;;) {
    // Index of the last entry before the chevron: five entries including a chevron give 3, without
    // one 4.
    int last = GetCount() - 1 - (m_pChevron != nullptr ? 1 : 0);
    if (last < 1) break;
    CPlxToolbarButton* button = GetButton(last);
    if (button == nullptr || !(button->m_nStyle & TBBS_SEPARATOR)) break;
    RemoveButtonAt(m_lstButtons.FindIndex(last));
  }
  // Nor two separators side by side.
  if (iIndex > 0 && iIndex < GetCount()) {
    CPlxToolbarButton* before = GetButton(iIndex - 1);
    CPlxToolbarButton* at = GetButton(iIndex);
    if (before != nullptr && at != nullptr && (before->m_nStyle & TBBS_SEPARATOR) &&
        (at->m_nStyle & TBBS_SEPARATOR) && at != m_pChevron)
      return RemoveButton(iIndex);
  }
  // The map holds plain pointers to buttons, so without this a key could still lead to the one
  // just deleted.
  RebuildMnemonics();
  return TRUE;
}

// The indices are cleared first, directly and without OnChangeHot, so nothing refers to a button
// while the list is being emptied.
void CPlxToolBar::RemoveAllButtons() {
  m_iPressed = m_iHot = m_iSelected = -1;
  while (!m_lstButtons.IsEmpty()) {
    auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.RemoveHead());
    if (button != nullptr) {
      button->OnCancelMode();
      delete button;
    }
  }
  // The chevron was deleted with the list, so only the pointer is left to clear.
  m_pChevron = nullptr;
}

void CPlxToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  CPlxToolbarButton* button = GetButton(nIndex);
  if (button == nullptr) return;
  const UINT old = button->m_nStyle;
  if (old == nStyle) return;
  // A disabled button cannot stay pressed, so the pressed bit is dropped before the style is
  // stored.
  if (nStyle & TBBS_DISABLED) nStyle &= ~TBBS_PRESSED;
  button->SetStyle(nStyle);
  // No repaint is asked for when the button was pressed before and still is; other style changes
  // invalidate it.
  if (!((old & TBBS_PRESSED) && (nStyle & TBBS_PRESSED))) InvalidateButton(nIndex);
}

CPlxToolbarButton* CPlxToolBar::InvalidateButton(int nIndex) {
  CPlxToolbarButton* button = GetButton(nIndex);
  if (button == nullptr) return nullptr;
  // Before the window exists there is nothing to repaint, but the caller still gets the button.
  if (GetSafeHwnd() == nullptr) return button;
  CRect rect;
  GetInvalidateItemRect(nIndex, rect);
  // The chevron's area is widened by 10 pixels to the right and bottom: a rectangle ending at
  // (112, 22) is invalidated up to (122, 32).
  if (button == m_pChevron) {
    rect.right += 10;
    rect.bottom += 10;
  }
  InvalidateRect(rect, TRUE);
  if (button == m_pChevron) {
    const CSize extra = m_pChevron->GetExtraSize();
    // The extra size can reach past the client area, so the enlarged rectangle is invalidated with
    // RDW_FRAME, which includes the part of the window frame it touches.
    if (extra != CSize(0, 0)) {
      rect.InflateRect(extra);
      RedrawWindow(rect, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
  }
  return button;
}

CPlxToolbarMenuButton* CPlxToolBar::GetDroppedDownMenu(int* pIndex) const {
  if (m_lstButtons.IsEmpty()) return nullptr;
  int i = 0;
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr; ++i) {
    // The cast is checked at run time: ordinary buttons and null entries give null and are passed
    // over. The first menu button found open is the answer.
    auto* menu = dynamic_cast<CPlxToolbarMenuButton*>(static_cast<CObject*>(m_lstButtons.GetNext(pos)));
    if (menu != nullptr && menu->IsDroppedDown()) {
      if (pIndex != nullptr) *pIndex = i;
      return menu;
    }
  }
  if (pIndex != nullptr) *pIndex = -1;
  return nullptr;
}

// The owner is the target unless commands are routed to a frame and the owner is not one. Then the
// parent frame takes over; if there is no such frame, the owner remains, and the result may be
// null.
CWnd* CPlxToolBar::GetCommandTarget() const {
  CWnd* target = GetBarOwner();
  if (target == nullptr || (m_bRouteToFrame && dynamic_cast<CFrameWnd*>(target) == nullptr)) {
    CFrameWnd* frame = AfxGetParentFrame(this);
    if (frame != nullptr) target = frame;
  }
  return target;
}

// The application's main frame is asked first, and the frame found from the bar itself only when
// the main window is not a toolkit frame. With neither, the bar does not count as user-defined.
BOOL CPlxToolBar::IsUserDefined() const {
  CPlxToolkitFrame frame(dynamic_cast<CFrameWnd*>(AfxGetMainWnd()));
  if (!frame) frame = PlxGetToolkitFrame(this);
  return frame && frame.GetImpl()->IsUserDefinedToolbar(this);
}

// Collects the buttons of one command across all listed bars. The list receives borrowed pointers:
// the bars still own the buttons, so the caller must not delete them or keep them past a change to
// a bar.
int CPlxToolBar::GetCommandButtons(UINT uiCmd, CObList& listButtons) {
  listButtons.RemoveAll();
  if (uiCmd == 0) return 0;
  CObList& bars = GetAllToolbars();
  for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
    auto* bar = static_cast<CPlxToolBar*>(bars.GetNext(pos));
    // Skips a bar without a window, and one whose handle no longer maps back to the same object.
    if (bar->GetSafeHwnd() == nullptr || CWnd::FromHandlePermanent(bar->m_hWnd) != bar) continue;
    for (POSITION p = bar->m_lstButtons.GetHeadPosition(); p != nullptr;) {
      auto* button = static_cast<CPlxToolbarButton*>(bar->m_lstButtons.GetNext(p));
      if (button == nullptr) break;
      if (button->m_nID == uiCmd) listButtons.AddTail(button);
    }
  }
  return static_cast<int>(listButtons.GetCount());
}

// Finds the character after the first single '&' and returns it in upper case. "&&" is a literal
// ampersand and is stepped over, so "R&&D &list" gives 'L'. A '&' at the very end has no character
// after it and gives 0, as do separators and buttons that show no text.
UINT PlxMnemonicKeyOf(const CPlxToolbarButton* pButton) {
  if (pButton == nullptr || (pButton->m_nStyle & TBBS_SEPARATOR) || !pButton->m_bText) return 0;
  const CString& text = pButton->m_strText;
  for (int i = 0; i + 1 < text.GetLength(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    // toupper takes values of an unsigned char; a plain char above 127 could arrive negative.
    return static_cast<UINT>(toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// Steps through the buttons sharing one key and wraps around. With matches at 1, 4 and 6, from 4
// gives 6, from 6 gives 1, and the count is 3. Pass -1 to start at the first; -1 comes back when
// nothing matches.
int PlxNextMnemonicIndex(const CObList& buttons, UINT nKey, int from, int* pCount) {
  int count = 0, first = -1, next = -1, index = 0;
  for (POSITION pos = buttons.GetHeadPosition(); pos != nullptr; ++index) {
    const auto* button = static_cast<const CPlxToolbarButton*>(buttons.GetNext(pos));
    // Key 0 must match nothing, because PlxMnemonicKeyOf returns 0 for buttons without a mnemonic.
    if (nKey == 0 || PlxMnemonicKeyOf(button) != nKey) continue;
    ++count;
    if (first < 0) first = index;
    if (next < 0 && index > from) next = index;
  }
  if (pCount != nullptr) *pCount = count;
  return next >= 0 ? next : first;
}

// Must run after buttons are deleted or their texts change. When two buttons share a key the later
// one replaces the earlier in the map; PlxNextMnemonicIndex reaches both by walking the list.
void CPlxToolBar::RebuildMnemonics() {
  m_mapMnemonics.RemoveAll();
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;) {
    auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
    if (const UINT key = PlxMnemonicKeyOf(button)) m_mapMnemonics.SetAt(key, button);
  }
}

void CPlxToolBar::AddBasicCommand(UINT uiCmd) {
  if (m_lstBasicCommands.Find(uiCmd) == nullptr) m_lstBasicCommands.AddTail(uiCmd);
}

COLORREF CPlxToolBar::GetHotTextColor() {
  // The default colour is looked up on each call, so it follows a change in the global data.
  return m_clrHotText == (COLORREF)-1 ? g_plxGlobalData.clrBtnText : m_clrHotText;
}

CSize CPlxToolBar::GetMenuImageSize() {
  return m_sizeMenuImage.cx == -1 ? m_sizeImage : m_sizeMenuImage;
}

CSize CPlxToolBar::GetMenuButtonSize() {
  return m_sizeMenuButton.cx == -1 ? m_sizeButton : m_sizeMenuButton;
}

void CPlxToolBar::EnableCustomizeButton(BOOL bEnable, UINT uiCustomizeCmd, const CString& strCustomizeText,
                                        BOOL bQuickCustomize) {
  if (!bEnable) {
    if (m_pChevron != nullptr) {
      // Relies on the chevron being the tail entry, the order InsertButtonObject keeps.
      m_lstButtons.RemoveTail();
      delete m_pChevron;
      m_pChevron = nullptr;
    }
    return;
  }
  if (m_pChevron == nullptr) {
    m_pChevron = new CCustomizeButton(static_cast<int>(uiCustomizeCmd), strCustomizeText);
    m_lstButtons.AddTail(m_pChevron);
    m_pChevron->OnChangeParentWnd(this);
  } else {
    // An existing chevron is updated in place, so pointers to it stay valid and its position does
    // not change.
    m_pChevron->m_uiCustomizeCmdId = uiCustomizeCmd;
    m_pChevron->m_strCustomizeText = strCustomizeText;
  }
  m_bChevronAddRemove = bQuickCustomize;
}

LRESULT CPlxToolBar::OnTbButtonCount(WPARAM, LPARAM) {
  return GetCount();
}

// An index out of range yields an empty rectangle, and the answer is TRUE even then.
LRESULT CPlxToolBar::OnTbGetItemRect(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0) GetItemRect(static_cast<int>(wParam), reinterpret_cast<LPRECT>(lParam));
  return TRUE;
}

LRESULT CPlxToolBar::OnTbGetButton(WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<TBBUTTON*>(lParam);
  if (info == nullptr) return FALSE;
  CPlxToolbarButton* button = GetButton(static_cast<int>(wParam));
  const UINT style = button == nullptr ? 0 : button->m_nStyle;
  memset(info, 0, sizeof(*info));
  info->idCommand = button == nullptr ? 0 : static_cast<int>(button->m_nID);
  // Bits 16 to 23 of the button style are the state and bits 0 to 7 the style: 0x00020081 gives
  // state 0x02 and style 0x81. Bits 8 to 15 have no place in the structure and are dropped.
  info->fsState = static_cast<BYTE>((style >> 16) & 0xFF);
  info->fsStyle = static_cast<BYTE>(style & 0xFF);
  return TRUE;
}

// wParam is a command id, not an index, and the first button with that id answers. The returned
// length leaves out the terminating zero, which is copied as well, so the buffer needs one byte
// more than the length. An unknown id gives an empty string and 0.
LRESULT CPlxToolBar::OnTbGetButtonText(WPARAM wParam, LPARAM lParam) {
  const int index = CommandToIndex(static_cast<UINT>(wParam));
  const CString text = index < 0 ? CString() : GetButtonText(index);
  // The caller's buffer has no stated size: a null buffer asks for the length to allocate.
  if (lParam != 0) memcpy(reinterpret_cast<char*>(lParam), static_cast<LPCTSTR>(text), text.GetLength() + 1);
  return text.GetLength();
}
