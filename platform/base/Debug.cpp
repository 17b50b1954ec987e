/*
 * Sends trace text and failed checks to stderr; a failed check, a null object included, then
 * aborts the process.
 */
#include "platform/base/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/StringFormat.h"

CDumpContext afxDump;

namespace pictavo::debug {

void AssertFailed(const char* file, int line, const char* expression) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, expression);
  std::abort();
}

void TraceValues(CFormatText format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatV(format, args);
  va_end(args);
  // Written as plain text: a percent sign from a value is not formatted again, and no newline is
  // added.
  std::fputs(text.c_str(), stderr);
}

void AssertValidObject(const CObject* object, const char* file, int line) {
  // AssertFailed never returns, so null cannot reach the call below.
  if (object == nullptr) AssertFailed(file, line, "object != NULL");
  object->AssertValid();
}

}  // namespace pictavo::debug
