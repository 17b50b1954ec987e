/*
 * Picks a file and a time for each video clip, decodes that frame on a worker thread and hands the
 * result back as a DIB stored in the clip's record. Wanted lists the work, Start queues it, Run
 * decodes it and signals, then Take and Apply bring the pictures to the clips. File and time
 * together form the key that ties a result to its clips, so clips sharing both are decoded once. A
 * generation number, raised by Start and Stop, makes the worker discard results of a list that has
 * been replaced.
 */
#include "modules/data/ClipThumbnails.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>

#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ProjectMedia.h"
#include "modules/data/Thumbnail.h"
#include "modules/log/Log.h"
#include "platform/media/VideoReader.h"

namespace pictavo::data {

// The source's path goes first; the clip's own path serves when there is no source or its path is
// empty.
std::string ClipThumbnailFile(const _DV_LIST_ITEM_DATA& clip) {
  const CString& path = clip.pSource != nullptr && !clip.pSource->strPathName.IsEmpty()
                            ? clip.pSource->strPathName
                            : clip.strPathName;
  return std::string(path.View());
}

DWORD ClipThumbnailTime(const _DV_LIST_ITEM_DATA& clip) {
  const DWORD start = clip.pSource != nullptr ? clip.pSource->dwStart : 0;
  const DWORD length = clip.GetPlayLength();
  // From a start of 10000 ms, a 1500 ms clip gives 10750 and a 5000 ms clip 11000. A length of 0
  // also takes the full second.
  return start + (length > 0 && length < 2000 ? length / 2 : 1000);
}

std::optional<ClipThumbnail> MakeClipThumbnail(const std::string& path, DWORD atMs) {
  media::MediaError error;
  auto reader = media::VideoReader::Open(path, &error);
  if (!reader) {
    WriteErrorLog("Clip thumbnail of %s: %s", path.c_str(), error.message.c_str());
    return std::nullopt;
  }
  const media::MediaInfo& info = reader->Info();
  if (info.width <= 0 || info.height <= 0) return std::nullopt;
  // Square pixels: an anamorphic clip's thumbnail shows the clip's own shape.
  const double shownWidth = info.height * info.DisplayAspect();
  // The 1.0 keeps small videos from being enlarged. A 720 x 576 clip shown at 16:9 is measured as
  // 1024 x 576 here, so its width is judged as displayed, not as stored.
  const double scale = std::min({1.0, static_cast<double>(kThumbnailWidth) / shownWidth,
                                 static_cast<double>(kThumbnailHeight) / info.height});
  // A very long or narrow shape could round to 0 on one side; at least one pixel is kept.
  const int w = std::max(1, static_cast<int>(std::lround(shownWidth * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(info.height * scale)));
  media::VideoFrame frame;
  if (reader->FrameAt(media::FromMilliseconds(atMs), frame, w, h) != media::VideoResult::kFrame) {
    WriteErrorLog("Clip thumbnail of %s: %s", path.c_str(), reader->Error().message.c_str());
    return std::nullopt;
  }
  // 32-bit top-down frames become 24-bit bottom-up DIB rows.
  const size_t stride = static_cast<size_t>((w * 3 + 3) & ~3);
  ClipThumbnail thumbnail;
  thumbnail.width = w;
  thumbnail.height = h;
  // Rows are padded to a multiple of 4 bytes, as DIBs require: 5 pixels take 15 bytes and occupy
  // 16. The padding stays zero.
  thumbnail.bits.assign(stride * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    BYTE* row = thumbnail.bits.data() + stride * static_cast<size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = frame.Pixel(x, y);
      // DIB pixels are stored blue, green, red, taken from the low byte upwards; the top byte is
      // dropped.
      row[x * 3] = static_cast<BYTE>(p);
      row[x * 3 + 1] = static_cast<BYTE>(p >> 8);
      row[x * 3 + 2] = static_cast<BYTE>(p >> 16);
    }
  }
  return thumbnail;
}

void SetClipThumbnail(_DV_LIST_ITEM_DATA& clip, const ClipThumbnail& thumbnail) {
  // The copy is complete before the old bits are freed, so a failed allocation leaves the clip's
  // old picture intact. The record holds a new[] array, matching the delete[] below.
  auto* bits = new BYTE[thumbnail.bits.size()];
  std::copy(thumbnail.bits.begin(), thumbnail.bits.end(), bits);
  delete[] clip.pThumbBits;
  clip.pThumbBits = bits;
  clip.nThumbWidth = thumbnail.width;
  clip.nThumbHeight = thumbnail.height;
  std::memset(&clip.bmiThumb, 0, sizeof clip.bmiThumb);
  BITMAPINFOHEADER& header = clip.bmiThumb.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = thumbnail.width;
  // A positive height tells GDI that the rows run bottom-up, as MakeClipThumbnail writes them.
  header.biHeight = thumbnail.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(thumbnail.bits.size());
}

namespace {
// The time is part of the key because two clips cut from one file may need different frames.
std::string KeyOf(const std::string& path, DWORD at) {
  return path + '\n' + std::to_string(at);
}

// Visits clips in album order, passing over albums that are not video albums and null items. The
// clip arrives mutable even from a const project, which Apply relies on.
template <typename Visit>
void ForEachClip(const CDVDProject& project, Visit visit) {
  for (int a = 0; a < project.GetAlbumCount(); ++a) {
    const auto* album = dynamic_cast<const CDVDAlbumMovie*>(project.GetAlbum(a));
    if (album == nullptr) continue;
    for (int i = 0; i < album->Get_nVideoItemCount(); ++i)
      if (_DV_LIST_ITEM_DATA* clip = album->Get_pVideoItemData(i)) visit(*clip);
  }
}
}  // namespace

ClipThumbnailLoader::ClipThumbnailLoader(std::function<void()> ready)
    : m_ready(std::move(ready)), m_thread([this] { Run(); }) {}

ClipThumbnailLoader::~ClipThumbnailLoader() {
  {
    // Setting the flag under the lock keeps the worker from missing the wake-up between testing
    // its condition and going to sleep.
    std::lock_guard guard(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

std::vector<ClipThumbnailLoader::Request> ClipThumbnailLoader::Wanted(const CDVDProject& project) {
  std::vector<Request> wanted;
  std::set<std::string> listed;
  ForEachClip(project, [&](const _DV_LIST_ITEM_DATA& clip) {
    if (clip.pThumbBits != nullptr) return;
    Request request{ClipThumbnailFile(clip), ClipThumbnailTime(clip)};
    // The key is recorded before the file is looked for, so a missing file shared by several clips
    // is checked once per time.
    if (request.path.empty() || !listed.insert(KeyOf(request.path, request.at)).second) return;
    if (FileExists(request.path.c_str())) wanted.push_back(std::move(request));
  });
  return wanted;
}

void ClipThumbnailLoader::Start(std::vector<Request> requests) {
  {
    std::lock_guard guard(m_lock);
    ++m_generation;
    m_todo = std::move(requests);
    m_made.clear();
  }
  m_wake.notify_all();
}

void ClipThumbnailLoader::Stop() {
  std::lock_guard guard(m_lock);
  // Emptying the lists is not enough: a clip may be decoding right now, and the new number makes
  // Run drop it when it finishes.
  ++m_generation;
  m_todo.clear();
  m_made.clear();
}

std::vector<ClipThumbnailLoader::Made> ClipThumbnailLoader::Take() {
  std::lock_guard guard(m_lock);
  // Leaves the list empty, which lets the next finished thumbnail signal again.
  return std::exchange(m_made, {});
}

// Keys are computed anew from each clip, so one whose file or time changed since the request gets
// no outdated picture. One result may serve several clips.
std::vector<_DV_LIST_ITEM_DATA*> ClipThumbnailLoader::Apply(CDVDProject& project,
                                                            const std::vector<Made>& made) {
  std::unordered_map<std::string, const ClipThumbnail*> byKey;
  for (const Made& one : made)
    if (one.thumbnail) byKey[KeyOf(one.request.path, one.request.at)] = &*one.thumbnail;
  std::vector<_DV_LIST_ITEM_DATA*> given;
  if (byKey.empty()) return given;
  ForEachClip(project, [&](_DV_LIST_ITEM_DATA& clip) {
    if (clip.pThumbBits != nullptr) return;
    const auto found = byKey.find(KeyOf(ClipThumbnailFile(clip), ClipThumbnailTime(clip)));
    if (found == byKey.end()) return;
    SetClipThumbnail(clip, *found->second);
    given.push_back(&clip);
  });
  return given;
}

void ClipThumbnailLoader::Run() {
  std::unique_lock lock(m_lock);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_todo.empty(); });
    if (m_stop) return;
    const uint64_t generation = m_generation;
    // The worker takes the whole list and leaves m_todo empty, so a later wait sleeps until Start
    // supplies more.
    const std::vector<Request> todo = std::exchange(m_todo, {});
    for (const Request& request : todo) {
      if (m_stop || m_generation != generation) break;
      // Decoding runs unlocked so that Start, Stop and Take need not wait for it; both flags are
      // therefore tested again afterwards.
      lock.unlock();
      std::optional<ClipThumbnail> thumbnail = MakeClipThumbnail(request.path, request.at);
      lock.lock();
      if (m_stop) return;
      if (m_generation != generation) break;
      // One word for whatever gathers before the window takes it.
      const bool tell = m_made.empty();
      // Failures are kept too, with an empty thumbnail; Apply skips them.
      m_made.push_back({request, std::move(thumbnail)});
      if (tell) {
        // The callback runs unlocked, so it cannot deadlock by calling Take or Start. The list may
        // change meanwhile, which the test at the top of the loop catches.
        lock.unlock();
        m_ready();
        lock.lock();
      }
    }
  }
}

}  // namespace pictavo::data
