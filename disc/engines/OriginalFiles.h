// The copies of the original music, photos and clips that a DVD carries beside its video: the
// folders and names under "MUSIC FILES" and "PHOTO FILES", shared by the StarBurn and Nero back
// ends.
#pragma once

#include <functional>
#include <string>

#include "platform/base/CString.h"

class CDVDProject;

struct OriginalFilesPaths {
  CString defaultMusicPath;  // never copied
  CString blankImagePath;    // never copied
  CString programClipArt;  // the program's clip-art folder, never copied; empty: "ArtClip" beside the program
};

// Calls `folder` (parent, name) -> the new folder and `file` (parent, name on disc, source) in
// disc order: disc-menu music "%02d_%s%s" (1-based position), then per album "album_%02d" under
// MUSIC FILES with the album's music ("%02d_%s%s", empty entries keep their number), and under
// PHOTO FILES its slides ("%04d_%s%s"), each followed by the pictures of the user's own files on
// it ("%04d_%02d_%s%s"; not the program's clip art), or its clips. Missing files are left out,
// each passed to `missing` when given (the default music and blank picture excepted, which the
// disc never carries).
void AddOriginalFiles(const CDVDProject& project, const OriginalFilesPaths& paths, void* photoFolder,
                      void* musicFolder, const std::function<void*(void*, const char*)>& folder,
                      const std::function<void(void*, const char*, const CString&)>& file,
                      const std::function<void(const CString&)>& missing = nullptr);

// The log line of a file a disc leaves off because it is missing; the user was asked before the
// job (the burn page's question) and the end message names it again.
void LogLeftOffDisc(const CString& path);

// "%02d_%s%s" and alike: the number(s), the file title and the extension of `path`, in UTF-8.
CString OriginalName(CFormatText format, int number, const CString& path, int second = -1);
// Whether the file, or the file a link names, is a plain file that can go on a disc.
bool OriginalFileExists(const CString& path);
// The path a disc maker is given for the file.
std::string OriginalSource(const CString& path);
