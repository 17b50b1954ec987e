/*
 * Writes a YUV4MPEG2 stream to a handle: InitYUV leads to Start, which prepares a composer and
 * sends the header, then each Append call or RepeatFrame sends one frame through WriteFrame, and
 * CloseFile ends it. When the output is a pipe of known capacity, frames are spliced, so the pipe
 * may refer to the frame buffers themselves; several composers are then filled in turn, so that
 * none is overwritten while still in the pipe. The first write error is kept in m_writeError and
 * refuses all further frames.
 */
#include "modules/yuv/YUVLib.h"

#include <string>

#include "modules/yuv/FrameComposer.h"
#include "modules/yuv/StreamFormat.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Wait.h"

using pictavo::yuv::Fraction;

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool IsHandle(HANDLE h) {
  return h && h != INVALID_HANDLE_VALUE;
}

}  // namespace

// One composer exists from here on, so the other methods may use m_composers[0] without a check.
CYUVLib::CYUVLib(int) {
  m_composers.push_back(std::make_unique<pictavo::yuv::FrameComposer>());
}

CYUVLib::~CYUVLib() = default;

BOOL CYUVLib::InitYUV(HANDLE hOutput, int nWidth, int nHeight, double dblFrameRate, COLORREF clrBackground,
                      int) {
  const std::optional<Fraction> rate = pictavo::yuv::FrameRateFraction(dblFrameRate);
  if (!rate) return Fail(ERROR_INVALID_PARAMETER);
  return Start(hOutput, nWidth, nHeight, rate->num, rate->den, 1, 1, clrBackground);
}

// System 1 runs at 25 frames a second and 0 at 30000:1001. The pixel aspect assumes the picture
// fills a 4:3 screen, where the overload with a rate uses square pixels.
BOOL CYUVLib::InitYUV(HANDLE hOutput, int nWidth, int nHeight, int nTVSystem, COLORREF clrBackground, int) {
  if (nTVSystem != 0 && nTVSystem != 1) return Fail(ERROR_INVALID_PARAMETER);
  const Fraction rate = nTVSystem == 1 ? Fraction{25, 1} : Fraction{30000, 1001};
  const Fraction aspect = pictavo::yuv::PixelAspectOn43Screen(nWidth, nHeight);
  return Start(hOutput, nWidth, nHeight, rate.num, rate.den, aspect.num, aspect.den, clrBackground);
}

// m_output stays null until the composers are ready, so after a failed Init the Append calls
// refuse to run.
BOOL CYUVLib::Start(HANDLE output, int width, int height, int rateNum, int rateDen, int aspectNum,
                    int aspectDen, COLORREF background) {
  m_output = nullptr;
  m_writeError = 0;
  m_frames = 0;
  m_last = {};
  m_composers.resize(1);
  m_next = 0;
  m_splice = false;
  if (!IsHandle(output)) return Fail(ERROR_INVALID_HANDLE);
  if (const DWORD error = m_composers[0]->Init(width, height, background); error != NO_ERROR)
    return Fail(error);
  m_background = background;
  SpliceInto(output);
  // A reader that goes away must give a write error here, not end the program.
  pictavo::kernel::IgnoreBrokenPipeSignal();
  m_output = output;
  const std::string header =
      pictavo::yuv::StreamHeader({width, height, Fraction{rateNum, rateDen}, Fraction{aspectNum, aspectDen}});
  // The header is copied into the pipe, not spliced, because the string is gone once this method
  // returns.
  return WriteAll(reinterpret_cast<const BYTE*>(header.data()), header.size());
}

BOOL CYUVLib::WriteSplicedAll(const BYTE* data, size_t size) {
  DWORD written = 0;
  if (size > 0x40000000u || !WriteFileSpliced(m_output, data, static_cast<DWORD>(size), &written)) {
    const DWORD error = size > 0x40000000u ? ERROR_INVALID_PARAMETER : GetLastError();
    // m_writeError must not stay 0 after a failure, as 0 means the stream is intact; a missing
    // error code becomes ERROR_WRITE_FAULT.
    m_writeError = error != NO_ERROR ? error : ERROR_WRITE_FAULT;
    return Fail(m_writeError);
  }
  return TRUE;
}

// Adds composers until the buffers other than the one being filled hold more than the pipe can. If
// that takes too much memory or an Init fails, m_splice stays false and the single composer's
// frames are copied.
void CYUVLib::SpliceInto(HANDLE output) {
  // Beyond this the pipe is copied into as any other output.
  constexpr size_t kMostBuffered = size_t{64} << 20;
  const size_t capacity = GetPipeCapacity(output);
  const size_t frame = m_composers[0]->FrameBytes().size();
  if (capacity == 0 || frame == 0 || capacity + 2 * frame > kMostBuffered) return;
  // An 8 MB pipe and 1080p frames of 3110406 bytes give 2 + 2 = 4 buffers: the three others hold
  // 9331218 bytes, more than the pipe's 8388608, so the oldest has left it.
  const size_t buffers = capacity / frame + 2;
  const pictavo::yuv::FrameComposer& first = *m_composers[0];
  for (size_t i = 1; i < buffers; ++i) {
    auto composer = std::make_unique<pictavo::yuv::FrameComposer>();
    if (composer->Init(first.Width(), first.Height(), m_background) != NO_ERROR) {
      m_composers.resize(1);
      return;
    }
    // SetScaledSize may have been called before these composers existed.
    composer->SetScaledSize(m_scaledWidth, m_scaledHeight);
    m_composers.push_back(std::move(composer));
  }
  m_splice = true;
}

