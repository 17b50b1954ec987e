// What a user reads as a clipped or covered word: a dialog's text labels measured with the font
// they are drawn in, against their own box and against the controls beside them.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Styles.h"
#include "platform/comctl/Tab.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace pictavo::test {

// One line per visible static label of `dialog` whose text needs more room than its box gives
// ("1390 'Green' needs 31x13, has 30x12"), or whose text runs under another visible control
// ("'Green' runs under 1390"), or ends less than two pixels from it, or less than three from the
// dialog's edge. Group boxes, frames and lines are not labels; they may hold them.
inline std::vector<std::string> ClippedLabels(HWND dialog) {
  auto className = [](HWND w) {
    char name[64] = {};
    GetClassName(w, name, sizeof name);
    return std::string(name);
  };
  auto isLabel = [&](HWND w) {
    const LONG type = GetWindowLong(w, GWL_STYLE) & SS_TYPEMASK;
    return strcasecmp(className(w).c_str(), "Static") == 0 && GetWindowTextLength(w) > 0 &&
           (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
            type == SS_LEFTNOWORDWRAP);
  };
  auto isContainer = [&](HWND w) {
    const LONG style = GetWindowLong(w, GWL_STYLE);
    const LONG type = style & SS_TYPEMASK;
    if (strcasecmp(className(w).c_str(), "Button") == 0) return (style & 0x0F) == BS_GROUPBOX;
    return strcasecmp(className(w).c_str(), "Static") == 0 &&
           ((type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type >= SS_ETCHEDHORZ);
  };
  auto rectIn = [&](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };

  std::vector<std::string> found;
  for (HWND label = GetWindow(dialog, GW_CHILD); label != nullptr; label = GetWindow(label, GW_HWNDNEXT)) {
    if (!IsWindowVisible(label) || !isLabel(label)) continue;
    const LONG style = GetWindowLong(label, GWL_STYLE);
    const LONG type = style & SS_TYPEMASK;
    char text[512] = {};
    GetWindowText(label, text, sizeof text);
    RECT box;
    GetClientRect(label, &box);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(label, WM_GETFONT, 0, 0)));
    RECT need{0, 0, box.right, 0};
    const UINT lines = (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) ? DT_SINGLELINE : DT_WORDBREAK;
    DrawText(dc, text, -1, &need, DT_CALCRECT | lines | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    const std::string name = std::to_string(GetDlgCtrlID(label)) + " '" + text + "'";
    if (need.right > box.right || need.bottom > box.bottom)
      found.push_back(name + " needs " + std::to_string(need.right) + "x" + std::to_string(need.bottom) +
                      ", has " + std::to_string(box.right) + "x" + std::to_string(box.bottom));

    // The part of the box the words take, by the label's alignment.
    RECT words = rectIn(label);
    const int width = std::min<int>(need.right, words.right - words.left);
    if (type == SS_RIGHT)
      words.left = words.right - width;
    else if (type == SS_CENTER)
      words.left += (words.right - words.left - width) / 2;
    words.right = words.left + width;
    words.bottom = std::min<int>(words.bottom, words.top + need.bottom);
    // Words against the dialog's own edge read as cut off.
    RECT client;
    GetClientRect(dialog, &client);
    if (words.left < client.left + 3 || words.right > client.right - 3)
      found.push_back(name + " touches the dialog's edge");
    for (HWND other = GetWindow(dialog, GW_CHILD); other != nullptr; other = GetWindow(other, GW_HWNDNEXT)) {
      if (other == label || !IsWindowVisible(other) || isContainer(other)) continue;
      const RECT r = rectIn(other);
      // Words that touch a control read as one with it: keep a gap of two pixels each side.
      RECT common, spaced = words;
      InflateRect(&spaced, 2, 0);
      if (IntersectRect(&common, &spaced, &r))
        found.push_back(name + " runs under " + std::to_string(GetDlgCtrlID(other)));
    }
  }
  return found;
}

namespace detail {

inline std::string ClassOf(HWND w) {
  char name[64] = {};
  GetClassName(w, name, sizeof name);
  return name;
}

inline std::string TextOf(HWND w) {
  char text[512] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

// The size `text` takes in `w`'s font: on one line, or broken into lines `width` pixels wide.
inline SIZE TextNeeds(HWND w, const std::string& text, int width, bool wrap, UINT extra = 0) {
  HDC dc = GetDC(w);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(w, WM_GETFONT, 0, 0)));
  RECT need{0, 0, wrap ? width : 0, 0};
  DrawText(dc, text.c_str(), -1, &need, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE) | extra);
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  return SIZE{need.right, need.bottom};
}

