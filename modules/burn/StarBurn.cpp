#include "modules/burn/StarBurn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "modules/burn/Drive.h"
#include "modules/burn/DvdVideoLayout.h"
#include "modules/burn/ToolRun.h"
#include "modules/encoders/ChildLists.h"
#include "modules/encoders/MkisoOpts.h"
#include "modules/log/Log.h"
#include "platform/base/DurableOutput.h"
#include "platform/kernel/Path.h"

extern char** environ;

using pictavo::burn::DiscState;
using pictavo::burn::Drive;
using pictavo::burn::MediumKind;

namespace {

constexpr uint32_t kNodeMagic = 0x53424E44;  // "SBND"

// What the library keeps in a program-allocated node block.
struct NodeBlock {
  uint32_t magic;
  uint32_t number;
  uint32_t folder;
  char name[256];
  char path[4096];
  NodeBlock* parent;
  NodeBlock* firstChild;
  NodeBlock* lastChild;
  NodeBlock* nextSibling;
};
static_assert(sizeof(NodeBlock) <= STARBURN_NODE_BYTES);

struct TreeEntry {
  uint32_t number;
  std::string onDisc;  // "VIDEO_TS/VIDEO_TS.IFO"; folders end in "/"
  std::string source;  // empty for folders
};

// A disc image tree: a DVD-Video folder or the files of an ISO 9660 tree, mastered by genisoimage
// when it is written.
struct Tree {
  std::vector<TreeEntry> entries;
  std::string label, publisher;
  std::string workFolder;   // the library's own files for this tree; removed with it
  std::string emptyFolder;  // source of folders without files of their own (in workFolder)
  std::string orderFile;    // genisoimage's -sort file: the DVD-Video files' places (in workFolder)
  bool prepared = false;
  // The master of a read (2005/14003): its output is read as the image. Its id is taken under
  // `readerLock`, so a stop from another thread never signals a reaped (reusable) id.
  std::mutex readerLock;
  pid_t readerPid = -1;
  int readerFd = -1;
  bool stopped = false;  // reads fail until the next prepare
};

struct Device {
  Device(Drive* d, StarBurnCallback c, void* ctx) : drive(d), callback(c), context(ctx) {}
  Drive* drive;
  StarBurnCallback callback;
  void* context;
  ULONG readSpeed = 0, writeSpeed = 0;
  std::atomic<bool> stopped{false};  // StarBurnStopWrite, from any thread
  std::string imageBeside;           // the next write also keeps its stream here
  int imageResult = 0;               // of the last write: 1 made, else 0 and the errno in imageError
  int imageError = 0;
  std::string imageMade;  // where the last write's image was put (its name may be numbered)
};

struct Library {
  std::mutex lock;
  bool started = false;
  pictavo::burn::DriveSearch search;
  std::vector<std::unique_ptr<Drive>> drives;
  BYTE padding = 0;
};

Library& Lib() {
  static Library library;
  return library;
}

void PutText(char* text, ULONG size, const std::string& message) {
  if (!text || !size) return;
  std::snprintf(text, size, "%s", message.c_str());
}

// Fills the outputs of a failed call and returns its exception number.
int Fail(char* text, ULONG size, ULONG* status, StarBurnFailure* failure, int exception,
         const std::string& message, const pictavo::burn::SenseData& sense = {}) {
  PutText(text, size, message);
  if (status) *status = STARBURN_STATUS_FAILED;
  if (failure) *failure = {sense.key, sense.asc, sense.ascq, 0};
  return exception;
}

int Ok(ULONG* status, StarBurnFailure* failure) {
  if (status) *status = STARBURN_STATUS_SUCCESS;
  if (failure) *failure = {};
  return STARBURN_OK;
}

Device* AsDevice(void* device) {
  return static_cast<Device*>(device);
}

ULONG DiscType(MediumKind kind) {
  switch (kind) {
    case MediumKind::CdR:
      return STARBURN_DISC_CDR;
    case MediumKind::CdRw:
      return STARBURN_DISC_CDRW;
    case MediumKind::DvdRom:
      return STARBURN_DISC_DVDROM;
    case MediumKind::DvdMinusR:
      return STARBURN_DISC_DVDR;
    case MediumKind::DvdMinusRwOverwrite:
      return STARBURN_DISC_DVDRW_OVERWRITE;
    case MediumKind::DvdMinusRwSequential:
      return STARBURN_DISC_DVDRW_SEQUENTIAL;
    case MediumKind::DvdPlusRw:
      return STARBURN_DISC_DVDPLUSRW;
    case MediumKind::DvdPlusR:
      return STARBURN_DISC_DVDPLUSR;
    default:
      return STARBURN_DISC_NONE;
  }
}

int Open(void** device, char* text, ULONG size, ULONG* status, StarBurnFailure* failure,
         StarBurnCallback callback, void* context, Drive* drive) {
  if (!device)
    return Fail(text, size, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No handle output.");
  *device = nullptr;
  if (!drive)
    return Fail(text, size, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No such device.");
  *device = new Device(drive, callback, context);
  return Ok(status, failure);
}

std::vector<std::string> MasterArgs(const std::string& program, const Tree& tree, bool printSize) {
  // UDF bridge for players. genisoimage's -dvd-video would refuse any folder whose IFO files it
  // cannot parse, so the DVD-Video files are placed by the order file instead: left to itself,
  // genisoimage writes a folder's files in name order, which puts each BUP before its IFO.
  // Links are followed: a photo that is a link goes on the disc as the photo, never as a link
  // (which would carry no picture, only the user's own path). Names on the disc are UTF-8.
  std::vector<std::string> args = {program, "-quiet", "-input-charset", "utf-8", "-follow-links",
                                   "-r",    "-J",     "-joliet-long",   "-udf"};
  // One name in the ISO 9660, Joliet and UDF trees alike.
  if (!tree.label.empty())
    args.insert(args.end(), {"-V", pictavo::encoders::VolumeLabelForImage(tree.label, true)});
  // Joliet's texts are 16-bit units: a character beyond them would fail the whole tree.
  if (!tree.publisher.empty())
    args.insert(args.end(), {"-publisher", pictavo::encoders::TextForJoliet(tree.publisher.substr(0, 128))});
  if (!tree.orderFile.empty()) args.insert(args.end(), {"-sort", tree.orderFile});
  if (printSize) args.push_back("-print-size");
  args.push_back("-graft-points");
  for (const TreeEntry& e : tree.entries)
    args.push_back(pictavo::encoders::GraftPoint(e.onDisc, e.source.empty() ? tree.emptyFolder : e.source));
  return args;
}

pid_t SpawnOut(const std::vector<std::string>& args, int outFd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int Reap(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends a child that is to stop: SIGTERM, SIGKILL when it is still there two seconds later; reaped.
void EndChild(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int waited = 0; waited < 100; ++waited) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;
    ::usleep(20000);
  }
  ::kill(pid, SIGKILL);
  Reap(pid);
}

// Runs the master and hands its standard output to `sink` in pieces; false when it could not
// start, failed, the sink refused, or `stopped` said so (asked at least every 200 ms, so a master
// that writes nothing holds no one).
template <class Sink>
bool RunMaster(const std::vector<std::string>& args, Sink sink, std::string& error,
               const std::function<bool()>& stopped = {}) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = "No pipe for genisoimage.";
    return false;
  }
  const pid_t pid = SpawnOut(args, fds[1]);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    error = "genisoimage could not be started.";
    return false;
  }
  std::vector<uint8_t> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    if (stopped && stopped()) {
      error = "The write was stopped.";
      ok = false;
      break;
    }
    pollfd wait{fds[0], POLLIN, 0};
    if (stopped && ::poll(&wait, 1, 200) == 0) continue;
    const ssize_t n = ::read(fds[0], buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!sink(buffer.data(), static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::close(fds[0]);
  if (!ok) {
    EndChild(pid);
    return false;
  }
  const int code = Reap(pid);
  if (code != 0) {
    error = "genisoimage could not master the tree (exit " + std::to_string(code) + ").";
    ok = false;
  }
  return ok;
}

// How long genisoimage may take to tell the size of a tree: it only looks at the files, which
// takes seconds even for thousands of originals on a slow disk.
constexpr int kTreeSizeSeconds = 300;

// Whether the tree's reads and sizes are to stop (StarBurnStopTreeRead).
bool TreeStopped(Tree* tree) {
  std::lock_guard hold(tree->readerLock);
  return tree->stopped;
}

// The size genisoimage gives the tree, in bytes. Its answer goes into a file, not a pipe, and the
// wait for it wakes every 200 ms for `stopped` or the tree's stop: a master that hangs is ended
// at a stop or after kTreeSizeSeconds, never waited on for good.
int TreeSize(Tree* tree, char* text, ULONG size, ULONG* status, uint64_t* bytes,
             const std::function<bool()>& stopped = {}) {
  if (!tree || !bytes)
    return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_INVALID_PARAMETER, "No tree.");
  *bytes = 0;
  const std::string program = pictavo::burn::FindTool("genisoimage");
  if (program.empty())
    return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_TOOL_MISSING,
                pictavo::burn::MissingToolMessage("genisoimage"));
  pictavo::burn::ToolRun run;
  run.KeepOutput();
  run.SetStopCheck([tree, stopped] { return TreeStopped(tree) || (stopped && stopped()); });
  std::string error;
  if (!run.Start(MasterArgs(program, *tree, true), false, error))
    return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC, error);
  const int code = run.Wait(kTreeSizeSeconds);
  if (run.Stopped())
    return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC, "The image was stopped.");
  if (run.TimedOut())
    return Fail(
        text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC,
        "genisoimage did not tell the image's size within " + std::to_string(kTreeSizeSeconds) + " seconds.");
  if (code != 0) return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC, run.Failure());
  *bytes = std::strtoull(run.Output().c_str(), nullptr, 10) * 2048;
  if (!*bytes)
    return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC, "The tree's size is unknown.");
  return Ok(status, nullptr);
}

