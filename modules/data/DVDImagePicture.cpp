// The slide's picture: loading, turning, adjusting and fitting into a frame.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/DrawSupport.h"
#include "modules/data/ObjectFrame.h"
#include "modules/data/PictureOps.h"
#include "modules/data/TextMacro.h"
#include "modules/image/CxImage.h"
#include "modules/image/FrameOverlay.h"
#include "platform/kernel/Path.h"

namespace {

int PhotoScaleModeOf(const CDVDAlbumImage* album) {
  const CDVDProject* project =
      album != nullptr && album->GetProject() != nullptr ? album->GetProject() : GetProject();
  return project->Get_nPhotoScaleMode();
}

// A picture of `size` in one colour.
bool MakePlain(CxImage& picture, const SIZE& size, COLORREF colour) {
  if (size.cx <= 0 || size.cy <= 0) return false;
  if (picture.Create(static_cast<DWORD>(size.cx), static_cast<DWORD>(size.cy), 24) == nullptr) return false;
  picture.Fill(colour);
  return true;
}

// Fills the pixels of a bottom-up 24-bit picture's display rows [top, bottom) outside the
// columns [left, right) with `colour`.
void FillAround(CxImage& picture, long top, long bottom, long left, long right, COLORREF colour) {
  const long width = static_cast<long>(picture.GetWidth());
  const long height = static_cast<long>(picture.GetHeight());
  const BYTE pixel[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
  std::vector<BYTE> row(static_cast<size_t>(width) * 3);
  for (long x = 0; x < width; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], pixel, 3);
  for (long r = std::max(0L, top); r < std::min(height, bottom); ++r) {
    BYTE* bits = picture.GetBits(static_cast<DWORD>(height - 1 - r));
    if (bits == nullptr) continue;
    std::memcpy(bits, row.data(), static_cast<size_t>(std::clamp(left, 0L, width)) * 3);
    const long from = std::clamp(right, 0L, width);
    std::memcpy(bits + from * 3, row.data(), static_cast<size_t>(width - from) * 3);
  }
}

// A picture with transparency shows what lies under it: its pixels are laid over the slide's
// background here, before any resampling, so that the colour stored under a transparent pixel
// (often magenta or black) never bleeds into the frame. Every road to a frame passes here.
void OnBackground(CxImage& picture, COLORREF background) {
  if (!picture.AlphaIsValid()) return;
  picture.SetBkColor(background);
  picture.AlphaStrip();
}

// Puts `source` into a frame of `size` on `background`, placed by CalcZoomRect. Only the
// frame's pixels the picture leaves are filled: a moving slide's picture is large, and it is
// loaded while frames are made.
bool FitIntoFrame(CxImage& picture, const SIZE& size, COLORREF background, int mode, RECT* shown = nullptr) {
  if (size.cx <= 0 || size.cy <= 0) return false;
  OnBackground(picture, background);
  if (shown != nullptr) *shown = RECT{0, 0, 0, 0};
  const RECT frameRect{0, 0, size.cx, size.cy};
  const SIZE pictureSize{static_cast<LONG>(picture.GetWidth()), static_cast<LONG>(picture.GetHeight())};
  RECT place{};
  RECT visible{};
  if (!CDVDImage::CalcZoomRect(frameRect, pictureSize, &place, mode) ||
      !IntersectRect(&visible, &place, &frameRect)) {
    return MakePlain(picture, size, background);
  }
  // The part of the picture the visible part of the placement shows.
  const double sx = static_cast<double>(pictureSize.cx) / (place.right - place.left);
  const double sy = static_cast<double>(pictureSize.cy) / (place.bottom - place.top);
  RECT crop{static_cast<LONG>(std::floor((visible.left - place.left) * sx)),
            static_cast<LONG>(std::floor((visible.top - place.top) * sy)),
            static_cast<LONG>(std::ceil((visible.right - place.left) * sx)),
            static_cast<LONG>(std::ceil((visible.bottom - place.top) * sy))};
  crop.right = std::min(crop.right, pictureSize.cx);
  crop.bottom = std::min(crop.bottom, pictureSize.cy);
  if (shown != nullptr) *shown = visible;
  const bool whole =
      crop.left == 0 && crop.top == 0 && crop.right == pictureSize.cx && crop.bottom == pictureSize.cy;
  if (!whole) picture.Crop(crop);
  const long w = visible.right - visible.left;
  const long h = visible.bottom - visible.top;
  // Bicubic keeps the fine detail an averaging shrink smears (pan and zoom magnifies it later).
  if (static_cast<long>(picture.GetWidth()) != w || static_cast<long>(picture.GetHeight()) != h)
    picture.Resample(w, h, CXIMAGE_RESAMPLE_BICUBIC);
  if (w == size.cx && h == size.cy && picture.IsValid() && static_cast<long>(picture.GetWidth()) == w &&
      static_cast<long>(picture.GetHeight()) == h)
    return true;  // the picture is the frame
  CxImage frame;
  if (frame.Create(static_cast<DWORD>(size.cx), static_cast<DWORD>(size.cy), 24) == nullptr) return false;
  FillAround(frame, 0, visible.top, 0, 0, background);
  FillAround(frame, visible.top, visible.bottom, visible.left, visible.right, background);
  FillAround(frame, visible.bottom, size.cy, 0, 0, background);
  // Rows are stored bottom-up: display row r is DIB row height - 1 - r.
  const DWORD rowBytes = static_cast<DWORD>(w) * 3;
  for (long r = 0; r < h; ++r) {
    BYTE* to = frame.GetBits(static_cast<DWORD>(size.cy - 1 - (visible.top + r))) + visible.left * 3;
    const BYTE* from = picture.GetBits(static_cast<DWORD>(h - 1 - r));
    if (from != nullptr)
      std::memcpy(to, from, rowBytes);
    else
      FillAround(frame, visible.top + r, visible.top + r + 1, 0, 0, background);  // nothing to show there
  }
  picture.Transfer(frame);
  return true;
}

// The size a picture of `picture` takes in a frame of `size` by the fit mode, its margins made
// even so that its centre is the frame's, where pan and zoom puts it.
SIZE MarginlessSize(const SIZE& picture, const SIZE& size) {
  const RECT frameRect{0, 0, size.cx, size.cy};
  RECT place{};
  if (!CDVDImage::CalcZoomRect(frameRect, picture, &place, 1)) return SIZE{0, 0};
  const auto even = [](LONG side, LONG frame) { return std::min(frame, side + ((frame - side) & 1)); };
  return SIZE{even(place.right - place.left, size.cx), even(place.bottom - place.top, size.cy)};
}

// Puts `picture` into a frame of `size` by the fit mode without the frame's margins: the photo
// resampled to the size it takes in the frame, over `background` where it is transparent.
bool FitWithoutMargins(CxImage& picture, const SIZE& size, COLORREF background) {
  if (size.cx <= 0 || size.cy <= 0) return false;
  OnBackground(picture, background);
  const SIZE fitted = MarginlessSize(
      SIZE{static_cast<LONG>(picture.GetWidth()), static_cast<LONG>(picture.GetHeight())}, size);
  if (fitted.cx <= 0 || fitted.cy <= 0) return false;
  if (static_cast<LONG>(picture.GetWidth()) != fitted.cx ||
      static_cast<LONG>(picture.GetHeight()) != fitted.cy)
    return picture.Resample(fitted.cx, fitted.cy, CXIMAGE_RESAMPLE_BICUBIC);
  return true;
}

// What the decoder asks of a photo it may shrink while decoding: the frame, and the slide's turn
// in degrees (a multiple of 90).
struct ShrinkPlan {
  SIZE frame;
  int turns;
};

// The stored picture's size once fitted without margins, after its EXIF orientation and the
// slide's turn: the decoder shrinks the rows to it, so the photo is never held whole.
bool ShrinkToFit(const void* context, int width, int height, const EXIFINFO& exif, int& toWidth,
                 int& toHeight) {
  const auto& plan = *static_cast<const ShrinkPlan*>(context);
  const bool turnedByExif = exif.IsExif && exif.Orientation >= 5 && exif.Orientation <= 8;
  const bool sideways = turnedByExif != (plan.turns == 90 || plan.turns == 270);
  const SIZE fitted = MarginlessSize(sideways ? SIZE{height, width} : SIZE{width, height}, plan.frame);
  toWidth = sideways ? fitted.cy : fitted.cx;
  toHeight = sideways ? fitted.cx : fitted.cy;
  return fitted.cx > 0 && fitted.cy > 0;
}

// A photo decoded for a frame is large (a camera's photo at a video's pan-and-zoom size can be
// a hundred megabytes and more until it is fitted): such loads take turns, whichever thread makes
// them (the video's loader, the preview's prefetcher, the full-screen player).
std::mutex g_photoTurn;
std::mutex g_inFlightLock;
int g_inFlight = 0;
int g_inFlightPeak = 0;

// Held from a photo's decoding to its fitting, when `take` (a load for a frame).
class PhotoTurn {
 public:
  explicit PhotoTurn(bool take) {
    if (!take) return;
    m_turn = std::unique_lock(g_photoTurn);
    std::lock_guard guard(g_inFlightLock);
    g_inFlightPeak = std::max(g_inFlightPeak, ++g_inFlight);
  }
  ~PhotoTurn() { Release(); }
  PhotoTurn(const PhotoTurn&) = delete;
  PhotoTurn& operator=(const PhotoTurn&) = delete;
  void Release() {
    if (!m_turn.owns_lock()) return;
    {
      std::lock_guard guard(g_inFlightLock);
      --g_inFlight;
    }
    m_turn.unlock();
  }

