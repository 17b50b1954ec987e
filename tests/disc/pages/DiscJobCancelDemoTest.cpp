// Cancel, then Yes, at every step of a disc job with a video album, as a user does it in the burn
// page's demonstration host: one whole run of the job gives its log lines, then one run per line
// cancels the job as soon as that line is written. Every cancelled run ends within seconds, says
// so in the log, and leaves no temporary stream, partial file, disc folder or image behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/disc/pages/BurnPageRun.h"

namespace fs = std::filesystem;

namespace {

using namespace burnpage;

// A photo album of two photos with music: its sound and its video are streams of their own.
constexpr const char* kPhotoAlbum =
    "  <album kind=\"photo\" name=\"Beach\" one=\"1\" two=\"1\" duration_type=\"0\" auto_panzoom=\"0\">\n"
    "    <title enabled=\"0\" duration=\"0\">-</title>\n"
    "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
    "    <music path=\"media/music.mp3\" length=\"24000\" trim_start=\"0\" trim_end=\"24000\" start=\"0\" "
    "/>\n"
    "    <slide path=\"media/beach_landscape.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
    "panzoom=\"-1\" />\n"
    "    <slide path=\"media/tower_portrait.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
    "panzoom=\"-1\" />\n"
    "  </album>\n";

// A PAL project with one video album of a one-second clip (after `before`, more albums), the menu
// on with one-second pages.
std::string ClipProject(const std::string& folder, const std::string& before = "") {
  const std::string path = folder + "/clips.r7m";
  if (!fs::exists(folder + "/media"))
    fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"1\" "
         "playback_mode=\"1\"\n"
         "           slideshow_after_menu=\"0\" volume_label=\"CLIPS\" joliet=\"1\" copies=\"1\" "
         "write=\"1\"\n"
         "           burn_to_disc=\"1\" write_image=\"0\" menu_duration_fixed=\"1\" menu_duration=\"1\" />\n"
         "  <disc_menu template=\"19basic.xml\" />\n"
      << before
      << "  <album kind=\"video\" name=\"Clips\" field_order=\"0\">\n"
         "    <clip path=\"media/clip.mp4\" width=\"640\" height=\"360\" fps=\"25\" audio=\"1\" "
         "duration=\"6000\" start=\"0\" end=\"1000\" />\n"
         "  </album>\n"
         "</pictavo_project>\n";
  return path;
}

// One kind of disc job, burned on the virtual recorder. The recorder writes at 128 kB/s, so the
// burn of these discs of a few megabytes lasts longer than a user takes to answer, on a busy
// machine too: a cancel at the last line before the burn is taken while the burn runs, never
// behind a job that has already ended. The sweep ends where the burn begins: in the cancelled
// runs the recorder holds its write until a file that never comes (kHeldWrite), so a cancel
// answered while the burn starts is always taken before the disc is written, however busy the
// machine (a cancel during the write is told so, in a box of its own).
struct Job {
  const char* name;
  const char* medium;
  const char* recorder;   // the Recorder settings (--recorder)
  const char* pick;       // the page's steps before Burn now
  const char* dialog;     // the progress dialog's title
  const char* first;      // the job's first log line starts so
  const char* end;        // and its end: no cancel from that line on
  const char* finish;     // the steps after the end of a whole run, back to the page
  const char* cancelled;  // the log line of the user's cancel
  bool heldBurn;          // the burn follows the last line by itself: its Yes waits for the held write
};

const Job kDvd{"dvd",
               "version=1\nmedium=DVD+R\nblank=1\npaced=1\nwrite_speed=128\n",
               "1,1,0",
               "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n",
               "Burning Photo Album",
               "Temporary Folder: ",
               " ========= Burn DVD with",
               "wait-window Pictavo 120\nkey Enter\nwait-window \"Burn Page Demo\"\n",
               "User cancelled the DVD job.",
               true};

const Job kSvcd{
    "svcd",
    "version=1\nmedium=CD-R\nblank=1\npaced=1\nwrite_speed=128\n",
    "1,1,0",
    "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\nkey Enter\n"
    "wait-window \"Burn Page Demo\"\nclick 1243\nkey Down\nkey Enter\n",
    "Writing SVCD",
    "Writing Video CD: Encoding album images...",
    "Writing Video CD: Encoding disc menu end.",
    "wait-disabled 1186 900\nclick 2\nwait-window \"Burn Page Demo\"\n",
    "User cancelled the SVCD job.",
    false};

// The cancelled runs' recorder: its data write waits for a file no one makes, until the cancel.
constexpr const char* kHeldWrite = "hold_write=write.go\n";

bool StartsWith(const std::string& line, const char* prefix) {
  return line.rfind(prefix, 0) == 0;
}

// The job's lines of a whole run, each once, in order: the cancel points. A line the script
// cannot quote is left out; a line naming the run's own folder is cut before it.
std::vector<std::string> CancelPoints(const std::string& logFile, const std::string& folder, const Job& job) {
  std::vector<std::string> points;
  bool in = false;
  std::ifstream file(logFile);
  for (std::string stamped; std::getline(file, stamped);) {
    if (stamped.size() <= 24) continue;
    std::string line = stamped.substr(24);
    if (!in && StartsWith(line, job.first)) in = true;
    if (!in) continue;
    if (StartsWith(line, job.end)) break;
    if (const size_t path = line.find(folder); path != std::string::npos) line.resize(path);
    if (line.empty() || line.find('"') != std::string::npos) continue;
    if (std::find(points.begin(), points.end(), line) != points.end()) continue;
    points.push_back(line);
  }
  return points;
}

// What a cancelled job must not leave anywhere in the run's folder: the albums' sound and video
// streams (a finished job deletes them too, as the project's option says), files still being
// written, the disc folder's files, the authoring file, the images.
std::vector<std::string> LeftBehind(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const std::string path = entry.path().string();
    if (path.rfind(folder + "/recorder", 0) == 0 || path.rfind(folder + "/media", 0) == 0 ||
        path.find("/PhotosCache/") != std::string::npos)
      continue;
    const std::string kind = entry.path().extension().string();
    const bool stream = (kind == ".ac3" || kind == ".m2v" || kind == ".mp2") && name != "default.mp2";
    const bool partial = entry.path().extension() == ".part";
    const bool disc = path.find("/DVD_Folder/") != std::string::npos && entry.is_regular_file();
    const bool image = name == "dvd.xml" || entry.path().extension() == ".cue" ||
                       entry.path().extension() == ".bin" || entry.path().extension() == ".iso";
    if (stream || partial || disc || image) left.push_back(path);
  }
  return left;
}

