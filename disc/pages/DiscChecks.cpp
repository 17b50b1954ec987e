#include "disc/pages/DiscChecks.h"

#include <memory>
#include <string>

#include "controls/ProgressWnd.h"
#include "disc/engines/DiscDriveList.h"
#include "disc/pages/DiscOptionRules.h"
#include "disc/pages/EraseDiscDlg.h"
#include "modules/burn/BurnEngine.h"
#include "modules/burn/StarBurn.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/kernel/Time.h"
#include "platform/mfc/WinApp.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_UNKNOWN_DISC = 5245;
constexpr UINT IDS_RECORDER_NAMED = 59993;
constexpr UINT IDS_READY_WAIT_TITLE = 59994;
constexpr UINT IDS_READY_WAIT_TEXT = 59995;

}  // namespace

namespace {

constexpr UINT kRetryStop = MB_RETRYCANCEL | MB_ICONSTOP;
constexpr UINT kRetryExclamation = MB_RETRYCANCEL | MB_ICONEXCLAMATION;
constexpr UINT kRetryPlain = MB_RETRYCANCEL;
constexpr UINT kYesNo = MB_YESNO | MB_ICONQUESTION;
// Yes erases what the disc holds: No is the default.
constexpr UINT kYesNoErase = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

// StarBurn disc types as the check groups them.
constexpr ULONG kTypeUnknown = 0;
constexpr ULONG kTypeDvdMinusR = 5;
constexpr ULONG kTypeDvdMinusRwSequential = 8;
constexpr ULONG kTypeDvdPlusRw = 9;
constexpr ULONG kTypeDvdPlusR = 13;

constexpr ULONG kTextBytes = 1024;

// The prompt by string id, in the current language; the id stays the box's help id.
int Ask(UINT nID, UINT nType) {
  return AfxMessageBox(LoadLangString(nID), nType, nID);
}

// A question that writes or erases the disc, headed by the recorder it acts on: with two
// recorders the user must know which disc is meant. The id stays the box's help id.
int AskOn(const std::string& recorder, UINT nID, UINT nType) {
  if (recorder.empty()) return Ask(nID, nType);
  CString head;
  head.Format(LoadLangFormat(IDS_RECORDER_NAMED, "Recorder: %s"), recorder.c_str());
  return AfxMessageBox(head + "\n\n" + LoadLangString(nID), nType, nID);
}

DWORD g_readyWaitMs = 60000;
DWORD g_readyPollMs = 250;

enum class Readiness { kReady, kNotBecoming, kCancelled };

bool BecomingReady(const pictavo::burn::SenseData& sense) {
  return sense.key == 2 && sense.asc == 0x04 && sense.ascq == 0x01;
}

// A drive that says it is becoming ready (a disc just put in, its tray just closed) is waited for
// with the time shown and Cancel offered, before the user is asked to insert a disc: it is ready
// in seconds. kNotBecoming when it is not ready for another reason (or still not after the wait).
Readiness WaitWhileBecomingReady(pictavo::burn::Drive* drive) {
  if (drive == nullptr) return Readiness::kNotBecoming;
  if (drive->TestUnitReady()) return Readiness::kReady;
  if (!BecomingReady(drive->LastSense())) return Readiness::kNotBecoming;
  WriteLog("The recorder %s is becoming ready; waiting for it.", drive->Name().c_str());
  CAddFilesProgressWnd popup(TRUE);
  popup.ShowModal(LoadLangString(IDS_READY_WAIT_TITLE, "Waiting for the recorder"));
  popup.SetRange(0, static_cast<int>(g_readyWaitMs / 100));
  const CCheckedFormat words = LoadLangFormat(
      IDS_READY_WAIT_TEXT, "The recorder %s is becoming ready. Waiting for it: %d of %d seconds.");
  const ULONGLONG start = ::GetTickCount64();
  Readiness result = Readiness::kNotBecoming;
  for (;;) {
    const DWORD elapsed = static_cast<DWORD>(::GetTickCount64() - start);
    popup.SetPos(static_cast<int>(elapsed / 100));
    ProgressWndSetText(&popup, words, drive->Name().c_str(), static_cast<int>(elapsed / 1000),
                       static_cast<int>(g_readyWaitMs / 1000));
    // The popup answers its Cancel between the looks at the drive.
    const ULONGLONG until = ::GetTickCount64() + g_readyPollMs;
    while (!popup.IsCancelled() && ::GetTickCount64() < until) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - ::GetTickCount64()),
                                  QS_ALLINPUT);
      popup.PumpMessages(TRUE);
    }
    if (popup.IsCancelled()) {
      result = Readiness::kCancelled;
      break;
    }
    if (drive->TestUnitReady()) {
      result = Readiness::kReady;
      break;
    }
    if (!BecomingReady(drive->LastSense()) || elapsed >= g_readyWaitMs) break;
  }
  popup.Hide();
  popup.DestroyWindow();
  WriteLog("The recorder %s %s after %u ms.", drive->Name().c_str(),
           result == Readiness::kReady       ? "is ready"
           : result == Readiness::kCancelled ? "was not waited for any longer: the user cancelled"
                                             : "is still not ready",
           static_cast<unsigned>(::GetTickCount64() - start));
  return result;
}