// The tree's work folder with its empty folder; false when it could not be made.
bool MakeWorkFolder(Tree& tree) {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) return false;
  std::string pattern = (temp / "pictavo-starburn-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return false;
  tree.workFolder = pattern;
  tree.emptyFolder = pattern + "/empty";
  return std::filesystem::create_directory(tree.emptyFolder, ec);
}

// Lays the tree's DVD-Video files (the entries under "VIDEO_TS/") out as DVD-Video wants them:
// their IFO files made to address them where they will lie (corrected copies in the work
// folder), and the order file that makes genisoimage write them so, first and one after the
// other. Left to itself, genisoimage writes a folder's files in name order, each BUP before its
// IFO. False, with `error`, when a file could not be read or written.
bool LayOutDvdVideo(Tree& tree, std::string& error) {
  std::vector<pictavo::burn::DvdVideoFile> files;
  for (const TreeEntry& e : tree.entries)
    if (!e.source.empty() && e.onDisc.rfind("VIDEO_TS/", 0) == 0)
      files.push_back({e.onDisc.substr(9), e.source});
  std::vector<std::string> changed;
  if (!pictavo::burn::AlignDvdVideoFiles(files, tree.workFolder, error, &changed)) return false;
  for (const std::string& name : changed) {
    WriteLog("StarBurn: %s set to address the files where the disc lays them", name.c_str());
    for (TreeEntry& e : tree.entries)
      if (e.onDisc == "VIDEO_TS/" + name) e.source = tree.workFolder + "/" + name;
  }
  std::string text;
  int weight = static_cast<int>(files.size());
  for (const pictavo::burn::DvdVideoFile& f : files) {
    const std::optional<std::string> line = pictavo::encoders::SortFileLine(f.source, weight--);
    if (!line) {
      error = "A path holds a line break: " + f.source;
      return false;
    }
    text += *line + "\n";
  }
  tree.orderFile = tree.workFolder + "/order.txt";
  std::ofstream out(tree.orderFile, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    error = "The file order could not be written: " + tree.orderFile;
    return false;
  }
  return true;
}

