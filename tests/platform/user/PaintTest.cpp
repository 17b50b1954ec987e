/*
 * Checks how windows are invalidated, erased, clipped and painted, and how drawing travels from a
 * window's DC to the display. Tests usually create windows of the Recorder class, pump the queue
 * so the first paint is out of the way, then invalidate or draw, and compare message counts or
 * surface pixels. Paint and erase handlers are installed in the shared Recorder by window and
 * message, and run in place of DefWindowProc. They hold pointers or references to a test's locals,
 * so those locals have to outlive the last pump that can call them. The display tests replace the
 * global display and put it back to null at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "Recorder.h"
#include "UiThread.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Time.h"

using namespace testing_user;

namespace {

class Painting : public UserTest {};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// WM_PAINT fills the whole client area with `color` (what reaches the surface is clipped).
void PaintWith(HWND hwnd, COLORREF* color, std::vector<RECT>* paints = nullptr) {
  // The colour is read through the pointer at each paint, so a test can change its variable
  // between paints without installing a new handler. When `paints` is null the paint rectangles
  // are not kept.
  Recorder::Get().Handle(hwnd, WM_PAINT, [color, paints](HWND h, WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; a handler that left the region invalid would be
    // sent WM_PAINT again and again.
    HDC dc = BeginPaint(h, &ps);
    RECT client;
    GetClientRect(h, &client);
    pictavo::gdi::FillSolidRect(dc, client, *color);
    if (paints) paints->push_back(ps.rcPaint);
    EndPaint(h, &ps);
    return 0;
  });
}

TEST_F(Painting, InvalidationsCoalesceIntoOnePaint) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  COLORREF color = kRed;
  std::vector<RECT> paints;
  PaintWith(w, &color, &paints);
  PumpPending();
  // Drops the paint that showing the window caused, so the list holds just what the three
  // invalidations produce.
  paints.clear();
  const RECT parts[] = {{10, 10, 20, 20}, {50, 60, 70, 80}, {15, 5, 30, 12}};
  for (const RECT& r : parts) InvalidateRect(w, &r, FALSE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  // The bounding box of the three parts: left is min(10, 50, 15) = 10, top is min(10, 60, 5) = 5,
  // right is max(20, 70, 30) = 70 and bottom is max(20, 80, 12) = 80.
  EXPECT_EQ(update, (RECT{10, 5, 70, 80}));
  PumpPending();
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0], (RECT{10, 5, 70, 80}));
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(Painting, BeginPaintDrawsOnlyTheUpdateRegion) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  COLORREF color = kRed;
  PaintWith(w, &color);
  PumpPending();
  EXPECT_EQ(SurfacePixel(w, 50, 50), kRed);
  color = kBlue;
  const RECT small{10, 10, 20, 20};
  InvalidateRect(w, &small, FALSE);
  PumpPending();
  // The handler fills the full 100 x 100 client in blue, yet only 10..20 may change: x = 15 is
  // inside, while x = 9 is one pixel outside and stays red.
  EXPECT_EQ(SurfacePixel(w, 15, 15), kBlue);
  EXPECT_EQ(SurfacePixel(w, 9, 15), kRed);
  EXPECT_EQ(SurfacePixel(w, 50, 50), kRed);
}

TEST_F(Painting, EraseComesBeforePaintWhenAskedFor) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  std::vector<BOOL> erased;
  Recorder::Get().Handle(w, WM_PAINT, [&](HWND h, WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    erased.push_back(ps.fErase);
    EndPaint(h, &ps);
    return 0;
  });
  PumpPending();
  // `eraseAnswer` is what the WM_ERASEBKGND handler returns. Nonzero means the background has been
  // erased; zero leaves the job to the painter, which learns of it through `fErase`.
  struct Case {
    BOOL erase;
    LRESULT eraseAnswer;
    int eraseMessages;
    BOOL fErase;
  };
  // No erase requested sends no message. A request answered with 1 is settled, so fErase is FALSE;
  // one answered with 0 is still open, so fErase is TRUE.
  const Case cases[] = {{FALSE, 1, 0, FALSE}, {TRUE, 1, 1, FALSE}, {TRUE, 0, 1, TRUE}};
  for (const Case& c : cases) {
    Recorder::Get().Clear();
    erased.clear();
    // Handle replaces the entry of the previous round, so the captured reference to `c` is not
    // used after its iteration during these pumps.
    Recorder::Get().Handle(w, WM_ERASEBKGND, [&](HWND, WPARAM, LPARAM) -> LRESULT { return c.eraseAnswer; });
    InvalidateRect(w, nullptr, c.erase);
    PumpPending();
    EXPECT_EQ(Recorder::Get().Count(w, WM_ERASEBKGND), c.eraseMessages);
    ASSERT_EQ(erased.size(), 1u);
    EXPECT_EQ(erased[0], c.fErase);
    if (c.eraseMessages) {
      // WM_PAINT is recorded first because the erase message is sent from inside BeginPaint, when
      // the WM_PAINT handler is already running.
      EXPECT_EQ(Recorder::Get().Messages(w, {WM_ERASEBKGND, WM_PAINT}),
                (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    }
  }
}

TEST_F(Painting, TheClassBrushErasesTheBackground) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 40, 40});
  PumpPending();
  // With no handlers installed, DefWindowProc does the painting and erases with the brush that the
  // recorder class registers, COLOR_WINDOW + 1.
  EXPECT_EQ(SurfacePixel(w, 20, 20), GetSysColor(COLOR_WINDOW));
}

TEST_F(Painting, RedrawWindowFlags) {
  struct Case {
    const char* name;
    DWORD parentStyle;
    UINT flags;
    int parentPaints;  // before the queue is pumped
    int childPaints;
    // The counts after the pump are totals since Clear, not additions: "now" stays at 1 and 1
    // because nothing was left to paint.
    int parentPaintsAfterPump;
    int childPaintsAfterPump;
  };
  // Without WS_CLIPCHILDREN on the parent, invalidation reaches the child unless RDW_NOCHILDREN
  // stops it. With the style the child is skipped unless RDW_ALLCHILDREN asks for it.
  // RDW_INTERNALPAINT queues a WM_PAINT for the parent even though nothing is invalid.
  const Case cases[] = {
      {"queued", 0, RDW_INVALIDATE, 0, 0, 1, 1},
      {"now", 0, RDW_INVALIDATE | RDW_UPDATENOW, 1, 1, 1, 1},
      {"clip children", WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_UPDATENOW, 1, 0, 1, 0},
      {"all children", WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW, 1, 1, 1, 1},
      {"no children", 0, RDW_INVALIDATE | RDW_NOCHILDREN, 0, 0, 1, 0},
      {"internal", WS_CLIPCHILDREN, RDW_INTERNALPAINT, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE | c.parentStyle, RECT{0, 0, 100, 100});
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, parent);
    PumpPending();
    Recorder::Get().Clear();
    RedrawWindow(parent, nullptr, nullptr, c.flags);
    EXPECT_EQ(Recorder::Get().Count(parent, WM_PAINT), c.parentPaints) << c.name;
    EXPECT_EQ(Recorder::Get().Count(child, WM_PAINT), c.childPaints) << c.name;
    PumpPending();
    EXPECT_EQ(Recorder::Get().Count(parent, WM_PAINT), c.parentPaintsAfterPump) << c.name;
    EXPECT_EQ(Recorder::Get().Count(child, WM_PAINT), c.childPaintsAfterPump) << c.name;
    // Destroying the parent takes the child with it, so each case starts with fresh windows.
    DestroyWindow(parent);
  }
}

TEST_F(Painting, ValidationCancelsAPendingPaint) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  PumpPending();
  Recorder::Get().Clear();
  InvalidateRect(w, nullptr, TRUE);
  // Validating the whole client before the pump empties the update region, and WM_PAINT is only
  // produced while there is something to paint.
  ValidateRect(w, nullptr);
  PumpPending();
  EXPECT_EQ(Recorder::Get().Count(w, WM_PAINT), 0);
  const RECT part{0, 0, 10, 10};
  InvalidateRect(w, nullptr, FALSE);
  ValidateRect(w, &part);
  // GetUpdateRgn writes into a region that must already exist, so an empty one is created to
  // receive the result, and it is deleted below.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // Taking the 10 x 10 corner out of the 50 x 50 client leaves an L shape, which is not a single
  // rectangle. Point (5, 5) lies in the removed corner and (20, 5) beside it.
  EXPECT_EQ(GetUpdateRgn(w, region, FALSE), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(region, 5, 5));
  EXPECT_TRUE(PtInRegion(region, 20, 5));
  DeleteObject(region);
}

TEST_F(Painting, UpdateWindowPaintsAtOnceAndFrameChangesRepaintTheFrame) {
  HWND w = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100});
  PumpPending();
  Recorder::Get().Clear();
  InvalidateRect(w, nullptr, FALSE);
  // UpdateWindow sends WM_PAINT directly, so the count is checked without pumping.
  UpdateWindow(w);
  EXPECT_EQ(Recorder::Get().Count(w, WM_PAINT), 1);
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  // The count covers both steps. InvalidateRect touches only the client area, so the one
  // WM_NCPAINT comes from RDW_FRAME.
  EXPECT_EQ(Recorder::Get().Count(w, WM_NCPAINT), 1);
  // The caption is drawn in the active caption colour.
  EXPECT_EQ(SurfacePixel(w, 100, 8), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(Painting, AWindowThatOnlyValidatesGetsItsFrameAndOnePaint) {
  // Created hidden so that the handler is in place before the first paint can occur.
  HWND w = MakeWindow(WS_POPUP | WS_BORDER, RECT{0, 0, 60, 60});
  Recorder::Get().Handle(w, WM_PAINT, [](HWND h, WPARAM, LPARAM) -> LRESULT {
    // Validating takes the place of BeginPaint and EndPaint here; without either, the region would
    // stay invalid and WM_PAINT would keep coming.
    ValidateRect(h, nullptr);
    return 0;
  });
  ShowWindow(w, SW_SHOWNA);
  PumpPending();
  EXPECT_EQ(Recorder::Get().Count(w, WM_PAINT), 1);
  EXPECT_EQ(Recorder::Get().Count(w, WM_NCPAINT), 1);
  // Column 0 belongs to the one-pixel border, which must be drawn even though the handler never
  // calls BeginPaint.
  EXPECT_EQ(SurfacePixel(w, 0, 30), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(Painting, SetRedrawOffDropsInvalidationAndDrawing) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 60, 60});
  COLORREF color = kRed;
  PaintWith(w, &color);
  PumpPending();
  SendMessage(w, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(w));
  Recorder::Get().Clear();
  color = kBlue;
  InvalidateRect(w, nullptr, TRUE);
  PumpPending();
  EXPECT_EQ(Recorder::Get().Count(w, WM_PAINT), 0);
  HDC dc = GetDC(w);
  // Drawing through a DC from GetDC is dropped as well, so the pixel below is still red and not
  // green.
  pictavo::gdi::FillSolidRect(dc, RECT{0, 0, 60, 60}, kGreen);
  ReleaseDC(w, dc);
  EXPECT_EQ(SurfacePixel(w, 30, 30), kRed);
  pictavo::user::TopLevelWindow shown;
  ASSERT_TRUE(pictavo::user::DescribeTopLevelWindow(w, &shown));
  EXPECT_TRUE(shown.visible);  // still on screen, as it was
  SendMessage(w, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(w));
  // The invalidation made while redraw was off is lost, so turning it on again needs a new one
  // before the blue paint appears.
  InvalidateRect(w, nullptr, TRUE);
  PumpPending();
  EXPECT_EQ(SurfacePixel(w, 30, 30), kBlue);
}

TEST_F(Painting, LockWindowUpdateDropsDrawingUntilUnlocked) {
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND list = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, top);
  COLORREF color = kRed;
  PaintWith(list, &color);
  PumpPending();
  EXPECT_TRUE(LockWindowUpdate(list));
  EXPECT_FALSE(LockWindowUpdate(top));  // one window at a time
  HDC dc = GetDC(list);
  pictavo::gdi::FillSolidRect(dc, RECT{0, 0, 50, 50}, kGreen);
  ReleaseDC(list, dc);
  // The list sits at the origin of `top`, so this surface pixel is one the green fill would have
  // covered.
  EXPECT_EQ(SurfacePixel(top, 10, 10), kRed);
  Recorder::Get().Clear();
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  // Nothing is locked any more, so a second unlock fails.
  EXPECT_FALSE(LockWindowUpdate(nullptr));
  PumpPending();
  // The drawing dropped during the lock is made good by one repaint of the list after the unlock.
  EXPECT_EQ(Recorder::Get().Count(list, WM_PAINT), 1);
}

TEST_F(Painting, WindowDCsHonourClipChildrenAndClipSiblings) {
  struct Case {
    DWORD parentStyle;
    DWORD siblingStyle;
    COLORREF overChild;
    COLORREF overSibling;
  };
  // The child (red) lies at 10..30, the sibling above the second child at 60..80.
  const Case cases[] = {
      {0, 0, kBlue, kBlue},
      {WS_CLIPCHILDREN, 0, kRed, kRed},
  };
  for (const Case& c : cases) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE | c.parentStyle, RECT{0, 0, 100, 100});
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 30}, top);
    HWND sibling = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{60, 60, 80, 80}, top);
    COLORREF red = kRed;
    PaintWith(child, &red);
    PaintWith(sibling, &red);
    PumpPending();
    HDC dc = GetDC(top);
    // The children have already painted red. This fill through the parent's DC turns them blue
    // unless WS_CLIPCHILDREN cuts them out of it.
    pictavo::gdi::FillSolidRect(dc, RECT{0, 0, 100, 100}, kBlue);
    ReleaseDC(top, dc);
    EXPECT_EQ(SurfacePixel(top, 20, 20), c.overChild);
    EXPECT_EQ(SurfacePixel(top, 70, 70), c.overSibling);
    DestroyWindow(top);
  }
  // A child that clips its siblings leaves out the ones above it.
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND upper = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, top);
  HWND lower = MakeWindow(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{25, 25, 75, 75}, top);
  COLORREF red = kRed;
  PaintWith(upper, &red);
  PumpPending();
  HDC dc = GetDC(lower);
  pictavo::gdi::FillSolidRect(dc, RECT{0, 0, 50, 50}, kGreen);
  ReleaseDC(lower, dc);
  // The fill covers 0..50 in `lower`, which is 25..75 in `top`. Point (30, 30) also lies under
  // `upper` and is clipped away; (60, 60) belongs to `lower` alone.
  EXPECT_EQ(SurfacePixel(top, 30, 30), kRed);
  EXPECT_EQ(SurfacePixel(top, 60, 60), kGreen);
}

// A parent that does not clip its children paints over them; a child that painted while the
// parent began painting (a layout change made as its frame or background is drawn updates it at
// once) paints again after the parent, in both update paths (UpdateWindow and the queued paint).
TEST_F(Painting, ChildrenPaintAgainAfterAParentThatPaintsOverThem) {
  for (const bool now : {true, false}) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{10, 10, 30, 30}, top);
    COLORREF red = kRed;
    COLORREF blue = kBlue;
    PaintWith(child, &red);
    PaintWith(top, &blue);
    // Runs inside the parent's BeginPaint. The child paints red and becomes valid, then the
    // parent's blue fill covers it, so it shows red at the end only if it is painted once more.
    Recorder::Get().Handle(top, WM_ERASEBKGND, [child](HWND, WPARAM, LPARAM) -> LRESULT {
      UpdateWindow(child);
      return 1;
    });
    PumpPending();
    // TRUE requests the erase, without which the handler above would not run.
    InvalidateRect(top, nullptr, TRUE);
    if (now)
      UpdateWindow(top);
    else
      PumpPending();
    PumpPending();
    EXPECT_EQ(SurfacePixel(top, 20, 20), kRed) << (now ? "UpdateWindow" : "queued");
    EXPECT_EQ(SurfacePixel(top, 50, 50), kBlue);
    DestroyWindow(top);
  }
}

// Records what the windows tell the display.
class RecordingDisplay : public pictavo::user::Display {
 public:
  SIZE DesktopSize() const override { return SIZE{1024, 768}; }
  void SurfaceChanged(HWND hwnd, const RECT& rect) override {
    // Both vectors grow under one lock, so the entries at the same index describe the same call.
    // The readers return copies, which can be walked without holding the lock.
    std::lock_guard lock(m_lock);
    m_changes.emplace_back(hwnd, rect);
    m_threads.push_back(GetCurrentThreadId());
  }
  std::vector<std::pair<HWND, RECT>> Changes() const {
    std::lock_guard lock(m_lock);
    return m_changes;
  }
  std::vector<DWORD> Threads() const {
    std::lock_guard lock(m_lock);
    return m_threads;
  }

 private:
  mutable std::mutex m_lock;
  std::vector<std::pair<HWND, RECT>> m_changes;
  std::vector<DWORD> m_threads;
};

TEST_F(Painting, DrawingFromAWorkerReachesTheDisplayThroughTheWindowsThread) {
  auto display = std::make_shared<RecordingDisplay>();
  pictavo::user::SetDisplay(display);
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND view = MakeWindow(WS_CHILD | WS_VISIBLE, RECT{20, 20, 80, 80}, top);
  PumpPending();
  // The index of the first change reported after the worker starts drawing.
  const size_t before = display->Changes().size();
  std::thread renderer([view] {
    HDC dc = GetDC(view);
    pictavo::gdi::FillSolidRect(dc, RECT{0, 0, 10, 10}, kGreen);
    ReleaseDC(view, dc);
    InvalidateRect(view, nullptr, FALSE);
  });
  renderer.join();
  // The pixels are in the surface before any pumping: the fill at 0..10 in `view` is 20..30 in
  // `top`. Only the notice to the display waits for the window's thread.
  EXPECT_EQ(SurfacePixel(top, 25, 25), kGreen);
  EXPECT_TRUE(PumpUntil([&] { return display->Changes().size() > before; }));
  const auto changes = display->Changes();
  // Changes are reported for the top-level window in its own coordinates, so the view's left edge
  // of 0 arrives as 20.
  EXPECT_EQ(changes[before].first, top);
  EXPECT_EQ(changes[before].second.left, 20);
  for (DWORD thread : display->Threads()) EXPECT_EQ(thread, GetCurrentThreadId());
  EXPECT_EQ(Recorder::Get().Count(view, WM_PAINT), 2);  // the first paint, and the worker's invalidation
  pictavo::user::SetDisplay(nullptr);
}

// A timer whose work outlasts its period is due again each time the loop looks: what it drew is
// still shown, and the display's input still read, between its messages.
TEST_F(Painting, ATimerAlwaysDueKeepsNeitherDrawingNorInputFromTheDisplay) {
  class PumpedDisplay : public RecordingDisplay {
   public:
    void PumpEvents() override { ++pumps; }
    std::atomic<int> pumps{0};
  };
  auto display = std::make_shared<PumpedDisplay>();
  pictavo::user::SetDisplay(display);
  HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  PumpPending();
  const size_t before = display->Changes().size();
  const int pumpsBefore = display->pumps;
  static int s_ticks = 0;
  // The timer callback cannot capture, hence the static counter. Its initialiser runs once per
  // process, so it is reset here for repeated runs.
  s_ticks = 0;
  const UINT_PTR timer = SetTimer(top, 1, USER_TIMER_MINIMUM, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
    HDC dc = GetDC(hwnd);
    // Odd ticks draw green and even ones red, so each tick really changes the surface.
    pictavo::gdi::FillSolidRect(dc, RECT{0, 0, 10, 10}, ++s_ticks % 2 ? kGreen : kRed);
    ReleaseDC(hwnd, dc);
    // The work lasts until the timer is due again.
    const DWORD start = GetTickCount();
    // Spins without pumping for twice the period. The unsigned difference stays right when the
    // tick count wraps around.
    while (GetTickCount() - start < 2 * USER_TIMER_MINIMUM) {
    }
  });
  ASSERT_NE(timer, 0u);
  // The loop a dialog or a menu runs; a guard ends it when the screen never changes.
  const DWORD guard = GetTickCount() + 5000;
  // The signed difference also survives a wrap of the tick count, which comparing the two values
  // directly would not.
  while (s_ticks < 20 && static_cast<int32_t>(GetTickCount() - guard) < 0) {
    MSG msg;
    if (GetMessage(&msg, nullptr, 0, 0) <= 0) break;
    DispatchMessage(&msg);
  }
  KillTimer(top, timer);
  EXPECT_GE(s_ticks, 20);
  EXPECT_GE(display->Changes().size(), before + 10) << "what the timer drew reached the display";
  EXPECT_GE(display->pumps - pumpsBefore, 10) << "the display's input was read";
  pictavo::user::SetDisplay(nullptr);
}

TEST_F(Painting, WindowRegionsShapeTheWindow) {
  HWND tip = MakeWindow(WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
  // The window takes ownership of the region once it is set, so it is not deleted here. Its
  // coordinates are relative to the window.
  SetWindowRgn(tip, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  pictavo::user::TopLevelWindow described;
  ASSERT_TRUE(pictavo::user::DescribeTopLevelWindow(tip, &described));
  EXPECT_FALSE(described.shape.empty());
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), tip);
  EXPECT_EQ(WindowFromPoint(POINT{101, 101}), nullptr);  // the corner is outside the ellipse
  // GetWindowRgn copies into a region the caller supplies and keeps owning, so this one is
  // deleted.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(tip, copy), COMPLEXREGION);
  DeleteObject(copy);
}

TEST_F(Painting, ScreenDCExistsForMeasuring) {
  HDC screen = GetDC(nullptr);
  ASSERT_TRUE(screen);
  EXPECT_GT(GetDeviceCaps(screen, LOGPIXELSY), 0);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

}  // namespace
