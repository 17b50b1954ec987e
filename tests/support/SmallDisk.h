// A small file system of its own for a test that needs a disk that fills up: a tmpfs of a given
// size mounted on a scratch folder (or on a folder the test names, made when missing), unmounted
// afterwards. Mounting needs root; without it the disk is not there and the test skips.
#pragma once

#include <sys/mount.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/ScratchDir.h"

namespace pictavo::test {

class SmallDisk {
 public:
  explicit SmallDisk(unsigned kilobytes) : m_scratch(std::in_place), m_path(m_scratch->Path()) {
    Mount(kilobytes);
  }
  SmallDisk(const std::string& folder, unsigned kilobytes) : m_path(folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    Mount(kilobytes);
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return m_mounted; }
  // Mounts the disk again read-only, as a write-protected medium is; false when it cannot be.
  bool MakeReadOnly() {
    return m_mounted && ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Gives the disk another size, as a smaller disk would be with the same files; false when it
  // cannot be (the files do not fit).
  bool Resize(unsigned kilobytes) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    return m_mounted && ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
  }
  const std::string& Path() const { return m_path; }

 private:
  void Mount(unsigned kilobytes) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }

  std::optional<ScratchDir> m_scratch;  // when the disk has a folder of its own
  std::string m_path;
  bool m_mounted = false;
};

}  // namespace pictavo::test
