// One video output measured whole: an album of 20 photos (4 s each, 1 s transitions, pan and
// zoom, music) written by the MP4 (H.264/AAC) group's profile of the output size (720p unless
// --size says otherwise).
//
//   frame path     CSlideEncoder alone, frames into /dev/null (photo cache copies, and the
//                  photos themselves)
//   encoder-only   ffmpeg encoding the same frames and sound from files with the same profile
//   whole output   the encode worker: ffmpeg fed by the music decoder and the frame encoder
//                  through the two pipes
//   from the window the program itself on the headless display, as a user runs it: the saved
//                  project opened, the output page's "Burn now" pressed; timed by the program's
//                  log from the create-output command to the end of the worker
//
// Prints frames per second, seconds and peak memory (this process during each run, and ffmpeg).
// The album is the same on every run: the transitions and the pan-and-zoom presets are given in
// turn, not chosen at random.
// Usage:
//   bench_render [--frame-path [--frames FILE]] [--pairs N] [--size WxH] [--photos KIND[,KIND...]]
//                [--no-window] [--still] [folder for the scratch files]
// where a photo KIND is WxH[:444][:progressive][:png]
// --frame-path measures the frame path alone (for a profiler), writing its frames into FILE with
// --frames (a YUV4MPEG stream for an outside reader's frame hashes); --size picks the MP4 profile of that
// height (1280x720, 1920x1080, ...); --photos gives the photos' sizes, taken in turn (every fifth
// photo stands upright, its sides swapped; 4000x3000 by default), each a baseline JPEG with 4:2:0
// colour unless ":444" asks for full-resolution colour and ":progressive" for a progressive file
// (the baseline file's coefficients rewritten losslessly, as a camera or an editor saves them), or
// ":png" for a 24-bit PNG;
// --no-window leaves out the run from the window; --still shows every photo without pan and zoom.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "bench/PeakMemory.h"
#include "bench/ProgramRun.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/effects/PanZoom.h"
#include "modules/encoders/CmdEncoder.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/ProcessHeap.h"
#include "platform/kernel/Wait.h"
#include "render/EncodeVideoDlg.h"
#include "render/PhotoCache.h"
#include "render/SlideEncoder.h"
#include "services/TransitionList.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 20;
constexpr int kPortraitEvery = 5;  // every fifth photo stands upright
constexpr int kDisplaySeconds = 4;
constexpr int kTransitionSeconds = 1;
constexpr int kSeconds = kPhotos * (kDisplaySeconds + kTransitionSeconds);
const char* const kTransitions[] = {"Fade",     "Wipe Right", "Push Left", "Circle Out",
                                    "Dissolve", "Zoom In",    "Page Turn", "Blinds Vertical"};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Run(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

// User and system CPU seconds of `who` so far.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double LoadAverage() {
  double load[1] = {};
  return getloadavg(load, 1) == 1 ? load[0] : 0;
}

long PeakKilobytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

using pictavo::bench::PeakSinceReset;
using pictavo::bench::ResetPeak;

struct PhotoSize {
  int width, height;
  bool fullColour = false;   // 4:4:4 in place of 4:2:0
  bool progressive = false;  // a progressive file in place of a baseline one
  bool png = false;          // a PNG in place of a JPEG
};

// "6000x4000:444:progressive,4096x4096" into its sizes and kinds; empty when malformed.
std::vector<PhotoSize> ParseSizes(const std::string& text) {
  std::vector<PhotoSize> sizes;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    PhotoSize size{};
    int used = 0;
    if (std::sscanf(item.c_str(), "%dx%d%n", &size.width, &size.height, &used) != 2 || size.width < 16 ||
        size.height < 16 || size.width > 16000 || size.height > 16000)
      return {};
    for (size_t tag = static_cast<size_t>(used); tag < item.size();) {
      const size_t end = std::min(item.find(':', tag + 1), item.size());
      const std::string name = item.substr(tag, end - tag);
      if (name == ":444")
        size.fullColour = true;
      else if (name == ":progressive")
        size.progressive = true;
      else if (name == ":png")
        size.png = true;
      else
        return {};
      tag = end;
    }
    sizes.push_back(size);
    at = comma + 1;
  }
  return sizes;
}

