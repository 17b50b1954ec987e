// English a German user must not meet: the phrases of the program's English language file that
// the German file words otherwise. A text shown or written by the German program that holds one
// shows the user English.
#pragma once

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace pictavo::test {

namespace english_detail {

// section.key (lower case) -> value, as the ini reader takes the lines.
inline std::map<std::string, std::string> Entries(const std::string& path) {
  std::map<std::string, std::string> entries;
  std::ifstream in(path);
  std::string line, section;
  const auto trim = [](std::string text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
  };
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = lower(line.substr(1, line.size() - 2));
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    entries[section + "." + lower(trim(line.substr(0, equals)))] = trim(line.substr(equals + 1));
  }
  return entries;
}

}  // namespace english_detail

// The phrases: the pieces of each translated English text between its values (%d, $Name) and
// line breaks that hold two words or more ("photos, page", "Browse the photos").
inline std::vector<std::string> EnglishPhrases(const std::string& langFolder) {
  const auto english = english_detail::Entries(langFolder + "/lang_eng.ini");
  const auto german = english_detail::Entries(langFolder + "/lang_deu.ini");
  static const std::regex kBetween(R"((%[-+ #0-9.]*[a-zA-Z%])|(\$[A-Za-z]+)|(\\n)|(\\t)|&)");
  static const std::regex kTwoWords(R"([A-Za-z']{2,}[,;:]? +[A-Za-z']{2,})");
  std::vector<std::string> phrases;
  for (const auto& [key, value] : english) {
    if (!key.starts_with("string.") && !key.starts_with("dictionary.")) continue;
    const auto other = german.find(key);
    if (other == german.end() || other->second == value) continue;
    for (std::sregex_token_iterator it(value.begin(), value.end(), kBetween, -1), end; it != end; ++it) {
      std::string piece = *it;
      const size_t first = piece.find_first_not_of(" .,:;!?()\"'-");
      if (first == std::string::npos) continue;
      piece = piece.substr(first, piece.find_last_not_of(" .,:;!?()\"'-") - first + 1);
      if (std::regex_search(piece, kTwoWords)) phrases.push_back(piece);
    }
  }
  return phrases;
}

// The phrases `text` holds.
inline std::vector<std::string> EnglishIn(const std::string& text, const std::vector<std::string>& phrases) {
  std::vector<std::string> found;
  for (const std::string& phrase : phrases)
    if (text.find(phrase) != std::string::npos) found.push_back(phrase);
  return found;
}

}  // namespace pictavo::test
