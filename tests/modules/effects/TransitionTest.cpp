// The built-in transitions: the list, the first and last frames, determinism, and the frame
// plumbing every transition shares (sizes, missing pictures, drawing into a DC).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "EffectsFixtures.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"

using namespace effectstest;

TEST(TransitionList, NamesAndInfo) {
  _tagTransitionLibInfo info{};
  const int count = Mossen_GetTransitionLibInfo(&info, nullptr);
  EXPECT_GE(count, 40);
  EXPECT_EQ(info.nCount, count);
  EXPECT_EQ(info.dwAbiVersion, kTransitionAbiVersion);
  EXPECT_STREQ(info.szLibName, "TransitionLib");

  std::vector<TransitionEntryFactory> factories(static_cast<size_t>(count), nullptr);
  EXPECT_EQ(Mossen_GetTransitionLibInfo(&info, factories.data()), count);
  std::set<std::string> names;
  std::set<TransitionEntryFactory> distinct;
  for (int k = 0; k < count; ++k) {
    std::unique_ptr<CTransition> transition(factories[static_cast<size_t>(k)]());
    ASSERT_NE(transition, nullptr) << k;
    const std::string name = NameOf(*transition);
    EXPECT_FALSE(name.empty()) << k;
    EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
    EXPECT_EQ(transition->GetBitmapTag(), k) << name;  // the icon cell is the list position
    distinct.insert(factories[static_cast<size_t>(k)]);
  }
  EXPECT_EQ(static_cast<int>(distinct.size()), count);
  std::unique_ptr<CTransition> first(factories[0]());
  EXPECT_EQ(NameOf(*first), "None");
}

