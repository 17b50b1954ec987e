#include "modules/image/ColourProfile.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <list>
#include <mutex>

namespace pictavo::image {

namespace {

// Profiles a process sees at once are few: a camera's, a phone's, an editor's, a printer's.
constexpr size_t kKeptTransforms = 8;

struct ProfileCloser {
  void operator()(cmsHPROFILE p) const { cmsCloseProfile(p); }
};
struct TransformDeleter {
  void operator()(void* t) const { cmsDeleteTransform(t); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;
using TransformPtr = std::unique_ptr<void, TransformDeleter>;

// The samples a transform takes.
enum class Samples { kRgb, kGrey, kCmyk, kInvertedCmyk };

}  // namespace

struct KeptTransform {
  std::vector<BYTE> profile;
  Samples samples = Samples::kRgb;
  TransformPtr transform;  // null: the profile is unusable for these samples, or is sRGB
  // A grey picture's 256 levels as sRGB BGR, read off the transform once.
  std::vector<std::array<BYTE, 3>> greys;
};

namespace {

// Whether a transform leaves every colour of a coarse grid within one step: an sRGB profile's.
bool IsIdentity(cmsHTRANSFORM transform) {
  constexpr BYTE kLevels[] = {0, 40, 96, 160, 220, 255};
  std::vector<BYTE> in, out;
  for (BYTE b : kLevels)
    for (BYTE g : kLevels)
      for (BYTE r : kLevels) in.insert(in.end(), {b, g, r});
  out.resize(in.size());
  cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(in.size() / 3));
  for (size_t i = 0; i < in.size(); ++i)
    if (std::abs(int(in[i]) - int(out[i])) > 1) return false;
  return true;
}

KeptTransform Make(std::span<const BYTE> profile, Samples samples) {
  KeptTransform kept;
  kept.profile.assign(profile.begin(), profile.end());
  kept.samples = samples;
  ProfilePtr source(cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
  if (!source) return kept;
  const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
  cmsUInt32Number format = TYPE_BGR_8;
  switch (samples) {
    case Samples::kRgb:
      if (space != cmsSigRgbData) return kept;
      break;
    case Samples::kGrey:
      if (space != cmsSigGrayData) return kept;
      format = TYPE_GRAY_8;
      break;
    case Samples::kCmyk:
    case Samples::kInvertedCmyk:
      if (space != cmsSigCmykData) return kept;
      format = samples == Samples::kCmyk ? TYPE_CMYK_8 : TYPE_CMYK_8_REV;
      break;
  }
  ProfilePtr srgb(cmsCreate_sRGBProfile());
  if (!srgb) return kept;
  // Relative colorimetric: colours sRGB can show stay exactly as meant; the rest are clipped.
  // No one-pixel cache: the transform is shared by decoding threads.
  TransformPtr transform(cmsCreateTransform(source.get(), format, srgb.get(), TYPE_BGR_8,
                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
  if (!transform) return kept;
  if (samples == Samples::kRgb && IsIdentity(transform.get())) return kept;
  if (samples == Samples::kGrey) {
    std::array<BYTE, 256> levels;
    for (int v = 0; v < 256; ++v) levels[v] = static_cast<BYTE>(v);
    kept.greys.resize(256);
    cmsDoTransform(transform.get(), levels.data(), kept.greys.data(), 256);
    const bool same = std::ranges::all_of(levels, [&](BYTE v) {
      return std::ranges::all_of(kept.greys[v], [&](BYTE c) { return std::abs(int(c) - int(v)) <= 1; });
    });
    if (same) kept.greys.clear();
    return kept;  // the table is all a grey picture needs
  }
  kept.transform = std::move(transform);
  return kept;
}

// Entries are shared: one dropped while another thread converts through it lives until that ends.
class TransformCache {
 public:
  static TransformCache& Get() {
    static TransformCache cache;
    return cache;
  }
  // The kept entry for the profile and samples, made on first use; the most recently used first.
  std::shared_ptr<const KeptTransform> For(std::span<const BYTE> profile, Samples samples) {
    std::lock_guard lock(m_lock);
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
      if ((*it)->samples == samples && std::ranges::equal((*it)->profile, profile)) {
        m_kept.splice(m_kept.begin(), m_kept, it);
        return m_kept.front();
      }
    }
    m_kept.push_front(std::make_shared<const KeptTransform>(Make(profile, samples)));
    if (m_kept.size() > kKeptTransforms) m_kept.pop_back();
    return m_kept.front();
  }

 private:
  std::mutex m_lock;  // guards m_kept
  std::list<std::shared_ptr<const KeptTransform>> m_kept;
};

}  // namespace

void ConvertToSrgb(std::span<const BYTE> profile, Raster& raster, StoredColours stored) {
  const auto kept = TransformCache::Get().For(profile, stored == StoredColours::kGrey ? Samples::kGrey : Samples::kRgb);
  if (!kept->greys.empty()) {
    for (int y = 0; y < raster.Height(); ++y) {
      BYTE* p = raster.TopRow(y);
      for (int x = 0; x < raster.Width(); ++x, p += 3) {
        const std::array<BYTE, 3>& bgr = kept->greys[p[1]];
        p[0] = bgr[0];
        p[1] = bgr[1];
        p[2] = bgr[2];
      }
    }
    return;
  }
  if (!kept->transform) return;
  const auto width = static_cast<cmsUInt32Number>(raster.Width());
  for (int y = 0; y < raster.Height(); ++y) {
    BYTE* row = raster.TopRow(y);
    cmsDoTransform(kept->transform.get(), row, row, width);  // in place: same pixel format
  }
}

CmykToSrgb::CmykToSrgb(std::span<const BYTE> profile, bool inverted) {
  if (!profile.empty())
    m_kept = TransformCache::Get().For(profile, inverted ? Samples::kInvertedCmyk : Samples::kCmyk);
}

CmykToSrgb::~CmykToSrgb() = default;

bool CmykToSrgb::Usable() const {
  return m_kept && m_kept->transform;
}

void CmykToSrgb::Convert(const BYTE* cmyk, BYTE* bgr, int width) const {
  cmsDoTransform(m_kept->transform.get(), cmyk, bgr, static_cast<cmsUInt32Number>(width));
}

std::vector<BYTE> ProfileForPngChunks(double gamma, const double* c) {
  // sRGB's primaries and D65 white, which a picture without cHRM is taken to have.
  constexpr double kSrgb[8] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
  const double* xy = c ? c : kSrgb;
  bool srgbPrimaries = true;
  for (int i = 0; i < 8; ++i) srgbPrimaries = srgbPrimaries && std::abs(xy[i] - kSrgb[i]) < 0.01;
  // Writers put gAMA 0.45455 beside sRGB-meant pictures; it is taken for sRGB's own curve.
  const bool srgbCurve = gamma <= 0 || std::abs(gamma - 1 / 2.2) < 0.005;
  if (srgbPrimaries && srgbCurve) return {};
  for (int i = 0; i < 8; ++i)
    if (!(xy[i] > 0 && xy[i] < 1)) return {};  // damaged chunk: stored values, as before
  cmsToneCurve* curve = nullptr;
  if (gamma > 0 && !srgbCurve) {
    curve = cmsBuildGamma(nullptr, 1 / gamma);  // the file stores linear light raised to `gamma`
  } else {
    const double parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
  }
  if (!curve) return {};
  const cmsCIExyY white{xy[0], xy[1], 1.0};
  const cmsCIExyYTRIPLE primaries{{xy[2], xy[3], 1.0}, {xy[4], xy[5], 1.0}, {xy[6], xy[7], 1.0}};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  ProfilePtr profile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  cmsUInt32Number size = 0;
  if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
  std::vector<BYTE> bytes(size);
  if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace pictavo::image
