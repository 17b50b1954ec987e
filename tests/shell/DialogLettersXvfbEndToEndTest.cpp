// Every Alt+letter of the dialogs the main menu reaches, in English and in German, pressed once on
// a German keyboard: the program on the sdl display under an X server with a window manager
// (Xvfb and openbox), the server's layout German (setxkbmap de), each key made by the server
// itself (xdotool). A German user runs a German desktop (LANG=de_DE.UTF-8): the program and the
// desktop's own dialogs speak German. After each press the program shows where the letter went
// (the focus, the button's work) before the next key comes; a snapshot of the screen marks each
// step. What OK stores at the end says every button acted once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/Internet.h"
#include "services/AppSettings.h"
#include "services/TransitionSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/StoredMusic.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/XKeyPresses.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// One press and what it must do before the next: script steps that wait for its work. A step
// without a key is the user's mouse (opening a dialog that has no letter to open it).
using Press = pictavo::test::PressedKey;

struct Language {
  const char* name;
  const char* locale;
  const char* untitled;  // the main window's title
  const char* options;   // the Options dialog's title
  const char* folder;    // the folder browser's title
  const char* open;      // the file dialog's title
  const char* color;     // the colour dialog's title
  const char* stop;      // the Play button while music plays
  const char* play;      // and after
  std::vector<Press> presses;
};

std::string Focus(int id) {
  return "wait-focus " + std::to_string(id) + "\n";
}

