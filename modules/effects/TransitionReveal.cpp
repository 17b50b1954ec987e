// Shape reveals: every pixel of the frame has a moment (a threshold map, 0..65535) at which it
// turns from the outgoing to the incoming picture, softened over `softness` map units. A map
// depends only on the shape and the frame size, so it is computed once and shared.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "modules/effects/BuiltInTransitions.h"
#include "modules/effects/RowBlend.h"
#include "modules/effects/TransitionKernel.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pictavo::effects {

namespace {

struct RevealMap {
  Shape shape;
  int width;
  int height;
  int32_t softness;              // map units over which a pixel blends, at least 1
  std::vector<uint16_t> values;  // width x height, top row first
  std::vector<uint16_t> rowMin;  // per row, so that settled rows are copied whole
  std::vector<uint16_t> rowMax;
  std::vector<uint8_t> sameAsAbove;  // per row: its values are those of the row above
  // The least and greatest per 64 pixels of a row (a bit word of the classifier), so that settled
  // stretches of a row are classified without reading their values.
  int blocksPerRow;
  std::vector<uint16_t> blockMin;
  std::vector<uint16_t> blockMax;
  // A pixel on the ramp, threshold - soft < value < threshold, blends with the alpha of its depth
  // threshold - value: 0 at the threshold, rising to exactly 256 at `soft` below it.
  std::vector<uint16_t> alphaOfDepth;  // soft + 1 entries
  int64_t depthScale;                  // alpha = (depth * depthScale) >> 16
};

// Small deterministic generator: the same dissolve for the same frame size, every run.
struct XorShift {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};
constexpr uint32_t kDissolveSeed = 0x2545F491u;

uint16_t ToMapValue(double v) {
  const double scaled = std::floor(v * 65536.0);
  return static_cast<uint16_t>(std::clamp(scaled, 0.0, 65535.0));
}

std::unique_ptr<RevealMap> BuildMap(Shape shape, int width, int height) {
  auto map = std::make_unique<RevealMap>();
  map->shape = shape;
  map->width = width;
  map->height = height;
  map->values.resize(static_cast<size_t>(width) * height);
  const double w = width;
  const double h = height;
  const double cx = w / 2;
  const double cy = h / 2;
  const double radius = std::hypot(cx, cy);
  const double blindsBand = std::max(2.0, h / 8);
  const double barsBand = std::max(2.0, w / 10);
  const double cell = std::max(2.0, h / 6);
  const int barWidth = std::max(1, width / 160);
  double soft = 1.0 / 12;  // fraction of the map's range over which the edge blends

  XorShift random{kDissolveSeed};
  std::vector<uint16_t> barMoments;
  if (shape == Shape::RandomBars) {
    // The bars' moments are evenly spaced and dealt out in a random order: drawn at random they
    // bunched and left gaps, and a frame whose step fell in a gap turned no bar at all.
    const size_t bars = static_cast<size_t>((width + barWidth - 1) / barWidth);  // every one on the frame
    barMoments.resize(bars);
    for (size_t k = 0; k < bars; ++k)
      barMoments[k] = static_cast<uint16_t>(((2 * k + 1) * 65536) / (2 * bars));
    for (size_t k = bars; k > 1; --k) std::swap(barMoments[k - 1], barMoments[random.Next() % k]);
  }
  switch (shape) {
    case Shape::Dissolve:
    case Shape::RandomBars:
      soft = 0;
      break;
    case Shape::CircleIn:
    case Shape::CircleOut:
    case Shape::BoxIn:
    case Shape::BoxOut:
    case Shape::Diamond:
      soft = 1.0 / 16;
      break;
    case Shape::Clock:
    case Shape::Wheel:
      soft = 1.0 / 48;
      break;
    case Shape::BlindsHorizontal:
      soft = 2.0 / blindsBand;
      break;
    case Shape::BlindsVertical:
      soft = 2.0 / barsBand;
      break;
    case Shape::Checkerboard:
      soft = 1.0 / cell;
      break;
    default:
      break;
  }
  map->softness = std::max<int32_t>(1, static_cast<int32_t>(std::lround(soft * 65536)));
  const int64_t scale = ((int64_t{256} << 16) + map->softness - 1) / map->softness;
  map->depthScale = scale;
  map->alphaOfDepth.resize(static_cast<size_t>(map->softness) + 1);
  for (int32_t depth = 0; depth <= map->softness; ++depth)
    map->alphaOfDepth[static_cast<size_t>(depth)] = static_cast<uint16_t>((depth * scale) >> 16);

  for (int y = 0; y < height; ++y) {
    uint16_t* row = map->values.data() + static_cast<size_t>(y) * width;
    const double py = y + 0.5;
    const double ny = py / h;
    const double dy = py - cy;
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5;
      const double nx = px / w;
      const double dx = px - cx;
      double v = 0;
      switch (shape) {
        case Shape::Dissolve:
          row[x] = static_cast<uint16_t>(random.Next() >> 16);
          continue;
        case Shape::RandomBars:
          row[x] = barMoments[static_cast<size_t>(x / barWidth)];
          continue;
        case Shape::WipeRight:
          v = nx;
          break;
        case Shape::WipeLeft:
          v = 1 - nx;
          break;
        case Shape::WipeDown:
          v = ny;
          break;
        case Shape::WipeUp:
          v = 1 - ny;
          break;
        case Shape::WipeDownRight:
          v = (nx + ny) / 2;
          break;
        case Shape::WipeDownLeft:
          v = (1 - nx + ny) / 2;
          break;
        case Shape::WipeUpRight:
          v = (nx + 1 - ny) / 2;
          break;
        case Shape::WipeUpLeft:
          v = (2 - nx - ny) / 2;
          break;
        case Shape::CircleOut:
          v = std::hypot(dx, dy) / radius;
          break;
        case Shape::CircleIn:
          v = 1 - std::hypot(dx, dy) / radius;
          break;
        case Shape::BoxOut:
          v = std::max(std::abs(dx) / cx, std::abs(dy) / cy);
          break;
        case Shape::BoxIn:
          v = 1 - std::max(std::abs(dx) / cx, std::abs(dy) / cy);
          break;
        case Shape::Diamond:
          v = (std::abs(dx) / cx + std::abs(dy) / cy) / 2;
          break;
        case Shape::Clock:
        case Shape::Wheel: {
          // Clockwise from twelve o'clock; the wheel has four spokes.
          double angle = std::atan2(dx, -dy);
          if (angle < 0) angle += 2 * std::numbers::pi;
          const double sector = shape == Shape::Clock ? 2 * std::numbers::pi : std::numbers::pi / 2;
          v = std::fmod(angle, sector) / sector;
          break;
        }
        case Shape::BlindsHorizontal:
          v = std::fmod(py, blindsBand) / blindsBand;
          break;
        case Shape::BlindsVertical:
          v = std::fmod(px, barsBand) / barsBand;
          break;
        case Shape::Checkerboard: {
          // One colour of squares fills from the left, then the other.
          const int parity = (static_cast<int>(px / cell) + static_cast<int>(py / cell)) & 1;
          v = (parity + std::fmod(px, cell) / cell) / 2;
          break;
        }
        case Shape::BarnDoorsOpen:
          v = std::abs(dx) / cx;
          break;
        case Shape::BarnDoorsClose:
          v = 1 - std::abs(dx) / cx;
          break;
        case Shape::SplitOpen:
          v = std::abs(dy) / cy;
          break;
        case Shape::SplitClose:
          v = 1 - std::abs(dy) / cy;
          break;
      }
      row[x] = ToMapValue(v);
    }
  }
  map->rowMin.resize(static_cast<size_t>(height));
  map->rowMax.resize(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto first = map->values.begin() + static_cast<ptrdiff_t>(y) * width;
    const auto [lo, hi] = std::minmax_element(first, first + width);
    map->rowMin[static_cast<size_t>(y)] = *lo;
    map->rowMax[static_cast<size_t>(y)] = *hi;
  }
  map->sameAsAbove.resize(static_cast<size_t>(height));
  for (int y = 1; y < height; ++y)
    map->sameAsAbove[static_cast<size_t>(y)] =
        std::memcmp(map->values.data() + static_cast<size_t>(y - 1) * width,
                    map->values.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 2) == 0;
  map->blocksPerRow = (width + 63) / 64;
  map->blockMin.resize(static_cast<size_t>(map->blocksPerRow) * height);
  map->blockMax.resize(map->blockMin.size());
  for (int y = 0; y < height; ++y)
    for (int k = 0; k < map->blocksPerRow; ++k) {
      const auto first = map->values.begin() + static_cast<ptrdiff_t>(y) * width + 64 * k;
      const auto [lo, hi] = std::minmax_element(first, first + std::min(64, width - 64 * k));
      map->blockMin[static_cast<size_t>(y) * map->blocksPerRow + k] = *lo;
      map->blockMax[static_cast<size_t>(y) * map->blocksPerRow + k] = *hi;
    }
  return map;
}

