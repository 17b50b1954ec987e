// The frame writer's stream, read back byte by byte from a file, and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "modules/yuv/FrameComposer.h"
#include "modules/yuv/YUVLib.h"
#include "platform/base/ErrorCodes.h"
#include "tests/modules/yuv/MediaTools.h"

using media_tools::DibPicture;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// A stream as written to disk: its header line and its frames' planes.
struct Stream {
  std::string header;
  int width = 0, height = 0;
  std::vector<std::string> frames;  // Y, U and V planes, marker removed
  bool wellFormed = true;

  int ChromaWidth() const { return (width + 1) / 2; }
  int ChromaHeight() const { return (height + 1) / 2; }
  int Y(int frame, int x, int y) const { return static_cast<uint8_t>(frames[frame][y * width + x]); }
  int U(int frame, int x, int y) const {
    return static_cast<uint8_t>(frames[frame][width * height + y * ChromaWidth() + x]);
  }
  int V(int frame, int x, int y) const {
    return static_cast<uint8_t>(
        frames[frame][width * height + ChromaWidth() * ChromaHeight() + y * ChromaWidth() + x]);
  }
};

Stream Parse(const std::string& bytes, int width, int height) {
  Stream s;
  s.width = width;
  s.height = height;
  const size_t end = bytes.find('\n');
  if (end == std::string::npos) {
    s.wellFormed = false;
    return s;
  }
  s.header = bytes.substr(0, end + 1);
  const size_t planes =
      static_cast<size_t>(width) * height + 2 * static_cast<size_t>(s.ChromaWidth()) * s.ChromaHeight();
  for (size_t at = end + 1; at < bytes.size(); at += 6 + planes) {
    if (bytes.compare(at, 6, "FRAME\n") != 0 || at + 6 + planes > bytes.size()) {
      s.wellFormed = false;
      break;
    }
    s.frames.push_back(bytes.substr(at + 6, planes));
  }
  return s;
}

// Runs `write` on a writer whose handle is a fresh file, then reads the file back.
Stream WriteToFile(int width, int height, const std::function<void(CYUVLib&, HANDLE)>& write) {
  ScratchDir folder;
  const std::string path = folder / "stream.y4m";
  HANDLE file =
      CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CYUVLib writer(1);
  write(writer, file);
  return Parse(ReadWholeFile(path), width, height);
}

// The samples swscale gives for a colour in BT.601, limited range.
struct Samples {
  int y, u, v;
};

Samples SamplesOf(COLORREF color) {
  const Stream s = WriteToFile(2, 2, [&](CYUVLib& writer, HANDLE file) {
    DibPicture picture(2, 2, color);
    writer.InitYUV(file, 2, 2, 25.0, color, 1);
    writer.AppendFrame(picture.bits.data(), 2, 2, 1, nullptr);
    writer.CloseFile();
  });
  if (s.frames.empty()) return {-1, -1, -1};
  return {s.Y(0, 0, 0), s.U(0, 0, 0), s.V(0, 0, 0)};
}

}  // namespace

TEST(YuvStream, HeaderThenOneFramePerPicture) {
  const Stream s = WriteToFile(64, 48, [](CYUVLib& writer, HANDLE file) {
    ASSERT_TRUE(writer.InitYUV(file, 64, 48, 29.97, kBlack, 1));
    DibPicture picture(64, 48, kGreen);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.AppendFrame(picture.bits.data(), 64, 48, 1, nullptr));
    EXPECT_EQ(writer.GetFrameCount(), 3u);
    EXPECT_TRUE(writer.CloseFile());
  });
  EXPECT_EQ(s.header, "YUV4MPEG2 W64 H48 F30000:1001 Ip A1:1 C420jpeg XCOLORRANGE=LIMITED\n");
  EXPECT_TRUE(s.wellFormed);
  EXPECT_EQ(s.frames.size(), 3u);
}

TEST(YuvStream, TelevisionFormNamesTheSystemsRateAndPixelShape) {
  struct Case {
    int system, width, height;
    const char* header;
  };
  const Case kCases[] = {
      {1, 720, 576, "YUV4MPEG2 W720 H576 F25:1 Ip A16:15 C420jpeg XCOLORRANGE=LIMITED\n"},
      {0, 720, 480, "YUV4MPEG2 W720 H480 F30000:1001 Ip A8:9 C420jpeg XCOLORRANGE=LIMITED\n"},
      {0, 352, 240, "YUV4MPEG2 W352 H240 F30000:1001 Ip A10:11 C420jpeg XCOLORRANGE=LIMITED\n"},
  };
  for (const auto& c : kCases) {
    const Stream s = WriteToFile(c.width, c.height, [&](CYUVLib& writer, HANDLE file) {
      EXPECT_TRUE(writer.InitYUV(file, c.width, c.height, c.system, kBlack, 1));
      writer.CloseFile();
    });
    EXPECT_EQ(s.header, c.header);
    EXPECT_TRUE(s.frames.empty());
  }
}

