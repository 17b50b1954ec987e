// The colour bar's model and look: its cells and how they draw, the grid arithmetic, the layout
// of rows and cells, fitting the cells to a given window, the archive form and the palette that
// 8-bit displays need.
#include "toolkit/core/PlxColorBar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/comctl/Tooltip.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "toolkit/core/PlxColorButton.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxVisualManager.h"

// Reading objects of these classes from an archive creates them with their default constructors,
// so both classes need one.
IMPLEMENT_SERIAL(CPlxToolBarColorButton, CPlxToolbarButton, 1)
IMPLEMENT_SERIAL(CPlxColorBar, CPlxPopupMenuBar, 1)

CMap<COLORREF, COLORREF, CString, LPCTSTR> CPlxColorBar::s_mapNamedColors(10);

namespace {

// Stands for "no colour". As the current colour it selects the automatic row. RGB never yields
// this value because it leaves the high byte zero.
constexpr COLORREF kNone = (COLORREF)-1;
// The framework's doubled border (cxBorder2, cyBorder2).
constexpr int kBorder2 = 2;
// A colour count past this is no palette anyone draws; it only sizes the archive check.
constexpr int kColorSize = 4;

// Rounds up, so a partly filled row counts as a row: 10 cells in 4 columns give 13 / 4 = 3. A
// divisor of zero or less gives 0 instead of a division fault.
int DivUp(int n, int d) {
  return d <= 0 ? 0 : (n + d - 1) / d;
}

// Two one-pixel frames with light and shadow swapped, the second shifted by one pixel, look etched
// into the surface. This is the look of disabled cells.
void EngravedFrame(CDC* pDC, CRect rect) {
  pDC->Draw3dRect(rect, g_plxGlobalData.clrBtnHilite, g_plxGlobalData.clrBtnShadow);
  rect.OffsetRect(1, 1);
  pDC->Draw3dRect(rect, g_plxGlobalData.clrBtnShadow, g_plxGlobalData.clrBtnHilite);
}

// A filled square of the colour with a one-pixel shadow outline, from left/top to right-1/bottom-1.
void ColorBox(CDC* pDC, const CRect& rect, COLORREF color) {
  CBrush brush;
  // PALETTERGB makes GDI pick the nearest entry of the selected palette on an 8-bit display
  // instead of dithering. It relies on the palette that OnDraw has realized.
  brush.CreateSolidBrush(PALETTERGB(GetRValue(color), GetGValue(color), GetBValue(color)));
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, g_plxGlobalData.clrBtnShadow);
  CBrush* oldBrush = pDC->SelectObject(&brush);
  CPen* oldPen = pDC->SelectObject(&pen);
  pDC->Rectangle(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
  // Pen and brush must leave the DC before their destructors run, since a selected GDI object
  // cannot be deleted properly.
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);
}

}  // namespace

// ---- cells ----

CPlxToolBarColorButton::CPlxToolBarColorButton() : CPlxToolBarColorButton(kNone) {}

// A null text leaves m_strText empty, as for plain colour cells. The bar pointer stays null until
// OnChangeParentWnd supplies it.
CPlxToolBarColorButton::CPlxToolBarColorButton(COLORREF clrCell, BOOL bAutomatic, BOOL bMoreColors,
                                               LPCTSTR lpszText, BOOL bCaption, BOOL bDocument,
                                               BOOL bCurrentColorBox)
    : m_clrCell(clrCell),
      m_bSelectedCell(FALSE),
      m_bAutomaticRow(bAutomatic),
      m_bMoreColorsRow(bMoreColors),
      m_bCaptionRow(bCaption),
      m_bDocumentCell(bDocument),
      m_bCurrentColorBox(bCurrentColorBox),
      m_pColorBar(nullptr) {
  m_bLocked = !bCaption;
  if (lpszText != nullptr) m_strText = lpszText;
}

CPlxToolBarColorButton::~CPlxToolBarColorButton() = default;

void CPlxToolBarColorButton::OnChangeParentWnd(CWnd* pWndParent) {
  CPlxToolbarButton::OnChangeParentWnd(pWndParent);
  // Becomes null when the new parent is not a colour bar; OnDraw then paints without a palette.
  m_pColorBar = dynamic_cast<CPlxColorBar*>(pWndParent);
}

// Rows with text show their own label. A colour cell shows its registered name or, without one,
// its components: RGB(255,128,0) reads "Hex={FF,80,00}".
CString CPlxToolBarColorButton::GetTipText() const {
  if (!IsColorCell()) return m_strText;
  CString name;
  if (CPlxColorBar::s_mapNamedColors.Lookup(m_clrCell, name)) return name;
  name.Format("Hex={%02X,%02X,%02X}", GetRValue(m_clrCell), GetGValue(m_clrCell), GetBValue(m_clrCell));
  return name;
}

