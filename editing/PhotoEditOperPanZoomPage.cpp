/*
 * Runs two property pages that edit how a slide pans, zooms and rotates: one chooses between the
 * album's motion and the slide's own, by preset or by position; the other edits a start and an end
 * position with numbers, sliders and draggable previews. Exchange on the first page moves data
 * between the slide and both pages. On the second page the previews' records hold what gets saved,
 * and typing, spins and sliders reach them through CommitEdit. Flags such as m_bProgrammatic and
 * m_bSliderSource keep the page's own writes to its controls from being taken for user input.
 */
#include "editing/PhotoEditOperPanZoomPage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/NumericRange.h"
#include "editing/PhotoEditPagePaint.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/PhotoParams.h"
#include "platform/kernel/SystemInfo.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"

// Controls of the pan-and-zoom tab.
#define IDC_PANZOOM_AUTO 1386
#define IDC_PANZOOM_ALBUM 1387
#define IDC_PANZOOM_CUSTOM 1388
#define IDC_PANZOOM_PRESET 1243

// Controls of the custom page.
#define IDC_PANZOOM_HINT 1483
#define IDC_PANZOOM_START_PREVIEW 1468
#define IDC_PANZOOM_END_PREVIEW 1469
#define IDC_PANZOOM_RESET_START 1481
#define IDC_PANZOOM_RESET_END 1482
#define IDC_PANZOOM_COPY 1486
#define IDC_PANZOOM_PASTE 1487
#define IDC_PANZOOM_FIRST_EDIT 1085
#define IDC_PANZOOM_LAST_EDIT 1092

namespace {

// Turns the rounding in place into a returned value, so that it can be used inside an expression.
double Rounded(double value) {
  RoundToHundredths(value);
  return value;
}

// A position as stored: the preview plays what the renderer plays, digits and range included.
void SetPosition(_tagPanZoomWorkParamEx& param, double panX, double panY, double zoom, double rotate) {
  // Start and end get the same values: a preview shows one still position, not a motion.
  param.fStartPanX = param.fEndPanX = panX;
  param.fStartPanY = param.fEndPanY = panY;
  param.fStartZoom = param.fEndZoom = zoom;
  param.fStartRotate = param.fEndRotate = rotate;
}

// The positions of an engine preset as a slide saves them.
_tagPhotoPanZoomSaveParam PresetPositions(int index) {
  // The preset goes through the saved form so that it can be compared with a slide's saved
  // positions like with like.
  _tagPanZoomWorkParamEx record;
  CPanZoomEx::GetPanZoomType_PresetValue(index, record);
  _tagPhotoPanZoomSaveParam positions;
  positions.ConvertDataFromPanZoomExWorkParam(record);
  return positions;
}

// The motion a slide's kind and saved positions stand for; false for the album's.
bool SlideMotion(int kind, const _tagPhotoPanZoomSaveParam* saved, _tagPhotoPanZoomSaveParam& motion) {
  // Saved positions win over the kind, so a slide with both is judged by its positions.
  if (saved != nullptr) {
    motion = *saved;
    return true;
  }
  // A custom slide without saved positions stands for the default ones. This test comes before the
  // one for negative kinds, so it holds whatever sign the constant has.
  if (kind == DVD_PANZOOM_CUSTOM) {
    motion = _tagPhotoPanZoomSaveParam();
    return true;
  }
  if (kind < 0) return false;
  // A kind past the list wraps: with 25 presets, 27 means preset 2. The lower bound of 1 keeps the
  // remainder from dividing by zero when there are no presets.
  motion = PresetPositions(kind % std::max(CPanZoomEx::GetPanZoomType_PresetCount(), 1));
  return true;
}

// The slider has whole steps, so 99.5 shows at 100 while the edit keeps the decimals.
int ZoomSliderPos(double zoom) {
  return static_cast<int>(zoom + 0.5);
}

// The slider starts at 0, so rotation is shifted by 360: no rotation stands at 360 and 45.5 at
// 406. OnHScroll takes the same 360 off again.
int RotateSliderPos(double rotate) {
  return static_cast<int>(rotate + 0.5) + 360;
}

}  // namespace

// The first preset, no motion, has a string of its own: the dictionary's "None" is the
// transitions' (no transition).
CString PanZoomPresetShownName(int index) {
  constexpr UINT IDS_PANZOOM_PRESET_NONE = 63600;
  const _tagPanZoomType_Preset* preset = CPanZoomEx::GetPanZoomType_Preset(index);
  // An index without a preset gives an empty name.
  if (preset == nullptr) return CString();
  return index == 0 ? LoadLangString(IDS_PANZOOM_PRESET_NONE, preset->szName)
                    : TranslateDictionaryWord(preset->szName);
}

// ---------------------------------------------------------------------------------------------
// The "Pan&Zoom" tab

IMPLEMENT_DYNCREATE(CPhotoEditOperPanZoomPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPhotoEditOperPanZoomPage, CPropertyPage)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_BN_CLICKED(IDC_PANZOOM_ALBUM, OnAlbum)
ON_BN_CLICKED(IDC_PANZOOM_CUSTOM, OnCustom)
ON_CBN_SELCHANGE(IDC_PANZOOM_PRESET, OnSelChangePreset)
END_MESSAGE_MAP()

CPhotoEditOperPanZoomPage::CPhotoEditOperPanZoomPage() : CPropertyPage(IDD_PHOTO_EDIT_PANZOOM) {}

CPhotoEditOperPanZoomPage::~CPhotoEditOperPanZoomPage() = default;

void CPhotoEditOperPanZoomPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_PANZOOM_AUTO, m_nAuto);
  DDX_CBIndex(pDX, IDC_PANZOOM_PRESET, m_nPreset);
  // The radio group starts at the album button, so m_nChoice is 0 for the album's motion and 1 for
  // the slide's own.
  DDX_Radio(pDX, IDC_PANZOOM_ALBUM, m_nChoice);
}

BOOL CPhotoEditOperPanZoomPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PHOTO_EDIT_PANZOOM);
  m_brushBackground.CreateSolidBrush(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  // Without a slide the page stays unfilled, and the lines below, which open Exchange by clearing
  // m_bHold, are not reached.
  if (m_pImage == nullptr) return FALSE;
  if (m_pAlbum != nullptr) m_nAuto = m_pAlbum->Get_bAutoPanZoom() ? 1 : 0;
  const int kind = m_pImage->Get_nPanZoom();
  const int count = std::max(CPanZoomEx::GetPanZoomType_PresetCount(), 1);
  if (kind == DVD_PANZOOM_ALBUM) {
    m_nChoice = 0, m_nPreset = 0;
  } else {
    // A stored preset past the engine's list (another version's) shows the one it wraps to.
    m_nChoice = 1, m_nPreset = kind < 0 ? 0 : kind % count;
  }
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(IDC_PANZOOM_PRESET));
  for (int i = 0; i < CPanZoomEx::GetPanZoomType_PresetCount(); ++i)
    if (CPanZoomEx::GetPanZoomType_Preset(i) != nullptr) combo->AddString(PanZoomPresetShownName(i));
  // The strings have to be in the combo before this call, since it selects an entry by index.
  UpdateData(FALSE);
  // The album's automatic setting is shown here for information; the box cannot be clicked.
  GetDlgItem(IDC_PANZOOM_AUTO)->EnableWindow(FALSE);
  // Exchange does nothing while this is set. It is cleared once the controls hold the slide's
  // values, so that unfilled controls are not stored into a slide.
  m_bHold = FALSE;
  EnablePresets();
  return TRUE;
}

void CPhotoEditOperPanZoomPage::SetImage(CDVDImage* pImage) {
  // The order matters: the controls still show the old slide, so they are stored into it before
  // the pointer changes, and then the new slide is shown.
  Exchange(TRUE);
  m_pImage = pImage;
  Exchange(FALSE);
}

void CPhotoEditOperPanZoomPage::Exchange(BOOL bStore) {
  // Makes SetImage usable before the page has a window: the pointer is changed and OnInitDialog
  // shows the slide later.
  if (m_bHold || m_pImage == nullptr || GetSafeHwnd() == nullptr) return;
  if (bStore) {
    UpdateData(TRUE);
    int kind = DVD_PANZOOM_ALBUM;
    _tagPhotoPanZoomSaveParam saved;
    // Without an album there is no album motion to fall back on, so the slide's own is stored
    // whatever the radio says.
    const bool custom = m_nChoice == 1 || m_pAlbum == nullptr;
    if (custom) {
      kind = 0;
      // GetSaveParam fills in both the kind and the positions. Without a custom page the kind
      // stays 0 and the positions stay at their defaults.
      if (m_pCustomPage != nullptr) m_pCustomPage->GetSaveParam(kind, saved);
    }
    // The setter marks the album changed: only a real change may, or browsing would ask to save.
    _tagPhotoPanZoomSaveParam before;
    const bool hadMotion =
        SlideMotion(m_pImage->Get_nPanZoom(), m_pImage->GetpPhotoPanZoomSaveParam(), before);
    // The motion decides: a slide shown and left as it was keeps its kind and positions.
    const bool same = hadMotion == custom && (!custom || before == saved);
    // For a slide that follows the album, no positions are passed along. A slide that followed the
    // album before and still does counts as the same, so the setter is not called.
    if (!same) m_pImage->Set_nPanZoom(kind, custom ? &saved : nullptr);
    return;
  }
  if (m_pAlbum != nullptr) m_nAuto = m_pAlbum->Get_bAutoPanZoom() ? 1 : 0;
  const int kind = m_pImage->Get_nPanZoom();
  const int count = std::max(CPanZoomEx::GetPanZoomType_PresetCount(), 1);
  if (kind == DVD_PANZOOM_ALBUM) {
    // Under the album's motion the custom page shows preset 0 and is disabled, so nothing of the
    // previous slide stays visible.
    m_nChoice = 0, m_nPreset = 0;
    if (m_pCustomPage != nullptr) m_pCustomPage->EnableCustom(FALSE), m_pCustomPage->ApplyPreset(0);
  } else if (kind == DVD_PANZOOM_CUSTOM) {
    m_nChoice = 1;
    // Without saved positions the reset ones are shown, never what the last slide left.
    const _tagPhotoPanZoomSaveParam* saved = m_pImage->GetpPhotoPanZoomSaveParam();
    if (m_pCustomPage != nullptr)
      m_pCustomPage->EnableCustom(TRUE),
          m_pCustomPage->ApplySaveParam(saved != nullptr ? *saved : _tagPhotoPanZoomSaveParam(), TRUE, TRUE);
  } else {
    // The same wrap as in SlideMotion, so the preset shown is the one the slide is compared with
    // when it is stored.
    m_nChoice = 1, m_nPreset = kind % count;
    if (m_pCustomPage != nullptr) m_pCustomPage->EnableCustom(TRUE), m_pCustomPage->ApplyPreset(m_nPreset);
  }
  UpdateData(FALSE);
  EnablePresets();
}

void CPhotoEditOperPanZoomPage::EnablePresets() {
  // Reads m_nChoice and not the radio itself, so callers must bring the member up to date first.
  if (CWnd* combo = GetDlgItem(IDC_PANZOOM_PRESET)) combo->EnableWindow(m_nChoice == 1);
}

void CPhotoEditOperPanZoomPage::OnAlbum() {
  // Fetches the new choice into m_nChoice, which EnablePresets reads. The custom page is disabled
  // but keeps its positions, so switching back finds them unchanged.
  UpdateData(TRUE);
  EnablePresets();
  if (m_pCustomPage != nullptr) m_pCustomPage->EnableCustom(FALSE);
}

void CPhotoEditOperPanZoomPage::OnCustom() {
  UpdateData(TRUE);
  EnablePresets();
  if (m_pCustomPage != nullptr) m_pCustomPage->EnableCustom(TRUE);
}

void CPhotoEditOperPanZoomPage::OnSelChangePreset() {
  UpdateData(TRUE);
  // The index is -1 when the combo has no selection; there is no preset to apply then.
  if (m_pCustomPage != nullptr && m_nPreset >= 0) m_pCustomPage->ApplyPreset(m_nPreset);
}

