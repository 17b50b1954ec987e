// Two recorders, the second chosen in the burn page's list, as a user with a laptop's drive and a
// USB one does: every road reads, erases and writes the chosen recorder only, from the list to the
// end of the job, and each question that writes or erases names it. Both are virtual recorders
// (PICTAVO_VIRTUAL_RECORDER names both folders) writing through the real recorder programs: the
// real cdrdao to the drive seam's two recorders, each with its own log; the real xorriso to a file
// for each recorder. The other recorder's log, disc and medium must stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/burn/Drive.h"
#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/SeamedCdrdao.h"

namespace {

using namespace burnpage;
using pictavo::test::Capture;
using pictavo::test::ReadWholeFile;
using pictavo::test::ScopedEnv;
using pictavo::test::SeamedCdrdao;

const char* const kBlankCd = "version=1\nmedium=CD-R\nblank=1\nprograms=1\n";
const char* const kWrittenCdRwByPrograms =
    "version=1\nmedium=CD-RW\nblank=0\nused=20000\nerase_ms=1500\nprograms=1\n";
const char* const kBlankDvd = "version=1\nmedium=DVD+R\nblank=1\nprograms=1\n";
const char* const kWrittenSequentialDvdRw =
    "version=1\nmedium=DVD-RW-SEQ\nblank=0\nused=30000\nerase_ms=1500\nprograms=1\n";

// The recorder list's second entry, picked from the keyboard.
const char* const kChooseSecond = "click 1028\nkey Home\nkey Down\nkey Enter\n";

// A run with two virtual recorders: the first holds `first`, the second (chosen) `second`.
class TwoRecorders {
 public:
  TwoRecorders(const char* first, const char* second)
      : run(first), m_both("PICTAVO_VIRTUAL_RECORDER", (run.RecorderFolder() + ":" + Second()).c_str()) {
    fs::create_directories(Second());
    std::ofstream(Second() + "/medium.txt") << second;
    fs::create_directories(run.Folder() + "/out");
  }
  std::string First() const { return run.RecorderFolder(); }
  std::string Second() const { return run.Folder() + "/recorder2"; }
  static std::string MediumOf(const std::string& folder) { return ReadWholeFile(folder + "/medium.txt"); }
  // The calls the virtual recorder at `folder` was sent, one a line.
  static std::string CallsOf(const std::string& folder) { return ReadWholeFile(folder + "/recorder.log"); }
  static bool Called(const std::string& folder, const std::string& call) {
    const std::string calls = "\n" + CallsOf(folder);
    return calls.find("\n" + call) != std::string::npos;
  }
  bool LoggedPart(const std::string& part) const { return run.LogText().find(part) != std::string::npos; }

  BurnPageRun run;

 private:
  ScopedEnv m_both;
};

// One photo album of a single two-second slide, no titles, no music, no menu.
std::string ShortAlbumProject(const std::string& folder) {
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  const std::string path = folder + "/short.r7m";
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"0\" "
         "playback_mode=\"1\" slideshow_after_menu=\"0\" volume_label=\"CHOSEN\" joliet=\"1\" "
         "copies=\"1\" write=\"1\" burn_to_disc=\"1\" write_image=\"0\" />\n"
         "  <album kind=\"photo\" name=\"Short\" one=\"0\" two=\"1\" duration_type=\"0\" "
         "auto_panzoom=\"0\">\n"
         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
         "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" "
         "transition=\"None[TransitionLib]\" panzoom=\"-1\" />\n"
         "  </album>\n</pictavo_project>\n";
  return path;
}

struct CdFormat {
  const char* name;
  const char* steps;  // on the page, after the Video CD's hint
  const char* title;  // of the job's dialog
};
const CdFormat kVideoCd = {"vcd", "key Enter\n", "Writing Video CD"};
const CdFormat kSuperVideoCd = {"svcd", "click 1243\nkey Down\nkey Enter\n", "Writing SVCD"};

// The Video-CD format, then the second recorder chosen (in the integrated engine's list, the
// page's default), the image files named `cue`, then Burn now.
std::string ChosenThenCd(const CdFormat& format, const std::string& cue) {
  return std::string("wait-window \"Burn Page Demo\"\n") +
         "click 1243\nkey Home\nkey Down\nwait-window Tips\nkey Enter\nwait-window \"Burn Page Demo\"\n" +
         format.steps + kChooseSecond + "click 1203\nclick 1204\ntype " + cue + "\nclick 1245\n";
}

// The job's end, then back to the page.
std::string ToTheEnd(const CdFormat& format, const std::string& shot) {
  return "wait-disabled 1186 420\n" + Shot(shot, format.title) + "click 2\nwait-window \"Burn Page Demo\"\n";
}

uint64_t BinSectors(const std::string& cue) {
  const std::string bin = cue.substr(0, cue.size() - 4) + ".bin";
  return fs::exists(bin) ? fs::file_size(bin) / 2352 : 0;
}

}  // namespace

