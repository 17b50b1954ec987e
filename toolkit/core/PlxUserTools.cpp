/*
 * Keeps the user's tools in an ordered list that owns them and gives each a command id that is
 * unique within the manager's range. A command id is resolved to its tool by a search of the list,
 * and the tool then starts its program through the shell. Changing a tool's command also changes
 * its icon, whether the command is set by a caller or read from the archive. Removing a tool also
 * clears the toolbar buttons, keys and mouse bindings that name its id, because an id still bound
 * is not given to a new tool. The list is saved to and read from the registry as an archive.
 */
#include "toolkit/core/PlxUserTools.h"

#include <cstring>

#include "platform/base/Archive.h"
#include "platform/com/TaskMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/ProcessLookup.h"
#include "platform/mfc/WinApp.h"
#include "platform/shellapi/FileInfo.h"
#include "platform/shellapi/ShellExecute.h"
#include "platform/shellapi/ShellFolder.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Metrics.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxKeyboardManager.h"
#include "toolkit/core/PlxMouseManager.h"
#include "toolkit/core/PlxRegistry.h"
#include "toolkit/core/PlxRegistryValues.h"

IMPLEMENT_SERIAL(CPlxUserTool, CObject, VERSIONABLE_SCHEMA | 1)

CPlxUserToolsManager* g_pUserToolsManager = nullptr;
CPlxShellAccess* g_pShellAccess = nullptr;

namespace {

constexpr LPCTSTR kSection = "PlxUserToolsManager";
constexpr LPCTSTR kValue = "Tools";
constexpr UINT kDefaultToolIcon = 16931;
constexpr UINT kCopyFailedString = 16010;
constexpr UINT kCopyErrorString = 16008;

HICON g_hDefaultToolIcon = nullptr;  // shared by every tool, never destroyed by one

// Every toolbar loses the buttons of a removed tool and is laid out again when it lost one.
void PlxRemoveToolButtons(UINT uiCmdId) {
  CObList& bars = CPlxToolBar::GetAllToolbars();
  for (POSITION pos = bars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CPlxToolBar*>(bars.GetNext(pos));
    BOOL removed = FALSE;
    // The search starts over after each removal because the indexes behind the removed button
    // shift. A refused removal ends the loop, since the same button would be found again without
    // end.
    for (int i = bar->CommandToIndex(uiCmdId, 0); i >= 0; i = bar->CommandToIndex(uiCmdId, 0)) {
      if (!bar->RemoveButton(i)) break;
      removed = TRUE;
    }
    if (removed && bar->GetSafeHwnd()) bar->AdjustLayout();
  }
}

// A key, a view's double-click or a toolbar button still names the id: a new tool given it would
// run where the user bound something else (a tool deleted, or lost with a damaged tool list).
bool IsBound(UINT uiCmdId) {
  if (g_pKeyboardManager && CPlxKeyboardManager::IsCommandBound(uiCmdId)) return true;
  if (g_pMouseManager && g_pMouseManager->IsCommandBound(uiCmdId)) return true;
  CObList& bars = CPlxToolBar::GetAllToolbars();
  for (POSITION pos = bars.GetHeadPosition(); pos;)
    if (static_cast<CPlxToolBar*>(bars.GetNext(pos))->CommandToIndex(uiCmdId, 0) >= 0) return true;
  return false;
}

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

CPlxUserTool::CPlxUserTool() = default;

// Called from a destructor, DeleteIcon resolves to this class's version, not to an override in a
// derived tool.
CPlxUserTool::~CPlxUserTool() {
  DeleteIcon();
}

// Reading must follow the order of writing. The command is read into a local and passed to
// SetCommand, which loads the icon; read straight into m_strCommand it would compare equal there
// and the tool would be left without one.
void CPlxUserTool::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strLabel << m_strCommand << m_strArguments << m_strInitialDirectory << m_uiCmdId;
    return;
  }
  CString command;
  ar >> m_strLabel >> command >> m_strArguments >> m_strInitialDirectory >> m_uiCmdId;
  SetCommand(command);
}

