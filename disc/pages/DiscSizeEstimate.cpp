#include "disc/pages/DiscSizeEstimate.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "disc/engines/OriginalFiles.h"
#include "disc/pages/AlbumStreams.h"
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/PageBurn.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "services/ProcessObjects.h"

namespace disc_size {

namespace {

// Bits a second of video and sound as the disc encoders write them.
int64_t BitsPerSecond(int outputType) {
  switch (outputType) {
    case DVD_OUTPUT_DVD:
    case DVD_OUTPUT_BLURAY:
      return (6000 + 192) * 1000;
    case DVD_OUTPUT_SVCD:
      return (2040 + 224) * 1000;
    case DVD_OUTPUT_VCD:
      return (1150 + 224) * 1000;
    default:
      return 0;
  }
}

// Bits a second of a photo standing still with its sound: the encoders reach their quantiser
// floor on it long before their rate. A Video CD's encoder keeps its rate whatever it codes.
int64_t StillBitsPerSecond(int outputType, bool excellent) {
  switch (outputType) {
    case DVD_OUTPUT_DVD:
    case DVD_OUTPUT_BLURAY:
      return ((excellent ? 4500 : 2500) + 192) * 1000;
    case DVD_OUTPUT_SVCD:
      return ((excellent ? 2040 : 1500) + 224) * 1000;
    default:
      return BitsPerSecond(outputType);
  }
}

// A slide's picture moves while it shows: a motion of its own, or the album's automatic one.
bool SlideMoves(const CDVDAlbumImage& album, int index) {
  const int kind = album.Get_nPanZoom(index);
  if (kind == DVD_PANZOOM_ALBUM) return album.Get_bAutoPanZoom() != 0;
  return kind != 0;
}

uint64_t FileBytes(const CString& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(std::filesystem::path(path.GetString()), ec);
  return ec ? 0 : size;
}

}  // namespace

uint64_t EstimateBytes(const DiscContent& content) {
  const int64_t rate = BitsPerSecond(content.outputType);
  if (rate == 0) return 0;
  uint64_t bytes = content.fileBytes;
  const int64_t still = StillBitsPerSecond(content.outputType, content.excellent);
  for (const AlbumStream& album : content.albums) {
    if (album.encodedBytes > 0) {
      bytes += static_cast<uint64_t>(album.encodedBytes);
    } else if (album.seconds > 0) {
      const int64_t stillSeconds = std::clamp<int64_t>(album.stillSeconds, 0, album.seconds);
      bytes += static_cast<uint64_t>(album.seconds - stillSeconds) * static_cast<uint64_t>(rate / 8) +
               static_cast<uint64_t>(stillSeconds) * static_cast<uint64_t>(still / 8);
    }
  }
  if (content.menuFrames > 0 && content.outputType != DVD_OUTPUT_VCD &&
      content.outputType != DVD_OUTPUT_SVCD) {
    // Motion menus are DVD streams; the Video-CD menus are single pictures and weigh nothing here.
    const uint64_t fps = content.pal ? 25 : 30;
    bytes += static_cast<uint64_t>(content.menuFrames) *
             static_cast<uint64_t>(BitsPerSecond(DVD_OUTPUT_DVD) / 8) / fps;
  }
  return bytes;
}

int EstimatedMegabytes(uint64_t bytes) {
  const uint64_t megabytes = bytes * 120 / 100 / 1000000;  // well within 64 bits for any disc
  return megabytes > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(megabytes);
}

DiscContent ContentOf(const CDVDProject& project) {
  DiscContent content;
  content.outputType = project.GetEmOutputType();
  if (BitsPerSecond(content.outputType) == 0) return content;
  const _PROJECT_OPTIONS_DATA* options = project.GetOptionsData();
  content.pal = options == nullptr || options->nTVSystem == 1;
  content.excellent = CDVDProject::GetEmVideoEncodeEngine() == 1;
  for (int i = 0; i < project.GetAlbumCount(); ++i) {
    const CDVDAlbumBase* album = project.GetAlbum(i);
    if (album == nullptr) continue;
    AlbumStream stream;
    if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) {
      const auto* photos = static_cast<const CDVDAlbumImage*>(album);
      stream.seconds = static_cast<int64_t>(photos->Get_nSlideshowLen(-1)) + photos->Get_nTitleDuration() +
                       photos->Get_nCreditDuration();
      // A slide's own time after its transition, unless its picture moves.
      for (int s = 0; s < photos->GetImageCount(); ++s)
        if (!SlideMoves(*photos, s)) stream.stillSeconds += photos->Get_nTwoDuration(s);
    } else if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) {
      stream.seconds = static_cast<const CDVDAlbumMovie*>(album)->GetAlbumDuration() / 1000;
    } else {
      continue;
    }
    // The job takes a stream as it is only when the reuse test passes; the others it makes again.
    const bool svcd = content.outputType == DVD_OUTPUT_SVCD;
    if ((svcd || content.outputType == DVD_OUTPUT_DVD || content.outputType == DVD_OUTPUT_BLURAY) &&
        !album->IsNeedEncode() &&
        pictavo::disc::AlbumStreamReusable(
            *album, pictavo::disc::AlbumStreamKey(
                        project, *album,
                        svcd ? pictavo::disc::StreamFormat::kSvcd : pictavo::disc::StreamFormat::kDvd)))
      stream.encodedBytes = album->Get_llMpegSize();
    content.albums.push_back(stream);
  }
  if (options != nullptr && options->bUseDVDMenu) content.menuFrames = g_dvdMenu.GetEncodeTotalFrames();
  if (options != nullptr && options->fileSystem.bSaveOriginals) {
    AddOriginalFiles(
        project, {GetDefaultMusicPath(), CString(), CString()}, nullptr, nullptr,
        [](void*, const char*) -> void* { return nullptr; },
        [&](void*, const char*, const CString& path) { content.fileBytes += FileBytes(path); });
  }
  if (options != nullptr && options->fileSystem.bSaveExtraFiles) {
    const CStringArray* extra = project.GetExtraFilesArray();
    for (INT_PTR i = 0; i < extra->GetSize(); ++i) content.fileBytes += FileBytes(extra->GetAt(i));
  }
  return content;
}

int UpdateEstimatedDiscSize(const CDVDProject& project) {
  g_nEstimatedDiscSizeMB = EstimatedMegabytes(EstimateBytes(ContentOf(project)));
  return g_nEstimatedDiscSizeMB;
}

}  // namespace disc_size