BOOL CYUVLib::WriteAll(const BYTE* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    // A write may take only part of the chunk, hence the loop; one that takes nothing counts as an
    // error, or the loop would not end.
    if (!WriteFile(m_output, data, chunk, &written, nullptr) || written == 0) {
      const DWORD error = GetLastError();
      m_writeError = error != NO_ERROR ? error : ERROR_WRITE_FAULT;
      return Fail(m_writeError);
    }
    data += written;
    size -= written;
  }
  return TRUE;
}

// Must run before the next buffer is filled, since filling it is what could change bytes the pipe
// still holds.
void CYUVLib::CheckPipeCapacity() {
  if (!m_splice) return;
  // A pipe grown since the start could still hold the buffer about to be filled: let the reader
  // take everything, then copy from here on.
  const size_t others = (m_composers.size() - 1) * m_composers[0]->FrameBytes().size();
  if (GetPipeCapacity(m_output) > others) {
    FlushFileBuffers(m_output);
    m_splice = false;
  }
}

BOOL CYUVLib::WriteFrame(std::span<const uint8_t> frame) {
  if (!(m_splice ? WriteSplicedAll(frame.data(), frame.size()) : WriteAll(frame.data(), frame.size())))
    return FALSE;
  // Only a view is kept, so the buffer must stay alive and unchanged for RepeatFrame to send the
  // same picture.
  m_last = frame;
  ++m_frames;
  return TRUE;
}

BOOL CYUVLib::AppendFrame(const BYTE* pBits, int nWidth, int nHeight, int bBottomUp, LPVOID pReserved) {
  if (!m_output) return Fail(ERROR_INVALID_FUNCTION);
  // A failed write may have sent part of a frame, after which a reader could no longer find the
  // next marker.
  if (m_writeError != 0) return Fail(m_writeError);
  if (!pBits || pReserved || nWidth <= 0 || nHeight <= 0) return Fail(ERROR_INVALID_PARAMETER);
  // DIB rows are padded to 4 bytes: 5 pixels take 15 bytes and lie 16 apart.
  const size_t stride = (static_cast<size_t>(nWidth) * 3 + 3) & ~static_cast<size_t>(3);
  CheckPipeCapacity();
  pictavo::yuv::FrameComposer& composer = *m_composers[m_next];
  // A picture that cannot be composed is not a write error: nothing was sent, m_next stays put,
  // and the caller may go on with another picture.
  if (const DWORD error = composer.Compose(pBits, nWidth, nHeight, stride, bBottomUp != 0); error != NO_ERROR)
    return Fail(error);
  m_next = (m_next + 1) % m_composers.size();
  return WriteFrame(composer.FrameBytes());
}

// The frame belongs to the caller. While splicing, it must stay unchanged until FramesHeldBack()
// more frames are written, and longer if RepeatFrame is to send it.
BOOL CYUVLib::AppendComposed(const pictavo::yuv::FrameComposer& frame) {
  if (!m_output) return Fail(ERROR_INVALID_FUNCTION);
  if (m_writeError != 0) return Fail(m_writeError);
  const pictavo::yuv::FrameComposer& own = *m_composers[0];
  if (frame.Width() != own.Width() || frame.Height() != own.Height() || frame.FrameBytes().empty())
    return Fail(ERROR_INVALID_PARAMETER);
  CheckPipeCapacity();
  return WriteFrame(frame.FrameBytes());
}

int CYUVLib::FramesHeldBack() const {
  return m_splice ? static_cast<int>(m_composers.size()) - 1 : 0;
}

// True when a picture would fill the frame without cropping, border or scaling.
bool CYUVLib::TakesPicturesWhole(int nWidth, int nHeight) const {
  const pictavo::yuv::FrameComposer& own = *m_composers[0];
  return m_output != nullptr && nWidth == own.Width() && nHeight == own.Height() &&
         ((m_scaledWidth <= 0 || m_scaledHeight <= 0) ||
          (m_scaledWidth == nWidth && m_scaledHeight == nHeight));
}

BOOL CYUVLib::RepeatFrame() {
  if (!m_output || m_frames == 0) return Fail(ERROR_INVALID_FUNCTION);
  if (m_writeError != 0) return Fail(m_writeError);
  // An own buffer written last is never the next one filled: it only moves further out of the
  // pipe.
  return WriteFrame(m_last);
}

// The size is also stored, for composers that SpliceInto adds later.
void CYUVLib::SetScaledSize(int nWidth, int nHeight) {
  m_scaledWidth = nWidth;
  m_scaledHeight = nHeight;
  for (auto& composer : m_composers) composer->SetScaledSize(nWidth, nHeight);
}

BOOL CYUVLib::CloseFile() {
  if (!m_output) return Fail(ERROR_INVALID_FUNCTION);
  const HANDLE output = m_output;
  // Cleared first, so a second call fails instead of closing the handle twice. The handle given to
  // InitYUV is closed here, and the caller must not close it again.
  m_output = nullptr;
  // The pipe may still refer to the frame buffers, which are freed or refilled after this.
  if (m_splice && m_writeError == 0) FlushFileBuffers(output);
  return CloseHandle(output);
}
