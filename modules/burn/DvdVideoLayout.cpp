#include "modules/burn/DvdVideoLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace pictavo::burn {
namespace {

constexpr uint64_t kSector = 2048;

// Fields of the first sector of an IFO (big-endian), and of the title table's entries.
constexpr size_t kSetLastSector = 0x0C;     // the set's last sector, from the IFO's first
constexpr size_t kIfoLastSector = 0x1C;     // the IFO's own last sector
constexpr size_t kMenuVobSector = 0xC0;     // the menu VOB's first sector, 0 without one
constexpr size_t kTitleVobSector = 0xC4;    // title set: the title VOBs' first sector
constexpr size_t kTitleTableSector = 0xC4;  // video manager: the title table's sector in the IFO
constexpr size_t kTitleTableHeader = 8;
constexpr size_t kTitleEntryBytes = 12;
constexpr size_t kEntryTitleSet = 6;
constexpr size_t kEntrySetSector = 8;  // the title set's IFO, from VIDEO_TS.IFO's first sector

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

enum Kind { kIfo = 0, kMenuVob = 1, kBup = 11 };  // title VOB part p: 1 + p

// A DVD-Video file's set (0 for the video manager) and kind; none for other names.
std::optional<std::pair<int, int>> Place(std::string_view name) {
  const std::string n = Upper(name);
  if (n.size() != 12) return std::nullopt;
  const std::string_view extension = std::string_view(n).substr(8);
  const int kind = extension == ".IFO"   ? kIfo
                   : extension == ".BUP" ? kBup
                   : extension == ".VOB" ? kMenuVob
                                         : -1;
  if (kind < 0) return std::nullopt;
  if (n.rfind("VIDEO_TS", 0) == 0) return std::pair{0, kind};
  const auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(n[i])) != 0; };
  if (n.rfind("VTS_", 0) != 0 || n[6] != '_' || !digit(4) || !digit(5) || !digit(7)) return std::nullopt;
  const int set = (n[4] - '0') * 10 + (n[5] - '0');
  const int part = n[7] - '0';
  if (set == 0 || (kind != kMenuVob && part != 0)) return std::nullopt;
  return std::pair{set, kind == kMenuVob ? kMenuVob + part : kind};
}

uint32_t Get32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

uint16_t Get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) << 8 |
                               static_cast<unsigned char>(b[at + 1]));
}

void Put32(std::string& b, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  } catch (const std::ios_base::failure&) {
    return false;  // a read the disk failed: the stream's buffer throws
  }
  return !in.bad();
}

// One set as it will lie: its files' sizes in sectors.
struct Set {
  int ifo = -1, bup = -1, menu = -1;  // indexes into the files
  std::vector<int> titles;
  uint32_t ifoSectors = 0, menuSectors = 0, titleSectors = 0, bupSectors = 0;
  uint32_t start = 0;  // from VIDEO_TS.IFO's first sector
  uint32_t Sectors() const { return ifoSectors + menuSectors + titleSectors + bupSectors; }
};

// Sets the fields of one IFO or BUP image; false when it is not the set's kind of IFO.
bool SetFields(std::string& bytes, int number, const Set& set, const std::map<int, Set>& sets) {
  const char* mark = number == 0 ? "DVDVIDEO-VMG" : "DVDVIDEO-VTS";
  if (bytes.size() < kSector || bytes.compare(0, 12, mark) != 0) return false;
  if (Get32(bytes, kIfoLastSector) + 1 != set.ifoSectors) return false;  // not the file it says it is
  Put32(bytes, kSetLastSector, set.Sectors() - 1);
  Put32(bytes, kMenuVobSector, set.menuSectors ? set.ifoSectors : 0);
  if (number != 0) {
    Put32(bytes, kTitleVobSector, set.titleSectors ? set.ifoSectors + set.menuSectors : 0);
    return true;
  }
  const uint64_t table = uint64_t{Get32(bytes, kTitleTableSector)} * kSector;
  if (table == 0 || table + kTitleTableHeader > bytes.size()) return true;
  const uint16_t titles = Get16(bytes, table);
  for (uint16_t t = 0; t < titles; ++t) {
    const uint64_t entry = table + kTitleTableHeader + uint64_t{t} * kTitleEntryBytes;
    if (entry + kTitleEntryBytes > bytes.size()) break;
    const auto found = sets.find(static_cast<unsigned char>(bytes[entry + kEntryTitleSet]));
    if (found != sets.end() && found->first != 0) Put32(bytes, entry + kEntrySetSector, found->second.start);
  }
  return true;
}

}  // namespace

bool DvdVideoFileLess(const std::string& a, const std::string& b) {
  const auto pa = Place(a), pb = Place(b);
  if (pa && pb && *pa != *pb) return *pa < *pb;
  if (pa.has_value() != pb.has_value()) return pa.has_value();
  return a < b;
}

bool AlignDvdVideoFiles(std::vector<DvdVideoFile>& files, const std::string& folder, std::string& error,
                        std::vector<std::string>* changed) {
  std::stable_sort(files.begin(), files.end(), [](const DvdVideoFile& a, const DvdVideoFile& b) {
    return DvdVideoFileLess(a.name, b.name);
  });
  std::map<int, Set> sets;
  for (size_t i = 0; i < files.size(); ++i) {
    const auto place = Place(files[i].name);
    if (!place) continue;
    std::error_code ec;
    const uint64_t bytes = std::filesystem::file_size(files[i].source, ec);
    if (ec) {
      error = "The file cannot be read: " + files[i].source;
      return false;
    }
    const auto sectors = static_cast<uint32_t>((bytes + kSector - 1) / kSector);
    Set& set = sets[place->first];
    const int index = static_cast<int>(i);
    if (place->second == kIfo) {
      set.ifo = index;
      set.ifoSectors = sectors;
    } else if (place->second == kBup) {
      set.bup = index;
      set.bupSectors = sectors;
    } else if (place->second == kMenuVob) {
      set.menu = index;
      set.menuSectors = sectors;
    } else {
      set.titles.push_back(index);
      set.titleSectors += sectors;
    }
  }
  // The sets follow one another in number order, as the files do.
  uint32_t at = 0;
  for (auto& [number, set] : sets) {
    set.start = at;
    at += set.Sectors();
  }
  for (const auto& [number, set] : sets) {
    for (const int index : {set.ifo, set.bup}) {
      if (index < 0) continue;
      DvdVideoFile& file = files[static_cast<size_t>(index)];
      std::string bytes;
      if (!ReadWhole(file.source, bytes)) {
        error = "The file cannot be read: " + file.source;
        return false;
      }
      std::string aligned = bytes;
      if (!SetFields(aligned, number, set, sets) || aligned == bytes) continue;
      const std::string copy = folder + "/" + file.name;
      std::ofstream out(copy, std::ios::binary | std::ios::trunc);
      out.write(aligned.data(), static_cast<std::streamsize>(aligned.size()));
      out.close();
      // The disc dates the file as the folder does, not at the moment this copy was made.
      std::error_code dated;
      const auto written = std::filesystem::last_write_time(file.source, dated);
      if (!dated) std::filesystem::last_write_time(copy, written, dated);
      if (!out || dated) {
        error = "The file cannot be written: " + copy;
        return false;
      }
      file.source = copy;
      if (changed) changed->push_back(file.name);
    }
  }
  return true;
}

}  // namespace pictavo::burn