BOOL CPhotoEditOperPanZoomPage::SelectCustom() {
  // Without a window there is no radio to switch, and this still counts as success.
  if (GetSafeHwnd() == nullptr) return TRUE;
  UpdateData(TRUE);
  if (m_nChoice != 1) {
    m_nChoice = 1;
    UpdateData(FALSE);
    // Setting the radio from code sends no click, so the click handler is called by hand to enable
    // the combo and the custom page.
    OnCustom();
  }
  return TRUE;
}

LRESULT CPhotoEditOperPanZoomPage::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  return TRUE;
}

BOOL CPhotoEditOperPanZoomPage::OnEraseBkgnd(CDC* pDC) {
  return PhotoEditPageEraseBkgnd(*this, pDC);
}

HBRUSH CPhotoEditOperPanZoomPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (HBRUSH brush = PhotoEditPageCtlColor(m_brushBackground, pDC, pWnd, nCtlColor, FALSE)) return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

// ---------------------------------------------------------------------------------------------
// The custom page

struct CPhotoEditOperCustomPanZoomPage::EditInfo {
  UINT nEdit;
  BOOL bStart;  // the start preview's position, else the end preview's
  int nField;   // 0 pan X, 1 pan Y, 2 zoom, 3 rotation
  // The limits that CommitEdit clamps to and that the spin gets as its range.
  double fMin, fMax;
  const char* lpszRange;
};

namespace {

// Two decimals, trailing zeros kept.
constexpr const char* kSpinFormat = "%.2f";
constexpr const char* kPanXRange = "Pan X limit to [-100.00, 100.00]";
constexpr const char* kPanYRange = "Pan Y limit to [-100.00, 100.00]";
constexpr const char* kZoomRange = "Zoom Factor limit to [20.00, 500.00]";
constexpr const char* kRotateRange = "Rotate Factor limit to [-360.00, 360.00]";
// The value names of the range messages, in the user's language: string ids by field.
constexpr UINT kFieldNames[] = {5207, 5208, 5209, 5210};

// The range text of a field as its message names it: the field's name in the user's language
// with the interval of `english`.
CString RangeInLanguage(int field, const char* english) {
  // Keeps the part from the last bracket on: "Zoom Factor limit to [20.00, 500.00]" gives the
  // translated name followed by "[20.00, 500.00]". The English text must contain a bracket,
  // because substr throws on the position rfind returns for none. Without a translated name the
  // English text is used whole.
  const std::string_view text(english);
  const CString name = LoadLangString(kFieldNames[field]);
  if (name.IsEmpty()) return CString(english);
  return name + " " + CString(std::string(text.substr(text.rfind('['))).c_str());
}

}  // namespace

// Finds the table row for an edit, or null for an id outside the table. All ids from 1085 to 1092
// have a row, so loops over that range may dereference the result directly. 1085 to 1088 belong to
// the start position and 1089 to 1092 to the end one.
const CPhotoEditOperCustomPanZoomPage::EditInfo* CPhotoEditOperCustomPanZoomPage::FindEdit(UINT nID) {
  // In the order the values are exchanged.
  static const EditInfo kEdits[] = {
      {1085, TRUE, 0, -100, 100, kPanXRange},   {1089, FALSE, 0, -100, 100, kPanXRange},
      {1086, TRUE, 1, -100, 100, kPanYRange},   {1090, FALSE, 1, -100, 100, kPanYRange},
      {1087, TRUE, 2, 20, 500, kZoomRange},     {1091, FALSE, 2, 20, 500, kZoomRange},
      {1088, TRUE, 3, -360, 360, kRotateRange}, {1092, FALSE, 3, -360, 360, kRotateRange},
  };
  for (const EditInfo& info : kEdits)
    if (info.nEdit == nID) return &info;
  return nullptr;
}

// Picks the spin by field number; the arrays here and in ValueOf must keep the order of nField.
CNumericSpinCtrl& CPhotoEditOperCustomPanZoomPage::SpinOf(const EditInfo& info) {
  CNumericSpinCtrl* start[] = {&m_spinStartPanX, &m_spinStartPanY, &m_spinStartZoom, &m_spinStartRotate};
  CNumericSpinCtrl* end[] = {&m_spinEndPanX, &m_spinEndPanY, &m_spinEndZoom, &m_spinEndRotate};
  return *(info.bStart ? start : end)[info.nField];
}

// Pan has no slider, so callers have to expect null.
CSliderCtrl* CPhotoEditOperCustomPanZoomPage::SliderOf(const EditInfo& info) {
  if (info.nField == 2) return info.bStart ? &m_sliderStartZoom : &m_sliderEndZoom;
  if (info.nField == 3) return info.bStart ? &m_sliderStartRotate : &m_sliderEndRotate;
  return nullptr;
}

CPanZoomPreviewStatic& CPhotoEditOperCustomPanZoomPage::PreviewOf(const EditInfo& info) {
  return info.bStart ? m_previewStart : m_previewEnd;
}

// Returns the member itself and not a copy, so assigning to the result changes the page's value.
double& CPhotoEditOperCustomPanZoomPage::ValueOf(const EditInfo& info) {
  double* start[] = {&m_fStartPanX, &m_fStartPanY, &m_fStartZoom, &m_fStartRotate};
  double* end[] = {&m_fEndPanX, &m_fEndPanY, &m_fEndZoom, &m_fEndRotate};
  return *(info.bStart ? start : end)[info.nField];
}

BEGIN_MESSAGE_MAP(CPhotoEditOperCustomPanZoomPage, CPropertyPage)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_SETCURSOR()
ON_WM_DESTROY()
ON_WM_HSCROLL()
ON_CONTROL_RANGE(EN_CHANGE, IDC_PANZOOM_FIRST_EDIT, IDC_PANZOOM_LAST_EDIT, OnEditChange)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_PANZOOM_FIRST_EDIT, IDC_PANZOOM_LAST_EDIT, OnEditKillFocus)
ON_CONTROL_RANGE(EN_SETFOCUS, IDC_PANZOOM_FIRST_EDIT, IDC_PANZOOM_LAST_EDIT, OnEditSetFocus)
ON_BN_CLICKED(IDC_PANZOOM_COPY, OnCopyPosition)
ON_BN_CLICKED(IDC_PANZOOM_PASTE, OnPastePosition)
ON_MESSAGE(WM_PANZOOM_PREVIEW_DRAGGED, OnPreviewDragged)
ON_MESSAGE(WM_PANZOOM_RESET_START, OnResetStart)
ON_MESSAGE(WM_PANZOOM_RESET_END, OnResetEnd)
END_MESSAGE_MAP()

