// The edit control: single- and multi-line text entry with selection, caret, clipboard, undo and
// the EM_ messages. The text model lives in EditModel.cpp; this is the window around it.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/Utf8.h"
#include "platform/gdi/Shaping.h"
#include "platform/gdi/TextPlaces.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/user/Caret.h"
#include "platform/user/Clipboard.h"
#include "platform/user/ControlsInternal.h"
#include "platform/user/Display.h"
#include "platform/user/EditBalloonTip.h"
#include "platform/user/EditModel.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/UserInternal.h"
#include "platform/user/WindowPos.h"

namespace pictavo::user::controls {
namespace {

// Counted in bytes of UTF-8, as Insert weighs it against buffer.Size(). It binds what goes through
// Insert; WM_SETTEXT writes the buffer directly and may leave more text than this.
constexpr UINT kDefaultLimit = 32767;
constexpr int kWheelLines = 3;

// Positions here are byte offsets into buffer's text. EditProc holds the state through a
// shared_ptr for the whole of a message, as a parent's answer to a notification may destroy the
// window meanwhile; code that goes on after notifying checks alive first.
struct EditState : ControlState {
  EditBuffer buffer;
  // Byte ranges into buffer, so they are stale from any change of the text until Relayout runs.
  // Callers index this without checking for an empty vector, so it must hold at least one line,
  // even for empty text.
  std::vector<EditLine> lines;  // the layout of the text
  int lineHeight = 13;
  int leftMargin = 1;
  int rightMargin = 1;
  RECT customRect{};  // EM_SETRECT
  bool hasCustomRect = false;
  int scrollX = 0;       // pixels scrolled to the left
  // An index into lines as wrapped, not into paragraphs, so a new width or font can leave it past
  // the end; Relayout pulls it back.
  size_t firstLine = 0;  // multi-line: the line at the top
  bool focused = false;
  bool modified = false;
  bool tracking = false;  // a mouse selection is being followed
  UINT limit = kDefaultLimit;
  // Zero shows the text itself. Any other value is drawn once for each character, and Copy then
  // refuses to run.
  char32_t password = 0;
  // A client x in pixels, negative while unset. LineStep fills it on the first vertical move and
  // keeps it, so passing through a short line does not lose the column; edits and sideways moves
  // set it back to -1.
  int preferredX = -1;  // the column Up and Down keep to
  bool inCombo = false;
  // What an input method composes, shown at the caret (over the selection it will replace),
  // underlined; no part of the text until the input method commits it.
  Composition composition;
};
// Allocated once and not deleted, so no static destructor can take the table away at exit while a
// window still handles messages.
StateTable<EditState>& States() {
  static auto* table = new StateTable<EditState>;
  return *table;
}

bool IsMulti(DWORD style) {
  return (style & ES_MULTILINE) != 0;
}

// Wrapping and sideways scrolling exclude each other: either horizontal scroll style turns
// wrapping off, and ScrollToCaret relies on this to choose whether scrollX may be anything but 0.
bool Wraps(DWORD style) {
  return IsMulti(style) && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL);
}

// A memory DC with the control's font selected, for measuring.
class MeasureDc {
 public:
  explicit MeasureDc(HFONT font) : m_dc(CreateCompatibleDC(nullptr)) {
    m_old = SelectObject(m_dc, FontOrDefault(font));
  }
  ~MeasureDc() {
    // The font belongs to whoever set it on the control, so the DC's first font is put back before
    // the DC is deleted.
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;
  HDC Dc() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

// What is shown for a stretch of text: itself, or one password character per character.
std::string Shown(const EditState& s, std::string_view text) {
  if (!s.password) return std::string(text);
  std::string mark;
  utf8::AppendCodePoint(mark, s.password);
  std::string out;
  // NextChar steps over whole characters, so a two-byte "é" gives one mark: "aé" is three bytes
  // but shows as two marks.
  for (size_t pos = 0; pos < text.size(); pos = NextChar(text, pos)) out += mark;
  return out;
}

// A line is measured and drawn in the direction of the paragraph it was wrapped from, not in one
// found from the line alone. Password marks have no direction to keep.
class InDirection {
 public:
  InDirection(HDC dc, const EditState& s, const EditLine& line) : m_dc(dc) {
    if (!s.password) gdi::SetParagraphDirection(dc, line.direction);
  }
  // This clears the direction and does not restore an earlier one, so two of these must not
  // overlap on one DC. LineOrigin may create one through LineWidth, which is why callers take the
  // origin first and set their own direction after it.
  ~InDirection() { gdi::SetParagraphDirection(m_dc, std::nullopt); }
  InDirection(const InDirection&) = delete;
  InDirection& operator=(const InDirection&) = delete;

 private:
  HDC m_dc;
};

// Per-byte extents of `text` as shown (the password form has its own bytes, mapped back).
std::vector<int> ExtentsFor(HDC dc, const EditState& s, std::string_view text) {
  // Entry i is the x of the right edge of the character that byte i belongs to, measured from the
  // start of the text. With marks 6 pixels wide, "aé" gives 6, 12, 12.
  std::vector<int> ext(text.size());
  if (text.empty()) return ext;
  if (s.password) {
    std::string mark;
    utf8::AppendCodePoint(mark, s.password);
    const int w = TextWidth(dc, mark);
    int x = 0;
    for (size_t pos = 0; pos < text.size();) {
      const size_t next = NextChar(text, pos);
      x += w;
      // All bytes of a character get the same edge, so a lookup at the byte before any character
      // boundary finds the width up to that boundary.
      for (size_t b = pos; b < next; ++b) ext[b] = x;
      pos = next;
    }
    return ext;
  }
  SIZE size{};
  // With no pointer for the fitting count, the maximum width of 0 is ignored and every extent is
  // filled in.
  GetTextExtentExPoint(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, ext.data(), &size);
  return ext;
}

RECT FormatRect(HWND hwnd, const EditState& s) {
  // A custom rectangle replaces the margins as well as the client area; it is used as given, and
  // does not follow the window's size.
  if (s.hasCustomRect) return s.customRect;
  RECT r;
  GetClientRect(hwnd, &r);
  r.left += s.leftMargin;
  r.right -= s.rightMargin;
  // Margins wider than the control leave an empty rectangle, not an inverted one: a client width
  // of 3 with margins of 2 and 2 gives left 2 and right 1, which becomes 2.
  if (r.right < r.left) r.right = r.left;
  return r;
}

int VisibleLines(HWND hwnd, const EditState& s) {
  const RECT r = FormatRect(hwnd, s);
  // Counts whole lines, so 50 pixels at 13 a line give 3. The result is at least 1, as paging and
  // ScrollToCaret would otherwise move by nothing or past the caret.
  return std::max(1, static_cast<int>((r.bottom - r.top) / std::max(1, s.lineHeight)));
}

// Must run after any change to the text, font, password mark, margins or rectangle, and before
// anything that looks up a line. A single-line edit needs no measuring, since its one line spans
// the whole buffer.
void Relayout(HWND hwnd, EditState& s) {
  const DWORD style = StyleOf(hwnd);
  if (!IsMulti(style)) {
    s.lines = {EditLine{0, s.buffer.Size(), s.buffer.Size(), DirectionOfParagraph(s.buffer.Text())}};
    return;
  }
  MeasureDc dc(s.font);
  const RECT r = FormatRect(hwnd, s);
  // A width of 0 stands for no wrapping, so a wrapping control squeezed to nothing asks for 1
  // pixel instead.
  const int width = Wraps(style) ? std::max(1, static_cast<int>(r.right - r.left)) : 0;
  s.lines =
      BreakLines(s.buffer.Text(), width, [&](std::string_view text) { return ExtentsFor(dc.Dc(), s, text); });
  // Text that shrank may have fewer lines than were scrolled past; the last line then becomes the
  // top one.
  if (s.firstLine >= s.lines.size()) s.firstLine = s.lines.size() - 1;
}

int LineWidth(HDC dc, const EditState& s, const EditLine& line) {
  const std::string_view text = std::string_view(s.buffer.Text()).substr(line.start, line.end - line.start);
  const InDirection direction(dc, s, line);
  const std::vector<int> ext = ExtentsFor(dc, s, text);
  return ext.empty() ? 0 : ext.back();
}

// Where a line's text starts, in client coordinates.
POINT LineOrigin(HWND hwnd, HDC dc, const EditState& s, size_t index) {
  const DWORD style = StyleOf(hwnd);
  const RECT r = FormatRect(hwnd, s);
  // The scroll offset is taken off here, so the origin may lie left of the control; code that
  // wants the unscrolled x has to add scrollX back.
  POINT p{r.left - s.scrollX, r.top};
  if (IsMulti(style)) {
    p.y = r.top + (static_cast<int>(index) - static_cast<int>(s.firstLine)) * s.lineHeight;
  } else {
    // A single line sits in the middle of the control.
    p.y = r.top + std::max(0, static_cast<int>((r.bottom - r.top - s.lineHeight) / 2));
  }
  if (style & (ES_CENTER | ES_RIGHT)) {
    // Alignment shares out only room that is left over. With 20 pixels free, centred text moves by
    // 10 and right-aligned text by 20; a line wider than the rectangle stays at the left so that
    // scrollX alone decides which part shows.
    const int free = (r.right - r.left) - LineWidth(dc, s, s.lines[index]);
    if (free > 0) p.x += (style & ES_RIGHT) ? free : free / 2;
  }
  return p;
}

// Where each character of a line's text is drawn, by byte offsets into `text` itself (the
// password form has one mark per character).
std::vector<gdi::CharPlace> PlacesOf(HDC dc, const EditState& s, std::string_view text) {
  std::vector<gdi::CharPlace> places = gdi::CharPlaces(dc, Shown(s, text));
  if (s.password) {
    // The places came from the string of marks, so their offsets count mark bytes. The n-th place
    // is given the offset of the n-th real character: for "éa" shown as "**", offsets 0 and 1
    // become 0 and 2.
    size_t pos = 0;
    for (gdi::CharPlace& place : places) {
      place.offset = pos;
      pos = NextChar(text, pos);
    }
  }
  return places;
}

// The caret for byte `in` of a line stands at the leading edge of the character there (its right
// edge when it reads right to left), after the last character at the line's end.
int CaretX(const std::vector<gdi::CharPlace>& places, size_t in) {
  // Relies on the places standing in text order, not screen order. The first one at or after the
  // byte wins, so a byte inside a character counts as the next character.
  for (const gdi::CharPlace& place : places)
    if (place.offset >= in) return place.Leading();
  return places.empty() ? 0 : places.back().Trailing();
}

// The byte of a line's text nearest to `x`: before the character under it when `x` is in that
// character's leading half, after it otherwise.
size_t HitTest(const std::vector<gdi::CharPlace>& places, size_t size, int x) {
  if (places.empty()) return 0;
  size_t hit = places.size(), leftmost = 0, rightmost = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    const gdi::CharPlace& place = places[i];
    // Takes the first match in text order and keeps it, while the same pass notes the outermost
    // characters on screen for an x that hits none.
    if (place.left <= x && x < place.right && hit == places.size()) hit = i;
    if (place.left < places[leftmost].left) leftmost = i;
    if (place.right > places[rightmost].right) rightmost = i;
  }
  // An x beyond the text takes the visually outermost character on that side, which in mixed
  // directions need not be the first or last in the text.
  if (hit == places.size()) hit = x < places[leftmost].left ? leftmost : rightmost;
  const gdi::CharPlace& place = places[hit];
  // The position after a character is the next one's offset in the text, wherever that one is
  // drawn; after the last it is the end of the line's text.
  const size_t after = hit + 1 < places.size() ? places[hit + 1].offset : size;
  const int half = (place.right - place.left) / 2;
  // For a character from 10 to 20, x 14 gives the position before it and x 15 the one after. Read
  // right to left the halves swap: 15 and up is before it, 14 and down is after.
  const bool leading = place.rtl ? x >= place.right - half : x < place.left + half;
  return leading ? place.offset : after;
}

POINT PosToPoint(HWND hwnd, const EditState& s, size_t pos) {
  MeasureDc dc(s.font);
  const size_t index = LineOf(s.lines, pos);
  const EditLine& line = s.lines[index];
  POINT p = LineOrigin(hwnd, dc.Dc(), s, index);
  const std::string_view text = std::string_view(s.buffer.Text()).substr(line.start, line.end - line.start);
  const InDirection direction(dc.Dc(), s, line);
  // A position within the line break lies past line.end, so it is drawn at the end of the line's
  // visible text.
  p.x += CaretX(PlacesOf(dc.Dc(), s, text), std::min(pos, line.end) - line.start);
  return p;
}

// The character position nearest to a client point.
size_t PointToPos(HWND hwnd, const EditState& s, POINT pt) {
  MeasureDc dc(s.font);
  size_t index = 0;
  if (IsMulti(StyleOf(hwnd))) {
    const RECT r = FormatRect(hwnd, s);
    // Rows above the rectangle round away from zero, as plain division would put them on row 0.
    // With a height of 13, a point 1 to 13 pixels above the top gives row -1 and 14 pixels gives
    // -2, which lets a drag above the text reach earlier lines.
    const int row = pt.y >= r.top ? (pt.y - r.top) / std::max(1, s.lineHeight)
                                  : -1 - (r.top - pt.y - 1) / std::max(1, s.lineHeight);
    const long long at = static_cast<long long>(s.firstLine) + row;
    // Points above the first line or below the last count as on that line, so a drag out of the
    // control still finds a position.
    index = static_cast<size_t>(std::clamp<long long>(at, 0, static_cast<long long>(s.lines.size()) - 1));
  }
  const EditLine& line = s.lines[index];
  const POINT origin = LineOrigin(hwnd, dc.Dc(), s, index);
  const std::string_view text = std::string_view(s.buffer.Text()).substr(line.start, line.end - line.start);
  const InDirection direction(dc.Dc(), s, line);
  return line.start + HitTest(PlacesOf(dc.Dc(), s, text), text.size(), pt.x - origin.x);
}

// Where Left (-1) or Right (+1) takes the caret on its line: to the next place a caret stands in
// that direction on the screen, whichever way the text there reads. npos past the line's ends.
size_t VisualStep(const EditState& s, size_t caret, int direction) {
  MeasureDc dc(s.font);
  const EditLine& line = s.lines[LineOf(s.lines, caret)];
  const std::string_view text = std::string_view(s.buffer.Text()).substr(line.start, line.end - line.start);
  const InDirection inDirection(dc.Dc(), s, line);
  const std::vector<gdi::CharPlace> places = PlacesOf(dc.Dc(), s, text);
  std::vector<std::pair<int, size_t>> stops;  // caret x, position
  // Stops are the starts of clusters, so the arrows do not halt between a letter and its combining
  // marks. The caret's own position is let in even inside a cluster, or the search below could not
  // find where to start.
  for (const gdi::CharPlace& place : places)
    if (line.start + place.offset == caret || s.buffer.IsClusterStart(line.start + place.offset))
      stops.emplace_back(place.Leading(), line.start + place.offset);
  stops.emplace_back(CaretX(places, text.size()), line.end);
  // Ordered by x, with equal x settled by position, so neighbours in this list are neighbours on
  // the screen even where the directions mix.
  std::sort(stops.begin(), stops.end());
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i].second == caret) {
      // Stepping left from the first stop wraps around to the largest size_t, so the one
      // comparison below catches both ends of the line.
      const size_t j = i + static_cast<size_t>(direction);
      return j < stops.size() ? stops[j].second : std::string::npos;
    }
  return std::string::npos;
}

