// Web-album templates: a template file read whole and run as the generator runs its pages, once
// without items (the index page of a single page) and once with photos laid out as a grid; then a
// whole template folder made from the input, read by the template list and turned into an album of
// one photo, which reaches the template's settings and the copy of its resources.
//
// An input that begins with "@@ " describes the folder, one part per "@@ " line:
//   @@ default.ini | index.htt | slide.htt | frameset.htt | res/NAME | styles/NAME   the file's text
//   @@ link res/NAME N | link styles/NAME N | link res N    a link to target N (see kTargets)
//   @@ link index.htt N | link slide.htt N | link frameset.htt N   a page linked to target N
//   @@ dir res/NAME                                          a folder
//   @@ fifo index.htt | fifo slide.htt | fifo res/NAME       a named pipe nobody writes
// Any other input is index.htt alone. Beside the template lies a secret file; the album's resources
// must never hold its bytes.
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "disc/engines/TemplateEngine.h"
#include "disc/engines/TemplateVariables.h"
#include "disc/engines/WebAlbumGenerator.h"
#include "disc/engines/WebTemplateManager.h"
#include "fuzz/FuzzSupport.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/image/CxImage.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSecret = "secret-bytes-that-must-stay-out-of-any-album";

// Photos for the iterator blocks, each setting the variables a slide sets.
class Photos : public CTemplateItemSource {
 public:
  explicit Photos(int count) : m_left(count) {}
  bool HasFileItem() override { return m_left > 0; }
  bool HasGridItem() override { return m_left > 0; }
  int SetNextItem(bool) override {
    g_templateVariables.SetInt("ImageIndex", m_left);
    g_templateVariables.Set("ImageName", "photo.jpg");
    g_templateVariables.Set("ImageTitle", "A <b>photo</b> & \"title\"");
    --m_left;
    return 0;
  }

 private:
  int m_left;
};

void RunTemplateText(const std::string& path, size_t size) {
  if (!LoadTemplateText(path.c_str())) return;
  g_templateVariables.Set("Title", "My Web Album");
  g_templateVariables.Set("ResourcePath", "res");

  BeginTemplatePage(TRUE);
  const int single = RunTemplatePass(nullptr);
  if (single == 0 && EndTemplatePage())
    pictavo::fuzz::Check(WriteTemplateOutput((pictavo::fuzz::Scratch() + "/index.html").c_str()),
                         "a page cannot be written");

  Photos photos(static_cast<int>(size % 7));
  BeginTemplatePage(TRUE);
  if (RunTemplatePass(&photos, static_cast<int>(size % 3), static_cast<int>(size % 4)) == 0)
    (void)EndTemplatePage();
  g_templateOutput.Empty();
}

// A file or folder name below res/ or styles/: plain characters only, so nothing is made outside
// the template.
bool PlainName(std::string_view name) {
  if (name.empty() || name.size() > 32 || name == "." || name == "..") return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// What a planted link may point at: the secret beside the template, the same climbing out, a
// template file, a folder holding the secret, nothing, and a device that never ends.
std::string Target(int n) {
  const std::string secret = pictavo::fuzz::Scratch() + "/outside/secret.txt";
  switch (n % 6) {
    case 0:
      return secret;
    case 1:
      return "../../../outside/secret.txt";
    case 2:
      return "../index.htt";
    case 3:
      return pictavo::fuzz::Scratch() + "/outside";
    case 4:
      return "/dev/zero";
    default:
      return "missing";
  }
}

// Makes one part of the template folder; a part that names nothing it may make is passed over.
void MakePart(const fs::path& folder, const std::string& header, std::string_view body) {
  std::error_code ignored;
  std::istringstream words(header);
  std::string kind;
  std::string name;
  words >> kind;
  const auto inside = [&](const std::string& relative) -> fs::path {
    const size_t slash = relative.find('/');
    if (relative == "res") return folder / "res";
    if (relative == "index.htt" || relative == "slide.htt" || relative == "frameset.htt")
      return folder / relative;
    if (slash == std::string::npos) return {};
    const std::string top = relative.substr(0, slash);
    if ((top != "res" && top != "styles") || !PlainName(relative.substr(slash + 1))) return {};
    return folder / relative;
  };
  if (kind == "link" || kind == "dir" || kind == "fifo") {
    words >> name;
    const fs::path at = inside(name);
    if (at.empty()) return;
    fs::create_directories(at.parent_path(), ignored);
    if (kind == "dir") {
      fs::create_directories(at, ignored);
      return;
    }
    if (kind == "fifo") {
      fs::remove_all(at, ignored);
      (void)::mkfifo(at.c_str(), 0600);
      return;
    }
    int target = 0;
    words >> target;
    fs::remove_all(at, ignored);
    fs::create_symlink(Target(target), at, ignored);
    return;
  }
  const bool page =
      kind == "default.ini" || kind == "index.htt" || kind == "slide.htt" || kind == "frameset.htt";
  const fs::path at = page ? folder / kind : inside(kind);
  if (at.empty()) return;
  fs::create_directories(at.parent_path(), ignored);
  std::ofstream(at, std::ios::binary).write(body.data(), static_cast<std::streamsize>(body.size()));
}

const std::string& OnePhoto() {
  static const std::string* const path = [] {
    auto* p = new std::string(pictavo::fuzz::Scratch() + "/photo.jpg");
    CxImage picture;
    picture.Create(16, 12, 24);
    picture.Fill(RGB(40, 90, 160));
    pictavo::fuzz::Check(picture.Save(p->c_str(), CXIMAGE_FORMAT_JPG) != FALSE, "the photo cannot be made");
    return p;
  }();
  return *path;
}

bool Holds(const fs::path& file, std::string_view text) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.find(text) != std::string::npos;
}

