// The program started with something in its settings file's place that is no settings file: a
// named pipe (which a blocking open would wait on for good) or a 1 GB file (which would be read
// whole). It starts at once with its default settings, tells the user in a message and in its
// log, sets the thing aside and writes its settings anew.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "services/GeneralSettings.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

class UnusableSettingsFileTest : public RegistryFixture {};

}  // namespace

TEST_F(UnusableSettingsFileTest, StartsWithDefaultsAndSaysSo) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* says;
  };
  const Case kCases[] = {
      {"named-pipe", [](const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "(it is a named pipe)"},
      {"1gb",
       [](const std::string& file) {
         std::ofstream(file).close();
         fs::resize_file(file, 1ull << 30);
       },
       "(it is larger than 16 MB)"},
  };
  const std::string settings = folder / "config/pictavo";
  const std::string file = settings + "/current_user.reg";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(settings);
    fs::create_directories(settings);
    c.make(file);
    const std::string shot = pictavo::test::SnapshotPath(std::string("unusable-settings-") + c.name + ".png");
    std::ostringstream script;
    script << "wait-window \"Talvane Pictavo\" 60\n"
           << "snapshot \"" << shot << "\" \"Talvane Pictavo\"\n"
           << "key Enter\n"
           << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "command 32791\n";
    EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str())), 0);
    const std::vector<std::string> log = ReadProgramLog(CGeneralSettings::DefaultTempFolder().Str());
    const bool told = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
      return line.find("The settings file " + file + " cannot be used " + c.says + "; it was set aside as " +
                       file + ".damaged") != std::string::npos;
    });
    EXPECT_TRUE(told) << "no line on the settings file in the log";
    EXPECT_TRUE(fs::exists(fs::symlink_status(file + ".damaged")));
    // The settings of this run were written in its place, as a settings file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_LT(fs::file_size(file), 1u << 20);
    EXPECT_TRUE(fs::exists(shot));
  }
}
