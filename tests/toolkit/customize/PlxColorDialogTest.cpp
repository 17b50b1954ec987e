// The colour dialog and its pages, run modally with a script that acts inside the dialog's own
// loop: RGB and HLS typing, greys and hexagon in step, the luminance bar, double clicks, screen
// picking and its ends, Ctrl+C, the caller's palette and the system dialog below 8 bits.
#include <cstring>
#include <functional>
#include <string>

#include "platform/kernel/GlobalMemory.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Display.h"
#include "tests/support/CommonDialogWords.h"
#include "tests/support/ModalSteps.h"
#include "tests/toolkit/customize/ColorHost.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/customize/PlxColorDialog.h"

using colourtest::ColourFixture;
using pictavo::test::ModalSteps;

namespace {

// Runs the dialog; the script acts once it is up; OK unless the script ended it.
INT_PTR RunDialog(CPlxColorDialog& dialog, std::function<void(CPlxColorDialog&)> script) {
  // The steps object must exist before DoModal, which does not return until the dialog ends, and
  // must outlive it, because the lambda holds the caller's script by reference.
  ModalSteps steps(ModalSteps::Active<CPlxColorDialog>("the colour dialog", false), {[&](HWND window) {
                     CPlxColorDialog& d = ModalSteps::As<CPlxColorDialog>(window);
                     script(d);
                     // A script may already have ended the dialog, by a double click or a posted
                     // Cancel. Sending OK then would run the ending twice and could replace its
                     // result, so it goes out only while the window exists and its modal loop is
                     // still to continue.
                     if (::IsWindow(d.m_hWnd) && d.ContinueModal()) d.SendMessage(WM_COMMAND, IDOK);
                     return true;
                   }});
  return dialog.DoModal();
}

// Reads at most 31 characters. The buffer starts zeroed, so a control that cannot be read gives an
// empty string.
std::string EditText(CWnd* page, int id) {
  char text[32] = {};
  ::GetDlgItemText(page->m_hWnd, id, text, sizeof text);
  return text;
}

// The point is in the chooser's client coordinates. Both messages are sent, not posted, so the
// chooser has handled the whole click when this returns, and callers can read the new colour at
// once.
void Click(CPlxColorChooserCtrl& chooser, CPoint at, UINT message = WM_LBUTTONDOWN) {
  chooser.SendMessage(message, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  chooser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// The cells must have been laid out already: GetCell's result is used without a null check, so
// callers run EnsureCells first.
CPoint CellCentre(const CPlxColorChooserCtrl& chooser, int index) {
  return CPoint(chooser.GetCell(index)->m_x, chooser.GetCell(index)->m_y);
}

using PlxColorPages = ColourFixture;

// The expected numbers follow from the HLS formulas on a 0 to 255 scale. With largest part 128 and
// smallest 0, luminance is (128 + 0) / 2 = 64, saturation is (128 - 0) / (128 + 0) = 1, shown as
// 255, and pure red has hue 0.
TEST_F(PlxColorPages, Red128ShowsHue0Luminance64Saturation255) {
  CPlxColorDialog dialog(RGB(0, 0, 0));
  struct Seen {
    COLORREF chosen = 0, sample = 0, hexagon = 0;
    std::string h, l, s;
    double hue = -1, lum = -1, sat = -1;
  } seen;
  const INT_PTR result = RunDialog(dialog, [&](CPlxColorDialog& d) {
    // The custom page gets its window only when it is first shown; without this step there would
    // be no edits to type into.
    d.m_pPropSheet->SetActivePage(1);
    CPlxColorPage2* page = d.m_pPage2;
    ::SetDlgItemText(page->m_hWnd, CPlxColorPage2::IDC_RED, "128");
    // Setting the text notifies the page before the call returns, so the results can be read here
    // without pumping messages. The window contents must be read inside the script, since the
    // windows are gone after DoModal.
    seen.chosen = d.GetChosenColor();
    seen.sample = d.m_wndColors.GetColor();
    seen.hexagon = d.m_pPage1->m_hexagon.GetColor();
    seen.h = EditText(page, CPlxColorPage2::IDC_HUE);
    seen.l = EditText(page, CPlxColorPage2::IDC_LUM);
    seen.s = EditText(page, CPlxColorPage2::IDC_SAT);
    page->m_plane.GetHueLumSat(seen.hue, seen.lum, seen.sat);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(seen.chosen, RGB(128, 0, 0));
  EXPECT_EQ(seen.sample, RGB(128, 0, 0));
  EXPECT_EQ(seen.hexagon, RGB(128, 0, 0));
  EXPECT_EQ(seen.h, "0");
  EXPECT_EQ(seen.l, "64");
  EXPECT_EQ(seen.s, "255");
  EXPECT_DOUBLE_EQ(seen.hue, 0);
  EXPECT_DOUBLE_EQ(seen.sat, 1);
  EXPECT_EQ(dialog.GetChosenColor(), RGB(128, 0, 0));
}

// The HLS edits keep what was typed: the RGB values they produce are written back into the red,
// green and blue edits, whose notifications must not come back and rewrite them.
TEST_F(PlxColorPages, TypedHlsValuesStayAsTyped) {
  // Saturation 77 shows why a rewrite would be noticed. At hue 0 and luminance 64 it gives about
  // (83.3, 44.7, 44.7); rounded to (83, 45, 45), that has a saturation of 38 / 128, which is about
  // 76 and not 77.
  const struct {
    int edit;
    const char* typed;
  } cases[] = {{CPlxColorPage2::IDC_LUM, "3"},   {CPlxColorPage2::IDC_LUM, "17"},
               {CPlxColorPage2::IDC_LUM, "201"}, {CPlxColorPage2::IDC_HUE, "100"},
               {CPlxColorPage2::IDC_HUE, "13"},  {CPlxColorPage2::IDC_SAT, "77"}};
  for (const auto& c : cases) {
    // A new dialog for each case makes every value start from the same colour, not from what the
    // previous case left.
    CPlxColorDialog dialog(RGB(128, 0, 0));
    std::string after;
    COLORREF chosen = 0;
    int r = -1;
    RunDialog(dialog, [&](CPlxColorDialog& d) {
      d.m_pPropSheet->SetActivePage(1);
      ::SetDlgItemText(d.m_pPage2->m_hWnd, c.edit, c.typed);
      after = EditText(d.m_pPage2, c.edit);
      chosen = d.GetChosenColor();
      r = d.m_pPage2->m_r;
    });
    EXPECT_EQ(after, c.typed) << c.edit;
    EXPECT_EQ(GetRValue(chosen), r) << "the red edit shows the new colour";
  }
}

TEST_F(PlxColorPages, TypingBeforeThePageIsReadyChangesNothing) {
  CPlxColorDialog dialog(RGB(10, 20, 30));
  COLORREF chosen = 0;
  RunDialog(dialog, [&](CPlxColorDialog& d) {
    // A failed ASSERT leaves only the script, not the test. RunDialog then still presses OK, and
    // chosen stays 0, so the check at the end fails too.
    ASSERT_EQ(d.m_pPage2->GetSafeHwnd(), nullptr) << "the custom page was never shown";
    // Red 200 differs from the dialog's 10, so a handler that went ahead without a window would
    // show up in the chosen colour.
    d.m_pPage2->m_r = 200;
    d.m_pPage2->OnRGBChanged();
    d.m_pPage2->OnHLSChanged();
    chosen = d.GetChosenColor();
  });
  EXPECT_EQ(chosen, RGB(10, 20, 30));
}

// Each grey cell gives its own value (a trip through HLS would make 240 into 239); the big white
// one also frames the hexagon's white centre.
TEST_F(PlxColorPages, GreyCellsGiveTheirOwnValues) {
  const struct {
    int cell;
    COLORREF want;
    int hexagonCell;
  } cases[] = {{1, RGB(240, 240, 240), -1},
               {4, RGB(192, 192, 192), -1},
               {8, RGB(135, 135, 135), -1},
               {0, RGB(255, 255, 255), 0}};
  for (const auto& c : cases) {
    CPlxColorDialog dialog(RGB(10, 20, 30));
    COLORREF chosen = 0;
    // A selected cell of -1 means that no cell is framed, so the starting value is -2: a script
    // that never ran cannot pass for that answer.
    int framed = -2, red = -1;
    RunDialog(dialog, [&](CPlxColorDialog& d) {
      CPlxColorChooserCtrl& greys = d.m_pPage1->m_greys;
      greys.EnsureCells();
      Click(greys, CellCentre(greys, c.cell));
      chosen = d.GetChosenColor();
      framed = d.m_pPage1->m_hexagon.GetSelectedCell();
      // The custom page has no window in this test; its member is updated all the same, and that
      // is what is compared.
      red = d.m_pPage2->m_r;
    });
    EXPECT_EQ(chosen, c.want) << c.cell;
    EXPECT_EQ(framed, c.hexagonCell) << c.cell;
    EXPECT_EQ(red, GetRValue(c.want)) << "the custom page follows";
  }
}

TEST_F(PlxColorPages, TheLuminanceBarKeepsThePlanesHueAndSaturation) {
  CPlxColorDialog dialog(RGB(128, 0, 0));
  double hue = -1, lum = -1, sat = -1;
  COLORREF chosen = 0;
  std::string l;
  RunDialog(dialog, [&](CPlxColorDialog& d) {
    d.m_pPropSheet->SetActivePage(1);
    CPlxColorChooserCtrl& bar = d.m_pPage2->m_bar;
    CRect client;
    bar.GetClientRect(&client);
    // The press at half height brings the luminance to about 0.5 and the drag to a quarter brings
    // it to about 0.75, as the top is the light end. The limit of 0.6 below therefore fails if the
    // move is ignored, and leaves room for margins.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, client.Height() / 2));
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, client.Height() / 4));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, client.Height() / 4));
    d.m_pPage2->m_plane.GetHueLumSat(hue, lum, sat);
    chosen = d.GetChosenColor();
    l = EditText(d.m_pPage2, CPlxColorPage2::IDC_LUM);
  });
  EXPECT_DOUBLE_EQ(hue, 0);
  EXPECT_DOUBLE_EQ(sat, 1);
  EXPECT_GT(lum, 0.6);
  // The expected colour is computed from the luminance the plane reports, so the check does not
  // depend on the bar's height in pixels.
  EXPECT_EQ(chosen, CPlxDrawHelper::HLStoRGB(0, lum, 1));
  EXPECT_EQ(l, std::to_string(ColorUnitToByte(lum)));
}

TEST_F(PlxColorPages, ADoubleClickOnThePlaneAcceptsTheColourUnderThePointer) {
  CPlxColorDialog dialog(RGB(128, 0, 0));
  COLORREF plane = 0;
  const INT_PTR result = RunDialog(dialog, [&](CPlxColorDialog& d) {
    d.m_pPropSheet->SetActivePage(1);
    CPlxColorChooserCtrl& chooser = d.m_pPage2->m_plane;
    Click(chooser, CPoint(20, 10));
    chooser.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 10));
    // The double click has ended the modal loop, but the window is destroyed only after the script
    // returns, so the plane can still be asked.
    plane = chooser.GetColor();
  });
  EXPECT_EQ(result, IDOK);
  // Without this check the next one would also hold if the clicks had changed nothing.
  EXPECT_NE(plane, RGB(128, 0, 0));
  EXPECT_EQ(dialog.GetChosenColor(), plane);
}

