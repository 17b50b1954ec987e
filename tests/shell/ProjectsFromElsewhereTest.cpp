// Projects that come from elsewhere, driven through the program on the headless display: a second
// copy started in another folder hands over the project of its own folder; old projects in other
// text encodings open with their texts and photos; a save over a project file that another copy
// wrote meanwhile asks first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "modules/data/ProjectText.h"
#include "platform/kernel/Unicode.h"
#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TripProject.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class ProjectsElsewhereTest : public RegistryFixture {
 protected:
  std::string Log() const { return CGeneralSettings::DefaultTempFolder().Str() + "/zel.log"; }
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Waits for a file the program writes (a snapshot it takes when it is ready); false after `seconds`.
bool FileAppears(const std::string& path, int seconds = 120) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string Project(const std::string& album) {
  return "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\">\n  <album kind=\"photo\" name=\"" + album +
         "\" />\n</pictavo_project>\n";
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

// The first copy runs in folder A, which holds a trip.r7m; `pictavo trip.r7m` is started in
// folder B: the first copy opens B's project, and its save goes there; A's file is not touched.
TEST_F(ProjectsElsewhereTest, ASecondCopyInAnotherFolderHandsOverTheProjectOfItsFolder) {
  const std::string a = folder / "A", b = folder / "B";
  fs::create_directories(a);
  fs::create_directories(b);
  WriteText(a + "/trip.r7m", Project("Album of A"));
  WriteText(b + "/trip.r7m", Project("Album of B"));
  const std::string ready = folder / "ready.png";
  const std::string handed = pictavo::test::SnapshotPath("second-copy-other-folder.png");
  std::ostringstream first;
  first << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
        << "wait-gone Splash 30\n"
        << "snapshot " << Quoted(ready) << "\n"
        << "wait-window \"trip - Talvane Pictavo\" 120\n"
        << "snapshot " << Quoted(handed) << " \"trip - Talvane Pictavo\"\n"
        << "key Ctrl+S\n"
        << "wait-line " << Quoted(Log()) << " " << Quoted("Save project file: " + b + "/trip.r7m") << "\n"
        << "command 32791\n";
  const pid_t running = StartProgram(folder.Path(), {}, first.str(), {}, {}, a);
  ASSERT_TRUE(FileAppears(ready)) << "the first copy did not come up";

  EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {"trip.r7m"}, "", {}, {}, b)), 0);
  EXPECT_EQ(WaitForExit(running), 0);
  const auto log = ReadProgramLog(CGeneralSettings::DefaultTempFolder().Str());
  EXPECT_TRUE(Has(log, "Project file handed over by another copy: " + b + "/trip.r7m"));
  EXPECT_TRUE(Has(log, "Open project file: " + b + "/trip.r7m"));
  EXPECT_EQ(ReadText(a + "/trip.r7m"), Project("Album of A"));
  const std::string saved = ReadText(b + "/trip.r7m");
  EXPECT_NE(saved.find("generator=\"Pictavo\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("name=\"Album of B\""), std::string::npos) << saved;
  pictavo::test::Picture shot;
  EXPECT_TRUE(pictavo::test::ReadPng(handed, &shot));
}

// A project written on an old Windows system: its album name, title and caption in Windows-1252
// (undeclared, declared as such or as ISO-8859-1) or in UTF-16 with its mark, and photos named in
// those bytes on the disk. Opened through the program, nothing is missing, the undeclared one is
// said once, and the saved file holds the texts and the photos' names in UTF-8.
TEST_F(ProjectsElsewhereTest, OldWindowsProjectsOpenWithTheirTextsAndPhotos) {
  namespace pf = pictavo::data::projectfile;
  const std::string body =
      "<pictavo_project format=\"1\">\n<album kind=\"photo\" name=\"Grüße aus Köln\" one=\"1\" two=\"2\">\n"
      "<title enabled=\"1\" duration=\"2\">Café am Meer</title>\n"
      "<slide path=\"bilder\\Café.jpg\" abs=\"E:\\Urlaub\\bilder\\Café.jpg\"><subtitle>Ein "
      "Gruß</subtitle></slide>\n"
      "</album>\n</pictavo_project>\n";
  const std::string windows = pf::Utf8ToCp1252(body).value();
  std::string utf16 = "\xFF\xFE";
  for (const wchar_t c : pictavo::utf8::ToWide(body))
    utf16 += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  struct Case {
    const char* what;
    std::string bytes;
    bool said;
  };
  const Case kCases[] = {
      {"cp1252", windows, true},
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + windows, false},
      {"iso-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + windows, false},
      {"utf-16", utf16, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string trip = folder / ("Urlaub-" + std::string(c.what));
    fs::create_directories(trip + "/bilder");
    fs::copy_file(pictavo::test::SampleMedia("beach_landscape.jpg"),
                  trip + "/bilder/" + pf::Utf8ToCp1252("Café.jpg").value());
    const std::string file = trip + "/alt.r7m";
    WriteText(file, c.bytes);
    const std::string notice =
        pictavo::test::SnapshotPath(std::string("project-encoding-") + c.what + "-notice.png");
    const std::string main = pictavo::test::SnapshotPath(std::string("project-encoding-") + c.what + ".png");
    std::ostringstream script;
    if (c.said)
      script << "wait-line " << Quoted(Log()) << " \"texts read as windows-1252\" 60\n"
             << "wait-window \"Talvane Pictavo\"\n"
             << "snapshot " << Quoted(notice) << " \"Talvane Pictavo\"\n"
             << "key Enter\n";
    script << "wait-window \"alt - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "snapshot " << Quoted(main) << " \"alt - Talvane Pictavo\"\n"
           << "key Ctrl+S\n"
           << "wait-line " << Quoted(Log()) << " " << Quoted("Save project file: " + file) << "\n"
           << "command 32791\n";
    ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {file}, script.str())), 0);
    const std::string saved = ReadText(file);
    EXPECT_TRUE(pictavo::unicode::IsValidUtf8(saved)) << saved;
    for (const std::string& text :
         std::vector<std::string>{"name=\"Grüße aus Köln\"", ">Café am Meer</title>",
                                  "<subtitle>Ein Gruß</subtitle>", "abs=\"" + trip + "/bilder/Café.jpg\""})
      EXPECT_NE(saved.find(text), std::string::npos) << text << "\n" << saved;
    pictavo::test::Picture shot;
    EXPECT_TRUE(pictavo::test::ReadPng(main, &shot));
    if (c.said) EXPECT_TRUE(pictavo::test::ReadPng(notice, &shot));
    fs::remove(Log());
  }
}

