// The drag image: a top-level pop-up of ours, shaped like the image, that follows the drag. The
// display composes windows opaquely, so the window paints the image blended over what the
// windows beneath it show. The blend's inputs are made once a drag (the image's visible runs and
// its colours already weighted by their opacity); a move only places the window and asks for a
// paint, so moves that come faster than paints cost no more than the move, and a paint copies
// what lies beneath row by row and blends the visible runs alone.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/Geometry.h"
#include "platform/base/LastError.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ImageListData.h"
#include "platform/comctl/ImageListDraw.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/user/Display.h"
#include "platform/user/User.h"

namespace pictavo::comctl::detail {
namespace {

constexpr char kDragClass[] = "PictavoDragImage";
// The image's opacity over what lies beneath it.
constexpr uint32_t kOpacity = 170;

// The image as a paint needs it: per row the runs of visible pixels, and either per pixel its
// colour already weighted by its opacity and the weight left to what lies beneath, or, for an
// image opaque wherever it shows (a masked picture), the list's own pixels read in place, every
// one at the same opacity: a screen-sized drag picture is then neither copied nor weighted ahead.
struct Ink {
  int width = 0;
  int height = 0;
  std::vector<std::vector<gdi::Span>> runs;  // per row
  std::vector<uint32_t> weighted;            // channels times opacity / 255
  std::vector<uint8_t> keep;                 // 255 - opacity
  std::shared_ptr<ImageListData> list;       // set: image 0's pixels, at kOpacity where seen
};

// One drag at a time, driven by the thread that began it.
struct DragState {
  HIMAGELIST list = nullptr;  // the dragged image: a copy, or a one-image list held as it is
  // The image's blend and the region of its visible pixels: both fixed for the drag and shared
  // by the state's copies, so a mouse move copies neither.
  std::shared_ptr<const Ink> ink = std::make_shared<Ink>();
  std::shared_ptr<const gdi::RegionData> shape = std::make_shared<gdi::RegionData>();
  POINT hotspot{};
  HWND lock = nullptr;
  bool entered = false;
  bool shown = false;
  POINT position{};  // relative to the lock window's corner
  HWND window = nullptr;
  RECT cut{};           // the part of the image inside the lock window, as the window's shape has it
  bool shaped = false;  // the window has a shape (cut) yet
};

std::mutex g_lock;
DragState& Drag() {  // guarded by g_lock
  static auto* state = new DragState;
  return *state;
}

// The pixels a paint composes, kept from paint to paint and from drag to drag: drags of one
// list's rows have pictures of one size, and a fresh screen-sized section costs a page fault per
// page on first touch and a flush of every core's address translations when unmapped. Per
// thread, as the drag window that paints it.
struct Canvas {
  HBITMAP section = nullptr;
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() { Release(); }
  void Release() {
    if (section) DeleteObject(section);
    section = nullptr;
    bits = nullptr;
    width = height = 0;
  }
  bool Fit(int w, int h) {
    if (section && w == width && h == height) return true;
    Release();
    void* pixels = nullptr;
    section = MakeSection(w, h, &pixels);
    if (!section) return false;
    bits = static_cast<uint32_t*>(pixels);
    width = w;
    height = h;
    return true;
  }
};
thread_local Canvas g_canvas;

LRESULT CALLBACK DragWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterDragClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kDragClass, &wc)) return;
  wc.lpfnWndProc = DragWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kDragClass;
  RegisterClass(&wc);
}

RECT LockRect(HWND lock) {
  RECT r{};
  if (lock && IsWindow(lock) && lock != GetDesktopWindow()) {
    GetWindowRect(lock, &r);
    return r;
  }
  const SIZE desktop = gdi::DesktopSize();
  return RECT{0, 0, desktop.cx, desktop.cy};
}

RECT ImageRectOnScreen(const DragState& drag) {
  const RECT lock = LockRect(drag.lock);
  const int x = lock.left + drag.position.x - drag.hotspot.x;
  const int y = lock.top + drag.position.y - drag.hotspot.y;
  return RECT{x, y, x + drag.ink->width, y + drag.ink->height};
}

