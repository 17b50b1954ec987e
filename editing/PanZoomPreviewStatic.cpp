/*
 * Shows one pan-and-zoom position as a still picture that can be dragged. PrepareSource chooses
 * the picture the engine reads, Render turns it and the work record into a frame, and OnPaint puts
 * that frame together with the veil in a back buffer before it reaches the screen. A mouse drag
 * changes the pan in the same work record, tells the parent and renders again. PrepareSource has
 * to run first, and again whenever the source picture or the project's aspect changes, because
 * Render does nothing without an effective source.
 */
#include "editing/PanZoomPreviewStatic.h"

#include <algorithm>
#include <cmath>

#include "editing/PhotoEditCanvas.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/DrawSupport.h"
#include "modules/image/CxImage.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "services/ProcessObjects.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// White with alpha 0xA0 (160 of 255). OnPaint takes the alpha from the top byte again to work out
// the colour behind its message, so the two stay in step.
constexpr ARGB kVeilColour = 0xA0FFFFFF;
constexpr ARGB kFieldColour = 0xFFA0A0A0;
// Bounds the letterbox canvas, whatever the photo's size: 256 units make 1024 x 768 at 4:3 and
// 4096 x 2304 at 16:9.
constexpr int kMaxFitMultiple = 256;

bool WideAspect() {
  return GetProject()->GetOptionsData()->nAspectCorrection == 2;
}

struct GdipBitmapDeleter {
  void operator()(GpBitmap* bitmap) const {
    if (bitmap != nullptr) GdipDisposeImage(bitmap);
  }
};
using BitmapPtr = std::unique_ptr<GpBitmap, GdipBitmapDeleter>;

struct GraphicsDeleter {
  void operator()(GpGraphics* graphics) const {
    if (graphics != nullptr) GdipDeleteGraphics(graphics);
  }
};
using GraphicsPtr = std::unique_ptr<GpGraphics, GraphicsDeleter>;

// A failed creation leaves the pointer null, so callers test the result instead of a status.
BitmapPtr NewBitmap(int width, int height, PixelFormat format) {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &bitmap);
  return BitmapPtr(bitmap);
}

// Takes a null bitmap and answers null, so the result of NewBitmap can be passed on unchecked.
GraphicsPtr GraphicsOf(GpBitmap* bitmap) {
  GpGraphics* graphics = nullptr;
  if (bitmap != nullptr) GdipGetImageGraphicsContext(bitmap, &graphics);
  return GraphicsPtr(graphics);
}

void FillRect(GpGraphics* graphics, ARGB colour, int x, int y, int width, int height) {
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(colour, &brush) != Ok) return;
  GdipFillRectangleI(graphics, brush, x, y, width, height);
  GdipDeleteBrush(brush);
}

// A bitmap over the picture's own pixels (bottom-up rows, so the stride runs backwards).
BitmapPtr WrapPicture(CxImage& picture) {
  if (!picture.IsValid()) return nullptr;
  // The picture's last row in memory is the top one on screen; starting there with a negative
  // stride walks back to row 0. GDI+ does not copy the pixels, so the picture must outlive the
  // returned bitmap, and the fixed format means it must be 24 bits deep.
  BYTE* top = picture.GetBits(picture.GetHeight() - 1);
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(static_cast<INT>(picture.GetWidth()), static_cast<INT>(picture.GetHeight()),
                            -static_cast<INT>(picture.GetEffWidth()), PixelFormat24bppRGB, top, &bitmap);
  return BitmapPtr(bitmap);
}

}  // namespace

// Both bitmaps have the client size stored in `size`; OnPaint makes them anew when the client size
// no longer matches it.
struct CPanZoomPreviewStatic::Surfaces {
  BitmapPtr veil;
  BitmapPtr back;
  CSize size;
};

