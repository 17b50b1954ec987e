/*
 * Ties an encoded album stream to its inputs through one text string holding the settings and a
 * stamped line for each source file. AlbumStreamKey builds the string, RecordAlbumStream stores it
 * whole beside the stream, and AlbumStreamReusable later compares the stored text with a new one.
 * Nothing parses the key, so any change to its wording or order makes existing streams count as
 * stale.
 */
#include "disc/pages/AlbumStreams.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "modules/data/DVDAlbumBase.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ProjectMedia.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/FileSystem.h"
#include "render/SlidePictures.h"

namespace pictavo::disc {

namespace {

std::string KeyPath(const CDVDAlbumBase& album) {
  return std::string(album.Get_strEncodeFileAllName().GetString()) + ".key";
}

// One line per file the album's stream is drawn from; a file that is not there has an empty stamp.
std::string SourcesOf(const CDVDAlbumBase& album) {
  std::string lines;
  const auto add = [&lines](const char* what, const CString& path) {
    // An unset path adds no line, while a named file that is missing still adds one ending in
    // "[]", so a file that disappears changes the key.
    if (path.IsEmpty()) return;
    lines += std::string("\n") + what + " " + path.GetString() + " [" + pictavo::data::FileStamp(path) + "]";
  };
  pictavo::data::ForEachMediaFile(
      album, [&](pictavo::data::MediaKind, const CString& path, const CDVDImage*) { add("file", path); });
  const CAlbumEffect* effect = album.GetAlbumEffect();
  if (effect->HasAlbumTheme()) {
    const _ALBUM_THEME* theme = effect->GetTheme();
    add("theme", theme->szThemeFile);
    add("overlay", theme->szOverlayFile);
    // The font face goes in by name only, without a file stamp.
    lines += std::string("\nface ") + theme->szFontFace;
  }
  // A disabled text's effect file is left out, so changing it does not force a new encode.
  for (const _ALBUM_TEXT_SETTINGS* text :
       {effect->GetTitleSettings(), effect->GetThemeTextSettings(), effect->GetCreditSettings()})
    if (text->bEnabled) add("effect", text->szEffectFile);
  add("font", album.GetDVDSubtitleFont().Get_strFontFileName());
  return lines;
}

}  // namespace

std::string AlbumStreamKey(const CDVDProject& project, const CDVDAlbumBase& album, StreamFormat format) {
  const _PROJECT_OPTIONS_DATA* options = project.GetOptionsData();
  // For a DVD without an options record the key starts "format=dvd tv=0 aspect=1 crop=0".
  std::string key = format == StreamFormat::kDvd ? "format=dvd" : "format=svcd";
  // Without an options record the encoders take NTSC, no crop, correction 1.
  key += " tv=" + std::to_string(options != nullptr ? options->nTVSystem : 0);
  key += " aspect=" + std::to_string(options != nullptr ? options->nAspectCorrection : 1);
  // With cropping off the ratio counts as 0, so a leftover ratio cannot make the stream stale.
  key += " crop=" + std::to_string(options != nullptr && options->bCropEnable ? options->nCropRatio : 0);
  key += " quality=" + std::to_string(CDVDProject::GetEmVideoEncodeEngine());
  key += " fps=" + std::to_string(project.Get_nFramesPerSecond());
  return key + SourcesOf(album);
}

bool AlbumStreamReusable(const CDVDAlbumBase& album, const std::string& key) {
  // These tests need only the album's own data, so the key file is opened only when they pass.
  if (album.Get_bEncodeDirty() || album.Get_llMpegSize() == 0) return false;
  std::ifstream in(KeyPath(album), std::ios::binary);
  if (!in) return false;
  std::string made;
  try {
    made.assign(std::istreambuf_iterator<char>(in), {});
  } catch (const std::ios_base::failure&) {
    return false;  // a read the disk failed: the stream's buffer throws
  }
  return made == key;
}

void ForgetAlbumStream(const CDVDAlbumBase& album) {
  std::error_code ec;
  // A key that does not exist is no error, so a first encode can take this path too.
  std::filesystem::remove(KeyPath(album), ec);
}

bool RecordAlbumStream(const CDVDAlbumBase& album, const std::string& key) {
  const std::string path = KeyPath(album);
  if (pictavo::WriteFileAtomically(path, key) == ERROR_SUCCESS) return true;
  WriteErrorLog("The key of %s could not be written; the stream is made again next time.", path.c_str());
  return false;
}

CString ReplacedPhotosWarning(const std::vector<std::string>& photos, const std::vector<std::string>& clips,
                              const std::vector<std::string>& starts) {
  return pictavo::render::UnreadSourcesWarning(photos, clips, starts, "the disc");
}

}  // namespace pictavo::disc
