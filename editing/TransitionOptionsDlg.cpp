/*
 * Edits one slide's transition and durations in a dialog, through helper functions that also serve
 * other pages with the same controls. OnInitDialog prepares the controls and Load copies the
 * slide's values into the members and from there to the screen. Handlers then change only members
 * and controls, until OnOK reads the fields and Save writes the slide. The slideedit functions
 * decide which durations are shown and stored, and transition names are matched against the shared
 * transition list.
 */
#include "editing/TransitionOptionsDlg.h"

#include "controls/NumberBox.h"
#include "editing/SlideEditRules.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "services/LanguageFile.h"
#include "services/SkinMinor.h"
#include "services/TransitionList.h"

// The rows follow the list's order (a row is its entry's index) and show the names in the language
// of the moment; the slide keeps the entry's own name.
void FillTransitionCombo(CComboBox& combo) {
  // Emptying first lets the combo be filled again. Rows match entries only in a combo without the
  // CBS_SORT style, because AddString would otherwise insert alphabetically.
  combo.ResetContent();
  CTransitionEntryArray* transitions = GetTransitionList();
  for (int i = 0; i < transitions->GetSize(); ++i)
    combo.AddString(TransitionShownName(transitions->GetAt(i)->strName));
}

// Compares the entries' own names, not the translated ones the combo shows; of names differing
// only in case the first wins.
int FindTransitionEntry(const CString& name) {
  if (name.IsEmpty()) return -1;
  CTransitionEntryArray* transitions = GetTransitionList();
  for (int i = 0; i < transitions->GetSize(); ++i)
    if (transitions->GetAt(i)->strName.CompareNoCase(name) == 0) return i;
  return -1;
}

void FixZeroCustomDurations(CWnd& page, int& nOne, int& nTwo) {
  // Typed seconds are held to the spin buttons' range; past it the box shows the top at once.
  int one = nOne, two = nTwo;
  // Both boxes are held before either result is tested, so a bad first field does not keep the
  // second from being corrected. The work is done on copies, which leaves the caller's values
  // alone on failure.
  const BOOL okOne = HoldNumberBox(&page, IDC_SLIDE_TRANSITION_DURATION, 0, kMaxSlideSeconds, one, FALSE);
  const BOOL okTwo = HoldNumberBox(&page, IDC_SLIDE_PHOTO_DURATION, 0, kMaxSlideSeconds, two, FALSE);
  if (!okOne || !okTwo) return;
  nOne = one;
  // Typing 0 and 0 gives 0 and 1. Writing the 1 raises EN_CHANGE again, but that nested call finds
  // 0 and 1, has nothing to fix and ends there.
  if (slideedit::FixZeroDurations(one, two)) page.SetDlgItemInt(IDC_SLIDE_PHOTO_DURATION, two, FALSE);
  nTwo = two;
}

void DDX_SlideDurations(CDataExchange* pDX, int& nOne, int& nTwo, int& nAlbumOne, int& nAlbumTwo,
                        int& nRadio) {
  DDX_Text(pDX, IDC_SLIDE_TRANSITION_DURATION, nOne);
  DDX_Text(pDX, IDC_SLIDE_PHOTO_DURATION, nTwo);
  DDX_Text(pDX, IDC_SLIDE_ALBUM_TRANSITION, nAlbumOne);
  DDX_Text(pDX, IDC_SLIDE_ALBUM_PHOTO, nAlbumTwo);
  // Transfers the index within the radio group that starts at this id; -1 means that no button is
  // checked.
  DDX_Radio(pDX, IDC_SLIDE_DURATION_ALBUM, nRadio);
}

// Asks the button itself instead of calling UpdateData, which would fail on a half-typed number.
// With neither button checked the answer is Album.
int CheckedDurationRadio(CWnd& page) {
  return page.IsDlgButtonChecked(IDC_SLIDE_DURATION_CUSTOM) == BST_CHECKED ? slideedit::kCustom
                                                                           : slideedit::kAlbum;
}

