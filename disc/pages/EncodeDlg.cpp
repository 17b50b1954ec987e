#include "disc/pages/EncodeDlg.h"

#include "disc/engines/DiscJobState.h"
#include "modules/log/Log.h"

IMPLEMENT_DYNAMIC(CEncodeDlg, CDialog)

CEncodeDlg::CEncodeDlg(CPageBurn* pOpener) : CDialog(IDD_ENCODE_DVD, nullptr), m_pOpener(pOpener) {}

void CEncodeDlg::SetBurnEngine(CBurnEngine* pEngine) {
  g_pBurnEngine = pEngine;
}

INT_PTR CEncodeDlg::DoModal() {
  WriteLog("DVD encode-and-burn is not available in this version.");
  return IDCANCEL;
}
