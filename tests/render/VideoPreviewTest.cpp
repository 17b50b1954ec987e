// The video album's preview page on the headless display with the 6 s sample clip: Play runs the
// album's timeline and turns the buttons to playing; a second Play while it runs changes nothing;
// at the clip's end the graph stops and the buttons come back to stopped by themselves; Stop
// when stopped only resets the buttons; an album without clips does not play; hiding stops.
// Clips of mixed shapes each show at their own shape. Snapshots: video-preview-shape-*.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/TimelineProject.h"
#include "platform/com/ComObject.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/media/FilterGraph.h"
#include "platform/res/ResourceModule.h"
#include "render/VideoPreviewContainer.h"
#include "services/SkinMinor.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/MarkedClip.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

namespace fs = std::filesystem;

namespace {

class VideoPreviewTest : public shelltest::RegistryFixture {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // the clip's sound plays nowhere
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
    InitCommonControls();
    g_skinMinor.Load((std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data").c_str(), "zel_en.xml", FALSE);
  }
  void SetUp() override {
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 420), nullptr, 0));
    ASSERT_TRUE(container.Create(IDD_VIDEO_PREVIEW_CONTAINER, &owner));
    container.MoveWindow(0, 0, 800, 420);
    container.ShowWindow(SW_SHOW);
    const fs::path clip = fs::path(std::getenv("PICTAVO_SOURCE_DIR")) / "samples/media/clip.mp4";
    ASSERT_TRUE(fs::exists(clip)) << "run samples/make-samples.sh";
    ASSERT_NE(movie.InsertVideoFile(clip.c_str(), clip.c_str(), nullptr, 0), nullptr);
    pictavo::test::PumpPending();
  }
  void TearDown() override {
    container.DestroyWindow();
    owner.DestroyWindow();
    pictavo::test::PumpPending();
    CWnd::DeleteTempMap();
  }
  bool Playing() { return container.GetPage()->IsPlaying() != FALSE; }

  CDVDAlbumMovie movie{GetProject()};
  CDVDAlbumMovie* shown = &movie;
  CWnd owner;
  CVideoPreviewContainer container{&shown};
};

TEST_F(VideoPreviewTest, PlaysToTheEndAndTheButtonsComeBackByThemselves) {
  ASSERT_FALSE(container.IsShowingPlaying());
  container.Play();
  ASSERT_TRUE(pictavo::test::PumpUntil([&] { return container.IsShowingPlaying() != FALSE; }));
  EXPECT_TRUE(Playing());
  // A second Play while it runs: the same run goes on.
  CTimelineProject* timeline = g_pTimelineProject;
  container.Play();
  EXPECT_EQ(g_pTimelineProject, timeline);
  EXPECT_TRUE(Playing());
  // The clip lasts 6 s.
  ASSERT_TRUE(pictavo::test::PumpUntil([&] { return container.IsShowingPlaying() == FALSE; }, 30000));
  EXPECT_FALSE(Playing());
  // Stop when stopped: the buttons stay stopped.
  container.StopPreview();
  pictavo::test::PumpPending();
  EXPECT_FALSE(container.IsShowingPlaying());
}

TEST_F(VideoPreviewTest, HidingStopsAndAnAlbumWithoutClipsDoesNotPlay) {
  container.Play();
  ASSERT_TRUE(pictavo::test::PumpUntil([&] { return container.IsShowingPlaying() != FALSE; }));
  container.ShowWindow(SW_HIDE);
  ASSERT_TRUE(pictavo::test::PumpUntil([&] { return container.IsShowingPlaying() == FALSE; }));
  EXPECT_FALSE(Playing());
  container.ShowWindow(SW_SHOW);
  CDVDAlbumMovie empty(GetProject());
  shown = &empty;
  container.Play();
  pictavo::test::PumpPending();
  EXPECT_FALSE(container.IsShowingPlaying());
  shown = nullptr;
  container.Play();
  pictavo::test::PumpPending();
  EXPECT_FALSE(container.IsShowingPlaying());
}

