// fnDVDCompile: builds a DVD-Video folder (VIDEO_TS) from an authoring description ("dvd.xml",
// dvdauthor's XML form) by running the dvdauthor console program from an argument vector.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

#ifndef WM_DVD_COMPILE_PROGRESS
#define WM_DVD_COMPILE_PROGRESS 4534  // wParam: progress in hundredths of a percent (0..10000)
#endif

// Compiles `lpszXmlPath` into the folder `lpszDvdFolder` (made when missing). Progress goes to
// `hNotifyWnd` as `nMessage` (wParam 0..10000, from the bytes written against `llTotalBytes`,
// the size of all MPEG streams; none when that is 0). The compile stops at once when
// `hCancelEvent` is signalled. 0 on success; -1 when dvdauthor cannot start, fails, is
// cancelled, or ends without a DVD folder: fnDVDCompileLastError then says why.
int fnDVDCompile(LPCTSTR lpszXmlPath, LPCTSTR lpszDvdFolder, HANDLE hCancelEvent, UINT nMessage,
                 HWND hNotifyWnd, int64_t llTotalBytes, int nReserved);

// Why the last fnDVDCompile of this thread failed, with dvdauthor's last lines; "" after success.
std::string fnDVDCompileLastError();

namespace pictavo::encoders {

// Megabytes written so far, from one dvdauthor progress line ("STAT: VOBU 123 at 45MB, 1 PGCs");
// -1 for any other line.
int DvdauthorWrittenMB(std::string_view line);

}  // namespace pictavo::encoders