// ---- the dialog ----

using PlxColorDialog = ColourFixture;

// A red window somewhere on the screen to pick from.
class CRedWindow : public CWnd {
 public:
  // The class brush does all the painting: erasing the background fills the window with red. It
  // covers 20 to 79 on both screen axes, so the point (50, 50) used below lies well inside.
  BOOL Make() {
    return CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(255, 0, 0))), "",
                    WS_POPUP | WS_VISIBLE, 20, 20, 60, 60, nullptr, nullptr);
  }
};

TEST_F(PlxColorDialog, PickingEndsByClickEnterEscapeOrAnotherButton) {
  // Only the left click carries the colour on to the pages. Enter and the other two buttons keep
  // the picked colour in the dialog while the pages stay at red 10, and Escape goes back to the
  // starting colour.
  const struct {
    const char* what;
    UINT message;
    WPARAM wParam;
    COLORREF chosen;
    bool pagesFollow;
  } cases[] = {
      {"left click", WM_LBUTTONDOWN, MK_LBUTTON, RGB(255, 0, 0), true},
      {"Enter", WM_KEYDOWN, VK_RETURN, RGB(255, 0, 0), false},
      {"Escape", WM_KEYDOWN, VK_ESCAPE, RGB(10, 20, 30), false},
      {"right button", WM_RBUTTONDOWN, MK_RBUTTON, RGB(255, 0, 0), false},
      {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, RGB(255, 0, 0), false},
  };
  for (const auto& c : cases) {
    CRedWindow red;
    ASSERT_TRUE(red.Make());
    red.UpdateWindow();
    CPlxColorDialog dialog(RGB(10, 20, 30));
    COLORREF chosen = 0;
    int pageRed = -1;
    BOOL stillPicking = TRUE;
    HWND capture = nullptr;
    RunDialog(dialog, [&](CPlxColorDialog& d) {
      CPoint over(50, 50);
      d.ScreenToClient(&over);
      // Mouse messages carry client coordinates. The red window may lie left of or above the
      // dialog, making these negative; MAKELPARAM keeps the low 16 bits of each, which read back
      // correctly as signed values.
      const LPARAM at = MAKELPARAM(over.x, over.y);
      ::PostMessage(d.m_hWnd, WM_MOUSEMOVE, 0, at);
      ::PostMessage(d.m_hWnd, WM_KEYDOWN, 'A', 0);  // swallowed
      ::PostMessage(d.m_hWnd, c.message, c.wParam, at);
      // Picking runs its own message loop and returns only when that ends, so the move, the
      // ignored key and the ending message have to be queued beforehand.
      d.OnPickColor();
      chosen = d.GetChosenColor();
      pageRed = d.m_pPage2->m_r;
      stillPicking = d.IsPicking();
      capture = ::GetCapture();
    });
    EXPECT_EQ(chosen, c.chosen) << c.what;
    EXPECT_EQ(pageRed, c.pagesFollow ? 255 : 10) << c.what;
    EXPECT_FALSE(stillPicking) << c.what;
    EXPECT_EQ(capture, nullptr) << c.what;
    red.DestroyWindow();
  }
}