TEST(YuvStream, ColoursBecomeLimitedRangeBt601Samples) {
  struct Case {
    COLORREF color;
    Samples want;
  };
  const Case kCases[] = {
      {kWhite, {235, 128, 128}}, {kBlack, {16, 128, 128}}, {kRed, {81, 90, 240}},
      {kGreen, {145, 54, 34}},   {kBlue, {41, 240, 110}},
  };
  for (const auto& c : kCases) {
    const Samples got = SamplesOf(c.color);
    EXPECT_NEAR(got.y, c.want.y, 1) << std::hex << c.color;
    EXPECT_NEAR(got.u, c.want.u, 1) << std::hex << c.color;
    EXPECT_NEAR(got.v, c.want.v, 1) << std::hex << c.color;
  }
}

// HD frames (more than 576 lines or wider than 1024) are BT.709, SD ones BT.601. Every pixel of a
// picture of random colours is checked against the exact formula, at widths that leave columns
// over after the runs of sixteen, and an odd number of rows.
TEST(YuvStream, HdFramesBecomeLimitedRangeBt709Samples) {
  for (const auto& size : {std::pair{1281, 721}, std::pair{1030, 20}}) {
    const int width = size.first, height = size.second;  // plain names: the lambdas below use them
    DibPicture picture(width, height, kBlack);
    uint32_t seed = 12345;
    for (BYTE& byte : picture.bits) {
      seed = seed * 1664525u + 1013904223u;
      byte = static_cast<BYTE>(seed >> 24);
    }
    const Stream s = WriteToFile(width, height, [&](CYUVLib& writer, HANDLE file) {
      ASSERT_TRUE(writer.InitYUV(file, width, height, 25.0, kBlack, 1));
      EXPECT_TRUE(writer.AppendFrame(picture.bits.data(), width, height, 1, nullptr));
      writer.CloseFile();
    });
    ASSERT_EQ(s.frames.size(), 1u);
    // (R, G, B) of a pixel counted from the top left; outside the picture, the nearest pixel.
    const auto pixel = [&](int x, int y, int channel) {
      x = std::min(x, width - 1);
      y = std::min(y, height - 1);
      return picture.bits[static_cast<size_t>(height - 1 - y) * picture.Stride() + 3 * x + (2 - channel)];
    };
    int worstY = 0, worstC = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double exact =
            16 + (0.2126 * pixel(x, y, 0) + 0.7152 * pixel(x, y, 1) + 0.0722 * pixel(x, y, 2)) * 219 / 255;
        worstY = std::max(worstY, static_cast<int>(std::ceil(std::abs(s.Y(0, x, y) - exact) - 0.5)));
      }
    for (int y = 0; y < s.ChromaHeight(); ++y)
      for (int x = 0; x < s.ChromaWidth(); ++x) {
        double mean[3];
        for (int c = 0; c < 3; ++c)
          mean[c] = (pixel(2 * x, 2 * y, c) + pixel(2 * x + 1, 2 * y, c) + pixel(2 * x, 2 * y + 1, c) +
                     pixel(2 * x + 1, 2 * y + 1, c)) /
                    4.0;
        const double luma = 0.2126 * mean[0] + 0.7152 * mean[1] + 0.0722 * mean[2];
        const double u = 128 + (mean[2] - luma) / 1.8556 * 224 / 255;
        const double v = 128 + (mean[0] - luma) / 1.5748 * 224 / 255;
        worstC = std::max({worstC, static_cast<int>(std::ceil(std::abs(s.U(0, x, y) - u) - 0.5)),
                           static_cast<int>(std::ceil(std::abs(s.V(0, x, y) - v) - 0.5))});
      }
    EXPECT_LE(worstY, 1) << width << "x" << height;
    EXPECT_LE(worstC, 1) << width << "x" << height;
  }
  // The green a BT.601 reading shows as (7, 178, 17).
  const Stream hd = WriteToFile(1280, 720, [&](CYUVLib& writer, HANDLE file) {
    DibPicture picture(1280, 720, RGB(22, 208, 23));
    ASSERT_TRUE(writer.InitYUV(file, 1280, 720, 25.0, kBlack, 1));
    EXPECT_TRUE(writer.AppendFrame(picture.bits.data(), 1280, 720, 1, nullptr));
    writer.CloseFile();
  });
  ASSERT_EQ(hd.frames.size(), 1u);
  EXPECT_EQ((std::vector<int>{hd.Y(0, 5, 5), hd.U(0, 5, 5), hd.V(0, 5, 5)}), (std::vector<int>{149, 66, 54}));
}