// The recorder named in the question that it is gone; the id stays the box's help id.
int AskGone(const CString& name, UINT nType) {
  return AfxMessageBox(RecorderGoneText(name), nType, IDS_RECORDER_GONE);
}

// Why the recorder did not answer, asked with Retry/Cancel: a drive another program holds, or one
// no longer there, is not an empty tray. `otherwise` is the question for any other failure.
int AskRecorderFailure(const CBurnEngine& engine, UINT otherwise) {
  if (engine.IsRecorderGone()) return AskGone(CString(engine.GetRecorderName().c_str()), kRetryStop);
  return Ask(engine.IsRecorderHeldElsewhere() ? IDS_RECORDER_HELD : otherwise, kRetryStop);
}

int& WriteFlag() {
  return GetProject()->GetOptionsData()->nSimulateWriting;
}

bool IsDvdProfile(int profile) {
  switch (profile) {
    case PROFILE_DVD_R:
    case PROFILE_DVD_RW_RESTRICTED:
    case PROFILE_DVD_RW_SEQUENTIAL:
    case PROFILE_DVD_PLUS_RW:
    case PROFILE_DVD_PLUS_R:
      return true;
    default:
      return false;
  }
}

bool IsCdType(ULONG type) {
  return type == 2 || type == 3;
}
bool IsDvdType(ULONG type) {
  return type == 5 || type == 7 || type == 8 || type == 9 || type == 13;
}
bool IsRewritableDvdType(ULONG type) {
  return type == 7 || type == 8 || type == 9;
}

void IgnoreDeviceEvent(ULONG, void*, void*, void*) {}

struct ReleaseDevice {
  void operator()(void* device) const { StarBurn1002_Release(device); }
};
using Device = std::unique_ptr<void, ReleaseDevice>;

// The list's selected drive as the page names it: "vendor product (path)".
CString RecorderName(CDiscDriveList* list) {
  const _tagDriveRecord* record = list != nullptr ? list->GetSelectedDrive() : nullptr;
  if (record == nullptr) return CString();
  std::string name = record->vendor;
  if (record->product[0] != '\0') name += (name.empty() ? "" : " ") + std::string(record->product);
  if (record->drivePath[0] != '\0')
    name += name.empty() ? record->drivePath : " (" + std::string(record->drivePath) + ")";
  return CString(name.c_str());
}

// The list's selected drive, opened; none when nothing is selected or it does not open.
Device OpenSelectedDrive(CDiscDriveList* list) {
  if (list == nullptr) return nullptr;
  const _tagDriveRecord* record = list->GetSelectedDrive();
  if (record == nullptr) return nullptr;
  char text[kTextBytes] = {};
  ULONG status = 0;
  return Device(list->OpenDrive(record, text, &status, reinterpret_cast<void*>(&IgnoreDeviceEvent), nullptr));
}

// After the user agreed to overwrite a written rewritable DVD: a sequential DVD-RW takes no
// write before it is erased (a restricted-overwrite DVD-RW or a DVD+RW is written over in place).
int OverwriteAgreed(pictavo::burn::Drive* drive, bool sequential) {
  if (!sequential) return 1;
  WriteLog("The written DVD-RW in %s is erased before it is written.", drive ? drive->Name().c_str() : "");
  return drive != nullptr && OpenEraseDialog(nullptr, drive) == IDOK ? 1 : 0;
}

