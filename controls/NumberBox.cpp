#include "controls/NumberBox.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/mfc/Wnd.h"

namespace number_box {

bool HeldValue(std::string_view text, int nMin, int nMax, int* pValue) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-' && nMin < 0;
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  // The magnitude is capped while it is read: past the range's far end more digits change nothing.
  const int64_t cap = std::max<int64_t>(std::llabs(nMin), std::llabs(nMax)) + 1;
  int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = std::min<int64_t>(magnitude * 10 + (c - '0'), cap);
  }
  const int64_t value = negative ? -magnitude : magnitude;
  *pValue = static_cast<int>(std::clamp<int64_t>(value, nMin, nMax));
  return true;
}

}  // namespace number_box

BOOL HoldNumberBox(CWnd* pParent, UINT nID, int nMin, int nMax, int& nValue, BOOL bLeaving) {
  CWnd* box = pParent != nullptr ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
  if (box == nullptr) return FALSE;
  CString text;
  box->GetWindowText(text);
  // The number the text itself reads, and the value held from it.
  int typed = 0;
  const bool read = number_box::HeldValue(text.View(), INT32_MIN, INT32_MAX, &typed);
  if (read) nValue = std::clamp(typed, nMin, nMax);
  // Past the top the box shows the value used at once; any other text that does not read as that
  // value ("0" in a box from 1, an emptied box) once the box is left. "02" reads 2 and stays.
  const bool differs = !read || typed != nValue;
  if (differs && (bLeaving || (read && typed > nMax))) box->SetWindowText(CString(std::to_string(nValue)));
  return read ? TRUE : FALSE;
}

KeptNumber KeepShownNumber(CWnd* pParent, UINT nID, int stored) {
  CWnd* box = pParent != nullptr ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
  if (box == nullptr) return std::nullopt;
  CString shown;
  box->GetWindowText(shown);
  return KeptValue<int, CString>(stored, shown);
}

BOOL HoldKeptNumberBox(CWnd* pParent, UINT nID, const KeptNumber& kept, int nMin, int nMax, int& nValue,
                       BOOL bLeaving) {
  CWnd* box = pParent != nullptr ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
  if (box == nullptr) return FALSE;
  CString text;
  box->GetWindowText(text);
  if (kept && kept->Untouched(text)) {
    nValue = kept->StoredValue();
    return TRUE;
  }
  return HoldNumberBox(pParent, nID, nMin, nMax, nValue, bLeaving);
}
