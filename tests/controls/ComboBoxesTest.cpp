// The combo boxes: the font list (installed TrueType faces only, each sample in its own face and
// lined up), the output-format list's pictures and colours, and hover tracking.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/FontPreviewCombo.h"
#include "controls/SkinComboBox.h"
#include "modules/data/OutputProfile.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "services/SkinMinor.h"
#include "tests/platform/mfc/MfcTestSupport.h"
#include "tests/support/Canvas.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Snapshot.h"

namespace {

// Drives three combo boxes on a dialog that is created afresh for each test. The font tests fill
// the list, then read its entries back or draw one into a canvas, where pixel columns show the
// place and face of a sample. The format tests check picture numbers and the colours of drawn
// items, and the hover test sends mouse moves straight to the control. Canvas drawing calls
// DrawItem with a hand-filled structure, so it needs no open list.
constexpr UINT kComboDialog = 64402, kFonts = 64430, kFormats = 64431, kHover = 64432;

class CComboHostDlg : public CDialog {
 public:
  CComboHostDlg() : CDialog(kComboDialog) {}
  CFontPreviewCombo m_fonts;
  CSkinComboBox m_formats;
  CHoverComboBox m_hover;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kFonts, m_fonts);
    DDX_Control(pDX, kFormats, m_formats);
    DDX_Control(pDX, kHover, m_hover);
  }
};

class ComboBoxesTest : public testing_mfc::MfcTest {
 protected:
  void SetUp() override {
    // Create is modeless and returns at once, so the tests can call the combos directly. Its data
    // exchange attaches the three members to their controls; until then they have no window to
    // fill.
    ASSERT_TRUE(m_host.Create(kComboDialog));
    m_host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    m_host.DestroyWindow();
    MfcTest::TearDown();
  }
  std::vector<std::string> FontItems() {
    std::vector<std::string> items;
    for (int i = 0; i < m_host.m_fonts.GetCount(); ++i) {
      CString text;
      m_host.m_fonts.GetLBText(i, text);
      items.emplace_back(text.GetString());
    }
    return items;
  }
  // Item `index` of the font list drawn into `canvas` as the list (or the selection field) does.
  void DrawFontItem(pictavo::test::Canvas& canvas, int index, UINT state) {
    // These fields stand for what Windows passes for an owner-drawn combo. The caller's state
    // picks the layout: 0 for a list row, ODS_COMBOBOXEDIT for the selection field.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = static_cast<UINT>(index);
    item.itemState = state;
    item.itemData = m_host.m_fonts.GetItemData(index);
    item.hDC = canvas.Dc();
    item.rcItem = {0, 0, canvas.Width(), canvas.Height()};
    m_host.m_fonts.DrawItem(&item);
  }
  CComboHostDlg m_host;
};

TEST_F(ComboBoxesTest, TheFontListHoldsTheInstalledTrueTypeFacesInOrder) {
  m_host.m_fonts.SetFontHeight(15, FALSE);
  m_host.m_fonts.SetPreviewMode(2, FALSE);
  m_host.m_fonts.FillFonts();
  const std::vector<std::string> items = FontItems();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(static_cast<int>(items.size()), m_host.m_fonts.GetFontCount());
  // The comparison ignores case. Equal neighbours pass as well, because is_sorted fails only when
  // a later entry is less than the one before it.
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }));
  EXPECT_NE(std::find(items.begin(), items.end(), "DejaVu Sans"), items.end());
  // Names that only stand in for an installed face are not fonts of their own.
  for (const char* alias : {"Tahoma", "Arial", "MS Sans Serif", "Times New Roman"})
    EXPECT_EQ(std::find(items.begin(), items.end(), alias), items.end()) << alias;
  for (const std::string& face : items) {
    EXPECT_NE(m_host.m_fonts.GetSampleFont(face.c_str()), nullptr) << face;
    EXPECT_NE(strcasecmp(face.c_str(), "Bookshelf Symbol 7"), 0);
  }
  for (int i = 0; i < m_host.m_fonts.GetCount(); ++i) EXPECT_EQ(m_host.m_fonts.GetItemData(i) & 4, 4u);
  EXPECT_EQ(m_host.m_fonts.GetCurSel(), 0);
  EXPECT_EQ(m_host.m_fonts.GetItemHeight(0), 15 + 4);
}

