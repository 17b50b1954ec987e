// The album's seconds boxes as people type them, with a decimal separator, in the real program on
// a German desktop (decimal comma) and in the C locale (point): the transition and photo durations
// of the "Transition & Music" page, the titles' and the credits' seconds of the theme page. Each
// box beeps at the separator with its balloon and keeps the digits ("0,3" is 3); the saved project
// holds what the boxes kept and the MP4 made from it lasts what they add up to.
// Snapshots: seconds-boxes-<locale>-options.png, seconds-boxes-<locale>-credits.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kCreateMp4 = 33951 + 7;  // Create > MP4 Video
constexpr int kSheetTabs = 1139, kOutputFolderEdit = 1194, kProfileCombo = 1210, kBurnButtonBar = 1246;
constexpr double kFrame = 1.0 / 25;  // the smallest MP4 profile's frame

// Two photos of 1 s transition and 1 s display, 5 s of titles and of credits, both switched on.
constexpr const char* kProject =
    "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
    "  <options tv_system=\"1\" aspect=\"1\" />\n"
    "  <album kind=\"photo\" name=\"Boxes\" one=\"1\" two=\"1\" duration_type=\"1\" auto_panzoom=\"0\" "
    "music_fade=\"0\" background=\"#000000\">\n"
    "    <title enabled=\"1\" color=\"#FFFFFF\" background=\"#102040\" size=\"48\" "
    "duration=\"5\">Typed</title>\n"
    "    <credits enabled=\"1\" color=\"#FFFFFF\" background=\"#000000\" size=\"40\" "
    "duration=\"5\">End</credits>\n"
    "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
    "panzoom=\"-1\" />\n"
    "    <slide path=\"media/tower_portrait.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
    "panzoom=\"-1\" />\n"
    "  </album>\n</pictavo_project>\n";
constexpr int kPhotos = 2;

struct Locale {
  const char* name;
  char separator;
  const char* encoding;  // the encoding dialog's title in the language the desktop brings
  const char* balloon;   // what a number box says of a refused character, in the system's language
  const char* saveAs;    // the Save As dialog's title, in the desktop's language
};
const Locale kLocales[] = {
    {"de_DE.UTF-8", ',', "Fotoalbum wird kodiert", pictavo::test::kGermanNumberBalloon, "Speichern unter"},
    {"C", '.', "Encoding Photo Album", pictavo::test::kEnglishNumberBalloon, "Save As"}};

// Each box in the order a user meets them, how the focus gets there, "0<separator><seconds>"
// typed into it, and where the saved project keeps it. The seconds are small and each box's own,
// so that the video stays short and a value in the wrong field shows.
struct Box {
  const char* name;
  const char* reach;
  int seconds;
  const char* element;
  const char* attribute;
  const char* shot;  // the snapshot taken with the balloon up, or none
};
constexpr Box kBoxes[] = {
    {"photo duration", "click 1099\nkey Home\nkey Shift+End\n", 3, "album", "two", "options"},
    {"transition duration", "click 1095\nkey Home\nkey Shift+End\n", 1, "album", "one", nullptr},
    // The theme page: the titles' seconds box is the first 1177; the credits' page below holds
    // the second, eight Tab stops on (font and background colours, then the credits' check,
    // Preview, text, effect and font size), which selects its number.
    {"titles' seconds", "click 1139 300 13\nclick 1177\nkey Home\nkey Shift+End\n", 2, "title", "duration",
     nullptr},
    {"credits' seconds", "key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\n", 4,
     "credits", "duration", "credits"},
};
// Every slide is its transition and its display; the titles come first, the credits last.
constexpr int kVideoSeconds =
    kPhotos * (kBoxes[0].seconds + kBoxes[1].seconds) + kBoxes[2].seconds + kBoxes[3].seconds;

std::string ShotPath(const std::string& locale, const char* shot) {
  return pictavo::test::SnapshotPath("seconds-boxes-" + locale + "-" + shot + ".png");
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The integer attribute `name` of the first element matching `element` in the saved project.
int Attribute(const std::string& project, const std::string& element, const std::string& name) {
  std::smatch tag;
  if (!std::regex_search(project, tag, std::regex("<" + element + " [^>]*>"))) return -1;
  std::smatch value;
  const std::string text = tag.str();
  if (!std::regex_search(text, value, std::regex(" " + name + "=\"([0-9]+)\""))) return -1;
  return std::stoi(value[1].str());
}

class SecondsBoxesEndToEndTest : public RegistryFixture {};

}  // namespace

