#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "modules/log/Log.h"
#include "platform/base/PlainFile.h"
#include "platform/base/StringFormat.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Ini.h"
#include "platform/res/ResourceModule.h"
#include "platform/res/Resources.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"
#include "platform/user/Menu.h"
#include "platform/user/Message.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"
#include "services/LangDate.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "tests/platform/kernel/FileTestSupport.h"

namespace {

constexpr UINT kTestDialog = 62000;
constexpr UINT kTestMenu = 62001;

std::string BinFolder() {
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  return bin != nullptr ? bin : ".";
}

// Language files of a test, in a "Lang" folder of its own; the record points at one of them.
class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() {
    std::filesystem::create_directories(folder / "Lang");
    pictavo::shell::SetLanguageRoot(folder.Path());
    pictavo::res::SetResourceRoot(BinFolder() + "/resources");
    m_savedFile = g_languageSettings.LangIniFile;
  }
  ~LanguageTest() override {
    g_languageSettings.LangIniFile = m_savedFile;
    pictavo::shell::SetLanguageRoot("");
  }
  void WriteLanguage(const char* name, std::string_view text) {
    WriteWholeFile(folder / (std::string("Lang/") + name), text);
  }
  void Use(const char* name) { g_languageSettings.LangIniFile = name; }

  ScratchDir folder;

 private:
  CString m_savedFile;
};

std::string WindowText(HWND hwnd) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

