#include "disc/pages/AudioCdRip.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include "disc/pages/AudioCdRules.h"
#include "modules/log/Log.h"
#include "modules/sound/AudioPlayerH.h"
#include "platform/base/DurableOutput.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/OwnFolders.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"

using namespace audiocd;

namespace {

bool Signalled(HANDLE event) {
  return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

void CloseEnd(HANDLE& handle) {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
}

std::string ErrorText(DWORD error) {
  return pictavo::SystemErrorText(error);
}

// Rewrites the header at offset 0 with the data length; false when it could not be written.
bool WriteHeader(HANDLE file, DWORD dataLength) {
  const auto header = WaveHeader(dataLength);
  DWORD written = 0;
  return SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
         WriteFile(file, header.data(), kWaveHeaderBytes, &written, nullptr) && written == kWaveHeaderBytes;
}

RIPJOB* MakeJob(const AudioCdWork& work, const AudioCdWork::Track& track, int mode) {
  auto* job = new RIPJOB;
  job->nMode = mode;
  job->nRow = track.row;
  job->dwStart = track.start;
  job->dwEnd = track.end;
  std::snprintf(job->szTitle, sizeof job->szTitle, "%s", track.title.c_str());
  job->hCancel = work.hCancel;
  job->hDlg = work.hDlg;
  job->dwDiscId = work.dwDiscId;
  job->hReaderDone = work.hReaderDone;
  job->hWriterDone = work.hWriterDone;
  job->hOwner = work.hOwner;
  job->nFileMsg = work.nFileMsg;
  job->pDevice = work.pDevice;
  job->tempBase = work.tempBase;
  return job;
}

// What stopped the track, from both threads' words: a cancel wins, then the writer's failure
// (the reader's failed pipe write is its consequence), then the reader's.
void TakeStop(AudioCdWork& work, const RIPJOB& job, bool cancelled) {
  work.stopRow = job.nRow;
  if (cancelled || job.readerStop == RIP_CANCELLED || job.writerStop == RIP_CANCELLED) {
    work.stop = RIP_CANCELLED;
  } else if (job.writerStop != RIP_DONE) {
    work.stop = job.writerStop;
    work.stopReason = job.writerReason;
    work.stopFile = job.fileName;
  } else {
    work.stop = job.readerStop != RIP_DONE ? job.readerStop : RIP_READ_FAILED;
    work.stopReason = job.readerReason;
  }
}

// Waits in 200 ms slices until both done events are signalled. `whenWriterDone` runs once when
// the second one comes first (the player stopped: its pipe end must go so the reader ends).
template <class WriterDone>
void WaitBoth(const RIPJOB& job, WriterDone whenWriterDone) {
  bool writerSeen = false;
  const HANDLE events[2] = {job.hReaderDone, job.hWriterDone};
  while (WaitForMultipleObjects(2, events, TRUE, 200) == WAIT_TIMEOUT) {
    if (!writerSeen && Signalled(job.hWriterDone)) {
      writerSeen = true;
      whenWriterDone();
    }
  }
}

DWORD ExitCode(HANDLE thread) {
  WaitForSingleObject(thread, INFINITE);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code;
}

// The job of the next track with its pipe, the done events reset; null (the stop noted) when the
// run is cancelled or no pipe can be made. The cancel event is reset once, by the dialog, before
// the run: a cancel between two tracks stops the next one.
RIPJOB* BeginTrack(AudioCdWork& work, const AudioCdWork::Track& track, int mode) {
  work.stopRow = track.row;
  if (Signalled(work.hCancel)) {
    work.stop = RIP_CANCELLED;
    return nullptr;
  }
  std::unique_ptr<RIPJOB> job(MakeJob(work, track, mode));
  const CreatePipeFn create = work.pfnCreatePipe != nullptr ? work.pfnCreatePipe : &CreatePipe;
  if (!create(&job->hPipeRead, &job->hPipeWrite, nullptr, kPipeBytes)) {
    const DWORD error = GetLastError();
    WriteErrorLog("CreatePipe Error! %s", ErrorText(error).c_str());
    work.stop = RIP_PIPE_FAILED;
    work.stopReason = ErrorText(error);
    return nullptr;
  }
  work.stopRow = -1;
  ResetEvent(work.hReaderDone);
  ResetEvent(work.hWriterDone);
  return job.release();
}

// A cut track in the import folder would pass for the whole one: it goes.
void RemoveCutFile(const std::string& path) {
  std::error_code removed;
  std::filesystem::remove(path, removed);
  if (removed)
    WriteErrorLog("The cut file %s could not be removed: %s", path.c_str(), removed.message().c_str());
  else
    WriteLog("The cut file %s was removed.", path.c_str());
}

}  // namespace

std::string RipFileName(const RIPJOB& job) {
  const CString folder = RipFolder(job.tempBase.c_str(), job.dwDiscId);
  return pictavo::path::JoinUserFileName(folder.View(), TrackFileTitle(job.szTitle), ".wav");
}

DWORD WINAPI CDDAReaderThread(LPVOID parameter) {
  RIPJOB& job = *static_cast<RIPJOB*>(parameter);
  RipStop stop = RIP_DONE;
  std::string reason;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kTransferBytes]);
  auto read = [&](DWORD sector, DWORD count) {
    TRACKBUF transfer{sector, count, count * kSectorBytes, {}, buffer.get()};
    if (CBurnLib::ReadCDDA(job.pDevice, &transfer)) return true;
    WriteLog("Read CDDA Error!");
    reason = job.pDevice != nullptr ? job.pDevice->LastAudioError() : "There is no drive.";
    ::PostMessage(job.hDlg, WM_RIP_ERROR, job.nRow, 0);
    stop = RIP_READ_FAILED;
    return false;
  };
  if (buffer == nullptr) {
    WriteLog("malloc error");
    ::PostMessage(job.hDlg, WM_RIP_ERROR, job.nRow, 0);
    stop = RIP_START_FAILED;
    reason = "out of memory";
  } else if (read(job.dwStart > kTransferSectors ? job.dwStart - kTransferSectors : 0, kTransferSectors)) {
    // The first read only spins the disc up and settles the drive; its sectors are not used.
    DWORD sector = job.dwStart, done = 0;
    while (sector < job.dwEnd) {
      if (Signalled(job.hCancel)) {
        WriteLog("User cancelled!");
        ::PostMessage(job.hDlg, WM_RIP_CANCELLED, job.nRow, 0);
        stop = RIP_CANCELLED;
        break;
      }
      const DWORD count = std::min(kTransferSectors, job.dwEnd - sector);
      std::memset(buffer.get(), 0, kTransferBytes);
      if (!read(sector, count)) break;
      DWORD written = 0;
      if (!WriteFile(job.hPipeWrite, buffer.get(), count * kSectorBytes, &written, nullptr) ||
          written != count * kSectorBytes) {
        if (Signalled(job.hCancel)) {
          // The writer saw the cancel first and left: the row still has to say so.
          WriteLog("User cancelled!");
          ::PostMessage(job.hDlg, WM_RIP_CANCELLED, job.nRow, 0);
          stop = RIP_CANCELLED;
          break;
        }
        // The other end is gone: the writer or the player stopped and said why.
        stop = RIP_WRITE_FAILED;
        reason = "the pipe was closed";
        break;
      }
      done += count;
      if (done % kSectorsPerSecond == 0) {
        if (job.nMode == 0)
          ::PostMessage(job.hDlg, WM_RIP_PROGRESS, job.nRow,
                        static_cast<LPARAM>(done * 1000ull / (job.dwEnd - job.dwStart)));
        else
          ::PostMessage(job.hDlg, WM_PLAY_TRACK_POSITION, job.nRow, done);
      }
      sector += count;
    }
  }
  job.readerStop = stop;
  job.readerReason = reason;
  CloseEnd(job.hPipeWrite);
  SetEvent(job.hReaderDone);
  return stop == RIP_DONE ? 0 : static_cast<DWORD>(-1);
}

