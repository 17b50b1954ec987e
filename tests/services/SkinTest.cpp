// The skin: the shipped skin file read into the main and minor skin objects, the defaults that
// missing elements and attributes leave, damaged and missing skin files, reloads, and the
// window colours by kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/comctl/ImageList.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/kernel/Module.h"
#include "platform/user/Display.h"
#include "platform/user/User.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/SkinFile.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"
#include "tests/platform/kernel/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Tests that copy the shipped file into a scratch folder spell its name out for the copy and then
// load it through this constant, so the two must change together.
constexpr char kShippedSkin[] = "zel_en.xml";

// The folder that holds the data folders of the repository (skins, images ...): a program folder.
std::string DataFolder() {
  // The variable names the folder above "data"; when it is not set, "data" is looked for beside
  // the test program.
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  return std::string(source != nullptr ? source : pictavo::ExecutableFolder()) + "/data";
}

// Callers wrap both sides of a comparison in fs::path, so paths are compared element by element
// and a doubled separator makes no difference.
std::string ShippedPicture(const std::string& part) {
  return DataFolder() + "/skins/flat/" + part;
}

// A null handle, or one GetObject cannot describe, gives 0 x 0, so a missing picture shows up as a
// wrong size instead of stopping the test. The bitmap stays the caller's.
CSize SizeOf(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0) return CSize(0, 0);
  return CSize(info.bmWidth, info.bmHeight);
}

// Sizes of 0 without LR_DEFAULTSIZE load the picture at its own size, so the result is the true
// size on disk. The bitmap is freed once measured, and a path that cannot be loaded gives 0 x 0.
CSize SizeOfFile(const CString& path) {
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  const CSize size = SizeOf(bitmap);
  if (bitmap != nullptr) DeleteObject(bitmap);
  return size;
}

CSize ListSize(HIMAGELIST list) {
  // Zeroed first, so a call that fails and writes nothing still gives a defined size.
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list, &cx, &cy);
  return CSize(cx, cy);
}

// A program folder of a test with skin files of its own; "flat" is the shipped picture folder.
class SkinFolder {
 public:
  // "skins" must be made first, since creating a link does not create its parent folders. The
  // pictures are linked, not copied, so the tests must not write below "skins/flat".
  SkinFolder() {
    fs::create_directories(program / "skins");
    fs::create_directory_symlink(DataFolder() + "/skins/flat", program / "skins/flat");
  }
  void Write(const char* name, std::string_view text) {
    WriteWholeFile(program / (std::string("skins/") + name), text);
  }
  const char* Path() const { return program.Path().c_str(); }

  // Public because tests also build paths of their own from it, such as the "Lang" folder of the
  // tooltip test.
  ScratchDir program;
};

// --- The shipped skin ---------------------------------------------------------------------------

struct BarCase {
  // Labels the failures of this bar; the minor skin test also compares it with the element name
  // the skin reports for the same index.
  const char* element;
  int count;
  // The size of one button. The bars checked here have equal buttons in one row without gaps, so
  // this and the count give the size of the whole bar.
  SIZE button;
  const char* firstTip;
};

// A failed ASSERT leaves only this function, so the caller still goes on to its next bar.
void ExpectBar(const CCoolButtonBar& bar, const BarCase& c, const CString& skinFolderPath) {
  SCOPED_TRACE(c.element);
  ASSERT_TRUE(bar.IsInitialized());
  ASSERT_EQ(bar.GetButtonCount(), c.count);
  for (int i = 0; i < c.count; ++i) {
    // Button i starts where button i - 1 ends: with 44 x 36 buttons, button 1 must be (44, 0, 88,
    // 36).
    EXPECT_EQ(bar.GetButtonRect(i), CRect(i * c.button.cx, 0, (i + 1) * c.button.cx, c.button.cy)) << i;
    EXPECT_FALSE(bar.GetButtonTip(i).IsEmpty()) << i;
  }
  EXPECT_EQ(bar.GetButtonTip(0), CString(c.firstTip));
  // The index just past the last button is answered with an empty rectangle.
  EXPECT_EQ(bar.GetButtonRect(c.count), CRect());
  // Every state picture is in the skin's folder and covers exactly the buttons.
  for (int state = 0; state < CCoolButtonBar::stateCount; ++state) {
    const CString path = bar.GetStatePath(state);
    // Find must return 0, so the path has to begin with the skin's folder. A state without a
    // picture has an empty path and fails here, which makes a picture for each state part of the
    // rule.
    EXPECT_EQ(path.Find(skinFolderPath), 0) << path.GetString();
    EXPECT_EQ(SizeOfFile(path), bar.GetSize()) << path.GetString();
  }
  // For the edit bar this is 9 * 68 = 612 by 28.
  EXPECT_EQ(bar.GetSize(), CSize(c.count * c.button.cx, c.button.cy));
}

