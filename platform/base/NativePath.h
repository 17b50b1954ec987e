// Paths with `\` as the system is to be given them: the one place that decides whether a `\` is a
// separator (a path written by the program's Windows design, or in a project made elsewhere) or a
// character of a Linux name.
#pragma once

#include <string>
#include <string_view>

namespace pictavo::path {

// The path as the system is to be given it. `\` is a character of a name here: a path that exists
// as written is that file, whatever it holds. Only a path that does not exist as written (written
// by the program's Windows design, or in a project file made elsewhere) is read with `\` as a
// separator, and only when the file it then names exists; otherwise it stays as written, so that a
// file to be made is made under the name given. A `\` beside another separator never separates.
// ("/tmp/only\here.jpg" existing as written) -> itself; ("dir\a.jpg", only "dir/a.jpg" exists) ->
// "dir/a.jpg".
std::string ToNative(std::string_view path);
// The path with every `\` turned into `/`, whatever exists.
std::string WithForwardSlashes(std::string_view path);

}  // namespace pictavo::path
