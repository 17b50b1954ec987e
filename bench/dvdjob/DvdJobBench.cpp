// The DVD job of a PAL project of the sample media (two photo albums, one with music and one with
// subtitles, a video album, the menu on), made into an image through the burn page in its
// demonstration host, beside ffmpeg alone encoding as many 720 x 576 frames from a YUV4MPEG file
// with the album encoder's options. Wall time and the CPU time of the children (the host and the
// programs it runs), for each of `runs` rounds.
//
//   bench_dvd_job [runs]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Measures what a whole DVD job costs beside a bare ffmpeg encode of the same number of frames.
// Raw frames are made once, then each round starts the scripted host with a new home folder,
// checks that an image came out, and runs ffmpeg alone. Both go through one spawning helper that
// returns wall time, the CPU time of the children and success. The exit status is 1 if the frames
// could not be made or a run in any round failed.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The media paths are relative: main puts a link named media beside the saved project file.
constexpr const char* kProject = R"(<?xml version="1.0"?>
<pictavo_project format="1" generator="Pictavo">
  <options tv_system="1" crop="0" crop_ratio="5" aspect="1" dvd_menu="1" playback_mode="1"
           slideshow_after_menu="0" volume_label="BENCH" publisher="" joliet="1"
           copies="1" write="1" burn_to_disc="0" write_image="0" />
  <disc_menu template="19basic.xml" />
  <album kind="photo" name="Beach" one="1" two="2" duration_type="0" auto_panzoom="0" music_fade="1">
    <title enabled="0" duration="0">-</title>
    <credits enabled="0" duration="0">-</credits>
    <music path="media/music.mp3" length="24000" trim_start="0" trim_end="24000" start="0" />
    <slide path="media/beach_landscape.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1" />
    <slide path="media/tower_portrait.jpg" one="-1" two="-1" transition="Dissolve[TransitionLib]" panzoom="-1" />
  </album>
  <album kind="photo" name="Valley" one="1" two="2" duration_type="0" auto_panzoom="0" music_fade="1">
    <title enabled="0" duration="0">-</title>
    <credits enabled="0" duration="0">-</credits>
    <slide path="media/valley_large.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1"><subtitle>Valley at dawn</subtitle></slide>
    <slide path="media/wide_panorama.jpg" one="-1" two="-1" transition="Fade[TransitionLib]" panzoom="-1"><subtitle>Fête à la plage</subtitle></slide>
  </album>
  <album kind="video" name="Clips" field_order="0">
    <clip path="media/clip.mp4" width="640" height="360" fps="25" audio="1" duration="6000" start="0" end="6000" />
  </album>
</pictavo_project>
)";

struct Cost {
  double wall = 0, cpu = 0;
  bool ok = false;
};

// The system adds a child's time here only once it has ended and been waited for, along with the
// descendants it waited for itself. The total grows over the life of the process, so a single
// run's cost is the difference between two readings.
double ChildrenCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs argv with `env` added to this process's environment, standard output into /dev/null.
Cost Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
  // The additions go ahead of the inherited variables, so a lookup that takes the first match, as
  // getenv does, finds the new HOME and not the old one.
  std::vector<std::string> vars(env);
  for (char** e = environ; *e != nullptr; ++e) vars.emplace_back(*e);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // These pointers refer to the strings inside vars, so vars must not grow or change from here
  // until the spawn.
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard error is left alone, so a failing program's messages still reach the terminal.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Cost cost;
  const double cpu = ChildrenCpu();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // Returns an error number rather than setting errno. If the program cannot be started, ok stays
  // false and the times cover just the attempt.
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so it counts as failed.
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Read after waitpid; any earlier and the child's time would be missing from the total.
  cost.cpu = ChildrenCpu() - cpu;
  return cost;
}

