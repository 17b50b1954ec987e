#include "platform/media/FormatOpen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "platform/base/PlainFile.h"
#include "platform/kernel/Path.h"

namespace pictavo::media {
namespace {

// The descriptor the bounded opener opened, owned by its reader, and where the stream libavformat
// sees begins in the file: past ID3 tags too large to read.
struct FileSource {
  FileSource(int descriptor, int64_t skipped) : fd(descriptor), base(skipped) {}
  ~FileSource() { ::close(fd); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  const int fd;
  const int64_t base;
};

int ReadDescriptor(void* opaque, uint8_t* buffer, int size) {
  const int fd = static_cast<FileSource*>(opaque)->fd;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, static_cast<size_t>(size));
    if (n > 0) return static_cast<int>(n);
    if (n == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

int64_t SeekDescriptor(void* opaque, int64_t offset, int whence) {
  const FileSource& source = *static_cast<FileSource*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) {
    struct stat st {};
    if (::fstat(source.fd, &st) != 0) return AVERROR(errno);
    return std::max<int64_t>(0, static_cast<int64_t>(st.st_size) - source.base);
  }
  whence &= ~AVSEEK_FORCE;
  if (whence == SEEK_SET) offset += source.base;
  const off_t at = ::lseek(source.fd, static_cast<off_t>(offset), whence);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at) - source.base;
}

AVIOContext* FileReader(FileSource* source) {
  constexpr int kBufferBytes = 64 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  if (buffer == nullptr) return nullptr;
  AVIOContext* reader =
      avio_alloc_context(buffer, kBufferBytes, 0, source, ReadDescriptor, nullptr, SeekDescriptor);
  if (reader == nullptr) av_free(buffer);
  return reader;
}

void FreeFileReader(AVIOContext* reader) {
  if (reader == nullptr) return;
  // The reader owns its source (OpenFormatOnFile hands it over).
  std::unique_ptr<FileSource> source(static_cast<FileSource*>(reader->opaque));
  av_freep(&reader->buffer);
  avio_context_free(&reader);
}

// The size of the ID3v2 tag whose 10-byte header is `h` (header, body and footer), 0 when `h` is
// none: "ID3", a version, flags and a 28-bit size in four 7-bit bytes.
uint64_t Id3TagBytes(const unsigned char* h) {
  if (h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] == 0xFF || h[4] == 0xFF) return 0;
  if (((h[6] | h[7] | h[8] | h[9]) & 0x80) != 0) return 0;
  const uint64_t body = (uint64_t{h[6]} << 21) | (uint64_t{h[7]} << 14) | (uint64_t{h[8]} << 7) | h[9];
  const bool footer = (h[5] & 0x10) != 0;
  return 10 + body + (footer ? 10 : 0);
}

}  // namespace

uint64_t SkippedHeadTagBytes(int fd) {
  uint64_t end = 0;
  unsigned char header[10];
  // Tags may follow one another; all of them go when together they cost too much.
  while (::pread(fd, header, sizeof header, static_cast<off_t>(end)) == static_cast<ssize_t>(sizeof header)) {
    const uint64_t tag = Id3TagBytes(header);
    if (tag == 0) break;
    end += tag;
  }
  return end > kMostHeadTagBytes ? end : 0;
}

void FormatCloser::operator()(AVFormatContext* c) const {
  if (c == nullptr) return;
  AVIOContext* reader = (c->flags & AVFMT_FLAG_CUSTOM_IO) != 0 ? c->pb : nullptr;
  avformat_close_input(&c);
  FreeFileReader(reader);
}

int OpenFormatOnFile(std::string_view path, FormatInput& format, std::string& refused,
                     const AVInputFormat* forced) {
  refused.clear();
  format.reset();
  PlainFileRefusal refusal;
  const int fd = OpenNamedFile(path, refusal, kMediaFileLimit);
  if (fd < 0) {
    // What is there but is no plain file within the bound is said as what it is; a failure of
    // the open itself (missing, no permission) keeps its own code, whose words the callers know.
    if (refusal.error == EINVAL || refusal.error == EFBIG) refused = refusal.why;
    return AVERROR(refusal.error != 0 ? refusal.error : ENOENT);
  }
  // A tag libavformat would read whole (copying a cover picture several times over) is skipped
  // when it is larger than any a player needs: the stream begins after it.
  auto source = std::make_unique<FileSource>(fd, static_cast<int64_t>(SkippedHeadTagBytes(fd)));
  if (source->base > 0 && ::lseek(fd, static_cast<off_t>(source->base), SEEK_SET) < 0) return AVERROR(errno);
  AVIOContext* reader = FileReader(source.get());
  if (reader == nullptr) return AVERROR(ENOMEM);
  source.release();  // now the reader's
  AVFormatContext* raw = avformat_alloc_context();
  if (raw == nullptr) {
    FreeFileReader(reader);
    return AVERROR(ENOMEM);
  }
  raw->pb = reader;
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The name is given for the probe only (a raw stream is told by its extension); with a reader
  // of its own, libavformat opens nothing by it.
  // A name with "%d" in it is this one file, never the image demuxer's numbered series of others.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "pattern_type", "none", 0);
  const int result = avformat_open_input(&raw, path::ForFfmpeg(path).c_str(), forced, &options);
  av_dict_free(&options);
  if (result < 0) {
    // avformat_open_input freed the context but leaves a reader it was given.
    FreeFileReader(reader);
    return result;
  }
  format.reset(raw);
  return result;
}

}  // namespace pictavo::media
