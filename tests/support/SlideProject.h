// A project of many photo slides for measuring how the work over all slides grows: the photos
// are hard links of a small JPEG, one for every 50,000 (a check's cost per file does not depend on the
// picture's size once it is not decoded), spread over albums of at most `perAlbum` slides, and the project
// saved as a file the reader opens. Process CPU time, which a busy machine does not stretch as it
// stretches wall time, measures the runs.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"

namespace pictavo::test {

// The photos IMG_00000.JPG ... in `folder`, made once (a folder may serve several sizes).
inline std::vector<std::string> LinkedPhotos(const std::filesystem::path& folder, int count) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  // A file takes at most 65,000 links on ext4: every 50,000 photos are links of a photo of their own.
  constexpr int kLinksAFile = 50000;
  const auto named = [&](int i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%05d.JPG", i);
    return folder / name;
  };
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const fs::path path = named(i);
    if (!fs::exists(path)) {
      if (i % kLinksAFile == 0)
        CDVDImage::CreateBlankImage(path.c_str(), RGB(90, 140, 200), 64, 48);
      else
        fs::create_hard_link(named(i - i % kLinksAFile), path);
    }
    paths.push_back(path.string());
  }
  return paths;
}

// Fills `project` with albums of the photos, in order.
inline void FillSlides(CDVDProject& project, const std::vector<std::string>& photos, int perAlbum = 1000) {
  CDVDAlbumImage* album = nullptr;
  for (size_t i = 0; i < photos.size(); ++i) {
    if (i % static_cast<size_t>(std::max(1, perAlbum)) == 0) {
      album = project.AllocImageAlbum(nullptr);
      album->Set_strAlbumName(("Album " + std::to_string(project.GetAlbumCount() + 1)).c_str());
      project.AddAlbum(album);
    }
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(photos[i].c_str());
    album->AddDVDImage(slide);
  }
}

// The process's CPU time (all threads), in milliseconds.
inline double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The median of `runs` runs of `work`, in CPU milliseconds.
template <class Work>
double MedianCpuMs(int runs, Work work) {
  std::vector<double> took;
  for (int i = 0; i < runs; ++i) {
    const double start = ProcessCpuMs();
    work();
    took.push_back(ProcessCpuMs() - start);
  }
  std::sort(took.begin(), took.end());
  return took[took.size() / 2];
}

}  // namespace pictavo::test
