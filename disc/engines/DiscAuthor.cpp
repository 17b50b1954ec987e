/*
 * Collects MPEG tracks, segment items, playback lists and extra files in one author object, then
 * lays them out as a disc image and writes it to a sink. Parameters come first, because the adds
 * scan their sources and fix track positions with the values then in force. BeginDiscOutput
 * freezes the content by setting inOutput, which the adds refuse, and returns the image size.
 * WriteDiscImage needs that layout and uses up the sink it is given, and EndDiscOutput drops the
 * layout while keeping the content. Track positions are counted from the end of track 1 and become
 * image sectors once isoSize is added.
 */
#include "disc/engines/DiscAuthor.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageSink.h"
#include "disc/engines/IsoFileSystem.h"
#include "disc/engines/Mode2Sector.h"
#include "disc/engines/PbcLists.h"
#include "disc/engines/VcdImageWriter.h"
#include "modules/log/Log.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/Path.h"
#include "platform/user/Message.h"

void SectorMap::Set(uint32_t sector, bool taken) {
  // The map grows in steps of 16 bytes, or 128 sectors. Sector 300 lies in byte 37, so the vector
  // becomes (37 / 16 + 1) * 16 = 48 bytes long.
  if (sector / 8 >= bits.size()) bits.resize((sector / 8 / 16 + 1) * 16, 0);
  if (taken) {
    // When the sector just taken is firstFree, the loop below moves firstFree over the whole taken
    // run. With 0, 1 and 3 taken, taking 2 moves it from 2 to 4.
    bits[sector / 8] |= uint8_t(1 << (sector % 8));
    while (sector == firstFree && Taken(firstFree)) sector = ++firstFree;
  } else {
    bits[sector / 8] &= uint8_t(~(1 << (sector % 8)));
    // Freeing a sector can only lower firstFree, which keeps the rule that no sector below it is
    // free.
    firstFree = std::min(firstFree, sector);
  }
}

int64_t SectorMap::Highest() const {
  // Searches from the top byte and top bit down, so the first set bit found is the answer; zero
  // bytes left by growth or by freeing are passed over.
  for (size_t i = bits.size(); i-- > 0;)
    if (bits[i])
      for (int b = 7; b >= 0; --b)
        if (bits[i] >> b & 1) return int64_t(i) * 8 + b;
  return -1;
}

uint32_t SectorsFor(uint64_t bytes) {
  // Rounds up to whole 2048-byte sectors: 2048 bytes take 1, 2049 take 2, and an empty file takes
  // 0.
  return static_cast<uint32_t>((bytes + 2047) / 2048);
}

_tagDiscAuthor* CreateDiscAuthor(uint32_t type) {
  if (type < DiscTypeVcd1 || type > DiscTypeHqVcd) return nullptr;
  auto* a = new _tagDiscAuthor;
  a->discType = type;
  // Types 1 to 3 start with empty margins around the MPEG data; types 4 and 5 keep the zeros of
  // the struct.
  if (DiscTypeSupports(a, 1)) {
    a->frontMargin = 30;
    a->rearMargin = 45;
  }
  return a;
}

// The author owns what the adds accepted and releases it here. A refused add stores nothing, so
// that object stays with the caller.
void DestroyDiscAuthor(_tagDiscAuthor* a) {
  if (!a) return;
  EndDiscOutput(a);
  for (_tagCustomFile& f : a->customFiles) StreamFree(f.source);
  for (_tagSequenceTrack& t : a->sequences) DestroyMpegSource(t.source, true);
  for (_tagSegmentItem& s : a->segments) DestroyMpegSource(s.source, true);
  for (_tagPbcItem* item : a->pbcItems) DestroyPbcItem(item);
  delete a;
}

bool DiscTypeSupports(const _tagDiscAuthor* a, int feature) {
  // A null author counts as type 0, which lies in none of the ranges below, so the answer is false
  // for it.
  const uint32_t t = a ? a->discType : 0;
  switch (feature) {
    case 0:
      return t >= 1 && t <= 5;
    case 1:
    case 5:
      return t >= 1 && t <= 3;
    case 2:
    case 6:
      return t == 4 || t == 5;
    case 3:
    case 7:
      return t >= 3 && t <= 5;
    case 4:
      return t == 3;
    default:
      return false;
  }
}

