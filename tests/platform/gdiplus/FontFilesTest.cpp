// Font files a project names are read by fontconfig, whose open blocks: only a plain file of a
// font's size reaches it, so that a named pipe cannot hold the caller for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/FontFallback.h"
#include "platform/gdiplus/FontFiles.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using pictavo::test::ScratchDir;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontFiles, OnlyPlainFilesOfAFontsSizeAreRead) {
  if (!fs::is_regular_file(kDejaVu)) GTEST_SKIP() << "no DejaVu Sans here";
  struct Case {
    const char* what;
    std::function<std::string(const ScratchDir&)> plant;  // the font path
    const char* family;                                   // what it reads as
  };
  const Case kCases[] = {
      {"the font file", [](const ScratchDir&) { return std::string(kDejaVu); }, "DejaVu Sans"},
      {"a link to it",
       [](const ScratchDir& d) {
         fs::create_symlink(kDejaVu, d / "font.ttf");
         return d / "font.ttf";
       },
       "DejaVu Sans"},
      {"missing", [](const ScratchDir& d) { return d / "font.ttf"; }, ""},
      {"a named pipe",
       [](const ScratchDir& d) {
         EXPECT_EQ(mkfifo((d / "font.ttf").c_str(), 0600), 0);
         return d / "font.ttf";
       },
       ""},
      {"a link to a named pipe",
       [](const ScratchDir& d) {
         EXPECT_EQ(mkfifo((d / "pipe").c_str(), 0600), 0);
         fs::create_symlink(d / "pipe", d / "font.ttf");
         return d / "font.ttf";
       },
       ""},
      {"a device", [](const ScratchDir&) { return std::string("/dev/zero"); }, ""},
      {"a sparse file larger than any font",
       [](const ScratchDir& d) {
         fs::copy_file(kDejaVu, d / "font.ttf");
         fs::resize_file(d / "font.ttf", 1ull << 30);
         return d / "font.ttf";
       },
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = c.plant(dir);
    EXPECT_EQ(pictavo::gdiplus::FamilyOfFontFile(path), c.family);
    EXPECT_EQ(pictavo::gdi::FontFileDisplayName(path).empty(), std::string(c.family).empty());
    // A file that is not read is taken as a name that is no file.
    const auto face = pictavo::gdi::FaceInPlaceOfFile(path, "\xE4\xB8\xAD");
    const auto none = pictavo::gdi::FaceInPlaceOfFile(dir / "none.ttf", "\xE4\xB8\xAD");
    if (std::string(c.family).empty()) {
      EXPECT_EQ(face.has_value(), none.has_value());
      if (face && none) EXPECT_EQ(face->file, none->file);
    }
  }
}

}  // namespace
