// One run of a recorder program (xorriso, cdrdao) that may take a stream on its standard input.
// The pipe exists before the program starts, so neither side waits for the other to open it.
// Every wait (room in the pipe, the program's end) wakes at least every 200 ms to look for a stop
// and for the program's end, so a program that never reads or never ends holds no caller. What
// the program writes to standard error is kept in an unnamed file: its last line of substance is
// the reason of a failure, in the program's own words. A program whose answer is wanted writes its
// standard output into another unnamed file, so it never waits on a reader either.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pictavo::burn {

class ToolRun {
 public:
  ToolRun() = default;
  ~ToolRun();
  ToolRun(const ToolRun&) = delete;
  ToolRun& operator=(const ToolRun&) = delete;

  // Starts `args` (never through a shell): standard input a pipe when `input`, else /dev/null;
  // standard output to /dev/null, or kept after KeepOutput. Clears an earlier Stop.
  bool Start(const std::vector<std::string>& args, bool input, std::string& error);
  // Hands bytes to the program; false when it ended, stopped reading for good or was stopped.
  bool Feed(std::span<const uint8_t> data, std::string& error);
  // Ends the input and waits for the program; false (with its reason) when it failed, or when it
  // was stopped first (the program is then ended). `eachWake` is called at every wake of the wait
  // and once more at the end (a watch on what the program says).
  bool Finish(std::string& error, const std::function<void()>& eachWake = {});
  // Waits for the end of a program that takes no input, at most `seconds` (then ends it); its
  // exit code, -1 for a signal, a stop or the time running out (then TimedOut).
  int Wait(int seconds);
  bool TimedOut() const { return m_timedOut; }
  // Ends the program: SIGTERM, SIGKILL two seconds later; reaped. Nothing when none runs.
  void Kill();
  // From any thread: the waits of Feed and Finish give up at their next wake.
  void Stop() { m_stop = true; }
  // Also polled at every wake (a cancel event); set before Start.
  void SetStopCheck(std::function<bool()> stopped) { m_stopCheck = std::move(stopped); }
  // Standard output goes to an unnamed file that Output reads; set before Start.
  void KeepOutput() { m_keepOutput = true; }
  // What the program wrote to standard output, at most its first 64 KiB ("" unless kept).
  std::string Output() const;
  bool Running() const { return m_pid > 0; }
  // Whether the program has ended, waiting at most `milliseconds`; it is reaped then, its exit
  // code ExitCode (-1 for a signal).
  bool Ended(int milliseconds);
  int ExitCode() const { return m_exit; }
  bool Stopped() const { return m_stop || (m_stopCheck && m_stopCheck()); }
  // The line of standard error that says why the program failed (ReasonLine; "" when it said
  // nothing).
  std::string Reason() const;
  // What the program wrote to standard error, at most its last 64 KiB.
  std::string AllErrors() const;
  // "<program> failed: <reason>", or "<program> failed (exit n)." when it said nothing.
  std::string Failure() const;

 private:
  void CloseInput();

  std::string m_name;  // the program's file name, for the texts
  pid_t m_pid = -1;
  int m_pidfd = -1;
  int m_input = -1;
  int m_errors = -1;  // the unnamed file of standard error
  int m_output = -1;  // the unnamed file of standard output, when kept
  bool m_keepOutput = false;
  bool m_timedOut = false;
  int m_exit = -1;
  std::atomic<bool> m_stop{false};
  std::function<bool()> m_stopCheck;
};

// The line of `text` (standard error) that says why a program failed: the first one of xorriso's
// severities FATAL, SORRY or FAILURE (the cause; what follows are its echoes up to the generic
// "aborting" line), else the first one naming an error, else the last one that is not empty. A
// later line telling the drive's sense ("Medium not present") is added in brackets when the chosen
// one does not name it. Trimmed, at most 300 bytes.
// "a\nERROR: Write error\nERROR: Cannot close\n" -> "ERROR: Write error"; "" -> ""
std::string ReasonLine(const std::string& text);
// The sector a program's line names ("... at sector 42", "... LBA 42"); none when it names none.
std::optional<uint32_t> SectorNamed(const std::string& line);

}  // namespace pictavo::burn
