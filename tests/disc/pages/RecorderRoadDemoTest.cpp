// Burning to a recorder from the burn page, as a user does, through the recorder programs: the
// virtual recorder hands its writes to stand-ins for xorriso (DVD) and cdrdao (Video CD, Super
// Video CD), named by PICTAVO_XORRISO and PICTAVO_CDRDAO, that keep the stream they are handed,
// fail with a reason, or stop reading and shrug off SIGTERM. The kept streams and images are
// judged by isoinfo, cd-info and vcd-info. The real xorriso writes into a file; the real cdrdao
// writes to a recorder without hardware at the virtual recorder's path, whose log tells what the
// drive was sent.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "modules/burn/Drive.h"
#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/PngPicture.h"
#include "tests/support/RecorderStandIn.h"
#include "tests/support/SeamedCdrdao.h"

namespace {

using namespace burnpage;
using pictavo::test::Capture;
using pictavo::test::ReadWholeFile;
using pictavo::test::ScopedEnv;
using pictavo::test::ScratchDir;

using pictavo::test::kStandInReason;
using pictavo::test::StandIn;

// What a stand-in takes before it fails or stops reading: a part of any disc's stream.
constexpr size_t kTaken = 1000000;

// A run whose recorder writes through the stand-in `tool` (xorriso or cdrdao).
class RecorderRoad {
 public:
  RecorderRoad(const char* medium, const char* tool, StandIn kind)
      : run(medium),
        m_variable(tool == std::string("xorriso") ? "PICTAVO_XORRISO" : "PICTAVO_CDRDAO",
                   (run.Folder() + "/" + tool).c_str()) {
    pictavo::test::WriteRecorderStandIn(run.Folder() + "/" + tool, kind, kTaken);
  }
  ~RecorderRoad() {
    // A stand-in the job left running is ended here (and the case has failed already).
    if (const pid_t pid = StandInPid(); pid > 0) ::kill(pid, SIGKILL);
  }
  std::string Kept() const { return ReadWholeFile(run.RecorderFolder() + "/kept.bin"); }
  std::string Marker() const { return run.RecorderFolder() + "/pid"; }
  // After the cancel question is answered (Enter: its default, in any language): the wait for the
  // recorder program's stop, after which the disc is asked what it took. A stand-in sends the
  // virtual disc nothing: it is still blank, and no box claims otherwise.
  std::string AfterStop() const {
    return "wait-line " + run.Folder() + "/demo.log \"" + kStillBlank + "\" 30\n";
  }
  static constexpr const char* kStillBlank =
      "The write was stopped before anything reached the disc: it is still blank.";
  // The arguments the stand-in's write was started with, one a line.
  std::string Arguments() const { return ReadWholeFile(run.RecorderFolder() + "/args"); }
  pid_t StandInPid() const { return pictavo::test::StandInPid(run.RecorderFolder()); }
  bool StandInGone() const { return StandInPid() > 0 && ::kill(StandInPid(), 0) != 0; }
  bool LoggedPart(const std::string& part) const {
    return std::any_of(run.log.begin(), run.log.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }

  BurnPageRun run;

 private:
  ScopedEnv m_variable;
};

const char* const kBlankDvd = "version=1\nmedium=DVD+R\nblank=1\nprograms=1\n";
const char* const kBlankCd = "version=1\nmedium=CD-R\nblank=1\nprograms=1\n";

// One photo album of two slides, no menu, PAL: a DVD job of minutes on a busy machine.
std::string DvdProject(const std::string& folder) {
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  const std::string path = folder + "/road.r7m";
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"0\" "
         "playback_mode=\"1\" slideshow_after_menu=\"0\" volume_label=\"ROAD\" joliet=\"1\" copies=\"1\" "
         "write=\"1\" burn_to_disc=\"1\" write_image=\"0\" />\n"
         "  <album kind=\"photo\" name=\"Beach\" one=\"1\" two=\"2\" duration_type=\"0\" auto_panzoom=\"0\" "
         "music_fade=\"1\">\n"
         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
         "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" "
         "transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
         "    <slide path=\"media/tower_portrait.jpg\" one=\"-1\" two=\"-1\" "
         "transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
         "  </album>\n</pictavo_project>\n";
  return path;
}

// The DVD format on the page, the image file ticked and named, then Burn now.
std::string DvdWithImage(const std::string& image, const std::string& firstWindow, int seconds = 240) {
  return "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
         image + "\n" + BurnNow(firstWindow, seconds);
}

std::string IsoListing(const std::string& image) {
  return Capture({"isoinfo", "-i", image, "-f"});
}

// The failed burn's one log line, as its box says it: the advice, the stage the write failed in
// (while the stream went to xorriso, at the sector its drive named if it named one, or when it was
// closed: which one depends on when xorriso gave up), xorriso's reason starting with `reason`, and
// at the end where the image was made. A drive that refused before writing (`refused`: none at
// that path) is no bad disc: no advice, and the stage says the write never started.
bool LoggedBurnFailure(const BurnPageRun& run, const std::string& reason, const std::string& image,
                       bool refused = false) {
  static const std::regex stage(
      R"(^ERROR: Burn Disc Error, Please take another disc to have a try\. )"
      R"((Writing to the recorder failed( at sector \d+)?|Closing the disc failed): )");
  static const std::regex notStarted(R"(^ERROR: The recorder could not start writing: )");
  const std::string made = "  The disc image file was made all the same:  " + image;
  return std::any_of(run.log.begin(), run.log.end(), [&](const std::string& line) {
    std::smatch found;
    if (!std::regex_search(line, found, refused ? notStarted : stage)) return false;
    const std::string rest = line.substr(static_cast<size_t>(found.length(0)));
    return rest.rfind(reason, 0) == 0 && rest.size() >= made.size() &&
           rest.compare(rest.size() - made.size(), made.size(), made) == 0;
  });
}

}  // namespace

// The DVD burned through xorriso: the stream xorriso is handed is the image file made beside it,
// byte for byte (mastered once), and both read as the DVD's files.
TEST(RecorderRoadDemo, DvdIsBurnedAndItsImageIsTheSameStream) {
  RecorderRoad road(kBlankDvd, "xorriso", StandIn::kKeeps);
  const std::string image = road.run.Folder() + "/out/road.iso";
  const std::string script = DvdWithImage(image, "Pictavo") + Shot("road-dvd-burned", "Pictavo") +
                             "key Enter\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(road.run.Run(script, {"--recorder", "1,0,0"}, DvdProject(road.run.Folder())));
  EXPECT_TRUE(road.run.Logged("Burn to disc finished!"));
  const std::string kept = road.Kept();
  ASSERT_GT(kept.size(), 1000000u);
  EXPECT_TRUE(kept == ReadWholeFile(image)) << "the image is not the burned stream";
  EXPECT_NE(IsoListing(road.run.RecorderFolder() + "/kept.bin").find("/VIDEO_TS/VTS_01_1.VOB"),
            std::string::npos);
  EXPECT_NE(road.run.Medium().find("blank=0"), std::string::npos) << road.run.Medium();
}

// xorriso fails: the user reads the stage and its reason, and that the image file ticked with the
// burn was made, and where.
TEST(RecorderRoadDemo, DvdRecorderFailureSaysWhyAndStillMakesTheImage) {
  RecorderRoad road(kBlankDvd, "xorriso", StandIn::kFails);
  const std::string image = road.run.Folder() + "/out/road.iso";
  const std::string script = DvdWithImage(image, "Writing DVD") + Shot("road-dvd-failed", "Writing DVD") +
                             "key Enter\nwait-window \"Burning Photo Album\"\nwait-text 2 lose 120\n"
                             "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(road.run.Run(script, {"--recorder", "1,0,0"}, DvdProject(road.run.Folder())));
  EXPECT_TRUE(LoggedBurnFailure(road.run, std::string("xorriso failed: ") + kStandInReason, image))
      << road.run.LogText();
  EXPECT_NE(IsoListing(image).find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << "no whole image";
  EXPECT_FALSE(fs::exists(image + ".part"));
  EXPECT_NE(road.run.Medium().find("blank=1"), std::string::npos) << road.run.Medium();
}

// Cancel while xorriso no longer reads: the job ends within its guard, xorriso (deaf to SIGTERM)
// is ended, and the disc, which took nothing, is not said to hold an unfinished recording.
TEST(RecorderRoadDemo, DvdCancelledMidWriteStopsTheRecorderProgram) {
  RecorderRoad road(kBlankDvd, "xorriso", StandIn::kStopsReading);
  const std::string image = road.run.Folder() + "/out/road.iso";
  const std::string script = DvdWithImage(image, "Burning Photo Album") + "wait-file " + road.Marker() +
                             " 300\nclick 2\nwait-window Pictavo\nkey Enter\n" + road.AfterStop() +
                             "wait-gone \"Burning Photo Album\" 30\n" + Shot("road-dvd-cancelled") +
                             "wait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(road.run.Run(script, {"--recorder", "1,0,0"}, DvdProject(road.run.Folder())));
  EXPECT_TRUE(road.StandInGone()) << "xorriso was left running";
  EXPECT_TRUE(road.run.Logged("User cancelled the DVD job."));
  EXPECT_TRUE(road.run.Logged(RecorderRoad::kStillBlank));
  EXPECT_FALSE(road.LoggedPart("the disc holds an unfinished recording"));
  EXPECT_FALSE(road.LoggedPart("ERROR: DVD job failed"));
  EXPECT_FALSE(fs::exists(image));
  EXPECT_FALSE(fs::exists(image + ".part"));
}

namespace {

// A Video-CD format on the page with the image files ticked and named, then Burn now, up to the
// job's dialog.
struct CdFormat {
  const char* name;
  const char* steps;  // after the Video-CD hint
  const char* title;  // of the job's dialog
  bool question;      // a Video CD of the sample leaves its music out, and says so first
  const char* kind;   // what vcd-info calls the disc
};
const CdFormat kSuperVideoCd = {"svcd", "click 1243\nkey Down\nkey Enter\n", "Writing SVCD", false, "SVCD"};
const CdFormat kVideoCd = {"vcd", "key Enter\n", "Writing Video CD", true, "VCD 2.0"};

// `simulate` chooses "Simulate Burning" on the recorder page (the hint follows Burn now);
// `options` are more steps on the page before Burn now. Without a `cue` only the burn is asked.
std::string CdJob(const CdFormat& format, const std::string& cue, bool simulate = false,
                  const std::string& options = "") {
  return "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\nkey Enter\n"
         "wait-window \"Burn Page Demo\"\n" +
         std::string(format.steps) +
         (cue.empty() ? std::string() : "click 1203\nclick 1204\ntype " + cue + "\n") + options +
         (simulate ? std::string("click 1138 ") + kRecorderTab + "\nclick 1167\n" : "") + "click 1245\n" +
         (simulate ? "wait-window Hint\nkey Enter\n" : "") +
         (format.question ? AfterMeasuring("Video CD") + "key Enter\n" : "") + AfterMeasuring(format.title);
}

std::string SuperVideoCd(const std::string& cue) {
  return CdJob(kSuperVideoCd, cue);
}

std::string VcdInfo(const std::string& cue) {
  return Capture({"vcd-info", "--no-banner", "--cue-file", cue});
}

}  // namespace

// The Video CD and the Super Video CD burned through cdrdao: cdrdao is handed the image's sectors
// as the BIN holds them, and the image reads as the disc it is.
TEST(RecorderRoadDemo, VideoCdsAreBurnedAsTheirImage) {
  for (const CdFormat& format : {kVideoCd, kSuperVideoCd}) {
    SCOPED_TRACE(format.name);
    RecorderRoad road(kBlankCd, "cdrdao", StandIn::kKeeps);
    const std::string cue = road.run.Folder() + "/out/Road.cue";
    fs::create_directories(road.run.Folder() + "/out");
    const std::string script = CdJob(format, cue) + "wait-disabled 1186 420\n" +
                               Shot(std::string("road-") + format.name + "-burned", format.title) +
                               "click 2\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(road.run.Run(script, {}, road.run.SampleCopy()));
    road.run.ExpectInOrder(
        {"Writing Video CD: Writing CD...",
         "Writing Video CD: Congratulations! Your photo album CD has been made. You may play "
         "it on TV with DVD/VCD player."});
    const std::string bin = ReadWholeFile(road.run.Folder() + "/out/Road.bin");
    ASSERT_GT(bin.size(), 0u);
    EXPECT_TRUE(road.Kept() == bin) << "cdrdao was not handed the image";
    EXPECT_NE(VcdInfo(cue).find(format.kind), std::string::npos) << VcdInfo(cue);
  }
}

// cdrdao fails: the dialog says its reason after the advice, and the image files ticked with the
// burn are made whole and named.
TEST(RecorderRoadDemo, SuperVideoCdRecorderFailureSaysWhyAndStillMakesTheImage) {
  RecorderRoad road(kBlankCd, "cdrdao", StandIn::kFails);
  const std::string cue = road.run.Folder() + "/out/Road.cue";
  fs::create_directories(road.run.Folder() + "/out");
  const std::string script = SuperVideoCd(cue) + "wait-disabled 1186 420\n" +
                             Shot("road-svcd-failed", "Writing SVCD") +
                             "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(road.run.Run(script, {}, road.run.SampleCopy()));
  EXPECT_TRUE(road.LoggedPart(std::string("cdrdao failed: ") + kStandInReason));
  EXPECT_TRUE(road.LoggedPart("The disc image was made although the burn failed: " + cue));
  EXPECT_NE(VcdInfo(cue).find("SVCD"), std::string::npos) << VcdInfo(cue);
  EXPECT_FALSE(fs::exists(cue + ".part"));
}

// Cancel at every stage of cdrdao's write, the lead-out (the disc's closing, which once never
// ended) included: the job ends within its guard, cdrdao (deaf to SIGTERM) is ended, no work folder
// is left, and the disc, which took nothing from the stand-in, is not said to be spoiled.
TEST(RecorderRoadDemo, SuperVideoCdCancelledAtEveryStageStopsTheRecorderProgram) {
  struct Stage {
    const char* name;
    StandIn standIn;  // writes its marker once the stage is reached
  };
  const Stage kStages[] = {
      {"writing", StandIn::kStopsReading},
      {"lead-out", StandIn::kNeverEnds},
  };
  const auto workFolders = [] {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
      n += entry.path().filename().string().rfind("pictavo-burn-", 0) == 0;
    return n;
  };
  for (const Stage& stage : kStages) {
    SCOPED_TRACE(stage.name);
    RecorderRoad road(kBlankCd, "cdrdao", stage.standIn);
    const std::string cue = road.run.Folder() + "/out/Road.cue";
    fs::create_directories(road.run.Folder() + "/out");
    const size_t before = workFolders();
    const std::string script =
        SuperVideoCd(cue) + "wait-file " + road.Marker() + " 420\nclick 2\nwait-window Pictavo\nkey Enter\n" +
        road.AfterStop() + "wait-gone \"Writing SVCD\" 30\n" +
        Shot(std::string("road-svcd-cancelled-") + stage.name) + "wait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(road.run.Run(script, {}, road.run.SampleCopy()));
    EXPECT_TRUE(road.StandInGone()) << "cdrdao was left running";
    EXPECT_TRUE(road.run.Logged("User cancelled the SVCD job."));
    EXPECT_TRUE(road.run.Logged(RecorderRoad::kStillBlank));
    EXPECT_FALSE(road.LoggedPart("the disc holds an unfinished recording"));
    EXPECT_FALSE(road.LoggedPart("Congratulations"));
    EXPECT_NE(road.run.Medium().find("blank=1"), std::string::npos) << road.run.Medium();
    EXPECT_LE(workFolders(), before) << "a cdrdao work folder was left";
  }
}

// "Simulate Burning" of a Video CD and a Super Video CD: cdrdao is asked for its own simulation,
// the disc stays blank, and the end says that nothing was written.
TEST(RecorderRoadDemo, SimulatedVideoCdsWriteNothingAndSaySo) {
  for (const CdFormat& format : {kVideoCd, kSuperVideoCd}) {
    SCOPED_TRACE(format.name);
    RecorderRoad road(kBlankCd, "cdrdao", StandIn::kKeeps);
    const std::string cue = road.run.Folder() + "/out/Road.cue";
    fs::create_directories(road.run.Folder() + "/out");
    const std::string script = CdJob(format, cue, true) + "wait-disabled 1186 420\n" +
                               Shot(std::string("road-") + format.name + "-simulated", format.title) +
                               "click 2\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(road.run.Run(script, {}, road.run.SampleCopy()));
    EXPECT_NE(road.Arguments().find("\n--simulate\n"), std::string::npos) << road.Arguments();
    EXPECT_TRUE(
        road.LoggedPart("Writing Video CD: The simulation ended without an error. Nothing was written"));
    EXPECT_FALSE(road.LoggedPart("Congratulations"));
    EXPECT_NE(road.run.Medium().find("blank=1"), std::string::npos) << road.run.Medium();
  }
}

// The speed chosen on the recorder page reaches cdrdao ("4x speed", the fourth entry).
TEST(RecorderRoadDemo, VideoCdWriteSpeedReachesCdrdao) {
  RecorderRoad road(kBlankCd, "cdrdao", StandIn::kKeeps);
  const std::string cue = road.run.Folder() + "/out/Road.cue";
  fs::create_directories(road.run.Folder() + "/out");
  const std::string speed = std::string("click 1138 ") + kRecorderTab +
                            "\nclick 1058\nkey Home\nkey Down\nkey Down\nkey Down\nkey Enter\n";
  const std::string script = CdJob(kSuperVideoCd, cue, false, speed) + "wait-disabled 1186 420\n" +
                             "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(road.run.Run(script, {}, road.run.SampleCopy()));
  EXPECT_NE(road.Arguments().find("\n--speed\n4\n"), std::string::npos) << road.Arguments();
  EXPECT_EQ(road.Arguments().find("--simulate"), std::string::npos) << road.Arguments();
}

namespace {

// The real xorriso, its drive a file: a wrapper named by PICTAVO_XORRISO hands it every argument
// as given but the drive, which becomes "stdio:<disc>" (/dev/full is a full disc, a path in a
// missing folder no drive at all).
class RealXorrisoRoad {
 public:
  explicit RealXorrisoRoad(const std::string& disc, const char* medium = kBlankDvd)
      : run(medium), m_variable("PICTAVO_XORRISO", (run.Folder() + "/xorriso").c_str()) {
    std::ofstream(run.Folder() + "/xorriso")
        << "#!/bin/sh\nfor a do\n  shift\n  case \"$a\" in dev=*) a=\"dev=stdio:" << disc
        << "\";; esac\n  set -- \"$@\" \"$a\"\ndone\nexec xorriso \"$@\"\n";
    fs::permissions(run.Folder() + "/xorriso", fs::perms::owner_all);
  }
  BurnPageRun run;

 private:
  ScopedEnv m_variable;
};

bool LoggedPart(const BurnPageRun& run, const std::string& part) {
  return std::any_of(run.log.begin(), run.log.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

}  // namespace

// A DVD burned and simulated by the real xorriso: the burned disc reads as the DVD's files, the
// simulated one holds nothing and the end says so.
TEST(RecorderRoadDemo, RealXorrisoBurnsAndSimulatesTheDvd) {
  if (pictavo::burn::FindTool("xorriso").empty()) GTEST_SKIP() << "xorriso is not installed";
  for (const bool simulate : {false, true}) {
    SCOPED_TRACE(simulate ? "simulated" : "burned");
    ScratchDir discFolder;
    const std::string disc = discFolder / "disc.iso";
    // A DVD-R: a DVD+R cannot simulate, and the page would ask to write it for real.
    RealXorrisoRoad road(disc, "version=1\nmedium=DVD-R\nblank=1\nprograms=1\n");
    const std::string choose = simulate ? std::string("click 1138 ") + kRecorderTab + "\nclick 1167\n" : "";
    const std::string script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n" + choose + "click 1245\n" +
        (simulate ? "wait-window Hint\nkey Enter\n" : "") + AfterMeasuring("Pictavo", 240) +
        Shot(simulate ? "road-real-dvd-simulated" : "road-real-dvd-burned", "Pictavo") +
        "key Enter\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(road.run.Run(script, {"--recorder", "1,0,0"}, DvdProject(road.run.Folder())));
    if (simulate) {
      EXPECT_TRUE(LoggedPart(road.run, "The recorder simulated the write: nothing was written to the disc."));
      EXPECT_EQ(fs::exists(disc) ? fs::file_size(disc) : 0u, 0u) << "the simulation wrote to the disc";
      EXPECT_NE(road.run.Medium().find("blank=1"), std::string::npos);
    } else {
      EXPECT_TRUE(road.run.Logged("Burn to disc finished!"));
      EXPECT_NE(IsoListing(disc).find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << IsoListing(disc);
    }
  }
}

// The real xorriso fails: on a full disc and without a drive. The user reads the stage and the
// cause in xorriso's first words of trouble, not its closing "aborting" line, and that the image
// file asked for beside the burn was made, and where.
TEST(RecorderRoadDemo, RealXorrisoFailuresSayTheirCause) {
  if (pictavo::burn::FindTool("xorriso").empty()) GTEST_SKIP() << "xorriso is not installed";
  struct Case {
    const char* name;
    const char* disc;
    const char* said;
    bool refused;  // before writing: no sector, no advice to take another disc
  };
  const Case kCases[] = {
      {"full disc", "/dev/full", "xorriso failed: libburn : SORRY : Cannot write desired amount of", false},
      {"no drive", "/nonexistent-pictavo/folder/disc",
       "xorriso failed: libburn : SORRY : Neither stdio-path nor its directory exist", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RealXorrisoRoad road(c.disc);
    const std::string image = road.run.Folder() + "/out/road.iso";
    const std::string script = DvdWithImage(image, "Writing DVD") +
                               Shot(std::string("road-real-dvd-") + c.name, "Writing DVD") +
                               "key Enter\nwait-window \"Burning Photo Album\"\nwait-text 2 lose 120\n"
                               "click 2\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(road.run.Run(script, {"--recorder", "1,0,0"}, DvdProject(road.run.Folder())));
    EXPECT_TRUE(LoggedBurnFailure(road.run, c.said, image, c.refused)) << road.run.LogText();
    EXPECT_FALSE(LoggedPart(road.run, "aborting"));
    // xorriso names no sector of these: what its pipe took is none either.
    EXPECT_FALSE(LoggedPart(road.run, "failed at sector"));
    if (c.refused) EXPECT_FALSE(LoggedPart(road.run, "Please take another disc"));
    EXPECT_NE(IsoListing(image).find("/VIDEO_TS/VTS_01_1.VOB"), std::string::npos) << "no whole image";
  }
}

// The real cdrdao, which finds no drive at the recorder's path: the Video-CD job stops before a
// byte is written, in cdrdao's own words, and makes the image files asked for beside the burn.
TEST(RecorderRoadDemo, RealCdrdaoWithoutADriveSaysWhy) {
  if (pictavo::burn::FindTool("cdrdao").empty()) GTEST_SKIP() << "cdrdao is not installed";
  BurnPageRun run(kBlankCd);
  ScopedEnv cdrdao("PICTAVO_CDRDAO", pictavo::burn::FindTool("cdrdao").c_str());
  const std::string cue = run.Folder() + "/out/Road.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string script = SuperVideoCd(cue) + "wait-disabled 1186 420\n" +
                             Shot("road-real-cdrdao-no-drive", "Writing SVCD") +
                             "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, run.SampleCopy()));
  EXPECT_TRUE(LoggedPart(run, "does not answer: ERROR: Unable to open SCSI device " + run.RecorderFolder()));
  EXPECT_TRUE(LoggedPart(run, "The disc image was made although the burn failed: " + cue));
  EXPECT_NE(VcdInfo(cue).find("SVCD"), std::string::npos) << VcdInfo(cue);
  EXPECT_NE(run.Medium().find("blank=1"), std::string::npos);
}

namespace {

using pictavo::test::SeamedCdrdao;

// The real cdrdao writing to a drive at the virtual recorder's path (the virtual recorder still
// answers the program's own questions about the disc: a blank CD-R).
class RealCdrdaoRoad {
 public:
  explicit RealCdrdaoRoad(const SeamedCdrdao::Settings& drive = {})
      : run(kBlankCd), cdrdao(run.Folder(), run.RecorderFolder(), drive) {
    fs::create_directories(run.Folder() + "/out");
  }
  std::string Cue() const { return run.Folder() + "/out/Road.cue"; }
  // Sectors of the image's BIN (raw 2352-byte sectors from track 1 on).
  uint64_t ImageSectors() const {
    const std::string bin = run.Folder() + "/out/Road.bin";
    return fs::exists(bin) ? fs::file_size(bin) / 2352 : 0;
  }
  // The job's end, then back to the page.
  static std::string ToTheEnd(const CdFormat& format, const std::string& shot) {
    return "wait-disabled 1186 420\n" + Shot(shot, format.title) +
           "click 2\nwait-window \"Burn Page Demo\"\n";
  }

  BurnPageRun run;
  SeamedCdrdao cdrdao;
};

// One photo album of a single two-second slide, no titles, no music, no menu.
std::string ShortAlbumProject(const std::string& folder) {
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  const std::string path = folder + "/short.r7m";
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
                         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"0\" "
                         "playback_mode=\"1\" slideshow_after_menu=\"0\" />\n"
                         "  <album kind=\"photo\" name=\"Short\" one=\"0\" two=\"1\" duration_type=\"0\" "
                         "auto_panzoom=\"0\">\n"
                         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
                         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
                         "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" "
                         "transition=\"None[TransitionLib]\" panzoom=\"-1\" />\n"
                         "  </album>\n</pictavo_project>\n";
  return path;
}

}  // namespace

// "Simulate Burning" with the real cdrdao: the drive is put into test write, takes no sector, and
// the end says that nothing was written.
TEST(RecorderRoadDemo, RealCdrdaoSimulatesVideoCdsWithoutWriting) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  for (const CdFormat& format : {kVideoCd, kSuperVideoCd}) {
    SCOPED_TRACE(format.name);
    RealCdrdaoRoad road;
    const std::string script =
        CdJob(format, road.Cue(), true) +
        RealCdrdaoRoad::ToTheEnd(format, std::string("real-cdrdao-") + format.name + "-simulated");
    ASSERT_TRUE(road.run.Run(script, {}, road.run.SampleCopy()));
    EXPECT_TRUE(road.cdrdao.Logged("write-parameters test=1 type=2"));
    EXPECT_FALSE(road.cdrdao.Logged("write-parameters test=0 type=2"));
    EXPECT_EQ(road.cdrdao.Writes("write"), 0) << "the simulation wrote to the disc";
    EXPECT_GT(road.cdrdao.Writes("test-write"), 0);
    EXPECT_TRUE(
        LoggedPart(road.run, "Writing Video CD: The simulation ended without an error. Nothing was written"));
    EXPECT_FALSE(LoggedPart(road.run, "Congratulations"));
  }
}

// A real write with the real cdrdao: the disc takes every sector of the image, at the speed chosen
// on the recorder page (4x: 708 kB/s as cdrdao rounds it; none chosen: the drive's highest).
TEST(RecorderRoadDemo, RealCdrdaoBurnsTheImageAtTheSpeedChosen) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  struct Case {
    const CdFormat& format;
    const char* speedSteps;
    unsigned speed;
  };
  const Case kCases[] = {
      {kSuperVideoCd, "\nclick 1058\nkey Home\nkey Down\nkey Down\nkey Down\nkey Enter\n", 708},
      {kVideoCd, "\n", 0xFFFF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format.name);
    RealCdrdaoRoad road;
    const std::string options = std::string("click 1138 ") + kRecorderTab + c.speedSteps;
    const std::string script =
        CdJob(c.format, road.Cue(), false, options) +
        RealCdrdaoRoad::ToTheEnd(c.format, std::string("real-cdrdao-") + c.format.name + "-burned");
    ASSERT_TRUE(road.run.Run(script, {}, road.run.SampleCopy()));
    EXPECT_TRUE(LoggedPart(road.run, "Writing Video CD: Congratulations!"));
    ASSERT_GT(road.ImageSectors(), 0u);
    EXPECT_EQ(road.cdrdao.SectorsWritten(), road.ImageSectors());
    EXPECT_EQ(road.cdrdao.Writes("test-write"), 0);
    const std::vector<unsigned> speeds = road.cdrdao.Speeds();
    ASSERT_FALSE(speeds.empty());
    EXPECT_EQ(speeds.back(), c.speed);
  }
}

// A Super Video CD of an album shorter than the four seconds a CD track needs: its tracks are
// padded, cdrdao's own check of the image passes, and the real cdrdao burns it whole.
TEST(RecorderRoadDemo, RealCdrdaoBurnsAShortAlbumSuperVideoCd) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  RealCdrdaoRoad road;
  const std::string script =
      CdJob(kSuperVideoCd, road.Cue()) + RealCdrdaoRoad::ToTheEnd(kSuperVideoCd, "real-cdrdao-short-svcd");
  ASSERT_TRUE(road.run.Run(script, {}, ShortAlbumProject(road.run.Folder())));
  EXPECT_TRUE(LoggedPart(road.run, "Writing Video CD: Congratulations!"));
  // cdrdao reads the BIN the CUE names beside it, from the CUE's folder.
  const std::string info =
      Capture({"sh", "-c", "cd \"$1\" && cdrdao toc-info Road.cue 2>&1", "sh", road.run.Folder() + "/out"});
  EXPECT_NE(info.find("2 tracks"), std::string::npos) << info;
  // The album's track, from its index 1 to the image's end, is at least four seconds long.
  const std::string cue = ReadWholeFile(road.Cue());
  const size_t index = cue.rfind("INDEX 01 ");
  ASSERT_NE(index, std::string::npos) << cue;
  const int m = std::stoi(cue.substr(index + 9, 2)), sec = std::stoi(cue.substr(index + 12, 2)),
            f = std::stoi(cue.substr(index + 15, 2));
  EXPECT_GE(road.ImageSectors() - uint64_t((m * 60 + sec) * 75 + f), 300u) << cue;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
  ASSERT_GT(road.ImageSectors(), 0u);
  EXPECT_EQ(road.cdrdao.SectorsWritten(), road.ImageSectors());
}

// Cancel while the real cdrdao writes and while the drive writes the lead-out (its cache flush held
// by the drive, cdrdao deaf to SIGTERM meanwhile): the job ends within its guard, cdrdao is gone,
// and so is its work folder.
TEST(RecorderRoadDemo, RealCdrdaoCancelledAtEveryStageIsEnded) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  struct Stage {
    const char* name;
    SeamedCdrdao::Settings drive;
    const char* held;  // the drive's log line once the stage is reached
  };
  const Stage kStages[] = {
      {"writing", {.holdWrite = 20}, "write held"},
      {"lead-out", {.holdFlush = true}, "flush held"},
  };
  for (const Stage& stage : kStages) {
    SCOPED_TRACE(stage.name);
    RealCdrdaoRoad road(stage.drive);
    const std::string script =
        SuperVideoCd(road.Cue()) + "wait-line " + road.cdrdao.LogPath() + " \"" + stage.held +
        "\" 420\nclick 2\nwait-window Pictavo\nkey Enter\n" + "wait-gone \"Writing SVCD\" 30\n" +
        Shot(std::string("real-cdrdao-cancelled-") + stage.name) + "wait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(road.run.Run(script, {}, road.run.SampleCopy()));
    EXPECT_TRUE(road.cdrdao.Running().empty()) << "cdrdao was left running";
    EXPECT_TRUE(road.run.Logged("User cancelled the SVCD job."));
    EXPECT_FALSE(LoggedPart(road.run, "Congratulations"));
    EXPECT_FALSE(road.cdrdao.Logged("flush")) << "cdrdao went on to the end";
    ASSERT_FALSE(road.cdrdao.TocFolder().empty());
    EXPECT_FALSE(fs::exists(road.cdrdao.TocFolder())) << "cdrdao's work folder was left";
  }
}

// The real cdrdao fails: the user reads why, as the drive told it, and in which stage. A drive
// another program holds is busy, not empty; a disc taken out while it is written is "not present".
TEST(RecorderRoadDemo, RealCdrdaoFailuresSayWhatTheDriveSaid) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  struct Case {
    const char* name;
    SeamedCdrdao::Settings drive;
    std::vector<std::string> said;
  };
  const Case kCases[] = {
      {"busy", {.busy = true}, {"is busy: another program is using it."}},
      {"no disc",
       {.noMedium = true},
       {"The CD recorder could not start writing: cdrdao failed: ERROR: Unit not ready, giving up."}},
      {"disc taken out",
       {.loseAfter = 3},
       {"Writing to the CD recorder failed: cdrdao failed: SCSI command failed", "Medium not present"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RealCdrdaoRoad road(c.drive);
    const std::string script = SuperVideoCd(road.Cue()) +
                               RealCdrdaoRoad::ToTheEnd(kSuperVideoCd, std::string("real-cdrdao-") + c.name);
    ASSERT_TRUE(road.run.Run(script, {}, road.run.SampleCopy()));
    for (const std::string& part : c.said)
      EXPECT_TRUE(LoggedPart(road.run, part)) << part << "\n" << road.run.LogText();
    EXPECT_FALSE(LoggedPart(road.run, "insert a disc"));
    EXPECT_FALSE(LoggedPart(road.run, "buffer under run"));
    EXPECT_FALSE(LoggedPart(road.run, "Init CD burning error")) << "a plea after the drive's reason";
    EXPECT_FALSE(LoggedPart(road.run, "Congratulations"));
    EXPECT_TRUE(road.cdrdao.Running().empty()) << "cdrdao was left running";
  }
}

namespace {

// The stage words of the Video-CD dialog while the drive writes the lead-out.
const std::string kLeadOut = "Writing lead out...";

// The texts the Video-CD dialog showed, in order (each is logged as it is shown).
std::vector<std::string> DialogTexts(const BurnPageRun& run) {
  std::vector<std::string> texts;
  const std::string said = "Writing Video CD: ";
  for (const std::string& line : run.log)
    if (line.rfind(said, 0) == 0) texts.push_back(line.substr(said.size()));
  return texts;
}

// The box the burn page shows for a drive another program holds, read on screen, then Cancel.
std::string BusyBoxCancelled(const std::string& shot) {
  return BurnNow("Pictavo") +
         "wait-text 0xFFFF \"The DVD/CD recorder is being used by another program.\" 10\n" +
         Shot(shot, "Pictavo") + "click 2\nwait-window \"Burn Page Demo\"\n";
}

// The virtual recorder's log holds an eject sent to the drive.
bool EjectSent(const BurnPageRun& run) {
  std::ifstream in(run.RecorderFolder() + "/recorder.log");
  for (std::string line; std::getline(in, line);)
    if (line == "eject") return true;
  return false;
}

}  // namespace

// Only the burn asked (no image files), and the real cdrdao fails: the recorder's reason is the
// dialog's last text, on screen at the end and in the log, and no generic error of the worker
// replaces it. A drive another program holds (opened exclusively, as cdrdao opens it) is busy,
// though cdrdao itself would open it read-only and only fail at its first write. The whole stream
// of the short album is in cdrdao's hands before the drive fails on its data: the drive's stage is
// told (never the lead-out, which it did not reach), and the sector the drive named, or none.
TEST(RecorderRoadDemo, RealCdrdaoBurnOnlyFailureKeepsItsReason) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  struct Case {
    const char* name;
    SeamedCdrdao::Settings drive;
    bool heldElsewhere;
    const char* reason;  // on screen at the end
    const char* stage;   // and the stage it came in
  };
  const Case kCases[] = {
      // A disc taken out: the drive names no sector.
      {"disc taken out",
       {.loseAfter = 3},
       false,
       "Medium not present",
       "Writing to the CD recorder failed: "},
      {"write error at a sector",
       {.failAt = 300},
       false,
       "(Additional sense indicates: Write error)",
       "Writing to the CD recorder failed at sector 300: cdrdao failed: "},
      {"drive held by another program", {}, true, "is busy: another program is using it.", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RealCdrdaoRoad road(c.drive);
    const auto hold = c.heldElsewhere ? road.cdrdao.HoldDrive() : nullptr;
    const std::string script = SuperVideoCd("") + "wait-disabled 1186 420\nwait-text 1263 \"" + c.reason +
                               "\" 30\n" +
                               Shot(std::string("real-cdrdao-burn-only-") + c.name, "Writing SVCD") +
                               "click 2\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(road.run.Run(script, {}, ShortAlbumProject(road.run.Folder())));
    const std::vector<std::string> texts = DialogTexts(road.run);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().rfind("The burning process failed.", 0), 0u) << texts.back();
    EXPECT_NE(texts.back().find(c.reason), std::string::npos) << texts.back();
    EXPECT_NE(texts.back().find(c.stage), std::string::npos) << texts.back();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kLeadOut), 0) << "the drive never began its lead-out";
    EXPECT_FALSE(LoggedPart(road.run, "Closing the CD failed"));
    EXPECT_FALSE(LoggedPart(road.run, "Recorder write failed at sector")) << "a pipe's count as the drive's";
    EXPECT_FALSE(LoggedPart(road.run, "An error occurred while processing")) << road.run.LogText();
    EXPECT_FALSE(LoggedPart(road.run, "Init CD burning error")) << "a plea after the drive's reason";
    EXPECT_FALSE(LoggedPart(road.run, "Congratulations"));
    EXPECT_TRUE(road.cdrdao.Running().empty()) << "cdrdao was left running";
    if (c.heldElsewhere) EXPECT_EQ(road.cdrdao.Writes("write"), 0) << "a held drive was written to";
  }
}