CPhotoEditOperCustomPanZoomPage::CPhotoEditOperCustomPanZoomPage(CxImage* pDisplay, CDVDImage** ppImage)
    : CPropertyPage(IDD_PHOTO_EDIT_CUSTOM_PANZOOM),
      m_previewStart(pDisplay, ppImage),
      m_previewEnd(pDisplay, ppImage),
      m_ppImage(ppImage),
      m_hMoveCursor(::LoadCursor(nullptr, IDC_SIZEALL)),
      m_hNoCursor(::LoadCursor(nullptr, IDC_NO)) {
  // The reset bars are borrowed from the skin; without a skin they are not set here, and the users
  // below test them for null.
  if (CSkinMinor* skin = GetSkinMinor()) {
    m_pResetStart = skin->m_pPhotoEditResetButton;
    m_pResetEnd = skin->m_pPhotoEditResetButton2;
  }
}

CPhotoEditOperCustomPanZoomPage::~CPhotoEditOperCustomPanZoomPage() = default;

void CPhotoEditOperCustomPanZoomPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PANZOOM_HINT, m_hint);
  DDX_Control(pDX, 1465, m_sliderStartRotate);
  DDX_Control(pDX, 1467, m_sliderEndRotate);
  DDX_Control(pDX, 1466, m_sliderEndZoom);
  DDX_Control(pDX, 1464, m_sliderStartZoom);
  DDX_Control(pDX, 1154, m_spinStartRotate);
  DDX_Control(pDX, 1157, m_spinEndRotate);
  DDX_Control(pDX, 1156, m_spinEndZoom);
  DDX_Control(pDX, 1153, m_spinStartZoom);
  DDX_Control(pDX, 1155, m_spinEndPanY);
  DDX_Control(pDX, 1150, m_spinEndPanX);
  DDX_Control(pDX, 1152, m_spinStartPanY);
  DDX_Control(pDX, 1470, m_spinStartPanX);
  DDX_Control(pDX, IDC_PANZOOM_START_PREVIEW, m_previewStart);
  DDX_Control(pDX, IDC_PANZOOM_END_PREVIEW, m_previewEnd);
  // Start and end of the same field follow each other, so when several values are refused, the
  // first message is about pan X.
  static const UINT kOrder[] = {1085, 1089, 1086, 1090, 1087, 1091, 1088, 1092};
  for (UINT id : kOrder) {
    const EditInfo& info = *FindEdit(id);
    if (!pDX->m_bSaveAndValidate) {
      // Loading goes through ShowEditValue, so the preview's record, the kept text and the slider
      // follow along with the edit.
      ShowEditValue(id, ValueOf(info));
      continue;
    }
    // Only what the user typed is checked: a stored value the box shows unchanged stays.
    CString text;
    if (CWnd* edit = GetDlgItem(static_cast<int>(id))) edit->GetWindowText(text);
    // A stored value can have more digits than the box shows. While the text is the one written
    // for it, the stored value is taken back, and neither rounding nor the range check touches it.
    if (KeptOf(id).Untouched(text)) {
      ValueOf(info) = KeptOf(id).StoredValue();
      continue;
    }
    DDX_DoubleRange(pDX, static_cast<int>(id), ValueOf(info), RangeInLanguage(info.nField, info.lpszRange));
  }
}

