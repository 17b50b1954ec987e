/*
 * Drives the recorder currently chosen from a list, for two kinds of work. CD audio work runs on
 * the caller's thread, which picks the recorder, then calls InitDAO, StartDAO, WriteData for each
 * block, and FinishDAO or AbortDAO. DVD work runs on a thread started by Burn, which draws sectors
 * from a pipe, feeds the drive, an image file or both, posts stage messages to a window and sets a
 * done event last. Disc queries keep the sense of their last failure for GetErrorCode. The last
 * error text is shared with the burn thread, so it is read and written under m_errorLock.
 */
#include "modules/burn/BurnEngine.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "modules/burn/CdrdaoRecorder.h"
#include "modules/burn/PipeStream.h"
#include "modules/burn/ProgressSteps.h"
#include "modules/log/Log.h"
#include "platform/base/DurableOutput.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"

using pictavo::burn::Recorder;

namespace {

// The text buffers given to InitDAO, StartDAO and FinishDAO must hold this many bytes, whatever
// the length of the message.
constexpr size_t kTextBytes = 1024;

void PutText(char* text, const std::string& message) {
  if (!text) return;
  // strncpy fills the unused part with zeros, so even a short message writes the whole buffer.
  std::strncpy(text, message.c_str(), kTextBytes - 1);
  text[kTextBytes - 1] = '\0';
}

// A zero timeout makes this a poll that never blocks, and a null event means the job cannot be
// stopped. The same event is polled many times, so it has to stay signalled once set; an
// auto-reset event would be cleared by the first poll that sees it.
bool Stopped(HANDLE stopEvent) {
  return stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0;
}

}  // namespace

// What the burn thread and the engine share about one burn. The thread stores its outcome first
// and clears `running` last; the getters look at `running` first, so they can read the outcome,
// the path included, without a lock.
struct CBurnEngine::BurnJob {
  std::thread thread;
  std::atomic<bool> running{false};
  std::atomic<bool> result{false};
  std::atomic<bool> imageMade{false};
  std::string imagePath;  // written before `running` is cleared
  std::mutex lock;
  std::string error;
};

CBurnEngine::CBurnEngine() = default;
// The burn thread uses this object and its drive, so it has to end before the members go. No
// cancel is raised here: the wait lasts as long as the burn does.
CBurnEngine::~CBurnEngine() {
  JoinBurn();
}

// Succeeds even when no drive is found; callers learn that from GetCDBurnerCount. The driver mode
// goes into the log line and has no other effect.
BOOL CBurnEngine::Initialize(int driverMode) {
  auto drives = pictavo::burn::FindDrives(m_search);
  WriteLog("Burning engine started (driver mode %d): %zu recorder(s)%s", driverMode, drives.size(),
           pictavo::burn::FindTool("cdrdao").empty() ? ", cdrdao is not installed" : "");
  UseDrives(std::move(drives));
  return TRUE;
}

// Destroys the previous recorders, so pointers from WorkingRecorder or GetCurrentDevice die here.
// The list must not be replaced during a burn, whose thread holds such a pointer. The first
// recorder becomes the working one, or -1 stands for none.
void CBurnEngine::UseRecorders(std::vector<std::unique_ptr<Recorder>> recorders) {
  m_recorders = std::move(recorders);
  m_working = m_recorders.empty() ? -1 : 0;
}

Recorder* CBurnEngine::WorkingRecorder() const {
  return m_working >= 0 && m_working < static_cast<int>(m_recorders.size()) ? m_recorders[m_working].get()
                                                                            : nullptr;
}

int CBurnEngine::GetCDBurnerCount() const {
  return static_cast<int>(m_recorders.size());
}

// The buffer must hold 260 bytes: 259 are copied or zero-filled, and the last one ends the string.
// On FALSE it is left untouched.
BOOL CBurnEngine::GetCDBurnerName(int index, char* buffer) const {
  if (!buffer || index < 0 || index >= GetCDBurnerCount()) return FALSE;
  std::strncpy(buffer, m_recorders[index]->Name().c_str(), 259);
  buffer[259] = '\0';
  return TRUE;
}

BOOL CBurnEngine::SetWorkCDBurner(int index) {
  if (index < 0 || index >= GetCDBurnerCount()) return FALSE;
  m_working = index;
  return TRUE;
}

// With no working recorder the index is -1, which the range check in GetCDBurnerName turns into
// FALSE.
BOOL CBurnEngine::GetWorkingBurnerName(char* buffer) const {
  return GetCDBurnerName(m_working, buffer);
}

