// The order of a VIDEO_TS folder's files on the disc.
#include "modules/burn/DvdVideoLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Sorts shuffled name lists with DvdVideoFileLess and compares them with the expected order: the
// VIDEO_TS set first, then each title set as IFO, VOBs by number, BUP.
TEST(DvdVideoLayout, FilesInDiscOrder) {
  struct Case {
    std::vector<std::string> names, order;
  };
  // In the last case VTS_01_1.IFO counts as a stranger, its number not being 0, and precedes
  // notes.txt as capitals do in byte order.
  const Case cases[] = {
      {{"VIDEO_TS.BUP", "VIDEO_TS.VOB", "VIDEO_TS.IFO"}, {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP"}},
      {{"VTS_02_0.IFO", "VTS_01_0.BUP", "VTS_01_2.VOB", "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_0.IFO",
        "VIDEO_TS.BUP", "VIDEO_TS.IFO", "VTS_02_1.VOB", "VTS_02_0.BUP"},
       {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_2.VOB",
        "VTS_01_0.BUP", "VTS_02_0.IFO", "VTS_02_1.VOB", "VTS_02_0.BUP"}},
      // Letter case aside; names that are not DVD-Video's last, by name.
      {{"notes.txt", "vts_01_0.bup", "VTS_01_1.IFO", "vts_01_0.ifo", "VTS_01_1.vob"},
       {"vts_01_0.ifo", "VTS_01_1.vob", "vts_01_0.bup", "VTS_01_1.IFO", "notes.txt"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names = c.names;
    std::sort(names.begin(), names.end(), pictavo::burn::DvdVideoFileLess);
    EXPECT_EQ(names, c.order);
  }
}
