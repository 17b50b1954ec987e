// The numeric spin control and the range check: positions, stepping, the buddy's text, parsing
// and the interval messages as tables; the data exchange in a dialog as the user meets it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "controls/NumericRange.h"
#include "controls/NumericSpinCtrl.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/comctl/UpDown.h"
#include "platform/display/InputSynth.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dialog.h"
#include "platform/user/MessageBox.h"
#include "tests/platform/mfc/MfcTestSupport.h"
#include "tests/support/ScopedEnv.h"

namespace {

using namespace numeric_range;

// Checks the number handling behind a spin control first as plain function calls, then through a
// live dialog. The table tests feed literal rows to the position, stepping, formatting, parsing
// and interval functions and share no state, so a row can be added or moved freely. The dialog
// tests open a modal dialog whose loop plays a list of steps while idle: keys go in, the edit's
// text and the message box's text come out, and the results are compared once the loop has ended.
// Decimal separators are passed as arguments in the tables but come from `LC_ALL` in the dialog
// tests.
constexpr UINT kSpinDialog = 64400, kEdit = 64410, kSpin = 64411;

TEST(NumericRange, PositionsAreTheStepsThatFitUpTo32767) {
  struct Case {
    double minimum, maximum, step;
    int positions;
  };
  // Only the sizes of span and step count, not their signs: 100 down to 0 by 1 is 100 positions,
  // and a step of -DBL_MAX fits once. A part step is dropped (1 / 0.3 gives 3) and an empty range
  // has 0. 1e300 / 1e-300 overflows a double and must still end at the cap of 32767.
  const Case kCases[] = {
      {-100, 100, 0.5, 400}, {0, 100000, 1, 32767}, {0, 100, 1, 100},          {100, 0, 1, 100},
      {0, 1, 0.3, 3},        {5, 5, 1, 0},          {0, 1e300, 1e-300, 32767}, {0, DBL_MAX, -DBL_MAX, 1},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(PositionsFor(c.minimum, c.maximum, c.step), c.positions)
        << c.minimum << ".." << c.maximum << "/" << c.step;
}

TEST(NumericRange, TheIntegerPositionFollowsTheValueInProportion) {
  struct Case {
    double minimum, maximum;
    int positions;
    double value;
    int pos;
  };
  // The position is the value's share of the range times the position count, rounded with halves
  // up: 0 in -100..100 is half of 400, so 200, and 12.5 of 100 gives 13. Values outside stop at
  // the nearest end, and NaN, which no comparison would catch, gives 0.
  const Case kCases[] = {
      {0, 100, 100, 12.4, 12},   {0, 100, 100, 12.5, 13},    {-100, 100, 400, 0, 200},
      {-100, 100, 400, -150, 0}, {-100, 100, 400, 150, 400}, {0, 100, 100, std::nan(""), 0},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(IntPosFor(c.minimum, c.maximum, c.positions, c.value), c.pos) << c.value;
}

TEST(NumericRange, SteppingPastAnEndClampsOrWrapsBeyondTheTolerance) {
  struct Case {
    double current;
    int delta;
    bool wrap;
    double result;
  };
  // Range 0 to 10, step 1.
  const Case kCases[] = {
      {5, +1, false, 6}, {9.5, +1, false, 10},   {10, +1, false, 10}, {10, +1, true, 0},
      {0, -1, false, 0}, {0, -1, true, 10},      {0.5, -1, false, 0}, {10 - 1 + 5e-10, +1, false, 10 + 5e-10},
      {3, +3, false, 6}, {1e308, +1, false, 10},
  };
  for (const Case& c : kCases)
    EXPECT_DOUBLE_EQ(StepValue(0, 10, 1, c.current, c.delta, c.wrap), c.result)
        << c.current << " " << c.delta << (c.wrap ? " wrap" : "");
  // Compared exactly, not within a few units in the last place. The expected side repeats the
  // additions in the same order so that both sides round alike.
  EXPECT_EQ(StepValue(0, 10, 1, 10 + 5e-10 - 1, +1, false), 10 + 5e-10 - 1 + 1)
      << "within the tolerance: kept";
}

TEST(NumericRange, TheBuddyTextHasItsDecimalsWithTrailingZerosTrimmed) {
  struct Case {
    double value;
    // -1 and 400 show the value's own digits instead of a fixed count: 0.125 stays "0.125", and
    // 3.14159 does not grow a tail of binary noise.
    int decimals;
    // Trimming touches only zeros after the separator, and the separator too when nothing is left
    // behind it: "12.00" becomes "12", but "100" keeps its zeros, as does the exponent in "1e+20".
    bool trim;
    char point;  // the user's decimal separator
    const char* text;
  };
  const Case kCases[] = {
      {12.5, 2, true, '.', "12.5"},
      {12, 2, true, '.', "12"},
      {100, 2, true, '.', "100"},
      {12.5, 2, false, '.', "12.50"},
      {0.125, -1, true, '.', "0.125"},
      {1.5e20, 2, true, '.', "1.5e+20"},
      {1e20, 2, true, '.', "1e+20"},
      {1.25e-7, 3, true, '.', "1.25e-07"},
      {-0.5, 0, true, '.', "-0"},
      {3.14159, 400, true, '.', "3.14159"},
      // A German desktop reads its numbers with a decimal comma, whatever locale the process keeps.
      {150.5, 2, false, ',', "150,50"},
      {150.5, 2, true, ',', "150,5"},
      {150, 2, true, ',', "150"},
      {0.125, -1, true, ',', "0,125"},
      {1.5e20, 2, true, ',', "1,5e+20"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(FormatValue(c.value, c.decimals, c.trim, c.point), c.text) << c.value << " " << c.point;
}

TEST(NumericRange, AFormattedValueTakesTheUsersSeparatorAndKeepsItsText) {
  // Only the number's own separator is exchanged. The point in the literal "v." survives a comma
  // locale, so replacing each point in the finished text would fail the last row.
  const struct {
    const char* format;
    double value;
    char point;
    const char* text;
  } kCases[] = {
      {"%.2f", 150.5, ',', "150,50"},           {"%.2f", 150.5, '.', "150.50"}, {"%.1f s", 2.5, ',', "2,5 s"},
      {"Wert: %g %%", 0.5, ',', "Wert: 0,5 %"}, {"v.%.0f", 3, ',', "v.3"},
  };
  for (const auto& c : kCases) EXPECT_EQ(FormatWith(c.format, c.value, c.point), c.text) << c.format;
}

TEST(NumericRange, OnlyFormatsThatTakeOneRealNumberAreAccepted) {
  // The format is later given one double, and a conversion such as %s or %d would read that
  // argument as the wrong type, which is undefined in C. `%%` is literal text and does not count
  // as a conversion; a lone % at the end is refused.
  const struct {
    const char* format;
    bool ok;
  } kCases[] = {{"%.1f s", true}, {"%g", true},     {"%+08.3e%%", true}, {"%s", false},
                {"%d", false},    {"%f %f", false}, {"100%", false},     {"plain", false}};
  for (const auto& c : kCases) EXPECT_EQ(IsValueFormat(c.format), c.ok) << c.format;
}

TEST(NumericRange, ATypedNumberMayHaveBlanksAroundItAndNothingElse) {
  // "nan" and "inf" are refused although the C library's strtod reads both. "-0" is accepted and
  // compares equal to 0.
  const struct {
    const char* text;
    bool ok;
    double value;
  } kCases[] = {{"  2.5\t", true, 2.5}, {"-0", true, 0},    {"0", true, 0},    {".5", true, 0.5},
                {"1e3", true, 1000},    {"2.5x", false, 0}, {"", false, 0},    {"abc", false, 0},
                {"nan", false, 0},      {"inf", false, 0},  {"1 2", false, 0}, {"-", false, 0}};
  for (const auto& c : kCases) {
    // No accepted row expects -1, so a parser that reports success without storing a number is
    // caught.
    double value = -1;
    EXPECT_EQ(ParseDouble(c.text, &value), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(value, c.value) << c.text;
  }
}

// The user's decimal comma is a decimal point where it is the user's separator, and no number
// anywhere else: "150,5" is 150.5 or refused, never 150 or 1505.
TEST(NumericRange, TheUsersDecimalCommaIsADecimalPointAndNothingElse) {
  // A point is still read as a decimal point when the separator is a comma, so "1.5" works for
  // either user. Digit grouping is refused in both styles, as is a second comma.
  const struct {
    const char* text;
    char decimal;
    bool ok;
    double value;
  } kCases[] = {{"150,5", ',', true, 150.5}, {"1.5", ',', true, 1.5},  {"-0,25", ',', true, -0.25},
                {"29,97", ',', true, 29.97}, {"150,5", '.', false, 0}, {"1,000.5", '.', false, 0},
                {"1.000,5", ',', false, 0},  {"1,0,5", ',', false, 0}, {",", ',', false, 0}};
  for (const auto& c : kCases) {
    double value = -1;
    EXPECT_EQ(ParseDouble(c.text, &value, c.decimal), c.ok) << c.text << " with " << c.decimal;
    if (c.ok) EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

TEST(NumericRange, TheIntervalInTheTextDecidesAndNamesTheMessage) {
  const std::string pan = "Pan X limit to ";
  // The text before the interval names the value, with "limit to" dropped; without such text the
  // name is "Value". A square bracket admits its bound and a round one does not, so 100 passes
  // "100.00]" and fails "100.00)". An end written as inf in any of these spellings, or as ~, is
  // open, and the message then names just the other bound. Text without a well-formed interval
  // restricts nothing.
  const struct {
    double value;
    const char* range;
    const char* message;  // null: in range
  } kCases[] = {
      {150, "Pan X limit to [-100.00, 100.00]",
       "Pan X is out of range. The valid value range is [-100.00, 100.00]."},
      {100, "Pan X limit to [-100.00, 100.00]", nullptr},
      {-100, "Pan X limit to [-100.00, 100.00]", nullptr},
      {100, "Pan X limit to (-100.00, 100.00)",
       "Pan X is out of range. The valid value range is (-100.00, 100.00)."},
      {-1, "[0, inf]", "Value is out of range. The value should be greater than or equal to 0."},
      {0, "[0, inf]", nullptr},
      {1e300, "[0, INF]", nullptr},
      {0, "(0, ~]", "Value is out of range. The value should be greater than 0."},
      {10, "Size [-~, 10)", "Size is out of range. The value should be less than 10."},
      {10, "Size [-inf, 10]", nullptr},
      {1e300, "(-Inf, inf)", nullptr},
      {5, "no interval here", nullptr},
      {5, "broken ], [ order", nullptr},
      {5, "Zoom [20.00 500.00]", nullptr},
      {10, "Zoom Factor limit to [20.00, 500.00]",
       "Zoom Factor is out of range. The valid value range is [20.00, 500.00]."},
  };
  for (const auto& c : kCases) {
    // Starts out filled so that a successful check must be seen to clear it.
    std::string message = "stale";
    EXPECT_EQ(CheckRange(c.value, c.range, &message), c.message == nullptr) << c.range << " " << c.value;
    EXPECT_EQ(message, c.message ? c.message : "") << c.range << " " << c.value;
  }
  // In the user's language, as the language file words it, with the user's numbers: a decimal
  // comma, and bounds set apart by a semicolon.
  RangeMessages german;
  // The first %s takes the value's name and the second the interval or the bound, so a translation
  // has to keep them in that order.
  german.outside = "%s liegt außerhalb des gültigen Bereichs. Gültig ist %s.";
  german.atLeast = "%s liegt außerhalb des gültigen Bereichs. Der Wert muss mindestens %s sein.";
  german.value = "Wert";
  german.decimalPoint = ',';
  std::string message;
  // The bounds keep the decimals they were written with: 20.00 is told as 20,00, not 20.
  EXPECT_FALSE(CheckRange(600, "Zoomfaktor [20.00, 500.00]", &message, german));
  EXPECT_EQ(message, "Zoomfaktor liegt außerhalb des gültigen Bereichs. Gültig ist [20,00; 500,00].");
  EXPECT_FALSE(CheckRange(-1, "[0, inf]", &message, german));
  EXPECT_EQ(message, "Wert liegt außerhalb des gültigen Bereichs. Der Wert muss mindestens 0 sein.");
  EXPECT_FALSE(CheckRange(-1, "[0.5, inf]", &message, german));
  EXPECT_EQ(message, "Wert liegt außerhalb des gültigen Bereichs. Der Wert muss mindestens 0,5 sein.");
}

TEST(NumericRange, LoadedValuesShowThreeSignificantDigitsWithoutLosingWholeNumbers) {
  // Below 1000 three significant digits remain, so 0.001234 shows as 0.00123. Larger values are
  // rounded to a whole number rather than cut to three digits: 1234.7 gives 1235, not 1230 or an
  // exponent.
  const struct {
    double value;
    const char* text;
  } kCases[] = {{3.14159, "3.14"},     {100, "100"},     {-0.5, "-0.5"},
                {0.001234, "0.00123"}, {1234.7, "1235"}, {250000, "250000"}};
  for (const auto& c : kCases) EXPECT_EQ(LoadText(c.value), c.text) << c.value;
  // With the user's decimal comma.
  EXPECT_EQ(LoadText(3.14159, ','), "3,14");
  // 150.5 lies exactly between two results and goes to the even one, 150.
  EXPECT_EQ(LoadText(150.5, ','), "150");
  EXPECT_EQ(LoadText(1234.7, ','), "1235");
}

// A dialog with the spin control and the checked value, driven by steps played whenever its
// loop waits idle.
class CSpinTestDlg : public CDialog {
 public:
  CSpinTestDlg() : CDialog(kSpinDialog) {}
  double m_value = 0;
  const char* m_range = "Pan X limit to [-100.00, 100.00]";
  CNumericSpinCtrl m_spin;

 protected:
  // One body serves both directions: it fills the edit from `m_value` when the dialog opens and
  // reads it back on OK, where the text in `m_range` decides whether the number is accepted.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kSpin, m_spin);
    DDX_DoubleRange(pDX, kEdit, m_value, m_range);
  }
};

class SpinDialogTest : public testing_mfc::MfcTest {
 protected:
  // Hides the base fixture's function of the same name, so that one has to be called here. The
  // common control classes must be registered before a dialog containing a spin control is
  // created.
  static void SetUpTestSuite() {
    MfcTest::SetUpTestSuite();
    InitCommonControls();
  }
  // Runs `steps`, one each time the dialog's loop waits idle; the dialog's result.
  static INT_PTR Run(CSpinTestDlg& dialog, const std::vector<std::function<void()>>& steps) {
    testing_mfc::IdleScript script;
    for (const auto& step : steps) script.Then(step);
    const INT_PTR result = dialog.DoModal();
    // Fails when the dialog closed before the last step was played, which would otherwise leave
    // later checks looking at empty strings.
    EXPECT_TRUE(script.Done());
    return result;
  }
  // Reads the live edit control, so it has to be called from a step, not after `Run` has returned.
  static std::string EditText(CDialog& dialog) {
    CString text;
    dialog.GetDlgItemText(kEdit, text);
    return text.GetString();
  }
  // Looks in whichever window is active, so it finds the text only while the message box is up.
  static std::string ActiveText() {
    return testing_mfc::TextOf(::GetDlgItem(::GetActiveWindow(), pictavo::user::kMessageBoxTextId));
  }
};

// The number formats the dialog is met with: the user's decimal separator is the locale's, and
// with a comma the interval's bounds are set apart by a semicolon.
struct NumberLocale {
  const char* name;
  const char* pi;        // 3.14159 as loaded
  const char* interval;  // [-100.00, 100.00] as told
  const char* half;      // 12.5 as the arrows show it
};
constexpr NumberLocale kNumberLocales[] = {
    {"C.UTF-8", "3.14", "[-100.00, 100.00]", "12.5"},
    {"de_DE.UTF-8", "3,14", "[-100,00; 100,00]", "12,5"},
    {"fr_FR.UTF-8", "3,14", "[-100,00; 100,00]", "12,5"},
};

TEST_F(SpinDialogTest, SavingOutsideTheIntervalTellsTheUserAndKeepsTheDialog) {
  for (const NumberLocale& locale : kNumberLocales) {
    // Set before the dialog runs and kept for the whole round, since loading, the message and the
    // arrows all format numbers by it.
    const pictavo::test::ScopedEnv numbers("LC_ALL", locale.name);
    CSpinTestDlg dialog;
    dialog.m_value = 3.14159;
    std::string loaded, told;
    // The first Return submits 150 and raises the message, the second closes only the message, and
    // the third submits 100, which the closed interval admits.
    const INT_PTR result = Run(dialog, {
                                           [&] { loaded = EditText(dialog); },
                                           [&] { dialog.SetDlgItemText(kEdit, "150"); },
                                           [] { pictavo::display::PressKey(VK_RETURN); },
                                           [&] { told = ActiveText(); },
                                           [] { pictavo::display::PressKey(VK_RETURN); },  // the message
                                           [&] { dialog.SetDlgItemText(kEdit, "100"); },
                                           [] { pictavo::display::PressKey(VK_RETURN); },
                                       });
    EXPECT_EQ(result, IDOK) << locale.name;
    EXPECT_EQ(loaded, locale.pi) << locale.name;
    // The wording stays English under each locale; just the numbers and the mark between them
    // change.
    EXPECT_EQ(told, std::string("Pan X is out of range. The valid value range is ") + locale.interval + ".")
        << locale.name;
    EXPECT_EQ(dialog.m_value, 100) << locale.name;
  }
}

TEST_F(SpinDialogTest, LettersGetTheStandardMessageBeforeAnyRangeCheck) {
  CSpinTestDlg dialog;
  std::string told;
  // Escape is the last step because the refused text must leave the dialog open: had Return closed
  // it, the result would not be IDCANCEL.
  const INT_PTR result = Run(dialog, {
                                         [&] { dialog.SetDlgItemText(kEdit, "abc"); },
                                         [] { pictavo::display::PressKey(VK_RETURN); },
                                         [&] { told = ActiveText(); },
                                         [] { pictavo::display::PressKey(VK_RETURN); },
                                         [] { pictavo::display::PressKey(VK_ESCAPE); },
                                     });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(told, "Please enter a number.");
}

TEST_F(SpinDialogTest, TheArrowsStepTheBuddyAndWrapOrClampAtTheEnds) {
  struct Case {
    bool wrap;
    double start;
    int presses;        // up-arrow key presses on the spin control
    const char* shown;  // null: the locale's 12.5
  };
  // In steps of 0.5, 99 goes to 99.5, 100 and then stays at 100; with wrap, 99.5 goes to 100 and
  // then to -100. These two texts have no decimals and read the same in each locale, unlike 12.5.
  const Case kCases[] = {{false, 99, 3, "100"}, {true, 99.5, 2, "-100"}, {false, 12, 1, nullptr}};
  for (const NumberLocale& locale : kNumberLocales) {
    const pictavo::test::ScopedEnv numbers("LC_ALL", locale.name);
    for (const Case& c : kCases) {
      CSpinTestDlg dialog;
      std::string shown;
      std::vector<std::function<void()>> steps;
      // The set-up is itself a step because the spin control has no window until the dialog is
      // running. The focus goes to the edit, so the arrow keys arrive at the buddy and have to
      // move the spin control from there.
      steps.push_back([&] {
        if (c.wrap) dialog.m_spin.ModifyStyle(0, UDS_WRAP);
        dialog.m_spin.SetDecimals(2);
        dialog.m_spin.SetRange(-100, 100, 0.5);
        dialog.m_spin.SetPos(c.start);
        dialog.GetDlgItem(kEdit)->SetFocus();
      });
      // One press per step, so each is handled before the next is sent.
      for (int i = 0; i < c.presses; ++i) steps.push_back([] { pictavo::display::PressKey(VK_UP); });
      // Must come before Escape, which takes the edit away with the dialog.
      steps.push_back([&] { shown = EditText(dialog); });
      steps.push_back([] { pictavo::display::PressKey(VK_ESCAPE); });
      EXPECT_EQ(Run(dialog, steps), IDCANCEL) << locale.name << " " << c.start;
      EXPECT_EQ(shown, c.shown ? c.shown : locale.half) << locale.name << " " << c.start;
    }
  }
}

}  // namespace