// The timer belongs to no window, so the id passed in is the one the system assigned. Killing it
// first makes this a single shot.
void CALLBACK DropCapture(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ::ReleaseCapture();
}

// The picking loop gives WM_QUIT back to the loop that owns it, and stops when the dialog ends or
// loses the mouse instead of running on.
TEST_F(PlxColorDialog, PickingStopsOnQuitOnAnEndedDialogAndOnALostCapture) {
  {
    CPlxColorDialog dialog(RGB(10, 20, 30));
    bool quitKept = false;
    int code = 0;
    RunDialog(dialog, [&](CPlxColorDialog& d) {
      ::PostQuitMessage(7);
      d.OnPickColor();
      MSG msg;
      // Removing the message does two jobs: it gives access to the exit code, and it keeps WM_QUIT
      // from ending the dialog's own loop when the script returns.
      quitKept = ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
      code = quitKept ? static_cast<int>(msg.wParam) : 0;
    });
    EXPECT_TRUE(quitKept);
    EXPECT_EQ(code, 7);
  }
  {
    CPlxColorDialog dialog(RGB(10, 20, 30));
    // The queued Cancel is dispatched by the picking loop itself, so the dialog ends while
    // OnPickColor is still running. RunDialog then sends no OK, and the result stays IDCANCEL.
    const INT_PTR result = RunDialog(dialog, [&](CPlxColorDialog& d) {
      ::PostMessage(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
      d.OnPickColor();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(dialog.IsPicking());
  }
  {
    CPlxColorDialog dialog(RGB(10, 20, 30));
    BOOL picking = TRUE;
    // A timer callback runs only when some loop dispatches its message. Here that is the picking
    // loop, so the capture is lost during the picking and not before it.
    RunDialog(dialog, [&](CPlxColorDialog& d) {
      ::SetTimer(nullptr, 0, 1, DropCapture);
      d.OnPickColor();
      picking = d.IsPicking();
    });
    EXPECT_FALSE(picking);
  }
}

// Gives an empty string when the clipboard cannot be opened or holds no text. The handle stays the
// clipboard's property: it is unlocked but not freed, and the text is copied before the clipboard
// closes.
std::string ClipboardText() {
  std::string text;
  if (!::OpenClipboard(nullptr)) return text;
  if (HANDLE data = ::GetClipboardData(CF_TEXT); data != nullptr) {
    if (const auto* chars = static_cast<const char*>(::GlobalLock(data)); chars != nullptr) {
      text = chars;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

void PutClipboardText(const char* text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // The clipboard needs a movable block, with one byte more for the terminating zero. After
  // SetClipboardData the system owns the block, so it must not be freed here.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(::GlobalLock(block), text, std::strlen(text) + 1);
  ::GlobalUnlock(block);
  ::SetClipboardData(CF_TEXT, block);
  ::CloseClipboard();
}

// Ctrl pressed or released as the user does; its message read, so the key state follows.
void PressCtrl(bool down) {
  pictavo::user::InjectKey({VK_CONTROL, down});
  MSG msg;
  // The messages are dropped, not dispatched. Taking them off the queue is enough to update the
  // state that GetKeyState reports.
  while (::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}

TEST_F(PlxColorDialog, CtrlCAndCtrlInsertCopyTheNewColourAsText) {
  // The last two cases must leave the earlier text in place: C without Ctrl, and Ctrl with a key
  // that does not copy.
  const struct {
    bool ctrl;
    UINT key;
    const char* want;
  } cases[] = {{true, 'C', "RGB (255, 0, 0)"},
               {true, VK_INSERT, "RGB (255, 0, 0)"},
               {false, 'C', "before"},
               {true, 'V', "before"}};
  for (const auto& c : cases) {
    PutClipboardText("before");
    CPlxColorDialog dialog(RGB(0, 0, 255));
    RunDialog(dialog, [&](CPlxColorDialog& d) {
      // The new colour differs from the blue the dialog opened with, so the copied text shows
      // which of the two was used.
      d.SetChosenColor(RGB(255, 0, 0));
      if (c.ctrl) PressCtrl(true);
      MSG msg{};
      msg.hwnd = d.m_hWnd;
      msg.message = WM_KEYDOWN;
      msg.wParam = c.key;
      d.PreTranslateMessage(&msg);
      // Ctrl is released again so that it does not stay down for the next case or a later test.
      if (c.ctrl) PressCtrl(false);
    });
    EXPECT_EQ(ClipboardText(), c.want) << c.key << (c.ctrl ? " with Ctrl" : "");
  }
}

// Typed quickly, Ctrl is up again before the C's message is read: the key state that goes with the
// message counts.
TEST_F(PlxColorDialog, AQuickCtrlCCopiesToo) {
  PutClipboardText("before");
  CPlxColorDialog dialog(RGB(0, 0, 255));
  RunDialog(dialog, [&](CPlxColorDialog& d) {
    d.SetChosenColor(RGB(255, 0, 0));
    const std::pair<UINT, bool> presses[] = {
        {VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}};
    // All four events are queued before any is read. When the C's message is taken, the physical
    // Ctrl key is already up, while GetKeyState still reports it down because its release has not
    // been read yet.
    for (const auto& [vk, down] : presses) pictavo::user::InjectKey({vk, down});
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Key messages go to whichever window has the focus; the key presses are redirected to the
      // dialog so that the result does not depend on that.
      if (msg.message == WM_KEYDOWN) msg.hwnd = d.m_hWnd;
      if (!d.PreTranslateMessage(&msg)) ::DispatchMessage(&msg);
    }
  });
  EXPECT_EQ(ClipboardText(), "RGB (255, 0, 0)");
}

TEST_F(PlxColorDialog, ACallersPaletteIsUsedAndOutlivesTheDialog) {
  // LOGPALETTE has room for one entry only; the 15 that follow it in memory bring it to the 16
  // announced in palNumEntries. The reds run in steps of 16, from 0 to 240.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[15];
  } logical{};
  logical.head.palVersion = 0x300;
  logical.head.palNumEntries = 16;
  for (int i = 0; i < 16; ++i)
    reinterpret_cast<PALETTEENTRY*>(logical.head.palPalEntry)[i] = {static_cast<BYTE>(i * 16), 0, 0, 0};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(&logical.head));
  HPALETTE used = nullptr;
  {
    CPlxColorDialog dialog(RGB(1, 2, 3), 0, nullptr, palette);
    RunDialog(dialog,
              [&](CPlxColorDialog& d) { used = static_cast<HPALETTE>(d.GetPalette()->GetSafeHandle()); });
  }
  // The same handle, not merely equal entries: the dialog works with the caller's palette itself.
  // The inner scope has destroyed the dialog by now, so the next check asks about the palette
  // afterwards.
  EXPECT_EQ(used, static_cast<HPALETTE>(palette));
  EXPECT_EQ(palette.GetEntryCount(), 16) << "still alive after the dialog";

  HPALETTE own = nullptr;
  {
    CPlxColorDialog dialog(RGB(1, 2, 3));
    RunDialog(dialog,
              [&](CPlxColorDialog& d) { own = static_cast<HPALETTE>(d.GetPalette()->GetSafeHandle()); });
  }
  EXPECT_NE(own, nullptr) << "built from the system palette";
}

// On an 8-bit display the sample and the cells paint in the palette's nearest entries, while the
// chosen colour stays the plain one.
TEST_F(PlxColorDialog, AtEightBitsTheSampleShowsTheNearestPaletteEntry) {
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[15];
  } logical{};
  logical.head.palVersion = 0x300;
  logical.head.palNumEntries = 16;
  for (int i = 0; i < 16; ++i)
    reinterpret_cast<PALETTEENTRY*>(logical.head.palPalEntry)[i] = {static_cast<BYTE>(i * 16), 0, 0, 0};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(&logical.head));
  const int bits = g_plxGlobalData.nBitsPerPixel;
  // Set before the dialog is built and put back after it is destroyed, ahead of the checks. The
  // value is global, so a changed depth would carry over into other tests.
  g_plxGlobalData.nBitsPerPixel = 8;
  COLORREF chosen = 0, sample = 0, centre = 0;
  {
    CPlxColorDialog dialog(RGB(1, 2, 3), 0, nullptr, palette);
    RunDialog(dialog, [&](CPlxColorDialog& d) {
      d.SetChosenColor(RGB(100, 30, 0));
      chosen = d.GetChosenColor();
      sample = d.m_wndColors.GetColor();
      d.m_pPage1->m_hexagon.EnsureCells();
      centre = d.m_pPage1->m_hexagon.GetCell(0)->m_displayColor;
    });
  }
  g_plxGlobalData.nBitsPerPixel = bits;
  EXPECT_EQ(chosen, RGB(100, 30, 0));
  // The entries hold only red, in steps of 16. For red 100 the neighbours are 96 and 112, at
  // distances 4 and 12, and green 30 adds the same to both, so 96 wins. White is nearest to the
  // last entry, 15 * 16 = 240.
  EXPECT_EQ(sample, RGB(96, 0, 0));
  EXPECT_EQ(centre, RGB(240, 0, 0)) << "white's nearest entry";
}

// Below 8 bits per pixel the system colour dialog stands in; cancelling it keeps the colour.
TEST_F(PlxColorDialog, BelowEightBitsTheSystemDialogStandsIn) {
  const int bits = g_plxGlobalData.nBitsPerPixel;
  g_plxGlobalData.nBitsPerPixel = 4;
  for (UINT answer : {IDOK, IDCANCEL}) {
    std::string caption;
    CPlxColorDialog dialog(RGB(40, 50, 60));
    // The system's window is not a CPlxColorDialog, so the step waits for an active window with a
    // caption instead of one of that class.
    ModalSteps steps(ModalSteps::ActiveCaptioned("the system colour dialog"), {[&](HWND active) {
                       char text[64] = {};
                       ::GetWindowText(active, text, sizeof text);
                       caption = text;
                       ::SendMessage(active, WM_COMMAND, answer, 0);
                       return true;
                     }});
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(result, static_cast<INT_PTR>(answer));
    // Titled in the desktop's language.
    EXPECT_EQ(caption, pictavo::test::comdlg_words::CaptionOf(pictavo::comdlg::kColorDialogTemplate));
    // This holds for OK as well: nothing is changed in the system dialog, so accepting it returns
    // the colour it was opened with.
    EXPECT_EQ(dialog.GetChosenColor(), RGB(40, 50, 60));
    EXPECT_EQ(dialog.m_pPage1, nullptr) << "no pages of ours";
  }
  g_plxGlobalData.nBitsPerPixel = bits;
}

}  // namespace
