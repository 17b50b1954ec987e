// Originals a DVD image is to carry as the files themselves, for both disc engines: a photo and an
// extra file that are links to files kept elsewhere, a photo named in Latin-1 bytes (as old
// systems and FAT sticks leave names) and one whose real name holds a `\`; and the check of an
// image, read back by isoinfo.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "tests/modules/burn/BurnFixtures.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"

namespace dvdtest {

struct OriginalOnDisc {
  std::string onDisc;  // the name the image is to hold
  std::string source;  // the file whose bytes it is to hold
};

// Puts the files under `media` and into the project's first album and its extra files, with both
// kinds of originals on; what the disc is to hold, in disc order.
inline std::vector<OriginalOnDisc> AddOriginalsOfEveryKind(CDVDProject& project, const std::string& media) {
  namespace fs = std::filesystem;
  pictavo::test::MakeFiles(media, {{"elsewhere/wide_panorama.jpg", 3000},
                                   {"elsewhere/notes.txt", 100},
                                   {"caf\xE9.jpg", 900},
                                   {"a=b\\c#d.jpg", 700}});
  fs::create_symlink(media + "/elsewhere/wide_panorama.jpg", media + "/linked.jpg");
  fs::create_symlink(media + "/elsewhere/notes.txt", media + "/notes-link.txt");
  _DISC_FILE_SYSTEM_DATA& fileSystem = project.GetOptionsData()->fileSystem;
  fileSystem.bSaveOriginals = 1;
  fileSystem.bSaveExtraFiles = 1;
  auto* album = new CDVDAlbumImage(&project);
  for (const char* photo : {"/linked.jpg", "/caf\xE9.jpg", "/a=b\\c#d.jpg"}) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName((media + photo).c_str());
    album->AddDVDImage(slide);
  }
  project.AddAlbum(album);
  project.SetExtraFilesFolder("Bonus");
  project.GetExtraFilesArray()->Add(CString((media + "/notes-link.txt").c_str()));
  return {{"/PHOTO FILES/album_01/0001_linked.jpg", media + "/elsewhere/wide_panorama.jpg"},
          {"/PHOTO FILES/album_01/0002_caf\xC3\xA9.jpg", media + "/caf\xE9.jpg"},
          {"/PHOTO FILES/album_01/0003_a=b\\c#d.jpg", media + "/a=b\\c#d.jpg"},
          {"/Bonus/01_notes-link.txt", media + "/elsewhere/notes.txt"}};
}

// Every file is on the image under its name with its source's bytes, and nothing on it is a link
// (which would carry no picture, only the user's path).
inline void ExpectOriginalsOnImage(const std::string& image, const std::vector<OriginalOnDisc>& originals) {
  const std::string listing = pictavo::test::Capture({"isoinfo", "-R", "-l", "-i", image});
  ASSERT_FALSE(listing.empty()) << image;
  for (size_t from = 0, end; (end = listing.find('\n', from)) != std::string::npos; from = end + 1)
    EXPECT_NE(listing[from], 'l') << listing.substr(from, end - from);
  EXPECT_EQ(listing.find(" -> "), std::string::npos) << listing;
  const std::string names = pictavo::test::Capture({"isoinfo", "-R", "-f", "-i", image});
  for (const OriginalOnDisc& original : originals) {
    EXPECT_NE(names.find(original.onDisc + "\n"), std::string::npos) << original.onDisc << "\n" << names;
    const std::string bytes = pictavo::test::Capture({"isoinfo", "-R", "-i", image, "-x", original.onDisc});
    EXPECT_TRUE(bytes == pictavo::test::ReadWholeFile(original.source))
        << original.onDisc << ": " << bytes.size() << " bytes read back";
  }
}

}  // namespace dvdtest
