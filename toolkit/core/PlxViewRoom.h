// The room a frame keeps for its view beside the bars docked around it. Every length a user or a
// stored state gives a docked bar goes through here, so the view never vanishes under the bars
// and their splitters stay inside the frame, where they can be grabbed again.
#pragma once

#include "platform/mfc/FrameWnd.h"

// The least width and height the frame's view keeps.
constexpr int kPlxMinViewExtent = 48;

// The room the frame's view has now, across (bWidth) or down, less the minimum it keeps: what the
// docked bars may still take from it; negative when they already take too much. 0 without a
// frame window.
int PlxViewSpare(CFrameWnd* pFrame, BOOL bWidth);

// The largest length a bar of nLength across (bWidth) or down may take inside a client area of
// nClient: the client less the view's minimum, and never less than nMinimum.
int PlxBoundToClient(int nLength, int nClient, int nMinimum);