TEST(ShippedSkin, MainSkin) {
  CSkinMain skin;
  skin.Load(DataFolder().c_str(), kShippedSkin, FALSE);
  const CString folder = skin.GetSkinFolderPath();
  EXPECT_EQ(fs::path(folder.GetString()), fs::path(DataFolder() + "/skins/flat"));

  struct ColourCase {
    COLORREF got;
    COLORREF expected;
  };
  const ColourCase colours[] = {
      {skin.GetMainDlgColor(), RGB(0xF3, 0xF5, 0xF8)},
      {skin.GetOrganizePageColor(), RGB(0xF3, 0xF5, 0xF8)},
      {skin.GetMenuPageColor(), RGB(0xF1, 0xF4, 0xF8)},
      {skin.GetBurnPageColor(), RGB(0xF5, 0xF7, 0xFA)},
      {skin.GetPhotoConfigureColor(), RGB(0xEE, 0xF2, 0xF7)},
      {skin.GetTabPageColor(), RGB(0xFF, 0xFF, 0xFF)},
  };
  for (size_t i = 0; i < std::size(colours); ++i) EXPECT_EQ(colours[i].got, colours[i].expected) << i;

  const CSkinTabLook& tab = skin.GetGeneralTabControl();
  EXPECT_EQ(tab.clrNormal, RGB(0x5B, 0x6B, 0x80));
  EXPECT_EQ(tab.clrSelect, RGB(0x1D, 0x64, 0xC8));
  EXPECT_EQ(tab.dwHeightOff, 6u);
  // The selected tab's pictures start this far down the strip: 4 + 25 gives the 29 of the
  // background picture, which is checked below.
  EXPECT_EQ(tab.dwHeightDelta, 4u);
  const struct {
    // A reference to the skin's own string, so the skin must outlive this table.
    const CString& path;
    const char* file;
    CSize size;
  } pictures[] = {
      {tab.strBackground, "tab/tab_bg.bmp", {64, 29}},      {tab.strLeft, "tab/tab_left.bmp", {6, 25}},
      {tab.strMiddle, "tab/tab_middle.bmp", {8, 25}},       {tab.strRight, "tab/tab_right.bmp", {6, 25}},
      {tab.strSeparator, "tab/tab_separator.bmp", {1, 14}},
  };
  for (const auto& p : pictures) {
    EXPECT_EQ(fs::path(p.path.GetString()), fs::path(ShippedPicture(p.file)));
    EXPECT_EQ(SizeOfFile(p.path), p.size) << p.file;
  }
  // The selected tab's pictures reach the bottom of the strip from their offset.
  EXPECT_EQ(static_cast<LONG>(tab.dwHeightDelta) + SizeOfFile(tab.strLeft).cy,
            SizeOfFile(tab.strBackground).cy);

  ExpectBar(*skin.GetMainButtonBar(), {"main_button_bar", 4, {44, 36}, "New Project"}, folder);
  ExpectBar(*skin.GetAlbumButtonBar(), {"album_button", 2, {36, 28}, "New Album"}, folder);
  ExpectBar(*skin.GetEditButtonBar(), {"edit_button", 9, {68, 28}, "Add"}, folder);
  ExpectBar(*skin.GetTransitionButtonBar(), {"transition_button", 11, {52, 28}, "Add Music"}, folder);
  ExpectBar(*skin.GetBurnButtonBar(), {"burn_button", 1, {160, 60}, "Burn Now"}, folder);
  // The same 28 as in the 36 x 28 album buttons above.
  EXPECT_EQ(skin.GetAlbumButtonHeight(), 28);
}

TEST(ShippedSkin, MinorSkinBars) {
  CSkinMinor skin;
  skin.Load(DataFolder().c_str(), kShippedSkin, FALSE);
  // The rows stand in the skin's index order, because row i is compared with GetBarElement(i) and
  // GetBar(i). A row too many does not compile; a row too few leaves a null element, which fails
  // the name check.
  const BarCase bars[SKIN_MINOR_BAR_COUNT] = {
      {"album_preview_play_begin_button", 1, {32, 28}, "Play from Beginning"},
      {"album_preview_play_current_button", 1, {32, 28}, "Play from Current Photo"},
      {"album_preview_stop_button", 1, {32, 28}, "Stop"},
      {"photo_edit_navigator_button", 7, {32, 28}, "First Photo"},
      {"trans_music_audio_match_button", 2, {21, 20}, "Fit Slideshow to Music"},
      {"trans_music_slide_duration_reset_button", 1, {20, 20}, "Reset Durations"},
      {"trans_music_trans_oper_button", 3, {45, 16}, "No Transitions"},
      {"burn_page_browser_button", 1, {36, 22}, "Set Disc Image File"},
      {"burn_page_load_eject_button", 1, {36, 22}, "Load or Eject"},
      {"audio_trim_button", 7, {44, 30}, "Set Start"},
      {"encode_button", 1, {160, 60}, "Create Video"},
      {"browse_menu_template_button", 1, {36, 26}, "More Templates"},
      {"photo_edit_preview_play_button", 1, {32, 28}, "Play"},
      {"photo_edit_preview_stop_button", 1, {32, 28}, "Stop"},
      {"photo_edit_reset_button", 1, {32, 28}, "Reset"},
      {"photo_edit_reset_button", 1, {32, 28}, "Reset"},
      {"video_clips_toolbar", 3, {68, 28}, "Add"},
      {"album_preview_play_begin_button", 1, {32, 28}, "Play from Beginning"},
      {"album_preview_stop_button", 1, {32, 28}, "Stop"},
  };
  for (int i = 0; i < SKIN_MINOR_BAR_COUNT; ++i) {
    // With the name checked first, a changed order is reported as such and not just as a set of
    // wrong sizes.
    EXPECT_STREQ(CSkinMinor::GetBarElement(i), bars[i].element);
    ExpectBar(*skin.GetBar(i), bars[i], skin.GetSkinFolderPath());
  }
  // Elements that feed two bars give two objects.
  EXPECT_NE(skin.m_pPhotoEditResetButton, skin.m_pPhotoEditResetButton2);
  // Rows 2 and 18 both name album_preview_stop_button. A bar object is itself a window, so a
  // single object could not be shown in two places at once.
  EXPECT_NE(skin.m_pAlbumPreviewStopButton, skin.m_pVideoPreviewStopButton);
  // Ties a named member to its index: counted from 0, row 10 is encode_button.
  EXPECT_EQ(skin.GetBar(10), skin.m_pEncodeButton);
}

