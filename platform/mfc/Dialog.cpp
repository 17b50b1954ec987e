// CDialog: creation from templates, the modal loop and the standard buttons.
#include "platform/mfc/Dialog.h"

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/mfc/DialogTexts.h"
#include "platform/mfc/ThreadState.h"
#include "platform/mfc/WinApp.h"
#include "platform/res/Resources.h"
#include "platform/res/Templates.h"

// Makes dialog windows from templates and runs them modally or modelessly. Create, CreateIndirect
// and DoModal all go through CreateFromTemplate, which ties the object to its window while the
// window is being created; WM_INITDIALOG then runs PreInitDialog and, by way of AfxDlgProc,
// OnInitDialog. The WF_CONTINUEMODAL flag links the parts: it is set before creation, and
// EndDialog ends the modal state through it, even before the loop has started. DoModal adds the
// owner's disabling, the message loop and the final destruction around this.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_MESSAGE(WM_SETFONT, HandleSetFont)
END_MESSAGE_MAP()

namespace pictavo::mfc {
namespace {
DialogTextSource g_dialogTextSource = nullptr;  // set at start, before any dialog
}  // namespace
// A plain process-wide pointer with no lock, read by OnInitDialog in each dialog; passing null
// turns the translation off.
void SetDialogTextSource(DialogTextSource source) {
  g_dialogTextSource = source;
}
DialogTextSource GetDialogTextSource() {
  return g_dialogTextSource;
}
}  // namespace pictavo::mfc

// FALSE for every other message leaves it to the dialog manager. For WM_INITDIALOG the result
// decides the focus: TRUE lets the dialog manager set it to the first control, FALSE means
// OnInitDialog has already placed it.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  return dialog ? dialog->OnInitDialog() : TRUE;
}

CDialog::CDialog() = default;

