// The dialogs and pages of the everyday workflow as their templates lay them out: every label
// shows its whole text, clear of the control beside it and of the dialog's edge, and a dialog's
// banner reaches across the whole dialog; every dialog of the program speaks German through the
// language file, with no English text left and every text whole in its control; the disc pages
// as their code fills them, and the common dialogs on a German desktop, too.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "albums/AlbumThemeDlg.h"
#include "albums/SmallAlbumDialogs.h"
#include "albums/VideoClipRules.h"
#include "controls/AddFilesRun.h"
#include "controls/FolderWalkRun.h"
#include "controls/ProgressWnd.h"
#include "controls/SkinTabStrip.h"
#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/PageBurn.h"
#include "disc/pages/PageMenu.h"
#include "disc/pages/ProcessErrorDlg.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/comdlg/BrowseForFolder.h"
#include "platform/comdlg/CommDlg.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/DialogTexts.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "tests/support/LabelFit.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SnapshotPath.h"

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
    {302, "transition page", true},
    {303, "pan and zoom page", true},
    {300, "text page", true},
    {301, "clip-art page", true},
    {305, "intensity page", true},
    {304, "subtitle page", true},
    {374, "custom pan and zoom", true},
    {318, "Photo Options", false},
    {319, "Transition Options", false},
    {368, "Text Brush", false},
    {309, "trim music", false},
    {308, "record sound", false},
    {361, "Randomize Transition Effect", false},
    // Albums.
    {153, "photo page", true},
    {296, "theme page", true},
    {297, "titles and credits", true},
    {380, "video clip page", true},
    {181, "Album Properties", false},
    {259, "Album Name", false},
    {182, "add a folder", false},
    {214, "delete an album", false},
    {230, "Batch Collect", false},
    // Options, output, About and the message dialogs.
    {353, "Options", false},
    {206, "general options", true},
    {317, "album default options", true},
    {157, "TV options", true},
    {5104, "output page", true},
    {370, "encode options", true},
    {5103, "Encoding Photo Album", false},
    {100, "About", false},
    {385, "Credits", false},
    {383, "Legal Notice", false},
    {190, "Missing files list", false},
    {294, "Error Message", false},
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
    for (const std::string& fault : pictavo::test::ClippedLabels(dialog.m_hWnd))
      ADD_FAILURE() << t.name << ": " << fault;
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
  const Banner kBanners[] = {{361, 4}, {319, 3}, {318, 2}, {308, 6},
                             {309, 7}, {181, 1}, {259, 0}, {5103, 12}};
  for (const Banner& b : kBanners) {
    CDialog dialog(b.dialog, nullptr);
    ASSERT_TRUE(dialog.Create(b.dialog, nullptr)) << b.dialog;
    CRect client;
    dialog.GetClientRect(&client);
    BITMAP picture{};
    ASSERT_TRUE(GetObject(GetSkinMinor()->GetDialogHintBitmap(b.picture), sizeof picture, &picture))
        << b.picture;
    EXPECT_GE(picture.bmWidth, client.Width()) << "dialog " << b.dialog;
    dialog.DestroyWindow();
  }
}

namespace {

// What a German dialog may show as English has it: words German writes alike, names of products
// and formats, and the placeholders the program writes over before the dialog shows.
const std::set<std::string> kSameInGerman = {"OK", "Album", "Album:", "Name:", "Text",
                                             "Text:", "Zoom:", "Gamma", "Cyan", "Magenta", "MB", "PAL",
                                             "NTSC", "Talvane Pictavo",
                                             // Placeholders.
                                             "Static", "Spliter", "Clr1", "0KB", "0 MB", "Message",
                                             "Progress Message", "Tree1", "List1", "Progress1", "Progress2"};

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
  const std::map<std::string, std::string> kStandard = {{"IDOK", "1"},    {"IDCANCEL", "2"}, {"IDABORT", "3"},
                                                        {"IDRETRY", "4"}, {"IDIGNORE", "5"}, {"IDYES", "6"},
                                                        {"IDNO", "7"},    {"IDCLOSE", "8"},  {"IDHELP", "9"}};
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
      if (!t.child && *dialog.attribute("caption").value())
        t.texts.push_back({"title", dialog.attribute("caption").value()});
      for (const pugi::xml_node control : dialog.children("control")) {
        const std::string id = control.attribute("id").value();
        const auto standard = kStandard.find(id);
        t.texts.push_back(
            {standard != kStandard.end() ? standard->second : id, control.attribute("text").value(),
             std::string(control.attribute("style").value()).find("NOT WS_VISIBLE") == std::string::npos});
      }
      dialogs.push_back(std::move(t));
    }
  }
  return dialogs;
}

