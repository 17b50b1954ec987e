// Editing the canvas's objects: hit tests, moving and resizing with the handles, the in-place text
// edit, keys, copy and paste, stacking order and the object menu.
#include <algorithm>
#include <cstring>
#include <utility>

#include "editing/PhotoEditCanvas.h"
#include "editing/PhotoEditCanvasMath.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "platform/mfc/Dc.h"
#include "platform/user/Cursor.h"
#include "services/LanguageFile.h"

namespace canvas = pictavo::canvas;

namespace {

constexpr COLORREF kEditFrameColour = RGB(0xFF, 0xFF, 0x00);
// Counted in client pixels and subtracted before the conversion to reference units, so a pasted
// object's corner lands 20 pixels left of and above the cursor whatever the frame's size.
constexpr int kPasteOffset = 20;

// The edit's own text or, for a text never edited, the caption.
bool IsCaption(const CString& text) {
  // The whole string has to match: a caption with one letter added counts as the user's own text.
  return text == LoadLangString(IDS_DOUBLE_CLICK_TO_EDIT);
}

// An edit control draws its letters in one flat colour, so a text with brush type 1 is typed in
// clrGradient1 and a text with another brush type in clrText.
COLORREF EditColour(const _DVDImageTextFont& font) {
  // The letters' colour: the text's own over a solid brush, else the gradient's first colour.
  return font.effect.brush.nBrushType == 1 ? font.effect.brush.clrGradient1 : font.clrText;
}

}  // namespace