namespace {

// Whether the snapshot of the Video-CD dialog shows its bar filled at column `x`, in the dialog's
// lower half, away from the bar's centred figure (drawn in the fill's colour where unfilled).
bool BarFilledAt(const pictavo::test::Picture& shot, int x) {
  for (int y = shot.height / 2; y < shot.height; ++y)
    if (shot.At(x, y) == RGB(100, 130, 210)) return true;
  return false;
}

}  // namespace

// The whole stream of the short album is in cdrdao's hands while the drive still writes its data
// (a write held): the dialog says the data is being written, not the lead-out, which it says once
// cdrdao tells that the drive began it; then the disc is made. The bar tells what the drive took
// (a few of its first writes), not the whole stream the pipe took.
TEST(RecorderRoadDemo, RealCdrdaoSaysTheLeadOutWhenTheDriveBeginsIt) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  RealCdrdaoRoad road({.holdWrite = 5});
  const std::string held = pictavo::test::SnapshotPath("burn-page-demo-real-cdrdao-data-held.png");
  fs::remove(held);
  const std::string script = SuperVideoCd("") + "wait-line " + road.cdrdao.LogPath() +
                             " \"write held\" 420\nwait-text 1263 \"Writing CD...\" 30\n" +
                             Shot("real-cdrdao-data-held", "Writing SVCD") + "wait-file " +
                             road.run.Folder() + "/go 600\n" +
                             RealCdrdaoRoad::ToTheEnd(kSuperVideoCd, "real-cdrdao-lead-out-said");
  const std::string project = ShortAlbumProject(road.run.Folder());
  bool ran = false;
  std::atomic<bool> ended{false};
  std::thread program([&] {
    ran = road.run.Run(script, {}, project);
    ended = true;
  });
  // The drive goes on once the held write was seen on screen (or the program gave up).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(15);
  while (!fs::exists(held) && !ended && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  road.cdrdao.Release();
  program.join();
  ASSERT_TRUE(ran) << road.run.LogText();
  pictavo::test::Picture shot;
  ASSERT_TRUE(pictavo::test::ReadPng(held, &shot));
  EXPECT_FALSE(BarFilledAt(shot, shot.width - 30)) << "the bar is full while the drive holds its data";
  const std::vector<std::string> texts = DialogTexts(road.run);
  const auto leadOut = std::find(texts.begin(), texts.end(), kLeadOut);
  ASSERT_NE(leadOut, texts.end()) << "the lead-out was never said";
  EXPECT_EQ(std::find(leadOut, texts.end(), "Writing CD..."), texts.end()) << "data after the lead-out";
  EXPECT_EQ(texts.back().rfind("Congratulations!", 0), 0u) << texts.back();
  EXPECT_TRUE(road.cdrdao.Logged("flush"));
  EXPECT_GT(road.cdrdao.SectorsWritten(), 0u);
}

