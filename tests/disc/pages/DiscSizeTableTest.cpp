// The disc size the burn page estimates before encoding, against the image the job then writes:
// photo, clip and mixed projects, PAL and NTSC, short and long, DVD, Video CD and Super Video CD.
// The figure shown is never below the image and at most a quarter above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/RateClip.h"

namespace {

using namespace burnpage;

enum class Disc { kDvd, kVcd, kSvcd };

struct Project {
  const char* name;
  Disc disc;
  bool pal;
  int aspect;  // 0 none, 1 4:3, 2 16:9
  bool menu;
  const char* menuTemplate = "19basic.xml";
  std::string extra = {};  // more of the options element
  bool excellent = false;  // "Excellent quality" picked on the burn page
};

// Slides of the sample photos: `one` seconds of transition, `two` of the slide, the pan-and-zoom
// presets of `motions` in turn (-1: the album's setting).
std::string Slides(int count, int one, int two, bool subtitles = false,
                   const std::vector<int>& motions = {-1}) {
  static const char* const kPhotos[] = {"beach_landscape.jpg", "tower_portrait.jpg", "valley_large.jpg",
                                        "bars_small.jpg", "wide_panorama.jpg"};
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += "<slide path=\"media/" + std::string(kPhotos[k % 5]) + "\" one=\"" + std::to_string(one) +
            "\" two=\"" + std::to_string(two) + "\" transition=\"Fade[TransitionLib]\" panzoom=\"" +
            std::to_string(motions[k % motions.size()]) + "\">";
    if (subtitles) text += "<subtitle>Slide " + std::to_string(k + 1) + "</subtitle>";
    text += "</slide>\n";
  }
  return text;
}

std::string PhotoAlbum(const std::string& name, const std::string& slides, bool motion, bool music,
                       const std::string& theme = "", bool titles = false) {
  return "<album kind=\"photo\" name=\"" + name +
         "\" one=\"1\" two=\"2\" duration_type=\"0\" auto_panzoom=\"" + (motion ? "1" : "0") +
         "\" music_fade=\"1\">\n" + (theme.empty() ? "" : "<theme name=\"" + theme + "\"/>\n") +
         (titles ? "<title enabled=\"1\" duration=\"5\">" + name +
                       "</title>\n"
                       "<credits enabled=\"1\" duration=\"4\">The end</credits>\n"
                 : "<title enabled=\"0\" duration=\"0\">-</title>\n"
                   "<credits enabled=\"0\" duration=\"0\">-</credits>\n") +
         (music ? "<music path=\"media/music.mp3\" length=\"24000\" trim_start=\"0\" trim_end=\"24000\" "
                  "start=\"0\" />\n"
                : "") +
         slides + "</album>\n";
}

// `count` albums of one still photo each, `seconds` long.
std::string ShortAlbums(int count, int seconds) {
  std::string albums;
  for (int a = 0; a < count; ++a)
    albums += PhotoAlbum("Album " + std::to_string(a + 1), Slides(1, 0, seconds), false, false);
  return albums;
}

struct Clip {
  const char* path;  // in the project's folder
  const char* fps;
  int seconds;
};

std::string ClipAlbum(const std::string& name, const std::vector<Clip>& clips) {
  std::string text = "<album kind=\"video\" name=\"" + name + "\" field_order=\"0\">\n";
  for (const Clip& c : clips) {
    const std::string ms = std::to_string(c.seconds * 1000);
    text += std::string("<clip path=\"") + c.path + "\" width=\"640\" height=\"360\" fps=\"" + c.fps +
            "\" audio=\"1\" duration=\"" + ms + "\" start=\"0\" end=\"" + ms + "\" />\n";
  }
  return text + "</album>\n";
}

std::string SampleClips(const std::string& name, int clips) {
  return ClipAlbum(name, std::vector<Clip>(static_cast<size_t>(clips), Clip{"media/clip.mp4", "25", 6}));
}

