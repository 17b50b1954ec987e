#include "disc/pages/DiscSizeEstimate.h"

#include <climits>
#include <filesystem>

#include "disc/engines/OriginalFiles.h"
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/PageBurn.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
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
  for (const AlbumStream& album : content.albums) {
    if (album.encodedBytes > 0)
      bytes += static_cast<uint64_t>(album.encodedBytes);
    else if (album.seconds > 0)
      bytes += static_cast<uint64_t>(album.seconds) * static_cast<uint64_t>(rate / 8);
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
  for (int i = 0; i < project.GetAlbumCount(); ++i) {
    const CDVDAlbumBase* album = project.GetAlbum(i);
    if (album == nullptr) continue;
    AlbumStream stream;
    if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage))) {
      const auto* photos = static_cast<const CDVDAlbumImage*>(album);
      stream.seconds = static_cast<int64_t>(photos->Get_nSlideshowLen(-1)) + photos->Get_nTitleDuration() +
                       photos->Get_nCreditDuration();
    } else if (album->IsKindOf(RUNTIME_CLASS(CDVDAlbumMovie))) {
      stream.seconds = static_cast<const CDVDAlbumMovie*>(album)->GetAlbumDuration() / 1000;
    } else {
      continue;
    }
    if (!album->IsNeedEncode()) stream.encodedBytes = album->Get_llMpegSize();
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
