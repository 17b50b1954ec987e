#include "disc/pages/DiscSizeEstimate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "disc/engines/ImageFailureText.h"
#include "disc/engines/OriginalFiles.h"
#include "disc/pages/AlbumStreams.h"
#include "disc/pages/DiscMenuContent.h"
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/PageBurn.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/effects/PanZoom.h"
#include "modules/encoders/ChildLists.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/encoders/Redirector.h"
#include "modules/log/Log.h"
#include "modules/xml/MenuEncoder.h"
#include "modules/xml/MenuTemplate.h"
#include "platform/kernel/Path.h"
#include "platform/media/ClipCoding.h"
#include "services/ProcessObjects.h"

namespace disc_size {

namespace {

namespace fs = std::filesystem;

// What the encoders of modules/encoders/DiscMpeg write, in bytes a second: the moving picture's
// average rate, the sound.
constexpr double kDvdVideoRate = 6000 * 1000 / 8.0;
constexpr double kSvcdVideoRate = 2000 * 1000 / 8.0;
constexpr double kDvdSoundRate = 192 * 1000 / 8.0;
constexpr double kSvcdSoundRate = 224 * 1000 / 8.0;
// The rate control keeps the average over a stream; a short stream may pass it a little.
constexpr double kRateSlack = 1.05;
// Measured on the encoders' own output for photo, clip and mixed albums (the table of the module's
// README): a picture standing still costs about its intra picture once a group of pictures, the
// predicted pictures that refine it included; a moving one (pan, zoom, transition, clip) a little
// under half an intra picture every frame, a clip's frames a little less than a photo's. Each is
// held below the rate by the encoder. These are what the encoders write for the usual photo and
// the presets' mean motion; the fifth the shown figure adds covers photos and motions unlike them.
// Trellis quantisation, which holds noise to the rate, makes standing pictures cheaper (0.95 of
// an intra picture a group, measured on the sample projects' images) and turning ones an eighth.
constexpr double kStillGroupCost = 0.95;
constexpr double kMovingFrameCost = 0.46;
constexpr double kClipFrameCost = 0.44;
// A cut from one photo to another: the predicted pictures up to the next intra picture code the
// new photo from nothing, and that intra picture codes it again, so the cut costs about a picture
// more than the groups of a standing one (slides of a second cut together came to 1.3 times their
// estimate without it).
constexpr double kCutPictureCost = 1.0;
// "Excellent quality" codes below that floor (modules/encoders/DiscMpeg.h): a picture standing
// still keeps refining its predicted pictures, about twice the high quality's cost (1.6 to 3.2
// times on the sample photos, 2 for all of them), a moving one comes near the rate, a clip's
// frames cost a quarter more.
constexpr double kExcellentStillGroupCost = 2.3;
constexpr double kExcellentMovingFrameCost = 0.75;
constexpr double kExcellentClipCost = 1.25;
// A clip measured as its encoder codes it: the video album's frames of it cost 0.80 to 0.85 of
// ffmpeg's own coding of the file (measured on 25, 29.97 and 23.976 fps clips for PAL and NTSC
// discs), up to 0.88 on a clip of twenty minutes, whose few stretches measured say less of it; the
// estimate takes 0.8, which the fifth it adds brings above them.
constexpr double kCodedClipCost = 0.8;
// A theme's overlay covers part of the photo under it: its picture, coded on its own, counts that
// part twice. Two fifths of it, measured on the themes' DVDs and Super Video CDs.
constexpr double kOverlayShare = 0.4;
// Unmeasured pictures, in a 720 x 576 frame: a photo, and a title or credit (text on a plain
// background). Other frames scale them by their area.
constexpr double kTypicalPhotoBytes = 90000;
// The least a photo's picture costs: a plain one, in a 720 x 576 frame (6,311 to 6,347 bytes coded
// at the floor for black, grey and white; 1,321 for a Video CD's 352 x 240 still).
constexpr double kPlainPictureBytes = 6000;
// The least a clip's coded frame costs: a plain picture's frames in groups of pictures at the floor,
// in a 720 x 576 frame (739 to 742 bytes a frame for black, grey and white; 156 for a Video CD's
// 352 x 240).
constexpr double kPlainClipFrameBytes = 700;
constexpr double kTitlePictureBytes = 20000;
// An album's titles and credits: text standing on its background while it shows, so a picture
// coded once a group of pictures, not a moving one (as a moving picture they counted four times
// what the encoder writes, a quarter of a family DVD's estimate). Its picture, with the text's
// fade and shadow, costs 34,000 bytes in a 720 x 576 frame (measured: 52 KB a second of PAL and 40
// of NTSC video over the titles and credits of a family DVD).
constexpr double kTitleStillBytes = 34000;
constexpr double kMenuPictureBytes = 70000;
// A DVD menu page: its background, and each album's picture and name on it (measured on the Basic
// and Vacation templates: a page of one album costs 0.6 of a full one).
constexpr double kMenuBackgroundBytes = 34600;
constexpr double kMenuAlbumBytes = 7100;
// A DVD program stream: 2,048-byte packs carrying about 2,010 bytes of a stream each, and the
// compiler's navigation pack a group of pictures.
constexpr double kDvdPackPayload = 2010.0 / 2048.0;
// The DVD file system: the video manager and title-set files, ISO 9660 and UDF structures, and
// the title set's tables a title.
constexpr uint64_t kDvdFileSystemBytes = 900 * 1024;
constexpr uint64_t kDvdTitleFilesBytes = 2 * 1024;
// A subpicture a slide with text.
constexpr uint64_t kSubpictureBytes = 16 * 1024;
// The Video-CD and Super-Video-CD image: 2,352-byte sectors of 2,324 bytes of program stream,
// packs of the multiplexer that carry about 2,279 bytes, segment items in units of 150 sectors,
// the ISO 9660 track and each MPEG track's pause.
constexpr uint64_t kRawSector = 2352;
constexpr double kCdPackPayload = 2279.0;
constexpr uint64_t kSegmentUnit = 150;
constexpr uint64_t kCdIsoSectors = 300;
constexpr uint64_t kCdTrackGapSectors = 150;

double FramesPerSecond(bool pal) {
  return pal ? 25.0 : 30000.0 / 1001.0;
}
double GroupOfPictures(bool pal) {
  return pal ? 15.0 : 18.0;
}

bool IsDvd(int outputType) {
  return outputType == DVD_OUTPUT_DVD || outputType == DVD_OUTPUT_BLURAY;
}
bool IsDisc(int outputType) {
  return IsDvd(outputType) || outputType == DVD_OUTPUT_SVCD || outputType == DVD_OUTPUT_VCD;
}

int DiscFormatOf(int outputType) {
  if (outputType == DVD_OUTPUT_VCD) return DISC_FORMAT_VCD;
  if (outputType == DVD_OUTPUT_SVCD) return DISC_FORMAT_SVCD;
  return DISC_FORMAT_DVD;
}

double FrameArea(int outputType, bool pal) {
  const SIZE frame = pictavo::encoders::DiscFrameSize(DiscFormatOf(outputType), pal);
  return static_cast<double>(frame.cx) * frame.cy / (720.0 * 576.0);
}

// A stretch's picture coded on its own.
double PictureOf(const Shot& shot, const DiscContent& content) {
  return shot.pictureBytes > 0 ? static_cast<double>(shot.pictureBytes)
                               : kTypicalPhotoBytes * FrameArea(content.outputType, content.pal);
}

// Bytes a second of a stretch's picture.
double PictureBytesPerSecond(const Shot& shot, const DiscContent& content) {
  const double rate = (IsDvd(content.outputType) ? kDvdVideoRate : kSvcdVideoRate) * kRateSlack;
  const double picture = PictureOf(shot, content);
  const double fps = FramesPerSecond(content.pal);
  // A Super Video CD's small buffer keeps its excellent quality at the high quality's floor.
  const bool best = content.excellent && content.outputType != DVD_OUTPUT_SVCD;
  // A measured clip's picture is already its mean coded frame.
  const double cost =
      shot.clip ? (shot.pictureBytes > 0 ? kCodedClipCost : kClipFrameCost) *
                      (best ? kExcellentClipCost : 1.0) * picture * fps
      : shot.moves ? (best ? kExcellentMovingFrameCost : kMovingFrameCost) * shot.motion * picture * fps
                   : (best ? kExcellentStillGroupCost : kStillGroupCost) * picture * fps /
                         GroupOfPictures(content.pal);
  return std::min(cost, rate);
}

// The album's program stream as the multiplexer writes it, in bytes. An album's stream starts
// with its first picture coded from nothing: one intra picture more than the groups after it,
// which refine a picture already there (an album of one second costs half again). An intra
// picture fits the decoder's buffer: 224 KiB on a DVD, 112 KiB on a Super Video CD.
double AlbumStreamBytes(const AlbumStream& album, const DiscContent& content, bool startsAlbum = true) {
  if (album.encodedBytes > 0) return static_cast<double>(album.encodedBytes);
  double video = 0;
  if (startsAlbum && !album.shots.empty()) {
    const double first = album.shots.front().pictureBytes > 0
                             ? static_cast<double>(album.shots.front().pictureBytes)
                             : kTypicalPhotoBytes * FrameArea(content.outputType, content.pal);
    video += std::min(first, IsDvd(content.outputType) ? 224.0 * 1024 : 112.0 * 1024);
  }
  for (const Shot& shot : album.shots) {
    video += std::max(0.0, shot.seconds) * PictureBytesPerSecond(shot, content);
    if (shot.cut) video += kCutPictureCost * PictureOf(shot, content);
  }
  const double sound =
      static_cast<double>(album.seconds) * (IsDvd(content.outputType) ? kDvdSoundRate : kSvcdSoundRate);
  double bytes = video + sound;
  if (album.subtitles) bytes += static_cast<double>(album.shots.size() * kSubpictureBytes);
  if (IsDvd(content.outputType)) return bytes / kDvdPackPayload;
  return bytes;
}

uint64_t CdSectorsOf(double streamBytes) {
  return static_cast<uint64_t>(std::ceil(streamBytes / kCdPackPayload)) + 1;
}

uint64_t SegmentSectors(double streamBytes) {
  const uint64_t units = (CdSectorsOf(streamBytes) + kSegmentUnit - 1) / kSegmentUnit;
  return std::max<uint64_t>(units, 1) * kSegmentUnit;
}

uint64_t VideoCdBytes(const DiscContent& content) {
  const bool svcd = content.outputType == DVD_OUTPUT_SVCD;
  uint64_t sectors = kCdIsoSectors + (content.fileBytes + 2047) / 2048;
  // Each menu page is a segment item that plays for its seconds: a Video CD's at its fixed rate of
  // 75 sectors a second, a Super Video CD's at the encoders' rates.
  if (content.menuPages > 0) {
    const double pageSeconds = std::max(
        1.0, static_cast<double>(content.menuFrames) / FramesPerSecond(content.pal) / content.menuPages);
    const Shot page{pageSeconds,
                    static_cast<int64_t>(kMenuPictureBytes * FrameArea(content.outputType, content.pal)),
                    false};
    const double pageBytes = svcd ? pageSeconds * (PictureBytesPerSecond(page, content) + kSvcdSoundRate)
                                  : pageSeconds * 75 * kCdPackPayload;
    sectors += static_cast<uint64_t>(content.menuPages) * SegmentSectors(pageBytes);
  }
  if (svcd) {
    for (const AlbumStream& album : content.albums)
      sectors += CdSectorsOf(AlbumStreamBytes(album, content)) + kCdTrackGapSectors;
  } else {
    for (const int64_t item : content.stillItems)
      sectors += SegmentSectors(static_cast<double>(std::max<int64_t>(item, 0)));
    // The short sequence a Video CD needs in its MPEG track.
    sectors += kSegmentUnit + kCdTrackGapSectors;
  }
  return sectors * kRawSector;
}

// What a preset's motion costs against the mean of the moving presets, measured on the DVD
// encoder's output (the module's README): a pan across the frame costs most, a turn least; a
// motion's mirror image costs the same. The album's automatic motion draws the moving presets
// evenly, so it costs their mean, 1, as does a motion the user placed.
constexpr double kPresetMotionCost[] = {
    0,                       // None
    0.77, 0.77,              // zoom in, out
    1.03, 1.03, 0.75, 0.75,  // pans across, up and down
    1.13, 1.13, 1.13, 1.13,  // zoom in to a corner
    1.13, 1.13, 1.13, 1.13,  // zoom out from a corner
    1.30, 1.30,              // pans corner to corner
    0.56, 0.56,              // zoom and turn
};

// A slide's still stretch: whether its picture moves while it shows (a motion of its own, or the
// album's automatic one), and what that motion costs.
Shot SlideShot(const CDVDAlbumImage& album, int index, int64_t picture) {
  Shot shot{static_cast<double>(album.Get_nTwoDuration(index)), picture, false};
  const int kind = album.Get_nPanZoom(index);
  if (kind == DVD_PANZOOM_ALBUM) {
    shot.moves = album.Get_bAutoPanZoom() != 0;
  } else if (kind == DVD_PANZOOM_CUSTOM) {
    // The renderer moves a custom motion only between saved positions that differ; without them
    // (chosen, never placed) the photo stands still. Counted as moving, such slides put the
    // figure and its least at 3.7 times the image.
    const _tagPhotoPanZoomSaveParam* saved = album.GetpPhotoPanZoomSaveParam(index);
    shot.moves = saved != nullptr &&
                 (saved->fStartPanX != saved->fEndPanX || saved->fStartPanY != saved->fEndPanY ||
                  saved->fStartZoom != saved->fEndZoom || saved->fStartRotate != saved->fEndRotate);
  } else {
    // A preset index past the list wraps round as the encoder takes it.
    const int count = CPanZoomEx::GetPanZoomType_PresetCount();
    const int preset = ((kind % count) + count) % count;
    shot.moves = preset != 0;
    if (shot.moves && preset < static_cast<int>(std::size(kPresetMotionCost)))
      shot.motion = kPresetMotionCost[preset];
  }
  return shot;
}

uint64_t FileBytes(const CString& path) {
  std::error_code ec;
  const auto size = fs::file_size(fs::path(path.GetString()), ec);
  return ec ? 0 : size;
}

// ---- measuring ----

// Reads the packet sizes of ffmpeg's frame checksums ("stream, dts, pts, duration, size, crc").
class FrameSizes : public CRedirector {
 public:
  std::vector<int64_t> Sizes() {
    std::lock_guard hold(m_lock);
    return m_sizes;
  }

