/*
 * Writes a Video CD image as a BIN and a CUE file, feeds the same sectors to a direct burn, or
 * does both, as g_nImageOutputFlags asks. Names and sector size are set first; SinkSetCueSheet
 * then opens the streams, writes the CUE, fills the raw cue sheet and starts the burn, and
 * SinkWriteSector follows for the sectors. SinkFree or SinkAbort ends the sink and deletes it, so
 * the pointer must not be used afterwards. A file failure sticks in `failed` and makes SinkFree
 * remove the partial files instead of naming them.
 */
#include "disc/engines/ImageSink.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "disc/engines/DirectBurn.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/Mode2Sector.h"
#include "modules/burn/Msf.h"
#include "modules/encoders/ChildLists.h"
#include "modules/log/Log.h"
#include "platform/base/DurableOutput.h"
#include "platform/kernel/Path.h"
#include "platform/user/Message.h"

uint8_t g_rawCueSheet[2400];
// In bytes, not entries; set once the lead-out entry is in the sheet.
int g_nRawCueSheetLength = 0;

namespace {

// Holds the first stream error of the current sink; the value is shared by the whole process, and
// CreateImageSink clears it.
std::atomic<int> g_lastFileError{0};

// The files are written under these names and renamed once everything is on disk.
std::string Partial(const std::string& name) {
  return name + ".part";
}

void Post(const _tagImageSink* s, unsigned message, WPARAM wParam = 0) {
  if (s->job && s->job->window) PostMessage(s->job->window, message, wParam, 0);
}

// Runs once per sink. The partial paths are fixed here, while SinkFree builds them again from
// binName and cueName, so both names must be final before the first call. Neither file exists yet:
// a stream opens its file at its first seek or write.
void Open(_tagImageSink* s) {
  if (s->opened) return;
  s->opened = true;
  s->burning = g_nImageOutputFlags & kImageOutputBurn;
  if (s->burning) BeginBurnStream();
  s->bin = CreateFileSink(Partial(s->binName).c_str());
  s->cue = CreateFileSink(Partial(s->cueName).c_str());
}

// The limit guards the 2400-byte array. 99 tracks need at most 201 entries: the opening one, three
// for track 1, two for each other track and the lead-out.
void RawEntry(int& count, uint8_t track, uint8_t index, uint8_t form, uint32_t absolute) {
  if (count >= 300) return;
  const Msf msf(absolute);
  uint8_t* e = g_rawCueSheet + 8 * count++;
  e[0] = 0x41, e[1] = track, e[2] = index, e[3] = form, e[4] = 0;
  e[5] = static_cast<uint8_t>(msf.Minute()), e[6] = static_cast<uint8_t>(msf.Second()),
  e[7] = static_cast<uint8_t>(msf.Frame());
}

// A BCD byte printed in hex shows its decimal digits: frame 45 becomes 0x45 and prints as "45".
std::string IndexLine(int index, uint32_t binAddress) {
  const Msf msf(binAddress);
  char line[64];
  std::snprintf(line, sizeof(line), "    INDEX %2.2d %2.2x:%2.2x:%2.2x\r\n", index, ToBcd(msf.Minute()),
                ToBcd(msf.Second()), ToBcd(msf.Frame()));
  return line;
}

void RemoveFiles(_tagImageSink* s) {
  for (_tagFileStream** f : {&s->bin, &s->cue}) {
    if (!*f) continue;
    // A copy, because StreamPath returns a reference into the stream that is freed next. The
    // pointers are cleared as well, so SinkFree's later StreamFree calls do nothing.
    const std::string path = StreamPath(*f);
    StreamFree(*f);
    *f = nullptr;
    ::unlink(path.c_str());
  }
  // The names this run claimed for the image it did not make.
  pictavo::ReleaseOutputName(s->binName);
  pictavo::ReleaseOutputName(s->cueName);
}

void Release(_tagImageSink* s) {
  delete s;
}

}  // namespace

_tagImageSink* CreateImageSink(const char* cueName, const char* binName, VideoCDJob* job) {
  auto* s = new _tagImageSink;
  s->cueName = cueName ? cueName : "";
  s->binName = binName ? binName : "";
  s->job = job;
  g_lastFileError = 0;
  return s;
}

// Returns 0 when the value is taken, -1 for an unknown key and -2 for a value the key does not
// accept.
int SinkSetArg(_tagImageSink* s, const char* key, const char* value) {
  const std::string k = key ? key : "";
  if (k == "bin" || k == "cue") {
    if (!value) return -2;
    (k == "bin" ? s->binName : s->cueName) = value;
    return 0;
  }
  if (k == "sector") {
    const std::string v = value ? value : "";
    if (v == "2336")
      s->mode2336 = true;
    else if (v == "2352")
      s->mode2336 = false;
    else
      return -2;
    return 0;
  }
  return -1;
}

