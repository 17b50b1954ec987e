/*
 * Edits the style of text placed on a photo and offers ready-made styles in an owner-drawn list.
 * The page and the canvas share one record, m_pTextFont: a control event runs ReadControls, which
 * writes the changed fields into it and posts its address to the canvas, while OnTextFontChanged
 * brings a record back into the controls. ShowValues holds m_bUpdating while it fills the
 * controls, so that filling them is not taken for typing, and m_shown keeps what they last showed,
 * so that only real changes are written. The list items own heap copies of the styles, which
 * OnDestroy must free while the list window still exists.
 */
#include "editing/PhotoEditOperTextPage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "editing/PhotoEditCanvas.h"
#include "editing/PhotoEditPagePaint.h"
#include "editing/TextStyleRules.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "modules/data/PhotoTextEffect.h"
#include "platform/base/Utf8.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Unicode.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Menu.h"
#include "services/AppSettings.h"
#include "services/LanguageFile.h"
#include "services/UIHelpers.h"

namespace {

// OnAddMacroText forwards only commands in this range, so a macro added to the menu needs an id
// inside it.
constexpr UINT kFirstMacroCommand = 32823;
constexpr UINT kLastMacroCommand = 32831;

// An integer edit: shown as it is; read only when its text is a whole number, so a half-typed
// value ("", "-") neither interrupts the typing with a message nor reaches the style.
void DDX_IntEdit(CDataExchange* pDX, int nIDC, int& value) {
  const HWND edit = pDX->PrepareEditCtrl(nIDC);
  if (!pDX->m_bSaveAndValidate) {
    CString text;
    text.Format("%d", value);
    ::SetWindowText(edit, text);
    return;
  }
  char text[32] = {};
  ::GetWindowText(edit, text, sizeof text);
  textstyle::ParseEditInt(text, value);
}

// The sample font of a style: 120 points at the DC's resolution, bold and italic as the style.
LOGFONT MakeSampleLogFont(HDC hdc, const _TextEffect& style) {
  LOGFONT font{};
  // The negative height asks for the character height without internal leading. At 96 DPI it is
  // -(120 * 96 / 72) = -160.
  font.lfHeight = -MulDiv(120, ::GetDeviceCaps(hdc, LOGPIXELSY), 72);
  // Charset 1 is DEFAULT_CHARSET, so the face name decides the font rather than one particular
  // script.
  font.lfCharSet = 1;
  font.lfWeight = style.bBold ? 700 : 400;
  font.lfItalic = style.bItalic ? 1 : 0;
  font.lfUnderline = style.bUnderline ? 1 : 0;
  pictavo::utf8::CopyToField(font.lfFaceName, textstyle::FieldText(style.szFaceName));
  return font;
}

}  // namespace

// ---- the style list ----

_TextEffect* CTextEffectListBox::GetStyle(int nIndex) const {
  // The pointer returned still belongs to the list and is valid until FreeEffectList runs. A bad
  // index, a failed read or an item without data all give null, so callers need just one test.
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  const DWORD_PTR data = GetItemData(nIndex);
  return data == static_cast<DWORD_PTR>(LB_ERR) ? nullptr : reinterpret_cast<_TextEffect*>(data);
}

void CTextEffectListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nItemHeight);
  lpMeasureItemStruct->itemWidth = static_cast<UINT>(m_nItemWidth);
}

void CTextEffectListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // An empty list that has the focus is drawn with item id -1, which is negative only after the
  // cast to int.
  if (lpDrawItemStruct == nullptr || static_cast<int>(lpDrawItemStruct->itemID) < 0) return;
  const RECT& rc = lpDrawItemStruct->rcItem;
  const float left = static_cast<float>(rc.left - 1), top = static_cast<float>(rc.top - 1);
  const float width = static_cast<float>(rc.right - rc.left), height = static_cast<float>(rc.bottom - rc.top);
  Gdiplus::Graphics graphics(lpDrawItemStruct->hDC);
  const Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
  graphics.FillRectangle(&white, Gdiplus::RectF(left, top, width, height));
  const auto* record = reinterpret_cast<const _TextEffect*>(lpDrawItemStruct->itemData);
  // An item has no data between AddString and SetItemData, or once FreeEffectList has cleared it;
  // such a cell stays plain white.
  if (record == nullptr || lpDrawItemStruct->itemData == static_cast<ULONG_PTR>(LB_ERR)) return;
  // The sample is drawn from a copy: painting a cell never changes the style it shows.
  _TextEffect style = *record;
  // One fixed size for the samples, whatever size the style itself stores. The GDI+ font below is
  // likewise always built at 120 points.
  style.nFontSize = 36;
  const LOGFONT logFont = MakeSampleLogFont(lpDrawItemStruct->hDC, style);
  const Gdiplus::Font font(lpDrawItemStruct->hDC, &logFont);
  Gdiplus::RectF box;
  graphics.MeasureString(L"A", 1, &font, Gdiplus::PointF(0, 0), &box);
  // An empty measurement would divide by zero in the ratio and ask for a bitmap without pixels.
  if (box.Width > 0 && box.Height > 0) {
    const float ratio = box.Height / box.Width;
    Gdiplus::Bitmap sample(static_cast<INT>(box.Width * 1.5f), static_cast<INT>(box.Height * 1.5f),
                           Gdiplus::PixelFormat32bppARGB);
    {
      // The inner scope ends the painter before the bitmap is drawn into the cell, so its output
      // is complete by then.
      Gdiplus::Graphics painter(&sample);
      painter.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      // Brings the 120-point letter down to about 32 points (120 * 0.26666668). The drawing origin
      // of 10 shrinks with it, to about 2.7 pixels.
      painter.ScaleTransform(0.26666668f, 0.26666668f);
      const CString folder = CTextBrushDlg::GetTextureFolder();
      CPhotoTextEffect::DrawText(&painter, L"A", &font, Gdiplus::PointF(10, 10), folder, &style);
      painter.ResetTransform();
    }
    // Centres a letter taller than it is wide, taking its width at full cell height as height /
    // ratio. In a cell of 90 by 75 with ratio 1.25 that width is 60, so the sample starts (90 -
    // 60) / 2 = 15 from the left. A wider letter starts at the left edge.
    const float x = ratio >= 1.0f ? (width - height / ratio) * 0.5f + left : left;
    graphics.DrawImage(&sample, x, top);
  }
  const Gdiplus::RectF inner(static_cast<float>(rc.left + 1), static_cast<float>(rc.top + 1), width - 4,
                             height - 4);
  if (lpDrawItemStruct->itemState & ODS_SELECTED) {
    // The top byte of the colour is its alpha, 0x78 or 120 of 255, so the sample already drawn
    // shows through the selection.
    const Gdiplus::SolidBrush fill(Gdiplus::Color(0x78C0C0FFu));
    graphics.FillRectangle(&fill, inner);
    const Gdiplus::Pen pen(Gdiplus::Color(0xDC8080FFu), 1.0f);
    graphics.DrawRectangle(&pen, inner);
  } else {
    const Gdiplus::Pen pen(Gdiplus::Color(0x96C0C0C0u), 1.0f);
    graphics.DrawRectangle(&pen, inner);
  }
}

// ---- the page ----

