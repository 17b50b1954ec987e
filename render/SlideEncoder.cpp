/*
 * Draws an album's titles, slides and credits on a thread of its own and writes the frames to an
 * output handle through a sink. The sizes are set first, PrepareAhead may then load ahead, and
 * Start launches one of two runs: moving slides, or one still per slide for DVD_OUTPUT_VCD. Both
 * runs go through BeginRun (sink, drawing size, titles), their slides, and FinishRun (credits,
 * result, closing the output), and set the done event last. m_dwResult ties the stages together:
 * it stays ERROR_IO_PENDING while all goes well, and another value keeps the later stages from
 * drawing.
 */
#include "render/SlideEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "modules/data/AlbumEffect.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/image/Raster.h"
#include "modules/log/Log.h"
#include "modules/yuv/FrameComposer.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "render/PhotoCache.h"
#include "render/SlideFramePipeline.h"
#include "render/SlidePictures.h"
#include "render/SlidePlanner.h"
#include "services/TransitionList.h"

using pictavo::render::LoadSlidePicture;

namespace {

// Shown by the credits where their text is left empty.
constexpr char kMakerWebAddress[] = "www.pictavo.example";
// Seconds of the picture of an album without photos.
constexpr int kNoPhotosSeconds = 15;

}  // namespace

CSlideEncoder::CSlideEncoder(int nSinkFlag) : m_sink(nSinkFlag) {}

CSlideEncoder::~CSlideEncoder() {
  // The caller waits for the done event first; the thread then has only its last steps left.
  if (m_hThread != nullptr) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
  }
  // Joined here for an encoder that was prepared but not run: destroying a std::thread that is
  // still joinable ends the program, and this one writes to m_background.
  if (m_prepare.joinable()) m_prepare.join();
  // FinishRun clears the flag when it releases the blocks, so this covers a prepared encoder whose
  // run did not get that far.
  if (m_bWarmBlocks) pictavo::image::ReleaseWarmBlocks();
}

void CSlideEncoder::SetOutputSize(int nWidth, int nHeight, int nTVValue, int nReserved) {
  m_nOutputWidth = nWidth;
  m_nOutputHeight = nHeight;
  m_nTVValue = nTVValue;
  m_nReserved = nReserved;
}

void CSlideEncoder::SetRenderSize(int nWidth, int nHeight) {
  m_nRenderWidth = nWidth;
  m_nRenderHeight = nHeight;
}

BOOL CSlideEncoder::SetDrawTarget(HWND hWnd, HDC hDC, const RECT* pRect) {
  m_hDrawWnd = hWnd;
  m_hDrawDC = hDC;
  if (pRect != nullptr) m_rcDraw = *pRect;
  return 1;
}

// During a run the end tick is one below the start tick, so the time is counted up to now;
// FinishRun then stores the real end and the time stands still. With start 1000 and end 999, a
// call at 1500 gives 500; with end 3000 each later call gives 2000. Either pointer may be null.
void CSlideEncoder::GetProgress(int* pFrames, int* pMilliseconds) const {
  if (pFrames != nullptr) *pFrames = m_nFrameCounter.load();
  if (pMilliseconds != nullptr) {
    const DWORD start = m_dwStartTick.load();
    const DWORD end = m_dwEndTick.load();
    *pMilliseconds = static_cast<int>(start < end ? end - start : GetTickCount() - start);
  }
}

// The size of the picture inside the output, in output pixels. The crop applies to both sides and
// fractions are cut off: 704 x 480 with a crop ratio of 10 gives 633.6 and 432, and the width goes
// down to 632, the next multiple of 4. The height is not rounded to a multiple.
SIZE CSlideEncoder::CalcFrameSize(int nMode, int nOutputWidth, int nOutputHeight,
                                  const _PROJECT_OPTIONS_DATA& options) {
  int width = nOutputWidth;
  int height = nOutputHeight;
  if ((nMode == DVD_OUTPUT_DVD || nMode == DVD_OUTPUT_SVCD) && options.bCropEnable) {
    const double keep = (100 - options.nCropRatio) * 0.01;
    width = static_cast<int>(nOutputWidth * keep);
    height = static_cast<int>(nOutputHeight * keep);
  }
  // The effects and the title drawing want rows of whole 4-pixel groups; a narrower frame is
  // centred by the writer, a wider one would lose its edges.
  width = std::max(4, width & ~3);
  height = std::max(2, height);
  return SIZE{width, height};
}

