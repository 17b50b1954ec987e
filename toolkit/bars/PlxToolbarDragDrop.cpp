/*
 * Connects OLE drag and drop to the toolbars. The source loads its cursors when a drag begins,
 * shows one for the current effect and leaves in its flags how the drag went. The target holds no
 * drop logic of its own: it checks each enter, over and drop and passes the accepted ones to the
 * bar given to Register, without which it refuses them.
 */
#include "toolkit/bars/PlxToolbarDragDrop.h"

#include "platform/mfc/WinApp.h"
#include "platform/res/Resources.h"
#include "platform/user/Cursor.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/bars/PlxToolbarButton.h"

namespace {
// The toolkit's drag cursors; the program may leave them out, and the defaults show then.
constexpr UINT kCursorRemove = 16133, kCursorMove = 16146, kCursorCopy = 16004;
}  // namespace

CPlxToolbarDropSource::~CPlxToolbarDropSource() {
  for (HCURSOR cursor : {m_hcurRemove, m_hcurMove, m_hcurCopy})
    if (cursor) DestroyCursor(cursor);
}

SCODE CPlxToolbarDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
  if (m_bOutsideBars && m_hcurRemove) SetCursor(m_hcurRemove);
  m_bEscapePressed = bEscapePressed;
  const SCODE sc = COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
  // Read now: the leave that follows a drop nowhere would set m_bOutsideBars whatever the target was.
  m_bDroppedOutsideBars = sc == DRAGDROP_S_DROP && m_bOutsideBars;
  return sc;
}

SCODE CPlxToolbarDropSource::GiveFeedback(DROPEFFECT dropEffect) {
  // Only the exact values copy and move get their own cursor; DROPEFFECT_NONE and combined effects
  // fall to the remove cursor.
  HCURSOR cursor = dropEffect == DROPEFFECT_COPY   ? m_hcurCopy
                   : dropEffect == DROPEFFECT_MOVE ? m_hcurMove
                                                   : m_hcurRemove;
  // Without the cursor the base class answers and OLE shows its own; S_OK below says that the
  // cursor is already set.
  if (!cursor) return COleDropSource::GiveFeedback(dropEffect);
  SetCursor(cursor);
  return S_OK;
}

BOOL CPlxToolbarDropSource::OnBeginDrag(CWnd* pWnd) {
  // m_hcurRemove stands for all three: once it has loaded, later drags reuse the set, and while it
  // is null each drag tries again.
  if (!m_hcurRemove) {
    const HINSTANCE module = AfxGetResourceHandle();
    m_hcurRemove = LoadCursor(module, MAKEINTRESOURCE(kCursorRemove));
    m_hcurMove = LoadCursor(module, MAKEINTRESOURCE(kCursorMove));
    m_hcurCopy = LoadCursor(module, MAKEINTRESOURCE(kCursorCopy));
  }
  m_bDragStarted = TRUE;
  return COleDropSource::OnBeginDrag(pWnd);
}

BOOL CPlxToolbarDropTarget::Register(CPlxToolBar* pOwner) {
  m_pOwner = pOwner;
  return COleDropTarget::Register(pOwner);
}

BOOL CPlxToolbarDropTarget::Accepts(COleDataObject* pDataObject) {
  // Asked again at each step, so a drag is refused as soon as customize mode goes off.
  return CPlxToolBar::m_bCustomizeMode && pDataObject &&
         pDataObject->IsDataAvailable(CPlxToolbarButton::GetClipboardFormat());
}

DROPEFFECT CPlxToolbarDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState,
                                              CPoint point) {
  if (!m_pOwner || !Accepts(pDataObject)) return DROPEFFECT_NONE;
  return static_cast<DROPEFFECT>(m_pOwner->OnDragEnter(pDataObject, dwKeyState, point));
}

DROPEFFECT CPlxToolbarDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD dwKeyState,
                                             CPoint point) {
  if (!m_pOwner || !Accepts(pDataObject)) return DROPEFFECT_NONE;
  return static_cast<DROPEFFECT>(m_pOwner->OnDragOver(pDataObject, dwKeyState, point));
}

void CPlxToolbarDropTarget::OnDragLeave(CWnd*) {
  if (m_pOwner) m_pOwner->OnDragLeave();
}

DROPEFFECT CPlxToolbarDropTarget::OnDropEx(CWnd*, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                           DROPEFFECT, CPoint point) {
  if (!m_pOwner || !Accepts(pDataObject)) return DROPEFFECT_NONE;
  // A drop the bar turns down is reported as no effect, so the drag's source does not take it for
  // a finished copy or move.
  return m_pOwner->OnDrop(pDataObject, static_cast<int>(dropDefault), point) ? dropDefault : DROPEFFECT_NONE;
}
