/*
 * Edits one slide's intensity record and rotation from a property page of six sliders. A slider
 * move becomes a value by subtracting that slider's offset, goes into the slide through
 * WriteParam, and only then is the canvas told to repaint; loading runs the same path backwards
 * through ShowParam. m_bHold keeps the controls and the slide apart until ShowFirstSlide has
 * prepared the sliders. SetImage stores the controls into the slide being left before taking the
 * next one, so the old slide must still exist when it is called.
 */
#include "editing/PhotoEditOperProcessPage.h"

#include "editing/PhotoEditCanvas.h"
#include "editing/PhotoEditPagePaint.h"
#include "modules/data/DVDImage.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/StdControls.h"
#include "services/LanguageFile.h"
#include "services/UIHelpers.h"

namespace {

// These tables and m_sliders and m_nValues share one index: brightness, contrast, gamma, cyan-red,
// magenta-green, yellow-blue. Reordering one means reordering them all, including the lists in
// ParamFromPositions and PositionsFromParam.
constexpr UINT kSliderIds[6] = {1053, 1054, 1055, 1056, 1057, 1058};
constexpr UINT kEditIds[6] = {1087, 1086, 1392, 1389, 1390, 1391};
// A value is the slider position minus its offset, so with kRanges brightness and the balances run
// from -255 to 255, contrast from -100 to 100 and gamma from 0 to 100.
constexpr int kOffsets[6] = {255, 100, 0, 255, 255, 255};
constexpr int kRanges[6] = {510, 200, 100, 510, 510, 510};
// Arrow keys and wheel notches move a line, Page Up/Down a page: fine enough to aim at a value,
// a tenth of the range to cross it quickly.
constexpr int kLineSizes[6] = {5, 2, 1, 5, 5, 5};
constexpr int kPageSizes[6] = {51, 20, 10, 51, 51, 51};
constexpr UINT IDC_AUTO_EXPOSURE = 1388;
constexpr UINT IDC_RESET_LEVELS = 1393;
constexpr UINT IDC_RESET_BALANCE = 1394;
constexpr UINT ID_ROTATE_90 = 1395;
constexpr UINT ID_ROTATE_270 = 1396;

// -1 marks a control that is not one of the six sliders; OnHScroll and OnCtlColor both rely on
// that.
int SliderIndex(UINT id) {
  for (int i = 0; i < 6; ++i)
    if (kSliderIds[i] == id) return i;
  return -1;
}

// Returns a copy, with defaults standing in for a slide that has no record, so m_snapshot stays as
// it was when the slide's own record changes later.
_tagPhotoIntensityParam ShownParam(const CDVDImage& image) {
  const _tagPhotoIntensityParam* param = image.Get_pPhotoIntensityParam();
  return param != nullptr ? *param : _tagPhotoIntensityParam{};
}

}  // namespace

IMPLEMENT_DYNCREATE(CPhotoEditOperProcessPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPhotoEditOperProcessPage, CPropertyPage)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
ON_BN_CLICKED(IDC_AUTO_EXPOSURE, OnAutoExposure)
ON_BN_CLICKED(IDC_RESET_LEVELS, OnResetLevels)
ON_BN_CLICKED(IDC_RESET_BALANCE, OnResetBalance)
ON_COMMAND(ID_ROTATE_90, OnRotate90)
ON_COMMAND(ID_ROTATE_270, OnRotate270)
END_MESSAGE_MAP()

CPhotoEditOperProcessPage::CPhotoEditOperProcessPage() : CPropertyPage(IDD_PHOTO_EDIT_PROCESS) {}

CPhotoEditOperProcessPage::~CPhotoEditOperProcessPage() = default;

// Brightness position 300 gives 300 - 255 = 45; a contrast position of 40 gives -60.
_tagPhotoIntensityParam CPhotoEditOperProcessPage::ParamFromPositions(const int positions[6]) {
  _tagPhotoIntensityParam param;
  int32_t* values[6] = {&param.nBrightness, &param.nContrast,     &param.nGamma,
                        &param.nCyanRed,    &param.nMagentaGreen, &param.nYellowBlue};
  for (int i = 0; i < 6; ++i) *values[i] = positions[i] - kOffsets[i];
  return param;
}

// The inverse of ParamFromPositions: brightness 45 gives position 300. Nothing is clamped here.
void CPhotoEditOperProcessPage::PositionsFromParam(const _tagPhotoIntensityParam& param, int positions[6]) {
  const int32_t values[6] = {param.nBrightness, param.nContrast,     param.nGamma,
                             param.nCyanRed,    param.nMagentaGreen, param.nYellowBlue};
  for (int i = 0; i < 6; ++i) positions[i] = values[i] + kOffsets[i];
}

