// The toolbar's registry state ("Buttons", "Name", "OriginalItems", "OrigResetItems") and the
// class-wide toolbar parameters.
#include "toolkit/bars/PlxToolBar.h"

#include <utility>

#include "platform/base/Archive.h"
#include "platform/base/MemFile.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/MessageBox.h"
#include "toolkit/bars/PlxCustomizeButton.h"
#include "toolkit/core/PlxRegistry.h"
#include "toolkit/core/PlxVisualManager.h"
#include "toolkit/core/PlxWorkspace.h"

namespace {

constexpr UINT kMemGrowth = 1024;
constexpr UINT kArchiveBuffer = 4096;
constexpr UINT kDefaultToolbarName = 16104;
constexpr UINT kResetQuestion = 16111;

// Without a uiID (-1) the key ends in the index alone; otherwise the hex ID follows the decimal
// index directly, so index 5 with ID 0x1A gives "PlxToolBar-51a". SaveState, LoadState and
// RemoveStateFromRegistry all build their key here, so a change to the format leaves states
// already stored under the old name unread.
CString StateKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
  const CString path = PlxGetRegPath(CPlxToolBar::m_strRegSection, lpszProfileName);
  CString key;
  if (uiID == (UINT)-1)
    key.Format("%sPlxToolBar-%d", static_cast<LPCTSTR>(path), nIndex);
  else
    key.Format("%sPlxToolBar-%d%x", static_cast<LPCTSTR>(path), nIndex, uiID);
  return key;
}

