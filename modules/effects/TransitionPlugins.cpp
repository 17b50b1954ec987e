/*
 * Picks plug-in candidates by file type and extension alone and sorts them; nothing is opened or
 * loaded here.
 */
#include "modules/effects/TransitionPlugins.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/kernel/Path.h"
#include "platform/kernel/Unicode.h"

namespace pictavo::effects {

bool IsTransitionPluginName(const std::string& fileName) {
  return path::MatchesWildcard(fileName, "*.so") || path::MatchesWildcard(fileName, "*.dll");
}

std::vector<std::string> FindTransitionPlugins(const std::string& programFolder) {
  std::vector<std::string> plugins;
  const std::string folder = path::ResolveNoCase(path::Join(programFolder, kTransitionFolder));
  std::error_code error;
  // The error_code overloads don't throw on filesystem errors: a failed open skips the loop, and a
  // failed increment ends it, keeping the paths already found.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Kept apart from `error`, so an entry whose type can't be read is skipped without ending the
    // walk.
    std::error_code typeError;
    if (it->is_regular_file(typeError) && IsTransitionPluginName(name))
      plugins.push_back(it->path().string());
  }
  // Directory iteration order is unspecified, hence the sort.
  std::sort(plugins.begin(), plugins.end(), [](const std::string& a, const std::string& b) {
    return unicode::CompareNoCase(path::FileName(a), path::FileName(b)) < 0;
  });
  return plugins;
}

}  // namespace pictavo::effects
