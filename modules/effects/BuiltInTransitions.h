// The built-in transition set: one table entry per transition, in list order (the order of the
// factories Mossen_GetTransitionLibInfo hands out, of the icon strip's cells and of the bitmap
// tags).
#pragma once

#include <span>

#include "modules/effects/Transition.h"

namespace pictavo::effects {

// How a transition composes its frames.
enum class Effect {
  Cut,          // the incoming picture at once
  Fade,         // cross-fade
  FadeThrough,  // into a colour (argument 0: black, 1: white), then out of it
  Reveal,       // the incoming picture appears where a shape's threshold map is passed
  Cover,        // the incoming picture slides in over the outgoing one, direction (dx, dy)
  Push,         // both pictures move, direction (dx, dy)
  Uncover,      // the outgoing picture slides out, direction (dx, dy)
  ZoomIn,       // the incoming picture grows from the centre
  ZoomOut,      // the outgoing picture shrinks into the centre
  Spin,         // the incoming picture turns in from the centre
  PageTurn,     // the outgoing picture folds over from the right
  Mosaic,       // blocks grow, the pictures cross-fade, blocks shrink
  Wave,         // rows sway while the pictures cross-fade
};

// Shapes of the Reveal effect: each gives every pixel the moment (0..1) it changes.
enum class Shape {
  Dissolve,
  WipeRight,
  WipeLeft,
  WipeDown,
  WipeUp,
  WipeDownRight,
  WipeDownLeft,
  WipeUpRight,
  WipeUpLeft,
  CircleIn,
  CircleOut,
  BoxIn,
  BoxOut,
  Diamond,
  Clock,
  Wheel,
  BlindsHorizontal,
  BlindsVertical,
  Checkerboard,
  BarnDoorsOpen,
  BarnDoorsClose,
  SplitOpen,
  SplitClose,
  RandomBars,
};

struct BuiltInTransition {
  const char* name;
  Effect effect;
  int dx = 0;  // direction, or the FadeThrough colour
  int dy = 0;
  Shape shape = Shape::Dissolve;
};

std::span<const BuiltInTransition> BuiltInTransitions();

// Composes one frame of a built-in transition.
void ComposeBuiltIn(const BuiltInTransition& transition, const TransitionFrame& frame);

// Rows [first, end) of a frame, by position on screen.
struct FrameRows {
  int first;
  int end;
};

// Whether each row of a frame comes from the same row of the two pictures alone: such a frame can
// be composed a band of rows at a time, while the rows it reads are still in the cache.
bool ComposesRowByRow(const BuiltInTransition& transition);
// Composes `rows` of a frame of a transition that composes row by row, the same bytes as
// ComposeBuiltIn gives them; no other row of frame.out is written, and only the same rows of
// frame.from and frame.to are read.
void ComposeBuiltInRows(const BuiltInTransition& transition, const TransitionFrame& frame, FrameRows rows);
// Columns [lo, hi) of a picture; empty when hi <= lo.
struct ColumnSpan {
  int lo;
  int hi;
};
// Which columns of each picture `rows` of a frame of a row-by-row transition show: outside them
// the pictures' bytes in those rows do not change what ComposeBuiltInRows writes, so they need not
// be drawn.
struct ColumnsShown {
  ColumnSpan from;
  ColumnSpan to;
};
ColumnsShown ColumnsShownBy(const BuiltInTransition& transition, const TransitionFrame& frame,
                            FrameRows rows);
// The entry of a transition object made by the built-in factories; null for a plug-in's.
const BuiltInTransition* BuiltInOf(const CTransition& transition);

// The effect families (TransitionMotion.cpp, TransitionReveal.cpp). Those that take rows compose
// only those.
void ComposeReveal(Shape shape, const TransitionFrame& frame, FrameRows rows);
ColumnsShown RevealColumnsShown(Shape shape, const TransitionFrame& frame, FrameRows rows);
void ComposeSliding(Effect effect, int dx, int dy, const TransitionFrame& frame, FrameRows rows);
void ComposeScaled(Effect effect, const TransitionFrame& frame);
void ComposePageTurn(const TransitionFrame& frame);
void ComposeMosaic(const TransitionFrame& frame);
void ComposeWave(const TransitionFrame& frame, FrameRows rows);

}  // namespace pictavo::effects
