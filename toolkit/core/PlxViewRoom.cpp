#include "toolkit/core/PlxViewRoom.h"

#include <algorithm>

int PlxViewSpare(CFrameWnd* pFrame, BOOL bWidth) {
  if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr) return 0;
  // The bars lay themselves out as they stand; what is left over is the view's.
  CRect view;
  pFrame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &view, nullptr, TRUE);
  return (bWidth ? view.Width() : view.Height()) - kPlxMinViewExtent;
}

int PlxBoundToClient(int nLength, int nClient, int nMinimum) {
  if (nClient > 0) nLength = std::min(nLength, nClient - kPlxMinViewExtent);
  return std::max(nLength, nMinimum);
}
