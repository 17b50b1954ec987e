/*
 * Edits one slide's sound, durations and pan-and-zoom through the dialog's members. Load fills
 * them from the slide; the handlers read the controls with UpdateData(TRUE), change members, show
 * them with UpdateData(FALSE) and then refresh the enabled state. OnOK reads the controls a last
 * time and Save writes the parts that differ. m_strPath is the text shown and m_pAnnotation the
 * sound that Save hands over, so handlers that replace the sound set both.
 */
#include "editing/PhotoOptionsDlg.h"

#include <algorithm>

#include "editing/PhotoEditOperPanZoomPage.h"
#include "editing/RecordSoundDlg.h"
#include "editing/SlideEditRules.h"
#include "editing/TransitionControls.h"
#include "editing/TransitionOptionsDlg.h"
#include "editing/TrimAudioDlg.h"
#include "modules/data/AudioSource.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/effects/PanZoom.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Path.h"
#include "services/ARRegistry.h"
#include "services/LanguageFile.h"
#include "services/SkinMinor.h"

#define IDS_ANNOTATION_TOO_SHORT 273

namespace {

constexpr char kCaption[] = "Talvane Pictavo";
// CFileDialog expects pairs of label and pattern separated by bars, with two bars at the end. A
// missing bar would shift the labels against the patterns.
constexpr char kSoundFilter[] =
    "Music Files(*.mp3;*.WMA;*.wav)|*.mp3;*.WMA;*.wav|\t\tMP3 (*.mp3)|*.mp3|Windows Media "
    "Audio(*.wma)|*.wma|Wave(*.wav)|*.wav||";

}  // namespace

BEGIN_MESSAGE_MAP(CPhotoOptionsDlg, CDialog)
ON_BN_CLICKED(IDC_ANNOTATION_ENABLE, OnEnableAnnotation)
ON_BN_CLICKED(IDC_ANNOTATION_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_ANNOTATION_RECORD, OnRecord)
ON_BN_CLICKED(IDC_ANNOTATION_TRIM, OnTrim)
ON_BN_CLICKED(IDC_SAME_AS_ANNOTATION, OnSameAsAnnotation)
ON_BN_CLICKED(IDC_SLIDE_DURATION_ALBUM, OnRadio)
ON_BN_CLICKED(IDC_SLIDE_DURATION_CUSTOM, OnRadio)
ON_BN_CLICKED(IDC_PANZOOM_ALBUM, OnRadio)
ON_BN_CLICKED(IDC_PANZOOM_PRESET, OnRadio)
ON_EN_CHANGE(IDC_SLIDE_TRANSITION_DURATION, OnDurationChange)
ON_EN_CHANGE(IDC_SLIDE_PHOTO_DURATION, OnDurationChange)
END_MESSAGE_MAP()

CPhotoOptionsDlg::CPhotoOptionsDlg(CDVDImage* pImage, CWnd* pParent)
    : CDialog(IDD_PHOTO_OPTIONS, pParent), m_strDuration(""), m_pImage(pImage) {}

CPhotoOptionsDlg::~CPhotoOptionsDlg() = default;

void CPhotoOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SLIDE_DIALOG_BANNER, m_banner);
  DDX_Control(pDX, IDC_SLIDE_TRANSITION_SPIN, m_spinTransition);
  DDX_Control(pDX, IDC_SLIDE_PHOTO_SPIN, m_spinPhoto);
  DDX_Control(pDX, IDC_PANZOOM_PRESET_LIST, m_comboPreset);
  DDX_Check(pDX, IDC_AUTO_PANZOOM, m_bAutoPanZoom);
  DDX_Check(pDX, IDC_ANNOTATION_ENABLE, m_bAnnotation);
  DDX_SlideDurations(pDX, m_nCustomOne, m_nCustomTwo, m_nAlbumOne, m_nAlbumTwo, m_nDurationRadio);
  DDX_Text(pDX, IDC_ANNOTATION_PATH, m_strPath);
  DDX_Radio(pDX, IDC_PANZOOM_ALBUM, m_nPanZoomRadio);
  DDX_Text(pDX, IDC_ANNOTATION_DURATION, m_strDuration);
  // The list skips presets without a name, so its rows carry the preset's own index.
  if (m_comboPreset.GetSafeHwnd() == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    // With preset 1 unnamed, for example, row 1 can hold preset 2, so the row number must not be
    // stored as the preset.
    const int row = m_comboPreset.GetCurSel();
    m_nPreset = row >= 0 ? static_cast<int>(m_comboPreset.GetItemData(row)) : -1;
  } else {
    // Stays -1 when no row carries the preset, which clears the combo's selection.
    int found = -1;
    for (int row = 0; row < m_comboPreset.GetCount() && found < 0; ++row)
      if (static_cast<int>(m_comboPreset.GetItemData(row)) == m_nPreset) found = row;
    m_comboPreset.SetCurSel(found);
  }
}

