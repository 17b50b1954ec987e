#include "modules/data/UnreadDecorations.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "modules/data/AlbumEffect.h"
#include "modules/data/DVDAlbumBase.h"
#include "modules/data/DVDProject.h"
#include "modules/data/EMF.h"
#include "modules/data/ProjectMedia.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "platform/base/PlainFile.h"
#include "platform/kernel/Path.h"

namespace pictavo::data {
namespace {

std::mutex g_unreadLock;
std::vector<std::string> g_unread;  // guarded by g_unreadLock

void AddOnce(std::vector<std::string>& list, const std::string& path) {
  if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

}  // namespace

std::vector<std::string> UnreadDecorations() {
  std::lock_guard guard(g_unreadLock);
  return g_unread;
}

void ForgetUnreadDecorations() {
  std::lock_guard guard(g_unreadLock);
  g_unread.clear();
}

void NoteUnreadDecoration(const std::string& path) {
  std::lock_guard guard(g_unreadLock);
  AddOnce(g_unread, path);
}

pugi::xml_node ReadTitleEffect(const std::string& path, pugi::xml_document& doc) {
  std::string bytes;
  pictavo::PlainFileRefusal refusal;
  if (!pictavo::ReadPlainFile(pictavo::path::ResolveDataPath(path), bytes, refusal)) return {};
  if (!doc.load_buffer(bytes.data(), bytes.size())) return {};
  return doc.child("title_effect");
}

std::vector<std::string> UnreadDecorationsOf(const CDVDProject& project) {
  std::vector<std::string> unread;
  const auto note = [&](const std::string& path, const char* what) {
    if (std::find(unread.begin(), unread.end(), path) != unread.end()) return;
    WriteErrorLog("%s %s cannot be read; the videos are made without it.", what, path.c_str());
    unread.push_back(path);
  };
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    const CDVDAlbumBase* album = project.GetAlbum(a);
    ForEachMediaFile(*album, [&](MediaKind kind, const CString& path, const CDVDImage*) {
      if (kind != MediaKind::ClipArt || !FileExists(path)) return;
      CEMF art;
      if (!art.Load(path)) note(std::string(path.View()), "Clip art");
    });
    const CAlbumEffect& effect = *album->GetAlbumEffect();
    for (const _ALBUM_TEXT_SETTINGS* text : {effect.GetTitleSettings(), effect.GetCreditSettings()}) {
      if (!text->bEnabled || text->szEffectFile[0] == '\0') continue;
      const std::string file(text->szEffectFile, strnlen(text->szEffectFile, sizeof text->szEffectFile));
      pugi::xml_document doc;
      if (!ReadTitleEffect(file, doc)) note(pictavo::path::ResolveDataPath(file), "Title effect");
    }
    const CString theme = effect.GetThemeName();
    if (!theme.IsEmpty() && theme.CompareNoCase(CAlbumEffect::kNoThemeName) != 0) {
      const _ALBUM_THEME* record =
          effect.GetTheme() != nullptr ? effect.GetTheme() : project.FindTheme(theme);
      if (record == nullptr) {
        note(std::string(theme.View()), "Theme");
      } else if (record->szOverlayFile[0] != '\0') {
        // The header and a small decode tell a picture that cannot be drawn.
        CxImage overlay;
        CxScaleOptions cover;
        cover.cover = true;
        if (!overlay.LoadScaled(record->szOverlayFile, 32, 24, cover))
          note(record->szOverlayFile, "Theme picture");
      }
    }
  }
  return unread;
}

}  // namespace pictavo::data
