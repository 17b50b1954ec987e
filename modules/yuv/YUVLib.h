// CYUVLib: the frame writer of the video outputs. It turns 24-bit pictures into a YUV4MPEG2
// stream (4:2:0, see StreamFormat.h) written with WriteFile to a handle the caller opened: the
// server end of a named pipe that ffmpeg or the MPEG encoder reads, or a file.
//
// Every appended picture becomes exactly one frame of the output size. A picture smaller than the
// output is centred on the background colour; a larger one (frames rounded up to a multiple of 4
// pixels) keeps its middle. A failed write (the reader is gone) is returned to the caller and
// every later call fails with the same error; nothing is retried and the process is not
// signalled. One object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/WinTypes.h"

namespace pictavo::yuv {
class FrameComposer;
}

class CYUVLib {
 public:
  // The flag is accepted for the callers' sake; every stream is YUV4MPEG2.
  explicit CYUVLib(int nFlag = 1);
  virtual ~CYUVLib();
  CYUVLib(const CYUVLib&) = delete;
  CYUVLib& operator=(const CYUVLib&) = delete;

  // Starts a stream of width x height frames at `dblFrameRate` frames per second (29.97 is sent
  // as 30000:1001) with square pixels, and writes its header. The last argument is accepted and
  // not used. Pass the rate as a double: an int goes to the television form below.
  BOOL InitYUV(HANDLE hOutput, int nWidth, int nHeight, double dblFrameRate, COLORREF clrBackground,
               int nReserved);
  // The television form: `nTVSystem` 1 is PAL (25 frames per second), 0 NTSC (30000:1001); the
  // pixels are shaped so the picture fills a 4:3 screen. Any other system value fails with
  // ERROR_INVALID_PARAMETER. The anti-flicker value is accepted and not applied here: the
  // pictures arrive already filtered (pan and zoom takes the same value, stills are smoothed
  // before they are appended).
  BOOL InitYUV(HANDLE hOutput, int nWidth, int nHeight, int nTVSystem, COLORREF clrBackground,
               int nAntiFlicker);

  // Writes one frame from a 24-bit BGR picture whose rows are padded to 4 bytes (the DIB layout
  // of CxImage::GetBits); `bBottomUp` non-zero means the first row in memory is the bottom one.
  // `pReserved` must be NULL. FALSE with the last error set: ERROR_INVALID_FUNCTION before
  // InitYUV, ERROR_INVALID_PARAMETER for a bad picture, the write's error (ERROR_NO_DATA when
  // the reader is gone) otherwise.
  BOOL AppendFrame(const BYTE* pBits, int nWidth, int nHeight, int bBottomUp, LPVOID pReserved);

  // Writes a frame the caller composed (FrameComposer::ComposeRows, with a composer initialised
  // as this stream's, see TakesPicturesWhole) straight from the caller's buffer. Into a pipe the
  // buffer is handed over without a copy: it must stay unchanged until FramesHeldBack() more
  // frames have been written after it. FALSE with the last error set as AppendFrame, and
  // ERROR_INVALID_PARAMETER for a frame of another size.
  BOOL AppendComposed(const pictavo::yuv::FrameComposer& frame);
  // How many frames must be written after one from AppendComposed before its buffer may change:
  // 0 unless frames go into a pipe without a copy.
  int FramesHeldBack() const;
  // Whether a nWidth x nHeight picture fills the frames as it is (neither scaled nor placed on
  // the background), so that a composer of the frame size and this stream's background converts
  // it exactly as AppendFrame would.
  bool TakesPicturesWhole(int nWidth, int nHeight) const;

  // Writes the last frame again, for a picture that has not changed: from the same buffer, with
  // no conversion (a caller's composed frame must then still be unchanged). FALSE with the last
  // error set: ERROR_INVALID_FUNCTION before the first frame, otherwise as AppendFrame.
  BOOL RepeatFrame();

  // Pictures appended from now on are scaled to nWidth x nHeight (at most the frame) and centred,
  // whatever their size: the television outputs draw for the screen's shape at a render size and
  // show it in frames of non-square pixels. 0 x 0 (the start) places pictures as they come.
  void SetScaledSize(int nWidth, int nHeight);

  // Ends the stream and closes the handle given to InitYUV (until then the handle is the
  // caller's, and the destructor leaves it alone). FALSE when there was no stream. Into a pipe the
  // frames go without a copy (the pipe refers to the writer's frame buffers), so it first waits
  // until the reader has taken them or is gone.
  BOOL CloseFile();

  // Frames written since InitYUV.
  DWORD GetFrameCount() const { return m_frames; }

 private:
  BOOL Start(HANDLE output, int width, int height, int rateNum, int rateDen, int aspectNum, int aspectDen,
             COLORREF background);
  BOOL WriteAll(const BYTE* data, size_t size);
  BOOL WriteSplicedAll(const BYTE* data, size_t size);
  // Writes one frame's bytes, handed over without a copy into a pipe.
  BOOL WriteFrame(std::span<const uint8_t> frame);
  // Stops handing frames over without a copy when the pipe has grown so much that it could hold
  // every buffer at once: the reader takes what it holds first.
  void CheckPipeCapacity();
  // Frames into a pipe: enough frame buffers in turn that the one about to be filled has left
  // the pipe (a pipe holds at most its capacity, so a buffer is free again once the frames after
  // it add up to that much), each frame handed over without a copy.
  void SpliceInto(HANDLE output);

  // Frame buffers taken in turn; one unless the output is a pipe.
  std::vector<std::unique_ptr<pictavo::yuv::FrameComposer>> m_composers;
  size_t m_next = 0;
  bool m_splice = false;
  int m_scaledWidth = 0, m_scaledHeight = 0;
  COLORREF m_background = 0;
  HANDLE m_output = nullptr;
  DWORD m_writeError = 0;  // the first failed write's error; the stream is unusable after it
  DWORD m_frames = 0;
  std::span<const uint8_t> m_last;  // the frame written last, for RepeatFrame
};
