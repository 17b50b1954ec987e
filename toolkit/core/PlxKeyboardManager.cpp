/*
 * Edits, stores and looks up the accelerator tables held by frames and document templates. A
 * change builds a complete new table, swaps it into its holder and then destroys the replaced one,
 * so a failure while building leaves the working shortcuts alone. A table belongs to its holder
 * once installed; until then the code that made it must destroy it. Saving and loading use a
 * template's resource id as the index and 0 for the frame. FindDefaultAccelerator and
 * IsKeyAssigned read cached copies, while the other methods read the tables themselves.
 */
#include "toolkit/core/PlxKeyboardManager.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/mfc/Document.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Input.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxRegistry.h"

CPlxKeyboardManager* g_pKeyboardManager = nullptr;

namespace {

constexpr LPCTSTR kSection = "PlxKeyboardManager";
constexpr LPCTSTR kValue = "Accelerators";

// A copy of the last table looked at, per kind of frame, so that shortcut look-ups copy a table
// only when the frame's table changed.
struct AccelCache {
  std::vector<ACCEL> entries;
  // The table the entries were copied from; Refresh compares it with the frame's current handle.
  HACCEL from = nullptr;
};
AccelCache g_mainCache, g_otherCache;  // UI thread only

// Null when there is no main window or it is not a CFrameWnd, so callers must test the result.
CFrameWnd* FrameOrMain(CFrameWnd* pFrame) {
  if (pFrame) return pFrame;
  return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

// The result points into one of the two caches and holds only until the next Refresh of that cache
// or CleanUp. Null means no frame or no table, which differs from an empty list.
const std::vector<ACCEL>* Refresh(CFrameWnd* pFrame, BOOL bIsDefaultFrame) {
  if (!pFrame || !pFrame->m_hAccelTable) return nullptr;
  AccelCache& cache = bIsDefaultFrame ? g_mainCache : g_otherCache;
  if (cache.from != pFrame->m_hAccelTable) {
    // With a null buffer the call returns the number of entries, which sizes the copy that
    // follows.
    const int count = CopyAcceleratorTable(pFrame->m_hAccelTable, nullptr, 0);
    cache.entries.assign(static_cast<size_t>(count > 0 ? count : 0), ACCEL{});
    if (count > 0) CopyAcceleratorTable(pFrame->m_hAccelTable, cache.entries.data(), count);
    cache.from = pFrame->m_hAccelTable;
  }
  return &cache.entries;
}

}  // namespace

CPlxKeyboardManager::CPlxKeyboardManager() {
  g_pKeyboardManager = this;
}

CPlxKeyboardManager::~CPlxKeyboardManager() {
  // A manager created later may have taken over the pointer, and destroying an older one must not
  // clear it.
  if (g_pKeyboardManager == this) g_pKeyboardManager = nullptr;
}

BOOL CPlxKeyboardManager::UpdateAcceleratorTable(LPACCEL lpAccel, int nSize, CFrameWnd* pFrame) {
  CFrameWnd* frame = FrameOrMain(pFrame);
  // A frame without a table is refused before a new one exists.
  if (!frame || !frame->m_hAccelTable) return FALSE;
  HACCEL table = CreateAcceleratorTable(lpAccel, nSize);
  if (!table) return FALSE;
  // The new table is still owned here until the swap succeeds, so a refusal has to destroy it.
  if (!ReplaceAccelTable(table, frame)) {
    DestroyAcceleratorTable(table);
    return FALSE;
  }
  return TRUE;
}

// On TRUE the frame owns hAccelNew; on FALSE nothing has changed and the caller still owns it.
BOOL CPlxKeyboardManager::ReplaceAccelTable(HACCEL hAccelNew, CFrameWnd* pFrame) {
  CFrameWnd* frame = FrameOrMain(pFrame);
  if (!frame || !hAccelNew) return FALSE;
  HACCEL old = frame->m_hAccelTable;
  if (!old) return FALSE;
  frame->m_hAccelTable = hAccelNew;
  // Reinstalling the same handle must not destroy it, or the frame would be left with a dead
  // table.
  if (old != hAccelNew) DestroyAcceleratorTable(old);
  return TRUE;
}

namespace {

// The template's table goes to the children already open: they translate with their own handle.
void InstallInTemplate(CMultiDocTemplate* pTemplate, HACCEL table) {
  HACCEL old = pTemplate->m_hAccelTable;
  pTemplate->m_hAccelTable = table;
  for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != nullptr;) {
    CDocument* doc = pTemplate->GetNextDoc(pos);
    if (doc == nullptr) continue;
    for (POSITION v = doc->GetFirstViewPosition(); v != nullptr;) {
      CView* view = doc->GetNextView(v);
      auto* child = dynamic_cast<CMDIChildWnd*>(view != nullptr ? view->GetParentFrame() : nullptr);
      // SetHandles sets menu and table together, so the template's shared menu is passed along
      // with the new table.
      if (child != nullptr) child->SetHandles(pTemplate->m_hMenuShared, table);
    }
  }
  // Destroyed last, when the open children no longer translate with it, and kept if it is the very
  // table just installed.
  if (old != nullptr && old != table) DestroyAcceleratorTable(old);
}

// The application's document templates that have a table of their own, in template order.
std::vector<CMultiDocTemplate*> TemplatesWithTables() {
  std::vector<CMultiDocTemplate*> templates;
  CWinApp* app = AfxGetApp();
  for (POSITION pos = app != nullptr ? app->GetFirstDocTemplatePosition() : nullptr; pos != nullptr;) {
    auto* tmpl = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(pos));
    // Templates without a table are left out here, so loops over this list can install without
    // testing for one.
    if (tmpl != nullptr && tmpl->m_hAccelTable != nullptr) templates.push_back(tmpl);
  }
  return templates;
}

}  // namespace

