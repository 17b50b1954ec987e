// The disc size the status bar estimates: what weighs more, the rates that hold it, streams already
// made counted as they are, a Video CD's units, and nothing for outputs that are not discs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "disc/engines/ImageFailureText.h"
#include "disc/pages/AlbumStreams.h"
#include "disc/pages/DiscFit.h"
#include "disc/pages/DiscSizeEstimate.h"
#include "disc/pages/DiscSizeWorker.h"
#include "disc/pages/PageBurn.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Wait.h"
#include "tests/render/RenderFixtures.h"
#include "tests/support/HostileNames.h"

namespace fs = std::filesystem;
using disc_size::AlbumStream;
using disc_size::DiscContent;
using disc_size::Shot;

// Facts of the estimate that hold whatever its measured figures: the image of real projects is
// checked against it by DiscSizeTableTest.
TEST(DiscSizeEstimate, WhatWeighsMoreAndWhatIsHeldAtTheRate) {
  const auto dvd = [](std::vector<Shot> shots, int64_t encoded = 0) {
    DiscContent content;
    content.outputType = DVD_OUTPUT_DVD;
    AlbumStream album;
    album.encodedBytes = encoded;
    for (const Shot& s : shots) album.seconds += static_cast<int64_t>(s.seconds);
    album.shots = std::move(shots);
    content.albums.push_back(album);
    return disc_size::EstimateBytes(content);
  };
  DiscContent none;
  none.outputType = DVD_OUTPUT_DVD;
  const uint64_t empty = disc_size::EstimateBytes(none);
  struct Case {
    const char* what;
    uint64_t more, less;
  };
  const Case cases[] = {
      {"a photo that moves over one that stands", dvd({{100, 60000, true}}), dvd({{100, 60000, false}})},
      {"a detailed photo over a plain one", dvd({{100, 150000, false}}), dvd({{100, 20000, false}})},
      {"a longer album", dvd({{200, 60000, false}}), dvd({{100, 60000, false}})},
      {"an album over none", dvd({{1, 20000, false}}), empty},
  };
  for (const Case& c : cases) EXPECT_GT(c.more, c.less) << c.what;

  // A picture too detailed for the rate is held at it: 100 s of video at 6000 kbit/s and sound at
  // 192 kbit/s, with the packs' and the file system's share.
  const uint64_t held = dvd({{100, 10000000, true}});
  EXPECT_GT(held, UINT64_C(77400000));
  EXPECT_LT(held, UINT64_C(86000000));
  // A stream already made counts as it is.
  const uint64_t made = dvd({{100, 60000, false}}, 50000000);
  EXPECT_GE(made, empty + UINT64_C(50000000));
  EXPECT_LT(made, empty + UINT64_C(50100000));

  // Each album's stream starts with its first picture coded whole, and a menu page costs more the
  // more albums it shows.
  const auto albums = [](int count, int seconds, int64_t menuFrames = 0) {
    DiscContent content;
    content.outputType = DVD_OUTPUT_DVD;
    for (int a = 0; a < count; ++a) content.albums.push_back({seconds, 0, {{double(seconds), 60000, false}}});
    content.menuFrames = menuFrames;
    content.menuPages = menuFrames > 0 ? 1 : 0;
    return disc_size::EstimateBytes(content);
  };
  EXPECT_GE(albums(10, 1), albums(1, 10) + 9 * 60000) << "ten albums of a second against one of ten";
  EXPECT_GT(albums(6, 1, 75) - albums(6, 1), albums(1, 1, 75) - albums(1, 1)) << "a menu page of six albums";

  // A Video CD's still items take whole units of 150 sectors of 2,352 bytes.
  const auto vcd = [](std::vector<int64_t> stills) {
    DiscContent content;
    content.outputType = DVD_OUTPUT_VCD;
    content.stillItems = std::move(stills);
    return disc_size::EstimateBytes(content);
  };
  EXPECT_EQ(vcd({20000}), vcd({300000}));
  EXPECT_EQ(vcd({20000, 20000}) - vcd({20000}), 150u * 2352u);
  EXPECT_EQ(vcd({400000}) - vcd({20000}), 150u * 2352u);

  for (const int other : {DVD_OUTPUT_WEB_ALBUM, DVD_OUTPUT_PROFILE_GROUP}) {
    DiscContent content;
    content.outputType = other;
    content.albums.push_back({100, 0, {{100, 60000, true}}});
    EXPECT_EQ(disc_size::EstimateBytes(content), 0u) << other;
  }
}