// A recorder that is not a Drive has no device path and gives an empty string, the same answer as
// a bad index.
std::string CBurnEngine::GetCDBurnerDevice(int index) const {
  if (index < 0 || index >= GetCDBurnerCount()) return {};
  const auto* drive = dynamic_cast<const pictavo::burn::Drive*>(m_recorders[index].get());
  return drive ? drive->Identity().devicePath : std::string();
}

int CBurnEngine::FindCDBurner(const std::string& device) const {
  // Without this test an empty path would match the first recorder that has no device path.
  if (device.empty()) return -1;
  for (int i = 0; i < GetCDBurnerCount(); ++i)
    if (GetCDBurnerDevice(i) == device) return i;
  return -1;
}

// The mode is remembered for CDWritingModesToTry, but only the recorder working at this moment
// receives it, so choose the recorder first.
void CBurnEngine::SetCDWritingMode(int mode) {
  m_writingMode = mode;
  if (Recorder* r = WorkingRecorder()) r->SetWritingMode(mode);
}

// A mode of 1 or 2 is a fixed choice and is the only one tried. Another value leaves the choice
// open: mode 1 is tried first, then mode 2.
std::vector<int> CBurnEngine::CDWritingModesToTry() const {
  if (m_writingMode == 1 || m_writingMode == 2) return {m_writingMode};
  return {1, 2};
}

// Sets the mode on the recorder alone and leaves m_writingMode as it was, so a trial does not
// narrow the list that CDWritingModesToTry gives afterwards.
void CBurnEngine::TryCDWritingMode(int mode) {
  if (Recorder* r = WorkingRecorder()) r->SetWritingMode(mode);
}

BOOL CBurnEngine::IsCDWritingRawMode() const {
  const Recorder* r = WorkingRecorder();
  return r && r->TakesRawSectors();
}

// A null sheet or a length of zero or less is ignored without an error, and the recorder keeps
// what it had.
void CBurnEngine::SetCueSheet(const BYTE* cueSheet, int length) {
  if (Recorder* r = WorkingRecorder(); r && cueSheet && length > 0)
    r->SetCueSheet({cueSheet, static_cast<size_t>(length)});
}

// Maps a speed index to a speed: index 4 gives 8 and index 6 gives 24. An index outside the table,
// such as -1 or 7, gives 0, the same as index 0.
int CBurnEngine::CDSpeed(int speedIndex) {
  static const int kSpeeds[] = {0, 1, 2, 4, 8, 12, 24};
  return speedIndex >= 0 && speedIndex < static_cast<int>(std::size(kSpeeds)) ? kSpeeds[speedIndex] : 0;
}

// Prepares the working recorder for a disc-at-once job. When the stop event is already set it
// returns FALSE without touching the text, so the caller should clear the buffer beforehand. The
// stop check keeps a copy of the event handle, which must stay open until ForgetDAOStop drops the
// check.
BOOL CBurnEngine::InitDAO(HWND, char* text, HANDLE stopEvent) {
  Recorder* r = WorkingRecorder();
  if (!r) {
    PutText(text, "No CD recorder was found.");
    return FALSE;
  }
  if (Stopped(stopEvent)) return FALSE;
  // A recorder program that stops reading or never ends is given up on at the job's cancel.
  r->SetStopCheck([stopEvent] { return Stopped(stopEvent); });
  // The speed and the simulation flag are read here, so a later change of either setting does not
  // reach this job.
  r->SetWriteSetup({m_cdSimulate, CDSpeed(m_cdSpeedIndex)});
  std::string error;
  if (!r->Prepare(error)) {
    PutText(text, error);
    return FALSE;
  }
  return TRUE;
}

// Needs a successful InitDAO first. As there, a stop or a missing recorder gives FALSE without a
// text.
BOOL CBurnEngine::StartDAO(HWND, char* text, HANDLE stopEvent) {
  Recorder* r = WorkingRecorder();
  if (!r || Stopped(stopEvent)) return FALSE;
  std::string error;
  if (!r->Start(error)) {
    PutText(text, error);
    return FALSE;
  }
  return TRUE;
}

