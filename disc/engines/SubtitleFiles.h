// The files a subtitled photo album hands to the subtitle multiplexer (spumux): a picture of each
// cue, base + "_N.png" (N from 1), and the control file that names them with their times,
// base + "_.xml" (base: the album's encode file base name). We draw the pictures ourselves: the
// multiplexer's own text drawing neither shapes scripts that need it (Devanagari, Thai) nor
// reads characters past U+FFFF (emoji).
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDVDAlbumImage;

// One cue per slide with a subtitle: its lines (blank ones left out, leading blanks dropped, the
// lines past the eighth joined to it) and its times in centiseconds of the album's program stream
// (the title comes first), whole seconds shown from their tenth.
struct SubtitleCue {
  int start = 0, end = 0;
  std::string text;  // UTF-8, lines separated by '\n'
};
std::vector<SubtitleCue> SubtitleCues(const CDVDAlbumImage& album);
// The picture of cue `cue` (from 0).
CString SubtitlePicturePath(const CDVDAlbumImage& album, int cue);
// The control file's text; `pal` names the TV system the multiplexer times the stream in. Empty
// when XML cannot carry a picture's path.
std::string BuildSubpictureControlText(const CDVDAlbumImage& album, bool pal);

// Write the files. 1 only when every file was written whole; on a failure the files written are
// removed, so nothing half-made reaches the multiplexer. WriteSubtitleScript draws the pictures.
int WriteSubtitleScript(CDVDAlbumImage* pAlbum);
int WriteSubpictureControlFile(CDVDAlbumImage* pAlbum);

// The text as a quoted XML attribute value: `"`, `&`, `'`, `<` and `>` as entities, the rest as
// pictavo::xml::EscapeAttribute writes it.
CString XmlEscape(const CString& text);
