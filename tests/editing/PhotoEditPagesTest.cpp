// The photo editor's intensity, clip-art and subtitle pages on the headless display, each created
// the way the photo configuration dialog (or, for the subtitle page, a host) creates it: over a
// stand-in dialog that records what the pages tell it, with a stand-in canvas where the page
// only sends the canvas messages.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "editing/PhotoEditCanvas.h"
#include "editing/PhotoEditOperArtClipPage.h"
#include "editing/PhotoEditOperProcessPage.h"
#include "editing/PhotoEditOperSubtitlePage.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/SubtitleFont.h"
#include "modules/data/TextMacro.h"
#include "modules/image/CxImage.h"
#include "platform/gdi/FontEngine.h"
#include "platform/mfc/Menu.h"
#include "platform/user/Display.h"
#include "services/AppSettings.h"
#include "tests/editing/SlideDialogFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Snapshot.h"

using namespace slidedialogtest;

namespace {

// The six ids run in the order of Param and Values: brightness, contrast, gamma, cyan-red,
// magenta-green, yellow-blue. Index i means the same setting in this array, in kEdits and in every
// six-value table below, so a new order must be made in all of them.
constexpr int kSliders[6] = {1053, 1054, 1055, 1056, 1057, 1058};
// The value boxes that belong to kSliders, index by index. Their ids do not ascend, so box i
// cannot be worked out from slider i: slider 1053 goes with box 1087 and slider 1055 with box
// 1392.
constexpr int kEdits[6] = {1087, 1086, 1392, 1389, 1390, 1391};

// A window that counts the photo editor's messages it receives.
class RecordingWnd : public CWnd {
 public:
  // Makes a visible popup without an owner, so x and y are desktop coordinates and, having no
  // border, its client area starts at the same point. COLOR_BTNFACE + 1 is the Win32 way of
  // passing a system colour as a class brush.
  BOOL Make(int x, int y, int width, int height) {
    return CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), "",
                    WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(x, y, x + width, y + height), nullptr, 0);
  }
  // Counts sent and posted messages alike, but a posted one is seen only after the queue was
  // pumped. Tests use that to tell the two apart.
  int Count(UINT message) const {
    int count = 0;
    for (const MSG& m : m_received) count += m.message == message;
    return count;
  }
  // Searches from the newest entry back and gives null when the message never came. The pointer
  // goes into m_received, so the next recorded message or Clear can leave it dangling: read it at
  // once.
  const MSG* Last(UINT message) const {
    for (auto it = m_received.rbegin(); it != m_received.rend(); ++it)
      if (it->message == message) return &*it;
    return nullptr;
  }
  void Clear() { m_received.clear(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // A WM_COMMAND from a control carries the control's handle in lParam, one from a menu carries
    // 0. Only the latter is kept, so notifications from child controls do not fill the record.
    if (message == WM_PHOTO_INTENSITY_CHANGED || message == WM_PHOTO_ROTATED ||
        message == WM_REDRAW_PHOTO_ROWS || (message == WM_COMMAND && lParam == 0))
      m_received.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {}});
    // Recording does not swallow the message: the window still handles it as any CWnd would, and
    // the sender gets that result.
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  std::vector<MSG> m_received;
};

// Builds a record from six numbers in the order of kSliders, so that a table row can be read
// against the sliders from left to right.
_tagPhotoIntensityParam Param(int b, int c, int g, int cr, int mg, int yb) {
  _tagPhotoIntensityParam p;
  p.nBrightness = b, p.nContrast = c, p.nGamma = g, p.nCyanRed = cr, p.nMagentaGreen = mg, p.nYellowBlue = yb;
  return p;
}

// Flattens a record into an array, which can be compared in one step and which gtest prints number
// by number when a check fails.
std::array<int, 6> Values(const _tagPhotoIntensityParam& p) {
  return {p.nBrightness, p.nContrast, p.nGamma, p.nCyanRed, p.nMagentaGreen, p.nYellowBlue};
}

// A slider moved as the mouse moves it: the thumb goes to the position and the page hears about it.
void Slide(HWND page, int id, int position) {
  HWND slider = GetDlgItem(page, id);
  // TBM_SETPOS moves the thumb without telling the parent, so the WM_HSCROLL that a real drag
  // would cause has to follow by hand. Without it the page would never learn the new position.
  SendMessage(slider, TBM_SETPOS, TRUE, position);
  // The position is the raw one, counted from 0, not the value shown: 0 on the brightness slider
  // stands for -255. It travels in the high word, which has 16 bits.
  SendMessage(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
}

class PhotoEditPagesTest : public SlideDialogTest {
 protected:
  void SetUp() override {
    SlideDialogTest::SetUp();
    ASSERT_TRUE(m_dialog.Make(0, 0, 620, 420));
    ASSERT_TRUE(m_canvas.Make(620, 0, 300, 225));
    // Message boxes of the pages are answered with g_boxAnswer.
    g_dialog = m_dialog.m_hWnd;
  }
  // The windows made here go before the base fixture is torn down, the reverse of SetUp.
  void TearDown() override {
    m_canvas.DestroyWindow();
    m_dialog.DestroyWindow();
    SlideDialogTest::TearDown();
  }
  // A slide of the album that nothing has marked changed yet.
  CDVDImage* CleanSlide(const std::optional<_tagPhotoIntensityParam>& start = std::nullopt) {
    CDVDImage* slide = AddSlide();
    // Without a start value the slide is left with no intensity record at all, which is a
    // different state from a record holding the defaults. Several tests check that the page keeps
    // it so.
    if (start) slide->Set_pPhotoIntensityParam(&*start);
    slide->UpdateCookie();
    // Cleared as the last step, so that whatever adding and preparing the slide did to the album's
    // flag is gone and a later TRUE comes from the page under test. Each further CleanSlide call
    // clears it again.
    m_album->Put_bDirty(FALSE);
    return slide;
  }

  RecordingWnd m_dialog;  // stands for the photo configuration dialog
  RecordingWnd m_canvas;  // stands for the editing canvas
  pictavo::test::ScratchDir m_dir;
  // Must stay below m_dir, because members are initialised in the order declared and this one
  // reads the scratch path. As a member it is set before SetUp runs, so settings are looked for in
  // the scratch folder from the start.
  pictavo::test::ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir.Path() + "/config").c_str()};
};

