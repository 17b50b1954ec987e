// The shared helpers: the cleaning of paths and file names, the product title and file-dialog
// record size, pictures of the resource module, file sizes and the common-controls version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Thread.h"
#include "platform/res/ResourceModule.h"
#include "platform/res/Resources.h"
#include "platform/user/Controls.h"
#include "platform/user/Hooks.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "services/UIHelpers.h"
#include "tests/platform/kernel/FileTestSupport.h"
#include "tests/support/BusyShare.h"
#include "tests/support/ModalSteps.h"

namespace {

std::string Sanitized(std::string path, BOOL absolute, int* length = nullptr, size_t buffer = 4096) {
  std::vector<char> text(std::max(buffer, path.size() + 1), '\0');
  std::memcpy(text.data(), path.c_str(), path.size() + 1);
  const int result = SanitizePath(text.data(), '_', absolute, buffer);
  if (length != nullptr) *length = result;
  return text.data();
}

TEST(SanitizePath, Cases) {
  struct Case {
    const char* path;
    BOOL absolute;
    const char* result;
  };
  const Case cases[] = {
      {"a*b?c\"d<e>f|g", FALSE, "a_b_c_d_e_f_g"},
      {"C:/photos:old/a.jpg", FALSE, "C:/photos_old/a.jpg"},  // a colon at index 1 stays, others go
      {"/home/x:y/z", FALSE, "/home/x_y/z"},
      {"/home//pictures///a", FALSE, "/home_/pictures__/a"},  // doubled separators
      {"//server/share/a", FALSE, "//server/share/a"},        // except at the start
      {"a\tb\x19"
       "c\x1a"
       "d\x1f",
       FALSE,
       "a_b_c\x1a"
       "d\x1f"},                                // codes 1 to 25 only
      {"photos/a.jpg", TRUE, "/photos/a.jpg"},  // relative: from the root
      {"/home/a.jpg", TRUE, "/home/a.jpg"},     // already from the root
      {"//server/a.jpg", TRUE, "//server/a.jpg"},
      {"C:/a.jpg", TRUE, "C:/a.jpg"},
      {"Fotos/Geburtstag \xC3\xBC.jpg", TRUE, "/Fotos/Geburtstag \xC3\xBC.jpg"},  // multibyte text untouched
      {"", FALSE, ""},
  };
  for (const Case& c : cases) {
    int length = -1;
    EXPECT_EQ(Sanitized(c.path, c.absolute, &length), c.result) << c.path;
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.result))) << c.path;
  }
  EXPECT_EQ(SanitizePath(nullptr, '_', TRUE), 0);
}

// A `\` in a typed folder is a separator only where the folder does not exist as typed but does
// so; a Linux folder whose name holds one is that folder, and a folder still to be made keeps the
// name typed.
TEST(SanitizePath, ABackslashSeparatesOnlyWhereTheFolderSaysSo) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "vids\\2026");
  std::filesystem::create_directories(dir / "photos/2025");
  struct Case {
    std::string typed;
    BOOL absolute;
    std::string result;
  };
  const Case kCases[] = {
      {dir / "vids\\2026", TRUE, dir / "vids\\2026"},     // one folder of that name
      {dir / "photos\\2025", TRUE, dir / "photos/2025"},  // only the slashed one exists
      {dir / "vids\\2027", FALSE, dir / "vids\\2027"},    // to be made: as typed
      {dir.Path() + "\\photos\\2025", FALSE, dir / "photos/2025"},
      {"\\no such folder\\a", TRUE, "/\\no such folder\\a"},  // a name, made from the root
  };
  for (const Case& c : kCases) {
    int length = -1;
    EXPECT_EQ(Sanitized(c.typed, c.absolute, &length), c.result) << c.typed;
    EXPECT_EQ(length, static_cast<int>(c.result.size())) << c.typed;
  }
}

