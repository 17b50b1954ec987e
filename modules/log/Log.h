// The program's log file: one time-stamped printf-style line per call, from any thread.
// Callers never wait for the disk: lines are queued and written by the log's own thread.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Opens (appends to) the log file; a path with `\` separators is accepted. Returns FALSE when the
// file cannot be opened, in which case lines are kept in memory until a later open succeeds.
BOOL OpenLogFile(LPCSTR path);
// Deletes the log at `path` when it is larger than `maxBytes` and no copy of the program has it
// open (an open log is held until its writer ends). TRUE when it was deleted.
BOOL DeleteLogFileIfLarger(LPCSTR path, ULONGLONG maxBytes);
// One line, formatted by the C library's printf; the format is a literal or a checked translation.
template <class... Args>
void WriteLog(FormatFor<Args...> format, const Args&... args);
template <class... Args>
void WriteErrorLog(FormatFor<Args...> format, const Args&... args);
void WriteLogValues(CFormatText format, ...);
void WriteErrorLogValues(CFormatText format, ...);
// Shows the log file to the user: everything written so far is flushed, then the desktop's
// viewer for the file is started (xdg-open). FALSE when no log is open or nothing can show it.
BOOL ShowLogFile();

namespace pictavo::log {
// Blocks until every line written so far is on disk (tests and shut-down).
void Flush();
// The path given to OpenLogFile, as a Linux path; empty before.
const char* CurrentPath();
// The program ShowLogFile starts with the log's path as its one argument (tests point it at a
// recorder); "xdg-open" unless set.
void SetViewerProgram(const char* program);
// A tool's output of several lines as one log line: its line ends become " / ", so that every
// line of the log keeps its time stamp.
std::string OneLine(std::string_view text);
}  // namespace pictavo::log

template <class... Args>
void WriteLog(FormatFor<Args...> format, const Args&... args) {
  WriteLogValues(format, FormatValue(args)...);
}

template <class... Args>
void WriteErrorLog(FormatFor<Args...> format, const Args&... args) {
  WriteErrorLogValues(format, FormatValue(args)...);
}