// "Auto Adjust Exposure" goes through the canvas, which switches the slide's flag; the check
// shows the slide's flag and the dialog repaints the row's badge later.
TEST_F(PhotoEditPagesTest, AutoExposureThroughTheCanvas) {
  CDVDImage* slide = CleanSlide();
  // The canvas is given the address of this variable and not its value, so it is declared before
  // the canvas and outlives it.
  float factor = 1.0f;
  CPhotoEditCanvas canvas;
  ASSERT_TRUE(canvas.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 320, 240), &m_dialog,
                            IDC_PHOTO_EDIT_CANVAS));
  canvas.SetScaleFactor(&factor);
  canvas.SetAlbum(m_album);
  canvas.SetImage(slide);
  // The pass without a canvas comes first and must leave the slide's flag off. The second pass
  // then starts from off and can expect on, then off again.
  for (bool withCanvas : {false, true}) {
    SCOPED_TRACE(withCanvas ? "with the canvas" : "without a canvas");
    m_dialog.Clear();
    CPhotoEditOperProcessPage page;
    page.SetCanvas(withCanvas ? &canvas : nullptr);
    page.SetImage(slide);
    ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_PROCESS, &m_dialog));
    for (bool expected : {true, false}) {
      Check(page.m_hWnd, 1388, true);  // the click checks the box first
      Click(page.m_hWnd, 1388);
      // With a canvas the first click turns the flag on and the second turns it off. Without one
      // the flag stays off, and the box that was just checked has to go back to unchecked.
      const bool flag = withCanvas && expected;
      EXPECT_EQ(slide->Get_bAutoExposure() != FALSE, flag);
      EXPECT_EQ(Checked(page.m_hWnd, 1388), flag);
      if (!withCanvas) break;
    }
    // The row repaint is posted, so it reaches the dialog only here. Two toggles with the canvas
    // give two messages, and the pass without it gives none.
    pictavo::test::PumpPending();
    EXPECT_EQ(m_dialog.Count(WM_REDRAW_PHOTO_ROWS), withCanvas ? 2 : 0);
    page.SetImage(nullptr);
    page.DestroyWindow();
  }
  EXPECT_TRUE(m_album->Get_bDirty());
  canvas.DestroyWindow();
}

// Intensity.

struct IntensityStep {
  // A kSlide step goes through the Slide helper. A kKey step sends the key to the slider itself,
  // so the control has to move and notify the page on its own. A kClick step presses a button and
  // ignores the value.
  enum { kSlide, kKey, kClick } kind;
  int id;
  int value;  // the slider position, the key
};

// One row: the record the slide starts with, the steps taken, and what must hold afterwards on the
// page, in the slide, in the canvas, in the dialog and in the album. In canvasRedraws, -1 means at
// least one message, because the number a key press causes is not fixed.
struct IntensityCase {
  const char* name;
  std::optional<_tagPhotoIntensityParam> start;
  std::vector<IntensityStep> steps;
  bool canvas;
  std::array<int, 6> shown;                       // the value edits after the steps
  std::optional<_tagPhotoIntensityParam> stored;  // the slide's record after the steps; none
  int canvasRedraws;                              // WM_PHOTO_INTENSITY_CHANGED sent to the canvas
  bool rowsRedrawn;                               // leaving the slide repaints the dialog's rows
  bool changed;                                   // the album is marked changed
};

// Slider positions count from 0: contrast is the value plus 100, gamma the value itself, the other
// four the value plus 255. So position 400 on slider 1058 shows 145, and 265 on slider 1053 is the
// 10 that the slide already had. An untouched slide shows gamma 50 and 0 for the rest.
const IntensityCase kIntensityCases[] = {
    {"untouched slide keeps no record", {}, {}, true, {0, 0, 50, 0, 0, 0}, {}, 0, false, false},
    {"brightness to 0 shows -255 and stores it at once",
     {},
     {{IntensityStep::kSlide, 1053, 0}},
     true,
     {-255, 0, 50, 0, 0, 0},
     Param(-255, 0, 50, 0, 0, 0),
     1,
     true,
     true},
    {"a drag redraws at every step; each slider reaches its range's end",
     {},
     {{IntensityStep::kSlide, 1053, 510},
      {IntensityStep::kSlide, 1054, 200},
      {IntensityStep::kSlide, 1055, 100},
      {IntensityStep::kSlide, 1056, 510},
      {IntensityStep::kSlide, 1057, 0},
      {IntensityStep::kSlide, 1058, 400}},
     true,
     {255, 100, 100, 255, -255, 145},
     Param(255, 100, 100, 255, -255, 145),
     6,
     true,
     true},
    {"the keyboard moves a slider too",
     {},
     {{IntensityStep::kKey, 1055, VK_HOME}},
     true,
     {0, 0, 0, 0, 0, 0},
     Param(0, 0, 0, 0, 0, 0),
     -1,
     true,
     true},
    {"reset of the levels keeps the colour balance",
     Param(10, 20, 30, 40, 50, 60),
     {{IntensityStep::kSlide, 1056, 0}, {IntensityStep::kClick, 1393, 0}},
     true,
     {0, 0, 50, -255, 50, 60},
     Param(0, 0, 50, -255, 50, 60),
     2,
     true,
     true},
    {"reset of the colour balance keeps the levels",
     Param(10, 20, 30, 40, 50, 60),
     {{IntensityStep::kClick, 1394, 0}},
     true,
     {10, 20, 30, 0, 0, 0},
     Param(10, 20, 30, 0, 0, 0),
     1,
     true,
     true},
    {"a reset on an untouched slide writes nothing",
     {},
     {{IntensityStep::kClick, 1393, 0}, {IntensityStep::kClick, 1394, 0}},
     true,
     {0, 0, 50, 0, 0, 0},
     {},
     2,
     false,
     false},
    {"a thumb let go where it was changes nothing",
     Param(10, 20, 30, 40, 50, 60),
     {{IntensityStep::kSlide, 1053, 265}},
     true,
     {10, 20, 30, 40, 50, 60},
     Param(10, 20, 30, 40, 50, 60),
     1,
     false,
     false},
    {"without a canvas the values are stored and nothing is redrawn",
     {},
     {{IntensityStep::kSlide, 1056, 0}},
     false,
     {0, 0, 50, -255, 0, 0},
     Param(0, 0, 50, -255, 0, 0),
     0,
     true,
     true},
};

