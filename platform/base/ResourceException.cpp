/*
 * Supplies the fixed message for a failed resource and the function that throws it.
 */
#include "platform/base/ResourceException.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CResourceException, CException)

BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  const char* text = "A required resource was unavailable.";
  // strncpy writes no terminator when it cuts the text, so the next line does.
  std::strncpy(lpszError, text, nMaxError - 1);
  lpszError[nMaxError - 1] = '\0';
  return TRUE;
}

void AfxThrowResourceException() {
  throw new CResourceException;
}
