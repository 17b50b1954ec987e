// The canvas's texts as a user edits them in the real program, on the sample project's first
// photo in Photo Configuration. Escape while a text is edited cancels the edit and keeps the text;
// where the slide's own text lies over an album-wide one, a double-click and a click take the one
// drawn on top, and Delete removes that one, never the album-wide text under it. The clip-art
// page's "More..." lists a .tif picture among "All Supported Formats". Every step is checked in
// the saved project. Snapshots: canvas-objects-e2e-*.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ImageSprite.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/Programs.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/Snapshot.h"

using namespace shelltest;
namespace fs = std::filesystem;

namespace {

// The texts of the saved project's first album, its album-wide ones and the first slide's own,
// and the file names of the slide's clip art.
struct Texts {
  std::vector<std::string> album, slide, clipArt;
};

Texts Read(const std::string& project) {
  Texts texts;
  int missing = 0;
  CStringArray missingFiles;
  EXPECT_TRUE(GetProject()->OpenFromFile(project.c_str(), missing, missingFiles, 0, -1)) << project;
  const auto* album = static_cast<CDVDAlbumImage*>(GetProject()->GetAlbum(0));
  auto collect = [](const CDVDImageSpriteArray& sprites, std::vector<std::string>& out) {
    for (int i = 0; i < sprites.GetSize(); ++i)
      if (sprites[i] != nullptr && sprites[i]->GetSpriteType() == DVD_SPRITE_TEXT)
        out.emplace_back(static_cast<const CDVDImageText*>(sprites[i])->Get_strText());
  };
  if (album != nullptr) {
    collect(album->m_arrSprites, texts.album);
    if (const CDVDImage* slide = album->GetImage(0)) {
      collect(slide->m_arrSprites, texts.slide);
      for (int i = 0; i < slide->m_arrSprites.GetSize(); ++i)
        if (const auto* clip = dynamic_cast<const CDVDImageProps*>(slide->m_arrSprites[i]))
          texts.clipArt.push_back(fs::path(std::string(clip->Get_strPathName())).filename().string());
    }
  }
  GetProject()->NewProject();
  return texts;
}

class CanvasObjectsEndToEndTest : public RegistryFixture {};

// The middle of the caption a new text first shows ("Double-click to edit text", centred, from
// the cascade's start), in the canvas's client area: words typed into it keep that centre.
constexpr const char* kCaptionCentre = "263 90";

}  // namespace

TEST_F(CanvasObjectsEndToEndTest, EscapeKeepsTheTextAndClicksTakeTheTopmostObject) {
  const std::string source = getenv("PICTAVO_SOURCE_DIR");
  ASSERT_TRUE(fs::exists(source + "/samples/media/music.mp3")) << "run samples/make-samples.sh";
  fs::copy(source + "/samples/media", folder / "media", fs::copy_options::recursive);
  fs::copy_file(source + "/samples/sample.r7m", folder / "sample.r7m");
  const std::string escaped = folder / "Escaped.r7m", deleted = folder / "Deleted.r7m";

  // Pictures for "More...": a TIFF listed first by name when the filter lets .tif through, and a
  // PNG that is the first listed when it does not.
  const std::string pictures = folder / "pictures";
  fs::create_directories(pictures);
  for (const char* name : {"a_photo.tif", "b_photo.png"})
    ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                    "color=c=red:s=64x48", "-frames:v", "1", "-y", pictures + "/" + name}))
        << name;

  // Canvas points are in its client area: the sample's 16:9 frame starts 31 pixels down. Each
  // opening of the dialog adds its first text, the centred caption, at the cascade's start; words
  // typed over it stand about its centre (@CENTRE@). The second session's caption lands at the
  // start again, so it and the words typed into it lie right over the first text (@CENTRE@ is
  // inside both).
  std::string script = R"(wait-window "sample - Talvane Pictavo" 60
