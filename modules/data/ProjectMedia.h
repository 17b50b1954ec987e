// The media files an album names: photos, blank-slide pictures, music, sound annotations, clip
// art and video clips.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules/data/Thumbnail.h"
#include "modules/data/ThumbnailCache.h"

#include "platform/base/CString.h"

class CAlbumBreakLinkInfoArray;
class CDVDAlbumArray;
class CDVDAlbumBase;
class CDVDImage;
class CDVDProject;

namespace pictavo::data {

enum class MediaKind { Photo, Music, Annotation, ClipArt, VideoClip };

// Calls `visit` for every file the album names, slides in order first. `slide` is the slide a
// photo, annotation or slide object belongs to (null otherwise). A plain-colour blank slide names
// no file.
void ForEachMediaFile(
    const CDVDAlbumBase& album,
    const std::function<void(MediaKind kind, const CString& path, const CDVDImage* slide)>& visit);

bool FileExists(const CString& path);

// What tells one content of a file from another without reading it: "size mtime ctime inode"
// (times in nanoseconds). A rewrite that keeps the size and puts the last-write time back still
// moves the change time, and a file put in another's place has its own inode; a change of
// permissions moves the change time too, which costs a look again, never a stale picture. ""
// when the file cannot be looked at.
std::string FileStamp(const CString& path);

// The check of a project's files before an output, in three steps so that the files are looked
// at off the window's thread: the constructor notes every file the albums name (the project's
// thread), Run looks at each (any thread, nothing of the project touched), Apply fills
// FindInvalidObject's lists and marks the slides (the project's thread again). A photo is looked
// at as far as a job needs without decoding it: there, a header the decoders take, and an end as
// its format ends (a copy cut short keeps a whole header); only a photo whose end does not tell
// is decoded (small, as its thumbnail), and the thumbnails a list shows are made again when their
// file changed, the albums' covers when they are not current (the disc menus draw them). A photo
// whose thumbnail was made from the file as it is now needs its header only. Thumbnails made go to
// the slides. Every output runs this one check, so each finds the same photos unreadable whatever
// the lists showed before.
class ProjectMediaCheck {
 public:
  explicit ProjectMediaCheck(const CDVDProject& project);
  ~ProjectMediaCheck();
  ProjectMediaCheck(const ProjectMediaCheck&) = delete;
  ProjectMediaCheck& operator=(const ProjectMediaCheck&) = delete;

  int Count() const { return static_cast<int>(m_files.size()); }
  // Stops between two files once `cancel` is set; `done` counts the files looked at;
  // `beforeFile`, when given, is called with each file's index before it is looked at (with many
  // photos to decode, from a few threads at once).
  void Run(const std::atomic<bool>& cancel, std::atomic<int>& done,
           const std::function<void(int)>& beforeFile = nullptr);
  // False when something is missing or unreadable, or an album is empty.
  bool Apply(CDVDAlbumArray& invalidAlbums, CAlbumBreakLinkInfoArray& brokenLinks);

 private:
  // What a slide's thumbnail and its last look at the file were, noted for the few photos that
  // have them: shown, a cover, or found unreadable before.
  struct Noted {
    std::string thumbnailStamp;   // the file's stamp when the thumbnail was made
    std::string knownUnreadable;  // the stamp of the file found unreadable before
    std::string knownReason;      // and why
  };
  // A thumbnail Run made, its picture encoded so that thousands of them wait small.
  struct Made {
    ThumbnailResult thumbnail;
    PackedThumbnail packed;
  };
  // Kept small, as the window's thread notes one for every file: at 100,000 photos each byte and
  // each string made here is 100,000 of them.
  struct File {
    int album = 0;
    MediaKind kind = MediaKind::Photo;
    // Noted on the project's thread: what its thumbnail was made from.
    bool shown = false;             // a list shows its thumbnail
    bool cover = false;             // its album's cover, which the disc menus draw
    bool thumbnailCurrent = false;  // the thumbnail shows the slide's look as it is
    // Decided by Run from the file's stamp then.
    bool remake = false;       // decoded whatever its end says
    bool decodedAsIs = false;  // its thumbnail was made from the file as it is
    // What Run found.
    bool looked = false;
    bool missing = false;
    std::string path;
    CDVDImage* slide = nullptr;
    std::optional<ThumbnailRecipe> recipe;  // photos; its path is `path`, filled when decoded
    std::unique_ptr<Noted> noted;
    std::string unreadable;
    std::unique_ptr<Made> made;
  };
  // Photos decoded a thread, at least, before another thread joins; at most this many threads.
  static constexpr size_t kDecodesPerThread = 16;
  static constexpr size_t kMostThreads = 4;
  static constexpr size_t kLooksPerDecode = 64;

  // What a shown photo or a cover needs, from its file's stamp now.
  static void Decide(File& file);
  static void Look(File& file);

  const CDVDProject& m_project;
  std::vector<File> m_files;
};

}  // namespace pictavo::data
