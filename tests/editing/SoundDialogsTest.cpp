// The trim and record dialogs on the headless display, run modally as their callers run them and
// driven by the steps each test gives for the windows that open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editing/RecordSoundDlg.h"
#include "editing/TrimAudioDlg.h"
#include "modules/data/AudioSource.h"
#include "modules/data/DVDProject.h"
#include "modules/sound/RecordSound.h"
#include "modules/sound/WaveFileWriter.h"
#include "platform/gdi/Surface.h"
#include "platform/mfc/WinThread.h"
#include "platform/user/Display.h"
#include "platform/user/MessageBox.h"
#include "services/ARRegistry.h"
#include "tests/editing/TimelineFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Snapshot.h"

namespace timelinetest {
namespace {

using pictavo::test::PumpPending;
using pictavo::test::PumpUntil;
using pictavo::test::ReadWholeFile;
using pictavo::test::SaveDesktopArea;
using pictavo::test::ScopedEnv;
using pictavo::test::ScratchDir;

// What to do with a window whose caption starts with `caption`: steps, then the answer.
struct Modal {
  // Compared as a prefix, so "Trim Audio - " matches whatever follows it, and an empty string
  // matches any captioned window. The first match in g_modals is taken, so an entry for a message
  // box with an empty caption has to be pushed after the entry of the dialog that raises it.
  std::string caption;
  // May be null: the window is then only answered, which is enough for a message box.
  std::function<void(HWND)> steps;
  // Posted as the WPARAM of a WM_COMMAND, so it has to be the id of a button in the window, such
  // as IDOK, IDCANCEL, IDYES or IDNO.
  WPARAM answer = IDOK;
};
std::vector<Modal> g_modals;
std::vector<std::string> g_seen;  // captions, and the texts of message boxes
// The same handle as g_hook, kept for CallNextHookEx in RunModals; SetUp sets the two together.
HHOOK g_modalHook = nullptr;

std::vector<std::pair<HWND, Modal>> g_pending;  // opened, waiting for their turn in their loop

// The steps run from a timer of the window's own modal loop, once the window shows: a modal
// dialog is active before its loop shows it, and a busy machine can bring the timer first.
void CALLBACK RunPending(HWND window, UINT, UINT_PTR id, DWORD) {
  // Returning with the timer still set is the retry: it fires again until the window is visible.
  if (!IsWindowVisible(window)) return;
  // Stopped before the steps run, because steps may pump messages themselves (the playing test
  // waits that way) and the timer would otherwise fire again in the middle of them.
  KillTimer(window, id);
  for (auto it = g_pending.begin(); it != g_pending.end(); ++it) {
    if (it->first != window) continue;
    // A copy, since the erase below destroys the entry, and the steps can open further windows
    // that add to g_pending while they run.
    const Modal modal = it->second;
    g_pending.erase(it);
    // Paints what is still due now, so that steps taking a snapshot or counting pixels find the
    // window drawn.
    UpdateWindow(window);
    if (modal.steps) modal.steps(window);
    // Posted rather than sent: the answer is handled by the modal loop once this timer call has
    // returned, not from inside it.
    PostMessage(window, WM_COMMAND, modal.answer, 0);
    return;
  }
}

// Pairs each newly activated window with its steps. It notes the window in g_seen, moves the first
// matching entry from g_modals to g_pending and starts the timer for RunPending. Nothing is run
// here, because activation comes before the window is shown.
LRESULT CALLBACK RunModals(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char caption[512] = {}, text[512] = {};
    GetWindowText(window, caption, sizeof caption);
    GetWindowText(GetDlgItem(window, pictavo::user::kMessageBoxTextId), text, sizeof text);
    // A window can be activated again while it waits, and must not take a second entry. RunPending
    // drops the entry before running the steps, so an activation after that counts as new: it is
    // noted in g_seen again and may take another entry that matches.
    const bool known =
        std::any_of(g_pending.begin(), g_pending.end(), [&](const auto& p) { return p.first == window; });
    if (caption[0] != '\0' && !known) {
      // A message box is noted by its text, which tells more than its title; a window without such
      // a text is noted by its caption.
      g_seen.emplace_back(text[0] != '\0' ? text : caption);
      bool given = false;
      for (auto it = g_modals.begin(); it != g_modals.end(); ++it) {
        if (std::string(caption).rfind(it->caption, 0) != 0) continue;
        g_pending.emplace_back(window, *it);
        g_modals.erase(it);
        SetTimer(window, 0x5D, 10, RunPending);
        given = true;
        break;
      }
      // One without steps is left up: it fails in time, named, instead of hanging the suite.
      if (g_answered)
        g_answered->Answered(window, given ? "its steps" : "nothing (no steps were given for it)");
    }
  }
  return CallNextHookEx(g_modalHook, code, wParam, lParam);
}

// Reads the control's own style bit. IsWindowVisible would also depend on the dialog being shown.
bool HasVisibleStyle(HWND dialog, int id) {
  return (GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Sends the dialog the notification a button would send, so the handler has finished on return. It
// goes past the button itself and reaches the dialog even when the button is disabled, which the
// test without a device uses.
void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string Snapshot(HWND window, const std::string& name) {
  RECT r{};
  GetWindowRect(window, &r);
  return SaveDesktopArea(r, name);
}

// The time display's pixels as the screen shows them: how many are lit (bright) and how many
// are neither lit nor the black background (segments a reader would take for lit ones).
struct LedPixels {
  int lit = 0, grey = 0;
};
// Counts stay zero when the window has no surface. A check that grey is 0 would pass then, so it
// needs the check on lit beside it.
LedPixels CountLedPixels(HWND dialog) {
  LedPixels counts;
  pictavo::user::TopLevelWindow window;
  if (!pictavo::user::DescribeTopLevelWindow(dialog, &window) || !window.surface) return counts;
  HWND led = GetDlgItem(dialog, IDC_TRIM_TIME);
  RECT client{};
  GetClientRect(led, &client);
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < client.right; ++x) {
      POINT p{x, y};
      // The surface belongs to the whole top-level window, so a client point of the time display
      // goes to screen coordinates first and then has the window's origin taken off.
      ClientToScreen(led, &p);
      const COLORREF c = pictavo::gdi::ColorFromPixel(
          window.surface->Row(p.y - window.rect.top)[static_cast<size_t>(p.x - window.rect.left)]);
      // The strongest channel decides, so a pure green of (0, 255, 0) counts as lit. Levels 128
      // and up are lit, 17 to 127 grey, and 16 or less background.
      const int level = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
      if (level >= 0x80)
        ++counts.lit;
      else if (level > 0x10)
        ++counts.grey;
    }
  return counts;
}

class SoundDialogTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    UnhookWindowsHookEx(g_hook);  // this suite answers its windows itself
    g_hook = SetWindowsHookEx(WH_CBT, RunModals, nullptr, GetCurrentThreadId());
    g_modalHook = g_hook;
    // These lists are globals and outlive a test: an entry left unused by one test would answer a
    // window of the next.
    g_modals.clear();
    g_pending.clear();
    g_seen.clear();
  }
  // Times are in milliseconds, and the length is whatever the case says, not read from the file:
  // 50000 shows as 00:50.00.
  _AUDIO_SOURCE Music(int length, int trimStart, int trimEnd) {
    _AUDIO_SOURCE s;
    s.strPathName = Source("samples/media/music.mp3").c_str();
    s.nSourceLength = length;
    s.nTrimStart = trimStart;
    s.nTrimEnd = trimEnd;
    return s;
  }
};

