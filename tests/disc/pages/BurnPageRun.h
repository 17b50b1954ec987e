// The burn page's demonstration host run as a user runs it, with the input script on the headless
// display: the sample project, a scratch home, a virtual recorder; the log's lines afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/LogTail.h"
#include "tests/support/Programs.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SeeThroughPictures.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TaggedMp3.h"

namespace burnpage {

namespace fs = std::filesystem;

inline constexpr const char* kWrittenCdRw = "version=1\nmedium=CD-RW\nblank=0\nused=20000\nerase_ms=2500\n";
// Points of the tab strips' tabs in the strip's client area.
inline constexpr const char* kFileSystemTab = "85 14";
inline constexpr const char* kTvTab = "222 14";
inline constexpr const char* kRecorderTab = "352 14";

// Seconds the first window after Burn now may take beyond its own: the photos and clips the disc
// size estimate has not measured yet are coded by ffmpeg before anything else ("Measuring the
// photos"), on a busy machine for minutes.
inline constexpr int kMeasuringSeconds = 300;

// The wait for the first window to show once Burn now has measured the photos, with `seconds` of
// its own on top (a job that runs before it shows).
inline std::string AfterMeasuring(const std::string& window, int seconds = 0) {
  return "wait-window \"" + window + "\" " + std::to_string(kMeasuringSeconds + seconds) + "\n";
}

// Burn now, and the wait for the first window after it.
inline std::string BurnNow(const std::string& window, int seconds = 0) {
  return "click 1245\n" + AfterMeasuring(window, seconds);
}

// Writes the project as a DVD image file at `image` from the burn page and waits for the job's end.
inline std::string BurnDvdImageScript(const std::string& image) {
  return "wait-window \"Burn Page Demo\"\nclick 1243\nkey Home\nkey Enter\nclick 1203\nclick 1204\ntype " +
         image + "\n" + BurnNow("Pictavo", 240) + "key Enter\nwait-window \"Burn Page Demo\"\n";
}

// Copies the file at `inside` of a disc image out to `to`.
inline bool ExtractFromImage(const std::string& image, const std::string& inside, const std::string& to) {
  return pictavo::test::Run({"xorriso", "-osirrox", "on", "-indev", image, "-extract", inside, to});
}

inline std::string Shot(const std::string& name, const char* window = "Burn Page Demo") {
  return "snapshot \"" + pictavo::test::SnapshotPath("burn-page-demo-" + name + ".png") + "\" \"" + window +
         "\"\n";
}

// One run of the host in a scratch home with its own recorder folder.
class BurnPageRun {
 public:
  explicit BurnPageRun(const char* medium = kWrittenCdRw)
      : m_home("HOME", m_folder.Path().c_str()),
        m_config("XDG_CONFIG_HOME", (m_folder.Path() + "/config").c_str()),
        m_display("PICTAVO_DISPLAY", "headless"),
        m_recorder("PICTAVO_VIRTUAL_RECORDER", RecorderFolder().c_str()),
        m_locale("LC_ALL", "C.UTF-8") {  // the demo speaks the desktop's language: here English
    fs::create_directories(RecorderFolder());
    std::ofstream(RecorderFolder() + "/medium.txt") << medium;
  }
  std::string RecorderFolder() const { return m_folder.Path() + "/recorder"; }
  std::string Medium() const {
    std::ifstream in(RecorderFolder() + "/medium.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A copy of the sample project in the run's folder, its media linked beside it: a job may save
  // the project it burns, and the repository's sample must stay as a new user finds it.
  std::string SampleCopy() const {
    const std::string project = m_folder.Path() + "/project/sample.r7m";
    if (!fs::exists(project)) {
      fs::create_directories(m_folder.Path() + "/project");
      fs::copy_file(std::string(PICTAVO_SOURCE_DIR) + "/samples/sample.r7m", project);
      fs::create_directory_symlink(std::string(PICTAVO_SOURCE_DIR) + "/samples/media",
                                   m_folder.Path() + "/project/media");
    }
    return project;
  }
  // Runs the host with the script on `project` (a copy of the sample when empty); the log's lines
  // without their time stamps.
  bool Run(const std::string& script, std::vector<std::string> extra = {}, std::string project = {}) {
    if (project.empty()) project = SampleCopy();
    const std::string scriptPath = m_folder.Path() + "/demo.script";
    std::ofstream(scriptPath) << script;
    pictavo::test::ScopedEnv env("PICTAVO_SCRIPT", scriptPath.c_str());
    const std::string logPath = m_folder.Path() + "/demo.log";
    std::vector<std::string> args = {BURN_PAGE_DEMO, "--log", logPath, "--project", project};
    args.insert(args.end(), extra.begin(), extra.end());
    const bool ok = pictavo::test::Run(args);
    log.clear();
    m_logText.clear();
    std::ifstream in(logPath);
    // The log writes a message's line breaks and other control characters as references, one
    // entry a line; the tests read the messages' lines as the user's boxes show them.
    for (std::string entry; std::getline(in, entry);) {
      const std::string text = WithoutReferences(entry);
      m_logText += text + '\n';
      size_t from = 0;
      for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        log.push_back(Line(text.substr(from, end - from), from == 0));
      log.push_back(Line(text.substr(from), from == 0));
    }
    if (!ok) pictavo::test::PrintLogTail(logPath);
    return ok;
  }
  // The whole log, its references read back into the characters they stand for.
  const std::string& LogText() const { return m_logText; }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  // The lines of `wanted` appear in this order (others between them).
  void ExpectInOrder(const std::vector<std::string>& wanted) const {
    auto at = log.begin();
    for (const std::string& line : wanted) {
      at = std::find(at, log.end(), line);
      ASSERT_NE(at, log.end()) << "missing, or out of order: " << line;
      ++at;
    }
  }

  std::string Folder() const { return m_folder.Path(); }

  std::vector<std::string> log;

 private:
  // An entry's first line starts with its time stamp.
  static std::string Line(const std::string& line, bool first) {
    return first && line.size() > 24 ? line.substr(24) : line;
  }
  static std::string WithoutReferences(const std::string& entry) {
    std::string out;
    for (size_t at = 0; at < entry.size(); ++at) {
      const size_t end = entry.compare(at, 2, "&#") == 0 ? entry.find(';', at) : std::string::npos;
      if (end != std::string::npos && end > at + 2 && end - at <= 5 &&
          entry.find_first_not_of("0123456789", at + 2) == end) {
        out += static_cast<char>(std::stoi(entry.substr(at + 2, end - at - 2)));
        at = end;
      } else {
        out += entry[at];
      }
    }
    return out;
  }

  std::string m_logText;
  pictavo::test::ScratchDir m_folder;
  pictavo::test::ScopedEnv m_home, m_config, m_display, m_recorder, m_locale;
};

// A one-slide project of `photo` (4 seconds, still, no titles), 4:3 PAL; `objects` goes into the
// slide (texts, clip art).
inline std::string OneSlideProject(const BurnPageRun& run, const std::string& photo,
                                   const std::string& objects = "") {
  const std::string project = run.Folder() + "/project/one.r7m";
  fs::create_directories(run.Folder() + "/project");
  std::ofstream(project)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" anti_flicker=\"0\" "
         "photo_scale=\"0\" "
         "copy_sources=\"0\" dvd_menu=\"1\" playback_mode=\"2\" slideshow_after_menu=\"1\" />\n"
         "  <disc_menu template=\"19basic.xml\" />\n"
         "  <album kind=\"photo\" name=\"One\" one=\"0\" two=\"4\" duration_type=\"0\" auto_panzoom=\"0\" "
         "background=\"#000000\">\n"
         "    <slide path=\""
      << photo << "\" transition=\"None[TransitionLib]\" panzoom=\"-2\">\n      <panzoom_positions />\n"
      << objects << "    </slide>\n  </album>\n</pictavo_project>\n";
  return project;
}

// The pictures with transparency of SeeThroughProject, in the order of its slides.
struct SeeThroughSlide {
  const char* name;
  pictavo::test::SeeThrough kind;
  bool bmp;
};
inline constexpr SeeThroughSlide kSeeThroughSlides[] = {
    {"disc.png", pictavo::test::SeeThrough::kDiscOnNothing, false},
    {"half.png", pictavo::test::SeeThrough::kHalfSeeThrough, false},
    {"disc.bmp", pictavo::test::SeeThrough::kDiscOnNothing, true}};
// Seconds each slide of SeeThroughProject shows.
inline constexpr int kSeeThroughSlideSeconds = 4;

// A project (4:3 PAL, no titles, no transitions) whose album of `background` shows the pictures
// of kSeeThroughSlides, 4:3 each, then, when `last` is given, the photo `last` with `objects`.
inline std::string SeeThroughProject(const BurnPageRun& run, COLORREF background,
                                     const std::string& last = "", const std::string& objects = "") {
  const std::string folder = run.Folder() + "/project";
  fs::create_directories(folder);
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", GetRValue(background), GetGValue(background),
                GetBValue(background));
  std::string slides;
  for (const SeeThroughSlide& slide : kSeeThroughSlides) {
    const std::string path = folder + "/" + slide.name;
    EXPECT_TRUE(slide.bmp ? pictavo::test::WriteSeeThroughBmp(path, slide.kind, 320, 240)
                          : pictavo::test::WriteSeeThroughPng(path, slide.kind, 320, 240));
    slides += "    <slide path=\"" + path +
              "\" transition=\"None[TransitionLib]\" panzoom=\"-2\">\n"
              "      <panzoom_positions />\n    </slide>\n";
  }
  if (!last.empty())
    slides += "    <slide path=\"" + last +
              "\" transition=\"None[TransitionLib]\" panzoom=\"-2\">\n"
              "      <panzoom_positions />\n" +
              objects + "    </slide>\n";
  const std::string project = folder + "/see-through.r7m";
  std::ofstream(project)
      << "<?xml version=\"1.0\"?>\n<pictavo_project format=\"1\" generator=\"Pictavo\">\n"
         "  <options tv_system=\"1\" crop=\"0\" crop_ratio=\"5\" aspect=\"1\" anti_flicker=\"0\" "
         "photo_scale=\"0\" copy_sources=\"0\" dvd_menu=\"1\" playback_mode=\"2\" slideshow_after_menu=\"1\" "
         "/>\n"
         "  <disc_menu template=\"19basic.xml\" />\n"
         "  <album kind=\"photo\" name=\"Logos\" one=\"0\" two=\""
      << kSeeThroughSlideSeconds << "\" duration_type=\"0\" auto_panzoom=\"0\" background=\"" << colour
      << "\">\n"
      << slides << "  </album>\n</pictavo_project>\n";
  return project;
}

// The colour at (`x`, `y`) (shares of the picture) of the frame `seconds` into `stream`, decoded
// by ffmpeg and shown at 320 x 240.
inline COLORREF StreamPixel(const std::string& stream, double seconds, double x, double y) {
  const std::string raw = pictavo::test::Capture(
      {"ffmpeg", "-nostdin", "-v", "error", "-ss", std::to_string(seconds), "-i", stream, "-frames:v", "1",
       "-vf", "scale=320:240", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  if (raw.size() != 320u * 240u * 3) return 0xFFFFFFFFu;
  const size_t at =
      (static_cast<size_t>(std::lround(y * 239)) * 320 + static_cast<size_t>(std::lround(x * 319))) * 3;
  return RGB(static_cast<unsigned char>(raw[at]), static_cast<unsigned char>(raw[at + 1]),
             static_cast<unsigned char>(raw[at + 2]));
}

// Checks the frames of `stream` (the album of a SeeThroughProject on `background`) at the
// middle of each picture's slide.
inline void ExpectSeeThroughFrames(const std::string& stream, COLORREF background, int tolerance) {
  for (size_t i = 0; i < std::size(kSeeThroughSlides); ++i)
    for (const pictavo::test::SeenPoint& point :
         pictavo::test::SeenPoints(kSeeThroughSlides[i].kind, background)) {
      const double seconds = kSeeThroughSlideSeconds * (static_cast<double>(i) + 0.5);
      const COLORREF seen = StreamPixel(stream, seconds, point.x, point.y);
      EXPECT_TRUE(pictavo::test::NearColour(seen, point.colour, tolerance))
          << kSeeThroughSlides[i].name << ", " << point.what << " at " << seconds
          << " s: " << int(GetRValue(seen)) << "," << int(GetGValue(seen)) << "," << int(GetBValue(seen));
    }
}

// A damaged picture beside `project` (a OneSlideProject) made its chosen menu background; its path.
inline std::string DamagedMenuPicture(const std::string& project) {
  const std::string picture = (fs::path(project).parent_path() / "damaged menu.jpg").string();
  std::ofstream(picture) << "not a picture\n";
  std::ifstream in(project);
  std::string text(std::istreambuf_iterator<char>(in), {});
  in.close();
  const std::string menu = "<disc_menu template=\"19basic.xml\" />";
  text.replace(
      text.find(menu), menu.size(),
      "<disc_menu template=\"19basic.xml\"><image path=\"damaged menu.jpg\" chosen=\"1\" /></disc_menu>");
  std::ofstream(project) << text;
  return picture;
}

// Music beside `project` (a OneSlideProject) that cannot be decoded (its ID3 tag claims more than
// the file holds) made its album's music, 3 s of the album's 4; its path.
inline std::string UndecodableAlbumMusic(const std::string& project) {
  const std::string music = (fs::path(project).parent_path() / "cut.mp3").string();
  EXPECT_TRUE(pictavo::test::Mp3WithOverclaimingTag(music, 1u << 20));
  std::ifstream in(project);
  std::string text(std::istreambuf_iterator<char>(in), {});
  in.close();
  text.insert(
      text.find("    <slide "),
      "    <music path=\"cut.mp3\" length=\"6000\" trim_start=\"0\" trim_end=\"3000\" start=\"0\" />\n");
  std::ofstream(project) << text;
  return music;
}

// A 4:3 photo: a white disc of radius 300 in the middle of a dark 1024 x 768 picture.
inline std::string CirclePhoto(const BurnPageRun& run) {
  const std::string photo = run.Folder() + "/project/circle.jpg";
  fs::create_directories(run.Folder() + "/project");
  EXPECT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "color=c=0x202020:s=1024x768", "-vf",
                                  "geq=lum='if(lt(hypot(X-512\\,Y-384)\\,300)\\,235\\,32)':cb=128:cr=128",
                                  "-frames:v", "1", "-q:v", "2", photo}));
  return photo;
}

}  // namespace burnpage
