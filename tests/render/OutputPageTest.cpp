// The output page and its encode options page: where the page sits, the folder checks, the
// options a user edits in the property list reaching the profile the encoder uses, and the
// create-output command refusing to run twice at once and refusing an unusable folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/ProjectFileCheck.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/data/SingleFlag.h"
#include "modules/log/Log.h"
#include "platform/com/OleAuto.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/ScriptPlayer.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/mfc/WinApp.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "render/AlbumVideoProfilePage.h"
#include "render/EncodeVideoDlg.h"
#include "render/OutputPageRules.h"
#include "render/PhotoCache.h"
#include "services/AppSettings.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/ShellMessages.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"
#include "shell/SlideshowApp.h"
#include "tests/render/RenderFixtures.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Canvas.h"
#include "tests/support/FaultShare.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/OtherAccount.h"
#include "tests/support/PngPicture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/Snapshot.h"
#include "toolkit/core/PlxProp.h"
#include "toolkit/core/PlxPropList.h"

namespace fs = std::filesystem;
using pictavo::test::PumpPending;

TEST(OutputPageRules, EmbeddedPageIsCentredAndRaised) {
  struct Case {
    SIZE client, page;
    POINT pos;
  };
  const Case kCases[] = {
      {{700, 500}, {600, 400}, {50, 30}},  // 100 taller: 50, raised by 20
      {{700, 430}, {600, 400}, {50, 15}},  // 30 taller: 15, not raised
      {{700, 440}, {600, 400}, {50, 20}},  // exactly 20 stays
      {{500, 300}, {600, 400}, {-50, 0}},  // taller page: top, x unclamped
      {{601, 461}, {600, 400}, {0, 10}},   // truncated halves: 30 - 20
  };
  for (const Case& c : kCases) {
    const POINT pos = output_page::EmbeddedPagePos(c.client, c.page);
    EXPECT_EQ(pos.x, c.pos.x) << c.client.cx << "x" << c.client.cy;
    EXPECT_EQ(pos.y, c.pos.y) << c.client.cx << "x" << c.client.cy;
  }
}