 private:
  std::unique_lock<std::mutex> m_turn;
};

}  // namespace

namespace pictavo::data {

int PeakPhotosInFlight() {
  std::lock_guard guard(g_inFlightLock);
  return g_inFlightPeak;
}

void ResetPeakPhotosInFlight() {
  std::lock_guard guard(g_inFlightLock);
  g_inFlightPeak = g_inFlight;
}

// Applies an EXIF orientation (1..8) so that the picture shows upright.
void ApplyOrientation(CxImage& picture, int orientation) {
  switch (orientation) {
    case 2:
      picture.Mirror();
      break;
    case 3:
      picture.Rotate180();
      break;
    case 4:
      picture.Flip();
      break;
    case 5:
      picture.RotateRight();
      picture.Mirror();
      break;
    case 6:
      picture.RotateRight();
      break;
    case 7:
      picture.RotateLeft();
      picture.Mirror();
      break;
    case 8:
      picture.RotateLeft();
      break;
    default:
      break;
  }
}

void ApplyRotation(CxImage& picture, int degrees) {
  int angle = degrees % 360;
  if (angle < 0) angle += 360;
  switch (angle) {
    case 0:
      break;
    case 90:
      picture.RotateRight();
      break;
    case 180:
      picture.Rotate180();
      break;
    case 270:
      picture.RotateLeft();
      break;
    default:
      picture.Rotate(static_cast<float>(angle));
      break;
  }
}

bool ApplyIntensity(CxImage& picture, const _tagPhotoIntensityParam& p) {
  if (!picture.IsValid()) return false;
  if (p.IsDefaultValue()) return true;
  bool ok = true;
  if (p.nBrightness != 0 || p.nContrast != 0) ok &= picture.Light(p.nBrightness, p.nContrast);
  if (p.nGamma != _tagPhotoIntensityParam::kNeutralGamma)
    ok &= picture.Gamma(static_cast<float>(p.GammaFactor()));
  if (p.nCyanRed != 0 || p.nMagentaGreen != 0 || p.nYellowBlue != 0)
    ok &= picture.ShiftRGB(p.nCyanRed, p.nMagentaGreen, p.nYellowBlue);
  return ok;
}

}  // namespace pictavo::data