// A fault of a placeholder text, which the program's code replaces or draws over (a splitter
// bar's static): no text the user reads.
bool NamesAPlaceholder(const std::string& fault) {
  for (const char* placeholder : {"Spliter", "Static", "Message", "Progress Message"})
    if (fault.find(std::string("'") + placeholder + "'") != std::string::npos) return true;
  return false;
}

bool HasWord(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(text[i])) &&
        std::isalpha(static_cast<unsigned char>(text[i + 1])))
      return true;
  return false;
}

}  // namespace

// Every dialog and page of the program opened in German: no text it shows is left in English,
// every text can be reached by a language file (a label without an id cannot), and every text
// fits its control, measured in the control's font: labels, push buttons, check boxes and radio
// buttons beside their box, group box captions and tabs.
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
    if (open) {
      TranslateDialog(dialog.m_hWnd, t.id);
      dialog.ShowWindow(SW_SHOW);
      pictavo::test::PumpPending();
      for (const std::string& fault : pictavo::test::ClippedTexts(dialog.m_hWnd))
        if (!NamesAPlaceholder(fault)) ADD_FAILURE() << where << ": cut off: " << fault;
    }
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

// The program's dialogs take their texts from the language file as they open, whatever class makes
// them and whether or not its code asks: every template opened as a plain dialog, with the
// program's text source, shows the German file's text wherever the file has one of its own. And
// the dialogs that once opened in English but for the sentence their caller gave them (a folder
// dropped on the album list, deleting an album, the disk-space warning) show German titles, check
// boxes and buttons, their callers' texts kept.
TEST_F(DialogLayoutTest, EveryDialogTakesItsGermanTextsAsItOpens) {
  const CString saved = g_languageSettings.LangIniFile;
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  pictavo::shell::SetLanguageRoot(std::string(source ? source : ".") + "/data");
  g_languageSettings.LangIniFile = "lang_deu.ini";
  pictavo::mfc::SetDialogTextSource(&TranslateDialog);  // as the program sets it at its start
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600),
                            nullptr, 0));
  // The texts a window shows, by control id ("title" for the caption).
  const auto shownTexts = [](HWND dialog) {
    std::map<std::string, std::string> shown;
    char text[1024] = {};
    ::GetWindowText(dialog, text, sizeof text);
    shown["title"] = text;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      char kind[64] = {};
      ::GetClassName(child, kind, sizeof kind);
      if (std::string(kind) == "ListBox" || std::string(kind) == "ComboBox") continue;  // items, not a text
      ::GetWindowText(child, text, sizeof text);
      shown[std::to_string(::GetDlgCtrlID(child))] = text;
    }
    return shown;
  };
  int checked = 0;
  for (const DialogTemplate& t : ProgramDialogs()) {
    const std::string where = t.file + " dialog " + std::to_string(t.id);
    CDialog dialog(t.id, t.child ? &host : nullptr);
    // A template of the program's own window classes opens only with its class: its own test.
    if (!dialog.Create(t.id, t.child ? &host : nullptr)) continue;
    const std::map<std::string, std::string> shown = shownTexts(dialog.m_hWnd);
    CString section;
    section.Format("DIALOG_IDD_%u", t.id);
    for (const TemplateText& text : t.texts) {
      const CString german = ReadLangValue(section, text.control.c_str());
      const auto at = shown.find(text.control);
      if (german.IsEmpty() || german.Find('[') == 0 || std::string(german.View()) == text.text ||
          at == shown.end())
        continue;
      ++checked;
      EXPECT_EQ(at->second, std::string(german.View())) << where << " control " << text.control;
    }
    dialog.DestroyWindow();
  }
  EXPECT_GT(checked, 300);

  // The dialogs opened by their own classes, as their callers open them.
  const CString message = "Möchten Sie dem Album Fotos aus /home/me/Bilder/Reise hinzufügen?";
  struct Opened {
    const char* name;
    std::function<INT_PTR()> run;
    std::map<std::string, std::string> expected;
  };
  const Opened opened[] = {
      {"a folder dropped on the album list",
       [&] {
         CAddDirectoryDlg dialog;
         dialog.m_strMessage = message;
         return dialog.DoModal();
       },
       {{"title", "Fotos eines Ordners zum Album hinzufügen"},
        {"1557", "Fotos eines Ordners zum Album hinzufügen"},
        {"1198", std::string(message.View())},
        {"1197", "Fotos der Unterordner einbeziehen"},
        {"1", "Ja"},
        {"2", "Nein"}}},
      {"deleting an album",
       [] {
         CDeleteAlbumDlg dialog;
         dialog.m_strAlbumName = "Reise";
         return dialog.DoModal();
       },
       {{"title", "Möchten Sie das Album löschen \"Reise\"?"},
        {"1514", "Warnung:"},
        {"1515",
         "Alle Daten des Albums gehen verloren, wenn Sie das Fotoalbum löschen. Möchten Sie es löschen?"},
        {"1", "Ja"},
        {"2", "Nein"}}},
      {"the disk-space warning",
       [] {
         CDiskSpaceWarningDlg dialog;
         return dialog.DoModal();
       },
       {{"title", "Warnung: Speicherplatz"},
        {"1556", "Möchten Sie jetzt aufräumen?"},
        {"1", "&Ja"},
        {"2", "&Nein"}}},
  };
  for (const Opened& o : opened) {
    std::map<std::string, std::string> shown;
    pictavo::test::ModalSteps steps(
        pictavo::test::ModalSteps::Dialog(o.name,
                                          [] {
                                            const HWND active = ::GetActiveWindow();
                                            return active != nullptr && ::IsWindowVisible(active) ? active
                                                                                                  : HWND{};
                                          }),
        {[&](HWND d) {
          shown = shownTexts(d);
          ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
          return true;
        }});
    EXPECT_EQ(o.run(), IDCANCEL) << o.name;
    EXPECT_TRUE(steps.Finished()) << o.name;
    for (const auto& [control, text] : o.expected)
      EXPECT_EQ(shown[control], text) << o.name << " " << control;
  }

  pictavo::mfc::SetDialogTextSource(nullptr);
  host.DestroyWindow();
  g_languageSettings.LangIniFile = saved;
  pictavo::shell::SetLanguageRoot("");
}

