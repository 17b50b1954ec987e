#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <future>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "disc/engines/TemplateEngine.h"
#include "disc/engines/WebAlbumGenerator.h"
#include "disc/engines/WebTemplateManager.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/image/CxImage.h"
#include "platform/base/Utf8.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "tests/disc/engines/EngineFixtures.h"
#include "tests/support/EnglishSentences.h"

namespace {

namespace fs = std::filesystem;
using enginetest::ReadWholeFile;
using enginetest::ScratchDir;
using enginetest::WriteText;

std::vector<std::string> g_messages;
void CollectMessage(HWND, LPCTSTR text) {
  g_messages.emplace_back(text);
}

struct MessagesCollected {
  MessagesCollected() {
    g_messages.clear();
    SetWebAlbumMessageHandler(CollectMessage);
  }
  ~MessagesCollected() { SetWebAlbumMessageHandler(nullptr); }
};

std::string MakePhoto(const ScratchDir& dir, const std::string& name, int w, int h) {
  const std::string path = dir / name;
  fs::create_directories(fs::path(path).parent_path());
  CxImage picture;
  picture.Create(w, h, 24);
  picture.Fill(RGB(40 + w % 200, 90, 160));
  EXPECT_TRUE(picture.Save(path.c_str(), CXIMAGE_FORMAT_JPG)) << path;
  return path;
}

// An album of its own; deleting it deletes its slides.
struct Album {
  std::unique_ptr<CDVDAlbumImage> album = std::make_unique<CDVDAlbumImage>();
  void Add(const std::string& path, const char* label = "") {
    auto* slide = new CDVDImage(album.get());
    slide->Put_strPathName(path.c_str());
    slide->Set_strLabel(label);
    album->AddDVDImage(slide);
  }
};

// Settings for a generation of `album` from the template in dir/t into dir/out.
WebAlbumSettings Settings(const ScratchDir& dir, Album& album, int rows, int columns) {
  WebAlbumSettings s;
  s.pAlbum = album.album.get();
  s.strTemplateFolder = (dir / "t").c_str();
  s.strOutputFolder = (dir / "out").c_str();
  s.nRows = rows;
  s.nColumns = columns;
  return s;
}

std::string Decode(const std::string& url) {
  std::string out;
  for (size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size()) {
      out += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += url[i];
    }
  }
  return out;
}

struct PageScan {
  std::vector<std::string> links;                                   // href and src values
  std::vector<std::pair<std::string, std::pair<int, int>>> images;  // src with width and height
  std::string problem;                                              // empty when the tags nest properly
};

// A small tag scan: every tag's attributes, and whether non-void elements close in order.
PageScan Scan(const std::string& html) {
  static const std::regex kAttribute(R"re(([A-Za-z][\w-]*)\s*=\s*"([^"]*)")re");
  static const std::vector<std::string> kVoid = {"meta", "link", "img", "br", "hr", "input", "!doctype"};
  PageScan scan;
  std::vector<std::string> open;
  for (size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
    if (html.compare(i, 4, "<!--") == 0) {
      i = html.find("-->", i);
      if (i == std::string::npos) break;
      continue;
    }
    const size_t end = html.find('>', i);
    if (end == std::string::npos) {
      scan.problem = "unclosed tag";
      break;
    }
    const std::string tag = html.substr(i + 1, end - i - 1);
    const bool closing = !tag.empty() && tag[0] == '/';
    std::string name =
        tag.substr(closing ? 1 : 0, tag.find_first_of(" \t\n>", closing ? 1 : 0) - (closing ? 1 : 0));
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (closing) {
      if (open.empty() || open.back() != name) {
        scan.problem = "</" + name + "> closes " + (open.empty() ? std::string("nothing") : open.back());
        break;
      }
      open.pop_back();
      continue;
    }
    std::map<std::string, std::string> attributes;
    for (auto it = std::sregex_iterator(tag.begin(), tag.end(), kAttribute); it != std::sregex_iterator();
         ++it)
      attributes[(*it)[1]] = (*it)[2];
    for (const char* key : {"href", "src"})
      if (attributes.count(key) != 0) scan.links.push_back(attributes[key]);
    if (name == "img" && attributes.count("width") != 0)
      scan.images.push_back(
          {attributes["src"], {std::stoi(attributes["width"]), std::stoi(attributes["height"])}});
    if (std::find(kVoid.begin(), kVoid.end(), name) == kVoid.end()) open.push_back(name);
    i = end;
  }
  if (scan.problem.empty() && !open.empty()) scan.problem = "<" + open.back() + "> never closed";
  return scan;
}

std::pair<int, int> PictureSize(const fs::path& file) {
  CxImage picture;
  if (!picture.Load(file.c_str())) return {0, 0};
  return {static_cast<int>(picture.GetWidth()), static_cast<int>(picture.GetHeight())};
}

// Checks one written album: every page well formed, UTF-8 without a byte-order mark, nothing of
// the template language left, no resource from outside, every link and picture there.
void CheckAlbum(const fs::path& out, const WebAlbumSettings& s) {
  int pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    const std::string html = ReadWholeFile(entry.path());
    SCOPED_TRACE(entry.path().string());
    EXPECT_FALSE(html.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(pictavo::utf8::FromWide(pictavo::utf8::ToWide(html)), html) << "not valid UTF-8";
    for (const char* left : {"<ca:", "</ca:", "<%", "$Image", "$Album", "$Thumbnail", "<script"})
      EXPECT_EQ(html.find(left), std::string::npos) << left;
    const PageScan scan = Scan(html);
    EXPECT_EQ(scan.problem, "");
    for (const std::string& link : scan.links) {
      EXPECT_EQ(link.find("//"), std::string::npos) << link;
      EXPECT_FALSE(link.empty());
      EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / Decode(link))) << link;
    }
    for (const auto& [src, size] : scan.images)
      EXPECT_EQ(PictureSize(entry.path().parent_path() / Decode(src)), size) << src;
  }
  EXPECT_GT(pages, 0);
  for (const char* folder : {"slides", "thumbs"}) {
    const bool slides = std::string(folder) == "slides";
    const int boxW = slides ? s.nSlideWidth : s.nThumbnailWidth;
    const int boxH = slides ? s.nSlideHeight : s.nThumbnailHeight;
    for (const auto& entry : fs::directory_iterator(out / folder)) {
      if (entry.path().extension() != ".jpg") continue;
      const auto [w, h] = PictureSize(entry.path());
      EXPECT_LE(w, boxW) << entry.path();
      EXPECT_LE(h, boxH) << entry.path();
      EXPECT_GT(w * h, 0) << entry.path();
    }
  }
}