std::string WriteProject(const std::string& folder, const Project& p, const std::string& albums,
                         bool burn = false) {
  std::string text =
      std::string("<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n") +
      "<options tv_system=\"" + (p.pal ? "1" : "0") + "\" crop=\"0\" crop_ratio=\"5\" aspect=\"" +
      std::to_string(p.aspect) + "\" dvd_menu=\"" + (p.menu ? "1" : "0") +
      "\" playback_mode=\"1\" slideshow_after_menu=\"0\" volume_label=\"TABLE\" copies=\"1\" "
      "write=\"1\" burn_to_disc=\"" +
      std::string(burn ? "1" : "0") +
      "\" write_image=\"0\" menu_duration_fixed=\"1\" "
      "menu_duration=\"3\" " +
      p.extra + " />\n<disc_menu template=\"" + p.menuTemplate + "\" />\n" + albums + "</pictavo_project>\n";
  fs::create_directories(folder);
  if (!fs::exists(folder + "/media"))
    fs::create_directory_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  const std::string path = folder + "/table.r7m";
  std::ofstream(path) << text;
  return path;
}

// Picks the quality (the last entry is the excellent one).
std::string Quality(bool excellent) {
  return std::string("click 1029\n") + (excellent ? "key End\n" : "key Home\n") + "key Enter\n";
}

// Picks the format and the quality, ticks the image file with its path and presses Burn now; waits
// for the end.
std::string Script(Disc disc, const std::string& image, bool excellent) {
  if (disc == Disc::kDvd)
    return "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n" + Quality(excellent) +
           "click 1203\nclick 1204\ntype " + image + "\n" + BurnNow("Burning Photo Album") +
           "wait-window Pictavo 600\nkey Enter\nwait-window \"Burn Page Demo\"\n";
  const char* title = disc == Disc::kVcd ? "Writing Video CD" : "Writing SVCD";
  return std::string(
             "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\n"
             "key Enter\nwait-window \"Burn Page Demo\"\n") +
         (disc == Disc::kSvcd ? "click 1243\nkey Down\nkey Enter\n" : "key Enter\n") + Quality(excellent) +
         "click 1203\nclick 1204\ntype " + image + "\n" + BurnNow(title) +
         "wait-disabled 1186 600\nclick 2\nwait-window \"Burn Page Demo\"\n";
}

// The logged estimate: the megabytes shown ("2.9", "1,234"), the bytes they round up, the least the
// image can be.
struct Logged {
  double megabytes = -1;
  unsigned long long upper = 0, least = 0;
};
Logged LoggedEstimate(const std::vector<std::string>& log) {
  Logged logged;
  char shown[32] = {};
  for (const std::string& line : log)
    if (std::sscanf(line.c_str(), "Estimated disc size: %31[0-9.,] MB (%llu bytes, at least %llu)", shown,
                    &logged.upper, &logged.least) == 3) {
      std::string digits = shown;
      std::erase(digits, ',');
      logged.megabytes = std::stod(digits);
      return logged;
    }
  return {};
}

// Clips other than the sample's, made in the project's folder: a camera's 29.97, 23.976 and 25
// frames a second.
void MakeRateClips(const std::string& folder, const std::string& albums) {
  struct RateClip {
    const char* name;
    const char* rate;
    int seconds;
  };
  const RateClip kClips[] = {{"ntsc.mp4", "30000/1001", 8},
                             {"film.mp4", "24000/1001", 8},
                             {"pal.mp4", "25", 8},
                             {"long.mp4", "25", 250},
                             {"phone.mp4", "30000/1001", 10}};
  fs::create_directories(folder);
  for (const RateClip& c : kClips)
    if (albums.find(std::string("clips/") + c.name) != std::string::npos)
      ASSERT_TRUE(pictavo::test::MakeRateClip(folder + "/" + c.name, c.rate, c.seconds,
                                              std::string(c.name) == "phone.mp4" ? "1280x720" : "640x360"))
          << c.name;
}

// Portraits as a phone takes them (3:4), each of its own picture, made in the project's folder.
constexpr const char* kPortraitSources[] = {"testsrc2",  "mandelbrot", "cellauto",
                                            "smptebars", "rgbtestsrc", "testsrc"};
void MakePortraits(const std::string& folder) {
  fs::create_directories(folder);
  for (size_t k = 0; k < std::size(kPortraitSources); ++k)
    ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    std::string(kPortraitSources[k]) + "=size=1080x1440", "-frames:v", "1",
                                    "-q:v", "3", folder + "/portrait" + std::to_string(k + 1) + ".jpg"}))
        << kPortraitSources[k];
}

