#include "disc/engines/OriginalFiles.h"

#include <strings.h>

#include <cstdio>
#include <string>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/base/PlainFile.h"
#include "platform/base/Utf8.h"
#include "platform/kernel/Path.h"

namespace {

bool SamePath(const CString& a, const CString& b) {
  return !b.IsEmpty() && strcasecmp(a, b) == 0;
}

// A picture the user put on a slide from a file of their own, not the program's clip art.
bool IsExternalPicture(const CDVDImageSprite* sprite, const CString& programClipArt) {
  if (sprite == nullptr || sprite->GetSpriteType() != DVD_SPRITE_PROPS) return false;
  const CString& path = static_cast<const CDVDImageProps*>(sprite)->Get_strPathName();
  return !path.IsEmpty() && strncasecmp(path, programClipArt, programClipArt.GetLength()) != 0;
}

}  // namespace

bool OriginalFileExists(const CString& path) {
  // Through a link to the file it names: the disc carries the photo, never the link.
  pictavo::PlainFileRefusal refusal;
  return pictavo::CheckNamedFile(path.View(), refusal, pictavo::kMediaFileLimit);
}

std::string OriginalSource(const CString& path) {
  return pictavo::path::ToNative(path.View());
}

CString OriginalName(CFormatText format, int number, const CString& path, int second) {
  // The name as the folder holds it (a `\` in it is no separator), made valid UTF-8 for the
  // disc's name tables: a Latin-1 name from an old system keeps its letters.
  const std::string real = pictavo::path::RealFileName(path.View());
  const std::string title = pictavo::utf8::Repaired(pictavo::path::NameTitle(real));
  const std::string ext = pictavo::utf8::Repaired(pictavo::path::NameExtension(real));
  CString name;
  if (second >= 0)
    name.Format(format, number, second, title.c_str(), "");
  else
    name.Format(format, number, title.c_str(), "");
  // The numbers before the title keep names apart; the title gives way to fit a name's 255 bytes.
  return pictavo::path::FitName(name.Left(1023).Str(), ext).c_str();
}

void LogLeftOffDisc(const CString& path) {
  WriteLog("Left off the disc, the file is missing: %s", path.GetString());
}

void AddOriginalFiles(const CDVDProject& project, const OriginalFilesPaths& paths, void* photoFolder,
                      void* musicFolder, const std::function<void*(void*, const char*)>& folder,
                      const std::function<void(void*, const char*, const CString&)>& file,
                      const std::function<void(const CString&)>& missing) {
  const CString programClipArt =
      paths.programClipArt.IsEmpty() ? CDVDProject::GetExeFilePath() + "/ArtClip/" : paths.programClipArt;
  // True when `path` can go on the disc; a missing one is told to `missing`.
  const auto there = [&](const CString& path) {
    if (OriginalFileExists(path)) return true;
    if (missing && !path.IsEmpty()) missing(path);
    return false;
  };
  const CStringArray* menuMusic = project.GetDiscMenuBackgroundMusic();
  for (INT_PTR k = 0; menuMusic && k < menuMusic->GetSize(); ++k) {
    const CString& path = menuMusic->GetAt(k);
    if (SamePath(path, paths.defaultMusicPath) || !there(path)) continue;
    file(musicFolder, OriginalName("%02d_%s%s", static_cast<int>(k + 1), path), path);
  }
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    CDVDAlbumBase* album = project.GetAlbum(a);
    if (!album) continue;
    char name[32];  // room for any int
    std::snprintf(name, sizeof(name), "album_%02d", a + 1);
    if (album->IsMovieAlbum()) {
      auto* movie = static_cast<CDVDAlbumMovie*>(album);
      folder(musicFolder, name);
      void* clips = folder(photoFolder, name);
      for (int i = 0; i < movie->Get_nVideoItemCount(); ++i) {
        const _DV_LIST_ITEM_DATA* item = movie->Get_pVideoItemData(i);
        if (item && there(item->strPathName))
          file(clips, OriginalName("%04d_%s%s", i + 1, item->strPathName), item->strPathName);
      }
      continue;
    }
    auto* photos = static_cast<CDVDAlbumImage*>(album);
    void* music = folder(musicFolder, name);
    int n = 1;
    for (int m = 0; m < photos->GetMusicCount(); ++m) {
      const _AUDIO_SOURCE* source = photos->GetMusic(m);
      if (!source || source->strPathName.IsEmpty()) {
        ++n;  // an empty entry still takes its number
        continue;
      }
      if (SamePath(source->strPathName, paths.defaultMusicPath) || !there(source->strPathName)) continue;
      file(music, OriginalName("%02d_%s%s", n++, source->strPathName), source->strPathName);
    }
    void* slides = folder(photoFolder, name);
    for (int i = 0; i < photos->GetImageCount(); ++i) {
      const CDVDImage* slide = photos->GetImage(i);
      if (!slide) continue;
      // A blank slide's picture is the program's, never the user's: not missed when it is gone.
      const bool blank = slide->Get_nImageType() == DVD_IMAGE_BLANK_COLOR ||
                         SamePath(slide->Get_strPathName(), paths.blankImagePath);
      if (blank ? !OriginalFileExists(slide->Get_strPathName()) : !there(slide->Get_strPathName())) continue;
      if (!SamePath(slide->Get_strPathName(), paths.blankImagePath))
        file(slides, OriginalName("%04d_%s%s", i + 1, slide->Get_strPathName()), slide->Get_strPathName());
      int overlay = 1;
      for (INT_PTR s = 0; s < slide->m_arrSprites.GetSize(); ++s) {
        const CDVDImageSprite* sprite = slide->m_arrSprites[s];
        if (!IsExternalPicture(sprite, programClipArt)) continue;
        const CString& picture = static_cast<const CDVDImageProps*>(sprite)->Get_strPathName();
        if (there(picture)) file(slides, OriginalName("%04d_%02d_%s%s", i + 1, picture, overlay++), picture);
      }
    }
  }
}
