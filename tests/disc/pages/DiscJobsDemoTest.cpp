// Disc jobs of one small project in the burn page's demonstration host, driven as a user drives
// them: several formats and settings one after the other in one run, a Video CD of a project with
// a video album, the playback modes on a Video CD, a photo that goes missing while its album is
// encoded. Each disc is judged by outside readers (ffprobe, libdvdnav, vcd-info, vcdxrip).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Programs.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Snapshot.h"
#include "tests/support/dvdwalk/DvdWalk.h"

namespace fs = std::filesystem;

namespace {

using namespace burnpage;
using pictavo::test::Capture;

// A PAL 4:3 project: the photo album "Beach" (two photos, music, 2 s each) and whatever `more`
// adds; the menu on, two-second menu pages; playback mode `mode`.
std::string SmallProject(const std::string& folder, int mode = 1, const std::string& more = "",
                         const std::string& secondPhoto = "media/tower_portrait.jpg",
                         const std::string& firstPhoto = "media/beach_landscape.jpg") {
  const std::string path = folder + "/small.r7m";
  if (!fs::exists(folder + "/media"))
    fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"1\" playback_mode=\""
      << mode
      << "\" slideshow_after_menu=\"0\" volume_label=\"SMALL\" joliet=\"1\" copies=\"1\" write=\"1\"\n"
         "           burn_to_disc=\"0\" write_image=\"0\" menu_duration_fixed=\"1\" menu_duration=\"2\" />\n"
         "  <disc_menu template=\"19basic.xml\" />\n"
         "  <album kind=\"photo\" name=\"Beach\" one=\"1\" two=\"1\" duration_type=\"0\" auto_panzoom=\"0\" "
         "music_fade=\"1\">\n"
         "    <title enabled=\"0\" duration=\"0\">-</title>\n"
         "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
         "    <music path=\"media/music.mp3\" length=\"24000\" trim_start=\"0\" trim_end=\"24000\" "
         "start=\"0\" />\n"
         "    <slide path=\""
      << firstPhoto
      << "\" one=\"-1\" two=\"-1\" "
         "transition=\"Fade[TransitionLib]\" "
         "panzoom=\"-1\" />\n"
         "    <slide path=\""
      << secondPhoto
      << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
         "  </album>\n"
      << more << "</pictavo_project>\n";
  return path;
}

constexpr const char* kClips =
    "  <album kind=\"video\" name=\"Clips\" field_order=\"0\">\n"
    "    <clip path=\"media/clip.mp4\" width=\"640\" height=\"360\" fps=\"25\" audio=\"1\" duration=\"6000\" "
    "start=\"0\" end=\"2000\" />\n"
    "  </album>\n";

constexpr const char* kSecondPhotoAlbum =
    "  <album kind=\"photo\" name=\"Valley\" one=\"1\" two=\"1\" duration_type=\"0\" auto_panzoom=\"0\">\n"
    "    <title enabled=\"0\" duration=\"0\">-</title>\n"
    "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
    "    <slide path=\"media/valley_large.jpg\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" "
    "panzoom=\"-1\" />\n"
    "  </album>\n";

// The image path typed over the one shown.
std::string ImagePath(const std::string& path) {
  return "click 1204\nkey Ctrl+A\ntype " + path + "\n";
}

// A DVD image made with Burn now, to the job's end box.
std::string DvdJob(const std::string& image, const std::string& shot) {
  return "click 1243\nkey D\nkey Enter\n" + ImagePath(image) + BurnNow("Pictavo", 900) +
         Shot(shot, "Pictavo") + "key Enter\nwait-window \"Burn Page Demo\"\n";
}

// A Super-Video-CD image made with Burn now; the dialog closed at its end.
std::string SvcdJob(const std::string& cue, const std::string& shot) {
  return "click 1243\nkey S\nkey Enter\n" + ImagePath(cue) + BurnNow("Writing SVCD") +
         "wait-disabled 1186 900\n" + Shot(shot, "Writing SVCD") +
         "click 2\nwait-window \"Burn Page Demo\"\n";
}

std::string Probe(const std::string& file) {
  return Capture({"ffprobe", "-v", "error", "-show_entries",
                  "stream=codec_name,width,height,display_aspect_ratio,sample_rate", "-of", "compact", file});
}

// What a DVD image holds, as a viewer and a reader meet it: the menu, the first title pressed,
// and the title's streams.
void ExpectDvd(const std::string& image, const std::string& scratch, int height, const char* aspect) {
  SCOPED_TRACE(image);
  ASSERT_TRUE(fs::exists(image));
  pictavo::test::DvdWalk walk;
  ASSERT_EQ(walk.Open(image), "");
  const pictavo::test::DvdPlace first = walk.FirstPlay();
  EXPECT_TRUE(first.IsMenu(1)) << Describe(first);
  const pictavo::test::DvdPlace title = walk.PressButton(1);
  EXPECT_TRUE(title.IsTitle(1)) << Describe(title);
  const std::string vob = scratch + "/" + fs::path(image).stem().string() + ".vob";
  ASSERT_TRUE(pictavo::test::Run(
      {"xorriso", "-osirrox", "on", "-indev", image, "-extract", "/VIDEO_TS/VTS_01_1.VOB", vob}));
  const std::string streams = Probe(vob);
  EXPECT_NE(streams.find("codec_name=mpeg2video|width=720|height=" + std::to_string(height)),
            std::string::npos)
      << streams;
  EXPECT_NE(streams.find(std::string("display_aspect_ratio=") + aspect), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_name=ac3"), std::string::npos) << streams;
  EXPECT_NE(streams.find("sample_rate=48000"), std::string::npos) << streams;
  std::cout << "[ figures ] " << fs::path(image).filename().string() << ": " << Describe(first)
            << ", button 1 -> " << Describe(title) << "; " << streams;
}

// The sequences of a Video-CD or Super-Video-CD image, ripped by vcdxrip into `folder`.
std::vector<std::string> RipSequences(const std::string& cue, const std::string& folder) {
  fs::create_directories(folder);
  pictavo::test::Run(
      {"sh", "-c", "cd '" + folder + "' && vcdxrip --quiet --nofiles --cue-file='" + cue + "' >/dev/null"});
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".mpg") found.push_back(entry.path().string());
  std::sort(found.begin(), found.end());
  return found;
}

// A Super-Video-CD image: vcd-info reads it as one, its album track is MPEG-2 of 480 x `height`
// with MPEG audio at 44.1 kHz.
void ExpectSvcd(const std::string& cue, const std::string& scratch, int height, const char* aspect) {
  SCOPED_TRACE(cue);
  ASSERT_TRUE(fs::exists(cue));
  const std::string format = Capture({"vcd-info", "--no-banner", "-f", "--cue-file", cue});
  EXPECT_NE(format.find("SVCD"), std::string::npos) << format;
  const std::vector<std::string> ripped = RipSequences(cue, scratch + "/" + fs::path(cue).stem().string());
  std::vector<std::string> sequences;
  for (const std::string& file : ripped)
    if (fs::path(file).filename().string().rfind("avseq", 0) == 0) sequences.push_back(file);
  ASSERT_EQ(sequences.size(), 1u) << "sequences ripped: " << ripped.size();
  const std::string streams = Probe(sequences[0]);
  EXPECT_NE(streams.find("codec_name=mpeg2video|width=480|height=" + std::to_string(height)),
            std::string::npos)
      << streams;
  EXPECT_NE(streams.find(std::string("display_aspect_ratio=") + aspect), std::string::npos) << streams;
  EXPECT_NE(streams.find("codec_name=mp2"), std::string::npos) << streams;
  EXPECT_NE(streams.find("sample_rate=44100"), std::string::npos) << streams;
  std::cout << "[ figures ] " << fs::path(cue).filename().string() << ": " << streams;
}

}  // namespace

