// The sample project as a web album, opened in a real browser: headless Chromium renders the
// gallery's index page to a PNG, which must show pictures, not a blank or broken page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "disc/engines/WebAlbumGenerator.h"
#include "disc/engines/WebTemplateManager.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "tests/support/PngPicture.h"

namespace fs = std::filesystem;

namespace {

std::string FindBrowser() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (access(path, X_OK) == 0) return path;
  return {};
}

// Runs argv to its end, its output silenced (standard output to `output` when given); the exit
// status.
int RunToEnd(const std::vector<std::string>& argv, const std::string& output = "/dev/null") {
  const pid_t pid = fork();
  if (pid == 0) {
    freopen(output.c_str(), "w", stdout);
    freopen("/dev/null", "w", stderr);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SampleWebAlbum, TheGalleryRendersInAHeadlessBrowser) {
  const std::string source = std::getenv("PICTAVO_SOURCE_DIR");
  const std::string sample = source + "/samples/sample.r7m";
  if (!fs::exists(source + "/samples/media/music.mp3")) GTEST_SKIP() << "run samples/make-samples.sh first";
  const std::string browser = FindBrowser();
  if (browser.empty()) GTEST_SKIP() << "no Chromium on this machine (scripts/install-deps.sh installs it)";

  CDVDProject project;
  int missingCount = 0;
  CStringArray missing;
  ASSERT_TRUE(project.OpenFromFile(sample.c_str(), missingCount, missing, 0, -1));
  ASSERT_EQ(missingCount, 0);
  auto* album = dynamic_cast<CDVDAlbumImage*>(project.GetAlbum(0));
  ASSERT_NE(album, nullptr);

  CWebTemplateManager::SetTemplateRootOverride((source + "/data/web_template").c_str());
  CWebTemplateManager manager;
  manager.ScanTemplates();
  CWebTemplateManager::SetTemplateRootOverride(nullptr);
  int gallery = -1;
  for (int i = 0; i < manager.GetStyleCount(); ++i)
    if (std::string(manager.GetStyleDisplayName(i).Str()).rfind("Gallery", 0) == 0) gallery = i;
  ASSERT_GE(gallery, 0);
  ASSERT_EQ(manager.SelectStyle(gallery), 1);
  WebAlbumSettings settings;
  manager.LoadTemplateSettings(&settings);
  settings.pAlbum = album;
  settings.strAlbumTitle = "Sample";
  const fs::path out = fs::temp_directory_path() / ("webalbum-" + std::to_string(getpid()));
  fs::remove_all(out);
  settings.strOutputFolder = out.c_str();
  ASSERT_EQ(manager.Generate(settings), 1);
  // With a cover page (frameset.htt) the gallery's first index page is index-frame.html.
  const fs::path page = fs::exists(out / "index-frame.html") ? out / "index-frame.html" : out / "index.html";
  ASSERT_TRUE(fs::exists(page));

  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  const fs::path shots = fs::path(bin ? bin : ".") / "test-output";
  fs::create_directories(shots);
  const std::string shot = (shots / "web-album-gallery.png").string();
  fs::remove(shot);
  const fs::path profile = out.string() + "-profile";
  ASSERT_EQ(RunToEnd({browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                      "--no-first-run", "--disable-background-networking", "--disable-component-update",
                      "--disable-sync", "--user-data-dir=" + profile.string(), "--window-size=1280,900",
                      "--screenshot=" + shot, "file://" + page.string()}),
            0);

  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture));
  const std::vector<png_byte>& rgb = picture.rgb;
  // The thumbnails are the sample's test pictures: a rendered gallery holds many colours.
  std::set<unsigned> colours;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3 * 7)
    colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  EXPECT_GT(colours.size(), 200u);
  fs::remove_all(out);
  fs::remove_all(profile);
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Measures a page in the browser as a visitor sees it: every picture drawn smaller than the size
// the generator wrote, and every caption with a title that does not show the whole label (cut by
// the browser's ellipsis only). "ok" when there is neither.
constexpr char kProbe[] = R"js(<script>
const faults = [];
for (const i of document.images) {
  const w = +i.getAttribute('width'), h = +i.getAttribute('height');
  if (w && (i.width < w || i.height < h))
    faults.push(i.getAttribute('src') + ' shown ' + i.width + 'x' + i.height + ' for ' + w + 'x' + h);
}
for (const e of document.querySelectorAll('figcaption[title], span[title]')) {
  if (e.textContent.trim() !== e.title) faults.push('caption "' + e.textContent.trim() + '" for "' + e.title + '"');
  else if (e.scrollWidth > e.clientWidth && getComputedStyle(e).textOverflow !== 'ellipsis')
    faults.push('caption "' + e.title + '" cut without an ellipsis');
}
document.body.setAttribute('data-probe', faults.length ? faults.join(' | ') : 'ok');
</script>)js";

