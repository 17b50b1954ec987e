/*
 * Runs a burn through NeroAPI: it loads and starts the engine, checks the disc in the recorder,
 * and burns either a DVD folder or a disc image. InitNeroEngine hands Nero the idle and dialog
 * callbacks with the opener as their user pointer, and comes before the checks and burns;
 * DoneNeroEngine unloads the API. Each burn refills g_neroProgress with the dialog as user
 * pointer, so Nero's progress, phase and cancel queries reach that dialog. The cancel flag lives
 * in the opener, is polled by the callbacks and is cleared after a burn. For the "Virtual"
 * recorder, the disc check stores a file path that Nero later asks for through the dialog
 * callback.
 */
#include "disc/engines/NeroBackEnd.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "disc/engines/MkisoRun.h"
#include "disc/engines/NeroApi.h"
#include "disc/engines/NeroRecords.h"
#include "disc/engines/OriginalFiles.h"
#include "disc/engines/StarBurnDvd.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/res/Resources.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "services/LangFormat.h"

// Written by ChooseImage and read when Nero asks for dialog type 20. It holds 259 characters and
// the NUL; a longer path is refused there.
char g_szNeroImageFile[260];

namespace {

// Static, so the address given to NeroInit stays valid after InitNeroEngine returns.
NeroSettings g_neroSettings;
NeroProgress g_neroProgress;
// Set by a successful NeroInit and not reset at shutdown; g_done marks the shutdown, so the engine
// is usable only while this is true and g_done is false.
bool g_initialised = false;
bool g_done = false;
NeroUi g_ui;

// Tries the hook, then the string table, then a visible placeholder: id 117 without a text gives
// "String 117". A table text is limited to the buffer's 1023 characters.
CString Text(UINT id) {
  if (g_ui.text) return g_ui.text(id);
  char buffer[1024] = {};
  if (LoadString(nullptr, id, buffer, sizeof(buffer)) > 0) return buffer;
  CString fallback;
  fallback.Format("String %u", id);
  return fallback;
}

int Ask(HWND owner, const CString& text, const CString& caption, UINT type) {
  if (g_ui.ask) return g_ui.ask(owner, text, caption, type);
  return MessageBox(owner, text, caption, type);
}

int AskId(HWND owner, UINT id, UINT type) {
  return Ask(owner, Text(id), "", type);
}

// The field must have at least 128 bytes; a text over 127 characters is cut and still ends in a
// NUL.
void Copy128(char* field, const char* text) {
  std::snprintf(field, 128, "%s", text);
}

// Follows links through stat and accepts regular files only, so a folder of that name counts as
// missing.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Null when no project is open, so callers test the result before reading an option.
_PROJECT_OPTIONS_DATA* Options() {
  CDVDProject* project = GetProject();
  return project ? project->GetOptionsData() : nullptr;
}

// ---- callbacks ----

BOOL NeroIdleCallback(void* user) {
  auto* opener = static_cast<INeroOpener*>(user);
  if (!opener) return FALSE;
  MSG msg;
  // Handles the waiting messages so windows repaint and a click on Cancel gets through while Nero
  // works. The flag is read again before each message, so a cancel set during DispatchMessage ends
  // the loop at once.
  while (!opener->NeroCancelledFlag() && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PM_REMOVE has already taken WM_QUIT out of the queue; posting it again lets the program's
      // own message loop see it and end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return opener->NeroCancelledFlag();
}

void ShowWaitText(INeroOpener* opener, const char* text) {
  if (INeroProgressDialog* dialog = opener ? opener->NeroCurrentProgressDialog() : nullptr)
    dialog->SetWaitText(text);
}

// Nero's questions, told apart by `type`; the return value is the answer Nero goes on with. What
// `data` points to depends on the type: two longs, an int, a text buffer or the device. Types
// without a case answer 0.
int NeroUserDialogCallback(void* user, int type, void* data) {
  auto* opener = static_cast<INeroOpener*>(user);
  const HWND owner = opener ? opener->NeroOwnerWindow() : nullptr;
  switch (type) {
    case 6:
      return 3;
    case 13: {
      const long* blocks = static_cast<const long*>(data);
      CString text;
      // The string's two numbers in any words that take them, else these.
      text.Format(CCheckedFormat::Fitted(Text(57507), "The disc is too small (%ld, %ld blocks)."),
                  blocks ? blocks[0] : 0L, blocks ? blocks[1] : 0L);
      Ask(owner, text, "Error", MB_ICONERROR);
      return 0;
    }
    case 15: {
      const int reason = data ? *static_cast<const int*>(data) : 0;
      // The one reason the user can answer: Retry returns 1, anything else returns 0.
      if (reason == 9)
        return Ask(owner, "Please insert an Empty CD/DVD to retry. Click No to cancel", "Require Disc",
                   MB_RETRYCANCEL | MB_ICONERROR) == IDRETRY
                   ? 1
                   : 0;
      if (reason == 24 || reason == 25) {
        Ask(owner,
            "No enough space to write the disc, please reduce some photos , albums or extra files and try "
            "again.",
            "Require Disc", MB_ICONERROR);
        return 0;
      }
      // Other reasons only show Nero's own text in the progress dialog. Nero allocates that text,
      // so it goes back through NeroFreeMem.
      if (char* text = NeroGetLocalizedWaitCDTexts(reason)) {
        ShowWaitText(opener, text);
        NeroFreeMem(text);
      }
      return 0;
    }
    case 20:
      if (data) std::strcpy(static_cast<char*>(data), g_szNeroImageFile);
      return 1;
    case 22: {
      // -1 and -2 are states rather than durations, so they are sorted out before the number is
      // put into a text.
      const int seconds = NeroGetCDRWErasingTime(data, 1);
      CString text;
      if (seconds == -1)
        text = "No CD inserted";
      else if (seconds == -2)
        text = "This CD recorder doesn't support CDRW";
      else
        text.Format("Erasing DVD/CD-RW. This will take %d seconds.", seconds);
      ShowWaitText(opener, text);
      if (NeroEraseDisc(data, 1, 0, nullptr) != 0) Ask(owner, "Error erasing the DVD/CD-RW", "", MB_OK);
      ShowWaitText(opener, "Erasing DVD/CD-RW finished successfully");
      return 5;
    }
    case 2:
    case 7:
    case 12:
    case 28:
      return 5;
    default:
      return 0;
  }
}

// Always lets Nero go on; a cancel is reported through AbortedCallback instead.
BOOL ProgressCallback(void* user, DWORD percent) {
  if (auto* dialog = static_cast<INeroProgressDialog*>(user))
    dialog->SetProgressPos(static_cast<int>(percent));
  return TRUE;
}

// The user pointer is the dialog here, not the opener as in NeroIdleCallback, so the flag is
// reached by way of the dialog. Without a dialog or opener the burn is not aborted.
BOOL AbortedCallback(void* user) {
  auto* dialog = static_cast<INeroProgressDialog*>(user);
  INeroOpener* opener = dialog ? dialog->GetNeroOpener() : nullptr;
  return opener ? opener->NeroCancelledFlag() : FALSE;
}

void LogLineCallback(void*, int, const char* text) {
  if (text) LogNeroText(text);
}

void PhaseCallback(void* user, const char* text) {
  if (auto* dialog = static_cast<INeroProgressDialog*>(user)) dialog->SetPhaseText(text ? text : "");
}

// Clears the whole record first, which leaves the reserved pointers null. `user` must be an
// INeroProgressDialog pointer, because the callbacks cast it back to exactly that type.
void FillProgress(INeroProgressDialog* dialog) {
  g_neroProgress = {};
  g_neroProgress.progress = ProgressCallback;
  g_neroProgress.aborted = AbortedCallback;
  g_neroProgress.addLogLine = LogLineCallback;
  g_neroProgress.setPhase = PhaseCallback;
  g_neroProgress.user = dialog;
}

// Nero's detailed error log comes first when there is one, then the one-line result.
void LogResult(int result) {
  if (char* log = NeroGetErrorLog()) {
    LogNeroText(log);
    NeroFreeMem(log);
  }
  LogNeroText(NeroBurnResultText(result));
}

// Resets the flag after a burn; left set, it would abort the next burn at its first poll.
void ClearCancelled(INeroProgressDialog* dialog) {
  if (INeroOpener* opener = dialog ? dialog->GetNeroOpener() : nullptr) opener->NeroCancelledFlag() = 0;
}

// Eight characters take in the NUL, so only the exact name "Virtual" matches; "Virtual Drive" does
// not.
bool IsVirtualRecorder(const void* record) {
  return record && std::strncmp(static_cast<const char*>(record) + kNeroAdapterNameOffset, "Virtual", 8) == 0;
}

// The disc-information query, repeated at most kNeroDiscInfoTries times.
NeroDiscInfo* QueryDisc(void* device) {
  // The first answer ends the loop, and the caller frees it with NeroFreeMem.
  for (int i = 0; i < kNeroDiscInfoTries; ++i)
    if (auto* info = static_cast<NeroDiscInfo*>(NeroGetCDInfo(device, 0))) return info;
  return nullptr;
}

// Opens the device and waits for it with Retry/Cancel; null when the user gave up.
void* OpenReady(void* record, HWND owner, const char* openError) {
  void* device = NeroOpenDevice(record);
  if (!device) {
    Ask(owner, openError, "", MB_OK | MB_ICONERROR);
    return nullptr;
  }
  // Asks again for as long as the user presses Retry; there is no limit. States 5 to 7 have their
  // own message, other nonzero states share 57505. On Cancel the device is closed here, as the
  // caller gets only null.
  for (int state; (state = NeroIsDeviceReady(device)) != 0;) {
    const UINT id = state >= 5 && state <= 7 ? 115 : 57505;
    if (AskId(owner, id, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) {
      NeroCloseDevice(device);
      return nullptr;
    }
  }
  return device;
}

// Closes the device as well, so a caller can return this result directly and must not use the
// device afterwards.
int NoDiscAnswer(HWND owner, void* device) {
  Ask(owner, "The disc did not answer. Please check the recorder and try again.", "Error",
      MB_OK | MB_ICONERROR);
  NeroCloseDevice(device);
  return 0;
}

int ChooseImage(HWND owner, const char* initialName, const char* filter) {
  CString path;
  if (!g_ui.chooseImage || !g_ui.chooseImage(owner, initialName, filter, path)) return 0;
  // A path of 260 characters is refused and one of 259 fits, leaving a byte for the NUL that
  // strcpy writes.
  if (path.GetLength() >= static_cast<int>(sizeof(g_szNeroImageFile))) return 0;  // refused, never cut
  std::strcpy(g_szNeroImageFile, path);
  return 1;
}

}  // namespace

// Replaces all hooks together; one left unset in `ui` goes back to its fallback.
void SetNeroUi(const NeroUi& ui) {
  g_ui = ui;
}

void LogNeroText(const char* text) {
  // The text is passed as an argument, so a percent sign in Nero's messages is not read as a
  // format.
  WriteLog("%s", text ? text : "");
}

const char* NeroBurnResultText(int result) {
  static const char* const kTexts[] = {
      "BurnCD() : burn successful", "BurnCD() : unknown CD format",    "BurnCD() : invalid drive",
      "BurnCD() : burn failed",     "BurnCD() : function not allowed", "BurnCD() : drive not allowed",
      "BurnCD() : user aborted",    "BurnCD() : bad message file",
  };
  // Results 0 to 7 index the table, so 3 gives "burn failed"; -1 or 8 gives the unknown error.
  return result >= 0 && result < 8 ? kTexts[result] : "BurnCD() : unknown error";
}

BOOL IsNeroEngineInitialised() {
  return g_initialised && !g_done;
}

int InitNeroEngine(INeroOpener* opener) {
  // Cleared first, so any early return below leaves the engine reported as not usable.
  g_initialised = false;
  if (!LoadNeroApi()) {
    LogNeroText("Cannot connect to NeroAPI");
    return 0;
  }
  NeroApiVersion v{};
  if (!NeroGetAPIVersionEx(&v.major, &v.minor, &v.release, &v.build, nullptr)) {
    LogNeroText("Could not get NeroAPI version number");
    return 0;
  }
  WriteLog("Nero API version %d.%d.%d.%d\n\n", v.major, v.minor, v.release, v.build);
  if (v.major < 6) {
    LogNeroText("Nero 6 or above is required");
    return 0;
  }
  // Zeroed so the reserved pointers are null. Both user pointers below must be set from an
  // INeroOpener pointer, the type the callbacks cast back to.
  g_neroSettings = {};
  Copy128(g_neroSettings.filesFolder, "NeroFiles");
  Copy128(g_neroSettings.vendor, "nero");
  Copy128(g_neroSettings.software, "Nero - Burning Rom");
  Copy128(g_neroSettings.languageFile, "Nero.txt");
  g_neroSettings.idle = NeroIdleCallback;
  g_neroSettings.idleUser = opener;
  g_neroSettings.userDialog = NeroUserDialogCallback;
  g_neroSettings.userDialogUser = opener;
  const int result = NeroInit(&g_neroSettings, nullptr);
  if (result == 0) {
    LogNeroText("Initialization of the NeroAPI successful.");
    g_initialised = true;
  } else if (result == 1) {
    LogNeroText("The arguments are not valid.");
  } else {
    LogNeroText("An error occured. The type of error cannot be determined.");
  }
  // Allows a new start after DoneNeroEngine; otherwise the engine would still count as shut down.
  g_done = false;
  return result == 0 ? 1 : 0;
}

// Does nothing before a successful start or on a second call. Unloading comes last because the two
// calls before it still run in the library.
void DoneNeroEngine() {
  if (!g_initialised || g_done) return;
  NeroClearErrors();
  NeroDone();
  UnloadNeroApi();
  g_done = true;
}

// Returns 1 to go on with the burn. A virtual recorder has no disc, so choosing a file replaces
// the check. Otherwise the device stays open while the user swaps discs, and every way out closes
// it.
int CheckDiscForDVDNero(void* record, HWND owner) {
  if (IsVirtualRecorder(record))
    return ChooseImage(owner, "DiZurodOroze.iso",
                       "Image Files (*.iso)|*.iso|Image Files (*.nrg)|*.nrg|All Files (*.*)|*.*||");
  void* device = OpenReady(record, owner, "Error while open device");
  if (!device) return 0;
  _PROJECT_OPTIONS_DATA* options = Options();
  for (;;) {
    NeroDiscInfo* info = QueryDisc(device);
    if (!info) return NoDiscAnswer(owner, device);
    // The fields are copied out because the record is freed before the questions are asked.
    const DWORD media = info->mediaType;
    const BOOL empty = info->empty;
    NeroFreeMem(info);
    // Plus media with the simulate option at 0 need a Yes, which is then stored in the project's
    // options. A later pass of the loop therefore does not ask again.
    if (options && options->nSimulateWriting == 0 &&
        (media == NERO_MEDIA_DVD_PLUS_R || media == NERO_MEDIA_DVD_PLUS_RW)) {
      if (Ask(owner, Text(129), "", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        NeroCloseDevice(device);
        return 0;
      }
      options->nSimulateWriting = 1;
    }
    // Rewritable discs are not tested for being empty; the user decides, with No as the default
    // button. No ejects the disc and stops.
    if (media == NERO_MEDIA_DVD_MINUS_RW || media == NERO_MEDIA_DVD_PLUS_RW) {
      const bool yes = AskId(owner, 131, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
      if (!yes) NeroEjectLoadCD(device, TRUE);
      NeroCloseDevice(device);
      return yes ? 1 : 0;
    }
    if (media == NERO_MEDIA_DVD_MINUS_R || media == NERO_MEDIA_DVD_PLUS_R) {
      if (empty) {
        NeroCloseDevice(device);
        return 1;
      }
      // A used write-once disc is ejected before the question, so the user can change it and press
      // Retry.
      NeroEjectLoadCD(device, TRUE);
      if (AskId(owner, 130, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) {
        NeroCloseDevice(device);
        return 0;
      }
      continue;
    }
    // Any other media type lands here; the disc is ejected only when the user gives up, and Retry
    // queries the drive again.
    if (AskId(owner, 117, MB_RETRYCANCEL) != IDRETRY) {
      NeroEjectLoadCD(device, TRUE);
      NeroCloseDevice(device);
      return 0;
    }
  }
}

// The same course as CheckDiscForDVDNero with the CD media types and without the simulate
// question.
int CheckDiscForCDNero(void* record, HWND owner) {
  if (IsVirtualRecorder(record))
    return ChooseImage(owner, "DiZurodOroze.nrg", "Image Files (*.nrg)|*.nrg|All Files (*.*)|*.*||");
  void* device = OpenReady(record, owner, "Error while open device");
  if (!device) return 0;
  for (;;) {
    NeroDiscInfo* info = QueryDisc(device);
    if (!info) return NoDiscAnswer(owner, device);
    const DWORD media = info->mediaType;
    const BOOL empty = info->empty;
    NeroFreeMem(info);
    if (media == NERO_MEDIA_CDRW) {
      const bool yes = AskId(owner, 57415, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
      if (!yes) NeroEjectLoadCD(device, TRUE);
      NeroCloseDevice(device);
      return yes ? 1 : 0;
    }
    if (media == NERO_MEDIA_CDR) {
      if (empty) {
        NeroCloseDevice(device);
        return 1;
      }
      NeroEjectLoadCD(device, TRUE);
      if (AskId(owner, 57414, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) {
        NeroCloseDevice(device);
        return 0;
      }
      continue;
    }
    if (AskId(owner, 57423, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) {
      NeroEjectLoadCD(device, TRUE);
      NeroCloseDevice(device);
      return 0;
    }
  }
}

namespace {

// The DVD-Video files in Nero's order; 0 when a required IFO or BUP is missing (after the box).
int AddDvdVideoFiles(NeroFsContainer* container, const char* dvdFolder, HWND owner) {
  void* root = container->Root();
  // Created and left empty; only VIDEO_TS receives files here.
  container->CreateFolder(root, "AUDIO_TS", -1);
  void* videoTs = container->CreateFolder(root, "VIDEO_TS", -1);
  if (!videoTs) return 0;
  std::string folder = dvdFolder ? dvdFolder : "";
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  int order = 0;
  // Returns false only for a missing required file. An optional file that is missing uses no
  // number, so the order on disc has no gaps.
  auto add = [&](const std::string& name, bool required) {
    const std::string path = folder + "VIDEO_TS/" + name;
    if (!FileExists(path)) {
      if (!required) return true;
      CString text;
      text.Format(TranslateDictionaryFormat("DVD file : %s is missing!"), path.c_str());
      Ask(owner, text, "", MB_OK | MB_ICONERROR);
      return false;
    }
    const int number = order++;
    container->AddFile(videoTs, name.c_str(), path.c_str(), number, number);
    return true;
  };
  add("VIDEO_TS.VOB", false);
  char name[32];
  // Adds each title set as menu VOB, numbered VOBs, IFO and BUP. With every file present and one
  // set of two parts, VIDEO_TS.VOB gets 0, VTS_01_0.VOB 1, the parts 2 and 3, IFO 4, BUP 5, then
  // VIDEO_TS.IFO 6 and VIDEO_TS.BUP 7.
  for (int n = 1;; ++n) {
    std::snprintf(name, sizeof(name), "VTS_%02d_0.VOB", n);
    add(name, false);
    int part = 1;
    for (;; ++part) {
      std::snprintf(name, sizeof(name), "VTS_%02d_%d.VOB", n, part);
      if (!FileExists(folder + "VIDEO_TS/" + name)) break;
      add(name, false);
    }
    // No first part means there are no more title sets, so the list closes with the two disc-wide
    // files. Sets must be numbered without a gap, as the search stops at the first one lacking
    // part 1.
    if (part == 1) return add("VIDEO_TS.IFO", true) && add("VIDEO_TS.BUP", true) ? 1 : 0;
    std::snprintf(name, sizeof(name), "VTS_%02d_0.IFO", n);
    if (!add(name, true)) return 0;
    std::snprintf(name, sizeof(name), "VTS_%02d_0.BUP", n);
    if (!add(name, true)) return 0;
  }
}

void AddOriginalAndExtraFiles(NeroFsContainer* container) {
  CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA* options = Options();
  if (!project || !options) return;
  void* root = container->Root();
  if (options->fileSystem.bSaveOriginals) {
    void* photo = container->CreateFolder(root, "PHOTO FILES", -1);
    void* music = container->CreateFolder(root, "MUSIC FILES", -1);
    // The same files as the other back ends: the program's default music and blank picture are
    // no originals of the user's.
    const StarBurnDvdSettings& settings = GetStarBurnDvdSettings();
    AddOriginalFiles(
        *project, {settings.defaultMusicPath, settings.blankImagePath, CString()}, photo, music,
        [&](void* parent, const char* name) { return container->CreateFolder(parent, name, -1); },
        [&](void* parent, const char* name, const CString& path) {
          container->AddFile(parent, name, path, -1, -1);
        },
        LogLeftOffDisc);
  }
  // The extra files do not depend on bSaveOriginals and go on the disc even when originals are not
  // saved.
  const CStringArray* extra = project->GetExtraFilesArray();
  if (extra && extra->GetSize() > 0) {
    const CString& named = project->GetExtraFilesFolder();
    void* folder = container->CreateFolder(root, ExtraFilesFolderOnDisc(named).c_str(), -1);
    for (INT_PTR i = 0; folder && i < extra->GetSize(); ++i) {
      if (!OriginalFileExists(extra->GetAt(i))) {
        LogLeftOffDisc(extra->GetAt(i));
        continue;
      }
      // The number is the position in the list, so with the second of three files missing the
      // names start with 01_ and 03_.
      container->AddFile(folder, OriginalName("%02d_%s%s", static_cast<int>(i + 1), extra->GetAt(i)),
                         extra->GetAt(i), -1, -1);
    }
  }
}

// Picks the speed in kB/s for the inserted media, held to what the drive reports. 65535 in the
// tables stands for the largest reported speed; without disc information the result is 1385.
DWORD DvdSpeed(void* device, int speedIndex) {
  static const DWORD kMinus[5] = {1385, 2770, 5540, 11080, 65535};
  static const DWORD kPlus[5] = {3324, 3324, 5540, 11080, 65535};
  // Folds any index into 0 to 4, negative ones too: -1 becomes 4.
  const int index = ((speedIndex % 5) + 5) % 5;
  DWORD speed = 1385;
  auto* info = static_cast<NeroDiscInfo*>(NeroGetCDInfo(device, 0));
  if (!info) return speed;
  const DWORD media = info->mediaType;
  if (media == NERO_MEDIA_DVD_MINUS_R || media == NERO_MEDIA_DVD_MINUS_RW) speed = kMinus[index];
  if (media == NERO_MEDIA_DVD_PLUS_R || media == NERO_MEDIA_DVD_PLUS_RW) speed = kPlus[index];
  DWORD largest = 0;
  if (auto* speeds = static_cast<NeroSpeedList*>(NeroGetAvailableSpeeds(device, 0, media, nullptr))) {
    // The count is held to 64, the size of the record's array.
    for (DWORD i = 0; i < std::min<DWORD>(speeds->count, 64); ++i) {
      std::printf("%.1fX (%d KB/s)\n",
                  speeds->baseSpeed ? double(speeds->speeds[i]) / speeds->baseSpeed : 0.0,
                  static_cast<int>(speeds->speeds[i]));
      largest = std::max(largest, speeds->speeds[i]);
    }
    NeroFreeMem(speeds);
  }
  NeroFreeMem(info);
  // The placeholder is replaced before the limit is applied; without a speed list it becomes 0. A
  // chosen 11080 on a drive that reports at most 5540 ends as 5540.
  if (speed == 65535) speed = largest;
  if (largest && speed > largest) speed = largest;
  return speed;
}

}  // namespace

// Returns NeroBurn's own result, so 0 is success, the reverse of BurnCD. Once the container
// exists, every way out must release it and close the device.
int BurnDVD(const char* dvdFolder, INeroProgressDialog* dialog) {
  const _PROJECT_OPTIONS_DATA* options = Options();
  const int speedIndex = options ? options->nSpeedIndex % 5 : 0;
  LogNeroText(" === Burn DVD with Nero Burning Engine =====");
  const HWND owner = dialog ? dialog->GetNeroWindow() : nullptr;
  void* device = NeroOpenDevice(dialog ? dialog->GetNeroDeviceRecord() : nullptr);
  if (!device) {
    Ask(owner, "Error while open device", "", MB_OK | MB_ICONERROR);
    return -1;
  }
  auto* container = static_cast<NeroFsContainer*>(NeroCreateFileSystemContainer(nullptr));
  if (!container) {
    NeroCloseDevice(device);
    return -1;
  }
  container->SetVolumeName(options ? options->fileSystem.szVolumeLabel : "");
  // The video files go in first, and a missing required one stops the burn before anything is
  // written.
  if (!AddDvdVideoFiles(container, dvdFolder, owner)) {
    container->Release();
    NeroCloseDevice(device);
    return -1;
  }
  AddOriginalAndExtraFiles(container);
  NeroFsWrite write{};
  write.size = sizeof(write);
  write.container = container;
  write.mediaMask = 0x780C;
  write.secondMask = 0x4018;
  FillProgress(dialog);
  const DWORD speed = DvdSpeed(device, speedIndex);
  // Nero always writes for real here; the project's write-or-simulate option is left as it is.
  const DWORD flags = options && options->bBurnProof ? 0x594C : 0x590C;
  // Format 4 goes with the NeroFsWrite record. The record points to the container, which is
  // therefore released only after the burn.
  const int result = NeroBurn(device, 4, &write, flags, speed, &g_neroProgress);
  NeroCloseDevice(device);
  container->Release();
  ClearCancelled(dialog);
  LogResult(result);
  return result;
}

// Returns 1 for success and 0 for failure, turning NeroBurn's result around.
int BurnCD(const char* imagePath, INeroProgressDialog* dialog) {
  LogNeroText(" === Burn VCD(SVCD) with Nero Burning Engine =====");
  FillProgress(dialog);
  const HWND owner = dialog ? dialog->GetNeroWindow() : nullptr;
  NeroImageWrite write{};
  // Up to 251 characters fit with the NUL, which the strcpy below relies on. Checked before the
  // device is opened, so this return has nothing to close.
  if (!imagePath || std::strlen(imagePath) >= sizeof(write.imagePath)) {
    WriteErrorLog("BurnCD: the image path does not fit its field");
    return 0;  // refused, never cut
  }
  void* device = NeroOpenDevice(dialog ? dialog->GetNeroDeviceRecord() : nullptr);
  if (!device) {
    Ask(owner, "Error while open device.", "", MB_OK | MB_ICONERROR);
    return 0;
  }
  std::strcpy(write.imagePath, imagePath);
  // Format 2 goes with the NeroImageWrite record.
  const int result = NeroBurn(device, 2, &write, 0x10C, 0, &g_neroProgress);
  NeroCloseDevice(device);
  ClearCancelled(dialog);
  LogResult(result);
  return result == 0 ? 1 : 0;
}