double Load() {
  // Stays 0 if the system gives no load average.
  double load[1] = {0};
  getloadavg(load, 1);
  return load[0];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 1;
  char pattern[] = "/tmp/pictavo-dvdbench-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  fs::create_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media", folder + "/media");
  // 6 s, 6 s and the clip's 6 s at 25 frames a second.
  const int frames = 3 * 6 * 25;
  // 3 * 6 * 25 is 450 frames, so the duration passed is 18 seconds. The frames are stored
  // uncompressed, which keeps the later encode from spending much time on decoding its input.
  if (!Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
            "testsrc2=size=720x576:rate=25:duration=" + std::to_string(frames / 25), "-pix_fmt", "yuv420p",
            folder + "/frames.y4m"})
           .ok) {
    std::fprintf(stderr, "ffmpeg cannot make the frames\n");
    return 1;
  }
  std::printf("%-14s %8s %8s %10s %6s\n", "run", "wall s", "cpu s", "frames/s", "load");
  int failed = 0;
  for (int r = 0; r < runs; ++r) {
    // The job saves the project (albums no longer needing an encode): a fresh copy each round.
    std::ofstream(folder + "/dvd.r7m") << kProject;
    // A home for each round, so settings, recorder state and images from one round cannot affect
    // the next.
    const std::string home = folder + "/home" + std::to_string(r);
    fs::create_directories(home + "/recorder");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // host starts.
    std::ofstream(home + "/recorder/medium.txt") << "version=1\nmedium=CD-RW\nblank=1\n";
    const std::string image = home + "/out/dvd.iso";
    // Drives the page without a person. The window titles and control numbers must match those of
    // the page, and the typed path is the one tested afterwards.
    std::ofstream(home + "/demo.script")
        << "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype "
        << image << "\nclick 1245\nwait-window \"Burning Photo Album\"\nwait-window Pictavo 600\nkey Enter\n"
        << "wait-window \"Burn Page Demo\"\n";
    // Taken before the job starts, so the figure shows how busy the machine already was and not
    // the job's own load.
    const double load = Load();
    const Cost job =
        Run({BURN_PAGE_DEMO, "--log", home + "/demo.log", "--project", folder + "/dvd.r7m", "--recorder",
             "1,0,0"},
            {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "PICTAVO_DISPLAY=headless",
             "PICTAVO_VIRTUAL_RECORDER=" + home + "/recorder", "PICTAVO_SCRIPT=" + home + "/demo.script"});
    // A clean exit is not enough: the image must exist too. It cannot be left from an earlier
    // round, as the home folder is new.
    const bool whole = job.ok && fs::exists(image);
    // With 450 frames, a job of 30 s shows as 15.0 frames/s.
    std::printf("%-14s %8.2f %8.2f %10.1f %6.1f%s\n", "dvd job", job.wall, job.cpu, frames / job.wall, load,
                whole ? "" : "  (no image)");
    failed += whole ? 0 : 1;
    // Video only, into a bare MPEG-2 stream: no sound, menu or image making. The options have to
    // follow the album encoder's, or the two rows stop being comparable.
    const Cost alone = Run({"ffmpeg",     "-v",
                            "error",      "-y",
                            "-f",         "yuv4mpegpipe",
                            "-i",         folder + "/frames.y4m",
                            "-r",         "25",
                            "-pix_fmt",   "yuv420p",
                            "-aspect",    "4:3",
                            "-c:v",       "mpeg2video",
                            "-g",         "15",
                            "-b:v",       "6000k",
                            "-maxrate",   "8000k",
                            "-bufsize",   "1835008",
                            "-trellis",   "1",
                            "-lmax",      "100000",
                            "-an",        "-f",
                            "mpeg2video", folder + "/alone.m2v"});
    // Load is read after the encode here, so unlike the job's row it includes what this round
    // itself added.
    std::printf("%-14s %8.2f %8.2f %10.1f %6.1f\n", "ffmpeg alone", alone.wall, alone.cpu,
                frames / alone.wall, Load());
    failed += alone.ok ? 0 : 1;
    fs::remove_all(home);
  }
  // Removes the media link itself without following it, so the sample files stay.
  fs::remove_all(folder);
  return failed == 0 ? 0 : 1;
}