// The ON_COMMAND entries sit here, not in the dialog, because OnContextMenu tracks the object menu
// with the canvas as its owner, which sends the chosen command to this window.
BEGIN_MESSAGE_MAP(CPhotoEditCanvas, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_NCHITTEST()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_KEYUP()
ON_WM_GETDLGCODE()
ON_WM_CONTEXTMENU()
ON_WM_INITMENUPOPUP()
ON_WM_SETCURSOR()
ON_MESSAGE(WM_PHOTO_INTENSITY_CHANGED, OnPhotoIntensityChanged)
ON_MESSAGE(WM_PHOTO_ROTATED, OnPhotoRotated)
ON_MESSAGE(WM_TEXT_FONT_CHANGED, OnTextFontChanged)
ON_COMMAND(ID_SPRITE_COPY, OnCopy)
ON_COMMAND(ID_SPRITE_PASTE, OnPaste)
ON_COMMAND(ID_SPRITE_DELETE, OnDelete)
ON_COMMAND(ID_SPRITE_BRING_FORWARD, OnBringForward)
ON_COMMAND(ID_SPRITE_SEND_BACKWARD, OnSendBackward)
ON_COMMAND(ID_SPRITE_BRING_TO_FRONT, OnBringToFront)
ON_COMMAND(ID_SPRITE_SEND_TO_BACK, OnSendToBack)
ON_COMMAND(ID_SPRITE_APPLY_TO_ALL, OnApplyToAll)
ON_COMMAND(ID_CANVAS_ASPECT_4X3, OnAspect4x3)
ON_COMMAND(ID_CANVAS_ASPECT_16X9, OnAspect16x9)
ON_COMMAND(ID_CANVAS_ASPECT_NONE, OnAspectNone)
ON_COMMAND(ID_CANVAS_SCALE_FIT, OnScaleFit)
ON_COMMAND(ID_CANVAS_SCALE_FILL, OnScaleFill)
END_MESSAGE_MAP()

// A static is transparent to the mouse unless it notifies; the canvas takes its clicks itself.
LRESULT CPhotoEditCanvas::OnNcHitTest(CPoint) {
  return HTCLIENT;
}

UINT CPhotoEditCanvas::OnGetDlgCode() {
  // Without this the dialog manager would act on Enter, Escape and the arrows as they go down, and
  // an Escape meant for the canvas could close the dialog.
  return DLGC_WANTALLKEYS;
}

BOOL CPhotoEditCanvas::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

// --- hit tests

CDVDImageSprite* CPhotoEditCanvas::HitTestClick(CPoint point, int* pHit) const {
  const POINT origin{m_nFrameX, m_nFrameY};
  // Walks an array from its last entry down, since later entries are drawn over earlier ones, and
  // stops at the first object that reports a hit. Null entries are skipped.
  auto top = [&](const CDVDImageSpriteArray& sprites, int* hit) -> CDVDImageSprite* {
    for (int i = static_cast<int>(sprites.GetSize()) - 1; i >= 0; --i) {
      if (sprites[i] == nullptr) continue;
      // TRUE is passed for each object here, while HoverHitTest passes it just for the selected
      // one. The code returned decides the drag in OnMouseMove: -1 moves the object, another
      // non-zero value names the handle that resizes it.
      if (const int code = sprites[i]->HitTest(origin, point, TRUE); code != 0) {
        *hit = code;
        return sprites[i];
      }
    }
    return nullptr;
  };
  // The slide's own objects are drawn over the album-wide ones: the click takes the one on top,
  // the one the user sees, so that Delete never removes a hidden object from every photo.
  if (m_pImage != nullptr)
    if (CDVDImageSprite* own = top(m_pImage->m_arrSprites, pHit)) return own;
  if (m_pAlbum != nullptr)
    if (CDVDImageSprite* shared = top(m_pAlbum->m_arrSprites, pHit)) return shared;
  *pHit = 0;
  return nullptr;
}

CDVDImageSprite* CPhotoEditCanvas::HitTestDoubleClick(CPoint point) const {
  // HiTest takes a point relative to the frame's origin, unlike HitTest, which is given the origin
  // and the client point separately.
  const POINT relative{point.x - m_nFrameX, point.y - m_nFrameY};
  auto top = [&](const CDVDImageSpriteArray& sprites) -> CDVDImageSprite* {
    for (int i = static_cast<int>(sprites.GetSize()) - 1; i >= 0; --i)
      if (sprites[i] != nullptr && sprites[i]->HiTest(relative)) return sprites[i];
    return nullptr;
  };
  // In the order drawn, topmost first, as a single click.
  CDVDImageSprite* own = m_pImage != nullptr ? top(m_pImage->m_arrSprites) : nullptr;
  if (own != nullptr) return own;
  return m_pAlbum != nullptr ? top(m_pAlbum->m_arrSprites) : nullptr;
}

int CPhotoEditCanvas::HoverHitTest(CPoint point) const {
  const POINT origin{m_nFrameX, m_nFrameY};
  // The same order as a click, the slide's array and then the album's, so the cursor shown belongs
  // to the topmost object that answers. Either array may be absent.
  for (const CDVDImageSpriteArray* sprites : {m_pImage != nullptr ? &m_pImage->m_arrSprites : nullptr,
                                              m_pAlbum != nullptr ? &m_pAlbum->m_arrSprites : nullptr}) {
    if (sprites == nullptr) continue;
    for (int i = static_cast<int>(sprites->GetSize()) - 1; i >= 0; --i) {
      CDVDImageSprite* sprite = (*sprites)[i];
      if (sprite == nullptr) continue;
      if (const int code = sprite->HitTest(origin, point, sprite == m_pSelected); code != 0) return code;
    }
  }
  return 0;
}

void CPhotoEditCanvas::CopyStyleToDialog(const CDVDImageText* pText, BOOL bPost) {
  if (pText == nullptr) return;
  // The style is copied by value into the dialog's structure, which the text page and the canvas
  // share: CommitTextEdit later takes the style of the committed text from it, with whatever was
  // changed there meanwhile.
  if (m_pTextFont != nullptr) *m_pTextFont = pText->GetDVDImageTextFont();
  if (bPost) PostTextFontChanged();
}

void CPhotoEditCanvas::PostTextFontChanged() {
  // The message carries the pointer, not a copy, so the page reads the structure as it stands when
  // the message is handled. The structure has to outlive the posted message.
  if (m_pTextPage != nullptr && m_pTextFont != nullptr && ::IsWindow(m_pTextPage->GetSafeHwnd()))
    m_pTextPage->PostMessage(WM_TEXT_FONT_CHANGED, reinterpret_cast<WPARAM>(m_pTextFont), 0);
}

void CPhotoEditCanvas::PostSpriteSelected() {
  CWnd* parent = GetParent();
  // Posted, not sent, so the dialog reacts after the current mouse or commit handling has finished
  // with the selection.
  if (parent != nullptr) parent->PostMessage(WM_SPRITE_SELECTED, 0, 0);
}

// --- mouse

void CPhotoEditCanvas::OnLButtonDown(UINT nFlags, CPoint point) {
  m_nHitCode = 0;
  SetFocus();
  // While a text is being typed the press does nothing more; OnLButtonUp decides from the release
  // point whether to commit. Taking the focus above does not commit either, as the edit's
  // OnKillFocus just repaints.
  if (IsEditingText()) return;
  if (m_pImage == nullptr || m_pAlbum == nullptr) {
    CStatic::OnLButtonDown(nFlags, point);
    return;
  }
  m_bDragging = FALSE;
  int hit = 0;
  if (CDVDImageSprite* sprite = HitTestClick(point, &hit)) {
    m_nHitCode = hit;
    const CSize size = sprite->Get_szSize();
    // Both ratios are fixed at the press and serve ResizeClipArt for the whole drag, so rounding
    // at each step cannot distort the shape. A size of 200 by 100 gives 2.0 and 0.5; a zero side
    // would divide by zero and gives 1.0 for both.
    if (size.cx != 0 && size.cy != 0) {
      m_fWidthHeight = static_cast<float>(size.cx) / static_cast<float>(size.cy);
      m_fHeightWidth = static_cast<float>(size.cy) / static_cast<float>(size.cx);
    } else {
      m_fWidthHeight = m_fHeightWidth = 1.0f;
    }
    m_bDragging = TRUE;
    SelectSprite(sprite);
    m_nDownX = point.x - m_nFrameX;
    m_nDownY = point.y - m_nFrameY;
    // The grab offset is in pixels, like the mouse: the object's corner on screen, not its stored
    // reference position (the two differ whenever the frame is not 768 wide).
    const CRect box = sprite->GetBoundRect(POINT{m_nFrameX, m_nFrameY});
    // A press at x 130 on an object whose left edge is at 100 stores 30; when the mouse reaches
    // 150 the corner goes to 120, so the object does not jump to the cursor.
    m_nGrabX = point.x - box.left;
    m_nGrabY = point.y - box.top;
    if (sprite->GetSpriteType() == DVD_SPRITE_TEXT)
      CopyStyleToDialog(static_cast<CDVDImageText*>(sprite), TRUE);
    PostSpriteSelected();
    // With the capture, moves and the release still arrive when the mouse leaves the canvas;
    // OnLButtonUp gives it back.
    SetCapture();
    Invalidate();
  } else if (m_pSelected != nullptr) {
    m_pSelected = nullptr;
    Invalidate();
  }
  CStatic::OnLButtonDown(nFlags, point);
}

void CPhotoEditCanvas::OnMouseMove(UINT nFlags, CPoint point) {
  if (IsEditingText()) return;
  if (m_bDragging && m_pSelected != nullptr && m_nHitCode != 0) {
    ::SetCursor(CDVDImageSprite::GetHandleCursor(m_nHitCode));
    // The position is worked out afresh from the mouse and the grab offset, not added to the last
    // one, so rounding to reference units does not build up over a long drag.
    if (m_nHitCode == -1) {
      const CPoint position = ClientToReference(CPoint(point.x - m_nGrabX, point.y - m_nGrabY));
      // Moves too small to change the stored reference position leave the object unmarked as
      // edited.
      if (!(position == m_pSelected->Get_ptPosition())) {
        m_pSelected->Set_ptPosition(position);
        MarkEdited(m_pSelected);
      }
    } else if (m_pSelected->GetSpriteType() == DVD_SPRITE_TEXT) {
      ResizeText(static_cast<CDVDImageText*>(m_pSelected), m_nHitCode, point);
    } else if (m_pSelected->GetSpriteType() == DVD_SPRITE_PROPS) {
      ResizeClipArt(m_pSelected, m_nHitCode, point);
    }
    Invalidate();
    return;
  }
  // With no drag going on, the mouse just chooses a cursor: nothing is selected or changed by
  // hovering.
  if (!m_bDragging) {
    if (const int hit = HoverHitTest(point); hit != 0) {
      ::SetCursor(CDVDImageSprite::GetHandleCursor(hit));
      return;
    }
  }
  CStatic::OnMouseMove(nFlags, point);
}

void CPhotoEditCanvas::OnLButtonUp(UINT nFlags, CPoint point) {
  SetFocus();
  if (IsEditingText()) {
    // A release inside the frame keeps the edit open. The test uses the frame round the text and
    // not the edit window, which is 1024 pixels wide and would swallow most clicks to the right of
    // the words.
    if (!CRect(m_pEdit->GetFrameRect()).PtInRect(point)) CommitTextEdit();
  } else if (m_bDragging) {
    ReleaseCapture();
    m_bDragging = FALSE;
    Invalidate();
  }
  m_nHitCode = 0;
  CStatic::OnLButtonUp(nFlags, point);
}

void CPhotoEditCanvas::OnRButtonDown(UINT nFlags, CPoint point) {
  m_nHitCode = 0;
  if (IsEditingText()) return;
  // As a left click does: the keys after the object menu (Delete, the arrows) act on this canvas.
  SetFocus();
  if (m_pImage == nullptr || m_pAlbum == nullptr) {
    CStatic::OnRButtonDown(nFlags, point);
    return;
  }
  int hit = 0;
  CDVDImageSprite* sprite = HitTestClick(point, &hit);
  // Selecting what lies under the cursor, or passing null on an empty spot, before the menu opens
  // matters because OnInitMenuPopup sets its items by m_pSelected.
  SelectSprite(sprite);
  if (sprite != nullptr && sprite->GetSpriteType() == DVD_SPRITE_TEXT)
    CopyStyleToDialog(static_cast<CDVDImageText*>(sprite), TRUE);
  Invalidate();
  CStatic::OnRButtonDown(nFlags, point);
}

void CPhotoEditCanvas::OnLButtonDblClk(UINT nFlags, CPoint point) {
  SetFocus();
  if (m_pImage == nullptr || m_pAlbum == nullptr) {
    CStatic::OnLButtonDblClk(nFlags, point);
    return;
  }
  // Measured with the font in use before the double click. It sizes the starting rectangle, which
  // FitToText corrects once the style is applied and the edit exists.
  const CSize a = TextExtentA();
  // CommitTextEdit tells a new text from an edited one by m_pSelected. Left null, as on an empty
  // spot, a commit creates an object; set to the text found below, it changes that object.
  m_pSelected = nullptr;
  CDVDImageSprite* sprite = HitTestDoubleClick(point);
  if (sprite != nullptr && sprite->GetSpriteType() == DVD_SPRITE_TEXT) {
    auto* text = static_cast<CDVDImageText*>(sprite);
    SelectSprite(text);
    const CRect box = text->GetBoundRect(POINT{m_nFrameX, m_nFrameY});
    CRect rect(box.left, box.top, box.left + a.cx, box.top + a.cy);
    // A caption opens an empty edit; the object keeps it until a commit, so Escape leaves it.
    const CString shown = IsCaption(text->Get_strText()) ? CString() : text->Get_strText();
    if (!shown.IsEmpty()) {
      CClientDC dc(this);
      CFont* old = dc.SelectObject(&m_font);
      const CSize extent = dc.GetTextExtent(shown);
      dc.SelectObject(old);
      rect.right = rect.left + extent.cx;
      rect.bottom = rect.top + extent.cy;
    }
    // The style is copied without telling the page yet; PostTextFontChanged below does so once the
    // edit is open and filled.
    CopyStyleToDialog(text, FALSE);
    // Runs before BeginTextEdit so that m_font already has this text's face and size when the edit
    // is created over it.
    if (m_pTextFont != nullptr) ApplyTextFont(m_pTextFont);
    BeginTextEdit(rect);
    if (m_pEdit != nullptr) {
      m_pEdit->SetWindowText(shown);
      // Equal start and end select nothing and put the caret after the last letter.
      m_pEdit->SetSel(shown.GetLength(), shown.GetLength());
      m_pEdit->FitToText();
    }
    PostTextFontChanged();
  } else {
    // A double click away from a text, clip art included, opens an empty edit one letter large at
    // the mouse. The object is made at the commit, and not at all if nothing was typed.
    BeginTextEdit(CRect(point.x, point.y, point.x + a.cx, point.y + a.cy));
  }
  Invalidate();
  CStatic::OnLButtonDblClk(nFlags, point);
}

// --- resizing

void CPhotoEditCanvas::ResizeText(CDVDImageText* pText, int nHit, CPoint point) {
  if (pText == nullptr) return;
  const POINT origin{m_nFrameX, m_nFrameY};
  const CRect box = pText->GetBoundRect(origin);
  const int size = canvas::TextResizeStep(box, pText->GetFontSize(), nHit, point);
  // Mouse moves that give the same font size stop here, so the text is neither measured again nor
  // marked as edited.
  if (size == pText->GetFontSize()) return;
  _DVDImageTextFont style = pText->GetDVDImageTextFont();
  // The font size is held twice, in the style and in its effect, and both are set together so the
  // two stay equal.
  style.nFontSize = size;
  style.effect.nFontSize = size;
  pText->SetDVDImageTextFont(&style);
  // Measures the text at the new size. It has to come before GetBoundRect below, which would
  // otherwise return the old box and spoil the anchor.
  pText->SetTextSize();
  // For handle 5 the top-left corner stays put, so the stored position is left alone. For another
  // handle the text has grown or shrunk from that corner, and the corner is worked out again from
  // the old box and the new size.
  if (nHit != 5) {
    const CRect grown = pText->GetBoundRect(origin);
    const POINT corner = canvas::TextResizeAnchor(box, grown.Size(), nHit);
    pText->Set_ptPosition(ClientToReference(CPoint(corner)));
  }
  MarkEdited(pText);
  CopyStyleToDialog(pText, TRUE);
}

void CPhotoEditCanvas::ResizeClipArt(CDVDImageSprite* pSprite, int nHit, CPoint point) {
  if (pSprite == nullptr) return;
  const POINT origin{m_nFrameX, m_nFrameY};
  const CRect box = pSprite->GetBoundRect(origin);
  // The whole step is computed in client pixels, from the object's current box, the frame and the
  // ratios taken at the press; only the result is converted to reference units.
  const CRect rect =
      canvas::ClipArtResizeRect(box, GetFrameRect(), nHit, point, m_fWidthHeight, m_fHeightWidth);
  if (rect == box) return;
  // Size and position are both written, because dragging a left or top handle moves the corner as
  // well as changing the size.
  pSprite->Set_szSize(CSize(SizeToReference(rect.Width()), SizeToReference(rect.Height())));
  pSprite->Set_ptPosition(ClientToReference(rect.TopLeft()));
  MarkEdited(pSprite);
}

// --- keys

void CPhotoEditCanvas::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Keys act on release. Escape and Enter typed in the text edit also arrive here, since
  // CAutoSizeEdit posts them on as WM_KEYUP.
  OnKey(nChar);
  CStatic::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CPhotoEditCanvas::OnKey(UINT nChar) {
  switch (nChar) {
    case VK_DELETE:
      // During an edit Delete belongs to the text being typed and must not remove the object
      // behind it.
      if (IsEditingText() || m_pSelected == nullptr) return;
      // MarkEdited gets null because the object is already gone; the pointer is dropped next so
      // that no later command uses it.
      if (DeleteSprite(m_pSelected)) MarkEdited(nullptr);
      m_pSelected = nullptr;
      Invalidate();
      break;
    case VK_ESCAPE:
      // Cancels the edit: the text object stays as it was, and an untyped new text is not made.
      if (!IsEditingText()) return;
      EndTextEdit();
      Invalidate();
      break;
    case VK_RETURN:
      // Outside an edit this returns at once, so Enter does nothing there.
      CommitTextEdit();
      break;
    default:
      break;
  }
}

// --- the in-place edit

BOOL CPhotoEditCanvas::IsEditingText() const {
  // Each part guards the next: no object, no window yet, or a hidden window all mean that nothing
  // is being typed. IsWindowVisible also requires the parent windows to be visible.
  return m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr && m_pEdit->IsWindowVisible();
}

CSize CPhotoEditCanvas::TextExtentA() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_font);
  const CSize a = dc.GetTextExtent("A");
  dc.SelectObject(old);
  return a;
}