TEST_F(SecondsBoxesEndToEndTest, EachBoxRefusesTheSeparatorKeepsTheDigitsAndTheVideoLastsTheirSum) {
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  fs::create_directory_symlink(media, folder / "media");
  // The desktop's opener, which the program asks to show the output folder, notes it only.
  fs::create_directories(folder / "bin");
  std::ofstream(folder / "bin/xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << (folder / "opened.txt") << "'\n";
  fs::permissions(folder / "bin/xdg-open", fs::perms::owner_all);

  for (const Locale& locale : kLocales) {
    SCOPED_TRACE(locale.name);
    const std::string tag = std::string(locale.name).substr(0, 2);
    const std::string project = folder.Write("Boxes-" + tag + ".r7m", kProject);
    const std::string saved = folder / ("Typed-" + tag + ".r7m");
    const std::string out = folder / ("Videos-" + tag);
    const std::string window = "Boxes-" + tag + " - Talvane Pictavo";
    std::ostringstream script;
    script << "wait-window \"" << window << "\" 60\n"
           << "wait-gone Splash 30\n"
           << "click " << kSheetTabs << " 190 13\n";
    for (const Box& box : kBoxes)
      script << "# " << box.name << "\n"
             << box.reach
             << pictavo::test::RefusedSeparatorSteps("0", locale.separator, std::to_string(box.seconds),
                                                     window, locale.balloon,
                                                     box.shot ? ShotPath(tag, box.shot) : std::string());
    // The boxes the script can name show what they kept: the titles' box the digits as typed, the
    // durations page the number it took. The credits' box is in its snapshot.
    script << "wait-text 1177 \"0" << kBoxes[2].seconds << "\"\n"
           << "click " << kSheetTabs << " 190 13\n"
           << "wait-text 1099 \"" << kBoxes[0].seconds << "\"\nwait-text 1095 \"" << kBoxes[1].seconds
           << "\"\n"
           << pictavo::test::SaveAsSteps(saved, "Typed-" + tag + " - Talvane Pictavo", locale.saveAs)
           << "command " << kCreateMp4
           << "\n"
           // The album sheet's last tab, Video Output: the folder, the smallest size, Burn now.
           << "click " << kSheetTabs << " 560 13\n"
           << "click " << kOutputFolderEdit << "\nkey Home\nkey Shift+End\ntype " << out << "\n"
           << "click " << kProfileCombo << "\nkey Home\nkey Enter\n"
           << "click " << kBurnButtonBar << "\n"
           << "wait-window \"" << locale.encoding
           << "\" 30\n"
           // The main window and the encoding dialog are disabled under the success message.
           << "wait-window \"Talvane Pictavo\" 420\n"
           << "key Enter\n"
           << "wait-gone \"" << locale.encoding << "\" 30\n"
           << "wait-window \"Typed-" << tag << " - Talvane Pictavo\"\n"
           << "command 32791\n";
    const pid_t child = StartProgram(
        folder.Path(), {project}, script.str(), {},
        {"PICTAVO_DESKTOP=1024x768", std::string("LANG=") + locale.name, std::string("LC_ALL=") + locale.name,
         "PATH=" + (folder / "bin") + ":" + std::getenv("PATH")});
    ASSERT_EQ(WaitForExit(child), 0);

    const std::string text = ReadText(saved);
    for (const Box& box : kBoxes)
      EXPECT_EQ(Attribute(text, box.element, box.attribute), box.seconds) << box.name;
    std::vector<fs::path> videos;
    for (const auto& entry : fs::recursive_directory_iterator(out))
      if (entry.path().extension() == ".mp4") videos.push_back(entry.path());
    ASSERT_EQ(videos.size(), 1u);
    const std::string duration = pictavo::test::Capture(
        {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", videos[0]});
    ASSERT_FALSE(duration.empty()) << videos[0];
    EXPECT_NEAR(std::stod(duration), kVideoSeconds, 2 * kFrame) << videos[0];
    for (const Box& box : kBoxes) {
      if (!box.shot) continue;
      pictavo::test::Picture picture;
      ASSERT_TRUE(pictavo::test::ReadPng(ShotPath(tag, box.shot), &picture)) << box.name;
      EXPECT_EQ(picture.width, 1024);
    }
  }
}
