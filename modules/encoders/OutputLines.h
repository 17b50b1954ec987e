// A console program's output cut into lines, and the last lines kept for the log.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::encoders {

// Cuts a byte stream into lines at '\n' or '\r' (progress lines end in '\r' alone); empty lines
// are dropped. A line longer than kMaxLine is handed on in pieces, so a program that never ends a
// line cannot make us hold its whole output.
class LineSplitter {
 public:
  static constexpr size_t kMaxLine = 4096;
  using Sink = std::function<void(std::string_view line)>;

  void Feed(std::string_view bytes, const Sink& sink);
  // Hands on what is left after the stream ended.
  void Finish(const Sink& sink);

 private:
  std::string m_pending;
};

// Whether a program's output line says that something failed ("Input/output error", "No space
// left on device", "cannot open", "Permission denied" ...), in any letter case.
bool SaysWhatFailed(std::string_view line);

// The last `capacity` lines of a stream, and before them the first `failures` lines that said
// what failed and were pushed out by later ones: a program that names its trouble and then prints
// pages of statistics still has its trouble read.
class LineTail {
 public:
  explicit LineTail(size_t capacity, size_t failures = 0)
      : m_capacity(capacity), m_failureCapacity(failures) {}
  void Add(std::string_view line);
  void Clear() {
    m_lines.clear();
    m_failures.clear();
  }
  // The failure lines pushed out of the tail, then the tail; oldest first.
  std::vector<std::string> Lines() const;
  // The last line, or "" when there is none.
  std::string Last() const { return m_lines.empty() ? std::string() : m_lines.back(); }

 private:
  size_t m_capacity;
  size_t m_failureCapacity;
  std::deque<std::string> m_lines;
  std::vector<std::string> m_failures;
};

}  // namespace pictavo::encoders