// The header says C420jpeg: each chroma sample sits at the centre of its 2 x 2 block, so it is the
// block's mean, whether the colours alternate across columns or across rows.
TEST(YuvStream, ChromaIsTheMeanOfEachTwoByTwoBlock) {
  const Samples red = SamplesOf(kRed), blue = SamplesOf(kBlue);
  DibPicture columns(64, 48, kRed), rows(64, 48, kRed);
  for (int x = 1; x < 64; x += 2) columns.FillColumns(x, x + 1, kBlue);
  for (int y = 1; y < 48; y += 2) rows.Fill(y, y + 1, kBlue);
  const Stream s = WriteToFile(64, 48, [&](CYUVLib& writer, HANDLE file) {
    ASSERT_TRUE(writer.InitYUV(file, 64, 48, 25.0, kBlack, 1));
    EXPECT_TRUE(writer.AppendFrame(columns.bits.data(), 64, 48, 1, nullptr));
    EXPECT_TRUE(writer.AppendFrame(rows.bits.data(), 64, 48, 1, nullptr));
    writer.CloseFile();
  });
  ASSERT_EQ(s.frames.size(), 2u);
  for (int frame = 0; frame < 2; ++frame)
    for (const auto& [x, y] : {std::pair{0, 0}, {15, 11}, {31, 23}}) {
      EXPECT_NEAR(s.U(frame, x, y), (red.u + blue.u) / 2, 1) << frame << " " << x << "," << y;
      EXPECT_NEAR(s.V(frame, x, y), (red.v + blue.v) / 2, 1) << frame << " " << x << "," << y;
    }
}

TEST(YuvStream, SmallerPictureIsCentredOnTheBackground) {
  const Samples red = SamplesOf(kRed), blue = SamplesOf(kBlue);
  // A small picture, a full one, then the small one again: the background comes back whole.
  const Stream s = WriteToFile(64, 48, [](CYUVLib& writer, HANDLE file) {
    ASSERT_TRUE(writer.InitYUV(file, 64, 48, 25.0, kBlue, 1));
    DibPicture small(32, 16, kRed), full(64, 48, kGreen);
    EXPECT_TRUE(writer.AppendFrame(small.bits.data(), 32, 16, 1, nullptr));
    EXPECT_TRUE(writer.AppendFrame(full.bits.data(), 64, 48, 1, nullptr));
    EXPECT_TRUE(writer.AppendFrame(small.bits.data(), 32, 16, 1, nullptr));
    writer.CloseFile();
  });
  ASSERT_EQ(s.frames.size(), 3u);
  EXPECT_EQ(s.frames[0], s.frames[2]);
  int wrong = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool inside = x >= 16 && x < 48 && y >= 16 && y < 32;
      wrong += s.Y(0, x, y) != (inside ? red.y : blue.y);
    }
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool inside = x >= 8 && x < 24 && y >= 8 && y < 16;
      wrong += s.U(0, x, y) != (inside ? red.u : blue.u);
      wrong += s.V(0, x, y) != (inside ? red.v : blue.v);
    }
  EXPECT_EQ(wrong, 0);
}

TEST(YuvStream, LargerPictureKeepsItsMiddle) {
  // 68 columns into 64: the two outer columns on each side are dropped.
  const Stream s = WriteToFile(64, 48, [](CYUVLib& writer, HANDLE file) {
    ASSERT_TRUE(writer.InitYUV(file, 64, 48, 25.0, kBlack, 1));
    DibPicture picture(68, 52, kWhite);
    picture.FillColumns(0, 2, kRed);
    picture.FillColumns(66, 68, kRed);
    picture.Fill(0, 2, kRed);
    picture.Fill(50, 52, kRed);
    EXPECT_TRUE(writer.AppendFrame(picture.bits.data(), 68, 52, 1, nullptr));
    writer.CloseFile();
  });
  ASSERT_EQ(s.frames.size(), 1u);
  EXPECT_EQ(s.frames[0].substr(0, 64 * 48), std::string(64 * 48, static_cast<char>(235)));
}

