// The program's memory while it waits for the user, over a day's use: `cycles` rounds of File >
// New, the project opened again and its MP4 video made (the group's 720p profile), the program run
// by its input script. After each round, once it has sat idle for two seconds, its resident set,
// anonymous memory, data size and open descriptors are read from /proc.
//
//   bench_idle_memory [cycles] [scratch folder]
//
// The display is the headless one unless PICTAVO_DISPLAY says otherwise (sdl with DISPLAY set).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Drives the program through a generated script and prints one row of memory figures a cycle, then
// the average growth. main prepares a scratch folder with photos, project and script and starts
// the program. From there the two sides take turns through files: the script leaves mark-N.png and
// waits for go-N, while main waits for the mark, pauses, takes a Sample from /proc and writes
// go-N. Cycle 0 is the state before the first round.
struct Sample {
  long rssKb = 0, anonKb = 0, dataKb = 0;
  int descriptors = 0;
};

Sample Read(pid_t pid) {
  Sample sample;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // Called only after a prefix with its colon has matched. atol skips the blanks and stops at
    // the unit, so "VmRSS:   51200 kB" gives 51200. A field that is not found stays 0.
    const auto value = [&] { return std::atol(line.c_str() + line.find(':') + 1); };
    if (line.rfind("VmRSS:", 0) == 0) sample.rssKb = value();
    if (line.rfind("RssAnon:", 0) == 0) sample.anonKb = value();
    if (line.rfind("VmData:", 0) == 0) sample.dataKb = value();
  }
  std::error_code error;
  // With the error code, a folder that cannot be read ends the loop instead of throwing, and the
  // count stays at what was reached.
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       it != fs::directory_iterator(); it.increment(error))
    ++sample.descriptors;
  return sample;
}

// Waits for the script's mark; false when the program ended first.
bool Marked(pid_t pid, const std::string& mark) {
  while (!fs::exists(mark)) {
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs and its pid once it has ended. That call
    // also collects the child, so the caller must not wait for it again after false.
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1, so at least one round runs.
  const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 16;
  const fs::path scratch =
      fs::path(argc > 2 ? argv[2] : fs::temp_directory_path().string()) / "pictavo-bench-idle";
  // Marks and go files left by an earlier run would release the waits at once. Only the subfolder
  // is removed, not the folder given on the command line.
  fs::remove_all(scratch);
  for (const char* sub : {"home", "config", "tmp", "run", "bin", "marks", "photos"})
    fs::create_directories(scratch / sub);
  const std::string media = std::string(PICTAVO_SOURCE_DIR) + "/samples/media/";
  std::ostringstream project;
  project << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
             "  <album kind=\"photo\" name=\"photos\" one=\"0\" two=\"2\" duration_type=\"0\" "
             "auto_panzoom=\"0\">\n";
  for (const char* photo :
       {"bars_small.jpg", "beach_landscape.jpg", "tower_portrait.jpg", "valley_large.jpg"}) {
    fs::copy_file(media + photo, scratch / "photos" / photo);
    project << "    <slide path=\"" << (scratch / "photos" / photo).string()
            << "\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n";
  }
  project << "  </album>\n</pictavo_project>\n";
  const std::string trip = (scratch / "Trip.r7m").string();
  std::ofstream(trip) << project.str();
  // The desktop's opener, which the output page starts on the output folder.
  std::ofstream(scratch / "bin/xdg-open") << "#!/bin/sh\nexit 0\n";
  // The script must be executable to be started as a command. The temporary stream above has
  // already closed the file.
  fs::permissions(scratch / "bin/xdg-open", fs::perms::owner_all);
  const std::string log = (scratch / "home/Documents/Talvane Pictavo/zel.log").string();
  const std::string marks = (scratch / "marks").string();
  std::ostringstream script;
  // mark-0 is taken once the project is open and the splash is gone, before any round.
  script << "wait-window \"Trip - Talvane Pictavo\" 60\nwait-gone Splash 30\n"
         << "snapshot \"" << marks << "/mark-0.png\"\nwait-file \"" << marks << "/go-0\" 120\n";
  for (int cycle = 1; cycle <= cycles; ++cycle)
    script << "command 57600\nwait-window \"Untitled - Talvane Pictavo\"\nkey Ctrl+O\nwait-window Open\n"
           << "type " << trip << "\nkey Enter\nwait-window \"Trip - Talvane Pictavo\"\n"
           << "command " << 33951 + 7 << "\nclick 1139 560 13\nclick 1194\nkey Home\nkey Shift+End\n"
           << "type " << (scratch / ("Videos " + std::to_string(cycle))).string() << "\nclick 1246\n"
           << "wait-line \"" << log << "\" \"Video output f\" 600\nwait-window \"Talvane Pictavo\" 30\n"
           << "wait-text 65535 \"Trip_photos.mp4\"\nkey Enter\nwait-gone \"Encoding Photo Album\" 30\n"
           << "wait-window \"Trip - Talvane Pictavo\"\nsnapshot \"" << marks << "/mark-" << cycle
           << ".png\"\n"
           << "wait-file \"" << marks << "/go-" << cycle << "\" 120\n";
  script << "command 32791\n";
  const std::string scriptPath = (scratch / "script.txt").string();
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(scriptPath) << script.str();

  const char* display = std::getenv("PICTAVO_DISPLAY");
  std::vector<std::string> env =
      bench::ProgramEnvironment(scratch, scriptPath, display != nullptr ? display : "headless");
  if (const char* x = std::getenv("DISPLAY"); x != nullptr) env.push_back(std::string("DISPLAY=") + x);
  // The project is passed as an argument, so it opens at startup, which the script's first wait
  // relies on.
  const pid_t child = bench::StartProgram({std::string(PICTAVO_BIN_DIR) + "/pictavo", trip}, env);
  std::printf("%-6s %10s %10s %10s %5s\n", "cycle", "VmRSS kB", "RssAnon kB", "VmData kB", "fds");
  Sample first, last;
  for (int cycle = 0; cycle <= cycles; ++cycle) {
    if (!Marked(child, marks + "/mark-" + std::to_string(cycle) + ".png")) {
      std::fprintf(stderr, "the program ended before cycle %d\n", cycle);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // idle
    const Sample sample = Read(child);
    // Growth is counted from cycle 1, so what the program sets up once in its first round is not
    // taken for a leak.
    if (cycle == 1) first = sample;
    last = sample;
    std::printf("%-6d %10ld %10ld %10ld %5d\n", cycle, sample.rssKb, sample.anonKb, sample.dataKb,
                sample.descriptors);
    // Output to a file or pipe is buffered; flushing shows each row as soon as it is measured.
    std::fflush(stdout);
    // Written only after the reading, so the script is still held at its wait while the figures
    // are taken.
    std::ofstream(marks + "/go-" + std::to_string(cycle)) << "go\n";
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A single cycle has nothing to compare and would divide by zero. With 16 cycles the difference
  // is spread over 15: 3000 kB more gives +200.0 kB a cycle.
  if (cycles > 1)
    std::printf("after the first cycle: %+.1f kB resident a cycle, %+.1f kB anonymous, %+.1f descriptors\n",
                static_cast<double>(last.rssKb - first.rssKb) / (cycles - 1),
                static_cast<double>(last.anonKb - first.anonKb) / (cycles - 1),
                static_cast<double>(last.descriptors - first.descriptors) / (cycles - 1));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