BEGIN_MESSAGE_MAP(CPhotoEditOperTextPage, CPropertyPage)
ON_CBN_SELCHANGE(IDC_TEXT_FACE, OnControlChanged)
ON_BN_CLICKED(IDC_TEXT_SHADOW, OnControlChanged)
ON_BN_CLICKED(IDC_TEXT_BOLD, OnControlChanged)
ON_BN_CLICKED(IDC_TEXT_ITALIC, OnControlChanged)
ON_BN_CLICKED(IDC_TEXT_UNDERLINE, OnControlChanged)
ON_BN_CLICKED(IDC_TEXT_ALIGN_LEFT, OnControlChanged)
ON_EN_CHANGE(IDC_TEXT_SIZE, OnControlChanged)
ON_EN_CHANGE(IDC_TEXT_SHADOW_X, OnControlChanged)
ON_EN_CHANGE(IDC_TEXT_SHADOW_Y, OnControlChanged)
ON_EN_KILLFOCUS(IDC_TEXT_SIZE, OnEditLeft)
ON_EN_KILLFOCUS(IDC_TEXT_SHADOW_X, OnEditLeft)
ON_EN_KILLFOCUS(IDC_TEXT_SHADOW_Y, OnEditLeft)
ON_MESSAGE(WM_COLOR_PICKED, OnColorPicked)
ON_BN_CLICKED(IDC_TEXT_ADD, OnAddText)
ON_BN_CLICKED(IDC_TEXT_ADD_MACRO, OnAddMacroText)
ON_BN_CLICKED(IDC_TEXT_APPLY_ALL, OnApplyToAll)
ON_BN_CLICKED(IDC_TEXT_DELETE, OnDeleteSelected)
ON_BN_CLICKED(IDC_TEXT_BRUSH, OnBrush)
ON_LBN_SELCHANGE(IDC_TEXT_EFFECT_LIST, OnEffectSelChange)
ON_LBN_DBLCLK(IDC_TEXT_EFFECT_LIST, OnEffectDblClk)
ON_MESSAGE(WM_TEXT_FONT_CHANGED, OnTextFontChanged)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CPhotoEditOperTextPage::CPhotoEditOperTextPage(_DVDImageTextFont* pTextFont)
    : CPropertyPage(IDD_PHOTO_EDIT_TEXT),
      m_pTextColor(&m_btnTextColor.m_crColor),
      m_pShadowColor(&m_btnShadowColor.m_crColor),
      m_pTextFont(pTextFont) {
  // The record belongs to the caller and must outlive the page, which edits it in place. With a
  // null record the page still opens, and ReadControls, ApplyEffectStyle and OnBrush return
  // without doing anything.
  if (m_pTextFont != nullptr) CDVDImageText::SetDefaultTextFontData(m_pTextFont);
}

CPhotoEditOperTextPage::~CPhotoEditOperTextPage() = default;

CString CPhotoEditOperTextPage::GetEffectListPath() {
  const std::string exe(CDVDProject::GetExeFilePath().GetString());
  return CString(pictavo::path::Join(exe, "texteffect/effect_list.xml").c_str());
}

// The face and the two colours do not pass through here. The face combo is subclassed in
// OnInitDialog and asked for its selection, and the colours live in the buttons, reached through
// m_pTextColor and m_pShadowColor.
void CPhotoEditOperTextPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEXT_COLOR, m_btnTextColor);
  DDX_Control(pDX, IDC_TEXT_SHADOW_COLOR, m_btnShadowColor);
  DDX_Control(pDX, IDC_TEXT_BRUSH, m_btnBrush);
  DDX_Control(pDX, IDC_TEXT_EFFECT_LIST, m_listEffects);
  DDX_Control(pDX, IDC_TEXT_SHADOW_X_SPIN, m_spinShadowX);
  DDX_Control(pDX, IDC_TEXT_SHADOW_Y_SPIN, m_spinShadowY);
  DDX_Control(pDX, IDC_TEXT_SIZE_SPIN, m_spinSize);
  DDX_Check(pDX, IDC_TEXT_SHADOW, m_bShadow);
  DDX_IntEdit(pDX, IDC_TEXT_SIZE, m_nSize);
  DDX_IntEdit(pDX, IDC_TEXT_SHADOW_X, m_nShadowX);
  DDX_IntEdit(pDX, IDC_TEXT_SHADOW_Y, m_nShadowY);
  DDX_Check(pDX, IDC_TEXT_BOLD, m_bBold);
  DDX_Check(pDX, IDC_TEXT_ITALIC, m_bItalic);
  DDX_Check(pDX, IDC_TEXT_UNDERLINE, m_bUnderline);
  // The radio group gives 0 to 2 from its first button on, or -1 when none is checked, which
  // ReadControls ignores.
  DDX_Radio(pDX, IDC_TEXT_ALIGN_LEFT, m_nAlign);
}

