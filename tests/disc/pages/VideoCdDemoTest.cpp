// Video CD and Super Video CD from the burn page of the demonstration host, as a user makes them:
// the sample project into an image, onto the virtual recorder, and onto a disc too small for it.
// The images are judged by general readers (cd-info, cd-read, isoinfo, ffprobe) and the sector
// checker of the image engine's tests.
#include <gtest/gtest.h>

#include <regex>

#include "disc/engines/Mode2Sector.h"
#include "tests/disc/engines/SectorChecker.h"
#include "tests/disc/pages/BurnPageRun.h"
#include "tests/support/CutFont.h"
#include "tests/support/SoundLevel.h"

namespace {

using namespace burnpage;
using pictavo::test::Capture;
using pictavo::test::ReadWholeFile;

constexpr size_t kRaw = 2352;
const char* const kBlankCdR = "version=1\nmedium=CD-R\nblank=1\n";
const std::vector<std::string> kPhotos = {"beach_landscape.jpg", "tower_portrait.jpg", "valley_large.jpg",
                                          "bars_small.jpg", "wide_panorama.jpg"};

std::string Media(const std::string& name) {
  return std::string(PICTAVO_SOURCE_DIR) + "/samples/media/" + name;
}

// Burn now on a Video CD of a project with music (the sample's): what the disc leaves out is said
// first, and the user goes on.
const std::string kBurnVideoCd = BurnNow("Video CD") + "key Enter\n";

// Picks an output format in the page's list (`downs` steps from the top); a Video-CD format
// shows its hint first.
std::string PickFormat(int downs) {
  std::string s = "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\n";
  for (int k = 0; k < downs; ++k) s += "key Down\n";
  s += "wait-window Tips\n";
  return s;
}

// The steps after Burn now: the dialog, shown once the photos are measured, runs to its end state,
// which is kept as a snapshot.
std::string RunToEnd(const std::string& shot, const std::string& title = "Writing Video CD") {
  return AfterMeasuring(title) + Shot(shot + "-running", title.c_str()) + "wait-disabled 1186 420\n" +
         Shot(shot + "-end", title.c_str());
}

struct Image {
  std::string cue, bin, iso, folder;
  uint32_t isoBlocks = 0;
};

Image ReadTrack1(const std::string& cue) {
  Image image;
  image.cue = cue;
  image.folder = fs::path(cue).parent_path();
  image.bin = (fs::path(cue).replace_extension(".BIN")).string();
  const std::string info = Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", cue});
  std::smatch m;
  if (std::regex_search(info, m, std::regex(R"(ISO 9660: (\d+) blocks)"))) image.isoBlocks = std::stoul(m[1]);
  image.iso = image.folder + "/track1.iso";
  EXPECT_TRUE(
      pictavo::test::Run({"cd-read", "--mode", "m2f1", "--start", "0", "--number",
                          std::to_string(image.isoBlocks), "--cue-file", cue, "--output-file", image.iso}));
  return image;
}

// The form 2 payload of a file of track 1, read from the BIN at the extent the directory gives.
std::string Form2File(const Image& image, const std::string& listing, const std::string& name) {
  std::smatch m;
  const std::regex line(R"(\s(\d+)\s+[A-Za-z]{3}\s+\d+\s+\d+\s+\[\s*(\d+)\s+\d+\]\s+)" + name);
  if (!std::regex_search(listing, m, line)) {
    ADD_FAILURE() << name << " not listed\n" << listing;
    return {};
  }
  const uint64_t size = std::stoull(m[1]), first = std::stoull(m[2]);
  const std::string bin = ReadWholeFile(image.bin);
  std::string out;
  for (uint64_t s = first; s < first + (size + 2047) / 2048 && (s + 1) * kRaw <= bin.size(); ++s)
    out.append(bin, s * kRaw + 24, 2324);
  return out;
}

}  // namespace