// The last few maps, shared by every transition object and thread: a slideshow creates a new
// transition per slide, mostly at one frame size.
class MapCache {
 public:
  std::shared_ptr<const RevealMap> Get(Shape shape, int width, int height) {
    if (auto map = Find(shape, width, height)) return map;
    // The video's frame threads all start a transition at once: one builds its map while the
    // others wait for it, rather than each building a copy.
    std::lock_guard building(m_building);
    if (auto map = Find(shape, width, height)) return map;
    std::shared_ptr<const RevealMap> built = BuildMap(shape, width, height);
    std::lock_guard guard(m_lock);
    m_maps.push_front(built);
    if (m_maps.size() > kCapacity) m_maps.pop_back();
    return built;
  }

 private:
  std::shared_ptr<const RevealMap> Find(Shape shape, int width, int height) {
    std::lock_guard guard(m_lock);
    for (auto it = m_maps.begin(); it != m_maps.end(); ++it) {
      const RevealMap& map = **it;
      if (map.shape == shape && map.width == width && map.height == height) {
        m_maps.splice(m_maps.begin(), m_maps, it);
        return m_maps.front();
      }
    }
    return nullptr;
  }

  static constexpr size_t kCapacity = 8;
  std::mutex m_building;  // held while a map is built
  std::mutex m_lock;
  std::list<std::shared_ptr<const RevealMap>> m_maps;  // guarded by m_lock; most recent first
};

