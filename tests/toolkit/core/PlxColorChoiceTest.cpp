// Where a chosen colour goes: from a colour menu button's popup back to the button and its
// command, from a stand-alone bar to every button of its command and the owner, from a push
// button's popup to the push button and its parent; the other-colour dialog, cancelled, chosen or
// outliving the popup; customize mode; and the colour push button's keys and palette.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/user/Input.h"
#include "tests/support/CommonDialogWords.h"
#include "tests/support/ModalSteps.h"
#include "tests/toolkit/core/ColorBarFixture.h"
#include "toolkit/core/PlxColorButton.h"
#include "toolkit/customize/PlxColorDialog.h"

using namespace colortest;

namespace {

// Each test gets a colour bar from a menu button's popup, from a copy of a windowless source bar,
// from a tear-off or from a push button's popup, then acts on one of its cells. Cells are looked
// up by flag or colour, and a negative index means none was found. The result is read from two
// sides: the colour the button or bar now holds, and the command ids the frame recorded or the
// notes the parent window took. Those records live as long as the test, so the loops clear them
// before each case. A bar built by hand must be created, sized and given its cell positions before
// it can be clicked.
constexpr COLORREF kNone = (COLORREF)-1;

class PlxColorChoice : public ColorBarFixture {
 protected:
  // A colour menu button of command 3000 with the automatic, other and document rows.
  CScriptedColorButton* MenuButton(UINT id = 3000) {
    // The button is handed to AddButton and nothing in these tests deletes it afterwards.
    auto* button = new CScriptedColorButton(id, "Colour");
    button->EnableAutomaticButton("Automatic", RGB(0, 0, 0));
    button->EnableOtherButton("More Colors...");
    button->EnableDocumentColors("Document's Colors");
    return AddButton(button);
  }
  // Finds the cell by colour alone, so document cells are left out: a document may hold the same
  // colour as the palette, and the click would then land in the wrong group.
  static int PaletteCell(CPlxColorBar* bar, COLORREF color) {
    return FindCell(bar,
                    [&](auto& c) { return c.IsColorCell() && !c.m_bDocumentCell && c.m_clrCell == color; });
  }
};

TEST_F(PlxColorChoice, ACellOfAMenuButtonsPopupColoursTheButtonAndRunsItsCommand) {
  frame.documentColors = {RGB(11, 22, 33)};
  const struct {
    const char* what;
    // A lookup rather than a fixed index, because the cell can only be found once this case's
    // popup is open and its bar exists.
    std::function<int(CPlxColorBar*)> cell;
    COLORREF want;
  } cases[] = {
      {"a palette cell", [](CPlxColorBar* bar) { return PaletteCell(bar, RGB(255, 0, 0)); }, RGB(255, 0, 0)},
      {"the automatic row",
       [](CPlxColorBar* bar) { return FindCell(bar, [](auto& c) { return c.m_bAutomaticRow; }); }, kNone},
      {"a document cell",
       [](CPlxColorBar* bar) {
         // Both flags are tested so that the caption above the document colours, should it carry
         // the document flag too, is not taken for a cell.
         return FindCell(bar, [](auto& c) { return c.m_bDocumentCell && !c.m_bCaptionRow; });
       },
       RGB(11, 22, 33)},
  };
  CScriptedColorButton* button = MenuButton();
  for (const auto& c : cases) {
    // RGB(1, 1, 1) is none of the wanted results, so a click that changes nothing cannot pass.
    button->SetColor(RGB(1, 1, 1), FALSE);
    frame.commands.clear();
    CPlxColorBar* bar = Open(button, &toolbar);
    ASSERT_NE(bar, nullptr) << c.what;
    const int index = c.cell(bar);
    ASSERT_GE(index, 0) << c.what;
    Click(bar, index);
    EXPECT_EQ(button->GetColor(), c.want) << c.what;
    // The colour is also kept per command id, apart from the button object, and both must agree
    // after the click.
    EXPECT_EQ(CPlxColorMenuButton::GetColorByCmdID(3000), c.want) << c.what;
    EXPECT_EQ(button->GetPopupMenu(), nullptr) << c.what << ": the popup closes";
    // Comparing the whole list checks the count as well as the id: a command sent twice would give
    // {3000, 3000} and fail.
    EXPECT_EQ(frame.commands, std::vector<UINT>{3000}) << c.what;
  }
}

TEST_F(PlxColorChoice, TheDocumentCaptionDoesNothingAndTheMenuStaysOpen) {
  frame.documentColors = {RGB(11, 22, 33)};
  CScriptedColorButton* button = MenuButton();
  CPlxColorBar* bar = Open(button, &toolbar);
  ASSERT_NE(bar, nullptr);
  const int caption = FindCell(bar, [](auto& c) { return c.m_bCaptionRow; });
  ASSERT_GE(caption, 0);
  Click(bar, caption);
  EXPECT_NE(button->GetPopupMenu(), nullptr);
  EXPECT_TRUE(frame.commands.empty());
  // The click left the popup open, so the test has to close it before the fixture is torn down.
  button->GetPopupMenu()->CloseMenu();
}

TEST_F(PlxColorChoice, TheOtherRowsDialogDecidesCancelledChosenOrWithThePopupGone) {
  const struct {
    const char* what;
    BOOL answer;
    BOOL destroyPopup;
    COLORREF wantColor;
    // An empty list means that no command may reach the frame at all.
    std::vector<UINT> wantCommands;
  } cases[] = {
      {"cancelled: the chain closes without a command", FALSE, FALSE, RGB(1, 1, 1), {}},
      {"chosen: the colour and the command", TRUE, FALSE, RGB(12, 34, 56), {3000}},
      // The dialog's own loop may take the popup (and the bar in it) away; nothing of it is read.
      {"chosen after the popup went", TRUE, TRUE, RGB(1, 1, 1), {}},
      {"cancelled after the popup went", FALSE, TRUE, RGB(1, 1, 1), {}},
  };
  CScriptedColorButton* button = MenuButton();
  for (const auto& c : cases) {
    button->SetColor(RGB(1, 1, 1), FALSE);
    // The scripted button stands in for the dialog: it returns this answer with the chosen colour,
    // and takes the popup away first when destroyPopup is set. One button serves all four cases,
    // so every setting and the dialog count are set anew.
    button->answer = c.answer;
    button->chosen = RGB(12, 34, 56);
    button->destroyPopup = c.destroyPopup;
    button->dialogs = 0;
    frame.commands.clear();
    CPlxColorBar* bar = Open(button, &toolbar);
    ASSERT_NE(bar, nullptr) << c.what;
    Click(bar, FindCell(bar, [](auto& cell) { return cell.m_bMoreColorsRow; }));
    // Handles what the click left in the queue before the popup pointer and the commands are read.
    pictavo::test::PumpPending();
    EXPECT_EQ(button->dialogs, 1) << c.what;
    EXPECT_EQ(button->dialogInitial, RGB(1, 1, 1)) << c.what << ": the dialog starts at the selection";
    // With the popup gone even an accepted RGB(12, 34, 56) is dropped: the button keeps RGB(1, 1,
    // 1) and the command list stays empty.
    EXPECT_EQ(button->GetColor(), c.wantColor) << c.what;
    EXPECT_EQ(frame.commands, c.wantCommands) << c.what;
    EXPECT_EQ(button->GetPopupMenu(), nullptr) << c.what;
    EXPECT_FALSE(button->tipShown) << c.what << ": the Other row's tip went with the popup";
  }
}

TEST_F(PlxColorChoice, AStandAloneBarColoursEveryButtonOfItsCommandAndTellsItsOwnerOnce) {
  CScriptedColorButton* first = MenuButton(3000);
  CScriptedColorButton* twin = MenuButton(3000);
  // The control: its command differs by one, so its colour must survive the pick made for 3000.
  CScriptedColorButton* other = MenuButton(3001);
  other->SetColor(RGB(2, 2, 2), FALSE);

  CArray<COLORREF, COLORREF> colors;
  CList<COLORREF, COLORREF> none;
  // This bar never gets a window and serves only as the thing copied. Its second argument is the
  // colour it starts with, here none.
  CPlxColorBar source(Ramp(colors, 20), kNone, nullptr, nullptr, nullptr, none, 0, 0, 0, kNone, 0, nullptr);
  CPlxColorBar bar(source, 3000);  // the copy a tear-off makes
  ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER, 2100));
  // The size the bar asks for, plus 12 pixels each way as room for what surrounds the cells.
  bar.MoveWindow(CRect(CPoint(10, 60), bar.CalcSize(FALSE) + CSize(12, 12)));
  // Places the cells in the new rectangle; a click aimed at a cell before this would have no
  // current position to go by.
  bar.AdjustLocations();
  EXPECT_TRUE(bar.IsStandalone());

  // Ramp is asked again with the same count and must give the same series, so that entry 3, the
  // fourth colour, is one the bar really shows.
  const COLORREF picked = Ramp(colors, 20)[3];
  Click(&bar, PaletteCell(&bar, picked));
  EXPECT_EQ(first->GetColor(), picked);
  EXPECT_EQ(twin->GetColor(), picked);
  EXPECT_EQ(other->GetColor(), RGB(2, 2, 2));
  EXPECT_EQ(CPlxColorMenuButton::GetColorByCmdID(3000), picked);
  EXPECT_EQ(bar.GetColor(), picked);
  // Two buttons changed colour, yet the frame hears of it once: the command belongs to the pick,
  // not to each button coloured.
  EXPECT_EQ(frame.commands, std::vector<UINT>{3000});
  bar.DestroyWindow();
}

