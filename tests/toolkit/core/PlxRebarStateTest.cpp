// Rebar state: the order, sizes and styles of a frame's rebar bands survive a save and load, and
// stored values that do not fit the rebar exactly leave it as it is.
#include "toolkit/core/PlxRebarState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/comctl/AfxReBar.h"
#include "platform/display/Display.h"
#include "platform/mfc/StdControls.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Snapshot.h"
#include "toolkit/core/PlxRegistry.h"

using namespace shelltest;

namespace {

// Ends in a backslash because key names are appended directly: the first rebar's values are under
// "PlxRebar-59396", the decimal form of 0xE804.
const std::string kBase = "SOFTWARE\\Plx\\Test\\";
// All are below 256, so a stored id has its value in the first byte and three zero bytes after it.
constexpr UINT kA = 201, kB = 202, kC = 203, kD = 204;

// The three vectors run in parallel: index i in each describes the band at position i, so
// comparing two layouts compares order, width and style together.
struct Layout {
  std::vector<UINT> order;  // child ids
  std::vector<UINT> widths;
  std::vector<UINT> styles;
  bool operator==(const Layout&) const = default;
};

class RebarStateTest : public RegistryFixture {
 protected:
  // Runs once for the whole suite; a headless run goes without a display.
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  }
  void SetUp() override {
    ASSERT_TRUE(frame.CreateEx(0,
                               AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                               "Rebars", WS_POPUP | WS_VISIBLE, 0, 0, 500, 120, nullptr, nullptr));
    // Each rebar needs its own control id, since the id names the registry key its state is stored
    // under.
    ASSERT_TRUE(first.Create(&frame, RBS_BANDBORDERS, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE804));
    ASSERT_TRUE(second.Create(&frame, RBS_BANDBORDERS, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE805));
    first.SetWindowPos(nullptr, 0, 0, 500, 30, SWP_NOZORDER);
    second.SetWindowPos(nullptr, 0, 60, 500, 30, SWP_NOZORDER);
    // The first rebar's bands have captions and different widths, so a swap shows in the sizes as
    // well as the ids. The second's are plain and equal.
    AddBand(first, kA, "Album", 120);
    AddBand(first, kB, "Slides", 150);
    AddBand(second, kC, nullptr, 100);
    AddBand(second, kD, nullptr, 100);
  }
  // Destroys the rebars and edits along with the frame, while the C++ objects that wrap them still
  // exist.
  void TearDown() override { frame.DestroyWindow(); }

  void AddBand(CReBar& rebar, UINT id, LPCTSTR text, int width) {
    auto child = std::make_unique<CEdit>();
    ASSERT_TRUE(child->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, width, 22), &rebar, id));
    ASSERT_TRUE(rebar.AddBar(child.get(), text));
    // The band refers to the edit's window, so the object is kept for the whole test instead of
    // ending with this function.
    children.push_back(std::move(child));
  }

  // Bands are identified by the control id of their child, which stays with the band when it
  // moves; the index does not.
  static Layout Read(CReBar& rebar) {
    Layout layout;
    CReBarCtrl& ctrl = rebar.GetReBarCtrl();
    for (UINT i = 0; i < ctrl.GetBandCount(); ++i) {
      REBARBANDINFO info{};
      info.cbSize = sizeof info;
      // The mask chooses which fields GetBandInfo fills in; the others stay zero.
      info.fMask = RBBIM_CHILD | RBBIM_SIZE | RBBIM_STYLE;
      EXPECT_TRUE(ctrl.GetBandInfo(i, &info));
      layout.order.push_back(static_cast<UINT>(GetDlgCtrlID(info.hwndChild)));
      layout.widths.push_back(info.cx);
      layout.styles.push_back(info.fStyle);
    }
    return layout;
  }
  // Replaces the band's whole style instead of adding to it, so callers repeat RBBS_GRIPPERALWAYS
  // whenever the gripper should stay.
  static void SetBand(CReBar& rebar, UINT index, UINT width, UINT style) {
    REBARBANDINFO info{};
    info.cbSize = sizeof info;
    info.fMask = RBBIM_SIZE | RBBIM_STYLE;
    info.cx = width;
    info.fStyle = style;
    ASSERT_TRUE(rebar.GetReBarCtrl().SetBandInfo(index, &info));
  }
  // A missing value fails the test but still returns empty bytes, so callers check the size before
  // picking words out.
  Bytes Stored(UINT rebarId, const char* value) {
    DWORD type = 0;
    Bytes bytes;
    EXPECT_TRUE(QueryRaw(kBase + "PlxRebar-" + std::to_string(rebarId), value, type, bytes)) << value;
    return bytes;
  }

  CWnd frame;
  CReBar first, second;
  std::vector<std::unique_ptr<CWnd>> children;
};