BOOL CPlxToolBarColorButton::OnToolHitTest(const CWnd*, TOOLINFOA* pTI) {
  if ((m_nStyle & TBBS_DISABLED) || !CPlxToolBar::m_bShowTooltips || pTI == nullptr) return FALSE;
  const CString text = GetTipText();
  const size_t length = static_cast<size_t>(text.GetLength());
  // The tip text is a local string that dies on return, so a heap copy goes out through pTI and is
  // not freed here. The extra zeroed byte terminates it.
  char* copy = static_cast<char*>(calloc(length + 1, 1));
  if (copy == nullptr) return FALSE;
  std::memcpy(copy, static_cast<LPCTSTR>(text), length);
  pTI->lpszText = copy;
  return TRUE;
}

// Paints in layers: interior, hot border, then colour square or text, and the cell frame last. The
// style bits and the DC's palette are changed on the way and restored at the end, so there must be
// no return in between.
void CPlxToolBarColorButton::OnDraw(CDC* pDC, const CRect& rect, CPlxButtonImages*, BOOL bHorz,
                                    BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder, BOOL) {
  CPalette* oldPalette = m_pColorBar != nullptr ? m_pColorBar->RealizeColorPalette(pDC) : nullptr;
  const UINT savedStyle = m_nStyle;
  // The selection is turned into the checked style just for this drawing, so that the common
  // button code shows it. Leaving it set would keep the cell checked after another colour is
  // chosen.
  if (m_bSelectedCell) m_nStyle |= TBBS_CHECKED;
  const BOOL disabled = (m_nStyle & TBBS_DISABLED) != 0;

  FillInterior(pDC, rect, bHighlight);

  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  if (!disabled && !m_bCaptionRow && HaveHotBorder() && bDrawBorder && !bCustomizeMode) {
    if (m_nStyle & (TBBS_CHECKED | TBBS_PRESSED))
      manager->OnDrawButtonBorder(pDC, this, rect, PlxButtonPressed);
    else if (bHighlight && !(m_nStyle & (TBBS_CHECKED | TBBS_DISABLED | TBBS_INDETERMINATE)))
      manager->OnDrawButtonBorder(pDC, this, rect, PlxButtonHighlighted);
  }

  CRect inner = rect;
  inner.DeflateRect(kBorder2, kBorder2);

  if (IsColorCell()) {
    if (!disabled) ColorBox(pDC, inner, m_clrCell);
  } else {
    CRect text = rect;
    if (m_bAutomaticRow && m_clrCell != kNone) {
      CRect box = inner;
      // The automatic row shows a small square before its text. In a row 24 high starting at 0,
      // inner runs from 2 to 22, the square from 5 to 19, and the text area begins at 21.
      box.DeflateRect(kBorder2 + 1, kBorder2 + 1);
      box.right = box.left + box.Height();
      if (!disabled)
        ColorBox(pDC, box, m_clrCell);
      else
        EngravedFrame(pDC, box);
      text.left = box.right + kBorder2;
    }
    // A caption keeps the normal text colour even when disabled, as it is a heading and not a
    // choice.
    pDC->SetTextColor(disabled && !m_bCaptionRow ? g_plxGlobalData.clrGrayedText
                                                 : g_plxGlobalData.clrBtnText);
    pDC->SetBkMode(TRANSPARENT);
    // In a horizontal bar the font already selected in the DC is used.
    CFont* oldFont = bHorz ? nullptr : pDC->SelectObject(&g_plxGlobalData.fontRegular);
    const UINT align = m_bCaptionRow ? DT_LEFT : DT_CENTER;
    pDC->DrawText(m_strText, text, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (oldFont != nullptr) pDC->SelectObject(oldFont);
  }

  // The other-colour row and the caption carry no cell frame. Using the shadow colour for all four
  // edges gives the remaining enabled cells a flat outline.
  if (!m_bMoreColorsRow && !m_bCaptionRow) {
    if (disabled) {
      EngravedFrame(pDC, inner);
    } else {
      pDC->Draw3dRect(inner, g_plxGlobalData.clrBtnShadow, g_plxGlobalData.clrBtnShadow);
    }
  }

  m_nStyle = savedStyle;
  if (oldPalette != nullptr) pDC->SelectPalette(oldPalette, FALSE);
}

// ---- construction ----

void CPlxColorBar::Init() {
  // Each constructor starts from these values, either directly or through the code that follows
  // it. They describe a standalone bar without colours, grid settings or owner.
  m_nGridColumns = 0;
  m_nRowsWhenDockedHorz = 0;
  m_nColumnsWhenDockedVert = 0;
  m_sizeCell = CSize(0, 0);
  m_nTextRowHeight = 0;
  m_clrCurrent = kNone;
  m_clrAutomatic = kNone;
  m_uiColorCommand = 0;
  m_bSystemColorDialog = FALSE;
  m_bCmdEnabled = TRUE;
  m_bStandalone = TRUE;
  m_bInPopup = FALSE;
  m_pOwnerColorButton = nullptr;
  m_nCenterOffsetX = 0;
  m_nCenterOffsetY = 0;
  m_cxMargin = 4;
  m_cyMargin = 4;
  m_bLocked = TRUE;
}

CPlxColorBar::CPlxColorBar() {
  Init();
}

CPlxColorBar::CPlxColorBar(const CArray<COLORREF, COLORREF>& colors, COLORREF color, LPCTSTR lpszAutoColor,
                           LPCTSTR lpszOtherColor, LPCTSTR lpszDocColors,
                           CList<COLORREF, COLORREF>& lstDocColors, int nColumns, int nRowsDockHorz,
                           int nColDockVert, COLORREF colorAutomatic, UINT nCommandID,
                           CPlxColorButton* pParentBtn) {
  // Init comes first because it would overwrite the values assigned below. Colours and document
  // colours are copied, so the caller's collections may go away. A null label becomes an empty
  // string, which leaves out its row. The owner button is kept as a bare pointer and is read again
  // while painting, so it must outlive the bar's use of it.
  Init();
  m_arrPalette.Copy(colors);
  for (POSITION pos = lstDocColors.GetHeadPosition(); pos != nullptr;)
    m_lstDocumentColors.AddTail(lstDocColors.GetNext(pos));
  m_clrCurrent = color;
  m_strAutomaticText = lpszAutoColor != nullptr ? lpszAutoColor : "";
  m_strMoreColorsText = lpszOtherColor != nullptr ? lpszOtherColor : "";
  m_strDocumentText = lpszDocColors != nullptr ? lpszDocColors : "";
  m_nGridColumns = nColumns;
  m_nRowsWhenDockedHorz = nRowsDockHorz;
  m_nColumnsWhenDockedVert = nColDockVert;
  m_clrAutomatic = colorAutomatic;
  m_uiColorCommand = nCommandID;
  m_pOwnerColorButton = pParentBtn;
  m_bStandalone = FALSE;
  m_bInPopup = TRUE;
  // A push button asks for the system dialog when it does not ask for the toolkit's.
  m_bSystemColorDialog = pParentBtn != nullptr && !pParentBtn->m_bAltColorDlg;
}

CPlxColorBar::CPlxColorBar(CPlxColorBar& src, UINT uiCommandID) {
  // The copy takes over colours, grid settings, texts and dialog choice but gets its own command.
  // Margins, cell size, owner and the standalone and popup flags stay as Init sets them.
  Init();
  m_nGridColumns = src.m_nGridColumns;
  m_nRowsWhenDockedHorz = src.m_nRowsWhenDockedHorz;
  m_nColumnsWhenDockedVert = src.m_nColumnsWhenDockedVert;
  m_clrCurrent = src.m_clrCurrent;
  m_clrAutomatic = src.m_clrAutomatic;
  m_strAutomaticText = src.m_strAutomaticText;
  m_strMoreColorsText = src.m_strMoreColorsText;
  m_strDocumentText = src.m_strDocumentText;
  m_arrPalette.Copy(src.m_arrPalette);
  for (POSITION pos = src.m_lstDocumentColors.GetHeadPosition(); pos != nullptr;)
    m_lstDocumentColors.AddTail(src.m_lstDocumentColors.GetNext(pos));
  m_bSystemColorDialog = src.m_bSystemColorDialog;
  m_uiColorCommand = uiCommandID;
}

CPlxColorBar::~CPlxColorBar() {
  m_lstDocumentColors.RemoveAll();
  m_logPalette.DeleteObject();
  m_arrPalette.RemoveAll();
}

// ---- model ----

int CPlxColorBar::FillFromPalette(CPalette* pPalette, CArray<COLORREF, COLORREF>& arColors) {
  HPALETTE palette = pPalette != nullptr ? static_cast<HPALETTE>(pPalette->GetSafeHandle())
                                         : static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
  // Called without a buffer, GetPaletteEntries returns the number of entries. The target array is
  // emptied before the check, so a failure returns 0 with no old colours left in it.
  const UINT count = palette != nullptr ? ::GetPaletteEntries(palette, 0, 0, nullptr) : 0;
  arColors.RemoveAll();
  if (count == 0) return 0;
  std::vector<PALETTEENTRY> entries(count);
  const UINT read = ::GetPaletteEntries(palette, 0, count, entries.data());
  // Sized by what the second call really delivered, which keeps unfilled entries out of the
  // result.
  arColors.SetSize(read);
  for (UINT i = 0; i < read; ++i) arColors[i] = RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
  return static_cast<int>(read);
}

// Any previous palette is deleted even when none is made. FALSE is the normal result on displays
// that are not 8-bit and for an empty colour list.
BOOL CPlxColorBar::CreatePalette(const CArray<COLORREF, COLORREF>& arColors, CPalette& palette) {
  palette.DeleteObject();
  if (g_plxGlobalData.nBitsPerPixel != 8 || arColors.GetSize() == 0) return FALSE;
  // Colours after the hundredth get no entry of their own and are matched to the nearest one when
  // drawn.
  const int count = static_cast<int>(std::min<INT_PTR>(arColors.GetSize(), 100));
  // LOGPALETTE already contains one entry, so the block is one entry larger than needed.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + static_cast<size_t>(count) * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  // Windows requires this version number in a logical palette.
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i) {
    const COLORREF color = arColors[i];
    log->palPalEntry[i] = PALETTEENTRY{GetRValue(color), GetGValue(color), GetBValue(color), 0};
  }
  return palette.CreatePalette(log);
}