MapCache& Maps() {
  static MapCache* const cache = new MapCache;  // used by render threads until the process ends
  return *cache;
}

// A row is composed from two bit sets over its pixels: those still on the outgoing picture (value
// at or above the threshold) and those already on the incoming one (at or below threshold - soft).
// Only the pixels in neither, on the ramp, are blended; the others are copied, which gives the
// same bytes as a blend with alpha 0 or 256.
struct RowPixels {
  const uint16_t* alphaOfDepth;
  int64_t depthScale;
  int32_t threshold;
  uint64_t* fromBits;
  uint64_t* toBits;
  uint16_t* alpha;  // room for a row's byte alphas
};

inline bool BitAt(const uint64_t* bits, int x) {
  return ((bits[x >> 6] >> (x & 63)) & 1) != 0;
}

// The first pixel in [x, end) whose bit in `bits` (or in `more`, when given) is `set`, else end.
inline int NextWith(const uint64_t* bits, const uint64_t* more, bool set, int x, int end) {
  const uint64_t flip = set ? 0 : ~uint64_t{0};
  size_t k = static_cast<size_t>(x) >> 6;
  const auto word = [&] { return ((more != nullptr ? bits[k] | more[k] : bits[k]) ^ flip); };
  uint64_t found = word() & (~uint64_t{0} << (x & 63));
  while (found == 0) {
    if (static_cast<int64_t>(++k) * 64 >= end) return end;
    found = word();
  }
  return std::min(end, static_cast<int>(k * 64) + std::countr_zero(found));
}

// How often the bits change from one pixel to the next in a word (the first against the word's
// own first bit), both sets together: twice the number of runs, near enough.
inline int Changes(uint64_t from, uint64_t to) {
  return std::popcount(from ^ ((from << 1) | (from & 1))) + std::popcount(to ^ ((to << 1) | (to & 1)));
}