// What our other top-level windows (and the desktop) show under `area`, into `out` (area's size),
// a row of each window's piece at a time.
void CopyBeneath(const RECT& area, HWND self, uint32_t* out) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  std::fill(out, out + static_cast<size_t>(width) * height, gdi::PixelFromColor(GetSysColor(COLOR_DESKTOP)));
  for (const user::TopLevelWindow& w : user::TopLevelWindows()) {
    if (w.hwnd == self || !w.visible || !w.surface) continue;
    const RECT surface{w.rect.left, w.rect.top, w.rect.left + w.surface->Width(),
                       w.rect.top + w.surface->Height()};
    std::vector<RECT> pieces = w.shape;
    if (pieces.empty()) pieces.push_back(RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top});
    for (RECT piece : pieces) {
      OffsetRect(&piece, w.rect.left, w.rect.top);
      RECT part;
      if (!IntersectRect(&part, &piece, &area) || !IntersectRect(&part, &part, &surface)) continue;
      for (int y = part.top; y < part.bottom; ++y) {
        auto row = w.surface->Row(y - w.rect.top);
        std::memcpy(out + static_cast<size_t>(y - area.top) * width + (part.left - area.left),
                    row.data() + (part.left - w.rect.left), sizeof(uint32_t) * (part.right - part.left));
      }
    }
  }
}

