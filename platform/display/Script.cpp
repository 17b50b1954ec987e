// Reading the input script.
#include "platform/display/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/base/VirtualKeys.h"
#include "platform/display/InputSynth.h"

namespace pictavo::display {
namespace {

using Kind = ScriptStep::Kind;

// ParseScript compares the whole first word with these, case included. A verb added here also
// needs a case in ParseArguments, which otherwise ends in a default that gives no message.
constexpr std::pair<std::string_view, Kind> kVerbs[] = {
    {"wait-window", Kind::kWaitWindow},
    {"wait-shown", Kind::kWaitShown},
    {"click", Kind::kClick},
    {"dblclick", Kind::kDoubleClick},
    {"rclick", Kind::kRightClick},
    {"click-item", Kind::kClickItem},
    {"dblclick-item", Kind::kDoubleClickItem},
    {"drag", Kind::kDrag},
    {"wheel", Kind::kWheel},
    {"move", Kind::kMove},
    {"press", Kind::kPress},
    {"release", Kind::kRelease},
    {"click-at", Kind::kClickAt},
    {"rclick-at", Kind::kRightClickAt},
    {"move-at", Kind::kMoveAt},
    {"press-at", Kind::kPressAt},
    {"release-at", Kind::kReleaseAt},
    {"click-popup", Kind::kClickPopup},
    {"drag-at", Kind::kDragAt},
    {"command", Kind::kCommand},
    {"type", Kind::kType},
    {"key", Kind::kKey},
    {"snapshot", Kind::kSnapshot},
    {"wait-file", Kind::kWaitFile},
    {"wait-line", Kind::kWaitLine},
    {"wait-gone", Kind::kWaitGone},
    {"sleep", Kind::kSleep},
    {"wait-enabled", Kind::kWaitEnabled},
    {"wait-disabled", Kind::kWaitDisabled},
    {"wait-text", Kind::kWaitText},
    {"wait-focus", Kind::kWaitFocus},
    {"wait-item", Kind::kWaitItem},
    {"wait-no-item", Kind::kWaitNoItem},
    {"drop", Kind::kDropFiles},
};

// Names are in lower case because ParseKeyName lowers its input before comparing. Letters, digits
// and F1 to F12 are worked out there and need no entry.
constexpr std::pair<std::string_view, UINT> kKeyNames[] = {
    {"enter", VK_RETURN},   {"escape", VK_ESCAPE}, {"tab", VK_TAB},       {"space", VK_SPACE},
    {"backspace", VK_BACK}, {"delete", VK_DELETE}, {"insert", VK_INSERT}, {"up", VK_UP},
    {"down", VK_DOWN},      {"left", VK_LEFT},     {"right", VK_RIGHT},   {"home", VK_HOME},
    {"end", VK_END},        {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT},
};

// A carriage return does not count as a space; ParseScript takes it off the end of the line
// beforehand.
bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters for the bytes of UTF-8 text: tolower is undefined for a negative char other
  // than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The words of the arguments; a word in double quotes may hold spaces.
bool Split(std::string_view s, std::vector<std::string>* words, std::string* why) {
  s = Trim(s);
  while (!s.empty()) {
    if (s.front() == '"') {
      // A quote inside the word is written twice.
      std::string word;
      // Starts past the opening quote.
      size_t at = 1;
      for (;;) {
        const size_t quote = s.find('"', at);
        if (quote == std::string_view::npos) {
          *why = "a quote is not closed";
          return false;
        }
        word.append(s.substr(at, quote - at));
        // Two quotes in a row stand for one and the word goes on; a single one ends it. For "say
        // ""hi""" the pairs at 5 and 9 each add a quote, and the one at 11 closes the word,
        // leaving say "hi".
        if (quote + 1 < s.size() && s[quote + 1] == '"') {
          word += '"';
          at = quote + 2;
          continue;
        }
        s.remove_prefix(quote + 1);
        break;
      }
      // A pair of quotes with nothing between gives an empty word, so callers that need text check
      // for it themselves.
      words->push_back(std::move(word));
      if (!s.empty() && !IsSpace(s.front())) {
        *why = "a quote is followed by more text";
        return false;
      }
    } else {
      size_t end = 0;
      while (end < s.size() && !IsSpace(s[end])) ++end;
      // A quote that is not at the start of a word is an ordinary character here.
      words->emplace_back(s.substr(0, end));
      s.remove_prefix(end);
    }
    s = Trim(s);
  }
  return true;
}

// Reads a whole word as decimal or 0x hexadecimal; trailing characters or a value too large for
// long long give nullopt. The sign and the 0x are taken off by hand because from_chars does not
// accept the prefix: -0x10 becomes 10 in base 16, then -16.
std::optional<long long> Integer(std::string_view s) {
  long long value = 0;
  int base = 10;
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return negative ? -value : value;
}

// Converts seconds to milliseconds, so 1.5 gives 1500. from_chars also reads "nan" and "inf": the
// negated comparison turns away NaN together with zero and negative values, and the limit of one
// day turns away infinity.
std::optional<DWORD> Seconds(std::string_view s) {
  double value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || !(value > 0) || value > 86400) return std::nullopt;
  return static_cast<DWORD>(std::lround(value * 1000));
}

// The waits' optional last word: words[index], when there is one, is the time-out in seconds.
bool OptionalSeconds(const std::vector<std::string>& words, size_t index, ScriptStep* step,
                     std::string* why) {
  // Without the word the step keeps its default time-out.
  if (words.size() <= index) return true;
  const auto ms = Seconds(words[index]);
  if (!ms) {
    *why = "bad SECONDS: " + words[index];
    return false;
  }
  step->timeoutMs = *ms;
  return true;
}

// TEXT [SECONDS]: a last word that reads as seconds is the time-out, unless TEXT was quoted.
bool TextAndSeconds(std::string_view rest, ScriptStep* step, std::string* why) {
  rest = Trim(rest);
  if (rest.empty()) {
    *why = "the text is missing";
    return false;
  }
  // Quoted text goes through Split, so a number inside the quotes stays text and only a separate
  // second word can be the time-out.
  if (rest.front() == '"') {
    std::vector<std::string> words;
    if (!Split(rest, &words, why)) return false;
    if (words.size() > 2) {
      *why = "expected \"TEXT\" [SECONDS]";
      return false;
    }
    step->text = words[0];
    return OptionalSeconds(words, 1, step, why);
  }
  // Page 2 is read as the text Page with 2000 ms, while Page two stays whole because its last word
  // is not a number. To wait for the title Page 2 the script must quote it.
  const size_t space = rest.find_last_of(" \t");
  if (space != std::string_view::npos) {
    if (const auto ms = Seconds(rest.substr(space + 1))) {
      step->text = std::string(Trim(rest.substr(0, space)));
      step->timeoutMs = *ms;
      return true;
    }
  }
  // A single word ends up here even when it is a number: 5 alone is the text 5, not a time-out.
  step->text = std::string(rest);
  return true;
}

// FILE [TEXT]: the file is one word (or quoted), TEXT the rest of the line (or quoted).
bool FileAndText(std::string_view rest, ScriptStep* step, std::string* why) {
  rest = Trim(rest);
  size_t after = 0;
  if (!rest.empty() && rest.front() == '"') {
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) {
      *why = "a quote is not closed";
      return false;
    }
    step->file = std::string(rest.substr(1, close - 1));
    after = close + 1;
  } else {
    while (after < rest.size() && !IsSpace(rest[after])) ++after;
    step->file = std::string(rest.substr(0, after));
  }
  // Catches both a missing argument and an empty pair of quotes.
  if (step->file.empty()) {
    *why = "expected FILE.png [TEXT]";
    return false;
  }
  std::string_view text = Trim(rest.substr(after));
  // The length check keeps a lone quote from counting as both the opening and the closing one. The
  // text may end up empty, as it is optional.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  step->text = std::string(text);
  return true;
}

