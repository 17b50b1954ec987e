/*
 * Locates menu template files and loads one into g_dvdMenu. A search by file name goes through the
 * catalogue first, then through the folders named in the registry and the program's own. Loading
 * sets the engine's base path, then changes the template, and success is judged by asking the
 * engine which file it now holds. UseProjectMenuTemplate ties these together: it keeps a fitting
 * template, else loads the wanted one, else falls back to the basic menu.
 */
#include "disc/pages/MenuTemplates.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/kernel/FileFind.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/Unicode.h"

namespace {

// Where other installers register extra template folders, in the order they are tried.
constexpr const char* kTemplateKeys[] = {
    "Software\\Talvane\\Common\\DVDMenuTemplate",
    "Software\\Vembrik\\Common Files\\DVDMenuTemplate",
};
constexpr int kTemplatePathValues = 8;

// Lets a unique_ptr own the registry key, so that it is closed on every way out of the loop in
// MenuTemplateFolders.
struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using KeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// The first key that opens wins for this root; the later one is not read, even when the first
// holds no folder values.
KeyHandle OpenTemplateKey(HKEY root) {
  for (const char* path : kTemplateKeys) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS) return KeyHandle(key);
  }
  return nullptr;
}

// The string value, or empty when it is missing or not text.
CString ReadFolderValue(HKEY key, const char* name) {
  DWORD type = 0;
  DWORD size = 0;
  // The first query gets type and size, the second the text. If the value grows in between, the
  // second fails and the result is empty.
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return CString();
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) return CString();
  std::string text(size, '\0');
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS)
    return CString();
  // The registry's size usually counts the terminator: a 4-character folder is reported as 5
  // bytes. Cutting at the first NUL removes it, and std::string supplies one when the value was
  // stored without.
  text.resize(std::string_view(text.c_str()).size());
  return CString(std::string_view(text));
}

bool SameName(std::string_view path, std::string_view name) {
  return pictavo::unicode::EqualsNoCase(pictavo::path::FileName(path), name);
}

// Loads `xmlPath` into g_dvdMenu with its folder as the base path; false (the engine as it was)
// when it does not load.
bool LoadTemplate(const CString& xmlPath) {
  g_dvdMenu.SetBasePath(CString(pictavo::path::FolderWithSeparator(xmlPath.View())));
  g_dvdMenu.ChangeTemplate(xmlPath);
  // The engine must now name exactly the path asked for, letter case included.
  return g_dvdMenu.GetXMLFile() == xmlPath;
}

}  // namespace

CDVDMenu g_dvdMenu;
CArray<DVDMenuTemplateInfo*, DVDMenuTemplateInfo*> g_menuTemplates;

// A null text gives an empty field, and a field of size 0 is not touched. In a field of 5, "abcé"
// is 5 bytes and leaves no room for the terminator: the length drops to 4, where the second byte
// of "é" stands, then to 3, and "abc" is stored.
void CopyMenuTemplateField(char* pField, size_t nSize, const char* pszText) {
  if (nSize == 0) return;
  size_t length = pszText ? std::strlen(pszText) : 0;
  if (length >= nSize) {
    length = nSize - 1;
    // Back off over continuation bytes so a cut never splits a character.
    while (length > 0 && (static_cast<unsigned char>(pszText[length]) & 0xC0) == 0x80) --length;
  }
  if (length > 0) std::memcpy(pField, pszText, length);
  pField[length] = '\0';
}

// Pointers to records or pictures taken from the catalogue are invalid after this.
int FreeMenuTemplateList() {
  for (INT_PTR i = 0; i < g_menuTemplates.GetSize(); ++i) {
    DVDMenuTemplateInfo* pInfo = g_menuTemplates[i];
    if (pInfo == nullptr) continue;
    delete pInfo->pPreviewImage;
    pInfo->pPreviewImage = nullptr;
    delete pInfo;
  }
  g_menuTemplates.RemoveAll();
  g_menuTemplates.FreeExtra();
  return 1;
}