// Values out of range are clamped, not refused, and the result is 0 even for a code that no setter
// knows.
int SetDiscNumberParam(_tagDiscAuthor* a, int code, uint32_t v) {
  switch (code) {
    case ParamVolumeCount:
      a->volumeCount = v == 0 ? 1 : std::min<uint32_t>(v, 65535);
      break;
    case ParamVolumeNumber:
      a->volumeNumber = std::min<uint32_t>(v, 65534);
      break;
    case ParamRestriction:
      a->restriction = std::min<uint32_t>(v, 65534);
      break;
    case ParamLeadoutGapSectors:
      a->leadoutGap = std::min<uint32_t>(v, 300);
      break;
    case ParamTrackGapSectors:
      // At least one sector, so that the pregap cue and the track start cue in WriteDiscImage
      // differ. Set it before adding tracks: AddSequenceTrack builds the gap into relativeStart,
      // while the cues subtract the value current at writing.
      a->trackGap = v == 0 ? 1 : std::min<uint32_t>(v, 300);
      break;
    case ParamFrontMarginSectors:
      a->frontMargin = std::min<uint32_t>(v, 150);
      break;
    case ParamRearMarginSectors:
      a->rearMargin = std::min<uint32_t>(v, 150);
      break;
    default:
      return SetDiscFlagParam(a, code, v ? 1 : 0);
  }
  return 0;
}

int SetDiscTextParam(_tagDiscAuthor* a, int code, const char* value) {
  const std::string text = value ? value : "";
  // The disc's fields hold bytes; a text that does not fit is cut before a whole character, so
  // a reader never meets half of a Hebrew letter or an accented one.
  const auto fitted = [&text](size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[cut] is the first byte left out. If it continues a character, the cut moves back to
    // that character's lead byte: with a limit of 16 and a two-byte letter at bytes 15 and 16, 15
    // bytes remain.
    size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
  };
  switch (code) {
    case ParamVolumeLabel:
      a->volumeLabel = fitted(32);
      break;
    case ParamPublisher:
      a->publisher = fitted(128);
      break;
    case ParamAlbumName:
      a->albumName = fitted(16);
      break;
    case ParamApplication:
      a->application = fitted(128);
      break;
    default:
      break;
  }
  return 0;
}

// A flag that does not suit the disc type is dropped silently and 0 is still returned, so a caller
// can't tell from the result whether it was taken.
int SetDiscFlagParam(_tagDiscAuthor* a, int code, int value) {
  const bool on = value != 0;
  const bool svcd = a->discType == DiscTypeSvcd;
  switch (code) {
    case ParamNextVolumeList2:
      a->nextVolumeList2 = on;
      break;
    case ParamNextVolumeTrack3:
      a->nextVolumeTrack3 = on;
      break;
    case ParamSvcdMpegavFolder:
      if (svcd) a->svcdMpegavFolder = on;
      break;
    case ParamSvcdEntrySvd:
      if (svcd) a->svcdEntrySvd = on;
      break;
    case ParamSvcdTracksCompat:
      if (svcd) a->svcdTracksCompat = on;
      break;
    case ParamFixScanInfo:
      if (DiscTypeSupports(a, 6)) a->fixScanInfo = on;
      break;
    case ParamLooseAccessPoints:
      a->looseAccessPoints = on;
      break;
    case ParamLeadoutGap:
      // Writes the same field as ParamLeadoutGapSectors, so the later of the two calls wins.
      a->leadoutGap = on ? 150 : 0;
      break;
    default:
      break;
  }
  return 0;
}

// Tracks, their entries, segments and playback items share one set of ids. An empty id means none
// and does not clash, so many tracks can go without one.
bool IdInUse(const _tagDiscAuthor* a, const std::string& id) {
  if (id.empty()) return false;
  for (const auto& t : a->sequences)
    if (t.itemId == id || t.entryId == id) return true;
  for (const auto& s : a->segments)
    if (s.itemId == id) return true;
  for (const _tagPbcItem* p : a->pbcItems)
    if (p->id == id) return true;
  return false;
}

