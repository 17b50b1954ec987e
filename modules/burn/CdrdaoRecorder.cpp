#include "modules/burn/CdrdaoRecorder.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "modules/burn/Drive.h"
#include "modules/encoders/ChildLists.h"
#include "modules/log/Log.h"

namespace pictavo::burn {
namespace {

// How long `cdrdao drive-info` may take before the recorder counts as not answering.
constexpr int kDriveInfoSeconds = 30;

// Empty when cdrdao finds the drive; otherwise why not, a drive held by another program told
// apart from one that does not answer.
std::string DriveProblem(const std::string& program, const std::string& device) {
  if (DeviceHeldElsewhere(device)) return RecorderBusyText(device);
  ToolRun run;
  std::string error;
  if (!run.Start({program, "drive-info", "--device", device}, false, error)) return error;
  const bool ended = run.Wait(kDriveInfoSeconds) == 0;
  // A drive held elsewhere fails cdrdao's open ("busy"), or is opened read-only for questions
  // only ("currently in use"): its write would then be refused, so it is busy either way.
  const std::string said = run.AllErrors();
  if (said.find("busy") != std::string::npos || said.find("currently in use") != std::string::npos)
    return RecorderBusyText(device);
  if (ended) return {};
  const std::string reason = run.TimedOut() ? std::string() : run.Reason();
  return "The recorder " + device + " does not answer" + (reason.empty() ? "." : ": " + reason);
}

std::string Msf(uint32_t sectors) {
  char text[16];
  std::snprintf(text, sizeof(text), "%02u:%02u:%02u", sectors / 4500, sectors / 75 % 60, sectors % 75);
  return text;
}

}  // namespace

CdrdaoRecorder::CdrdaoRecorder(std::string program, std::string device)
    : m_program(std::move(program)), m_device(std::move(device)) {}

CdrdaoRecorder::~CdrdaoRecorder() {
  Abort();
}

void CdrdaoRecorder::SetCueSheet(std::span<const uint8_t> cueSheet) {
  m_cueSheet.assign(cueSheet.begin(), cueSheet.end());
}

std::string CdrdaoRecorder::TocFromCueSheet(std::span<const uint8_t> cue) {
  // Entries: control, track, index, form, SCMS, M, S, F (absolute addresses).
  struct Track {
    uint32_t pregap = 0, start = 0;
    bool hasPregap = false;
  };
  std::vector<Track> tracks;
  uint32_t leadout = 0;
  bool ended = false;
  for (size_t at = 0; at + 8 <= cue.size(); at += 8) {
    const uint8_t* e = &cue[at];
    const uint32_t address = (e[5] * 60u + e[6]) * 75u + e[7];
    if (e[1] == 0xAA) {
      leadout = address;
      ended = true;
    } else if (e[1] >= 1 && e[1] <= 99) {
      if (tracks.size() < e[1]) tracks.resize(e[1]);
      Track& t = tracks[e[1] - 1];
      // Track 1's index 0 is the two seconds before the image, which the stream does not hold.
      if (e[2] == 0 && e[1] != 1) {
        t.pregap = address;
        t.hasPregap = true;
      } else if (e[2] == 1) {
        t.start = address;
      }
    }
  }
  if (!ended || tracks.empty()) return {};
  std::string toc = "CD_ROM_XA\n";
  uint32_t offset = 150;  // the stream begins at track 1's first sector
  for (size_t i = 0; i < tracks.size(); ++i) {
    const Track& t = tracks[i];
    const uint32_t begin = t.hasPregap ? t.pregap : t.start;
    const uint32_t end = i + 1 < tracks.size()
                             ? (tracks[i + 1].hasPregap ? tracks[i + 1].pregap : tracks[i + 1].start)
                             : leadout;
    if (begin != offset || end < begin || (t.hasPregap && t.start < t.pregap)) return {};
    toc += "\nTRACK MODE2_RAW\nDATAFILE \"-\" " + Msf(end - begin) + "\n";
    if (t.hasPregap && t.start > t.pregap) toc += "START " + Msf(t.start - t.pregap) + "\n";
    offset = end;
  }
  return toc;
}

bool CdrdaoRecorder::Prepare(std::string& error) {
  if (std::string problem = DriveProblem(m_program, m_device); !problem.empty()) {
    error = std::move(problem);
    return false;
  }
  if (TocFromCueSheet(m_cueSheet).empty()) {
    error = "The disc layout cannot be written in one session.";
    return false;
  }
  return true;
}

bool CdrdaoRecorder::Start(std::string& error) {
  Abort();
  char folder[] = "/tmp/pictavo-burn-XXXXXX";
  if (!::mkdtemp(folder)) {
    error = "No room for the recorder's work files.";
    return false;
  }
  m_folder = folder;
  const std::string toc = m_folder + "/image.toc";
  std::ofstream(toc) << TocFromCueSheet(m_cueSheet);
  if (!m_run.Start(WriteArgs(m_program, m_device, m_mode, m_setup, toc), true, error)) {
    Abort();
    return false;
  }
  WriteLog("cdrdao %s to %s", m_setup.simulate ? "simulates a write" : "writes", m_device.c_str());
  return true;
}

std::vector<std::string> CdrdaoRecorder::WriteArgs(const std::string& program, const std::string& device,
                                                   int mode, const CdWriteSetup& setup,
                                                   const std::string& toc) {
  std::vector<std::string> args = {program, "write", "--device", device, "-n"};
  if (setup.simulate) args.push_back("--simulate");
  if (setup.speed > 0) args.insert(args.end(), {"--speed", std::to_string(setup.speed)});
  // Writing mode 1 lets cdrdao choose; mode 2 asks for the raw driver.
  if (mode == 2) args.insert(args.end(), {"--driver", "generic-mmc-raw"});
  args.push_back(pictavo::encoders::FileArgument(toc));
  return args;
}

bool CdrdaoRecorder::Write(uint32_t, std::span<const uint8_t> data, std::string& error) {
  return m_run.Feed(data, error);
}

bool CdrdaoRecorder::Finish(std::string& error) {
  // The drive may still be writing what cdrdao holds of the stream: the lead-out is said when
  // cdrdao says it began.
  std::function<void()> begins = std::move(m_leadOutBegins);
  m_leadOutBegins = nullptr;
  const std::function<void()> watch = std::exchange(m_finishWatch, nullptr);
  const bool ok = m_run.Finish(error, [&] {
    if (watch) watch();
    if (begins && LeadOutBegun()) std::exchange(begins, nullptr)();
  });
  RemoveFolder();
  return ok;
}

bool CdrdaoRecorder::WriteBegun() const {
  // cdrdao names each track as it begins writing it; its set-up (power calibration) comes first.
  return m_run.AllErrors().find("Writing track") != std::string::npos;
}

bool CdrdaoRecorder::LeadOutBegun() const {
  // cdrdao flushes the drive's cache once every sector is written: the drive then writes the
  // lead-out (the raw drivers write it themselves and say so).
  const std::string said = m_run.AllErrors();
  return said.find("Flushing cache") != std::string::npos ||
         said.find("Writing lead-out") != std::string::npos;
}

std::optional<uint32_t> CdrdaoRecorder::FailedSector(uint32_t) const {
  return SectorSaid(m_run.AllErrors());
}

uint32_t CdrdaoRecorder::SectorsOnDisc(uint32_t handed) const {
  // The stream's length is the cue sheet's lead-out, less the two seconds before track 1.
  uint32_t total = 0;
  for (size_t at = 0; at + 8 <= m_cueSheet.size(); at += 8)
    if (const uint8_t* e = &m_cueSheet[at]; e[1] == 0xAA) total = (e[5] * 60u + e[6]) * 75u + e[7];
  total = total > 150 ? total - 150 : handed;
  return std::min(handed, SectorsWrote(m_run.AllErrors(), total));
}

uint32_t CdrdaoRecorder::SectorsWrote(const std::string& errors, uint32_t total) {
  // cdrdao rewrites its count in place ("\r"): the last one said is the drive's latest.
  static const std::string kWrote = "Wrote ";
  for (size_t at = errors.rfind(kWrote); at != std::string::npos;
       at = at == 0 ? std::string::npos : errors.rfind(kWrote, at - 1)) {
    unsigned long wrote = 0, of = 0;
    if (std::sscanf(errors.c_str() + at, "Wrote %lu of %lu MB", &wrote, &of) == 2 && of > 0)
      return static_cast<uint32_t>(uint64_t{total} * std::min(wrote, of) / of);
  }
  return 0;
}

std::optional<uint32_t> CdrdaoRecorder::SectorSaid(const std::string& errors) {
  // The first sense printed is the failed command's: one its drive left without a valid field
  // ("[valid=0] Info fld=0") tells no sector.
  static const std::string kField = "Info fld=", kInvalid = "[valid=0] ";
  if (const size_t field = errors.find(kField); field != std::string::npos) {
    const bool invalid =
        field >= kInvalid.size() && errors.compare(field - kInvalid.size(), kInvalid.size(), kInvalid) == 0;
    const size_t digits = field + kField.size();
    if (!invalid && digits < errors.size() && std::isdigit(static_cast<unsigned char>(errors[digits])))
      return static_cast<uint32_t>(std::strtoul(errors.c_str() + digits, nullptr, 10));
  }
  return SectorNamed(ReasonLine(errors));
}

void CdrdaoRecorder::Abort() {
  m_run.Kill();
  RemoveFolder();
}

void CdrdaoRecorder::RemoveFolder() {
  if (m_folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
  m_folder.clear();
}

}  // namespace pictavo::burn
