// Every folder the program derives from the user's home, when the program starts without HOME
// (a cron job, a service, `env -i`): the home is the account's own from the password database,
// and no folder of the user's falls back to a shared one such as /tmp.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "modules/data/OutputProfile.h"
#include "platform/base/UserHome.h"
#include "platform/registry/Hive.h"
#include "platform/shellapi/UserFolders.h"
#include "tests/support/ScopedEnv.h"

namespace {

using pictavo::test::ScopedEnv;

// The account's home as the outside tools see it.
std::string HomeOfAccount() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

struct Derived {
  const char* what;
  std::string path;
  const char* below;  // the part below the home
};

std::vector<Derived> DerivedFolders() {
  return {
      {"home", pictavo::shell::HomeFolder(), ""},
      {"settings", pictavo::registry::HiveFolder(), "/.config/pictavo"},
      {"configuration", pictavo::shell::ConfigHome(), "/.config"},
      {"data", pictavo::shell::DataHome(), "/.local/share"},
      {"documents", pictavo::shell::UserFolderPath(pictavo::shell::UserFolder::kDocuments), "/Documents"},
      {"videos", pictavo::shell::UserFolderPath(pictavo::shell::UserFolder::kVideos), "/Videos"},
      {"video output", CAVOutputProfileManager().Get_strOutputPath().Str(), "/Videos"},
  };
}

}  // namespace

TEST(UserHome, WithoutAnAbsoluteHomeItIsTheAccountsOwn) {
  const std::string account = HomeOfAccount();
  ASSERT_FALSE(account.empty());
  ASSERT_EQ(account[0], '/');
  struct Case {
    const char* home;  // null: not set
    std::string expected;
  };
  const Case kCases[] = {
      {nullptr, account},           {"", account}, {"relative/home", account}, {"/home/anna/", "/home/anna"},
      {"/home/anna", "/home/anna"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.home != nullptr ? c.home : "(unset)");
    const ScopedEnv home("HOME", c.home);
    EXPECT_EQ(pictavo::UserHome(), c.expected);
    EXPECT_EQ(pictavo::AccountHome(), account);
  }
}

TEST(UserHome, EveryFolderDerivedFromItStartsAtTheAccountsHomeWithoutHome) {
  const std::string account = HomeOfAccount();
  ASSERT_FALSE(account.empty());
  const ScopedEnv home("HOME", nullptr);
  const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  const ScopedEnv data("XDG_DATA_HOME", nullptr);
  const std::string prefix = account == "/" ? "" : account;
  for (const Derived& d : DerivedFolders()) {
    // user-dirs.dirs of the account may name another documents or videos folder in the home.
    if (std::string(d.below) == "/Documents" || std::string(d.below) == "/Videos")
      EXPECT_EQ(d.path.rfind(prefix + "/", 0), 0u) << d.what << ": " << d.path;
    else
      EXPECT_EQ(d.path, prefix + d.below) << d.what;
    EXPECT_NE(d.path.rfind("/tmp", 0), 0u) << d.what << ": " << d.path;
  }
}
