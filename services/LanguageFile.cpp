#include "services/LanguageFile.h"

#include "services/LangFormat.h"
#include "services/LangText.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/base/PlainFile.h"
#include "platform/base/StringFormat.h"
#include "platform/kernel/Ini.h"
#include "platform/kernel/Path.h"
#include "platform/res/Resources.h"
#include "services/LanguageFileInternal.h"
#include "services/LanguageSettings.h"

namespace {

// At most this many bytes of a value are read; longer values are cut.
constexpr DWORD kMaxValue = 8192;
// The longest string resource in bytes: 32767 characters of up to four bytes.
constexpr int kMaxStringResource = 4 * 32767 + 1;

struct LanguageRoot {
  std::mutex lock;
  std::string folder;  // guarded by lock; "" for the program's folder
};

LanguageRoot& TheLanguageRoot() {
  static LanguageRoot root;
  return root;
}

// A value cut at kMaxValue - 1 bytes may end inside a character: the partial one goes.
void DropPartialCharacter(std::string& text) {
  size_t end = text.size();
  size_t start = end;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return;
  const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (expected > 1 && end - (start - 1) < expected) text.resize(start - 1);
}

// A language file the ini reader refuses (too large, not a plain file, no text) gives every lookup its
// default: the user reads English without knowing why. Said once per file as it stands, looked at
// only when a lookup came back empty.
void NoteUnreadableFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;  // a missing file is the language record's to judge
  static std::mutex lock;
  static std::tuple<std::string, off_t, int64_t> checked;  // guarded by lock
  const auto now = std::make_tuple(path, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
  {
    std::lock_guard guard(lock);
    if (checked == now) return;
    checked = now;
  }
  const std::string why = pictavo::ini::IniFileProblem(path);
  if (why.empty()) return;
  WriteLog("Language file %s is not read (%s): the built-in English texts are shown", path.c_str(),
           why.c_str());
}

}  // namespace

namespace pictavo::shell {
void SetLanguageRoot(std::string folder) {
  LanguageRoot& root = TheLanguageRoot();
  std::lock_guard guard(root.lock);
  root.folder = std::move(folder);
}
}  // namespace pictavo::shell

namespace langfile {

std::string ReadRaw(LPCTSTR lpszSection, LPCTSTR lpszKey) {
  std::vector<char> buffer(kMaxValue, '\0');
  const CString path = GetLangIniFilePath();
  const DWORD length = GetPrivateProfileStringA(lpszSection, lpszKey, "", buffer.data(), kMaxValue, path);
  if (length == 0) NoteUnreadableFile(path.Str());
  std::string value(buffer.data(), length);
  if (length == kMaxValue - 1) DropPartialCharacter(value);
  return value;
}

void TurnEscapes(std::string& text, bool tabs) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == 'n') {
        out += '\n';
        ++i;
        continue;
      }
      if (tabs && text[i + 1] == 't') {
        out += '\t';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  text = std::move(out);
}

}  // namespace langfile

CString GetLangIniFilePath() {
  std::string folder;
  {
    LanguageRoot& root = TheLanguageRoot();
    std::lock_guard guard(root.lock);
    folder = root.folder;
  }
  if (folder.empty()) folder = CDVDProject::GetExeFilePath().Str();
  const std::string path = pictavo::path::Join(pictavo::path::Join(folder, "Lang"), GetLangIniFile().View());
  return CString(pictavo::path::ResolveNoCase(path));
}

