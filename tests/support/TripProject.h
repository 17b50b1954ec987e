// Project folders as users keep them, for the tests of projects whose media are away (a drive not
// mounted) or were written on another system: a project file beside its media, with every kind
// of file a project names (photos, album music, a slide's sound note, clip art, a video clip),
// copied from the samples; and what a project holds, one line per fact, so that two files are
// compared by their content whatever paths and defaults each save writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "platform/kernel/Path.h"

namespace pictavo::test {

// Suites built without the source folder's name get it from the environment, as CTest sets it.
inline std::string SampleMedia(const std::string& name) {
#ifdef PICTAVO_SOURCE_DIR
  const std::string source = PICTAVO_SOURCE_DIR;
#else
  const char* set = std::getenv("PICTAVO_SOURCE_DIR");
  const std::string source = set != nullptr ? set : ".";
#endif
  return source + "/samples/media/" + name;
}

// `folder`/trip.r7m beside `folder`/media: two albums, photos with their own durations,
// transitions, a caption and clip art, a sound note, two music files and a clip.
class TripProject {
 public:
  explicit TripProject(const std::string& folder) : m_folder(folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder + "/media");
    const std::pair<const char*, const char*> kCopies[] = {
        {"beach_landscape.jpg", "beach.jpg"}, {"tower_portrait.jpg", "tower.jpg"},
        {"bars_small.jpg", "bars.jpg"},       {"bars_small.jpg", "star.jpg"},
        {"music.mp3", "music.mp3"},           {"music.mp3", "note.mp3"},
        {"music.mp3", "second.mp3"},          {"clip.mp4", "clip.mp4"}};
    for (const auto& [from, to] : kCopies) fs::copy_file(SampleMedia(from), folder + "/media/" + to);
    std::ofstream(File()) << R"(<?xml version="1.0"?>
<pictavo_project format="1" generator="Pictavo">
  <disc_menu template="19basic.xml" />
  <album kind="photo" name="Trip" one="2" two="4" duration_type="1" cover="1" current="2">
    <title enabled="1" color="#FFFFFF" background="#102040" size="48" duration="5">Our trip</title>
    <music path="media/music.mp3" length="24000" trim_start="1000" trim_end="20000" start="0" />
    <music path="media/second.mp3" length="24000" trim_start="0" trim_end="8000" start="19000" />
    <slide path="media/tower.jpg" one="-1" two="7" transition="Dissolve[TransitionLib]" panzoom="-1" rotate="90" />
    <slide path="media/beach.jpg" one="3" two="-1" transition="Fade[TransitionLib]" panzoom="0">
      <subtitle>At the beach</subtitle>
      <annotation path="media/note.mp3" length="24000" trim_start="0" trim_end="3000" start="0" />
      <text x="40" y="470" width="688" height="60" range="0">
        <style face="DejaVu Sans" color="#FFFF00" size="28" shadow="1" bold="1" />
        <content>Sand and sea</content>
      </text>
      <clipart x="10" y="20" width="90" height="80" range="0" path="media/star.jpg" />
    </slide>
    <slide path="media/bars.jpg" one="-1" two="-1" transition="Wipe Right[TransitionLib]" panzoom="-1" />
  </album>
  <album kind="video" name="Clips">
    <clip path="media/clip.mp4" width="320" height="240" fps="25" audio="1" duration="3000" start="500" end="2500" />
  </album>
</pictavo_project>
)";
  }
  std::string File() const { return m_folder + "/trip.r7m"; }
  std::string Media() const { return m_folder + "/media"; }
  // The media as on a drive that is not mounted, and back.
  void TakeMediaAway() const { std::filesystem::rename(Media(), Media() + ".away"); }
  void BringMediaBack() const { std::filesystem::rename(Media() + ".away", Media()); }
  // The media as the missing-files list saves them: in file order, each line ending in CR LF.
  std::string MediaNames() const {
    std::string names;
    for (const char* name : {"music.mp3", "second.mp3", "tower.jpg", "beach.jpg", "note.mp3", "star.jpg",
                             "bars.jpg", "clip.mp4"})
      names += Media() + "/" + name + "\r\n";
    return names;
  }

 private:
  std::string m_folder;
};