TEST(YuvStream, RowOrderFlagDecidesWhichRowIsTheTop) {
  // Red over blue as a DIB stores it: bottom row first in memory.
  DibPicture picture(64, 48, kBlue);
  picture.Fill(0, 24, kRed);
  const Samples red = SamplesOf(kRed), blue = SamplesOf(kBlue);
  const Stream s = WriteToFile(64, 48, [&](CYUVLib& writer, HANDLE file) {
    ASSERT_TRUE(writer.InitYUV(file, 64, 48, 25.0, kBlack, 1));
    EXPECT_TRUE(writer.AppendFrame(picture.bits.data(), 64, 48, 1, nullptr));
    EXPECT_TRUE(writer.AppendFrame(picture.bits.data(), 64, 48, 0, nullptr));
    writer.CloseFile();
  });
  ASSERT_EQ(s.frames.size(), 2u);
  EXPECT_EQ(s.Y(0, 10, 0), red.y);
  EXPECT_EQ(s.Y(0, 10, 47), blue.y);
  EXPECT_EQ(s.Y(1, 10, 0), blue.y);
  EXPECT_EQ(s.Y(1, 10, 47), red.y);
}

TEST(YuvStream, BadCallsFailWithClearErrors) {
  ScratchDir folder;
  const std::string path = folder / "stream.y4m";
  DibPicture picture(16, 16, kRed);
  struct Case {
    const char* what;
    std::function<BOOL(CYUVLib&, HANDLE)> call;
    DWORD error;
  };
  const Case kCases[] = {
      {"frame before init",
       [&](CYUVLib& w, HANDLE) { return w.AppendFrame(picture.bits.data(), 16, 16, 1, nullptr); },
       ERROR_INVALID_FUNCTION},
      {"close before init", [](CYUVLib& w, HANDLE) { return w.CloseFile(); }, ERROR_INVALID_FUNCTION},
      {"repeat before the first frame",
       [](CYUVLib& w, HANDLE f) { return w.InitYUV(f, 16, 16, 25.0, 0, 1) && w.RepeatFrame(); },
       ERROR_INVALID_FUNCTION},
      {"null handle", [](CYUVLib& w, HANDLE) { return w.InitYUV(nullptr, 16, 16, 25.0, 0, 1); },
       ERROR_INVALID_HANDLE},
      {"invalid handle",
       [](CYUVLib& w, HANDLE) { return w.InitYUV(INVALID_HANDLE_VALUE, 16, 16, 25.0, 0, 1); },
       ERROR_INVALID_HANDLE},
      {"zero rate", [](CYUVLib& w, HANDLE f) { return w.InitYUV(f, 16, 16, 0.0, 0, 1); },
       ERROR_INVALID_PARAMETER},
      {"frame rate passed as int", [](CYUVLib& w, HANDLE f) { return w.InitYUV(f, 16, 16, 30, 0, 1); },
       ERROR_INVALID_PARAMETER},
      {"zero width", [](CYUVLib& w, HANDLE f) { return w.InitYUV(f, 0, 16, 25.0, 0, 1); },
       ERROR_INVALID_PARAMETER},
      {"huge height", [](CYUVLib& w, HANDLE f) { return w.InitYUV(f, 16, 100000, 25.0, 0, 1); },
       ERROR_INVALID_PARAMETER},
      {"null bits",
       [](CYUVLib& w, HANDLE f) {
         return w.InitYUV(f, 16, 16, 25.0, 0, 1) && w.AppendFrame(nullptr, 16, 16, 1, nullptr);
       },
       ERROR_INVALID_PARAMETER},
      {"negative picture width",
       [&](CYUVLib& w, HANDLE f) {
         return w.InitYUV(f, 16, 16, 25.0, 0, 1) && w.AppendFrame(picture.bits.data(), -16, 16, 1, nullptr);
       },
       ERROR_INVALID_PARAMETER},
      {"composed frame before init",
       [](CYUVLib& w, HANDLE) {
         pictavo::yuv::FrameComposer frame;
         return frame.Init(16, 16, 0) == NO_ERROR && w.AppendComposed(frame);
       },
       ERROR_INVALID_FUNCTION},
      {"composed frame of another size",
       [](CYUVLib& w, HANDLE f) {
         pictavo::yuv::FrameComposer frame;
         return frame.Init(16, 14, 0) == NO_ERROR && w.InitYUV(f, 16, 16, 25.0, 0, 1) &&
                w.AppendComposed(frame);
       },
       ERROR_INVALID_PARAMETER},
      {"reserved pointer set",
       [&](CYUVLib& w, HANDLE f) {
         return w.InitYUV(f, 16, 16, 25.0, 0, 1) && w.AppendFrame(picture.bits.data(), 16, 16, 1, &w);
       },
       ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : kCases) {
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CYUVLib writer(1);
    SetLastError(0);
    EXPECT_FALSE(c.call(writer, file)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    CloseHandle(file);
  }
}

// ffmpeg reads the pipe and is killed after two frames: the next frame fails, and so does every
// one after it, without harm to this process.
// Into a pipe the frames go without a copy, so the pipe refers to the writer's own buffers: each
// frame must keep its own until the reader has taken it. Several frames wait in the pipe before
// anything is read; each must still show its own colour, and a repeated frame (written again
// from the buffer of the frame before it) that frame's.
TEST(YuvStream, FramesWaitingInAPipeKeepTheirOwnPictures) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0)) << GetLastError();
  // Small frames: a spliced frame takes a slot of the pipe for every page it touches, and all of
  // them must fit in before the reading starts.
  constexpr int kWidth = 32, kHeight = 24;
  constexpr COLORREF kRepeat = 0xFFFFFFFF;
  const COLORREF steps[] = {kRed, kRepeat, kGreen, kBlue, kWhite, kRepeat};
  std::vector<COLORREF> colours;
  CYUVLib writer(1);
  ASSERT_TRUE(writer.InitYUV(writeEnd, kWidth, kHeight, 25.0, kBlack, 1));
  for (const COLORREF step : steps) {
    if (step == kRepeat) {
      ASSERT_TRUE(writer.RepeatFrame()) << GetLastError();
      colours.push_back(colours.back());
    } else {
      DibPicture picture(kWidth, kHeight, step);
      ASSERT_TRUE(writer.AppendFrame(picture.bits.data(), kWidth, kHeight, 1, nullptr));
      colours.push_back(step);
    }
  }
  EXPECT_EQ(writer.GetFrameCount(), std::size(steps));
  std::string bytes;
  const size_t frame = 6 + kWidth * kHeight * 3 / 2;
  char buffer[4096];
  while (bytes.size() < std::size(colours) * frame) {
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr)) << GetLastError();
    bytes.append(buffer, read);
  }
  const size_t header = bytes.find('\n') + 1;
  ASSERT_EQ(bytes.size(), header + std::size(colours) * frame);
  const Stream s = Parse(bytes, kWidth, kHeight);
  ASSERT_TRUE(s.wellFormed);
  ASSERT_EQ(s.frames.size(), std::size(colours));
  for (size_t i = 0; i < std::size(colours); ++i) {
    const Samples expected = SamplesOf(colours[i]);
    EXPECT_EQ(s.Y(static_cast<int>(i), 5, 5), expected.y) << "frame " << i;
    EXPECT_EQ(s.U(static_cast<int>(i), 5, 5), expected.u) << "frame " << i;
    EXPECT_EQ(s.V(static_cast<int>(i), 5, 5), expected.v) << "frame " << i;
  }
  EXPECT_TRUE(writer.CloseFile());
  CloseHandle(readEnd);
}