BOOL CPhotoEditOperCustomPanZoomPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PHOTO_EDIT_CUSTOM_PANZOOM);
  m_brushBackground.CreateSolidBrush(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  LOGFONT lf{};
  // The bold font is made from the hint's own font, so face and size stay. It is a member because
  // the control goes on using it after this method ends.
  if (CFont* font = m_hint.GetFont()) font->GetLogFont(&lf);
  lf.lfWeight = FW_BOLD;
  if (m_fontHint.CreateFontIndirect(&lf)) m_hint.SetFont(&m_fontHint);

  m_sliderStartZoom.SetRange(20, 500);
  m_sliderEndZoom.SetRange(20, 500);
  // Twice 360 steps: the slider cannot start at -360 here, so positions are shifted by 360.
  m_sliderStartRotate.SetRange(0, 720);
  m_sliderEndRotate.SetRange(0, 720);

  // 4:3 pixels at the template's top-left corner, whatever the dialog units made of the rectangle.
  for (CPanZoomPreviewStatic* preview : {&m_previewStart, &m_previewEnd}) {
    CRect rect;
    preview->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The largest whole unit that fits both ways: a 200 x 120 rectangle gives the smaller of 40
    // and 50, and so a 160 x 120 preview.
    const int u = std::min(rect.Height() / 3, rect.Width() / 4);
    preview->SetWindowPos(nullptr, rect.left, rect.top, 4 * u, 3 * u, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  for (UINT id = IDC_PANZOOM_FIRST_EDIT; id <= IDC_PANZOOM_LAST_EDIT; ++id) {
    const EditInfo& info = *FindEdit(id);
    CNumericSpinCtrl& spin = SpinOf(info);
    spin.SetDecimals(2);
    spin.SetFormatString(kSpinFormat);
    spin.SetRange(info.fMin, info.fMax, info.nField == 0 || info.nField == 1 ? 0.5 : 1.0);
  }

  const struct {
    CCoolButtonBar* bar;
    int id;
    UINT message;
  } resets[] = {{m_pResetStart, IDC_PANZOOM_RESET_START, WM_PANZOOM_RESET_START},
                {m_pResetEnd, IDC_PANZOOM_RESET_END, WM_PANZOOM_RESET_END}};
  for (const auto& reset : resets) {
    // Where the bar is missing or cannot take over the control, the plain control stays, and
    // EnableCustom then treats it like any other.
    if (reset.bar == nullptr || !reset.bar->SubclassDlgItem(reset.id, this)) continue;
    reset.bar->SetNotifyMessage(m_hWnd, reset.message);
    reset.bar->SetWindowPos(nullptr, 0, 0, 52, 22, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // Edit changes are ignored until now, so what the setup above writes into the boxes is not taken
  // for input.
  m_bReady = TRUE;
  for (UINT id = IDC_PANZOOM_FIRST_EDIT; id <= IDC_PANZOOM_LAST_EDIT; ++id)
    ShowEditValue(id, ValueOf(*FindEdit(id)));

  // The same three cases as in the tab's Exchange: album, custom and preset. A change to one has
  // to be made in the other too, or a slide would look different depending on which page came up
  // first.
  const CDVDImage* image = m_ppImage != nullptr ? *m_ppImage : nullptr;
  if (image != nullptr) {
    const int kind = image->Get_nPanZoom();
    const int count = std::max(CPanZoomEx::GetPanZoomType_PresetCount(), 1);
    if (kind == DVD_PANZOOM_ALBUM) {
      EnableCustom(FALSE);
      ApplyPreset(0);
    } else if (kind == DVD_PANZOOM_CUSTOM) {
      EnableCustom(TRUE);
      const _tagPhotoPanZoomSaveParam* saved = image->GetpPhotoPanZoomSaveParam();
      ApplySaveParam(saved != nullptr ? *saved : _tagPhotoPanZoomSaveParam(), TRUE, TRUE);
    } else {
      EnableCustom(TRUE);
      ApplyPreset(kind % count);
    }
  }
  return TRUE;
}

void CPhotoEditOperCustomPanZoomPage::OnDestroy() {
  // The reset bars belong to the skin: give their controls back before the page's windows go.
  if (m_pResetStart != nullptr && m_pResetStart->GetSafeHwnd() != nullptr) m_pResetStart->UnsubclassWindow();
  if (m_pResetEnd != nullptr && m_pResetEnd->GetSafeHwnd() != nullptr) m_pResetEnd->UnsubclassWindow();
  // Edit messages that arrive while the windows are being destroyed are ignored from here on, and
  // SetEditValue writes straight to the preview records.
  m_bReady = FALSE;
  CPropertyPage::OnDestroy();
}

BOOL CPhotoEditOperCustomPanZoomPage::EnableCustom(BOOL bEnable) {
  // Before the window exists the previews alone can take the state; OnInitDialog sets the controls
  // once there is a slide.
  if (GetSafeHwnd() == nullptr) {
    m_previewStart.SetEditable(bEnable);
    m_previewEnd.SetEditable(bEnable);
    return TRUE;
  }
  for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
    const int id = child->GetDlgCtrlID();
    if (id == IDC_PANZOOM_START_PREVIEW || id == IDC_PANZOOM_END_PREVIEW) {
      (id == IDC_PANZOOM_START_PREVIEW ? m_previewStart : m_previewEnd).SetEditable(bEnable);
    } else if (id == IDC_PANZOOM_RESET_START || id == IDC_PANZOOM_RESET_END) {
      CCoolButtonBar* bar = id == IDC_PANZOOM_RESET_START ? m_pResetStart : m_pResetEnd;
      // The bar handles its own buttons, but just if it really took over this control; otherwise
      // the control is enabled like a normal window.
      if (bar != nullptr && bar->GetSafeHwnd() == child->GetSafeHwnd()) {
        if (bEnable)
          bar->EnableAllButtons(TRUE);
        else
          bar->DisableAllButtons(TRUE);
      } else {
        child->EnableWindow(bEnable);
      }
    } else if (id == IDC_PANZOOM_HINT) {
      continue;
    } else if (id == IDC_PANZOOM_PASTE) {
      // Paste stays usable under the album's motion once something has been copied, because
      // pasting switches the slide to its own motion first.
      child->EnableWindow(g_bPanZoomClipboardFilled || bEnable);
    } else {
      child->EnableWindow(bEnable);
    }
  }
  // The hint shows just while the controls are disabled.
  m_hint.ShowWindow(bEnable ? SW_HIDE : SW_SHOW);
  return TRUE;
}

void CPhotoEditOperCustomPanZoomPage::ApplyPreset(int nPreset) {
  _tagPanZoomWorkParamEx record;
  CPanZoomEx::GetPanZoomType_PresetValue(nPreset, record);
  ShowPositions(record, TRUE, TRUE);
}

void CPhotoEditOperCustomPanZoomPage::ApplySaveParam(const _tagPhotoPanZoomSaveParam& saved, BOOL bStart,
                                                     BOOL bEnd) {
  _tagPanZoomWorkParamEx record;
  _tagPhotoPanZoomSaveParam::ConvertDataToPanZoomExWorkParam(record, saved);
  ShowPositions(record, bStart, bEnd);
}

void CPhotoEditOperCustomPanZoomPage::GetSaveParam(int& nPreset, _tagPhotoPanZoomSaveParam& saved) {
  // A number typed but not yet taken has to reach the preview record first, because the positions
  // are read from there.
  CommitPending();
  const _tagPanZoomWorkParamEx& start = m_previewStart.m_workParam;
  const _tagPanZoomWorkParamEx& end = m_previewEnd.m_workParam;
  _tagPanZoomWorkParamEx record;
  record.fStartPanX = start.fStartPanX, record.fStartPanY = start.fStartPanY;
  record.fStartZoom = start.fStartZoom, record.fStartRotate = start.fStartRotate;
  // The end position comes from the end preview's start fields. Edits write those fields alone, so
  // its end fields may still hold an older position.
  record.fEndPanX = end.fStartPanX, record.fEndPanY = end.fStartPanY;
  record.fEndZoom = end.fStartZoom, record.fEndRotate = end.fStartRotate;
  saved.ConvertDataFromPanZoomExWorkParam(record);
  // The index found here is kept unless it is the custom one; then the presets are compared in
  // order and the first match is taken.
  nPreset = saved.GetPanZoomPresetIndex();
  // Positions that are an engine preset's keep that preset's index, so a preset slide only
  // looked at stays the preset it was.
  for (int i = 0; nPreset == DVD_PANZOOM_CUSTOM && i < CPanZoomEx::GetPanZoomType_PresetCount(); ++i)
    if (PresetPositions(i) == saved) nPreset = i;
}

void CPhotoEditOperCustomPanZoomPage::ShowPositions(const _tagPanZoomWorkParamEx& record, BOOL bStart,
                                                    BOOL bEnd) {
  // A whole position replaces whatever was being typed.
  m_nDirtyEdit = 0;
  if (bStart)
    SetPosition(m_previewStart.m_workParam, record.fStartPanX, record.fStartPanY, record.fStartZoom,
                record.fStartRotate);
  if (bEnd)
    SetPosition(m_previewEnd.m_workParam, record.fEndPanX, record.fEndPanY, record.fEndZoom,
                record.fEndRotate);
  // Holds back rendering while up to eight values are written, so the previews are drawn once, at
  // the end, from a complete position.
  m_bHoldRender = TRUE;
  for (UINT id = IDC_PANZOOM_FIRST_EDIT; id <= IDC_PANZOOM_LAST_EDIT; ++id) {
    const EditInfo& info = *FindEdit(id);
    // A reset of one side passes FALSE for the other, whose edits, sliders and record then stay as
    // they are.
    if (!(info.bStart ? bStart : bEnd)) continue;
    const _tagPanZoomWorkParamEx& param = PreviewOf(info).m_workParam;
    const double values[] = {param.fStartPanX, param.fStartPanY, param.fStartZoom, param.fStartRotate};
    ShowEditValue(id, values[info.nField]);
  }
  m_bHoldRender = FALSE;
  RefreshPreviews();
}

// Enters a value as if the user had given it: range and rounding apply, unlike in ShowEditValue,
// which shows a stored value as it is.
void CPhotoEditOperCustomPanZoomPage::SetEditValue(UINT nID, double value) {
  const EditInfo& info = *FindEdit(nID);
  ValueOf(info) = value;
  // Without usable controls the value goes directly into the preview's record, clamped and rounded
  // as CommitEdit would do it.
  if (!m_bReady || GetSafeHwnd() == nullptr) {
    double* fields[] = {&PreviewOf(info).m_workParam.fStartPanX, &PreviewOf(info).m_workParam.fStartPanY,
                        &PreviewOf(info).m_workParam.fStartZoom, &PreviewOf(info).m_workParam.fStartRotate};
    *fields[info.nField] = Rounded(std::clamp(value, info.fMin, info.fMax));
    return;
  }
  // The spin's write to the box must not start a commit of its own; the call below does it once,
  // after the text is complete.
  m_bProgrammatic = TRUE;
  SpinOf(info).SetPos(value);
  m_bProgrammatic = FALSE;
  CommitEdit(nID);
}

// Shows a stored value without changing it and without rendering. A value of 33.333 appears as
// "33.33", while the member and the preview's record keep 33.333.
void CPhotoEditOperCustomPanZoomPage::ShowEditValue(UINT nID, double value) {
  const EditInfo& info = *FindEdit(nID);
  ValueOf(info) = value;
  double* fields[] = {&PreviewOf(info).m_workParam.fStartPanX, &PreviewOf(info).m_workParam.fStartPanY,
                      &PreviewOf(info).m_workParam.fStartZoom, &PreviewOf(info).m_workParam.fStartRotate};
  *fields[info.nField] = value;
  const CString text(numeric_range::FormatWith(kSpinFormat, value, pictavo::UserDecimalSeparator()).c_str());
  // Remembers the value together with its text. As long as the box shows this text, CommitEdit and
  // DoDataExchange return the exact value and not the rounded one on display.
  KeptOf(nID) = {value, text};
  if (GetSafeHwnd() == nullptr) return;
  if (CWnd* edit = GetDlgItem(static_cast<int>(nID))) {
    m_bProgrammatic = TRUE;
    edit->SetWindowText(text);
    m_bProgrammatic = FALSE;
  }
  if (CSliderCtrl* slider = SliderOf(info); slider != nullptr && slider->GetSafeHwnd() != nullptr)
    slider->SetPos(info.nField == 2 ? ZoomSliderPos(value) : RotateSliderPos(value));
}

BOOL CPhotoEditOperCustomPanZoomPage::PrepareSources(bool photoUnreadable) {
  // The end preview is not prepared when the start one fails.
  return m_previewStart.PrepareSource(photoUnreadable) && m_previewEnd.PrepareSource(photoUnreadable);
}

void CPhotoEditOperCustomPanZoomPage::RefreshPreviews() {
  if (m_bHoldRender) return;
  m_previewStart.Render();
  m_previewEnd.Render();
}

void CPhotoEditOperCustomPanZoomPage::OnEditChange(UINT nID) {
  // Skips changes the page makes itself, and those that come before it is set up or after it is
  // torn down.
  if (!m_bReady || m_bProgrammatic) return;
  const EditInfo* info = FindEdit(nID);
  if (info == nullptr || (info->nField <= 1 && m_bPanEditQuiet)) return;
  CWnd* edit = GetDlgItem(static_cast<int>(nID));
  if (edit == nullptr) return;
  // A change in an edit without the focus is not typing, so there is no half-written number to
  // wait for.
  if (::GetFocus() != edit->GetSafeHwnd()) {
    CommitEdit(nID);
    return;
  }
  // Typing: a number within the range shows at once; anything else waits for the edit to be
  // left (or Enter), so "150" is not refused at its "1".
  CString text;
  edit->GetWindowText(text);
  double value = 0;
  if (numeric_range::ParseDouble(text.View(), &value, pictavo::UserDecimalSeparator()) &&
      value >= info->fMin && value <= info->fMax) {
    // The text has become valid, so nothing is pending any more. For zoom, "1" and "15" are below
    // 20 and wait, and "150" is taken here.
    m_nDirtyEdit = 0;
    CommitEdit(nID);
  } else {
    // One id is enough: leaving an edit commits its pending text before another one is typed in.
    m_nDirtyEdit = nID;
  }
}

void CPhotoEditOperCustomPanZoomPage::OnEditSetFocus(UINT nID) {
  // Typing shows each number within the range at once ("150" on the way to "150,5"), so a text
  // refused in the end goes back to the value the edit had before the typing began.
  if (const EditInfo* info = FindEdit(nID); info != nullptr) {
    m_nFocusEdit = nID;
    m_dValueAtFocus = ValueOf(*info);
  }
}

void CPhotoEditOperCustomPanZoomPage::OnEditKillFocus(UINT nID) {
  // Text that never became valid is judged now, with its message if refused; text already taken
  // just gets its final form.
  if (m_nDirtyEdit == nID)
    CommitPending();
  else
    TidyEdit(nID);
}

void CPhotoEditOperCustomPanZoomPage::TidyEdit(UINT nID) {
  // A value typed and taken shows as the spins write it once the edit is left ("150" as
  // "150.00", "12.345" as the 12.35 kept), with the user's decimal separator ("99.25" typed on a
  // German desktop as "99,25").
  const EditInfo* info = FindEdit(nID);
  CWnd* edit = info != nullptr && m_bReady ? GetDlgItem(static_cast<int>(nID)) : nullptr;
  if (edit == nullptr) return;
  CString text;
  edit->GetWindowText(text);
  CNumericSpinCtrl& spin = SpinOf(*info);
  const CString shown(
      numeric_range::FormatWith(kSpinFormat, ValueOf(*info), pictavo::UserDecimalSeparator()).c_str());
  // A box that already shows the final form is not written again.
  if (text == shown) return;
  m_bProgrammatic = TRUE;
  spin.SetPos(ValueOf(*info));
  m_bProgrammatic = FALSE;
}

void CPhotoEditOperCustomPanZoomPage::CommitPending() {
  const UINT nID = m_nDirtyEdit;
  m_nDirtyEdit = 0;  // before the message box takes the focus away
  // Zero means that no edit is waiting.
  if (nID != 0 && m_bReady) CommitEdit(nID);
}

// The way from an edit's text to the preview. A text that still matches the stored value restores
// that value; another text is checked through the range exchange, clamped, rounded and written to
// the member, the preview's record and the slider. The box is rewritten just when the value had to
// be corrected, so typing is not disturbed.
void CPhotoEditOperCustomPanZoomPage::CommitEdit(UINT nID) {
  const EditInfo* info = FindEdit(nID);
  if (info == nullptr || GetDlgItem(static_cast<int>(nID)) == nullptr) return;
  double& value = ValueOf(*info);
  _tagPanZoomWorkParamEx& param = PreviewOf(*info).m_workParam;
  double* fields[] = {&param.fStartPanX, &param.fStartPanY, &param.fStartZoom, &param.fStartRotate};
  CString shown;
  GetDlgItem(static_cast<int>(nID))->GetWindowText(shown);
  if (KeptOf(nID).Untouched(shown)) {
    // The box shows the stored value still (left alone, or typed back): it stays as stored.
    value = *fields[info->nField] = KeptOf(nID).StoredValue();
    // When the slider is the source it already stands where the user put it and must not be moved
    // again.
    if (CSliderCtrl* slider = SliderOf(*info); slider != nullptr && !m_bSliderSource)
      slider->SetPos(info->nField == 2 ? ZoomSliderPos(value) : RotateSliderPos(value));
    if (!m_bHoldRender) PreviewOf(*info).Render();
    return;
  }
  // Taken before the exchange: its message box gives the focus back, which notes the value again.
  const UINT focusEdit = m_nFocusEdit;
  const double atFocus = m_dValueAtFocus;
  BOOL bReadable = TRUE;
  {
    // An exchange object made by hand checks this one edit; UpdateData would run through all eight
    // and could complain about another.
    CDataExchange dx(this, TRUE);
    try {
      CString text;
      GetDlgItem(static_cast<int>(nID))->GetWindowText(text);
      double parsed = 0;
      bReadable = numeric_range::ParseDouble(text.View(), &parsed, pictavo::UserDecimalSeparator());
      DDX_DoubleRange(&dx, static_cast<int>(nID), value, RangeInLanguage(info->nField, info->lpszRange));
    } catch (CUserException* e) {
      // A refused value ends the exchange with this exception. It stops here because the lines
      // below still have to bring the value and the controls into agreement.
      e->Delete();
    }
  }
  // A text that is no number gives way to the value from before the typing. The focus value is put
  // back as well, since the message box returning the focus has noted a newer one.
  if (!bReadable && nID == focusEdit) {
    value = atFocus;
    m_dValueAtFocus = atFocus;
  }
  // If the exchange leaves 600 in a zoom value, this makes it 500 and the box is rewritten below.
  const double clamped = std::clamp(value, info->fMin, info->fMax);
  const bool changed = clamped != value;
  // Rounded to hundredths, so typing "12.345" keeps 12.35; the box goes on showing "12.345" until
  // TidyEdit runs.
  value = Rounded(clamped);
  *fields[info->nField] = value;
  if (CSliderCtrl* slider = SliderOf(*info); slider != nullptr && !m_bSliderSource)
    slider->SetPos(info->nField == 2 ? ZoomSliderPos(value) : RotateSliderPos(value));
  if (changed || !bReadable) {
    m_bProgrammatic = TRUE;
    SpinOf(*info).SetPos(value);
    m_bProgrammatic = FALSE;
  }
  if (!m_bHoldRender) PreviewOf(*info).Render();
}

// Enter in one of the eight edits takes the number and selects the text for the next entry.
// Returning TRUE keeps the key from going on to the dialog, where it would press the default
// button.
BOOL CPhotoEditOperCustomPanZoomPage::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    for (UINT id = IDC_PANZOOM_FIRST_EDIT; id <= IDC_PANZOOM_LAST_EDIT; ++id) {
      CWnd* edit = GetDlgItem(static_cast<int>(id));
      if (edit != nullptr && edit->GetSafeHwnd() == pMsg->hwnd) {
        if (m_nDirtyEdit == id)
          CommitPending();
        else
          TidyEdit(id);
        if (CEdit* box = static_cast<CEdit*>(edit)) box->SetSel(0, -1);
        return TRUE;
      }
    }
  }
  return CPropertyPage::PreTranslateMessage(pMsg);
}

void CPhotoEditOperCustomPanZoomPage::OnOK() {
  // The base class is not called, so confirming takes the pending number and leaves the page open.
  CommitPending();
}

// Empty so that Escape does not end the page.
void CPhotoEditOperCustomPanZoomPage::OnCancel() {}

void CPhotoEditOperCustomPanZoomPage::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  if (pScrollBar == nullptr) return;
  const HWND from = pScrollBar->GetSafeHwnd();
  struct Pair {
    CSliderCtrl* slider;
    UINT edit;
  };
  const Pair pairs[] = {{&m_sliderStartZoom, 1087},
                        {&m_sliderEndZoom, 1091},
                        {&m_sliderStartRotate, 1088},
                        {&m_sliderEndRotate, 1092}};
  for (const Pair& pair : pairs) {
    if (pair.slider->GetSafeHwnd() != from) continue;
    const int pos = pair.slider->GetPos();
    // Tells CommitEdit to leave the slider alone while the user is dragging it.
    m_bSliderSource = TRUE;
    // Moving a slider drops a half-typed number, which would otherwise be committed later over the
    // new value.
    m_nDirtyEdit = 0;
    // Zoom positions are the value itself; rotation loses the 360 shift, so position 450 means 90
    // and position 0 means -360.
    SetEditValue(pair.edit, pair.edit == 1087 || pair.edit == 1091 ? pos : pos - 360);
    m_bSliderSource = FALSE;
    return;
  }
}

