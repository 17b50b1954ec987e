/*
 * Tests menu templates from two sides: the shipped files must be complete, well laid out and
 * distinct, and a small built-in template is broken in one way after another to see that the
 * parser refuses it with a telling message. Text cases go straight to ParseMenuTemplate, while
 * file and picture cases go through CDVDMenu, which needs a template set before it can lay out or
 * draw. The last two tests form a pair: one starts the other in child processes and compares their
 * peak memory, with environment variables choosing the template and the kind of picture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "modules/xml/DVDMenu.h"
#include "modules/xml/MenuTemplate.h"
#include "modules/xml/XMLParse.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "tests/modules/xml/MenuFixtures.h"
#include "tests/modules/xml/XmlFixtures.h"
#include "tests/support/TestInChild.h"

namespace {

using pictavo::menu::ParseMenuTemplate;

// Shared edges count as inside. Since right and bottom are exclusive, a rectangle ending at 768
// still fits a screen 768 wide.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// IntersectRect reports FALSE for an empty intersection, so rectangles that merely touch, such as
// one ending at x 100 and one starting there, do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
  RECT both;
  return IntersectRect(&both, &a, &b) != FALSE;
}

// The template catalogue reads four things through the XML reader; each shipped template has
// them, and its preview picture is where they say.
TEST(ShippedTemplates, CatalogueFieldsAndPreviewPicture) {
  for (const char* name : menutest::kShippedTemplates) {
    const std::string path = menutest::TemplateFolder() + "/" + name;
    CXMLParse xml;
    ASSERT_TRUE(xml.InitXMLParse(CString(path))) << name;
    CString title, folder, preview, description;
    EXPECT_TRUE(xml.GetElementText("//menu", title)) << name;
    EXPECT_TRUE(xml.GetElementAttribute("//menu", "folder", folder)) << name;
    EXPECT_TRUE(xml.GetElementText("//preview_image", preview)) << name;
    EXPECT_TRUE(xml.GetElementText("//description", description)) << name;
    EXPECT_FALSE(title.IsEmpty()) << name;
    EXPECT_LT(title.GetLength(), 100) << name;
    EXPECT_LT(description.GetLength(), 1024) << name;
    // The picture's path is the template folder, then the menu's folder attribute, then the
    // preview name, so a wrong folder attribute fails here even when the picture itself exists.
    EXPECT_TRUE(std::filesystem::is_regular_file(menutest::TemplateFolder() + "/" + folder.Str() + "/" +
                                                 preview.Str()))
        << name;
  }
}

// Every entry lies on the screen and no two things a viewer picks overlap.
TEST(ShippedTemplates, LayoutsAreSane) {
  // Template coordinates are in the 768 x 576 page, whatever screen the menu is later scaled to.
  const RECT screen{0, 0, 768, 576};
  for (const char* name : menutest::kShippedTemplates) {
    std::string error;
    const auto t = pictavo::menu::ReadMenuTemplate(menutest::TemplateFolder() + "/" + name, error);
    ASSERT_TRUE(t) << name << ": " << error;
    EXPECT_GE(t->slots.size(), 4u) << name;
    EXPECT_LE(t->slots.size(), 8u) << name;
    // The position in this list is the number that failures print: 0 is the title, 1 and 2 the
    // buttons, then thumbnail and text in turn for each slot. So #5 is the second slot's
    // thumbnail, and a page index, if the template has one, comes last.
    std::vector<RECT> picked = {t->title.rect, t->buttons[0].rect, t->buttons[1].rect};
    for (const auto& slot : t->slots) {
      picked.push_back(slot.thumbnail);
      picked.push_back(slot.text);
      // The number's point is left out of the list because it has to lie on its thumbnail.
      EXPECT_TRUE(PtInRect(&slot.thumbnail, slot.index)) << name << ": the number sits on the thumbnail";
    }
    if (t->pageIndex) picked.push_back(t->pageIndex->rect);
    for (size_t i = 0; i < picked.size(); ++i) {
      EXPECT_TRUE(Inside(picked[i], screen)) << name << " #" << i;
      // Starting at i + 1 compares each pair once and no rectangle with itself.
      for (size_t j = i + 1; j < picked.size(); ++j)
        EXPECT_FALSE(Overlap(picked[i], picked[j])) << name << " #" << i << "/" << j;
    }
  }
}

TEST(ShippedTemplates, AreDistinct) {
  std::vector<std::string> names, folders;
  for (const char* name : menutest::kShippedTemplates) {
    std::string error;
    const auto t = pictavo::menu::ReadMenuTemplate(menutest::TemplateFolder() + "/" + name, error);
    ASSERT_TRUE(t) << error;
    // The comparison comes before the push below, so a template is held against the earlier ones
    // and not against itself.
    for (const auto& seen : names) EXPECT_NE(seen, t->name);
    for (const auto& seen : folders) EXPECT_NE(seen, t->folder);
    names.push_back(t->name);
    folders.push_back(t->folder);
  }
}

// A minimal valid template; the cases below break one thing each.
constexpr char kMinimal[] = R"(<dvd_menu version="1">
  <menu folder="m">Minimal</menu>
  <title x="10" y="10" width="300" height="40"/>
  <albums><album><thumbnail x="10" y="100" width="80" height="60"/><text x="100" y="110" width="200" height="30"/><index x="12" y="102"/></album></albums>
  <button id="0" x="10" y="500" width="40" height="40"/>
  <button id="1" x="700" y="500" width="40" height="40"/>
</dvd_menu>)";

// Changes the first match only. A pattern that is not found is recorded as a failure and the text
// comes back unchanged, so an edit to kMinimal cannot quietly turn a damage case into a test of
// the intact template.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// kMinimal has no motion, page number, decoration or title alignment, so the values checked here
// are the ones the parser fills in itself, such as 10 seconds.
TEST(MenuTemplate, MinimalTemplateTakesDefaults) {
  std::string error;
  const auto t = ParseMenuTemplate(kMinimal, error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->name, "Minimal");
  EXPECT_EQ(t->seconds, 10);
  EXPECT_EQ(t->slots.size(), 1u);
  EXPECT_FALSE(t->pageIndex);
  EXPECT_EQ(t->title.align, pictavo::menu::Align::kCenter);
  EXPECT_TRUE(t->shapes.empty());
}

TEST(MenuTemplate, DamagedTemplatesSayWhatIsWrong) {
  const std::string good = kMinimal;
  struct Case {
    std::string text;
    const char* mentions;
  };
  // Each case pairs a damaged text with words its error must contain. The root case renames both
  // the opening and the closing tag, as one alone would be unreadable XML and never reach the
  // check of the root's name. The thumbnail moved to x 740 is 80 wide and so ends at 820, past the
  // 768 edge, while a shape is refused for lying entirely off the screen, as at x 900. Texts put
  // directly below <albums> carry the style under test, ahead of the intact <album>.
  const Case cases[] = {
      {"", "not readable XML"},
      {good.substr(0, good.size() / 2), "not readable XML"},
      {Replace(Replace(good, "<dvd_menu ", "<menu_template "), "</dvd_menu>", "</menu_template>"),
       "root element"},
      {Replace(good, "version=\"1\"", "version=\"2\""), "version 2"},
      {Replace(good, "version=\"1\"", ""), "missing version"},
      {Replace(good, "<menu folder=\"m\">Minimal</menu>", ""), "missing <menu>"},
      {Replace(good, ">Minimal<", "><"), "no name"},
      {Replace(good, "<title x=\"10\"", "<title x=\"ten\""), "x is not a whole number"},
      {Replace(good, "width=\"300\"", "width=\"0\""), "width 0"},
      {Replace(good, "<thumbnail x=\"10\"", "<thumbnail x=\"740\""), "within the 768 x 576 screen"},
      {Replace(good, "<album><thumbnail", "<album><thumb"), "missing <thumbnail>"},
      {Replace(good, "<button id=\"1\"", "<button id=\"0\""), "given twice"},
      {Replace(good, "<button id=\"1\" x=\"700\" y=\"500\" width=\"40\" height=\"40\"/>", ""),
       "button id=\"1\""},
      {Replace(good, "<button id=\"1\"", "<button id=\"2\""), "id 2"},
      {Replace(good, "<albums>", "<albums><text size=\"0\"/>"), "size 0"},
      {Replace(good, "<albums>", "<albums><text color=\"#12345\"/>"), "not a colour"},
      {Replace(good, "<albums>", "<albums><text align=\"middle\"/>"), "align"},
      {Replace(good, "<albums>", "<albums><text shadow=\"maybe\"/>"), "shadow"},
      {Replace(good, "</dvd_menu>", "<background gradient=\"diagonal\"/></dvd_menu>"), "gradient"},
      {Replace(good, "</dvd_menu>",
               "<decoration><shape kind=\"hexagon\" x=\"0\" y=\"0\" width=\"5\" "
               "height=\"5\"/></decoration></dvd_menu>"),
       "kind"},
      {Replace(good, "</dvd_menu>",
               "<decoration><shape kind=\"rect\" x=\"900\" y=\"0\" width=\"5\" "
               "height=\"5\"/></decoration></dvd_menu>"),
       "wholly outside"},
      {Replace(good, "</dvd_menu>", "<highlight color=\"#000000\"/></dvd_menu>"), "black"},
      {Replace(good, "</dvd_menu>", "<motion seconds=\"0\"/></dvd_menu>"), "seconds 0"},
      {Replace(good,
               "<album><thumbnail x=\"10\" y=\"100\" width=\"80\" height=\"60\"/><text x=\"100\" y=\"110\" "
               "width=\"200\" height=\"30\"/><index x=\"12\" y=\"102\"/></album>",
               ""),
       "no <album>"},
  };
  // The error string is new for each case, so a message left from the case before cannot satisfy
  // the search.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseMenuTemplate(c.text, error)) << c.mentions;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << "wanted \"" << c.mentions << "\" in: " << error;
  }
}

// A template that cannot be used leaves the menu on the one it had.
TEST(MenuTemplate, DamagedFileKeepsThePreviousTemplate) {
  CDVDMenu menu;
  const std::string basic = menutest::TemplateFolder() + "/19basic.xml";
  ASSERT_TRUE(menu.SetTemplateXMLFile(basic.c_str()));
  menu.SetMenuContent(menutest::Albums(8));
  ASSERT_TRUE(menu.ParseMenu(0));
  // The page count for eight albums serves as a mark of the old layout; it must be the same after
  // each refused template.
  const int pages = menu.GetPageCount();

  // The first 120 characters end inside the <album> tag, so the file exists but is not well-formed
  // XML.
  const std::string broken = xmltest::WriteTemp("broken/menu.xml", std::string(kMinimal).substr(0, 120));
  // This one is readable and valid as a template, but no sky.bmp is written for it. With the cut
  // file and the absent one, the loop covers three separate stages at which loading fails.
  const std::string noPicture = xmltest::WriteTemp(
      "nopicture/menu.xml", Replace(kMinimal, "</dvd_menu>", "<background image=\"sky.bmp\"/></dvd_menu>"));
  for (const std::string& path : {broken, noPicture, xmltest::TempFolder().string() + "/absent.xml"}) {
    EXPECT_FALSE(menu.SetTemplateXMLFile(path.c_str())) << path;
    EXPECT_NE(menu.GetTemplateError().Find(path.c_str()), -1) << menu.GetTemplateError().GetString();
    // ChangeTemplate gets the same bad file, because it too must leave the file name, the page
    // count and the laid-out objects in place.
    menu.ChangeTemplate(path.c_str());
    EXPECT_EQ(menu.GetXMLFile(), CString(basic));
    EXPECT_EQ(menu.GetPageCount(), pages);
    EXPECT_NE(menu.GetObjectPtrList(), nullptr);
  }
}

TEST(MenuTemplate, BackgroundPictureFoundBesideTheFileOrBelowTheBasePath) {
  // A 2 x 2 picture, red on top, blue below.
  BITMAPINFO info{};
  // The negative height makes the rows run top-down, so the first two pixels in memory are the top
  // row.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Pixels of a 32-bit bitmap read 0xRRGGBB as numbers, the reverse of a COLORREF, so 0xFF0000 is
  // red here.
  const uint32_t pixels[] = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
  std::memcpy(bits, pixels, sizeof(pixels));
  const std::string text = Replace(kMinimal, "</dvd_menu>", "<background image=\"sky.bmp\"/></dvd_menu>");

  const std::string beside = xmltest::WriteTemp("beside/menu.xml", text);
  // The folder is called m because that is the folder attribute in kMinimal; pictures are looked
  // up below it.
  std::filesystem::create_directories(xmltest::TempFolder() / "beside/m");
  ASSERT_TRUE(pictavo::gdi::SaveBmpFile(picture, (xmltest::TempFolder() / "beside/m/sky.bmp").c_str()));
  // No m folder is made beside this copy, so its picture can come only from the base path.
  const std::string elsewhere = xmltest::WriteTemp("elsewhere/menu.xml", text);
  std::filesystem::create_directories(xmltest::TempFolder() / "base/m");
  ASSERT_TRUE(pictavo::gdi::SaveBmpFile(picture, (xmltest::TempFolder() / "base/m/sky.bmp").c_str()));
  DeleteObject(picture);

  for (const std::string& path : {beside, elsewhere}) {
    CDVDMenu menu;
    menu.SetBasePath(CString((xmltest::TempFolder() / "base").string()));
    ASSERT_TRUE(menu.SetTemplateXMLFile(path.c_str())) << menu.GetTemplateError().GetString();
    menutest::TestCanvas canvas(768, 576);
    ASSERT_TRUE(menu.Draw(canvas.Dc(), 0));
    // Both sample points avoid the seam between the colours, where scaling two rows up to 576 may
    // blend them. At x 384 they are also clear of the title, which ends at 310, and of both
    // buttons. The limits leave room for small differences in colour.
    EXPECT_EQ(GetRValue(canvas.At(384, 20)) > 200 && GetBValue(canvas.At(384, 20)) < 60, true);
    EXPECT_EQ(GetBValue(canvas.At(384, 560)) > 200 && GetRValue(canvas.At(384, 560)) < 60, true);
  }
}

// A template's picture is its own plain file: a link (to a private picture), a name that climbs
// out or is absolute, and a named pipe (which would hold the reader for ever) are no picture of it,
// and the template is refused in words.
TEST(MenuTemplate, APictureIsAPlainFileOfTheTemplatesOwn) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // The pixels are never filled in, as this test asks only whether the template is accepted.
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const std::filesystem::path root = xmltest::TempFolder() / "hostile";
  std::filesystem::create_directories(root / "m");
  // The private picture is a valid bitmap that really exists at the place ../../private.bmp leads
  // to from hostile/m. The refusals therefore come from how the picture is named or linked, not
  // from a missing or unreadable file.
  const std::string outside = (xmltest::TempFolder() / "private.bmp").string();
  ASSERT_TRUE(pictavo::gdi::SaveBmpFile(picture, outside.c_str()));
  ASSERT_TRUE(pictavo::gdi::SaveBmpFile(picture, (root / "m/own.bmp").c_str()));
  DeleteObject(picture);
  std::filesystem::create_symlink(outside, root / "m/linked.bmp");
  // Opening a pipe for reading waits until someone opens it for writing, and nobody does here, so
  // the loader has to look at the kind of file before opening it.
  ASSERT_EQ(mkfifo((root / "m/pipe.bmp").c_str(), 0600), 0);
  struct Case {
    std::string image;
    bool used;
  };
  const Case kCases[] = {
      {"own.bmp", true}, {"linked.bmp", false}, {"pipe.bmp", false}, {"../../private.bmp", false},
      {outside, false},
  };
  // own.bmp is the control: it shows that the folder and the template work, so that the other
  // names fail for their own sake.
  for (const Case& c : kCases) {
    const std::string path = xmltest::WriteTemp(
        "hostile/menu.xml",
        Replace(kMinimal, "</dvd_menu>", "<background image=\"" + c.image + "\"/></dvd_menu>"));
    CDVDMenu menu;
    EXPECT_EQ(menu.SetTemplateXMLFile(path.c_str()) != FALSE, c.used) << c.image;
    if (!c.used)
      EXPECT_NE(menu.GetTemplateError().Find("not found"), -1) << menu.GetTemplateError().GetString();
  }
  // The link and the pipe cannot be created over existing names, so they are removed for the next
  // run in the same folder.
  std::filesystem::remove_all(root);
  std::filesystem::remove(outside);
}

// A template whose background names a bitmap claiming 32768 x 32768 over a few bytes (plain
// rows, run-length) draws at once with its colours: the bitmap is refused with its own error
// before its pixels are allocated. What a process holds besides (fonts, libraries) depends on the
// machine, so the crafted picture's cost is the difference to the same template drawn with a
// small valid picture in a child of the same kind: under 8 MB, where its pixels would take 4 GB.
TEST(MenuTemplate, ABackgroundClaimingAHugeSizeIsRefusedCheaply) {
  constexpr const char* kMenus[] = {"background_header_only_32768x32768.xml",
                                    "background_rle8_32768x32768.xml"};
  // The baseline runs once, with the first menu's name, and serves both crafted menus. It loads
  // the same libraries and fonts, so the difference below is what the crafted picture costs.
  const auto small =
      pictavo::test::RunTestInChild("MenuTemplate.DrawWithCraftedBackground",
                                    {{"PICTAVO_CRAFTED_MENU", kMenus[0]}, {"PICTAVO_SMALL_PICTURES", "1"}});
  // These two are assertions because without a valid baseline the differences below would mean
  // nothing.
  ASSERT_EQ(small.status, 0) << small.output;
  ASSERT_GT(small.peakKilobytes, 0);
  for (const char* name : kMenus) {
    const auto child = pictavo::test::RunTestInChild("MenuTemplate.DrawWithCraftedBackground",
                                                     {{"PICTAVO_CRAFTED_MENU", name}});
    EXPECT_EQ(child.status, 0) << name << "\n" << child.output;
    EXPECT_GT(child.peakKilobytes, 0) << name;
    // Peaks are in kilobytes, so 8 * 1024 is 8 MB. The difference may also be negative, which
    // passes.
    EXPECT_LT(child.peakKilobytes - small.peakKilobytes, 8 * 1024)
        << name << ": peak " << child.peakKilobytes << " kB, with a small picture " << small.peakKilobytes
        << " kB";
    std::printf("%s: peak %ld kB, %+ld kB against a small picture\n", name, child.peakKilobytes,
                child.peakKilobytes - small.peakKilobytes);
  }
}

// The child of the test above: the crafted pictures, or with PICTAVO_SMALL_PICTURES small valid
// ones of the same names.
TEST(MenuTemplate, DrawWithCraftedBackground) {
  const char* name = std::getenv("PICTAVO_CRAFTED_MENU");
  // In an ordinary run the variable is not set and the test skips itself, so it does its work only
  // when started as a child.
  if (!name) GTEST_SKIP() << "runs in the child of ABackgroundClaimingAHugeSizeIsRefusedCheaply";
  const bool small = std::getenv("PICTAVO_SMALL_PICTURES") != nullptr;
  // There is no fallback here as there is in TemplateFolder: the child needs PICTAVO_SOURCE_DIR in
  // its environment to find the crafted files.
  const std::filesystem::path fuzz =
      std::filesystem::path(std::getenv("PICTAVO_SOURCE_DIR")) / "fuzz/regressions";
  const std::filesystem::path folder = xmltest::TempFolder() / "crafted";
  std::filesystem::create_directories(folder / "19basic");
  // Both branches write the same two file names, so the template and the loop at the end work
  // unchanged with either kind of picture.
  if (small) {
    // 64 x 48, the template's navy.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 64, -48, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Red 0x0E, green 0x1E and blue 0x8A, so the blue is well above the 0x30 checked after
    // drawing.
    std::fill_n(static_cast<uint32_t*>(bits), 64 * 48, 0x0E1E8Au);
    for (const char* file : {"huge.bmp", "huge_rle.bmp"})
      ASSERT_TRUE(pictavo::gdi::SaveBmpFile(picture, (folder / "19basic" / file).c_str()));
    DeleteObject(picture);
  } else {
    std::filesystem::copy_file(fuzz / "fuzz_bitmap/header_only_24bit_32768x32768.bmp",
                               folder / "19basic/huge.bmp");
    std::filesystem::copy_file(fuzz / "fuzz_bitmap/rle8_six_bytes_for_32768x32768.bmp",
                               folder / "19basic/huge_rle.bmp");
  }
  std::filesystem::copy_file(fuzz / "fuzz_dvd_menu" / name, folder / "menu.xml");

  CDVDMenu menu;
  // Setting the template must succeed even with a crafted picture, unlike with a missing one: the
  // file is there, and its refusal must not cost the menu its template.
  ASSERT_TRUE(menu.SetTemplateXMLFile((folder / "menu.xml").c_str())) << menu.GetTemplateError().GetString();
  menu.SetMenuContent(menutest::Albums(3));
  ASSERT_TRUE(menu.ParseMenu(0));
  menutest::TestCanvas canvas(768, 576);
  ASSERT_TRUE(menu.Draw(canvas.Dc(), 0));
  // The template's navy gradient (or the small picture's navy), not black.
  EXPECT_GT(GetBValue(canvas.At(5, 5)), 0x30);
  for (const char* picture : {"huge.bmp", "huge_rle.bmp"}) {
    // Clearing the last error first makes sure that the code read below was set by this load and
    // not by the drawing before it.
    SetLastError(0);
    HBITMAP loaded = pictavo::gdi::LoadBmpFile((folder / "19basic" / picture).c_str(), true);
    // The small pictures must load, which shows that a null result for the crafted ones is due to
    // their content and not to their path.
    if (small) {
      EXPECT_NE(loaded, nullptr) << picture;
      DeleteObject(loaded);
      continue;
    }
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA)) << picture;
  }
}

}  // namespace
