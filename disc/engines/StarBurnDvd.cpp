/*
 * Builds a disc image tree from a DVD folder, burns it on the selected drive and frees it again.
 * BuildDVDImageTree picks one of two kinds of tree and records the choice in g_bStarBurnIsoTree,
 * which the burn and FreeDVDImageTree read later, so a build must be followed by its own burn and
 * free before the next build. The nodes of the ISO tree live in globals here, not with the caller.
 * During a burn the library reports through OnStarBurnProgress, which posts messages to the
 * dialog's window, while CancelStopper watches the cancel event from a second thread.
 */
#include "disc/engines/StarBurnDvd.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "disc/engines/DiscDriveList.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/MkisoRun.h"
#include "disc/engines/OriginalFiles.h"
#include "modules/burn/Drive.h"
#include "modules/burn/StarBurn.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/base/List.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"

// Says which kind of tree the last BuildDVDImageTree made. It is set before the ISO build starts,
// so FreeDVDImageTree also cleans up after a build that failed halfway.
int g_bStarBurnIsoTree = 0;
// Owns the heap nodes made by AddFileNode; FreeIsoFileTree deletes them.
CPtrList g_starBurnFileNodes(10);

namespace {

constexpr ULONG kTextBytes = 1024;

StarBurnDvdSettings g_settings;

// The static folder nodes of the ISO 9660 file tree (zeroed at every build) and its result block.
alignas(8) BYTE g_rootNode[STARBURN_NODE_BYTES];
alignas(8) BYTE g_videoTsNode[STARBURN_NODE_BYTES];
alignas(8) BYTE g_audioTsNode[STARBURN_NODE_BYTES];
alignas(8) BYTE g_photoNode[STARBURN_NODE_BYTES];
alignas(8) BYTE g_musicNode[STARBURN_NODE_BYTES];
alignas(8) BYTE g_extraNode[STARBURN_NODE_BYTES];
StarBurnIsoResult g_isoResult;
std::vector<BYTE*> g_albumFolderNodes;  // allocated folder nodes of this build

// The last percentage posted, so that OnStarBurnProgress sends a message only when the whole
// number changes. Reset before each write.
uint64_t g_lastPercent = 0;

// Null when no project is open; callers then fall back to defaults.
const _PROJECT_OPTIONS_DATA* Options() {
  CDVDProject* project = GetProject();
  return project ? project->GetOptionsData() : nullptr;
}

std::string NameOf(CFormatText format, int n, const CString& path) {
  return static_cast<const char*>(OriginalName(format, n, path));
}

// The counter numbers folders and files in one sequence, so the same variable must be passed
// through a whole build. It goes up before the library call, so a refused node leaves a gap. The
// buffer is the caller's and is cleared first, as the static ones are used again by each build.
void* FolderNode(BYTE* node, const char* name, void* parent, ULONG& counter) {
  std::memset(node, 0, STARBURN_NODE_BYTES);
  ++counter;
  return StarBurn4003_FolderNode(node, counter, name, parent) == 0 ? node : nullptr;
}

// The buffer is recorded before the library sees it, so FreeIsoFileTree deletes it even when the
// node is refused and null is returned.
void* NewFolderNode(const char* name, void* parent, ULONG& counter) {
  BYTE* node = new BYTE[STARBURN_NODE_BYTES];
  g_albumFolderNodes.push_back(node);
  return FolderNode(node, name, parent, counter);
}

// Fills year, month, day, hour, minute and second in the order the tree calls take them. The C
// fields count years from 1900 and months from 0, so 100 and 0 become 2000 and 1.
void LocalTime(ULONG t[6]) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  t[0] = static_cast<ULONG>(local.tm_year + 1900);
  t[1] = static_cast<ULONG>(local.tm_mon + 1);
  t[2] = static_cast<ULONG>(local.tm_mday);
  t[3] = static_cast<ULONG>(local.tm_hour);
  t[4] = static_cast<ULONG>(local.tm_min);
  t[5] = static_cast<ULONG>(local.tm_sec);
}

}  // namespace

// Replaces the whole set, so a field left unset in the argument goes back to its default. The
// padding is read when a tree is built, so this has to come before BuildDVDImageTree.
void SetStarBurnDvdSettings(const StarBurnDvdSettings& settings) {
  g_settings = settings;
}

