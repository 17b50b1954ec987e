// Slides keep their thumbnails encoded and the process keeps a bounded set decoded: a thumbnail
// pushed out of the cache by thousands of others comes back looking as it did, the cache never
// holds more than its budget, and a slide going away takes its entry along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "modules/data/DVDImage.h"
#include "modules/data/ThumbnailCache.h"
#include "modules/image/CxImage.h"
#include "tests/support/Canvas.h"

namespace {

// A 160 x 120 picture as busy as a camera's: gradients, grain and a bright disc.
std::unique_ptr<CxImage> CameraLikeThumbnail() {
  auto picture = std::make_unique<CxImage>();
  picture->Create(160, 120, 24);
  unsigned seed = 7;
  for (long y = 0; y < 120; ++y) {
    for (long x = 0; x < 160; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = static_cast<int>((seed >> 16) % 25) - 12;
      const bool disc = (x - 110) * (x - 110) + (y - 40) * (y - 40) < 400;
      auto level = [&](int v) { return static_cast<BYTE>(std::clamp(disc ? 235 : v + grain, 0, 255)); };
      picture->SetPixelColor(x, y,
                             RGBQUAD{level(40 + static_cast<int>(y)), level(static_cast<int>(x)),
                                     level(200 - static_cast<int>(x)), 0});
    }
  }
  return picture;
}

// Mean and largest difference of any channel between two pictures of one size.
void Compare(CxImage& a, CxImage& b, double& mean, int& largest) {
  long total = 0;
  largest = 0;
  for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y) {
    for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x) {
      const RGBQUAD p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
      for (int d : {p.rgbRed - q.rgbRed, p.rgbGreen - q.rgbGreen, p.rgbBlue - q.rgbBlue}) {
        total += std::abs(d);
        largest = std::max(largest, std::abs(d));
      }
    }
  }
  mean = static_cast<double>(total) / (a.GetWidth() * a.GetHeight() * 3);
}