// A row's values with their blocks' least and greatest; the limits of the two bit sets.
struct RowValues {
  const uint16_t* moments;
  const uint16_t* blockMin;
  const uint16_t* blockMax;
  int width;
  int32_t fromAt;  // 1..65536: at or above, the outgoing picture
  int32_t toAt;    // -1..65534: at or below, the incoming one
};

// A block wholly on one picture: its words set without reading its values.
inline bool Settled(const RowValues& r, int k, uint64_t* fromBits, uint64_t* toBits) {
  if (r.blockMin[k] >= r.fromAt) {
    fromBits[k] = ~uint64_t{0};
    toBits[k] = 0;
    return true;
  }
  if (r.blockMax[k] <= r.toAt) {
    fromBits[k] = 0;
    toBits[k] = ~uint64_t{0};
    return true;
  }
  return false;
}

// Fills the words from pixel x (a multiple of 64) on; returns their changes.
int ClassifyFrom(const RowValues& r, int x, uint64_t* fromBits, uint64_t* toBits) {
  const uint16_t* moments = r.moments;
  const int w = r.width;
  const int32_t fromAt = r.fromAt, toAt = r.toAt;
  int changes = 0;
  for (; x < w; x += 64) {
    if (Settled(r, x >> 6, fromBits, toBits)) continue;
    uint64_t from = 0, to = 0;
    const int n = std::min(64, w - x);
    for (int i = 0; i < n; ++i) {
      from |= uint64_t{moments[x + i] >= fromAt} << i;
      to |= uint64_t{moments[x + i] <= toAt} << i;
    }
    fromBits[x >> 6] = from;
    toBits[x >> 6] = to;
    changes += Changes(from, to);
  }
  return changes;
}

#if defined(__x86_64__)
const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

// 64 pixels a word. Values are compared as signed 16-bit numbers, flipped by 0x8000; returns the
// pixels done (whole words) and adds their changes.
__attribute__((target("avx2,popcnt"))) int ClassifyAvx2(const RowValues& r, uint64_t* fromBits,
                                                        uint64_t* toBits, int& changes) {
  const uint16_t* moments = r.moments;
  const int w = r.width;
  const int32_t fromAt = r.fromAt, toAt = r.toAt;
  const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
  // value >= fromAt: flipped value > fromAt - 1 - 32768; value <= toAt: toAt + 1 - 32768 > flipped.
  const __m256i above = _mm256_set1_epi16(static_cast<short>(fromAt - 1 - 32768));
  const __m256i below = _mm256_set1_epi16(static_cast<short>(toAt + 1 - 32768));
  int x = 0;
  for (; x + 64 <= w; x += 64) {
    if (Settled(r, x >> 6, fromBits, toBits)) continue;
    uint64_t from = 0, to = 0;
    for (int half = 0; half < 2; ++half) {
      const uint16_t* p = moments + x + 32 * half;
      const __m256i v0 = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), flip);
      const __m256i v1 = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16)), flip);
      // The packs interleave the two registers' halves by lane; 0xD8 puts them back in order.
      const __m256i a = _mm256_permute4x64_epi64(
          _mm256_packs_epi16(_mm256_cmpgt_epi16(v0, above), _mm256_cmpgt_epi16(v1, above)), 0xD8);
      const __m256i b = _mm256_permute4x64_epi64(
          _mm256_packs_epi16(_mm256_cmpgt_epi16(below, v0), _mm256_cmpgt_epi16(below, v1)), 0xD8);
      from |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(a))} << (32 * half);
      to |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(b))} << (32 * half);
    }
    fromBits[x >> 6] = from;
    toBits[x >> 6] = to;
    changes += Changes(from, to);
  }
  return x;
}

