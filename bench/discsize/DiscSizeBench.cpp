// `bench_disc_size [photos] [scratch folder]`: the burn page's measuring of a project's photos for
// the disc size estimate, off the window's thread. Makes 20 camera-sized photos (4000 x 3000 JPEG,
// ffmpeg's test pictures) and measures `photos` (1,000 unless given) distinct files of them in a
// PAL DVD frame, batch by batch as the worker does; prints the wall and CPU time of the whole and
// the longest wait between two progress steps the window's thread would see.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "disc/pages/DiscSizeEstimate.h"
#include "modules/encoders/DiscMpeg.h"

namespace fs = std::filesystem;

namespace {

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string folder =
      argc > 2 ? argv[2] : fs::temp_directory_path().string() + "/pictavo-disc-size-bench";
  fs::create_directories(folder);
  static const char* const kSources[] = {"testsrc2", "mandelbrot", "smptehdbars", "rgbtestsrc", "cellauto"};
  for (int k = 0; k < 20; ++k) {
    const std::string photo = folder + "/photo" + std::to_string(k) + ".jpg";
    if (fs::exists(photo)) continue;
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(kSources[k % 5]) +
                                "=size=4000x3000 -vf hue=h=" + std::to_string(k * 17) +
                                " -frames:v 1 -q:v 3 '" + photo + "'";
    if (std::system(command.c_str()) != 0) return 1;
  }
  // Distinct paths: the estimate keeps what it measured by path.
  std::vector<disc_size::PendingPicture> pictures;
  disc_size::PictureFrame frame;
  frame.discFormat = DISC_FORMAT_DVD;
  for (int i = 0; i < count; ++i) {
    const std::string link = folder + "/link" + std::to_string(i) + ".jpg";
    std::error_code ec;
    fs::remove(link, ec);
    fs::create_symlink(folder + "/photo" + std::to_string(i % 20) + ".jpg", link);
    pictures.push_back({{link}, frame});
  }
  disc_size::PictureMeasurer measurer(std::move(pictures));
  const auto start = std::chrono::steady_clock::now();
  const double cpuBefore = ChildCpuSeconds();
  std::thread worker([&] { measurer.Run(); });
  // What the window's thread sees: the count moving.
  size_t last = 0;
  auto lastStep = start;
  double longest = 0;
  while (measurer.Done() < measurer.Total()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (measurer.Done() != last) {
      const auto now = std::chrono::steady_clock::now();
      longest = std::max(longest, std::chrono::duration<double>(now - lastStep).count());
      lastStep = now;
      last = measurer.Done();
    }
  }
  worker.join();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%d photos (4000 x 3000) measured for a PAL DVD: %.1f s wall, %.1f s CPU of ffmpeg, %.2f s a photo; "
      "longest step between two progress updates %.1f s\n",
      count, wall, ChildCpuSeconds() - cpuBefore, wall / count, longest);
  return 0;
}