// The sliders step by keys and wheel notches, and are long enough to aim with the mouse: the
// 510-step ones get at least 170 pixels of channel (3 steps a pixel; they once had 77).
TEST_F(PhotoEditPagesTest, IntensitySlidersStepByKeysAndWheelAndAreLongEnough) {
  CDVDImage* slide = CleanSlide();
  m_dialog.Clear();
  CPhotoEditOperProcessPage page;
  page.SetAlbum(m_album);
  page.SetImage(slide);
  ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_PROCESS, &m_dialog));
  struct Case {
    int line, page, minChannel;
  };
  // A page step is a tenth of the slider's range and a line step about a hundredth: 51 and 5 for
  // 510 steps, 20 and 2 for 200, 10 and 1 for 100. The channel lengths allow at most three steps a
  // pixel for the long sliders (510 / 170) and two for the others.
  const Case cases[6] = {{5, 51, 170}, {2, 20, 100}, {1, 10, 50}, {5, 51, 170}, {5, 51, 170}, {5, 51, 170}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kSliders[i]);
    HWND slider = GetDlgItem(page.m_hWnd, kSliders[i]);
    RECT channel{};
    SendMessage(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_GE(channel.right - channel.left, cases[i].minChannel);
    const auto pos = [&] { return static_cast<int>(SendMessage(slider, TBM_GETPOS, 0, 0)); };
    const auto key = [&](UINT vk) {
      // Both halves of the key press go straight to the slider, so the test does not depend on
      // which window has the focus.
      SendMessage(slider, WM_KEYDOWN, vk, 0);
      SendMessage(slider, WM_KEYUP, vk, 0);
    };
    // The slide has no record, so the sliders start at the defaults: 255, 100 and 50 for the first
    // three. The moves below cancel out; for brightness the position goes 255, 260, 311, 306, 255.
    const int start = pos();
    key(VK_RIGHT);
    EXPECT_EQ(pos(), start + cases[i].line) << "right arrow";
    key(VK_NEXT);
    EXPECT_EQ(pos(), start + cases[i].line + cases[i].page) << "page down";
    // A positive wheel delta lowers the position by one line step, which takes back the right
    // arrow and leaves only the page step.
    SendMessage(slider, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), 0);
    EXPECT_EQ(pos(), start + cases[i].page) << "a wheel notch up";
    key(VK_PRIOR);
    EXPECT_EQ(pos(), start) << "page up";
    // The offset taken off is the one that turns a position into a value: 100 for contrast, none
    // for gamma, 255 for the others. Back at the start the boxes read 0, 0, 50, 0, 0, 0.
    EXPECT_EQ(Text(page.m_hWnd, kEdits[i]), std::to_string(start - (i == 1   ? 100
                                                                    : i == 2 ? 0
                                                                             : 255)))
        << "the value box follows";
  }
  page.ShowWindow(SW_SHOW);
  page.UpdateWindow();
  CRect shown;
  page.GetWindowRect(&shown);
  EXPECT_FALSE(pictavo::test::SaveDesktopArea(shown, "intensity-sliders.png").empty());
  page.SetImage(nullptr);
  page.DestroyWindow();
}

// Every stored value a project file can give (the reader holds them to the sliders' ranges) is
// shown exactly and kept by browsing past the slide: the ends of each range included.
TEST_F(PhotoEditPagesTest, IntensityValuesAtTheEndsOfTheRangesStayWhenBrowsed) {
  // The first two rows hold the low and the high end of every range. The third mixes values next
  // to zero, next to an end and next to the default gamma, where an error of one in the conversion
  // would show.
  const std::array<int, 6> cases[] = {
      {-255, -100, 0, -255, -255, -255}, {255, 100, 100, 255, 255, 255}, {-1, 1, 49, 254, -254, 7}};
  for (const auto& c : cases) {
    _tagPhotoIntensityParam start;
    start.nBrightness = c[0], start.nContrast = c[1], start.nGamma = c[2];
    start.nCyanRed = c[3], start.nMagentaGreen = c[4], start.nYellowBlue = c[5];
    CDVDImage* slide = CleanSlide(start);
    CDVDImage* next = CleanSlide();
    CPhotoEditOperProcessPage page;
    page.SetAlbum(m_album);
    page.SetImage(slide);
    ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_PROCESS, &m_dialog));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Text(page.m_hWnd, kEdits[i]), std::to_string(c[i])) << kEdits[i];
    // Switching slides is when the page could write back what its sliders show. A value that was
    // rounded or clipped on the way to a slider would turn up in the record here.
    page.SetImage(next);
    page.SetImage(nullptr);
    ASSERT_NE(slide->Get_pPhotoIntensityParam(), nullptr);
    EXPECT_EQ(Values(*slide->Get_pPhotoIntensityParam()), c);
    // The second slide was shown with default values, and leaving it must not turn these into a
    // record of its own.
    EXPECT_EQ(next->Get_pPhotoIntensityParam(), nullptr);
    EXPECT_FALSE(m_album->Get_bDirty());
    page.DestroyWindow();
  }
}

TEST_F(PhotoEditPagesTest, IntensitySlidersResetsAndRecords) {
  for (const IntensityCase& c : kIntensityCases) {
    SCOPED_TRACE(c.name);
    CDVDImage* slide = CleanSlide(c.start);
    CDVDImage* next = CleanSlide();
    m_canvas.Clear(), m_dialog.Clear();
    CPhotoEditOperProcessPage page;
    page.SetCanvas(c.canvas ? &m_canvas : nullptr);
    page.SetAlbum(m_album);
    page.SetImage(slide);
    ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_PROCESS, &m_dialog));
    for (const IntensityStep& step : c.steps) {
      if (step.kind == IntensityStep::kSlide) {
        Slide(page.m_hWnd, step.id, step.value);
      } else if (step.kind == IntensityStep::kKey) {
        HWND slider = GetDlgItem(page.m_hWnd, step.id);
        SendMessage(slider, WM_KEYDOWN, step.value, 0);
        SendMessage(slider, WM_KEYUP, step.value, 0);
      } else {
        Click(page.m_hWnd, step.id);
      }
    }
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(Text(page.m_hWnd, kEdits[i]), std::to_string(c.shown[i])) << "edit " << kEdits[i];
      // The thumb is checked as well as the box, with the value turned back into a position: a
      // shown brightness of -255 needs the thumb at 0.
      const auto pos = static_cast<int>(SendMessage(GetDlgItem(page.m_hWnd, kSliders[i]), TBM_GETPOS, 0, 0));
      EXPECT_EQ(pos, c.shown[i] + (i == 1 ? 100 : i == 2 ? 0 : 255)) << "slider " << kSliders[i];
    }
    // Used before and after leaving the slide. The ASSERT inside ends only this lambda, not the
    // test, but it does keep the comparison below from reading an expected record that is not
    // there.
    auto expectStored = [&] {
      const _tagPhotoIntensityParam* stored = slide->Get_pPhotoIntensityParam();
      ASSERT_EQ(stored != nullptr, c.stored.has_value());
      if (stored != nullptr) EXPECT_EQ(Values(*stored), Values(*c.stored));
    };
    // Checked while the slide is still current: a change must be stored when it is made, not only
    // when the user walks on.
    expectStored();
    if (c.canvasRedraws >= 0)
      EXPECT_EQ(m_canvas.Count(WM_PHOTO_INTENSITY_CHANGED), c.canvasRedraws);
    else
      EXPECT_GT(m_canvas.Count(WM_PHOTO_INTENSITY_CHANGED), 0);
    if (const MSG* sent = m_canvas.Last(WM_PHOTO_INTENSITY_CHANGED))
      EXPECT_EQ(sent->lParam, reinterpret_cast<LPARAM>(slide));
    page.SetImage(next);  // the user walks on
    // Nothing is pumped between the switch and this count, so the repaint has to reach the dialog
    // while SetImage runs. It comes once for the whole visit, however many steps there were: six
    // slider moves still give 1.
    EXPECT_EQ(m_dialog.Count(WM_REDRAW_PHOTO_ROWS), c.rowsRedrawn ? 1 : 0);
    expectStored();
    EXPECT_EQ(m_album->Get_bDirty() != FALSE, c.changed);
    EXPECT_EQ(next->Get_pPhotoIntensityParam(), nullptr);
    // The next slide shows its own (default) values.
    EXPECT_EQ(Text(page.m_hWnd, 1087), "0");
    // Leaving the second slide shows that its defaults, which no one touched, are not written into
    // it either.
    page.SetImage(nullptr);  // the dialog closes
    EXPECT_EQ(next->Get_pPhotoIntensityParam(), nullptr);
    page.DestroyWindow();
  }
}