 protected:
  void OnStdoutLine(std::string_view line) override {
    if (line.empty() || line.front() == '#') return;
    std::string text(line);
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream fields(text);
    long long stream = 0, dts = 0, pts = 0, duration = 0, size = 0;
    if (!(fields >> stream >> dts >> pts >> duration >> size)) return;
    std::lock_guard hold(m_lock);
    m_sizes.push_back(size);
  }

 private:
  std::mutex m_lock;  // the reader thread adds, the caller reads after the end
  std::vector<int64_t> m_sizes;
};

std::string ShapeFilter(const PictureFrame& frame) {
  const int format = frame.discFormat;
  const SIZE size = pictavo::encoders::DiscFrameSize(format, frame.pal, true, frame.quarter);
  const std::string w = std::to_string(size.cx), h = std::to_string(size.cy);
  // The photo is fitted (or, cropped, fills) in the frame as the screen shows it, then squeezed
  // into the frame's pixels.
  const pictavo::encoders::DiscPicture picture =
      pictavo::encoders::DiscPictureOf(size, format, frame.aspectCorrection);
  const std::string shown = std::to_string(std::max<LONG>(2, picture.display.cx));
  const std::string fit = frame.crop ? "increase" : "decrease";
  std::string filter = "scale=w=" + shown + ":h=" + h + ":force_original_aspect_ratio=" + fit;
  if (frame.crop) filter += ",crop=w=min(iw\\," + shown + "):h=min(ih\\," + h + ")";
  filter += ",scale=w=trunc(iw*" + w + "/" + shown + "/2)*2:h=trunc(ih/2)*2";
  filter += ",pad=" + w + ":" + h + ":(ow-iw)/2:(oh-ih)/2:black,format=yuv420p";
  return filter;
}

std::vector<std::string> EncoderArguments(const PictureFrame& frame) {
  const bool mpeg1 = frame.discFormat == DISC_FORMAT_VCD;
  return {"-c:v", mpeg1 ? "mpeg1video" : "mpeg2video", "-g", "1", "-q:v", "2", "-f", "framecrc", "pipe:1"};
}

using StopHook = PictureMeasurer::StopHook;

// One picture file as ffmpeg's input, whatever its name: the image demuxer would read "%d.jpg" as
// the numbered series 0.jpg, 1.jpg ... and a name that looks like a protocol as one. The picture
// is read as a stream of one image, its format from its bytes, not its extension.
std::vector<std::string> SinglePictureInput(const std::string& path) {
  return {"-f", "image2pipe", "-i", pictavo::path::ForFfmpeg(path)};
}

bool Stopped(StopHook* hook) {
  if (hook == nullptr) return false;
  std::lock_guard hold(hook->lock);
  return hook->stopped;
}

// Runs ffmpeg to its end, or until the hook's Stop; the sizes of the pictures it coded, in order
// (none once stopped: a cut run's sizes are not kept).
std::vector<int64_t> RunMeasure(std::vector<std::string> arguments, StopHook* hook) {
  arguments.insert(arguments.begin(), {"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-v", "error"});
  FrameSizes run;
  if (hook != nullptr) {
    std::lock_guard hold(hook->lock);
    if (hook->stopped) return {};
    if (!run.Open(arguments, 1)) {
      WriteErrorLog("The disc size estimate could not start ffmpeg to measure pictures.");
      return {};
    }
    hook->running.push_back(&run);
  } else if (!run.Open(arguments, 1)) {
    WriteErrorLog("The disc size estimate could not start ffmpeg to measure pictures.");
    return {};
  }
  run.WaitForConsoleTerminate(INFINITE);
  if (hook != nullptr) {
    std::lock_guard hold(hook->lock);
    std::erase(hook->running, &run);
    if (hook->stopped) {
      run.Close();
      return {};
    }
  }
  run.Close();
  DWORD code = 0;
  run.GetExitCode(&code);
  if (code != 0) {
    std::string why;
    for (const std::string& line : run.GetLastLines()) why += " " + line;
    WriteErrorLog("Measuring pictures for the disc size estimate failed:%s", why.c_str());
  }
  return run.Sizes();
}

// One photo at a time.
std::vector<int64_t> MeasureOneByOne(const std::vector<const PictureSource*>& photos,
                                     const PictureFrame& frame, StopHook* hook) {
  std::vector<int64_t> sizes;
  const std::vector<std::string> encoder = EncoderArguments(frame);
  for (const PictureSource* photo : photos) {
    if (Stopped(hook)) return std::vector<int64_t>(photos.size(), 0);
    std::vector<std::string> one = SinglePictureInput(photo->path);
    one.insert(one.end(), {"-frames:v", "1", "-vf", ShapeFilter(frame)});
    one.insert(one.end(), encoder.begin(), encoder.end());
    const std::vector<int64_t> size = RunMeasure(one, hook);
    sizes.push_back(size.empty() ? 0 : size.front());
  }
  return sizes;
}

// One photo at a time when a list of them fails (an unreadable photo stops the whole list).
std::vector<int64_t> MeasurePhotos(const std::vector<const PictureSource*>& photos, const PictureFrame& frame,
                                   StopHook* hook) {
  std::vector<int64_t> sizes;
  if (photos.empty()) return sizes;
  // A photo whose path the list cannot carry (a line break in it) is measured on its own: a list
  // line names the one file it is written for, never more.
  std::string text = "ffconcat version 1.0\n";
  std::vector<const PictureSource*> listed, alone;
  for (const PictureSource* photo : photos) {
    const std::optional<std::string> line = pictavo::encoders::ConcatFileLine(photo->path);
    (line ? listed : alone).push_back(photo);
    // The image demuxer takes a name with a "%d" in it for a numbered series of other files.
    if (line) text += *line + "\noption pattern_type none\n";
  }
  if (!alone.empty()) {
    const std::vector<int64_t> inList = MeasurePhotos(listed, frame, hook);
    const std::vector<int64_t> onTheirOwn = MeasureOneByOne(alone, frame, hook);
    size_t l = 0, a = 0;
    for (const PictureSource* photo : photos)
      sizes.push_back(l < listed.size() && listed[l] == photo ? inList[l++] : onTheirOwn[a++]);
    return sizes;
  }
  std::error_code ec;
  const std::string pattern = fs::temp_directory_path(ec).string() + "/pictavo-estimate-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::vector<int64_t>(photos.size(), 0);
  ::close(fd);
  const std::string list(name.data());
  std::ofstream(list, std::ios::binary) << text;
  std::vector<std::string> args = {"-f",  "concat",           "-safe",     "0",          "-i", list,
                                   "-vf", ShapeFilter(frame), "-fps_mode", "passthrough"};
  const std::vector<std::string> encoder = EncoderArguments(frame);
  args.insert(args.end(), encoder.begin(), encoder.end());
  sizes = RunMeasure(args, hook);
  std::remove(list.c_str());
  if (sizes.size() == photos.size()) return sizes;
  return MeasureOneByOne(photos, frame, hook);
}

// What a coded frame of the clip costs as the album encoder codes it: at the disc's frame and rate
// (a clip of another rate repeats or drops frames, which cost next to nothing), in its groups of
// pictures, at its quality floor; a few stretches of two groups spread over the play range (the
// whole range when that is shorter). The mean bytes of a coded frame. Coded in this process, from
// the play range the project knows: a run of ffmpeg a stretch cost a thousand clips most of an hour.
int64_t MeasureClip(const PictureSource& clip, const PictureFrame& frame, StopHook* hook) {
  // Three stretches, and one more a minute of a long clip (up to twelve): a few seconds measured
  // say little of twenty minutes.
  const int group = frame.pal ? 15 : 18;
  const int stretchFrames = 2 * group;
  const double fps = FramesPerSecond(frame.pal);
  const double stretch = stretchFrames / fps;
  const double length = std::max(0.2, clip.to - clip.from);
  const int stretches = std::clamp(static_cast<int>(length / 60), 3, 12);
  const int runs = length <= stretches * stretch ? 1 : stretches;
  pictavo::media::ClipCoding coding;
  const SIZE size = pictavo::encoders::DiscFrameSize(frame.discFormat, frame.pal, true, frame.quarter);
  coding.filter = std::string("fps=") + (frame.pal ? "25" : "30000/1001") + "," + ShapeFilter(frame);
  coding.width = size.cx;
  coding.height = size.cy;
  coding.rateNum = frame.pal ? 25 : 30000;
  coding.rateDen = frame.pal ? 1 : 1001;
  coding.mpeg1 = frame.discFormat == DISC_FORMAT_VCD;
  coding.group = group;
  coding.quantiser = 2;
  std::vector<pictavo::media::ClipStretch> ranges;
  for (int k = 0; k < runs; ++k)
    ranges.push_back({runs == 1 ? clip.from : clip.from + (length - stretch) * k / (runs - 1),
                      runs == 1 ? length : stretch});
  std::string error;
  const auto sizes = pictavo::media::CodedFrameBytes(
      clip.path, ranges, coding, [hook] { return Stopped(hook); }, &error);
  if (!sizes) {
    if (!Stopped(hook))
      WriteErrorLog("Measuring the clip %s for the disc size estimate failed: %s", clip.path.c_str(),
                    error.c_str());
    return 0;
  }
  int64_t bytes = 0;
  for (const int64_t one : *sizes) bytes += one;
  return sizes->empty() ? 0 : bytes / static_cast<int64_t>(sizes->size());
}

// A theme's overlay as the slide encoder lays it over every slide: stretched over the frame, over
// black, coded on its own.
int64_t MeasureOverlay(const PictureSource& overlay, const PictureFrame& frame, StopHook* hook) {
  const SIZE size = pictavo::encoders::DiscFrameSize(frame.discFormat, frame.pal, true, frame.quarter);
  const std::string w = std::to_string(size.cx), h = std::to_string(size.cy);
  std::vector<std::string> args = {"-f", "lavfi", "-i", "color=c=black:s=" + w + "x" + h};
  const std::vector<std::string> picture = SinglePictureInput(overlay.path);
  args.insert(args.end(), picture.begin(), picture.end());
  args.insert(args.end(),
              {"-filter_complex", "[1:v]scale=" + w + ":" + h + "[o];[0:v][o]overlay,format=yuv420p",
               "-frames:v", "1"});
  const std::vector<std::string> encoder = EncoderArguments(frame);
  args.insert(args.end(), encoder.begin(), encoder.end());
  const std::vector<int64_t> sizes = RunMeasure(args, hook);
  return sizes.empty() ? 0 : sizes.front();
}

// Measured pictures by source and frame, with the file's size and time when measured: a file
// changed since is measured again.
using CacheKey = std::tuple<std::string, bool, bool, double, double, int, bool, bool, int, bool>;
struct CacheEntry {
  uint64_t size;
  int64_t time;
  int64_t bytes;
};
std::mutex g_cacheLock;
std::map<CacheKey, CacheEntry> g_measured;  // guarded by g_cacheLock

CacheKey KeyOf(const PictureSource& s, const PictureFrame& f) {
  return {s.path, s.clip,    s.overlay,          s.from, s.to, f.discFormat,
          f.pal,  f.quarter, f.aspectCorrection, f.crop};
}

// One look at the file: every status bar update stamps each photo of the project. Its size and
// the later of its last-write and status-change times: a rewrite that puts the last-write time
// back still moves the change time.
std::pair<uint64_t, int64_t> FileStamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {0, 0};
  const int64_t written = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  const int64_t changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return {static_cast<uint64_t>(st.st_size), std::max(written, changed)};
}

std::vector<int64_t> Measure(const std::vector<PictureSource>& sources, const PictureFrame& frame,
                             StopHook* hook) {
  std::vector<int64_t> bytes(sources.size(), 0);
  std::vector<const PictureSource*> photos;
  std::vector<size_t> photoAt;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (sources[i].clip) {
      bytes[i] = MeasureClip(sources[i], frame, hook);
    } else if (sources[i].overlay) {
      bytes[i] = MeasureOverlay(sources[i], frame, hook);
    } else {
      photos.push_back(&sources[i]);
      photoAt.push_back(i);
    }
  }
  const std::vector<int64_t> sizes = MeasurePhotos(photos, frame, hook);
  for (size_t k = 0; k < photoAt.size() && k < sizes.size(); ++k) bytes[photoAt[k]] = sizes[k];
  return bytes;
}