// Files known to the byte count as they are; only what is estimated gets the margin, and the least
// the image can be is half the estimated figure (the widest ratio measured is 1.66).
TEST(DiscSizeEstimate, OnlyWhatIsEstimatedGetsAMargin) {
  struct Case {
    uint64_t known, estimated;
    uint64_t upper, lower;
    int megabytes;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {0, 1, 2, 0, 1},  // rounded up
      {0, 2500000, 3000000, 1500000, 3},
      {2500000, 0, 2500000, 2500000, 3},
      // Megabytes of 1,048,576 bytes, as every disc size the user reads.
      {4000000000, 100000000, 4120000000, 4060000000, 3930},
      {0, 1048576 * 5 / 6, 1048576, 524287, 1},
      {UINT64_C(1) << 60, 0, UINT64_C(1) << 60, UINT64_C(1) << 60, INT_MAX},
  };
  for (const Case& c : cases) {
    const disc_size::Figure figure{c.known, c.estimated};
    EXPECT_EQ(figure.UpperBytes(), c.upper) << c.known << " + " << c.estimated;
    EXPECT_EQ(figure.LowerBytes(), c.lower) << c.known << " + " << c.estimated;
    EXPECT_EQ(disc_size::EstimatedMegabytes(figure), c.megabytes) << c.known << " + " << c.estimated;
  }
  // The files copied beside the video and a stream the job takes as it is are what is known.
  DiscContent content;
  content.outputType = DVD_OUTPUT_DVD;
  content.fileBytes = 300000000;
  content.albums.push_back({100, 0, {{100, 60000, false}}});
  content.albums.push_back({100, 50000000, {{100, 60000, false}}});
  const disc_size::Figure figure = disc_size::EstimateFigure(content);
  EXPECT_EQ(figure.knownBytes + figure.estimatedBytes, disc_size::EstimateBytes(content));
  EXPECT_GE(figure.knownBytes, UINT64_C(350000000));
  EXPECT_LT(figure.knownBytes, UINT64_C(350010000));
}

// The capacity question says the figure the estimate keeps, in tenths of a megabyte for a small
// disc: three million bytes are not "3 MB" (2.86 of them).
TEST(DiscSizeEstimate, TheCapacityQuestionSaysTheFigureAsItIs) {
  struct Case {
    disc_size::Figure figure;
    const char* said;
  };
  const Case cases[] = {{{0, 2500000}, "needs about 2.9 MB"},
                        {{3000000, 0}, "needs about 2.9 MB"},
                        {{24000000, 7000000}, "needs about 31 MB"},
                        {{0, 4000000000}, "needs about 4,578 MB"},
                        {{4700000000, 1}, "needs about 4,483 MB"}};
  for (const Case& c : cases) {
    disc_fit::Facts facts;
    facts.outputType = DVD_OUTPUT_DVD;
    facts.neededBytes = c.figure.UpperBytes();
    facts.leastBytes = facts.neededBytes;
    facts.capacityBytes = 1;
    const std::string question = disc_fit::CapacityQuestion(facts);
    EXPECT_NE(question.find(std::string(c.said) + " by the estimate"), std::string::npos) << question;
    EXPECT_EQ(DiscSizeText(facts.neededBytes, SizeRounding::kUp), std::string(c.said).substr(12));
  }
}