namespace {

bool ScanForAdd(_tagDiscAuthor* a, _tagMpegSource* source) {
  if (!source) return false;
  // The scan depends on looseAccessPoints and fixScanInfo, so changing these flags later does not
  // affect sources already added.
  if (ScanMpegSource(source, !a->looseAccessPoints, a->fixScanInfo, nullptr, nullptr) != 0) return false;
  return source->info.packetCount > 0;
}

uint32_t SegmentUnits(const _tagDiscAuthor* a) {
  uint32_t units = 0;
  for (const auto& s : a->segments) units += s.units;
  return units;
}

}  // namespace

int AddSegmentItem(_tagDiscAuthor* a, _tagMpegSource* source, const char* itemId) {
  if (a->inOutput || !DiscTypeSupports(a, 3) || !itemId || !*itemId || IdInUse(a, itemId)) return -1;
  if (!ScanForAdd(a, source)) return -1;
  // A segment takes whole units of 150 packets, rounded up: 150 packets make 1 unit, 151 make 2.
  // The limit below is on the sum over the segments, not on their number.
  const uint32_t units = (source->info.packetCount + 149) / 150;
  if (SegmentUnits(a) + units > kMaxSegmentUnits) return -1;
  a->segments.push_back({source, itemId, units, 0});
  return 0;
}

int AddSequenceTrack(_tagDiscAuthor* a, _tagMpegSource* source, const char* itemId, const char* entryId) {
  const std::string item = itemId ? itemId : "", entry = entryId ? entryId : "";
  // The two new ids must differ from each other as well, which IdInUse can't see because neither
  // is stored yet.
  if (a->inOutput || a->sequences.size() >= kMaxSequences || IdInUse(a, item) || IdInUse(a, entry) ||
      (!item.empty() && item == entry))
    return -1;
  if (!ScanForAdd(a, source)) return -1;
  // The running total changes only after the last refusal, so a failed add leaves the layout of
  // the other tracks as it was. The gap comes before the track and is not part of it.
  a->trackSectors += a->trackGap;
  _tagSequenceTrack t;
  t.source = source;
  t.itemId = item;
  t.entryId = entry;
  t.relativeStart = a->trackSectors;
  const uint32_t content = a->frontMargin + source->info.packetCount;
  // With margins of 30 and 45, 1000 packets give content 1030 and a rear of 45. With 100 packets
  // the content is 130, so the rear grows to 170 to reach the 300-sector minimum.
  t.rearSectors = std::max(a->rearMargin, content < kMinTrackSectors ? kMinTrackSectors - content : 0);
  a->trackSectors += content + t.rearSectors;
  a->sequences.push_back(std::move(t));
  // The result is the zero-based index of the track, unlike the other adds, which return 0 for
  // success.
  return static_cast<int>(a->sequences.size() - 1);
}

int AddPbcItem(_tagDiscAuthor* a, _tagPbcItem* item) {
  if (a->inOutput || !item || !DiscTypeSupports(a, 3) || IdInUse(a, item->id) ||
      a->pbcItems.size() >= kMaxPbcItems)
    return -1;
  a->pbcItems.push_back(item);
  return 0;
}

namespace {

// The capital of a letter of the Latin, Greek and Cyrillic blocks; others as they are.
char32_t UpperLetter(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(std::toupper(static_cast<int>(c)));
  // These small letters lie 0x20 above their capitals. 0xF7 is the division sign and 0x3C2 the
  // final sigma, which has no capital at that distance, so both are left out.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F))
    return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  // In these blocks capitals and small letters alternate with the small one odd: 0x101 becomes
  // 0x100. In the ranges tested next the small one is even: 0x13A becomes 0x139.
  if (((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x460 && c <= 0x481) ||
       (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) &&
      (c & 1))
    return c - 1;
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && !(c & 1)) return c - 1;
  return c;
}

// Every letter in capitals, the accented ones too (a name half in capitals reads as a mistake);
// bytes that are no UTF-8 character stay as they are.
std::string Upper(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the character; 0 marks a byte that can't begin one, such
    // as a stray continuation byte.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool valid = n != 0 && i + n <= s.size();
    for (size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      // Only one byte is passed on, so decoding picks up again at the next valid character.
      out += s[i++];
      continue;
    }
    // The mask strips the length bits of the lead byte. For C3 A9 it leaves 3, the loop makes
    // 0xE9, the capital is 0xC9, and C3 89 is written.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    const char32_t u = UpperLetter(c);
    // Each capital above is as long in UTF-8 as its small letter.
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // UpperLetter changes nothing from 0x800 up, so the original bytes are copied.
      out.append(s, i, n);
    }
    i += n;
  }
  return out;
}

