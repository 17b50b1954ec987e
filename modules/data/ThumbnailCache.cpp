#include "modules/data/ThumbnailCache.h"

#include <cstring>
#include <list>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "modules/image/Codec.h"
#include "modules/image/CxImage.h"
#include "modules/image/Raster.h"

namespace pictavo::data {

namespace {

// High enough that a thumbnail decoded again cannot be told from the one made.
constexpr int kPackQuality = 90;

}  // namespace

PackedThumbnail PackThumbnail(CxImage& picture) {
  if (!picture.IsValid()) return nullptr;
  try {
    image::Raster raster;
    std::string error;
    const int width = static_cast<int>(picture.GetWidth()), height = static_cast<int>(picture.GetHeight());
    if (!raster.Allocate(width, height, false, error)) return nullptr;
    // Both hold the rows bottom first at the same stride.
    std::memcpy(raster.Pixels(), picture.GetBits(0), raster.PixelBytes());
    auto bytes = std::make_shared<std::vector<BYTE>>();
    if (picture.AlphaIsValid()) {
      // A photo with see-through parts (a PNG cover) keeps them: every list and menu that draws
      // the thumbnail lays it over its own background, also after the decoded picture was dropped.
      if (!raster.AllocateAlphaUninitialised()) return nullptr;
      std::memcpy(raster.Alpha(), picture.AlphaGetPointer(0, 0),
                  static_cast<size_t>(width) * static_cast<size_t>(height));
      if (!image::EncodePng(raster, *bytes, error)) return nullptr;
    } else if (!image::EncodeJpeg(raster, kPackQuality, *bytes, error)) {
      return nullptr;
    }
    bytes->shrink_to_fit();
    return bytes;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

struct ThumbnailCache::State {
  struct Entry {
    const void* owner;
    PackedThumbnail packed;
    std::shared_ptr<CxImage> picture;
    size_t bytes;
  };
  mutable std::mutex mutex;
  std::list<Entry> order;  // most recently used first
  std::unordered_map<const void*, std::list<Entry>::iterator> byOwner;
  size_t budget;
  size_t held = 0;
  size_t misses = 0;

  void Drop(std::list<Entry>::iterator it) {
    held -= it->bytes;
    byOwner.erase(it->owner);
    order.erase(it);
  }
  // Drops the least recently used entries, never the newest, until the pixels fit the budget.
  void Trim() {
    while (held > budget && order.size() > 1) Drop(std::prev(order.end()));
  }
  void Insert(const void* owner, const PackedThumbnail& packed, std::shared_ptr<CxImage> picture) {
    if (auto found = byOwner.find(owner); found != byOwner.end()) Drop(found->second);
    const size_t bytes = picture->GetSize();
    order.push_front(Entry{owner, packed, std::move(picture), bytes});
    byOwner[owner] = order.begin();
    held += bytes;
    Trim();
  }
};

ThumbnailCache& ThumbnailCache::Instance() {
  // Never destroyed: slides held by other statics may go after it.
  static auto* cache = new ThumbnailCache;
  return *cache;
}

ThumbnailCache::ThumbnailCache(size_t budgetBytes) : m_state(std::make_unique<State>()) {
  m_state->budget = budgetBytes;
}

ThumbnailCache::~ThumbnailCache() = default;

std::shared_ptr<CxImage> ThumbnailCache::Get(const void* owner, const PackedThumbnail& packed) {
  if (!packed) return nullptr;
  std::lock_guard lock(m_state->mutex);
  if (auto found = m_state->byOwner.find(owner); found != m_state->byOwner.end()) {
    if (found->second->packed == packed) {
      m_state->order.splice(m_state->order.begin(), m_state->order, found->second);
      return found->second->picture;
    }
  }
  auto picture = std::make_shared<CxImage>();
  if (!picture->Decode(packed->data(), static_cast<DWORD>(packed->size()), CXIMAGE_FORMAT_UNKNOWN) ||
      !picture->IsValid())
    return nullptr;
  ++m_state->misses;
  m_state->Insert(owner, packed, picture);
  return picture;
}

void ThumbnailCache::Put(const void* owner, const PackedThumbnail& packed, std::shared_ptr<CxImage> picture) {
  if (!packed || !picture || !picture->IsValid()) return;
  std::lock_guard lock(m_state->mutex);
  m_state->Insert(owner, packed, std::move(picture));
}

void ThumbnailCache::Forget(const void* owner) {
  std::lock_guard lock(m_state->mutex);
  if (auto found = m_state->byOwner.find(owner); found != m_state->byOwner.end())
    m_state->Drop(found->second);
}

void ThumbnailCache::SetBudget(size_t budgetBytes) {
  std::lock_guard lock(m_state->mutex);
  m_state->budget = budgetBytes;
  m_state->Trim();
}

size_t ThumbnailCache::Budget() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->budget;
}

size_t ThumbnailCache::HeldBytes() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->held;
}

size_t ThumbnailCache::Count() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->order.size();
}

size_t ThumbnailCache::Misses() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->misses;
}

}  // namespace pictavo::data