// Discs measured against their figures: the image, and the figure shown at the ratio it was
// measured at (1.29 to 1.32 on family DVDs with titles, 1.66 on one without). The least the image
// can be stays below each image, so a disc that holds the image is never told it will not fit.
TEST(DiscSizeEstimate, TheLeastIsBelowEveryImageMeasured) {
  struct Case {
    uint64_t image;
    double ratio;
  };
  const Case cases[] = {{52830208, 1.31}, {52830208, 1.29},  {52830208, 1.32},
                        {52830208, 1.66}, {700000000, 1.66}, {4000000000, 1.5}};
  for (const Case& c : cases) {
    // The estimated part whose figure is `ratio` times the image.
    const disc_size::Figure figure{0, static_cast<uint64_t>(static_cast<double>(c.image) * c.ratio * 5 / 6)};
    EXPECT_LT(figure.LowerBytes(), c.image) << c.image << " x " << c.ratio;
    disc_fit::Facts facts;
    facts.outputType = DVD_OUTPUT_DVD;
    facts.medium = true;
    facts.neededBytes = figure.UpperBytes();
    facts.leastBytes = figure.LowerBytes();
    facts.capacityBytes = c.image + 647168;  // the family disc's 51 MB medium held its image
    EXPECT_FALSE(disc_fit::CapacitySurelyShort(facts)) << c.image << " x " << c.ratio;
    EXPECT_NE(disc_fit::CapacityQuestion(facts).find("It may not fit"), std::string::npos)
        << disc_fit::CapacityQuestion(facts);
  }
}

class DiscSizeOfProject : public ::testing::Test {
 protected:
  void SetUp() override {
    CDVDProject::g_m_strAppTempPathBase = (m_dir / "base").c_str();
    CDVDProject* project = GetProject();
    project->NewProject();
    project->SetEmOutputType(DVD_OUTPUT_DVD);
    m_album = rendertest::AddPhotoAlbum(*project, "Trip");
    for (int i = 0; i < 2; ++i)
      rendertest::AddSlide(*m_album, rendertest::MakePhoto(Photo(i), 320, 240), 3, 1, "");
  }
  void TearDown() override { GetProject()->NewProject(); }

  std::string Photo(int i) const { return m_dir / ("p" + std::to_string(i) + ".jpg"); }

  rendertest::ScratchDir m_dir;
  CDVDAlbumImage* m_album = nullptr;
};

// A stream counts as it is exactly when the job would take it: the reuse test of the jobs.
TEST_F(DiscSizeOfProject, AStreamCountsOnlyWhileTheJobWouldTakeIt) {
  const fs::path stream = std::string(m_album->Get_strEncodeFileAllName().GetString()) + ".mpg";
  fs::create_directories(stream.parent_path());
  rendertest::WriteWholeFile(stream, std::string(1234567, 'x'));
  m_album->Put_bEncodeDirty(FALSE);
  DiscContent content = disc_size::ContentOf(*GetProject());
  ASSERT_EQ(content.albums.size(), 1u);
  EXPECT_EQ(content.albums[0].encodedBytes, 0) << "a stream without a key is made again";
  EXPECT_GT(content.albums[0].seconds, 0);

  const auto made = [&](pictavo::disc::StreamFormat format) {
    pictavo::disc::RecordAlbumStream(*m_album,
                                     pictavo::disc::AlbumStreamKey(*GetProject(), *m_album, format));
    return disc_size::ContentOf(*GetProject()).albums[0].encodedBytes;
  };
  EXPECT_EQ(made(pictavo::disc::StreamFormat::kDvd), 1234567);
  EXPECT_EQ(made(pictavo::disc::StreamFormat::kSvcd), 0) << "a Super Video CD's stream for a DVD";
  made(pictavo::disc::StreamFormat::kDvd);
  rendertest::MakePhoto(Photo(0), 330, 240);  // the photo replaced since: made again
  EXPECT_EQ(disc_size::ContentOf(*GetProject()).albums[0].encodedBytes, 0);
  EXPECT_EQ(made(pictavo::disc::StreamFormat::kDvd), 1234567);
  m_album->Put_bEncodeDirty(TRUE);  // the slides changed since: the stream will be made again
  content = disc_size::ContentOf(*GetProject());
  EXPECT_EQ(content.albums[0].encodedBytes, 0);
}