// Carries the frame from output pixels to render pixels, each side by its own ratio, so a cropped
// frame keeps its share of the screen. A 632 x 432 frame of a 704 x 480 output rendered at 640 x
// 480 becomes 575 wide, cut to 572, and 432 high. With an empty size, or equal ones, the frame is
// returned as it is.
SIZE CSlideEncoder::CalcDrawSize(SIZE frame, SIZE output, SIZE render) {
  if (output.cx <= 0 || output.cy <= 0 || render.cx <= 0 || render.cy <= 0 ||
      (render.cx == output.cx && render.cy == output.cy))
    return frame;
  const auto scaled = [](LONG size, LONG to, LONG from) {
    return static_cast<LONG>(std::lround(static_cast<double>(size) * to / from));
  };
  const LONG width = scaled(frame.cx, render.cx, output.cx);
  const LONG height = scaled(frame.cy, render.cy, output.cy);
  return SIZE{std::max<LONG>(4, width & ~3), std::max<LONG>(2, height)};
}

// Returns the size to draw at and puts the size in output pixels into `frame`, if given.
// PrepareAhead and BeginRun both take their size from here, so that the background made ahead fits
// the run. DVD_OUTPUT_VCD is passed on as DVD_OUTPUT_DVD because CalcFrameSize would not crop it
// otherwise.
SIZE CSlideEncoder::DrawingSize(int nMode, SIZE output, SIZE render, const _PROJECT_OPTIONS_DATA& options,
                                SIZE* frame) {
  const bool tvMode = nMode == DVD_OUTPUT_DVD || nMode == DVD_OUTPUT_SVCD || nMode == DVD_OUTPUT_VCD;
  const SIZE made =
      CalcFrameSize(nMode == DVD_OUTPUT_VCD ? DVD_OUTPUT_DVD : nMode, output.cx, output.cy, options);
  if (frame != nullptr) *frame = made;
  return tvMode ? CalcDrawSize(made, output, render) : made;
}

// Optional work before Start: the first slide's photo is requested, and a thread reserves picture
// memory and makes the background. Mode and sizes should be those of the run to come; BeginRun
// makes the background anew if its size differs.
void CSlideEncoder::PrepareAhead(CDVDAlbumImage* album, int nMode, SIZE output, SIZE render) {
  if (album == nullptr) return;
  const CDVDProject* project = GetProject();
  const COLORREF background = album->Get_clrBackground();
  const SIZE drawn = DrawingSize(nMode, output, render, *project->GetOptionsData());
  // The slide's motion decides the size its photo is loaded at; one chosen at random is known
  // only once the run has seeded the random numbers.
  if (nMode != DVD_OUTPUT_VCD && album->GetImageCount() > 0 &&
      !(album->Get_nPanZoom(0) == DVD_PANZOOM_ALBUM && album->Get_bAutoPanZoom())) {
    pictavo::render::SlidePlanRules rules;
    rules.frameSize = drawn;
    rules.background = background;
    // The frame count is 0 because the motion serves here just to work out the picture's size.
    const _tagPanZoomWorkParamEx motion = pictavo::render::MakeSlideMotion(*album, 0, 0, true, rules);
    m_firstPicture.Start(*album, 0, pictavo::render::PanZoomPictureSize(render, motion), background);
  }
  // Assigning to a std::thread that is still joinable ends the program, so a second call waits for
  // the first one's thread.
  if (m_prepare.joinable()) m_prepare.join();
  // Each worker's three pictures (the outgoing and incoming motions' and the transition's) and the
  // background, which takes the first. The pipeline's frames handed over whole are made only for
  // frames that are not converted a band at a time, and are left to fault in then.
  const int pictures =
      nMode != DVD_OUTPUT_VCD ? 3 * pictavo::render::SlideFramePipeline::WorkersFor(drawn) + 1 : 1;
  m_bWarmBlocks = true;
  m_prepare = std::thread([this, drawn, background, pictures] {
    // Each block holds a bitmap header and the pixel rows of one 24-bit picture: for 720 x 480
    // with rows of 2160 bytes, 40 + 1036800 bytes.
    pictavo::image::ReserveWarmBlocks(
        sizeof(BITMAPINFOHEADER) + pictavo::image::StrideFor(drawn.cx) * static_cast<size_t>(drawn.cy),
        pictures);
    m_background.Create(static_cast<DWORD>(drawn.cx), static_cast<DWORD>(drawn.cy), 24);
    m_background.Fill(background);
  });
}

