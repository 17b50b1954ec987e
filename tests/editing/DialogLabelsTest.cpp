// The slide-editing dialogs and the photo editor's pages as their templates lay them out: every
// label shows its whole text, and no label runs under the control beside it.
#include <gtest/gtest.h>

#include <string>

#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/mfc/Dialog.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"
#include "tests/support/LabelFit.h"
#include "tests/support/MessagePump.h"

namespace {

class DialogLabelsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
    InitCommonControls();
  }
};

struct Template {
  UINT id;
  const char* name;
  bool page;  // a child page, shown inside a host dialog
};

const Template kTemplates[] = {
    {302, "transition page", true},  {303, "pan and zoom page", true}, {300, "text page", true},
    {301, "clip-art page", true},    {305, "intensity page", true},    {304, "subtitle page", true},
    {374, "custom pan and zoom", true}, {318, "Photo Options", false}, {319, "Transition Options", false},
    {368, "Text Brush", false},      {309, "trim music", false},       {308, "record sound", false},
};

}  // namespace

TEST_F(DialogLabelsTest, EveryLabelShowsItsWholeTextClearOfItsNeighbours) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600),
                            nullptr, 0));
  for (const Template& t : kTemplates) {
    CDialog dialog(t.id, t.page ? &host : nullptr);
    ASSERT_TRUE(dialog.Create(t.id, t.page ? &host : nullptr)) << t.name;
    dialog.ShowWindow(SW_SHOW);
    pictavo::test::PumpPending();
    for (const std::string& fault : pictavo::test::ClippedLabels(dialog.m_hWnd)) ADD_FAILURE() << t.name << ": " << fault;
    dialog.DestroyWindow();
  }
  host.DestroyWindow();
}
