/*
 * Keeps the tab's controls and the selected menu texts in step, in both directions.
 * RefreshFromSelection fills the controls from the last picked text; edits run through
 * ApplyToSelection, which reads the controls back and writes the style to each selected text and
 * to its project record. Two flags break the loop between them: m_bInitialized holds back
 * notifications until the dialog is set up, m_bShowing while the code fills controls. The
 * visibility boxes take a separate path into the project's options and ask the parent for a new
 * layout.
 */
#include "disc/pages/MenuFontPage.h"

#include <algorithm>

#include "controls/NumberBox.h"
#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscMenuPageCommon.h"
#include "disc/pages/DiscMenuRules.h"
#include "disc/pages/MenuEditView.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/data/DVDProject.h"
#include "platform/comctl/AfxControls.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "services/LanguageFile.h"
#include "services/ShellMessages.h"
#include "services/UIHelpers.h"

namespace rules = pictavo::disc::menu_rules;

namespace {
// The boxes' ranges, as their spin buttons give them; both start at 1.
constexpr int kMaxFontSize = 500, kMaxShadowSize = 100;
}  // namespace

// Face, wording and both sizes share one handler because ApplyToSelection reads all the controls
// again, whichever of them changed.
BEGIN_MESSAGE_MAP(CMenuFontPage, CPropertyPage)
ON_CBN_SELCHANGE(IDC_FONT_FACE, OnChange)
ON_EN_CHANGE(IDC_FONT_TEXT, OnChange)
ON_EN_CHANGE(IDC_FONT_SIZE, OnChange)
ON_EN_CHANGE(IDC_FONT_SHADOW_SIZE, OnChange)
ON_EN_KILLFOCUS(IDC_FONT_SIZE, OnNumberBoxLeft)
ON_EN_KILLFOCUS(IDC_FONT_SHADOW_SIZE, OnNumberBoxLeft)
ON_BN_CLICKED(IDC_FONT_SHADOW, OnShadow)
ON_BN_CLICKED(IDC_FONT_SHOW_THUMBNAIL, OnVisibility)
ON_BN_CLICKED(IDC_FONT_SHOW_PAGE_INDEX, OnVisibility)
ON_BN_CLICKED(IDC_FONT_SHOW_TITLE, OnVisibility)
ON_BN_CLICKED(IDC_FONT_SHOW_ALBUM_TITLE, OnVisibility)
ON_BN_CLICKED(IDC_FONT_SHOW_ALBUM_INDEX, OnVisibility)
ON_MESSAGE(WM_COLOR_PICKED, OnColorPicked)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMenuFontPage::CMenuFontPage() : CPropertyPage(IDD_MENU_FONT) {}
CMenuFontPage::~CMenuFontPage() = default;

// Face and colour values are not exchanged here and have to be copied by hand. Reading an empty
// number box this way brings up a message box, which is why ApplyToSelection does not use it.
void CMenuFontPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FONT_COLOR, m_btnColor);
  DDX_Control(pDX, IDC_FONT_SHADOW_COLOR, m_btnShadowColor);
  DDX_Text(pDX, IDC_FONT_TEXT, m_strText);
  DDX_Text(pDX, IDC_FONT_SIZE, m_nFontSize);
  DDX_Check(pDX, IDC_FONT_SHADOW, m_bShadow);
  DDX_Text(pDX, IDC_FONT_SHADOW_SIZE, m_nShadowSize);
  DDX_Check(pDX, IDC_FONT_SHOW_ALBUM_INDEX, m_bShowAlbumIndex);
  DDX_Check(pDX, IDC_FONT_SHOW_ALBUM_TITLE, m_bShowAlbumTitle);
  DDX_Check(pDX, IDC_FONT_SHOW_TITLE, m_bShowTitle);
  DDX_Check(pDX, IDC_FONT_SHOW_PAGE_INDEX, m_bShowPageIndex);
  DDX_Check(pDX, IDC_FONT_SHOW_THUMBNAIL, m_bShowThumbnail);
}

