// The pictures of a skin (bars, tab strips, album cards, banners, badges) come with skin files that
// are shared and downloaded. None is drawn larger than a window, so a picture whose header claims
// more is refused before a pixel is read: a 16384 x 16384 bitmap would cost a gigabyte and
// minutes at start-up for nothing a user could see.
#pragma once

#include "platform/base/WinTypes.h"

namespace pictavo::skin {

// A side as long as two 4K screens are wide, and a sixteenth of a 16384 x 16384 picture in all
// (16 MB in 32 bits); the shipped skin's largest picture is 720 x 60.
constexpr LONG kPictureMaxSide = 8192;
constexpr LONGLONG kPictureMaxPixels = LONGLONG{1} << 24;
// What the pictures of the skins a process shows may claim in all, each file counted once: twice
// one largest picture (128 MB in 32 bits), thirty times the shipped skin's 143 pictures of
// 1.1 million pixels; eighty pictures of the largest size would otherwise take gigabytes.
constexpr LONGLONG kSkinMaxPixels = LONGLONG{1} << 25;

// Whether a picture of that size is one a skin may have.
//   PictureSizeFits(720, 60) -> true    PictureSizeFits(16384, 16384) -> false
//   PictureSizeFits(8192, 2048) -> true    PictureSizeFits(8193, 1) -> false
[[nodiscard]] bool PictureSizeFits(LONG width, LONG height);

// LoadImage of the BMP file at `path` with `flags` (LR_LOADFROMFILE and more) when its header
// claims a size that fits, and the skins' pictures so far (each file once, as it stands) leave
// room for it; otherwise null, the last error ERROR_INVALID_DATA, and a line in the log naming
// the picture and its size.
HBITMAP LoadSkinPicture(LPCSTR path, UINT flags);

}  // namespace pictavo::skin
