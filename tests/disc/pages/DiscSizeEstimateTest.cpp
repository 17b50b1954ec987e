// The disc size the status bar estimates: the encoders' rates by disc, streams already made
// counted as they are, the menu and the copied files, and nothing for outputs that are not discs.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "disc/pages/AlbumStreams.h"
#include "disc/pages/DiscSizeEstimate.h"
#include "disc/pages/PageBurn.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "tests/render/RenderFixtures.h"

namespace fs = std::filesystem;
using disc_size::AlbumStream;
using disc_size::DiscContent;

TEST(DiscSizeEstimate, RatesByDiscStreamsMenuAndFiles) {
  struct Case {
    const char* what;
    DiscContent content;
    int megabytes;
  };
  const Case cases[] = {
      // 100 s at (6000 + 192) kbit/s = 77.4 MB, and a fifth more.
      {"DVD", {DVD_OUTPUT_DVD, {{100, 0}}}, 92},
      {"Blu-ray at the DVD rate", {DVD_OUTPUT_BLURAY, {{100, 0}}}, 92},
      {"Super Video CD", {DVD_OUTPUT_SVCD, {{100, 0}}}, 33},
      {"Video CD", {DVD_OUTPUT_VCD, {{100, 0}}}, 20},
      {"a stream already made counts as it is", {DVD_OUTPUT_DVD, {{100, 50000000}}}, 60},
      {"two albums", {DVD_OUTPUT_DVD, {{100, 0}, {100, 50000000}}}, 152},
      // 40 s moving at the rate, 60 s of photos standing still at the stills' rate.
      {"a DVD's still photos", {DVD_OUTPUT_DVD, {{100, 0, 60}}}, 61},
      {"the same at excellent quality", {DVD_OUTPUT_DVD, {{100, 0, 60}}, 0, true, 0, true}, 79},
      {"a Super Video CD's still photos", {DVD_OUTPUT_SVCD, {{100, 0, 60}}}, 29},
      {"a Video CD keeps its rate", {DVD_OUTPUT_VCD, {{100, 0, 60}}}, 20},
      // 250 frames at 25 a second: 10 s more at the DVD rate.
      {"a DVD's motion menu", {DVD_OUTPUT_DVD, {{100, 0}}, 250, true}, 102},
      {"NTSC menu frames", {DVD_OUTPUT_DVD, {}, 300, false}, 9},
      {"Video-CD menus are stills", {DVD_OUTPUT_VCD, {{100, 0}}, 250, true}, 20},
      {"copied files", {DVD_OUTPUT_DVD, {}, 0, true, 10000000}, 12},
      {"web albums are no disc", {DVD_OUTPUT_WEB_ALBUM, {{100, 0}}, 0, true, 10000000}, 0},
      {"video files are no disc", {DVD_OUTPUT_PROFILE_GROUP, {{100, 0}}}, 0},
      {"an empty project", {DVD_OUTPUT_DVD, {}}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(disc_size::EstimatedMegabytes(disc_size::EstimateBytes(c.content)), c.megabytes) << c.what;
  EXPECT_EQ(disc_size::EstimatedMegabytes(UINT64_C(1) << 60), INT_MAX);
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
  EXPECT_EQ(megabytes, disc_size::EstimatedMegabytes(disc_size::EstimateBytes(content)));
  EXPECT_GT(g_nEstimatedDiscSizeMB, 0);
  GetProject()->SetEmOutputType(DVD_OUTPUT_WEB_ALBUM);
  EXPECT_EQ(disc_size::UpdateEstimatedDiscSize(*GetProject()), 0);
}