// The dialogs the main menu reaches that have letters: View > Options with its Album Default page
// (the music list, Play, Reset, the check boxes), the folder browser of its General page, the
// file dialog of Album Default's Add and the colour dialog of its colour button. Ids: the music
// list 1087, Add 1111, Remove 1112, Move Up 1113, Move Down 1114, Play 1115, fade 1349, loop 1354,
// Reset 1428, pan and zoom 1261; the folder field 63023; the file dialog's folders 1137, Up 63010,
// name 1152, types 1136; the colour grids 720 and 721, hue 703 to blue 708, Add to Custom 712.
std::vector<Language> Languages(const std::string& resetDuration) {
  std::vector<Language> languages;
  languages.push_back(
      {"en",
       "C.UTF-8",
       "Untitled - Talvane Pictavo",
       "Options",
       "Browse for Folder",
       "Open",
       "Color",
       "Sto&p[",
       "&Play",
       {
           {"alt+f", Focus(63023)},  // &Folder:
           {"Escape", "wait-gone \"Browse for Folder\"\nwait-window Options\n"},
           {"", "click 1190 52 90\nclick-item 1087 two.mp3\n"},
           {"alt+d", Focus(1114)},                                                 // Move &Down
           {"alt+m", "wait-no-item 1087 two.mp3\n" + Focus(1112)},                 // Re&move: the moved song
           {"alt+u", Focus(1113)},                                                 // Move &Up
           {"alt+p", "wait-text 1115 \"Sto&p[\"\n"},                               // &Play
           {"alt+p", "wait-text 1115 \"&Play\"\n"},                                // the same key stops it
           {"alt+r", Focus(1428) + "wait-text 1095 \"" + resetDuration + "\"\n"},  // &Reset
           {"alt+f", Focus(1349)},           // background music &fade in
           {"alt+l", Focus(1354)},           // &Loop audio
           {"alt+z", Focus(1261)},           // Pan && &Zoom
           {"alt+a", "wait-window Open\n"},  // &Add
           {"alt+i", Focus(1137)},           // Look &in:
           {"alt+n", Focus(1152)},           // File &name:
           {"alt+t", Focus(1136)},           // Files of &type:
           {"alt+u", Focus(63010)},          // &Up
           {"Escape",
            "wait-gone Open\nwait-window Options\nclick 1154\nclick-popup 5121\nwait-window Color\n"},
           {"alt+b", Focus(720)},  // &Basic colors:
           {"alt+c", Focus(721)},  // &Custom colors:
           {"alt+e", Focus(703)},  // Hu&e:
           {"alt+s", Focus(704)},  // &Sat:
           {"alt+l", Focus(705)},  // &Lum:
           {"alt+r", Focus(706)},  // &Red:
           {"alt+g", Focus(707)},  // &Green:
           {"alt+u", Focus(708)},  // Bl&ue:
           {"alt+a", Focus(712)},  // &Add to Custom Colors
           {"Escape", "wait-gone Color\n"},
           // The palette under it; OK (no letter) by the mouse.
           {"Escape", "wait-window Options\nclick 1\nwait-gone Options\nwait-window Untitled\n"},
       }});
  languages.push_back(
      {"de",
       "de_DE.UTF-8",
       "Unbenannt - Talvane Pictavo",
       "Optionen",
       "Ordner suchen",
       "Öffnen",
       "Farbe",
       "&Anhalten[",
       "&Abspielen",
       {
           {"alt+o", Focus(63023)},  // &Ordner:
           {"Escape", "wait-gone \"Ordner suchen\"\nwait-window Optionen\n"},
           {"", "click 1190 52 90\nclick-item 1087 two.mp3\n"},
           {"alt+u", Focus(1114)},                                  // Nach &unten
           {"alt+e", "wait-no-item 1087 two.mp3\n" + Focus(1112)},  // &Entfernen
           {"alt+o", Focus(1113)},                                  // Nach &oben
           {"alt+a", "wait-text 1115 \"&Anhalten[\"\n"},            // &Abspielen
           {"alt+a", "wait-text 1115 \"&Abspielen\"\n"},
           {"alt+z", Focus(1428) + "wait-text 1095 \"" + resetDuration + "\"\n"},  // &Zurücksetzen
           {"alt+b", Focus(1349)},             // Hintergrundmusik ein- und aus&blenden
           {"alt+w", Focus(1354)},             // Musik &wiederholen
           {"alt+s", Focus(1261)},             // &Schwenk- und Zoomeffekt
           {"alt+h", "wait-window Öffnen\n"},  // &Hinzufügen
           {"alt+i", Focus(1137)},             // Suchen &in:
           {"alt+n", Focus(1152)},             // Datei&name:
           {"alt+t", Focus(1136)},             // Datei&typ:
           {"alt+o", Focus(63010)},            // Nach &oben
           {"Escape",
            "wait-gone Öffnen\nwait-window Optionen\nclick 1154\nclick-popup 5121\nwait-window Farbe\n"},
           {"alt+g", Focus(720)},  // &Grundfarben:
           {"alt+b", Focus(721)},  // &Benutzerdefinierte Farben:
           {"alt+t", Focus(703)},  // Farb&t.:
           {"alt+s", Focus(704)},  // &Sätt.:
           {"alt+h", Focus(705)},  // &Hell.:
           {"alt+r", Focus(706)},  // &Rot:
           {"alt+n", Focus(707)},  // Grü&n:
           {"alt+u", Focus(708)},  // Bla&u:
           {"alt+z", Focus(712)},  // Farben hin&zufügen
           {"Escape", "wait-gone Farbe\n"},
           {"Escape", "wait-window Optionen\nclick 1\nwait-gone Optionen\nwait-window Unbenannt\n"},
       }});
  return languages;
}

bool ToolsInstalled() {
  return pictavo::test::KeyboardDesktop::Installed();
}

class DialogLettersXvfbEndToEndTest : public RegistryFixture,
                                      public ::testing::WithParamInterface<const char*> {
 protected:
  // Starts the program on a German keyboard under `locale` (with `args`: a project to open), plays
  // `opening`, then each press once the program has shown the work of the one before; the
  // program's exit code, -1 when a press never showed its work (the test failed saying which).
  int Drive(const std::string& name, const char* locale, const std::string& opening,
            const std::vector<Press>& presses, const std::vector<std::string>& args = {}) {
    pictavo::test::KeyboardDesktop desktop(folder.Path(), "de");
    if (!desktop.Ready()) {
      ADD_FAILURE() << "Xvfb, openbox or setxkbmap did not start";
      return -1;
    }
    const std::string shots = "dialog-letters-" + name;
    const std::string script = opening + pictavo::test::PressScript(shots, presses) + "command 32791\n";
    const pid_t program = StartProgram(folder.Path(), args, script, {},
                                       {"PICTAVO_DISPLAY=sdl", "DISPLAY=" + desktop.Display(),
                                        "SDL_AUDIODRIVER=dummy", std::string("LANG=") + locale});
    if (program <= 0) return -1;
    if (const std::string failure = pictavo::test::PlayPresses(desktop.Display(), shots, presses);
        !failure.empty()) {
      ADD_FAILURE() << failure;
      WaitForExit(program);
      return -1;
    }
    return WaitForExit(program);
  }
};

}  // namespace