// Returns the palette that was selected before, which the caller selects back, or null when there
// is nothing to restore. The owner button's palette comes first; otherwise one is built from the
// bar's colours on first use and kept.
CPalette* CPlxColorBar::RealizeColorPalette(CDC* pDC) {
  if (g_plxGlobalData.nBitsPerPixel != 8) {
    // Dropping the kept palette here means that a later change to 8-bit colour builds a new one.
    m_logPalette.DeleteObject();
    return nullptr;
  }
  CPalette* palette = m_pOwnerColorButton != nullptr ? m_pOwnerColorButton->GetPalette() : nullptr;
  if (palette == nullptr || palette->GetSafeHandle() == nullptr) {
    if (m_logPalette.GetSafeHandle() == nullptr) CreatePalette(m_arrPalette, m_logPalette);
    palette = &m_logPalette;
  }
  if (palette->GetSafeHandle() == nullptr) return nullptr;
  CPalette* old = pDC->SelectPalette(palette, FALSE);
  pDC->RealizePalette();
  return old;
}

void CPlxColorBar::SetDocumentColors(LPCTSTR lpszCaption, CList<COLORREF, COLORREF>& lstColors) {
  m_strDocumentText = lpszCaption != nullptr ? lpszCaption : "";
  m_lstDocumentColors.RemoveAll();
  for (POSITION pos = lstColors.GetHeadPosition(); pos != nullptr;)
    m_lstDocumentColors.AddTail(lstColors.GetNext(pos));
  // The cells are created anew before the layout, because the new ones have no positions until
  // then.
  RebuildCells();
  AdjustLayout();
}

