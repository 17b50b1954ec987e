// The end of a program's log on stdout. The log goes with a test's scratch folder, so a failure
// seen only on a busy machine would otherwise leave nothing to read.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace pictavo::test {

inline void PrintLogTail(const std::filesystem::path& file, std::size_t count = 60) {
  std::ifstream in(file);
  if (!in) return;
  std::deque<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(std::move(line));
    if (lines.size() > count) lines.pop_front();
  }
  std::cout << "[ log tail ] " << file.string() << ":\n";
  for (const std::string& line : lines) std::cout << "  " << line << "\n";
}

}  // namespace pictavo::test
