// CWebAlbumEncodeDlg: the web-album dialog, as far as the burn page uses it so far: the page sets
// itself as the opener and runs it. The web-album worker is not run from here yet: running the
// dialog logs that and ends with IDCANCEL, without a WM_WEBALBUM_RESULT.
#pragma once

#include "platform/mfc/Dialog.h"

#define IDD_WEB_ALBUM_ENCODE 378

class CWebAlbumEncodeDlg : public CDialog {
  DECLARE_DYNAMIC(CWebAlbumEncodeDlg)

 public:
  explicit CWebAlbumEncodeDlg(CWnd* pParent);
  INT_PTR DoModal() override;

  CWnd* m_pOpener = nullptr;  // receives WM_WEBALBUM_RESULT
};