// 32 pixels (96 bytes) a step: each byte from b where its pixel's bit is set, else from a. The
// bit word is spread to bytes by a shuffle (byte j takes the word's byte holding pixel j / 3) and
// a test of the pixel's bit.
__attribute__((target("avx2"))) int SelectAvx2(const BYTE* a, const BYTE* b, BYTE* out,
                                               const uint64_t* toBits, int w) {
  alignas(32) static const auto tables = [] {
    std::array<std::array<uint8_t, 32>, 6> t{};
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 32; ++j) {
        const int pixel = (32 * k + j) / 3;
        t[static_cast<size_t>(k)][static_cast<size_t>(j)] = static_cast<uint8_t>(pixel / 8);
        t[static_cast<size_t>(k) + 3][static_cast<size_t>(j)] = static_cast<uint8_t>(1u << (pixel % 8));
      }
    return t;
  }();
  __m256i byteOf[3], bitOf[3];
  for (size_t k = 0; k < 3; ++k) {
    byteOf[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tables[k].data()));
    bitOf[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tables[k + 3].data()));
  }
  int x = 0;
  for (; x + 32 <= w; x += 32) {
    const auto word = static_cast<uint32_t>(toBits[x >> 6] >> (x & 63));
    const __m256i spread = _mm256_set1_epi32(static_cast<int>(word));
    for (size_t k = 0; k < 3; ++k) {
      const size_t at = 3 * static_cast<size_t>(x) + 32 * k;
      const __m256i mask =
          _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(spread, byteOf[k]), bitOf[k]), bitOf[k]);
      const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + at));
      const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + at));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at), _mm256_blendv_epi8(va, vb, mask));
    }
  }
  return x;
}
#endif

// Returns the changes.
int Classify(const RowValues& r, uint64_t* fromBits, uint64_t* toBits) {
  int x = 0;
  int changes = 0;
#if defined(__x86_64__)
  if (kHasAvx2) x = ClassifyAvx2(r, fromBits, toBits, changes);
#endif
  return changes + ClassifyFrom(r, x, fromBits, toBits);
}

#if defined(__x86_64__)
// The byte alphas of ramp pixels, three a pixel, 16 pixels a step. The alpha of depth d is
// (d * scale) >> 16 = d * (scale >> 16) + ((d * (scale & 0xFFFF)) >> 16), where every term fits
// 16 bits on the ramp (0 < d < soft, alpha at most 256); the depths wrap alike. Each third of the
// step's 48 alphas takes the eight pixels from the first it needs. Reads two values past the 16;
// returns the pixels done.
__attribute__((target("avx2"))) int RampAlphaAvx2(const uint16_t* moments, int n, int32_t threshold,
                                                  int64_t scale, uint16_t* alpha) {
  alignas(32) static const auto spread = [] {
    std::array<std::array<uint8_t, 32>, 3> t{};
    for (int g = 0; g < 3; ++g)
      for (int j = 0; j < 16; ++j) {
        const int pixel = (16 * g + j) / 3 - 5 * g;
        t[static_cast<size_t>(g)][static_cast<size_t>(2 * j)] = static_cast<uint8_t>(2 * pixel);
        t[static_cast<size_t>(g)][static_cast<size_t>(2 * j + 1)] = static_cast<uint8_t>(2 * pixel + 1);
      }
    return t;
  }();
  const __m128i limit = _mm_set1_epi16(static_cast<short>(threshold));
  const __m128i high = _mm_set1_epi16(static_cast<short>(scale >> 16));
  const __m128i low = _mm_set1_epi16(static_cast<short>(scale & 0xFFFF));
  int x = 0;
  for (; x + 18 <= n; x += 16)
    for (size_t g = 0; g < 3; ++g) {
      const __m128i depth = _mm_sub_epi16(
          limit, _mm_loadu_si128(reinterpret_cast<const __m128i*>(moments + x + 5 * static_cast<int>(g))));
      const __m128i eight = _mm_add_epi16(_mm_mullo_epi16(depth, high), _mm_mulhi_epu16(depth, low));
      const __m256i control = _mm256_load_si256(reinterpret_cast<const __m256i*>(spread[g].data()));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(alpha + 3 * static_cast<size_t>(x) + 16 * g),
                          _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(eight), control));
    }
  return x;
}
#endif