BOOL CPlxUserTool::Invoke() {
  if (m_strCommand.IsEmpty()) return FALSE;
  const HINSTANCE result =
      ShellExecute(MainWindow(), nullptr, m_strCommand, m_strArguments, m_strInitialDirectory, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) >= 32;
}

// Null counts as an empty command. An unchanged command returns early and keeps the present icon,
// so the file lookup runs only on a real change.
void CPlxUserTool::SetCommand(LPCTSTR lpszCmd) {
  const CString command(lpszCmd ? lpszCmd : "");
  if (command == m_strCommand) return;
  m_strCommand = command;
  DeleteIcon();
  m_hIcon = LoadToolIcon();
}

// Falls back to the default icon when the file isn't found or the shell has no icon for it.
// "notepad.exe" goes through SearchPath, while "C:\tools\a.exe" or "http:..." contains one of the
// separators and goes to the shell unchanged.
HICON CPlxUserTool::LoadToolIcon() {
  CString path = m_strCommand;
  // A bare name is looked for along the search path; one with a folder part is taken as it is.
  if (path.FindOneOf("\\/:") < 0) {
    char found[260] = {};
    if (!SearchPath(nullptr, path, nullptr, sizeof found, found, nullptr)) return LoadDefaultToolIcon();
    path = found;
  }
  SHFILEINFO info{};
  if (!SHGetFileInfo(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SHELLICONSIZE | SHGFI_SMALLICON) ||
      !info.hIcon)
    return LoadDefaultToolIcon();
  // The shell gives this icon to the caller to destroy; stored in m_hIcon, it is released by
  // DeleteIcon.
  return info.hIcon;
}

// Loaded on first use and kept for later tools. LR_SHARED leaves the handle with the system, which
// is why DeleteIcon compares against it before destroying.
HICON CPlxUserTool::LoadDefaultToolIcon() {
  if (!g_hDefaultToolIcon)
    g_hDefaultToolIcon = static_cast<HICON>(
        LoadImage(AfxGetInstanceHandle(), MAKEINTRESOURCE(kDefaultToolIcon), IMAGE_ICON,
                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  return g_hDefaultToolIcon;
}

void CPlxUserTool::DeleteIcon() {
  if (m_hIcon && m_hIcon != g_hDefaultToolIcon) DestroyIcon(m_hIcon);
  m_hIcon = nullptr;
}

// Centres the small icon in the rectangle. With a 16 by 16 icon in a 24 by 20 rectangle the
// offsets are 4 and 2; in a rectangle 10 wide the offset would be -3 and is held at 0, so the icon
// starts at the left edge and runs past the right one.
void CPlxUserTool::DrawToolIcon(HDC hdc, const RECT& rect) const {
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  const int dx = (rect.right - rect.left - cx) / 2, dy = (rect.bottom - rect.top - cy) / 2;
  DrawIconEx(hdc, rect.left + (dx > 0 ? dx : 0), rect.top + (dy > 0 ? dy : 0), m_hIcon, cx, cy, 0, nullptr,
             DI_NORMAL);
}

// Paints the icon over the button-face colour into a screen-compatible bitmap and offers that as
// CF_BITMAP. Any failed step shows the message and returns FALSE.
BOOL CPlxUserTool::CopyIconToClipboard() {
  const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
  ReleaseDC(nullptr, screen);
  BOOL ok = dc && bitmap;
  if (ok) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT rect{0, 0, cx, cy};
    FillRect(dc, &rect, static_cast<HBRUSH>(g_plxGlobalData.brBtnFace.GetSafeHandle()));
    DrawToolIcon(dc, rect);
    // The bitmap must be out of the device context before the clipboard receives it.
    SelectObject(dc, old);
    ok = OpenClipboard(MainWindow());
    if (ok) {
      ok = EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap);
      CloseClipboard();
      if (ok) bitmap = nullptr;  // the clipboard's now
    }
  }
  if (dc) DeleteDC(dc);
  // Reached with a bitmap only when the clipboard didn't take it; after a successful hand-over the
  // pointer is null and the system owns the bitmap.
  if (bitmap) DeleteObject(bitmap);
  if (!ok) AfxMessageBox(kCopyFailedString);
  return ok;
}

