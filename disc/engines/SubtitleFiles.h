// The two files a subtitled photo album hands to the subtitle multiplexer (spumux): the script of
// its cues, base + "_.srt", and the control file that names the script, the font and the frame,
// base + "_.xml" (base: the album's encode file base name). Texts are UTF-8 throughout.
#pragma once

#include <string>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDVDAlbumImage;

// One cue per slide with a subtitle, in the MPsub form (spumux's SubRip reader would drop what
// stands between `<` and `>`), every character of the text kept; times are the album's program
// stream's (the title comes first), whole seconds shown from their tenth.
std::string BuildSubtitleScript(const CDVDAlbumImage& album);
// The control file's text for the script at `scriptPath`; `pal` chooses 25 frames and 576 lines,
// else 29.97 and 480; `wide`, a title shown 16:9 (the multiplexer narrows the letters so that
// they keep their shape), else 4:3.
std::string BuildSubpictureControlText(const CDVDAlbumImage& album, const CString& scriptPath, bool pal,
                                       bool wide);

// Write the files. 1 only when the whole file was written and closed; a file that could not be
// written whole is removed, so nothing half-made reaches the multiplexer.
int WriteSubtitleScript(CDVDAlbumImage* pAlbum);
int WriteSubpictureControlFile(CDVDAlbumImage* pAlbum);

// The text as a quoted XML attribute value: `"`, `&`, `'`, `<` and `>` as entities, the rest as
// pictavo::xml::EscapeAttribute writes it.
CString XmlEscape(const CString& text);
