// Fixtures of the burning tests: a small ISO 9660 image made by genisoimage, a pipe fed from a
// file on a thread of its own, and virtual recorders holding a given medium.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "modules/burn/VirtualDrive.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Wait.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"

namespace pictavo::test {

// Files of pseudo-random bytes (fixed seed) under `folder`.
inline void MakeFiles(const std::string& folder, const std::vector<std::pair<std::string, size_t>>& files) {
  std::mt19937 random(7);
  for (const auto& [name, size] : files) {
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::filesystem::create_directories(path.parent_path());
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// genisoimage's image of `tree` (about `megabytes` of data); empty when genisoimage is missing.
inline std::string MakeIso(const std::string& scratch, size_t megabytes = 3) {
  const std::string tree = scratch + "/tree";
  MakeFiles(
      tree,
      {{"VIDEO_TS/VIDEO_TS.IFO", 12288}, {"VIDEO_TS/VTS_01_1.VOB", megabytes << 20}, {"readme.txt", 100}});
  const std::string iso = scratch + "/source.iso";
  if (!Run({"genisoimage", "-quiet", "-V", "PICTAVO", "-o", iso, tree})) return {};
  return iso;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes a file into an anonymous pipe from a thread; with `stopAfter` it writes that many bytes,
// then waits for Release() before closing its end (a producer that stalls mid-stream).
class PipeFeeder {
 public:
  explicit PipeFeeder(std::string file, size_t stopAfter = SIZE_MAX) {
    CreatePipe(&m_read, &m_write, nullptr, 1 << 16);
    m_release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this, file = std::move(file), stopAfter] {
      const std::string bytes = ReadAll(file);
      const size_t n = std::min(bytes.size(), stopAfter);
      size_t done = 0;
      while (done < n) {
        DWORD wrote = 0;
        if (!WriteFile(m_write, bytes.data() + done, static_cast<DWORD>(std::min<size_t>(n - done, 1 << 16)),
                       &wrote, nullptr) ||
            wrote == 0)
          break;
        done += wrote;
      }
      if (stopAfter != SIZE_MAX) WaitForSingleObject(m_release, 60000);
      CloseHandle(m_write);
    });
  }
  // Closing the read end first ends a write that nobody reads any more.
  ~PipeFeeder() {
    Release();
    CloseHandle(m_read);
    m_thread.join();
    CloseHandle(m_release);
  }
  HANDLE ReadEnd() const { return m_read; }
  void Release() { SetEvent(m_release); }

 private:
  HANDLE m_read = nullptr, m_write = nullptr, m_release = nullptr;
  std::thread m_thread;
};

inline pictavo::burn::VirtualMedium Medium(pictavo::burn::MediumKind kind, bool blank = true) {
  pictavo::burn::VirtualMedium m;
  m.kind = kind;
  m.blank = blank;
  if (!blank) m.usedSectors = 1000;
  return m;
}

}  // namespace pictavo::test
