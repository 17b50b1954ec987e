// One CD recorder as the burning engine drives it for session-at-once writing. The engine holds a
// list of them: cdrdao-driven drives found at start, or the virtual recorders tests install.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace pictavo::burn {

// How a session-at-once write goes. A simulation runs the whole write with the laser off: the
// disc stays as it was. `speed` is in CD "x" (1x = 150 kB/s); 0 leaves it to the drive.
struct CdWriteSetup {
  bool simulate = false;
  int speed = 0;
};

class Recorder {
 public:
  virtual ~Recorder() = default;

  virtual std::string Name() const = 0;
  // True when the recorder takes scrambled 2,352-byte sectors whose headers carry their disc
  // address; otherwise it takes the image's sectors as they are.
  virtual bool TakesRawSectors() const = 0;
  virtual void SetWritingMode(int mode) = 0;
  virtual void SetCueSheet(std::span<const uint8_t> cueSheet) = 0;
  // Before Prepare: every recorder honours it, so a simulation never writes.
  virtual void SetWriteSetup(const CdWriteSetup& setup) = 0;
  // Each returns false with a one-line reason in `error` (shown to the user).
  virtual bool Prepare(std::string& error) = 0;
  virtual bool Start(std::string& error) = 0;
  virtual bool Write(uint32_t sectorsWritten, std::span<const uint8_t> data, std::string& error) = 0;
  virtual void SetLeadoutStart(uint32_t sectors) = 0;
  virtual bool Finish(std::string& error) = 0;
  // Ends a write that will not be finished (stop, failure): the recorder is left idle.
  virtual void Abort() = 0;
  // After a failed Write: whether the write had begun on the disc. A recorder program may end
  // while still setting up (no disc, the drive not ready), the stream it was handed unread.
  virtual bool WriteBegun() const { return true; }
  // After a failed Finish: whether the recorder had taken every sector and was closing the disc
  // (the lead-out). A recorder program fed through a pipe may still be writing data when the
  // stream ends, and fail on it then.
  virtual bool LeadOutBegun() const { return true; }
  // After a failed Write or Finish: the sector the disc's write failed at, as the drive told it.
  // A recorder that takes each sector as it is handed failed at `handed` (this default); one fed
  // through a pipe knows only what its drive said, and none when it said nothing.
  virtual std::optional<uint32_t> FailedSector(uint32_t handed) const { return handed; }
  // While writing: how many of the `handed` sectors the disc holds. A recorder that takes each
  // sector as it is handed holds them all (this default); a recorder program fed through a pipe
  // has only what its drive took, far less while its buffers fill.
  virtual uint32_t SectorsOnDisc(uint32_t handed) const { return handed; }
  // Before Finish: `watch` is called on Finish's thread at each wake of its wait on the recorder
  // (to tell the drive's progress); a recorder that does not wait never calls it.
  virtual void SetFinishWatch(std::function<void()> watch) { (void)watch; }
  // Before Finish: `begins` is called once, on Finish's thread, when the recorder begins the
  // lead-out. False when the recorder cannot tell: it begins the lead-out as Finish begins.
  virtual bool SetLeadOutNotice(std::function<void()> begins) {
    (void)begins;
    return false;
  }
  // From any thread: a write or finish waiting on the recorder gives up at once or soon (a
  // cancel, or the image beside it failed). Cleared when the next write starts.
  virtual void Interrupt() {}
  // Asked whenever a write or finish waits on the recorder (the job's cancel event); a recorder
  // that never waits may ignore it.
  virtual void SetStopCheck(std::function<bool()>) {}
};

}  // namespace pictavo::burn