BOOL CPhotoEditCanvas::BeginTextEdit(const RECT& rect) {
  const CRect r(rect);
  // An edit that is already open is moved and restyled instead of being created twice. FALSE then
  // means that no new window was made, not that editing is impossible, so OnLButtonDblClk tests
  // m_pEdit and not the result.
  if (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr) {
    // The window starts 4 pixels left of the text and has a fixed width of 1024: for a text at 100
    // it spans 96 to 1120. The drawn frame, not the window, follows the width of the words.
    m_pEdit->MoveWindow(r.left - 4, r.top, 1024, r.Height());
    m_pEdit->SetFrameRect(r);
    if (m_pEdit->IsWindowVisible()) m_pEdit->SetFocus();
    if (m_pTextFont != nullptr) ApplyTextFont(m_pTextFont);
    return FALSE;
  }
  // The edit is transparent: the canvas must paint under it, or it would show what lay there
  // when it opened (a dialog template may give the canvas WS_CLIPCHILDREN).
  ModifyStyle(WS_CLIPCHILDREN, 0);
  // The edit keeps a pointer to m_font itself, so when ApplyTextFont rebuilds that font, FitToText
  // measures with the new one. The canvas's font has to outlive the edit.
  if (m_pEdit == nullptr) m_pEdit = new CAutoSizeEdit(&m_font);
  if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL,
                       CRect(r.left - 4, r.top, r.left + 1020, r.bottom), this, IDC_AUTO_SIZE_EDIT)) {
    // A failed creation leaves no half-made edit behind, so the next double click starts anew.
    delete m_pEdit;
    m_pEdit = nullptr;
    return FALSE;
  }
  m_pEdit->SetFocus();
  m_pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
  // Replaces the frame that OnCreate set from the whole 1024-pixel window. If there is a dialog
  // style, ApplyTextFont then fits the frame to the text.
  m_pEdit->SetFrameRect(r);
  if (m_pTextFont != nullptr) ApplyTextFont(m_pTextFont);
  return TRUE;
}