// A drive another program holds is told busy on every road before a job starts: the Video CD's
// recorder, the DVD's own recorder programs and the integrated DVD engine. It is not said to be
// empty or to hold a used disc, and no eject is sent to it.
TEST(RecorderRoadDemo, ADriveHeldElsewhereIsBusyOnEveryRoad) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  struct Road {
    const char* name;
    const char* format;  // steps on the page choosing the disc format
    std::vector<std::string> args;
  };
  const Road kRoads[] = {
      {"svcd",
       "click 1243\nkey Home\nkey Down\nwait-window Tips\nkey Enter\nwait-window \"Burn Page Demo\"\n"
       "click 1243\nkey Down\nkey Enter\n",
       {}},
      {"dvd-recorder-programs", "click 1243\nkey Home\nkey Enter\n", {"--recorder", "1,0,0"}},
      {"dvd-integrated", "click 1243\nkey Home\nkey Enter\n", {}},
  };
  for (const Road& r : kRoads) {
    SCOPED_TRACE(r.name);
    RealCdrdaoRoad road;
    const auto hold = road.cdrdao.HoldDrive();
    const SeamedCdrdao::InProgram seamed(road.cdrdao);
    const std::string script = std::string("wait-window \"Burn Page Demo\"\n") + r.format +
                               BusyBoxCancelled(std::string("held-elsewhere-") + r.name);
    ASSERT_TRUE(road.run.Run(script, r.args, ShortAlbumProject(road.run.Folder())));
    EXPECT_FALSE(EjectSent(road.run));
    EXPECT_NE(road.run.Medium().find("blank=1"), std::string::npos) << road.run.Medium();
  }
}

