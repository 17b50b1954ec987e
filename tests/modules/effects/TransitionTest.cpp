// The built-in transitions: the list, the first and last frames, determinism, and the frame
// plumbing every transition shares (sizes, missing pictures, drawing into a DC).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "EffectsFixtures.h"
#include "modules/effects/BuiltInTransitions.h"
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
  EXPECT_EQ(fade->OutputFrame(), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // With a size, the frame a caller composes into itself is the one StepIt composes into, and no
  // frame counts as made until StepIt makes one.
  fade->SetTransWorkParam(WorkParam(8, 6, 4));
  CxImage* out = fade->OutputFrame();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetWidth(), 8u);
  EXPECT_EQ(out->GetHeight(), 6u);
  EXPECT_EQ(fade->StepIt(), nullptr);
  EXPECT_EQ(fade->StepIt(1), out);
  EXPECT_EQ(fade->OutputFrame(), out);
  EXPECT_EQ(fade->StepIt(), nullptr);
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

// The composed bytes of every built-in transition, as checksums recorded from a known-good build:
// the faster row paths must keep every frame byte for byte. Sizes with odd widths, one pixel and
// rows padded to an odd stride; progress at both ends and one step from them. Every pixel is
// written (the frame starts as junk) and nothing past a row.
namespace {

struct Frames {
  int width, height, stride;
  std::vector<BYTE> from, to, out;
};

Frames NoisyFrames(int width, int height) {
  Frames f{width, height, width * 3 + 5, {}, {}, {}};
  const size_t bytes = static_cast<size_t>(f.stride) * height;
  f.from.resize(bytes);
  f.to.resize(bytes);
  uint32_t seed = 12345u + static_cast<uint32_t>(width * 31 + height);
  for (size_t i = 0; i < bytes; ++i) {
    seed = seed * 1103515245u + 12345u;
    f.from[i] = static_cast<BYTE>(seed >> 24);
    f.to[i] = static_cast<BYTE>(seed >> 16);
  }
  return f;
}

uint64_t Fnv(uint64_t hash, const BYTE* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  return hash;
}

}  // namespace

