/*
 * Drives the photo editor's text page through window messages, as typing, clicking and choosing in
 * its lists would, and then checks both its controls and the text record m_font. The page and the
 * canvas share that record: a change on the page goes into it and on to the selected text, and a
 * selection on the canvas comes back through it. OpenCanvas therefore has to run before OpenPage,
 * which links the two. PumpPending lets posted messages arrive before anything is checked. The
 * macro test at the end builds its own page inside a host window that records commands.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing/TextStyleRules.h"
#include "platform/user/Display.h"
#include "services/LanguageSettings.h"
#include "tests/editing/TextPageFixture.h"

using namespace textpagetest;

namespace {

// One list entry with a gradient brush and a fixed size. The face is put into the attribute as it
// is, so it must hold no quotes or other XML markup.
std::string Style(int id, const char* face, int bold) {
  return "<data id=\"" + std::to_string(id) + "\" face=\"" + face + "\" size=\"30\" bold=\"" +
         std::to_string(bold) +
         "\"><brush kind=\"1\" color1=\"#FF0000\" color2=\"#0000FF\" angle=\"90\"/></data>";
}

}  // namespace

// Types into each edit and checks the record at once, then sends the loss of focus and checks the
// text shown. The order of the cases matters: the empty size keeps the 48 and the lone minus keeps
// the -5 of the case just before it.
TEST_F(TextPageTest, TypedSizesAndOffsetsStayInTheSpinsRanges) {
  struct Case {
    int edit;
    const char* typed;
    int stored;         // the record's value
    const char* shown;  // the edit once left
  };
  // 500 is the spin's own top: it stays 500 (not 0, an invisible text); 520 stops at 500, not 20;
  // -5 is a fine offset and the smallest size for a size (not 291).
  const Case cases[] = {
      {IDC_TEXT_SIZE, "500", 500, "500"},
      {IDC_TEXT_SIZE, "520", 500, "500"},
      {IDC_TEXT_SIZE, "-5", 5, "5"},
      {IDC_TEXT_SIZE, "48", 48, "48"},
      {IDC_TEXT_SIZE, "", 48, "48"},  // half typed: the size stays
      {IDC_TEXT_SHADOW_X, "520", 500, "500"},
      {IDC_TEXT_SHADOW_X, "-5", -5, "-5"},
      {IDC_TEXT_SHADOW_X, "-900", -500, "-500"},
      {IDC_TEXT_SHADOW_Y, "500", 500, "500"},
      {IDC_TEXT_SHADOW_Y, "-5", -5, "-5"},
      {IDC_TEXT_SHADOW_Y, "-", -5, "-5"},
  };
  OpenPage();
  for (const Case& c : cases) {
    Type(Page(), c.edit, c.typed);
    switch (c.edit) {
      case IDC_TEXT_SIZE:
        EXPECT_EQ(m_font.nFontSize, c.stored) << c.typed;
        EXPECT_EQ(m_font.effect.nFontSize, c.stored) << c.typed;
        break;
      case IDC_TEXT_SHADOW_X:
        EXPECT_EQ(m_font.nShadowXOffset, c.stored) << c.typed;
        // The effect has a single shadow offset, which follows X. The Y edit changes only the
        // record's own nShadowYOffset.
        EXPECT_EQ(m_font.effect.nShadowOffset, c.stored) << c.typed;
        break;
      default:
        EXPECT_EQ(m_font.nShadowYOffset, c.stored) << c.typed;
    }
    // Leaving the edit is what brings its text into line with the record: after "520" the record
    // holds 500, and the edit must now read "500" too.
    SendMessage(Page(), WM_COMMAND, MAKEWPARAM(c.edit, EN_KILLFOCUS),
                reinterpret_cast<LPARAM>(GetDlgItem(Page(), c.edit)));
    EXPECT_EQ(Text(Page(), c.edit), c.shown) << c.typed;
  }
  struct Range {
    int spin, low, high;
  };
  for (const Range& r : {Range{IDC_TEXT_SIZE_SPIN, 5, 500}, Range{IDC_TEXT_SHADOW_X_SPIN, -500, 500},
                         Range{IDC_TEXT_SHADOW_Y_SPIN, -500, 500}}) {
    // None of the expected limits is 0, so a spin that does not answer the message fails the
    // checks below.
    int low = 0, high = 0;
    SendMessage(GetDlgItem(Page(), r.spin), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, r.low) << r.spin;
    EXPECT_EQ(high, r.high) << r.spin;
  }
}

// Loads lists of different lengths into the open page. Three styles select index 2, a single one
// index 0, and an empty list selects nothing and leaves the record alone. The count attribute has
// no say: claims of 1, 4 or 2000000000 change neither the number of items nor the choice.
TEST_F(TextPageTest, EffectListsSelectOnlyStylesTheyHold) {
  struct Case {
    const char* name;
    std::string xml;  // empty: no file
    int count, selected;
    const char* face;  // the record's face after loading
  };
  // The faces differ, so the face found in the record afterwards tells which style was applied.
  const std::string three =
      Style(0, "DejaVu Sans", 0) + Style(1, "Liberation Serif", 1) + Style(2, "Liberation Sans", 1);
  const Case cases[] = {
      {"missing", "", 0, LB_ERR, "kept"},
      {"three styles", "<TEXT_EFFECT count=\"3\">" + three + "</TEXT_EFFECT>", 3, 2, "Liberation Sans"},
      {"a count of two thousand million", "<TEXT_EFFECT count=\"2000000000\">" + three + "</TEXT_EFFECT>", 3,
       2, "Liberation Sans"},
      {"a count of one", "<TEXT_EFFECT count=\"1\">" + three + "</TEXT_EFFECT>", 3, 2, "Liberation Sans"},
      {"one style", "<TEXT_EFFECT count=\"4\">" + Style(0, "DejaVu Sans", 0) + "</TEXT_EFFECT>", 1, 0,
       "DejaVu Sans"},
  };
  OpenPage();
  for (const Case& c : cases) {
    const std::string path = m_folder / "effect_list.xml";
    // Removes the file of the case before, so that a case without XML really finds none.
    std::filesystem::remove(path);
    if (!c.xml.empty()) pictavo::test::WriteWholeFile(path, c.xml);
    // A marker that no style carries: it survives only if loading applied no style.
    std::strcpy(m_font.szFaceName, "kept");
    m_page->LoadEffectList(path.c_str());
    EXPECT_EQ(StyleCount(), c.count) << c.name;
    EXPECT_EQ(Selection(), c.selected) << c.name;
    EXPECT_STREQ(m_font.szFaceName, c.face) << c.name;
    if (c.count > 0) {
      char text[32] = {};
      SendMessage(GetDlgItem(Page(), IDC_TEXT_EFFECT_LIST), LB_GETTEXT, c.count - 1,
                  reinterpret_cast<LPARAM>(text));
      // The names shown count from 1 while the indexes count from 0, so the item at index 2 reads
      // "Style 3".
      EXPECT_EQ(std::string(text), "Style " + std::to_string(c.count)) << c.name;
    }
  }
}

// Stores a style index, opens a page and looks at what it selects. An index inside the list is
// used as it is, 0 included; -1, -40 and 400 fall back to index 3. The first case needs a shipped
// list of at least six styles.
TEST_F(TextPageTest, TheRememberedStyleIsChosenOnlyWhenTheListHasIt) {
  struct Case {
    int stored, selected;
  };
  // The shipped list starts on its fourth style.
  const Case cases[] = {{5, 5}, {0, 0}, {-1, 3}, {-40, 3}, {400, 3}};
  for (const Case& c : cases) {
    _DVDImageTextFont& saved = GetAppSettings()->TextFont.Font;
    saved.nEffectIndex = c.stored;
    std::strcpy(saved.szFaceName, "DejaVu Serif");
    saved.nFontSize = 44;
    // The settings have to be complete before OpenPage, because the page takes up the remembered
    // style while it opens.
    GetAppSettings()->TextFont.Save();
    OpenPage();
    EXPECT_GE(StyleCount(), 4);
    EXPECT_EQ(Selection(), c.selected) << c.stored;
    // The remembered face and size win over the style's.
    EXPECT_STREQ(m_font.szFaceName, "DejaVu Serif") << c.stored;
    EXPECT_EQ(m_font.nFontSize, 44) << c.stored;
    EXPECT_EQ(Text(Page(), IDC_TEXT_SIZE), "44") << c.stored;
    EXPECT_EQ(ComboText(Page(), IDC_TEXT_FACE), "DejaVu Serif") << c.stored;
    // Each case needs a new page, as the remembered index is read on opening. The window is
    // destroyed before its object is released.
    m_page->DestroyWindow();
    m_page.reset();
  }
}

TEST_F(TextPageTest, BoldItalicAndUnderlineSetTheTextAndItsStyle) {
  struct Case {
    int button;
    int32_t _DVDImageTextFont::*text;
    int32_t _TextEffect::*style;
  };
  const Case cases[] = {{IDC_TEXT_BOLD, &_DVDImageTextFont::bBold, &_TextEffect::bBold},
                        {IDC_TEXT_ITALIC, &_DVDImageTextFont::bItalic, &_TextEffect::bItalic},
                        {IDC_TEXT_UNDERLINE, &_DVDImageTextFont::bUnderline, &_TextEffect::bUnderline}};
  OpenPage();
  for (const Case& c : cases) {
    // On first and then off, so a button that can only set its flag fails the second pass.
    for (const int on : {1, 0}) {
      // Check sets the button's state and Click makes the page act on it, so the value stored must
      // be the state set here.
      Check(Page(), c.button, on != 0);
      Click(Page(), c.button);
      EXPECT_EQ(m_font.*c.text, on) << c.button;
      EXPECT_EQ(m_font.effect.*c.style, on) << c.button;
    }
  }
}

TEST_F(TextPageTest, ARecordFromTheCanvasIsShownWithoutBeingReadBackHalfWay) {
  OpenPage();
  // The canvas copies a selected text's style into the shared record and posts it.
  std::strcpy(m_font.effect.szFaceName, "Liberation Serif");
  m_font.effect.nFontSize = 77;
  m_font.nFontSize = 77;
  m_font.effect.bBold = m_font.bBold = 1;
  m_font.effect.bItalic = m_font.bItalic = 1;
  m_font.effect.bShadow = m_font.bShadow = 1;
  m_font.effect.nShadowOffset = 6;
  m_font.nShadowXOffset = m_font.nShadowYOffset = 6;
  // Taken right before the message, so any byte the page writes back while showing the record
  // makes the comparison fail. Filling an edit by code raises the same EN_CHANGE as typing does,
  // and a page that obeyed it would store values from controls not yet updated.
  const _DVDImageTextFont sent = m_font;
  SendMessage(Page(), WM_TEXT_FONT_CHANGED, reinterpret_cast<WPARAM>(&m_font), 0);
  EXPECT_EQ(std::memcmp(&m_font, &sent, sizeof sent), 0) << "showing the record must not change it";
  EXPECT_EQ(Text(Page(), IDC_TEXT_SIZE), "77");
  EXPECT_TRUE(Checked(Page(), IDC_TEXT_BOLD));
  EXPECT_TRUE(Checked(Page(), IDC_TEXT_ITALIC));
  // Underline is not set above, so this relies on the style chosen by OpenPage having none.
  EXPECT_FALSE(Checked(Page(), IDC_TEXT_UNDERLINE));
  EXPECT_TRUE(Checked(Page(), IDC_TEXT_SHADOW));
  EXPECT_EQ(ComboText(Page(), IDC_TEXT_FACE), "Liberation Serif");
  // A face the combo does not list shows the first one.
  std::strcpy(m_font.effect.szFaceName, "No Such Face");
  SendMessage(Page(), WM_TEXT_FONT_CHANGED, reinterpret_cast<WPARAM>(&m_font), 0);
  // Index 0 and not CB_ERR: the combo must not be left without a selection.
  EXPECT_EQ(SendMessage(GetDlgItem(Page(), IDC_TEXT_FACE), CB_GETCURSEL, 0, 0), 0);
}

// A text of an older version (its own size, alignment and shadow offsets beside different values
// in its effect) shows its own, and a change of one value writes that value alone.
TEST_F(TextPageTest, ChangingOneValueLeavesTheTextsOthersAsTheyWere) {
  OpenPage();
  // The two copies of size, shadow, offset and bold are made to disagree, so the checks below show
  // which one the page reads: 28 must appear, not the effect's 36.
  m_font.nFontSize = 28;
  m_font.effect.nFontSize = 36;
  m_font.nAlign = 1;
  m_font.bShadow = 1;
  m_font.effect.bShadow = 0;
  m_font.nShadowXOffset = m_font.nShadowYOffset = 2;
  m_font.effect.nShadowOffset = 3;
  m_font.bBold = 1;
  m_font.effect.bBold = 0;
  SendMessage(Page(), WM_TEXT_FONT_CHANGED, reinterpret_cast<WPARAM>(&m_font), 0);
  EXPECT_EQ(Text(Page(), IDC_TEXT_SIZE), "28");
  EXPECT_EQ(Text(Page(), IDC_TEXT_SHADOW_X), "2");
  EXPECT_EQ(Text(Page(), IDC_TEXT_SHADOW_Y), "2");
  EXPECT_TRUE(Checked(Page(), IDC_TEXT_SHADOW));
  EXPECT_TRUE(Checked(Page(), IDC_TEXT_BOLD));
  const _DVDImageTextFont before = m_font;
  Type(Page(), IDC_TEXT_SIZE, "30");
  EXPECT_EQ(m_font.nFontSize, 30);
  _DVDImageTextFont expected = before;
  // A typed size goes into both copies, so 28 and 36 both become 30. The other pairs must go on
  // disagreeing, such as the offsets 2 and 3.
  expected.nFontSize = expected.effect.nFontSize = 30;
  EXPECT_EQ(std::memcmp(&m_font, &expected, sizeof expected), 0) << "only the size changed";
  EXPECT_EQ(m_font.nAlign, 1);
}

// A remembered style from before the alignment could be chosen gives new texts a centred one.
TEST_F(TextPageTest, ARememberedStyleWithoutAnAlignmentCentresNewTexts) {
  // Has to be set before OpenPage, since the page fills m_font from the remembered style while it
  // opens.
  GetAppSettings()->TextFont.Font.nAlign = -1;
  OpenPage();
  EXPECT_EQ(m_font.nAlign, 1);
}

// Picks a style twice, first with nothing selected and then with a text selected, and compares
// what reaches the record. In the second pick the face and size stay with the text while the
// brush, bold and the style index come from the style.
TEST_F(TextPageTest, AStyleKeepsTheFaceAndSizeOfTheSelectedText) {
  CPhotoEditCanvas& canvas = OpenCanvas();
  OpenPage();
  ASSERT_GE(StyleCount(), 4);
  // No text selected: a style brings its face and size.
  PickStyle(1);
  EXPECT_STREQ(m_font.szFaceName, ShippedStyle(1).szFaceName);
  // The style's size is compared after clamping, because the page never takes one outside 5 to 500
  // from it.
  EXPECT_EQ(m_font.nFontSize, textstyle::ClampSize(ShippedStyle(1).nFontSize));
  EXPECT_EQ(m_font.nEffectIndex, 1);
  Click(Page(), IDC_TEXT_ADD);
  pictavo::test::PumpPending();
  // Must stop the test on failure: the cast below is only valid while the selected sprite is a
  // text.
  ASSERT_TRUE(canvas.IsTextSelected());
  auto* text = static_cast<CDVDImageText*>(canvas.GetSelectedSprite());
  Type(Page(), IDC_TEXT_SIZE, "61");
  pictavo::test::PumpPending();
  // A copy is needed, because the next pick may write to the buffer in m_font.
  const std::string face = m_font.szFaceName;
  // A selected text keeps its face and size and takes the rest of the style.
  PickStyle(2);
  EXPECT_EQ(std::string(m_font.szFaceName), face);
  EXPECT_EQ(std::string(m_font.effect.szFaceName), face);
  EXPECT_EQ(m_font.nFontSize, 61);
  EXPECT_EQ(m_font.effect.nFontSize, 61);
  EXPECT_EQ(m_font.effect.brush.nBrushType, ShippedStyle(2).brush.nBrushType);
  EXPECT_EQ(m_font.bBold, ShippedStyle(2).bBold);
  EXPECT_EQ(m_font.nEffectIndex, 2);
  // The canvas applied it to the text.
  EXPECT_EQ(text->GetDVDImageTextFont().nFontSize, 61);
  EXPECT_EQ(text->GetDVDImageTextFont().effect.brush.nBrushType, ShippedStyle(2).brush.nBrushType);
  SnapshotWindow(m_owner.m_hWnd, "photo-edit-text-page-with-canvas.png");
}

// A new text whose words are set smaller to fit across the frame (the German ones) is selected
// with that size: the Size box shows it and the shared record holds it, so a change starts there.
TEST_F(TextPageTest, TheSizeBoxShowsTheSizeANewTextWasSetTo) {
  // The language file is a global setting that other tests use too, so it is put back at the end.
  const CString saved = g_languageSettings.LangIniFile;
  CPhotoEditCanvas& canvas = OpenCanvas();
  OpenPage();
  const struct {
    const char* file;
    bool smaller;
  } cases[] = {{"lang_deu.ini", true}, {"lang_eng.ini", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    g_languageSettings.LangIniFile = c.file;
    // Starts each pass from 36 again, as the German pass leaves its smaller size in the box and in
    // the record.
    Type(Page(), IDC_TEXT_SIZE, "36");
    pictavo::test::PumpPending();
    ASSERT_TRUE(canvas.AddText());
    pictavo::test::PumpPending();
    ASSERT_TRUE(canvas.IsTextSelected());
    const int size = static_cast<const CDVDImageText*>(canvas.GetSelectedSprite())->GetFontSize();
    // Checks both directions: the German words must have been made smaller, and the English ones
    // must not.
    EXPECT_EQ(size < 36, c.smaller) << size;
    EXPECT_EQ(Text(Page(), IDC_TEXT_SIZE), std::to_string(size));
    EXPECT_EQ(m_font.nFontSize, size);
  }
  g_languageSettings.LangIniFile = saved;
}

// The first double click finds no selection and adds a text, which is then selected. The second
// finds that text and only restyles it. A new text would have become the selection, so the
// unchanged pointer shows that none was added.
TEST_F(TextPageTest, DoubleClickingAStyleAddsATextOnlyWhenNoneIsSelected) {
  CPhotoEditCanvas& canvas = OpenCanvas();
  OpenPage();
  EXPECT_EQ(canvas.GetSelectedSprite(), nullptr);
  PickStyle(0, true);
  ASSERT_TRUE(canvas.IsTextSelected());
  CDVDImageSprite* first = canvas.GetSelectedSprite();
  EXPECT_EQ(static_cast<CDVDImageText*>(first)->GetDVDImageTextFont().effect.brush.nBrushType,
            ShippedStyle(0).brush.nBrushType);
  PickStyle(3, true);
  EXPECT_EQ(canvas.GetSelectedSprite(), first) << "the selected text took the style; no new text";
}

TEST_F(TextPageTest, ObjectButtonsFollowTheCanvasSelection) {
  struct Step {
    const char* what;
    bool canvas, addText;
    bool enabled;
  };
  const Step steps[] = {{"no canvas", false, false, false},
                        {"nothing selected", true, false, false},
                        {"a text selected", true, true, true}};
  for (const Step& s : steps) {
    // The canvas comes before the page, because OpenPage links the two only if the canvas already
    // exists.
    if (s.canvas && !m_canvas) OpenCanvas();
    if (!m_page) OpenPage();
    if (s.addText) Click(Page(), IDC_TEXT_ADD);
    pictavo::test::PumpPending();
    // MFC sends this message when its message loop is idle. The test sends it itself so that the
    // buttons' states are up to date before they are read.
    SendMessage(Page(), WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(Enabled(Page(), IDC_TEXT_APPLY_ALL), s.enabled) << s.what;
    EXPECT_EQ(Enabled(Page(), IDC_TEXT_DELETE), s.enabled) << s.what;
    // This page was opened without a canvas. It has to go so that the next step opens one that is
    // linked to the canvas.
    if (!s.canvas) {
      m_page->DestroyWindow();
      m_page.reset();
    }
  }
}

// Here the page opens the brush dialog itself, so the answers are laid out in g_steps beforehand
// instead of being handed to Run. Cancel must leave the kind as it was, and OK must change it both
// in the record and in the canvas's text.
TEST_F(TextPageTest, TheBrushDialogChangesTheStyleOnlyOnOk) {
  CPhotoEditCanvas& canvas = OpenCanvas();
  OpenPage();
  Click(Page(), IDC_TEXT_ADD);
  pictavo::test::PumpPending();
  auto* text = static_cast<CDVDImageText*>(canvas.GetSelectedSprite());
  ASSERT_NE(text, nullptr);
  // The starting kind comes from the selected style, so it is read here and not written into the
  // table.
  const int before = m_font.effect.brush.nBrushType;
  struct Case {
    const char* what;
    int radio;
    WPARAM button;
    int kind;
  };
  const Case cases[] = {{"Linear Gradient, Cancel", IDC_TEXT_BRUSH_GRADIENT_RADIO, IDCANCEL, before},
                        {"Linear Gradient, OK", IDC_TEXT_BRUSH_GRADIENT_RADIO, IDOK, 1},
                        {"Texture, OK", IDC_TEXT_BRUSH_TEXTURE_RADIO, IDOK, 2}};
  for (const Case& c : cases) {
    // Cleared for each case, so that the dialog about to open is taken as a new one and given the
    // steps.
    g_dialog = nullptr;
    g_steps = [&](HWND dialog) {
      for (const int radio :
           {IDC_TEXT_BRUSH_SOLID_RADIO, IDC_TEXT_BRUSH_GRADIENT_RADIO, IDC_TEXT_BRUSH_TEXTURE_RADIO})
        Check(dialog, radio, radio == c.radio);
      Click(dialog, c.radio);
      return c.button;
    };
    Click(Page(), IDC_TEXT_BRUSH);
    pictavo::test::PumpPending();
    EXPECT_EQ(m_font.effect.brush.nBrushType, c.kind) << c.what;
    EXPECT_EQ(text->GetDVDImageTextFont().effect.brush.nBrushType, c.kind) << c.what;
    if (c.kind == 1) SnapshotWindow(Page(), "photo-edit-text-page-gradient-brush.png");
  }
}

TEST_F(TextPageTest, ThePageAsTheUserSeesIt) {
  OpenPage();
  ASSERT_GE(StyleCount(), 4);
  EXPECT_EQ(Selection(), 3);
  EXPECT_FALSE(SnapshotWindow(Page(), "photo-edit-text-page.png").empty());
  // The list scrolls sideways to the styles past the first columns.
  HWND list = GetDlgItem(Page(), IDC_TEXT_EFFECT_LIST);
  // The styles run on in columns to the right, so a first visible index above 0 shows that the
  // list moved. SB_LEFT below must bring it back to index 0.
  SendMessage(list, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_GT(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
  SnapshotWindow(Page(), "photo-edit-text-page-last-styles.png");
  SendMessage(list, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
  SnapshotWindow(Page(), "photo-edit-text-page-first-styles.png");
}

namespace {

// The photo configuration dialog's part in the macro menu: it receives the chosen command.
class CCommandHost : public CWnd {
 public:
  std::vector<UINT> m_commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // Only the command id is kept; the high word holds the notification code. Each command that
    // reaches the host is recorded, so an unexpected one would make the comparison of the lists
    // fail as well.
    m_commands.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
};

}  // namespace

// Walks the macro menu by keyboard and checks which command the page's parent receives. One Down
// takes the first entry, three Downs give 32825, and Up from the start wraps round to the last
// entry. Escape closes the menu and must send nothing.
TEST_F(TextPageTest, AMacroChosenFromTheMenuGoesToTheDialog) {
  struct Case {
    std::vector<UINT> keys;
    std::vector<UINT> commands;
  };
  const Case cases[] = {{{VK_DOWN, VK_RETURN}, {32823}},
                        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, {32825}},
                        {{VK_UP, VK_RETURN}, {32831}},
                        {{VK_ESCAPE}, {}}};
  CCommandHost host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 700, 200), nullptr, 0));
  // The host is no dialog of the fixture's: its activation must not be taken for one and given
  // the steps' Cancel.
  g_dialog = host.m_hWnd;
  host.ShowWindow(SW_SHOW);
  // Not the fixture's page, because the commands go to the parent and this one needs the recording
  // host as its parent.
  CPhotoEditOperTextPage page(&m_font);
  ASSERT_TRUE(page.Create(IDD_PHOTO_EDIT_TEXT, &host));
  page.ShowWindow(SW_SHOW);
  pictavo::test::PumpPending();
  for (const Case& c : cases) {
    // Drops what earlier cases or the opening of the page sent, so the list holds this case's
    // commands only.
    host.m_commands.clear();
    for (const UINT key : c.keys) {
      // The keys are queued before the click: the menu runs its own message loop until it is
      // closed, so nothing could be typed after Click has opened it.
      pictavo::user::InjectKey({key, true});
      pictavo::user::InjectKey({key, false});
    }
    Click(page.m_hWnd, IDC_TEXT_ADD_MACRO);
    pictavo::test::PumpPending();
    EXPECT_EQ(host.m_commands, c.commands) << c.keys.size() << " keys";
  }
  // The page goes first, since destroying the host would take its child window along.
  page.DestroyWindow();
  host.DestroyWindow();
}