// With the CUE at /v/a.cue, /v/a.bin gives "a.bin" and /w/a.bin stays "/w/a.bin".
std::string BinNameForCue(const std::string& cueName, const std::string& binName) {
  namespace fs = std::filesystem;
  const auto slashed = [](const std::string& path) { return fs::path(pictavo::path::ToNative(path)); };
  std::error_code error;
  const fs::path bin = fs::absolute(slashed(binName), error).lexically_normal();
  if (error) return binName;
  const fs::path folder = fs::absolute(slashed(cueName), error).lexically_normal().parent_path();
  if (error) return bin.string();
  // cdrdao looks a bare name up beside the CUE but any other relative name from its own working
  // folder: a BIN elsewhere is named by its whole path.
  return bin.parent_path() == folder ? bin.filename().string() : bin.string();
}

std::string CueSheetText(const std::string& binName, const std::vector<_tagCueEntry>& cues, bool mode2336) {
  const std::optional<std::string> file = pictavo::encoders::CueFileLine(binName, "BINARY");
  if (!file) return {};
  std::string text = *file + "\r\n";
  int track = 0;
  // A pregap entry comes before the start of its track, so it is held until the TRACK line is out.
  // A pregap at 1000 and a start at 1150 give INDEX 00 00:13:25 and INDEX 01 00:15:25.
  const _tagCueEntry* pregap = nullptr;
  char line[64];
  for (const _tagCueEntry& c : cues) {
    if (c.kind == CueTrackStart) {
      std::snprintf(line, sizeof(line), "  TRACK %2.2d MODE2/%d\r\n    FLAGS DCP\r\n", ++track,
                    mode2336 ? 2336 : 2352);
      text += line;
      if (pregap) text += IndexLine(0, pregap->address);
      text += IndexLine(1, c.address);
      pregap = nullptr;
    } else if (c.kind == CuePregapStart) {
      pregap = &c;
    } else if (c.kind == CueLeadoutStart) {
      break;
    }
  }
  return text;
}

// Succeeds only when the list reaches a lead-out entry; a list without one, or with more than 99
// tracks, returns -1. The raw sheet and its length are complete before StartDirectBurn, since the
// burner shares them.
int SinkSetCueSheet(_tagImageSink* s, const std::vector<_tagCueEntry>& cues, VideoCDJob* job) {
  if (job) s->job = job;
  if (g_nImageOutputFlags & kImageOutputFiles) Post(s, WM_IMAGE_CUESHEET_SET);
  std::memset(g_rawCueSheet, 0, sizeof(g_rawCueSheet));
  int count = 0;
  RawEntry(count, 0, 0, 0x24, 0);
  Open(s);
  int track = 0;
  const _tagCueEntry* pregap = nullptr;
  for (const _tagCueEntry& c : cues) {
    if (c.kind == CueTrackStart) {
      ++track;
      if (track > 99) return -1;
      if (pregap) RawEntry(count, uint8_t(track), 0, 0x21, pregap->address + 150);
      if (track == 1) RawEntry(count, 1, 0, 0x21, 0);
      // Raw positions lie 150 above the BIN positions of the CUE text: track 1 at address 0 gets
      // its index 0 at 0 and its index 1 at 150.
      RawEntry(count, uint8_t(track), 1, 0x21, c.address + 150);
      pregap = nullptr;
    } else if (c.kind == CuePregapStart) {
      pregap = &c;
    } else if (c.kind == CueLeadoutStart) {
      const std::string text = CueSheetText(BinNameForCue(s->cueName, s->binName), cues, s->mode2336);
      if (text.empty()) {
        WriteErrorLog("The CUE file cannot name the BIN file %s: it holds a quotation mark or a line break.",
                      s->binName.c_str());
        s->failed = true;
        return -1;
      }
      // With file output off StreamWrite returns 0 by design, so a short count is a failure only
      // when files were asked for.
      if (StreamWrite(s->cue, text.data(), 1, text.size()) != text.size() &&
          (g_nImageOutputFlags & kImageOutputFiles))
        s->failed = true;
      if (!StreamClose(s->cue) || s->cue->failed) s->failed = true;
      RawEntry(count, 0xAA, 1, 0x24, c.address + 150);
      g_nRawCueSheetLength = 8 * count;
      if (s->burning) StartDirectBurn(s->job);
      return 0;
    }
  }
  return -1;
}