std::vector<std::string> ListItems(HWND list, UINT getCount, UINT getText) {
  std::vector<std::string> items;
  const LRESULT count = SendMessageA(list, getCount, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[256] = {};
    SendMessageA(list, getText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// How many lines of the log hold `text`.
int LogLinesWith(const std::string& log, const std::string& text) {
  int count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

// The names of a NUL-separated list.
std::vector<std::string> NameList(const std::vector<char>& buffer, DWORD length) {
  std::vector<std::string> names;
  for (DWORD i = 0; i < length && buffer[i] != '\0'; i += static_cast<DWORD>(names.back().size()) + 1)
    names.emplace_back(&buffer[i]);
  return names;
}

std::string MenuItemText(HMENU menu, UINT position) {
  char text[256] = {};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

const char kGerman[] =
    "[General]\nLanguage=Deutsch\n"
    "[STRING]\n62000=Unbenannt\n62001=\n62005=one\\ntwo\\tthree\n"
    "[DIALOG_IDD_62000]\ntitle=Ausgabe\\teinstellungen\n"
    "62010=Zielordner:\n62011=Flimmerfilter \\t anwenden\n62012=[Rot][Grün][Blau]\n"
    "62013=[Einpassen][Ausfüllen]\n62015=Zwei\\nZeilen\n1=OK\n2=Abbrechen\n65535=Beschriftung\n"
    "[MENU]\n62101p=&Datei\n62101=&Neues Projekt\\tStrg+N\n62102=Ö&ffnen\\tStrg+O\n62103p1=Zuletzt geöffnet\n"
    "62104=&Beenden\n62105p=&Ansicht\n62105=&Miniaturen\n62106p=Sprache\n0p1=E&xtras\n0p0=Leer\n"
    "[DICTIONARY]\nVideo Codec=Videocodec\nFrame Rate=\n";
const char kEnglish[] =
    "[General]\nLanguage=English\n"
    "[DIALOG_IDD_62000]\ntitle=Output Settings\n62010=Output Folder:\n62011=Apply anti-flickering filter\n"
    "62012=[Red][Green][Blue]\n62013=[Scale to fit][Scale to fill]\n62015=Two\\nlines\n1=OK\n2=Cancel\n"
    "[ZEL_SKIN]\nxml=zel_de.xml\n";

}  // namespace

TEST_F(LanguageTest, StringsComeFromTheFileElseFromTheStringTable) {
  WriteLanguage("lang_deu.ini", kGerman);
  Use("lang_deu.ini");
  struct Case {
    UINT id;
    const char* text;
  };
  const Case cases[] = {
      {62000, "Unbenannt"},                                    // the file's text
      {62001, "Do you really want to cancel the operation?"},  // an empty value falls back
      {62002, "Only in the resources"},                        // only the string table has it
      {62003, ""},                                             // neither has it
      {62005, "one\ntwo\tthree"},                              // escapes turned
  };
  for (const Case& c : cases) EXPECT_EQ(LoadLangString(c.id), c.text) << c.id;

  Use("lang_missing.ini");
  EXPECT_EQ(LoadLangString(62000), "Untitled");
}

// A translated format is used only where it takes the values of the built-in text; otherwise the
// built-in text, and the log says so once per string however often it is asked for.
TEST_F(LanguageTest, TranslatedFormatsTakeTheBuiltInTextsValuesOrGiveWay) {
  WriteLanguage("lang_bad.ini",
                "[STRING]\n"
                "156=Total : %s Albums, %s Photos\n"
                "101=%s %s %s %s %s %s %s %s %s %s\n"
                "143=%d - %s\n"
                "57520=Fotos: %n%d\n"
                "57519=Albumname: %s\n"
                "62000=Unbenannt\n"
                "62003=Nur hier 100%\n"
                "62004=%s übrig\n"
                "[DICTIONARY]\nNo %s here=Kein %d hier\nOne %s=Ein %s\n");
  Use("lang_bad.ini");
  const std::string log = folder / "zel.log";
  ASSERT_TRUE(OpenLogFile(log.c_str()));
  struct Case {
    UINT id;
    const char* text;
    bool refused;
  };
  const Case kCases[] = {
      {156, "Total : %d Albums, %d Photos", true},
      {101, "&About %s ...", true},
      {143, "%s - %s", true},
      {57520, "Total Photos: %02d", true},
      {57519, "Albumname: %s", false},
      {62000, "Unbenannt", false},
      {62002, "Only in the resources", false},
      {62003, "Nur hier 100%", false},
  };
  for (int round = 0; round < 2; ++round)
    for (const Case& c : kCases) EXPECT_EQ(LoadLangFormat(c.id), c.text) << c.id;
  // Where the string table has no text, the caller's English is the one to match.
  EXPECT_EQ(LoadLangFormat(62004, "%d left"), "%d left");
  EXPECT_EQ(LoadLangFormat(62004, "%s left"), "%s übrig");
  // Formats translated through the dictionary, whose key is the English format.
  EXPECT_EQ(TranslateDictionaryFormat("No %s here"), "No %s here");
  EXPECT_EQ(TranslateDictionaryFormat("One %s"), "Ein %s");
  // The plain text is the file's as it stands: only a format is judged.
  EXPECT_EQ(LoadLangString(156), "Total : %s Albums, %s Photos");

  pictavo::log::Flush();
  const std::string written = ReadWholeFile(log);
  for (const Case& c : kCases)
    EXPECT_EQ(LogLinesWith(written, "lang_bad.ini: string " + std::to_string(c.id) + " "), c.refused ? 1 : 0)
        << c.id << "\n"
        << written;
  EXPECT_EQ(LogLinesWith(written, "lang_bad.ini: string 62004 "), 1) << written;
  EXPECT_EQ(LogLinesWith(written, "lang_bad.ini: dictionary entry \"Kein %d hier\""), 1) << written;
}

// Every string of the language files that come with the program is taken: each takes the values
// of its built-in text.
TEST_F(LanguageTest, ShippedTranslationsTakeTheBuiltInTextsValues) {
  const std::string lang = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data/lang";
  for (const char* name : {"lang_eng.ini", "lang_deu.ini"}) {
    const std::string file = lang + "/" + name;
    std::vector<char> keys(1 << 16);
    const DWORD length = GetPrivateProfileString("STRING", nullptr, "", keys.data(),
                                                 static_cast<DWORD>(keys.size()), file.c_str());
    ASSERT_LT(length, keys.size() - 2) << name;
    int compared = 0;
    for (const std::string& key : NameList(keys, length)) {
      char builtIn[4096] = {}, translated[8192] = {};
      if (LoadStringA(nullptr, static_cast<UINT>(std::stoul(key)), builtIn, sizeof builtIn) <= 0) continue;
      GetPrivateProfileString("STRING", key.c_str(), "", translated, sizeof translated, file.c_str());
      EXPECT_TRUE(pictavo::SameFormatArgs(translated, builtIn)) << name << " " << key << ": " << translated;
      ++compared;
    }
    EXPECT_GT(compared, 300) << name;
  }
}

// Every string of the English file is built into the program too, so a language file that lacks
// one (an older translation) still shows the English text rather than nothing. The framework's
// prompts have their own.
TEST_F(LanguageTest, EveryEnglishStringIsBuiltIn) {
  const std::string file = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data/lang/lang_eng.ini";
  std::vector<char> keys(1 << 16);
  const DWORD length = GetPrivateProfileString("STRING", nullptr, "", keys.data(),
                                               static_cast<DWORD>(keys.size()), file.c_str());
  for (const std::string& key : NameList(keys, length)) {
    const UINT id = static_cast<UINT>(std::stoul(key));
    char builtIn[8192] = {}, english[8192] = {};
    GetPrivateProfileString("STRING", key.c_str(), "", english, sizeof english, file.c_str());
    if (id >= 61700 && id < 61800) continue;
    EXPECT_GT(LoadStringA(nullptr, id, builtIn, sizeof builtIn), 0) << key << "=" << english;
  }
}

// A language file past 1 MB is read like any other, and so is one padded with zero bytes at its
// end (as a crash or a bad copy leaves it), whether its size is even or odd; one past the ini
// reader's bound, or one that holds no text (a picture saved under its name), gives the built-in
// texts, and the log and the user are told why once.
TEST_F(LanguageTest, LargeLanguageFilesAreReadOrRefusedInWords) {
  std::string large = "[STRING]\n62000=Unbenannt\n";
  while (large.size() < (3u << 19)) large += "; " + std::string(98, 'x') + "\n";
  WriteLanguage("lang_big.ini", large);
  WriteLanguage("lang_huge.ini", "[STRING]\n62000=Unbenannt\n");
  std::filesystem::resize_file(folder / "Lang/lang_huge.ini", pictavo::kIniReaderLimit + 1);  // sparse
  const std::string padded = "[STRING]\n62000=Unbenannt\n" + std::string(584, '\0');
  WriteLanguage("lang_pad.ini", padded);
  WriteLanguage("lang_odd.ini", padded + std::string(1, '\0'));
  WriteLanguage("lang_pic.ini",
                std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29));
  const std::string log = folder / "zel.log";
  ASSERT_TRUE(OpenLogFile(log.c_str()));
  struct Case {
    const char* file;
    const char* text;
    const char* why;  // "" when it is read
  };
  const Case kCases[] = {{"lang_big.ini", "Unbenannt", ""},
                         {"lang_pad.ini", "Unbenannt", ""},
                         {"lang_odd.ini", "Unbenannt", ""},
                         {"lang_huge.ini", "Untitled", "larger than 16 MB"},
                         {"lang_pic.ini", "Untitled", "its text is neither UTF-8 nor UTF-16"}};
  for (const Case& c : kCases) {
    Use(c.file);
    for (int round = 0; round < 2; ++round) EXPECT_EQ(LoadLangString(62000), c.text) << c.file;
    pictavo::log::Flush();
    const int told = *c.why != '\0' ? 1 : 0;
    EXPECT_EQ(LogLinesWith(ReadWholeFile(log), std::string(c.file) + " is not read (" + c.why + ")"), told)
        << ReadWholeFile(log);
    // The user is told too (the main window's box), once per file as it stands.
    EXPECT_EQ(TakeLanguageFileRefusal(), CString(c.why)) << c.file;
    EXPECT_EQ(TakeLanguageFileRefusal(), CString("")) << c.file;
  }
}

TEST_F(LanguageTest, DictionaryAndSkinFile) {
  WriteLanguage("lang_deu.ini", kGerman);
  WriteLanguage("lang_eng.ini", kEnglish);
  Use("lang_deu.ini");
  struct Case {
    const char* word;
    const char* translation;
  };
  const Case cases[] = {
      {"Video Codec", "Videocodec"},
      {"video codec", "Videocodec"},  // keys ignore case
      {"Frame Rate", "Frame Rate"},   // empty value: the word itself
      {"Channels", "Channels"},       // missing key
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateDictionaryWord(c.word), c.translation) << c.word;
  EXPECT_EQ(GetSkinFileName(), "zel_en.xml");
  Use("lang_eng.ini");
  EXPECT_EQ(GetSkinFileName(), "zel_de.xml");
}

// The file is read once and its words kept, for the file the record names in the root's folder:
// a language switched while the program runs gives its own words at once, however often the
// words were asked before, and so does another folder holding a file of the same name.
TEST_F(LanguageTest, ALanguageSwitchedAtRunTimeGivesItsOwnWords) {
  WriteLanguage("lang_deu.ini", kGerman);
  WriteLanguage("lang_eng.ini", kEnglish);
  ScratchDir other;
  std::filesystem::create_directories(other / "Lang");
  WriteWholeFile(
      other / "Lang/lang_deu.ini",
      "[DIALOG_IDD_62000]\ntitle=Andere\n[DICTIONARY]\nVideo Codec=Kodek\n[ZEL_SKIN]\nxml=zel_x.xml\n");
  struct Case {
    const char* file;
    const ScratchDir* root;
    const char* title;
    const char* word;
    const char* skin;
  };
  const Case kCases[] = {
      {"lang_deu.ini", &folder, "Ausgabe\teinstellungen", "Videocodec", "zel_en.xml"},
      {"lang_eng.ini", &folder, "Output Settings", "Video Codec", "zel_de.xml"},
      {"lang_deu.ini", &folder, "Ausgabe\teinstellungen", "Videocodec", "zel_en.xml"},
      {"lang_deu.ini", &other, "Andere", "Kodek", "zel_x.xml"},
      {"lang_eng.ini", &other, "", "Video Codec", "zel_en.xml"},  // no such file there
      {"lang_eng.ini", &folder, "Output Settings", "Video Codec", "zel_de.xml"},
  };
  const ScratchDir* root = &folder;
  for (const Case& c : kCases) {
    if (c.root != root) pictavo::shell::SetLanguageRoot(c.root->Path());
    root = c.root;
    Use(c.file);
    for (int ask = 0; ask < 2; ++ask) {
      EXPECT_EQ(ReadLangValue("DIALOG_IDD_62000", "title"), c.title) << c.file << " " << ask;
      EXPECT_EQ(TranslateDictionaryWord("Video Codec"), c.word) << c.file << " " << ask;
      EXPECT_EQ(GetSkinFileName(), c.skin) << c.file << " " << ask;
    }
    EXPECT_EQ(std::string(GetLangIniFilePath().GetString()), *c.root / (std::string("Lang/") + c.file));
  }
}

TEST_F(LanguageTest, SplitBracketList) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"[Red][Green][Blue]", {"Red", "Green", "Blue"}},
      {"[Red]x[Green", {"Red", "Green"}},
      {"Red", {"Red"}},
      {"", {""}},
      {"lead [a] mid [b]tail", {"a", "b"}},
      {"[]", {""}},
      {"[Grün][Blau]", {"Grün", "Blau"}},
  };
  for (const Case& c : cases) {
    CStringArray items;
    items.Add("stale");
    EXPECT_EQ(SplitBracketList(c.text, items), 1);
    std::vector<std::string> got;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) got.push_back(items[i].Str());
    EXPECT_EQ(got, c.items) << c.text;
  }
  // An item longer than 2047 bytes is cut at a whole character.
  CStringArray items;
  const std::string longItem = "[" + std::string(2046, 'a') + "ü]";
  SplitBracketList(longItem.c_str(), items);
  ASSERT_EQ(items.GetSize(), 1);
  EXPECT_EQ(items[0].GetLength(), 2046);
}