// Hands one block to the recorder. Null data is accepted only with zero bytes. There is no text
// buffer here, so the reason of a failed write goes to GetLastErrorText; a stop leaves that text
// unchanged.
BOOL CBurnEngine::WriteData(DWORD sectorsWritten, const BYTE* data, DWORD bytes, HANDLE stopEvent) {
  Recorder* r = WorkingRecorder();
  if (!r || Stopped(stopEvent) || (bytes && !data)) return FALSE;
  std::string error;
  if (!r->Write(sectorsWritten, {data, bytes}, error)) {
    WriteErrorLog("Recorder write failed (%u sectors handed to it): %s",
                  static_cast<unsigned>(sectorsWritten), error.c_str());
    std::lock_guard<std::mutex> hold(m_errorLock);
    m_lastError = error;
    return FALSE;
  }
  return TRUE;
}

// With no recorder to ask, the answer is the cautious one: writing counts as begun.
// DAOLeadOutBegun does the same for the lead-out, and DAOSectorsOnDisc then takes all sectors
// handed over as being on the disc.
bool CBurnEngine::DAOWriteBegun() const {
  const Recorder* r = WorkingRecorder();
  return !r || r->WriteBegun();
}

bool CBurnEngine::DAOLeadOutBegun() const {
  const Recorder* r = WorkingRecorder();
  return !r || r->LeadOutBegun();
}

std::optional<DWORD> CBurnEngine::DAOFailedSector(DWORD handed) const {
  const Recorder* r = WorkingRecorder();
  if (!r) return std::nullopt;
  const std::optional<uint32_t> sector = r->FailedSector(handed);
  return sector ? std::optional<DWORD>(*sector) : std::nullopt;
}

DWORD CBurnEngine::DAOSectorsOnDisc(DWORD handed) const {
  const Recorder* r = WorkingRecorder();
  return r ? r->SectorsOnDisc(handed) : handed;
}

void CBurnEngine::SetLeadoutStart(DWORD sectors) {
  if (Recorder* r = WorkingRecorder()) r->SetLeadoutStart(sectors);
}

// Closes the disc after the last WriteData. A stop seen at entry aborts the recorder, while a
// failed Finish only reports its text and leaves any abort to the caller.
BOOL CBurnEngine::FinishDAO(HWND, char* text, HANDLE stopEvent, std::function<void()> leadOutBegins,
                            std::function<void()> eachWake) {
  Recorder* r = WorkingRecorder();
  if (!r) return FALSE;
  if (Stopped(stopEvent)) {
    r->Abort();
    return FALSE;
  }
  // A recorder that cannot tell when the lead-out begins refuses the notice. The callback is then
  // called at once, so the caller hears of the lead-out either way.
  if (leadOutBegins && !r->SetLeadOutNotice(leadOutBegins)) leadOutBegins();
  r->SetFinishWatch(std::move(eachWake));
  std::string error;
  if (!r->Finish(error)) {
    PutText(text, error);
    return FALSE;
  }
  return TRUE;
}

void CBurnEngine::AbortDAO() {
  if (Recorder* r = WorkingRecorder()) r->Abort();
}

// Call this when the job ends and before its stop event is closed; otherwise the recorder would go
// on polling a dead handle.
void CBurnEngine::ForgetDAOStop() {
  if (Recorder* r = WorkingRecorder()) r->SetStopCheck({});
}

void CBurnEngine::InterruptDAO() {
  if (Recorder* r = WorkingRecorder()) r->Interrupt();
}

// ---- disc state, tray and blanking ----

using pictavo::burn::DiscState;
using pictavo::burn::Drive;