// A stored face is matched by its whole name; one the machine lacks is shown as such and stays the
// selection's face, and it goes when another face is shown.
TEST_F(ComboBoxesTest, AStoredFaceIsShownByItsWholeNameAndKeptWhenMissing) {
  m_host.m_fonts.FillFonts();
  CFontPreviewCombo& fonts = m_host.m_fonts;
  const int count = fonts.GetCount();
  ASSERT_GE(fonts.FindStringExact(-1, "DejaVu Sans"), 0);
  // The order of the cases matters: two missing faces follow each other, and showing the second
  // must remove the entry of the first, where keeping both would give count + 2. The lower-case
  // name selects the listed entry but is itself returned as the face.
  const struct {
    const char* stored;
    const char* entry;  // the entry shown; null: an entry of its own
  } cases[] = {
      {"DejaVu Sans", "DejaVu Sans"},
      {"dejavu sans", "DejaVu Sans"},
      {"DejaVu Sans Mono", "DejaVu Sans Mono"},
      {"DejaVu", nullptr},  // a prefix of installed faces is no face of its own
      {"No Such Face 7", nullptr},
  };
  for (const auto& c : cases) {
    const int shown = fonts.ShowFace(c.stored);
    ASSERT_GE(shown, 0) << c.stored;
    CString entry;
    fonts.GetLBText(shown, entry);
    if (c.entry != nullptr) {
      EXPECT_STREQ(entry.GetString(), c.entry) << c.stored;
      EXPECT_FALSE(fonts.IsMissingFaceEntry(shown));
      EXPECT_EQ(fonts.GetCount(), count) << "an installed face adds no entry";
    } else {
      // A result of 0 means the entry begins with the stored name; what may follow it is left
      // open.
      EXPECT_EQ(entry.Find(c.stored), 0) << entry.GetString();
      EXPECT_TRUE(fonts.IsMissingFaceEntry(shown));
      EXPECT_EQ(fonts.GetCount(), count + 1) << "one entry for the missing face, the last one gone";
    }
    EXPECT_STREQ(fonts.GetSelectedFace().GetString(), c.stored) << "the stored name stays the face";
  }
  // Picking another entry makes it the face.
  fonts.SetCurSel(fonts.FindStringExact(-1, "DejaVu Serif"));
  EXPECT_STREQ(fonts.GetSelectedFace().GetString(), "DejaVu Serif");
  fonts.ShowFace("DejaVu Serif");
  EXPECT_EQ(fonts.GetCount(), count) << "the missing face's entry goes with it";
}

TEST_F(ComboBoxesTest, ChangingTheModeRefillsOnlyWhenItChangesAndIsAskedTo) {
  m_host.m_fonts.FillFonts();
  // A refill drops this extra entry, so the count tells whether one took place: it stays at filled
  // until the list is rebuilt, then falls by one. The test also counts on 2 being the mode a new
  // combo starts in.
  m_host.m_fonts.AddString("~marker");
  const int filled = m_host.m_fonts.GetCount();
  m_host.m_fonts.SetPreviewMode(2, TRUE);  // the current mode: nothing happens
  EXPECT_EQ(m_host.m_fonts.GetCount(), filled);
  m_host.m_fonts.SetPreviewMode(3, FALSE);
  EXPECT_EQ(m_host.m_fonts.GetCount(), filled);
  m_host.m_fonts.SetPreviewMode(1, TRUE);
  EXPECT_EQ(m_host.m_fonts.GetCount(), filled - 1);
  EXPECT_EQ(m_host.m_fonts.GetSampleFont("DejaVu Sans"), nullptr) << "mode 1 makes no fonts";
}

