/*
 * Worker threads claim photos in list order, make each thumbnail with the lock released and keep
 * it in the photo's item until Take moves it out. Append and Take widen what may be started, so
 * both wake the workers through the one condition variable. A photo taken too early is marked, and
 * its late thumbnail is dropped.
 */
#include "modules/data/ThumbnailPrefetch.h"

#include <algorithm>
#include <utility>

#include "modules/image/CxImage.h"

namespace pictavo::data {

ThumbnailPrefetch::ThumbnailPrefetch(std::function<void()> made, size_t workers, size_t ahead)
    : m_made(std::move(made)), m_ahead(std::max<size_t>(ahead, 1)) {
  // hardware_concurrency may report 0; the clamp still gives one worker.
  if (workers == 0) workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  for (size_t i = 0; i < workers; ++i) m_workers.emplace_back([this] { Work(); });
}

ThumbnailPrefetch::~ThumbnailPrefetch() {
  {
    std::lock_guard hold(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

void ThumbnailPrefetch::Append(const std::vector<std::string>& paths) {
  {
    std::lock_guard hold(m_lock);
    for (const std::string& path : paths) {
      Item item;
      item.path = path;
      m_items.push_back(std::move(item));
    }
  }
  m_wake.notify_all();
}

size_t ThumbnailPrefetch::Count() const {
  std::lock_guard hold(m_lock);
  return m_items.size();
}

bool ThumbnailPrefetch::IsMade(size_t index) const {
  std::lock_guard hold(m_lock);
  return index < m_items.size() && m_items[index].made;
}

std::optional<ThumbnailResult> ThumbnailPrefetch::Take(size_t index) {
  std::optional<ThumbnailResult> taken;
  {
    std::lock_guard hold(m_lock);
    if (index >= m_items.size()) return taken;
    m_taken = std::max(m_taken, index + 1);
    if (m_items[index].made) taken = std::move(m_items[index].result);
    m_items[index].result = ThumbnailResult{};
    m_items[index].taken = true;
  }
  m_wake.notify_all();
  return taken;
}

void ThumbnailPrefetch::Work() {
  std::unique_lock hold(m_lock);
  for (;;) {
    m_wake.wait(hold, [this] {
      // With m_ahead 64 and nothing taken, items 0 to 63 may start; Take(0) raises m_taken to 1
      // and lets item 64 start.
      return m_stop || (m_nextToStart < m_items.size() && m_nextToStart < m_taken + m_ahead);
    });
    if (m_stop) return;
    const size_t index = m_nextToStart++;
    ThumbnailRecipe recipe;
    // Copied under the lock: Append may move the items in memory while the thumbnail is made, so
    // no reference is kept across the unlock.
    recipe.path = m_items[index].path;
    hold.unlock();
    ThumbnailResult result = MakeThumbnail(recipe);
    hold.lock();
    // A photo taken before it was made went without: nobody takes this one.
    if (!m_items[index].taken) m_items[index].result = std::move(result);
    m_items[index].made = true;
    hold.unlock();
    // Called without the lock, so the callback may itself call Take or IsMade.
    if (m_made) m_made();
    hold.lock();
  }
}

bool PrefetchFits(const ThumbnailRecipe& slide) {
  return slide.imageType == 0 && slide.rotation % 360 == 0 && !slide.intensity && !slide.autoExposure;
}

}  // namespace pictavo::data
