// The "&" letters of every dialog the program ships, in every language it ships: no two controls
// of one dialog share a letter, so Alt and a letter always reaches one control (a letter several
// share only moves the focus). Two may share one only when neither has another letter left.
// Labels count (their letter moves to the control after them), and so do the pages a dialog
// shows inside itself: each page with its host, a template hosted twice twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/Unicode.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : ".";
}

struct Control {
  std::string id;
  std::string text;     // built in, XML entities resolved
  bool noPrefix;        // "&" is shown, not a letter
  std::string section;  // the dialog whose language section translates it; empty: its own
};

struct Dialog {
  std::string where;  // file and template id
  std::string id;
  std::vector<Control> controls;
};

std::string Unescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : kEntities)
    for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += 1)
      text.replace(at, std::string(entity).size(), plain);
  return text;
}

// The dialogs of the program's own resource files, its language modules' included (the test
// fixtures' files left out).
std::vector<Dialog> ShippedDialogs() {
  std::vector<Dialog> dialogs;
  static const std::regex dialog(R"re(<dialog\s+id="(\d+)"([\s\S]*?)</dialog>)re");
  static const std::regex control(R"re(<control\s+id="(-?\d+|IDC_STATIC)"([^>]*)>)re");
  static const std::regex text(R"re(\btext="([^"]*)")re");
  const fs::path root = fs::path(Env("PICTAVO_SOURCE_DIR")) / "resources";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string file = fs::relative(entry.path(), root).string();
    if (entry.path().extension() != ".xml" || entry.path().filename().string().rfind("test_", 0) == 0)
      continue;
    std::ifstream in(entry.path());
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto d = std::sregex_iterator(source.begin(), source.end(), dialog); d != std::sregex_iterator();
         ++d) {
      Dialog found{file + " " + (*d)[1].str(), (*d)[1].str(), {}};
      const std::string body = (*d)[2].str();
      for (auto c = std::sregex_iterator(body.begin(), body.end(), control); c != std::sregex_iterator();
           ++c) {
        const std::string attributes = (*c)[2].str();
        std::smatch t;
        const std::string label = std::regex_search(attributes, t, text) ? Unescape(t[1].str()) : "";
        found.controls.push_back(
            {(*c)[1].str(), label, attributes.find("SS_NOPREFIX") != std::string::npos, {}});
      }
      dialogs.push_back(std::move(found));
    }
  }
  return dialogs;
}

std::u32string CodePoints(const std::string& text) {
  std::u32string points;
  const std::string_view view(text);
  for (size_t pos = 0; pos < view.size();) {
    const char32_t c = pictavo::unicode::DecodeUtf8(view, pos);
    if (c == pictavo::unicode::kInvalid) break;
    points.push_back(c);
  }
  return points;
}

// The folded letter after the first single "&"; 0 without one.
char32_t LetterOf(const std::u32string& label) {
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != U'&') continue;
    if (label[i + 1] == U'&') {
      ++i;
      continue;
    }
    return pictavo::unicode::FoldCase(label[i + 1]);
  }
  return 0;
}