// The sliders are only attached here; their positions travel separately through GetPos and SetPos,
// while the check box and value boxes are copied by each UpdateData.
void CPhotoEditOperProcessPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  for (int i = 0; i < 6; ++i) DDX_Control(pDX, kSliderIds[i], m_sliders[i]);
  DDX_Check(pDX, IDC_AUTO_EXPOSURE, m_nAutoExposure);
  for (int i = 0; i < 6; ++i) DDX_Text(pDX, kEditIds[i], m_nValues[i]);
}

BOOL CPhotoEditOperProcessPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PHOTO_EDIT_PROCESS);
  m_brushBackground.CreateSolidBrush(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  // Without a slide m_bHold is left alone, and SetImage does this setup when the first slide
  // arrives.
  if (m_pImage == nullptr) return FALSE;
  ShowFirstSlide();
  return TRUE;
}

// The ranges come before ShowParam because a trackbar limits a position to its current range.
// Clearing m_bHold last lets scrolling store values only once the sliders show the slide's own.
void CPhotoEditOperProcessPage::ShowFirstSlide() {
  for (int i = 0; i < 6; ++i) {
    m_sliders[i].SetRange(0, kRanges[i]);
    m_sliders[i].SetLineSize(kLineSizes[i]);
    m_sliders[i].SetPageSize(kPageSizes[i]);
  }
  m_snapshot = ShownParam(*m_pImage);
  m_nAutoExposure = m_pImage->Get_bAutoExposure() ? 1 : 0;
  ShowParam(m_snapshot);
  m_bHold = FALSE;
}

// The closing UpdateData also writes m_nAutoExposure to its box, so a caller that wants the
// slide's flag shown must set that member first.
void CPhotoEditOperProcessPage::ShowParam(const _tagPhotoIntensityParam& param) {
  int positions[6];
  PositionsFromParam(param, positions);
  for (int i = 0; i < 6; ++i) {
    m_sliders[i].SetPos(positions[i]);
    m_nValues[i] = positions[i] - kOffsets[i];
  }
  UpdateData(FALSE);
}

// The result comes from the thumbs alone. UpdateData refreshes the members first, so a later
// UpdateData(FALSE) does not put back an outdated check box state.
_tagPhotoIntensityParam CPhotoEditOperProcessPage::SliderParam() {
  UpdateData(TRUE);
  int positions[6];
  for (int i = 0; i < 6; ++i) positions[i] = m_sliders[i].GetPos();
  return ParamFromPositions(positions);
}

void CPhotoEditOperProcessPage::WriteParam(const _tagPhotoIntensityParam& param) {
  // Thumb clicks and end-of-drag notifications repeat the values already stored; writing them
  // again would mark an unchanged slide and its album changed.
  const _tagPhotoIntensityParam* current = m_pImage->Get_pPhotoIntensityParam();
  // No record counts as the defaults, so default values create none; once a record exists, a
  // return to the defaults is still passed on.
  if (current != nullptr ? current->IsEqual(param) : param.IsDefaultValue()) return;
  m_pImage->Set_pPhotoIntensityParam(&param);
}

void CPhotoEditOperProcessPage::SetImage(CDVDImage* pImage) {
  Exchange(TRUE);
  // Compares with the values the slide had when it was shown, so a slider moved and put back
  // leaves the cookie alone.
  if (m_pImage != nullptr && !ShownParam(*m_pImage).IsEqual(m_snapshot)) {
    m_pImage->UpdateCookie();
    if (GetSafeHwnd() != nullptr && GetParent() != nullptr) GetParent()->SendMessage(WM_REDRAW_PHOTO_ROWS);
  }
  m_pImage = pImage;
  m_snapshot = pImage != nullptr ? ShownParam(*pImage) : _tagPhotoIntensityParam{};
  // A page made while there was no slide comes alive with the first one, rather than staying
  // empty for as long as the dialog is open.
  if (m_bHold && pImage != nullptr && GetSafeHwnd() != nullptr)
    ShowFirstSlide();
  else
    Exchange(FALSE);
}

// Loading here, unlike in Exchange, does not reread the auto-exposure flag from the slide.
void CPhotoEditOperProcessPage::StoreOrLoad(BOOL bStore) {
  if (m_bHold || m_pImage == nullptr || GetSafeHwnd() == nullptr) return;
  if (bStore)
    WriteParam(SliderParam());
  else
    ShowParam(ShownParam(*m_pImage));
}

void CPhotoEditOperProcessPage::Exchange(BOOL bStore) {
  // With a null slide this returns at once, so the controls keep showing their last values.
  if (m_bHold || m_pImage == nullptr || GetSafeHwnd() == nullptr) return;
  if (bStore) {
    // A slide nobody adjusted keeps no record.
    const _tagPhotoIntensityParam param = SliderParam();
    if (!param.IsDefaultValue() || m_pImage->Get_pPhotoIntensityParam() != nullptr) WriteParam(param);
    return;
  }
  m_nAutoExposure = m_pImage->Get_bAutoExposure() ? 1 : 0;
  ShowParam(ShownParam(*m_pImage));
}

