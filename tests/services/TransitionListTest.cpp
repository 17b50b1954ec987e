// The transition list: the built-in set first (entry 0 the cut), then the plug-ins of the
// program folder's Transition folder, each named "Name[Group]", with an icon cut from the icon
// strip and registered with the data model in list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "modules/data/DVDImage.h"
#include "modules/effects/BuiltInTransitions.h"
#include "modules/log/Log.h"
#include "platform/base/ErrorCodes.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Module.h"
#include "services/TransitionList.h"
#include "tests/platform/kernel/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

// The variable wins whenever it is set; the folder of the test program stands in when it is not.
std::string EnvFolder(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : pictavo::ExecutableFolder();
}

std::string BuiltPlugin() {
  return EnvFolder("PICTAVO_BIN_DIR") + "/Transition/Extras.so";
}

std::string CommittedStrip() {
  return EnvFolder("PICTAVO_SOURCE_DIR") + "/data/images/trans_icon.bmp";
}

// The pixels of a bitmap, top row first, 0x00RRGGBB.
std::vector<uint32_t> Pixels(HBITMAP bitmap, int& width, int& height) {
  // The negative height asks for rows from the top down, and 32-bit rows need no padding, so pixel
  // (x, y) is at y * width + x.
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  width = info.bmWidth;
  height = info.bmHeight;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = width;
  header.bmiHeader.biHeight = -height;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &header, DIB_RGB_COLORS);
  DeleteDC(dc);
  // The fourth byte of a 32-bit pixel carries no colour and may differ between bitmaps of the same
  // picture; clearing it lets whole vectors be compared.
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// Copies one icon-sized cell, row by row, in the order Pixels uses, so the result compares
// directly with an icon's pixels. There is no range check: the caller must name a cell within the
// strip.
std::vector<uint32_t> Cell(const std::vector<uint32_t>& strip, int stripWidth, int column, int row) {
  std::vector<uint32_t> cell;
  for (int y = 0; y < TRANSITION_ICON_HEIGHT; ++y)
    for (int x = 0; x < TRANSITION_ICON_WIDTH; ++x)
      cell.push_back(strip[static_cast<size_t>(row * TRANSITION_ICON_HEIGHT + y) * stripWidth +
                           column * TRANSITION_ICON_WIDTH + x]);
  return cell;
}

// Takes the names as they are at the call; a later load or unload does not change the copy.
std::vector<std::string> ListNames() {
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < GetTransitionList()->GetSize(); ++i)
    names.emplace_back((*GetTransitionList())[i]->strName);
  return names;
}