// Reads four bytes, lowest first: 61 0B 00 00 gives 0xB61. The top byte is widened to DWORD before
// the shift, as 0x80 or more shifted by 24 would not fit an int.
DWORD Word(const Bytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<DWORD>(bytes[at + 3]) << 24;
}

}  // namespace

TEST_F(RebarStateTest, BandsSavedBThenAComeBackInThatOrderWithTheirSizesAndStyles) {
  first.GetReBarCtrl().MoveBand(1, 0);  // B, A
  SetBand(first, 0, 260, RBBS_GRIPPERALWAYS | RBBS_CHILDEDGE);
  SetBand(first, 1, 240, RBBS_GRIPPERALWAYS);
  const Layout saved = Read(first);
  ASSERT_EQ(saved.order, (std::vector<UINT>{kB, kA}));
  PlxSaveRebarState(kBase.c_str(), &frame);

  const Bytes rbi = Stored(0xE804, "RBI");
  // One record per band, each made of twenty four-byte words in the 32-bit layout of
  // REBARBANDINFO. The offsets in these tests are word indexes times four, plus 80 for the second
  // record.
  ASSERT_EQ(rbi.size(), 2u * 80);
  EXPECT_EQ(Word(rbi, 0), 80u);
  // The RBBIM_CHILD bit, 0x10, is clear in this mask.
  EXPECT_EQ(Word(rbi, 4), 0xB61u) << "the child is never stored";
  EXPECT_EQ(Word(rbi, 8 * 4), 0u) << "no window handle in the record";
  EXPECT_EQ(Stored(0xE804, "IDs"), (Bytes{kB, 0, 0, 0, kA, 0, 0, 0}));

  // Order, widths and styles are all changed first, so a load that did nothing could not pass.
  first.GetReBarCtrl().MoveBand(1, 0);  // A, B again
  SetBand(first, 0, 150, RBBS_GRIPPERALWAYS);
  SetBand(first, 1, 150, RBBS_GRIPPERALWAYS);
  PlxLoadRebarState(kBase.c_str(), &frame);
  EXPECT_EQ(Read(first), saved);

  // A snapshot to look at: two rebars, the first reordered and resized.
  pictavo::test::PumpPending();
  // Paints what is still invalid so the picture shows the restored bands.
  frame.UpdateWindow();
  EXPECT_FALSE(pictavo::test::SaveDesktopArea({0, 0, 500, 120}, "rebar_state.png").empty());
}