TEST_F(PlxColorChoice, CustomizeModeKeepsThePopupShutAndTheBarDeaf) {
  CScriptedColorButton* button = MenuButton();
  // A static flag of the toolbar class, so the same switch governs both the button's popup here
  // and the separate bar further down.
  CPlxToolBar::m_bCustomizeMode = TRUE;
  EXPECT_FALSE(button->OpenPopupMenu(&toolbar));
  EXPECT_EQ(button->GetPopupMenu(), nullptr);

  CArray<COLORREF, COLORREF> colors;
  CList<COLORREF, COLORREF> none;
  CPlxColorBar source(Ramp(colors, 20), kNone, nullptr, nullptr, nullptr, none, 0, 0, 0, kNone, 0, nullptr);
  CPlxColorBar bar(source, 3000);
  ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 2101));
  bar.MoveWindow(CRect(CPoint(10, 60), bar.CalcSize(FALSE) + CSize(12, 12)));
  bar.AdjustLocations();
  Click(&bar, 2);
  // The bar still has the colour it was built with, so the click neither selected a cell nor, by
  // the next check, sent a command.
  EXPECT_EQ(bar.GetColor(), kNone);
  EXPECT_TRUE(frame.commands.empty());
  CPlxToolBar::m_bCustomizeMode = FALSE;
  bar.DestroyWindow();
}

