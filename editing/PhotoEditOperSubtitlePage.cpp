/*
 * Shows one slide's subtitle and the album's subtitle font, and carries the edits back along two
 * separate paths. OnInitDialog fills the controls from the slide and album set beforehand, records
 * the font controls' state in m_shown and then clears m_bHold, which lets SaveFont work. Font
 * edits stay in the controls until OnDestroy calls SaveFont, which writes just the values that
 * differ from m_shown to the album and the settings. The page writes text to slides only in
 * OnApplyToAll and OnClearAll; a single slide's edited text stays in m_strSubtitle for the host to
 * fetch.
 */
#include "editing/PhotoEditOperSubtitlePage.h"

#include <algorithm>
#include <vector>

#include "editing/PhotoEditPagePaint.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/SubtitleFont.h"
#include "modules/data/TextMacro.h"
#include "platform/gdi/FontEngine.h"
#include "platform/kernel/FileFind.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "services/AppSettings.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/LossQuestion.h"
#include "services/UIHelpers.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_REMOVE_ALL_SUBTITLES = 5231;

}  // namespace

namespace {

constexpr UINT IDC_SUBTITLE_TEXT = 1307;
constexpr UINT IDC_SUBTITLE_ADD_MACRO = 1315;
constexpr UINT IDC_SUBTITLE_MODIFY_FONT = 1495;
constexpr UINT IDC_SUBTITLE_FONT = 1314;
constexpr UINT IDC_SUBTITLE_CHARSET = 1243;
constexpr UINT IDC_SUBTITLE_SIZE = 1223;
constexpr UINT IDC_SUBTITLE_SIZE_SPIN = 1228;
// EnableFontControls switches these as one group. The first four numbers repeat the font, charset,
// size and spin constants above, so renumbering one of those means changing it here too.
constexpr UINT kFontControls[7] = {1314, 1243, 1223, 1228, 1501, 1499, 1500};
constexpr UINT IDR_SUBTITLE_OPTIONS = 250;
constexpr UINT ID_SUBTITLE_APPLY_ALL = 32880;
constexpr UINT ID_SUBTITLE_CLEAR_ALL = 32881;
// OnMacro turns these ids into macro indexes by subtraction, 32883 giving 0 and 32891 giving 8, so
// the menu ids must stay consecutive and in the order of CTextMacro's indexes.
constexpr UINT ID_SUBTITLE_MACRO_FIRST = 32883;
constexpr UINT ID_SUBTITLE_MACRO_LAST = 32891;
// The dialog check, the spin range and the clamp in SaveFont share these limits.
constexpr UINT kMinFontSize = 16;
constexpr UINT kMaxFontSize = 36;

}  // namespace

IMPLEMENT_DYNCREATE(CPhotoEditOperSubtitlePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPhotoEditOperSubtitlePage, CPropertyPage)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_SUBTITLE_ADD_MACRO, OnAddMacro)
ON_BN_CLICKED(IDC_SUBTITLE_MODIFY_FONT, OnModifyFont)
ON_EN_CHANGE(IDC_SUBTITLE_TEXT, OnSubtitleChanged)
ON_COMMAND(ID_SUBTITLE_APPLY_ALL, OnApplyToAll)
ON_COMMAND(ID_SUBTITLE_CLEAR_ALL, OnClearAll)
ON_COMMAND_RANGE(ID_SUBTITLE_MACRO_FIRST, ID_SUBTITLE_MACRO_LAST, OnMacro)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CPhotoEditOperSubtitlePage::CPhotoEditOperSubtitlePage() : CPropertyPage(IDD_PHOTO_EDIT_SUBTITLE) {}

CPhotoEditOperSubtitlePage::~CPhotoEditOperSubtitlePage() = default;

void CPhotoEditOperSubtitlePage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SUBTITLE_FONT, m_comboFont);
  DDX_Control(pDX, IDC_SUBTITLE_SIZE_SPIN, m_spinSize);
  DDX_Control(pDX, IDC_SUBTITLE_CHARSET, m_comboCharset);
  DDX_Text(pDX, IDC_SUBTITLE_TEXT, m_strSubtitle);
  DDX_Text(pDX, IDC_SUBTITLE_SIZE, m_nFontSize);
  // Only a size the user typed is checked: the stored one shown and left alone stays.
  if (!pDX->m_bSaveAndValidate || static_cast<int>(m_nFontSize) != m_shown.nFontSize)
    DDV_MinMaxUInt(pDX, m_nFontSize, kMinFontSize, kMaxFontSize);
  DDX_Check(pDX, IDC_SUBTITLE_MODIFY_FONT, m_nModifyFont);
}