wait-gone Splash 30
click 1139 190 13
move 1406 190 40
dblclick 1406 190 40
wait-window "Photo Configuration"
click 1304 222 14
click 1258
dblclick 1208 @CENTRE@
type Hello
key Enter
dblclick 1208 @CENTRE@
type  world
snapshot "@OUT@/canvas-objects-e2e-editing.png" "Photo Configuration"
key Escape
snapshot "@OUT@/canvas-objects-e2e-escaped.png" "Photo Configuration"
click 1
wait-gone "Photo Configuration"
wait-window "sample - Talvane Pictavo"
@SAVE_ESCAPED@move 1406 190 40
dblclick 1406 190 40
wait-window "Photo Configuration"
click 1304 222 14
click 1208 @CENTRE@
click 1358
click 1258
dblclick 1208 @CENTRE@
type Top
key Enter
snapshot "@OUT@/canvas-objects-e2e-overlap.png" "Photo Configuration"
click 1208 @CENTRE@
key Delete
snapshot "@OUT@/canvas-objects-e2e-deleted.png" "Photo Configuration"
click 1304 275 14
click 1305
wait-window Open
type @PICTURES@
key Enter
click 1120
key Home
key Enter
wait-gone Open
wait-window "Photo Configuration"
snapshot "@OUT@/canvas-objects-e2e-more.png" "Photo Configuration"
click 1
wait-gone "Photo Configuration"
wait-window "Escaped - Talvane Pictavo"
@SAVE_DELETED@command 32791
)";
  auto replace = [&](const std::string& token, const std::string& value) {
    for (size_t at = script.find(token); at != std::string::npos; at = script.find(token, at + value.size()))
      script.replace(at, token.size(), value);
  };
  replace("@SAVE_ESCAPED@", pictavo::test::SaveAsSteps(escaped, "Escaped - Talvane Pictavo"));
  replace("@SAVE_DELETED@", pictavo::test::SaveAsSteps(deleted, "Deleted - Talvane Pictavo"));
  replace("@CENTRE@", kCaptionCentre);
  replace("@OUT@", fs::path(pictavo::test::SnapshotPath("x")).parent_path().string());
  replace("@PICTURES@", pictures);
  const pid_t child =
      StartProgram(folder.Path(), {(folder / "sample.r7m")}, script, {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);

  // Escape took back only the typing: the text is still on the slide as entered.
  const Texts afterEscape = Read(escaped);
  EXPECT_EQ(afterEscape.slide, std::vector<std::string>({"Hello"}));
  EXPECT_TRUE(afterEscape.album.empty());
  // "Hello" was made album-wide; the slide's own text typed over it is the one Delete removed.
  const Texts afterDelete = Read(deleted);
  EXPECT_EQ(afterDelete.album, std::vector<std::string>({"Hello"}));
  EXPECT_TRUE(afterDelete.slide.empty());
  // The first picture "More..." listed was the TIFF.
  EXPECT_EQ(afterDelete.clipArt, std::vector<std::string>({"a_photo.tif"}));
}

// The object menu from a right-click, closed with Escape, leaves the keys with the canvas even
// when another control had the focus before: Delete then removes the text right-clicked.
TEST_F(CanvasObjectsEndToEndTest, DeleteAfterTheObjectMenuRemovesTheTextRightClicked) {
  const std::string source = getenv("PICTAVO_SOURCE_DIR");
  ASSERT_TRUE(fs::exists(source + "/samples/media/music.mp3")) << "run samples/make-samples.sh";
  fs::copy(source + "/samples/media", folder / "media", fs::copy_options::recursive);
  fs::copy_file(source + "/samples/sample.r7m", folder / "sample.r7m");
  const std::string typed = folder / "Typed.r7m", deleted = folder / "Deleted.r7m";
  const std::string script =
      "wait-window \"sample - Talvane Pictavo\" 60\n"
      "wait-gone Splash 30\n"
      "click 1139 190 13\n"
      "move 1406 190 40\n"
      "dblclick 1406 190 40\n"
      "wait-window \"Photo Configuration\"\n"
      "click 1304 222 14\n"
      "click 1258\n"
      "dblclick 1208 " +
      std::string(kCaptionCentre) +
      "\n"
      "type Hello\n"
      "key Enter\n"
      "click 1\n"
      "wait-gone \"Photo Configuration\"\n"
      "wait-window \"sample - Talvane Pictavo\"\n" +
      pictavo::test::SaveAsSteps(typed, "Typed - Talvane Pictavo") +
      "move 1406 190 40\n"
      "dblclick 1406 190 40\n"
      "wait-window \"Photo Configuration\"\n"
      // The focus on the page's tabs, then the text's menu and Escape.
      "click 1304 222 14\n"
      "rclick 1208 " +
      std::string(kCaptionCentre) +
      "\n"
      "key Escape\n"
      "key Delete\n"
      "click 1\n"
      "wait-gone \"Photo Configuration\"\n"
      "wait-window \"Typed - Talvane Pictavo\"\n" +
      pictavo::test::SaveAsSteps(deleted, "Deleted - Talvane Pictavo") + "command 32791\n";
  const pid_t child =
      StartProgram(folder.Path(), {(folder / "sample.r7m")}, script, {}, {"PICTAVO_DESKTOP=1024x768"});
  ASSERT_EQ(WaitForExit(child), 0);
  EXPECT_EQ(Read(typed).slide, std::vector<std::string>({"Hello"}));
  EXPECT_TRUE(Read(deleted).slide.empty());
}