BEGIN_MESSAGE_MAP(CPanZoomPreviewStatic, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CPanZoomPreviewStatic::CPanZoomPreviewStatic(CxImage* pSource, CDVDImage** ppImage)
    : m_pSource(pSource),
      m_ppImage(ppImage),
      m_frame(std::make_unique<CxImage>()),
      m_fitted(std::make_unique<CxImage>()),
      m_surfaces(std::make_unique<Surfaces>()) {}

// Defined here because the header only declares Surfaces and CxImage, and unique_ptr needs the
// complete types to delete them.
CPanZoomPreviewStatic::~CPanZoomPreviewStatic() = default;

const CxImage& CPanZoomPreviewStatic::GetFramePicture() const {
  return *m_frame;
}

int CPanZoomPreviewStatic::FitMultiple(int nWidth, int nHeight, int nAspectWidth, int nAspectHeight) {
  if (nAspectWidth <= 0 || nAspectHeight <= 0) return 0;
  // Cross-multiplied in 64 bits, so the shape is compared exactly and large sizes do not overflow:
  // 800 x 600 at 4:3 gives 2400 on both sides.
  if (nWidth > 0 && nHeight > 0 &&
      static_cast<long long>(nHeight) * nAspectWidth == static_cast<long long>(nWidth) * nAspectHeight)
    return 0;
  // Divisions round down: 1000 x 500 at 4:3 gives max(250, 166) = 250, a canvas of 1000 x 750. The
  // lower bound of 1 keeps 0 free to mean that no canvas is needed.
  const int n = std::max(std::max(nWidth, 0) / nAspectWidth, std::max(nHeight, 0) / nAspectHeight);
  return std::clamp(n, 1, kMaxFitMultiple);
}

double CPanZoomPreviewStatic::DragPan(double value, int nDelta, int nExtent) {
  if (nExtent <= 0) return value;
  // A drag of 20 pixels over an extent of 200 adds 10; starting from 95 it stops at 100.
  double pan = std::clamp(value + static_cast<double>(nDelta) / nExtent * 100.0, -100.0, 100.0);
  RoundToHundredths(pan);
  return pan;
}

COLORREF CPanZoomPreviewStatic::AlbumBackground() const {
  // Looked up on each call, since the dialog's pointer moves to another slide while this control
  // lives. Without a slide the colour is 0, black.
  const CDVDImage* image = m_ppImage != nullptr ? *m_ppImage : nullptr;
  return image != nullptr ? image->Get_clrAlbumBG() : 0;
}

CRect CPanZoomPreviewStatic::FrameRect() const {
  CRect client;
  GetClientRect(&client);
  const int aw = WideAspect() ? 16 : 4, ah = WideAspect() ? 9 : 3;
  int width = client.Width(), height = width * ah / aw;
  // The full width is tried first and given up when it makes the frame too tall: a 200 x 100
  // client at 4:3 would need a height of 150, so the frame becomes 133 x 100, starting 33 pixels
  // from the left.
  if (height > client.Height()) height = client.Height(), width = height * aw / ah;
  const int left = client.left + (client.Width() - width) / 2,
            top = client.top + (client.Height() - height) / 2;
  return CRect(left, top, left + width, top + height);
}

BOOL CPanZoomPreviewStatic::PrepareSource(bool photoUnreadable) {
  m_bPhotoUnreadable = photoUnreadable;
  const int aw = WideAspect() ? 16 : 4, ah = WideAspect() ? 9 : 3;
  // Cleared first, so that without a source Render returns FALSE and leaves the last frame as it
  // was.
  m_pEffective = nullptr;
  m_fitted->Destroy();
  if (m_pSource != nullptr) {
    const int n = FitMultiple(static_cast<int>(m_pSource->GetWidth()),
                              static_cast<int>(m_pSource->GetHeight()), aw, ah);
    if (n == 0) {
      // The source itself is used, not a copy, so it must stay alive for as long as Render may be
      // called.
      m_pEffective = m_pSource;
    } else {
      // An unreadable or empty picture still gets its canvas, so the frame shows the background.
      if (!CDVDImage::ResizeXImage(m_pSource, AlbumBackground(), aw * n, ah * n, m_fitted.get(), 0, 0, 0) &&
          m_fitted->Create(aw * n, ah * n, 24) != nullptr)
        m_fitted->Fill(AlbumBackground());
      m_pEffective = m_fitted.get();
    }
  }
  Render();
  return TRUE;
}

BOOL CPanZoomPreviewStatic::Render() {
  if (m_pEffective == nullptr) return FALSE;
  const CRect frame = FrameRect();
  // These fields are set anew on every render, so values the page writes to them do not last; the
  // pan, zoom and rotation are left as the page or a drag set them.
  m_workParam.nOption1 = 1;
  m_workParam.nAntiFlicker = 0;
  m_workParam.clrBackground = AlbumBackground();
  m_workParam.nFrames = 120;
  m_workParam.pSrcImage = m_pEffective;
  m_workParam.nWidth = frame.Width();
  m_workParam.nHeight = frame.Height();
  {
    CPanZoomExIPP engine;
    engine.SetPanZoomExWorkParam(m_workParam);
    // The frame is copied, so nothing refers to the engine's picture once the engine is gone. If
    // the engine returns none, the previous frame stays.
    if (CxImage* picture = engine.StepIt(0)) m_frame->Copy(*picture);
  }
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
  return TRUE;
}

BOOL CPanZoomPreviewStatic::SetEditable(BOOL bEditable) {
  m_bEditable = bEditable;
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
  return TRUE;
}

BOOL CPanZoomPreviewStatic::OnEraseBkgnd(CDC*) {
  // Claims the background as erased, because OnPaint covers the whole client from the back buffer;
  // erasing first would flicker.
  return TRUE;
}

void CPanZoomPreviewStatic::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  const CRect frame = FrameRect();
  pictavo::data::EnsureGdiplus();  // the data model starts it for its own drawing as well
  Surfaces& s = *m_surfaces;
  if (!s.veil || !s.back || s.size != client.Size()) {
    s.size = client.Size();
    s.veil = NewBitmap(client.Width(), client.Height(), PixelFormat32bppARGB);
    s.back = NewBitmap(client.Width(), client.Height(), PixelFormat24bppRGB);
    // The veil is one flat colour, so it is filled when created and then reused by later paints.
    if (GraphicsPtr veil = GraphicsOf(s.veil.get())) GdipGraphicsClear(veil.get(), kVeilColour);
  }
  GraphicsPtr back = GraphicsOf(s.back.get());
  if (!back) return;
  FillRect(back.get(), kFieldColour, 0, 0, client.Width(), client.Height());
  if (m_frame->IsValid()) {
    RECT placed{};
    const SIZE size{static_cast<LONG>(m_frame->GetWidth()), static_cast<LONG>(m_frame->GetHeight())};
    if (CDVDImage::CalcZoomRect(frame, size, &placed, 0)) {
      const CRect rect(placed);
      CxImage resampled;
      CxImage* shown = m_frame.get();
      // Both `resampled` and the wrapping bitmap live until the picture has been drawn, which
      // matters because the bitmap reads these pixels directly. After resampling the sizes agree,
      // so the drawing below scales nothing.
      if (size.cx != rect.Width() || size.cy != rect.Height()) {
        m_frame->Resample(rect.Width(), rect.Height(), 2, &resampled);
        shown = &resampled;
      }
      if (BitmapPtr picture = WrapPicture(*shown)) {
        // Keeps a picture placed partly outside the frame from painting over the grey field around
        // it.
        GdipSetClipRectI(back.get(), frame.left, frame.top, frame.Width(), frame.Height(),
                         CombineModeReplace);
        GdipSetInterpolationMode(back.get(), InterpolationModeNearestNeighbor);
        GdipDrawImageRectI(back.get(), picture.get(), rect.left, rect.top, rect.Width(), rect.Height());
        GdipResetClip(back.get());
      }
    }
  }
  if (!m_bEditable && s.veil) GdipDrawImageI(back.get(), s.veil.get(), 0, 0);
  // Ends the drawing into the back buffer before the buffer is read as an image.
  back.reset();
  GpGraphics* screen = nullptr;
  if (GdipCreateFromHDC(dc.GetSafeHdc(), &screen) == Ok) {
    GdipDrawImageI(screen, s.back.get(), 0, 0);
    GdipDeleteGraphics(screen);
  }
  const CDVDImage* image = m_ppImage != nullptr ? *m_ppImage : nullptr;
  // The message is plain GDI drawing on the same device context, so it waits until the GDI+
  // graphics on it is deleted.
  if (m_bPhotoUnreadable && image != nullptr) {
    // Grey boxes alone would say nothing: the words the editing frame shows.
    CFont* font = GetParent() != nullptr ? GetParent()->GetFont() : nullptr;
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    // Over the veil the frame shows the album's colour lightened by the veil's white.
    COLORREF shown = AlbumBackground();
    if (!m_bEditable) {
      const int veil = static_cast<int>(kVeilColour >> 24);
      // The same blend the veil makes, per channel: with 160, a channel of 0 becomes 160 and one
      // of 100 becomes 197.
      const auto lighten = [veil](int c) { return (c * (255 - veil) + 255 * veil) / 255; };
      shown = RGB(lighten(GetRValue(shown)), lighten(GetGValue(shown)), lighten(GetBValue(shown)));
    }
    CPhotoEditCanvas::DrawCannotBeShown(&dc, frame, shown, image->Get_strPathName());
    if (old != nullptr) dc.SelectObject(old);
  }
}

