// The burn page's file-system and recorder pages over the project's options record: what each
// shows when it appears, what it stores when it goes, when the project turns modified, the
// settings and messages an engine change leaves, and their look (snapshots disc-page-udf.png,
// disc-page-recorder.png and disc-page-recorder-deu.png).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/BurnOptRecorder.h"
#include "disc/pages/BurnOptUDF.h"
#include "modules/data/DVDProject.h"
#include "platform/registry/Hive.h"
#include "services/AppSettings.h"
#include "services/LanguageSettings.h"
#include "shell/MainDlg.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Snapshot.h"

using namespace disctest;

namespace {

// The page's parent: counts what the pages post to it.
class Host : public CWnd {
 public:
  int engineChanged = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_BURN_ENGINE_CHANGED) ++engineChanged;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::string Text(CWnd& page, int id) {
  return pictavo::user::WindowText(::GetDlgItem(page.m_hWnd, id));
}
bool Enabled(CWnd& page, int id) {
  return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE;
}
bool Checked(CWnd& page, int id) {
  return ::IsDlgButtonChecked(page.m_hWnd, id) == BST_CHECKED;
}
void Click(CWnd& page, int id, bool check) {
  ::CheckDlgButton(page.m_hWnd, id, check ? BST_CHECKED : BST_UNCHECKED);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
}
void Select(CWnd& page, int id, int index) {
  ::SendDlgItemMessage(page.m_hWnd, id, CB_SETCURSEL, index, 0);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
}
std::string ComboText(CWnd& page, int id) {
  const HWND combo = ::GetDlgItem(page.m_hWnd, id);
  const int selected = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  if (selected < 0) return "";
  char text[256] = {};
  ::SendMessage(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
  return text;
}

class OptionPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    g_languageSettings.LangIniFile = "lang_eng.ini";
    GetProject()->NewProject();
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, "Burn page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 560, 260), nullptr, 0));
    ASSERT_TRUE(mainWindow.CreateEx(0, nullptr, "Main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    App().m_pMainWnd = &mainWindow;
    g_bNeroEngineInUse = 0;
    g_pActiveBurnEngine = nullptr;
    GetAppSettings()->Recorder = CRecorderSettings();
  }
  void TearDown() override {
    if (page != nullptr) {
      page->DestroyWindow();
      delete page;
    }
    App().m_pMainWnd = nullptr;
    mainWindow.DestroyWindow();
    host.DestroyWindow();
    pictavo::test::PumpPending();
    CWnd::DeleteTempMap();
    g_languageSettings.LangIniFile = "lang_eng.ini";
    pictavo::shell::SetLanguageRoot("");
    pictavo::registry::FlushAllHives();
  }
  // Made as the burn page makes its pages: by runtime class, as a child of the host, shown.
  template <class Page>
  Page& Make(CRuntimeClass* pageClass, const char* className, UINT templateId) {
    CRuntimeClass* runtimeClass = CRuntimeClass::FromName(className);
    EXPECT_EQ(runtimeClass, pageClass) << className;
    CObject* made = runtimeClass->CreateObject();
    page = static_cast<CPropertyPage*>(made);
    EXPECT_TRUE(page->Create(templateId, &host));
    page->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    page->ShowWindow(SW_SHOW);
    pictavo::test::PumpPending();
    return *static_cast<Page*>(page);
  }
  void Hide() {
    page->ShowWindow(SW_HIDE);
    pictavo::test::PumpPending();
  }
  void Show() {
    page->ShowWindow(SW_SHOW);
    pictavo::test::PumpPending();
  }
  int StatusBarUpdates() {
    int count = 0;
    MSG msg;
    while (::PeekMessage(&msg, mainWindow.m_hWnd, WM_UPDATE_STATUS_BAR, WM_UPDATE_STATUS_BAR, PM_REMOVE))
      ++count;
    return count;
  }
  void Snapshot(const char* name) {
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    pictavo::test::PumpPending();
    CRect r;
    page->GetWindowRect(&r);
    EXPECT_FALSE(pictavo::test::SaveDesktopArea(r, name).empty());
  }

  pictavo::test::ScratchDir folder;
  pictavo::test::ScopedEnv config{"XDG_CONFIG_HOME", (folder / "config").c_str()};
  pictavo::test::ScopedEnv home{"HOME", (folder / "home").c_str()};
  Host host;
  CWnd mainWindow;
  CPropertyPage* page = nullptr;
};

}  // namespace

TEST_F(OptionPages, FileSystemPageCutsTextsToTheirLimitsAndMarksOnlyRealChanges) {
  _DISC_FILE_SYSTEM_DATA& stored = GetProject()->GetOptionsData()->fileSystem;
  std::memset(stored.szVolumeLabel, 'L', 40);
  std::memset(stored.szPublisher, 'P', 150);
  std::memset(stored.szCopyright, 'C', 60);
  stored.bJoliet = 1;
  stored.bSaveOriginals = 0;
  stored.bSaveExtraFiles = 0;
  auto& udf = Make<CBurnOptUDF>(RUNTIME_CLASS(CBurnOptUDF), "CBurnOptUDF", IDD_BURN_OPT_UDF);
  EXPECT_EQ(Text(udf, IDC_UDF_VOLUME_LABEL), std::string(32, 'L'));
  EXPECT_EQ(Text(udf, IDC_UDF_PUBLISHER), std::string(128, 'P'));
  EXPECT_EQ(Text(udf, IDC_UDF_COPYRIGHT), std::string(37, 'C'));
  EXPECT_TRUE(Checked(udf, IDC_UDF_JOLIET));
  EXPECT_FALSE(Enabled(udf, IDC_UDF_ADD_EXTRA_FILES));
  // Typing is limited too.
  EXPECT_EQ(::SendDlgItemMessage(udf.m_hWnd, IDC_UDF_VOLUME_LABEL, EM_GETLIMITTEXT, 0, 0), 32);
  EXPECT_EQ(::SendDlgItemMessage(udf.m_hWnd, IDC_UDF_COPYRIGHT, EM_GETLIMITTEXT, 0, 0), 37);

  // Hiding stores the cut texts, which differ from the stored ones: modified.
  GetProject()->Put_bDirty(FALSE);
  Hide();
  EXPECT_EQ(std::string(stored.szVolumeLabel), std::string(32, 'L'));
  EXPECT_EQ(std::string(stored.szPublisher), std::string(128, 'P'));
  EXPECT_EQ(std::string(stored.szCopyright), std::string(37, 'C'));
  EXPECT_TRUE(GetProject()->Get_bDirty());

  // Shown and hidden again without a change: untouched.
  GetProject()->Put_bDirty(FALSE);
  Show();
  Hide();
  EXPECT_FALSE(GetProject()->Get_bDirty());

  // A label typed in other case is a change; so is a flag; a save request stores at once.
  Show();
  udf.SetDlgItemText(IDC_UDF_VOLUME_LABEL, std::string(32, 'l').c_str());
  udf.SendMessage(WM_PREPARE_PROJECT_SAVE, 0, 0);
  EXPECT_EQ(std::string(stored.szVolumeLabel), std::string(32, 'l'));
  EXPECT_TRUE(GetProject()->Get_bDirty());
}

// The label box holds what the disc's volume id stores: 32 bytes of UTF-8, which are sixteen
// Hebrew letters; a letter that does not fit is refused whole, never kept in half, and the label
// stored is the one shown.
TEST_F(OptionPages, FileSystemPageTakesAHebrewLabelInWholeLetters) {
  const std::string alef = "\xD7\x90", bet = "\xD7\x91";
  const auto times = [](const std::string& letter, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += letter;
    return text;
  };
  const struct {
    const char* name;
    std::string typed;
    std::string kept;
  } kCases[] = {
      {"seventeen letters", times(alef, 17), times(alef, 16)},
      {"a blank before the last letter", times(alef, 15) + " " + bet, times(alef, 15) + " "},
      {"a Latin letter first", "a" + times(bet, 16), "a" + times(bet, 15)},
      {"sixteen letters", times(bet, 16), times(bet, 16)},
  };
  auto& udf = Make<CBurnOptUDF>(RUNTIME_CLASS(CBurnOptUDF), "CBurnOptUDF", IDD_BURN_OPT_UDF);
  const HWND box = ::GetDlgItem(udf.m_hWnd, IDC_UDF_VOLUME_LABEL);
  ASSERT_NE(box, nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Show();
    ::SetWindowText(box, "");
    ::SetFocus(box);
    // Typed letter by letter, each as the keyboard gives it: one code point.
    for (size_t at = 0; at < c.typed.size();) {
      const auto lead = static_cast<unsigned char>(c.typed[at]);
      const size_t length = lead < 0x80 ? 1 : 2;
      const char32_t code =
          length == 1 ? lead : ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(c.typed[at + 1]) & 0x3Fu);
      ::SendMessage(box, WM_CHAR, code, 0);
      at += length;
    }
    EXPECT_EQ(Text(udf, IDC_UDF_VOLUME_LABEL), c.kept);
    Hide();
    EXPECT_EQ(std::string(GetProject()->GetOptionsData()->fileSystem.szVolumeLabel), c.kept);
  }
}

