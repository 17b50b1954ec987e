/*
 * Supplies the choices behind a subtitle font: the character sets by name or index, and a font
 * file to start with. One fixed table becomes a list at first use, and both lookups read that
 * list, so an index means the same in either direction. The default file is searched for once per
 * run, in the folder that the directory lookup picks, and later calls get the remembered answer.
 */
#include "modules/data/SubtitleFont.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kCharsets[] = {"Western",
                                 "Central European",
                                 "Cyrillic",
                                 "Greek",
                                 "Turkish",
                                 "Hebrew",
                                 "Arabic",
                                 "Baltic",
                                 "Vietnamese",
                                 "Thai",
                                 "Japanese",
                                 "Simplified Chinese",
                                 "Traditional Chinese",
                                 "Korean"};

}  // namespace

const CStringArray& CDVDSubtitleFont::GetCharsetInfoArray() {
  // Built by the first caller and never freed, so the returned reference holds until exit.
  // Initialising a local static runs once even when threads arrive together.
  static const CStringArray* list = [] {
    auto* names = new CStringArray;
    for (const char* name : kCharsets) names->Add(name);
    return names;
  }();
  return *list;
}

int CDVDSubtitleFont::GetCharsetIndex(LPCTSTR name) {
  if (name == nullptr) return -1;
  const CStringArray& list = GetCharsetInfoArray();
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i].CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

CString CDVDSubtitleFont::GetCharsetNameFromIndex(int index) {
  const CStringArray& list = GetCharsetInfoArray();
  return index >= 0 && index < list.GetSize() ? list[index] : CString();
}

CString CDVDSubtitleFont::GetSystemFontDirectory() {
  // The TrueType files lie in one folder per family on Debian; DejaVu's is always there.
  for (const char* folder :
       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype", "/usr/share/fonts"}) {
    struct stat st {};
    if (stat(folder, &st) == 0 && S_ISDIR(st.st_mode)) return folder;
  }
  return "/usr/share/fonts";
}

CString CDVDSubtitleFont::GetDefaultFontFileName() {
  static const CString path = [] {
    namespace fs = std::filesystem;
    const fs::path folder(static_cast<const char*>(GetSystemFontDirectory()));
    std::error_code error;
    if (fs::is_regular_file(folder / "DejaVuSans.ttf", error))
      return CString((folder / "DejaVuSans.ttf").c_str());
    std::vector<std::string> found;
    // Errors go to the error code instead of throwing: a folder that cannot be opened ends the
    // loop at once, and a failed step keeps the files found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::string ext = it->path().extension().string();
      // The parameter is unsigned because tolower is undefined for negative values. "ARIAL.TTF"
      // yields ".ttf" and is accepted.
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      if (ext == ".ttf") found.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes the same set of files give the same choice.
    std::sort(found.begin(), found.end());
    return found.empty() ? CString() : CString(found.front().c_str());
  }();
  return path;
}