TEST(TransitionFrames, ComposedBytesAreTheRecordedOnes) {
  struct Size {
    int width, height;
  };
  // 333 x 12: bands and cells two pixels high, so the ramps are as long as they get.
  const Size kSizes[] = {{1280, 720}, {333, 197}, {333, 12}, {1, 1}, {2, 3}};
  const int32_t kProgress[] = {0, 1, 700, 9000, 21845, 32768, 47000, 60001, 65535, kProgressOne};
  struct Expected {
    const char* name;
    uint64_t checksums[std::size(kSizes)];
  };
  const Expected kExpected[] = {
      {"None",
       {0x912CFAE86B447BA5, 0x675DFBEFA05F44FD, 0x58D96C06FC6A7189, 0x44ED2CAB381E2C91, 0xDC4C93DDF05EA00D}},
      {"Fade",
       {0x8627A785C3573FB5, 0x21B00B7C01E7F4C9, 0x9BBBC8AF1116B632, 0x71A416A84778EBBE, 0x3C4248ED42BF4A6A}},
      {"Dissolve",
       {0xA56B001FEC90033C, 0xFE04EC1008F121B3, 0xC071195B47BC42CB, 0x2CCF9CBE331893A8, 0x32FD41B974ABB51D}},
      {"Fade Through Black",
       {0xBA2D6DC36327ACD4, 0xCCE0D5F2549A8DA2, 0x0A991DD7D744381B, 0x074AC39CA222D33A, 0x39E612B577166720}},
      {"Fade Through White",
       {0x40251D83B7F50A75, 0xE581F05F2696EBCC, 0x82B3D4251C799CBE, 0x991F0480D1BC36BE, 0xE2385ABFBC013527}},
      {"Wipe Right",
       {0xE2084BACC6AEF7E4, 0xF63AAA7EB5437BA1, 0xEFBE83BC9B24A687, 0x96430830E73E293F, 0x78622E47E5DA99C6}},
      {"Wipe Left",
       {0xB9F640C51210BD36, 0x9DE564E1660542B5, 0x4F58BF45BD81B390, 0x96430830E73E293F, 0xC054DFA0EE5CA8A0}},
      {"Wipe Down",
       {0x3A7077077168F32E, 0x43D439E3A50AB44A, 0xC1A84F06EBA54450, 0x96430830E73E293F, 0xEFD3619A680C2437}},
      {"Wipe Up",
       {0x82BB7D83484E08C4, 0xFD6A2D8E5D2D21B9, 0xFF140533BEF99EF3, 0x96430830E73E293F, 0x01AADF637F7099FB}},
      {"Wipe Down Right",
       {0xB665E86232A7F707, 0x73DB8AF5D7ADBA9A, 0xAEA69B218A54FAAD, 0x96430830E73E293F, 0x0F6637A1EEDDA691}},
      {"Wipe Down Left",
       {0xBA138AEAD66FA587, 0x8273902E821E48F1, 0xE930532A55EED0B1, 0x96430830E73E293F, 0xFBEC83F4D1089803}},
      {"Wipe Up Right",
       {0x292A40442A924B6A, 0xAF08C1BC414BF695, 0x4B524947FFB71B46, 0x96430830E73E293F, 0x3FF946FB5F774CA5}},
      {"Wipe Up Left",
       {0xA7A1E074D808EFE9, 0x993BDED3542E4132, 0x602BC2AADD3DECD2, 0x96430830E73E293F, 0xF668DB0700B74DDF}},
      {"Slide From Left",
       {0x744579E16B26CF93, 0xD1FF8105B55FEECE, 0xB452BD3220CF5A28, 0x623867697314A132, 0xC2AC922E276844AB}},
      {"Slide From Right",
       {0x51F477351F1D0965, 0x4F4CBB0E507E04DE, 0xA6215A57EFA733B3, 0x623867697314A132, 0x55E1DDCD34F60EF1}},
      {"Slide From Top",
       {0x741BB2186FD0BCED, 0xE76D6E21D7F4FBAF, 0xABBF239341888C3D, 0x623867697314A132, 0xABDE959B19AED196}},
      {"Slide From Bottom",
       {0x8660AB2D7D2E0028, 0xA456DDB0C7FF6E65, 0xFA2A31096141BD2D, 0x623867697314A132, 0x47A69B78B08CFCF2}},
      {"Slide From Top Left",
       {0x2E7BC9AF9985D68D, 0x9BA9242038805BB7, 0xCB66CAA27C40AEE8, 0x623867697314A132, 0x1C2A7B36FFF1122F}},
      {"Slide From Top Right",
       {0x54ACE1A3148285B5, 0xBC0621CDFECC0468, 0xE9EE7BC616ABE80B, 0x623867697314A132, 0xA23E387972C10D7A}},
      {"Slide From Bottom Left",
       {0xB83D04EF5C4A7090, 0x3B4DFA5E7129125E, 0x3D909333A51746C1, 0x623867697314A132, 0xEA5EBCAB050F5DBE}},
      {"Slide From Bottom Right",
       {0xA1DE14A8417C930A, 0x40AA235DD806C472, 0x08743BD8CF3E9E60, 0x623867697314A132, 0x413D21CFA726C9C3}},
      {"Push Left",
       {0xAFBE562711A23AE0, 0x9DEE7DD265ECEFAE, 0xB7E6BA4CEDAF94A4, 0x623867697314A132, 0xCC978788F9F929BB}},
      {"Push Right",
       {0xCE16F609EE57CAFC, 0x54D0594940CC926A, 0xF6D44DC0246C5E29, 0x623867697314A132, 0xBCF36586B6133D0D}},
      {"Push Up",
       {0x271A74BC8CA634EE, 0x2154EEABE35F0180, 0xFA95E15F927BE97C, 0x623867697314A132, 0x3B75F7A9898FC762}},
      {"Push Down",
       {0x1168168286C27A1B, 0x801DAC66AB1C34AA, 0xD2118C1D022768F6, 0x623867697314A132, 0x9BF9201A3E2ECFFE}},
      {"Uncover Left",
       {0xE8972CD4F391606B, 0x70BE71C0BA7869F8, 0xDD1EFD6E5BFF50FA, 0x623867697314A132, 0x2D485FA27641B873}},
      {"Uncover Right",
       {0xCD2FE85BFE1B9483, 0x17DC617033CC7CE4, 0x522C7F2C7B7B3ED3, 0x623867697314A132, 0x3E3841BBB78767BD}},
      {"Uncover Up",
       {0x8DF37BD282B6A825, 0xB35F1079E8EB5D17, 0xF91A67CCB5C802E1, 0x623867697314A132, 0x5B98AF62F4D5532A}},
      {"Uncover Down",
       {0xBBCE3D10DC719DC0, 0x132A3D75AFCCA10B, 0x13D9A88367B5568B, 0x623867697314A132, 0x2B96E06D0A04307A}},
      {"Circle In",
       {0xCB1F2644D1DDC089, 0xBD6C13F35A7E3594, 0x3C958A7BB24F339F, 0x672E2961A280A908, 0x0E85A5AFB4262750}},
      {"Circle Out",
       {0xBF58AEB2F7904C4C, 0x3C7E003BEB16362B, 0x7F068EA276ACAC01, 0xF20F9F13A57046F4, 0x39085CB04B3E24E5}},
      {"Box In",
       {0xE171461102CA41D6, 0x4B41C70F080AD433, 0x84442C6BEF1137E2, 0x672E2961A280A908, 0xFB164BD99D1C018E}},
      {"Box Out",
       {0xF5D0B0132078B00F, 0xFB92B7AD81AACF7C, 0x01CFA0D48C436840, 0xF20F9F13A57046F4, 0x2A2E539783F3536E}},
      {"Diamond",
       {0x2D96110EC2FCFFCD, 0x4C89295D6257940D, 0xDA3561CDCE0F2851, 0xF20F9F13A57046F4, 0x39085CB04B3E24E5}},
      {"Clock Wipe",
       {0x72B689EA98817847, 0xDCD2FD7057B3DA49, 0x578124459969F116, 0xD18B66051718F486, 0xD17FF06786280472}},
      {"Wheel",
       {0x6EE1F15D3E3834C7, 0xDC1715694F825E24, 0x30776363C3170A70, 0x7B53DEDC2C526493, 0x0EDD35762AFA4BFF}},
      {"Blinds Horizontal",
       {0xA39CC0448C5D542B, 0x89E4FAC277FA855C, 0xDD5D04B7E1B91DF7, 0xE6052D967AA9CC2E, 0x647FE8EE56596D08}},
      {"Blinds Vertical",
       {0x40AFA48F9926FA3E, 0x1D50B0FC4D4361DB, 0xB29B8DDB999876A2, 0xE6052D967AA9CC2E, 0xD3E2BFE66DD69846}},
      {"Checkerboard",
       {0x237CDDAC35F1F18B, 0xC7F346EF43D6EAD6, 0x2E8FCAE60D0C77CC, 0x8953B448AAFB6B42, 0xC77169B3C91384C7}},
      {"Barn Doors Open",
       {0x3D3FCED45F0FE953, 0x0DFD8338B46DAF2C, 0xBF8965801DABFC38, 0x46150D12AAF32A8F, 0x55EA8FDD31566906}},
      {"Barn Doors Close",
       {0xD9BB7433CD41A804, 0x15E5211C76A39941, 0x885309CDE8F25765, 0x672E2961A280A908, 0x55EA8FDD31566906}},
      {"Split Open",
       {0xB0C3CBA04E102288, 0x61CFDECDE8307A99, 0xE09E5F78B9D5D21D, 0x46150D12AAF32A8F, 0xBBAF0DB22761CDC2}},
      {"Split Close",
       {0x7970922EBFE0A4DF, 0x93D76F9B8F235A5D, 0xA1C36CC953B55582, 0x672E2961A280A908, 0x75DDA1C7CBBBBACE}},
      {"Random Bars",
       {0xF9C16FDEE5A82D60, 0x85E67BD7A1EFD4DF, 0x816DB4C4CB22289A, 0x25C180620CD6C023, 0x99F39ACDBDC93D95}},
      {"Zoom In",
       {0x818CC89AFF0A7E75, 0xEB7B754CC59D461F, 0x9DF91F2721BBA986, 0x0E9FCC0B22E91C6F, 0x42A40FE2DA8C4DEF}},
      {"Zoom Out",
       {0xD376DB2A22CE11B5, 0x7E142C587E288D93, 0x40AFACC22997C9D5, 0x0A072D573F9FFCA9, 0x15B8BFFFB914BAF6}},
      {"Spin",
       {0x17021641A5F61D3E, 0x05E203A80F17B522, 0xE4B27B00BD9B7B10, 0x0E9FCC0B22E91C6F, 0x6269F73D4518B45E}},
      {"Page Turn",
       {0x723AB8A8E73146B4, 0x1BA31FBE3D4435BE, 0x3B939A4F630C9A0D, 0x58282C4C189E9B11, 0xEA81B72ED33C6885}},
      {"Mosaic",
       {0xDBABA678E6386893, 0x38DDBC1CDB570FFC, 0xD2CD735476A3107D, 0x71A416A84778EBBE, 0xEEBE680A6B409096}},
      {"Wave",
       {0xE35121BA6B64C193, 0xB9F3C895116FCB9A, 0xC689B43D170C98B0, 0x71A416A84778EBBE, 0x6EE518EFBBF88306}},
  };
  const auto transitions = pictavo::effects::BuiltInTransitions();
  for (const auto& transition : transitions) {
    uint64_t got[std::size(kSizes)];
    for (size_t s = 0; s < std::size(kSizes); ++s) {
      Frames f = NoisyFrames(kSizes[s].width, kSizes[s].height);
      uint64_t hash = 0xCBF29CE484222325ull;
      for (const int32_t progress : kProgress) {
        f.out.assign(f.from.size() + 7, 0xA5);
        const TransitionFrame frame{f.from.data(), f.to.data(), f.out.data(), f.width,  f.height,
                                    f.stride,      0,           10,           progress, RGB(9, 8, 7)};
        pictavo::effects::ComposeBuiltIn(transition, frame);
        for (int y = 0; y < f.height; ++y) {
          const BYTE* row = f.out.data() + static_cast<size_t>(y) * f.stride;
          hash = Fnv(hash, row, static_cast<size_t>(f.width) * 3);
          for (int pad = f.width * 3; pad < f.stride; ++pad)
            ASSERT_EQ(row[pad], 0xA5) << transition.name << " wrote past row " << y;
        }
      }
      got[s] = hash;
    }
    // On a change, the whole row as the table holds it.
    std::ostringstream row;
    row << "{\"" << transition.name << "\", {" << std::hex << std::uppercase << std::setfill('0');
    for (size_t s = 0; s < std::size(kSizes); ++s)
      row << (s > 0 ? ", " : "") << "0x" << std::setw(16) << got[s];
    row << "}},";
    const auto expected = std::find_if(std::begin(kExpected), std::end(kExpected), [&](const Expected& e) {
      return std::strcmp(e.name, transition.name) == 0;
    });
    ASSERT_NE(expected, std::end(kExpected)) << row.str();
    for (size_t s = 0; s < std::size(kSizes); ++s)
      EXPECT_EQ(got[s], expected->checksums[s])
          << transition.name << " at " << kSizes[s].width << "x" << kSizes[s].height << "; now " << row.str();
  }
}

