// Which album stream a disc job may take as it is: one made for the same format with the same
// settings, of an album unchanged since; every other is made again.
#include "disc/pages/AlbumStreams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "tests/support/ScratchDir.h"

namespace {

using pictavo::disc::AlbumStreamKey;
using pictavo::disc::AlbumStreamReusable;
using pictavo::disc::StreamFormat;

class AlbumStreams : public testing::Test {
 public:
  void SetUp() override {
    project = GetProject();
    project->NewProject();
    project->Put_strTempFilePathBase(scratch.Path().c_str());
    options = project->GetOptionsData();
    options->nTVSystem = 1;
    options->nAspectCorrection = 1;
    options->bCropEnable = 0;
    album = new CDVDAlbumImage(project);
    project->AddAlbum(album);
    engine = CDVDProject::GetEmVideoEncodeEngine();
  }
  void TearDown() override {
    CDVDProject::SetEmVideoEncodeEngine(engine);
    project->NewProject();
  }
  // The album's stream as a finished encode leaves it.
  void MakeStream(StreamFormat format) {
    std::ofstream(std::string(album->Get_strEncodeFileAllName().GetString()) + ".mpg") << "stream";
    pictavo::disc::RecordAlbumStream(*album, AlbumStreamKey(*project, format));
    album->Put_bEncodeDirty(0);
  }

  pictavo::test::ScratchDir scratch;
  CDVDProject* project = nullptr;
  _PROJECT_OPTIONS_DATA* options = nullptr;
  CDVDAlbumImage* album = nullptr;
  int engine = 0;
};

TEST_F(AlbumStreams, ReusedOnlyForTheSameFormatAndSettings) {
  struct Case {
    const char* what;
    StreamFormat madeFor, wanted;
    std::function<void(AlbumStreams&)> change;
    bool reused;
  };
  const Case kCases[] = {
      {"same format, nothing changed", StreamFormat::kDvd, StreamFormat::kDvd, nullptr, true},
      {"Super Video CD the same", StreamFormat::kSvcd, StreamFormat::kSvcd, nullptr, true},
      {"a DVD's stream for a Super Video CD", StreamFormat::kDvd, StreamFormat::kSvcd, nullptr, false},
      {"a Super Video CD's stream for a DVD", StreamFormat::kSvcd, StreamFormat::kDvd, nullptr, false},
      {"TV system", StreamFormat::kDvd, StreamFormat::kDvd, [](AlbumStreams& t) { t.options->nTVSystem = 0; },
       false},
      {"aspect", StreamFormat::kSvcd, StreamFormat::kSvcd,
       [](AlbumStreams& t) { t.options->nAspectCorrection = 2; }, false},
      {"crop", StreamFormat::kDvd, StreamFormat::kDvd,
       [](AlbumStreams& t) {
         t.options->bCropEnable = 1;
         t.options->nCropRatio = 10;
       },
       false},
      {"quality", StreamFormat::kDvd, StreamFormat::kDvd,
       [](AlbumStreams&) { CDVDProject::SetEmVideoEncodeEngine(1 - CDVDProject::GetEmVideoEncodeEngine()); },
       false},
      {"the album changed", StreamFormat::kDvd, StreamFormat::kDvd,
       [](AlbumStreams& t) { t.album->MarkChanged(); }, false},
      {"the key is gone (an encode began and failed)", StreamFormat::kDvd, StreamFormat::kDvd,
       [](AlbumStreams& t) { pictavo::disc::ForgetAlbumStream(*t.album); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    MakeStream(c.madeFor);
    if (c.change) c.change(*this);
    EXPECT_EQ(AlbumStreamReusable(*album, AlbumStreamKey(*project, c.wanted)), c.reused);
  }
}

TEST_F(AlbumStreams, NoStreamOrNoKeyIsNeverReused) {
  const std::string key = AlbumStreamKey(*project, StreamFormat::kDvd);
  album->Put_bEncodeDirty(0);
  EXPECT_FALSE(AlbumStreamReusable(*album, key));  // no stream at all
  // A stream an earlier version of the program left, without a key: what it was made for is
  // unknown.
  std::ofstream(std::string(album->Get_strEncodeFileAllName().GetString()) + ".mpg") << "stream";
  EXPECT_FALSE(AlbumStreamReusable(*album, key));
}

TEST(ReplacedPhotosWarning, NamesEveryPhotoOrSaysNothing) {
  EXPECT_TRUE(pictavo::disc::ReplacedPhotosWarning({}).IsEmpty());
  const CString text = pictavo::disc::ReplacedPhotosWarning({"/photos/late.jpg", "/photos/gone.png"});
  EXPECT_NE(text.Find("/photos/late.jpg"), -1) << text.GetString();
  EXPECT_NE(text.Find("/photos/gone.png"), -1) << text.GetString();
  EXPECT_NE(text.Find("placeholder"), -1) << text.GetString();
}

}  // namespace
