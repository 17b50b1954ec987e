// The canvas's arithmetic, kept apart from the window so that every rule can be checked on its own:
// frames, reference units, the cascade of new texts, the cached photo's size and the resize steps.
#pragma once

#include "platform/base/Geometry.h"

namespace pictavo::canvas {

// Smallest width or height of a clip-art object on screen, in pixels.
constexpr int kMinClipArtPixels = 10;
// Font sizes a text resize stays within.
constexpr int kMinTextSize = 8;
constexpr int kMaxTextSize = 180;
// The longest side a portrait's cached photo is made with.
constexpr int kMaxCachedSide = 4096;
// The reference frame's width in units, and where the cascade of new texts starts on each axis.
constexpr int kReferenceWidth = 768;
constexpr int kCascadeStart = 50;
// The scale factor per pixel of frame width (1 / 768).
constexpr float kFactorPerPixel = 0.0013020834f;

// The largest centred rectangle of the ratio (16:9 or 4:3) inside `rect`.
CRect FrameRect(const RECT& rect, bool widescreen);

// A client coordinate relative to the frame origin in reference units, and a length; a factor of
// 0 or less (no frame) leaves the value unscaled.
int ToReference(int pixels, float factor);

// The reference frame's height: 576 units for a 4:3 slide, 432 for a 16:9 one.
constexpr int ReferenceHeight(bool widescreen) {
  return widescreen ? kReferenceWidth * 9 / 16 : kReferenceWidth * 3 / 4;
}

// Where the next text added without a position goes: +20 in each axis, an axis restarting at 50
// when its old value + 70 passes the slide's own frame (768 x 576, or 768 x 432 for 16:9), so
// new texts stay on the picture whatever its shape.
POINT NextCascade(POINT current, bool widescreen);

// The font size at which a text `width` units wide at `fontSize` fits in `room` units: scaled down
// with its width, never below 8 nor above `fontSize`. 36 at 1000 wide in 668: 24.
int FittingTextSize(int fontSize, int width, int room);

// The size the photo is cached at for a placement of `placement`: portraits are cached at the
// placement's height across (so a custom pan and zoom has pixels to spare). A degenerate
// placement keeps the picture's own size, and a sliver its placement size.
CSize CachedPhotoSize(CSize placement, CSize picture);

// One step of resizing a text with handle `hit` (1..8): the new font size (the old one when the
// mouse has not moved far enough or the step would leave 8..180).
int TextResizeStep(const RECT& box, int fontSize, int hit, POINT mouse);

// Where a text of the new pixel size `size` goes so that the side opposite handle `hit` stays put.
POINT TextResizeAnchor(const RECT& box, CSize size, int hit);

// The rectangle of a clip-art object being resized with handle `hit` to the mouse, kept inside
// `frame` and never under 10 pixels; corner handles keep the ratios grabbed at mouse-down.
CRect ClipArtResizeRect(const RECT& box, const RECT& frame, int hit, POINT mouse, float widthPerHeight,
                        float heightPerWidth);

}  // namespace pictavo::canvas