// A frame composed by the caller a band at a time is written as it stands: the same bytes as the
// writer's own conversion of the whole picture, and repeated from the caller's buffer. The writer
// says which pictures it takes whole, and how long a pipe may hold a caller's buffer.
TEST(YuvStream, ComposedFramesAreWrittenAsTheWritersOwn) {
  constexpr int kWidth = 32, kHeight = 24;
  DibPicture red(kWidth, kHeight, kRed);
  red.Fill(9, 13, kGreen);                                                      // across a band's edge
  for (int x = 0; x < kWidth; ++x) red.bits[3 * x] = static_cast<BYTE>(8 * x);  // a bottom row of blues
  const size_t stride = red.bits.size() / kHeight;
  pictavo::yuv::FrameComposer composed;
  ASSERT_EQ(composed.Init(kWidth, kHeight, kBlack), NO_ERROR);
  // Top-down bands of the bottom-up picture: 10, 10 and 4 rows.
  for (int first = 0; first < kHeight; first += 10) {
    const BYTE* top = red.bits.data() + (kHeight - 1 - first) * stride;
    ASSERT_EQ(
        composed.ComposeRows(top, -static_cast<ptrdiff_t>(stride), first, std::min(10, kHeight - first)),
        NO_ERROR);
  }
  EXPECT_EQ(composed.ComposeRows(red.bits.data(), static_cast<ptrdiff_t>(stride), 1, 2),
            ERROR_INVALID_PARAMETER)
      << "a band on an odd row";
  EXPECT_EQ(composed.ComposeRows(red.bits.data(), static_cast<ptrdiff_t>(stride), 0, 3),
            ERROR_INVALID_PARAMETER)
      << "an odd band before the last";
  EXPECT_EQ(composed.ComposeRows(red.bits.data(), static_cast<ptrdiff_t>(stride), 22, 4),
            ERROR_INVALID_PARAMETER)
      << "past the frame";

  bool whole[4] = {};
  int heldBack = -1;
  const Stream s = WriteToFile(kWidth, kHeight, [&](CYUVLib& writer, HANDLE file) {
    ASSERT_TRUE(writer.InitYUV(file, kWidth, kHeight, 25.0, kBlack, 1));
    heldBack = writer.FramesHeldBack();
    whole[0] = writer.TakesPicturesWhole(kWidth, kHeight);
    whole[1] = writer.TakesPicturesWhole(kWidth - 2, kHeight);
    writer.SetScaledSize(kWidth / 2, kHeight / 2);
    whole[2] = writer.TakesPicturesWhole(kWidth, kHeight);
    writer.SetScaledSize(kWidth, kHeight);
    whole[3] = writer.TakesPicturesWhole(kWidth, kHeight);
    ASSERT_TRUE(writer.AppendFrame(red.bits.data(), kWidth, kHeight, 1, nullptr));
    ASSERT_TRUE(writer.AppendComposed(composed));
    ASSERT_TRUE(writer.RepeatFrame());
    writer.CloseFile();
  });
  EXPECT_EQ(heldBack, 0) << "a file is written with a copy";
  EXPECT_TRUE(whole[0]);
  EXPECT_FALSE(whole[1]) << "placed on the background";
  EXPECT_FALSE(whole[2]) << "scaled";
  EXPECT_TRUE(whole[3]) << "scaled to its own size";
  ASSERT_EQ(s.frames.size(), 3u);
  EXPECT_EQ(s.frames[1], s.frames[0]);
  EXPECT_EQ(s.frames[2], s.frames[0]);

  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0)) << GetLastError();
  CYUVLib piped(1);
  ASSERT_TRUE(piped.InitYUV(writeEnd, kWidth, kHeight, 25.0, kBlack, 1));
  EXPECT_GE(piped.FramesHeldBack(), 1) << "a pipe holds frames handed over without a copy";
  CloseHandle(readEnd);  // the header is never read: closing waits for no reader
  EXPECT_TRUE(piped.CloseFile());
}

