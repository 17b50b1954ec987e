// The editor's frame the objects of a slide are kept in, and moving them from one such frame to
// another when the project's TV aspect changes it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/base/WinTypes.h"

class CDVDImageSprite;
class CDVDProject;
struct _DVDImageTextFont;

namespace pictavo::data {

// The editor's frame for an aspect correction (0 none, 1 4:3, 2 16:9): 768 units wide, 432 high
// at 16:9 and 576 otherwise.
SIZE EditorFrameOf(int aspectCorrection);

// Where the editor's frame of an aspect correction lies in a picture of `picture` pixels (square
// ones): as large as fits, centred. The objects belong to the picture the editor shows, so an
// output of another shape shows them on the picture between its bars, never on the bars.
RECT EditorFrameIn(SIZE picture, int aspectCorrection);

// Moves an object from frame `from` to frame `to` so that it keeps its place and size on the
// picture under it, a picture of `pictureShape` (width / height; 0 or less: a camera's 4:3 photo)
// fitted into each frame: an object on a 4:3 photo's corner stays on that corner when the photo
// stands between side bars. An object wholly in the old frame stays wholly in the new one
// (smaller about its centre where it would outgrow it, moved in from an edge it would cross). A
// text's style scales with it. The move back of an object left as the last move put it gives it
// its place, size and style as they were before, so a round trip either way changes nothing.
// False when nothing changed.
bool MoveObjectBetweenFrames(CDVDImageSprite& sprite, SIZE from, SIZE to, double pictureShape = 0);

// The fields of a text's style an aspect change scales with it (in units of the frame), each by
// the name the project file gives it where it keeps the style from before the change.
struct ScaledStyleField {
  const char* name;
  int32_t& (*field)(_DVDImageTextFont& font);
};
std::span<const ScaledStyleField> ScaledStyleFields();

// Moves every object of the project (each slide's and each album's) from the editor frame of one
// aspect correction to that of another, each slide's on its photo's shape, an album's on the shape
// most of its photos have; the slides and albums with objects moved are marked changed. False
// when none moved.
bool MoveObjectsBetweenAspects(CDVDProject& project, int fromAspect, int toAspect);

}  // namespace pictavo::data