inline void BlendPixel(const RowPixels& p, const uint16_t* moments, const BYTE* a, const BYTE* b, BYTE* out,
                       int x) {
  const int alpha = p.alphaOfDepth[p.threshold - moments[x]];
  for (int c = 0; c < 3; ++c) out[3 * x + c] = BlendByte(a[3 * x + c], b[3 * x + c], alpha);
}

// Below this many pixels a run on average, a row is picked pixel by pixel rather than copied in
// runs (the dissolve, the random bars).
constexpr int kShortRun = 24;

// How a row is composed: picked pixel by pixel, or in runs on one picture or on the ramp.
struct RowPlan {
  enum class Kind : uint8_t { From, To, Ramp };
  struct Run {
    int start, end;
    Kind kind;
  };
  bool pick = false;
  std::vector<Run> runs;
};

void PlanRow(const RowPixels& p, int w, int changes, RowPlan& plan) {
  plan.runs.clear();
  plan.pick = changes * kShortRun > 2 * w;
  if (plan.pick) return;
  for (int x = 0; x < w;) {
    RowPlan::Run run{x, 0, RowPlan::Kind::Ramp};
    if (BitAt(p.fromBits, x)) {
      run = {x, NextWith(p.fromBits, nullptr, false, x, w), RowPlan::Kind::From};
    } else if (BitAt(p.toBits, x)) {
      run = {x, NextWith(p.toBits, nullptr, false, x, w), RowPlan::Kind::To};
    } else {
      run.end = NextWith(p.fromBits, p.toBits, true, x, w);
    }
    plan.runs.push_back(run);
    x = run.end;
  }
}

// Below this many pixels a ramp is blended pixel by pixel (the blinds' and cells' edges).
constexpr int kShortRamp = 8;

void ComposeRow(const RowPixels& p, const RowPlan& plan, const uint16_t* moments, const BYTE* a,
                const BYTE* b, BYTE* out, int w) {
  if (plan.pick) {
    int x = 0;
#if defined(__x86_64__)
    if (kHasAvx2) x = SelectAvx2(a, b, out, p.toBits, w);
#endif
    for (; x < w; ++x) std::memcpy(out + 3 * x, (BitAt(p.toBits, x) ? b : a) + 3 * x, 3);
    // The ramp's pixels, taken from a above.
    const int words = (w + 63) / 64;
    for (int k = 0; k < words; ++k) {
      uint64_t ramp = ~(p.fromBits[k] | p.toBits[k]);
      if (k == words - 1 && w % 64 != 0) ramp &= (uint64_t{1} << (w % 64)) - 1;
      for (; ramp != 0; ramp &= ramp - 1) BlendPixel(p, moments, a, b, out, 64 * k + std::countr_zero(ramp));
    }
    return;
  }
  for (const RowPlan::Run& run : plan.runs) {
    const int x = run.start;
    const size_t bytes = static_cast<size_t>(run.end - x) * 3;
    if (run.kind == RowPlan::Kind::From) {
      std::memcpy(out + 3 * x, a + 3 * x, bytes);
    } else if (run.kind == RowPlan::Kind::To) {
      std::memcpy(out + 3 * x, b + 3 * x, bytes);
    } else if (run.end - x < kShortRamp) {
      for (int i = x; i < run.end; ++i) BlendPixel(p, moments, a, b, out, i);
    } else {
      int i = x;
#if defined(__x86_64__)
      if (kHasAvx2) i += RampAlphaAvx2(moments + x, run.end - x, p.threshold, p.depthScale, p.alpha);
#endif
      for (; i < run.end; ++i) {
        const uint16_t value = p.alphaOfDepth[p.threshold - moments[i]];
        uint16_t* alpha = p.alpha + 3 * static_cast<size_t>(i - x);
        alpha[0] = alpha[1] = alpha[2] = value;
      }
      BlendRowVarying(a + 3 * x, b + 3 * x, out + 3 * x, p.alpha, static_cast<int>(bytes));
    }
  }
}

}  // namespace