TEST_P(DialogLettersXvfbEndToEndTest, EachLetterPressedOnceOnAGermanKeyboardReachesItsControl) {
  if (!ToolsInstalled())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/music.mp3")) << "run samples/make-samples.sh";

  const CTransitionSettings defaults;
  std::vector<std::string> songs;
  for (const char* name : {"one.mp3", "two.mp3", "three.mp3"}) {
    songs.push_back(folder / name);
    fs::copy_file(media + "/music.mp3", songs.back());
  }
  CTransitionSettings& transition = GetAppSettings()->Transition;
  transition.BackgroundMusic.RemoveAll();
  for (const std::string& song : songs) transition.BackgroundMusic.Add(song.c_str());
  // Reset puts the defaults back: a duration away from its default shows it did.
  transition.DurationOne = defaults.DurationOne + 7;
  transition.MusicFadeInOut = 0;
  transition.Save();

  Language language{};
  for (Language& each : Languages(std::to_string(defaults.DurationOne)))
    if (std::string(each.name) == GetParam()) language = each;
  ASSERT_FALSE(language.presses.empty());

  std::ostringstream opening;
  opening << "wait-window \"" << language.untitled << "\" 60\n"
          << "wait-gone Splash 30\n"
          << "command 32788\n"  // View > Options; its General page shows first
          << "wait-window \"" << language.options << "\"\n"
          << "click 1249\n"  // the temporary folder's "..."
          << "wait-window \"" << language.folder << "\"\n";
  ASSERT_EQ(Drive(std::string("options-") + language.name, language.locale, opening.str(), language.presses),
            0);

  EXPECT_EQ(StoredMusic(), (std::vector<std::string>{songs[2], songs[0]}))
      << "Move Down, Remove, Move Up: each once, on the song that was moved";
  CTransitionSettings stored;
  stored.Load();
  EXPECT_EQ(stored.DurationOne, defaults.DurationOne) << "Reset";
  EXPECT_EQ(stored.MusicFadeInOut, 1) << "the fade box ticked once";
  EXPECT_EQ(stored.DurationType, defaults.DurationType == 0 ? 1u : 0u) << "the loop box turned over once";
  EXPECT_EQ(stored.AutoPanZoom, defaults.AutoPanZoom ? 0 : 1) << "the pan and zoom box turned over once";
}

// The file dialogs of File > Save As (Ctrl+S) and File > Open (Ctrl+O): their labels' letters,
// then Save ("&Save", German "&Speichern") and Open ("&Open", German "Ö&ffnen": the letter is F)
// by their letters. The project saved is the one opened again.
TEST_P(DialogLettersXvfbEndToEndTest, SaveAndOpenByTheirLettersOnAGermanKeyboard) {
  if (!ToolsInstalled())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const bool german = std::string(GetParam()) == "de";
  const std::string untitled = german ? "Unbenannt - Talvane Pictavo" : "Untitled - Talvane Pictavo";
  const std::string saveAs = german ? "Speichern unter" : "Save As";
  const std::string open = german ? "Öffnen" : "Open";
  const std::string saved = folder / "trip.r7m";
  const std::vector<Press> presses = {
      {"ctrl+s", "wait-window \"" + saveAs + "\"\n"},
      {"alt+i", Focus(1137)},  // Look &in: / Suchen &in:
      {"alt+t", Focus(1136)},  // Save as &type: / Datei&typ:
      {"alt+n", Focus(1152)},  // File &name: / Datei&name:
      {"type:" + saved, "wait-text 1152 \"" + saved + "\"\n"},
      {"alt+s", "wait-file \"" + saved + "\"\nwait-window \"trip - Talvane Pictavo\"\n"},
      {"ctrl+n", "wait-window \"" + untitled + "\"\n"},
      {"ctrl+o", "wait-window \"" + open + "\"\n"},
      {"alt+n", Focus(1152)},
      {"type:" + saved, "wait-text 1152 \"" + saved + "\"\n"},
      {german ? "alt+f" : "alt+o", "wait-gone \"" + open + "\"\nwait-window \"trip - Talvane Pictavo\"\n"},
  };
  const std::string opening = "wait-window \"" + untitled + "\" 60\nwait-gone Splash 30\n";
  EXPECT_EQ(Drive(std::string("files-") + GetParam(), german ? "de_DE.UTF-8" : "C.UTF-8", opening, presses),
            0);
  EXPECT_TRUE(fs::exists(saved));
}

