// The toolkit's workspace state read back from the registry at start-up: a hive file holding the
// application's key, loaded by the workspace into a frame with toolbars, a sizing bar and user
// toolbars, and into the command, mouse, keyboard and user-tools managers.
//
// With PICTAVO_FUZZ_WRITE_SEED=FILE set, the target instead lays the frame out, gives every
// manager something to keep, saves the workspace and copies the hive to FILE: that is how the
// seeds in corpus/fuzz_workspace were made.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/display/Display.h"
#include "platform/res/ResourceModule.h"
#include "platform/user/User.h"
#include "toolkit/bars/PlxCommandManager.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/bars/PlxToolbarButton.h"
#include "toolkit/core/PlxFrameWnd.h"
#include "toolkit/core/PlxKeyboardManager.h"
#include "toolkit/core/PlxMouseManager.h"
#include "toolkit/core/PlxSizingControlBar.h"
#include "toolkit/core/PlxUserTools.h"
#include "toolkit/core/PlxWorkspace.h"

namespace {

constexpr UINT kTop = 1101, kLeft = 1102, kSizing = 0xEA00, kUser = 2000, kToolFirst = 3000;

class CFuzzWorkspace : public CPlxWorkspace {
 public:
  CFuzzWorkspace() {
    // In the registry (not an ini file), as the program keeps it.
    free(const_cast<char*>(m_pszRegistryKey));
    m_pszRegistryKey = strdup("PictavoFuzz");
    free(const_cast<char*>(m_pszProfileName));
    m_pszProfileName = strdup("Workspace");
  }
};

void PumpPending() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// What the managers below need while they are made: the display and the resource files.
struct Setup {
  Setup() {
    pictavo::fuzz::Scratch();
    if (!pictavo::display::Headless()) pictavo::display::Initialize();
    if (const char* source = std::getenv("PICTAVO_SOURCE_DIR"))
      pictavo::res::SetResourceRoot(std::string(source) + "/resources");
    if (PLX_WM_TOOLBARMENU == 0) PlxRegisterToolbarMessages();
  }
};

struct Process {
  Setup setup;
  CFuzzWorkspace workspace;
  CPlxMouseManager mouse;
  CPlxKeyboardManager keyboard;
  CPlxUserToolsManager tools{2999, kToolFirst, kToolFirst + 9};

  Process() {
    mouse.AddView(1, "Slides");
    mouse.AddView(2, "Albums");
  }
};

Process& TheProcess() {
  static Process* const process = new Process;  // lives as long as the windows may
  return *process;
}

// One start of the program: a frame with its bars as it makes them, before the state is read.
struct Frame {
  CPlxFrameWnd frame;
  CPlxToolBar top, left;
  CPlxSizingControlBar sizing;

  bool Make() {
    if (!frame.Create(nullptr, "Workspace", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480))) return false;
    frame.EnableDocking(CBRS_ALIGN_ANY);
    frame.m_Impl.EnableUserDefinedToolbars(kUser, kUser + 4);
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'S', 57603}, {FVIRTKEY, VK_F5, 32771}};
    frame.m_hAccelTable = CreateAcceleratorTable(keys, 2);
    for (auto [bar, id] : {std::pair{&top, kTop}, std::pair{&left, kLeft}}) {
      if (!bar->Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC, id)) return false;
      bar->InsertButton(CPlxToolbarButton(id * 10, -1, "A"));
      bar->InsertButton(CPlxToolbarButton(id * 10 + 1, -1, "B"));
      bar->EnableDocking(CBRS_ALIGN_ANY);
      frame.DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    }
    if (!sizing.Create("Sizing", &frame, CSize(120, 120), TRUE, kSizing, WS_CHILD | WS_VISIBLE | CBRS_TOP))
      return false;
    sizing.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&sizing, AFX_IDW_DOCKBAR_TOP);
    frame.RecalcLayout();
    PumpPending();
    return true;
  }
  ~Frame() {
    if (frame.GetSafeHwnd() != nullptr) frame.DestroyWindow();
    PumpPending();
  }
};

const std::string& HivePath() {
  static const std::string path = pictavo::fuzz::Scratch() + "/config/pictavo/current_user.reg";
  return path;
}

void WriteSeed(const char* target) {
  Process& process = TheProcess();
  Frame run;
  pictavo::fuzz::Check(run.Make(), "the frame cannot be made");
  run.frame.DockControlBar(&run.left, AFX_IDW_DOCKBAR_LEFT);
  run.frame.FloatControlBar(&run.top, CPoint(300, 320));
  run.frame.DockControlBar(&run.sizing, AFX_IDW_DOCKBAR_RIGHT);
  run.sizing.m_szVert = CSize(150, 300);
  if (CPlxToolBar* user = run.frame.m_Impl.CreateNewToolBar("Mine"))
    user->InsertButton(CPlxToolbarButton(57603, -1, "Save"));
  run.frame.RecalcLayout();
  PumpPending();
  GetCommandManager()->SetCmdImage(57603, 3, FALSE);
  GetCommandManager()->SetCmdImage(11010, 0, TRUE);
  process.mouse.SetCommandForDblClick(1, 57603);
  process.mouse.SetCommandForDblClick(2, 32771);
  if (CPlxUserTool* tool = process.tools.CreateNewTool()) tool->SetCommand("/bin/true");
  pictavo::fuzz::Check(process.workspace.SaveState(nullptr, &run.frame.m_Impl) == TRUE,
                       "the workspace does not save");
  std::filesystem::copy_file(HivePath(), target, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Process& process = TheProcess();
  if (const char* seed = std::getenv("PICTAVO_FUZZ_WRITE_SEED")) {
    static bool written = false;
    if (!written) WriteSeed(seed);
    written = true;
    return 0;
  }
  pictavo::fuzz::WriteInput("config/pictavo/current_user.reg", {data, size});
  Frame run;
  pictavo::fuzz::Check(run.Make(), "the frame cannot be made");
  pictavo::fuzz::Check(process.workspace.LoadState(nullptr, &run.frame.m_Impl) == TRUE,
                       "the workspace does not load");
  run.frame.RecalcLayout();
  PumpPending();
  return 0;
}
