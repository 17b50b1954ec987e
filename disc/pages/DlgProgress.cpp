#include "disc/pages/DlgProgress.h"

#include "disc/engines/DiscJobState.h"
#include "modules/log/Log.h"

IMPLEMENT_DYNAMIC(CDlgProgress, CDialog)

CDlgProgress::CDlgProgress(CPageBurn* pOpener) : CDialog(IDD_DISC_PROGRESS, nullptr), m_pOpener(pOpener) {}

INT_PTR CDlgProgress::DoModal() {
  if (m_pJob != nullptr)
    WriteLog("Video CD job: cue \"%s\", bin \"%s\", %d albums, %d per menu page, Nero %d", m_pJob->cuePath,
             m_pJob->binPath, m_pJob->albumCount, m_pJob->albumsPerMenuPage, m_pJob->neroFlag);
  WriteLog("Video CD writing is not available in this version.");
  return IDCANCEL;
}
