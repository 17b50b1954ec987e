// The video output's worker: one album after the other, each through two named pipes into
// ffmpeg. See EncodeVideoDlg.h.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "modules/data/AudioParams.h"
#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/data/SingleFlag.h"
#include "modules/data/TimelineProject.h"
#include "modules/encoders/FfmpegErrors.h"
#include "modules/encoders/OutputCheck.h"
#include "modules/log/Log.h"
#include "modules/yuv/YUVLib.h"
#include "platform/base/DurableOutput.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/PipeNames.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "render/EncodeVideoDlg.h"
#include "render/PhotoCache.h"
#include "render/SlideEncoder.h"

namespace {

constexpr DWORD kWaitSliceMs = 200;
constexpr DWORD kRunnerPollMs = 300;
// Once everything was told to stop, this is far more than the parties need to end; a party that
// takes longer is logged and no longer waited for.
constexpr DWORD kShutdownLimitMs = 30000;
// How long a broken pipe waits for ffmpeg's exit to be reported.
constexpr DWORD kReaderExitLimitMs = 5000;

constexpr const char* kFfmpegEnded = "ffmpeg ended before the album was complete";

// A party's failure that only follows from ffmpeg ending early: a pipe it never opened, a pipe
// that broke. ffmpeg's own words say why then.
bool FollowsFfmpegsEnd(const CString& reason) {
  return reason == kFfmpegEnded || reason.Find("ffmpeg did not open the ") == 0;
}

// The descriptor ffmpeg gets the output file as.
constexpr int kFfmpegOutputFd = 3;

// A process's own open file by its descriptor: opening it reaches that very file, whatever its
// name now leads to.
std::string OwnDescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// When ffmpeg failed on a folder that has filled up, the system's own words and the folder, to
// be said before ffmpeg's (whose first words on a full disk blame the bit rate); the check comes
// before the partial file is removed, which frees its space again.
CString FullFolderNote(const CString& partialFile) {
  constexpr ULONGLONG kNearlyFull = 1u << 20;
  const std::string folder(pictavo::path::Folder(partialFile.View()));
  ULARGE_INTEGER available{};
  if (folder.empty() || !GetDiskFreeSpaceEx(folder.c_str(), &available, nullptr, nullptr) ||
      available.QuadPart >= kNearlyFull)
    return CString();
  CString note;
  note.Format("%s: the disk of %s is full (%llu KB free).", pictavo::SystemErrorText(ERROR_DISK_FULL).c_str(),
              folder.c_str(), static_cast<unsigned long long>(available.QuadPart / 1024));
  return note;
}

bool IsReaderGone(DWORD error) {
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
}

// Seconds of the picture an album without photos shows.
constexpr int kNoPhotosSeconds = 15;

bool IsSet(HANDLE event) {
  return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// A frame of 1280 x 720 is 1.4 MB: a buffer of a megabyte lets ffmpeg take a frame in a few
// reads rather than a few dozen, and evens out the pace of the two sides.
constexpr DWORD kPipeBufferBytes = 1 << 20;

HANDLE MakePipe(const CString& name) {
  return CreateNamedPipeA(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                          kPipeBufferBytes, kPipeBufferBytes, 0, nullptr);
}

// A pipe that could not be made, with the folder that kept it from being made and why.
CString PipeFailure(const char* what) {
  const std::string why = pictavo::kernel::PipeFolderProblem();
  return CString(what) + (why.empty() ? CString(".") : CString((": " + why + ".").c_str()));
}

// Waits for ffmpeg to open a pipe; it gives up by itself when ffmpeg ends without doing so.
bool Connect(HANDLE pipe) {
  return ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
}

// Removes the partial file of an album that failed, and says what became of it: a share that
// failed meanwhile keeps the file, and the user is told its name rather than that it went.
CString RemovePartial(const CString& partial) {
  if (DeleteFile(partial)) return " The file was removed.";
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return CString();
  WriteErrorLog("Video output: the unfinished file %s could not be removed: %s",
                static_cast<LPCTSTR>(partial), pictavo::SystemErrorText(error).c_str());
  return CString(" The unfinished file ") + partial + " could not be removed (" +
         pictavo::SystemErrorText(error).c_str() + ") and is still there.";
}

}  // namespace

UINT VideoEncodeExThread(LPVOID pParam) {
  CWyxSingleFlagAutoLock hold(GetVideoEncodeExFlag());
  if (pParam == nullptr) return 1;
  auto* object = static_cast<CObject*>(pParam);
  if (!object->IsKindOf(RUNTIME_CLASS(CEncodeVideoDlg))) return 2;
  return static_cast<CEncodeVideoDlg*>(object)->RunWorker();
}

UINT EncodeImageAlbumVideo(LPVOID pParam) {
  if (pParam == nullptr) return 1;
  auto* object = static_cast<CObject*>(pParam);
  if (!object->IsKindOf(RUNTIME_CLASS(CEncodeVideoDlg))) return 2;
  return static_cast<CEncodeVideoDlg*>(object)->RunCommands();
}

UINT CEncodeVideoDlg::RunWorker() {
  int failed = 0;
  m_nFinishedFrames = 0;
  m_nFinishedBytes = 0;
  SetReason(CString());
  {
    std::lock_guard guard(m_lock);
    m_finishedOutputs.clear();
  }
  CDVDProject* project = GetProject();
  const ULONGLONG fps = static_cast<ULONGLONG>(project->Get_nFramesPerSecond());
  // Between two albums the cache's worker would trim copies the next album reads.
  const pictavo::render::PhotoCachePause cachePaused;
  for (int i = 0; i < project->GetAlbumCount(); ++i) {
    if (IsSet(m_hCancelEvent) || m_bStop || !WaitForAnswer("The next album")) {
      failed = 1;
      SetReason("The video output was cancelled.");
      break;
    }
    if (m_hNotifyWnd != nullptr)
      ::PostMessage(m_hNotifyWnd, WM_ENCODE_ALBUM_STARTED, static_cast<WPARAM>(i), 0);
    CDVDAlbumBase* album = project->GetAlbum(i);
    if (album != nullptr && album->IsImageAlbum()) {
      auto* photos = static_cast<CDVDAlbumImage*>(album);
      EncodeImageAlbum(photos, &failed);
      if (failed) break;
      m_nFinishedFrames += static_cast<ULONGLONG>(photos->GetTotalLength()) * fps;
    } else if (album != nullptr && album->IsMovieAlbum()) {
      auto* clips = static_cast<CDVDAlbumMovie*>(album);
      EncodeMovieAlbum(clips, &failed);
      if (failed) break;
      m_nFinishedFrames += (static_cast<ULONGLONG>(clips->GetAlbumDuration()) + 500) / 1000 * fps;
    }
    if (IsSet(m_hCancelEvent) || m_bStop) {
      failed = 1;
      if (GetLastFailure().IsEmpty()) SetReason("The video output was cancelled.");
      break;
    }
  }
  if (failed && m_bStop) {
    WriteLog("Video output cancelled: %s", static_cast<LPCTSTR>(GetLastFailure()));
  } else if (failed) {
    WriteErrorLog("Video output failed: %s", static_cast<LPCTSTR>(GetLastFailure()));
  } else {
    WriteLog("Video output finished: %d album(s)", project->GetAlbumCount());
  }
  if (m_hNotifyWnd != nullptr) ::PostMessage(m_hNotifyWnd, WM_VIDEO_ENCODE_FINISHED, failed ? 0 : 1, 0);
  return 0;
}

UINT CEncodeVideoDlg::RunCommands() {
  {
    std::lock_guard guard(m_lock);
    if (m_pCmdEncoder != nullptr) {
      if (m_pCmdEncoder->m_bRunning) {
        m_pCmdEncoder->m_bUserCancel = TRUE;
        m_pCmdEncoder->StopCmd();
      }
      delete m_pCmdEncoder;
      m_pCmdEncoder = nullptr;
    }
    m_dwCmdExitCode = STILL_ACTIVE;
    m_strCmdFailure.Empty();
  }
  std::unique_ptr<CCmdEncoder> runner(new (std::nothrow) CCmdEncoder(&m_mediaSource));
  if (!runner) {
    WriteErrorLog("EncodeImageAlbumVideo::Memory allocate failed for CCmdEncoder!");
    SetEvent(m_hCmdDoneEvent);
    return 3;
  }
  runner->SetProgressInfo(m_hNotifyWnd, WM_FFMPEG_PROGRESS);
  if (m_nOutputFd >= 0) runner->SetPassedFiles({m_nOutputFd});
  {
    std::lock_guard guard(m_lock);
    m_pCmdEncoder = runner.get();
  }
  for (const std::vector<std::string>& command : m_arrCommands) {
    if (!runner->Open(command, 1)) {
      WriteErrorLog("EncodeImageAlbumVideo::MP4 Encoding: Open command failed.");
      std::lock_guard guard(m_lock);
      m_strCmdFailure = runner->m_pszError;
      break;
    }
    SetEvent(m_hCmdStartedEvent);
    const HANDLE handles[2] = {m_hCancelEvent, runner->GetEndEvent()};
    bool cancelled = false;
    for (;;) {
      const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, kRunnerPollMs);
      if (wait == WAIT_OBJECT_0) {
        cancelled = true;
        runner->m_bUserCancel = TRUE;
        runner->StopCmd();
        break;
      }
      if (runner->WaitForConsoleTerminate(0) == 0) break;
    }
    runner->Close();
    DWORD code = STILL_ACTIVE;
    runner->GetExitCode(&code);
    // ffmpeg exits with 0 when the end of the file could not be written: the file is not whole.
    const bool unfinished = code == 0 && pictavo::encoders::FfmpegOutputUnfinished(runner->GetLastLines());
    if (unfinished) {
      WriteErrorLog("EncodeImageAlbumVideo::ffmpeg exited with 0 but did not finish the file.");
      for (const std::string& line : runner->GetLastLines()) WriteErrorLog("ffmpeg: %s", line.c_str());
      code = 1;
    }
    // The user reads ffmpeg's error lines, not the statistics and stream listings around them;
    // the log keeps everything.
    const CString lines = pictavo::encoders::FfmpegFailureText(runner->GetLastLines(), code).c_str();
    if (runner->m_bError) {
      WriteErrorLog("EncodeImageAlbumVideo::Command execute failed: %s",
                    pictavo::log::OneLine(runner->m_pszError).c_str());
      WriteErrorLog("EncodeImageAlbumVideo::Command line: %s", runner->GetCommandLineText().c_str());
      for (const std::string& line : runner->GetLastLines()) WriteErrorLog("ffmpeg: %s", line.c_str());
    } else if (cancelled) {
      WriteErrorLog("%s", m_bStop ? "EncodeImageAlbumVideo::Command canceled by user."
                                  : "EncodeImageAlbumVideo::Command stopped: the album could not be made.");
    }
    {
      std::lock_guard guard(m_lock);
      m_dwCmdExitCode = code;
      m_strCmdFailure = runner->m_bError || unfinished ? lines : CString();
    }
    if (cancelled || code != 0) break;
  }
  {
    std::lock_guard guard(m_lock);
    m_pCmdEncoder = nullptr;
  }
  runner.reset();
  SetEvent(m_hCmdDoneEvent);
  return 0;
}