DWORD WINAPI WaveWriterThread(LPVOID parameter) {
  RIPJOB& job = *static_cast<RIPJOB*>(parameter);
  job.fileName = RipFileName(job);
  std::error_code ignored;
  (void)pictavo::kernel::MakeUserFolders(std::filesystem::path(job.fileName).parent_path().string(), ignored);
  RipStop stop = RIP_DONE;
  // The track's name is this run's before it is written: a file of that name (a track ripped
  // before, the user's own) stays, and this track takes the next free number, the name the album
  // is given. It is written beside its name and takes it only whole and on the disk, so that a cut
  // never passes for a whole track.
  const int claimed = pictavo::ClaimOutputName(job.fileName);
  const std::string part = job.fileName + ".part";
  HANDLE file = claimed != 0 ? INVALID_HANDLE_VALUE
                             : CreateFile(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || !WriteHeader(file, 0)) {
    job.writerReason = claimed != 0 ? ErrorText(pictavo::ErrorFromErrno(claimed)) : ErrorText(GetLastError());
    pictavo::ReleaseOutputName(job.fileName);
    WriteErrorLog("The file %s could not be written: %s", job.fileName.c_str(), job.writerReason.c_str());
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      RemoveCutFile(part);
    }
    ::PostMessage(job.hDlg, WM_RIP_ERROR, job.nRow, 0);
    CloseEnd(job.hPipeRead);
    job.writerStop = RIP_WRITE_FAILED;
    SetEvent(job.hWriterDone);
    return static_cast<DWORD>(-1);
  }
  std::unique_ptr<BYTE[]> buffer(new BYTE[kTransferBytes]);
  DWORD length = 0;
  for (;;) {
    if (Signalled(job.hCancel)) {
      WriteLog("User cancelled!");
      stop = RIP_CANCELLED;
      break;
    }
    DWORD got = 0;
    if (!ReadFile(job.hPipeRead, buffer.get(), kTransferBytes, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      WriteLog("ReadFile Error");
      ::PostMessage(job.hDlg, WM_RIP_ERROR, job.nRow, 0);
      stop = RIP_READ_FAILED;
      job.writerReason = ErrorText(error);
      break;
    }
    if (got == 0) break;
    DWORD written = 0;
    if (!WriteFile(file, buffer.get(), got, &written, nullptr) || written != got) {
      job.writerReason = ErrorText(GetLastError());
      WriteErrorLog("The file %s could not be written: %s", job.fileName.c_str(), job.writerReason.c_str());
      ::PostMessage(job.hDlg, WM_RIP_ERROR, job.nRow, 0);
      stop = RIP_WRITE_FAILED;
      break;
    }
    length += got;
  }
  if (stop == RIP_DONE) {
    // The end of the data is a whole track only when the reader got to the track's end: a reader
    // that failed closes its end of the pipe too.
    WaitForSingleObject(job.hReaderDone, INFINITE);
    if (job.readerStop != RIP_DONE) stop = job.readerStop;
  }
  if (!WriteHeader(file, length) && stop == RIP_DONE) {
    job.writerReason = ErrorText(GetLastError());
    stop = RIP_WRITE_FAILED;
    ::PostMessage(job.hDlg, WM_RIP_ERROR, job.nRow, 0);
  }
  if (!CloseHandle(file) && stop == RIP_DONE) {
    job.writerReason = ErrorText(GetLastError());
    stop = RIP_WRITE_FAILED;
    ::PostMessage(job.hDlg, WM_RIP_ERROR, job.nRow, 0);
  }
  // A whole track that could not take its name stays where it is, and the reason says where.
  bool kept = false;
  if (stop == RIP_DONE) {
    int error = 0;
    const std::optional<pictavo::FinishedFile> whole = pictavo::FinishClosedFile(part, error);
    if (!whole) {
      job.writerReason = ErrorText(pictavo::ErrorFromErrno(error));
      WriteErrorLog("The file %s could not be written: %s", job.fileName.c_str(), job.writerReason.c_str());
      stop = RIP_WRITE_FAILED;
      ::PostMessage(job.hDlg, WM_RIP_ERROR, job.nRow, 0);
    } else if ((error = pictavo::PutOutputInPlace(*whole, job.fileName, false)) != 0) {
      job.writerReason = ErrorText(pictavo::ErrorFromErrno(error)) + ". The whole track is kept as " + part;
      kept = true;
      WriteErrorLog("The file %s could not be written: %s", job.fileName.c_str(), job.writerReason.c_str());
      stop = RIP_WRITE_FAILED;
      ::PostMessage(job.hDlg, WM_RIP_ERROR, job.nRow, 0);
    }
  }
  CloseEnd(job.hPipeRead);
  if (stop != RIP_DONE) {
    if (!kept) RemoveCutFile(part);
    pictavo::ReleaseOutputName(job.fileName);
  }
  if (job.writerStop == RIP_DONE && stop != RIP_DONE && stop != job.readerStop) job.writerStop = stop;
  const HWND owner = job.hOwner;
  const UINT message = job.nFileMsg;
  const std::string name = job.fileName;
  const int row = job.nRow;
  SetEvent(job.hWriterDone);  // the job may be freed from here on
  if (stop != RIP_DONE) return static_cast<DWORD>(-1);
  auto* block = new char[name.size() + 1];
  std::memcpy(block, name.c_str(), name.size() + 1);
  if (owner == nullptr || !::PostMessage(owner, message, reinterpret_cast<WPARAM>(block), row))
    delete[] block;
  return 0;
}