void RunTemplateFolder(std::string_view input) {
  const fs::path scratch = pictavo::fuzz::Scratch();
  const fs::path root = scratch / "templates";
  const fs::path out = scratch / "album";
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::remove_all(out, ignored);
  const fs::path folder = root / "T";
  fs::create_directories(folder / "res", ignored);
  pictavo::fuzz::WriteInput("outside/secret.txt",
                            {reinterpret_cast<const uint8_t*>(kSecret.data()), kSecret.size()});

  // Parts: "@@ header\n" then the text up to the next part.
  size_t at = 0;
  while (at < input.size() && input.substr(at, 3) == "@@ ") {
    const size_t lineEnd = input.find('\n', at);
    const std::string header(
        input.substr(at + 3, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - at - 3));
    const size_t bodyStart = lineEnd == std::string_view::npos ? input.size() : lineEnd + 1;
    size_t next = input.find("\n@@ ", bodyStart > 0 ? bodyStart - 1 : 0);
    next = next == std::string_view::npos ? input.size() : next + 1;
    MakePart(folder, header, input.substr(bodyStart, next > bodyStart ? next - bodyStart : 0));
    at = next;
  }

  CWebTemplateManager::SetTemplateRootOverride(root.c_str());
  CWebTemplateManager manager;
  manager.ScanTemplates();
  CWebTemplateManager::SetTemplateRootOverride(nullptr);
  for (int style = 0; style < std::max(1, manager.GetStyleCount()) && style < 3; ++style) {
    (void)manager.SelectStyle(style);
    WebAlbumSettings settings;
    manager.LoadTemplateSettings(&settings);
    CDVDAlbumImage album;
    auto* slide = new CDVDImage(&album);
    slide->Put_strPathName(OnePhoto().c_str());
    album.AddDVDImage(slide);
    settings.pAlbum = &album;
    settings.strOutputFolder = out.c_str();
    // Picture boxes are the template's to choose up to 8192 pixels; small ones keep runs quick.
    settings.nSlideWidth = std::min(settings.nSlideWidth, 64);
    settings.nSlideHeight = std::min(settings.nSlideHeight, 48);
    settings.nThumbnailWidth = std::min(settings.nThumbnailWidth, 32);
    settings.nThumbnailHeight = std::min(settings.nThumbnailHeight, 24);
    (void)manager.Generate(settings);
    // The album holds pages made from the template's and byte copies of its single files, none of
    // which the input may fill with the secret (see below).
    for (const auto& entry : fs::recursive_directory_iterator(out, ignored))
      if (entry.is_regular_file(ignored) && !entry.is_symlink(ignored))
        pictavo::fuzz::Check(!Holds(entry.path(), kSecret),
                             "a file from outside the template reached the album");
    fs::remove_all(out, ignored);
  }
  g_templateOutput.Empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The secret comes into the album only through a file from outside the template.
  if (input.find(kSecret) != std::string_view::npos) return 0;
  if (input.substr(0, 3) != "@@ ") {
    RunTemplateText(pictavo::fuzz::WriteInput("web_template/fuzz/index.htt", {data, size}), size);
    // The same text as a whole template's index page.
    RunTemplateFolder(std::string("@@ slide.htt\n$ImageID\n@@ index.htt\n").append(input));
    return 0;
  }
  RunTemplateFolder(input);
  return 0;
}