namespace {

// Buffers passed to ReadDiscInformation and GetDiscInfo need room for all 36 bytes, because the
// whole block is cleared before it is filled.
constexpr size_t kDiscInfoBytes = 36;

// The MMC READ DISC INFORMATION answer for a disc state: status, erasable, sessions, and the last
// possible lead-out start (MSF on CD, LBA on DVD).
void FillDiscInformation(const DiscState& state, BYTE* info) {
  std::memset(info, 0, kDiscInfoBytes);
  info[1] = 0x20;  // data length: 34 bytes follow
  // A blank disc is 0 (empty), a written rewritable one 1 (incomplete) and any other written disc
  // 2 (complete).
  const int status = state.blank ? 0 : pictavo::burn::IsRewritable(state.kind) ? 1 : 2;
  // Bits 0-1 hold the status, bits 2-3 the state of the last session (3 is complete) and bit 4 the
  // erasable flag. A written erasable CD-RW gives 1 + 0x0C + 0x10 = 0x1D, a written CD-R 2 + 0x0C
  // = 0x0E.
  info[2] = static_cast<BYTE>(status | (state.blank ? 0 : 3 << 2) | (state.erasable ? 0x10 : 0));
  info[3] = 1;
  info[4] = state.blank ? 0 : 1;
  info[5] = info[6] = 1;
  info[8] = pictavo::burn::IsDvd(state.kind) ? 0 : 0x20;
  const uint32_t leadOut = state.capacitySectors;
  if (pictavo::burn::IsDvd(state.kind)) {
    info[20] = static_cast<BYTE>(leadOut >> 24);
    info[21] = static_cast<BYTE>(leadOut >> 16);
    info[22] = static_cast<BYTE>(leadOut >> 8);
    info[23] = static_cast<BYTE>(leadOut);
  } else {
    // Sector 0 lies at 00:02:00, 150 frames in. A capacity of 333000 sectors becomes 333150
    // frames, or 74:02:00 at 75 frames a second. Byte 20 stays zero here, whereas a DVD uses all
    // four bytes for its address.
    Msf msf(leadOut + 150);
    info[21] = static_cast<BYTE>(msf.Minute());
    info[22] = static_cast<BYTE>(msf.Second());
    info[23] = static_cast<BYTE>(msf.Frame());
  }
}

// DVD write speeds in kB/s by the recorder page's speed index.
int DvdSpeed(int index) {
  static const int kSpeeds[5] = {1385, 2770, 5540, 11080, 65535};
  // Wraps an index from outside the table back into it, negative ones included: 7 gives entry 2
  // (5540) and -1 gives entry 4.
  return kSpeeds[((index % 5) + 5) % 5];
}

}  // namespace

BOOL CBurnLib::PreventRemove(ScsiImpUse* device, int lock) {
  return device && device->LockTray(lock != 0);
}

BOOL CBurnLib::ReadDiscInformation(ScsiImpUse* device, BYTE* info) {
  DiscState state;
  if (!device || !info || !device->ReadDiscState(state)) return FALSE;
  FillDiscInformation(state, info);
  return TRUE;
}

// Builds a table of contents from the tracks the drive reports, followed by a lead-out entry.
// Format 0 gives sector addresses and format 1 minute, second and frame; other formats are
// refused. A disc without tracks gives FALSE with the table already zeroed.
BOOL CBurnLib::ReadToc(ScsiImpUse* device, _CDROM_TOC* toc, int format) {
  if (device == nullptr || toc == nullptr || (format != 0 && format != 1)) return FALSE;
  std::memset(toc, 0, sizeof(*toc));
  pictavo::burn::AudioToc disc;
  if (!device->ReadAudioToc(disc) || disc.tracks.empty()) return FALSE;
  // The table has 100 entries and the lead-out takes one of them, so at most 99 tracks fit.
  const size_t count = std::min<size_t>(disc.tracks.size(), 99);
  auto put = [format](TRACK_DATA& d, uint8_t number, bool data, uint32_t sector) {
    d.Control_Adr = static_cast<BYTE>((data ? 0x40 : 0x00) | 0x01);
    d.TrackNumber = number;
    uint32_t value = sector;
    // For format 1, sector 0 becomes 00:02:00 and is stored as the address bytes 0, 0, 2, 0.
    if (format == 1) {
      const Msf msf(sector + 150);
      value = (static_cast<uint32_t>(msf.Minute()) << 16) | (msf.Second() << 8) | msf.Frame();
    }
    for (int b = 0; b < 4; ++b) d.Address[b] = static_cast<BYTE>(value >> (24 - 8 * b));
  };
  for (size_t i = 0; i < count; ++i)
    put(toc->TrackData[i], disc.tracks[i].number, disc.tracks[i].data, disc.tracks[i].start);
  // If the list was cut at 99 tracks, the start of the first dropped track serves as the lead-out,
  // so the last listed track still ends where it should.
  const uint32_t leadout = count < disc.tracks.size() ? disc.tracks[count].start : disc.leadout;
  put(toc->TrackData[count], 0xAA, false, leadout);
  toc->FirstTrack = disc.tracks.front().number;
  toc->LastTrack = disc.tracks[count - 1].number;
  // Counts the bytes after the length field itself: two for the first and last track numbers and
  // eight per entry. Twelve tracks and the lead-out give 2 + 8 * 13 = 106, stored high byte first.
  const unsigned length = 2 + 8 * static_cast<unsigned>(count + 1);
  toc->Length[0] = static_cast<BYTE>(length >> 8);
  toc->Length[1] = static_cast<BYTE>(length);
  return TRUE;
}

