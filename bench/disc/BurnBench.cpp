// Writing a 64 MB data stream through the device layer (the engine's Burn into the virtual
// recorder, and the image writer) beside a plain copy of the same pipe into a file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "modules/burn/BurnEngine.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/burn/VirtualDrive.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"

namespace {

constexpr DWORD kSectors = 32768;  // 64 MB
constexpr size_t kBytes = size_t{kSectors} * 2048;

struct Scratch {
  std::string path;
  std::vector<char> data;
  Scratch() {
    char pattern[] = "/tmp/pictavo-burnbench-XXXXXX";
    path = mkdtemp(pattern);
    data.resize(kBytes);
    std::mt19937 random(3);
    for (char& c : data) c = static_cast<char>(random());
  }
  ~Scratch() { std::filesystem::remove_all(path); }
};

Scratch& Shared() {
  static Scratch scratch;
  return scratch;
}

// The producer: the stream written into a pipe in 64 KB pieces, as mkisofs would.
class Feeder {
 public:
  Feeder() {
    CreatePipe(&m_read, &m_write, nullptr, 1 << 20);
    m_thread = std::thread([this] {
      const std::vector<char>& data = Shared().data;
      for (size_t done = 0; done < data.size();) {
        DWORD wrote = 0;
        if (!WriteFile(m_write, data.data() + done, 1 << 16, &wrote, nullptr) || !wrote) break;
        done += wrote;
      }
      CloseHandle(m_write);
    });
  }
  ~Feeder() {
    m_thread.join();
    CloseHandle(m_read);
  }
  HANDLE Read() const { return m_read; }

 private:
  HANDLE m_read = nullptr, m_write = nullptr;
  std::thread m_thread;
};

void BM_BurnThroughDeviceLayer(benchmark::State& state) {
  Scratch& scratch = Shared();
  const std::string folder = scratch.path + "/recorder";
  std::filesystem::create_directories(folder);
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  pictavo::burn::VirtualMedium medium;
  medium.kind = pictavo::burn::MediumKind::DvdMinusR;
  CBurnEngine engine;
  std::vector<std::unique_ptr<pictavo::burn::Drive>> drives;
  drives.push_back(std::make_unique<pictavo::burn::VirtualDrive>(folder, medium));
  auto* drive = static_cast<pictavo::burn::VirtualDrive*>(drives.back().get());
  engine.UseDrives(std::move(drives));
  engine.SetNotifyEvent(nullptr, done);
  for (auto _ : state) {
    state.PauseTiming();
    drive->SetMedium(medium);  // a blank disc again
    ResetEvent(done);
    state.ResumeTiming();
    Feeder feeder;
    engine.Burn(feeder.Read(), kSectors, FALSE, 1);
    WaitForSingleObject(done, INFINITE);
    engine.JoinBurn();
    if (!engine.GetBurnResult()) state.SkipWithError(engine.GetLastErrorText().c_str());
  }
  CloseHandle(done);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_BurnThroughDeviceLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageWriter(benchmark::State& state) {
  Scratch& scratch = Shared();
  const std::string image = scratch.path + "/image.iso";
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  for (auto _ : state) {
    CDiscImageWriter writer;
    writer.SetDiscImageFileName(image.c_str());
    writer.SetNotifyEvent(nullptr, done);
    ResetEvent(done);
    Feeder feeder;
    writer.Write(feeder.Read(), kSectors, 1);
    WaitForSingleObject(done, INFINITE);
    writer.Join();
    if (!writer.GetResult()) state.SkipWithError("image not written");
  }
  CloseHandle(done);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_ImageWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same pipe read in 64 KB pieces and written to a file with stdio.
void BM_PipeCopy(benchmark::State& state) {
  Scratch& scratch = Shared();
  const std::string copy = scratch.path + "/copy.iso";
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    Feeder feeder;
    FILE* out = std::fopen(copy.c_str(), "wb");
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(feeder.Read(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) || !got) break;
      std::fwrite(buffer.data(), 1, got, out);
    }
    std::fclose(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_PipeCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
