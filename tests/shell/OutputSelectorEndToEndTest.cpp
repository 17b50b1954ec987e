// The status bar's output-format selector as a user clicks it in the real program: the list opens
// on every click that finds it closed, after a pick, after the button closed it, after a click
// elsewhere and after Escape closed it, and each pick becomes the button's caption. A click step
// into the list fails the script when the list did not open. Snapshot:
// output-selector-reopened.png.
#include <gtest/gtest.h>

#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;

namespace {

class OutputSelectorEndToEndTest : public RegistryFixture {};

// A click on row `row` of the open list (16-pixel rows).
std::string PickRow(int row) {
  return "click-popup 1125 60 " + std::to_string(16 * row + 8) + "\n";
}

}  // namespace

TEST_F(OutputSelectorEndToEndTest, TheListOpensOnEveryClickThatFindsItClosed) {
  const std::string reopened = pictavo::test::SnapshotPath("output-selector-reopened.png");
  const std::string script =
      "wait-window \"Untitled - Talvane Pictavo\" 60\n"
      "wait-gone Splash 30\n"
      // A pick, and another right after it.
      "click 30901\n" +
      PickRow(2) +
      "wait-text 30901 \"MOV Video\"\n"
      "click 30901\n" +
      PickRow(5) +
      "wait-text 30901 \"MPEG-2 Video\"\n"
      // Closed with the button, then opened with it.
      "click 30901\n"
      "click 30901\n"
      "click 30901\n" +
      PickRow(3) +
      "wait-text 30901 \"FLV Video\"\n"
      // Closed by a click elsewhere: one click opens it again.
      "click 30901\n"
      "click 1072 120 300\n"
      "click 30901\n" +
      PickRow(4) +
      "wait-text 30901 \"3GP Video\"\n"
      // Escape closes it without a pick; the next click opens it.
      "click 30901\n"
      "key Escape\n"
      "click 30901\n"
      "snapshot \"" +
      reopened + "\"\n" + PickRow(0) +
      "wait-text 30901 \"AVI Video\"\n"
      "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {}, script, {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  // Opened again above the button, the list marks the format picked last (3GP, its fifth row)
  // in the selection colour, right of the row's text.
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(reopened, &picture));
  EXPECT_EQ(picture.At(370, 674), RGB(255, 255, 100));
}