class SampleStyles : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = std::getenv("PICTAVO_SOURCE_DIR");
    if (!fs::exists(source_ + "/samples/media/music.mp3"))
      GTEST_SKIP() << "run samples/make-samples.sh first";
    browser_ = FindBrowser();
    if (browser_.empty()) GTEST_SKIP() << "no Chromium on this machine (scripts/install-deps.sh installs it)";
    int missingCount = 0;
    CStringArray missing;
    ASSERT_TRUE(
        project_.OpenFromFile((source_ + "/samples/sample.r7m").c_str(), missingCount, missing, 0, -1));
    album_ = dynamic_cast<CDVDAlbumImage*>(project_.GetAlbum(0));
    ASSERT_NE(album_, nullptr);
  }
  // The page as the browser lays it out at the window size: the probe's report.
  std::string Probe(const fs::path& page, const std::string& size, const std::string& probe = kProbe) {
    const fs::path probed = page.parent_path() / ("probe-" + page.filename().string());
    std::string html = ReadAll(page);
    html.insert(html.rfind("</body>"), probe);
    std::ofstream(probed) << html;
    const fs::path dump = page.parent_path() / "dump.html";
    const std::string profile = (page.parent_path() / "profile").string();
    EXPECT_EQ(RunToEnd({browser_, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update", "--disable-sync",
                        "--user-data-dir=" + profile, "--window-size=" + size, "--dump-dom",
                        "file://" + probed.string()},
                       dump.string()),
              0);
    fs::remove(probed);
    static const std::regex kReport("data-probe=\"([^\"]*)\"");
    std::smatch match;
    const std::string dom = ReadAll(dump);
    return std::regex_search(dom, match, kReport) ? match[1].str() : "no report";
  }

  std::string source_, browser_;
  CDVDProject project_;
  CDVDAlbumImage* album_ = nullptr;
};

// Every installed style shows thumbnails and slides at least at the size the generator wrote, and
// captions show the whole label, cut by the browser where the cell is narrow.
TEST_F(SampleStyles, PicturesKeepTheirSizeAndCaptionsTheirLabel) {
  album_->GetImage(0)->Set_strLabel("A long caption that no thumbnail cell can hold in one line");
  album_->GetImage(1)->Set_strLabel("Short");
  CWebTemplateManager::SetTemplateRootOverride((source_ + "/data/web_template").c_str());
  CWebTemplateManager manager;
  manager.ScanTemplates();
  CWebTemplateManager::SetTemplateRootOverride(nullptr);
  const fs::path out = fs::temp_directory_path() / ("webstyles-" + std::to_string(getpid()));
  for (int style = 0; style < manager.GetStyleCount(); ++style) {
    SCOPED_TRACE(manager.GetStyleDisplayName(style).Str());
    ASSERT_EQ(manager.SelectStyle(style), 1);
    WebAlbumSettings settings;
    manager.LoadTemplateSettings(&settings);
    settings.pAlbum = album_;
    settings.strAlbumTitle = "Sample";
    const fs::path folder = out / std::to_string(style);
    settings.strOutputFolder = folder.c_str();
    ASSERT_EQ(manager.Generate(settings), 1);
    const fs::path index =
        fs::exists(folder / "index-frame.html") ? folder / "index-frame.html" : folder / "index.html";
    // The narrow window is where a style would shrink its pictures; every slide page is alike.
    fs::path slide;
    for (const auto& entry : fs::directory_iterator(folder / "slides"))
      if (entry.path().extension() == ".html") slide = entry.path();
    EXPECT_EQ(Probe(index, "800,600"), "ok");
    EXPECT_EQ(Probe(slide, "800,600"), "ok");
  }
  fs::remove_all(out);
}