// The user widens or narrows a band by dragging the gripper of the band after it; what the drag
// left is what a save keeps.
TEST_F(RebarStateTest, AGripperDragResizesTheBandBeforeItAndTheSaveKeepsIt) {
  struct Case {
    const char* what;
    UINT band;  // whose gripper is held
    int dx;
    UINT fixed;     // a style the held band gets first
    int expectedA;  // the first band's width after the drag; 0: its minimum
  };
  const int startA = 250;  // wider than the band's header and child need
  const Case cases[] = {
      {"right by 40", 1, 40, 0, startA + 40},
      {"left by 30", 1, -30, 0, startA - 30},
      {"far left stops at the band's minimum", 1, -400, 0, 0},
      {"the row's first band has nothing before it", 0, 60, 0, startA},
      {"a fixed band has no gripper to hold", 1, 40, RBBS_FIXEDSIZE, startA},
  };
  // Both bands are reset each round, which also takes off the fixed style a previous case may have
  // set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetBand(first, 0, static_cast<UINT>(startA), RBBS_GRIPPERALWAYS);
    SetBand(first, 1, 150, RBBS_GRIPPERALWAYS | c.fixed);
    CRect band;
    first.GetReBarCtrl().GetRect(c.band, band);
    // Five pixels in from the band's left edge and halfway down, which lands on the gripper.
    const CPoint grip(band.left + 5, band.CenterPoint().y);
    first.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
    // The pointer moves in quarters, as a hand would: 40 gives 10, 20, 30, 40. Integer division
    // cuts -30 to -7, -15, -22, but the last step is exact.
    for (int step = 1; step <= 4; ++step)
      first.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grip.x + c.dx * step / 4, grip.y));
    first.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grip.x + c.dx, grip.y));
    EXPECT_EQ(::GetCapture(), nullptr) << "the release lets the pointer go";
    const Layout dragged = Read(first);
    // A minimum depends on the caption and child, so no number is fixed for it. The width must be
    // below 220, and equal to the width of the rectangle the band really occupies.
    if (c.expectedA > 0) {
      EXPECT_EQ(static_cast<int>(dragged.widths[0]), c.expectedA);
    } else {
      CRect a;
      first.GetReBarCtrl().GetRect(0, a);
      EXPECT_LT(static_cast<int>(dragged.widths[0]), startA - 30);
      EXPECT_EQ(a.Width(), static_cast<int>(dragged.widths[0])) << "no narrower than its header and child";
    }
    PlxSaveRebarState(kBase.c_str(), &frame);
    // Moves the width away from the dragged one, so the load has something to bring back.
    SetBand(first, 0, 90, RBBS_GRIPPERALWAYS);
    PlxLoadRebarState(kBase.c_str(), &frame);
    EXPECT_EQ(Read(first).widths, dragged.widths);
  }
}

TEST_F(RebarStateTest, FixedSizeBandsStoreAWiderMinimum) {
  REBARBANDINFO info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_CHILDSIZE | RBBIM_STYLE;
  ASSERT_TRUE(first.GetReBarCtrl().GetBandInfo(0, &info));
  const UINT reported = info.cxMinChild;
  // The mask is cut down to the style, so the call below does not write the child size back as
  // well.
  info.fMask = RBBIM_STYLE;
  info.fStyle |= RBBS_FIXEDSIZE;
  ASSERT_TRUE(first.GetReBarCtrl().SetBandInfo(0, &info));
  PlxSaveRebarState(kBase.c_str(), &frame);
  const Bytes rbi = Stored(0xE804, "RBI");
  ASSERT_EQ(rbi.size(), 160u);
  // Word 9 is the minimum child width; a fixed band stores it four pixels wider than the control
  // reports.
  EXPECT_EQ(Word(rbi, 9 * 4), reported + 4);
  // Band B's edit was created 150 wide. Its record starts at byte 80, so the word is at byte 116.
  EXPECT_EQ(Word(Stored(0xE804, "RBI"), 80 + 9 * 4), 150u) << "a band that is not fixed keeps its minimum";
}