// Copies the parameters and starts the run's thread. If the thread cannot start, the output is
// closed and the done event set here, so a caller waiting on that event is released in this case
// too and finds the error in m_dwResult.
BOOL CSlideEncoder::Start(const _tagSlideEncodeParam& param) {
  m_hProgressWnd = param.hProgressWnd;
  m_hOutput = param.hOutput;
  m_hCancelEvent = param.hCancelEvent;
  m_hDoneEvent = param.hDoneEvent;
  m_pAlbum = param.pAlbum;
  CTransitionFactoryArray factories;
  GetTransitionFactories(0, factories);
  m_arrFactories.clear();
  for (INT_PTR i = 0; i < factories.GetSize(); ++i)
    if (factories[i] != nullptr) m_arrFactories.push_back(factories[i]);
  m_nMode = param.nMode;
  m_bFlush = param.bFlush;
  const CDVDProject* project = GetProject();
  const int seconds = m_pAlbum != nullptr ? m_pAlbum->GetTotalLength() : 0;
  // An estimate for GetProgress until the run sets the counter to 0, which happens after the
  // titles are written.
  m_nFrameCounter = project->FramesOfSeconds(seconds);
  // Set before the thread starts, because the run reads this value as "no failure so far".
  m_dwResult = ERROR_IO_PENDING;

  pictavo::kernel::ThreadStart start;
  if (m_nMode == DVD_OUTPUT_VCD)
    start.body = [this] { return static_cast<DWORD>(EncodeStillSlidesThread(this)); };
  else
    start.body = [this] { return static_cast<DWORD>(EncodeSlideshowThread(this)); };
  m_hThread = pictavo::kernel::StartThread(std::move(start), nullptr);
  if (m_hThread != nullptr) return TRUE;
  // Read before logging and closing handles, which can change the thread's last error.
  const DWORD error = GetLastError();
  WriteErrorLog("Encode YUV video: the frame thread could not start (error %u)",
                static_cast<unsigned>(error));
  if (m_hOutput != nullptr && m_hOutput != INVALID_HANDLE_VALUE) CloseHandle(m_hOutput);
  m_hOutput = nullptr;
  m_dwResult = error != NO_ERROR ? error : ERROR_NOT_ENOUGH_MEMORY;
  if (m_hDoneEvent != nullptr) SetEvent(m_hDoneEvent);
  return FALSE;
}

UINT CSlideEncoder::EncodeSlideshowThread(LPVOID pParam) {
  return pParam != nullptr ? static_cast<CSlideEncoder*>(pParam)->RunSlideshow() : 1;
}

UINT CSlideEncoder::EncodeStillSlidesThread(LPVOID pParam) {
  return pParam != nullptr ? static_cast<CSlideEncoder*>(pParam)->RunStillSlides() : 1;
}

// Tests without waiting. The event has to be a manual-reset one: the test is repeated throughout a
// run, and an auto-reset event would be cleared by the first test that saw it, so that FinishRun
// would miss the cancel.
bool CSlideEncoder::Cancelled() const {
  return m_hCancelEvent != nullptr && WaitForSingleObject(m_hCancelEvent, 0) == WAIT_OBJECT_0;
}

