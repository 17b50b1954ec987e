/*
 * Answers questions about the system from Linux sources: uname for the version, gethostname and
 * the password database for names, the environment for language and number format. The getters
 * build their answer in a local value first and write to the caller's buffer only once its size is
 * checked. Reads and writes of the environment here share one lock, and getenv's text is copied
 * while that lock is held. A locale name then becomes a language id through a table walk, or a
 * number format through the C library, with a cache of one entry in front.
 */
#include "platform/kernel/SystemInfo.h"

#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/SystemBuffers.h"

namespace {

struct KernelVersion {
  DWORD major = 0, minor = 0, build = 0;
  std::string release;
};

// Reads up to three numbers from the front of the release: "6.1.0-18-amd64" gives 6, 1 and 0 and
// stops at the '-', while "6.8-rc1" gives 6 and 8 and leaves build at 0. If uname fails, the
// numbers stay 0 and the text empty, and the callers pass that on as the version.
KernelVersion RunningKernel() {
  KernelVersion version;
  utsname names;
  if (::uname(&names) != 0) return version;
  version.release = std::string(names.sysname) + " " + names.release;
  const char* p = names.release;
  DWORD* const parts[] = {&version.major, &version.minor, &version.build};
  for (DWORD* part : parts) {
    // strtoul would also accept leading blanks and a sign, so each part must begin with a digit;
    // otherwise the remaining parts keep their 0.
    if (!std::isdigit(static_cast<unsigned char>(*p))) break;
    char* end = nullptr;
    *part = static_cast<DWORD>(std::strtoul(p, &end, 10));
    p = end;
    if (*p != '.') break;
    ++p;
  }
  return version;
}

// setenv and unsetenv may move or free the text that getenv points to, so readers copy it before
// they let go of this lock. The mutex is not recursive: code that holds it must not call another
// function here that takes it.
std::mutex& EnvironmentLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

BOOL GetVersionEx(LPOSVERSIONINFO info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFO) && size != sizeof(OSVERSIONINFOEX)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const KernelVersion kernel = RunningKernel();
  info->dwMajorVersion = kernel.major;
  info->dwMinorVersion = kernel.minor;
  info->dwBuildNumber = kernel.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  pictavo::kernel::CopyTruncated(kernel.release, sizeof info->szCSDVersion, info->szCSDVersion);
  // Only a caller that declared the larger size owns the bytes behind szCSDVersion. Both structs
  // have the same fields up to there, so the cast finds the extra ones at the right offsets.
  if (size == sizeof(OSVERSIONINFOEX)) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEX*>(info);
    ex->wServicePackMajor = 0;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0;
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}

// The masks keep each number inside its own bits: 5.15.167 packs to 0x00A70F05. A major or minor
// above 255 keeps only its low eight bits, and 0x7FFF is what leaves bit 31 clear.
DWORD GetVersion() {
  const KernelVersion kernel = RunningKernel();
  return (kernel.major & 0xFF) | ((kernel.minor & 0xFF) << 8) | ((kernel.build & 0x7FFF) << 16);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  return pictavo::kernel::CopyOrSizeNeeded("/usr/lib", size, buffer);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  return pictavo::kernel::CopyOrSizeNeeded("/usr/share", size, buffer);
}

