// Round things stay round on the TV: a video album of a clip showing a red disk is made into a
// disc from the burn page of the demonstration host, as a user makes it, and read back from the
// image with outside readers (libdvdread for a DVD, the BIN's form 2 payload for a Super Video
// CD). ffmpeg decodes the album's picture and the menu's first frame; the disk's width over its
// height as a TV shows it (the stream's display aspect counted) is 1 within 3 %, in the album
// and in the album's thumbnail on the menu; the picture is upright (its blue top bar above the
// disk) and in its own shape. The clips are small and short, square-pixel or anamorphic, 4:3 or
// 16:9, or a phone's upright clip stored on its side with a display matrix; the projects PAL or
// NTSC, 4:3 or 16:9.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/MarkedClip.h"
#include "tests/support/dvdwalk/DvdLayout.h"
#include "tests/support/dvdwalk/DvdWalk.h"

namespace {

using namespace burnpage;
using pictavo::test::Capture;
using pictavo::test::ReadWholeFile;

constexpr size_t kRaw = 2352;

using pictavo::test::MarkedClip;

std::string MakeClip(const std::string& folder, const MarkedClip& clip) {
  const std::string path = folder + "/clip.mp4";
  EXPECT_TRUE(pictavo::test::MakeMarkedClip(path, clip));
  return path;
}

std::string Project(const std::string& folder, const std::string& clip, const MarkedClip& c, bool pal,
                    int aspect) {
  const std::string path = folder + "/round.r7m";
  std::ofstream(path)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\""
      << (pal ? 1 : 0) << "\" crop=\"0\" crop_ratio=\"5\" aspect=\"" << aspect
      << "\" dvd_menu=\"1\" playback_mode=\"0\" slideshow_after_menu=\"0\" volume_label=\"ROUND\" "
         "write=\"1\" "
         "burn_to_disc=\"0\" write_image=\"0\" menu_duration_fixed=\"1\" menu_duration=\"1\" />\n"
         "  <disc_menu template=\"19basic.xml\" />\n"
         "  <album kind=\"video\" name=\"Disk\" field_order=\"0\">\n"
         "    <clip path=\""
      << clip << "\" width=\"" << c.width << "\" height=\"" << c.height
      << "\" fps=\"25\" audio=\"0\" duration=\"1000\" start=\"0\" end=\"1000\" />\n"
         "  </album>\n</pictavo_project>\n";
  return path;
}

// The marks of a decoded frame (tests/support/MarkedClip.h), the disk's shape and the picture's
// as the TV shows them (the stream's display aspect counted).
struct Shape {
  pictavo::test::Marks marks;
  double round = 0;     // the disk's width over height
  double heightPx = 0;  // the disk's height in frame lines
  std::string dar;      // the stream's display aspect
  int width = 0;        // the frame's
};

Shape MeasureDisk(const std::string& stream, const std::string& scratch,
                  const std::vector<std::string>& seek) {
  Shape shape;
  const std::string probe = Capture({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                     "stream=width,height,display_aspect_ratio", "-of", "csv=p=0", stream});
  std::smatch m;
  if (!std::regex_search(probe, m, std::regex(R"((\d+),(\d+),(\d+):(\d+))"))) {
    ADD_FAILURE() << "no video in " << stream << ": " << probe;
    return shape;
  }
  const int width = std::stoi(m[1]), height = std::stoi(m[2]);
  shape.dar = m[3].str() + ":" + m[4].str();
  shape.width = width;
  const double pixelAspect = std::stod(m[3]) / std::stod(m[4]) * height / width;
  const std::string raw = scratch + "/frame.rgb";
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  args.insert(args.end(), seek.begin(), seek.end());
  for (const std::string& a :
       {std::string("-i"), stream, std::string("-frames:v"), std::string("1"), std::string("-f"),
        std::string("rawvideo"), std::string("-pix_fmt"), std::string("rgb24"), raw})
    args.push_back(a);
  if (!pictavo::test::Run(args)) {
    ADD_FAILURE() << "ffmpeg cannot decode " << stream;
    return shape;
  }
  const std::string rgb = ReadWholeFile(raw);
  if (rgb.size() != size_t(width) * height * 3) {
    ADD_FAILURE() << "frame of " << rgb.size() << " bytes";
    return shape;
  }
  shape.marks = pictavo::test::MeasureMarks(reinterpret_cast<const unsigned char*>(rgb.data()), width * 3,
                                            pixelAspect, 0, 0, width, height);
  shape.round = shape.marks.round;
  shape.heightPx = shape.marks.heightPx;
  return shape;
}

// The form 2 payload of a file of track 1 (its name a pattern found in isoinfo's listing), read
// from the BIN.
std::string Form2FileOfTrack1(const std::string& cue, const std::string& scratch, const std::string& name) {
  const std::string info = Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", cue});
  std::smatch m;
  if (!std::regex_search(info, m, std::regex(R"(ISO 9660: (\d+) blocks)"))) return {};
  const std::string iso = scratch + "/track1.iso";
  if (!pictavo::test::Run({"cd-read", "--mode", "m2f1", "--start", "0", "--number", m[1].str(), "--cue-file",
                           cue, "--output-file", iso}))
    return {};
  const std::string listing = Capture({"isoinfo", "-i", iso, "-l"});
  if (!std::regex_search(listing, m,
                         std::regex(R"(\s(\d+)\s+[A-Za-z]{3}\s+\d+\s+\d+\s+\[\s*(\d+)\s+\d+\]\s+)" + name)))
    return {};
  const uint64_t size = std::stoull(m[1]), first = std::stoull(m[2]);
  const std::string bin = ReadWholeFile(fs::path(cue).replace_extension(".BIN").string());
  std::string out;
  for (uint64_t s = first; s < first + (size + 2047) / 2048 && (s + 1) * kRaw <= bin.size(); ++s)
    out.append(bin, s * kRaw + 24, 2324);
  return out;
}

// The form 2 payload of track `track`, from its first sector to the next track's.
std::string TrackPayload(const std::string& cue, int track) {
  const std::string info = Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", cue});
  std::vector<uint64_t> starts;
  const std::regex row(R"(\n\s*(\d+): \d\d:\d\d:\d\d\s+(\d+))");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), row); it != std::sregex_iterator(); ++it)
    starts.push_back(std::stoull((*it)[2]));
  if (starts.size() < static_cast<size_t>(track) + 1) return {};
  const std::string raw = ReadWholeFile(fs::path(cue).replace_extension(".BIN").string());
  std::string out;
  for (uint64_t s = starts[track - 1]; s < starts[track] && (s + 1) * kRaw <= raw.size(); ++s)
    out.append(raw, s * kRaw + 24, 2324);
  return out;
}

