// What the image sink produces for each setting of the output bits, and images that must not be
// reported done: a stop by the progress callback, an extra file that shrank before writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "disc/engines/DirectBurn.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/Mode2Sector.h"
#include "modules/burn/BurnEngine.h"
#include "modules/burn/VirtualRecorder.h"
#include "platform/base/FileFaults.h"
#include "tests/disc/engines/VcdFixtures.h"
#include "tests/support/HostileNames.h"
#include "tests/support/MessageWindow.h"

using namespace vcdtest;

namespace {

// The messages posted to `window` by kind; `lastSectors` gets the last sector count reported.
std::map<UINT, int> Drain(HWND window, WPARAM* lastSectors = nullptr) {
  std::map<UINT, int> seen;
  MSG msg;
  while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
    ++seen[msg.message];
    if (msg.message == WM_IMAGE_SECTOR_WRITTEN && lastSectors) *lastSectors = msg.wParam;
    if (msg.message == WM_BURN_FAILED) std::free(reinterpret_cast<char*>(msg.wParam));
  }
  return seen;
}

// A one-sequence Video CD written with `flags`; WriteDiscImage's result.
int WriteWithFlags(const ScratchDir& dir, uint32_t flags, VideoCDJob& job,
                   ImageProgressCallback progress = nullptr) {
  _tagDiscAuthor* a = CreateDiscAuthor(DiscTypeVcd2);
  EXPECT_EQ(AddSequenceTrack(a, Source(dir, GetMedia().vcd2), "seq", nullptr), 0);
  g_nImageOutputFlags = flags;
  job.totalSectors = BeginDiscOutput(a);
  _tagImageSink* sink = CreateImageSink(job.cuePath, job.binPath, &job);
  const int rc = WriteDiscImage(a, sink, progress, nullptr, &job);
  EndDiscOutput(a);
  DestroyDiscAuthor(a);
  return rc;
}

}  // namespace

