// The burn page's burning engines: which one runs, how it lists its burners in the page's
// recorder combos and on the status bar, the question asked when there is no writer, an engine
// change on the recorder page, and the tray buttons.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "disc/engines/DiscDriveList.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/NeroApi.h"
#include "disc/engines/NeroBackEnd.h"
#include "disc/engines/StarBurnDvd.h"
#include "disc/pages/BurnOptRecorder.h"
#include "disc/pages/BurnPageRules.h"
#include "disc/pages/DiscChecks.h"
#include "disc/pages/PageBurn.h"
#include "modules/burn/BurnEngine.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Event.h"
#include "platform/mfc/WinApp.h"
#include "platform/shellapi/ShellExecute.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/RecorderSettings.h"
#include "services/UIHelpers.h"
#include "shell/MainDlg.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_BURN_ENGINE_ERROR = 5240;
constexpr UINT IDS_BOX_ERROR = 5241;
constexpr UINT IDS_BOX_QUESTION = 5242;

}  // namespace

namespace {

// Where the no-writer question sends the user.
constexpr const char* kSupportPage = "https://www.talvane.example/support/writers";

CRecorderSettings& Recorder() {
  return GetAppSettings()->Recorder;
}

using burn_page::PostStatusText;

std::string DriveName(const _tagDriveRecord* record) {
  return std::string(record->vendor) + " " + record->product + " " + record->revision;
}

// The Nero device list: a device count, then the device records, each beginning with its name.
int NeroDeviceCount(const void* list) {
  int count = 0;
  std::memcpy(&count, list, sizeof(count));
  return count;
}

const char* NeroDeviceRecord(const void* list, int index) {
  return static_cast<const char*>(list) + sizeof(DWORD) + static_cast<size_t>(index) * kNeroDeviceInfoBytes;
}

}  // namespace

// A heap copy of the text (255 bytes) for the main window's status bar, which frees it. The main
// window is the main dialog in the program and the host window of a demonstration.
void burn_page::PostStatusText(const std::string& text) {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || main->GetSafeHwnd() == nullptr) return;
  auto* copy = new char[255]();
  const std::string shown = burn_page::StatusText(text);
  std::memcpy(copy, shown.data(), shown.size());
  if (!::PostMessage(main->GetSafeHwnd(), WM_SET_STATUS_TEXT, reinterpret_cast<WPARAM>(copy), 0))
    delete[] copy;
}

int CPageBurn::ChooseBurnEngine() {
  const int remembered = Recorder().bInterBurningEngine;
  ReleaseBurnEngines();
  // The loader runs whatever was asked for: asked for the internal engine, Nero only decides
  // whether the user may switch back to it.
  const bool neroStarts = InitNeroEngine(this) != 0;
  const burn_page::EngineChoice choice =
      burn_page::ChooseEngine(remembered, neroStarts, Recorder().nTalvaneBurningEngine);
  if (choice.nero) {
    g_bNeroEngineInUse = 1;
    FillNeroDeviceList();
    ShowInternalControls(false);
    WriteLog("***************** Nero Burning Engine is used **************");
    return 1;
  }
  g_bNeroEngineInUse = 0;
  if (remembered == 0)
    WriteLog(
        "NeroAPI is not installed: the internal burning engine is used; the stored choice of Nero is kept.");
  // The section is written either way: the recorder page's engine choice is kept through it.
  if (choice.writeInternalFlag) Recorder().bInterBurningEngine = 1;
  Recorder().Save();
  if (choice.internalBoxLocked && m_pRecorderPage->GetSafeHwnd() != nullptr)
    m_pRecorderPage->ForceInternalEngine();
  const _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  if (choice.talvane) {
    InitTalvaneEngine(options->nDriverMode, options->nVCDBurningMode);
    if (m_pBurnEngine != nullptr) m_pBurnEngine->SetCDWriteSpeed(options->nSpeedIndex);
    WriteLog("***************** Talvane Burning Engine is used **************");
  } else {
    InitStarBurnEngine(options->nDriverMode);
    WriteLog("***************** Integrated Burning Engine is used **************");
  }
  return 1;
}