TEST_F(RebarStateTest, StoredValuesThatDoNotFitLeaveTheRebarAsItIs) {
  first.GetReBarCtrl().MoveBand(1, 0);
  SetBand(first, 0, 300, RBBS_GRIPPERALWAYS | RBBS_BREAK);
  PlxSaveRebarState(kBase.c_str(), &frame);
  const Bytes rbi = Stored(0xE804, "RBI");
  const Bytes ids = Stored(0xE804, "IDs");
  // The saved state is B, A and the rebar now shows A, B, so a load that accepted even part of a
  // bad record would change the layout.
  first.GetReBarCtrl().MoveBand(1, 0);
  const Layout before = Read(first);
  const std::string key = kBase + "PlxRebar-" + std::to_string(0xE804);

  struct Case {
    const char* what;
    Bytes rbi;
    Bytes ids;
  };
  // 159 bytes, one short of two whole records.
  Bytes shortRbi(rbi.begin(), rbi.end() - 1);
  Bytes forgedMask = rbi;
  // Byte 4 is the low byte of the mask, where this bit lies.
  forgedMask[4] |= RBBIM_CHILD;  // a child handle from the file
  Bytes forgedText = rbi;
  // Changed in the second record, so checking only the first would miss it.
  forgedText[80 + 4] |= RBBIM_TEXT;  // a text pointer from the file
  Bytes bigRecord = rbi;
  bigRecord[0] = 200;  // a record size past the 80 bytes
  Bytes longRbi = rbi;
  // 240 bytes make three well-formed sizes for a rebar with two bands.
  longRbi.insert(longRbi.end(), 80, 0);
  const Case cases[] = {
      {"short RBI", shortRbi, ids},
      {"an extra record", longRbi, ids},
      {"forged mask", forgedMask, ids},
      {"text in the mask", forgedText, ids},
      {"record size", bigRecord, ids},
      {"one id for two bands", rbi, Bytes(ids.begin(), ids.begin() + 4)},
      {"ids not in words", rbi, Bytes(ids.begin(), ids.end() - 1)},
  };
  // Each case spoils one value and writes the other as saved, so a refusal can be traced to it.
  // Nothing is reset between cases, because the layout should never have moved.
  for (const Case& c : cases) {
    SetRaw(key, "RBI", REG_BINARY, c.rbi);
    SetRaw(key, "IDs", REG_BINARY, c.ids);
    PlxLoadRebarState(kBase.c_str(), &frame);
    EXPECT_EQ(Read(first), before) << c.what;
  }
  // A rebar with another band count than was saved keeps its layout.
  SetRaw(key, "RBI", REG_BINARY, rbi);
  SetRaw(key, "IDs", REG_BINARY, ids);
  // The stored values are whole again; only the number of bands no longer agrees with them.
  first.GetReBarCtrl().DeleteBand(1);
  const Layout one = Read(first);
  PlxLoadRebarState(kBase.c_str(), &frame);
  EXPECT_EQ(Read(first), one);
}

TEST_F(RebarStateTest, ARebarWithoutStoredValuesDoesNotStopTheOthers) {
  second.GetReBarCtrl().MoveBand(1, 0);  // D, C
  PlxSaveRebarState(kBase.c_str(), &frame);
  const Layout saved = Read(second);
  // Only the second rebar's key is left.
  CPlxRegistryHolder holder;
  // The first rebar now finds nothing under its key, and the load has to carry on to the second.
  ASSERT_TRUE(holder.Create(FALSE, FALSE).DeleteKey((kBase + "PlxRebar-" + std::to_string(0xE804)).c_str()));
  // Undoes the move, so D, C can only come back from the registry.
  second.GetReBarCtrl().MoveBand(1, 0);
  PlxLoadRebarState(kBase.c_str(), &frame);
  EXPECT_EQ(Read(second).order, saved.order);
}