BOOL CPhotoEditCanvas::EndTextEdit() {
  if (m_pEdit == nullptr) return FALSE;
  // The member is cleared before the window is destroyed, because destroying it sends focus
  // messages that may come back to the canvas; by then IsEditingText already says no. The edit
  // object is deleted here, so this must not run inside one of the edit's own handlers.
  CAutoSizeEdit* edit = std::exchange(m_pEdit, nullptr);
  if (edit->GetSafeHwnd() != nullptr) edit->DestroyWindow();
  delete edit;
  return TRUE;
}

BOOL CPhotoEditCanvas::CommitTextEdit() {
  if (!IsEditingText()) return TRUE;
  // Text and frame are read first, since EndTextEdit deletes the edit that holds them.
  CString text;
  m_pEdit->GetWindowText(text);
  const CRect frame(m_pEdit->GetFrameRect());
  EndTextEdit();
  if (m_pImage != nullptr && m_pAlbum != nullptr) {
    // Fills a new text in a fixed order: style, factor, position and words come before
    // SetTextSize, so that the measuring sees their final values.
    auto place = [&](CDVDImageText* object) {
      if (m_pTextFont != nullptr) object->SetDVDImageTextFont(m_pTextFont);
      if (const float factor = Factor(); factor > 0) object->Set_fFactor(factor);
      object->Set_ptPosition(ClientToReference(frame.TopLeft()));
      object->Set_strText(text);
      UpdateConvertedText(object);
      object->SetTextSize();
    };
    if (m_pSelected != nullptr) {
      if (m_pSelected->GetSpriteType() == DVD_SPRITE_TEXT) {
        auto* edited = static_cast<CDVDImageText*>(m_pSelected);
        // Compares the structures byte by byte. The dialog's copy was filled from this text when
        // the edit opened, so a difference normally means that the style was changed during the
        // edit.
        const bool restyled = m_pTextFont != nullptr && std::memcmp(&edited->GetDVDImageTextFont(),
                                                                    m_pTextFont, sizeof(*m_pTextFont)) != 0;
        if (!text.IsEmpty() && (text != edited->Get_strText() || restyled)) {
          // Edited where it stands: measured again about its alignment's anchor (the centre of a
          // centred text, the right edge of a right-aligned one), never from the edit's corner.
          // The same words in another style keep the box the user had while they still fit in it.
          const bool sameWords = text == edited->Get_strText();
          if (m_pTextFont != nullptr) edited->SetDVDImageTextFont(m_pTextFont);
          edited->Set_strText(text);
          UpdateConvertedText(edited);
          edited->Remeasure(sameWords);
          MarkEdited(m_pSelected);
        } else if (!text.IsEmpty()) {
          // Opened and left as it was: nothing was edited.
        } else if (IsCaption(edited->Get_strText())) {
          // A caption opened and left with nothing typed: nothing was edited, the text stays.
        } else {
          // An emptied text goes, and with it any copy-buffer reference to it.
          if (DeleteSprite(m_pSelected)) MarkEdited(nullptr);
          m_pSelected = nullptr;
        }
      }
    } else if (!text.IsEmpty()) {
      // Reached with nothing selected and something typed. The object is fully set up by place()
      // before the slide receives it, then marked, selected and announced to the dialog.
      auto* object = new CDVDImageText(m_pImage);
      place(object);
      m_pImage->AddImageSprite(object, 0);
      MarkEdited(object);
      SelectSprite(object);
      PostSpriteSelected();
    }
  }
  if (GetSafeHwnd() != nullptr) Invalidate();
  return TRUE;
}