BOOL CMenuFontPage::OnInitDialog() {
  // The base call runs the first data exchange, which attaches the colour buttons, so they can be
  // used from here on.
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_MENU_FONT);
  // Frees a brush left from an earlier creation of the dialog, as CreateSolidBrush needs an empty
  // object.
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(GetSkinColor(SKIN_COLOR_MENU_PAGE));
  m_btnColor.SetColor(GetSkinColor(SKIN_COLOR_MENU_PAGE));
  m_btnShadowColor.SetColor(GetSkinColor(SKIN_COLOR_MENU_PAGE));
  m_comboFace.SubclassDlgItem(IDC_FONT_FACE, this);
  m_comboFace.m_strSample = "Sample";
  m_comboFace.SetFontHeight(19, FALSE);
  m_comboFace.SetPreviewMode(2, FALSE);
  m_comboFace.FillFonts();
  SendDlgItemMessage(IDC_FONT_SHADOW_SIZE_SPIN, UDM_SETRANGE32, 1, kMaxShadowSize);
  SendDlgItemMessage(IDC_FONT_SIZE_SPIN, UDM_SETRANGE32, 1, kMaxFontSize);
  // Set once the controls are ready: the change notifications raised above must not reach the
  // project with default values.
  m_bInitialized = TRUE;
  LoadVisibility();
  // Shows a selection that the edit view may have made before this window existed.
  RefreshFromSelection();
  return TRUE;
}

// Both pointers are borrowed from the view. The call works before the page has a window, since the
// refresh methods test for one.
void CMenuFontPage::SetEditView(CDVDMenuEditView* pView, CPtrList* pSelection) {
  m_pEditView = pView;
  m_pSelection = pSelection;
}

// The wording has its own switch because it can be edited for one text at a time. The colour
// buttons are left alone here; with nothing selected, ApplyToSelection returns before it touches a
// text.
void CMenuFontPage::EnableTextControls(BOOL bEnable, BOOL bText) {
  if (!::IsWindow(m_hWnd)) return;
  for (UINT id : {IDC_FONT_FACE, IDC_FONT_SIZE, IDC_FONT_SHADOW, IDC_FONT_SHADOW_SIZE})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bEnable);
  if (CWnd* text = GetDlgItem(IDC_FONT_TEXT)) text->EnableWindow(bText);
}

// With several texts picked, the last one stands for all: after picking A, B and C the controls
// show C's style, and the wording box is off. With none, the old values stay visible but disabled.
void CMenuFontPage::RefreshFromSelection() {
  if (m_pSelection != nullptr && !m_pSelection->IsEmpty())
    ShowTextProperties(m_pEditView, static_cast<CMenuText*>(m_pSelection->GetTail()),
                       m_pSelection->GetCount() > 1);
  else
    EnableTextControls(FALSE, FALSE);
}

void CMenuFontPage::ShowTextProperties(CDVDMenuEditView* pView, CMenuText* pText, BOOL bSeveral) {
  if (pText == nullptr) {
    EnableTextControls(FALSE, FALSE);
    return;
  }
  if (!::IsWindow(m_hWnd)) return;
  // Goes before the shadow test below, because it enables the shadow size box too, which is then
  // switched off again for a text without a shadow.
  EnableTextControls(TRUE, !bSeveral);
  m_strText = pText->GetText();
  m_strFace = pText->GetFontFaceName();
  m_nFontSize = pText->GetFontSize();
  m_clrFont = pText->GetFontColor();
  m_btnColor.m_crColor = m_clrFont;
  m_bShadow = pText->HasShadow();
  if (CWnd* shadowSize = GetDlgItem(IDC_FONT_SHADOW_SIZE)) shadowSize->EnableWindow(m_bShadow);
  m_nShadowSize = pText->GetShadowSize();
  m_clrShadow = pText->GetShadowColor();
  m_btnShadowColor.m_crColor = m_clrShadow;
  // Filling the edit boxes raises EN_CHANGE. Without this flag that would run ApplyToSelection and
  // give this text's style to every selected text, from controls filled halfway.
  m_bShowing = TRUE;
  // A face this machine lacks stays the text's until the user picks another.
  m_comboFace.ShowFace(m_strFace);
  Invalidate(TRUE);
  m_btnColor.Invalidate(TRUE);
  m_btnShadowColor.Invalidate(TRUE);
  // Copies the members set above into the controls, so they must all be filled by now.
  UpdateData(FALSE);
  m_bShowing = FALSE;
}

// Left emptied or at 0, a box shows the size the texts took.
void CMenuFontPage::OnNumberBoxLeft() {
  // An example: the size box is cleared while m_nFontSize is 24. Typing leaves it empty for the
  // moment; on leaving it, this puts 24 back.
  if (!m_bInitialized || m_bShowing) return;
  HoldNumberBox(this, IDC_FONT_SIZE, 1, kMaxFontSize, m_nFontSize, TRUE);
  HoldNumberBox(this, IDC_FONT_SHADOW_SIZE, 1, kMaxShadowSize, m_nShadowSize, TRUE);
}