namespace {

// The captions of a skinned tab strip that run past its right edge, as the user reads them.
std::vector<std::string> ClippedStripCaptions(HWND window) {
  std::vector<std::string> found;
  auto* strip = dynamic_cast<CSkinTabStrip*>(CWnd::FromHandlePermanent(window));
  if (strip == nullptr || !strip->IsWindowVisible()) return found;
  CRect client;
  strip->GetClientRect(&client);
  CRect caption;
  for (int i = 0; strip->GetCaptionRect(i, caption); ++i)
    if (caption.right > client.right - 2 || caption.bottom > client.bottom)
      found.push_back("tab " + std::to_string(i) + " of strip " + std::to_string(strip->GetDlgCtrlID()) +
                      " ends at " + std::to_string(caption.right) + "x" + std::to_string(caption.bottom) +
                      ", the strip at " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
  return found;
}

// Picks every tab of the strip in turn as a click does, calling `check` with each shown.
int ForEachStripTab(HWND page, int stripId, const std::function<void(int)>& check) {
  auto* strip = dynamic_cast<CSkinTabStrip*>(CWnd::FromHandlePermanent(::GetDlgItem(page, stripId)));
  if (strip == nullptr || !strip->IsWindowVisible()) return 0;
  strip->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  CRect caption;
  for (int i = 0; strip->GetCaptionRect(i, caption); ++i) {
    const LPARAM at = MAKELPARAM(caption.CenterPoint().x, caption.CenterPoint().y);
    strip->SendMessage(WM_MOUSEMOVE, 0, at);  // the tab under the mouse is the one a click picks
    strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    strip->SendMessage(WM_LBUTTONUP, 0, at);
    pictavo::test::PumpPending();
    ::RedrawWindow(::GetParent(page), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    check(i);
  }
  int count = 0;
  while (strip->GetCaptionRect(count, caption)) ++count;
  return count;
}

}  // namespace

// The disc program's pages as their code fills them, in German: the disc-menu page and the burn
// page with each of their option tabs shown, every text whole in its control and every tab's
// caption inside its strip.
TEST_F(DialogLayoutTest, TheDiscPagesShowTheirWholeGermanTexts) {
  const CString saved = g_languageSettings.LangIniFile;
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  const std::string data = std::string(source ? source : ".") + "/data";
  pictavo::shell::SetLanguageRoot(data);
  g_languageSettings.LangIniFile = "lang_deu.ini";
  g_skinMain.Load(data.c_str(), "zel_en.xml", FALSE);
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 700),
                            nullptr, 0));
  struct Page {
    const char* name;
    CRuntimeClass* pageClass;
    UINT id;
    std::vector<int> strips;
  };
  const Page kPages[] = {{"disc-menu page", RUNTIME_CLASS(CPageMenu), IDD_PAGE_MENU, {IDC_MENU_TABS}},
                         {"burn page", RUNTIME_CLASS(CBurnPage), IDD_BURN_PAGE, {}}};
  for (const Page& p : kPages) {
    std::unique_ptr<CPropertyPage> page(static_cast<CPropertyPage*>(p.pageClass->CreateObject()));
    ASSERT_TRUE(page && page->Create(p.id, &host)) << p.name;
    page->ShowWindow(SW_SHOW);
    pictavo::test::PumpPending();
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The burn page sits in its host; its strips are its own.
    HWND inner = page->m_hWnd;
    if (p.id == IDD_BURN_PAGE) inner = static_cast<CBurnPage*>(page.get())->GetPageBurn().m_hWnd;
    // The burn page's second strip shows for a video output only; the first holds its pages then.
    std::vector<int> strips = p.strips;
    if (p.id == IDD_BURN_PAGE) strips = {IDC_BURN_SETTINGS_TABS};
    std::set<std::string> faults;
    for (const std::string& fault : pictavo::test::ClippedTexts(page->m_hWnd)) faults.insert(fault);
    for (const int stripId : strips) {
      const int tabs = ForEachStripTab(inner, stripId, [&](int tab) {
        for (const std::string& fault : pictavo::test::ClippedTexts(page->m_hWnd)) faults.insert(fault);
        for (const std::string& fault : ClippedStripCaptions(::GetDlgItem(inner, stripId)))
          faults.insert(fault + " (tab " + std::to_string(tab) + " shown)");
        const std::string picture = "german-" + std::to_string(p.id) + "-" + std::to_string(stripId) + "-" +
                                    std::to_string(tab) + ".png";
        EXPECT_TRUE(
            pictavo::display::Headless()->SaveSnapshot(pictavo::test::SnapshotPath(picture), host.m_hWnd))
            << picture;
      });
      EXPECT_GE(tabs, 3) << p.name << " strip " << stripId;
    }
    for (const std::string& fault : faults) ADD_FAILURE() << p.name << ": cut off: " << fault;
    page->DestroyWindow();
  }
  host.DestroyWindow();
  g_languageSettings.LangIniFile = saved;
  pictavo::shell::SetLanguageRoot("");
}

