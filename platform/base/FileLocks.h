// Locks on files of a user's folder, which a file system may not give at all.
#pragma once

#include <cerrno>

namespace pictavo {

// Whether a lock call's errno says the file system gives no locks (NFS without its lock service,
// some FUSE and SMB mounts), rather than that someone else holds the lock. Such a lock is no
// name in use: the work goes on without it.
inline bool LockUnavailable(int err) {
  return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS;
}

}  // namespace pictavo