// Whether the label holds a letter or digit that no control of the dialog takes.
bool HasAnotherLetter(const std::u32string& label, const std::set<char32_t>& taken) {
  for (char32_t c : label) {
    const bool letter =
        (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c > 0x7F;
    if (letter && !taken.count(pictavo::unicode::FoldCase(c))) return true;
  }
  return false;
}

// Each letter used twice in the dialog as the current language shows it, written as the controls.
void CollectTwins(const Dialog& dialog, std::vector<std::string>& twins) {
  std::map<char32_t, std::vector<std::string>> byLetter;
  std::set<char32_t> taken;
  for (const Control& control : dialog.controls) {
    if (control.noPrefix) continue;
    const CString section =
        CString("DIALOG_IDD_") + (control.section.empty() ? dialog.id : control.section).c_str();
    // Labels without an id of their own keep their built-in text.
    const CString translated =
        control.id == "IDC_STATIC" ? CString() : ReadLangValue(section, control.id.c_str());
    const std::string text = translated.IsEmpty() ? control.text : std::string(translated.GetString());
    if (const char32_t letter = LetterOf(CodePoints(text))) {
      byLetter[letter].push_back(control.id + " \"" + text + "\"");
      taken.insert(letter);
    }
  }
  for (const auto& [letter, texts] : byLetter) {
    if (texts.size() < 2) continue;
    int movable = 0;
    for (const std::string& text : texts) movable += HasAnotherLetter(CodePoints(text), taken);
    if (movable == 0) continue;  // every other letter of these labels is taken already
    std::string controls;
    for (const std::string& text : texts) controls += " " + text;
    twins.push_back(dialog.where + ":" + controls);
  }
}

// A dialog and the pages it shows inside itself: each set of pages shown together (one of the
// sets at a time) shares the letters with the host's own controls.
struct Composition {
  const char* name;
  const char* host;
  std::vector<std::vector<const char*>> pageSets;
};

const Composition kCompositions[] = {
    {"Options", "353", {{"317"}, {"206", "157"}}},
    {"Album theme page with its titles and credits", "296", {{"297", "297"}}},
    {"Photo Configuration", "299", {{"302"}, {"303", "374"}, {"300"}, {"301"}, {"305"}}},
};

// The host's controls and those of one set of its pages, as one dialog under the host's name
// (the pages' texts translated in their own sections).
std::vector<Dialog> Composed(const std::vector<Dialog>& dialogs, const Composition& composition) {
  auto find = [&](const char* id) -> const Dialog* {
    for (const Dialog& d : dialogs)
      if (d.id == id) return &d;
    return nullptr;
  };
  std::vector<Dialog> composed;
  const Dialog* host = find(composition.host);
  if (!host) return composed;
  for (const auto& set : composition.pageSets) {
    Dialog whole{std::string(composition.name) + " (" + host->where + ")", host->id, host->controls};
    for (const char* id : set) {
      const Dialog* page = find(id);
      if (!page) return {};
      whole.where += " + " + page->where;
      for (Control control : page->controls) {
        control.section = page->id;
        whole.controls.push_back(control);
      }
    }
    composed.push_back(std::move(whole));
  }
  return composed;
}

// The titles of the main menu's bar (IDR_MAIN_MENU) as the current language shows them: a popup
// is translated under the id of its first item and "p".
std::vector<std::string> MainMenuTitles() {
  std::vector<std::string> titles;
  std::ifstream in(fs::path(Env("PICTAVO_SOURCE_DIR")) / "resources/shell.xml");
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch menu;
  if (!std::regex_search(source, menu, std::regex(R"re(<menu id="373"[\s\S]*?\n  </menu>)re"))) return titles;
  // The bar's popups are the ones indented by four spaces; their first item follows on the next line.
  static const std::regex popup(R"re(\n    <popup text="([^"]*)">\s*<item id="(\d+)")re");
  const std::string body = menu.str();
  for (auto p = std::sregex_iterator(body.begin(), body.end(), popup); p != std::sregex_iterator(); ++p) {
    const CString translated = ReadLangValue("MENU", (std::string((*p)[2]) + "p").c_str());
    titles.push_back(translated.IsEmpty() ? Unescape((*p)[1].str()) : std::string(translated.GetString()));
  }
  return titles;
}

// The pages with letters that the main window shows under its menu bar: the album editor's
// Transition & Music page (the disc menu's pages with letters show only in the demonstration).
constexpr const char* kMainWindowPages[] = {"160"};

class DialogLetters : public ::testing::Test {
 protected:
  DialogLetters() {
    pictavo::shell::SetLanguageRoot(fs::path(Env("PICTAVO_SOURCE_DIR")) / "data");
    m_savedFile = g_languageSettings.LangIniFile;
  }
  ~DialogLetters() override {
    g_languageSettings.LangIniFile = m_savedFile;
    pictavo::shell::SetLanguageRoot("");
  }

 private:
  CString m_savedFile;
};

TEST_F(DialogLetters, NoLetterTwiceInOneDialogInAnyLanguage) {
  const auto dialogs = ShippedDialogs();
  ASSERT_GE(dialogs.size(), 50u) << "the dialog resources were not found";
  for (const char* language : {"lang_eng.ini", "lang_deu.ini"}) {
    g_languageSettings.LangIniFile = language;
    std::vector<std::string> twins;
    for (const Dialog& dialog : dialogs) CollectTwins(dialog, twins);
    for (const Composition& composition : kCompositions) {
      const std::vector<Dialog> composed = Composed(dialogs, composition);
      EXPECT_EQ(composed.size(), composition.pageSets.size())
          << composition.name << ": a template is missing";
      for (const Dialog& dialog : composed) CollectTwins(dialog, twins);
    }
    std::ostringstream all;
    for (const std::string& twin : twins) all << "\n  " << twin;
    EXPECT_TRUE(twins.empty()) << language << ":" << all.str();
  }
}

// A page of the main window takes its letters before the menu bar does (the dialog manager sees
// Alt and a letter first, wherever the focus is in the window): a letter a menu title has too
// would never open that menu while the page shows.
TEST_F(DialogLetters, MainWindowPagesLeaveTheMenuBarItsLetters) {
  const auto dialogs = ShippedDialogs();
  for (const char* language : {"lang_eng.ini", "lang_deu.ini"}) {
    g_languageSettings.LangIniFile = language;
    std::map<char32_t, std::string> bar;
    for (const std::string& title : MainMenuTitles())
      if (const char32_t letter = LetterOf(CodePoints(title))) bar[letter] = title;
    ASSERT_EQ(bar.size(), 6u) << language << ": the main menu's titles were not found";
    std::ostringstream taken;
    int pages = 0;
    for (const Dialog& dialog : dialogs) {
      if (std::find(std::begin(kMainWindowPages), std::end(kMainWindowPages), dialog.id) ==
          std::end(kMainWindowPages))
        continue;
      ++pages;
      for (const Control& control : dialog.controls) {
        if (control.noPrefix) continue;
        const CString translated = ReadLangValue(("DIALOG_IDD_" + dialog.id).c_str(), control.id.c_str());
        const std::string text = translated.IsEmpty() ? control.text : std::string(translated.GetString());
        if (const auto menu = bar.find(LetterOf(CodePoints(text))); menu != bar.end())
          taken << "\n  " << dialog.where << ": " << control.id << " \"" << text
                << "\" takes the letter of \"" << menu->second << "\"";
      }
    }
    EXPECT_EQ(pages, static_cast<int>(std::size(kMainWindowPages)));
    EXPECT_TRUE(taken.str().empty()) << language << ":" << taken.str();
  }
}

}  // namespace