// The texts the program's code writes itself, in German: the clip tiles' labels, the theme
// preview's timer, the popup while folders and files are added (its caption and its button, and a
// German count line whole in its text). Each is the language file's word and no English is left.
TEST_F(DialogLayoutTest, TheTextsTheCodeWritesSpeakGerman) {
  const CString saved = g_languageSettings.LangIniFile;
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  pictavo::shell::SetLanguageRoot(std::string(source ? source : ".") + "/data");
  g_languageSettings.LangIniFile = "lang_deu.ini";
  struct Shown {
    const char* where;
    CString text;
    const char* english;
  };
  std::vector<Shown> shown = {
      {"clip tile, length", ClipTileLabel(0), "Dura.:"},
      {"clip tile, size", ClipTileLabel(1), "Res.:"},
      {"clip tile, range", ClipTileLabel(2), "From:"},
      {"theme preview timer", ThemePreviewTimeText(4000), "4 seconds"},
      {"theme preview timer, one", ThemePreviewTimeText(1000), "1 second"},
  };
  // The popup as the folder and file runs show it.
  const CString caption = TranslateDictionaryWord(FolderWalkJob{}.strTitle);
  EXPECT_EQ(caption, TranslateDictionaryWord(AddFilesJob{}.strTitle));
  {
    CAddFilesProgressWnd popup(TRUE);
    ASSERT_TRUE(popup.ShowModal(caption));
    popup.SetRange(0, 1000, 1);
    popup.SetPos(500);
    CString count;
    count.Format(LoadLangFormat(IDS_WALK_LOOKED_AT), "123.456", "1.000.000");
    popup.SetText(count);
    pictavo::test::PumpPending();
    CString title, button;
    popup.GetWindowText(title);
    popup.GetDlgItem(IDC_PROGRESS_CANCEL)->GetWindowText(button);
    shown.push_back({"add files popup, caption", title, "Add Files [50%]"});
    shown.push_back({"add files popup, button", button.Trim(), "Cancel"});
    shown.push_back(
        {"add files popup, count line", count, "123.456 of at most 1.000.000 files and folders looked at"});
    for (const std::string& fault : pictavo::test::ClippedTexts(popup.m_hWnd))
      ADD_FAILURE() << "add files popup: cut off: " << fault;
    EXPECT_TRUE(pictavo::display::Headless()->SaveSnapshot(
        pictavo::test::SnapshotPath("german-add-files.png"), popup.m_hWnd));
    popup.DestroyWindow();
  }
  const std::map<std::string, std::string> kGerman = {
      {"clip tile, length", "Dauer:"},
      {"clip tile, size", "Aufl.:"},
      {"clip tile, range", "Von:"},
      {"theme preview timer", "4 Sekunden"},
      {"theme preview timer, one", "1 Sekunde"},
      {"add files popup, caption", "Dateien hinzuf\xC3\xBCgen [50%]"},
      {"add files popup, button", "Abbrechen"}};
  for (const Shown& s : shown) {
    EXPECT_NE(std::string(s.text.View()), s.english) << s.where << ": still English";
    if (const auto german = kGerman.find(s.where); german != kGerman.end())
      EXPECT_EQ(std::string(s.text.View()), german->second) << s.where;
  }
  g_languageSettings.LangIniFile = saved;
  pictavo::shell::SetLanguageRoot("");
}

