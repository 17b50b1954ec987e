#include "disc/pages/BurnPageRules.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "modules/data/DVDProject.h"
#include "platform/kernel/OwnFolders.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/UserFileName.h"
#include "services/UIHelpers.h"

namespace burn_page {

namespace {

constexpr size_t kPathField = 260;  // the job record's and the options' path fields, terminator included

}  // namespace

EngineChoice ChooseEngine(int bInterBurningEngine, bool neroStarts, int nTalvaneBurningEngine) {
  EngineChoice choice;
  if (bInterBurningEngine == 0 && neroStarts) {
    choice.nero = true;
    return choice;
  }
  // The internal engine asked for is stored as asked; Nero asked for but missing is not a choice
  // the user made, and stays stored for when it is installed.
  choice.writeInternalFlag = bInterBurningEngine != 0;
  // Asked for the internal engine, the loader still runs; only when it fails is the choice fixed.
  choice.internalBoxLocked = !neroStarts;
  if (nTalvaneBurningEngine != 0)
    choice.talvane = true;
  else
    choice.starBurn = true;
  return choice;
}

COLORREF LightenChannels(COLORREF colour) {
  auto up = [](int c) { return c >= 248 ? 255 : c + 8; };
  return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

bool HasCueExtension(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view ext = path.substr(path.size() - 4);
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'c' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'u' &&
         std::tolower(static_cast<unsigned char>(ext[3])) == 'e';
}

bool MakeVideoCdPaths(std::string_view imagePath, std::string& cuePath, std::string& binPath) {
  if (!HasCueExtension(imagePath) || imagePath.size() >= kPathField) return false;
  cuePath.assign(imagePath);
  binPath.assign(imagePath.substr(0, imagePath.size() - 3));
  // ".CUE" gives ".BIN", ".cue" gives ".bin": the extension keeps the user's case pattern.
  const char* bin = "bin";
  for (size_t i = 0; i < 3; ++i) {
    const char c = imagePath[imagePath.size() - 3 + i];
    binPath += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(bin[i])) : bin[i];
  }
  return true;
}

bool SanitizeOutputPath(std::string& path) {
  using pictavo::path::CheckUserFileName;
  using pictavo::path::NameRoad;
  const size_t cut = pictavo::path::LastSeparator(path);
  if (cut == std::string::npos) {
    path = CheckUserFileName(path, NameRoad::kFileSystem).Str();
    return true;
  }
  if (cut > kPathField || path.size() >= kPathField) return false;
  // A folder that exists is the user's as it is named; only what is still to be made is cleaned.
  const CString chosen = SanitizedPath(CString(path.substr(0, cut).c_str()), '_', FALSE);
  if (static_cast<size_t>(chosen.GetLength()) >= kPathField) return false;
  std::vector<char> folder(kPathField + 1, '\0');
  std::memcpy(folder.data(), chosen.GetString(), static_cast<size_t>(chosen.GetLength()));
  // The file's name is the user's: checked as one name in that folder (none typed, none made).
  const std::string typed = path.substr(cut + 1);
  std::string cleaned =
      typed.empty() ? std::string(folder.data()) + "/"
                    : pictavo::path::JoinUserFileName(std::string(folder.data()) + "/",
                                                      CheckUserFileName(typed, NameRoad::kFileSystem));
  if (cleaned.size() >= kPathField) return false;
  CDVDProject::CreateAllDirectories(folder.data());
  path = std::move(cleaned);
  return true;
}

bool DiskSpaceShort(uint64_t freeBytes, double estimatedMegabytes) {
  const double freeMegabytes = static_cast<double>(freeBytes / 1024 / 1024);
  return freeMegabytes < 3.0 * estimatedMegabytes * 1.1;
}

std::string TempFolderFailure(std::string_view why, bool diskFull, std::string_view folder) {
  constexpr std::string_view kFull = "No space left on device";
  if (!diskFull && why.find(kFull) == std::string_view::npos) return std::string(why);
  std::string place(folder);
  while (place.size() > 1 && (place.back() == '/' || place.back() == '\\')) place.pop_back();
  return "The temporary folder is full (" + std::string(kFull) + "): " + place;
}

std::string StatusText(std::string_view text) {
  return std::string(text.substr(0, std::min<size_t>(text.size(), 254)));
}

std::string NeroDeviceName(const char (&field)[64]) {
  const size_t n = strnlen(field, 63);
  return std::string(field, n);
}

int ImageFolderError(const std::string& imagePath, uint64_t neededBytes, std::string* folder) {
  namespace fs = std::filesystem;
  const std::string native = pictavo::path::ToNative(imagePath.c_str());
  std::string dir = fs::path(native).parent_path().string();
  if (dir.empty()) dir = ".";
  if (folder != nullptr) *folder = dir;
  std::error_code ec;
  if (!pictavo::kernel::MakeUserFolders(dir, ec)) return ec.value();
  // Permissions say little (a read-only mount, an administrator): only a file written proves it.
  std::string probe = (fs::path(dir) / ".pictavo-image-XXXXXX").string();
  const int fd = mkstemp(probe.data());
  if (fd < 0) return errno;
  close(fd);
  unlink(probe.c_str());
  struct statvfs disk {};
  if (statvfs(dir.c_str(), &disk) == 0 &&
      static_cast<uint64_t>(disk.f_bavail) * static_cast<uint64_t>(disk.f_frsize) < neededBytes)
    return ENOSPC;
  return 0;
}

uint64_t WebAlbumExpectedBytes(uint64_t photos, int slideWidth, int slideHeight, int thumbWidth,
                               int thumbHeight) {
  const auto pixels = [](int width, int height) {
    return static_cast<uint64_t>(std::max(1, width)) * static_cast<uint64_t>(std::max(1, height));
  };
  constexpr uint64_t kPageBytes = 4096;
  return photos * ((pixels(slideWidth, slideHeight) + pixels(thumbWidth, thumbHeight)) / 2 + kPageBytes);
}

}  // namespace burn_page
