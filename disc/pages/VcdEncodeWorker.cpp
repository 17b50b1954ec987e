#include "disc/pages/VcdEncodeWorker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/AlbumMpeg.h"
#include "disc/pages/AlbumStreams.h"
#include "disc/pages/BurnPageRules.h"
#include "disc/pages/DiscMenuContent.h"
#include "disc/pages/DlgProgress.h"
#include "disc/pages/JobSaveNote.h"
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/VcdDiscLayout.h"
#include "disc/pages/VcdStills.h"
#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/SingleFlag.h"
#include "modules/data/ZwQuery.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/log/Log.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "render/PhotoCache.h"
#include "render/SlideEncoder.h"
#include "render/SlidePictures.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "shell/MainDlgRules.h"

namespace {

std::mutex g_failureLock;
CString g_failure;  // guarded by g_failureLock

bool IsSet(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

bool JobCancelled() {
  return g_bEncodeCancelled != 0 || IsSet(g_hEncodeCancelEvent);
}

void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (window != nullptr) PostMessage(window, message, wParam, lParam);
}

CString ProgramFile(const char* name) {
  CString folder = GetProject()->Get_strExeFilePath();
  while (!folder.IsEmpty() &&
         (folder[folder.GetLength() - 1] == '/' || folder[folder.GetLength() - 1] == '\\'))
    folder = folder.Left(folder.GetLength() - 1);
  return folder + "/" + name;
}

constexpr DWORD kAudioPipeBytes = 10485760;

// An album's streams while its run has not ended well: a cancel or failure removes them, as the
// next run makes them anew and a finished job keeps only the streams of finished albums.
class AlbumStreamFiles {
 public:
  explicit AlbumStreamFiles(std::vector<CString> paths) : m_paths(std::move(paths)) {}
  ~AlbumStreamFiles() {
    if (m_kept) return;
    for (const CString& path : m_paths) DeleteFile(path);
  }
  AlbumStreamFiles(const AlbumStreamFiles&) = delete;
  AlbumStreamFiles& operator=(const AlbumStreamFiles&) = delete;
  void Keep() { m_kept = true; }

 private:
  std::vector<CString> m_paths;
  bool m_kept = false;
};

// The slide encoder draws the frames for the screen's shape (square pixels at the frame's height;
// without correction the 480-wide output size itself) and the stream says that shape.
pictavo::encoders::DiscPicture SvcdPicture(bool pal, int correction) {
  return pictavo::encoders::DiscPictureOf(DISC_FORMAT_SVCD, pal, correction);
}

// The album's music as MPEG-1 layer II at 44.1 kHz into `output`; false with the reason set.
bool EncodeSvcdAudio(CDVDAlbumImage* album, const CString& output) {
  const DWORD lengthMs = album->GetEncodeMusicLength();
  WriteLog("SVCD Audio duration:%d seconds, Loop %d", static_cast<int>(lengthMs / 1000),
           album->Get_dwTransDurationType() == 0 ? 1 : 0);
  for (int m = 0; m < album->GetMusicCount(); ++m) {
    const _AUDIO_SOURCE* music = album->GetMusic(m);
    WriteLog("\tAudio Item %d: dur=%u off=%u filedur=%u file=%s ", m,
             static_cast<unsigned>(music->GetClipLength()), static_cast<unsigned>(music->nStartPos),
             static_cast<unsigned>(music->nSourceLength), music->strPathName.GetString());
  }
  WriteLog("Encoding audio begin...");
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, kAudioPipeBytes)) {
    constexpr UINT IDS_AUDIO_PIPE_FAILED = 63608, IDS_ERROR_CAPTION = 63609;
    ::MessageBox(g_hEncodeNotifyWnd,
                 LoadLangString(IDS_AUDIO_PIPE_FAILED, "Create pipe error in EncodeAAlbum function(2)!"),
                 LoadLangString(IDS_ERROR_CAPTION, "Error"), MB_OK);
    SetVcdFailure("The sound pipe could not be made.");
    return false;
  }
  HANDLE done[2] = {g_hEncodeDoneEvents[2], g_hEncodeDoneEvents[3]};
  for (HANDLE event : done) ResetEvent(event);
  _DSTLAUDIO_DECODE_IMAGEALBUM_PARAM decode{};
  decode.pAlbum = album;
  decode.hNotifyWnd = g_hEncodeNotifyWnd;
  decode.hCancelEvent = g_hEncodeCancelEvent;
  decode.hDoneEvent = done[0];
  decode.hPipe = writeEnd;
  decode.nSampleRate = 44100;
  decode.dwMusicLength = lengthMs;
  decode.nChannels = 2;
  decode.nReserved2 = decode.nReserved3 = 1;
  _MP2_ENCODE_PARAM mp2{};
  mp2.hInput = readEnd;
  mp2.hCancelEvent = g_hEncodeCancelEvent;
  mp2.hDoneEvent = done[1];
  mp2.nPcmBytes = static_cast<ULONGLONG>(lengthMs) * 44100 * 4 / 1000;
  mp2.hNotifyWnd = g_hEncodeNotifyWnd;
  mp2.nSampleRate = 44100;
  std::strncpy(mp2.szOutputFile, output.GetString(), sizeof(mp2.szOutputFile) - 1);
  CDSTLAudio decoder;
  CMP2Encoder encoder;
  g_nEncodeWaitEvents = 0;
  if (!encoder.StartEncode(mp2)) {
    CloseHandle(writeEnd);
    SetVcdFailure("The sound encoder could not be started: " + encoder.GetErrorText());
    return false;
  }
  if (!decoder.StartDecode(decode)) {
    CloseHandle(writeEnd);
    SetEvent(done[0]);
  }
  const int waited = WaitEventsPumpMessages(2, done);
  if (!waited || JobCancelled()) return false;
  WriteLog("Encoding audio finished.");
  // An album without music has no sound file: the multiplex takes "default.mp2".
  return true;
}

}  // namespace