TEST(VideoCdDemo, StillImagesDiscAsImageFiles) {
  BurnPageRun run(kBlankCdR);
  const std::string cue = run.Folder() + "/out/Holiday Disc.CUE";
  fs::create_directories(run.Folder() + "/out");
  const std::string script = PickFormat(1) + Shot("vcd-hint", "Tips") +
                             "key Enter\nwait-window \"Burn Page Demo\"\nkey Enter\n"
                             "click 1138 " +
                             kFileSystemTab + "\nclick 1160\nclick 1199\nclick 1203\nclick 1204\ntype " +
                             cue + "\n" + Shot("vcd-ready") + kBurnVideoCd + RunToEnd("vcd") +
                             "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, run.SampleCopy()));
  run.ExpectInOrder({"Writing Video CD: Encoding album images...",
                     "Writing Video CD: Encoding album no. 1 ...",
                     "Writing Video CD: Encoding album photos...",
                     "Writing Video CD: Encoding album images finished successfully.",
                     "Writing Video CD: Encoding disc menu....", "Writing Video CD: Encoding disc menu end.",
                     "Writing Video CD: Writing data to disc image file...",
                     "Writing Video CD: Disc image file was successfully written to: " + cue});
  ASSERT_TRUE(fs::exists(cue));
  const Image image = ReadTrack1(cue);
  ASSERT_GT(image.isoBlocks, 0u);
  const std::string info = Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", cue});
  EXPECT_NE(info.find("CD-ROM Track List (1 - 2)"), std::string::npos) << info;
  EXPECT_NE(info.find("Video CD"), std::string::npos) << info;

  const std::string bin = ReadWholeFile(image.bin);
  ASSERT_EQ(bin.size() % kRaw, 0u);
  for (uint32_t s = 0; s < bin.size() / kRaw; ++s)
    ASSERT_EQ(sectorcheck::Check(reinterpret_cast<const uint8_t*>(bin.data()) + s * kRaw, s), "") << s;

  // One segment play item for the menu page (motion with sound), then one still item per photo:
  // the INFO file's content byte of each item's first unit says which.
  const std::string infoFile = Capture({"isoinfo", "-i", image.iso, "-x", "/VCD/INFO.VCD;1"});
  ASSERT_EQ(infoFile.size(), 2048u);
  const std::string listing = Capture({"isoinfo", "-i", image.iso, "-l"});
  const std::regex itemName("ITEM\\d{4}\\.DAT");
  const auto items =
      std::distance(std::sregex_iterator(listing.begin(), listing.end(), itemName), std::sregex_iterator());
  EXPECT_EQ(items, long(kPhotos.size()) + 1) << listing;
  int unit = 0;  // items are named by their first unit
  for (int item = 1; item <= int(kPhotos.size()) + 1; ++item) {
    char name[32];
    std::snprintf(name, sizeof(name), "ITEM%04d.DAT", unit + 1);
    const std::string payload = Form2File(image, listing, name);
    const std::string copy = run.Folder() + "/" + name;
    std::ofstream(copy, std::ios::binary) << payload;
    const std::string probe = Capture(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,id", "-of", "csv=p=0", copy});
    if (item == 1) {
      EXPECT_EQ(uint8_t(infoFile[56 + unit]), 0x1E) << name;  // PAL motion, stereo sound
      EXPECT_NE(probe.find("mpeg1video,352,0x1e0"), std::string::npos) << name << "\n" << probe;
      EXPECT_NE(probe.find("mp2"), std::string::npos) << name << "\n" << probe;
    } else {
      EXPECT_EQ(uint8_t(infoFile[56 + unit]), 0x18) << name;  // PAL still, both pictures
      EXPECT_NE(probe.find("mpeg1video,352,0x1e1"), std::string::npos) << name << "\n" << probe;
      EXPECT_NE(probe.find("mpeg1video,704,0x1e2"), std::string::npos) << name << "\n" << probe;
    }
    unit += int((payload.size() / 2324 + 149) / 150);  // a unit is 150 sectors
  }
  EXPECT_EQ(unit, uint8_t(infoFile[54]) << 8 | uint8_t(infoFile[55]));
  // The originals, byte for byte.
  for (size_t k = 0; k < kPhotos.size(); ++k) {
    std::string upper = kPhotos[k];
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    char path[96];
    std::snprintf(path, sizeof(path), "/PHOTO FILES/ALBUM_01/%02zu_%s;1", k + 1, upper.c_str());
    EXPECT_EQ(Capture({"isoinfo", "-i", image.iso, "-x", path}), ReadWholeFile(Media(kPhotos[k]))) << path;
  }
}

// Extra files of a project that names no folder for them land in "ExtraFiles", as on a DVD, not
// in the disc's root.
TEST(VideoCdDemo, ExtraFilesWithoutAFolderNameGoToExtraFiles) {
  BurnPageRun run(kBlankCdR);
  const std::string notes = run.Folder() + "/notes.txt";
  std::ofstream(notes) << "Ann & Bob's holiday\n";
  std::string text = ReadWholeFile(run.SampleCopy());
  text.replace(text.find("dvd_menu=\"1\""), 12, "dvd_menu=\"1\" save_extra_files=\"1\"");
  text.replace(
      text.find("  <album "), 0,
      "  <extra_files folder=\"\"><file path=\"" + notes + "\" abs=\"" + notes + "\"/></extra_files>\n");
  std::ofstream(run.SampleCopy()) << text;
  const std::string cue = run.Folder() + "/out/extra.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string script = PickFormat(1) +
                             "key Enter\nwait-window \"Burn Page Demo\"\nkey Enter\n"
                             "click 1199\nclick 1203\nclick 1204\ntype " +
                             cue + "\n" + kBurnVideoCd + RunToEnd("vcd-extra-files") +
                             "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, run.SampleCopy()));
  ASSERT_TRUE(fs::exists(cue));
  const Image image = ReadTrack1(cue);
  const std::string files = Capture({"isoinfo", "-i", image.iso, "-f"});
  EXPECT_NE(files.find("/EXTRAFILES/01_NOTES.TXT"), std::string::npos) << files;
  EXPECT_EQ(files.find("\n/01_NOTES.TXT"), std::string::npos) << files;
}

// Burn and image to the virtual recorder: the congratulation; the recorder got the BIN's sectors.
TEST(VideoCdDemo, SuperVideoCdBurnedAndWritten) {
  BurnPageRun run(kBlankCdR);
  const std::string cue = run.Folder() + "/out/Holiday.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string script =
      PickFormat(1) + "key Enter\nwait-window \"Burn Page Demo\"\nclick 1243\nkey Down\nkey Enter\n" +
      "click 1203\nclick 1204\ntype " + cue + "\n" + Shot("svcd-ready") + "click 1245\n" +
      RunToEnd("svcd", "Writing SVCD") + "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, run.SampleCopy()));
  run.ExpectInOrder(
      {"SVCD Slideshow duration:42 seconds", "Encoding audio finished.",
       "Writing Video CD: Encoding album no. 1 finished successfully.",
       "Writing Video CD: Encoding disc menu end.", "Writing Video CD: Writing CD...",
       "Writing Video CD: Congratulations! Your photo album CD has been made. You may play it on TV "
       "with DVD/VCD player."});
  for (const std::string& line : run.log)
    EXPECT_EQ(line.find("Disc image file was successfully"), std::string::npos);
  const std::string bin = ReadWholeFile(run.Folder() + "/out/Holiday.bin");
  std::string recorded = ReadWholeFile(run.RecorderFolder() + "/recorded.bin");
  ASSERT_GT(bin.size(), 0u);
  ASSERT_EQ(recorded.size(), bin.size());
  // The recorder takes raw sectors scrambled.
  for (size_t at = 0; at < recorded.size(); at += kRaw)
    ScrambleSector(reinterpret_cast<uint8_t*>(&recorded[at]));
  EXPECT_TRUE(recorded == bin);
  const std::string info = Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", cue});
  EXPECT_NE(info.find("CD-ROM Track List (1 - 2)"), std::string::npos) << info;
}

// A disc smaller than the image: asked before encoding with both figures; stopping there encodes
// nothing, going on ends in the space message, whose figures are rounded as the question's (the
// disc's 600 sectors held are 1.3 MB in both, not a whole "1 MB"). Either way no image files,
// nothing recorded.
TEST(VideoCdDemo, DiscTooSmallLeavesNothing) {
  struct Case {
    const char* name;
    const char* answer;  // to the capacity question: No (the default) or Yes
    bool goOn;
  };
  const Case cases[] = {{"stop", "key Enter\n", false}, {"go-on", "click 6\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BurnPageRun run("version=1\nmedium=CD-R\nblank=1\ncapacity=600\n");
    const std::string cue = run.Folder() + "/out/Small.cue";
    fs::create_directories(run.Folder() + "/out");
    const bool goOn = c.goOn;
    const std::string script =
        PickFormat(1) + "key Enter\nwait-window \"Burn Page Demo\"\nkey Enter\n" +
        "click 1203\nclick 1204\ntype " + cue + "\n" + kBurnVideoCd + "wait-window \"Disc capacity\" 300\n" +
        Shot(std::string("vcd-disc-too-small-") + c.name, "Disc capacity") + c.answer +
        (goOn ? "wait-window \"Disc Space Error\" 300\nwait-text 0xFFFF \"Disc capacity: 1.3 MB\" 10\n" +
                    Shot("vcd-disc-too-small", "Disc Space Error") +
                    "key Enter\nwait-gone \"Writing Video CD\"\n"
              : std::string()) +
        "wait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, run.SampleCopy()));
    const auto asked = std::find_if(run.log.begin(), run.log.end(), [](const std::string& line) {
      return line.rfind("The estimate (", 0) == 0 &&
             line.find("the disc in the recorder") != std::string::npos;
    });
    ASSERT_NE(asked, run.log.end()) << "the capacity question was not asked";
    EXPECT_NE(asked->find("the disc in the recorder (1.3 MB)"), std::string::npos) << *asked;
    const bool encoded = std::any_of(run.log.begin(), run.log.end(), [](const std::string& line) {
      return line.rfind("Video CD job: cue", 0) == 0;
    });
    EXPECT_EQ(encoded, goOn);
    EXPECT_TRUE(fs::is_empty(run.Folder() + "/out"));
    EXPECT_FALSE(fs::exists(run.RecorderFolder() + "/recorded.bin"));
    EXPECT_NE(run.Medium().find("blank=1"), std::string::npos) << run.Medium();
  }
}

namespace {

// Every file below `folder` whose name ends in one of `endings`.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::vector<std::string>& endings) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    for (const std::string& ending : endings)
      if (name.size() >= ending.size() &&
          name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        found.push_back(it->path().string());
  }
  return found;
}

// One picture of a stream as 8-bit grey, `width` x `height` (scaled by ffmpeg).
std::string GreyFrame(const std::vector<std::string>& input, int width, int height) {
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error"};
  args.insert(args.end(), input.begin(), input.end());
  for (const std::string a : {"-frames:v", "1", "-vf"}) args.push_back(a);
  args.push_back("scale=" + std::to_string(width) + ":" + std::to_string(height) + ":flags=area");
  for (const std::string a : {"-f", "rawvideo", "-pix_fmt", "gray", "-"}) args.push_back(a);
  return Capture(args);
}

// The payload of track `track` of a Mode 2 image: form 2 sectors from its first to the next
// track's or the BIN's end, as cd-info lists them.
std::string TrackPayload(const std::string& cue, const std::string& bin, int track) {
  const std::string info = Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", cue});
  std::smatch m;
  std::vector<uint64_t> starts;
  const std::regex row(R"(\n\s*(\d+): \d\d:\d\d:\d\d\s+(\d+))");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), row); it != std::sregex_iterator(); ++it)
    starts.push_back(std::stoull((*it)[2]));
  if (starts.size() < static_cast<size_t>(track) + 1) {
    ADD_FAILURE() << "no track " << track << "\n" << info;
    return {};
  }
  const std::string raw = ReadWholeFile(bin);
  std::string out;
  for (uint64_t s = starts[track - 1]; s < starts[track] && (s + 1) * kRaw <= raw.size(); ++s)
    out.append(raw, s * kRaw + 24, 2324);
  EXPECT_GT(out.size(), 0u) << info;
  return out;
}