// Takes the master's id from the tree (it is reaped by the caller).
pid_t TakeReader(Tree* tree) {
  std::lock_guard hold(tree->readerLock);
  const pid_t pid = tree->readerPid;
  tree->readerPid = -1;
  return pid;
}

// Ends the master of a read: stopped when it still runs.
void EndRead(Tree* tree) {
  if (tree->readerFd >= 0) ::close(tree->readerFd);
  tree->readerFd = -1;
  if (const pid_t pid = TakeReader(tree); pid > 0) EndChild(pid);
}

// Reads the next `bytes` of the tree's image, starting its master on the first read.
int ReadTree(Tree* tree, char* text, ULONG size, ULONG* status, uint64_t bytes, void* buffer) {
  if (!tree || (!buffer && bytes))
    return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_INVALID_PARAMETER, "No tree or buffer.");
  if (!tree->prepared)
    return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_INVALID_PARAMETER,
                "The tree is not prepared.");
  if (tree->readerFd < 0) {
    const std::string program = pictavo::burn::FindTool("genisoimage");
    if (program.empty())
      return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_TOOL_MISSING,
                  pictavo::burn::MissingToolMessage("genisoimage"));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
      return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC, "No pipe for genisoimage.");
    pid_t pid = -1;
    {
      std::lock_guard hold(tree->readerLock);
      if (!tree->stopped) pid = tree->readerPid = SpawnOut(MasterArgs(program, *tree, false), fds[1]);
    }
    ::close(fds[1]);
    tree->readerFd = fds[0];
    if (pid < 0) {
      if (tree->stopped) {
        EndRead(tree);
        return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC, "The image was stopped.");
      }
      EndRead(tree);
      return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC,
                  "genisoimage could not be started.");
    }
  }
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < bytes) {
    const ssize_t n =
        ::read(tree->readerFd, out + done, static_cast<size_t>(std::min<uint64_t>(bytes - done, 1u << 20)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<uint64_t>(n);
  }
  if (done < bytes) {
    ::close(tree->readerFd);
    tree->readerFd = -1;
    const int code = Reap(TakeReader(tree));
    if (tree->stopped)
      return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC, "The image was stopped.");
    return Fail(text, size, status, nullptr, STARBURN_EXCEPTION_GENERIC,
                code == 0 ? std::string("The image ended before the bytes asked for.")
                          : "genisoimage could not master the tree (exit " + std::to_string(code) + ").");
  }
  return Ok(status, nullptr);
}

void DeleteTree(Tree* tree) {
  if (!tree) return;
  EndRead(tree);
  std::error_code ec;
  if (!tree->workFolder.empty()) std::filesystem::remove_all(tree->workFolder, ec);
  delete tree;
}

// Gives a collected tree its work folder and DVD-Video layout and hands it to `*out`; a tree that
// cannot be laid out is freed and the failure said.
int ReadyTree(std::unique_ptr<Tree> t, void** out, char* text, ULONG textSize, ULONG* status) {
  std::string error;
  if (!MakeWorkFolder(*t))
    error = "No work folder for the tree.";
  else
    LayOutDvdVideo(*t, error);
  if (!error.empty()) {
    DeleteTree(t.release());
    return Fail(text, textSize, status, nullptr, STARBURN_EXCEPTION_GENERIC, error);
  }
  // Said once a tree, as the image run says it: the disc's name differs from the one typed.
  if (const std::string label = pictavo::encoders::VolumeLabelForImage(t->label, true); label != t->label)
    WriteLog("Volume label \"%s\" is written as \"%s\": Joliet names hold 16 characters", t->label.c_str(),
             label.c_str());
  *out = t.release();
  return Ok(status, nullptr);
}

void Collect(const NodeBlock* node, const std::string& prefix, Tree& tree) {
  for (const NodeBlock* child = node->firstChild; child; child = child->nextSibling) {
    const std::string onDisc = prefix + child->name + (child->folder ? "/" : "");
    tree.entries.push_back({child->number, onDisc, child->folder ? std::string() : std::string(child->path)});
    if (child->folder) Collect(child, onDisc, tree);
  }
}