void CPhotoEditCanvas::ApplyTextFont(const _DVDImageTextFont* pFont) {
  if (pFont == nullptr) return;
  // A missing or non-positive factor counts as 1. The font is scaled like the slide, so the
  // letters being typed match the size of the drawn ones.
  const float factor = m_pScaleFactor != nullptr && *m_pScaleFactor > 0 ? *m_pScaleFactor : 1.0f;
  LOGFONT lf{};
  CDVDImageText::FillLogFont(pFont, &lf, factor);
  // A CFont wraps a single GDI handle, so the old font is released before the new one is created
  // in the same object. The handle changes, which is why the edit and the canvas are both sent
  // WM_SETFONT again below.
  m_font.DeleteObject();
  m_font.CreatePointFontIndirect(&lf);
  if (m_pEdit != nullptr && m_pEdit->GetSafeHwnd() != nullptr) {
    m_pEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    m_pEdit->SetTextColor(EditColour(*pFont));
    m_pEdit->InvalidateFrame();
    m_pEdit->FitToText();
  }
  if (GetSafeHwnd() != nullptr)
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
}

// --- the object menu

void CPhotoEditCanvas::OnContextMenu(CWnd*, CPoint point) {
  // The menu is loaded and translated at its first use and then kept in m_menu for later openings.
  if (m_menu.GetSafeHmenu() == nullptr) {
    if (!m_menu.LoadMenu(IDR_SPRITE_EDIT_MENU)) return;
    TranslateMenu(m_menu.GetSafeHmenu());
  }
  CMenu* popup = m_menu.GetSubMenu(0);
  if (popup == nullptr) return;
  // Windows passes -1, -1 when the menu is opened from the keyboard; it then appears at the mouse
  // cursor.
  if (point.x == -1 && point.y == -1) ::GetCursorPos(&point);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CPhotoEditCanvas::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CStatic::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (pPopupMenu == nullptr || bSysMenu) return;
  auto enable = [pPopupMenu](UINT id, bool on) {
    pPopupMenu->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
  };
  auto check = [pPopupMenu](UINT id, bool on) {
    pPopupMenu->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  };
  // Read from the project at each opening, so the check marks follow changes made elsewhere.
  const int aspect = GetProject()->GetOptionsData()->nAspectCorrection;
  const int scale = GetProject()->Get_nPhotoScaleMode();
  const UINT count = pPopupMenu->GetMenuItemCount();
  for (UINT i = 0; i < count; ++i) {
    const UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(i));
    // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu; neither has a
    // command to set.
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    if (id == ID_SPRITE_PASTE) {
      enable(id, m_pCopyBuffer != nullptr);
      continue;
    }
    // With nothing selected the menu serves the canvas: aspect and scale items show the current
    // choice and the remaining items but Paste are greyed. With a selection the items are enabled,
    // apart from stacking moves the object cannot make.
    if (m_pSelected == nullptr) {
      switch (id) {
        case ID_CANVAS_ASPECT_4X3:
          check(id, aspect == 1);
          break;
        case ID_CANVAS_ASPECT_16X9:
          check(id, aspect == 2);
          break;
        case ID_CANVAS_ASPECT_NONE:
          check(id, aspect == 0);
          break;
        case ID_CANVAS_SCALE_FIT:
          check(id, scale == 0);
          break;
        case ID_CANVAS_SCALE_FILL:
          check(id, scale == 1);
          break;
        default:
          enable(id, false);
          break;
      }
      continue;
    }
    // The pointer to member lets one lambda put either question, IsFront or IsBack, to both
    // arrays; a yes from one of them greys the two matching commands.
    auto inEither = [this](BOOL (CDVDImageSpriteArray::*test)(const CDVDImageSprite*) const) {
      return (m_pImage != nullptr && (m_pImage->m_arrSprites.*test)(m_pSelected)) ||
             (m_pAlbum != nullptr && (m_pAlbum->m_arrSprites.*test)(m_pSelected));
    };
    if (id == ID_SPRITE_BRING_FORWARD || id == ID_SPRITE_BRING_TO_FRONT)
      enable(id, !inEither(&CDVDImageSpriteArray::IsFront));
    else if (id == ID_SPRITE_SEND_BACKWARD || id == ID_SPRITE_SEND_TO_BACK)
      enable(id, !inEither(&CDVDImageSpriteArray::IsBack));
    else
      enable(id, true);
  }
}