TEST_F(LanguageTest, DialogSwitchesToGermanAndBackWithoutRestart) {
  WriteLanguage("lang_deu.ini", kGerman);
  WriteLanguage("lang_eng.ini", kEnglish);
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCE(kTestDialog), nullptr, PlainDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, 62012);
  HWND combo = GetDlgItem(dialog, 62013);
  for (const char* item : {"a", "b", "c"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  for (const char* item : {"x", "y"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(combo, CB_SETCURSEL, 1, 0);

  struct Expected {
    const char* file;
    const char* title;
    const char* folder;
    const char* filter;
    std::vector<std::string> list;
    std::vector<std::string> combo;
    const char* twoLines;
    const char* cancel;
  };
  const Expected steps[] = {
      {"lang_deu.ini",
       "Ausgabe\teinstellungen",
       "Zielordner:",
       "Flimmerfilter \\t anwenden",
       {"Rot", "Grün", "Blau"},
       {"Einpassen", "Ausfüllen"},
       "Zwei\nZeilen",
       "Abbrechen"},
      {"lang_eng.ini",
       "Output Settings",
       "Output Folder:",
       "Apply anti-flickering filter",
       {"Red", "Green", "Blue"},
       {"Scale to fit", "Scale to fill"},
       "Two\nlines",
       "Cancel"},
      {"lang_deu.ini",
       "Ausgabe\teinstellungen",
       "Zielordner:",
       "Flimmerfilter \\t anwenden",
       {"Rot", "Grün", "Blau"},
       {"Einpassen", "Ausfüllen"},
       "Zwei\nZeilen",
       "Abbrechen"},
  };
  for (const Expected& e : steps) {
    Use(e.file);
    TranslateDialog(dialog, kTestDialog);
    EXPECT_EQ(WindowText(dialog), e.title) << e.file;
    EXPECT_EQ(WindowText(GetDlgItem(dialog, 62010)), e.folder) << e.file;
    EXPECT_EQ(WindowText(GetDlgItem(dialog, 62011)), e.filter) << e.file;  // \t stays in control texts
    EXPECT_EQ(ListItems(list, LB_GETCOUNT, LB_GETTEXT), e.list) << e.file;
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << e.file;
    EXPECT_EQ(ListItems(combo, CB_GETCOUNT, CB_GETLBTEXT), e.combo) << e.file;
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << e.file;
    EXPECT_EQ(WindowText(GetDlgItem(dialog, 62015)), e.twoLines) << e.file;
    EXPECT_EQ(WindowText(GetDlgItem(dialog, IDCANCEL)), e.cancel) << e.file;
    EXPECT_EQ(WindowText(GetDlgItem(dialog, 62014)), "keep me") << e.file;  // no key: unchanged
  }
  // A file that does not exist leaves every text as it is.
  Use("lang_missing.ini");
  TranslateDialog(dialog, kTestDialog);
  EXPECT_EQ(WindowText(GetDlgItem(dialog, 62010)), "Zielordner:");
  DestroyWindow(dialog);
}

// The program reads a list's choice by its index: a translated list of another length than the
// one the dialog filled in keeps the dialog's items and choice, and the log says so once.
TEST_F(LanguageTest, AListOfAnotherLengthKeepsTheBuiltInItems) {
  WriteLanguage("lang_short.ini", "[DIALOG_IDD_62000]\n62012=[Rot][Grün]\n62013=[Eins][Zwei][Drei]\n");
  Use("lang_short.ini");
  const std::string log = folder / "zel.log";
  ASSERT_TRUE(OpenLogFile(log.c_str()));
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCE(kTestDialog), nullptr, PlainDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, 62012);
  HWND combo = GetDlgItem(dialog, 62013);
  for (const char* item : {"a", "b", "c"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  for (const char* item : {"x", "y"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  for (int round = 0; round < 2; ++round) {
    TranslateDialog(dialog, kTestDialog);
    EXPECT_EQ(ListItems(list, LB_GETCOUNT, LB_GETTEXT), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ListItems(combo, CB_GETCOUNT, CB_GETLBTEXT), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  }
  DestroyWindow(dialog);
  pictavo::log::Flush();
  const std::string written = ReadWholeFile(log);
  EXPECT_EQ(LogLinesWith(written, "the list of control 62012 of dialog 62000 has 2 items where 3"), 1)
      << written;
  EXPECT_EQ(LogLinesWith(written, "the list of control 62013 of dialog 62000 has 3 items where 2"), 1)
      << written;
}

TEST_F(LanguageTest, MenuTextsByCommandAndPopupKey) {
  WriteLanguage("lang_deu.ini", kGerman);
  Use("lang_deu.ini");
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCE(kTestMenu));
  ASSERT_NE(menu, nullptr);
  // A popup leading to nothing, and one whose first item is a nested popup.
  HMENU empty = CreatePopupMenu();
  AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(empty), "Empty");
  HMENU file = GetSubMenu(menu, 0);
  HMENU recent = GetSubMenu(file, 3);
  HMENU view = GetSubMenu(menu, 1);
  HMENU language = GetSubMenu(view, 1);
  HMENU tools = GetSubMenu(menu, 2);

  TranslateMenu(menu, 0);

  struct Case {
    HMENU menu;
    UINT position;
    const char* text;
  };
  const Case cases[] = {
      {menu, 0, "&Datei"},                  // 62101p
      {file, 0, "&Neues Projekt\tStrg+N"},  // \t turned into a tab
      {file, 1, "Ö&ffnen\tStrg+O"},
      {file, 3, "Zuletzt geöffnet"},  // no 62103p: 62103p1
      {file, 4, "&Beenden"},
      {menu, 1, "&Ansicht"},
      {view, 0, "&Miniaturen"},
      {view, 1, "Sprache"},
      {language, 0, "Auto Selected"},  // no key: unchanged
      {menu, 2, "E&xtras"},            // first item a separator: 0p1
      {tools, 1, "Sound &Recorder"},
      {menu, 3, "Leer"},  // empty popup: 0p0
  };
  for (const Case& c : cases) EXPECT_EQ(MenuItemText(c.menu, c.position), c.text) << c.text;
  // Only texts change: popups, ids and states stay.
  EXPECT_EQ(GetSubMenu(menu, 0), file);
  EXPECT_EQ(GetSubMenu(file, 3), recent);
  EXPECT_EQ(GetSubMenu(view, 1), language);
  EXPECT_EQ(GetMenuItemID(file, 1), 62102u);
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(view, 0, MF_BYPOSITION) & MF_CHECKED);
  DestroyMenu(menu);
}

TEST_F(LanguageTest, OwnerDrawnPopupsTakeTheirTextsThemselves) {
  WriteLanguage("lang_deu.ini", kGerman);
  Use("lang_deu.ini");
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCE(kTestMenu));
  ASSERT_NE(menu, nullptr);
  HMENU file = GetSubMenu(menu, 0);

  struct Owner : CMenuTextOwner {
    void SetTranslatedMenuText(HMENU popup, UINT position, LPCTSTR text) override {
      seen.push_back(std::to_string(position) + "=" + text);
      this->popup = popup;
    }
    std::vector<std::string> seen;
    HMENU popup = nullptr;
  };
  static Owner owner;
  static HMENU ownedPopup;
  ownedPopup = file;
  SetMenuTextOwnerFinder(
      [](HMENU popup) -> CMenuTextOwner* { return popup == ownedPopup ? &owner : nullptr; });
  TranslateMenu(menu, 0);
  SetMenuTextOwnerFinder(nullptr);

  EXPECT_EQ(owner.popup, file);
  EXPECT_EQ(owner.seen, (std::vector<std::string>{"0=&Neues Projekt\tStrg+N", "1=Ö&ffnen\tStrg+O",
                                                  "3=Zuletzt geöffnet", "4=&Beenden"}));
  EXPECT_EQ(MenuItemText(file, 0), "&New Project\tCtrl+N");  // the owner keeps its own
  EXPECT_EQ(MenuItemText(menu, 0), "&Datei");                // the menu bar itself is plain
  DestroyMenu(menu);
}

TEST_F(LanguageTest, ProgramFilesTranslateTheProgramTexts) {
  pictavo::shell::SetLanguageRoot(std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data");
  struct Case {
    const char* file;
    UINT id;
    const char* text;
  };
  const Case cases[] = {
      {"lang_eng.ini", 142, "Untitled"},
      {"lang_deu.ini", 142, "Unbenannt"},
      {"lang_eng.ini", 57539, "Please exit and restart the software to change the language."},
      {"lang_eng.ini", 221, "   (#%02d) Album Name: %s"},  // quoted to keep its spaces
  };
  for (const Case& c : cases) {
    Use(c.file);
    EXPECT_EQ(LoadLangString(c.id), c.text) << c.file << " " << c.id;
  }
  // The canvas menu's two project popups, as the English file and the menu resource spell them.
  Use("lang_eng.ini");
  EXPECT_EQ(ReadLangValue("MENU", "33981p"), "Project TV Aspect Ratio");
  EXPECT_EQ(ReadLangValue("MENU", "33997p"), "Project Photo Scale Option");
  HMENU canvas = LoadMenuA(nullptr, MAKEINTRESOURCE(250));
  ASSERT_NE(canvas, nullptr);
  HMENU objects = GetSubMenu(canvas, 0);
  const int count = GetMenuItemCount(objects);
  ASSERT_GE(count, 2);
  EXPECT_EQ(MenuItemText(objects, count - 2), "Project TV Aspect Ratio");
  EXPECT_EQ(MenuItemText(objects, count - 1), "Project Photo Scale Option");
  DestroyMenu(canvas);
  Use("lang_deu.ini");
  EXPECT_EQ(TranslateDictionaryWord("Video Codec"), "Videocodec");
  EXPECT_EQ(ReadLangValue("MENU", "57600"), "&Neues Projekt\t\tStrg+N");
  EXPECT_EQ(ReadLangValue("General", "Language"), "Deutsch");
}

// The file dialogs' type lists, the folder browser's title and the disc-menu preview's keys speak
// the language: a type's name is translated between the blanks before it and the patterns after
// it, which stay as the program wrote them; a name the file does not know stays English.
TEST_F(LanguageTest, FileTypeNamesAndDialogWordsComeFromTheDictionary) {
  pictavo::shell::SetLanguageRoot(std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data");
  struct Case {
    const char* file;
    const char* description;
    const char* shown;
  };
  const Case cases[] = {
      {"lang_deu.ini", "All Files(*.*)", "Alle Dateien(*.*)"},
      {"lang_deu.ini", "\t\tAll Files(*.*)", "\t\tAlle Dateien(*.*)"},
      {"lang_deu.ini", "All Supported Formats(*.jpg;*.png)", "Alle unterstützten Formate(*.jpg;*.png)"},
      {"lang_deu.ini", "Music Files(*.mp3;*.WMA;*.wav)", "Musikdateien(*.mp3;*.WMA;*.wav)"},
      {"lang_deu.ini", "Disc Image File (*.iso)", "Disc-Abbilddatei (*.iso)"},
      {"lang_deu.ini", " \t\tMPEG Movies(*.mpg;*mpeg)", " \t\tMPEG-Filme(*.mpg;*mpeg)"},
      {"lang_deu.ini", "\t\tMP3 (*.mp3)", "\t\tMP3 (*.mp3)"},
      {"lang_deu.ini", "Text File(*.txt)", "Textdatei(*.txt)"},
      {"lang_deu.ini", "   ", "   "},
      {"lang_eng.ini", "All Files(*.*)", "All Files(*.*)"},
  };
  for (const Case& c : cases) {
    Use(c.file);
    EXPECT_EQ(TranslateFileTypeName(c.description), c.shown) << c.file << " " << c.description;
  }
  Use("lang_deu.ini");
  EXPECT_EQ(TranslateDictionaryWord("Current Selection"), "Aktuelle Auswahl");
  for (const char* key : {"Play", "Menu", "Stop"}) EXPECT_NE(TranslateDictionaryWord(key), key);
  EXPECT_EQ(TranslateDictionaryWord("Home"), "Persönlicher Ordner");
  EXPECT_EQ(TranslateDictionaryWord("File System"), "Dateisystem");
}

// The German texts of the Options pages and the Transition & Music page fit their controls on one line: a
// label, button, check box or radio button whose translation is wider than the control would be cut or
// wrapped.
TEST_F(LanguageTest, GermanOptionsTextsFitTheirControls) {
  pictavo::shell::SetLanguageRoot(std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data");
  Use("lang_deu.ini");
  InitCommonControls();
  // The Transition & Music page holds the timeline, a control of the slide editor: a plain
  // window of that class stands in for it here.
  WNDCLASSA timeline{};
  timeline.lpfnWndProc = DefWindowProcA;
  timeline.lpszClassName = "CTimelineCtrl";
  RegisterClassA(&timeline);
  // The pages are child dialogs: they need a window to sit in.
  HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  for (const UINT id : {206u, 157u, 160u}) {
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCE(id), host, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr) << id;
    TranslateDialog(dialog, id);
    int checked = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      char kind[64] = {};
      GetClassNameA(child, kind, sizeof kind);
      const LONG style = GetWindowLongA(child, GWL_STYLE);
      const bool button = std::string(kind) == "Button";
      if (!button && std::string(kind) != "Static") continue;
      if ((style & WS_VISIBLE) == 0) continue;  // kept hidden for their values only
      const LONG type = style & BS_TYPEMASK;
      if (button && type == BS_GROUPBOX) continue;
      std::string text = WindowText(child);
      if (text.empty()) continue;
      std::string shown;
      for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '&' || (i + 1 < text.size() && text[++i] == '&')) shown += text[i];
      RECT client{};
      GetClientRect(child, &client);
      HDC dc = GetDC(child);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(child, WM_GETFONT, 0, 0)));
      SIZE extent{};
      GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
      SelectObject(dc, old);
      ReleaseDC(child, dc);
      const bool box = button && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX ||
                                  type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON);
      const int room = client.right - (box ? 16 : button ? 6 : 0);
      EXPECT_LE(extent.cx, room) << "dialog " << id << ", control " << GetDlgCtrlID(child) << ": \"" << shown
                                 << "\"";
      ++checked;
    }
    EXPECT_GT(checked, 5) << id;
    if (id == 160) EXPECT_EQ(WindowText(GetDlgItem(dialog, 1103)), "Albumeinstellungen");
    DestroyWindow(dialog);
  }
  DestroyWindow(host);
}