BOOL CPhotoEditOperSubtitlePage::OnInitDialog() {
  // The base call runs the first data exchange, which attaches the combo and spin members to their
  // windows; the calls on them below need that.
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PHOTO_EDIT_SUBTITLE);
  m_brushBackground.CreateSolidBrush(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  if (m_pImage != nullptr) m_strSubtitle = m_pImage->Get_strOrgSubtilte();
  m_nModifyFont = 0;
  EnableFontControls(FALSE);

  // Every installed face, as the album properties list them.
  m_arrFontFiles.RemoveAll();
  // Row i of the font combo must stand for m_arrFontFiles[i], because SaveFont looks the path up
  // by the selected row. The combo therefore has to keep the order in which the faces are added.
  const std::vector<pictavo::gdi::FontFileInfo> faces = pictavo::gdi::FontFaceFiles();
  for (const pictavo::gdi::FontFileInfo& face : faces) m_arrFontFiles.Add(face.path.c_str());

  if (m_pAlbum != nullptr) {
    const CDVDSubtitleFont& font = m_pAlbum->GetDVDSubtitleFont();
    // The box shows the stored size, one past its range too (another version's 50).
    const int stored = font.Get_nFontSize();
    // A stored size of 0 or less is shown as 16. m_shown then also holds 16, so leaving the box
    // alone does not write 16 over the stored value.
    m_nFontSize = stored > 0 ? static_cast<UINT>(stored) : kMinFontSize;
    m_spinSize.SetRange32(kMinFontSize, kMaxFontSize);
    m_spinSize.SetPos32(std::clamp<int>(stored, kMinFontSize, kMaxFontSize));
    const CStringArray& charsets = CDVDSubtitleFont::GetCharsetInfoArray();
    for (INT_PTR i = 0; i < charsets.GetSize(); ++i) m_comboCharset.AddString(charsets[i]);
    if (const int charset = font.GetCharsetIndex(); charset != -1) m_comboCharset.SetCurSel(charset);
    for (INT_PTR i = 0; i < m_arrFontFiles.GetSize(); ++i) {
      const int row = m_comboFont.AddString(faces[static_cast<size_t>(i)].name.c_str());
      // Paths are compared without regard to case. If no face matches, the combo has no selection
      // and m_shown.nFont becomes -1, which SaveFont takes as unchanged.
      if (m_arrFontFiles[i].CompareNoCase(font.Get_strFontFileName()) == 0) m_comboFont.SetCurSel(row);
    }
  }
  // This must follow the spin setup, because a spin that writes its position into the edit would
  // leave the clamped number there. With a stored 50 the spin stands at 36 and the edit ends up
  // showing 50.
  UpdateData(FALSE);
  // Taken after everything is filled, since each later test for a user's change compares against
  // it.
  m_shown = {static_cast<int>(m_nFontSize), m_comboFont.GetCurSel(), m_comboCharset.GetCurSel()};
  m_bHold = FALSE;
  return TRUE;
}

void CPhotoEditOperSubtitlePage::EnableFontControls(BOOL bEnable) {
  for (UINT id : kFontControls)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bEnable);
}

// The box only enables or disables the controls. SaveFont goes by changed values and does not look
// at it.
void CPhotoEditOperSubtitlePage::OnModifyFont() {
  UpdateData(TRUE);
  EnableFontControls(m_nModifyFont != 0);
}

void CPhotoEditOperSubtitlePage::OnSubtitleChanged() {
  if (CWnd* edit = GetDlgItem(IDC_SUBTITLE_TEXT)) {
    // Reads the edit directly, without a data exchange, so typing does not trigger the size check;
    // m_strSubtitle keeps its old text meanwhile.
    CString text;
    edit->GetWindowText(text);
    m_missing.Check(edit->GetSafeHwnd(), text, CString(), "subtitle");
  }
}

void CPhotoEditOperSubtitlePage::OnAddMacro() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_SUBTITLE_OPTIONS)) return;
  TranslateMenu(menu.GetSafeHmenu());
  CMenu* popup = menu.GetSubMenu(1);
  CWnd* button = GetDlgItem(IDC_SUBTITLE_ADD_MACRO);
  if (popup == nullptr || button == nullptr) return;
  CRect rect;
  button->GetWindowRect(&rect);
  // Without TPM_RETURNCMD the choice comes back to this page as a WM_COMMAND, where the message
  // map sends the macro ids to OnMacro.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rect.left, rect.bottom, this);
}

void CPhotoEditOperSubtitlePage::InsertMacro(int nIndex) {
  CWnd* edit = GetDlgItem(IDC_SUBTITLE_TEXT);
  if (edit == nullptr) return;
  CString text;
  edit->GetWindowText(text);
  // The macro goes to the end of the text, wherever the caret stands. Setting m_strSubtitle as
  // well keeps GetSubtitle right without a data exchange.
  text += CTextMacro::GetMacroString(nIndex);
  edit->SetWindowText(text);
  m_strSubtitle = text;
  edit->SetFocus();
}