// `bits` must hold a frame of m_nFrameWidth x m_nFrameHeight; the size is not checked here. On
// false the error is already in m_dwResult, so callers just have to stop.
bool CSlideEncoder::AppendBits(const BYTE* bits) {
  if (!m_sink.AppendFrame(bits, m_nFrameWidth, m_nFrameHeight, 1, nullptr)) {
    WriteFailed();
    return false;
  }
  ++m_dwFramesWritten;
  return true;
}

bool CSlideEncoder::AppendComposed(const pictavo::yuv::FrameComposer& frame) {
  if (!m_sink.AppendComposed(frame)) {
    WriteFailed();
    return false;
  }
  ++m_dwFramesWritten;
  return true;
}

// Writes the sink's last frame once more. It counts as a written frame like the others, which
// keeps the number in WriteFailed's log line right.
bool CSlideEncoder::RepeatBits() {
  if (!m_sink.RepeatFrame()) {
    WriteFailed();
    return false;
  }
  ++m_dwFramesWritten;
  return true;
}

// To be called straight after the failed sink call, while the last error is still its own. The
// logged number is the count of frames written before, so it is the failed frame's index from 0.
// Without a last error ERROR_WRITE_FAULT is stored, as NO_ERROR would let the failure pass for
// success.
void CSlideEncoder::WriteFailed() {
  const DWORD error = GetLastError();
  WriteErrorLog("Encode YUV video: writing frame %u failed (error %u)",
                static_cast<unsigned>(m_dwFramesWritten.load()), static_cast<unsigned>(error));
  m_dwResult = error != NO_ERROR ? error : ERROR_WRITE_FAULT;
}

// Writes a drawn frame, or the background in place of one that is null, invalid or of another
// size, so that the number of frames holds. Callers lay the theme over their own frames; the
// replacement gets it here.
bool CSlideEncoder::Append(CxImage* frame) {
  if (frame == nullptr || !frame->IsValid() || static_cast<int>(frame->GetWidth()) != m_nFrameWidth ||
      static_cast<int>(frame->GetHeight()) != m_nFrameHeight) {
    // An effect gave no frame: the background keeps the frame's place in time.
    m_fallback.Copy(m_background);
    // A copy is used because the theme is drawn into the frame, and m_background has to stay plain
    // for later use.
    frame = &m_fallback;
    if (m_pAlbum->GetAlbumEffect()->HasAlbumTheme()) m_pAlbum->GetAlbumEffect()->AddEffect(frame, 0);
  }
  return AppendBits(frame->GetBits(0));
}

// Posted, not sent, so the encoding thread does not wait for the window to handle it.
void CSlideEncoder::PostProgress(WPARAM done, LPARAM expected) const {
  if (m_hProgressWnd != nullptr) PostMessage(m_hProgressWnd, WM_SLIDE_ENCODE_PROGRESS, done, expected);
}

// Takes the difference of two positions in the whole video instead of converting a length.
// Neighbouring spans therefore add up without rounding drift: the frames from 0 to 5 s and from 5
// to 12 s together are exactly those from 0 to 12 s.
int CSlideEncoder::FramesBetween(long long fromSeconds, long long toSeconds) const {
  return SaturatedTotal(pictavo::yuv::FramesAt(toSeconds, m_rate) -
                        pictavo::yuv::FramesAt(fromSeconds, m_rate));
}

// Valid once BeginRun has set the rate, the drawing size and the background colour. The slides
// start after the titles, so their frames are counted from the title's end in the video's time.
pictavo::render::SlidePlanRules CSlideEncoder::PlanRules() const {
  pictavo::render::SlidePlanRules rules;
  rules.rate = m_rate;
  rules.startSeconds = m_pAlbum->Get_nTitleDuration();
  rules.frameSize = SIZE{m_nFrameWidth, m_nFrameHeight};
  rules.background = m_clrBackground;
  rules.antiFlicker = GetProject()->GetOptionsData()->bAntiFlicker;
  rules.factories = m_arrFactories;
  return rules;
}

