// Video CD and Super Video CD from the burn page of the demonstration host, as a user makes them:
// the sample project into an image, onto the virtual recorder, and onto a disc too small for it.
// The images are judged by general readers (cd-info, cd-read, isoinfo, ffprobe) and the sector
// checker of the image engine's tests.
#include <gtest/gtest.h>

#include <regex>

#include "disc/engines/Mode2Sector.h"
#include "tests/disc/engines/SectorChecker.h"
#include "tests/disc/pages/BurnPageRun.h"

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

// Picks an output format in the page's list (`downs` steps from the top); a Video-CD format
// shows its hint first.
std::string PickFormat(int downs) {
  std::string s = "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\n";
  for (int k = 0; k < downs; ++k) s += "key Down\n";
  s += "wait-window Tips\n";
  return s;
}

// The steps after Burn now: the dialog runs to its end state, which is kept as a snapshot.
std::string RunToEnd(const std::string& shot, const std::string& title = "Writing Video CD") {
  return "wait-window \"" + title + "\"\n" + Shot(shot + "-running", title.c_str()) +
         "wait-disabled 1186 600\n" + Shot(shot + "-end", title.c_str());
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
                             cue + "\n" + Shot("vcd-ready") + "click 1245\n" + RunToEnd("vcd") +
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

// A disc smaller than the image: the space message; no image files, nothing recorded.
TEST(VideoCdDemo, DiscTooSmallLeavesNothing) {
  BurnPageRun run("version=1\nmedium=CD-R\nblank=1\ncapacity=600\n");
  const std::string cue = run.Folder() + "/out/Small.cue";
  fs::create_directories(run.Folder() + "/out");
  const std::string script = PickFormat(1) + "key Enter\nwait-window \"Burn Page Demo\"\nkey Enter\n" +
                             "click 1203\nclick 1204\ntype " + cue + "\nclick 1245\n" +
                             "wait-window \"Disc Space Error\" 300\n" +
                             Shot("vcd-disc-too-small", "Disc Space Error") +
                             "key Enter\nwait-gone \"Writing Video CD\"\nwait-window \"Burn Page Demo\"\n";
  ASSERT_TRUE(run.Run(script, {}, run.SampleCopy()));
  EXPECT_TRUE(fs::is_empty(run.Folder() + "/out"));
  EXPECT_FALSE(fs::exists(run.RecorderFolder() + "/recorded.bin"));
  EXPECT_NE(run.Medium().find("blank=1"), std::string::npos) << run.Medium();
}
