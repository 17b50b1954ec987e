/*
 * Turns inotify events into waitable change handles. FindFirstChangeNotification opens one inotify
 * descriptor per handle, adds its watches on the calling thread and only then gives the object to
 * Watcher, whose single detached thread polls the descriptors and drains them. Events that pass
 * the filter raise a counter under SignalLock(); waiting and re-arming compare that counter with
 * remembered values instead of clearing a flag. When the last handle closes, the watcher drops its
 * reference, and the descriptor is closed with the object.
 */
#include "platform/kernel/ChangeNotification.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FolderWalk.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Wait.h"

namespace pictavo::kernel {

constexpr DWORD kKnownFilters = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_LAST_ACCESS |
                                FILE_NOTIFY_CHANGE_CREATION | FILE_NOTIFY_CHANGE_SECURITY;
constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// Asks for more than the filter names, because inotify has no separate events for file names and
// folder names; EventMatchesFilter sorts them out later. IN_ONLYDIR makes adding the watch fail
// for anything but a folder, and IN_EXCL_UNLINK silences entries that are unlinked but still open.
uint32_t WatchMaskForFilter(DWORD filter) {
  uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
  if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME)) mask |= kNameEvents;
  if (filter & FILE_NOTIFY_CHANGE_CREATION) mask |= IN_CREATE;
  // Setting a file's times is reported as IN_ATTRIB without IN_MODIFY, so the last-write filter
  // needs it too.
  if (filter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY | FILE_NOTIFY_CHANGE_LAST_WRITE))
    mask |= IN_ATTRIB;
  if (filter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE)) mask |= IN_MODIFY | IN_CLOSE_WRITE;
  if (filter & FILE_NOTIFY_CHANGE_LAST_ACCESS) mask |= IN_ACCESS;
  return mask;
}

// With only FILE_NOTIFY_CHANGE_DIR_NAME, a new file arrives as IN_CREATE without IN_ISDIR, is
// tested against the file-name bit and gives false; a new folder carries IN_ISDIR and gives true.
bool EventMatchesFilter(DWORD filter, uint32_t event) {
  if (event & (IN_Q_OVERFLOW | IN_UNMOUNT)) return true;  // changes we cannot see any more
  const bool folder = (event & IN_ISDIR) != 0;
  if ((event & kNameEvents) &&
      (filter & (folder ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME)))
    return true;
  if ((event & IN_CREATE) && (filter & FILE_NOTIFY_CHANGE_CREATION)) return true;
  if ((event & IN_ATTRIB) && (filter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY |
                                        FILE_NOTIFY_CHANGE_LAST_WRITE)))
    return true;
  if ((event & (IN_MODIFY | IN_CLOSE_WRITE)) && !folder &&
      (filter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE)))
    return true;
  return (event & IN_ACCESS) && (filter & FILE_NOTIFY_CHANGE_LAST_ACCESS);
}

namespace {

struct CloseDir {
  void operator()(DIR* dir) const { closedir(dir); }
};
using Dir = std::unique_ptr<DIR, CloseDir>;

class ChangeNotification final : public KernelObject {
 public:
  ChangeNotification(int fd, bool subtree, DWORD filter) : m_fd(fd), m_subtree(subtree), m_filter(filter) {}
  // The object owns the descriptor from construction on; closing it also removes its inotify
  // watches.
  ~ChangeNotification() override { close(m_fd); }

  bool IsWaitable() const override { return true; }
  // Stays true after a satisfied wait, since acquiring moves only m_seen; m_armedAt catches up in
  // Rearm().
  bool IsSignaledLocked(std::thread::id) override { return m_changes > m_armedAt; }
  void AcquireLocked(std::thread::id) override { m_seen = m_changes; }
  void OnLastHandleClosed() override;

  int Fd() const { return m_fd; }
  bool IsWatching() const { return m_rootWatch >= 0; }
  // Why the folder itself could not be watched.
  DWORD RootError() const {
    // From inotify_add_watch, ENOSPC means that the limit on watches is reached, not that a disk
    // is full.
    return m_rootError == ENOSPC || m_rootError == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY
                                                          : ErrorFromErrno(m_rootError);
  }