// Keeps what was measured (0: not measured) with the file's stamp of now.
void Keep(const std::vector<PictureSource>& sources, const PictureFrame& frame,
          const std::vector<int64_t>& measured) {
  std::lock_guard hold(g_cacheLock);
  for (size_t k = 0; k < sources.size() && k < measured.size(); ++k) {
    if (measured[k] <= 0) continue;
    const auto stamp = FileStamp(sources[k].path);
    g_measured[KeyOf(sources[k], frame)] = {stamp.first, stamp.second, measured[k]};
  }
}

// Known pictures from the cache, with the indexes of the others. 0 stays for a picture not known.
// A file is looked at only when something was measured of it, and once however often it shows:
// every status bar update comes here, and a large project's photos are mostly not measured (a
// burn measures a sample), so a look at each of them held the window for most of a second.
std::vector<int64_t> KnownPictureBytes(const std::vector<PictureSource>& sources, const PictureFrame& frame,
                                       std::vector<size_t>* missing) {
  std::vector<int64_t> bytes(sources.size(), 0);
  std::unordered_map<std::string_view, std::pair<uint64_t, int64_t>> stamps;
  std::lock_guard hold(g_cacheLock);
  for (size_t i = 0; i < sources.size(); ++i) {
    if (!g_measured.empty()) {
      const auto found = g_measured.find(KeyOf(sources[i], frame));
      if (found != g_measured.end()) {
        const auto [stamp, fresh] = stamps.try_emplace(sources[i].path);
        if (fresh) stamp->second = FileStamp(sources[i].path);
        if (found->second.size == stamp->second.first && found->second.time == stamp->second.second) {
          bytes[i] = found->second.bytes;
          continue;
        }
      }
    }
    if (missing != nullptr) missing->push_back(i);
  }
  return bytes;
}