// Whatever the size the sheet gives the container, its play and stop buttons stand whole inside
// it, beside the video and clear of it: the album sheet of a window at its smallest (660 x 442),
// with the file panel pulled down over it (660 x 140, 660 x 100), or squeezed narrow (250 x 150).
TEST_F(VideoPreviewTest, ThePlayAndStopButtonsStayWholeInsideTheContainer) {
  const SIZE kSizes[] = {{800, 420}, {660, 442}, {660, 140}, {660, 100}, {250, 150}};
  for (const SIZE& size : kSizes) {
    const std::string name = std::to_string(size.cx) + " x " + std::to_string(size.cy);
    container.MoveWindow(0, 0, size.cx, size.cy);
    pictavo::test::PumpPending();
    CRect client;
    container.GetClientRect(&client);
    CRect video;
    container.GetPage()->GetWindowRect(&video);
    container.ScreenToClient(&video);
    for (const UINT id : {IDC_PREVIEW_PLAY_BEGIN_BAR, IDC_PREVIEW_STOP_BAR}) {
      CWnd* bar = container.GetDlgItem(id);
      ASSERT_NE(bar, nullptr) << id;
      EXPECT_TRUE(bar->IsWindowVisible()) << id;
      CRect rc;
      bar->GetWindowRect(&rc);
      container.ScreenToClient(&rc);
      EXPECT_FALSE(rc.IsRectEmpty()) << name << ": " << id;
      EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= client.right && rc.bottom <= client.bottom)
          << name << ": bar " << id << " at " << rc.left << ", " << rc.top << " - " << rc.right << ", "
          << rc.bottom;
      EXPECT_GE(rc.left, video.right) << name << ": bar " << id << " over the video";
    }
  }
  container.MoveWindow(0, 0, 800, 420);
}

// A wide clip and a phone's clip (stored 1280 x 720 on its side, turned upright by its display
// matrix) in one album, in both orders: paused in each clip, the preview shows the clip's whole
// picture at its own shape, upright, its disk round, whatever clip came before.
TEST_F(VideoPreviewTest, EachClipKeepsItsOwnShapeWhateverCameBefore) {
  struct Clip {
    const char* name;
    pictavo::test::MarkedClip marks;
    double shape;  // width over height as shown
  };
  const Clip wide{"wide", {640, 360, 1.0, "1"}, 16.0 / 9.0};
  const Clip phone{"phone", {720, 1280, 1.0, "1", true}, 9.0 / 16.0};
  for (const Clip* clip : {&wide, &phone})
    ASSERT_TRUE(pictavo::test::MakeMarkedClip(folder / (std::string(clip->name) + ".mp4"), clip->marks));
  struct Order {
    const Clip* first;
    const Clip* second;
  };
  for (const Order& order : {Order{&wide, &phone}, Order{&phone, &wide}}) {
    container.StopPreview();
    pictavo::test::PumpPending();
    CDVDAlbumMovie mixed(GetProject());
    for (const Clip* clip : {order.first, order.second}) {
      const std::string path = folder / (std::string(clip->name) + ".mp4");
      ASSERT_NE(mixed.InsertVideoFile(path.c_str(), path.c_str(), nullptr, 0), nullptr) << path;
    }
    shown = &mixed;
    container.Play();
    ASSERT_TRUE(pictavo::test::PumpUntil([&] { return container.IsShowingPlaying() != FALSE; }));
    IGraphBuilder* graph = nullptr;
    ASSERT_GE(g_pTimelineProject->GetGraphBuilder(&graph), 0);
    pictavo::com::ComPtr<IMediaControl> control;
    pictavo::com::ComPtr<IMediaSeeking> seeking;
    ASSERT_TRUE(SUCCEEDED(pictavo::com::ComPtr<IGraphBuilder>(graph).As(control)));
    ASSERT_TRUE(SUCCEEDED(pictavo::com::ComPtr<IGraphBuilder>(graph).As(seeking)));
    control->Pause();
    // The box the page gave the album's video, in the owner's pixels.
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(
        SUCCEEDED(g_pTimelineProject->m_pVideoWindow->GetWindowPosition(&left, &top, &width, &height)));
    CRect page, window;
    container.GetPage()->GetWindowRect(&page);
    owner.GetWindowRect(&window);
    const CRect box(CPoint(page.left - window.left + left, page.top - window.top + top),
                    CSize(width, height));
    const Clip* clips[] = {order.first, order.second};
    for (int k = 0; k < 2; ++k) {
      const std::string what =
          std::string(order.first->name) + "-then-" + order.second->name + "-" + clips[k]->name;
      SCOPED_TRACE(what);
      LONGLONG at = (k * 1000 + 500) * 10000LL;  // the middle of the clip's second
      ASSERT_TRUE(SUCCEEDED(seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, 0)));
      const std::string shot = pictavo::test::SnapshotPath("video-preview-shape-" + what + ".png");
      ASSERT_TRUE(pictavo::display::Headless()->SaveSnapshot(shot, owner.GetSafeHwnd()));
      pictavo::test::Picture picture;
      ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture));
      const auto marks = pictavo::test::MeasureMarks(picture.rgb.data(), picture.width * 3, 1.0, box.left,
                                                     box.top, box.right, box.bottom);
      EXPECT_NEAR(marks.round, 1.0, 0.06);
      EXPECT_NEAR(marks.shape / clips[k]->shape, 1.0, 0.04) << marks.shape;
      EXPECT_TRUE(marks.Upright(3.0));
      std::printf("%s: box %ldx%ld, picture %.3f wide per high, disk %.3f\n", what.c_str(), width, height,
                  marks.shape, marks.round);
    }
    container.StopPreview();
    pictavo::test::PumpPending();
    shown = &movie;
  }
}

}  // namespace