  void Rearm() {
    std::lock_guard lock(SignalLock());
    // With m_changes 2, m_seen 1 and m_armedAt 0, this gives m_armedAt 1, and 2 > 1 keeps the
    // handle signalled for the second change. Without a wait since the last re-arm nothing moves,
    // so an unseen change is not dropped.
    m_armedAt = std::max(m_armedAt, m_seen);
  }

  // Watches the folder (and, for a subtree, every folder below it). Returns whether the folder
  // has entries, which matters for a folder that appeared after the watch began.
  bool Watch(const std::string& path) {
    // A subtree must hear of new folders whatever the filter says, or Drain() could not extend the
    // watch to them. EventMatchesFilter keeps these extra events from signalling.
    const uint32_t mask = WatchMaskForFilter(m_filter) | (m_subtree ? IN_CREATE | IN_MOVED_TO : 0);
    const int wd = inotify_add_watch(m_fd, path.c_str(), mask);
    if (wd < 0) {
      // Only a failure on the root is remembered; a subfolder that cannot be watched is skipped
      // and the rest goes on.
      if (m_rootWatch < 0) m_rootError = errno;
      return false;
    }
    // The first successful call is the one for the root, because the recursion below starts only
    // after this line.
    if (m_rootWatch < 0) m_rootWatch = wd;
    // Watching a folder again yields the same descriptor, so one moved within the subtree gets its
    // new path here.
    m_folders[wd] = path;
    if (!m_subtree) return false;
    // The listing comes after the watch is in place: an entry created meanwhile is either listed
    // or reported as an event. In the other order it could be missed by both.
    Dir dir(opendir(path.c_str()));
    if (!dir) return false;
    bool any = false;
    while (const dirent* entry = readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      any = true;
      const std::string child = path + "/" + name;
      bool folder = entry->d_type == DT_DIR;
      // Some file systems do not fill in d_type. lstat does not follow links, so a link to a
      // folder is not entered and cannot cause endless recursion.
      if (entry->d_type == DT_UNKNOWN) {
        struct stat st {};
        folder = lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      // The kernel's own file systems (a /proc below the watched folder) hold no files to watch.
      if (folder && !IsKernelFileSystem(child)) Watch(child);
    }
    return any;
  }

  // Reads what the system reported; the watcher thread only.
  void Drain() {
    alignas(inotify_event) char buffer[16384];
    bool changed = false;
    for (;;) {
      const ssize_t length = read(m_fd, buffer, sizeof buffer);
      if (length <= 0) break;  // drained: the descriptor does not block
      for (const char* p = buffer; p < buffer + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        // len counts the padding after the name, so this lands on the next event; advancing first
        // also keeps the continue below from looping on the same one.
        p += sizeof(inotify_event) + event->len;
        // The kernel sends this once a watch is gone, for example with its deleted folder. The
        // entry must go too, or the map would keep a stale path.
        if (event->mask & IN_IGNORED) {
          m_folders.erase(event->wd);
          continue;
        }
        // EventMatchesFilter ignores these two events, so losing the root signals here whatever
        // the filter is. For a subfolder, the parent's own event reports the loss.
        if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) && event->wd == m_rootWatch) changed = true;
        if (EventMatchesFilter(m_filter, event->mask)) changed = true;
        // A folder that appears below a watched subtree is watched too; what was put in it before
        // the watch began counts as a change.
        if (m_subtree && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) &&
            event->len) {
          auto parent = m_folders.find(event->wd);
          if (parent != m_folders.end() && Watch(parent->second + "/" + event->name) &&
              (m_filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME)))
            changed = true;
        }
      }
    }
    if (!changed) return;
    {
      std::lock_guard lock(SignalLock());
      // However many events one call drained, they count as a single change.
      ++m_changes;
    }
    NotifySignalChanged();
  }

 private:
  const int m_fd;
  const bool m_subtree;
  const DWORD m_filter;
  // Set up before the watcher thread sees the object, then touched by that thread only.
  std::map<int, std::string> m_folders;  // watch descriptor -> folder
  int m_rootWatch = -1;
  int m_rootError = 0;
  uint64_t m_changes = 0;  // guarded by SignalLock()
  uint64_t m_seen = 0;     // the count the last satisfied wait saw; guarded by SignalLock()
  uint64_t m_armedAt = 0;  // guarded by SignalLock()
};

