// The ripping worker over the virtual recorder's audio image: whole tracks (the WAV's PCM is the
// image's bytes, its header holds the lengths, the file is announced), the transfers of a track
// that is no multiple of ten sectors, and the ways a rip stops (a sector that cannot be read, a
// full disk, a cancel in the middle of a track, a pipe the system refuses): each ends promptly,
// says which track and why, and announces nothing. Also the preview worker's cancel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "disc/pages/AudioCdRip.h"
#include "disc/pages/AudioCdRules.h"
#include "modules/burn/VirtualDrive.h"
#include "modules/sound/AudioPlayerH.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/support/AudioCdImage.h"
#include "tests/support/CutDisk.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/NoSoundDevice.h"
#include "tests/support/ScratchDir.h"

namespace {

// The previews play as on a machine without a sound device: the silent output keeps real time.
[[maybe_unused]] const auto* const kAudioCdNoSoundDevice =
    ::testing::AddGlobalTestEnvironment(new pictavo::test::NoSoundDevice);

using pictavo::burn::VirtualDrive;

// The virtual recorder, with every audio read recorded; it can set an event when a read reaches a
// sector (a user who cancels right then).
class RecordingDrive : public VirtualDrive {
 public:
  using VirtualDrive::VirtualDrive;
  bool ReadAudioSectors(uint32_t first, uint32_t count, uint8_t* out) override {
    {
      std::lock_guard<std::mutex> hold(lock);
      reads.emplace_back(first, count);
    }
    if (cancelEvent != nullptr && first >= cancelAtSector) SetEvent(cancelEvent);
    return VirtualDrive::ReadAudioSectors(first, count, out);
  }
  std::mutex lock;
  std::vector<std::pair<uint32_t, uint32_t>> reads;
  HANDLE cancelEvent = nullptr;
  uint32_t cancelAtSector = 0;
};

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

BOOL RefusePipe(HANDLE*, HANDLE*, LPSECURITY_ATTRIBUTES, DWORD) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return FALSE;
}

class AudioCdRipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { disctest::PrepareWindows(); }

  void MakeDisc(const std::vector<uint32_t>& sectors) {
    trackSectors = sectors;
    ASSERT_TRUE(pictavo::test::MakeAudioCdRecorder(disc.Path(), sectors));
    drive = std::make_unique<RecordingDrive>(disc.Path());
    image = pictavo::test::ToneImageBytes(sectors);
  }
  ~AudioCdRipTest() override {
    for (HANDLE e : {cancel, readerDone, writerDone}) CloseHandle(e);
  }

  // A work record for the given rows, titled "Track %02d".
  AudioCdWork& Work(std::vector<int> rows) {
    work = std::make_unique<AudioCdWork>();
    work->hDlg = dialog.Handle();
    work->hOwner = owner.Handle();
    work->nFileMsg = kFileMessage;
    work->pDevice = drive.get();
    work->hCancel = cancel;
    work->hReaderDone = readerDone;
    work->hWriterDone = writerDone;
    work->dwDiscId = 0x1234ab;
    work->tempBase = temp.Path();
    uint32_t start = 0;
    std::vector<uint32_t> starts;
    for (uint32_t s : trackSectors) {
      starts.push_back(start);
      start += s;
    }
    for (int row : rows) {
      char title[32];
      std::snprintf(title, sizeof title, "Track %02d", row + 1);
      work->tracks.push_back({row, starts[row], starts[row] + trackSectors[row], title});
    }
    return *work;
  }

  std::string WavPath(const std::string& title) const {
    return temp.Path() + "/AudioCD/DISC#1234AB/" + title + ".wav";
  }

  // Everything the worker posted to the dialog, and the files announced to the owner.
  std::vector<Posted> DialogMessages() {
    std::vector<Posted> out;
    MSG msg;
    while (PeekMessage(&msg, dialog.Handle(), 0, 0, PM_REMOVE))
      out.push_back({msg.message, msg.wParam, msg.lParam});
    return out;
  }
  std::vector<std::string> Announced() {
    std::vector<std::string> files;
    MSG msg;
    while (PeekMessage(&msg, owner.Handle(), kFileMessage, kFileMessage, PM_REMOVE)) {
      char* block = reinterpret_cast<char*>(msg.wParam);
      files.emplace_back(block);
      delete[] block;
    }
    return files;
  }
  static int Count(const std::vector<Posted>& messages, UINT message) {
    int n = 0;
    for (const Posted& p : messages) n += p.message == message;
    return n;
  }
  // The last WM_RIP_ALL_DONE: the row that stopped and why.
  static std::pair<int, RipStop> AllDone(const std::vector<Posted>& messages,
                                         UINT message = WM_RIP_ALL_DONE) {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      if (it->message == message) return {static_cast<int>(it->wParam), static_cast<RipStop>(it->lParam)};
    return {-2, RIP_DONE};
  }
  std::string TrackBytes(int row, uint32_t sectors) const {
    uint32_t start = 0;
    for (int i = 0; i < row; ++i) start += trackSectors[i];
    return std::string(reinterpret_cast<const char*>(image.data()) + size_t{start} * 2352,
                       size_t{sectors} * 2352);
  }

  static constexpr UINT kFileMessage = 0x0D2A;
  pictavo::test::ScratchDir disc, temp;
  std::unique_ptr<RecordingDrive> drive;
  std::vector<uint32_t> trackSectors;
  std::vector<uint8_t> image;
  pictavo::test::MessageWindow dialog, owner;
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE readerDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE writerDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::unique_ptr<AudioCdWork> work;
};

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A whole track of an earlier rip under the name a new rip of it takes.
const std::string kEarlierRip = "RIFF an earlier rip of the track";