std::string Portraits(int count, int one, int two) {
  std::string text;
  for (int k = 0; k < count; ++k)
    text += "<slide path=\"portraits/portrait" + std::to_string(k % 6 + 1) + ".jpg\" one=\"" +
            std::to_string(one) + "\" two=\"" + std::to_string(two) +
            "\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\"></slide>\n";
  return text;
}

// A family's disc: a phone's clip, portraits without music, a long album with music, the albums
// with their titles and credits.
std::string FamilyAlbums() {
  return ClipAlbum("Phone", {{"clips/phone.mp4", "29.97", 10}}) +
         PhotoAlbum("Portraits", Portraits(6, 1, 4), false, false, "", true) +
         PhotoAlbum("Holiday", Slides(20, 1, 3), false, true, "", true);
}
// The same on a Video CD, which holds photo albums without music.
std::string FamilyPhotos() {
  return PhotoAlbum("Portraits", Portraits(6, 1, 4), false, false, "", true) +
         PhotoAlbum("Holiday", Slides(20, 1, 3), false, false, "", true);
}

// Photos as a phone takes them: 12 megapixels of fine detail and sensor noise, saved at a phone's
// JPEG quality; the portraits stored on their side with the EXIF orientation that turns them up,
// as a phone stores them. Made in the project's folder.
constexpr const char* kPhoneSources[] = {"mandelbrot=size=4032x3024",  "cellauto=rule=110:size=4032x3024",
                                         "testsrc2=size=4032x3024",    "life=mold=10:r=1:size=4032x3024",
                                         "smptehdbars=size=4032x3024", "rgbtestsrc=size=4032x3024"};
void MakePhonePhotos(const std::string& folder) {
  fs::create_directories(folder);
  for (size_t k = 0; k < std::size(kPhoneSources); ++k) {
    const std::string path = folder + "/phone" + std::to_string(k + 1) + ".jpg";
    ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                    kPhoneSources[k], "-frames:v", "1", "-vf",
                                    "noise=alls=4:allf=t,format=yuvj420p", "-q:v", "2", path}))
        << kPhoneSources[k];
    if (k % 2 == 1) {
      // APP1: "Exif", a little-endian TIFF header and one IFD holding orientation 6 alone.
      std::ifstream in(path, std::ios::binary);
      std::string bytes(std::istreambuf_iterator<char>(in), {});
      in.close();
      const unsigned char app1[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0,    0,    'I', 'I',
                                    42,   0,    8, 0,  0,   0,   1,   0,   0x12, 0x01, 3,   0,
                                    1,    0,    0, 0,  6,   0,   0,   0,   0,    0,    0,   0};
      bytes.insert(2, reinterpret_cast<const char*>(app1), sizeof app1);
      std::ofstream(path, std::ios::binary) << bytes;
    }
  }
}

std::string PhonePhotos(int count, int one, int two, int first = 0) {
  std::string text;
  for (int k = 0; k < count; ++k)
    text += "<slide path=\"phone/phone" + std::to_string((first + k) % 6 + 1) + ".jpg\" one=\"" +
            std::to_string(one) + "\" two=\"" + std::to_string(two) +
            "\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\"></slide>\n";
  return text;
}

// Short albums of phone photos, as a family makes them: one a day.
std::string PhoneDays(bool titles) {
  std::string albums;
  for (int a = 0; a < 5; ++a)
    albums += PhotoAlbum("Day " + std::to_string(a + 1), PhonePhotos(2, 1, 3, a), false, a == 0, "", titles);
  return albums;
}

struct Case {
  Project project;
  std::string (*albums)();
};