LRESULT CPhotoEditOperCustomPanZoomPage::OnPreviewDragged(WPARAM wParam, LPARAM lParam) {
  const auto* record = reinterpret_cast<const _tagPanZoomWorkParamEx*>(lParam);
  if (record == nullptr || (wParam != IDC_PANZOOM_START_PREVIEW && wParam != IDC_PANZOOM_END_PREVIEW))
    return 0;
  const BOOL bStart = wParam == IDC_PANZOOM_START_PREVIEW;
  // A drag changes pan alone, so the zoom and rotation in the record are not looked at.
  const double panX = Rounded(record->fStartPanX), panY = Rounded(record->fStartPanY);
  (bStart ? m_fStartPanX : m_fEndPanX) = panX;
  (bStart ? m_fStartPanY : m_fEndPanY) = panY;
  // Both flags keep the two spin writes from being committed, which would round-trip the text and
  // render the preview again in the middle of a drag.
  m_bPanEditQuiet = TRUE;
  m_bProgrammatic = TRUE;
  (bStart ? m_spinStartPanX : m_spinEndPanX).SetPos(panX);
  (bStart ? m_spinStartPanY : m_spinEndPanY).SetPos(panY);
  m_bProgrammatic = FALSE;
  m_bPanEditQuiet = FALSE;
  return 0;
}

