// The output page's arithmetic and checks, kept apart from its windows: where the embedded page
// sits, which folder the shell opens after an output, whether the output folder can take the
// video files, and how an edited option value is taken into a profile.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct _AV_OUTPUT_OPTION;

namespace output_page {

// Where the container puts the output page: centred, raised by 20 when it would sit lower than
// that, never above the top; x is not clamped.
// (page 100 lower than the client) -> y 30; (30 lower) -> y 15; (page taller) -> y 0.
POINT EmbeddedPagePos(SIZE client, SIZE page);

// The folder opened after a successful output: for the Blu-ray output "<temp>/Bluray_Folder/",
// else the output folder with a separator, then the active group's folder (when there is a
// group) with a separator. ("/v", "MP4", type 5) -> "/v/MP4/"; ("/v/", "", no group) -> "/v/".
CString OutputFolderOf(int nOutputType, LPCTSTR lpszTempPath, LPCTSTR lpszOutputPath,
                       LPCTSTR lpszGroupFolder);

// Whether video files can be written below `lpszFolder`: it is made with its parents and a
// scratch file is created and removed in it. "" when it can, else why not in the user's words
// ("Permission denied", "A file of that name is in the way", ...).
CString OutputFolderProblem(LPCTSTR lpszFolder);

// The bytes the videos of `seconds` are expected to take at the profile's rates, a tenth more
// for the container and the encoder's swings; negative rates count as 0.
// (60 s, 2000 + 128 kbit/s) -> 17 556 000; (0 s, ...) -> 0.
ULONGLONG ExpectedOutputBytes(ULONGLONG seconds, int videoKbps, int audioKbps);

// Takes an edited value into an option: a text that differs from the current value other than
// in letter case becomes the value, trimmed of blanks on both sides and cut to the option's
// maximum length (whole characters) when it has one. TRUE when the value changed.
// ("1200 " over "800", max 0) -> "1200"; ("LIBX264" over "libx264") -> unchanged.
BOOL TakeOptionText(_AV_OUTPUT_OPTION& option, const CString& strText);

// Why a typed video size cannot be used, in the user's words; "" when it can: a width and a
// height in whole pixels joined by "x", each from 16 to 8192, that the profile's video codec
// `lpszCodec` takes once rounded up as the profile rounds it (a multiple of 4 across, even down).
// "1280x720" -> ""; "1280x7201280x960", "0x0", "abc" -> the refusal; "320x240" with "h263" ->
// the refusal naming the sizes H.263 takes.
CString VideoSizeProblem(const CString& strText, LPCTSTR lpszCodec = "");

// Why a typed frame rate cannot be used, in the user's words; "" when it can, with `normalized`
// set to the text the profile keeps (a point for the decimal separator). A point is always a
// decimal point, and so is `decimal`, the user's own separator; a rate is above 0 and at most
// 1000 frames per second. ("29,97", ',') -> "" and "29.97"; ("29,97", '.'), ("0", ...),
// ("2997", ...), ("abc", ...) -> the refusal.
CString FrameRateProblem(const CString& strText, char decimal, CString* normalized);

}  // namespace output_page