// DVD, Super Video CD and DVD again in one run (both orders of the two formats): every disc holds
// the album as its format wants it, made anew for each, never taken from the other format.
TEST(DiscJobsDemo, DvdAndSuperVideoCdInOneRunInBothOrders) {
  BurnPageRun run;
  const std::string project = SmallProject(run.Folder());
  const std::string out = run.Folder() + "/out";
  fs::create_directories(out);
  const std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey D\nkey Enter\nclick 1203\n" +
                             DvdJob(out + "/first.iso", "jobs-1-dvd") +
                             SvcdJob(out + "/second.cue", "jobs-2-svcd") +
                             DvdJob(out + "/third.iso", "jobs-3-dvd");
  ASSERT_TRUE(run.Run(script, {}, project));
  EXPECT_EQ(std::count(run.log.begin(), run.log.end(), "Encode album(photo) no. 1 start..."), 2);
  EXPECT_EQ(
      std::count_if(run.log.begin(), run.log.end(),
                    [](const std::string& line) { return line.rfind("SVCD Slideshow duration:", 0) == 0; }),
      1);
  for (const std::string& line : run.log) EXPECT_EQ(line.find("Smart encoding for album"), std::string::npos);
  ExpectDvd(out + "/first.iso", run.Folder(), 576, "4:3");
  ExpectSvcd(out + "/second.cue", run.Folder(), 576, "4:3");
  ExpectDvd(out + "/third.iso", run.Folder(), 576, "4:3");
}

// A Super Video CD, then NTSC and 16:9 on the TV page, then a DVD and a Super Video CD: each disc
// has the new system and shape.
TEST(DiscJobsDemo, DvdAndSuperVideoCdAfterATvSystemAndAspectChange) {
  BurnPageRun run;
  const std::string project = SmallProject(run.Folder());
  const std::string out = run.Folder() + "/out";
  fs::create_directories(out);
  const std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey S\nkey Enter\nclick 1203\n" +
                             SvcdJob(out + "/pal.cue", "tv-1-svcd") +
                             "click 1243\nkey D\nkey Enter\nclick 1138 " + kTvTab +
                             "\nclick 1050\nclick 1055\nkey End\nkey Enter\n" + Shot("tv-2-ntsc-wide") +
                             DvdJob(out + "/ntsc.iso", "tv-3-dvd") + SvcdJob(out + "/ntsc.cue", "tv-4-svcd");
  ASSERT_TRUE(run.Run(script, {}, project));
  ExpectSvcd(out + "/pal.cue", run.Folder(), 576, "4:3");
  ExpectDvd(out + "/ntsc.iso", run.Folder(), 480, "16:9");
  ExpectSvcd(out + "/ntsc.cue", run.Folder(), 480, "16:9");
}

// A DVD made twice with nothing changed takes the album's stream as it is the second time.
TEST(DiscJobsDemo, AnUnchangedAlbumIsReusedByTheSameFormat) {
  BurnPageRun run;
  const std::string project = SmallProject(run.Folder());
  const std::string out = run.Folder() + "/out";
  fs::create_directories(out);
  ASSERT_TRUE(run.Run("wait-window \"Burn Page Demo\"\nclick 1243\nkey D\nkey Enter\nclick 1203\n" +
                          DvdJob(out + "/once.iso", "reuse-1") + DvdJob(out + "/twice.iso", "reuse-2"),
                      {}, project));
  run.ExpectInOrder({"Encode album(photo) no. 1 start...", "Smart encoding for album(photo) no. 1"});
  ExpectDvd(out + "/twice.iso", run.Folder(), 576, "4:3");
}

