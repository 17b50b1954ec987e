/*
 * Remembers what a drawing callback painted and paints it again by copying pixels. A draw first
 * checks that the target merely translates and blends, then builds a key from the caller's key and
 * the target's state and looks it up in one process-wide list. On a miss the callback runs once
 * into a transparent bitmap, which is cropped and put in the list; hit or miss, the pixels are
 * then blended onto the target. The list is shared under a mutex, while drawing and blending run
 * outside it.
 */
#include "modules/data/TextLayers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace pictavo::data {
namespace {

// Kept pixels at most: a few frames' worth, so that the texts of the slides around the one being
// drawn stay while a long output runs.
constexpr size_t kMostBytes = 64u << 20;
// A clip larger than this is no frame: drawn as it is.
constexpr double kMostPixels = 16.0 * 1024 * 1024;

// The rows follow each other without padding, which is why Blend can use width * 4 as the stride.
// An empty place with no pixels is valid and records a drawing that left no mark.
struct Layer {
  std::string key;
  RECT place{};                  // where the pixels lie in the graphics' device space
  std::vector<uint32_t> pixels;  // premultiplied ARGB rows of place's width
  size_t Bytes() const { return pixels.size() * sizeof(uint32_t) + key.size(); }
};

// The list runs from most to least recently used, and m_bytes equals the sum of Bytes() over its
// entries. That holds because a layer is const once it is in here, so the size subtracted is the
// size that was added.
class Layers {
 public:
  static Layers& Instance() {
    static Layers* const layers = new Layers;  // never destroyed: workers may draw at exit
    return *layers;
  }

  std::shared_ptr<const Layer> Find(const std::string& key) {
    std::lock_guard guard(m_lock);
    for (auto it = m_layers.begin(); it != m_layers.end(); ++it)
      if ((*it)->key == key) {
        // splice relinks the node without copying it, so the iterator stays valid for the return
        // below. The caller's shared pointer keeps the layer alive even if another thread drops it
        // from the list meanwhile.
        m_layers.splice(m_layers.begin(), m_layers, it);  // the most recent first
        return *it;
      }
    return nullptr;
  }

  // Two threads that miss the same key both end up here. The duplicate does no harm: Find stops at
  // the one nearer the front, and the other ages out.
  void Keep(std::shared_ptr<const Layer> layer) {
    std::lock_guard guard(m_lock);
    ++m_made;
    m_bytes += layer->Bytes();
    m_layers.push_front(std::move(layer));
    // The newest layer stays even when it alone is over the limit. A fully covered clip of 16 Mi
    // pixels takes 64 MiB plus its key, so it pushes out all others and remains.
    while (m_bytes > kMostBytes && m_layers.size() > 1) {
      m_bytes -= m_layers.back()->Bytes();
      m_layers.pop_back();
    }
  }

  TextLayerCounts Counts() {
    std::lock_guard guard(m_lock);
    return {m_layers.size(), m_made};
  }

