// The main of every test binary: the environment the tests expect is set here, so a test binary
// run by hand behaves as under ctest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "tests/support/ScratchDir.h"

namespace {

// A confirmed file dialog moves the working folder to the folder chosen, as on the platform, and
// tests choose in scratch folders they then delete: every test starts where the binary started,
// so a whole binary run in one process holds as each test does alone.
class KeepWorkingFolder : public testing::EmptyTestEventListener {
 public:
  KeepWorkingFolder() {
    if (::getcwd(m_folder, sizeof m_folder) == nullptr) m_folder[0] = '\0';
  }
  void OnTestEnd(const testing::TestInfo&) override {
    if (m_folder[0] != '\0') (void)::chdir(m_folder);
  }

 private:
  char m_folder[PATH_MAX];
};

// What the code under test leaves in the temporary folder (a project's run folders, rendered
// albums, caches) and the settings it saves go into a folder of this process's own, removed when the tests
// end. A test binary started by a test keeps the TMPDIR it was given: the test that started it may share
// files with it there, and the outer folder is removed with the outer process.
class OwnTemporaryFolder {
 public:
  OwnTemporaryFolder() {
    if (std::getenv("PICTAVO_TEST_OUTER_TMPDIR") != nullptr) return;
    try {
      m_folder.emplace();
    } catch (const std::exception&) {
      return;  // the tests run in the temporary folder as it is
    }
    setenv("TMPDIR", m_folder->Path().c_str(), 1);
    setenv("PICTAVO_TEST_OUTER_TMPDIR", m_folder->Path().c_str(), 1);
    // The settings the code under test saves (a toolkit's layout at exit) go there too, never
    // into the user's own, where the next run of any test would find them.
    setenv("XDG_CONFIG_HOME", (m_folder->Path() + "/config").c_str(), 1);
  }

 private:
  std::optional<pictavo::test::ScratchDir> m_folder;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("PICTAVO_SOURCE_DIR", PICTAVO_SOURCE_DIR, 0);
  setenv("PICTAVO_BIN_DIR", PICTAVO_BIN_DIR, 0);
  setenv("PICTAVO_DISPLAY", "headless", 0);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new KeepWorkingFolder);
  const OwnTemporaryFolder temporary;
  return RUN_ALL_TESTS();
}
