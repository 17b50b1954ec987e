// Whether a text handed to us as a link (from a setting, a version file from a server, a language
// file) is a web address the desktop's opener may have. Anything else, "reboot" or "file:" or a
// path, would make ShellExecute run a program or open a local file, so links check first.
#pragma once

#include <string_view>

namespace pictavo::shell {

enum class WebSchemes { kWeb, kWebOrMail };

// "http://host..." or "https://host..." (scheme in any case), with kWebOrMail also
// "mailto:someone"; never a text holding spaces or control characters, which an address writes
// as %20 and which could be read as further arguments on a command line.
//   IsWebAddress("https://example.org/a?b=1") -> true    IsWebAddress("reboot") -> false
//   IsWebAddress("HTTP://x") -> true    IsWebAddress("http://") -> false
//   IsWebAddress("file:///etc/passwd") -> false
//   IsWebAddress("mailto:a@b.org") -> false, with kWebOrMail true
[[nodiscard]] bool IsWebAddress(std::string_view text, WebSchemes schemes = WebSchemes::kWeb);

}  // namespace pictavo::shell
