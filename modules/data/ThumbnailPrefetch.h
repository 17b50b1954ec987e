// Thumbnails of photos about to be added, made ahead on worker threads so that the thread that
// adds the photos only takes what is made. The workers keep a bounded distance ahead of the
// taker, so a batch of ten thousand photos never holds ten thousand thumbnails at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "modules/data/Thumbnail.h"

namespace pictavo::data {

class ThumbnailPrefetch {
 public:
  // `made` runs on a worker after each thumbnail (it wakes the taker's thread); `workers` 0: as
  // many as the machine has cores, at most four.
  explicit ThumbnailPrefetch(std::function<void()> made, size_t workers = 0, size_t ahead = 64);
  ~ThumbnailPrefetch();  // stops the workers and waits for them
  ThumbnailPrefetch(const ThumbnailPrefetch&) = delete;
  ThumbnailPrefetch& operator=(const ThumbnailPrefetch&) = delete;

  // Photos to make thumbnails of, after the ones given before; made as a new slide shows them
  // (not turned, not adjusted).
  void Append(const std::vector<std::string>& paths);
  size_t Count() const;
  bool IsMade(size_t index) const;
  // The thumbnail of photo `index`, moved out, once made; nothing while it is not. The workers
  // move on past the highest index taken.
  std::optional<ThumbnailResult> Take(size_t index);

 private:
  void Work();

  struct Item {
    std::string path;
    bool taken = false;
    bool made = false;
    ThumbnailResult result;
  };
  const std::function<void()> m_made;
  const size_t m_ahead;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::vector<Item> m_items;  // guarded by m_lock
  size_t m_nextToStart = 0;   // guarded by m_lock
  size_t m_taken = 0;         // guarded by m_lock: one past the highest index taken
  bool m_stop = false;        // guarded by m_lock
  std::vector<std::thread> m_workers;
};

// A thumbnail made by the prefetch fits a slide when the slide is drawn as a new photo is: not
// turned, not adjusted, not a blank slide.
bool PrefetchFits(const ThumbnailRecipe& slide);

}  // namespace pictavo::data
