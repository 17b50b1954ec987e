// The preview's arithmetic, apart from its windows: the frame size a window plays at, the width
// the renderer rounds to, where the music starts, and how the preview pages fit the preview.
#pragma once

#include "platform/base/WinTypes.h"

class CDVDAlbumImage;

namespace pictavo::render {

// The frame size of a status window of w x h: within 1024 x 768, the aspect kept.
// 1280 x 720 -> 1024 x 576; 800 x 1000 -> 614 x 768; 700 x 500 stays.
SIZE PreviewFrameSize(int w, int h);
// Frame rows without filler bytes: 701 -> 704, 700 -> 700.
int RoundPreviewWidth(int w);
// Milliseconds into the album's music a run starts at: 0 from the beginning or at the first
// slide or the titles; at slide k, (its time + the titles) x 1000; with the credits current,
// (the slides + the titles) x 1000.
DWORD PreviewMusicStart(const CDVDAlbumImage& album, bool fromBeginning);

// The buttons beside an album sheet's preview: `count` bars of `button` size stacked `step`
// apart, top to top (three 96 apart for a photo album, play and stop 112 apart for a video album).
struct PreviewButtons {
  int count;
  int step;
  SIZE button;
};

// Where the album sheet's preview page puts the preview and its buttons, from the placeholder's
// rectangle and the page's client size (both in page client coordinates) and the 16:9 option.
// The buttons stand 40 to the right of the preview, their column centred on the placeholder's
// height. Where that would put a button outside the page, the buttons win: the column moves into
// the page (its steps shortened when the page is lower than the column), and the preview moves
// left, to 20 from the page's edge at the least, then narrows with its aspect kept.
// Placeholder 600 x 500 in a page of 660 x 500, 4:3: preview 472 x 354 at 64, 73, buttons at
// 576 (the rule's own). Placeholder 612 x 140 in a page of 660 x 140, 16:9, two buttons: the
// rule's 256 x 144 at 178, -2, the play button at 0 rather than -10. Placeholder 200 x 150 in a
// page of 248 x 150, 4:3, three buttons: preview 140 x 105 at 20, 22 rather than 256 x 192; the
// buttons at 200, tops 0, 62 and 124.
struct PreviewPlacement {
  RECT preview;  // the preview window
  int buttonsLeft;
  int buttonsTop;  // the first button's top
  int buttonStep;  // from one button's top to the next one's
};
PreviewPlacement FitAlbumSheetPreview(const RECT& placeholder, SIZE page, bool wide,
                                      const PreviewButtons& buttons);
// The photo configuration dialog's preview area in a page of cx x cy.
RECT FitPhotoPagePreview(int cx, int cy, bool wide);

}  // namespace pictavo::render
