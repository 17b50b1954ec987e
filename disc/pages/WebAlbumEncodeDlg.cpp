#include "disc/pages/WebAlbumEncodeDlg.h"

#include "modules/log/Log.h"

IMPLEMENT_DYNAMIC(CWebAlbumEncodeDlg, CDialog)

CWebAlbumEncodeDlg::CWebAlbumEncodeDlg(CWnd* pParent) : CDialog(IDD_WEB_ALBUM_ENCODE, pParent) {}

INT_PTR CWebAlbumEncodeDlg::DoModal() {
  WriteLog("Web album creation is not available in this version.");
  return IDCANCEL;
}