UINT RipTracksThread(LPVOID parameter) {
  AudioCdWork& work = *static_cast<AudioCdWork*>(parameter);
  for (const AudioCdWork::Track& track : work.tracks) {
    std::unique_ptr<RIPJOB> job(BeginTrack(work, track, 0));
    if (job == nullptr) break;
    HANDLE reader = CreateThread(nullptr, 0, CDDAReaderThread, job.get(), CREATE_SUSPENDED, nullptr);
    HANDLE writer =
        reader ? CreateThread(nullptr, 0, WaveWriterThread, job.get(), CREATE_SUSPENDED, nullptr) : nullptr;
    if (writer == nullptr) {
      if (reader) {
        // The reader is told to stop before it reads; it closes its end and signals as usual.
        SetEvent(work.hCancel);
        ResumeThread(reader);
        ExitCode(reader);
      }
      CloseEnd(job->hPipeRead);
      CloseEnd(job->hPipeWrite);
      WriteErrorLog("The ripping threads could not start.");
      work.stopRow = track.row;
      work.stop = RIP_START_FAILED;
      break;
    }
    ::PostMessage(work.hDlg, WM_RIP_TRACK_STARTED, track.row, 0);
    ResumeThread(reader);
    ResumeThread(writer);
    WaitBoth(*job, [] {});
    const DWORD readerCode = ExitCode(reader);
    const DWORD writerCode = ExitCode(writer);
    if (readerCode != 0 || writerCode != 0) {
      WriteLog("Error while ripping");
      TakeStop(work, *job, Signalled(work.hCancel));
      break;
    }
    ::PostMessage(work.hDlg, WM_RIP_TRACK_DONE, track.row, 0);
  }
  ::PostMessage(work.hDlg, WM_RIP_ALL_DONE, static_cast<WPARAM>(work.stopRow), work.stop);
  return work.stop == RIP_DONE ? 0 : static_cast<UINT>(-1);
}