BOOL GetComputerName(LPSTR buffer, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  // One byte less than the array is offered, so the zeroed last byte ends the name even if
  // gethostname fills the rest without a NUL.
  if (::gethostname(host, sizeof host - 1) != 0) return pictavo::FailWithErrno();
  std::string name(host);
  // Without a '.', find gives npos and min picks 15; "studio-workstation-7.lan" becomes
  // "studio-workstat".
  name = name.substr(0, std::min(name.find('.'), size_t{MAX_COMPUTERNAME_LENGTH}));
  if (buffer == nullptr || *size <= name.size()) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

// Asks the password database first and turns to USER, then LOGNAME, only when that has no name for
// the effective user. The count on success includes the NUL, unlike in GetComputerName: "guest"
// gives 6 here and would give 5 there.
BOOL GetUserName(LPSTR buffer, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  // The strings of the password entry lie in this block, so it must outlive the copy of pw_name
  // into name.
  std::vector<char> scratch(16384);
  passwd entry;
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr)
    name = found->pw_name;
  if (name.empty()) {
    std::lock_guard lock(EnvironmentLock());
    for (const char* variable : {"USER", "LOGNAME"})
      if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
        name = value;
        break;
      }
  }
  if (name.empty()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (buffer == nullptr || *size <= name.size()) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

namespace {

struct LanguageRow {
  const char* language;
  const char* territory;  // "" for the language's default
  LANGID id;
};

// Languages first with their default, then the regional variants the platform distinguishes.
constexpr LanguageRow kLanguages[] = {
    {"en", "", 0x0409},   {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009},
    {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1C09}, {"de", "", 0x0407},
    {"de", "CH", 0x0807}, {"de", "AT", 0x0C07}, {"de", "LU", 0x1007}, {"de", "LI", 0x1407},
    {"fr", "", 0x040C},   {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C},
    {"fr", "LU", 0x140C}, {"es", "", 0x0C0A},   {"es", "MX", 0x080A}, {"es", "AR", 0x2C0A},
    {"it", "", 0x0410},   {"it", "CH", 0x0810}, {"pt", "", 0x0816},   {"pt", "BR", 0x0416},
    {"nl", "", 0x0413},   {"nl", "BE", 0x0813}, {"ja", "", 0x0411},   {"ko", "", 0x0412},
    {"zh", "", 0x0804},   {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004},
    {"zh", "MO", 0x1404}, {"ru", "", 0x0419},   {"pl", "", 0x0415},   {"cs", "", 0x0405},
    {"sk", "", 0x041B},   {"hu", "", 0x040E},   {"sv", "", 0x041D},   {"sv", "FI", 0x081D},
    {"da", "", 0x0406},   {"nb", "", 0x0414},   {"no", "", 0x0414},   {"nn", "", 0x0814},
    {"fi", "", 0x040B},   {"tr", "", 0x041F},   {"el", "", 0x0408},   {"he", "", 0x040D},
    {"ar", "", 0x0401},   {"ar", "EG", 0x0C01}, {"th", "", 0x041E},   {"uk", "", 0x0422},
    {"ro", "", 0x0418},   {"sl", "", 0x0424},   {"hr", "", 0x041A},   {"sr", "", 0x081A},
    {"bg", "", 0x0402},   {"et", "", 0x0425},   {"lv", "", 0x0426},   {"lt", "", 0x0427},
    {"id", "", 0x0421},   {"ms", "", 0x043E},   {"vi", "", 0x042A},   {"hi", "", 0x0439},
    {"ca", "", 0x0403},   {"is", "", 0x040F},   {"fa", "", 0x0429},
};

constexpr LANGID kUsEnglish = 0x0409;

// The first variable that is set and not empty decides alone: with LC_ALL=C the answer is US
// English even if LANG names a German locale.
LANGID EnvironmentLangId() {
  std::string locale;
  {
    std::lock_guard lock(EnvironmentLock());
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
      if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
        locale = value;
        break;
      }
  }
  return pictavo::LangIdFromLocale(locale.c_str());
}

}  // namespace

