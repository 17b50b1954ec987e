/*
 * Edits one title or credit record through a page of controls and hands each change back to the
 * album. SetSettings copies a record into the members and controls; the change handlers go the
 * other way through SaveSettings, which reads the controls, fills the record, compares it with its
 * former state and marks the album dirty if it differs. m_bLoading keeps the messages that filling
 * the controls raises from being taken for edits. Init has to run before the window is made,
 * because OnInitDialog loads the effect list it names. The record and album pointers are borrowed,
 * so ForgetSettings must be called before either goes away.
 */
#include "albums/AlbumTitleCreditPage.h"

#include <cstring>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/ThemePageRules.h"
#include "controls/NumberBox.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/mfc/DataExchange.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"
#include "shell/AlbumPageServices.h"

namespace {

constexpr int kDefaultFontSize = 48;
// Also used for a stored duration of zero or less, and when no effect is selected.
constexpr int kDefaultDuration = 10;
// The boxes' ranges, as their spin buttons give them.
constexpr int kMinFontSize = 20, kMaxFontSize = 200;
constexpr int kMinDuration = 1, kMaxDuration = 90;
constexpr COLORREF kDefaultFontColor = RGB(176, 80, 0);

// The controls the check box switches; the background colour and the check itself stay enabled.
constexpr UINT kSwitchedControls[] = {IDC_TITLE_TEXT,       IDC_TITLE_FONT_SIZE,    IDC_TITLE_FONT_SIZE_SPIN,
                                      IDC_TITLE_FONT_COLOR, IDC_TITLE_PREVIEW,      IDC_TITLE_EFFECT,
                                      IDC_TITLE_DURATION,   IDC_TITLE_DURATION_SPIN};

}  // namespace

BEGIN_MESSAGE_MAP(CAlbumTitleCreditPage, CPropertyPage)
ON_BN_CLICKED(IDC_TITLE_ENABLE, OnEnableClicked)
ON_BN_CLICKED(IDC_TITLE_PREVIEW, OnPreview)
ON_CBN_SELCHANGE(IDC_TITLE_EFFECT, OnEffectChange)
ON_EN_CHANGE(IDC_TITLE_TEXT, OnTextChanged)
ON_EN_SETFOCUS(IDC_TITLE_TEXT, OnTextFocused)
ON_EN_CHANGE(IDC_TITLE_FONT_SIZE, OnTextChanged)
// The seconds reach the album at once, arrows and wheel included: no later reload of the page
// can then take back a number the box showed.
ON_EN_CHANGE(IDC_TITLE_DURATION, OnTextChanged)
ON_EN_KILLFOCUS(IDC_TITLE_FONT_SIZE, OnNumberBoxLeft)
ON_EN_KILLFOCUS(IDC_TITLE_DURATION, OnNumberBoxLeft)
ON_MESSAGE(WM_COLOR_PICKED, OnColorPicked)
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CAlbumTitleCreditPage::CAlbumTitleCreditPage() : CPropertyPage(IDD_TITLE_CREDIT_PAGE) {
  // SetSettings with a null record reads the enabled flag and effect name out of m_local, so both
  // need a defined start: disabled, with an empty name.
  std::memset(&m_local, 0, sizeof m_local);
}

CAlbumTitleCreditPage::~CAlbumTitleCreditPage() = default;

void CAlbumTitleCreditPage::Init(LPCTSTR lpszEffectList, int nKind) {
  m_strEffectList.Format("%s", lpszEffectList != nullptr ? lpszEffectList : "");
  m_nKind = nKind;
}

// Without a window the caption is dropped, not remembered, so call this after the page is created.
// The same goes for ShowEnableCheck.
void CAlbumTitleCreditPage::SetCaption(UINT nStringId) {
  if (GetSafeHwnd() != nullptr) SetDlgItemText(IDC_TITLE_ENABLE, LoadLangString(nStringId));
}

