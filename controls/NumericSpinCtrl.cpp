/*
 * Steps a real number shown in an edit through an up-down control that itself counts only whole
 * positions, and exchanges real numbers between dialog edits and variables. The spin control keeps
 * no copy of the current value: a click parses the buddy's text, moves the number by the step and
 * writes the text back. Range, step and format live in members, so they can be set before a window
 * exists; the range is sent to the control once one is attached. Both the control and the exchange
 * parse and print with the user's decimal separator.
 */
#include "controls/NumericSpinCtrl.h"

#include <string>

#include "controls/NumericRange.h"
#include "platform/comctl/UpDown.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "services/LanguageFile.h"

namespace {

constexpr UINT IDS_RANGE_LESS_THAN = 5201, IDS_RANGE_AT_MOST = 5202, IDS_RANGE_GREATER_THAN = 5203,
               IDS_RANGE_AT_LEAST = 5204, IDS_RANGE_OUTSIDE = 5205, IDS_RANGE_VALUE = 5206;

// A string the language does not supply leaves the English default of RangeMessages in place, so a
// message is never blank.
numeric_range::RangeMessages RangeMessagesInLanguage() {
  numeric_range::RangeMessages words;
  const auto take = [](std::string& into, UINT id) {
    const CString text = LoadLangString(id);
    if (!text.IsEmpty()) into = std::string(text.View());
  };
  take(words.lessThan, IDS_RANGE_LESS_THAN);
  take(words.atMost, IDS_RANGE_AT_MOST);
  take(words.greaterThan, IDS_RANGE_GREATER_THAN);
  take(words.atLeast, IDS_RANGE_AT_LEAST);
  take(words.outside, IDS_RANGE_OUTSIDE);
  take(words.value, IDS_RANGE_VALUE);
  words.decimalPoint = pictavo::UserDecimalSeparator();
  return words;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNumericSpinCtrl, CSpinButtonCtrl)
ON_WM_CREATE()
ON_NOTIFY_REFLECT_EX(UDN_DELTAPOS, OnDeltapos)
END_MESSAGE_MAP()

CNumericSpinCtrl::CNumericSpinCtrl() = default;

CNumericSpinCtrl::~CNumericSpinCtrl() = default;

void CNumericSpinCtrl::SetRange(double minimum, double maximum, double step) {
  m_dMinimum = minimum;
  m_dMaximum = maximum;
  m_dStep = step;
  // A zero step would divide by zero in PositionsFor. The new bounds and step are stored all the
  // same, but the position count and the control keep their earlier state.
  if (step == 0.0) return;
  m_nPositions = numeric_range::PositionsFor(minimum, maximum, step);
  if (!GetSafeHwnd()) return;
  // The low word is the upper bound and the high word the lower. The count is at most 32767, so
  // the high word is 0 and positions run from 0: -100 to 100 by 0.5 sends 400.
  SendMessage(UDM_SETRANGE, 0, m_nPositions);
  SetIntPos(GetPos());
}

double CNumericSpinCtrl::GetPos() {
  if (!GetSafeHwnd()) return 0.0;
  const auto buddy = reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY, 0, 0));
  if (!buddy) return 0.0;
  CString text;
  CWnd::FromHandle(buddy)->GetWindowText(text);
  // Read as the exchange reads it: "150,5" is 150.5 or nothing, never 150.
  double value = 0.0;
  return numeric_range::ParseDouble(text.View(), &value, pictavo::UserDecimalSeparator()) ? value : 0.0;
}

void CNumericSpinCtrl::SetPos(double value) {
  SetValueForBuddy(value);
  SetIntPos(value);
}

void CNumericSpinCtrl::SetDecimals(int nDecimals) {
  m_nDecimals = nDecimals < 0 ? -1 : nDecimals;
}

void CNumericSpinCtrl::SetFormatString(const char* lpszFormat) {
  // The buddy's text is printed with this format and the value as its only argument: anything
  // that would read another argument is refused.
  if (lpszFormat && numeric_range::IsValueFormat(lpszFormat))
    m_strFormat = lpszFormat;
  else
    m_strFormat.Empty();
}