// The menu letters German gives an umlaut: Help's "&Über Talvane Pictavo ..." and Organize's
// "&Übergang, Schwenk && Zoom einstellen ...", each pressed as the Ü key after the menu's Alt
// letter; in English the same items by "&About" and "&Custom Transition". Each opens its dialog.
TEST_P(DialogLettersXvfbEndToEndTest, MenuLettersOnUmlautsOpenTheirDialogs) {
  if (!ToolsInstalled())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const std::string media = std::string(getenv("PICTAVO_SOURCE_DIR")) + "/samples/media";
  ASSERT_TRUE(fs::exists(media + "/beach_landscape.jpg")) << "run samples/make-samples.sh";
  const bool german = std::string(GetParam()) == "de";
  const std::string untitled = german ? "Unbenannt - Talvane Pictavo" : "Untitled - Talvane Pictavo";
  const std::string about = german ? "Info" : "About";
  const std::string photos = german ? "Fotos bearbeiten" : "Photo Configuration";
  const std::string open = german ? "Öffnen" : "Open";
  const std::string saveAs = german ? "Speichern unter" : "Save As";
  const std::string saved = folder / "umlauts.r7m";
  const std::vector<Press> presses = {
      {german ? "alt+h udiaeresis" : "alt+h a", "wait-window \"" + about + "\"\n"},
      {"Escape", "wait-gone \"" + about + "\"\nwait-window \"" + untitled + "\"\n"},
      {german ? "alt+o udiaeresis" : "alt+g c", "wait-window \"" + photos + "\"\n"},
      {"Escape", "wait-gone \"" + photos + "\"\nwait-window \"" + untitled + "\"\n"},
      // Saved, so that leaving asks nothing.
      {"", "command 57604\nwait-window \"" + saveAs + "\"\ntype " + saved + "\nkey Enter\nwait-file \"" +
               saved + "\"\nwait-window \"umlauts - Talvane Pictavo\"\n"},
  };
  // The photos of the sample folder in the first album, the first of them selected.
  const std::string opening = "wait-window \"" + untitled + "\" 60\nwait-gone Splash 30\ncommand 32789\n" +
                              "wait-window \"" + open + "\"\ntype " + media +
                              "\nkey Enter\nclick 1120\nkey Home\nkey Shift+End\nkey Enter\nwait-gone \"" +
                              open + "\"\nwait-window \"" + untitled + "\"\nclick 1022 56 45\n";
  EXPECT_EQ(Drive(std::string("umlauts-") + GetParam(), german ? "de_DE.UTF-8" : "C.UTF-8", opening, presses),
            0);
}

