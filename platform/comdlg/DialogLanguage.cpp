/*
 * Finds the dialogs' templates and texts, trying the module of the user's language first and the
 * null module next. Text has a last resort, the English string passed by the caller, so it always
 * has something to return, while FindTemplate returns whatever the second lookup gives. TextWith
 * builds on Text and fills in values.
 */
#include "platform/comdlg/DialogLanguage.h"

#include <map>
#include <mutex>

#include "platform/kernel/SystemInfo.h"
#include "platform/res/ResourceModule.h"
#include "platform/res/Resources.h"

namespace pictavo::comdlg {

namespace {

// The module of the user's language, opened once per language and kept; null for English and for
// a language without one.
HMODULE LanguageModule() {
  struct Row {
    WORD language;
    const char* module;
  };
  static constexpr Row kModules[] = {{LANG_GERMAN, "comdlg_deu.dll"}};
  // Only the primary language counts, so all regional forms of German share one module.
  const WORD language = PRIMARYLANGID(GetUserDefaultLangID());
  for (const Row& row : kModules) {
    if (row.language != language) continue;
    static std::mutex lock;
    static std::map<WORD, HMODULE> opened;
    // Held during the open as well, so two threads cannot both open the module.
    std::lock_guard guard(lock);
    const auto found = opened.find(language);
    if (found != opened.end()) return found->second;
    // A null result is stored too, so a failed open is not tried again.
    return opened[language] = res::OpenResourceModule(row.module);
  }
  return nullptr;
}

// An empty string counts as not found, and text is left untouched then.
bool LoadFrom(HMODULE module, UINT id, std::string& text) {
  char buffer[2048];
  const int length = LoadString(module, id, buffer, sizeof buffer);
  if (length <= 0) return false;
  text.assign(buffer, static_cast<size_t>(length));
  return true;
}

}  // namespace

const res::DialogTemplate* FindTemplate(int id) {
  if (HMODULE module = LanguageModule())
    if (const res::DialogTemplate* found = res::FindDialog(module, MAKEINTRESOURCE(id))) return found;
  return res::FindDialog(nullptr, MAKEINTRESOURCE(id));
}

std::string Text(UINT id, const char* english) {
  std::string text;
  if (HMODULE module = LanguageModule(); module != nullptr && LoadFrom(module, id, text)) return text;
  if (LoadFrom(nullptr, id, text)) return text;
  return english;
}

// Scans the format and not the inserted values: "%s of %s" with "a%s" and "b" gives "a%s of b". A
// third "%s" is copied as it stands.
std::string TextWith(UINT id, const char* english, const std::string& value, const std::string& second) {
  const std::string format = Text(id, english);
  std::string text;
  int filled = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && filled < 2) {
      text += filled++ == 0 ? value : second;
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

}  // namespace pictavo::comdlg