TEST(OutputPageRules, FolderOpenedAfterTheOutput) {
  struct Case {
    int type;
    const char* output;
    const char* group;
    const char* folder;
  };
  const Case kCases[] = {
      {5, "/v", "MP4", "/v/MP4/"},
      {5, "/v/", "MP4/", "/v/MP4/"},
      {5, "/v\\", nullptr, "/v\\"},
      {5, "/v", nullptr, "/v/"},
      {3, "/v", "MP4", "/tmp/p/Bluray_Folder/"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(std::string(output_page::OutputFolderOf(c.type, "/tmp/p", c.output, c.group)), c.folder);
}

TEST(OutputPageRules, AnEditedValueIsTakenTrimmedAndCutUnlessOnlyItsCaseChanged) {
  struct Case {
    const char* current;
    int maxLength;
    const char* typed;
    const char* stored;
    BOOL changed;
  };
  const Case kCases[] = {
      {"800", 0, " 1200 ", "1200", TRUE},
      {"libx264", 0, "LIBX264", "libx264", FALSE},
      {"1280x720", 7, "1920x1080", "1920x10", TRUE},
      {"a", 3, "\xC3\xA9\xC3\xA9", "\xC3\xA9", TRUE},  // never half a character
      {"48000", 5, "44100", "44100", TRUE},
  };
  for (const Case& c : kCases) {
    _AV_OUTPUT_OPTION option;
    option.strValue = c.current;
    option.nMaxLength = c.maxLength;
    EXPECT_EQ(output_page::TakeOptionText(option, c.typed), c.changed) << c.typed;
    EXPECT_EQ(std::string(option.strValue), c.stored) << c.typed;
  }
}

TEST(OutputPageRules, ATypedVideoSizeIsTwoSidesFrom16To8192) {
  const struct {
    const char* typed;
    bool usable;
  } kCases[] = {
      {"1280x720", true},
      {"16x16", true},
      {"8192X8192", true},
      {"1281x721", true},
      {"0x0", false},
      {"abc", false},
      {"1280x7201280x960", false},
      {"15x720", false},
      {"1280x8193", false},
      {"1280x", false},
      {"x720", false},
      {"-640x480", false},
      {"640 x480", false},
      {"99999999999x1", false},
  };
  for (const auto& c : kCases) {
    const std::string problem(output_page::VideoSizeProblem(c.typed));
    EXPECT_EQ(problem.empty(), c.usable) << c.typed << ": " << problem;
    if (!c.usable) EXPECT_NE(problem.find(c.typed), std::string::npos) << problem;
  }
}

// The codec's own limits are checked on the size the encoder gets (a multiple of 4 across, even
// down); a codec without limits of its own takes any usable size.
TEST(OutputPageRules, ATypedVideoSizeIsOneTheProfilesCodecTakes) {
  const struct {
    const char* typed;
    const char* codec;
    bool usable;
  } kCases[] = {
      {"176x144", "h263", true},         {"1408x1152", "H263", true},   {"175x143", "h263", true},
      {"320x240", "h263", false},        {"176x146", "h263", false},    {"320x240", "libx264", true},
      {"8192x4320", "mpeg4", false},     {"8188x4320", "mpeg4", true},  {"4096x2160", "mpeg2video", false},
      {"4100x2160", "mpeg2video", true}, {"8192x8192", "libvpx", true},
  };
  for (const auto& c : kCases) {
    const std::string problem(output_page::VideoSizeProblem(c.typed, c.codec));
    EXPECT_EQ(problem.empty(), c.usable) << c.typed << " " << c.codec << ": " << problem;
    if (!c.usable) EXPECT_NE(problem.find(c.typed), std::string::npos) << problem;
  }
}

TEST(OutputPageRules, TheExpectedSizeIsTheRatesTimesTheLengthAndATenth) {
  struct Case {
    ULONGLONG seconds;
    int video, audio;  // kbit/s
    ULONGLONG bytes;
  };
  const Case cases[] = {{60, 2000, 128, 17556000}, {0, 2000, 128, 0}, {10, -5, 128, 176000}, {3600, 0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(output_page::ExpectedOutputBytes(c.seconds, c.video, c.audio), c.bytes) << c.seconds << " s";
}

TEST(OutputPageRules, AFolderThatCannotTakeFilesSaysWhy) {
  pictavo::test::ScratchDir dir;
  EXPECT_EQ(std::string(output_page::OutputFolderProblem((dir / "new/deeper").c_str())), "");
  EXPECT_TRUE(fs::is_directory(dir / "new/deeper"));
  EXPECT_TRUE(fs::is_empty(dir / "new/deeper"));  // the probe file is gone
  std::ofstream(dir / "file") << "x";
  EXPECT_EQ(std::string(output_page::OutputFolderProblem((dir / "file/out").c_str())),
            "A file of that name is in the way.");
  EXPECT_NE(std::string(output_page::OutputFolderProblem("/proc/self/out")), "");
  EXPECT_NE(std::string(output_page::OutputFolderProblem("")), "");
}

// A folder typed inside one the user may not enter, or on a share that answers an I/O error:
// said in words, and the program goes on (the look at such a folder used to throw and end it).
TEST(OutputPageRules, AFolderThatCannotBeLookedAtSaysWhy) {
  pictavo::test::FaultShare share;
  ASSERT_TRUE(share.Mounted());
  share.Set(pictavo::test::FaultShare::Fault::kEio, true);
  EXPECT_NE(std::string(output_page::OutputFolderProblem((share / "Videos/MP4").c_str())), "");
  share.Set(pictavo::test::FaultShare::Fault::kEio, false);
  if (::geteuid() != 0) GTEST_SKIP() << "a folder closed to the user is made by root";
  // As another account sees a folder of root's it may not enter: in a child that has become it.
  pictavo::test::ScratchDir dir;
  const std::string locked = dir / "locked";
  fs::create_directories(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0700), 0);
  int said[2];
  ASSERT_EQ(::pipe(said), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(said[0]);
    if (pictavo::test::BecomeAccount(65534) != 0) ::_exit(77);
    const std::string text(output_page::OutputFolderProblem((locked + "/Videos").c_str()).GetString());
    (void)!::write(said[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(said[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  ::close(said[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the system refused another account";
  EXPECT_EQ(text, "You have no permission to write there.");
}

namespace {

std::string Source(const std::string& part) {
  const char* source = std::getenv("PICTAVO_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/" + part;
}

class OutputPageTest : public shelltest::RegistryFixture {
 protected:
  static void SetUpTestSuite() {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
    InitCommonControls();
    pictavo::shell::SetLanguageRoot(Source("data"));
    g_skinMinor.Load(Source("data").c_str(), "zel_en.xml", FALSE);
    g_skinMain.Load(Source("data").c_str(), "zel_en.xml", FALSE);
    if (AfxGetApp()->m_pszAppName == nullptr) AfxGetApp()->m_pszAppName = strdup("Output Test");
  }

  void SetUp() override {
    m_log = folder / "zel.log";
    OpenLogFile(m_log.c_str());
    CDVDProject::g_m_strAppTempPathBase = (folder / "base").c_str();
    m_manager = CDVDProject::GetAVOutputProfileManager();
    m_manager->SetProfileFolder((rendertest::ProgramFolder() + "/profile_en").c_str());
    ASSERT_TRUE(m_manager->InitProfileManager(0, nullptr, nullptr));
    GetProject()->NewProject();
    GetProject()->SetEmOutputType(DVD_OUTPUT_PROFILE_GROUP);
    GetAppSettings()->AVOutputProfile.OutputFolder = (folder / "out").c_str();
    ASSERT_TRUE(
        m_owner.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), "",
                         WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 700, 480), nullptr, 0));
    ASSERT_TRUE(m_page.Create(IDD_ALBUM_VIDEO_PROFILE, &m_owner));
    m_page.ShowWindow(SW_SHOW);
    PumpPending();
  }

  void TearDown() override {
    pictavo::display::StopScript();
    m_page.DestroyWindow();
    m_owner.DestroyWindow();
    PumpPending();
    GetProject()->NewProject();
    GetAppSettings()->AVOutputProfile.OutputFolder.Empty();
  }

  // Plays `script` while the calling thread goes on; a script that cannot go on ends every
  // dialog of this thread and leaves its reason in m_scriptFailure.
  void Script(const std::string& script) {
    std::vector<pictavo::display::ScriptStep> steps;
    pictavo::display::ScriptError error;
    ASSERT_TRUE(pictavo::display::ParseScript(script, &steps, &error)) << error.message;
    pictavo::display::ScriptOptions options;
    options.name = "output-page-test";
    options.onFailure = [this](const std::string& message) {
      m_scriptFailure = message;
      pictavo::test::EndThreadModalLoops(IDABORT);
    };
    ASSERT_TRUE(pictavo::display::PlayScript(std::move(steps), std::move(options)));
  }

  std::vector<std::string> Log() {
    pictavo::log::Flush();
    std::vector<std::string> lines;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line.size() > 24 ? line.substr(24) : line);
    return lines;
  }
  int LogCount(const std::string& text) {
    const std::vector<std::string> lines = Log();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  // The property showing an option, by its name.
  CPlxProp* Property(const char* name) {
    CPlxPropList* list = m_page.GetOptionsPage().GetPropList();
    for (int g = 0; g < list->GetPropertyCount(); ++g)
      for (int i = 0; i < list->GetProperty(g)->GetSubItemsCount(); ++i)
        if (list->GetProperty(g)->GetSubItem(i)->GetName() == name)
          return list->GetProperty(g)->GetSubItem(i);
    return nullptr;
  }

  // Types `text` into the property's in-place editor, as a user does, and leaves it open.
  void TypeInto(CPlxProp* prop, const char* text) {
    CPlxPropList* list = m_page.GetOptionsPage().GetPropList();
    list->SetCurSel(prop);
    ASSERT_TRUE(list->BeginEditItem(prop, nullptr));
    HWND editor = ::GetDlgItem(list->GetSafeHwnd(), CPlxProp::kEditorId);
    ASSERT_NE(editor, nullptr);
    ::SetWindowText(editor, text);
  }

  CAVOutputProfileManager* m_manager = nullptr;
  CWnd m_owner;
  CAlbumVideoProfilePage m_page;
  std::string m_log;
  std::string m_scriptFailure;
};

}  // namespace

TEST_F(OutputPageTest, ShowsTheGroupsTheActiveProfileAndItsOptions) {
  CSkinComboBox& formats = m_page.GetFormatList();
  ASSERT_EQ(formats.GetCount(), m_manager->GetGroupCount());
  ASSERT_GT(formats.GetCount(), CAVOutputProfileManager::kDefaultActiveGroup);
  EXPECT_EQ(formats.GetCurSel(), CAVOutputProfileManager::kDefaultActiveGroup);
  EXPECT_EQ(m_page.GetOptionsPage().GetCurrentProfile(), m_manager->Get_pActiveAVOutputProfile());
  ASSERT_NE(Property("Video Bit Rate (kbit/s)"), nullptr);
  ASSERT_NE(Property("Channels"), nullptr);
  EXPECT_FALSE(Property("Video Codec")->IsEnabled());  // read-only options are shown disabled
  CRect rc;
  m_owner.GetWindowRect(&rc);
  const std::string shot = pictavo::test::SaveDesktopArea(rc, "output-page.png");
  EXPECT_FALSE(shot.empty());
}

// The Parameters list on the white page: its scroll bar drawn (not painted over by the list) and
// a border on all four sides.
TEST_F(OutputPageTest, TheParametersListShowsItsScrollBarAndAllFourBorders) {
  CPlxPropList* list = m_page.GetOptionsPage().GetPropList();
  CWnd* bar = list->GetDlgItem(CPlxPropList::kScrollBarId);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsWindowVisible()) << "the options need more rows than the list shows";
  CRect outer, barRect;
  list->GetWindowRect(&outer);
  bar->GetWindowRect(&barRect);
  ASSERT_GT(barRect.Width(), 0);
  const std::string shot = pictavo::test::SaveDesktopArea(outer, "output-parameters-list.png");
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture)) << shot;
  auto white = [&](int x, int y) { return picture.At(x - outer.left, y - outer.top) == RGB(255, 255, 255); };
  int whiteInBar = 0;
  for (int y = barRect.top; y < barRect.bottom; ++y)
    for (int x = barRect.left; x < barRect.right; ++x) whiteInBar += white(x, y) ? 1 : 0;
  EXPECT_LT(whiteInBar, barRect.Width() * barRect.Height() / 4) << "the scroll bar is not drawn";
  int whiteOnEdges[4] = {};  // left, top, right, bottom
  for (int y = outer.top + 1; y < outer.bottom - 1; ++y) {
    whiteOnEdges[0] += white(outer.left, y) ? 1 : 0;
    whiteOnEdges[2] += white(outer.right - 1, y) ? 1 : 0;
  }
  for (int x = outer.left + 1; x < outer.right - 1; ++x) {
    whiteOnEdges[1] += white(x, outer.top) ? 1 : 0;
    whiteOnEdges[3] += white(x, outer.bottom - 1) ? 1 : 0;
  }
  for (int side = 0; side < 4; ++side) EXPECT_EQ(whiteOnEdges[side], 0) << "edge " << side;
}

// Tab from the format list through the page's controls and back: every control that takes the
// focus shows it, the parameters list too while none of its rows is chosen.
TEST_F(OutputPageTest, EveryTabStopShowsTheFocus) {
  const HWND formats = m_page.GetFormatList().m_hWnd;
  const HWND list = m_page.GetOptionsPage().GetPropList()->GetSafeHwnd();
  const std::vector<pictavo::test::FocusStop> stops = pictavo::test::WalkTabStops(m_page.m_hWnd, formats);
  ASSERT_FALSE(stops.empty());
  EXPECT_EQ(stops.back().control, formats) << "the walk did not come back to the format list";
  EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](const auto& stop) { return stop.control == list; }))
      << "Tab never reached the parameters list";
  EXPECT_EQ(pictavo::test::StopsWithoutFocus(stops), "");
  for (const auto& stop : stops)
    EXPECT_TRUE(::IsWindowVisible(stop.control) && ::IsWindowEnabled(stop.control)) << stop.id;
  ::SetFocus(list);
  CRect area;
  ::GetWindowRect(list, &area);
  ::RedrawWindow(m_owner.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  pictavo::test::SaveDesktopArea(area, "output-parameters-focused.png");
}

// The wheel over the parameters list scrolls it without a click in it first.
TEST_F(OutputPageTest, TheWheelScrollsTheParametersListUnderThePointer) {
  CPlxPropList* list = m_page.GetOptionsPage().GetPropList();
  ASSERT_GT(list->GetScrollTotal(), 0) << "the options need more rows than the list shows";
  m_page.GetOptionsPage().GetDlgItem(IDC_OUTPUT_FOLDER)->SetFocus();
  CRect rect;
  list->GetWindowRect(&rect);
  pictavo::user::InjectMouseMove(rect.CenterPoint());
  PumpPending();
  EXPECT_EQ(list->GetFirstVisibleRow(), 0);
  pictavo::user::InjectMouseWheel(-WHEEL_DELTA);
  PumpPending();
  EXPECT_GT(list->GetFirstVisibleRow(), 0);
  pictavo::user::InjectMouseMove(POINT{1020, 760});
  PumpPending();
}

// The folder buttons hold their German labels whole ("Durchsuchen..." is the longest).
TEST_F(OutputPageTest, TheFolderButtonsHoldTheirGermanLabels) {
  const HWND page = m_page.GetOptionsPage().GetSafeHwnd();
  const std::pair<int, const char*> labels[] = {{1195, "Durchsuchen..."},
                                                {1196,
                                                 "\xC3\x96"
                                                 "ffnen..."}};
  for (const auto& [id, label] : labels) {
    HWND button = ::GetDlgItem(page, id);
    ASSERT_NE(button, nullptr) << id;
    RECT client{};
    ::GetClientRect(button, &client);
    HDC dc = ::GetDC(button);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(button, WM_GETFONT, 0, 0)));
    RECT text{0, 0, 0, 0};
    ::DrawText(dc, label, -1, &text, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(button, dc);
    // The button's edges and its focus frame take three pixels a side.
    EXPECT_LE(text.right - text.left + 6, client.right) << label;
  }
}

// The pointer resting on the Create button brings up its tip.
TEST_F(OutputPageTest, TheCreateButtonHasATip) {
  CCoolButtonBar* bar = m_page.GetButtonBar();
  ASSERT_NE(bar, nullptr);
  CRect rc;
  bar->GetWindowRect(&rc);
  pictavo::user::InjectMouseMove(rc.CenterPoint());
  auto tipShown = [] {
    HWND tip = ::FindWindow("PictavoButtonTip", nullptr);
    char text[128] = {};
    if (tip != nullptr) ::GetWindowText(tip, text, sizeof text);
    return tip != nullptr && ::IsWindowVisible(tip) && text[0] != '\0';
  };
  EXPECT_TRUE(pictavo::test::PumpUntil(tipShown, 10000, 50)) << "no tip on the Create button";
  pictavo::user::InjectMouseMove(POINT{1020, 760});
  PumpPending();
}

TEST_F(OutputPageTest, TheDroppedFormatListShowsEveryNameAndPictureWhole) {
  CSkinComboBox& formats = m_page.GetFormatList();
  formats.ShowDropDown(TRUE);
  pictavo::test::PumpPending();
  EXPECT_TRUE(formats.GetDroppedState());
  CRect field, list;
  formats.GetWindowRect(&field);
  formats.GetDroppedControlRect(&list);
  const std::string shot = pictavo::test::SaveDesktopArea(
      CRect(field.left - 4, field.top - 4, std::max(list.right, field.right) + 4, list.bottom + 4),
      "output-format-list.png");
  EXPECT_FALSE(shot.empty());
  formats.ShowDropDown(FALSE);

  // Each row holds its 30-pixel picture, and the open list the whole of the longest name.
  EXPECT_GE(formats.GetItemHeight(0), 32);
  const COLORREF back = GetSkinMinor()->GetOutputFormatGroups().m_clrBk;
  const int room = list.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 2;
  for (int i = 0; i < formats.GetCount(); ++i) {
    pictavo::test::Canvas canvas(1000, 32, back);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = static_cast<UINT>(i);
    item.itemData = formats.GetItemData(i);
    item.hDC = canvas.Dc();
    item.rcItem = {0, 0, 1000, 32};
    formats.DrawItem(&item);
    const pictavo::test::Ink name = pictavo::test::InkIn(canvas, RECT{54, 0, 1000, 32}, back);
    ASSERT_FALSE(name.Empty()) << i;
    EXPECT_LT(name.right, room) << "item " << i << " is cut in the open list";
  }
}

TEST_F(OutputPageTest, EditedOptionsAreWrittenBackToTheProfileTheEncoderUses) {
  struct Case {
    const char* name;
    const char* typed;
    int option;
    const char* stored;
  };
  const Case kCases[] = {
      {"Video Bit Rate (kbit/s)", " 1200 ", AVOPT_VIDEO_BITRATE, "1200"},
      {"Video Size", "640x360", AVOPT_VIDEO_SIZE, "640x360"},
      {"Sample Rate (Hz)", "44100", AVOPT_AUDIO_SAMPLERATE, "44100"},
  };
  CAVOutputProfile* profile = m_manager->Get_pActiveAVOutputProfile();
  ASSERT_NE(profile, nullptr);
  for (const Case& c : kCases) {
    CPlxProp* prop = Property(c.name);
    ASSERT_NE(prop, nullptr) << c.name;
    TypeInto(prop, c.typed);
    // "Burn now" commits the open edit with the output folder before the encoding starts.
    EXPECT_EQ(m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0), 1);
    EXPECT_EQ(std::string(profile->GetOption(c.option)->strValue), c.stored) << c.name;
  }
  // A letter-case change only is no change.
  TypeInto(Property("Video Size"), "640X360");
  m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0);
  EXPECT_EQ(std::string(profile->GetOption(AVOPT_VIDEO_SIZE)->strValue), "640x360");

  // Refilling with the same active profile keeps the edits; the encoder's command carries them.
  m_page.GetOptionsPage().SendMessage(WM_REFILL_OUTPUT_PROFILES, 0, 0);
  EXPECT_EQ(std::string(profile->GetOption(AVOPT_VIDEO_BITRATE)->strValue), "1200");
  const std::vector<std::string> args =
      CEncodeVideoDlg::BuildFfmpegCommand(*profile, "A", TRUE, "/tmp/a.mp4");
  const std::string line = [&] {
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    return joined;
  }();
  EXPECT_NE(line.find("-b:v 1200k"), std::string::npos) << line;
  EXPECT_NE(line.find("640x360"), std::string::npos) << line;
  EXPECT_NE(line.find("-ar 44100"), std::string::npos) << line;

  // Another profile of the group starts from its file's values.
  CComboBox* profiles = static_cast<CComboBox*>(m_page.GetOptionsPage().GetDlgItem(IDC_PROFILE_LIST));
  ASSERT_GT(profiles->GetCount(), 1);
  const int other = profiles->GetCurSel() == 0 ? 1 : 0;
  profiles->SetCurSel(other);
  m_page.GetOptionsPage().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROFILE_LIST, CBN_SELCHANGE),
                                      reinterpret_cast<LPARAM>(profiles->GetSafeHwnd()));
  EXPECT_EQ(m_manager->Get_pActiveAVOutputProfile(), profiles->GetItemDataPtr(other));
  EXPECT_EQ(m_page.GetOptionsPage().GetCurrentProfile(), profiles->GetItemDataPtr(other));
}

