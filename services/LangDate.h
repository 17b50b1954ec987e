// Dates and the language's name as the current language file writes them into outputs (a web
// album's pages), without the desktop's locale: the album is in the program's language.
#pragma once

#include <ctime>
#include <string>

// The date, or date and time, in the language file's [General] DateFormat or DateTimeFormat: an
// strftime format of numbers only (%Y %m %d %H %M %S %%), so that no month name of the desktop's
// locale slips in. A missing or other format gives "2026-12-18" and "2026-12-18 14:05".
std::string LanguageDateText(const std::tm& when, bool withTime);
// The language's tag for an HTML page's lang attribute ([General] LanguageTag, "de"); "en" when
// the file has none or one that is no tag.
std::string LanguageTag();
