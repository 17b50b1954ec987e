/*
 * Builds a WAV file under a temporary name and moves it to the target at the end. Open writes a
 * header with a data size of zero to hold the room, Write appends samples behind it, and Finish
 * goes back to fill in the sizes, closes the file and puts it in place. The first error is kept in
 * m_error; it makes later writes do nothing and Finish fail. Abandon closes and deletes the
 * temporary file, and also runs in the destructor and at the start of Open.
 */
#include "modules/sound/WaveFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "platform/base/DurableOutput.h"
#include "platform/kernel/Path.h"

namespace pictavo::sound {
namespace {

void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low byte first, as RIFF wants: 176,400 (0x2B110) becomes 10 B1 02 00.
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// RIFF sizes are 32 bits: a longer recording keeps its first 4 GB less the header.
constexpr uint64_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - 36u;

}  // namespace

std::string WaveFileWriter::Header(const media::AudioFormat& format, uint32_t dataBytes) {
  std::string h;
  h.reserve(44);
  const auto blockAlign = static_cast<uint32_t>(format.BytesPerFrame());
  h += "RIFF";
  // The RIFF size counts what follows its first 8 bytes: 36 bytes of header and the data.
  Put32(h, 36u + dataBytes);
  h += "WAVEfmt ";
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, static_cast<uint32_t>(format.channels));
  Put32(h, static_cast<uint32_t>(format.sampleRate));
  // Bytes per second: 44,100 Hz with 4-byte stereo frames gives 176,400.
  Put32(h, static_cast<uint32_t>(format.sampleRate) * blockAlign);
  Put16(h, blockAlign);
  Put16(h, 16);
  h += "data";
  Put32(h, dataBytes);
  return h;
}

WaveFileWriter::~WaveFileWriter() {
  Abandon();
}

// Takes the reason from errno, so it must run before another call can change that; callers holding
// an error code put it in errno first.
void WaveFileWriter::Fail(const std::string& what) {
  if (m_error.empty()) m_error = what + ": " + std::strerror(errno);
}

bool WaveFileWriter::Open(const std::string& target, const media::AudioFormat& format) {
  Abandon();
  m_error.clear();
  m_target = path::ToNative(target);
  m_format = format;
  m_dataBytes = 0;
  const std::string folder(path::FolderWithSeparator(m_target));
  // In the target's own folder, so the final rename stays on one file system; mkstemp replaces the
  // six X's in name itself.
  std::string name = folder + "." + std::string(path::FileName(m_target)) + ".XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    Fail("cannot create a file in " + (folder.empty() ? std::string(".") : folder));
    return false;
  }
  m_temporary = name;
  m_file = fdopen(fd, "wb");
  if (m_file == nullptr) {
    Fail("cannot write " + m_temporary);
    close(fd);
    unlink(m_temporary.c_str());
    return false;
  }
  const std::string header = Header(format, 0);
  if (std::fwrite(header.data(), 1, header.size(), m_file) != header.size())
    Fail("cannot write " + m_temporary);
  return m_error.empty();
}

void WaveFileWriter::Write(std::span<const int16_t> samples) {
  if (m_file == nullptr || !m_error.empty()) return;
  uint64_t bytes = samples.size_bytes();
  // The cut keeps whole frames: with 4-byte frames the data ends at 4,294,967,256 bytes, and later
  // calls find room for 0 and return without an error.
  if (m_dataBytes + bytes > kMaxDataBytes)
    bytes = (kMaxDataBytes - m_dataBytes) / m_format.BytesPerFrame() * m_format.BytesPerFrame();
  if (bytes == 0) return;
  // Samples are kept little-endian on disk, as WAV wants; this machine's order is the same.
  static_assert(std::endian::native == std::endian::little);
  if (std::fwrite(samples.data(), 1, bytes, m_file) != bytes) {
    Fail("cannot write " + m_temporary);
    return;
  }
  m_dataBytes += bytes;
}

bool WaveFileWriter::Finish() {
  if (m_file == nullptr) {
    if (m_error.empty()) m_error = "no recording was started";
    return false;
  }
  const std::string header = Header(m_format, static_cast<uint32_t>(m_dataBytes));
  if (m_error.empty() &&
      (std::fseek(m_file, 0, SEEK_SET) != 0 ||
       std::fwrite(header.data(), 1, header.size(), m_file) != header.size() || std::fflush(m_file) != 0))
    Fail("cannot write " + m_temporary);
  // Closed even after an earlier error, and m_file is cleared so that Abandon cannot close it
  // twice.
  if (const int error = CloseWritten(std::exchange(m_file, nullptr)); error != 0 && m_error.empty()) {
    errno = error;
    Fail("cannot write " + m_temporary);
  }
  // The recording is on the disk under its name, its folder too, before it is called made.
  if (m_error.empty()) {
    int error = 0;
    const std::optional<FinishedFile> whole = FinishClosedFile(m_temporary, error);
    if (!whole) {
      errno = error;
      Fail("cannot write " + m_temporary);
    } else if ((error = PutOutputInPlace(*whole, m_target)) != 0) {
      errno = error;
      Fail("cannot replace " + m_target);
    }
  }
  if (!m_error.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
  return m_error.empty();
}

void WaveFileWriter::Abandon() {
  if (m_file != nullptr) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
}

}  // namespace pictavo::sound
