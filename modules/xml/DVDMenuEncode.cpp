// CDVDMenu's DVD encoding: every page's motion with the menu music into an MPEG-2 program stream
// with its buttons as a subpicture (see MenuEncoder.h for the steps and the files).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/encoders/CmdEncoder.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/encoders/ProgramPath.h"
#include "modules/xml/DVDMenu.h"
#include "modules/xml/MenuEncoder.h"
#include "modules/yuv/YUVLib.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/base/PlainFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/OwnFolders.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"

namespace fs = std::filesystem;

namespace {

// Added to the process id in each frame pipe's name, so two menus encoding at once in one process
// never ask for the same pipe.
std::atomic<int> g_pipeCounter{0};

// A null event counts as not signalled. The zero timeout makes this a poll that never blocks.
bool Signalled(HANDLE event) {
  return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// Waits for `done`; a cancel stops the wait only to wait for `done` again, since every encoder
// ends promptly once the cancel event is set.
void WaitDone(HANDLE done, HANDLE cancel) {
  // `done` comes first because the wait reports the lowest signalled index: when both are set, the
  // finished encoder wins. A null cancel event is left out by passing a count of 1.
  HANDLE handles[2] = {done, cancel};
  if (WaitForMultipleObjects(cancel ? 2 : 1, handles, FALSE, INFINITE) != WAIT_OBJECT_0)
    WaitForSingleObject(done, INFINITE);
}

// Works only on a path with a four-character extension: "menu_01.mpg" gives "menu_01", to which
// the page's working files add their own endings.
std::string Stem(const std::string& pagePath) {
  return pagePath.substr(0, pagePath.size() - 4);  // without ".mpg"
}

}  // namespace

void CDVDMenu::SetM2VParameters_AX(int nEngine, int nReserved) {
  std::lock_guard lock(m_screen.lock);
  m_encodeEngine = nEngine;  // 0: the excellent quality's slower encode of the menu pages
}

void CDVDMenu::SetYUVSize(int nWidth, int nHeight) {
  std::lock_guard lock(m_screen.lock);
  m_yuvWidth = nWidth;
  m_yuvHeight = nHeight;
}

void CDVDMenu::SetNotifyWnd(HWND hWnd) {
  m_notifyWnd = hWnd;
}

void CDVDMenu::SetEventHandle(HANDLE hCancelEvent) {
  m_cancelEvent = hCancelEvent;
}

void CDVDMenu::SetEncodeFolder(LPCTSTR lpszFolder) {
  std::lock_guard lock(m_screen.lock);
  // A null folder is kept as empty, which EncodePages refuses before it writes anything.
  m_encodeFolder = lpszFolder ? lpszFolder : "";
}

void CDVDMenu::SetDefaultMusicFile(LPCTSTR lpszPath) {
  std::lock_guard lock(m_screen.lock);
  // Null or empty brings back the default that EncodePages builds from the program folder.
  m_defaultMusic = lpszPath ? lpszPath : "";
}

CString CDVDMenu::GetEncodeError() const {
  std::lock_guard lock(m_encodeLock);
  return CString(m_encodeError.c_str());
}

void CDVDMenu::WaitForDVDMenuFinished() {
  std::unique_lock lock(m_encodeLock);
  // Returns at once when nothing is encoding. The wait lets go of m_encodeLock while it sleeps, so
  // EncodeAll can clear the flag.
  m_encodeEnded.wait(lock, [this] { return !m_encoding; });
}

void CDVDMenu::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  // Posted, not sent, so the encoding thread does not wait for the window to handle the message.
  if (m_notifyWnd) PostMessage(m_notifyWnd, message, wParam, lParam);
}

// Takes m_encodeLock, so no caller may hold it. EncodePages calls this with the screen lock held,
// which fixes the order: screen lock first, encode lock second.
bool CDVDMenu::Fail(const std::string& why) {
  std::lock_guard lock(m_encodeLock);
  // A cancel makes the running step fail with an error of its own; testing the event here reports
  // "cancelled" in place of that side effect.
  m_encodeError = Signalled(m_cancelEvent) ? "cancelled" : why;
  return false;
}

BOOL CDVDMenu::EncodeAllPages() {
  return EncodeAll(DISC_FORMAT_DVD);
}

BOOL CDVDMenu::EncodeAllPages_VCD() {
  return EncodeAll(DISC_FORMAT_VCD);
}

BOOL CDVDMenu::EncodeAllPages_SVCD() {
  return EncodeAll(DISC_FORMAT_SVCD);
}