void UpdateScrollBars(HWND hwnd, EditState& s) {
  const DWORD style = StyleOf(hwnd);
  if (!IsMulti(style)) return;
  if (style & WS_VSCROLL) {
    // The range is inclusive and the page is taken off its end: 100 lines with 10 visible give a
    // maximum of 99 and a page of 10, so the thumb stops at 90, the same last top line VScroll
    // allows.
    SCROLLINFO info{sizeof info,
                    SIF_ALL | SIF_DISABLENOSCROLL,
                    0,
                    static_cast<int>(s.lines.size()) - 1,
                    static_cast<UINT>(VisibleLines(hwnd, s)),
                    static_cast<int>(s.firstLine),
                    0};
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
  }
  if (style & WS_HSCROLL) {
    MeasureDc dc(s.font);
    int widest = 0;
    // Measures every line of the text, not just those in view, so the cost of an edit under
    // WS_HSCROLL grows with the whole text.
    for (const EditLine& line : s.lines) widest = std::max(widest, LineWidth(dc.Dc(), s, line));
    const RECT r = FormatRect(hwnd, s);
    SCROLLINFO info{sizeof info,
                    SIF_ALL | SIF_DISABLENOSCROLL,
                    0,
                    widest,
                    static_cast<UINT>(r.right - r.left),
                    s.scrollX,
                    0};
    SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
  }
}

