// What a user reads as a clipped or covered word: a dialog's text labels measured with the font
// they are drawn in, against their own box and against the controls beside them.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Styles.h"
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
    if (type == SS_RIGHT) words.left = words.right - width;
    else if (type == SS_CENTER) words.left += (words.right - words.left - width) / 2;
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

// One line per visible check box or radio button of `dialog` whose text (on one line, after its
// 13-pixel box and a gap) needs more width than the button has: "1386 'Auto ...' needs 420, has 400".
inline std::vector<std::string> ClippedChoices(HWND dialog) {
  constexpr int kBoxAndGap = 13 + 4;
  std::vector<std::string> found;
  for (HWND button = GetWindow(dialog, GW_CHILD); button != nullptr;
       button = GetWindow(button, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassName(button, name, sizeof name);
    const LONG style = GetWindowLong(button, GWL_STYLE);
    const LONG type = style & 0x0F;
    if (!IsWindowVisible(button) || strcasecmp(name, "Button") != 0 || (style & BS_MULTILINE) ||
        (type != BS_CHECKBOX && type != BS_AUTOCHECKBOX && type != BS_RADIOBUTTON &&
         type != BS_AUTORADIOBUTTON && type != BS_3STATE && type != BS_AUTO3STATE))
      continue;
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

}  // namespace pictavo::test
