#include "modules/image/ColourProfile.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace pictavo::image {
namespace {

// Profiles a process sees at once are few: a camera's, a phone's, an editor's.
constexpr size_t kKeptTransforms = 8;

struct ProfileCloser {
  void operator()(cmsHPROFILE p) const { cmsCloseProfile(p); }
};
struct TransformDeleter {
  void operator()(void* t) const { cmsDeleteTransform(t); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;
using TransformPtr = std::unique_ptr<void, TransformDeleter>;

struct Kept {
  std::vector<BYTE> profile;
  TransformPtr transform;  // null: the profile is unusable or is sRGB
};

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

Kept Make(std::span<const BYTE> profile) {
  Kept kept;
  kept.profile.assign(profile.begin(), profile.end());
  ProfilePtr source(cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
  if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData) return kept;
  ProfilePtr srgb(cmsCreate_sRGBProfile());
  if (!srgb) return kept;
  // Relative colorimetric: colours sRGB can show stay exactly as meant; the rest are clipped.
  // No one-pixel cache: the transform is shared by decoding threads.
  TransformPtr transform(cmsCreateTransform(source.get(), TYPE_BGR_8, srgb.get(), TYPE_BGR_8,
                                            INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
  if (transform && !IsIdentity(transform.get())) kept.transform = std::move(transform);
  return kept;
}

// Entries are shared: one dropped while another thread converts through it lives until that ends.
class TransformCache {
 public:
  // The kept entry for the profile, made on first use; the most recently used first.
  std::shared_ptr<const Kept> For(std::span<const BYTE> profile) {
    std::lock_guard lock(m_lock);
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
      if (std::ranges::equal((*it)->profile, profile)) {
        m_kept.splice(m_kept.begin(), m_kept, it);
        return m_kept.front();
      }
    }
    m_kept.push_front(std::make_shared<const Kept>(Make(profile)));
    if (m_kept.size() > kKeptTransforms) m_kept.pop_back();
    return m_kept.front();
  }

 private:
  std::mutex m_lock;  // guards m_kept
  std::list<std::shared_ptr<const Kept>> m_kept;
};

}  // namespace

void ConvertToSrgb(std::span<const BYTE> profile, Raster& raster) {
  static TransformCache cache;
  const std::shared_ptr<const Kept> kept = cache.For(profile);
  if (!kept->transform) return;
  const auto width = static_cast<cmsUInt32Number>(raster.Width());
  for (int y = 0; y < raster.Height(); ++y) {
    BYTE* row = raster.TopRow(y);
    cmsDoTransform(kept->transform.get(), row, row, width);  // in place: same pixel format
  }
}

}  // namespace pictavo::image
