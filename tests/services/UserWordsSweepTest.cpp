// A sweep of the program's source for English sentences handed straight to the user: a literal
// sentence given as the text of a message box, a window, a drawn text or a format. Such words
// reach a German user in English; they go through the language file instead (TranslateDictionary
// Word/Format, LoadLangString/Format, the data model's DataWords/DataFormat).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Calls whose first argument a user reads.
constexpr std::string_view kCalls[] = {".Format(",        "AfxMessageBox(", "MessageBox(", "SetWindowText(",
                                       "MessageBoxText(", "SetText(",       "DrawText("};
constexpr const char* kFolders[] = {"shell",    "albums",   "editing", "render", "disc",
                                    "controls", "services", "modules", "toolkit"};
// file, the sentence's start: English kept on purpose, and why.
struct Kept {
  const char* file;
  const char* start;
};
const Kept kKept[] = {
    // Its log line is the record the disc tests read; an "=" cannot stand in a dictionary key.
    {"disc/pages/PageBurnOutput.cpp", "Error while creating disc image file"},
};

// The text of the adjacent string literals at `at` ("one " "two" -> one two), escapes kept.
std::string Literals(const std::string& text, size_t at) {
  std::string joined;
  for (;;) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size() || text[at] != '"') return joined;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      if (text[at] == '\\' && at + 1 < text.size()) joined += text[at++];
      joined += text[at];
    }
    ++at;
  }
}

// A sentence: a capitalised word, then a word in small letters ("The file", "Cannot find").
bool Sentence(const std::string& text) {
  size_t i = 0;
  if (i >= text.size() || !std::isupper(static_cast<unsigned char>(text[i]))) return false;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
  if (i < 2 || i >= text.size() || text[i] != ' ') return false;
  ++i;
  size_t letters = 0;
  while (i < text.size() && std::islower(static_cast<unsigned char>(text[i]))) ++i, ++letters;
  return letters >= 1;
}

std::vector<std::string> EnglishHandedToTheUser(const fs::path& root) {
  std::vector<std::string> found;
  for (const char* folder : kFolders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string file = fs::relative(entry.path(), root).string();
      for (std::string_view call : kCalls) {
        for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
          const size_t lineStart = text.rfind('\n', at) + 1;
          const std::string_view line(text.data() + lineStart, at - lineStart);
          // Said to the log, or the call's own declaration in a comment.
          if (line.find("Log(") != std::string_view::npos || line.find("//") != std::string_view::npos)
            continue;
          const std::string words = Literals(text, at + call.size());
          if (!Sentence(words)) continue;
          bool kept = false;
          for (const Kept& k : kKept) kept |= file == k.file && words.starts_with(k.start);
          if (!kept) found.push_back(file + ": " + words);
        }
      }
    }
  }
  return found;
}

}  // namespace

TEST(UserWordsSweep, NoEnglishSentenceHandedStraightToTheUser) {
  const fs::path root = std::getenv("PICTAVO_SOURCE_DIR");
  for (const std::string& found : EnglishHandedToTheUser(root)) ADD_FAILURE() << found;
}