BOOL CPlxKeyboardManager::UpdateTemplateAccelTable(CMultiDocTemplate* pTemplate, LPACCEL lpAccel, int nSize) {
  if (pTemplate == nullptr || pTemplate->m_hAccelTable == nullptr) return FALSE;
  // Built before the template is touched: if creation fails, the template and its open children
  // keep their present table.
  HACCEL table = CreateAcceleratorTable(lpAccel, nSize);
  if (!table) return FALSE;
  InstallInTemplate(pTemplate, table);
  return TRUE;
}

void CPlxKeyboardManager::ResetAllTables(CFrameWnd* pFrame) {
  for (CMultiDocTemplate* tmpl : TemplatesWithTables()) {
    // A template whose resource does not load keeps the table it has.
    if (HACCEL table = LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(tmpl->m_nIDResource)))
      InstallInTemplate(tmpl, table);
  }
  // LoadFrame keeps the frame's resource id in m_nIDHelp, which is why it serves as the
  // accelerator resource here. ResetAll ignores an id of 0.
  if (CFrameWnd* frame = FrameOrMain(pFrame)) ResetAll(frame->m_nIDHelp, frame);
}

namespace {

// A fresh copy of the table, bypassing the caches; a null table gives an empty list.
std::vector<ACCEL> Entries(HACCEL table) {
  const int count = table ? CopyAcceleratorTable(table, nullptr, 0) : 0;
  std::vector<ACCEL> entries(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) CopyAcceleratorTable(table, entries.data(), count);
  return entries;
}

// The table without the keys for uiCmd; null when nothing goes or nothing would be left.
HACCEL Without(HACCEL table, UINT uiCmd) {
  std::vector<ACCEL> entries = Entries(table);
  const size_t before = entries.size();
  std::erase_if(entries, [uiCmd](const ACCEL& a) { return a.cmd == uiCmd; });
  // With three entries of which two run uiCmd, a new table with one entry results. If all three
  // run it, null comes back and the caller leaves the old table in place.
  if (entries.size() == before || entries.empty()) return nullptr;
  return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

bool Names(HACCEL table, UINT uiCmd) {
  for (const ACCEL& a : Entries(table))
    if (a.cmd == uiCmd) return true;
  return false;
}

}  // namespace

void CPlxKeyboardManager::RemoveCommandKeys(UINT uiCmd, CFrameWnd* pFrame) {
  for (CMultiDocTemplate* tmpl : TemplatesWithTables())
    if (HACCEL table = Without(tmpl->m_hAccelTable, uiCmd)) InstallInTemplate(tmpl, table);
  CFrameWnd* frame = FrameOrMain(pFrame);
  if (!frame || !frame->m_hAccelTable) return;
  // Without returns a new table that nobody owns yet, so it is destroyed here if the frame does
  // not take it.
  if (HACCEL table = Without(frame->m_hAccelTable, uiCmd); table && !ReplaceAccelTable(table, frame))
    DestroyAcceleratorTable(table);
}

BOOL CPlxKeyboardManager::IsCommandBound(UINT uiCmd, CFrameWnd* pFrame) {
  for (CMultiDocTemplate* tmpl : TemplatesWithTables())
    if (Names(tmpl->m_hAccelTable, uiCmd)) return TRUE;
  CFrameWnd* frame = FrameOrMain(pFrame);
  // A frame without a table needs no test of its own, since Names finds nothing in a null table.
  return frame && Names(frame->m_hAccelTable, uiCmd);
}

BOOL CPlxKeyboardManager::SaveAccelTable(LPCTSTR lpszRegPath, int iIndex, HACCEL hAccelTable) {
  CString key;
  // Index 0 gives a key ending in "PlxKeyboard-0"; LoadAccelTable must build the same string to
  // find it.
  key.Format("%sPlxKeyboard-%d", lpszRegPath, iIndex);
  CPlxRegistryHolder holder;
  CPlxRegistry& registry = holder.Create(FALSE, FALSE);
  if (!registry.CreateKey(key)) return FALSE;
  const int count = CopyAcceleratorTable(hAccelTable, nullptr, 0);
  // A table without entries is not written and counts as a failure, matching the load, which
  // refuses an empty value.
  if (count <= 0) return FALSE;
  std::vector<ACCEL> entries(static_cast<size_t>(count));
  CopyAcceleratorTable(hAccelTable, entries.data(), count);
  // Field by field into zeroed bytes: the byte after fVirt is padding, which a table copies along
  // with its entries from wherever they were made, and the file would keep that junk.
  std::vector<BYTE> bytes(entries.size() * sizeof(ACCEL));
  // Each entry takes 6 bytes: fVirt at 0, the padding at 1, key at 2 and cmd at 4. Three entries
  // make 18 bytes.
  for (size_t i = 0; i < entries.size(); ++i) {
    BYTE* at = bytes.data() + i * sizeof(ACCEL);
    std::memcpy(at + offsetof(ACCEL, fVirt), &entries[i].fVirt, sizeof(entries[i].fVirt));
    std::memcpy(at + offsetof(ACCEL, key), &entries[i].key, sizeof(entries[i].key));
    std::memcpy(at + offsetof(ACCEL, cmd), &entries[i].cmd, sizeof(entries[i].cmd));
  }
  return registry.WriteBinary(kValue, bytes.data(), static_cast<UINT>(bytes.size()));
}

// On TRUE the caller owns the new table and must install or destroy it.
BOOL CPlxKeyboardManager::LoadAccelTable(LPCTSTR lpszRegPath, int iIndex, HACCEL& hAccelTable) {
  CString key;
  key.Format("%sPlxKeyboard-%d", lpszRegPath, iIndex);
  CPlxRegistryHolder holder;
  CPlxRegistry& registry = holder.Create(FALSE, FALSE);
  if (!registry.Open(key)) return FALSE;
  BYTE* bytes = nullptr;
  UINT length = 0;
  if (!registry.ReadBinary(kValue, &bytes, &length)) return FALSE;
  BOOL ok = FALSE;
  // A value of 18 bytes gives three entries; one of 20 leaves a remainder of 2 and is refused
  // before anything is copied.
  if (length > 0 && length % sizeof(ACCEL) == 0) {
    std::vector<ACCEL> entries(length / sizeof(ACCEL));
    std::memcpy(entries.data(), bytes, length);
    // A forbidden command loses its id but not its entry, so the table keeps its length and
    // IsKeyAssigned still reports the key as taken.
    for (ACCEL& entry : entries)
      if (CPlxToolBar::m_lstForbiddenCommands.Find(entry.cmd)) entry.cmd = 0;
    hAccelTable = CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
    ok = hAccelTable != nullptr;
  }
  delete[] bytes;
  return ok;
}

// Returns TRUE even if nothing was stored: a table that cannot be loaded leaves the current one in
// use.
BOOL CPlxKeyboardManager::LoadState(LPCTSTR lpszProfileName, CFrameWnd* pDefaultFrame) {
  const CString path = PlxGetRegPath(kSection, lpszProfileName);
  for (CMultiDocTemplate* tmpl : TemplatesWithTables()) {
    HACCEL loaded = nullptr;
    if (LoadAccelTable(path, static_cast<int>(tmpl->m_nIDResource), loaded)) InstallInTemplate(tmpl, loaded);
  }
  CFrameWnd* frame = FrameOrMain(pDefaultFrame);
  if (!frame || !frame->m_hAccelTable) return TRUE;
  HACCEL table = nullptr;
  if (LoadAccelTable(path, 0, table) && !ReplaceAccelTable(table, frame)) DestroyAcceleratorTable(table);
  return TRUE;
}

BOOL CPlxKeyboardManager::SaveState(LPCTSTR lpszProfileName, CFrameWnd* pDefaultFrame) {
  const CString path = PlxGetRegPath(kSection, lpszProfileName);
  BOOL ok = TRUE;
  // The save stands before "&& ok" so that it still runs after an earlier failure; the other way
  // round, the first failure would skip the remaining templates.
  for (CMultiDocTemplate* tmpl : TemplatesWithTables())
    ok = SaveAccelTable(path, static_cast<int>(tmpl->m_nIDResource), tmpl->m_hAccelTable) && ok;
  CFrameWnd* frame = FrameOrMain(pDefaultFrame);
  // A frame without a table is no failure; the result then speaks for the templates alone.
  if (!frame || !frame->m_hAccelTable) return ok;
  return SaveAccelTable(path, 0, frame->m_hAccelTable) && ok;
}

void CPlxKeyboardManager::ResetAll(UINT uiResId, CFrameWnd* pFrame) {
  CFrameWnd* frame = FrameOrMain(pFrame);
  // The table comes from uiResId, but a frame that has none at present does not receive one.
  if (!frame || !frame->m_hAccelTable || uiResId == 0) return;
  if (HACCEL table = LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(uiResId));
      table && !ReplaceAccelTable(table, frame))
    DestroyAcceleratorTable(table);
}