// A value pasted into the bit rate's cell (Ctrl+V over its selected value, as a user does) replaces
// the selection and is held to the cell's digits: a frame size on the clipboard is refused and the
// encoder keeps the rate shown, never "1280x7204000" cut to something else.
TEST_F(OutputPageTest, APasteIntoTheBitRateReplacesItOrIsRefused) {
  CAVOutputProfile* profile = m_manager->Get_pActiveAVOutputProfile();
  ASSERT_NE(profile, nullptr);
  const struct {
    const char* clipboard;
    const char* stored;  // null: the rate before the paste
  } kCases[] = {{"1280x720", nullptr}, {"3500", "3500"}, {"2 500", nullptr}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.clipboard);
    const std::string before(profile->GetOption(AVOPT_VIDEO_BITRATE)->strValue);
    CPlxProp* prop = Property("Video Bit Rate (kbit/s)");
    ASSERT_NE(prop, nullptr);
    CPlxPropList* list = m_page.GetOptionsPage().GetPropList();
    list->SetCurSel(prop);
    ASSERT_TRUE(list->BeginEditItem(prop, nullptr));
    const HWND editor = ::GetDlgItem(list->GetSafeHwnd(), CPlxProp::kEditorId);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(OpenClipboard(editor));
    EmptyClipboard();
    const size_t n = std::strlen(c.clipboard) + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(memory), c.clipboard, n);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
    ::SendMessage(editor, EM_SETSEL, 0, -1);
    BYTE keys[256] = {};
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::SendMessage(editor, WM_KEYDOWN, 'V', 0);
    ::SendMessage(editor, WM_CHAR, 0x16, 0);
    BYTE none[256] = {};
    ::SetKeyboardState(none);
    char shown[64] = {};
    ::GetWindowText(editor, shown, sizeof shown);
    const std::string expected = c.stored != nullptr ? c.stored : before;
    EXPECT_EQ(std::string(shown), expected);
    EXPECT_EQ(m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0), 1);
    EXPECT_EQ(std::string(profile->GetOption(AVOPT_VIDEO_BITRATE)->strValue), expected);
    EXPECT_EQ(pictavo::com::BstrToUtf8(prop->GetValue().bstrVal), expected)
        << "the rate shown is the rate used";
  }
}