CWyxSingleFlag& GetVcdEncodeAndBurnFlag() {
  static CWyxSingleFlag flag("VCDEncodeAndBurn");
  return flag;
}

// One log line, time-stamped as every other: the text's line breaks become spaces.
void LogVcdError(const CString& what) {
  std::string line = what.GetString();
  std::replace(line.begin(), line.end(), '\n', ' ');
  WriteErrorLog("%s", line.c_str());
}

void PostVcdError(HWND window, const CString& what) {
  if (window == nullptr) return;
  char* text = strdup(what.GetString());
  if (!PostMessage(window, WM_VCD_ENCODE_ERROR, reinterpret_cast<WPARAM>(text), 0)) std::free(text);
}

void SetVcdFailure(const CString& what) {
  std::lock_guard guard(g_failureLock);
  g_failure = what;
}

CString TakeVcdFailure() {
  CString what;
  {
    std::lock_guard guard(g_failureLock);
    what = g_failure;
    g_failure.Empty();
  }
  return burn_page::TempFolderFailure(what.View(), pictavo::encoders::DiskFullSeen(),
                                      GetProject()->Get_strTempFilePath().View())
      .c_str();
}

bool FitsRecordPath(const CString& path, CString& why) {
  constexpr int kField = 260;
  if (path.GetLength() < kField) return true;
  why.Format(LoadLangFormat(IDS_VCD_PATH_TOO_LONG), kField, path.GetString());
  WriteErrorLog("Path too long for its %d-byte field: %s", kField, path.GetString());
  return false;
}

void WaitForMenuEncoding() {
  g_dvdMenu.WaitForDVDMenuFinished();
}

