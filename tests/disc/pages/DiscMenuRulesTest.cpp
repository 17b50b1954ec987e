#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "disc/pages/DiscMenuRules.h"

namespace rules = pictavo::disc::menu_rules;

namespace {

TEST(DiscMenuRules, CanvasMapsOntoTheClientArea) {
  struct Case {
    RECT canvas;
    int width, height;
    RECT client;
  } cases[] = {
      {{0, 0, 768, 576}, 384, 288, {0, 0, 384, 288}},
      {{100, 50, 301, 151}, 384, 288, {50, 25, 150, 75}},
      // Truncated toward zero, never rounded: 767 · 384 / 768 = 383.5.
      {{767, 575, 767, 575}, 384, 288, {383, 287, 383, 287}},
      {{64, 36, 704, 104}, 640, 360, {53, 22, 586, 65}},
  };
  for (const Case& c : cases) {
    const CRect got = rules::CanvasToClient(c.canvas, c.width, c.height);
    EXPECT_EQ(got, CRect(c.client)) << c.width << "x" << c.height << " " << c.canvas.left;
  }
}

TEST(DiscMenuRules, MouseMovesBecomeCanvasUnits) {
  struct Case {
    int dx, dy, width, height, x, y;
  } cases[] = {
      {1, 1, 384, 288, 2, 2},  // half size: 2 units per pixel
      {-3, 5, 384, 288, -6, 10},  {1, 1, 768, 576, 1, 1},
      {1, 1, 500, 400, 1, 1},      // 1.536 and 1.44, truncated
      {-1, -1, 500, 400, -1, -1},  // toward zero, not down
      {10, 0, 0, 288, 0, 0},       // no client area yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules::ClientMoveToCanvas(c.dx, c.dy, c.width, c.height), CPoint(c.x, c.y))
        << c.dx << "," << c.dy << " in " << c.width << "x" << c.height;
  }
}

TEST(DiscMenuRules, ClicksPickTheFirstTextAndCtrlToggles) {
  // Two overlapping texts: the earlier one in the list wins.
  const std::vector<RECT> texts = {{100, 100, 300, 140}, {200, 120, 400, 160}, {500, 500, 600, 540}};
  EXPECT_EQ(rules::FirstHit(texts, POINT{125, 65}, 384, 288), 0);  // (250, 130) on both
  EXPECT_EQ(rules::FirstHit(texts, POINT{175, 75}, 384, 288), 1);  // (350, 150) on the second only
  EXPECT_EQ(rules::FirstHit(texts, POINT{10, 10}, 384, 288), -1);

  struct Case {
    std::vector<int> before;
    int hit;
    bool ctrl;
    std::vector<int> after;
  } cases[] = {
      {{}, 1, false, {1}},          {{1, 2}, 3, false, {3}},
      {{1, 2}, 3, true, {1, 2, 3}}, {{1, 2, 3}, 2, true, {1, 3}},  // Ctrl on a selected text removes it
      {{2}, 2, true, {}},           {{2}, 2, false, {2}},
  };
  for (const Case& c : cases) {
    std::vector<int> selection = c.before;
    rules::ClickSelect(selection, c.hit, c.ctrl);
    EXPECT_EQ(selection, c.after) << "hit " << c.hit << (c.ctrl ? " with Ctrl" : "");
  }
}

TEST(DiscMenuRules, PageButtonsTurnPages) {
  EXPECT_EQ(rules::PageAfterButton(2, 1), 3);
  EXPECT_EQ(rules::PageAfterButton(2, 0), 1);
  EXPECT_EQ(rules::PageAfterButton(2, 7), 2);
  EXPECT_EQ(rules::PageAfterButton(2, -1), 2);
}

TEST(DiscMenuRules, PlayTimeAtTwentyFramesASecond) {
  struct Case {
    unsigned frame;
    const char* text;
  } cases[] = {{0, "00:00:00"},     {19, "00:00:00"},    {20, "00:00:01"},
               {71999, "00:59:59"}, {72000, "01:00:00"}, {90000, "01:15:00"}};
  for (const Case& c : cases) EXPECT_STREQ(rules::PlayTimeText(c.frame).GetString(), c.text) << c.frame;
}

TEST(DiscMenuRules, MusicFilesAreSizedByKind) {
  struct Case {
    const char* path;
    unsigned long long size;
    bool accepted;
  } cases[] = {
      {"/m/a.wav", 300000, false},    {"/m/a.WAV", 307200, false}, {"/m/a.wav", 307201, true},
      {"/m/a.mp3", 31000, true},      {"/m/a.mp3", 30720, false},  {"/m/a.wma", 30721, true},
      {"C:\\m\\a.Wav", 400000, true}, {"/m/noext", 30000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules::MusicFileSizeAccepted(c.path, c.size), c.accepted) << c.path << " " << c.size;
}

TEST(DiscMenuRules, PlayButtonShowsElapsedAndLength) {
  const CFormatText format = "Stop[%02d:%02d/%02d:%02d]";
  EXPECT_STREQ(rules::MusicStopText(format, 65000, 200).GetString(), "Stop[01:05/03:20]");
  EXPECT_STREQ(rules::MusicStopText(format, 0, 0).GetString(), "Stop[00:00/00:00]");
  EXPECT_STREQ(rules::MusicStopText(format, 1999, 5).GetString(), "Stop[00:01/00:05]");
}

TEST(DiscMenuRules, RowAfterDeleting) {
  EXPECT_EQ(rules::RowAfterDelete(2, 2), 1);  // the last row went: the new last row
  EXPECT_EQ(rules::RowAfterDelete(0, 2), 0);
  EXPECT_EQ(rules::RowAfterDelete(0, 0), -1);  // the only row went
}

// A project's stored choice of background that is no row (a damaged or older file) shows the first.
TEST(DiscMenuRules, ChosenBackgroundRow) {
  struct Case {
    int stored, rows, row;
  } cases[] = {{2, 3, 2}, {0, 3, 0}, {5, 3, 0}, {-1, 3, 0}, {0, 0, -1}, {3, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(rules::ChosenBackgroundRow(c.stored, c.rows), c.row) << c.stored << "/" << c.rows;
}

// Three hundred refused pictures make a message of a dozen lines and a count, not a wall.
TEST(DiscMenuRules, RefusedFilesAreListedThenCounted) {
  std::vector<std::pair<CString, CString>> refused;
  for (int i = 0; i < 300; ++i)
    refused.emplace_back(CString(("/p/" + std::to_string(i) + ".jpg").c_str()), "gone");
  const CString many = rules::RefusedFilesText(refused, 12, "... and %d more");
  EXPECT_EQ(std::count(many.View().begin(), many.View().end(), '\n'), 12);
  EXPECT_TRUE(many.View().starts_with("/p/0.jpg: gone\n/p/1.jpg: gone\n"));
  EXPECT_TRUE(many.View().ends_with("/p/11.jpg: gone\n... and 288 more"));
  refused.resize(2);
  EXPECT_EQ(rules::RefusedFilesText(refused, 12, "... and %d more"),
            CString("/p/0.jpg: gone\n/p/1.jpg: gone"));
}

TEST(DiscMenuRules, NavigatorShowsTheStoredAction) {
  struct Case {
    int action, entry;
  } cases[] = {{0, 0}, {1, 1}, {3, 3}, {5, 1}, {-1, -1}, {-4, 0}};
  for (const Case& c : cases) EXPECT_EQ(rules::NavigatorEntry(c.action), c.entry) << c.action;
}

TEST(DiscMenuRules, AfterAnAlbum) {
  using Step = rules::AlbumEndStep;
  struct Case {
    BOOL useMenu;
    int action, current, count;
    Step::Kind kind;
    int album;
  } cases[] = {
      {TRUE, 0, 1, 3, Step::kMenu, 1},  {TRUE, 1, 1, 3, Step::kPlay, 2},
      {TRUE, 1, 2, 3, Step::kMenu, 0},  // after the last: the menu, and album 0 is next
      {TRUE, 2, 1, 3, Step::kPlay, 2},  {TRUE, 2, 2, 3, Step::kPlay, 0},
      {TRUE, 3, 1, 3, Step::kPlay, 1},  {TRUE, 7, 1, 3, Step::kNothing, 1},
      {FALSE, 0, 2, 3, Step::kPlay, 0},  // without a menu the albums follow each other
      {FALSE, 3, 0, 3, Step::kPlay, 1},
  };
  for (const Case& c : cases) {
    const Step step = rules::AfterAlbum(c.useMenu, c.action, c.current, c.count);
    EXPECT_EQ(step.kind, c.kind) << "action " << c.action << " album " << c.current;
    EXPECT_EQ(step.album, c.album) << "action " << c.action << " album " << c.current;
  }
}

TEST(DiscMenuRules, TvFrameFollowsTheAspect) {
  // A wide area: the height decides and the frame is centred across.
  const rules::TvFrame wide = rules::FrameIn(RECT{10, 20, 610, 320}, 2);
  EXPECT_EQ(wide.height, 288);
  EXPECT_EQ(wide.width, 512);
  EXPECT_EQ(wide.x0, 10 + 6 + (600 - 512 - 12) / 2);
  EXPECT_EQ(wide.y0, 20 + 5 + 0);
  const rules::TvFrame classic = rules::FrameIn(RECT{10, 20, 610, 320}, 1);
  EXPECT_EQ(classic.height, 288);
  EXPECT_EQ(classic.width, 384);
  EXPECT_EQ(rules::FrameIn(RECT{10, 20, 610, 320}, 0).width, 384);  // any other option: 4:3
  // A tall area: the width decides.
  const rules::TvFrame tall = rules::FrameIn(RECT{0, 0, 412, 600}, 2);
  EXPECT_EQ(tall.width, 400);
  EXPECT_EQ(tall.height, 225);
  EXPECT_EQ(tall.y0, 5 + (600 - 225 - 12) / 2);
}

// The view shows the menu as the TV does: its own rectangle has the TV's shape, whatever the
// frame area, and lies inside the frame's border (20 at the top and left, 16 at the right, 36 at
// the bottom), centred in the room that leaves.
TEST(DiscMenuRules, TvViewHasTheTvsShapeInsideTheBorder) {
  struct Case {
    RECT area;
    int option;
    double shape;
  };
  const Case kCases[] = {
      {{10, 20, 610, 320}, 2, 16.0 / 9}, {{10, 20, 610, 320}, 1, 4.0 / 3}, {{0, 0, 412, 600}, 2, 16.0 / 9},
      {{0, 0, 412, 600}, 0, 4.0 / 3},    {{5, 7, 797, 427}, 1, 4.0 / 3},   {{5, 7, 797, 427}, 2, 16.0 / 9},
      {{0, 0, 1200, 500}, 2, 16.0 / 9},
  };
  for (const Case& c : kCases) {
    const rules::TvFrame f = rules::FrameIn(c.area, c.option);
    SCOPED_TRACE(testing::Message() << c.area.right << "x" << c.area.bottom << " option " << c.option);
    // Within a pixel of the shape either way.
    EXPECT_NEAR(static_cast<double>(f.view.Width()) / f.view.Height(), c.shape, c.shape / f.view.Height());
    const CRect room(f.x0 + 14, f.y0 + 15, f.x0 + 14 + f.width - 36, f.y0 + 15 + f.height - 56);
    EXPECT_EQ(f.screen, room);
    EXPECT_GE(f.view.left, room.left);
    EXPECT_GE(f.view.top, room.top);
    EXPECT_LE(f.view.right, room.right);
    EXPECT_LE(f.view.bottom, room.bottom);
    // It fills the room one way and is centred the other.
    EXPECT_TRUE(f.view.Width() == room.Width() || f.view.Height() == room.Height());
    EXPECT_LE(std::abs((f.view.left - room.left) - (room.right - f.view.right)), 1);
    EXPECT_LE(std::abs((f.view.top - room.top) - (room.bottom - f.view.bottom)), 1);
  }
  // The wide case by number: the 476 x 232 room holds 412 x 232.
  EXPECT_EQ(rules::FrameIn(RECT{10, 20, 610, 320}, 2).view,
            CRect(10 + 20 + 38 + 32, 40, 68 + 32 + 412, 40 + 232));
}

_DiscMenuFont Record(int user, const char* face, int size, int x, int y) {
  _DiscMenuFont font{};
  font.bUserDefined = user;
  std::strcpy(font.szFaceName, face);
  font.nFontSize = size;
  font.x = x;
  font.y = y;
  return font;
}

TEST(DiscMenuRules, StoredFontRecords) {
  struct Case {
    const char* name;
    _DiscMenuFont old;
    BOOL shadow;
    int x, y;  // expected place
  } cases[] = {
      // A text placed by the template: its place is where it shows.
      {"unplaced", Record(0, "", 0, 0, 0), TRUE, 120, 40},
      // A record placed before: the page's text stands where it shows now (a template text centred
      // in its box moved as its wording grew), and so does the record.
      {"placed before", Record(1, "DejaVu Serif", 44, 300, 200), FALSE, 120, 40},
  };
  for (const Case& c : cases) {
    const _DiscMenuFont got = rules::StyledRecord(c.old, "DejaVu Sans Mono", RGB(255, 0, 0), 36, c.shadow,
                                                  RGB(1, 2, 3), 4, POINT{120, 40}, SIZE{200, 50});
    EXPECT_EQ(got.bUserDefined, 1) << c.name;
    EXPECT_STREQ(got.szFaceName, "DejaVu Sans Mono") << c.name;
    EXPECT_EQ(got.clrFont, RGB(255, 0, 0)) << c.name;
    EXPECT_EQ(got.nFontSize, 36) << c.name;
    // Shadow off keeps the last shadow size and colour.
    EXPECT_EQ(got.bShadow, c.shadow) << c.name;
    EXPECT_EQ(got.clrShadow, RGB(1, 2, 3)) << c.name;
    EXPECT_EQ(got.nShadowSize, 4) << c.name;
    EXPECT_EQ(got.x, c.x) << c.name;
    EXPECT_EQ(got.y, c.y) << c.name;
    EXPECT_EQ(got.nWidth, 200) << c.name;
    EXPECT_EQ(got.nHeight, 50) << c.name;
  }
  // A face longer than the field is cut, the field stays terminated.
  const std::string longFace(400, 'F');
  const _DiscMenuFont cut =
      rules::StyledRecord(Record(0, "", 0, 0, 0), longFace.c_str(), 0, 10, FALSE, 0, 2, POINT{}, SIZE{});
  EXPECT_EQ(std::strlen(cut.szFaceName), 259u);
}

TEST(DiscMenuRules, DraggedRecordsKeepTheTemplatesLook) {
  // First drag of a template text: the look it shows is kept with the new place.
  const _DiscMenuFont first = rules::DraggedRecord(Record(0, "", 0, 0, 0), POINT{80, 60}, "DejaVu Serif",
                                                   RGB(9, 9, 9), 44, TRUE, RGB(0, 0, 0), 3);
  EXPECT_EQ(first.bUserDefined, 1);
  EXPECT_STREQ(first.szFaceName, "DejaVu Serif");
  EXPECT_EQ(first.nFontSize, 44);
  EXPECT_EQ(first.bShadow, TRUE);
  EXPECT_EQ(first.x, 80);
  EXPECT_EQ(first.y, 60);
  // A styled text: only the place changes.
  const _DiscMenuFont again =
      rules::DraggedRecord(Record(1, "DejaVu Sans", 30, 80, 60), POINT{90, 70}, "Other", 0, 12, FALSE, 0, 1);
  EXPECT_STREQ(again.szFaceName, "DejaVu Sans");
  EXPECT_EQ(again.nFontSize, 30);
  EXPECT_EQ(again.x, 90);
  EXPECT_EQ(again.y, 70);
}

// The music list's lines: file names, which a narrow list shows whole; names alike are told apart
// by their folders.
TEST(DiscMenuRules, MusicListNamesTellLookAlikesApart) {
  struct Case {
    std::vector<const char*> paths;
    std::vector<const char*> names;
  } cases[] = {
      {{}, {}},
      {{"/home/ann/Music/Long Album Name/Track 01.wav", "/home/ann/Music/Long Album Name/Track 02.wav"},
       {"Track 01.wav", "Track 02.wav"}},
      {{"/tmp/AudioCD/DISC#1000/Track 01.wav", "/tmp/AudioCD/DISC#2000/Track 01.wav", "/m/song.mp3"},
       {"Track 01.wav (DISC#1000)", "Track 01.wav (DISC#2000)", "song.mp3"}},
      {{"/a/Song.MP3", "/b/song.mp3"}, {"Song.MP3 (a)", "song.mp3 (b)"}},
      {{"C:\\Music\\one.wav"}, {"one.wav"}},
  };
  for (const Case& c : cases) {
    std::vector<CString> paths;
    for (const char* p : c.paths) paths.emplace_back(p);
    std::vector<std::string> names;
    for (const CString& name : rules::MusicListNames(paths)) names.emplace_back(name.GetString());
    EXPECT_EQ(names, std::vector<std::string>(c.names.begin(), c.names.end()));
  }
}

}  // namespace