TEST(ImageSink, OutputBits) {
  struct Case {
    uint32_t flags;
    bool files;
    bool sectorMessages;
  };
  const Case kCases[] = {{0, false, true}, {kImageOutputFiles, true, true}, {kImageOutputBurn, false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    ScratchDir dir;
    pictavo::test::MessageWindow window;
    CBurnEngine engine;
    std::vector<std::unique_ptr<pictavo::burn::Recorder>> recorders;
    recorders.push_back(std::make_unique<pictavo::burn::VirtualRecorder>(
        pictavo::burn::VirtualRecorderSetup{dir / "log", dir / "stream", true}));
    engine.UseRecorders(std::move(recorders));
    g_pActiveBurnEngine = &engine;
    VideoCDJob job{};
    job.window = window.Handle();
    SetJobPath(job.binPath, (dir / "d.bin").c_str());
    SetJobPath(job.cuePath, (dir / "d.cue").c_str());
    EXPECT_EQ(WriteWithFlags(dir, c.flags, job), 0);
    g_pActiveBurnEngine = nullptr;
    WPARAM lastSectors = 0;
    auto seen = Drain(window.Handle(), &lastSectors);
    EXPECT_EQ(fs::exists(job.binPath), c.files);
    EXPECT_EQ(fs::exists(job.cuePath), c.files);
    EXPECT_EQ(seen[WM_IMAGE_CUESHEET_SET], c.files ? 1 : 0);
    EXPECT_EQ(seen[WM_IMAGE_WRITE_DONE], c.files ? 1 : 0);
    // The window is told the sectors written at each thousandth of the image, not at each sector:
    // a message a sector would keep its Cancel waiting behind them.
    if (c.sectorMessages) {
      EXPECT_GE(seen[WM_IMAGE_SECTOR_WRITTEN], 2);
      EXPECT_LE(seen[WM_IMAGE_SECTOR_WRITTEN], int(std::min(job.totalSectors, 1001u)));
      EXPECT_EQ(lastSectors, job.totalSectors);
    } else {
      EXPECT_EQ(seen[WM_IMAGE_SECTOR_WRITTEN], 0);
    }
    // Burning starts with the cue sheet whatever the files bit says.
    EXPECT_EQ(seen[WM_BURN_FINISHED], c.flags & kImageOutputBurn ? 1 : 0);
  }
}

TEST(ImageSink, UnfinishedImagesLeaveNoFiles) {
  ScratchDir dir;
  VideoCDJob job{};
  SetJobPath(job.binPath, (dir / "d.bin").c_str());
  SetJobPath(job.cuePath, (dir / "d.cue").c_str());
  EXPECT_EQ(WriteWithFlags(dir, kImageOutputFiles, job,
                           [](const _tagImageProgress& p, void*) { return p.sectorsWritten > 100 ? 1 : 0; }),
            1);
  for (const char* name : {"d.bin", "d.cue", "d.bin.part", "d.cue.part"})
    EXPECT_FALSE(fs::exists(dir / name)) << name;

  // An extra file that is shorter when written than when it was added fails the image.
  const std::string extra = dir.Write("extra.jpg", std::string(5000, 'x'));
  _tagDiscAuthor* a = CreateDiscAuthor(DiscTypeVcd2);
  ASSERT_EQ(AddCustomFile(a, "PHOTO FILES/EXTRA.JPG", OpenFileSource(extra.c_str()), false), 0);
  pictavo::test::WriteWholeFile(extra, "short");
  g_nImageOutputFlags = kImageOutputFiles;
  ASSERT_GT(BeginDiscOutput(a), 0u);
  EXPECT_EQ(WriteDiscImage(a, CreateImageSink(job.cuePath, job.binPath, nullptr), nullptr, nullptr, nullptr),
            1);
  EndDiscOutput(a);
  DestroyDiscAuthor(a);
  for (const char* name : {"d.bin", "d.cue", "d.bin.part", "d.cue.part"})
    EXPECT_FALSE(fs::exists(dir / name)) << name;

  // A BIN that cannot be written (its folder is missing) is no image either.
  VideoCDJob lost{};
  SetJobPath(lost.binPath, (dir / "gone/d.bin").c_str());
  SetJobPath(lost.cuePath, (dir / "d.cue").c_str());
  EXPECT_EQ(WriteWithFlags(dir, kImageOutputFiles, lost), 1);
  EXPECT_FALSE(fs::exists(dir / "d.cue"));
  EXPECT_FALSE(fs::exists(dir / "d.cue.part"));
}

// A whole image whose track or sheet cannot take its name (a stick gone read-only at the last
// step) is not deleted: what was put in place stays, and the rest under its partial name.
TEST(ImageSink, AWholeImageThatCannotTakeItsNameIsKept) {
  struct Case {
    const char* what;
    int failingPut;  // 1: the track's, 2: the sheet's
    std::vector<const char*> left;
  };
  const Case kCases[] = {{"track refused", 1, {"d.bin.part", "d.cue.part"}},
                         {"sheet refused", 2, {"d.bin", "d.cue.part"}}};
  for (const Case& c : kCases) {
    ScratchDir dir;
    VideoCDJob job{};
    SetJobPath(job.binPath, (dir / "d.bin").c_str());
    SetJobPath(job.cuePath, (dir / "d.cue").c_str());
    int rc = 0;
    {
      pictavo::faults::ScopedFileFault refused(pictavo::faults::FileStep::kRename, c.failingPut, EACCES);
      rc = WriteWithFlags(dir, kImageOutputFiles, job);
    }
    EXPECT_NE(rc, 0) << c.what;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind("d.", 0) == 0) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, std::vector<std::string>(c.left.begin(), c.left.end())) << c.what;
    const std::string track = dir / c.left[0];
    EXPECT_GT(fs::file_size(track), 0u) << c.what;
    EXPECT_EQ(fs::file_size(track) % kRawSectorBytes, 0u) << c.what;
  }
}

TEST(ImageSink, ArgumentsAnd2336ByteSectors) {
  ScratchDir dir;
  _tagImageSink* sink = CreateImageSink((dir / "a.cue").c_str(), (dir / "a.bin").c_str(), nullptr);
  const std::string renamed = dir / "b.bin";
  struct Case {
    const char *key, *value;
    int rc;
  };
  const Case kCases[] = {{"bin", nullptr, -2}, {"cue", nullptr, -2},        {"sector", "4096", -2},
                         {"speed", "1", -1},   {"bin", renamed.c_str(), 0}, {"sector", "2336", 0}};
  for (const Case& c : kCases) EXPECT_EQ(SinkSetArg(sink, c.key, c.value), c.rc) << c.key;
  g_nImageOutputFlags = kImageOutputFiles;
  uint8_t sector[kRawSectorBytes];
  for (uint32_t k = 0; k < 3; ++k) {
    EncodeMode2Sector(sector, nullptr, k, 0, 0, 0x20, 0);
    EXPECT_EQ(SinkWriteSector(sink, sector, k), 0);
  }
  ASSERT_EQ(SinkSetCueSheet(sink, {{0, CueTrackStart}, {3, CueLeadoutStart}}, nullptr), 0);
  EXPECT_EQ(SinkFree(sink), 0);
  EXPECT_EQ(fs::file_size(dir / "b.bin"), 3u * kRawForm2Bytes);
  EXPECT_NE(ReadWholeFile(dir / "a.cue").find("MODE2/2336"), std::string::npos);
}