int MakeNode(void* node, ULONG number, const char* name, const char* path, void* parent, bool folder) {
  if (!node || !name) return STARBURN_EXCEPTION_INVALID_PARAMETER;
  if (std::strlen(name) >= sizeof(NodeBlock::name) ||
      (path && std::strlen(path) >= sizeof(NodeBlock::path)) || (!folder && (!path || !*path)))
    return STARBURN_EXCEPTION_INVALID_PARAMETER;  // refused, never cut
  auto* parentNode = static_cast<NodeBlock*>(parent);
  if (parentNode && (parentNode->magic != kNodeMagic || !parentNode->folder))
    return STARBURN_EXCEPTION_INVALID_PARAMETER;
  auto* n = static_cast<NodeBlock*>(node);
  std::memset(n, 0, sizeof(NodeBlock));
  n->magic = kNodeMagic;
  n->number = number;
  n->folder = folder;
  std::strcpy(n->name, name);
  if (path) std::strcpy(n->path, path);
  n->parent = parentNode;
  if (parentNode) {
    if (parentNode->lastChild)
      parentNode->lastChild->nextSibling = n;
    else
      parentNode->firstChild = n;
    parentNode->lastChild = n;
  }
  return STARBURN_OK;
}

}  // namespace

extern "C" {

int StarBurn5002_Start(const char* client, ULONG) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> hold(lib.lock);
  lib.drives = pictavo::burn::FindDrives(lib.search);
  lib.started = true;
  WriteLog("StarBurn library started for %s: %zu device(s)", client ? client : "", lib.drives.size());
  return STARBURN_OK;
}

int StarBurn1006_Version(ULONG* major, ULONG* minor) {
  if (major) *major = 1;
  if (minor) *minor = 0;
  return Lib().started ? STARBURN_OK : STARBURN_EXCEPTION_NOT_STARTED;
}

int StarBurn5001_Stop() {
  Library& lib = Lib();
  std::lock_guard<std::mutex> hold(lib.lock);
  lib.drives.clear();
  lib.started = false;
  return STARBURN_OK;
}

int StarBurn1001_FindDevices(int kind, int, StarBurnCallback callback, void* context) {
  Library& lib = Lib();
  if (!lib.started) return STARBURN_EXCEPTION_NOT_STARTED;
  if (!callback) return STARBURN_EXCEPTION_INVALID_PARAMETER;
  for (size_t i = 0; i < lib.drives.size(); ++i) {
    BYTE address[5] = {0, static_cast<BYTE>(i), 0, 0, 0};
    const std::string path = lib.drives[i]->Identity().devicePath;
    if (kind == 6)
      callback(STARBURN_EVENT_DEVICE_FOUND, context, nullptr, const_cast<char*>(path.c_str()));
    else
      callback(STARBURN_EVENT_DEVICE_FOUND, context, address, reinterpret_cast<void*>(i));
  }
  return STARBURN_OK;
}

int StarBurn3000_OpenByAddress(void** device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure, StarBurnCallback callback, void* context, BYTE port,
                               BYTE bus, BYTE target, BYTE lun, int) {
  Library& lib = Lib();
  Drive* drive = lib.started && bus == 0 && target == 0 && lun == 0 && port < lib.drives.size()
                     ? lib.drives[port].get()
                     : nullptr;
  return Open(device, text, textSize, status, failure, callback, context, drive);
}

int StarBurn3053_OpenByPath(void** device, char* text, ULONG textSize, ULONG* status,
                            StarBurnFailure* failure, StarBurnCallback callback, void* context,
                            const char* path, int) {
  Library& lib = Lib();
  Drive* drive = nullptr;
  if (lib.started && path)
    for (const auto& d : lib.drives)
      if (d->Identity().devicePath == path) drive = d.get();
  return Open(device, text, textSize, status, failure, callback, context, drive);
}

int StarBurn1002_Release(void* device) {
  delete AsDevice(device);
  return STARBURN_OK;
}

int StarBurn3001_Identity(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure,
                          char* vendor, char* product, char* revision) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  const pictavo::burn::DriveIdentity id = AsDevice(device)->drive->Identity();
  PutText(vendor, 1024, id.vendor);
  PutText(product, 1024, id.product);
  PutText(revision, 1024, id.revision);
  return Ok(status, failure);
}

// The device layer does not tell capabilities apart: every recorder reads and writes every kind.
int StarBurn3002_CapabilitiesA(void* device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure, BYTE* a0, BYTE* a1, BYTE* a2, BYTE* a3, BYTE* a4,
                               BYTE* a5, BYTE* a6, BYTE* a7, BYTE* a8, BYTE* a9) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  for (BYTE* b : {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9})
    if (b) *b = 1;
  if (a4) *a4 = 0;  // DVD-RAM
  if (a8) *a8 = 0;
  return Ok(status, failure);
}

int StarBurn3052_CapabilitiesB(void* device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure, BYTE* b0, BYTE* b1, BYTE* b2, BYTE* b3, BYTE* b4,
                               BYTE* b5) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  for (BYTE* b : {b0, b1, b2, b3, b4, b5})
    if (b) *b = 1;
  return Ok(status, failure);
}

int StarBurn3006_Speeds(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure,
                        ULONG* readCurrent, ULONG* readMax, ULONG* writeCurrent, ULONG* writeMax) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  Device* d = AsDevice(device);
  const ULONG highest = d->drive->HighestWriteSpeed();
  if (readCurrent) *readCurrent = d->readSpeed ? d->readSpeed : 22160;
  if (readMax) *readMax = 22160;
  if (writeCurrent) *writeCurrent = d->writeSpeed && d->writeSpeed < highest ? d->writeSpeed : highest;
  if (writeMax) *writeMax = highest;
  return Ok(status, failure);
}

