/*
 * Keeps one process-wide set of place names behind a mutex: the setter fills gaps with defaults,
 * and the getter returns a copy, so a caller's strings stay valid while another thread replaces
 * the set.
 */
#include "platform/shellapi/PlaceNames.h"

#include <mutex>

namespace pictavo::shell {

namespace {

std::mutex g_lock;
PlaceNames g_names;  // under g_lock: file facts are asked from worker threads too

}  // namespace

void SetPlaceNames(const PlaceNames& names) {
  // A default-constructed PlaceNames carries the English names, so an empty field goes back to
  // English instead of keeping the name set before.
  const PlaceNames english;
  const auto pick = [](const std::string& given, const std::string& fallback) {
    return given.empty() ? fallback : given;
  };
  std::lock_guard<std::mutex> hold(g_lock);
  g_names.desktop = pick(names.desktop, english.desktop);
  g_names.computer = pick(names.computer, english.computer);
  g_names.network = pick(names.network, english.network);
  g_names.home = pick(names.home, english.home);
  g_names.fileSystem = pick(names.fileSystem, english.fileSystem);
}

PlaceNames GetPlaceNames() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_names;
}

}  // namespace pictavo::shell
