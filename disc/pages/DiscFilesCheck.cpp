/*
 * Finds which files a disc would lack and which folder name it would change, and puts the result
 * into words. FactsOf gathers plain data from the project, and Question turns it into the text
 * shown before encoding. If the user goes on, the list is kept through SetLeftOff for the job's
 * end message, which LeftOffNote words. The kept list is the only state here; the text functions
 * depend on nothing but their arguments and the language strings.
 */
#include "disc/pages/DiscFilesCheck.h"

#include <utility>

#include "disc/engines/MkisoRun.h"
#include "disc/engines/OriginalFiles.h"
#include "disc/engines/StarBurnDvd.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/ListedLines.h"

namespace disc_files {
namespace {

// Both SetLeftOff and LeftOff go through this reference, so they work on one list, built empty at
// first use.
std::vector<std::string>& LeftOffFiles() {
  static std::vector<std::string> files;  // UI thread only
  return files;
}

// The first kListed paths a line each, then how many more.
std::string Listed(const std::vector<std::string>& paths) {
  return pictavo::ListedLines(paths, kListed);
}

}  // namespace

// Without project options the facts come back empty, so nothing is asked. Missing files are
// collected in the order they are visited, originals before extra files. The Super Video CD branch
// does not filter repeats: music used by two albums is named twice.
Facts FactsOf(const CDVDProject& project, int format, bool nero) {
  Facts facts;
  const _PROJECT_OPTIONS_DATA* options = project.GetOptionsData();
  if (options == nullptr) return facts;
  const auto missed = [&](const CString& path) { facts.missing.push_back(path.Str()); };
  if (options->fileSystem.bSaveOriginals) {
    if (format == DVD_OUTPUT_DVD) {
      // This is a dry run of the walk over the originals. One callback hands back the parent it
      // was given and the other does nothing, so folder only lends an address and the missed
      // callback alone leaves a result.
      const StarBurnDvdSettings& settings = GetStarBurnDvdSettings();
      int folder = 0;
      AddOriginalFiles(
          project, {settings.defaultMusicPath, settings.blankImagePath, CString()}, &folder, &folder,
          [](void* parent, const char*) { return parent; }, [](void*, const char*, const CString&) {},
          missed);
    } else if (format == DVD_OUTPUT_SVCD) {
      // A Super Video CD copies the music; its photos it cannot open stop the job by themselves.
      if (const CStringArray* menuMusic = project.GetDiscMenuBackgroundMusic())
        for (INT_PTR m = 0; m < menuMusic->GetSize(); ++m)
          if (!menuMusic->GetAt(m).IsEmpty() && !OriginalFileExists(menuMusic->GetAt(m)))
            missed(menuMusic->GetAt(m));
      for (int a = 0; a < project.GetAlbumCount(); ++a) {
        // Only image albums are looked at for music, and the cast below relies on that test.
        const CDVDAlbumBase* album = project.GetAlbum(a);
        if (album == nullptr || !album->IsImageAlbum()) continue;
        const auto* photos = static_cast<const CDVDAlbumImage*>(album);
        for (int m = 0; m < photos->GetMusicCount(); ++m) {
          const _AUDIO_SOURCE* music = photos->GetMusic(m);
          if (music != nullptr && !music->strPathName.IsEmpty() && !OriginalFileExists(music->strPathName))
            missed(music->strPathName);
        }
      }
    }
  }
  const CStringArray* extra = project.GetExtraFilesArray();
  // Nero on a DVD takes the extra files even with the option off; for another format or burner the
  // option decides.
  const bool extrasWithoutOption = nero && format == DVD_OUTPUT_DVD;
  const bool extras = (options->fileSystem.bSaveExtraFiles || extrasWithoutOption) && extra != nullptr &&
                      extra->GetSize() > 0;
  // Leaving here keeps both folder names empty: a folder that receives no files is not worth a
  // question.
  if (!extras) return facts;
  for (INT_PTR i = 0; i < extra->GetSize(); ++i)
    if (!OriginalFileExists(extra->GetAt(i))) missed(extra->GetAt(i));
  const CString& named = project.GetExtraFilesFolder();
  const std::string onDisc = ExtraFilesFolderOnDisc(named).Str();
  // A project that names no folder is not told of a rename, whatever name is used on the disc.
  if (!named.IsEmpty() && onDisc != named.Str()) {
    facts.namedFolder = named.Str();
    facts.folderOnDisc = onDisc;
  }
  return facts;
}

// The closing question is added only when one of the two paragraphs was written, so an empty
// result means the job can start unasked.
std::string Question(const Facts& facts) {
  std::string text;
  // In the user's language; the lists and names are filled in, never read as formats.
  constexpr UINT IDS_FILES_MISSING = 63632, IDS_FOLDER_RENAMED = 63633, IDS_MAKE_DISC_ANYWAY = 63634;
  if (!facts.missing.empty()) {
    CString part;
    part.Format(LoadLangFormat(IDS_FILES_MISSING,
                               "These files are to go on the disc, and they are missing:\n\n%s\nThe "
                               "disc is made without them.\n\n"),
                Listed(facts.missing).c_str());
    text += part.GetString();
  }
  if (!facts.folderOnDisc.empty()) {
    CString part;
    part.Format(LoadLangFormat(IDS_FOLDER_RENAMED,
                               "The extra files' folder \"%s\" is no folder name a disc can take: "
                               "the extra files go into \"%s\" on the disc.\n\n"),
                facts.namedFolder.c_str(), facts.folderOnDisc.c_str());
    text += part.GetString();
  }
  if (text.empty()) return text;
  return text + LoadLangString(IDS_MAKE_DISC_ANYWAY, "Make the disc all the same?").GetString();
}

std::string OneLine(const std::vector<std::string>& paths) {
  std::string line;
  for (const std::string& path : paths) line += (line.empty() ? "" : "; ") + path;
  return line;
}

std::string LeftOffNote(const std::vector<std::string>& paths) {
  if (paths.empty()) return {};
  std::string list = Listed(paths);
  // The return for empty paths must stay ahead of this, because pop_back on an empty string is
  // undefined.
  list.pop_back();  // the message ends with the last name
  return "\n\nThese files were missing and are not on the disc:\n" + list;
}

// Replaces the whole list, so an empty vector clears what an earlier job left.
void SetLeftOff(std::vector<std::string> paths) {
  LeftOffFiles() = std::move(paths);
}

const std::vector<std::string>& LeftOff() {
  return LeftOffFiles();
}

}  // namespace disc_files