TEST_F(PlxColorChoice, ADisabledCommandDisablesEveryCell) {
  CArray<COLORREF, COLORREF> colors;
  CList<COLORREF, COLORREF> none;
  CPlxColorBar source(Ramp(colors, 6), kNone, nullptr, nullptr, nullptr, none, 0, 0, 0, kNone, 0, nullptr);
  CPlxColorBar bar(source, 3999);  // no handler anywhere for 3999
  ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 2102));
  // The flag asks for commands without a handler to be disabled. The second pass, with FALSE,
  // starts from cells that are already disabled and checks that they remain so.
  bar.OnUpdateCmdUI(&frame, TRUE);
  for (int i = 0; i < bar.GetCount(); ++i) EXPECT_TRUE(bar.GetButton(i)->m_nStyle & TBBS_DISABLED) << i;
  bar.OnUpdateCmdUI(&frame, FALSE);
  for (int i = 0; i < bar.GetCount(); ++i) EXPECT_TRUE(bar.GetButton(i)->m_nStyle & TBBS_DISABLED) << i;
  bar.DestroyWindow();
}

// ---- the colour push button ----

class CNotedParent : public CWnd {
 public:
  // Unpacks WM_COMMAND: the low word of wParam is the control's id, the high word its notification
  // code, and lParam the control's window. Returning TRUE marks it handled, so the base class does
  // not route it further.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    notes.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    return TRUE;
  }
  struct Note {
    UINT id, code;
    HWND from;
    // Lets EXPECT_EQ compare whole lists of notes, member by member.
    bool operator==(const Note&) const = default;
  };
  std::vector<Note> notes;
};