int StarBurn3007_SetSpeeds(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure,
                           ULONG readSpeed, ULONG writeSpeed) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  AsDevice(device)->readSpeed = readSpeed;
  AsDevice(device)->writeSpeed = writeSpeed;
  return Ok(status, failure);
}

static int Tray(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure,
                bool load) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  Drive* drive = AsDevice(device)->drive;
  if (!drive->MoveTray(load))
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_GENERIC,
                load ? "The tray could not be closed." : "The tray could not be opened.", drive->LastSense());
  return Ok(status, failure);
}

int StarBurn3016_LoadTray(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure) {
  return Tray(device, text, textSize, status, failure, true);
}

int StarBurn3015_Eject(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure) {
  return Tray(device, text, textSize, status, failure, false);
}

int StarBurn3003_TestUnitReady(void* device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  Drive* drive = AsDevice(device)->drive;
  if (!drive->TestUnitReady()) {
    const pictavo::burn::SenseData sense = drive->LastSense();
    if (drive->HeldElsewhere())
      return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_BUSY,
                  pictavo::burn::RecorderBusyText(drive->Identity().devicePath), sense);
    if (drive->Gone())
      return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_GONE,
                  "The recorder " + drive->Name() + " is no longer there.", sense);
    return Fail(text, textSize, status, failure,
                sense.asc == 0x3A ? STARBURN_EXCEPTION_NO_MEDIUM : STARBURN_EXCEPTION_NOT_READY,
                sense.asc == 0x3A ? "No medium is present." : "The unit is not ready.", sense);
  }
  return Ok(status, failure);
}

int StarBurn3022_CheckRecorder(void* device, char* text, ULONG textSize, ULONG* status,
                               StarBurnFailure* failure, ULONG* isRecorder, ULONG* writesDvd) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  if (isRecorder) *isRecorder = 1;
  if (writesDvd) *writesDvd = 1;
  return Ok(status, failure);
}

int StarBurn3004_BufferInformation(void* device, char* text, ULONG textSize, ULONG* status,
                                   StarBurnFailure* failure, ULONG* bufferBytes, ULONG* freeBytes) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  if (bufferBytes) *bufferBytes = 2 << 20;
  if (freeBytes) *freeBytes = 2 << 20;
  return Ok(status, failure);
}

int StarBurn3005_SetUnderrunProtection(void* device, char* text, ULONG textSize, ULONG* status,
                                       StarBurnFailure* failure, BOOL) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  return Ok(status, failure);
}

static bool ReadState(void* device, DiscState& state, char* text, ULONG textSize, ULONG* status,
                      StarBurnFailure* failure, int& result) {
  if (!device) {
    result = Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
    return false;
  }
  Drive* drive = AsDevice(device)->drive;
  if (!drive->ReadDiscState(state)) {
    result = Fail(text, textSize, status, failure, STARBURN_EXCEPTION_NO_MEDIUM, "No readable medium.",
                  drive->LastSense());
    return false;
  }
  result = Ok(status, failure);
  return true;
}

int StarBurn3018_TrackInformation(void* device, char* text, ULONG textSize, ULONG* status,
                                  StarBurnFailure* failure, ULONG track, BYTE* block, ULONG blockSize) {
  DiscState state;
  int result = 0;
  if (!ReadState(device, state, text, textSize, status, failure, result)) return result;
  Drive* drive = AsDevice(device)->drive;
  uint32_t free = 0;
  if (!drive->ReadTrackInformation(free))
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_GENERIC,
                "The drive refused to read the track information.", drive->LastSense());
  if (block && blockSize) {
    std::memset(block, 0, blockSize);
    if (blockSize >= 8) {
      block[2] = static_cast<BYTE>(track);
      for (int i = 0; i < 4 && 4 + i < static_cast<int>(blockSize); ++i)
        block[4 + i] = static_cast<BYTE>(free >> (8 * i));
    }
  }
  return result;
}

int StarBurn3019_DiscInformation(void* device, char* text, ULONG textSize, ULONG* status,
                                 StarBurnFailure* failure, BYTE* block, ULONG blockSize) {
  DiscState state;
  int result = 0;
  if (!ReadState(device, state, text, textSize, status, failure, result)) return result;
  if (!block || blockSize < STARBURN_DISC_INFORMATION_BYTES)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER,
                "The block is too small.");
  std::memset(block, 0, blockSize);
  block[0] = static_cast<BYTE>(DiscType(state.kind));
  block[1] = state.blank ? 0 : pictavo::burn::IsRewritable(state.kind) ? 1 : 2;
  block[2] = state.erasable ? 1 : 0;
  block[3] =
      state.blank && (state.kind == MediumKind::DvdPlusRw || state.kind == MediumKind::DvdMinusRwOverwrite);
  for (int i = 0; i < 4; ++i) {
    block[4 + i] = static_cast<BYTE>(state.capacitySectors >> (8 * i));
    block[8 + i] = static_cast<BYTE>(state.usedSectors >> (8 * i));
  }
  return result;
}

ULONG StarBurn3031_DiscType(void* device) {
  DiscState state;
  if (!device || !AsDevice(device)->drive->ReadDiscState(state)) return STARBURN_DISC_NONE;
  return DiscType(state.kind);
}