TEST(WebAlbumGenerator, EveryShippedStyle) {
  ScratchDir dir;
  MessagesCollected messages;
  Album album;
  album.Add(MakePhoto(dir, "in/Beach & Sun.jpg", 1200, 900), "<script>alert(1)</script>");
  album.Add(MakePhoto(dir, "in/100%.jpg", 500, 800), "$AlbumTitle \"quoted\"");
  album.Add(MakePhoto(dir, "in/a#b?c.jpg", 100, 60), "Café au lait in the morning");
  album.Add(MakePhoto(dir, "in/other/Beach & Sun.jpg", 640, 480), "Same name, other folder");
  WriteText(dir / "in/broken.jpg", "not a picture");
  album.Add(dir / "in/broken.jpg", "broken");
  for (int i = 0; i < 14; ++i)
    album.Add(MakePhoto(dir, "in/p" + std::to_string(i) + ".jpg", 300 + i * 10, 200));

  CWebTemplateManager::SetTemplateRootOverride(
      (std::string(getenv("PICTAVO_SOURCE_DIR")) + "/data/web_template").c_str());
  CWebTemplateManager manager;
  manager.ScanTemplates();
  CWebTemplateManager::SetTemplateRootOverride(nullptr);
  ASSERT_GE(manager.GetStyleCount(), 3);
  for (int style = 0; style < manager.GetStyleCount(); ++style) {
    SCOPED_TRACE(manager.GetStyleDisplayName(style).Str());
    ASSERT_EQ(manager.SelectStyle(style), 1);
    WebAlbumSettings s;
    manager.LoadTemplateSettings(&s);
    s.pAlbum = album.album.get();
    s.strAlbumTitle = "Summer <2024> & friends";
    const fs::path out = dir / ("out" + std::to_string(style));
    s.strOutputFolder = out.c_str();
    ASSERT_EQ(manager.Generate(s), 1);
    EXPECT_TRUE(g_messages.empty()) << (g_messages.empty() ? "" : g_messages.front());
    EXPECT_TRUE(fs::is_regular_file(out / "index.html"));
    EXPECT_TRUE(fs::is_regular_file(out / "res/styles.css"));
    // The broken photo is left out; the two photos named alike keep a page each.
    EXPECT_FALSE(fs::exists(out / "slides/broken.html"));
    EXPECT_TRUE(fs::is_regular_file(out / "slides/Beach & Sun.html"));
    EXPECT_TRUE(fs::is_regular_file(out / "slides/Beach & Sun-2.html"));
    EXPECT_TRUE(fs::is_regular_file(out / "slides/100%.html"));
    // Pictures are the slide as the data model draws it into the box, the thumbnail made from it.
    for (const char* name : {"Beach & Sun", "a#b?c", "100%"}) {
      EXPECT_EQ(PictureSize(out / "slides" / (std::string(name) + ".jpg")),
                (std::pair<int, int>{s.nSlideWidth, s.nSlideHeight}))
          << name;
      EXPECT_EQ(PictureSize(out / "thumbs" / (std::string(name) + ".jpg")),
                (std::pair<int, int>{s.nThumbnailWidth, s.nThumbnailHeight}))
          << name;
    }
    const std::string slide = ReadWholeFile(out / "slides/Beach & Sun.html");
    EXPECT_NE(slide.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(slide.find("Summer &lt;2024&gt; &amp; friends"), std::string::npos);
    const std::string second = ReadWholeFile(out / "slides/100%.html");
    EXPECT_NE(second.find("&#36;AlbumTitle &quot;quoted&quot;"), std::string::npos);
    CheckAlbum(out, s);
  }
}

// The album a German user makes for the guests is German: every page of every shipped style
// says lang="de", holds none of the program's English phrases, and dates the album as German
// writes dates. A name holding a right-to-left override shows it on the pages.
TEST(WebAlbumGenerator, PagesInTheProgramsLanguage) {
  ScratchDir dir;
  MessagesCollected messages;
  Album album;
  for (int i = 0; i < 14; ++i)
    album.Add(MakePhoto(dir, "in/p" + std::to_string(i) + ".jpg", 300 + i * 10, 200),
              i == 0 ? "Invoice\u202Efdp.jpg" : "");
  const std::string source = getenv("PICTAVO_SOURCE_DIR");
  const std::vector<std::string> english = pictavo::test::EnglishPhrases(source + "/data/lang");
  ASSERT_GT(english.size(), 100u);
  const CString savedLanguage = g_languageSettings.LangIniFile;
  pictavo::shell::SetLanguageRoot(source + "/data");
  g_languageSettings.LangIniFile = "lang_deu.ini";
  CWebTemplateManager::SetTemplateRootOverride((source + "/data/web_template").c_str());
  CWebTemplateManager manager;
  manager.ScanTemplates();
  CWebTemplateManager::SetTemplateRootOverride(nullptr);
  ASSERT_GE(manager.GetStyleCount(), 3);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  std::snprintf(today, sizeof today, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  for (int style = 0; style < manager.GetStyleCount(); ++style) {
    SCOPED_TRACE(manager.GetStyleDisplayName(style).Str());
    ASSERT_EQ(manager.SelectStyle(style), 1);
    WebAlbumSettings s;
    manager.LoadTemplateSettings(&s);
    s.pAlbum = album.album.get();
    s.strAlbumTitle = "Hochzeit";
    const fs::path out = dir / ("out" + std::to_string(style));
    s.strOutputFolder = out.c_str();
    ASSERT_EQ(manager.Generate(s), 1);
    int pages = 0;
    bool dated = false, overrideShown = false;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
      if (entry.path().extension() != ".html") continue;
      ++pages;
      SCOPED_TRACE(entry.path().string());
      const std::string html = ReadWholeFile(entry.path());
      EXPECT_NE(html.find("<html lang=\"de\">"), std::string::npos);
      for (const std::string& phrase : pictavo::test::EnglishIn(html, english))
        ADD_FAILURE() << "English: " << phrase;
      EXPECT_EQ(html.find("\u202E"), std::string::npos) << "a bare override";
      overrideShown |= html.find("Invoice[U+202E]fdp.jpg") != std::string::npos;
      dated |= html.find(today) != std::string::npos;
    }
    EXPECT_GT(pages, 3);
    EXPECT_TRUE(overrideShown);
    EXPECT_TRUE(dated) << "no page says " << today;
    CheckAlbum(out, s);
  }
  g_languageSettings.LangIniFile = savedLanguage;
  pictavo::shell::SetLanguageRoot("");
}

// A template that prints the paging variables.
void WritePagingTemplate(const ScratchDir& dir, bool frames) {
  WriteText(dir / "t/index.htt",
            "$CurrentIndexID|$PageRowNum|$PageImageNum|$PreviousIndex|$NextIndex|$FirstIndex|$LastIndex|"
            "<ca:rowiterator>[<ca:coliterator>$ImageID,</ca:coliterator>]</ca:rowiterator>");
  WriteText(dir / "t/slide.htt", "$ImageID>$SlideIndexPage");
  if (frames) WriteText(dir / "t/frameset.htt", "frames $FirstIndex");
}

TEST(WebAlbumGenerator, Paging) {
  struct Case {
    int photos, rows, columns;
    bool frames;
    std::vector<std::pair<std::string, std::string>> pages;  // file and its text
  };
  const Case kCases[] = {
      // No photos: the grid's body is written once with the variables as they stand, none of them
      // left from before the generation ("as before" below): an unset name stays as written.
      {0, 3, 4, false, {{"index.html", "1|0|0|||index.html|index.html|[$ImageID,]"}}},
      {12,
       3,
       4,
       false,
       {{"index.html", "1|3|12|||index.html|index.html|[1,2,3,4,][5,6,7,8,][9,10,11,12,]"},
        {"slides/p11.html", "12>index.html"}}},
      {13,
       3,
       4,
       false,
       {{"index.html", "1|3|12||index2.html|index.html|index2.html|[1,2,3,4,][5,6,7,8,][9,10,11,12,]"},
        {"index2.html", "2|1|1|index.html||index.html|index2.html|[13,]"},
        {"slides/p12.html", "13>index2.html"}}},
      {5,
       1,
       2,
       true,
       {{"index.html", "frames index-frame.html"},
        {"index-frame.html", "1|1|2||index-frame2.html|index-frame.html|index-frame3.html|[1,2,]"},
        {"index-frame3.html", "3|1|1|index-frame2.html||index-frame.html|index-frame3.html|[5,]"},
        {"slides/p4.html", "5>index-frame3.html"}}},
      // A grid side of 0: one index page, nothing divided by zero.
      {5, 0, 0, false, {{"index.html", "1|1|5|||index.html|index.html|[1,2,3,4,5,]"}}},
      {5, 2, 0, false, {{"index.html", "1|2|5|||index.html|index.html|[1,2,3,][4,5,]"}}},
      {5, 0, 2, false, {{"index.html", "1|3|5|||index.html|index.html|[1,2,][3,4,][5,]"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.photos) + " photos " + std::to_string(c.rows) + "x" +
                 std::to_string(c.columns));
    ScratchDir dir;
    MessagesCollected messages;
    g_templateVariables.Set("ImageID", "as before");
    WritePagingTemplate(dir, c.frames);
    Album album;
    for (int i = 0; i < c.photos; ++i) album.Add(MakePhoto(dir, "in/p" + std::to_string(i) + ".jpg", 40, 30));
    WebAlbumSettings s = Settings(dir, album, c.rows, c.columns);
    ASSERT_EQ(GenerateWebAlbum(&s), 0);
    EXPECT_TRUE(g_messages.empty());
    for (const auto& [file, text] : c.pages)
      EXPECT_EQ(ReadWholeFile(fs::path(dir / "out") / file), text) << file;
  }
}

// Photos with the longest titles a file system takes, twice the same title: every picture and page
// of both gets a name that fits (255 bytes), cut on a character boundary.
TEST(WebAlbumGenerator, LongPhotoTitlesGiveNamesThatFit) {
  ScratchDir dir;
  MessagesCollected messages;
  WritePagingTemplate(dir, false);
  std::string title;
  while (title.size() + 3 <= 250) title += "\xE5\x86\x99";  // 249 bytes
  title += "x";                                             // 250: with ".jpg" 254
  Album album;
  album.Add(MakePhoto(dir, "in/" + title + ".jpg", 40, 30));
  album.Add(MakePhoto(dir, "in/o/" + title + ".jpg", 40, 30));
  WebAlbumSettings s = Settings(dir, album, 1, 2);
  ASSERT_EQ(GenerateWebAlbum(&s), 0) << (g_messages.empty() ? "" : g_messages.front());
  std::vector<std::string> pages;
  for (const auto& entry : fs::directory_iterator(fs::path(dir / "out") / "slides")) {
    const std::string name = entry.path().filename().string();
    EXPECT_LE(name.size(), 255u) << name;
    EXPECT_EQ(pictavo::utf8::ToWide(name).find(L'\uFFFD'), std::wstring::npos) << name;
    if (name.ends_with(".html")) pages.push_back(name);
  }
  EXPECT_EQ(pages.size(), 2u);
}

TEST(WebAlbumGenerator, FailuresSayWhy) {
  ScratchDir dir;
  MessagesCollected messages;
  Album album;
  album.Add(MakePhoto(dir, "in/a.jpg", 40, 30));
  WebAlbumSettings s;
  s.pAlbum = album.album.get();
  s.strOutputFolder = (dir / "out").c_str();
  s.nRows = 2;
  s.nColumns = 2;

  struct Case {
    const char* index;  // null: no index.htt
    const char* slide;  // null: no slide.htt
    int result;
    const char* message;
  };
  // A missing page template leaves the album without its pages: the run fails (the generator once
  // answered 0 here and the dialog called the half album a success).
  const Case kCases[] = {
      {nullptr, "x", 1, "Cannot find index.htt."},
      {"x", nullptr, 1, "Cannot find slide.htt."},
      {"<p>ok</p>\n<img src=\"a", "x", 1,
       "The web-album template index.htt is damaged (line 2: a quote that is never closed)."},
      {"<ca:if \"$AlbumTitle\">x", "x", 1,
       "The web-album template index.htt is damaged (an if or else block that is never closed)."},
      {"x", "</ca:if>", 1,
       "The web-album template slide.htt is damaged (line 1: </ca:if> without a block to close)."},
  };
  int n = 0;
  for (const Case& c : kCases) {
    const fs::path folder = dir / ("t" + std::to_string(n++));
    fs::create_directories(folder);
    if (c.index != nullptr) WriteText(folder / "index.htt", c.index);
    if (c.slide != nullptr) WriteText(folder / "slide.htt", c.slide);
    s.strTemplateFolder = folder.c_str();
    g_messages.clear();
    EXPECT_EQ(GenerateWebAlbum(&s), c.result) << c.message;
    EXPECT_EQ(g_messages, std::vector<std::string>{c.message});
  }

  WebAlbumSettings none;
  EXPECT_EQ(GenerateWebAlbum(&none), 1);
}

// A slide whose file cannot be opened while the pages are made (a plain-colour slide draws its
// picture without its file) fails the album with the message, whichever iterator meets it.
TEST(WebAlbumGenerator, UnreadablePhotoFailsTheAlbum) {
  struct Case {
    const char* index;
    const char* message;
  };
  const Case kCases[] = {
      {"<ca:fileiterator>$ImageID</ca:fileiterator>", "Image properties read error."},
      {"<ca:rowiterator><ca:coliterator>$ImageID</ca:coliterator></ca:rowiterator>", "Cannot open image:\n"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    MessagesCollected messages;
    WriteText(dir / "t/index.htt", c.index);
    WriteText(dir / "t/slide.htt", "x");
    Album album;
    album.Add(MakePhoto(dir, "in/a.jpg", 40, 30));
    album.Add(dir / "in/gone.jpg");
    album.album->GetImage(1)->Set_nImageType(DVD_IMAGE_BLANK_COLOR);
    WebAlbumSettings s = Settings(dir, album, 2, 2);
    EXPECT_EQ(GenerateWebAlbum(&s), 1) << c.index;
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_TRUE(g_messages[0].starts_with(c.message)) << g_messages[0];
    EXPECT_FALSE(fs::exists(dir / "out/slides/a.html"));
  }
}

// A photo that is a named pipe by the time its pages are made (swapped after its pictures) is
// opened as it is read, without waiting for a writer that never comes: the album ends in words.
TEST(WebAlbumGenerator, APhotoTurnedNamedPipeEndsTheAlbumInWords) {
  struct Case {
    const char* index;
    const char* message;
  };
  const Case kCases[] = {
      {"<ca:fileiterator>$ImageSize</ca:fileiterator>", "Image properties read error."},
      {"<ca:rowiterator><ca:coliterator>$ImageSize</ca:coliterator></ca:rowiterator>",
       "Cannot open image:\n"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    MessagesCollected messages;
    WriteText(dir / "t/index.htt", c.index);
    WriteText(dir / "t/slide.htt", "x");
    Album album;
    album.Add(MakePhoto(dir, "in/a.jpg", 40, 30));
    // A blank slide's picture is drawn, not read: the pipe is first opened for the pages.
    const std::string pipe = dir / "in/swapped.jpg";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    album.Add(pipe);
    album.album->GetImage(1)->Set_nImageType(DVD_IMAGE_BLANK_COLOR);
    WebAlbumSettings s = Settings(dir, album, 2, 2);
    auto generation = std::async(std::launch::async, [&] { return GenerateWebAlbum(&s); });
    if (generation.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << c.index << ": the album waits on the pipe";
      const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // lets a waiting open go on
      generation.wait();
      if (writer >= 0) ::close(writer);
      continue;
    }
    EXPECT_EQ(generation.get(), 1) << c.index;
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_TRUE(g_messages[0].starts_with(c.message)) << g_messages[0];
    // The message names the photo and what it has become, not only that something failed.
    EXPECT_NE(g_messages[0].find(pipe + " (a named pipe"), std::string::npos) << g_messages[0];
  }
}

// Text after the filmstrip of a slide page speaks of the page's own photo, not the strip's last.
TEST(WebAlbumGenerator, SlidePageAfterTheFilmstrip) {
  ScratchDir dir;
  MessagesCollected messages;
  WriteText(dir / "t/index.htt", "i");
  WriteText(dir / "t/slide.htt",
            "<ca:fileiterator>[$ImageID $ImagePath]</ca:fileiterator><img src=\"$ImagePath\">$ImageID "
            "$ImageFullLabel $CurrentSlide $CloseupPath");
  Album album;
  for (int i = 0; i < 3; ++i)
    album.Add(MakePhoto(dir, "in/p" + std::to_string(i) + ".jpg", 40, 30),
              ("label " + std::to_string(i)).c_str());
  WebAlbumSettings s = Settings(dir, album, 1, 3);
  ASSERT_EQ(GenerateWebAlbum(&s), 0);
  EXPECT_EQ(
      ReadWholeFile(dir / "out/slides/p1.html"),
      "[1 ../slides/p0.jpg][2 ../slides/p1.jpg][3 ../slides/p2.jpg]<img src=\"p1.jpg\">2 label 1 p1.html "
      "../slides/p2.html");
}

// Flash mode: one index page and the slide list for the template's player; no slide pages.
TEST(WebAlbumGenerator, FlashMode) {
  ScratchDir dir;
  MessagesCollected messages;
  WriteText(dir / "t/index.htt", "<p>$AlbumTitle: $ImageNum</p>");
  Album album;
  const std::string first = MakePhoto(dir, "in/100%.jpg", 80, 60);
  const std::string second = MakePhoto(dir, "in/b.jpg", 60, 80);
  album.Add(first, "first & best");
  album.Add(second, "");
  WebAlbumSettings s = Settings(dir, album, 0, 0);
  s.strAlbumTitle = "Flash";
  s.nFlash = 1;
  s.nSlideWidth = 64;
  s.nSlideHeight = 48;
  s.nThumbnailWidth = 32;
  s.nThumbnailHeight = 24;
  // A value from before the generation (another album's) is not used: Flash mode sets no ImageNum.
  g_templateVariables.Set("ImageNum", "from the album before");
  ASSERT_EQ(GenerateWebAlbum(&s), 0);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(ReadWholeFile(dir / "out/index.html"), "<p>Flash: $ImageNum</p>");
  EXPECT_FALSE(fs::exists(dir / "out/slides/b.html"));
  EXPECT_EQ(PictureSize(dir / "out/slides/100%.jpg"), (std::pair<int, int>{64, 48}));
  const std::string xml = ReadWholeFile(dir / "out/slides.xml");
  const std::regex node(
      R"re(<slideNode jpegURL="([^"]*)" xthumb="(\d+)" ythumb="(\d+)" d_URL="([^"]*)" xslide="(\d+)" yslide="(\d+)" comm="" listtext="([^"]*)"(?:>([^<]*)</slideNode>|/>))re");
  std::vector<std::vector<std::string>> nodes;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), node); it != std::sregex_iterator(); ++it)
    nodes.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4], (*it)[5], (*it)[6], (*it)[7], (*it)[8]});
  const std::vector<std::vector<std::string>> expected = {
      {"thumbs/100%25.jpg", "32", "24", "slides/100%25.jpg", "64", "48", "Image information 0:  " + first,
       "first &amp; best"},
      {"thumbs/b.jpg", "32", "24", "slides/b.jpg", "64", "48", "Image information 1:  " + second, ""},
  };
  EXPECT_EQ(nodes, expected) << xml;
  EXPECT_NE(xml.find("<Slides"), std::string::npos) << xml;

  // A slide list that cannot be written.
  fs::remove(dir / "out/slides.xml");
  fs::create_directories(dir / "out/slides.xml/x");
  EXPECT_EQ(GenerateWebAlbum(&s), -1);
}