int EncodeSvcdAlbum(CDVDAlbumImage* album, int* encoded, int encoderFlag) {
  *encoded = 0;
  CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA& options = *project->GetOptionsData();
  const bool pal = options.nTVSystem == 1;
  const CString base = album->Get_strEncodeFileAllName();
  const CString video = base + ".m2v", audio = base + ".mp2", stream = base + ".mpg";
  CString why;
  for (const CString& path : {video, audio, stream})
    if (!FitsRecordPath(path, why)) {
      SetVcdFailure(why);
      return 0;
    }
  // Declared before the encoders' wait: the files go only once every encoder has let them go.
  AlbumStreamFiles streams({video, audio, stream});
  WriteLog("SVCD Slideshow duration:%d seconds", album->GetTotalLength());
  const int frames = project->Get_nFramesPerSecond() * album->GetTotalLength();
  if (!EncodeSvcdAudio(album, audio)) return 0;

  HANDLE pipe = CreateNamedPipeA(CDVDProject::g_m_strMPEG2DumpPipeName, PIPE_ACCESS_DUPLEX,
                                 PIPE_TYPE_BYTE | PIPE_WAIT, 255, 8192, 8192, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    WriteErrorLog("CreateNamedPipe for mpeg2enc failed: %d\n", static_cast<int>(GetLastError()));
    SetVcdFailure("The pipe of the MPEG encoder could not be made.");
    return 0;
  }
  HANDLE done[2] = {g_hEncodeDoneEvents[0], g_hEncodeDoneEvents[1]};
  // A cancel waits for the slide encoder's and the MPEG encoder's done events until they ended.
  const EncodeWaitScope wait(2);
  _Mpeg2EncThreadParam param{};
  param.hPipe = pipe;
  std::strncpy(param.szOutputFile, video.GetString(), sizeof(param.szOutputFile) - 1);
  param.hNotifyWnd = g_hEncodeNotifyWnd;
  param.hCancelEvent = g_hEncodeCancelEvent;
  param.hDoneEvent = done[1];
  param.nPAL = pal ? 1 : 0;
  param.nFrames = frames;
  param.nDiscFormat = DISC_FORMAT_SVCD;
  param.nAspect = SvcdPicture(pal, options.nAspectCorrection).aspect;
  param.nEncoderFlag = encoderFlag;
  param.nReserved308 = param.nReserved312 = 1;
  std::strncpy(param.szPipeName, CDVDProject::g_m_strMPEG2DumpPipeName.GetString(),
               sizeof(param.szPipeName) - 1);
  if (wait.Cancelled() || JobCancelled()) {
    CloseHandle(pipe);
    return 0;
  }
  CMpegEncoder mpeg;
  // The "Writing SVCD" bar follows the frames of each album.
  mpeg.SetMessageNotify(WM_ENCODE_FRAME_PROGRESS, g_hEncodeNotifyWnd);
  if (!mpeg.StartEncode(param)) {
    CloseHandle(pipe);
    SetVcdFailure("The MPEG encoder could not be started.");
    return 0;
  }
  while (!mpeg.m_bStartReported && !JobCancelled()) WaitForSingleObject(done[1], 200);
  if (!mpeg.m_bStartSucceeded || JobCancelled()) {
    CloseHandle(pipe);
    WaitEventsPumpMessages(1, &done[1]);
    if (!JobCancelled()) SetVcdFailure("The MPEG encoder did not start: " + mpeg.GetErrorText());
    return 0;
  }
  CSlideEncoder slides(1);
  const SIZE render = SvcdPicture(pal, options.nAspectCorrection).display;
  slides.SetOutputSize(480, pal ? 576 : 480, pal ? 1 : 0, options.bCropEnable ? options.nCropRatio : 0);
  slides.SetRenderSize(static_cast<int>(render.cx), static_cast<int>(render.cy));
  _tagSlideEncodeParam slideParam{album, g_hEncodeNotifyWnd, g_hEncodeCancelEvent, done[0], pipe, 0, 0, TRUE};
  if (!slides.Start(slideParam)) {
    CloseHandle(pipe);
    SetEvent(done[0]);
  }
  const int waited = WaitEventsPumpMessages(2, done);
  if (!waited || JobCancelled()) return 0;
  if (!mpeg.IsSucceeded()) {
    SetVcdFailure("The album's video could not be encoded: " + mpeg.GetErrorText());
    return 0;
  }

  const CString sound =
      pictavo::encoders::FileSizeOf(audio.GetString()) > 0 ? audio : ProgramFile("default.mp2");
  CMultiplex mux;
  // Time stamps made anew from the start: the elementary streams carry none, and a track needs
  // them on its access points.
  mux.Multiplex(stream, video, sound, DISC_FORMAT_SVCD, g_hEncodeCancelEvent, 1);
  if (JobCancelled()) return 0;
  if (pictavo::encoders::FileSizeOf(stream.GetString()) == 0) {
    WriteLog("Try to multiplex video and audio again...");
    mux.Multiplex(stream, video, sound, DISC_FORMAT_SVCD, g_hEncodeCancelEvent, 1);
    if (JobCancelled()) return 0;
  }
  if (pictavo::encoders::FileSizeOf(stream.GetString()) == 0) {
    // Nothing to put on the disc: the album fails instead of being left out silently.
    WriteErrorLog("SVCD multiplex of %s made nothing: %s", stream.GetString(),
                  pictavo::log::OneLine(mux.GetErrorText().View()).c_str());
    SetVcdFailure("The album's stream " + stream + " could not be made: " + mux.GetErrorText());
    return 0;
  }
  if (options.bDeleteIntermediateFiles) {
    // Joined into the album's stream; "default.mp2" is the program's and never the album's.
    CZwQuery::DeleteFileFromFileName(audio, 1);
    CZwQuery::DeleteFileFromFileName(video, 1);
  }
  streams.Keep();
  *encoded = 1;
  CZwQuery::CloseFileHandleFromFileName(stream);
  return 1;
}