// Accepts 0 to 0xFFFF, the range of the 16-bit id that WM_COMMAND carries, and leaves *id alone on
// failure.
bool Id(const std::string& word, UINT* id, std::string* why) {
  const auto value = Integer(word);
  if (!value || *value < 0 || *value > 0xFFFF) {
    *why = "bad ID: " + word;
    return false;
  }
  *id = static_cast<UINT>(*value);
  return true;
}

// Negative coordinates are accepted. The limit of 100000 either way keeps both values well inside
// LONG before the casts.
bool Point(const std::string& x, const std::string& y, POINT* point, std::string* why) {
  const auto px = Integer(x);
  const auto py = Integer(y);
  if (!px || !py || std::abs(*px) > 100000 || std::abs(*py) > 100000) {
    *why = "bad coordinates: " + x + " " + y;
    return false;
  }
  *point = POINT{static_cast<LONG>(*px), static_cast<LONG>(*py)};
  return true;
}

// Fills the step from the text after the verb. The first switch handles the steps that need that
// text unsplit, since their spaces or quotes carry meaning; the rest are split into words and
// checked by count. A step may be half filled when a check fails, which does not matter because
// ParseScript then drops it.
bool ParseArguments(Kind kind, std::string_view rest, ScriptStep* step, std::string* why) {
  std::vector<std::string> words;
  switch (kind) {
    case Kind::kWaitWindow:
    case Kind::kWaitShown:
    case Kind::kWaitGone:
    case Kind::kWaitFile:
      return TextAndSeconds(rest, step, why);
    case Kind::kSnapshot:
      return FileAndText(rest, step, why);
    case Kind::kType:
      // The rest of the line after the one space that ends the verb, spaces included.
      step->text = std::string(rest.empty() ? rest : rest.substr(1));
      if (step->text.empty()) {
        *why = "the text is missing";
        return false;
      }
      return true;
    default:
      break;
  }
  // From here on words hold no quotes used as delimiters, and the cases must check the count
  // before indexing.
  if (!Split(rest, &words, why)) return false;
  switch (kind) {
    case Kind::kClick:
    case Kind::kDoubleClick:
    case Kind::kRightClick:
    case Kind::kClickPopup:
      if (words.size() != 1 && words.size() != 3) {
        *why = "expected ID [X Y]";
        return false;
      }
      if (!Id(words[0], &step->id, why)) return false;
      step->hasPoint = words.size() == 3;
      return !step->hasPoint || Point(words[1], words[2], &step->point, why);
    case Kind::kClickItem:
    case Kind::kDoubleClickItem:
      if (words.size() != 2 || words[1].empty()) {
        *why = "expected ID TEXT";
        return false;
      }
      step->text = words[1];
      return Id(words[0], &step->id, why);
    case Kind::kDrag: {
      // Trailing words: the keys held and hold, in either order.
      while (words.size() > 6 && words.size() <= 8) {
        // Words are taken from the end until the six required ones remain. With 1 5 5 2 9 9 Ctrl
        // hold, the first pass sets hold, the second sets MOD_CONTROL, and the loop stops at six.
        // More than eight words skip the loop and fail the count below.
        const std::string last = words.back();
        if (last == "hold" && !step->hold) {
          step->hold = true;
        } else if (step->modifiers != 0) {
          // A second set of keys, as in Ctrl Shift, leaves seven words and so gets the usage
          // message; several keys must be joined by +.
          break;
        } else if (!ParseModifierNames(last, &step->modifiers)) {
          *why = "unknown keys held: " + last;
          return false;
        }
        words.pop_back();
      }
      if (words.size() != 6) {
        *why = "expected ID X Y ID2 X2 Y2 [Ctrl|Shift|Alt] [hold]";
        return false;
      }
      step->hasPoint = true;
      // The checks stop at the first failure, so the message names the leftmost bad argument.
      return Id(words[0], &step->id, why) && Point(words[1], words[2], &step->point, why) &&
             Id(words[3], &step->id2, why) && Point(words[4], words[5], &step->point2, why);
    }
    case Kind::kDragAt:
      if (words.size() != 4 && words.size() != 5) {
        *why = "expected X Y X2 Y2 [Ctrl|Shift|Alt]";
        return false;
      }
      if (words.size() == 5 && !ParseModifierNames(words[4], &step->modifiers)) {
        *why = "unknown keys held: " + std::string(words[4]);
        return false;
      }
      step->hasPoint = true;
      return Point(words[0], words[1], &step->point, why) && Point(words[2], words[3], &step->point2, why);
    case Kind::kMove:
    case Kind::kPress:
    case Kind::kRelease:
      if (words.size() != 3) {
        *why = "expected ID X Y";
        return false;
      }
      step->hasPoint = true;
      return Id(words[0], &step->id, why) && Point(words[1], words[2], &step->point, why);
    case Kind::kWheel: {
      const bool across = words.size() == 3 && words[2] == "across";
      // The count is tested before words[1] is read; a wrong count or an unknown third word
      // becomes nullopt and shares the usage message below.
      const auto notches = words.size() == 2 || across ? Integer(words[1]) : std::nullopt;
      if (!notches || *notches == 0 || std::abs(*notches) > 100) {
        *why = "expected ID N [across] (N from -100 to 100, not 0)";
        return false;
      }
      step->notches = static_cast<int>(*notches);
      step->across = across;
      return Id(words[0], &step->id, why);
    }
    case Kind::kClickAt:
    case Kind::kRightClickAt:
    case Kind::kMoveAt:
    case Kind::kPressAt:
    case Kind::kReleaseAt:
      if (words.size() != 2) {
        *why = "expected X Y";
        return false;
      }
      step->hasPoint = true;
      return Point(words[0], words[1], &step->point, why);
    case Kind::kCommand:
      if (words.size() != 1) {
        *why = "expected ID";
        return false;
      }
      return Id(words[0], &step->id, why);
    case Kind::kDropFiles:
      if (words.size() < 4) {
        *why = "expected ID X Y PATH...";
        return false;
      }
      step->hasPoint = true;
      // The count check above ensures at least one path after the ID and the point.
      step->files.assign(words.begin() + 3, words.end());
      return Id(words[0], &step->id, why) && Point(words[1], words[2], &step->point, why);
    case Kind::kWaitEnabled:
    case Kind::kWaitDisabled:
    case Kind::kWaitFocus: {
      if (words.size() != 1 && words.size() != 2) {
        *why = "expected ID [SECONDS]";
        return false;
      }
      return OptionalSeconds(words, 1, step, why) && Id(words[0], &step->id, why);
    }
    case Kind::kWaitLine:
      if (words.size() != 2 && words.size() != 3) {
        *why = "expected FILE TEXT [SECONDS]";
        return false;
      }
      // Split can return empty words from empty quotes, and an empty TEXT would be contained in
      // whatever line was read.
      if (words[0].empty() || words[1].empty()) {
        *why = words[0].empty() ? "the file is missing" : "the text is missing";
        return false;
      }
      step->file = words[0];
      step->text = words[1];
      return OptionalSeconds(words, 2, step, why);
    case Kind::kWaitText:
    case Kind::kWaitItem:
    case Kind::kWaitNoItem:
      if (words.size() != 2 && words.size() != 3) {
        *why = "expected ID TEXT [SECONDS]";
        return false;
      }
      if (words[1].empty()) {
        *why = "the text is missing";
        return false;
      }
      step->text = words[1];
      return OptionalSeconds(words, 2, step, why) && Id(words[0], &step->id, why);
    case Kind::kKey:
      // The combination must be one word: Ctrl+S is accepted, Ctrl + S is three words and fails.
      if (words.size() != 1 || !ParseKeyName(words[0], &step->key, &step->modifiers)) {
        *why = "unknown key: " + std::string(Trim(rest));
        return false;
      }
      return true;
    case Kind::kSleep: {
      const auto ms = words.size() == 1 ? Integer(words[0]) : std::nullopt;
      // Zero is allowed; the upper limit is 24 hours in milliseconds.
      if (!ms || *ms < 0 || *ms > 86400000) {
        *why = "expected MS";
        return false;
      }
      step->sleepMs = static_cast<DWORD>(*ms);
      // Replaces the 30-second default, since a sleep may last longer than that.
      step->timeoutMs = INFINITE;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Reads names joined by + in any order and case; a repeated name changes nothing. Ctrl+Shift gives
// MOD_CONTROL | MOD_SHIFT.
bool ParseModifierNames(std::string_view names, UINT* modifiers) {
  const std::string lower = Lower(names);
  std::string_view rest = lower;
  UINT mods = 0;
  while (!rest.empty()) {
    const size_t plus = rest.find('+');
    // Without a plus sign, find returns npos and the part is all that is left. An empty part, as
    // in Ctrl++Alt, matches no name and fails.
    const std::string_view part = rest.substr(0, plus);
    if (part == "ctrl")
      mods |= MOD_CONTROL;
    else if (part == "shift")
      mods |= MOD_SHIFT;
    else if (part == "alt")
      mods |= MOD_ALT;
    else
      return false;
    if (plus == std::string_view::npos) break;
    rest.remove_prefix(plus + 1);
    // Refuses a trailing plus, as in Ctrl+, which would otherwise end the loop as a success.
    if (rest.empty()) return false;
  }
  *modifiers = mods;
  // Empty input never enters the loop and is turned away here, after *modifiers has been set to 0.
  return mods != 0;
}

// Peels modifier prefixes off the front, then looks up what remains as a letter or digit, a
// function key or a name. Shift+Ctrl+F5 loses shift+ in the first pass and ctrl+ in the second,
// and f5 gives VK_F1 + 4. The outputs are written only on success.
bool ParseKeyName(std::string_view name, UINT* virtualKey, UINT* modifiers) {
  std::string lower = Lower(name);
  std::string_view rest = lower;
  UINT mods = 0;
  constexpr std::pair<std::string_view, UINT> kPrefixes[] = {
      {"ctrl+", MOD_CONTROL}, {"shift+", MOD_SHIFT}, {"alt+", MOD_ALT}};
  // Passes repeat until one finds no prefix, because the table order need not match the order
  // written.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, mod] : kPrefixes) {
      // Something must be left after the prefix, so ctrl+ alone is not stripped and then matches
      // no key.
      if (rest.size() > prefix.size() && rest.substr(0, prefix.size()) == prefix) {
        mods |= mod;
        rest.remove_prefix(prefix.size());
        found = true;
      }
    }
  }
  UINT vk = 0;
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    // Virtual keys of letters and digits equal their upper-case ASCII codes: a gives 0x41.
    vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(rest[0])));
  } else if (rest.size() >= 2 && rest.size() <= 3 && rest[0] == 'f') {
    // The letter F itself has length 1 and was handled above. F13 leaves vk at 0 and is refused;
    // no entry of kKeyNames has this shape, so none is hidden by this branch.
    const auto n = Integer(rest.substr(1));
    if (n && *n >= 1 && *n <= 12) vk = VK_F1 + static_cast<UINT>(*n - 1);
  } else {
    for (const auto& [keyName, key] : kKeyNames)
      if (rest == keyName) vk = key;
  }
  if (!vk) return false;
  *virtualKey = vk;
  *modifiers = mods;
  return true;
}

