// The built program in a folder of a test's own, for tests that hand the program data files of
// their own (a language file, a skin) without touching the build: the executable is linked in
// (a hard link, else a copy), every other entry beside it is a symbolic link to the build's, and
// the folders named to Own() become real folders holding copies of the build's files and links to
// its folders, so a test replaces single files in them. PICTAVO_BIN_DIR points at the copy for the life of
// the object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace pictavo::test {

class ProgramCopy {
 public:
  // `root` is a folder of the test (its ScratchDir); the copy is made in root/program.
  explicit ProgramCopy(const std::string& root) : m_folder(root + "/program") {
    namespace fs = std::filesystem;
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    m_built = bin != nullptr ? bin : ".";
    fs::create_directories(m_folder);
    for (const auto& entry : fs::directory_iterator(m_built)) {
      const fs::path target = m_folder / entry.path().filename();
      if (entry.path().filename() == "pictavo") {
        std::error_code linkError;
        fs::create_hard_link(entry.path(), target, linkError);
        if (linkError) fs::copy_file(entry.path(), target);
      } else {
        fs::create_symlink(fs::absolute(entry.path()), target);
      }
    }
    m_bin.emplace("PICTAVO_BIN_DIR", m_folder.c_str());
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  const std::string& Folder() const { return m_folder; }

  // Turns the linked folder `name` ("skins", "skins/flat/bars"), and each folder on its way, into
  // a real one (copied files, linked folders); its path, in which files may then be written.
  std::string Own(std::string_view name) {
    namespace fs = std::filesystem;
    fs::path folder = m_folder;
    fs::path built = m_built;
    for (const fs::path& part : fs::path(name)) {
      folder /= part;
      built /= part;
      if (!fs::is_symlink(folder)) continue;
      fs::remove(folder);
      fs::create_directory(folder);
      // Files are copied: the program reads its data files without following links.
      for (const auto& entry : fs::directory_iterator(built)) {
        if (entry.is_directory())
          fs::create_symlink(fs::absolute(entry.path()), folder / entry.path().filename());
        else
          fs::copy_file(entry.path(), folder / entry.path().filename());
      }
    }
    return folder.string();
  }
  // Writes `bytes` as `name` ("skins/zel_en.xml"), replacing the link that stood there.
  std::string Write(std::string_view name, std::string_view bytes) {
    const std::filesystem::path path = std::filesystem::path(m_folder) / name;
    Own(path.parent_path().lexically_relative(m_folder).string());
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

 private:
  std::string m_folder;
  std::string m_built;
  std::optional<ScopedEnv> m_bin;
};

}  // namespace pictavo::test