int EncodeMovieAlbumForVcd(CDVDAlbumBase* album, int* encoded, HWND window) {
  const int made = EncodeMovieAlbumToMpeg(album, encoded, window, 0);
  if (!made && !JobCancelled()) SetVcdFailure(GetAlbumEncodeFailure());
  return made;
}

int EncodeVcdMenus(VideoCDJob* job) {
  CDVDProject* project = GetProject();
  // The project's own template, whether or not the menu page ever ran in this run.
  UseProjectMenuTemplate(project->GetMenuTemplateName(), CDVDProject::GetExeFilePath());
  if (job != nullptr && job->albumsPerMenuPage <= 0)
    job->albumsPerMenuPage = g_dvdMenu.GetMaxAlbumCountPerPage();
  const bool pal = project->GetOptionsData()->nTVSystem == 1;
  g_dvdMenu.SetM2VParameters_AX(CDVDProject::GetEmVideoEncodeEngine() == 0 ? 1 : 0, 1);
  // A Video CD is 4:3: a 16:9 menu keeps its shape as a band across the middle of the frame.
  const bool videoCd = project->GetOutputDiscFormat() == DVD_OUTPUT_VCD;
  const int lines = pal ? 576 : 480;
  const bool band = videoCd && project->GetOptionsData()->nAspectCorrection == 2;
  g_dvdMenu.SetTVScreenSize(704, band ? (lines * 3 / 4) & ~1 : lines, pal ? TRUE : FALSE);
  g_dvdMenu.SetYUVSize(704, lines);
  g_dvdMenu.SetNotifyWnd(g_hEncodeNotifyWnd);
  g_dvdMenu.SetEventHandle(g_hEncodeCancelEvent);
  g_dvdMenu.SetEncodeFolder(project->Get_strTempFilePath());
  pictavo::menu::MenuContent content = pictavo::disc::MenuContentForEncoding(*project);
  // The menu lists the albums the disc holds (a Video CD's photo albums), in the disc's order.
  std::vector<pictavo::menu::AlbumEntry> onDisc;
  for (int a : DiscAlbumIndices(videoCd))
    if (a < static_cast<int>(content.albums.size())) onDisc.push_back(std::move(content.albums[a]));
  content.albums = std::move(onDisc);
  g_dvdMenu.SetMenuContent(content);
  pictavo::disc::UseChosenBackground(*project);
  // The pages are laid out anew: the menu may have been laid out for other albums.
  g_dvdMenu.ProjectDataChanged();
  const BOOL made = videoCd ? g_dvdMenu.EncodeAllPages_VCD() : g_dvdMenu.EncodeAllPages_SVCD();
  if (!made && !JobCancelled()) SetVcdFailure(g_dvdMenu.GetEncodeError());
  return made;
}

