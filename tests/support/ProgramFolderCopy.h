// A program folder of a test's own, for tests that change what lies beside the program.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace pictavo::test {

// Builds the folder at `target`: the built program hard-linked in (the program takes the folder
// it was started from as its own), every other entry of the build's program folder linked, except
// the `own` entries, which start as empty folders for the test to fill. Start the program there
// with PICTAVO_BIN_DIR set to `target` (ScopedEnv) for the span of StartProgram.
inline void ProgramFolderCopy(const std::filesystem::path& target, const std::vector<std::string>& own) {
  namespace fs = std::filesystem;
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  const fs::path built(bin != nullptr ? bin : ".");
  fs::create_directories(target);
  for (const auto& entry : fs::directory_iterator(built)) {
    const std::string name = entry.path().filename().string();
    if (std::find(own.begin(), own.end(), name) != own.end())
      fs::create_directories(target / name);
    else if (name == "pictavo")
      fs::create_hard_link(entry.path(), target / name);
    else
      fs::create_symlink(fs::canonical(entry.path()), target / name);
  }
}

}  // namespace pictavo::test