// A tool class that is null or not derived from CPlxUserTool is replaced by CPlxUserTool itself,
// and the casts in CreateNewTool and LoadState depend on that.
CPlxUserToolsManager::CPlxUserToolsManager(UINT uiCmdToolsDummy, UINT uiCmdFirst, UINT uiCmdLast,
                                           CRuntimeClass* pToolRTC, UINT uArgMenuID, UINT uInitDirMenuID)
    : m_uiCmdToolsDummy(uiCmdToolsDummy),
      m_uiCmdFirst(uiCmdFirst),
      m_uiCmdLast(uiCmdLast),
      m_pToolRTC(pToolRTC && pToolRTC->IsDerivedFrom(RUNTIME_CLASS(CPlxUserTool))
                     ? pToolRTC
                     : RUNTIME_CLASS(CPlxUserTool)),
      m_uiArgumentsMenuID(uArgMenuID),
      m_uiInitialDirMenuID(uInitDirMenuID) {
  g_pUserToolsManager = this;
}

// The global is cleared only if it still points here, so a manager made later stays registered.
CPlxUserToolsManager::~CPlxUserToolsManager() {
  DeleteAll();
  if (g_pUserToolsManager == this) g_pUserToolsManager = nullptr;
}

void CPlxUserToolsManager::DeleteAll() {
  while (!m_lstUserTools.IsEmpty()) delete m_lstUserTools.RemoveHead();
}

// Gives the new tool the lowest id that no tool has and nothing is bound to. With the range 100 to
// 103, a tool on 100 and a key on 101, it gets 102. Returns null when the range is empty, full or
// wholly bound; the list owns the returned tool.
CPlxUserTool* CPlxUserToolsManager::CreateNewTool() {
  if (m_uiCmdLast < m_uiCmdFirst) return nullptr;
  if (static_cast<UINT>(m_lstUserTools.GetCount()) >= m_uiCmdLast - m_uiCmdFirst + 1) return nullptr;
  UINT id = m_uiCmdFirst;
  while (FindTool(id) || IsBound(id)) {
    // Tested before the increment, so the id never passes the end of the range or wraps round.
    if (id == m_uiCmdLast) return nullptr;
    ++id;
  }
  auto* tool = static_cast<CPlxUserTool*>(m_pToolRTC->CreateObject());
  if (!tool) return nullptr;
  tool->m_uiCmdId = id;
  m_lstUserTools.AddTail(tool);
  return tool;
}

// Takes only a tool that is in this list; for null or a stranger it returns FALSE and deletes
// nothing. On success the caller's pointer is dead.
BOOL CPlxUserToolsManager::RemoveTool(CPlxUserTool* pTool) {
  POSITION pos = pTool ? m_lstUserTools.Find(pTool) : nullptr;
  if (!pos) return FALSE;
  m_lstUserTools.RemoveAt(pos);
  // Copied out first, because the cleanup below needs the id after the tool is gone.
  const UINT id = pTool->m_uiCmdId;
  delete pTool;
  PlxRemoveToolButtons(id);
  if (g_pKeyboardManager) g_pKeyboardManager->RemoveCommandKeys(id);
  if (g_pMouseManager) g_pMouseManager->RemoveCommand(id);
  return TRUE;
}

BOOL CPlxUserToolsManager::MoveToolUp(CPlxUserTool* pTool) {
  POSITION pos = pTool ? m_lstUserTools.Find(pTool) : nullptr;
  if (!pos) return FALSE;
  // The neighbour's position is taken while the tool is still linked; after RemoveAt its own
  // position is no longer valid. A null neighbour means the tool is already first.
  POSITION before = pos;
  m_lstUserTools.GetPrev(before);
  if (!before) return FALSE;
  m_lstUserTools.RemoveAt(pos);
  m_lstUserTools.InsertBefore(before, pTool);
  return TRUE;
}

