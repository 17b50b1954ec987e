/*
 * Tests the CFileDialog and CColorDialog classes, then the labels of the common dialogs
 * themselves. The plain tests open no window: they construct a CFileDialog and read its record, or
 * put a finished result in its buffer and take the paths out again. The fixture tests run real
 * modal dialogs, with a script or steps queued before DoModal because that call blocks until the
 * dialog closes. The last test opens the open, save, colour and folder dialogs in three locales,
 * gathers faults while each is up and reports them after it has closed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ComdlgFixture.h"
#include "platform/comdlg/BrowseForFolder.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/comdlg/DialogIds.h"
#include "platform/comdlg/FileFilter.h"
#include "tests/support/LabelFit.h"
#include "tests/support/ScopedEnv.h"

using namespace comdlg_test;
using namespace pictavo::comdlg;
using namespace std::string_literals;

namespace {

// Reads the filter back through ParseFilter, so the tests compare what the dialog would list and
// not the raw string with its embedded nulls.
std::vector<std::string> Descriptions(const CFileDialog& dialog) {
  std::vector<std::string> out;
  for (const FilterEntry& entry : ParseFilter(dialog.m_ofn.lpstrFilter)) out.push_back(entry.description);
  return out;
}

std::vector<std::string> AllPaths(const CFileDialog& dialog) {
  std::vector<std::string> paths;
  // GetNextPathName moves pos on to the next path and makes it null after the last one, which ends
  // the loop.
  for (POSITION pos = dialog.GetStartPosition(); pos;)
    paths.emplace_back(static_cast<LPCTSTR>(dialog.GetNextPathName(pos)));
  return paths;
}

// The tabs in front of an entry must not reach its description, and a filter ending in a single
// bar must still give a complete pair.
TEST(CFileDialog, FiltersWithBarsBecomeTheRecordsPairs) {
  const struct {
    const char* filter;
    std::vector<std::string> descriptions;
  } cases[] = {
      {"All Supported Project File(*.r7m;*.jvk)|*.r7m;*.jvk||", {"All Supported Project File(*.r7m;*.jvk)"}},
      {"Music Files(*.mp3;*.WMA;*.wav)|*.mp3;*.WMA;*.wav|\t\tMP3 (*.mp3)|*.mp3|Wave(*.wav)|*.wav||",
       {"Music Files(*.mp3;*.WMA;*.wav)", "MP3 (*.mp3)", "Wave(*.wav)"}},
      {"Text|*.txt|", {"Text"}},  // without the closing bars
  };
  for (const auto& c : cases) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER, c.filter);
    EXPECT_EQ(Descriptions(dialog), c.descriptions) << c.filter;
  }
}

TEST(CFileDialog, TheRecordStartsAsTheConstructorSays) {
  CFileDialog save(FALSE, "txt", "DiscImage.iso");
  EXPECT_EQ(save.m_ofn.lStructSize, sizeof(OPENFILENAME));
  EXPECT_EQ(save.m_ofn.Flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER));
  EXPECT_STREQ(save.m_ofn.lpstrFile, "DiscImage.iso");
  EXPECT_STREQ(save.m_ofn.lpstrDefExt, "txt");
  EXPECT_EQ(save.m_ofn.lpstrFilter, nullptr);
  // A size handed to the constructor goes into the record in place of sizeof.
  CFileDialog sized(TRUE, nullptr, nullptr, 0, nullptr, nullptr, 88);
  EXPECT_EQ(sized.m_ofn.lStructSize, 88u);
}

TEST(CFileDialog, ChosenPathsOneByOne) {
  // With OFN_EXPLORER a multiple choice is the folder, then the names, each ended by a null; a
  // single file is just its full path. Without it blanks separate the parts, so "/music a.mp3
  // b.mp3" gives two paths. A blank splits nothing when multiple selection is off, and the root
  // folder must give "/a", not "//a". The s suffix keeps the embedded nulls in the strings.
  const struct {
    DWORD flags;
    std::string buffer;
    std::string pathName;
    std::vector<std::string> paths;
  } cases[] = {
      {OFN_EXPLORER | OFN_ALLOWMULTISELECT,
       "/music\0a.mp3\0b.mp3\0\0"s,
       "/music",
       {"/music/a.mp3", "/music/b.mp3"}},
      {OFN_EXPLORER | OFN_ALLOWMULTISELECT, "/music/a.mp3\0\0"s, "/music/a.mp3", {"/music/a.mp3"}},
      {OFN_EXPLORER | OFN_ALLOWMULTISELECT, "/\0a\0b\0\0"s, "/", {"/a", "/b"}},
      {OFN_EXPLORER, "/music/a b.mp3\0"s, "/music/a b.mp3", {"/music/a b.mp3"}},
      {OFN_ALLOWMULTISELECT, "/music a.mp3 b.mp3\0"s, "/music a.mp3 b.mp3", {"/music/a.mp3", "/music/b.mp3"}},
  };
  for (const auto& c : cases) {
    CFileDialog dialog(TRUE);
    // The zeros beyond the copied text end the list even where a case has only one null of its
    // own.
    std::vector<char> buffer(64, '\0');
    std::copy(c.buffer.begin(), c.buffer.end(), buffer.begin());
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.m_ofn.Flags = c.flags;
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(dialog.GetPathName())), c.pathName);
    EXPECT_EQ(AllPaths(dialog), c.paths) << c.pathName;
  }
}

using CommonDialogsTest = ComdlgTest;

TEST_F(CommonDialogsTest, ASaveDialogAsTheProgramSetsItUp) {
  CFileDialog dialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Text File(*.txt)|*.txt||", CWnd::FromHandle(m_owner));
  std::vector<char> name(2048, '\0');
  dialog.m_ofn.lStructSize = 88;
  // The record now points to the test's buffer, which has to outlive the dialog: GetPathName and
  // the other getters are called after DoModal.
  dialog.m_ofn.lpstrFile = name.data();
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(name.size());
  dialog.m_ofn.lpstrInitialDir = m_root.c_str();
  // Added with |= so that the flags given to the constructor stay.
  dialog.m_ofn.Flags |= OFN_NOCHANGEDIR;
  Script("wait-window \"" + SaveTitle() + "\"\ntype Report 1\nkey Enter", SaveTitle());
  ASSERT_EQ(dialog.DoModal(), IDOK) << m_scriptFailure;
  // "Report 1" was typed without an extension, so "txt" from the constructor is added; the file
  // title is the name with that extension taken off again.
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(dialog.GetPathName())), Path("Report 1.txt"));
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(dialog.GetFileName())), "Report 1.txt");
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(dialog.GetFileExt())), "txt");
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(dialog.GetFileTitle())), "Report 1");
}

TEST_F(CommonDialogsTest, AnOpenDialogWithSeveralFiles) {
  File("music/one.mp3");
  File("music/two.WAV");
  const std::string music = Path("music");
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT,
                     "Music Files(*.mp3;*.WMA;*.wav)|*.mp3;*.WMA;*.wav|\t\tMP3 (*.mp3)|*.mp3||",
                     CWnd::FromHandle(m_owner));
  std::vector<char> name(16384, '\0');
  dialog.m_ofn.lStructSize = 88;
  dialog.m_ofn.lpstrFile = name.data();
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(name.size());
  dialog.m_ofn.lpstrInitialDir = music.c_str();
  dialog.m_ofn.Flags |= OFN_NOCHANGEDIR;
  // Shift+Tab reaches the list; Shift+End selects from the first file to the last.
  Steps()
      .Key(VK_TAB, MOD_SHIFT)
      .Key(VK_HOME)
      .Key(VK_END, MOD_SHIFT)
      .Alt(kFileDialogTemplate, kFileName)
      .Key(VK_RETURN);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(Steps().Stuck());
  // With two files chosen, the buffer's first string is the folder, so GetPathName gives that and
  // the files come from the position loop.
  EXPECT_EQ(std::string(static_cast<LPCTSTR>(dialog.GetPathName())), music);
  EXPECT_EQ(AllPaths(dialog), (std::vector<std::string>{music + "/one.mp3", music + "/two.WAV"}));
}

TEST_F(CommonDialogsTest, AColourDialogAndTheCustomColoursItKeeps) {
  CColorDialog first(RGB(10, 20, 30), CC_FULLOPEN, CWnd::FromHandle(m_owner));
  // The custom colours belong to the class and not to one dialog, which is why the added colour
  // can still be read from GetSavedCustomColors afterwards.
  EXPECT_EQ(first.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
  // The starting colour becomes a custom one; Enter away from the Add button is OK.
  Steps().Alt(kColorDialogTemplate, kColorAdd).Alt(kColorDialogTemplate, kColorBasic).Key(VK_RETURN);
  ASSERT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.GetColor(), RGB(10, 20, 30));
  EXPECT_EQ(CColorDialog::GetSavedCustomColors()[0], RGB(10, 20, 30));
  // White is an unused slot. This holds only while nothing earlier in the process has filled slot
  // 1 of the shared colours.
  EXPECT_EQ(CColorDialog::GetSavedCustomColors()[1], RGB(255, 255, 255));

  // After a cancel GetColor gives the colour the dialog was constructed with.
  CColorDialog second(0, 0, CWnd::FromHandle(m_owner));
  Steps().Key(VK_ESCAPE);
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  EXPECT_EQ(second.GetColor(), RGB(0, 0, 0));
}

// In each language a common dialog speaks, every label and button that names a key has one a
// keyboard makes, no other control of the dialog shares it (a shared one only moves the focus),
// and every word has room.
TEST_F(CommonDialogsTest, EveryDialogInEveryLanguageGivesEachLabelAKeyOfItsOwnAndRoom) {
  const std::string filter = "Images (*.jpg)\0*.jpg\0\0"s;
  std::vector<char> name(1024, '\0');
  COLORREF custom[16] = {};
  // The returned record holds pointers to filter, name and m_root, so all three have to outlive
  // the dialog call.
  const auto fileRecord = [&](DWORD flags) {
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_owner;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrInitialDir = m_root.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | flags;
    return ofn;
  };
  const struct {
    const char* what;
    std::function<void()> run;
  } dialogs[] = {
      {"open",
       [&] {
         OPENFILENAME ofn = fileRecord(OFN_READONLY);  // the read-only box shown
         GetOpenFileName(&ofn);
       }},
      {"save",
       [&] {
         OPENFILENAME ofn = fileRecord(OFN_HIDEREADONLY);
         GetSaveFileName(&ofn);
       }},
      {"colour",
       [&] {
         CHOOSECOLOR cc{};
         cc.lStructSize = sizeof cc;
         cc.hwndOwner = m_owner;
         // An array of its own, so the colours CColorDialog shares are left alone.
         cc.lpCustColors = custom;
         cc.Flags = CC_FULLOPEN;
         ChooseColor(&cc);
       }},
      {"folder",
       [&] {
         char display[MAX_PATH] = {};
         BROWSEINFO info{};
         info.hwndOwner = m_owner;
         info.pszDisplayName = display;
         info.lpszTitle = "Folder";
         info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
         // A chosen folder comes back as an item list that the caller must free; the Escape queued
         // below normally makes it null.
         if (LPITEMIDLIST chosen = SHBrowseForFolder(&info)) ILFree(chosen);
       }},
  };
  for (const char* locale : {"C.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    // Set before the dialogs open and kept for all four of them.
    const pictavo::test::ScopedEnv language("LC_ALL", locale);
    for (const auto& dialog : dialogs) {
      SCOPED_TRACE(std::string(locale) + ", " + dialog.what);
      std::vector<std::string> faults;
      // Runs inside the dialog's loop, while its windows exist. It only collects into faults,
      // which outlives the call to run.
      Steps().Then([&](HWND shown) {
        std::map<char, std::string> keys;  // key -> the text holding it
        for (HWND child = GetWindow(shown, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
          char className[32] = {};
          GetClassName(child, className, sizeof className);
          const std::string kind = className;
          const LONG style = GetWindowLong(child, GWL_STYLE);
          const std::string text = WindowText(child);
          if (!IsWindowVisible(child) || text.find('&') == std::string::npos) continue;
          // Only buttons and labels turn an ampersand into a key. An edit may hold one as plain
          // text, and a label with SS_NOPREFIX draws it as it is.
          if (kind != "Button" && (kind != "Static" || (style & SS_NOPREFIX))) continue;
          const char key = KeyOfLabel(text);
          // emplace keeps the first text stored for a key. If two labels both yield 'O', the
          // second is not added, and the fault names it together with the first.
          if (key == 0)
            faults.push_back("no key of the keyboard makes the letter of '" + text + "'");
          else if (const auto [at, added] = keys.emplace(key, text); !added)
            faults.push_back("'" + text + "' shares its key with '" + at->second + "'");
        }
        for (std::string& fault : pictavo::test::ClippedTexts(shown)) faults.push_back(std::move(fault));
      });
      Steps().Key(VK_ESCAPE);
      dialog.run();
      // Done means the label check and the Escape both ran; not Stuck means the Escape closed the
      // dialog. Without both, an empty fault list would prove nothing.
      EXPECT_TRUE(Steps().Done());
      EXPECT_FALSE(Steps().Stuck());
      for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
  }
}

}  // namespace
