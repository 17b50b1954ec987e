/*
 * Reads tables of contents and raw audio sectors through libcdio, from a drive or from a cue sheet
 * image. A source opened on a drive also carries a paranoia reader that checks and retries
 * sectors, while one opened on an image has none and reads directly; Read picks the path by that
 * difference. AudioDiscHolder keeps one source open between calls, together with its path and the
 * last error text, and a single mutex covers all three, so a long read holds up every other call
 * on the holder.
 */
#include "modules/burn/CdioAudio.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstring>
#include <mutex>

namespace pictavo::burn {

namespace {

// libcdio keeps process-wide driver tables; its first call sets them up.
void InitCdio() {
  // Threads that race to open the first source wait here until the set-up has finished.
  static std::once_flag once;
  std::call_once(once, [] {
    cdio_init();
    // libcdio would print every refused image or drive to the terminal; the callers report
    // failures themselves.
    cdio_log_set_handler([](cdio_log_level_t, const char*) {});
  });
}

// A damaged sector is retried this often before paranoia gives up on it.
constexpr int kParanoiaRetries = 20;

}  // namespace

struct CdioAudioSource::Impl {
  CdIo_t* cdio = nullptr;
  cdrom_drive_t* drive = nullptr;  // set for a kernel drive
  cdrom_paranoia_t* paranoia = nullptr;
  int64_t next = -1;         // the sector paranoia reads next; -1 unknown
  bool damagedRead = false;  // paranoia's callback saw a sector it could not verify or read

