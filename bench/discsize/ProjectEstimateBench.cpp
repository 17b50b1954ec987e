// `bench_project_estimate [slides...] [--whole N] [scratch folder]`: the disc size estimate of a PAL
// DVD project of distinct photos (1,000, 10,000 and 100,000 unless given; each slide its own path,
// links to 20 camera-sized photos), as a burn makes it: the pictures to measure chosen (an even
// sample past 48 photos), measured on the worker, and the figure made; printed: the time to the
// first figure, the photos measured, the figure and its least, and the status bar's estimate (no
// measuring) of the same project, which the main window makes at every update. With `--whole N`,
// a project of N of those photos is also measured whole: the sampled figure against the whole one
// (whose error against the image DiscSizeTableTest bounds). Also printed: the job's start on the
// window's thread, which asks the photo cache about every photo (an album none of whose photos
// changed since they were cached keeps its stream), as CPageBurn::MarkChangedAlbumsDirty does;
// the cache is in the scratch folder, empty.
// Then the same project in a folder of its own as the page makes its figure now, on the estimate's
// worker: the time to the first figure, and what the window's thread does: taking the project's
// facts when the figure is wanted, and taking them again to compare and applying the figure when
// the worker posts its end (printed beside the status bar's estimate made on the window's thread,
// as before).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "disc/pages/DiscSizeEstimate.h"
#include "disc/pages/DiscSizeWorker.h"
#include "disc/pages/PageBurn.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Wait.h"
#include "render/PhotoCache.h"

namespace fs = std::filesystem;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Mb(uint64_t bytes) {
  return static_cast<double>(bytes) / 1048576.0;
}

// A project of `slides` slides, each a link of its own to one of the photos.
void MakeProject(const std::string& folder, int slides) {
  CDVDProject* project = GetProject();
  project->NewProject();
  project->SetEmOutputType(DVD_OUTPUT_DVD);
  CDVDAlbumImage* album = project->AllocImageAlbum(nullptr);
  album->Set_strAlbumName("Many");
  project->AddAlbum(album);
  CDVDImageArray all;
  for (int i = 0; i < slides; ++i) {
    const std::string link = folder + "/link" + std::to_string(i) + ".jpg";
    if (!fs::is_symlink(link)) fs::create_symlink(folder + "/photo" + std::to_string(i % 20) + ".jpg", link);
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(link.c_str());
    all.Add(slide);
  }
  album->AddDVDImage(all);
}

struct Estimate {
  double seconds = 0;
  size_t measured = 0;
  disc_size::Figure figure;
};

// As a burn makes it: what to measure, measured, the figure.
Estimate AsABurnMakesIt(bool whole) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<disc_size::PendingPicture> pictures =
      whole ? disc_size::PicturesNotMeasured(*GetProject())
            : disc_size::PicturesToMeasure(*GetProject()).pictures;
  Estimate estimate;
  estimate.measured = pictures.size();
  disc_size::PictureMeasurer(std::move(pictures)).Run();
  disc_size::UpdateEstimatedDiscSize(*GetProject());
  estimate.seconds = SecondsSince(start);
  estimate.figure = disc_size::LastEstimate();
  return estimate;
}

