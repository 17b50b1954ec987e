/*
 * Fills an owner-drawn combo box from the system's font enumeration and keeps one sample CFont per
 * face in a map that this object owns. Adding an entry makes the list ask MeasureItem for its
 * height, and that call also collects the column widths DrawItem and OnDropdown use later.
 * ShowFace selects the entry for a face some text already has, and GetSelectedFace gives that same
 * face back until another entry is selected. Preview mode 0 draws the name in its own face, 1 the
 * plain name, 2 name then sample, 3 sample then name, 4 the sample alone.
 */
#include "controls/FontPreviewCombo.h"

#include <algorithm>
#include <cstring>

#include "modules/log/Log.h"
#include "platform/gdi/FontEngine.h"
#include "platform/kernel/Unicode.h"
#include "platform/mfc/Dc.h"
#include "platform/user/Metrics.h"
#include "services/LangFormat.h"

namespace {

constexpr UINT kTrueTypeMarkBitmap = 180;
constexpr int kMarkWidth = 15;
constexpr DWORD kTrueTypeItem = 4;     // item data bit: the face is TrueType
constexpr DWORD kMissingFaceItem = 8;  // item data bit: a stored face that is not installed

// The caller owns the font returned; null means GDI could not make it.
CFont* MakeFont(int height, LPCTSTR face, BYTE quality) {
  auto* font = new CFont;
  if (!font->CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, quality, 0,
                        face)) {
    delete font;
    return nullptr;
  }
  return font;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFontPreviewCombo, CComboBox)
ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropdown)
END_MESSAGE_MAP()

CFontPreviewCombo::CFontPreviewCombo() : m_clrSample(::GetSysColor(COLOR_WINDOWTEXT)) {}

CFontPreviewCombo::~CFontPreviewCombo() {
  FreeFonts();
}

// Starts again from nothing: entries, sample fonts, the count and the shown face all go. A caller
// that wants a stored face selected must call ShowFace again afterwards. Without a window only the
// fonts and the count are filled.
void CFontPreviewCombo::FillFonts() {
  m_imgTrueType.DeleteImageList();
  m_imgTrueType.Create(kTrueTypeMarkBitmap, kMarkWidth, 1, RGB(255, 255, 255));
  if (GetSafeHwnd()) ResetContent();
  FreeFonts();
  m_nFontCount = 0;
  m_strShownFace.Empty();
  m_nShownIndex = -1;
  HDC screen = ::GetDC(nullptr);
  ::EnumFonts(screen, nullptr, EnumFontProc, reinterpret_cast<LPARAM>(this));
  ::ReleaseDC(nullptr, screen);
  WriteLog("EnumFont Count=%d", m_nFontCount);
  if (GetSafeHwnd()) SetCurSel(0);
}

int CALLBACK CFontPreviewCombo::EnumFontProc(const LOGFONTA* lplf, const TEXTMETRICA*, DWORD dwType,
                                             LPARAM lpData) {
  auto* self = reinterpret_cast<CFontPreviewCombo*>(lpData);
  // Returning 1 keeps the enumeration going, so a face that is passed over does not end it.
  if (!lplf || !self || dwType != TRUETYPE_FONTTYPE) return 1;
  const CString face = lplf->lfFaceName;
  if (face.CompareNoCase("Bookshelf Symbol 7") == 0) return 1;
  // A platform name that only stands in for an installed family ("Arial" drawn by Liberation
  // Sans) is no font of its own: the list shows what is installed.
  const auto* full = reinterpret_cast<const ENUMLOGFONTEXA*>(lplf);
  if (full->elfFullName[0] && face.Compare(reinterpret_cast<const char*>(full->elfFullName)) != 0) return 1;
  ++self->m_nFontCount;
  if (self->GetSafeHwnd()) {
    self->m_strAdding = face;
    const int index = self->AddString(face);
    self->m_strAdding.Empty();
    if (index >= 0) self->SetItemData(index, kTrueTypeItem);
  }
  self->AddFont(face);
  return 1;
}

