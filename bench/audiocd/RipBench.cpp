// Ripping an audio track from the virtual recorder's CUE/BIN image into a WAV file (reader thread,
// pipe, writer thread, the file in a scratch folder), beside the engine's CD-DA reads alone and
// beside reading the same bytes with libcdio alone, in the same 10-sector transfers. Bytes per
// second are the track's PCM bytes.
#include <benchmark/benchmark.h>
#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "disc/pages/AudioCdRip.h"
#include "modules/burn/BurnEngine.h"
#include "modules/burn/VirtualDrive.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "tests/support/AudioCdImage.h"
#include "tests/support/ScratchDir.h"

namespace {

constexpr uint32_t kSectors = 4500;  // one minute of sound, 10.6 MB

struct Disc {
  Disc() {
    pictavo::test::MakeAudioCdRecorder(folder.Path(), {kSectors});
    drive = std::make_unique<pictavo::burn::VirtualDrive>(folder.Path());
  }
  pictavo::test::ScratchDir folder;
  std::unique_ptr<pictavo::burn::VirtualDrive> drive;
};

Disc& TheDisc() {
  static Disc disc;
  return disc;
}

void BM_RipTrackToWav(benchmark::State& state) {
  Disc& disc = TheDisc();
  pictavo::test::ScratchDir temp;
  HANDLE events[3];
  for (HANDLE& e : events) e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  for (auto _ : state) {
    AudioCdWork work;
    work.pDevice = disc.drive.get();
    work.hCancel = events[0];
    work.hReaderDone = events[1];
    work.hWriterDone = events[2];
    work.tempBase = temp.Path();
    work.tracks.push_back({0, 0, kSectors, "Track 01"});
    if (RipTracksThread(&work) != 0) state.SkipWithError("the rip failed");
  }
  for (HANDLE e : events) CloseHandle(e);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSectors * 2352);
}
BENCHMARK(BM_RipTrackToWav)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineReadCdda(benchmark::State& state) {
  Disc& disc = TheDisc();
  std::vector<BYTE> buffer(10 * 2352);
  for (auto _ : state) {
    for (DWORD sector = 0; sector < kSectors; sector += 10) {
      TRACKBUF transfer{sector, 10, 10 * 2352, {}, buffer.data()};
      if (!CBurnLib::ReadCDDA(disc.drive.get(), &transfer)) state.SkipWithError("a read failed");
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSectors * 2352);
}
BENCHMARK(BM_EngineReadCdda)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibcdioAlone(benchmark::State& state) {
  Disc& disc = TheDisc();
  cdio_log_set_handler([](cdio_log_level_t, const char*) {});
  CdIo_t* cdio = cdio_open_cue((disc.folder.Path() + "/tones.cue").c_str());
  if (cdio == nullptr) {
    state.SkipWithError("the image did not open");
    return;
  }
  std::vector<uint8_t> buffer(10 * 2352);
  for (auto _ : state) {
    for (lsn_t sector = 0; sector < static_cast<lsn_t>(kSectors); sector += 10)
      if (cdio_read_audio_sectors(cdio, buffer.data(), sector, 10) != DRIVER_OP_SUCCESS)
        state.SkipWithError("a read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  cdio_destroy(cdio);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSectors * 2352);
}
BENCHMARK(BM_LibcdioAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