const StarBurnDvdSettings& GetStarBurnDvdSettings() {
  return g_settings;
}

// Returns 1 when the file was added and 0 for a null argument, a file that does not exist or a
// node the library refuses. BuildIsoFileTree uses the 0 to find where a numbered run of files
// ends, so it is not always an error. Only an accepted node joins g_starBurnFileNodes; a refused
// one is deleted here.
int AddFileNode(void* parent, const char* name, const char* path, ULONG& counter) {
  if (!parent || !name || !path || !OriginalFileExists(path)) return 0;
  BYTE* node = new BYTE[STARBURN_NODE_BYTES]();
  ++counter;
  if (StarBurn4002_FileNode(node, counter, name, path, parent) != 0) {
    delete[] node;
    return 0;
  }
  g_starBurnFileNodes.AddTail(node);
  return 1;
}

void* BuildIsoFileTree(const char* dvdFolder) {
  // The static folder buffers are about to be overwritten, so the previous tree has to be released
  // while they still hold its nodes. Only then may the result block be cleared.
  FreeIsoFileTree();
  std::memset(&g_isoResult, 0, sizeof(g_isoResult));
  ULONG counter = 0;
  void* root = FolderNode(g_rootNode, "", nullptr, counter);
  void* videoTs = FolderNode(g_videoTsNode, "VIDEO_TS", root, counter);
  void* audioTs = FolderNode(g_audioTsNode, "AUDIO_TS", root, counter);
  // The three nodes are checked together; if the root failed, the two others were made with a null
  // parent and are given up here.
  if (!root || !videoTs || !audioTs) return nullptr;
  const std::string folder = pictavo::path::Join(dvdFolder ? dvdFolder : "", "VIDEO_TS");
  auto add = [&](const std::string& name) {
    return AddFileNode(videoTs, name.c_str(), pictavo::path::Join(folder, name).c_str(), counter) != 0;
  };
  // A disc without a menu has no VIDEO_TS.VOB (the compiler writes it only for a menu).
  struct stat vob {};
  // A menu file that exists must also be added, so a refusal of it fails the build, while its
  // absence is accepted.
  const bool menuVob = ::stat(pictavo::path::Join(folder, "VIDEO_TS.VOB").c_str(), &vob) == 0;
  if (!add("VIDEO_TS.IFO") || (menuVob && !add("VIDEO_TS.VOB")) || !add("VIDEO_TS.BUP")) return nullptr;
  char name[32];
  // Title sets are numbered without gaps, so the first missing IFO ends the loop. At least one set
  // is required: a missing VTS_01_0.IFO fails the build.
  for (int n = 1; n <= 99; ++n) {
    std::snprintf(name, sizeof(name), "VTS_%02d_0.IFO", n);
    if (!add(name)) {
      if (n == 1) return nullptr;
      break;
    }
    // Part 0 is the title set's menu, which a disc without menus does not have.
    int parts = 0;
    // Only part 0 may be missing; the first gap after it ends the set. With parts 1 and 2 on disk,
    // part 0 fails and is passed over, two are added and part 3 stops the loop. A set with no part
    // at all fails the build.
    for (int part = 0;; ++part) {
      std::snprintf(name, sizeof(name), "VTS_%02d_%d.VOB", n, part);
      if (add(name))
        ++parts;
      else if (part > 0)
        break;
    }
    if (parts == 0) return nullptr;
    std::snprintf(name, sizeof(name), "VTS_%02d_0.BUP", n);
    if (!add(name)) {
      if (n == 1) return nullptr;
      break;
    }
  }
  CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA* options = Options();
  if (project && options && options->fileSystem.bSaveOriginals) {
    void* photo = FolderNode(g_photoNode, "PHOTO FILES", root, counter);
    void* music = FolderNode(g_musicNode, "MUSIC FILES", root, counter);
    // Originals are an extra: a missing folder node or a file that can't be added does not fail
    // the build. The callbacks share this build's counter, and the folders they make are owned by
    // g_albumFolderNodes.
    if (photo && music)
      AddOriginalFiles(
          *project, {g_settings.defaultMusicPath, g_settings.blankImagePath, {}}, photo, music,
          [&](void* parent, const char* name) { return NewFolderNode(name, parent, counter); },
          [&](void* parent, const char* name, const CString& path) {
            AddFileNode(parent, name, OriginalSource(path).c_str(), counter);
          },
          LogLeftOffDisc);
  }
  const CStringArray* extra = project ? project->GetExtraFilesArray() : nullptr;
  if (options && options->fileSystem.bSaveExtraFiles && extra && extra->GetSize() > 0) {
    const CString& named = project->GetExtraFilesFolder();
    void* extraFolder = FolderNode(g_extraNode, ExtraFilesFolderOnDisc(named).c_str(), root, counter);
    for (INT_PTR i = 0; extraFolder && i < extra->GetSize(); ++i) {
      // A missing extra file is logged and skipped. The number in the name comes from the list
      // position, so if the second of three is missing the others keep 1 and 3.
      if (!OriginalFileExists(extra->GetAt(i))) {
        LogLeftOffDisc(extra->GetAt(i));
        continue;
      }
      AddFileNode(extraFolder, NameOf("%02d_%s%s", static_cast<int>(i + 1), extra->GetAt(i)).c_str(),
                  OriginalSource(extra->GetAt(i)).c_str(), counter);
    }
  }
  char text[kTextBytes] = {};
  ULONG status = STARBURN_STATUS_FAILED;
  ULONG t[6];
  LocalTime(t);
  // Stands in for the options when no project is open. It is a named object because the reference
  // below must stay valid through the library call.
  const _DISC_FILE_SYSTEM_DATA empty{};
  const _DISC_FILE_SYSTEM_DATA& fs = options ? options->fileSystem : empty;
  if (StarBurn4010_FinishIsoTree(root, videoTs, audioTs, &g_isoResult, text, kTextBytes, &status,
                                 fs.szVolumeLabel, fs.szPublisher, fs.szCopyright, t[0], t[1], t[2], t[3],
                                 t[4], t[5], 0) != 0) {
    WriteErrorLog("StarBurn: the file tree was refused: %s", text);
    return nullptr;
  }
  // The tree belongs to g_isoResult and stays usable until FreeIsoFileTree runs, which the next
  // build also does at its start.
  return g_isoResult.tree;
}