// Widths past the frame (a larger screen's, or a damaged record) come back within it: every
// band's child starts inside its rebar, and a header that would push it out is not taken.
TEST_F(RebarStateTest, StoredWidthsPastTheFrameBringTheBarsBackInside) {
  PlxSaveRebarState(kBase.c_str(), &frame);
  const Bytes rbi = Stored(0xE804, "RBI");
  const std::string key = kBase + "PlxRebar-" + std::to_string(0xE804);
  // The reverse of Word: lowest byte first, so 0x80000000 becomes 00 00 00 80.
  const auto put = [](Bytes& bytes, size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
  };
  // Offsets within the first record, so only the first band's values are damaged.
  constexpr size_t kCx = 11 * 4, kCxIdeal = 17 * 4, kCxHeader = 19 * 4;
  struct Case {
    const char* what;
    size_t field;
    DWORD value;
  };
  // Read as signed numbers, 0xFFFFFF00 is -256 and 0x80000000 is the lowest int, so the limits are
  // tried from both sides.
  const Case cases[] = {
      {"header", kCxHeader, 0x7FFFFFFF},
      {"negative header", kCxHeader, 0xFFFFFF00},
      {"width", kCx, 0x7FFFFFFF},
      {"negative width", kCx, 0x80000000},
      {"ideal width", kCxIdeal, 0x7FFFFFFF},
  };
  CRect client;
  frame.GetClientRect(&client);
  const int room = client.Width();  // the rebar's window
  for (const Case& c : cases) {
    // Starts from the saved bytes each time, leaving one damaged field per case; the ids stay as
    // saved.
    Bytes changed = rbi;
    put(changed, c.field, c.value);
    SetRaw(key, "RBI", REG_BINARY, changed);
    PlxLoadRebarState(kBase.c_str(), &frame);
    CReBarCtrl& ctrl = first.GetReBarCtrl();
    for (UINT i = 0; i < ctrl.GetBandCount(); ++i) {
      REBARBANDINFO info{};
      info.cbSize = sizeof info;
      info.fMask = RBBIM_CHILD | RBBIM_SIZE | RBBIM_IDEALSIZE | RBBIM_HEADERSIZE;
      ASSERT_TRUE(ctrl.GetBandInfo(i, &info));
      EXPECT_LE(static_cast<int>(info.cx), room) << c.what;
      // The upper limit alone would let a huge unsigned width through, since it turns negative in
      // the cast.
      EXPECT_GE(static_cast<int>(info.cx), 0) << c.what;
      EXPECT_LE(static_cast<int>(info.cxIdeal), room) << c.what;
      // Strictly less, because the child starts after the header and needs room inside the bar.
      EXPECT_LT(static_cast<int>(info.cxHeader), room) << c.what;
      CRect child, bar;
      ::GetWindowRect(info.hwndChild, &child);
      // Both rectangles are in screen coordinates, so their edges compare directly.
      first.GetWindowRect(&bar);
      EXPECT_GE(child.left, bar.left) << c.what << " band " << i;
      EXPECT_LT(child.left, bar.right) << c.what << " band " << i;
    }
  }
}

// A gripper drag the system cancels, or whose capture another window takes, puts the band's width
// back: nothing of it is saved.
TEST_F(RebarStateTest, ACancelledGripperDragPutsTheWidthBack) {
  // Two ways a drag ends without a button release: the system's cancel message, and another window
  // taking the capture.
  enum class Ending { kCancelMode, kCapture };
  for (Ending ending : {Ending::kCancelMode, Ending::kCapture}) {
    const int named = static_cast<int>(ending);
    SetBand(first, 0, 250, RBBS_GRIPPERALWAYS);
    SetBand(first, 1, 150, RBBS_GRIPPERALWAYS);
    const Layout before = Read(first);
    CRect band;
    first.GetReBarCtrl().GetRect(1, band);
    const CPoint grip(band.left + 5, band.CenterPoint().y);
    first.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
    first.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grip.x + 40, grip.y));
    // Without this, a drag that never began would pass the checks for a restored width.
    ASSERT_NE(Read(first), before) << named << ": the drag resizes as it goes";
    if (ending == Ending::kCancelMode)
      first.SendMessage(WM_CANCELMODE);
    else
      frame.SetCapture();
    EXPECT_EQ(Read(first), before) << named;
    // The button still counts as held here, so a rebar that kept its drag state would resize
    // again.
    first.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grip.x + 80, grip.y));
    EXPECT_EQ(Read(first), before) << named << ": the drag is over";
    // In the second ending the frame holds the capture; it is let go so the next round starts
    // without one.
    if (::GetCapture() != nullptr) ::ReleaseCapture();
  }
}
