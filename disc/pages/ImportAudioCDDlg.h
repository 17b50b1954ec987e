// "Import Audio CD Tracks": lists the tracks of the audio CD in a drive, rips the ticked ones
// into WAV files (each one ripped whole is sent to the owner window with the file message: a
// new[] block of 260 bytes holding the path, which the receiver deletes[]; the owner returns
// non-zero when it took the file, 0 when it refused it, and a refused file is deleted), or plays
// them as a preview. Uses the burn page's active engine, else one of its own for the dialog's life. Media
// arrival and removal are noticed by polling the drive and delivered as WM_DEVICECHANGE. UI
// thread; the workers are in AudioCdRip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/HintBitmapStatic.h"
#include "disc/pages/AudioCdRip.h"
#include "modules/burn/BurnEngine.h"
#include "modules/sound/AudioPlayerH.h"
#include "platform/base/CString.h"
#include "platform/comctl/AfxListCtrl.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/StdControls.h"

#define IDD_IMPORT_AUDIO_CD 233
#define IDC_AUDIOCD_BANNER 1453
#define IDC_AUDIOCD_HEADING 1281
#define IDC_AUDIOCD_TRACKS 1021
#define IDC_AUDIOCD_DEVICE_LABEL 1279
#define IDC_AUDIOCD_DEVICE 1243
#define IDC_AUDIOCD_PLAY 1127
#define IDC_AUDIOCD_STOP 1287
#define IDC_AUDIOCD_EJECT 1031
#define IDC_AUDIOCD_EXTRACT 1282
#define IDC_AUDIOCD_REFRESH 1082
#define IDC_AUDIOCD_VOLUME 1288
#define IDC_AUDIOCD_CLOSE 1286
#define IDC_AUDIOCD_CANCEL 1285
#define IDC_AUDIOCD_STATUS 1289  // the status line

#define ID_TIMER_PLAY_POSITION 3023
#define ID_TIMER_MEDIA_POLL 3024

#ifndef WM_DEVICECHANGE
#define WM_DEVICECHANGE 0x0219
#endif
#define DBT_DEVICEARRIVAL 0x8000
#define DBT_DEVICEREMOVECOMPLETE 0x8004
#define DBT_DEVTYP_VOLUME 0x00000002
#define DBTF_MEDIA 0x0001
// A volume's arrival or removal: bit n of the unit mask is drive n of the engine's list.
struct DEV_BROADCAST_VOLUME {
  DWORD dbcv_size;
  DWORD dbcv_devicetype;
  DWORD dbcv_reserved;
  DWORD dbcv_unitmask;
  WORD dbcv_flags;
};

class CImportAudioCDDlg : public CDialog {
 public:
  // `pOwner` (the music list) is the dialog's parent and receives each finished file with
  // `nFileMessage`.
  CImportAudioCDDlg(CWnd* pOwner, UINT nFileMessage);
  ~CImportAudioCDDlg() override;

  // How often the drive is asked whether its disc changed.
  DWORD m_nMediaPollMs = 1000;
  // Tests: makes the pipes of the workers (null: the system's).
  CreatePipeFn m_pfnCreatePipe = nullptr;

  int GetState() const { return m_nState; }
  const CString& GetStatusLine() const { return m_strStatus; }
  CBurnEngine* Engine() const { return m_pEngine; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  afx_msg void OnExtract();
  afx_msg void OnPlay();
  afx_msg void OnStop();
  afx_msg void OnEject();
  afx_msg void OnRefreshToc();
  afx_msg void OnVolume();
  afx_msg void OnClose();
  afx_msg void OnCancelButton();
  afx_msg void OnSelchangeDevice();
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnDestroy();
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRipTrackStarted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRipProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRipTrackDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRipError(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRipCancelled(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRipAllDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRipFinished(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRipFileReady(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPlayTrackStarted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPlayTrackPosition(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPlayTrackDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPlayAllDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshTocMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void RefreshToc();
  void UpdateSelectionSummary();
  void EnableBusyControls();
  void EnableIdleControls();
  // Stops a running worker: signals the cancel event and waits for the worker, dispatching
  // messages in slices of up to 100 ms; nothing to wait for when none runs.
  void StopWorkers();
  void FillDevices();
  void SetStatus(const CString& text);
  void SetColumn3(int row, const CString& text);
  void ClearColumn3();
  // Fills the work record for the ticked rows; false (with the message shown) when there is
  // nothing to do.
  bool PrepareWork();
  bool StartWorker(UINT (*worker)(LPVOID));
  void JoinWorker();
  void PollMedia();
  CString StopText(int row, RipStop stop, bool playing) const;
  void ShowRefusedStatus();

  HWND m_hOwner;
  UINT m_nFileMessage;
  std::vector<int> m_refusedRows;  // rows of this run whose file the owner refused
  bool m_bRunEndedWhole = false;   // the run's end (every track ripped) was shown
  CHintBitmapStatic m_banner;
  CListCtrl m_list;
  CComboBox m_comboDevice;
  CString m_strStatus;
  int m_nState = 0;  // 0 idle, 1 ripping, 2 playing
  int m_nPlayingRow = -1;
  _CDROM_TOC m_toc{};
  _CDROM_TOC m_toc2{};
  CBurnEngine* m_pEngine = nullptr;
  std::unique_ptr<CBurnEngine> m_ownEngine;
  // The burn page's recorder when the dialog reads through the page's engine: a recorder picked
  // here is the import's, and the page's choice is given back when the dialog closes.
  std::string m_pageRecorder;
  HANDLE m_hCancel = nullptr, m_hReaderDone = nullptr, m_hWriterDone = nullptr;
  HANDLE m_hWorker = nullptr;
  std::unique_ptr<AudioCdWork> m_work;
  CAudioPlayerH m_player;
  bool m_bStopping = false;
  bool m_bPolledPresent = false;
  _CDROM_TOC m_polledToc{};
};