int StarBurn3017_FormatIfNeeded(void* device, char* text, ULONG textSize, ULONG* status,
                                StarBurnFailure* failure, BOOL) {
  DiscState state;
  int result = 0;
  if (!ReadState(device, state, text, textSize, status, failure, result)) return result;
  Device* d = AsDevice(device);
  if (d->callback && state.blank) {
    if (state.kind == MediumKind::DvdPlusRw)
      d->callback(STARBURN_EVENT_FORMAT_PLUS_BEGIN, d->context, nullptr, nullptr);
    else if (state.kind == MediumKind::DvdMinusRwOverwrite) {
      d->callback(STARBURN_EVENT_FORMAT_MINUS_BEGIN, d->context, nullptr, nullptr);
      d->callback(STARBURN_EVENT_FORMAT_MINUS_END, d->context, nullptr, nullptr);
    }
  }
  return result;
}

int StarBurn3008_LockForWrite(void* device, char* text, ULONG textSize, ULONG* status,
                              StarBurnFailure* failure) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  AsDevice(device)->drive->LockTray(true);
  return Ok(status, failure);
}

int StarBurn3014_UnlockAfterWrite(void* device, char* text, ULONG textSize, ULONG* status,
                                  StarBurnFailure* failure) {
  if (!device)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER, "No device.");
  AsDevice(device)->drive->LockTray(false);
  return Ok(status, failure);
}

int StarBurn3009_Write(void* device, char* text, ULONG textSize, ULONG* status, StarBurnFailure* failure,
                       void* object, int, BOOL simulate, int, int, int) {
  if (!device || !object)
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_INVALID_PARAMETER,
                "No device or object.");
  Device* d = AsDevice(device);
  d->imageResult = 0;
  d->imageError = 0;
  d->imageMade.clear();
  Tree* tree = static_cast<Tree*>(object);
  uint64_t bytes = 0;
  const auto stopped = [d] { return d->stopped.load(); };
  if (int r = TreeSize(tree, text, textSize, status, &bytes, stopped)) {
    if (stopped()) PutText(text, textSize, "The write was stopped.");
    return r;
  }
  pictavo::burn::DataWriteSetup setup;
  setup.sectors = static_cast<uint32_t>(bytes / 2048);
  setup.simulate = simulate != 0;
  setup.speedKBs = static_cast<int>(d->writeSpeed);
  setup.padding = Lib().padding != 0;
  // A recorder program that stops reading or never ends is given up on at a stop; the drive
  // outlives this handle, so the check goes with the write.
  d->drive->SetStopCheck(stopped);
  struct ForgetStop {
    Drive* drive;
    ~ForgetStop() { drive->SetStopCheck({}); }
  } forget{d->drive};
  std::string error;
  // A drive held elsewhere, an empty one or a missing program is no bad disc: the exception says
  // which, so that only a disc at fault is called one.
  const auto refusal = [d](const pictavo::burn::SenseData& sense) {
    if (d->drive->HeldElsewhere() || pictavo::burn::DeviceHeldElsewhere(d->drive->Identity().devicePath))
      return STARBURN_EXCEPTION_BUSY;
    return sense.asc == 0x3A ? STARBURN_EXCEPTION_NO_MEDIUM : STARBURN_EXCEPTION_NOT_READY;
  };
  // The drive's reasons name the stage they came in.
  if (!d->drive->BeginDataWrite(setup, error)) {
    const pictavo::burn::SenseData sense = d->drive->LastSense();
    int exception = refusal(sense);
    if (error == pictavo::burn::MissingToolMessage("xorriso"))
      exception = STARBURN_EXCEPTION_TOOL_MISSING;
    else if (exception == STARBURN_EXCEPTION_NOT_READY)
      exception = STARBURN_EXCEPTION_WRONG_MEDIUM;  // the drive's own check found the disc unfit
    return Fail(text, textSize, status, failure, exception, pictavo::burn::WriteStartFailedText(error),
                sense);
  }
  if (stopped()) {
    d->drive->AbortDataWrite();
    return Fail(text, textSize, status, failure, STARBURN_EXCEPTION_WRITE_FAILED, "The write was stopped.");
  }
  // The image beside the burn is the very stream the drive takes: one master, the same dates. It
  // is kept whole even when the drive fails, so what was asked besides the disc is still made.
  // Its name is this run's before it is written, as on the image-only road: a file of that name
  // (the user's, another run's image) stays, and the image takes the next free number.
  std::string image = d->imageBeside;
  pictavo::PartialOutput partial;
  FILE* file = nullptr;
  if (!image.empty()) {
    int claimed = pictavo::ClaimOutputName(image);
    if (claimed == 0 && (claimed = partial.Claim(image + ".part")) != 0) pictavo::ReleaseOutputName(image);
    if (claimed == 0 && !(file = partial.Stream())) {
      claimed = errno;
      partial.Remove();
      pictavo::ReleaseOutputName(image);
    }
    d->imageError = claimed;
  }
  bool driveOk = true;
  std::string driveError;
  uint64_t done = 0;
  std::vector<uint8_t> pending;  // whole sectors go to the drive
  auto progress = [&] {
    uint64_t total = bytes;
    if (d->callback) d->callback(STARBURN_EVENT_WRITE_PROGRESS, d->context, &total, &done);
  };
  // A recorder program may refuse the write before the drive took a sector, whatever its pipe took.
  int exception = STARBURN_EXCEPTION_WRITE_FAILED;
  auto driveFailed = [&] {
    driveOk = false;
    driveError = pictavo::burn::DataWriteFailedText(*d->drive, done / 2048, error);
    if (!d->drive->DataWriteBegun()) exception = refusal(d->drive->LastSense());
    d->drive->AbortDataWrite();
    return file != nullptr;  // the image goes on alone
  };
  const bool ok = RunMaster(
      MasterArgs(pictavo::burn::FindTool("genisoimage"), *tree, false),
      [&](const uint8_t* p, size_t n) {
        if (file && std::fwrite(p, 1, n, file) != n) {
          d->imageError = errno;
          partial.Remove();
          pictavo::ReleaseOutputName(image);
          file = nullptr;
          if (!driveOk) return false;
        }
        if (!driveOk) return true;
        pending.insert(pending.end(), p, p + n);
        const size_t whole = pending.size() / 2048 * 2048;
        if (whole < (1u << 16) && n) return true;
        if (done + whole > bytes) {
          error = "genisoimage made more than it announced.";
          return false;
        }
        if (!d->drive->WriteDataBlock({pending.data(), whole}, error)) return driveFailed();
        done += whole;
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(whole));
        progress();
        return true;
      },
      error, stopped);
  bool written = ok && driveOk;
  if (written && !pending.empty()) {
    const size_t whole = pending.size() / 2048 * 2048;
    if (whole != pending.size()) {
      written = false;
      error = "genisoimage ended inside a sector.";
    } else if (!(written = d->drive->WriteDataBlock({pending.data(), whole}, error))) {
      error = pictavo::burn::DataWriteFailedText(*d->drive, done / 2048, error);
      if (!d->drive->DataWriteBegun()) exception = refusal(d->drive->LastSense());
    } else {
      done += whole;
      progress();
    }
  }
  if (written) {
    if (d->callback) d->callback(STARBURN_EVENT_SYNC_CACHE_BEGIN, d->context, nullptr, nullptr);
    written = d->drive->FinishDataWrite(error);
    if (!written) {
      const bool begun = d->drive->DataWriteBegun();
      error = begun ? pictavo::burn::CloseFailedText(error) : pictavo::burn::WriteStartFailedText(error);
      if (!begun) exception = refusal(d->drive->LastSense());
      d->drive->AbortDataWrite();  // the drive is left idle, and the disc asked what it took
    }
    if (d->callback) d->callback(STARBURN_EVENT_SYNC_CACHE_END, d->context, nullptr, nullptr);
  } else if (driveOk) {
    d->drive->AbortDataWrite();
  }
  if (!driveOk) error = driveError;
  if (stopped()) error = "The write was stopped.";
  if (file) {
    // Whole when the master ended well, whatever the drive did, and the image's close said it is
    // written; never when the write was stopped.
    std::optional<pictavo::FinishedFile> whole;
    if (ok && !stopped()) {
      int closeError = 0;
      whole = partial.Finish(closeError);
      if (!whole) d->imageError = closeError;
    } else if (d->imageError == 0) {
      d->imageError = EIO;
    }
    bool kept = false;
    if (whole) {
      d->imageError = pictavo::PutOutputInPlace(*whole, image, false);
      d->imageResult = d->imageError == 0 ? 1 : 0;
      if (d->imageResult) d->imageMade = image;
      kept = d->imageError != 0;
    }
    if (kept) partial.Keep();
    if (!d->imageResult) {
      if (!kept) partial.Remove();
      pictavo::ReleaseOutputName(image);
    }
  }
  if (!written) {
    WriteErrorLog("StarBurn write failed: %s", error.c_str());
    if (stopped()) exception = STARBURN_EXCEPTION_WRITE_FAILED;
    return Fail(text, textSize, status, failure, exception, error, d->drive->LastSense());
  }
  return Ok(status, failure);
}

