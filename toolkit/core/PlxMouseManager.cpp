/*
 * Keeps three hash maps, from view name to view id, from view id to command and from view id to
 * icon, and answers lookups from them. AddView fills the name and icon maps and
 * SetCommandForDblClick the command map; they are not checked against each other, so a command can
 * be bound to an id that has no name. Only the command map is saved: SaveState and LoadState pass
 * the object itself to the registry class, and Serialize carries just that map, so names and icons
 * have to be registered anew in each run.
 */
#include "toolkit/core/PlxMouseManager.h"

#include <vector>

#include "platform/base/Archive.h"
#include "toolkit/core/PlxRegistry.h"

IMPLEMENT_SERIAL(CPlxMouseManager, CObject, 1)

CPlxMouseManager* g_pMouseManager = nullptr;

namespace {
constexpr LPCTSTR kSection = "PlxMouseManager";
constexpr LPCTSTR kValue = "Mouse";
}  // namespace

CPlxMouseManager::CPlxMouseManager() {
  m_ViewsNames.InitHashTable(17);
  m_ViewsToCommands.InitHashTable(17);
  m_ViewsToIcons.InitHashTable(17);
  g_pMouseManager = this;
}

CPlxMouseManager::~CPlxMouseManager() {
  // A manager constructed later takes over the global, so an older one being destroyed must leave
  // it alone.
  if (g_pMouseManager == this) g_pMouseManager = nullptr;
}

BOOL CPlxMouseManager::AddView(int iViewId, LPCTSTR lpszViewName, UINT uiIconId) {
  if (!lpszViewName || !*lpszViewName) return FALSE;
  int existing = 0;
  // The same view may register its name again, for instance to change its icon, but a name held by
  // another id is refused before either map changes.
  if (m_ViewsNames.Lookup(lpszViewName, existing) && existing != iViewId) return FALSE;
  m_ViewsNames.SetAt(lpszViewName, iViewId);
  if (uiIconId)
    m_ViewsToIcons.SetAt(static_cast<UINT>(iViewId), uiIconId);
  else
    m_ViewsToIcons.RemoveKey(static_cast<UINT>(iViewId));
  return TRUE;
}

UINT CPlxMouseManager::GetViewDblClickCommand(int iViewId) const {
  UINT cmd = 0;
  return m_ViewsToCommands.Lookup(static_cast<UINT>(iViewId), cmd) ? cmd : 0;
}

void CPlxMouseManager::SetCommandForDblClick(int iViewId, UINT uiCmd) {
  if (uiCmd)
    m_ViewsToCommands.SetAt(static_cast<UINT>(iViewId), uiCmd);
  else
    m_ViewsToCommands.RemoveKey(static_cast<UINT>(iViewId));
}

void CPlxMouseManager::RemoveCommand(UINT uiCmd) {
  // Keys are gathered first and removed afterwards, because removing entries during the walk could
  // invalidate the position it continues from.
  std::vector<UINT> views;
  for (POSITION pos = m_ViewsToCommands.GetStartPosition(); pos;) {
    UINT view = 0, cmd = 0;
    m_ViewsToCommands.GetNextAssoc(pos, view, cmd);
    if (cmd == uiCmd) views.push_back(view);
  }
  for (UINT view : views) m_ViewsToCommands.RemoveKey(view);
}

BOOL CPlxMouseManager::IsCommandBound(UINT uiCmd) const {
  for (POSITION pos = m_ViewsToCommands.GetStartPosition(); pos;) {
    UINT view = 0, cmd = 0;
    m_ViewsToCommands.GetNextAssoc(pos, view, cmd);
    if (cmd == uiCmd) return TRUE;
  }
  return FALSE;
}

// Names come in hash order, not in order of registration, so a caller that needs an order has to
// sort.
void CPlxMouseManager::GetViewNames(CStringList& listOfNames) const {
  listOfNames.RemoveAll();
  for (POSITION pos = m_ViewsNames.GetStartPosition(); pos;) {
    CString name;
    int id = 0;
    m_ViewsNames.GetNextAssoc(pos, name, id);
    listOfNames.AddTail(name);
  }
}

int CPlxMouseManager::GetViewIdByName(LPCTSTR lpszName) const {
  int id = -1;
  return lpszName && m_ViewsNames.Lookup(lpszName, id) ? id : -1;
}

UINT CPlxMouseManager::GetViewIconId(int iViewId) const {
  UINT icon = 0;
  return m_ViewsToIcons.Lookup(static_cast<UINT>(iViewId), icon) ? icon : 0;
}

void CPlxMouseManager::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_ViewsToCommands.GetCount());
    for (POSITION pos = m_ViewsToCommands.GetStartPosition(); pos;) {
      UINT view = 0, cmd = 0;
      m_ViewsToCommands.GetNextAssoc(pos, view, cmd);
      ar << view << cmd;
    }
    return;
  }
  // Read whole before anything changes: a short or broken record throws and keeps the old set.
  DWORD count = 0;
  ar >> count;
  std::vector<std::pair<UINT, UINT>> read;
  for (DWORD i = 0; i < count; ++i) {
    UINT view = 0, cmd = 0;
    ar >> view >> cmd;
    read.emplace_back(view, cmd);
  }
  m_ViewsToCommands.RemoveAll();
  for (const auto& [view, cmd] : read) m_ViewsToCommands.SetAt(view, cmd);
}

BOOL CPlxMouseManager::LoadState(LPCTSTR lpszProfileName) {
  const CString path = PlxGetRegPath(kSection, lpszProfileName);
  CPlxRegistryHolder holder;
  CPlxRegistry& registry = holder.Create(FALSE, TRUE);
  // When the key cannot be opened the load stops here, and the assignments in memory stay as they
  // are.
  if (!registry.Open(path)) return FALSE;
  return registry.ReadSerialized(kValue, *this);
}

BOOL CPlxMouseManager::SaveState(LPCTSTR lpszProfileName) {
  const CString path = PlxGetRegPath(kSection, lpszProfileName);
  CPlxRegistryHolder holder;
  CPlxRegistry& registry = holder.Create(FALSE, FALSE);
  if (!registry.CreateKey(path)) return FALSE;
  return registry.WriteSerialized(kValue, *this);
}