TEST_F(PhotoEditPagesTest, IntensityPageBeforeItsWindowAndRotation) {
  CDVDImage* first = CleanSlide(Param(1, 2, 3, 4, 5, 6));
  CDVDImage* second = CleanSlide();
  CPhotoEditOperProcessPage page;
  page.SetCanvas(&m_canvas);
  // Switching before the window exists only moves the current slide.
  page.SetImage(first);
  // The page has no sliders yet that could be read. If it stored values at this point, the first
  // slide's record would be overwritten or the second would get one.
  page.SetImage(second);
  EXPECT_EQ(second->Get_pPhotoIntensityParam(), nullptr);
  EXPECT_FALSE(m_album->Get_bDirty());
  ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_PROCESS, &m_dialog));
  page.SetImage(first);
  EXPECT_EQ(Text(page.m_hWnd, 1391), "6");
  EXPECT_EQ(m_album->Get_bDirty(), FALSE);

  // The rotation commands turn the slide and tell the canvas and, later, the dialog.
  page.SendMessage(WM_COMMAND, 1395);
  page.SendMessage(WM_COMMAND, 1396);
  // The angles add up and are not brought back to 0 after a full turn. The last command's 270 is
  // seen in wParam below, which leaves 90 for the first.
  EXPECT_EQ(first->Get_nRotateAngle(), 360);
  ASSERT_EQ(m_canvas.Count(WM_PHOTO_ROTATED), 2);
  EXPECT_EQ(m_canvas.Last(WM_PHOTO_ROTATED)->wParam, 270u);
  EXPECT_EQ(m_canvas.Last(WM_PHOTO_ROTATED)->lParam, reinterpret_cast<LPARAM>(first));
  EXPECT_EQ(m_dialog.Count(WM_REDRAW_PHOTO_ROWS), 0);  // posted, not sent
  pictavo::test::PumpPending();
  EXPECT_EQ(m_dialog.Count(WM_REDRAW_PHOTO_ROWS), 2);
  EXPECT_TRUE(m_album->Get_bDirty());
  page.SetImage(nullptr);
  page.DestroyWindow();

  // A page made without a slide shows the first one it is given, and works from then on.
  CPhotoEditOperProcessPage empty;
  ASSERT_TRUE(empty.Create(IDD_PHOTO_EDIT_PROCESS, &m_dialog));
  empty.SetImage(first);
  EXPECT_EQ(Text(empty.m_hWnd, 1391), "6");
  // Position 262 is the value 7 on a slider whose middle, 255, stands for 0.
  Slide(empty.m_hWnd, 1058, 255 + 7);
  ASSERT_NE(first->Get_pPhotoIntensityParam(), nullptr);
  EXPECT_EQ(first->Get_pPhotoIntensityParam()->nYellowBlue, 7);
  empty.SetImage(nullptr);
  empty.DestroyWindow();
}

// Clip art.

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so the file is flushed and closed at the end of the statement and
  // can be read by the next line. Binary mode keeps the line ends as written.
  std::ofstream(path, std::ios::binary) << text;
}

// A small vector picture of `w` x `h`.
std::string Vector(int w, int h) {
  // The picture is one filled rectangle as large as its stated size, so the proportions asked for
  // are also those drawn. Tests save the same text under .emf and .WMF names.
  return "PICTAVO-CLIPART 1\nsize " + std::to_string(w) + " " + std::to_string(h) +
         "\nfill #3060C0\nrect 0 0 " + std::to_string(w) + " " + std::to_string(h) + "\n";
}

std::vector<std::string> ComboTexts(HWND page, int id) {
  std::vector<std::string> texts;
  HWND combo = GetDlgItem(page, id);
  for (int i = 0; i < static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0)); ++i) {
    // CB_GETLBTEXT copies without knowing the buffer's size, so the buffer has to be longer than
    // any entry. The page cuts style names to 259 characters, which fits.
    char text[300] = {};
    SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

std::vector<std::string> ListNames(HWND page) {
  std::vector<std::string> names;
  HWND list = GetDlgItem(page, 1021);
  for (int i = 0; i < static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
    char text[600] = {};
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    // The list's entries can carry a path. Only the file name is kept, because the scratch folder
    // differs from run to run.
    names.push_back(fs::path(text).filename().string());
  }
  return names;
}

struct StyleCase {
  const char* name;
  const char* ini;  // null: no style file
  std::vector<std::string> styles;
  // The files listed right after the page is created, which are those of the first style that was
  // not skipped.
  std::vector<std::string> firstStyleFiles;
};

// Folder A holds one.emf and two.WMF, folder B balloon.emf. Where the first style is skipped, the
// list must therefore show B's file, which proves that the selection and the folder stay matched
// after the gap.
const StyleCase kStyleCases[] = {
    {"a style without Path is skipped",
     "[Base]\nStyleCount=3\n[Style1]\nName=Shapes\nPath=A\n[Style2]\nName=Lost\n[Style3]\nName=Party\nPath="
     "B\n",
     {"Shapes", "Party"},
     {"one.emf", "two.WMF"}},
    {"a style with an empty Name is skipped",
     "[Base]\nStyleCount=2\n[Style1]\nName=\nPath=A\n[Style2]\nName=Party\nPath=B\n",
     {"Party"},
     {"balloon.emf"}},
    {"a count far past the sections present reads what is there",
     "[Base]\nStyleCount=2147483647\n[Style1]\nName=Shapes\nPath=A\n",
     {"Shapes"},
     {"one.emf", "two.WMF"}},
    {"a negative count lists nothing", "[Base]\nStyleCount=-4\n[Style1]\nName=Shapes\nPath=A\n", {}, {}},
    {"a missing count lists nothing", "[Style1]\nName=Shapes\nPath=A\n", {}, {}},
    {"no style file lists nothing", nullptr, {}, {}},
    {"a style whose folder is missing lists no clip art",
     "[Base]\nStyleCount=1\n[Style1]\nName=Gone\nPath=Nowhere\n",
     {"Gone"},
     {}},
};

TEST_F(PhotoEditPagesTest, ClipArtStylesFromTheStyleFile) {
  for (const StyleCase& c : kStyleCases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, so that the case without a style file cannot find the artclip.ini of
    // an earlier one.
    pictavo::test::ScratchDir folder;
    const fs::path root(folder.Path());
    // Style A: two clip arts and files the page does not list; style B: one.
    WriteFile(root / "A" / "one.emf", Vector(200, 100));
    // The upper-case ending has to be listed like a lower-case one.
    WriteFile(root / "A" / "two.WMF", Vector(100, 200));
    WriteFile(root / "A" / "three.png", "not listed");
    WriteFile(root / "A" / "notes.txt", "not listed");
    WriteFile(root / "B" / "balloon.emf", Vector(50, 50));
    if (c.ini != nullptr) WriteFile(root / "artclip.ini", c.ini);
    CPhotoEditOperArtClipPage page;
    // Given before Create, because the styles and the first style's files are expected in the
    // controls as soon as the window exists.
    page.SetArtClipFolder(folder.Path().c_str());
    ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_ARTCLIP, &m_dialog));
    EXPECT_EQ(ComboTexts(page.m_hWnd, 1243), c.styles);
    // With no styles there is nothing to select and the combo box answers CB_ERR; otherwise the
    // first entry is selected without any user action.
    EXPECT_EQ(SendDlgItemMessage(page.m_hWnd, 1243, CB_GETCURSEL, 0, 0), c.styles.empty() ? CB_ERR : 0);
    EXPECT_EQ(ListNames(page.m_hWnd), c.firstStyleFiles);
    page.DestroyWindow();
  }
}