// A band may leave the columns beside a narrow picture undrawn, saying they are all one colour: the
// frame is the same as the whole picture converted with that colour there, those bytes are never
// read, and only whole 2 x 2 blocks may be left.
TEST(YuvStream, BandColumnsLeftUndrawnAreTheirColour) {
  constexpr COLORREF kOutside = RGB(30, 60, 200), kOther = RGB(250, 240, 10);
  struct Case {
    int width, height, from, to;
  };
  // BT.601 and BT.709 sizes, odd ones, spans at either edge, empty and whole.
  const Case cases[] = {{34, 24, 4, 20}, {34, 24, 0, 34},       {34, 24, 0, 0},      {33, 25, 6, 33},
                        {33, 25, 0, 2},  {1280, 720, 318, 962}, {1280, 720, 0, 1280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " [" << c.from << ", " << c.to << ")");
    DibPicture picture(c.width, c.height, kOutside);
    for (int x = c.from; x < c.to; ++x)
      for (int y = 0; y < c.height; ++y)
        for (int k = 0; k < 3; ++k)
          picture.bits[static_cast<size_t>(y) * picture.Stride() + 3 * x + k] =
              static_cast<BYTE>(x * 7 + y * 13 + k * 50);
    DibPicture band = picture;  // the same drawn columns, garbage beside them
    band.FillColumns(0, c.from, kOther);
    band.FillColumns(c.to, c.width, kOther);

    pictavo::yuv::FrameComposer whole, banded;
    ASSERT_EQ(whole.Init(c.width, c.height, kBlack), NO_ERROR);
    ASSERT_EQ(banded.Init(c.width, c.height, kBlack), NO_ERROR);
    ASSERT_EQ(whole.Compose(picture.bits.data(), c.width, c.height, picture.Stride(), true), NO_ERROR);
    const auto stride = static_cast<ptrdiff_t>(band.Stride());
    const auto compose = [&](COLORREF outside) {
      for (int first = 0; first < c.height; first += 16) {
        const BYTE* top = band.bits.data() + (c.height - 1 - first) * stride;
        ASSERT_EQ(
            banded.ComposeRows(top, -stride, first, std::min(16, c.height - first), c.from, c.to, outside),
            NO_ERROR);
      }
    };
    compose(kOther);  // another colour first: the samples follow the colour asked for
    compose(kOutside);
    const auto expected = whole.FrameBytes(), got = banded.FrameBytes();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin(), got.end()));
  }

  pictavo::yuv::FrameComposer composer;
  ASSERT_EQ(composer.Init(34, 24, kBlack), NO_ERROR);
  const DibPicture picture(34, 24, kRed);
  const auto stride = static_cast<ptrdiff_t>(picture.Stride());
  for (const auto [from, to] : {std::pair{3, 20}, {4, 19}, {6, 4}, {0, 36}, {-2, 4}})
    EXPECT_EQ(composer.ComposeRows(picture.bits.data(), stride, 0, 2, from, to, kRed),
              ERROR_INVALID_PARAMETER)
        << "[" << from << ", " << to << ")";
}