void ComposeReveal(Shape shape, const TransitionFrame& f, FrameRows rows) {
  const std::shared_ptr<const RevealMap> map = Maps().Get(shape, f.width, f.height);
  const int32_t soft = map->softness;
  // The threshold sweeps from 0 (nothing turned) to 65535 + soft (everything turned).
  const int32_t threshold =
      static_cast<int32_t>((static_cast<int64_t>(f.progress) * (65535 + soft)) / kProgressOne);
  const int w = f.width;
  const size_t rowBytes = static_cast<size_t>(w) * 3;
  const size_t words = (static_cast<size_t>(w) + 63) / 64;
  thread_local std::vector<uint64_t> fromBits, toBits;
  thread_local std::vector<uint16_t> alpha;
  if (fromBits.size() < words) {
    fromBits.resize(words);
    toBits.resize(words);
  }
  if (alpha.size() < rowBytes) alpha.resize(rowBytes);
  const RowPixels pixels{map->alphaOfDepth.data(), map->depthScale, threshold,
                         fromBits.data(),          toBits.data(),   alpha.data()};
  thread_local RowPlan plan;
  int planned = -1;  // the row whose bits and plan are held
  for (int y = rows.first; y < rows.end; ++y) {
    const BYTE* a = f.FromRow(y);
    const BYTE* b = f.ToRow(y);
    BYTE* out = f.OutRow(y);
    if (threshold - map->rowMax[static_cast<size_t>(y)] >= soft) {
      std::memcpy(out, b, rowBytes);
      continue;
    }
    if (threshold - map->rowMin[static_cast<size_t>(y)] <= 0) {
      std::memcpy(out, a, rowBytes);
      continue;
    }
    // Neither test above held, so 0 < threshold <= 65535 + soft and threshold - soft < 65535:
    // both limits fit the classifier's 16-bit compares.
    const uint16_t* moments = map->values.data() + static_cast<size_t>(y) * w;
    const size_t block = static_cast<size_t>(y) * map->blocksPerRow;
    const RowValues values{moments, map->blockMin.data() + block, map->blockMax.data() + block,
                           w,       std::min(threshold, 65536),   std::max(threshold - soft, -1)};
    // A row like the one above (wipes across, bars, blinds, cells) has its plan already.
    if (planned != y - 1 || !map->sameAsAbove[static_cast<size_t>(y)])
      PlanRow(pixels, w, Classify(values, fromBits.data(), toBits.data()), plan);
    planned = y;
    ComposeRow(pixels, plan, moments, a, b, out, w);
  }
}

ColumnsShown RevealColumnsShown(Shape shape, const TransitionFrame& f, FrameRows rows) {
  const std::shared_ptr<const RevealMap> map = Maps().Get(shape, f.width, f.height);
  const int32_t soft = map->softness;
  const int32_t threshold =
      static_cast<int32_t>((static_cast<int64_t>(f.progress) * (65535 + soft)) / kProgressOne);
  // A pixel shows the outgoing picture unless its value is at or below threshold - soft, and the
  // incoming one unless it is at or above the threshold: by the least and greatest value of each
  // 64 pixels, whole blocks at a time.
  int fromLo = map->blocksPerRow, fromHi = 0, toLo = map->blocksPerRow, toHi = 0;
  for (int y = rows.first; y < rows.end; ++y) {
    const size_t block = static_cast<size_t>(y) * map->blocksPerRow;
    const bool showsFrom = map->rowMax[static_cast<size_t>(y)] > threshold - soft;
    const bool showsTo = map->rowMin[static_cast<size_t>(y)] < threshold;
    for (int b = 0; b < map->blocksPerRow && (showsFrom || showsTo); ++b) {
      if (showsFrom && map->blockMax[block + static_cast<size_t>(b)] > threshold - soft) {
        fromLo = std::min(fromLo, b);
        fromHi = std::max(fromHi, b + 1);
      }
      if (showsTo && map->blockMin[block + static_cast<size_t>(b)] < threshold) {
        toLo = std::min(toLo, b);
        toHi = std::max(toHi, b + 1);
      }
    }
  }
  const auto span = [&](int lo, int hi) {
    return lo < hi ? ColumnSpan{64 * lo, std::min(f.width, 64 * hi)} : ColumnSpan{0, 0};
  };
  return {span(fromLo, fromHi), span(toLo, toHi)};
}

}  // namespace pictavo::effects