int CPageBurn::ReleaseBurnEngines() {
  if (m_pDriveList != nullptr) {
    delete m_pDriveList;
    m_pDriveList = nullptr;
    StopStarBurn();
    m_bStarBurnStarted = 0;
  }
  if (m_pBurnEngine != nullptr) {
    delete m_pBurnEngine;
    m_pBurnEngine = nullptr;
    g_pActiveBurnEngine = nullptr;
  }
  m_pNeroDrives = nullptr;
  DoneNeroEngine();
  return 1;
}

void CPageBurn::NoWriterFound() {
  PostStatusText(std::string(LoadLangString(IDS_NO_DVD_WRITER).GetString()));
  PostMessage(WM_NO_WRITER_QUESTION, 0, 0);
}

int CPageBurn::InitTalvaneEngine(int nDriverMode, int nWritingMode) {
  delete m_pBurnEngine;
  if (g_pActiveBurnEngine == m_pBurnEngine) g_pActiveBurnEngine = nullptr;
  m_pBurnEngine = new CBurnEngine;
  if (m_recorderCombo.GetSafeHwnd() != nullptr) m_recorderCombo.ResetContent();
  m_pBurnEngine->SetCDWritingMode(nWritingMode);
  if (!m_pBurnEngine->Initialize(nDriverMode)) {
    WriteLog("No CD or DVD Burner has been detected");
    m_nBurnerIndex = -1;
  } else if (const int count = m_pBurnEngine->GetCDBurnerCount(); count <= 0) {
    WriteErrorLog("BurnEngine initialize error");
    m_nBurnerIndex = 0;
  } else {
    WriteLog("%d CD or DVD Burner has been detected", count);
    char name[260] = {};
    for (int i = 0; i < count; ++i) {
      m_pBurnEngine->GetCDBurnerName(i, name);
      if (m_recorderCombo.GetSafeHwnd() != nullptr) m_recorderCombo.AddString(name);
      WriteLog("<%d> %s", i + 1, name);
    }
    // The recorder chosen before, wherever this list holds it; the first before any choice.
    m_nBurnerIndex = std::max(0, m_pBurnEngine->FindCDBurner(m_chosenDevice));
    m_pBurnEngine->SetNotifyWnd(m_hWnd);
    m_pBurnEngine->SetWorkCDBurner(m_nBurnerIndex);
    if (m_recorderCombo.GetSafeHwnd() != nullptr) m_recorderCombo.SetCurSel(m_nBurnerIndex);
    m_pBurnEngine->GetCDBurnerName(m_nBurnerIndex, name);
    RememberChosenRecorder(m_pBurnEngine->GetCDBurnerDevice(m_nBurnerIndex), name);
    PostStatusText(name);
    g_pActiveBurnEngine = m_pBurnEngine;
    return 1;
  }
  NoWriterFound();
  g_pActiveBurnEngine = nullptr;
  return 1;
}

