#include "platform/media/FormatOpen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/base/PlainFile.h"
#include "platform/kernel/Path.h"

namespace pictavo::media {
namespace {

// A reader of a descriptor the bounded opener opened; it owns the descriptor.
int ReadDescriptor(void* opaque, uint8_t* buffer, int size) {
  const int fd = static_cast<int>(reinterpret_cast<intptr_t>(opaque));
  for (;;) {
    const ssize_t n = ::read(fd, buffer, static_cast<size_t>(size));
    if (n > 0) return static_cast<int>(n);
    if (n == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

int64_t SeekDescriptor(void* opaque, int64_t offset, int whence) {
  const int fd = static_cast<int>(reinterpret_cast<intptr_t>(opaque));
  if ((whence & AVSEEK_SIZE) != 0) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
  }
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

AVIOContext* FileReader(int fd) {
  constexpr int kBufferBytes = 64 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  if (buffer == nullptr) return nullptr;
  AVIOContext* reader =
      avio_alloc_context(buffer, kBufferBytes, 0, reinterpret_cast<void*>(static_cast<intptr_t>(fd)),
                         ReadDescriptor, nullptr, SeekDescriptor);
  if (reader == nullptr) av_free(buffer);
  return reader;
}

void FreeFileReader(AVIOContext* reader) {
  if (reader == nullptr) return;
  ::close(static_cast<int>(reinterpret_cast<intptr_t>(reader->opaque)));
  av_freep(&reader->buffer);
  avio_context_free(&reader);
}

}  // namespace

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
  AVIOContext* reader = FileReader(fd);
  AVFormatContext* raw = reader != nullptr ? avformat_alloc_context() : nullptr;
  if (raw == nullptr) {
    FreeFileReader(reader);
    if (reader == nullptr) ::close(fd);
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
