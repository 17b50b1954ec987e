#include "modules/encoders/ChildLists.h"

namespace pictavo::encoders {

std::string EscapeGraftPoint(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '=' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string GraftPoint(std::string_view onDisc, std::string_view source) {
  const std::string_view root = !onDisc.empty() && onDisc.front() == '-' ? "/" : "";
  return std::string(root) + EscapeGraftPoint(onDisc) + "=" + EscapeGraftPoint(source);
}

bool PathListCarries(std::string_view line) {
  return line.find('\n') == std::string_view::npos;
}

std::optional<std::string> SortFileLine(std::string_view path, int weight) {
  // genisoimage takes the text before the line's last blank as the name, so blanks in it stay.
  if (path.find('\n') != std::string_view::npos) return std::nullopt;
  std::string out;
  for (const char c : path) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out + " " + std::to_string(weight);
}

std::optional<std::string> ConcatFileLine(std::string_view path) {
  if (path.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  // Inside single quotes ffmpeg takes every character as it is; a quote closes, is escaped and
  // reopens.
  std::string out = "file '";
  for (const char c : path) out += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
  return out + "'";
}

std::string FileArgument(std::string_view path) {
  return !path.empty() && path.front() == '-' ? "./" + std::string(path) : std::string(path);
}

char CueRefusedCharacter(std::string_view name) {
  const size_t at = name.find_first_of("\"\r\n");
  return at == std::string_view::npos ? '\0' : name[at];
}

std::optional<std::string> CueFileLine(std::string_view name, std::string_view type) {
  if (CueRefusedCharacter(name) != '\0') return std::nullopt;
  return "FILE \"" + std::string(name) + "\" " + std::string(type);
}

}  // namespace pictavo::encoders