TEST(ShippedSkin, MinorSkinPictures) {
  CSkinMinor skin;
  skin.Load(DataFolder().c_str(), kShippedSkin, FALSE);
  EXPECT_EQ(skin.GetProgramFolder(), CString(DataFolder()));
  EXPECT_EQ(skin.GetSkinFileName(), CString(kShippedSkin));

  const CSkinOutputFormatGroups& formats = skin.GetOutputFormatGroups();
  EXPECT_EQ(formats.m_clrBk, RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(formats.m_clrBkSelect, RGB(0xE8, 0xF1, 0xFD));
  EXPECT_EQ(formats.m_clrText, RGB(0x34, 0x40, 0x54));
  EXPECT_EQ(formats.m_clrTextSelect, RGB(0x1D, 0x64, 0xC8));
  // The flag is down after the first load. From then on a reload leaves the four colours as they
  // are, which the reload test with a second skin checks.
  EXPECT_FALSE(formats.m_bColorsToRead);
  // Goes through the groups twice, because numbers past the count wrap round: group
  // SKIN_OUTPUT_FORMAT_COUNT must give the pictures of group 0 again.
  for (int group = 0; group < 2 * SKIN_OUTPUT_FORMAT_COUNT; ++group) {
    HBITMAP full = nullptr, small = nullptr;
    skin.GetOutputFormatGroupBitmaps(group, &full, &small);
    EXPECT_EQ(SizeOf(full), CSize(46, 30)) << group;
    EXPECT_EQ(SizeOf(small), CSize(37, 24)) << group;
    // The handles are equal, not just the pictures: the caller gets the skin's own bitmap and must
    // not delete it.
    EXPECT_EQ(full, formats.m_hBitmaps[group % SKIN_OUTPUT_FORMAT_COUNT]);
  }

  for (int index = 0; index < SKIN_DIALOG_HINT_COUNT; ++index)
    EXPECT_EQ(SizeOf(skin.GetDialogHintBitmap(index)), CSize(720, 60)) << index;
  // Hint numbers wrap at 13, so 13 gives hint 0 and 25 = 13 + 12 gives hint 12.
  EXPECT_EQ(skin.GetDialogHintBitmap(13), skin.GetDialogHintBitmap(0));
  EXPECT_EQ(skin.GetDialogHintBitmap(25), skin.GetDialogHintBitmap(12));

  const CSkinMiscBitmaps& misc = skin.GetMiscBitmaps();
  EXPECT_EQ(SizeOf(misc.m_hSortAscending), CSize(9, 6));
  EXPECT_EQ(SizeOf(misc.m_hSortDescending), CSize(9, 6));
  struct ListCase {
    HIMAGELIST list;
    CSize size;
    int images;
  };
  const ListCase lists[] = {
      {misc.m_hThumbnailFrames, {112, 86}, 3}, {misc.m_hPlaceholders, {32, 32}, 1},
      {misc.m_hSlideBadges, {11, 11}, 4},      {misc.m_hBrowserTiles, {78, 78}, 3},
      {misc.m_hSoundBadges, {13, 13}, 1},      {misc.m_hAlbumMarks, {16, 16}, 1},
      {misc.m_hMusicListIcons, {16, 16}, 3},
  };
  for (size_t i = 0; i < std::size(lists); ++i) {
    // Ends the test on a missing list, before its size and image count are asked for.
    ASSERT_NE(lists[i].list, nullptr) << i;
    EXPECT_EQ(ListSize(lists[i].list), lists[i].size) << i;
    EXPECT_EQ(ImageList_GetImageCount(lists[i].list), lists[i].images) << i;
  }
  EXPECT_EQ(SizeOf(misc.m_bmpSeekTrack), CSize(64, 6));
  EXPECT_EQ(SizeOf(misc.m_bmpSeekRange), CSize(64, 6));
  EXPECT_EQ(SizeOf(misc.m_bmpSeekThumb), CSize(11, 16));

  const CSkinAlbumList& cards = skin.GetAlbumList();
  const struct {
    const CString& path;
    const char* file;
  } albumCards[] = {
      {cards.GetNormal(), "card_normal.bmp"},
      {cards.GetSelected(), "card_selected.bmp"},
      {cards.GetGrayed(), "card_grayed.bmp"},
      {cards.GetNormalVideo(), "card_normal_video.bmp"},
      {cards.GetSelectedVideo(), "card_selected_video.bmp"},
      {cards.GetGrayedVideo(), "card_grayed_video.bmp"},
  };
  for (const auto& card : albumCards) {
    EXPECT_EQ(fs::path(card.path.GetString()),
              fs::path(ShippedPicture(std::string("album_list/") + card.file)));
    EXPECT_EQ(SizeOfFile(card.path), CSize(230, 70)) << card.file;
  }
}

// --- Defaults, damage and reloads ------------------------------------------------------------------

constexpr char kBareSkin[] = R"(<?xml version="1.0"?>
<skins>
  <skin folder="flat"/>
  <skin_minor/>
</skins>
)";