void CAlbumTitleCreditPage::ShowEnableCheck(BOOL bShow) {
  if (CWnd* check = GetSafeHwnd() != nullptr ? GetDlgItem(IDC_TITLE_ENABLE) : nullptr)
    check->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// The calls in this class run it from members to controls; ReadControls does the reverse. Its
// first run also attaches the control members, so the spin, combo and colour members have no
// window before that.
void CAlbumTitleCreditPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TITLE_DURATION_SPIN, m_spinDuration);
  DDX_Control(pDX, IDC_TITLE_EFFECT, m_comboEffect);
  DDX_Control(pDX, IDC_TITLE_FONT_SIZE_SPIN, m_spinFontSize);
  DDX_Control(pDX, IDC_TITLE_FONT_COLOR, m_btnFontColor);
  DDX_Control(pDX, IDC_TITLE_BACK_COLOR, m_btnBackColor);
  DDX_Text(pDX, IDC_TITLE_TEXT, m_strText);
  DDX_Check(pDX, IDC_TITLE_ENABLE, m_bEnabled);
  DDX_Text(pDX, IDC_TITLE_FONT_SIZE, m_nFontSize);
  DDX_CBIndex(pDX, IDC_TITLE_EFFECT, m_nEffect);
  DDX_Text(pDX, IDC_TITLE_DURATION, m_nDuration);
}

BOOL CAlbumTitleCreditPage::OnInitDialog() {
  m_bLoading = TRUE;
  // The base call runs the data exchange that attaches the controls used below.
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_TITLE_CREDIT_PAGE);
  m_brushPage.CreateSolidBrush(GetSkinColor(SKIN_COLOR_ORGANIZE_PAGE_2));
  m_btnFontColor.SetColor(GetSkinColor(SKIN_COLOR_ORGANIZE_PAGE_2));
  m_btnBackColor.SetColor(GetSkinColor(SKIN_COLOR_ORGANIZE_PAGE_2));
  m_spinFontSize.SetRange32(kMinFontSize, kMaxFontSize);
  m_spinDuration.SetRange32(kMinDuration, kMaxDuration);
  m_nFontSize = kDefaultFontSize;
  m_nDuration = kDefaultDuration;
  LoadEffects();
  // LoadEffects left m_nEffect at 0, so this selects the first effect as well as showing the
  // default numbers.
  UpdateData(FALSE);
  CRect client;
  GetClientRect(&client);
  // Both widths are measured before any shifting; OnSize works out every later layout from them,
  // so they must not be taken again from a narrowed page.
  m_nTemplateWidth = client.Width();
  if (CWnd* text = GetDlgItem(IDC_TITLE_TEXT)) {
    CRect rc;
    text->GetWindowRect(&rc);
    m_nTextWidth = rc.Width();
  }
  m_bLoading = FALSE;
  // Set last: OnSize and SaveSettings do nothing until the widths, the effect list and the
  // controls are ready.
  m_bInitialized = TRUE;
  return TRUE;
}

int CAlbumTitleCreditPage::GetLeastWidth() const {
  return m_bInitialized ? TitlePageLeastWidth(m_nTemplateWidth, m_nTextWidth) : 0;
}

