// The files a disc is to carry beside its video (the original photos and music, the extra files),
// looked at before anything is encoded: the missing ones are named and the user may stop there,
// and a folder name for the extra files that no disc takes is said with the one used instead.
// The texts are kept apart from the window and table-tested.
#pragma once

#include <string>
#include <vector>

class CDVDProject;

namespace disc_files {

struct Facts {
  std::vector<std::string> missing;  // files the disc would carry, in disc order, that are not there
  std::string namedFolder;           // the extra files' folder as the project names it ...
  std::string folderOnDisc;          // ... and as the disc takes it, when the two differ; else both ""
};

// What a disc of `format` (DVD_OUTPUT_DVD, DVD_OUTPUT_VCD, DVD_OUTPUT_SVCD) would leave off or
// rename, by the project's options as the engines read them. `nero`: Nero burns it, whose DVD
// road puts the extra files on the disc whatever the option says.
Facts FactsOf(const CDVDProject& project, int format, bool nero);

// The question before encoding, "" when there is nothing to ask:
// {missing {"/a/notes.txt"}} -> "These files are to go on the disc, and they are missing:\n\n
// /a/notes.txt\n\nThe disc is made without them.\n\nMake the disc all the same?".
// At most kListed names; the rest are counted.
std::string Question(const Facts& facts);
inline constexpr size_t kListed = 12;

// The paths on one log line: {"/a", "/b"} -> "/a; /b".
std::string OneLine(const std::vector<std::string>& paths);

// What the end message adds for the files the disc was made without, "" when none:
// {"/a/notes.txt"} -> "\n\nThese files were missing and are not on the disc:\n/a/notes.txt".
std::string LeftOffNote(const std::vector<std::string>& paths);

// The files the disc job under way was started without (the user went on past the question),
// for its end message; each disc job sets it before it starts. UI thread.
void SetLeftOff(std::vector<std::string> paths);
const std::vector<std::string>& LeftOff();

}  // namespace disc_files