TEST_F(OptionPages, FileSystemPageExtraFilesCheckEnablesTheButtonAndUpdatesTheSizeEstimate) {
  std::strcpy(GetProject()->GetOptionsData()->fileSystem.szVolumeLabel, "HOLIDAY_2026");
  std::strcpy(GetProject()->GetOptionsData()->fileSystem.szPublisher, "Ann & Bob Example");
  std::strcpy(GetProject()->GetOptionsData()->fileSystem.szCopyright, "(c) 2026 Ann & Bob");
  GetProject()->GetOptionsData()->fileSystem.bSaveExtraFiles = 1;
  auto& udf = Make<CBurnOptUDF>(RUNTIME_CLASS(CBurnOptUDF), "CBurnOptUDF", IDD_BURN_OPT_UDF);
  EXPECT_TRUE(Enabled(udf, IDC_UDF_ADD_EXTRA_FILES));
  StatusBarUpdates();
  Snapshot("disc-page-udf.png");

  GetProject()->Put_bDirty(FALSE);
  Click(udf, IDC_UDF_SAVE_EXTRA_FILES, false);
  EXPECT_FALSE(Enabled(udf, IDC_UDF_ADD_EXTRA_FILES));
  EXPECT_EQ(GetProject()->GetOptionsData()->fileSystem.bSaveExtraFiles, 0);
  EXPECT_TRUE(GetProject()->Get_bDirty());
  EXPECT_EQ(StatusBarUpdates(), 1);

  Click(udf, IDC_UDF_SAVE_ORIGINALS, true);
  EXPECT_EQ(GetProject()->GetOptionsData()->fileSystem.bSaveOriginals, 1);
  EXPECT_EQ(StatusBarUpdates(), 1);
}

