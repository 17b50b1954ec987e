#include "services/LanguageFile.h"

#include "services/LangFormat.h"
#include "services/LangText.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>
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

// The current language file and the values lookups found in it, kept until another file is
// current: a paint of a page of clip tiles asked the file for the same words on every tile, and
// each ask resolved its path and looked at it again. Which file is current is compared on every
// lookup without a file system call (the root and the record's file name), so a switch at run
// time reads the new file at once. Any thread.
class LanguageValues {
 public:
  static LanguageValues& Instance() {
    static LanguageValues* const values = new LanguageValues;  // never destroyed: usable from exit code
    return *values;
  }

  void SetRoot(std::string folder) {
    std::lock_guard guard(m_lock);
    m_root = std::move(folder);
    // A test's folder may hold other files under the same name as the last one's.
    m_known = false;
  }

  std::string Path() {
    std::lock_guard guard(m_lock);
    Follow();
    return m_path;
  }

  struct Found {
    std::string value;  // "" when missing
    std::string path;   // the file's
    bool read = false;  // read from the file just now, not kept from before
  };
  Found Value(LPCTSTR section, LPCTSTR key) {
    std::lock_guard guard(m_lock);
    Follow();
    std::string name = section != nullptr ? section : "";
    name += '\n';
    name += key != nullptr ? key : "";
    if (const auto kept = m_values.find(name); kept != m_values.end()) return {kept->second, m_path, false};
    std::vector<char> buffer(kMaxValue, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key, "", buffer.data(), kMaxValue, m_path.c_str());
    std::string value(buffer.data(), length);
    if (length == kMaxValue - 1) DropPartialCharacter(value);
    m_values.emplace(std::move(name), value);
    return {std::move(value), m_path, true};
  }

 private:
  // Makes the kept path and values those of the current file. Under m_lock.
  void Follow() {
    const std::string name(GetLangIniFile().View());
    if (m_known && name == m_name) return;
    const std::string folder = m_root.empty() ? CDVDProject::GetExeFilePath().Str() : m_root;
    m_path = pictavo::path::ResolveNoCase(pictavo::path::Join(pictavo::path::Join(folder, "Lang"), name));
    m_name = name;
    m_values.clear();
    m_known = true;
  }

  std::mutex m_lock;
  std::string m_root;    // guarded by m_lock; "" for the program's folder
  bool m_known = false;  // guarded; m_name, m_path and m_values are those of the current file
  std::string m_name;    // guarded; the record's file name they were read for
  std::string m_path;    // guarded
  std::unordered_map<std::string, std::string> m_values;  // guarded; "section\nkey" to its value
};

}  // namespace

namespace pictavo::shell {
void SetLanguageRoot(std::string folder) {
  LanguageValues::Instance().SetRoot(std::move(folder));
}
}  // namespace pictavo::shell

namespace langfile {

std::string ReadRaw(LPCTSTR lpszSection, LPCTSTR lpszKey) {
  LanguageValues::Found found = LanguageValues::Instance().Value(lpszSection, lpszKey);
  if (found.read && found.value.empty()) NoteUnreadableFile(found.path);
  return std::move(found.value);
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
  return CString(LanguageValues::Instance().Path());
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