int StarBurn7000_ResetTreeOptions() {
  Lib().padding = 0;
  return STARBURN_OK;
}

int StarBurn7001_SetPadding(BYTE padding) {
  Lib().padding = padding;
  return STARBURN_OK;
}

int StarBurn14000_BuildVideoTree(void** tree, const char* videoTsFolder, int, char* text, ULONG textSize,
                                 ULONG* status, const char* volumeLabel, const char* publisher, const char*,
                                 ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, int) {
  if (!tree || !videoTsFolder)
    return Fail(text, textSize, status, nullptr, STARBURN_EXCEPTION_INVALID_PARAMETER,
                "No tree output or folder.");
  *tree = nullptr;
  std::string folder = pictavo::path::ToNative(videoTsFolder);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(folder + "/VIDEO_TS.IFO", ec))
    return Fail(text, textSize, status, nullptr, STARBURN_EXCEPTION_INVALID_PARAMETER,
                "No DVD-Video folder: " + folder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  auto t = std::make_unique<Tree>();
  t->label = volumeLabel ? volumeLabel : "";
  t->publisher = publisher ? publisher : "";
  uint32_t number = 0;
  t->entries.push_back({++number, "VIDEO_TS/", ""});
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (std::error_code type; it->is_regular_file(type)) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end(), pictavo::burn::DvdVideoFileLess);
  for (const std::string& name : names)
    t->entries.push_back({++number, "VIDEO_TS/" + name, folder + "/" + name});
  t->entries.push_back({++number, "AUDIO_TS/", ""});
  return ReadyTree(std::move(t), tree, text, textSize, status);
}

int StarBurn14001_FreeVideoTree(void* tree) {
  DeleteTree(static_cast<Tree*>(tree));
  return STARBURN_OK;
}

int StarBurn14002_PrepareVideoTree(void* tree, char* text, ULONG textSize, ULONG* status) {
  if (!tree) return Fail(text, textSize, status, nullptr, STARBURN_EXCEPTION_INVALID_PARAMETER, "No tree.");
  EndRead(static_cast<Tree*>(tree));
  static_cast<Tree*>(tree)->prepared = true;
  static_cast<Tree*>(tree)->stopped = false;
  return Ok(status, nullptr);
}