TEST_F(PhotoEditPagesTest, ClipArtStyleNamesAreCutAndStylesSwitch) {
  pictavo::test::ScratchDir folder;
  const fs::path root(folder.Path());
  const std::string longName(300, 'n');
  WriteFile(root / "artclip.ini",
            "[Base]\nStyleCount=2\n[Style1]\nName=" + longName + "\nPath=A\n[Style2]\nName=B\nPath=B\n");
  WriteFile(root / "A" / "a.emf", Vector(10, 10));
  WriteFile(root / "B" / "b1.emf", Vector(10, 10));
  WriteFile(root / "B" / "b2.EMF", Vector(10, 10));
  CPhotoEditOperArtClipPage page;
  page.SetArtClipFolder(folder.Path().c_str());
  ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_ARTCLIP, &m_dialog));
  // The 300-character name comes back as its first 259 characters. The style after it must be read
  // in full, so the cut does not spill into the next entry.
  EXPECT_EQ(ComboTexts(page.m_hWnd, 1243), (std::vector<std::string>{longName.substr(0, 259), "B"}));
  PickCombo(page.m_hWnd, 1243, 1);
  EXPECT_EQ(ListNames(page.m_hWnd), (std::vector<std::string>{"b1.emf", "b2.EMF"}));
  // Every cell is 86 pixels square.
  RECT cell{};
  SendDlgItemMessage(page.m_hWnd, 1021, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
  EXPECT_EQ(cell.right - cell.left, 86);
  EXPECT_EQ(cell.bottom - cell.top, 86);
  page.DestroyWindow();
}

TEST(PhotoEditClipArtMath, FittingAndCascade) {
  struct Fit {
    SIZE picture;
    SIZE fitted;
  };
  // The box is 120 x 120 and the longer side decides: 200 x 100 is scaled by 0.6 to 120 x 60, and
  // 1 x 5 by 24 to 24 x 120, so small pictures are enlarged. 4000 x 1 would come out 0.03 high and
  // is kept at 1. A picture without a size gets the whole box.
  const Fit fits[] = {
      {{200, 100}, {120, 60}}, {{100, 200}, {60, 120}}, {{100, 100}, {120, 120}},
      {{0, 0}, {120, 120}},    {{4000, 1}, {120, 1}},   {{1, 5}, {24, 120}},
  };
  for (const Fit& f : fits) {
    const CSize fitted = CPhotoEditOperArtClipPage::FitClipArt(f.picture);
    EXPECT_EQ(fitted.cx, f.fitted.cx) << f.picture.cx << "x" << f.picture.cy;
    EXPECT_EQ(fitted.cy, f.fitted.cy) << f.picture.cx << "x" << f.picture.cy;
  }
  // The clip art is fitted whatever the photo scale: filling would make it wider than the box.
  const int mode = GetProject()->Get_nPhotoScaleMode();
  GetProject()->Set_nPhotoScaleMode(1);
  EXPECT_EQ(CPhotoEditOperArtClipPage::FitClipArt(CSize(200, 100)), CSize(120, 60));
  // The project is shared by all tests, so its scale mode is put back. The check above is an
  // EXPECT, which does not leave the test, so this line runs even when it fails.
  GetProject()->Set_nPhotoScaleMode(mode);

  struct Step {
    POINT from;
    SIZE canvas;
    POINT to;
  };
  // Each step adds 20 on both axes, and an axis that gets too far restarts at 35 on its own. On a
  // 640 wide canvas 550 still goes to 570 while 560 goes back to 35, with y moving on from 100 to
  // 120. A canvas without any size sends both axes to 35.
  const Step steps[] = {
      {{40, 40}, {640, 480}, {60, 60}},     {{100, 100}, {640, 480}, {120, 120}},
      {{550, 100}, {640, 480}, {570, 120}}, {{560, 100}, {640, 480}, {35, 120}},
      {{100, 400}, {640, 480}, {120, 35}},  {{40, 40}, {0, 0}, {35, 35}},
  };
  for (const Step& s : steps) {
    const CPoint to = CPhotoEditOperArtClipPage::NextCascade(s.from, s.canvas);
    EXPECT_EQ(to, CPoint(s.to)) << s.from.x << "," << s.from.y;
  }
}