// Known pictures from the cache; with `measure`, the others are measured and kept.
std::vector<int64_t> PictureBytes(const std::vector<PictureSource>& sources, const PictureFrame& frame,
                                  bool measure) {
  std::vector<size_t> missing;
  std::vector<int64_t> bytes = KnownPictureBytes(sources, frame, &missing);
  if (!measure || missing.empty()) return bytes;
  std::vector<PictureSource> unknown;
  for (const size_t i : missing) unknown.push_back(sources[i]);
  const std::vector<int64_t> measured = Measure(unknown, frame, nullptr);
  Keep(unknown, frame, measured);
  for (size_t k = 0; k < missing.size(); ++k) bytes[missing[k]] = measured[k];
  return bytes;
}

// The frame the project's pictures are measured in, and every picture of the project in the order
// ContentOf takes them (a Video CD has no clips).
PictureFrame FrameOf(const CDVDProject& project) {
  const _PROJECT_OPTIONS_DATA* options = project.GetOptionsData();
  PictureFrame frame;
  frame.discFormat = DiscFormatOf(project.GetEmOutputType());
  frame.pal = options == nullptr || options->nTVSystem == 1;
  frame.aspectCorrection = options ? options->nAspectCorrection : 0;
  frame.crop = options && options->bCropEnable;
  return frame;
}