using pictavo::data::ApplyOrientation;
using pictavo::data::ApplyRotation;

BOOL CDVDImage::CalcZoomRect(const RECT& frame, const SIZE& picture, RECT* result, int mode) {
  if (result == nullptr) return FALSE;
  const long fw = frame.right - frame.left;
  const long fh = frame.bottom - frame.top;
  if (fw <= 0 || fh <= 0 || picture.cx <= 0 || picture.cy <= 0) {
    *result = frame;
    return FALSE;
  }
  bool fill = mode == 2;
  if (mode == 0) fill = GetProject()->Get_nPhotoScaleMode() == 1;
  // Scale so that the picture fits inside (fit) or covers (fill) the frame.
  const double scaleW = static_cast<double>(fw) / picture.cx;
  const double scaleH = static_cast<double>(fh) / picture.cy;
  const double scale = fill ? std::max(scaleW, scaleH) : std::min(scaleW, scaleH);
  const long w = std::max<long>(1, std::lround(picture.cx * scale));
  const long h = std::max<long>(1, std::lround(picture.cy * scale));
  result->left = frame.left + (fw - w) / 2;
  result->top = frame.top + (fh - h) / 2;
  result->right = result->left + w;
  result->bottom = result->top + h;
  return TRUE;
}

BOOL CDVDImage::ResizeXImage(const CxImage* source, COLORREF background, int width, int height,
                             CxImage* output, double, double, int) {
  if (source == nullptr || output == nullptr || !source->IsValid() || width <= 0 || height <= 0) return FALSE;
  CxImage copy(*source);
  if (!FitIntoFrame(copy, SIZE{width, height}, background, 0)) return FALSE;
  output->Transfer(copy);
  return TRUE;
}

