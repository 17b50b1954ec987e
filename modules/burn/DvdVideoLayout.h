// The files of a DVD-Video folder as a disc lays them out: the video manager (VIDEO_TS.IFO, its
// menu VOB, VIDEO_TS.BUP), then each title set by number (its IFO, menu VOB, title VOBs, BUP), one
// after the other; and the sector fields of the IFO files that address them there.
#pragma once

#include <string>
#include <vector>

namespace pictavo::burn {

// The order of a VIDEO_TS folder's files on the disc, letter case aside: VIDEO_TS.IFO,
// VIDEO_TS.VOB, VIDEO_TS.BUP, then per title set VTS_nn_0.IFO, VTS_nn_0.VOB (its menu),
// VTS_nn_1.VOB to VTS_nn_9.VOB, VTS_nn_0.BUP. Other names come last, by name.
bool DvdVideoFileLess(const std::string& a, const std::string& b);

struct DvdVideoFile {
  std::string name;    // "VTS_01_0.IFO"
  std::string source;  // the file that goes onto the disc
};

// Puts `files` into disc order and makes every IFO and BUP address the files where that order
// puts them (file after file from VIDEO_TS.IFO on, each rounded up to whole 2,048-byte sectors):
// the last sectors of each set, its menu and title VOBs' starts, and the title sets' starts in
// the title table. An IFO or BUP whose fields disagree is copied into `folder` with the fields
// set, and its entry's source becomes the copy; one that agrees is left where it is. Files that
// are not DVD-Video's (no "DVDVIDEO-VMG" / "DVDVIDEO-VTS" mark, a length field that is not the
// file's) are left as they are. False, with `error`, when a file could not be read or written.
bool AlignDvdVideoFiles(std::vector<DvdVideoFile>& files, const std::string& folder, std::string& error,
                        std::vector<std::string>* changed = nullptr);

}  // namespace pictavo::burn
