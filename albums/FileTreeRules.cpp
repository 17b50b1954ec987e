/*
 * Sorts sibling records, works on paths as text and keeps the two history lists. KindRank supplies
 * the first key of CompareRecords, and NewFolderCandidate normalizes its folder before JoinPath
 * adds the name. The free functions share no state. History holds two vectors with the newest
 * entry at the end, and moving a popped entry to the other list is left to the caller.
 */
#include "albums/FileTreeRules.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/Path.h"
#include "platform/kernel/Unicode.h"

namespace filetree {

// Kinds not listed get 4, so an unknown kind still sorts ahead of files (5).
int KindRank(int nKind) {
  switch (nKind) {
    case 4:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    case 1:
      return 3;
    case 5:
      return 5;
    default:
      return 4;
  }
}

int CompareRecords(int nKindA, const CString& strNameA, int nKindB, const CString& strNameB) {
  const int rankA = KindRank(nKindA), rankB = KindRank(nKindB);
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  const int noCase = pictavo::unicode::CompareNoCase(strNameA.GetString(), strNameB.GetString());
  if (noCase != 0) return noCase;
  // Reached only for names equal but for case; the result is 0 only when rank and bytes both
  // match.
  return std::strcmp(strNameA.GetString(), strNameB.GetString());
}

std::string NormalizePath(std::string_view path) {
  // A `\` separates only where the name does not exist as written (a Linux name may hold one).
  const std::string native = pictavo::path::ToNative(path);
  std::string out;
  out.reserve(native.size());
  for (char c : native) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  // The loop left at most one separator at the end, so one pop is enough; the size test keeps "/"
  // itself.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

bool HasPathPrefix(std::string_view path, std::string_view prefix, bool bNoCase, std::string* rest) {
  if (prefix.empty() || path.size() < prefix.size()) return false;
  const std::string_view head = path.substr(0, prefix.size());
  if (bNoCase ? !pictavo::unicode::EqualsNoCase(head, prefix) : head != prefix) return false;
  std::string_view tail = path.substr(prefix.size());
  // A prefix ending in '/' has already used up the separator, so its tail is taken as it is: "/x"
  // under "/" leaves "x".
  if (prefix.back() != '/') {
    // Only whole components: "/home/me2" does not lie below "/home/me".
    if (!tail.empty() && tail.front() != '/') return false;
    if (!tail.empty()) tail.remove_prefix(1);
  }
  // A path equal to the prefix gives an empty rest; on false `rest` is not touched.
  if (rest) *rest = std::string(tail);
  return true;
}

std::vector<std::string> SplitComponents(std::string_view rest) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = rest.size();
    // Repeated, leading and trailing separators add no empty component: "a//b/" gives {"a", "b"}.
    if (end > start) parts.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || (out.back() != '/' && out.back() != '\\')) out.push_back('/');
  out.append(name);
  return out;
}

bool IsAcceptableNewName(const CString& strName) {
  const std::string_view name(strName.GetString(), strName.GetLength());
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; without it the view would end before that
  // character.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

CString NewFolderCandidate(const CString& strFolder, int n) {
  std::string folder = NormalizePath(strFolder.GetString());
  std::string name = n <= 1 ? "New Folder" : "New Folder (" + std::to_string(n) + ")";
  return CString(JoinPath(folder, name).c_str());
}

void History::SetLimit(int n) {
  m_nLimit = std::max(0, n);
  const size_t limit = static_cast<size_t>(m_nLimit);
  // Entries are stored oldest first, so cutting the tail loses the newest.
  if (m_back.size() > limit) m_back.resize(limit);
  if (m_forward.size() > limit) m_forward.resize(limit);
}

void History::PushSelection(const HistoryEntry& left) {
  // The test runs before the push: with limit 20, a list of 21 drops its oldest and grows back to
  // 21. The forward list is not touched.
  if (m_back.size() > static_cast<size_t>(m_nLimit)) m_back.erase(m_back.begin());
  m_back.push_back(left);
}

namespace {
// A null `entry` discards the newest entry; an empty list leaves `*entry` as it was.
bool PopNewest(std::vector<HistoryEntry>& list, HistoryEntry* entry) {
  if (list.empty()) return false;
  if (entry) *entry = list.back();
  list.pop_back();
  return true;
}
}  // namespace

bool History::PopBack(HistoryEntry* entry) {
  return PopNewest(m_back, entry);
}

bool History::PopForward(HistoryEntry* entry) {
  return PopNewest(m_forward, entry);
}

// Both lists are searched to the end, since one item may appear in several entries.
void History::ForgetItem(HTREEITEM hItem) {
  if (!hItem) return;
  for (auto* list : {&m_back, &m_forward})
    for (HistoryEntry& e : *list)
      if (e.hItem == hItem) e.hItem = nullptr;
}

void History::Clear() {
  m_back.clear();
  m_forward.clear();
}

}  // namespace filetree