// "6000x4000", "6000x4000_444_prog": the name a kind's files start with.
std::string KindName(const PhotoSize& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height) + (size.fullColour ? "_444" : "") +
         (size.progressive ? "_prog" : "") + (size.png ? "_png" : "");
}

// Rewrites the baseline JPEG `path` as a progressive one with the same coefficients (libjpeg's
// standard scan script), as jpegtran -progressive does.
bool MakeProgressive(const std::string& path) {
  const std::string temporary = path + ".progressive";
  FILE* in = std::fopen(path.c_str(), "rb");
  FILE* out = std::fopen(temporary.c_str(), "wb");
  bool ok = in != nullptr && out != nullptr;
  if (ok) {
    // The photos are ffmpeg's own: libjpeg's default error handler (exit) is enough here.
    jpeg_decompress_struct source{};
    jpeg_compress_struct target{};
    jpeg_error_mgr sourceErrors{}, targetErrors{};
    source.err = jpeg_std_error(&sourceErrors);
    target.err = jpeg_std_error(&targetErrors);
    jpeg_create_decompress(&source);
    jpeg_create_compress(&target);
    jpeg_stdio_src(&source, in);
    jpeg_read_header(&source, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&source);
    jpeg_copy_critical_parameters(&source, &target);
    jpeg_simple_progression(&target);
    jpeg_stdio_dest(&target, out);
    jpeg_write_coefficients(&target, coefficients);
    jpeg_finish_compress(&target);
    jpeg_finish_decompress(&source);
    jpeg_destroy_compress(&target);
    jpeg_destroy_decompress(&source);
  }
  if (in != nullptr) std::fclose(in);
  if (out != nullptr) ok = std::fclose(out) == 0 && ok;
  return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The highest VmHWM of this process's ffmpeg children while it runs. It runs in this process, so
// its own CPU time is kept apart (CpuSeconds) and left out of the whole output's: scanning every
// process of a busy machine 20 times a second cost more than a third of what the whole output
// itself took. Once an ffmpeg child is found only that one is read, until it ends.
class ChildPeakSampler {
 public:
  ChildPeakSampler() {
    m_thread = std::thread([this] {
      while (!m_stop) {
        Sample();
        timespec own{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
        m_cpuNs = static_cast<long long>(own.tv_sec) * 1'000'000'000 + own.tv_nsec;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
  }
  ~ChildPeakSampler() { Stop(); }
  // Ends the sampling; CpuSeconds is final from then on.
  void Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  long PeakKilobytes() const { return m_peak; }
  double CpuSeconds() const { return static_cast<double>(m_cpuNs) / 1e9; }

 private:
  // Reads /proc/<pid>/status: false when the process is gone or is no ffmpeg child of ours.
  bool SampleOne(const char* pid) {
    std::ifstream status(std::string("/proc/") + pid + "/status");
    std::string line, name;
    int parent = 0;
    long hwm = 0;
    while (std::getline(status, line)) {
      if (line.rfind("Name:", 0) == 0) name = line.substr(5);
      if (line.rfind("PPid:", 0) == 0) parent = std::atoi(line.c_str() + 5);
      if (line.rfind("VmHWM:", 0) == 0) hwm = std::atol(line.c_str() + 6);
    }
    if (parent != getpid() || name.find("ffmpeg") == std::string::npos) return false;
    m_peak = std::max<long>(m_peak, hwm);
    return true;
  }

  void Sample() {
    if (!m_child.empty() && SampleOne(m_child.c_str())) return;
    m_child.clear();
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return;
    while (dirent* entry = readdir(proc)) {
      if (std::atoi(entry->d_name) <= 0) continue;
      if (SampleOne(entry->d_name)) {
        m_child = entry->d_name;
        break;
      }
    }
    closedir(proc);
  }

  std::atomic<bool> m_stop{false};
  std::atomic<long> m_peak{0};
  std::atomic<long long> m_cpuNs{0};
  std::string m_child;  // the sampler thread's own
  std::thread m_thread;
};

// Renders the album into `output` (a file or /dev/null); seconds taken. `cpu` gets the CPU
// seconds the process spent meanwhile (the frame workers', as nothing else runs).
double RenderFrames(CDVDAlbumImage* album, const std::string& output, int width, int height,
                    double* cpu = nullptr) {
  HANDLE file = CreateFile(output.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE | FILE_SHARE_READ, nullptr,
                           output == "/dev/null" ? OPEN_EXISTING : CREATE_ALWAYS, 0, nullptr);
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  CSlideEncoder encoder(1);
  encoder.SetOutputSize(width, height, 0, 0);
  encoder.SetRenderSize(width, height);
  const double cpuStart = CpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  const _tagSlideEncodeParam param{album, nullptr, cancel, done, file, 0, DVD_OUTPUT_PROFILE_GROUP, FALSE};
  encoder.Start(param);
  WaitForSingleObject(done, INFINITE);
  const double seconds = SecondsSince(start);
  if (cpu != nullptr) *cpu = CpuSeconds(RUSAGE_SELF) - cpuStart;
  if (encoder.GetResult() != NO_ERROR) std::fprintf(stderr, "frame path failed: %u\n", encoder.GetResult());
  CloseHandle(done);
  CloseHandle(cancel);
  return seconds;
}

// "hh:mm:ss.mmm" of a log line ("YYYY-MM-DD hh:mm:ss.mmm text") in seconds; -1 when it has none.
double LogLineSeconds(const std::string& line) {
  int h = 0, m = 0, sec = 0, ms = 0;
  if (line.size() < 23 || std::sscanf(line.c_str() + 11, "%d:%d:%d.%d", &h, &m, &sec, &ms) != 4) return -1;
  return h * 3600.0 + m * 60.0 + sec + ms / 1000.0;
}

// The whole output started from the window: the program opens `project` on the headless display
// and a script presses "Burn now" on the output page; the seconds from the create-output
// command's log line to the worker's last one, or -1 when the run did not get there.
double WindowOutput(const fs::path& scratch, const std::string& bin, const std::string& project) {
  const fs::path home = scratch / "window";
  fs::create_directories(home / "bin");
  // The desktop's opener, which the page starts on the output folder.
  const std::string opener = (home / "bin/xdg-open").string();
  std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
  fs::permissions(opener, fs::perms::owner_all);
  const std::string script = (home / "script.txt").string();
  std::ofstream(script) << "wait-window \"Bench - Talvane Pictavo\" 60\n"
                           "wait-gone Splash 30\n"
                           "click 1139 560 13\n"  // the album sheet's Video Output tab
                           "click 1194\nkey Home\nkey Shift+End\ntype "
                        << (scratch / "out-window").string()
                        << "\n"
                           "click 1246\n"
                           "wait-window \"Encoding Photo Album\" 30\n"
                           "wait-window \"Talvane Pictavo\" 600\n"
                           "key Enter\n"
                           "wait-window \"Bench - Talvane Pictavo\"\n"
                           "command 32791\n";
  const pid_t child =
      bench::StartProgram({bin + "/pictavo", project}, bench::ProgramEnvironment(home, script));
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the program's run did not end well (status %d)\n", status);
    return -1;
  }
  double begin = -1, end = -1;
  for (const auto& entry : fs::recursive_directory_iterator(home))
    if (entry.path().filename() == "zel.log") {
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        if (line.find("###Create misc video files output.") != std::string::npos)
          begin = LogLineSeconds(line);
        if (line.find("Video output finished:") != std::string::npos) end = LogLineSeconds(line);
      }
    }
  return begin >= 0 && end >= begin ? end - begin : -1;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program starts.
  pictavo::kernel::MapLargeBlocksApart();
  bool framePathOnly = false;
  std::string framesFile = "/dev/null";
  bool windowRun = true;
  int pairs = 1;
  std::vector<PhotoSize> photoSizes = {{4000, 3000}};
  bool still = false;
  std::vector<PhotoSize> outputSize = {{1280, 720}};
  std::string folder = fs::temp_directory_path().string();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--frame-path") {
      framePathOnly = true;
    } else if (arg == "--frames" && i + 1 < argc) {
      framesFile = argv[++i];
    } else if (arg == "--no-window") {
      windowRun = false;
    } else if (arg == "--still") {
      still = true;
    } else if (arg == "--pairs" && i + 1 < argc) {
      pairs = std::clamp(std::atoi(argv[++i]), 1, 20);
    } else if ((arg == "--photos" || arg == "--size") && i + 1 < argc) {
      std::vector<PhotoSize> sizes = ParseSizes(argv[++i]);
      if (sizes.empty() || (arg == "--size" && sizes.size() != 1)) {
        std::fprintf(stderr, "%s wants WxH%s, not %s\n", arg.c_str(), arg == "--photos" ? "[,WxH...]" : "",
                     argv[i]);
        return 2;
      }
      (arg == "--photos" ? photoSizes : outputSize) = std::move(sizes);
    } else {
      folder = argv[i];
    }
  }
  const fs::path scratch = fs::path(folder) / "pictavo-bench-render";
  fs::remove_all(scratch);
  fs::create_directories(scratch / "photos");
  const std::string bin = PICTAVO_BIN_DIR;

  // Photos like a camera's (12 megapixels unless --photos says otherwise), and the music.
  std::printf("making %d photos and %d s of music in %s ...\n", kPhotos, kSeconds, scratch.c_str());
  const std::string photos = (scratch / "photos").string();
  // Photo i has the i-th size in turn, every fifth turned upright; each distinct size is made by
  // one ffmpeg run of as many frames as photos have it.
  std::vector<std::string> files(kPhotos);
  struct Batch {
    PhotoSize kind;
    std::vector<int> numbers;  // the photos of this kind
  };
  std::vector<Batch> batches;
  for (int i = 0; i < kPhotos; ++i) {
    PhotoSize size = photoSizes[static_cast<size_t>(i) % photoSizes.size()];
    if (i % kPortraitEvery == kPortraitEvery - 1) std::swap(size.width, size.height);
    auto batch = std::find_if(batches.begin(), batches.end(),
                              [&](const Batch& b) { return KindName(b.kind) == KindName(size); });
    if (batch == batches.end()) batch = batches.insert(batches.end(), {size, {}});
    batch->numbers.push_back(i);
  }
  bool made = true;
  for (const auto& [kind, numbers] : batches) {
    const std::string name = KindName(kind);
    made = made && Run("ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(kind.width) + "x" +
                       std::to_string(kind.height) + ":rate=1 -frames:v " + std::to_string(numbers.size()) +
                       (kind.png ? std::string(" -pix_fmt rgb24 ")
                                 : std::string(" -pix_fmt ") + (kind.fullColour ? "yuvj444p" : "yuvj420p") +
                                       " -q:v 3 ") +
                       photos + "/" + name + "_%02d." + (kind.png ? "png" : "jpg"));
    for (size_t k = 0; k < numbers.size(); ++k) {
      char file[64];
      std::snprintf(file, sizeof(file), "/%s_%02zu.%s", name.c_str(), k + 1, kind.png ? "png" : "jpg");
      files[static_cast<size_t>(numbers[k])] = photos + file;
      if (made && kind.progressive && !kind.png) made = MakeProgressive(photos + file);
    }
  }
  if (!made ||
      !Run("ffmpeg -v error -y -f lavfi -i \"sine=frequency=330:duration=" + std::to_string(kSeconds) +
           "\" -f lavfi -i \"anoisesrc=a=0.05:d=" + std::to_string(kSeconds) +
           "\" -filter_complex amix=inputs=2 -ac 2 -b:a 192k " + (scratch / "music.mp3").string())) {
    std::fprintf(stderr, "ffmpeg could not make the inputs\n");
    return 1;
  }

  LoadBuiltInTransitions(bin.c_str());
  CDVDProject::g_m_strAppTempPathBase = (scratch / "base").c_str();
  CDVDProject::g_m_strYUVDumpPipeName = R"(\\.\pipe\zorv_vqrtz_yuv420_pp)";
  CDVDProject::g_m_strPCMDumpPipeName = R"(\\.\pipe\zorv_vqrtz_pcm_pp)";
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  manager->SetProfileFolder((bin + "/profile_en").c_str());
  manager->InitProfileManager(0, nullptr, nullptr);
  manager->Set_strOutputPath((scratch / "out").c_str());
  CAVOutputProfile* profile = nullptr;
  const std::string profileName = "mp4_" + std::to_string(outputSize[0].height) + "p";
  for (int g = 0; g < manager->GetGroupCount(); ++g) {
    CAVOutputProfileGroup* group = manager->Get_pProfileGroupArray(g);
    if (group->Get_strGroupFolderName() != "MP4") continue;
    manager->Set_pActiveProfileGroup(group);
    for (int p = 0; p < group->Get_nProfileCount(); ++p)
      if (group->Get_pProfileArray(p)->Get_strProfileName() == profileName.c_str())
        group->Set_pActiveAVOutputProfile(group->Get_pProfileArray(p));
    profile = group->Get_pActiveAVOutputProfile();
  }
  if (profile == nullptr || profile->Get_strProfileName() != profileName.c_str() ||
      profile->Get_nVideoWidth() != outputSize[0].width) {
    std::fprintf(stderr, "no MP4 profile %s of %dx%d in %s/profile_en\n", profileName.c_str(),
                 outputSize[0].width, outputSize[0].height, bin.c_str());
    return 1;
  }
  const int width = profile->Get_nVideoWidth(), height = profile->Get_nVideoHeight();
  const int fps = GetProject()->Get_nFramesPerSecond();

  CDVDAlbumImage* album = GetProject()->AllocImageAlbum(nullptr);
  album->Set_strAlbumName("Bench");
  album->Set_bAutoPanZoom(still ? FALSE : TRUE);
  GetProject()->AddAlbum(album);
  for (size_t i = 0; i < files.size(); ++i) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(files[i].c_str());
    slide->Put_nOneDuration(kTransitionSeconds);
    slide->Put_nTwoDuration(kDisplaySeconds);
    slide->Set_strTransName(
        (std::string(kTransitions[i % std::size(kTransitions)]) + "[TransitionLib]").c_str());
    // Every moving preset in turn rather than the album's random choice, so that every run makes
    // the same video and runs compare.
    if (!still)
      slide->Set_nPanZoom(1 + static_cast<int>(i) % (CPanZoomEx::GetPanZoomType_PresetCount() - 1), nullptr);
    album->AddDVDImage(slide);
  }
  album->AddBackgroundMusic((scratch / "music.mp3").c_str());
  const long frames = static_cast<long>(album->GetTotalLength()) * fps;
  std::printf("album: %d photos, %d s, %ld frames of %dx%d at %d fps; photos", album->GetImageCount(),
              album->GetTotalLength(), frames, width, height, fps);
  for (const auto& [kind, numbers] : batches)
    std::printf(" %zu of %s", numbers.size(), KindName(kind).c_str());
  std::printf("\n");

  // The cache's copies, as the album editor has them made when photos are added.
  auto start = Clock::now();
  for (const std::string& file : files) GetPhotoCache()->CacheOne(file.c_str());
  const double cacheSeconds = SecondsSince(start);

  if (framePathOnly) {
    double cpu = 0;
    ResetPeak();
    const double seconds = RenderFrames(album, framesFile, width, height, &cpu);
    std::printf(
        "frame path: %.2f s, %.1f frames/s, CPU %.2f s (%.2f ms a frame), peak memory %ld MB, load %.1f\n",
        seconds, frames / seconds, cpu, cpu * 1000 / frames, PeakSinceReset() / 1024, LoadAverage());
    fs::remove_all(scratch);
    return 0;
  }
  CDVDProject::SetEmVideoEncodeEngine(1);  // the photos themselves
  double uncachedCpu = 0, framePathCpu = 0;
  ResetPeak();
  const double uncached = RenderFrames(album, "/dev/null", width, height, &uncachedCpu);
  const long uncachedPeak = PeakSinceReset();
  CDVDProject::SetEmVideoEncodeEngine(0);
  ResetPeak();
  const double framePath = RenderFrames(album, "/dev/null", width, height, &framePathCpu);
  const long framePathPeak = PeakSinceReset();

  // The encoder alone, from files holding the same frames and sound.
  const std::string y4m = (scratch / "frames.y4m").string();
  const std::string pcm = (scratch / "music.pcm").string();
  RenderFrames(album, y4m, width, height);
  Run("ffmpeg -v error -y -i " + (scratch / "music.mp3").string() + " -t " + std::to_string(kSeconds) +
      " -f s16le -ac " + std::to_string(profile->Get_nAudioChannel()) + " -ar " +
      std::string(profile->Get_strAudioSampleRate()) + " " + pcm);
  std::vector<std::string> command =
      CEncodeVideoDlg::BuildFfmpegCommand(*profile, "Bench", TRUE, (scratch / "encoder-only.mp4").c_str());
  for (std::string& arg : command) {
    if (arg == std::string(CDVDProject::g_m_strPCMDumpPipeName)) arg = pcm;
    if (arg == std::string(CDVDProject::g_m_strYUVDumpPipeName)) arg = y4m;
  }
  // The frames and sound just written are still going to disk: flushed now, so that the
  // kernel's writeback does not slow the first encoder-only run.
  for (const std::string& file : {y4m, pcm}) {
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd >= 0) {
      fdatasync(fd);
      close(fd);
    }
  }
  // Encoder-only and the whole output in turn, `pairs` times: one run of either moves by more
  // than the frame path costs, so the ratio is taken from the medians. Every other pair runs
  // the whole output first, so that neither side always follows the other.
  long encoderPeak = 0, wholePeak = 0, wholeSelfPeak = 0;
  double encoderCpu = 0, wholeCpu = 0, wholeChildCpu = 0, samplerCpu = 0;
  std::vector<double> encoderRuns, wholeRuns, wholeCpuRuns;
  bool ok = true;
  const auto runEncoderOnly = [&] {
    ChildPeakSampler sampler;
    CCmdEncoder runner(nullptr);
    encoderCpu = CpuSeconds(RUSAGE_CHILDREN);
    const auto begin = Clock::now();
    if (!runner.Open(command, 1)) std::fprintf(stderr, "ffmpeg did not start: %s\n", runner.m_pszError);
    runner.WaitForConsoleTerminate(INFINITE);
    encoderRuns.push_back(SecondsSince(begin));
    encoderCpu = CpuSeconds(RUSAGE_CHILDREN) - encoderCpu;
    DWORD code = 0;
    runner.GetExitCode(&code);
    if (code != 0) std::fprintf(stderr, "encoder-only ffmpeg failed: %s\n", runner.m_pszError);
    encoderPeak = std::max(encoderPeak, sampler.PeakKilobytes());
  };
  const auto runWholeOutput = [&] {
    ChildPeakSampler sampler;
    CEncodeVideoDlg dlg;
    ResetPeak();
    wholeCpu = CpuSeconds(RUSAGE_SELF);
    wholeChildCpu = CpuSeconds(RUSAGE_CHILDREN);
    const auto begin = Clock::now();
    dlg.StartWorker(nullptr);
    WaitForSingleObject(dlg.GetWorkerThread(), INFINITE);
    wholeRuns.push_back(SecondsSince(begin));
    sampler.Stop();
    wholeCpu = CpuSeconds(RUSAGE_SELF) - wholeCpu - sampler.CpuSeconds();
    samplerCpu = sampler.CpuSeconds();
    wholeCpuRuns.push_back(wholeCpu);
    wholeChildCpu = CpuSeconds(RUSAGE_CHILDREN) - wholeChildCpu;
    wholePeak = std::max(wholePeak, sampler.PeakKilobytes());
    wholeSelfPeak = std::max(wholeSelfPeak, PeakSinceReset());
    const bool done = !dlg.GetLastOutputFile().IsEmpty() && dlg.GetLastFailure().IsEmpty();
    if (!done) std::fprintf(stderr, "whole output failed: %s\n", static_cast<LPCTSTR>(dlg.GetLastFailure()));
    ok = ok && done;
  };
  for (int pair = 0; pair < pairs; ++pair) {
    if (pair % 2 == 0) {
      runEncoderOnly();
      runWholeOutput();
    } else {
      runWholeOutput();
      runEncoderOnly();
    }
    if (pairs > 1)
      std::printf(
          "pair %d (%s first): encoder-only %.2f s, whole output %.2f s, ratio %.2f; this process %.2f "
          "ms of CPU a frame\n",
          pair + 1, pair % 2 == 0 ? "encoder-only" : "whole output", encoderRuns.back(), wholeRuns.back(),
          wholeRuns.back() / encoderRuns.back(), wholeCpuRuns.back() * 1000 / frames);
  }
  fs::remove(y4m);
  const auto median = [](std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    const size_t n = runs.size();
    return n % 2 != 0 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2;
  };
  const double encoderOnly = median(encoderRuns);
  const double whole = median(wholeRuns);

  // The same album, saved, written by the program from its output page.
  const std::string project = (scratch / "Bench.r7m").string();
  const double window = !windowRun                                  ? 0
                        : GetProject()->SaveToFile(project.c_str()) ? WindowOutput(scratch, bin, project)
                                                                    : -1;

  std::printf("\nmachine: %u cores\n", std::thread::hardware_concurrency());
  std::printf("photo cache: %d copies in %.2f s (%.0f ms each)\n", kPhotos, cacheSeconds,
              cacheSeconds * 1000 / kPhotos);
  std::printf("load average %.1f\n", LoadAverage());
  std::printf("%-36s %8s %10s %12s %12s\n", "run", "seconds", "frames/s", "CPU s", "CPU ms/frame");
  const auto row = [frames](const char* name, double seconds, double cpu) {
    std::printf("%-36s %8.2f %10.1f %12.2f %12.2f\n", name, seconds, frames / seconds, cpu,
                cpu * 1000 / frames);
  };
  row("frame path, photo cache copies", framePath, framePathCpu);
  row("frame path, photos themselves", uncached, uncachedCpu);
  row("encoder-only (ffmpeg from files)", encoderOnly, encoderCpu);
  row("whole output, this process", whole, wholeCpu);
  row("whole output, ffmpeg", whole, wholeChildCpu);
  std::printf("(the bench's memory sampler took %.2f s of CPU beside the whole output, left out above)\n",
              samplerCpu);
  if (windowRun) std::printf("%-36s %8.2f %10.1f\n", "from the window (Burn now)", window, frames / window);
  std::printf("whole / encoder-only: %.2f", whole / encoderOnly);
  if (windowRun) std::printf(", from the window / encoder-only: %.2f", window / encoderOnly);
  std::printf("\n");
  if (pairs > 1) {
    std::vector<double> ratios;
    for (size_t i = 0; i < wholeRuns.size() && i < encoderRuns.size(); ++i)
      ratios.push_back(wholeRuns[i] / encoderRuns[i]);
    std::printf(
        "(medians of %d runs each; CPU figures of the last run; median of the pairs' ratios %.2f; this "
        "process's CPU a frame during the whole output, median of the runs %.2f ms)\n",
        pairs, median(ratios), median(wholeCpuRuns) * 1000 / frames);
  }
  std::printf(
      "peak memory, this process: %ld MB during the whole output beside encoder-only (ffmpeg %ld MB, "
      "encoder-only %ld MB); frame path %ld MB from the photos, %ld MB from the cache copies; %ld MB over "
      "the whole bench\n",
      wholeSelfPeak / 1024, wholePeak / 1024, encoderPeak / 1024, uncachedPeak / 1024, framePathPeak / 1024,
      PeakKilobytes(RUSAGE_SELF) / 1024);
  fs::remove_all(scratch);
  return ok && (!windowRun || window > 0) ? 0 : 1;
}