// Lets one encode run at a time. The m_encoding flag stands for the running encode, not the lock
// itself, because Fail, GetEncodeError and WaitForDVDMenuFinished all need m_encodeLock while
// pages are being encoded.
BOOL CDVDMenu::EncodeAll(int discFormat) {
  {
    std::lock_guard lock(m_encodeLock);
    if (m_encoding) {
      // Refused before m_encodeError is cleared, so a second call does not disturb the error text
      // of the encode that is running.
      SetLastError(ERROR_BUSY);
      return FALSE;
    }
    m_encoding = true;
    m_encodeError.clear();
  }
  const bool ok = EncodePages(discFormat);
  {
    std::lock_guard lock(m_encodeLock);
    m_encoding = false;
  }
  m_encodeEnded.notify_all();
  if (!ok) SetLastError(Signalled(m_cancelEvent) ? ERROR_OPERATION_ABORTED : ERROR_GEN_FAILURE);
  return ok ? TRUE : FALSE;
}

std::string CDVDMenu::PagePath(int discFormat, const std::string& folder, int page) {
  return discFormat == DISC_FORMAT_DVD ? pictavo::menu::DvdMenuPagePath(folder, page)
                                       : pictavo::menu::VcdMenuPagePath(folder, page);
}

// Copies its settings under the lock, encodes the sound of every page, then makes each page
// current and encodes it. The screen lock is not held across the long steps, so the preview can
// draw in between.
bool CDVDMenu::EncodePages(int discFormat) {
  std::string folder, defaultMusic;
  std::vector<std::string> music;
  int startPage = 0;
  {
    std::lock_guard lock(m_screen.lock);
    if (!m_template) return Fail("no menu template");
    if (m_encodeFolder.empty()) return Fail("no folder for the menu files");
    folder = m_encodeFolder;
    music = m_content.music;
    defaultMusic =
        m_defaultMusic.empty() ? std::string(Dravik_GetExeFilePath()) + "/default.mp2" : m_defaultMusic;
    // Read before any layout, so the page shown at the start can be made current again at the end.
    startPage = m_currentPage;
    if (m_pageCount == 0 && !ParseMenu(0)) return Fail("the menu cannot be laid out");
  }
  const int pages = GetPageCount();
  std::vector<int> frames;
  // Counted once up front: the same numbers set the length of the sound, the frames the encoder
  // expects and the progress total, so the three agree.
  for (int page = 0; page < pages; ++page) frames.push_back(GetPageEncodeFrames(page));
  bool pal;
  {
    std::lock_guard lock(m_screen.lock);
    pal = m_pal;
  }
  // NTSC plays at 29.97 frames a second, so 450 frames need 450 x 1001 / 30000 = 15.015 seconds of
  // sound, not 15.
  const double fps = pal ? 25.0 : 30000.0 / 1001.0;
  int framesInAll = 0;
  for (const int f : frames) framesInAll += f;
  // A failure here is not reported; it shows when the first file cannot be written into the
  // folder.
  std::error_code ignored;
  (void)pictavo::kernel::MakeUserFolders(folder, ignored);

  // The sound of every page first: page p takes the music files in turn.
  Notify(WM_ENCODE_STAGE, 0, 0);
  // A missing or unreadable music file ends the run here, before any video has been encoded.
  for (int page = 0; page < pages; ++page) {
    // With two files, pages 0, 1 and 2 take files 0, 1 and 0. The test for an empty list also
    // keeps the remainder from dividing by zero.
    const std::string source = music.empty() ? defaultMusic : music[page % music.size()];
    // ffmpeg opens the music with a blocking open: only a plain file reaches it.
    pictavo::PlainFileRefusal refusal;
    if (!pictavo::CheckNamedFile(source, refusal, pictavo::kMediaFileLimit))
      return Fail("the menu music " + source + (refusal.why.empty() ? " is missing" : " is " + refusal.why));
    const bool dvd = discFormat == DISC_FORMAT_DVD;
    // EncodePage builds the same name for itself to find this sound; change both together.
    const std::string audio = Stem(PagePath(discFormat, folder, page)) + (dvd ? ".ac3" : ".mp2");
    if (!EncodeAudio(source, frames[page] / fps, audio, dvd)) return false;
  }
  Notify(WM_ENCODE_STAGE, 1, 0);

  bool ok = true;
  int framesBefore = 0;
  for (int page = 0; page < pages && ok; ++page) {
    // Stages 0 and 1 frame the sound and 2 marks a complete run, so pages start at 3: the first
    // page posts 3, the second 4.
    Notify(WM_ENCODE_STAGE, static_cast<WPARAM>(page + 3), 0);
    // DrawFrame, GetCurrentPageData and the button masks all work on the current page, so it must
    // be switched before EncodePage runs.
    if (!SetCurrentPage(page)) {
      ok = Fail("menu page " + std::to_string(page + 1) + " cannot be laid out");
      break;
    }
    ok = EncodePage(discFormat, page, folder, pal, frames[page], framesBefore, framesInAll);
    framesBefore += frames[page];
  }
  // Reached after success and after a failed page alike; only a full success posts stage 2.
  SetCurrentPage(startPage);
  if (ok) Notify(WM_ENCODE_STAGE, 2, 0);
  return ok;
}