// The overlay a photo album's theme lays over its slides on this disc, "" for none (a Video CD's
// stills carry no theme).
std::string OverlayOf(const CDVDAlbumBase& album, int outputType) {
  if (outputType == DVD_OUTPUT_VCD || !album.GetAlbumEffect()->HasAlbumTheme()) return {};
  return album.GetAlbumEffect()->GetTheme()->szOverlayFile;
}

bool IsPhoto(const PictureSource& source) {
  return !source.clip && !source.overlay;
}

// The menu's pages as the job lays them out: the project's template (the default one when it is
// not installed) with the albums the disc holds, each page lasting the fixed seconds, its music or
// the template's motion. The menu as last laid out may show other albums, or none yet.
struct MenuLength {
  int64_t frames = 0;
  int pages = 0;
};
MenuLength MenuLengthOf(const CDVDProject& project, int outputType, bool pal) {
  const CString exe = CDVDProject::GetExeFilePath();
  CString file = FindMenuTemplateFile(project.GetMenuTemplateName(), exe);
  std::string error;
  std::optional<pictavo::menu::MenuTemplate> menuTemplate;
  if (!file.IsEmpty()) menuTemplate = pictavo::menu::ReadMenuTemplate(file.GetString(), error);
  if (!menuTemplate) {
    file = FindMenuTemplateFile(kDefaultMenuTemplateName, exe);
    if (!file.IsEmpty()) menuTemplate = pictavo::menu::ReadMenuTemplate(file.GetString(), error);
  }
  if (!menuTemplate || menuTemplate->slots.empty())
    return {g_dvdMenu.GetEncodeTotalFrames(), std::max(1, g_dvdMenu.GetPageCount())};
  int albums = 0;
  for (int a = 0; a < project.GetAlbumCount(); ++a)
    if (const CDVDAlbumBase* album = project.GetAlbum(a);
        album != nullptr &&
        (album->IsImageAlbum() || (outputType != DVD_OUTPUT_VCD && album->IsMovieAlbum())))
      ++albums;
  const int slots = static_cast<int>(menuTemplate->slots.size());
  MenuLength length;
  length.pages = std::max(1, (albums + slots - 1) / slots);
  const pictavo::menu::MenuContent content = pictavo::disc::MenuContentForEncoding(project);
  const int cycle = menuTemplate->seconds * (pal ? 25 : 30);
  for (int page = 0; page < length.pages; ++page)
    length.frames += pictavo::menu::MenuPageFrames(content, page, cycle, pal);
  return length;
}

// A batch of photos is one run of ffmpeg: small enough that the progress moves and a stop is
// prompt, large enough that starting ffmpeg costs little beside it.
constexpr size_t kMeasureBatch = 16;

}  // namespace

std::vector<int64_t> MeasurePictures(const std::vector<PictureSource>& sources, const PictureFrame& frame) {
  return Measure(sources, frame, nullptr);
}

namespace {
// The frames the project's pictures are measured in: a Video CD's stills twice.
std::vector<PictureFrame> FramesOf(const ProjectFacts& facts) {
  std::vector<PictureFrame> frames = {facts.frame};
  if (facts.outputType == DVD_OUTPUT_VCD) {
    frames.push_back(frames.front());
    frames.back().quarter = true;
  }
  return frames;
}
}  // namespace

std::vector<PendingPicture> PicturesNotMeasured(const CDVDProject& project) {
  std::vector<PendingPicture> pending;
  if (!IsDisc(project.GetEmOutputType())) return pending;
  const ProjectFacts facts = FactsOf(project);
  std::set<CacheKey> listed;  // a photo shown twice is measured once
  for (const PictureFrame& frame : FramesOf(facts)) {
    std::vector<size_t> missing;
    KnownPictureBytes(facts.sources, frame, &missing);
    for (const size_t i : missing)
      if (listed.insert(KeyOf(facts.sources[i], frame)).second) pending.push_back({facts.sources[i], frame});
  }
  return pending;
}

MeasurePlan PicturesToMeasure(const CDVDProject& project) {
  if (!IsDisc(project.GetEmOutputType())) return {};
  return PicturesToMeasure(FactsOf(project));
}

MeasurePlan PicturesToMeasure(const ProjectFacts& facts) {
  MeasurePlan plan;
  if (!IsDisc(facts.outputType)) return plan;
  const std::vector<PictureSource>& sources = facts.sources;
  // The distinct photos in project order; past the sample's size every so many of them.
  std::vector<size_t> photos;
  {
    std::set<std::string_view> seen;
    for (size_t i = 0; i < sources.size(); ++i)
      if (IsPhoto(sources[i]) && seen.insert(sources[i].path).second) photos.push_back(i);
  }
  // The distinct clips (a file and its play range) likewise.
  std::vector<size_t> clips;
  {
    std::set<std::tuple<std::string_view, double, double>> seen;
    for (size_t i = 0; i < sources.size(); ++i)
      if (sources[i].clip && seen.insert({sources[i].path, sources[i].from, sources[i].to}).second)
        clips.push_back(i);
  }
  plan.photos = photos.size();
  plan.clips = clips.size();
  std::vector<bool> wanted(sources.size(), true);
  const auto sample = [&](const std::vector<size_t>& distinct, size_t most) -> size_t {
    if (distinct.size() <= most) return 0;
    for (const size_t i : distinct) wanted[i] = false;
    for (size_t k = 0; k < most; ++k) wanted[distinct[k * distinct.size() / most]] = true;
    return most;
  };
  plan.sample = sample(photos, kSamplePhotos);
  plan.clipSample = sample(clips, kSampleClips);
  std::set<CacheKey> listed;  // a photo shown twice is measured once
  for (const PictureFrame& frame : FramesOf(facts)) {
    std::vector<size_t> missing;
    KnownPictureBytes(sources, frame, &missing);
    for (const size_t i : missing)
      if (wanted[i] && listed.insert(KeyOf(sources[i], frame)).second)
        plan.pictures.push_back({sources[i], frame});
  }
  return plan;
}

