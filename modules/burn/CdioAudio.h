// Audio CDs through libcdio: the table of contents and raw CD-DA sectors (2,352 bytes each) of a
// disc in a kernel drive, read with paranoia's verification, or of a CUE/BIN image, read as it
// lies in the file. Used by the drives of the device layer; one object per opened disc.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pictavo::burn {

inline constexpr uint32_t kCddaSectorBytes = 2352;

struct AudioTrackEntry {
  uint8_t number = 0;
  bool data = false;   // a data track (control bit 4): not audio
  uint32_t start = 0;  // logical sector (0 = the first sector of track 1)
};

// The disc's tracks in order, then the lead-out's start.
struct AudioToc {
  uint8_t first = 0;
  uint8_t last = 0;
  std::vector<AudioTrackEntry> tracks;
  uint32_t leadout = 0;
};

class CdioAudioSource {
 public:
  // A disc in a kernel drive ("/dev/sr0"); reads go through paranoia.
  static std::unique_ptr<CdioAudioSource> OpenDevice(const std::string& device, std::string& error);
  // A CUE sheet with its BIN file.
  static std::unique_ptr<CdioAudioSource> OpenCue(const std::string& cuePath, std::string& error);
  ~CdioAudioSource();
  CdioAudioSource(const CdioAudioSource&) = delete;
  CdioAudioSource& operator=(const CdioAudioSource&) = delete;

  bool ReadToc(AudioToc& toc, std::string& error);
  // `count` sectors from `first` into `out` (count x 2,352 bytes). False when any sector could not
  // be read.
  bool Read(uint32_t first, uint32_t count, uint8_t* out, std::string& error);

 private:
  struct Impl;
  explicit CdioAudioSource(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m;
};

// The disc a drive has open for audio reads, shared by its threads: the dialog asks for the table
// of contents while a worker reads sectors. `open` (re)opens the source; a table-of-contents read
// always reopens it, so a changed disc is seen.
class AudioDiscHolder {
 public:
  using Opener = std::unique_ptr<CdioAudioSource> (*)(const std::string& path, std::string& error);
  bool ReadToc(Opener open, const std::string& path, AudioToc& toc);
  bool Read(Opener open, const std::string& path, uint32_t first, uint32_t count, uint8_t* out);
  void Close();
  void Fail(std::string error);
  std::string LastError() const;

 private:
  mutable std::mutex m_lock;
  std::unique_ptr<CdioAudioSource> m_source;
  std::string m_path;
  std::string m_error;
};

}  // namespace pictavo::burn