// The projects: one row each, every one run to its image through the burn page. The photos and
// clips are short: what is counted is the kind of each stream, not its length. The Video CD of
// many photos has 24 of them (two minutes, not ninety) in three albums.
const Case kCases[] = {
    {{"dvd-pal-mixed", Disc::kDvd, true, 1, true},
     [] {
       return PhotoAlbum("Photos", Slides(5, 1, 3), false, true) +
              PhotoAlbum("Subtitled", Slides(3, 1, 2, true), false, false) + SampleClips("Clips", 1);
     }},
    {{"dvd-ntsc-photos", Disc::kDvd, false, 1, true},
     [] { return PhotoAlbum("Photos", Slides(5, 1, 3), false, true); }},
    {{"dvd-pal-clips", Disc::kDvd, true, 1, false}, [] { return SampleClips("Clips", 4); }},
    {{"vcd-pal-stills", Disc::kVcd, true, 1, true},
     [] {
       const std::string stills = PhotoAlbum("Stills", Slides(6, 1, 4), false, false);
       return stills + stills;
     }},
    {{"svcd-ntsc-mixed", Disc::kSvcd, false, 1, true},
     [] { return PhotoAlbum("Photos", Slides(5, 1, 3), false, true) + SampleClips("Clips", 2); }},
    // The album's automatic motion draws a preset at random for each slide as it encodes, so its
    // image differs from run to run: these albums name every preset instead, each in turn, and the
    // dearest and the cheapest motions have albums of their own.
    {{"dvd-pal-every-motion", Disc::kDvd, true, 1, true},
     [] {
       std::vector<int> everyMotion;
       for (int preset = 1; preset <= 18; ++preset) everyMotion.push_back(preset);
       return PhotoAlbum("Moving", Slides(18, 1, 2, false, everyMotion), false, true);
     }},
    {{"dvd-ntsc-wide-mixed", Disc::kDvd, false, 2, true},
     [] {
       return PhotoAlbum("More", Slides(10, 1, 3, false, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18}), false,
                         true) +
              SampleClips("Clips", 3);
     }},
    {{"dvd-pal-corner-pans", Disc::kDvd, true, 1, false},
     [] {
       return PhotoAlbum("Pans", Slides(6, 1, 5, false, {15, 16}), false, false);
     }},
    {{"dvd-ntsc-turns", Disc::kDvd, false, 1, false},
     [] {
       return PhotoAlbum("Turns", Slides(6, 1, 5, false, {17, 18}), false, false);
     }},
    // Menus of many pages: six albums a page on Basic, five on Vacation. 37 albums are the fewest
    // that make seven Basic pages, the last with one album; each album costs three encodes.
    {{"dvd-basic-37-albums", Disc::kDvd, true, 1, true}, [] { return ShortAlbums(37, 1); }},
    {{"dvd-basic-25-albums", Disc::kDvd, true, 1, true}, [] { return ShortAlbums(25, 1); }},
    {{"dvd-vacation-25-albums", Disc::kDvd, true, 1, true, "69Vacation.xml"},
     [] { return ShortAlbums(25, 1); }},
    {{"vcd-ntsc-many-photos", Disc::kVcd, false, 1, true},
     [] {
       std::string albums;
       for (int a = 0; a < 3; ++a)
         albums += PhotoAlbum("Photos " + std::to_string(a + 1), Slides(8, 1, 4), false, false);
       return albums;
     }},
    // Themes lay their picture over every slide.
    {{"dvd-pal-themed", Disc::kDvd, true, 1, true},
     [] {
       return PhotoAlbum("Film", Slides(5, 1, 3), false, true, "Film Strip") +
              PhotoAlbum("Frame", Slides(5, 1, 3), false, false, "Classic Frame");
     }},
    {{"svcd-pal-themed", Disc::kSvcd, true, 1, true},
     [] {
       return PhotoAlbum("Film", Slides(5, 1, 3), false, true, "Film Strip") +
              PhotoAlbum("Holiday", Slides(5, 1, 3), false, false, "Sunny Holiday");
     }},
    // Clips of other TV systems and of film are converted to the disc's rate.
    {{"dvd-pal-ntsc-and-film-clips", Disc::kDvd, true, 1, false},
     [] {
       return ClipAlbum("Clips", {{"clips/ntsc.mp4", "29.97", 8}, {"clips/film.mp4", "23.976", 8}});
     }},
    {{"dvd-ntsc-pal-clip", Disc::kDvd, false, 1, false},
     [] {
       return ClipAlbum("Clip", {{"clips/pal.mp4", "25", 8}});
     }},
    // "Excellent quality" codes below the high quality's floor: its streams are larger.
    {{"dvd-pal-excellent", Disc::kDvd, true, 1, true, "19basic.xml", {}, true},
     [] {
       return PhotoAlbum("Photos", Slides(5, 1, 3), false, true) +
              PhotoAlbum("Moving", Slides(5, 1, 3, false, {3, 4, 7, 1}), false, false) +
              SampleClips("Clips", 1);
     }},
    {{"svcd-ntsc-excellent", Disc::kSvcd, false, 1, true, "19basic.xml", {}, true},
     [] { return PhotoAlbum("Photos", Slides(5, 1, 3), false, true) + SampleClips("Clips", 1); }},
    // A Video CD and a Super Video CD have their menu whatever the DVD menu option says.
    {{"vcd-pal-menu-off", Disc::kVcd, true, 1, false},
     [] { return PhotoAlbum("Stills", Slides(6, 1, 4), false, false); }},
    {{"svcd-pal-menu-off", Disc::kSvcd, true, 1, false},
     [] { return PhotoAlbum("Photos", Slides(10, 1, 3), false, true) + SampleClips("Clips", 1); }},
    // A family's disc on each disc type and TV system.
    {{"dvd-pal-wide-family", Disc::kDvd, true, 2, true}, FamilyAlbums},
    {{"dvd-ntsc-family", Disc::kDvd, false, 1, true}, FamilyAlbums},
    {{"svcd-pal-family", Disc::kSvcd, true, 1, true}, FamilyAlbums},
    {{"vcd-ntsc-family", Disc::kVcd, false, 1, true}, FamilyPhotos},
    // A phone's photos: one album, short albums a day each, with and without titles.
    {{"dvd-pal-phone-photos", Disc::kDvd, true, 1, true},
     [] { return PhotoAlbum("Phone", PhonePhotos(8, 1, 3), false, false); }},
    {{"dvd-pal-phone-days", Disc::kDvd, true, 1, true}, [] { return PhoneDays(false); }},
    {{"dvd-ntsc-phone-days", Disc::kDvd, false, 1, true}, [] { return PhoneDays(false); }},
    {{"dvd-ntsc-phone-days-titled", Disc::kDvd, false, 1, true}, [] { return PhoneDays(true); }},
    {{"dvd-pal-phone-family", Disc::kDvd, true, 1, true},
     [] {
       return ClipAlbum("Phone", {{"clips/phone.mp4", "29.97", 10}}) +
              PhotoAlbum("Portraits", PhonePhotos(6, 1, 4), false, false) +
              PhotoAlbum("Holiday", Slides(20, 1, 3), false, true);
     }},
    // A long clip, measured in more stretches than a short one.
    {{"dvd-pal-long-clip", Disc::kDvd, true, 1, false},
     [] {
       return ClipAlbum("Long", {{"clips/long.mp4", "25", 250}});
     }},
};