PictureMeasurer::PictureMeasurer(std::vector<PendingPicture> pictures, std::function<void()> progress)
    : m_pictures(std::move(pictures)), m_progress(std::move(progress)) {}

void PictureMeasurer::Run() {
  // The clips first, each on its own: coded in this process, side by side on all cores but one
  // (the window's thread keeps one).
  std::vector<size_t> clips;
  for (size_t i = 0; i < m_pictures.size(); ++i)
    if (m_pictures[i].source.clip) clips.push_back(i);
  if (!clips.empty()) {
    std::atomic<size_t> next{0};
    const auto code = [&] {
      for (size_t k = next++; k < clips.size() && !Stopped(&m_hook); k = next++) {
        const PendingPicture& clip = m_pictures[clips[k]];
        const int64_t bytes = MeasureClip(clip.source, clip.frame, &m_hook);
        if (Stopped(&m_hook)) return;
        Keep({clip.source}, clip.frame, {bytes});
        ++m_done;
        if (m_progress) m_progress();
      }
    };
    const size_t cores = std::max(2u, std::thread::hardware_concurrency()) - 1;
    std::vector<std::thread> threads;
    for (size_t k = 1; k < std::min(cores, clips.size()); ++k) threads.emplace_back(code);
    code();
    for (std::thread& thread : threads) thread.join();
    if (Stopped(&m_hook)) return;
  }
  // Batches of one frame each: pictures of one frame share a run of ffmpeg.
  std::vector<std::pair<size_t, size_t>> batches;  // first, end
  for (size_t at = 0; at < m_pictures.size();) {
    if (m_pictures[at].source.clip) {
      ++at;
      continue;
    }
    const size_t first = at;
    const CacheKey frame = KeyOf({}, m_pictures[first].frame);
    while (at < m_pictures.size() && at - first < kMeasureBatch && !m_pictures[at].source.clip &&
           KeyOf({}, m_pictures[at].frame) == frame)
      ++at;
    batches.emplace_back(first, at);
  }
  if (batches.empty()) return;
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t b = next++; b < batches.size() && !Stopped(&m_hook); b = next++) {
      std::vector<PictureSource> batch;
      for (size_t i = batches[b].first; i < batches[b].second; ++i) batch.push_back(m_pictures[i].source);
      const PictureFrame& frame = m_pictures[batches[b].first].frame;
      const std::vector<int64_t> measured = Measure(batch, frame, &m_hook);
      if (Stopped(&m_hook)) return;
      Keep(batch, frame, measured);
      m_done += batch.size();
      if (m_progress) m_progress();
    }
  };
  // ffmpeg decodes a photo on one core: a few runs side by side, leaving the machine half free.
  const size_t helpers =
      std::min<size_t>({batches.size(), std::max(1u, std::thread::hardware_concurrency() / 2), 4}) - 1;
  std::vector<std::thread> threads;
  for (size_t k = 0; k < helpers && batches.size() > 1; ++k) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

void PictureMeasurer::Stop() {
  std::lock_guard hold(m_hook.lock);
  m_hook.stopped = true;
  for (CRedirector* run : m_hook.running) run->StopCmd();
}

uint64_t EstimateBytes(const DiscContent& content) {
  if (!IsDisc(content.outputType)) return 0;
  if (!IsDvd(content.outputType)) return VideoCdBytes(content);
  double bytes = static_cast<double>(content.fileBytes) + static_cast<double>(kDvdFileSystemBytes);
  for (const AlbumStream& album : content.albums)
    bytes += AlbumStreamBytes(album, content) + static_cast<double>(kDvdTitleFilesBytes);
  if (content.menuFrames > 0) {
    // The menu: album pictures and texts on a background that mostly stands still; its pages hold
    // the albums between them.
    const double albumsAPage = static_cast<double>(content.albums.size()) / std::max(1, content.menuPages);
    AlbumStream menu;
    menu.seconds = static_cast<int64_t>(std::ceil(content.menuFrames / FramesPerSecond(content.pal)));
    menu.shots.push_back({content.menuFrames / FramesPerSecond(content.pal),
                          static_cast<int64_t>((kMenuBackgroundBytes + kMenuAlbumBytes * albumsAPage) *
                                               FrameArea(content.outputType, content.pal)),
                          false});
    bytes += AlbumStreamBytes(menu, content, false);
  }
  return static_cast<uint64_t>(std::ceil(bytes));
}

// What the costs leave out, on the estimated part only: a fifth. The figure has been measured up
// to 1.66 times the image (a family DVD of phone photos without titles), so the image is taken to
// be at least half the figure: 6/5 x 1/2 = 3/5. A lower bound above the image would refuse a disc
// that fits.
uint64_t Figure::UpperBytes() const {
  return knownBytes + (estimatedBytes / 5 * 6 + (estimatedBytes % 5 * 6 + 4) / 5);
}

uint64_t Figure::LowerBytes() const {
  const uint64_t least = knownBytes + (estimatedBytes / 5 * 3 + estimatedBytes % 5 * 3 / 5);
  return leastBytes > 0 ? std::min(least, leastBytes) : least;
}

Figure EstimateFigure(const DiscContent& content) {
  // The known part is what the files and the streams taken as they are add to the image.
  DiscContent unknown = content;
  unknown.fileBytes = 0;
  std::erase_if(unknown.albums, [](const AlbumStream& album) { return album.encodedBytes > 0; });
  const uint64_t all = EstimateBytes(content);
  Figure figure;
  figure.estimatedBytes = std::min(all, EstimateBytes(unknown));
  figure.knownBytes = all - figure.estimatedBytes;
  return figure;
}

int EstimatedMegabytes(const Figure& figure) {
  // Rounded up: a figure cut to whole megabytes would be below a small image.
  const uint64_t megabytes = (figure.UpperBytes() + kMegabyte - 1) / kMegabyte;
  return megabytes > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(megabytes);
}

namespace {
Figure g_lastEstimate;           // UI thread only
std::string g_lastEstimateNote;  // UI thread only

// The pictures of a kind (photos, or clips) not measured get a cost: a plain picture's (`plain`, for
// the least), else the mean of those measured once there are enough of them (else they stay 0: a
// typical photo, a clip at its rate). Counts them and those measured into `*count` and `*measured`.
template <typename Kind>
void FillUnmeasured(const std::vector<PictureSource>& sources, std::vector<int64_t>& bytes, Kind isKind,
                    bool plain, int64_t plainBytes, int64_t* count, int64_t* counted) {
  int64_t all = 0, measured = 0;
  double sum = 0;
  for (size_t k = 0; k < sources.size() && k < bytes.size(); ++k) {
    if (!isKind(sources[k])) continue;
    ++all;
    if (bytes[k] <= 0) continue;
    ++measured;
    sum += static_cast<double>(bytes[k]);
  }
  if (count != nullptr) *count = all;
  if (counted != nullptr) *counted = measured;
  if (measured == all || (!plain && measured < kSampleLeast)) return;
  const int64_t cost =
      plain ? plainBytes : static_cast<int64_t>(std::llround(sum / static_cast<double>(measured)));
  for (size_t k = 0; k < sources.size() && k < bytes.size(); ++k)
    if (isKind(sources[k]) && bytes[k] <= 0) bytes[k] = cost;
}

void FillUnmeasuredPhotos(const std::vector<PictureSource>& sources, std::vector<int64_t>& bytes, bool plain,
                          int64_t plainBytes, DiscContent* content) {
  FillUnmeasured(sources, bytes, IsPhoto, plain, plainBytes, content != nullptr ? &content->photos : nullptr,
                 content != nullptr ? &content->photosMeasured : nullptr);
}

void FillUnmeasuredClips(const std::vector<PictureSource>& sources, std::vector<int64_t>& bytes, bool plain,
                         int64_t plainBytes, DiscContent* content) {
  FillUnmeasured(
      sources, bytes, [](const PictureSource& source) { return source.clip; }, plain, plainBytes,
      content != nullptr ? &content->clips : nullptr, content != nullptr ? &content->clipsMeasured : nullptr);
}

DiscContent ContentOf(const ProjectFacts& facts, bool measure, bool plainUnmeasured);
}  // namespace