// The first entry for the command wins when it has several keys. str is emptied beforehand, so it
// is blank on FALSE. A null frame finds nothing, as there is no fallback to the main window here.
BOOL CPlxKeyboardManager::FindDefaultAccelerator(UINT uiCmd, CString& str, CFrameWnd* pWndFrame,
                                                 BOOL bIsDefaultFrame) {
  str.Empty();
  const std::vector<ACCEL>* entries = Refresh(pWndFrame, bIsDefaultFrame);
  if (!entries) return FALSE;
  for (const ACCEL& entry : *entries) {
    if (entry.cmd != uiCmd) continue;
    CPlxShortcutText(&entry).Format(str);
    return TRUE;
  }
  return FALSE;
}

// The modifier flags must match exactly: a query with FVIRTKEY | FCONTROL does not find an entry
// that also has FSHIFT.
BOOL CPlxKeyboardManager::IsKeyAssigned(UINT nKey, BYTE fVirt, CFrameWnd* pWndFrame, BOOL bIsDefaultFrame) {
  const std::vector<ACCEL>* entries = Refresh(pWndFrame, bIsDefaultFrame);
  if (!entries) return FALSE;
  for (const ACCEL& entry : *entries)
    if (entry.key == static_cast<WORD>(nKey) && entry.fVirt == fVirt) return TRUE;
  return FALSE;
}

