/*
 * Keeps an edit's text as UTF-8 with a selection of two byte offsets and one saved state for undo,
 * and cuts text into display lines. Replace puts new text over the selection, and UndoLast
 * exchanges the present state with the saved one. The word moves step by whole clusters through
 * Next and Prev and leave the selection alone. BreakLines and LineOf hold no state, so their lines
 * fit only the text they were made from.
 */
#include "platform/user/EditModel.h"

#include <algorithm>
#include <cwctype>

#include "platform/gdi/Shaping.h"
#include "platform/user/ControlsInternal.h"

namespace pictavo::user::controls {
namespace {

enum class CharClass { kBlank, kWord, kMark, kBreak };

// The no-break space must be tested before the 0x80 rule, which would make it a word character.
// That rule also keeps std::iswalnum to ASCII.
CharClass ClassOf(char32_t cp) {
  if (cp == '\r' || cp == '\n') return CharClass::kBreak;
  if (cp == ' ' || cp == '\t' || cp == 0xA0) return CharClass::kBlank;
  if (cp >= 0x80 || std::iswalnum(static_cast<wint_t>(cp)) || cp == '_') return CharClass::kWord;
  return CharClass::kMark;
}

}  // namespace

void EditBuffer::SetText(std::string text) {
  m_text = std::move(text);
  m_anchor = m_caret = 0;
  EmptyUndo();
}

// Offsets past the end are clamped and ones inside a character go to its start. The anchor may lie
// after the caret. The next typed character takes a snapshot of its own.
void EditBuffer::SetSelection(size_t anchor, size_t caret) {
  m_anchor = CharStart(m_text, std::min(anchor, m_text.size()));
  m_caret = CharStart(m_text, std::min(caret, m_text.size()));
  m_typingOpen = false;
}

// Typing that goes on where the last typed text ended keeps the snapshot from the start of the
// run: a, b and c typed into an empty text go with one UndoLast.
void EditBuffer::Replace(std::string_view text, Undo undo) {
  const bool continues = undo == Undo::kTyping && m_typingOpen && m_caret == m_typingEnd && !HasSelection();
  if (undo != Undo::kNone && !continues) {
    m_hasUndo = true;
    m_undoText = m_text;
    m_undoAnchor = m_anchor;
    m_undoCaret = m_caret;
  }
  const size_t from = SelMin();
  m_text.replace(from, SelMax() - from, text);
  m_anchor = m_caret = from + text.size();
  m_typingOpen = undo == Undo::kTyping;
  m_typingEnd = m_caret;
}

// Swapping keeps the undone state, so a second call brings it back.
bool EditBuffer::UndoLast() {
  if (!m_hasUndo) return false;
  std::swap(m_text, m_undoText);
  std::swap(m_anchor, m_undoAnchor);
  std::swap(m_caret, m_undoCaret);
  m_typingOpen = false;
  return true;
}

void EditBuffer::EmptyUndo() {
  m_hasUndo = false;
  m_undoText.clear();
  m_undoText.shrink_to_fit();
  m_typingOpen = false;
}

// Both ends of the text count as starts, which stops the loops in Next and Prev.
bool EditBuffer::IsClusterStart(size_t pos) const {
  if (pos == 0 || pos >= m_text.size()) return true;
  const size_t before = PrevChar(m_text, pos);
  const char32_t c = CharAt(m_text, pos), previous = CharAt(m_text, before);
  if (previous == '\r' && c == '\n') return false;
  if (gdi::IsRegionalIndicator(c) && gdi::IsRegionalIndicator(previous)) {
    // Flags pair from the start of the run of indicators.
    size_t run = 0;
    for (size_t at = pos; at > 0 && gdi::IsRegionalIndicator(CharAt(m_text, PrevChar(m_text, at)));
         at = PrevChar(m_text, at))
      ++run;
    // Of four indicators in a row, 4 bytes each, offset 8 has two before it and starts the second
    // flag; offset 4 has one and lies inside the first.
    return run % 2 == 0;
  }
  return !gdi::ContinuesCluster(previous, c);
}

size_t EditBuffer::Next(size_t pos) const {
  // A step goes over what the user sees as one character: CR LF, an emoji sequence, a letter
  // with its marks.
  if (pos >= m_text.size()) return m_text.size();
  do pos = NextChar(m_text, pos);
  while (!IsClusterStart(pos));
  return pos;
}

size_t EditBuffer::Prev(size_t pos) const {
  if (pos == 0) return 0;
  do pos = PrevChar(m_text, pos);
  while (!IsClusterStart(pos));
  return pos;
}

// In "foo, bar" offset 8 goes to 5, then over the blank and the comma to 3, then to 0.
size_t EditBuffer::WordLeft(size_t pos) const {
  // Back over blanks, then over the run before them.
  while (pos > 0 && ClassOf(CharAt(m_text, Prev(pos))) == CharClass::kBlank) pos = Prev(pos);
  if (pos == 0) return 0;
  const CharClass run = ClassOf(CharAt(m_text, Prev(pos)));
  if (run == CharClass::kBreak) return Prev(pos);
  while (pos > 0 && ClassOf(CharAt(m_text, Prev(pos))) == run) pos = Prev(pos);
  return pos;
}

size_t EditBuffer::WordRight(size_t pos) const {
  // Past the run at the position, then past the blanks after it.
  if (pos >= m_text.size()) return m_text.size();
  const CharClass run = ClassOf(CharAt(m_text, pos));
  if (run == CharClass::kBreak) return Next(pos);
  if (run != CharClass::kBlank)
    while (pos < m_text.size() && ClassOf(CharAt(m_text, pos)) == run) pos = Next(pos);
  while (pos < m_text.size() && ClassOf(CharAt(m_text, pos)) == CharClass::kBlank) pos = Next(pos);
  return pos;
}

// In "ab cd" offset 5 gives 3 to 5, but offset 2 gives the blank, 2 to 3. An empty line gives an
// empty range.
void EditBuffer::WordAt(size_t pos, size_t* start, size_t* end) const {
  pos = CharStart(m_text, std::min(pos, m_text.size()));
  // At the end of a word (or of the text) the word before is meant.
  if (pos == m_text.size() || ClassOf(CharAt(m_text, pos)) == CharClass::kBreak) {
    if (pos > 0 && ClassOf(CharAt(m_text, Prev(pos))) != CharClass::kBreak) pos = Prev(pos);
  }
  if (pos >= m_text.size() || ClassOf(CharAt(m_text, pos)) == CharClass::kBreak) {
    *start = *end = pos;
    return;
  }
  const CharClass run = ClassOf(CharAt(m_text, pos));
  size_t s = pos;
  while (s > 0 && ClassOf(CharAt(m_text, Prev(s))) == run) s = Prev(s);
  size_t e = pos;
  while (e < m_text.size() && ClassOf(CharAt(m_text, e)) == run) e = Next(e);
  *start = s;
  *end = e;
}

gdi::ParagraphDirection DirectionOfParagraph(std::string_view paragraph) {
  return gdi::ParagraphDirection::Of(gdi::DecodeUtf8(paragraph.data(), paragraph.size()));
}

// A width of 0 or less turns wrapping off. Even an empty text yields one line.
std::vector<EditLine> BreakLines(std::string_view text, int width, const ExtentsOf& extents) {
  std::vector<EditLine> lines;
  size_t start = 0;
  for (;;) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    size_t next = end;
    if (next < text.size())
      next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
    const size_t firstLine = lines.size();
    // Wrap the paragraph [start, end).
    if (width > 0 && end > start) {
      const std::string_view paragraph = text.substr(start, end - start);
      const std::vector<int> ext = extents(paragraph);
      size_t from = 0;
      while (from < paragraph.size()) {
        // Extents run from the paragraph's start, so what earlier lines took is subtracted.
        const int base = from ? ext[from - 1] : 0;
        size_t fit = from;  // bytes that fit
        while (fit < paragraph.size()) {
          const size_t after = NextChar(paragraph, fit);
          if (ext[after - 1] - base > width) break;
          fit = after;
        }
        if (fit >= paragraph.size()) break;
        // Break after the last blank that fits; blanks right after the fitting part stay on the
        // line too.
        size_t breakAt = fit;
        // With characters 10 wide, "ab cd" at width 20 fits 2 bytes, and the blank after them
        // moves the break to 3. At width 30 the blank itself fits, and the search below finds 3 as
        // well.
        size_t scan = fit;
        while (scan < paragraph.size() && paragraph[scan] == ' ') scan = NextChar(paragraph, scan);
        if (scan > fit) {
          breakAt = scan;
        } else {
          size_t blank = std::string_view::npos;
          for (size_t i = from; i < fit; i = NextChar(paragraph, i))
            if (paragraph[i] == ' ' || paragraph[i] == '\t') blank = i;
          if (blank != std::string_view::npos) breakAt = NextChar(paragraph, blank);
          if (breakAt == from) breakAt = NextChar(paragraph, from);  // at least one character a line
        }
        // When this break would use up the paragraph, the push after the loop makes the last line,
        // which also takes in the line break.
        if (breakAt >= paragraph.size()) break;
        lines.push_back(EditLine{start + from, start + breakAt, start + breakAt});
        from = breakAt;
      }
      lines.push_back(EditLine{start + from, end, next});
    } else {
      lines.push_back(EditLine{start, end, next});
    }
    const gdi::ParagraphDirection direction = DirectionOfParagraph(text.substr(start, end - start));
    for (size_t i = firstLine; i < lines.size(); ++i) lines[i].direction = direction;
    if (end >= text.size()) break;
    start = next;
    if (start >= text.size()) {
      lines.push_back(EditLine{start, start, start});  // the empty line after a final break
      break;
    }
  }
  return lines;
}

// Searching from the end gives an offset where a wrapped line breaks to the line that starts
// there.
size_t LineOf(const std::vector<EditLine>& lines, size_t pos) {
  for (size_t i = lines.size(); i-- > 0;)
    if (pos >= lines[i].start) return i;
  return 0;
}

}  // namespace pictavo::user::controls
