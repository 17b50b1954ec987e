// A small file system of its own for a test that needs a disk that fills up: a tmpfs of a given
// size mounted on a scratch folder, unmounted afterwards. Mounting needs root; without it the
// disk is not there and the test skips.
#pragma once

#include <sys/mount.h>

#include <string>

#include "tests/support/ScratchDir.h"

namespace pictavo::test {

class SmallDisk {
 public:
  explicit SmallDisk(unsigned kilobytes) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    m_mounted = ::mount("tmpfs", m_dir.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_dir.Path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return m_mounted; }
  const std::string& Path() const { return m_dir.Path(); }

 private:
  ScratchDir m_dir;
  bool m_mounted = false;
};

}  // namespace pictavo::test