// Where the browser puts the characters of each user text on the page: every text node holding
// one of `texts` (written right to left, each ending in digits and "!") must show its "!" left of
// its digits and its first letter right of them, as the text reads. "ok <count>" for the texts
// seen, else the faults.
std::string DirectionProbe(const std::vector<std::string>& texts) {
  std::string list;
  for (const std::string& text : texts) list += (list.empty() ? "'" : ", '") + text + "'";
  return R"js(<script>
const faults = [];
let seen = 0;
const box = (node, i) => {
  const range = document.createRange();
  range.setStart(node, i);
  range.setEnd(node, i + 1);
  return range.getBoundingClientRect();
};
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode())
  for (const text of [)js" +
         list + R"js(]) {
    const at = node.data.indexOf(text);
    if (at < 0) continue;
    ++seen;
    const bang = box(node, at + text.length - 1), digit = box(node, at + text.search(/[0-9]/)),
          letter = box(node, at);
    if (!(bang.right <= digit.left + 0.5 && letter.left >= digit.right - 0.5))
      faults.push('"' + text + '" in <' + node.parentElement.tagName.toLowerCase() + '> reads left to right: ! at ' +
                  Math.round(bang.left) + ', digit at ' + Math.round(digit.left) + ', first letter at ' +
                  Math.round(letter.left));
  }
document.body.setAttribute('data-probe', faults.length ? faults.join(' | ') : 'ok ' + seen);
</script>)js";
}

// An album name and a caption written right to left, in an English page: each reads right to left
// where it stands, its digits and closing "!" where the writer put them, in every style.
TEST_F(SampleStyles, RightToLeftNamesAndCaptionsReadAsWritten) {
  const std::string name =
      "\u0631\u062D\u0644\u0629 \u0645\u0635\u0631 (2024)!";  // "a trip to Egypt (2024)!"
  const std::string caption = "\u05D9\u05DD 2024!";           // "sea 2024!"
  for (int i = 0; i < album_->GetImageCount(); ++i)
    album_->GetImage(i)->Set_strLabel(i == 0 ? caption.c_str() : "");
  CWebTemplateManager::SetTemplateRootOverride((source_ + "/data/web_template").c_str());
  CWebTemplateManager manager;
  manager.ScanTemplates();
  CWebTemplateManager::SetTemplateRootOverride(nullptr);
  const fs::path out = fs::temp_directory_path() / ("webdirection-" + std::to_string(getpid()));
  const std::string probe = DirectionProbe({name, caption});
  for (int style = 0; style < manager.GetStyleCount(); ++style) {
    SCOPED_TRACE(manager.GetStyleDisplayName(style).Str());
    ASSERT_EQ(manager.SelectStyle(style), 1);
    WebAlbumSettings settings;
    manager.LoadTemplateSettings(&settings);
    settings.pAlbum = album_;
    settings.strAlbumTitle = name.c_str();
    const fs::path folder = out / std::to_string(style);
    settings.strOutputFolder = folder.c_str();
    ASSERT_EQ(manager.Generate(settings), 1);
    std::vector<fs::path> pages = {folder / "index.html"};
    if (fs::exists(folder / "index-frame.html")) pages.push_back(folder / "index-frame.html");
    for (const auto& entry : fs::directory_iterator(folder / "slides"))
      // A caption not plain ASCII stands isolated (U+2068 ... U+2069) as labels do.
      if (entry.path().extension() == ".html" &&
          ReadAll(entry.path()).find(">\u2068" + caption + "\u2069<") != std::string::npos)
        pages.push_back(entry.path());
    ASSERT_EQ(pages.size(), fs::exists(folder / "index-frame.html") ? 3u : 2u) << "the captioned slide";
    for (const fs::path& page : pages) {
      SCOPED_TRACE(page.filename().string());
      const std::string report = Probe(page, "1024,768", probe);
      EXPECT_EQ(report.rfind("ok ", 0), 0u) << report;
      EXPECT_NE(report, "ok 0") << "no user text seen";
    }
  }
  // The heading as a visitor sees it, to look at.
  ASSERT_EQ(RunToEnd({browser_, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync",
                      "--user-data-dir=" + (out / "profile").string(), "--window-size=1024,768",
                      "--screenshot=" +
                          (fs::path(std::getenv("PICTAVO_BIN_DIR") ? std::getenv("PICTAVO_BIN_DIR") : ".") /
                           "test-output/web-album-right-to-left.png")
                              .string(),
                      "file://" + (out / "0/index.html").string()}),
            0);
  fs::remove_all(out);
}

}  // namespace