int UseDefaultMenuTemplate() {
  for (INT_PTR i = 0; i < g_menuTemplates.GetSize(); ++i) {
    const DVDMenuTemplateInfo* pInfo = g_menuTemplates[i];
    if (pInfo == nullptr) continue;
    const std::string_view xmlPath = pInfo->szXMLPath;
    if (!pictavo::unicode::EqualsNoCase(pictavo::path::FileName(xmlPath), kDefaultMenuTemplateName)) continue;
    // The folder keeps its trailing separator.
    const std::string folder(pictavo::path::FolderWithSeparator(xmlPath));
    g_dvdMenu.SetBasePath(CString(folder.c_str()));
    g_dvdMenu.ChangeTemplate(pInfo->szXMLPath);
    // Reports that a record was found, not that it loaded, so UseProjectMenuTemplate checks the
    // engine's file name afterwards.
    return 1;
  }
  return 0;
}

std::vector<CString> MenuTemplateFolders(const CString& exeFolder) {
  std::vector<CString> folders;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const KeyHandle key = OpenTemplateKey(root);
    if (!key) continue;
    for (int n = kTemplatePathValues; n >= 1; --n) {
      CString valueName;
      valueName.Format("DVDMenuTemplatePath%d", n);
      const CString folder = ReadFolderValue(key.get(), valueName);
      // An empty value counts as seen and is skipped. The comparison is exact, so "C:\T" and
      // "C:\T\" both stay in the list; the search then scans that folder twice and takes the first
      // match.
      bool seen = folder.IsEmpty();
      for (const CString& known : folders) seen = seen || known == folder;
      if (!seen) folders.push_back(folder);
    }
  }
  CString own;
  own.Format("%s\\template\\", static_cast<LPCTSTR>(exeFolder));
  folders.push_back(own);
  return folders;
}

CString FindMenuTemplateFile(const CString& name, const CString& exeFolder) {
  if (name.IsEmpty()) return CString();
  for (INT_PTR i = 0; i < g_menuTemplates.GetSize(); ++i)
    if (g_menuTemplates[i] != nullptr && SameName(g_menuTemplates[i]->szXMLPath, name.View()))
      return CString(g_menuTemplates[i]->szXMLPath);
  for (CString folder : MenuTemplateFolders(exeFolder)) {
    if (!pictavo::path::EndsWithSeparator(folder.View())) folder += "/";
    CFileFind finder;
    for (BOOL more = finder.FindFile(folder + "*.xml"); more;) {
      // CFileFind has file details only after FindNextFile, whose result says whether more files
      // follow. The current file is therefore still tested when `more` has become false.
      more = finder.FindNextFile();
      if (!finder.IsDirectory() && SameName(finder.GetFilePath().View(), name.View()))
        return finder.GetFilePath();
    }
  }
  return CString();
}

int UseProjectMenuTemplate(const CString& name, const CString& exeFolder) {
  const CString wanted = name.IsEmpty() ? CString(kDefaultMenuTemplateName) : name;
  const CString current = g_dvdMenu.GetXMLFile();
  // The loaded template is kept without a reload when its file name matches and the file still
  // exists on disk.
  if (!current.IsEmpty() && SameName(current.View(), wanted.View()) &&
      GetFileAttributes(current) != INVALID_FILE_ATTRIBUTES)
    return 1;
  const CString found = FindMenuTemplateFile(wanted, exeFolder);
  if (found.IsEmpty())
    WriteErrorLog("DVD menu template %s is not installed; the disc gets the basic menu %s.",
                  wanted.GetString(), kDefaultMenuTemplateName);
  else if (LoadTemplate(found))
    return 1;
  else
    WriteErrorLog("DVD menu template %s could not be loaded (%s); the disc gets the basic menu %s.",
                  found.GetString(), g_dvdMenu.GetTemplateError().GetString(), kDefaultMenuTemplateName);
  // Both failures above end here. The catalogue's basic menu is tried first; when it is not listed
  // or did not load, the copy in the program's own template folder is loaded by path. A result of
  // 0 means that failed too.
  if (UseDefaultMenuTemplate() && SameName(g_dvdMenu.GetXMLFile().View(), kDefaultMenuTemplateName)) return 1;
  const CString own(pictavo::path::ResolveNoCase(
      pictavo::path::Join(pictavo::path::Join(exeFolder.View(), "template"), kDefaultMenuTemplateName)));
  return LoadTemplate(own) ? 1 : 0;
}