TEST(ThumbnailCache, EvictedThumbnailComesBackAlikeAndTheCacheKeepsItsBound) {
  pictavo::data::ThumbnailCache& cache = pictavo::data::ThumbnailCache::Instance();
  const size_t heldBefore = cache.HeldBytes();

  CDVDImage slide;
  EXPECT_FALSE(slide.HasThumbnail());
  EXPECT_EQ(slide.GetThumbnail(0, 0), nullptr) << "none made yet";
  const std::unique_ptr<CxImage> original = CameraLikeThumbnail();
  slide.SetThumbnail(std::make_unique<CxImage>(*original), slide.GetLookStamp());
  ASSERT_TRUE(slide.HasThumbnail());
  EXPECT_TRUE(slide.IsThumbnailCurrent());
  EXPECT_LT(slide.m_thumbnail->size(), 20u * 1024) << "kept encoded, far below the decoded picture's size";

  // 5,000 slides of one photo (copies share the encoded bytes), each drawn as a list would.
  {
    std::vector<std::unique_ptr<CDVDImage>> others;
    pictavo::test::Canvas canvas(104, 78);
    size_t largestHeld = 0;
    for (int i = 0; i < 5000; ++i) {
      others.push_back(std::make_unique<CDVDImage>(slide, nullptr));
      ASSERT_TRUE(
          others.back()->DrawThumbnail(canvas.Dc(), RECT{0, 0, 104, 78}, POINT{0, 0}, SIZE{104, 78}, 1, 1))
          << i;
      largestHeld = std::max(largestHeld, cache.HeldBytes());
    }
    EXPECT_LE(largestHeld, cache.Budget());
    EXPECT_LT(cache.Count(), 5000u);
    EXPECT_GT(cache.Count(), 100u) << "a whole page of a list stays decoded";
  }
  EXPECT_LE(cache.HeldBytes(), heldBefore) << "slides going away take their entries along";

  // The first slide's picture was pushed out long ago: decoded again, it looks as it did.
  const size_t misses = cache.Misses();
  CxImage* back = slide.GetThumbnail(0, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(cache.Misses(), misses + 1) << "decoded anew";
  ASSERT_EQ(back->GetWidth(), 160u);
  ASSERT_EQ(back->GetHeight(), 120u);
  double mean = 0;
  int largest = 0;
  Compare(*original, *back, mean, largest);
  EXPECT_LT(mean, 4.0);
  EXPECT_LT(largest, 48);
  EXPECT_EQ(slide.GetThumbnail(0, 0), back) << "held until pushed out";
}

// A cover made from a PNG with see-through parts (magenta stored under them, as editors leave it):
// drawn over the list's or the menu's background, those parts show the background, also once the
// decoded thumbnail was pushed out of the cache and decoded again from what the slide keeps.
TEST(ThumbnailCache, SeeThroughPartsStaySeeThroughAfterTheThumbnailIsPushedOut) {
  auto picture = std::make_unique<CxImage>();
  picture->Create(160, 120, 24);
  ASSERT_TRUE(picture->AlphaCreate());
  for (long y = 0; y < 120; ++y)
    for (long x = 0; x < 160; ++x) {
      const bool clear = x < 80;
      picture->SetPixelColor(x, y, clear ? RGBQUAD{252, 1, 252, 0} : RGBQUAD{200, 60, 20, 0});
      picture->AlphaSet(x, y, clear ? 0 : 255);
    }
  CDVDImage slide;
  slide.SetThumbnail(std::move(picture), slide.GetLookStamp());
  ASSERT_TRUE(slide.HasThumbnail());
  for (const bool pushedOut : {false, true}) {
    if (pushedOut) pictavo::data::ThumbnailCache::Instance().Forget(&slide);  // as thousands of others do
    pictavo::test::Canvas canvas(160, 120, RGB(0, 0, 0));
    ASSERT_TRUE(slide.DrawThumbnail(canvas.Dc(), RECT{0, 0, 160, 120}, POINT{0, 0}, SIZE{160, 120}, 1, 1));
    const COLORREF background = slide.Get_clrAlbumBG();
    const COLORREF clear = canvas.At(20, 60), solid = canvas.At(140, 60);
    EXPECT_EQ(clear, background) << (pushedOut ? "decoded again" : "as made") << std::hex << ": 0x" << clear;
    EXPECT_NEAR(GetRValue(solid), 20, 8) << (pushedOut ? "decoded again" : "as made");
    EXPECT_NEAR(GetBValue(solid), 200, 8);
  }
}

TEST(ThumbnailCache, TrimsToANewBudgetOldestFirst) {
  pictavo::data::ThumbnailCache cache(0);
  const std::unique_ptr<CxImage> picture = CameraLikeThumbnail();
  const pictavo::data::PackedThumbnail packed = pictavo::data::PackThumbnail(*picture);
  ASSERT_NE(packed, nullptr);
  cache.SetBudget(3 * picture->GetSize());
  int owners[5];
  for (int& owner : owners) ASSERT_NE(cache.Get(&owner, packed), nullptr);
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_EQ(cache.Misses(), 5u);
  ASSERT_NE(cache.Get(&owners[4], packed), nullptr);
  EXPECT_EQ(cache.Misses(), 5u) << "the newest kept";
  ASSERT_NE(cache.Get(&owners[0], packed), nullptr);
  EXPECT_EQ(cache.Misses(), 6u) << "the oldest dropped";
  const std::shared_ptr<CxImage> held = cache.Get(&owners[0], packed);
  cache.SetBudget(0);
  EXPECT_EQ(cache.Count(), 1u) << "the newest stays even over budget";
  cache.Forget(&owners[0]);
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(held->GetWidth(), 160u) << "a picture handed out outlives its entry";
  EXPECT_EQ(cache.Get(&owners[1], nullptr), nullptr);
}

}  // namespace
