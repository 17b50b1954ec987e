/*
 * Finds the photo albums whose photos went stale in the cache, using one flat list of path copies
 * shared by all albums. The constructor fills that list, Run turns the cache's answers into a flag
 * per album, and Apply passes the flags to the project, so they have to be called in that order.
 */
#include "render/ChangedPhotoAlbums.h"

#include <algorithm>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "render/PhotoCache.h"

namespace pictavo::render {

ChangedPhotoAlbums::ChangedPhotoAlbums(CDVDProject& project) {
  size_t slides = 0;
  for (int a = 0; a < project.GetAlbumCount(); ++a)
    if (CDVDAlbumBase* base = project.GetAlbum(a);
        base != nullptr && base->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)))
      slides += static_cast<size_t>(std::max(0, static_cast<CDVDAlbumImage*>(base)->GetImageCount()));
  m_paths.reserve(slides);
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    CDVDAlbumBase* base = project.GetAlbum(a);
    if (base == nullptr || !base->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) continue;
    auto* album = static_cast<CDVDAlbumImage*>(base);
    const size_t first = m_paths.size();
    for (int i = 0; i < album->GetImageCount(); ++i)
      if (const CDVDImage* image = album->GetImage(i)) m_paths.emplace_back(image->Get_strPathName().View());
    // An album is a slice of the list: after an album of 3 paths, one of 2 gets first 3 and count
    // 2. A null image adds no path, so the count comes from the list.
    m_albums.push_back({album, first, m_paths.size() - first});
  }
}

void ChangedPhotoAlbums::Run(const std::atomic<bool>& cancel, std::atomic<int>& done) {
  const std::vector<CPhotoCache::CachedAnswer> answers =
      GetPhotoCache()->GetCachedPaths(m_paths, &cancel, &done);
  for (Album& album : m_albums)
    for (size_t i = album.first; i < album.first + album.count && !album.changed; ++i)
      album.changed = answers[i].outdated;
  // After a cancel this stays false and Apply marks nothing.
  m_ran = !cancel.load();
}

ProjectCheckStep ChangedPhotoAlbums::Step() {
  // The callback captures this, so the object must outlive the check that runs it.
  return {static_cast<int>(m_paths.size()),
          [this](const std::atomic<bool>& cancel, std::atomic<int>& done) { Run(cancel, done); }};
}

int ChangedPhotoAlbums::Apply() {
  int marked = 0;
  if (!m_ran) return marked;
  for (const Album& album : m_albums)
    if (album.changed) {
      album.album->Put_bDirty(1);
      ++marked;
    }
  return marked;
}

}  // namespace pictavo::render
