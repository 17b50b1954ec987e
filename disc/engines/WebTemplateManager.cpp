/*
 * Finds the web-album templates on disk, maps a flat style number to a template and one of its
 * styles, and hands the chosen pair to the generator as settings. A scan has to come first, as the
 * list starts empty; then a style is selected, its settings are loaded, the caller completes them
 * and the generation runs on a private copy. Lookups share one range check that answers null for a
 * number outside the list. A template that cannot be used still loads, with the reason in its
 * fault text.
 */
#include "disc/engines/WebTemplateManager.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "disc/engines/WebAlbumGenerator.h"
#include "modules/data/DVDProject.h"
#include "platform/base/PlainFile.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Ini.h"
#include "platform/kernel/Path.h"

namespace {

CString g_templateRootOverride;  // UI thread

// An empty folder stays empty; with a separator added it would name the root of the file system.
CString WithSeparator(const CString& folder) {
  if (folder.IsEmpty() || pictavo::path::EndsWithSeparator(folder.View())) return folder;
  return folder + "/";
}

// Every entry of a listing pattern, "." and ".." left out.
template <typename Visit>
void ListFolder(const CString& pattern, Visit visit) {
  WIN32_FIND_DATA data{};
  HANDLE find = FindFirstFile(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (std::strcmp(data.cFileName, ".") != 0 && std::strcmp(data.cFileName, "..") != 0) visit(data);
  } while (FindNextFile(find, &data));
  FindClose(find);
}

// A "%dx%d" value of the template's settings: false when the key is there but holds no such pair
// of numbers that fit an int; fields stay as they were when the key is missing or refused.
bool ReadSizePair(const CString& ini, LPCSTR key, int* first, int* second, CString* text) {
  char buffer[260] = {};
  // The empty default makes a missing key and an empty value look alike, and both count as not
  // given.
  GetPrivateProfileString("default", key, "", buffer, sizeof(buffer), ini);
  *text = buffer;
  text->Trim();
  if (text->IsEmpty()) return true;
  const std::string_view value = text->View();
  const size_t x = value.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  int a = 0;
  int b = 0;
  const auto parse = [](std::string_view part, int& out) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // The whole part must be a number: "4 x 5" gives 4 and 5, but "4x5x6" is refused because the
    // second part stops at its "x". A minus sign is accepted here, so the range is the caller's to
    // check.
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    return error == std::errc() && end == part.data() + part.size();
  };
  // Both numbers are parsed into locals first, so a refused value cannot change one field and
  // leave the other.
  if (!parse(value.substr(0, x), a) || !parse(value.substr(x + 1), b)) return false;
  *first = a;
  *second = b;
  return true;
}

}  // namespace

// Both ends are allowed: 0 and 100 pass, -1 and 101 give the text.
CString WebTemplateGridFault(int rows, int columns) {
  if (rows >= 0 && rows <= kLargestWebGridSide && columns >= 0 && columns <= kLargestWebGridSide)
    return CString();
  CString fault;
  fault.Format("its index pages would hold %d rows of %d photos, and a page holds at most %d rows of %d",
               rows, columns, kLargestWebGridSide, kLargestWebGridSide);
  return fault;
}

void CWebTemplateManager::SetTemplateRootOverride(LPCTSTR folder) {
  g_templateRootOverride = folder != nullptr ? folder : "";
}

CWebTemplateManager::CWebTemplateManager() : m_strTemplateRoot(GetTemplateRoot()) {}

CWebTemplateManager::~CWebTemplateManager() {
  ClearTemplates();
}

CString CWebTemplateManager::GetTemplateRoot() const {
  if (!g_templateRootOverride.IsEmpty()) return WithSeparator(g_templateRootOverride);
  return WithSeparator(CDVDProject::GetExeFilePath()) + "web_template/";
}

void CWebTemplateManager::ClearTemplates() {
  // The array holds bare pointers, so the entries are deleted before it is emptied. A pointer from
  // GetSelectedTemplate is invalid after this, and so after every scan.
  for (INT_PTR i = 0; i < m_arrTemplates.GetSize(); ++i) delete m_arrTemplates[i];
  m_arrTemplates.RemoveAll();
}

