// Before an output, every photo album with a photo that changed since the photo cache copied it
// is marked changed. A project of 100,000 photos takes the cache seconds to answer, so the work
// goes in three steps: the slides' paths noted on the project's thread, the cache asked for all
// of them at once on the check's worker (ProjectCheckStep), the albums marked on the project's
// thread again. Create and the burn page's outputs both go through it.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "controls/ProjectFileCheck.h"

class CDVDAlbumImage;
class CDVDProject;

namespace pictavo::render {

class ChangedPhotoAlbums {
 public:
  // Notes each photo album's slides. The project's thread.
  explicit ChangedPhotoAlbums(CDVDProject& project);
  ChangedPhotoAlbums(const ChangedPhotoAlbums&) = delete;
  ChangedPhotoAlbums& operator=(const ChangedPhotoAlbums&) = delete;

  // Asks the cache about every photo noted. Any thread; touches nothing of the project.
  void Run(const std::atomic<bool>& cancel, std::atomic<int>& done);
  // The work above as the check's worker takes it after the files.
  ProjectCheckStep Step();
  // Marks the albums Run found a changed photo in; how many. The project's thread, the project as
  // it was when the paths were noted (the check's popup holds input meanwhile).
  int Apply();

 private:
  struct Album {
    CDVDAlbumImage* album;
    size_t first, count;  // its photos in m_paths
    bool changed = false;
  };
  std::vector<Album> m_albums;
  std::vector<std::string> m_paths;
  bool m_ran = false;
};

}  // namespace pictavo::render
