// Names written into the lists and command lines handed to the console programs (genisoimage,
// ffmpeg, cdrdao ...): each in its format's own quoting, so that the program reads back exactly
// that name and nothing more, and a plain "cannot" where a format has no way to carry it. A file
// name on Linux may hold any byte but '/' and NUL: line breaks and control characters included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pictavo::encoders {

// One side of a genisoimage graft point ("on disc=source"): '=' and '\' escaped by '\'.
// "a=b\c" -> "a\=b\\c"
std::string EscapeGraftPoint(std::string_view text);
// A whole graft point, "on disc=source", both sides escaped; one whose disc side starts with '-'
// starts at the root ("/-x=...") so that on a command line it is no option ("-V=x" would name
// the volume). {"a=b", "/s"} -> "a\=b=/s"
std::string GraftPoint(std::string_view onDisc, std::string_view source);
// Whether a line of a genisoimage path list (-path-list) carries `line`: the list is read one
// graft point a line and has no escape for a line feed (tab, CR and other bytes are kept).
bool PathListCarries(std::string_view line);
// A line of genisoimage's -sort file: `path` as the shell pattern it is matched as, then the
// weight. "/d/[a].vob", 3 -> "/d/\[a\].vob 3"; nothing when the path holds a line feed.
std::optional<std::string> SortFileLine(std::string_view path, int weight);
// A "file" line of an ffmpeg concat list, the path single-quoted ("a'b" -> "file 'a'\''b'").
// Nothing when the path holds a line feed or carriage return: the list is read a line at a time
// and ends a line at either.
std::optional<std::string> ConcatFileLine(std::string_view path);
// A file named as a command line's free argument: "./-x" for "-x", so that no program reads a
// name starting with '-' as an option. Other paths as they are.
std::string FileArgument(std::string_view path);
// The FILE line of a CUE sheet ("FILE \"d.bin\" BINARY"). Nothing when the name holds a quote or
// a line end: CUE sheets quote with '"' and have no escape.
std::optional<std::string> CueFileLine(std::string_view name, std::string_view type);
// The first character of `name` a CUE sheet cannot carry, for the user's message; 0 when none.
char CueRefusedCharacter(std::string_view name);

}  // namespace pictavo::encoders