BOOL CBurnLib::ReadCDDA(ScsiImpUse* device, TRACKBUF* buffer) {
  if (device == nullptr || buffer == nullptr || buffer->Buf == nullptr) return FALSE;
  // The buffer length must match the sector count exactly. The product is taken in 64 bits so that
  // a huge count cannot wrap round to a length that seems to match.
  if (static_cast<uint64_t>(buffer->NumSectors) * pictavo::burn::kCddaSectorBytes != buffer->Len)
    return FALSE;
  return device->ReadAudioSectors(buffer->StartSector, buffer->NumSectors, buffer->Buf) ? TRUE : FALSE;
}

BOOL CBurnLib::ReadDiscSpace(ScsiImpUse* device, DWORD& sectors) {
  sectors = 0;
  DiscState state;
  if (!device || !device->ReadDiscState(state)) return FALSE;
  // A blank disc or a DVD+RW, which can be overwritten, offers its whole capacity; other discs
  // offer what is left. Taking off no more than the capacity keeps the unsigned result from
  // wrapping: 1000 sectors with 1200 used gives 0, which is reported as FALSE, just like a failed
  // query.
  sectors = state.blank || state.kind == pictavo::burn::MediumKind::DvdPlusRw
                ? state.capacitySectors
                : state.capacitySectors - std::min(state.capacitySectors, state.usedSectors);
  return sectors != 0;
}

void CBurnEngine::UseDrives(std::vector<std::unique_ptr<Drive>> drives) {
  std::vector<std::unique_ptr<Recorder>> recorders;
  for (auto& d : drives) recorders.push_back(std::move(d));
  UseRecorders(std::move(recorders));
}

// Gives null when there is no working recorder and also when it is not a drive, so the disc
// queries and Burn treat both cases as a missing drive.
ScsiImpUse* CBurnEngine::GetCurrentDevice() const {
  return dynamic_cast<ScsiImpUse*>(WorkingRecorder());
}

// Keeps the sense of a query for GetErrorCode.
template <class Query>
static BOOL Ask(ScsiImpUse* drive, pictavo::burn::SenseData& sense, bool& failed, Query query) {
  if (!drive) {
    // A missing drive is reported like a drive without a disc: sense key 2 (not ready) with code
    // 0x3A (medium not present).
    sense = {2, 0x3A, 0};
    failed = true;
    return FALSE;
  }
  const bool ok = query(*drive);
  failed = !ok;
  // Success clears the stored sense, so GetErrorCode cannot report an older failure.
  sense = ok ? pictavo::burn::SenseData{} : drive->LastSense();
  return ok;
}

BOOL CBurnEngine::IsUnitReady() {
  return Ask(GetCurrentDevice(), m_lastSense, m_lastFailed, [](Drive& d) { return d.TestUnitReady(); });
}

BOOL CBurnEngine::GetProfile(int& profile) {
  profile = 0;
  DiscState state;
  if (!Ask(GetCurrentDevice(), m_lastSense, m_lastFailed, [&](Drive& d) { return d.ReadDiscState(state); }))
    return FALSE;
  profile = pictavo::burn::MmcProfile(state.kind);
  return TRUE;
}

// FALSE means the disc could not be read, not that it is written; the answer is in `empty`, which
// is valid only on TRUE.
BOOL CBurnEngine::IsDiscEmpty(int& empty) {
  empty = 0;
  DiscState state;
  if (!Ask(GetCurrentDevice(), m_lastSense, m_lastFailed, [&](Drive& d) { return d.ReadDiscState(state); }))
    return FALSE;
  empty = state.blank ? 1 : 0;
  return TRUE;
}

BOOL CBurnEngine::GetDiscInfo(BYTE* info) {
  if (!info) return FALSE;
  DiscState state;
  if (!Ask(GetCurrentDevice(), m_lastSense, m_lastFailed, [&](Drive& d) { return d.ReadDiscState(state); }))
    return FALSE;
  FillDiscInformation(state, info);
  return TRUE;
}

// Answers only for a failed last query. After a successful one it is FALSE without the drive being
// asked, so call it, like IsRecorderGone, directly after the query in question.
BOOL CBurnEngine::IsRecorderHeldElsewhere() const {
  const Drive* drive = GetCurrentDevice();
  return m_lastFailed && drive && drive->HeldElsewhere();
}

BOOL CBurnEngine::IsRecorderGone() const {
  const Drive* drive = GetCurrentDevice();
  return m_lastFailed && drive && drive->Gone();
}