TEST_F(DiscSizeOfProject, OriginalsAddThePhotosFilesAndTheMainWindowsFigureFollows) {
  uint64_t photos = 0;
  for (int i = 0; i < 2; ++i) photos += fs::file_size(Photo(i));
  EXPECT_EQ(disc_size::ContentOf(*GetProject()).fileBytes, 0u);
  GetProject()->GetOptionsData()->fileSystem.bSaveOriginals = 1;
  const DiscContent content = disc_size::ContentOf(*GetProject());
  EXPECT_EQ(content.fileBytes, photos);

  const int megabytes = disc_size::UpdateEstimatedDiscSize(*GetProject());
  const disc_size::Figure figure = disc_size::EstimateFigure(content);
  EXPECT_EQ(figure.knownBytes, photos);
  EXPECT_EQ(megabytes, disc_size::EstimatedMegabytes(figure));
  EXPECT_GT(g_nEstimatedDiscSizeMB, 0);
  GetProject()->SetEmOutputType(DVD_OUTPUT_WEB_ALBUM);
  EXPECT_EQ(disc_size::UpdateEstimatedDiscSize(*GetProject()), 0);
}

// A slide costs as the renderer shows it: moving with the album's automatic motion, a moving preset
// or custom positions that differ; standing with none, preset 0, or a custom motion whose positions
// were never placed or do not differ. A slide without a fade cuts in; the album's first is its
// stream's start.
TEST_F(DiscSizeOfProject, ASlideCostsAsTheRendererShowsIt) {
  _tagPhotoPanZoomSaveParam still;
  still.fStartZoom = still.fEndZoom = 150;
  still.fStartPanX = still.fEndPanX = 10;
  _tagPhotoPanZoomSaveParam moving = still;
  moving.fEndZoom = 100;
  struct Case {
    const char* what;
    BOOL autoMotion;
    int kind;
    const _tagPhotoPanZoomSaveParam* saved;
    bool moves;
  };
  const Case cases[] = {
      {"the album's motion, automatic", TRUE, DVD_PANZOOM_ALBUM, nullptr, true},
      {"the album's motion, none", FALSE, DVD_PANZOOM_ALBUM, nullptr, false},
      {"preset 0", TRUE, 0, nullptr, false},
      {"a moving preset", FALSE, 1, nullptr, true},
      {"custom, never placed", TRUE, DVD_PANZOOM_CUSTOM, nullptr, false},
      {"custom, both positions alike", TRUE, DVD_PANZOOM_CUSTOM, &still, false},
      {"custom, positions that differ", FALSE, DVD_PANZOOM_CUSTOM, &moving, true},
  };
  for (const Case& c : cases) {
    m_album->Set_bAutoPanZoom(c.autoMotion);
    m_album->GetImage(1)->Set_nPanZoom(c.kind, c.saved);
    const disc_size::ProjectFacts facts = disc_size::FactsOf(*GetProject());
    ASSERT_EQ(facts.albums.size(), 1u);
    ASSERT_EQ(facts.albums[0].slides.size(), 2u);
    EXPECT_EQ(facts.albums[0].slides[1].still.moves, c.moves) << c.what;
  }

  // The second slide cuts in once the fades are gone; the first starts the stream.
  const auto cuts = [&] {
    const std::vector<Shot> shots = disc_size::ContentOf(*GetProject()).albums.at(0).shots;
    return std::count_if(shots.begin(), shots.end(), [](const Shot& shot) { return shot.cut; });
  };
  EXPECT_EQ(cuts(), 0);
  for (int i = 0; i < 2; ++i) m_album->GetImage(i)->Put_nOneDuration(0);
  EXPECT_EQ(cuts(), 1);
}

