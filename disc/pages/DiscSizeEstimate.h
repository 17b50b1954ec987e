// The disc size the main window estimates for its status bar: the encode dialog shows it as
// "Disc size", the burn page's disk-space test, the image folder's test and the check of the disc
// before encoding read it (g_nEstimatedDiscSizeMB).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CDVDProject;
class CRedirector;

namespace disc_size {

// A stretch of an album's picture: how long it shows, what one of its pictures costs coded on its
// own at the encoders' quality floor (0: not measured, a typical photo's), and whether it moves
// (a transition, a pan or zoom, a clip, a title's effect) or stands still.
struct Shot {
  double seconds = 0;
  int64_t pictureBytes = 0;
  bool moves = false;
  bool clip = false;    // a video clip's frames
  double motion = 1.0;  // a moving photo's cost against the usual motion's (its pan and zoom)
  bool cut = false;     // it cuts in from a different picture, which its first frames code afresh
  bool operator==(const Shot&) const = default;
};

struct AlbumStream {
  int64_t seconds = 0;       // what the album plays: slides, title and credits, or its clips
  int64_t encodedBytes = 0;  // its program stream when the job would take it as it is, else 0
  std::vector<Shot> shots;   // its picture, stretch by stretch
  bool subtitles = false;    // a subpicture stream is multiplexed in
};

struct DiscContent {
  int outputType = 0;  // CDVDProject::GetEmOutputType
  std::vector<AlbumStream> albums;
  int64_t menuFrames = 0;  // the menu's pages, all of them, when the menu is on
  bool pal = true;
  uint64_t fileBytes = 0;  // originals and extra files copied beside the video
  bool excellent = false;  // "Excellent quality": the encoders go below their usual floor
  int menuPages = 0;       // the menu's pages (a Video CD's and Super Video CD's segment items)
  // A Video CD's still items: both pictures of each photo (704 and 352 wide) coded on their own.
  std::vector<int64_t> stillItems;
  int64_t photos = 0;          // slides with a photo
  int64_t photosMeasured = 0;  // of them, those whose pictures are measured
  int64_t clips = 0;           // video clips
  int64_t clipsMeasured = 0;   // of them, those whose frames are measured
};

// Bytes of the image the disc jobs write: for each album not yet encoded its picture stretch by
// stretch (a picture standing still costs its intra pictures, one a group of pictures; a moving
// one costs part of a picture every frame; both within the encoders' rates), its sound, the
// multiplex's packs; the menu; the copied files; the file system. A Video CD and a Super Video CD
// count in whole 2,352-byte sectors of their BIN file. 0 for outputs that are not discs.
uint64_t EstimateBytes(const DiscContent& content);

// The estimate in two parts: what is known to the byte (originals, extra files, streams the job
// takes as they are) and what the costs above estimate. Only the estimated part gets a margin: the
// figure shown adds a fifth to it for what the costs leave out (photos and motions unlike the
// measured ones), which keeps it above the image; the image is at least half that figure, since
// the figure has been seen up to 1.66 times the image.
// Photos not measured (a burn measures a sample of a large project's photos) count at the mean of
// those measured in the figure; for the least they count as a plain picture, the least any photo
// costs, so the least stays below the image whatever the photos left out hold. Clips not measured
// (a sample of a project's many clips) count the same way: at the mean coded frame of those
// measured, and for the least at a plain picture's frames.
struct Figure {
  uint64_t knownBytes = 0;
  uint64_t estimatedBytes = 0;
  uint64_t leastBytes = 0;      // with photos not measured, the least from plain pictures; else 0
  uint64_t UpperBytes() const;  // what the figure shown stands for
  uint64_t LowerBytes() const;  // the least the image can be
  bool operator==(const Figure&) const = default;
};
Figure EstimateFigure(const DiscContent& content);

// Whole megabytes of 1,048,576 bytes (g_nEstimatedDiscSizeMB, for the disk-space test): the
// figure's upper bytes, rounded up (never below the image), at most INT_MAX. What the user reads
// is DiscSizeText of the upper bytes (disc/engines/ImageFailureText.h), in tenths below 10 MB.
int EstimatedMegabytes(const Figure& figure);
// The figure of the last UpdateEstimatedDiscSize, which g_nEstimatedDiscSizeMB rounds (UI thread).
Figure LastEstimate();
// How that figure was made when it rests on a sample of the photos or clips, e.g. "measured on 48
// of its 100000 photos, the others counted at their mean"; "" when it does not.
std::string LastEstimateNote();

// The content of the project as the disc jobs would write it; the menu's frames come from the
// process's disc menu as it was last laid out. With `measure`, each photo not measured before is
// coded once by ffmpeg, each clip in this process (ClipCoding), to learn what its pictures cost
// (kept for the process, by path, size, time and frame); without it (the status bar's updates, which must stay quick), pictures
// not measured before count as a typical photo.
DiscContent ContentOf(const CDVDProject& project);
DiscContent ContentOf(const CDVDProject& project, bool measure);

// Recomputes g_nEstimatedDiscSizeMB from the project and returns it.
int UpdateEstimatedDiscSize(const CDVDProject& project);
int UpdateEstimatedDiscSize(const CDVDProject& project, bool measure);

// The bytes of each picture coded on its own as the disc's encoder codes it at its floor, in the
// frame of the disc (`discFormat` of modules/encoders/DiscMpeg.h, `quarter` a Video CD's small
// still), shaped as the project shapes photos; a clip (`clip`) gives the mean coded frame of a few
// stretches between `from` and `to` seconds, coded in groups of pictures at the disc's rate as its
// encoder codes them, in this process from the play range the project knows. 0 for a source that
// could not be read.
struct PictureSource {
  std::string path;
  bool clip = false;
  double from = 0, to = 0;
  bool overlay = false;  // a theme's overlay, stretched over the frame
  bool operator==(const PictureSource&) const = default;
};
struct PictureFrame {
  int discFormat = 0;
  bool pal = true;
  bool quarter = false;
  int aspectCorrection = 0;  // 0 square pixels, 1 4:3, 2 16:9
  bool crop = false;         // the photo fills the frame
  bool operator==(const PictureFrame&) const = default;
};
std::vector<int64_t> MeasurePictures(const std::vector<PictureSource>& sources, const PictureFrame& frame);

// What the estimate reads of a project, copied on the window's thread without looking at any file,
// so that a worker makes the figure while the project is edited: equal facts, equal figure (as far
// as the files on disk stay what they were).
struct ProjectFacts {
  struct Slide {
    double transition = 0;  // seconds of the fade into it
    Shot still;             // its own stretch, its picture not known yet
    bool operator==(const Slide&) const = default;
  };
  struct Album {
    bool photos = true;  // a photo album, else a video album
    int64_t seconds = 0;
    bool subtitles = false;
    double title = 0, credits = 0, slideshow = 0;
    std::vector<Slide> slides;
    std::vector<double> clips;  // a video album's clips, their seconds
    std::string overlay;        // the theme's overlay over every slide, "" for none
    int64_t encodedBytes = 0;   // its stream when the job would take it as it is, else 0
    bool operator==(const Album&) const = default;
  };
  int outputType = 0;
  bool pal = true;
  bool excellent = false;
  PictureFrame frame;
  std::vector<PictureSource> sources;  // every picture, in the order the albums take them
  std::vector<Album> albums;
  int64_t menuFrames = 0;
  int menuPages = 0;
  std::vector<std::string> files;  // originals and extra files copied beside the video
  bool operator==(const ProjectFacts&) const = default;
};
// Window's thread: a walk over the project's slides, no file looked at but the menu's template and
// an unchanged album's stream key.
ProjectFacts FactsOf(const CDVDProject& project);

// The figure of a project and how it was made, from its facts and the pictures measured so far
// (any thread): what UpdateEstimatedDiscSize makes.
struct Estimate {
  Figure figure;
  std::string note;  // LastEstimateNote's
  bool operator==(const Estimate&) const = default;
};
Estimate EstimateOf(const ProjectFacts& facts);
// Window's thread: `estimate` becomes the last one (LastEstimate, LastEstimateNote,
// g_nEstimatedDiscSizeMB); returns the megabytes.
int ApplyEstimate(const Estimate& estimate);

// A picture of the project whose cost the estimate does not know yet, with the frame it is
// measured in.
struct PendingPicture {
  PictureSource source;
  PictureFrame frame;
};
// What ContentOf(project, true) would measure: the burn page measures it off its window's thread
// (a thousand photos take ffmpeg a minute or more), then estimates from what is known.
std::vector<PendingPicture> PicturesNotMeasured(const CDVDProject& project);

// A burn's estimate measures at most this many of the project's distinct photos, spread evenly
// over it (ffmpeg codes one in about 0.1 to 0.4 s: a hundred thousand would take hours); the others
// count at the mean of those measured. From this many measured photos on, the status bar's figure
// counts the photos not measured at their mean too.
inline constexpr size_t kSamplePhotos = 48;
inline constexpr int64_t kSampleLeast = 16;
// Clips likewise: a clip's stretches coded cost a phone clip about a second of a core, so past this
// many distinct clips an even sample of them is measured and the others count at its mean.
inline constexpr size_t kSampleClips = 48;
// What a burn measures before its estimate: every overlay not measured yet, and the photos and the
// clips not measured yet, or, past kSamplePhotos distinct photos (kSampleClips clips), those of an
// even sample of them.
struct MeasurePlan {
  std::vector<PendingPicture> pictures;
  size_t photos = 0;      // distinct photos of the project
  size_t sample = 0;      // photos of the sample, measured before or now; 0 when every photo is
  size_t clips = 0;       // distinct clips (a file and its play range)
  size_t clipSample = 0;  // clips of the sample; 0 when every clip is
};
MeasurePlan PicturesToMeasure(const CDVDProject& project);
MeasurePlan PicturesToMeasure(const ProjectFacts& facts);

// Measures pictures, keeping them for the process as ContentOf(project, true) does: first the clips,
// coded in this process one by one on the thread that calls Run (a worker) and threads of its own,
// all cores but one; then the photos and overlays a batch at a time, each batch a run of ffmpeg, on
// that thread and up to three more (half the machine's cores). Stop, from any thread, ends the
// clips' coding and the ffmpeg runs at work and the batches after them.
class PictureMeasurer {
 public:
  // `progress`, when given, is called on the measuring threads after each batch.
  explicit PictureMeasurer(std::vector<PendingPicture> pictures, std::function<void()> progress = nullptr);
  void Run();
  void Stop();
  size_t Done() const { return m_done; }
  size_t Total() const { return m_pictures.size(); }

  // The runs of ffmpeg that Stop ends; RunMeasure registers them (internal).
  struct StopHook {
    std::mutex lock;
    bool stopped = false;               // guarded by lock
    std::vector<CRedirector*> running;  // guarded by lock
  };

 private:
  const std::vector<PendingPicture> m_pictures;
  const std::function<void()> m_progress;
  std::atomic<size_t> m_done{0};  // written by the worker, read by the window's thread
  StopHook m_hook;
};

}  // namespace disc_size