UINT CPlxKeyboardManager::TranslateCharToUpper(UINT nChar) {
  const bool alt = GetKeyState(VK_MENU) < 0;
  // Numeric keypad codes are turned into the character the keyboard layout gives them, so
  // VK_NUMPAD5 (0x65) becomes '5' (0x35). If the layout does not give exactly one character, the
  // code is returned as it came.
  if (nChar >= VK_NUMPAD0 && nChar <= VK_NUMPAD9 && !alt) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    WORD chars = 0;
    if (ToAsciiEx(nChar, MapVirtualKey(nChar, MAPVK_VK_TO_VSC), state, &chars, 1, nullptr) == 1) {
      const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(chars & 0xFF)));
      // The signed cast sets the high bits for bytes from 0x80 up: 0xC4 is returned as 0xFFFFFFC4.
      return static_cast<UINT>(static_cast<int>(static_cast<signed char>(ch)));
    }
    return nChar;
  }
  // With Alt down the value passes unchanged; otherwise 's' (0x73) becomes 'S' (0x53).
  if (alt) return nChar;
  return static_cast<UINT>(std::toupper(static_cast<int>(nChar)));
}

void CPlxKeyboardManager::CleanUp() {
  // The remembered handle is cleared with the entries, so a later look-up copies the table again.
  g_mainCache = {};
  g_otherCache = {};
}
