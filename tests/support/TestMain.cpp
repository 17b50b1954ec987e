// The main of every test binary: the environment the tests expect is set here, so a test binary
// run by hand behaves as under ctest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv) {
  setenv("PICTAVO_SOURCE_DIR", PICTAVO_SOURCE_DIR, 0);
  setenv("PICTAVO_BIN_DIR", PICTAVO_BIN_DIR, 0);
  setenv("PICTAVO_DISPLAY", "headless", 0);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new KeepWorkingFolder);
  return RUN_ALL_TESTS();
}
