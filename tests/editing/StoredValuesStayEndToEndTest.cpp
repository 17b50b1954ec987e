// What the user placed stays, as a user of the real program finds it, on a project of its own with
// values the dialogs cannot show as stored: a preset past the engine's list (another version's),
// custom pan-and-zoom positions with three decimals and a zoom of 600, a centred caption and a
// right-aligned text whose boxes are wider than their words. Saved as it opens, then every dialog
// that edits a slide opened and closed with OK untouched: Photo Options on the first two slides,
// Photo Configuration browsing all three slides on the Pan&Zoom tab, the caption chosen on the
// Text tab, Text Brush left with OK, Done; Photo Options on the first slide
// with another preset chosen and Cancel. Leaving asks nothing; saved again, the file is the same
// byte for byte, Bold off and on again included. Then one change (the second slide's start zoom typed)
// changes that value alone. In English and under a German desktop's decimal comma. Snapshots:
// stored-values-stay-*.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "services/LanguageSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Programs.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TextPlace.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class StoredValuesStayEndToEndTest : public RegistryFixture {};

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Text(const char* x, const char* width, const char* align, const char* words) {
  return std::string("      <text x=\"") + x + "\" y=\"" + (align[0] == '1' ? "100" : "300") + "\" width=\"" +
         width +
         "\" height=\"80\" range=\"0\">\n"
         "        <style face=\"DejaVu Sans\" color=\"#FFFFFF\" size=\"28\" shadow=\"1\" "
         "shadow_color=\"#000000\" "
         "shadow_x=\"2\" shadow_y=\"2\" align=\"" +
         align +
         "\" bold=\"1\" italic=\"0\" underline=\"0\">\n"
         "          <effect face=\"DejaVu Sans\" size=\"28\" bold=\"1\" shadow=\"1\" shadow_offset=\"2\">\n"
         "            <brush kind=\"0\" color=\"#FFFFFF\"/>\n"
         "          </effect>\n"
         "        </style>\n"
         "        <content>" +
         words +
         "</content>\n"
         "      </text>\n";
}

// A 16:9 project of one album of three photos, the album's motion off.
std::string OwnProject(const std::string& folder, const std::string& photo) {
  const std::string path = folder + "/own.r7m";
  const std::string slide =
      "    <slide path=\"" + photo + "\" one=\"1\" two=\"3\" transition=\"Fade [TransitionLib]\" ";
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"2\" anti_flicker=\"0\" "
         "photo_scale=\"0\" />\n"
         "  <album kind=\"photo\" name=\"Own\" one=\"1\" two=\"3\" duration_type=\"0\" "
         "auto_panzoom=\"0\">\n"
         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
      << slide << "panzoom=\"25\">\n    </slide>\n"
      << slide
      << "panzoom=\"-2\">\n"
         "      <panzoom_positions start_x=\"10.257\" start_y=\"-3.5\" start_zoom=\"600\" "
         "start_rotate=\"0\" end_x=\"-60.125\" end_y=\"0\" end_zoom=\"150\" end_rotate=\"12.345\"/>\n"
         "    </slide>\n"
      << slide << "panzoom=\"-1\">\n"
      << Text("40", "688", "1", "Our summer by the sea") << Text("400", "360", "2", "Right here")
      << "    </slide>\n"
         "  </album>\n</pictavo_project>\n";
  return path;
}

}  // namespace

