#include "disc/engines/MkisoRun.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageFailureText.h"
#include "disc/engines/OriginalFiles.h"
#include "disc/engines/StarBurnDvd.h"
#include "modules/burn/BurnEngine.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/burn/Drive.h"
#include "modules/burn/DvdVideoLayout.h"
#include "modules/burn/StarBurn.h"
#include "modules/data/DVDProject.h"
#include "modules/encoders/ChildLists.h"
#include "modules/encoders/CmdEncoder.h"
#include "modules/encoders/MkisoOpts.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/OwnFolders.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "services/LangFormat.h"

MkisoRunParams g_mkisoRunParams = {};
HANDLE g_hMkisoPipe = nullptr;
char g_szPathListFile[260] = "";

namespace {

// How long mkisofs may go on after its reader has finished before it is stopped.
constexpr DWORD kReaderGoneGraceMs = 10000;
// How long a mkisofs whose reader failed may take to end by itself.
constexpr DWORD kReaderFailedGraceMs = 500;

// One copy's run, as the worker asks about it afterwards.
struct RunState {
  std::mutex lock;
  std::thread thread;
  std::string failure;      // what failed in the run; empty when it went well
  bool sizePosted = false;  // a reader is expected to take the pipe
  enum class Reader { None, Engine, Writer, Refused } reader = Reader::None;
  CBurnEngine* engine = nullptr;
  CDiscImageWriter* writer = nullptr;
  std::string readerFailure;
};

RunState& State() {
  static RunState state;
  return state;
}

void CopyField(char* field, size_t size, const char* text) {
  pictavo::utf8::CopyToField(field, size, text ? text : "");
}

bool Signalled(HANDLE event) {
  return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

void LogLastLines(const CRedirector& runner) {
  for (const std::string& line : runner.GetLastLines()) WriteErrorLog("mkisofs: %s", line.c_str());
}

// The reason a run of `runner` failed, with mkisofs's own last word.
std::string Reason(const char* what, const CRedirector& runner) {
  std::string text = what;
  if (runner.m_pszError && *runner.m_pszError) text += std::string(": ") + runner.m_pszError;
  return text;
}

// The runner of one mkisofs command; empty with `failure` set when the program is missing.
std::unique_ptr<CCmdEncoder> OpenRunner(const MkisoRunParams& params, bool toPipe, std::string& failure) {
  CMkisoOpts opts;
  const std::string program = pictavo::burn::FindTool("genisoimage");
  if (program.empty()) {
    failure = pictavo::burn::MissingToolMessage("genisoimage");
    return nullptr;
  }
  opts.m_strProgram = program.c_str();
  if (!toPipe) opts.Add(CMDOPT_IN_PLACE, "-print-size");
  if (!AddMkisoOptions(opts, params, toPipe)) {
    failure = std::string("The path list could not be written: ") + g_szPathListFile;
    return nullptr;
  }
  auto runner = std::make_unique<CCmdEncoder>();
  WriteLog("mkisofs: %s", static_cast<const char*>(opts));
  if (!runner->Open(opts, 1)) {
    failure = Reason("mkisofs could not be started", *runner);
    return nullptr;
  }
  return runner;
}

// Waits until the runner ends or the cancel event comes; a cancel stops mkisofs. True when it
// ended by itself.
bool WaitForRunner(CCmdEncoder& runner, HANDLE cancelEvent) {
  HANDLE handles[2] = {runner.GetEndEvent(), cancelEvent};
  const DWORD count = cancelEvent ? 2 : 1;
  if (WaitForMultipleObjects(count, handles, FALSE, INFINITE) == WAIT_OBJECT_0) return true;
  runner.m_bUserCancel = TRUE;
  runner.StopCmd();
  runner.WaitForConsoleTerminate(INFINITE);
  return false;
}

// After the reader's done event: whether it wrote the whole image.
bool ReaderSucceeded() {
  RunState& state = State();
  std::lock_guard hold(state.lock);
  if (state.reader == RunState::Reader::Engine && state.engine) return state.engine->GetBurnResult() != 0;
  if (state.reader == RunState::Reader::Writer && state.writer) return state.writer->GetResult() != 0;
  return false;
}

void ClosePipe() {
  if (g_hMkisoPipe) CloseHandle(g_hMkisoPipe);
  g_hMkisoPipe = nullptr;
}

// Ends a run: records what failed, signals done event 0 and, when no reader will, done event 1.
unsigned EndRun(unsigned code, const std::string& failure, const MkisoRunParams& params) {
  RunState& state = State();
  bool readerExpected;
  {
    std::lock_guard hold(state.lock);
    if (!failure.empty() && state.failure.empty()) state.failure = failure;
    // A cancel before the dialog answered the size: no reader may come any more.
    readerExpected =
        state.sizePosted && !(state.reader == RunState::Reader::None && Signalled(params.hCancelEvent));
  }
  if (!failure.empty()) WriteErrorLog("mkisofs run failed: %s", failure.c_str());
  if (!readerExpected && g_hEncodeDoneEvents[1]) SetEvent(g_hEncodeDoneEvents[1]);
  if (params.hDoneEvent) SetEvent(params.hDoneEvent);
  return code;
}

}  // namespace

void SetMkisoFileSystemParams(const _DISC_FILE_SYSTEM_DATA& fileSystem) {
  CopyField(g_mkisoRunParams.szVolumeLabel, sizeof(g_mkisoRunParams.szVolumeLabel), fileSystem.szVolumeLabel);
  CopyField(g_mkisoRunParams.szPublisher, sizeof(g_mkisoRunParams.szPublisher), fileSystem.szPublisher);
  g_mkisoRunParams.bJoliet = fileSystem.bJoliet;
}

bool SetMkisoPathListFile(const char* tempFolder) {
  const std::string path = pictavo::path::Join(tempFolder ? tempFolder : "", "original.lst");
  if (path.size() >= sizeof(g_szPathListFile)) {
    g_szPathListFile[0] = '\0';
    return false;
  }
  CopyField(g_szPathListFile, sizeof(g_szPathListFile), path.c_str());
  return true;
}

int HasOriginalOrExtraFiles(int& copyOriginals, int& addExtraFiles) {
  copyOriginals = 0;
  addExtraFiles = 0;
  CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA* options = project ? project->GetOptionsData() : nullptr;
  if (!options) return 0;
  copyOriginals = options->fileSystem.bSaveOriginals ? 1 : 0;
  addExtraFiles = options->fileSystem.bSaveExtraFiles && project->GetExtraFilesArray()->GetSize() > 0 ? 1 : 0;
  if (!copyOriginals && !addExtraFiles) return 0;
  WriteLog("Original or extra files are added to disc...");
  return 1;
}

pictavo::path::UserFileName ExtraFilesFolderOnDisc(const CString& named) {
  // One folder at the disc's root: a name that climbs ("../"), reaches into other folders, holds
  // what the disc's names cannot, or takes the name of a folder the players read is not taken.
  static const char* const kPlayersFolders[] = {"AUDIO_TS", "VIDEO_TS", "EXT", "MPEGAV", "VCD",
                                                "SVCD",     "SEGMENT",  "CDI", "MPEG2"};
  using pictavo::path::NameRoad;
  pictavo::path::UserFileName checked = pictavo::path::CheckUserFileName(named.View(), NameRoad::kDisc);
  bool reserved = false;
  for (const char* folder : kPlayersFolders) reserved |= named.CompareNoCase(folder) == 0;
  if (checked.IsEmpty() || checked.Altered() || reserved) {
    if (!named.IsEmpty())
      WriteErrorLog("Extra files folder \"%s\" is no folder name on a disc; ExtraFiles is used.",
                    named.GetString());
    return pictavo::path::CheckUserFileName("ExtraFiles", NameRoad::kDisc);
  }
  return checked;
}

std::vector<std::string> PathListLines() {
  std::vector<std::string> lines;
  int copyOriginals = 0, addExtraFiles = 0;
  if (!HasOriginalOrExtraFiles(copyOriginals, addExtraFiles)) return lines;
  const CDVDProject& project = *GetProject();
  if (copyOriginals) {
    const StarBurnDvdSettings& settings = GetStarBurnDvdSettings();
    std::deque<std::string> folders = {"PHOTO FILES", "MUSIC FILES"};
    AddOriginalFiles(
        project, {settings.defaultMusicPath, settings.blankImagePath, CString()}, &folders[0], &folders[1],
        [&](void* parent, const char* name) -> void* {
          folders.push_back(*static_cast<std::string*>(parent) + "/" + name);
          return &folders.back();
        },
        [&](void* parent, const char* name, const CString& path) {
          lines.push_back(pictavo::encoders::GraftPoint(*static_cast<std::string*>(parent) + "/" + name,
                                                        OriginalSource(path)));
        },
        LogLeftOffDisc);
  }
  if (addExtraFiles) {
    const pictavo::path::UserFileName folder = ExtraFilesFolderOnDisc(project.GetExtraFilesFolder());
    const CStringArray* extra = project.GetExtraFilesArray();
    for (INT_PTR i = 0; i < extra->GetSize(); ++i) {
      const CString& path = extra->GetAt(i);
      if (!OriginalFileExists(path)) {
        LogLeftOffDisc(path);
        continue;
      }
      const CString name = OriginalName("%02d_%s%s", static_cast<int>(i + 1), path);
      lines.push_back(pictavo::encoders::GraftPoint(folder.Str() + "/" + name.Str(), OriginalSource(path)));
    }
  }
  return lines;
}

namespace {

// The path list: `first` (the DVD-Video files, when they are grafted one by one), then the
// originals and extra files. The list holds one graft point a line, so a name with a line feed
// (a photo in such a folder) cannot be a line of it: those go to `commandLine`, whose arguments
// carry any name.
bool WritePathList(const std::vector<std::string>& first, std::vector<std::string>* commandLine) {
  std::string text;
  std::vector<std::string> lines = first;
  for (std::string& line : PathListLines()) lines.push_back(std::move(line));
  for (std::string& line : lines) {
    if (pictavo::encoders::PathListCarries(line))
      text += line + "\n";
    else
      commandLine->push_back(std::move(line));
  }
  if (!g_szPathListFile[0] || pictavo::WriteFileAtomically(g_szPathListFile, text) != ERROR_SUCCESS) {
    WriteErrorLog("The path list could not be written: %s", g_szPathListFile);
    return false;
  }
  return true;
}

// genisoimage turns Joliet off for -dvd-video ("Disabling Joliet support for DVD-Video"). With
// Joliet asked for, the DVD-Video files are laid out as -dvd-video lays them instead: first and in
// disc order (an order file), their IFO files addressing them there (corrected copies beside the
// path list; the DVD folder is left as it is), and a UDF bridge for players. `grafts` gets the
// folder's entries as graft points, `order` the order file. False when a file could not be read or
// written.
bool LayOutDvdVideo(const char* dvdFolder, std::vector<std::string>* grafts, std::string* order) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root(dvdFolder);
  const fs::path work = fs::path(g_szPathListFile).parent_path() / "dvd-layout";
  (void)pictavo::kernel::MakeUserFolders(work.string(), ec);
  std::vector<pictavo::burn::DvdVideoFile> files;
  for (fs::directory_iterator it(root / "VIDEO_TS", ec), end; !ec && it != end; it.increment(ec))
    if (std::error_code type; it->is_regular_file(type))
      files.push_back({it->path().filename().string(), it->path().string()});
  std::string error;
  if (!g_szPathListFile[0] || ec || !pictavo::burn::AlignDvdVideoFiles(files, work.string(), error)) {
    WriteErrorLog("The DVD-Video files could not be laid out for Joliet: %s", error.c_str());
    return false;
  }
  std::string text;
  int weight = static_cast<int>(files.size());
  for (const pictavo::burn::DvdVideoFile& f : files) {
    grafts->push_back(pictavo::encoders::GraftPoint("VIDEO_TS/" + f.name, f.source));
    const std::optional<std::string> line = pictavo::encoders::SortFileLine(f.source, weight--);
    if (!line) {
      WriteErrorLog(
          "The DVD-Video files could not be laid out for Joliet: the DVD folder's path holds a "
          "line break: %s",
          f.source.c_str());
      return false;
    }
    text += *line + "\n";
  }
  // Whatever else the folder holds (AUDIO_TS) goes as it is.
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (std::error_code type; it->path().filename() != "VIDEO_TS")
      grafts->push_back(pictavo::encoders::GraftPoint(
          it->path().filename().string() + (it->is_directory(type) ? "/" : ""), it->path().string()));
  *order = (work / "order.txt").string();
  if (pictavo::WriteFileAtomically(*order, text) != ERROR_SUCCESS) {
    WriteErrorLog("The file order could not be written: %s", order->c_str());
    return false;
  }
  return true;
}

}  // namespace