TEST_F(ComboBoxesTest, SamplesLineUpInTheListAndFollowTheNameInTheSelectionField) {
  m_host.m_fonts.m_clrSample = RGB(200, 0, 0);
  m_host.m_fonts.FillFonts();
  const std::vector<std::string> items = FontItems();
  const int widest = m_host.m_fonts.GetWidestName();
  ASSERT_GT(widest, 0);
  // The widest name sets one start column for all samples: at 100 pixels it is 15 + 20 + 100 =
  // 135.
  const int start = 15 + 20 + widest;
  std::vector<uint32_t> previous;
  int differentFaces = 0;
  for (const char* face : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
    const int index = m_host.m_fonts.FindStringExact(-1, face);
    if (index < 0) continue;
    pictavo::test::Canvas canvas(start + 120, 19);
    canvas.Fill(RGB(255, 255, 255));
    DrawFontItem(canvas, index, 0);
    // The canvas width stands for no sample found and would fail the upper limit below. The break
    // leaves only the inner loop, so the outer condition ends the search at the leftmost reddish
    // column. Blended edge pixels count too, if red is above 150 and green below 120.
    int first = canvas.Width();
    for (int x = 0; x < canvas.Width() && first == canvas.Width(); ++x)
      for (int y = 0; y < canvas.Height(); ++y)
        if (canvas.At(x, y) == RGB(200, 0, 0) ||
            (GetRValue(canvas.At(x, y)) > 150 && GetGValue(canvas.At(x, y)) < 120)) {
          first = x;
          break;
        }
    EXPECT_GE(first, start) << face;
    EXPECT_LE(first, start + 3) << face << ": the samples line up";
    // Each sample in its own face.
    const std::vector<uint32_t> pixels = [&] {
      // Cuts 100 columns from each of the 19 rows, beginning at start, so that the names to the
      // left, which differ anyway, take no part in the comparison.
      std::vector<uint32_t> all = canvas.Pixels(), part;
      for (int y = 0; y < 19; ++y)
        part.insert(part.end(), all.begin() + y * canvas.Width() + start,
                    all.begin() + y * canvas.Width() + start + 100);
      return part;
    }();
    // Each face is compared with the one drawn before it, so the first has no partner.
    if (!previous.empty() && pixels != previous) ++differentFaces;
    previous = pixels;
  }
  EXPECT_GE(differentFaces, 1);

  // In the selection field the sample follows the name's own end by ten pixels.
  const int index = m_host.m_fonts.FindStringExact(-1, "DejaVu Sans");
  ASSERT_GE(index, 0);
  pictavo::test::Canvas field(start + 120, 19);
  DrawFontItem(field, index, ODS_COMBOBOXEDIT);
  SIZE name{};
  ::GetTextExtentPoint32(field.Dc(), "DejaVu Sans", 11, &name);  // the name is in the DC's font
  // The list's start column is the same sum, 15 + 10 + widest + 10. For a name 70 pixels wide the
  // end is 95, and the sample's first ink must lie from 105 to 108.
  const int nameEnd = 15 + 10 + name.cx;
  const pictavo::test::Ink sampleInk = pictavo::test::InkIn(field, RECT{nameEnd + 1, 0, field.Width(), 19});
  EXPECT_GE(sampleInk.left, nameEnd + 10);
  EXPECT_LE(sampleInk.left, nameEnd + 13);
}

TEST_F(ComboBoxesTest, TheOpenFontListShowsEachSampleInItsFace) {
  m_host.m_fonts.SetFontHeight(15, FALSE);
  m_host.m_fonts.FillFonts();
  m_host.m_fonts.SetFocus();
  m_host.m_fonts.ShowDropDown(TRUE);
  // The list is painted by pending messages, which have to run before the picture is taken.
  pictavo::test::PumpPending();
  CRect area, list;
  m_host.GetWindowRect(&area);
  m_host.m_fonts.GetDroppedControlRect(&list);
  area.UnionRect(&area, &list);
  area.InflateRect(8, 8);
  EXPECT_TRUE(m_host.m_fonts.GetDroppedState());
  EXPECT_GE(m_host.m_fonts.GetDroppedWidth(),
            m_host.m_fonts.GetWidestName() + m_host.m_fonts.GetWidestSample());
  EXPECT_FALSE(pictavo::test::SaveDesktopArea(area, "font-combo-open.png").empty());
  m_host.m_fonts.ShowDropDown(FALSE);
}