BOOL CPageBurn::InitStarBurnEngine(int nDriverMode) {
  if (m_pDriveList != nullptr) {
    delete m_pDriveList;
    m_pDriveList = nullptr;
  }
  StopStarBurn();
  m_bStarBurnStarted = 0;
  if (!m_bStarBurnStarted) {
    if (!StartStarBurn()) {
      ::MessageBox(m_hWnd, LoadLangString(IDS_BURN_ENGINE_ERROR, "Init burning engine error"), nullptr,
                   MB_OK);
      return FALSE;
    }
    m_bStarBurnStarted = 1;
  }
  m_pDriveList = new CDiscDriveList;
  // Only the native mode (1) names drives by their device; auto (0) and ASPI (2) scan the bus.
  m_pDriveList->SetLetterMode(nDriverMode != 0 && nDriverMode != 2 ? 1 : 0);
  m_pDriveList->ScanDrives();
  if (m_pDriveList->GetCount() == 0) {
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_NO_BURNER_FOUND, 0, 0);
    return FALSE;
  }
  m_recorderCombo.ResetContent();
  for (int i = 0; i < m_pDriveList->GetCount(); ++i)
    m_recorderCombo.AddString(DriveName(m_pDriveList->GetDrive(i)).c_str());
  // The recorder chosen before, wherever this list holds it; the first before any choice.
  const int chosen = std::max(0, m_pDriveList->FindDevice(m_chosenDevice));
  m_recorderCombo.SetCurSel(chosen);
  m_pDriveList->SetSelected(chosen);
  SelectStarBurnDrive();
  return TRUE;
}

void CPageBurn::SelectStarBurnDrive() {
  if (m_pDriveList == nullptr) return;
  const int selected = m_recorderCombo.GetCurSel();
  if (selected < 0) return;
  m_pDriveList->SetSelected(selected);
  if (const _tagDriveRecord* record = m_pDriveList->GetSelectedDrive()) {
    RememberChosenRecorder(m_pDriveList->DevicePath(record), DriveName(record));
    PostStatusText(DriveName(record));
  }
}

void CPageBurn::RememberChosenRecorder(const std::string& device, const std::string& name) {
  if (device.empty() || device == m_chosenDevice) return;
  m_chosenDevice = device;
  m_chosenName = name;
  WriteLog("The recorder chosen: %s (%s)", name.c_str(), device.c_str());
}

bool CPageBurn::ChosenRecorderThere(const std::string& chosen, const std::string& name) {
  if (chosen.empty() || m_pBurnEngine == nullptr ||
      m_pBurnEngine->GetCDBurnerDevice(m_nBurnerIndex) == chosen)
    return true;
  // Never another recorder in its place: it may hold a disc the user did not mean to write.
  WriteLog("The chosen recorder %s (%s) is no longer listed; nothing was burned.", name.c_str(),
           chosen.c_str());
  AfxMessageBox(RecorderGoneText(CString(name.c_str())), MB_OK | MB_ICONSTOP, IDS_RECORDER_GONE);
  return false;
}

void CPageBurn::FillNeroDeviceList() {
  CRect rc;
  m_recorderCombo.GetWindowRect(&rc);
  ScreenToClient(&rc);
  m_recorderCombo.ShowWindow(SW_HIDE);
  m_neroRecorderCombo.MoveWindow(&rc);
  m_neroRecorderCombo.ShowWindow(SW_SHOW);
  m_pNeroDrives = NeroGetAvailableDrivesEx(1, nullptr);
  if (m_pNeroDrives == nullptr) {
    LogNeroText("No CD Burner Found!");
    NoWriterFound();
    return;
  }
  const int count = NeroDeviceCount(m_pNeroDrives);
  if (count <= 0) {
    LogNeroText("The number of available devices is 0.");
    NoWriterFound();
    return;
  }
  m_neroRecorderCombo.ResetContent();
  LogNeroText("Found the following devices:");
  for (int i = 0; i < count; ++i) {
    const char* record = NeroDeviceRecord(m_pNeroDrives, i);
    const std::string name = burn_page::NeroDeviceName(*reinterpret_cast<const char(*)[64]>(record));
    LogNeroText(name.c_str());
    const int entry = m_neroRecorderCombo.AddString(name.c_str());
    m_neroRecorderCombo.SetItemDataPtr(entry, const_cast<char*>(record));
  }
  const std::string first =
      burn_page::NeroDeviceName(*reinterpret_cast<const char(*)[64]>(NeroDeviceRecord(m_pNeroDrives, 0)));
  m_neroRecorderCombo.SelectString(-1, first.c_str());
  PostStatusText(first);
}

