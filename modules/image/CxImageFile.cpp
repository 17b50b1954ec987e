// CxImage loading and saving: files, memory buffers, format dispatch, atomic writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "modules/image/Codec.h"
#include "modules/image/ColourProfile.h"
#include "modules/image/CxImage.h"

#include "platform/base/ErrorCodes.h"
#include "platform/base/FileFaults.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Path.h"
#include "platform/res/Resources.h"

namespace {

using namespace pictavo::image;

// Larger files are not pictures we can hold.
constexpr off_t kMaxFileSize = off_t{1} << 30;

// Closes the descriptor on every way out. Code that closes it by hand must set fd back to -1, or
// the destructor would close a number that may by then belong to another file.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Describe(const std::string& path, int err) {
  return path + ": " + std::strerror(err);
}

// The size is the count of bytes really read, which can be less than the block was allocated for.
struct FileBytes {
  Block block;
  size_t size = 0;
};

// Reads a regular file whole. Opening never blocks (a FIFO is refused, not waited on).
bool ReadWholeFile(const std::string& path, FileBytes& data, DWORD& code, std::string& error) {
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
    code = pictavo::ErrorFromErrno(errno);
    error = Describe(path, errno);
    return false;
  }
  // Folders, devices and pipes are refused here, because st_size tells the length of the contents
  // only for a regular file.
  if (!S_ISREG(st.st_mode)) {
    code = ERROR_ACCESS_DENIED;
    error = path + ": not a file";
    return false;
  }
  // Tested before allocating, so that a huge file costs no memory.
  if (st.st_size > kMaxFileSize) {
    code = ERROR_NOT_ENOUGH_MEMORY;
    error = path + ": file too large";
    return false;
  }
  const auto size = static_cast<size_t>(st.st_size);
  data.block = AllocateForFilling(size);
  // Out of memory leaves as an exception, unlike the other failures; LoadScaled catches it and
  // turns it into an error.
  if (!data.block) throw std::bad_alloc();
  size_t done = 0;
  // A read may deliver less than asked for, so it is repeated from where the last one ended. A
  // signal's interruption is not an error.
  while (done < size) {
    const ssize_t n = ::read(file.fd, data.block.get() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      code = pictavo::ErrorFromErrno(errno);
      error = Describe(path, errno);
      return false;
    }
    if (n == 0) break;  // the file shrank while we read it
    done += static_cast<size_t>(n);
  }
  data.size = done;
  return true;
}

// Writes `bytes` to a new file beside `path` and renames it over `path`.
bool WriteAtomically(const std::string& path, const std::vector<BYTE>& bytes, DWORD& code,
                     std::string& error) {
  // Together with the process id this gives each attempt in the process its own name, also when
  // several threads save at once.
  static std::atomic<unsigned> s_counter{0};
  std::string temp;
  Fd file;
  // Only a name that is already taken is worth another try; other errors, such as a missing
  // folder, would just repeat.
  for (int attempt = 0; attempt < 16 && file.fd < 0; ++attempt) {
    // Beside the target under a name that fits a name's bytes however long the target's is.
    const std::string suffix = ".~" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++) + ".tmp";
    temp = std::string(pictavo::path::FolderWithSeparator(path)) +
           pictavo::path::FitName(pictavo::path::FileName(path), suffix);
    // O_EXCL guarantees a newly created file, so nothing that exists is overwritten. The mode 0666
    // is narrowed by the process's umask.
    file.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0 && errno != EEXIST) break;
  }
  // Takes the error number as an argument, so that the calls made inside cannot change it before
  // it is reported. The message names the target, not the temporary file.
  const auto fail = [&](int err) {
    code = pictavo::ErrorFromErrno(err);
    error = Describe(path, err);
    if (file.fd >= 0) ::unlink(temp.c_str());
    return false;
  };
  if (file.fd < 0) return fail(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    // The fault hook can make this step count as a failed write without calling write.
    const ssize_t n = pictavo::faults::FileStepFails(pictavo::faults::FileStep::kWrite)
                          ? -1
                          : ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so it is reported as EIO; carrying on could loop
    // forever.
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  // The data has to be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (::fsync(file.fd) != 0) return fail(errno);
  // Closing can still report a delayed write error, so it is checked before the old file is
  // replaced.
  if (::close(file.fd) != 0) {
    file.fd = -1;
    ::unlink(temp.c_str());
    return fail(errno);
  }
  // The descriptor is closed already and the destructor must not close it again.
  file.fd = -1;
  // Both names are in the same folder and so on one file system, where rename swaps the file in
  // one step: readers see the old contents or the new, not a mixture.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Kept because unlink may overwrite errno.
    const int err = errno;
    ::unlink(temp.c_str());
    code = pictavo::ErrorFromErrno(err);
    error = Describe(path, err);
    return false;
  }
  return true;
}