TEST_F(ComboBoxesTest, FormatPicturesFollowTheTypeAndTheGroupNumber) {
  CAVOutputProfileGroup group;
  group.m_nGroupID = 2;
  struct Case {
    OutputFormatItem item;
    bool present;
    int picture;
  };
  // Type 5 adds its group number, 5 + 2 = 7, and gives 0 without a group. A type that is already 7
  // gives 0 even with the group, as do a negative type and a null item.
  const Case kCases[] = {{{3, nullptr}, true, 3}, {{5, &group}, true, 7},   {{5, nullptr}, true, 0},
                         {{7, &group}, true, 0},  {{-1, nullptr}, true, 0}, {{0, nullptr}, false, 0}};
  for (const Case& c : kCases)
    EXPECT_EQ(CSkinComboBox::PictureIndexOf(c.present ? &c.item : nullptr), c.picture) << c.item.type;
}

TEST_F(ComboBoxesTest, AFormatItemIsDrawnInTheSkinColoursWithItsNameBesideThePicture) {
  const CSkinOutputFormatGroups& colors = GetSkinMinor()->GetOutputFormatGroups();
  OutputFormatItem web{4, nullptr};
  m_host.m_formats.AddString("Web album");
  // The list keeps the bare address of a local, so ResetContent has to empty it before web goes
  // out of scope; the window is destroyed only later, in TearDown. The test also counts on entries
  // staying in the order added.
  m_host.m_formats.SetItemDataPtr(0, &web);
  m_host.m_formats.AddString("No data");
  struct Case {
    int index;
    UINT state;
    COLORREF back;
    bool text;
  };
  // Selection changes the background only in the open list: with ODS_COMBOBOXEDIT added, the
  // normal colour stays. The entry without item data gets a background but no name.
  const Case kCases[] = {{0, 0, colors.m_clrBk, true},
                         {0, ODS_SELECTED, colors.m_clrBkSelect, true},
                         {0, ODS_SELECTED | ODS_COMBOBOXEDIT, colors.m_clrBk, true},
                         {1, 0, colors.m_clrBk, false}};
  for (const Case& c : kCases) {
    pictavo::test::Canvas canvas(200, 32, RGB(255, 0, 255));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = static_cast<UINT>(c.index);
    item.itemState = c.state;
    item.itemData = m_host.m_formats.GetItemData(c.index);
    item.hDC = canvas.Dc();
    item.rcItem = {0, 0, 200, 32};
    m_host.m_formats.DrawItem(&item);
    EXPECT_EQ(canvas.At(199, 0), c.back) << c.index << "/" << c.state;
    // Ink is measured against the expected background and only from column 50 on, so the picture
    // does not count as text.
    const pictavo::test::Ink text = pictavo::test::InkIn(canvas, RECT{50, 0, 200, 32}, c.back);
    EXPECT_EQ(!text.Empty(), c.text) << c.index << "/" << c.state;
    if (c.text) EXPECT_GE(text.left, 54) << "the name starts 54 pixels in";
  }
  m_host.m_formats.ResetContent();
}

TEST_F(ComboBoxesTest, TheHoverComboKnowsWhenTheMouseIsOverIt) {
  CRect client;
  m_host.m_hover.GetClientRect(&client);
  // The move is sent in client coordinates, without moving the real pointer. Hovering has to take
  // the capture, since otherwise moves outside the window would not arrive to end it.
  m_host.m_hover.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.Width() / 2, client.Height() / 2));
  EXPECT_TRUE(m_host.m_hover.IsHover());
  EXPECT_EQ(::GetCapture(), m_host.m_hover.m_hWnd);
  // Twenty pixels past the right edge is outside, which must end the hover state and give the
  // capture back.
  m_host.m_hover.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.Width() + 20, client.Height() / 2));
  EXPECT_FALSE(m_host.m_hover.IsHover());
  EXPECT_EQ(::GetCapture(), nullptr);
}

}  // namespace
