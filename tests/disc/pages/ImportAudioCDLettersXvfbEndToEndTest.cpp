// Every Alt+letter of the Import Audio CD Tracks dialog, in English and in German, pressed once on
// a German keyboard: the disc-menu page's demonstration host on the sdl display under an X server
// with a window manager (Xvfb and openbox), the server's layout German (setxkbmap de), each key
// made by the server itself (xdotool). A German user runs a German desktop (LANG=de_DE.UTF-8): the
// demo speaks German as the program does. The dialog is opened by the mouse (From Audio CD on the
// music tab) and two tracks ticked; then Volume twice (no volume control installed: the dialog
// says so; one installed: it starts once), Extract (the two tracks ripped once) and Close. After
// each press the demo shows the press's work before the next key comes; a snapshot of the screen
// marks each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tests/disc/pages/MenuPageRun.h"
#include "tests/support/Snapshot.h"
// Last: the X headers define macros (None, True, Status) that would rename names above.
#include "tests/support/Xvfb.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHost = "Burn Page Demo";
// A message box's title (the program's name) and the id of its text.
constexpr const char* kBoxTitle = "Pictavo";
constexpr int kBoxText = 0xFFFF;
// The dialog's controls: the track list, the status line, Close.
constexpr int kTracks = 1021;
constexpr int kStatus = 1289;
constexpr int kClose = 1286;

struct Language {
  const char* name;
  const char* locale;
  const char* title;      // the dialog's title
  const char* noVolume;   // the start of the message when no volume control is installed
  const char* ripped;     // the status line after the rip
  const char* extracted;  // a ripped track's row
  const char* track;      // the first word of a track's title, and of its file's name
  const char* volume;     // the keys: &Volume / &Lautstärke
  const char* extract;    // &Extract / &Auslesen
  const char* close;      // &Close / &Schließen
};

const Language kLanguages[] = {
    {"en", "C.UTF-8", "Import Audio CD Tracks", "No volume control is installed.",
     "Audio CD tracks ripped successfully!", "Extracted OK", "Track", "alt+v", "alt+e", "alt+c"},
    {"de", "de_DE.UTF-8", "Audio-CD-Titel importieren", "Es ist keine Lautstärkeregelung installiert.",
     "Audio-CD-Titel erfolgreich ausgelesen!", "Ausgelesen", "Titel", "alt+l", "alt+a", "alt+s"},
};

// One press and what it must do before the next: script steps that wait for its work. `before`
// runs in the test just before the key is pressed.
struct Press {
  std::string key;  // xdotool's names
  std::string shows;
  std::function<void()> before;
};

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

bool ToolsInstalled() {
  return pictavo::test::XvfbServer::Installed() && pictavo::test::OpenboxSession::Installed() &&
         pictavo::test::XdotoolInstalled() && !pictavo::test::FindProgramOnPath("setxkbmap").empty();
}

// The names of the files ending in ".wav" below `folder`, with how often each is there.
std::multiset<std::string> WavFiles(const std::string& folder) {
  std::multiset<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".wav") names.insert(entry.path().filename());
  return names;
}

void PrintTo(const Language& language, std::ostream* out) {
  *out << language.name;
}

class ImportAudioCDLettersXvfbTest : public ::testing::TestWithParam<Language> {};

}  // namespace

