// Photo albums as disc program streams. See AlbumMpeg.h.
#include "disc/pages/AlbumMpeg.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/SubtitleFiles.h"
#include "modules/data/AudioParams.h"
#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ZwQuery.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"
#include "render/SlideEncoder.h"

using pictavo::disc::ClearAlbumEncodeFailure;
using pictavo::disc::CopyPath;
using pictavo::disc::Mpeg2PipeName;
using pictavo::disc::SetAlbumEncodeFailure;
using pictavo::encoders::FileSizeOf;
using pictavo::encoders::FillAudioParam;

namespace {

// Held just while the text is stored, emptied or copied out; the log is written before it is
// taken.
std::mutex g_failureLock;
CString g_strFailure;  // guarded by g_failureLock

// Added to the task's frame total when the album has no photos: 10 seconds of title and credits
// then count as 25.
constexpr int kNoPhotosSeconds = 15;
constexpr DWORD kStartPollMs = 200;

// The zero timeout makes this a look and not a wait. A null event counts as not set.
bool IsSet(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

void SignalAllDone() {
  for (HANDLE event : g_hEncodeDoneEvents)
    if (event != nullptr) SetEvent(event);
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the format came as a CFormatText
void pictavo::disc::SetAlbumEncodeFailureValues(CFormatText format, ...) {
  // A longer message is cut to 2047 characters; vsnprintf still ends it with a null.
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format.GetText(), args);
  va_end(args);
  // One log line, time-stamped as every other; the text keeps its line breaks for the box.
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  // Logged through "%s", because a percent sign in a path or an encoder's words would otherwise be
  // read as a format.
  WriteErrorLog("%s", line.c_str());
  std::lock_guard guard(g_failureLock);
  g_strFailure = text;
}
#pragma GCC diagnostic pop

void pictavo::disc::ClearAlbumEncodeFailure() {
  std::lock_guard guard(g_failureLock);
  g_strFailure.Empty();
}

// Returns a copy made under the lock, so the caller's text does not change when another thread
// records a failure.
CString GetAlbumEncodeFailure() {
  std::lock_guard guard(g_failureLock);
  return g_strFailure;
}

namespace pictavo::disc {

CString Mpeg2PipeName() {
  return CDVDProject::g_m_strMPEG2DumpPipeName.IsEmpty() ? CString("\\\\.\\pipe\\zorv_vqrtz_mpeg2enc_pp")
                                                         : CDVDProject::g_m_strMPEG2DumpPipeName;
}

// strncpy writes no null when the text fills the field, hence the explicit one. A longer text is
// cut without notice, and size must be at least 1, as size - 1 would wrap at 0.
void CopyPath(char* field, size_t size, const CString& text) {
  std::strncpy(field, text.GetString(), size - 1);
  field[size - 1] = '\0';
}

// Only 2 selects the Super Video CD picture; any other format gets the DVD one. With correction 0
// a Super Video CD album is still rendered at the DVD frame's size, while its output stays the
// smaller frame.
AlbumGeometry PhotoAlbumGeometry(bool pal, int correction, int discFormat) {
  const pictavo::encoders::DiscPicture picture =
      pictavo::encoders::DiscPictureOf(discFormat == 2 ? DISC_FORMAT_SVCD : DISC_FORMAT_DVD, pal, correction);
  // Without a correction the photos are laid out at the DVD frame's own size.
  const SIZE render =
      correction == 0 ? pictavo::encoders::DiscFrameSize(DISC_FORMAT_DVD, pal) : picture.display;
  return AlbumGeometry{picture.frame, render, picture.aspect};
}

}  // namespace pictavo::disc

namespace {

// One photo album's run: its files, its parties and how it ends.
class PhotoAlbumRun {
 public:
  PhotoAlbumRun(CDVDAlbumImage* album, int encoderFlag) : m_album(album), m_encoderFlag(encoderFlag) {}
  int Run(int* pEncoded);

 private:
  // The steps run in this order, each on the files the earlier ones left. A step returns false to
  // end the run, and Run then calls Fail. Unless the run was cancelled or a wait broke off, the
  // step has recorded its reason by then.
  bool EncodeAudio();
  bool EncodeVideo();
  bool Multiplex();
  bool AddSubtitles();
  // Fails the album: the pipe closed, every done event set, no partial output left.
  int Fail();
  bool Cancelled() const { return IsSet(g_hEncodeCancelEvent); }
  // For a run that goes well, where the user's option decides. Fail removes the streams whatever
  // the option says.
  void DeleteIntermediate(const CString& path) const {
    if (m_deleteFiles) CZwQuery::DeleteFileFromFileName(path, 1);
  }

  CDVDAlbumImage* m_album;
  int m_encoderFlag;
  CDVDProject* m_project = GetProject();
  bool m_pal = false;
  // These values stand when the project has no options data: no PAL, correction 1, crop ratio 10
  // and intermediate files kept.
  int m_correction = 1;
  int m_cropRatio = 10;
  bool m_deleteFiles = false;
  int m_discFormat = 0;
  int m_sampleRate = 48000;
  CString m_base, m_ac3, m_m2v, m_temp, m_mpg;
  HANDLE m_pipe = INVALID_HANDLE_VALUE;  // ours until the slide encoder takes it
};

// Called after the failed step has returned, so that step's local encoders are already destroyed
// when the pipe and the files go.
int PhotoAlbumRun::Fail() {
  // Still valid only if the run ended before the slide encoder took the pipe over; after that,
  // closing it here would be a second close.
  if (m_pipe != INVALID_HANDLE_VALUE) {
    // Flushed first, because disconnecting discards whatever the client has not read yet.
    FlushFileBuffers(m_pipe);
    DisconnectNamedPipe(m_pipe);
    CloseHandle(m_pipe);
    m_pipe = INVALID_HANDLE_VALUE;
  }
  // A step can fail before its workers exist, and then no worker would set these events; a wait on
  // them must end all the same.
  SignalAllDone();
  // The streams of a run that did not end well are no one's: the next run makes them anew.
  for (const CString& path : {m_mpg, m_temp, m_ac3, m_m2v}) DeleteFile(path);
  return 0;
}

int PhotoAlbumRun::Run(int* pEncoded) {
  const _PROJECT_OPTIONS_DATA* options = m_project->GetOptionsData();
  if (options != nullptr) {
    m_pal = options->nTVSystem == 1;
    m_correction = options->nAspectCorrection;
    m_cropRatio = options->nCropRatio;
    m_deleteFiles = options->bDeleteIntermediateFiles != 0;
  }
  m_discFormat = m_project->GetOutputDiscFormat();
  // The decoder and the encoder are both given this rate, and EncodeAudio works out its byte count
  // from it; the three must agree.
  m_sampleRate = m_discFormat == DISC_FORMAT_SVCD ? 44100 : 48000;
  // A base of "/tmp/a" gives "/tmp/a.ac3", "/tmp/a.m2v", "/tmp/a_temp.mpg" and "/tmp/a.mpg".
  m_base = m_album->Get_strEncodeFileAllName();
  m_ac3 = m_base + ".ac3";
  m_m2v = m_base + ".m2v";
  m_temp = m_base + "_temp.mpg";
  m_mpg = m_base + ".mpg";

  WriteLog("Encoding album file begin...");
  WriteLog("Album options data:");
  WriteLog("\tnCorrection = %d", m_correction);
  WriteLog("\tnCropRatio = %d", m_cropRatio);
  WriteLog("Slideshow duration:%d seconds", m_album->Get_nSlideshowLen(-1));
  WriteLog("Audio duration:%d seconds, Loop %d", m_album->GetMusicTimeLen(),
           m_album->Get_dwTransDurationType() == 0 ? 1 : 0);
  for (int i = 0; i < m_album->GetMusicCount(); ++i) {
    const _AUDIO_SOURCE* music = m_album->GetMusic(i);
    WriteLog("\tAudio Item %d: dur=%u off=%u filedur=%u file=%s ", i + 1,
             static_cast<unsigned>(music->GetClipLength()), static_cast<unsigned>(music->nTrimStart),
             static_cast<unsigned>(music->nSourceLength), music->strPathName.GetString());
  }
  // What an earlier run left is not this album's any more.
  DeleteFile(m_mpg);
  // An album without music writes no sound file, and Multiplex looks only at this file's size, so
  // an old one would end up as the sound of the new album.
  DeleteFile(m_ac3);

  if (!EncodeAudio() || !EncodeVideo() || !Multiplex()) return Fail();
  // With subtitles Multiplex has written m_temp, and AddSubtitles makes m_mpg from it. Without
  // them m_mpg is already the finished stream.
  if (m_album->HasSubtitle()) {
    if (!AddSubtitles()) return Fail();
  } else {
    WriteLog("multiplex audio and video finished successfully");
  }
  // Deleted only here, after the last step that reads them.
  DeleteIntermediate(m_ac3);
  DeleteIntermediate(m_m2v);
  DeleteIntermediate(m_temp);
  *pEncoded = 1;
  CZwQuery::CloseFileHandleFromFileName(m_mpg);
  return 1;
}

bool PhotoAlbumRun::EncodeAudio() {
  WriteLog("Encoding audio begin...");
  const DWORD musicMs = m_album->GetEncodeMusicLength();
  if (musicMs == 0) {
    // Nothing to hear: the multiplexer takes the program's silence instead.
    WriteLog("Encoding audio finished.");
    return true;
  }
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  // The pipe holds about 1 MB, and one minute of sound at 48000 is over 11 MB, so decoder and
  // encoder have to run at the same time: either one alone would block.
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 1 << 20)) {
    SetAlbumEncodeFailure("Create pipe error in EncodeAAlbum function(2)!");
    return false;
  }
  // A cancel waits for the decoder's and the encoder's done events until this step ends.
  const EncodeWaitScope wait(2);
  // Nobody has taken the pipe yet, so both ends are closed here. Once the two starts below are
  // called, the ends belong to the decoder and the encoder.
  if (wait.Cancelled()) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return false;
  }
  CDSTLAudio decoder;
  CAC3EncoderSE encoder;
  // Filled by position, so the order must follow the structure's fields. The decoder gets the
  // write end and done event 0, the encoder the read end and done event 1.
  const _DSTLAUDIO_DECODE_IMAGEALBUM_PARAM music{m_album,
                                                 g_hEncodeNotifyWnd,
                                                 g_hEncodeCancelEvent,
                                                 g_hEncodeDoneEvents[0],
                                                 0,
                                                 writeEnd,
                                                 m_sampleRate,
                                                 musicMs,
                                                 2,
                                                 1,
                                                 1};
  _AC3_ENCODE_SE_PARAM ac3;
  // The length of the sound in bytes, at 4 bytes for each pair of left and right samples: 60000 ms
  // at 48000 give 11520000. The product before the division is 11520000000, too large for 32 bits,
  // hence the casts.
  FillAudioParam(ac3, readEnd, g_hEncodeCancelEvent, g_hEncodeDoneEvents[1],
                 static_cast<ULONGLONG>(musicMs) * static_cast<ULONGLONG>(m_sampleRate) * 4 / 1000,
                 g_hEncodeNotifyWnd, m_sampleRate, m_ac3);
  ac3.nChannels = 2;
  const bool decoding = decoder.StartDecode(music) != 0;  // on failure it closed its end and set its event
  // Started even when the decoder was not: each sets its own event on failure, so the wait for
  // both still ends.
  encoder.StartEncode(ac3);                               // on failure it closed its end and set its event
  const bool waited = WaitEventsPumpMessages(2, g_hEncodeDoneEvents) != 0;
  // A cancel is not a failure and records no text. It is tested before the results, which a
  // stopped worker may have left as errors.
  if (!waited || Cancelled()) return false;
  const DWORD decoded = decoder.GetDecodeResult();
  // The decoder's pipe breaks when the encoder has ended before it (a file it could not write):
  // the encoder's failure is then the one that came first, and the music is fine.
  const bool pipeBroken = decoded == ERROR_BROKEN_PIPE || decoded == ERROR_NO_DATA;
  // The encoder is blamed when it failed and the decoder either finished well or merely lost its
  // reader. If the decoder failed for a reason of its own, such as an unreadable file, the next
  // test reports that instead, even though the encoder failed too.
  if (!encoder.IsSucceeded() && (pipeBroken || (decoding && decoded == NO_ERROR))) {
    SetAlbumEncodeFailure("The sound of the album %s could not be encoded.\n%s",
                          m_album->Get_strAlbumName().GetString(), encoder.GetErrorText().GetString());
    return false;
  }
  if (!decoding || decoded != NO_ERROR) {
    SetAlbumEncodeFailure("The music of the album %s could not be decoded (%s).",
                          m_album->Get_strAlbumName().GetString(), pictavo::SystemErrorText(decoded).c_str());
    return false;
  }
  if (!encoder.IsSucceeded()) {
    SetAlbumEncodeFailure("The sound of the album %s could not be encoded.\n%s",
                          m_album->Get_strAlbumName().GetString(), encoder.GetErrorText().GetString());
    return false;
  }
  WriteLog("Encoding audio finished.");
  return true;
}