TEST(SkinDefaults, ElementsTheFileLacksKeepTheirDefaults) {
  SkinFolder folder;
  folder.Write("bare.xml", kBareSkin);
  CSkinMain main;
  main.Load(folder.Path(), "bare.xml", FALSE);
  // Zero is black. A window colour missing from the file stays zero, while the format group
  // colours further down have grey and white defaults of their own.
  EXPECT_EQ(main.GetMainDlgColor(), 0u);
  EXPECT_EQ(main.GetTabPageColor(), 0u);
  EXPECT_TRUE(main.GetGeneralTabControl().strLeft.IsEmpty());
  EXPECT_EQ(main.GetGeneralTabControl().clrNormal, 0u);
  EXPECT_EQ(main.GetGeneralTabControl().dwHeightOff, 0u);
  EXPECT_FALSE(main.GetEditButtonBar()->IsInitialized());
  EXPECT_EQ(main.GetAlbumButtonHeight(), 0);
  // The folder comes from the skin element alone, so it is set although the file gives no colours
  // or bars.
  EXPECT_EQ(fs::path(main.GetSkinFolderPath().GetString()), fs::path(folder.program / "skins/flat"));

  CSkinMinor minor;
  minor.Load(folder.Path(), "bare.xml", FALSE);
  const CSkinOutputFormatGroups& formats = minor.GetOutputFormatGroups();
  EXPECT_EQ(formats.m_clrBk, RGB(232, 232, 232));
  EXPECT_EQ(formats.m_clrBkSelect, RGB(192, 192, 192));
  EXPECT_EQ(formats.m_clrText, RGB(128, 128, 128));
  EXPECT_EQ(formats.m_clrTextSelect, RGB(255, 255, 255));
  // Starting from a value that is not null proves that the call writes null for a missing picture
  // instead of leaving the caller's variables alone.
  HBITMAP full = reinterpret_cast<HBITMAP>(1), small = reinterpret_cast<HBITMAP>(1);
  minor.GetOutputFormatGroupBitmaps(3, &full, &small);
  EXPECT_EQ(full, nullptr);
  EXPECT_EQ(small, nullptr);
  EXPECT_EQ(minor.GetDialogHintBitmap(12), nullptr);
  for (int i = 0; i < SKIN_MINOR_BAR_COUNT; ++i) EXPECT_FALSE(minor.GetBar(i)->IsInitialized()) << i;
  const CSkinAlbumList& cards = minor.GetAlbumList();
  // The list holds pointers so that the skin's own strings are looked at, without copying them.
  for (const CString* path : {&cards.GetNormal(), &cards.GetSelected(), &cards.GetGrayed(),
                              &cards.GetNormalVideo(), &cards.GetSelectedVideo(), &cards.GetGrayedVideo()})
    EXPECT_TRUE(path->IsEmpty());
  // Lists are made even without pictures; the slide badges take 11 x 11 without their first one.
  const CSkinMiscBitmaps& misc = minor.GetMiscBitmaps();
  EXPECT_EQ(ListSize(misc.m_hSlideBadges), CSize(11, 11));
  EXPECT_EQ(ImageList_GetImageCount(misc.m_hThumbnailFrames), 0);
  EXPECT_EQ(misc.m_hSortAscending, nullptr);
  EXPECT_EQ(misc.m_bmpSeekThumb.GetSafeHandle(), nullptr);
}