// The album editor's Transition & Music page inside the main window, the main menu's letters
// beside it: "Fade &in && out", "&Loop audio" and "&Pan && zoom" (German "Ein-/Aus&blenden",
// "&Wiederholen", "&Schwenken") each take the focus and turn their box over, all three off in
// the project opened and on in the one saved after.
TEST_P(DialogLettersXvfbEndToEndTest, AlbumPageBoxesByTheirLettersOnAGermanKeyboard) {
  if (!ToolsInstalled())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const fs::path media = fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples/media";
  ASSERT_TRUE(fs::exists(media / "music.mp3")) << "run samples/make-samples.sh";
  fs::create_directory_symlink(media, folder / "media");
  const std::string project = folder.Write(
      "Trip.r7m",
      "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
      "  <album kind=\"photo\" name=\"Trip\" one=\"2\" two=\"4\" duration_type=\"1\" auto_panzoom=\"0\" "
      "music_fade=\"0\" background=\"#000000\">\n"
      "    <music path=\"media/music.mp3\" length=\"24000\" trim_start=\"0\" trim_end=\"24000\" start=\"0\" "
      "/>\n"
      "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" panzoom=\"-1\" />\n"
      "  </album>\n</pictavo_project>\n");
  const bool german = std::string(GetParam()) == "de";
  const std::string saved = folder / "Ticked.r7m";
  const std::vector<Press> presses = {
      {german ? "alt+b" : "alt+i", Focus(1349)},  // Ein-/Aus&blenden, Fade &in && out
      {german ? "alt+w" : "alt+l", Focus(1354)},  // &Wiederholen, &Loop audio
      {german ? "alt+s" : "alt+p", Focus(1261)},  // &Schwenken, &Pan && zoom
      {"",
       pictavo::test::SaveAsSteps(saved, "Ticked - Talvane Pictavo", german ? "Speichern unter" : "Save As")},
  };
  const std::string opening =
      std::string("wait-window \"Trip - Talvane Pictavo\" 60\nwait-gone Splash 30\n") +
      "click 1139 190 13\n"  // the Transition & Music tab
      "wait-text 1349 \"" +
      (german ? "Aus&blenden" : "Fade &in") + "\"\n";
  ASSERT_EQ(Drive(std::string("album-page-") + GetParam(), german ? "de_DE.UTF-8" : "C.UTF-8", opening,
                  presses, {project}),
            0);
  std::ifstream in(saved);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* turned : {"music_fade=\"1\"", "duration_type=\"0\"", "auto_panzoom=\"1\""})
    EXPECT_NE(text.find(turned), std::string::npos) << turned << " in\n" << text;
}

// The new-version box, once as the start-up check opens it and once from Help > Check for
// Upgrades: "&Close" (German "&Schließen") closes it, and nothing else opens (English "&Create"
// of the main menu has the letter too).
TEST_P(DialogLettersXvfbEndToEndTest, NewVersionBoxClosesByItsLetterOnAGermanKeyboard) {
  if (!ToolsInstalled())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  if (InternetGetConnectedState(nullptr, 0) != 1) GTEST_SKIP() << "this computer is offline";
  const std::string newer = "[Gerneral]\r\nversion=806\r\nbuild=1\r\n";
  net_test::LocalServer server({net_test::Answer("200 OK", newer), net_test::Answer("200 OK", newer)});
  SetString(kAppKey + "\\Update", "VersionFileURL", server.Url("/ver_pictavo.ini"));
  const bool german = std::string(GetParam()) == "de";
  const std::string untitled = german ? "Unbenannt - Talvane Pictavo" : "Untitled - Talvane Pictavo";
  const std::string box =
      german ? "Nach neuer Version von Talvane Pictavo suchen" : "Check For New Version of Talvane Pictavo";
  const std::string said = german ? "Version: 8.6" : "Version:8.6";
  const std::string close = german ? "alt+s" : "alt+c";
  // Closed, and the focus back where it was: the folder tree of the main window.
  const std::string closed = "wait-gone \"" + box + "\"\nwait-window \"" + untitled + "\"\n" + Focus(1020);
  // After each close the main window takes keys again: no menu of its bar opened with the letter.
  const std::string open = german ? "Öffnen" : "Open";
  const std::vector<Press> again = {{"ctrl+o", "wait-window " + open + "\n"},
                                    {"Escape", "wait-gone " + open + "\nwait-window \"" + untitled + "\"\n"}};
  std::vector<Press> presses = {{close, closed}};
  presses.insert(presses.end(), again.begin(), again.end());
  presses.push_back({"", "command 32801\nwait-window \"" + box + "\"\nwait-text 1254 \"" + said + "\"\n"});
  presses.push_back({close, closed});
  presses.insert(presses.end(), again.begin(), again.end());
  const std::string opening =
      "wait-window \"" + box + "\" 60\nwait-gone Splash 30\nwait-text 1254 \"" + said + "\"\n";
  EXPECT_EQ(
      Drive(std::string("new-version-") + GetParam(), german ? "de_DE.UTF-8" : "C.UTF-8", opening, presses),
      0);
  EXPECT_EQ(server.Requests().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Language, DialogLettersXvfbEndToEndTest, ::testing::Values("en", "de"),
                         [](const auto& info) { return std::string(info.param); });