// The bar counts whole percents of the length: a start of 50000 in 200000 opens at 25, and a click
// at 33 sets the start to 33 * 200000 / 100 = 66000.
TEST_F(SoundDialogTest, TrimOpensAtTheTrimStartAndSetsPointsFromTheBar) {
  _AUDIO_SOURCE clip = Music(200000, 50000, 150000);
  CTrimAudioDlg dialog(&clip, FALSE, &m_page);
  unsigned opened = 0;
  CString time;
  // The steps run inside DoModal and write to the test's locals by reference, so the values can be
  // checked once it returns.
  g_modals.push_back({"Trim Audio - ", [&](HWND window) {
                        opened = dialog.GetBarPos();
                        time = dialog.GetTimeText();
                        EXPECT_FALSE(Snapshot(window, "trim-audio-dialog.png").empty());
                        const LedPixels led = CountLedPixels(window);
                        EXPECT_GT(led.lit, 50) << "the time is drawn";
                        EXPECT_EQ(led.grey, 0) << "unlit segments stay dark";
                        dialog.ClickBar(33);
                        dialog.SendMessage(WM_TRIM_BUTTON, CTrimAudioDlg::kSetStart, 0);
                      }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(opened, 25u);
  EXPECT_STREQ(time.GetString(), "00:50.00");
  EXPECT_EQ(clip.nTrimStart, 66000);
  EXPECT_EQ(clip.nTrimEnd, 150000);  // written although only the start changed
}

TEST_F(SoundDialogTest, TrimPointsMoveEachOtherAndTheButtonsGoFurther) {
  struct Case {
    const char* name;
    int length, trimStart, trimEnd;
    std::vector<std::pair<unsigned, int>> steps;  // bar position, then a button
    std::vector<unsigned> bars;                   // the bar after each step
    int wantStart, wantEnd;
  };
  using B = CTrimAudioDlg::Button;
  // A point set beyond the other pushes that one to its limit. With 10000 to 20000, a start at 50
  // % is 100000, past the end, so the end becomes 200000. With 100000 to 150000, an end at 20 % is
  // 40000, before the start, so the start becomes 0. A second go-to press runs on to the end of
  // the bar: 25 then 0, or 75 then 100.
  const Case kCases[] = {
      {"start twice",
       200000,
       50000,
       150000,
       {{60, B::kGoToStart}, {999, B::kGoToStart}},
       {25, 0},
       50000,
       150000},
      {"end twice", 200000, 50000, 150000, {{10, B::kGoToEnd}, {999, B::kGoToEnd}}, {75, 100}, 50000, 150000},
      {"ten minutes", 600000, 0, 500000, {{90, B::kSetEnd}}, {0}, 0, 540000},
      {"start past the end", 200000, 10000, 20000, {{50, B::kSetStart}}, {50}, 100000, 200000},
      {"end before the start", 200000, 100000, 150000, {{20, B::kSetEnd}}, {0}, 0, 40000},
      {"negative points open as 0 and the length", 200000, -1, -1, {}, {}, 0, 200000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    _AUDIO_SOURCE clip = Music(c.length, c.trimStart, c.trimEnd);
    CTrimAudioDlg dialog(&clip, FALSE, &m_page);
    std::vector<unsigned> bars;
    g_modals.push_back({"Trim Audio - ", [&](HWND) {
                          for (const auto& [bar, button] : c.steps) {
                            // A position above 100, the 999 in the table, means no click: the
                            // button is pressed with the bar where the last step left it.
                            if (bar <= 100) dialog.ClickBar(bar);
                            dialog.SendMessage(WM_TRIM_BUTTON, button, 0);
                            bars.push_back(dialog.GetBarPos());
                          }
                        }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(bars, c.bars);
    EXPECT_EQ(clip.nTrimStart, c.wantStart);
    EXPECT_EQ(clip.nTrimEnd, c.wantEnd);
  }
}

// The go-to buttons and setting the end bring the time display to the trim point itself, not to
// the whole percent of the bar nearest to it (10.01 s of 24 s is 41 %, which is 9.84 s).
TEST_F(SoundDialogTest, TrimButtonsShowTheTrimPointsOwnTime) {
  using B = CTrimAudioDlg::Button;
  // In the last case the click at 95 makes the end 22800, and the display then goes back to the
  // start, 10010, which reads 00:10.01.
  const struct {
    const char* name;
    unsigned bar;
    int button;
    const char* time;
  } cases[] = {{"go to start", 80, B::kGoToStart, "00:10.01"},
               {"go to end", 10, B::kGoToEnd, "00:20.00"},
               {"end set after the start", 95, B::kSetEnd, "00:10.01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _AUDIO_SOURCE clip = Music(24000, 10010, 20000);
    CTrimAudioDlg dialog(&clip, FALSE, &m_page);
    CString time;
    g_modals.push_back({"Trim Audio - ", [&](HWND) {
                          dialog.ClickBar(c.bar);
                          dialog.SendMessage(WM_TRIM_BUTTON, c.button, 0);
                          time = dialog.GetTimeText();
                        }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(time.GetString(), c.time);
  }
}

// Opened, the time display shows the stored start itself, not the whole percent of the bar nearest
// to it (1.000 s of 24 s is 4 %, which is 0.96 s); OK with nothing moved keeps both points as stored.
TEST_F(SoundDialogTest, TrimOpensAtTheStoredStartsOwnTimeAndOkKeepsIt) {
  // The values fall between whole percents: 99990 of 200000 lies between 49 % (98 s) and 50 % (100
  // s), so neither could show 01:39.99. The end of 23999 is one millisecond short of the length
  // and would likewise change if it went through the bar.
  const struct {
    int length, trimStart, trimEnd;
    const char* time;
  } cases[] = {{24000, 1000, 20000, "00:01.00"},
               {24000, 10010, 23999, "00:10.01"},
               {200000, 99990, 150000, "01:39.99"},
               {61000, 60990, 61000, "01:00.99"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    _AUDIO_SOURCE clip = Music(c.length, c.trimStart, c.trimEnd);
    CTrimAudioDlg dialog(&clip, FALSE, &m_page);
    CString time;
    g_modals.push_back({"Trim Audio - ", [&](HWND) { time = dialog.GetTimeText(); }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(time.GetString(), c.time);
    EXPECT_EQ(clip, Music(c.length, c.trimStart, c.trimEnd));
  }
}

TEST_F(SoundDialogTest, TrimCancelKeepsTheRecordAndAZeroLengthIsRefused) {
  _AUDIO_SOURCE clip = Music(200000, 50000, 150000);
  {
    CTrimAudioDlg dialog(&clip, FALSE, &m_page);
    g_modals.push_back({"Trim Audio - ",
                        [&](HWND) {
                          dialog.ClickBar(10);
                          dialog.SendMessage(WM_TRIM_BUTTON, CTrimAudioDlg::kSetStart, 0);
                        },
                        IDCANCEL});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(clip, Music(200000, 50000, 150000));
  }
  _AUDIO_SOURCE empty = Music(0, 0, 0);
  CTrimAudioDlg dialog(&empty, FALSE, &m_page);
  g_modals.push_back({"", nullptr, IDOK});  // the message box
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // Counted by text, because g_seen also holds the caption of the first dialog.
  EXPECT_EQ(
      std::count_if(g_seen.begin(), g_seen.end(),
                    [](const std::string& s) { return s.find("cannot be trimmed") != std::string::npos; }),
      1)
      << testing::PrintToString(g_seen);
  EXPECT_EQ(empty, Music(0, 0, 0));
}

TEST_F(SoundDialogTest, PlayingStopsAtTheTrimEndAndRewindsToTheTrimStart) {
  _AUDIO_SOURCE clip = Music(20000, 1000, 1400);
  CTrimAudioDlg dialog(&clip, TRUE, &m_page);  // plays at once
  bool stopped = false;
  CString time;
  g_modals.push_back({"Trim Audio - ", [&](HWND) {
                        // Waits for the start first: a dialog that has not begun to play could
                        // already count as stopped, and the next wait would end at once. The range
                        // from 1000 to 1400 lasts 0.4 seconds.
                        PumpUntil([&] { return dialog.GetPlayState() == CTrimAudioDlg::kRunning; });
                        stopped = PumpUntil([&] { return dialog.GetPlayState() == CTrimAudioDlg::kStopped; },
                                            20000);
                        time = dialog.GetTimeText();
                      }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(stopped);
  EXPECT_STREQ(time.GetString(), "00:01.00");
}

// A scratch folder for the recordings and the settings, and SDL's disk driver recording from a
// file of known samples.
class RecordDialogTest : public SoundDialogTest {
 protected:
  void SetUp() override {
    SoundDialogTest::SetUp();
    // Two seconds of 44100 frames, two channels, two bytes a sample: 352800 bytes.
    m_input.assign(2 * 44100 * 2 * 2, '\0');
    // The pattern repeats after 251 bytes, which is no multiple of the four-byte frame, so sound
    // that is shifted by a frame or has one missing does not compare equal.
    for (size_t i = 0; i < m_input.size(); ++i) m_input[i] = static_cast<char>(i * 31 % 251);
    m_mic = m_dir.Write("mic.raw", m_input);
    GetProject()->Put_strTempFilePathBase(m_dir.Path().c_str());
  }
  void TearDown() override {
    GetProject()->Put_strTempFilePathBase("");
    SoundDialogTest::TearDown();
  }
  // Start, a quarter of a second of sound, Stop.
  std::function<void(HWND)> RecordOnce() {
    // Waits for 11025 frames, a quarter of 44100, and not for a time, so a slow machine still
    // records enough.
    return [](HWND dialog) {
      Click(dialog, IDC_RECORD_START);
      EXPECT_TRUE(CRecordSound::WaitForRecordedFrames(11025, 20000));
      Click(dialog, IDC_RECORD_STOP);
    };
  }
  std::string Typed(HWND dialog, const std::string& text) {
    SetDlgItemText(dialog, IDC_RECORD_OUTPUT, text.c_str());
    return text;
  }

  // Declared before m_config, whose initialiser uses its path; members are built in the order of
  // declaration.
  ScratchDir m_dir;
  std::string m_input, m_mic;
  ScopedEnv m_config{"XDG_CONFIG_HOME", (m_dir.Path() + "/config").c_str()};
  ScopedEnv m_driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv m_out{"SDL_DISKAUDIOFILE", "/dev/null"};
  ScopedEnv m_in{"SDL_DISKAUDIOFILEIN", nullptr};
};

TEST_F(RecordDialogTest, RecordsTheInputIntoTheFirstFreeNameAndListsIt) {
  ScopedEnv in("SDL_DISKAUDIOFILEIN", m_mic.c_str());
  // Takes the first number, so the dialog has to propose record_00002.
  m_dir.Write("Audio/record_00001.wav", "taken");
  CRecordSoundDlg dialog(&m_page);
  CString proposed;
  g_modals.push_back({"Record Sound", [&](HWND window) {
                        proposed = dialog.m_strLastRecorded;
                        char text[512] = {};
                        GetDlgItemText(window, IDC_RECORD_OUTPUT, text, sizeof text);
                        proposed = text;
                        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_RECORD_START)));
                        EXPECT_FALSE(HasVisibleStyle(window, IDC_RECORD_NO_DEVICE));
                        EXPECT_FALSE(Snapshot(window, "record-sound-dialog.png").empty());
                        RecordOnce()(window);
                        RecordOnce()(window);  // the same file again: listed once
                      }});
  g_modals.push_back({"", nullptr, IDYES});  // overwrite the first take
  EXPECT_EQ(dialog.DoModal(), IDOK);
  const std::string path = m_dir / "Audio/record_00002.wav";
  EXPECT_EQ(std::string(proposed.GetString()), path);
  ASSERT_EQ(dialog.m_arrRecorded.GetSize(), 1);
  EXPECT_EQ(std::string(dialog.m_arrRecorded[0].GetString()), path);
  EXPECT_EQ(std::string(dialog.GetRecordedPath().GetString()), path);
  const std::string wav = ReadWholeFile(path);
  // The 44 bytes of header and 11025 frames of four bytes make 44144. The exact size varies with
  // the moment of Stop, so the checks below work from the size found.
  ASSERT_GT(wav.size(), 44u + 11025u * 4u);
  EXPECT_EQ(wav.substr(0, 44),
            pictavo::sound::WaveFileWriter::Header({44100, 2}, static_cast<uint32_t>(wav.size() - 44)));
  // The sound matches the input from its first byte, which shows that the second take replaced the
  // first and was not added to it.
  EXPECT_EQ(wav.substr(44), m_input.substr(0, wav.size() - 44));
  EXPECT_EQ(ReadWholeFile(m_dir / "Audio/record_00001.wav"), "taken");
  // The folder is offered again next time.
  EXPECT_EQ(std::string(ReadGeneralString("RecordSoundPath").GetString()), m_dir / "Audio/");
}

TEST_F(RecordDialogTest, TypedNamesAndTheOverwriteQuestion) {
  ScopedEnv in("SDL_DISKAUDIOFILEIN", m_mic.c_str());
  m_dir.Write("rec/voice.wav", "old voice");
  struct Case {
    const char* name;
    std::string typed;
    WPARAM overwrite;  // 0: no question
    std::string recorded;
  };
  // The cases share one folder and run in order, so files of earlier ones remain. "rec/voice" gets
  // the ending .wav and so meets the existing voice.wav, which raises the question; after No,
  // record_00001 is still free in rec.
  const Case kCases[] = {
      {"a bare name goes to the Audio folder", "voice", 0, m_dir / "Audio/voice.wav"},
      {".WAV keeps its ending", m_dir / "rec/Take.WAV", 0, m_dir / "rec/Take.WAV"},
      {"a folder alone gets the first free name, and is made", m_dir / "new/", 0,
       m_dir / "new/record_00001.wav"},
      {"No to overwriting takes the next free name", m_dir / "rec/voice", IDNO,
       m_dir / "rec/record_00001.wav"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CRecordSoundDlg dialog(&m_page);
    g_modals.push_back({"Record Sound", [&](HWND window) {
                          Typed(window, c.typed);
                          RecordOnce()(window);
                        }});
    if (c.overwrite != 0) g_modals.push_back({"", nullptr, c.overwrite});
    g_seen.clear();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialog.m_arrRecorded.GetSize(), 1);
    EXPECT_EQ(std::string(dialog.m_arrRecorded[0].GetString()), c.recorded);
    EXPECT_GT(ReadWholeFile(c.recorded).size(), 44u);
  }
  EXPECT_EQ(ReadWholeFile(m_dir / "rec/voice.wav"), "old voice");
}

TEST_F(RecordDialogTest, AFailedRecordingIsSaidAndNotListed) {
  ScopedEnv in("SDL_DISKAUDIOFILEIN", m_mic.c_str());
  // A plain file stands where the path needs a folder, so "file/sub" cannot be made and the
  // recording has nowhere to go.
  const std::string blocker = m_dir.Write("file", "not a folder");
  CRecordSoundDlg dialog(&m_page);
  g_modals.push_back({"Record Sound", [&](HWND window) {
                        Typed(window, blocker + "/sub/voice");
                        Click(window, IDC_RECORD_START);
                        Click(window, IDC_RECORD_STOP);
                      }});
  g_modals.push_back({"", nullptr, IDOK});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_arrRecorded.GetSize(), 0);
  EXPECT_TRUE(dialog.GetRecordedPath().IsEmpty());
  // Entry 0 is the dialog's caption and entry 1 the text of the message box that Stop or Start
  // brought up.
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_NE(g_seen[1].find("was not recorded"), std::string::npos) << g_seen[1];
}

TEST_F(RecordDialogTest, WithoutADeviceTheDialogSaysSoAndStartStaysDisabled) {
  ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  CRecordSoundDlg dialog(&m_page);
  // Both begin as the opposite of what is expected, so the test fails if the steps never run.
  bool startEnabled = true, noteShown = false;
  g_modals.push_back({"Record Sound", [&](HWND window) {
                        startEnabled = IsWindowEnabled(GetDlgItem(window, IDC_RECORD_START));
                        noteShown = HasVisibleStyle(window, IDC_RECORD_NO_DEVICE);
                        EXPECT_FALSE(Snapshot(window, "record-sound-no-device.png").empty());
                        Click(window, IDC_RECORD_START);  // refused: nothing happens
                      }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(startEnabled);
  EXPECT_TRUE(noteShown);
  EXPECT_EQ(dialog.m_arrRecorded.GetSize(), 0);
}

TEST_F(RecordDialogTest, MinimizingHidesTheDialogWithTheMainWindow) {
  ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  CWinThread thread;
  thread.m_pMainWnd = &m_owner;
  pictavo::mfc::SetCurrentWinThread(&thread);
  CRecordSoundDlg dialog(&m_page);
  bool hidden = true, ownerIconic = false, shownAgain = false, ownerRestored = false;
  g_modals.push_back({"Record Sound", [&](HWND window) {
                        SendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                        // Either way of being out of sight counts, hidden or iconic; the restored
                        // state below has to be both visible and not iconic.
                        hidden = !IsWindowVisible(window) || IsIconic(window);
                        ownerIconic = IsIconic(m_owner.m_hWnd);
                        SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
                        shownAgain = IsWindowVisible(window) && !IsIconic(window);
                        ownerRestored = !IsIconic(m_owner.m_hWnd);
                      }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The thread object is a local of this test, so the pointer to it is taken back before it goes
  // out of scope.
  pictavo::mfc::SetCurrentWinThread(nullptr);
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(ownerIconic);
  EXPECT_TRUE(shownAgain);
  EXPECT_TRUE(ownerRestored);
}

}  // namespace
}  // namespace timelinetest