bool CEncodeVideoDlg::StartCommand(HANDLE hDoneEvent, HANDLE& hThread) {
  ResetEvent(hDoneEvent);
  ResetEvent(m_hCmdStartedEvent);
  m_hCmdDoneEvent = hDoneEvent;
  pictavo::kernel::ThreadStart start;
  start.body = [this] { return static_cast<DWORD>(EncodeImageAlbumVideo(this)); };
  hThread = pictavo::kernel::StartThread(std::move(start), nullptr);
  if (hThread == nullptr) {
    Fail("The ffmpeg runner thread could not start (%s)", pictavo::SystemErrorText(GetLastError()).c_str());
    return false;
  }
  // The pipes may only be waited on once ffmpeg runs: it is what ends such a wait when it
  // exits without opening them.
  const HANDLE handles[2] = {m_hCmdStartedEvent, hDoneEvent};
  WaitForMultipleObjects(2, handles, FALSE, kShutdownLimitMs);
  if (IsSet(m_hCmdStartedEvent) && !IsSet(hDoneEvent)) return true;
  std::lock_guard guard(m_lock);
  CString reason = m_strCmdFailure;
  // An ffmpeg that ended by itself without a word (exit code 0 at once: no encoder at all, a
  // stand-in program) still gets a reason the user can act on.
  if (reason.IsEmpty() && IsSet(hDoneEvent))
    reason.Format("it ended at once with exit code %u, before it read any picture or sound",
                  static_cast<unsigned>(m_dwCmdExitCode));
  else if (reason.IsEmpty())
    reason.Format("it did not start within %u seconds", static_cast<unsigned>(kShutdownLimitMs / 1000));
  m_strLastFailure = "ffmpeg could not be started: " + reason;
  WriteErrorLog("%s", static_cast<LPCTSTR>(m_strLastFailure));
  return false;
}