BOOL CPhotoEditOperTextPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PHOTO_EDIT_TEXT);
  m_brushBackground.CreateSolidBrush(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  m_btnTextColor.SetColor(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  m_btnShadowColor.SetColor(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));

  // Filling the combo and setting the spin ranges can raise change notifications. While the flag
  // is set ReadControls ignores them, so half-prepared controls are not read into the record.
  m_bUpdating = TRUE;
  m_comboFace.SubclassDlgItem(IDC_TEXT_FACE, this);
  m_comboFace.m_strSample = "Sample";
  m_comboFace.SetFontHeight(15, FALSE);
  m_comboFace.SetPreviewMode(2, FALSE);
  m_comboFace.FillFonts();
  m_spinSize.SetRange32(textstyle::kMinSize, textstyle::kMaxSize);
  m_spinShadowY.SetRange32(-textstyle::kMaxOffset, textstyle::kMaxOffset);
  m_spinShadowX.SetRange32(-textstyle::kMaxOffset, textstyle::kMaxOffset);
  m_bUpdating = FALSE;
  if (m_pTextFont == nullptr) return TRUE;

  CTextFontSettings& settings = GetAppSettings()->TextFont;
  settings.Load();
  // A byte copy, which requires _DVDImageTextFont to remain plain data without owning members.
  std::memcpy(m_pTextFont, &settings.Font, sizeof(_DVDImageTextFont));
  // A remembered alignment from before it could be chosen: new texts are centred.
  if (m_pTextFont->nAlign < 0 || m_pTextFont->nAlign > 2) m_pTextFont->nAlign = 1;
  m_btnBrush.SetBrushStyle(&m_pTextFont->effect.brush);
  m_btnBrush.SetTextureFolder(CTextBrushDlg::GetTextureFolder());

  // Uses the same path as a change message to fill the controls from the loaded record. It has to
  // come after m_bUpdating is cleared, as the handler returns at once while that is set.
  OnTextFontChanged(reinterpret_cast<WPARAM>(m_pTextFont), 0);
  // Loading the list also applies an initial style, which replaces the record's effect and can
  // replace its face and size. The remembered values are therefore taken again from `saved`, which
  // refers to the settings and not to the record.
  LoadEffectList();

  // The remembered face and size win over the style's; the remembered style is chosen again when
  // the list still has it.
  const _DVDImageTextFont& saved = settings.Font;
  const int savedSize = textstyle::ClampSize(saved.nFontSize);
  pictavo::utf8::CopyToField(m_pTextFont->effect.szFaceName, textstyle::FieldText(saved.szFaceName));
  m_pTextFont->effect.nFontSize = savedSize;
  // The index is still the remembered one here, because LoadEffectList applies its initial style
  // without touching nEffectIndex.
  const int stored = textstyle::StoredStyleIndex(m_pTextFont->nEffectIndex, m_listEffects.GetCount());
  if (stored >= 0) {
    m_listEffects.SetCurSel(stored);
    ApplyEffectStyle(stored);
  }
  // Repeated because ApplyEffectStyle may just have put the style's face and size into the record.
  // Both the text's own fields and the effect's copies are set, so that the two agree.
  pictavo::utf8::CopyToField(m_pTextFont->szFaceName, textstyle::FieldText(saved.szFaceName));
  pictavo::utf8::CopyToField(m_pTextFont->effect.szFaceName, textstyle::FieldText(saved.szFaceName));
  m_pTextFont->nFontSize = savedSize;
  m_pTextFont->effect.nFontSize = savedSize;
  m_nSize = savedSize;
  SelectFace(CString(textstyle::FieldText(saved.szFaceName)));
  ShowValues();
  // The style the page opens with is the remembered one as far as the dialog's closing goes: it
  // is written back only when the user changes it.
  std::memcpy(&settings.Font, m_pTextFont, sizeof(_DVDImageTextFont));
  return TRUE;
}

void CPhotoEditOperTextPage::ShowValues() {
  // The old value is put back afterwards rather than FALSE, so a call made inside a longer update
  // does not end that update's protection.
  const BOOL updating = m_bUpdating;
  // Filling the edits raises EN_CHANGE; reading the half-filled controls back would undo the rest.
  m_bUpdating = TRUE;
  UpdateData(FALSE);
  m_bUpdating = updating;
  // Makes the values just shown the baseline for ReadControls; without it, values set by the
  // program would look like user edits. The initialiser goes by position, so it and the one in
  // ReadControls must follow the field order of Shown.
  m_shown = Shown{m_strFace,  *m_pTextColor, *m_pShadowColor, m_bShadow,    m_nSize, m_nShadowX,
                  m_nShadowY, m_bBold,       m_bItalic,       m_bUnderline, m_nAlign};
}

