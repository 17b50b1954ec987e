// The progress of a DVD job while its albums encode, the longest stage: the frames of a photo
// album (rendered and encoded) and of a video album (handed on by the timeline) reach the dialog
// as frame counts of the running task, and nothing else arrives as the compiler's percentage.
// Snapshots: dvd-progress-first-album-photo.png, dvd-progress-first-album-video.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/AlbumMpeg.h"
#include "disc/pages/DvdEncodeWorker.h"
#include "disc/pages/EncodeDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/SingleFlag.h"
#include "modules/encoders/DVDCompile.h"
#include "modules/encoders/DiscMpeg.h"
#include "platform/kernel/Event.h"
#include "render/SlideEncoder.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/render/RenderFixtures.h"

namespace fs = std::filesystem;
using namespace disctest;

namespace {

enum class First { kPhoto, kVideo };

// A hidden window that keeps every message posted to it, whoever dispatches them (the album's
// waits dispatch the thread's messages).
struct Posted {
  UINT message;
  WPARAM wParam;
};
std::vector<Posted> g_posted;

LRESULT CALLBACK KeepPosted(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) g_posted.push_back({message, wParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeRecordingWindow() {
  WNDCLASS wc{};
  if (!GetClassInfo(nullptr, "DvdJobProgressRecorder", &wc)) {
    wc.lpfnWndProc = KeepPosted;
    wc.lpszClassName = "DvdJobProgressRecorder";
    RegisterClass(&wc);
  }
  return CreateWindowEx(0, "DvdJobProgressRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                        nullptr);
}

// A project of three minutes whose first album is a photo album or a video album.
class DvdJobProgress : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    rendertest::LoadTransitions();
    App().boxes.clear();
    App().answer = nullptr;
    CDVDProject::g_m_strAppTempPathBase = (m_dir / "base").c_str();
    CDVDProject::g_m_strMPEG2DumpPipeName = "\\\\.\\pipe\\dvd_job_progress_test_mpeg2enc";
  }
  void TearDown() override {
    App().answer = nullptr;
    GetProject()->NewProject();
    pictavo::shell::SetLanguageRoot("");
  }

  void MakeProject(First first, int seconds) {
    CDVDProject* project = GetProject();
    project->NewProject();
    project->SetEmOutputType(DVD_OUTPUT_DVD);
    project->SetOutputDiscFormat(DISC_FORMAT_DVD);
    project->GetOptionsData()->nTVSystem = 1;
    project->GetOptionsData()->nAspectCorrection = 1;
    project->GetOptionsData()->bDeleteIntermediateFiles = 1;
    if (first == First::kPhoto) {
      CDVDAlbumImage* album = rendertest::AddPhotoAlbum(*project, "Long");
      for (int i = 0; i < 3; ++i)
        rendertest::AddSlide(
            *album,
            rendertest::MakePhoto(m_dir / ("p" + std::to_string(i) + ".jpg"), 320, 240, RGB(40 * i, 90, 160)),
            0, seconds / 3, "");
    } else {
      const std::string clip = m_dir / "long.mp4";
      ASSERT_TRUE(rendertest::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc=size=160x120:rate=25:duration=" + std::to_string(seconds), "-f",
                                   "lavfi", "-i", "sine=duration=" + std::to_string(seconds), "-c:v", "mpeg4",
                                   "-c:a", "aac", "-shortest", clip}));
      CDVDAlbumMovie* album = project->AllocMovieAlbum(nullptr);
      album->Set_strAlbumName("Walk");
      project->AddAlbum(album);
      ASSERT_NE(album->InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0), nullptr);
    }
  }
  // The percentage a bar shows ("12.34%"); 0 without one.
  static double Shown(HWND dialog, int id) { return std::atof(ItemText(dialog, id).c_str()); }

  rendertest::ScratchDir m_dir;
};

// The dialog during the first album: both bars past 0 % and an estimate, for either kind.
TEST_F(DvdJobProgress, BothBarsAndTheEstimateMoveDuringTheFirstAlbum) {
  struct Case {
    First first;
    const char* snapshot;
  };
  const Case kCases[] = {{First::kPhoto, "dvd-progress-first-album-photo.png"},
                         {First::kVideo, "dvd-progress-first-album-video.png"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.snapshot);
    MakeProject(c.first, 180);
    CEncodeDlg dialog(nullptr);
    bool seen = false;
    // The one question the user is asked is whether to cancel: yes (also for the hang guard's).
    App().answer = [](const Box&, int) { return IDYES; };
    ModalSteps steps("Burning Photo Album", {[&](HWND d) {
                       const std::string status = ItemText(d, IDC_DVD_STATUS);
                       if (!status.empty() && status != "Encoding album no. 1 ...") {
                         ADD_FAILURE() << "the first album ended without progress shown; now: " << status;
                         ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                         return true;
                       }
                       if (status.empty() || Shown(d, IDC_DVD_OVERALL_PROGRESS) <= 0 ||
                           Shown(d, IDC_DVD_DETAILED_PROGRESS) <= 0 ||
                           ItemText(d, IDC_DVD_TIME_ESTIMATED).empty())
                         return false;
                       SnapshotDialog(d, c.snapshot);
                       seen = true;
                       ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                       return true;
                     }},
                     240000);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(steps.timedOut);
    EXPECT_EQ(GetDVDEncodeAndBurnFlag().GetRefCount(), 0);
    App().answer = nullptr;
  }
}

// What one album's encode posts to the job's window: frame counts of its task, never a message
// the dialog reads as the compiler's percentage.
TEST_F(DvdJobProgress, AnAlbumPostsFrameCountsOfItsTaskOnly) {
  struct Case {
    First first;
    const char* what;
  };
  const Case kCases[] = {{First::kPhoto, "photo"}, {First::kVideo, "video"}};
  const HWND window = MakeRecordingWindow();
  ASSERT_NE(window, nullptr);
  g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  g_hEncodeNotifyWnd = window;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MakeProject(c.first, 4);
    ResetEvent(g_hEncodeCancelEvent);
    g_posted.clear();
    CDVDAlbumBase* album = GetProject()->GetAlbum(0);
    int encoded = 0;
    const int made =
        c.first == First::kPhoto ? EncodeAAlbum(album, &encoded, 1) : EncodeMovieAlbumForDVD(album, &encoded);
    ASSERT_EQ(made, 1) << GetAlbumEncodeFailure().GetString();
    // What is still queued: the encoders' threads post until they end.
    MSG msg;
    while (::PeekMessage(&msg, window, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    WPARAM most = 0;
    int frameCounts = 0, compile = 0;
    for (const Posted& p : g_posted) {
      if (p.message == WM_MENU_ENCODE_PROGRESS || p.message == WM_SLIDE_ENCODE_PROGRESS) {
        ++frameCounts;
        most = std::max(most, p.wParam);
      }
      if (p.message == WM_DVD_COMPILE_PROGRESS) ++compile;
    }
    EXPECT_GT(frameCounts, 0);
    EXPECT_GE(most, g_nTaskFrames / 2);
    EXPECT_LE(most, g_nTaskFrames + 2);
    EXPECT_EQ(compile, 0);
  }
  ::DestroyWindow(window);
  g_hEncodeNotifyWnd = nullptr;
  CloseHandle(g_hEncodeCancelEvent);
  g_hEncodeCancelEvent = nullptr;
  for (HANDLE& event : g_hEncodeDoneEvents) {
    CloseHandle(event);
    event = nullptr;
  }
}

}  // namespace