int CFontPreviewCombo::ShowFace(const CString& strFace) {
  if (GetSafeHwnd() == nullptr) return -1;
  // Runs backwards because deleting an entry shifts those after it. Clearing the marked entries
  // first means the list never holds more than one.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (IsMissingFaceEntry(i)) DeleteString(static_cast<UINT>(i));
  m_strShownFace = strFace;
  int found = strFace.IsEmpty() ? -1 : FindStringExact(-1, strFace);
  // A platform name ("Arial") shows the installed family that draws it.
  if (found < 0 && !strFace.IsEmpty())
    for (const pictavo::gdi::FamilyInfo& family : pictavo::gdi::FontFamilies())
      if (!family.standsFor.empty() && pictavo::unicode::EqualsNoCase(family.name, strFace.View())) {
        found = FindStringExact(-1, family.standsFor.c_str());
        break;
      }
  if (found < 0 && !strFace.IsEmpty()) {
    CString label;
    label.Format(LoadLangFormat(IDS_FONT_NOT_INSTALLED), strFace.GetString());
    // The entry's label is a longer text than the face, so the face itself is what gets measured.
    m_strAdding = strFace;
    found = InsertString(0, label);
    m_strAdding.Empty();
    if (found >= 0) SetItemData(found, kMissingFaceItem);
  }
  // With an empty face this stays -1 while entry 0 is selected, so GetSelectedFace reads that
  // entry's own text.
  m_nShownIndex = found;
  SetCurSel(found >= 0 ? found : 0);
  return GetCurSel();
}

CString CFontPreviewCombo::GetSelectedFace() const {
  const int selected = GetCurSel();
  if (selected < 0) return CString();
  // If "Arial" was shown through the entry "Liberation Sans", this returns "Arial". For an entry
  // marked as not installed it returns the face and not the label.
  if (selected == m_nShownIndex && !m_strShownFace.IsEmpty()) return m_strShownFace;
  CString face;
  GetLBText(selected, face);
  return face;
}

BOOL CFontPreviewCombo::IsMissingFaceEntry(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  return (GetItemData(nIndex) & kMissingFaceItem) != 0 ? TRUE : FALSE;
}

// Without a refill the stored sample fonts keep their old height until FillFonts runs again.
void CFontPreviewCombo::SetFontHeight(int nHeight, BOOL bRefill) {
  if (nHeight == m_nFontHeight) return;
  m_nFontHeight = nHeight;
  if (bRefill) FillFonts();
}

void CFontPreviewCombo::SetPreviewMode(int nMode, BOOL bRefill) {
  if (nMode == m_nPreviewMode) return;
  m_nPreviewMode = nMode;
  if (bRefill) FillFonts();
}

void CFontPreviewCombo::AddFont(const CString& strFace) {
  if (m_nPreviewMode == 1) return;
  CFont* font = MakeFont(m_nFontHeight, strFace, DEFAULT_QUALITY);
  if (!font) return;
  void* old = nullptr;
  // The map holds bare pointers, so the font stored before must be deleted here or it would be
  // lost. When the new font cannot be made, the old one stays.
  if (m_mapFonts.Lookup(strFace, old)) delete static_cast<CFont*>(old);
  m_mapFonts.SetAt(strFace, font);
}

void CFontPreviewCombo::FreeFonts() {
  POSITION pos = m_mapFonts.GetStartPosition();
  while (pos) {
    CString face;
    void* font = nullptr;
    m_mapFonts.GetNextAssoc(pos, face, font);
    delete static_cast<CFont*>(font);
  }
  // Emptied after the deletes so that a later call, such as the destructor's, does not delete the
  // fonts twice.
  m_mapFonts.RemoveAll();
}

CFont* CFontPreviewCombo::GetSampleFont(LPCTSTR lpszFace) const {
  void* font = nullptr;
  return m_mapFonts.Lookup(lpszFace, font) ? static_cast<CFont*>(font) : nullptr;
}

// Sets an entry's height and, in modes 2 and 3, raises the widest name and widest sample seen so
// far. The other modes set both widths to zero. A text still being added comes from m_strAdding,
// since the list cannot give it yet.
void CFontPreviewCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CString face = m_strAdding;
  if (face.IsEmpty() && static_cast<int>(lpMeasureItemStruct->itemID) < GetCount())
    GetLBText(static_cast<int>(lpMeasureItemStruct->itemID), face);
  CFont itemFont;
  if (!itemFont.CreateFont(m_nFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                           ANTIALIASED_QUALITY, 0, face))
    return;
  if (m_nPreviewMode == 2 || m_nPreviewMode == 3) {
    CClientDC dc(this);
    CGdiObject* old = dc.SelectStockObject(DEFAULT_GUI_FONT);
    m_nMaxNameWidth = std::max<int>(m_nMaxNameWidth, dc.GetTextExtent(face).cx);
    dc.SelectObject(&itemFont);
    m_nMaxSampleWidth = std::max<int>(m_nMaxSampleWidth, dc.GetTextExtent(m_strSample).cx);
    // itemFont must be out of the device context before it is destroyed at the end of this method.
    dc.SelectObject(old);
  } else {
    m_nMaxNameWidth = 0;
    m_nMaxSampleWidth = 0;
  }
  LOGFONT lf{};
  itemFont.GetLogFont(&lf);
  // A font height of 16 gives an entry 20 pixels high; the absolute value also covers negative
  // heights.
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::abs(lf.lfHeight) + 4);
}

void CFontPreviewCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect rc(lpDrawItemStruct->rcItem);
  const UINT state = lpDrawItemStruct->itemState;
  if (state & ODS_FOCUS) dc->DrawFocusRect(&rc);
  // An item of -1 means there is no entry to draw, so only the focus rectangle is handled.
  if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;

  // The matching RestoreDC undoes the fonts, colours and background mode set below, so the code in
  // between need not put them back.
  const int saved = dc->SaveDC();
  COLORREF sampleColor = m_clrSample;
  if (state & ODS_SELECTED) {
    dc->FillSolidRect(&rc, ::GetSysColor(COLOR_HIGHLIGHT));
    dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    sampleColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    dc->FillSolidRect(&rc, dc->GetBkColor());
  }
  dc->SetBkMode(TRANSPARENT);

  if (lpDrawItemStruct->itemData & kTrueTypeItem)
    m_imgTrueType.Draw(dc, 0, CPoint(rc.left + 5, rc.top + 4), ILD_TRANSPARENT);
  // The space for the mark is left even when none is drawn, so that names line up.
  rc.left += kMarkWidth;

  CString face;
  GetLBText(static_cast<int>(lpDrawItemStruct->itemID), face);
  // A null font makes the drawing below fall back to the device context's own font, which happens
  // for a face that is not installed.
  CFont* faceFont =
      IsMissingFaceEntry(static_cast<int>(lpDrawItemStruct->itemID)) ? nullptr : GetSampleFont(face);
  CFont* dcFont = dc->GetCurrentFont();
  const bool edit = (state & ODS_COMBOBOXEDIT) != 0;
  const int x0 = rc.left + 10;
  // Text in a font, vertically centred in the item; its width.
  const auto out = [&](int x, const CString& text, CFont* font, const COLORREF* color) {
    dc->SelectObject(font ? font : dcFont);
    const COLORREF oldColor = color ? dc->SetTextColor(*color) : 0;
    const CSize size = dc->GetTextExtent(text);
    // In an entry 20 pixels high, a text 16 high starts 2 pixels down.
    dc->TextOut(x, rc.top + (rc.Height() - size.cy) / 2, text);
    if (color) dc->SetTextColor(oldColor);
    return static_cast<int>(size.cx);
  };
  switch (m_nPreviewMode) {
    case 0:
      out(x0, face, faceFont, nullptr);
      break;
    case 1:
      out(x0, face, dcFont, nullptr);
      break;
    case 2: {
      const int name = out(x0, face, dcFont, nullptr);
      // In the open list the samples start at one column, after the widest name. In the closed box
      // the sample follows its own name, 10 pixels after it ends.
      out(rc.left + 20 + (edit ? name : m_nMaxNameWidth), m_strSample, faceFont, &sampleColor);
      break;
    }
    case 3: {
      const int sample = out(x0, m_strSample, faceFont, &sampleColor);
      out(rc.left + 20 + (edit ? sample : m_nMaxSampleWidth), face, dcFont, nullptr);
      break;
    }
    case 4:
      out(x0, m_strSample, faceFont, nullptr);
      break;
    default:
      break;
  }
  dc->RestoreDC(saved);
}

int CFontPreviewCombo::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
  return CComboBox::CompareItem(lpCompareItemStruct);
}

void CFontPreviewCombo::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) {
  CComboBox::DeleteItem(lpDeleteItemStruct);
}

void CFontPreviewCombo::OnDropdown() {
  int width = ::GetSystemMetrics(SM_CXVSCROLL) + kMarkWidth;
  switch (m_nPreviewMode) {
    case 0:
    case 1:
      width += m_nMaxNameWidth;
      break;
    case 2:
    case 3:
      // Widths of 100 and 80 give 200 here, the 20 being the gaps DrawItem leaves, on top of the
      // scroll bar and the 15 for the mark.
      width += m_nMaxNameWidth + m_nMaxSampleWidth + 20;
      break;
    case 4:
      width += m_nMaxSampleWidth;
      break;
    default:
      break;
  }
  SetDroppedWidth(static_cast<UINT>(width));
}
