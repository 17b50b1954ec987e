/*
 * Makes checked formats, keeping a candidate text only where its arguments match those of a
 * reference format.
 */
#include "platform/base/FormatText.h"

#include <utility>

#include "platform/base/StringFormat.h"

CCheckedFormat CCheckedFormat::Fitted(CString candidate, CFormatText reference, bool* pFits) {
  const bool fits = pictavo::SameFormatArgs(candidate.View(), reference.GetText());
  if (pFits != nullptr) *pFits = fits;
  // The reference's text goes into a new CString, so the result does not point into the reference.
  return CCheckedFormat(fits ? std::move(candidate) : CString(reference.GetText()), Checked{});
}

CCheckedFormat CCheckedFormat::Fitted(CString candidate, const CCheckedFormat& reference, bool* pFits) {
  return Fitted(std::move(candidate), CFormatText(reference), pFits);
}

CCheckedFormat CCheckedFormat::FromStringTable(UINT nID) {
  CString text;
  // A failed load gives an empty format.
  if (!text.LoadString(nID)) text.Empty();
  return CCheckedFormat(std::move(text), Checked{});
}