BOOL CDVDImage::CreateBlankImage(LPCTSTR path, COLORREF colour, int width, int height) {
  CxImage picture;
  if (path == nullptr || !MakePlain(picture, SIZE{width, height}, colour)) return FALSE;
  return picture.Save(path, CXIMAGE_FORMAT_JPG) ? TRUE : FALSE;
}

BOOL CDVDImage::PerformIntensity(CxImage* picture) const {
  if (picture == nullptr || !picture->IsValid()) return FALSE;
  if (!m_pIntensityParam) return TRUE;
  return pictavo::data::ApplyIntensity(*picture, *m_pIntensityParam) ? TRUE : FALSE;
}

BOOL CDVDImage::UpdateAutoAdjustImage(CxImage* picture) const {
  if (picture == nullptr || !picture->IsValid()) return FALSE;
  if (!m_bAutoExposure) return TRUE;
  return picture->HistogramStretch() ? TRUE : FALSE;
}

BOOL CDVDImage::DrawObjects(CxImage* picture) const {
  if (picture == nullptr || !picture->IsValid()) return FALSE;
  const CDVDImageSpriteArray* layers[2] = {m_pAlbum != nullptr ? &m_pAlbum->m_arrSprites : nullptr,
                                           &m_arrSprites};
  if ((layers[0] == nullptr || layers[0]->GetSize() == 0) && m_arrSprites.GetSize() == 0) return TRUE;
  CTextMacro macros;
  macros.Put_pDVDImage(const_cast<CDVDImage*>(this));
  macros.Put_pXImage(picture);
  if (m_pAlbum != nullptr) {
    macros.Put_nSlideCount(m_pAlbum->GetImageCount());
    macros.Put_nSlideIndex(std::max(0, m_pAlbum->IndexOf(this)));
  }
  // Positions are kept in the editor's frame: 768 units wide and as high as the project's TV
  // aspect makes it (576 at 4:3, 432 at 16:9). The objects belong to the picture that frame
  // shows, so a picture of another shape (a 4:3 project in a 16:9 video, or the reverse) shows
  // them where the frame lies in it, between its bars, at one scale for both sides.
  const CDVDProject* project =
      m_pAlbum != nullptr && m_pAlbum->GetProject() != nullptr ? m_pAlbum->GetProject() : GetProject();
  const SIZE frame = pictavo::data::EditorFrameOf(project->GetOptionsData()->nAspectCorrection);
  const RECT place = pictavo::data::EditorFrameIn(
      SIZE{static_cast<LONG>(picture->GetWidth()), static_cast<LONG>(picture->GetHeight())},
      project->GetOptionsData()->nAspectCorrection);
  const float factor = std::min(static_cast<float>(place.right - place.left) / static_cast<float>(frame.cx),
                                static_cast<float>(place.bottom - place.top) / static_cast<float>(frame.cy));
  pictavo::data::FrameGraphics graphics(*picture);
  if (graphics.Get() == nullptr) return FALSE;
  // Bounded by the picture, a text is drawn through pixels kept for its next frame (TextLayers.h).
  graphics.Get()->SetClip(
      Gdiplus::Rect(0, 0, static_cast<INT>(picture->GetWidth()), static_cast<INT>(picture->GetHeight())));
  for (const CDVDImageSpriteArray* layer : layers)
    if (layer != nullptr)
      for (INT_PTR i = 0; i < layer->GetSize(); ++i) {
        const CDVDImageSprite* sprite = layer->GetAt(i);
        graphics.Get()->ResetTransform();
        graphics.Get()->TranslateTransform(static_cast<float>(place.left), static_cast<float>(place.top));
        sprite->DrawInto(*graphics.Get(), factor, &macros);
      }
  graphics.Get()->ResetTransform();
  return TRUE;
}

BOOL CDVDImage::LoadToCxImage(CxImage* picture, const CSize* size, COLORREF background, int apply) const {
  return LoadToCxImage(m_strPathName, picture, size, background, apply);
}

BOOL CDVDImage::LoadToCxImage(LPCTSTR path, CxImage* picture, const CSize* size, COLORREF background,
                              int apply) const {
  return LoadFitted(path, picture, size, background, apply, false, nullptr, apply != 0);
}

BOOL CDVDImage::LoadMotionPicture(LPCTSTR path, CxImage* picture, const CSize& size, COLORREF background,
                                  RECT* photo, bool objects) const {
  return LoadFitted(path, picture, &size, background, 1, true, photo, objects);
}

