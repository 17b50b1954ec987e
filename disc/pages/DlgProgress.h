// CDlgProgress: the Video-CD and Super-Video-CD progress dialog, as far as the burn page uses it
// so far: the page hands it the job record and runs it. The Video-CD job itself (encoding, image
// building, burning) is not run from here yet: running the dialog logs that and ends with IDCANCEL.
#pragma once

#include "platform/mfc/Dialog.h"

class CPageBurn;
struct VideoCDJob;

#define IDD_DISC_PROGRESS 217

class CDlgProgress : public CDialog {
  DECLARE_DYNAMIC(CDlgProgress)

 public:
  explicit CDlgProgress(CPageBurn* pOpener);

  // The job record, the page's until the dialog has closed.
  void SetJob(VideoCDJob* pJob) { m_pJob = pJob; }
  VideoCDJob* GetJob() const { return m_pJob; }
  CPageBurn* GetOpener() const { return m_pOpener; }
  INT_PTR DoModal() override;

 private:
  CPageBurn* m_pOpener;
  VideoCDJob* m_pJob = nullptr;
};