bool WritePathListFile() {
  int copyOriginals = 0, addExtraFiles = 0;
  if (!HasOriginalOrExtraFiles(copyOriginals, addExtraFiles)) return true;
  std::vector<std::string> commandLine;
  return WritePathList({}, &commandLine);
}

bool AddMkisoOptions(CCmdOpts& opts, const MkisoRunParams& params, bool toPipe) {
  std::vector<std::string> dvdGrafts;
  if (params.bJoliet) {
    std::string order;
    if (!LayOutDvdVideo(params.szDVDFolder, &dvdGrafts, &order)) return false;
    opts.Add(CMDOPT_IN_PLACE, "-udf");
    opts.Add(CMDOPT_IN_PLACE, "-sort", order.c_str());
  } else {
    opts.Add(CMDOPT_IN_PLACE, "-dvd-video");
  }
  // The texts of the project are UTF-8: a label with accents reaches the disc as it is.
  opts.Add(CMDOPT_IN_PLACE, "-input-charset", "utf-8");
  if (params.bJoliet) {
    opts.Add(CMDOPT_IN_PLACE, "-J");
    opts.Add(CMDOPT_IN_PLACE, "-joliet-long");  // the originals' names whole, up to 103 characters
  }
  // Joliet's texts are 16-bit units: a character beyond them would fail the whole image.
  const auto carried = [&](const char* text) {
    return params.bJoliet ? pictavo::encoders::TextForJoliet(text) : std::string(text);
  };
  if (params.szVolumeLabel[0]) {
    opts.Add(CMDOPT_IN_PLACE, "-preparer", carried(params.szVolumeLabel).c_str());
    // The disc's name in every reader: one name that every file system of the image holds whole.
    const std::string label =
        pictavo::encoders::VolumeLabelForImage(params.szVolumeLabel, params.bJoliet != 0);
    if (label != params.szVolumeLabel)
      WriteLog("Volume label \"%s\" is written as \"%s\": Joliet names hold 16 characters",
               params.szVolumeLabel, label.c_str());
    opts.Add(CMDOPT_IN_PLACE, "-V", label.c_str());
  }
  if (params.szPublisher[0]) opts.Add(CMDOPT_IN_PLACE, "-publisher", carried(params.szPublisher).c_str());
  int copyOriginals = 0, addExtraFiles = 0;
  const bool others = HasOriginalOrExtraFiles(copyOriginals, addExtraFiles) != 0;
  const bool grafted = others || !dvdGrafts.empty();
  std::vector<std::string> commandLineGrafts;
  if (grafted) {
    if (!WritePathList(dvdGrafts, &commandLineGrafts)) return false;
    // Rock Ridge keeps the originals' long names for readers that skip Joliet. A photo that is a
    // link goes on the disc as the photo it names: a link would carry no picture, only the
    // user's own path.
    if (others) {
      opts.Add(CMDOPT_IN_PLACE, "-r");
      opts.Add(CMDOPT_IN_PLACE, "-follow-links");
    }
    opts.Add(CMDOPT_IN_PLACE, "-graft-points");
    opts.Add(CMDOPT_IN_PLACE, "-path-list", g_szPathListFile);
  }
  if (toPipe) opts.Add(CMDOPT_IN_PLACE, "-o", CDVDProject::g_m_strMKISODumpPipeName);
  for (const std::string& graft : commandLineGrafts) opts.Add(CMDOPT_IN_PLACE, graft.c_str());
  // Grafted file by file when laid out for Joliet. With graft points on, the folder is read as one
  // too: its '=' and '\' are escaped.
  if (dvdGrafts.empty()) {
    const std::string native = pictavo::path::ToNative(params.szDVDFolder);
    const std::string folder = grafted ? pictavo::encoders::EscapeGraftPoint(native) : native;
    opts.Add(CMDOPT_IN_PLACE, pictavo::encoders::FileArgument(folder).c_str());
  }
  return true;
}

