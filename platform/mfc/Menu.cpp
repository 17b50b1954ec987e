// CMenu over the window layer's menus.
#include "platform/mfc/Menu.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/mfc/ThreadState.h"
#include "platform/mfc/Wnd.h"
#include "platform/res/Resources.h"

using pictavo::mfc::State;

// Wraps menu handles in objects and passes menu work on to the window layer's functions. Created
// and loaded menus reach an object through Attach, which also records the pair in the thread
// state's permanent map; Detach undoes both, and the destructor ends in DestroyMenu. FromHandle
// reads that map and a temporary one, so a handle already known leads back to its existing object.
// While a popup is tracked, the thread state also names the popup and its owner.
IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
  DestroyMenu();
}

// The permanent map is asked first, so a handle that was attached gives back the very object it
// was attached to, derived class included. Only a handle found in neither map gets a new temporary
// object, which the map then owns.
CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  auto& map = State().menus;
  if (CMenu* menu = map.FindPermanent(hMenu)) return menu;
  if (CMenu* menu = map.FindTemporary(hMenu)) return menu;
  auto temporary = std::make_unique<CMenu>();
  // The handle is stored directly, not through Attach, which would enter this temporary object in
  // the permanent map.
  temporary->m_hMenu = hMenu;
  return map.AddTemporary(hMenu, std::move(temporary));
}

void CMenu::DeleteTempMap() {
  pictavo::mfc::DeleteTempObjects();
}

// A null handle is refused before anything changes. The create and load methods rely on this: they
// pass on whatever the window layer returned, and a failure comes out as FALSE.
BOOL CMenu::Attach(HMENU hMenu) {
  if (!hMenu) return FALSE;
  m_hMenu = hMenu;
  State().menus.SetPermanent(hMenu, this);
  return TRUE;
}

// The map entry goes while the handle is still known, and the object is left empty. The menu
// itself lives on, and destroying it falls to the caller; an empty object returns null.
HMENU CMenu::Detach() {
  HMENU hMenu = m_hMenu;
  if (hMenu) State().menus.RemovePermanent(hMenu, this);
  m_hMenu = nullptr;
  return hMenu;
}

BOOL CMenu::CreateMenu() {
  return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
  return Attach(::CreatePopupMenu());
}
// The lookup picks the module that holds the menu resource; the numeric overload comes through
// here too, with its id packed into the name pointer.
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  return Attach(::LoadMenu(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}
BOOL CMenu::LoadMenu(UINT nIDResource) {
  return LoadMenu(MAKEINTRESOURCE(nIDResource));
}
BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate) {
  return Attach(::LoadMenuIndirect(lpMenuTemplate));
}
// Detaching comes first, so the permanent map no longer holds the handle once the menu is gone. A
// second call, or the destructor after an explicit call, finds no handle and returns FALSE.
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  return ::DestroyMenu(Detach());
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
  return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
  return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
// The bitmap's handle travels in the text pointer, and MF_BITMAP says it must not be read as a
// string. The bitmap overloads of InsertMenu and ModifyMenu work the same way.
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, static_cast<LPCSTR>(pBmp->GetSafeHandle()));
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  return ::InsertMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
                      static_cast<LPCSTR>(pBmp->GetSafeHandle()));
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  return ::ModifyMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
                      static_cast<LPCSTR>(pBmp->GetSafeHandle()));
}
// The cast to unsigned turns a result of -1 into 0xFFFFFFFF, so callers must compare with that
// value and not test for a negative one.
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
  return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}
// The flags come first here but last in the window layer's function, so the two arguments swap
// places.
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) {
  return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
}
BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked,
                               const CBitmap* pBmpChecked) {
  return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags,
                              static_cast<HBITMAP>(pBmpUnchecked->GetSafeHandle()),
                              static_cast<HBITMAP>(pBmpChecked->GetSafeHandle()));
}

UINT CMenu::GetMenuItemCount() const {
  return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int nPos) const {
  return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
  return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
// Asks for the length first, then fetches the text. For "Open" the first call gives 4, the buffer
// gets 5 characters to fit the terminator, and the resize cuts it back to 4. With a length of zero
// or less the second call is skipped, rString becomes empty and the result is 0.
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  const int length = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  const int got = length > 0 ? ::GetMenuString(m_hMenu, nIDItem, text.data(), length + 1, nFlags) : 0;
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  rString = text;
  return got;
}
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
  return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
  return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
  return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
// An item without a popup yields a null handle, which FromHandle turns into a null pointer.
CMenu* CMenu::GetSubMenu(int nPos) const {
  return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

namespace {

// The popup and its owner while it is tracked, so that the owner's default WM_MEASUREITEM
// finds the menu object of items that are in no menu bar (context menus of child windows).
class TrackingScope {
 public:
  // The previous values are kept, not assumed to be null, so a popup tracked inside another one
  // gives the outer its state back.
  TrackingScope(HMENU menu, HWND owner) {
    auto& state = pictavo::mfc::State();
    m_menu = std::exchange(state.trackingMenu, menu);
    m_owner = std::exchange(state.trackingWindow, owner);
  }
  ~TrackingScope() {
    auto& state = pictavo::mfc::State();
    state.trackingMenu = m_menu;
    state.trackingWindow = m_owner;
  }
  // A copy would put the saved values back a second time, perhaps over a newer popup's.
  TrackingScope(const TrackingScope&) = delete;
  TrackingScope& operator=(const TrackingScope&) = delete;

 private:
  HMENU m_menu;
  HWND m_owner;
};

}  // namespace

// The scope must be a named local: it then lasts until the tracking call has returned and restores
// the state on every way out.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  TrackingScope scope(m_hMenu, pWnd->GetSafeHwnd());
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}
BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
  TrackingScope scope(m_hMenu, pWnd->GetSafeHwnd());
  return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd->GetSafeHwnd(), lptpm);
}

// The base versions leave the structures untouched; a class with owner-drawn items overrides both.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