namespace {

// A list of the disc's playback control as vcd-info prints it ("PSD[00] (LID[1] @0x0000):
// selection list descriptor", then "prev: ... | next: LID[2] @0x0003 | return: ...").
struct PsdList {
  std::string kind;            // "selection list" or "play list"
  std::string next, returnTo;  // "LID[n]" or "disabled"
};

// The lists of the disc's PSD file, in list order (LID 1 first).
std::vector<PsdList> ReadPsd(const std::string& cue, std::string* text) {
  *text = Capture({"vcd-info", "--no-banner", "-p", "--cue-file", cue});
  std::vector<PsdList> lists;
  std::istringstream in(*text);
  std::smatch m;
  const std::regex head(R"(\(LID\[\d+\] @0x[0-9a-f]+\): (selection list|play list) descriptor)");
  const std::regex links(R"(next: (LID\[\d+\]|disabled).*\| return: (LID\[\d+\]|disabled))");
  for (std::string line; std::getline(in, line);) {
    if (line.find("EXT/PSD_X") != std::string::npos) break;  // the same lists again, extended
    if (std::regex_search(line, m, head))
      lists.push_back({m[1], "", ""});
    else if (!lists.empty() && std::regex_search(line, m, links))
      lists.back().next = m[1], lists.back().returnTo = m[2];
  }
  return lists;
}

// A Video CD made with Burn now; `answer` the steps at the question about what it leaves out, the
// first window after the photos are measured.
std::string VideoCdJob(const std::string& cue, const std::string& shot, const std::string& answer) {
  return "wait-window \"Burn Page Demo\"\nclick 1243\nkey V\nwait-window Tips\n" +
         Shot(shot + "-tip", "Tips") + "key Enter\nwait-window \"Burn Page Demo\"\nkey Enter\nclick 1203\n" +
         ImagePath(cue) + BurnNow("Video CD") + answer +
         "wait-window \"Writing Video CD\"\nwait-disabled 1186 900\n" +
         Shot(shot + "-end", "Writing Video CD") + "click 2\nwait-window \"Burn Page Demo\"\n";
}

}  // namespace

// A Video CD of a project with a video album: the user is told before the job that the video album
// and the music are not put on it; the disc then holds the photo album alone, as stills, its
// menu lists only that album, and no filler sequence stands for the clip.
TEST(DiscJobsDemo, VideoCdSaysWhatItLeavesOutAndHoldsTheRest) {
  BurnPageRun run("version=1\nmedium=CD-R\nblank=1\n");
  const std::string project = SmallProject(run.Folder(), 1, kClips);
  const std::string cue = run.Folder() + "/out/stills.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string question = Shot("vcd-leaves-out", "Video CD") + "key Enter\n";
  ASSERT_TRUE(run.Run(VideoCdJob(cue, "vcd-video-album", question), {}, project));
  EXPECT_TRUE(
      run.Logged("A Video CD leaves out: The music of the album \"Beach\"; The video album \"Clips\""))
      << "the log does not say what was left out";
  EXPECT_TRUE(run.Logged("Video CD: album no. 2 (Clips) is left out: a Video CD holds photo albums only."));
  for (const std::string& line : run.log)
    EXPECT_EQ(line.find("album no. 2 finished successfully"), std::string::npos) << line;
  // One album on the disc: one menu entry.
  std::string text;
  const std::vector<PsdList> lists = ReadPsd(cue, &text);
  int selections = 0, plays = 0;
  for (const PsdList& list : lists) (list.kind == "selection list" ? selections : plays)++;
  EXPECT_EQ(selections, 1) << text;
  EXPECT_EQ(plays, 2) << text;  // one per photo
  std::cout << "[ figures ] vcd-info -p:\n" << text;
  // The menu page and the two stills, no sound with the stills; the one sequence is the
  // disc's filler, not the clip (2 s, the clip's would be longer).
  const std::string info = Capture({"vcd-info", "--no-banner", "-f", "-I", "--cue-file", cue});
  std::cout << "[ figures ] vcd-info -f -I:\n" << info;
  EXPECT_NE(info.find("VCD 2.0 detected"), std::string::npos) << info;
  EXPECT_NE(info.find("number of segments: 3"), std::string::npos) << info;
  EXPECT_NE(info.find("maximum lid: 3"), std::string::npos) << info;
  for (const std::string& sequence : RipSequences(cue, run.Folder() + "/ripped"))
    std::cout << "[ figures ] " << fs::path(sequence).filename().string() << ": "
              << Capture({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                          sequence});
}

// Cancel on the question: nothing is encoded, no image.
TEST(DiscJobsDemo, VideoCdQuestionCancelledMakesNothing) {
  BurnPageRun run("version=1\nmedium=CD-R\nblank=1\n");
  const std::string project = SmallProject(run.Folder(), 1, kClips);
  const std::string cue = run.Folder() + "/out/never.cue";
  fs::create_directories(run.Folder() + "/out");
  ASSERT_TRUE(
      run.Run("wait-window \"Burn Page Demo\"\nclick 1243\nkey V\nwait-window Tips\nkey Enter\n"
              "wait-window \"Burn Page Demo\"\nkey Enter\nclick 1203\n" +
                  ImagePath(cue) + BurnNow("Video CD") + "click 2\nwait-window \"Burn Page Demo\"\n",
              {}, project));
  EXPECT_FALSE(run.Logged("###Burn VCD or SVCD using internal burning engin."));
  EXPECT_FALSE(fs::exists(cue));
}

class VideoCdPlaybackMode : public testing::TestWithParam<int> {};