class DiscSizeTable : public ::testing::TestWithParam<Case> {};

// Makes the project's image from the burn page and holds the logged estimate against it: never
// below the image, at most a quarter above it.
TEST_P(DiscSizeTable, EstimateIsNeverBelowTheImageAndAtMostAQuarterAbove) {
  const Case& c = GetParam();
  BurnPageRun run;
  const std::string folder = run.Folder() + "/project";
  const std::string albums = c.albums();
  if (albums.find("\"clips/") != std::string::npos)
    ASSERT_NO_FATAL_FAILURE(MakeRateClips(folder + "/clips", albums));
  if (albums.find("\"portraits/") != std::string::npos)
    ASSERT_NO_FATAL_FAILURE(MakePortraits(folder + "/portraits"));
  if (albums.find("\"phone/") != std::string::npos)
    ASSERT_NO_FATAL_FAILURE(MakePhonePhotos(folder + "/phone"));
  const std::string project = WriteProject(folder, c.project, albums);
  const bool dvd = c.project.disc == Disc::kDvd;
  const std::string image = run.Folder() + (dvd ? "/out/table.iso" : "/out/table.cue");
  fs::create_directories(run.Folder() + "/out");
  ASSERT_TRUE(run.Run(Script(c.project.disc, image, c.project.excellent), {}, project))
      << "the job did not run to its end";
  const std::string written = dvd ? image : run.Folder() + "/out/table.bin";
  ASSERT_TRUE(fs::exists(written)) << "no image was written";
  const double bytes = static_cast<double>(fs::file_size(written));
  const Logged estimate = LoggedEstimate(run.log);
  ASSERT_GT(estimate.megabytes, 0) << "no estimate was logged";
  // The estimate's bytes, which the capacity question compares, hold the rule; the figure shown in
  // megabytes of 1,048,576 bytes rounds them up (to a tenth below 10 MB, else to a whole one), so
  // it is never below the image either, and a small image is not shown as a megabyte more.
  const double upper = static_cast<double>(estimate.upper);
  const double shown = estimate.megabytes * 1048576.0;
  const double step = upper < 10 * 1048576.0 ? 104857.6 : 1048576.0;
  std::printf("%-28s image %11.0f bytes, estimate %11.0f (%.2f), at least %.2f, shown %g MB (%.2f)\n",
              c.project.name, bytes, upper, upper / bytes, static_cast<double>(estimate.least) / bytes,
              estimate.megabytes, shown / bytes);
  EXPECT_GE(upper, bytes) << "the estimate is below the image";
  EXPECT_LE(upper, bytes * 1.25) << "the estimate is more than a quarter above the image";
  EXPECT_LE(static_cast<double>(estimate.least), bytes) << "the image is below the least the estimate says";
  EXPECT_GE(shown, bytes) << "the figure shown is below the image";
  EXPECT_LT(shown - upper, step) << "the figure shown is more than the estimate rounded up";
}