// Compares exactly, case included, unlike FindTransitionFactory, and gives -1 for a name not in
// the list.
int IndexOf(const std::string& name) {
  const std::vector<std::string> names = ListNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// A program folder of its own with the icon strip; the list and the data model's copy of it
// are empty before and after each test.
class TransitionListTest : public ::testing::Test {
 protected:
  // The list and the name cache outlive a single test, so entries left by an earlier one would
  // shift the indices checked here. They are two stores, and each is emptied by its own call.
  TransitionListTest() {
    fs::create_directories(program / "images");
    fs::copy_file(CommittedStrip(), program / "images/trans_icon.bmp");
    UnloadTransitions();
    CDVDImage::ClearTransIDCache();
  }
  // This body runs before the member program is destroyed, so the plug-ins are unloaded ahead of
  // their folder object.
  ~TransitionListTest() override {
    UnloadTransitions();
    CDVDImage::ClearTransIDCache();
  }
  // The file name matters: without its extension it becomes the group, so the same plug-in copied
  // as A.so gives "Interlace[A]". Call this before LoadTransitionPlugins, which reads the folder.
  void AddPlugin(const std::string& name) {
    fs::create_directories(program / "Transition");
    fs::copy_file(BuiltPlugin(), program / ("Transition/" + name));
  }
  // Also the list index of the first plug-in entry, since the built-ins come first.
  int BuiltInCount() const { return static_cast<int>(pictavo::effects::BuiltInTransitions().size()); }

  ScratchDir program;
};

TEST_F(TransitionListTest, BuiltInSetInItsOwnOrderWithTheCutFirst) {
  EXPECT_EQ(LoadBuiltInTransitions(program.Path().c_str()), 1);
  const auto builtIns = pictavo::effects::BuiltInTransitions();
  ASSERT_EQ(GetTransitionList()->GetSize(), static_cast<INT_PTR>(builtIns.size()));
  EXPECT_EQ(ListNames().front(), "None[TransitionLib]");
  for (size_t i = 0; i < builtIns.size(); ++i) {
    const std::string name = std::string(builtIns[i].name) + "[TransitionLib]";
    EXPECT_EQ(ListNames()[i], name);
    // Built-in entries belong to no loaded module; a plug-in's entry carries the handle of its
    // own.
    EXPECT_EQ((*GetTransitionList())[static_cast<INT_PTR>(i)]->hModule, nullptr);
    // The data model knows the same names in the same order, with the icon tags.
    EXPECT_EQ(CDVDImage::GetTransID(name.c_str(), 0), static_cast<int>(i)) << name;
    // The second argument picks the answer: 0 asks for the place in the list, 1 for the icon tag.
    // They are equal for built-ins but differ for plug-ins, as with "Shutter[Extras]" further
    // down.
    EXPECT_EQ(CDVDImage::GetTransID(name.c_str(), 1), static_cast<int>(i)) << name;
  }
  EXPECT_EQ(CDVDImage::GetTransCount(), static_cast<int>(builtIns.size()));
}

TEST_F(TransitionListTest, EachEntryShowsTheStripCellOfItsTag) {
  AddPlugin("Extras.so");
  LoadBuiltInTransitions(program.Path().c_str());
  ASSERT_EQ(LoadTransitionPlugins(program.Path().c_str()), 1);
  HBITMAP stripBitmap =
      static_cast<HBITMAP>(LoadImage(nullptr, CommittedStrip().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(stripBitmap, nullptr);
  int stripWidth = 0, stripHeight = 0;
  const std::vector<uint32_t> strip = Pixels(stripBitmap, stripWidth, stripHeight);
  DeleteObject(stripBitmap);
  // Whole cells across times whole cells down; a partial cell at an edge is dropped by the integer
  // division.
  const int cells = stripWidth / TRANSITION_ICON_WIDTH * (stripHeight / TRANSITION_ICON_HEIGHT);

  std::vector<std::vector<uint32_t>> pluginIcons;
  for (INT_PTR i = 0; i < GetTransitionList()->GetSize(); ++i) {
    const _tagTransitionEntry* entry = (*GetTransitionList())[i];
    ASSERT_NE(entry->hIcon, nullptr) << entry->strName.GetString();
    int width = 0, height = 0;
    const std::vector<uint32_t> icon = Pixels(entry->hIcon, width, height);
    EXPECT_EQ(width, TRANSITION_ICON_WIDTH);
    EXPECT_EQ(height, TRANSITION_ICON_HEIGHT);
    if (i < BuiltInCount()) {
      // Stops the test before Cell could read past the strip's pixels.
      ASSERT_LT(i, cells);
      EXPECT_EQ(icon, Cell(strip, stripWidth, static_cast<int>(i), 0)) << entry->strName.GetString();
      continue;
    }
    // Plug-in tags (1000 and up) lie past the strip: their own picture, never "None"'s (cell 0),
    // so that a slide without a transition can be told on the timeline.
    EXPECT_NE(icon, Cell(strip, stripWidth, 0, 0)) << entry->strName.GetString();
    // If as many pixels equal the first one as there are pixels, the icon is a single colour.
    EXPECT_NE(std::count(icon.begin(), icon.end(), icon.front()), static_cast<long>(icon.size()))
        << entry->strName.GetString() << " is blank";
    // Each icon is compared with those collected before it, which covers every pair once: 0 + 1 +
    // 2 comparisons for three icons.
    for (const std::vector<uint32_t>& other : pluginIcons)
      EXPECT_NE(icon, other) << entry->strName.GetString();
    pluginIcons.push_back(icon);
  }
  // Shows that the plug-in branch above was reached for all three transitions and not skipped by a
  // short list.
  EXPECT_EQ(pluginIcons.size(), 3u);
}

TEST_F(TransitionListTest, PluginsFollowTheBuiltInsUnderTheirFileName) {
  AddPlugin("Extras.so");
  LoadBuiltInTransitions(program.Path().c_str());
  EXPECT_EQ(LoadTransitionPlugins(program.Path().c_str()), 1);

  const std::vector<std::string> names = ListNames();
  // The size must hold before the names are split at BuiltInCount(), or the iterators could run
  // past the end.
  ASSERT_EQ(static_cast<int>(names.size()), BuiltInCount() + 3);
  const std::vector<std::string> plugins(names.begin() + BuiltInCount(), names.end());
  EXPECT_EQ(plugins,
            (std::vector<std::string>{"Interlace[Extras]", "Colour Fade[Extras]", "Shutter[Extras]"}));
  ASSERT_EQ(g_transitionModules.GetSize(), 1);
  EXPECT_EQ((*GetTransitionList())[BuiltInCount()]->hModule, g_transitionModules[0]);
  // Shutter is the plug-in's third transition: two places after its first in the list, and tag
  // 1002 when counting from 1000.
  EXPECT_EQ(CDVDImage::GetTransID("Shutter[Extras]", 0), BuiltInCount() + 2);
  EXPECT_EQ(CDVDImage::GetTransID("Shutter[Extras]", 1), 1002);

  // The entry's factory makes working transitions of the loaded plug-in.
  std::unique_ptr<CTransition> made(FindTransitionFactory("Colour Fade[Extras]")());
  // The object is the caller's to delete. It goes at the end of the test body, before the
  // fixture's destructor unloads the plug-in whose code it runs.
  ASSERT_NE(made, nullptr);
  char name[100] = {};
  made->GetName(name, sizeof name);
  EXPECT_STREQ(name, "Colour Fade");
}

TEST_F(TransitionListTest, TheSameNameInTwoPluginsStaysTwoTransitions) {
  // Both files are copies of one plug-in, so names, contents and exports are the same and just the
  // file name tells them apart.
  AddPlugin("A.so");
  AddPlugin("B.so");
  LoadBuiltInTransitions(program.Path().c_str());
  LoadTransitionPlugins(program.Path().c_str());

  ASSERT_EQ(g_transitionModules.GetSize(), 2);
  // Two handles mean that the second copy was loaded as a module of its own and not taken for the
  // first.
  EXPECT_NE(g_transitionModules[0], g_transitionModules[1]);
  const int a = IndexOf("Interlace[A]");
  const int b = IndexOf("Interlace[B]");
  ASSERT_GE(a, BuiltInCount());
  ASSERT_GT(b, a);
  EXPECT_NE(FindTransitionFactory("Interlace[A]"), FindTransitionFactory("Interlace[B]"));
  // The look-up ignores case but still tells the groups apart: "interlace[b]" finds B's factory,
  // not A's.
  EXPECT_EQ(FindTransitionFactory("interlace[b]"), (*GetTransitionList())[b]->pfnFactory);
  EXPECT_EQ(CDVDImage::GetTransID("Interlace[A]", 0), a);
  EXPECT_EQ(CDVDImage::GetTransID("Interlace[B]", 0), b);
  EXPECT_EQ(StripTransitionGroup("Interlace[A]"), StripTransitionGroup("Interlace[B]"));
  // The pickers show the twins apart by their group; a name of its own shows no group.
  EXPECT_EQ(TransitionShownName("Interlace[A]"), CString("Interlace (A)"));
  // Outer blanks go, while the letters stay as typed: the small "i" is kept though the list says
  // "Interlace".
  EXPECT_EQ(TransitionShownName(" interlace[B] "), CString("interlace (B)"));
  // No other entry shares the first one's bare name, so it is shown without a group.
  EXPECT_EQ(TransitionShownName((*GetTransitionList())[0]->strName),
            StripTransitionGroup((*GetTransitionList())[0]->strName));
}

TEST_F(TransitionListTest, APluginIsRefusedOnlyForAForeignVersion) {
  struct Case {
    const char* file;
    bool loaded;
  };
  // A plug-in reporting version zero is still accepted; a foreign version is what keeps one out.
  const Case kCases[] = {{"ExtrasZeroVersion.so", true}, {"ExtrasForeignVersion.so", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    // Unload before the files are removed, and in each round: a module left from the first case
    // would be counted in the second, which expects none.
    UnloadTransitions();
    fs::remove_all(program / "Transition");
    fs::create_directories(program / "Transition");
    fs::copy_file(EnvFolder("PICTAVO_BIN_DIR") + "/test-plugins/" + c.file,
                  program / ("Transition/" + std::string(c.file)));
    LoadTransitionPlugins(program.Path().c_str());
    EXPECT_EQ(g_transitionModules.GetSize(), c.loaded ? 1 : 0);
  }
}

TEST_F(TransitionListTest, FilesThatAreNoPluginAddNothing) {
  fs::create_directories(program / "Transition");
  // The stream is a temporary, so the file is written and closed by the end of this statement.
  std::ofstream(program / "Transition/Broken.dll") << "not a shared object";
  // The maths library is a sound shared object that loads without error but has no plug-in entry,
  // which tests a later step than Broken.dll does.
  HMODULE maths = LoadLibrary("libm.so.6");
  ASSERT_NE(maths, nullptr);
  char mathsPath[4096] = {};
  ASSERT_GT(GetModuleFileName(maths, mathsPath, sizeof mathsPath), 0u);
  // Under a name of its own the copy can be looked for below without meeting the system's libm.
  fs::copy_file(mathsPath, program / "Transition/NoEntry.so");
  FreeLibrary(maths);
  const std::string log = program / "zel.log";
  // The log has to be open before the plug-ins are loaded, as the load error is what is read back.
  ASSERT_TRUE(OpenLogFile(log.c_str()));

  LoadBuiltInTransitions(program.Path().c_str());
  // The result is 1 although no plug-in was taken, so it does not count modules; the size of
  // g_transitionModules does.
  EXPECT_EQ(LoadTransitionPlugins(program.Path().c_str()), 1);
  EXPECT_EQ(GetTransitionList()->GetSize(), BuiltInCount());
  EXPECT_EQ(g_transitionModules.GetSize(), 0);
  EXPECT_EQ(pictavo::kernel::FindLoadedLibrary("NoEntry.so"), nullptr)
      << "a module without the entry is unloaded";
  // Lines still held in memory would be missing from the file read next.
  pictavo::log::Flush();
  const std::string expected = "Load DLL " + (program / "Transition/Broken.dll") +
                               " Error! ErrNo=" + std::to_string(ERROR_BAD_EXE_FORMAT);
  EXPECT_NE(ReadWholeFile(log).find(expected), std::string::npos) << ReadWholeFile(log);
}

TEST_F(TransitionListTest, LoadingAgainGivesTheSameListAndUnloadingEmptiesIt) {
  AddPlugin("Extras.so");
  // The second round starts with a filled list, and each round loads the plug-ins twice. Neither
  // may add entries: three from the plug-in and one module remain.
  for (int round = 0; round < 2; ++round) {
    LoadBuiltInTransitions(program.Path().c_str());
    LoadTransitionPlugins(program.Path().c_str());
    LoadTransitionPlugins(program.Path().c_str());
    EXPECT_EQ(GetTransitionList()->GetSize(), BuiltInCount() + 3) << "round " << round;
    EXPECT_EQ(g_transitionModules.GetSize(), 1);
  }
  UnloadTransitions();
  EXPECT_EQ(GetTransitionList()->GetSize(), 0);
  EXPECT_EQ(g_transitionModules.GetSize(), 0);
  // The library is gone from the process, so the repeated loads left no reference behind that
  // would keep it there.
  EXPECT_EQ(pictavo::kernel::FindLoadedLibrary("Extras.so"), nullptr);
}

TEST_F(TransitionListTest, WithoutIconStripEntriesHaveNoIcon) {
  // The fixture has already copied the strip, so it must go before the entries are made.
  fs::remove(program / "images/trans_icon.bmp");
  CBitmap strip;
  EXPECT_EQ(LoadTransitionIconStrip(strip, program.Path().c_str()), 0);
  EXPECT_EQ(strip.GetSafeHandle(), nullptr);
  LoadBuiltInTransitions(program.Path().c_str());
  // A missing strip costs the entries their icons but not their place in the list.
  ASSERT_EQ(GetTransitionList()->GetSize(), BuiltInCount());
  for (INT_PTR i = 0; i < GetTransitionList()->GetSize(); ++i)
    EXPECT_EQ((*GetTransitionList())[i]->hIcon, nullptr);
  EXPECT_EQ(LoadTransitionPlugins(""), 0);
}

TEST_F(TransitionListTest, LookUpByDisplayName) {
  LoadBuiltInTransitions(program.Path().c_str());
  // Entry 1 is Fade, the first after the cut; its factory is the expected answer for the spellings
  // below.
  const TransitionEntryFactory fade = (*GetTransitionList())[1]->pfnFactory;
  struct Case {
    const char* name;
    TransitionEntryFactory found;
  };
  // Case and outer blanks are ignored, but the group is part of the key: "Fade" alone finds
  // nothing, nor does Fade under another group.
  const Case cases[] = {
      {"Fade[TransitionLib]", fade},
      {"  fade[transitionlib]  ", fade},
      {"FADE[TRANSITIONLIB]", fade},
      {"Fade", nullptr},
      {"Fade[Extras]", nullptr},
      {"", nullptr},
      {"   ", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindTransitionFactory(c.name), c.found) << (c.name ? c.name : "(null)");

  CTransitionFactoryArray factories;
  factories.Add(nullptr);  // emptied first
  EXPECT_EQ(GetTransitionFactories(0, factories), 1);
  // Equal sizes also prove that the null added beforehand is gone; otherwise there would be one
  // factory too many.
  ASSERT_EQ(factories.GetSize(), GetTransitionList()->GetSize());
  for (INT_PTR i = 0; i < factories.GetSize(); ++i)
    EXPECT_EQ(factories[i], (*GetTransitionList())[i]->pfnFactory);
}

TEST(TransitionNames, StripTheGroup) {
  struct Case {
    const char* display;
    const char* name;
  };
  // Just the last bracketed group is cut, so "Wipe[A][B]" keeps "[A]". Blanks are trimmed outside
  // the text and also before the bracket, and a name that is nothing but a group becomes empty.
  const Case cases[] = {
      {"Fade[TransitionLib]", "Fade"},
      {"  Fade [TransitionLib] ", "Fade"},
      {"Wipe[A][B]", "Wipe[A]"},
      {"  Plain  ", "Plain"},
      {"[Group]", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripTransitionGroup(c.display), CString(c.name)) << c.display;
}

// A strip of 10 x 2 cells, each a colour of its own: cell k is column k % 10 of row k / 10.
TEST(TransitionIcons, CellsAreCountedRowByRow) {
  const int columns = 10, rows = 2;
  std::vector<uint32_t> pixels(static_cast<size_t>(columns * TRANSITION_ICON_WIDTH) * rows *
                               TRANSITION_ICON_HEIGHT);
  // Each step adds 1 to all three channels, so cell 13 is 0x1D2D3D. The last cell, 19, is
  // 0x233343, so no channel runs over into the next.
  auto colourOf = [](int cell) { return static_cast<uint32_t>(0x102030 + cell * 0x010101); };
  // The divisions turn a pixel into its cell: one in the second row of cells and the fourth column
  // gives 1 * 10 + 3 = 13.
  for (int y = 0; y < rows * TRANSITION_ICON_HEIGHT; ++y)
    for (int x = 0; x < columns * TRANSITION_ICON_WIDTH; ++x)
      pixels[static_cast<size_t>(y) * columns * TRANSITION_ICON_WIDTH + x] =
          colourOf(y / TRANSITION_ICON_HEIGHT * columns + x / TRANSITION_ICON_WIDTH);
  CBitmap strip;
  ASSERT_TRUE(strip.CreateBitmap(columns * TRANSITION_ICON_WIDTH, rows * TRANSITION_ICON_HEIGHT, 1, 32,
                                 pixels.data()));

  struct Case {
    int tag;
    int cell;
  };
  // Tags 0 to 19 have a cell each; 20 and above, and negative ones, fall back to cell 0.
  // MakeTransitionIcon does this for tag 1000 too, so the different pictures of listed plug-ins do
  // not come from this strip look-up.
  const Case cases[] = {{0, 0}, {3, 3}, {13, 13}, {19, 19}, {20, 0}, {1000, 0}, {-1, 0}, {-7, 0}};
  for (const Case& c : cases) {
    HBITMAP icon = MakeTransitionIcon(strip, c.tag);
    ASSERT_NE(icon, nullptr) << c.tag;
    int width = 0, height = 0;
    const std::vector<uint32_t> got = Pixels(icon, width, height);
    DeleteObject(icon);
    EXPECT_EQ(width, TRANSITION_ICON_WIDTH);
    EXPECT_EQ(height, TRANSITION_ICON_HEIGHT);
    // The expected vector takes its length from the icon itself, so a wrong size is caught by the
    // two checks above and not here.
    EXPECT_EQ(got, std::vector<uint32_t>(got.size(), colourOf(c.cell))) << "tag " << c.tag;
  }
}

TEST(TransitionIcons, StripsWithoutAWholeCellGiveNone) {
  const SIZE sizes[] = {{39, 30}, {400, 29}, {0, 0}};
  for (const SIZE& size : sizes) {
    CBitmap strip;
    // For 0 x 0 no bitmap is made, which tests a strip without a handle. The other two have one
    // but no whole cell; their pixels are left unset, as the size alone decides.
    if (size.cx > 0) ASSERT_TRUE(strip.CreateBitmap(size.cx, size.cy, 1, 32, nullptr));
    EXPECT_EQ(MakeTransitionIcon(strip, 0), nullptr) << size.cx << " x " << size.cy;
  }
}

}  // namespace