// Returns null on failure. The ISO tree is used only when originals are to be saved or there are
// extra files to carry; otherwise the library reads the VIDEO_TS folder itself. The options are
// reset before the padding is set, so nothing carries over from an earlier build.
void* BuildDVDImageTree(const char* dvdFolder) {
  StarBurn7000_ResetTreeOptions();
  StarBurn7001_SetPadding(static_cast<BYTE>(g_settings.paddingDvd));
  const _PROJECT_OPTIONS_DATA* options = Options();
  CDVDProject* project = GetProject();
  if (options && (options->fileSystem.bSaveOriginals || (options->fileSystem.bSaveExtraFiles && project &&
                                                         project->GetExtraFilesArray()->GetSize() > 0))) {
    g_bStarBurnIsoTree = 1;
    return BuildIsoFileTree(dvdFolder);
  }
  g_bStarBurnIsoTree = 0;
  const std::string path = pictavo::path::Join(dvdFolder ? dvdFolder : "", "VIDEO_TS");
  void* tree = nullptr;
  char text[kTextBytes] = {};
  ULONG status = STARBURN_STATUS_FAILED;
  ULONG t[6];
  LocalTime(t);
  const _DISC_FILE_SYSTEM_DATA empty{};
  const _DISC_FILE_SYSTEM_DATA& fs = options ? options->fileSystem : empty;
  if (StarBurn14000_BuildVideoTree(&tree, path.c_str(), 1, text, kTextBytes, &status, fs.szVolumeLabel,
                                   fs.szPublisher, fs.szCopyright, t[0], t[1], t[2], t[3], t[4], t[5],
                                   0) != 0) {
    WriteErrorLog("StarBurn: the DVD-Video tree was refused: %s", text);
    return nullptr;
  }
  return tree;
}

