#include "render/PhotoCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "modules/data/DVDProject.h"
#include "modules/data/PictureOps.h"
#include "modules/data/RunFolder.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "platform/base/DurableOutput.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "render/PhotoCacheBound.h"
#include "render/PhotoCacheIndex.h"

namespace pictavo::render {

// What the cache object and its worker share.
struct PhotoCacheState {
  PhotoCacheState()
      : wake(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
        ready(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
        idle(CreateEvent(nullptr, TRUE, TRUE, nullptr)) {}
  ~PhotoCacheState() {
    for (HANDLE event : {wake, ready, idle})
      if (event) CloseHandle(event);
  }
  PhotoCacheState(const PhotoCacheState&) = delete;
  PhotoCacheState& operator=(const PhotoCacheState&) = delete;

  bool QuitRequested() {
    std::lock_guard guard(lock);
    return quit;
  }

  std::mutex lock;
  std::deque<CString> queue;  // guarded by lock; first in, first out
  bool busy = false;          // guarded by lock: a copy is being made
  int paused = 0;             // guarded by lock: the readers holding a pause
  bool quit = false;          // guarded by lock; set once
  bool tidyPending = false;   // guarded by lock: leftovers and the bound are seen to before the next copy
  bool toldStopped = false;   // guarded by lock: the log has heard that copies are no longer made
  HANDLE wake;                // auto-reset: the pause ended or the worker must quit
  HANDLE ready;               // manual-reset: the worker has its message queue
  HANDLE idle;                // manual-reset: the queue is empty and no copy is being made
};

}  // namespace pictavo::render

using pictavo::render::CacheBound;
using pictavo::render::CachedCopy;
using pictavo::render::FieldText;
using pictavo::render::IndexLock;
using pictavo::render::kCachePathField;
using pictavo::render::PhotoCacheIndex;
using pictavo::render::PhotoCacheRecord;
using pictavo::render::PhotoCacheState;
using pictavo::render::SourceFacts;

namespace {

// How long the constructor waits for the worker to have its message queue.
constexpr DWORD kStartWaitMs = 5000;
// How often a paused worker looks at its flags besides being woken.
constexpr DWORD kPausePollMs = 300;

bool FileExists(std::string_view path) {
  const std::string native(path);
  const DWORD attributes = GetFileAttributes(native.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string IndexPath(const std::string& folder, int bucket) {
  char name[16];
  std::snprintf(name, sizeof(name), "%03d.idx", bucket);
  return folder + name;
}

std::string BucketFolder(const std::string& folder, int bucket) {
  char name[16];
  std::snprintf(name, sizeof(name), "%03d/", bucket);
  return folder + name;
}

// The EXIF orientations 5 to 8 turn the picture on its side.
bool IsSideways(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

// The file a copy is written to before it takes its name: it names its writer, so that a start
// after a crash removes it while another running copy's stays.
std::string TempCopyPath(const std::string& bucketFolder) {
  static std::atomic<unsigned> counter{0};
  return bucketFolder + "copy.~" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// Gives a whole copy its name in the bucket folder: a name no file has, so that two copies never
// share one (two photos copied within the same millisecond, another copy of the program). The
// name; "" (the copy left under `temp`) when none could be given.
std::string PlaceCopy(const std::string& temp, const std::string& bucketFolder) {
  std::string stem(static_cast<LPCTSTR>(CPhotoCache::MakeCacheFileName()));
  stem.resize(stem.size() - 4);  // ".jpg"
  bool noLinks = false;
  for (int n = 0; n < 1000; ++n) {
    const std::string name =
        bucketFolder + stem + (n == 0 ? std::string() : "_" + std::to_string(n)) + ".jpg";
    if (pictavo::RenameNoReplaceCall(temp.c_str(), name.c_str()) == 0) return name;
    if (errno == EEXIST) continue;
    // A file system without that rename: a hard link takes the name only when it is free.
    if (!noLinks) {
      if (pictavo::LinkCall(temp.c_str(), name.c_str()) == 0) {
        ::unlink(temp.c_str());
        return name;
      }
      if (errno == EEXIST) continue;
      noLinks = pictavo::LinksRefused(errno);
      if (!noLinks) return {};
    }
    // Neither: the name is looked at first. The cache's lock keeps other copies of the program
    // from placing theirs meanwhile.
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) continue;
    return ::rename(temp.c_str(), name.c_str()) == 0 ? name : std::string();
  }
  return {};
}

// A copy at 1600 x 1200 rarely takes more: the room asked of the disk before one is written.
constexpr uint64_t kCopyBytesAhead = 1ULL << 20;
// Trimmed below the bound by a tenth, so that the next copies do not each trim again.
constexpr uint64_t kTrimToPercent = 90;

// The bytes of the copies in the cache folder as this process last counted and kept them; a
// count that passes the bound is made again from the files (another copy of the program adds and
// removes copies too). Guarded by IndexLock.
struct KnownBytes {
  std::string folder;
  std::optional<uint64_t> bytes;
};
KnownBytes& Known() {
  // Never destroyed: the worker may still count while the process's statics go at its exit.
  static KnownBytes& known = *new KnownBytes;
  return known;
}

// Every copy the index files name, with its size and last use; `named`, when given, receives
// every path named, the missing ones included. The caller holds IndexLock.
std::vector<CachedCopy> ListCopies(const std::string& folder, std::set<std::string>* named) {
  std::vector<CachedCopy> copies;
  for (int bucket = 0; bucket < 256; ++bucket) {
    const std::string indexPath = IndexPath(folder, bucket);
    const PhotoCacheIndex index = PhotoCacheIndex::Read(indexPath);
    for (size_t slot = 0; slot < index.RecordCount(); ++slot) {
      const auto cached = FieldText(index.RecordAt(slot).szCachedPath);
      if (!cached || cached->empty()) continue;
      std::string path(*cached);
      if (named != nullptr) named->insert(path);
      // Only the cache's own files are ever removed.
      struct stat st {};
      if (path.compare(0, folder.size(), folder) != 0 || ::stat(path.c_str(), &st) != 0 ||
          !S_ISREG(st.st_mode))
        continue;
      copies.push_back(
          CachedCopy{indexPath, slot, std::move(path), static_cast<uint64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec});
    }
  }
  return copies;
}

bool IsPausedNow(PhotoCacheState& state) {
  std::lock_guard guard(state.lock);
  return state.paused > 0;
}

// Removes the chosen copies with their records, index file by index file; stops when a job
// starts (it reads copies from then on). The bytes removed. The caller holds IndexLock.
uint64_t RemoveCopies(PhotoCacheState& state, const std::vector<CachedCopy>& copies,
                      const std::vector<size_t>& chosen) {
  std::map<std::string, std::vector<size_t>> byIndex;
  for (const size_t i : chosen) byIndex[copies[i].indexPath].push_back(i);
  uint64_t removed = 0;
  for (const auto& [indexPath, members] : byIndex) {
    if (IsPausedNow(state)) break;
    std::vector<size_t> slots;
    for (const size_t i : members) slots.push_back(copies[i].slot);
    // The records go first: a copy no record names is never handed out.
    if (!PhotoCacheIndex::ClearRecords(indexPath, slots)) continue;
    for (const size_t i : members)
      if (::unlink(copies[i].path.c_str()) == 0) removed += copies[i].bytes;
  }
  return removed;
}

// Keeps the copies within the bound after `added` bytes of a new copy (`keep`, which stays). The
// caller holds IndexLock.
void KeepWithinBound(PhotoCacheState& state, const std::string& folder, const CacheBound& bound,
                     uint64_t added, std::string_view keep) {
  KnownBytes& known = Known();
  if (known.folder != folder) {
    known.folder = folder;
    known.bytes.reset();
  }
  if (known.bytes) *known.bytes += added;
  if (known.bytes && *known.bytes <= bound.maxBytes) return;
  const std::vector<CachedCopy> copies = ListCopies(folder, nullptr);
  uint64_t total = 0;
  for (const CachedCopy& copy : copies) total += copy.bytes;
  known.bytes = total;
  if (total <= bound.maxBytes) return;
  const std::vector<size_t> chosen =
      pictavo::render::CopiesToRemove(copies, bound.maxBytes * kTrimToPercent / 100, keep);
  const uint64_t removed = RemoveCopies(state, copies, chosen);
  known.bytes = total - removed;
  WriteLog(
      "Photo cache: the copies used least recently were removed (%llu of %llu bytes) to keep %s within %llu "
      "bytes",
      static_cast<unsigned long long>(removed), static_cast<unsigned long long>(total), folder.c_str(),
      static_cast<unsigned long long>(bound.maxBytes));
}

// Copies stop being made when the disk has no room for them; the photos are then read from their
// own files. Said once a run.
void SayCopiesStopped(PhotoCacheState& state, const std::string& folder, const std::string& why) {
  {
    std::lock_guard guard(state.lock);
    if (state.toldStopped) return;
    state.toldStopped = true;
  }
  WriteErrorLog("Photo cache: no more copies are made in %s: %s; photos are read from their own files",
                folder.c_str(), why.c_str());
}

std::string Megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// What a start sees to before the first copy: the files a copy that ended in the middle of its
// work left (see LeftoverFiles), and a cache beyond its bound (made before there was one, or on a
// disk that has shrunk since).
void TidyOn(PhotoCacheState& state) {
  std::lock_guard guard(IndexLock());
  const std::string folder(static_cast<LPCTSTR>(CPhotoCache::GetCacheFolder()));
  std::set<std::string> named;
  (void)ListCopies(folder, &named);
  const std::vector<std::string> leftovers = pictavo::render::LeftoverFiles(folder, named);
  size_t removed = 0;
  for (const std::string& file : leftovers)
    if (::unlink(file.c_str()) == 0) ++removed;
  if (removed > 0)
    WriteLog("Photo cache: %zu files no index names were removed from %s", removed, folder.c_str());
  if (const auto room = pictavo::render::DiskRoomOf(folder)) {
    Known().bytes.reset();
    KeepWithinBound(state, folder, pictavo::render::BoundForDisk(room->total), 0, {});
  }
}

// Deletes the copy a replaced record named, when it is one of ours.
void DeleteStaleCopy(const PhotoCacheRecord& old, const std::string& keep, const std::string& folder) {
  const auto cached = FieldText(old.szCachedPath);
  if (!cached || cached->empty() || *cached == keep) return;
  if (cached->substr(0, folder.size()) != folder) return;
  const std::string path(*cached);
  DeleteFile(path.c_str());
}

// A reader was handed the copy: it is the most recently used now.
void NoteCopyUsed(std::string_view copy) {
  const std::string path(copy);
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

// The step of the worker; see CPhotoCache::CacheOne.
BOOL CacheOneOn(PhotoCacheState& state, LPCTSTR lpszPath) {
  {
    std::lock_guard guard(state.lock);
    if (state.paused > 0 || state.busy) return FALSE;
    state.busy = true;
  }
  struct BusyReset {
    PhotoCacheState& state;
    ~BusyReset() {
      std::lock_guard guard(state.lock);
      state.busy = false;
    }
  } busyReset{state};

  if (lpszPath == nullptr || *lpszPath == '\0') return FALSE;
  const std::string_view source(lpszPath);
  // The record holds the whole path or nothing: a path cut short could match another photo.
  if (source.size() >= kCachePathField) return FALSE;
  const std::optional<SourceFacts> facts = pictavo::render::ReadSourceFacts(lpszPath);
  if (!facts) return FALSE;
  const int bucket = CPhotoCache::GetBucket(lpszPath);
  std::string folder;
  std::string indexPath;
  std::optional<PhotoCacheIndex::Match> match;
  {
    // The folder is read under the lock that a move of the cache (Options) takes.
    std::lock_guard guard(IndexLock());
    folder = static_cast<LPCTSTR>(CPhotoCache::GetCacheFolder());
    if (!pictavo::data::MakeProgramFolderPrivate(folder)) return FALSE;
    indexPath = IndexPath(folder, bucket);
    match = PhotoCacheIndex::FindInFile(indexPath, source);
    if (match && pictavo::render::IsCurrent(match->record, *facts)) {
      const auto cached = FieldText(match->record.szCachedPath);
      if (cached && !cached->empty() && FileExists(*cached)) return TRUE;
    }
  }

  if (state.QuitRequested()) return FALSE;
  CxImage picture;
  if (!picture.LoadScaled(lpszPath, CPhotoCache::kMaxWidth, CPhotoCache::kMaxHeight) || !picture.IsValid())
    return TRUE;
  const EXIFINFO* exif = picture.GetExifInfo();
  const int orientation = exif != nullptr && exif->IsExif ? exif->Orientation : 0;
  long width = picture.GetSourceWidth();
  long height = picture.GetSourceHeight();
  if (IsSideways(orientation)) std::swap(width, height);
  if (width <= CPhotoCache::kMaxWidth && height <= CPhotoCache::kMaxHeight) {
    // No copy for a photo this small; a copy of an earlier, larger version of it goes.
    if (match) {
      std::lock_guard guard(IndexLock());
      const PhotoCacheIndex index = PhotoCacheIndex::Read(indexPath);
      if (const auto now = index.Find(source)) {
        const PhotoCacheRecord empty{};
        if (PhotoCacheIndex::WriteRecord(indexPath, now->slot, empty, index.Damaged()))
          DeleteStaleCopy(now->record, {}, folder);
      }
    }
    return TRUE;
  }
  // A copy carries no EXIF, so it is stored the way it is shown.
  pictavo::data::ApplyOrientation(picture, orientation);
  if (!CPhotoCache::FitToMaxSize(picture)) return TRUE;

  if (state.QuitRequested()) return FALSE;
  // Copies keep out of the disk's last free space: without room the photo is read itself.
  const std::optional<pictavo::render::DiskRoom> room = pictavo::render::DiskRoomOf(folder);
  const CacheBound bound = pictavo::render::BoundForDisk(room ? room->total : 0);
  if (room && !pictavo::render::RoomForCopy(*room, bound, kCopyBytesAhead)) {
    SayCopiesStopped(
        state, folder,
        "its disk has " + Megabytes(room->available) + " free and keeps " + Megabytes(bound.keepFree));
    return TRUE;
  }
  const std::string bucketFolder = BucketFolder(folder, bucket);
  if (!CDVDProject::CreateAllDirectories(bucketFolder.c_str())) return TRUE;
  // Written whole under a name of its writer's, then named: a copy under a copy's name is whole.
  const std::string temp = TempCopyPath(bucketFolder);
  if (!picture.Save(temp.c_str(), CXIMAGE_FORMAT_JPG)) {
    if (GetLastError() == ERROR_DISK_FULL) SayCopiesStopped(state, folder, "its disk is full");
    ::unlink(temp.c_str());
    return TRUE;
  }
  std::lock_guard guard(IndexLock());
  // The temporary folder moved while the copy was made (Options): the old cache is gone.
  if (std::string(static_cast<LPCTSTR>(CPhotoCache::GetCacheFolder())) != folder) {
    ::unlink(temp.c_str());
    return TRUE;
  }
  const std::string copy = PlaceCopy(temp, bucketFolder);
  PhotoCacheRecord record;
  if (copy.empty() || !pictavo::render::MakeRecord(source, *facts, copy, record)) {
    ::unlink(copy.empty() ? temp.c_str() : copy.c_str());
    return TRUE;
  }
  // Read again: the index may have changed while the copy was made.
  const PhotoCacheIndex index = PhotoCacheIndex::Read(indexPath);
  const auto now = index.Find(source);
  const size_t slot = now ? now->slot : index.FreeSlot();
  if (!PhotoCacheIndex::WriteRecord(indexPath, slot, record, index.Damaged())) {
    DeleteFile(copy.c_str());
    return TRUE;
  }
  if (now) DeleteStaleCopy(now->record, copy, folder);
  if (room) {
    struct stat st {};
    KeepWithinBound(state, folder, bound,
                    ::stat(copy.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0, copy);
  }
  return TRUE;
}

DWORD RunWorker(const std::shared_ptr<PhotoCacheState>& state) {
  MSG msg;
  PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // makes the thread's queue
  SetEvent(state->ready);
  const HWND threadOnly = reinterpret_cast<HWND>(-1);
  for (;;) {
    bool paused = false;
    {
      std::lock_guard guard(state->lock);
      if (state->quit) break;
      paused = state->paused > 0;
    }
    if (paused) {
      WaitForSingleObject(state->wake, kPausePollMs);
      continue;
    }
    if (!PeekMessage(&msg, threadOnly, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(1, &state->wake, FALSE, INFINITE, QS_ALLPOSTMESSAGE);
      continue;
    }
    if (msg.message == WM_PHOTOCACHE_QUIT) {
      std::lock_guard guard(state->lock);
      state->quit = true;
    } else if (msg.message == WM_PHOTOCACHE_ENQUEUE) {
      bool tidy = false;
      {
        std::lock_guard guard(state->lock);
        tidy = std::exchange(state->tidyPending, false);
      }
      if (tidy) TidyOn(*state);
      CString path;
      size_t remaining = 0;
      {
        std::lock_guard guard(state->lock);
        if (!state->queue.empty()) {
          path = state->queue.front();
          state->queue.pop_front();
        }
        remaining = state->queue.size();
      }
      if (!path.IsEmpty()) CacheOneOn(*state, path);
      {
        std::lock_guard guard(state->lock);
        if (state->queue.empty()) SetEvent(state->idle);
      }
      MSG waiting;
      if (remaining > 0 &&
          !PeekMessage(&waiting, threadOnly, WM_PHOTOCACHE_ENQUEUE, WM_PHOTOCACHE_ENQUEUE, PM_NOREMOVE))
        PostThreadMessage(GetCurrentThreadId(), WM_PHOTOCACHE_ENQUEUE, 0, 0);
    }
  }
  return 0;
}

}  // namespace

CPhotoCache::CPhotoCache() : m_state(std::make_shared<PhotoCacheState>()) {
  pictavo::kernel::ThreadStart start;
  start.body = [state = m_state]() { return RunWorker(state); };
  m_hThread = pictavo::kernel::StartThread(std::move(start), &m_nThreadId);
  if (m_hThread == nullptr) {
    WriteErrorLog("Photo cache: the worker thread could not start (error %u)",
                  static_cast<unsigned>(GetLastError()));
    return;
  }
  WaitForSingleObject(m_state->ready, kStartWaitMs);
}

CPhotoCache::~CPhotoCache() {
  StopWorker();
}

void CPhotoCache::StopWorker() {
  {
    std::lock_guard guard(m_state->lock);
    m_state->quit = true;
  }
  SetEvent(m_state->wake);
  if (m_hThread == nullptr) return;
  PostThreadMessage(m_nThreadId, WM_PHOTOCACHE_QUIT, 0, 0);
  // A copy under way checks the quit flag between its steps; should it still not end, the
  // worker keeps the state it shares and is left to the end of the process.
  if (WaitForSingleObject(m_hThread, kStopWaitMs) != WAIT_OBJECT_0)
    WriteErrorLog("Photo cache: the worker did not end within %u ms", static_cast<unsigned>(kStopWaitMs));
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

BOOL CPhotoCache::Enqueue(LPCTSTR lpszPath) {
  {
    std::lock_guard guard(m_state->lock);
    m_state->queue.emplace_back(lpszPath != nullptr ? lpszPath : "");
    ResetEvent(m_state->idle);
  }
  if (m_hThread != nullptr) PostThreadMessage(m_nThreadId, WM_PHOTOCACHE_ENQUEUE, 0, 0);
  return TRUE;
}

HANDLE CPhotoCache::GetIdleEvent() const {
  return m_state->idle;
}

void CPhotoCache::SetPaused(BOOL bPaused) {
  {
    std::lock_guard guard(m_state->lock);
    if (bPaused)
      ++m_state->paused;
    else if (m_state->paused > 0)
      --m_state->paused;
  }
  SetEvent(m_state->wake);
}

BOOL CPhotoCache::IsPaused() const {
  std::lock_guard guard(m_state->lock);
  return m_state->paused > 0;
}

BOOL CPhotoCache::IsBusy() const {
  std::lock_guard guard(m_state->lock);
  return m_state->busy;
}

void CPhotoCache::SetBusy(BOOL bBusy) {
  std::lock_guard guard(m_state->lock);
  m_state->busy = bBusy != FALSE;
}

BOOL CPhotoCache::CacheOne(LPCTSTR lpszPath) {
  return CacheOneOn(*m_state, lpszPath);
}

CString CPhotoCache::GetCachedPath(LPCTSTR lpszPath, int* pOutdated) {
  if (pOutdated != nullptr) *pOutdated = 0;
  if (lpszPath == nullptr || *lpszPath == '\0') return CString();
  if (pOutdated == nullptr && (m_nRequestedWidth > kMaxWidth || m_nRequestedHeight > kMaxHeight))
    return CString(lpszPath);
  const std::string_view source(lpszPath);
  if (source.size() >= kCachePathField) return CString();
  const std::string indexPath =
      IndexPath(std::string(static_cast<LPCTSTR>(GetCacheFolder())), GetBucket(lpszPath));

  std::lock_guard guard(IndexLock());
  const auto match = PhotoCacheIndex::FindInFile(indexPath, source);
  if (!match) return CString();
  // The photo's file is looked at only when the cache holds it: a job's start asks about every
  // photo of the project, most of them never cached. One that cannot be read matches no record.
  const SourceFacts facts = pictavo::render::ReadSourceFacts(lpszPath).value_or(SourceFacts{});
  if (!pictavo::render::IsCurrent(match->record, facts)) {
    if (pOutdated != nullptr) *pOutdated = 1;
    return CString();
  }
  const auto cached = FieldText(match->record.szCachedPath);
  if (!cached || cached->empty() || !FileExists(*cached)) return CString();
  if (pOutdated == nullptr) NoteCopyUsed(*cached);
  return CString(*cached);
}

// The batch form of GetCachedPath: a project of 100,000 photos asked one by one took the lock file
// and looked at an index file 100,000 times.
std::vector<CPhotoCache::CachedAnswer> CPhotoCache::GetCachedPaths(const std::vector<std::string>& paths,
                                                                   const std::atomic<bool>* cancel,
                                                                   std::atomic<int>* answered) {
  std::vector<CachedAnswer> answers(paths.size());
  // The photos of each bucket, by their places in `paths`; a path no record can hold is answered.
  std::array<std::vector<size_t>, 256> buckets;
  int unaskable = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty() || paths[i].size() >= kCachePathField)
      ++unaskable;
    else
      buckets[static_cast<size_t>(GetBucket(paths[i].c_str()))].push_back(i);
  }
  if (answered != nullptr) answered->fetch_add(unaskable, std::memory_order_relaxed);
  const std::string folder(static_cast<LPCTSTR>(GetCacheFolder()));
  std::vector<std::pair<size_t, PhotoCacheRecord>> held;
  for (size_t bucket = 0; bucket < buckets.size(); ++bucket) {
    const std::vector<size_t>& photos = buckets[bucket];
    if (photos.empty()) continue;
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) break;
    held.clear();
    {
      std::lock_guard guard(IndexLock());
      const PhotoCacheIndex index = PhotoCacheIndex::Read(IndexPath(folder, static_cast<int>(bucket)));
      if (index.RecordCount() > 0)
        for (const size_t i : photos)
          if (const auto match = index.Find(paths[i])) held.emplace_back(i, match->record);
    }
    // The photos' own files are looked at with the lock let go: the worker and the readers of
    // copies wait for no one's disk but their own.
    for (const auto& [i, record] : held) {
      const SourceFacts facts = pictavo::render::ReadSourceFacts(paths[i].c_str()).value_or(SourceFacts{});
      if (!pictavo::render::IsCurrent(record, facts)) {
        answers[i].outdated = true;
        continue;
      }
      const auto cached = FieldText(record.szCachedPath);
      if (cached && !cached->empty() && FileExists(*cached)) answers[i].path = CString(*cached);
    }
    if (answered != nullptr) answered->fetch_add(static_cast<int>(photos.size()), std::memory_order_relaxed);
  }
  return answers;
}

BOOL CPhotoCache::CheckVersion() {
  const std::string folder(static_cast<LPCTSTR>(GetCacheFolder()));
  const std::string stamp = folder + pictavo::render::kPhotoCacheStampFile;
  std::lock_guard guard(IndexLock());
  pictavo::data::MakeProgramFolderPrivate(folder);
  // Whatever the stamp says, the worker sees to what earlier runs left before its first copy.
  Tidy();
  if (pictavo::render::StampIsValid(stamp)) return TRUE;
  CDVDProject::RemoveAllDirectories(folder.c_str());
  pictavo::data::MakeProgramFolderPrivate(folder);
  pictavo::render::WriteStamp(stamp);
  return TRUE;
}

void CPhotoCache::Tidy() {
  {
    std::lock_guard guard(m_state->lock);
    m_state->tidyPending = true;
    ResetEvent(m_state->idle);
  }
  if (m_hThread != nullptr) PostThreadMessage(m_nThreadId, WM_PHOTOCACHE_ENQUEUE, 0, 0);
}

int CPhotoCache::GetBucket(LPCTSTR lpszPath) {
  int sum = 0;
  for (const char* p = lpszPath; p != nullptr && *p != '\0'; ++p) sum += static_cast<signed char>(*p);
  return sum & 0xFF;
}

CString CPhotoCache::MakeCacheFileName() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CString name;
  name.Format("%02d%02d%02d%02d%02d%02d_%03d.jpg", now.wYear % 1000, now.wMonth, now.wDay, now.wHour,
              now.wMinute, now.wSecond, static_cast<int>(GetTickCount() % 1000));
  return name;
}

BOOL CPhotoCache::FitToMaxSize(CxImage& picture) {
  if (!picture.IsValid()) return FALSE;
  const double w = picture.GetWidth();
  const double h = picture.GetHeight();
  const double r = std::min(kMaxWidth / w, kMaxHeight / h);
  const long newWidth = static_cast<long>(w * r + 0.5);
  const long newHeight = static_cast<long>(h * r + 0.5);
  if (newWidth == static_cast<long>(w) && newHeight == static_cast<long>(h)) return TRUE;
  // The picture comes from a reduced decode already near the target; a filtered resample keeps
  // fine detail from aliasing in the copy.
  return picture.Resample(newWidth, newHeight, CXIMAGE_RESAMPLE_BILINEAR) ? TRUE : FALSE;
}

BOOL CPhotoCache::MoveToBase(LPCTSTR lpszNewBase) {
  const std::string oldBase(static_cast<LPCTSTR>(CDVDProject::GetZvCacheFolderBase()));
  const std::string oldFolder(static_cast<LPCTSTR>(GetCacheFolder()));
  BOOL removed = TRUE;
  {
    // Under the old folder's lock: a copy being made there is dropped when it is done.
    std::lock_guard guard(IndexLock());
    CDVDProject::g_m_strAppTempPathBase = lpszNewBase != nullptr ? lpszNewBase : "";
    if (pictavo::path::SamePath(oldBase, CDVDProject::GetZvCacheFolderBase().View())) return TRUE;
    Known().bytes.reset();
    const std::string native(pictavo::path::WithoutTrailingSeparator(oldFolder));
    struct stat st {};
    if (::lstat(native.c_str(), &st) == 0) {
      removed = CDVDProject::RemoveAllDirectories(oldFolder.c_str());
      if (removed)
        WriteLog("Photo cache: the temporary folder moved; the copies in %s were removed", oldFolder.c_str());
      else
        WriteErrorLog("Photo cache: the copies in %s could not be removed: %s", oldFolder.c_str(),
                      pictavo::SystemErrorText(GetLastError()).c_str());
    }
  }
  CheckVersion();
  return removed;
}

CString CPhotoCache::GetCacheFolder() {
  CString folder = CDVDProject::GetZvCacheFolderBase();
  if (!folder.IsEmpty() && !pictavo::path::EndsWithSeparator(folder.View())) folder += "/";
  folder += "PhotosCache/";
  return CString(pictavo::path::ToNative(folder.View()));
}

CPhotoCache* GetPhotoCache() {
  static CPhotoCache cache;
  return &cache;
}
