/*
 * Edits a brush record through a working copy, m_style, that both colour buttons point at, so a
 * change shows as soon as they are invalidated. OnInitDialog fills the texture list, makes the
 * copy and lets LoadStyle set the controls. After that the radios and the list go through
 * OnChoiceChanged and UpdateControls into m_style, while the colour buttons write their field
 * directly. Each user action sets m_bTouched, which decides in OnOK whether the caller's record is
 * replaced.
 */
#include "editing/TextBrushDlg.h"

#include <cstring>
#include <memory>

#include "editing/TextStyleRules.h"
#include "modules/data/PhotoTextEffect.h"
#include "modules/data/StyledText.h"
#include "platform/base/Utf8.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/kernel/FileFind.h"
#include "platform/kernel/Path.h"
#include "platform/mfc/DataExchange.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

void CTextBrushButton::SetTextureFolder(LPCTSTR lpszFolder) {
  pictavo::utf8::CopyToField(m_szTextureFolder, lpszFolder != nullptr ? lpszFolder : "");
}

void CTextBrushButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct == nullptr || m_pStyle == nullptr) return;
  const RECT& rc = lpDrawItemStruct->rcItem;
  Gdiplus::Graphics graphics(lpDrawItemStruct->hDC);
  const Gdiplus::RectF rect(static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                            static_cast<Gdiplus::REAL>(rc.right - rc.left),
                            static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
  // The brush is made for the button's own rectangle, and the unique_ptr deletes it. When no brush
  // comes back the button is left undrawn, border included.
  std::unique_ptr<Gdiplus::Brush> brush(CPhotoTextEffect::GetBrush(rect, m_pStyle, m_szTextureFolder));
  if (!brush) return;
  graphics.FillRectangle(brush.get(), rect);
  // The values are ARGB: an alpha of 200 out of 255, over dark purple while the button is pressed
  // and dark blue otherwise.
  const Gdiplus::Pen pen(
      Gdiplus::Color((lpDrawItemStruct->itemState & ODS_SELECTED) ? 0xC8640064u : 0xC8000064u), 2.0f);
  graphics.DrawRectangle(&pen, rect);
  // A swatch is the whole face: the keyboard's focus is a dotted frame inside its border.
  if (lpDrawItemStruct->itemState & ODS_FOCUS) {
    // GDI+ may still hold drawing back; it has to reach the DC before plain GDI draws the focus
    // frame on top.
    graphics.Flush();
    RECT focus = rc;
    ::InflateRect(&focus, -4, -4);
    ::DrawFocusRect(lpDrawItemStruct->hDC, &focus);
  }
}

BEGIN_MESSAGE_MAP(CTextBrushDlg, CDialog)
ON_BN_CLICKED(IDC_TEXT_BRUSH_SOLID_RADIO, OnChoiceChanged)
ON_BN_CLICKED(IDC_TEXT_BRUSH_GRADIENT_RADIO, OnChoiceChanged)
ON_BN_CLICKED(IDC_TEXT_BRUSH_TEXTURE_RADIO, OnChoiceChanged)
ON_CBN_SELCHANGE(IDC_TEXT_BRUSH_TEXTURES, OnChoiceChanged)
ON_BN_CLICKED(IDC_TEXT_BRUSH_FIRST_COLOR, OnFirstColor)
ON_BN_CLICKED(IDC_TEXT_BRUSH_SECOND_COLOR, OnSecondColor)
END_MESSAGE_MAP()

CTextBrushDlg::CTextBrushDlg(CWnd* pParent) : CDialog(IDD_TEXT_BRUSH, pParent) {}

CString CTextBrushDlg::GetTextureFolder() {
  return CString(pictavo::path::ResolveDataPath(pictavo::data::TextureFolder()).c_str()) + "/";
}

void CTextBrushDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEXT_BRUSH_TEXTURES, m_comboTextures);
  DDX_Control(pDX, IDC_TEXT_BRUSH_SECOND_COLOR, m_btnSecond);
  DDX_Control(pDX, IDC_TEXT_BRUSH_FIRST_COLOR, m_btnFirst);
  // DDX_Radio numbers the group by its order in the template: 0 solid, 1 gradient, 2 texture, -1
  // for none. UpdateControls stores that number as nBrushType, so reordering the radios would
  // change what gets saved.
  DDX_Radio(pDX, IDC_TEXT_BRUSH_SOLID_RADIO, m_nKind);
  DDX_CBIndex(pDX, IDC_TEXT_BRUSH_TEXTURES, m_nTexture);
}

BOOL CTextBrushDlg::OnInitDialog() {
  // The base call comes first because it runs DoDataExchange, which attaches the combo and the
  // buttons used below.
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_TEXT_BRUSH);
  pictavo::utf8::CopyToField(m_szTextureFolder, static_cast<LPCTSTR>(GetTextureFolder()));
  FillTextures();
  // The working copy starts as the caller's brush whole: what the user does not touch stays.
  if (m_pStyle != nullptr) {
    m_style = *m_pStyle;
  } else {
    std::memset(&m_style, 0, sizeof m_style);
    CString texture;
    m_comboTextures.GetWindowText(texture);
    pictavo::utf8::CopyToField(m_style.szTextureFile, static_cast<LPCTSTR>(texture));
    // A COLORREF keeps red in its low byte, so the gradient runs from white to a strong red. The
    // zeroed type and solid colour make the starting brush solid black.
    m_style.clrGradient1 = 0xFFFFFF;
    m_style.clrGradient2 = 0x0000F0;
    m_style.nGradientAngle = 90;
  }
  // The buttons receive the address of m_style, not a copy, so it is enough to invalidate them
  // after a change.
  for (CTextBrushButton* button : {&m_btnFirst, &m_btnSecond}) {
    button->SetBrushStyle(&m_style);
    button->SetTextureFolder(m_szTextureFolder);
  }
  m_bTouched = false;
  LoadStyle();
  return TRUE;
}

