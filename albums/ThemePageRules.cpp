/*
 * Reads the title effect list from XML into fixed-size records, formats two texts and computes the
 * theme page's geometry. ReadTitleEffectList checks and orders the items first, then fills each
 * record through CopyTextField, which relies on BoundaryPrefix to cut only between characters. The
 * layout functions work purely on the sizes passed in and move no window; TitlePageLeastWidth is
 * derived from TitlePageShift, so the two cannot disagree.
 */
#include "albums/ThemePageRules.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "modules/xml/XMLParse.h"
#include "platform/kernel/Path.h"

namespace {

// The length of the longest prefix of `text` of at most `limit` bytes that ends on a UTF-8
// character boundary.
size_t BoundaryPrefix(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  size_t n = limit;
  // Continuation bytes (10xxxxxx) belong to the character started before them.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

size_t CopyTextField(char* field, size_t size, const CString& text) {
  if (field == nullptr || size == 0) return 0;
  // One byte is held back for the NUL, so the field always ends within `size`.
  const size_t n = BoundaryPrefix(text.GetString(), static_cast<size_t>(text.GetLength()), size - 1);
  std::memcpy(field, text.GetString(), n);
  field[n] = '\0';
  return n;
}

std::vector<_TITLE_EFFECT> ReadTitleEffectList(const CString& listPath, const CString& effectFolder,
                                               std::vector<std::string>* refused) {
  // A list that cannot be read, or whose count is missing or not positive, gives an empty result.
  std::vector<_TITLE_EFFECT> entries;
  CXMLParse xml;
  if (!xml.InitXMLParse(listPath)) return entries;
  int count = 0;
  if (!xml.GetElementAttribute("//effect", "count", count) || count <= 0) return entries;
  // Every item once, in document order; the first one with an id wins, as a lookup by id finds it.
  std::map<int, int> byId;  // id -> position among the items (1-based)
  for (int position = 1;; ++position) {
    CString path;
    path.Format("(//effect/item)[%d]", position);
    CString text;
    if (!xml.GetElementText(path, text)) break;
    CString idText;
    // A rejected item only skips its turn; the position still advances, so later items keep their
    // place in the document.
    if (!xml.GetElementAttribute(path, "id", idText)) continue;
    const std::string id = idText.GetString();
    // At most ten digits keep stoll in range, and the comparison with `count` then makes the cast
    // to int safe.
    if (id.empty() || id.size() > 10 ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (id.size() > 1 && id[0] == '0') continue;  // "01" is not the id 1
    const long long value = std::stoll(id);
    if (value >= count) continue;
    // emplace leaves an existing id alone, which is what makes the first item win.
    byId.emplace(static_cast<int>(value), position);
  }
  // The map runs in ascending id, not document order. Gaps close up: ids 0 and 2 become entries 0
  // and 1, so an index need not equal an id.
  for (const auto& [id, position] : byId) {
    CString path;
    path.Format("(//effect/item)[%d]", position);
    CString name, file;
    int duration = 0;
    xml.GetElementAttribute(path, "name", name);
    xml.GetElementAttribute(path, "duration", duration);
    xml.GetElementText(path, file);
    const CString full(
        pictavo::path::ResolveNoCase(pictavo::path::Join(effectFolder.GetString(), file.Trim().GetString()))
            .c_str());
    _TITLE_EFFECT entry;
    std::memset(&entry, 0, sizeof entry);
    // A shortened path would name another file, so the entry is left out and reported; a long name
    // is merely cut.
    if (!FitsField(full, sizeof entry.szEffectFile)) {
      if (refused != nullptr) refused->push_back(full.GetString());
      continue;
    }
    CopyTextField(entry.szName, sizeof entry.szName, name);
    CopyTextField(entry.szEffectFile, sizeof entry.szEffectFile, full);
    entry.nDefaultDuration = duration;
    entries.push_back(entry);
  }
  return entries;
}

CString MovieColorText(COLORREF color) {
  CString text;
  // Red is written first, though COLORREF keeps it in the lowest byte: RGB(255, 128, 0) gives
  // "0xff8000".
  text.Format("0x%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

// Fits a centred 4:3 box. 800 x 300 is too wide (600 > 300), so the box is 400 wide from x = 200;
// 400 x 400 gets a height of 300 from y = 50.
RECT PreviewLetterbox(int w, int h) {
  if (w * 0.75 > h) {
    const int boxWidth = static_cast<int>(h * 4.0 / 3.0);
    const int left = (w - boxWidth) / 2;
    return RECT{left, 0, left + boxWidth, h};
  }
  const int boxHeight = static_cast<int>(w * 0.75);
  const int top = (h - boxHeight) / 2;
  return RECT{0, top, w, top + boxHeight};
}

CString PreviewSecondsText(DWORD elapsedMs, CFormatText one, CFormatText many) {
  // Whole seconds, rounded down: 1999 ms still takes the singular text, and 0 takes the plural.
  const int seconds = static_cast<int>(elapsedMs / 1000);
  CString text;
  text.Format(seconds == 1 ? one : many, seconds);
  return text;
}

ThemePageLayout LayOutThemePage(int cx, int cy, const RECT& title, const RECT& list, int y0,
                                int previewHeight, int leastColumn, int leastList) {
  const int margin = title.left;
  int columnWidth = title.right - title.left;
  int listWidth = list.right - list.left;
  const int d = title.bottom - title.top;
  int x = margin;
  if (listWidth + columnWidth + kThemePageGap < cx) {
    // Half the width left over: for cx 1000, column 300 and list 400 it is (1000 - 700 - 10) / 2 =
    // 145.
    const int centred = (list.left + title.left + cx - list.right - title.right - 10) / 2;
    if (centred > 0) x = centred;
  }
  if (x + columnWidth + kThemePageGap + listWidth > cx - margin) {
    // Too narrow for both at their width: the column narrows first, as its pages can.
    x = margin;
    const int room = cx - 2 * margin - kThemePageGap;
    // The inner min keeps the lower bound from passing the upper, as clamp requires. With room
    // 600, list 400, column 300 and leastColumn 250, the column becomes 250 and the list gets 350
    // if leastList allows it.
    columnWidth = std::clamp(room - listWidth, std::min(leastColumn, columnWidth), columnWidth);
    listWidth = std::clamp(room - columnWidth, std::min(leastList, listWidth), listWidth);
  }
  // The preview takes the height the two pages leave: cy 600 and d 100 give 350. When that would
  // be 30 or less, previewHeight is used instead.
  const int a = 2 * d + 80 < cy ? cy - 2 * d - 50 : previewHeight;
  ThemePageLayout layout{};
  layout.preview = RECT{x, y0, x + columnWidth, y0 + a};
  layout.titlePage = RECT{x, y0 + a + 10, x + columnWidth, y0 + a + 10 + d};
  // Starts exactly where the title page ends; the gap of 10 lies only between preview and title
  // page.
  layout.creditPage = RECT{x, y0 + a + d + 10, x + columnWidth, y0 + a + 2 * d + 10};
  const int listLeft = layout.preview.right + kThemePageGap;
  layout.list = RECT{listLeft, list.top, listLeft + listWidth, list.top + 2 * d + a};
  layout.labelX = x;
  return layout;
}

int TitlePageShift(int templateWidth, int textWidth, int cx) {
  // Bounds the shift so that the text keeps kLeastTitleTextWidth; a text already narrower does not
  // move.
  const int most = std::max(0, textWidth - kLeastTitleTextWidth);
  return std::clamp(templateWidth - cx, 0, most);
}

int TitlePageLeastWidth(int templateWidth, int textWidth) {
  // A width of 0 asks for the largest shift: template 300 with at most 80 to give makes 220.
  return templateWidth - TitlePageShift(templateWidth, textWidth, 0);
}