// Each playback mode of the menu page: where the Video CD goes after the last photo of the first
// and of the second album, as vcd-info reads the disc; the DVD's order (menu page 1 holds both).
TEST_P(VideoCdPlaybackMode, GivesTheDvdOrder) {
  const int mode = GetParam();
  BurnPageRun run("version=1\nmedium=CD-R\nblank=1\n");
  const std::string project = SmallProject(run.Folder(), mode, kSecondPhotoAlbum);
  const std::string cue = run.Folder() + "/out/mode.cue";
  fs::create_directories(run.Folder() + "/out");
  ASSERT_TRUE(run.Run(VideoCdJob(cue, "vcd-mode-" + std::to_string(mode), "key Enter\n"), {}, project));
  std::string text;
  const std::vector<PsdList> lists = ReadPsd(cue, &text);
  std::cout << "[ figures ] playback mode " << mode << ", vcd-info -p:\n" << text;
  ASSERT_EQ(lists.size(), 4u) << text;  // the menu, two photos of Beach, one of Valley
  // By list number: 1 the menu, 2 and 3 the photos of album 1, 4 the photo of album 2.
  const PsdList &endOfFirst = lists[2], &endOfSecond = lists[3];
  struct Expected {
    const char *afterFirst, *afterSecond;
  };
  const Expected kByMode[] = {
      {"LID[1]", "LID[1]"},  // back to the menu after each album
      {"LID[4]", "LID[1]"},  // the next album, then the menu
      {"LID[4]", "LID[2]"},  // the next album, round and round
      {"LID[2]", "LID[4]"},  // the album again
  };
  EXPECT_EQ(endOfFirst.next, kByMode[mode].afterFirst) << text;
  EXPECT_EQ(endOfSecond.next, kByMode[mode].afterSecond) << text;
  EXPECT_EQ(lists[1].next, "LID[3]") << text;  // photo to photo
  for (size_t l = 1; l < lists.size(); ++l) EXPECT_EQ(lists[l].returnTo, "LID[1]") << text;
}

INSTANTIATE_TEST_SUITE_P(DiscJobsDemo, VideoCdPlaybackMode, testing::Values(0, 1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Mode" + std::to_string(info.param);
                         });

// Fifteen albums on a Super Video CD make three menu pages of six: NEXT leads from each page to
// the next and does nothing on the last (no album starts from a page that does not show it), as
// vcd-info reads the disc's playback control.
TEST(DiscJobsDemo, SuperVideoCdsLastMenuPageHasNoNext) {
  BurnPageRun run("version=1\nmedium=CD-R\nblank=1\n");
  std::string more;
  for (int a = 2; a <= 15; ++a) {
    std::string album = kSecondPhotoAlbum;
    album.replace(album.find("Valley"), 6, "Album " + std::to_string(a));
    more += album;
  }
  const std::string project = SmallProject(run.Folder(), 0, more);
  const std::string cue = run.Folder() + "/out/fifteen.cue";
  fs::create_directories(run.Folder() + "/out");
  ASSERT_TRUE(run.Run("wait-window \"Burn Page Demo\"\nclick 1243\nkey S\nkey Enter\nclick 1203\n" +
                          SvcdJob(cue, "svcd-fifteen-albums"),
                      {}, project));
  std::string text;
  const std::vector<PsdList> lists = ReadPsd(cue, &text);
  std::cout << "[ figures ] 15 albums, vcd-info -p:\n" << text;
  // By list number: 1 to 3 the menu pages, then the albums' play lists.
  ASSERT_EQ(lists.size(), 18u) << text;
  const char* kNext[] = {"LID[2]", "LID[3]", "disabled"};
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(lists[page].kind, "selection list") << text;
    EXPECT_EQ(lists[page].next, kNext[page]) << "menu page " << page + 1 << "\n" << text;
  }
}

// A photo deleted while its album is encoded: the disc is made with the placeholder in its place,
// and the job ends with a warning naming the photo instead of the success message. The album's
// stream gets no key, so no later job takes it as it is.
TEST(DiscJobsDemo, APhotoLostDuringTheJobIsNamedAtItsEnd) {
  BurnPageRun run;
  const std::string late = run.Folder() + "/late.jpg";
  fs::copy_file(std::string(PICTAVO_SOURCE_DIR) + "/samples/media/tower_portrait.jpg", late);
  const std::string project = SmallProject(run.Folder(), 1, "", late);
  const std::string out = run.Folder() + "/out";
  fs::create_directories(out);
  // The photo goes once the album's encode starts, before its photos are loaded.
  std::atomic<bool> done{false};
  std::thread remover([&] {
    const std::string log = run.Folder() + "/demo.log";
    while (!done) {
      std::ifstream in(log);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      if (text.find("Encode album(photo) no. 1 start...") != std::string::npos) {
        fs::remove(late);
        return;
      }
      std::this_thread::yield();
    }
  });
  const bool ran = run.Run("wait-window \"Burn Page Demo\"\nclick 1243\nkey D\nkey Enter\nclick 1203\n" +
                               DvdJob(out + "/lost.iso", "lost-photo-end"),
                           {}, project);
  done = true;
  remover.join();
  ASSERT_TRUE(ran);
  EXPECT_FALSE(fs::exists(late));
  EXPECT_TRUE(run.Logged("The disc was made with placeholders for photos that could not be read."));
  ASSERT_TRUE(fs::exists(out + "/lost.iso"));
  bool stream = false;
  for (const auto& entry : fs::recursive_directory_iterator(run.Folder())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("album_", 0) != 0) continue;
    stream |= entry.path().extension() == ".mpg";
    EXPECT_NE(entry.path().extension(), ".key") << entry.path();
  }
  EXPECT_TRUE(stream);
}

namespace {

// A frame of `file` at `seconds`, shrunk to 90 x 72, as RGB bytes; empty when ffmpeg cannot decode it.
std::string SmallFrame(const std::string& file, double seconds) {
  const std::string raw = file + "." + std::to_string(static_cast<int>(seconds * 10)) + ".rgb";
  if (!pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", std::to_string(seconds), "-i",
                           file, "-frames:v", "1", "-vf", "scale=90:72", "-f", "rawvideo", "-pix_fmt",
                           "rgb24", raw}))
    return {};
  std::ifstream in(raw, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pixels of two small frames that differ by more than 60 in some channel.
int DifferentPixels(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  int count = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(uint8_t(a[i + c])) - int(uint8_t(b[i + c]))) > 60) {
        ++count;
        break;
      }
  return count;
}

