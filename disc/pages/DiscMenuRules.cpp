/*
 * Works out positions, texts and next steps from plain arguments and returns the result, keeping
 * no state between calls. Geometry runs both ways: hit tests map stored canvas rectangles to
 * client pixels, while drags map a pixel movement back to canvas units. A text's record goes
 * through StyledRecord or DraggedRecord at an edit, and the bUserDefined flag both of them set
 * decides whether a later drag keeps the stored style or takes the one passed in.
 */
#include "disc/pages/DiscMenuRules.h"

#include <algorithm>
#include <cstring>

#include "disc/pages/MenuTemplates.h"
#include "platform/kernel/Path.h"
#include "services/LangFormat.h"

namespace pictavo::disc::menu_rules {

CRect CanvasToClient(const RECT& canvas, int width, int height) {
  constexpr float kX = 1.0f / kCanvasWidth;
  constexpr float kY = 1.0f / kCanvasHeight;
  const auto x = [&](long v) {
    return static_cast<int>(static_cast<float>(v) * static_cast<float>(width) * kX);
  };
  const auto y = [&](long v) {
    return static_cast<int>(static_cast<float>(v) * static_cast<float>(height) * kY);
  };
  return CRect(x(canvas.left), y(canvas.top), x(canvas.right), y(canvas.bottom));
}

CPoint ClientMoveToCanvas(int dx, int dy, int width, int height) {
  // A window without area would divide by zero, so it yields no movement. Otherwise, at width
  // 1000, 5 pixels become 0.768 * 5 = 3.84, cut to 3.
  if (width <= 0 || height <= 0) return CPoint(0, 0);
  return CPoint(static_cast<int>(static_cast<double>(kCanvasWidth) / width * dx),
                static_cast<int>(static_cast<double>(kCanvasHeight) / height * dy));
}

int FirstHit(const std::vector<RECT>& canvasRects, POINT client, int width, int height) {
  // Where rectangles overlap the earlier one wins, so list order is hit priority. PtInRect leaves
  // out the right and bottom edges, so touching rectangles do not both claim a point.
  for (size_t i = 0; i < canvasRects.size(); ++i)
    if (CanvasToClient(canvasRects[i], width, height).PtInRect(client)) return static_cast<int>(i);
  return -1;
}

int PageAfterButton(int current, int buttonId) {
  // The result is not held to a page range: button 0 on page 0 gives -1.
  if (buttonId == 1) return current + 1;
  if (buttonId == 0) return current - 1;
  return current;
}

CString PlayTimeText(unsigned frame) {
  // Part seconds are dropped: frame 73,300 is second 3,665, shown as 01:01:05.
  const unsigned s = frame / 20;
  CString text;
  text.Format("%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>((s / 60) % 60),
              static_cast<int>(s % 60));
  return text;
}

std::vector<CString> MusicListNames(const std::vector<CString>& paths) {
  std::vector<CString> files;
  for (const CString& path : paths) files.emplace_back(pictavo::path::FileName(path.View()));
  // The comparison below reads the untouched names in files; comparing the growing names would
  // miss a twin that already has its folder added.
  std::vector<CString> names = files;
  for (size_t i = 0; i < paths.size(); ++i) {
    bool shared = false;
    for (size_t k = 0; k < paths.size() && !shared; ++k)
      shared = k != i && files[k].CompareNoCase(files[i]) == 0;
    if (!shared) continue;
    const std::string folder(pictavo::path::FileName(pictavo::path::Folder(paths[i].View())));
    // A path without a folder keeps its bare name even when it is shared.
    if (!folder.empty()) names[i] += (" (" + folder + ")").c_str();
  }
  return names;
}

bool MusicFileSizeAccepted(const CString& path, unsigned long long size) {
  CString ext(pictavo::path::Extension(path.View()));
  ext.MakeLower();
  // The size must be strictly greater: a .wav of exactly 307,200 bytes is refused.
  return size > (ext == ".wav" ? 307200ull : 30720ull);
}

CString MusicStopText(CFormatText format, unsigned elapsedMs, unsigned durationSeconds) {
  CString text;
  text.Format(format, static_cast<int>(elapsedMs / 60000), static_cast<int>((elapsedMs / 1000) % 60),
              static_cast<int>(durationSeconds / 60), static_cast<int>(durationSeconds % 60));
  return text;
}

int RowAfterDelete(int deleted, int remaining) {
  if (remaining <= 0) return -1;
  // The row that moved up into the gap is chosen, or the new last row: deleting row 1 with 3 left
  // gives 1, deleting row 3 with 3 left gives 2.
  return deleted < remaining ? deleted : remaining - 1;
}

int ChosenBackgroundRow(int stored, int rows) {
  if (rows <= 0) return -1;
  return stored >= 0 && stored < rows ? stored : 0;
}

CString RefusedFilesText(const std::vector<std::pair<CString, CString>>& refused, size_t most,
                         CFormatText more) {
  CString text;
  for (size_t i = 0; i < refused.size() && i < most; ++i) {
    if (!text.IsEmpty()) text += "\n";
    text += refused[i].first + ": " + refused[i].second;
  }
  if (refused.size() > most) {
    CString rest;
    rest.Format(more, static_cast<int>(refused.size() - most));
    text += "\n" + rest;
  }
  return text;
}

int NavigatorEntry(int action) {
  const int entry = action % 4;
  return entry < 0 ? -1 : entry;
}

AlbumEndStep AfterAlbum(BOOL useMenu, int action, int current, int count) {
  AlbumEndStep step;
  step.album = current;
  if (count <= 0) return step;
  // Wraps to the first album after the last, so a single album follows itself.
  const int next = current + 1 >= count ? 0 : current + 1;
  // Without a menu the stored action is ignored and the albums play round in a loop.
  if (!useMenu) return {AlbumEndStep::kPlay, next};
  switch (action) {
    case 0:
      return {AlbumEndStep::kMenu, current};
    case 1:
      // Action 1 plays on and returns to the menu only after the last album: with 3 albums, 1
      // leads to playing 2, and 2 leads to the menu with album 0 current. Action 2 would play
      // album 0 there instead.
      if (current + 1 >= count) return {AlbumEndStep::kMenu, 0};
      return {AlbumEndStep::kPlay, current + 1};
    case 2:
      return {AlbumEndStep::kPlay, next};
    case 3:
      return {AlbumEndStep::kPlay, current};
    default:
      return step;
  }
}

TvFrame FrameIn(const RECT& area, int aspectOption) {
  const int a = aspectOption == 2 ? 16 : 4;
  const int b = aspectOption == 2 ? 9 : 3;
  const int fw = area.right - area.left;
  const int fh = area.bottom - area.top;
  TvFrame frame;
  // Tells which side limits the frame. An area of 412 x 312 at 4:3 compares 103 with 104, so the
  // width rules: 412 - 12 = 400, and the height follows as 300.
  if (fw / a > fh / b) {
    frame.height = fh - 12;
    frame.width = a * frame.height / b;
  } else {
    frame.width = fw - 12;
    frame.height = b * frame.width / a;
  }
  frame.x0 = area.left + 6 + (fw - frame.width - 12) / 2;
  frame.y0 = area.top + 5 + (fh - frame.height - 12) / 2;
  // The screen inside the frame's border, in the TV's own shape (the border is wider at the
  // bottom than at the sides), centred in the room the border leaves.
  const int roomW = std::max(0, frame.width - 36), roomH = std::max(0, frame.height - 56);
  // Tries the full width first and falls back to the full height. The 400 x 300 frame leaves room
  // for 364 x 244; full width would need a height of 273, so the view becomes 325 x 244.
  int vw = roomW, vh = b * roomW / a;
  if (vh > roomH) {
    vh = roomH;
    vw = a * roomH / b;
  }
  const int vx = area.left + 20 + (fw - frame.width - 12) / 2 + (roomW - vw) / 2;
  const int vy = area.top + 20 + (fh - frame.height - 12) / 2 + (roomH - vh) / 2;
  const int sx = area.left + 20 + (fw - frame.width - 12) / 2,
            sy = area.top + 20 + (fh - frame.height - 12) / 2;
  frame.screen = CRect(sx, sy, sx + roomW, sy + roomH);
  frame.view = CRect(vx, vy, vx + vw, vy + vh);
  return frame;
}

namespace {
void CopyFace(char (&field)[260], const CString& face) {
  // Clearing the whole field first leaves no tail of a longer old name behind the new one.
  std::memset(field, 0, sizeof field);
  CopyMenuTemplateField(field, face.GetString());  // cut at a whole character
}
}  // namespace

_DiscMenuFont StyledRecord(const _DiscMenuFont& old, const CString& face, COLORREF color, int size,
                           BOOL shadow, COLORREF shadowColor, int shadowSize, POINT position, SIZE textSize) {
  _DiscMenuFont record = old;
  // The place is always where the page shows the text: a template text centred in its box moves
  // as its wording grows, and a text the user dragged stands where it was put.
  record.x = position.x;
  record.y = position.y;
  // From here on DraggedRecord keeps this style and changes only the place.
  record.bUserDefined = 1;
  CopyFace(record.szFaceName, face);
  record.clrFont = color;
  record.nFontSize = size;
  record.bShadow = shadow ? TRUE : FALSE;
  record.clrShadow = shadowColor;
  record.nShadowSize = shadowSize;
  record.nWidth = textSize.cx;
  record.nHeight = textSize.cy;
  return record;
}

_DiscMenuFont DraggedRecord(const _DiscMenuFont& old, POINT position, const CString& face, COLORREF color,
                            int size, BOOL shadow, COLORREF shadowColor, int shadowSize) {
  _DiscMenuFont record = old;
  // Only the style is filled in; nWidth and nHeight stay as they were in the old record, unlike in
  // StyledRecord.
  if (!old.bUserDefined) {
    CopyFace(record.szFaceName, face);
    record.clrFont = color;
    record.nFontSize = size;
    record.bShadow = shadow ? TRUE : FALSE;
    record.clrShadow = shadowColor;
    record.nShadowSize = shadowSize;
  }
  record.bUserDefined = 1;
  record.x = position.x;
  record.y = position.y;
  return record;
}

}  // namespace pictavo::disc::menu_rules