TEST(SkinDefaults, AlbumCards) {
  SkinFolder folder;
  // All three photo cards are named, but album_list has no folder. Without it no path is built, so
  // the photo cards stay empty, and so do the video cards that would fall back on them.
  folder.Write("nofolder.xml", R"(<skins><skin folder="flat"/>
    <album_list normal="card_normal.bmp" selected="card_selected.bmp" grayed="card_grayed.bmp"/></skins>)");
  // One case for each video card: normal_video is present but empty, selected_video is given, and
  // grayed_video is left out.
  folder.Write("novideo.xml", R"(<skins><skin folder="flat"/>
    <album_list folder="album_list" normal="card_normal.bmp" selected="card_selected.bmp" grayed="card_grayed.bmp"
                normal_video="" selected_video="card_selected_video.bmp"/></skins>)");
  CSkinMinor skin;
  skin.Load(folder.Path(), "nofolder.xml", FALSE);
  EXPECT_TRUE(skin.GetAlbumList().GetNormal().IsEmpty());
  EXPECT_TRUE(skin.GetAlbumList().GetNormalVideo().IsEmpty());
  EXPECT_TRUE(skin.GetAlbumList().GetGrayedVideo().IsEmpty());

  // The same object reads the second file, so the cards left empty by the first must now be
  // filled.
  skin.Reload(folder.Path(), "novideo.xml");
  const CSkinAlbumList& cards = skin.GetAlbumList();
  EXPECT_EQ(fs::path(cards.GetNormal().GetString()),
            fs::path(folder.program / "skins/flat/album_list/card_normal.bmp"));
  EXPECT_EQ(cards.GetNormalVideo(), cards.GetNormal()) << "an empty video card is the photo card";
  EXPECT_EQ(cards.GetGrayedVideo(), cards.GetGrayed()) << "a missing video card is the photo card";
  // A video card that is given keeps its own picture; the fallback must not replace it.
  EXPECT_NE(cards.GetSelectedVideo(), cards.GetSelected());
}

TEST(SkinDefaults, ButtonCountsAndCoordinates) {
  SkinFolder folder;
  // Both the declared count and the number of button elements are 80, more than a bar takes, so
  // the limit has to hold against each of them.
  std::string many = "<skins><skin folder=\"flat\"/><skin_minor><video_clips_toolbar button_count=\"80\">";
  for (int i = 0; i < 80; ++i)
    many += "<button id=\"" + std::to_string(i) + "\" x=\"" + std::to_string(i * 10) +
            "\" y=\"0\" width=\"10\" height=\"8\"/>";
  many +=
      "</video_clips_toolbar>"
      "<encode_button button_count=\"2\"><button id=\"0\" x=\"5\" y=\"6\"/></encode_button>"
      "<audio_trim_button button_count=\"many\"/></skin_minor></skins>";
  folder.Write("counts.xml", many);
  CSkinMinor skin;
  skin.Load(folder.Path(), "counts.xml", FALSE);
  EXPECT_EQ(skin.m_pVideoClipsToolbar->GetButtonCount(), SKIN_MINOR_MAX_BUTTONS);
  // Button 49 starts at 49 * 10 = 490: cutting off the surplus leaves the buttons before it where
  // the file put them.
  EXPECT_EQ(skin.m_pVideoClipsToolbar->GetButtonRect(49), CRect(490, 0, 500, 8));
  // The count attribute decides, not the number of button elements: two are declared and only
  // button 0 is described.
  ASSERT_EQ(skin.m_pEncodeButton->GetButtonCount(), 2);
  // The right and bottom edges are x + width and y + height. With both sizes missing they are 5 +
  // 0 and 6 + 0, so the position is kept and the area is empty.
  EXPECT_EQ(skin.m_pEncodeButton->GetButtonRect(0), CRect(5, 6, 5, 6)) << "no width or height: empty";
  EXPECT_EQ(skin.m_pEncodeButton->GetButtonRect(1), CRect()) << "no button element: empty";
  // The element names no folder and no picture, so the bar is set up with buttons but without a
  // path.
  EXPECT_TRUE(skin.m_pEncodeButton->GetStatePath(CCoolButtonBar::stateNormal).IsEmpty());
  EXPECT_FALSE(skin.m_pAudioTrimButton->IsInitialized()) << "a count that is no number leaves the bar alone";
}

TEST(SkinDefaults, DamagedOrMissingSkinFileChangesNothing) {
  SkinFolder folder;
  fs::copy_file(DataFolder() + "/skins/zel_en.xml", folder.program / "skins/zel_en.xml");
  // The text breaks off inside a tag, after a folder and a black main_dlg. A reader that stored
  // values while still parsing would show up below as a changed window colour.
  folder.Write("damaged.xml", "<skins><skin folder=\"flat\"/><window_color main_dlg=\"#000000\"");
  // Well-formed, but a page rather than a skin.
  folder.Write("page.xml", "<html><skins><skin folder=\"flat\"/></skins></html>");

  // "gone.xml" is never written, so it stands for the missing file. Each round makes new skin
  // objects, so no file's result depends on the one before.
  for (const char* file : {"damaged.xml", "gone.xml", "page.xml"}) {
    SCOPED_TRACE(file);
    CSkinMain main;
    CSkinMinor minor;
    EXPECT_FALSE(main.Load(folder.Path(), file, FALSE));
    EXPECT_FALSE(minor.Load(folder.Path(), file, FALSE));
    EXPECT_TRUE(main.GetSkinFolderPath().IsEmpty());
    EXPECT_FALSE(main.GetEditButtonBar()->IsInitialized());
    // The file name is recorded only for a skin that was read.
    EXPECT_TRUE(minor.GetSkinFileName().IsEmpty());
    // A failed load does not even make the image lists, whereas a readable skin without pictures
    // gets empty ones.
    EXPECT_EQ(minor.GetMiscBitmaps().m_hThumbnailFrames, nullptr);

    // The same two objects are used again: a failed Load must leave them fit for a good one.
    EXPECT_TRUE(main.Load(folder.Path(), kShippedSkin, FALSE));
    EXPECT_TRUE(minor.Load(folder.Path(), kShippedSkin, FALSE));
    const COLORREF colour = main.GetMainDlgColor();
    HBITMAP banner = minor.GetDialogHintBitmap(4);
    HBITMAP format = nullptr;
    // Either picture can be left out by passing null, as here for the small one.
    minor.GetOutputFormatGroupBitmaps(7, &format, nullptr);
    // Without these two checks, null before and null after the failed reload would compare as
    // equal and prove nothing.
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(format, nullptr);
    EXPECT_FALSE(main.Reload(folder.Path(), file));
    EXPECT_FALSE(minor.Reload(folder.Path(), file));
    EXPECT_EQ(main.GetMainDlgColor(), colour);
    // Neither the first Load nor a Reload that fails counts as a reload of the bar.
    EXPECT_EQ(main.GetEditButtonBar()->GetReloadCount(), 0);
    EXPECT_EQ(minor.GetSkinFileName(), CString(kShippedSkin));
    // The handle itself is unchanged, so the old pictures are not dropped before the new file is
    // known to be readable. Anyone still holding the handle can go on drawing with it.
    EXPECT_EQ(minor.GetDialogHintBitmap(4), banner);
    HBITMAP formatAfter = nullptr;
    minor.GetOutputFormatGroupBitmaps(7, &formatAfter, nullptr);
    EXPECT_EQ(formatAfter, format);
  }
}