// A CObList holds bare pointers and frees none of them, so a list that owns its buttons has to be
// emptied here. It is empty afterwards, which makes a second call harmless.
void DeleteAll(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

// Reads "OriginalItems" or "OrigResetItems": only button kinds, nothing of another class.
BOOL ReadButtonList(CPlxRegistry& reg, LPCTSTR lpszValue, CObList& list) {
  // On failure the list may already hold some objects. Both callers run DeleteAll on it whatever
  // the result, so nothing is freed at this point.
  if (!reg.ReadObList(lpszValue, list)) return FALSE;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    CObject* ob = list.GetNext(pos);
    // One null entry or foreign class rejects the whole list, because SmartUpdate later casts each
    // entry to CPlxToolbarButton without checking.
    if (ob == nullptr || !ob->IsKindOf(RUNTIME_CLASS(CPlxToolbarButton))) {
      DeleteAll(list);
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

// Loads the stream that Serialize stores. bInsideObject chooses how failure is reported: TRUE
// rethrows to the archive that is loading the bar, FALSE swallows the exception and returns FALSE.
BOOL CPlxToolBar::ReadButtonsFrom(CArchive& ar, BOOL bInsideObject) {
  // Everything is read into a temporary list first; the bar changes only when the whole record
  // is sound, so a corrupt value (the registry is the user's to edit) leaves the bar as it was.
  CObList read(10);
  BOOL textLabels = FALSE;
  CString name;
  try {
    // CObList::Serialize writes a count and then the objects, so this loop reads back the
    // temporary list that Serialize stored.
    const DWORD_PTR count = ar.ReadCount();
    for (DWORD_PTR i = 0; i < count; ++i) {
      CObject* ob = ar.ReadObject(RUNTIME_CLASS(CPlxToolbarButton));
      // An archive can hold a null object legitimately; here it counts as corruption, since the
      // code below dereferences every entry.
      if (ob == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
      read.AddTail(ob);
    }
    ar >> textLabels;
    ar >> name;
  } catch (CException* e) {
    if (bInsideObject) {
      // The archive deletes every object it made for the bar when the bar fails to load;
      // deleting the buttons here as well would free them twice.
      read.RemoveAll();
      throw;
    }
    e->Delete();
    DeleteAll(read);
    return FALSE;
  }
  // The chevron has to be taken before RemoveAllButtons empties the bar, and goes back once the
  // loaded buttons are in place.
  CPlxToolbarButton* chevron = TakeChevronCopy();
  RemoveAllButtons();
  // Ownership passes button by button from the temporary list to the bar, so the list ends empty
  // and no button has two owners.
  while (!read.IsEmpty()) {
    auto* button = static_cast<CPlxToolbarButton*>(read.RemoveHead());
    // Checked and pressed are momentary states, so a button stored while held down must not come
    // back held down. Other style bits, such as TBBS_DISABLED, are kept.
    button->m_nStyle &= ~(TBBS_CHECKED | TBBS_PRESSED);
    m_lstButtons.AddTail(button);
    button->OnChangeParentWnd(this);
  }
  // The flag is read from the stream in any case, to keep the name after it in position, but it is
  // applied only where the bar lets text labels change.
  if (AllowChangeTextLabels()) m_bTextLabels = textLabels;
  PutChevronBack(chevron);
  AdjustLocations();
  if (GetSafeHwnd() != nullptr) SetWindowText(name);
  // Every button of a forbidden command goes, not only the first.
  for (POSITION pos = m_lstForbiddenCommands.GetHeadPosition(); pos != nullptr;) {
    const UINT cmd = m_lstForbiddenCommands.GetNext(pos);
    // The index is looked up again after each removal because the remaining buttons shift. If
    // RemoveButton refuses, the same index would be found for ever, hence the break.
    for (int i = CommandToIndex(cmd); i >= 0; i = CommandToIndex(cmd)) {
      if (!RemoveButton(i)) break;
    }
  }
  return TRUE;
}

void CPlxToolBar::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // This list only borrows the bar's buttons, so it is left to go out of scope without
    // DeleteAll.
    CObList storable(10);
    for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;) {
      auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
      if (button != nullptr && button->CanBeStored()) storable.AddTail(button);
    }
    storable.Serialize(ar);
    ar << m_bTextLabels;
    CString name;
    if (GetSafeHwnd() != nullptr) GetWindowText(name);
    // A bar without a window stores an empty name rather than nothing, so the layout of the stream
    // stays the same: buttons, text label flag, name.
    ar << name;
    return;
  }
  ReadButtonsFrom(ar, TRUE);
}

// Serializes the bar to memory before touching the registry, so an exception while storing leaves
// the previous state intact. An nIndex of -1 stands for the window's control ID, or 0 without a
// window; loading and removing use the same rule.
BOOL CPlxToolBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
  if (nIndex == -1) nIndex = GetSafeHwnd() != nullptr ? GetDlgCtrlID() : 0;
  const CString key = StateKey(lpszProfileName, nIndex, uiID);
  std::vector<BYTE> bytes;
  try {
    CMemFile file(kMemGrowth);
    {
      // The inner scope ends the archive before the file is detached. Close flushes the archive's
      // buffer; without it the length read below could miss the last bytes.
      CArchive ar(&file, CArchive::store, kArchiveBuffer);
      Serialize(ar);
      ar.Close();
    }
    const UINT size = static_cast<UINT>(file.GetLength());
    // Detach hands over the block, which CMemFile allocates with malloc, so it is released with
    // free and not delete.
    BYTE* data = file.Detach();
    bytes.assign(data, data + size);
    free(data);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  CPlxRegistryHolder holder;
  CPlxRegistry& reg = holder.Create(FALSE, FALSE);
  if (!reg.CreateKey(key)) return FALSE;
  // TRUE only when every value is written; values that now hold nothing are deleted, so no
  // stale snapshot is read back at the next start.
  BOOL ok = TRUE;
  if (GetSafeHwnd() != nullptr) {
    CString name;
    GetWindowText(name);
    ok = reg.WriteString("Name", name) && ok;
  }
  // The write stands to the left of && so that the buttons are still written when the name could
  // not be.
  ok = reg.WriteBinary("Buttons", bytes.data(), static_cast<UINT>(bytes.size())) && ok;
  if (!ok) return FALSE;
  CPlxWorkspace* workspace = CPlxWorkspace::GetWorkspace();
  // The snapshot of default buttons matters only to a workspace that resets state, and LoadState
  // reads it under the same condition.
  if (workspace != nullptr && workspace->m_bResetState) {
    if (!m_lstDefaultButtons.IsEmpty())
      ok = SaveOriginalItems(reg);
    else if (reg.VerifyValue("OriginalItems"))
      ok = reg.DeleteValue("OriginalItems");
  }
  // Returning here keeps the assignments below from overwriting an earlier failure with TRUE.
  if (!ok) return FALSE;
  if (!m_lstResetButtons.IsEmpty())
    ok = SaveResetItems(reg);
  else if (reg.VerifyValue("OrigResetItems"))
    ok = reg.DeleteValue("OrigResetItems");
  return ok;
}

// The result tells only whether "Buttons" was read; failures of the two snapshots are not
// reported.
BOOL CPlxToolBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
  if (nIndex == -1) nIndex = GetSafeHwnd() != nullptr ? GetDlgCtrlID() : 0;
  const CString key = StateKey(lpszProfileName, nIndex, uiID);
  CPlxRegistryHolder holder;
  CPlxRegistry& reg = holder.Create(FALSE, TRUE);
  if (!reg.Open(key)) return FALSE;
  BYTE* data = nullptr;
  UINT size = 0;
  if (!reg.ReadBinary("Buttons", &data, &size)) return FALSE;
  BOOL result = FALSE;
  if (data != nullptr && size > 0) {
    try {
      // The file works directly on the buffer and does not own it, so delete[] has to wait until
      // file and archive are gone.
      CMemFile file(data, size);
      CArchive ar(&file, CArchive::load, kArchiveBuffer);
      result = ReadStoredState(ar);
    } catch (CException* e) {
      e->Delete();
      result = FALSE;
    }
  }
  delete[] data;
  CPlxWorkspace* workspace = CPlxWorkspace::GetWorkspace();
  // This must follow the loading of the buttons, since SmartUpdate edits the bar as the user last
  // left it.
  if (result && workspace != nullptr && workspace->m_bResetState) LoadOriginalItems(reg);
  // Reset items are independent of the buttons and are loaded even when those failed.
  LoadResetItems(reg);
  AdjustLayout();
  return result;
}

