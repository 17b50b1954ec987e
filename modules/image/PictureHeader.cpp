// Header checks of the formats the decoders take. JPEG goes through libjpeg's own header reader
// (so what it refuses here it would refuse when decoding); the others are small enough to read
// by hand, with the same limits the decoders apply.
#include "modules/image/PictureHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>

#include <jerror.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "modules/image/Codec.h"
#include "modules/image/Raster.h"

namespace pictavo::image {
namespace {

// Enough for the header of nearly every camera's JPEG (EXIF with its thumbnail, a colour
// profile); a larger header makes us read the rest.
constexpr size_t kFirstRead = 256 * 1024;

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads up to `size` bytes at `offset`; false with errno's text on a read error.
bool ReadAt(int fd, off_t offset, size_t size, std::vector<unsigned char>& bytes, std::string& error) {
  bytes.resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, bytes.data() + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return true;
}

struct JpegErrors {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool ranOut;  // the header went past the bytes we gave
};

[[noreturn]] void OnJpegFatal(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0 || cinfo->err->msg_code != JWRN_JPEG_EOF) return;
  auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
  err->ranOut = true;
  std::snprintf(err->message, sizeof(err->message), "file is truncated");
  std::longjmp(err->jump, 1);
}

// Only trivially destructible locals: a longjmp lands here.
bool ReadJpegHeader(const unsigned char* data, size_t size, PictureHeader& out, JpegErrors& err) {
  jpeg_decompress_struct cinfo;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegFatal;
  err.pub.emit_message = OnJpegMessage;
  err.message[0] = '\0';
  err.ranOut = false;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    std::snprintf(err.message, sizeof(err.message), "no image in the file");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  out.width = static_cast<int>(cinfo.image_width);
  out.height = static_cast<int>(cinfo.image_height);
  out.dataStart = size - cinfo.src->bytes_in_buffer;
  jpeg_destroy_decompress(&cinfo);
  return true;
}

uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Be32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool PngHeader(const std::vector<unsigned char>& d, PictureHeader& out, std::string& error) {
  // Signature, then the IHDR chunk: length 13, type, width, height, depth, colour type.
  if (d.size() < 8 + 8 + 13) return (error = "file is truncated", false);
  if (Be32(&d[8]) != 13 || std::memcmp(&d[12], "IHDR", 4) != 0) return (error = "no IHDR chunk", false);
  out.width = static_cast<int>(std::min<uint32_t>(Be32(&d[16]), INT32_MAX));
  out.height = static_cast<int>(std::min<uint32_t>(Be32(&d[20]), INT32_MAX));
  const int depth = d[24], colour = d[25];
  const bool known = (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                     (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                     ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
  if (!known) return (error = "unknown bit depth or colour type", false);
  return true;
}

bool BmpHeader(const std::vector<unsigned char>& d, PictureHeader& out, std::string& error) {
  if (d.size() < 14 + 12) return (error = "file is truncated", false);
  const uint32_t info = Le32(&d[14]);
  if (info == 12) {
    out.width = Le16(&d[18]);
    out.height = Le16(&d[20]);
    return true;
  }
  if (info < 40 || info > 1024) return (error = "unknown header", false);
  if (d.size() < 14 + 16) return (error = "file is truncated", false);
  const auto h = static_cast<int32_t>(Le32(&d[22]));
  out.width = static_cast<int32_t>(Le32(&d[18]));
  out.height = h == INT32_MIN ? 0 : std::abs(h);
  return true;
}

// The first directory must be inside the file and name the picture's sides.
bool TiffHeader(int fd, const std::vector<unsigned char>& d, PictureHeader& out, std::string& error) {
  const bool le = d[0] == 'I';
  const auto u16 = [le](const unsigned char* p) {
    return le ? Le16(p) : static_cast<uint16_t>(p[0] << 8 | p[1]);
  };
  const auto u32 = [le](const unsigned char* p) { return le ? Le32(p) : Be32(p); };
  if (d.size() < 8) return (error = "file is truncated", false);
  const uint32_t ifd = u32(&d[4]);
  std::vector<unsigned char> dir;
  if (!ReadAt(fd, ifd, 2, dir, error)) return false;
  if (dir.size() < 2) return (error = "file is truncated", false);
  const uint16_t entries = u16(dir.data());
  if (!ReadAt(fd, static_cast<off_t>(ifd) + 2, size_t{entries} * 12, dir, error)) return false;
  if (dir.size() < size_t{entries} * 12) return (error = "file is truncated", false);
  for (uint16_t i = 0; i < entries; ++i) {
    const unsigned char* e = &dir[size_t{i} * 12];
    const uint16_t tag = u16(e), type = u16(e + 2);
    const uint32_t value = type == 3 ? u16(e + 8) : u32(e + 8);  // SHORT or LONG
    if (tag == 256) out.width = static_cast<int>(std::min<uint32_t>(value, INT32_MAX));
    if (tag == 257) out.height = static_cast<int>(std::min<uint32_t>(value, INT32_MAX));
  }
  return true;
}

bool PcxHeader(const std::vector<unsigned char>& d, PictureHeader& out, std::string&) {
  const auto xmin = Le16(&d[4]), ymin = Le16(&d[6]), xmax = Le16(&d[8]), ymax = Le16(&d[10]);
  out.width = xmax >= xmin ? xmax - xmin + 1 : 0;
  out.height = ymax >= ymin ? ymax - ymin + 1 : 0;
  return true;
}

}  // namespace

bool CheckPictureHeader(const std::string& path, PictureHeader& out, std::string& error) {
  out = PictureHeader{};
  error.clear();
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return (error = std::strerror(errno), false);
  if (!S_ISREG(st.st_mode)) return (error = "not a file", false);
  const auto size = static_cast<size_t>(st.st_size);
  out.fileSize = size;
  std::vector<unsigned char> head;
  if (!ReadAt(file.fd, 0, std::min(size, kFirstRead), head, error)) return false;
  const Format format = Sniff(head);
  out.format = FormatName(format);
  bool ok = false;
  switch (format) {
    case Format::Jpeg: {
      JpegErrors err;
      ok = ReadJpegHeader(head.data(), head.size(), out, err);
      if (!ok && err.ranOut && head.size() < size) {
        if (!ReadAt(file.fd, 0, size, head, error)) return false;
        ok = ReadJpegHeader(head.data(), head.size(), out, err);
      }
      if (!ok) error = err.message;
      break;
    }
    case Format::Png:
      ok = PngHeader(head, out, error);
      break;
    case Format::Bmp:
      ok = BmpHeader(head, out, error);
      break;
    case Format::Tiff:
      ok = TiffHeader(file.fd, head, out, error);
      break;
    case Format::Pcx:
      ok = PcxHeader(head, out, error);
      break;
    case Format::Gif:
      error = "GIF pictures are not supported";
      return false;
    case Format::Unknown:
      error = "not a picture file";
      return false;
  }
  if (ok) error = CheckDimensions(out.width, out.height);
  if (!error.empty()) error = std::string(out.format) + ": " + error;
  return error.empty();
}

bool PictureEndsWhole(const std::string& path, const PictureHeader& header) {
  const std::string_view format(header.format);
  if (format != FormatName(Format::Jpeg) && format != FormatName(Format::Png)) return false;
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 ||
      static_cast<unsigned long long>(st.st_size) != header.fileSize)
    return false;  // changed since its header was read: decoding decides
  const auto size = static_cast<size_t>(st.st_size);
  std::string error;
  std::vector<unsigned char> tail;
  if (format == FormatName(Format::Png)) {
    static constexpr unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return size >= 8 + sizeof kEnd &&
           ReadAt(file.fd, static_cast<off_t>(size - sizeof kEnd), sizeof kEnd, tail, error) &&
           tail.size() == sizeof kEnd && std::memcmp(tail.data(), kEnd, sizeof kEnd) == 0;
  }
  // The end marker cannot occur inside the compressed data (a 0xFF there is followed by 0 or a
  // restart marker), and an EXIF thumbnail's own end lies before the first scan. Cameras write
  // a few padding bytes after it at most; more than this and decoding decides.
  constexpr size_t kTail = 64 * 1024;
  if (header.dataStart == 0 || header.dataStart >= size) return false;
  const size_t from =
      std::max<size_t>(static_cast<size_t>(header.dataStart), size > kTail ? size - kTail : 0);
  if (!ReadAt(file.fd, static_cast<off_t>(from), size - from, tail, error) || tail.size() != size - from)
    return false;
  for (size_t i = tail.size(); i >= 2; --i)
    if (tail[i - 2] == 0xFF && tail[i - 1] == 0xD9) return true;
  return false;
}

}  // namespace pictavo::image