// Without any skin file the windows and tab captions take the system's colours, never the black
// of colours nobody set; the album list keeps its New Album and Delete Album buttons and the
// photo list its Add, Remove ... buttons, each bar as the program's own skin gives it.
TEST(SkinDefaults, PlainColoursWhenNoSkinCanBeRead) {
  CSkinMain main;
  main.UsePlainColours(DataFolder().c_str());
  for (COLORREF colour : {main.GetMainDlgColor(), main.GetOrganizePageColor(), main.GetMenuPageColor(),
                          main.GetBurnPageColor(), main.GetPhotoConfigureColor(), main.GetTabPageColor()})
    EXPECT_EQ(colour, ::GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(main.GetGeneralTabControl().clrNormal, main.GetTabPageColor())
      << "captions readable on the strip";
  // The state pictures of both bars must lie below this folder, although no skin file was loaded
  // into this object.
  const CString own = pictavo::skin::SkinsPath(DataFolder().c_str(), "flat");
  ExpectBar(*main.GetAlbumButtonBar(), {"album_button", 2, {36, 28}, "New Album"}, own);
  ExpectBar(*main.GetEditButtonBar(), {"edit_button", 9, {68, 28}, "Add"}, own);
  // Both bars were found and read, so none is reported as unread.
  EXPECT_EQ(main.GetUnreadBars().GetSize(), 0);

  // A normally loaded skin to compare with: positions, tips and picture paths must match it
  // exactly, so the values built in for the plain case have to follow changes to the shipped file.
  CSkinMain shipped;
  ASSERT_TRUE(shipped.Load(DataFolder().c_str(), kShippedSkin, FALSE));
  const struct {
    const char* element;
    // References to bars that belong to the two skin objects above, which must outlive the table.
    const CCoolButtonBar& plain;
    const CCoolButtonBar& skin;
  } bars[] = {{"album_button", *main.GetAlbumButtonBar(), *shipped.GetAlbumButtonBar()},
              {"edit_button", *main.GetEditButtonBar(), *shipped.GetEditButtonBar()}};
  for (const auto& bar : bars) {
    SCOPED_TRACE(bar.element);
    // Ends the test when the counts differ, so that the loop does not ask the plain bar for
    // buttons it lacks.
    ASSERT_EQ(bar.plain.GetButtonCount(), bar.skin.GetButtonCount());
    for (int i = 0; i < bar.skin.GetButtonCount(); ++i) {
      EXPECT_EQ(bar.plain.GetButtonRect(i), bar.skin.GetButtonRect(i)) << i;
      EXPECT_EQ(bar.plain.GetButtonTip(i), bar.skin.GetButtonTip(i)) << i;
    }
    for (int state = 0; state < CCoolButtonBar::stateCount; ++state)
      EXPECT_EQ(bar.plain.GetStatePath(state), bar.skin.GetStatePath(state)) << state;
  }
}

// A list view lays out its items by the frames' size: after a reload (every language switch, and
// the start-up's own check) the windows that hold the skin's lists still hold live, filled ones.
TEST(SkinReload, ImageListsStayTheSameListsRefilled) {
  CSkinMinor skin;
  skin.Load(DataFolder().c_str(), kShippedSkin, FALSE);
  // A reference, so after the reload it shows the handles the skin holds then. The two handles
  // below are copies taken before, as a window would keep them.
  const CSkinMiscBitmaps& misc = skin.GetMiscBitmaps();
  const HIMAGELIST frames = misc.m_hThumbnailFrames, badges = misc.m_hSlideBadges;
  skin.Reload(DataFolder().c_str(), kShippedSkin);
  EXPECT_EQ(misc.m_hThumbnailFrames, frames);
  EXPECT_EQ(misc.m_hSlideBadges, badges);
  EXPECT_EQ(ListSize(frames), CSize(112, 86));
  // Three and not six: the old images are taken out before the new ones are added.
  EXPECT_EQ(ImageList_GetImageCount(frames), 3);
  EXPECT_EQ(ImageList_GetImageCount(badges), 4);
}

TEST(SkinReload, BarsKeepTheirObjectsAndFormatColoursStayThoseOfTheFirstSkin) {
  SkinFolder folder;
  fs::copy_file(DataFolder() + "/skins/zel_en.xml", folder.program / "skins/zel_en.xml");
  // The second skin differs wherever the test looks: each bar has one button and only a normal
  // picture, the format colours are new, and only format group 0 has a picture. It has no
  // transition_button element at all.
  folder.Write("second.xml", R"(<skins><skin folder="flat"/>
    <edit_button folder="bars" normal="clips_normal.bmp" button_count="1">
      <button id="0" x="0" y="0" width="68" height="28" tips="Add"/></edit_button>
    <skin_minor>
      <encode_button folder="bars" normal="burn_normal.bmp" button_count="1">
        <button id="0" x="0" y="0" width="160" height="60" tips="Burn Now"/></encode_button>
      <output_format_group folder="output" bk_color="#102030" text_color="1,2,3">
        <bitmap id="0" file="format_09.bmp"/></output_format_group>
    </skin_minor></skins>)");

  CSkinMain main;
  CSkinMinor minor;
  minor.Load(folder.Path(), kShippedSkin, FALSE);
  main.Load(folder.Path(), kShippedSkin, FALSE);
  CCoolButtonBar* edit = main.GetEditButtonBar();
  CCoolButtonBar* encode = minor.m_pEncodeButton;
  // Copied by value before the reload, since the skin's own member could change under a reference.
  const COLORREF bk = minor.GetOutputFormatGroups().m_clrBk;

  minor.Reload(folder.Path(), "second.xml");
  main.Reload(folder.Path(), "second.xml");
  EXPECT_EQ(main.GetEditButtonBar(), edit);
  EXPECT_EQ(edit->GetButtonCount(), 1);
  EXPECT_EQ(edit->GetReloadCount(), 1);
  EXPECT_EQ(fs::path(edit->GetStatePath(CCoolButtonBar::stateNormal).GetString()).filename(),
            "clips_normal.bmp");
  // The first skin had a disabled picture and the second names none. The old path must be cleared,
  // or the bar would mix the pictures of two skins.
  EXPECT_TRUE(edit->GetStatePath(CCoolButtonBar::stateDisabled).IsEmpty());
  EXPECT_EQ(minor.m_pEncodeButton, encode);
  EXPECT_EQ(encode->GetReloadCount(), 1);
  EXPECT_EQ(encode->GetButtonTip(0), CString("Burn Now"));
  // The transition bar's element is gone from the second skin: it keeps the first skin's buttons.
  EXPECT_EQ(main.GetTransitionButtonBar()->GetButtonCount(), 11);
  // A bar whose element is missing is passed over completely, so its reload count does not move
  // either.
  EXPECT_EQ(main.GetTransitionButtonBar()->GetReloadCount(), 0);

  // The second skin's #102030 is ignored. Only the colours stay with the first skin; the pictures
  // checked below do follow the second.
  EXPECT_EQ(minor.GetOutputFormatGroups().m_clrBk, bk);
  EXPECT_EQ(minor.GetOutputFormatGroups().m_clrText, RGB(0x34, 0x40, 0x54));
  HBITMAP first = nullptr;
  minor.GetOutputFormatGroupBitmaps(0, &first, nullptr);
  ASSERT_NE(first, nullptr) << "group 0 comes from the second skin's file";
  HBITMAP third = nullptr;
  minor.GetOutputFormatGroupBitmaps(3, &third, nullptr);
  // Group 3 had a picture in the first skin, so null here shows that a reload also removes
  // pictures the new skin lacks.
  EXPECT_EQ(third, nullptr) << "the second skin has no picture for group 3";
}

TEST(SkinTooltips, GoThroughTheLanguageFilesDictionary) {
  SkinFolder folder;
  fs::copy_file(DataFolder() + "/skins/zel_en.xml", folder.program / "skins/zel_en.xml");
  fs::create_directories(folder.program / "Lang");
  // The keys are the English tips of the skin file. Only two are listed, so the others show what
  // happens to a tip without an entry.
  WriteWholeFile(folder.program / "Lang/lang_test.ini", "[DICTIONARY]\nRemove=Entfernen\nMore=Mehr\n");
  pictavo::shell::SetLanguageRoot(folder.program.Path());
  // The language file is a global setting, so it is kept here and put back for the tests that
  // follow.
  const CString saved = g_languageSettings.LangIniFile;
  g_languageSettings.LangIniFile = "lang_test.ini";

  CSkinMain skin;
  skin.Load(folder.Path(), kShippedSkin, FALSE);
  // Put back before the tips are checked. They must still be the translated ones, because the
  // lookup is done while the skin loads and the bar keeps the result; a later change of language
  // therefore needs a reload.
  g_languageSettings.LangIniFile = saved;
  pictavo::shell::SetLanguageRoot("");
  const CCoolButtonBar& bar = *skin.GetEditButtonBar();
  // The dictionary has no entry for this text, so it stays as the skin file has it.
  EXPECT_EQ(bar.GetButtonTip(0), CString("Add"));
  EXPECT_EQ(bar.GetButtonTip(2), CString("Entfernen"));
  EXPECT_EQ(bar.GetButtonTip(8), CString("Mehr"));
}

// --- Window colours by kind ---------------------------------------------------------------------------

TEST(SkinColors, ByKind) {
  SkinFolder folder;
  // Colours are written in three ways here: hexadecimal with #, decimal parts with commas, and
  // hexadecimal without #. "4,5,6" is RGB(4, 5, 6) and "070809" is RGB(7, 8, 9).
  folder.Write("colours.xml", R"(<skins><skin folder="flat"/>
    <window_color main_dlg="#010203" organize_page="4,5,6" menu_page="070809" burn_page="#0A0B0C"
                  photo_configure="#0D0E0F" tab_page="#101112"/></skins>)");
  // GetSkinColor takes only a kind and reads this global skin, so a local object would not do. The
  // global keeps these colours after the test.
  g_skinMain.Load(folder.Path(), "colours.xml", FALSE);
  struct Case {
    UINT kind;
    COLORREF colour;
  };
  // Kinds 1 and 2 share the organize_page colour. Kind 7 has no attribute in the file and gets a
  // fixed colour, as do unknown kinds. A COLORREF holds red in its lowest byte, so 0xF3E3D6 is
  // RGB(0xD6, 0xE3, 0xF3), the same 214, 227, 243 as for kind 7.
  const Case cases[] = {
      {0, RGB(1, 2, 3)},    {1, RGB(4, 5, 6)},      {2, RGB(4, 5, 6)},    {3, RGB(7, 8, 9)},
      {4, RGB(10, 11, 12)}, {5, RGB(13, 14, 15)},   {6, RGB(16, 17, 18)}, {7, RGB(214, 227, 243)},
      {100, 0xF3E3D6},      {0xFFFFFFFF, 0xF3E3D6},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSkinColor(c.kind), c.colour) << c.kind;
}

}  // namespace

