// The Video-CD and Super-Video-CD worker behind the "Writing Video CD" dialog: it encodes every
// album (stills on a Video CD, MPEG-2 slideshows on a Super Video CD), the disc-menu pages, and
// builds the disc image. It reports only by messages posted to the job's window.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CWyxSingleFlag;
class CDVDAlbumImage;
class CDVDAlbumBase;
struct VideoCDJob;

// Held by the worker for its whole run; the dialog waits for it when it closes.
CWyxSingleFlag& GetVcdEncodeAndBurnFlag();

// The worker thread; its argument is the job record. 0, or -1 when the menus failed.
UINT VCDEncodeAndBurnThread(LPVOID pJob);

// Ends the job with text 57402 and `what` (the dialog frees the text it is posted).
void PostVcdError(HWND window, const CString& what);
// What failed in the step that is running, for the message that ends the job.
void SetVcdFailure(const CString& what);
CString TakeVcdFailure();
// Paths reach the encoders through 260-byte fields: a longer one is refused (`why` says so)
// rather than cut into another file's name.
bool FitsRecordPath(const CString& path, CString& why);

int EncodeSvcdAlbum(CDVDAlbumImage* album, int* encoded, int encoderFlag);
int EncodeMovieAlbumForVcd(CDVDAlbumBase* album, int* encoded, HWND window);
// Encodes the menu pages; a job whose menu page size was not known yet gets it.
int EncodeVcdMenus(VideoCDJob* job);
// Stops the menu engine's encoding and waits for it.
void WaitForMenuEncoding();
