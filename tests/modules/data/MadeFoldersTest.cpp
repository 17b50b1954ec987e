// The folders the program makes for the user (the videos folder and its format folders, an output
// folder typed, the cache) are the user's alone whatever the umask: the video output refuses a
// folder others may write in, so a umask of 000 would otherwise leave no video to be made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "modules/data/DVDProject.h"
#include "tests/support/ScratchDir.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : m_saved(::umask(mask)) {}
  ~ScopedUmask() { ::umask(m_saved); }

 private:
  mode_t m_saved;
};

}  // namespace

TEST(MadeFolders, NoOtherAccountMayWriteInThemWhateverTheUmask) {
  struct Case {
    mode_t umask;
    mode_t made;
  };
  const Case kCases[] = {{0000, 0755}, {0002, 0755}, {0022, 0755}, {0077, 0700}};
  for (const Case& c : kCases) {
    pictavo::test::ScratchDir dir;
    const std::string videos = dir / "home/Videos";
    {
      ScopedUmask mask(c.umask);
      ASSERT_TRUE(CDVDProject::CreateAllDirectories((videos + "/MP4/").c_str())) << std::oct << c.umask;
    }
    for (const std::string& folder : {dir / "home", videos, videos + "/MP4"})
      EXPECT_EQ(ModeOf(folder), c.made) << folder << " under umask " << std::oct << c.umask;
  }
  // A folder that is there keeps the mode the user gave it.
  pictavo::test::ScratchDir dir;
  const std::string shared = dir / "shared";
  std::filesystem::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 0775), 0);
  ScopedUmask mask(0);
  ASSERT_TRUE(CDVDProject::CreateAllDirectories((shared + "/MP4").c_str()));
  EXPECT_EQ(ModeOf(shared), 0775u);
  EXPECT_EQ(ModeOf(shared + "/MP4"), 0755u);
}
