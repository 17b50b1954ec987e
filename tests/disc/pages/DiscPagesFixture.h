// Fixtures of the disc page tests: an application object that records every message box the
// code under test asks for and answers it from the test's list, a maker's engine over a virtual
// recorder, and the headless display with the program's resources and language files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/burn/BurnEngine.h"
#include "modules/burn/VirtualDrive.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/kernel/Time.h"
#include "platform/mfc/WinApp.h"
#include "platform/res/ResourceModule.h"
#include "services/LanguageFile.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Snapshot.h"

namespace disctest {

using pictavo::burn::MediumKind;
using pictavo::burn::VirtualDrive;
using pictavo::burn::VirtualMedium;

struct Box {
  UINT id;  // the string id (help id); 0 for a text without one
  UINT type;
  std::string text;
};

// Answers message boxes instead of showing them: each box is recorded, then `answer` says which
// button the user pressed (IDCANCEL when it is not set).
class BoxRecorderApp : public CWinApp {
 public:
  BoxRecorderApp() : CWinApp("Talvane Pictavo") {}
  int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override {
    boxes.push_back({nIDPrompt, nType, lpszPrompt != nullptr ? lpszPrompt : ""});
    return answer ? answer(boxes.back(), static_cast<int>(boxes.size()) - 1) : IDCANCEL;
  }
  std::vector<Box> boxes;
  std::function<int(const Box&, int)> answer;
};

// The process's application object, made once on the test thread.
inline BoxRecorderApp& App() {
  static BoxRecorderApp* app = new BoxRecorderApp;
  return *app;
}

inline std::string SourceData() {
  return std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data";
}

inline void PrepareWindows() {
  App();
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  InitCommonControls();
  const char* bin = std::getenv("PICTAVO_BIN_DIR");
  pictavo::res::SetResourceRoot(std::string(bin ? bin : ".") + "/resources");
  // The pages and banners take their colours and pictures from the program's skin.
  g_skinMain.Load(SourceData().c_str(), "zel_en.xml", FALSE);
  GetSkinMinor()->Load(SourceData().c_str(), "zel_en.xml", FALSE);
}

inline void UseLanguageFiles() {
  pictavo::shell::SetLanguageRoot(SourceData());
}

inline VirtualMedium Medium(MediumKind kind, bool blank = true) {
  VirtualMedium m;
  m.kind = kind;
  m.blank = blank;
  if (!blank) m.usedSectors = 1000;
  return m;
}

// A maker's engine whose one recorder is a virtual drive in a scratch folder.
struct VirtualEngine {
  explicit VirtualEngine(const VirtualMedium& medium) {
    std::vector<std::unique_ptr<pictavo::burn::Drive>> drives;
    drives.push_back(std::make_unique<VirtualDrive>(scratch.Path(), medium));
    engine.UseDrives(std::move(drives));
  }
  VirtualDrive& Drive() { return *static_cast<VirtualDrive*>(engine.GetCurrentDevice()); }

  pictavo::test::ScratchDir scratch;
  CBurnEngine engine;
};

}  // namespace disctest

namespace disctest {

using pictavo::test::ModalSteps;

inline std::string ItemText(HWND dialog, int id) {
  return pictavo::user::WindowText(::GetDlgItem(dialog, id));
}
inline std::string ComboTextOf(HWND dialog, int id = 1243) {
  const HWND combo = ::GetDlgItem(dialog, id);
  const int selected = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  if (selected < 0) return "";
  char text[256] = {};
  ::SendMessage(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
  return text;
}
inline void Press(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}
// The dialog as a person sees it, as `name` in the snapshot folder.
inline void SnapshotDialog(HWND dialog, const char* name) {
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
  EXPECT_TRUE(pictavo::display::Headless()->SaveSnapshot(pictavo::test::SnapshotPath(name), dialog)) << name;
}

}  // namespace disctest