// The files of an image's VIDEO_TS folder, copied out into `folder`.
std::string ExtractVideoTs(const std::string& image, const std::string& folder) {
  pictavo::test::Run({"xorriso", "-osirrox", "on", "-indev", image, "-extract", "/VIDEO_TS", folder});
  return folder;
}

}  // namespace

// The first photo of the album replaced on disk (same name) between two DVDs of one run: the
// second disc's title and its menu's cover show the new picture, its album made again.
TEST(DiscJobsDemo, APhotoReplacedBetweenTwoDiscsReachesTheSecond) {
  BurnPageRun run;
  const std::string photo = run.Folder() + "/first.jpg";
  fs::copy_file(std::string(PICTAVO_SOURCE_DIR) + "/samples/media/beach_landscape.jpg", photo);
  const std::string red = run.Folder() + "/red.jpg";
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "color=c=0xE01010:s=800x600", "-frames:v", "1", red}));
  const std::string project = SmallProject(run.Folder(), 1, "", "media/tower_portrait.jpg", photo);
  const std::string out = run.Folder() + "/out";
  fs::create_directories(out);
  // Once the first disc's end box shows, the photo is replaced; the second job starts after that.
  const std::string firstEnd = pictavo::test::SnapshotPath("burn-page-demo-replaced-1.png");
  const std::string replaced = run.Folder() + "/replaced";
  fs::remove(firstEnd);
  std::atomic<bool> done{false};
  std::thread replacer([&] {
    while (!done && !fs::exists(firstEnd)) std::this_thread::yield();
    if (done) return;
    fs::copy_file(red, photo, fs::copy_options::overwrite_existing);
    std::ofstream(replaced) << "done";
  });
  const bool ran = run.Run("wait-window \"Burn Page Demo\"\nclick 1243\nkey D\nkey Enter\nclick 1203\n" +
                               DvdJob(out + "/before.iso", "replaced-1") + "wait-file \"" + replaced +
                               "\"\n" + DvdJob(out + "/after.iso", "replaced-2"),
                           {}, project);
  done = true;
  replacer.join();
  ASSERT_TRUE(ran);
  EXPECT_EQ(std::count(run.log.begin(), run.log.end(), "Encode album(photo) no. 1 start..."), 2);
  for (const std::string& line : run.log) EXPECT_EQ(line.find("Smart encoding for album"), std::string::npos);
  const std::string before = ExtractVideoTs(out + "/before.iso", run.Folder() + "/before");
  const std::string after = ExtractVideoTs(out + "/after.iso", run.Folder() + "/after");
  // The first photo fills the picture from 1 s (after its fade in) to 2 s.
  const std::string title = SmallFrame(after + "/VTS_01_1.VOB", 1.5);
  ASSERT_EQ(title.size(), 90u * 72 * 3);
  int red_pixels = 0;
  for (size_t i = 0; i < title.size(); i += 3)
    red_pixels += uint8_t(title[i]) > 170 && uint8_t(title[i + 1]) < 70 && uint8_t(title[i + 2]) < 70;
  EXPECT_GT(red_pixels, 90 * 72 / 2) << "the title does not show the new photo";
  std::string menu = "VIDEO_TS.VOB";
  if (fs::exists(after + "/VTS_01_0.VOB") && fs::file_size(after + "/VTS_01_0.VOB") > 0)
    menu = "VTS_01_0.VOB";
  const int changed =
      DifferentPixels(SmallFrame(before + "/" + menu, 0.5), SmallFrame(after + "/" + menu, 0.5));
  EXPECT_GT(changed, 20) << "the menu's cover is the old photo";
  std::cout << "[ figures ] title pixels of the new photo: " << red_pixels << " of " << 90 * 72
            << "; menu pixels changed: " << changed << "\n";
}

