// The clips' thumbnails of an opened project, made off the window's thread: decoding a frame of
// each of a thousand clips took the window a minute. A worker makes them in album order and says
// when some are ready; the window's thread gives them to the clips that still lack theirs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/WinTypes.h"

class CDVDProject;
struct _DV_LIST_ITEM_DATA;

namespace pictavo::data {

// A clip's thumbnail as _DV_LIST_ITEM_DATA keeps it: 24-bit bottom-up DIB rows padded to 4 bytes.
struct ClipThumbnail {
  std::vector<BYTE> bits;
  int width = 0;
  int height = 0;
};

// The file a clip's thumbnail is taken from, and when: a second into its play range, halfway
// through a shorter one.
std::string ClipThumbnailFile(const _DV_LIST_ITEM_DATA& clip);
DWORD ClipThumbnailTime(const _DV_LIST_ITEM_DATA& clip);
// The frame shown `atMs` into `path`, fitted into the thumbnail box with the clip's own shape;
// nullopt (logged) when its video cannot be read. Any thread.
std::optional<ClipThumbnail> MakeClipThumbnail(const std::string& path, DWORD atMs);
// Gives the record the thumbnail (the thread that owns the project).
void SetClipThumbnail(_DV_LIST_ITEM_DATA& clip, const ClipThumbnail& thumbnail);

class ClipThumbnailLoader {
 public:
  struct Request {
    std::string path;
    DWORD at = 0;
    bool operator==(const Request&) const = default;
  };
  struct Made {
    Request request;
    std::optional<ClipThumbnail> thumbnail;  // nullopt: the clip's video cannot be read
  };

  // `ready` runs on the worker when thumbnails wait to be taken; it must only post.
  explicit ClipThumbnailLoader(std::function<void()> ready);
  ~ClipThumbnailLoader();  // stops at the clip being made and waits for it
  ClipThumbnailLoader(const ClipThumbnailLoader&) = delete;
  ClipThumbnailLoader& operator=(const ClipThumbnailLoader&) = delete;

  // The clips of `project` (video albums, in album order) that have no thumbnail and whose file
  // is there; each file and time once. The thread that owns the project.
  static std::vector<Request> Wanted(const CDVDProject& project);
  // Makes these, dropping what an earlier list left to make or to take.
  void Start(std::vector<Request> requests);
  // Drops the list and what was made of it (its project is gone).
  void Stop();
  // What was made since the last Take, of the current list.
  std::vector<Made> Take();
  // Gives the made thumbnails to the clips of `project` without one that they were made for: the
  // clips given one. The thread that owns the project.
  static std::vector<_DV_LIST_ITEM_DATA*> Apply(CDVDProject& project, const std::vector<Made>& made);

 private:
  void Run();

  std::function<void()> m_ready;
  std::mutex m_lock;
  std::condition_variable m_wake;
  uint64_t m_generation = 0;    // guarded by m_lock
  std::vector<Request> m_todo;  // guarded
  std::vector<Made> m_made;     // guarded
  bool m_stop = false;          // guarded
  std::thread m_thread;         // last: starts when everything above exists
};

}  // namespace pictavo::data
