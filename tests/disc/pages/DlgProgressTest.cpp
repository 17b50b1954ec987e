// The "Writing Video CD" dialog driven by a worker of the test that posts what the real parties
// post; and the real worker's failures: each ends with what failed, a cancel stays quiet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "disc/engines/DirectBurn.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageSink.h"
#include "disc/engines/ImageStreams.h"
#include "disc/pages/DlgProgress.h"
#include "disc/pages/VcdEncodeWorker.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Event.h"
#include "platform/user/Message.h"
#include "tests/disc/pages/DiscPagesFixture.h"
#include "tests/support/MessageWindow.h"

namespace {

using namespace disctest;
namespace fs = std::filesystem;

struct Post {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Post> g_posts;

// Posts the case's messages, then closes the dialog as the user would. The work is over by
// then, so closing asks nothing (the cancel question itself is answered in the demo runs).
UINT ScriptedWorker(LPVOID param) {
  const HWND window = static_cast<VideoCDJob*>(param)->window;
  for (const Post& p : g_posts) PostMessage(window, p.message, p.wParam, p.lParam);
  PostMessage(window, WM_COMMAND, IDCANCEL, 0);
  return 0;
}

WPARAM HeapText(const char* text) {
  return reinterpret_cast<WPARAM>(strdup(text));
}

class VcdProgressDialog : public testing::Test {
 protected:
  static void SetUpTestSuite() { PrepareWindows(); }
  void SetUp() override {
    UseLanguageFiles();
    App().boxes.clear();
    App().answer = [](const Box&, int) { return IDYES; };
    saved = *GetProject()->GetOptionsData();
  }
  void TearDown() override { *GetProject()->GetOptionsData() = saved; }
  _PROJECT_OPTIONS_DATA saved;
};

}  // namespace

TEST_F(VcdProgressDialog, EndTexts) {
  const std::string cue = "/tmp/out/Holiday Disc.CUE";
  struct Case {
    const char* what;
    uint32_t flags;
    std::vector<Post> posts;
    const char* text;
  };
  const Case kCases[] = {
      {
          "image written",
          kImageOutputFiles,
          {{WM_VCD_STATUS_TEXT, IDS_VCD_ENCODING_ALBUM, 1},
           {WM_IMAGE_SECTOR_WRITTEN, 0, 0},
           {WM_IMAGE_SECTOR_WRITTEN, 0, 0},
           {WM_IMAGE_WRITE_DONE, 0, 0}},
          "Disc image file was successfully written to:\n\n/tmp/out/Holiday Disc.CUE",
      },
      {
          "burned and written: the burn's end gives the text",
          kImageOutputFiles | kImageOutputBurn,
          {{WM_BURN_PROGRESS, 0, 0}, {WM_BURN_FINISHED, 0, 0}, {WM_IMAGE_WRITE_DONE, 0, 0}},
          "Congratulations! Your photo album CD has been made. You may play it on TV with DVD/VCD player.",
      },
      {
          "an error: nothing later calls the disc a success",
          kImageOutputFiles | kImageOutputBurn,
          {{WM_VCD_ENCODE_ERROR, HeapText("Album no. 1 (Trip) could not be encoded."), 0},
           {WM_IMAGE_SECTOR_WRITTEN, 0, 0},
           {WM_IMAGE_WRITE_DONE, 0, 0},
           {WM_BURN_FINISHED, 0, 0}},
          "An error occurred while processing.\n\nAlbum no. 1 (Trip) could not be encoded.",
      },
      {
          "a failed burn: its reason goes to the log",
          kImageOutputBurn,
          {{WM_BURN_FAILED, HeapText("the recorder stopped at sector 12"), 0}},
          "The burning process failed. Please change the <SVCD VCD Burning Mode> in the <DVD/CD Recorder "
          "Options> "
          "page to have a try. For more info, please click the help link below.",
      },
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    App().boxes.clear();
    g_posts = c.posts;
    g_nImageOutputFlags = c.flags;
    VideoCDJob job{};
    job.totalSectors = 2;
    SetJobPath(job.cuePath, cue.c_str());
    CDlgProgress dialog(nullptr);
    dialog.SetJob(&job);
    dialog.m_pfnWorker = ScriptedWorker;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(std::string(dialog.GetMessageText().GetString()), c.text);
  }
}

// The real worker on a project whose photo cannot be read, an image folder that does not exist,
// and a job cancelled before it began.
TEST_F(VcdProgressDialog, WorkerFailuresAreToldOnceAndACancelIsQuiet) {
  pictavo::test::ScratchDir dir;
  CDVDProject* project = GetProject();
  project->NewProject();  // no albums other tests left behind
  project->SetOutputDiscFormat(DVD_OUTPUT_VCD);
  auto* album = new CDVDAlbumImage(project);
  auto* photo = new CDVDImage(album);
  photo->Put_strPathName((dir / "gone.jpg").c_str());
  album->AddDVDImage(photo);
  project->AddAlbum(album);
  struct Case {
    const char* what;
    std::string cue;
    bool cancel;
    const char* told;  // the start of what WM_VCD_ENCODE_ERROR carries; null: nothing posted
  };
  const Case kCases[] = {
      {"the image folder is missing", dir / "missing/d.cue", false, "The disc image cannot be written to"},
      {"the photo cannot be read", dir / "d.cue", false, "Album no. 1 ("},
      {"cancelled", dir / "d.cue", true, nullptr},
  };
  g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  for (HANDLE& event : g_hEncodeDoneEvents) event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    pictavo::test::MessageWindow window;
    g_hEncodeNotifyWnd = window.Handle();
    g_bEncodeCancelled = c.cancel ? 1 : 0;
    c.cancel ? SetEvent(g_hEncodeCancelEvent) : ResetEvent(g_hEncodeCancelEvent);
    g_nImageOutputFlags = kImageOutputFiles;
    VideoCDJob job{};
    job.window = window.Handle();
    job.albumCount = 1;
    job.albumsPerMenuPage = 4;
    SetJobPath(job.cuePath, c.cue.c_str());
    SetJobPath(job.binPath, (fs::path(c.cue).replace_extension(".bin")).c_str());
    VCDEncodeAndBurnThread(&job);
    std::vector<std::string> errors;
    int failedClose = 0;
    MSG msg;
    while (PeekMessage(&msg, window.Handle(), 0, 0, PM_REMOVE)) {
      if (msg.message == WM_VCD_ENCODE_ERROR) {
        errors.push_back(reinterpret_cast<char*>(msg.wParam));
        std::free(reinterpret_cast<char*>(msg.wParam));
      }
      if (msg.message == WM_VCD_WORKER_FAILED) ++failedClose;
    }
    if (c.told == nullptr) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind(c.told, 0), 0u) << errors[0];
    }
    EXPECT_EQ(failedClose, 0);
    EXPECT_FALSE(fs::exists(job.cuePath));
    EXPECT_FALSE(fs::exists(job.binPath));
  }
  g_bEncodeCancelled = 0;
  CloseHandle(g_hEncodeCancelEvent);
  g_hEncodeCancelEvent = nullptr;
  for (HANDLE& event : g_hEncodeDoneEvents) {
    CloseHandle(event);
    event = nullptr;
  }
  g_hEncodeNotifyWnd = nullptr;
  while (project->GetAlbumCount() > 0) project->DeleteAlbum(project->GetAlbum(0));
}
