// The dialogs and pages of the everyday workflow as their templates lay them out: every label
// shows its whole text, clear of the control beside it and of the dialog's edge, and a dialog's
// banner reaches across the whole dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/mfc/Dialog.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/SkinMinor.h"
#include "tests/support/LabelFit.h"
#include "tests/support/MessagePump.h"

namespace {

class DialogLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
    InitCommonControls();
    const char* source = std::getenv("PICTAVO_SOURCE_DIR");
    GetSkinMinor()->Load((std::string(source ? source : ".") + "/data").c_str(), "zel_en.xml", FALSE);
  }
};

struct Template {
  UINT id;
  const char* name;
  bool page;  // a child page, shown inside a host dialog
};

const Template kTemplates[] = {
    // Slide editing: the photo editor's pages and the dialogs of the timeline.
    {302, "transition page", true}, {303, "pan and zoom page", true}, {300, "text page", true},
    {301, "clip-art page", true}, {305, "intensity page", true}, {304, "subtitle page", true},
    {374, "custom pan and zoom", true}, {318, "Photo Options", false}, {319, "Transition Options", false},
    {368, "Text Brush", false}, {309, "trim music", false}, {308, "record sound", false},
    {361, "Randomize Transition Effect", false},
    // Albums.
    {153, "photo page", true}, {296, "theme page", true}, {297, "titles and credits", true},
    {380, "video clip page", true}, {181, "Album Properties", false}, {259, "Album Name", false},
    {182, "add a folder", false}, {214, "delete an album", false}, {230, "Batch Collect", false},
    // Options, output, About and the message dialogs.
    {353, "Options", false}, {206, "general options", true}, {317, "album default options", true},
    {157, "TV options", true}, {5104, "output page", true}, {370, "encode options", true},
    {5103, "Encoding Photo Album", false}, {100, "About", false}, {385, "Credits", false},
    {383, "Legal Notice", false}, {190, "Missing files list", false}, {294, "Error Message", false},
    {291, "full-screen tip", false},
};

}  // namespace

TEST_F(DialogLayoutTest, EveryLabelShowsItsWholeTextClearOfItsNeighbours) {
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

// In German, whose words run longest: every label and every check box shows its whole text,
// the labels translated as the rest of the dialog is.
TEST_F(DialogLayoutTest, EveryLabelAndChoiceShowsItsWholeGermanText) {
  const CString saved = g_languageSettings.LangIniFile;
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  pictavo::shell::SetLanguageRoot(std::string(source ? source : ".") + "/data");
  g_languageSettings.LangIniFile = "lang_deu.ini";
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600),
                            nullptr, 0));
  for (const Template& t : kTemplates) {
    CDialog dialog(t.id, t.page ? &host : nullptr);
    ASSERT_TRUE(dialog.Create(t.id, t.page ? &host : nullptr)) << t.name;
    TranslateDialog(dialog.m_hWnd, t.id);
    dialog.ShowWindow(SW_SHOW);
    pictavo::test::PumpPending();
    for (const std::string& fault : pictavo::test::ClippedLabels(dialog.m_hWnd))
      ADD_FAILURE() << t.name << ": " << fault;
    for (const std::string& fault : pictavo::test::ClippedChoices(dialog.m_hWnd))
      ADD_FAILURE() << t.name << ": " << fault;
    dialog.DestroyWindow();
  }
  host.DestroyWindow();
  g_languageSettings.LangIniFile = saved;
  pictavo::shell::SetLanguageRoot("");
}

// The banner is the skin's picture at its own size; a dialog wider than it shows a bare strip.
TEST_F(DialogLayoutTest, EveryBannerReachesAcrossItsDialog) {
  struct Banner {
    UINT dialog;
    int picture;
  };
  const Banner kBanners[] = {{361, 4}, {319, 3}, {318, 2}, {308, 6}, {309, 7},
                             {181, 1}, {259, 0}, {5103, 12}};
  for (const Banner& b : kBanners) {
    CDialog dialog(b.dialog, nullptr);
    ASSERT_TRUE(dialog.Create(b.dialog, nullptr)) << b.dialog;
    CRect client;
    dialog.GetClientRect(&client);
    BITMAP picture{};
    ASSERT_TRUE(GetObject(GetSkinMinor()->GetDialogHintBitmap(b.picture), sizeof picture, &picture)) << b.picture;
    EXPECT_GE(picture.bmWidth, client.Width()) << "dialog " << b.dialog;
    dialog.DestroyWindow();
  }
}