// Cancels at every line, or at every `parts`-th line from `part` on, so that a long sweep runs as
// several tests of a few minutes each, on a slow machine too.
void SweepCancels(const Job& job, const std::string& albums = "", size_t part = 0, size_t parts = 1) {
  const std::string toPage = "click 1245\n" + AfterMeasuring(job.dialog);
  std::vector<std::string> points;
  {
    BurnPageRun whole(job.medium);
    const std::string script = std::string(job.pick) + toPage + "wait-line \"" + whole.Folder() +
                               "/demo.log\" \"" + job.end + "\" 900\n" + job.finish;
    ASSERT_TRUE(whole.Run(script, {"--recorder", job.recorder}, ClipProject(whole.Folder(), albums)));
    points = CancelPoints(whole.Folder() + "/demo.log", whole.Folder(), job);
    std::error_code none;
    std::cout << "[ figures ] " << job.name << ": "
              << fs::file_size(whole.RecorderFolder() + "/recorded.bin", none) << " bytes burned\n";
  }
  std::cout << "[ figures ] " << job.name << ": " << points.size() << " cancel points\n";
  for (const std::string& point : points) std::cout << "  " << point << "\n";
  std::cout << std::flush;
  ASSERT_GE(points.size(), 5u) << "a whole job writes more lines than that";
  for (size_t i = part; i < points.size(); i += parts) {
    const std::string& point = points[i];
    SCOPED_TRACE("cancelled at: " + point);
    BurnPageRun run((std::string(job.medium) + kHeldWrite).c_str());
    const std::string log = run.Folder() + "/demo.log";
    // At the last line the Yes comes once the burn has begun and holds its write: the cancel is
    // taken while the burn runs.
    const std::string held =
        job.heldBurn && i + 1 == points.size()
            ? "wait-line \"" + run.RecorderFolder() + "/recorder.log\" \"write held\" 120\n"
            : "";
    const std::string script = std::string(job.pick) + toPage + "wait-line \"" + log + "\" \"" + point +
                               "\" 600\nclick 2\nwait-window Pictavo\n" + held + "click 6\n" +
                               "wait-gone \"" + job.dialog + "\" 60\nwait-window \"Burn Page Demo\"\n";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.Run(script, {"--recorder", job.recorder}, ClipProject(run.Folder(), albums)));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(run.Logged(job.cancelled));
    for (const std::string& line : run.log) {
      EXPECT_EQ(line.find("did not report their end within"), std::string::npos) << line;
      EXPECT_EQ(line.find("did not end within"), std::string::npos) << line;
      EXPECT_EQ(line.find("after the recorder began writing"), std::string::npos) << line;
    }
    for (const std::string& left : LeftBehind(run.Folder())) ADD_FAILURE() << "left behind: " << left;
    std::cout << "[ figures ] " << job.name << " cancelled at \"" << point << "\": run of " << seconds
              << " s\n";
  }
}

}  // namespace

TEST(DiscJobCancelDemo, DvdWithAVideoAlbumCancelsAtEveryLine) {
  SweepCancels(kDvd);
}

TEST(DiscJobCancelDemo, SuperVideoCdWithAVideoAlbumCancelsAtEveryLine) {
  SweepCancels(kSvcd);
}

// A photo album first: its sound is made before its video, and a cancel at any line after that
// left the sound behind.
TEST(DiscJobCancelDemo, DvdWithAPhotoAlbumCancelsAtEveryLineFirstThird) {
  SweepCancels(kDvd, kPhotoAlbum, 0, 3);
}

TEST(DiscJobCancelDemo, DvdWithAPhotoAlbumCancelsAtEveryLineSecondThird) {
  SweepCancels(kDvd, kPhotoAlbum, 1, 3);
}

TEST(DiscJobCancelDemo, DvdWithAPhotoAlbumCancelsAtEveryLineLastThird) {
  SweepCancels(kDvd, kPhotoAlbum, 2, 3);
}

TEST(DiscJobCancelDemo, SuperVideoCdWithAPhotoAlbumCancelsAtEveryLine) {
  SweepCancels(kSvcd, kPhotoAlbum);
}
