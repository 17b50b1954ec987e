/*
 * Buffered file streams for the image code, each either a read or a write side. Creating one opens
 * nothing; the first seek, read or write does, through EnsureOpen. The write side does nothing
 * while file output is switched off in g_nImageOutputFlags, and that does not count as a failure.
 * Real write-side failures stay in `failed` and `error` until the stream is freed, so callers can
 * check them after StreamClose.
 */
#include "disc/engines/ImageStreams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/base/FileFaults.h"

// Looked up at each write-side call, not stored in the stream, so a change also reaches streams
// that already exist.
uint32_t g_nImageOutputFlags = 1;

namespace {
constexpr size_t kBufferBytes = 0x20000;

bool FilesOn() {
  return g_nImageOutputFlags & kImageOutputFiles;
}
}  // namespace

struct _tagStream::Ops {
  std::string path;
  FILE* file = nullptr;
  std::vector<char> buffer;
  int64_t size = 0;

  bool Open(const char* mode) {
    file = std::fopen(path.c_str(), mode);
    if (!file) return false;
    buffer.resize(kBufferBytes);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    return true;
  }
  // fclose writes out what is still buffered, so its result can be the first sign of a full disk,
  // and the buffer may be released only after it.
  bool Close() {
    if (!file) return true;
    const bool ok = std::fclose(file) == 0;
    file = nullptr;
    buffer.clear();
    buffer.shrink_to_fit();
    return ok;
  }
};

// The size is taken now and not updated if the file changes later. Null for a missing path or
// anything but a regular file.
_tagDataSource* OpenFileSource(const char* path) {
  struct stat st {};
  if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  auto* s = new _tagStream;
  s->ops = std::make_unique<_tagStream::Ops>();
  s->ops->path = path;
  s->ops->size = st.st_size;
  return s;
}

_tagFileStream* CreateFileSink(const char* path) {
  if (!path) return nullptr;
  auto* s = new _tagStream;
  s->ops = std::make_unique<_tagStream::Ops>();
  s->ops->path = path;
  s->writeSide = true;
  return s;
}

namespace {

// A failed call of the write side, with the system's reason (errno, set by the call).
void Fail(_tagStream* s) {
  // The first reason is kept; later failures are often only its consequences.
  if (!s->failed) s->error = errno;
  s->failed = true;
}

bool EnsureOpen(_tagStream* s) {
  if (s->opened) return true;
  if (s->writeSide && !FilesOn()) return false;
  // "wb" empties the file, so writing again after StreamClose starts it over from nothing.
  if (!s->ops->Open(s->writeSide ? "wb" : "rb")) {
    if (s->writeSide) Fail(s);
    return false;
  }
  s->opened = true;
  s->position = 0;
  return true;
}

}  // namespace

const std::string& StreamPath(const _tagStream* stream) {
  return stream->ops->path;
}

int64_t StreamSeek(_tagStream* s, int64_t position) {
  if (s->writeSide && !FilesOn()) return 0;
  if (!EnsureOpen(s)) return -1;
  // Sectors written in order are already at their place; an fseeko for each would flush the buffer
  // every time.
  if (position == s->position) return position;
  s->position = position;
  if (::fseeko(s->ops->file, position, SEEK_SET) != 0 && s->writeSide) Fail(s);
  return position;
}

// Returns the position after the read, not the amount read; StreamReadBytes gives that.
int64_t StreamRead(_tagStream* s, void* buffer, size_t size, size_t count) {
  StreamReadBytes(s, buffer, size * count);
  return s->position;
}

size_t StreamReadBytes(_tagStream* s, void* buffer, size_t bytes) {
  if (s->writeSide || !EnsureOpen(s)) return 0;
  const size_t n = std::fread(buffer, 1, bytes, s->ops->file);
  // Clears the end-of-file mark so that a later seek and read can go on.
  if (n < bytes) std::clearerr(s->ops->file);
  s->position += static_cast<int64_t>(n);
  return n;
}

// For the write side this is the current position: lower after a seek back, and 0 after
// StreamClose.
int64_t StreamSize(_tagStream* s) {
  if (!s->writeSide) {
    EnsureOpen(s);
    return s->ops->size;
  }
  return s->position;
}

bool StreamClose(_tagStream* s) {
  if (!s->opened) return true;
  const bool ok = s->ops->Close();
  if (!ok && s->writeSide) Fail(s);
  s->opened = false;
  s->position = 0;
  return ok;
}

// The result of this close is dropped; call StreamClose first to learn whether the last bytes were
// written.
void StreamFree(_tagStream* s) {
  if (!s) return;
  if (s->opened) s->ops->Close();
  delete s;
}

bool StreamDelete(_tagStream* s) {
  return !s->writeSide && ::unlink(s->ops->path.c_str()) == 0;
}

// Counts bytes, not items: size 4 and count 10 return 40 when whole.
size_t StreamWrite(_tagStream* s, const void* bytes, size_t size, size_t count) {
  if (!s->writeSide || !FilesOn() || !EnsureOpen(s)) return 0;
  const size_t want = size * count;
  // A full disk is armed by the tests through the file-fault seam.
  const size_t n = pictavo::faults::FileStepFails(pictavo::faults::FileStep::kWrite)
                       ? 0
                       : std::fwrite(bytes, 1, want, s->ops->file);
  if (n != want) Fail(s);
  s->position += static_cast<int64_t>(n);
  return n;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the format came as a CFormatText
size_t StreamPrintValues(_tagStream* s, CFormatText format, ...) {
  if (!s->writeSide || !FilesOn()) return 0;
  // The first vsnprintf uses up its argument list, so a second one is kept for the long-text pass.
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  char small[4096];
  const int needed = std::vsnprintf(small, sizeof(small), format.GetText(), args);
  va_end(args);
  size_t written = 0;
  if (needed < 0) {
    s->failed = true;
  } else if (static_cast<size_t>(needed) < sizeof(small)) {
    written = StreamWrite(s, small, 1, static_cast<size_t>(needed));
  } else {
    // Long texts (long file names) are sized, never cut.
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format.GetText(), again);
    written = StreamWrite(s, text.data(), 1, static_cast<size_t>(needed));
  }
  va_end(again);
  return written;
}
#pragma GCC diagnostic pop