void CAlbumTitleCreditPage::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  if (!m_bInitialized || cx <= 0) return;
  const int shift = TitlePageShift(m_nTemplateWidth, m_nTextWidth, cx);
  // The shift is a total from the template layout, and only the difference from the one in place
  // is applied. With m_nShift at 10 and a new shift of 30, controls move 20 further left; going
  // back to 0 then gives -30 and moves them right again.
  const int by = shift - m_nShift;
  CWnd* text = GetDlgItem(IDC_TITLE_TEXT);
  if (by == 0 || text == nullptr) return;
  CRect box;
  text->GetWindowRect(&box);
  ScreenToClient(&box);
  // Everything that starts right of the text box moves with its right edge; only the text box
  // changes its size, so the drop-down list keeps its height.
  for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
    CRect rc;
    child->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The text box's right edge was measured before the loop and the box is resized after it, so
    // all children are tested against the same old edge. Moving and narrowing by the same amount
    // keeps these controls right of the box for the next pass.
    if (rc.left >= box.right)
      child->SetWindowPos(nullptr, rc.left - by, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  text->SetWindowPos(nullptr, 0, 0, box.Width() - by, box.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_nShift = shift;
  Invalidate();
}

// Each effect is copied to the heap, and the same pointer goes into the combo's item data and
// g_titleEffectList. The page does not delete these entries, and they must outlive the combo's use
// of them.
void CAlbumTitleCreditPage::LoadEffects() {
  const CString folder = CDVDProject::GetExeFilePath();
  const CString effects = folder + (m_nKind == 1 ? "/title/effects" : "/credit/effects");
  std::vector<std::string> refused;
  const std::vector<_TITLE_EFFECT> entries = ReadTitleEffectList(m_strEffectList, effects, &refused);
  for (const std::string& path : refused)
    WriteErrorLog("Effect file path too long, left out: %s", path.c_str());
  for (const _TITLE_EFFECT& read : entries) {
    auto* entry = new _TITLE_EFFECT(read);
    // The index comes from AddString, since a sorting combo may not put the new entry last.
    const int index = m_comboEffect.AddString(TranslateDictionaryWord(entry->szName));
    m_comboEffect.SetItemDataPtr(index, entry);
    g_titleEffectList.Add(entry);
  }
  m_nEffect = 0;
}

// A combo entry's text can't be changed in place, so each is deleted and inserted again at its
// index with its data pointer restored. InsertString does not sort, so the indexes hold and the
// old selection can be set again by number.
void CAlbumTitleCreditPage::RelabelEffects() {
  if (m_comboEffect.GetSafeHwnd() == nullptr) return;
  const int selected = m_comboEffect.GetCurSel();
  for (int i = 0; i < m_comboEffect.GetCount(); ++i) {
    void* data = m_comboEffect.GetItemDataPtr(i);
    // GetItemDataPtr reports failure as -1, not null, so both are tested before the pointer is
    // used.
    if (data == nullptr || data == reinterpret_cast<void*>(-1)) continue;
    m_comboEffect.DeleteString(static_cast<UINT>(i));
    m_comboEffect.InsertString(i, TranslateDictionaryWord(static_cast<const _TITLE_EFFECT*>(data)->szName));
    m_comboEffect.SetItemDataPtr(i, data);
  }
  m_comboEffect.SetCurSel(selected);
}

const _TITLE_EFFECT* CAlbumTitleCreditPage::SelectedEffect() {
  const int selected = m_comboEffect.GetSafeHwnd() != nullptr ? m_comboEffect.GetCurSel() : CB_ERR;
  if (selected == CB_ERR) return nullptr;
  void* data = m_comboEffect.GetItemDataPtr(selected);
  return data == reinterpret_cast<void*>(-1) ? nullptr : static_cast<const _TITLE_EFFECT*>(data);
}

CString CAlbumTitleCreditPage::GetSelectedEffectFile() {
  const _TITLE_EFFECT* effect = SelectedEffect();
  return effect != nullptr ? CString(effect->szEffectFile) : CString();
}

int CAlbumTitleCreditPage::GetSelectedEffectDuration() {
  const _TITLE_EFFECT* effect = SelectedEffect();
  return effect != nullptr ? effect->nDefaultDuration : kDefaultDuration;
}

void CAlbumTitleCreditPage::ReadControls() {
  // Read one by one rather than through the data exchange, which would put a message box in
  // front of the user for a font size edit emptied while typing.
  GetDlgItemText(IDC_TITLE_TEXT, m_strText);
  // EnableControls and FillRecord use this member, so the controls must be read before either
  // runs.
  m_bEnabled = IsDlgButtonChecked(IDC_TITLE_ENABLE) == BST_CHECKED;
  // Both numbers are held to their boxes' ranges; an emptied box, as while typing, keeps the last.
  HoldKeptNumberBox(this, IDC_TITLE_FONT_SIZE, m_keptSize, kMinFontSize, kMaxFontSize, m_nFontSize, FALSE);
  HoldKeptNumberBox(this, IDC_TITLE_DURATION, m_keptDuration, kMinDuration, kMaxDuration, m_nDuration, FALSE);
  m_nEffect = m_comboEffect.GetCurSel();
}

// Refreshes all the edited members, not just the duration. Without a window it returns the last
// value set.
int CAlbumTitleCreditPage::GetDuration() {
  if (GetSafeHwnd() != nullptr) ReadControls();
  return m_nDuration;
}

// Compares file names without regard to case. No match also gives 0, the same as a match on the
// first entry, so SetSettings compares the names again to tell the two apart. The combo must have
// its window.
int CAlbumTitleCreditPage::FindEffect(LPCTSTR lpszFile) {
  const CString file(lpszFile != nullptr ? lpszFile : "");
  for (int i = 0; i < m_comboEffect.GetCount(); ++i) {
    const auto* entry = static_cast<const _TITLE_EFFECT*>(m_comboEffect.GetItemDataPtr(i));
    if (entry != nullptr && file.CompareNoCase(entry->szEffectFile) == 0) return i;
  }
  return 0;
}

void CAlbumTitleCreditPage::EnableControls() {
  for (UINT id : kSwitchedControls)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_bEnabled);
}

