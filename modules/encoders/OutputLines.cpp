/*
 * Turns chunks of program output into lines and keeps a bounded selection of them. LineSplitter
 * holds an unfinished line between Feed calls, so Finish must follow the last chunk or that line
 * is lost. LineTail uses SaysWhatFailed to decide which lines outlive their place in the tail.
 */
#include "modules/encoders/OutputLines.h"

#include <algorithm>
#include <cctype>

namespace pictavo::encoders {

void LineSplitter::Feed(std::string_view bytes, const Sink& sink) {
  while (!bytes.empty()) {
    const size_t end = bytes.find_first_of("\r\n");
    const std::string_view piece = bytes.substr(0, end);
    // m_pending is shorter than kMaxLine here, so `take` is at least 1 and the loop advances. A
    // line of exactly 4096 bytes goes out here, and its line end then finds nothing pending.
    if (m_pending.size() + piece.size() >= kMaxLine) {
      // An overlong line goes on in pieces of kMaxLine bytes.
      const size_t take = kMaxLine - m_pending.size();
      m_pending.append(piece.substr(0, take));
      sink(m_pending);
      m_pending.clear();
      bytes.remove_prefix(take);
      continue;
    }
    if (end == std::string_view::npos) {
      m_pending.append(piece);
      return;
    }
    m_pending.append(piece);
    // The '\n' of a "\r\n" pair arrives with nothing pending and is dropped here.
    if (!m_pending.empty()) sink(m_pending);
    m_pending.clear();
    bytes.remove_prefix(end + 1);
  }
}

void LineSplitter::Finish(const Sink& sink) {
  if (!m_pending.empty()) sink(m_pending);
  m_pending.clear();
}

bool SaysWhatFailed(std::string_view line) {
  std::string text(line);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  // Matched as parts of words, so "fail" also covers "failed" and "failure"; entries must be lower
  // case.
  static const char* const kWords[] = {
      "error",           "fail",         "no space",         "denied",     "not found", "unknown encoder",
      "unknown decoder", "no such",      "invalid",          "cannot",     "could not", "unable",
      "not supported",   "read-only",    "broken pipe",      "disk quota", "too large", "out of memory",
      "killed",          "unrecognized", "does not contain", "no route",   "timed out"};
  for (const char* word : kWords)
    if (text.find(word) != std::string::npos) return true;
  return false;
}

void LineTail::Add(std::string_view line) {
  if (m_capacity == 0) return;
  if (m_lines.size() == m_capacity) {
    // Lines are tested only as they leave the tail; once m_failures is full, later failures are
    // let go.
    if (m_failures.size() < m_failureCapacity && SaysWhatFailed(m_lines.front()))
      m_failures.push_back(std::move(m_lines.front()));
    m_lines.pop_front();
  }
  m_lines.emplace_back(line);
}

std::vector<std::string> LineTail::Lines() const {
  std::vector<std::string> lines = m_failures;
  lines.insert(lines.end(), m_lines.begin(), m_lines.end());
  return lines;
}

}  // namespace pictavo::encoders
