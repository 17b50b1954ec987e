// The theme page's and the title and credit pages' arithmetic and texts kept apart from the
// windows: reading an effect list, filling the fixed-size text records safely, the preview's
// letterbox and layout, and the values handed to a theme movie. Pure functions; the table tests
// in tests/albums check them.
#pragma once

#include <string>
#include <vector>

#include "modules/data/AlbumTextSettings.h"
#include "platform/base/CString.h"
#include "platform/base/FormatText.h"
#include "platform/base/WinTypes.h"

// The entries of a title or credit effect list file: for the ids 0 to "count" - 1 of the element
// "//effect", the first item carrying that id (decimal, as written), in id order. Ids that no item
// carries are skipped, so a count larger than the file holds lists only what is there, and a huge
// count costs no more than the file's items. Each entry's file is `effectFolder` joined with the
// item's text, found without regard to case; an entry whose full path does not fit the record
// (259 bytes) is left out and named in `refused`. Names are cut to 99 bytes on a character
// boundary. An unreadable file gives no entries.
std::vector<_TITLE_EFFECT> ReadTitleEffectList(const CString& listPath, const CString& effectFolder,
                                               std::vector<std::string>* refused = nullptr);

// Copies `text` into a record field of `size` bytes (terminator included), cut on a UTF-8
// character boundary: 10,239 bytes of text fit the 10,240-byte text field; a 3-byte character
// that would straddle the end is left out whole. The number of bytes copied.
size_t CopyTextField(char* field, size_t size, const CString& text);
// TRUE when `path` fits a field of `size` bytes with its terminator.
inline BOOL FitsField(const CString& path, size_t size) {
  return static_cast<size_t>(path.GetLength()) < size;
}

// The colour variables of a theme movie: "0x%02x%02x%02x" of red, green, blue.
// RGB(255, 128, 0) -> "0xff8000".
CString MovieColorText(COLORREF color);
// The font size goes to the movie only when above 20 and below 150: 20 and 150 -> FALSE.
inline BOOL SendsFontSize(int size) {
  return size > 20 && size < 150;
}

// The 4:3 box the preview shows inside an area of w x h, centred; 400 x 400 -> (0, 50, 400, 350),
// 800 x 300 -> (200, 0, 600, 300). Coordinates truncated.
RECT PreviewLetterbox(int w, int h);

// The seconds a title or credit preview has run, as the time text shows them: 2500 -> "2 seconds";
// `one` and `many` the formats for one second and for any other count.
CString PreviewSecondsText(DWORD elapsedMs, CFormatText one = "%d second", CFormatText many = "%d seconds");

// Where the theme page puts its parts for a client area of cx x cy, from the template's places of
// the title page's placeholder T (height d) and the theme list L, the preview's top y0 and its
// height now. The preview column (T's width: the preview over the title and credit pages) and the
// list are centred together where they fit with T's left edge as the margin on both sides. A
// narrower page keeps that margin: the column gives up the width that is missing, down to
// `leastColumn`, then the list, down to `leastList`. T 9..459, L 489..681: a page of 772 centres
// the column at 60; one of 660 puts it at 9, 430 wide, and the list at 459..651.
inline constexpr int kThemePageGap = 20;  // between the column and the list
struct ThemePageLayout {
  RECT preview;
  RECT titlePage;
  RECT creditPage;
  RECT list;
  int labelX;  // the "Preview:" label's left edge
};
ThemePageLayout LayOutThemePage(int cx, int cy, const RECT& title, const RECT& list, int y0,
                                int previewHeight, int leastColumn, int leastList);

// A title or credit page narrower than its template keeps every control whole: its text box gives
// up the missing width, down to kLeastTitleTextWidth, and the controls right of the text box move
// left by as much; at the template's width or wider the page keeps the template's places.
// Template 450 wide with a text box of 180: a page of 430 moves them 20, 450 and 600 move them 0,
// 300 moves them 60, as far as they go.
inline constexpr int kLeastTitleTextWidth = 120;
int TitlePageShift(int templateWidth, int textWidth, int cx);
// The narrowest title or credit page that shows every control whole: 450 and 180 -> 390.
int TitlePageLeastWidth(int templateWidth, int textWidth);
