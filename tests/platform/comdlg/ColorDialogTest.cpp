/*
 * Checks the colour dialog from its HLS conversion up to its modal behaviour. The conversion is
 * called directly; the other tests fill a CHOOSECOLOR, queue the input and call ChooseColor, which
 * blocks while that input is played, so the input must be queued first. Steps copy what the open
 * dialog shows into locals, and the checks on them follow once the call has returned. A cancel and
 * a refused record both return FALSE, so CommDlgExtendedError tells them apart: 0 for a cancel.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ComdlgFixture.h"
#include "platform/comdlg/ColorControls.h"
#include "platform/comdlg/ColorModel.h"
#include "platform/comdlg/CommDlg.h"
#include "platform/comdlg/DialogIds.h"

using namespace comdlg_test;
using namespace pictavo::comdlg;

namespace {

// Luminance and saturation reach 240 at the top, so RGB(255, 128, 128) has luminance 180. A grey
// has no hue of its own and gets 160 unless the second argument supplies one.
TEST(ColorModel, HueSaturationAndLuminanceOnTheEditsScale) {
  const struct {
    COLORREF color;
    Hls hls;
  } cases[] = {
      {RGB(255, 0, 0), {0, 120, 240}},     {RGB(0, 255, 0), {80, 120, 240}},
      {RGB(0, 0, 255), {160, 120, 240}},   {RGB(255, 255, 255), {160, 240, 0}},
      {RGB(0, 0, 0), {160, 0, 0}},         {RGB(128, 128, 128), {160, 120, 0}},
      {RGB(255, 128, 128), {0, 180, 240}},
  };
  for (const auto& c : cases) {
    const Hls hls = ToHls(c.color);
    EXPECT_EQ(hls.hue, c.hls.hue) << std::hex << c.color;
    EXPECT_EQ(hls.lum, c.hls.lum) << std::hex << c.color;
    EXPECT_EQ(hls.sat, c.hls.sat) << std::hex << c.color;
  }
  EXPECT_EQ(ToHls(RGB(90, 90, 90), 40).hue, 40) << "a grey keeps the hue it is given";
  // The round trip may be off by 2 in each channel, because whole numbers on the 240 scale cannot
  // hold every one of the 256 levels.
  for (COLORREF color : BasicColors()) {
    const COLORREF back = ToRgb(ToHls(color));
    EXPECT_LE(std::abs(GetRValue(back) - GetRValue(color)), 2) << std::hex << color;
    EXPECT_LE(std::abs(GetGValue(back) - GetGValue(color)), 2) << std::hex << color;
    EXPECT_LE(std::abs(GetBValue(back) - GetBValue(color)), 2) << std::hex << color;
  }
}

// A CHOOSECOLOR with its own custom colours, each different.
struct Colors {
  Colors(HWND owner, COLORREF initial, DWORD flags) {
    // Runs from RGB(0, 255, 7) to RGB(240, 15, 7), so a colour shown or stored in the wrong slot
    // is noticed.
    for (int i = 0; i < 16; ++i) custom[i] = RGB(i * 16, 255 - i * 16, 7);
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = initial;
    // The record points into this same object: a copied Colors would still point at the custom
    // colours of the first one.
    cc.lpCustColors = custom;
    cc.Flags = flags;
  }
  COLORREF custom[16];
  CHOOSECOLOR cc{};
};

using ColorDialogTest = ComdlgTest;

TEST_F(ColorDialogTest, AScriptTypingRedGreenAndBlueGetsThatColour) {
  const struct {
    const char* red;
    const char* green;
    const char* blue;
    COLORREF result;
  } cases[] = {
      {"12", "34", "56", RGB(12, 34, 56)}, {"300", "0", "255", RGB(255, 0, 255)},  // past the top: the top
  };
  const std::string title = CaptionOf(kColorDialogTemplate);
  const auto alt = [](int id) { return std::string("key Alt+") + AltKeyOf(kColorDialogTemplate, id) + "\n"; };
  for (const auto& c : cases) {
    // The starting 1, 2 and 3 differ from the expected values, so an edit that was missed shows
    // up. Typing has to replace the old digit: red must become 12, not 112.
    Colors colors(m_owner, RGB(1, 2, 3), CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR);
    Script("wait-window \"" + title + "\"\n" + alt(kColorRed) + "type " + c.red + "\n" + alt(kColorGreen) +
               "type " + c.green + "\n" + alt(kColorBlue) + "type " + c.blue + "\nkey Enter",
           title);
    ASSERT_TRUE(ChooseColor(&colors.cc)) << m_scriptFailure;
    EXPECT_EQ(colors.cc.rgbResult, c.result) << c.red;
  }
}

TEST_F(ColorDialogTest, TheEditsFollowEachOther) {
  Colors colors(m_owner, RGB(0, 0, 0), CC_FULLOPEN);
  std::string red, green, blue, hue, sat, lum;
  // Hue 80, saturation 240 and luminance 120 are pure green, so the next step must read 0, 255, 0
  // from the other three edits.
  Steps().Alt(kColorDialogTemplate, kColorHue).Type("80");
  Steps().Alt(kColorDialogTemplate, kColorSat).Type("240");
  Steps().Alt(kColorDialogTemplate, kColorLum).Type("120");
  Steps().Then([&](HWND dialog) {
    red = WindowText(GetDlgItem(dialog, kColorRed));
    green = WindowText(GetDlgItem(dialog, kColorGreen));
    blue = WindowText(GetDlgItem(dialog, kColorBlue));
  });
  Steps().Alt(kColorDialogTemplate, kColorBasic).Key(VK_RIGHT);  // from the green cell to the one after it
  Steps().Then([&](HWND dialog) {
    hue = WindowText(GetDlgItem(dialog, kColorHue));
    sat = WindowText(GetDlgItem(dialog, kColorSat));
    lum = WindowText(GetDlgItem(dialog, kColorLum));
  });
  Steps().Key(VK_ESCAPE);
  EXPECT_FALSE(ChooseColor(&colors.cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(colors.cc.rgbResult, RGB(0, 0, 0)) << "a cancel leaves the colour";
  EXPECT_EQ(red + "," + green + "," + blue, "0,255,0");
  // The grid selection follows the typed colour to cell 19, and Right moves it to cell 20. If the
  // palette were reordered, the comparison below would mean nothing, so the test stops here.
  ASSERT_EQ(BasicColors()[19], RGB(0, 255, 0));
  const Hls next = ToHls(BasicColors()[20]);
  EXPECT_EQ(hue + "," + sat + "," + lum,
            std::to_string(next.hue) + "," + std::to_string(next.sat) + "," + std::to_string(next.lum));
}

TEST_F(ColorDialogTest, CustomColoursAreShownAndKeptEvenOnCancel) {
  Colors colors(m_owner, RGB(0, 0, 0), CC_FULLOPEN);
  // Never shown in a dialog; it holds the same starting pattern to compare against.
  const Colors before(m_owner, 0, 0);
  COLORREF shown[16] = {};
  Steps().Then([&](HWND dialog) {
    for (int i = 0; i < 16; ++i)
      shown[i] = static_cast<COLORREF>(SendDlgItemMessage(dialog, kColorCustom, kCellsGetColor, i, 0));
  });
  Steps().Alt(kColorDialogTemplate, kColorRed).Type("200");
  Steps().Alt(kColorDialogTemplate, kColorGreen).Type("100");
  Steps().Alt(kColorDialogTemplate, kColorBlue).Type("50");
  Steps().Alt(kColorDialogTemplate, kColorAdd).Key(VK_ESCAPE);  // added, then cancelled
  EXPECT_FALSE(ChooseColor(&colors.cc));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(shown[i], before.custom[i]) << i;
  EXPECT_EQ(colors.custom[0], RGB(200, 100, 50));
  for (int i = 1; i < 16; ++i) EXPECT_EQ(colors.custom[i], before.custom[i]) << i;

  // The next dialog starts with it, and the custom grid chooses it.
  Steps().Alt(kColorDialogTemplate, kColorCustom).Key(VK_RIGHT).Key(VK_RETURN);
  // Black is in no custom cell, so Right lands on the first one, which is where the cancelled
  // dialog stored its colour.
  ASSERT_TRUE(ChooseColor(&colors.cc));
  EXPECT_EQ(colors.cc.rgbResult, RGB(200, 100, 50));
}

TEST_F(ColorDialogTest, TheBasicGridIsUsableFromTheKeyboard) {
  Colors colors(m_owner, RGB(1, 2, 3), CC_RGBINIT);  // no cell has it
  // With no cell selected, Right goes to cell 0, Down to cell 8 in the next row of eight, and
  // Right to cell 9.
  Steps().Key(VK_RIGHT).Key(VK_DOWN).Key(VK_RIGHT).Key(VK_RETURN);
  ASSERT_TRUE(ChooseColor(&colors.cc));
  EXPECT_EQ(colors.cc.rgbResult, BasicColors()[9]);
}

TEST_F(ColorDialogTest, TheCustomPartOpensOnRequestUnlessPrevented) {
  const struct {
    DWORD flags;
    bool fullAtStart;
    bool canOpen;
  } cases[] = {
      {0, false, true},
      {CC_FULLOPEN, true, false},  // already open: the button has nothing left to do
      {CC_PREVENTFULLOPEN, false, false},
  };
  for (const auto& c : cases) {
    Colors colors(m_owner, 0, c.flags);
    bool fullAtStart = false, canOpen = false, fullAfter = false;
    RECT narrow{}, wide{};
    Steps().Then([&](HWND dialog) {
      fullAtStart = IsWindowVisible(GetDlgItem(dialog, kColorSpectrum));
      canOpen = IsWindowEnabled(GetDlgItem(dialog, kColorDefine));
      GetWindowRect(dialog, &narrow);
    });
    // The key and the look are separate steps, so the dialog has handled Alt before its size is
    // read again. With the button disabled, Alt must change nothing.
    Steps().Alt(kColorDialogTemplate, kColorDefine).Then([&](HWND dialog) {
      fullAfter = IsWindowVisible(GetDlgItem(dialog, kColorRed));
      GetWindowRect(dialog, &wide);
    });
    Steps().Key(VK_ESCAPE);
    EXPECT_FALSE(ChooseColor(&colors.cc));
    EXPECT_EQ(fullAtStart, c.fullAtStart) << c.flags;
    EXPECT_EQ(canOpen, c.canOpen) << c.flags;
    EXPECT_EQ(fullAfter, c.fullAtStart || c.canOpen) << c.flags;
    if (c.canOpen) EXPECT_GT(wide.right - wide.left, narrow.right - narrow.left);
  }
}

TEST_F(ColorDialogTest, BadRecordsAreRefused) {
  // No steps are queued for the three refused records: each must fail before a dialog opens.
  Colors noCustom(m_owner, 0, 0);
  noCustom.cc.lpCustColors = nullptr;
  EXPECT_FALSE(ChooseColor(&noCustom.cc));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  Colors badSize(m_owner, 0, 0);
  badSize.cc.lStructSize = 12;
  EXPECT_FALSE(ChooseColor(&badSize.cc));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  Colors hook(m_owner, 0, CC_ENABLEHOOK);
  EXPECT_FALSE(ChooseColor(&hook.cc));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);

  Colors olderSize(m_owner, 0, 0);
  // Nine fields of four bytes each.
  olderSize.cc.lStructSize = 36;  // the 32-bit layout's
  Steps().Key(VK_ESCAPE);
  EXPECT_FALSE(ChooseColor(&olderSize.cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The Escape was used up, which shows that a dialog did open for this size.
  EXPECT_TRUE(Steps().Done());
}

}  // namespace