// A transition that composes row by row gives the whole frame's bytes a band at a time, writes
// only the band's rows and reads only the columns it says it shows of the same rows of the two
// pictures: everything else of them is garbage while a band is composed.
TEST(TransitionFrames, RowByRowBandsAreTheWholeFrame) {
  using pictavo::effects::FrameRows;
  const int32_t kProgress[] = {1, 21845, 47000, 65535};
  struct Size {
    int width, height;
  };
  int rowByRow = 0;
  for (const auto& transition : pictavo::effects::BuiltInTransitions()) {
    if (!pictavo::effects::ComposesRowByRow(transition)) continue;
    ++rowByRow;
    for (const Size size : {Size{96, 50}, Size{333, 12}, Size{2, 3}}) {
      Frames f = NoisyFrames(size.width, size.height);
      const size_t bytes = f.from.size();
      std::vector<BYTE> garbageFrom(bytes), garbageTo(bytes);
      for (size_t i = 0; i < bytes; ++i) {
        garbageFrom[i] = static_cast<BYTE>(f.from[i] ^ 0x5A);
        garbageTo[i] = static_cast<BYTE>(f.to[i] + 77);
      }
      for (const int32_t progress : kProgress) {
        std::vector<BYTE> whole(bytes, 0xA5);
        pictavo::effects::ComposeBuiltIn(
            transition, TransitionFrame{f.from.data(), f.to.data(), whole.data(), f.width, f.height, f.stride,
                                        0, 10, progress, RGB(9, 8, 7)});
        for (const int band : {1, 7, 16}) {
          SCOPED_TRACE(testing::Message() << transition.name << " " << size.width << "x" << size.height
                                          << " progress " << progress << " bands of " << band);
          std::vector<BYTE> from = garbageFrom, to = garbageTo, out(bytes, 0xA5);
          const TransitionFrame frame{from.data(), to.data(), out.data(), f.width,  f.height,
                                      f.stride,    0,         10,         progress, RGB(9, 8, 7)};
          // Bottom band first: no band may lean on one composed before it.
          for (int top = (f.height - 1) / band * band; top >= 0; top -= band) {
            const int end = std::min(f.height, top + band);
            // Rows by position on screen; stored bottom row first.
            const size_t first = static_cast<size_t>(f.height - end) * f.stride;
            const size_t last = static_cast<size_t>(f.height - top) * f.stride;
            const pictavo::effects::ColumnsShown shown =
                pictavo::effects::ColumnsShownBy(transition, frame, FrameRows{top, end});
            for (const auto& [real, picture, span] :
                 {std::tuple{&f.from, &from, shown.from}, std::tuple{&f.to, &to, shown.to}}) {
              ASSERT_TRUE(span.hi <= span.lo || (0 <= span.lo && span.hi <= f.width));
              for (size_t row = first; span.lo < span.hi && row < last; row += static_cast<size_t>(f.stride))
                std::copy(real->begin() + static_cast<ptrdiff_t>(row) + 3 * span.lo,
                          real->begin() + static_cast<ptrdiff_t>(row) + 3 * span.hi,
                          picture->begin() + static_cast<ptrdiff_t>(row) + 3 * span.lo);
            }
            const std::vector<BYTE> before = out;
            pictavo::effects::ComposeBuiltInRows(transition, frame, FrameRows{top, end});
            for (size_t i = 0; i < bytes; ++i) {
              const bool inBand = i >= first && i < last && static_cast<int>(i % f.stride) < f.width * 3;
              ASSERT_EQ(out[i], inBand ? whole[i] : before[i])
                  << "row " << f.height - 1 - static_cast<int>(i / f.stride) << " byte " << i % f.stride;
            }
            std::copy(garbageFrom.begin() + first, garbageFrom.begin() + last, from.begin() + first);
            std::copy(garbageTo.begin() + first, garbageTo.begin() + last, to.begin() + first);
          }
        }
      }
    }
  }
  // The cut, the fades, every revealed shape, the wave and the moves across.
  EXPECT_EQ(rowByRow, 1 + 3 + 24 + 1 + 6);
}