std::string CBurnEngine::GetRecorderName() const {
  const Drive* drive = GetCurrentDevice();
  return drive ? drive->Name() : std::string();
}

// Fills five bytes, all zero when the last query succeeded. The last three are the sense key and
// its two codes, so with no drive the result is 4, 2, 2, 0x3A, 0.
void CBurnEngine::GetErrorCode(BYTE* code) {
  if (!code) return;
  std::memset(code, 0, 5);
  if (!m_lastFailed) return;
  code[0] = 4;
  code[1] = 2;
  code[2] = m_lastSense.key;
  code[3] = m_lastSense.asc;
  code[4] = m_lastSense.ascq;
}

// Only starts the blanking. The caller then polls GetBlankResult until it stops returning 1.
BOOL CBurnEngine::BlankCDRWDisc(int full) {
  Drive* drive = GetCurrentDevice();
  if (!drive) return FALSE;
  std::string error;
  if (!drive->StartBlank(full != 0, error)) {
    WriteErrorLog("Blanking failed to start: %s", error.c_str());
    std::lock_guard<std::mutex> hold(m_errorLock);
    m_lastError = error;
    return FALSE;
  }
  WriteLog("Blanking the disc (%s)", full ? "full" : "quick");
  return TRUE;
}

// Returns 1 while the blanking runs, -1 when it failed or there is no drive, and 0 in every other
// state. A failure leaves its text for GetLastErrorText.
int CBurnEngine::GetBlankResult() {
  Drive* drive = GetCurrentDevice();
  if (!drive) return -1;
  std::string error;
  switch (drive->PollBlank(&error)) {
    case pictavo::burn::BlankState::Running:
      return 1;
    case pictavo::burn::BlankState::Failed: {
      std::lock_guard<std::mutex> hold(m_errorLock);
      m_lastError = error;
      return -1;
    }
    default:
      return 0;
  }
}

BOOL CBurnEngine::LoadUnload(int load) {
  Drive* drive = GetCurrentDevice();
  return drive && drive->MoveTray(load != 0);
}

// ---- DVD burning ----

void CBurnEngine::SetNotifyEvent(HANDLE cancelEvent, HANDLE doneEvent) {
  // Burn copies both handles when it starts, so they must be set before it, and stay open until
  // the thread has ended.
  m_cancelEvent = cancelEvent;
  m_doneEvent = doneEvent;
}

BOOL CBurnEngine::Burn(HANDLE pipe, DWORD sectors, BOOL simulate, int reserved) {
  return Burn(pipe, sectors, nullptr, FALSE, simulate, reserved);
}