// A format string takes precedence over the decimals. The text written here is what the next step
// starts from, so it must show enough digits: with 0 decimals and a step of 0.4, a click up from 0
// prints "0" again.
void CNumericSpinCtrl::SetValueForBuddy(double value) {
  if (!GetSafeHwnd()) return;
  const auto buddy = reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY, 0, 0));
  if (!buddy) return;
  CString text;
  if (!m_strFormat.IsEmpty())
    text = CString(
        numeric_range::FormatWith(std::string(m_strFormat.View()), value, pictavo::UserDecimalSeparator())
            .c_str());
  else
    text = FormatValue(value);
  ::SetWindowText(buddy, text);
}

void CNumericSpinCtrl::SetIntPos(double value) {
  // Equal bounds would make IntPosFor divide by zero.
  if (m_dMaximum == m_dMinimum || !GetSafeHwnd()) return;
  const int pos = numeric_range::IntPosFor(m_dMinimum, m_dMaximum, m_nPositions, value);
  // In the range -100 to 100 with 400 positions, the value 0 lands on 200.
  SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(LOWORD(pos)));
}

void CNumericSpinCtrl::InitSpinControl() {
  SetRange(m_dMinimum, m_dMaximum, m_dStep);
}

// The process keeps the C locale (numbers in files read the same everywhere); the separator the
// user reads and types is the user's own.
CString CNumericSpinCtrl::FormatValue(double value) const {
  return CString(
      numeric_range::FormatValue(value, m_nDecimals, m_bTrimZeros != FALSE, pictavo::UserDecimalSeparator()));
}

// Covers a control attached to an existing window, such as one from a dialog template, which gets
// no WM_CREATE through this class; OnCreate covers one created directly.
void CNumericSpinCtrl::PreSubclassWindow() {
  CSpinButtonCtrl::PreSubclassWindow();
  InitSpinControl();
}

int CNumericSpinCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CSpinButtonCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  InitSpinControl();
  return 0;
}

BOOL CNumericSpinCtrl::OnDeltapos(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* updown = reinterpret_cast<const NMUPDOWN*>(pNMHDR);
  // The new value comes from the buddy's number, not from the control's position, so a number
  // typed between two positions steps from where it is.
  const double value = numeric_range::StepValue(m_dMinimum, m_dMaximum, m_dStep, GetPos(), updown->iDelta,
                                                (GetStyle() & UDS_WRAP) != 0);
  SetValueForBuddy(value);
  *pResult = 0;
  return FALSE;  // the up-down control still moves and the parent still hears of the step
}

void DDX_DoubleRange(CDataExchange* pDX, int nIDC, double& value, const char* lpszRangeText) {
  const HWND edit = pDX->PrepareEditCtrl(nIDC);
  const auto usable = [edit] { return ::IsWindowVisible(edit) && ::IsWindowEnabled(edit); };
  if (pDX->m_bSaveAndValidate) {
    // The whole text: a long number cut short would be read as another value.
    CString text;
    CWnd::FromHandle(edit)->GetWindowText(text);
    double parsed = 0.0;
    if (numeric_range::ParseDouble(text.View(), &parsed, pictavo::UserDecimalSeparator())) {
      // Text that does not parse in a hidden or disabled edit is passed over: the variable keeps
      // its old value, which then goes through the range check.
      value = parsed;
    } else if (usable()) {
      AfxMessageBox(AFX_IDP_PARSE_REAL, MB_OK);
      // Fail throws, so the range check below is not reached.
      pDX->Fail();
    }
  } else {
    ::SetWindowText(edit, numeric_range::LoadText(value, pictavo::UserDecimalSeparator()).c_str());
  }
  if (!lpszRangeText) return;
  std::string message;
  // On loading the verdict is ignored, so a stored value outside the interval is still shown.
  if (numeric_range::CheckRange(value, lpszRangeText, &message, RangeMessagesInLanguage()) ||
      !pDX->m_bSaveAndValidate)
    return;
  if (usable()) {
    AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
    // The variable already holds the rejected number at this point; a caller that catches the
    // failure must not use it.
    pDX->Fail();
  }
}