// What the bands save: a wipe or a move across a third of the way shows part of each picture, a
// cut or a fade through a colour one picture, a cross-fade all of both.
TEST(TransitionFrames, ColumnsShownAreOnlyThoseInView) {
  using pictavo::effects::ColumnSpan;
  const auto entry = [](const char* name) {
    for (const auto& t : pictavo::effects::BuiltInTransitions())
      if (std::strcmp(t.name, name) == 0) return t;
    ADD_FAILURE() << name;
    return pictavo::effects::BuiltInTransitions()[0];
  };
  Frames f = NoisyFrames(192, 40);
  const TransitionFrame third{f.from.data(), f.to.data(), nullptr, f.width,          f.height,
                              f.stride,      3,           10,      kProgressOne / 3, 0};
  const auto width = [](ColumnSpan span) { return std::max(0, span.hi - span.lo); };
  struct Case {
    const char* name;
    int from, to;  // columns shown of each
  };
  const Case cases[] = {{"None", 0, 192},        {"Fade Through Black", 192, 0}, {"Fade", 192, 192},
                        {"Push Left", 128, 64},  {"Slide From Left", 128, 64},   {"Uncover Right", 128, 64},
                        {"Wipe Right", 192, 128}};  // whole blocks of 64, the soft edge in both
  for (const Case& c : cases) {
    const auto shown = pictavo::effects::ColumnsShownBy(entry(c.name), third, {0, f.height});
    EXPECT_EQ(width(shown.from), c.from) << c.name;
    EXPECT_EQ(width(shown.to), c.to) << c.name;
  }
}

// Only the built-in factories' objects say which built-in they are.
TEST(TransitionList, BuiltInOfKnowsItsOwnObjectsOnly) {
  const auto factories = BuiltInFactories();
  const auto entries = pictavo::effects::BuiltInTransitions();
  ASSERT_EQ(factories.size(), entries.size());
  for (size_t i = 0; i < factories.size(); ++i) {
    std::unique_ptr<CTransition> transition(factories[i]());
    const pictavo::effects::BuiltInTransition* entry = pictavo::effects::BuiltInOf(*transition);
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(entry, &entries[i]);
  }
  class Foreign final : public CTransition {
   public:
    void GetName(char* buffer, int size) const override {
      if (size > 0) buffer[0] = 0;
    }
    int GetBitmapTag() const override { return 1000; }

   protected:
    void Compose(const TransitionFrame&) override {}
  };
  Foreign foreign;
  EXPECT_EQ(pictavo::effects::BuiltInOf(foreign), nullptr);
}
