/*
 * Keeps the transition tab's controls and the current slide in step. SetImage drives this:
 * Exchange(TRUE) writes the controls into the slide held so far, the pointer is swapped, and
 * Exchange(FALSE) loads the new slide. m_bHold blocks both directions until OnInitDialog has
 * filled the controls from a slide, and m_bPicked lets a transition name through only after the
 * user has selected one. Duration edits and radio clicks change just the page and reach the slide
 * at the next storing Exchange.
 */
#include "editing/PhotoEditOperTransitionPage.h"

#include "editing/SlideEditRules.h"
#include "editing/TransitionOptionsDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "services/LanguageFile.h"
#include "services/TransitionList.h"
#include "services/UIHelpers.h"

BEGIN_MESSAGE_MAP(CPhotoEditOperTransitionPage, CPropertyPage)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDC_SLIDE_DURATION_ALBUM, OnChoice)
ON_BN_CLICKED(IDC_SLIDE_DURATION_CUSTOM, OnChoice)
ON_BN_CLICKED(IDC_SLIDE_TRANSITION_PREVIEW_BUTTON, OnPreview)
ON_CBN_SELCHANGE(IDC_SLIDE_TRANSITION_COMBO, OnSelChangeTransition)
ON_EN_CHANGE(IDC_SLIDE_TRANSITION_DURATION, OnDurationChange)
ON_EN_CHANGE(IDC_SLIDE_PHOTO_DURATION, OnDurationChange)
END_MESSAGE_MAP()

CPhotoEditOperTransitionPage::CPhotoEditOperTransitionPage()
    : CPropertyPage(IDD_PHOTO_EDIT_TRANSITION), m_preview(&m_clrBackground, 0) {}

CPhotoEditOperTransitionPage::~CPhotoEditOperTransitionPage() = default;

void CPhotoEditOperTransitionPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SLIDE_TRANSITION_COMBO, m_comboTransition);
  DDX_Control(pDX, IDC_SLIDE_PHOTO_SPIN, m_spinPhoto);
  DDX_Control(pDX, IDC_SLIDE_TRANSITION_SPIN, m_spinTransition);
  DDX_SlideDurations(pDX, m_nCustomOne, m_nCustomTwo, m_nAlbumOne, m_nAlbumTwo, m_nChoice);
}

BOOL CPhotoEditOperTransitionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PHOTO_EDIT_TRANSITION);
  m_brushBackground.CreateSolidBrush(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  // Without a slide m_bHold stays TRUE, so Exchange and OnDurationChange do nothing from then on.
  if (m_pImage == nullptr) return FALSE;
  m_spinTransition.SendMessage(UDM_SETRANGE32, 0, kMaxSlideSeconds);
  m_spinPhoto.SendMessage(UDM_SETRANGE32, 0, kMaxSlideSeconds);
  // Has to run before the spins are positioned and UpdateData(FALSE) shows the members. In the
  // pairs, "one" is the transition's seconds and "two" the photo's.
  LoadChoice();
  m_spinTransition.SetPos(m_nCustomOne);
  m_spinPhoto.SetPos(m_nCustomTwo);
  FillTransitionCombo(m_comboTransition);
  // A name that is not in the list shows as the first entry. SetCurSel sends no CBN_SELCHANGE, so
  // m_bPicked stays FALSE and the slide keeps its own name.
  const int entry = FindTransitionEntry(m_pImage->Get_strTransName());
  m_comboTransition.SetCurSel(entry >= 0 ? entry : 0);
  m_preview.SubclassDlgItem(IDC_TRANSITION_PREVIEW, this);
  UpdateData(FALSE);
  // Released only after the controls are filled, because setting the edit fields raises EN_CHANGE.
  m_bHold = FALSE;
  EnableCustom();
  return TRUE;
}