void FreeIsoFileTree() {
  const INT_PTR count = g_starBurnFileNodes.GetCount();
  if (count > 0) {
    // The release call takes one continuous block of nodes, while the list holds separate
    // allocations. Each node is copied into the block and deleted, and the library gets the
    // copies.
    std::vector<BYTE> nodes(static_cast<size_t>(count) * STARBURN_NODE_BYTES);
    size_t i = 0;
    for (POSITION pos = g_starBurnFileNodes.GetHeadPosition(); pos; ++i) {
      BYTE* node = static_cast<BYTE*>(g_starBurnFileNodes.GetNext(pos));
      std::memcpy(nodes.data() + i * STARBURN_NODE_BYTES, node, STARBURN_NODE_BYTES);
      delete[] node;
    }
    StarBurn4006_ReleaseFileNodes(nodes.data(), static_cast<ULONG>(count));
  }
  g_starBurnFileNodes.RemoveAll();
  for (BYTE* node : g_albumFolderNodes) delete[] node;
  g_albumFolderNodes.clear();
  if (g_isoResult.tree) StarBurn4001_ReleaseIsoTree(g_rootNode, &g_isoResult);
}

void FreeDVDImageTree(void* tree) {
  // For an ISO tree the argument is ignored, since everything is held in globals; this also lets a
  // failed build, which returned null, be cleaned up.
  if (g_bStarBurnIsoTree)
    FreeIsoFileTree();
  else if (tree)
    StarBurn14001_FreeVideoTree(tree);
}

// Unknown disc types get 1385, single DVD speed.
ULONG StarBurnDvdSpeed(ULONG discType, int speedIndex, ULONG highestWriteSpeed) {
  static const ULONG kPlus[5] = {3324, 3324, 5540, 11080, 65535};
  static const ULONG kMinus[5] = {1385, 2770, 5540, 11080, 65535};
  // Wraps any index into 0 to 4, negative ones too: 7 becomes 2 and -1 becomes 4.
  const int index = ((speedIndex % 5) + 5) % 5;
  ULONG speed = 1385;
  if (discType == STARBURN_DISC_DVDPLUSRW || discType == STARBURN_DISC_DVDPLUSR)
    speed = kPlus[index];
  else if (discType == STARBURN_DISC_DVDR || discType == STARBURN_DISC_DVDRW_OVERWRITE ||
           discType == STARBURN_DISC_DVDRW_SEQUENTIAL)
    speed = kMinus[index];
  // 65535 asks for the highest speed and is passed on uncapped. Other speeds are limited to what
  // the drive reports: 11080 on a drive that reports 5540 becomes 5540. A reported 0 means no
  // limit is known.
  if (speed != 65535 && highestWriteSpeed && speed > highestWriteSpeed) speed = highestWriteSpeed;
  return speed;
}

// The context is the dialog pointer that BurnDVDStarBurn gave to OpenDrive. Messages are posted,
// not sent, so the library does not wait for the window to handle them.
void OnStarBurnProgress(ULONG event, void* context, void* total, void* done) {
  auto* dialog = static_cast<IStarBurnBurnDialog*>(context);
  if (!dialog) return;
  const HWND window = dialog->GetStarBurnWindow();
  int offset = -1;
  switch (event) {
    case STARBURN_EVENT_CACHE_FULL_BEGIN:
      offset = 0;
      break;
    case STARBURN_EVENT_CACHE_FULL_END:
      offset = 1;
      break;
    case STARBURN_EVENT_SYNC_CACHE_BEGIN:
      offset = 2;
      break;
    case STARBURN_EVENT_SYNC_CACHE_END:
      offset = 3;
      break;
    case STARBURN_EVENT_FORMAT_PLUS_BEGIN:
      offset = 4;
      break;
    case STARBURN_EVENT_FORMAT_MINUS_BEGIN:
      offset = 6;
      break;
    case STARBURN_EVENT_FORMAT_MINUS_END:
      offset = 7;
      break;
    case STARBURN_EVENT_WRITE_PROGRESS: {
      // Both values arrive as pointers to 64-bit counts and may be null. A total of 0 is dropped,
      // which also avoids a division by zero.
      const uint64_t all = total ? *static_cast<const uint64_t*>(total) : 0;
      const uint64_t part = done ? *static_cast<const uint64_t*>(done) : 0;
      if (!all) return;
      const uint64_t percent = part * 100 / all;
      if (percent == g_lastPercent) return;
      g_lastPercent = percent;
      PostMessage(window, WM_STARBURN_NOTIFY + 8, static_cast<WPARAM>(percent), 0);
      return;
    }
    default:
      return;
  }
  PostMessage(window, WM_STARBURN_NOTIFY + offset, 0, 0);
}