BOOL CPhotoOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PHOTO_OPTIONS);
  if (m_pImage == nullptr) return FALSE;
  m_spinTransition.SendMessage(UDM_SETRANGE32, 0, kMaxSlideSeconds);
  m_spinPhoto.SendMessage(UDM_SETRANGE32, 0, kMaxSlideSeconds);
  // The rows must exist before Load, whose UpdateData(FALSE) looks up the preset's row by its item
  // data.
  m_comboPreset.ResetContent();
  for (int i = 0; i < CPanZoomEx::GetPanZoomType_PresetCount(); ++i) {
    if (CPanZoomEx::GetPanZoomType_Preset(i) == nullptr) continue;
    const int row = m_comboPreset.AddString(PanZoomPresetShownName(i));
    if (row >= 0) m_comboPreset.SetItemData(row, static_cast<DWORD_PTR>(i));
  }
  Load();
  // Cleared after Load, so that the EN_CHANGE messages raised by filling the fields do not reach
  // FixZeroCustomDurations.
  m_bInitializing = FALSE;
  if (CSkinMinor* skin = GetSkinMinor()) m_banner.SetBitmap(skin->GetDialogHintBitmap(2));
  return TRUE;
}

// Sets only the member; the caller shows it with UpdateData(FALSE). The length is the trimmed part
// in milliseconds: a trim from 5000 to 65000 gives 60000.
void CPhotoOptionsDlg::ShowAnnotationLength() {
  m_strDuration = slideedit::FormatSoundLength(
      m_pAnnotation != nullptr ? static_cast<long long>(m_pAnnotation->nTrimEnd) - m_pAnnotation->nTrimStart
                               : 0);
}

void CPhotoOptionsDlg::Load() {
  const _AUDIO_SOURCE* annotation = m_pImage->GetAnnotation();
  m_bAnnotation = annotation != nullptr ? 1 : 0;
  m_strPath = annotation != nullptr ? annotation->strPathName : CString();
  if (annotation != nullptr && !annotation->strPathName.IsEmpty())
    m_pAnnotation = std::make_unique<_AUDIO_SOURCE>(*annotation);
  else
    m_pAnnotation.reset();
  ShowAnnotationLength();

  const CDVDAlbumImage* album = m_pImage->GetAlbum();
  if (album != nullptr) m_bAutoPanZoom = album->Get_bAutoPanZoom() ? 1 : 0;
  const slideedit::DurationChoice shown = LoadSlideDurations(*m_pImage, album, m_nAlbumOne, m_nAlbumTwo);
  m_nDurationRadio = shown.radio, m_nCustomOne = shown.one, m_nCustomTwo = shown.two;
  // The dialog shows what plays: a stored preset past the list (another version's) plays as the
  // one it wraps to; the slide's own positions are in no row.
  const int kind = m_pImage->Get_nPanZoom();
  // At least 1, so that the remainder taken below never divides by zero when there are no presets.
  const int count = std::max(CPanZoomEx::GetPanZoomType_PresetCount(), 1);
  if (kind == DVD_PANZOOM_ALBUM) {
    m_nPanZoomRadio = 0;
    m_nPreset = 0;
  } else {
    m_nPanZoomRadio = 1;
    // With 10 presets, a stored 12 shows as preset 2. Other negative kinds select no row.
    m_nPreset = kind >= 0 ? kind % count : -1;
  }
  UpdateData(FALSE);
  // This reads the controls back into the members, so a preset without a row leaves m_nPreset at
  // -1 from here on.
  EnableControls();
  // As the controls read back, so that a dialog left alone compares equal.
  m_panZoom = {kind, {m_nPanZoomRadio, m_nPreset}};
}