// A size that cannot be used is refused in words before anything is encoded: never cut to a size
// the user did not type nor replaced without a word; the property shows the size kept.
TEST_F(OutputPageTest, ATypedVideoSizeThatCannotBeUsedIsRefused) {
  CAVOutputProfile* profile = m_manager->Get_pActiveAVOutputProfile();
  ASSERT_NE(profile, nullptr);
  const std::string kept(profile->GetOption(AVOPT_VIDEO_SIZE)->strValue);
  const int width = profile->Get_nVideoWidth(), height = profile->Get_nVideoHeight();
  const std::string title = "Talvane Pictavo";  // the page's own message boxes
  for (const char* typed : {"1280x7201280x960", "0x0", "abc"}) {
    SCOPED_TRACE(typed);
    CPlxProp* prop = Property("Video Size");
    ASSERT_NE(prop, nullptr);
    TypeInto(prop, typed);
    pictavo::display::StopScript();  // the box of the case before was answered
    Script("wait-window \"" + title + "\" 30\nsnapshot \"" +
           pictavo::test::SnapshotPath("output-size-refused.png") + "\" \"" + title + "\"\nkey Enter\n");
    EXPECT_EQ(m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0), 0);
    EXPECT_EQ(m_scriptFailure, "");
    EXPECT_EQ(std::string(profile->GetOption(AVOPT_VIDEO_SIZE)->strValue), kept);
    EXPECT_EQ(profile->Get_nVideoWidth(), width);
    EXPECT_EQ(profile->Get_nVideoHeight(), height);
    EXPECT_EQ(pictavo::com::BstrToUtf8(prop->GetValue().bstrVal), kept);
    EXPECT_EQ(LogCount(std::string("The video size \"") + typed + "\" cannot be used."), 1);
  }
  // A usable size is taken; the next apply goes on.
  TypeInto(Property("Video Size"), "1280x7201");
  EXPECT_EQ(m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0), 1);
  EXPECT_EQ(profile->Get_nVideoHeight(), 7202);  // the encoder's even size
}

