// The user's home folder, the one place every folder the program derives from it (documents,
// videos, settings, caches, the temporary base) starts from.
#pragma once

#include <string>

namespace pictavo {

// The account's home as the password database gives it (getpwuid_r for the effective user),
// without a trailing separator; empty when it names no absolute folder.
[[nodiscard]] std::string AccountHome();

// $HOME when it is an absolute path, else AccountHome(), as the desktop's libraries do: a program
// started without HOME (a cron job, a service, `env -i`) still finds the user's own folders.
// Without a trailing separator; empty when neither names one.
[[nodiscard]] std::string UserHome();

}  // namespace pictavo
