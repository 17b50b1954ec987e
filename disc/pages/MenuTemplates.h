// The process-wide disc menu and the catalogue of installed menu templates. The menu template
// page fills the catalogue; the disc workers find the project's template in it (or, when the page
// never ran, in the template folders) and the default one; shut-down frees it.
//
// Threads: the UI thread fills and frees the catalogue; the disc workers read it and drive
// g_dvdMenu while they encode. Neither has a lock.
#pragma once

#include <vector>

#include "modules/image/CxImage.h"
#include "modules/xml/DVDMenu.h"
#include "platform/base/Array.h"
#include "platform/base/WinTypes.h"

// One installed template. The text fields are fixed-width and always NUL-terminated; longer
// texts are cut at a whole UTF-8 character.
struct DVDMenuTemplateInfo {
  char szXMLPath[260];
  char szPreviewPath[260];
  char szName[100];
  char szDescription[1024];
  CxImage* pPreviewImage;  // owned; may hold no picture when the file did not load
};

// The file name of the template used when the project names none that is installed.
inline constexpr const char* kDefaultMenuTemplateName = "19basic.xml";

extern CDVDMenu g_dvdMenu;
// Owns its records; they outlive the page that lists them.
extern CArray<DVDMenuTemplateInfo*, DVDMenuTemplateInfo*> g_menuTemplates;

// Frees every record with its preview picture and empties the catalogue. 1.
int FreeMenuTemplateList();
// Points g_dvdMenu at the first catalogued "19basic.xml" (any letter case): base path = its
// folder, then ChangeTemplate. 1 when found; 0, with the engine untouched, when not.
int UseDefaultMenuTemplate();

// The folders templates are installed in, in the order the menu page scans them: the folders
// registered under HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE (values 8 down to 1, each folder
// once, as written), then the program's own: `exeFolder` + "\template\" (always last).
std::vector<CString> MenuTemplateFolders(const CString& exeFolder);
// The XML file of the template whose file name is `name` (any letter case): the catalogue's
// record when the menu page has listed the templates, else the first file of that name in
// MenuTemplateFolders. Empty when no such file is installed.
CString FindMenuTemplateFile(const CString& name, const CString& exeFolder);
// Points g_dvdMenu at the template the project names, for a disc job: kept when it already
// shows that file, else found by FindMenuTemplateFile and loaded. Only when that file is missing
// or cannot be loaded does the job take "19basic.xml" (UseDefaultMenuTemplate, else the program's
// own), and the log says so. 1 when a template is loaded.
int UseProjectMenuTemplate(const CString& name, const CString& exeFolder);

// Copies text into a fixed field of nSize bytes, cut at a whole UTF-8 character so that the
// field is always terminated.
void CopyMenuTemplateField(char* pField, size_t nSize, const char* pszText);
template <size_t N>
void CopyMenuTemplateField(char (&field)[N], const char* pszText) {
  CopyMenuTemplateField(field, N, pszText);
}