// A burn measures at most an even sample of a large project's photos, so its estimate comes in
// seconds whatever the project's size; the figure says so, and the least counts the photos left out
// as plain pictures, so it stays below the least of everything measured even when the sample holds
// the detailed photos and the rest are plain.
TEST_F(DiscSizeOfProject, ALargeProjectIsMeasuredOnASampleAndItsLeastStaysTrue) {
  struct Case {
    int photos;
    size_t measured, sample;
  };
  const Case cases[] = {{40, 40, 0}, {96, 48, 48}};
  const std::string detailed = std::string(PICTAVO_SOURCE_DIR) + "/samples/media/valley_large.jpg";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.photos) + " photos");
    GetProject()->NewProject();
    GetProject()->SetEmOutputType(DVD_OUTPUT_DVD);
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Many");
    // The sample takes every second photo of 96: those are detailed, the others plain.
    for (int i = 0; i < c.photos; ++i) {
      const std::string path = m_dir / ("many" + std::to_string(c.photos) + "_" + std::to_string(i) + ".jpg");
      if (i % 2 == 0)
        fs::copy_file(detailed, path, fs::copy_options::overwrite_existing);
      else
        rendertest::MakePhoto(path, 320, 240);
      rendertest::AddSlide(*album, path, 1, 3, "");
    }
    disc_size::MeasurePlan plan = disc_size::PicturesToMeasure(*GetProject());
    EXPECT_EQ(plan.photos, static_cast<size_t>(c.photos));
    EXPECT_EQ(plan.sample, c.sample);
    ASSERT_EQ(plan.pictures.size(), c.measured);
    disc_size::PictureMeasurer(std::move(plan.pictures)).Run();
    disc_size::UpdateEstimatedDiscSize(*GetProject());
    const disc_size::Figure sampled = disc_size::LastEstimate();
    if (c.sample == 0) {
      EXPECT_EQ(disc_size::LastEstimateNote(), "");
      continue;
    }
    EXPECT_EQ(disc_size::LastEstimateNote(),
              "measured on 48 of its 96 photos, the others counted at their mean");
    EXPECT_TRUE(disc_size::PicturesToMeasure(*GetProject()).pictures.empty()) << "the sample is kept";

    disc_size::PictureMeasurer(disc_size::PicturesNotMeasured(*GetProject())).Run();
    disc_size::UpdateEstimatedDiscSize(*GetProject());
    const disc_size::Figure whole = disc_size::LastEstimate();
    EXPECT_EQ(disc_size::LastEstimateNote(), "");
    EXPECT_LE(sampled.LowerBytes(), whole.LowerBytes());
    EXPECT_GE(sampled.UpperBytes(), whole.UpperBytes()) << "the plain photos counted as detailed ones";
    // A photo replaced since it was measured is measured again, and only it.
    const std::string replaced = m_dir / ("many" + std::to_string(c.photos) + "_0.jpg");
    rendertest::MakePhoto(replaced, 300, 200);
    const std::vector<disc_size::PendingPicture> again = disc_size::PicturesNotMeasured(*GetProject());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].source.path, replaced);
  }
}

// The figure made on the estimate's worker is the one made on the window's thread, measured as a
// burn measures; a figure made for the project before a change is dropped when its end is handled,
// the project's figure made again, and only that one applied.
TEST_F(DiscSizeOfProject, TheWorkersFigureIsAppliedOnlyToTheProjectItWasMadeFor) {
  disc_size::BackgroundEstimate& background = disc_size::BackgroundEstimate::Get();
  // The worker's end, waited for; its message handled as a window handles it.
  const auto ended = [&] {
    const disc_size::EstimateStatus status = background.Status();
    EXPECT_EQ(WaitForSingleObject(background.DoneEvent(), 120000), WAIT_OBJECT_0);
    return status.job;
  };
  g_nEstimatedDiscSizeMB = -1;
  background.Want(*GetProject(), nullptr, true);
  EXPECT_TRUE(background.MeasuringFor(disc_size::FactsOf(*GetProject())));
  const uint64_t before = ended();
  // The project changes before the worker's end is handled: a third, larger photo.
  rendertest::AddSlide(*m_album, rendertest::MakePhoto(Photo(2), 1600, 1200), 3, 1, "");
  background.OnMessage(static_cast<WPARAM>(before), 1);
  EXPECT_EQ(g_nEstimatedDiscSizeMB, -1) << "the figure of the project before the change was applied";
  EXPECT_FALSE(background.Status().ready);
  EXPECT_NE(background.Status().job, before) << "the changed project's figure is made again";
  background.OnMessage(static_cast<WPARAM>(ended()), 1);
  ASSERT_TRUE(background.Status().ready);
  const disc_size::Figure made = disc_size::LastEstimate();
  const int megabytes = g_nEstimatedDiscSizeMB;
  EXPECT_EQ(disc_size::UpdateEstimatedDiscSize(*GetProject()), megabytes);
  EXPECT_EQ(disc_size::LastEstimate(), made);
  EXPECT_TRUE(disc_size::PicturesToMeasure(*GetProject()).pictures.empty()) << "all three were measured";
  // A message of the job dropped changes nothing.
  background.OnMessage(static_cast<WPARAM>(before), 1);
  EXPECT_EQ(disc_size::LastEstimate(), made);
  background.Shutdown();
}