  // The order matters: paranoia works on the drive, and the drive on the cdio handle. The drive is
  // closed with the variant that leaves the handle alone, so cdio_destroy frees it exactly once.
  // The null checks let a half-opened source clean up after an early return.
  ~Impl() {
    if (paranoia) cdio_paranoia_free(paranoia);
    if (drive) cdio_cddap_close_no_free_cdio(drive);
    if (cdio) cdio_destroy(cdio);
  }
};

CdioAudioSource::CdioAudioSource(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
// Defined here because unique_ptr can only delete Impl where the type is complete.
CdioAudioSource::~CdioAudioSource() = default;

std::unique_ptr<CdioAudioSource> CdioAudioSource::OpenDevice(const std::string& device, std::string& error) {
  InitCdio();
  auto impl = std::make_unique<Impl>();
  impl->cdio = cdio_open(device.c_str(), DRIVER_DEVICE);
  if (impl->cdio == nullptr) {
    error = "The drive " + device + " could not be opened.";
    return nullptr;
  }
  impl->drive = cdio_cddap_identify_cdio(impl->cdio, CDDA_MESSAGE_FORGETIT, nullptr);
  if (impl->drive == nullptr || cdio_cddap_open(impl->drive) != 0) {
    error = "The disc in " + device + " is no audio CD.";
    return nullptr;
  }
  impl->paranoia = cdio_paranoia_init(impl->drive);
  if (impl->paranoia == nullptr) {
    error = "Paranoia could not start on " + device + ".";
    return nullptr;
  }
  // FULL includes the NEVERSKIP bit, and the XOR clears it. Paranoia may then give up on a sector
  // after the retry limit instead of trying forever.
  cdio_paranoia_modeset(impl->paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
  return std::unique_ptr<CdioAudioSource>(new CdioAudioSource(std::move(impl)));
}

std::unique_ptr<CdioAudioSource> CdioAudioSource::OpenCue(const std::string& cuePath, std::string& error) {
  InitCdio();
  auto impl = std::make_unique<Impl>();
  impl->cdio = cdio_open_cue(cuePath.c_str());
  if (impl->cdio == nullptr) {
    error = "The CD image " + cuePath + " could not be read.";
    return nullptr;
  }
  return std::unique_ptr<CdioAudioSource>(new CdioAudioSource(std::move(impl)));
}

bool CdioAudioSource::ReadToc(AudioToc& toc, std::string& error) {
  toc = {};
  const track_t first = cdio_get_first_track_num(m->cdio);
  const track_t last = cdio_get_last_track_num(m->cdio);
  if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK || first == 0 || last < first) {
    error = "The disc has no table of contents.";
    return false;
  }
  toc.first = first;
  toc.last = last;
  // The 8-bit counter cannot wrap: CDIO_INVALID_TRACK (255) was refused above, so last is at most
  // 254.
  for (track_t t = first; t <= last; ++t) {
    const lsn_t start = cdio_get_track_lsn(m->cdio, t);
    if (start == CDIO_INVALID_LSN) {
      error = "Track " + std::to_string(t) + " has no start address.";
      return false;
    }
    toc.tracks.push_back({static_cast<uint8_t>(t), cdio_get_track_format(m->cdio, t) != TRACK_FORMAT_AUDIO,
                          static_cast<uint32_t>(start)});
  }
  const lsn_t leadout = cdio_get_track_lsn(m->cdio, CDIO_CDROM_LEADOUT_TRACK);
  if (leadout == CDIO_INVALID_LSN) {
    error = "The disc has no lead-out address.";
    return false;
  }
  toc.leadout = static_cast<uint32_t>(leadout);
  return true;
}

bool CdioAudioSource::Read(uint32_t first, uint32_t count, uint8_t* out, std::string& error) {
  if (count == 0) return true;
  const lsn_t leadout = cdio_get_track_lsn(m->cdio, CDIO_CDROM_LEADOUT_TRACK);
  // The sum is taken in 64 bits, since 4294967295 + 2 would wrap to 1 and pass. With the lead-out
  // at 1000, sectors 990 to 999 are accepted (990 + 10 = 1000) and one more is refused.
  if (leadout == CDIO_INVALID_LSN || static_cast<uint64_t>(first) + count > static_cast<uint64_t>(leadout)) {
    error = "Sectors " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
            " lie beyond the end of the disc.";
    return false;
  }
  if (m->paranoia == nullptr) {
    if (cdio_read_audio_sectors(m->cdio, out, first, count) != DRIVER_OP_SUCCESS) {
      error = "Sectors " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
              " could not be read.";
      return false;
    }
    return true;
  }
  // A read that continues the previous one needs no seek. The position stays at -1 until all
  // sectors are delivered, so a failed read forces a seek next time.
  if (m->next != static_cast<int64_t>(first)) cdio_paranoia_seek(m->paranoia, first, SEEK_SET);
  m->next = -1;
  // Paranoia's callback is a plain function pointer without user data, so the lambda cannot
  // capture and finds its Impl here. Being per thread, it keeps sources read on different threads
  // apart.
  static thread_local Impl* reading = nullptr;
  reading = m.get();
  m->damagedRead = false;
  for (uint32_t i = 0; i < count; ++i) {
    const int16_t* sector = cdio_paranoia_read_limited(
        m->paranoia,
        [](long, paranoia_cb_mode_t mode) {
          if (mode == PARANOIA_CB_READERR || mode == PARANOIA_CB_SKIP) reading->damagedRead = true;
        },
        kParanoiaRetries);
    if (sector == nullptr || m->damagedRead) {
      error = "Sector " + std::to_string(first + i) + " could not be read.";
      return false;
    }
    // The returned buffer belongs to paranoia, so it is copied before the next read. After a
    // failure, out may already hold the earlier sectors.
    std::memcpy(out + static_cast<size_t>(i) * kCddaSectorBytes, sector, kCddaSectorBytes);
  }
  m->next = static_cast<int64_t>(first) + count;
  return true;
}

bool AudioDiscHolder::ReadToc(Opener open, const std::string& path, AudioToc& toc) {
  std::lock_guard<std::mutex> hold(m_lock);
  // Always reopens, even for the same path, and lets go of the old handle first.
  m_source.reset();
  std::string error;
  m_source = open(path, error);
  m_path = path;
  if (m_source == nullptr || !m_source->ReadToc(toc, error)) {
    m_source.reset();
    m_error = error;
    return false;
  }
  return true;
}

bool AudioDiscHolder::Read(Opener open, const std::string& path, uint32_t first, uint32_t count,
                           uint8_t* out) {
  std::lock_guard<std::mutex> hold(m_lock);
  std::string error;
  // Reuses the open source while the path stays the same. A failed open leaves it null, so the
  // next call tries again; a failed read keeps it open.
  if (m_source == nullptr || m_path != path) {
    m_source = open(path, error);
    m_path = path;
  }
  if (m_source == nullptr || !m_source->Read(first, count, out, error)) {
    m_error = error;
    return false;
  }
  return true;
}

void AudioDiscHolder::Close() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_source.reset();
}

void AudioDiscHolder::Fail(std::string error) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_error = std::move(error);
}

// Returns a copy made under the lock. Successful calls do not clear the text, so it is meaningful
// only after a failure.
std::string AudioDiscHolder::LastError() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_error;
}

}  // namespace pictavo::burn