// The Video CD and the Super Video CD with the second recorder chosen while the integrated engine
// listed the recorders: the Video-CD road makes the maker's engine anew, and cdrdao writes every
// sector of the image to the chosen recorder, none to the first. The first holds a written CD-RW:
// it is neither asked about nor erased. The list still shows the chosen recorder at the end.
TEST(ChosenRecorderDemo, VideoCdsWriteTheChosenRecorderOnly) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  for (const CdFormat& format : {kVideoCd, kSuperVideoCd}) {
    SCOPED_TRACE(format.name);
    TwoRecorders two(kWrittenCdRwByPrograms, kBlankCd);
    const SeamedCdrdao cdrdao(two.run.Folder(), std::vector<std::string>{two.First(), two.Second()}, {});
    const std::string cue = two.run.Folder() + "/out/Chosen.cue";
    const std::string script = ChosenThenCd(format, cue) + AfterMeasuring(format.title) +
                               ToTheEnd(format, std::string("chosen-recorder-") + format.name + "-burned");
    ASSERT_TRUE(two.run.Run(script, {}, ShortAlbumProject(two.run.Folder())));
    EXPECT_TRUE(two.LoggedPart("Congratulations!")) << two.run.LogText();
    ASSERT_GT(BinSectors(cue), 0u);
    EXPECT_EQ(cdrdao.SectorsWritten(1), BinSectors(cue)) << "the chosen recorder did not take the image";
    EXPECT_TRUE(cdrdao.Lines(0).empty()) << "the other recorder was opened by cdrdao";
    EXPECT_NE(cdrdao.Arguments().find("--device\n" + two.Second() + "\n"), std::string::npos)
        << cdrdao.Arguments();
    EXPECT_FALSE(two.LoggedPart("WILL be overwritten")) << "the other recorder's CD-RW was asked about";
    EXPECT_FALSE(TwoRecorders::Called(two.First(), "blank"));
    EXPECT_FALSE(TwoRecorders::Called(two.First(), "prepare"));
    EXPECT_EQ(TwoRecorders::MediumOf(two.First()).find("blank=1"), std::string::npos)
        << TwoRecorders::MediumOf(two.First());
    EXPECT_TRUE(two.run.Logged("Demo: recorder combo \"Virtual recorder 2\""));
  }
}

// The chosen recorder holds the written CD-RW: the question names it, and after Yes the chosen
// recorder is erased and written, the other (a blank CD-R) neither.
TEST(ChosenRecorderDemo, TheChosenCdRwIsNamedErasedAndWritten) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  TwoRecorders two(kBlankCd, kWrittenCdRwByPrograms);
  const SeamedCdrdao cdrdao(two.run.Folder(), std::vector<std::string>{two.First(), two.Second()}, {});
  const std::string cue = two.run.Folder() + "/out/Chosen.cue";
  const std::string script =
      ChosenThenCd(kSuperVideoCd, cue) + AfterMeasuring("Pictavo") +
      "wait-text 0xFFFF \"Recorder: Virtual recorder 2\" 10\n" +
      Shot("chosen-recorder-erase-question", "Pictavo") +
      "click 6\nwait-window \"Erase CD-RW\"\nclick 1\nwait-gone \"Erase CD-RW\" 120\n" +
      "wait-window \"Writing SVCD\" 420\n" + ToTheEnd(kSuperVideoCd, "chosen-recorder-erased-burned");
  ASSERT_TRUE(two.run.Run(script, {}, ShortAlbumProject(two.run.Folder())));
  EXPECT_TRUE(two.run.Logged("Blanking the disc (quick) in Virtual recorder 2")) << two.run.LogText();
  EXPECT_TRUE(TwoRecorders::Called(two.Second(), "blank quick"));
  EXPECT_FALSE(TwoRecorders::Called(two.First(), "blank"));
  EXPECT_TRUE(two.LoggedPart("Congratulations!")) << two.run.LogText();
  ASSERT_GT(BinSectors(cue), 0u);
  EXPECT_EQ(cdrdao.SectorsWritten(1), BinSectors(cue));
  EXPECT_TRUE(cdrdao.Lines(0).empty()) << "the other recorder was opened by cdrdao";
  EXPECT_NE(TwoRecorders::MediumOf(two.First()).find("blank=1"), std::string::npos);
}