// Dates and the language's tag that outputs (a web album's pages) take from the language file:
// numbers only, so no month name of the desktop's locale slips in; anything else, or nothing,
// gives the plain forms, and a tag that is no tag cannot reach a page's markup.
TEST_F(LanguageTest, DatesAndTagOfOutputs) {
  struct Case {
    const char* general;  // the [General] lines
    const char* date;
    const char* dateTime;
    const char* tag;
  };
  const Case kCases[] = {
      {"LanguageTag=de\nDateFormat=%d.%m.%Y\nDateTimeFormat=%d.%m.%Y %H:%M", "08.03.2026", "08.03.2026 07:05",
       "de"},
      {"DateFormat=%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5\nDateTimeFormat=%H:%M:%S %%",
       "2026\xE5\xB9\xB4"
       "03\xE6\x9C\x88"
       "08\xE6\x97\xA5",
       "07:05:09 %", "en"},
      {"LanguageTag=de\"><b\nDateFormat=%A %d\nDateTimeFormat=%d.%m.%", "2026-03-08", "2026-03-08 07:05",
       "en"},
      {"", "2026-03-08", "2026-03-08 07:05", "en"},
  };
  std::tm when{};
  when.tm_year = 126;
  when.tm_mon = 2;
  when.tm_mday = 8;
  when.tm_hour = 7;
  when.tm_min = 5;
  when.tm_sec = 9;
  // A file of its own for each case: the program reads a language file once and keeps its words.
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.general);
    const std::string name = "lang_dates" + std::to_string(n++) + ".ini";
    WriteLanguage(name.c_str(), std::string("[General]\nLanguage=Dates\n") + c.general + "\n");
    Use(name.c_str());
    EXPECT_EQ(LanguageDateText(when, false), c.date);
    EXPECT_EQ(LanguageDateText(when, true), c.dateTime);
    EXPECT_EQ(LanguageTag(), c.tag);
  }
}