// The width and height of the bright shape in a grey picture (rows and columns with a bright pixel).
std::pair<int, int> BrightExtent(const std::string& grey, int width, int height) {
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (uint8_t(grey[size_t(y) * width + x]) > 128) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return {right - left + 1, bottom - top + 1};
}

}  // namespace

// The first Video-CD job switches the page to the maker's engine; the output choices the user made
// survive it: the second job, started with Burn now alone, writes its image too. The stills the
// job made on its way are gone once they are joined (the delete-intermediate option is on).
TEST(VideoCdDemo, TwoJobsInOneRunBothWriteTheirImage) {
  BurnPageRun run(kBlankCdR);
  const std::string cue = run.Folder() + "/out/Twice.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string script = PickFormat(1) + "key Enter\nwait-window \"Burn Page Demo\"\nkey Enter\n" +
                             "click 1199\nclick 1203\nclick 1204\ntype " + cue + "\nclick 1245\n" +
                             RunToEnd("vcd-first") + "click 2\nwait-window \"Burn Page Demo\"\n" +
                             Shot("vcd-between-jobs") + "click 1245\n" + RunToEnd("vcd-second") +
                             "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, OneSlideProject(run, CirclePhoto(run))));
  const std::string written = "Writing Video CD: Disc image file was successfully written to: " + cue;
  EXPECT_EQ(std::count(run.log.begin(), run.log.end(), written), 2);
  EXPECT_FALSE(run.Logged("Burning parameters error."));
  ASSERT_TRUE(fs::exists(cue));
  const std::string info = Capture({"cd-info", "--no-header", "--no-device-info", "--cue-file", cue});
  EXPECT_NE(info.find("Video CD"), std::string::npos) << info;
  for (const std::string& left : FilesEndingIn(run.Folder(), {".m1v"}))
    ADD_FAILURE() << "left behind: " << left;
}