void CPhotoEditOperCustomPanZoomPage::OnCopyPosition() {
  // Takes a number still being typed, so that the copy matches what the edits show.
  CommitPending();
  g_bPanZoomClipboardFilled = TRUE;
  _tagPanZoomWorkParamEx& clip = *GetPanZoomClipboard();
  // The record is cleared first, so fields not set below are zero and not left from an earlier
  // copy.
  std::memset(static_cast<void*>(&clip), 0, sizeof clip);
  clip.nSize = sizeof clip;
  clip.nOption1 = clip.nOption2 = clip.nAntiFlicker = 1;
  const _tagPanZoomWorkParamEx& start = m_previewStart.m_workParam;
  const _tagPanZoomWorkParamEx& end = m_previewEnd.m_workParam;
  clip.clrBackground = start.clrBackground;
  clip.fStartPanX = start.fStartPanX, clip.fStartPanY = start.fStartPanY;
  clip.fStartZoom = start.fStartZoom, clip.fStartRotate = start.fStartRotate;
  // As in GetSaveParam, the end position is read from the end preview's start fields.
  clip.fEndPanX = end.fStartPanX, clip.fEndPanY = end.fStartPanY;
  clip.fEndZoom = end.fStartZoom, clip.fEndRotate = end.fStartRotate;
  if (CWnd* paste = GetDlgItem(IDC_PANZOOM_PASTE)) paste->EnableWindow(TRUE);
}

