/*
 * Checks how template XML files become records in the global g_menuTemplates and rows of a page,
 * and how a template is then chosen for the engine g_dvdMenu. The scans read folders written below
 * a scratch folder, or the shipped data/template, and report through FakePage, whose rows and row
 * data the tests compare with the records. The row of the project's template, the default's row
 * and the file names seen are passed by reference, so scans of several folders build on one
 * another. The catalogue is global and outlives each page, so the fixture empties it after each
 * test. Later tests choose a template by name, from the catalogue, a registered folder or the
 * program's own folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/PageMenu.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Registry.h"

namespace fs = std::filesystem;

namespace {

// A page whose list box is a vector of names.
class FakePage : public CPageMenu {
 public:
  CDVDProject project;
  BOOL abort = FALSE;
  std::vector<std::string> rows;
  // Parallel to rows. The pointers are the catalogue's own records, not copies, so they hold until
  // FreeMenuTemplateList runs and the page must not free them.
  std::vector<DVDMenuTemplateInfo*> rowData;
  // Stays -1 until a row is selected, so a test can tell "none" from row 0.
  int selected = -1;
  bool finished = false;

 protected:
  CDVDProject* GetProject() override { return &project; }
  BOOL IsAborting() const override { return abort; }
  // Returns the new row's index, as a list box does. The null pushed here keeps rowData as long as
  // rows until SetTemplateRowData fills the slot; that method does not check the index, so it
  // needs one returned from here.
  int AddTemplateRow(LPCTSTR name) override {
    rows.emplace_back(name);
    rowData.push_back(nullptr);
    return static_cast<int>(rows.size()) - 1;
  }
  void SetTemplateRowData(int row, DVDMenuTemplateInfo* info) override { rowData[row] = info; }
  int GetTemplateRowCount() const override { return static_cast<int>(rows.size()); }
  void SelectTemplateRow(int row) override { selected = row; }
  void OnTemplateScanFinished() override { finished = true; }
};

std::string SourceTemplates() {
  // The checkout's root is read from the environment at run time, so PICTAVO_SOURCE_DIR has to be
  // set for whoever starts these tests.
  return std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data/template";
}

class MenuTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests, and runs side by side, out of each other's
    // folders.
    m_root = fs::temp_directory_path() / ("menu_templates_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_root);
  }
  void TearDown() override {
    // Without this the next test would start with this one's records, and the checks on the
    // catalogue's size, such as the one for 0 before a job, would fail.
    FreeMenuTemplateList();
    fs::remove_all(m_root);
  }
  // A template named `title` in `folder`, its preview copied from the shipped basic template.
  std::string Write(const std::string& folder, const std::string& file, const std::string& title,
                    const std::string& description = "About it", bool preview = true) {
    const fs::path dir = m_root / folder;
    // Made even when no preview is wanted: the XML names preview.bmp either way, so that case is a
    // picture that is missing, not one left unnamed.
    fs::create_directories(dir / "pics");
    if (preview)
      fs::copy_file(SourceTemplates() + "/19basic/preview.bmp", dir / "pics/preview.bmp",
                    fs::copy_options::overwrite_existing);
    // The title goes in unescaped, which lets a test write a file that does not parse by passing
    // "<unclosed" as the title.
    std::ofstream(dir / file) << "<?xml version=\"1.0\"?><dvd_menu><menu folder=\"pics\">" << title
                              << "</menu><preview_image>preview.bmp</preview_image><description>"
                              << description << "</description></dvd_menu>";
    return (dir / file).string();
  }
  std::string Folder(const std::string& name) const { return (m_root / name).string(); }
  // Pass the same current, def and seen to a second call to go on from the first. current and def
  // are row indexes, to be set to -1 beforehand, and keep that when no file matches.
  BOOL Scan(FakePage& page, const std::string& folder, int& current, int& def, CStringArray& seen,
            CString& base) {
    return CPageMenu::ScanTemplateFolder(&page, CString(folder.c_str()), current, def, seen, base);
  }

  fs::path m_root;
};

TEST_F(MenuTemplates, ScanFillsRecordsAndLoadsPreview) {
  const std::string xml = Write("a", "one.xml", "First", "A description");
  Write("a", "broken.xml", "<unclosed");
  std::ofstream(m_root / "a" / "notes.txt") << "not a template";
  FakePage page;
  int current = -1, def = -1;
  CStringArray seen;
  // Filled beforehand to show that the scan leaves it alone when the folder does not hold the
  // project's template.
  CString base("unchanged");
  ASSERT_TRUE(Scan(page, Folder("a"), current, def, seen, base));

  ASSERT_EQ(g_menuTemplates.GetSize(), 1);
  const DVDMenuTemplateInfo* info = g_menuTemplates[0];
  EXPECT_EQ(fs::path(info->szXMLPath), fs::path(xml));
  EXPECT_STREQ(info->szName, "First");
  EXPECT_STREQ(info->szDescription, "A description");
  EXPECT_EQ(fs::path(pictavo::path::ToNative(info->szPreviewPath)), m_root / "a" / "pics" / "preview.bmp");
  ASSERT_NE(info->pPreviewImage, nullptr);
  EXPECT_TRUE(info->pPreviewImage->IsValid());
  EXPECT_EQ(page.rows, std::vector<std::string>{"First"});
  EXPECT_EQ(page.rowData[0], info);
  // The unparsable file still counts as seen.
  EXPECT_EQ(seen.GetSize(), 2);
  EXPECT_EQ(current, -1);
  EXPECT_EQ(def, -1);
  EXPECT_STREQ(base, "unchanged");
}

TEST_F(MenuTemplates, MissingPreviewKeepsEmptyPictureAndFreesCleanly) {
  Write("a", "one.xml", "No picture", "x", /*preview*/ false);
  FakePage page;
  int current = -1, def = -1;
  CStringArray seen;
  CString base;
  ASSERT_TRUE(Scan(page, Folder("a"), current, def, seen, base));
  ASSERT_EQ(g_menuTemplates.GetSize(), 1);
  // A record gets a picture object even when the file is missing, so its validity is what tells
  // the two apart, not a null pointer.
  ASSERT_NE(g_menuTemplates[0]->pPreviewImage, nullptr);
  EXPECT_FALSE(g_menuTemplates[0]->pPreviewImage->IsValid());
  EXPECT_EQ(FreeMenuTemplateList(), 1);
  EXPECT_EQ(g_menuTemplates.GetSize(), 0);
  // Freeing a catalogue that is already empty succeeds as well, which TearDown relies on after
  // this test.
  EXPECT_EQ(FreeMenuTemplateList(), 1);
  EXPECT_EQ(g_menuTemplates.GetSize(), 0);
}

