// "Import Audio CD Tracks" over the virtual recorder holding three tone tracks, run modally over a
// small owner window the way the music page opens it: the rows with their lengths, ticking two,
// "&Extract" reading "&Cancel" until the rows reach "Extracted OK" and both files reach the
// owner; a rip that stops at a bad sector (said so, nothing announced); the user errors; Cancel
// while idle; the tray opened and closed (noticed by polling); the volume control that is not
// installed; and the dialog's own engine when the burn page has none. Snapshots:
// audio-cd-import.png, audio-cd-ripping.png, audio-cd-ripped.png, audio-cd-read-error.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/AudioCdRules.h"
#include "disc/pages/ImportAudioCDDlg.h"
#include "modules/data/DVDProject.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "services/LanguageSettings.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/support/AudioCdImage.h"
#include "tests/support/ScopedEnv.h"

using namespace disctest;

namespace {

// The player waits for a dialog with this title; a test in another language has to pass the
// translated one to Run.
const char kTitle[] = "Import Audio CD Tracks";
// Given to the dialog's constructor and matched in OwnerProc: both sides must use the same number
// or the announced files are lost.
constexpr UINT kFileMessage = 0x0D2A;

// The music list's stand-in: keeps every file announced to it (and says it took it).
std::vector<std::string> g_announced;
// The message's wParam carries a char array made with new[], and the receiver owns it: the path is
// copied into g_announced first, then the array is freed. The result 1 tells the sender that the
// file was taken. Other messages get the default handling.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFileMessage) {
    char* block = reinterpret_cast<char*>(wParam);
    g_announced.emplace_back(block);
    delete[] block;
    return 1;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeOwner() {
  WNDCLASS wc{};
  // SetUp makes an owner for each test, but a window class can be registered under one name just
  // once per process, so later calls find it and skip the registration.
  if (!GetClassInfo(nullptr, "PictavoTestMusicOwner", &wc)) {
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "PictavoTestMusicOwner";
    RegisterClass(&wc);
  }
  return CreateWindowEx(0, "PictavoTestMusicOwner", "Music", WS_POPUP | WS_VISIBLE, 0, 0, 700, 560, nullptr,
                        nullptr, nullptr, nullptr);
}

HWND List(HWND dialog) {
  return ::GetDlgItem(dialog, IDC_AUDIOCD_TRACKS);
}
int Rows(HWND dialog) {
  return static_cast<int>(::SendMessage(List(dialog), LVM_GETITEMCOUNT, 0, 0));
}
// Reads the text the list view really shows. The zeroed buffer makes an empty cell come back as
// "", and text over 127 characters would be cut.
std::string Cell(HWND dialog, int row, int column) {
  char text[128] = {};
  LVITEM item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ::SendMessage(List(dialog), LVM_GETITEMTEXT, row, reinterpret_cast<LPARAM>(&item));
  return text;
}
// A list view keeps its check box in the state image: 1 is unticked, 2 is ticked. The mask limits
// the change to those bits, so selection and focus stay as they are. The dialog may undo the tick,
// as it does for a data track, which is why Ticked reads it back.
void Tick(HWND dialog, int row) {
  LVITEM item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(2);
  ::SendMessage(List(dialog), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}
bool Ticked(HWND dialog, int row) {
  const LRESULT state = ::SendMessage(List(dialog), LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
  return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}
std::string Heading(HWND dialog, int column) {
  char text[64] = {};
  LVCOLUMN info{};
  // Without LVCF_TEXT the control would not fill in the text at all.
  info.mask = LVCF_TEXT;
  info.pszText = text;
  info.cchTextMax = sizeof text;
  ::SendMessage(List(dialog), LVM_GETCOLUMN, column, reinterpret_cast<LPARAM>(&info));
  return text;
}
bool Enabled(HWND dialog, int id) {
  return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

// Each test gets its own virtual recorder folder with an audio CD, an engine whose one drive reads
// that folder, a scratch folder for the ripped files and an owner window that collects
// announcements. The engine is published through g_pActiveBurnEngine, where the dialog looks for
// it before starting one itself.
class ImportAudioCDDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    GetProject()->NewProject();
    // Ripped files go below the project's temporary folder, so this keeps them in the scratch
    // folder, where Wav looks for them.
    GetProject()->Put_strTempFilePathBase(temp.Path().c_str());
    App().boxes.clear();
    App().answer = [](const Box&, int) { return IDOK; };
    g_announced.clear();
    // The recorder's folder must be filled before the drive is built over it.
    ASSERT_TRUE(pictavo::test::MakeAudioCdRecorder(disc.Path()));
    std::vector<std::unique_ptr<pictavo::burn::Drive>> drives;
    drives.push_back(std::make_unique<VirtualDrive>(disc.Path()));
    engine.UseDrives(std::move(drives));
    g_pActiveBurnEngine = &engine;
    owner = MakeOwner();
  }
  void TearDown() override {
    // The engine is a member of the fixture and dies with it, so the global pointer must be
    // dropped first.
    g_pActiveBurnEngine = nullptr;
    App().answer = nullptr;
    pictavo::shell::SetLanguageRoot("");
    ::DestroyWindow(owner);
  }
  // The cast holds because SetUp gives the engine a single drive, and that one is a VirtualDrive.
  VirtualDrive& Drive() { return *static_cast<VirtualDrive*>(engine.GetCurrentDevice()); }
  // For "Track 01" and the default disc this gives <temp>/AudioCD/DISC#1000/Track 01.wav. The
  // identifier depends on the disc, so this path does not fit tests that make another one.
  std::string Wav(const char* title) const {
    return temp.Path() + "/AudioCD/DISC#" + discId + "/" + title + ".wav";
  }
  // Plays the steps while DoModal blocks; the last step has to close the dialog. A step that
  // returns false is tried again, which is how the tests wait for the worker.
  INT_PTR Run(CImportAudioCDDlg& dialog, std::vector<ModalSteps::Step> steps, const char* title = kTitle) {
    ModalSteps run(title, std::move(steps));
    const INT_PTR result = dialog.DoModal();
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(run.Finished());
    // Announcements may still be queued for the owner when the dialog closes. Dispatching them
    // here brings them to OwnerProc, so g_announced is complete before a test compares it.
    MSG msg;
    while (::PeekMessage(&msg, owner, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    return result;
  }

  // Members are destroyed in reverse order, so the engine and its drive go before the folders they
  // work in.
  pictavo::test::ScratchDir disc, temp;
  CBurnEngine engine;
  HWND owner = nullptr;
  // The tracks start at 00:02:00, 00:05:00 and 00:09:00 (MSF).
  std::string discId = "1000";
};

}  // namespace

TEST_F(ImportAudioCDDlgTest, RipsTwoTicksAndAnnouncesBoth) {
  CImportAudioCDDlg dialog(CWnd::FromHandle(owner), kFileMessage);
  Run(dialog, {[&](HWND d) {
                 EXPECT_EQ(Rows(d), 3);
                 // The start times 00:02, 00:05 and 00:09 are 3 and 4 seconds apart, which are the
                 // first two lengths; the third track runs 5 seconds.
                 const char* lengths[] = {"00:03", "00:04", "00:05"};
                 for (int row = 0; row < 3; ++row) {
                   char number[8];
                   std::snprintf(number, sizeof number, "%02d", row + 1);
                   EXPECT_EQ(Cell(d, row, 0), number);
                   EXPECT_EQ(Cell(d, row, 1), std::string("Track ") + number);
                   EXPECT_EQ(Cell(d, row, 2), lengths[row]);
                 }
                 EXPECT_EQ(ItemText(d, IDC_AUDIOCD_STATUS), "No tracks selected.");
                 Tick(d, 0);
                 Tick(d, 1);
                 // 3 s + 4 s = 00:07; the last field is a 0 padded with a blank.
                 EXPECT_EQ(ItemText(d, IDC_AUDIOCD_STATUS), "Total 2 tracks selected, Length : 00:07: 0");
                 SnapshotDialog(d, "audio-cd-import.png");
                 return true;
               },
               [&](HWND d) {
                 Press(d, IDC_AUDIOCD_EXTRACT);
                 // Busy until the worker's last message: the button cancels, the dialog cannot close.
                 EXPECT_EQ(ItemText(d, IDC_AUDIOCD_EXTRACT), "&Cancel");
                 // GetState gives 0 when idle, 1 while ripping and 2 while previewing. It is
                 // checked in the same step as the press, before the dialog's loop goes on to the
                 // worker's last message.
                 EXPECT_EQ(dialog.GetState(), 1);
                 EXPECT_FALSE(Enabled(d, IDC_AUDIOCD_CLOSE));
                 EXPECT_FALSE(Enabled(d, IDC_AUDIOCD_REFRESH));
                 EXPECT_FALSE(Enabled(d, IDC_AUDIOCD_PLAY));
                 SnapshotDialog(d, "audio-cd-ripping.png");
                 return true;
               },
               [&](HWND d) { return dialog.GetState() == 0; },
               [&](HWND d) {
                 EXPECT_EQ(ItemText(d, IDC_AUDIOCD_STATUS), "Audio CD tracks ripped successfully!");
                 EXPECT_EQ(Cell(d, 0, 3), "Extracted OK");
                 EXPECT_EQ(Cell(d, 1, 3), "Extracted OK");
                 // The third row was not ticked, so its status stays empty.
                 EXPECT_EQ(Cell(d, 2, 3), "");
                 EXPECT_EQ(ItemText(d, IDC_AUDIOCD_EXTRACT), "&Extract");
                 EXPECT_TRUE(Enabled(d, IDC_AUDIOCD_CLOSE));
                 SnapshotDialog(d, "audio-cd-ripped.png");
                 Press(d, IDC_AUDIOCD_CLOSE);
                 return true;
               }});
  // The comparison covers the order as well: files are announced in track order, one message for
  // each.
  EXPECT_EQ(g_announced, (std::vector<std::string>{Wav("Track 01"), Wav("Track 02")}));
  for (const std::string& file : g_announced) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_FALSE(std::filesystem::exists(Wav("Track 03")));
}

// The rip has to end at the bad sector, name the track and the sector, and still keep the track
// finished before it.
TEST_F(ImportAudioCDDlgTest, ReadErrorSaysWhichTrackAndWhy) {
  pictavo::burn::VirtualMedium m = Drive().Medium();
  // Counted from the start of track 1 at 75 sectors a second: track 1 has 3 x 75 = 225 sectors (0
  // to 224) and track 2 has 4 x 75 = 300, so sector 400 lies 175 sectors into track 2.
  m.failReadAtSector = 400;  // inside track 2 (225 to 524)
  // `m` is a copy, so the change reaches the drive only when it is set back, and that has to
  // happen before the rip starts.
  Drive().SetMedium(m);
  CImportAudioCDDlg dialog(CWnd::FromHandle(owner), kFileMessage);
  Run(dialog, {[&](HWND d) {
                 // Track 3 is ticked too; its empty status afterwards shows that the rip stopped
                 // and did not move on to the next track.
                 for (int row = 0; row < 3; ++row) Tick(d, row);
                 Press(d, IDC_AUDIOCD_EXTRACT);
                 return true;
               },
               [&](HWND d) { return dialog.GetState() == 0; },
               [&](HWND d) {
                 EXPECT_EQ(ItemText(d, IDC_AUDIOCD_STATUS),
                           "Ripping stopped at track 2. Sector 400 could not be read.");
                 EXPECT_EQ(Cell(d, 0, 3), "Extracted OK");
                 EXPECT_EQ(Cell(d, 1, 3), "Error while ripping");
                 EXPECT_EQ(Cell(d, 2, 3), "");
                 SnapshotDialog(d, "audio-cd-read-error.png");
                 ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                 return true;
               }});
  // Track 1 was complete before the error and is announced; the broken track 2 is not.
  EXPECT_EQ(g_announced, std::vector<std::string>{Wav("Track 01")});
}

TEST_F(ImportAudioCDDlgTest, UserErrorsIdleCancelAndVolume) {
  pictavo::test::ScratchDir emptyPath;
  // With PATH naming an empty folder no volume control program can be found, whatever the machine
  // has installed.
  pictavo::test::ScopedEnv path("PATH", emptyPath.Path().c_str());
  CImportAudioCDDlg dialog(CWnd::FromHandle(owner), kFileMessage);
  Run(dialog, {[&](HWND d) {
        Press(d, IDC_AUDIOCD_EXTRACT);  // nothing ticked
        Press(d, IDC_AUDIOCD_PLAY);
        // Cancel with no worker running returns at once and leaves the dialog open.
        Press(d, IDC_AUDIOCD_CANCEL);
        Press(d, IDC_AUDIOCD_STOP);
        EXPECT_TRUE(::IsWindowVisible(d));
        Press(d, IDC_AUDIOCD_VOLUME);
        // An empty tray: no rows, and Extract says there is nothing.
        Press(d, IDC_AUDIOCD_EJECT);
        // Checked right after the press: the Eject button empties the list itself and does not
        // wait for the next poll.
        EXPECT_EQ(Rows(d), 0);
        EXPECT_EQ(ItemText(d, IDC_AUDIOCD_STATUS), "No audio cd found, please insert an audio cd.");
        // With no rows the message is IDS_NO_ITEM_FOUND, where the same button asked for a
        // selection while there were rows to tick.
        Press(d, IDC_AUDIOCD_EXTRACT);
        ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        return true;
      }});
  std::vector<UINT> ids;
  for (const Box& box : App().boxes) ids.push_back(box.id);
  // Comparing the whole list also proves which buttons stay silent: Extract and Play gave one box
  // each, Volume one and the second Extract one, while Cancel, Stop and Eject gave none.
  EXPECT_EQ(ids, (std::vector<UINT>{IDS_SELECT_ONE_TRACK, IDS_SELECT_ONE_TRACK, IDS_NO_VOLUME_CONTROL,
                                    IDS_NO_ITEM_FOUND}));
  EXPECT_TRUE(g_announced.empty());
}

// A CD whose first track holds data: its row says so and takes no tick, so the selection's count
// and length are the music's; ticking every row imports the music only, with nothing to warn of.
TEST_F(ImportAudioCDDlgTest, DataTrackIsShownAndCannotBeTicked) {
  // Replaces the disc from SetUp in the same folder before the dialog opens. The two lengths are
  // the music tracks; the extra argument puts a data track in front of them, which makes three
  // rows.
  ASSERT_TRUE(pictavo::test::MakeAudioCdRecorder(disc.Path(), {225, 300}, 450));
  CImportAudioCDDlg dialog(CWnd::FromHandle(owner), kFileMessage);
  std::string twoTicked;
  Run(dialog, {[&](HWND d) {
                 EXPECT_EQ(Rows(d), 3);
                 EXPECT_EQ(Cell(d, 0, 3), "Data track, not music");
                 EXPECT_EQ(Cell(d, 1, 3), "");
                 Tick(d, 0);
                 EXPECT_FALSE(Ticked(d, 0));
                 EXPECT_EQ(ItemText(d, IDC_AUDIOCD_STATUS), "No tracks selected.");
                 Tick(d, 1);
                 Tick(d, 2);
                 twoTicked = ItemText(d, IDC_AUDIOCD_STATUS);
                 // Tried again with two rows ticked: the refused tick must leave the others, and
                 // the status line's count and length, as they were.
                 Tick(d, 0);
                 EXPECT_FALSE(Ticked(d, 0));
                 EXPECT_TRUE(Ticked(d, 1) && Ticked(d, 2));
                 EXPECT_EQ(ItemText(d, IDC_AUDIOCD_STATUS), twoTicked);
                 Press(d, IDC_AUDIOCD_EXTRACT);
                 return true;
               },
               [&](HWND d) { return dialog.GetState() == 0; },
               [&](HWND d) {
                 EXPECT_EQ(Cell(d, 0, 3), "Data track, not music");
                 EXPECT_EQ(Cell(d, 1, 3), "Extracted OK");
                 EXPECT_EQ(Cell(d, 2, 3), "Extracted OK");
                 SnapshotDialog(d, "audio-cd-data-track.png");
                 ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                 return true;
               }});
  // rfind with position 0 is a "starts with" test, so the count is fixed here and the length is
  // left open.
  EXPECT_EQ(twoTicked.rfind("Total 2 tracks selected, Length : ", 0), 0u) << twoTicked;
  EXPECT_TRUE(App().boxes.empty());
  EXPECT_EQ(g_announced.size(), 2u);
  // The data track was number 01, and none of the announced files may carry that name.
  for (const std::string& file : g_announced) EXPECT_EQ(file.find("Track 01"), std::string::npos) << file;
}

// The column headings come from the string table, so a language file translates them.
TEST_F(ImportAudioCDDlgTest, ColumnHeadingsSpeakTheLanguage) {
  struct Case {
    const char* file;
    std::vector<std::string> headings;
    const char* title;  // the dialog's title, translated too
  };
  // The title belongs to the case because the player looks for the window by it: with the English
  // title the German dialog would never be found and the run would time out.
  const Case cases[] = {{"lang_eng.ini", {"#", "Title", "Length", "Status"}, kTitle},
                        {"lang_deu.ini", {"Nr.", "Titel", "Länge", "Status"}, "Audio-CD-Titel importieren"}};
  for (const Case& c : cases) {
    // Chosen before the dialog is constructed, so that its title and headings are taken from this
    // file.
    g_languageSettings.LangIniFile = c.file;
    CImportAudioCDDlg dialog(CWnd::FromHandle(owner), kFileMessage);
    Run(dialog, {[&](HWND d) {
          std::vector<std::string> headings;
          for (int column = 0; column < 4; ++column) headings.push_back(Heading(d, column));
          EXPECT_EQ(headings, c.headings) << c.file;
          if (std::string(c.file) == "lang_deu.ini") SnapshotDialog(d, "audio-cd-import-deu.png");
          ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
          return true;
        }},
        c.title);
  }
  // The setting is global and TearDown does not touch it, so English is put back here for later
  // tests.
  g_languageSettings.LangIniFile = "lang_eng.ini";
}

TEST_F(ImportAudioCDDlgTest, TrayChangesAreNoticedByPolling) {
  CImportAudioCDDlg dialog(CWnd::FromHandle(owner), kFileMessage);
  // A short interval keeps the waiting steps below brief.
  dialog.m_nMediaPollMs = 20;
  Run(dialog, {[&](HWND d) {
                 EXPECT_EQ(Rows(d), 3);
                 // The tray is moved at the drive, without pressing any button of the dialog, so
                 // the emptied list can come only from the dialog's own polling.
                 Drive().MoveTray(false);
                 return true;
               },
               [&](HWND d) { return Rows(d) == 0; },
               [&](HWND d) {
                 EXPECT_EQ(ItemText(d, IDC_AUDIOCD_STATUS), "No audio cd found, please insert an audio cd.");
                 // Closing the tray brings the same disc back, and the next step waits until its
                 // three rows are listed again.
                 Drive().MoveTray(true);
                 return true;
               },
               [&](HWND d) { return Rows(d) == 3; },
               [&](HWND d) {
                 ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                 return true;
               }});
}

TEST_F(ImportAudioCDDlgTest, StartsItsOwnEngineWithoutTheBurnPages) {
  // SetUp has published its engine; taking it away makes the dialog start its own. The environment
  // variable below then points that engine to the same virtual recorder and must be set before the
  // dialog opens.
  g_pActiveBurnEngine = nullptr;
  pictavo::test::ScopedEnv recorder("PICTAVO_VIRTUAL_RECORDER", disc.Path().c_str());
  CImportAudioCDDlg dialog(CWnd::FromHandle(owner), kFileMessage);
  Run(dialog, {[&](HWND d) {
        EXPECT_NE(dialog.Engine(), nullptr);
        EXPECT_EQ(ComboTextOf(d, IDC_AUDIOCD_DEVICE).empty(), false);
        EXPECT_EQ(Rows(d), 3);
        ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
        return true;
      }});
}

// At 75 sectors a second the first track lasts 6000 / 75 = 80 s and the second 225 / 75 = 3 s. The
// long one is cancelled and the short one is previewed.
TEST_F(ImportAudioCDDlgTest, CancelMidTrackAndPreview) {
  // A long first track, so that the cancel pressed right after "&Extract" comes before its end.
  ASSERT_TRUE(pictavo::test::MakeAudioCdRecorder(disc.Path(), {6000, 225}));
  CImportAudioCDDlg dialog(CWnd::FromHandle(owner), kFileMessage);
  Run(dialog,
      {[&](HWND d) {
         Tick(d, 0);
         Tick(d, 1);
         Press(d, IDC_AUDIOCD_EXTRACT);
         Press(d, IDC_AUDIOCD_EXTRACT);  // now "&Cancel": returns once the worker ended
         // No waiting step is needed, because the second press comes back with the worker already
         // finished.
         EXPECT_EQ(dialog.GetState(), 0);
         EXPECT_EQ(ItemText(d, IDC_AUDIOCD_EXTRACT), "&Extract");
         return true;
       },
       [&](HWND d) {
         // The status line is waited for, not checked in the step above, since its text may arrive
         // after the state is already idle.
         return ItemText(d, IDC_AUDIOCD_STATUS) == "Ripping cancelled at track 1; its file was not added.";
       },
       [&](HWND d) {
         EXPECT_EQ(Cell(d, 0, 3), "Operation cancelled");
         // Row 1 was ticked as well, but the cancel came before its turn, so it has no status.
         EXPECT_EQ(Cell(d, 1, 3), "");
         // The preview of the short track: its row shows the play position, then stop.
         LVITEM item{};  // state image 1: unticked
         // Row 0 is unticked so that the preview takes row 1, the short track.
         item.stateMask = LVIS_STATEIMAGEMASK;
         item.state = INDEXTOSTATEIMAGEMASK(1);
         ::SendMessage(List(d), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
         Press(d, IDC_AUDIOCD_PLAY);
         // A preview is a state of its own: Extract is disabled here, whereas during a rip it
         // stays usable as the cancel button.
         EXPECT_EQ(dialog.GetState(), 2);
         EXPECT_FALSE(Enabled(d, IDC_AUDIOCD_EXTRACT));
         EXPECT_TRUE(Enabled(d, IDC_AUDIOCD_STOP));
         return true;
       },
       // The timer shows the position every second, whole seconds of the 3 s track.
       [&](HWND d) { return Cell(d, 1, 3).rfind("Playing...[", 0) == 0; },
       [&](HWND d) {
         // The timer is not exact, so a position from 00:00 to 00:03 is accepted; the length after
         // the slash must be 00:03.
         EXPECT_TRUE(std::regex_match(Cell(d, 1, 3), std::regex(R"(Playing\.\.\.\[00:0[0-3]/00:03\])")))
             << Cell(d, 1, 3);
         return true;
       },
       [&](HWND d) {
         Press(d, IDC_AUDIOCD_STOP);
         return true;
       },
       [&](HWND d) { return dialog.GetState() == 0; },
       [&](HWND d) {
         // Stopping clears the play position from the row.
         EXPECT_EQ(Cell(d, 1, 3), "");
         EXPECT_TRUE(Enabled(d, IDC_AUDIOCD_EXTRACT));
         ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
         return true;
       }});
  // Whether the cancel came before the first track started or in its middle (the worker tests
  // show the kept partial file), nothing is announced.
  EXPECT_TRUE(g_announced.empty());
}

TEST_F(ImportAudioCDDlgTest, RefusedPipeSaysSoAndReturnsToIdle) {
  CImportAudioCDDlg dialog(CWnd::FromHandle(owner), kFileMessage);
  // Stands in for the pipe creation the dialog uses and refuses each request, so the failure is
  // the same on any machine. The lambda captures nothing, which lets it convert to the plain
  // function pointer the member needs.
  dialog.m_pfnCreatePipe = [](HANDLE*, HANDLE*, LPSECURITY_ATTRIBUTES, DWORD) -> BOOL {
    // The code has to be set before returning FALSE: its system text, "Cannot allocate memory", is
    // what the status line shows in brackets.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  };
  Run(dialog,
      {[&](HWND d) {
         // Row 2 is track 3, so the message proves that the track number is reported and not the
         // row index.
         Tick(d, 2);
         Press(d, IDC_AUDIOCD_EXTRACT);
         return true;
       },
       [&](HWND d) { return dialog.GetState() == 0; },
       [&](HWND d) {
         EXPECT_EQ(ItemText(d, IDC_AUDIOCD_STATUS),
                   "Ripping could not start track 3: no pipe could be made for it (Cannot allocate memory).");
         EXPECT_EQ(Cell(d, 2, 3), "Error while ripping");
         // A failed start must give the controls back just as a finished rip does, or the dialog
         // could not be closed.
         EXPECT_EQ(ItemText(d, IDC_AUDIOCD_EXTRACT), "&Extract");
         EXPECT_TRUE(Enabled(d, IDC_AUDIOCD_CLOSE));
         ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
         return true;
       }});
  EXPECT_TRUE(g_announced.empty());
}
