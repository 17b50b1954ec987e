// What a large project costs the album editor's window, for the scaling test and bench_project_scale:
// a project of N slides over a few small photos (each referenced many times) written to a file,
// then opened by the editor, each of its album pages shown and painted, the Transition & Music
// page's timeline painted again and scrolled, and the project saved. Wall milliseconds on the
// window's thread; the thumbnails the photo list's loader makes meanwhile are waited for between
// steps, so no step pays for them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/AlbumPropSheet.h"
#include "editing/TimelineCtrl.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "platform/user/User.h"
#include "tests/support/MessagePump.h"

namespace projectscale {

// The locale the runs go under, as a desktop names one: LANG when it names a UTF-8 locale, else
// C.UTF-8. A row's numbers are formatted for it, which costs what it costs on a desktop.
inline std::string DesktopLocale() {
  const char* lang = std::getenv("LANG");
  const std::string name = lang != nullptr ? lang : "";
  const bool utf8 = name.find("UTF-8") != std::string::npos || name.find("utf8") != std::string::npos;
  return utf8 ? name : "C.UTF-8";
}

// The steps timed, in the order they run.
inline const std::vector<std::string>& StepNames() {
  static const std::vector<std::string> names = {
      "open",        "photos page",    "transition & music page", "theme page", "preview page",
      "output page", "timeline paint", "timeline scroll",         "save"};
  return names;
}

// Five small distinct photos in `folder`; their paths. Flat colours, unless `camera`: then 320 x 240
// gradients with grain and a few shapes, which make thumbnails as busy as a camera's photos do.
inline std::vector<std::string> MakePhotos(const std::filesystem::path& folder, bool camera = false) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  const COLORREF colours[] = {RGB(200, 60, 60), RGB(60, 200, 60), RGB(60, 60, 200), RGB(200, 200, 60),
                              RGB(60, 200, 200)};
  unsigned seed = 12345;
  auto grain = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % 49) - 24;
  };
  for (int i = 0; i < 5; ++i) {
    const std::string path = (folder / ("photo" + std::to_string(i) + ".jpg")).string();
    CxImage picture;
    if (!camera) {
      picture.Create(64, 48, 24);
      picture.Fill(colours[i]);
    } else {
      constexpr int kWidth = 320, kHeight = 240;
      picture.Create(kWidth, kHeight, 24);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          int r = GetRValue(colours[i]) * x / kWidth + 40 * y / kHeight;
          int g = GetGValue(colours[i]) * y / kHeight + 30;
          int b = GetBValue(colours[i]) * (kWidth - x) / kWidth + 20;
          const int dx = x - kWidth * (i + 1) / 6, dy = y - kHeight / 2;
          if (dx * dx + dy * dy < 40 * 40) r = g = b = 230;       // a sun
          if (y > kHeight * 2 / 3 + (x * (i + 3)) % 37) g += 60;  // ragged ground
          const int n = grain();
          auto clamp = [](int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); };
          picture.SetPixelColor(x, y, RGBQUAD{clamp(b + n), clamp(g + n), clamp(r + n), 0});
        }
      }
    }
    picture.Save(path.c_str(), CXIMAGE_FORMAT_JPG);
    paths.push_back(path);
  }
  return paths;
}

// A project of one album of `slides` slides over `photos`, with three background-music clips of
// `music` spread over the slideshow (the timeline places each against the slides), written to
// `path`; the project is emptied again afterwards. False when it could not be written.
inline bool WriteProject(const std::string& path, int slides, const std::vector<std::string>& photos,
                         const std::string& music) {
  CDVDProject* project = GetProject();
  project->NewProject();
  CDVDAlbumImage* album = project->AllocImageAlbum(nullptr);
  album->Set_strAlbumName("Scale");
  project->AddAlbum(album);
  CDVDImageArray all;
  all.SetSize(0, slides);
  for (int i = 0; i < slides; ++i) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName(photos[static_cast<size_t>(i) % photos.size()].c_str());
    all.Add(slide);
  }
  album->AddDVDImage(all);
  const int slideshowMs = album->Get_nSlideshowLen(-1) * 1000;
  for (int clip = 0; clip < 3; ++clip) {
    _AUDIO_SOURCE entry;
    entry.strPathName = music.c_str();
    entry.nSourceLength = 20000;
    entry.nTrimStart = 0;
    entry.nTrimEnd = 20000;
    entry.nStartPos = slideshowMs / 3 * clip;
    album->AddBackgroundMusic(entry);
  }
  const BOOL saved = project->SaveToFile(path.c_str());
  project->NewProject();
  return saved != FALSE;
}

