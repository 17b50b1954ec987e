// The "&" letters of every menu and popup the program ships, in every language it ships: within
// one level of a menu no two items share a letter, so Alt and a letter always reaches one item.
// Two items may share one only when one of them has no other letter left to take.
#include <gtest/gtest.h>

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
#include "platform/res/ResourceModule.h"
#include "platform/user/Menu.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : ".";
}

// The menu ids of the program's own resource files (the test fixtures' files left out).
std::vector<std::pair<std::string, UINT>> ShippedMenus() {
  std::vector<std::pair<std::string, UINT>> menus;
  static const std::regex menu(R"re(<menu\s+id="(\d+)"(\s+name="([^"]*)")?)re");
  for (const auto& entry : fs::directory_iterator(fs::path(Env("PICTAVO_SOURCE_DIR")) / "resources")) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".xml" || file.rfind("test_", 0) == 0) continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), menu); it != std::sregex_iterator(); ++it)
      menus.emplace_back(file + " " + (*it)[3].str(), static_cast<UINT>(std::stoul((*it)[1].str())));
  }
  return menus;
}

// The label's code points, before a TAB.
std::u32string Label(const std::string& text) {
  std::u32string label;
  const std::string_view view(text);
  for (size_t pos = 0; pos < view.size() && view[pos] != '\t';) {
    const char32_t c = pictavo::unicode::DecodeUtf8(view, pos);
    if (c == pictavo::unicode::kInvalid) break;
    label.push_back(c);
  }
  return label;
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

// Whether the label holds a letter or digit that no item of the level takes.
bool HasAnotherLetter(const std::u32string& label, const std::set<char32_t>& taken) {
  for (char32_t c : label) {
    const bool letter =
        (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c > 0x7F;
    if (letter && !taken.count(pictavo::unicode::FoldCase(c))) return true;
  }
  return false;
}

std::string TextAt(HMENU menu, int position) {
  char text[512] = {};
  GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

// Each letter used twice in one level of `menu`, written as the two items, below `where`.
void CollectTwins(HMENU menu, const std::string& where, std::vector<std::string>& twins) {
  const int count = GetMenuItemCount(menu);
  std::map<char32_t, std::vector<std::string>> byLetter;
  std::set<char32_t> taken;
  for (int i = 0; i < count; ++i) {
    const std::string text = TextAt(menu, i);
    if (const char32_t letter = LetterOf(Label(text))) {
      byLetter[letter].push_back(text);
      taken.insert(letter);
    }
    if (HMENU popup = GetSubMenu(menu, i)) CollectTwins(popup, where + " > " + text, twins);
  }
  for (const auto& [letter, texts] : byLetter) {
    if (texts.size() < 2) continue;
    int movable = 0;
    for (const std::string& text : texts) movable += HasAnotherLetter(Label(text), taken);
    if (movable == 0) continue;  // every other letter of these labels is taken already
    std::string items;
    for (const std::string& text : texts) items += " \"" + text + "\"";
    twins.push_back(where + ":" + items);
  }
}

class MenuLetters : public ::testing::Test {
 protected:
  MenuLetters() {
    pictavo::shell::SetLanguageRoot(fs::path(Env("PICTAVO_SOURCE_DIR")) / "data");
    pictavo::res::SetResourceRoot(Env("PICTAVO_BIN_DIR") + "/resources");
    m_savedFile = g_languageSettings.LangIniFile;
  }
  ~MenuLetters() override {
    g_languageSettings.LangIniFile = m_savedFile;
    pictavo::shell::SetLanguageRoot("");
  }

 private:
  CString m_savedFile;
};

TEST_F(MenuLetters, NoLetterTwiceInOneMenuLevelInAnyLanguage) {
  const auto menus = ShippedMenus();
  ASSERT_GE(menus.size(), 6u) << "the menu resources were not found";
  for (const char* language : {"lang_eng.ini", "lang_deu.ini"}) {
    g_languageSettings.LangIniFile = language;
    std::vector<std::string> twins;
    for (const auto& [name, id] : menus) {
      HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCE(id));
      ASSERT_NE(menu, nullptr) << name;
      TranslateMenu(menu);
      CollectTwins(menu, name, twins);
      DestroyMenu(menu);
    }
    std::ostringstream all;
    for (const std::string& twin : twins) all << "\n  " << twin;
    EXPECT_TRUE(twins.empty()) << language << ":" << all.str();
  }
}

}  // namespace