// Pictures are measured by coding them as the disc's encoder does: a finely detailed photo costs
// more than a plain one, a quarter-size still less than a full one, and a file that is no picture
// costs nothing instead of stopping the others.
TEST(DiscSizeEstimate, MeasuresPhotosAndClipsAsTheEncoderCodesThem) {
  rendertest::ScratchDir dir;
  const std::string media = std::string(PICTAVO_SOURCE_DIR) + "/samples/media/";
  const std::string broken = dir / "broken.jpg";
  rendertest::WriteWholeFile(broken, "not a photo");
  const std::vector<disc_size::PictureSource> sources = {{media + "valley_large.jpg"},
                                                         {media + "wide_panorama.jpg"},
                                                         {broken},
                                                         {media + "clip.mp4", true, 0, 6}};
  disc_size::PictureFrame dvd;
  dvd.discFormat = 0;
  const std::vector<int64_t> full = disc_size::MeasurePictures(sources, dvd);
  ASSERT_EQ(full.size(), sources.size());
  EXPECT_GT(full[0], full[1]) << "the detailed photo";
  EXPECT_GT(full[1], 0);
  EXPECT_EQ(full[2], 0) << "a file that is no photo";
  EXPECT_GT(full[3], 0) << "the clip";
  disc_size::PictureFrame quarter;
  quarter.discFormat = 1;
  quarter.quarter = true;
  const std::vector<int64_t> small = disc_size::MeasurePictures({sources[0]}, quarter);
  ASSERT_EQ(small.size(), 1u);
  EXPECT_GT(small[0], 0);
  EXPECT_LT(small[0], full[0]);
}

// Photos named with every character a list could misread, one in a folder whose line breaks
// would add lines of their own to a list: each is measured as the one photo it is, as large as
// the same photo under a plain name.
TEST(DiscSizeEstimate, MeasuresPhotosWhateverTheirNames) {
  rendertest::ScratchDir dir;
  const std::string photo =
      pictavo::test::ReadWholeFile(std::string(PICTAVO_SOURCE_DIR) + "/samples/media/wide_panorama.jpg");
  std::vector<disc_size::PictureSource> sources = {{dir.Write("plain.jpg", photo)}};
  for (const std::string& name : pictavo::test::HostileNames())
    sources.push_back({dir.Write("n" + std::to_string(sources.size()) + "/" + name + ".jpg", photo)});
  sources.push_back({dir.Write(std::string(pictavo::test::kLineBreakFolder) + "/a.jpg", photo)});
  disc_size::PictureFrame dvd;
  dvd.discFormat = 0;
  const std::vector<int64_t> sizes = disc_size::MeasurePictures(sources, dvd);
  ASSERT_EQ(sizes.size(), sources.size());
  EXPECT_GT(sizes[0], 0);
  for (size_t i = 1; i < sizes.size(); ++i)
    EXPECT_EQ(sizes[i], sizes[0]) << pictavo::test::Shown(sources[i].path);
}