void CPageBurn::OnSelchangeRecorder() {
  if (Recorder().nTalvaneBurningEngine == 0) {
    SelectStarBurnDrive();
    return;
  }
  const int selected = m_recorderCombo.GetCurSel();
  if (m_pBurnEngine == nullptr || selected < 0 || selected == m_nBurnerIndex) return;
  m_nBurnerIndex = selected;
  m_pBurnEngine->SetWorkCDBurner(selected);
  char name[260] = {};
  m_pBurnEngine->GetCDBurnerName(selected, name);
  RememberChosenRecorder(m_pBurnEngine->GetCDBurnerDevice(selected), name);
  PostStatusText(name);
  // Nothing of the page's values changed: writing them back would put the image path as it was
  // last read over what the user typed since.
}

void CPageBurn::OnSelchangeNeroRecorder() {
  const int selected = m_neroRecorderCombo.GetCurSel();
  if (selected < 0) return;
  CString name;
  m_neroRecorderCombo.GetLBText(selected, name);
  PostStatusText(std::string(name.GetString()));
  Recorder().nCurrentNeroDrive = selected;  // written with the section's next save
}

void CPageBurn::MoveNeroTray(int bLoad) {
  const int selected = m_neroRecorderCombo.GetCurSel();
  if (selected < 0) return;
  void* device = NeroOpenDevice(m_neroRecorderCombo.GetItemDataPtr(selected));
  NeroEjectLoadCD(device, !bLoad);
  NeroCloseDevice(device);
}

void CPageBurn::MoveStarBurnTray(int bLoad) {
  if (m_pDriveList == nullptr || m_recorderCombo.GetCurSel() < 0) return;
  m_pDriveList->MoveTray(bLoad);
}

void CPageBurn::OnTrayLoad() {
  if (g_bNeroEngineInUse) {
    MoveNeroTray(1);
  } else if (Recorder().nTalvaneBurningEngine != 0) {
    if (g_pActiveBurnEngine != nullptr) {
      CBurnLib::PreventRemove(g_pActiveBurnEngine->GetCurrentDevice(), 0);
      g_pActiveBurnEngine->LoadUnload(1);
    }
  } else {
    MoveStarBurnTray(1);
  }
}

void CPageBurn::OnTrayEject() {
  if (g_bNeroEngineInUse) {
    MoveNeroTray(0);
  } else if (Recorder().nTalvaneBurningEngine != 0) {
    if (g_pActiveBurnEngine != nullptr) {
      CBurnLib::PreventRemove(g_pActiveBurnEngine->GetCurrentDevice(), 0);
      g_pActiveBurnEngine->LoadUnload(0);
    }
  } else {
    MoveStarBurnTray(0);
  }
}

void CPageBurn::ShowInternalControls(bool bShow) {
  const int show = bShow ? SW_SHOW : SW_HIDE;
  for (UINT id : {IDC_BURN_CREATE_IMAGE, IDC_BURN_IMAGE_PATH, IDC_BURN_TO_DISC, IDC_BURN_PADDING})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show);
  if (m_pImageBar != nullptr) m_pImageBar->ShowWindow(show);
}

LRESULT CPageBurn::OnBurnEngineChanged(WPARAM, LPARAM) {
  HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  ChooseBurnEngine();
  // The engine that runs decides, not the stored choice: Nero asked for may not be installed.
  const bool internal = g_bNeroEngineInUse == 0;
  m_recorderCombo.ShowWindow(internal ? SW_SHOW : SW_HIDE);
  m_neroRecorderCombo.ShowWindow(internal ? SW_HIDE : SW_SHOW);
  ShowInternalControls(internal);
  // What the user typed (the image path) is read first: only the image check is cleared.
  UpdateData(TRUE);
  m_bImageCheck = 0;
  UpdateData(FALSE);
  m_pRecorderPage->ReloadEngineChoice();
  ::SetCursor(old);
  return 0;
}