void CPlxColorBar::EnableOtherButton(LPCTSTR lpszLabel, BOOL bAltColorDlg, BOOL bEnable) {
  m_bSystemColorDialog = !bAltColorDlg;
  // An empty label is what switches the row off: RebuildCells and CalcExtraHeight both test the
  // string.
  m_strMoreColorsText = (bEnable && lpszLabel != nullptr) ? lpszLabel : "";
  RebuildCells();
  AdjustLayout();
}

void CPlxColorBar::SetHorzMargin(int nMargin) {
  m_cxMargin = nMargin;
  AdjustLayout();
}

void CPlxColorBar::SetVertMargin(int nMargin) {
  m_cyMargin = nMargin;
  AdjustLayout();
}

// The order of insertion is the order on screen, and AdjustLocations relies on it: automatic row,
// palette, document block, then the other-colour row and the current-colour box. Without a window
// nothing is built. Existing cells are removed, so pointers to them must not be kept across this
// call.
void CPlxColorBar::RebuildCells() {
  if (GetSafeHwnd() == nullptr) return;
  RemoveAllButtons();
  BOOL found = FALSE;
  auto add = [this](CPlxToolBarColorButton* cell, BOOL highlight) {
    cell->m_bSelectedCell = highlight;
    // The bar's list takes the cell over on success; after a refusal nobody else would delete it.
    if (InsertButtonObject(cell) < 0) delete cell;
  };
  if (!m_strAutomaticText.IsEmpty()) {
    add(new CPlxToolBarColorButton(m_clrAutomatic, TRUE, FALSE, m_strAutomaticText), m_clrCurrent == kNone);
    found = m_clrCurrent == kNone;
  }
  for (INT_PTR i = 0; i < m_arrPalette.GetSize(); ++i) {
    // A colour that occurs twice in the palette is highlighted in both places.
    const BOOL match = m_arrPalette[i] == m_clrCurrent;
    add(new CPlxToolBarColorButton(m_arrPalette[i]), match);
    found = found || match;
  }
  if (HasDocumentBlock()) {
    InsertSeparator();
    add(new CPlxToolBarColorButton(kNone, FALSE, FALSE, m_strDocumentText, TRUE, TRUE), FALSE);
    for (POSITION pos = m_lstDocumentColors.GetHeadPosition(); pos != nullptr;) {
      const COLORREF color = m_lstDocumentColors.GetNext(pos);
      // A document cell is highlighted only if neither the automatic row nor the palette already
      // shows the current colour.
      add(new CPlxToolBarColorButton(color, FALSE, FALSE, nullptr, FALSE, TRUE),
          !found && color == m_clrCurrent);
    }
  }
  if (!m_strMoreColorsText.IsEmpty()) {
    InsertSeparator();
    add(new CPlxToolBarColorButton(kNone, FALSE, TRUE, m_strMoreColorsText), FALSE);
    add(new CPlxToolBarColorButton(m_clrCurrent, FALSE, FALSE, nullptr, FALSE, FALSE, TRUE), !found);
  }
}