BOOL CPlxToolBar::RemoveStateFromRegistry(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
  if (nIndex == -1) nIndex = GetSafeHwnd() != nullptr ? GetDlgCtrlID() : 0;
  CPlxRegistryHolder holder;
  return holder.Create(FALSE, FALSE).DeleteKey(StateKey(lpszProfileName, nIndex, uiID), FALSE);
}

BOOL CPlxToolBar::SaveOriginalItems(CPlxRegistry& reg) {
  if (m_lstDefaultButtons.IsEmpty()) return FALSE;
  return reg.WriteObList("OriginalItems", m_lstDefaultButtons);
}

// Compares the defaults stored last time with the present ones and returns TRUE if SmartUpdate
// found a difference. The stored list serves only for comparison and is freed here.
BOOL CPlxToolBar::LoadOriginalItems(CPlxRegistry& reg) {
  CObList previous(10);
  BOOL result = FALSE;
  if (ReadButtonList(reg, "OriginalItems", previous)) result = SmartUpdate(previous);
  DeleteAll(previous);
  return result;
}

BOOL CPlxToolBar::SaveResetItems(CPlxRegistry& reg) {
  if (m_lstResetButtons.IsEmpty()) return TRUE;
  return reg.WriteObList("OrigResetItems", m_lstResetButtons);
}

// Replaces the reset list only when a sound, non-empty one was read; otherwise the present list
// stays. It returns TRUE either way.
BOOL CPlxToolBar::LoadResetItems(CPlxRegistry& reg) {
  CObList read(10);
  if (ReadButtonList(reg, "OrigResetItems", read) && !read.IsEmpty()) {
    DeleteAll(m_lstResetButtons);
    while (!read.IsEmpty()) m_lstResetButtons.AddTail(read.RemoveHead());
  }
  // Frees what a failed read left behind; after a successful move the list is already empty.
  DeleteAll(read);
  return TRUE;
}

// Carries changes in the default buttons over to a customized bar. With stored defaults A, B, C
// and present defaults A, C, D, the button for B is removed and D is inserted at index 2, while
// the user's other changes stay.
BOOL CPlxToolBar::SmartUpdate(const CObList& lstPrevButtons) {
  BOOL changed = FALSE;
  const auto contains = [](const CObList& list, const CPlxToolbarButton* b) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
      if (static_cast<CPlxToolbarButton*>(list.GetNext(pos))->CompareWith(*b)) return true;
    return false;
  };
  for (POSITION pos = lstPrevButtons.GetHeadPosition(); pos != nullptr;) {
    auto* previous = static_cast<CPlxToolbarButton*>(lstPrevButtons.GetNext(pos));
    if (contains(m_lstDefaultButtons, previous)) continue;
    changed = TRUE;
    const int i = CommandToIndex(previous->m_nID);
    // A negative index means the button is no longer on the bar, for instance because the user
    // removed it.
    if (i >= 0) RemoveButton(i);
  }
  int i = 0;
  for (POSITION pos = m_lstDefaultButtons.GetHeadPosition(); pos != nullptr; ++i) {
    auto* current = static_cast<CPlxToolbarButton*>(m_lstDefaultButtons.GetNext(pos));
    if (contains(lstPrevButtons, current)) continue;
    changed = TRUE;
    // i is the position among the defaults, counting the skipped ones too. A shorter bar caps it:
    // default position 7 on a bar of 4 buttons inserts at 4.
    const int at = std::min(i, GetCount());
    if (current->m_nID == 0) {
      InsertSeparator(at);
    } else {
      // If the lookup finds nothing, -1 remains, and the button's constructor then asks the
      // command manager for an image.
      int image = -1;
      m_mapDefaultImages.Lookup(current->m_nID, image);
      InsertButton(CPlxToolbarButton(current->m_nID, image, nullptr, FALSE, m_bLocked), at);
    }
  }
  // The two searches above miss a pure reordering: A, B turning into B, A adds and removes
  // nothing. The pairwise comparison catches it, and the flag is still set.
  BOOL same = lstPrevButtons.GetCount() == m_lstDefaultButtons.GetCount();
  for (POSITION a = lstPrevButtons.GetHeadPosition(), b = m_lstDefaultButtons.GetHeadPosition();
       same && a != nullptr && b != nullptr;)
    same = static_cast<CPlxToolbarButton*>(lstPrevButtons.GetNext(a))
               ->CompareWith(*static_cast<CPlxToolbarButton*>(m_lstDefaultButtons.GetNext(b)));
  m_bDefaultsChanged = same ? changed : TRUE;
  return m_bDefaultsChanged;
}

