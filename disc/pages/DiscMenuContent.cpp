/*
 * Translates a project into the content the disc menu is drawn from, and keeps watch on the chosen
 * background picture. ContentOf does the translation for both the window and the workers; they
 * differ in whether thumbnails may be made and whether music is timed. For a job the order is
 * ForgetUnusableBackground, then UseChosenBackground on the worker, then UnusableBackgroundNote on
 * the window's thread. The worker's finding passes between the threads in one variable guarded by
 * a mutex.
 */
#include "disc/pages/DiscMenuContent.h"

#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/MenuTemplates.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/log/Log.h"
#include "modules/xml/MenuBackground.h"
#include "modules/xml/MenuRenderer.h"
#include "services/LangFormat.h"

namespace pictavo::disc {
namespace {

// No value means that the user set no style and the template's own stays in force. In a
// user-defined record, colours, the shadow switch and the position are taken as they are, even
// when zero, while an empty face or a size of 0 or less leaves that field unset.
std::optional<pictavo::menu::TextOverride> OverrideOf(const _DiscMenuFont& font) {
  if (!font.bUserDefined) return std::nullopt;
  pictavo::menu::TextOverride text;
  // The length is bounded by the array, so a face name that fills it without a terminating zero is
  // not read past its end.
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

// The album's cover (a photo album's cover slide, a video album's first clip) as the list of
// albums draws it, covering a 4:3 picture; empty when the album has none. Off the window thread
// (the disc workers) a cover slide's thumbnail is only read, never made: the slide is the photo
// list's too.
pictavo::menu::AlbumPicture PictureOf(CDVDAlbumBase& album, bool mayMake) {
  constexpr int kWidth = 192, kHeight = 144;
  pictavo::menu::AlbumPicture picture;
  // Only photo albums are held back here; a video album goes on to be drawn on a worker too. The
  // cover is the album's chosen image or else its first photo, and without a ready thumbnail the
  // picture stays empty.
  if (!mayMake && album.IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) {
    const auto& photos = static_cast<const CDVDAlbumImage&>(album);
    const CDVDImage* cover =
        photos.Get_pAlbumImage() != nullptr ? photos.Get_pAlbumImage() : photos.GetImage(0);
    if (cover == nullptr || !cover->HasThumbnail()) return picture;
  }
  pictavo::menu::Canvas canvas(kWidth, kHeight);
  if (!canvas.Valid()) return picture;
  const RECT box{0, 0, kWidth, kHeight};
  // Width, height and pixels are filled in only after a successful drawing, so a failure returns a
  // wholly empty picture and not a blank one of full size.
  if (!album.DrawThumbnail(canvas.Dc(), box, POINT{0, 0}, SIZE{kWidth, kHeight}, 1, 0)) return picture;
  const pictavo::menu::PixelView view = canvas.Pixels();
  picture.width = kWidth;
  picture.height = kHeight;
  // The buffer gets its full 192 x 144 = 27,648 pixels before the copy, which then goes row by row
  // through view.Row and so does not depend on how the canvas orders or pads its rows.
  picture.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(&picture.pixels[static_cast<size_t>(y) * kWidth], view.Row(y), kWidth * sizeof(uint32_t));
  return picture;
}

}  // namespace

namespace {

pictavo::menu::MenuContent ContentOf(const CDVDProject& project, bool makePictures) {
  pictavo::menu::MenuContent content;
  content.title = std::string(project.GetMenuTitle().View());
  content.titleText = OverrideOf(project.GetTitleFont());
  const _PROJECT_OPTIONS_DATA& options = *project.GetOptionsData();
  for (int i = 0; i < project.GetAlbumCount(); ++i) {
    CDVDAlbumBase* album = project.GetAlbum(i);
    // The text typed for the menu wins over the album's name, which serves only while that text is
    // empty.
    const CString& name =
        album->GetAlbumMenuText().IsEmpty() ? album->Get_strAlbumName() : album->GetAlbumMenuText();
    // Each album gets an entry even when it has no picture, so positions in content.albums match
    // the project's album numbers. With thumbnails switched off nothing is drawn at all.
    content.albums.push_back(
        {std::string(name.View()), OverrideOf(album->GetAlbumMenuFont()),
         options.bShowAlbumThumbnail ? PictureOf(*album, makePictures) : pictavo::menu::AlbumPicture{}});
  }
  content.showTitle = options.bShowMenuTitle != 0;
  content.showAlbumTitles = options.bShowAlbumTitle != 0;
  content.showAlbumIndex = options.bShowAlbumIndex != 0;
  content.showThumbnails = options.bShowAlbumThumbnail != 0;
  content.showPageIndex = options.bShowPageIndex != 0;
  content.wide = options.nAspectCorrection == 2;
  const CStringArray& images = *project.GetDiscMenuBackgroundImages();
  for (INT_PTR i = 0; i < images.GetSize(); ++i) content.backgroundImages.emplace_back(images[i].View());
  content.grayImages = options.bGrayMenuImages != 0;
  const CStringArray& music = *project.GetDiscMenuBackgroundMusic();
  for (INT_PTR i = 0; i < music.GetSize(); ++i) content.music.emplace_back(music[i].View());
  // A fixed length counts only when it is above zero. Otherwise pageSeconds keeps its initial
  // value, which MenuContentForEncoding tests to decide whether the music sets the length.
  if (options.bMenuDurationFixed && options.nMenuDurationSeconds > 0)
    content.pageSeconds = options.nMenuDurationSeconds;
  return content;
}

}  // namespace

// This variant may make missing thumbnails, so it belongs on the window's thread.
pictavo::menu::MenuContent MenuContentOf(const CDVDProject& project) {
  return ContentOf(project, true);
}

pictavo::menu::MenuContent MenuContentForEncoding(const CDVDProject& project) {
  pictavo::menu::MenuContent content = ContentOf(project, false);
  // With a fixed page length the files are not probed and musicSeconds stays empty; otherwise it
  // gets one entry per music file, in the same order as content.music.
  if (content.pageSeconds <= 0)
    for (const std::string& file : content.music)
      content.musicSeconds.push_back(CDVDProject::GetMusicDuration(file.c_str()));
  return content;
}

void UpdateMenuContent(const CDVDProject& project) {
  g_dvdMenu.SetMenuContent(MenuContentOf(project));
  g_dvdMenu.SetGroupImageKeyIndex(project.GetMenuImageIndex());
}

namespace {

// A chosen picture the menu could not draw, as the worker found it: words are made of it on the
// window's thread, at the job's end.
struct UnusableBackground {
  CString path;
  pictavo::menu::BackgroundCheck check;
};

std::mutex g_backgroundLock;
// Holds data and not finished text, so the worker needs no language strings.
std::optional<UnusableBackground> g_unusableBackground;  // guarded by g_backgroundLock

// The chosen picture's path, or empty when the project chose none.
CString ChosenBackground(const CDVDProject& project) {
  const int chosen = project.GetMenuImageIndex();
  const CStringArray& images = *project.GetDiscMenuBackgroundImages();
  // A negative index, or one past the end of a list that has since become shorter, counts as no
  // choice.
  if (chosen < 0 || chosen >= images.GetSize()) return {};
  return images[chosen];
}

CString RefusalText(const pictavo::menu::BackgroundCheck& check) {
  if (check.usable) return {};
  if (!check.tooLarge) return CString(check.error);
  CString text;
  // The limit is given in whole millions of pixels; the integer division drops any remainder.
  text.Format(LoadLangFormat(IDS_BACKGROUND_TOO_LARGE), check.width, check.height,
              static_cast<int>(pictavo::menu::kMostWholeBackgroundPixels / 1'000'000));
  return text;
}

CString NoticeText(const UnusableBackground& unusable) {
  CString text;
  text.Format(LoadLangFormat(IDS_CHOSEN_BACKGROUND_NOT_SHOWN), unusable.path.GetString(),
              RefusalText(unusable.check).GetString());
  return text;
}

// The chosen picture when the menu cannot draw it (logged).
std::optional<UnusableBackground> ChosenUnusable(const CDVDProject& project) {
  CString path = ChosenBackground(project);
  if (path.IsEmpty()) return std::nullopt;
  pictavo::menu::BackgroundCheck check = pictavo::menu::CheckBackgroundPicture(std::string(path.View()));
  if (check.usable) return std::nullopt;
  // The log line has to come before the return, which moves path and check away.
  WriteLog("The menu background %s cannot be drawn (%s): the template's background is used.",
           path.GetString(), check.tooLarge ? "too large" : check.error.c_str());
  return UnusableBackground{std::move(path), std::move(check)};
}

}  // namespace

// Looks at the picture afresh on each call and neither logs nor notes anything, so it suits a
// picture that is not yet part of the project.
CString BackgroundRefusal(const CString& path) {
  return RefusalText(pictavo::menu::CheckBackgroundPicture(std::string(path.View())));
}

CString UnusableBackgroundNotice(const CDVDProject& project) {
  const std::optional<UnusableBackground> unusable = ChosenUnusable(project);
  return unusable ? NoticeText(*unusable) : CString();
}

// The index is set even when the picture turns out to be unusable. The picture is checked before
// the lock is taken, so the window's thread never waits for that. A usable picture leaves an
// earlier note standing, which is why each job must begin with ForgetUnusableBackground.
void UseChosenBackground(const CDVDProject& project) {
  g_dvdMenu.SetGroupImageKeyIndex(project.GetMenuImageIndex());
  std::optional<UnusableBackground> unusable = ChosenUnusable(project);
  if (!unusable) return;
  std::lock_guard guard(g_backgroundLock);
  g_unusableBackground = std::move(unusable);
}

void ForgetUnusableBackground() {
  std::lock_guard guard(g_backgroundLock);
  g_unusableBackground.reset();
}

CString UnusableBackgroundNote() {
  std::optional<UnusableBackground> unusable;
  {
    std::lock_guard guard(g_backgroundLock);
    // The note is copied under the lock and worded after its release. It is not cleared, so a
    // second call gives the same paragraph.
    unusable = g_unusableBackground;
  }
  return unusable ? "\n\n" + NoticeText(*unusable) : CString();
}

}  // namespace pictavo::disc