// A control the template lacks is skipped, so pages without the labels can use this too.
void EnableCustomDurations(CWnd& page) {
  const BOOL custom = CheckedDurationRadio(page) == slideedit::kCustom;
  for (const int id : {IDC_SLIDE_TRANSITION_DURATION, IDC_SLIDE_TRANSITION_SPIN, IDC_SLIDE_TRANSITION_LABEL,
                       IDC_SLIDE_PHOTO_DURATION, IDC_SLIDE_PHOTO_SPIN, IDC_SLIDE_PHOTO_LABEL})
    if (CWnd* control = page.GetDlgItem(id)) control->EnableWindow(custom);
}

// Without an album nAlbumOne and nAlbumTwo keep the values the caller put in them.
slideedit::DurationChoice LoadSlideDurations(const CDVDImage& slide, const CDVDAlbumImage* pAlbum,
                                             int& nAlbumOne, int& nAlbumTwo) {
  if (pAlbum != nullptr) {
    nAlbumOne = pAlbum->Get_nOneDuration(-1);
    nAlbumTwo = pAlbum->Get_nTwoDuration(-1);
  }
  return slideedit::LoadDurations(slide.Get_nOneDuration(), slide.Get_nTwoDuration(), pAlbum != nullptr,
                                  nAlbumOne, nAlbumTwo);
}

void StoreSlideDurations(CDVDImage& slide, const slideedit::DurationChoice& shown, bool bHasAlbum) {
  // Both adjustments come before the two Put calls, because the second one still needs the slide's
  // present durations.
  slideedit::DurationChoice stored = slideedit::StoredDurations(shown, bHasAlbum);
  if (const CDVDAlbumImage* album = bHasAlbum ? slide.GetAlbum() : nullptr)
    stored = slideedit::KeepAlbumDurations(stored, slide.Get_nOneDuration(), slide.Get_nTwoDuration(),
                                           album->Get_nOneDuration(-1), album->Get_nTwoDuration(-1));
  slide.Put_nOneDuration(stored.one);
  slide.Put_nTwoDuration(stored.two);
}

// The combo's row serves directly as the list index, so the combo must have been filled by
// FillTransitionCombo. With no selection (-1) the preview is left as it is.
void PlaySelectedTransition(const CComboBox& combo, CTransitionPreviewStatic& preview) {
  const int entry = combo.GetCurSel();
  CTransitionEntryArray* transitions = GetTransitionList();
  if (entry >= 0 && entry < transitions->GetSize())
    preview.PlayTransition(transitions->GetAt(entry)->pfnFactory);
}

BEGIN_MESSAGE_MAP(CTransitionOptionsDlg, CDialog)
ON_BN_CLICKED(IDC_SLIDE_DURATION_ALBUM, OnDurationRadio)
ON_BN_CLICKED(IDC_SLIDE_DURATION_CUSTOM, OnDurationRadio)
ON_BN_CLICKED(IDC_SLIDE_TRANSITION_PREVIEW_BUTTON, OnPreview)
ON_CBN_SELCHANGE(IDC_SLIDE_TRANSITION_COMBO, OnSelChangeTransition)
ON_EN_CHANGE(IDC_SLIDE_TRANSITION_DURATION, OnDurationChange)
ON_EN_CHANGE(IDC_SLIDE_PHOTO_DURATION, OnDurationChange)
END_MESSAGE_MAP()

CTransitionOptionsDlg::CTransitionOptionsDlg(CDVDImage* pImage, CWnd* pParent)
    : CDialog(IDD_TRANSITION_OPTIONS, pParent), m_pImage(pImage), m_preview(&m_clrPreview, 0) {}

CTransitionOptionsDlg::~CTransitionOptionsDlg() = default;

void CTransitionOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SLIDE_DIALOG_BANNER, m_banner);
  DDX_Control(pDX, IDC_SLIDE_TRANSITION_COMBO, m_comboTransition);
  DDX_Control(pDX, IDC_SLIDE_TRANSITION_SPIN, m_spinTransition);
  DDX_Control(pDX, IDC_SLIDE_PHOTO_SPIN, m_spinPhoto);
  DDX_SlideDurations(pDX, m_nCustomOne, m_nCustomTwo, m_nAlbumOne, m_nAlbumTwo, m_nRadio);
}

