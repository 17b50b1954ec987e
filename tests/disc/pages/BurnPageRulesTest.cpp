#include "disc/pages/BurnPageRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ScratchDir.h"

namespace {

TEST(BurnPageRules, EngineChoiceFollowsTheSettingsAndTheNeroLoader) {
  struct Case {
    int inter;
    bool neroStarts;
    int talvane;
    bool nero, talvaneUsed, starBurn, written, locked;
  };
  const Case cases[] = {
      // Nero asked for and installed: nothing else starts, nothing is written.
      {0, true, 0, true, false, false, false, false},
      {0, true, 1, true, false, false, false, false},
      // Nero asked for, not installed (always so on Linux): the internal engine runs and the box
      // is locked, but the user's choice stays stored for when Nero is there.
      {0, false, 0, false, false, true, false, true},
      {0, false, 1, false, true, false, false, true},
      // The internal engine asked for: the flag is written again; the box stays free only when
      // Nero could be switched back to.
      {1, false, 0, false, false, true, true, true},
      {1, false, 1, false, true, false, true, true},
      {1, true, 0, false, false, true, true, false},
      {7, true, 1, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inter << " " << c.neroStarts << " " << c.talvane);
    const burn_page::EngineChoice choice = burn_page::ChooseEngine(c.inter, c.neroStarts, c.talvane);
    EXPECT_EQ(choice.nero, c.nero);
    EXPECT_EQ(choice.talvane, c.talvaneUsed);
    EXPECT_EQ(choice.starBurn, c.starBurn);
    EXPECT_EQ(choice.writeInternalFlag, c.written);
    EXPECT_EQ(choice.internalBoxLocked, c.locked);
  }
}

TEST(BurnPageRules, VideoCdPathsKeepTheUsersCaseAndChangeOnlyTheExtension) {
  struct Case {
    std::string image;
    bool ok;
    std::string bin;
  };
  const Case cases[] = {
      {"/home/Ann/Discs/Holiday.cue", true, "/home/Ann/Discs/Holiday.bin"},
      {"/home/Ann/Discs/Holiday.CUE", true, "/home/Ann/Discs/Holiday.BIN"},
      {"/home/Ann/Discs/Holiday.Cue", true, "/home/Ann/Discs/Holiday.Bin"},
      // ".cue" inside the folder or the name stays as it is.
      {"/home/Ann/my.cue.files/old.cue.copy.cue", true, "/home/Ann/my.cue.files/old.cue.copy.bin"},
      {"/home/Ann/Discs/Holiday.iso", false, ""},
      {"/home/Ann/Discs/Holiday.cuex", false, ""},
      {".cue", true, ".bin"},
      {"cue", false, ""},
      // 259 characters fit the 260-byte fields; 260 would be cut, so they are refused.
      {"/" + std::string(254, 'a') + ".cue", true, "/" + std::string(254, 'a') + ".bin"},
      {"/" + std::string(255, 'a') + ".cue", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    std::string cue = "old", bin = "old";
    EXPECT_EQ(burn_page::MakeVideoCdPaths(c.image, cue, bin), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(cue, c.image);
    EXPECT_EQ(bin, c.bin);
  }
}

TEST(BurnPageRules, ImagePathsAreCleanedTheirFolderMadeAndLongOnesRefusedUnchanged) {
  pictavo::test::ScratchDir dir;
  const std::string root = dir.Path();
  const std::string part(100, 'd');
  const std::string longFolder = root + "/" + part + "/" + part + "/" + part;
  // A `\` separates where the folder it then names exists (a path written on Windows).
  std::filesystem::create_directories(root + "/win");
  // A folder the user chose is used as it is named; only the folders to be made are cleaned.
  std::filesystem::create_directories(root + "/Trip: Rome");
  std::filesystem::create_directories(root + "/gvfs/smb-share:server=nas,share=discs");
  struct Case {
    std::string path;
    bool ok;
    std::string cleaned;
  };
  const Case cases[] = {
      {root + "/out/a*b?c.iso", true, root + "/out/a_b_c.iso"},
      {root + "\\win\\Disc:1.cue", true, root + "/win/Disc_1.cue"},
      {root + "/fo|lder/x.iso", true, root + "/fo_lder/x.iso"},
      {root + "/Trip: Rome/Disc:1.iso", true, root + "/Trip: Rome/Disc_1.iso"},
      {root + "/gvfs/smb-share:server=nas,share=discs/Disc.iso", true,
       root + "/gvfs/smb-share:server=nas,share=discs/Disc.iso"},
      {root + "/Trip: Rome/new|one/Disc.iso", true, root + "/Trip: Rome/new_one/Disc.iso"},
      {"plain.iso", true, "plain.iso"},
      {root + "/out/CON.iso", true, root + "/out/CON_.iso"},
      {root + "/out/..", true, root + "/out/__"},
      {root + "/out/ESC\x1b.iso", true, root + "/out/ESC_.iso"},
      {"..", true, "__"},
      {longFolder + "/x.iso", false, ""},
      {root + "/" + std::string(259 - root.size(), 'n'), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 80));
    std::string path = c.path;
    EXPECT_EQ(burn_page::SanitizeOutputPath(path), c.ok);
    if (!c.ok) {
      EXPECT_EQ(path, c.path);
      continue;
    }
    EXPECT_EQ(path, c.cleaned);
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  }
  EXPECT_FALSE(std::filesystem::exists(root + "/" + part));
}

// A web album of 2,000 photos does not fit 136 MB: said before the first page is written.
TEST(BurnPageRules, WebAlbumRoomCountsEveryPhotosPictureThumbnailAndPage) {
  struct Case {
    uint64_t photos;
    int slideW, slideH, thumbW, thumbH;
    uint64_t bytes;
  };
  const Case kCases[] = {
      {2000, 640, 480, 120, 90, 326192000},
      {1, 640, 480, 120, 90, 163096},
      {0, 640, 480, 120, 90, 0},
      {10, 0, -5, 0, 0, 10 * (1 + 4096)},  // a size of nothing still makes a page
  };
  for (const Case& c : kCases)
    EXPECT_EQ(burn_page::WebAlbumExpectedBytes(c.photos, c.slideW, c.slideH, c.thumbW, c.thumbH), c.bytes)
        << c.photos << " photos of " << c.slideW << "x" << c.slideH;
  EXPECT_GT(burn_page::WebAlbumExpectedBytes(2000, 640, 480, 120, 90), 136ull * 1024 * 1024);
}

TEST(BurnPageRules, SmallRules) {
  // The warning is due below three times the estimate plus a tenth, not at it.
  constexpr uint64_t kMB = 1024 * 1024;
  EXPECT_FALSE(burn_page::DiskSpaceShort(330 * kMB, 100));
  EXPECT_TRUE(burn_page::DiskSpaceShort(330 * kMB - 1, 100));
  EXPECT_FALSE(burn_page::DiskSpaceShort(0, 0));

  EXPECT_EQ(burn_page::LightenChannels(RGB(247, 248, 0)), RGB(255, 255, 8));
  EXPECT_EQ(burn_page::LightenChannels(RGB(255, 100, 240)), RGB(255, 108, 248));

  EXPECT_EQ(burn_page::StatusText(std::string(300, 's')).size(), 254u);
  EXPECT_EQ(burn_page::StatusText("DVD Writer"), "DVD Writer");

  char field[64];
  std::fill(std::begin(field), std::end(field), 'N');
  EXPECT_EQ(burn_page::NeroDeviceName(field), std::string(63, 'N'));
  field[5] = '\0';
  EXPECT_EQ(burn_page::NeroDeviceName(field), "NNNNN");
}

}  // namespace