namespace {

// The second copy, started while the first's drive holds a write: told busy, no eject sent.
void SecondCopyOnTheSameDrive(const RealCdrdaoRoad& first, const std::atomic<bool>& firstEnded) {
  ASSERT_TRUE(first.cdrdao.WaitForLine("write held", 900, [&] { return firstEnded.load(); }))
      << "the first copy never wrote";
  BurnPageRun second(kBlankCd);
  const ScopedEnv sameDrive("PICTAVO_VIRTUAL_RECORDER", first.run.RecorderFolder().c_str());
  const SeamedCdrdao::InProgram seamed(first.cdrdao);
  const std::string script =
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\nkey Enter\n"
      "wait-window \"Burn Page Demo\"\nclick 1243\nkey Down\nkey Enter\n" +
      BusyBoxCancelled("second-copy-busy");
  ASSERT_TRUE(second.Run(script, {}, ShortAlbumProject(second.Folder())));
  EXPECT_FALSE(EjectSent(first.run));
}

}  // namespace

// A second copy of the program, started while the first writes a Super Video CD with the real
// cdrdao, is told the drive is busy, sends it no eject, and the first copy's disc takes every
// sector of its image.
TEST(RecorderRoadDemo, ASecondCopyFindsTheDriveBusyAndTheFirstDiscIsWhole) {
  if (!SeamedCdrdao::Available()) GTEST_SKIP() << "cdrdao is not installed";
  RealCdrdaoRoad first({.holdWrite = 5});
  // The first copy writes until its drive holds a write, and goes on once the second is done.
  const std::string firstScript = SuperVideoCd(first.Cue()) + "wait-file " + first.run.Folder() +
                                  "/go 1200\n" + RealCdrdaoRoad::ToTheEnd(kSuperVideoCd, "first-copy-burned");
  const std::string project = ShortAlbumProject(first.run.Folder());
  bool firstRan = false;
  std::atomic<bool> firstEnded{false};
  std::thread firstCopy([&] {
    firstRan = first.run.Run(firstScript, {}, project);
    firstEnded = true;
  });
  SecondCopyOnTheSameDrive(first, firstEnded);
  first.cdrdao.Release();
  firstCopy.join();
  ASSERT_TRUE(firstRan);
  EXPECT_TRUE(LoggedPart(first.run, "Writing Video CD: Congratulations!")) << first.run.LogText();
  ASSERT_GT(first.ImageSectors(), 0u);
  EXPECT_EQ(first.cdrdao.SectorsWritten(), first.ImageSectors());
}
