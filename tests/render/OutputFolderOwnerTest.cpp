// Where the videos go when other local accounts share the machine: the program's own default is
// used only while it is the user's alone, a chosen folder is used as chosen but the group's folder
// in it must be the user's, and ffmpeg writes the file the program claimed, never a name another
// account swapped for a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/OutputProfile.h"
#include "tests/render/VideoOutputFixture.h"
#include "tests/support/ScopedEnv.h"

using rendertest::VideoOutputTest;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kOther = 65534;  // the other local account

void Give(const std::string& path, uid_t owner, mode_t mode) {
  ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
  if (!fs::is_symlink(path)) ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below `folder` (links to files not counted).
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (fs::is_regular_file(it->symlink_status())) files.push_back(it->path().string());
  return files;
}

class OutputFolderOwnerTest : public VideoOutputTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "giving folders to another account needs root";
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
    rendertest::AddSlide(*album, Photo("one.jpg", 320, 240, RGB(200, 0, 0)), 1, 1, "Fade[TransitionLib]");
  }
};

}  // namespace

// The default is the user's videos folder (a link of the user's to a folder of the user's is
// fine); one another account made first or may write in is not used, and neither is a group
// folder in it that is another account's or a link. A chosen folder is used even where it is
// open to all (as /tmp), but not a group folder another account made first in it.
TEST_F(OutputFolderOwnerTest, VideosGoOnlyInFoldersOfTheUsersOwn) {
  struct Case {
    const char* what;
    bool chosen;                                        // else the program's default, ~/Videos
    std::function<void(const std::string& where)> lay;  // the output folder before the run
    std::string says;                                   // empty: the video is made
    const char* video;                                  // where, below the scratch folder
  };
  const std::string home = m_dir / "home";
  const std::string elsewhere = m_dir / "elsewhere";
  const Case kCases[] = {
      {"the default, the user's", false, [](const std::string&) {}, "", "home/Videos/MP4/Summer.mp4"},
      {"the default, a link of the user's", false,
       [&](const std::string& where) {
         fs::create_directories(elsewhere);
         fs::create_directories(fs::path(where).parent_path());
         ASSERT_EQ(::symlink(elsewhere.c_str(), where.c_str()), 0);
       },
       "", "elsewhere/MP4/Summer.mp4"},
      {"the default's group folder made first by another account", false,
       [](const std::string& where) {
         fs::create_directories(where + "/MP4");
         Give(where + "/MP4", kOther, 0777);
       },
       home + "/Videos/MP4 belongs to another account", nullptr},
      {"the default made first by another account", false,
       [](const std::string& where) {
         fs::create_directories(where);
         Give(where, kOther, 0777);
       },
       home + "/Videos belongs to another account", nullptr},
      {"the default open to all", false,
       [](const std::string& where) {
         fs::create_directories(where);
         Give(where, 0, 0777);
       },
       home + "/Videos may be written by other accounts", nullptr},
      {"the default's group folder a link", false,
       [&](const std::string& where) {
         fs::create_directories(elsewhere);
         fs::create_directories(where);
         ASSERT_EQ(::symlink(elsewhere.c_str(), (where + "/MP4").c_str()), 0);
       },
       home + "/Videos/MP4 is a link", nullptr},
      {"a chosen folder open to all", true,
       [](const std::string& where) {
         fs::create_directories(where);
         Give(where, kOther, 01777);
       },
       "", "out/MP4/Summer.mp4"},
      {"a chosen folder's group folder made first by another account", true,
       [](const std::string& where) {
         fs::create_directories(where + "/MP4");
         Give(where, kOther, 01777);
         Give(where + "/MP4", kOther, 0777);
       },
       (m_dir / "out/MP4") + " belongs to another account", nullptr},
  };
  const pictavo::test::ScopedEnv homeVariable("HOME", home.c_str());
  const pictavo::test::ScopedEnv config("XDG_CONFIG_HOME", (m_dir / "config").c_str());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const char* made : {"home", "elsewhere", "out"}) fs::remove_all(m_dir / made);
    fs::create_directories(home);
    std::string where;
    if (c.chosen) {
      where = m_dir / "out";
      m_manager->Set_strOutputPath(where.c_str());
    } else {
      m_manager->UseDefaultOutputPath();
      where = home + "/Videos";
      ASSERT_EQ(std::string(m_manager->Get_strOutputPath()), where);
    }
    c.lay(where);
    CEncodeVideoDlg dlg;
    const Run run = Encode(dlg);
    ASSERT_TRUE(run.finished);
    const std::string failure(dlg.GetLastFailure());
    if (c.says.empty()) {
      EXPECT_EQ(run.result, 1u) << failure;
      const std::string video = m_dir / c.video;
      EXPECT_EQ(FilesBelow(fs::path(video).parent_path()), std::vector<std::string>{video});
      struct stat st {};
      ASSERT_EQ(::lstat(fs::path(video).parent_path().c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, ::geteuid());
      continue;
    }
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(failure,
              "The videos are not written there: " + c.says + ". Choose an output folder of your own");
    for (const char* made : {"home", "elsewhere", "out"})
      EXPECT_EQ(FilesBelow(m_dir / made), std::vector<std::string>{}) << made;
  }
  m_manager->Set_strOutputPath((m_dir / "out").c_str());
}