DWORD QueryMkisoImageSize(const MkisoRunParams& params, std::string* failure) {
  std::string reason;
  DWORD size = 0;
  if (std::unique_ptr<CCmdEncoder> runner = OpenRunner(params, false, reason)) {
    if (WaitForRunner(*runner, params.hCancelEvent)) {
      size = runner->m_bError ? 0 : runner->GetMkISOPrintSize();
      if (!size) {
        reason = Reason("mkisofs could not measure the image", *runner);
        LogLastLines(*runner);
      }
    }
    runner->Close();
  }
  if (failure) *failure = reason;
  return size;
}

int StartMkisoRun(const char* dvdFolder) {
  EndMkisoRun();
  RunState& state = State();
  {
    std::lock_guard hold(state.lock);
    state.failure.clear();
    state.sizePosted = false;
    state.reader = RunState::Reader::None;
    state.engine = nullptr;
    state.writer = nullptr;
    state.readerFailure.clear();
  }
  // A cancel the user already gave stays: the run then ends at once.
  if (g_hEncodeCancelEvent && !g_bEncodeCancelled) ResetEvent(g_hEncodeCancelEvent);
  if (g_hEncodeDoneEvents[0]) ResetEvent(g_hEncodeDoneEvents[0]);
  if (g_hEncodeDoneEvents[1]) ResetEvent(g_hEncodeDoneEvents[1]);
  g_mkisoRunParams.hCancelEvent = g_hEncodeCancelEvent;
  g_mkisoRunParams.hDoneEvent = g_hEncodeDoneEvents[0];
  g_mkisoRunParams.hNotifyWnd = g_hEncodeNotifyWnd;
  // The run's record keeps the folder in a fixed field: a longer one is refused, never cut into a
  // folder the disc was not written to.
  if (dvdFolder != nullptr && std::strlen(dvdFolder) >= sizeof(g_mkisoRunParams.szDVDFolder)) {
    const std::string why = "The DVD folder " + std::string(dvdFolder) + " is too long: at most " +
                            std::to_string(sizeof(g_mkisoRunParams.szDVDFolder) - 1) + " bytes can be used.";
    EndRun(1, why, g_mkisoRunParams);
    return 1;
  }
  CopyField(g_mkisoRunParams.szDVDFolder, sizeof(g_mkisoRunParams.szDVDFolder), dvdFolder);
  // mkisofs only writes into the pipe: it is this end's inbound pipe.
  g_hMkisoPipe =
      CreateNamedPipe(CDVDProject::g_m_strMKISODumpPipeName, PIPE_ACCESS_INBOUND,
                      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 255, 8192, 8192, 0, nullptr);
  if (g_hMkisoPipe == INVALID_HANDLE_VALUE || !g_hMkisoPipe) {
    g_hMkisoPipe = nullptr;
    WriteErrorLog("CreateNamedPipe for mkiso failed: %d\n", static_cast<int>(GetLastError()));
    EndRun(1, "The pipe for mkisofs could not be made.", g_mkisoRunParams);
    return 1;
  }
  state.thread = std::thread(MkisoRunThread, nullptr);
  return 0;
}

