// Text placed into web-album pages: labels and titles as HTML text, file names as URL parts.
#pragma once

#include "platform/base/CString.h"

// HTML text safe in element content and in quoted attribute values. "$" is written as a
// character reference too, so a label can never name a template variable, and "'" as "&#39;"
// (HTML 4 has no "&apos;"); bytes go through as they are. Not the XML escaper for these reasons.
CString HtmlEscape(LPCTSTR text);
// A file name as one URL path segment: every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
CString UrlEncodeName(LPCTSTR name);
// A label of more than 10 characters cut to its first 8 and "..", counted in characters, not
// bytes, so UTF-8 text is never cut inside a character.
CString ShortenLabel(LPCTSTR label);
// A template's words in the user's language: every "<ca:word>Browse the photos</ca:word>" becomes
// the language file's [DICTIONARY] entry for "Browse the photos" (the words themselves without
// one), as HTML text. "$Name" variables in the words stay for the page's pass to fill in, so a
// translation may put them where its language wants them. A word left open stays as written.
CString TranslateTemplateWords(const CString& text);