// Writes to a ".part" file and renames it when complete, so a failed or cancelled run never leaves
// a cut-off file under the final name.
bool CDVDMenu::EncodeAudio(const std::string& music, double seconds, const std::string& output, bool ac3) {
  const std::string part = output + ".part";
  std::vector<std::string> argv{"ffmpeg"};
  for (std::string& a : pictavo::menu::MenuAudioArguments(music, seconds, part, ac3))
    argv.push_back(std::move(a));
  CCmdEncoder encoder;
  if (!encoder.Open(argv)) return Fail(std::string("ffmpeg cannot start: ") + encoder.m_pszError);
  HANDLE handles[2] = {encoder.GetEndEvent(), m_cancelEvent};
  if (WaitForMultipleObjects(m_cancelEvent ? 2 : 1, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
    encoder.m_bUserCancel = TRUE;
    encoder.StopCmd();
    encoder.Close();
    std::error_code ignored;
    fs::remove(part, ignored);
    return Fail("cancelled");
  }
  encoder.Close();
  std::error_code error;
  // An empty or missing result counts as a failure even when the encoder reports no error.
  if (encoder.m_bError || pictavo::encoders::FileSizeOf(part) == 0) {
    fs::remove(part, error);
    return Fail("the menu music " + music + " cannot be encoded: " + encoder.m_pszError);
  }
  // The rename replaces sound left by an earlier encode of the same page.
  fs::rename(part, output, error);
  if (error) return Fail("cannot write " + output + ": " + error.message());
  return true;
}

// Draws the current page frame by frame into the video encoder through a pipe, then joins the
// picture with the sound EncodeAudio left. For a DVD it also builds the highlight and control file
// and adds the buttons in a last pass.
bool CDVDMenu::EncodePage(int discFormat, int page, const std::string& folder, bool pal, int frames,
                          int framesBefore, int framesInAll) {
  const bool dvd = discFormat == DISC_FORMAT_DVD;
  const std::string target = PagePath(discFormat, folder, page);
  const std::string stem = Stem(target);
  const std::string video = stem + (discFormat == DISC_FORMAT_VCD ? ".m1v" : ".m2v"),
                    audio = stem + (dvd ? ".ac3" : ".mp2"), muxed = stem + "_temp.mpg",
                    highlight = stem + "_hl.png", control = stem + "_spu.xml";
  std::error_code ignored;
  // A page file from an earlier run goes first, so it cannot be taken for the result if this run
  // fails.
  fs::remove(target, ignored);
  // Removes the working files, not the target. Those not made yet are skipped silently, so every
  // exit after the video step can call it.
  const auto cleanUp = [&] {
    for (const std::string& f : {video, audio, muxed, highlight, control}) fs::remove(f, ignored);
  };

  // Video: the page's frames through the frame pipe into the MPEG-2 encoder.
  int width, height, yuvWidth, yuvHeight;
  bool wide;
  {
    std::lock_guard lock(m_screen.lock);
    width = m_screen.width;
    height = m_screen.height;
    yuvWidth = m_yuvWidth > 0 ? m_yuvWidth : width;
    yuvHeight = m_yuvHeight > 0 ? m_yuvHeight : height;
    wide = m_content.wide;
  }
  char pipeName[96];
  std::snprintf(pipeName, sizeof pipeName, "\\\\.\\pipe\\dvdmenu_frames_%u_%d", GetCurrentProcessId(),
                g_pipeCounter.fetch_add(1));
  const HANDLE pipe = CreateNamedPipe(pipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 20,
                                      1 << 20, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return Fail("the frame pipe cannot be made");
  // Manual-reset, because it may be waited on twice: the start loop can see it signalled, and
  // WaitDone must still find it so. An auto-reset event would be used up by the first wait.
  const HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  _Mpeg2EncThreadParam param{};
  param.hPipe = pipe;
  std::snprintf(param.szOutputFile, sizeof param.szOutputFile, "%s", video.c_str());
  param.hCancelEvent = m_cancelEvent;
  param.hDoneEvent = done;
  param.nPAL = pal ? 1 : 0;
  param.nFrames = frames;
  param.nDiscFormat = discFormat;
  // The stream shows the menu as the disc-menu page does; a Video CD is 4:3 only, and its caller
  // draws a 16:9 menu as a band across the frame.
  param.nAspect = wide && discFormat != DISC_FORMAT_VCD ? MPEG_ASPECT_16_9 : MPEG_ASPECT_4_3;
  param.nEncoderFlag = m_encodeEngine;
  std::snprintf(param.szPipeName, sizeof param.szPipeName, "%s", pipeName);
  bool framesOk = false;
  std::string videoError;
  {
    // The block ends the encoder's life before `done` is closed and before the working files are
    // removed.
    CMpegEncoder encoder;
    if (encoder.StartEncode(param)) {
      // Also ends when `done` is set, so an encoder that stops without reporting a start does not
      // hold the loop forever.
      while (!encoder.m_bStartReported && WaitForSingleObject(done, 50) != WAIT_OBJECT_0) {
      }
      if (encoder.m_bStartSucceeded) {
        CYUVLib writer(1);
        pictavo::menu::Canvas canvas(width, height);
        // From here the writer closes the pipe, through CloseFile; the two else branches close it
        // where no writer was made.
        framesOk = canvas.Valid() && writer.InitYUV(pipe, yuvWidth, yuvHeight, pal ? 1 : 0, RGB(0, 0, 0), 0);
        std::vector<BYTE> bgr(static_cast<size_t>((width * 3 + 3) & ~3) * height);
        // Rows are padded to a multiple of 4 bytes: a width of 718 needs 2154 bytes and takes
        // 2156.
        const size_t rowBytes = static_cast<size_t>((width * 3 + 3) & ~3);
        for (int f = 0; f < frames && framesOk; ++f) {
          if (Signalled(m_cancelEvent) || !DrawFrame(canvas.Dc(), f, 0)) {
            framesOk = false;
            break;
          }
          const pictavo::menu::PixelView view = canvas.Pixels();
          for (int y = 0; y < height; ++y) {
            const uint32_t* from = view.Row(y);
            BYTE* to = bgr.data() + rowBytes * y;
            for (int x = 0; x < width; ++x) {
              // Canvas pixels are 0x00RRGGBB, so the lowest byte is blue: 0x00FFD040 is written as
              // 40, D0, FF.
              to[3 * x] = static_cast<BYTE>(from[x]);
              to[3 * x + 1] = static_cast<BYTE>(from[x] >> 8);
              to[3 * x + 2] = static_cast<BYTE>(from[x] >> 16);
            }
          }
          framesOk = writer.AppendFrame(bgr.data(), width, height, 0, nullptr) != FALSE;
          if (framesOk)
            Notify(WM_MENU_ENCODE_PROGRESS, static_cast<WPARAM>(framesBefore + f + 1),
                   static_cast<LPARAM>(framesInAll));
        }
        writer.CloseFile();  // closes the pipe: the encoder sees the end of the frames
      } else {
        CloseHandle(pipe);
      }
    } else {
      CloseHandle(pipe);
    }
    // Comes after the pipe is closed on every path; waiting with it still open would leave the
    // encoder expecting more frames.
    WaitDone(done, m_cancelEvent);
    if (!encoder.IsSucceeded()) videoError = static_cast<LPCTSTR>(encoder.GetErrorText());
    // Both must hold: every frame was handed over, and the encoder finished its file.
    framesOk = framesOk && encoder.IsSucceeded();
  }
  CloseHandle(done);
  if (!framesOk) {
    cleanUp();
    return Fail("menu page " + std::to_string(page + 1) + ": the video cannot be encoded" +
                (videoError.empty() ? std::string() : ": " + videoError));
  }

  // A Video CD's menu choices are the player's number keys (its playback control lists): the
  // page is picture and sound only.
  if (!dvd) {
    CMultiplex mux;
    const int made =
        mux.Multiplex(target.c_str(), video.c_str(), audio.c_str(), discFormat, m_cancelEvent, 1);
    const std::string why = static_cast<LPCTSTR>(mux.GetErrorText());
    cleanUp();
    if (made != 0) return Fail("menu page " + std::to_string(page + 1) + ": multiplexing failed: " + why);
    return true;
  }

  // Buttons: each focus entry's lit mask pixels give its area and its part of the highlight.
  int albums = 0, hasPrevious = 0, hasNext = 0;
  GetCurrentPageData(albums, hasPrevious, hasNext);
  const std::vector<std::string> names = pictavo::menu::DvdMenuButtonNames(albums, hasPrevious, hasNext);
  std::vector<pictavo::menu::SpuButton> buttons;
  std::vector<uint8_t> lit;
  COLORREF color = RGB(255, 208, 64);
  for (size_t i = 0; i < names.size(); ++i) {
    // Names leave out absent buttons but focus numbers do not. With 4 albums, "prev" is 4 and
    // "next" is 5; on a first page "next" is the fifth name, index 4, yet still focus 5.
    const int focus = i < static_cast<size_t>(albums) ? static_cast<int>(i)
                      : names[i] == "prev"            ? albums
                                                      : albums + 1;
    std::vector<uint32_t> pixels;
    if (!MaskPixels(focus, pixels, color)) {
      cleanUp();
      return Fail("menu page " + std::to_string(page + 1) + ": no highlight for button " + names[i]);
    }
    const RECT area = pictavo::menu::LitArea(pixels, width, height, lit);
    // A button with no lit pixels would have no area to select, so the page fails.
    if (area.right <= area.left || area.bottom <= area.top) {
      cleanUp();
      return Fail("menu page " + std::to_string(page + 1) + ": button " + names[i] + " shows no highlight");
    }
    buttons.push_back({names[i], area, GetFocusPlace(focus)});
  }
  pictavo::menu::LinkNeighbours(buttons);
  // A page without buttons still needs a picture of full size for the highlight file, here one
  // with nothing lit.
  if (lit.empty()) lit.assign(static_cast<size_t>(width) * height, 0);
  if (!pictavo::menu::WriteHighlightPng(highlight, width, height, lit, color)) {
    cleanUp();
    return Fail("cannot write " + highlight);
  }
  {
    const std::string text = pictavo::menu::SpumuxControlText(pal, highlight, buttons);
    if (text.empty()) {
      cleanUp();
      return Fail("the control file cannot name " + highlight + ": XML cannot carry a character of its path");
    }
    FILE* file = std::fopen(control.c_str(), "wb");
    const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered text may only reach the disk on closing, so a failed close counts as a failed
    // write; the null pointer carries that to the next test.
    if (file && std::fclose(file) != 0) file = nullptr;
    if (!written || !file) {
      cleanUp();
      return Fail("cannot write " + control);
    }
  }

  // Sound and picture into one stream, then the buttons into it.
  CMultiplex mux;
  if (mux.Multiplex(muxed.c_str(), video.c_str(), audio.c_str(), DISC_FORMAT_DVD, m_cancelEvent, 1) != 0) {
    const std::string why = static_cast<LPCTSTR>(mux.GetErrorText());
    cleanUp();
    return Fail("menu page " + std::to_string(page + 1) + ": multiplexing failed: " + why);
  }
  CSubpictureMux spu;
  if (spu.SubPictureMux(1, muxed.c_str(), target.c_str(), control.c_str(), m_cancelEvent) != 0) {
    const std::string why = static_cast<LPCTSTR>(spu.GetErrorText());
    cleanUp();
    return Fail("menu page " + std::to_string(page + 1) + ": the buttons cannot be added: " + why);
  }
  cleanUp();
  return true;
}

// Copies the mask out under the lock, since the menu owns the bitmap and the next
// GetButtonMaskBitmap or StopPlaying ends its life.
bool CDVDMenu::MaskPixels(int focus, std::vector<uint32_t>& pixels, COLORREF& highlight) {
  std::lock_guard lock(m_screen.lock);
  HBITMAP mask = GetButtonMaskBitmap(focus);
  if (!mask) return false;
  BITMAP info{};
  // Only a 32-bit bitmap with directly readable bits can be copied below.
  if (!GetObject(mask, sizeof info, &info) || !info.bmBits || info.bmBitsPixel != 32) return false;
  const int width = info.bmWidth, height = std::abs(info.bmHeight);
  pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * width,
                static_cast<const BYTE*>(info.bmBits) + static_cast<size_t>(info.bmWidthBytes) * y,
                width * 4u);
  // Relies on a template being loaded, which EncodePages checked at the start.
  highlight = m_template->menu.highlight;
  return true;
}
