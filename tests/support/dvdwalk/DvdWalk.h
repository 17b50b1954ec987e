// A DVD player for tests: walks a DVD folder or image with libdvdnav the way a viewer would
// (first play, a button pressed, a title played to its end) and says where the disc went.
// It judges what our authoring produced, so it knows nothing of how the disc was made.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pictavo::test {

// Where the disc stands.
struct DvdPlace {
  bool menu = false;  // in a menu (VMGM or title-set menu)
  int title = 0;      // the title playing (1-based), 0 in a menu
  int menuPage = 0;   // the menu's program chain (1-based: page 1, 2 ...), 0 in a title
  int buttons = 0;    // buttons of the menu shown, 0 in a title
  int highlight = 0;  // the button (1-based) the menu shows highlighted, 0 in a title
  std::string error;  // not empty when the walk failed (the reader's message)

  bool IsMenu(int page) const { return error.empty() && menu && menuPage == page; }
  bool IsTitle(int number) const { return error.empty() && !menu && title == number; }
};

// Readable form for test messages: "menu 1 (3 buttons)", "title 2", "error: ...".
std::string Describe(const DvdPlace& place);

// How a title set's video may be shown on a 4:3 set, as its IFO file says.
struct DvdVideoShape {
  bool wide = false;                        // 16:9
  bool panScan = false, letterbox = false;  // the display modes a 4:3 set may use
  std::string error;
};

// The video attributes of title set `titleSet`'s titles in a DVD folder or image (libdvdread).
DvdVideoShape ReadDvdVideoShape(const std::string& path, int titleSet);

// A button of the menu shown, as the navigation packet gives it: its highlight area (screen
// pixels, inclusive) and the buttons (1-based) the remote's arrows lead to from it.
struct DvdButton {
  int left = 0, top = 0, right = 0, bottom = 0;
  int up = 0, down = 0, leftTo = 0, rightTo = 0;
};

// A remote's arrow keys.
enum class DvdArrow { kUp, kDown, kLeft, kRight };

class DvdWalk {
 public:
  DvdWalk();
  ~DvdWalk();
  DvdWalk(const DvdWalk&) = delete;
  DvdWalk& operator=(const DvdWalk&) = delete;

  // A DVD folder (holding VIDEO_TS, or VIDEO_TS itself) or an ISO image. An error text, empty
  // on success.
  std::string Open(const std::string& path);
  // Starts the disc and plays until the first menu shows or the first title plays.
  DvdPlace FirstPlay();
  // Activates button n (1-based) of the menu shown and plays until the disc stands somewhere
  // else (a title, or another menu page).
  DvdPlace PressButton(int n);
  // Presses Enter on the button the menu shows highlighted, as a remote does (no button chosen
  // first), and plays until the disc stands somewhere else.
  DvdPlace PressEnter();
  // Presses the remote's Menu key (the root menu of where the disc stands) and plays until the
  // disc stands somewhere else.
  DvdPlace PressMenu();
  // Plays the current title (or a menu's motion) to its end and follows the disc to where it
  // goes next. A menu that loops for ever reports itself again.
  DvdPlace PlayToEnd();
  // The buttons of the menu shown (empty in a title).
  std::vector<DvdButton> Buttons();
  // Highlights button n (1-based) of the menu shown, presses `arrow` as a remote does and returns
  // the button highlighted then (0 when the reader refuses).
  int PressArrow(int n, DvdArrow arrow);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace pictavo::test
