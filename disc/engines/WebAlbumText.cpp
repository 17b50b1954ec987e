/*
 * Makes labels, file names and template words fit to stand in a web-album page. Labels and
 * translated words go through one escaping loop, which differs for them only in what becomes of
 * apostrophes and dollar signs; file names get a percent encoding of their own. A label has to be
 * shortened before it is escaped, since the cut would count the letters of an entity and could
 * split one. No state is kept here between calls.
 */
#include "disc/engines/WebAlbumText.h"

#include <string>
#include <string_view>

#include "platform/base/Utf8.h"
#include "services/LanguageFile.h"

namespace {

// Appends `text` with markup's characters as entities; a page's own text also has its "'" and its
// "$" (which would name a template variable) made entities, a template's words keep their variables.
void AppendEscaped(std::string& out, std::string_view text, bool variablesToo) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += variablesToo ? "&#39;" : "'";
        break;
      case '$':
        out += variablesToo ? "&#36;" : "$";
        break;
      default:
        out += c;
        break;
    }
  }
}

}  // namespace

CString HtmlEscape(LPCTSTR text) {
  std::string out;
  AppendEscaped(out, text != nullptr ? std::string_view(text) : std::string_view(), true);
  return CString(std::move(out));
}

CString UrlEncodeName(LPCTSTR name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* p = name; p != nullptr && *p != '\0'; ++p) {
    // Without the unsigned type a byte above 127 could be negative and index outside kHex. The
    // byte 0xE9 gives "%E9", a space "%20".
    const auto c = static_cast<unsigned char>(*p);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return CString(std::move(out));
}

CString ShortenLabel(LPCTSTR label) {
  const std::string_view text = label != nullptr ? label : "";
  size_t characters = 0;
  size_t cutAt = 0;  // byte offset after the 8th character
  for (size_t i = 0; i < text.size();) {
    i += pictavo::utf8::CharLength(text.substr(i));
    ++characters;
    // Remembered while the count goes on, because only the 11th character shows that a cut is
    // needed. "Holiday in Rome" has 15 and becomes "Holiday ..", while a label of 9 or 10 stays
    // whole, as cutting would not make it shorter.
    if (characters == 8) cutAt = i;
  }
  if (characters <= 10) return CString(text);
  return CString(text.substr(0, cutAt)) + "..";
}

CString TranslateTemplateWords(const CString& text) {
  constexpr std::string_view kOpen = "<ca:word>", kClose = "</ca:word>";
  const std::string_view in = text.View();
  std::string out;
  out.reserve(in.size());
  size_t at = 0;
  for (;;) {
    const size_t open = in.find(kOpen, at);
    // A missing opening mark is passed on as npos, so the one test below ends the loop for either
    // mark.
    const size_t close = open == std::string_view::npos ? open : in.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos) break;
    out.append(in.substr(at, open - at));
    const std::string english(in.substr(open + kOpen.size(), close - open - kOpen.size()));
    const CString words = TranslateDictionaryWord(english.c_str());
    // The language file's words as text: markup in them stays letters; "$" stays a variable.
    AppendEscaped(out, words.View(), false);
    // The search goes on behind the closing mark in the input, so marks inside a translation are
    // not translated again.
    at = close + kClose.size();
  }
  out.append(in.substr(at));
  return CString(out);
}