// Reloads the bar from its default resource; a bar without one (ID 0) cannot be restored. Layout
// and redraw run even if the load fails.
BOOL CPlxToolBar::RestoreOriginalState() {
  if (m_uiDefaultResId == 0) return FALSE;
  PlxToolBarLoadParams params;
  const BOOL ok = LoadToolBarEx(m_uiDefaultResId, params, m_bLocked);
  AdjustLayout();
  if (GetSafeHwnd() != nullptr)
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
  return ok;
}

LRESULT CPlxToolBar::OnResetPrompt(WPARAM wParam, LPARAM lParam) {
  return OnPromptReset(wParam, lParam);
}

// Asks before restoring and returns 0 whatever the answer. A bar with no window or a blank title
// appears in the question under a default name from the string table.
LRESULT CPlxToolBar::OnPromptReset(WPARAM, LPARAM) {
  CString name;
  if (GetSafeHwnd() != nullptr) GetWindowText(name);
  name.Trim();
  if (name.IsEmpty()) name.LoadString(kDefaultToolbarName);
  CString question;
  question.Format(CCheckedFormat::FromStringTable(kResetQuestion), static_cast<LPCTSTR>(name));
  if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONWARNING) == IDOK) RestoreOriginalState();
  return 0;
}

// Writes settings shared by all toolbars, hence one key per profile and none per bar. The && chain
// stops at the first failure, leaving the later values unwritten.
BOOL CPlxToolBar::SaveParameters(LPCTSTR lpszProfileName) {
  CString key;
  key.Format("%sPlxToolbarParameters", static_cast<LPCTSTR>(PlxGetRegPath(m_strRegSection, lpszProfileName)));
  CPlxRegistryHolder holder;
  CPlxRegistry& reg = holder.Create(FALSE, FALSE);
  if (!reg.CreateKey(key)) return FALSE;
  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  return reg.WriteInt("Tooltips", m_bShowTooltips) && reg.WriteInt("ShortcutKeys", m_bShowShortcutKeys) &&
         reg.WriteInt("LargeIcons", m_bLargeIcons) &&
         reg.WriteInt("MenuAnimation", CPlxPopupMenu::m_AnimationType) &&
         reg.WriteInt("RecentlyUsedMenus", CPlxMenuBar::m_bRecentlyUsedMenus) &&
         reg.WriteInt("MenuShadows", CPlxMenuBar::m_bMenuShadows) &&
         reg.WriteInt("ShowAllMenusAfterDelay", CPlxMenuBar::m_bShowAllMenusAfterDelay) &&
         reg.WriteInt("Look2000", manager->m_bLook2000) &&
         reg.WriteSerialized("CommandsUsage", m_commandUsage);
}

BOOL CPlxToolBar::LoadParameters(LPCTSTR lpszProfileName) {
  CString key;
  key.Format("%sPlxToolbarParameters", static_cast<LPCTSTR>(PlxGetRegPath(m_strRegSection, lpszProfileName)));
  CPlxRegistryHolder holder;
  CPlxRegistry& reg = holder.Create(FALSE, TRUE);
  if (!reg.Open(key)) return FALSE;
  // Each value on its own: one missing (a state from an older version, or a damaged one) keeps
  // its current setting and takes none of the later ones with it.
  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  // These two settings are read through local ints that start from the current values and are
  // applied after the loop, Look2000 through its setter.
  int animation = CPlxPopupMenu::m_AnimationType, look2000 = manager->m_bLook2000;
  BOOL ok = TRUE;
  for (const auto& [name, value] : {std::pair<LPCTSTR, int*>{"Tooltips", &m_bShowTooltips},
                                    {"ShortcutKeys", &m_bShowShortcutKeys},
                                    {"LargeIcons", &m_bLargeIcons},
                                    {"MenuAnimation", &animation},
                                    {"RecentlyUsedMenus", &CPlxMenuBar::m_bRecentlyUsedMenus},
                                    {"MenuShadows", &CPlxMenuBar::m_bMenuShadows},
                                    {"ShowAllMenusAfterDelay", &CPlxMenuBar::m_bShowAllMenusAfterDelay},
                                    {"Look2000", &look2000}})
    ok = reg.ReadInt(name, *value) && ok;
  ok = reg.ReadSerialized("CommandsUsage", m_commandUsage) && ok;
  CPlxPopupMenu::m_AnimationType = animation;
  SetLargeIcons(m_bLargeIcons);
  manager->SetLook2000(look2000);
  return ok;
}