TEST_F(MenuTemplates, FirstFileNameWinsAcrossFoldersAndMarksRows) {
  // Names are compared without letter case. Folder a gives two rows; in b, MINE.xml and
  // 19basic.xml are already seen, so other.xml alone is added and three rows result.
  Write("a", "Mine.xml", "Mine A");
  Write("a", "19BASIC.XML", "Basic A");
  Write("b", "MINE.xml", "Mine B");
  Write("b", "19basic.xml", "Basic B");
  Write("b", "other.xml", "Other B");
  FakePage page;
  page.project.SetMenuTemplateName("mine.XML");
  int current = -1, def = -1;
  CStringArray seen;
  CString base;
  // The trailing backslash is deliberate: base is checked below to come back without it. It also
  // has to survive the scan of b, whose MINE.xml matches the project's name too but is a
  // duplicate.
  ASSERT_TRUE(Scan(page, Folder("a") + "\\", current, def, seen, base));
  ASSERT_TRUE(Scan(page, Folder("b"), current, def, seen, base));

  // Sorted because the order in which a folder's files are met is not part of what is tested;
  // current and def are therefore checked by the name in their row, not by number.
  std::vector<std::string> names(page.rows.begin(), page.rows.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Basic A", "Mine A", "Other B"}));
  ASSERT_GE(current, 0);
  EXPECT_EQ(page.rows[current], "Mine A");
  ASSERT_GE(def, 0);
  EXPECT_EQ(page.rows[def], "Basic A");
  // The project's template folder, without its trailing separator.
  EXPECT_EQ(fs::path(pictavo::path::ToNative(base.View())), fs::path(Folder("a")));
}

TEST_F(MenuTemplates, AbortStopsTheScan) {
  Write("a", "one.xml", "One");
  FakePage page;
  page.abort = TRUE;
  int current = -1, def = -1;
  CStringArray seen;
  CString base;
  EXPECT_FALSE(Scan(page, Folder("a"), current, def, seen, base));
  EXPECT_EQ(g_menuTemplates.GetSize(), 0);
  EXPECT_TRUE(page.rows.empty());
}

TEST_F(MenuTemplates, ShippedTemplatesAreListed) {
  FakePage page;
  int current = -1, def = -1;
  CStringArray seen;
  CString base;
  ASSERT_TRUE(Scan(page, SourceTemplates(), current, def, seen, base));
  // A template added to or taken from data/template changes this count.
  ASSERT_EQ(g_menuTemplates.GetSize(), 4);
  for (INT_PTR i = 0; i < g_menuTemplates.GetSize(); ++i) {
    const DVDMenuTemplateInfo* info = g_menuTemplates[i];
    EXPECT_NE(info->szName[0], '\0') << info->szXMLPath;
    EXPECT_NE(info->szDescription[0], '\0') << info->szXMLPath;
    EXPECT_TRUE(info->pPreviewImage->IsValid()) << info->szPreviewPath;
  }
  ASSERT_GE(def, 0);
  EXPECT_EQ(page.rows[def], "Basic");
}

// One call of CopyMenuTemplateField: size is the whole field in bytes, terminator included, so
// "exact" needs 6 and is cut to "exac" at 5.
struct CutCase {
  size_t size;
  const char* text;
  const char* expected;
};
// The UTF-8 cases turn on the one byte kept for the terminator. Two two-byte characters in a field
// of 4 leave room for 3 bytes, so the second is dropped whole. "a" and the three-byte euro sign
// take 4 bytes and fit a field of 5; in a field of 4 just "a" stays. A null text gives an empty
// string.
const CutCase kCuts[] = {
    {8, "short", "short"},
    {6, "exact", "exact"},
    {5, "exact", "exac"},
    {1, "anything", ""},
    {4, "\xC3\xA9\xC3\xA9", "\xC3\xA9"},  // two-byte characters: no half character
    {5,
     "a\xE2\x82\xAC"
     "b",
     "a\xE2\x82\xAC"},  // the euro sign fits whole
    {4,
     "a\xE2\x82\xAC"
     "b",
     "a"},  // ... or not at all
    {4, nullptr, ""},
};

TEST(MenuTemplateField, CopiesCutAtWholeCharactersWithinTheField) {
  for (const auto& c : kCuts) {
    char buffer[16];
    // The filler shows writes past the field: from c.size on, each byte must still be '#'. A new
    // case's size may not exceed the 16 bytes of the buffer.
    std::memset(buffer, '#', sizeof buffer);
    CopyMenuTemplateField(buffer, c.size, c.text);
    EXPECT_STREQ(buffer, c.expected) << c.size;
    for (size_t i = c.size; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "overrun at " << i;
  }
}

TEST_F(MenuTemplates, LongTextsAreCutToTheirFields) {
  const std::string longName(150, 'n');
  const std::string longDescription(1500, 'd');
  Write("a", "long.xml", longName, longDescription);
  FakePage page;
  int current = -1, def = -1;
  CStringArray seen;
  CString base;
  ASSERT_TRUE(Scan(page, Folder("a"), current, def, seen, base));
  ASSERT_EQ(g_menuTemplates.GetSize(), 1);
  // The name field keeps 99 of the 150 bytes and the description 1023 of the 1500, each followed
  // by its terminator.
  EXPECT_EQ(std::string(g_menuTemplates[0]->szName), longName.substr(0, 99));
  EXPECT_EQ(std::string(g_menuTemplates[0]->szDescription), longDescription.substr(0, 1023));
}

TEST_F(MenuTemplates, DefaultTemplateFoundIgnoringCase) {
  EXPECT_EQ(UseDefaultMenuTemplate(), 0);  // empty catalogue
  const std::string other = Write("a", "other.xml", "Other");
  fs::copy(SourceTemplates(), m_root / "shipped", fs::copy_options::recursive);
  // Renamed so that the default's name matches in nothing but letter case; the engine must then
  // report the file under its name on disk.
  fs::rename(m_root / "shipped" / "19basic.xml", m_root / "shipped" / "19BASIC.XML");
  FakePage page;
  int current = -1, def = -1;
  CStringArray seen;
  CString base;
  ASSERT_TRUE(Scan(page, Folder("a"), current, def, seen, base));
  // A catalogue with records but without the default gives 0, just as an empty one does.
  EXPECT_EQ(UseDefaultMenuTemplate(), 0);  // no default listed: the engine keeps its template
  ASSERT_TRUE(Scan(page, Folder("shipped"), current, def, seen, base));
  ASSERT_EQ(UseDefaultMenuTemplate(), 1);
  EXPECT_EQ(fs::path(g_dvdMenu.GetXMLFile().View().data()).filename(), "19BASIC.XML");
  EXPECT_TRUE(g_dvdMenu.GetTemplateError().IsEmpty()) << g_dvdMenu.GetTemplateError().View();
}

TEST_F(MenuTemplates, FullScanTakesRegisteredFoldersOnceAndSelectsProjectTemplate) {
  setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
  Write("reg", "mine.xml", "Mine");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Talvane\\Common\\DVDMenuTemplate", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string folder = Folder("reg");
  // One folder under two values: it must be scanned once, or "Mine" would have two rows. The size
  // passed for a REG_SZ value counts the terminating null, hence the + 1.
  for (const char* value : {"DVDMenuTemplatePath1", "DVDMenuTemplatePath5"})
    RegSetValueEx(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                  static_cast<DWORD>(folder.size() + 1));
  RegCloseKey(key);

  FakePage page;
  page.project.SetMenuTemplateName("MINE.XML");
  // A null page is refused with -1; a finished scan returns 0.
  EXPECT_EQ(CPageMenu::ScanMenuTemplates(nullptr), -1);
  EXPECT_EQ(CPageMenu::ScanMenuTemplates(&page), 0);
  EXPECT_TRUE(page.finished);
  EXPECT_EQ(std::count(page.rows.begin(), page.rows.end(), "Mine"), 1);
  ASSERT_GE(page.selected, 0);
  EXPECT_EQ(page.rows[page.selected], "Mine");
  // Selecting the row must not rewrite the project's name in the file's letter case, mine.xml.
  EXPECT_STREQ(page.project.GetMenuTemplateName(), "MINE.XML");
}

// A disc job finds the project's template whether or not the menu page ever listed the
// templates, and takes the basic one only when that file is not installed, saying so.
TEST_F(MenuTemplates, JobTakesTheProjectTemplateWithoutThePage) {
  setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
  // Stands for the program's folder; the shipped templates are looked for in its "template"
  // subfolder.
  const std::string exe = Folder("exe");
  fs::create_directories(exe);
  fs::copy(SourceTemplates(), exe + "/template", fs::copy_options::recursive);
  // A registered folder's template: the party design under another name.
  const std::string reg = Folder("reg") + "/Mine.xml";
  fs::create_directories(Folder("reg"));
  fs::copy_file(SourceTemplates() + "/00party.xml", reg);
  // The design's folder goes along under its old name, since the copied XML is unchanged and just
  // its file name is new.
  fs::copy(SourceTemplates() + "/00party", Folder("reg") + "/00party", fs::copy_options::recursive);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Talvane\\Common\\DVDMenuTemplate", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string folder = Folder("reg");
  RegSetValueEx(key, "DVDMenuTemplatePath1", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                static_cast<DWORD>(folder.size() + 1));
  RegCloseKey(key);
  const std::string log = (m_root / "job.log").string();
  ASSERT_TRUE(OpenLogFile(log.c_str()));

  struct Case {
    const char* name;      // the project's template
    const char* expected;  // the file the engine then shows
    bool toldMissing;
  } cases[] = {
      {"69Vacation.xml", "69Vacation.xml", false},
      {"00PARTY.XML", "00party.xml", false},  // letter case aside
      {"mine.xml", "Mine.xml", false},        // a registered folder
      {"gone.xml", "19basic.xml", true},      // not installed: the basic one
      {"", "19basic.xml", false},
  };
  ASSERT_EQ(g_menuTemplates.GetSize(), 0);  // the page never ran
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects 64Xmas.xml, so a call that left the engine as it was would fail the next
    // check.
    g_dvdMenu.SetTemplateXMLFile((exe + "/template/64Xmas.xml").c_str());  // what an earlier job left
    EXPECT_EQ(UseProjectMenuTemplate(c.name, exe.c_str()), 1);
    EXPECT_EQ(fs::path(g_dvdMenu.GetXMLFile().View().data()).filename(), c.expected);
    // Written out first, since the log is read back through the file while it is still open.
    pictavo::log::Flush();
    std::ifstream in(log);
    const std::string lines((std::istreambuf_iterator<char>(in)), {});
    // The log grows from case to case and is read whole each time. The case's own name is part of
    // the text looked for, so the message about gone.xml does not count for another case.
    EXPECT_EQ(lines.find(std::string("DVD menu template ") + c.name +
                         " is not installed; the disc gets the basic "
                         "menu 19basic.xml.") != std::string::npos,
              c.toldMissing)
        << lines;
  }
  EXPECT_EQ(fs::path(pictavo::path::ToNative(FindMenuTemplateFile("MINE.XML", exe.c_str()).View())),
            fs::path(reg));
  // The search itself gives an empty path for a missing file; falling back to the basic template
  // is the work of UseProjectMenuTemplate.
  EXPECT_TRUE(FindMenuTemplateFile("gone.xml", exe.c_str()).IsEmpty());

  // Listed by the page, the catalogue's record is taken.
  FakePage page;
  int current = -1, def = -1;
  CStringArray seen;
  CString base;
  // The program's folder holds 69Vacation.xml in exactly the letter case asked for below, yet the
  // listed file, which differs in case, must win: the catalogue comes before the folders.
  const std::string listed = Write("listed", "69vacation.xml", "Listed");
  ASSERT_TRUE(Scan(page, Folder("listed"), current, def, seen, base));
  EXPECT_EQ(fs::path(pictavo::path::ToNative(FindMenuTemplateFile("69Vacation.xml", exe.c_str()).View())),
            fs::path(listed));
}

}  // namespace
