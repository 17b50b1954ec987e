// Language and ini files: the current language file read through the lookups the windows use, and
// the same file walked whole through the profile functions every ini reader uses. Every text of
// the string table that takes values is fetched as the program fetches it and filled in with the
// values of its built-in text (a text asking for others would be read past its values, which the
// sanitizers see); every value is also judged as a format of its own.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/base/StringFormat.h"
#include "platform/kernel/Ini.h"
#include "platform/res/ResourceModule.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace {

// The NUL-separated names of a section list or key list.
std::vector<std::string> Names(const std::vector<char>& buffer, DWORD length) {
  std::vector<std::string> names;
  for (DWORD i = 0; i < length;) {
    const std::string name(&buffer[i]);
    if (name.empty()) break;
    names.push_back(name);
    i += static_cast<DWORD>(name.size()) + 1;
  }
  return names;
}

constexpr size_t kMostValues = 4;  // the most a text of the string table takes

// Fills `format` in with one value of each kind of `kinds` from `at` on, after `values`: the
// values the program passes with the built-in text, whatever the language file holds.
template <class... V>
void FillIn(const CCheckedFormat& format, const std::vector<pictavo::FormatArg>& kinds, size_t at,
            const V&... values) {
  if (at == kinds.size()) {
    CString text;
    text.Format(format, values...);
    return;
  }
  if constexpr (sizeof...(V) < kMostValues) {
    using pictavo::FormatArg;
    switch (kinds[at]) {
      case FormatArg::kInt:
      case FormatArg::kChar:
        return FillIn(format, kinds, at + 1, values..., 7);
      case FormatArg::kInt64:
      case FormatArg::kIntPtr:
        return FillIn(format, kinds, at + 1, values..., 7LL);
      case FormatArg::kDouble:
        return FillIn(format, kinds, at + 1, values..., 2.5);
      case FormatArg::kString:
      case FormatArg::kPointer:
        return FillIn(format, kinds, at + 1, values..., static_cast<const char*>("text"));
      case FormatArg::kWideString:
        return FillIn(format, kinds, at + 1, values..., static_cast<const wchar_t*>(L"text"));
      case FormatArg::kLongDouble:
        break;
    }
  }
  pictavo::fuzz::Check(false, "a built-in text takes values the fuzz target does not pass");
}

// Every text of the program's string table that takes values: the ids the program formats (its
// formats in code carry their English in the table too), each with its built-in text's values.
const std::vector<std::pair<UINT, std::vector<pictavo::FormatArg>>>& FormattedIds() {
  static const auto ids = [] {
    std::vector<std::pair<UINT, std::vector<pictavo::FormatArg>>> found;
    for (UINT id = 1; id <= 0xFFFF; ++id) {
      const CCheckedFormat builtIn = CCheckedFormat::FromStringTable(id);
      if (builtIn.IsEmpty()) continue;
      pictavo::FormatArgs args = pictavo::FormatArguments(builtIn.GetString().View());
      if (!args.args.empty()) found.emplace_back(id, std::move(args.args));
    }
    return found;
  }();
  return ids;
}

// Texts of the string table filled in with values, with the values the program gives them.
void FillInFormats() {
  pictavo::fuzz::Check(FormattedIds().size() > 100, "the string table was not found");
  for (const auto& [id, kinds] : FormattedIds()) FillIn(LoadLangFormat(id), kinds, 0);
  // A caller's own English where the table has none.
  CString text;
  text.Format(LoadLangFormat(5211, "%s %d %c"), "29,97", 120, ',');
  text.Format(TranslateDictionaryFormat("The file %s is corrupt or the size is too small."), "/m/a.wav");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool resources = [] {
    if (const char* source = std::getenv("PICTAVO_SOURCE_DIR"))
      pictavo::res::SetResourceRoot(std::string(source) + "/resources");
    return true;
  }();
  (void)resources;
  const std::string path = pictavo::fuzz::WriteInput("Lang/lang_eng.ini", {data, size});
  pictavo::shell::SetLanguageRoot(pictavo::fuzz::Scratch());
  FillInFormats();

  (void)LoadLangString(101);
  (void)ReadLangValue("DIALOG_IDD_102", "title");
  (void)ReadLangValue("MENU", "32771p");
  (void)TranslateDictionaryWord("Open");
  CStringArray items;
  SplitBracketList(ReadLangValue("STRING", "1000"), items);
  (void)GetSkinFileName();

  std::vector<char> buffer(4096);
  const DWORD sectionsLength = GetPrivateProfileString(nullptr, nullptr, "", buffer.data(),
                                                       static_cast<DWORD>(buffer.size()), path.c_str());
  pictavo::fuzz::Check(sectionsLength < buffer.size(), "a section list longer than its buffer");
  for (const std::string& section : Names(buffer, sectionsLength)) {
    std::vector<char> keys(4096);
    const DWORD keysLength = GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(),
                                                     static_cast<DWORD>(keys.size()), path.c_str());
    pictavo::fuzz::Check(keysLength < keys.size(), "a key list longer than its buffer");
    for (const std::string& key : Names(keys, keysLength)) {
      char value[64];
      const DWORD length =
          GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, path.c_str());
      pictavo::fuzz::Check(length < sizeof value && value[length] == '\0', "a value longer than its buffer");
      (void)GetPrivateProfileInt(section.c_str(), key.c_str(), -1, path.c_str());
      SplitBracketList(ReadLangValue(section.c_str(), key.c_str()), items);
      // Any value judged as a format; one that may stand in for "%s %d" is filled in with those.
      const CString format = ReadLangValue(section.c_str(), key.c_str());
      (void)pictavo::FormatArguments(format.View());
      CString filled;
      filled.Format(CCheckedFormat::Fitted(format, "%s %d"), "text", 7);
    }
  }
  return 0;
}
