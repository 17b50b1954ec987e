// The timeline's disc encode: the clips decoded at the disc's frame and rate. See
// TimelineProject.h.
#include <algorithm>

#include "modules/data/TimelineProject.h"
#include "modules/encoders/DiscMpeg.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"

void CTimelineProject::SetEncodeParam(int encodeFlag, int pal, int cropRatio, int, int correction, int, int) {
  m_bDVD = encodeFlag == 1;
  m_bPAL = pal == 1;
  // At most half of each side is cropped away, so the picture keeps a positive size.
  m_nCropRatio = std::clamp(cropRatio, 0, 50);
  m_nCorrection = correction;
}

void CTimelineProject::SetEncodeTempFolder(LPCTSTR folder) {
  m_strTempFolder = folder != nullptr ? folder : "";
  if (!m_strTempFolder.IsEmpty() && m_strTempFolder.Right(1) != "/" && m_strTempFolder.Right(1) != "\\")
    m_strTempFolder += "/";
}

namespace {

pictavo::encoders::DiscPicture DiscPicture(BOOL dvd, BOOL pal, int correction) {
  return pictavo::encoders::DiscPictureOf(dvd ? DISC_FORMAT_DVD : DISC_FORMAT_SVCD, pal != FALSE, correction);
}

}  // namespace

SIZE CTimelineProject::GetEncodeFrameSize() const {
  return DiscPicture(m_bDVD, m_bPAL, m_nCorrection).frame;
}

// The disc's frame less the crop percentage on each side length, rounded down: a 720 x 576 frame
// with a crop of 3 gives 698 and 558, returned as 696 x 558.
SIZE CTimelineProject::GetEncodePictureSize() const {
  const SIZE frame = GetEncodeFrameSize();
  const double keep = (100 - m_nCropRatio) * 0.01;
  // Whole 4-pixel groups and even lines, as the frame writer wants them.
  return SIZE{std::max<LONG>(4, static_cast<LONG>(frame.cx * keep) & ~3),
              std::max<LONG>(2, static_cast<LONG>(frame.cy * keep) & ~1)};
}

int CTimelineProject::GetEncodeAspectCode() const {
  return DiscPicture(m_bDVD, m_bPAL, m_nCorrection).aspect;
}

double CTimelineProject::GetEncodePixelAspect() const {
  return DiscPicture(m_bDVD, m_bPAL, m_nCorrection).PixelAspect();
}

// Returns 0 once the decode has started, -1 when the output settings are refused and -2 when the
// decode does not start.
int CTimelineProject::EncodeIt(HANDLE yuvPipe, HANDLE pcmPipe) {
  const SIZE picture = GetEncodePictureSize();
  if (FAILED(
          SetEncodeParamForVideoOutput(picture.cx, picture.cy, 1, GetEncodeFrameRate(), yuvPipe, pcmPipe))) {
    // No decode will run to close the pipes or signal the end, so both happen here: a reader of
    // the pipes sees its stream end, and a waiter wakes.
    for (HANDLE pipe : {yuvPipe, pcmPipe})
      if (pipe != nullptr && pipe != INVALID_HANDLE_VALUE) CloseHandle(pipe);
    if (m_done != nullptr) SetEvent(m_done);
    return -1;
  }
  // Cropping shrinks the picture evenly: its pixels keep the frame's shape on the TV.
  m_pixelAspect = GetEncodePixelAspect();
  // Set only around the start call, so a later start that does not come through here finds it
  // false.
  m_discEncode = true;
  const HRESULT started = StartDecodeForVideoOutput();
  m_discEncode = false;
  return SUCCEEDED(started) ? 0 : -2;
}