ULONG BurnDVDStarBurn(const char* dvdFolder, IStarBurnBurnDialog* dialog, void* tree) {
  // The cast picks the overload; a bare nullptr would fit both the shortage and the report
  // version.
  return BurnDVDStarBurn(dvdFolder, dialog, tree, static_cast<StarBurnMediumShortage*>(nullptr));
}

ULONG BurnDVDStarBurn(const char* dvdFolder, IStarBurnBurnDialog* dialog, void* tree,
                      StarBurnMediumShortage* shortage) {
  StarBurnBurnReport report;
  const ULONG status = BurnDVDStarBurn(dvdFolder, dialog, tree, &report);
  // Copied whatever the outcome, so both sizes are 0 unless the medium was too small.
  if (shortage) *shortage = report.shortage;
  return status;
}

namespace {

// Stops what the library does (a write, a tree's size) when the job's cancel event is set, from
// a thread of its own: the working thread may wait on a program that does not answer.
class CancelStopper {
 public:
  // Without a cancel event no thread starts and the object does nothing. The text is kept as a
  // pointer, so it must outlive the object, as the string literals used here do.
  CancelStopper(const char* what, std::function<void()> stop)
      : m_finished(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
    const HANDLE cancel = g_hEncodeCancelEvent;
    if (cancel == nullptr || m_finished == nullptr) return;
    m_thread = std::thread([this, cancel, what, stop = std::move(stop)] {
      const HANDLE events[2] = {cancel, m_finished};
      if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
        WriteLog("Cancel: stopping %s", what);
        stop();
      }
    });
  }
  ~CancelStopper() {
    // Wakes the thread if no cancel came, then waits for it. The handle may be closed only after
    // the join, because the thread is waiting on it. The join also means that the stop function
    // can't run once the scope has ended, so the tree or device it uses is still valid.
    if (m_finished != nullptr) SetEvent(m_finished);
    if (m_thread.joinable()) m_thread.join();
    if (m_finished != nullptr) CloseHandle(m_finished);
  }
  CancelStopper(const CancelStopper&) = delete;
  CancelStopper& operator=(const CancelStopper&) = delete;

 private:
  HANDLE m_finished;
  std::thread m_thread;
};

}  // namespace

