// What the burn page tells before anything is encoded, in its demonstration host driven as a user
// drives it: extra files that are gone (and a folder name no disc takes) are named with a question,
// and the disc made without them says so at its end; a photo cut short is listed by the check
// before every output, in a project just opened that no list has shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/CommonDialogWords.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/Snapshot.h"

using namespace pictavo::test::comdlg_words;  // the file dialogs speak the user's language

namespace fs = std::filesystem;

namespace {

using namespace burnpage;

// A PAL project without a menu: the photo album "Beach" with `secondPhoto` after the sample's
// beach photo, one second each, and `more` inside the root (extra files).
std::string Project(const std::string& folder, const std::string& secondPhoto, const std::string& options,
                    const std::string& more) {
  const std::string path = folder + "/files.r7m";
  if (!fs::exists(folder + "/media"))
    fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"0\" "
         "playback_mode=\"1\" "
         "slideshow_after_menu=\"0\" volume_label=\"FILES\" joliet=\"1\" copies=\"1\" write=\"1\" "
         "burn_to_disc=\"0\" write_image=\"0\" "
      << options << " />\n"
      << more
      << "  <album kind=\"photo\" name=\"Beach\" one=\"1\" two=\"1\" duration_type=\"0\" "
         "auto_panzoom=\"0\">\n"
         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
         "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" "
         "transition=\"Fade[TransitionLib]\" "
         "panzoom=\"-1\" />\n"
         "    <slide path=\""
      << secondPhoto
      << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
         "  </album>\n</pictavo_project>\n";
  return path;
}

bool Shown(const std::string& shot) {
  pictavo::test::Picture picture;
  return pictavo::test::ReadPng(shot, &picture) && picture.width > 0;
}

}  // namespace

// A DVD image with two extra files, one of them gone, in a folder named as the disc's own video
// folder: the question names the gone file and the folder taken instead, before the photos are
// measured. Cancel makes nothing; OK makes the disc with the file that is there, in "ExtraFiles",
// and its end names the file left off.
TEST(BurnPageDemo, MissingExtraFilesAreNamedBeforeEncoding) {
  struct Case {
    const char* what;
    const char* answer;  // the step that answers the question
    bool made;
  };
  const Case kCases[] = {{"cancelled", "click 2\n", false}, {"made without it", "key Enter\n", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BurnPageRun run;
    const std::string here = run.Folder() + "/Read me.txt", gone = run.Folder() + "/Gone away.txt";
    std::ofstream(here) << "Ann & Bob's holiday\n";
    const std::string project =
        Project(run.Folder(), "media/tower_portrait.jpg", "save_extra_files=\"1\"",
                "  <extra_files folder=\"VIDEO_TS\"><file path=\"" + here + "\" abs=\"" + here +
                    "\"/><file path=\"" + gone + "\" abs=\"" + gone + "\"/></extra_files>\n");
    const std::string image = run.Folder() + "/out/files.iso";
    const std::string asked = pictavo::test::SnapshotPath(std::string("disc-files-question-") +
                                                          (c.made ? "ok" : "cancel") + ".png");
    const std::string end = pictavo::test::SnapshotPath("disc-files-end.png");
    std::string script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey D\nkey Enter\nclick 1203\nclick 1204\nkey "
        "Ctrl+A\ntype " +
        image + "\nclick 1245\nwait-window \"Files for the disc\"\nsnapshot \"" + asked +
        "\" \"Files for the disc\"\n" + c.answer;
    if (c.made) script += AfterMeasuring("Pictavo", 600) + "snapshot \"" + end + "\" Pictavo\nkey Enter\n";
    script += "wait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project));
    EXPECT_TRUE(Shown(asked)) << asked;
    run.ExpectInOrder({"Files for the disc are missing: " + gone,
                       "The extra files' folder \"VIDEO_TS\" is no folder name on a disc; they go into "
                       "\"ExtraFiles\"."});
    if (!c.made) {
      run.ExpectInOrder({"The user stopped before encoding at the files for the disc."});
      EXPECT_FALSE(run.Logged("###Burn DVD Video disc."));
      EXPECT_FALSE(fs::exists(image));
      continue;
    }
    run.ExpectInOrder({"The disc is made without the missing files: " + gone, "###Burn DVD Video disc.",
                       "Left off the disc, the file is missing: " + gone,
                       "The disc was made without the missing files: " + gone});
    EXPECT_TRUE(Shown(end)) << end;
    ASSERT_TRUE(fs::exists(image));
    const std::string files = pictavo::test::Capture({"xorriso", "-indev", image, "-find", "/"});
    EXPECT_NE(files.find("/ExtraFiles/01_Read me.txt"), std::string::npos) << files;
    EXPECT_EQ(files.find("Gone away"), std::string::npos) << files;
    EXPECT_NE(files.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << files;
  }
}

// A copy of a photo cut short in half, second in its album, in a project just opened: whatever the
// output, the check before it lists the photo with its reason and nothing is encoded.
TEST(BurnPageDemo, APhotoCutShortIsListedBeforeEveryOutput) {
  struct Case {
    const char* what;
    const char* format;  // keys that pick the output format in the open list
    int button;          // the format's "Burn now"
  };
  const Case kCases[] = {
      {"DVD", "key D\nkey Enter\n", 1245},
      {"Video CD",
       "key Home\nkey Down\nwait-window Tips\nkey Enter\nwait-window \"Burn Page Demo\"\nkey Enter\n", 1245},
      {"Super Video CD", "key S\nkey Enter\n", 1245},
      {"web album", "key W\nkey Enter\n", 1246},
      {"video files", "key End\nkey Enter\n", 1246},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BurnPageRun run;
    const std::string half = run.Folder() + "/half.jpg";
    {
      std::ifstream in(std::string(PICTAVO_SOURCE_DIR) + "/samples/media/tower_portrait.jpg",
                       std::ios::binary);
      const std::string whole(std::istreambuf_iterator<char>(in), {});
      std::ofstream(half, std::ios::binary) << whole.substr(0, whole.size() / 2);
    }
    const std::string project = Project(run.Folder(), half, "", "");
    const std::string report = run.Folder() + "/report.txt";
    const std::string shot = pictavo::test::SnapshotPath("disc-files-cut-short.png");
    ASSERT_TRUE(run.Run("wait-window \"Burn Page Demo\"\nclick 1243\n" + std::string(c.format) + "click " +
                            std::to_string(c.button) + "\nwait-window \"Error Message\"\nsnapshot \"" + shot +
                            "\" \"Error Message\"\nclick 1348\n" + WaitWindow(SaveTitle()) + "type " +
                            report + "\nkey Enter\nwait-file \"" + report +
                            "\"\nwait-window \"Error Message\"\nclick 1286\nwait-window \"Burn Page Demo\"\n",
                        {}, project));
    std::ifstream in(report);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("The following photos cannot be read:"), std::string::npos) << text;
    EXPECT_NE(text.find("#0002  " + half + " (JPEG: file is truncated)"), std::string::npos) << text;
    EXPECT_TRUE(run.Logged("There are some invalid object in project"));
    for (const std::string& line : run.log) {
      EXPECT_EQ(line.find("###"), std::string::npos) << line;
      EXPECT_EQ(line.find("Encode album"), std::string::npos) << line;
    }
    EXPECT_TRUE(Shown(shot)) << shot;
  }
}