// A folder the user chose is used as it is named, a desktop's network mount included; only the
// folders still to be made below it are cleaned, and a colon in them is kept where the disk takes
// it ("Trip: Rome" on a Linux disk). A share made for Windows refuses it (as an SMB share's FUSE
// client answers, EIO), and there it is replaced.
TEST(SanitizedPath, AFolderThatExistsIsUsedAsItIs) {
  ScratchDir dir;
  const std::string trip = dir / "out/Trip: Rome";
  const std::string share = dir / "gvfs/smb-share:server=nas,share=photos/out";
  std::filesystem::create_directories(trip);
  std::filesystem::create_directories(share);
  struct Case {
    std::string chosen;
    BOOL absolute;
    std::string used;
  };
  const Case kCases[] = {
      {trip, TRUE, trip},
      {trip + "/", FALSE, trip},
      {share, TRUE, share},
      {share + "/New: *Part*", TRUE, share + "/New: _Part_"},  // made here: cleaned but the colon
      {trip + "/a/b?", FALSE, trip + "/a/b_"},
      {dir / "out/Trip? Rome", FALSE, dir / "out/Trip_ Rome"},
      {dir / "out/Trip: Milan", FALSE, dir / "out/Trip: Milan"},
      {dir / "out/new/Day: 1", TRUE, dir / "out/new/Day: 1"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(std::string(SanitizedPath(CString(c.chosen.c_str()), '_', c.absolute).View()), c.used)
        << c.chosen;
  pictavo::test::BusyShare windows(false, pictavo::test::BusyShare::WindowsNames::kIo);
  ASSERT_TRUE(windows.Mounted());
  EXPECT_EQ(std::string(SanitizedPath(CString((windows / "Trip: Rome").c_str()), '_', TRUE).View()),
            windows / "Trip_ Rome");
  // Nothing tried for the colon is left on the share.
  EXPECT_TRUE(std::filesystem::is_empty(windows.OnServer("")));
}

TEST(SanitizePath, TheRootIsAddedOnlyWhenTheBufferHasRoom) {
  const std::string fits(258, 'a');  // 258 + root + NUL = 260
  const std::string longer(259, 'a');
  EXPECT_EQ(Sanitized(fits, TRUE, nullptr, MAX_PATH), "/" + fits);
  EXPECT_EQ(Sanitized(longer, TRUE, nullptr, MAX_PATH), longer);
}

TEST(SanitizeFileName, Cases) {
  struct Case {
    const char* name;
    const char* result;
  };
  const Case cases[] = {
      {"a/b:c.jpg", "a_b_c.jpg"},
      {"x\ty.jpg", "x_y.jpg"},
      {"a*?\"<>|\\b", "a_______b"},
      {"\x01\x19\x1a\x1f", "__\x1a\x1f"},
      {"Caf\xC3\xA9 \xE5\x90\x8D.jpg", "Caf\xC3\xA9 \xE5\x90\x8D.jpg"},
      {"plain name.r7m", "plain name.r7m"},
  };
  for (const Case& c : cases) {
    char text[64] = {};
    std::strcpy(text, c.name);
    SanitizeFileName(text, '_');
    EXPECT_STREQ(text, c.result) << c.name;
  }
  SanitizeFileName(nullptr, '_');
}

TEST(UIHelpers, FixedAnswers) {
  EXPECT_EQ(GetProductTitle(), CString("Talvane Pictavo"));
  EXPECT_EQ(GetOpenFileNameSize(), 88u);
  EXPECT_EQ(GetComCtlVersion(), 0x40000);
  EXPECT_EQ(GetExeFolderPath(), CString(pictavo::ExecutableFolder()));
}

TEST(UIHelpers, FileSizes) {
  ScratchDir folder;
  WriteWholeFile(folder / "a.bin", std::string(1234, 'x'));
  EXPECT_EQ(GetFileSizeSafe((folder / "a.bin").c_str(), 0), 1234u);
  EXPECT_EQ(GetFileSizeSafe((folder / "missing.bin").c_str(), 1), 0u);
}

// --- Pictures of the resource module ---------------------------------------------------------------

struct SeenBox {
  std::string text;
  std::string caption;
};
std::vector<SeenBox> g_boxes;
HHOOK g_hook = nullptr;
std::optional<pictavo::test::AnsweredWindows> g_answered;  // each box answered ends in time

// Answers every message box as soon as it becomes active, noting what it said.
LRESULT CALLBACK AnswerBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    char text[256] = {}, caption[256] = {};
    GetWindowText(GetDlgItem(box, pictavo::user::kMessageBoxTextId), text, sizeof text);
    GetWindowText(box, caption, sizeof caption);
    g_boxes.push_back({text, caption});
    PostMessage(box, WM_COMMAND, IDOK, 0);
    if (g_answered) g_answered->Answered(box, IDOK);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

class ResourceBitmapTest : public ::testing::Test {
 protected:
  ResourceBitmapTest() {
    g_boxes.clear();
    g_answered.emplace();
    g_hook = SetWindowsHookEx(WH_CBT, AnswerBoxes, nullptr, GetCurrentThreadId());
  }
  ~ResourceBitmapTest() override {
    UnhookWindowsHookEx(g_hook);
    g_answered.reset();
    const char* bin = std::getenv("PICTAVO_BIN_DIR");
    pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  }
  static CSize SizeOf(CBitmap& bitmap) {
    BITMAP info{};
    bitmap.GetBitmap(&info);
    return CSize(info.bmWidth, info.bmHeight);
  }
};

TEST_F(ResourceBitmapTest, ProductPictureAndTvFrame) {
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  // The module's files are sound and hold both pictures.
  HMODULE module = LoadLibrary(RESOURCE_DLL_NAME);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(pictavo::res::ResourceErrors(module).empty());
  EXPECT_NE(FindResource(module, MAKEINTRESOURCE(101), RT_BITMAP), nullptr);
  EXPECT_NE(FindResource(module, MAKEINTRESOURCE(102), RT_BITMAP), nullptr);
  FreeLibrary(module);

  struct Case {
    UINT id;
    CSize size;
  };
  const Case cases[] = {
      {101, {480, 300}}, {102, {320, 240}}, {0x70065, {480, 300}}};  // only the low 16 bits count
  for (const Case& c : cases) {
    CBitmap bitmap;
    ASSERT_EQ(LoadResourceBitmap(&bitmap, c.id), 1) << c.id;
    EXPECT_EQ(SizeOf(bitmap), c.size) << c.id;
  }
  // A bitmap in place of another: the old one is let go.
  CBitmap bitmap;
  ASSERT_EQ(LoadResourceBitmap(&bitmap, 101), 1);
  ASSERT_EQ(LoadResourceBitmap(&bitmap, 102), 1);
  EXPECT_EQ(SizeOf(bitmap), CSize(320, 240));
  // A missing bitmap fails quietly and leaves the object as it was.
  EXPECT_EQ(LoadResourceBitmap(&bitmap, 9999), 0);
  EXPECT_EQ(SizeOf(bitmap), CSize(320, 240));
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ResourceBitmapTest, AMissingModuleSaysSoAtEveryCall) {
  ScratchDir empty;
  pictavo::res::SetResourceRoot(empty.Path());
  CBitmap bitmap;
  EXPECT_EQ(LoadResourceBitmap(&bitmap, 101), 0);
  EXPECT_EQ(LoadResourceBitmap(&bitmap, 101), 0);
  EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
  ASSERT_EQ(g_boxes.size(), 2u);
  for (const SeenBox& box : g_boxes) {
    EXPECT_EQ(box.text, "Couldn't load qvnres.dll");
    EXPECT_EQ(box.caption, "Error");
  }
}

}  // namespace
