// The dialogs and pages of the everyday workflow as their templates lay them out: every label
// shows its whole text, clear of the control beside it and of the dialog's edge, and a dialog's
// banner reaches across the whole dialog; every dialog of the program speaks German through the
// language file, with no English text left.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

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

namespace {

// What a German dialog may show as English has it: words German writes alike, names of products
// and formats, and the placeholders the program writes over before the dialog shows.
const std::set<std::string> kSameInGerman = {
    "OK", "Album", "Album:", "Name:", "Text", "Text:", "Zoom:", "Gamma", "Cyan", "Magenta", "MB", "PAL", "NTSC",
    "Talvane Pictavo",
    // Placeholders.
    "Static", "Spliter", "Clr1", "0KB", "0 MB", "Message", "Progress Message", "Tree1", "List1", "Progress1",
    "Progress2"};

// The dialog ids of the program's resource files with their controls' texts, as the templates
// give them (the resource reader's symbols for the standard buttons turned into their numbers).
struct TemplateText {
  std::string control;  // its id as the language file keys it, "title" for the caption
  std::string text;
  bool visible = true;
};
struct DialogTemplate {
  std::string file;
  UINT id = 0;
  bool child = false;
  std::vector<TemplateText> texts;
};

std::vector<DialogTemplate> ProgramDialogs() {
  const std::map<std::string, std::string> kStandard = {{"IDOK", "1"}, {"IDCANCEL", "2"}, {"IDABORT", "3"},
                                                        {"IDRETRY", "4"}, {"IDIGNORE", "5"}, {"IDYES", "6"},
                                                        {"IDNO", "7"}, {"IDCLOSE", "8"}, {"IDHELP", "9"}};
  std::vector<DialogTemplate> dialogs;
  const std::filesystem::path folder = std::filesystem::path(std::getenv("PICTAVO_SOURCE_DIR")) / "resources";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The test programs' own, the toolkit's and the system's dialogs speak for themselves.
    if (entry.path().extension() != ".xml" || name.starts_with("test_") || name.starts_with("toolkit") ||
        name == "comdlg.xml" || name == "sample.xml")
      continue;
    pugi::xml_document document;
    if (!document.load_file(entry.path().c_str())) continue;
    for (const pugi::xpath_node& found : document.select_nodes("//dialog")) {
      const pugi::xml_node dialog = found.node();
      DialogTemplate t;
      t.file = name;
      t.id = static_cast<UINT>(dialog.attribute("id").as_uint());
      t.child = std::string(dialog.attribute("style").value()).find("WS_CHILD") != std::string::npos;
      if (!t.child && *dialog.attribute("caption").value()) t.texts.push_back({"title", dialog.attribute("caption").value()});
      for (const pugi::xml_node control : dialog.children("control")) {
        const std::string id = control.attribute("id").value();
        const auto standard = kStandard.find(id);
        t.texts.push_back({standard != kStandard.end() ? standard->second : id, control.attribute("text").value(),
                           std::string(control.attribute("style").value()).find("NOT WS_VISIBLE") ==
                               std::string::npos});
      }
      dialogs.push_back(std::move(t));
    }
  }
  return dialogs;
}

bool HasWord(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(text[i])) && std::isalpha(static_cast<unsigned char>(text[i + 1])))
      return true;
  return false;
}

}  // namespace

// Every dialog and page of the program opened in German: no text it shows is left in English,
// and every text can be reached by a language file (a label without an id cannot).
TEST_F(DialogLayoutTest, EveryDialogShowsItsTextsInGerman) {
  const CString saved = g_languageSettings.LangIniFile;
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  pictavo::shell::SetLanguageRoot(std::string(source ? source : ".") + "/data");
  g_languageSettings.LangIniFile = "lang_deu.ini";
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600),
                            nullptr, 0));
  const std::vector<DialogTemplate> dialogs = ProgramDialogs();
  EXPECT_GT(dialogs.size(), 60u);
  for (const DialogTemplate& t : dialogs) {
    const std::string where = t.file + " dialog " + std::to_string(t.id);
    // A dialog whose controls need the program's own window classes (the main window, the
    // timeline's page) is read as the program translates it: from its language file section.
    CDialog dialog(t.id, t.child ? &host : nullptr);
    const bool open = dialog.Create(t.id, t.child ? &host : nullptr) != FALSE;
    if (open) TranslateDialog(dialog.m_hWnd, t.id);
    CString section;
    section.Format("DIALOG_IDD_%u", t.id);
    for (const TemplateText& text : t.texts) {
      if (!text.visible || !HasWord(text.text) || kSameInGerman.count(text.text)) continue;
      if (text.control == "IDC_STATIC") {
        ADD_FAILURE() << where << ": \"" << text.text << "\" has no id a language file can name";
        continue;
      }
      CString shown;
      if (!open) {
        shown = ReadLangValue(section, text.control.c_str());
        if (shown.IsEmpty()) shown = text.text.c_str();
      } else if (text.control == "title") {
        dialog.GetWindowText(shown);
      } else if (CWnd* control = dialog.GetDlgItem(std::atoi(text.control.c_str()))) {
        control->GetWindowText(shown);
      } else {
        continue;  // a control the template names by a symbol of its own: checked where it is used
      }
      if (std::string(shown.View()) == text.text)
        ADD_FAILURE() << where << " control " << text.control << ": still English: \"" << text.text << "\"";
    }
    if (open) dialog.DestroyWindow();
  }
  host.DestroyWindow();
  g_languageSettings.LangIniFile = saved;
  pictavo::shell::SetLanguageRoot("");
}