// Frames kept one after another in one block are the frames a composer of its own makes, and
// each stays as it was while its neighbours are composed (a pipe may still be reading it).
TEST(YuvStream, FramesInOneBlockAreTheirOwn) {
  struct Case {
    int width, height, frames;
  };
  // A block of large pages (1080p, BT.709), odd sides, a block of one frame.
  const Case cases[] = {{1920, 1080, 3}, {33, 25, 4}, {34, 24, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.frames << " frames");
    pictavo::yuv::FrameBlock block;
    ASSERT_TRUE(block.Allocate(c.width, c.height, c.frames));
    std::vector<pictavo::yuv::FrameComposer> inBlock(static_cast<size_t>(c.frames)),
        own(static_cast<size_t>(c.frames));
    for (int i = 0; i < c.frames; ++i) {
      DibPicture picture(c.width, c.height, kBlack);
      for (size_t b = 0; b < picture.bits.size(); ++b) picture.bits[b] = static_cast<BYTE>(b * 7 + i * 40);
      auto& mine = inBlock[static_cast<size_t>(i)];
      auto& alone = own[static_cast<size_t>(i)];
      ASSERT_EQ(mine.Init(c.width, c.height, kBlue, block.Frame(i)), NO_ERROR);
      ASSERT_EQ(alone.Init(c.width, c.height, kBlue), NO_ERROR);
      ASSERT_EQ(mine.Compose(picture.bits.data(), c.width, c.height, picture.Stride(), true), NO_ERROR);
      ASSERT_EQ(alone.Compose(picture.bits.data(), c.width, c.height, picture.Stride(), true), NO_ERROR);
    }
    for (int i = 0; i < c.frames; ++i) {
      const auto got = inBlock[static_cast<size_t>(i)].FrameBytes();
      const auto expected = own[static_cast<size_t>(i)].FrameBytes();
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin(), got.end())) << "frame " << i;
    }
    EXPECT_TRUE(block.Frame(c.frames).empty()) << "past the last frame";
  }

  pictavo::yuv::FrameBlock block;
  ASSERT_TRUE(block.Allocate(16, 16, 1));
  const std::span<uint8_t> memory = block.Frame(0);
  pictavo::yuv::FrameComposer composer;
  EXPECT_EQ(composer.Init(16, 18, 0, memory), ERROR_INVALID_PARAMETER) << "too small for the frame";
  EXPECT_EQ(composer.Init(16, 16, 0, memory.subspan(1)), ERROR_INVALID_PARAMETER) << "off the 64-byte line";
  EXPECT_EQ(composer.Init(0, 16, 0, memory), ERROR_INVALID_PARAMETER);
}