// A menu whose chosen picture cannot be drawn shows the template's background: the job's end says
// so beneath its success text, naming the picture.
TEST(VideoCdDemo, SuperVideoCdWithAnUnusableMenuPictureSaysSoAtItsEnd) {
  BurnPageRun run(kBlankCdR);
  const std::string cue = run.Folder() + "/out/Menu.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string project = OneSlideProject(run, CirclePhoto(run));
  const std::string picture = DamagedMenuPicture(project);
  const std::string script =
      PickFormat(1) + "key Enter\nwait-window \"Burn Page Demo\"\nclick 1243\nkey Down\n" +
      "key Enter\nclick 1199\nclick 1203\nclick 1204\ntype " + cue + "\nclick 1245\n" +
      RunToEnd("svcd-unusable-menu-picture", "Writing SVCD") + "wait-text 1263 \"background picture " +
      picture + " cannot be shown\"\nclick 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  EXPECT_TRUE(fs::exists(cue));
}

// The album's music cannot be decoded: the album's track on the disc is silent, as ffmpeg measures
// it, and the job's end says so beneath its success text, naming the file.
TEST(VideoCdDemo, SuperVideoCdWithUndecodableMusicSaysSoAtItsEnd) {
  BurnPageRun run(kBlankCdR);
  const std::string cue = run.Folder() + "/out/Silent.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string project = OneSlideProject(run, CirclePhoto(run));
  const std::string music = UndecodableAlbumMusic(project);
  const std::string script =
      PickFormat(1) + "key Enter\nwait-window \"Burn Page Demo\"\nclick 1243\nkey Down\n" +
      "key Enter\nclick 1199\nclick 1203\nclick 1204\ntype " + cue + "\nclick 1245\n" +
      RunToEnd("svcd-silent-music", "Writing SVCD") + "wait-text 1263 \"This music cannot be decoded\"\n" +
      "wait-text 1263 \"" + music + " (\"\nclick 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  ASSERT_TRUE(fs::exists(cue));
  // Track 2 is the album's (the menu is a segment item).
  const std::string album = run.Folder() + "/album.mpg";
  std::ofstream(album, std::ios::binary)
      << TrackPayload(cue, (fs::path(cue).replace_extension(".bin")).string(), 2);
  EXPECT_LT(pictavo::test::MeasureSound(album).maxDb, -80);
}