namespace {

// Runs `call` on the thread of window `page` (a worker waits for it there); `otherwise` when the
// window is gone: the back ends keep the settings past the page's life.
LRESULT RunOnPageThread(HWND page, const std::function<LRESULT()>& call, LRESULT otherwise) {
  if (!::IsWindow(page)) return otherwise;
  if (GetWindowThreadProcessId(page, nullptr) == GetCurrentThreadId()) return call();
  return ::SendMessage(page, WM_BURN_PAGE_RUN_ON_UI, 0, reinterpret_cast<LPARAM>(&call));
}

// The main window owns the back ends' boxes; the demonstration host has none but the page's own.
HWND BoxOwner(HWND page) {
  if (g_pMainDlg != nullptr && ::IsWindow(g_pMainDlg->GetSafeHwnd())) return g_pMainDlg->GetSafeHwnd();
  return ::GetAncestor(page, GA_ROOT);
}

}  // namespace

void CPageBurn::HandSettingsToEngines() {
  const HWND page = m_hWnd;
  StarBurnDvdSettings dvd;
  dvd.paddingDvd = Recorder().PaddingDVD;
  dvd.defaultMusicPath = GetDefaultMusicPath();
  dvd.blankImagePath = GetBlankImagePath();
  dvd.showError = [page](const char* text) {
    const CString message(text ? text : "");
    RunOnPageThread(
        page,
        [&] {
          return static_cast<LRESULT>(::MessageBox(
              BoxOwner(page), message, LoadLangString(IDS_BOX_ERROR, "Error"), MB_OK | MB_ICONSTOP));
        },
        0);
  };
  SetStarBurnDvdSettings(dvd);
  WriteLog("Disc settings handed to the engines: DVD padding %d.", dvd.paddingDvd);

  NeroUi nero;
  // The engine fills some of its texts in with values: a translation is taken only where it
  // takes the values the built-in text takes.
  nero.text = [](UINT id) { return LoadLangString(id); };  // its one format is checked where it is filled in
  nero.ask = [page](HWND owner, const CString& text, const CString& caption, UINT type) {
    return static_cast<int>(RunOnPageThread(
        page, [&] { return static_cast<LRESULT>(::MessageBox(owner, text, caption, type)); }, IDCANCEL));
  };
  nero.chooseImage = [page](HWND owner, const char* initialName, const char* filter, CString& path) {
    return RunOnPageThread(
               page,
               [&] {
                 CFileDialog dialog(FALSE, nullptr, initialName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                    filter, CWnd::FromHandle(owner), GetOpenFileNameSize());
                 if (dialog.DoModal() != IDOK) return LRESULT{0};
                 path = dialog.GetPathName();
                 return LRESULT{1};
               },
               0) != 0;
  };
  SetNeroUi(nero);
}

LRESULT CPageBurn::OnRunOnUi(WPARAM, LPARAM lParam) {
  return (*reinterpret_cast<const std::function<LRESULT()>*>(lParam))();
}

LRESULT CPageBurn::OnNoWriterQuestion(WPARAM, LPARAM) {
  const CString product = GetProductTitle();
  CString text;
  text.Format(LoadLangFormat(IDS_NO_WRITER_QUESTION), product.GetString(), product.GetString());
  if (::MessageBox(m_hWnd, text, LoadLangString(IDS_BOX_QUESTION, "Question?"), MB_YESNO | MB_ICONQUESTION) ==
      IDYES)
    ShellExecuteA(nullptr, "open", kSupportPage, nullptr, nullptr, SW_SHOWNORMAL);
  return 0;
}

int& CPageBurn::NeroCancelledFlag() {
  return m_bProgressCancelled;
}

INeroProgressDialog* CPageBurn::NeroCurrentProgressDialog() {
  return dynamic_cast<INeroProgressDialog*>(m_pProgressDlg);
}

HWND CPageBurn::NeroOwnerWindow() {
  return m_hWnd;
}
