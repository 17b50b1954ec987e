#include "modules/buttonbar/SkinPicture.h"

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/BmpFileSize.h"
#include "platform/gdi/Gdi.h"

namespace pictavo::skin {

bool PictureSizeFits(LONG width, LONG height) {
  return width > 0 && height > 0 && width <= kPictureMaxSide && height <= kPictureMaxSide &&
         static_cast<LONGLONG>(width) * height <= kPictureMaxPixels;
}

namespace {

// The pixels the skins' pictures claim in all, each file (as it stands) counted once, so that
// reloading a skin or drawing a picture again costs nothing.
class SkinBudget {
 public:
  // Whether the picture at `path` fits in what is left; counted when it does (*added: now).
  bool Take(const std::string& path, LONGLONG pixels, bool* added) {
    *added = false;
    struct stat st {};
    const auto key = ::stat(path.c_str(), &st) == 0
                         ? std::make_tuple(path, static_cast<long long>(st.st_size),
                                           static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec)
                         : std::make_tuple(path, 0LL, 0LL, 0L);
    std::lock_guard guard(m_lock);
    if (m_counted.count(key) != 0) return true;
    if (m_total + pixels > kSkinMaxPixels) return false;
    m_total += pixels;
    m_counted.insert(key);
    *added = true;
    return true;
  }
  // A picture that did not load after all gives its share back.
  void GiveBack(const std::string& path, LONGLONG pixels) {
    std::lock_guard guard(m_lock);
    for (auto it = m_counted.begin(); it != m_counted.end(); ++it) {
      if (std::get<0>(*it) != path) continue;
      m_counted.erase(it);
      m_total -= pixels;
      return;
    }
  }
  LONGLONG Total() {
    std::lock_guard guard(m_lock);
    return m_total;
  }

 private:
  std::mutex m_lock;
  std::set<std::tuple<std::string, long long, long long, long>> m_counted;  // guarded by m_lock
  LONGLONG m_total = 0;                                                     // guarded by m_lock
};

SkinBudget& TheBudget() {
  static SkinBudget budget;
  return budget;
}

}  // namespace

HBITMAP LoadSkinPicture(LPCSTR path, UINT flags) {
  if (path == nullptr || *path == '\0') return nullptr;
  SIZE size{};
  bool counted = false;
  // A file that is no BMP is left to LoadImage, which says why it cannot read it.
  if (pictavo::gdi::ReadBmpFileSize(path, size)) {
    if (!PictureSizeFits(size.cx, size.cy)) {
      WriteErrorLog(
          "Skin picture %s is %ld x %ld pixels; a skin picture may be at most %ld on a side and %lld "
          "pixels in all, so it is not shown.",
          path, static_cast<long>(size.cx), static_cast<long>(size.cy), static_cast<long>(kPictureMaxSide),
          static_cast<long long>(kPictureMaxPixels));
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    if (!TheBudget().Take(path, static_cast<LONGLONG>(size.cx) * size.cy, &counted)) {
      WriteErrorLog(
          "Skin picture %s is %ld x %ld pixels; the skins' pictures already claim %lld of the %lld pixels "
          "they may have in all, so it is not shown.",
          path, static_cast<long>(size.cx), static_cast<long>(size.cy),
          static_cast<long long>(TheBudget().Total()), static_cast<long long>(kSkinMaxPixels));
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
  }
  auto* bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, flags));
  if (bitmap == nullptr && counted) {
    const DWORD error = GetLastError();
    TheBudget().GiveBack(path, static_cast<LONGLONG>(size.cx) * size.cy);
    SetLastError(error);
  }
  return bitmap;
}

}  // namespace pictavo::skin
