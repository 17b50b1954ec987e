// The pictures the frame encoder puts into its frames besides the effects' own: a slide's photo
// loaded as the video shows it (through the photo cache, with its rotation, adjustments and
// objects), the picture that stands in for a photo that cannot be read, and the picture of an
// album without photos.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDVDAlbumImage;
class CxImage;
namespace pictavo::image {
class FrameOverlay;
}
struct _tagPanZoomWorkParamEx;

namespace pictavo::render {

// A slide's picture loaded on a thread of its own before it is asked for: the first slide's
// while the reader of a video starts up, which otherwise waits for that load before its first
// frame. It is loaded as LoadSlidePicture loads it, from the file LoadSlidePicture chooses at
// Start, without the log line. LoadSlidePicture takes it instead of loading again when it was
// loaded for the same slide, size and background from the very file that call chooses, unchanged
// since; otherwise that call loads as ever. Either way the picture is gone after that call.
class SlidePictureAhead {
 public:
  SlidePictureAhead();
  ~SlidePictureAhead();  // waits for the load
  SlidePictureAhead(const SlidePictureAhead&) = delete;
  SlidePictureAhead& operator=(const SlidePictureAhead&) = delete;

  // Starts loading slide `index` of `album` at `size` on `background` (what was started before
  // is dropped). The album must not change until the picture is taken or dropped.
  void Start(const CDVDAlbumImage& album, int index, SIZE size, COLORREF background);
  // Waits until the load has ended.
  void Wait();
  // Waits for the load and frees what it made.
  void Drop();
  // Waits for the load and moves the picture into `picture` (its place into `photo`) when it was
  // loaded for these from `file`, unchanged since; false otherwise (the picture is then kept).
  bool Take(const CDVDAlbumImage& album, int index, const CString& file, SIZE size, COLORREF background,
            CxImage& picture, RECT* photo);

 private:
  struct Loaded;

  std::thread m_thread;
  std::unique_ptr<Loaded> m_loaded;  // written by m_thread until it is joined
};

// The size to load a slide's photo at when it is shown with `motion` in frames of `renderSize`:
// the render size for a still picture; for a moving one, enough that every frame samples at least
// 1.5 picture pixels per frame pixel at the motion's closest zoom (the bilinear sampling of pan and
// zoom softens any picture it has no spare pixels for), yet no more than 2 at its farthest zoom,
// the long side at most 4096. The frame
// encoder and the preview load with it.
SIZE PanZoomPictureSize(SIZE renderSize, const _tagPanZoomWorkParamEx& motion);

// Loads slide `index` of the album into `picture` for pan and zoom in frames of `size`, on
// `background` (CDVDImage::LoadMotionPicture: decoded at the smallest scale that serves, the fitted
// photo without the frame's margins unless objects are drawn there): from the
// photo cache's copy when the project lets the encoder use it, there is one and it has the pixels
// `size` needs (turned as the slide is), else from the photo itself. A photo that cannot be read gives the
// placeholder picture (never whatever the picture held before). Logs "Encode slide id=..." with the file
// loaded (and the slide's stored durations unless `stills`). FALSE for the placeholder.
// `logWhat` starts the log line ("Encode", "Preview"). `photo`, when given, receives where the
// photo lies in the picture (CDVDImage::LoadMotionPicture), for CPanZoomExIPP::SetPhotoPlace.
// `ahead`, when given, is the picture loaded ahead, taken when it fits (SlidePictureAhead).
// A moving slide's objects are not drawn into its picture but laid over its frames
// (SlideObjectsOverlay), so that they stay where the user placed them while the photo moves;
// `stills` (a picture shown as it is) has them drawn in.
BOOL LoadSlidePicture(const CDVDAlbumImage& album, int index, CxImage& picture, SIZE size,
                      COLORREF background, bool stills = false, LPCTSTR logWhat = "Encode",
                      RECT* photo = nullptr, SlidePictureAhead* ahead = nullptr);

// The objects of slide `index` to lay over its frames of `frame` (CPanZoomExGDIPlus::SetOverlay);
// null when it has none.
std::shared_ptr<const pictavo::image::FrameOverlay> SlideObjectsOverlay(const CDVDAlbumImage& album,
                                                                        int index, SIZE frame);

// The photos the frame encoder ("Encode") showed as the placeholder since ForgetReplacedPhotos,
// each once, in the order met: a job that made a video with them says which at its end.
std::vector<std::string> ReplacedPhotos();
// Also forgets the clips the decodes could not read to their end (DamagedClips) and the music
// they could not decode (SilentMusic) and the clip art, effects and theme pictures the drawing
// could not read (UnreadDecorations), so that a job's end names those of this job only, and lets
// WatchReplacedPhotos tell again.
void ForgetReplacedPhotos();

// Photos that stop being readable during a job (a card pulled, a disk gone) are said then, not
// after minutes of placeholders: once kReplacedBeforeTelling photos showed as the placeholder
// since ForgetReplacedPhotos, `message` is posted to `window` once (wParam: that count). A null
// window stops the watch. Any thread.
inline constexpr size_t kReplacedBeforeTelling = 3;
void WatchReplacedPhotos(HWND window, UINT message);
// The message a job's window watches with: wParam the photos replaced so far, lParam 0.
#define WM_PHOTOS_UNREADABLE (WM_APP + 0x164)

#define IDS_CLIPS_START_DAMAGED 5282  // clips whose first pictures could not be decoded, the rest whole

// What a job that made `made` ("the disc", "the video", a [DICTIONARY] word) says at its end instead of
// its success when photos showed as the placeholder or clips were damaged, naming each; "" when none.
// Those of `clips` in `starts` are said as damaged at their start, the others as not read to their end.
CString UnreadSourcesWarning(const std::vector<std::string>& photos, const std::vector<std::string>& clips,
                             const std::vector<std::string>& starts, const char* made);

// A dark picture of `size` saying that the photo `path` (its file name shown) cannot be read.
void MakePlaceholderPicture(CxImage& picture, SIZE size, LPCTSTR path);
// The picture of an album without photos (768 x 576, a blue diagonal gradient with three
// centred lines of white text), resampled to `size`.
void MakeNoPhotosPicture(CxImage& picture, SIZE size);

}  // namespace pictavo::render