TEST_F(OptionPages, RecorderPageLoadAndSaveRules) {
  _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
  options.nCopies = 0;
  options.nSimulateWriting = 0;
  options.nSpeedIndex = 4;
  options.bBurnProof = 1;
  options.nDriverMode = 1;
  GetProject()->SetOutputDiscFormat(0);  // DVD
  GetProject()->Put_bDirty(FALSE);
  auto& recorder =
      Make<CBurnOptRecorder>(RUNTIME_CLASS(CBurnOptRecorder), "CBurnOptRecorder", IDD_BURN_OPT_RECORDER);

  // Copies of 0 show and store 1; the DVD list shows the speed chosen before.
  EXPECT_EQ(Text(recorder, IDC_REC_COPIES), "1");
  EXPECT_EQ(options.nCopies, 1);
  // The arrows step between 1 and 100: no 0 copies.
  int lowest = -1, highest = -1;
  ::SendDlgItemMessage(recorder.m_hWnd, IDC_REC_COPIES_SPIN, UDM_GETRANGE32,
                       reinterpret_cast<WPARAM>(&lowest), reinterpret_cast<LPARAM>(&highest));
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 100);
  EXPECT_EQ(ComboText(recorder, IDC_REC_SPEED), "Max Speed");
  EXPECT_EQ(::SendDlgItemMessage(recorder.m_hWnd, IDC_REC_SPEED, CB_GETCOUNT, 0, 0), 5);
  EXPECT_TRUE(Checked(recorder, IDC_REC_SIMULATE));
  EXPECT_FALSE(Checked(recorder, IDC_REC_WRITE));
  EXPECT_TRUE(Checked(recorder, IDC_REC_BURN_PROOF));
  EXPECT_EQ(ComboText(recorder, IDC_REC_DRIVER_MODE), "Windows Native");
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(recorder.m_hWnd, IDC_REC_VCD_MODE)));
  EXPECT_TRUE(Checked(recorder, IDC_REC_INTERNAL_ENGINE));

  // Past the top the box shows the most copies at once; emptied and left, the last number.
  recorder.SetDlgItemText(IDC_REC_COPIES, "500");
  EXPECT_EQ(Text(recorder, IDC_REC_COPIES), "100");
  recorder.SetDlgItemText(IDC_REC_COPIES, "");
  recorder.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REC_COPIES, EN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(::GetDlgItem(recorder.m_hWnd, IDC_REC_COPIES)));
  EXPECT_EQ(Text(recorder, IDC_REC_COPIES), "100");
  EXPECT_EQ(options.nCopies, 100);
  // Copies typed as -3 are stored as 1; "Write Disc" stores 1; the speed chosen is kept.
  recorder.SetDlgItemText(IDC_REC_COPIES, "-3");
  ::CheckRadioButton(recorder.m_hWnd, IDC_REC_SIMULATE, IDC_REC_WRITE, IDC_REC_WRITE);
  ::SendDlgItemMessage(recorder.m_hWnd, IDC_REC_SPEED, CB_SETCURSEL, 3, 0);
  Hide();
  EXPECT_EQ(options.nCopies, 1);
  EXPECT_EQ(options.nSimulateWriting, 1);
  EXPECT_EQ(options.nSpeedIndex, 3);
  // Showing the tab again keeps the chosen speed, in the combo and in what the burn reads.
  Show();
  EXPECT_EQ(ComboText(recorder, IDC_REC_SPEED), "8x (11080 kb/s)");
  Hide();
  EXPECT_EQ(options.nSpeedIndex, 3);
  // A reloaded project keeps its own speed; a format change takes the new list's default.
  options.nSpeedIndex = 2;
  recorder.RefillSpeedList(FALSE);
  EXPECT_EQ(ComboText(recorder, IDC_REC_SPEED), "4x (5540 kb/s)");
  EXPECT_EQ(options.nSpeedIndex, 2);
  recorder.SetDlgItemText(IDC_REC_COPIES, "3");
  recorder.SendMessage(WM_PREPARE_PROJECT_SAVE, 0, 0);
  EXPECT_EQ(options.nCopies, 3);
  // The recorder page keeps values in the project's record without marking it modified.
  EXPECT_FALSE(GetProject()->Get_bDirty());

  // A Video-CD project gets the CD list; the burn page's refill stores its default.
  GetProject()->SetOutputDiscFormat(1);
  recorder.RefillSpeedList();
  Show();
  EXPECT_EQ(ComboText(recorder, IDC_REC_SPEED), "Max. Speed");
  EXPECT_EQ(::SendDlgItemMessage(recorder.m_hWnd, IDC_REC_SPEED, CB_GETCOUNT, 0, 0), 7);
  GetProject()->SetOutputDiscFormat(2);
  options.nSpeedIndex = 5;
  recorder.RefillSpeedList();
  EXPECT_EQ(options.nSpeedIndex, 0);
  GetProject()->SetOutputDiscFormat(0);
  recorder.RefillSpeedList();
  EXPECT_EQ(options.nSpeedIndex, 1);
}