void CMenuFontPage::ApplyToSelection() {
  // Stops the echo of the page's own filling, and anything raised before OnInitDialog is through.
  if (!m_bInitialized || m_bShowing) return;
  // Read field by field: a size being typed over (empty for a moment) keeps the last number
  // instead of stopping every keystroke with a message box.
  GetDlgItemText(IDC_FONT_TEXT, m_strText);
  // Past its range a box shows the value used at once.
  HoldNumberBox(this, IDC_FONT_SIZE, 1, kMaxFontSize, m_nFontSize, FALSE);
  HoldNumberBox(this, IDC_FONT_SHADOW_SIZE, 1, kMaxShadowSize, m_nShadowSize, FALSE);
  m_bShadow = IsDlgButtonChecked(IDC_FONT_SHADOW) == BST_CHECKED;
  m_strFace = m_comboFace.GetSelectedFace();
  // The members have taken the controls' values by now, even when there is no text to give them
  // to.
  if (m_pSelection == nullptr || m_pSelection->IsEmpty()) return;
  // Several texts share a style but each keeps its own wording.
  const bool single = m_pSelection->GetCount() == 1;
  CDVDProject* project = GetProject();
  for (POSITION pos = m_pSelection->GetHeadPosition(); pos != nullptr;) {
    auto* text = static_cast<CMenuText*>(m_pSelection->GetNext(pos));
    // The colour buttons hold the picked colours themselves, so these are read from them and not
    // from a message.
    m_clrFont = m_btnColor.m_crColor;
    m_clrShadow = m_btnShadowColor.m_crColor;
    // The wording is the project's (the engine forgets it at the next parse): the title's, and
    // an album's menu text.
    if (single && m_strText != text->GetText()) {
      if (text->IsKindOf(RUNTIME_CLASS(CMenuTitleText))) {
        project->SetMenuTitle(m_strText);
        MarkMenuDirty();
      } else if (text->IsKindOf(RUNTIME_CLASS(CMenuAlbumText))) {
        const int index = static_cast<CMenuAlbumText*>(text)->GetAlbumIndex();
        // The engine's text may name an album the project no longer has; then the engine text
        // alone is changed.
        if (index >= 0 && index < project->GetAlbumCount()) {
          project->GetAlbum(index)->SetAlbumMenuText(m_strText);
          MarkMenuDirty();
        }
      }
    }
    // Comes after the comparison above, which needs the old wording to see a change.
    if (single) text->SetText(m_strText);
    text->SetFont(m_strFace, m_nFontSize, m_clrFont);
    text->SetShadow(m_bShadow);
    text->SetShadowFont(m_clrShadow, m_nShadowSize);
    // The project keeps a text's place in menu units, whatever screen the page draws on.
    const CRect rect = text->GetDesignRect();
    const SIZE size{rect.Width(), rect.Height()};
    if (text->IsKindOf(RUNTIME_CLASS(CMenuTitleText))) {
      // The current record goes in as the base and the style, place and size on top of it, so the
      // whole record is replaced in one call.
      project->SetTitleFont(rules::StyledRecord(project->GetTitleFont(), m_strFace, m_clrFont, m_nFontSize,
                                                m_bShadow, m_clrShadow, m_nShadowSize, rect.TopLeft(), size));
      MarkMenuDirty();
    } else if (text->IsKindOf(RUNTIME_CLASS(CMenuAlbumText))) {
      const int index = static_cast<CMenuAlbumText*>(text)->GetAlbumIndex();
      if (index >= 0 && index < project->GetAlbumCount()) {
        CDVDAlbumBase* album = project->GetAlbum(index);
        album->SetAlbumMenuFont(rules::StyledRecord(album->GetAlbumMenuFont(), m_strFace, m_clrFont,
                                                    m_nFontSize, m_bShadow, m_clrShadow, m_nShadowSize,
                                                    rect.TopLeft(), size));
        MarkMenuDirty();
      }
    }
  }
  // UpdateWindow paints now rather than when the queue is empty, so the picture keeps up with
  // typing.
  if (m_pEditView != nullptr && ::IsWindow(m_pEditView->GetSafeHwnd())) {
    m_pEditView->Invalidate(TRUE);
    m_pEditView->UpdateWindow();
  }
}