void CPhotoEditCanvas::OnCopy() {
  // The buffer points at the original and is no snapshot: a paste takes the object as it looks at
  // that moment, including changes made after the copy. It must therefore be cleared when the
  // original is deleted.
  if (m_pSelected != nullptr) m_pCopyBuffer = m_pSelected;
}

void CPhotoEditCanvas::OnPaste() {
  if (m_pCopyBuffer == nullptr || m_pImage == nullptr) return;
  CDVDImageSprite* copy = nullptr;
  // The type picks the copy constructor, which also ties the copy to the current slide and not to
  // the original's. An object of another type is not pasted.
  if (m_pCopyBuffer->GetSpriteType() == DVD_SPRITE_TEXT)
    copy = new CDVDImageText(*static_cast<CDVDImageText*>(m_pCopyBuffer), m_pImage);
  else if (m_pCopyBuffer->GetSpriteType() == DVD_SPRITE_PROPS)
    copy = new CDVDImageProps(*static_cast<CDVDImageProps*>(m_pCopyBuffer), m_pImage);
  if (copy == nullptr) return;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  // With the cursor at client 220, 170 the corner goes to 200, 150, which is then converted to
  // reference units.
  copy->Set_ptPosition(ClientToReference(CPoint(cursor.x - kPasteOffset, cursor.y - kPasteOffset)));
  // The copy lives on this slide, whatever the original's range.
  copy->Set_srRange(DVD_SPRITE_RANGE_SLIDE);
  m_pImage->AddImageSprite(copy, 0);
  MarkEdited(copy);
  SelectSprite(copy);
  Invalidate();
}

