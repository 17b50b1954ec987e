// A disk whose power is cut: an ext4 file system in an image file, mounted through a loop device
// on a folder (made when missing) with a journal that commits only when asked, so that what was
// not flushed is lost when the disk is cut. Cut() shuts it down as a power cut does (nothing more
// reaches it, the journal is not flushed); Remount() mounts what the disk kept. Mounting needs
// root and loop devices; without them Mounted() is false and the test skips.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/ScratchDir.h"

namespace pictavo::test {

class CutDisk {
 public:
  // A disk of `megabytes` mounted on `folder`.
  CutDisk(const std::string& folder, unsigned megabytes)
      : m_folder(folder), m_image(m_scratch.Path() + "/disk.img") {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (::geteuid() != 0) return;
    const std::string make = "truncate -s " + std::to_string(megabytes) + "M '" + m_image +
                             "' && mkfs.ext4 -q -F '" + m_image + "' >/dev/null 2>&1";
    m_mounted = std::system(make.c_str()) == 0 && Mount();
  }
  ~CutDisk() {
    if (m_mounted) Unmount();
  }
  CutDisk(const CutDisk&) = delete;
  CutDisk& operator=(const CutDisk&) = delete;

  bool Mounted() const { return m_mounted; }

  // Cuts the disk: the file system stops at once and keeps only what was flushed.
  bool Cut() {
    constexpr unsigned long kShutdown = _IOR('X', 125, uint32_t);  // the ext4 and XFS "going down" call
    uint32_t noLogFlush = 2;
    const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool cut = ::ioctl(fd, kShutdown, &noLogFlush) == 0;
    ::close(fd);
    return cut;
  }

  // Mounts again what the disk kept after the cut.
  bool Remount() {
    if (m_mounted) Unmount();
    m_mounted = Mount();
    return m_mounted;
  }

 private:
  bool Mount() {
    // commit=600: nothing is committed by the clock during a test, only by flushes.
    const std::string mount = "mount -o loop,commit=600 '" + m_image + "' '" + m_folder + "' 2>/dev/null";
    return std::system(mount.c_str()) == 0;
  }
  void Unmount() {
    const std::string unmount = "umount '" + m_folder + "' 2>/dev/null || umount -l '" + m_folder + "'";
    (void)std::system(unmount.c_str());
    m_mounted = false;
  }

  ScratchDir m_scratch;
  std::string m_folder;
  std::string m_image;
  bool m_mounted = false;
};

}  // namespace pictavo::test