// A frame rate is read as the user writes numbers: the decimal comma of a German desktop is a
// decimal point ("29,97" makes a video of 29.97 frames per second); a comma where it is no decimal
// separator, or a rate no encoder takes, is refused in words and the rate shown stays the one used.
TEST_F(OutputPageTest, ATypedFrameRateIsTheVideosRateOrRefusedInWords) {
  struct Case {
    const char* locale;
    const char* typed;   // key by key into the property's editor
    const char* stored;  // null: refused, the rate kept
    double made;         // the video's frames per second as ffprobe reads them; 0: no video made
  };
  const Case kCases[] = {
      {"de_DE.UTF-8", "29,97", "29.97", 29.97},
      {"de_DE.UTF-8", "1.5", "1.5", 0},
      {"de_DE.UTF-8", "1,5", "1.5", 0},
      {"C", "29.97", "29.97", 29.97},
      {"C", "29,97", nullptr, 0},
      {"C", "1,5", nullptr, 0},
      {"de_DE.UTF-8", "2997", nullptr, 0},
  };
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
  rendertest::AddSlide(*album, rendertest::MakePhoto(folder / "one.jpg", 320, 240), 1, 1,
                       "Fade[TransitionLib]");
  CDVDProject::g_m_strYUVDumpPipeName = R"(\\.\pipe\zorv_vqrtz_yuv420_pp)";
  CDVDProject::g_m_strPCMDumpPipeName = R"(\\.\pipe\zorv_vqrtz_pcm_pp)";
  const std::string title = AfxGetApp()->m_pszAppName;  // the encoding's end
  const std::string pageTitle = "Talvane Pictavo";      // the page's own message boxes
  CAVOutputProfile* profile = m_manager->Get_pActiveAVOutputProfile();
  ASSERT_NE(profile, nullptr);
  for (const Case& c : kCases) {
    const std::string name = std::string(c.locale) + " " + c.typed;
    SCOPED_TRACE(name);
    pictavo::test::ScopedEnv locale("LC_ALL", c.locale);
    const std::string kept(profile->GetOption(AVOPT_VIDEO_FRAMERATE)->strValue);
    CPlxProp* prop = Property("Frame Rate");
    ASSERT_NE(prop, nullptr);
    CPlxPropList* list = m_page.GetOptionsPage().GetPropList();
    list->SetCurSel(prop);
    ASSERT_TRUE(list->BeginEditItem(prop, nullptr));
    const HWND editor = ::GetDlgItem(list->GetSafeHwnd(), CPlxProp::kEditorId);
    ASSERT_NE(editor, nullptr);
    ::SendMessage(editor, EM_SETSEL, 0, -1);
    for (const char* key = c.typed; *key != '\0'; ++key)
      ::SendMessage(editor, WM_CHAR, static_cast<BYTE>(*key), 0);
    pictavo::display::StopScript();
    if (c.stored == nullptr)
      Script("wait-window \"" + pageTitle + "\" 30\nsnapshot \"" +
             pictavo::test::SnapshotPath("output-frame-rate-refused.png") + "\" \"" + pageTitle +
             "\"\nkey Enter\n");
    EXPECT_EQ(m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0),
              c.stored != nullptr ? 1 : 0);
    EXPECT_EQ(m_scriptFailure, "");
    const std::string stored(profile->GetOption(AVOPT_VIDEO_FRAMERATE)->strValue);
    EXPECT_EQ(stored, c.stored != nullptr ? c.stored : kept);
    EXPECT_EQ(pictavo::com::BstrToUtf8(prop->GetValue().bstrVal), stored)
        << "the rate shown is the rate used";
    EXPECT_DOUBLE_EQ(profile->Get_dblVideoFrameRate(), std::stod(stored));
    if (c.stored == nullptr)
      EXPECT_EQ(LogCount(std::string("The frame rate \"") + c.typed + "\" cannot be used."), 1);
    if (c.made == 0) continue;
    fs::remove_all(folder / "out");
    Script("wait-window \"" + title + "\" 300\nkey Enter\n");
    EXPECT_EQ(m_page.OnButtonBurnWrite(), CAlbumVideoProfilePage::burnDialogRun);
    EXPECT_EQ(m_scriptFailure, "");
    const std::string file = folder / "out/MP4/Summer.mp4";
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    const std::string rate = rendertest::Probe(file, "stream=r_frame_rate", "v:0");
    const size_t slash = rate.find('/');
    ASSERT_NE(slash, std::string::npos) << rate;
    EXPECT_NEAR(std::stod(rate.substr(0, slash)) / std::stod(rate.substr(slash + 1)), c.made, 0.001) << rate;
    EXPECT_NEAR(std::stod(rendertest::Probe(file, "format=duration")), album->GetTotalLength(), 0.2);
  }
}

