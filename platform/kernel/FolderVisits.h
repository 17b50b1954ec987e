// The folders a walk has been in, by what they are on disk (device and inode) rather than by the
// path that led there: a link back up (sub/up -> ..) or two links to one folder would otherwise
// have a walk go round for ever, or take each file once for every way to reach it.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

namespace pictavo {

class FolderVisits {
 public:
  // True the first time the real folder `path` names (links followed) is met; false after that,
  // and false when it cannot be looked at.
  [[nodiscard]] bool First(std::string_view path);
  void Clear() { m_seen.clear(); }

 private:
  std::set<std::pair<uint64_t, uint64_t>> m_seen;  // device, inode; owned by the walk's thread
};

}  // namespace pictavo