UINT VCDEncodeAndBurnThread(LPVOID pParam) {
  auto* job = static_cast<VideoCDJob*>(pParam);
  CWyxSingleFlagAutoLock hold(GetVcdEncodeAndBurnFlag());
  if (job == nullptr) return 0;
  const HWND window = job->window;
  CDVDProject* project = GetProject();
  const bool videoCd = project->GetOutputDiscFormat() == DVD_OUTPUT_VCD;
  const int encoderFlag = CDVDProject::GetEmVideoEncodeEngine() != 1 ? 1 : 0;
  pictavo::encoders::ForgetDiskFull();
  TakeVcdFailure();
  pictavo::render::ForgetReplacedPhotos();  // the job's end names those of this job only
  pictavo::disc::ForgetUnusableBackground();
  disc_save::Forget();
  if (!ImageFilesCanBeMade(job)) {
    // Told before hours of encoding rather than after.
    WriteErrorLog("Video CD: the image files cannot be made in the folder of %s", job->cuePath);
    PostVcdError(window, CString("The disc image cannot be written to ") + job->cuePath);
    return 0;
  }
  Post(window, WM_VCD_STATUS_TEXT, IDS_VCD_ENCODING_ALBUMS, 0);
  // Between two albums the cache's worker would trim copies the next album reads.
  const pictavo::render::PhotoCachePause cachePaused;
  bool albumsDone = true, saveFailed = false;
  for (int i = 0; i < project->GetAlbumCount(); ++i) {
    if (JobCancelled()) {
      albumsDone = false;
      break;
    }
    CDVDAlbumBase* album = project->GetAlbum(i);
    if (videoCd && (album == nullptr || !album->IsImageAlbum())) {
      // Left out, as the user was told before the job: nothing is encoded, nothing succeeds.
      WriteLog("Video CD: album no. %d (%s) is left out: a Video CD holds photo albums only.", i + 1,
               album != nullptr ? album->Get_strAlbumName().GetString() : "");
      continue;
    }
    // The bar starts again with every album, before its text: "album no. 2" never shows the
    // last album's end.
    if (!videoCd) Post(window, WM_ENCODE_FRAME_PROGRESS, 0, 1);
    Post(window, WM_VCD_STATUS_TEXT, IDS_VCD_ENCODING_ALBUM, i + 1);
    const std::string streamKey =
        album != nullptr ? pictavo::disc::AlbumStreamKey(*project, *album, pictavo::disc::StreamFormat::kSvcd)
                         : std::string();
    int ok = 1;
    if (album != nullptr && album->IsImageAlbum()) {
      auto* photos = static_cast<CDVDAlbumImage*>(album);
      if (videoCd) {
        ok = EncodeVcdAlbumStills(i, photos, window);
      } else if (!pictavo::disc::AlbumStreamReusable(*album, streamKey)) {
        // Also a stream the DVD job made (same name) or one made with other settings.
        int encoded = 0;
        pictavo::disc::ForgetAlbumStream(*album);
        const size_t replacedBefore = pictavo::render::ReplacedPhotos().size();
        ok = EncodeSvcdAlbum(photos, &encoded, encoderFlag);
        // A stream with a placeholder in it is not the album's: the next job makes it again.
        if (ok && encoded && pictavo::render::ReplacedPhotos().size() == replacedBefore)
          pictavo::disc::RecordAlbumStream(*album, streamKey);
        if (ok && encoded) {
          album->Put_bEncodeDirty(0);
          CDVDProject::g_m_readwrite_callback = nullptr;
          CDVDProject::g_m_readwrite_callback_userdata = nullptr;
          const CString path = project->GetProjectFilePath().IsEmpty()
                                   ? TempProjectFileName(project->Get_strTempFilePath())
                                   : project->GetProjectFilePath();
          if (!project->SaveToFile(path)) {
            saveFailed = true;
            disc_save::NoteSkipped(CDVDProject::GetLastFileError());
          }
        }
      }
    } else if (album != nullptr && album->IsMovieAlbum() && !videoCd) {
      int encoded = 0;
      pictavo::disc::ForgetAlbumStream(*album);
      ok = EncodeMovieAlbumForVcd(album, &encoded, window);
      if (ok && encoded) pictavo::disc::RecordAlbumStream(*album, streamKey);
    }
    if (!ok) {
      albumsDone = false;
      if (!JobCancelled()) {
        CString what;
        what.Format(TranslateDictionaryFormat("Album no. %d (%s) could not be encoded."), i + 1,
                    album != nullptr ? album->Get_strAlbumName().GetString() : "");
        const CString why = TakeVcdFailure();
        if (!why.IsEmpty()) what += "\n" + why;
        LogVcdError(what);
        PostVcdError(window, what);
      }
      break;
    }
    Post(window, WM_VCD_STATUS_TEXT, IDS_VCD_ALBUM_ENCODED, i + 1);
  }
  int result = 0;
  if (albumsDone) {
    Post(window, WM_VCD_STATUS_TEXT, IDS_VCD_ALBUMS_ENCODED, 0);
    Post(window, WM_VCD_MENU_ENCODING);
    const int menus = EncodeVcdMenus(job);
    Post(window, WM_VCD_MENU_ENCODED);
    if (!menus) {
      if (!JobCancelled()) {
        CString what = "The disc menu could not be encoded.";
        const CString why = TakeVcdFailure();
        if (!why.IsEmpty()) what += "\n" + why;
        LogVcdError(what);
        PostVcdError(window, what);
      }
      if (saveFailed) project->Put_bDirty(1);
      return static_cast<UINT>(-1);
    }
    const int built = videoCd ? BuildVcdImage(job) : BuildSvcdImage(job);
    if (built == 0) Post(window, WM_VCD_WORKER_FAILED);
  }
  if (saveFailed) project->Put_bDirty(1);
  return static_cast<UINT>(result);
}
