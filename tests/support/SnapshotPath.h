// Where tests leave pictures for a person to look at: build/bin/test-output/.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pictavo::test {

// The path of `name` in the snapshot folder, which is made when missing.
inline std::string SnapshotPath(const std::string& name) {
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  const std::filesystem::path folder = std::filesystem::path(bin ? bin : ".") / "test-output";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace pictavo::test