void CAlbumTitleCreditPage::SetSettings(_ALBUM_TEXT_SETTINGS* pSettings, CDVDAlbumImage* pAlbum) {
  m_bLoading = TRUE;
  if (pSettings != nullptr) {
    // A stored duration of 0 shows as 10; the record itself is not touched until a save.
    m_nDuration = pSettings->nDuration > 0 ? pSettings->nDuration : kDefaultDuration;
    m_nFontSize = pSettings->nFontSize;
    m_btnFontColor.m_crColor = pSettings->clrFont;
    m_btnBackColor.m_crColor = pSettings->clrBackground;
    CString text(pSettings->szText);
    // The edit control needs CR LF line ends, while the record keeps bare LF; FillRecord converts
    // back.
    CDVDProject::Unix2Dos(text);
    m_strText = text;
    // Must come before FindEffect below, which looks up the effect name in m_local.
    m_local = *pSettings;
    m_pSettings = pSettings;
    m_pAlbum = pAlbum;
    m_bEnabled = pSettings->bEnabled;
  } else {
    // Text, font and duration go back to defaults, but the background colour, enabled flag and
    // effect file stay as they last were.
    m_nDuration = kDefaultDuration;
    m_nFontSize = kDefaultFontSize;
    m_btnFontColor.m_crColor = kDefaultFontColor;
    m_strText.Empty();
    m_local.szText[0] = '\0';
    m_local.clrFont = kDefaultFontColor;
    m_local.clrBackground = m_btnBackColor.m_crColor;
    m_local.nFontSize = kDefaultFontSize;
    m_pSettings = nullptr;
    m_pAlbum = nullptr;
    m_bEnabled = m_local.bEnabled;
  }
  if (m_btnFontColor.GetSafeHwnd() != nullptr) m_btnFontColor.Invalidate();
  if (m_btnBackColor.GetSafeHwnd() != nullptr) m_btnBackColor.Invalidate();
  m_nEffect = m_comboEffect.GetSafeHwnd() != nullptr ? FindEffect(m_local.szEffectFile) : 0;
  m_bEffectStandIn = FALSE;
  if (pSettings != nullptr) {
    const auto* shown = m_comboEffect.GetSafeHwnd() != nullptr && m_comboEffect.GetCount() > 0
                            ? static_cast<const _TITLE_EFFECT*>(m_comboEffect.GetItemDataPtr(m_nEffect))
                            : nullptr;
    // If the list lacks the record's effect, FindEffect gives 0, the names differ and the flag is
    // set, so SaveSettings keeps the record's own name. A record that really names the first
    // effect also gets 0, but compares equal.
    m_bEffectStandIn =
        shown == nullptr || CString(pSettings->szEffectFile).CompareNoCase(shown->szEffectFile) != 0;
  }
  // Numbers kept for the previous record must not be applied to this one.
  m_keptSize.reset();
  m_keptDuration.reset();
  if (GetSafeHwnd() != nullptr) {
    UpdateData(FALSE);
    if (pSettings != nullptr) {
      // Remembers the stored number with the text shown for it, so a size outside the box's range,
      // such as 12, is not pulled to 20 by a save that left the box alone.
      m_keptSize = KeepShownNumber(this, IDC_TITLE_FONT_SIZE, m_nFontSize);
      m_keptDuration = KeepShownNumber(this, IDC_TITLE_DURATION, m_nDuration);
    }
    EnableControls();
    // A text that came with the project: its characters no face draws were logged as it opened.
    if (CWnd* edit = GetDlgItem(IDC_TITLE_TEXT)) m_missing.Loaded(edit->GetSafeHwnd(), m_strText, CString());
  }
  m_bLoading = FALSE;
}

