// The albums of a disc as MPEG program streams (the album's encode file base name + ".mpg"): a
// photo album rendered by the slide encoder and encoded with its music, subtitles added when its
// slides carry any; a video album encoded through the data model's timeline object.
//
// They run on a disc worker thread, use the disc job's state (DiscJobState.h: the cancel event,
// done events 0 and 1, the notify window, the frame counters) and wait for their parties while
// dispatching the thread's messages. They show no window: a failure is described by
// GetAlbumEncodeFailure for the worker's dialog to tell once; a cancel leaves it empty. Whatever
// ends an encode, no partial ".mpg" is left behind.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDVDAlbumBase;
class CDVDAlbumImage;

// A photo album. 1 when the ".mpg" was made (`*pEncoded` then 1), else 0. The output disc format
// 2 gives Super-Video-CD frames (480 wide) and 44.1 kHz sound; every other value DVD frames and
// 48 kHz. `nEncoderFlag` is handed to the MPEG encoder.
int EncodeAAlbum(CDVDAlbumBase* pAlbum, int* pEncoded, int nEncoderFlag);

// A video album: AC-3 sound and the DVD multiplex for `nEncodeFlag` 1, MPEG sound and the
// Super-Video-CD multiplex for 0. Progress goes to `hNotifyWnd`.
int EncodeMovieAlbumToMpeg(CDVDAlbumBase* pAlbum, int* pEncoded, HWND hNotifyWnd, int nEncodeFlag);
int EncodeMovieAlbumForDVD(CDVDAlbumBase* pAlbum, int* pEncoded);

// What made the last album encode of this process fail, for the user: the first line says what
// failed, the next ones why. Empty after a success or a cancel.
CString GetAlbumEncodeFailure();

namespace pictavo::disc {

// Frame geometry of a photo album on a disc.
struct AlbumGeometry {
  SIZE output;  // frames the encoder receives
  SIZE render;  // size the photos are loaded at
  int aspect;   // MPEG aspect code
};
AlbumGeometry PhotoAlbumGeometry(bool pal, int correction, int discFormat);

// The MPEG-2 frame pipe's name (the project's, or the program's usual one before it is set), and a
// path copied into a start record's field, cut to fit.
CString Mpeg2PipeName();
void CopyPath(char* field, size_t size, const CString& text);

// The failure GetAlbumEncodeFailure gives (also written to the error log), and its clearing.
void SetAlbumEncodeFailureValues(CFormatText format, ...);
template <class... Args>
void SetAlbumEncodeFailure(FormatFor<Args...> format, const Args&... args) {
  SetAlbumEncodeFailureValues(format, FormatValue(args)...);
}
void ClearAlbumEncodeFailure();

}  // namespace pictavo::disc
