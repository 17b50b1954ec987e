/*
 * Keeps the process-wide album theme and title-effect records and offers small helpers for the
 * project. LoadAlbumThemeList parses the theme files into records that stay in the list and are
 * also handed to the project; the two Free functions delete the records and empty the lists. The
 * remaining functions insert a video file, pass on the project path and measure elapsed time from
 * one shared start tick.
 */
#include "shell/AlbumPageServices.h"

#include <cstring>

#include "modules/data/AlbumEffect.h"
#include "modules/data/AlbumTextSettings.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "platform/kernel/FileFind.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Time.h"
#include "shell/SlideshowApp.h"

CArray<_ALBUM_THEME*, _ALBUM_THEME*> g_albumThemeList;
CArray<_TITLE_EFFECT*, _TITLE_EFFECT*> g_titleEffectList;

int LoadAlbumThemeList(const BOOL* stopRequest) {
  if (g_albumThemeList.GetSize() > 0) return static_cast<int>(g_albumThemeList.GetSize());
  const CString program = GetProject()->Get_strExeFilePath();
  const CString folder(
      pictavo::path::ResolveNoCase(pictavo::path::Join(program.GetString(), "theme")).c_str());
  CFileFind find;
  for (BOOL more = find.FindFile(folder + "/*.xml"); more && (stopRequest == nullptr || !*stopRequest);) {
    more = find.FindNextFile();
    if (find.IsDirectory()) continue;
    auto* theme = new _ALBUM_THEME;
    // Starts pEffect and pThumbnail as null, so FreeAlbumThemeList can delete them even if parsing
    // never set them.
    std::memset(theme, 0, sizeof *theme);
    if (!CAlbumEffect::ParseAlbumTheme(find.GetFilePath(), theme, program))
      WriteErrorLog("Theme file can not be read: %s", find.GetFilePath().GetString());
    // Added even when parsing failed; the failure is only logged, so the returned count includes
    // such records.
    g_albumThemeList.Add(theme);
    GetProject()->AddThemeToList(theme);
  }
  find.Close();
  return static_cast<int>(g_albumThemeList.GetSize());
}

int FreeAlbumThemeList() {
  for (INT_PTR i = 0; i < g_albumThemeList.GetSize(); ++i) {
    _ALBUM_THEME* theme = g_albumThemeList[i];
    // The project was handed this same record pointer, so it must not use its themes once this has
    // run.
    delete theme->pEffect;
    theme->pEffect = nullptr;
    delete theme->pThumbnail;
    theme->pThumbnail = nullptr;
    delete theme;
  }
  g_albumThemeList.RemoveAll();
  return 1;
}

int FreeTitleEffectList() {
  for (INT_PTR i = 0; i < g_titleEffectList.GetSize(); ++i) delete g_titleEffectList[i];
  g_titleEffectList.RemoveAll();
  return 1;
}

_DV_LIST_ITEM_DATA* InsertVideoFileIntoAlbum(CDVDAlbumMovie* album, _DV_LIST_ITEM_DATA* position,
                                             LPCTSTR path, int flag) {
  if (album == nullptr || path == nullptr || *path == '\0') return nullptr;
  if (!album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) return nullptr;
  // The failure question and the album editor's repaint come with the album pages.
  return album->InsertVideoFile(path, path, position, flag);
}

void SetProjectFileName(const CString& strPath) {
  theApp.SetProjectPath(strPath);
}

namespace {
DWORD g_dwStartTick = 0;  // UI thread
}  // namespace

DWORD StartTickCount() {
  g_dwStartTick = GetTickCount();
  return g_dwStartTick;
}

DWORD GetElapsedTicks(BOOL bRestart) {
  const DWORD now = GetTickCount();
  // Example with a wrap: a start of 0xFFFFFFF0 and a present 0x00000010 differ by 32, and 31 is
  // returned.
  const DWORD elapsed = now >= g_dwStartTick ? now - g_dwStartTick : now - g_dwStartTick - 1;
  if (bRestart) g_dwStartTick = now;
  return elapsed;
}