void CPhotoEditOperTextPage::SelectFace(LPCTSTR lpszFace) {
  m_comboFace.ShowFace(CString(lpszFace != nullptr ? lpszFace : ""));
  // Takes the face the combo reports, not the one asked for. If the two differ, ReadControls still
  // compares like with like and does not mistake the difference for a user's choice.
  m_strFace = m_comboFace.GetSelectedFace();
}

// The gate for everything that touches the canvas. IsCanvasTextSelected, CanvasHasSelection and
// CanvasAddText use m_pCanvas unchecked, so callers must test this first.
BOOL CPhotoEditOperTextPage::CanvasExists() const {
  return m_pCanvas != nullptr && ::IsWindow(CanvasWindow());
}

// The message carries the record's address, not a copy, and is handled later. The canvas therefore
// sees the record as it stands by then, with several quick changes already combined, and the
// record must still exist.
void CPhotoEditOperTextPage::PostToCanvas() {
  if (CanvasExists())
    ::PostMessage(CanvasWindow(), WM_TEXT_FONT_CHANGED, reinterpret_cast<WPARAM>(m_pTextFont), 0);
}

// Moves a record into the controls. It writes nothing to m_pTextFont: the values land in the
// page's members and the colour buttons, and ShowValues then makes them the new baseline.
LRESULT CPhotoEditOperTextPage::OnTextFontChanged(WPARAM wParam, LPARAM /*lParam*/) {
  const auto* record = reinterpret_cast<const _DVDImageTextFont*>(wParam);
  if (m_bUpdating || record == nullptr || GetSafeHwnd() == nullptr) return 0;
  // The text is drawn with the record's own size, letter style, alignment and shadow offsets
  // (the effect's offset where those are 0): the controls show those.
  m_bShadow = record->bShadow || record->effect.bShadow;
  m_nSize = textstyle::ClampSize(record->nFontSize > 0 ? record->nFontSize : record->effect.nFontSize);
  // An offset of 0 counts as not set on the text itself: with 0 in the record and 4 in the effect,
  // the edit shows 4, subject to the clamp.
  m_nShadowX = textstyle::ClampOffset(record->nShadowXOffset != 0 ? record->nShadowXOffset
                                                                  : record->effect.nShadowOffset);
  m_nShadowY = textstyle::ClampOffset(record->nShadowYOffset != 0 ? record->nShadowYOffset
                                                                  : record->effect.nShadowOffset);
  m_bBold = record->bBold;
  m_bItalic = record->bItalic;
  m_bUnderline = record->bUnderline;
  // An alignment outside 0 to 2 is shown as 1 without correcting the record. ReadControls leaves
  // the stored value alone too, until another alignment is chosen.
  m_nAlign = record->nAlign >= 0 && record->nAlign <= 2 ? record->nAlign : 1;
  *m_pTextColor = record->clrText;
  *m_pShadowColor = record->clrShadow;
  // The colours were written straight into the buttons through the pointers, so the buttons have
  // to be told to repaint.
  m_btnTextColor.Invalidate();
  m_btnShadowColor.Invalidate();
  SelectFace(CString(textstyle::FieldText(record->effect.szFaceName)));
  ShowValues();
  PostToCanvas();
  m_btnBrush.Invalidate();
  return 0;
}