// The clip-art page over a real canvas showing a slide.
class ClipArtPageTest : public PhotoEditPagesTest {
 protected:
  // Replaces the recording canvas with a real one that shows a slide, since positions, sizes and
  // selection can only be checked there. The recording one is hidden because its place would
  // overlap the real canvas.
  void SetUp() override {
    PhotoEditPagesTest::SetUp();
    // The canvas above, the page below it, as in the photo configuration dialog.
    m_canvas.ShowWindow(SW_HIDE);
    // The dialog is enlarged because child windows are clipped to their parent: the canvas takes y
    // 0 to 480 and the page is moved below it. The corner at (0, 0) also makes canvas client
    // coordinates equal to screen coordinates, which the drag test relies on.
    m_dialog.MoveWindow(0, 0, 900, 720);
    m_slide = CleanSlide();
    ASSERT_TRUE(m_realCanvas.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 640, 480), &m_dialog,
                                    IDC_PHOTO_EDIT_CANVAS));
    m_realCanvas.SetScaleFactor(&m_factor);
    m_realCanvas.SetAlbum(m_album);
    m_realCanvas.SetImage(m_slide);
    m_realCanvas.UpdateWindow();
    const fs::path root(m_folder.Path());
    WriteFile(root / "artclip.ini", "[Base]\nStyleCount=1\n[Style1]\nName=Shapes\nPath=Shapes\n");
    WriteFile(root / "Shapes" / "wide.emf", Vector(200, 100));
    // A valid header followed by a command that the format does not have, so the file is listed
    // but cannot be loaded. It is item 1 of the list, after wide.emf as item 0.
    WriteFile(root / "Shapes" / "zbroken.emf", "PICTAVO-CLIPART 1\nsize 10 10\nwobble 1 2\n");
    m_page.SetCanvas(&m_realCanvas);
    m_page.SetArtClipFolder(m_folder.Path().c_str());
    ASSERT_TRUE(m_page.Create(IDD_PHOTO_EDIT_ARTCLIP, &m_dialog));
    m_page.SetWindowPos(nullptr, 0, 480, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_page.ShowWindow(SW_SHOW);
    pictavo::test::PumpPending();
  }
  void TearDown() override {
    // The page holds a pointer to the canvas, so it goes first. The dialog, parent of both, is
    // destroyed by the base fixture.
    m_page.DestroyWindow();
    m_realCanvas.DestroyWindow();
    PhotoEditPagesTest::TearDown();
  }
  int Sprites() const { return static_cast<int>(m_slide->m_arrSprites.GetSize()); }
  // Needs at least one sprite, as the index would otherwise be -1. ExpectLastAt checks that before
  // calling it.
  const CDVDImageSprite* LastSprite() const { return m_slide->m_arrSprites.GetAt(Sprites() - 1); }
  void ExpectLastAt(CPoint client, CSize size) {
    ASSERT_GT(Sprites(), 0);
    // Callers give canvas pixels, while sprites store reference units. The expectation goes
    // through the canvas's own conversion, so it holds for whatever scale factor the canvas has
    // set.
    EXPECT_EQ(LastSprite()->Get_ptPosition(), m_realCanvas.ClientToReference(client));
    EXPECT_EQ(LastSprite()->Get_szSize(),
              CSize(m_realCanvas.SizeToReference(size.cx), m_realCanvas.SizeToReference(size.cy)));
  }
  void DoubleClick(int item) {
    // LB_SETCURSEL does not notify the parent, and a double-click message names only the list, not
    // the item. So the selection is set first and the notification is sent after it.
    SendDlgItemMessage(m_page.m_hWnd, 1021, LB_SETCURSEL, item, 0);
    SendMessage(m_page.m_hWnd, WM_COMMAND, MAKEWPARAM(1021, LBN_DBLCLK),
                reinterpret_cast<LPARAM>(GetDlgItem(m_page.m_hWnd, 1021)));
  }

  float m_factor = 1.0f;
  CPhotoEditCanvas m_realCanvas;
  CPhotoEditOperArtClipPage m_page;
  pictavo::test::ScratchDir m_folder;
  CDVDImage* m_slide = nullptr;
};