void CPlxColorBar::SetColor(COLORREF color) {
  // An unchanged colour costs no repaint. Without a window the new value is just stored, and
  // RebuildCells reads it when the cells are made.
  if (color == m_clrCurrent) return;
  m_clrCurrent = color;
  if (GetSafeHwnd() == nullptr) return;
  m_iHot = -1;
  BOOL needBox = !(color == kNone && m_clrAutomatic != kNone);
  BOOL boxShown = FALSE;
  // Counts all list entries, including the separators and rows skipped below, because
  // InvalidateButton and m_iHot use positions in the full list. The loop header advances it, so
  // continue is harmless.
  int index = 0;
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr; ++index) {
    auto* cell =
        dynamic_cast<CPlxToolBarColorButton*>(static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos)));
    if (cell == nullptr || (cell->m_nStyle & TBBS_SEPARATOR) || cell->m_bMoreColorsRow || cell->m_bCaptionRow)
      continue;
    if (cell->m_bCurrentColorBox) {
      cell->m_clrCell = color;
      cell->m_bSelectedCell = TRUE;
      // An empty rectangle is how AdjustLocations hides the box, so the rectangle tells whether it
      // is visible now.
      boxShown = !cell->m_rect.IsRectEmpty();
      InvalidateButton(index);
      continue;
    }
    if (cell->m_bSelectedCell) {
      cell->m_bSelectedCell = FALSE;
      InvalidateButton(index);
    }
    // No colour matches the automatic row even though that row carries a real colour of its own.
    if (cell->m_clrCell == color || (cell->m_bAutomaticRow && color == kNone)) {
      cell->m_bSelectedCell = TRUE;
      m_iHot = index;
      InvalidateButton(index);
      needBox = FALSE;
    }
  }
  // The box beside the other-colour row is hidden once a grid cell shows the colour.
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;) {
    auto* cell =
        dynamic_cast<CPlxToolBarColorButton*>(static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos)));
    if (cell != nullptr && cell->m_bCurrentColorBox) {
      // needBox is final only after the first pass has seen all the cells, hence the second pass.
      // A new layout is made only when the box has to appear or vanish, since the other-colour row
      // changes its width with it.
      cell->m_bSelectedCell = needBox;
      if (boxShown != needBox) {
        AdjustLocations();
        Invalidate();
      }
      break;
    }
  }
  UpdateWindow();
}

// ---- grid ----

BOOL CPlxColorBar::IsDockedStandalone() const {
  // Popup, floating and undocked bars all fail this test and use the general column count.
  return m_bStandalone && GetSafeHwnd() != nullptr && !IsFloating() && m_pDockBar != nullptr;
}

