// Photo decoding and resizing, the work of the photo cache, the prefetcher and the frame path.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

#include "modules/image/CxImage.h"
#include "modules/image/JpegCoefficients.h"
#include "platform/kernel/ProcessHeap.h"

namespace {

constexpr int kPhotoW = 4000, kPhotoH = 3000;

// A 12-megapixel camera-like picture: smooth shading with fine texture, so the JPEG carries about
// as much detail as a photo does.
CxImage MakePhoto() {
  CxImage photo;
  photo.Create(kPhotoW, kPhotoH, 24);
  uint32_t seed = 1;
  for (int y = 0; y < kPhotoH; ++y) {
    BYTE* row = photo.GetBits(y);
    for (int x = 0; x < kPhotoW; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>(seed >> 27);
      row[3 * x] = static_cast<BYTE>((x * 255 / kPhotoW + noise) & 0xFF);
      row[3 * x + 1] = static_cast<BYTE>((y * 255 / kPhotoH + noise) & 0xFF);
      row[3 * x + 2] = static_cast<BYTE>(((x + y) * 255 / (kPhotoW + kPhotoH)) ^ noise);
    }
  }
  return photo;
}

const CxImage& Photo() {
  static const CxImage photo = MakePhoto();
  return photo;
}

const std::vector<BYTE>& PhotoJpeg() {
  static const std::vector<BYTE> bytes = [] {
    const std::string path = "/tmp/pictavo-bench-" + std::to_string(::getpid()) + ".jpg";
    CxImage photo(Photo());
    photo.SetJpegQuality(90);
    photo.Save(path.c_str(), CXIMAGE_FORMAT_JPG);
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    return data;
  }();
  return bytes;
}

// Decodes `bytes` whole, or reduced to the box of state.range(0) when that is not 0.
void DecodeLoop(benchmark::State& state, const std::vector<BYTE>& bytes) {
  const long box = state.range(0);  // 0: whole picture
  for (auto _ : state) {
    CxImage image;
    const bool ok = box ? image.DecodeScaled(bytes.data(), static_cast<DWORD>(bytes.size()), box, box * 3 / 4)
                        : image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()));
    if (!ok) state.SkipWithError(image.GetLastError());
    benchmark::DoNotOptimize(image.GetBits(0));
  }
}

