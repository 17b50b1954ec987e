// A keyboard user Tabs through each dialog the main window's menus and pages open, as the dialog
// opens (modeless here, so the test can look at it; the common dialogs inside their modal loop):
// every stop is an enabled, visible control that shows it has the focus, no enabled visible tab
// stop is left out, and the walk comes back round to where it began.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "albums/SmallAlbumDialogs.h"
#include "controls/MessageDialogs.h"
#include "controls/NewVersionDlg.h"
#include "controls/PowerOffCountdownDlg.h"
#include "disc/pages/EraseDiscDlg.h"
#include "disc/pages/ExtraFilesDlg.h"
#include "disc/pages/ProcessErrorDlg.h"
#include "editing/PhotoOptionsDlg.h"
#include "editing/RandomTransitionDlg.h"
#include "editing/RecordSoundDlg.h"
#include "editing/TextBrushDlg.h"
#include "editing/TransitionOptionsDlg.h"
#include "editing/TrimAudioDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/gdiplus/GdiPlus.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "shell/AboutDlg.h"
#include "shell/OptionsDlg.h"
#include "tests/shell/OptionsTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;

namespace {

struct DialogCase {
  const char* name;
  int minimumStops;  // the controls a user must be able to reach
  std::function<std::unique_ptr<CDialog>()> open;
  // A dialog only a modal loop shows (the common dialogs): runs it, calling `walk` once it is up.
  std::function<void(const std::function<void(HWND)>& walk)> modal;
};

// Walks a common dialog once its modal loop shows it, and cancels it.
template <class Dialog>
void RunCommonDialog(Dialog& dialog, const std::function<void(HWND)>& walk) {
  pictavo::test::ModalSteps steps(pictavo::test::ModalSteps::ActiveCaptioned("the common dialog"),
                                  {[&](HWND window) {
                                    walk(window);
                                    ::EndDialog(window, IDCANCEL);
                                    if (CWnd* wnd = CWnd::FromHandlePermanent(window))
                                      wnd->EndModalLoop(IDCANCEL);
                                    return true;
                                  }});
  dialog.DoModal();
}

// The common dialogs as the File menu's Open and Save As set them up.
void RunFileDialog(BOOL open, const std::function<void(HWND)>& walk) {
  CFileDialog dialog(open, open ? nullptr : "r7m", nullptr,
                     open ? OFN_EXPLORER | OFN_FILEMUSTEXIST : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "All Supported Project File(*.r7m)|*.r7m||");
  const std::string folder = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/samples";
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  RunCommonDialog(dialog, walk);
}

// The colour dialog as the text brush and the background colour open it.
void RunColorDialog(const std::function<void(HWND)>& walk) {
  CColorDialog dialog(RGB(0, 0, 0), CC_FULLOPEN);
  RunCommonDialog(dialog, walk);
}

template <class Dialog, class... Args>
std::function<std::unique_ptr<CDialog>()> Opens(UINT id, Args... args) {
  return [=]() -> std::unique_ptr<CDialog> {
    auto dialog = std::make_unique<Dialog>(args...);
    if (!dialog->Create(id, nullptr)) return nullptr;
    return dialog;
  };
}

std::unique_ptr<CDialog> MissingFiles() {
  static CStringArray files;
  files.RemoveAll();
  files.Add("/nowhere/holiday.jpg");
  files.Add("/nowhere/beach.jpg");
  auto dialog = std::make_unique<CMissingFilesDlg>();
  dialog->SetFileList(&files);
  if (!dialog->Create(IDD_MISSING_FILES, nullptr)) return nullptr;
  return dialog;
}

std::unique_ptr<CDialog> AddFolderQuestion() {
  auto dialog = std::make_unique<CAddDirectoryDlg>();
  dialog->m_strMessage = "Add the photos of /home/user/Pictures?";
  if (!dialog->Create(IDD_ADD_DIRECTORY, nullptr)) return nullptr;
  return dialog;
}

std::unique_ptr<CDialog> DeleteAlbumQuestion() {
  auto dialog = std::make_unique<CDeleteAlbumDlg>();
  dialog->m_strAlbumName = "Holiday";
  if (!dialog->Create(IDD_DELETE_ALBUM, nullptr)) return nullptr;
  return dialog;
}

std::unique_ptr<CDialog> AlbumName() {
  auto dialog = std::make_unique<CAlbumNameDlg>();
  dialog->m_strName = "Album 2";
  if (!dialog->Create(IDD_ALBUM_NAME, nullptr)) return nullptr;
  return dialog;
}

std::unique_ptr<CDialog> AlbumProperties() {
  auto dialog = std::make_unique<CAlbumPropertiesDlg>();
  dialog->m_strName = "Album 1";
  if (!dialog->Create(IDD_ALBUM_PROPERTIES, nullptr)) return nullptr;
  return dialog;
}

// The Options dialog on its album defaults page, as a click on the category shows it.
std::unique_ptr<CDialog> OptionsAlbumDefaults() {
  auto dialog = std::make_unique<COptionsDlg>();
  if (!dialog->Create(IDD_OPTIONS, nullptr)) return nullptr;
  const HWND list = ::GetDlgItem(dialog->GetSafeHwnd(), IDC_OPTIONS_CATEGORIES);
  ::SendMessage(list, LB_SETCURSEL, 1, 0);
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPTIONS_CATEGORIES, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(list));
  return dialog;
}

