// Stand-ins for the recorder programs (xorriso, cdrdao), named by PICTAVO_XORRISO and
// PICTAVO_CDRDAO: shell scripts that learn the recorder's folder from their arguments (xorriso's
// dev=, cdrdao's --device), answer `cdrdao drive-info` at once (or say the drive is busy), note
// the arguments of their write in "<folder>/args" (one a line), and then keep the stream they are
// handed as "<folder>/kept.bin", fail with a reason, or stop reading or never end, deaf to
// SIGTERM. A stand-in that stops or hangs first writes its process id to "<folder>/pid".
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace pictavo::test {

enum class StandIn {
  kKeeps,         // takes the whole stream and ends well
  kFails,         // takes `bytes`, says kStandInReason on standard error among other lines, exit 3
  kStopsReading,  // takes `bytes`, then reads no more and never ends
  kNeverEnds,     // takes the whole stream, then never ends
  kBusy,          // `drive-info` finds the drive held by another program
};

inline constexpr const char* kStandInBusy = "ERROR: Cannot open SCSI device: Device or resource busy";

inline constexpr const char* kStandInReason = "ERROR: Write error at sector 42: medium not writable";

// Writes the stand-in at `path` (made executable).
inline void WriteRecorderStandIn(const std::string& path, StandIn kind, size_t bytes = 100000) {
  const std::string take = "head -c " + std::to_string(bytes) + " > \"$dev/kept.bin\"\n";
  const std::string sayPid = "echo $$ > \"$dev/pid.tmp\" && mv \"$dev/pid.tmp\" \"$dev/pid\"\n";
  const std::string hang = "trap '' TERM\nexec sleep 3600\n";
  std::string body = "#!/bin/sh\n";
  if (kind == StandIn::kBusy)
    body += "case \"$1\" in drive-info) echo '" + std::string(kStandInBusy) + "' >&2; exit 1;; esac\n";
  body +=
      "case \"$1\" in drive-info) exit 0;; esac\n"
      "args=$(printf '%s\\n' \"$@\")\n"
      "while [ $# -gt 0 ]; do\n"
      "  case \"$1\" in --device) dev=\"$2\"; shift;; dev=*) dev=\"${1#dev=}\";; esac\n"
      "  shift\n"
      "done\n"
      "printf '%s\\n' \"$args\" > \"$dev/args\"\n";
  switch (kind) {
    case StandIn::kKeeps:
    case StandIn::kBusy:
      body += "cat > \"$dev/kept.bin\"\n";
      break;
    case StandIn::kFails:
      // The words with which cdrdao and xorriso say they began writing the disc come first.
      body += take +
              "echo 'Starting write at speed 4...' >&2\necho 'Writing track 01...' >&2\n"
              "echo 'Beginning to write data track.' >&2\necho '" +
              kStandInReason + "' >&2\necho 'Writing finished.' >&2\nexit 3\n";
      break;
    case StandIn::kStopsReading:
      body += take + sayPid + hang;
      break;
    case StandIn::kNeverEnds:
      body += "cat > \"$dev/kept.bin\"\n" + sayPid + hang;
      break;
  }
  std::ofstream(path) << body;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The process id a stand-in wrote into `folder` (0 when none).
inline pid_t StandInPid(const std::string& folder) {
  pid_t pid = 0;
  std::ifstream(folder + "/pid") >> pid;
  return pid;
}

}  // namespace pictavo::test
