/*
 * Makes the still items of a Video CD album and encodes single pictures for the menu pages. A
 * photo is composed with its theme, sent as one frame through a named pipe to the MPEG encoder,
 * and its full and quarter streams are multiplexed into one item whose stream ids are then
 * rewritten. An album goes through all its full pictures, then all its quarter pictures, then the
 * multiplexing. The encodes share one pipe name and one done event, so they must run one after
 * another. A failure hands its reason back in `why`; a cancel returns without one.
 */
#include "disc/pages/VcdStills.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/VcdEncodeWorker.h"
#include "modules/data/AlbumEffect.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ZwQuery.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/files/BoxFilter.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "modules/yuv/YUVLib.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "services/LangFormat.h"

namespace {

// The distance from one pack to the next in a multiplexed item; RenumberVideoStream steps through
// the file by it.
constexpr size_t kPackBytes = 2324;

bool IsSet(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// Polled between the steps of a still, because either the flag or the event may carry the cancel.
bool JobCancelled() {
  return g_bEncodeCancelled != 0 || IsSet(g_hEncodeCancelEvent);
}

CString TempFolder() {
  CString folder = GetProject()->Get_strTempFilePath();
  while (!folder.IsEmpty() &&
         (folder[folder.GetLength() - 1] == '/' || folder[folder.GetLength() - 1] == '\\'))
    folder = folder.Left(folder.GetLength() - 1);
  return folder;
}

// `photo` counts from 1. The name holds no album number, so the next album overwrites these
// pictures: an album must be multiplexed before another is encoded.
CString StillPath(int photo, bool quarter) {
  CString path;
  path.Format("%s/temp_%02d_%s.m1v", TempFolder().GetString(), photo, quarter ? "x" : "d");
  return path;
}

// The album's theme over its stills, as the video lays it over its frames; for an album without
// one it draws nothing. Drawn on the job's thread only.
class StillTheme {
 public:
  StillTheme(CDVDAlbumImage& album, SIZE box, bool log) : m_effect(album.GetAlbumEffect()) {
    // A null m_effect stands for "no theme" from here on, and the other methods test for it.
    if (!m_effect->HasAlbumTheme()) {
      m_effect = nullptr;
      return;
    }
    m_effect->SetDefaultText(album.Get_strAlbumName(), CDVDProject::GetMainProgramName(), "");
    m_effect->Init(static_cast<int>(box.cx), static_cast<int>(box.cy), GetProject()->Get_nFramesPerSecond());
    if (log) WriteLog("Album Theme Name : %s", m_effect->GetTheme()->szThemeName);
    // A theme that did not start is dropped, so the destructor stops only what was started. The
    // effect comes from the album and is never deleted here.
    if (!m_effect->StartEffect()) m_effect = nullptr;
  }
  ~StillTheme() {
    if (m_effect != nullptr) m_effect->StopEffect();
  }
  // A copy would stop the same effect a second time.
  StillTheme(const StillTheme&) = delete;
  StillTheme& operator=(const StillTheme&) = delete;
  void Over(CxImage& picture) const {
    if (m_effect != nullptr) m_effect->AddEffect(&picture, 0);
  }

 private:
  CAlbumEffect* m_effect;
};

// The theme is set up for the same box in which LoadStill composes the photo. Both take it from
// FullStillGeometry with the same options, so change them together.
SIZE StillLoadBox(const _PROJECT_OPTIONS_DATA& options) {
  return FullStillGeometry(options.nAspectCorrection, options.nTVSystem == 1, options.bCropEnable != 0,
                           options.nCropRatio)
      .loadBox;
}

// The picture of one still, as the frame pipe gets it. Both stills of a slide come from one
// picture: the slide as the video shows it (adjustments, texts, clip art and the album's theme)
// in the box of the screen's shape, so that a player switching between them shows the same thing.
bool LoadStill(const CDVDImage& photo, bool quarter, const _PROJECT_OPTIONS_DATA& options,
               COLORREF background, const StillTheme& theme, CxImage& picture) {
  const bool pal = options.nTVSystem == 1;
  const StillGeometry g =
      FullStillGeometry(options.nAspectCorrection, pal, options.bCropEnable != 0, options.nCropRatio);
  const CSize box(g.loadBox.cx, g.loadBox.cy);
  if (!photo.LoadToCxImage(&picture, &box, background, 1)) return false;
  // The theme goes on before any resizing, so it shrinks together with the photo and looks alike
  // in both stills.
  theme.Over(picture);
  // The quarter still takes neither the crop size nor the smoothing below.
  if (quarter) {
    const SIZE size = QuarterStillSize(pal);
    return picture.Resample(size.cx, size.cy, CXIMAGE_RESAMPLE_BILINEAR);
  }
  // Smoothing comes before the resample, so its kernel is chosen by the size of the load box and
  // not by the written size.
  if (options.bAntiFlicker) SmoothStillForAntiFlicker(&picture);
  return picture.Resample(g.written.cx, g.written.cy, CXIMAGE_RESAMPLE_NEAREST);
}

bool EncodeStill(const CDVDImage& photo, bool quarter, const CString& output, COLORREF background,
                 const StillTheme& theme, CString& why) {
  const _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  const bool pal = options.nTVSystem == 1;
  CxImage picture;
  if (!LoadStill(photo, quarter, options, background, theme, picture)) {
    why.Format(TranslateDictionaryFormat("The photo %s could not be read."),
               photo.Get_strPathName().GetString());
    return false;
  }
  // Crop is passed as off because it changes the written size but not the aspect code.
  const int aspect = FullStillGeometry(options.nAspectCorrection, pal, false, 0).aspectCode;
  return EncodeStillPicture(picture, DISC_FORMAT_VCD, quarter, aspect, background, options.bAntiFlicker,
                            output, why);
}

// Five photos post 0 to 4 of 10 in the full pass and 5 to 9 in the quarter pass. The first photo
// that fails ends the pass with 0; an album without photos gives 1.
int EncodeStills(CDVDAlbumImage* album, bool quarter) {
  const COLORREF background = album->Get_clrBackground();
  const int count = album->GetImageCount();
  // Both passes draw it; the log names it once.
  const StillTheme theme(*album, StillLoadBox(*GetProject()->GetOptionsData()), !quarter);
  for (int k = 1; k <= count; ++k) {
    CString why;
    if (!EncodeStill(*album->GetImage(k - 1), quarter, StillPath(k, quarter), background, theme, why)) {
      // An empty reason means a cancel, which must not be recorded as a failure.
      if (!why.IsEmpty()) SetVcdFailure(why);
      return 0;
    }
    // The full pictures come first, then the quarter ones: one bar for both passes.
    if (g_hEncodeNotifyWnd != nullptr)
      PostMessage(g_hEncodeNotifyWnd, WM_ENCODE_PERCENT, (quarter ? count : 0) + k - 1, 2 * count);
  }
  return 1;
}

}  // namespace

// Creates the pipe, starts the encoder on its other end, writes one frame and waits for the
// encoder to finish. The pipe must exist before the encoder starts, and each return after its
// creation has to leave it closed.
bool EncodeStillPicture(CxImage& picture, int discFormat, bool quarter, int aspectCode, COLORREF background,
                        int antiFlicker, const CString& output, CString& why) {
  const bool pal = GetProject()->GetOptionsData()->nTVSystem == 1;
  if (!FitsRecordPath(output, why)) return false;
  HANDLE pipe = CreateNamedPipeA(CDVDProject::g_m_strMPEG2DumpPipeName, PIPE_ACCESS_DUPLEX,
                                 PIPE_TYPE_BYTE | PIPE_WAIT, 255, 8192, 8192, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    WriteErrorLog("CreateNamedPipe for mpeg2enc failed: %d\n", static_cast<int>(GetLastError()));
    why = "The pipe of the MPEG encoder could not be made.";
    return false;
  }
  _Mpeg2EncThreadParam param{};
  param.nEncoderFlag = CDVDProject::GetEmVideoEncodeEngine() == 1 ? 0 : 1;  // 0: excellent quality
  param.hPipe = pipe;
  // The record starts zeroed and the copy leaves its last byte alone, so the text stays
  // terminated. FitsRecordPath has already refused a path that would be cut.
  std::strncpy(param.szOutputFile, output.GetString(), sizeof(param.szOutputFile) - 1);
  param.hNotifyWnd = g_hEncodeNotifyWnd;
  param.hCancelEvent = g_hEncodeCancelEvent;
  param.hDoneEvent = g_hEncodeDoneEvents[0];
  param.nPAL = pal ? 1 : 0;
  param.nFrames = 1;
  param.nDiscFormat = discFormat;
  param.nResolution = quarter ? 1 : 0;
  param.nAspect = aspectCode;
  param.nReserved312 = 1;
  std::strncpy(param.szPipeName, CDVDProject::g_m_strMPEG2DumpPipeName.GetString(),
               sizeof(param.szPipeName) - 1);
  // A cancel that came before stays: the event is not reset here. One that comes later waits for
  // the encoder's done event until this still is over.
  const EncodeWaitScope wait(1);
  if (wait.Cancelled() || JobCancelled()) {
    CloseHandle(pipe);
    return false;
  }
  CMpegEncoder encoder;
  if (!encoder.StartEncode(param)) {
    CloseHandle(pipe);
    why = "The MPEG encoder could not be started.";
    return false;
  }
  // Waits until the encoder has reported whether it started. The wait lasts at most 200 ms a turn,
  // so a cancel is noticed even if the encoder stays silent.
  while (!encoder.m_bStartReported) {
    if (JobCancelled()) break;
    WaitForSingleObject(g_hEncodeDoneEvents[0], 200);
  }
  bool written = false;
  if (encoder.m_bStartSucceeded && !JobCancelled()) {
    // The frame has the disc's size, while a cropped picture can be smaller. The writer therefore
    // gets both sizes and the background colour.
    const SIZE frame = pictavo::encoders::DiscFrameSize(discFormat, pal, true, quarter);
    CYUVLib writer(1);
    if (writer.InitYUV(pipe, static_cast<int>(frame.cx), static_cast<int>(frame.cy), pal ? 1 : 0, background,
                       antiFlicker)) {
      written = writer.AppendFrame(picture.GetBits(), static_cast<int>(picture.GetWidth()),
                                   static_cast<int>(picture.GetHeight()), 1, nullptr) != FALSE;
      // Flushing waits until the encoder has read all the bytes; disconnecting first would throw
      // away what is still in the pipe.
      FlushFileBuffers(pipe);
      DisconnectNamedPipe(pipe);
      writer.CloseFile();
      // CloseFile ends the writer's use of the pipe, and the null keeps the block below from
      // closing the handle again.
      pipe = nullptr;
    }
  }
  // Still open here when the encoder did not start, the job was cancelled or the writer could not
  // be set up. Disconnecting also ends a read the encoder may be blocked in, so the wait below can
  // finish.
  if (pipe != nullptr) {
    DisconnectNamedPipe(pipe);
    CloseHandle(pipe);
  }
  // Waited for even after a failure or cancel: the encoder object is local and must outlive its
  // run, and the next still uses the same event.
  const int waited = WaitEventsPumpMessages(1, &g_hEncodeDoneEvents[0]);
  // Tested before the failure branch, so a cancel leaves `why` empty instead of reporting a broken
  // encode.
  if (!waited || JobCancelled()) return false;
  if (!written || !encoder.IsSucceeded()) {
    why = "The MPEG encoder failed: " + encoder.GetErrorText();
    WriteErrorLog("Still %s: %s", output.GetString(), why.GetString());
    return false;
  }
  return true;
}

bool MultiplexStillItem(const CString& item, const CString& full, const CString& quarter, CString& why) {
  if (!FitsRecordPath(item, why)) return false;
  CMultiplex mux;
  int made = mux.Multiplex(item, full, quarter, DISC_FORMAT_VCD, g_hEncodeCancelEvent, 0);
  if (JobCancelled()) return false;
  // A zero return is not enough, because the item must also have some content. Otherwise one more
  // attempt is made with the last argument at 1.
  if (made != 0 || pictavo::encoders::FileSizeOf(item.GetString()) == 0)
    made = mux.Multiplex(item, full, quarter, DISC_FORMAT_VCD, g_hEncodeCancelEvent, 1);
  if (JobCancelled()) return false;
  // Both attempts end here. An item whose stream ids could not be rewritten counts as failed too.
  if (made != 0 || pictavo::encoders::FileSizeOf(item.GetString()) == 0 ||
      !RenumberVideoStream(item.GetString(), 0xE0, 0xE2)) {
    WriteErrorLog("Still item %s is empty: %s", item.GetString(),
                  pictavo::log::OneLine(mux.GetErrorText().View()).c_str());
    why = "The still item " + item + " could not be made.";
    return false;
  }
  return true;
}

// loadBox is the size in which the photo is composed, and written is the size it is then resampled
// to. Without aspect correction and crop both are 704 by 480 or 576, with aspect code 1.
StillGeometry FullStillGeometry(int aspectCorrection, bool pal, bool crop, int cropRatio) {
  const LONG lines = pal ? 576 : 480;
  StillGeometry g{{704, lines}, 1, {704, lines}};
  if (aspectCorrection == 1 || aspectCorrection == 2) {
    // A Video CD is 4:3: a 16:9 project's photos keep their shape on the 4:3 screen too.
    const pictavo::encoders::DiscPicture screen =
        pictavo::encoders::DiscPictureOf(g.written, DISC_FORMAT_VCD, aspectCorrection);
    g.loadBox = screen.display;
    g.aspectCode = screen.aspect;
  }
  if (crop) {
    // A ratio outside 0 to 25 counts as 10. At 10 with 480 lines the width is 633, rounded up to a
    // multiple of 4 as 636, and the height is 432. The load box stays as it was, so the whole
    // picture is shrunk and nothing is cut off.
    const int r = cropRatio < 0 || cropRatio > 25 ? 10 : cropRatio;
    g.written.cx = (static_cast<long>((100 - r) * 7.04) + 3) & ~3L;
    g.written.cy = static_cast<long>((100 - r) * lines * 0.01);
  }
  return g;
}

SIZE QuarterStillSize(bool pal) {
  return {352, pal ? 288 : 240};
}

// One side reaching its limit is enough: 1612 by 900 gives 5, and 1611 by 1208 gives 3. The sizes
// are odd, so the filter has a centre pixel and the same border on all sides.
int AntiFlickerKernel(int width, int height) {
  if (width >= 2304 || height >= 1728) return 7;
  if (width >= 1612 || height >= 1209) return 5;
  return 3;
}

// Blurs the picture in place with a box filter. The source is a copy widened by repeated edge
// pixels, so the filter can read past the edges and never reads pixels it has already changed.
void SmoothStillForAntiFlicker(CxImage* picture) {
  if (picture == nullptr || !picture->IsValid()) return;
  const int width = static_cast<int>(picture->GetWidth()), height = static_cast<int>(picture->GetHeight());
  const int n = AntiFlickerKernel(width, height), border = n / 2;
  const int paddedWidth = width + 2 * border, paddedHeight = height + 2 * border;
  // Rows are rounded up to 4 bytes: a width of 704 with a border of 1 gives 706 pixels, 2118
  // bytes, and a step of 2120.
  const int paddedStep = (paddedWidth * 3 + 3) & ~3;
  std::vector<Ipp8u> padded(static_cast<size_t>(paddedStep) * paddedHeight);
  const int step = static_cast<int>(picture->GetEffWidth());
  Ipp8u* bits = picture->GetBits();
  Zorv_ippiCopyReplicateBorder_8u_C3R(bits, step, {width, height}, padded.data(), paddedStep,
                                      {paddedWidth, paddedHeight}, border, border);
  // Skips the border rows and the border pixels at the left, so the filter starts on the picture's
  // own first pixel. In the example above that is 2120 + 3 bytes in.
  const Ipp8u* interior = padded.data() + static_cast<size_t>(border) * paddedStep + border * 3;
  Zorv_ippiFilterBox_8u_C3R(interior, paddedStep, bits, step, {width, height}, {n, n}, {border, border});
}

// Both numbers count from 1. Unlike the temporary pictures, an item carries its album's number, so
// the items of several albums can lie side by side.
CString StillItemPath(const CString& tempFolder, int album, int photo) {
  CString path;
  path.Format("%s/menu_%02d_pic_%02d.mpg", tempFolder.GetString(), album, photo);
  return path;
}

// Reads the whole file, changes the ids in memory, writes a second file and renames it over the
// first. A failed write therefore leaves the original as it was.
bool RenumberVideoStream(const std::string& path, uint8_t from, uint8_t to) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> d;
  try {
    d.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return false;  // a read the disk failed: the stream's buffer throws
  }
  // A file that could not be opened is caught here: the iterators yield nothing, but the stream's
  // fail bit is set.
  if (!in.good() && !in.eof()) return false;
  in.close();
  // The bound guarantees the 14 bytes that the header tests below read.
  for (size_t pack = 0; pack + 14 <= d.size(); pack += kPackBytes) {
    const uint8_t* b = d.data();
    // A block that does not begin with the pack start code 00 00 01 BA is left untouched.
    if (b[pack] != 0 || b[pack + 1] != 0 || b[pack + 2] != 1 || b[pack + 3] != 0xBA) continue;
    // The bits 01 mark an MPEG-2 pack header: 14 bytes plus the stuffing counted in the low three
    // bits of the last one. An MPEG-1 header has 12 bytes.
    size_t p = pack + ((b[pack + 4] & 0xC0) == 0x40 ? 14 + (b[pack + 13] & 7) : 12);
    const size_t packEnd = std::min(d.size(), pack + kPackBytes);
    while (p + 6 <= packEnd && b[p] == 0 && b[p + 1] == 0 && b[p + 2] == 1) {
      // The length is big-endian and does not count the 6 bytes before its end: 07 EC is 2028, so
      // the next packet starts 2034 bytes on. A length of 0 still moves forward by 6.
      const size_t end = p + 6 + (b[p + 4] << 8 | b[p + 5]);
      if (d[p + 3] == from) d[p + 3] = to;
      if (d[p + 3] == 0xBB)  // the system header's stream entries
        for (size_t q = p + 12; q + 3 <= std::min(end, packEnd); q += 3)
          if (d[q] == from) d[q] = to;
      p = end;
    }
  }
  const std::string partial = path + ".ids";
  {
    // The inner block closes this stream before the rename, which needs the complete file.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    if (!out.good()) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  return !error;
}

int EncodeHighResStills(CDVDAlbumImage* album) {
  return EncodeStills(album, false);
}

int EncodeLowResStills(CDVDAlbumImage* album) {
  return EncodeStills(album, true);
}

int EncodeVcdAlbumStills(int albumIndex, CDVDAlbumImage* album, HWND) {
  const CString temp = TempFolder();
  const int count = album->GetImageCount();
  // Whatever ends the album, the pictures go when the user wants no intermediate files, and the
  // items of an album stopped midway go too: a finished job keeps only the items of whole albums.
  const auto end = [&](int result) {
    // Covers the whole album, including photos that were never reached. It runs on success too,
    // since the pictures are not needed once the items exist.
    if (GetProject()->GetOptionsData()->bDeleteIntermediateFiles)
      for (int k = 1; k <= count; ++k) {
        CZwQuery::DeleteFileFromFileName(StillPath(k, false), 1);
        CZwQuery::DeleteFileFromFileName(StillPath(k, true), 1);
      }
    if (JobCancelled())
      for (int k = 1; k <= count; ++k) DeleteFile(StillItemPath(temp, albumIndex + 1, k));
    // A cancel turns even a result of 1 into 0.
    return JobCancelled() ? 0 : result;
  };
  // The quarter pass starts only if the full one succeeded, and multiplexing needs both pictures
  // of a photo.
  if (!EncodeHighResStills(album) || !EncodeLowResStills(album)) return end(0);
  int result = 1;
  for (int k = 1; k <= count; ++k) {
    if (JobCancelled()) return end(0);
    CString why;
    if (!MultiplexStillItem(StillItemPath(temp, albumIndex + 1, k), StillPath(k, false), StillPath(k, true),
                            why)) {
      // Asked again because a cancel during multiplexing also returns false, and it has no reason
      // to record.
      if (JobCancelled()) return end(0);
      SetVcdFailure(why);
      // The 0 stays even if later photos succeed. If the third of five fails, the other four are
      // still made and kept, but the album is reported as failed.
      result = 0;  // the next photo is tried all the same
    }
  }
  return end(result);
}