void Save(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Case {
  const char* name;
  bool dvd, pal;
  int aspect;  // the project's aspect correction: 1 4:3, 2 16:9
  MarkedClip clip;
};

constexpr MarkedClip kClip43{160, 120, 1.0, "1"};
constexpr MarkedClip kClip169{192, 108, 1.0, "1"};
constexpr MarkedClip kAnamorphic169{144, 108, 4.0 / 3.0, "4/3"};  // coded 4:3, shown 16:9
constexpr MarkedClip kPhone{108, 192, 1.0, "1", true};            // upright, stored on its side

const Case kCases[] = {
    {"dvd-pal-4x3", true, true, 1, kClip169},     {"dvd-ntsc-4x3", true, false, 1, kAnamorphic169},
    {"dvd-pal-16x9", true, true, 2, kClip43},     {"dvd-ntsc-16x9", true, false, 2, kClip169},
    {"svcd-pal", false, true, 1, kAnamorphic169}, {"svcd-ntsc", false, false, 1, kClip43},
    {"dvd-pal-4x3-phone", true, true, 1, kPhone}, {"dvd-ntsc-16x9-phone", true, false, 2, kPhone},
    {"svcd-ntsc-phone", false, false, 1, kPhone},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class DiscPictureShape : public ::testing::TestWithParam<Case> {};

TEST_P(DiscPictureShape, ARoundDiskStaysRoundInTheAlbumAndItsThumbnail) {
  const Case& c = GetParam();
  BurnPageRun run("version=1\nmedium=CD-R\nblank=1\n");
  const std::string clip = MakeClip(run.Folder(), c.clip);
  const std::string project = Project(run.Folder(), clip, c.clip, c.pal, c.aspect);
  fs::create_directories(run.Folder() + "/out");
  const std::string wanted = c.aspect == 2 ? "16:9" : "4:3";

  std::string album, menu;
  if (c.dvd) {
    // The disc-menu page first, as the user designs the menu (its snapshot lies beside the disc's
    // first menu frame).
    if (c.pal)
      ASSERT_TRUE(run.Run("wait-window \"Burn Page Demo\"\n" + Shot(std::string(c.name) + "-menu-page"),
                          {"--page", "menu"}, project));
    const std::string image = run.Folder() + "/out/round.iso";
    ASSERT_TRUE(run.Run(BurnDvdImageScript(image), {}, project));
    ASSERT_TRUE(fs::exists(image)) << "no image";
    pictavo::test::DvdWalk walk;
    ASSERT_EQ(walk.Open(image), "");
    const pictavo::test::DvdPlace first = walk.FirstPlay();
    EXPECT_TRUE(first.IsMenu(1)) << Describe(first);
    EXPECT_TRUE(walk.PressButton(1).IsTitle(1));
    album = run.Folder() + "/VTS_01_1.VOB";
    Save(album, pictavo::test::ReadDvdVobs(image, 1, false));
    menu = run.Folder() + "/VIDEO_TS.VOB";
    Save(menu, pictavo::test::ReadDvdVobs(image, 0, true));
  } else {
    const std::string cue = run.Folder() + "/out/ROUND.CUE";
    const std::string script =
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Down\nwait-window Tips\nkey Enter\n"
        "wait-window \"Burn Page Demo\"\nclick 1243\nkey Down\nkey Enter\nclick 1203\nclick 1204\n"
        "type " +
        cue + "\n" + BurnNow("Writing SVCD") +
        "wait-disabled 1186 420\nclick 2\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, project));
    ASSERT_TRUE(fs::exists(cue)) << "no image";
    // Track 2 is the album; the menu page is the first segment item (ITEM0001.MPG on a Super
    // Video CD).
    album = run.Folder() + "/album.mpg";
    Save(album, TrackPayload(cue, 2));
    menu = run.Folder() + "/ITEM0001.MPG";
    Save(menu, Form2FileOfTrack1(cue, run.Folder(), R"(ITEM0001\.(DAT|MPG))"));
  }
  ASSERT_GT(fs::file_size(album), 0u);
  ASSERT_GT(fs::file_size(menu), 0u);

  const Shape inAlbum = MeasureDisk(album, run.Folder(), {"-ss", "0.5"});
  EXPECT_EQ(inAlbum.dar, wanted);
  EXPECT_NEAR(inAlbum.round, 1.0, 0.03) << "album";
  // The clip fills the frame's height or width: the disk is no speck.
  EXPECT_GT(inAlbum.heightPx, c.pal ? 150 : 120) << "album";
  // Upright (its top bar above the disk), in its own shape.
  EXPECT_TRUE(inAlbum.marks.Upright(inAlbum.width * 0.02)) << "album";
  EXPECT_NEAR(inAlbum.marks.shape, double(c.clip.width) * c.clip.sar / c.clip.height,
              0.03 * inAlbum.marks.shape)
      << "album";
  if (c.dvd && c.pal)
    pictavo::test::Run(
        {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", menu, "-frames:v", "1", "-vf",
         "scale=iw*sar:ih,setsar=1", "-update", "1",
         pictavo::test::SnapshotPath("burn-page-demo-" + std::string(c.name) + "-disc-menu.png")});
  const Shape inMenu = MeasureDisk(menu, run.Folder(), {});
  // A Super Video CD's menu is 4:3 as the project; a DVD's as the project's aspect.
  EXPECT_EQ(inMenu.dar, wanted) << "menu";
  // The menu cuts the thumbnail to its box, the bar with it: the clip tiles' test shows which way
  // up the same thumbnail is.
  EXPECT_NEAR(inMenu.round, 1.0, 0.03) << "thumbnail";
  std::printf("%s: album %.3f (%s, %.0f lines), thumbnail %.3f (%s, %.0f lines)\n", c.name, inAlbum.round,
              inAlbum.dar.c_str(), inAlbum.heightPx, inMenu.round, inMenu.dar.c_str(), inMenu.heightPx);
}

INSTANTIATE_TEST_SUITE_P(Formats, DiscPictureShape, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
