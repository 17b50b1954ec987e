/*
 * Opens the text brush dialog through Run, whose callback plays the user on the live window and
 * returns the button that closes it. The dialog works on a brush owned by the test, reached
 * through m_pStyle, so the checks after Run compare that brush with what was given or expected.
 * The tests cover opening and closing untouched, storing a choice on OK, and the colour buttons,
 * where a subclass answers in place of the real colour dialog.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editing/TextBrushDlg.h"
#include "tests/editing/TextPageFixture.h"

using namespace textpagetest;

namespace {

// The colour dialog answered with a fixed colour; its openings counted.
class CPickingBrushDlg : public CTextBrushDlg {
 public:
  int m_nPicks = 0;
  // Differs from the colours the brush starts with, so finding it in a field afterwards proves
  // that it came through PickColor.
  COLORREF m_clrAnswer = RGB(10, 200, 30);

 protected:
  // TRUE stands for a colour dialog closed with OK. The answer goes back through the reference,
  // and the count lets a test demand that no dialog was opened at all.
  BOOL PickColor(COLORREF& color) override {
    ++m_nPicks;
    color = m_clrAnswer;
    return TRUE;
  }
};

// Builds a brush with a fixed angle and scale, so that a value lost on the way shows up as
// something other than 45 or 60. The braces zero the whole name buffer first, which keeps the
// bytes behind the terminator equal for memcmp. The texture name must fit szTextureFile, since
// strcpy checks no length.
_TextBrushStyle Brush(int kind, COLORREF solid, COLORREF one, COLORREF two, const char* texture) {
  _TextBrushStyle brush{};
  brush.nBrushType = kind;
  brush.clrSolid = solid;
  brush.clrGradient1 = one;
  brush.clrGradient2 = two;
  brush.nGradientAngle = 45;
  brush.nTextureScale = 60;
  std::strcpy(brush.szTextureFile, texture);
  return brush;
}

// IsWindowVisible also looks at the parents, so this is only meaningful while the dialog itself is
// shown. An id the dialog lacks counts as not visible.
bool Visible(HWND dialog, int id) {
  return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

}  // namespace

// The dialog opens on the caller's brush, a texture the folder lacks listed as missing; OK with
// nothing touched leaves every field of it as it was (colours of the kinds not shown, the angle,
// the texture), and so does Cancel.
TEST_F(TextPageTest, BrushDialogOpensOnEachKindAndOkWithNothingTouchedChangesNothing) {
  constexpr COLORREF kRed = RGB(220, 20, 20), kBlue = RGB(0, 0, 200), kGreen = RGB(0, 160, 0);
  struct Case {
    const char* what;
    _TextBrushStyle given;
    int radio;  // the choice shown
    bool secondShown, texturesEnabled;
    const char* combo;  // the texture shown
    WPARAM button;
  };
  // Kind 7 is shown as solid but must still be 7 after OK. For kinds without a texture the
  // disabled list shows candy.png while the brush keeps wood.png, so OK must not store what the
  // list happens to show.
  const Case cases[] = {
      {"solid", Brush(0, kRed, kBlue, kGreen, "wood.png"), IDC_TEXT_BRUSH_SOLID_RADIO, false, false,
       "candy.png", IDOK},
      {"gradient", Brush(1, kRed, kBlue, kGreen, "wood.png"), IDC_TEXT_BRUSH_GRADIENT_RADIO, true, false,
       "candy.png", IDOK},
      {"texture", Brush(2, kRed, kBlue, kGreen, "wood.png"), IDC_TEXT_BRUSH_TEXTURE_RADIO, false, true,
       "wood.png", IDOK},
      {"texture no longer there", Brush(2, kRed, kBlue, kGreen, "gone.png"), IDC_TEXT_BRUSH_TEXTURE_RADIO,
       false, true, "gone.png (missing)", IDOK},
      {"unknown kind", Brush(7, kRed, kBlue, kGreen, "wood.png"), IDC_TEXT_BRUSH_SOLID_RADIO, false, false,
       "candy.png", IDOK},
      {"cancel", Brush(1, kRed, kBlue, kGreen, "wood.png"), IDC_TEXT_BRUSH_GRADIENT_RADIO, true, false,
       "candy.png", IDCANCEL},
  };
  for (const Case& c : cases) {
    // The dialog gets a copy, and c.given stays as the reference for the memcmp below.
    _TextBrushStyle caller = c.given;
    CTextBrushDlg dialog(nullptr);
    dialog.m_pStyle = &caller;
    EXPECT_EQ(Run(dialog,
                  [&](HWND window) {
                    EXPECT_TRUE(Checked(window, c.radio)) << c.what;
                    EXPECT_EQ(Visible(window, IDC_TEXT_BRUSH_SECOND_COLOR), c.secondShown) << c.what;
                    EXPECT_EQ(Enabled(window, IDC_TEXT_BRUSH_TEXTURES), c.texturesEnabled) << c.what;
                    EXPECT_EQ(ComboText(window, IDC_TEXT_BRUSH_TEXTURES), c.combo) << c.what;
                    if (c.texturesEnabled || c.secondShown)
                      SnapshotWindow(window, std::string("text-brush-dialog-") +
                                                 (c.secondShown ? "gradient" : "texture") + ".png");
                    return c.button;
                  }),
              static_cast<INT_PTR>(c.button))
        << c.what;
    // Compares the whole record, including what the dialog does not show. For gone.png it also
    // proves that the " (missing)" suffix belongs to the list's text and never reaches the stored
    // name.
    EXPECT_EQ(std::memcmp(&caller, &c.given, sizeof caller), 0) << c.what;
  }
}

// What the user chooses is what OK stores: another texture in place of a missing one, another kind
// with the caller's colours of that kind.
TEST_F(TextPageTest, BrushDialogOkStoresWhatTheUserChose) {
  constexpr COLORREF kRed = RGB(220, 20, 20), kBlue = RGB(0, 0, 200), kGreen = RGB(0, 160, 0);
  struct Case {
    const char* what;
    _TextBrushStyle given;
    int radio;            // clicked, or 0
    const char* texture;  // chosen in the list, or null
    _TextBrushStyle stored;
  };
  // Leaving the texture kind keeps the name: the second case goes from kind 2 to 0 and still holds
  // gone.png, so switching back later would lose nothing.
  const Case cases[] = {
      {"a texture for the missing one", Brush(2, kRed, kBlue, kGreen, "gone.png"), 0, "wood.png",
       Brush(2, kRed, kBlue, kGreen, "wood.png")},
      {"solid instead of a texture", Brush(2, kRed, kBlue, kGreen, "gone.png"), IDC_TEXT_BRUSH_SOLID_RADIO,
       nullptr, Brush(0, kRed, kBlue, kGreen, "gone.png")},
      {"gradient instead of solid", Brush(0, kRed, kBlue, kGreen, ""), IDC_TEXT_BRUSH_GRADIENT_RADIO, nullptr,
       Brush(1, kRed, kBlue, kGreen, "")},
  };
  for (const Case& c : cases) {
    _TextBrushStyle caller = c.given;
    CTextBrushDlg dialog(nullptr);
    dialog.m_pStyle = &caller;
    Run(dialog, [&](HWND window) {
      if (c.radio != 0) {
        // Sets the whole radio group by hand before the click, so exactly one choice is on when
        // the dialog handles it.
        for (const int radio :
             {IDC_TEXT_BRUSH_SOLID_RADIO, IDC_TEXT_BRUSH_GRADIENT_RADIO, IDC_TEXT_BRUSH_TEXTURE_RADIO})
          Check(window, radio, radio == c.radio);
        Click(window, c.radio);
      }
      if (c.texture != nullptr) {
        HWND combo = GetDlgItem(window, IDC_TEXT_BRUSH_TEXTURES);
        // Starting at -1 searches the list from its top, and only a whole entry matches. A missing
        // entry gives a negative index, which the check below reports.
        const LRESULT index = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(c.texture));
        EXPECT_GE(index, 0) << c.what;
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // CB_SETCURSEL sends no notification by itself, so the dialog would not learn of the new
        // choice without this message.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_TEXT_BRUSH_TEXTURES, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(combo));
      }
      return static_cast<WPARAM>(IDOK);
    });
    EXPECT_EQ(caller.nBrushType, c.stored.nBrushType) << c.what;
    EXPECT_EQ(caller.clrSolid, c.stored.clrSolid) << c.what;
    EXPECT_EQ(caller.clrGradient1, c.stored.clrGradient1) << c.what;
    EXPECT_EQ(caller.clrGradient2, c.stored.clrGradient2) << c.what;
    EXPECT_EQ(caller.nGradientAngle, 45) << c.what;
    EXPECT_STREQ(caller.szTextureFile, c.stored.szTextureFile) << c.what;
  }
}

// A colour button writes to the field that belongs to the chosen kind: the first button means
// clrSolid under solid and clrGradient1 under gradient. Under texture it must not open the colour
// dialog, hence 0 picks and no field to compare.
TEST_F(TextPageTest, BrushDialogColourButtonsFollowTheKind) {
  struct Case {
    const char* what;
    int radio;
    int button;
    int picks;
    int kind;
    // The field that must hold the picked colour, or null where the kind has none.
    COLORREF _TextBrushStyle::*changed;
  };
  const Case cases[] = {
      {"solid colour", IDC_TEXT_BRUSH_SOLID_RADIO, IDC_TEXT_BRUSH_FIRST_COLOR, 1, 0,
       &_TextBrushStyle::clrSolid},
      {"first gradient colour", IDC_TEXT_BRUSH_GRADIENT_RADIO, IDC_TEXT_BRUSH_FIRST_COLOR, 1, 1,
       &_TextBrushStyle::clrGradient1},
      {"second gradient colour", IDC_TEXT_BRUSH_GRADIENT_RADIO, IDC_TEXT_BRUSH_SECOND_COLOR, 1, 1,
       &_TextBrushStyle::clrGradient2},
      {"a texture has no colour", IDC_TEXT_BRUSH_TEXTURE_RADIO, IDC_TEXT_BRUSH_FIRST_COLOR, 0, 2, nullptr},
  };
  for (const Case& c : cases) {
    _TextBrushStyle caller = Brush(0, RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), "");
    CPickingBrushDlg dialog;
    dialog.m_pStyle = &caller;
    Run(dialog, [&](HWND window) {
      for (const int radio :
           {IDC_TEXT_BRUSH_SOLID_RADIO, IDC_TEXT_BRUSH_GRADIENT_RADIO, IDC_TEXT_BRUSH_TEXTURE_RADIO})
        Check(window, radio, radio == c.radio);
      // The kind has to be chosen before the colour button is pressed, because it decides which
      // field receives the colour.
      Click(window, c.radio);
      Click(window, c.button);
      return static_cast<WPARAM>(IDOK);
    });
    EXPECT_EQ(dialog.m_nPicks, c.picks) << c.what;
    EXPECT_EQ(caller.nBrushType, c.kind) << c.what;
    if (c.changed != nullptr) EXPECT_EQ(caller.*c.changed, dialog.m_clrAnswer) << c.what;
  }
}
