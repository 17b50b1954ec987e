// Which album stream a disc job may take as it is: one made for the same format with the same
// settings, of an album unchanged since whose files are the same as then; every other is made again.
#include "disc/pages/AlbumStreams.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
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
    // The album goes to the project and the slide to the album; the fixture deletes neither, and
    // TearDown just starts a new project.
    album = new CDVDAlbumImage(project);
    project->AddAlbum(album);
    std::ofstream(Photo()) << "photo one";
    std::ofstream(Music()) << "music one";
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(Photo().c_str());
    album->AddDVDImage(slide);
    _AUDIO_SOURCE music{};
    music.strPathName = Music().c_str();
    album->AddBackgroundMusic(music);
    // The engine is a static setting of the class, not of one project, so a new project would not
    // bring it back. TearDown restores this saved value.
    engine = CDVDProject::GetEmVideoEncodeEngine();
  }
  void TearDown() override {
    CDVDProject::SetEmVideoEncodeEngine(engine);
    project->NewProject();
  }
  std::string Photo() const { return scratch.Path() + "/photo.jpg"; }
  std::string Music() const { return scratch.Path() + "/music.mp3"; }
  // The album's stream as a finished encode leaves it.
  void MakeStream(StreamFormat format) {
    std::ofstream(std::string(album->Get_strEncodeFileAllName().GetString()) + ".mpg") << "stream";
    pictavo::disc::RecordAlbumStream(*album, AlbumStreamKey(*project, *album, format));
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
    // May be null, which means that nothing changes between making the stream and asking for it.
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
      // Files written again under the same name: a longer content, or the same length later.
      {"a photo rewritten", StreamFormat::kDvd, StreamFormat::kDvd,
       [](AlbumStreams& t) { std::ofstream(t.Photo()) << "photo number two"; }, false},
      {"the music rewritten", StreamFormat::kSvcd, StreamFormat::kSvcd,
       [](AlbumStreams& t) { std::ofstream(t.Music()) << "music number two"; }, false},
      {"a photo touched", StreamFormat::kDvd, StreamFormat::kDvd,
       [](AlbumStreams& t) {
         // Moves the file's time on by one second and leaves its bytes alone, so time is the sole
         // difference.
         std::filesystem::last_write_time(
             t.Photo(), std::filesystem::last_write_time(t.Photo()) + std::chrono::seconds(1));
       },
       false},
      {"the subtitle font replaced", StreamFormat::kDvd, StreamFormat::kDvd,
       [](AlbumStreams& t) {
         std::ofstream(t.scratch.Path() + "/font.ttf") << "font";
         t.album->GetDVDSubtitleFont().Set_strFontFileName((t.scratch.Path() + "/font.ttf").c_str());
       },
       false},
      {"the key is gone (an encode began and failed)", StreamFormat::kDvd, StreamFormat::kDvd,
       [](AlbumStreams& t) { pictavo::disc::ForgetAlbumStream(*t.album); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Gives each row a fresh project and freshly written files, so no change carries over. The
    // pairing still works out: the first TearDown answers the framework's own SetUp, and the last
    // SetUp here is answered by the framework's TearDown.
    TearDown();
    SetUp();
    MakeStream(c.madeFor);
    if (c.change) c.change(*this);
    // This key uses the wanted format and the settings after the change, while the recorded one
    // has those from before it.
    EXPECT_EQ(AlbumStreamReusable(*album, AlbumStreamKey(*project, *album, c.wanted)), c.reused);
  }
}

TEST_F(AlbumStreams, NoStreamOrNoKeyIsNeverReused) {
  const std::string key = AlbumStreamKey(*project, *album, StreamFormat::kDvd);
  // With the dirty flag clear, the refusals below cannot be put down to a changed album.
  album->Put_bEncodeDirty(0);
  EXPECT_FALSE(AlbumStreamReusable(*album, key));  // no stream at all
  // A stream an earlier version of the program left, without a key: what it was made for is
  // unknown.
  std::ofstream(std::string(album->Get_strEncodeFileAllName().GetString()) + ".mpg") << "stream";
  EXPECT_FALSE(AlbumStreamReusable(*album, key));
}

TEST(ReplacedPhotosWarning, NamesEveryPhotoOrSaysNothing) {
  // An empty list gives an empty text, which a caller can take as nothing to show.
  EXPECT_TRUE(pictavo::disc::ReplacedPhotosWarning({}).IsEmpty());
  const CString text = pictavo::disc::ReplacedPhotosWarning({"/photos/late.jpg", "/photos/gone.png"});
  EXPECT_NE(text.Find("/photos/late.jpg"), -1) << text.GetString();
  EXPECT_NE(text.Find("/photos/gone.png"), -1) << text.GetString();
  EXPECT_NE(text.Find("placeholder"), -1) << text.GetString();
}

}  // namespace