INSTANTIATE_TEST_SUITE_P(Projects, DiscSizeTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.project.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The project of the capacity question: an extra file of 24 MB and the originals (1 MB) beside
// 12 seconds of moving photos with music (about 7 MB by the estimate: 33 MB shown, at least 31 MB;
// the image is 31 MB, and the whole multiplied by 1.2 would be 38 MB), on blank DVD+R media of
// these sectors.
constexpr uint64_t kExtraFileBytes = 24000000;
constexpr int kFitsSectors = 16700;        // 34.2 MB: fits, with the margin on the video alone
constexpr int kMayNotFitSectors = 15750;   // 32.3 MB: within the video's margin
constexpr int kWillNotFitSectors = 14000;  // 28.7 MB: below even the least the image can be

}  // namespace

// Nothing is encoded for a disc that cannot hold the project: the user reads both figures first.
TEST(DiscFitBeforeEncoding, TooManyTitlesOrTooSmallAMediumStopBeforeAnyEncode) {
  const std::string one = PhotoAlbum("One", Slides(1, 1, 1), false, false);
  std::string hundred;
  for (int a = 0; a < 100; ++a) hundred += one;
  struct Case {
    const char* name;
    const char* medium;  // the virtual recorder's disc; burning when it is a blank DVD
    std::string albums;
    const char* box;
    const char* answer;  // the button pressed in the box
    const char* said;    // how the box's text starts
    const char* logged;
  };
  const Case cases[] = {
      {"titles", kWrittenCdRw, hundred, "DVD titles", "key Enter\n",
       "This project has 100 albums, and a DVD holds at most 99 titles",
       "The project has 100 albums, more than the 99 titles of a DVD; nothing was encoded."},
      {"small-medium", "version=1\nmedium=DVD+R\nblank=1\ncapacity=1000\n", one + one, "Disc capacity",
       "click 7\n", "and the disc in the recorder holds 1.9 MB.",
       "The user stopped before encoding: the disc is too small."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BurnPageRun run(c.medium);
    const bool burn = std::string(c.medium).find("DVD") != std::string::npos;
    const Project shape{c.name, Disc::kDvd, true, 1, true};
    const std::string project = WriteProject(run.Folder() + "/project", shape, c.albums, burn);
    const std::string image = run.Folder() + "/out/fit.iso";
    const std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n" +
                               std::string(burn ? "" : "click 1203\nclick 1204\ntype " + image + "\n") +
                               BurnNow(c.box) + Shot(std::string("fit-") + c.name, c.box) + c.answer +
                               "wait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project));
    EXPECT_TRUE(run.Logged(c.logged));
    EXPECT_FALSE(run.Logged("Encode album(photo) no. 1 start..."));
    EXPECT_FALSE(fs::exists(image));
  }
}

// Going on past the question onto a medium too small: the burn says that, not "take another disc".
TEST(DiscFitBeforeEncoding, ABurnOnATooSmallMediumSaysSo) {
  BurnPageRun run("version=1\nmedium=DVD+R\nblank=1\ncapacity=1000\n");
  const Project shape{"small", Disc::kDvd, true, 1, false};
  const std::string project =
      WriteProject(run.Folder() + "/project", shape, PhotoAlbum("One", Slides(2, 1, 2), false, false), true);
  const std::string script = "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n" +
                             BurnNow("Disc capacity") + "click 6\nwait-window \"Writing DVD\" 600\n" +
                             Shot("fit-small-medium-burn", "Writing DVD") +
                             "key Enter\nwait-window \"Burning Photo Album\"\nwait-text 2 Close\nclick 2\n"
                             "wait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  EXPECT_TRUE(run.Logged("The user goes on past the disc's capacity."));
  const auto told = std::find_if(run.log.begin(), run.log.end(), [](const std::string& line) {
    return line.rfind("ERROR: The DVD does not fit on the disc in the recorder: it needs ", 0) == 0;
  });
  ASSERT_NE(told, run.log.end());
  EXPECT_NE(told->find("and the disc holds 1.9 MB."), std::string::npos) << *told;
  for (const std::string& line : run.log)
    EXPECT_EQ(line.find("take another disc"), std::string::npos) << line;
  EXPECT_EQ(run.Medium().find("blank=0"), std::string::npos) << "the disc was written";
}

// The files copied beside the video count at their size, the margin only on what is estimated: a
// project that fits the disc in the recorder is asked nothing and burned. Over the capacity the
// question says what is known: "may not fit" while the capacity lies within the estimate's margin,
// "will not fit" when even the least the image can be is over it.
TEST(DiscFitBeforeEncoding, KnownFilesCountAtTheirSizeAndTheQuestionSaysWhatIsKnown) {
  struct Case {
    const char* name;
    int capacitySectors;  // of the blank DVD+R in the recorder
    const char* words;    // in the question; null: no question, the disc is burned
  };
  const Case cases[] = {
      {"fits", kFitsSectors, nullptr},
      {"may-not-fit", kMayNotFitSectors, "may not fit"},
      {"will-not-fit", kWillNotFitSectors, "will not fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BurnPageRun run(
        ("version=1\nmedium=DVD+R\nblank=1\ncapacity=" + std::to_string(c.capacitySectors) + "\n").c_str());
    const std::string folder = run.Folder() + "/project";
    fs::create_directories(folder);
    // An extra file of known size, far larger than the video.
    const std::string extra = folder + "/archive.bin";
    std::ofstream(extra).close();
    fs::resize_file(extra, kExtraFileBytes);
    const Project shape{
        c.name, Disc::kDvd, true, 1, false, "19basic.xml", "save_originals=\"1\" save_extra_files=\"1\""};
    std::string albums = PhotoAlbum("Trip", Slides(4, 1, 2, false, {3, 4}), false, true);
    albums += "<extra_files folder=\"ExtraFiles\"><file path=\"archive.bin\"/></extra_files>\n";
    const std::string project = WriteProject(folder, shape, albums, true);
    const std::string start = "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\n";
    const std::string script =
        c.words == nullptr ? start + BurnNow("Pictavo", 240) + Shot("fit-known-files-burned", "Pictavo") +
                                 "key Enter\nwait-window \"Burn Page Demo\"\n"
                           : start + BurnNow("Disc capacity") +
                                 Shot(std::string("fit-known-files-") + c.name, "Disc capacity") +
                                 "click 7\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project));
    const auto asked = std::find_if(run.log.begin(), run.log.end(), [](const std::string& line) {
      return line.rfind("The estimate (", 0) == 0;
    });
    if (c.words == nullptr) {
      EXPECT_EQ(asked, run.log.end()) << *asked;
      EXPECT_TRUE(run.Logged("Burn to disc finished!"));
      continue;
    }
    ASSERT_NE(asked, run.log.end()) << "the capacity question was not asked";
    EXPECT_NE(asked->find(std::string("it ") + c.words), std::string::npos) << *asked;
    EXPECT_TRUE(run.Logged("The user stopped before encoding: the disc is too small."));
    EXPECT_FALSE(run.Logged("Encode album(photo) no. 1 start..."));
  }
}