// A frame larger than the pipe goes in while the reader takes it: the writer waits for room mid-frame
// and goes on. How the frame ends follows the reader: whole frames when it takes everything, the
// reader's going reported when it leaves mid-frame, and a cancel while the writer waits.
TEST(YuvStream, FrameLargerThanThePipeEndsWithTheReader) {
  enum class Reader { TakesAll, LeavesMidFrame, StopsAndCancels };
  struct Case {
    const char* name;
    Reader reader;
    DWORD error;  // of the first frame; ERROR_SUCCESS when every frame goes in
  };
  const Case cases[] = {
      {"reader takes everything", Reader::TakesAll, ERROR_SUCCESS},
      {"reader leaves mid-frame", Reader::LeavesMidFrame, ERROR_NO_DATA},
      {"cancelled while waiting for room", Reader::StopsAndCancels, ERROR_OPERATION_ABORTED},
  };
  // 115 KB frames into a pipe of 64 KB.
  constexpr int kWidth = 320, kHeight = 240;
  const COLORREF colours[] = {kRed, kGreen, kBlue};
  constexpr size_t kTakenBeforeLeaving = 20 * 1000;  // with the 64 KB the pipe holds, not a frame
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0)) << GetLastError();
    CYUVLib writer(1);
    ASSERT_TRUE(writer.InitYUV(writeEnd, kWidth, kHeight, 25.0, kBlack, 1));
    std::vector<DWORD> errors;  // of each frame, ERROR_SUCCESS for one written
    auto writing = std::async(std::launch::async, [&] {
      for (const COLORREF colour : colours) {
        DibPicture picture(kWidth, kHeight, colour);
        errors.push_back(writer.AppendFrame(picture.bits.data(), kWidth, kHeight, 1, nullptr)
                             ? DWORD{ERROR_SUCCESS}
                             : GetLastError());
      }
      // The reader reads to the end: a frame that stopped short shows as the stream's end.
      if (c.reader != Reader::StopsAndCancels) writer.CloseFile();
    });
    std::string bytes;
    if (c.reader == Reader::StopsAndCancels) {
      while (!CancelIoEx(writeEnd, nullptr) &&
             writing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      }
    } else {
      const size_t wanted = c.reader == Reader::TakesAll ? std::string::npos : kTakenBeforeLeaving;
      char buffer[3000];
      DWORD read = 0;
      while (bytes.size() < wanted && ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr))
        bytes.append(buffer, read);
      if (c.reader == Reader::LeavesMidFrame) {
        CloseHandle(readEnd);
        readEnd = nullptr;
      }
    }
    ASSERT_EQ(writing.wait_for(std::chrono::milliseconds(media_tools::kGuardMs)), std::future_status::ready);
    writing.get();
    ASSERT_EQ(errors.size(), std::size(colours));
    EXPECT_EQ(errors[0], c.error);
    if (c.reader == Reader::TakesAll) {
      EXPECT_EQ(writer.GetFrameCount(), std::size(colours));
      const Stream s = Parse(bytes, kWidth, kHeight);
      ASSERT_TRUE(s.wellFormed);
      ASSERT_EQ(s.frames.size(), std::size(colours));
      for (size_t i = 0; i < std::size(colours); ++i) {
        const Samples expected = SamplesOf(colours[i]);
        EXPECT_EQ(s.Y(static_cast<int>(i), 160, 120), expected.y) << "frame " << i;
        EXPECT_EQ(s.U(static_cast<int>(i), 80, 60), expected.u) << "frame " << i;
      }
    } else {
      // The stream stays failed with the first frame's error.
      EXPECT_EQ(writer.GetFrameCount(), 0u);
      EXPECT_EQ(errors[1], c.error);
      EXPECT_EQ(errors[2], c.error);
    }
    if (c.reader == Reader::StopsAndCancels) EXPECT_TRUE(writer.CloseFile());
    if (readEnd) CloseHandle(readEnd);
  }
}

TEST(YuvStream, ReaderKilledMidStreamFailsTheNextFrame) {
  HANDLE pipe = media_tools::MakeWorkerPipe(R"(\\.\pipe\yuv_killed_reader)");
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  auto ffmpeg = pictavo::kernel::StartProcess({"ffmpeg", "-v", "error", "-nostdin", "-f", "yuv4mpegpipe",
                                               "-i", R"(\\.\pipe\yuv_killed_reader)", "-f", "null", "-"});
  ASSERT_TRUE(ffmpeg) << GetLastError();
  ASSERT_TRUE(ConnectNamedPipe(pipe, nullptr)) << GetLastError();

  CYUVLib writer(1);
  DibPicture picture(320, 240, kGreen);
  ASSERT_TRUE(writer.InitYUV(pipe, 320, 240, 25.0, kBlack, 1));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(writer.AppendFrame(picture.bits.data(), 320, 240, 1, nullptr));
  ASSERT_TRUE(TerminateProcess(ffmpeg->hProcess, 1));
  ASSERT_EQ(WaitForSingleObject(ffmpeg->hProcess, media_tools::kGuardMs), WAIT_OBJECT_0);

  EXPECT_FALSE(writer.AppendFrame(picture.bits.data(), 320, 240, 1, nullptr));
  const DWORD error = GetLastError();
  EXPECT_TRUE(error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) << error;
  EXPECT_FALSE(writer.AppendFrame(picture.bits.data(), 320, 240, 1, nullptr));
  EXPECT_EQ(GetLastError(), error);
  EXPECT_EQ(writer.GetFrameCount(), 2u);
  EXPECT_TRUE(writer.CloseFile());
  CloseHandle(ffmpeg->hThread);
  CloseHandle(ffmpeg->hProcess);
}
