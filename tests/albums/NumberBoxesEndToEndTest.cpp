// The number boxes a user types past their range, in the real program: the album's durations on
// the "Transition & Music" page, the titles' font size and seconds and the credits' seconds on
// the theme page, and a slide's own photo duration in Transition Options. Each box shows the end
// of its range it holds (a number past the top at once, one under the bottom once the box is
// left), and the saved project holds what the boxes show. Snapshot: number-boxes-theme.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kSheetTabs = 1139, kTimeline = 1406;

// Two photos of 1 s and 1 s, titles and credits of 5 s at size 48.
constexpr const char* kProject =
    "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
    "  <options tv_system=\"1\" aspect=\"1\" />\n"
    "  <album kind=\"photo\" name=\"Ranges\" one=\"1\" two=\"1\" duration_type=\"1\" auto_panzoom=\"0\" "
    "music_fade=\"0\" background=\"#000000\">\n"
    "    <title enabled=\"1\" color=\"#FFFFFF\" background=\"#102040\" size=\"48\" "
    "duration=\"5\">Typed</title>\n"
    "    <credits enabled=\"1\" color=\"#FFFFFF\" background=\"#000000\" size=\"48\" "
    "duration=\"5\">End</credits>\n"
    "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
    "panzoom=\"-1\" />\n"
    "    <slide path=\"media/tower_portrait.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
    "panzoom=\"-1\" />\n"
    "  </album>\n</pictavo_project>\n";

// Each box in the order a user meets them: how the focus gets there (its text selected), what is
// typed, how it is left, what it then shows and where the saved project keeps it.
struct Box {
  const char* name;
  const char* reach;
  const char* typed;
  const char* leave;
  int id;  // the box the script reads back; 0 when a same-id box before it hides it
  const char* shown;
  const char* element;  // the first element of the saved project that starts so, and its attribute
  const char* attribute;
  int saved;
};
constexpr Box kBoxes[] = {
    {"photo duration, 0 to 199", "click 1099\nkey Home\nkey Shift+End\n", "250", "", 1099, "199", "album ",
     "two", 199},
    {"transition duration, 0 to 30", "click 1095\nkey Home\nkey Shift+End\n", "45", "", 1095, "30", "album ",
     "one", 30},
    // The theme page: the titles' font size, then Tab to their seconds; eight Tab stops on, the
    // credits' seconds (font and background colours, the check, Preview, text, effect, size).
    {"titles' font size, 20 to 200, left under it",
     "click 1139 300 13\nclick 1176\nkey Home\nkey Shift+End\n", "5", "key Tab\n", 1176, "20", "title ",
     "size", 20},
    {"titles' seconds, 1 to 90", "", "95", "", 1177, "90", "title ", "duration", 90},
    {"credits' seconds, 1 to 90", "key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\n",
     "95", "", 0, "", "credits ", "duration", 90},
};

// The integer attribute `name` of the first tag starting with `start` in the saved project; -1
// without one.
int Attribute(const std::string& project, const std::string& start, const std::string& name) {
  std::smatch tag, value;
  if (!std::regex_search(project, tag, std::regex("<" + start + "[^>]*>"))) return -1;
  const std::string text = tag.str();
  if (!std::regex_search(text, value, std::regex(" " + name + "=\"([0-9]+)\""))) return -1;
  return std::stoi(value[1].str());
}

class NumberBoxesEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(NumberBoxesEndToEndTest, EachBoxShowsAndSavesTheEndOfItsRange) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  fs::create_directory_symlink(media, folder / "media");
  const std::string project = folder.Write("Ranges.r7m", kProject);
  const std::string saved = folder / "Held.r7m";
  const std::string window = "Ranges - Talvane Pictavo";
  std::ostringstream script;
  script << "wait-window \"" << window << "\" 60\n"
         << "wait-gone Splash 30\n"
         << "click " << kSheetTabs << " 190 13\n";
  for (const Box& box : kBoxes) {
    script << "# " << box.name << "\n" << box.reach << "type " << box.typed << "\n" << box.leave;
    if (box.id != 0) script << "wait-text " << box.id << " \"" << box.shown << "\"\n";
  }
  script << "snapshot \"" << pictavo::test::SnapshotPath("number-boxes-theme.png")
         << "\"\n"
         // The second slide's transition zone on the timeline (title 80, transition 60, photo 100)
         // opens Transition Options: its own photo duration, 0 to 99.
         << "click " << kSheetTabs << " 190 13\n"
         << "move " << kTimeline << " 270 65\n"
         << "click " << kTimeline << " 270 65\n"
         << "wait-window \"Transition Options\"\n"
         << "click 1332\n"
         << "click 1086\nkey Home\nkey Shift+End\ntype 150\n"
         << "wait-text 1086 \"99\"\n"
         << "click 1\n"
         << "wait-gone \"Transition Options\"\n"
         << "wait-window \"" << window << "\"\n"
         << pictavo::test::SaveAsSteps(saved, "Held - Talvane Pictavo") << "command 32791\n";
  const pid_t child = StartProgram(folder.Path(), {project}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  std::ifstream in(saved);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty()) << saved;
  for (const Box& box : kBoxes) EXPECT_EQ(Attribute(text, box.element, box.attribute), box.saved) << box.name;
  EXPECT_EQ(Attribute(text, "slide path=\"media/tower_portrait.jpg\"", "two"), 99)
      << "Transition Options' photo duration";
}