// A name that reads as a numbered series ("%d.jpg", "img%03d.jpg") beside files of that series: the
// photo measured is the one named, in a list of photos and on its own (a name with a line break,
// which no list carries), never 0.jpg or img000.jpg beside it.
TEST(DiscSizeEstimate, MeasuresTheNamedPhotoNotTheSeriesItsNameReadsAs) {
  rendertest::ScratchDir dir;
  const std::string media = std::string(PICTAVO_SOURCE_DIR) + "/samples/media/";
  const std::string plain = pictavo::test::ReadWholeFile(media + "wide_panorama.jpg");
  const std::string decoy = pictavo::test::ReadWholeFile(media + "valley_large.jpg");
  disc_size::PictureFrame dvd;
  dvd.discFormat = 0;
  const std::vector<int64_t> own = disc_size::MeasurePictures({{dir.Write("own/plain.jpg", plain)}}, dvd);
  ASSERT_EQ(own.size(), 1u);
  ASSERT_GT(own[0], 0);
  struct Case {
    const char* what;
    std::vector<std::string> names, decoys;
  };
  const Case kCases[] = {
      {"in a list", {"%d.jpg", "img%03d.jpg"}, {"0.jpg", "1.jpg", "img000.jpg", "img001.jpg"}},
      {"on its own", {"%d\n.jpg", "img%03d\n.jpg"}, {"0\n.jpg", "1\n.jpg", "img000\n.jpg", "img001\n.jpg"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string folder = std::string("series ") + c.what + "/";
    for (const std::string& name : c.decoys) dir.Write(folder + name, decoy);
    std::vector<disc_size::PictureSource> sources;
    for (const std::string& name : c.names) sources.push_back({dir.Write(folder + name, plain)});
    const std::vector<int64_t> sizes = disc_size::MeasurePictures(sources, dvd);
    ASSERT_EQ(sizes.size(), sources.size());
    for (size_t i = 0; i < sizes.size(); ++i)
      EXPECT_EQ(sizes[i], own[0]) << pictavo::test::Shown(sources[i].path);
  }
}

// A clip is measured in this process, not by a run of ffmpeg (one each cost a thousand clips most
// of an hour): with no ffmpeg to be found it is measured all the same, and what it measures is
// ffmpeg's own coding of the clip at the disc's frame, rate and quality floor, within a tenth.
TEST(DiscSizeEstimate, AClipIsCodedInThisProcessAsFfmpegCodesIt) {
  rendertest::ScratchDir dir;
  const std::string clip = dir / "clip.mp4";
  ASSERT_TRUE(
      rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                       "testsrc2=size=320x240:rate=25:duration=2", "-c:v", "mpeg4", "-q:v", "3", clip}));
  const std::string outside = rendertest::Capture(
      {"ffmpeg", "-nostdin", "-v", "error", "-i", clip, "-an", "-vf", "fps=25,scale=720:576,format=yuv420p",
       "-c:v", "mpeg2video", "-g", "15", "-q:v", "2", "-f", "framecrc", "-"});
  int64_t bytes = 0, frames = 0;
  std::istringstream lines(outside);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    long long stream = 0, dts = 0, pts = 0, duration = 0, size = 0;
    if (fields >> stream >> dts >> pts >> duration >> size) {
      bytes += size;
      ++frames;
    }
  }
  ASSERT_EQ(frames, 50);

  const char* path = std::getenv("PATH");
  const std::string saved = path != nullptr ? path : "";
  setenv("PATH", (dir / "nothing").c_str(), 1);
  disc_size::PictureFrame dvd;
  dvd.discFormat = 0;
  const std::vector<int64_t> measured = disc_size::MeasurePictures({{clip, true, 0, 2}}, dvd);
  setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(measured.size(), 1u);
  EXPECT_NEAR(static_cast<double>(measured[0]), static_cast<double>(bytes) / frames, 0.1 * bytes / frames);
}