void CPanZoomPreviewStatic::OnLButtonDown(UINT, CPoint point) {
  if (!m_bEditable) return;
  m_bDragging = TRUE;
  // With the capture, moves and the release still arrive when the mouse leaves this small control.
  SetCapture();
  m_ptLast = point;
}

void CPanZoomPreviewStatic::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // A quick second press starts a drag like any other.
  OnLButtonDown(nFlags, point);
}

void CPanZoomPreviewStatic::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) return;
  CRect client;
  GetClientRect(&client);
  // Moves count from the previous mouse position, not from the press, so `m_ptLast` has to follow
  // after every step.
  m_workParam.fStartPanX = DragPan(m_workParam.fStartPanX, point.x - m_ptLast.x, client.Width());
  m_workParam.fStartPanY = DragPan(m_workParam.fStartPanY, point.y - m_ptLast.y, client.Height());
  m_ptLast = point;
  // Sent, not posted, and before Render: whatever the parent changes in the record is already part
  // of the frame rendered next.
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_PANZOOM_PREVIEW_DRAGGED, static_cast<WPARAM>(GetDlgCtrlID()),
                        reinterpret_cast<LPARAM>(&m_workParam));
  Render();
}

void CPanZoomPreviewStatic::OnLButtonUp(UINT, CPoint) {
  if (!m_bDragging) return;
  // Cleared before the release, which itself brings OnCaptureChanged; that handler then finds the
  // drag already over.
  m_bDragging = FALSE;
  ReleaseCapture();
}

void CPanZoomPreviewStatic::OnCaptureChanged(CWnd*) {
  // Losing the capture to another window ends the drag as the button's release would.
  m_bDragging = FALSE;
}
