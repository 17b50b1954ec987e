/*
 * Stores the images of a list in two equally large top-down 32-bit DIB sections, one for colours
 * and one for masks, laid out as a grid of slots. Adding goes through Reserve, which enlarges the
 * grid by whole rows, and then writes the new slots completely; reading relies on that, since
 * unused slots may hold old pixels. Lists take no lock of their own, so the caller must hold a
 * list's mutex around its methods. A global table, with its own lock, maps handles to shared
 * pointers, so a list removed during a call lives until that call ends. Large sections of a
 * destroyed list are kept in one spare place for the next list of the same size.
 */
#include "platform/comctl/ImageListData.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"

namespace pictavo::comctl::detail {
namespace {

// Images sit in a grid at most this many columns wide, so growing the list only adds rows. A list
// made for fewer images is as wide as they are: a drag picture's list of one screen-sized image
// would otherwise carry three more of its size, which are cleared and never used.
constexpr int kColumns = 4;

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run top-down, so row y begins y * width pixels after the
  // start. Picture and Row both count on this order.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The two sections of the last large list freed, kept for the next list of their size: a drag's
// picture is a list of one screen-sized image made and freed at every drag, and fresh sections of
// that size cost a page fault per page on first touch, and when unmapped a flush of the address
// translations of every core running this process's threads. Their pixels are stale, which is
// harmless: a slot is written whole before it is read.
struct SpareSections {
  HBITMAP image = nullptr;
  HBITMAP mask = nullptr;
  void* imageBits = nullptr;
  void* maskBits = nullptr;
  int width = 0;
  int height = 0;
};
constexpr size_t kSpareBytes = size_t{1} << 20;  // smaller sections come cheaply from the heap
std::mutex g_spareLock;
SpareSections g_spare;  // guarded by g_spareLock

bool TakeSpare(int width, int height, SpareSections* out) {
  std::lock_guard lock(g_spareLock);
  // Only an exact size match will do, because the width fixes the row stride and the height fixes
  // the capacity. The exchange below empties the spare, so two lists cannot end up with the same
  // sections.
  if (!g_spare.image || g_spare.width != width || g_spare.height != height) return false;
  *out = std::exchange(g_spare, SpareSections{});
  return true;
}

// Keeps a large list's sections in place of the spare ones (which are freed); frees small ones.
void GiveBack(const SpareSections& sections) {
  // The size counted is that of one section: 512x512 pixels are exactly 1 MiB and are kept,
  // 256x256 are 256 KiB and are freed.
  if (static_cast<size_t>(sections.width) * sections.height * sizeof(uint32_t) < kSpareBytes) {
    if (sections.image) DeleteObject(sections.image);
    if (sections.mask) DeleteObject(sections.mask);
    return;
  }
  SpareSections old;
  {
    std::lock_guard lock(g_spareLock);
    old = std::exchange(g_spare, sections);
  }
  // The displaced sections are deleted after the lock is released, so other threads do not wait
  // for GDI.
  if (old.image) DeleteObject(old.image);
  if (old.mask) DeleteObject(old.mask);
}

}  // namespace

HBITMAP MakeSection(int width, int height, void** bits) {
  BITMAPINFO info = TopDown32(width, height);
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Draws `px` over `out`, both with straight alpha, not premultiplied. Half-opaque white (alpha
// 128, channel 255) over opaque black gives oa = 128 + 255 * 127 / 255 = 255 and a channel of 255
// * 128 / 255 = 128.
void Over(uint32_t& out, uint32_t px) {
  const uint32_t sa = px >> 24;
  if (sa == 0) return;
  if (sa == 255) {
    out = px;
    return;
  }
  const uint32_t da = out >> 24;
  const uint32_t oa = sa + da * (255 - sa) / 255;
  auto channel = [&](int shift) {
    const uint32_t s = (px >> shift) & 0xFF;
    const uint32_t d = (out >> shift) & 0xFF;
    return (oa ? (s * sa + d * da * (255 - sa) / 255) / oa : 0) << shift;
  };
  out = (oa << 24) | channel(16) | channel(8) | channel(0);
}

bool ReadBitmap(HBITMAP bitmap, Picture* picture, int* bitsPerPixel) {
  BITMAP bm{};
  if (!bitmap || GetObject(bitmap, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight == 0)
    return false;
  const int height = std::abs(bm.bmHeight);
  *picture = Picture(bm.bmWidth, height);
  BITMAPINFO info = TopDown32(bm.bmWidth, height);
  HDC dc = CreateCompatibleDC(nullptr);
  // GetDIBits converts any source depth to the 32-bit top-down layout. `bitsPerPixel` reports the
  // bitmap's own depth, which can no longer be told from the pixels. On failure the picture may
  // already have been overwritten.
  const int lines =
      GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), picture->pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (bitsPerPixel) *bitsPerPixel = bm.bmBitsPixel;
  return lines == height;
}

HBITMAP MakeBitmap(const Picture& picture) {
  void* bits = nullptr;
  // An empty picture still gives a 1x1 bitmap, as a DIB section cannot have a zero side. The
  // caller owns the result, which is null if the section could not be made.
  HBITMAP bitmap = MakeSection(std::max(1, picture.width), std::max(1, picture.height), &bits);
  if (bitmap && bits && !picture.Empty())
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
  return bitmap;
}

Picture Scaled(const Picture& picture, int width, int height) {
  if (picture.width == width && picture.height == height) return picture;
  Picture out(width, height);
  if (picture.Empty()) return out;
  for (int y = 0; y < height; ++y) {
    // Takes the source pixel under the centre of the target pixel, with no blending. From 32 rows
    // to 16, y = 0 reads row 1 and y = 15 reads row 31; from 2 to 4, the rows read are 0, 0, 1, 1.
    // The result stays below the source height, and 64-bit arithmetic keeps the product from
    // overflowing.
    const int sy = static_cast<int>((int64_t{2} * y + 1) * picture.height / (int64_t{2} * height));
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>((int64_t{2} * x + 1) * picture.width / (int64_t{2} * width));
      out.At(x, y) = picture.At(sx, sy);
    }
  }
  return out;
}

Picture Premultiplied(Picture picture) {
  for (uint32_t& px : picture.pixels) {
    const uint32_t a = px >> 24;
    if (a == 255) continue;
    px = (a << 24) | ((((px >> 16) & 0xFF) * a / 255) << 16) | ((((px >> 8) & 0xFF) * a / 255) << 8) |
         ((px & 0xFF) * a / 255);
  }
  return picture;
}

uint32_t Unpremultiplied(uint32_t px) {
  const uint32_t a = px >> 24;
  // Alpha 0 is handled apart because it would divide by zero, and no colour can be recovered from
  // it. For the rest, a channel of 64 at alpha 128 becomes 64 * 255 / 128 = 127.
  if (a == 255 || a == 0) return a == 0 ? 0 : px;
  auto channel = [&](int shift) {
    return std::min<uint32_t>(255, ((px >> shift) & 0xFF) * 255 / a) << shift;
  };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

ImageListData::ImageListData(int cx, int cy, UINT flags, int initial, int grow)
    : m_cx(cx),
      m_cy(cy),
      m_flags(flags),
      m_grow(std::max(grow, 1)),
      m_columns(std::clamp(initial, 1, kColumns)) {
  std::fill(std::begin(m_overlays), std::end(m_overlays), -1);
  // Allocates at least one slot. If this fails, the list has no bitmaps and must not be used,
  // which a caller has to check after construction.
  Reserve(std::max(initial, 1));
}

ImageListData::~ImageListData() {
  if (m_image && m_mask) {
    // The sizes must be worked out just as Reserve does, or a later list would take sections of
    // the wrong shape. The division is exact, as m_capacity is a whole number of rows times
    // m_columns.
    GiveBack(SpareSections{m_image, m_mask, m_imageBits, m_maskBits, std::max(1, m_cx * m_columns),
                           std::max(1, m_capacity / m_columns * m_cy)});
    return;
  }
  if (m_image) DeleteObject(m_image);
  if (m_mask) DeleteObject(m_mask);
}

// Makes room for at least `capacity` images, rounded up to whole rows: 5 images in 4 columns take
// 2 rows, so the capacity becomes 8. On failure the old bitmaps and images stay untouched. On
// growth the old sections are deleted, so bitmap handles and row pointers taken earlier are no
// longer valid.
bool ImageListData::Reserve(int capacity) {
  if (capacity <= m_capacity && m_image) return true;
  const int rows = (capacity + m_columns - 1) / m_columns;
  const int width = std::max(1, m_cx * m_columns);
  const int height = std::max(1, rows * m_cy);
  // A new section's pixels are zero. Slots past the count are never read: an image stored or a
  // count set fills its slot, mask included, so nothing here is cleared or filled again.
  void* imageBits = nullptr;
  void* maskBits = nullptr;
  HBITMAP image = nullptr;
  HBITMAP mask = nullptr;
  if (SpareSections spare; !m_image && TakeSpare(width, height, &spare)) {
    image = spare.image;
    mask = spare.mask;
    imageBits = spare.imageBits;
    maskBits = spare.maskBits;
  } else {
    image = MakeSection(width, height, &imageBits);
    mask = MakeSection(width, height, &maskBits);
  }
  if (!image || !mask || !imageBits || !maskBits) {
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  if (m_image) {
    // Same width, rows only added: the images held are a prefix of the new grid.
    const int heldRows = (m_count + m_columns - 1) / m_columns;
    // Only the rows that hold images are copied. This works as one block because m_columns does
    // not change after construction and the stride therefore stays the same.
    const size_t heldBytes = static_cast<size_t>(width) * heldRows * m_cy * sizeof(uint32_t);
    std::memcpy(imageBits, m_imageBits, heldBytes);
    std::memcpy(maskBits, m_maskBits, heldBytes);
    DeleteObject(m_image);
    DeleteObject(m_mask);
  }
  m_image = image;
  m_mask = mask;
  m_imageBits = imageBits;
  m_maskBits = maskBits;
  m_capacity = rows * m_columns;
  return true;
}

RECT ImageListData::ImageRect(int index) const {
  // With 16x16 images in 4 columns, index 6 is in column 2 of row 1, so its rectangle starts at
  // (32, 16).
  const int x = (index % m_columns) * m_cx;
  const int y = (index / m_columns) * m_cy;
  return RECT{x, y, x + m_cx, y + m_cy};
}

uint32_t* ImageListData::Row(void* bits, int index, int y) const {
  const RECT r = ImageRect(index);
  // The stride is that of the whole grid, not of one image, so consecutive rows of an image are
  // not adjacent in memory. The index is not checked here.
  return static_cast<uint32_t*>(bits) + static_cast<size_t>(r.top + y) * (m_cx * m_columns) + r.left;
}

const uint32_t* ImageListData::ImageRow(int index, int y) const {
  return Row(m_imageBits, index, y);
}

const uint32_t* ImageListData::MaskRow(int index, int y) const {
  return Row(m_maskBits, index, y);
}

void ImageListData::Store(int index, const Picture& image, int srcX, const Picture* mask, bool alphaSource) {
  // Alpha counts only for 32-bit lists and only when the source has some: a bitmap drawn by GDI
  // leaves the alpha byte at 0, which means "no alpha", not "invisible".
  bool alpha = false;
  // The mask 0xFE leaves out the ILC_MASK bit, so ILC_COLOR32 | ILC_MASK (0x21) still compares
  // equal to ILC_COLOR32.
  if (alphaSource && (m_flags & 0xFE) == ILC_COLOR32) {
    for (int y = 0; y < std::min(m_cy, image.height) && !alpha; ++y)
      for (int x = 0; x < m_cx && srcX + x < image.width; ++x)
        if (image.At(srcX + x, y) >> 24) {
          alpha = true;
          break;
        }
  }
  m_alpha[static_cast<size_t>(index)] = alpha;
  for (int y = 0; y < m_cy; ++y) {
    uint32_t* dst = Row(m_imageBits, index, y);
    uint32_t* msk = Row(m_maskBits, index, y);
    for (int x = 0; x < m_cx; ++x) {
      const int sx = srcX + x;
      // Slot pixels beyond the source become 0. The mask has its own bounds test below, so it may
      // be smaller than the image; where it does not reach, transparency comes from the alpha if
      // there is any, and otherwise the pixel is opaque.
      const bool inside = y < image.height && sx < image.width;
      uint32_t px = inside ? image.At(sx, y) : 0;
      bool transparent = false;
      if (mask && y < mask->height && sx < mask->width)
        transparent = (mask->At(sx, y) & 0x00FFFFFF) != 0;
      else if (alpha)
        transparent = (px >> 24) == 0;
      dst[x] = alpha ? px : (px & 0x00FFFFFF);
      msk[x] = (Masked() && transparent) ? kTransparentMask : 0u;
    }
  }
}

int ImageListData::Add(const Picture& image, const Picture* mask, bool alphaSource) {
  if (image.Empty() || m_cx <= 0) return -1;
  // A width of 50 with 16-pixel images gives 3 images, and the last 2 columns are dropped. A
  // bitmap narrower than one image still gives one, padded by Store.
  const int n = std::max(1, image.width / m_cx);
  // Grows by m_grow slots or by what is needed, whichever is more. The count and the alpha flags
  // change only after this succeeds, so a failed add leaves the list as it was.
  if (m_count + n > m_capacity && !Reserve(std::max(m_count + n, m_capacity + m_grow))) return -1;
  const int first = m_count;
  m_alpha.resize(static_cast<size_t>(m_count + n), false);
  m_count += n;
  for (int i = 0; i < n; ++i) Store(first + i, image, i * m_cx, mask, alphaSource);
  return first;
}

// Does the work of Add for pixels with a key colour, writing image and mask in one pass without a
// Picture in between. `top` is the first visible row and `stride` is in pixels, negative for
// bottom-up memory. The key must have a zero top byte, as pixels are compared with theirs cleared.
int ImageListData::AddKeyed(const uint32_t* top, int width, int height, ptrdiff_t stride, uint32_t key) {
  if (width <= 0 || height <= 0 || m_cx <= 0) return -1;
  const int n = std::max(1, width / m_cx);
  if (m_count + n > m_capacity && !Reserve(std::max(m_count + n, m_capacity + m_grow))) return -1;
  const int first = m_count;
  m_alpha.resize(static_cast<size_t>(m_count + n), false);
  m_count += n;
  const uint32_t through = Masked() ? kTransparentMask : 0u;
  for (int i = 0; i < n; ++i) {
    const int left = i * m_cx;
    const int inside = std::clamp(width - left, 0, m_cx);
    for (int y = 0; y < m_cy; ++y) {
      uint32_t* dst = Row(m_imageBits, first + i, y);
      uint32_t* msk = Row(m_maskBits, first + i, y);
      // Below the source's last row nothing is read: `seen` is 0 and the fills cover the whole
      // row. The padding is opaque black, as Store makes it for a mask of the image's size.
      const int seen = y < height ? inside : 0;
      const uint32_t* src = top + static_cast<ptrdiff_t>(y) * stride + left;
      for (int x = 0; x < seen; ++x) {
        const uint32_t px = src[x] & 0x00FFFFFF;
        const bool keyed = px == key;
        dst[x] = keyed ? 0u : px;
        msk[x] = keyed ? through : 0u;
      }
      std::fill(dst + seen, dst + m_cx, 0u);
      std::fill(msk + seen, msk + m_cx, 0u);
    }
  }
  return first;
}

int ImageListData::AddShape(std::span<const RECT> shapes, uint32_t pixel) {
  if (m_cx <= 0 || m_cy <= 0) return -1;
  if (m_count + 1 > m_capacity && !Reserve(std::max(m_count + 1, m_capacity + m_grow))) return -1;
  const int index = m_count;
  m_alpha.resize(static_cast<size_t>(m_count + 1), false);
  ++m_count;
  const uint32_t through = Masked() ? kTransparentMask : 0u;
  for (int y = 0; y < m_cy; ++y) {
    uint32_t* dst = Row(m_imageBits, index, y);
    uint32_t* msk = Row(m_maskBits, index, y);
    // Each row is cleared before the shapes are laid on it, because the slot may hold old pixels
    // from a removed image or a reused section.
    std::fill_n(dst, m_cx, 0u);
    std::fill_n(msk, m_cx, through);
    for (const RECT& shape : shapes) {
      if (y < shape.top || y >= shape.bottom) continue;
      const int left = std::clamp<int>(shape.left, 0, m_cx);
      // Clamping to `left` turns a rectangle that is reversed or off to one side into an empty
      // run. In a 100-pixel image, -5..30 becomes 0..30 and 120..150 becomes 100..100.
      const int right = std::clamp<int>(shape.right, left, m_cx);
      std::fill(dst + left, dst + right, pixel);
      std::fill(msk + left, msk + right, 0u);
    }
  }
  return index;
}

bool ImageListData::Remove(int index) {
  if (index == -1) {
    // The bitmaps and the capacity are kept, so refilling the list needs no new allocation.
    m_count = 0;
    m_alpha.clear();
    std::fill(std::begin(m_overlays), std::end(m_overlays), -1);
    return true;
  }
  if (index < 0 || index >= m_count) return false;
  // Later images move down one slot to keep the indexes gapless, so callers holding a higher index
  // must lower it by one. The copy goes row by row because a neighbouring slot may be in the next
  // grid row.
  for (int i = index; i + 1 < m_count; ++i) {
    for (int y = 0; y < m_cy; ++y) {
      std::memcpy(Row(m_imageBits, i, y), Row(m_imageBits, i + 1, y), static_cast<size_t>(m_cx) * 4);
      std::memcpy(Row(m_maskBits, i, y), Row(m_maskBits, i + 1, y), static_cast<size_t>(m_cx) * 4);
    }
    m_alpha[static_cast<size_t>(i)] = m_alpha[static_cast<size_t>(i) + 1];
  }
  --m_count;
  m_alpha.resize(static_cast<size_t>(m_count));
  // Overlays follow their images: after removing image 2, an overlay on image 5 points to 4, and
  // one on image 2 is unset.
  for (int& overlay : m_overlays) {
    if (overlay == index)
      overlay = -1;
    else if (overlay > index)
      --overlay;
  }
  return true;
}

bool ImageListData::SetCount(int count) {
  if (count < 0) return false;
  if (count > m_capacity && !Reserve(count)) return false;
  // New slots start black, and fully transparent in a masked list. When the count shrinks this
  // loop does nothing, and the capacity stays.
  for (int i = m_count; i < count; ++i) {
    for (int y = 0; y < m_cy; ++y) {
      std::fill_n(Row(m_imageBits, i, y), m_cx, 0u);
      std::fill_n(Row(m_maskBits, i, y), m_cx, Masked() ? kTransparentMask : 0u);
    }
  }
  m_count = count;
  m_alpha.resize(static_cast<size_t>(count), false);
  return true;
}

void ImageListData::SetSize(int cx, int cy) {
  m_cx = cx;
  m_cy = cy;
  m_count = 0;
  m_alpha.clear();
  if (m_image) DeleteObject(m_image);
  if (m_mask) DeleteObject(m_mask);
  // With the pointers null and the capacity 0, Reserve neither copies images of the old size nor
  // takes its early return, and it may use the spare sections. The same number of slots is
  // requested again.
  m_image = m_mask = nullptr;
  const int capacity = std::max(m_capacity, 1);
  m_capacity = 0;
  Reserve(capacity);
}

// Both lists must have the same image size and both must be locked by the caller. A list may be
// its own source, even with `to` equal to `from`, which is why memmove is used.
void ImageListData::CopyImage(int to, const ImageListData& source, int from) {
  for (int y = 0; y < m_cy; ++y) {
    const uint32_t* srcImage = source.ImageRow(from, y);
    const uint32_t* srcMask = source.MaskRow(from, y);
    uint32_t* dstImage = Row(m_imageBits, to, y);
    uint32_t* dstMask = Row(m_maskBits, to, y);
    std::memmove(dstImage, srcImage, static_cast<size_t>(m_cx) * 4);
    if (Masked() == source.Masked()) {
      std::memmove(dstMask, srcMask, static_cast<size_t>(m_cx) * 4);
    } else {
      // When only one of the lists is masked, the mask has to be adapted: an unmasked source gives
      // zeros, that is opaque pixels, and an unmasked destination keeps its mask plane at zero.
      for (int x = 0; x < m_cx; ++x) dstMask[x] = (Masked() && srcMask[x]) ? kTransparentMask : 0u;
    }
  }
  m_alpha[static_cast<size_t>(to)] = source.HasAlpha(from);
}

void ImageListData::SwapImages(int a, int b) {
  // More than a shortcut: swap_ranges must not be given overlapping ranges.
  if (a == b) return;
  for (int y = 0; y < m_cy; ++y) {
    std::swap_ranges(Row(m_imageBits, a, y), Row(m_imageBits, a, y) + m_cx, Row(m_imageBits, b, y));
    std::swap_ranges(Row(m_maskBits, a, y), Row(m_maskBits, a, y) + m_cx, Row(m_maskBits, b, y));
  }
  const bool alphaA = m_alpha[static_cast<size_t>(a)];
  m_alpha[static_cast<size_t>(a)] = m_alpha[static_cast<size_t>(b)];
  m_alpha[static_cast<size_t>(b)] = alphaA;
}

// Returns a picture whose alpha byte can be relied on, whichever way the image stores
// transparency. Images with alpha are copied as stored; for the others the mask decides, so a
// visible 0x00112233 becomes 0xFF112233 and a masked pixel becomes 0.
Picture ImageListData::ImagePicture(int index) const {
  Picture out(m_cx, m_cy);
  const bool alpha = HasAlpha(index);
  for (int y = 0; y < m_cy; ++y) {
    const uint32_t* row = ImageRow(index, y);
    const uint32_t* mask = MaskRow(index, y);
    for (int x = 0; x < m_cx; ++x) {
      if (alpha)
        out.At(x, y) = row[x];
      else
        out.At(x, y) = mask[x] ? 0u : ((row[x] & 0x00FFFFFF) | 0xFF000000u);
    }
  }
  return out;
}

Picture ImageListData::MaskPicture(int index) const {
  Picture out(m_cx, m_cy);
  for (int y = 0; y < m_cy; ++y) std::memcpy(&out.At(0, y), MaskRow(index, y), static_cast<size_t>(m_cx) * 4);
  return out;
}

namespace {

std::mutex g_tableLock;
std::unordered_map<uintptr_t, std::shared_ptr<ImageListData>>& Table() {  // guarded by g_tableLock
  // Allocated once and not deleted, so the table stays usable for code that runs while static
  // objects are being destroyed at exit.
  static auto* table = new std::unordered_map<uintptr_t, std::shared_ptr<ImageListData>>;
  return *table;
}
uintptr_t g_nextHandle = 0x00A10000;  // guarded by g_tableLock; handles are never reused

}  // namespace

// The table's reference keeps the list alive until RemoveImageList. Callers may hold the new
// list's or another list's mutex here, because the table lock is not held while waiting for a
// list's mutex.
HIMAGELIST AddImageList(std::shared_ptr<ImageListData> list) {
  std::lock_guard lock(g_tableLock);
  g_nextHandle += 4;
  Table()[g_nextHandle] = std::move(list);
  return reinterpret_cast<HIMAGELIST>(g_nextHandle);
}

// Returns a shared pointer, not a raw one, so the list outlives a removal by another thread. The
// list comes back unlocked.
std::shared_ptr<ImageListData> FindImageList(HIMAGELIST himl) {
  std::lock_guard lock(g_tableLock);
  auto it = Table().find(reinterpret_cast<uintptr_t>(himl));
  if (it == Table().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

bool RemoveImageList(HIMAGELIST himl) {
  std::shared_ptr<ImageListData> list;
  {
    std::lock_guard lock(g_tableLock);
    auto it = Table().find(reinterpret_cast<uintptr_t>(himl));
    if (it == Table().end()) return false;
    // Moved out so that the destructor, if this was the last reference, runs after the table lock
    // is released. Freeing the bitmaps then does not block other lookups.
    list = std::move(it->second);
    Table().erase(it);
  }
  return true;
}

}  // namespace pictavo::comctl::detail