bool PhotoAlbumRun::EncodeVideo() {
  // Made before the MPEG encoder starts, because the encoder is given the pipe's name to open.
  // Until the slide encoder takes it, every early return leaves it to Fail.
  m_pipe = CreateNamedPipeA(Mpeg2PipeName(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                            PIPE_UNLIMITED_INSTANCES, 8192, 8192, 0, nullptr);
  if (m_pipe == INVALID_HANDLE_VALUE) {
    WriteErrorLog("CreateNamedPipe for mpeg2enc failed: %d\n", static_cast<int>(GetLastError()));
    SetAlbumEncodeFailure("The frame pipe of the album %s could not be made (%s).",
                          m_album->Get_strAlbumName().GetString(),
                          pictavo::SystemErrorText(GetLastError()).c_str());
    return false;
  }
  const pictavo::disc::AlbumGeometry geometry =
      pictavo::disc::PhotoAlbumGeometry(m_pal, m_correction, m_discFormat);
  CSlideEncoder slides(TRUE);
  // Two sizes: the output size is the frame that is encoded, the render size the one the photos
  // are laid out in. They can differ, as PhotoAlbumGeometry shows.
  slides.SetOutputSize(geometry.output.cx, geometry.output.cy, m_pal ? 1 : 0, m_cropRatio);
  slides.SetRenderSize(geometry.render.cx, geometry.render.cy);
  // Slides, credits and title together make the length of the stream.
  const int seconds =
      m_album->Get_nSlideshowLen(-1) + m_album->Get_nCreditDuration() + m_album->Get_nTitleDuration();
  // Counted at the stream's rate, as the frame encoder counts them.
  g_nTaskFrames = static_cast<unsigned>(
      m_project->FramesOfSeconds(seconds + (m_album->GetImageCount() == 0 ? kNoPhotosSeconds : 0)));
  // Starts again at 0 for each album, or the count of the one before would carry over.
  g_nLastFrame = 0;

  // Zeroed first, so a field not set below is 0 and not whatever was on the stack.
  _Mpeg2EncThreadParam mpeg{};
  mpeg.hPipe = m_pipe;
  CopyPath(mpeg.szOutputFile, sizeof mpeg.szOutputFile, m_m2v);
  mpeg.hNotifyWnd = g_hEncodeNotifyWnd;
  mpeg.hCancelEvent = g_hEncodeCancelEvent;
  // Done event 1 is the MPEG encoder's and event 0 the slide encoder's. Sharing one would leave
  // the other unset and the wait for both without an end.
  mpeg.hDoneEvent = g_hEncodeDoneEvents[1];
  mpeg.nPAL = m_pal ? 1 : 0;
  mpeg.nFrames = m_project->FramesOfSeconds(seconds);
  // The encoder must know the frame it makes: a Super-Video-CD album's is 480 wide.
  mpeg.nDiscFormat = m_discFormat == DISC_FORMAT_SVCD ? DISC_FORMAT_SVCD : DISC_FORMAT_DVD;
  mpeg.nAspect = geometry.aspect;
  mpeg.nEncoderFlag = m_encoderFlag;
  mpeg.nReserved308 = 1;
  mpeg.nReserved312 = 1;
  CopyPath(mpeg.szPipeName, sizeof mpeg.szPipeName, Mpeg2PipeName());
  const EncodeWaitScope wait(2);
  // The pipe is still ours at this point, so Fail closes it.
  if (wait.Cancelled()) return false;
  CMpegEncoder encoder;
  // The frames encoded move the dialog's bars, as the frames rendered do.
  encoder.SetMessageNotify(WM_MENU_ENCODE_PROGRESS, g_hEncodeNotifyWnd);
  encoder.StartEncode(mpeg);

  // The frames may only go once ffmpeg has the pipe open.
  for (;;) {
    // The wait on the cancel event is also the pause between two looks at the encoder: a cancel
    // ends it at once, otherwise it lasts 200 ms.
    if (WaitForSingleObject(g_hEncodeCancelEvent, kStartPollMs) == WAIT_OBJECT_0) return false;
    // Looked at before m_bStartSucceeded, which says nothing until the start has been reported; a
    // slow start would otherwise pass for a failed one.
    if (!encoder.m_bStartReported) continue;
    if (encoder.m_bStartSucceeded) break;
    // Stops whoever watches the cancel event. This is no cancel by the user, and
    // g_bEncodeCancelled is not set here, which is how EncodeAAlbum knows to keep the message
    // recorded next.
    SetEvent(g_hEncodeCancelEvent);
    SetAlbumEncodeFailure("The MPEG encoder could not start for the album %s.\n%s",
                          m_album->Get_strAlbumName().GetString(), encoder.GetErrorText().GetString());
    return false;
  }
  const _tagSlideEncodeParam frames{
      m_album, g_hEncodeNotifyWnd, g_hEncodeCancelEvent, g_hEncodeDoneEvents[0], m_pipe, 0, DVD_OUTPUT_DVD,
      TRUE};
  // Cleared after the handle was copied into the parameters and before Start, so no later return
  // lets Fail close a handle it no longer owns.
  m_pipe = INVALID_HANDLE_VALUE;  // the slide encoder's from here on, whatever Start says
  const bool started = slides.Start(frames) != 0;
  // Waited for even when Start failed, so both done events have to be set in that case as well.
  const bool waited = WaitEventsPumpMessages(2, g_hEncodeDoneEvents) != 0;
  if (!waited || Cancelled()) return false;
  // ffmpeg's end explains a failed frame writer (its reader went away), so it is told first.
  if (!encoder.IsSucceeded()) {
    SetAlbumEncodeFailure("The video of the album %s could not be encoded.\n%s",
                          m_album->Get_strAlbumName().GetString(), encoder.GetErrorText().GetString());
    return false;
  }
  // Reached only when the MPEG encoder succeeded, so the fault lies with the frames themselves.
  if (!started || slides.GetResult() != NO_ERROR) {
    SetAlbumEncodeFailure("The frames of the album %s could not be made (%s).",
                          m_album->Get_strAlbumName().GetString(),
                          pictavo::SystemErrorText(slides.GetResult()).c_str());
    return false;
  }
  return true;
}

bool PhotoAlbumRun::Multiplex() {
  CString audio = m_ac3;
  // A size of 0 stands for a missing file as well as an empty one. The choice goes from the
  // album's own sound to the program's default.mp2 and then to an empty name, which means no
  // sound.
  if (FileSizeOf(m_ac3.GetString()) == 0) {
    audio = m_project->Get_strExeFilePath() + "/default.mp2";
    if (FileSizeOf(audio.GetString()) == 0) {
      WriteErrorLog("%s is missing: the album goes without sound", audio.GetString());
      audio.Empty();
    }
  }
  // The multiplexer's frame counts have no bar of their own (the compiler's progress message
  // is a percentage): it reports nothing.
  CMultiplex mux;
  WriteLog("multiplex audio and video started...");
  const CString& output = m_album->HasSubtitle() ? m_temp : m_mpg;
  int result = mux.Multiplex(output, m_m2v, audio, m_discFormat, g_hEncodeCancelEvent, 0);
  // Asked before the size, because a multiplexer stopped halfway may leave a file that is not
  // empty and would pass for a good one.
  if (Cancelled()) return false;
  // The first attempt is judged by its file alone and not by its result. Only an empty or missing
  // output leads to the second attempt, which differs in its last argument.
  if (FileSizeOf(output.GetString()) == 0) {
    WriteLog("Try multiplex video and audio again...");
    result = mux.Multiplex(output, m_m2v, audio, m_discFormat, g_hEncodeCancelEvent, 1);
    if (Cancelled()) return false;
    // There is no third attempt, so here an error result fails the album even if a file was
    // written.
    if (result == -1 || FileSizeOf(output.GetString()) == 0) {
      SetAlbumEncodeFailure("Error while multiplex audio and video.\n%s", mux.GetErrorText().GetString());
      return false;
    }
  }
  return true;
}

bool PhotoAlbumRun::AddSubtitles() {
  WriteLog("multiplex audio and video finished");
  // Both files must be written before the subtitle multiplexer runs. The script is not tried when
  // the control file failed, so the error reported is that of the first failure.
  if (!WriteSubpictureControlFile(m_album) || !WriteSubtitleScript(m_album)) {
    SetAlbumEncodeFailure("The subtitle files of the album %s could not be written (%s).",
                          m_album->Get_strAlbumName().GetString(),
                          pictavo::SystemErrorText(GetLastError()).c_str());
    return false;
  }
  WriteLog("multiplex subtitle started...");
  CSubpictureMux spu;
  // Has to be the name WriteSubpictureControlFile writes to, as the multiplexer opens the file by
  // it.
  const CString control = m_base + "_.xml";
  // Reads m_temp and writes m_mpg, so the stream without subtitles stays whole until the run ends.
  if (spu.SubPictureMux(1, m_temp, m_mpg, control, g_hEncodeCancelEvent) == -1) {
    WriteLog("multiplex subtitle failed");
    // A cancel can end the multiplexer with -1 too, and then no message is wanted.
    if (!Cancelled()) SetAlbumEncodeFailure("multiplex subtitle failed\n%s", spu.GetErrorText().GetString());
    return false;
  }
  if (Cancelled()) return false;
  DeleteIntermediate(control);
  // One picture for each cue, numbered from 0. The count is taken once, before the first deletion.
  for (int i = 0, count = static_cast<int>(SubtitleCues(*m_album).size()); i < count; ++i)
    DeleteIntermediate(SubtitlePicturePath(*m_album, i));
  // The multiplexer reported no error, but an empty result is still a failure; Fail then removes
  // it with the other streams.
  if (FileSizeOf(m_mpg.GetString()) == 0) {
    WriteLog("multiplex subtitle failed(2)");
    SetAlbumEncodeFailure("multiplex subtitle failed(2)");
    return false;
  }
  WriteLog("multiplex subtitle finished successfully");
  return true;
}

}  // namespace

int EncodeAAlbum(CDVDAlbumBase* pAlbum, int* pEncoded, int nEncoderFlag) {
  int encoded = 0;
  // With a null argument the flag goes to a local, so the code below can write it without asking.
  if (pEncoded == nullptr) pEncoded = &encoded;
  *pEncoded = 0;
  // Cleared before the argument is tested, so a refused call returns 0 without the message of an
  // earlier album.
  ClearAlbumEncodeFailure();
  if (pAlbum == nullptr || !pAlbum->IsImageAlbum()) return 0;
  // The cast is valid because IsImageAlbum was tested just above.
  PhotoAlbumRun run(static_cast<CDVDAlbumImage*>(pAlbum), nEncoderFlag);
  const int result = run.Run(pEncoded);
  // Both conditions are needed: a failed encoder start sets the cancel event as well, and its
  // message must reach the user. Only a cancel that also set g_bEncodeCancelled drops the text.
  if (result == 0 && IsSet(g_hEncodeCancelEvent) && g_bEncodeCancelled) ClearAlbumEncodeFailure();
  return result;
}