// GIF and unknown data end up in the default, but DecodeInto returns with an error before it gets
// here with either.
DWORD TypeOf(Format format) {
  switch (format) {
    case Format::Bmp:
      return CXIMAGE_FORMAT_BMP;
    case Format::Jpeg:
      return CXIMAGE_FORMAT_JPG;
    case Format::Png:
      return CXIMAGE_FORMAT_PNG;
    case Format::Tiff:
      return CXIMAGE_FORMAT_TIF;
    case Format::Pcx:
      return CXIMAGE_FORMAT_PCX;
    default:
      return CXIMAGE_FORMAT_UNKNOWN;
  }
}

}  // namespace

bool CxImage::Load(LPCTSTR filename, DWORD imagetype) {
  return LoadScaled(filename, 0, 0, imagetype);
}

// The format argument has no effect: DecodeInto recognises the format from the data itself, so a
// wrong file extension does no harm.
bool CxImage::LoadScaled(LPCTSTR filename, long maxWidth, long maxHeight, DWORD) {
  return LoadScaled(filename, maxWidth, maxHeight, CxScaleOptions{});
}

// Reads the whole file into memory and decodes it from there. The old picture is dropped first, so
// after a failure the object holds none.
bool CxImage::LoadScaled(LPCTSTR filename, long maxWidth, long maxHeight, const CxScaleOptions& options) {
  Destroy();
  if (!filename || !*filename) return Fail(ERROR_INVALID_PARAMETER, "no file name");
  FileBytes data;
  DWORD code = 0;
  std::string error;
  try {
    if (!ReadWholeFile(pictavo::path::ToNative(filename), data, code, error)) return Fail(code, error);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, std::string(filename) + ": out of memory");
  }
  if (!DecodeInto(data.block.get(), data.size, maxWidth, maxHeight, options)) {
    // DecodeInto knows nothing of files, so the name is put in front of its message here.
    m_lastError = std::string(filename) + ": " + m_lastError;
    return false;
  }
  return true;
}

bool CxImage::Decode(const BYTE* buffer, DWORD size, DWORD imagetype) {
  return DecodeScaled(buffer, size, 0, 0, imagetype);
}

// Resource memory belongs to the module and is not freed here; decoding works straight from it. If
// the resource is missing or empty, the old picture is dropped all the same.
bool CxImage::LoadResource(HRSRC resource, DWORD imagetype, HMODULE module) {
  HGLOBAL data = ::LoadResource(module, resource);
  const DWORD size = data ? ::SizeofResource(module, resource) : 0;
  const auto* bytes = static_cast<const BYTE*>(data ? ::LockResource(data) : nullptr);
  if (!bytes || size == 0) {
    Destroy();
    return false;
  }
  return Decode(bytes, size, imagetype);
}

bool CxImage::DecodeScaled(const BYTE* buffer, DWORD size, long maxWidth, long maxHeight, DWORD) {
  Destroy();
  if (!buffer || size == 0) return Fail(ERROR_INVALID_PARAMETER, "no data");
  return DecodeInto(buffer, size, maxWidth, maxHeight);
}