int DvdStepsOfEngine(CBurnEngine* engine, int profile) {
  const std::string recorder = engine->GetRecorderName();
  if (disc_rules::IsSimulation(WriteFlag()) &&
      (profile == PROFILE_DVD_PLUS_R || profile == PROFILE_DVD_PLUS_RW)) {
    if (AskOn(recorder, IDS_SIMULATE_NOT_SUPPORTED, kYesNo) != IDYES) return 0;
    WriteFlag() = 1;
  }
  for (;;) {
    int empty = 0;
    if (!engine->IsDiscEmpty(empty)) {
      if (Ask(IDS_DISC_STATUS_ERROR, kRetryStop) != IDRETRY) return 0;
      continue;
    }
    if (empty) return 1;
    if (profile == PROFILE_DVD_R || profile == PROFILE_DVD_PLUS_R) {
      if (Ask(IDS_DVD_R_NOT_EMPTY, kRetryStop) != IDRETRY) return 0;
      continue;
    }
    if (AskOn(recorder, IDS_DVD_RW_NOT_EMPTY, kYesNoErase) != IDYES) return 0;
    return OverwriteAgreed(engine->GetCurrentDevice(), profile == PROFILE_DVD_RW_SEQUENTIAL);
  }
}

int DvdStepsOfStarBurn(void* device, const std::string& recorder) {
  char text[kTextBytes] = {};
  ULONG status = 0;
  StarBurnFailure failure{};
  if (disc_rules::IsSimulation(WriteFlag())) {
    const ULONG type = StarBurn3031_DiscType(device);
    if (type == kTypeDvdPlusR || type == kTypeDvdPlusRw) {
      if (AskOn(recorder, IDS_SIMULATE_NOT_SUPPORTED, kYesNo) != IDYES) return 0;
      WriteFlag() = 1;
    }
  }
  for (;;) {
    BYTE block[STARBURN_DISC_INFORMATION_BYTES] = {};
    if (StarBurn3019_DiscInformation(device, text, kTextBytes, &status, &failure, block, sizeof block) != 0)
      return 0;
    if (block[1] == 0) return 1;
    const ULONG type = StarBurn3031_DiscType(device);
    if (type == kTypeDvdMinusR || type == kTypeDvdPlusR) {
      if (Ask(IDS_DVD_R_NOT_EMPTY, kRetryStop) != IDRETRY) return 0;
    } else if (IsRewritableDvdType(type)) {
      if (AskOn(recorder, IDS_DVD_RW_NOT_EMPTY, kYesNoErase) != IDYES) return 0;
      return OverwriteAgreed(StarBurnDeviceDrive(device), type == kTypeDvdMinusRwSequential);
    } else if (Ask(IDS_DVD_DISC_REQUIRED, kRetryPlain) != IDRETRY) {
      // The disc was changed for one that is no DVD: the wrong disc, not a reason to ask forever.
      return 0;
    }
  }
}

// Until the engine's working recorder is ready, or the user gives up (false).
bool EngineReady(CBurnEngine& engine) {
  while (!engine.IsUnitReady()) {
    const Readiness waited = WaitWhileBecomingReady(engine.GetCurrentDevice());
    if (waited == Readiness::kCancelled) return false;
    // The engine's own question tells the sense of the failure it asks about.
    if (waited == Readiness::kReady && engine.IsUnitReady()) return true;
    if (AskRecorderFailure(engine, IDS_RECORDER_NOT_READY) != IDRETRY) return false;
  }
  return true;
}

}  // namespace

int CheckDiscForDVD(CBurnEngine* pEngine) {
  if (pEngine == nullptr || !EngineReady(*pEngine)) return 0;
  for (;;) {
    int profile = 0;
    int answer;
    if (!pEngine->GetProfile(profile))
      answer = Ask(IDS_DISC_PROFILE_ERROR, kRetryStop);
    else if (profile == PROFILE_CD_R || profile == PROFILE_CD_RW)
      answer = Ask(IDS_DVD_DISC_REQUIRED, kRetryStop);
    else if (IsDvdProfile(profile))
      return DvdStepsOfEngine(pEngine, profile);
    else
      answer = Ask(IDS_DVD_DISC_REQUIRED, kRetryPlain);
    if (answer != IDRETRY) return 0;
  }
}

CString RecorderGoneText(const CString& name) {
  CString text;
  text.Format(
      LoadLangFormat(IDS_RECORDER_GONE,
                     "The recorder %s is no longer there: it may have been unplugged or switched off. "
                     "Please connect it and retry, or choose another recorder on the DVD/CD Recorder "
                     "Options page."),
      name.GetString());
  return text;
}