class PlxColorPushButton : public ColorBarFixture {
 protected:
  // Builds from the outside in: the base makes the frame, the parent is a child of the frame and
  // the button a child of the parent, with id 501. Each needs the window before it.
  void SetUp() override {
    ColorBarFixture::SetUp();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_CHILD | WS_VISIBLE,
                                CRect(0, 30, 400, 300), &frame, 77));
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 32), &parent, 501));
    button.m_strOtherText = "More Colors...";
  }
  // Undoes SetUp in reverse. An open popup is closed and its messages handled while the button is
  // still there to be told; then the button goes before its parent, whose destruction would take
  // the child window with it.
  void TearDown() override {
    if (button.GetPopup() != nullptr) button.GetPopup()->SendMessage(WM_CLOSE);
    pictavo::test::PumpPending();
    button.DestroyWindow();
    parent.DestroyWindow();
    ColorBarFixture::TearDown();
  }
  // Declared before the button, so the button object is destroyed first and its parent object
  // outlives it.
  CNotedParent parent;
  CPlxColorButton button;
};

TEST_F(PlxColorPushButton, DownAndSpaceOpenThePopupOtherKeysDoNot) {
  const struct {
    UINT key;
    bool opens;
  } cases[] = {{VK_DOWN, true}, {VK_SPACE, true}, {VK_LEFT, false}, {VK_RETURN, false}};
  for (const auto& c : cases) {
    button.SendMessage(WM_KEYDOWN, c.key, 0);
    pictavo::test::PumpPending();
    EXPECT_EQ(button.GetPopup() != nullptr, c.opens) << c.key;
    // Closes the popup before the next key; otherwise a key that should open nothing would find
    // the last case's popup and fail.
    if (button.GetPopup() != nullptr) button.GetPopup()->SendMessage(WM_CLOSE);
    pictavo::test::PumpPending();
    EXPECT_EQ(button.GetPopup(), nullptr);
  }
  // Equality, not a bit test: the button asks a dialog for the arrow keys, without which Down
  // would move the focus instead of opening the popup, and for nothing else.
  EXPECT_EQ(button.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTARROWS));
}

TEST_F(PlxColorPushButton, ACellReachesTheButtonWhichTellsItsParentAndThePopupCloses) {
  button.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  pictavo::test::PumpPending();
  ASSERT_NE(button.GetPopup(), nullptr);
  // The bar is a member of the popup, so this pointer is good only until the popup closes and is
  // not used after the click.
  CPlxColorBar* bar = &button.GetPopup()->m_colorBar;
  EXPECT_EQ(bar->m_pOwnerColorButton, &button);
  const int red = FindCell(bar, [](auto& c) { return c.IsColorCell() && c.m_clrCell == RGB(255, 0, 0); });
  ASSERT_GE(red, 0);
  Click(bar, red);
  EXPECT_EQ(button.GetColor(), RGB(255, 0, 0));
  // Exactly one note, in the form a plain push button would send: its id 501, BN_CLICKED and its
  // own window.
  EXPECT_EQ(parent.notes, (std::vector<CNotedParent::Note>{{501, BN_CLICKED, button.GetSafeHwnd()}}));
  EXPECT_EQ(button.GetPopup(), nullptr);
}

TEST_F(PlxColorPushButton, EscapeOrAClickOutsideClosesThePopupWithoutAColour) {
  const struct {
    const char* what;
    UINT message;
    WPARAM wParam;
    CPoint point;
  } cases[] = {{"Escape", WM_KEYDOWN, VK_ESCAPE, {}},
               {"a click outside", WM_LBUTTONDOWN, MK_LBUTTON, CPoint(-30, -30)},
               {"a right click outside", WM_RBUTTONDOWN, MK_RBUTTON, CPoint(-5, 400)}};
  for (const auto& c : cases) {
    button.SetColor(RGB(4, 4, 4));
    button.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    pictavo::test::PumpPending();
    ASSERT_NE(button.GetPopup(), nullptr) << c.what;
    CPlxColorBar* bar = &button.GetPopup()->m_colorBar;
    // The message is built by hand and given straight to the bar, not queued. Mouse points are
    // relative to the bar's client area, and MAKELPARAM keeps 16 bits of each: -30 becomes 0xFFE2,
    // which must be read back as a signed number to count as outside.
    MSG msg{bar->GetSafeHwnd(), c.message, c.wParam, MAKELPARAM(c.point.x, c.point.y)};
    // TRUE means the message is used up, so the click that closes the popup is not passed on as
    // well.
    EXPECT_TRUE(bar->PreTranslateMessage(&msg)) << c.what;
    pictavo::test::PumpPending();
    EXPECT_EQ(button.GetPopup(), nullptr) << c.what;
    EXPECT_EQ(button.GetColor(), RGB(4, 4, 4)) << c.what;
  }
  // Checked once after all three cases, so it also shows that SetColor, called in each, sends the
  // parent nothing.
  EXPECT_TRUE(parent.notes.empty());
}