void StarBurnStopWrite(void* device) {
  if (!device) return;
  AsDevice(device)->stopped = true;
  AsDevice(device)->drive->Interrupt();
}

void StarBurnSetImageBeside(void* device, const char* imagePath) {
  if (device) AsDevice(device)->imageBeside = imagePath ? imagePath : "";
}

int StarBurnImageBesideResult(void* device, int* error, std::string* path) {
  if (error) *error = device ? AsDevice(device)->imageError : EINVAL;
  if (path) *path = device ? AsDevice(device)->imageMade : std::string();
  return device ? AsDevice(device)->imageResult : 0;
}

void StarBurnStopTreeRead(void* tree) {
  if (!tree) return;
  auto* t = static_cast<Tree*>(tree);
  pid_t pid;
  {
    std::lock_guard hold(t->readerLock);
    t->stopped = true;
    pid = t->readerPid;
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  // A master deaf to SIGTERM would hold the read for ever: SIGKILL two seconds later, while the
  // id is still the tree's (its reader takes it before reaping, so it is never another's).
  for (int waited = 0; pid > 0 && waited < 100; ++waited) {
    {
      std::lock_guard hold(t->readerLock);
      if (t->readerPid != pid) return;
    }
    ::usleep(20000);
  }
  std::lock_guard hold(t->readerLock);
  if (pid > 0 && t->readerPid == pid) ::kill(pid, SIGKILL);
}

int StarBurn14004_VideoTreeSize(void* tree, char* text, ULONG textSize, ULONG* status, uint64_t* bytes) {
  return TreeSize(static_cast<Tree*>(tree), text, textSize, status, bytes);
}

int StarBurn14003_ReadVideoTree(void* tree, char* text, ULONG textSize, ULONG* status, uint64_t bytes,
                                void* buffer) {
  return ReadTree(static_cast<Tree*>(tree), text, textSize, status, bytes, buffer);
}

int StarBurn2005_ReadIsoTree(void* tree, char* text, ULONG textSize, ULONG* status, ULONG bytes,
                             void* buffer) {
  return ReadTree(static_cast<Tree*>(tree), text, textSize, status, bytes, buffer);
}

int StarBurn14005_VideoTreeObject(void* tree, void** object) {
  if (!object) return STARBURN_EXCEPTION_INVALID_PARAMETER;
  *object = tree;
  return tree ? STARBURN_OK : STARBURN_EXCEPTION_INVALID_PARAMETER;
}

int StarBurn4003_FolderNode(void* node, ULONG number, const char* name, void* parent) {
  return MakeNode(node, number, name, nullptr, parent, true);
}

int StarBurn4002_FileNode(void* node, ULONG number, const char* name, const char* path, void* parent) {
  return MakeNode(node, number, name, path, parent, false);
}

int StarBurn4010_FinishIsoTree(void* root, void* videoTs, void* audioTs, StarBurnIsoResult* result,
                               char* text, ULONG textSize, ULONG* status, const char* volumeLabel,
                               const char* publisher, const char*, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG,
                               int) {
  auto* r = static_cast<NodeBlock*>(root);
  if (!r || r->magic != kNodeMagic || !r->folder || !result || !videoTs || !audioTs)
    return Fail(text, textSize, status, nullptr, STARBURN_EXCEPTION_INVALID_PARAMETER, "No root node.");
  auto t = std::make_unique<Tree>();
  t->label = volumeLabel ? volumeLabel : "";
  t->publisher = publisher ? publisher : "";
  Collect(r, "", *t);
  return ReadyTree(std::move(t), &result->tree, text, textSize, status);
}

int StarBurn4006_ReleaseFileNodes(void* nodes, ULONG count) {
  return nodes || !count ? STARBURN_OK : STARBURN_EXCEPTION_INVALID_PARAMETER;
}

int StarBurn4001_ReleaseIsoTree(void*, StarBurnIsoResult* result) {
  if (!result) return STARBURN_EXCEPTION_INVALID_PARAMETER;
  DeleteTree(static_cast<Tree*>(result->tree));
  result->tree = nullptr;
  return STARBURN_OK;
}

int StarBurn2004_IsoTreeSize(void* tree, char* text, ULONG textSize, ULONG* status, uint64_t* bytes) {
  return TreeSize(static_cast<Tree*>(tree), text, textSize, status, bytes);
}

int StarBurn2006_PrepareIsoTree(void* tree, char* text, ULONG textSize, ULONG* status) {
  if (!tree) return Fail(text, textSize, status, nullptr, STARBURN_EXCEPTION_INVALID_PARAMETER, "No tree.");
  EndRead(static_cast<Tree*>(tree));
  static_cast<Tree*>(tree)->prepared = true;
  static_cast<Tree*>(tree)->stopped = false;
  return Ok(status, nullptr);
}

}  // extern "C"

void StarBurnUseDriveSearch(const pictavo::burn::DriveSearch& search) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> hold(lib.lock);
  lib.search = search;
}

pictavo::burn::Drive* StarBurnDeviceDrive(void* device) {
  return device ? AsDevice(device)->drive : nullptr;
}

std::string pictavo::burn::EscapeGraftPoint(const std::string& text) {
  return pictavo::encoders::EscapeGraftPoint(text);
}

std::string StarBurnTreeListing(void* tree) {
  std::string out;
  if (!tree) return out;
  for (const TreeEntry& e : static_cast<Tree*>(tree)->entries)
    out += std::to_string(e.number) + " " + e.onDisc + (e.source.empty() ? "" : " <- " + e.source) + "\n";
  return out;
}