// x / 255 for x up to 255 * 255, rounded.
inline uint32_t Div255(uint32_t x) {
  return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// A channel's share at the image's opacity, and what lies beneath keeps of one.
struct OpacityTables {
  uint8_t ink[256];
  uint8_t beneath[256];
  OpacityTables() {
    for (uint32_t c = 0; c < 256; ++c) {
      ink[c] = static_cast<uint8_t>(Div255(c * kOpacity));
      beneath[c] = static_cast<uint8_t>(Div255(c * (255 - kOpacity)));
    }
  }
};

// The image blended over what lies beneath its place, into `out`; only the visible runs are
// blended (the window's shape hides the rest).
void Compose(const DragState& drag, HWND self, uint32_t* out) {
  const Ink& ink = *drag.ink;
  CopyBeneath(ImageRectOnScreen(drag), self, out);
  if (ink.list) {
    static const OpacityTables tables;
    std::lock_guard lock(ink.list->Lock());
    if (ink.list->Count() < 1 || ink.list->Cx() != ink.width || ink.list->Cy() != ink.height) return;
    for (int y = 0; y < ink.height; ++y) {
      uint32_t* line = out + static_cast<size_t>(y) * ink.width;
      const uint32_t* image = ink.list->ImageRow(0, y);
      for (const gdi::Span& run : ink.runs[static_cast<size_t>(y)]) {
        for (int x = run.left; x < run.right; ++x) {
          const uint32_t d = line[x];
          const uint32_t s = image[x];
          line[x] =
              static_cast<uint32_t>(tables.ink[(s >> 16) & 0xFF] + tables.beneath[(d >> 16) & 0xFF]) << 16 |
              static_cast<uint32_t>(tables.ink[(s >> 8) & 0xFF] + tables.beneath[(d >> 8) & 0xFF]) << 8 |
              static_cast<uint32_t>(tables.ink[s & 0xFF] + tables.beneath[d & 0xFF]);
        }
      }
    }
    return;
  }
  for (int y = 0; y < ink.height; ++y) {
    const size_t at = static_cast<size_t>(y) * ink.width;
    for (const gdi::Span& run : ink.runs[static_cast<size_t>(y)]) {
      for (int x = run.left; x < run.right; ++x) {
        const uint32_t d = out[at + x];
        const uint32_t s = ink.weighted[at + x];
        const uint32_t k = ink.keep[at + x];
        out[at + x] = (((s >> 16) & 0xFF) + Div255(((d >> 16) & 0xFF) * k)) << 16 |
                      (((s >> 8) & 0xFF) + Div255(((d >> 8) & 0xFF) * k)) << 8 |
                      ((s & 0xFF) + Div255((d & 0xFF) * k));
      }
    }
  }
}

// The runs, weights and region of an image's visible pixels, made once a drag.
Ink MakeInk(const Picture& image) {
  Ink ink;
  ink.width = image.width;
  ink.height = image.height;
  ink.runs.resize(static_cast<size_t>(std::max(image.height, 0)));
  ink.weighted.resize(image.pixels.size());
  ink.keep.resize(image.pixels.size(), 255);
  for (int y = 0; y < image.height; ++y) {
    int x = 0;
    while (x < image.width) {
      while (x < image.width && (image.At(x, y) >> 24) == 0) ++x;
      const int start = x;
      while (x < image.width && (image.At(x, y) >> 24) != 0) ++x;
      if (x > start) ink.runs[static_cast<size_t>(y)].push_back(gdi::Span{start, x});
    }
    for (int i = 0; i < image.width; ++i) {
      const uint32_t px = image.At(i, y);
      const uint32_t a = (px >> 24) * kOpacity / 255;
      const size_t at = static_cast<size_t>(y) * image.width + i;
      ink.weighted[at] = Div255(((px >> 16) & 0xFF) * a) << 16 | Div255(((px >> 8) & 0xFF) * a) << 8 |
                         Div255((px & 0xFF) * a);
      ink.keep[at] = static_cast<uint8_t>(255 - a);
    }
  }
  return ink;
}

// The runs of a one-image list's image that is opaque wherever it shows (no alpha of its own),
// read off its mask; the list's lock is held.
Ink MakeListInk(const std::shared_ptr<ImageListData>& list) {
  Ink ink;
  ink.width = list->Cx();
  ink.height = list->Cy();
  ink.list = list;
  ink.runs.resize(static_cast<size_t>(std::max(ink.height, 0)));
  const bool masked = list->Masked();
  for (int y = 0; y < ink.height; ++y) {
    std::vector<gdi::Span>& runs = ink.runs[static_cast<size_t>(y)];
    if (!masked) {
      runs.push_back(gdi::Span{0, ink.width});
      continue;
    }
    const uint32_t* mask = list->MaskRow(0, y);
    int x = 0;
    while (x < ink.width) {
      while (x < ink.width && mask[x] != 0) ++x;
      const int start = x;
      while (x < ink.width && mask[x] == 0) ++x;
      if (x > start) runs.push_back(gdi::Span{start, x});
    }
  }
  return ink;
}

// The part of the image inside the lock window, in the image's own coordinates.
RECT CutOf(const DragState& drag) {
  const RECT area = ImageRectOnScreen(drag);
  RECT lock = LockRect(drag.lock);
  OffsetRect(&lock, -area.left, -area.top);
  const RECT whole{0, 0, drag.ink->width, drag.ink->height};
  RECT cut{};
  if (!IntersectRect(&cut, &lock, &whole)) cut = RECT{};
  return cut;
}

// The window's shape: the image's visible pixels, cut to the lock window; set again only when
// the cut changed, which a move inside the lock window never does.
void Shape(const DragState& drag) {
  const RECT cut = CutOf(drag);
  {
    std::lock_guard lock(g_lock);
    DragState& state = Drag();
    if (state.window != drag.window) return;
    if (state.shaped && EqualRect(&state.cut, &cut)) return;
    state.cut = cut;
    state.shaped = true;
  }
  SetWindowRgn(drag.window, gdi::CreateRgnFromData(drag.shape->Intersected(cut)),
               FALSE);  // the window owns it
}

// Places the window as the state says and asks for a paint (the lock is not held: this sends
// messages). The paint comes when the thread has nothing else to do, so the picture follows the
// pointer at the pace the thread can paint.
void Update(DragState snapshot) {
  if (!snapshot.window) return;
  if (!snapshot.entered || !snapshot.shown) {
    ShowWindow(snapshot.window, SW_HIDE);
    return;
  }
  const RECT area = ImageRectOnScreen(snapshot);
  SetWindowPos(snapshot.window, HWND_TOPMOST, area.left, area.top, area.right - area.left,
               area.bottom - area.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Shape(snapshot);
  InvalidateRect(snapshot.window, nullptr, FALSE);
}

DragState Snapshot() {
  std::lock_guard lock(g_lock);
  return Drag();
}

LRESULT CALLBACK DragWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      const DragState drag = Snapshot();
      if (drag.window == hwnd && drag.ink->width > 0 && drag.ink->height > 0 &&
          g_canvas.Fit(drag.ink->width, drag.ink->height)) {
        Compose(drag, hwnd, g_canvas.bits);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, g_canvas.section);
        BitBlt(dc, 0, 0, g_canvas.width, g_canvas.height, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

HWND EnsureWindow() {
  {
    std::lock_guard lock(g_lock);
    if (Drag().window && IsWindow(Drag().window)) return Drag().window;
  }
  RegisterDragClass();
  HWND hwnd =
      CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | WS_EX_LAYERED,
                     kDragClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  std::lock_guard lock(g_lock);
  Drag().window = hwnd;
  Drag().shaped = false;
  return hwnd;
}

}  // namespace
}  // namespace pictavo::comctl::detail

using namespace pictavo::comctl::detail;

BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int index, int dxHotspot, int dyHotspot) {
  auto source = FindImageList(himlTrack);
  if (!source) return FALSE;
  ImageList_EndDrag();
  std::shared_ptr<const Ink> ink;
  HIMAGELIST copy = nullptr;
  {
    std::unique_lock lock(source->Lock());
    if (index < 0 || index >= source->Count()) {
      SetLastError(ERROR_INVALID_INDEX);
      return FALSE;
    }
    if (index == 0 && source->Count() == 1) {
      // A list of the one dragged image (the drag helpers make one for every drag) is held as it
      // is under a handle of the drag's own, which outlives the caller's: a copy would pass a
      // screen-sized picture through memory twice more at the start of every drag.
      copy = AddImageList(source);
      if (!source->HasAlpha(0)) ink = std::make_shared<const Ink>(MakeListInk(source));
    }
    if (!ink) {
      const int cx = source->Cx();
      const int cy = source->Cy();
      DrawSpec spec;
      spec.style = ILD_TRANSPARENT;
      spec.cx = cx;
      spec.cy = cy;
      Picture image = ComposeImage(*source, index, spec);
      lock.unlock();
      if (!copy) {
        auto held = std::make_shared<ImageListData>(cx, cy, ILC_COLOR32 | ILC_MASK, 1, 1);
        if (!held->Valid() || held->Add(Premultiplied(image), nullptr, true) < 0) return FALSE;
        copy = AddImageList(std::move(held));
      }
      ink = std::make_shared<const Ink>(MakeInk(image));
    }
  }
  auto shape =
      std::make_shared<const pictavo::gdi::RegionData>(pictavo::gdi::RegionData::FromRows(0, ink->runs));
  std::lock_guard lock(g_lock);
  DragState& drag = Drag();
  drag.list = copy;
  drag.shape = std::move(shape);
  drag.ink = std::move(ink);
  drag.hotspot = POINT{dxHotspot, dyHotspot};
  drag.entered = false;
  drag.shown = false;
  return TRUE;
}