_tagPanZoomWorkParamEx CSlideEncoder::MakePanZoom(int index, int frames, bool applySlide) const {
  return pictavo::render::MakeSlideMotion(*m_pAlbum, index, frames, applySlide, PlanRules());
}

// Sets up the sink, sizes and theme and writes the titles. False means that the sink or a title
// frame failed, with the error in m_dwResult. A cancel still gives true, so the callers test
// Cancelled() before drawing. They call FinishRun in either case.
bool CSlideEncoder::BeginRun(CFormatText logFormat) {
  // The thread of PrepareAhead may still be filling m_background, which is tested and filled again
  // below.
  if (m_prepare.joinable()) m_prepare.join();
  CPhotoCache* cache = GetPhotoCache();
  // Paused for the length of the run; both runs lift the pause after FinishRun, also when this
  // method fails.
  cache->SetPaused(TRUE);
  cache->SetRequestedSize(m_nRenderWidth, m_nRenderHeight);
  // Has to come before the slides are planned, since the random choices are made there.
  srand(GetTickCount());
  WriteLog(logFormat, m_pAlbum->GetImageCount());

  const CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA& options = *project->GetOptionsData();
  m_nFps = std::max(1, project->Get_nFramesPerSecond());
  m_rate = project->GetFrameRate();
  m_clrBackground = m_pAlbum->Get_clrBackground();
  const bool tvMode = m_nMode == DVD_OUTPUT_DVD || m_nMode == DVD_OUTPUT_SVCD || m_nMode == DVD_OUTPUT_VCD;
  // TV modes hand over the TV value, the others the frame rate as a fraction worked out in
  // floating point: 30000/1001 goes in as about 29.97, where whole-number division would give 29.
  m_bSinkReady = tvMode ? m_sink.InitYUV(m_hOutput, m_nOutputWidth, m_nOutputHeight, m_nTVValue,
                                         m_clrBackground, options.bAntiFlicker)
                        : m_sink.InitYUV(m_hOutput, m_nOutputWidth, m_nOutputHeight,
                                         static_cast<double>(m_rate.num) / m_rate.den, m_clrBackground, 1);
  if (!m_bSinkReady) {
    const DWORD error = GetLastError();
    WriteErrorLog("Encode YUV video: the frame writer could not start (error %u)",
                  static_cast<unsigned>(error));
    m_dwResult = error != NO_ERROR ? error : ERROR_INVALID_PARAMETER;
    return false;
  }
  SIZE frame{};
  const SIZE drawn = DrawingSize(m_nMode, SIZE{m_nOutputWidth, m_nOutputHeight},
                                 SIZE{m_nRenderWidth, m_nRenderHeight}, options, &frame);
  // Everything is drawn for the screen's shape; the writer brings it to the frame's pixels.
  if (drawn.cx != frame.cx || drawn.cy != frame.cy) m_sink.SetScaledSize(frame.cx, frame.cy);
  m_nFrameWidth = drawn.cx;
  m_nFrameHeight = drawn.cy;
  // A background made ahead is kept if it has the drawing size. It is filled again in any case, as
  // the album's colour may have changed since, or the picture is new.
  if (!m_background.IsValid() || static_cast<int>(m_background.GetWidth()) != m_nFrameWidth ||
      static_cast<int>(m_background.GetHeight()) != m_nFrameHeight)
    m_background.Create(static_cast<DWORD>(m_nFrameWidth), static_cast<DWORD>(m_nFrameHeight), 24);
  m_background.Fill(m_clrBackground);
  if (!m_pPanZoomA) m_pPanZoomA = std::make_unique<CPanZoomExIPP>();

  CAlbumEffect* effect = m_pAlbum->GetAlbumEffect();
  effect->SetDefaultText(m_pAlbum->Get_strAlbumName(), CDVDProject::GetMainProgramName(), kMakerWebAddress);
  // Needs the drawing size set above, and comes before the titles because the same effect object
  // draws them.
  effect->Init(m_nFrameWidth, m_nFrameHeight, m_nFps);
  if (const _ALBUM_THEME* theme = effect->GetTheme()) WriteLog("Album Theme Name : %s", theme->szThemeName);
  RenderTextFrames(false);
  if (!Cancelled() && m_dwResult == ERROR_IO_PENDING && effect->HasAlbumTheme()) effect->StartEffect();
  return m_dwResult == ERROR_IO_PENDING;
}