int CheckDiscForDVDStarBurn(CDiscDriveList* pList) {
  const Device device = OpenSelectedDrive(pList);
  if (!device) return 0;
  char text[kTextBytes] = {};
  ULONG status = 0;
  StarBurnFailure failure{};
  // A drive another program holds, or one no longer there, is not an empty tray.
  for (int rc; (rc = StarBurn3003_TestUnitReady(device.get(), text, kTextBytes, &status, &failure)) != 0;) {
    const Readiness waited = WaitWhileBecomingReady(StarBurnDeviceDrive(device.get()));
    if (waited == Readiness::kCancelled) return 0;
    if (waited == Readiness::kReady) continue;
    const int answer =
        rc == STARBURN_EXCEPTION_GONE
            ? AskGone(RecorderName(pList), kRetryStop)
            : Ask(rc == STARBURN_EXCEPTION_BUSY ? IDS_RECORDER_HELD : IDS_RECORDER_NOT_READY, kRetryStop);
    if (answer != IDRETRY) return 0;
  }
  for (;;) {
    const ULONG type = StarBurn3031_DiscType(device.get());
    int answer;
    if (type == kTypeUnknown) {
      AfxMessageBox(LoadLangString(IDS_UNKNOWN_DISC,
                                   "Unknown disc type inserted. Please take another disc to have a try."),
                    MB_OK);
      return 0;
    }
    if (IsCdType(type))
      answer = Ask(IDS_DVD_DISC_REQUIRED, kRetryStop);
    else if (IsDvdType(type))
      return DvdStepsOfStarBurn(device.get(), RecorderName(pList).GetString());
    else
      answer = Ask(IDS_DVD_DISC_REQUIRED, kRetryPlain);
    if (answer != IDRETRY) return 0;
  }
}

int CheckDiscForCD(CBurnEngine* pEngine, CWnd* pParent) {
  if (pEngine == nullptr || !EngineReady(*pEngine)) return 0;
  for (int profile = 0; pEngine->GetProfile(profile) && profile != PROFILE_CD_R && profile != PROFILE_CD_RW;)
    if (Ask(IDS_CD_DISC_REQUIRED, kRetryExclamation) != IDRETRY) return 0;
  for (;;) {
    BYTE info[36] = {};
    int answer;
    if (!pEngine->GetDiscInfo(info)) {
      answer = AskRecorderFailure(*pEngine, IDS_DISC_STATUS_ERROR);
    } else if ((info[2] & 0x03) == 0) {
      return 1;
    } else if (info[2] & 0x10) {
      if (AskOn(pEngine->GetRecorderName(), IDS_CD_RW_NOT_EMPTY, kYesNoErase) != IDYES) return 0;
      // Only a disc the dialog really erased may be burned: a failed, cancelled or unfinished
      // erase leaves the old session on it. The recorder erased is the one asked about.
      return OpenEraseDialog(pParent, pEngine->GetCurrentDevice()) == IDOK ? 1 : 0;
    } else {
      pEngine->LoadUnload(0);
      answer = Ask(IDS_CD_R_NOT_EMPTY, kRetryStop);
    }
    if (answer != IDRETRY) return 0;
  }
}

DWORD StarBurnFreeSectors(CDiscDriveList* pList) {
  const Device device = OpenSelectedDrive(pList);
  if (!device) return 0;
  char text[kTextBytes] = {};
  ULONG status = 0;
  StarBurnFailure failure{};
  BYTE block[STARBURN_DISC_INFORMATION_BYTES] = {};
  if (StarBurn3019_DiscInformation(device.get(), text, kTextBytes, &status, &failure, block, sizeof block) !=
      0)
    return 0;
  const auto field = [&](int at) {
    return DWORD(block[at]) | DWORD(block[at + 1]) << 8 | DWORD(block[at + 2]) << 16 |
           DWORD(block[at + 3]) << 24;
  };
  const DWORD capacity = field(4), used = field(8);
  // A blank disc takes its whole capacity; a rewritable one is overwritten whole.
  if (block[1] == 0 || IsRewritableDvdType(StarBurn3031_DiscType(device.get()))) return capacity;
  return capacity > used ? capacity - used : 0;
}

void SetRecorderReadyWait(DWORD limitMs, DWORD pollMs) {
  g_readyWaitMs = limitMs;
  g_readyPollMs = pollMs;
}