TEST_F(ClipArtPageTest, DoubleClicksCascadeAndUnreadableClipArtAddsNothing) {
  CRect client;
  m_realCanvas.GetClientRect(&client);
  // The cascade depends on the canvas's size, so the positions below hold only for a client area
  // of exactly 640 x 480.
  ASSERT_EQ(client.Size(), CSize(640, 480));
  for (int i = 0; i < 5; ++i) {
    DoubleClick(0);
    SCOPED_TRACE(i);
    // The corners run from (40, 40) to (120, 120) in steps of 20. Each picture is 120 x 60, the
    // 200 x 100 file fitted into its box.
    ExpectLastAt(CPoint(40 + 20 * i, 40 + 20 * i), CSize(120, 60));
  }
  EXPECT_EQ(Sprites(), 5);
  EXPECT_TRUE(m_album->Get_bDirty());
  // A damaged metafile adds nothing and leaves the cascade where it was.
  DoubleClick(1);
  EXPECT_EQ(Sprites(), 5);
  // Five added pictures moved the next corner to 40 + 5 * 20 = 140; the failed one did not use up
  // a step.
  EXPECT_EQ(m_page.GetCascade(), CPoint(140, 140));
  // "Add Selected to All Photos" follows the canvas's selection and asks the canvas.
  SendMessage(m_page.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
  // The button's state is brought up to date by the idle message, which the test sends itself just
  // before this check.
  EXPECT_TRUE(Enabled(m_page.m_hWnd, 1358));
}

TEST_F(ClipArtPageTest, MoreAddsPicturesByTheirEnding) {
  const fs::path root(m_folder.Path());
  const std::string photo = timelinetest::Source("samples/media/bars_small.jpg");
  CxImage sample;
  ASSERT_TRUE(sample.Load(photo.c_str(), 0));
  // The expected size is worked out from the sample photo, so the test does not depend on that
  // file's dimensions.
  const CSize fitted = CPhotoEditOperArtClipPage::FitClipArt(
      CSize(static_cast<int>(sample.GetWidth()), static_cast<int>(sample.GetHeight())));
  fs::copy_file(photo, root / "upper.JPEG");
  fs::copy_file(photo, root / "photo.gif");  // a picture, but not an ending the page takes
  fs::copy_file(photo,
                root / "photo.emf");  // a raster picture under a vector ending: the vector reader refuses it
  WriteFile(root / "vector.WMF", Vector(100, 200));
  WriteFile(root / "broken.png", "not a picture");
  struct Case {
    const char* file;
    bool added;
    SIZE size;
  };
  // An accepted ending is not enough, because the file must also load: broken.png has a picture's
  // ending but no picture inside. photo.gif is the opposite, readable data refused for its ending.
  // vector.WMF, 100 x 200, fits as 60 x 120.
  const Case cases[] = {
      {"photo.gif", false, {}},  {"upper.JPEG", true, fitted}, {"vector.WMF", true, {60, 120}},
      {"broken.png", false, {}}, {"missing.jpg", false, {}},   {"notes.txt", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const int before = Sprites();
    // Read before the call, since a successful one moves the cascade on and the picture lies at
    // the old corner. The two pictures added here land at (40, 40) and (60, 60).
    const CPoint at = m_page.GetCascade();
    EXPECT_EQ(m_page.AddPictureFile((root / c.file).string().c_str()) != FALSE, c.added);
    EXPECT_EQ(Sprites(), before + (c.added ? 1 : 0));
    if (c.added) {
      ExpectLastAt(at, c.size);
      EXPECT_EQ(m_page.GetCascade(), at + CSize(20, 20));
    } else {
      EXPECT_EQ(m_page.GetCascade(), at);
    }
  }
}

TEST_F(ClipArtPageTest, DragOntoTheCanvasKeepsTheGrabPoint) {
  using pictavo::user::InjectMouseButton;
  using pictavo::user::InjectMouseMove;
  using pictavo::user::MouseButton;
  HWND list = GetDlgItem(m_page.m_hWnd, 1021);
  RECT cell{};
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
  // Two presses apart, so that the second is not a double-click.
  POINT grab{cell.left + 60, cell.top + 20};
  // Injected mouse input takes desktop coordinates, while the cell's rectangle is relative to the
  // list.
  ClientToScreen(list, &grab);
  const POINT drop{300, 200};  // canvas client = screen: the canvas sits at the desktop's corner
  // The lambda captures grab by reference, so the second drag uses the new grab point assigned
  // further down. Pumping after each injection lets the windows handle every move and button
  // change before the next one arrives.
  auto drag = [&](POINT to) {
    InjectMouseMove(grab);
    pictavo::test::PumpPending();
    InjectMouseButton(MouseButton::kLeft, true);
    pictavo::test::PumpPending();
    // A move half-way with the button held comes before the move to the target, so the pointer
    // travels as in a real drag and does not jump there in one go.
    InjectMouseMove(POINT{(grab.x + to.x) / 2, (grab.y + to.y) / 2});
    pictavo::test::PumpPending();
    InjectMouseMove(to);
    pictavo::test::PumpPending();
    InjectMouseButton(MouseButton::kLeft, false);
    pictavo::test::PumpPending();
    // Parks the pointer beyond the dialog, which ends at 900 x 720, so that it does not rest over
    // the list or the canvas between drags.
    InjectMouseMove(POINT{1020, 760});
    pictavo::test::PumpPending();
  };
  // Let go over the page itself: nothing is added.
  POINT outside{grab.x + 200, grab.y};
  drag(outside);
  EXPECT_EQ(Sprites(), 0);
  grab = POINT{cell.left + 30, cell.top + 50};
  ClientToScreen(list, &grab);
  drag(drop);
  // Grabbed 30 right and 50 down in the cell and dropped at (300, 200), the picture must lie at
  // (270, 180): 300 - 30 across and 200 - 50 + 30 down.
  ASSERT_EQ(Sprites(), 1);
  // The cell's picture box is 120 x 120 around the fitted 120 x 60 picture: its top is 30 down.
  ExpectLastAt(CPoint(drop.x - 30, drop.y - 50 + 30), CSize(120, 60));
  // A dropped picture lies where the user let go, so it does not use up a step of the cascade.
  EXPECT_EQ(m_page.GetCascade(), CPoint(40, 40));
}

// Subtitles.

struct FontCase {
  const char* name;
  int albumSize;
  std::string albumFile;  // "" none
  const char* albumCharset;
  std::string shownSize;
  // Rows are positions in the combo boxes, and -1 equals CB_ERR, no selection. A font or charset
  // that the page cannot find must show as unselected and still be kept on close.
  int fontRow;  // -1 none
  int charsetRow;
  const char* typedSize;  // typed into the size box, or null
  int storedSize;
  std::string storedFile;
};

// The page shows the album's font as stored, a size outside the box's range too, and, on close,
// stores what the user changed and nothing else: a size the user left alone stays as it was, in
// the album and in the default of later albums, and the album is not marked changed.
TEST_F(PhotoEditPagesTest, SubtitleFontShownAndWhatTheUserChangedStoredOnClose) {
  // The page lists every installed face, in the font engine's order.
  std::vector<std::string> fonts;
  for (const pictavo::gdi::FontFileInfo& face : pictavo::gdi::FontFaceFiles()) fonts.push_back(face.path);
  // The cases below use the first two faces, so the test has to stop here when fewer are
  // installed.
  ASSERT_GE(fonts.size(), 2u);
  // The second face's path in capitals must still select row 1, so files are matched without
  // regard to case. The album has to keep the capitals, because the user did not pick a font.
  std::string upper = fonts[1];
  // The cast to unsigned char matters for bytes above 127: toupper has undefined behaviour for a
  // negative char.
  for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  const FontCase cases[] = {
      {"a size past the range shows as stored and stays", 40, fonts[0], "Western", "40", 0, 0, nullptr, 40,
       fonts[0]},
      {"a size under the range shows as stored and stays", 10, upper, "Western", "10", 1, 0, nullptr, 10,
       upper},
      {"a size typed is stored", 40, fonts[0], "Western", "40", 0, 0, "30", 30, fonts[0]},
      {"a size typed past the range is brought into it", 20, fonts[0], "Western", "20", 0, 0, "50", 36,
       fonts[0]},
      {"a font outside the folder stays unselected and is kept", 20, "/elsewhere/Other.ttf", "Nowhere", "20",
       -1, -1, nullptr, 20, "/elsewhere/Other.ttf"},
  };
  // A reference to the application's settings and not a copy, so it shows what the page writes
  // there on close.
  CDVDSubtitleFont& defaults = GetAppSettings()->SubtitleFont.Font;
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDVDSubtitleFont font;
    font.Set_nFontSize(c.albumSize);
    font.Set_strFontFileName(c.albumFile.c_str());
    font.Set_strCharset(c.albumCharset);
    m_album->SetDVDSubtitleFont(font);
    CPhotoEditOperSubtitlePage page;
    page.SetAlbum(m_album);
    ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_SUBTITLE, &m_dialog));
    EXPECT_EQ(Text(page.m_hWnd, 1223), c.shownSize);
    EXPECT_EQ(SendDlgItemMessage(page.m_hWnd, 1314, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(fonts.size()));
    EXPECT_EQ(SendDlgItemMessage(page.m_hWnd, 1314, CB_GETCURSEL, 0, 0), c.fontRow);
    EXPECT_EQ(SendDlgItemMessage(page.m_hWnd, 1243, CB_GETCURSEL, 0, 0), c.charsetRow);
    // The font controls follow the check box.
    EXPECT_FALSE(Enabled(page.m_hWnd, 1314));
    // As with the exposure box, the state is set first and the click follows, because the page
    // reads the box when it hears of the click.
    Check(page.m_hWnd, 1495, true);
    Click(page.m_hWnd, 1495);
    for (int id : {1314, 1243, 1223, 1228, 1499, 1500, 1501}) EXPECT_TRUE(Enabled(page.m_hWnd, id)) << id;
    if (c.typedSize != nullptr) SetDlgItemText(page.m_hWnd, 1223, c.typedSize);
    m_album->Put_bDirty(FALSE);
    // None of the cases stores 24, so any write to the defaults would be visible. The album's flag
    // is cleared at the same point, which leaves closing the page as the only step that can set
    // it.
    defaults.Set_nFontSize(24);
    // Destroying the window is what stores the font; every check below depends on it having run.
    page.DestroyWindow();
    const CDVDSubtitleFont& stored = m_album->GetDVDSubtitleFont();
    EXPECT_EQ(stored.Get_nFontSize(), c.storedSize);
    EXPECT_EQ(std::string(stored.Get_strFontFileName()), c.storedFile);
    EXPECT_EQ(std::string(stored.Get_strCharset()), c.albumCharset);
    // The album counts as changed only when a stored value differs from the one it had: typing 30
    // over 40 marks it, while an untouched 40 outside the box's range does not.
    EXPECT_EQ(m_album->Get_bDirty() != FALSE, c.storedSize != c.albumSize || c.storedFile != c.albumFile);
    EXPECT_EQ(defaults.Get_nFontSize(), c.typedSize != nullptr ? c.storedSize : 24);
  }
}