TEST(ImageSink, CueNamesTheBinFromItsOwnFolder) {
  struct Case {
    const char *cue, *bin, *named;
  };
  const Case kCases[] = {{"/a/b/d.cue", "/a/b/d.bin", "d.bin"},
                         {"/a/b/d.cue", "/a/c/d.bin", "/a/c/d.bin"},
                         {"/a/b/d.cue", "/a/b/x/d.bin", "/a/b/x/d.bin"},
                         // Names that are no paths here: a `\` is a character of them.
                         {"\\a\\b\\d.cue", "\\a\\b\\d.bin", "\\a\\b\\d.bin"},
                         {"/a/b/./d.cue", "/a/b/../b/Holiday Disc.BIN", "Holiday Disc.BIN"}};
  for (const Case& c : kCases) EXPECT_EQ(BinNameForCue(c.cue, c.bin), c.named) << c.cue << " " << c.bin;
}

// The CUE names its BIN in quotes without an escape: every other character reaches cdrdao, which
// opens the BIN by that name; a quote or a line end is refused, and the sink then writes no CUE.
TEST(ImageSink, CueNamesTheBinAsItIsOrRefusesIt) {
  const std::vector<_tagCueEntry> cues = {{0, CueTrackStart}, {300, CueLeadoutStart}};
  const std::string sectors(300 * 2352, '\0');
  for (const std::string& name : pictavo::test::HostileNames()) {
    SCOPED_TRACE(pictavo::test::Shown(name));
    ScratchDir dir;
    const std::string bin = name + ".bin";
    const std::string text = CueSheetText(bin, cues, false);
    if (name.find_first_of("\"\r\n") != std::string::npos) {
      EXPECT_EQ(text, "");
      continue;
    }
    dir.Write(bin, sectors);
    const std::string cue = dir.Write("d.cue", text);
    const std::string toc = Capture({"sh", "-c", "cd \"$0\" && cdrdao show-toc d.cue 2>&1", dir.Path()});
    EXPECT_NE(toc.find("Mode MODE2_RAW"), std::string::npos) << toc;
    EXPECT_EQ(toc.find("ERROR"), std::string::npos) << toc;
  }
  ScratchDir dir;
  g_nImageOutputFlags = kImageOutputFiles;
  _tagImageSink* sink =
      CreateImageSink((dir / "d.cue").c_str(), (dir / "say \"cheese\".bin").c_str(), nullptr);
  EXPECT_EQ(SinkSetCueSheet(sink, cues, nullptr), -1);
  EXPECT_EQ(SinkFree(sink), -1);
  EXPECT_FALSE(fs::exists(dir / "d.cue"));
}

// Paths as a caller may pass them (relative to the working folder, BIN beside the CUE or
// elsewhere): cdrdao, which takes a relative name from its own working folder, reads the image
// from the CUE's folder, and from any folder when the BIN lies elsewhere; cd-info (which wants
// the BIN beside the CUE) reads it from another folder.
TEST(ImageSink, CueReadersFindTheBin) {
  struct Case {
    const char *cue, *bin, *cdrdaoFolder;
  };
  const Case kCases[] = {{"img/d.cue", "img/d.bin", "img"}, {"img/d.cue", "bins/d.bin", "/"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bin);
    ScratchDir dir;
    fs::create_directories(dir / "img");
    fs::create_directories(dir / "bins");
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    VideoCDJob job{};
    SetJobPath(job.cuePath, c.cue);
    SetJobPath(job.binPath, c.bin);
    const int rc = WriteWithFlags(dir, kImageOutputFiles, job);
    fs::current_path(before);
    ASSERT_EQ(rc, 0);
    const std::string cue = dir / c.cue;
    const std::string folder = c.cdrdaoFolder[0] == '/' ? std::string(c.cdrdaoFolder) : dir / c.cdrdaoFolder;
    const std::string toc = Capture({"sh", "-c", "cd \"$0\" && cdrdao show-toc \"$1\" 2>&1", folder, cue});
    EXPECT_NE(toc.find("Mode MODE2_RAW"), std::string::npos) << toc;
    EXPECT_EQ(toc.find("ERROR"), std::string::npos) << toc;
    if (fs::path(c.cue).parent_path() != fs::path(c.bin).parent_path()) continue;
    const std::string info = Capture({"sh", "-c", "cd / && cd-info --no-header --cue-file \"$0\" 2>&1", cue});
    EXPECT_NE(info.find("CD-ROM Track List (1 - 2)"), std::string::npos) << info;
  }
}
