// The arithmetic and choices of the disc-menu pages, apart from their windows (table-tested):
// the edit view's mapping between its client area and the 768 x 576 menu canvas, the preview's
// play time, the music page's size test and Play text, the navigation after an album, and the
// TV frame the page draws around the view.
#pragma once

#include <utility>
#include <vector>

#include "modules/data/DiscMenuFont.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

namespace pictavo::disc::menu_rules {

inline constexpr int kCanvasWidth = 768;
inline constexpr int kCanvasHeight = 576;

// A canvas rectangle in a client area of width x height pixels: x·W·(1/768), y·H·(1/576) with
// single-precision factors, each product truncated toward zero.
CRect CanvasToClient(const RECT& canvas, int width, int height);
// A mouse movement of dx, dy client pixels in canvas units, truncated toward zero.
CPoint ClientMoveToCanvas(int dx, int dy, int width, int height);
// The first rectangle (in list order) whose client mapping holds the point; -1 for none.
int FirstHit(const std::vector<RECT>& canvasRects, POINT client, int width, int height);

// The selection after a click on `hit`: with Ctrl the hit is removed when present, else
// appended; without Ctrl it becomes the only one.
template <class T>
void ClickSelect(std::vector<T>& selection, const T& hit, bool ctrl) {
  if (!ctrl) {
    selection.assign(1, hit);
    return;
  }
  for (auto it = selection.begin(); it != selection.end(); ++it)
    if (*it == hit) {
      selection.erase(it);
      return;
    }
  selection.push_back(hit);
}

// The page a click on a page button turns to: id 1 next, 0 previous, others the same page.
int PageAfterButton(int current, int buttonId);

// The preview's position, frame at 20 a second, as "%02d:%02d:%02d".
CString PlayTimeText(unsigned frame);

// Whether a music file of this size passes the size test: a ".wav" (any case) must exceed
// 307,200 bytes, anything else 30,720.
bool MusicFileSizeAccepted(const CString& path, unsigned long long size);
// The music list's line for each path: the file name, which a narrow list shows whole; where two
// paths share a file name, each is followed by its folder's name in brackets (ripped tracks are all
// "Track 01.wav" in a folder per disc). The full path is the row's tooltip.
std::vector<CString> MusicListNames(const std::vector<CString>& paths);
// The Play button while a preview runs: format (string 57490) with the elapsed and total time.
CString MusicStopText(CFormatText format, unsigned elapsedMs, unsigned durationSeconds);

// The row selected after deleting row `deleted` when `remaining` rows are left; -1 for none.
int RowAfterDelete(int deleted, int remaining);
// The background row a project names as its choice among `rows`: the stored one when it is a
// row, else the first; -1 without rows. (2, 3) -> 2; (5, 3) -> 0; (-1, 3) -> 0; (0, 0) -> -1.
int ChosenBackgroundRow(int stored, int rows);
// Files refused with their reasons, one "path: reason" line each: the first `most` lines, then
// `more` (a format with one %d) for the count of the rest.
CString RefusedFilesText(const std::vector<std::pair<CString, CString>>& refused, size_t most,
                         CFormatText more);

// The navigation page's entry for a stored action after an album: the C remainder by 4, so a
// negative action shows no entry (-1).
int NavigatorEntry(int action);

// What the preview does when album `current` of `count` has played to its end.
struct AlbumEndStep {
  enum Kind { kNothing, kPlay, kMenu } kind = kNothing;
  int album = 0;  // the album to play, or the current album afterwards
};
AlbumEndStep AfterAlbum(BOOL useMenu, int action, int current, int count);

// The TV frame of the page: the view's W x H within the frame area F for aspect option
// (2: 16:9, else 4:3), its top-left (x0, y0), and the view's own rectangle.
struct TvFrame {
  int width = 0, height = 0;
  int x0 = 0, y0 = 0;
  CRect screen;  // the room inside the frame's border, dark where the view leaves it
  CRect view;    // where the edit view and the menu preview go: the TV's shape, inside the border
};
TvFrame FrameIn(const RECT& area, int aspectOption);

// A text's stored record after the font page applied a style: the record as it was, with the
// style and the text's size, at the place the page shows it (`position`, menu units).
_DiscMenuFont StyledRecord(const _DiscMenuFont& old, const CString& face, COLORREF color, int size,
                           BOOL shadow, COLORREF shadowColor, int shadowSize, POINT position, SIZE textSize);
// A text's stored record after a drag: user-defined, at `position`; a record the user had not
// styled yet takes the text's current style so that the template's look stays.
_DiscMenuFont DraggedRecord(const _DiscMenuFont& old, POINT position, const CString& face, COLORREF color,
                            int size, BOOL shadow, COLORREF shadowColor, int shadowSize);

}  // namespace pictavo::disc::menu_rules