// As the page makes it now: the facts taken on the window's thread, the worker measuring and making
// the figure, the facts taken again and compared and the figure applied when it ends.
struct Background {
  double first = 0;   // to the figure applied
  double wanted = 0;  // the window's thread: the facts taken, the worker started
  // The window's thread at the worker's end: the facts taken again, compared and the figure
  // applied, the facts let go.
  double facts = 0, compared = 0, freed = 0;
  disc_size::EstimateStatus status;
};
Background AsThePageMakesIt() {
  disc_size::BackgroundEstimate& background = disc_size::BackgroundEstimate::Get();
  const auto start = std::chrono::steady_clock::now();
  background.Want(*GetProject(), nullptr, true);
  Background made;
  made.wanted = SecondsSince(start);
  WaitForSingleObject(background.DoneEvent(), INFINITE);
  made.first = SecondsSince(start);
  // What the handler of the worker's end does: the facts taken again, compared, the figure applied.
  auto step = std::chrono::steady_clock::now();
  {
    const disc_size::ProjectFacts now = disc_size::FactsOf(*GetProject());
    made.facts = SecondsSince(step);
    step = std::chrono::steady_clock::now();
    if (background.MeasuringFor(now)) background.TakeFinished();
    made.compared = SecondsSince(step);
    step = std::chrono::steady_clock::now();
  }
  made.freed = SecondsSince(step);
  made.first += made.facts + made.compared + made.freed;
  made.status = background.Status();
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  int whole = 0;
  std::string folder = fs::temp_directory_path().string() + "/pictavo-disc-size-bench";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--whole") == 0 && i + 1 < argc)
      whole = std::atoi(argv[++i]);
    else if (std::atoi(argv[i]) > 0)
      sizes.push_back(std::atoi(argv[i]));
    else
      folder = argv[i];
  }
  if (sizes.empty() && whole == 0) sizes = {1000, 10000, 100000};
  fs::create_directories(folder);
  CDVDProject::g_m_strAppTempPathBase = (folder + "/temp").c_str();
  static const char* const kSources[] = {"testsrc2", "mandelbrot", "smptehdbars", "rgbtestsrc", "cellauto"};
  for (int k = 0; k < 20; ++k) {
    const std::string photo = folder + "/photo" + std::to_string(k) + ".jpg";
    if (fs::exists(photo)) continue;
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i " + std::string(kSources[k % 5]) +
                                "=size=4000x3000 -vf hue=h=" + std::to_string(k * 17) +
                                " -frames:v 1 -q:v 3 '" + photo + "'";
    if (std::system(command.c_str()) != 0) return 1;
  }
  for (const int slides : sizes) {
    // A folder of its own: what an earlier size measured would otherwise be known already.
    const std::string links = folder + "/links" + std::to_string(slides);
    fs::remove_all(links);
    fs::create_directories(links);
    for (int k = 0; k < 20; ++k)
      fs::create_symlink(folder + "/photo" + std::to_string(k) + ".jpg",
                         links + "/photo" + std::to_string(k) + ".jpg");
    MakeProject(links, slides);
    auto start = std::chrono::steady_clock::now();
    disc_size::UpdateEstimatedDiscSize(*GetProject());
    const double statusBar = SecondsSince(start);
    const Estimate burn = AsABurnMakesIt(false);
    start = std::chrono::steady_clock::now();
    disc_size::UpdateEstimatedDiscSize(*GetProject());
    const double statusBarAfter = SecondsSince(start);
    start = std::chrono::steady_clock::now();
    int changed = 0;
    const auto* album = static_cast<const CDVDAlbumImage*>(GetProject()->GetAlbum(0));
    for (int i = 0; i < album->GetImageCount() && changed == 0; ++i)
      GetPhotoCache()->GetCachedPath(album->GetImage(i)->Get_strPathName(), &changed);
    const double jobStart = SecondsSince(start);
    std::printf(
        "%d distinct photos: first figure in %.1f s (%zu pictures measured), %.0f MB, at least %.0f MB (%s); "
        "the status bar's estimate %.2f s before, %.2f s after; the job's start asks the photo cache "
        "about each photo in %.2f s\n",
        slides, burn.seconds, burn.measured, Mb(burn.figure.UpperBytes()), Mb(burn.figure.LowerBytes()),
        disc_size::LastEstimateNote().c_str(), statusBar, statusBarAfter, jobStart);
    GetProject()->NewProject();
    fs::remove_all(links);

    const std::string fresh = folder + "/page" + std::to_string(slides);
    fs::remove_all(fresh);
    fs::create_directories(fresh);
    for (int k = 0; k < 20; ++k)
      fs::create_symlink(folder + "/photo" + std::to_string(k) + ".jpg",
                         fresh + "/photo" + std::to_string(k) + ".jpg");
    MakeProject(fresh, slides);
    const Background page = AsThePageMakesIt();
    std::printf(
        "%d distinct photos, the page's worker: first figure in %.1f s (%zu pictures measured), %.0f MB, at "
        "least %.0f MB; the window's thread %.3f s to want it, at its end %.3f s to take the facts again, "
        "%.3f "
        "s to compare them and apply the figure, %.3f s to let them go\n",
        slides, page.first, page.status.total, Mb(disc_size::LastEstimate().UpperBytes()),
        Mb(disc_size::LastEstimate().LowerBytes()), page.wanted, page.facts, page.compared, page.freed);
    GetProject()->NewProject();
    disc_size::BackgroundEstimate::Get().Shutdown();
    fs::remove_all(fresh);
  }
  if (whole > 0) {
    const std::string links = folder + "/whole" + std::to_string(whole);
    fs::remove_all(links);
    fs::create_directories(links);
    for (int k = 0; k < 20; ++k)
      fs::create_symlink(folder + "/photo" + std::to_string(k) + ".jpg",
                         links + "/photo" + std::to_string(k) + ".jpg");
    MakeProject(links, whole);
    const Estimate sampled = AsABurnMakesIt(false);
    const Estimate all = AsABurnMakesIt(true);
    const double upper = static_cast<double>(all.figure.UpperBytes());
    std::printf(
        "%d distinct photos: sampled %.0f MB (at least %.0f) in %.1f s; every photo measured %.0f MB (at "
        "least "
        "%.0f) in %.1f s more; the sampled figure %+.1f %% of the whole one\n",
        whole, Mb(sampled.figure.UpperBytes()), Mb(sampled.figure.LowerBytes()), sampled.seconds,
        Mb(all.figure.UpperBytes()), Mb(all.figure.LowerBytes()), all.seconds,
        upper > 0 ? 100.0 * (static_cast<double>(sampled.figure.UpperBytes()) - upper) / upper : 0.0);
    GetProject()->NewProject();
    fs::remove_all(links);
  }
  return 0;
}
