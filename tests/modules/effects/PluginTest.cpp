// Transition plug-ins: found in a program folder's Transition folder, loaded with LoadLibrary,
// asked for their transitions through the exported entry, and unloaded again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "EffectsFixtures.h"
#include "modules/effects/TransitionPlugins.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Library.h"
#include "platform/kernel/Module.h"

using namespace effectstest;
namespace fs = std::filesystem;

namespace {

// A set PICTAVO_BIN_DIR wins over the folder of the running executable. Only an unset variable
// takes the fallback; one set to an empty string is used as it is.
std::string BinFolder() {
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  return bin != nullptr ? bin : pictavo::ExecutableFolder();
}

std::string BuiltPlugin() {
  return BinFolder() + "/Transition/Extras.so";
}

// A program folder of its own, removed afterwards.
struct ProgramFolder {
  // The process id keeps test processes that run at the same time apart. Tests in one process
  // share the path, so one ProgramFolder must be gone before the next is made.
  fs::path root = fs::temp_directory_path() / ("pictavo-plugins-" + std::to_string(::getpid()));
  ProgramFolder() { fs::create_directories(root); }
  ~ProgramFolder() {
    // The overload taking an error code reports a failed removal instead of throwing, which would
    // end the process from inside a destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

// A null module means the load failed; a module with no factories means the entry was not found.
// Nothing here frees the module: the caller does, and must not call the factories afterwards, as
// their code lives in it.
struct PluginTransitions {
  HMODULE module = nullptr;
  std::vector<TransitionEntryFactory> factories;
};

// What the program does with one plug-in file.
PluginTransitions LoadPlugin(const std::string& file) {
  PluginTransitions plugin;
  plugin.module = LoadLibrary(file.c_str());
  if (plugin.module == nullptr) return plugin;
  auto entry = reinterpret_cast<TransitionLibInfoProc>(GetProcAddress(plugin.module, kTransitionPluginEntry));
  // The module stays loaded and is handed back, so the caller still has to free it.
  if (entry == nullptr) return plugin;
  _tagTransitionLibInfo info{};
  // The entry is called twice: with a null array it only returns the count, then it fills the
  // array. It is given no capacity, so the vector must have its full size before the second call.
  plugin.factories.resize(static_cast<size_t>(entry(&info, nullptr)));
  entry(&info, plugin.factories.data());
  return plugin;
}

}  // namespace

TEST(TransitionPlugins, TheBuiltPluginLiesInTheProgramsTransitionFolder) {
  const auto plugins = pictavo::effects::FindTransitionPlugins(BinFolder());
  EXPECT_NE(std::find(plugins.begin(), plugins.end(), BuiltPlugin()), plugins.end()) << BuiltPlugin();
}

TEST(TransitionPlugins, LoadCallAndFree) {
  HMODULE module = LoadLibrary(BuiltPlugin().c_str());
  ASSERT_NE(module, nullptr) << pictavo::kernel::LibraryErrorText();
  auto entry = reinterpret_cast<TransitionLibInfoProc>(GetProcAddress(module, kTransitionPluginEntry));
  ASSERT_NE(entry, nullptr);
  _tagTransitionLibInfo info{};
  const int count = entry(&info, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(info.dwAbiVersion, kTransitionAbiVersion);
  EXPECT_STREQ(info.szLibName, "Extras");
  std::vector<TransitionEntryFactory> factories(static_cast<size_t>(count));
  EXPECT_EQ(entry(&info, factories.data()), count);

  // The plug-in's transitions behave like the built-in ones; their frames come back through
  // our StepIt, their pixels from the plug-in's code.
  CxImage from = Pattern(30, 20, 0);
  CxImage to = Pattern(30, 20, 1);
  std::set<std::string> names;
  for (TransitionEntryFactory factory : factories) {
    // The object runs code from the plug-in, so it has to be destroyed before FreeLibrary; here it
    // goes at the end of each turn of the loop.
    std::unique_ptr<CTransition> transition(factory());
    ASSERT_NE(transition, nullptr);
    const std::string name = NameOf(*transition);
    names.insert(name);
    // Built-in transitions use their list position as the tag, so tags from 1000 up keep the two
    // kinds apart.
    EXPECT_GE(transition->GetBitmapTag(), 1000) << name;
    transition->SetTransWorkParam(WorkParam(30, 20, 7, RGB(9, 9, 9)));
    transition->SetImages(&from, &to);
    // Every frame moves on from the one before, from the outgoing picture to the incoming one.
    CxImage wideFrom = Pattern(160, 120, 0), wideTo = Pattern(160, 120, 1);
    for (const int frames : {7, 25}) {
      transition->SetTransWorkParam(WorkParam(160, 120, frames, RGB(9, 9, 9)));
      transition->SetImages(&wideFrom, &wideTo);
      EXPECT_EQ(HeldFrames(*transition, wideFrom, wideTo, frames), std::vector<int>{})
          << name << ", " << frames;
    }
    // Back to the small pictures after the wide runs, as the comparisons below are against them.
    transition->SetTransWorkParam(WorkParam(30, 20, 7, RGB(9, 9, 9)));
    transition->SetImages(&from, &to);
    // Frame 3 of 7 is at (3 + 1) / (7 + 1), exactly half way. It is copied because StepIt composes
    // into the transition's own frame, and the repeat below would otherwise be compared with
    // itself.
    CxImage middle(*transition->StepIt(3));
    EXPECT_FALSE(SamePixels(middle, from)) << name;
    EXPECT_FALSE(SamePixels(middle, to)) << name;
    EXPECT_TRUE(SamePixels(middle, *transition->StepIt(3))) << name;
  }
  EXPECT_EQ(names, (std::set<std::string>{"Interlace", "Colour Fade", "Shutter"}));
  // The file loaded is Extras.so, yet asking for Extras.dll must find it: the lookup does not hang
  // on the extension.
  EXPECT_EQ(pictavo::kernel::FindLoadedLibrary("Extras.dll"), module);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(pictavo::kernel::FindLoadedLibrary("Extras.so"), nullptr);
  // One load allows one free, so the same handle is refused the second time.
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(TransitionPlugins, AFolderOfPlugins) {
  ProgramFolder program;
  const fs::path folder = program.root / "transition";  // the program names it "Transition"
  fs::create_directories(folder);
  // The upper-case extension, like the lower-case folder name, must be matched without regard to
  // case.
  fs::copy_file(BuiltPlugin(), folder / "A.SO");
  fs::copy_file(BuiltPlugin(), folder / "B.so");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // search.
  std::ofstream(folder / "Broken.dll") << "not a shared object";
  std::ofstream(folder / "notes.txt") << "not a plug-in";
  // The maths library serves as a real shared object that lacks the plug-in entry; its module
  // gives the path to copy from.
  HMODULE maths = LoadLibrary("libm.so.6");
  ASSERT_NE(maths, nullptr);
  char mathsPath[4096] = {};
  ASSERT_GT(GetModuleFileName(maths, mathsPath, sizeof mathsPath), 0u);
  fs::copy_file(mathsPath, folder / "NoEntry.so");
  FreeLibrary(maths);

  const auto files = pictavo::effects::FindTransitionPlugins(program.root.string());
  std::vector<std::string> names;
  for (const std::string& file : files) names.push_back(fs::path(file).filename().string());
  // The search goes by extension and opens nothing to judge it: the broken file and the one
  // without an entry are listed, the text file is not. The comparison also fixes the order.
  EXPECT_EQ(names, (std::vector<std::string>{"A.SO", "B.so", "Broken.dll", "NoEntry.so"}));

  // Two copies of one plug-in load apart: each has its own module and factories, so the same
  // transition name in two groups (Interlace[A], Interlace[B]) stays two transitions.
  PluginTransitions a = LoadPlugin((folder / "A.SO").string());
  PluginTransitions b = LoadPlugin((folder / "B.so").string());
  ASSERT_NE(a.module, nullptr);
  ASSERT_NE(b.module, nullptr);
  EXPECT_NE(a.module, b.module);
  ASSERT_EQ(a.factories.size(), 3u);
  ASSERT_EQ(b.factories.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    // Equal names from different addresses show that each copy runs its own code.
    EXPECT_NE(a.factories[k], b.factories[k]);
    std::unique_ptr<CTransition> fromA(a.factories[k]());
    std::unique_ptr<CTransition> fromB(b.factories[k]());
    EXPECT_EQ(NameOf(*fromA), NameOf(*fromB));
  }

  // A file that is no shared object fails cleanly; one without the entry loads but offers none.
  EXPECT_EQ(LoadLibrary((folder / "Broken.dll").string().c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  PluginTransitions noEntry = LoadPlugin((folder / "NoEntry.so").string());
  ASSERT_NE(noEntry.module, nullptr);
  EXPECT_TRUE(noEntry.factories.empty());
  // This error was left by GetProcAddress inside LoadPlugin, so no call that sets the last error
  // may come between.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  for (HMODULE module : {a.module, b.module, noEntry.module}) EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(pictavo::kernel::FindLoadedLibrary("A.dll"), nullptr);
  EXPECT_EQ(pictavo::kernel::FindLoadedLibrary("B"), nullptr);
}

TEST(TransitionPlugins, MissingFolderOrLibrary) {
  ProgramFolder program;
  // The root exists but has no Transition folder, which gives an empty list and not a failure.
  EXPECT_TRUE(pictavo::effects::FindTransitionPlugins(program.root.string()).empty());
  const std::string missing = (program.root / "Transition" / "Gone.so").string();
  EXPECT_EQ(LoadLibrary(missing.c_str()), nullptr);
  // A missing file has its own error, distinct from the ERROR_BAD_EXE_FORMAT of one that exists
  // but cannot be loaded.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}