bool CEncodeVideoDlg::WaitForAnswer(const char* what) {
  if (IsSet(m_hCancelEvent)) return false;
  if (IsSet(m_hAnswerEvent)) return true;
  WriteLog("Video output: %s waits for the answer to the cancel question.", what);
  m_bHeld = true;
  // A Yes sets the cancel event, a No the answer event; the dialog's end sets the cancel event.
  const HANDLE handles[2] = {m_hCancelEvent, m_hAnswerEvent};
  WaitForMultipleObjects(2, handles, FALSE, INFINITE);
  m_bHeld = false;
  return !IsSet(m_hCancelEvent) && !m_bStop;
}

void CEncodeVideoDlg::EndCommand(HANDLE hThread) {
  if (hThread == nullptr) return;
  if (WaitForSingleObject(hThread, kShutdownLimitMs) != WAIT_OBJECT_0)
    WriteErrorLog("EncodeImageAlbumVideo: the runner thread did not end");
  CloseHandle(hThread);
}

// The two pipes ffmpeg reads; on failure neither is left open and the partial file is removed.
bool CEncodeVideoDlg::MakeAlbumPipes(const AlbumOutput& output, HANDLE& yuv, HANDLE& pcm) {
  yuv = MakePipe(CDVDProject::g_m_strYUVDumpPipeName);
  if (yuv == INVALID_HANDLE_VALUE) {
    WriteErrorLog("CreateNamedPipe for yuv failed: %d\n", static_cast<int>(GetLastError()));
    SetReason(PipeFailure("The video pipe could not be made"));
    DeleteFile(output.strPartial);
    return false;
  }
  pcm = MakePipe(CDVDProject::g_m_strPCMDumpPipeName);
  if (pcm == INVALID_HANDLE_VALUE) {
    WriteErrorLog("CreateNamedPipe for pcm failed: %d\n", static_cast<int>(GetLastError()));
    SetReason(PipeFailure("The sound pipe could not be made"));
    CloseHandle(yuv);
    yuv = INVALID_HANDLE_VALUE;
    DeleteFile(output.strPartial);
    return false;
  }
  return true;
}

