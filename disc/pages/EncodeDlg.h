// CEncodeDlg: the DVD encode-and-burn progress dialog, as far as the burn page uses it so far: the
// page hands it the engine objects of the chosen burning engine and runs it. The DVD job itself
// (worker, encoders, compiler, burn) is not built yet: running the dialog logs that and ends
// with IDCANCEL, so the page reports no success.
#pragma once

#include "platform/mfc/Dialog.h"

class CBurnEngine;
class CDiscDriveList;
class CPageBurn;

#define IDD_ENCODE_DVD 146

class CEncodeDlg : public CDialog {
  DECLARE_DYNAMIC(CEncodeDlg)

 public:
  explicit CEncodeDlg(CPageBurn* pOpener);

  // The maker's engine of the page (its DVD path).
  void SetBurnEngine(CBurnEngine* pEngine);
  // The StarBurn drive list of the page.
  void SetDriveList(CDiscDriveList* pList) { m_pDriveList = pList; }
  INT_PTR DoModal() override;

  CPageBurn* GetOpener() const { return m_pOpener; }
  CDiscDriveList* GetDriveList() const { return m_pDriveList; }

  void* m_pNeroDevice = nullptr;  // the NeroAPI device record, set by the opener for the Nero engine

 private:
  CPageBurn* m_pOpener;
  CDiscDriveList* m_pDriveList = nullptr;
};