TEST_P(ImportAudioCDLettersXvfbTest, EachLetterPressedOnceOnAGermanKeyboardDoesItsWork) {
  if (!ToolsInstalled())
    GTEST_SKIP() << "Xvfb, openbox, xdotool or setxkbmap is not installed (scripts/install-deps.sh)";
  const Language& language = GetParam();
  MenuPageRun run;
  // The demo's programs are those of a folder of its own: at first no volume control is there.
  const std::string programs = run.Folder() + "/bin";
  const std::string volumeControl = programs + "/pavucontrol";
  const std::string volumeStarted = run.Folder() + "/volume-started.txt";
  fs::create_directories(programs);
  const auto installVolumeControl = [&] {
    std::ofstream(volumeControl) << "#!/bin/sh\necho started >> '" << volumeStarted << "'\n";
    fs::permissions(volumeControl, fs::perms::owner_exec, fs::perm_options::add);
  };
  const std::string first = std::string(language.track) + " 01";
  const std::string second = std::string(language.track) + " 02";
  const std::vector<Press> presses = {
      {language.volume, "wait-window " + std::string(kBoxTitle) + "\nwait-text " + std::to_string(kBoxText) +
                            " " + Quoted(language.noVolume) + "\n"},
      {"Return", "wait-gone " + std::string(kBoxTitle) + "\nwait-window " + Quoted(language.title) + "\n"},
      {language.volume, "wait-file " + Quoted(volumeStarted) + "\n", installVolumeControl},
      {language.extract, "wait-text " + std::to_string(kStatus) + " " + Quoted(language.ripped) +
                             "\nwait-item " + std::to_string(kTracks) + " " + Quoted(language.extracted) +
                             "\nwait-enabled " + std::to_string(kClose) + "\n"},
      {language.close, "wait-gone " + Quoted(language.title) + "\nwait-window " + Quoted(kHost) + "\n"},
  };

  pictavo::test::XvfbServer server;
  pictavo::test::OpenboxSession manager(server.Display(), run.Folder() + "/openbox");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  ASSERT_TRUE(manager.Running()) << "openbox did not start";
  ASSERT_TRUE(pictavo::test::Run({"setxkbmap", "-display", server.Display(), "de"}));

  const auto snapshot = [&](size_t step) {
    return pictavo::test::SnapshotPath("import-audio-cd-letters-" + std::string(language.name) + "-" +
                                       std::to_string(step) + ".png");
  };
  // The music tab, From Audio CD, the first two tracks ticked: by the mouse.
  std::ostringstream script;
  script << "wait-window " << Quoted(kHost) << " 60\n"
         << "click 1140 68 14\n"
         << "click 1289\n"
         << "wait-window " << Quoted(language.title) << "\n"
         << "click " << kTracks << " 10 27\n"
         << "click " << kTracks << " 10 44\n";
  for (size_t i = 0; i <= presses.size(); ++i) {
    fs::remove(snapshot(i));
    if (i > 0) script << presses[i - 1].shows;
    script << "snapshot " << Quoted(snapshot(i)) << "\n";
  }
  const pid_t demo = run.Start(script.str(), {{"PICTAVO_DISPLAY", "sdl"},
                                              {"DISPLAY", server.Display().c_str()},
                                              {"LANG", language.locale},
                                              {"LC_ALL", nullptr},
                                              {"LC_MESSAGES", nullptr},
                                              {"PATH", programs.c_str()}});
  ASSERT_GT(demo, 0);
  for (size_t i = 0; i <= presses.size(); ++i) {
    if (!pictavo::test::FileAppears(snapshot(i), i == 0 ? 120 : 60)) {
      ADD_FAILURE() << "step " << i << " never showed the work of "
                    << (i == 0 ? std::string("the opening") : Quoted(presses[i - 1].key));
      break;
    }
    if (i == presses.size()) break;
    if (presses[i].before) presses[i].before();
    EXPECT_TRUE(pictavo::test::PressKeysThroughX(server.Display(), {presses[i].key}));
  }
  const bool ended = run.Finish(demo);
  std::string tail;
  for (size_t i = run.log.size() > 40 ? run.log.size() - 40 : 0; i < run.log.size(); ++i)
    tail += run.log[i] + "\n";
  ASSERT_TRUE(ended && !HasFailure()) << "the demo's log ends:\n" << tail;

  // Volume: the control started once, by the press after it was installed.
  std::ifstream started(volumeStarted);
  std::vector<std::string> starts;
  for (std::string line; std::getline(started, line);) starts.push_back(line);
  EXPECT_EQ(starts.size(), 1u) << "the volume control was started " << starts.size() << " times";
  EXPECT_EQ(run.CountLoggedStart("Volume control " + volumeControl + " started."), 1u);
  // Extract: the two ticked tracks ripped once, uncancelled, and added to the menu's music.
  EXPECT_EQ(WavFiles(run.Folder()), (std::multiset<std::string>{first + ".wav", second + ".wav"}));
  EXPECT_EQ(run.CountLoggedStart("User cancelled!"), 0u);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(run.Project().c_str()));
  std::vector<std::string> music;
  for (const pugi::xml_node& node : doc.first_child().child("disc_menu").children("music"))
    music.push_back(fs::path(node.attribute("abs").value()).filename());
  EXPECT_EQ(music, (std::vector<std::string>{first + ".wav", second + ".wav"}));
}

INSTANTIATE_TEST_SUITE_P(Language, ImportAudioCDLettersXvfbTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });
