// Music that plays as silence: what a job's decodes could not read (kept as data for the job's
// end box, whose thread makes the words), and what a project names that cannot be decoded now
// (said as the project opens).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "modules/data/MusicMix.h"

class CDVDProject;

namespace pictavo::data {

// The music files the decodes for video output could not read since ForgetSilentMusic, each once,
// in the order met: the album is silent where they should sound. Any thread.
std::vector<MusicFailure> SilentMusic();
void ForgetSilentMusic();
// Notes what a decode's renderer could not read.
void NoteSilentMusic(const std::vector<MusicFailure>& failed);

// The album music and slide sound notes of `project` that exist but cannot be decoded (a
// damaged file, a header that promises more than the file holds, no sound in it), each once, in
// album order, logged. Files that are missing are left to the missing-files list. Reads the
// project: the thread that owns it.
std::vector<MusicFailure> UndecodableMusic(const CDVDProject& project);
// The album music and slide sound notes `project` names, each once, in album order. Reads the
// project: the thread that owns it.
std::vector<std::string> ProjectMusicPaths(const CDVDProject& project);
// Of `paths`, those that exist but cannot be decoded, with why, logged. Any thread; a file may
// take long (a slow share), so `abandon`, asked between files, stops the check early.
std::vector<MusicFailure> UndecodableMusic(const std::vector<std::string>& paths,
                                           const std::function<bool()>& abandon = {});

// Decodes the music of an opened project on a thread of its own, so the window that opened it
// keeps answering, and probes its clips there too (a thousand clips held the window 15 s). Each
// check has a generation; a check started later, or Drop, makes the earlier
// one stale: it stops at its next file and its result is never taken. Start, Drop and Take belong
// to one thread (the window's); `finished` runs on the worker and must only post.
class MusicCheck {
 public:
  explicit MusicCheck(std::function<void(uint64_t generation)> finished);
  ~MusicCheck();  // stops the check at its next file and waits for it
  MusicCheck(const MusicCheck&) = delete;
  MusicCheck& operator=(const MusicCheck&) = delete;

  // Checks the music `paths` and the `clips` as a new generation, which it returns.
  uint64_t Start(std::vector<std::string> paths, std::vector<std::string> clips = {});
  // Makes the check running or finished stale (its project is gone).
  void Drop();
  // The result of check `generation` once it finished, when no check came after it; taken once.
  // The clips that no longer read as video (DamagedClips) go to `damagedClips` when given.
  std::optional<std::vector<MusicFailure>> Take(uint64_t generation,
                                                std::vector<std::string>* damagedClips = nullptr);

 private:
  void Run();

  std::function<void(uint64_t)> m_finished;
  std::mutex m_lock;
  std::condition_variable m_wake;
  uint64_t m_generation = 0;                          // the latest check asked for; guarded by m_lock
  std::optional<std::vector<std::string>> m_todo;     // its paths until the worker takes them; guarded
  std::vector<std::string> m_todoClips;               // its clips likewise; guarded
  std::optional<std::vector<MusicFailure>> m_result;  // of check m_generation; guarded
  std::vector<std::string> m_damaged;                 // of check m_generation, with m_result; guarded
  bool m_stop = false;                                // guarded
  std::thread m_thread;                               // last: starts when everything above exists
};

}  // namespace pictavo::data
