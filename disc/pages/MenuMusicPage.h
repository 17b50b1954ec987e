// The disc-menu page's "Background Music" tab (dialog 172): the project's list of menu music,
// a preview player with the running time on its Play button, and how long each menu page lasts
// (fixed seconds, or as long as the music). The list is also kept in the settings as the default
// menu music. Ripped audio-CD tracks arrive as WM_ADD_MUSIC_FILE. UI thread; the player runs on
// the data model's thread and reports through the done event and WM_MUSIC_PLAY_END.
#pragma once

#include <memory>

#include "platform/base/Array.h"
#include "platform/comctl/AfxControls.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/StdControls.h"

class CDSTLAudio;

#define IDT_MUSIC_PLAY_TIME 3556

class CMenuMusicPage : public CPropertyPage {
 public:
  CMenuMusicPage();
  ~CMenuMusicPage() override;

  // The project's music into the list and the duration controls.
  void Reload();
  // The music file of a row of the list (empty for none).
  CString PathAt(int row) const;
  void LoadDurationMode();
  // The files as "&Add" takes them after its file dialog (each through the size and length
  // tests); the last one added is selected.
  void AddFiles(const CStringArray& paths);
  // Whether a file passes: size (a message box when it is too small) and, with bCheckDuration,
  // a readable length. A file whose status cannot be read is skipped silently.
  BOOL AcceptFile(const CString& path, BOOL bCheckDuration);
  void DeleteSelected();
  void StartPlay();
  void StopPlay();
  void WaitPlayStopped(BOOL bPumpInput);
  BOOL IsPlaying() const { return m_bPlaying; }

  CButton m_btnPlay;  // 1303
  CListBox m_list;    // 1142: the file names; the paths are the project's menu music, row by row
  CToolTipCtrl m_tip;  // the full path of the row under the pointer
  int m_nFixedSeconds = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnImportAudioCD();
  afx_msg void OnPlay();
  afx_msg void OnListDblClk();
  afx_msg void OnDurationModeChanged();
  afx_msg void OnSecondsLeft();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnAddMusicFile(WPARAM wParam, LPARAM lParam);
  // Refills the list's names from the project's menu music, keeping the selection.
  void FillList();
  afx_msg LRESULT OnMusicPlayEnd(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageShow(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProjectReloaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void AddRow(const CString& path);
  void AfterAdding(int row);
  void EnableListButtons(BOOL bEnable);
  void StoreInSettings();

  CBrush m_brush;  // made at the first colour request of 1400 or 1401
  std::unique_ptr<CDSTLAudio> m_pPlayer;
  HANDLE m_hStopEvent = nullptr;
  HANDLE m_hDoneEvent = nullptr;
  BOOL m_bPlaying = FALSE;
  DWORD m_dwStartTick = 0;
  unsigned m_nDuration = 0;
  BOOL m_bLoading = FALSE;  // the controls are being filled: their notifications change nothing
};