// The chosen recorder still taking in its disc (a tray just closed) is waited for, the popup naming
// it and counting the seconds, instead of asking the user to insert a disc; then it is written.
TEST(ChosenRecorderDemo, AChosenRecorderBecomingReadyIsWaitedFor) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  TwoRecorders two(kBlankCd, "version=1\nmedium=CD-R\nblank=1\nprograms=1\nnot_ready_polls=16\n");
  const SeamedCdrdao cdrdao(two.run.Folder(), std::vector<std::string>{two.First(), two.Second()}, {});
  const std::string cue = two.run.Folder() + "/out/Chosen.cue";
  const std::string script = ChosenThenCd(kSuperVideoCd, cue) + AfterMeasuring("Waiting for the recorder") +
                             "wait-text 11 \"Virtual recorder 2 is becoming ready\" 10\n" +
                             Shot("chosen-recorder-becoming-ready", "Waiting for the recorder") +
                             "wait-window \"Writing SVCD\" 120\n" +
                             ToTheEnd(kSuperVideoCd, "chosen-recorder-ready-burned");
  ASSERT_TRUE(two.run.Run(script, {}, ShortAlbumProject(two.run.Folder())));
  EXPECT_FALSE(two.LoggedPart("please insert a disc")) << two.run.LogText();
  EXPECT_TRUE(two.LoggedPart("The recorder Virtual recorder 2 is ready after")) << two.run.LogText();
  EXPECT_TRUE(two.LoggedPart("Congratulations!"));
  EXPECT_EQ(cdrdao.SectorsWritten(1), BinSectors(cue));
}

namespace {

// The real xorriso, each recorder's writes going to a file of its own ("<folder>/disc.iso").
class XorrisoForEach {
 public:
  explicit XorrisoForEach(const std::string& folder)
      : m_variable("PICTAVO_XORRISO", (folder + "/xorriso").c_str()) {
    std::ofstream(folder + "/xorriso")
        << "#!/bin/sh\nfor a do\n  shift\n  case \"$a\" in dev=*) a=\"dev=stdio:${a#dev=}/disc.iso\";; esac\n"
           "  set -- \"$@\" \"$a\"\ndone\nexec xorriso \"$@\"\n";
    fs::permissions(folder + "/xorriso", fs::perms::owner_all);
  }

 private:
  ScopedEnv m_variable;
};

}  // namespace

// A DVD onto a written sequential DVD-RW in the chosen recorder: the overwrite question names the
// recorder, and after Yes the disc is erased first (it takes no write otherwise), then burned; the
// other recorder is neither erased nor written.
TEST(ChosenRecorderDemo, AWrittenSequentialDvdRwIsErasedAndBurnedAfterYes) {
  if (pictavo::burn::FindTool("xorriso").empty()) GTEST_SKIP() << "xorriso is not installed";
  TwoRecorders two(kBlankDvd, kWrittenSequentialDvdRw);
  const XorrisoForEach xorriso(two.run.Folder());
  const std::string script =
      std::string("wait-window \"Burn Page Demo\"\n") + "click 1243\nkey Home\nkey Enter\n" + kChooseSecond +
      BurnNow("Pictavo") + "wait-text 0xFFFF \"Recorder: PICTAVO Virtual recorder 2\" 10\n" +
      Shot("chosen-recorder-dvd-rw-question", "Pictavo") +
      "click 6\nwait-window \"Erase CD-RW\"\nclick 1\nwait-gone \"Erase CD-RW\" 120\n" +
      "wait-window \"Pictavo\" 600\n" + Shot("chosen-recorder-dvd-rw-burned", "Pictavo") +
      "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(two.run.Run(script, {}, ShortAlbumProject(two.run.Folder())));
  EXPECT_TRUE(two.run.Logged("Burn to disc finished!")) << two.run.LogText();
  EXPECT_TRUE(TwoRecorders::Called(two.Second(), "blank quick"));
  const std::string listing = Capture({"isoinfo", "-i", two.Second() + "/disc.iso", "-f"});
  EXPECT_NE(listing.find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << listing;
  EXPECT_FALSE(fs::exists(two.First() + "/disc.iso")) << "the other recorder was written";
  EXPECT_FALSE(TwoRecorders::Called(two.First(), "blank"));
  EXPECT_NE(TwoRecorders::MediumOf(two.First()).find("blank=1"), std::string::npos);
}

// Picking a recorder after typing the image's path leaves the path as typed: the page used to
// write its stale copy back over it, and Burn then asked for an image file name.
TEST(ChosenRecorderDemo, PickingARecorderKeepsTheTypedImagePath) {
  // The integrated engine's list, and the maker's engine's.
  for (const char* engine : {"1,0,0", "1,1,0"}) {
    SCOPED_TRACE(engine);
    TwoRecorders two(kBlankCd, kBlankCd);  // a log of its own
    const std::string image = two.run.Folder() + "/out/typed.iso";
    const std::string project = ShortAlbumProject(two.run.Folder());
    const std::string script = std::string("wait-window \"Burn Page Demo\"\n") +
                               "click 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " + image +
                               "\n" + kChooseSecond;
    ASSERT_TRUE(two.run.Run(script, {"--recorder", engine}, project));
    EXPECT_TRUE(two.run.Logged("Demo: image path \"" + image + "\"")) << two.run.LogText();
  }
}