// On a German desktop the common dialogs speak German, whatever the program's own language, as
// the desktop's own dialogs do: no text of the English templates is left, and every text fits.
TEST_F(DialogLayoutTest, TheCommonDialogsSpeakTheDesktopsGermanInFull) {
  pictavo::test::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
  // The English texts of the templates, to be found nowhere in the German dialogs.
  std::set<std::string> english;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(
      (std::filesystem::path(std::getenv("PICTAVO_SOURCE_DIR")) / "resources" / "comdlg.xml").c_str()));
  for (const pugi::xpath_node& found : document.select_nodes("//control[@text] | //dialog[@caption]")) {
    const std::string text = found.node().attribute("text") ? found.node().attribute("text").value()
                                                            : found.node().attribute("caption").value();
    if (HasWord(text) && !kSameInGerman.count(text)) english.insert(text);
  }
  for (const pugi::xpath_node& found : document.select_nodes("//string"))
    english.insert(found.node().text().get());
  ASSERT_GT(english.size(), 20u);

  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 700),
                             nullptr, 0));
  const auto check = [&](const char* what) {
    return [&english, what](HWND dialog) {
      std::vector<HWND> windows = {dialog};
      for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) windows.push_back(child);
      for (HWND w : windows) {
        char text[512] = {};
        GetWindowText(w, text, sizeof text);
        if (english.count(text)) ADD_FAILURE() << what << ": still English: \"" << text << "\"";
      }
      for (const std::string& fault : pictavo::test::ClippedTexts(dialog))
        ADD_FAILURE() << what << ": cut off: " << fault;
      const std::string picture = std::string("german-comdlg-") + what + ".png";
      EXPECT_TRUE(pictavo::display::Headless()->SaveSnapshot(pictavo::test::SnapshotPath(picture), dialog))
          << picture;
      EndDialog(dialog, IDCANCEL);
      return true;
    };
  };
  char name[MAX_PATH] = {};
  const char filter[] = "Bilder\0*.jpg\0\0";
  for (const bool save : {false, true}) {
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner.m_hWnd;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = save ? 0 : OFN_FILEMUSTEXIST;  // the read-only choice shows when opening
    pictavo::test::ModalSteps steps(save ? "Speichern unter" : "Öffnen", {check(save ? "save" : "open")});
    EXPECT_FALSE(save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn));
    EXPECT_TRUE(steps.Finished()) << (save ? "Save As" : "Open") << " in German";
  }
  {
    BROWSEINFO info{};
    info.hwndOwner = owner.m_hWnd;
    info.lpszTitle = "Wählen Sie einen Ordner.";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
    pictavo::test::ModalSteps steps("Ordner suchen", {check("folder")});
    EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
    EXPECT_TRUE(steps.Finished()) << "the folder browser in German";
  }
  {
    COLORREF custom[16] = {};
    CHOOSECOLOR cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner.m_hWnd;
    cc.lpCustColors = custom;
    cc.Flags = CC_FULLOPEN;
    pictavo::test::ModalSteps steps("Farbe", {check("colour")});
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_TRUE(steps.Finished()) << "the colour dialog in German";
  }
  owner.DestroyWindow();
}
