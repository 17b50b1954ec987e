/*
 * Walks the project's albums and passes each text to LogMissingGlyphs together with a description
 * of where it stands. Every album gives its name, menu text, title and credits; only an album that
 * is a CDVDAlbumImage goes on to its own sprites and then to each slide's subtitle and sprites.
 * LogSpriteTexts does the sprite part for both levels, and its counts are added to the same total.
 */
#include "albums/ProjectTextGlyphs.h"

#include <string>

#include "controls/MissingGlyphNote.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"

namespace {

// "album title of "Trip"": the log says which album's text it is.
std::string Where(const char* what, const CDVDAlbumBase& album) {
  return std::string(what) + " of \"" + album.Get_strAlbumName().GetString() + "\"";
}

// Sprites that are not CDVDImageText give a null cast and are passed over. Each text is checked
// against its own font's face, and the result counts texts, not missing characters.
int LogSpriteTexts(const CDVDImageSpriteArray& sprites, const std::string& where) {
  int logged = 0;
  for (INT_PTR i = 0; i < sprites.GetSize(); ++i) {
    const auto* text = dynamic_cast<const CDVDImageText*>(sprites[i]);
    if (text != nullptr &&
        LogMissingGlyphs(text->Get_strText(), CString(text->GetDVDImageTextFont().szFaceName), where.c_str()))
      ++logged;
  }
  return logged;
}

}  // namespace

// A text with several missing characters adds one to the result, and the same text in two places
// is counted for each.
int LogProjectTextsWithoutFace(const CDVDProject& project) {
  int logged = 0;
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    const CDVDAlbumBase* album = project.GetAlbum(a);
    if (album == nullptr) continue;
    if (LogMissingGlyphs(album->Get_strAlbumName(), CString(), "album name")) ++logged;
    const std::string menu = Where("menu text", *album);
    // The menu font's face is passed on only when the user defined one; otherwise the face name
    // stays empty, as for the album name.
    const CString menuFace =
        album->m_menuFont.bUserDefined ? CString(album->m_menuFont.szFaceName) : CString();
    if (LogMissingGlyphs(album->m_strMenuText, menuFace, menu.c_str())) ++logged;
    const std::string title = Where("album title", *album), credits = Where("album credits", *album);
    if (LogMissingGlyphs(CString(album->m_effect.GetTitleSettings()->szText), CString(), title.c_str()))
      ++logged;
    if (LogMissingGlyphs(CString(album->m_effect.GetCreditSettings()->szText), CString(), credits.c_str()))
      ++logged;
    const auto* photos = dynamic_cast<const CDVDAlbumImage*>(album);
    // The album's own texts are already checked by now, so leaving here skips only sprites and
    // slides.
    if (photos == nullptr) continue;
    logged += LogSpriteTexts(photos->m_arrSprites, Where("slide text", *album));
    for (int s = 0; s < photos->GetImageCount(); ++s) {
      const CDVDImage* slide = photos->GetImage(s);
      if (slide == nullptr) continue;
      // Numbered from 1 by position, so a null slide that was skipped still takes its number:
      // index 2 reads "on slide 3".
      const std::string where = Where("subtitle", *album) + " on slide " + std::to_string(s + 1);
      if (LogMissingGlyphs(slide->Get_strOrgSubtilte(), CString(), where.c_str())) ++logged;
      logged += LogSpriteTexts(slide->m_arrSprites,
                               Where("slide text", *album) + " on slide " + std::to_string(s + 1));
    }
  }
  return logged;
}