// The trim dialog of the sample's music, as a double click on the music list opens it.
std::unique_ptr<CDialog> TrimAudio() {
  static _AUDIO_SOURCE clip;
  clip = _AUDIO_SOURCE();
  clip.strPathName = (std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/samples/media/music.mp3").c_str();
  clip.nSourceLength = 200000;
  clip.nTrimStart = 50000;
  clip.nTrimEnd = 150000;
  auto dialog = std::make_unique<CTrimAudioDlg>(&clip, FALSE);
  if (!dialog->Create(IDD_TRIM_AUDIO, nullptr)) return nullptr;
  return dialog;
}

// A slide of a new album of the project, for the dialogs a slide's menu opens.
CDVDImage* NewSlide() {
  CDVDAlbumImage* album = GetProject()->AllocImageAlbum(nullptr);
  GetProject()->AddAlbum(album);
  auto* slide = new CDVDImage(album);
  slide->Put_strPathName(
      (std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/samples/media/beach_landscape.jpg").c_str());
  album->AddDVDImage(slide);
  return slide;
}

template <class Dialog>
std::unique_ptr<CDialog> SlideDialog(UINT id) {
  auto dialog = std::make_unique<Dialog>(NewSlide(), nullptr);
  if (!dialog->Create(id, nullptr)) return nullptr;
  return dialog;
}

const DialogCase kDialogs[] = {
    {"options", 3, Opens<COptionsDlg>(IDD_OPTIONS)},
    {"options album defaults", 3, OptionsAlbumDefaults},
    {"about", 3, Opens<CAboutDlg>(IDD_ABOUTBOX)},
    {"credits", 1, Opens<CCreditsDlg>(IDD_CREDITS)},
    {"legal notice", 1, Opens<CLegalNoticeDlg>(IDD_LEGAL_NOTICE)},
    {"new version", 1, Opens<CNewVersionDlg>(IDD_NEW_VERSION)},
    {"add folder question", 2, AddFolderQuestion},
    {"delete album question", 2, DeleteAlbumQuestion},
    {"album name", 2, AlbumName},
    {"album properties", 2, AlbumProperties},
    {"batch collect", 2, Opens<CBatchCollectDlg>(IDD_BATCH_COLLECT)},
    {"missing files", 1, MissingFiles},
    {"sound recorder", 1, Opens<CRecordSoundDlg>(IDD_RECORD_SOUND)},
    {"trim audio", 3, TrimAudio},
    {"text brush", 2, Opens<CTextBrushDlg>(IDD_TEXT_BRUSH)},
    {"random transition", 2, Opens<CRandomTransitionDlg>(IDD_RANDOM_TRANSITION, 0)},
    {"extra files", 2, Opens<CExtraFilesDlg>(IDD_EXTRA_FILES)},
    {"erase disc", 1, Opens<CEraseDiscDlg>(IDD_ERASE_DISC)},
    {"photo options", 2, [] { return SlideDialog<CPhotoOptionsDlg>(IDD_PHOTO_OPTIONS); }},
    {"transition options", 2, [] { return SlideDialog<CTransitionOptionsDlg>(IDD_TRANSITION_OPTIONS); }},
    {"error message", 1, Opens<CErrorMessageDlg>(IDD_ERROR_MESSAGE)},
    {"full screen tip", 1, Opens<CFullScreenTipDlg>(IDD_FULLSCREEN_TIP)},
    {"process error", 1, Opens<CProcessErrorDlg>(IDD_PROCESS_ERROR)},
    {"disk space warning", 1, Opens<CDiskSpaceWarningDlg>(IDD_DISK_SPACE_WARNING)},
    {"open project", 4, nullptr, [](const auto& walk) { RunFileDialog(TRUE, walk); }},
    {"save project as", 4, nullptr, [](const auto& walk) { RunFileDialog(FALSE, walk); }},
    {"colour", 4, nullptr, [](const auto& walk) { RunColorDialog(walk); }},
    {"power off countdown", 1, Opens<CPowerOffCountdownDlg>(IDD_POWER_OFF_COUNTDOWN)},
};

class DialogFocusWalkTest : public RegistryFixture, public ::testing::WithParamInterface<DialogCase> {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PrepareWindows();
    static ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (token == 0) {
      ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    }
    // The dialogs' banners and button bars come from the skins, as in the program.
    const std::string data = std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data";
    g_skinMain.Load(data.c_str(), "zel_en.xml", FALSE);
    GetSkinMinor()->Load(data.c_str(), "zel_en.xml", FALSE);
  }
  void SetUp() override {
    pictavo::shell::SetLanguageRoot(std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data");
    g_languageSettings.LangIniFile = "lang_eng.ini";
    GetProject()->NewProject();
  }
  void TearDown() override {
    if (m_dialog && ::IsWindow(m_dialog->GetSafeHwnd())) m_dialog->DestroyWindow();
    m_dialog.reset();
    pictavo::test::PumpPending();
    CWnd::DeleteTempMap();
    pictavo::shell::SetLanguageRoot("");
  }

  void Walk(const DialogCase& c, HWND dialog);

  std::unique_ptr<CDialog> m_dialog;
};

std::string Describe(HWND control) {
  char name[64] = {};
  ::GetClassName(control, name, sizeof name);
  return std::to_string(::GetDlgCtrlID(control)) + " (" + name + ")";
}

}  // namespace

// From the first tab stop round to it again: each stop is enabled and visible and draws the
// focus, and no enabled visible tab stop of the dialog is left out.
TEST_P(DialogFocusWalkTest, EveryTabStopShowsTheFocus) {
  const DialogCase& c = GetParam();
  if (c.modal) {
    bool walked = false;
    c.modal([&](HWND dialog) {
      Walk(c, dialog);
      walked = true;
    });
    EXPECT_TRUE(walked) << c.name;
    return;
  }
  m_dialog = c.open();
  ASSERT_TRUE(m_dialog != nullptr) << c.name;
  m_dialog->ShowWindow(SW_SHOW);
  pictavo::test::PumpPending();
  Walk(c, m_dialog->GetSafeHwnd());
}

void DialogFocusWalkTest::Walk(const DialogCase& c, HWND dialog) {
  const HWND first = ::GetNextDlgTabItem(dialog, nullptr, FALSE);
  ASSERT_NE(first, nullptr) << c.name << ": no tab stop at all";
  std::vector<pictavo::test::FocusStop> stops = pictavo::test::WalkTabStops(dialog, first);
  if (stops.empty() && ::GetNextDlgTabItem(dialog, first, FALSE) == first) {
    // The only stop: Tab keeps the focus on it, which it shows against no focus at all.
    ::SetFocus(nullptr);
    const std::vector<uint32_t> before = pictavo::test::PixelsAround(first);
    ::SetFocus(first);
    pictavo::test::PressTab(dialog);
    stops.push_back({::GetFocus(), ::GetDlgCtrlID(::GetFocus()),
                     ::GetFocus() == first && pictavo::test::PixelsAround(first) != before});
  }
  ASSERT_FALSE(stops.empty()) << c.name;
  EXPECT_EQ(stops.back().control, first) << c.name << ": the walk did not come back round";
  EXPECT_GE(static_cast<int>(stops.size()), c.minimumStops) << c.name;
  EXPECT_EQ(pictavo::test::StopsWithoutFocus(stops), "") << c.name;
  std::vector<HWND> reached;
  for (const auto& stop : stops) {
    reached.push_back(stop.control);
    EXPECT_TRUE(::IsWindowVisible(stop.control) && ::IsWindowEnabled(stop.control))
        << c.name << ": " << Describe(stop.control);
  }
  // Every enabled, visible tab stop of the dialog's own (its pages' included) was reached.
  std::vector<HWND> all;
  ::EnumChildWindows(
      dialog,
      [](HWND child, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  for (HWND child : all) {
    const LONG style = ::GetWindowLong(child, GWL_STYLE);
    if (!(style & WS_TABSTOP) || !::IsWindowVisible(child) || !::IsWindowEnabled(child)) continue;
    const HWND parent = ::GetParent(child);
    if (parent != dialog && !(::GetWindowLong(parent, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) continue;
    const bool inGroupReached = [&] {
      // A radio group is one stop: its chosen button stands for it.
      char name[64] = {};
      ::GetClassName(child, name, sizeof name);
      const LONG type = style & 0x0F;
      if (std::string(name) != "Button" || (type != BS_AUTORADIOBUTTON && type != BS_RADIOBUTTON))
        return false;
      for (HWND r : reached)
        if (::GetParent(r) == parent && ::GetNextDlgGroupItem(parent, r, FALSE) != r) {
          for (HWND g = ::GetNextDlgGroupItem(parent, r, FALSE); g != r;
               g = ::GetNextDlgGroupItem(parent, g, FALSE))
            if (g == child) return true;
        }
      return false;
    }();
    if (inGroupReached) continue;
    EXPECT_NE(std::find(reached.begin(), reached.end(), child), reached.end())
        << c.name << ": Tab never reached " << Describe(child);
  }
  // The first two stops focused, for a person to look at.
  CRect area;
  ::GetWindowRect(dialog, &area);
  std::string file = std::string("focus-walk-") + c.name;
  for (char& ch : file)
    if (ch == ' ') ch = '-';
  for (int n = 0; n < 2; ++n) {
    ::SetFocus(n == 0 ? first : stops.front().control);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    pictavo::test::SaveDesktopArea(area, file + "-" + std::to_string(n + 1) + ".png");
  }
  std::printf("%s: %zu stops\n", c.name, stops.size());
}

INSTANTIATE_TEST_SUITE_P(MainWindowDialogs, DialogFocusWalkTest, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });
