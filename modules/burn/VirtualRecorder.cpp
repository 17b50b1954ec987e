/*
 * Records a disc-writing session to files: each recorder call adds a line to a text log, and the
 * data goes to a stream file. Start opens that file, Write appends to it, and Finish or Abort
 * closes it, so Write and Finish fail without a successful Start. The setup can also make Prepare,
 * Start, Write or Finish fail on demand.
 */
#include "modules/burn/VirtualRecorder.h"

#include <cstdarg>

namespace pictavo::burn {

VirtualRecorder::VirtualRecorder(VirtualRecorderSetup setup) : m_setup(std::move(setup)) {
  // The path comes from m_setup because the parameter has already been moved from.
  m_log = std::fopen(m_setup.logPath.c_str(), "w");
}

VirtualRecorder::~VirtualRecorder() {
  if (m_stream) std::fclose(m_stream);
  if (m_log) std::fclose(m_log);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the format came as a CFormatText
void VirtualRecorder::LogValues(CFormatText format, ...) {
  if (!m_log) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(m_log, format.GetText(), args);
  va_end(args);
  std::fputc('\n', m_log);
  // Flushed per line, so the log can be read while the recorder is still open.
  std::fflush(m_log);
}
#pragma GCC diagnostic pop

void VirtualRecorder::SetWritingMode(int mode) {
  Log("mode %d", mode);
}

void VirtualRecorder::SetWriteSetup(const CdWriteSetup& setup) {
  Log("setup%s speed %d", setup.simulate ? " simulate" : "", setup.speed);
}

void VirtualRecorder::SetCueSheet(std::span<const uint8_t> cueSheet) {
  std::string line = "cue";
  char hex[4];
  for (uint8_t b : cueSheet) {
    std::snprintf(hex, sizeof(hex), " %02X", b);
    line += hex;
  }
  Log("%s", line.c_str());
}

bool VirtualRecorder::Prepare(std::string& error) {
  Log("prepare");
  // With failPrepare 2, the first two calls are refused and the third succeeds.
  if (m_prepares++ < m_setup.failPrepare) {
    error = "The virtual recorder refused the set-up.";
    return false;
  }
  return true;
}

bool VirtualRecorder::Start(std::string& error) {
  Log("start");
  if (m_setup.failStart) {
    error = "The virtual recorder could not start.";
    return false;
  }
  m_stream = std::fopen(m_setup.streamPath.c_str(), "wb");
  return m_stream != nullptr;
}

bool VirtualRecorder::Write(uint32_t sectorsWritten, std::span<const uint8_t> data, std::string& error) {
  Log("write %u %zu", sectorsWritten, data.size());
  // Counts from zero: failWriteAt 2 fails the third call, before any of its bytes are written.
  if (m_writes++ == m_setup.failWriteAt || !m_stream ||
      std::fwrite(data.data(), 1, data.size(), m_stream) != data.size()) {
    error = "The virtual recorder failed to write.";
    return false;
  }
  return true;
}

void VirtualRecorder::SetLeadoutStart(uint32_t sectors) {
  Log("leadout %u", sectors);
}

bool VirtualRecorder::Finish(std::string& error) {
  Log("finish");
  // Closing flushes buffered bytes, so a late write error can surface here.
  const bool closed = m_stream && std::fclose(m_stream) == 0;
  m_stream = nullptr;
  if (m_setup.failFinish || !closed) {
    error = "The virtual recorder could not close the disc.";
    return false;
  }
  return true;
}

void VirtualRecorder::Abort() {
  Log("abort");
  if (m_stream) std::fclose(m_stream);
  // Cleared so the destructor does not close it again.
  m_stream = nullptr;
}

}  // namespace pictavo::burn