bool CEncodeVideoDlg::WaitForAll(const HANDLE* handles, DWORD count, DWORD limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (WaitForMultipleObjects(count, handles, TRUE, kWaitSliceMs) != WAIT_OBJECT_0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      WriteErrorLog("Video output: a worker did not end within %u ms", static_cast<unsigned>(limitMs));
      return false;
    }
  }
  return true;
}

const CAVOutputProfile* CEncodeVideoDlg::AlbumProfile(CDVDAlbumBase* pAlbum) {
  // The Blu-ray branch needs a Blu-ray profile, which the program does not have.
  const CAVOutputProfile* profile =
      GetProject()->GetEmOutputType() == DVD_OUTPUT_BLURAY
          ? nullptr
          : CDVDProject::GetAVOutputProfileManager()->Get_pActiveAVOutputProfile();
  if (profile == nullptr)
    Fail("No output profile is chosen for the album %s", static_cast<LPCTSTR>(pAlbum->Get_strAlbumName()));
  return profile;
}

bool CEncodeVideoDlg::BeginAlbum(CDVDAlbumBase* pAlbum, const CAVOutputProfile& profile, DWORD dwDurationMs,
                                 AlbumOutput& output, AlbumPipes& pipes) {
  m_nWaitCount = 0;  // until the parties run, a stop has nothing to wait for
  m_mediaSource.dwPositionMs = 0;
  m_mediaSource.dwDurationMs = dwDurationMs;
  SetReason(CString());

  if (!PrepareOutput(pAlbum, output)) return false;
  // ffmpeg opens the file the program claimed, never the name again (a name another account
  // may swap for a link to a file of the user's, which ffmpeg's truncating open would follow).
  m_nOutputFd = output.partialFd;
  m_arrCommands = {BuildFfmpegCommand(profile, pAlbum->Get_strAlbumName(), pAlbum->IsImageAlbum(),
                                      OwnDescriptorPath(kFfmpegOutputFd).c_str())};
  WriteLog("Encode album %s into %s", static_cast<LPCTSTR>(pAlbum->Get_strAlbumName()),
           static_cast<LPCTSTR>(output.strFinal));
  if (!MakeAlbumPipes(output, pipes.yuv, pipes.pcm)) return false;
  if (StartCommand(pipes.commandDone, pipes.runnerThread)) return true;
  CloseHandle(pipes.yuv);
  CloseHandle(pipes.pcm);
  if (pipes.runnerThread != nullptr) WaitForAll(&pipes.commandDone, 1, kShutdownLimitMs);
  EndCommand(pipes.runnerThread);
  DeleteFile(output.strPartial);
  return false;
}