// A level 2 name of at most `limit` bytes: the stem is cut, the extension kept; both lose whole
// UTF-8 characters only, so a cut name stays a valid one.
std::string ShortName(const std::string& name, size_t limit) {
  if (name.size() <= limit) return name;
  const size_t dot = name.rfind('.');
  // A dot at the very start does not begin an extension, so such a name is cut as a plain stem.
  std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  // An extension that would fill the limit by itself is cut to half, 15 of 31 bytes, which leaves
  // room for some of the stem.
  if (ext.size() >= limit) ext = pictavo::utf8::Prefix(ext, limit / 2);
  return pictavo::path::FitName(name, ext, limit);
}

bool PathTaken(const _tagDiscAuthor* a, const std::string& path) {
  for (const auto& f : a->customFiles) {
    if (f.isoPath == path) return true;
    // A file where a folder is wanted or the other way round.
    if (f.isoPath.compare(0, path.size() + 1, path + "/") == 0 ||
        path.compare(0, f.isoPath.size() + 1, f.isoPath + "/") == 0)
      return true;
  }
  return false;
}

}  // namespace

int AddCustomFile(_tagDiscAuthor* a, const char* isoPath, _tagDataSource* source, bool form2) {
  if (a->inOutput || !isoPath || !source) return -1;
  std::vector<std::string> parts;
  std::string path = Upper(isoPath), part;
  // The added slash closes the last part. Empty parts from leading or doubled separators are
  // dropped, and the file name counts towards the depth limit.
  for (char c : path + "/") {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (parts.empty() || parts.size() > size_t(kMaxIsoDepth)) return -1;
  std::string folder;
  for (size_t i = 0; i + 1 < parts.size(); ++i) folder += ShortName(parts[i], kMaxIsoNameLength) + "/";
  std::string name = ShortName(parts.back(), kMaxIsoNameLength);
  // Two long names that shorten alike get a number before their extension.
  for (int n = 1; PathTaken(a, folder + name); ++n) {
    if (n > 999) return -1;
    const std::string suffix = "~" + std::to_string(n);
    const size_t dot = parts.back().rfind('.');
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : parts.back().substr(dot);
    // Each try starts again from the full original name, so the numbers do not pile up: ~2
    // replaces ~1.
    const std::string stem = parts.back().substr(0, parts.back().size() - ext.size());
    name = ShortName(pictavo::path::FitName(stem, suffix + ext, kMaxIsoNameLength), kMaxIsoNameLength);
  }
  const int64_t size = StreamSize(source);
  StreamClose(source);
  // A form 2 file is stored as whole 2336-byte units: 4672 bytes make 2 sectors, while 4000 bytes
  // are refused with 1.
  if (form2 && (size == 0 || size % kRawForm2Bytes != 0)) return 1;
  if (size > int64_t(kMaxImageSectors) * 2048) return -1;
  _tagCustomFile f;
  f.isoPath = folder + name;
  f.source = source;
  f.form2 = form2;
  f.size = size;
  f.sectorCount = form2 ? uint32_t(size / kRawForm2Bytes) : SectorsFor(uint64_t(size));
  a->customFiles.push_back(std::move(f));
  return 0;
}

uint32_t BeginDiscOutput(_tagDiscAuthor* a) {
  // Any earlier layout is dropped first, so the call can be repeated after more content was added.
  EndDiscOutput(a);
  a->inOutput = true;
  a->currentSector = 0;
  a->currentTrack = 1;
  a->lastReported = 0;
  a->stopped = false;
  // A refused layout leaves the object out of output: a later image write is refused at its
  // guard instead of reading buffers that were never laid out.
  const auto refuse = [&](const char* why) {
    WriteErrorLog("Video CD layout refused: %s", why);
    EndDiscOutput(a);
    return 0u;
  };
  if (!LayoutPsd(a)) return refuse("playback control lists past their limits");
  if (DiscTypeSupports(a, 2))
    for (const auto& t : a->sequences)
      if (t.source->info.video[0].accessPoints.empty()) return refuse("a track without access points");
  if (!AllocateIsoSectors(a)) return refuse("track 1 does not fit");
  if (!BuildIsoFileSystem(a)) return refuse("the directories do not fit below sector 75");
  // Summed in 64 bits so that the check against the limit can't be fooled by wrapping.
  const uint64_t total = uint64_t(a->trackSectors) + a->isoSize + a->leadoutGap;
  if (total > kMaxImageSectors) return refuse("the image is longer than 99:59:74");
  return static_cast<uint32_t>(total);
}

void EndDiscOutput(_tagDiscAuthor* a) {
  a->root.reset();
  a->sectorMap.Clear();
  a->isoBuffers.clear();
  a->inOutput = false;
}

bool ReportProgress(_tagDiscAuthor* a, bool forced) {
  // Unforced reports are at least 75 sectors apart: after one at 150 the next comes at 225 or
  // later.
  if (!forced && a->currentSector < a->lastReported + 75) return true;
  a->lastReported = a->currentSector;
  if (!a->progress) return true;
  // The total leaves out the lead-out gap, and the track count includes track 1 with the file
  // system.
  const _tagImageProgress p{a->currentSector, a->trackSectors + a->isoSize, a->currentTrack,
                            static_cast<uint32_t>(a->sequences.size() + 1)};
  if (a->progress(p, a->progressData) != 0) a->stopped = true;
  return !a->stopped;
}

// Returns 0 for a complete image, 1 for a stop or failure and -1 without a sink. The sink is
// aborted or freed on each path, so the caller must not use it afterwards.
int WriteDiscImage(_tagDiscAuthor* a, _tagImageSink* sink, ImageProgressCallback progress, void* data,
                   VideoCDJob* job) {
  if (!sink) return -1;
  if (!a->inOutput) {
    SinkAbort(sink);
    return 1;
  }
  std::vector<_tagCueEntry> cues{{0, CueTrackStart}};
  for (const auto& t : a->sequences) {
    // With isoSize 300, a gap of 150 and relativeStart 150, the pregap begins at sector 300 and
    // the track at 450.
    cues.push_back({a->isoSize + t.relativeStart - a->trackGap, CuePregapStart});
    cues.push_back({a->isoSize + t.relativeStart, CueTrackStart});
  }
  cues.push_back({a->trackSectors + a->isoSize + a->leadoutGap, CueLeadoutStart});
  a->progress = progress;
  a->progressData = data;
  a->sink = sink;
  // Every way out that is not the complete image ends the sink: its files go, a burn stops.
  const auto stop = [&] {
    a->sink = nullptr;
    SinkAbort(sink);
    return 1;
  };
  if (SinkSetCueSheet(sink, cues, job) != 0) return stop();
  if (!ReportProgress(a, true)) return stop();
  if (!WriteIsoTrack(a)) return stop();
  for (size_t i = 0; i < a->sequences.size(); ++i) {
    // Raised before the forced report, so the callback already sees the new track number.
    ++a->currentTrack;
    if (!ReportProgress(a, true) || !WriteSequenceTrack(a, i)) return stop();
  }
  for (uint32_t k = 0; k < a->leadoutGap; ++k)
    if (!WriteImageSector(a, nullptr, a->currentSector, 0, 0, 0x20, 0)) return stop();
  if (!ReportProgress(a, true)) return stop();
  // Cleared before SinkFree, so the author keeps no pointer to a sink that is gone. The image
  // counts as complete only if SinkFree succeeds too.
  a->sink = nullptr;
  if (SinkFree(sink) != 0) return 1;
  if ((g_nImageOutputFlags & kImageOutputFiles) && job && job->window)
    PostMessage(job->window, WM_IMAGE_WRITE_DONE, 0, 0);
  return 0;
}
