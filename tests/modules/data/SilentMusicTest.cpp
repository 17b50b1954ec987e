// Music that plays as silence is known as data: the files a project names that cannot be decoded
// (for the words as it opens), and the files a job's decodes could not read (for its end).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "modules/data/DSTLAudio.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/MediaProbe.h"
#include "modules/data/SilentMusic.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"
#include "tests/modules/data/DataFixtures.h"
#include "tests/support/TaggedMp3.h"
#include "tests/support/TaggedMusic.h"

namespace {

using datatest::ScratchDir;
using pictavo::data::MusicFailure;

constexpr DWORD kGuardMs = 20000;  // hang guard; never reached when things work

_AUDIO_SOURCE Entry(const std::string& path) {
  _AUDIO_SOURCE clip;
  clip.strPathName = path.c_str();
  clip.nSourceLength = 6000;
  clip.nTrimStart = 0;
  clip.nTrimEnd = 6000;
  clip.nStartPos = 0;
  return clip;
}

std::vector<std::string> Paths(const std::vector<MusicFailure>& failures) {
  std::vector<std::string> paths;
  for (const MusicFailure& f : failures) {
    paths.push_back(f.path);
    EXPECT_FALSE(f.why.empty()) << f.path;
  }
  return paths;
}

// Album music and a slide's sound note: a tone plays, a tag that claims more than the file holds
// and a text file named .mp3 give no sound, a missing file is the missing-files list's.
TEST(SilentMusic, TheProjectsUndecodableMusicIsNamedOnceEach) {
  const ScratchDir dir;
  const std::string tone = dir / "tone.mp3";
  const std::string overclaiming = dir / "overclaiming.mp3";
  const std::string text = dir / "text.mp3";
  const std::string missing = dir / "missing.mp3";
  ASSERT_TRUE(pictavo::test::ToneMp3(tone, 3));
  ASSERT_TRUE(pictavo::test::Mp3WithOverclaimingTag(overclaiming, 1u << 20));
  std::ofstream(text) << "not music\n";
  CDVDProject project;
  CDVDAlbumImage* first = datatest::AddPhotoAlbum(project, "First");
  for (const std::string& path : {tone, overclaiming, missing}) first->AddBackgroundMusic(Entry(path));
  CDVDImage* slide = datatest::AddSlide(*first, dir / "slide.jpg");
  const _AUDIO_SOURCE note = Entry(overclaiming);
  slide->SetAnnotation(&note);
  CDVDAlbumImage* second = datatest::AddPhotoAlbum(project, "Second");
  second->AddBackgroundMusic(Entry(text));
  EXPECT_EQ(Paths(pictavo::data::UndecodableMusic(project)), (std::vector<std::string>{overclaiming, text}));
}

// The check a window starts as a project opens reports from its worker; a result that finished
// for a project closed since (File > New, another project opened) is never taken, even when its
// report is already on its way; the current project's result is taken once.
TEST(SilentMusic, AStaleMusicCheckIsNeverTaken) {
  const ScratchDir dir;
  const std::string tone = dir / "tone.mp3";
  const std::string text = dir / "text.mp3";
  ASSERT_TRUE(pictavo::test::ToneMp3(tone, 3));
  std::ofstream(text) << "not music\n";
  std::mutex lock;
  std::condition_variable reported;
  std::vector<uint64_t> finished;
  pictavo::data::MusicCheck check([&](uint64_t generation) {
    std::lock_guard guard(lock);
    finished.push_back(generation);
    reported.notify_all();
  });
  const auto waitFor = [&](uint64_t generation) {
    std::unique_lock guard(lock);
    return reported.wait_for(guard, std::chrono::milliseconds(kGuardMs), [&] {
      return std::find(finished.begin(), finished.end(), generation) != finished.end();
    });
  };
  const uint64_t closed = check.Start({text});
  ASSERT_TRUE(waitFor(closed));
  check.Drop();
  EXPECT_FALSE(check.Take(closed).has_value());
  const uint64_t replaced = check.Start({text, tone});
  ASSERT_TRUE(waitFor(replaced));
  const uint64_t current = check.Start({tone, text});
  EXPECT_FALSE(check.Take(replaced).has_value());
  ASSERT_TRUE(waitFor(current));
  const auto result = check.Take(current);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(Paths(*result), std::vector<std::string>{text});
  EXPECT_FALSE(check.Take(current).has_value());
  // A check still running when its window goes ends at its next file.
  check.Start(std::vector<std::string>(200, tone));
}

// A job's decode of an album whose music cannot be read, or reads short without an error (a WAV
// whose data size claims what the file lacks), writes silence and notes the file with why; the
// next job starts with nothing noted.
TEST(SilentMusic, ADecodeNotesWhatPlayedAsSilence) {
  const ScratchDir dir;
  const std::string tone = dir / "tone.mp3";
  ASSERT_TRUE(pictavo::test::ToneMp3(tone, 3));
  struct Case {
    const char* what;
    const char* name;
    std::function<bool(const std::string&)> make;
  };
  const Case kCases[] = {
      {"a tag that claims more than the file holds", "overclaiming.mp3",
       [](const std::string& p) { return pictavo::test::Mp3WithOverclaimingTag(p, 1u << 20); }},
      {"a WAV whose data size lies", "lying.wav",
       [](const std::string& p) { return pictavo::test::WavWithLyingDataSize(p, 10u << 20); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string silent = dir / c.name;
    ASSERT_TRUE(c.make(silent));
    pictavo::data::ForgetSilentMusic();
    CDVDAlbumImage album;
    album.Set_bMusicFadeInOut(FALSE);  // a faded piece cut to 3 s would be left out
    _AUDIO_SOURCE first = Entry(tone);
    first.nTrimEnd = 3000;
    album.AddBackgroundMusic(first);
    _AUDIO_SOURCE later = Entry(silent);
    later.nStartPos = 3000;
    album.AddBackgroundMusic(later);
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    std::thread reader([readEnd] {
      std::vector<char> buffer(65536);
      DWORD got = 0;
      while (ReadFile(readEnd, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
      }
      CloseHandle(readEnd);
    });
    const HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    CDSTLAudio decoder;
    const _DSTLAUDIO_DECODE_IMAGEALBUM_PARAM param{&album, nullptr, cancel, done, 0, writeEnd,
                                                   8000,   6000,    2,      1,    1};
    ASSERT_TRUE(decoder.StartDecode(&param));
    reader.join();
    ASSERT_EQ(WaitForSingleObject(done, kGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(decoder.GetDecodeResult(), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(Paths(pictavo::data::SilentMusic()), std::vector<std::string>{silent});
    pictavo::data::ForgetSilentMusic();
    EXPECT_TRUE(pictavo::data::SilentMusic().empty());
    CloseHandle(done);
    CloseHandle(cancel);
  }
}

// A project's clips are probed on the check's worker with its music, not on the window's thread
// (a thousand phone clips held it 15 s): a clip cut before its index is named, a clip that reads
// and a missing one (the missing-files list's) are not, and each file is probed once.
TEST(SilentMusic, TheChecksWorkerNamesTheClipsThatNoLongerRead) {
  const ScratchDir dir;
  const std::string whole = dir / "whole.mp4";
  const std::string cut = dir / "cut.mp4";
  ASSERT_TRUE(datatest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "testsrc=size=160x120:rate=25:duration=2", "-c:v", "mpeg4", whole}));
  const std::string bytes = datatest::ReadWholeFile(whole);
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);  // the index is written last
  CDVDProject* project = GetProject();
  project->NewProject();
  CDVDAlbumMovie* album = project->AllocMovieAlbum(nullptr);
  project->AddAlbum(album);
  for (const std::string& path : {whole, cut, cut, dir / "gone.mp4"}) {
    auto* item = new _DV_LIST_ITEM_DATA;
    item->strPathName = path.c_str();
    item->pSource = new _DV_SOURCE;
    item->pSource->strPathName = item->strPathName;
    album->InsertVideoItemData(item, nullptr);
  }
  const std::vector<std::string> clips = pictavo::data::ProjectClipPaths(*project);
  EXPECT_EQ(clips, (std::vector<std::string>{whole, cut, dir / "gone.mp4"}));

  std::mutex lock;
  std::condition_variable reported;
  uint64_t finished = 0;
  pictavo::data::MusicCheck check([&](uint64_t generation) {
    std::lock_guard guard(lock);
    finished = generation;
    reported.notify_all();
  });
  const uint64_t generation = check.Start({}, clips);
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(reported.wait_for(guard, std::chrono::milliseconds(kGuardMs),
                                  [&] { return finished == generation; }));
  }
  std::vector<std::string> damaged;
  const auto music = check.Take(generation, &damaged);
  ASSERT_TRUE(music.has_value());
  EXPECT_TRUE(music->empty());
  EXPECT_EQ(damaged, std::vector<std::string>{cut});
  EXPECT_EQ(pictavo::data::DamagedClipsOf(*project), std::vector<std::string>{cut});
  project->NewProject();
}

}  // namespace