// Reads the controls and writes the differences from m_shown into the record. Most style values
// exist twice, in the text's own fields and in its effect, and a change is written to both so that
// they do not drift apart.
void CPhotoEditOperTextPage::ReadControls() {
  if (m_bUpdating || m_pTextFont == nullptr || GetSafeHwnd() == nullptr) return;
  UpdateData(TRUE);
  const CString face = m_comboFace.GetSelectedFace();
  m_strFace = face;
  // Only what the user changed goes into the record: a value a control could not show as stored
  // (an alignment with its buttons hidden, an effect's own offset) stays as it was.
  _DVDImageTextFont& r = *m_pTextFont;
  if (face != m_shown.face) {
    pictavo::utf8::CopyToField(r.szFaceName, static_cast<LPCTSTR>(face));
    pictavo::utf8::CopyToField(r.effect.szFaceName, static_cast<LPCTSTR>(face));
  }
  if (*m_pTextColor != m_shown.textColour) r.clrText = *m_pTextColor;
  if (*m_pShadowColor != m_shown.shadowColour) r.clrShadow = *m_pShadowColor;
  if (m_bShadow != m_shown.shadow) r.bShadow = r.effect.bShadow = m_bShadow;
  // Both sides are clamped before comparing, so going from one out-of-range number to another
  // beyond the same limit counts as no change. The record receives the clamped size while the edit
  // keeps what was typed.
  if (const int size = textstyle::ClampSize(m_nSize); size != textstyle::ClampSize(m_shown.size))
    r.nFontSize = r.effect.nFontSize = size;
  // The effect has a single offset, which a changed X also sets; a changed Y goes into the text's
  // own field alone.
  if (const int x = textstyle::ClampOffset(m_nShadowX); x != textstyle::ClampOffset(m_shown.shadowX))
    r.nShadowXOffset = r.effect.nShadowOffset = x;
  if (const int y = textstyle::ClampOffset(m_nShadowY); y != textstyle::ClampOffset(m_shown.shadowY))
    r.nShadowYOffset = y;
  if (m_bBold != m_shown.bold) r.bBold = r.effect.bBold = m_bBold;
  if (m_bItalic != m_shown.italic) r.bItalic = r.effect.bItalic = m_bItalic;
  if (m_bUnderline != m_shown.underline) r.bUnderline = r.effect.bUnderline = m_bUnderline;
  // -1 means that no alignment button is checked, and it must not reach the record.
  if (m_nAlign >= 0 && m_nAlign != m_shown.align) r.nAlign = m_nAlign;
  m_shown = Shown{m_strFace,  *m_pTextColor, *m_pShadowColor, m_bShadow,    m_nSize, m_nShadowX,
                  m_nShadowY, m_bBold,       m_bItalic,       m_bUnderline, m_nAlign};
  // Posted even when no control differs. OnBrush depends on this: its change is already in the
  // record, so the comparisons above find nothing, yet the canvas still has to redraw.
  PostToCanvas();
}

void CPhotoEditOperTextPage::OnControlChanged() {
  ReadControls();
}

void CPhotoEditOperTextPage::OnEditLeft() {
  // Leaving an edit shows the value the style took.
  if (m_bUpdating || GetSafeHwnd() == nullptr) return;
  // ReadControls clamps what goes into the record but leaves the edit alone, so digits are not
  // rewritten under the caret. Once the focus has gone, the members are clamped as well and shown.
  m_nSize = textstyle::ClampSize(m_nSize);
  m_nShadowX = textstyle::ClampOffset(m_nShadowX);
  m_nShadowY = textstyle::ClampOffset(m_nShadowY);
  ShowValues();
}

// The picked colour is already in the button, where ReadControls finds it through m_pTextColor or
// m_pShadowColor, so the message's parameters are not needed.
LRESULT CPhotoEditOperTextPage::OnColorPicked(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  ReadControls();
  return 0;
}

// Replaces the list's contents and applies the initial style. The old records are freed first,
// because the list holds the only pointers to them.
void CPhotoEditOperTextPage::LoadEffectList(const CString& path) {
  FreeEffectList();
  m_listEffects.SetItemSize(90, 75);
  m_listEffects.SetColumnWidth(90);
  const std::vector<_TextEffect> styles = textstyle::ReadEffectList(path);
  for (size_t k = 0; k < styles.size(); ++k) {
    CString name;
    name.Format("Style %d", static_cast<int>(k) + 1);
    const int item = m_listEffects.AddString(name);
    // A failed insertion ends the loop before a record is allocated, so there is nothing to give
    // back.
    if (item < 0) break;
    auto record = std::make_unique<_TextEffect>(styles[k]);
    // Ownership passes to the list item here, and FreeEffectList deletes the record later. The
    // data goes to the index AddString returned, not to k, so each name keeps its own style.
    m_listEffects.SetItemData(item, reinterpret_cast<DWORD_PTR>(record.release()));
    m_listEffects.SetItemHeight(item, 75);
  }
  const int initial = textstyle::InitialStyleIndex(m_listEffects.GetCount());
  if (initial < 0) return;
  // SetCurSel sends no LBN_SELCHANGE, so the style has to be applied by an explicit call.
  m_listEffects.SetCurSel(initial);
  ApplyEffectStyle(initial);
}