UINT PlayTracksThread(LPVOID parameter) {
  AudioCdWork& work = *static_cast<AudioCdWork*>(parameter);
  int lastRow = -1;
  for (const AudioCdWork::Track& track : work.tracks) {
    lastRow = track.row;
    std::unique_ptr<RIPJOB> job(BeginTrack(work, track, 1));
    if (job == nullptr) break;
    HANDLE reader = CreateThread(nullptr, 0, CDDAReaderThread, job.get(), CREATE_SUSPENDED, nullptr);
    if (reader == nullptr) {
      CloseEnd(job->hPipeRead);
      CloseEnd(job->hPipeWrite);
      work.stopRow = track.row;
      work.stop = RIP_START_FAILED;
      break;
    }
    ::PostMessage(work.hDlg, WM_PLAY_TRACK_STARTED, track.row, 0);
    ResumeThread(reader);
    work.playingRow = track.row;
    _AUDIO_PLAY_PARAM play{job->hPipeRead, work.hCancel, work.hWriterDone, {}};
    if (work.pPlayer == nullptr || !work.pPlayer->StartPlay(&play)) SetEvent(work.hWriterDone);
    // Once the player has stopped, its pipe end goes, so a reader blocked on a full pipe ends.
    WaitBoth(*job, [&] { CloseEnd(job->hPipeRead); });
    if (work.pPlayer) work.pPlayer->Join();
    CloseEnd(job->hPipeRead);
    work.playingRow = -1;
    const DWORD readerCode = ExitCode(reader);
    if (readerCode != 0) {
      WriteLog("Error while ripping");
      TakeStop(work, *job, Signalled(work.hCancel));
      break;
    }
    ::PostMessage(work.hDlg, WM_PLAY_TRACK_DONE, track.row, 0);
  }
  ::PostMessage(work.hDlg, WM_PLAY_ALL_DONE, static_cast<WPARAM>(lastRow), work.stop);
  return work.stop == RIP_DONE ? 0 : static_cast<UINT>(-1);
}
