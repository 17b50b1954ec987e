#include "modules/data/ProjectMedia.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "modules/image/PictureHeader.h"
#include "platform/kernel/Path.h"

namespace pictavo::data {
namespace {

void VisitSprites(const CDVDImageSpriteArray& sprites, const CDVDImage* slide,
                  const std::function<void(MediaKind, const CString&, const CDVDImage*)>& visit) {
  for (INT_PTR i = 0; i < sprites.GetSize(); ++i)
    if (sprites[i]->GetSpriteType() == DVD_SPRITE_PROPS)
      visit(MediaKind::ClipArt, static_cast<const CDVDImageProps*>(sprites[i])->Get_strPathName(), slide);
}

}  // namespace

bool FileExists(const CString& path) {
  struct stat st {};
  return !path.IsEmpty() && stat(pictavo::path::ToNative(path.View()).c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

std::string FileStamp(const CString& path) {
  struct stat st {};
  if (path.IsEmpty() || stat(pictavo::path::ToNative(path.View()).c_str(), &st) != 0) return std::string();
  const auto ns = [](const timespec& t) { return std::to_string(t.tv_sec * 1000000000LL + t.tv_nsec); };
  return std::to_string(st.st_size) + " " + ns(st.st_mtim) + " " + ns(st.st_ctim) + " " +
         std::to_string(static_cast<unsigned long long>(st.st_ino));
}

void ForEachMediaFile(
    const CDVDAlbumBase& album,
    const std::function<void(MediaKind kind, const CString& path, const CDVDImage* slide)>& visit) {
  if (album.IsImageAlbum()) {
    const auto& photos = static_cast<const CDVDAlbumImage&>(album);
    for (int i = 0; i < photos.GetImageCount(); ++i) {
      const CDVDImage* slide = photos.GetImage(i);
      if (slide->Get_nImageType() != DVD_IMAGE_BLANK_COLOR)
        visit(MediaKind::Photo, slide->Get_strPathName(), slide);
      if (const _AUDIO_SOURCE* sound = slide->GetAnnotation())
        visit(MediaKind::Annotation, sound->strPathName, slide);
      VisitSprites(slide->m_arrSprites, slide, visit);
    }
    VisitSprites(photos.m_arrSprites, nullptr, visit);
    for (int i = 0; i < photos.GetMusicCount(); ++i)
      visit(MediaKind::Music, photos.GetMusic(i)->strPathName, nullptr);
  } else if (album.IsMovieAlbum()) {
    const auto& clips = static_cast<const CDVDAlbumMovie&>(album);
    for (int i = 0; i < clips.Get_nVideoItemCount(); ++i)
      visit(MediaKind::VideoClip, clips.Get_pVideoItemData(i)->strPathName, nullptr);
  }
}

}  // namespace pictavo::data

namespace pictavo::data {

ProjectMediaCheck::ProjectMediaCheck(const CDVDProject& project) : m_project(project) {
  // Counted by the walk that notes them, so the list is made once at its size: 100,000 files moved
  // over and over as it grew cost the window's thread a third of this walk, and a list made for the
  // slides alone was moved whole by the album's music that comes after them.
  size_t files = 0;
  for (int a = 0; a < project.GetAlbumCount(); ++a)
    if (const CDVDAlbumBase* album = project.GetAlbum(a))
      ForEachMediaFile(*album, [&files](MediaKind, const CString&, const CDVDImage*) { ++files; });
  m_files.reserve(files);
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    const CDVDAlbumBase* album = project.GetAlbum(a);
    // Disc menus draw each album's cover from its thumbnail, and their workers only read it: the
    // check makes it here when no list has made it for the file and look the slide has now.
    const CDVDImage* cover = nullptr;
    if (album->IsImageAlbum()) {
      const auto& photos = static_cast<const CDVDAlbumImage&>(*album);
      cover = photos.Get_pAlbumImage() != nullptr ? photos.Get_pAlbumImage() : photos.GetImage(0);
    }
    ForEachMediaFile(*album, [&](MediaKind kind, const CString& path, const CDVDImage* slide) {
      // Made in its place: a file moved into the list cost as much again as its notes.
      File& file = m_files.emplace_back();
      file.album = a;
      file.kind = kind;
      if (kind == MediaKind::Photo && slide != nullptr) {
        file.slide = const_cast<CDVDImage*>(slide);
        // The files themselves are looked at by Run, off the window's thread: a stamp of each
        // shown photo taken here held the window 0.37 s at 100,000 photos.
        file.shown = slide->HasThumbnail();
        file.cover = slide == cover;
        file.thumbnailCurrent = slide->IsThumbnailCurrent() != FALSE;
        // The recipe's path is the photo's: kept once, not copied a second time for each photo.
        file.recipe = RecipeOf(*slide);
        file.path = std::move(file.recipe->path);
        file.recipe->path.clear();
        if (file.shown || file.cover || slide->IsUnreadable()) {
          file.noted = std::make_unique<Noted>();
          if (file.shown || file.cover) file.noted->thumbnailStamp = slide->m_thumbnailFileStamp;
          if (slide->IsUnreadable()) {
            file.noted->knownUnreadable = slide->m_unreadableFileStamp;
            file.noted->knownReason = slide->GetUnreadableReason().GetString();
          }
        }
      } else {
        file.path = path.GetString();
      }
    });
  }
}

ProjectMediaCheck::~ProjectMediaCheck() = default;

void ProjectMediaCheck::Decide(File& file) {
  if (!file.shown && !file.cover) return;
  static const Noted nothing;
  const Noted& noted = file.noted ? *file.noted : nothing;
  const std::string stamp = FileStamp(CString(file.path.c_str()));
  const bool replaced = file.shown && stamp != noted.thumbnailStamp;
  const bool knownUnreadable =
      !stamp.empty() && !noted.knownUnreadable.empty() && stamp == noted.knownUnreadable;
  const bool coverWanted =
      file.cover && !knownUnreadable && (!file.thumbnailCurrent || stamp != noted.thumbnailStamp);
  // A thumbnail a list shows is made again when the file changed under it, and covers are made
  // for the menus. Every other photo is looked at by its header and its end (a copy cut short
  // keeps a whole header, not its end) and decoded only when its end does not tell: decoding
  // 10,000 camera photos took minutes and kept their thumbnails in memory.
  file.remake = replaced || coverWanted;
  file.decodedAsIs = file.shown && !replaced;
}

void ProjectMediaCheck::Look(File& file) {
  file.looked = true;
  const CString path(file.path.c_str());
  if (!FileExists(path)) {
    file.missing = true;
    return;
  }
  if (file.slide == nullptr) return;
  Decide(file);
  if (file.noted && !file.noted->knownUnreadable.empty() && file.noted->knownUnreadable == FileStamp(path)) {
    file.unreadable = file.noted->knownReason;  // the same file: no need to look again
    return;
  }
  if (!file.remake) {
    const std::string native = pictavo::path::ToNative(file.path);
    pictavo::image::PictureHeader header;
    if (!pictavo::image::CheckPictureHeader(native, header, file.unreadable)) {
      if (file.unreadable.empty()) file.unreadable = "cannot be read";
      return;
    }
    if (file.decodedAsIs || pictavo::image::PictureEndsWhole(native, header)) return;
  }
  file.recipe->path = file.path;
  file.made = std::make_unique<Made>();
  Made& made = *file.made;
  made.thumbnail = MakeThumbnail(*file.recipe);
  if (made.thumbnail.picture) {
    made.packed = PackThumbnail(*made.thumbnail.picture);
    made.thumbnail.picture.reset();
  }
  if (!made.packed) {
    file.unreadable = made.thumbnail.error.empty() ? "cannot be read" : made.thumbnail.error;
    file.made.reset();
  }
}

void ProjectMediaCheck::Run(const std::atomic<bool>& cancel, std::atomic<int>& done,
                            const std::function<void(int)>& beforeFile) {
  // Each file is taken by one thread; a project just opened has every photo to decode, which a
  // few threads do in a fraction of the time.
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i = next.fetch_add(1); i < m_files.size(); i = next.fetch_add(1)) {
      if (beforeFile) beforeFile(static_cast<int>(i));
      if (cancel.load(std::memory_order_relaxed)) return;
      Look(m_files[i]);
      done.fetch_add(1, std::memory_order_relaxed);
    }
  };
  // A decode costs what a few hundred header and end reads cost. Which photos are decoded is
  // known only as they are looked at: the shown ones and the covers may be.
  size_t decodes = 0;
  for (const File& file : m_files) decodes += file.shown || file.cover ? 1 : 0;
  const size_t weight = decodes + (m_files.size() - decodes) / kLooksPerDecode;
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min({weight / kDecodesPerThread, cores - 1, kMostThreads - 1});
  std::vector<std::thread> threads;
  for (size_t t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads there are do the rest
    }
  }
  work();
  for (std::thread& thread : threads) thread.join();
}

