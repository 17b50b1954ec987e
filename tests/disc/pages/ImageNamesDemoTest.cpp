// Disc images under a name another run holds, as two users of one machine writing into one folder
// meet them: the image already there (made by the other user, finished or still being written)
// stays byte for byte, this run's image takes the next free number, and the user is told that
// file. Judged by isoinfo and lsdvd's reader (a DVD image), cd-info (a track and its sheet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/dvdwalk/DvdWalk.h"

namespace {

using namespace burnpage;
using pictavo::test::Capture;
using pictavo::test::ReadWholeFile;

const char* const kBlankCdR = "version=1\nmedium=CD-R\nblank=1\n";
const std::string kOthers = "the other user's disc image, finished before this run";

}  // namespace

TEST(ImageNamesDemo, AnImageUnderTheNameAnotherRunMadeIsKept) {
  struct Case {
    const char* what;
    const char* chosen;               // the image name the user types
    std::vector<const char*> others;  // files of the other run under the chosen names
    std::vector<const char*> made;    // this run's image files
  };
  const Case cases[] = {
      {"DVD image", "Trip.iso", {"Trip.iso"}, {"Trip_0001.iso"}},
      {"Super Video CD image", "Trip.cue", {"Trip.bin"}, {"Trip_0001.bin", "Trip_0001.cue"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool dvd = fs::path(c.chosen).extension() == ".iso";
    // Image files only, no burn (1199 unticked); a Super Video CD's hint wants a CD-R in the recorder.
    BurnPageRun run(dvd ? kWrittenCdRw : kBlankCdR);
    const std::string out = run.Folder() + "/out";
    fs::create_directories(out);
    for (const char* other : c.others) std::ofstream(out + "/" + other) << kOthers;
    const std::string chosen = out + "/" + c.chosen;
    const std::string made = out + "/" + c.made.back();
    const std::string script =
        dvd ? "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1199\nclick "
              "1203\nclick "
              "1204\ntype " +
                  chosen + "\n" + BurnNow("Pictavo", 240) + "wait-text 65535 \"" + made + "\"\n" +
                  Shot("image-names-dvd-told", "Pictavo") + "key Enter\nwait-window \"Burn Page Demo\"\n"
            // Super Video CD (its hint answered), image files only: no burn.
            : "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\nkey Enter\n"
              "wait-window \"Burn Page Demo\"\nclick 1243\nkey Down\nkey Enter\nclick 1199\nclick "
              "1203\nclick 1204\n"
              "type " +
                  chosen + "\nclick 1245\n" + AfterMeasuring("Writing SVCD") + "wait-disabled 1186 420\n" +
                  Shot("image-names-svcd-told", "Writing SVCD") + "click 2\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, OneSlideProject(run, CirclePhoto(run))));

    for (const char* other : c.others) EXPECT_EQ(ReadWholeFile(out + "/" + other), kOthers) << other;
    for (const char* name : c.made) EXPECT_TRUE(fs::exists(out + "/" + name)) << name;
    // Nothing else: no claim or partial file left, no file of the chosen name made beside the other's.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++files;
    EXPECT_EQ(files, c.others.size() + c.made.size());
    if (dvd) {
      EXPECT_NE(Capture({"isoinfo", "-i", made, "-l"}).find("VIDEO_TS.IFO"), std::string::npos);
      pictavo::test::DvdWalk walk;
      ASSERT_EQ(walk.Open(made), "");
      const pictavo::test::DvdPlace first = walk.FirstPlay();
      EXPECT_TRUE(first.error.empty() && (first.menu || first.title == 1)) << pictavo::test::Describe(first);
    } else {
      EXPECT_TRUE(run.Logged("Writing Video CD: Disc image file was successfully written to: " + made));
      const std::string info = Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", made});
      EXPECT_NE(info.find("CD-ROM Track List (1 - 2)"), std::string::npos) << info;
      EXPECT_NE(ReadWholeFile(made).find("Trip_0001.bin"), std::string::npos)
          << "the sheet names its own track";
    }
  }
}