void CPhotoEditOperTransitionPage::LoadChoice() {
  const slideedit::DurationChoice shown = LoadSlideDurations(*m_pImage, m_pAlbum, m_nAlbumOne, m_nAlbumTwo);
  m_nChoice = shown.radio, m_nCustomOne = shown.one, m_nCustomTwo = shown.two;
}

void CPhotoEditOperTransitionPage::SetImage(CDVDImage* pImage) {
  // The store must come before the pointer changes, or the old slide's values would land in the
  // new one. With null, the second Exchange returns at once and the controls keep what they
  // showed.
  Exchange(TRUE);
  m_pImage = pImage;
  if (pImage != nullptr) m_clrBackground = pImage->Get_clrBackground();
  Exchange(FALSE);
}

void CPhotoEditOperTransitionPage::Exchange(BOOL bStore) {
  if (m_bHold || m_pImage == nullptr || GetSafeHwnd() == nullptr) return;
  if (bStore) {
    // A field that fails validation stops the whole store: neither the durations nor the
    // transition are written.
    if (!UpdateData(TRUE)) return;
    StoreSlideDurations(*m_pImage, {m_nChoice, m_nCustomOne, m_nCustomTwo}, m_pAlbum != nullptr);
    // Browsing shows a slide whose transition is unknown with the previous selection; only a
    // transition the user picks reaches the slide.
    if (m_bPicked) {
      const int entry = m_comboTransition.GetCurSel();
      CTransitionEntryArray* transitions = GetTransitionList();
      // No selection, or a row past the list, gives an empty name.
      const CString name =
          entry >= 0 && entry < transitions->GetSize() ? transitions->GetAt(entry)->strName : CString();
      // Picking the transition the slide has is no change.
      if (name != m_pImage->Get_strTransName()) m_pImage->Set_strTransName(name);
    }
    return;
  }
  LoadChoice();
  const CString& name = m_pImage->Get_strTransName();
  const int entry = FindTransitionEntry(name);
  // An empty name selects the first row, while an unknown one leaves the selection as it was.
  if (name.IsEmpty())
    m_comboTransition.SetCurSel(0);
  else if (entry >= 0)
    m_comboTransition.SetCurSel(entry);
  // Each slide shown starts unpicked; otherwise a choice made for the previous slide would be
  // stored into this one.
  m_bPicked = FALSE;
  UpdateData(FALSE);
  EnableCustom();
}

void CPhotoEditOperTransitionPage::EnableCustom() {
  EnableCustomDurations(*this);
}

void CPhotoEditOperTransitionPage::OnChoice() {
  m_nChoice = CheckedDurationRadio(*this);
  EnableCustom();
}

void CPhotoEditOperTransitionPage::OnPreview() {
  PlaySelectedTransition(m_comboTransition, m_preview);
}

void CPhotoEditOperTransitionPage::OnSelChangeTransition() {
  // Browsing the list also counts as a pick: the mark stays set until another slide is shown.
  m_bPicked = TRUE;
  OnPreview();
}

void CPhotoEditOperTransitionPage::OnDurationChange() {
  if (m_bHold) return;
  FixZeroCustomDurations(*this, m_nCustomOne, m_nCustomTwo);
}

void CPhotoEditOperTransitionPage::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

BOOL CPhotoEditOperTransitionPage::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  return TRUE;
}

HBRUSH CPhotoEditOperTransitionPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC && pWnd != nullptr && m_brushBackground.GetSafeHandle() != nullptr) {
    char className[16] = {};
    ::GetClassName(pWnd->GetSafeHwnd(), className, sizeof(className));
    // Read-only and disabled edit fields also ask with CTLCOLOR_STATIC, so the window class tells
    // them from labels and buttons. A class name too long for the buffer arrives cut to 15
    // characters and matches neither.
    if (CString(className).CompareNoCase("Static") == 0 || CString(className).CompareNoCase("Button") == 0) {
      pDC->SetBkMode(TRANSPARENT);
      return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
    }
  }
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
