/*
 * Builds one line per failed music file and sets the lines into the localized notice; the end-box
 * paragraph is that notice behind a blank line.
 */
#include "render/SilentMusicText.h"

#include <string>

#include "modules/data/SilentMusic.h"
#include "services/LangFormat.h"
#include "services/ListedLines.h"

namespace pictavo::render {

CString SilentMusicNotice(const std::vector<pictavo::data::MusicFailure>& music) {
  if (music.empty()) return {};
  std::vector<std::string> lines;
  for (const pictavo::data::MusicFailure& failed : music) {
    // The reader's words name the file as well: the line names it once, before them.
    std::string why = failed.why;
    const std::string quoted = "\"" + failed.path + "\"";
    // The replacement holds no quotation mark, so searching again from the same place cannot match
    // it. With path /m/a.mp3, the reason 'cannot open "/m/a.mp3"' is listed as '/m/a.mp3 (cannot
    // open the file)'.
    for (size_t at = why.find(quoted); at != std::string::npos; at = why.find(quoted, at))
      why.replace(at, quoted.size(), "the file");
    lines.push_back(failed.path + " (" + why + ")");
  }
  std::string listed = pictavo::ListedLines(lines);
  if (!listed.empty()) listed.pop_back();
  CString text;
  text.Format(LoadLangFormat(IDS_MUSIC_NOT_DECODED), listed.c_str());
  return text;
}

CString SilentMusicNote() {
  const std::vector<pictavo::data::MusicFailure> music = pictavo::data::SilentMusic();
  if (music.empty()) return {};
  return "\n\n" + SilentMusicNotice(music);
}

}  // namespace pictavo::render