Figure LastEstimate() {
  return g_lastEstimate;
}

std::string LastEstimateNote() {
  return g_lastEstimateNote;
}

DiscContent ContentOf(const CDVDProject& project, bool measure) {
  return ContentOf(FactsOf(project), measure, false);
}

ProjectFacts FactsOf(const CDVDProject& project) {
  ProjectFacts facts;
  facts.outputType = project.GetEmOutputType();
  if (!IsDisc(facts.outputType)) return facts;
  const _PROJECT_OPTIONS_DATA* options = project.GetOptionsData();
  facts.pal = options == nullptr || options->nTVSystem == 1;
  facts.excellent = CDVDProject::GetEmVideoEncodeEngine() == 1;
  facts.frame = FrameOf(project);
  const bool videoCd = facts.outputType == DVD_OUTPUT_VCD;
  const bool svcd = facts.outputType == DVD_OUTPUT_SVCD;
  {
    // Every slide and clip is a source: the list is made once, at its size.
    size_t pictures = 0;
    for (int i = 0; i < project.GetAlbumCount(); ++i)
      if (const CDVDAlbumBase* album = project.GetAlbum(i); album == nullptr) {
        continue;
      } else if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) {
        pictures +=
            static_cast<size_t>(std::max(0, static_cast<const CDVDAlbumImage*>(album)->GetImageCount()));
      } else if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) {
        pictures += static_cast<size_t>(
            std::max(0, static_cast<const CDVDAlbumMovie*>(album)->Get_nVideoItemCount()));
      }
    facts.sources.reserve(pictures + 4);
    facts.albums.reserve(static_cast<size_t>(std::max(0, project.GetAlbumCount())));
  }
  std::vector<PictureSource> overlays;  // after every photo and clip, each once
  for (int i = 0; i < project.GetAlbumCount(); ++i) {
    const CDVDAlbumBase* album = project.GetAlbum(i);
    if (album == nullptr) continue;
    ProjectFacts::Album facet;
    if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) {
      const auto* photos = static_cast<const CDVDAlbumImage*>(album);
      facet.slideshow = photos->Get_nSlideshowLen(-1);
      facet.title = photos->Get_nTitleDuration();
      facet.credits = photos->Get_nCreditDuration();
      facet.seconds = static_cast<int64_t>(photos->Get_nSlideshowLen(-1)) + photos->Get_nTitleDuration() +
                      photos->Get_nCreditDuration();
      facet.subtitles = photos->HasSubtitle() != 0;
      facet.slides.reserve(static_cast<size_t>(std::max(0, photos->GetImageCount())));
      for (int s = 0; s < photos->GetImageCount(); ++s) {
        const CDVDImage* image = photos->GetImage(s);
        if (image == nullptr) continue;
        facts.sources.push_back({image->Get_strPathName().GetString()});
        facet.slides.push_back({static_cast<double>(photos->Get_nOneDuration(s)), SlideShot(*photos, s, 0)});
      }
      facet.overlay = OverlayOf(*album, facts.outputType);
      if (!facet.overlay.empty() &&
          std::none_of(overlays.begin(), overlays.end(),
                       [&](const PictureSource& o) { return o.path == facet.overlay; }))
        overlays.push_back({facet.overlay, false, 0, 0, true});
    } else if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) {
      if (videoCd) continue;  // a Video CD holds photo albums only
      const auto* clips = static_cast<const CDVDAlbumMovie*>(album);
      facet.photos = false;
      facet.seconds = clips->GetAlbumDuration() / 1000;
      facet.clips.reserve(static_cast<size_t>(std::max(0, clips->Get_nVideoItemCount())));
      for (int c = 0; c < clips->Get_nVideoItemCount(); ++c) {
        const _DV_LIST_ITEM_DATA* clip = clips->Get_pVideoItemData(c);
        if (clip == nullptr || clip->pSource == nullptr) continue;
        facts.sources.push_back({clip->strPathName.GetString(), true, clip->pSource->dwStart / 1000.0,
                                 clip->pSource->dwEnd / 1000.0});
        facet.clips.push_back(clip->GetPlayLength() / 1000.0);
      }
    } else {
      continue;
    }
    // The job takes a stream as it is only when the reuse test passes; the others it makes again.
    // The key looks at every file of the album: only an album that may pass makes it.
    if (!videoCd && !album->IsNeedEncode() && !album->Get_bEncodeDirty() && album->Get_llMpegSize() != 0 &&
        pictavo::disc::AlbumStreamReusable(
            *album, pictavo::disc::AlbumStreamKey(
                        project, *album,
                        svcd ? pictavo::disc::StreamFormat::kSvcd : pictavo::disc::StreamFormat::kDvd)))
      facet.encodedBytes = album->Get_llMpegSize();
    facts.albums.push_back(std::move(facet));
  }
  facts.sources.insert(facts.sources.end(), overlays.begin(), overlays.end());
  // A Video CD and a Super Video CD always have their menu: their playback lists start from its
  // pages and return to them, and the job encodes it whatever the DVD menu option says.
  if (!IsDvd(facts.outputType) || (options != nullptr && options->bUseDVDMenu)) {
    const MenuLength menu = MenuLengthOf(project, facts.outputType, facts.pal);
    facts.menuFrames = menu.frames;
    facts.menuPages = menu.pages;
  }
  if (options != nullptr && options->fileSystem.bSaveOriginals) {
    AddOriginalFiles(
        project, {GetDefaultMusicPath(), CString(), CString()}, nullptr, nullptr,
        [](void*, const char*) -> void* { return nullptr; },
        [&](void*, const char*, const CString& path) { facts.files.emplace_back(path.GetString()); });
  }
  if (options != nullptr && options->fileSystem.bSaveExtraFiles) {
    const CStringArray* extra = project.GetExtraFilesArray();
    for (INT_PTR i = 0; i < extra->GetSize(); ++i) facts.files.emplace_back(extra->GetAt(i).GetString());
  }
  return facts;
}