void CTextBrushDlg::FillTextures() {
  CFileFind finder;
  BOOL more = finder.FindFile(CString(m_szTextureFolder) + "*.*");
  while (more) {
    // FindNextFile loads the current entry and tells whether another follows, so it must run
    // before the name is read, and the last file is still handled after `more` has become FALSE.
    more = finder.FindNextFile();
    if (finder.IsDots() || finder.IsDirectory() || finder.IsSystem()) continue;
    m_comboTextures.AddString(finder.GetFileName());
  }
  m_nTexture = 0;
  m_nMissingTexture = -1;
}

void CTextBrushDlg::LoadStyle() {
  const _TextBrushStyle caller = m_pStyle != nullptr ? *m_pStyle : m_style;
  // A kind this dialog does not know opens as a solid brush of its colour.
  m_nKind = caller.nBrushType >= 0 && caller.nBrushType <= 2 ? caller.nBrushType : 0;
  if (caller.nBrushType == 2) {
    const std::string name(textstyle::FieldText(caller.szTextureFile));
    int found = name.empty() ? -1 : m_comboTextures.FindStringExact(-1, name.c_str());
    if (found < 0 && !name.empty()) {
      // A texture this machine lacks stays the text's, listed as missing, until another is chosen.
      CString label;
      label.Format(LoadLangFormat(IDS_TEXTURE_MISSING), name.c_str());
      // Put in at the top, which shifts the real files down by one. The index remembered here
      // stays right because nothing is added to the list afterwards.
      found = m_comboTextures.InsertString(0, label);
      m_nMissingTexture = found;
    }
    if (found >= 0) m_nTexture = found;
  }
  // Carries m_nKind and m_nTexture out to the controls; ShowChoice then works from the same
  // m_nKind.
  UpdateData(FALSE);
  ShowChoice();
}

void CTextBrushDlg::OnChoiceChanged() {
  m_bTouched = true;
  UpdateControls();
}

void CTextBrushDlg::UpdateControls() {
  // Reads the radios and the list back into the members first; everything below depends on the
  // fresh m_nKind.
  UpdateData(TRUE);
  m_style.nBrushType = m_nKind < 0 ? 0 : m_nKind;
  if (m_style.nBrushType == 2) {
    const int sel = m_comboTextures.GetCurSel();
    // The missing entry keeps the stored name; its label is not a file.
    if (sel >= 0 && sel != m_nMissingTexture) {
      CString texture;
      m_comboTextures.GetLBText(sel, texture);
      pictavo::utf8::CopyToField(m_style.szTextureFile, static_cast<LPCTSTR>(texture));
    } else if (sel == m_nMissingTexture && m_pStyle != nullptr) {
      // Going back to the missing entry after trying another texture restores the caller's field
      // whole. With nothing selected and nothing missing both values are -1, and this branch is
      // taken too.
      std::memcpy(m_style.szTextureFile, m_pStyle->szTextureFile, sizeof m_style.szTextureFile);
    }
  }
  ShowChoice();
}

void CTextBrushDlg::ShowChoice() {
  const int kind = m_nKind < 0 ? 0 : m_nKind;
  if (CWnd* second = GetDlgItem(IDC_TEXT_BRUSH_SECOND_COLOR))
    second->ShowWindow(kind == 1 ? SW_SHOW : SW_HIDE);
  // The list stays visible for every kind but can be used only for a texture, while the second
  // colour button is hidden outside gradients.
  m_comboTextures.EnableWindow(kind == 2);
  Invalidate();
  m_btnFirst.Invalidate();
  m_btnSecond.Invalidate();
}

BOOL CTextBrushDlg::PickColor(COLORREF& color) {
  CColorDialog dialog(color, CC_FULLOPEN, this);
  if (dialog.DoModal() != IDOK) return FALSE;
  color = dialog.GetColor();
  return TRUE;
}

void CTextBrushDlg::OnFirstColor() {
  // A texture has no colour to pick, so the click is ignored.
  if (m_style.nBrushType == 2) return;
  // A reference into the working copy: PickColor writes the new colour straight into the field
  // that belongs to the current kind, and leaves it alone on Cancel.
  COLORREF& color = m_style.nBrushType == 1 ? m_style.clrGradient1 : m_style.clrSolid;
  if (!PickColor(color)) return;
  m_bTouched = true;
  m_btnFirst.Invalidate();
  m_btnSecond.Invalidate();
}

void CTextBrushDlg::OnSecondColor() {
  if (!PickColor(m_style.clrGradient2)) return;
  m_bTouched = true;
  UpdateControls();
}

void CTextBrushDlg::OnOK() {
  // m_style is not rebuilt here, as the handlers have kept it current; a failed exchange leaves
  // the dialog open.
  if (!UpdateData(TRUE)) return;
  // Looking is not editing: the caller's brush changes only when the user changed something.
  if (m_pStyle != nullptr && m_bTouched) std::memcpy(m_pStyle, &m_style, sizeof m_style);
  EndDialog(IDOK);
}