// A size the profile's video codec cannot take is refused on the page, saying which sizes it
// takes, instead of failing the encoder later with a line that does not name the size.
TEST_F(OutputPageTest, ASizeTheProfilesCodecCannotTakeIsRefusedInWords) {
  struct Case {
    const char* folder;  // the group's
    const char* refused;
    const char* words;
    const char* taken;
  };
  const Case kCases[] = {
      {"3GP", "320x240", "128x96, 176x144, 352x288, 704x576 and 1408x1152", "704x576"},
      {"MPEG2", "4096x2160", "cannot take a side of 4096", "1920x1080"},
  };
  const std::string title = "Talvane Pictavo";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    CSkinComboBox& formats = m_page.GetFormatList();
    int entry = -1;
    for (int i = 0; i < m_manager->GetGroupCount(); ++i)
      if (std::string(m_manager->Get_pProfileGroupArray(i)->Get_strGroupFolderName()) == c.folder) entry = i;
    ASSERT_GE(entry, 0);
    formats.SetCurSel(entry);
    m_page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OUTPUT_FORMAT_LIST, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(formats.GetSafeHwnd()));
    CAVOutputProfile* profile = m_manager->Get_pActiveAVOutputProfile();
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(m_page.GetOptionsPage().GetCurrentProfile(), profile);
    const std::string kept(profile->GetOption(AVOPT_VIDEO_SIZE)->strValue);
    TypeInto(Property("Video Size"), c.refused);
    pictavo::display::StopScript();
    Script("wait-window \"" + title + "\" 30\nsnapshot \"" +
           pictavo::test::SnapshotPath(std::string("output-size-codec-") + c.folder + ".png") + "\" \"" +
           title + "\"\nkey Enter\n");
    EXPECT_EQ(m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0), 0);
    EXPECT_EQ(m_scriptFailure, "");
    EXPECT_EQ(std::string(profile->GetOption(AVOPT_VIDEO_SIZE)->strValue), kept);
    EXPECT_EQ(LogCount(std::string("The video size \"") + c.refused + "\" cannot be used."), 1);
    EXPECT_EQ(LogCount(c.words), 1);
    TypeInto(Property("Video Size"), c.taken);
    EXPECT_EQ(m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0), 1);
    EXPECT_EQ(std::string(profile->GetOption(AVOPT_VIDEO_SIZE)->strValue), c.taken);
  }
}

// The output page lives as long as the program, projects come and go under it: the anti-flicker
// box shows the choice of the project in hand once the album sheet says another one came in, and
// a click changes that project.
TEST_F(OutputPageTest, TheAntiFlickerBoxShowsTheProjectInHand) {
  m_page.DestroyWindow();  // the sheet's road instead: its container page
  CAlbumVideoPorfileContainerPage container;
  ASSERT_TRUE(container.Create(IDD_ALBUM_VIDEO_PROFILE_CONTAINER, &m_owner));
  CEncodeOptParametersPage& options = container.GetProfilePage().GetOptionsPage();
  const struct {
    BOOL stored;
    WPARAM opened;  // 1 after Open, 0 after New
  } cases[] = {{TRUE, 1}, {FALSE, 1}, {TRUE, 0}, {FALSE, 0}};
  for (const auto& c : cases) {
    GetProject()->NewProject();
    GetProject()->GetOptionsData()->bAntiFlicker = c.stored;
    container.SendMessage(WM_PROJECT_RELOADED, c.opened, 0);
    EXPECT_EQ(options.IsDlgButtonChecked(IDC_ANTI_FLICKER) == BST_CHECKED, c.stored != FALSE) << c.stored;
    ::SendMessage(::GetDlgItem(options.m_hWnd, IDC_ANTI_FLICKER), BM_CLICK, 0, 0);
    EXPECT_EQ(GetProject()->GetOptionsData()->bAntiFlicker != FALSE, c.stored == FALSE) << c.stored;
  }
  container.DestroyWindow();
}

TEST_F(OutputPageTest, TheOutputFolderIsCommittedTrimmedAndKeptInTheSettings) {
  const struct {
    std::string typed, kept;
  } cases[] = {
      // A Linux disk takes ':', so the folder is made as typed, only trimmed.
      {"  " + (folder / "Out:put") + "  ", folder / "Out:put"},
      // Another folder to the file system: the videos go where the box says.
      {folder / "out_put", folder / "out_put"},
  };
  for (const auto& c : cases) {
    m_page.GetOptionsPage().SetDlgItemText(IDC_OUTPUT_FOLDER, c.typed.c_str());
    EXPECT_EQ(m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0), 1);
    EXPECT_EQ(std::string(m_manager->Get_strOutputPath()), c.kept) << c.typed;
    EXPECT_EQ(std::string(GetAppSettings()->AVOutputProfile.OutputFolder), c.kept) << c.typed;
    EXPECT_TRUE(fs::is_directory(c.kept)) << c.typed;
  }
}

// A typed folder is remembered for the next start when the user moves on from the box, or when the
// program ends with the box still focused; no video needs to be made.
TEST_F(OutputPageTest, ATypedOutputFolderIsRememberedWithoutAVideo) {
  const struct {
    const char* what;
    const char* name;
    bool closeThePage;
  } cases[] = {{"the focus moves on", "moved on", false}, {"the page closes", "closed", true}};
  for (const auto& c : cases) {
    CEncodeOptParametersPage& options = m_page.GetOptionsPage();
    const std::string typed = folder / c.name;
    options.GetDlgItem(IDC_OUTPUT_FOLDER)->SetFocus();
    options.SetDlgItemText(IDC_OUTPUT_FOLDER, typed.c_str());
    if (c.closeThePage)
      m_page.DestroyWindow();
    else
      options.GetDlgItem(IDC_OUTPUT_FOLDER_BROWSE)->SetFocus();
    PumpPending();
    CAVOutputProfileSettings stored;
    stored.Load();
    EXPECT_EQ(std::string(stored.OutputFolder), typed) << c.what;
  }
}

