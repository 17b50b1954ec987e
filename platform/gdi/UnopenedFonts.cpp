/*
 * Keeps one process-wide list of font files that failed, under a lock, and passes each new one to
 * a handler. The list grows and is not cut, so a plain index marks how much of it has been taken.
 */
#include "platform/gdi/UnopenedFonts.h"

#include <algorithm>
#include <cstddef>
#include <mutex>

namespace pictavo::gdi {
namespace {

struct Unopened {
  std::mutex lock;
  std::vector<std::string> files;                        // guarded by lock
  size_t told = 0;                                       // of files, taken; guarded by lock
  std::function<void(const std::string& file)> handler;  // guarded by lock
};

Unopened& TheUnopened() {
  static Unopened* unopened = new Unopened;  // used until the process ends, from any thread
  return *unopened;
}

}  // namespace

void NoteUnopenedFont(const std::string& file) {
  if (file.empty()) return;
  std::function<void(const std::string&)> handler;
  {
    Unopened& unopened = TheUnopened();
    std::lock_guard lock(unopened.lock);
    // A file already listed stops here, before the handler is reached.
    if (std::find(unopened.files.begin(), unopened.files.end(), file) != unopened.files.end()) return;
    unopened.files.push_back(file);
    // Copied so that it runs after the lock is released: a handler that calls back into these
    // functions would otherwise deadlock.
    handler = unopened.handler;
  }
  if (handler) handler(file);
}

std::vector<std::string> UnopenedFontFiles() {
  Unopened& unopened = TheUnopened();
  std::lock_guard lock(unopened.lock);
  return unopened.files;
}

std::vector<std::string> TakeUntoldUnopenedFonts() {
  Unopened& unopened = TheUnopened();
  std::lock_guard lock(unopened.lock);
  // With three files noted and `told` at 2, this returns the third.
  std::vector<std::string> untold(unopened.files.begin() + static_cast<std::ptrdiff_t>(unopened.told),
                                  unopened.files.end());
  unopened.told = unopened.files.size();
  return untold;
}

void SetUnopenedFontHandler(std::function<void(const std::string& file)> handler) {
  Unopened& unopened = TheUnopened();
  std::lock_guard lock(unopened.lock);
  // Files noted earlier are not replayed to the new handler.
  unopened.handler = std::move(handler);
}

}  // namespace pictavo::gdi
