/*
 * Checks the file addresses in a DVD image against each other and reads its VOB data back.
 * ReadDvdLayout starts from the video manager's IFO and goes through the title sets, while a
 * Checker looks files up in UDF, records their places in the shared DvdLayout and adds a fault for
 * a mismatch. The isoinfo listing is compared last, because it is judged against the UDF places
 * gathered by then. An image that cannot be opened sets the error, while a disagreement only adds
 * a fault and the check goes on where it can.
 */
#include "tests/support/dvdwalk/DvdLayout.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/dvd_udf.h>
#include <dvdread/ifo_read.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "tests/support/Programs.h"

namespace pictavo::test {
namespace {

// Bytes in a logical block. Starts are counted in these blocks but both directories give sizes in
// bytes, so sizes are rounded up to whole blocks.
constexpr uint32_t kBlock = 2048;

struct ReaderClose {
  void operator()(dvd_reader_t* d) const { DVDClose(d); }
};
struct IfoClose {
  void operator()(ifo_handle_t* i) const { ifoClose(i); }
};
using Reader = std::unique_ptr<dvd_reader_t, ReaderClose>;
using Ifo = std::unique_ptr<ifo_handle_t, IfoClose>;

// Part 0 serves for a set's IFO, BUP and menu VOB, parts 1 to 9 for its title VOBs. Set 1, part 0
// and "IFO" give "VTS_01_0.IFO", 12 characters, which fit the buffer with their terminator.
std::string VtsName(int set, int part, const char* extension) {
  char name[16];
  std::snprintf(name, sizeof(name), "VTS_%02d_%d.%s", set, part, extension);
  return name;
}

// The files of /VIDEO_TS/ in isoinfo's listing of the ISO 9660 directory.
std::map<std::string, std::pair<uint32_t, uint32_t>> Iso9660Files(const std::string& image) {
  std::map<std::string, std::pair<uint32_t, uint32_t>> files;
  std::istringstream listing(Capture({"isoinfo", "-l", "-i", image}));
  bool inVideoTs = false;
  for (std::string line; std::getline(listing, line);) {
    // A heading switches the flag for the entries below it, so files of other directories are
    // skipped.
    if (line.rfind("Directory listing of ", 0) == 0) {
      inVideoTs = line.find("/VIDEO_TS/") != std::string::npos;
      continue;
    }
    const size_t open = line.find('['), close = line.find(']');
    if (!inVideoTs || open == std::string::npos || close == std::string::npos || close < open) continue;
    std::string name = line.substr(close + 1);
    name.erase(0, name.find_first_not_of(' '));
    // Drops the ISO 9660 version suffix, so "VIDEO_TS.IFO;1" matches the UDF name "VIDEO_TS.IFO".
    // A name without a suffix stays whole.
    name = name.substr(0, name.find(';'));
    // "<perms> <links> <uid> <gid> <size> <date> [ block flags]"
    std::istringstream fields(line.substr(0, open));
    std::string field, size;
    for (int i = 0; fields >> field; ++i)
      if (i == 4) size = field;
    // strtoul skips the blanks after the bracket and stops at the one behind the block number,
    // which leaves out the flags. The size is rounded up: 2049 bytes give (2049 + 2047) / 2048 = 2
    // blocks.
    files[name] = {static_cast<uint32_t>(std::strtoul(line.c_str() + open + 1, nullptr, 10)),
                   static_cast<uint32_t>((std::strtoull(size.c_str(), nullptr, 10) + kBlock - 1) / kBlock)};
  }
  return files;
}

// Owns neither the layout nor the reader, so both must outlive it. Place fills the UDF map as a
// side effect of a successful lookup, and Expect and Set both go through it.
class Checker {
 public:
  Checker(DvdLayout& layout, dvd_reader_t* dvd) : m_layout(layout), m_dvd(dvd) {}

  // The UDF place of a file; false (and a fault) when the image lacks it.
  bool Place(const std::string& name, uint32_t& start, uint32_t& blocks) {
    uint32_t bytes = 0;
    const std::string path = "/VIDEO_TS/" + name;
    start = UDFFindFile(m_dvd, path.c_str(), &bytes);
    // UDFFindFile returns 0 for a file it does not find, so 0 is never taken as a start.
    if (start == 0) {
      m_layout.faults.push_back(name + " is not in the UDF directory");
      return false;
    }
    blocks = (bytes + kBlock - 1) / kBlock;
    m_layout.udf[name] = {start, blocks};
    return true;
  }