TEST_F(OutputPageTest, ReenteringTheCreateOutputCommandIsRefusedWithItsLogLine) {
  // The command's message box runs a message loop; a second "Burn now" click reaching the page
  // from it must not start the command again.
  ASSERT_EQ(GetProject()->GetAlbumCount(), 0);
  m_page.PostMessage(WM_BURN_BUTTON_NOTIFY, 0, 0);
  Script("wait-window \"" + std::string(AfxGetApp()->m_pszAppName) + "\" 30\nkey Enter\n");
  EXPECT_EQ(m_page.OnButtonBurnWrite(), CAlbumVideoProfilePage::burnNoAlbum);
  EXPECT_EQ(m_scriptFailure, "");
  EXPECT_EQ(LogCount("Enter 2 times repeatly in OnButtonBurnWrite()!"), 1);
  EXPECT_EQ(LogCount("Count of album is zero."), 1);  // the first run only
  EXPECT_EQ(g_burnWriteFlag.GetRefCount(), 0);

  // Held by a run elsewhere in the process: refused at once, nothing shown.
  CWyxSingleFlagAutoLock held(g_burnWriteFlag);
  EXPECT_EQ(m_page.OnButtonBurnWrite(), CAlbumVideoProfilePage::burnReentered);
  EXPECT_EQ(LogCount("Enter 2 times repeatly in OnButtonBurnWrite()!"), 2);
}

TEST_F(OutputPageTest, AnOutputFolderThatCannotTakeTheFilesIsRefusedBeforeEncoding) {
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
  rendertest::AddSlide(*album, rendertest::MakePhoto(folder / "one.jpg", 320, 240), 1, 1,
                       "Fade[TransitionLib]");
  std::ofstream(folder / "taken") << "a file, not a folder";
  GetAppSettings()->AVOutputProfile.Save();  // the last good folder, as a start finds it
  m_page.GetOptionsPage().SetDlgItemText(IDC_OUTPUT_FOLDER, (folder / "taken").c_str());
  // The refusal is said in a message box; the encoding dialog never opens.
  Script("wait-window \"Talvane Pictavo\" 30\nsnapshot \"" +
         pictavo::test::SnapshotPath("output-folder-refused.png") + "\" \"Talvane Pictavo\"\nkey Enter\n");
  EXPECT_EQ(m_page.OnButtonBurnWrite(), CAlbumVideoProfilePage::burnFolderRefused);
  EXPECT_EQ(m_scriptFailure, "");
  EXPECT_EQ(LogCount("is not usable: A file of that name is in the way."), 1);
  EXPECT_EQ(LogCount("###Create misc video files output."), 1);
  EXPECT_TRUE(fs::is_regular_file(folder / "taken"));
  // The refused folder is not what the next start offers: the last good one stays, on disk too.
  const std::string good = folder / "out";
  EXPECT_EQ(std::string(GetAppSettings()->AVOutputProfile.OutputFolder), good);
  GetAppSettings()->AVOutputProfile.Load();
  EXPECT_EQ(std::string(GetAppSettings()->AVOutputProfile.OutputFolder), good);
}

// A typed folder longer than any fixed path buffer (300 bytes) is the folder the video lands in,
// whole, and the one the success box names.
TEST_F(OutputPageTest, AVideoLandsInALongTypedFolderWhole) {
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
  rendertest::AddSlide(*album, rendertest::MakePhoto(folder / "one.jpg", 320, 240), 1, 1,
                       "Fade[TransitionLib]");
  CDVDProject::g_m_strYUVDumpPipeName = R"(\\.\pipe\zorv_vqrtz_yuv420_pp)";
  CDVDProject::g_m_strPCMDumpPipeName = R"(\\.\pipe\zorv_vqrtz_pcm_pp)";
  std::string typed = folder.Path();
  while (typed.size() < 300) typed += "/" + std::string(60, 'f');
  m_page.GetOptionsPage().SetDlgItemText(IDC_OUTPUT_FOLDER, typed.c_str());
  const std::string title = AfxGetApp()->m_pszAppName;
  Script("wait-window \"" + title + "\" 300\nsnapshot \"" +
         pictavo::test::SnapshotPath("output-long-folder.png") + "\" \"" + title + "\"\nkey Enter\n");
  EXPECT_EQ(m_page.OnButtonBurnWrite(), CAlbumVideoProfilePage::burnDialogRun);
  EXPECT_EQ(m_scriptFailure, "");
  EXPECT_EQ(std::string(m_manager->Get_strOutputPath()), typed);
  const std::string file = typed + "/MP4/Summer.mp4";
  ASSERT_TRUE(fs::is_regular_file(file)) << file;
  EXPECT_NEAR(std::stod(rendertest::Probe(file, "format=duration")), album->GetTotalLength(), 0.1);
}

// Create asks the photo cache about the project's photos on its check's worker; the job then takes
// what the cache holds when it starts: a photo changed, or copied, after the check is taken as it
// is then, never a copy the photo has outgrown. An album whose photo changed since its copy was
// made is marked changed.
TEST_F(OutputPageTest, TheJobTakesThePhotosAsTheCacheHoldsThemWhenItStarts) {
  constexpr COLORREF kPhoto = RGB(200, 40, 40), kCopy = RGB(40, 170, 40), kNewPhoto = RGB(40, 40, 200);
  enum class Change { kNone, kPhotoChanged, kCopyMade };
  struct Case {
    const char* name;
    bool copied;  // the cache holds a copy (repainted kCopy) before Create
    Change beforeCheck, afterCheck;
    COLORREF shown;     // the video's picture
    bool albumChanged;  // the album marked changed
  };
  const Case kCases[] = {
      {"the copy", true, Change::kNone, Change::kNone, kCopy, false},
      {"changed after the check", true, Change::kNone, Change::kPhotoChanged, kNewPhoto, false},
      {"copied after the check", false, Change::kNone, Change::kCopyMade, kCopy, false},
      {"changed before the check", true, Change::kPhotoChanged, Change::kNone, kNewPhoto, true},
  };
  CDVDProject::g_m_strYUVDumpPipeName = R"(\\.\pipe\zorv_vqrtz_yuv420_pp)";
  CDVDProject::g_m_strPCMDumpPipeName = R"(\\.\pipe\zorv_vqrtz_pcm_pp)";
  const std::string title = AfxGetApp()->m_pszAppName;
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string photo = folder / ("photo" + std::to_string(n++) + ".jpg");
    rendertest::MakePhoto(photo, 2000, 1500, kPhoto, kPhoto);
    const auto apply = [&](Change change) {
      if (change == Change::kPhotoChanged) rendertest::MakePhoto(photo, 2000, 1400, kNewPhoto, kNewPhoto);
      if (change != Change::kCopyMade) return;
      ASSERT_TRUE(GetPhotoCache()->CacheOne(photo.c_str()));
      const std::string copy(GetPhotoCache()->GetCachedPath(photo.c_str(), nullptr));
      ASSERT_NE(copy, "");
      rendertest::MakePhoto(copy, 1600, 1200, kCopy, kCopy);
      // The record names the copy's size and time no more than the photo's: it stays current.
    };
    if (c.copied) apply(Change::kCopyMade);
    apply(c.beforeCheck);
    GetProject()->NewProject();
    GetProject()->SetEmOutputType(DVD_OUTPUT_PROFILE_GROUP);
    CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
    rendertest::AddSlide(*album, photo, 1, 1, "None[TransitionLib]");
    GetProject()->ClearAllDirty();
    SetProjectCheckEndHook([&] { apply(c.afterCheck); });
    fs::remove_all(folder / "out");
    pictavo::display::StopScript();
    Script("wait-window \"" + title + "\" 300\nkey Enter\n");
    EXPECT_EQ(m_page.OnButtonBurnWrite(), CAlbumVideoProfilePage::burnDialogRun);
    SetProjectCheckEndHook(nullptr);
    EXPECT_EQ(m_scriptFailure, "");
    EXPECT_EQ(album->Get_bDirty() != FALSE, c.albumChanged);
    const std::string file = folder / "out/MP4/Summer.mp4";
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    const std::string centre =
        pictavo::test::Capture({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-vf",
                                "select=eq(n\\,10),format=rgb24,crop=1:1:iw/2:ih/2", "-frames:v", "1", "-f",
                                "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(centre.size(), 3u);
    const int wanted[3] = {GetRValue(c.shown), GetGValue(c.shown), GetBValue(c.shown)};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<unsigned char>(centre[i]), wanted[i], 24) << i;
  }
}