void CPhotoEditCanvas::OnDelete() {
  OnKey(VK_DELETE);
}

void CPhotoEditCanvas::MoveStacking(UINT nCommand) {
  if (m_pSelected == nullptr) return;
  // An object moves within the array that holds it. Album-wide objects are drawn below the slide's
  // own, so even Bring to Front does not lift one above those.
  CDVDImageSpriteArray* sprites = nullptr;
  if (m_pImage != nullptr && m_pImage->m_arrSprites.IndexOf(m_pSelected) >= 0)
    sprites = &m_pImage->m_arrSprites;
  else if (m_pAlbum != nullptr && m_pAlbum->m_arrSprites.IndexOf(m_pSelected) >= 0)
    sprites = &m_pAlbum->m_arrSprites;
  if (sprites == nullptr) return;
  BOOL moved = FALSE;
  switch (nCommand) {
    case ID_SPRITE_BRING_FORWARD:
      moved = sprites->Forward(m_pSelected);
      break;
    case ID_SPRITE_SEND_BACKWARD:
      moved = sprites->Backward(m_pSelected);
      break;
    case ID_SPRITE_BRING_TO_FRONT:
      moved = sprites->Front(m_pSelected);
      break;
    case ID_SPRITE_SEND_TO_BACK:
      moved = sprites->Back(m_pSelected);
      break;
    default:
      break;
  }
  // A command that moves nothing, such as bringing the front object forward, does not mark the
  // slide as edited.
  if (moved) MarkEdited(m_pSelected);
  Invalidate();
}

void CPhotoEditCanvas::OnBringForward() {
  MoveStacking(ID_SPRITE_BRING_FORWARD);
}
void CPhotoEditCanvas::OnSendBackward() {
  MoveStacking(ID_SPRITE_SEND_BACKWARD);
}
void CPhotoEditCanvas::OnBringToFront() {
  MoveStacking(ID_SPRITE_BRING_TO_FRONT);
}
void CPhotoEditCanvas::OnSendToBack() {
  MoveStacking(ID_SPRITE_SEND_TO_BACK);
}
void CPhotoEditCanvas::OnApplyToAll() {
  ApplyToAllPhotos();
}
// The aspect handlers pass the values OnInitMenuPopup checks against: 1 for 4:3, 2 for 16:9 and 0
// for none. Change them together.
void CPhotoEditCanvas::OnAspect4x3() {
  SetTvAspect(1);
}
void CPhotoEditCanvas::OnAspect16x9() {
  SetTvAspect(2);
}
void CPhotoEditCanvas::OnAspectNone() {
  SetTvAspect(0);
}
// Likewise 0 is fit and 1 is fill, in step with the check marks of the menu.
void CPhotoEditCanvas::OnScaleFit() {
  SetPhotoScaleMode(0);
}
void CPhotoEditCanvas::OnScaleFill() {
  SetPhotoScaleMode(1);
}

// --- CAutoSizeEdit

BEGIN_MESSAGE_MAP(CAutoSizeEdit, CEdit)
ON_WM_CREATE()
ON_WM_CTLCOLOR_REFLECT()
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillFocus)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_WM_LBUTTONDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CAutoSizeEdit::CAutoSizeEdit(CFont* pFont) : m_pFont(pFont) {}

CAutoSizeEdit::~CAutoSizeEdit() {
  m_brBackground.DeleteObject();
}

// Gives the edit a first frame, its window grown by 2 pixels in the parent's client coordinates,
// so that m_rcFrame is usable before BeginTextEdit sets the text's own rectangle.
int CAutoSizeEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CEdit::OnCreate(lpCreateStruct) == -1) return -1;
  CRect window;
  GetWindowRect(&window);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&window);
  window.InflateRect(2, 2);
  m_rcFrame = window;
  return 0;
}

// The brush is a member because Windows still uses it after this returns. With the colour -1 the
// null brush erases nothing and the canvas shows through; for that reason changes in the edit have
// to invalidate the canvas beneath, or old letters and carets would remain visible.
HBRUSH CAutoSizeEdit::CtlColor(CDC* pDC, UINT) {
  m_brBackground.DeleteObject();
  if (m_clrBackground == static_cast<COLORREF>(-1)) {
    m_brBackground.CreateStockObject(NULL_BRUSH);
    pDC->SetBkMode(TRANSPARENT);
  } else {
    m_brBackground.CreateSolidBrush(m_clrBackground);
    pDC->SetBkColor(m_clrBackground);
  }
  pDC->SetTextColor(m_clrText);
  return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
}

// EN_UPDATE arrives before the edit draws its changed text, so the height and the frame already
// fit when it is painted.
void CAutoSizeEdit::OnUpdate() {
  FitToText();
}

// Losing the focus repaints and nothing else; the text stays open so that the user can change its
// style on the dialog's pages.
void CAutoSizeEdit::OnKillFocus() {
  InvalidateFrame();
}

void CAutoSizeEdit::OnChange() {
  CString text;
  GetWindowText(text);
  LOGFONTA font{};
  if (m_pFont != nullptr && m_pFont->GetSafeHandle() != nullptr) m_pFont->GetLogFont(&font);
  m_missing.Check(m_hWnd, text, CString(font.lfFaceName), "slide text");
}