TEST(TransitionList, NameIsCutToTheBuffer) {
  std::unique_ptr<CTransition> fade(BuiltInFactories()[1]());
  char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
  fade->GetName(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Fade");
  char tiny[3] = {'x', 'x', 'x'};
  fade->GetName(tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "Fa");
}

// Every transition, at sizes with and without row padding.
TEST(TransitionFrames, FirstLastMiddleAndRepeatable) {
  struct Size {
    int width, height;
  };
  const Size kSizes[] = {{64, 48}, {37, 23}};
  constexpr int kFrames = 9;
  const auto factories = BuiltInFactories();
  for (const Size& size : kSizes) {
    CxImage from = Pattern(size.width, size.height, 0);
    CxImage to = Pattern(size.width, size.height, 1);
    for (size_t k = 0; k < factories.size(); ++k) {
      std::unique_ptr<CTransition> transition(factories[k]());
      const std::string name = NameOf(*transition) + " at " + std::to_string(size.width);
      transition->SetTransWorkParam(WorkParam(size.width, size.height, kFrames));
      transition->SetImages(&from, &to);

      CxImage* first = transition->StepIt(0);
      ASSERT_NE(first, nullptr) << name;
      // The cut shows the incoming picture from its first frame; every other transition is on
      // its way from its first frame to its last.
      EXPECT_EQ(SamePixels(*first, to), k == 0) << name << ": first frame";
      EXPECT_FALSE(SamePixels(*first, from)) << name << ": first frame";
      EXPECT_EQ(SamePixels(*transition->StepIt(kFrames - 1), to), k == 0) << name << ": last frame";

      CxImage middle(*transition->StepIt(kFrames / 2));
      if (k != 0) {
        EXPECT_FALSE(SamePixels(middle, from)) << name << ": middle frame";
        EXPECT_FALSE(SamePixels(middle, to)) << name << ": middle frame";
      }
      EXPECT_EQ(transition->StepIt(), transition->StepIt(kFrames / 2)) << name;
      EXPECT_TRUE(SamePixels(middle, *transition->StepIt())) << name << ": frame asked twice";

      std::unique_ptr<CTransition> again(factories[k]());
      again->SetTransWorkParam(WorkParam(size.width, size.height, kFrames));
      again->SetImages(&from, &to);
      EXPECT_TRUE(SamePixels(middle, *again->StepIt(kFrames / 2))) << name << ": another object";
    }
  }
}

// A transition of N frames steps between the pictures before and after it: frame f is at
// (f + 1) / (N + 1) of its way, so no frame of it holds either picture or its neighbour still.
TEST(TransitionFrames, ProgressStepsBetweenTheNeighbouringPictures) {
  struct Case {
    int frames, frame;
    int32_t progress;
  };
  const Case kCases[] = {
      {1, 0, kProgressOne / 2}, {3, 0, kProgressOne / 4}, {3, 2, 3 * kProgressOne / 4},
      {4, -3, 13107},           {4, 40, 52429},           {25, 0, 2521},
      {25, 24, 63015},          {0, 0, kProgressOne / 2},
  };
  std::unique_ptr<CTransition> wipe(BuiltInFactories()[5]());
  for (const Case& c : kCases) {
    wipe->SetTransWorkParam(WorkParam(16, 12, c.frames));
    EXPECT_EQ(wipe->ProgressOf(c.frame), c.progress) << c.frame << " of " << c.frames;
  }
}

TEST(TransitionFrames, FramesOutsideTheTransitionAreItsEnds) {
  CxImage from = Pattern(16, 12, 0);
  CxImage to = Pattern(16, 12, 1);
  std::unique_ptr<CTransition> wipe(BuiltInFactories()[5]());
  wipe->SetTransWorkParam(WorkParam(16, 12, 4));
  wipe->SetImages(&from, &to);
  CxImage first(*wipe->StepIt(0));
  CxImage last(*wipe->StepIt(3));
  EXPECT_TRUE(SamePixels(*wipe->StepIt(-3), first));
  EXPECT_TRUE(SamePixels(*wipe->StepIt(40), last));
}

// Every transition but the cut moves on every frame: its first frame is not the outgoing
// picture, its last not the incoming one, and no frame repeats the one before, for a quick and a
// slower transition; the random bars also over 3 and 6 seconds at a DVD's width (180 bars of 4
// pixels).
TEST(TransitionFrames, NoFrameHoldsStill) {
  struct Case {
    int width, height, frames;
    const char* only;  // one transition, or all
  };
  const Case kCases[] = {{160, 120, 2, nullptr},       {160, 120, 9, nullptr},
                         {160, 120, 25, nullptr},      {720, 8, 75, "Random Bars"},
                         {720, 8, 150, "Random Bars"}, {720, 8, 179, "Random Bars"}};
  const auto factories = BuiltInFactories();
  for (const Case& c : kCases) {
    CxImage from = Pattern(c.width, c.height, 0);
    CxImage to = Pattern(c.width, c.height, 1);
    for (size_t k = 1; k < factories.size(); ++k) {
      std::unique_ptr<CTransition> transition(factories[k]());
      if (c.only != nullptr && NameOf(*transition) != c.only) continue;
      transition->SetTransWorkParam(WorkParam(c.width, c.height, c.frames));
      transition->SetImages(&from, &to);
      EXPECT_EQ(HeldFrames(*transition, from, to, c.frames), std::vector<int>{})
          << NameOf(*transition) << ", " << c.frames << " frames of " << c.width << "x" << c.height;
    }
  }
}

TEST(TransitionFrames, PicturesOfAnotherSizeAreFittedAndMissingOnesAreBackground) {
  CxImage small = Solid(8, 6, RGB(10, 20, 30));
  CxImage large = Solid(40, 30, RGB(200, 100, 50));
  std::unique_ptr<CTransition> fade(BuiltInFactories()[1]());
  fade->SetTransWorkParam(WorkParam(20, 15, 3, RGB(1, 2, 3)));
  fade->SetImages(&small, &large);
  CxImage* first = fade->StepIt(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWidth(), 20u);
  EXPECT_EQ(first->GetHeight(), 15u);
  // A quarter of the way (the first of three frames): 3/4 of one colour and 1/4 of the other, everywhere.
  const auto mixed = [](CxImage& frame, COLORREF a, COLORREF b, double t) {
    for (long y = 0; y < static_cast<long>(frame.GetHeight()); ++y)
      for (long x = 0; x < static_cast<long>(frame.GetWidth()); ++x) {
        const RGBQUAD c = frame.GetPixelColor(x, y);
        const auto near = [t](int got, int from, int to) {
          return std::abs(got - (from + t * (to - from))) <= 1.5;
        };
        if (!near(c.rgbRed, GetRValue(a), GetRValue(b)) || !near(c.rgbGreen, GetGValue(a), GetGValue(b)) ||
            !near(c.rgbBlue, GetBValue(a), GetBValue(b)))
          return false;
      }
    return true;
  };
  EXPECT_TRUE(mixed(*first, RGB(10, 20, 30), RGB(200, 100, 50), 0.25));
  EXPECT_TRUE(mixed(*fade->StepIt(2), RGB(10, 20, 30), RGB(200, 100, 50), 0.75));

  CxImage empty;
  fade->SetImages(nullptr, &empty);
  CxImage background = Solid(20, 15, RGB(1, 2, 3));
  EXPECT_TRUE(SamePixels(*fade->StepIt(0), background));
  EXPECT_TRUE(SamePixels(*fade->StepIt(2), background));

  // Its own last frame as a picture is read before it is overwritten.
  CxImage* last = fade->StepIt(2);
  fade->SetImages(last, &large);
  EXPECT_TRUE(mixed(*fade->StepIt(0), RGB(1, 2, 3), RGB(200, 100, 50), 0.25));
  // ... also when the frame size changes meanwhile.
  fade->SetImages(nullptr, nullptr);
  fade->StepIt(2);
  last = fade->StepIt();
  fade->SetImages(last, nullptr);
  fade->SetTransWorkParam(WorkParam(10, 8, 3, RGB(1, 2, 3)));
  CxImage smallBackground = Solid(10, 8, RGB(1, 2, 3));
  EXPECT_TRUE(SamePixels(*fade->StepIt(0), smallBackground));
}

TEST(TransitionFrames, NoFrameWithoutASize) {
  CxImage from = Pattern(8, 8, 0);
  CxImage to = Pattern(8, 8, 1);
  std::unique_ptr<CTransition> fade(BuiltInFactories()[1]());
  fade->SetImages(&from, &to);
  EXPECT_EQ(fade->StepIt(0), nullptr);  // no work parameters yet
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(fade->StepIt(), nullptr);
  _tagTransWorkParam wrongSize = WorkParam(8, 8, 4);
  wrongSize.nSize = 20;
  fade->SetTransWorkParam(wrongSize);
  EXPECT_EQ(fade->StepIt(0), nullptr);
  fade->SetTransWorkParam(WorkParam(0, 8, 4));
  EXPECT_EQ(fade->StepIt(0), nullptr);
  EXPECT_EQ(fade->StepIt(0, nullptr, 8, 8), FALSE);
}

TEST(TransitionFrames, DrawsIntoADeviceContext) {
  constexpr int kW = 24, kH = 18;
  CxImage from = Pattern(kW, kH, 0);
  CxImage to = Pattern(kW, kH, 1);
  std::unique_ptr<CTransition> wipe(BuiltInFactories()[5]());
  wipe->SetTransWorkParam(WorkParam(kW, kH, 5));
  wipe->SetImages(&from, &to);

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2 * kW, 2 * kH);  // screen-compatible: 32 bits
  HGDIOBJ old = SelectObject(dc, bitmap);
  ASSERT_TRUE(wipe->StepIt(2, dc, kW, kH));
  CxImage* frame = wipe->StepIt();
  for (int y = 0; y < kH; y += 5)
    for (int x = 0; x < kW; x += 5) {
      const RGBQUAD c = frame->GetPixelColor(x, kH - 1 - y);
      EXPECT_EQ(GetPixel(dc, x, y), RGB(c.rgbRed, c.rgbGreen, c.rgbBlue)) << x << "," << y;
    }
  // Stretched to twice the size, each frame pixel covers a 2 x 2 block.
  ASSERT_TRUE(wipe->StepIt(3, dc, 2 * kW, 2 * kH));
  frame = wipe->StepIt();
  for (int y = 0; y < kH; y += 4)
    for (int x = 0; x < kW; x += 4) {
      const RGBQUAD c = frame->GetPixelColor(x, kH - 1 - y);
      EXPECT_EQ(GetPixel(dc, 2 * x + 1, 2 * y + 1), RGB(c.rgbRed, c.rgbGreen, c.rgbBlue)) << x << "," << y;
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// A slideshow's next transition takes over the frame memory of the one before: its frames are
// those of a fresh object, whether the sizes match or not, and even when the picture it starts
// from is the last frame of the one before (which now lives in its own frame memory).
TEST(TransitionFrames, TakingOverTheFramesOfTheOneBeforeChangesNoFrame) {
  constexpr int kFrames = 7;
  const auto factories = BuiltInFactories();
  CxImage to = Pattern(48, 36, 1);
  for (size_t k = 0; k < factories.size(); ++k)
    for (const int previousWidth : {48, 64}) {
      std::unique_ptr<CTransition> previous(factories[(k + 3) % factories.size()]());
      previous->SetTransWorkParam(WorkParam(previousWidth, previousWidth * 3 / 4, kFrames));
      CxImage a = Pattern(previousWidth, previousWidth * 3 / 4, 2), b = Pattern(40, 30, 3);
      previous->SetImages(&a, &b);
      CxImage* previousLast = previous->StepIt(kFrames / 2);
      ASSERT_NE(previousLast, nullptr);
      CxImage from(*previousLast);

      std::unique_ptr<CTransition> fresh(factories[k]());
      std::unique_ptr<CTransition> taking(factories[k]());
      taking->TakeFramesOf(*previous);
      EXPECT_EQ(previous->StepIt(), nullptr);
      for (CTransition* t : {fresh.get(), taking.get()}) t->SetTransWorkParam(WorkParam(48, 36, kFrames));
      fresh->SetImages(&from, &to);
      taking->SetImages(previousLast, &to);
      const std::string name = NameOf(*fresh) + " after a frame of width " + std::to_string(previousWidth);
      for (const int f : {0, kFrames / 2, kFrames - 1}) {
        CxImage* expected = fresh->StepIt(f);
        CxImage* got = taking->StepIt(f);
        ASSERT_NE(got, nullptr) << name;
        EXPECT_TRUE(SamePixels(*got, *expected)) << name << ", frame " << f;
        taking->SetImages(&from, &to);  // the first frame overwrote the picture it came from
      }
    }
}
