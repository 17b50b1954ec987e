// The program in a folder of a test's own, for tests that hand it data files of their own beside
// the executable (a language file, a skin): the program finds those folders from its own path, and
// the build's folders link into the checkout, which a test must leave as it found it. The
// executable is hard-linked (copied where that fails) and every other entry of the build's program
// folder is linked, except the folders the test names: those are real folders holding copies of
// the build's files, to which the test adds its own. Run it with ProgramCopy::Use().
#pragma once

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/ScopedEnv.h"

namespace pictavo::test {

class ProgramCopy {
 public:
  // Lays out the program in `folder` (made when missing), with `ownFolders` (names as the build's
  // program folder spells them: "lang") as folders of their own.
  ProgramCopy(const std::filesystem::path& folder, const std::set<std::string>& ownFolders)
      : m_folder(folder) {
    namespace fs = std::filesystem;
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    const fs::path build = bin != nullptr ? bin : ".";
    fs::create_directories(m_folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
      const std::string name = entry.path().filename().string();
      const fs::path target = m_folder / name;
      if (name == "pictavo") {
        std::error_code linked;
        fs::create_hard_link(entry.path(), target, linked);
        if (linked) fs::copy_file(entry.path(), target);
      } else if (ownFolders.count(name) != 0) {
        fs::create_directory(target);
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path()))
          if (file.is_regular_file()) fs::copy_file(file.path(), target / file.path().filename());
      } else {
        fs::create_symlink(fs::canonical(entry.path()), target);
      }
    }
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  const std::filesystem::path& Folder() const { return m_folder; }
  // Points the program starters of the tests (PICTAVO_BIN_DIR) at this copy while it lives.
  ScopedEnv Use() const { return ScopedEnv("PICTAVO_BIN_DIR", m_folder.c_str()); }

 private:
  std::filesystem::path m_folder;
};

}  // namespace pictavo::test