TEST_F(StoredValuesStayEndToEndTest, DialogsLeftAloneKeepEveryStoredValueAndOneChangeChangesOneValue) {
  const std::string photo = folder / "green.jpg";
  ASSERT_TRUE(pictavo::test::PlainGreenPhoto(photo, 1280, 720));
  const std::string own = OwnProject(folder.Path(), photo);
  const std::string out = fs::path(pictavo::test::SnapshotPath("x")).parent_path().string();
  // The slide chosen on the timeline is saved with the project: the third, where the looking ends.
  const std::string kThirdChosen = "move 1406 427 45\nclick 1406 427 45\n";
  const struct {
    const char* name;
    const char* locale;
    const char* saveAs;  // the file dialog's title, in the desktop's language
    const char* typed;   // the start zoom typed, with the desktop's separator
    const char* stored;  // as the project stores it
  } kCases[] = {
      {"en", "LC_ALL=C.UTF-8", "Save As", "250.5", "250.5"},
      {"de", "LC_ALL=de_DE.UTF-8", "Speichern unter", "250,5", "250.5"},
  };
  // The program speaks English either way; the desktop's locale gives the decimal separator.
  SetDword(LANGUAGE_SETTINGS_KEY, "LanguageAuto", 0);
  SetString(LANGUAGE_SETTINGS_KEY, "LangIniFile", "lang_eng.ini");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string tag = c.name;
    const std::string plain = folder / ("plain-" + tag + ".r7m"),
                      looked = folder / ("looked-" + tag + ".r7m");
    const std::string changed = folder / ("changed-" + tag + ".r7m");
    const std::string shot = out + "/stored-values-stay-" + tag;
    // The timeline's cells without a title: transition 60, photo 100; a photo's sound zone 60-90 in.
    // @BACK@: until the main window is back.
    std::string look =
        "move 1406 135 83\nclick 1406 135 83\nwait-window \"Photo Options\"\n"
        "snapshot \"" +
        shot +
        "-photo-options.png\" \"Photo Options\"\n"
        "click 1\nwait-gone \"Photo Options\"\n@BACK@"
        "move 1406 295 83\nclick 1406 295 83\nwait-window \"Photo Options\"\nclick 1\n"
        "wait-gone \"Photo Options\"\n@BACK@"
        // Looked at, a preset chosen, and Cancel.
        "move 1406 135 83\nclick 1406 135 83\nwait-window \"Photo Options\"\n"
        "click 1243\nkey Down\nkey Enter\nclick 2\nwait-gone \"Photo Options\"\n@BACK@"
        "move 1406 107 45\ndblclick 1406 107 45\nwait-window \"Photo Configuration\"\n"
        "click 1304 133 14\n"
        "click 1320 80 14\n"
        "snapshot \"" +
        shot +
        "-custom.png\" \"Photo Configuration\"\n"
        "click 1320 80 14\n"
        "click 1304 222 14\n"
        "click 1208 300 140\n"
        "@BOLD@"
        "click 1454\nwait-window \"Text Brush\"\nclick 1\nwait-gone \"Text Brush\"\n"
        "wait-window \"Photo Configuration\"\n"
        "click 1\nwait-gone \"Photo Configuration\"\n@BACK@";
    for (size_t at = look.find("@BACK@"); at != std::string::npos; at = look.find("@BACK@", at))
      look.replace(at, 6, "wait-window \"plain-" + tag + " - Talvane Pictavo\"\n");
    // Bold off and on again is an edit undone, not a look: only where the file is saved after it.
    std::string lookAndUndo = look;
    look.replace(look.find("@BOLD@"), 6, "");
    lookAndUndo.replace(lookAndUndo.find("@BOLD@"), 6, "click 1229\nclick 1229\n");
    const std::string first =
        "wait-window \"own - Talvane Pictavo\" 60\nwait-gone Splash 30\nclick 1139 190 13\n" + kThirdChosen +
        pictavo::test::SaveAsSteps(plain, "plain-" + tag + " - Talvane Pictavo", c.saveAs) + look +
        // Leaving asks nothing of a project nobody changed.
        "command 32791\nwait-gone \"plain-" + tag + " - Talvane Pictavo\" 20\n";
    ASSERT_EQ(
        WaitForExit(StartProgram(folder.Path(), {own}, first, {}, {"PICTAVO_DESKTOP=1024x768", c.locale})),
        0);
    const std::string second =
        "wait-window \"plain-" + tag + " - Talvane Pictavo\" 60\nwait-gone Splash 30\nclick 1139 190 13\n" +
        kThirdChosen + lookAndUndo +
        pictavo::test::SaveAsSteps(looked, "looked-" + tag + " - Talvane Pictavo", c.saveAs) +
        // One change: the second slide's start zoom.
        "move 1406 267 45\ndblclick 1406 267 45\nwait-window \"Photo Configuration\"\n"
        "click 1304 133 14\nclick 1087\nkey Home\nkey Shift+End\ntype " +
        c.typed +
        "\nkey Tab\n"
        "snapshot \"" +
        shot +
        "-typed.png\" \"Photo Configuration\"\n"
        "click 1\nwait-gone \"Photo Configuration\"\nwait-window \"looked-" +
        tag + " - Talvane Pictavo\"\n" + kThirdChosen +
        pictavo::test::SaveAsSteps(changed, "changed-" + tag + " - Talvane Pictavo", c.saveAs) +
        "command 32791\nwait-gone \"changed-" + tag + " - Talvane Pictavo\" 20\n";
    ASSERT_EQ(
        WaitForExit(StartProgram(folder.Path(), {plain}, second, {}, {"PICTAVO_DESKTOP=1024x768", c.locale})),
        0);
    const std::string before = Contents(plain), after = Contents(looked);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after, before);
    // What was kept, as the other version wrote it.
    for (const char* kept :
         {"panzoom=\"25\"", "start_x=\"10.257\"", "start_zoom=\"600\"", "end_x=\"-60.125\"",
          "end_rotate=\"12.345\"", "x=\"40\" y=\"100\" width=\"688\"", "x=\"400\" y=\"300\" width=\"360\""})
      EXPECT_NE(after.find(kept), std::string::npos) << kept;
    // The typed value alone changed.
    std::string expected = before;
    const size_t zoom = expected.find("start_zoom=\"600\"");
    ASSERT_NE(zoom, std::string::npos);
    expected.replace(zoom, 16, std::string("start_zoom=\"") + c.stored + "\"");
    EXPECT_EQ(Contents(changed), expected);
  }
}