std::shared_ptr<const pictavo::image::FrameOverlay> CDVDImage::MakeObjectsOverlay(SIZE frame) const {
  if (!HasObjects() || frame.cx <= 0 || frame.cy <= 0) return nullptr;
  // Drawn on black and on white: where the two differ, the objects let the frame through.
  CxImage onBlack, onWhite;
  if (!MakePlain(onBlack, frame, RGB(0, 0, 0)) || !MakePlain(onWhite, frame, RGB(255, 255, 255)))
    return nullptr;
  DrawObjects(&onBlack);
  DrawObjects(&onWhite);
  return pictavo::image::FrameOverlay::FromBlackAndWhite(onBlack, onWhite);
}

bool CDVDImage::HasObjects() const {
  return (m_pAlbum != nullptr && m_pAlbum->m_arrSprites.GetSize() > 0) || m_arrSprites.GetSize() > 0;
}

BOOL CDVDImage::LoadFitted(LPCTSTR path, CxImage* picture, const CSize* size, COLORREF background, int apply,
                           bool motion, RECT* photo, bool objects) const {
  if (picture == nullptr) return FALSE;
  const SIZE frameSize = size != nullptr ? SIZE{size->cx, size->cy} : SIZE{1024, 768};
  if (photo != nullptr) *photo = RECT{0, 0, frameSize.cx, frameSize.cy};
  if (m_nImageType == DVD_IMAGE_BLANK_COLOR) {
    if (!MakePlain(*picture, frameSize, m_clrBackground)) return FALSE;
    if (objects) DrawObjects(picture);
    return TRUE;
  }

  const int mode = PhotoScaleModeOf(m_pAlbum) == 1 ? 2 : 1;
  const int turns = ((m_nRotateAngle % 360) + 360) % 360;
  const bool sideways = turns == 90 || turns == 270;
  // Fitted without the frame's margins: the frame of pan and zoom, with nothing drawn in them.
  const bool marginless = size != nullptr && motion && mode == 1 && !(objects && HasObjects());
  // Adjusted pictures are adjusted at their decoded size, as the other loads do.
  const bool adjusted =
      apply && ((m_pIntensityParam && !m_pIntensityParam->IsDefaultValue()) || m_bAutoExposure);
  const ShrinkPlan plan{frameSize, turns};
  // A photo loaded for a frame waits for any other one: only one is held at its decoded size.
  PhotoTurn turn(size != nullptr);
  bool loaded = false;
  if (path != nullptr && *path != '\0') {
    if (size != nullptr && motion && (turns % 90) == 0) {
      // Never more pixels than the frame needs, for the picture as it shows: upright by its EXIF
      // orientation, then turned by the slide.
      CxScaleOptions options;
      options.eighths = true;
      options.upright = true;
      options.cover = mode == 2;
      if (marginless && !adjusted) {
        options.shrinkTo = ShrinkToFit;
        options.shrinkContext = &plan;
      }
      loaded =
          picture->LoadScaled(path, sideways ? size->cy : size->cx, sideways ? size->cx : size->cy, options);
    } else if (size != nullptr && mode == 1) {
      // Fitting never needs more pixels than the frame: decode reduced, sides swapped when the
      // picture is turned on its side.
      loaded = picture->LoadScaled(path, sideways ? size->cy : size->cx, sideways ? size->cx : size->cy);
    } else {
      loaded = picture->Load(path);
    }
  }
  if (!loaded) {
    if (size != nullptr) MakePlain(*picture, frameSize, background);
    return FALSE;
  }
  const EXIFINFO* exif = picture->GetExifInfo();
  if (exif != nullptr && exif->IsExif) ApplyOrientation(*picture, exif->Orientation);
  ApplyRotation(*picture, m_nRotateAngle);
  if (apply) {
    PerformIntensity(picture);
    UpdateAutoAdjustImage(picture);
  }
  if (size != nullptr) {
    if (marginless)
      FitWithoutMargins(*picture, frameSize, background);
    else
      FitIntoFrame(*picture, frameSize, background, mode, photo);
  }
  // The picture is the photo alone, or the photo where the fit put it in the frame.
  if (photo != nullptr && (size == nullptr || marginless))
    *photo = RECT{0, 0, static_cast<LONG>(picture->GetWidth()), static_cast<LONG>(picture->GetHeight())};
  turn.Release();
  if (objects) DrawObjects(picture);
  return TRUE;
}
