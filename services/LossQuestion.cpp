/*
 * Both boxes pass MB_DEFBUTTON2, which lands on No because No is second in either button set.
 */
#include "services/LossQuestion.h"

#include "platform/mfc/WinApp.h"

bool AskBeforeLoss(const CString& question, UINT icon) {
  return AfxMessageBox(question, MB_YESNO | MB_DEFBUTTON2 | icon) == IDYES;
}

int AskBeforeLossOrCancel(const CString& question, UINT icon) {
  return AfxMessageBox(question, MB_YESNOCANCEL | MB_DEFBUTTON2 | icon);
}