// Starts a burn and returns as soon as its thread runs. TRUE therefore says only that it began;
// the outcome comes from GetBurnResult once the done event is set. On FALSE no thread was started,
// no message is posted and the done event is not set.
BOOL CBurnEngine::Burn(HANDLE pipe, DWORD sectors, const char* imagePath, BOOL writeImage, BOOL simulate,
                       int) {
  if (m_burn && m_burn->running) return FALSE;
  // A finished thread still has to be joined: replacing a BurnJob whose thread is joinable would
  // end the process.
  JoinBurn();
  auto fail = [this](const std::string& text) {
    WriteErrorLog("Burn: %s", text.c_str());
    std::lock_guard<std::mutex> hold(m_errorLock);
    m_lastError = text;
    return FALSE;
  };
  Drive* drive = GetCurrentDevice();
  if (!drive) return fail("No recorder was found.");
  std::string image = writeImage && imagePath ? imagePath : "";
  if (image.size() >= 260) return fail("The image path is too long.");
  // The image's name is this run's before it is written: an image of another run under it stays,
  // and this one takes the next free number.
  if (!image.empty()) {
    // The claim can change `image` to a numbered name, so the final path may differ from the one
    // asked for; GetImageMadePath gives the real one.
    if (const int error = pictavo::ClaimOutputName(image); error != 0)
      return fail("The image file cannot be created: " + image + " (" + std::strerror(error) + ")");
  }
  m_burn = std::make_unique<BurnJob>();
  // Set before the thread exists, so that no caller can see the new job as already finished.
  m_burn->running = true;
  const pictavo::burn::DataWriteSetup setup{sectors, simulate != 0, DvdSpeed(GetDVDWriteSpeed()),
                                            m_padding != 0};
  // The raw pointer stays valid for the thread's whole life, because the job is replaced or
  // destroyed only after JoinBurn.
  BurnJob* job = m_burn.get();
  const HWND window = m_notifyWindow;
  const HANDLE cancel = m_cancelEvent, done = m_doneEvent;
  m_burn->thread = std::thread([this, job, drive, pipe, setup, image, window, cancel, done] {
    auto post = [window](UINT message, WPARAM w = 0, LPARAM l = 0) {
      if (window) PostMessage(window, message, w, l);
    };
    std::string error;
    int imageError = 0;
    const auto cancelled = [cancel] { return cancel && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0; };
    // A recorder program that stops reading or never ends is given up on at the cancel.
    drive->SetStopCheck(cancelled);
    // The image asked for beside the disc is made from the same stream even when the drive fails
    // (then the stream goes on into the image alone).
    // The drive's reasons name the stage they came in.
    bool driveOk = drive->BeginDataWrite(setup, error);
    // Kept apart from `error`, which later steps may overwrite. A non-empty value marks the burn
    // as failed even when the image is completed.
    std::string driveError = driveOk ? std::string() : pictavo::burn::WriteStartFailedText(error);
    FILE* file = nullptr;
    // Claimed until the image is in place: another copy writing the same image keeps its own.
    pictavo::PartialOutput partial;
    bool ok = true;
    // The image grows under a ".part" name and gets its own only when whole. A failed claim
    // returns its error code, a failed Stream leaves it in errno. Either one ends the burn before
    // a sector is drawn, even if the drive was ready.
    if (const int claimError = image.empty() ? 0 : partial.Claim(image + ".part");
        !image.empty() && (claimError != 0 || !(file = partial.Stream()))) {
      imageError = claimError != 0 ? claimError : errno;
      // Only a part file this run has claimed may be removed; after a failed claim the file may
      // belong to another run.
      if (claimError == 0) partial.Remove();
      error =
          "The image file cannot be written: " + image + " (" + pictavo::PartialClaimText(imageError) + ")";
      if (driveOk) drive->AbortDataWrite();
      driveOk = false;
      ok = false;
    }
    // With neither drive nor image there is nowhere to send the stream, so the pump is skipped.
    if (!driveOk && !file) ok = false;
    // Starting from a failed end keeps a skipped pump from being taken for a complete or a
    // cancelled one.
    pictavo::burn::StreamEnd end = pictavo::burn::StreamEnd::SinkFailed;
    bool imageWhole = false;
    if (ok) {
      if (driveOk) post(WM_DISC_WRITE_STARTED);
      pictavo::burn::ProgressSteps progress(setup.sectors);
      end = pictavo::burn::PumpSectors(
          pipe, setup.sectors, cancel, [&](std::span<const uint8_t> data, uint64_t n) {
            if (driveOk && !drive->WriteDataBlock(data, error)) {
              driveOk = false;
              // `n` already includes this block, so the block's own sectors are taken off to name
              // its first one: with n at 160 and 32768 bytes, 160 - 16 = 144.
              driveError = pictavo::burn::WriteFailedAtSectorText(n - data.size() / 2048, error);
              drive->AbortDataWrite();
              // After a drive failure the stream goes on only if there is an image to fill and no
              // cancel was raised.
              if (!file || cancelled()) return false;
            }
            if (file && std::fwrite(data.data(), 1, data.size(), file) != data.size()) {
              imageError = errno;
              error =
                  "The image file could not be written: " + image + " (" + std::strerror(imageError) + ")";
              return false;
            }
            if (progress.Due(n))
              post(WM_DISC_WRITE_PROGRESS, static_cast<WPARAM>(n), static_cast<LPARAM>(setup.sectors));
            return true;
          });
      if (end == pictavo::burn::StreamEnd::Complete && driveOk) {
        if (setup.padding) post(WM_DISC_PADDING);
        post(WM_DISC_FLUSH_CACHE);
        post(WM_DISC_FINALIZE_STAGE, 2);
        // Runs after the padding and flush messages because closing the disc can take long and the
        // window should already show that stage. Stage 3 follows only on success.
        ok = drive->FinishDataWrite(error);
        if (ok) post(WM_DISC_FINALIZE_STAGE, 3);
        if (!ok) {
          error = pictavo::burn::CloseFailedText(error);
          drive->AbortDataWrite();  // the drive is left idle, and the disc asked what it took
        }
        // The stop check can break off the closing at a cancel, so a failure with the cancel event
        // set counts as a cancelled burn.
        if (!ok && cancelled()) end = pictavo::burn::StreamEnd::Cancelled;
      } else {
        // A raised cancel outranks any other way the pump ended, even a complete stream into the
        // image alone.
        if (cancelled()) end = pictavo::burn::StreamEnd::Cancelled;
        if (driveOk) drive->AbortDataWrite();
        ok = false;
        if (end == pictavo::burn::StreamEnd::Cancelled) error = "The burn was cancelled.";
        if (end == pictavo::burn::StreamEnd::ShortStream) error = "The stream ended before its last sector.";
      }
      // Decided after the cancel tests, so a cancelled run keeps no image. A failed drive does not
      // matter here: a complete stream still makes a whole image.
      imageWhole = file && end == pictavo::burn::StreamEnd::Complete;
    }
    // The drive's own reason replaces any other text, except after a cancel, which is not reported
    // as a drive failure.
    if (!driveError.empty() && end != pictavo::burn::StreamEnd::Cancelled) {
      error = driveError;
      ok = false;
    }
    bool imageMade = false;
    if (file) {
      std::optional<pictavo::FinishedFile> finished;
      if (imageWhole) {
        int closeError = 0;
        // Buffered data may fail to reach the disk only at this point, so the image counts as
        // written only if this succeeds. A failure here fails the whole burn, even when the disc
        // itself was completed.
        finished = partial.Finish(closeError);
        if (!finished) {
          imageError = closeError;
          error = "The image file could not be written: " + image + " (" + std::strerror(imageError) + ")";
          imageWhole = false;
          ok = false;
        }
      }
      // A whole image that could not take its name stays where it is, and the words say where.
      bool kept = false;
      if (const int put = finished ? pictavo::PutOutputInPlace(*finished, image, false) : 0; put != 0) {
        imageError = put;
        error = "The image file could not be written: " + image + " (" + std::strerror(put) +
                "). The finished image is kept as " + image + ".part";
        imageWhole = false;
        ok = false;
        kept = true;
        partial.Keep();
      }
      imageMade = imageWhole;
      if (!imageMade && !kept) partial.Remove();
      if (imageMade && !ok) WriteLog("The image file was made although the burn failed: %s", image.c_str());
    }
    // Gives back the name claimed in Burn when no image ended up under it.
    if (!imageMade && !image.empty()) pictavo::ReleaseOutputName(image);
    // Ends with at most one closing message. A plain failure posts none, so the window learns of
    // it through the done event and GetBurnResult.
    if (end == pictavo::burn::StreamEnd::Cancelled)
      post(WM_DISC_WRITE_CANCELLED);
    else if (ok)
      post(WM_DISC_WRITE_DONE);
    if (ok)
      WriteLog("Burn finished: %u sectors%s", setup.sectors, setup.simulate ? " (simulated)" : "");
    else
      WriteErrorLog("Burn failed: %s", error.c_str());
    {
      std::lock_guard<std::mutex> hold(m_errorLock);
      m_lastError = ok ? std::string() : error;
      // Stays zero when the image was made, even if the disc failed, so a non-zero code points to
      // the image itself.
      m_imageError = ok || imageMade ? 0 : imageError;
    }
    if (imageMade) job->imagePath = image;
    job->imageMade = imageMade;
    drive->SetStopCheck({});  // the cancel event is the job's, not the drive's
    job->result = ok;
    // Must come after all the results: from here on the getters answer and a new Burn is accepted.
    job->running = false;
    // Comes last so that whoever wakes on the event finds the final results in place.
    if (done) SetEvent(done);
  });
  return TRUE;
}

// FALSE also while a burn is running or when none was started, so it tells of a failure only after
// the done event.
BOOL CBurnEngine::GetBurnResult() const {
  return m_burn && !m_burn->running && m_burn->result;
}

BOOL CBurnEngine::GetImageMade() const {
  return m_burn && !m_burn->running && m_burn->imageMade;
}

std::string CBurnEngine::GetImageMadePath() const {
  return GetImageMade() ? m_burn->imagePath : std::string();
}

int CBurnEngine::GetImageErrorCode() const {
  std::lock_guard<std::mutex> hold(m_errorLock);
  return m_imageError;
}

std::string CBurnEngine::GetLastErrorText() const {
  std::lock_guard<std::mutex> hold(m_errorLock);
  return m_lastError;
}

// The job object is kept after the join, so its results stay readable until the next burn replaces
// it.
void CBurnEngine::JoinBurn() {
  if (m_burn && m_burn->thread.joinable()) m_burn->thread.join();
}