TEST_F(PlxColorPushButton, UpdateColorWithoutAParentOnlyRepaints) {
  // Never created, so it has neither a window nor a parent to notify; the colour must still be
  // stored.
  CPlxColorButton alone;
  alone.UpdateColor(RGB(9, 8, 7));
  EXPECT_EQ(alone.GetColor(), RGB(9, 8, 7));
  // The contrast: the same call on a button with a parent sends one note.
  button.UpdateColor(RGB(1, 2, 3));
  EXPECT_EQ(parent.notes.size(), 1u);
}

TEST_F(PlxColorPushButton, APaletteDisplayLessScreenRebuildsFromTheDefaultPalette) {
  // The display is true colour: its hardware palette is empty, so the twenty default colours
  // stand in rather than 256 entries nobody wrote.
  button.RebuildPalette(nullptr);
  ASSERT_NE(button.GetPalette(), nullptr);
  ASSERT_EQ(button.GetPalette()->GetEntryCount(), 20);
  PALETTEENTRY entries[20] = {};
  button.GetPalette()->GetPaletteEntries(0, 20, entries);
  // Checks the contents and not just the count: entry 13 of the default palette has to be pure
  // red.
  EXPECT_EQ(RGB(entries[13].peRed, entries[13].peGreen, entries[13].peBlue), RGB(255, 0, 0));

  CPalette given;
  // LOGPALETTE already holds one entry, so three more leave room for four, one above what is
  // needed. The vector owns the memory and must outlive the use of the cast pointer.
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = 3;
  log->palPalEntry[0] = {1, 2, 3, 0};
  log->palPalEntry[1] = {4, 5, 6, 0};
  log->palPalEntry[2] = {7, 8, 9, 0};
  ASSERT_TRUE(given.CreatePalette(log));
  // Rebuilding replaces the earlier palette rather than adding to it: the count goes from 20 to 3.
  button.RebuildPalette(&given);
  EXPECT_EQ(button.GetPalette()->GetEntryCount(), 3);
}

TEST(PlxButtonImagesSize, TheDrawnSizeDiffersFromTheSourceWhileAStripDrawsScaled) {
  CPlxButtonImages images;
  images.SetImageSize(CSize(16, 15));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // 32 pixels wide at 16 per image makes a strip of two images.
  info.bmiHeader.biWidth = 32;
  info.bmiHeader.biHeight = 15;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP strip = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_GE(images.AddImage(strip), 0);
  EXPECT_EQ(images.GetImageSize(TRUE), CSize(16, 15)) << "outside a drawing series both agree";
  PlxImageDrawState state;
  // Starts a drawing series at 32 x 30, twice the 16 x 15 source each way. From here until
  // EndDrawImage, called with the same state, TRUE asks for the drawn size and FALSE for the
  // source size.
  ASSERT_TRUE(images.PrepareDrawImage(state, CSize(32, 30)));
  EXPECT_EQ(images.GetImageSize(FALSE), CSize(16, 15));
  EXPECT_EQ(images.GetImageSize(TRUE), CSize(32, 30));
  images.EndDrawImage(state);
  ::DeleteObject(strip);
}

}  // namespace

