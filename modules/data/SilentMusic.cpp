#include "modules/data/SilentMusic.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/FileSystem.h"
#include "platform/media/AudioReader.h"

namespace pictavo::data {
namespace {

std::mutex g_silentLock;
std::vector<MusicFailure> g_silent;  // guarded by g_silentLock

bool Listed(const std::vector<MusicFailure>& list, const std::string& path) {
  return std::any_of(list.begin(), list.end(), [&](const MusicFailure& f) { return f.path == path; });
}

// Why the file gives no sound; empty when it does, or when it is missing or no file (a folder of
// that name): the list of missing files names those.
std::string WhyUndecodable(const std::string& path) {
  const DWORD attributes = ::GetFileAttributes(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
  media::MediaError error;
  const auto reader = media::AudioReader::Open(path, media::AudioFormat{44100, 2}, &error);
  if (!reader) {
    if (error.code == ERROR_FILE_NOT_FOUND || error.code == ERROR_PATH_NOT_FOUND) return {};
    return error.message.empty() ? "it cannot be read" : error.message;
  }
  // The first samples: a stream that opens but decodes to nothing is as silent.
  std::array<int16_t, 2 * 1024> samples{};
  if (reader->Read(samples) > 0) return {};
  return reader->Error() ? reader->Error().message : "it holds no sound";
}

}  // namespace

std::vector<MusicFailure> SilentMusic() {
  std::lock_guard guard(g_silentLock);
  return g_silent;
}

void ForgetSilentMusic() {
  std::lock_guard guard(g_silentLock);
  g_silent.clear();
}

void NoteSilentMusic(const std::vector<MusicFailure>& failed) {
  std::lock_guard guard(g_silentLock);
  for (const MusicFailure& f : failed)
    if (!Listed(g_silent, f.path)) g_silent.push_back(f);
}

std::vector<MusicFailure> UndecodableMusic(const CDVDProject& project) {
  std::vector<std::string> paths;
  const auto add = [&](const _AUDIO_SOURCE* source) {
    if (source == nullptr || source->strPathName.IsEmpty()) return;
    std::string path(source->strPathName.View());
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
  };
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    const auto* album = dynamic_cast<const CDVDAlbumImage*>(project.GetAlbum(a));
    if (album == nullptr) continue;
    for (int m = 0; m < album->GetMusicCount(); ++m) add(album->GetMusic(m));
    for (int i = 0; i < album->GetImageCount(); ++i)
      if (const CDVDImage* slide = album->GetImage(i)) add(slide->GetAnnotation());
  }
  std::vector<MusicFailure> undecodable;
  for (const std::string& path : paths) {
    std::string why = WhyUndecodable(path);
    if (why.empty()) continue;
    WriteErrorLog("Music: %s cannot be decoded, so it plays as silence: %s", path.c_str(), why.c_str());
    undecodable.push_back({path, std::move(why)});
  }
  return undecodable;
}

}  // namespace pictavo::data