int SinkWriteSector(_tagImageSink* s, const uint8_t* sector, uint32_t address) {
  Open(s);
  const bool files = g_nImageOutputFlags & kImageOutputFiles;
  const int64_t size = s->mode2336 ? kRawForm2Bytes : kRawSectorBytes;
  // The address alone fixes the place in the BIN: sector 100 starts at byte 235,200, or at 233,600
  // in 2336 mode, which leaves out the first 16 bytes of the raw sector.
  StreamSeek(s->bin, int64_t(address) * size);
  const uint8_t* bytes = s->mode2336 ? sector + 16 : sector;
  if (StreamWrite(s->bin, bytes, 1, size_t(size)) != size_t(size) && files) s->failed = true;
  if (s->bin->failed) s->failed = true;
  if (s->failed) return -1;
  if (s->mode2336) return 0;
  if (s->burning) {
    // The BIN write came first, so a sector the burner refuses is already in the file and the
    // image has no gap when it goes on alone.
    if (HandSectorToBurner(sector)) return 0;
    // A recorder that failed does not cost the image files asked for beside the burn: they are
    // made whole, alone.
    if (!files || !BurnerFailed()) return -1;
    WriteLog("The burn failed at sector %u; the disc image files are made alone.", address);
    AbortBurnStream();
    // Keeps SinkFree from ending a burn stream that was already aborted.
    s->burning = false;
  }
  ++s->sectorsWritten;
  // Created this late because SinkSetCueSheet may still replace the job that holds the total.
  if (!s->progress) s->progress.emplace(s->job ? s->job->totalSectors : 0);
  if (s->progress->Due(s->sectorsWritten)) Post(s, WM_IMAGE_SECTOR_WRITTEN, s->sectorsWritten);
  return 0;
}

// Closes both streams, ends the burn, and only then gives the files their names. A null sink
// returns -1.
int SinkFree(_tagImageSink* s) {
  if (!s) return -1;
  bool ok = !s->failed;
  bool kept = false;  // a whole image left under its partial names
  for (_tagFileStream* f : {s->bin, s->cue})
    if (f && (!StreamClose(f) || f->failed)) ok = false;
  // Must run before RemoveFiles, which frees the streams and their error codes with them.
  for (_tagFileStream* f : {s->bin, s->cue})
    if (f && f->error != 0 && g_lastFileError == 0) g_lastFileError = f->error;
  // A disc the recorder could not finish does not cost the image files asked for beside it.
  if (s->burning && !EndBurnStream() && !((g_nImageOutputFlags & kImageOutputFiles) && BurnerFailed()))
    ok = false;
  if (ok && (g_nImageOutputFlags & kImageOutputFiles) && s->opened) {
    // The track first: a sheet in place always names a whole image.
    // Onto the names this run claimed, never over an image another run made.
    // Each written file is flushed and closed with success before either takes its name.
    int error = 0;
    // Both files are finished before either is renamed, so a failure here leaves only partial
    // names, which RemoveFiles clears.
    const std::optional<pictavo::FinishedFile> bin = pictavo::FinishClosedFile(Partial(s->binName), error);
    const std::optional<pictavo::FinishedFile> cue =
        bin ? pictavo::FinishClosedFile(Partial(s->cueName), error) : std::nullopt;
    if (!cue) {
      g_lastFileError = error;
      ok = false;
    }
    if (cue) error = pictavo::PutOutputInPlace(*bin, s->binName, false);
    // Tells the log where the track really is: under its final name if only the sheet was refused,
    // else still under ".part".
    const std::string track = error == 0 ? s->binName : Partial(s->binName);
    if (cue && error == 0) error = pictavo::PutOutputInPlace(*cue, s->cueName, false);
    if (cue && error != 0) {
      g_lastFileError = error;
      ok = false;
      // The image is whole: it stays where it is, and the log says where.
      WriteErrorLog(
          "Video CD image %s could not take its name (%s): the finished track is kept as %s, its sheet as %s",
          s->cueName.c_str(), std::strerror(error), track.c_str(), Partial(s->cueName).c_str());
      pictavo::ReleaseOutputName(s->binName);
      pictavo::ReleaseOutputName(s->cueName);
      // Skips RemoveFiles, which would delete the finished image; the result is still -1.
      kept = true;
    }
  } else if (ok && !s->opened) {
    // Nothing was opened, so there is no file to name and only the claimed names are given back.
    pictavo::ReleaseOutputName(s->binName);
    pictavo::ReleaseOutputName(s->cueName);
  }
  if (!ok && !kept) {
    WriteErrorLog("Video CD image %s could not be written: %s", s->binName.c_str(),
                  g_lastFileError != 0 ? std::strerror(g_lastFileError) : "the burn did not end well");
    RemoveFiles(s);
  }
  for (_tagFileStream* f : {s->bin, s->cue}) StreamFree(f);
  Release(s);
  return ok ? 0 : -1;
}

int LastSinkFileError() {
  return g_lastFileError;
}

// Takes the stream errors first, because RemoveFiles frees the streams; the files go whether or
// not they were whole.
void SinkAbort(_tagImageSink* s) {
  if (!s) return;
  for (_tagFileStream* f : {s->bin, s->cue})
    if (f && f->error != 0 && g_lastFileError == 0) g_lastFileError = f->error;
  if (s->burning) AbortBurnStream();
  RemoveFiles(s);
  Release(s);
}