// Where a composition starts: the selection's start, which the committed text replaces.
size_t CompositionPos(const EditState& s) {
  return s.buffer.HasSelection() ? s.buffer.SelMin() : s.buffer.Caret();
}

// The field as it shows while an input method composes: its text as it would be with the
// composition committed (in place of the selection, the text after it moved on and, on several
// lines, wrapped anew), the caret where the input method has it in the composition. A copy of the
// state, composing nothing itself, for painting, scrolling and placing the caret.
EditState ComposedView(HWND hwnd, const EditState& s) {
  EditState view = s;
  // Has to be emptied: ScrollToCaret and PlaceCaret build a view whenever there is a composition,
  // and would build a view of this view without end.
  view.composition = {};
  const size_t at = CompositionPos(s);
  std::string text = s.buffer.Text();
  // With no selection nothing is taken out. In "abXYcd" with "XY" selected, composing "é" gives
  // "abécd"; a composition caret of 2 then puts the caret at byte 4, just after the two-byte "é".
  text.replace(at, s.buffer.SelMax() - at, s.composition.text);
  view.buffer.SetText(std::move(text));
  const size_t caret = at + std::min(s.composition.caret, s.composition.text.size());
  view.buffer.SetSelection(caret, caret);
  Relayout(hwnd, view);
  return view;
}

void PlaceCaret(HWND hwnd, const EditState& s) {
  // The caret is shared by the windows of a thread, so moving it without the focus would move the
  // one another control is showing.
  if (!s.focused) return;
  const POINT p = s.composition.text.empty() ? PosToPoint(hwnd, s, s.buffer.Caret()) : [&] {
    const EditState view = ComposedView(hwnd, s);
    return PosToPoint(hwnd, view, view.buffer.Caret());
  }();
  SetCaretPos(p.x, p.y);
}

// Scrolls so the caret is in view: by a third of the width sideways, line by line up and down.
void ScrollToCaret(HWND hwnd, EditState& s) {
  if (!s.composition.text.empty()) {
    // The caret inside the composition is kept in view, as the field shows it.
    EditState view = ComposedView(hwnd, s);
    // The view has no composition of its own, so this goes one level deep. The inner call also
    // does the redraw, the scroll bars and the caret; just the two scroll positions come back from
    // the copy.
    ScrollToCaret(hwnd, view);
    s.scrollX = view.scrollX;
    s.firstLine = view.firstLine;
    return;
  }
  const DWORD style = StyleOf(hwnd);
  const RECT r = FormatRect(hwnd, s);
  const int width = r.right - r.left;
  bool moved = false;
  if (IsMulti(style)) {
    const size_t line = LineOf(s.lines, s.buffer.Caret());
    const size_t visible = static_cast<size_t>(VisibleLines(hwnd, s));
    size_t first = s.firstLine;
    if (line < first) first = line;
    if (line >= first + visible) first = line - visible + 1;
    if (first != s.firstLine) {
      s.firstLine = first;
      moved = true;
      if (style & WS_VSCROLL) NotifyParent(hwnd, EN_VSCROLL);
    }
  }
  if ((style & ES_AUTOHSCROLL) || (IsMulti(style) && !Wraps(style))) {
    const POINT p = PosToPoint(hwnd, s, s.buffer.Caret());
    const int x = p.x + s.scrollX - r.left;  // caret offset in the unscrolled text
    int scroll = s.scrollX;
    if (x < scroll) scroll = std::max(0, x - width / 3);
    // Going a third further saves a scroll on each typed character. With a width of 90 and no
    // scroll, a caret at 100 gives 100 - 90 + 30 = 40, so it stands at 60; back at 20 the scroll
    // would be 20 - 30, held at 0.
    if (x >= scroll + width) scroll = x - width + width / 3;
    if (scroll != s.scrollX) {
      s.scrollX = scroll;
      moved = true;
    }
  } else if (s.scrollX) {
    // A control that wraps or has a fixed width keeps no sideways scroll; an offset left by
    // EM_LINESCROLL, for one, ends here.
    s.scrollX = 0;
    moved = true;
  }
  if (moved) InvalidateRect(hwnd, nullptr, TRUE);
  UpdateScrollBars(hwnd, s);
  PlaceCaret(hwnd, s);
}

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
}

// After the text changed: layout, view and the parent's EN_UPDATE / EN_CHANGE.
void TextChanged(HWND hwnd, const std::shared_ptr<EditState>& state, bool notify) {
  EditState& s = *state;
  // The order matters: ScrollToCaret looks the caret up in lines, which still describe the old
  // text until Relayout has run.
  Relayout(hwnd, s);
  ScrollToCaret(hwnd, s);
  Redraw(hwnd);
  if (!notify) return;
  NotifyParent(hwnd, EN_UPDATE);
  // The parent may destroy the control while it handles EN_UPDATE, so the second notice needs its
  // own check.
  if (s.alive) NotifyParent(hwnd, EN_CHANGE);
}

// The text as typing would put it in: the style's case, a single line for a single-line edit.
std::string Filtered(DWORD style, std::string text) {
  if (!IsMulti(style)) {
    // Everything from the first break on is dropped, not joined: "one\r\ntwo" goes into a
    // single-line edit as "one", and text that begins with a break as nothing.
    const size_t cut = text.find_first_of("\r\n");
    if (cut != std::string::npos) text.resize(cut);
  }
  if (style & ES_UPPERCASE) return UpperCase(text);
  if (style & ES_LOWERCASE) return LowerCase(text);
  return text;
}

