#include "platform/shellapi/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/base/UserHome.h"
#include "platform/kernel/Path.h"

namespace pictavo::shell {

namespace {

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(path::WithoutTrailingSeparator(value)) : std::string();
}

struct FolderNames {
  const char* key;
  const char* fallback;
};

FolderNames NamesOf(UserFolder folder) {
  switch (folder) {
    case UserFolder::kDesktop:
      return {"XDG_DESKTOP_DIR", "Desktop"};
    case UserFolder::kDocuments:
      return {"XDG_DOCUMENTS_DIR", "Documents"};
    case UserFolder::kPictures:
      return {"XDG_PICTURES_DIR", "Pictures"};
    case UserFolder::kMusic:
      return {"XDG_MUSIC_DIR", "Music"};
    case UserFolder::kVideos:
      return {"XDG_VIDEOS_DIR", "Videos"};
    case UserFolder::kTemplates:
      return {"XDG_TEMPLATES_DIR", "Templates"};
    case UserFolder::kDownload:
      return {"XDG_DOWNLOAD_DIR", "Downloads"};
    case UserFolder::kPublicShare:
      return {"XDG_PUBLICSHARE_DIR", "Public"};
  }
  return {"", ""};
}

// One value of user-dirs.dirs: a double-quoted "$HOME/relative" or "/absolute" path, with `\`
// escaping the next character. Empty for anything else.
std::string ParseValue(std::string_view text, const std::string& home) {
  if (text.size() < 2 || text.front() != '"') return {};
  std::string value;
  size_t i = 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  if (i == text.size()) return {};  // no closing quote
  if (value == "$HOME" || value == "$HOME/") return home;
  if (value.rfind("$HOME/", 0) == 0) return path::Join(home, value.substr(6));
  if (!value.empty() && value[0] == '/') return std::string(path::WithoutTrailingSeparator(value));
  return {};
}

// The names the desktop's folder tool gives the user folders in the languages the program
// speaks, as it creates them on a desktop of that language (de, es, fr, it), in UserFolder order.
struct LocalNames {
  const char* language;
  const char* names[8];
};
constexpr LocalNames kLocalNames[] = {
    {"de",
     {"Schreibtisch", "Dokumente", "Bilder", "Musik", "Videos", "Vorlagen", "Downloads",
      "\xC3\x96"
      "ffentlich"}},
    {"es",
     {"Escritorio", "Documentos", "Im\xC3\xA1genes", "M\xC3\xBAsica",
      "V\xC3\xAD"
      "deos",
      "Plantillas", "Descargas",
      "P\xC3\xBA"
      "blico"}},
    {"fr",
     {"Bureau", "Documents", "Images", "Musique", "Vid\xC3\xA9os", "Mod\xC3\xA8les",
      "T\xC3\xA9l\xC3\xA9"
      "chargements",
      "Public"}},
    {"it", {"Scrivania", "Documenti", "Immagini", "Musica", "Video", "Modelli", "Scaricati", "Pubblici"}},
};

// The desktop's language: the first of LC_ALL, LC_MESSAGES and LANG that is set ("de_DE.UTF-8").
std::string DesktopLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return value;
  return {};
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where user-dirs.dirs names no folder: the English name's folder when it is there, else the
// folder of the desktop language's name when that one is there (a German desktop's ~/Dokumente:
// the program must not make a second "Documents" beside it), else the English name's.
std::string FallbackFolder(UserFolder folder, const std::string& home, const char* english) {
  const std::string path = path::Join(home, english);
  if (IsFolder(path)) return path;
  const std::string language = DesktopLanguage().substr(0, 2);
  for (const LocalNames& local : kLocalNames)
    if (language == local.language) {
      const std::string localised = path::Join(home, local.names[static_cast<int>(folder)]);
      if (IsFolder(localised)) return localised;
    }
  return path;
}

}  // namespace

std::string HomeFolder() {
  std::string home = pictavo::UserHome();
  return home.empty() ? std::string("/") : home;
}

std::string ConfigHome() {
  std::string folder = AbsoluteEnv("XDG_CONFIG_HOME");
  return folder.empty() ? path::Join(HomeFolder(), ".config") : folder;
}

std::string DataHome() {
  std::string folder = AbsoluteEnv("XDG_DATA_HOME");
  return folder.empty() ? path::Join(HomeFolder(), ".local/share") : folder;
}

std::string FirstSystemDataFolder() {
  if (const char* dirs = std::getenv("XDG_DATA_DIRS")) {
    std::string_view list(dirs);
    while (!list.empty()) {
      const size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      if (!entry.empty() && entry[0] == '/') return std::string(path::WithoutTrailingSeparator(entry));
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  return "/usr/local/share";
}

std::string UserFolderPath(UserFolder folder) {
  const std::string home = HomeFolder();
  const FolderNames names = NamesOf(folder);
  std::ifstream file(path::Join(ConfigHome(), "user-dirs.dirs"));
  std::string found;
  for (std::string line; std::getline(file, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t equals = line.find('=', start);
    if (equals == std::string::npos || line.compare(start, equals - start, names.key) != 0) continue;
    // The last well-formed entry wins.
    if (std::string value = ParseValue(std::string_view(line).substr(equals + 1), home); !value.empty())
      found = std::move(value);
  }
  return found.empty() ? FallbackFolder(folder, home, names.fallback) : found;
}

}  // namespace pictavo::shell
