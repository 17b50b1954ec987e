// The files a disc carries beside its video, looked at before encoding: which missing ones each
// disc road names (by format, options and engine), the extra files' folder a disc cannot take,
// and the texts of the question and of the end message.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "disc/pages/DiscFilesCheck.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "tests/support/ScratchDir.h"

namespace {

using Paths = std::vector<std::string>;

}  // namespace

TEST(DiscFilesCheck, EachRoadNamesTheMissingFilesItWouldLeaveOff) {
  pictavo::test::ScratchDir dir;
  const std::string here = dir / "here.txt", gone = dir / "gone.txt", photo = dir / "photo.jpg";
  const std::string photoGone = dir / "photo-gone.jpg", musicGone = dir / "song-gone.mp3";
  const std::string menuGone = dir / "menu-gone.mp3";
  std::ofstream(here) << "notes";
  std::ofstream(photo) << "a photo's bytes";
  struct Case {
    const char* what;
    int format;
    bool originals, extras, nero;
    Paths extraFiles;
    const char* folder;
    Paths missing;
    const char* named;  // the folder as named, when the disc takes another
    const char* onDisc;
  };
  const Case kCases[] = {
      {"DVD, extra files", DVD_OUTPUT_DVD, false, true, false, {here, gone}, "Bonus", {gone}, "", ""},
      {"DVD, extra files not asked for", DVD_OUTPUT_DVD, false, false, false, {gone}, "", {}, "", ""},
      {"Nero's DVD puts them on all the same",
       DVD_OUTPUT_DVD,
       false,
       false,
       true,
       {gone},
       "",
       {gone},
       "",
       ""},
      {"DVD originals in disc order",
       DVD_OUTPUT_DVD,
       true,
       false,
       false,
       {},
       "",
       {menuGone, musicGone, photoGone},
       "",
       ""},
      {"Super Video CD copies the music only",
       DVD_OUTPUT_SVCD,
       true,
       false,
       false,
       {},
       "",
       {menuGone, musicGone},
       "",
       ""},
      {"Video CD copies no music", DVD_OUTPUT_VCD, true, true, false, {gone}, "", {gone}, "", ""},
      {"Nero does not change a Video CD", DVD_OUTPUT_VCD, false, false, true, {gone}, "", {}, "", ""},
      {"a folder no disc takes",
       DVD_OUTPUT_DVD,
       false,
       true,
       false,
       {here},
       "VIDEO_TS",
       {},
       "VIDEO_TS",
       "ExtraFiles"},
      {"a folder that climbs",
       DVD_OUTPUT_SVCD,
       false,
       true,
       false,
       {here},
       "../up",
       {},
       "../up",
       "ExtraFiles"},
      {"no folder named", DVD_OUTPUT_VCD, false, true, false, {here}, "", {}, "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CDVDProject project;
    _PROJECT_OPTIONS_DATA* options = project.GetOptionsData();
    options->fileSystem.bSaveOriginals = c.originals;
    options->fileSystem.bSaveExtraFiles = c.extras;
    project.GetDiscMenuBackgroundMusic()->Add(menuGone.c_str());
    CDVDAlbumImage* album = project.AllocImageAlbum(nullptr);
    project.AddAlbum(album);
    _AUDIO_SOURCE music;
    music.strPathName = musicGone.c_str();
    album->AddBackgroundMusic(music);
    for (const std::string& path : {photo, photoGone}) {
      auto* slide = new CDVDImage(album);
      slide->Put_strPathName(path.c_str());
      album->AddDVDImage(slide);
    }
    for (const std::string& path : c.extraFiles) project.GetExtraFilesArray()->Add(path.c_str());
    project.SetExtraFilesFolder(c.folder);
    const disc_files::Facts facts = disc_files::FactsOf(project, c.format, c.nero);
    EXPECT_EQ(facts.missing, c.missing);
    EXPECT_EQ(facts.namedFolder, c.named);
    EXPECT_EQ(facts.folderOnDisc, c.onDisc);
  }
}

TEST(DiscFilesCheck, TheQuestionAndTheEndSayWhatIsLeftOff) {
  Paths many;
  for (int i = 1; i <= 14; ++i) many.push_back("/f/" + std::to_string(i));
  struct Case {
    const char* what;
    disc_files::Facts facts;
    const char* question;
  };
  const Case kCases[] = {
      {"nothing to say", {}, ""},
      {"a missing file",
       {{"/a/notes.txt"}, "", ""},
       "These files are to go on the disc, and they are missing:\n\n/a/notes.txt\n\nThe disc is made without "
       "them.\n\nMake the disc all the same?"},
      {"the folder",
       {{}, "VIDEO_TS", "ExtraFiles"},
       "The extra files' folder \"VIDEO_TS\" is no folder name a disc can take: the extra files go into "
       "\"ExtraFiles\" on the disc.\n\nMake the disc all the same?"},
      {"both",
       {{"/a", "/b"}, "..", "ExtraFiles"},
       "These files are to go on the disc, and they are missing:\n\n/a\n/b\n\nThe disc is made without "
       "them.\n\n"
       "The extra files' folder \"..\" is no folder name a disc can take: the extra files go into "
       "\"ExtraFiles\" on the disc.\n\nMake the disc all the same?"},
  };
  for (const Case& c : kCases) EXPECT_EQ(disc_files::Question(c.facts), c.question) << c.what;

  // A long list names the first twelve and counts the rest, in the question and at the end.
  const std::string question = disc_files::Question({many, "", ""});
  EXPECT_NE(question.find("/f/12\n... and 2 more (see the log file)\n"), std::string::npos) << question;
  EXPECT_EQ(question.find("/f/13"), std::string::npos) << question;
  EXPECT_EQ(disc_files::LeftOffNote({}), "");
  EXPECT_EQ(disc_files::LeftOffNote({"/a/notes.txt", "/b c/d.jpg"}),
            "\n\nThese files were missing and are not on the disc:\n/a/notes.txt\n/b c/d.jpg");
  EXPECT_EQ(disc_files::LeftOffNote(many).substr(disc_files::LeftOffNote(many).rfind('\n')),
            "\n... and 2 more (see the log file)");
  EXPECT_EQ(disc_files::OneLine({"/a", "/b c"}), "/a; /b c");
}