bool ProjectMediaCheck::Apply(CDVDAlbumArray& invalidAlbums, CAlbumBreakLinkInfoArray& brokenLinks) {
  invalidAlbums.RemoveAll();
  brokenLinks.RemoveAllInfo();
  size_t next = 0;
  for (int a = 0; a < m_project.GetAlbumCount(); ++a) {
    CDVDAlbumBase* album = m_project.GetAlbum(a);
    const bool empty = album->IsImageAlbum() ? static_cast<CDVDAlbumImage*>(album)->GetImageCount() == 0
                       : album->IsMovieAlbum()
                           ? static_cast<CDVDAlbumMovie*>(album)->Get_nVideoItemCount() == 0
                           : true;
    if (empty) invalidAlbums.Add(album);
    auto info = std::make_unique<CAlbumBreakLinkInfo>();
    info->m_pAlbum = album;
    info->m_pImageAlbum = album->IsImageAlbum() ? static_cast<CDVDAlbumImage*>(album) : nullptr;
    for (; next < m_files.size() && m_files[next].album == a; ++next) {
      File& file = m_files[next];
      if (!file.looked) continue;
      if (file.missing) {
        if (file.kind == MediaKind::Photo)
          info->m_arrImages.Add(file.slide);
        else
          info->m_arrFiles.Add(CString(file.path.c_str()));
        continue;
      }
      if (file.slide == nullptr) continue;
      if (file.made) {
        file.slide->SetThumbnail(std::move(file.made->packed), file.recipe->look);
        file.slide->SetFileFacts(file.made->thumbnail.width, file.made->thumbnail.height,
                                 file.made->thumbnail.dateTime);
      } else if (!file.unreadable.empty()) {
        file.slide->SetUnreadable(file.unreadable.c_str());
        info->m_arrUnreadableImages.Add(file.slide);
      } else if (file.slide->IsUnreadable()) {
        file.slide->ClearUnreadable();
      }
    }
    if (info->m_arrImages.GetSize() > 0 || info->m_arrFiles.GetSize() > 0 ||
        info->m_arrUnreadableImages.GetSize() > 0)
      brokenLinks.Add(info.release());
  }
  return invalidAlbums.GetSize() == 0 && brokenLinks.GetSize() == 0;
}

}  // namespace pictavo::data

BOOL CDVDProject::FindInvalidObject(CDVDAlbumArray& invalidAlbums,
                                    CAlbumBreakLinkInfoArray& brokenLinks) const {
  pictavo::data::ProjectMediaCheck check(*this);
  std::atomic<bool> cancel{false};
  std::atomic<int> done{0};
  check.Run(cancel, done);
  return check.Apply(invalidAlbums, brokenLinks);
}