void CPhotoEditOperTextPage::ApplyEffectStyle(int nIndex) {
  const _TextEffect* style = m_listEffects.GetStyle(nIndex);
  if (style == nullptr || m_pTextFont == nullptr) return;
  _DVDImageTextFont& r = *m_pTextFont;
  // Keeps the old face and size, which the next assignment overwrites inside the effect and which
  // a selected text needs back.
  const _DVDImageTextFont before = r;
  r.effect = *style;
  // The style's colours become the text's own, which the colour buttons show and the text draws.
  r.clrText = *m_pTextColor = BrushColour(style->brush);
  r.clrShadow = *m_pShadowColor = BrushColour(style->shadowBrush);
  m_btnTextColor.Invalidate();
  m_btnShadowColor.Invalidate();
  r.bShadow = m_bShadow = style->bShadow;
  r.bBold = m_bBold = style->bBold;
  r.bItalic = m_bItalic = style->bItalic;
  r.bUnderline = m_bUnderline = style->bUnderline;
  // Take a record at size 24 and a style at size 40. With a text selected on the canvas the size
  // stays 24 and the face is kept; with none selected the record takes the style's face and 40,
  // clamped to the allowed range, for the next text added.
  if (CanvasExists() && IsCanvasTextSelected()) {
    // A style never changes the face or size of an existing text.
    std::memcpy(r.szFaceName, before.szFaceName, sizeof r.szFaceName);
    std::memcpy(r.effect.szFaceName, before.szFaceName, sizeof r.effect.szFaceName);
    r.nFontSize = before.nFontSize;
    r.effect.nFontSize = before.nFontSize;
  } else {
    // These raw copies read as many bytes as the destination holds, so the face fields of the
    // record and its effect must be equally long. The line after ends the name even if the source
    // fills its whole field.
    std::memcpy(r.szFaceName, r.effect.szFaceName, sizeof r.szFaceName);
    r.szFaceName[sizeof r.szFaceName - 1] = '\0';
    r.nFontSize = textstyle::ClampSize(r.effect.nFontSize);
  }
  m_nSize = textstyle::ClampSize(r.nFontSize);
  SelectFace(CString(textstyle::FieldText(r.szFaceName)));
  ShowValues();
  PostToCanvas();
  m_btnBrush.Invalidate();
}

void CPhotoEditOperTextPage::OnEffectSelChange() {
  const int sel = m_listEffects.GetCurSel();
  if (m_listEffects.GetStyle(sel) == nullptr) return;
  ApplyEffectStyle(sel);
  // Stores the index only for a choice made in the list. The styles applied by LoadEffectList and
  // OnInitDialog go directly to ApplyEffectStyle and leave it as it is.
  if (m_pTextFont != nullptr) m_pTextFont->nEffectIndex = sel;
}

void CPhotoEditOperTextPage::OnEffectDblClk() {
  // The style is applied first, so a text added by the double click starts with it. When a text is
  // already selected, the double click only restyles that one.
  OnEffectSelChange();
  if (CanvasExists() && !IsCanvasTextSelected()) OnAddText();
}

void CPhotoEditOperTextPage::OnAddText() {
  if (CanvasExists()) CanvasAddText();
}

void CPhotoEditOperTextPage::OnAddMacroText() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_TEXT_MACRO_MENU)) return;
  TranslateMenu(menu.GetSafeHmenu());
  CMenu* popup = menu.GetSubMenu(0);
  CWnd* button = GetDlgItem(IDC_TEXT_ADD_MACRO);
  if (popup != nullptr && button != nullptr) {
    CRect rect;
    button->GetWindowRect(&rect);
    // TPM_RETURNCMD makes the menu return the chosen id instead of sending a command. Dismissing
    // the menu returns 0, which the range test below rejects.
    const UINT command =
        static_cast<UINT>(popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, rect.left, rect.bottom, this));
    // The dialog inserts the macro into the canvas.
    CWnd* dialog = GetParentOwner();
    if (command >= kFirstMacroCommand && command <= kLastMacroCommand && dialog != nullptr && dialog != this)
      dialog->SendMessage(WM_COMMAND, command, 0);
  }
  menu.DestroyMenu();
}