// A Super Video CD of pictures with transparency in an album of a colour of its own, and of a
// caption set in a font of the user's cut at a third of its glyph table (its directory giving the
// cut length) after the desktop listed it: the album's frames, read from the disc and decoded by
// ffmpeg, show the album's colour where a picture is transparent and the even mix where it is
// half so; the caption's characters that lay past the cut have ink, drawn by the next font that
// matches; the job's end names the font file beneath its success text, as the DVD's does.
TEST(VideoCdDemo, SuperVideoCdShowsTransparencyAndACutFontsTextAndSaysSo) {
  if (!fs::is_regular_file(pictavo::test::kDejaVuSans)) GTEST_SKIP() << "no DejaVu Sans";
  BurnPageRun run(kBlankCdR);
  const std::string cue = run.Folder() + "/out/Logos.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string fonts = run.Folder() + "/.local/share/fonts";
  const std::string font = pictavo::test::FontOfItsOwnFamily(fonts);
  ASSERT_TRUE(pictavo::test::Run({"fc-cache", fonts}));
  ASSERT_TRUE(pictavo::test::FontCutAtAThirdConsistently(font));
  const std::string photo = run.Folder() + "/project/dark.jpg";
  fs::create_directories(run.Folder() + "/project");
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "color=c=0x202020:s=1024x768", "-frames:v", "1", photo}));
  const std::string caption =
      "      <text x=\"40\" y=\"400\" width=\"688\" height=\"140\" range=\"0\">\n"
      "        <style face=\"Pictavo Cut\" color=\"#FFFFFF\" size=\"72\" shadow=\"0\" bold=\"0\" />\n"
      "        <content>\xE2\x82\xAC\xC2\xBD \xE2\x82\xAC\xC2\xBD</content>\n      </text>\n";
  constexpr COLORREF kBackground = RGB(30, 90, 200);
  const std::string project = SeeThroughProject(run, kBackground, photo, caption);
  const std::string script = PickFormat(1) +
                             "key Enter\nwait-window \"Burn Page Demo\"\nclick 1243\nkey Down\n" +
                             "key Enter\nclick 1199\nclick 1203\nclick 1204\ntype " + cue + "\nclick 1245\n" +
                             RunToEnd("svcd-see-through-cut-font", "Writing SVCD") +
                             "wait-text 1263 \"This font file cannot be opened\"\n" + "wait-text 1263 \"" +
                             font + "\"\nclick 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, project));
  ASSERT_TRUE(fs::exists(cue));
  EXPECT_TRUE(
      run.Logged("The disc was made with texts in another font where a font file could not be used."));
  // Track 2 is the album's (the menu is a segment item).
  const std::string album = run.Folder() + "/album.mpg";
  std::ofstream(album, std::ios::binary)
      << TrackPayload(cue, (fs::path(cue).replace_extension(".bin")).string(), 2);
  ExpectSeeThroughFrames(album, kBackground, 24);
  // The caption's slide follows the pictures'; its text stands in the lower half.
  const double captionAt = kSeeThroughSlideSeconds * (std::size(kSeeThroughSlides) + 0.5);
  const std::string grey = GreyFrame({"-ss", std::to_string(captionAt), "-i", album}, 320, 240);
  ASSERT_EQ(grey.size(), 320u * 240u);
  const long ink = std::count_if(grey.begin() + 320 * 120, grey.end(),
                                 [](char v) { return static_cast<unsigned char>(v) > 170; });
  EXPECT_GT(ink, 300) << "bright pixels of the caption";
}