// Titles or credits: the frames of their seconds where they fall in the video, each drawn by the
// album effect or, where it gives none, the background, so that the pictures keep time with the
// sound.
void CSlideEncoder::RenderTextFrames(bool credits) {
  CAlbumEffect* effect = m_pAlbum->GetAlbumEffect();
  const long long title = m_pAlbum->Get_nTitleDuration();
  // With 5 s of titles, 60 s of slides and 10 s of credits, the credits run from 65 to 75 s.
  const long long start = credits ? title + m_pAlbum->Get_nSlideshowLen(-1) : 0;
  const long long end = credits ? start + m_pAlbum->Get_nCreditDuration() : title;
  const int frames = FramesBetween(start, end);
  if (frames <= 0 || Cancelled()) return;
  // If the effect does not start, the loop still runs and writes the background for each frame;
  // the time is filled and the sound stays in step.
  const bool started = credits ? effect->StartCreditEffect() : effect->StartTitleEffect();
  for (int k = 0; k < frames; ++k) {
    if (Cancelled()) break;
    const BYTE* bits =
        started ? (credits ? effect->GetOneCreditFrame() : effect->GetOneTitleFrame()) : nullptr;
    // The effect's bits go out without a size check, so they must have the size given to Init.
    // False from either call means a failed write and ends the loop.
    if (!(bits != nullptr ? AppendBits(bits) : Append(nullptr))) break;
  }
  if (started) credits ? effect->StopCreditEffect() : effect->StopTitleEffect();
}

// Ends a run, whether it completed, failed or was cancelled. The credits come first, while the
// sink is still open, and are left out after a failure. `finalFrames` is posted as both done and
// expected, so the last message reads as complete; it goes out just for completed slides and a
// result of NO_ERROR.
void CSlideEncoder::FinishRun(bool slidesCompleted, WPARAM finalFrames) {
  CAlbumEffect* effect = m_pAlbum->GetAlbumEffect();
  if (effect->HasAlbumTheme()) effect->StopEffect();
  if (m_dwResult == ERROR_IO_PENDING) RenderTextFrames(true);
  m_dwEndTick = GetTickCount();
  // Only a pending result is replaced, so a write error is not hidden by a cancel that came with
  // it. The cancel is tested again here because it may have come during the credits.
  if (m_dwResult == ERROR_IO_PENDING) m_dwResult = Cancelled() ? ERROR_OPERATION_ABORTED : NO_ERROR;
  if (m_hOutput != nullptr && m_hOutput != INVALID_HANDLE_VALUE) {
    // Flushing waits for the reader to take everything; after a cancel or a failed write there
    // is nothing it still wants.
    if (m_bFlush) {
      if (m_dwResult == NO_ERROR) FlushFileBuffers(m_hOutput);
      // Disconnecting a named pipe discards what its reader has not yet taken, hence the flush
      // before it.
      DisconnectNamedPipe(m_hOutput);
    }
    // A sink that closed successfully has closed the handle too. CloseHandle is left for a sink
    // that did not start or could not close.
    if (!(m_bSinkReady && m_sink.CloseFile())) CloseHandle(m_hOutput);
    m_hOutput = nullptr;
  }
  m_pPanZoomA.reset();
  m_firstPicture.Drop();
  // The flag is cleared in the same step, so the destructor does not release the blocks a second
  // time.
  if (std::exchange(m_bWarmBlocks, false)) pictavo::image::ReleaseWarmBlocks();
  if (slidesCompleted && m_dwResult == NO_ERROR) PostProgress(finalFrames, static_cast<LPARAM>(finalFrames));
}