unsigned MkisoRunThread(void*) {
  const MkisoRunParams params = g_mkisoRunParams;
  std::string failure;
  const DWORD size = QueryMkisoImageSize(params, &failure);
  if (!size) {
    ClosePipe();
    return EndRun(1, failure, params);
  }
  std::unique_ptr<CCmdEncoder> runner = OpenRunner(params, true, failure);
  if (!runner) {
    ClosePipe();
    return EndRun(1, failure, params);
  }
  runner->SetProgressInfo(params.hNotifyWnd, WM_MKISO_PROGRESS);

  // A cancel while mkisofs has not opened the pipe yet stops it, which ends the connect.
  HANDLE connected = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread watcher([&] {
    HANDLE handles[2] = {connected, params.hCancelEvent};
    if (WaitForMultipleObjects(params.hCancelEvent ? 2 : 1, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
      runner->m_bUserCancel = TRUE;
      runner->StopCmd();
    }
  });
  const BOOL ok = ConnectNamedPipe(g_hMkisoPipe, nullptr);
  const DWORD error = ok ? 0 : GetLastError();
  SetEvent(connected);
  watcher.join();
  CloseHandle(connected);
  if (!ok && error != ERROR_PIPE_CONNECTED) {
    const bool cancelled = runner->m_bUserCancel || Signalled(params.hCancelEvent);
    runner->StopCmd();
    runner->Close();
    if (!cancelled) {
      failure = Reason("mkisofs did not open its output", *runner);
      LogLastLines(*runner);
    }
    ClosePipe();
    return EndRun(2, failure, params);
  }

  {
    std::lock_guard hold(State().lock);
    State().sizePosted = true;
  }
  if (!params.hNotifyWnd || !PostMessage(params.hNotifyWnd, WM_MKISO_SIZE, size, 0)) {
    {
      std::lock_guard hold(State().lock);
      State().sizePosted = false;
    }
    runner->StopCmd();
    runner->Close();
    ClosePipe();
    return EndRun(2, "No window took the image size.", params);
  }

  // mkisofs writes while the reader reads; a cancel stops it, and so does a reader that has
  // finished (it reads no more, so mkisofs could wait on a full pipe for ever).
  HANDLE readerDone = g_hEncodeDoneEvents[1];
  HANDLE handles[3] = {runner->GetEndEvent(), params.hCancelEvent, readerDone};
  DWORD count = 1;
  if (params.hCancelEvent) count = 2;
  if (readerDone) {
    if (count == 1) handles[1] = readerDone;
    count += 1;
  }
  const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, INFINITE);
  if (woke != WAIT_OBJECT_0) {
    // A cancel stops mkisofs at once. A reader that failed reads no more: mkisofs, unless it
    // has just failed itself (its own reason is the better one), waits on a full pipe and is
    // stopped soon. One that succeeded has taken every sector: mkisofs is about to end.
    const bool cancelled = handles[woke - WAIT_OBJECT_0] == params.hCancelEvent;
    const DWORD grace = cancelled ? 0 : ReaderSucceeded() ? kReaderGoneGraceMs : kReaderFailedGraceMs;
    if (runner->WaitForConsoleTerminate(grace) != 0) {
      runner->m_bUserCancel = TRUE;
      runner->StopCmd();
    }
  }
  runner->WaitForConsoleTerminate(INFINITE);
  if (runner->m_bError && !runner->m_bUserCancel) {
    failure = Reason("mkisofs failed while writing the image", *runner);
    LogLastLines(*runner);
  }
  runner->Close();
  return EndRun(0, failure, params);
}