// A 4:3 photo of a circle on a Super Video CD: the stream read back from the disc and shown at its
// display aspect shows a circle, not an ellipse. The album's elementary streams are gone.
TEST(VideoCdDemo, SuperVideoCdKeepsACircleRound) {
  BurnPageRun run(kBlankCdR);
  const std::string cue = run.Folder() + "/out/Round.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string script =
      PickFormat(1) + "key Enter\nwait-window \"Burn Page Demo\"\nclick 1243\nkey Down\n" +
      "key Enter\nclick 1199\nclick 1203\nclick 1204\ntype " + cue + "\nclick 1245\n" +
      RunToEnd("svcd-circle", "Writing SVCD") + "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, OneSlideProject(run, CirclePhoto(run))));
  ASSERT_TRUE(fs::exists(cue));
  // Track 2 is the album's (the menu is a segment item).
  const std::string album = run.Folder() + "/album.mpg";
  std::ofstream(album, std::ios::binary)
      << TrackPayload(cue, (fs::path(cue).replace_extension(".bin")).string(), 2);
  const std::string probe = Capture({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                     "stream=width,height,display_aspect_ratio", "-of", "csv=p=0", album});
  EXPECT_EQ(probe.rfind("480,576,4:3", 0), 0u) << probe;
  // At the display aspect (4:3 at 576 lines is 768 wide), in the middle of the slide.
  const std::string grey = GreyFrame({"-ss", "2", "-i", album}, 768, 576);
  ASSERT_EQ(grey.size(), 768u * 576u);
  const auto [width, height] = BrightExtent(grey, 768, 576);
  // The photo fills the frame's height: the circle is 600 / 768 of it.
  EXPECT_NEAR(height, 450, 12);
  EXPECT_NEAR(double(width) / height, 1.0, 0.03) << width << " x " << height;
  for (const std::string& left : FilesEndingIn(run.Folder(), {".m2v", ".mp2"}))
    ADD_FAILURE() << "left behind: " << left;
}