void CMenuFontPage::OnChange() {
  // Runs first because it reads the chosen face into m_strFace, which the glyph check below relies
  // on. While the page fills itself it returns early, and ShowTextProperties has already set the
  // face.
  ApplyToSelection();
  if (CWnd* edit = GetDlgItem(IDC_FONT_TEXT)) {
    CString text;
    edit->GetWindowText(text);
    m_missing.Check(edit->GetSafeHwnd(), text, m_strFace, "menu text");
  }
}

// Unticking switches off the size box but keeps size and colour: ApplyToSelection passes them on
// either way, so ticking again brings the same shadow back.
void CMenuFontPage::OnShadow() {
  const BOOL ticked = IsDlgButtonChecked(IDC_FONT_SHADOW) == BST_CHECKED;
  if (CWnd* shadowSize = GetDlgItem(IDC_FONT_SHADOW_SIZE)) shadowSize->EnableWindow(ticked);
  m_bShadow = ticked;
  ApplyToSelection();
}

// The message's arguments are not needed, as the button already holds the new colour.
LRESULT CMenuFontPage::OnColorPicked(WPARAM, LPARAM) {
  ApplyToSelection();
  return 0;
}

void CMenuFontPage::OnVisibility() {
  OnVisibilityChanged();
}

void CMenuFontPage::OnVisibilityChanged() {
  _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  // Taken before the options are overwritten below. Both arrays must keep the same order, since
  // they are compared index by index.
  const int old[5] = {options.bShowAlbumIndex, options.bShowAlbumTitle, options.bShowMenuTitle,
                      options.bShowPageIndex, options.bShowAlbumThumbnail};
  // Reads the whole page, so the wording and size members are refreshed along with the five ticks.
  UpdateData(TRUE);
  const int now[5] = {m_bShowAlbumIndex != 0, m_bShowAlbumTitle != 0, m_bShowTitle != 0,
                      m_bShowPageIndex != 0, m_bShowThumbnail != 0};
  options.bShowAlbumIndex = now[0];
  options.bShowAlbumTitle = now[1];
  options.bShowMenuTitle = now[2];
  options.bShowPageIndex = now[3];
  options.bShowAlbumThumbnail = now[4];
  bool changed = false;
  // Compares on or off, not the numbers: an option stored as 2 and a ticked box giving 1 count as
  // equal, and no new layout is asked for.
  for (int i = 0; i < 5; ++i) changed |= (old[i] != 0) != (now[i] != 0);
  if (!changed) return;
  // Posted, not sent, so the layout starts after this handler has returned and the project is
  // marked as changed.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_MENU_OPTIONS_CHANGED, 0, 0);
  MarkMenuDirty();
}

void CMenuFontPage::LoadVisibility() {
  const _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  m_bShowAlbumIndex = options.bShowAlbumIndex != 0;
  m_bShowAlbumTitle = options.bShowAlbumTitle != 0;
  m_bShowTitle = options.bShowMenuTitle != 0;
  m_bShowPageIndex = options.bShowPageIndex != 0;
  m_bShowThumbnail = options.bShowAlbumThumbnail != 0;
  // Without a window the members alone are loaded; OnInitDialog calls this again once the controls
  // exist.
  if (!::IsWindow(m_hWnd)) return;
  // The transfer rewrites the wording and size boxes too, and their EN_CHANGE must not restyle the
  // selected texts.
  m_bShowing = TRUE;
  UpdateData(FALSE);
  m_bShowing = FALSE;
}

LRESULT CMenuFontPage::OnProjectReloaded(WPARAM, LPARAM) {
  // A new project brings its own ticks; the text controls follow the selection instead.
  LoadVisibility();
  return 1;
}

LRESULT CMenuFontPage::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_MENU_FONT);
  Invalidate(TRUE);
  return 1;
}

BOOL CMenuFontPage::OnEraseBkgnd(CDC* pDC) {
  FillSkinBackground(this, pDC);
  return TRUE;
}

HBRUSH CMenuFontPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // A null result means the helper has no colour for this control, and the base class decides.
  // Windows uses the returned brush after the call, so m_brush has to live as long as the page.
  if (HBRUSH brush = OptionPageCtlColor(pDC, pWnd, nCtlColor, m_brush)) return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