 private:
  std::mutex m_lock;
  std::list<std::shared_ptr<const Layer>> m_layers;  // guarded by m_lock
  size_t m_bytes = 0;                                // guarded
  size_t m_made = 0;                                 // guarded
};

// Copies the raw bytes of the value, so T must be a plain type without padding; stray padding
// bytes would make equal states look different.
template <typename T>
void Append(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Draws into pixels of the clip's size, then keeps only the part the drawing covered.
std::shared_ptr<Layer> Make(const Gdiplus::Graphics& like, const RECT& area, Gdiplus::REAL dx,
                            Gdiplus::REAL dy, const std::function<void(Gdiplus::Graphics&)>& draw) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  auto layer = std::make_shared<Layer>();
  Gdiplus::Bitmap canvas(width, height, Gdiplus::PixelFormat32bppPARGB);
  if (canvas.GetLastStatus() != Gdiplus::Ok) return nullptr;
  {
    Gdiplus::Graphics into(&canvas);
    if (into.GetLastStatus() != Gdiplus::Ok) return nullptr;
    // The target's modes are copied so that the letters come out as they would when drawn
    // directly. The same five are part of the key.
    into.SetSmoothingMode(like.GetSmoothingMode());
    into.SetTextRenderingHint(like.GetTextRenderingHint());
    into.SetPixelOffsetMode(like.GetPixelOffsetMode());
    into.SetInterpolationMode(like.GetInterpolationMode());
    into.SetCompositingQuality(like.GetCompositingQuality());
    // Moves the area's corner to the canvas origin and keeps the fraction: with dx 120.5 and
    // area.left 100 the shift is 20.5, so edges are smoothed as on the target.
    into.TranslateTransform(dx - static_cast<Gdiplus::REAL>(area.left),
                            dy - static_cast<Gdiplus::REAL>(area.top));
    draw(into);
  }
  Gdiplus::BitmapData data{};
  const Gdiplus::Rect all(0, 0, width, height);
  if (canvas.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
    return nullptr;
  const auto row = [&](int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                             static_cast<ptrdiff_t>(y) * data.Stride);
  };
  // Half-open bounds that start inside out, so the first row with a mark sets them all. If nothing
  // was drawn, left stays at width and right at 0, and the copy is skipped.
  int left = width, right = 0, top = height, bottom = 0;
  for (int y = 0; y < height; ++y) {
    const uint32_t* pixels = row(y);
    int first = 0;
    while (first < width && pixels[first] == 0) ++first;
    if (first == width) continue;
    // Needs no bounds check, since this row is known to hold a non-zero pixel. For 0 0 5 7 0,
    // first is 2 and last is 4.
    int last = width;
    while (pixels[last - 1] == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y + 1;
  }
  if (left < right) {
    layer->place = RECT{area.left + left, area.top + top, area.left + right, area.top + bottom};
    layer->pixels.reserve(static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top));
    for (int y = top; y < bottom; ++y)
      layer->pixels.insert(layer->pixels.end(), row(y) + left, row(y) + right);
  }
  canvas.UnlockBits(&data);
  return layer;
}

void Blend(Gdiplus::Graphics& graphics, const Layer& layer) {
  const int width = layer.place.right - layer.place.left, height = layer.place.bottom - layer.place.top;
  if (width <= 0 || height <= 0) return;
  // Read only: the bitmap is a view of the kept rows for this draw alone.
  Gdiplus::Bitmap view(width, height, width * 4, Gdiplus::PixelFormat32bppPARGB,
                       reinterpret_cast<BYTE*>(const_cast<uint32_t*>(layer.pixels.data())));
  if (view.GetLastStatus() != Gdiplus::Ok) return;
  // The place is in device space, so the transform must be off while drawing. It and both modes
  // are put back afterwards, because the caller goes on using these graphics.
  Gdiplus::Matrix world;
  graphics.GetTransform(&world);
  const Gdiplus::InterpolationMode interpolation = graphics.GetInterpolationMode();
  const Gdiplus::PixelOffsetMode offset = graphics.GetPixelOffsetMode();
  // Pixel for pixel: no filter and no half-pixel shift may touch them.
  graphics.ResetTransform();
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
  graphics.DrawImage(&view, static_cast<INT>(layer.place.left), static_cast<INT>(layer.place.top), width,
                     height);
  graphics.SetPixelOffsetMode(offset);
  graphics.SetInterpolationMode(interpolation);
  graphics.SetTransform(&world);
}

}  // namespace

void DrawThroughLayer(Gdiplus::Graphics& graphics, const std::string& key,
                      const std::function<void(Gdiplus::Graphics&)>& draw) {
  Gdiplus::Matrix world;
  Gdiplus::REAL m[6] = {};
  // Kept pixels can be shifted but not turned or scaled, hence the identity test on the first four
  // elements. Source-over is required because the layer is blended in; its transparent pixels must
  // leave the target as it is.
  if (graphics.GetTransform(&world) != Gdiplus::Ok || world.GetElements(m) != Gdiplus::Ok || m[0] != 1 ||
      m[1] != 0 || m[2] != 0 || m[3] != 1 ||
      graphics.GetCompositingMode() != Gdiplus::CompositingModeSourceOver) {
    draw(graphics);
    return;
  }
  Gdiplus::RectF clip;
  if (graphics.GetClipBounds(&clip) != Gdiplus::Ok ||
      static_cast<double>(clip.Width) * clip.Height > kMostPixels) {
    draw(graphics);
    return;
  }
  // The clip in the graphics' device space, whole pixels.
  const RECT area{static_cast<LONG>(std::floor(clip.X + m[4])), static_cast<LONG>(std::floor(clip.Y + m[5])),
                  static_cast<LONG>(std::ceil(clip.GetRight() + m[4])),
                  static_cast<LONG>(std::ceil(clip.GetBottom() + m[5]))};
  if (area.right <= area.left || area.bottom <= area.top) return;
  std::string full;
  full.reserve(key.size() + 64);
  full = key;
  // The values appended have fixed sizes, so two different caller keys cannot run together into
  // the same full key. The offsets go in unrounded, since a shift of half a pixel changes the
  // smoothed edges.
  Append(full, m[4]);
  Append(full, m[5]);
  Append(full, area);
  Append(full, graphics.GetSmoothingMode());
  Append(full, graphics.GetTextRenderingHint());
  Append(full, graphics.GetPixelOffsetMode());
  Append(full, graphics.GetInterpolationMode());
  Append(full, graphics.GetCompositingQuality());
  std::shared_ptr<const Layer> layer = Layers::Instance().Find(full);
  if (layer == nullptr) {
    std::shared_ptr<Layer> made = Make(graphics, area, m[4], m[5], draw);
    if (made == nullptr) {
      draw(graphics);
      return;
    }
    // The key must be in place before Keep, which counts its length and makes the layer visible to
    // other threads.
    made->key = std::move(full);
    layer = made;
    Layers::Instance().Keep(std::move(made));
  }
  Blend(graphics, *layer);
}

// The made count never goes down: it includes layers dropped since.
TextLayerCounts CountTextLayers() {
  return Layers::Instance().Counts();
}

}  // namespace pictavo::data