// A slide with a text on a Video CD: its two still pictures, read from the disc, both show the
// text and the same picture.
TEST(VideoCdDemo, BothStillsOfASlideShowItsText) {
  BurnPageRun run(kBlankCdR);
  const std::string cue = run.Folder() + "/out/Text.CUE";
  fs::create_directories(run.Folder() + "/out");
  const std::string photo = run.Folder() + "/project/dark.jpg";
  fs::create_directories(run.Folder() + "/project");
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "color=c=0x303030:s=1024x768", "-frames:v", "1", photo}));
  const std::string text =
      "      <text x=\"40\" y=\"440\" width=\"688\" height=\"100\" range=\"0\">\n"
      "        <style face=\"DejaVu Sans\" color=\"#FFFFFF\" size=\"64\" shadow=\"0\" align=\"1\" bold=\"1\" "
      "/>\n"
      "        <content>HELLO</content>\n      </text>\n";
  const std::string script = PickFormat(1) + "key Enter\nwait-window \"Burn Page Demo\"\nkey Enter\n" +
                             "click 1199\nclick 1203\nclick 1204\ntype " + cue + "\nclick 1245\n" +
                             RunToEnd("vcd-text") + "click 2\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, OneSlideProject(run, photo, text)));
  const Image image = ReadTrack1(cue);
  const std::string listing = Capture({"isoinfo", "-i", image.iso, "-l"});
  // Item 1 is the menu page; the slide's still item follows it.
  std::smatch m;
  std::vector<std::string> items;
  const std::regex itemName("ITEM\\d{4}\\.DAT");
  for (auto it = std::sregex_iterator(listing.begin(), listing.end(), itemName); it != std::sregex_iterator();
       ++it)
    items.push_back(it->str());
  ASSERT_EQ(items.size(), 2u) << listing;
  const std::string item = run.Folder() + "/still.mpg";
  std::ofstream(item, std::ios::binary) << Form2File(image, listing, items[1]);
  ASSERT_GT(fs::file_size(item), 0u) << listing;
  // Both pictures at the quarter size, grey.
  const std::string quarter = GreyFrame({"-i", item, "-map", "0:i:0x1e1"}, 352, 288);
  const std::string full = GreyFrame({"-i", item, "-map", "0:i:0x1e2"}, 352, 288);
  ASSERT_EQ(quarter.size(), 352u * 288u);
  ASSERT_EQ(full.size(), 352u * 288u);
  // The text stands in the lower part of the picture (rows 220 to 270 of 288), white on dark grey.
  const auto brightBelow = [](const std::string& grey) {
    int bright = 0;
    for (size_t at = 352 * 200; at < grey.size(); ++at) bright += uint8_t(grey[at]) > 160;
    return bright;
  };
  EXPECT_GT(brightBelow(quarter), 300);
  EXPECT_GT(brightBelow(full), 300);
  // The same picture: framed alike, so the two differ little anywhere.
  double difference = 0;
  for (size_t at = 0; at < quarter.size(); ++at)
    difference += std::abs(int(uint8_t(quarter[at])) - uint8_t(full[at]));
  EXPECT_LT(difference / quarter.size(), 6.0);
}

// A cancelled Video-CD or Super-Video-CD job says so in the log, as every other job does.
TEST(VideoCdDemo, ACancelledJobIsLogged) {
  struct Case {
    const char* format;  // steps after the Video-CD hint
    const char* title;
    const char* line;
    bool question;  // a Video CD of the sample leaves its music out, and says so first
  };
  const Case kCases[] = {
      {"key Enter\n", "Writing Video CD", "User cancelled the Video CD job.", true},
      {"click 1243\nkey Down\nkey Enter\n", "Writing SVCD", "User cancelled the SVCD job.", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    BurnPageRun run(kBlankCdR);
    const std::string cue = run.Folder() + "/out/Cancelled.cue";
    fs::create_directories(run.Folder() + "/out");
    const std::string script = PickFormat(1) + "key Enter\nwait-window \"Burn Page Demo\"\n" + c.format +
                               "click 1199\nclick 1203\nclick 1204\ntype " + cue + "\n" +
                               (c.question ? kBurnVideoCd : "click 1245\n") + AfterMeasuring(c.title) +
                               "click 2\nwait-window Pictavo\nclick 6\n" + "wait-gone \"" + c.title +
                               "\" 120\nwait-window \"Burn Page Demo\"\n";
    ASSERT_TRUE(run.Run(script, {}, run.SampleCopy()));
    EXPECT_TRUE(run.Logged(c.line));
    EXPECT_FALSE(fs::exists(cue));
  }
}
