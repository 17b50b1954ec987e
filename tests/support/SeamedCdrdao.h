// Debian's real cdrdao writing to a CD recorder without hardware: a wrapper script, named to the
// program by PICTAVO_CDRDAO, starts cdrdao with the drive seam (tests/support/driveseam, its path
// given to the test as DRIVE_SEAM) preloaded, making `device` a SCSI generic device with a blank
// CD-R. The drive's log tells what it was sent: WRITE commands and their sectors, the speed set,
// the test write bit; the wrapper notes cdrdao's arguments. Settings make the drive busy, empty, lose its
// disc, fail a write at a sector it names, or hold its cache flush (the lead-out) or a write until
// Release. The drive is opened
// exclusively as a kernel's is (cdrdao opens it O_EXCL): HoldDrive is another program holding it,
// and IntoProgram lets the program under test see that hold when it asks the drive. Given several
// devices, each is a recorder of its own with its own log (the settings are every one's): the
// queries that take a recorder's number tell them apart, 0 the first.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ScopedEnv.h"

namespace pictavo::test {

class SeamedCdrdao {
 public:
  struct Settings {
    bool busy = false;       // another program holds the drive
    bool noMedium = false;   // the tray is empty
    int loseAfter = -1;      // the disc is gone after this many WRITE commands; -1 never
    bool holdFlush = false;  // the lead-out's cache flush waits for Release
    int holdWrite = -1;      // the WRITE after this many waits for Release; -1 none
    int failAt = -1;         // the WRITE holding this sector fails, the drive naming it; -1 none
  };

  // The wrapper and the drive's log go into `folder`.
  SeamedCdrdao(const std::string& folder, std::string device, const Settings& settings)
      : SeamedCdrdao(folder, std::vector<std::string>{std::move(device)}, settings) {}
  SeamedCdrdao(const std::string& folder, std::vector<std::string> devices, const Settings& settings)
      : m_folder(folder),
        m_devices(std::move(devices)),
        m_device(m_devices.front()),
        m_variable("PICTAVO_CDRDAO", (folder + "/cdrdao").c_str()) {
    std::ofstream script(folder + "/cdrdao");
    script << "#!/bin/sh\nexport LD_PRELOAD='" DRIVE_SEAM "'\nexport DRIVESEAM_DEVICE='" << Joined(m_devices)
           << "'\nexport DRIVESEAM_LOG='" << Joined(Each(&SeamedCdrdao::LogPath))
           << "'\nexport DRIVESEAM_EXCL='" << Joined(Each(&SeamedCdrdao::ExclusivePath)) << "'\n";
    if (settings.busy) script << "export DRIVESEAM_BUSY=1\n";
    if (settings.noMedium) script << "export DRIVESEAM_NO_MEDIUM=1\n";
    if (settings.loseAfter >= 0) script << "export DRIVESEAM_LOSE_AFTER=" << settings.loseAfter << "\n";
    if (settings.holdFlush || settings.holdWrite >= 0)
      script << "export DRIVESEAM_HOLD='" << folder << "/go'\n";
    if (settings.holdWrite >= 0) script << "export DRIVESEAM_HOLD_WRITE=" << settings.holdWrite << "\n";
    if (settings.failAt >= 0) script << "export DRIVESEAM_FAIL_AT=" << settings.failAt << "\n";
    script << "printf '%s\\n' \"$@\" > '" << folder << "/args'\nexec /usr/bin/cdrdao \"$@\"\n";
    script.close();
    std::filesystem::permissions(folder + "/cdrdao", std::filesystem::perms::owner_all);
  }
  ~SeamedCdrdao() { Release(); }

  static bool Available() { return std::filesystem::exists("/usr/bin/cdrdao"); }