void CPhotoEditOperTextPage::OnApplyToAll() {
  if (CanvasExists()) ::PostMessage(CanvasWindow(), WM_COMMAND, ID_SPRITE_APPLY_TO_ALL, 0);
}

void CPhotoEditOperTextPage::OnDeleteSelected() {
  if (CanvasExists()) ::PostMessage(CanvasWindow(), WM_COMMAND, ID_SPRITE_DELETE, 0);
}

INT_PTR CPhotoEditOperTextPage::RunBrushDialog(_TextBrushStyle* pStyle) {
  CTextBrushDlg dialog(nullptr);
  dialog.m_pStyle = pStyle;
  return dialog.DoModal();
}

void CPhotoEditOperTextPage::OnBrush() {
  if (m_pTextFont == nullptr) return;
  // The dialog is given the address of the record's own brush, so this copy is what remains to
  // tell whether anything changed.
  const _TextBrushStyle before = m_pTextFont->effect.brush;
  // A brush dialog closed with nothing changed leaves the text as it was.
  if (RunBrushDialog(&m_pTextFont->effect.brush) == IDOK &&
      std::memcmp(&before, &m_pTextFont->effect.brush, sizeof before) != 0)
    ReadControls();
  m_btnBrush.Invalidate();
}

LRESULT CPhotoEditOperTextPage::OnIdleUpdateCmdUI(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  // Checked at idle time, so the buttons follow the canvas selection without the canvas having to
  // report it. The order matters: CanvasHasSelection must not run without a canvas.
  const BOOL selected = CanvasExists() && CanvasHasSelection();
  for (const int id : {IDC_TEXT_APPLY_ALL, IDC_TEXT_DELETE})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(selected);
  return 0;
}

HBRUSH CPhotoEditOperTextPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The hidden colour pickers are painted on the page's colour whatever they ask.
  const int id = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
  if (HBRUSH brush = PhotoEditPageCtlColor(m_brushBackground, pDC, pWnd, nCtlColor,
                                           id == IDC_TEXT_COLOR || id == IDC_TEXT_SHADOW_COLOR))
    return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CPhotoEditOperTextPage::OnEraseBkgnd(CDC* pDC) {
  return PhotoEditPageEraseBkgnd(*this, pDC);
}

void CPhotoEditOperTextPage::FreeEffectList() {
  // The record pointers are kept in the list window itself, so without that window there is
  // nothing to walk through.
  if (m_listEffects.GetSafeHwnd() == nullptr) return;
  for (int i = 0; i < m_listEffects.GetCount(); ++i) {
    delete m_listEffects.GetStyle(i);
    // Clearing the data keeps GetStyle and DrawItem from reaching a deleted record if the item is
    // used before ResetContent removes it.
    m_listEffects.SetItemData(i, 0);
  }
  m_listEffects.ResetContent();
}

void CPhotoEditOperTextPage::OnDestroy() {
  // Has to happen in WM_DESTROY, before the child windows go: once the list is destroyed, its item
  // data can no longer be read and the records could not be freed.
  FreeEffectList();
  CPropertyPage::OnDestroy();
}

// ---- the canvas ----

HWND CPhotoEditOperTextPage::CanvasWindow() const {
  // Gives null for a missing canvas as well as for one whose window has not been created, and
  // CanvasExists treats both as no canvas.
  return m_pCanvas != nullptr ? m_pCanvas->GetSafeHwnd() : nullptr;
}

BOOL CPhotoEditOperTextPage::IsCanvasTextSelected() const {
  return m_pCanvas->IsTextSelected();
}

BOOL CPhotoEditOperTextPage::CanvasHasSelection() const {
  return m_pCanvas->GetSelectedSprite() != nullptr;
}

void CPhotoEditOperTextPage::CanvasAddText() {
  m_pCanvas->AddText();
}
