/*
 * Plays a DVD image through libdvdnav without a screen and reports the menu or title it arrives
 * at. Open comes first; the walking methods then give the reader a command, if they need one, and
 * let Follow read blocks until the place changes. The result is kept as the current place, which
 * is the starting point of the next walk and decides whether buttons can be used. Menu pages are
 * numbered by looking up the sector of the navigation packet in cells read from the IFO files.
 * ReadDvdVideoShape stands apart and reads picture attributes straight from a title set's IFO.
 */
#include "tests/support/dvdwalk/DvdWalk.h"

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace pictavo::test {

namespace {

// Blocks read before a walk step gives up: far beyond any test disc, so only a disc that never
// goes anywhere reaches it.
constexpr long kBlockLimit = 2'000'000;

}  // namespace

std::string Describe(const DvdPlace& place) {
  if (!place.error.empty()) return "error: " + place.error;
  if (place.menu)
    return "menu " + std::to_string(place.menuPage) + " (" + std::to_string(place.buttons) + " buttons)";
  return "title " + std::to_string(place.title);
}

struct DvdWalk::Impl {
  // Null until Open succeeds. The public methods test it before they use the reader, and the
  // destructor closes it only when set.
  dvdnav_t* nav = nullptr;
  // Receives disc data and event structures alike: Follow casts this buffer to the still or cell
  // event that libdvdnav reports, so the contents last only until the next read.
  std::vector<uint8_t> block = std::vector<uint8_t>(DVD_VIDEO_LB_LEN);
  // Result of the last walk, errors included. Moving the highlight with PressArrow does not change
  // it.
  DvdPlace current;
  // Kept for LoadMenuCells, which opens the image a second time through libdvdread.
  std::string path;
  std::vector<std::tuple<int, uint32_t, uint32_t>> menuCells;  // chain, first and last sector

  ~Impl() {
    if (nav) dvdnav_close(nav);
  }

  // Adds libdvdnav's own message when a disc is open. Without a reader there is nothing to ask, so
  // the text stands alone.
  DvdPlace Error(const std::string& what) {
    DvdPlace place;
    place.error = what + (nav ? std::string(": ") + dvdnav_err_to_string(nav) : std::string());
    return place;
  }

  // Where the reader stands now (buttons filled in later from the navigation packet).
  DvdPlace Locate() {
    DvdPlace place;
    // Outside the title domain the place counts as a menu. Its page stays unset here, because it
    // depends on the navigation packet that Follow reads.
    if (dvdnav_is_domain_vts(nav)) {
      int32_t title = 0, part = 0;
      dvdnav_current_title_info(nav, &title, &part);
      place.title = title;
      return place;
    }
    place.menu = true;
    return place;
  }

  // The menu program chain (1-based) whose cells hold sector `lbn` of the menu's VOB set: of the
  // disc's own menus (VMGM), else of the first title set's. The reader keeps no chain number of
  // VMGM menus, so it is found from the IFO files.
  int MenuChainAt(uint32_t lbn) {
    // The cells are loaded at the first lookup and then reused. Both ends of a cell's range are
    // inclusive: with chain 2 holding sectors 40 to 59, both 40 and 59 give 2.
    if (menuCells.empty()) LoadMenuCells();
    for (const auto& [chain, first, last] : menuCells)
      if (lbn >= first && lbn <= last) return chain;
    // Chains count from 1, so 0 means that no cell holds the sector or that the IFO could not be
    // read.
    return 0;
  }

  // Collects one entry for each cell of each menu chain. A failure along the way leaves the list
  // empty and is not reported; MenuChainAt then returns 0.
  void LoadMenuCells() {
    dvd_reader_t* dvd = DVDOpen(path.c_str());
    if (!dvd) return;
    const bool vmgm = dvdnav_is_domain_vmgm(nav);
    if (ifo_handle_t* ifo = ifoOpen(dvd, vmgm ? 0 : 1)) {
      if (ifo->pgci_ut && ifo->pgci_ut->nr_of_lus > 0) {
        // Uses the first language unit only, so the chain numbers are those of that unit's table.
        const pgcit_t* pgcit = ifo->pgci_ut->lu[0].pgcit;
        for (int i = 0; pgcit && i < pgcit->nr_of_pgci_srp; ++i) {
          const pgc_t* pgc = pgcit->pgci_srp[i].pgc;
          for (int c = 0; pgc && c < pgc->nr_of_cells; ++c)
            menuCells.emplace_back(i + 1, uint32_t{pgc->cell_playback[c].first_sector},
                                   uint32_t{pgc->cell_playback[c].last_sector});
        }
      }
      // The handles are raw here, so the order is kept by hand: first the IFO, then the reader it
      // came from.
      ifoClose(ifo);
    }
    DVDClose(dvd);
  }

  // Leaves out the button count and the highlight, so a different highlight on the same page is
  // not a new place.
  static bool Same(const DvdPlace& a, const DvdPlace& b) {
    return a.menu == b.menu && a.title == b.title && a.menuPage == b.menuPage;
  }

  // Reads the disc until it stands somewhere else than `from` (or, with `restartCounts`, starts
  // the same place over after playing some of it), and returns the new place once its first
  // navigation packet is read.
  DvdPlace Follow(const DvdPlace* from, bool restartCounts) {
    bool cellChanged = false, restarted = false;
    long dataBlocks = 0;
    // Each event uses up one step of the limit, stills and cell changes as well as data blocks, so
    // a disc that loops without data ends too.
    for (long n = 0; n < kBlockLimit; ++n) {
      int32_t event = 0, len = 0;
      uint8_t* buf = block.data();
      if (dvdnav_get_next_block(nav, buf, &event, &len) != DVDNAV_STATUS_OK) return Error("reading the disc");
      switch (event) {
        case DVDNAV_BLOCK_OK:
          ++dataBlocks;
          break;
        case DVDNAV_STILL_FRAME: {
          const auto* still = reinterpret_cast<dvdnav_still_event_t*>(buf);
          // A still for ever where the walk started: the disc waits for the viewer there.
          if (still->length == 0xff && from && !cellChanged && Same(Locate(), *from)) return *from;
          // Ends the still at once, so the walk does not take playing time. Until it is skipped,
          // libdvdnav keeps reporting the same still.
          dvdnav_still_skip(nav);
          break;
        }
        case DVDNAV_WAIT:
          // libdvdnav asks here for the player's buffers to run empty. Nothing is buffered in this
          // walk, so it can go on immediately.
          dvdnav_wait_skip(nav);
          break;
        case DVDNAV_CELL_CHANGE: {
          const auto* cell = reinterpret_cast<dvdnav_cell_change_event_t*>(buf);
          cellChanged = true;
          // Cell 1 counts as a restart only after data was played in this call. In a title with
          // cells 1, 2, 3 that loops, the entry into cell 1 before any data does not count, the
          // return to it after cell 3 does.
          restarted = restartCounts && dataBlocks > 0 && cell->cellN == 1;
          break;
        }
        case DVDNAV_NAV_PACKET: {
          // Only the first navigation packet after a cell change is examined. The place is judged
          // here and not at the change itself, because the buttons and the sector come with the
          // packet.
          if (!cellChanged) break;
          cellChanged = false;
          DvdPlace here = Locate();
          if (here.menu) {
            if (pci_t* pci = dvdnav_get_current_nav_pci(nav)) {
              here.buttons = pci->hli.hl_gi.btn_ns;
              here.menuPage = MenuChainAt(pci->pci_gi.nv_pck_lbn);
              int32_t lit = 0;
              if (dvdnav_get_current_highlight(nav, &lit) == DVDNAV_STATUS_OK) here.highlight = lit;
            }
          }
          // Without `from` the first place reached is the answer. Otherwise the same place is
          // played on, until a later cell change leads elsewhere or counts as a restart.
          if (!from || !Same(here, *from) || restarted) return here;
          break;
        }
        case DVDNAV_STOP:
          return Error("the disc stopped");
        default:
          break;
      }
    }
    DvdPlace stuck;
    stuck.error = "the disc went nowhere within the block limit";
    return stuck;
  }
};

// Reads the aspect ratio and the permitted display modes of a title set. Any failure is told in
// the error field, and the reader is closed on each path that opened it.
DvdVideoShape ReadDvdVideoShape(const std::string& path, int titleSet) {
  DvdVideoShape shape;
  dvd_reader_t* dvd = DVDOpen(path.c_str());
  if (!dvd) {
    shape.error = "libdvdread cannot open " + path;
    return shape;
  }
  if (ifo_handle_t* ifo = ifoOpen(dvd, titleSet)) {
    if (ifo->vtsi_mat) {
      const video_attr_t& video = ifo->vtsi_mat->vts_video_attr;
      // display_aspect_ratio 3 is 16:9; permitted_df 0 both modes, 1 pan-scan only, 2 letterbox only.
      shape.wide = video.display_aspect_ratio == 3;
      // Value 0 sets both flags, 1 only pan-scan, 2 only letterbox, and 3 leaves both false.
      shape.panScan = video.permitted_df == 0 || video.permitted_df == 1;
      shape.letterbox = video.permitted_df == 0 || video.permitted_df == 2;
    } else {
      shape.error = "no title set information";
    }
    ifoClose(ifo);
  } else {
    shape.error = "libdvdread cannot read title set " + std::to_string(titleSet);
  }
  DVDClose(dvd);
  return shape;
}

DvdWalk::DvdWalk() : m_impl(std::make_unique<Impl>()) {}
DvdWalk::~DvdWalk() = default;

// Returns an empty string on success, else the reason. Nothing is played yet; FirstPlay does the
// first reading.
std::string DvdWalk::Open(const std::string& path) {
  if (dvdnav_open(&m_impl->nav, path.c_str()) != DVDNAV_STATUS_OK) {
    // Keeps the other methods and the destructor from using a handle that was not opened.
    m_impl->nav = nullptr;
    return "libdvdnav cannot open " + path;
  }
  m_impl->path = path;
  dvdnav_set_readahead_flag(m_impl->nav, 0);
  // The languages are fixed, so a disc that chooses by player language behaves the same in each
  // run. The casts are there because libdvdnav takes a non-const char pointer.
  dvdnav_menu_language_select(m_impl->nav, const_cast<char*>("en"));
  dvdnav_audio_language_select(m_impl->nav, const_cast<char*>("en"));
  dvdnav_spu_language_select(m_impl->nav, const_cast<char*>("en"));
  dvdnav_set_PGC_positioning_flag(m_impl->nav, 1);
  return {};
}

// Walks without a starting place, so whatever the disc shows first is returned, be it a menu or a
// title.
DvdPlace DvdWalk::FirstPlay() {
  if (!m_impl->nav) return m_impl->Error("no disc open");
  m_impl->current = m_impl->Follow(nullptr, false);
  return m_impl->current;
}

// Selects and activates button `n`, counted from 1, then follows the disc. If the press fails, the
// current place stays as it was. A button that leads back to the same page does not end the walk,
// since only a different place does.
DvdPlace DvdWalk::PressButton(int n) {
  if (!m_impl->nav) return m_impl->Error("no disc open");
  if (!m_impl->current.menu) return m_impl->Error("no menu shown");
  pci_t* pci = dvdnav_get_current_nav_pci(m_impl->nav);
  if (!pci || dvdnav_button_select_and_activate(m_impl->nav, pci, n) != DVDNAV_STATUS_OK)
    return m_impl->Error("pressing button " + std::to_string(n));
  const DvdPlace from = m_impl->current;
  m_impl->current = m_impl->Follow(&from, false);
  return m_impl->current;
}

// Activates whichever button libdvdnav has highlighted, for example the one PressArrow moved to.
DvdPlace DvdWalk::PressEnter() {
  if (!m_impl->nav) return m_impl->Error("no disc open");
  if (!m_impl->current.menu) return m_impl->Error("no menu shown");
  pci_t* pci = dvdnav_get_current_nav_pci(m_impl->nav);
  if (!pci || dvdnav_button_activate(m_impl->nav, pci) != DVDNAV_STATUS_OK)
    return m_impl->Error("pressing Enter on the highlighted button");
  const DvdPlace from = m_impl->current;
  m_impl->current = m_impl->Follow(&from, false);
  return m_impl->current;
}

// Asks for the root menu and needs no menu on show, so it also works from a playing title.
DvdPlace DvdWalk::PressMenu() {
  if (!m_impl->nav) return m_impl->Error("no disc open");
  if (dvdnav_menu_call(m_impl->nav, DVD_MENU_Root) != DVDNAV_STATUS_OK) return m_impl->Error("pressing Menu");
  const DvdPlace from = m_impl->current;
  m_impl->current = m_impl->Follow(&from, false);
  return m_impl->current;
}

DvdPlace DvdWalk::PlayToEnd() {
  if (!m_impl->nav) return m_impl->Error("no disc open");
  const DvdPlace from = m_impl->current;
  // Passing true makes a loop count as the end: a title that starts over at its first cell is
  // returned, although the place is the same as before.
  m_impl->current = m_impl->Follow(&from, true);
  return m_impl->current;
}

// Index 0 in the result is button 1. Each entry has the button's rectangle and the numbers of its
// neighbours in the four directions. The list is empty when no menu is shown.
std::vector<DvdButton> DvdWalk::Buttons() {
  std::vector<DvdButton> buttons;
  if (!m_impl->nav || !m_impl->current.menu) return buttons;
  const pci_t* pci = dvdnav_get_current_nav_pci(m_impl->nav);
  if (!pci) return buttons;
  // The packet's table has room for 36 buttons, so the second test keeps a larger count from
  // reading past it.
  for (int i = 0; i < pci->hli.hl_gi.btn_ns && i < 36; ++i) {
    const btni_t& b = pci->hli.btnit[i];
    buttons.push_back({static_cast<int>(b.x_start), static_cast<int>(b.y_start), static_cast<int>(b.x_end),
                       static_cast<int>(b.y_end), static_cast<int>(b.up), static_cast<int>(b.down),
                       static_cast<int>(b.left), static_cast<int>(b.right)});
  }
  return buttons;
}

// Highlights button `n` first, then moves from there, and returns the button lit afterwards: if
// button 1 names 2 as its lower neighbour, going down from 1 gives 2. Nothing is activated or
// played. Buttons count from 1, so 0 stands for failure.
int DvdWalk::PressArrow(int n, DvdArrow arrow) {
  if (!m_impl->nav || !m_impl->current.menu) return 0;
  pci_t* pci = dvdnav_get_current_nav_pci(m_impl->nav);
  if (!pci || dvdnav_button_select(m_impl->nav, pci, n) != DVDNAV_STATUS_OK) return 0;
  // Starts as a failure, so an arrow value that matches no case returns 0.
  dvdnav_status_t status = DVDNAV_STATUS_ERR;
  switch (arrow) {
    case DvdArrow::kUp:
      status = dvdnav_upper_button_select(m_impl->nav, pci);
      break;
    case DvdArrow::kDown:
      status = dvdnav_lower_button_select(m_impl->nav, pci);
      break;
    case DvdArrow::kLeft:
      status = dvdnav_left_button_select(m_impl->nav, pci);
      break;
    case DvdArrow::kRight:
      status = dvdnav_right_button_select(m_impl->nav, pci);
      break;
  }
  int32_t button = 0;
  if (status != DVDNAV_STATUS_OK || dvdnav_get_current_highlight(m_impl->nav, &button) != DVDNAV_STATUS_OK)
    return 0;
  return button;
}

}  // namespace pictavo::test