TEST_F(OptionPages, RecorderPageEngineChangesReachTheSettingsAndTheBurnPage) {
  auto& recorder =
      Make<CBurnOptRecorder>(RUNTIME_CLASS(CBurnOptRecorder), "CBurnOptRecorder", IDD_BURN_OPT_RECORDER);
  Snapshot("disc-page-recorder.png");

  // "ASPI Driver" is written at once and restarts the engines through the burn page.
  Select(recorder, IDC_REC_DRIVER_MODE, 2);
  pictavo::test::PumpPending();
  EXPECT_EQ(host.engineChanged, 1);
  EXPECT_EQ(GetProject()->GetOptionsData()->nDriverMode, 2);
  CRecorderSettings stored;
  stored.Load();
  EXPECT_EQ(stored.DriverMode, 2);

  // The engine choice is kept for the burn page, which writes it.
  Select(recorder, IDC_REC_ENGINE_CHOICE, 1);
  pictavo::test::PumpPending();
  EXPECT_EQ(host.engineChanged, 2);
  EXPECT_EQ(GetAppSettings()->Recorder.nTalvaneBurningEngine, 1);

  // Unchecking the internal engine disables its controls and lets the burn page try Nero.
  Click(recorder, IDC_REC_INTERNAL_ENGINE, false);
  pictavo::test::PumpPending();
  EXPECT_EQ(host.engineChanged, 3);
  for (int id : {IDC_REC_ENGINE_CHOICE, IDC_REC_DRIVER_MODE, IDC_REC_DRIVER_MODE_LABEL})
    EXPECT_FALSE(Enabled(recorder, id)) << id;
  stored.Load();
  EXPECT_EQ(stored.bInterBurningEngine, 0);

  // Nero did not start: the page is forced back to the internal engine.
  recorder.ForceInternalEngine();
  EXPECT_TRUE(Checked(recorder, IDC_REC_INTERNAL_ENGINE));
  EXPECT_FALSE(Enabled(recorder, IDC_REC_INTERNAL_ENGINE));
  recorder.ReloadEngineChoice();
  for (int id : {IDC_REC_ENGINE_CHOICE, IDC_REC_DRIVER_MODE, IDC_REC_DRIVER_MODE_LABEL})
    EXPECT_TRUE(Enabled(recorder, id)) << id;
  EXPECT_EQ(ComboText(recorder, IDC_REC_DRIVER_MODE), "ASPI Driver");

  // With Nero in use the internal engine's controls are off.
  g_bNeroEngineInUse = 1;
  recorder.SyncEngineControls();
  EXPECT_FALSE(Checked(recorder, IDC_REC_INTERNAL_ENGINE));
  EXPECT_FALSE(Enabled(recorder, IDC_REC_ENGINE_CHOICE));
  g_bNeroEngineInUse = 0;
}

TEST_F(OptionPages, PagesTranslateThemselvesAgainOnALanguageSwitch) {
  GetProject()->GetOptionsData()->nSpeedIndex = 1;
  auto& recorder =
      Make<CBurnOptRecorder>(RUNTIME_CLASS(CBurnOptRecorder), "CBurnOptRecorder", IDD_BURN_OPT_RECORDER);
  Select(recorder, IDC_REC_DRIVER_MODE, 2);
  EXPECT_EQ(Text(recorder, IDC_REC_WRITE), "Write Disc");
  g_languageSettings.LangIniFile = "lang_deu.ini";
  recorder.SendMessage(WM_LANGUAGE_CHANGED, 0, 0);
  EXPECT_EQ(Text(recorder, IDC_REC_WRITE), "Disc beschreiben");
  EXPECT_EQ(ComboText(recorder, IDC_REC_DRIVER_MODE), "ASPI-Treiber");        // the choice stays
  EXPECT_EQ(ComboText(recorder, IDC_REC_SPEED), "2(2.4)x (2770/3324 kb/s)");  // speeds are not translated
  Snapshot("disc-page-recorder-deu.png");
}