bool AllDigits(std::string_view text) {
  // ASCII digits only. Empty text passes, so an insertion that merely removes the selection is not
  // refused under ES_NUMBER.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the text after a change still fits where the control cannot scroll.
bool Fits(HWND hwnd, EditState& s) {
  // Called with the change already in the buffer. On false the caller has to put the old buffer
  // back and lay it out again, as the multi-line path replaces lines with the layout of the
  // refused text.
  const DWORD style = StyleOf(hwnd);
  const RECT r = FormatRect(hwnd, s);
  if (!IsMulti(style)) {
    if (style & ES_AUTOHSCROLL) return true;
    MeasureDc dc(s.font);
    return LineWidth(dc.Dc(), s, EditLine{0, s.buffer.Size(), s.buffer.Size()}) <= r.right - r.left;
  }
  if (style & (ES_AUTOVSCROLL | WS_VSCROLL)) return true;
  Relayout(hwnd, s);
  // One line is let in however low the control is, or an edit 10 pixels high with 13-pixel lines
  // could take no text at all.
  return static_cast<int>(s.lines.size()) * s.lineHeight <=
         std::max(s.lineHeight, static_cast<int>(r.bottom - r.top));
}

// Puts user input in place of the selection, within the style's rules and the limit. False
// when nothing could go in.
bool Insert(HWND hwnd, const std::shared_ptr<EditState>& state, std::string text, EditBuffer::Undo undo,
            bool userInput = true) {
  // The checks run from cheap to costly: read-only, filter, digits, limit, then the trial change
  // and its fit. With userInput false the read-only and digit rules are passed over, while the
  // case, limit and fit rules still hold.
  EditState& s = *state;
  const DWORD style = StyleOf(hwnd);
  if (userInput && (style & ES_READONLY)) {
    Beep();
    return false;
  }
  // Filtering comes before the digit check, so pasting "12\r\nabc" into a single-line number field
  // is judged, and accepted, as "12".
  text = Filtered(style, std::move(text));
  if (userInput && (style & ES_NUMBER) && !AllDigits(text)) {
    // "1,5" must not silently become 15: the refused character is told where it was typed.
    Beep();
    ShowEditBalloon(hwnd, NumberOnlyText(GetUserDefaultLangID()));
    return false;
  }
  if (userInput) HideEditBalloon(hwnd);
  // The selection is about to go, so its bytes count as free: with a limit of 10, 9 bytes of text
  // and 3 selected, 6 are kept and there is room for 4.
  const size_t kept = s.buffer.Size() - (s.buffer.SelMax() - s.buffer.SelMin());
  // Text set by WM_SETTEXT, or a limit lowered later, can leave more than the limit allows; the
  // test stops the unsigned subtraction from wrapping to a huge room.
  const size_t room = s.limit > kept ? s.limit - kept : 0;
  bool truncated = false;
  if (text.size() > room) {
    // The cut is moved to a character boundary: "abcé" is 5 bytes, and a room of 4 would otherwise
    // keep half of the "é".
    text.resize(CharStart(text, room));
    truncated = true;
  }
  // Empty text with a selection goes on, because it still deletes the selection.
  if (text.empty() && !s.buffer.HasSelection()) {
    if (truncated) NotifyParent(hwnd, EN_MAXTEXT);
    return false;
  }
  EditBuffer before;
  try {
    // The whole buffer is copied to undo a change that does not fit, at a cost that grows with the
    // text. The copy is made inside the try as it can run out of memory too.
    before = s.buffer;
    s.buffer.Replace(text, undo);
  } catch (const std::bad_alloc&) {
    NotifyParent(hwnd, EN_ERRSPACE);
    return false;
  }
  if (!Fits(hwnd, s)) {
    s.buffer = before;
    // Fits may have left the layout of the refused text in lines, whose offsets can run past the
    // end of the restored buffer.
    Relayout(hwnd, s);
    NotifyParent(hwnd, EN_MAXTEXT);
    return false;
  }
  s.modified = true;
  s.preferredX = -1;
  TextChanged(hwnd, state, true);
  if (truncated && s.alive) NotifyParent(hwnd, EN_MAXTEXT);
  return true;
}

void Erase(HWND hwnd, const std::shared_ptr<EditState>& state, size_t from, size_t to) {
  EditState& s = *state;
  if (StyleOf(hwnd) & ES_READONLY) {
    Beep();
    return;
  }
  // An empty range, such as Backspace at the start of the text, ends here without marking the text
  // modified or telling the parent.
  if (from == to) return;
  // The range is made the selection because Replace works on the selection; replacing it with
  // nothing is the deletion.
  s.buffer.SetSelection(from, to);
  s.buffer.Replace("", EditBuffer::Undo::kNew);
  s.modified = true;
  s.preferredX = -1;
  TextChanged(hwnd, state, true);
}

void Copy(HWND hwnd, const EditState& s) {
  if (!s.buffer.HasSelection() || s.password) return;
  const std::string text = s.buffer.Text().substr(s.buffer.SelMin(), s.buffer.SelMax() - s.buffer.SelMin());
  if (!OpenClipboard(hwnd)) return;
  // Emptying makes this window the clipboard's owner, which has to happen between opening it and
  // setting the data.
  EmptyClipboard();
  // Clipboard data has to be a movable block, and CF_TEXT ends with a zero byte, hence the extra
  // one.
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // Once SetClipboardData succeeds the block belongs to the system and must not be freed; after
    // a failure it is still ours.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
}

void Paste(HWND hwnd, const std::shared_ptr<EditState>& state) {
  if (!OpenClipboard(hwnd)) return;
  std::string text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
      // The length is bounded by the block's size, since another program may have put text there
      // without its final zero. The block stays the clipboard's, so it is unlocked but not freed.
      text.assign(bytes, strnlen(bytes, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  // Closed before Insert, which notifies the parent; a handler there may want to open the
  // clipboard itself.
  CloseClipboard();
  if (!text.empty()) Insert(hwnd, state, std::move(text), EditBuffer::Undo::kNew);
}

void Cut(HWND hwnd, const std::shared_ptr<EditState>& state) {
  EditState& s = *state;
  if (!s.buffer.HasSelection()) return;
  if (StyleOf(hwnd) & ES_READONLY) {
    Beep();
    return;
  }
  Copy(hwnd, s);
  Erase(hwnd, state, s.buffer.SelMin(), s.buffer.SelMax());
}

void Undo(HWND hwnd, const std::shared_ptr<EditState>& state) {
  EditState& s = *state;
  if (StyleOf(hwnd) & ES_READONLY) return;
  if (!s.buffer.UndoLast()) return;
  s.modified = true;
  TextChanged(hwnd, state, true);
}

// Moves the caret; with `extend` the anchor stays.
void MoveCaret(HWND hwnd, EditState& s, size_t pos, bool extend, bool keepColumn = false) {
  // The first argument is the anchor, the second the caret. With the anchor at 2 and the caret at
  // 5, moving to 7 selects 2 to 7 when extending, and otherwise leaves an empty selection at 7.
  s.buffer.SetSelection(extend ? s.buffer.Anchor() : pos, pos);
  if (!keepColumn) s.preferredX = -1;
  ScrollToCaret(hwnd, s);
  Redraw(hwnd);
}

size_t LineStep(HWND hwnd, EditState& s, int delta) {
  const size_t caret = s.buffer.Caret();
  const size_t index = LineOf(s.lines, caret);
  const long long target = std::clamp<long long>(static_cast<long long>(index) + delta, 0,
                                                 static_cast<long long>(s.lines.size()) - 1);
  if (s.preferredX < 0) s.preferredX = PosToPoint(hwnd, s, caret).x;
  const int y = PosToPoint(hwnd, s, s.lines[static_cast<size_t>(target)].start).y;
  // Aims at the middle of the target line, so rounding cannot land on a neighbour. The line may be
  // out of view, which gives a y outside the control; PointToPos turns that back into the right
  // row.
  return PointToPos(hwnd, s, POINT{s.preferredX, y + s.lineHeight / 2});
}

void OnKeyDown(HWND hwnd, const std::shared_ptr<EditState>& state, WPARAM key) {
  EditState& s = *state;
  const DWORD style = StyleOf(hwnd);
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool multi = IsMulti(style);
  EditBuffer& b = s.buffer;
  // The line of the caret as it was when the key arrived. The cases below use it before they move
  // the caret, after which it may no longer match.
  const size_t line = LineOf(s.lines, b.Caret());
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
      // The arrows move as the text is seen: a selection collapses to its end on that side, the
      // caret steps to the next caret place that way, and off the line's end to the next line.
      const int direction = key == VK_RIGHT ? 1 : -1;
      if (b.HasSelection() && !shift) {
        const int anchorX = PosToPoint(hwnd, s, b.Anchor()).x, caretX = PosToPoint(hwnd, s, b.Caret()).x;
        size_t to = direction < 0 ? b.SelMin() : b.SelMax();
        // Picks the end that lies on the arrow's side of the screen. With the anchor at x 10 and
        // the caret at x 40, Left takes the anchor and Right the caret; when both stand at the
        // same x, the order in the text decides.
        if (anchorX != caretX) to = (caretX < anchorX) == (direction < 0) ? b.Caret() : b.Anchor();
        MoveCaret(hwnd, s, to, false);
      } else if (ctrl) {
        MoveCaret(hwnd, s, direction < 0 ? b.WordLeft(b.Caret()) : b.WordRight(b.Caret()), shift);
      } else {
        size_t to = VisualStep(s, b.Caret(), direction);
        if (to == std::string::npos) {
          const EditLine& at = s.lines[line];
          // On an empty line start and end are the same position, so the arrow's direction has to
          // say whether to go to the previous or the next line.
          if (at.start == at.end)
            to = direction < 0 ? b.Prev(b.Caret()) : b.Next(b.Caret());
          else
            to = b.Caret() == at.end     ? b.Next(b.Caret())
                 : b.Caret() == at.start ? b.Prev(b.Caret())
                                         : b.Caret();
        }
        MoveCaret(hwnd, s, to, shift);
      }
      return;
    }
    case VK_UP:
    case VK_DOWN:
      if (!multi) {
        OnKeyDown(hwnd, state, key == VK_UP ? VK_LEFT : VK_RIGHT);
        return;
      }
      // The last argument keeps preferredX, which LineStep has just set or used; without it
      // repeated presses would drift to the end of each short line.
      MoveCaret(hwnd, s, LineStep(hwnd, s, key == VK_UP ? -1 : 1), shift, true);
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (!multi) return;
      MoveCaret(hwnd, s, LineStep(hwnd, s, (key == VK_PRIOR ? -1 : 1) * VisibleLines(hwnd, s)), shift, true);
      return;
    case VK_HOME:
      MoveCaret(hwnd, s, (ctrl || !multi) ? 0 : s.lines[line].start, shift);
      return;
    case VK_END:
      MoveCaret(hwnd, s, (ctrl || !multi) ? b.Size() : s.lines[line].end, shift);
      return;
    case VK_DELETE:
      if (shift) {
        Cut(hwnd, state);
      } else if (b.HasSelection()) {
        Erase(hwnd, state, b.SelMin(), b.SelMax());
      } else {
        Erase(hwnd, state, b.Caret(), ctrl ? b.WordRight(b.Caret()) : b.Next(b.Caret()));
      }
      return;
    case VK_INSERT:
      if (ctrl)
        Copy(hwnd, s);
      else if (shift)
        Paste(hwnd, state);
      return;
    default:
      return;
  }
}

void Char(HWND hwnd, const std::shared_ptr<EditState>& state, char32_t ch) {
  EditState& s = *state;
  EditBuffer& b = s.buffer;
  const bool multi = IsMulti(StyleOf(hwnd));
  switch (ch) {
    case 0x01:  // Ctrl+A
      // This scrolls to the end and forgets the kept column. Selecting from 0 afterwards leaves
      // the caret at the end, so no second scroll is needed.
      MoveCaret(hwnd, s, b.Size(), false);
      b.SetSelection(0, b.Size());
      Redraw(hwnd);
      return;
    case 0x03:  // Ctrl+C
      Copy(hwnd, s);
      return;
    case 0x16:  // Ctrl+V
      Paste(hwnd, state);
      return;
    case 0x18:  // Ctrl+X
      Cut(hwnd, state);
      return;
    case 0x1A:  // Ctrl+Z
      Undo(hwnd, state);
      return;
    case 0x08:  // Backspace
      if (b.HasSelection())
        Erase(hwnd, state, b.SelMin(), b.SelMax());
      else
        Erase(hwnd, state, b.Prev(b.Caret()), b.Caret());
      return;
    case 0x7F:  // Ctrl+Backspace: the word before
      Erase(hwnd, state, b.WordLeft(b.Caret()), b.HasSelection() ? b.SelMax() : b.Caret());
      return;
    case '\r':
    case '\n':
      // A break is stored as two bytes whichever of the two characters arrived, and as an undo
      // step of its own. A single-line edit ignores it without a beep.
      if (multi) Insert(hwnd, state, "\r\n", EditBuffer::Undo::kNew);
      return;
    case '\t':
      if (multi) Insert(hwnd, state, "\t", EditBuffer::Undo::kTyping);
      return;
    default:
      break;
  }
  // Control characters with no case above, such as Escape, must not end up in the text.
  if (ch < 0x20) return;
  std::string text;
  utf8::AppendCodePoint(text, ch);
  Insert(hwnd, state, std::move(text), EditBuffer::Undo::kTyping);
}

void PaintText(HWND hwnd, HDC dc, const EditState& s);

// Composing, the field shows its text with the composition in it (ComposedView), the composition
// underlined.
void Paint(HWND hwnd, HDC dc, const EditState& s) {
  if (s.composition.text.empty()) {
    PaintText(hwnd, dc, s);
    return;
  }
  const EditState view = ComposedView(hwnd, s);
  PaintText(hwnd, dc, view);
  const size_t from = CompositionPos(s);
  // The range is in the view's text, where the composition stands in place of the selection, and
  // not in the text of s.
  const size_t to = from + s.composition.text.size();
  Selected font(dc, FontOrDefault(view.font));
  const COLORREF ink = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  const RECT format = FormatRect(hwnd, view);
  SaveDC(dc);
  // Keeps the underline of a scrolled composition out of the margins.
  IntersectClipRect(dc, format.left, format.top, format.right, format.bottom);
  for (size_t i = LineOf(view.lines, from); i < view.lines.size() && view.lines[i].start <= to; ++i) {
    const EditLine& line = view.lines[i];
    // Skips a line that ends where the composition begins, as nothing of it is on that line,
    // except an empty line standing exactly there.
    if (line.end <= from && !(line.start == line.end && line.start == from)) continue;
    const POINT origin = LineOrigin(hwnd, dc, view, i);
    const InDirection direction(dc, view, line);
    const std::vector<gdi::CharPlace> places =
        PlacesOf(dc, view, std::string_view(view.buffer.Text()).substr(line.start, line.end - line.start));
    const int a = CaretX(places, std::max(from, line.start) - line.start);
    const int b = CaretX(places, std::min(to, line.end) - line.start);
    const int bottom = origin.y + view.lineHeight;
    // The two ends are ordered first, since in text read right to left the end of the composition
    // lies left of its start. The line is 1 pixel thick, at the foot of the text line.
    gdi::FillSolidRect(dc, RECT{origin.x + std::min(a, b), bottom - 1, origin.x + std::max(a, b), bottom},
                       ink);
  }
  RestoreDC(dc, -1);
}

void PaintText(HWND hwnd, HDC dc, const EditState& s) {
  const DWORD style = StyleOf(hwnd);
  const bool disabled = !IsWindowEnabled(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH brush =
      ControlColorBrush(hwnd, dc, (disabled || (style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillBackground(hwnd, dc, brush, client);
  Selected font(dc, FontOrDefault(s.font));
  // Read after ControlColorBrush, since a parent that answers the colour message may set the text
  // colour and background mode on this DC. Every run sets them again, as drawing the selection
  // changes both.
  const COLORREF text = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
  const int mode = GetBkMode(dc);
  const bool showSelection = s.buffer.HasSelection() && (s.focused || (style & ES_NOHIDESEL)) && !disabled;
  const RECT format = FormatRect(hwnd, s);
  SaveDC(dc);
  // Sideways the text keeps to the format rectangle, but up and down it may use the whole client
  // area, so a partly visible last line still shows.
  IntersectClipRect(dc, format.left, client.top, format.right, client.bottom);
  const size_t last =
      IsMulti(style) ? std::min(s.lines.size(), s.firstLine + static_cast<size_t>(VisibleLines(hwnd, s)) + 1)
                     : s.lines.size();
  for (size_t i = IsMulti(style) ? s.firstLine : 0; i < last; ++i) {
    const EditLine& line = s.lines[i];
    const POINT origin = LineOrigin(hwnd, dc, s, i);
    const InDirection direction(dc, s, line);
    const std::string_view all(s.buffer.Text());
    const std::vector<int> ext = ExtentsFor(dc, s, all.substr(line.start, line.end - line.start));
    // Extents are right edges, so a position's x is the entry of the byte before it. For a line
    // starting at 10 with extents 6, 12, 12, position 11 gives 6 and 13 gives 12.
    auto xAt = [&](size_t pos) { return pos <= line.start ? 0 : ext[pos - line.start - 1]; };
    // Three runs: before, inside and after the selection (shaped text: see below).
    const size_t selFrom = showSelection ? std::clamp(s.buffer.SelMin(), line.start, line.end) : line.end;
    const size_t selTo = showSelection ? std::clamp(s.buffer.SelMax(), line.start, line.end) : line.end;
    const std::string whole = Shown(s, all.substr(line.start, line.end - line.start));
    const bool drawnWhole =
        selFrom < selTo && (gdi::NeedsShaping(gdi::DecodeUtf8(whole.data(), whole.size())) ||
                            (line.direction.RightToLeftReading() && !s.password));
    if (drawnWhole) {
      // Shaped text, and a line read right to left, is drawn whole, as cutting it would unjoin or
      // reorder its letters: once as it is, then again in the selection's colours over the
      // selected characters, which stand in as many pieces as the directions cut them into.
      SetTextColor(dc, text);
      SetBkMode(dc, mode);
      TextOut(dc, origin.x, origin.y, whole.c_str(), static_cast<int>(whole.size()));
      std::vector<std::pair<int, int>> pieces;
      for (const gdi::CharPlace& place : PlacesOf(dc, s, all.substr(line.start, line.end - line.start)))
        if (line.start + place.offset >= selFrom && line.start + place.offset < selTo &&
            place.left < place.right)
          pieces.emplace_back(place.left, place.right);
      std::sort(pieces.begin(), pieces.end());
      std::vector<RECT> selected;
      for (const auto& [left, right] : pieces)
        if (!selected.empty() && left <= selected.back().right - origin.x)
          selected.back().right = std::max<LONG>(selected.back().right, origin.x + right);
        else
          selected.push_back(RECT{origin.x + left, origin.y, origin.x + right, origin.y + s.lineHeight});
      for (const RECT& piece : selected) {
        gdi::FillSolidRect(dc, piece, GetSysColor(COLOR_HIGHLIGHT));
        // The saved state undoes the clip after each piece; clips only ever narrow, so the next
        // piece would otherwise be drawn into an empty region.
        SaveDC(dc);
        IntersectClipRect(dc, piece.left, piece.top, piece.right, piece.bottom);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, origin.x, origin.y, whole.c_str(), static_cast<int>(whole.size()));
        RestoreDC(dc, -1);
      }
    }
    const size_t bounds[4] = {line.start, selFrom, selTo, line.end};
    for (int run = 0; run < 3 && !drawnWhole; ++run) {
      const size_t from = bounds[run], to = bounds[run + 1];
      const bool selected = run == 1;
      if (from >= to) continue;
      const std::string shown = Shown(s, all.substr(from, to - from));
      const int x = origin.x + xAt(from);
      if (selected) {
        gdi::FillSolidRect(dc, RECT{x, origin.y, origin.x + xAt(to), origin.y + s.lineHeight},
                           GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkMode(dc, TRANSPARENT);
      } else {
        SetTextColor(dc, text);
        SetBkMode(dc, mode);
      }
      TextOut(dc, x, origin.y, shown.c_str(), static_cast<int>(shown.size()));
    }
    // A selected line break shows as a little block after the line.
    if (showSelection && s.buffer.SelMin() <= line.end && s.buffer.SelMax() > line.end &&
        line.next > line.end) {
      const int x = origin.x + xAt(line.end);
      gdi::FillSolidRect(dc, RECT{x, origin.y, x + 4, origin.y + s.lineHeight}, GetSysColor(COLOR_HIGHLIGHT));
    }
  }
  RestoreDC(dc, -1);
}

void SetFontOf(HWND hwnd, EditState& s, HFONT font, bool redraw) {
  s.font = font;
  s.lineHeight = LineHeightOf(font);
  // The margins follow the font (EC_USEFONTINFO): a little air on each side.
  MeasureDc dc(font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc.Dc(), &tm);
  // An average width of 6 gives margins of 2; very narrow fonts still get 1. This has to come
  // before Relayout, as the margins set the width to wrap at.
  s.leftMargin = s.rightMargin = std::max(1, static_cast<int>(tm.tmAveCharWidth / 3));
  Relayout(hwnd, s);
  if (s.focused) {
    // A caret's height is fixed when it is created, so a new line height needs a new caret, which
    // starts hidden. ScrollToCaret below puts it in place.
    DestroyCaret();
    CreateCaret(hwnd, nullptr, 1, s.lineHeight);
    ShowCaret(hwnd);
  }
  ScrollToCaret(hwnd, s);
  if (redraw) Redraw(hwnd);
}

LRESULT GetLine(const EditState& s, bool multi, WPARAM index, LPSTR buffer) {
  if (!buffer) return 0;
  WORD max = 0;
  // The caller gives the buffer's capacity in its first two bytes, which the text then overwrites.
  // They are copied out because the buffer need not be aligned for a WORD. No final zero is
  // written; the returned count is the length.
  std::memcpy(&max, buffer, sizeof max);
  const size_t i = multi ? static_cast<size_t>(index) : 0;
  if (i >= s.lines.size()) return 0;
  const EditLine& line = s.lines[i];
  size_t n = std::min<size_t>(line.end - line.start, max);
  if (n < line.end - line.start) n = CharStart(std::string_view(s.buffer.Text()).substr(line.start), n);
  std::memcpy(buffer, s.buffer.Text().data() + line.start, n);
  return static_cast<LRESULT>(n);
}

void VScroll(HWND hwnd, EditState& s, WORD request, int thumb) {
  const long long visible = VisibleLines(hwnd, s);
  // Signed, so that a step up from the first line can go below zero and be clamped instead of
  // wrapping.
  long long first = static_cast<long long>(s.firstLine);
  switch (request) {
    case SB_LINEUP:
      --first;
      break;
    case SB_LINEDOWN:
      ++first;
      break;
    case SB_PAGEUP:
      first -= visible;
      break;
    case SB_PAGEDOWN:
      first += visible;
      break;
    case SB_TOP:
      first = 0;
      break;
    case SB_BOTTOM:
      first = static_cast<long long>(s.lines.size());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      first = thumb;
      break;
    default:
      return;
  }
  // The last possible top line still fills the view: 100 lines with 10 visible stop at 90, and
  // fewer lines than fit stay at 0. SB_BOTTOM overshoots on purpose of this clamp.
  first = std::clamp<long long>(first, 0,
                                std::max<long long>(0, static_cast<long long>(s.lines.size()) - visible));
  if (static_cast<size_t>(first) == s.firstLine) return;
  s.firstLine = static_cast<size_t>(first);
  UpdateScrollBars(hwnd, s);
  // The caret keeps its place in the text, but that place has moved on the screen.
  PlaceCaret(hwnd, s);
  Redraw(hwnd);
}

void HScroll(HWND hwnd, EditState& s, WORD request, int thumb) {
  const RECT r = FormatRect(hwnd, s);
  const int width = r.right - r.left;
  int x = s.scrollX;
  switch (request) {
    case SB_LINELEFT:
      x -= 8;
      break;
    case SB_LINERIGHT:
      x += 8;
      break;
    case SB_PAGELEFT:
      x -= width;
      break;
    case SB_PAGERIGHT:
      x += width;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      x = thumb;
      break;
    case SB_LEFT:
      x = 0;
      break;
    default:
      return;
  }
  x = std::max(0, x);
  if (x == s.scrollX) return;
  s.scrollX = x;
  UpdateScrollBars(hwnd, s);
  PlaceCaret(hwnd, s);
  Redraw(hwnd);
}

LRESULT DlgCode(HWND hwnd, const EditState& s, const MSG* msg) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (IsMulti(StyleOf(hwnd))) {
    code |= DLGC_WANTALLKEYS;
    // Enter without ES_WANTRETURN, Escape and Tab still belong to the dialog.
    if (msg && msg->message == WM_KEYDOWN &&
        ((msg->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN)) || msg->wParam == VK_ESCAPE ||
         msg->wParam == VK_TAB))
      code &= ~DLGC_WANTALLKEYS;
  }
  // A combo box's edit takes Enter and Escape while the list is dropped.
  if (s.inCombo && SendMessage(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0)) code |= DLGC_WANTALLKEYS;
  return code;
}

// Keys a combo box's edit passes to its combo box.
bool ForwardToCombo(HWND hwnd, const EditState& s, UINT message, WPARAM key) {
  if (!s.inCombo) return false;
  HWND combo = GetParent(hwnd);
  bool forward = false;
  if (message == WM_SYSKEYDOWN) {
    // Alt with an arrow, which opens or closes the list, arrives as a system key.
    forward = key == VK_UP || key == VK_DOWN;
  } else if (message == WM_KEYDOWN) {
    // Enter and Escape go to the combo box just while its list is down; otherwise they stay with
    // the edit. A forwarded key is not handled here as well, so Up and Down never move the caret
    // in a combo box's edit.
    forward = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_F4 ||
              ((key == VK_RETURN || key == VK_ESCAPE) && SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  }
  if (forward) SendMessage(combo, message, key, 0);
  return forward;
}

bool IsComboParent(HWND parent) {
  char name[16] = {};
  return parent && GetClassName(parent, name, sizeof name) && std::strcmp(name, WC_COMBOBOX) == 0;
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A copy of the shared pointer, so the state outlives WM_NCDESTROY arriving in the middle of
  // another message. Messages that come before WM_NCCREATE have no state yet and take the default
  // path.
  auto state = States().Find(hwnd);
  if (!state) {
    if (message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    state = States().Create(hwnd);
  }
  EditState& s = *state;
  EditBuffer& b = s.buffer;
  const DWORD style = StyleOf(hwnd);
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs->style & ES_PASSWORD) s.password = U'*';
      s.inCombo = IsComboParent(cs->hwndParent);
      // The name may be a resource number in place of a pointer, which must not be read as a
      // string.
      if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) b.SetText(cs->lpszName);
      s.lineHeight = LineHeightOf(nullptr);
      s.lines = {EditLine{0, b.Size(), b.Size()}};
      return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      HideEditBalloon(hwnd);
      States().Remove(hwnd);
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE:
      SetFontOf(hwnd, s, nullptr, false);
      return 0;
    case WM_SIZE:
      Relayout(hwnd, s);
      ScrollToCaret(hwnd, s);
      Redraw(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // PaintText fills the background itself; erasing here as well would make the control
      // flicker.
      return TRUE;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      const bool hide = s.focused && message == WM_PAINT;
      // The caret is drawn by inverting pixels, so painting under a visible one would leave
      // traces. The inner block ends the paint before the caret comes back.
      if (hide) HideCaret(hwnd);
      {
        PaintDc paint(hwnd, wParam);
        Paint(hwnd, paint.Dc(), s);
      }
      if (hide) ShowCaret(hwnd);
      return 0;
    }
    case WM_GETDLGCODE:
      return DlgCode(hwnd, s, reinterpret_cast<const MSG*>(lParam));
    case WM_SETFONT:
      SetFontOf(hwnd, s, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SETTEXT: {
      b.SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      s.modified = false;
      s.scrollX = 0;
      s.firstLine = 0;
      TextChanged(hwnd, state, true);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPSTR>(lParam);
      if (!out || wParam == 0) return 0;
      // The caller's size includes the final zero: a size of 5 with 10 bytes of text gives at most
      // 4 bytes, fewer if the cut would split a character.
      size_t n = std::min<size_t>(b.Size(), wParam - 1);
      if (n < b.Size()) n = CharStart(b.Text(), n);
      std::memcpy(out, b.Text().data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(b.Size());
    case WM_SETFOCUS:
      // Set before PlaceCaret, which does nothing without the focus; the caret must likewise exist
      // before it can be placed.
      s.focused = true;
      CreateCaret(hwnd, nullptr, 1, s.lineHeight);
      PlaceCaret(hwnd, s);
      ShowCaret(hwnd);
      Redraw(hwnd);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_IME_COMPOSITION: {
      // Password and read-only edits count as composing nothing, so the text being composed is
      // never shown in them.
      Composition now = s.password || (style & ES_READONLY) ? Composition{} : CompositionOf(hwnd);
      if (now.text == s.composition.text && now.caret == s.composition.caret) return 0;
      s.composition = std::move(now);
      if (!s.composition.text.empty()) ScrollToCaret(hwnd, s);
      PlaceCaret(hwnd, s);
      Redraw(hwnd);
      return 0;
    }
    case WM_KILLFOCUS:
      HideEditBalloon(hwnd);
      s.composition = {};
      s.focused = false;
      s.tracking = false;
      DestroyCaret();
      Redraw(hwnd);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!s.focused) SetFocus(hwnd);
      // SetFocus runs the parent's EN_SETFOCUS handler before it returns, and that may destroy the
      // control or move the focus elsewhere.
      if (!s.alive || !s.focused) return 0;
      const size_t pos = PointToPos(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (message == WM_LBUTTONDBLCLK) {
        size_t from = 0, to = 0;
        b.WordAt(pos, &from, &to);
        b.SetSelection(from, to);
        ScrollToCaret(hwnd, s);
        Redraw(hwnd);
        return 0;
      }
      MoveCaret(hwnd, s, pos, (wParam & MK_SHIFT) != 0);
      s.tracking = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.tracking) {
        const size_t pos = PointToPos(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (pos != b.Caret()) MoveCaret(hwnd, s, pos, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.tracking) {
        // Cleared before the capture is released, since releasing it sends WM_CAPTURECHANGED back
        // here.
        s.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      s.tracking = false;
      return 0;
    case WM_MOUSEWHEEL:
      if (IsMulti(style)) {
        // The high word is signed and whole notches count: 240 gives 2, or 6 lines up, and -120
        // gives 3 lines down; less than a notch gives 0.
        const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
        for (int i = 0; i < std::abs(notches) * kWheelLines; ++i)
          VScroll(hwnd, s, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (ForwardToCombo(hwnd, s, message, wParam)) return 0;
      if (message == WM_KEYDOWN) {
        OnKeyDown(hwnd, state, wParam);
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
      if (s.inCombo && (wParam == '\r' || wParam == 0x1B)) return 0;
      Char(hwnd, state, static_cast<char32_t>(wParam));
      return 0;
    case WM_VSCROLL:
      NotifyParent(hwnd, EN_VSCROLL);
      if (s.alive) VScroll(hwnd, s, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case WM_HSCROLL:
      NotifyParent(hwnd, EN_HSCROLL);
      if (s.alive) HScroll(hwnd, s, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case WM_COPY:
      Copy(hwnd, s);
      return 0;
    case WM_CUT:
      Cut(hwnd, state);
      return 0;
    case WM_PASTE:
      Paste(hwnd, state);
      return 0;
    case WM_CLEAR:
      if (b.HasSelection()) Erase(hwnd, state, b.SelMin(), b.SelMax());
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!b.CanUndo()) return FALSE;
      Undo(hwnd, state);
      return TRUE;
    case EM_CANUNDO:
      return b.CanUndo();
    case EM_EMPTYUNDOBUFFER:
      b.EmptyUndo();
      return 0;
    case EM_GETSEL: {
      const DWORD from = static_cast<DWORD>(b.SelMin()), to = static_cast<DWORD>(b.SelMax());
      if (wParam) *reinterpret_cast<LPDWORD>(wParam) = from;
      if (lParam) *reinterpret_cast<LPDWORD>(lParam) = to;
      // The packed result has 16 bits for each end, so a position of 70000 comes back as 65535;
      // the two pointers get the full values.
      return MAKELRESULT(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
    }
    case EM_SETSEL: {
      const long long start = static_cast<int>(wParam), end = static_cast<int>(lParam);
      if (start < 0) {
        b.SetSelection(b.Caret(), b.Caret());  // -1: no selection, the caret stays
      } else {
        // Start 0 with end -1 selects everything. The end becomes the caret, and the view does not
        // scroll to it; EM_SCROLLCARET does that.
        const size_t to = end < 0 ? b.Size() : static_cast<size_t>(end);
        b.SetSelection(static_cast<size_t>(start), to);
      }
      s.preferredX = -1;
      PlaceCaret(hwnd, s);
      Redraw(hwnd);
      return 0;
    }
    case EM_REPLACESEL:
      Insert(hwnd, state, lParam ? reinterpret_cast<LPCSTR>(lParam) : "",
             wParam ? EditBuffer::Undo::kNew : EditBuffer::Undo::kNone, false);
      return 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(s.lines.size());
    case EM_LINEINDEX: {
      const long long line = static_cast<int>(wParam) < 0 ? static_cast<long long>(LineOf(s.lines, b.Caret()))
                                                          : static_cast<int>(wParam);
      if (line >= static_cast<long long>(s.lines.size())) return -1;
      return static_cast<LRESULT>(s.lines[static_cast<size_t>(line)].start);
    }
    case EM_LINELENGTH: {
      const int index = static_cast<int>(wParam);
      if (index < 0) {
        // The unselected characters on the lines the selection touches.
        const EditLine& first = s.lines[LineOf(s.lines, b.SelMin())];
        const EditLine& last = s.lines[LineOf(s.lines, b.SelMax())];
        // For a line of 0 to 10 with 3 to 7 selected this is 3 + 3 = 6. The inner minimum covers a
        // selection ending inside the line break, which would otherwise make the second part wrap.
        return static_cast<LRESULT>((b.SelMin() - first.start) + (last.end - std::min(last.end, b.SelMax())));
      }
      // The index is a position in the text whose line is wanted, not a line number.
      const EditLine& line = s.lines[LineOf(s.lines, std::min<size_t>(static_cast<size_t>(index), b.Size()))];
      return static_cast<LRESULT>(line.end - line.start);
    }
    case EM_GETLINE:
      return GetLine(s, IsMulti(style), wParam, reinterpret_cast<LPSTR>(lParam));
    case EM_LINEFROMCHAR: {
      const int index = static_cast<int>(wParam);
      const size_t pos = index < 0 ? b.SelMin() : std::min<size_t>(static_cast<size_t>(index), b.Size());
      return static_cast<LRESULT>(LineOf(s.lines, pos));
    }
    case EM_LIMITTEXT:
      // Zero asks for the largest limit of the style. Text already longer than a new limit is
      // kept; Insert just finds no room for more.
      s.limit = wParam ? static_cast<UINT>(wParam) : (IsMulti(style) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s.limit);
    case EM_SHOWBALLOONTIP: {
      const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(lParam);
      if (tip == nullptr || tip->cbStruct < sizeof(EDITBALLOONTIP) || tip->pszText == nullptr) return FALSE;
      std::string text =
          tip->pszTitle != nullptr && *tip->pszTitle ? utf8::FromWide(tip->pszTitle) + "\n" : "";
      text += utf8::FromWide(tip->pszText);
      ShowEditBalloon(hwnd, text);
      return TRUE;
    }
    case EM_HIDEBALLOONTIP:
      HideEditBalloon(hwnd);
      return TRUE;
    case EM_SETMARGINS: {
      if (wParam == EC_USEFONTINFO) {
        SetFontOf(hwnd, s, s.font, true);
        return 0;
      }
      if (wParam & EC_LEFTMARGIN) s.leftMargin = LOWORD(lParam);
      if (wParam & EC_RIGHTMARGIN) s.rightMargin = HIWORD(lParam);
      Relayout(hwnd, s);
      ScrollToCaret(hwnd, s);
      Redraw(hwnd);
      return 0;
    }
    case EM_GETMARGINS:
      return MAKELRESULT(s.leftMargin, s.rightMargin);
    case EM_GETMODIFY:
      return s.modified;
    case EM_SETMODIFY:
      s.modified = wParam != 0;
      return 0;
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, s);
      return TRUE;
    case EM_SETREADONLY:
      SetWindowLong(hwnd, GWL_STYLE,
                    static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      if (s.focused) user::detail::TellTextInput();
      Redraw(hwnd);
      return TRUE;
    case EM_SETPASSWORDCHAR:
      s.password = static_cast<char32_t>(wParam);
      SetWindowLong(hwnd, GWL_STYLE,
                    static_cast<LONG>(wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
      // Marks and letters differ in width, so a wrapped text breaks elsewhere once the mark
      // changes.
      Relayout(hwnd, s);
      ScrollToCaret(hwnd, s);
      Redraw(hwnd);
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<LRESULT>(s.password);
    case EM_GETFIRSTVISIBLELINE:
      if (IsMulti(style)) return static_cast<LRESULT>(s.firstLine);
      // A single-line edit has no top line to report; the answer is the character at the left edge
      // of the format rectangle.
      return static_cast<LRESULT>(PointToPos(hwnd, s, POINT{FormatRect(hwnd, s).left, 0}));
    case EM_LINESCROLL:
      if (!IsMulti(style)) return FALSE;
      // Sent through the thumb path so that VScroll's clamping applies to the relative step too.
      VScroll(hwnd, s, SB_THUMBPOSITION, static_cast<int>(s.firstLine) + static_cast<int>(lParam));
      if (wParam)
        HScroll(hwnd, s, SB_THUMBPOSITION, s.scrollX + static_cast<int>(wParam) * LineHeightOf(s.font) / 2);
      return TRUE;
    case EM_SCROLL: {
      if (!IsMulti(style)) return FALSE;
      const size_t before = s.firstLine;
      VScroll(hwnd, s, static_cast<WORD>(wParam), 0);
      return MAKELRESULT(static_cast<WORD>(static_cast<int>(s.firstLine) - static_cast<int>(before)), TRUE);
    }
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd, s);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (lParam) {
        s.customRect = *reinterpret_cast<const RECT*>(lParam);
        s.hasCustomRect = true;
      } else {
        s.hasCustomRect = false;
      }
      Relayout(hwnd, s);
      ScrollToCaret(hwnd, s);
      // EM_SETRECTNP skips this redraw; the control is then invalidated only if ScrollToCaret had
      // to move the view.
      if (message == EM_SETRECT) Redraw(hwnd);
      return 0;
    case EM_POSFROMCHAR: {
      const POINT p = PosToPoint(hwnd, s, std::min<size_t>(static_cast<size_t>(wParam), b.Size()));
      return MAKELRESULT(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
      const size_t pos = PointToPos(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return MAKELRESULT(static_cast<WORD>(pos), static_cast<WORD>(LineOf(s.lines, pos)));
    }
    case EM_FMTLINES:
    case EM_SETTABSTOPS:
    case EM_SETWORDBREAKPROC:
    case EM_GETWORDBREAKPROC:
    case EM_GETHANDLE:
    case EM_SETHANDLE:
    case EM_GETTHUMB:
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace pictavo::user::controls
