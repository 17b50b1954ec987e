// What the end of a large open costs the window: the program opens a project of one album of N
// slides (100,000 unless given; each slide a link of its own to one small photo) named on
// its command line, and its window thread's CPU time is sampled every millisecond from outside
// (/proc's schedstat). Printed for each run: the read (from the log's "Open project file" line to
// its "Project file read" line, where the read's popup closes and the input typed during it is
// dropped), then the hold: from that line until the window first waits idle for the user (the
// input script's first step, a snapshot, is played then), its wall time and the thread's CPU time
// within it, less what the snapshot itself costs (measured by a second one at rest).
//
//   bench_open_hold [slides] [runs] [scratch folder]
//
// The display is the headless one unless PICTAVO_DISPLAY says otherwise (sdl with DISPLAY set).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The window thread's CPU time so far, in ns; -1 once the process is gone.
int64_t ThreadCpuNs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  if (!(stat >> ns)) return -1;
  return ns;
}

struct Sample {
  int64_t at = 0;  // realtime ns
  int64_t cpu = 0;
};

// Samples the thread until told to stop.
class Sampler {
 public:
  explicit Sampler(pid_t pid)
      : m_thread([this, pid] {
          while (!m_stop) {
            const int64_t cpu = ThreadCpuNs(pid);
            if (cpu >= 0) {
              std::lock_guard hold(m_lock);
              m_samples.push_back({NowNs(), cpu});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~Sampler() { Stop(); }
  void Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  // The thread's CPU at the last sample taken at or before `at`.
  int64_t CpuAt(int64_t at) {
    std::lock_guard hold(m_lock);
    int64_t cpu = 0;
    for (const Sample& s : m_samples) {
      if (s.at > at) break;
      cpu = s.cpu;
    }
    return cpu;
  }

 private:
  std::mutex m_lock;
  std::vector<Sample> m_samples;  // guarded by m_lock
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// The realtime of the log line holding `text` (its local-time stamp, to the millisecond).
std::optional<int64_t> LogLineAt(const std::string& log, const std::string& text) {
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find(text) == std::string::npos || line.size() < 23) continue;
    std::tm tm{};
    if (strptime(line.c_str(), "%Y-%m-%d %H:%M:%S", &tm) == nullptr) continue;
    tm.tm_isdst = -1;
    const int ms = std::atoi(line.c_str() + 20);
    return static_cast<int64_t>(mktime(&tm)) * 1000000000 + static_cast<int64_t>(ms) * 1000000;
  }
  return std::nullopt;
}

std::optional<int64_t> FileTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Waits for `path`; false when the program ended first or a minute and a half passed.
bool Appeared(pid_t pid, const std::string& path, int seconds = 300) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!fs::exists(path)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid || std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The snapshot is complete once its size stays.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return true;
}

double Ms(int64_t ns) {
  return static_cast<double>(ns) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int slides = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const fs::path scratch =
      fs::path(argc > 3 ? argv[3] : fs::temp_directory_path().string()) / "pictavo-bench-open-hold";
  fs::create_directories(scratch / "photos");
  const fs::path first = scratch / "source.jpg";
  if (!fs::exists(first))
    fs::copy_file(std::string(PICTAVO_SOURCE_DIR) + "/samples/media/bars_small.jpg", first);
  std::ostringstream project;
  project << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
             "  <album kind=\"photo\" name=\"Many\" one=\"0\" two=\"2\" duration_type=\"0\" "
             "auto_panzoom=\"0\">\n";
  for (int i = 0; i < slides; ++i) {
    const fs::path link = scratch / "photos" / ("photo" + std::to_string(i) + ".jpg");
    if (!fs::is_symlink(link)) fs::create_symlink(first, link);
    project << "    <slide path=\"" << link.string()
            << "\" transition=\"Fade[TransitionLib]\" panzoom=\"-1\" />\n";
  }
  project << "  </album>\n</pictavo_project>\n";
  const std::string big = (scratch / "Big.r7m").string();
  std::ofstream(big) << project.str();

  std::printf("%d slides\n", slides);
  for (int run = 0; run < runs; ++run) {
    const fs::path home = scratch / ("run" + std::to_string(run));
    fs::remove_all(home);
    const std::string marks = (home / "marks").string();
    fs::create_directories(marks);
    const std::string log = (home / "home/Documents/Talvane Pictavo/zel.log").string();
    std::ostringstream script;
    script << "wait-window \"Big - Talvane Pictavo\" 300\nsnapshot \"" << marks << "/held.png\"\n"
           << "wait-file \"" << marks << "/go\" 300\nsnapshot \"" << marks << "/rest.png\"\n"
           << "wait-file \"" << marks << "/end\" 300\ncommand 32791\n";
    const std::string scriptPath = (home / "script.txt").string();
    fs::create_directories(home);
    std::ofstream(scriptPath) << script.str();
    const char* display = std::getenv("PICTAVO_DISPLAY");
    std::vector<std::string> env =
        bench::ProgramEnvironment(home, scriptPath, display != nullptr ? display : "headless");
    if (const char* x = std::getenv("DISPLAY"); x != nullptr) env.push_back(std::string("DISPLAY=") + x);
    const pid_t child = bench::StartProgram({std::string(PICTAVO_BIN_DIR) + "/pictavo", big}, env);
    Sampler sampler(child);
    if (!Appeared(child, marks + "/held.png")) {
      std::fprintf(stderr, "the program never came to rest after the open\n");
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // at rest
    const int64_t go = NowNs();
    std::ofstream(marks + "/go") << "go\n";
    const bool rested = Appeared(child, marks + "/rest.png");
    std::ofstream(marks + "/end") << "end\n";
    sampler.Stop();
    const auto started = LogLineAt(log, "Open project file:");
    const auto read = LogLineAt(log, "Project file read in");
    const auto held = FileTime(marks + "/held.png");
    const auto rest = FileTime(marks + "/rest.png");
    if (!started || !read || !held || !rest || !rested) {
      std::fprintf(stderr, "the log or the snapshots lack a mark (log %s)\n", log.c_str());
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return 1;
    }
    const int64_t snapshotCpu = sampler.CpuAt(*rest) - sampler.CpuAt(go);
    const int64_t holdCpu = sampler.CpuAt(*held) - sampler.CpuAt(*read) - snapshotCpu;
    std::printf(
        "run %d: read %.0f ms wall, %.0f ms CPU; after it, until the window waits for the user: %.0f ms "
        "wall, "
        "%.0f ms of the window thread's CPU (a snapshot's %.0f ms taken off)\n",
        run + 1, Ms(*read - *started), Ms(sampler.CpuAt(*read) - sampler.CpuAt(*started)), Ms(*held - *read),
        Ms(holdCpu), Ms(snapshotCpu));
    std::fflush(stdout);
    int status = 0;
    for (int waited = 0; waited < 600 && waitpid(child, &status, WNOHANG) != child; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (kill(child, 0) == 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }
  return 0;
}