void CPhotoEditOperCustomPanZoomPage::OnPastePosition() {
  // Switches the tab to the slide's own motion before the positions are shown; under the album's
  // motion they would not be stored for the slide.
  if (g_bPanZoomClipboardFilled && m_pPanZoomPage != nullptr) m_pPanZoomPage->SelectCustom();
  const _tagPanZoomWorkParamEx clip = *GetPanZoomClipboard();
  ShowPositions(clip, TRUE, TRUE);
}

LRESULT CPhotoEditOperCustomPanZoomPage::OnResetStart(WPARAM, LPARAM) {
  // A default-made record holds the reset position; the flags limit it to the start side, and
  // OnResetEnd does the same for the end.
  ApplySaveParam(_tagPhotoPanZoomSaveParam(), TRUE, FALSE);
  return 0;
}

LRESULT CPhotoEditOperCustomPanZoomPage::OnResetEnd(WPARAM, LPARAM) {
  ApplySaveParam(_tagPhotoPanZoomSaveParam(), FALSE, TRUE);
  return 0;
}

BOOL CPhotoEditOperCustomPanZoomPage::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (pWnd != nullptr) {
    const HWND hwnd = pWnd->GetSafeHwnd();
    for (CPanZoomPreviewStatic* preview : {&m_previewStart, &m_previewEnd}) {
      // A preview without a window has a null handle, which must not match a null handle passed
      // in.
      if (preview->GetSafeHwnd() == hwnd && hwnd != nullptr) {
        ::SetCursor(preview->IsEditable() ? m_hMoveCursor : m_hNoCursor);
        // TRUE ends the cursor handling, so the default cursor does not replace the one just set.
        return TRUE;
      }
    }
  }
  return CPropertyPage::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CPhotoEditOperCustomPanZoomPage::OnEraseBkgnd(CDC* pDC) {
  return PhotoEditPageEraseBkgnd(*this, pDC);
}

HBRUSH CPhotoEditOperCustomPanZoomPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The four sliders sit on the page's colour whatever they ask for.
  const int id = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
  if (HBRUSH brush = PhotoEditPageCtlColor(m_brushBackground, pDC, pWnd, nCtlColor, id >= 1464 && id <= 1467))
    return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