// What the project file at `path` holds, one line per fact, files named by their path below
// `folder`; the number of files it found missing first.
inline std::string DescribeProject(const std::string& path, const std::string& folder) {
  CDVDProject project;
  CStringArray missing;
  int missingCount = 0;
  if (!project.OpenFromFile(path.c_str(), missingCount, missing, 0, -1))
    return "cannot be opened: " + std::string(CDVDProject::GetLastFileError().GetString());
  const auto name = [&](const CString& file) {
    const std::string text(file.View());
    return text.rfind(folder + "/", 0) == 0 ? text.substr(folder.size() + 1) : text;
  };
  std::ostringstream out;
  out << "missing " << missingCount << "\n";
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    const CDVDAlbumBase* base = project.GetAlbum(a);
    out << "album " << base->Get_strAlbumName().GetString() << "\n";
    if (base->IsMovieAlbum()) {
      const auto& clips = static_cast<const CDVDAlbumMovie&>(*base);
      for (int c = 0; c < clips.Get_nVideoItemCount(); ++c) {
        const _DV_LIST_ITEM_DATA& item = *clips.Get_pVideoItemData(c);
        out << " clip " << name(item.strPathName) << " " << item.pSource->dwStart << "-"
            << item.pSource->dwEnd << "/" << item.pSource->dwDuration << " " << item.nWidth << "x"
            << item.nHeight << "\n";
      }
      continue;
    }
    const auto& album = static_cast<const CDVDAlbumImage&>(*base);
    const _ALBUM_TEXT_SETTINGS& title = *album.GetAlbumEffect()->GetTitleSettings();
    out << " title " << title.bEnabled << " " << title.nDuration << " " << title.szText << "\n";
    out << " durations " << album.Get_nOneDuration(-1) << " " << album.Get_nTwoDuration(-1) << " type "
        << album.Get_dwTransDurationType() << " cover " << album.IndexOf(album.Get_pAlbumImage())
        << " current " << album.IndexOf(album.m_pCurImage) << "\n";
    for (int m = 0; m < album.GetMusicCount(); ++m) {
      const _AUDIO_SOURCE& music = *album.GetMusic(m);
      out << " music " << name(music.strPathName) << " " << music.nTrimStart << "-" << music.nTrimEnd << "/"
          << music.nSourceLength << " at " << music.nStartPos << "\n";
    }
    for (int s = 0; s < album.GetImageCount(); ++s) {
      const CDVDImage& slide = *album.GetImage(s);
      out << " slide " << name(slide.Get_strPathName()) << " " << slide.Get_nOneDuration() << " "
          << slide.Get_nTwoDuration() << " " << slide.Get_strTransName().GetString() << " panzoom "
          << slide.Get_nPanZoom() << " rotate " << slide.Get_nRotateAngle() << " subtitle \""
          << slide.Get_strOrgSubtilte().GetString() << "\"\n";
      if (const _AUDIO_SOURCE* note = slide.GetAnnotation())
        out << "  note " << name(note->strPathName) << " " << note->nTrimStart << "-" << note->nTrimEnd
            << "\n";
      for (INT_PTR i = 0; i < slide.m_arrSprites.GetSize(); ++i) {
        const CDVDImageSprite& sprite = *slide.m_arrSprites[i];
        const POINT at = sprite.Get_ptPosition();
        const SIZE size = sprite.Get_szSize();
        out << "  object at " << at.x << "," << at.y << " " << size.cx << "x" << size.cy << " ";
        if (sprite.GetSpriteType() == DVD_SPRITE_TEXT) {
          const auto& text = static_cast<const CDVDImageText&>(sprite);
          const _DVDImageTextFont& font = text.GetDVDImageTextFont();
          char colour[16];
          std::snprintf(colour, sizeof colour, "%06lX", static_cast<unsigned long>(font.clrText));
          out << "text \"" << text.Get_strText().GetString() << "\" " << font.szFaceName << " "
              << font.nFontSize << " " << colour << "\n";
        } else if (sprite.GetSpriteType() == DVD_SPRITE_PROPS) {
          out << "clip art " << name(static_cast<const CDVDImageProps&>(sprite).Get_strPathName()) << "\n";
        }
      }
    }
  }
  return out.str();
}

}  // namespace pictavo::test