// Cuts the script into lines and turns each one that is not blank or a comment into a step. It
// stops at the first bad line, leaving the steps read before it in *steps; error may be null.
bool ParseScript(std::string_view script, std::vector<ScriptStep>* steps, ScriptError* error) {
  steps->clear();
  int number = 0;
  while (!script.empty()) {
    // Counted before blank and comment lines are skipped, so messages give the line's place in the
    // script.
    ++number;
    const size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    // The last line may lack a newline; then the whole remainder is consumed, which ends the loop.
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    // Lets scripts with CRLF line ends work; for type, the carriage return would otherwise become
    // part of the text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = Trim(line);
    // Only a # at the start makes a comment; later in a line it belongs to the arguments.
    if (trimmed.empty() || trimmed.front() == '#') continue;
    size_t verbEnd = 0;
    while (verbEnd < trimmed.size() && !IsSpace(trimmed[verbEnd])) ++verbEnd;
    const std::string_view verb = trimmed.substr(0, verbEnd);
    const auto known =
        std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const auto& v) { return v.first == verb; });
    ScriptStep step;
    step.line = number;
    step.source = std::string(trimmed);
    std::string why;
    if (known == std::end(kVerbs)) {
      why = "unknown step \"" + std::string(verb) + "\"";
    } else {
      // Only blanks can precede the verb, so the first place it is found in the untrimmed line is
      // the verb itself.
      step.kind = known->second;
      // `type` keeps the spaces at the end of its text; the other steps ignore them.
      const std::string_view rest =
          step.kind == Kind::kType ? line.substr(line.find(verb) + verb.size()) : trimmed.substr(verbEnd);
      // The result is judged by why, not by the return value, so a failing check in the argument
      // parsers must set a message or the step would be kept.
      ParseArguments(step.kind, rest, &step, &why);
    }
    if (!why.empty()) {
      if (error) *error = ScriptError{number, why + ": " + std::string(trimmed)};
      return false;
    }
    steps->push_back(std::move(step));
  }
  return true;
}

}  // namespace pictavo::display