// A burn measures an even sample of a project's many clips, as of its photos: the figure says so,
// and its least counts the clips left out as plain pictures, so it stays below the least of every
// clip measured.
TEST_F(DiscSizeOfProject, ManyClipsAreMeasuredOnASampleAndTheLeastStaysTrue) {
  const std::string busy = m_dir / "busy.mp4";
  const std::string plain = m_dir / "plain.mp4";
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc2=size=160x120:rate=25:duration=1", "-c:v", "mpeg4", busy}));
  ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                               "color=c=gray:size=160x120:rate=25:duration=1", "-c:v", "mpeg4", plain}));
  GetProject()->NewProject();
  GetProject()->SetEmOutputType(DVD_OUTPUT_DVD);
  CDVDAlbumMovie* album = GetProject()->AllocMovieAlbum(nullptr);
  GetProject()->AddAlbum(album);
  // 96 clips: the sample takes every second one, the busy ones; the others are plain.
  for (int i = 0; i < 96; ++i) {
    const std::string path = m_dir / ("clip" + std::to_string(i) + ".mp4");
    fs::copy_file(i % 2 == 0 ? busy : plain, path, fs::copy_options::overwrite_existing);
    ASSERT_NE(album->InsertVideoFile(path.c_str(), nullptr, nullptr, 0), nullptr);
  }
  disc_size::MeasurePlan plan = disc_size::PicturesToMeasure(*GetProject());
  EXPECT_EQ(plan.clips, 96u);
  EXPECT_EQ(plan.clipSample, 48u);
  ASSERT_EQ(plan.pictures.size(), 48u);
  disc_size::PictureMeasurer(std::move(plan.pictures)).Run();
  disc_size::UpdateEstimatedDiscSize(*GetProject());
  const disc_size::Figure sampled = disc_size::LastEstimate();
  EXPECT_EQ(disc_size::LastEstimateNote(),
            "measured on 48 of its 96 clips, the others counted at their mean");
  EXPECT_GT(sampled.leastBytes, 0u);

  disc_size::PictureMeasurer(disc_size::PicturesNotMeasured(*GetProject())).Run();
  disc_size::UpdateEstimatedDiscSize(*GetProject());
  const disc_size::Figure whole = disc_size::LastEstimate();
  EXPECT_EQ(disc_size::LastEstimateNote(), "");
  EXPECT_LE(sampled.LowerBytes(), whole.LowerBytes());
  EXPECT_GE(sampled.UpperBytes(), whole.UpperBytes()) << "the plain clips counted as busy ones";
}

// While a burn holds the project still, the figure's arrival is taken as it comes: no new walk over
// the slides to compare (the burn's wait lets no change in), where a window's message otherwise
// checks the project first.
TEST_F(DiscSizeOfProject, AHeldProjectsFigureIsTakenWithoutAnotherWalk) {
  disc_size::BackgroundEstimate& background = disc_size::BackgroundEstimate::Get();
  background.Want(*GetProject(), nullptr, true);
  background.HoldProject(true);
  const uint64_t job = background.Status().job;
  ASSERT_EQ(WaitForSingleObject(background.DoneEvent(), 120000), WAIT_OBJECT_0);
  // A change the walk would see; while held, none can come in, so none is looked for.
  m_album->GetImage(0)->Put_nOneDuration(9);
  background.OnMessage(static_cast<WPARAM>(job), 1);
  EXPECT_TRUE(background.Status().ready);
  EXPECT_EQ(background.Status().job, job);
  // Let go, the next arrival compares again.
  background.HoldProject(false);
  background.Want(*GetProject(), nullptr, true);
  const uint64_t next = background.Status().job;
  ASSERT_NE(next, job);
  ASSERT_EQ(WaitForSingleObject(background.DoneEvent(), 120000), WAIT_OBJECT_0);
  m_album->GetImage(0)->Put_nOneDuration(5);
  background.OnMessage(static_cast<WPARAM>(next), 1);
  EXPECT_FALSE(background.Status().ready);
  EXPECT_NE(background.Status().job, next) << "the changed project's figure is made again";
  background.Shutdown();
}