// A click moves the caret or the selection, whose old traces only a repaint of the canvas below
// can remove.
void CAutoSizeEdit::OnLButtonDown(UINT nFlags, CPoint point) {
  InvalidateFrame();
  CEdit::OnLButtonDown(nFlags, point);
}

void CAutoSizeEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The range covers Page Up, Page Down, End, Home and the four arrows, keys that move the caret
  // without changing the text and so cause no EN_UPDATE.
  if (nChar >= VK_PRIOR && nChar <= VK_DOWN) InvalidateFrame();
  // Escape cancels and Enter commits; the canvas ends the edit and deletes this window.
  if (nChar == VK_ESCAPE || (nChar == VK_RETURN && GetKeyState(VK_CONTROL) >= 0)) {
    // Posted, not sent: the canvas answers by deleting this object, which must not happen while
    // this handler is still running on it. GetKeyState is negative while Ctrl is down, so
    // Ctrl+Enter goes to the edit.
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_KEYUP, nChar, 0);
    return;
  }
  CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

// Enter belongs to the edit (not to the dialog's default button) and commits; Ctrl+Enter breaks
// the line.
void CAutoSizeEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Let through, the character would add a line break to the text before the release of the key
  // commits it.
  if (nChar == '\r' && GetKeyState(VK_CONTROL) >= 0) return;
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

UINT CAutoSizeEdit::OnGetDlgCode() {
  return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS;
}

void CAutoSizeEdit::InvalidateFrame() {
  CWnd* parent = GetParent();
  if (parent == nullptr || GetSafeHwnd() == nullptr) return;
  CRect window;
  GetWindowRect(&window);
  parent->ScreenToClient(&window);
  window.InflateRect(2, 2);
  CRect frame(m_rcFrame);
  frame.InflateRect(2, 2);
  // Takes in both rectangles, as the frame and the edit window differ in width and height. FALSE
  // skips erasing the background.
  window.UnionRect(&window, &frame);
  parent->InvalidateRect(&window, FALSE);
}

void CAutoSizeEdit::DrawFrame(CDC* pDC) const {
  CWnd* parent = GetParent();
  if (pDC == nullptr || parent == nullptr) return;
  CRect client;
  parent->GetClientRect(&client);
  // The frame is cut to the canvas less 2 pixels, so for a text running past the edge its border
  // is still drawn, just inside. A text wholly outside gets no frame.
  client.DeflateRect(2, 2);
  CRect frame;
  if (!frame.IntersectRect(&m_rcFrame, &client)) return;
  CPen pen;
  // GDI draws dotted pens at a width of 1 only; a wider one would come out solid.
  pen.CreatePen(PS_DOT, 1, kEditFrameColour);
  CPen* old = pDC->SelectObject(&pen);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->MoveTo(frame.left, frame.top);
  pDC->LineTo(frame.left, frame.bottom);
  pDC->LineTo(frame.right, frame.bottom);
  pDC->LineTo(frame.right, frame.top);
  pDC->LineTo(frame.left, frame.top);
  pDC->SetBkMode(oldMode);
  // The pen is deselected before it goes out of scope, because GDI cannot delete one still
  // selected in a DC.
  pDC->SelectObject(old);
}

void CAutoSizeEdit::FitToText() {
  CWnd* parent = GetParent();
  if (parent == nullptr || GetSafeHwnd() == nullptr) return;
  // The whole canvas is repainted, since a text that has become shorter uncovers places outside
  // its new frame.
  parent->Invalidate(FALSE);
  CClientDC dc(this);
  CFont* old = dc.SelectObject(m_pFont);
  CString text;
  GetWindowText(text);
  // A multi-line text measures as its widest line by its lines.
  CSize t(0, 0);
  const CSize a = dc.GetTextExtent("A");
  int lines = 0;
  // Splits at each line feed and drops the carriage returns, so they add no width. "ab\r\nc" gives
  // two lines, "ab" and "c", the width being the larger of the two; a text ending in a line feed
  // counts one more, empty line.
  for (int start = 0;;) {
    int end = text.Find('\n', start);
    CString line = text.Mid(start, end < 0 ? text.GetLength() - start : end - start);
    line.Remove('\r');
    const CSize extent = dc.GetTextExtent(line);
    t.cx = std::max(t.cx, extent.cx);
    ++lines;
    if (end < 0) break;
    start = end + 1;
  }
  // The height of "A" stands for each line, so empty lines, which contain nothing to measure, take
  // their full height.
  t.cy = lines * a.cy;
  dc.SelectObject(old);
  // An empty text has no width and takes the size of one "A", which keeps the caret and the frame
  // visible.
  const CSize size = t.cx >= a.cx && t.cy >= a.cy ? t : a;
  CRect window;
  GetWindowRect(&window);
  parent->ScreenToClient(&window);
  const int x = window.left;
  const int y = window.top;
  // With the window at 96, 50, a text of 80 by 20 and an "A" 12 wide, the frame is 98, 49 to 188,
  // 71: room for about one more letter on the right.
  m_rcFrame = CRect(x + 2, y - 1, x + size.cx + a.cx, y + size.cy + 1);
  // Only the height changes; SWP_NOMOVE makes the two zeros for the position irrelevant.
  // InvalidateFrame comes last so that it covers the new frame and window.
  SetWindowPos(nullptr, 0, 0, window.Width(), size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateFrame();
}