  // The file starts where `who` says it does.
  void Expect(const std::string& name, uint32_t said, const std::string& who) {
    uint32_t start = 0, blocks = 0;
    if (!Place(name, start, blocks)) return;
    if (start != said)
      m_layout.faults.push_back(name + " starts at " + std::to_string(start) + ", " + who + " says " +
                                std::to_string(said));
  }

  // Title set `set` (0: the video manager): its IFO at `ifoStart`, `ifoLast` the IFO's last sector,
  // `setLast` the set's last sector (the BUP's end), the menu VOB at `menu` (0: none), the title
  // VOBs from `titles` (0: none), sectors counted from the IFO's start as the IFO gives them.
  void Set(int set, const std::string& ifoName, const std::string& bupName, const std::string& menuName,
           uint32_t ifoStart, uint32_t ifoLast, uint32_t setLast, uint32_t menu, uint32_t titles) {
    uint32_t start = 0, blocks = 0;
    // Last sectors count from 0, so an IFO that gives 7 must be 8 blocks long.
    if (Place(ifoName, start, blocks) && blocks != ifoLast + 1)
      m_layout.faults.push_back(ifoName + " is " + std::to_string(blocks) + " blocks, it says " +
                                std::to_string(ifoLast + 1));
    // Each file where the IFO says, none running into the next (players allow a gap).
    uint32_t end = ifoStart + ifoLast + 1;
    // Captures `end` by reference, so each call compares with the files handled so far. `end` is
    // the first block after them: an IFO at 570 with last sector 7 gives 578, and a file said to
    // start at 578 passes.
    const auto follows = [&](const std::string& name, uint32_t at) {
      if (at < end)
        m_layout.faults.push_back(name + " at " + std::to_string(at) + " overlaps what lies before it (to " +
                                  std::to_string(end) + ")");
    };
    if (menu) {
      Expect(menuName, ifoStart + menu, ifoName);
      follows(menuName, ifoStart + menu);
      // The menu's length comes from its UDF size. max keeps `end` from moving back when the file
      // lies earlier than the IFO says.
      if (Place(menuName, start, blocks)) end = std::max(end, start + blocks);
    }
    if (set > 0 && titles) {
      // The IFO gives the start of the first title VOB only, and each later part must begin where
      // the one before it ends. If part 1 is said to start at 1000 and has 4097 bytes (3 blocks),
      // part 2 is expected at 1003.
      uint32_t at = ifoStart + titles;
      follows(VtsName(set, 1, "VOB"), at);
      for (int part = 1; part <= 9; ++part) {
        const std::string name = VtsName(set, part, "VOB");
        uint32_t bytes = 0;
        // Looked up directly and not through Place, because running out of parts ends the series
        // and is no fault.
        if (UDFFindFile(m_dvd, ("/VIDEO_TS/" + name).c_str(), &bytes) == 0) break;
        Expect(name, at, part == 1 ? ifoName : VtsName(set, part - 1, "VOB") + "'s end");
        at += (bytes + kBlock - 1) / kBlock;
      }
      end = std::max(end, at);
    }
    // The BUP closes the set and is as long as the IFO it copies. With the IFO at 570, its last
    // sector 7 and the set's last sector 107, the BUP fills 670 to 677, and 570 + 107 - 7 = 670.
    Expect(bupName, ifoStart + setLast - ifoLast, ifoName);
    follows(bupName, ifoStart + setLast - ifoLast);
  }

