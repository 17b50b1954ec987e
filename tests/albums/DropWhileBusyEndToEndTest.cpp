// Files dropped from the desktop on the album list while the main window is disabled: under the
// album's name dialog (Album Properties), and while a Create job runs (its check's popup, its
// Encoding dialog). The drop is refused as a click there is: no question comes up and the album
// keeps what it had. In the real program on the headless display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScriptSteps.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

constexpr int kAlbumList = 1072;
constexpr int kCreateMp4 = 33951 + 7;  // Create > MP4 Video
constexpr int kBurnButtonBar = 1246;
constexpr const char* kMain = "Untitled - Talvane Pictavo";

class DropWhileBusyEndToEndTest : public RegistryFixture {
 protected:
  std::string Log() const {
    std::string all;
    for (const std::string& line : ReadProgramLog(CGeneralSettings::DefaultTempFolder().Str()))
      all += line + "\n";
    return all;
  }
  std::string Photo(const std::string& name) const {
    const fs::path path = fs::path(folder.Path()) / name;
    fs::create_directories(path.parent_path());
    fs::copy_file(fs::path(getenv("PICTAVO_SOURCE_DIR")) / "samples/media/bars_small.jpg", path);
    return path.string();
  }
  // The photos of a saved project's slides, in order.
  static std::vector<std::string> Slides(const std::string& project) {
    std::ifstream in(project);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> names;
    static const std::regex slide(R"re(<slide\s[^>]*\babs="([^"]*)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), slide); it != std::sregex_iterator(); ++it)
      names.push_back(fs::path((*it)[1].str()).filename().string());
    return names;
  }
};

}  // namespace

TEST_F(DropWhileBusyEndToEndTest, ADisabledMainWindowRefusesDroppedFiles) {
  const std::string first = Photo("photos/first.jpg");
  for (const char* name : {"more/a.jpg", "more/b.jpg", "more/c.jpg"}) Photo(name);
  const std::string more = (fs::path(folder.Path()) / "more").string();
  struct Case {
    const char* what;
    std::string busy;   // steps that disable the main window, the drop made under them
    std::string after;  // steps that end the business
  };
  const Case kCases[] = {
      {"Album Properties", "dblclick " + std::to_string(kAlbumList) + " 120 40\n",
       "wait-window \"Album Properties\"\nkey Escape\nwait-gone \"Album Properties\"\n"},
      {"a Create job",
       "command " + std::to_string(kCreateMp4) + "\nclick 1139 560 13\nclick " +
           std::to_string(kBurnButtonBar) + "\n",
       "wait-window \"Encoding Photo Album\" 60\nwait-window \"Talvane Pictavo\" 300\nkey Enter\n"
       "wait-gone \"Encoding Photo Album\" 30\n"},
  };
  int run = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string saved = (fs::path(folder.Path()) / ("busy" + std::to_string(run++) + ".r7m")).string();
    const std::string title = fs::path(saved).stem().string() + " - Talvane Pictavo";
    std::ostringstream script;
    script << "wait-window \"" << kMain << "\" 60\n"
           << "wait-gone Splash 30\n"
           << "drop " << kAlbumList << " 60 60 \"" << first << "\"\n"
           << "wait-window \"" << kMain << "\"\n"
           << c.busy << "wait-disabled " << kAlbumList << " 60\n"
           << "drop " << kAlbumList << " 60 60 \"" << more << "\"\n"
           << c.after << "wait-window \"" << kMain << "\" 60\n"
           << pictavo::test::SaveAsSteps(saved, title) << "command 32791\n";
    const pid_t child = StartProgram(folder.Path(), {}, script.str(), {}, {"PICTAVO_DESKTOP=1024x768"});
    ASSERT_EQ(WaitForExit(child), 0) << Log();
    EXPECT_EQ(Slides(saved), std::vector<std::string>{"first.jpg"}) << "the album changed under " << c.what;
  }
}