// The thread body for moving slides. The pipeline draws the frames and hands them back through the
// callbacks below, which write, count and report them. An album without photos gets a fixed
// picture instead.
UINT CSlideEncoder::RunSlideshow() {
  if (m_hOutput == nullptr || m_pAlbum == nullptr) {
    m_dwResult = ERROR_INVALID_HANDLE;
    if (m_hDoneEvent != nullptr) SetEvent(m_hDoneEvent);
    return 1;
  }
  const int n = m_pAlbum->GetImageCount();
  bool completed = false;
  if (BeginRun("Encode YUV video(%d)...")) {
    // The titles are already written by now, so from here the counter holds slide frames alone.
    m_nFrameCounter = 0;
    m_dwStartTick = GetTickCount();
    // One below the start tick marks the run as still going for GetProgress.
    m_dwEndTick = m_dwStartTick - 1;
    const long long title = m_pAlbum->Get_nTitleDuration();
    const LPARAM expected = FramesBetween(title, title + m_pAlbum->Get_nSlideshowLen(-1));
    if (n > 0 && !Cancelled()) {
      pictavo::render::SlideFrameJob job;
      job.album = m_pAlbum;
      job.renderSize = SIZE{m_nRenderWidth, m_nRenderHeight};
      job.frameSize = SIZE{m_nFrameWidth, m_nFrameHeight};
      job.background = m_clrBackground;
      job.theme = m_pAlbum->GetAlbumEffect()->HasAlbumTheme() ? m_pAlbum->GetAlbumEffect() : nullptr;
      job.cancel = m_hCancelEvent;
      job.firstPicture = &m_firstPicture;
      // Comes after the fields above are filled in and before the pipeline is built on the job.
      PlanSlides(job);
      pictavo::render::SlideFramePipeline pipeline(job);
      // Shared by the three ways a frame is written. A failed write is neither counted nor
      // reported as progress, and its false is passed back to the pipeline. Frame index 0 is
      // reported as 1 done.
      const auto counted = [&](bool written, int index) {
        if (!written) return false;
        ++m_nFrameCounter;
        PostProgress(static_cast<WPARAM>(index) + 1, expected);
        return true;
      };
      // Frames that go into the stream as they are drawn are converted by the workers.
      pictavo::render::SlideFramePipeline::ComposedFrames composed;
      composed.heldBack = m_sink.FramesHeldBack();
      composed.sink = [&](const pictavo::yuv::FrameComposer& frame, int index) {
        return counted(AppendComposed(frame), index);
      };
      const auto outcome = pipeline.Run(
          [&](CxImage& frame, int index) { return counted(AppendBits(frame.GetBits(0)), index); },
          pictavo::render::SlideFramePipeline::WorkersFor(job.frameSize),
          // A still picture is converted once and written again from the same frame buffer.
          [&](int index) { return counted(RepeatBits(), index); },
          m_sink.TakesPicturesWhole(m_nFrameWidth, m_nFrameHeight) ? &composed : nullptr);
      // A cancel or a failed write leaves this false, and FinishRun then posts no closing
      // progress.
      completed = outcome == pictavo::render::SlideFramePipeline::Outcome::kCompleted;
    } else if (n == 0) {
      CxImage picture;
      pictavo::render::MakeNoPhotosPicture(picture, SIZE{m_nFrameWidth, m_nFrameHeight});
      // Starts at the title's end like the slides would: 15 seconds at 25 frames per second are
      // 375 frames. `completed` stays false on this road.
      const int frames = FramesBetween(title, title + kNoPhotosSeconds);
      for (int k = 0; k < frames; ++k) {
        if (Cancelled() || !Append(&picture)) break;
        PostProgress(static_cast<WPARAM>(k), frames);
      }
    }
  }
  const long long title = m_pAlbum->Get_nTitleDuration();
  FinishRun(completed, static_cast<WPARAM>(FramesBetween(title, title + m_pAlbum->Get_nSlideshowLen(-1))));
  WriteLog("Encode YUV video Finished.");
  GetPhotoCache()->SetPaused(FALSE);
  // Set after the output is closed and the result stored, so a waiting caller finds both settled.
  if (m_hDoneEvent != nullptr) SetEvent(m_hDoneEvent);
  return 0;
}

// Every choice made at random is made here, in slide order, before any frame is made.
void CSlideEncoder::PlanSlides(pictavo::render::SlideFrameJob& job) {
  pictavo::render::PlanSlides(*m_pAlbum, PlanRules(), job);
}

// The thread body for stills: each slide gives a single frame, the first of its motion, and
// progress counts slides instead of frames of time.
UINT CSlideEncoder::RunStillSlides() {
  if (m_hOutput == nullptr || m_pAlbum == nullptr) {
    m_dwResult = ERROR_INVALID_HANDLE;
    if (m_hDoneEvent != nullptr) SetEvent(m_hDoneEvent);
    return 1;
  }
  const int n = m_pAlbum->GetImageCount();
  bool completed = false;
  if (BeginRun("Encode VCD video(%d)...")) {
    m_nFrameCounter = 0;
    m_dwStartTick = GetTickCount();
    m_dwEndTick = m_dwStartTick - 1;
    CAlbumEffect* effect = m_pAlbum->GetAlbumEffect();
    const SIZE render{m_nRenderWidth, m_nRenderHeight};
    // The motion's full length in frames, though just its step 0 is drawn. With a two-duration of
    // 2 and one-durations of 5 and 5 at 25 frames per second it is (2 + 5 + 5) * 25 = 300.
    const int span =
        (m_pAlbum->Get_nTwoDuration(0) + m_pAlbum->Get_nOneDuration(1) + m_pAlbum->Get_nOneDuration(0)) *
        m_nFps;
    int done = 0;
    for (; done < n; ++done) {
      if (Cancelled()) break;
      LoadSlidePicture(*m_pAlbum, done, m_picture1, render, m_clrBackground, true);
      _tagPanZoomWorkParamEx param = MakePanZoom(done, span, false);
      // The motion gets a pointer to m_picture1, so the photo must stay in place until StepIt has
      // drawn from it; the next round loads over it.
      param.pSrcImage = &m_picture1;
      m_pPanZoomA->SetPanZoomExWorkParam(param);
      CxImage* frame = m_pPanZoomA->StepIt(0);
      // A null frame is left alone here: Append puts the background in its place and lays the
      // theme over that.
      if (frame != nullptr && effect->HasAlbumTheme()) effect->AddEffect(frame, 0);
      if (!Append(frame)) break;
      ++m_nFrameCounter;
      PostProgress(static_cast<WPARAM>(done + 1), n);
    }
    if (n == 0 && !Cancelled()) {
      CxImage picture;
      pictavo::render::MakeNoPhotosPicture(picture, SIZE{m_nFrameWidth, m_nFrameHeight});
      Append(&picture);
    }
    // `done` reaches n only if no cancel or failed write broke the loop. The second test keeps an
    // album without photos, where both are 0, from counting as completed.
    completed = done == n && n > 0;
  }
  // The closing message counts frames of time, unlike the slide numbers posted before: 10 slides
  // with durations of 2 and 5 seconds at 25 frames per second give 10 * 7 * 25 = 1750.
  const WPARAM last =
      static_cast<WPARAM>(n) * (m_pAlbum->Get_nTwoDuration(-1) + m_pAlbum->Get_nOneDuration(-1)) * m_nFps;
  FinishRun(completed, last);
  WriteLog("Encode VCD video Finished.");
  GetPhotoCache()->SetPaused(FALSE);
  if (m_hDoneEvent != nullptr) SetEvent(m_hDoneEvent);
  return 1;
}