// Only the pointer is stored, so a template name given as a string must stay valid until the
// dialog is made.
CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {
  // A template given by number also supplies the help ID: MAKEINTRESOURCE(100) sets it to 100,
  // while a real string leaves it at 0.
  if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // The window goes only if the permanent map still names this object for the handle. Derived
  // parts are already destroyed here, so overrides in derived classes no longer receive the
  // closing messages; a class that needs them must destroy its window earlier.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

// A template in memory wins over the name. *hInst is filled in either way, even when the result is
// null.
const pictavo::res::DialogTemplate* CDialog::FindTemplate(HINSTANCE* hInst) const {
  if (m_lpDialogTemplate) {
    *hInst = AfxGetResourceHandle();
    return m_lpDialogTemplate;
  }
  *hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  return pictavo::res::FindDialog(*hInst, m_lpszTemplateName);
}

BOOL CDialog::CreateFromTemplate(const pictavo::res::DialogTemplate* dialogTemplate, CWnd* pParentWnd,
                                 HINSTANCE hInst) {
  // The result DoModal reports when creation fails before anything calls EndDialog.
  m_nModalResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  // WM_INITDIALOG is sent inside the creation call, and AfxDlgProc looks the object up by its
  // handle, so the object must be tied to the window before that call returns.
  pictavo::mfc::BeginCreateHook(this);
  HWND hWnd = ::CreateDialogIndirectParam(hInst, dialogTemplate, pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
  if (!pictavo::mfc::EndCreateHook()) PostNcDestroy();
  // EndDialog in OnInitDialog ends the dialog before it is shown.
  if (hWnd && !(m_nFlags & WF_CONTINUEMODAL)) {
    ::DestroyWindow(hWnd);
    // Makes the caller see a failed creation. The result given to EndDialog is still in the object
    // for DoModal to return.
    hWnd = nullptr;
  }
  return hWnd != nullptr;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  // Stored before the window exists because OnInitDialog reads it to choose the texts.
  m_lpszTemplateName = lpszTemplateName;
  if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
  if (!pParentWnd) pParentWnd = AfxGetMainWnd();
  m_pParentWnd = pParentWnd;
  HINSTANCE hInst = nullptr;
  const pictavo::res::DialogTemplate* t = FindTemplate(&hInst);
  if (!t) return FALSE;
  return CreateFromTemplate(t, pParentWnd, hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

// The template is used directly and not stored, so OnInitDialog picks no translated texts on its
// account.
BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void*) {
  if (!lpDialogTemplate) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!pParentWnd) pParentWnd = AfxGetMainWnd();
  m_pParentWnd = pParentWnd;
  return CreateFromTemplate(lpDialogTemplate, pParentWnd, AfxGetResourceHandle());
}

// Creates nothing yet. The pointer is only kept, so the template must stay valid until DoModal has
// used it.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void*) {
  m_lpDialogTemplate = lpDialogTemplate;
  m_lpszTemplateName = nullptr;
  m_pParentWnd = pParentWnd;
  return lpDialogTemplate != nullptr;
}

HWND CDialog::PreModal() {
  HWND hWnd = m_pParentWnd->GetSafeHwnd();
  if (!hWnd) {
    CWnd* mainWnd = AfxGetMainWnd();
    // In an application whose main window is this dialog, the dialog cannot own itself.
    hWnd = mainWnd != this ? mainWnd->GetSafeHwnd() : nullptr;
    // Owning from the latest active pop-up keeps the new dialog above one that is already open.
    if (hWnd) hWnd = ::GetLastActivePopup(hWnd);
  }
  // A pop-up cannot be owned by a child window.
  while (hWnd && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
  return hWnd;
}

void CDialog::PostModal() {
  m_hWndTop = nullptr;
}

INT_PTR CDialog::DoModal() {
  HINSTANCE hInst = nullptr;
  const pictavo::res::DialogTemplate* t = FindTemplate(&hInst);
  if (!t) return -1;
  HWND parent = PreModal();
  // Enables the owner again on every way out, exceptions included. Enable clears the handle, so
  // the destructor does nothing after the explicit call.
  struct OwnerDisabled {
    HWND owner = nullptr;
    void Enable() {
      if (owner) ::EnableWindow(owner, TRUE);
      owner = nullptr;
    }
    ~OwnerDisabled() { Enable(); }
  } disabled;
  // An owner that is already disabled is left alone, so closing this dialog does not enable a
  // window that something else disabled.
  if (parent && parent != ::GetDesktopWindow() && ::IsWindowEnabled(parent)) {
    ::EnableWindow(parent, FALSE);
    disabled.owner = parent;
  }
  if (CreateFromTemplate(t, CWnd::FromHandle(parent), hInst) && (m_nFlags & WF_CONTINUEMODAL)) {
    // Has the loop show the dialog once its queue is idle, if it is not visible by then.
    DWORD flags = MLF_SHOWONIDLE;
    if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
    RunModalLoop(flags);
  }
  // The owner comes back before the dialog goes, so activation returns to it.
  disabled.Enable();
  if (m_hWnd) DestroyWindow();
  PostModal();
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  // WF_CONTINUEMODAL counts as well because in OnInitDialog the loop is not yet running. The
  // window itself is destroyed later, by DoModal.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

void CDialog::NextDlgCtrl() const {
  SendMessage(WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
  SendMessage(WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // A nonzero lParam makes wParam a window handle; with 0, as in the two methods above, wParam
  // means next (0) or previous (1).
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), 1);
}

void CDialog::SetDefID(UINT nID) {
  SendMessage(DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const {
  // The high word is DC_HASDEFID when there is a default button and the low word its ID, so take
  // LOWORD before comparing; the whole value is 0 when there is none.
  return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
  ::MapDialogRect(m_hWnd, lpRect);
}

BOOL CDialog::OnInitDialog() {
  // The template's texts first: what the members hold (a message, a name) is the dialog's own.
  if (pictavo::mfc::g_dialogTextSource != nullptr && m_lpDialogTemplate == nullptr &&
      m_lpszTemplateName != nullptr && IS_INTRESOURCE(m_lpszTemplateName))
    pictavo::mfc::g_dialogTextSource(m_hWnd, LOWORD(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName)));
  // If the members cannot be moved into the controls, the dialog ends with -1 and is never shown.
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

void CDialog::PreInitDialog() {}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  // Comes before Default because that call leads to OnInitDialog.
  PreInitDialog();
  return Default();
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM) {
  OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
  return Default();
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the failing control has the focus, the user was told
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  return PreTranslateInput(pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands (not control notifications, not system commands) go on to the thread's object.
  const UINT code = static_cast<UINT>(nCode);
  // Only IDs from 0x8000 to 0xEFFF pass: 0x8003 goes on to the thread, while IDOK (1) and system
  // commands such as SC_CLOSE (0xF060) stop here.
  if ((code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI) || !(nID & 0x8000) || nID >= 0xF000) return FALSE;
  CWinThread* thread = AfxGetThread();
  return thread ? thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

BOOL CDialog::CheckAutoCenter() {
  // With one of these styles the template already settles the position, so the framework must not
  // centre the dialog.
  return (GetStyle() & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) == 0;
}
