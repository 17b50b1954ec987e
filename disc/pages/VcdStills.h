// The still items of a Video CD: every photo becomes two one-frame MPEG-1 pictures, 704 and 352
// wide, encoded through the frame pipe and multiplexed into one segment stream (the quarter
// picture on stream 0xE1, the full one on 0xE2, as players and the image scanner take stills).
// Runs on the Video-CD worker.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDVDAlbumImage;
class CxImage;

// The full-resolution still of a photo: the box it is loaded into, the aspect code the encoder
// gets, and the size of the picture written into the frame pipe.
struct StillGeometry {
  SIZE loadBox;
  int aspectCode;
  SIZE written;
};
StillGeometry FullStillGeometry(int aspectCorrection, bool pal, bool crop, int cropRatio);
SIZE QuarterStillSize(bool pal);
// The side of the anti-flicker box by the photo's size: 7, 5 or 3.
int AntiFlickerKernel(int width, int height);
// Every pixel becomes the mean of the kernel-sized block around it (edges replicated).
void SmoothStillForAntiFlicker(CxImage* picture);

// "<temp>/menu_%02d_pic_%02d.mpg" with the album and photo numbers (from 1).
CString StillItemPath(const CString& tempFolder, int album, int photo);
// Gives a multiplexed still its stream id: every packet (and system header entry) of video
// stream `from` becomes `to`. A Video-CD still item carries its quarter picture on 0xE1 and its
// full one on 0xE2. False when the file cannot be rewritten.
bool RenumberVideoStream(const std::string& path, uint8_t from, uint8_t to);

// One picture through the frame pipe into a one-frame MPEG still of the disc format (`quarter`:
// the 352-wide Video-CD picture); false with the reason in `why` (empty after a cancel).
bool EncodeStillPicture(CxImage& picture, int discFormat, bool quarter, int aspectCode, COLORREF background,
                        int antiFlicker, const CString& output, CString& why);
// Both pictures of a Video-CD still item multiplexed into `item` with their still ids.
bool MultiplexStillItem(const CString& item, const CString& full, const CString& quarter, CString& why);

int EncodeHighResStills(CDVDAlbumImage* album);
int EncodeLowResStills(CDVDAlbumImage* album);
// 1 when every still item of the album was made; 0 otherwise (the dialog is told which).
int EncodeVcdAlbumStills(int albumIndex, CDVDAlbumImage* album, HWND window);