bool CEncodeVideoDlg::FinishAlbum(CDVDAlbumBase* pAlbum, AlbumOutput& output, bool bProduced) {
  DWORD exitCode = STILL_ACTIVE;
  CString ffmpegLines;
  {
    std::lock_guard guard(m_lock);
    exitCode = m_dwCmdExitCode;
    ffmpegLines = m_strCmdFailure;
  }
  if (!bProduced || IsSet(m_hCancelEvent) || exitCode != 0) {
    // ffmpeg's own words explain the failure only when it began with ffmpeg: a party of ours that
    // failed, or a cancel, makes ffmpeg fail too, after the fact.
    const CString reason = GetLastFailure();
    const bool ffmpegFirst = !m_bStop && (reason.IsEmpty() || FollowsFfmpegsEnd(reason));
    if (ffmpegFirst && exitCode != 0 && exitCode != STILL_ACTIVE && !ffmpegLines.IsEmpty()) {
      const CString full = FullFolderNote(output.strPartial);
      SetReason((full.IsEmpty() ? CString() : full + "\n") + "ffmpeg failed: " + ffmpegLines);
    } else if (reason.IsEmpty())
      SetReason(m_bStop ? "The video output was cancelled." : "The album could not be written.");
    if (const CString left = RemovePartial(output.strPartial); left.Find("could not be removed") >= 0)
      SetReason(GetLastFailure() + left);
    return false;
  }
  // ffmpeg's exit status says only that it ended well: the file is judged once it is on the disk
  // (a file system may report a failed write only at its flush or close), and called done once
  // it holds the picture and sound of about the album's length.
  if (int error = 0; !pictavo::FinishClosedFile(OwnDescriptorPath(output.partialFd), error)) {
    const CString full = FullFolderNote(output.strPartial);
    SetReason((full.IsEmpty() ? CString() : full + "\n") + "The video file " + output.strFinal +
              " could not be written: " + pictavo::SystemErrorText(pictavo::ErrorFromErrno(error)).c_str() +
              "." + RemovePartial(output.strPartial));
    WriteErrorLog("Encode album %s: %s", static_cast<LPCTSTR>(pAlbum->Get_strAlbumName()),
                  static_cast<LPCTSTR>(GetLastFailure()));
    return false;
  }
  if (const CString wrong = OutputProblem(pAlbum, output); !wrong.IsEmpty()) {
    SetReason("ffmpeg ended without an error, but " + wrong + "." + RemovePartial(output.strPartial));
    WriteErrorLog("Encode album %s: %s", static_cast<LPCTSTR>(pAlbum->Get_strAlbumName()),
                  static_cast<LPCTSTR>(GetLastFailure()));
    return false;
  }
  // A video that became whole behind the cancel question is put in place only after a No.
  const CString held = "The whole video of the album " + pAlbum->Get_strAlbumName();
  if (!WaitForAnswer(held)) {
    WriteLog("Encode album %s cancelled: its video was not whole when the cancel was asked and was removed.",
             static_cast<LPCTSTR>(pAlbum->Get_strAlbumName()));
    SetReason("The video output was cancelled.");
    DeleteFile(output.strPartial);
    return false;
  }
  if (!CompleteOutput(pAlbum, output)) return false;
  {
    std::lock_guard guard(m_lock);
    m_finishedOutputs.push_back(output.strFinal);
  }
  if (struct stat made{}; ::stat(output.strFinal.GetString(), &made) == 0)
    m_nFinishedBytes += static_cast<ULONGLONG>(made.st_size);
  WriteLog("Encode album %s finished: %s", static_cast<LPCTSTR>(pAlbum->Get_strAlbumName()),
           static_cast<LPCTSTR>(output.strFinal));
  return true;
}

