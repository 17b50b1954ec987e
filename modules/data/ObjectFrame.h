// The editor's frame the objects of a slide are kept in, and moving them from one such frame to
// another when the project's TV aspect changes it.
#pragma once

#include "platform/base/WinTypes.h"

class CDVDImageSprite;
class CDVDProject;

namespace pictavo::data {

// The editor's frame for an aspect correction (0 none, 1 4:3, 2 16:9): 768 units wide, 432 high
// at 16:9 and 576 otherwise.
SIZE EditorFrameOf(int aspectCorrection);

// Moves an object from frame `from` to frame `to` so that the picture shows it as before: its
// size follows the frames' heights (it keeps its size against the picture's height, never wider
// than the new frame when it fitted the old one) and along each side it keeps its place in the
// room the frame leaves it (an object at an edge stays at that edge, a centred one centred). A
// text's style scales with it. False when nothing changed.
bool MoveObjectBetweenFrames(CDVDImageSprite& sprite, SIZE from, SIZE to);

// Moves every object of the project (each slide's and each album's) from the editor frame of one
// aspect correction to that of another; the slides and albums with objects moved are marked
// changed. False when none moved.
bool MoveObjectsBetweenAspects(CDVDProject& project, int fromAspect, int toAspect);

}  // namespace pictavo::data