int CWebTemplateManager::ScanTemplates() {
  ClearTemplates();
  // Worked out anew, so a root override set since the last scan takes effect. The selection is not
  // touched and may mean another template afterwards.
  m_strTemplateRoot = GetTemplateRoot();
  ListFolder(m_strTemplateRoot + "*", [this](const WIN32_FIND_DATA& folder) {
    if ((folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
    if ((folder.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0) return;
    auto* entry = new WebTemplateEntry;
    entry->strName = folder.cFileName;
    ListFolder(m_strTemplateRoot + folder.cFileName + "/styles/*.css", [entry](const WIN32_FIND_DATA& style) {
      if ((style.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
      entry->arrStyles.Add(CString(pictavo::path::FileTitle(style.cFileName)));
    });
    // Added even when no style sheet was found; such a template still takes one place in the flat
    // list.
    m_arrTemplates.Add(entry);
  });
  return 1;
}

WebTemplateEntry* CWebTemplateManager::EntryAt(int templateIndex) const {
  if (templateIndex < 0 || templateIndex >= m_arrTemplates.GetSize()) return nullptr;
  return m_arrTemplates[templateIndex];
}

int CWebTemplateManager::GetStyleCount() const {
  int count = 0;
  // The minimum of 1 must be the same as in LocateStyle, or the count and the valid indexes would
  // drift apart.
  for (INT_PTR i = 0; i < m_arrTemplates.GetSize(); ++i)
    count += std::max<int>(1, static_cast<int>(m_arrTemplates[i]->arrStyles.GetSize()));
  return count;
}

BOOL CWebTemplateManager::LocateStyle(int index, int* templateIndex, int* styleIndex) const {
  *templateIndex = 0;
  *styleIndex = -1;
  if (index < 0) return FALSE;
  int first = 0;
  // With templates of 3, 0 and 2 styles the widths are 3, 1 and 2. Index 3 is then template 1,
  // style 0, and index 5 is template 2, style 1; index 6 is not found. Style 0 of a template
  // without styles names no array element, so users of the pair test the style count first.
  for (INT_PTR i = 0; i < m_arrTemplates.GetSize(); ++i) {
    const int width = std::max<int>(1, static_cast<int>(m_arrTemplates[i]->arrStyles.GetSize()));
    if (index < first + width) {
      *templateIndex = static_cast<int>(i);
      *styleIndex = index - first;
      return TRUE;
    }
    first += width;
  }
  return FALSE;
}

CString CWebTemplateManager::GetStyleDisplayNameAt(int templateIndex, int styleIndex) const {
  const WebTemplateEntry* entry = EntryAt(templateIndex);
  if (entry == nullptr) return CString();
  const int count = static_cast<int>(entry->arrStyles.GetSize());
  // Tested before the clamp, whose upper bound would otherwise be -1, below its lower one.
  if (count == 0) return entry->strName;
  const int style = std::clamp(styleIndex, 0, count - 1);
  return entry->strName + "(" + entry->arrStyles[style] + ")";
}

CString CWebTemplateManager::GetStyleDisplayName(int index) const {
  int t = 0;
  int s = -1;
  LocateStyle(index, &t, &s);
  return GetStyleDisplayNameAt(t, s);
}

CString CWebTemplateManager::GetPreviewImagePathAt(int templateIndex, int styleIndex) {
  if (m_strTemplateRoot.IsEmpty()) m_strTemplateRoot = GetTemplateRoot();
  const WebTemplateEntry* entry = EntryAt(templateIndex);
  if (entry == nullptr) return CString();
  const int count = static_cast<int>(entry->arrStyles.GetSize());
  if (count == 0) return m_strTemplateRoot + entry->strName + "/preview.jpg";
  const int style = std::clamp(styleIndex, 0, count - 1);
  return m_strTemplateRoot + entry->strName + "/preview-" + entry->arrStyles[style] + ".jpg";
}

CString CWebTemplateManager::GetPreviewImagePath(int index) {
  int t = 0;
  int s = -1;
  LocateStyle(index, &t, &s);
  return GetPreviewImagePathAt(t, s);
}

int CWebTemplateManager::SelectStyle(int index) {
  int t = 0;
  int s = -1;
  const BOOL found = LocateStyle(index, &t, &s);
  // Stored even when nothing was found, so an earlier choice does not outlive a bad index.
  m_nSelectedTemplate = t;
  m_nSelectedStyle = s;
  return found ? 1 : 0;
}

WebTemplateEntry* CWebTemplateManager::GetSelectedTemplate() const {
  return EntryAt(m_nSelectedTemplate);
}

CString CWebTemplateManager::GetOutputFolder() {
  // Worked out at the first call and then kept: a later change of the temporary base has no effect
  // until SetOutputFolder is given null or an empty folder.
  if (m_strOutputFolder.IsEmpty()) {
    CString base = CDVDProject::g_m_strAppTempPathBase;
    if (base.IsEmpty()) base = CDVDProject::GetZvCacheFolderBase();
    m_strOutputFolder = CString(pictavo::path::WithoutTrailingSeparator(base.View())) + "/WebSlideshow";
  }
  return m_strOutputFolder;
}

void CWebTemplateManager::SetOutputFolder(LPCTSTR folder) {
  m_strOutputFolder = folder != nullptr ? folder : "";
}

int CWebTemplateManager::LoadTemplateSettings(WebAlbumSettings* out) {
  // Built from the defaults on each call, so nothing of a template loaded earlier stays behind in
  // the caller's record.
  WebAlbumSettings settings;
  if (m_strTemplateRoot.IsEmpty()) m_strTemplateRoot = GetTemplateRoot();
  const WebTemplateEntry* entry = GetSelectedTemplate();
  if (entry != nullptr) {
    if (entry->arrStyles.GetSize() > 0) {
      // A selection without a valid style, such as -1, takes the template's first one.
      const int style =
          m_nSelectedStyle >= 0 && m_nSelectedStyle < entry->arrStyles.GetSize() ? m_nSelectedStyle : 0;
      settings.strStyleFile = entry->arrStyles[style] + ".css";
    }
    settings.strTemplateFolder = m_strTemplateRoot + entry->strName;
    const CString ini = settings.strTemplateFolder + "/default.ini";
    // Read as the template's pages are: its own plain file, of a settings file's size.
    pictavo::PlainFileRefusal refusal;
    const int fd = pictavo::OpenPlainFileBelow(settings.strTemplateFolder.View(), "default.ini", refusal,
                                               pictavo::kIniFileLimit, /*soleName*/ true);
    // The descriptor only served the check; the values are read by path below. With neither a
    // refusal nor a descriptor the defaults stand and no fault is set.
    if (fd >= 0) ::close(fd);
    if (!refusal.why.empty()) {
      settings.strTemplateFault.Format("its default.ini is %s", refusal.why.c_str());
    } else if (fd >= 0) {
      settings.nFlash = static_cast<int>(GetPrivateProfileInt("default", "Flash", 0, ini));
      settings.nBlack = static_cast<int>(GetPrivateProfileInt("default", "Black", 0, ini));
      // A grid is laid out as the template says, so what it says is bounded here; the picture
      // boxes fall back to the default box on their own when out of range.
      CString size;
      // Rows come first: "3x4" is 3 rows of 4 photos. Without the key both stay 0, which the grid
      // check accepts as no limit.
      if (!ReadSizePair(ini, "Size", &settings.nRows, &settings.nColumns, &size))
        settings.strTemplateFault.Format(
            "its default.ini gives the index grid as \"%s\", which is not two numbers", size.GetString());
      else
        settings.strTemplateFault = WebTemplateGridFault(settings.nRows, settings.nColumns);
      CString ignored;
      (void)ReadSizePair(ini, "Thumb", &settings.nThumbnailWidth, &settings.nThumbnailHeight, &ignored);
      (void)ReadSizePair(ini, "Slide", &settings.nSlideWidth, &settings.nSlideHeight, &ignored);
    }
  }
  if (out != nullptr) *out = settings;
  return 1;
}

int CWebTemplateManager::Generate(const WebAlbumSettings& settings) {
  // The generator gets a pointer to this member, so the record lasts as long as the manager and
  // the caller's own is left alone.
  m_settings = settings;
  // The generator's 0 for success is turned into 1 here, and its other results into 0.
  return GenerateWebAlbum(&m_settings) == 0 ? 1 : 0;
}