namespace {
DiscContent ContentOf(const ProjectFacts& facts, bool measure, bool plainUnmeasured) {
  DiscContent content;
  content.outputType = facts.outputType;
  if (!IsDisc(content.outputType)) return content;
  content.pal = facts.pal;
  content.excellent = facts.excellent;
  const bool videoCd = content.outputType == DVD_OUTPUT_VCD;
  const PictureFrame& frame = facts.frame;
  const double titleBytes = kTitleStillBytes * FrameArea(content.outputType, content.pal);

  // Every picture of the project first, so that they are measured in one run.
  const std::vector<PictureSource>& sources = facts.sources;
  std::vector<int64_t> measured;
  std::vector<int64_t> quarter;
  if (videoCd) {
    measured = PictureBytes(sources, frame, measure);
    PictureFrame small = frame;
    small.quarter = true;
    quarter = PictureBytes(sources, small, measure);
  } else {
    measured = PictureBytes(sources, frame, measure);
  }
  const double area = FrameArea(content.outputType, content.pal);
  FillUnmeasuredPhotos(sources, measured, plainUnmeasured,
                       static_cast<int64_t>(kPlainPictureBytes * (videoCd ? 704.0 / 720.0 : area)), &content);
  if (!videoCd)
    FillUnmeasuredClips(sources, measured, plainUnmeasured, static_cast<int64_t>(kPlainClipFrameBytes * area),
                        &content);
  if (videoCd)
    FillUnmeasuredPhotos(sources, quarter, plainUnmeasured, static_cast<int64_t>(kPlainPictureBytes / 5),
                         nullptr);
  if (measure)
    WriteLog(
        "Disc size estimate: %d of %d pictures measured.",
        static_cast<int>(std::count_if(measured.begin(), measured.end(), [](int64_t b) { return b > 0; })),
        static_cast<int>(measured.size()));

  // The themes' overlays come after the photos and clips.
  std::map<std::string, int64_t> overlayBytes;
  for (size_t k = 0; k < sources.size() && k < measured.size(); ++k)
    if (sources[k].overlay) overlayBytes[sources[k].path] = measured[k];

  size_t next = 0;
  content.albums.reserve(facts.albums.size());
  for (const ProjectFacts::Album& album : facts.albums) {
    AlbumStream stream;
    stream.seconds = album.seconds;
    if (album.photos) {
      stream.subtitles = album.subtitles;
      stream.shots.reserve(album.slides.size() * 2 + 3);
      if (album.title > 0) stream.shots.push_back({album.title, static_cast<int64_t>(titleBytes), false});
      int64_t previous = 0;
      for (const ProjectFacts::Slide& slide : album.slides) {
        const int64_t picture = next < measured.size() ? measured[next] : 0;
        if (videoCd) {
          const int64_t small = next < quarter.size() ? quarter[next] : 0;
          const double typical = kTypicalPhotoBytes * 704.0 / 720.0;
          content.stillItems.push_back((picture > 0 ? picture : static_cast<int64_t>(typical)) +
                                       (small > 0 ? small : static_cast<int64_t>(typical / 4)));
        }
        ++next;
        // The transition into the slide mixes the slide before with this one: a fade costs about
        // a picture an eighth of the way from the dearer of the two to the cheaper. Counted as the
        // dearer, the fades of phone photos came to 1.17 times their stream, a fade from a detailed
        // photo into a plain one to 1.8; a quarter of the way brought a disc of pans, zooms and
        // fades of the sample photos to within 0.3 % of its image, below it on another machine's
        // encoder threads; midway, the sample photos' fades came short.
        const int64_t mixed = previous > 0 && picture > 0
                                  ? (7 * std::max(previous, picture) + std::min(previous, picture)) / 8
                                  : picture;
        // A fade's cost lies in how far its picture changes, which the frames of its second share
        // out: an NTSC second of fade costs what a PAL second does, not a sixth more (counted by
        // the frame, phone photos' NTSC discs came to 1.28 of their image against 1.17 on PAL).
        stream.shots.push_back(
            {slide.transition, mixed, true, false, FramesPerSecond(true) / FramesPerSecond(content.pal)});
        Shot still = slide.still;
        still.pictureBytes = picture;
        // Without a fade the slide cuts in from the one before (the album's first picture is
        // counted with its stream).
        still.cut = slide.transition <= 0 && &slide != &album.slides.front();
        stream.shots.push_back(still);
        previous = picture;
      }
      // A theme's overlay stands still over every slide, moving or not: its picture is coded again
      // in each group of pictures.
      if (!album.overlay.empty()) {
        const auto found = overlayBytes.find(album.overlay);
        const int64_t bytes =
            found != overlayBytes.end() && found->second > 0
                ? found->second
                : static_cast<int64_t>(kTitlePictureBytes * FrameArea(content.outputType, content.pal));
        stream.shots.push_back(
            {album.slideshow, static_cast<int64_t>(static_cast<double>(bytes) * kOverlayShare), false});
      }
      if (album.credits > 0) stream.shots.push_back({album.credits, static_cast<int64_t>(titleBytes), false});
    } else {
      for (const double seconds : album.clips) {
        const int64_t picture = next < measured.size() ? measured[next] : 0;
        ++next;
        stream.shots.push_back({seconds, picture, true, true});
      }
    }
    if (videoCd) continue;
    stream.encodedBytes = album.encodedBytes;
    content.albums.push_back(std::move(stream));
  }
  content.menuFrames = facts.menuFrames;
  content.menuPages = facts.menuPages;
  for (const std::string& file : facts.files) content.fileBytes += FileBytes(file.c_str());
  return content;
}

}  // namespace

DiscContent ContentOf(const CDVDProject& project) {
  return ContentOf(project, false);
}

int UpdateEstimatedDiscSize(const CDVDProject& project) {
  return UpdateEstimatedDiscSize(project, false);
}

int UpdateEstimatedDiscSize(const CDVDProject& project, bool measure) {
  const ProjectFacts facts = FactsOf(project);
  if (measure) ContentOf(facts, true, false);
  return ApplyEstimate(EstimateOf(facts));
}

Estimate EstimateOf(const ProjectFacts& facts) {
  const DiscContent content = ContentOf(facts, false, false);
  Estimate estimate;
  estimate.figure = EstimateFigure(content);
  const bool photosSampled = content.photosMeasured > 0 && content.photosMeasured < content.photos;
  const bool clipsSampled = content.clipsMeasured > 0 && content.clipsMeasured < content.clips;
  if (photosSampled || clipsSampled) {
    // The photos and clips left out may be plainer than those measured: the least counts them as
    // plain. (Before anything is measured the figure is the status bar's, which shows no least.)
    estimate.figure.leastBytes =
        std::max<uint64_t>(1, EstimateFigure(ContentOf(facts, false, true)).LowerBytes());
    const auto said = [&](int64_t measured, int64_t all, const char* what) {
      if (!estimate.note.empty()) estimate.note += "; ";
      estimate.note += "measured on " + std::to_string(measured) + " of its " + std::to_string(all) + " " +
                       what + ", the others counted at their mean";
    };
    if (photosSampled && content.photosMeasured >= kSampleLeast)
      said(content.photosMeasured, content.photos, "photos");
    if (clipsSampled && content.clipsMeasured >= kSampleLeast)
      said(content.clipsMeasured, content.clips, "clips");
  }
  return estimate;
}

int ApplyEstimate(const Estimate& estimate) {
  g_lastEstimate = estimate.figure;
  g_lastEstimateNote = estimate.note;
  g_nEstimatedDiscSizeMB = EstimatedMegabytes(g_lastEstimate);
  return g_nEstimatedDiscSizeMB;
}

}  // namespace disc_size