// A bar docked horizontally goes by its row count: 40 colours in 2 rows give 20 columns. Otherwise
// the docked column count applies if set, then the general one. With none set, a nearly square
// grid is chosen: for 40 colours root ends at 6, giving 7 columns and 6 rows. An empty palette
// gives 1 column and 0 rows, so nColumns is always at least 1 for later divisions.
void CPlxColorBar::CalcGrid(BOOL bVertical, int& nColumns, int& nRows) const {
  const int n = static_cast<int>(m_arrPalette.GetSize());
  nColumns = 0;
  if (IsDockedStandalone()) {
    if (!bVertical && m_nRowsWhenDockedHorz > 0) {
      nRows = m_nRowsWhenDockedHorz;
      nColumns = std::max(1, DivUp(n, nRows));
      return;
    }
    if (m_nColumnsWhenDockedVert > 0) nColumns = m_nColumnsWhenDockedVert;
  }
  if (nColumns <= 0) {
    nColumns = m_nGridColumns;
    if (nColumns <= 0) {
      int root = 0;
      while ((root + 1) * (root + 1) <= n) ++root;
      nColumns = root + 1;
    }
  }
  nRows = DivUp(n, nColumns);
}

// Adds up what stands outside the palette grid. With text rows of 24, cells of 16, margin 4, both
// label rows and 10 document colours in 8 columns, it is 24 + 24 + (4 + 32 + 4 + 24) = 112.
int CPlxColorBar::CalcExtraHeight(int nColumns) const {
  int extra = 0;
  if (!m_strAutomaticText.IsEmpty())
    extra = m_nTextRowHeight;
  else if (!m_strMoreColorsText.IsEmpty())
    extra = m_cxMargin;
  if (!m_strMoreColorsText.IsEmpty()) extra += m_nTextRowHeight;
  // A docked bar leaves the document block out, matching AdjustLocations, which gives its cells
  // empty rectangles.
  if (HasDocumentBlock() && (m_bInPopup || (GetSafeHwnd() != nullptr && IsFloating()))) {
    const int count = static_cast<int>(m_lstDocumentColors.GetCount());
    extra += 4 + DivUp(count, nColumns) * m_sizeCell.cy + m_cxMargin + m_nTextRowHeight;
  }
  return extra;
}

CSize CPlxColorBar::CalcSize(BOOL bVertDock) {
  int columns = 0, rows = 0;
  CalcGrid(bVertDock, columns, rows);
  // With 8 columns, 5 rows, cells of 16, margins of 4 and two text rows of 24 the result is 136
  // wide and 48 + 80 + 8 = 136 high.
  return CSize(m_sizeCell.cx * columns + 2 * m_cxMargin,
               CalcExtraHeight(columns) + m_sizeCell.cy * rows + 2 * m_cyMargin);
}

// Walks the list once with a pen position x, y. Colour cells move the pen right and wrap at the
// edge, while separators and text rows first finish a started line. An element is hidden by an
// empty rectangle instead of being removed.
void CPlxColorBar::AdjustLocations() {
  if (GetSafeHwnd() == nullptr) return;
  CRect work;
  GetClientRect(work);
  work.DeflateRect(m_nCenterOffsetX + m_cyMargin, m_nCenterOffsetY + m_cxMargin);
  const BOOL dockedStandalone = IsDockedStandalone();
  // Starts false when the automatic row already stands for the current colour, and turns false
  // once a visible cell shows it. This works because the other-colour row and its box come last in
  // the list.
  BOOL showBox = !(!m_strAutomaticText.IsEmpty() && m_clrCurrent == kNone);
  int x = work.left, y = work.top;
  BOOL lastSeparator = FALSE;
  for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;) {
    auto* button = static_cast<CPlxToolbarButton*>(m_lstButtons.GetNext(pos));
    // Starts from the present rectangle, so a button that is not a colour cell keeps its place.
    CRect rect = button->m_rect;
    auto* cell = dynamic_cast<CPlxToolBarColorButton*>(button);
    if (button->m_nStyle & TBBS_SEPARATOR) {
      // Two separators in a row occur when the document block between them is hidden; the second
      // is then hidden as well.
      if (lastSeparator) {
        rect.SetRectEmpty();
      } else {
        if (x > work.left) {
          x = work.left;
          y += m_sizeCell.cy + m_cxMargin;
        }
        rect = CRect(x, y, x + work.Width(), y + 2);
        y += 4;
      }
      lastSeparator = TRUE;
    } else if (cell == nullptr) {
      lastSeparator = FALSE;
    } else if (cell->m_bDocumentCell && dockedStandalone) {
      // Hidden with its block: the separator after it would follow the one before it.
      rect.SetRectEmpty();
    } else if (cell->IsTextRow()) {
      if (x > work.left) {
        y += m_sizeCell.cy;
        x = work.left;
      }
      const int height = m_nTextRowHeight - m_cxMargin / 2;
      if (cell->m_bMoreColorsRow && showBox) {
        rect = CRect(x, y, work.right - m_sizeCell.cx, y + height);
        // Leaves the pen exactly one cell width before the edge, so the box that follows fits on
        // this line and does not wrap.
        x = rect.right;
        // Centres the box on the row: with a text row of 24, margin 4 and cells of 16 it moves
        // down by (24 - 2 - 16) / 2 = 3.
        y += (m_nTextRowHeight - m_cxMargin / 2 - m_sizeCell.cy) / 2;
      } else {
        rect = CRect(x, y, work.right, y + height);
        x = work.left;
        y += m_nTextRowHeight;
      }
      if (cell->m_bMoreColorsRow) rect.DeflateRect(m_cyMargin / 2, m_cxMargin / 2);
      lastSeparator = FALSE;
    } else {
      if (x + m_sizeCell.cx > work.right) {
        x = work.left;
        y += m_sizeCell.cy;
      }
      if (cell->m_bCurrentColorBox && !showBox) {
        rect.SetRectEmpty();
      } else {
        rect = CRect(x, y, x + m_sizeCell.cx, y + m_sizeCell.cy);
        x += m_sizeCell.cx;
      }
      if (!cell->m_bCurrentColorBox && cell->m_clrCell == m_clrCurrent) showBox = FALSE;
      lastSeparator = FALSE;
    }
    // Buttons are told of a move only when their rectangle really changed.
    if (rect != button->m_rect) {
      button->m_rect = rect;
      button->OnMove();
    }
  }
}

