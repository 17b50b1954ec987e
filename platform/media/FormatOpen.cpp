#include "platform/media/FormatOpen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/base/PlainFile.h"
#include "platform/kernel/Path.h"
#include "platform/media/TagBounds.h"

namespace pictavo::media {
namespace {

// The descriptor the bounded opener opened, owned by its reader, and what of the file libavformat
// is shown: tags too large to read left out. libavformat's positions count in what it is shown.
struct FileSource {
  FileSource(int descriptor, TagView shown, uint64_t size)
      : fd(descriptor), view(std::move(shown)), endCut(view.end < size) {
    if (view.end < view.begin) view.end = view.begin;
    if (view.splice.from == view.splice.to) view.splice = {view.begin, view.begin, {}};
  }
  ~FileSource() { ::close(fd); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // The shown bytes: the file's up to the splice, the splice's, the file's after it to End().
  uint64_t Before() const { return view.splice.from - view.begin; }
  uint64_t Spliced() const { return view.splice.bytes.size(); }
  // Where the shown file ends: before the tags left out there, else where the file ends now (it
  // may still be written).
  uint64_t End() const {
    struct stat st {};
    if (endCut || ::fstat(fd, &st) != 0) return view.end;
    return std::max(view.splice.to, static_cast<uint64_t>(st.st_size));
  }
  int64_t Size() const { return static_cast<int64_t>(Before() + Spliced() + (End() - view.splice.to)); }

  const int fd;
  TagView view;
  const bool endCut;
  uint64_t at = 0;  // in what is shown
};

// Reads the file's bytes [from, from + size) (all within the view) with the view's changes made.
int ReadFile(const FileSource& source, uint8_t* buffer, size_t size, uint64_t from) {
  ssize_t n;
  while ((n = ::pread(source.fd, buffer, size, static_cast<off_t>(from))) < 0 && errno == EINTR) {
  }
  if (n < 0) return AVERROR(errno);
  if (n == 0) return AVERROR_EOF;
  const uint64_t to = from + static_cast<uint64_t>(n);
  for (const ByteChange& change : source.view.changes)
    for (size_t i = 0; i < change.bytes.size(); ++i)
      if (change.at + i >= from && change.at + i < to)
        buffer[change.at + i - from] = static_cast<uint8_t>(change.bytes[i]);
  return static_cast<int>(n);
}

int ReadDescriptor(void* opaque, uint8_t* buffer, int size) {
  FileSource& source = *static_cast<FileSource*>(opaque);
  const uint64_t wanted = static_cast<uint64_t>(size);
  int n;
  if (source.at < source.Before()) {
    n = ReadFile(source, buffer, static_cast<size_t>(std::min(wanted, source.Before() - source.at)),
                 source.view.begin + source.at);
  } else if (source.at < source.Before() + source.Spliced()) {
    const uint64_t in = source.at - source.Before();
    const size_t count = static_cast<size_t>(std::min(wanted, source.Spliced() - in));
    std::memcpy(buffer, source.view.splice.bytes.data() + in, count);
    n = static_cast<int>(count);
  } else {
    const uint64_t from = source.view.splice.to + (source.at - source.Before() - source.Spliced());
    const uint64_t end = source.endCut ? source.view.end : UINT64_MAX;
    if (from >= end) return AVERROR_EOF;
    n = ReadFile(source, buffer, static_cast<size_t>(std::min(wanted, end - from)), from);
  }
  if (n > 0) source.at += static_cast<uint64_t>(n);
  return n;
}

int64_t SeekDescriptor(void* opaque, int64_t offset, int whence) {
  FileSource& source = *static_cast<FileSource*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) return source.Size();
  whence &= ~AVSEEK_FORCE;
  int64_t to;
  switch (whence) {
    case SEEK_SET:
      to = offset;
      break;
    case SEEK_CUR:
      to = static_cast<int64_t>(source.at) + offset;
      break;
    case SEEK_END:
      to = source.Size() + offset;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (to < 0) return AVERROR(EINVAL);
  source.at = static_cast<uint64_t>(to);
  return to;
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
  // Tags libavformat would read whole (copying a cover picture several times over), or take for
  // sound, are left out when larger than any a player needs.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return AVERROR(error);
  }
  auto source = std::make_unique<FileSource>(fd, BoundedTagView(fd, static_cast<uint64_t>(st.st_size)),
                                             static_cast<uint64_t>(st.st_size));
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