void CPhotoOptionsDlg::EnableControls() {
  // Callers that changed members must call UpdateData(FALSE) first, or the old control contents
  // would overwrite their changes here.
  UpdateData(TRUE);
  auto enable = [this](int id, BOOL on) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
  };
  for (const int id : {IDC_ANNOTATION_DURATION_LABEL, IDC_ANNOTATION_DURATION, IDC_ANNOTATION_PATH,
                       IDC_ANNOTATION_BROWSE, IDC_ANNOTATION_RECORD})
    enable(id, m_bAnnotation);
  // The file's length is asked for only when the annotation is on and has a path; a length of zero
  // keeps the button disabled.
  enable(IDC_SAME_AS_ANNOTATION,
         m_bAnnotation && !m_strPath.IsEmpty() && CDVDProject::GetMusicDuration(m_strPath) != 0);
  EnableCustomDurations(*this);
  enable(IDC_PANZOOM_PRESET_LIST, m_nPanZoomRadio == 1);
}

void CPhotoOptionsDlg::AnnotationFromFile(const CString& path) {
  if (path.IsEmpty()) {
    m_pAnnotation.reset();
    ShowAnnotationLength();
    return;
  }
  const int seconds = CDVDProject::GetMusicDuration(path);
  // An existing copy is reused, so a field not assigned below would carry over from the previous
  // sound.
  if (m_pAnnotation == nullptr) m_pAnnotation = std::make_unique<_AUDIO_SOURCE>();
  m_pAnnotation->strPathName = path;
  // The duration comes in whole seconds and the annotation counts milliseconds: 215 seconds become
  // 215000.
  m_pAnnotation->nSourceLength = seconds * 1000;
  m_pAnnotation->nTrimStart = 0;
  m_pAnnotation->nTrimEnd = seconds * 1000;
  m_pAnnotation->nStartPos = 0;
  ShowAnnotationLength();
}

void CPhotoOptionsDlg::OnEnableAnnotation() {
  UpdateData(TRUE);
  // Switching the annotation off discards the path and the working copy at once, so switching it
  // on again starts empty.
  if (!m_bAnnotation) {
    m_strPath.Empty();
    m_pAnnotation.reset();
    ShowAnnotationLength();
    UpdateData(FALSE);
  }
  EnableControls();
}

void CPhotoOptionsDlg::OnBrowse() {
  const CString lastPath = ReadGeneralString("LastAudioPath");
  // One sound belongs to a slide: the dialog takes one file.
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     kSoundFilter, this);
  // The structure only borrows this text, so lastPath has to live until DoModal returns.
  if (!lastPath.IsEmpty()) dialog.m_ofn.lpstrInitialDir = lastPath;
  if (dialog.DoModal() != IDOK) return;
  const CString chosen = dialog.GetPathName();
  if (!pictavo::path::SamePath(chosen.View(), lastPath.View())) WriteGeneralString("LastAudioPath", chosen);
  // Picks up edits in the other fields before UpdateData(FALSE) rewrites them all. It must precede
  // the assignment to m_strPath, which would otherwise be replaced by the old path in the control.
  UpdateData(TRUE);
  m_strPath = chosen;
  AnnotationFromFile(chosen);
  UpdateData(FALSE);
  EnableControls();
}

void CPhotoOptionsDlg::OnRecord() {
  CRecordSoundDlg recorder(nullptr);
  recorder.DoModal();
  UpdateData(TRUE);
  // The recorded path decides, not DoModal's result: an empty path leaves the present annotation
  // alone.
  const CString recorded = recorder.GetRecordedPath();
  if (!recorded.IsEmpty()) {
    m_strPath = recorded;
    AnnotationFromFile(recorded);
  }
  UpdateData(FALSE);
  EnableControls();
}