DWORD Le32(const std::string& bytes, size_t at) {
  auto b = [&](size_t i) { return static_cast<DWORD>(static_cast<unsigned char>(bytes[at + i])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

}  // namespace

TEST_F(AudioCdRipTest, WholeTracksAreTheImageBytesAndAnnounced) {
  MakeDisc({225, 1005, 375});
  EXPECT_EQ(RipTracksThread(&Work({0, 1})), 0u);
  const std::vector<Posted> messages = DialogMessages();
  EXPECT_EQ(AllDone(messages), std::make_pair(-1, RIP_DONE));
  EXPECT_EQ(Count(messages, WM_RIP_TRACK_STARTED), 2);
  EXPECT_EQ(Count(messages, WM_RIP_TRACK_DONE), 2);
  EXPECT_EQ(Count(messages, WM_RIP_ERROR), 0);
  // Progress every 150 sectors (the common multiple of the 10-sector step and 75), and at the end
  // of a track whose length is a multiple of 75: 150 and 225; 150 to 900.
  EXPECT_EQ(Count(messages, WM_RIP_PROGRESS), 2 + 6);
  EXPECT_EQ(Announced(), (std::vector<std::string>{WavPath("Track 01"), WavPath("Track 02")}));

  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const std::string wav = ReadFileBytes(WavPath(row == 0 ? "Track 01" : "Track 02"));
    const uint32_t n = trackSectors[row];
    ASSERT_EQ(wav.size(), 44 + size_t{n} * 2352);
    EXPECT_EQ(Le32(wav, 4), n * 2352 + 36);
    EXPECT_EQ(Le32(wav, 40), n * 2352);
    EXPECT_TRUE(wav.substr(44) == TrackBytes(row, n)) << "the PCM differs from the disc's";
  }
  // The 1,005-sector track (from sector 225): a warm-up read of the ten sectors before it, 100
  // transfers of 10, then one of 5.
  const auto warmUp = std::find(drive->reads.begin(), drive->reads.end(), std::make_pair(215u, 10u));
  const std::vector<std::pair<uint32_t, uint32_t>> second(warmUp, drive->reads.end());
  ASSERT_EQ(second.size(), 102u);
  EXPECT_EQ(second.front(), std::make_pair(215u, 10u));
  EXPECT_EQ(second[1], std::make_pair(225u, 10u));
  EXPECT_EQ(second.back(), std::make_pair(1225u, 5u));
}

// A track announced as ripped is on the disk: a power cut right after finds it whole.
TEST_F(AudioCdRipTest, AnAnnouncedTrackIsWholeAfterACut) {
  pictavo::test::CutDisk disk(temp.Path() + "/cut", 32);
  if (!disk.Mounted()) GTEST_SKIP() << "no loop-mounted ext4 here (needs root and loop devices)";
  MakeDisc({750});
  AudioCdWork& w = Work({0});
  w.tempBase = temp.Path() + "/cut";
  EXPECT_EQ(RipTracksThread(&w), 0u);
  const std::vector<std::string> announced = Announced();
  ASSERT_EQ(announced.size(), 1u);
  ASSERT_TRUE(disk.Cut());
  ASSERT_TRUE(disk.Remount());
  const std::string wav = ReadFileBytes(announced[0]);
  ASSERT_EQ(wav.size(), 44 + size_t{750} * 2352);
  EXPECT_EQ(Le32(wav, 40), 750u * 2352);
  EXPECT_TRUE(wav.substr(44) == TrackBytes(0, 750)) << "the PCM differs from the disc's";
}

TEST_F(AudioCdRipTest, TitlesBecomeFileNames) {
  MakeDisc({30});
  AudioCdWork& w = Work({0});
  w.tracks[0].title = "Side A: Intro?";
  EXPECT_EQ(RipTracksThread(&w), 0u);
  EXPECT_EQ(Announced(), std::vector<std::string>{WavPath("Side A_ Intro_")});
}

TEST_F(AudioCdRipTest, StoppedRipsSayWhyAndAnnounceNothing) {
  struct Case {
    const char* what;
    RipStop stop;
    int stoppedRow;
    const char* rowText;  // what the dialog's row shows: the last message for that row
  };
  const Case cases[] = {
      {"read failure at a sector", RIP_READ_FAILED, 1, "error"},
      {"disk full", RIP_WRITE_FAILED, 0, "error"},
      {"cancel mid-track", RIP_CANCELLED, 1, "cancelled"},
      {"pipe refused", RIP_PIPE_FAILED, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(temp.Path() + "/AudioCD");
    ResetEvent(cancel);  // as the dialog does before each run
    MakeDisc({225, 300, 375});
    AudioCdWork& w = Work({0, 1, 2});
    switch (c.stop) {
      case RIP_READ_FAILED: {
        pictavo::burn::VirtualMedium m = drive->Medium();
        m.failReadAtSector = 225 + 123;
        drive->SetMedium(m);
        break;
      }
      case RIP_WRITE_FAILED:
        // The disk fills up: the file's writes past its first bytes fail (a file size limit
        // stands in for it; a partial file of someone else's is never written into). The same
        // track ripped before is there, so this rip writes under the next free number.
        std::filesystem::create_directories(temp.Path() + "/AudioCD/DISC#1234AB");
        std::ofstream(WavPath("Track 01"), std::ios::binary) << kEarlierRip;
        break;
      case RIP_CANCELLED:
        drive->cancelEvent = cancel;
        drive->cancelAtSector = 225 + 150;
        break;
      default:
        w.pfnCreatePipe = RefusePipe;
        break;
    }
    if (c.stop == RIP_WRITE_FAILED) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit small{64 * 1024, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    EXPECT_EQ(RipTracksThread(&w), static_cast<UINT>(-1));
    if (c.stop == RIP_WRITE_FAILED) {
      const rlimit whole{RLIM_INFINITY, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &whole);
      ::signal(SIGXFSZ, SIG_DFL);
    }
    const std::vector<Posted> messages = DialogMessages();
    EXPECT_EQ(AllDone(messages), std::make_pair(c.stoppedRow, c.stop));
    EXPECT_EQ(w.stopRow, c.stoppedRow);
    EXPECT_EQ(Count(messages, WM_RIP_TRACK_DONE), c.stoppedRow);  // the tracks before it went through
    EXPECT_EQ(Count(messages, WM_RIP_ERROR) > 0, std::string(c.rowText) == "error");
    EXPECT_EQ(Count(messages, WM_RIP_CANCELLED) > 0, std::string(c.rowText) == "cancelled");
    // Only the tracks before the stopped one are announced; nothing after it was started.
    const std::vector<std::string> announced = Announced();
    EXPECT_EQ(announced.size(), static_cast<size_t>(c.stoppedRow));
    EXPECT_FALSE(std::filesystem::exists(WavPath("Track 03")));
    if (c.stop == RIP_READ_FAILED) EXPECT_EQ(w.stopReason, "Sector 348 could not be read.");
    if (c.stop == RIP_WRITE_FAILED) EXPECT_FALSE(w.stopReason.empty());
    if (c.stop == RIP_PIPE_FAILED) EXPECT_FALSE(w.stopReason.empty());
    // The cut file goes: a part of a track is never left where a whole one is looked for, and a
    // track ripped before keeps its name and bytes.
    const std::string stopped = WavPath(c.stoppedRow == 1 ? "Track 02" : "Track 01");
    if (c.stop == RIP_WRITE_FAILED) {
      EXPECT_EQ(ReadFileBytes(stopped), kEarlierRip);
      // Nor is the name this rip claimed left behind.
      EXPECT_FALSE(std::filesystem::exists(WavPath("Track 01_0001")));
      EXPECT_FALSE(std::filesystem::exists(WavPath("Track 01_0001") + ".part"));
    } else {
      EXPECT_FALSE(std::filesystem::exists(stopped));
    }
    EXPECT_FALSE(std::filesystem::exists(stopped + ".part"));
    if (c.stoppedRow == 1) EXPECT_TRUE(std::filesystem::exists(WavPath("Track 01")));  // whole, kept
  }
}

TEST_F(AudioCdRipTest, PreviewPlaysAndStopsOnCancel) {
  MakeDisc({30, 2000});
  CAudioPlayerH player;
  AudioCdWork& w = Work({0, 1});
  w.pPlayer = &player;
  // The second track is cancelled as soon as the reader is 150 sectors into it: the player stops,
  // the reader (which runs ahead into the pipe) ends, and the worker says it was cancelled.
  drive->cancelEvent = cancel;
  drive->cancelAtSector = 30 + 150;
  EXPECT_EQ(PlayTracksThread(&w), static_cast<UINT>(-1));
  const std::vector<Posted> messages = DialogMessages();
  EXPECT_EQ(AllDone(messages, WM_PLAY_ALL_DONE), std::make_pair(1, RIP_CANCELLED));
  EXPECT_EQ(Count(messages, WM_PLAY_TRACK_STARTED), 2);
  EXPECT_EQ(Count(messages, WM_PLAY_TRACK_DONE), 1);
  EXPECT_GE(player.GetPlayPosition(), 0u);
  EXPECT_TRUE(Announced().empty());
}