  // Another program holding the drive exclusively, for the object's life.
  class Hold {
   public:
    explicit Hold(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
      if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~Hold() {
      if (m_fd >= 0) ::close(m_fd);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    int m_fd;
  };
  std::unique_ptr<Hold> HoldDrive() const { return std::make_unique<Hold>(ExclusivePath()); }

  // The seam preloaded into the programs the test starts from now on (the program under test):
  // their questions to the drive meet the same exclusive holds; what they send is logged apart.
  class InProgram {
   public:
    explicit InProgram(const SeamedCdrdao& drive)
        : m_preload("LD_PRELOAD", DRIVE_SEAM),
          m_device("DRIVESEAM_DEVICE", drive.m_device.c_str()),
          m_exclusive("DRIVESEAM_EXCL", drive.ExclusivePath().c_str()),
          m_log("DRIVESEAM_LOG", (drive.m_folder + "/program-drive.log").c_str()) {}

   private:
    ScopedEnv m_preload, m_device, m_exclusive, m_log;
  };
  std::string LogPath(size_t drive = 0) const {
    return m_folder +
           (drive == 0 ? std::string("/drive.log") : "/drive-" + std::to_string(drive + 1) + ".log");
  }
  std::string ExclusivePath(size_t drive = 0) const {
    return m_folder +
           (drive == 0 ? std::string("/drive.excl") : "/drive-" + std::to_string(drive + 1) + ".excl");
  }
  // Lets a held command finish.
  void Release() const { std::ofstream(m_folder + "/go") << "go\n"; }

  std::vector<std::string> Lines(size_t drive = 0) const {
    std::vector<std::string> lines;
    std::ifstream in(LogPath(drive));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Logged(const std::string& line) const {
    for (const std::string& l : Lines())
      if (l == line) return true;
    return false;
  }
  // Until the drive's log holds `line` (a stage reached); false after `seconds`, or at once when
  // `gaveUp` says the program that would write it has ended.
  template <class GaveUp>
  bool WaitForLine(const std::string& line, int seconds, GaveUp gaveUp) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!Logged(line)) {
      if (gaveUp() || std::chrono::steady_clock::now() > end) return Logged(line);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  // WRITE commands the disc took ("write"), or that went by with the laser off ("test-write").
  int Writes(const char* kind = "write", size_t drive = 0) const {
    int n = 0;
    for (const std::string& line : Lines(drive)) n += line.rfind(std::string(kind) + " ", 0) == 0;
    return n;
  }
  // Sectors the disc took from its first track on (not track 1's pregap, which cdrdao writes).
  uint64_t SectorsWritten(size_t drive = 0) const {
    uint64_t sectors = 0;
    for (const std::string& line : Lines(drive)) {
      std::istringstream in(line);
      std::string word;
      long lba = 0;
      unsigned long blocks = 0;
      if (in >> word >> lba >> blocks && word == "write" && lba >= 0) sectors += blocks;
    }
    return sectors;
  }
  // The write speeds SET CD SPEED set, in kB/s, in order.
  std::vector<unsigned> Speeds() const {
    std::vector<unsigned> speeds;
    for (const std::string& line : Lines())
      if (line.rfind("speed ", 0) == 0) speeds.push_back(static_cast<unsigned>(std::stoul(line.substr(6))));
    return speeds;
  }
  // The arguments of cdrdao's last run, one a line.
  std::string Arguments() const {
    std::ifstream in(m_folder + "/args");
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // The folder of the TOC file cdrdao's last run was given (its last argument).
  std::string TocFolder() const {
    std::string args = Arguments();
    while (!args.empty() && args.back() == '\n') args.pop_back();
    return std::filesystem::path(args.substr(args.rfind('\n') + 1)).parent_path().string();
  }
  // Processes still running with the device in their command line (cdrdao and any child of it).
  std::vector<pid_t> Running() const {
    std::vector<pid_t> pids;
    DIR* proc = ::opendir("/proc");
    if (!proc) return pids;
    while (const dirent* entry = ::readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline");
      std::string line((std::istreambuf_iterator<char>(in)), {});
      std::string state;
      std::ifstream status("/proc/" + std::string(entry->d_name) + "/stat");
      std::getline(status, state);
      const size_t close = state.rfind(')');
      const bool zombie = close != std::string::npos && state.size() > close + 2 && state[close + 2] == 'Z';
      if (!zombie && line.find("cdrdao") != std::string::npos && line.find(m_device) != std::string::npos)
        pids.push_back(pid);
    }
    ::closedir(proc);
    return pids;
  }

 private:
  static std::string Joined(const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& part : parts) all += (all.empty() ? "" : ":") + part;
    return all;
  }
  std::vector<std::string> Each(std::string (SeamedCdrdao::*path)(size_t) const) const {
    std::vector<std::string> paths;
    for (size_t i = 0; i < m_devices.size(); ++i) paths.push_back((this->*path)(i));
    return paths;
  }

  std::string m_folder;
  std::vector<std::string> m_devices;
  std::string m_device;
  ScopedEnv m_variable;
};

}  // namespace pictavo::test
