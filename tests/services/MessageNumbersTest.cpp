// The program's own window messages: no header gives one number to two messages, which would send
// one message to the other's handler (a path block freed by the wrong handler, a refresh never run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The number a message's definition gives: 0x0D6B, 1234, (WM_USER + 0x100), WM_APP + 2.
std::optional<long> MessageNumber(std::string value) {
  // The whole value has to match, so a call such as RegisterWindowMessage("x") gives no number
  // instead of a wrong one.
  static const std::regex kForm(
      R"(^\(?\s*(?:(WM_USER|WM_APP)\s*\+\s*)?(0[xX][0-9A-Fa-f]+|[0-9]+)[uUlL]*\s*\)?$)");
  std::smatch match;
  if (!std::regex_match(value, match, kForm)) return std::nullopt;
  // Base 0 takes the base from the text as the language does: "0x0D6B" is hexadecimal, "1234" is
  // decimal, and a leading 0 would make it octal.
  long number = std::stol(match[2].str(), nullptr, 0);
  // Without a prefix the first group is unmatched and compares as empty, so a plain number stays
  // as it is. "(WM_USER + 0x100)" becomes 0x400 + 0x100 = 0x500.
  if (match[1] == "WM_USER") number += 0x400;
  if (match[1] == "WM_APP") number += 0x8000;
  return number;
}

TEST(MessageNumbers, NoHeaderGivesOneNumberToTwoMessages) {
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // The value ends before the first slash and its trailing spaces are dropped, so a // comment
  // after the number is not read as part of it.
  static const std::regex kDefine(R"(^\s*#define\s+(WM_[A-Z0-9_]+)\s+([^/]+?)\s*(//.*)?$)");
  int headers = 0;
  for (const char* folder :
       {"shell", "controls", "services", "albums", "editing", "render", "disc", "toolkit", "modules"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / folder)) {
      if (entry.path().extension() != ".h") continue;
      ++headers;
      std::ifstream in(entry.path());
      // The map starts empty for each header, so one number in two different headers is not
      // reported.
      std::map<long, std::string> names;
      for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, kDefine)) continue;
        const std::optional<long> number = MessageNumber(match[2].str());
        if (!number) continue;
        // emplace keeps the first name seen for a number. A second definition passes only when it
        // repeats that same name.
        const auto [place, fresh] = names.emplace(*number, match[1].str());
        EXPECT_TRUE(fresh || place->second == match[1].str())
            << entry.path().string() << ": " << place->second << " and " << match[1].str() << " are both "
            << std::hex << *number;
      }
    }
  }
  // With wrong folders the loops would find nothing to compare and pass, so a minimum of scanned
  // headers is required.
  EXPECT_GT(headers, 100);
}

TEST(MessageNumbers, DefinitionsAreReadInTheirForms) {
  const struct {
    const char* value;
    long number;
  } kCases[] = {{"0x0D6B", 0x0D6B},
                {"1234", 1234},
                {"(WM_USER + 0x100)", 0x500},
                {"WM_APP + 2", 0x8002},
                {"(0x12D8)", 0x12D8}};
  for (const auto& c : kCases) EXPECT_EQ(MessageNumber(c.value), c.number) << c.value;
  EXPECT_EQ(MessageNumber("RegisterWindowMessage(\"x\")"), std::nullopt);
}

}  // namespace