 private:
  DvdLayout& m_layout;
  dvd_reader_t* m_dvd;
};

}  // namespace

DvdLayout ReadDvdLayout(const std::string& image) {
  DvdLayout layout;
  // Declared before the IFO handles and so destroyed after them: an IFO handle has to be closed
  // while its reader is still open.
  Reader dvd(DVDOpen(image.c_str()));
  if (!dvd) {
    layout.error = "libdvdread cannot open " + image;
    return layout;
  }
  Ifo vmg(ifoOpen(dvd.get(), 0));
  if (!vmg || !vmg->vmgi_mat || !vmg->tt_srpt) {
    layout.error = "libdvdread cannot read VIDEO_TS.IFO";
    return layout;
  }
  Checker check(layout, dvd.get());
  const vmgi_mat_t& m = *vmg->vmgi_mat;
  uint32_t vmgStart = 0, blocks = 0;
  // The other addresses are counted from this start, so nothing more can be checked without it.
  // Place has already added the fault.
  if (!check.Place("VIDEO_TS.IFO", vmgStart, blocks)) return layout;
  check.Set(0, "VIDEO_TS.IFO", "VIDEO_TS.BUP", "VIDEO_TS.VOB", vmgStart, m.vmgi_last_sector,
            m.vmg_last_sector, m.vmgm_vobs, 0);
  for (int set = 1; set <= m.vmg_nr_of_title_sets; ++set) {
    uint32_t said = 0;
    // Titles of one set share its start sector, so it does not matter which match is kept. The
    // value stays 0 when no title belongs to the set.
    for (int t = 0; t < vmg->tt_srpt->nr_of_srpts; ++t)
      if (vmg->tt_srpt->title[t].title_set_nr == set) said = vmg->tt_srpt->title[t].title_set_sector;
    const std::string ifoName = VtsName(set, 0, "IFO");
    if (said == 0) {
      layout.faults.push_back("VIDEO_TS.IFO gives no start for title set " + std::to_string(set));
      continue;
    }
    check.Expect(ifoName, vmgStart + said, "VIDEO_TS.IFO");
    Ifo vts(ifoOpen(dvd.get(), set));
    if (!vts || !vts->vtsi_mat) {
      layout.faults.push_back("libdvdread cannot read " + ifoName);
      continue;
    }
    const vtsi_mat_t& v = *vts->vtsi_mat;
    check.Set(set, ifoName, VtsName(set, 0, "BUP"), VtsName(set, 0, "VOB"), vmgStart + said,
              v.vtsi_last_sector, v.vts_last_sector, v.vtsm_vobs, v.vtstt_vobs);
  }
  layout.iso9660 = Iso9660Files(image);
  // Compares starts, not lengths, and only for files that Place recorded, so a file found in ISO
  // 9660 alone adds no fault.
  for (const auto& [name, place] : layout.udf) {
    const auto found = layout.iso9660.find(name);
    if (found == layout.iso9660.end())
      layout.faults.push_back(name + " is not in the ISO 9660 directory");
    else if (found->second.first != place.first)
      layout.faults.push_back(name + " starts at " + std::to_string(found->second.first) + " in ISO 9660, " +
                              std::to_string(place.first) + " in UDF");
  }
  return layout;
}

std::string Describe(const DvdLayout& layout) {
  // ReadDvdLayout sets the error before any fault or place is recorded, so for such a layout the
  // text is the error alone, without a newline.
  std::string out = layout.error;
  for (const std::string& fault : layout.faults) out += fault + "\n";
  for (const auto& [name, place] : layout.udf)
    out += "  " + name + " at " + std::to_string(place.first) + ", " + std::to_string(place.second) +
           " blocks\n";
  return out;
}

std::string ReadDvdVobs(const std::string& image, int titleSet, bool menu) {
  Reader dvd(DVDOpen(image.c_str()));
  if (!dvd) return {};
  dvd_file_t* file = DVDOpenFile(dvd.get(), titleSet, menu ? DVD_READ_MENU_VOBS : DVD_READ_TITLE_VOBS);
  if (file == nullptr) return {};
  const ssize_t blocks = DVDFileSize(file);
  std::string out;
  // DVDFileSize counts blocks and is negative on failure, so an unknown size and an empty file
  // both leave the result empty.
  if (blocks > 0) {
    out.resize(static_cast<size_t>(blocks) * DVD_VIDEO_LB_LEN);
    const ssize_t read =
        DVDReadBlocks(file, 0, static_cast<size_t>(blocks), reinterpret_cast<unsigned char*>(out.data()));
    // Cuts the string to the blocks really read, so the zero bytes from the first resize do not
    // pass for disc data. A failed read leaves it empty.
    out.resize(read > 0 ? static_cast<size_t>(read) * DVD_VIDEO_LB_LEN : 0);
  }
  // Has to come before the reader closes, which happens when `dvd` goes out of scope at the
  // return.
  DVDCloseFile(file);
  return out;
}

}  // namespace pictavo::test
