#include "disc/pages/DiscMenuContent.h"

#include <cstring>

#include "disc/pages/MenuTemplates.h"

namespace pictavo::disc {
namespace {

std::optional<pictavo::menu::TextOverride> OverrideOf(const _DiscMenuFont& font) {
  if (!font.bUserDefined) return std::nullopt;
  pictavo::menu::TextOverride text;
  const size_t faceLength = strnlen(font.szFaceName, sizeof font.szFaceName);
  if (faceLength > 0) text.style.face.assign(font.szFaceName, faceLength);
  if (font.nFontSize > 0) text.style.size = font.nFontSize;
  text.style.color = font.clrFont;
  text.style.shadow = font.bShadow != 0;
  text.style.shadowColor = font.clrShadow;
  if (font.nShadowSize > 0) text.style.shadowSize = font.nShadowSize;
  text.position = POINT{font.x, font.y};
  return text;
}

}  // namespace

pictavo::menu::MenuContent MenuContentOf(const CDVDProject& project) {
  pictavo::menu::MenuContent content;
  content.titleText = OverrideOf(project.GetTitleFont());
  for (int i = 0; i < project.GetAlbumCount(); ++i) {
    const CDVDAlbumBase* album = project.GetAlbum(i);
    content.albums.push_back(
        {std::string(album->Get_strAlbumName().View()), OverrideOf(album->GetAlbumMenuFont())});
  }
  const _PROJECT_OPTIONS_DATA& options = *project.GetOptionsData();
  content.showTitle = options.bShowMenuTitle != 0;
  content.showAlbumTitles = options.bShowAlbumTitle != 0;
  content.showAlbumIndex = options.bShowAlbumIndex != 0;
  content.showThumbnails = options.bShowAlbumThumbnail != 0;
  content.showPageIndex = options.bShowPageIndex != 0;
  const CStringArray& images = *project.GetDiscMenuBackgroundImages();
  for (INT_PTR i = 0; i < images.GetSize(); ++i) content.backgroundImages.emplace_back(images[i].View());
  content.grayImages = options.bGrayMenuImages != 0;
  const CStringArray& music = *project.GetDiscMenuBackgroundMusic();
  for (INT_PTR i = 0; i < music.GetSize(); ++i) content.music.emplace_back(music[i].View());
  if (options.bMenuDurationFixed && options.nMenuDurationSeconds > 0)
    content.pageSeconds = options.nMenuDurationSeconds;
  return content;
}

pictavo::menu::MenuContent MenuContentForEncoding(const CDVDProject& project) {
  pictavo::menu::MenuContent content = MenuContentOf(project);
  if (content.pageSeconds <= 0)
    for (const std::string& file : content.music)
      content.musicSeconds.push_back(CDVDProject::GetMusicDuration(file.c_str()));
  return content;
}

void UpdateMenuContent(const CDVDProject& project) {
  g_dvdMenu.SetMenuContent(MenuContentOf(project));
}

}  // namespace pictavo::disc