void DecodeJpeg(benchmark::State& state) {
  const auto& bytes = PhotoJpeg();
  DecodeLoop(state, bytes);
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
// Whole, then the box of a quarter (1000 x 750) and of an eighth (500 x 375).
BENCHMARK(DecodeJpeg)->Arg(0)->Arg(1000)->Arg(500)->Unit(benchmark::kMillisecond);

// The photo with a ProPhoto profile in an APP2 segment after the start marker, as a raw-converter
// writes it: the decode then converts every pixel to sRGB.
const std::vector<BYTE>& ProfiledPhotoJpeg() {
  static const std::vector<BYTE> bytes = [] {
    const cmsCIExyY white{0.3457, 0.3585, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<BYTE> icc(size);
    cmsSaveProfileToMem(profile, icc.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(gamma);
    // FF E2, the length, "ICC_PROFILE" and its NUL, chunk 1 of 1, the profile.
    const char tag[] = "ICC_PROFILE";
    const size_t length = 2 + sizeof tag + 2 + icc.size();
    std::vector<BYTE> segment(2 + length);
    segment[0] = 0xFF;
    segment[1] = 0xE2;
    segment[2] = static_cast<BYTE>(length >> 8);
    segment[3] = static_cast<BYTE>(length & 0xFF);
    std::memcpy(segment.data() + 4, tag, sizeof tag);
    segment[4 + sizeof tag] = 1;
    segment[5 + sizeof tag] = 1;
    std::memcpy(segment.data() + 6 + sizeof tag, icc.data(), icc.size());
    std::vector<BYTE> out = PhotoJpeg();
    out.insert(out.begin() + 2, segment.begin(), segment.end());
    return out;
  }();
  return bytes;
}

void DecodeProfiledJpeg(benchmark::State& state) {
  DecodeLoop(state, ProfiledPhotoJpeg());
}
BENCHMARK(DecodeProfiledJpeg)->Arg(0)->Arg(1000)->Arg(500)->Unit(benchmark::kMillisecond);

// The photo as a progressive JPEG with full-resolution colour (4:4:4), written by libjpeg: 72 MB
// of coefficients held until the last scan.
const std::vector<BYTE>& ProgressivePhotoJpeg() {
  static const std::vector<BYTE> bytes = [] {
    CxImage photo(Photo());
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kPhotoW;
    cinfo.image_height = kPhotoH;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = photo.GetBits(kPhotoH - 1 - cinfo.next_scanline);
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<BYTE> data(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return data;
  }();
  return bytes;
}

// Decoded at half size: with the process's budget (the coefficients in a scratch file), and with
// a budget that holds them in memory.
void DecodeProgressiveJpeg(benchmark::State& state) {
  const auto& bytes = ProgressivePhotoJpeg();
  auto& budget = pictavo::image::ProcessCoefficientBudget();
  if (state.range(0) != 0) budget.SetLimit(size_t{1} << 30);
  for (auto _ : state) {
    CxImage image;
    if (!image.DecodeScaled(bytes.data(), static_cast<DWORD>(bytes.size()), 2000, 1500))
      state.SkipWithError(image.GetLastError());
    benchmark::DoNotOptimize(image.GetBits(0));
  }
  budget.SetLimit(size_t{32} << 20);
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(DecodeProgressiveJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Resample(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  CxImage source(Photo());
  for (auto _ : state) {
    CxImage out;
    source.Resample(1280, 720, mode, &out);
    benchmark::DoNotOptimize(out.GetBits(0));
  }
}
BENCHMARK(Resample)
    ->Arg(CXIMAGE_RESAMPLE_NEAREST)
    ->Arg(CXIMAGE_RESAMPLE_BILINEAR)
    ->Arg(CXIMAGE_RESAMPLE_BICUBIC)
    ->Unit(benchmark::kMillisecond);

// The photo cache's copy: decode reduced to cover 1600 x 1200, fit with the fast mode, save.
void PhotoCacheCopy(benchmark::State& state) {
  const auto& bytes = PhotoJpeg();
  const std::string path = "/tmp/pictavo-bench-copy-" + std::to_string(::getpid()) + ".jpg";
  for (auto _ : state) {
    CxImage image;
    image.DecodeScaled(bytes.data(), static_cast<DWORD>(bytes.size()), 1600, 1200);
    image.Resample(1600, 1200, CXIMAGE_RESAMPLE_NEAREST);
    image.Save(path.c_str(), CXIMAGE_FORMAT_JPG);
  }
  std::remove(path.c_str());
}
BENCHMARK(PhotoCacheCopy)->Unit(benchmark::kMillisecond);

bool ShrinkToSlide(const void*, int, int, const EXIFINFO&, int& toWidth, int& toHeight) {
  toWidth = 1440;
  toHeight = 1080;
  return true;
}

// The video output's load of a moving slide's photo: the file read, decoded at the eighth that
// serves and its rows shrunk as they come to the 1440 x 1080 it takes in a 1920 x 1080 frame.
// Last, as it maps large blocks apart the way the program does from its start.
void LoadMovingSlidePhoto(benchmark::State& state) {
  pictavo::kernel::MapLargeBlocksApart();
  const auto& bytes = PhotoJpeg();
  const std::string path = "/tmp/pictavo-bench-slide-" + std::to_string(::getpid()) + ".jpg";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  CxScaleOptions options;
  options.eighths = true;
  options.upright = true;
  options.shrinkTo = ShrinkToSlide;
  for (auto _ : state) {
    CxImage image;
    if (!image.LoadScaled(path.c_str(), 1920, 1080, options)) state.SkipWithError(image.GetLastError());
    benchmark::DoNotOptimize(image.GetBits(0));
  }
  std::remove(path.c_str());
}
BENCHMARK(LoadMovingSlidePhoto)->Unit(benchmark::kMillisecond);

}  // namespace
