// The texts a project brings (album names, titles, credits, subtitles, slide texts, menu texts)
// were typed elsewhere, where other fonts may be installed. Characters no face here draws would
// be a box on the disc menu and nothing in the video without a word: the log names them as the
// project opens, as it does for a typed text.
#pragma once

class CDVDProject;

// Logs each text of the project's albums that holds characters no face draws, with its album.
// The number of texts logged.
int LogProjectTextsWithoutFace(const CDVDProject& project);