// Without a folder (an account with no home, nothing chosen) nothing is written anywhere, and
// the user reads why.
TEST_F(OutputFolderOwnerTest, NoOutputFolderWritesNothing) {
  m_manager->Set_strOutputPath("");
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.result, 0u);
  EXPECT_EQ(std::string(dlg.GetLastFailure()),
            "No output folder is set, and the account has no home folder for one: choose an output folder");
  m_manager->Set_strOutputPath((m_dir / "out").c_str());
}

// Someone who may write in the folder swaps the partial file for a link to a file of the user's
// once it is claimed, before ffmpeg opens its output: ffmpeg still writes the file the program
// claimed, the user's file keeps its bytes, and the video is not called made under a name that
// no longer holds it.
TEST_F(OutputFolderOwnerTest, APartialFileSwappedForALinkNeverRedirectsTheVideo) {
  const std::string notes = m_dir / "notes.txt";
  std::ofstream(notes) << "my notes\n";
  const std::string folder = m_dir / "out/MP4";
  fs::create_directories(folder);
  const std::string bin = m_dir / "fakebin";
  fs::create_directories(bin);
  // The swap, then the real ffmpeg with the arguments it was given.
  rendertest::WriteWholeFile(bin + "/ffmpeg",
                             "#!/bin/sh\n"
                             "for p in \"$SWAP_FOLDER\"/*.partial; do\n"
                             "  mv \"$p\" \"$p.moved\" && ln -s \"$SWAP_TARGET\" \"$p\"\n"
                             "done\n"
                             "PATH=\"$REAL_PATH\" exec ffmpeg \"$@\"\n");
  fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
  const std::string path = std::getenv("PATH");
  const pictavo::test::ScopedEnv swapFolder("SWAP_FOLDER", folder.c_str());
  const pictavo::test::ScopedEnv swapTarget("SWAP_TARGET", notes.c_str());
  const pictavo::test::ScopedEnv realPath("REAL_PATH", path.c_str());
  const pictavo::test::ScopedEnv fakePath("PATH", (bin + ":" + path).c_str());
  CEncodeVideoDlg dlg;
  const Run run = Encode(dlg);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(Text(notes), "my notes\n");
  EXPECT_EQ(run.result, 0u);
  EXPECT_EQ(std::string(dlg.GetLastFailure()),
            "The video file " + folder + "/Summer.mp4 was not put in place: another file took the name " +
                folder + "/Summer.mp4.partial while the video was written");
  EXPECT_FALSE(fs::exists(folder + "/Summer.mp4"));
  // What ffmpeg wrote is the video, in the file the program claimed (now under the name it was
  // moved to).
  EXPECT_EQ(rendertest::Probe(folder + "/Summer.mp4.partial.moved", "stream=codec_type", "v:0"), "video");
}
