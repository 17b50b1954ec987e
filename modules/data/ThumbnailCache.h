// Slides' thumbnails held compactly: each slide keeps its thumbnail as JPEG bytes (a few KB rather
// than the ~57 KB of a decoded 160 x 120 picture), and one process-wide cache of bounded size keeps
// the decoded pictures of the slides drawn most recently. A project of ten thousand slides thus
// holds ten thousand small files and a few hundred pictures.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/base/WinTypes.h"

class CxImage;

namespace pictavo::data {

// A thumbnail's encoded bytes; shared by copies of a slide, never changed once made.
using PackedThumbnail = std::shared_ptr<const std::vector<BYTE>>;

// The picture encoded (JPEG at high quality; PNG, its alpha kept, when it has see-through parts);
// null when it cannot be.
PackedThumbnail PackThumbnail(CxImage& picture);

// Decoded thumbnails by owner (a slide), least recently used dropped first once their pixels
// pass the byte budget. Safe from any thread, though only the window's thread fills it in
// practice. A picture handed out stays alive while the caller holds the shared pointer; a raw
// pointer taken from it stays valid until its entry is dropped, which takes at least the budget's
// worth of other thumbnails asked for (hundreds) or the owner's Forget.
class ThumbnailCache {
 public:
  // About 850 pictures of 160 x 120.
  static constexpr size_t kDefaultBudget = 48u << 20;

  static ThumbnailCache& Instance();

  explicit ThumbnailCache(size_t budgetBytes = kDefaultBudget);
  ~ThumbnailCache();
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  // The owner's picture of `packed`, decoded on a miss (or when the owner's entry was made of
  // other bytes); null when `packed` is null or cannot be decoded.
  std::shared_ptr<CxImage> Get(const void* owner, const PackedThumbnail& packed);
  // Keeps `picture` as the owner's decoded form of `packed`, replacing any earlier one.
  void Put(const void* owner, const PackedThumbnail& packed, std::shared_ptr<CxImage> picture);
  // Drops the owner's entry (the owner is going away).
  void Forget(const void* owner);

  void SetBudget(size_t budgetBytes);
  size_t Budget() const;
  // Pixels held, in bytes, and the number of entries.
  size_t HeldBytes() const;
  size_t Count() const;
  // Decodes made on a miss since the cache was made.
  size_t Misses() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace pictavo::data