void CPhotoOptionsDlg::OnTrim() {
  if (m_pAnnotation == nullptr) return;
  if (m_pAnnotation->nSourceLength == 0) {
    ::MessageBox(m_hWnd, LoadLangString(IDS_ANNOTATION_TOO_SHORT), kCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The trim dialog works on a copy, so cancelling it leaves the annotation's trim points as they
  // were.
  _AUDIO_SOURCE copy = *m_pAnnotation;
  CTrimAudioDlg trim(&copy, FALSE, nullptr);
  if (trim.DoModal() == IDOK) {
    UpdateData(TRUE);
    *m_pAnnotation = copy;
    ShowAnnotationLength();
  }
  UpdateData(FALSE);
}

void CPhotoOptionsDlg::OnSameAsAnnotation() {
  UpdateData(TRUE);
  if (m_strPath.IsEmpty()) return;
  // The trimmed length is cut to whole seconds: 60999 milliseconds count as 60, and anything under
  // 1000 counts as 0 and changes nothing. Without a working copy the file's full duration is used.
  const int sound = m_pAnnotation != nullptr ? (m_pAnnotation->nTrimEnd - m_pAnnotation->nTrimStart) / 1000
                                             : CDVDProject::GetMusicDuration(m_strPath);
  if (sound == 0) return;
  m_nCustomTwo = slideedit::PhotoDurationForSound(sound, m_nCustomOne);
  // The computed photo duration belongs to the slide, so the radio moves to the custom choice
  // along with it.
  m_nDurationRadio = slideedit::kCustom;
  UpdateData(FALSE);
  EnableControls();
}

void CPhotoOptionsDlg::OnRadio() {
  // Serves both radio pairs, as EnableControls rereads every control itself.
  EnableControls();
}

void CPhotoOptionsDlg::OnDurationChange() {
  if (m_bInitializing) return;
  FixZeroCustomDurations(*this, m_nCustomOne, m_nCustomTwo);
}

void CPhotoOptionsDlg::OnOK() {
  // The values are read before the dialog ends; a field that is not a number keeps it open.
  if (!UpdateData(TRUE)) return;
  // Save comes after the dialog has ended and therefore uses only members, not controls.
  CDialog::OnOK();
  Save();
}

void CPhotoOptionsDlg::Save() {
  if (m_pImage == nullptr) return;
  // Each part is written only when it differs from the slide's, so that OK on what the user left
  // alone neither marks the album changed nor drops what the slide holds.
  const _AUDIO_SOURCE* annotation = m_bAnnotation ? m_pAnnotation.get() : nullptr;
  const _AUDIO_SOURCE* current = m_pImage->GetAnnotation();
  // With no annotation wanted, the slide is written only if it has one; otherwise only if it has
  // none or a different one. The pointer passed is borrowed: m_pAnnotation still owns the object
  // and frees it with the dialog.
  if (annotation == nullptr ? current != nullptr : current == nullptr || !(*current == *annotation))
    m_pImage->SetAnnotation(annotation);
  const bool hasAlbum = m_pImage->GetAlbum() != nullptr;
  StoreSlideDurations(*m_pImage, {m_nDurationRadio, m_nCustomOne, m_nCustomTwo}, hasAlbum);
  // The lambda turns a radio and preset pair into a motion kind; m_panZoom compares the pair with
  // the one recorded at the end of Load.
  const int kind = m_panZoom.Back({m_nPanZoomRadio, m_nPreset}, [&](const std::pair<int, int>& shown) {
    const auto [radio, preset] = shown;
    // "Preset" with no row chosen: the slide's own motion from the photo editor, which is in no
    // preset, stays; anything else without a row is the album's.
    if (radio == 1 && preset < 0)
      return m_panZoom.StoredValue() == DVD_PANZOOM_CUSTOM ? DVD_PANZOOM_CUSTOM : DVD_PANZOOM_ALBUM;
    // Without an album there is no album motion to follow, so the preset counts whichever radio is
    // set. A preset of -1 gets this far only in that case, and the maximum keeps the result from
    // falling below DVD_PANZOOM_ALBUM.
    return radio == 1 || !hasAlbum ? std::max(preset, static_cast<int>(DVD_PANZOOM_ALBUM))
                                   : DVD_PANZOOM_ALBUM;
  });
  if (kind != m_pImage->Get_nPanZoom()) m_pImage->Set_nPanZoom(kind, nullptr);
}