void CPhotoEditOperSubtitlePage::OnMacro(UINT nID) {
  InsertMacro(static_cast<int>(nID - ID_SUBTITLE_MACRO_FIRST));
}

void CPhotoEditOperSubtitlePage::OnApplyToAll() {
  // The exchange comes first: it fetches the text just typed, and a size that fails the range
  // check ends the action before the question is asked.
  if (m_pAlbum == nullptr || !UpdateData(TRUE)) return;
  if (!AskBeforeLoss(
          "The subtitle of all photos will be replaced by new text. Would you like preform this action?"))
    return;
  for (int i = 0; i < m_pAlbum->GetImageCount(); ++i)
    if (CDVDImage* image = m_pAlbum->GetImage(i)) image->Set_strSubtitle(m_strSubtitle);
}

void CPhotoEditOperSubtitlePage::OnClearAll() {
  if (m_pAlbum == nullptr) return;
  if (!AskBeforeLoss(
          LoadLangString(IDS_REMOVE_ALL_SUBTITLES,
                         "The subtitle of all photos will be removed. Would you like preform this action?")))
    return;
  for (int i = 0; i < m_pAlbum->GetImageCount(); ++i)
    if (CDVDImage* image = m_pAlbum->GetImage(i)) image->Set_strSubtitle("");
  // The page's own copy is emptied too; otherwise the edit and GetSubtitle would still give the
  // removed text.
  m_strSubtitle.Empty();
  UpdateData(FALSE);
}

void CPhotoEditOperSubtitlePage::SaveFont() {
  // m_bHold is still TRUE if the page closes before OnInitDialog has finished, when m_shown does
  // not yet describe the controls.
  if (m_bHold || m_pAlbum == nullptr || GetSafeHwnd() == nullptr) return;
  // The page is going away: a size typed outside the range is brought into it rather than
  // reported in a message box nobody could act on.
  BOOL read = FALSE;
  // An empty or non-numeric box leaves `read` FALSE, and the last exchanged size is used instead.
  const UINT typed = GetDlgItemInt(IDC_SUBTITLE_SIZE, &read, FALSE);
  const UINT now = read ? typed : m_nFontSize;
  // A size equal to the shown one skips the clamp, so an untouched 50 stays 50, while a newly
  // typed 72 becomes 36 and a typed 8 becomes 16.
  m_nFontSize =
      static_cast<int>(now) == m_shown.nFontSize ? now : std::clamp(now, kMinFontSize, kMaxFontSize);
  AppSettings* settings = GetAppSettings();
  // `font` is a copy that goes back through the album below, while `defaults` refers to the live
  // settings and changes at once. Only the changed fields are set in each, so the two can go on
  // differing in the others.
  CDVDSubtitleFont font = m_pAlbum->GetDVDSubtitleFont();
  CDVDSubtitleFont& defaults = settings->SubtitleFont.Font;
  const CDVDSubtitleFont defaultsBefore = defaults;
  // Only what the user changed is written: a size the box could not show stays as it was.
  if (const int size = static_cast<int>(m_nFontSize); size != m_shown.nFontSize) {
    font.Set_nFontSize(size);
    defaults.Set_nFontSize(size);
  }
  if (const int row = m_comboFont.GetCurSel();
      row != m_shown.nFont && row >= 0 && row < m_arrFontFiles.GetSize()) {
    font.Set_strFontFileName(m_arrFontFiles[row]);
    defaults.Set_strFontFileName(m_arrFontFiles[row]);
  }
  if (const int row = m_comboCharset.GetCurSel(); row != m_shown.nCharset && row >= 0) {
    const CString name = CDVDSubtitleFont::GetCharsetNameFromIndex(row);
    font.Set_strCharset(name);
    defaults.Set_strCharset(name);
  }
  // Through the album, so that a changed font marks it changed.
  m_pAlbum->SetDVDSubtitleFont(font);
  if (!(defaults == defaultsBefore)) settings->SubtitleFont.Save();
}

void CPhotoEditOperSubtitlePage::OnDestroy() {
  // Must run before the base handler: during WM_DESTROY the child controls still exist, and
  // SaveFont reads the size and selections from them.
  SaveFont();
  CPropertyPage::OnDestroy();
}

LRESULT CPhotoEditOperSubtitlePage::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  return TRUE;
}

void CPhotoEditOperSubtitlePage::OnOK() {
  // Enter in the page must not end it.
}

BOOL CPhotoEditOperSubtitlePage::OnEraseBkgnd(CDC* pDC) {
  return PhotoEditPageEraseBkgnd(*this, pDC);
}

HBRUSH CPhotoEditOperSubtitlePage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // A null brush means the shared painter leaves this control to the base class.
  if (HBRUSH brush = PhotoEditPageCtlColor(m_brushBackground, pDC, pWnd, nCtlColor, FALSE)) return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