// Later saves find no record and go into m_local alone.
void CAlbumTitleCreditPage::ForgetSettings() {
  m_pSettings = nullptr;
  m_pAlbum = nullptr;
}

void CAlbumTitleCreditPage::FillRecord(_ALBUM_TEXT_SETTINGS& record, const char* effectFile, int nDuration) {
  // Zeroing everything first makes the bytes behind the strings equal from save to save, which the
  // memcmp in SaveSettings relies on. It also means effectFile must not point into the record
  // being filled.
  std::memset(&record, 0, sizeof record);
  record.bEnabled = m_bEnabled;
  record.clrFont = m_btnFontColor.m_crColor;
  record.clrBackground = m_btnBackColor.m_crColor;
  record.nFontSize = m_nFontSize;
  CString text(m_strText);
  CDVDProject::Dos2Unix(text);
  CopyTextField(record.szText, sizeof record.szText, text);
  CopyTextField(record.szEffectFile, sizeof record.szEffectFile, effectFile);
  record.nDuration = nDuration;
}

int CAlbumTitleCreditPage::SaveSettings() {
  if (!m_bInitialized || GetSafeHwnd() == nullptr) return 0;
  ReadControls();
  // Leaves before anything is written, so a missing selection can't damage the record.
  if (m_comboEffect.GetCurSel() == CB_ERR) return -1;
  const _TITLE_EFFECT* effect = SelectedEffect();
  if (effect == nullptr) return 0;
  if (m_pSettings == nullptr) {
    // Without an album record the duration comes from the effect, not from the box.
    FillRecord(m_local, effect->szEffectFile, effect->nDefaultDuration);
    return 0;
  }
  // This copy serves twice: to detect a change, and to supply the old effect name after FillRecord
  // has cleared the record.
  const _ALBUM_TEXT_SETTINGS kept = *m_pSettings;
  FillRecord(*m_pSettings, m_bEffectStandIn ? kept.szEffectFile : effect->szEffectFile, m_nDuration);
  m_local = *m_pSettings;
  if (std::memcmp(&kept, m_pSettings, sizeof kept) == 0) return 0;
  // The album the record belongs to, which is not always the one the editor shows by now.
  if (m_pAlbum != nullptr) {
    m_pAlbum->Put_bDirty(1);
    m_pAlbum->Put_bEncodeDirty(1);
  }
  if (auto* options = static_cast<AlbumOptionsOneDlg*>(GetWindowRegistry()->m_pAlbumOptionsOne);
      options != nullptr && options->GetSafeHwnd() != nullptr)
    options->RebuildTimeline();
  return 1;
}