// Runs the burn as a chain of library calls on one open device. Required steps leave the block by
// break, optional ones go on after a failure, and both ways meet at the release of the device at
// the end. Without a tree or a selected drive it returns before anything is opened.
ULONG BurnDVDStarBurn(const char*, IStarBurnBurnDialog* dialog, void* tree, StarBurnBurnReport* report) {
  StarBurnMediumShortage* shortage = report ? &report->shortage : nullptr;
  ULONG status = STARBURN_STATUS_FAILED;
  const _PROJECT_OPTIONS_DATA* options = Options();
  const BOOL simulate = options && options->nSimulateWriting == 0;
  CDiscDriveList* list = dialog ? dialog->GetStarBurnDriveList() : nullptr;
  const _tagDriveRecord* record = list ? list->GetSelectedDrive() : nullptr;
  if (!tree || !record) return status;
  char text[kTextBytes] = {};
  StarBurnFailure failure{};
  void* device = list->OpenDrive(record, text, &status, reinterpret_cast<void*>(&OnStarBurnProgress), dialog);
  // A failure that left status 0 is turned into an error, so it can't be read as success.
  if (!device) return status ? status : STARBURN_STATUS_FAILED;
  // The text a failed call leaves is that call's own, and so is the exception.
  int exception = 0;
  // Clears the status and text before each call and returns true on success. The exception is only
  // overwritten by a later failure, so it may come from an optional step; it is reported only if
  // the burn as a whole fails.
  auto call = [&](auto&& f) {
    status = STARBURN_STATUS_FAILED;
    text[0] = '\0';
    const int result = f();
    if (result != 0) exception = result;
    return result == 0;
  };
  // Until the tree is sized, a failure is the drive's, before anything is written; the track
  // information's failure is told by its own message.
  bool settingUp = true, told = false;
  ULONG speeds[4] = {}, more[2] = {};
  BYTE discInfo[STARBURN_DISC_INFORMATION_BYTES] = {}, trackInfo[STARBURN_TRACK_INFORMATION_BYTES] = {};
  bool ok = false;
  do {
    char vendor[kTextBytes], product[kTextBytes], revision[kTextBytes];
    call([&] {
      return StarBurn3001_Identity(device, text, kTextBytes, &status, &failure, vendor, product, revision);
    });
    if (!call([&] {
          return StarBurn3022_CheckRecorder(device, text, kTextBytes, &status, &failure, &more[0], &more[1]);
        }) ||
        !more[0])
      break;
    if (!call([&] { return StarBurn3003_TestUnitReady(device, text, kTextBytes, &status, &failure); })) break;
    if (!call([&] {
          return StarBurn3004_BufferInformation(device, text, kTextBytes, &status, &failure, &more[0],
                                                &more[1]);
        }))
      break;
    // This call and the next are optional: a drive that refuses them is still used at whatever it
    // does by default.
    call([&] { return StarBurn3005_SetUnderrunProtection(device, text, kTextBytes, &status, &failure, 1); });
    call([&] { return StarBurn3007_SetSpeeds(device, text, kTextBytes, &status, &failure, 65535, 65535); });
    if (!call([&] {
          return StarBurn3006_Speeds(device, text, kTextBytes, &status, &failure, &speeds[0], &speeds[1],
                                     &speeds[2], &speeds[3]);
        }))
      break;
    int result = 0;
    if (!call([&] {
          return result = StarBurn3018_TrackInformation(device, text, kTextBytes, &status, &failure, 255,
                                                        trackInfo, sizeof(trackInfo));
        })) {
      char message[1200];
      std::snprintf(message, sizeof(message),
                    "GetTrackInformation() failed, exception %ld, status %ld, text '%s'",
                    static_cast<long>(result), static_cast<long>(status), text);
      WriteErrorLog("%s", message);
      if (g_settings.showError) g_settings.showError(message);
      told = true;
      break;
    }
    if (!call([&] {
          return StarBurn3019_DiscInformation(device, text, kTextBytes, &status, &failure, discInfo,
                                              sizeof(discInfo));
        }))
      break;
    const ULONG type = StarBurn3031_DiscType(device);
    // Speeds are read again now that the maximum was requested. If that fails, the write falls
    // back to 1385, whatever the options ask for.
    const bool speedsRead = call([&] {
      return StarBurn3006_Speeds(device, text, kTextBytes, &status, &failure, &speeds[0], &speeds[1],
                                 &speeds[2], &speeds[3]);
    });
    const ULONG speed =
        speedsRead ? StarBurnDvdSpeed(type, options ? options->nSpeedIndex : 0, speeds[3]) : 1385;
    const bool set = call([&] {
      return StarBurn3007_SetSpeeds(device, text, kTextBytes, &status, &failure, speeds[0], speed);
    });
    WriteLog("Set DVD writting speed : %d kb/s %s", static_cast<int>(speed), set ? "successfully" : "failed");
    if (discInfo[3])
      call([&] { return StarBurn3017_FormatIfNeeded(device, text, kTextBytes, &status, &failure, 1); });
    settingUp = false;
    uint64_t bytes = 0;
    {
      // The inner scope ends the watching thread before the size is looked at, and so before the
      // write starts one of its own.
      CancelStopper stopper("the image's size", [tree] { StarBurnStopTreeRead(tree); });
      if (g_bStarBurnIsoTree)
        call([&] { return StarBurn2004_IsoTreeSize(tree, text, kTextBytes, &status, &bytes); });
      else
        call([&] { return StarBurn14004_VideoTreeSize(tree, text, kTextBytes, &status, &bytes); });
    }
    // A size cut by the cancel: nothing is written.
    if (bytes == 0 && g_hEncodeCancelEvent != nullptr &&
        WaitForSingleObject(g_hEncodeCancelEvent, 0) == WAIT_OBJECT_0)
      break;
    // A tree larger than the medium is told as such before anything is written; a drive that
    // reports no capacity leaves the judgement to the write.
    const auto field = [&](int at) {
      // Reads four bytes, lowest first: 00 10 00 00 gives 4096.
      return uint64_t(discInfo[at]) | uint64_t(discInfo[at + 1]) << 8 | uint64_t(discInfo[at + 2]) << 16 |
             uint64_t(discInfo[at + 3]) << 24;
    };
    const bool wholeDisc = discInfo[1] == 0 || type == STARBURN_DISC_DVDPLUSRW ||
                           type == STARBURN_DISC_DVDRW_OVERWRITE || type == STARBURN_DISC_DVDRW_SEQUENTIAL;
    // A disc that is to be written whole offers its full capacity; otherwise the used sectors are
    // taken off. The min keeps the unsigned result from wrapping: 1000 with 400 used leaves 600,
    // and 1000 with 1200 used leaves 0.
    const uint64_t freeSectors = wholeDisc ? field(4) : field(4) - std::min(field(4), field(8));
    // Sizes are rounded up to whole sectors, so 4097 bytes need 3. A size of 0 could not be read
    // and skips the test.
    if (bytes > 0 && field(4) > 0 && (bytes + 2047) / 2048 > freeSectors) {
      WriteErrorLog("The DVD (%llu sectors) does not fit on the medium (%llu free sectors).",
                    static_cast<unsigned long long>((bytes + 2047) / 2048),
                    static_cast<unsigned long long>(freeSectors));
      if (shortage) *shortage = {bytes, freeSectors * 2048};
      status = kStarBurnMediumTooSmall;
      break;
    }
    if (!simulate)
      call([&] { return StarBurn3008_LockForWrite(device, text, kTextBytes, &status, &failure); });
    g_lastPercent = 0;
    // The ISO tree is written as it is, while a DVD-Video tree has to hand out the object that the
    // write call takes.
    void* object = tree;
    if (g_bStarBurnIsoTree) {
      if (!call([&] { return StarBurn2006_PrepareIsoTree(tree, text, kTextBytes, &status); })) break;
    } else if (!call([&] { return StarBurn14002_PrepareVideoTree(tree, text, kTextBytes, &status); }) ||
               StarBurn14005_VideoTreeObject(tree, &object) != 0)
      break;
    // Has to be set before the write, which makes the image alongside the disc. The result is
    // asked for below even after a failed write, as the image may be complete all the same.
    StarBurnSetImageBeside(device, report ? report->imagePath : nullptr);
    bool wrote = false;
    {
      CancelStopper stopper("the disc write", [device] { StarBurnStopWrite(device); });
      wrote = call([&] {
        return StarBurn3009_Write(device, text, kTextBytes, &status, &failure, object, 1, simulate, 0, 1, 5);
      });
    }
    if (report) {
      report->imageMade = StarBurnImageBesideResult(device, &report->imageError, &report->imageMadePath) != 0;
      // Taken now because the unlock call below gets the same text buffer.
      if (!wrote) report->reason = text;
    }
    if (!wrote) {
      WriteErrorLog("StarBurn write failed: %s", text);
      // Called directly and not through the helper, so a failure here does not replace the
      // exception of the write.
      if (!simulate) StarBurn3014_UnlockAfterWrite(device, text, kTextBytes, &status, &failure);
      status = status ? status : STARBURN_STATUS_FAILED;
      break;
    }
    if (!simulate)
      call([&] { return StarBurn3014_UnlockAfterWrite(device, text, kTextBytes, &status, &failure); });
    // Ejecting counts as part of the job: if it fails, the burn is reported as failed although the
    // write went through.
    if (!call([&] { return StarBurn3015_Eject(device, text, kTextBytes, &status, &failure); })) break;
    ok = true;
  } while (false);
  if (ok) {
    status = 0;
    WriteLog("Burn to disc finished!");
  } else if (status == 0) {
    // A break can come with status 0, for instance when the recorder check succeeds but reports 0,
    // and must not look like success.
    status = STARBURN_STATUS_FAILED;
  }
  // The drive's reason for a failure before the write names its stage, as the write's own do.
  if (!ok && settingUp && !told && report && text[0] != '\0')
    report->reason = pictavo::burn::WriteStartFailedText(text);
  if (report) report->exception = ok ? 0 : exception;
  StarBurn1002_Release(device);
  return status;
}
