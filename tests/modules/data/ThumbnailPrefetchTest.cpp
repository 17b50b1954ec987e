// Thumbnails made ahead on workers: each photo's comes back by its index with the photo's size,
// a file that is no picture comes back with the decoder's reason, photos appended later are made
// too, and the workers stay within their distance of the taker.
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/data/ThumbnailPrefetch.h"
#include "modules/image/CxImage.h"
#include "tests/modules/data/DataFixtures.h"

namespace {

using datatest::ScratchDir;
using pictavo::data::ThumbnailPrefetch;

// Waits, without a fixed sleep, until the prefetch has made `index`.
class MadeSignal {
 public:
  void Made() {
    {
      std::lock_guard hold(m_lock);
      ++m_made;
    }
    m_changed.notify_all();
  }
  bool WaitFor(const ThumbnailPrefetch& prefetch, size_t index) {
    std::unique_lock hold(m_lock);
    return m_changed.wait_for(hold, std::chrono::seconds(30), [&] { return prefetch.IsMade(index); });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  int m_made = 0;
};

}  // namespace

TEST(ThumbnailPrefetch, EachPhotoComesBackByItsIndexAndAFileThatIsNoPictureWithItsReason) {
  ScratchDir dir;
  const std::string wide = datatest::MakePhoto(dir, "wide.jpg", 640, 480);
  const std::string tall = datatest::MakePhoto(dir, "tall.jpg", 300, 600);
  const std::string text = dir.Path() + "/notes.jpg";
  std::ofstream(text) << "not a picture";
  const struct {
    std::string path;
    bool picture;
    int width, height;
  } cases[] = {{wide, true, 640, 480},
               {dir.Path() + "/gone.jpg", false, 0, 0},
               {text, false, 0, 0},
               {tall, true, 300, 600}};
  MadeSignal signal;
  ThumbnailPrefetch prefetch([&] { signal.Made(); }, 2);
  std::vector<std::string> paths;
  for (const auto& c : cases) paths.push_back(c.path);
  // Given in two parts: the second joins the first.
  prefetch.Append({paths.begin(), paths.begin() + 2});
  prefetch.Append({paths.begin() + 2, paths.end()});
  ASSERT_EQ(prefetch.Count(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    ASSERT_TRUE(signal.WaitFor(prefetch, i));
    auto made = prefetch.Take(i);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->picture != nullptr, cases[i].picture);
    if (!cases[i].picture) {
      EXPECT_FALSE(made->error.empty());
      continue;
    }
    EXPECT_EQ(made->width, cases[i].width);
    EXPECT_EQ(made->height, cases[i].height);
    EXPECT_LE(made->picture->GetWidth(), static_cast<DWORD>(pictavo::data::kThumbnailWidth));
    EXPECT_LE(made->picture->GetHeight(), static_cast<DWORD>(pictavo::data::kThumbnailHeight));
    // Taken once: a second take has nothing.
    auto again = prefetch.Take(i);
    EXPECT_TRUE(!again.has_value() || again->picture == nullptr);
  }
}

TEST(ThumbnailPrefetch, TheWorkersStayWithinTheirDistanceOfTheTaker) {
  ScratchDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) paths.push_back(datatest::MakePhoto(dir, "p" + std::to_string(i) + ".jpg"));
  MadeSignal signal;
  ThumbnailPrefetch prefetch([&] { signal.Made(); }, 1, 2);
  prefetch.Append(paths);
  ASSERT_TRUE(signal.WaitFor(prefetch, 1));
  // Two ahead of nothing taken: the third waits for a take.
  EXPECT_FALSE(prefetch.IsMade(2));
  prefetch.Take(0);
  ASSERT_TRUE(signal.WaitFor(prefetch, 2));
  EXPECT_FALSE(prefetch.IsMade(3));
  prefetch.Take(5);  // a take far ahead lets the rest go
  ASSERT_TRUE(signal.WaitFor(prefetch, 5));
}

TEST(ThumbnailPrefetch, APrefetchedThumbnailFitsOnlyASlideShownAsItIs) {
  pictavo::data::ThumbnailRecipe plain;
  pictavo::data::ThumbnailRecipe turned;
  turned.rotation = 90;
  pictavo::data::ThumbnailRecipe adjusted;
  adjusted.autoExposure = true;
  pictavo::data::ThumbnailRecipe blank;
  blank.imageType = 1;
  const struct {
    const char* slide;
    const pictavo::data::ThumbnailRecipe& recipe;
    bool fits;
  } cases[] = {{"plain", plain, true},
               {"turned", turned, false},
               {"auto exposure", adjusted, false},
               {"blank", blank, false}};
  for (const auto& c : cases) EXPECT_EQ(pictavo::data::PrefetchFits(c.recipe), c.fits) << c.slide;
}