TEST(SkinReload, AShownBarRepaintsWithTheNewPicturesInTheSameWindow) {
  // Unless the run is headless, the display must be open before the first window is created.
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  SkinFolder folder;
  fs::copy_file(DataFolder() + "/skins/zel_en.xml", folder.program / "skins/zel_en.xml");
  // The burn bar's pictures in place of the edit bar's.
  folder.Write("second.xml", R"(<skins><skin folder="flat"/>
    <edit_button folder="bars" normal="burn_normal.bmp" button_count="1">
      <button id="0" x="0" y="0" width="60" height="28" tips="Burn"/></edit_button></skins>)");
  CSkinMain main;
  main.Load(folder.Path(), kShippedSkin, FALSE);
  CCoolButtonBar* edit = main.GetEditButtonBar();

  // A page shows the bar: the bar object is the window.
  HWND host = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(edit->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 40), CWnd::FromHandle(host), 100));
  const HWND window = edit->GetSafeHwnd();
  // Carries out any pending paint first, then reads the point from the host's surface, where the
  // child bar is drawn too. Without a surface it returns CLR_INVALID, which is no picture's
  // colour.
  auto pixel = [&](int x, int y) {
    edit->UpdateWindow();
    pictavo::user::TopLevelWindow top;
    if (!pictavo::user::DescribeTopLevelWindow(host, &top) || !top.surface) return CLR_INVALID;
    return pictavo::gdi::ColorFromPixel(top.surface->Row(y)[static_cast<size_t>(x)]);
  };
  auto pictureAt = [](const std::string& file, int x, int y) {
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImage(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    // The bitmap must leave the device context before it is deleted, because a bitmap that is
    // still selected cannot be deleted properly.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return colour;
  };
  // The two pictures must differ at the point used, or the last colour check would pass without
  // any repaint. The point (30, 14) lies inside the first button of both skins, 68 x 28 and then
  // 60 x 28.
  ASSERT_NE(pictureAt(ShippedPicture("bars/clips_normal.bmp"), 30, 14),
            pictureAt(ShippedPicture("bars/burn_normal.bmp"), 30, 14));
  EXPECT_EQ(pixel(30, 14), pictureAt(ShippedPicture("bars/clips_normal.bmp"), 30, 14));

  main.Reload(folder.Path(), "second.xml");
  EXPECT_EQ(main.GetEditButtonBar(), edit);
  // The window handle must survive too, since the page that shows the bar holds on to it.
  EXPECT_EQ(edit->GetSafeHwnd(), window);
  // UpdateWindow paints only what has been marked as out of date, and the test marks nothing
  // itself. The new colour therefore proves that the reload asked for the repaint.
  EXPECT_EQ(pixel(30, 14), pictureAt(ShippedPicture("bars/burn_normal.bmp"), 30, 14));
  // The bar object belongs to the skin, so its window is closed while that object still exists,
  // and before the host that contains it.
  edit->DestroyWindow();
  DestroyWindow(host);
}