// Splits the name into language and territory, evens out their case, and walks the table once. For
// "de_AT.UTF-8" the row "de" with no territory becomes the fallback 0x0407, then the "AT" row
// matches and returns 0x0C07. "de_XX" finds no such row and returns 0x0407; "en_US" likewise ends
// at 0x0409.
LANGID pictavo::LangIdFromLocale(const char* locale) {
  if (locale == nullptr) return kUsEnglish;
  const std::string_view text(locale);
  const size_t languageEnd = text.find_first_of("_.@");
  std::string language(text.substr(0, languageEnd));
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string territory;
  if (languageEnd != std::string_view::npos && text[languageEnd] == '_') {
    const std::string_view rest = text.substr(languageEnd + 1);
    territory = std::string(rest.substr(0, rest.find_first_of(".@")));
    for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  LANGID fallback = kUsEnglish;
  for (const LanguageRow& row : kLanguages) {
    if (language != row.language) continue;
    if (territory == row.territory) return row.id;
    // The walk goes on after the default is noted, because the regional rows come later in the
    // table.
    if (row.territory[0] == '\0' && fallback == kUsEnglish) fallback = row.id;
  }
  return fallback;
}

namespace {

// The user's number format, read from the locale's files once per locale name: loading a locale
// maps and unmaps its files, far too dear for every row of a list. The name is looked up on each
// call (cheap), so a changed environment is followed.
struct NumberFormatCache {
  std::mutex lock;
  bool valid = false;                // guarded by lock
  std::string name;                  // guarded by lock
  pictavo::UserNumberFormat format;  // guarded by lock
};

NumberFormatCache& NumberFormats() {
  static NumberFormatCache cache;
  return cache;
}

// Loads only the numeric category into a locale object of its own, so the process's current locale
// is not touched. An empty name or one the C library cannot load gives the default format.
pictavo::UserNumberFormat ReadNumberFormat(const std::string& name) {
  pictavo::UserNumberFormat format;
  if (name.empty()) return format;
  const locale_t locale = ::newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return format;
  const char* radix = ::nl_langinfo_l(RADIXCHAR, locale);
  // A separator of more than one byte (none of the usual ones) is not offered.
  if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') format.decimal = radix[0];
  // The text belongs to the locale object, so it is copied into the string before freelocale.
  if (const char* group = ::nl_langinfo_l(THOUSEP, locale); group != nullptr) format.group = group;
  ::freelocale(locale);
  return format;
}

}  // namespace

// The environment lock is released before the cache lock is taken, so the two are never held
// together here and a slow load does not hold up users of the environment.
pictavo::UserNumberFormat pictavo::UserNumbers() {
  std::string name;
  {
    std::lock_guard lock(EnvironmentLock());
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
      if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
        name = value;
        break;
      }
  }
  NumberFormatCache& cache = NumberFormats();
  std::lock_guard lock(cache.lock);
  if (!cache.valid || cache.name != name) {
    // Must run before name is moved away. The cache lock stays held during the load, so other
    // callers wait for this result instead of loading the same locale again; a name that fails to
    // load is remembered with its default format too.
    cache.format = ReadNumberFormat(name);
    cache.name = std::move(name);
    cache.valid = true;
  }
  return cache.format;
}

char pictavo::UserDecimalSeparator() {
  return UserNumbers().decimal;
}

LANGID GetSystemDefaultLangID() {
  return EnvironmentLangId();
}
LANGID GetUserDefaultLangID() {
  return EnvironmentLangId();
}
// SORT_DEFAULT is 0, so the LCID has the same number as the language id: 0x0407 gives 0x00000407.
LCID GetSystemDefaultLCID() {
  return MAKELCID(EnvironmentLangId(), SORT_DEFAULT);
}
LCID GetUserDefaultLCID() {
  return MAKELCID(EnvironmentLangId(), SORT_DEFAULT);
}

DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string value;
  {
    std::lock_guard lock(EnvironmentLock());
    const char* found = std::getenv(name);
    if (found == nullptr) {
      SetLastError(ERROR_ENVVAR_NOT_FOUND);
      return 0;
    }
    value = found;
  }
  return pictavo::kernel::CopyOrSizeNeeded(value, size, buffer);
}

BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value) {
  // An environment entry is stored as "name=value", so a name with '=' in it could not be told
  // from its value.
  if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(EnvironmentLock());
  // The final 1 lets setenv replace a value that already exists.
  const int result = value == nullptr ? ::unsetenv(name) : ::setenv(name, value, 1);
  return result == 0 ? TRUE : pictavo::FailWithErrno();
}