inline std::string Fault(HWND w, const std::string& text, SIZE need, int width, int height) {
  return std::to_string(GetDlgCtrlID(w)) + " '" + text + "' needs " + std::to_string(need.cx) + "x" +
         std::to_string(need.cy) + ", has " + std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace detail

// One line per visible push button of `dialog` whose text needs more room than the button's face
// gives: four pixels each side, and inside its one-pixel edge above and below; on one line, or
// broken into lines with BS_MULTILINE. Owner-drawn buttons and pictures are not texts.
inline std::vector<std::string> ClippedButtons(HWND dialog) {
  std::vector<std::string> found;
  for (HWND button = GetWindow(dialog, GW_CHILD); button != nullptr;
       button = GetWindow(button, GW_HWNDNEXT)) {
    const LONG style = GetWindowLong(button, GWL_STYLE);
    const LONG type = style & 0x0F;
    if (!IsWindowVisible(button) || strcasecmp(detail::ClassOf(button).c_str(), "Button") != 0 ||
        (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) || (style & (BS_BITMAP | BS_ICON)))
      continue;
    const std::string text = detail::TextOf(button);
    if (text.empty()) continue;
    RECT box;
    GetClientRect(button, &box);
    const int width = box.right - 8, height = box.bottom - 2;
    const SIZE need = detail::TextNeeds(button, text, width, (style & BS_MULTILINE) != 0);
    if (need.cx > width || need.cy > height)
      found.push_back(detail::Fault(button, text, need, width, height));
  }
  return found;
}

// One line per visible group box of `dialog` whose caption needs more width than the frame
// leaves it (eight pixels in from each side).
inline std::vector<std::string> ClippedGroupCaptions(HWND dialog) {
  std::vector<std::string> found;
  for (HWND box = GetWindow(dialog, GW_CHILD); box != nullptr; box = GetWindow(box, GW_HWNDNEXT)) {
    const LONG style = GetWindowLong(box, GWL_STYLE);
    if (!IsWindowVisible(box) || strcasecmp(detail::ClassOf(box).c_str(), "Button") != 0 ||
        (style & 0x0F) != BS_GROUPBOX)
      continue;
    const std::string text = detail::TextOf(box);
    if (text.empty()) continue;
    RECT client;
    GetClientRect(box, &client);
    const SIZE need = detail::TextNeeds(box, text, 0, false);
    if (need.cx > client.right - 16)
      found.push_back(detail::Fault(box, text, need, client.right - 16, need.cy));
  }
  return found;
}

// One line per tab of a visible tab control of `dialog` that is not whole inside the control, or
// whose text needs more width than its tab: "1130 tab 3 'Vorschau' ends at 412, the control at 400".
inline std::vector<std::string> ClippedTabs(HWND dialog) {
  std::vector<std::string> found;
  for (HWND tabs = GetWindow(dialog, GW_CHILD); tabs != nullptr; tabs = GetWindow(tabs, GW_HWNDNEXT)) {
    if (!IsWindowVisible(tabs) || strcasecmp(detail::ClassOf(tabs).c_str(), WC_TABCONTROL) != 0) continue;
    RECT client;
    GetClientRect(tabs, &client);
    const int count = static_cast<int>(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = {};
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessage(tabs, TCM_GETITEM, i, reinterpret_cast<LPARAM>(&item));
      RECT r{};
      SendMessage(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
      const std::string name =
          std::to_string(GetDlgCtrlID(tabs)) + " tab " + std::to_string(i) + " '" + text + "'";
      if (r.right > client.right)
        found.push_back(name + " ends at " + std::to_string(r.right) + ", the control at " +
                        std::to_string(client.right));
      const SIZE need = detail::TextNeeds(tabs, text, 0, false, DT_HIDEPREFIX);
      if (need.cx > r.right - r.left - 4)
        found.push_back(name + " needs " + std::to_string(need.cx) + ", has " +
                        std::to_string(r.right - r.left - 4));
    }
  }
  return found;
}

// One line per visible check box or radio button of `dialog` whose text (after its 13-pixel box
// and a gap) needs more room than the button has: on one line, its width; with BS_MULTILINE, the
// height of its lines broken to the width: "1386 'Auto ...' needs 420, has 400".
inline std::vector<std::string> ClippedChoices(HWND dialog) {
  constexpr int kBoxAndGap = 13 + 4;
  std::vector<std::string> found;
  for (HWND button = GetWindow(dialog, GW_CHILD); button != nullptr;
       button = GetWindow(button, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassName(button, name, sizeof name);
    const LONG style = GetWindowLong(button, GWL_STYLE);
    const LONG type = style & 0x0F;
    if (!IsWindowVisible(button) || strcasecmp(name, "Button") != 0 ||
        (type != BS_CHECKBOX && type != BS_AUTOCHECKBOX && type != BS_RADIOBUTTON &&
         type != BS_AUTORADIOBUTTON && type != BS_3STATE && type != BS_AUTO3STATE))
      continue;
    if (style & BS_MULTILINE) {
      RECT box;
      GetClientRect(button, &box);
      const std::string text = detail::TextOf(button);
      const SIZE need = detail::TextNeeds(button, text, box.right - kBoxAndGap, true);
      if (need.cx > box.right - kBoxAndGap || need.cy > box.bottom)
        found.push_back(detail::Fault(button, text, need, box.right - kBoxAndGap, box.bottom));
      continue;
    }
    char text[512] = {};
    GetWindowText(button, text, sizeof text);
    RECT box;
    GetClientRect(button, &box);
    HDC dc = GetDC(button);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(button, WM_GETFONT, 0, 0)));
    RECT need{0, 0, 0, 0};
    DrawText(dc, text, -1, &need, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(button, dc);
    if (need.right + kBoxAndGap > box.right)
      found.push_back(std::to_string(GetDlgCtrlID(button)) + " '" + text + "' needs " +
                      std::to_string(need.right + kBoxAndGap) + ", has " + std::to_string(box.right));
  }
  return found;
}

// Every text of `dialog` that does not fit its control, by the checks above, and those of the
// visible dialogs inside it (a page's option pages), each line naming the dialog's template
// control id path where it is not `dialog` itself.
inline std::vector<std::string> ClippedTexts(HWND dialog) {
  std::vector<std::string> found;
  for (auto* check : {&ClippedLabels, &ClippedChoices, &ClippedButtons, &ClippedGroupCaptions, &ClippedTabs})
    for (std::string& fault : check(dialog)) found.push_back(std::move(fault));
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || detail::ClassOf(child) != "#32770") continue;
    for (std::string& fault : ClippedTexts(child))
      found.push_back("in " + std::to_string(GetDlgCtrlID(child)) + ": " + fault);
  }
  return found;
}

}  // namespace pictavo::test