// Before anything is encoded the free space of the output folder's disk is weighed against what
// the profile makes of the project; too little is said, and No stops there.
TEST_F(OutputPageTest, TooLittleFreeSpaceIsSaidBeforeEncoding) {
  pictavo::test::SmallDisk disk(256);
  if (!disk.Mounted()) GTEST_SKIP() << "a small disk needs root to be mounted";
  CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*GetProject(), "Summer");
  for (int i = 0; i < 3; ++i)
    rendertest::AddSlide(*album, rendertest::MakePhoto(folder / ("p" + std::to_string(i) + ".jpg"), 320, 240),
                         2, 3, "Fade[TransitionLib]");
  m_page.GetOptionsPage().SetDlgItemText(IDC_OUTPUT_FOLDER, disk.Path().c_str());
  // The box takes the program's name, which an earlier test of this process may have set.
  const std::string title = AfxGetApp()->m_pszAppName;
  Script("wait-window \"" + title + "\" 30\nsnapshot \"" +
         pictavo::test::SnapshotPath("output-disk-short.png") + "\" \"" + title + "\"\nclick 7\n");
  EXPECT_EQ(m_page.OnButtonBurnWrite(), CAlbumVideoProfilePage::burnDiskShort);
  EXPECT_EQ(m_scriptFailure, "");
  EXPECT_EQ(LogCount("The disk of the output folder " + disk.Path() + "/MP4/ has "), 1);
  EXPECT_TRUE(fs::is_empty(disk.Path() + "/MP4"));
}

TEST_F(OutputPageTest, TheFormatListFollowsTheMainWindowsChoiceAndSetsTheOutputType) {
  CSkinComboBox& formats = m_page.GetFormatList();
  // The Create menu or the status-bar selector picked the first group.
  m_manager->Set_pActiveProfileGroup(m_manager->Get_pProfileGroupArray(0));
  m_page.SelectActiveFormat();
  EXPECT_EQ(formats.GetCurSel(), 0);
  EXPECT_EQ(m_page.GetOptionsPage().GetCurrentProfile(),
            m_manager->Get_pProfileGroupArray(0)->Get_pActiveAVOutputProfile());

  // Picking a format on the page makes it a video-file output whatever was chosen before.
  GetProject()->SetEmOutputType(DVD_OUTPUT_WEB_ALBUM);
  formats.SetCurSel(2);
  m_page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OUTPUT_FORMAT_LIST, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(formats.GetSafeHwnd()));
  EXPECT_EQ(GetProject()->GetEmOutputType(), DVD_OUTPUT_PROFILE_GROUP);
  EXPECT_EQ(m_manager->Get_pActiveProfileGroup(), m_manager->Get_pProfileGroupArray(2));
  EXPECT_EQ(m_page.GetOptionsPage().GetCurrentProfile(),
            m_manager->Get_pProfileGroupArray(2)->Get_pActiveAVOutputProfile());

  // German and back: the lists are filled again in each language, and the format, the profile and
  // a parameter typed afterwards are the ones shown and the ones the encoder is given.
  CAVOutputProfileGroup* chosen = m_manager->Get_pProfileGroupArray(2);
  CComboBox* profiles = static_cast<CComboBox*>(m_page.GetOptionsPage().GetDlgItem(IDC_PROFILE_LIST));
  ASSERT_GT(profiles->GetCount(), 1);
  profiles->SetCurSel(1);
  m_page.GetOptionsPage().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROFILE_LIST, CBN_SELCHANGE),
                                      reinterpret_cast<LPARAM>(profiles->GetSafeHwnd()));
  CAVOutputProfile* profile = chosen->Get_pActiveAVOutputProfile();
  ASSERT_EQ(profile, profiles->GetItemDataPtr(1));
  for (const char* language : {"lang_deu.ini", "lang_eng.ini"}) {
    g_languageSettings.LangIniFile = language;
    m_owner.SendMessageToDescendants(WM_LANGUAGE_CHANGED, 0, 0, TRUE, TRUE);  // as the main window does
  }
  EXPECT_EQ(formats.GetCount(), m_manager->GetGroupCount());
  EXPECT_EQ(formats.GetCurSel(), 2);
  EXPECT_EQ(GetProject()->GetEmOutputType(), DVD_OUTPUT_PROFILE_GROUP);
  ASSERT_EQ(m_manager->Get_pActiveProfileGroup(), chosen);
  EXPECT_EQ(m_manager->Get_pActiveAVOutputProfile(), profile);
  EXPECT_EQ(profiles->GetItemDataPtr(profiles->GetCurSel()), profile);
  EXPECT_EQ(m_page.GetOptionsPage().GetCurrentProfile(), profile);
  CPlxProp* rate = Property("Video Bit Rate (kbit/s)");
  ASSERT_NE(rate, nullptr);
  TypeInto(rate, "1300");
  EXPECT_EQ(m_page.GetOptionsPage().SendMessage(WM_APPLY_OUTPUT_PROFILE, 0, 0), 1);
  std::string line;
  for (const std::string& a :
       CEncodeVideoDlg::BuildFfmpegCommand(*m_manager->Get_pActiveAVOutputProfile(), "A", TRUE, "/tmp/a.out"))
    line += a + " ";
  EXPECT_NE(line.find("-b:v 1300k"), std::string::npos) << line;
}