BOOL CTransitionOptionsDlg::OnInitDialog() {
  // The base class runs the first data exchange, which attaches the combo and spin members; they
  // cannot be used before this.
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_TRANSITION_OPTIONS);
  // Without a slide the combo stays empty and m_bInitializing stays TRUE, so typed durations are
  // ignored.
  if (m_pImage == nullptr) return FALSE;
  m_spinTransition.SendMessage(UDM_SETRANGE32, 0, kMaxSlideSeconds);
  m_spinPhoto.SendMessage(UDM_SETRANGE32, 0, kMaxSlideSeconds);
  FillTransitionCombo(m_comboTransition);
  const int entry = FindTransitionEntry(m_pImage->Get_strTransName());
  // SetCurSel sends no CBN_SELCHANGE, so choosing a row here does not count as the user's pick.
  m_comboTransition.SetCurSel(entry >= 0 ? entry : 0);
  m_preview.SubclassDlgItem(IDC_TRANSITION_PREVIEW, this);
  Load();
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(3));
  // Cleared only after Load, whose UpdateData writes the edits and so raises EN_CHANGE for each.
  m_bInitializing = FALSE;
  return TRUE;
}

void CTransitionOptionsDlg::Load() {
  const slideedit::DurationChoice shown =
      LoadSlideDurations(*m_pImage, m_pImage->GetAlbum(), m_nAlbumOne, m_nAlbumTwo);
  m_nRadio = shown.radio, m_nCustomOne = shown.one, m_nCustomTwo = shown.two;
  const CString& name = m_pImage->Get_strTransName();
  // A name the list does not hold leaves the combo on the first row, where OnInitDialog put it.
  const int entry = FindTransitionEntry(name);
  if (name.IsEmpty())
    m_comboTransition.SetCurSel(0);
  else if (entry >= 0)
    m_comboTransition.SetCurSel(entry);
  // The radio buttons must be set before EnableCustom, which reads them from the screen and not
  // from m_nRadio.
  UpdateData(FALSE);
  EnableCustom();
}

void CTransitionOptionsDlg::EnableCustom() {
  EnableCustomDurations(*this);
}

// Switching to Album only disables the custom fields; their numbers stay for a switch back.
void CTransitionOptionsDlg::OnDurationRadio() {
  m_nRadio = CheckedDurationRadio(*this);
  EnableCustom();
}

void CTransitionOptionsDlg::OnPreview() {
  PlaySelectedTransition(m_comboTransition, m_preview);
}

// The pick is never taken back, so returning to the first choice still counts as one; Save then
// compares the names.
void CTransitionOptionsDlg::OnSelChangeTransition() {
  m_bPicked = TRUE;
  OnPreview();
}

void CTransitionOptionsDlg::OnDurationChange() {
  // While the dialog is being filled one edit may still hold an old value, and correcting the pair
  // then would overwrite what Load is showing.
  if (m_bInitializing) return;
  FixZeroCustomDurations(*this, m_nCustomOne, m_nCustomTwo);
}

void CTransitionOptionsDlg::OnOK() {
  // The values are read before the dialog ends; a field that is not a number keeps it open.
  if (!UpdateData(TRUE)) return;
  // A modal dialog's window lasts until this handler has returned, so Save can still read the
  // combo.
  CDialog::OnOK();
  Save();
}

// The durations are stored on every OK, the transition only after a pick.
void CTransitionOptionsDlg::Save() {
  if (m_pImage == nullptr) return;
  StoreSlideDurations(*m_pImage, {m_nRadio, m_nCustomOne, m_nCustomTwo}, m_pImage->GetAlbum() != nullptr);
  // A transition the list does not hold (or none) shows as the first entry, one it holds in other
  // letter cases as that entry; only an entry the user picks replaces it, so OK for the durations
  // alone keeps the slide's transition as stored.
  const int entry = m_comboTransition.GetCurSel();
  CTransitionEntryArray* transitions = GetTransitionList();
  // This comparison minds letter case, unlike FindTransitionEntry: a slide holding "fade" takes
  // "Fade" when the user picks that entry, while picking an identical name writes nothing.
  if (m_bPicked && entry >= 0 && entry < transitions->GetSize() &&
      transitions->GetAt(entry)->strName != m_pImage->Get_strTransName())
    m_pImage->Set_strTransName(transitions->GetAt(entry)->strName);
}
