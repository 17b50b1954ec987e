/*
 * Paints and sizes an owner-drawn list of pictures with names, and tracks hover and press for a
 * second, separate combo box. Attaching to the window fixes the field and row heights; each drop
 * measures the names in the bold item font, and DrawItem draws them in that same font, so measured
 * and drawn widths agree. The hover class runs on three flags its mouse handlers share: it
 * captures the mouse on hover or press, and pauses hover tracking between press and release.
 */
#include "controls/SkinComboBox.h"

#include <algorithm>
#include <cstring>

#include "modules/data/OutputProfile.h"
#include "platform/mfc/Dc.h"
#include "services/ShellMessages.h"
#include "services/SkinMinor.h"

CSkinComboBox::CSkinComboBox() {
  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "Tahoma");
  // CreatePointFontIndirect reads lfHeight in tenths of a point, so 100 gives 10 points.
  lf.lfHeight = 100;
  lf.lfWeight = 800;
  lf.lfCharSet = DEFAULT_CHARSET;
  m_fontItem.CreatePointFontIndirect(&lf);
}

CSkinComboBox::~CSkinComboBox() = default;

BEGIN_MESSAGE_MAP(CSkinComboBox, CComboBox)
ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

void CSkinComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  // Index -1 addresses the selection field, whose height is separate from that of the list rows.
  SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 25);
  // A fixed-height list measured its items when the dialog made it, before this object was
  // attached, so the pictures' height is given here.
  MEASUREITEMSTRUCT measure{ODT_COMBOBOX, static_cast<UINT>(GetDlgCtrlID()), 0, 0, 0, 0};
  MeasureItem(&measure);
  SendMessage(CB_SETITEMHEIGHT, 0, static_cast<LPARAM>(measure.itemHeight));
}

// The list opens as wide as its longest name needs, never narrower than the field.
BOOL CSkinComboBox::OnDropDown() {
  CClientDC dc(this);
  CFont* oldFont = dc.SelectObject(&m_fontItem);
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CString text;
    GetLBText(i, text);
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
  }
  dc.SelectObject(oldFont);
  CRect field;
  GetWindowRect(&field);
  // With a widest name of 150 pixels and a scroll bar of 17, this is 54 + 150 + 4 + 17 + 2 = 227:
  // a field of 200 opens a list of 227, a field of 300 one of 300.
  const int needed = kTextLeft + widest + kTextRight + ::GetSystemMetrics(SM_CXVSCROLL) + 2;
  SetDroppedWidth(static_cast<UINT>(std::max(needed, field.Width())));
  return FALSE;  // the parent hears of the drop as well
}

void CSkinComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // Room for the 30 pixel picture, which DrawItem puts one pixel below the row's top, and one
  // pixel under it.
  lpMeasureItemStruct->itemHeight = 32;
}

int CSkinComboBox::CompareItem(LPCOMPAREITEMSTRUCT) {
  return 0;
}

void CSkinComboBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) {
  CComboBox::DeleteItem(lpDeleteItemStruct);
}

// Group numbers from 0 up follow directly after the plain types: group 3 gives 8. Type 5 without a
// group falls through to 0.
int CSkinComboBox::PictureIndexOf(const OutputFormatItem* pItem) {
  if (!pItem) return 0;
  if (pItem->type >= 0 && pItem->type <= 4) return pItem->type;
  if (pItem->type == 5 && pItem->group) return 5 + pItem->group->m_nGroupID;
  return 0;
}

void CSkinComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // The id is -1 when there is no item to draw, as in an empty combo box.
  if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect rc(lpDrawItemStruct->rcItem);
  const UINT state = lpDrawItemStruct->itemState;
  const bool edit = (state & ODS_COMBOBOXEDIT) != 0;
  const CSkinOutputFormatGroups& colors = GetSkinMinor()->GetOutputFormatGroups();

  CString text;
  // The name comes from the list's own strings, so the list must keep them (CBS_HASSTRINGS); the
  // item data decides only the picture.
  GetLBText(static_cast<int>(lpDrawItemStruct->itemID), text);
  COLORREF textColor = colors.m_clrText;
  // The closed field keeps the normal colours even when it is flagged as selected.
  if ((state & ODS_SELECTED) && !edit) {
    dc->FillSolidRect(&rc, colors.m_clrBkSelect);
    textColor = colors.m_clrTextSelect;
  } else {
    dc->FillSolidRect(&rc, colors.m_clrBk);
  }
  CFont* oldFont = dc->SelectObject(&m_fontItem);

  const auto* entry = reinterpret_cast<const OutputFormatItem*>(lpDrawItemStruct->itemData);
  // An item without data gets its background only, neither picture nor name.
  if (entry) {
    HBITMAP picture = nullptr, small = nullptr;
    GetSkinMinor()->GetOutputFormatGroupBitmaps(PictureIndexOf(entry), &picture, &small);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    if (!edit && picture) {
      HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), picture);
      dc->BitBlt(rc.left + 4, rc.top + 1, 46, 30, &memory, 0, 0, SRCCOPY);
      ::SelectObject(memory.GetSafeHdc(), old);
    } else if (edit && small) {
      const int h = rc.Height();
      HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), small);
      // BitBlt does not scale: the width only follows the 46:30 shape, so a field 24 high shows 36
      // columns.
      dc->BitBlt(rc.left + 4, rc.top, h * 46 / 30, h, &memory, 0, 0, SRCCOPY);
      ::SelectObject(memory.GetSafeHdc(), old);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(textColor);
    CRect textRect = rc;
    textRect.left += kTextLeft;
    textRect.right -= kTextRight;
    dc->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  dc->SelectObject(oldFont);
}

// --- hover tracking ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CHoverComboBox, CComboBox)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CHoverComboBox::CHoverComboBox() = default;
CHoverComboBox::~CHoverComboBox() = default;

void CHoverComboBox::Redraw() {
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CHoverComboBox::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bPressed = TRUE;
  if (!m_bCaptured) {
    SetCapture();
    m_bCaptured = TRUE;
  }
  CComboBox::OnLButtonDown(nFlags, point);
}

void CHoverComboBox::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bPressed) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
      // Without the capture no move would arrive once the cursor is outside, and the hover state
      // would stay on.
      if (!m_bCaptured) {
        SetCapture();
        m_bCaptured = TRUE;
      }
      if (!m_bHover) {
        m_bHover = TRUE;
        Redraw();
      }
    } else {
      if (m_bCaptured) {
        ::ReleaseCapture();
        m_bCaptured = FALSE;
      }
      m_bHover = FALSE;
      Redraw();
    }
  }
  CComboBox::OnMouseMove(nFlags, point);
}

void CHoverComboBox::OnLButtonUp(UINT nFlags, CPoint point) {
  m_bHover = FALSE;
  Redraw();
  CComboBox::OnLButtonUp(nFlags, point);
  // Cleared only after the base handler, so a move handled during that call does not start hover
  // tracking again.
  m_bPressed = FALSE;
  if (m_bCaptured) {
    ::ReleaseCapture();
    m_bCaptured = FALSE;
  }
}

// Claims the background is erased without painting it, so the RDW_ERASE in Redraw causes no flash.
BOOL CHoverComboBox::OnEraseBkgnd(CDC*) {
  return TRUE;
}
