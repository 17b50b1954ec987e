// Video albums as disc program streams: the timeline object decodes the clips at the disc's frame
// and rate into two pipes, the MPEG and audio encoders make the temporary streams of them, and the
// multiplexer joins those. See AlbumMpeg.h.
#include <cstring>
#include <memory>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/AlbumMpeg.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/TimelineProject.h"
#include "modules/data/ZwQuery.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/log/Log.h"
#include "modules/yuv/YUVLib.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"

extern CTimelineProject* g_pTimelineProject;

using pictavo::disc::ClearAlbumEncodeFailure;
using pictavo::disc::CopyPath;
using pictavo::disc::Mpeg2PipeName;
using pictavo::disc::SetAlbumEncodeFailure;
using pictavo::encoders::FileSizeOf;
using pictavo::encoders::FillAudioParam;

namespace {

constexpr DWORD kStartPollMs = 200;

// The zero timeout makes this a poll that never blocks. A null event counts as not set.
bool IsSet(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// An event of the call's own, for the encoders the job's done events do not cover.
struct OwnEvent {
  // Manual reset matters: Encode waits on these events after the decode and EndEncoders waits on
  // them again at scope exit. An auto-reset event would be used up by the first wait and the
  // second would never return.
  HANDLE handle = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ~OwnEvent() { CloseHandle(handle); }
};

// The process-wide timeline object is this encode's for the call and gone afterwards.
struct TimelineHold {
  // An object left over from earlier is deleted first, so the global and this hold refer to the
  // same fresh timeline.
  TimelineHold() {
    delete g_pTimelineProject;
    g_pTimelineProject = new CTimelineProject;
  }
  ~TimelineHold() {
    delete g_pTimelineProject;
    g_pTimelineProject = nullptr;
  }
  CTimelineProject* operator->() const { return g_pTimelineProject; }
};

// One encode of one album, meant for a single Run: it configures the timeline, Encode makes the
// temporary video and audio streams, and Multiplex joins them into m_mpg. The timeline lives as
// long as this object, so both steps read the same settings from it.
class MovieAlbumRun {
 public:
  MovieAlbumRun(CDVDAlbumMovie* album, HWND notify, int encodeFlag)
      : m_album(album), m_notify(notify), m_ac3(encodeFlag == 1) {}
  int Run(int* pEncoded);

 private:
  bool Encode();
  bool Multiplex();
  // Neither the album's stream nor the temporary streams of a run that did not end well are kept.
  int Fail() {
    // A path is still empty when the run ended before Encode named it, for example on a cancel at
    // its very start. The temporary streams go here even when the options ask to keep them.
    for (const CString& path : {m_mpg, m_m2v, m_audio})
      if (!path.IsEmpty()) DeleteFile(path);
    return 0;
  }

  CDVDAlbumMovie* m_album;
  HWND m_notify;
  bool m_ac3;
  TimelineHold m_timeline;
  CString m_mpg, m_m2v, m_audio;
  bool m_deleteFiles = false;
};

int MovieAlbumRun::Run(int* pEncoded) {
  CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA* options = project->GetOptionsData();
  int isDV = 0, isPAL = 0;
  m_album->GetIsDVVideoAndPALFlag(isDV, isPAL);
  // A DV album brings its own PAL flag; otherwise the project's TV system decides, and missing
  // options give 0.
  const int pal = isDV ? isPAL : (options != nullptr && options->nTVSystem == 1 ? 1 : 0);
  const int crop = options != nullptr && options->bCropEnable ? options->nCropRatio : 0;
  const int correction = options != nullptr ? options->nAspectCorrection : 1;
  m_deleteFiles = options != nullptr && options->bDeleteIntermediateFiles;

  m_timeline->SetEncodeTempFolder(project->Get_strTempFilePath());
  if (m_album->m_nFieldOrder != 0 || isDV) m_timeline->SetFieldOrder(1, 1);
  m_timeline->SetEncodeParam(m_ac3 ? 1 : 0, pal, crop, 1, correction, 1, 1);
  m_mpg = m_album->Get_strEncodeFileAllName() + ".mpg";
  m_timeline->SetOutputFileName(m_mpg);
  // Multiplex judges success by the size of this file, so an older one left in place could pass
  // for a new result.
  DeleteFile(m_mpg);
  if (!Encode() || !Multiplex()) return Fail();
  if (m_deleteFiles) {
    CZwQuery::DeleteFileFromFileName(m_m2v, 1);
    CZwQuery::DeleteFileFromFileName(m_audio, 1);
  }
  *pEncoded = 1;
  return 1;
}

bool MovieAlbumRun::Encode() {
  HANDLE done = g_hEncodeDoneEvents[0];
  // A cancel waits for the timeline's done event from here to the end of the call, whatever ends it.
  const EncodeWaitScope wait(1);
  if (wait.Cancelled()) return false;
  m_timeline->SetEncodeNotifyWindow(m_notify, g_hEncodeCancelEvent, done);
  m_album->AddStaffToTimeline(g_pTimelineProject, 1, 1, 0);
  const bool built = SUCCEEDED(m_timeline->BuildTimeline());
  DWORD duration = 0;
  double fps = m_timeline->GetEncodeFrameRate();
  m_timeline->GetTotalDuration(duration);
  // The duration is in milliseconds: 60000 ms at 25 frames per second give 1500000 / 1000 = 1500
  // frames.
  g_nTaskFrames = static_cast<unsigned>(static_cast<unsigned long long>(duration * fps) / 1000);
  g_nLastFrame = 0;
  WriteLog("Video album duration: %lu, FPS : %.4lf", static_cast<unsigned long>(duration), fps);

  const CString folder = m_timeline->GetTempFolder();
  m_m2v.Format("%stemp.m2v", folder.GetString());
  m_audio.Format("%stemp.%s", folder.GetString(), m_ac3 ? "ac3" : "mp2");
  DeleteFile(m_m2v);
  DeleteFile(m_audio);
  // A failed build is reported only now, after the paths are set and stale streams of the same
  // names are deleted.
  if (!built) {
    SetAlbumEncodeFailure("Failed while encoding\nThe album %s has no clip that can be played.",
                          m_album->Get_strAlbumName().GetString());
    return false;
  }

  // The encoders read what the timeline writes: frames through the named pipe, sound through an
  // anonymous one.
  const HANDLE frames = CreateNamedPipeA(Mpeg2PipeName(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                         PIPE_UNLIMITED_INSTANCES, 8192, 8192, 0, nullptr);
  HANDLE soundRead = nullptr, soundWrite = nullptr;
  if (frames == INVALID_HANDLE_VALUE || !CreatePipe(&soundRead, &soundWrite, nullptr, 1 << 20)) {
    WriteErrorLog("CreateNamedPipe for mpeg2enc failed: %d\n", static_cast<int>(GetLastError()));
    SetAlbumEncodeFailure("Failed while encoding\nThe pipes of the album could not be made (%s).",
                          pictavo::SystemErrorText(GetLastError()).c_str());
    // Only the named pipe can need closing here: CreatePipe is not tried when that one failed, and
    // a failed CreatePipe leaves no handles.
    if (frames != INVALID_HANDLE_VALUE) CloseHandle(frames);
    return false;
  }
  // Declared ahead of the encoders on purpose. Locals go in reverse order, so EndEncoders waits
  // first, then the encoders are destroyed, and the events they signal are closed last.
  OwnEvent videoDone, audioDone;
  const SIZE frame = m_timeline->GetEncodeFrameSize();
  _Mpeg2EncThreadParam mpeg{};
  mpeg.nEncoderFlag = CDVDProject::GetEmVideoEncodeEngine() == 1 ? 0 : 1;  // 0: excellent quality
  mpeg.hPipe = frames;
  CopyPath(mpeg.szOutputFile, sizeof mpeg.szOutputFile, m_m2v);
  mpeg.hNotifyWnd = m_notify;
  mpeg.hCancelEvent = g_hEncodeCancelEvent;
  mpeg.hDoneEvent = videoDone.handle;
  // Taken from the height of the frame the timeline really encodes, not from the flag worked out
  // in Run.
  mpeg.nPAL = frame.cy == 576 ? 1 : 0;
  mpeg.nFrames = m_timeline->GetTotalFrames();
  mpeg.nDiscFormat = m_timeline->m_bDVD ? DISC_FORMAT_DVD : DISC_FORMAT_SVCD;
  mpeg.nAspect = m_timeline->GetEncodeAspectCode();
  CopyPath(mpeg.szPipeName, sizeof mpeg.szPipeName, Mpeg2PipeName());
  CMpegEncoder video;
  CAC3EncoderSE ac3;
  CMP2Encoder mp2;
  // Both audio encoders exist but only the chosen one is started; the base reference lets the
  // result check below ignore which it was.
  CDiscAudioEncoder& audio = m_ac3 ? static_cast<CDiscAudioEncoder&>(ac3) : mp2;
  // The timeline closes the sound pipe after its last sample: the encoder reads to that end.
  const ULONGLONG soundBytes = ~0ULL;
  if (m_ac3) {
    _AC3_ENCODE_SE_PARAM param;
    FillAudioParam(param, soundRead, g_hEncodeCancelEvent, audioDone.handle, soundBytes, m_notify, 44100,
                   m_audio);
    param.nChannels = 2;
    param.nOutputRate = 48000;
    ac3.StartEncode(param);
  } else {
    _MP2_ENCODE_PARAM param;
    FillAudioParam(param, soundRead, g_hEncodeCancelEvent, audioDone.handle, soundBytes, m_notify, 44100,
                   m_audio);
    mp2.StartEncode(param);
  }
  video.StartEncode(mpeg);
  const HANDLE encoders[2] = {videoDone.handle, audioDone.handle};
  // However the rest goes, the encoders end before they go out of scope: a closed pipe or the
  // cancel event ends them.
  struct EndEncoders {
    const HANDLE* events;
    // This wait has no time limit, so each return after this point must have the pipes closed or
    // the cancel event set, or it would hang here.
    ~EndEncoders() { WaitForMultipleObjects(2, events, TRUE, INFINITE); }
  } endEncoders{encoders};

  // Waits until the video encoder reports its start, looking for a cancel at the same time; the
  // 200 ms timeout paces the loop. The timeline has not been given the pipes yet, so both failure
  // exits close them here.
  for (;;) {
    if (WaitForSingleObject(g_hEncodeCancelEvent, kStartPollMs) == WAIT_OBJECT_0) {
      DisconnectNamedPipe(frames);
      CloseHandle(frames);
      CloseHandle(soundWrite);
      return false;
    }
    // m_bStartSucceeded means something only once the start has been reported.
    if (!video.m_bStartReported) continue;
    if (video.m_bStartSucceeded) break;
    SetAlbumEncodeFailure("Failed while encoding\n%s", video.GetErrorText().GetString());
    // Ends the audio encoder too, which is already running. The caller tells this from a user's
    // cancel by g_bEncodeCancelled, so the failure text survives.
    SetEvent(g_hEncodeCancelEvent);
    CloseHandle(frames);
    CloseHandle(soundWrite);
    return false;
  }

  CYUVLib writer(1);
  bool writerReady = false;
  const double rate = m_timeline->GetEncodeFrameRate();
  // The YUV stream is opened at the first frame, when its width and height are known. The lambda
  // holds writer, writerReady and rate by reference, so Encode must stay in scope until the
  // timeline has finished calling it.
  m_timeline->SetFrameSink([&, frames](const BYTE* bits, int w, int h) -> BOOL {
    if (!writerReady) {
      if (!writer.InitYUV(frames, w, h, rate, RGB(0, 0, 0), 1)) return FALSE;
      writerReady = true;
    }
    return writer.AppendFrame(bits, w, h, 1, nullptr);
  });
  // From here on the timeline closes both pipes however its decode ends.
  if (m_timeline->EncodeIt(frames, soundWrite) < 0) {
    SetAlbumEncodeFailure("Failed while encoding");
    return false;
  }
  // Waits for the timeline's done event alone, while window messages are still handled.
  const bool waited = WaitEventsPumpMessages(1, g_hEncodeDoneEvents) != 0;
  if (!waited || IsSet(g_hEncodeCancelEvent)) return false;
  // The decode is over and its pipe ends are closed; the encoders still have to work off what is
  // buffered before their results can be read.
  WaitForMultipleObjects(2, encoders, TRUE, INFINITE);
  // An encoder's own error is reported ahead of a decode error, and the video encoder's ahead of
  // the audio encoder's.
  if (!video.IsSucceeded() || !audio.IsSucceeded()) {
    SetAlbumEncodeFailure("Failed while encoding\n%s",
                          (!video.IsSucceeded() ? video.GetErrorText() : audio.GetErrorText()).GetString());
    return false;
  }
  // Anything but S_OK counts as failure, including other success codes.
  if (m_timeline->GetDecodeResult() != S_OK) {
    SetAlbumEncodeFailure("Failed while encoding\nThe clips could not be decoded (0x%08x).",
                          static_cast<unsigned>(m_timeline->GetDecodeResult()));
    return false;
  }
  return true;
}

bool MovieAlbumRun::Multiplex() {
  const int disc = m_timeline->m_bDVD ? DISC_FORMAT_DVD : DISC_FORMAT_SVCD;
  CMultiplex mux;  // reports no progress: see the photo album's multiplex
  int result = mux.Multiplex(m_mpg, m_m2v, m_audio, disc, g_hEncodeCancelEvent, 0);
  // The second attempt, with the last argument 1, is made only when the first returned -1, left an
  // empty file and was not cancelled. A first result of -1 with data in the file goes on to the
  // size check below.
  if (result == -1 && FileSizeOf(m_mpg.GetString()) == 0 && !IsSet(g_hEncodeCancelEvent)) {
    result = mux.Multiplex(m_mpg, m_m2v, m_audio, disc, g_hEncodeCancelEvent, 1);
    if (result == -1 && !IsSet(g_hEncodeCancelEvent)) {
      SetAlbumEncodeFailure("Error while mplex file : %s\n%s", m_mpg.GetString(),
                            mux.GetErrorText().GetString());
      return false;
    }
  }
  // A cancel is checked before the size, so that a file cut short by it is not reported as a
  // multiplexing error.
  if (IsSet(g_hEncodeCancelEvent)) return false;
  if (FileSizeOf(m_mpg.GetString()) == 0) {
    WriteLog("Moive Album mplex failed(2)");
    SetAlbumEncodeFailure("Error while mplex file : %s", m_mpg.GetString());
    return false;
  }
  return true;
}

}  // namespace

// A null pEncoded is replaced by a local, so Run can write through it unchecked. A null or
// non-movie album returns 0 before *pEncoded is touched. Flag 1 selects AC3 sound, any other value
// MP2.
int EncodeMovieAlbumToMpeg(CDVDAlbumBase* pAlbum, int* pEncoded, HWND hNotifyWnd, int nEncodeFlag) {
  int encoded = 0;
  if (pEncoded == nullptr) pEncoded = &encoded;
  ClearAlbumEncodeFailure();
  if (pAlbum == nullptr || !pAlbum->IsMovieAlbum()) return 0;
  *pEncoded = 0;
  int result = 0;
  {
    // The inner scope destroys the run, and with it the global timeline, before the cancel state
    // is examined.
    MovieAlbumRun run(static_cast<CDVDAlbumMovie*>(pAlbum), hNotifyWnd, nEncodeFlag);
    result = run.Run(pEncoded);
  }
  // A user's cancel is no error to show, so its text is dropped. The event alone is not enough,
  // since Encode also sets it when the video encoder fails to start.
  if (result == 0 && IsSet(g_hEncodeCancelEvent) && g_bEncodeCancelled) ClearAlbumEncodeFailure();
  return result;
}

int EncodeMovieAlbumForDVD(CDVDAlbumBase* pAlbum, int* pEncoded) {
  return EncodeMovieAlbumToMpeg(pAlbum, pEncoded, g_hEncodeNotifyWnd, 1);
}