inline double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The editor's pages painted now, as a user would next see them.
inline void PaintNow(CWnd& window) {
  window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Until the photo list's loader has made every thumbnail (what its messages ask is done too).
inline void Settle(AlbumEditorDlg& editor) {
  AlbumPhotoDlg& photos = editor.GetAlbumSheet().GetPhotoPage();
  pictavo::test::PumpUntil([&] { return !photos.IsLoadingThumbnails(); }, 600000, 20);
  pictavo::test::PumpPending();
}

// One run over the project file at `path` (saved to `saveAs`): milliseconds per step, in the
// order of StepNames(); empty when the project could not be opened.
inline std::vector<double> MeasureOnce(AlbumEditorDlg& editor, const std::string& path,
                                       const std::string& saveAs) {
  std::vector<double> ms;
  editor.NewProject();
  pictavo::test::PumpPending();
  auto start = std::chrono::steady_clock::now();
  CStringArray missing;
  if (!editor.OpenProject(path.c_str(), missing)) return {};
  PaintNow(editor);
  ms.push_back(MsSince(start));
  Settle(editor);
  // Photos, Transition & Music (its timeline rebuilt and painted), theme, preview, output.
  for (int page = 0; page < AlbumPropSheet::kPageCount; ++page) {
    start = std::chrono::steady_clock::now();
    editor.SendMessage(WM_ALBUM_TAB_SELECTED, static_cast<WPARAM>(page));
    PaintNow(editor);
    ms.push_back(MsSince(start));
    Settle(editor);
    if (page == 1) {
      CTimelineCtrl& timeline = editor.GetAlbumSheet().GetOptionsPage()->GetTimeline();
      // A paint of the strip as it stands, then ten steps of scrolling from its middle.
      start = std::chrono::steady_clock::now();
      for (int i = 0; i < 10; ++i) timeline.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      ms.push_back(MsSince(start) / 10);
      timeline.SetScrollPos(SB_HORZ, timeline.GetTotalWidth() / 2);
      start = std::chrono::steady_clock::now();
      for (int i = 0; i < 10; ++i) {
        timeline.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
        timeline.UpdateWindow();
      }
      ms.push_back(MsSince(start) / 10);
    }
  }
  start = std::chrono::steady_clock::now();
  const BOOL saved = GetProject()->SaveToFile(saveAs.c_str());
  ms.push_back(MsSince(start));
  editor.SendMessage(WM_ALBUM_TAB_SELECTED, 0);
  editor.NewProject();
  pictavo::test::PumpPending();
  return saved ? ms : std::vector<double>{};
}

// The median of each step over `runs` runs; empty when a run failed.
inline std::vector<double> Measure(AlbumEditorDlg& editor, const std::string& path, const std::string& saveAs,
                                   int runs) {
  std::vector<std::vector<double>> all;
  for (int r = 0; r < runs; ++r) {
    std::vector<double> one = MeasureOnce(editor, path, saveAs);
    if (one.size() != StepNames().size()) return {};
    all.push_back(one);
  }
  std::vector<double> medians;
  for (size_t step = 0; step < StepNames().size(); ++step) {
    std::vector<double> values;
    for (const auto& run : all) values.push_back(run[step]);
    std::sort(values.begin(), values.end());
    medians.push_back(values[values.size() / 2]);
  }
  return medians;
}

}  // namespace projectscale