// The common end of all loading. Members are filled only after decoding has succeeded, so a
// failure leaves no half-loaded picture. The buffer must not be the object's own pixels, since
// they are dropped first.
bool CxImage::DecodeInto(const BYTE* buffer, size_t size, long maxWidth, long maxHeight,
                         const CxScaleOptions& options) {
  Destroy();
  const std::span<const BYTE> data(buffer, size);
  const Format format = Sniff(data);
  Decoded decoded;
  std::string error;
  bool ok = false;
  try {
    switch (format) {
      case Format::Jpeg: {
        DecodeRequest request;
        // Brings a long into the range of int: -5 becomes 0 and anything above INT32_MAX becomes
        // INT32_MAX.
        request.maxWidth = static_cast<int>(std::clamp<long>(maxWidth, 0, INT32_MAX));
        request.maxHeight = static_cast<int>(std::clamp<long>(maxHeight, 0, INT32_MAX));
        request.eighths = options.eighths;
        request.upright = options.upright;
        request.cover = options.cover;
        request.shrinkTo = options.shrinkTo;
        request.shrinkContext = options.shrinkContext;
        ok = DecodeJpeg(data, request, decoded, error);
        break;
      }
      // Only the shrink callback and its context are passed on; the size limits and the other
      // options apply to JPEG alone.
      case Format::Png: {
        DecodeRequest request;
        request.shrinkTo = options.shrinkTo;
        request.shrinkContext = options.shrinkContext;
        ok = DecodePng(data, request, decoded, error);
        break;
      }
      case Format::Tiff:
        ok = DecodeTiff(data, decoded, error);
        break;
      case Format::Bmp:
        ok = DecodeBmp(data, decoded, error);
        break;
      case Format::Pcx:
        ok = DecodePcx(data, decoded, error);
        break;
      case Format::Gif:
        return Fail(ERROR_NOT_SUPPORTED, "GIF pictures are not supported");
      case Format::Unknown:
        return Fail(ERROR_BAD_FORMAT, "not a picture file");
    }
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, std::string(FormatName(format)) + ": out of memory");
  }
  if (!ok) return Fail(ERROR_INVALID_DATA, error);
  // Every picture the program makes is sRGB: a photo's own profile is applied here, once, so
  // slides, previews, thumbnails, discs, web albums and the photo cache's copies all agree.
  if (!decoded.colourProfile.empty())
    ConvertToSrgb(decoded.colourProfile, decoded.raster, decoded.profileSamples);
  // Moves the pixels instead of copying them; decoded is not used for them afterwards.
  m_raster = std::move(decoded.raster);
  m_exif = decoded.exif;
  m_type = TypeOf(format);
  // These come from the decoder and not from the raster, whose size can differ after a scaled
  // load.
  m_sourceWidth = decoded.sourceWidth;
  m_sourceHeight = decoded.sourceHeight;
  Succeed();
  return true;
}

// Encodes the picture completely in memory before any file is touched, so an encoding error leaves
// an existing file as it was. Types other than JPEG and PNG are refused.
bool CxImage::Save(LPCTSTR filename, DWORD imagetype) {
  if (!filename || !*filename) return Fail(ERROR_INVALID_PARAMETER, "no file name");
  if (!IsValid()) return Fail(ERROR_INVALID_PARAMETER, "no picture to save");
  std::vector<BYTE> bytes;
  std::string error;
  bool ok = false;
  try {
    if (imagetype == CXIMAGE_FORMAT_JPG)
      ok = EncodeJpeg(m_raster, m_jpegQuality, bytes, error);
    else if (imagetype == CXIMAGE_FORMAT_PNG)
      ok = EncodePng(m_raster, bytes, error);
    else
      return Fail(ERROR_NOT_SUPPORTED, "pictures are saved as JPEG or PNG");
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, "out of memory");
  }
  if (!ok) return Fail(ERROR_INVALID_DATA, error);
  DWORD code = 0;
  if (!WriteAtomically(pictavo::path::ToNative(filename), bytes, code, error)) return Fail(code, error);
  Succeed();
  return true;
}

// Reads only the parts of the file that FindExif asks for, and leaves the picture in this object
// alone. The result is reset first, so a failure to open the file leaves it empty.
bool CxImage::ReadExifInfo(LPCTSTR filename, EXIFINFO* info) {
  if (!info) return false;
  *info = EXIFINFO{};
  if (!filename) return false;
  Fd file{::open(pictavo::path::ToNative(filename).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Delivers all the requested bytes or fails, and reaching the end of the file early counts as
  // failure. pread takes its own offset, so the requests may come in any order.
  const auto read = [&](size_t offset, size_t length, BYTE* out) {
    size_t done = 0;
    while (done < length) {
      const ssize_t n = ::pread(file.fd, out + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  };
  return FindExif(read, *info);
}