// The temporary folder's disk too small for the album (the disk-space warning answered No): the
// job fails saying that the temporary folder is full, naming it, whichever writer met the full
// disk first; no encoder's raw words, no sound error stand in for it.
TEST(DiscJobsDemo, AFullTemporaryFolderIsToldAsSuch) {
  struct Case {
    const char* what;
    const char* format;  // the key that picks it in the format list
    const char* ending;  // the steps to the window that tells the end, then that window
    const char* window;
    const char* closing;  // the steps from there back to the page
  };
  const Case kCases[] = {
      {"dvd", "D", "wait-window Processing 900\n", "Processing",
       "click 2\nwait-window \"Burning Photo Album\"\nclick 2\n"},
      {"svcd", "S", "wait-window \"Writing SVCD\"\nwait-disabled 1186 900\n", "Writing SVCD", "click 2\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BurnPageRun run;
    pictavo::test::SmallDisk disk(run.Folder() + "/Documents/Talvane Pictavo/Temp", 768);
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string project = SmallProject(run.Folder());
    fs::create_directories(run.Folder() + "/out");
    const std::string image = run.Folder() + "/out/full." + (std::string(c.what) == "dvd" ? "iso" : "cue");
    const std::string shot = std::string("temp-full-") + c.what;
    ASSERT_TRUE(run.Run("wait-window \"Burn Page Demo\"\nclick 1243\nkey " + std::string(c.format) +
                            "\nkey Enter\nclick 1203\n" + ImagePath(image) + BurnNow("Disk Space Warning") +
                            "click 2\n" + c.ending + Shot(shot, c.window) + c.closing +
                            "wait-window \"Burn Page Demo\"\n",
                        {}, project));
    std::string said;
    for (const std::string& line : run.log)
      if (line.find("The temporary folder is full (No space left on device): " + disk.Path()) !=
          std::string::npos)
        said = line;
    EXPECT_FALSE(said.empty()) << "the full temporary folder is not named";
    // What the user is told (the job's failure as the DVD box and the Video-CD window show it; the
    // encoder's own words stay in the log's lines before it).
    for (const std::string& line : run.log) {
      if (line.find("DVD job failed:") == std::string::npos && line.rfind("Writing Video CD:", 0) != 0)
        continue;
      for (const char* raw :
           {"could not be decoded (error", "av_interleaved_write_frame", "Error writing trailer"})
        EXPECT_EQ(line.find(raw), std::string::npos) << line;
    }
    std::cout << "[ figures ] " << c.what << ": " << said << "\n";
    // Every line of the log is time-stamped: a failure of several lines is logged as one.
    std::ifstream in(run.Folder() + "/demo.log");
    for (std::string line; std::getline(in, line);)
      EXPECT_TRUE(std::regex_search(line, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << line;
  }
}

// A DVD job whose temporary folder cannot be written (its disk became read-only after the start,
// when the run's folder was made there): the job does not start; the user is told which folder and
// why, never that the album's music "could not be decoded".
TEST(DiscJobsDemo, AnUnwritableTemporaryFolderIsSaidBeforeTheJob) {
  BurnPageRun run;
  const std::string temp = run.Folder() + "/Documents/Talvane Pictavo/Temp";
  pictavo::test::SmallDisk disk(temp, 768);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string project = SmallProject(run.Folder());
  fs::create_directories(run.Folder() + "/out");
  const std::string image = run.Folder() + "/out/trip.iso";
  const std::string started = run.Folder() + "/started.png", go = run.Folder() + "/go";
  // The disk turns read-only once the host is up, its run folder made.
  std::atomic<bool> readOnly{false};
  std::thread turn([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    readOnly = fs::exists(started) && disk.MakeReadOnly();
    std::ofstream(go) << (readOnly ? "go\n" : "");
  });
  const bool ran =
      run.Run("wait-window \"Burn Page Demo\"\nsnapshot \"" + started + "\"\nwait-file \"" + go +
                  "\" 150\nclick 1243\nkey D\nkey Enter\nclick 1203\n" + ImagePath(image) +
                  "click 1245\nwait-window Pictavo 120\nwait-text 65535 \"" + temp +
                  "\"\nwait-text 65535 \"Read-only file system\"\n" + Shot("temp-read-only", "Pictavo") +
                  "key Enter\nwait-window \"Burn Page Demo\"\n",
              {}, project);
  turn.join();
  if (!readOnly) GTEST_SKIP() << "the temporary folder's disk cannot be made read-only here";
  ASSERT_TRUE(ran);
  const auto said = [&](const std::string& text) {
    return std::any_of(run.log.begin(), run.log.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(said("The job was not started: the temporary folder " + temp + "/"));
  EXPECT_TRUE(said(": Read-only file system"));
  for (const std::string& line : run.log) {
    EXPECT_EQ(line.find("could not be decoded"), std::string::npos) << line;
    EXPECT_EQ(line.find("DVD job failed:"), std::string::npos) << line;
    EXPECT_EQ(line.find("Encode album(photo)"), std::string::npos) << line;
  }
  EXPECT_FALSE(fs::exists(image));
}

// The disk-space warning for a temporary folder on a small disk: Yes starts nothing and opens the
// options, where the temporary files are cleaned; the page's host closing while the warning is up
// (the script ends there) starts nothing either, and the program ends without a crash.
TEST(DiscJobsDemo, TheDiskSpaceWarningsAnswers) {
  struct Case {
    const char* what;
    const char* steps;  // after the warning shows
    const char* logged;
  };
  const Case kCases[] = {
      {"yes", "click 1\nwait-window Options\n",
       "Disc space warning answered Yes: the job was not started; "
       "the options are opened to clean the temporary files."},
      {"host-closed", "",
       "The burn page was closed while the disc space warning was up; nothing was started."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BurnPageRun run;
    pictavo::test::SmallDisk disk(run.Folder() + "/Documents/Talvane Pictavo/Temp", 2048);
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string project = SmallProject(run.Folder());
    fs::create_directories(run.Folder() + "/out");
    std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey D\nkey Enter\nclick 1203\n" +
                         ImagePath(run.Folder() + "/out/never.iso") + BurnNow("Disk Space Warning") +
                         Shot(std::string("space-warning-") + c.what, "Disk Space Warning") + c.steps;
    if (std::string(c.what) == "yes")
      script += Shot("space-warning-options", "Options") + "click 2\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project)) << "the program did not end well";
    EXPECT_TRUE(run.Logged(c.logged));
    EXPECT_FALSE(run.Logged("Encode album(photo) no. 1 start..."));
    EXPECT_FALSE(fs::exists(run.Folder() + "/out/never.iso"));
  }
}

namespace {

// The albums of the themed project: a plain photo of its own colour under each theme, the album's
// name the theme's caption.
struct ThemedAlbum {
  const char* name;
  const char* theme;
  const char* photo;  // colour, as ffmpeg names it
  int rgb[3];         // the same, to tell the album by its photo
  int captionTop;     // the theme's text band, menu units of the 768 x 576 screen
  bool lightCaption;  // the theme writes light on dark, else dark on light
};
const ThemedAlbum kThemedAlbums[] = {
    {"Beach Days", "Sunny Holiday", "#2030C0", {0x20, 0x30, 0xC0}, 500, true},
    {"Old Times", "Classic Frame", "#E01010", {0xE0, 0x10, 0x10}, 500, false},
    {"Cinema Night", "Film Strip", "#20A040", {0x20, 0xA0, 0x40}, 440, true},
};

// A PAL 4:3 project of the three themed albums, each one photo with music; the menu on.
std::string ThemedProject(const std::string& folder) {
  if (!fs::exists(folder + "/media"))
    fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  const std::string path = folder + "/themed.r7m";
  std::ofstream out(path);
  out << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" dvd_menu=\"1\" "
         "playback_mode=\"1\"\n"
         "           slideshow_after_menu=\"0\" volume_label=\"THEMES\" joliet=\"1\" copies=\"1\" "
         "write=\"1\"\n"
         "           burn_to_disc=\"0\" write_image=\"0\" menu_duration_fixed=\"1\" menu_duration=\"2\" />\n"
         "  <disc_menu template=\"19basic.xml\" />\n";
  for (const ThemedAlbum& album : kThemedAlbums) {
    const std::string photo = folder + "/" + std::string(album.photo + 1) + ".jpg";
    EXPECT_TRUE(
        pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                            std::string("color=c=") + album.photo + ":s=640x480", "-frames:v", "1", photo}));
    out << "  <album kind=\"photo\" name=\"" << album.name
        << "\" one=\"1\" two=\"2\" duration_type=\"0\" auto_panzoom=\"0\" music_fade=\"1\">\n"
        << "    <theme name=\"" << album.theme << "\" />\n"
        << "    <title enabled=\"0\" duration=\"0\">-</title>\n"
           "    <credits enabled=\"0\" duration=\"0\">-</credits>\n"
           "    <music path=\"media/music.mp3\" length=\"24000\" trim_start=\"0\" trim_end=\"24000\" "
           "start=\"0\" />\n"
        << "    <slide path=\"" << photo
        << "\" one=\"-1\" two=\"-1\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n"
           "  </album>\n";
  }
  out << "</pictavo_project>\n";
  return path;
}

// One decoded picture of a disc, brought to the 768 x 576 screen the themes are drawn for.
struct DiscPicture {
  std::string png;
  pictavo::test::Picture picture;

  // Mean R, G, B over [x0, x1) x [y0, y1).
  std::array<int, 3> Mean(int x0, int y0, int x1, int y1) const {
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) {
        const COLORREF c = picture.At(x, y);
        sum[0] += GetRValue(c);
        sum[1] += GetGValue(c);
        sum[2] += GetBValue(c);
      }
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
  }
  // The album whose photo the middle shows, or -1.
  int Album() const {
    const auto m = Mean(320, 230, 448, 330);
    for (int a = 0; a < 3; ++a) {
      const int* want = kThemedAlbums[a].rgb;
      if (std::abs(m[0] - want[0]) < 40 && std::abs(m[1] - want[1]) < 40 && std::abs(m[2] - want[2]) < 40)
        return a;
    }
    return -1;
  }
};

std::string Rgb(const std::array<int, 3>& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// What of its theme's overlay the picture shows ("" when all of it), in figures either way.
std::string OverlayMissing(const DiscPicture& p, const std::string& theme, std::string& figures) {
  const auto luma = [](const std::array<int, 3>& c) { return (2 * c[0] + 7 * c[1] + c[2]) / 10; };
  std::string missing;
  if (theme == "Sunny Holiday") {
    const auto sun = p.Mean(4, 4, 50, 50), wave = p.Mean(20, 556, 748, 574);
    figures = "sun " + Rgb(sun) + " wave " + Rgb(wave);
    if (!(sun[0] > 200 && sun[1] > 150 && sun[2] < 130)) missing += " the sun";
    if (!(wave[2] > wave[0] + 40 && wave[1] > wave[0] + 30)) missing += " the wave";
  } else if (theme == "Classic Frame") {
    const auto left = p.Mean(4, 80, 16, 440), top = p.Mean(80, 4, 690, 12);
    figures = "mount left " + Rgb(left) + " top " + Rgb(top);
    for (const auto& edge : {left, top})
      if (!(edge[0] > 200 && edge[1] > 185 && edge[2] > 160)) missing += " the mount";
  } else {
    const auto band = p.Mean(0, 2, 768, 10), lower = p.Mean(0, 568, 768, 575), hole = p.Mean(18, 20, 34, 34);
    figures = "bands " + Rgb(band) + " " + Rgb(lower) + " hole " + Rgb(hole);
    if (luma(band) > 60 || luma(lower) > 60) missing += " the film bands";
    if (luma(hole) < 170) missing += " the sprocket holes";
  }
  return missing;
}

// Tesseract's reading of the theme's text band of the album's picture (English, one line). The
// band is given to it as black letters on white at twice the size, the letters being the pixels
// of the theme's text colour (light or dark), so that the background under them does not count.
std::string Caption(const DiscPicture& p, const ThemedAlbum& album, const std::string& scratch) {
  pictavo::test::Picture band;
  band.width = 2 * 688;
  band.height = 2 * 66;
  band.rgb.resize(static_cast<size_t>(band.width) * band.height * 3);
  for (int y = 0; y < band.height; ++y)
    for (int x = 0; x < band.width; ++x) {
      const COLORREF c = p.picture.At(40 + x / 2, album.captionTop + y / 2);
      const int low = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
      const int high = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
      const bool letter = album.lightCaption ? low > 180 : high < 150;
      std::fill_n(&band.rgb[(static_cast<size_t>(y) * band.width + x) * 3], 3, letter ? 0 : 255);
    }
  const std::string png = scratch + "/" + fs::path(p.png).stem().string() + "-caption.png";
  if (!pictavo::test::WritePng(png, band)) return {};
  std::string text = Capture({"env", "OMP_THREAD_LIMIT=1", "tesseract", png, "-", "-l", "eng", "--psm", "7"});
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// Every picture of `file` (twice a second; a still's only one) as the screen shows it.
std::vector<DiscPicture> Pictures(const std::string& file, const std::string& folder, bool still) {
  fs::create_directories(folder);
  std::vector<std::string> args = {"ffmpeg",
                                   "-nostdin",
                                   "-v",
                                   "error",
                                   "-y",
                                   "-i",
                                   file,
                                   "-an",
                                   "-vf",
                                   std::string(still ? "" : "fps=2,") + "scale=768:576,setsar=1",
                                   folder + "/p%04d.png"};
  std::vector<DiscPicture> pictures;
  if (!pictavo::test::Run(args)) return pictures;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  for (const std::string& png : files) {
    DiscPicture p{png, {}};
    if (pictavo::test::ReadPng(png, &p.picture) && p.picture.width == 768 && p.picture.height == 576)
      pictures.push_back(std::move(p));
  }
  return pictures;
}

// For every album of the project, among `pictures` of a disc: a picture of its photo that shows
// its theme's overlay and its name as the caption, kept as a snapshot; a failure says what is
// missing.
void ExpectThemes(const std::string& disc, const std::vector<DiscPicture>& pictures,
                  const std::string& scratch) {
  SCOPED_TRACE(disc);
  for (int a = 0; a < 3; ++a) {
    const ThemedAlbum& album = kThemedAlbums[a];
    SCOPED_TRACE(album.theme);
    std::string missing = " the album's photo", figures;
    const std::string shot = "disc-theme-" + disc + "-" + std::to_string(a + 1);
    for (const DiscPicture& p : pictures) {
      if (p.Album() != a) continue;
      // The last picture looked at stays for a person to see what is missing.
      fs::copy_file(p.png, pictavo::test::SnapshotPath(shot + "-unlike.png"),
                    fs::copy_options::overwrite_existing);
      missing = OverlayMissing(p, album.theme, figures);
      if (!missing.empty()) continue;
      const std::string caption = Caption(p, album, scratch);
      figures += " caption \"" + caption + "\"";
      if (caption.find(album.name) == std::string::npos) {
        missing = " the caption";
        continue;
      }
      fs::copy_file(p.png, pictavo::test::SnapshotPath(shot + ".png"), fs::copy_options::overwrite_existing);
      fs::remove(pictavo::test::SnapshotPath(shot + "-unlike.png"));
      break;
    }
    std::cout << "[ figures ] " << disc << " " << album.theme << ": " << figures << "\n";
    EXPECT_EQ(missing, "") << figures;
  }
}

}  // namespace

// Three albums under the Sunny Holiday, Classic Frame and Film Strip themes on a DVD, a Super
// Video CD and a Video CD: the disc's pictures of each album, decoded by ffmpeg, show that theme's
// overlay (the sun and the wave, the mount, the film bands and their holes) and the album's name
// as the caption (read by tesseract), as the video file shows them; the job's log names each
// album's theme, as a video file's run does.
// The album's theme on each kind of disc, a job each, so that ctest spreads them over the cores.
TEST(DiscJobsDemo, TheAlbumsThemeIsOnTheDvd) {
  BurnPageRun run;
  const std::string project = ThemedProject(run.Folder());
  const std::string out = run.Folder() + "/out";
  fs::create_directories(out);
  ASSERT_TRUE(run.Run("wait-window \"Burn Page Demo\"\nclick 1243\nkey D\nkey Enter\nclick 1203\n" +
                          DvdJob(out + "/themes.iso", "theme-dvd"),
                      {}, project));
  for (const ThemedAlbum& album : kThemedAlbums)
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), std::string("Album Theme Name : ") + album.theme), 1)
        << album.theme;
  const std::string vob = run.Folder() + "/themes.vob";
  ASSERT_TRUE(pictavo::test::Run({"xorriso", "-osirrox", "on", "-indev", out + "/themes.iso", "-extract",
                                  "/VIDEO_TS/VTS_01_1.VOB", vob}));
  ExpectThemes("dvd", Pictures(vob, run.Folder() + "/dvd", false), run.Folder());
}

TEST(DiscJobsDemo, TheAlbumsThemeIsOnTheSuperVideoCd) {
  BurnPageRun run;
  const std::string project = ThemedProject(run.Folder());
  const std::string out = run.Folder() + "/out";
  fs::create_directories(out);
  ASSERT_TRUE(run.Run("wait-window \"Burn Page Demo\"\nclick 1243\nkey D\nkey Enter\nclick 1203\n" +
                          SvcdJob(out + "/themes.cue", "theme-svcd"),
                      {}, project));
  for (const ThemedAlbum& album : kThemedAlbums)
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), std::string("Album Theme Name : ") + album.theme), 1)
        << album.theme;
  std::vector<DiscPicture> svcd;
  for (const std::string& file : RipSequences(out + "/themes.cue", run.Folder() + "/svcd"))
    if (fs::path(file).filename().string().rfind("avseq", 0) == 0)
      for (DiscPicture& p : Pictures(file, run.Folder() + "/svcd-" + fs::path(file).stem().string(), false))
        svcd.push_back(std::move(p));
  ExpectThemes("svcd", svcd, run.Folder());
}

TEST(DiscJobsDemo, TheAlbumsThemeIsOnTheVideoCd) {
  BurnPageRun run("version=1\nmedium=CD-R\nblank=1\n");
  const std::string project = ThemedProject(run.Folder());
  const std::string cue = run.Folder() + "/out/themes.cue";
  fs::create_directories(run.Folder() + "/out");
  ASSERT_TRUE(run.Run(VideoCdJob(cue, "theme-vcd", "key Enter\n"), {}, project));
  for (const ThemedAlbum& album : kThemedAlbums)
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), std::string("Album Theme Name : ") + album.theme), 1)
        << album.theme;
  // The stills: the menu page's and the photos'.
  std::vector<DiscPicture> stills;
  for (const std::string& file : RipSequences(cue, run.Folder() + "/vcd"))
    for (DiscPicture& p : Pictures(file, run.Folder() + "/vcd-" + fs::path(file).stem().string(), true))
      stills.push_back(std::move(p));
  ExpectThemes("vcd", stills, run.Folder());
}