CWnd* CPhotoEditOperProcessPage::CanvasWindow() const {
  return m_pCanvas != nullptr && ::IsWindow(m_pCanvas->GetSafeHwnd()) ? m_pCanvas : nullptr;
}

void CPhotoEditOperProcessPage::NotifyCanvas() {
  if (CWnd* canvas = CanvasWindow())
    canvas->SendMessage(WM_PHOTO_INTENSITY_CHANGED, 0, reinterpret_cast<LPARAM>(m_pImage));
}

// Sliders report through WM_HSCROLL with themselves as pScrollBar, so the control ID tells which
// one moved.
void CPhotoEditOperProcessPage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  const int index = pScrollBar != nullptr ? SliderIndex(pScrollBar->GetDlgCtrlID()) : -1;
  if (index < 0 || m_bHold || m_pImage == nullptr) {
    CPropertyPage::OnHScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  // Reads all boxes first, since the UpdateData(FALSE) below rewrites every one of them.
  // Brightness at position 200 then shows -55.
  UpdateData(TRUE);
  m_nValues[index] = m_sliders[index].GetPos() - kOffsets[index];
  UpdateData(FALSE);
  StoreOrLoad(TRUE);
  NotifyCanvas();
}

// Starts from a default record and copies back the three values to keep, so the other three are
// reset: TRUE keeps the colour balance, FALSE the levels.
void CPhotoEditOperProcessPage::ResetGroup(BOOL bKeepBalance) {
  if (m_pImage == nullptr || m_bHold) return;
  const _tagPhotoIntensityParam shown = SliderParam();
  _tagPhotoIntensityParam param;
  if (bKeepBalance) {
    param.nCyanRed = shown.nCyanRed, param.nMagentaGreen = shown.nMagentaGreen,
    param.nYellowBlue = shown.nYellowBlue;
  } else {
    param.nBrightness = shown.nBrightness, param.nContrast = shown.nContrast, param.nGamma = shown.nGamma;
  }
  // The slide must be written first, because StoreOrLoad(FALSE) reloads the sliders from it.
  WriteParam(param);
  StoreOrLoad(FALSE);
  NotifyCanvas();
}

void CPhotoEditOperProcessPage::OnResetLevels() {
  ResetGroup(TRUE);
}

void CPhotoEditOperProcessPage::OnResetBalance() {
  ResetGroup(FALSE);
}

void CPhotoEditOperProcessPage::OnAutoExposure() {
  CWnd* canvas = CanvasWindow();
  // The canvas switches the slide's flag and repaints; without it the box shows the flag again
  // rather than a change that did not happen.
  if (canvas != nullptr) static_cast<CPhotoEditCanvas*>(canvas)->ToggleAutoExposure();
  // Picks up the box as clicked, then the slide's flag replaces it, so the box ends up showing
  // what the slide holds.
  UpdateData(TRUE);
  if (m_pImage != nullptr) m_nAutoExposure = m_pImage->Get_bAutoExposure() ? 1 : 0;
  UpdateData(FALSE);
  if (canvas != nullptr && GetParent() != nullptr) GetParent()->PostMessage(WM_REDRAW_PHOTO_ROWS);
}

// The slide gets the summed angle, not wrapped here (270 plus 90 is passed as 360), while the
// canvas is sent only the step just added.
void CPhotoEditOperProcessPage::Rotate(int nDegrees) {
  if (m_pImage == nullptr) return;
  m_pImage->Put_nRotateAngle(m_pImage->Get_nRotateAngle() + nDegrees);
  if (CWnd* canvas = CanvasWindow())
    canvas->SendMessage(WM_PHOTO_ROTATED, nDegrees, reinterpret_cast<LPARAM>(m_pImage));
  if (GetParent() != nullptr) GetParent()->PostMessage(WM_REDRAW_PHOTO_ROWS);
}

void CPhotoEditOperProcessPage::OnRotate90() {
  Rotate(90);
}

void CPhotoEditOperProcessPage::OnRotate270() {
  Rotate(270);
}

void CPhotoEditOperProcessPage::OnOK() {
  // Enter in a tab page must not end the page.
}

BOOL CPhotoEditOperProcessPage::OnEraseBkgnd(CDC* pDC) {
  return PhotoEditPageEraseBkgnd(*this, pDC);
}

HBRUSH CPhotoEditOperProcessPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The sliders and the value edits sit on the page's colour whatever they ask for.
  const UINT id = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
  // A null window gives ID 0, which matches no slider or value box.
  BOOL always = SliderIndex(id) >= 0;
  for (UINT edit : kEditIds) always = always || edit == id;
  if (HBRUSH brush = PhotoEditPageCtlColor(m_brushBackground, pDC, pWnd, nCtlColor, always)) return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