TEST_F(PhotoEditPagesTest, SubtitleMacrosApplyAndClear) {
  CDVDImage* first = CleanSlide();
  CDVDImage* second = CleanSlide();
  first->Set_strSubtitle("Hi ");
  second->Set_strSubtitle("Old");
  CPhotoEditOperSubtitlePage page;
  page.SetImage(first);
  page.SetAlbum(m_album);
  ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_SUBTITLE, &m_dialog));
  EXPECT_EQ(Text(page.m_hWnd, 1307), "Hi ");
  // "Add Macro Text" offers the second popup of the subtitle menu.
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(250));
  // Submenus count from 0, so 1 is the second popup. The CMenu object owns the menu and has to
  // live as long as popup is used.
  CMenu* popup = menu.GetSubMenu(1);
  ASSERT_NE(popup, nullptr);
  std::vector<UINT> ids;
  // A separator has the id 0, which explains the 0 in third place of the expected list.
  for (int i = 0; i < popup->GetMenuItemCount(); ++i) ids.push_back(popup->GetMenuItemID(i));
  EXPECT_EQ(ids, (std::vector<UINT>{32880, 32881, 0, 32883, 32884, 32885, 32886, 32887, 32888, 32889, 32890,
                                    32891}));
  page.SendMessage(WM_COMMAND, 32889);  // "$[p]"
  EXPECT_EQ(Text(page.m_hWnd, 1307), "Hi " + std::string(CTextMacro::GetMacroString(6)));
  // The focus goes back to the text box, so that the user can go on typing after choosing a macro.
  EXPECT_EQ(GetFocus(), GetDlgItem(page.m_hWnd, 1307));
  // The slide's subtitle is written only by the two commands; No changes nothing.
  EXPECT_EQ(std::string(first->Get_strOrgSubtilte()), "Hi ");
  g_boxAnswer = IDNO;
  page.SendMessage(WM_COMMAND, 32880);
  page.SendMessage(WM_COMMAND, 32881);
  // Both commands ask first. The edited text stays in the box after the No answers, so it can
  // still be applied below.
  EXPECT_EQ(g_boxes, 2);
  EXPECT_EQ(std::string(second->Get_strOrgSubtilte()), "Old");
  EXPECT_EQ(Text(page.m_hWnd, 1307), "Hi $[p]");
  g_boxAnswer = IDYES;
  page.SendMessage(WM_COMMAND, 32880);
  // The macro is stored as typed and not replaced by its text. The page shows only the first
  // slide, yet the second gets the same subtitle: the command writes to the whole album.
  EXPECT_EQ(std::string(first->Get_strOrgSubtilte()), "Hi $[p]");
  EXPECT_EQ(std::string(second->Get_strOrgSubtilte()), "Hi $[p]");
  EXPECT_TRUE(m_album->Get_bDirty());
  page.SendMessage(WM_COMMAND, 32881);
  EXPECT_EQ(std::string(first->Get_strOrgSubtilte()), "");
  EXPECT_EQ(std::string(second->Get_strOrgSubtilte()), "");
  EXPECT_EQ(Text(page.m_hWnd, 1307), "");
  page.DestroyWindow();
}

// The three pages as the user sees them, on the skin's photo-edit colour.
TEST_F(PhotoEditPagesTest, Snapshots) {
  // Values on both sides of the defaults, so the sliders in the picture stand at clearly different
  // places.
  CDVDImage* slide = CleanSlide(Param(-60, 25, 70, 40, 0, -90));
  slide->Set_strSubtitle("Summer $[p] of $[P]");
  CDVDSubtitleFont font;
  font.Set_nFontSize(28);
  font.Set_strFontFileName(CDVDSubtitleFont::GetSystemFontDirectory() + "/DejaVuSans.ttf");
  m_album->SetDVDSubtitleFont(font);

  CPhotoEditOperProcessPage process;
  process.SetCanvas(&m_canvas);
  process.SetImage(slide);
  ASSERT_TRUE(process.Create(IDD_PHOTO_EDIT_PROCESS, &m_dialog));
  process.ShowWindow(SW_SHOW);
  Check(process.m_hWnd, 1388, true);
  const std::string processPng = SnapshotWindow(process.m_hWnd, "photo-edit-process-page.png");
  EXPECT_FALSE(processPng.empty());
  // The page lets go of the slide before its window is destroyed, in the same order as the other
  // tests of this page.
  process.SetImage(nullptr);
  process.DestroyWindow();

  CPhotoEditOperArtClipPage artClip;
  artClip.SetArtClipFolder(timelinetest::Source("data/ArtClip").c_str());
  ASSERT_TRUE(artClip.Create(IDD_PHOTO_EDIT_ARTCLIP, &m_dialog));
  artClip.ShowWindow(SW_SHOW);
  // Selecting an item makes the picture show the selected look of a cell next to plain ones.
  SendDlgItemMessage(artClip.m_hWnd, 1021, LB_SETCURSEL, 1, 0);
  EXPECT_GT(SendDlgItemMessage(artClip.m_hWnd, 1021, LB_GETCOUNT, 0, 0), 2);
  EXPECT_FALSE(SnapshotWindow(artClip.m_hWnd, "photo-edit-artclip-page.png").empty());
  artClip.DestroyWindow();

  CPhotoEditOperSubtitlePage subtitle;
  subtitle.SetImage(slide);
  subtitle.SetAlbum(m_album);
  ASSERT_TRUE(subtitle.Create(IDD_PHOTO_EDIT_SUBTITLE, &m_dialog));
  subtitle.ShowWindow(SW_SHOW);
  Check(subtitle.m_hWnd, 1495, true);
  // The font controls are disabled until this box is on, so without the click the picture would
  // show them greyed out.
  Click(subtitle.m_hWnd, 1495);
  EXPECT_FALSE(SnapshotWindow(subtitle.m_hWnd, "photo-edit-subtitle-page.png").empty());
  subtitle.DestroyWindow();
}

}  // namespace