namespace {

class PlxColorTearOff : public ColorBarFixture {};

TEST_F(PlxColorTearOff, ATornOffBarKeepsItsCopyAndDockedAtASideShowsNoDocumentColours) {
  frame.documentColors = {RGB(11, 22, 33), RGB(44, 55, 66)};
  auto* button = AddButton(new CScriptedColorButton(3000, "Colour"));
  button->EnableDocumentColors("Document's Colors");
  // Set before the popup opens, since the value has to travel from the button to the popup's bar
  // and on to the torn-off copy, where CalcGrid is checked against it.
  button->m_nVertDockColumns = 2;
  CPlxColorBar* inPopup = Open(button, &toolbar);
  ASSERT_NE(inPopup, nullptr);
  auto* popup = dynamic_cast<CColorPopup*>(button->GetPopupMenu());
  // The frame needs its dock bars before DockControlBar can put anything into one.
  frame.EnableDocking(CBRS_ALIGN_ANY);
  auto* torn = dynamic_cast<CPlxColorBar*>(popup->CreateTearOffBar(&frame, 0xE900 + 0x180, "Colours"));
  ASSERT_NE(torn, nullptr);
  // The popup and its bar go before the checks, so whatever the torn-off bar reports below must
  // come from its own copy.
  popup->CloseMenu();
  pictavo::test::PumpPending();

  EXPECT_TRUE(torn->IsStandalone());
  EXPECT_EQ(torn->GetCommandID(), 3000u);
  EXPECT_EQ(torn->GetPaletteColors().GetSize(), 20);
  EXPECT_EQ(torn->m_lstDocumentColors.GetCount(), 2);
  // The index is found before docking and used again after it: the document cells stay in the
  // bar's list and are hidden by an empty rectangle.
  const int firstDocument = FindCell(torn, [](auto& c) { return c.m_bDocumentCell && !c.m_bCaptionRow; });
  ASSERT_GE(firstDocument, 0);

  frame.DockControlBar(torn, AFX_IDW_DOCKBAR_LEFT);
  frame.RecalcLayout();
  pictavo::test::PumpPending();
  torn->AdjustLocations();
  EXPECT_TRUE(torn->GetButton(firstDocument)->m_rect.IsRectEmpty()) << "docked: no document colours";
  int columns = 0, rows = 0;
  torn->CalcGrid(TRUE, columns, rows);
  EXPECT_EQ(columns, 2) << "docked at a side: the vertical column count";
  const CSize docked = torn->CalcSize(TRUE);
  // The height is made of the grid's rows and the two margins alone, so hidden document colours
  // may not leave a gap.
  EXPECT_EQ(docked.cy, rows * torn->GetCellSize().cy + 2 * torn->GetVertMargin());
  torn->DestroyWindow();
  // Destroying the window leaves the object alive, and the test that asked for the tear-off
  // deletes it.
  delete torn;
}

TEST_F(PlxColorTearOff, EnterOnTheHotCellChoosesIt) {
  auto* button = AddButton(new CScriptedColorButton(3000, "Colour"));
  CPlxColorBar* bar = Open(button, &toolbar);
  ASSERT_NE(bar, nullptr);
  const int red = FindCell(bar, [](auto& c) { return c.IsColorCell() && c.m_clrCell == RGB(255, 0, 0); });
  // Sets the hot cell directly, in place of moving the pointer or the arrow keys to it.
  bar->m_iHot = red;
  EXPECT_TRUE(bar->OnKey(VK_RETURN));
  pictavo::test::PumpPending();
  EXPECT_EQ(button->GetColor(), RGB(255, 0, 0));
  EXPECT_EQ(frame.commands, std::vector<UINT>{3000});
}

}  // namespace