CString CEncodeVideoDlg::OutputProblem(CDVDAlbumBase* pAlbum, const AlbumOutput& output) const {
  pictavo::encoders::ExpectedOutput expected{.video = true, .audio = true};
  expected.durationMs = m_mediaSource.dwDurationMs;
  // A photo album's video is its frames long (an album without photos shows a picture for a while).
  const int fps = GetProject()->Get_nFramesPerSecond();
  if (pAlbum->IsImageAlbum() && fps > 0)
    expected.durationMs = static_cast<int64_t>(m_nAlbumFrameTotal * 1000 / fps);
  return pictavo::encoders::JudgeFfmpegOutput(OwnDescriptorPath(output.partialFd), expected).c_str();
}

int CEncodeVideoDlg::EncodeImageAlbum(CDVDAlbumImage* pAlbum, int* pFailed) {
  *pFailed = 1;
  if (pAlbum == nullptr || !pAlbum->IsImageAlbum()) return 0;
  const CAVOutputProfile* profile = AlbumProfile(pAlbum);
  if (profile == nullptr) return 0;
  CDVDProject* project = GetProject();
  const int seconds = pAlbum->GetTotalLength();
  HANDLE videoDone = m_hWorkerEvents[0];
  HANDLE audioDone = m_hWorkerEvents[1];
  HANDLE commandDone = m_hWorkerEvents[2];
  ResetEvent(videoDone);
  ResetEvent(audioDone);
  AlbumOutput output;
  AlbumPipes pipes{.commandDone = commandDone};
  if (!BeginAlbum(pAlbum, *profile, pAlbum->GetEncodeMusicLength(), output, pipes)) return 0;
  const HANDLE yuv = pipes.yuv, pcm = pipes.pcm;

  // From here on the three parties are told to stop through the cancel event; each sets its
  // done event however it ends.
  bool broken = false;
  CDSTLAudio audio;
  CSlideEncoder encoder(1);
  m_nAlbumFrameTotal = static_cast<ULONGLONG>(project->FramesOfSeconds(
      seconds + (pAlbum->GetImageCount() == 0 ? static_cast<long long>(kNoPhotosSeconds) : 0)));
  m_nWaitCount = 3;
  // ffmpeg takes a while to open the pipes: what the first frames would wait for is made meanwhile.
  const SIZE videoSize{profile->Get_nVideoWidth(), profile->Get_nVideoHeight()};
  encoder.PrepareAhead(pAlbum, project->GetEmOutputType(), videoSize, videoSize);

  if (!Connect(pcm)) {
    Fail("ffmpeg did not open the sound pipe (%s)", pictavo::SystemErrorText(GetLastError()).c_str());
    broken = true;
    CloseHandle(pcm);
    SetEvent(audioDone);
  } else {
    // The first byte of the sound is the video's time 0: nothing goes into the pipe before it.
    const _DSTLAUDIO_DECODE_IMAGEALBUM_PARAM music{pAlbum,
                                                   m_hNotifyWnd,
                                                   m_hCancelEvent,
                                                   audioDone,
                                                   0,
                                                   pcm,
                                                   profile->Get_nAudioSampleRate(),
                                                   pAlbum->GetEncodeMusicLength(),
                                                   profile->Get_nAudioChannel(),
                                                   1,
                                                   1};
    if (!audio.StartDecode(music)) {  // the decoder closed the pipe and set its event
      Fail("The music of the album could not be decoded (%s)",
           pictavo::SystemErrorText(GetLastError()).c_str());
      broken = true;
    }
  }
  if (!broken && Connect(yuv)) {
    encoder.SetOutputSize(videoSize.cx, videoSize.cy, 0, 0);
    encoder.SetRenderSize(videoSize.cx, videoSize.cy);
    const _tagSlideEncodeParam frames{
        pAlbum, m_hNotifyWnd, m_hCancelEvent, videoDone, yuv, 0, project->GetEmOutputType(), TRUE};
    if (!encoder.Start(frames)) {  // the encoder closed the pipe and set its event
      Fail("The frame encoder could not start");
      broken = true;
    }
  } else {
    if (!broken)
      Fail("ffmpeg did not open the video pipe (%s)", pictavo::SystemErrorText(GetLastError()).c_str());
    broken = true;
    CloseHandle(yuv);
    SetEvent(videoDone);
  }
  if (broken) SetEvent(m_hCancelEvent);

  const HANDLE events[3] = {videoDone, audioDone, commandDone};
  while (WaitForMultipleObjects(3, events, TRUE, kWaitSliceMs) != WAIT_OBJECT_0) {
    if (IsSet(m_hCancelEvent)) {
      // Everything was told to stop; the wait is now only for the parties to end.
      if (!WaitForAll(events, 3, kShutdownLimitMs)) break;
      continue;
    }
    // ffmpeg ends once it has read both streams to their end, which can come a moment before the
    // parties that wrote them say they are done (on a busy machine, well over a wait slice).
    // Whether it ended early is theirs to tell: a write to a pipe whose reader is gone fails.
    if (IsSet(commandDone)) WaitForAll(events, 2, kShutdownLimitMs);
    const bool video = IsSet(videoDone), sound = IsSet(audioDone);
    const DWORD soundError = sound ? audio.GetDecodeResult() : NO_ERROR;
    const DWORD frameError = video ? encoder.GetResult() : NO_ERROR;
    // A pipe whose reader went away means ffmpeg is ending: its runner reports that a moment
    // later, and that, not the writer's failure, is what the user must hear.
    const bool readerGone = IsReaderGone(soundError) || IsReaderGone(frameError);
    const bool command =
        IsSet(commandDone) ||
        (readerGone && WaitForSingleObject(commandDone, kReaderExitLimitMs) == WAIT_OBJECT_0);
    if (command && (!video || !sound || readerGone)) {
      Fail("%s", kFfmpegEnded);
      broken = true;
    } else if (soundError != NO_ERROR) {
      Fail("The music of the album could not be written (%s)", pictavo::SystemErrorText(soundError).c_str());
      broken = true;
    } else if (frameError != NO_ERROR) {
      Fail("The frames of the album could not be written (%s)", pictavo::SystemErrorText(frameError).c_str());
      broken = true;
    }
    if (broken) SetEvent(m_hCancelEvent);
  }
  EndCommand(pipes.runnerThread);
  if (!FinishAlbum(pAlbum, output,
                   !broken && encoder.GetResult() == NO_ERROR && audio.GetDecodeResult() == NO_ERROR))
    return 0;
  *pFailed = 0;
  return 1;
}