BOOL CPlxUserToolsManager::MoveToolDown(CPlxUserTool* pTool) {
  POSITION pos = pTool ? m_lstUserTools.Find(pTool) : nullptr;
  if (!pos) return FALSE;
  POSITION after = pos;
  m_lstUserTools.GetNext(after);
  if (!after) return FALSE;
  m_lstUserTools.RemoveAt(pos);
  m_lstUserTools.InsertAfter(after, pTool);
  return TRUE;
}

// Ids outside the range are turned away before the list is walked.
CPlxUserTool* CPlxUserToolsManager::FindTool(UINT uiCmdId) const {
  if (!IsUserToolCmd(uiCmdId)) return nullptr;
  for (POSITION pos = m_lstUserTools.GetHeadPosition(); pos;) {
    auto* tool = static_cast<CPlxUserTool*>(m_lstUserTools.GetNext(pos));
    if (tool->m_uiCmdId == uiCmdId) return tool;
  }
  return nullptr;
}

BOOL CPlxUserToolsManager::InvokeTool(UINT uiCmdId) {
  CPlxUserTool* tool = FindTool(uiCmdId);
  return tool ? tool->Invoke() : FALSE;
}

BOOL CPlxUserToolsManager::LoadState(LPCTSTR lpszProfileName) {
  const CString path = PlxGetRegPath(kSection, lpszProfileName);
  // The present tools go before the registry is opened, so a missing key or value returns FALSE
  // with an empty list.
  DeleteAll();
  CPlxRegistryHolder holder;
  CPlxRegistry& registry = holder.Create(FALSE, FALSE);
  BYTE* bytes = nullptr;
  UINT length = 0;
  if (!registry.Open(path) || !registry.ReadBinary(kValue, &bytes, &length)) return FALSE;
  // The list's archive form, read object by object so that only tool classes are ever made.
  CObList loaded;
  const BOOL ok = PlxRegLoadArchive(bytes, length, [&](CArchive& ar, UINT) {
    for (DWORD_PTR count = ar.ReadCount(); count > 0; --count) {
      CObject* object = ar.ReadObject(m_pToolRTC);
      if (object) loaded.AddTail(object);
    }
  });
  delete[] bytes;
  // A damaged list keeps the tools read whole before the damage; the answer still tells of it.
  while (!loaded.IsEmpty()) {
    auto* tool = static_cast<CPlxUserTool*>(loaded.RemoveHead());
    // The first tool with an id wins: for the range 100 to 199, stored ids 100, 100 and 205 leave
    // one tool. Bindings aren't checked here, since a saved key or button may rightly name a
    // loaded tool.
    if (!IsUserToolCmd(tool->m_uiCmdId) || FindTool(tool->m_uiCmdId)) {
      delete tool;
      continue;
    }
    m_lstUserTools.AddTail(tool);
  }
  return ok;
}

BOOL CPlxUserToolsManager::SaveState(LPCTSTR lpszProfileName) {
  const CString path = PlxGetRegPath(kSection, lpszProfileName);
  CPlxRegistryHolder holder;
  CPlxRegistry& registry = holder.Create(FALSE, FALSE);
  if (!registry.CreateKey(path)) return FALSE;
  return registry.WriteObList(kValue, m_lstUserTools);
}

// Registers the message on the first call and returns the same number afterwards.
UINT PlxShellCommandMessage() {
  static const UINT message = RegisterWindowMessage("PlxM_ON_AFTER_SHELL_COMMAND");
  return message;
}

CPlxShellAccess::CPlxShellAccess() {
  PlxShellCommandMessage();  // registered with the shell access at start-up; no window handles it
  // On failure the pointer is null, and the destructor then has nothing to release.
  if (FAILED(SHGetMalloc(&m_pMalloc))) m_pMalloc = nullptr;
  g_pShellAccess = this;
}

CPlxShellAccess::~CPlxShellAccess() {
  if (m_pMalloc) m_pMalloc->Release();
  if (g_pShellAccess == this) g_pShellAccess = nullptr;
}