CString TakeLanguageFileRefusal() {
  const std::string path = GetLangIniFilePath().Str();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  static std::mutex lock;
  static std::tuple<std::string, off_t, int64_t> told;  // guarded by lock
  const auto now = std::make_tuple(path, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
  const std::string why = pictavo::ini::IniFileProblem(path);
  if (why.empty()) return {};
  std::lock_guard guard(lock);
  if (told == now) return {};
  told = now;
  return CString(why);
}

CString ReadLangValue(LPCTSTR lpszSection, LPCTSTR lpszKey) {
  std::string value = langfile::ReadRaw(lpszSection, lpszKey);
  langfile::TurnEscapes(value, true);
  return CString(std::move(value));
}

namespace {

CString BuiltInString(UINT nID) {
  std::vector<char> buffer(kMaxStringResource, '\0');
  const int length = ::LoadStringA(nullptr, nID, buffer.data(), kMaxStringResource);
  return CString(buffer.data(), length);
}

CString TranslatedString(UINT nID) {
  CString key;
  key.Format("%u", nID);
  return ReadLangValue("STRING", key);
}

// Says once per language file and text that its translation was passed over; `what` names the
// text ("string 156", "dictionary entry").
void NoteUnfitFormat(const std::string& what, const CString& translated, const CString& builtIn) {
  static std::mutex lock;
  static std::set<std::pair<std::string, std::string>> told;  // guarded by lock
  const CString file = GetLangIniFilePath();
  {
    std::lock_guard guard(lock);
    if (!told.emplace(file.Str(), what + "\n" + builtIn.Str()).second) return;
  }
  WriteLog("Language file %s: %s \"%s\" does not take the values of \"%s\"; the built-in text is shown",
           file.GetString(), what.c_str(), translated.GetString(), builtIn.GetString());
}

}  // namespace

CString LoadLangString(UINT nID) {
  CString text = TranslatedString(nID);
  return text.IsEmpty() ? BuiltInString(nID) : text;
}

CCheckedFormat LoadLangFormat(UINT nID) {
  return LoadLangFormat(nID, "");
}

CCheckedFormat LoadLangFormat(UINT nID, CFormatText english) {
  const CString translated = TranslatedString(nID);
  CCheckedFormat builtIn = CCheckedFormat::FromStringTable(nID);
  if (builtIn.IsEmpty()) builtIn = CCheckedFormat(english);
  if (translated.IsEmpty()) return builtIn;
  bool fits = false;
  CCheckedFormat format = CCheckedFormat::Fitted(translated, builtIn, &fits);
  if (!fits) NoteUnfitFormat("string " + std::to_string(nID), translated, builtIn.GetString());
  return format;
}

CCheckedFormat TranslateDictionaryFormat(CFormatText english) {
  const CString translated = TranslateDictionaryWord(english.GetText());
  bool fits = false;
  CCheckedFormat format = CCheckedFormat::Fitted(translated, english, &fits);
  if (!fits) NoteUnfitFormat("dictionary entry", translated, CString(english.GetText()));
  return format;
}

CString LoadLangString(UINT nID, LPCTSTR lpszEnglish) {
  const CString text = LoadLangString(nID);
  return text.IsEmpty() ? CString(lpszEnglish) : text;
}

CString TranslateDictionaryWord(LPCTSTR lpszWord) {
  if (lpszWord == nullptr || *lpszWord == '\0') return CString(lpszWord);
  const std::string value = langfile::ReadRaw("DICTIONARY", lpszWord);
  return value.empty() ? CString(lpszWord) : CString(value);
}

std::string TranslateFileTypeName(const std::string& description) {
  // "\t\tAll Files(*.*)": the name between the blanks and the pattern in brackets is the word.
  const size_t first = description.find_first_not_of(" \t");
  if (first == std::string::npos) return description;
  size_t end = std::min(description.find('(', first), description.size());
  while (end > first && (description[end - 1] == ' ' || description[end - 1] == '\t')) --end;
  const std::string name = description.substr(first, end - first);
  const std::string value = langfile::ReadRaw("DICTIONARY", name.c_str());
  if (value.empty()) return description;
  return description.substr(0, first) + value + description.substr(end);
}

CString GetSkinFileName() {
  const std::string value = langfile::ReadRaw("ZEL_SKIN", "xml");
  return value.empty() ? CString("zel_en.xml") : CString(value);
}