int CEncodeVideoDlg::EncodeMovieAlbum(CDVDAlbumMovie* pAlbum, int* pFailed) {
  *pFailed = 1;
  if (pAlbum == nullptr || !pAlbum->IsMovieAlbum()) return 0;
  const CAVOutputProfile* profile = AlbumProfile(pAlbum);
  if (profile == nullptr) return 0;
  HANDLE producerDone = m_hWorkerEvents[0];
  HANDLE commandDone = m_hWorkerEvents[1];
  ResetEvent(producerDone);
  AlbumOutput output;
  AlbumPipes pipes{.commandDone = commandDone};
  if (!BeginAlbum(pAlbum, *profile, pAlbum->GetAlbumDuration(), output, pipes)) return 0;
  const HANDLE yuv = pipes.yuv, pcm = pipes.pcm;
  m_nWaitCount = 2;

  // The timeline is this album's own: the preview's belongs to the UI thread.
  bool broken = false;
  CYUVLib writer(1);
  bool videoConnected = false;  // the timeline's video thread only
  auto timeline = std::make_unique<CTimelineProject>();
  const int width = profile->Get_nVideoWidth();
  const int height = profile->Get_nVideoHeight();
  const double rate = profile->Get_dblVideoFrameRate();
  if (!Connect(pcm)) {
    Fail("ffmpeg did not open the sound pipe (%s)", pictavo::SystemErrorText(GetLastError()).c_str());
    broken = true;
    CloseHandle(yuv);
    CloseHandle(pcm);
    SetEvent(producerDone);
  } else {
    int isDV = 0, isPAL = 0;
    pAlbum->GetIsDVVideoAndPALFlag(isDV, isPAL);
    if (pAlbum->m_nFieldOrder != 0 || isDV) timeline->SetFieldOrder(1, 1);
    timeline->SetEncodeParamForVideoOutput(width, height, 1, rate, yuv, pcm);
    timeline->SetEncodeNotifyWindow(m_hNotifyWnd, m_hCancelEvent, producerDone);
    // ffmpeg opens the video pipe only after it has read the start of the sound, which the
    // timeline's sound thread writes meanwhile: the video pipe is connected with the first frame.
    // Should ffmpeg end first, the connection gives up and so does the decode.
    timeline->SetFrameSink([&, yuv](const BYTE* bits, int w, int h) -> BOOL {
      if (!videoConnected) {
        if (!Connect(yuv) || !writer.InitYUV(yuv, width, height, rate, RGB(0, 0, 0), 1)) return FALSE;
        videoConnected = true;
      }
      return writer.AppendFrame(bits, w, h, 1, nullptr);
    });
    pAlbum->AddStaffToTimeline(timeline.get(), 1, 1, 0);
    DWORD duration = 0;
    double fps = 0;
    const bool built = SUCCEEDED(timeline->BuildTimeline());
    timeline->GetTotalDuration(duration);
    timeline->GetFPS(fps);
    m_nAlbumFrameTotal = static_cast<ULONGLONG>(std::max(0, timeline->GetTotalFrames()));
    WriteLog("Video album duration(for video_output): %lu, FPS : %.4lf", static_cast<unsigned long>(duration),
             fps);
    // From here on the timeline closes both pipes however its decode ends (a refused start, as
    // for an album without clips, included) and sets the done event.
    if (FAILED(timeline->StartDecodeForVideoOutput()) || !built) {
      Fail("The clips of the album could not be decoded");
      broken = true;
    }
  }
  if (broken) SetEvent(m_hCancelEvent);

  const HANDLE events[2] = {producerDone, commandDone};
  while (WaitForMultipleObjects(2, events, TRUE, kWaitSliceMs) != WAIT_OBJECT_0) {
    if (IsSet(m_hCancelEvent)) {
      if (!WaitForAll(events, 2, kShutdownLimitMs)) break;
      continue;
    }
    // As for a photo album: the decode, not ffmpeg's end, tells whether ffmpeg ended early.
    if (IsSet(commandDone)) WaitForAll(&producerDone, 1, kShutdownLimitMs);
    const HRESULT decoded = timeline->GetDecodeResult();
    if (IsSet(commandDone) && (!IsSet(producerDone) || decoded == HRESULT_FROM_WIN32(ERROR_BROKEN_PIPE) ||
                               decoded == HRESULT_FROM_WIN32(ERROR_NO_DATA))) {
      Fail("%s", kFfmpegEnded);
      broken = true;
    } else if (IsSet(producerDone) && decoded != S_OK) {
      Fail("The clips of the album could not be written (error 0x%08x)", static_cast<unsigned>(decoded));
      broken = true;
    }
    if (broken) SetEvent(m_hCancelEvent);
  }
  EndCommand(pipes.runnerThread);
  const HRESULT decoded = timeline->GetDecodeResult();
  timeline.reset();
  if (!FinishAlbum(pAlbum, output, !broken && decoded == S_OK)) return 0;
  *pFailed = 0;
  return 1;
}
