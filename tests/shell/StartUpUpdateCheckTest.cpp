// The update check the program makes by itself after start-up: with a version-file address in
// its settings and a newer version on the server, the new-version dialog opens over the main
// window; without an address nothing is asked. The server is a small one on the loopback address.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/net/Internet.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;

namespace {

class StartUpUpdateCheckTest : public RegistryFixture {
 protected:
  void SetUp() override {
    // The program checks only when the computer is online, whatever the address.
    if (InternetGetConnectedState(nullptr, 0) != 1) GTEST_SKIP() << "this computer is offline";
  }
};

}  // namespace

TEST_F(StartUpUpdateCheckTest, ANewerVersionOpensTheNewVersionDialog) {
  net_test::LocalServer server({net_test::Answer("200 OK", "[Gerneral]\r\nversion=806\r\nbuild=1\r\n")});
  SetString(kAppKey + "\\Update", "VersionFileURL", server.Url("/ver_pictavo.ini"));
  SetString(kAppKey + "\\Update", "UpgradePageURL", "https://example.org/pictavo/upgrade");
  const std::string shot = pictavo::test::SnapshotPath("new-version-at-start-up.png");
  std::ostringstream script;
  script << "wait-window \"Check For New Version of Talvane Pictavo\" 60\n"
         << "snapshot \"" << shot << "\" \"Check For New Version\"\n"
         << "key Escape\n"
         << "wait-gone \"Check For New Version\"\n"
         << "wait-window \"Untitled - Talvane Pictavo\"\n"
         << "command 32791\n";
  ASSERT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str())), 0);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].rfind("GET /ver_pictavo.ini ", 0), 0u);
}

// Help > Check for upgrades says what it did: which address it asked when the version there is
// this one, or that no address is configured.
TEST_F(StartUpUpdateCheckTest, CheckForUpgradesSaysWhatItChecked) {
  net_test::LocalServer server({net_test::Answer("200 OK", "[Gerneral]\r\nversion=805\r\nbuild=1\r\n"),
                                net_test::Answer("200 OK", "[Gerneral]\r\nversion=805\r\nbuild=1\r\n")});
  const std::string address = server.Url("/ver_pictavo.ini");
  const struct {
    const char* name;
    std::string url;
    std::string said;
  } cases[] = {{"no address", "", "No address to look for upgrades at is configured"},
               {"up to date", address, "Checked at " + address}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetString(kAppKey + "\\Update", "VersionFileURL", c.url);
    std::ostringstream script;
    script << "wait-window \"Untitled - Talvane Pictavo\" 60\n"
           << "wait-gone Splash 30\n"
           << "command 32801\n"
           << "wait-window \"Check For New Version\"\n"
           << "wait-text 1254 \"" << c.said << "\" 30\n"
           << "snapshot \"" << pictavo::test::SnapshotPath(std::string("check-upgrades-") + c.name + ".png")
           << "\" \"Check For New Version\"\n"
           << "key Escape\n"
           << "wait-gone \"Check For New Version\"\n"
           << "wait-window \"Untitled - Talvane Pictavo\"\n"
           << "command 32791\n";
    EXPECT_EQ(WaitForExit(StartProgram(folder.Path(), {}, script.str())), 0) << "it did not say " << c.said;
  }
}