namespace {

// What the next colour dialog gets, once its loop runs: a click on a cell of the toolkit dialog's
// hexagon (when asked for) and then OK; the caption of the dialog that came.
struct DialogAnswer {
  COLORREF cell = (COLORREF)-1;
  std::string caption;
} g_answer;

// Runs inside the dialog's modal loop. It notes the caption, clicks the wanted hexagon cell if
// there is one, and sends OK in either case, since the loop would otherwise not end.
bool AnswerDialog(HWND dialog) {
  char caption[64] = {};
  ::GetWindowText(dialog, caption, sizeof caption);
  g_answer.caption = caption;
  // The system's dialog is no CPlxColorDialog, so the cast gives null and the click is skipped; a
  // cell of -1 skips it as well.
  if (auto* toolkit = dynamic_cast<CPlxColorDialog*>(CWnd::FromHandlePermanent(dialog));
      toolkit != nullptr && toolkit->m_pPage1 != nullptr && g_answer.cell != (COLORREF)-1) {
    CPlxColorChooserCtrl& hexagon = toolkit->m_pPage1->m_hexagon;
    // The cells must exist before they are counted, or the loop could find none and OK would
    // return the starting colour.
    hexagon.EnsureCells();
    for (int i = 0; i < hexagon.GetCells().GetSize(); ++i) {
      if (hexagon.GetCell(i)->m_color != g_answer.cell) continue;
      const LPARAM at = MAKELPARAM(hexagon.GetCell(i)->m_x, hexagon.GetCell(i)->m_y);
      // Press and release go to the same point, the cell's own position, so that they make one
      // click on it.
      hexagon.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
      hexagon.SendMessage(WM_LBUTTONUP, 0, at);
      break;
    }
  }
  ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
  return true;
}

class PlxColorDialogs : public ColorBarFixture {};

TEST_F(PlxColorDialogs, TheOtherRowOpensTheToolkitDialogOrTheSystemOne) {
  const struct {
    BOOL system;
    COLORREF click;
    std::string caption;
    COLORREF want;
  } cases[] = {
      {FALSE, RGB(255, 0, 0), "Colors", RGB(255, 0, 0)},  // the toolkit's hexagon: the cell clicked
      // The system's, answered at once: as it began; titled in the desktop's language.
      {TRUE, (COLORREF)-1, pictavo::test::comdlg_words::CaptionOf(pictavo::comdlg::kColorDialogTemplate),
       RGB(1, 2, 3)},
  };
  for (const auto& c : cases) {
    CArray<COLORREF, COLORREF> colors;
    CList<COLORREF, COLORREF> none;
    CPlxColorBar source(Ramp(colors, 20), RGB(1, 2, 3), nullptr, "More Colors...", nullptr, none, 0, 0, 0,
                        (COLORREF)-1, 0, nullptr);
    // Set on the source before the copy is made: the bar under test must take the choice of dialog
    // over from it.
    source.m_bSystemColorDialog = c.system;
    CPlxColorBar bar(source, 3000);
    ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 2103));
    bar.MoveWindow(CRect(CPoint(10, 60), bar.CalcSize(FALSE) + CSize(12, 12)));
    bar.AdjustLocations();
    g_answer = DialogAnswer{c.click, {}};
    frame.commands.clear();
    {
      using pictavo::test::ModalSteps;
      // Must be in place before the click, because Click does not return until the dialog has
      // closed. The block ends its life before the results are checked.
      ModalSteps answer(ModalSteps::ActiveCaptioned("the colour dialog, whichever came"), {AnswerDialog});
      Click(&bar, FindCell(&bar, [](auto& cell) { return cell.m_bMoreColorsRow; }));
    }
    EXPECT_EQ(g_answer.caption, c.caption);
    EXPECT_EQ(bar.GetColor(), c.want) << c.caption;
    // OK counts as a choice even when the colour stays the same: the system case ends at RGB(1, 2,
    // 3), where it began, and still runs the command.
    EXPECT_EQ(frame.commands, std::vector<UINT>{3000}) << c.caption;
    bar.DestroyWindow();
  }
}

}  // namespace

namespace {

class PlxColorPrompt : public ColorBarFixture {};

// The id passed in does not matter. A bar of command 3000 shows prompt 3000 whether asked for
// 57600 or 0, and a bar without a command shows the idle message even when asked for 3000.
TEST_F(PlxColorPrompt, TheBarAlwaysShowsItsOwnCommandsPrompt) {
  const struct {
    UINT command;
    UINT asked;
    UINT want;
  } cases[] = {{3000, 57600, 3000}, {3000, 0, 3000}, {(UINT)-1, 3000, AFX_IDS_IDLEMESSAGE}};
  for (const auto& c : cases) {
    CArray<COLORREF, COLORREF> colors;
    CList<COLORREF, COLORREF> none;
    CPlxColorBar source(Ramp(colors, 4), kNone, nullptr, nullptr, nullptr, none, 0, 0, 0, kNone, 0, nullptr);
    CPlxColorBar bar(source, c.command);
    ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 2104));
    // Cleared after the bar is created, so only the prompt of the call below is compared.
    frame.prompts.clear();
    bar.ShowCommandMessageString(c.asked);
    EXPECT_EQ(frame.prompts, std::vector<UINT>{c.want}) << c.command << "/" << c.asked;
    bar.DestroyWindow();
  }
}

}  // namespace
