/*
 * Picks the messages that tell of a failure out of a run's output and joins them with the exit
 * code into one text. Each line loses its component prefix, is dropped when it holds a noise
 * phrase, and is kept once if SaysWhatFailed accepts it. FfmpegFailureText puts a signal ahead of
 * those lines and falls back to the bare status. FfmpegOutputUnfinished scans the raw lines by
 * itself, without that filtering.
 */
#include "modules/encoders/FfmpegErrors.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <string_view>

#include "modules/encoders/OutputLines.h"

namespace pictavo::encoders {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// "[libx264 @ 0x55d1c2] message" -> "message"; other lines unchanged.
std::string_view WithoutComponent(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (line.empty() || line.front() != '[') return line;
  const size_t close = line.find("] ");
  // Both marks are needed: "[info] text" has no " @ " inside the brackets and stays whole.
  if (close == std::string_view::npos || line.substr(0, close).find(" @ ") == std::string_view::npos)
    return line;
  return line.substr(close + 2);
}

bool ReportsAnError(std::string_view message) {
  // The noise goes first because "Conversion failed!" holds "fail" and would pass SaysWhatFailed.
  const std::string text = Lower(message);
  // The closing words of every failed run, and the statistics, carry nothing of the cause.
  static const char* const kNoise[] = {
      "conversion failed", "exiting normally", "muxing overhead", "frame=", "size=", "kb/s:", "qavg:"};
  for (const char* noise : kNoise)
    if (text.find(noise) != std::string::npos) return false;
  return SaysWhatFailed(message);
}

const char* SignalName(int number) {
  switch (number) {
    case SIGKILL:
      return "SIGKILL";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGPIPE:
      return "SIGPIPE";
    case SIGXFSZ:
      return "SIGXFSZ";
    default:
      return nullptr;
  }
}

}  // namespace

std::vector<std::string> FfmpegErrorLines(const std::vector<std::string>& output, size_t limit) {
  std::vector<std::string> lines;
  for (const std::string& line : output) {
    const std::string_view message = WithoutComponent(line);
    if (message.empty() || !ReportsAnError(message)) continue;
    std::string kept(message);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\r')) kept.pop_back();
    // The same trouble is often said by the encoder, the muxer and the writer in turn.
    if (std::find(lines.begin(), lines.end(), kept) == lines.end()) lines.push_back(std::move(kept));
  }
  // The oldest go first: seven lines with a limit of 5 lose their first two. A repeated message
  // counts at its first appearance.
  if (lines.size() > limit) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(limit));
  return lines;
}

std::string FfmpegFailureText(const std::vector<std::string>& output, DWORD exitCode) {
  std::string text;
  // Both top bits must be set: 0xC0000009 gives signal 9, SIGKILL, while a plain status of 1 is no
  // signal.
  if ((exitCode & 0xC0000000u) == 0xC0000000u) {
    const int number = static_cast<int>(exitCode & 0xFFu);
    const char* name = SignalName(number);
    text = "stopped by signal " + std::to_string(number);
    if (name != nullptr) text += std::string(" (") + name + ")";
  }
  for (const std::string& line : FfmpegErrorLines(output)) {
    if (!text.empty()) text += "\n";
    text += line;
  }
  // Reached with text only when a signal or an error line was found, so the result is never empty.
  if (text.empty()) text = "exit status " + std::to_string(exitCode);
  return text;
}

bool FfmpegOutputUnfinished(const std::vector<std::string>& output) {
  for (const std::string& line : output)
    if (line.find("Error writing trailer") != std::string::npos ||
        line.find("Error closing file") != std::string::npos)
      return true;
  return false;
}

}  // namespace pictavo::encoders