void MkisoReaderStarted(CBurnEngine* engine, CDiscImageWriter* writer) {
  RunState& state = State();
  std::lock_guard hold(state.lock);
  state.reader = engine ? RunState::Reader::Engine : RunState::Reader::Writer;
  state.engine = engine;
  state.writer = writer;
}

void MkisoReaderRefused(const std::string& reason) {
  RunState& state = State();
  {
    std::lock_guard hold(state.lock);
    state.reader = RunState::Reader::Refused;
    state.readerFailure = reason;
  }
  if (g_hEncodeDoneEvents[1]) SetEvent(g_hEncodeDoneEvents[1]);
}

int MkisoCopyResult(std::string* reason, bool* filesLeft) {
  RunState& state = State();
  std::string why;
  bool ok = false;
  bool leftSaid = false;  // the words name what the image left on the disk
  {
    std::lock_guard hold(state.lock);
    // An image file the disk refused ends mkisofs too (its pipe closes): the file's reason is
    // the one the user can act on.
    int imageError = 0;
    std::string imagePath;
    ImageLeft left;
    if (state.reader == RunState::Reader::Writer && state.writer) {
      imageError = state.writer->GetLastErrorCode();
      imagePath = state.writer->GetDiscImageFileName();
      left = {state.writer->GetKeptImage(), state.writer->GetFilesLeft()};
    } else if (state.reader == RunState::Reader::Engine && state.engine) {
      imageError = state.engine->GetImageErrorCode();
      const _PROJECT_OPTIONS_DATA* options = GetProject() ? GetProject()->GetOptionsData() : nullptr;
      if (options != nullptr) imagePath = options->szImagePath;
    }
    if (imageError != 0 && !imagePath.empty()) {
      why = ImageNotWrittenText(imageError, imagePath, left).GetString();
      leftSaid = !left.kept.empty() || !left.files.empty();
    } else if (!state.failure.empty()) {
      why = state.failure;
    } else if (state.reader == RunState::Reader::Refused) {
      why = state.readerFailure;
    } else if (state.reader == RunState::Reader::Engine && state.engine) {
      ok = state.engine->GetBurnResult() != 0;
      if (!ok) why = state.engine->GetLastErrorText();
      // The image asked for beside the disc was made all the same: the user is told where.
      if (const std::string made = state.engine->GetImageMadePath(); !ok && !made.empty())
        why += std::string("\n\n") + ImageMadeAfterBurnFailedText(made).GetString();
    } else if (state.reader == RunState::Reader::Writer && state.writer) {
      ok = state.writer->GetResult() != 0;
      if (!ok) why = state.writer->GetLastErrorText();
    } else {
      why = "The image was not written.";
    }
  }
  if (!ok && (g_bEncodeCancelled || Signalled(g_hEncodeCancelEvent))) why.clear();  // the user's cancel
  if (reason) *reason = ok ? std::string() : why;
  if (filesLeft) *filesLeft = !ok && leftSaid;
  return ok ? 1 : 0;
}

void EndMkisoRun() {
  RunState& state = State();
  if (state.thread.joinable()) state.thread.join();
  ClosePipe();
}