void CAlbumTitleCreditPage::OnEffectChange() {
  if (m_bLoading) return;
  // Cleared before the box is set below, because that can raise a change message whose handler
  // saves at once; the picked effect must be written by then.
  m_bEffectStandIn = FALSE;
  // The new effect's default duration shows, and the save below notices the change like any
  // other edit: the album becomes dirty and the timeline shows the new length.
  m_nDuration = GetSelectedEffectDuration();
  SetDlgItemInt(IDC_TITLE_DURATION, static_cast<UINT>(m_nDuration), FALSE);
  SaveSettings();
}

// Reads the check first, since EnableControls works from m_bEnabled. Setting the check from code
// sends no click, so no loading test is needed.
void CAlbumTitleCreditPage::OnEnableClicked() {
  ReadControls();
  EnableControls();
  SaveSettings();
}

// Serves the text, size and duration boxes alike, so the glyph check fetches the text box's
// content itself.
void CAlbumTitleCreditPage::OnTextChanged() {
  if (m_bLoading) return;
  SaveSettings();
  if (CWnd* edit = GetDlgItem(IDC_TITLE_TEXT)) {
    CString text;
    edit->GetWindowText(text);
    m_missing.Check(edit->GetSafeHwnd(), text, CString(), m_nKind == 1 ? "album title" : "album credits");
  }
}

// The balloon comes back where the user is about to read or type the text.
void CAlbumTitleCreditPage::OnTextFocused() {
  if (CWnd* edit = GetDlgItem(IDC_TITLE_TEXT)) {
    CString text;
    edit->GetWindowText(text);
    m_missing.Loaded(edit->GetSafeHwnd(), text, CString());
  }
}

// A box left showing what it does not hold (emptied, or under its range) shows the value used.
void CAlbumTitleCreditPage::OnNumberBoxLeft() {
  if (m_bLoading || !m_bInitialized) return;
  HoldKeptNumberBox(this, IDC_TITLE_FONT_SIZE, m_keptSize, kMinFontSize, kMaxFontSize, m_nFontSize, TRUE);
  HoldKeptNumberBox(this, IDC_TITLE_DURATION, m_keptDuration, kMinDuration, kMaxDuration, m_nDuration, TRUE);
}

void CAlbumTitleCreditPage::OnPreview() {
  // Saved first so the parent finds the current settings; its message is posted and handled after
  // this handler returns.
  SaveSettings();
  if (m_nNotifyMessage != 0)
    if (CWnd* parent = GetParent()) parent->PostMessage(m_nNotifyMessage, 0, 0);
}

LRESULT CAlbumTitleCreditPage::OnColorPicked(WPARAM, LPARAM) {
  // FillRecord takes the colours from the buttons themselves, so the message parameters are not
  // needed.
  SaveSettings();
  return 0;
}

HBRUSH CAlbumTitleCreditPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  // Colour messages can arrive before OnInitDialog has made the brush.
  if (pWnd == nullptr || m_brushPage.GetSafeHandle() == nullptr) return brush;
  if (pWnd->GetDlgCtrlID() == IDC_TITLE_FONT_COLOR) return static_cast<HBRUSH>(m_brushPage.GetSafeHandle());
  char className[16] = {};
  ::GetClassName(pWnd->GetSafeHwnd(), className, sizeof className);
  const CString cls(className);
  // Disabled edit boxes also ask with CTLCOLOR_STATIC; the class test leaves them their normal
  // background.
  if ((cls.CompareNoCase("Static") == 0 || cls.CompareNoCase("Button") == 0) &&
      nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brushPage.GetSafeHandle());
  }
  return brush;
}

BOOL CAlbumTitleCreditPage::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_ORGANIZE_PAGE_2));
  return TRUE;
}

// The effect names are not renewed here; that takes a call to RelabelEffects.
LRESULT CAlbumTitleCreditPage::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_TITLE_CREDIT_PAGE);
  Invalidate();
  return 1;
}