// The project is open here while another copy saves it; then Save here asks: Yes replaces it,
// No saves this project under another name, Cancel leaves the other copy's file as it is.
TEST_F(ProjectsElsewhereTest, SavingOverAProjectAnotherCopySavedAsksFirst) {
  struct Case {
    const char* what;
    int button;           // of the question; 0: Enter pressed, which answers the default
    const char* after;    // script steps after the answer
    const char* tripHas;  // whose album trip.r7m holds at the end
    bool mine;            // mine.r7m holds this copy's project
    bool sameStamp;       // rewritten in place and touched back: its size, time and inode as before
  };
  const Case kCases[] = {
      {"yes", 6, "", "Ours", false, false},
      {"no", 7, "wait-window \"Save As\"\ntype @MINE@\nkey Enter\nwait-window \"mine - Talvane Pictavo\"\n",
       "Theirs", true, false},
      // A stray Enter keeps the other copy's save: No is the default.
      {"enter", 0,
       "wait-window \"Save As\"\ntype @MINE@\nkey Enter\nwait-window \"mine - Talvane Pictavo\"\n", "Theirs",
       true, false},
      {"cancel", 2, "", "Theirs", false, false},
      // As a network file system's attribute cache answers (an album name as long as "Ours"): only
      // the bytes tell.
      {"cancel-same-stamp", 2, "", "Them", false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string dir = folder / c.what;
    fs::create_directories(dir);
    const std::string trip = dir + "/trip.r7m", mine = dir + "/mine.r7m";
    WriteText(trip, Project("Ours"));
    const std::string opened = dir + "/opened.png", changed = dir + "/changed";
    const std::string question =
        pictavo::test::SnapshotPath(std::string("project-changed-on-disk-") + c.what + ".png");
    std::string after = c.after;
    if (const size_t at = after.find("@MINE@"); at != std::string::npos) after.replace(at, 6, mine);
    std::ostringstream script;
    script << "wait-window \"trip - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "snapshot " << Quoted(opened) << "\n"
           << "wait-file " << Quoted(changed) << " 60\n"
           << "key Ctrl+S\n"
           << "wait-line " << Quoted(Log()) << " \"was changed by another program or another copy\"\n"
           << "wait-window \"Talvane Pictavo\"\n"
           << "snapshot " << Quoted(question) << "\n"
           << (c.button == 0 ? std::string("key Enter") : "click " + std::to_string(c.button)) << "\n"
           << after << "wait-window \" - Talvane Pictavo\"\n"
           << "command 32791\n";
    const pid_t program = StartProgram(folder.Path(), {trip}, script.str());
    ASSERT_TRUE(FileAppears(opened));
    // Another copy saves the project meanwhile.
    if (c.sameStamp) {
      struct stat old {};
      ASSERT_EQ(::stat(trip.c_str(), &old), 0);
      std::fstream(trip, std::ios::in | std::ios::out | std::ios::binary) << Project(c.tripHas);
      const timespec times[2] = {old.st_atim, old.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, trip.c_str(), times, 0), 0);
      struct stat now {};
      ASSERT_EQ(::stat(trip.c_str(), &now), 0);
      ASSERT_EQ(now.st_size, old.st_size);
      ASSERT_EQ(now.st_ino, old.st_ino);
    } else {
      WriteText(trip + ".other", Project("Theirs"));
      fs::rename(trip + ".other", trip);
    }
    WriteText(changed, "");
    ASSERT_EQ(WaitForExit(program), 0);
    EXPECT_NE(ReadText(trip).find(std::string("name=\"") + c.tripHas + "\""), std::string::npos)
        << ReadText(trip);
    EXPECT_EQ(fs::exists(mine), c.mine);
    if (c.mine) EXPECT_NE(ReadText(mine).find("name=\"Ours\""), std::string::npos) << ReadText(mine);
    pictavo::test::Picture shot;
    EXPECT_TRUE(pictavo::test::ReadPng(question, &shot));
    fs::remove(Log());
  }
}