void ImageList_EndDrag() {
  HWND window = nullptr;
  HIMAGELIST list = nullptr;
  {
    std::lock_guard lock(g_lock);
    DragState& drag = Drag();
    window = drag.window;
    list = drag.list;
    drag = DragState{};
  }
  if (window && IsWindow(window)) DestroyWindow(window);
  if (list) ImageList_Destroy(list);
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
  {
    std::lock_guard guard(g_lock);
    if (!Drag().list) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  if (!EnsureWindow()) return FALSE;
  {
    std::lock_guard guard(g_lock);
    DragState& drag = Drag();
    drag.lock = lock;
    drag.position = POINT{x, y};
    drag.entered = true;
    drag.shown = true;
  }
  Update(Snapshot());
  return TRUE;
}

BOOL ImageList_DragLeave(HWND lock) {
  {
    std::lock_guard guard(g_lock);
    DragState& drag = Drag();
    if (!drag.list) return FALSE;
    drag.entered = false;
  }
  Update(Snapshot());
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  {
    std::lock_guard guard(g_lock);
    DragState& drag = Drag();
    if (!drag.list) return FALSE;
    drag.position = POINT{x, y};
  }
  Update(Snapshot());
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
  {
    std::lock_guard guard(g_lock);
    DragState& drag = Drag();
    if (!drag.list) return FALSE;
    drag.shown = show != FALSE;
  }
  Update(Snapshot());
  return TRUE;
}

HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotspot) {
  std::lock_guard guard(g_lock);
  const DragState& drag = Drag();
  if (!drag.list) return nullptr;
  if (position) *position = drag.position;
  if (hotspot) *hotspot = drag.hotspot;
  return drag.list;
}