// One thread watches every notification's descriptor.
class Watcher {
 public:
  static Watcher& Instance() {
    static Watcher* instance = new Watcher;  // outlives static destructors of callers
    return *instance;
  }

  // Starts the thread with the first notification. On failure m_wake is -1 again, so a later call
  // retries. The new thread blocks on m_lock until this call has filled the list.
  bool Add(std::shared_ptr<ChangeNotification> notification) {
    std::lock_guard lock(m_lock);
    if (m_wake < 0) {
      m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (m_wake < 0) return FailWithErrno();
      try {
        std::thread([this] { Loop(); }).detach();
      } catch (const std::system_error&) {
        close(m_wake);
        m_wake = -1;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
      }
    }
    m_watched.push_back(std::move(notification));
    Wake();
    return true;
  }

  void Remove(const ChangeNotification* notification) {
    std::lock_guard lock(m_lock);
    std::erase_if(m_watched, [&](const auto& watched) { return watched.get() == notification; });
    Wake();
  }

 private:
  void Wake() {
    // The eventfd adds up writes until it is read, so several calls may cost the loop just one
    // round.
    const uint64_t one = 1;
    (void)!write(m_wake, &one, sizeof one);
  }

  void Loop() {
    for (;;) {
      std::vector<std::shared_ptr<ChangeNotification>> watched;
      {
        std::lock_guard lock(m_lock);
        // The copied references keep each object, and so its descriptor, open during poll even if
        // Remove() runs meanwhile; otherwise the number could be closed and reused by another
        // file.
        watched = m_watched;
      }
      std::vector<pollfd> fds{{m_wake, POLLIN, 0}};
      for (const auto& notification : watched) fds.push_back({notification->Fd(), POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) continue;  // interrupted
      // The counter is emptied before the list is copied again. As Add() and Remove() change the
      // list before they write, a wake-up that is read here is always followed by a copy holding
      // that change.
      if (fds[0].revents) {
        uint64_t count;
        (void)!read(m_wake, &count, sizeof count);
      }
      // Slot 0 is the wake descriptor, so watched[i] belongs to fds[i + 1].
      for (size_t i = 0; i < watched.size(); ++i)
        if (fds[i + 1].revents) watched[i]->Drain();
    }
  }

  std::mutex m_lock;
  int m_wake = -1;                                             // set once, under m_lock
  std::vector<std::shared_ptr<ChangeNotification>> m_watched;  // guarded by m_lock
};

// The watcher's own reference would otherwise keep the object and its descriptor alive after its
// handles are gone.
void ChangeNotification::OnLastHandleClosed() {
  Watcher::Instance().Remove(this);
}

}  // namespace
}  // namespace pictavo::kernel

using pictavo::kernel::ChangeNotification;

HANDLE FindFirstChangeNotification(LPCSTR path, BOOL watchSubtree, DWORD filter) {
  if (!path || !*path || filter == 0 || (filter & ~pictavo::kernel::kKnownFilters)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string folder = pictavo::path::ToNative(path);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) {
    pictavo::FailWithErrno();
    return INVALID_HANDLE_VALUE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return INVALID_HANDLE_VALUE;
  }
  // Drain() reads until nothing is left, so a blocking descriptor would stall the thread that
  // serves all notifications.
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == EMFILE || errno == ENFILE ? ERROR_TOO_MANY_OPEN_FILES
                                                    : pictavo::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // The object now owns fd, so the failure returns below need no close.
  auto notification = std::make_shared<ChangeNotification>(fd, watchSubtree != FALSE, filter);
  // Must precede Add(): m_folders has no lock and belongs to the watcher thread from then on.
  notification->Watch(folder);
  if (!notification->IsWatching()) {
    SetLastError(notification->RootError());
    return INVALID_HANDLE_VALUE;
  }
  if (!pictavo::kernel::Watcher::Instance().Add(notification)) return INVALID_HANDLE_VALUE;
  return pictavo::kernel::InsertHandle(notification);
}

BOOL FindNextChangeNotification(HANDLE handle) {
  auto notification = pictavo::kernel::FindObjectAs<ChangeNotification>(handle);
  if (!notification) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  notification->Rearm();
  return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE handle) {
  // The type check keeps a handle of another kind from being closed through this call.
  if (!pictavo::kernel::FindObjectAs<ChangeNotification>(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(handle);
}