TEST(WebAlbumGenerator, TemplatesAreOpenedReadOnly) {
  ScratchDir dir;
  MessagesCollected messages;
  WritePagingTemplate(dir, false);
  fs::permissions(dir / "t", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(dir / "t/index.htt", fs::perms::owner_read);
  fs::permissions(dir / "t/slide.htt", fs::perms::owner_read);
  Album album;
  album.Add(MakePhoto(dir, "in/a.jpg", 40, 30));
  WebAlbumSettings s = Settings(dir, album, 1, 1);
  EXPECT_EQ(GenerateWebAlbum(&s), 0);
  EXPECT_TRUE(g_messages.empty());
  EXPECT_EQ(ReadWholeFile(dir / "out/slides/a.html"), "1>index.html");
  fs::permissions(dir / "t", fs::perms::owner_all);
}

// A template is a folder the user installed, maybe from an archive that keeps links: only its own
// plain files reach the album made for publishing; anything else refuses the template in words
// before anything is written.
TEST(WebAlbumGenerator, TemplateBringsOnlyItsOwnPlainFiles) {
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> plant;  // into the template t, beside a good one
    const char* style;                             // the chosen style sheet
    const char* refused;                           // what the message names; null: the album is made
  };
  const auto link = [](const std::string& target, const std::string& at) {
    fs::create_directories(fs::path(at).parent_path());
    fs::create_symlink(target, at);
  };
  const Case kCases[] = {
      {"plain files", [](const ScratchDir&) {}, "Light.css", nullptr},
      {"a resource linked outside",
       [&](const ScratchDir& d) { link(d / "secret/shadow", d / "t/res/shadow.txt"); }, "Light.css",
       "res/shadow.txt (a link)"},
      {"a style sheet linked outside",
       [&](const ScratchDir& d) { link(d / "secret/shadow", d / "t/styles/Dark.css"); }, "Dark.css",
       "styles/Dark.css (a link)"},
      // Also a link to the template's own file: links are no plain files of it.
      {"a link that stays inside",
       [&](const ScratchDir& d) { link("../styles/Light.css", d / "t/res/light.css"); }, "Light.css",
       "res/light.css (a link)"},
      {"a relative link up and out",
       [&](const ScratchDir& d) { link("../../secret/shadow", d / "t/res/up.css"); }, "Light.css",
       "res/up.css (a link)"},
      {"the res folder a link",
       [&](const ScratchDir& d) {
         fs::remove_all(d / "t/res");
         link(d / "secret", d / "t/res");
       },
       "Light.css", "res (a link)"},
      {"a style name that climbs out", [](const ScratchDir&) {}, "../../secret/shadow",
       "styles/../../secret/shadow (a name that leaves the template's folder)"},
      {"a named pipe", [](const ScratchDir& d) { ASSERT_EQ(mkfifo((d / "t/res/pipe").c_str(), 0600), 0); },
       "Light.css", "res/pipe (a named pipe)"},
      // The pages are the template's files as well: a page linked to a private file would be
      // published as it is, a pipe would hold the job for ever, a device would never end.
      {"the index page linked outside",
       [&](const ScratchDir& d) {
         fs::remove(d / "t/index.htt");
         link(d / "secret/shadow", d / "t/index.htt");
       },
       "Light.css", "index.htt (a link)"},
      {"the slide page linked to a device",
       [&](const ScratchDir& d) {
         fs::remove(d / "t/slide.htt");
         link("/dev/zero", d / "t/slide.htt");
       },
       "Light.css", "slide.htt (a link)"},
      {"the index page a named pipe",
       [](const ScratchDir& d) {
         fs::remove(d / "t/index.htt");
         ASSERT_EQ(mkfifo((d / "t/index.htt").c_str(), 0600), 0);
       },
       "Light.css", "index.htt (a named pipe)"},
      // A hard link is a second name of a file kept elsewhere: published, it would carry that
      // file out with the album.
      {"a resource hard-linked to a private file",
       [](const ScratchDir& d) { fs::create_hard_link(d / "secret/shadow", d / "t/res/shadow.txt"); },
       "Light.css", "res/shadow.txt (a hard link to a file kept elsewhere)"},
      {"the slide page hard-linked to a private file",
       [](const ScratchDir& d) {
         fs::remove(d / "t/slide.htt");
         fs::create_hard_link(d / "secret/shadow", d / "t/slide.htt");
       },
       "Light.css", "slide.htt (a hard link to a file kept elsewhere)"},
      {"a frame page larger than any template",
       [](const ScratchDir& d) {
         WriteText(d / "t/frameset.htt", "");
         fs::resize_file(d / "t/frameset.htt", (64u << 20) + 1);  // sparse: nothing is written
       },
       "Light.css", "frameset.htt (larger than 64 MB)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    MessagesCollected messages;
    WriteText(dir / "secret/shadow", "root:$6$secret-hash:19000:0:99999:7:::\n");
    WritePagingTemplate(dir, false);
    WriteText(dir / "t/res/logo.svg", "<svg/>");
    WriteText(dir / "t/res/sub/inner.txt", "folders are not copied");
    WriteText(dir / "t/styles/Light.css", "body{}");
    c.plant(dir);
    Album album;
    album.Add(MakePhoto(dir, "in/a.jpg", 40, 30));
    WebAlbumSettings s = Settings(dir, album, 2, 2);
    s.strStyleFile = c.style;
    const int result = GenerateWebAlbum(&s);
    if (c.refused == nullptr) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(g_messages.empty());
      EXPECT_EQ(ReadWholeFile(dir / "out/res/logo.svg"), "<svg/>");
      EXPECT_EQ(ReadWholeFile(dir / "out/res/styles.css"), "body{}");
      EXPECT_FALSE(fs::exists(dir / "out/res/sub"));
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_messages, std::vector<std::string>{
                              "The web-album template t cannot be used: it holds " + std::string(c.refused) +
                              ", and a template may bring only its own plain files into an "
                              "album. No web album was made."});
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

// A template's index grid is what it says in its default.ini: a grid whose cells overflow an int
// once divided the album's photos by zero, or gave index pages without photos; such a template is
// refused in words.
TEST(WebAlbumGenerator, TemplateGridIsBounded) {
  struct Case {
    const char* size;
    const char* fault;  // null: the album is made
  };
  const Case kCases[] = {
      {"4x4", nullptr},
      {"100x100", nullptr},
      {"65536x65536",
       "its index pages would hold 65536 rows of 65536 photos, and a page holds at most 100 rows of 100"},
      {"46341x46341",
       "its index pages would hold 46341 rows of 46341 photos, and a page holds at most 100 rows of 100"},
      {"101x1", "its index pages would hold 101 rows of 1 photos, and a page holds at most 100 rows of 100"},
      {"-1x4", "its index pages would hold -1 rows of 4 photos, and a page holds at most 100 rows of 100"},
      {"99999999999x2",
       "its default.ini gives the index grid as \"99999999999x2\", which is not two numbers"},
      {"3x", "its default.ini gives the index grid as \"3x\", which is not two numbers"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    ScratchDir dir;
    MessagesCollected messages;
    WriteText(dir / "root/Grid/default.ini", std::string("[default]\nSize=") + c.size + "\n");
    WriteText(dir / "root/Grid/index.htt",
              "<ca:rowiterator>[<ca:coliterator>$ImageID,</ca:coliterator>]</ca:rowiterator>");
    WriteText(dir / "root/Grid/slide.htt", "$ImageID");
    CWebTemplateManager::SetTemplateRootOverride((dir / "root").c_str());
    CWebTemplateManager manager;
    manager.ScanTemplates();
    CWebTemplateManager::SetTemplateRootOverride(nullptr);
    ASSERT_EQ(manager.SelectStyle(0), 1);
    WebAlbumSettings s;
    manager.LoadTemplateSettings(&s);
    Album album;
    for (int i = 0; i < 3; ++i) album.Add(MakePhoto(dir, "in/p" + std::to_string(i) + ".jpg", 40, 30));
    s.pAlbum = album.album.get();
    s.strOutputFolder = (dir / "out").c_str();
    if (c.fault == nullptr) {
      EXPECT_EQ(manager.Generate(s), 1);
      EXPECT_TRUE(g_messages.empty());
      EXPECT_NE(ReadWholeFile(dir / "out/index.html").find("1,2,3,"), std::string::npos);
      continue;
    }
    EXPECT_EQ(manager.Generate(s), 0);
    EXPECT_EQ(g_messages,
              std::vector<std::string>{std::string("The web-album template Grid cannot be used: ") + c.fault +
                                       ". No web album was made."});
    EXPECT_FALSE(fs::exists(dir / "out"));
    // Settings made elsewhere are held to the same grid.
    s.strTemplateFault.Empty();
    g_messages.clear();
    if (std::string(c.fault).starts_with("its index pages")) {
      EXPECT_EQ(GenerateWebAlbum(&s), 1);
      EXPECT_EQ(g_messages.size(), 1u);
      EXPECT_FALSE(fs::exists(dir / "out"));
    }
  }
}

// What a template says of itself (its default.ini) and the folder it is are held to the rule of its
// files: a settings file that is no plain file of its own, or one no settings file is ever that
// large, and a template folder that is a link to another folder refuse the template in words
// before anything is written, and at once (a pipe is never waited on, a sparse file never read).
TEST(WebAlbumGenerator, TemplateSettingsAndFolderAreItsOwn) {
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> plant;  // the template is root/Grid
    const char* fault;                             // null: the album is made
  };
  const std::string ini = "root/Grid/default.ini";
  const Case kCases[] = {
      {"a plain default.ini", [](const ScratchDir&) {}, nullptr},
      {"default.ini a named pipe",
       [&](const ScratchDir& d) {
         fs::remove(d / ini);
         ASSERT_EQ(mkfifo((d / ini).c_str(), 0600), 0);
       },
       "its default.ini is a named pipe"},
      {"default.ini of a gigabyte", [&](const ScratchDir& d) { fs::resize_file(d / ini, 1ull << 30); },
       "its default.ini is larger than 1 MB"},
      {"default.ini linked to a private file",
       [&](const ScratchDir& d) {
         fs::remove(d / ini);
         fs::create_symlink(d / "secret.ini", d / ini);
       },
       "its default.ini is a link"},
      {"default.ini hard-linked to a private file",
       [&](const ScratchDir& d) {
         fs::remove(d / ini);
         fs::create_hard_link(d / "secret.ini", d / ini);
       },
       "its default.ini is a hard link to a file kept elsewhere"},
      {"the template folder a link to another folder",
       [](const ScratchDir& d) {
         fs::rename(d / "root/Grid", d / "elsewhere");
         fs::create_directory_symlink(d / "elsewhere", d / "root/Grid");
       },
       "its folder is a link to another folder, and a template may bring only its own files into an album"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    MessagesCollected messages;
    WriteText(dir / "secret.ini", "[default]\nSize=1x1\n");
    WriteText(dir / ini, "[default]\nSize=2x2\n");
    WriteText(dir / "root/Grid/index.htt",
              "<ca:rowiterator>[<ca:coliterator>$ImageID,</ca:coliterator>]</ca:rowiterator>");
    WriteText(dir / "root/Grid/slide.htt", "$ImageID");
    c.plant(dir);
    CWebTemplateManager::SetTemplateRootOverride((dir / "root").c_str());
    CWebTemplateManager manager;
    manager.ScanTemplates();
    CWebTemplateManager::SetTemplateRootOverride(nullptr);
    WebAlbumSettings s;
    if (manager.SelectStyle(0) == 1) {
      manager.LoadTemplateSettings(&s);
    } else {
      // A listing that leaves such a folder out refuses it as well; the album is asked of it here.
      ASSERT_NE(c.fault, nullptr);
      s.strTemplateFolder = (dir / "root/Grid").c_str();
    }
    Album album;
    for (int i = 0; i < 3; ++i) album.Add(MakePhoto(dir, "in/p" + std::to_string(i) + ".jpg", 40, 30));
    s.pAlbum = album.album.get();
    s.strOutputFolder = (dir / "out").c_str();
    if (c.fault == nullptr) {
      EXPECT_EQ(GenerateWebAlbum(&s), 0);
      EXPECT_TRUE(g_messages.empty());
      EXPECT_NE(ReadWholeFile(dir / "out/index.html").find("[1,2,][3,"), std::string::npos)
          << ReadWholeFile(dir / "out/index.html");
      continue;
    }
    EXPECT_EQ(GenerateWebAlbum(&s), 1);
    EXPECT_EQ(g_messages,
              std::vector<std::string>{std::string("The web-album template Grid cannot be used: ") + c.fault +
                                       ". No web album was made."});
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

}  // namespace
