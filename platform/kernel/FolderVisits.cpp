/*
 * Tells new folders from seen ones by whether their device and inode insert into a set; failed
 * lookups record nothing.
 */
#include "platform/kernel/FolderVisits.h"

#include <sys/stat.h>

#include <string>

#include "platform/kernel/Path.h"

namespace pictavo {

bool FolderVisits::First(std::string_view path) {
  struct stat st {};
  if (::stat(path::ToNative(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return m_seen.emplace(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)).second;
}

}  // namespace pictavo