// Finds the largest cells with which the whole bar still fits the client area, first by height and
// then by width. Example: 8 columns with margin 4 in a width of 200 grow from 16 to 24, where 8 *
// 24 + 8 = 200, and the final reduction makes them 23.
void CPlxColorBar::FitCellsToWindow(BOOL bSquare, BOOL bCenter) {
  if (GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(client);
  // Each dimension walks one pixel at a time toward the client's, inside [1, client size]; a
  // step that leaves the size where it was (no rows, margins wider than the window) ends it.
  auto fit = [this](LONG& cell, LONG limit, auto measure, int target) {
    // An empty client area still allows a cell of one pixel, so the size never reaches zero here.
    limit = std::max<LONG>(limit, 1);
    int size = measure();
    if (size == target) return;
    const int step = size < target ? 1 : -1;
    while (size != target) {
      const LONG next = cell + step;
      if (next < 1 || next > limit) break;
      cell = next;
      // measure reads the text row height through CalcExtraHeight, so it must follow each change
      // of the cell height.
      m_nTextRowHeight = m_sizeCell.cy * 3 / 2;
      const int now = measure();
      if (now == size) break;
      if (step > 0 && now > target) {
        // Growing past the target takes the last step back, while shrinking stops at the first
        // size below it. Either way the bar ends up no larger than the window.
        cell -= step;
        m_nTextRowHeight = m_sizeCell.cy * 3 / 2;
        break;
      }
      if (step < 0 && now < target) break;
      size = now;
    }
  };
  fit(
      m_sizeCell.cy, client.Height(), [this] { return static_cast<int>(CalcSize(FALSE).cy); },
      client.Height());
  fit(
      m_sizeCell.cx, client.Width(), [this] { return static_cast<int>(CalcSize(FALSE).cx); }, client.Width());
  m_sizeCell.cx = std::max<LONG>(1, m_sizeCell.cx - 1);
  m_sizeCell.cy = std::max<LONG>(1, m_sizeCell.cy - 1);
  if (bSquare) m_sizeCell.cx = m_sizeCell.cy = std::min(m_sizeCell.cx, m_sizeCell.cy);
  // Squaring may have lowered the cell height, so the text rows are derived again before the bar
  // is measured for centring.
  m_nTextRowHeight = m_sizeCell.cy * 3 / 2;
  if (bCenter) {
    const CSize size = CalcSize(FALSE);
    // The rest is split evenly: 200 wide with 8 cells of 23 plus margins is 192, which leaves 4 on
    // each side. AdjustLocations adds these offsets to the margins.
    m_nCenterOffsetX = std::max<int>(0, (client.Width() - size.cx) / 2);
    m_nCenterOffsetY = std::max<int>(0, (client.Height() - size.cy) / 2);
  } else {
    m_nCenterOffsetX = m_nCenterOffsetY = 0;
  }
  RebuildCells();
  AdjustLayout();
}

// Tries fewer and fewer columns, so the cells grow, until they no longer fit the height, and
// returns the count tried before that. Example with no margins: 16 colours in 80 by 40 fit with 6
// columns (cell 13, 2 * 13 = 26) but not with 5 (cell 16, 3 * 16 = 48), so the result is 6. If no
// count is too tall, -1 comes back, which CalcGrid treats as unset.
int CPlxColorBar::ColumnsForControl(int nCount, const CRect& rect, int cxMargin, int cyMargin) {
  for (int n = nCount; n >= 1; --n) {
    const int cell = (rect.Width() - 2 * cyMargin) / n;
    if (cell != 0 && (nCount / n) * cell > rect.Height() - 2 * cxMargin) return n + 1;
  }
  return -1;
}

// ---- painting ----

void CPlxColorBar::DoPaint(CDC* pDC) {
  // Keeps the palette selected for the whole paint, including what the base class draws around the
  // cells.
  CPalette* old = RealizeColorPalette(pDC);
  CPlxPopupMenuBar::DoPaint(pDC);
  if (old != nullptr) pDC->SelectPalette(old, FALSE);
}

// ---- archive ----

void CPlxColorBar::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The order and types written here are the archive format; the reading part below must mirror
    // them exactly. The current colour and the document colours are not stored, only the document
    // caption is.
    ar << m_nGridColumns << m_nRowsWhenDockedHorz << m_nColumnsWhenDockedVert;
    ar << static_cast<DWORD>(m_clrAutomatic);
    ar << m_strAutomaticText << m_strMoreColorsText << m_strDocumentText;
    ar << m_bStandalone << m_uiColorCommand << m_bSystemColorDialog;
    ar << static_cast<int>(m_arrPalette.GetSize());
    for (INT_PTR i = 0; i < m_arrPalette.GetSize(); ++i) ar << static_cast<DWORD>(m_arrPalette[i]);
    return;
  }
  // Everything is read into locals first, so damaged data leaves the bar as it was; the colours
  // grow only by what the data really holds, whatever count it claims.
  int columns = 0, rowsHorz = 0, columnsVert = 0, count = 0;
  DWORD automatic = 0;
  CString autoText, otherText, docText;
  BOOL standalone = FALSE, systemDialog = FALSE;
  UINT command = 0;
  ar >> columns >> rowsHorz >> columnsVert >> automatic;
  ar >> autoText >> otherText >> docText;
  ar >> standalone >> command >> systemDialog;
  ar >> count;
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  // A grid never has more columns or rows than colours: a larger stored count is damage, and
  // taken as it is it would make the docked bar wider than any screen at every start.
  const int most = std::max(count, 1);
  for (const int layout : {columns, rowsHorz, columnsVert})
    if (layout < 0 || layout > most) AfxThrowArchiveException(CArchiveException::badIndex);
  std::vector<COLORREF> colors;
  // The reservation only saves reallocations, so it is capped rather than taken from an unchecked
  // count; longer lists still grow by push_back.
  colors.reserve(static_cast<size_t>(std::min(count, 4096)));
  for (int i = 0; i < count; ++i) {
    DWORD color = 0;
    // Throws when the archive ends early, which leaves this function before any member is
    // assigned.
    ar.EnsureRead(&color, kColorSize);
    colors.push_back(color);
  }
  m_nGridColumns = columns;
  m_nRowsWhenDockedHorz = rowsHorz;
  m_nColumnsWhenDockedVert = columnsVert;
  m_clrAutomatic = automatic;
  m_strAutomaticText = autoText;
  m_strMoreColorsText = otherText;
  m_strDocumentText = docText;
  m_bStandalone = standalone;
  m_uiColorCommand = command;
  m_bSystemColorDialog = systemDialog;
  m_arrPalette.SetSize(static_cast<INT_PTR>(colors.size()));
  for (size_t i = 0; i < colors.size(); ++i) m_arrPalette[static_cast<INT_PTR>(i)] = colors[i];
  // Old cells still show the previous colours, so they are replaced and then placed in the
  // window's present size. Without a window both calls return at once and only the data is loaded.
  RebuildCells();
  AdjustLocations();
}

// TRUE is the only value returned. Failure leaves as an exception from the archive, which the
// caller has to catch.
BOOL CPlxColorBar::ReadStoredState(CArchive& ar) {
  Serialize(ar);  // throws on damaged data before the bar changes
  return TRUE;
}
