/*
 * Finds the music that will play as silence, in two separate ways. Failures met by decodes are
 * gathered in one list for the whole process, behind its own lock. A project's music is instead
 * tested by decoding the start of each file, either directly or on the worker thread of a check
 * object. There, a request passes to the worker under a mutex with a generation number, and the
 * result is kept only if that number is still the latest when the work ends.
 */
#include "modules/data/SilentMusic.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/MediaProbe.h"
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
    // The file can vanish between the attribute query and the open, so it still counts as missing
    // here, not as undecodable.
    if (error.code == ERROR_FILE_NOT_FOUND || error.code == ERROR_PATH_NOT_FOUND) return {};
    return error.message.empty() ? "it cannot be read" : error.message;
  }
  // The first samples: a stream that opens but decodes to nothing is as silent.
  std::array<int16_t, 2 * 1024> samples{};
  // One read of at most 1024 stereo frames decides: damage further into the file isn't noticed.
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

std::vector<std::string> ProjectMusicPaths(const CDVDProject& project) {
  std::vector<std::string> paths;
  const auto add = [&](const _AUDIO_SOURCE* source) {
    if (source == nullptr || source->strPathName.IsEmpty()) return;
    std::string path(source->strPathName.View());
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
  };
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    // Albums of another kind are skipped, so their music isn't in the list.
    const auto* album = dynamic_cast<const CDVDAlbumImage*>(project.GetAlbum(a));
    if (album == nullptr) continue;
    for (int m = 0; m < album->GetMusicCount(); ++m) add(album->GetMusic(m));
    for (int i = 0; i < album->GetImageCount(); ++i)
      if (const CDVDImage* slide = album->GetImage(i)) add(slide->GetAnnotation());
  }
  return paths;
}

std::vector<MusicFailure> UndecodableMusic(const std::vector<std::string>& paths,
                                           const std::function<bool()>& abandon) {
  std::vector<MusicFailure> undecodable;
  for (const std::string& path : paths) {
    // Stopping early returns what was found so far, with nothing to mark it as partial; the worker
    // discards such a result by checking the generation again.
    if (abandon && abandon()) break;
    std::string why = WhyUndecodable(path);
    if (why.empty()) continue;
    WriteErrorLog("Music: %s cannot be decoded, so it plays as silence: %s", path.c_str(), why.c_str());
    undecodable.push_back({path, std::move(why)});
  }
  return undecodable;
}

std::vector<MusicFailure> UndecodableMusic(const CDVDProject& project) {
  return UndecodableMusic(ProjectMusicPaths(project));
}

MusicCheck::MusicCheck(std::function<void(uint64_t generation)> finished)
    : m_finished(std::move(finished)), m_thread([this] { Run(); }) {}

MusicCheck::~MusicCheck() {
  {
    // Set under the lock, so the worker can't miss the wake-up between testing its condition and
    // going to sleep.
    std::lock_guard guard(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

uint64_t MusicCheck::Start(std::vector<std::string> paths, std::vector<std::string> clips) {
  uint64_t generation = 0;
  {
    std::lock_guard guard(m_lock);
    // If check 1 is still running, this makes it 2: the worker sees 1 as stale, drops its findings
    // and picks up the new paths. A request not yet taken is simply replaced.
    generation = ++m_generation;
    m_todo = std::move(paths);
    m_todoClips = std::move(clips);
    m_result.reset();
    m_damaged.clear();
  }
  m_wake.notify_all();
  return generation;
}

void MusicCheck::Drop() {
  std::lock_guard guard(m_lock);
  // Raising the number with no new work makes a running check stale, and the worker then goes back
  // to waiting.
  ++m_generation;
  m_todo.reset();
  m_todoClips.clear();
  m_result.reset();
  m_damaged.clear();
}

std::optional<std::vector<MusicFailure>> MusicCheck::Take(uint64_t generation,
                                                          std::vector<std::string>* damagedClips) {
  std::lock_guard guard(m_lock);
  if (generation != m_generation || !m_result) return std::nullopt;
  std::optional<std::vector<MusicFailure>> result = std::move(m_result);
  // A moved-from optional still holds a value, so without this reset a second call would return an
  // emptied list instead of nothing.
  m_result.reset();
  if (damagedClips != nullptr) *damagedClips = std::move(m_damaged);
  m_damaged.clear();
  return result;
}

void MusicCheck::Run() {
  std::unique_lock lock(m_lock);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || m_todo.has_value(); });
    if (m_stop) return;
    // Read under the same lock as the paths, so the number belongs to exactly this work.
    const uint64_t generation = m_generation;
    const std::vector<std::string> paths = std::move(*m_todo);
    const std::vector<std::string> clips = std::exchange(m_todoClips, {});
    // Moving the paths out leaves the optional set; unless it is reset, the wait would return at
    // once with empty work.
    m_todo.reset();
    lock.unlock();
    // Takes the mutex itself, so it may be called only while the worker has released it.
    const auto stale = [&] {
      std::lock_guard guard(m_lock);
      return m_stop || m_generation != generation;
    };
    std::vector<MusicFailure> undecodable = UndecodableMusic(paths, stale);
    std::vector<std::string> damaged = DamagedClips(clips, stale);
    lock.lock();
    if (m_stop) return;
    // Goes back to the wait with the lock held, as the wait requires.
    if (m_generation != generation) continue;
    m_result = std::move(undecodable);
    m_damaged = std::move(damaged);
    // Released for the callback, so other threads can use this object meanwhile; a newer start in
    // that gap makes the announced generation yield nothing when taken.
    lock.unlock();
    m_finished(generation);
    lock.lock();
  }
}

}  // namespace pictavo::data
