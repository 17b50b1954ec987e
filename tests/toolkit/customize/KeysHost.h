// The host of the keyboard, menu, mouse and options page tests: an MDI frame with a menu bar and
// two toolbars, a document template with its own menu and accelerators, two context menus, two
// kinds of view for the mouse page, and a customize sheet over them. The frame keeps the
// registered notifications the pages send it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/Document.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/MessageBox.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/toolkit/customize/CustomizeHost.h"
#include "toolkit/bars/PlxContextMenuManager.h"
#include "toolkit/bars/PlxMenuBar.h"
#include "toolkit/bars/PlxMenuTempStore.h"
#include "toolkit/bars/PlxPopupMenu.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxKeyboardManager.h"
#include "toolkit/core/PlxMDIFrameWnd.h"
#include "toolkit/core/PlxMenuGlyphs.h"
#include "toolkit/core/PlxMouseManager.h"
#include "toolkit/core/PlxVisualManager.h"
#include "toolkit/customize/PlxCustomizeSheet.h"

namespace keys_test {

// Resources of resources/test_keys.xml.
constexpr UINT kFrameRes = 16410;
constexpr UINT kPictureRes = 16411;
constexpr UINT kPhotoMenu = 16412;
constexpr UINT kTrackMenu = 16413;
constexpr UINT kNew = 16421, kOpen = 16422, kExit = 16423, kCopy = 16424, kPaste = 16425, kCustomize = 16426,
               kClose = 16427, kRotate = 16428, kDelete = 16429, kPlay = 16430, kStop = 16431;
constexpr int kGridView = 1, kAlbumView = 2;

// One registered message as the frame's WindowProc received it. The parameters are kept as raw
// values, so a pointer in lParam may no longer be valid when a test reads it.
struct Notice {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class CHostFrame : public CPlxMDIFrameWnd {
 public:
  CPlxMenuBar m_wndMenuBar;
  CPlxToolBar m_wndTools;
  CPlxToolBar m_wndPictures;
  std::vector<Notice> notices;
  std::vector<UINT> commands;
  // What the sender of PLX_WM_RESETMENU gets back; the other two recorded messages are answered
  // with 0.
  LRESULT resetMenuAnswer = 0;

  // Each comparison adds 0 or 1, so two reset-menu notices and one reset-keyboard notice give 2
  // for PLX_WM_RESETMENU.
  int Count(UINT message) const {
    int n = 0;
    for (const Notice& notice : notices) n += notice.message == message;
    return n;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The PLX_WM_ ids are 0 until they are registered, and WM_NULL is 0 too; without the first
    // test a WM_NULL could be recorded as a notice.
    if (message != 0 && (message == PLX_WM_RESETMENU || message == PLX_WM_RESETCONTEXTMENU ||
                         message == PLX_WM_RESETKEYBOARD)) {
      notices.push_back({message, wParam, lParam});
      return message == PLX_WM_RESETMENU ? resetMenuAnswer : 0;
    }
    // A zero lParam marks a command from a menu or an accelerator rather than from a control. It
    // is recorded and goes no further, so choosing kExit, for instance, leaves the frame open.
    if (message == WM_COMMAND && lParam == 0) {
      commands.push_back(LOWORD(wParam));
      return 0;
    }
    // The base class handles creation first, and the bars are added to the frame it set up. A
    // result of -1 makes the window creation fail, so no bars are made then.
    if (message == WM_CREATE) {
      const LRESULT result = CPlxMDIFrameWnd::WindowProc(message, wParam, lParam);
      if (result != -1) MakeBars();
      return result;
    }
    return CPlxMDIFrameWnd::WindowProc(message, wParam, lParam);
  }

  void MakeBars() {
    // Docking has to be enabled before the DockControlBar calls below.
    EnableDocking(CBRS_ALIGN_ANY);
    m_wndMenuBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC);
    // Built from the default menu only if Create left the bar without one. The frame's own menu is
    // then taken off, so that the menu does not show twice.
    if (m_wndMenuBar.GetMenu() == nullptr) m_wndMenuBar.CreateFromMenu(m_hMenuDefault, TRUE);
    ::SetMenu(m_hWnd, nullptr);
    m_wndMenuBar.SetDefaultMenuResId(kFrameRes);
    m_wndTools.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, 16440);
    m_wndTools.InsertButton(CPlxToolbarButton(kNew, -1, "New Show"));
    m_wndTools.InsertButton(CPlxToolbarButton(kOpen, -1, "Open"));
    m_wndTools.SetWindowText("Show");
    m_wndPictures.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, 16441);
    m_wndPictures.InsertButton(CPlxToolbarButton(kRotate, -1, "Rotate"));
    m_wndPictures.SetWindowText("Pictures");
    DockControlBar(&m_wndMenuBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_wndTools, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_wndPictures, AFX_IDW_DOCKBAR_TOP);
  }
};

// Answers every message box with g_answer as it opens and keeps its text.
inline std::vector<std::string> g_boxTexts;
// Each KeysHost sets this back to IDYES, so a test that wants another answer sets it after making
// the host.
inline WPARAM g_answer = IDYES;
inline HHOOK g_hook = nullptr;
inline std::optional<pictavo::test::AnsweredWindows> g_answered;  // each box answered ends in time

inline LRESULT CALLBACK AnswerBoxes(int code, WPARAM wParam, LPARAM lParam) {
  // On this code wParam is the window about to be activated. A window counts as a message box if
  // it has a child with the message text's id; others pass untouched.
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (HWND text = ::GetDlgItem(window, pictavo::user::kMessageBoxTextId)) {
      // Text beyond 511 characters is cut. The answer is posted, not sent, so the box handles it
      // from its message loop after this activation is over.
      char buffer[512] = {};
      ::GetWindowText(text, buffer, sizeof buffer);
      g_boxTexts.emplace_back(buffer);
      ::PostMessage(window, WM_COMMAND, g_answer, 0);
      if (g_answered) g_answered->Answered(window, g_answer);
    }
  }
  // A nonzero result would stop the activation, so the decision is left to the next hook.
  return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

// Everything one test needs; the sheet is made by Open.
class KeysHost {
 public:
  explicit KeysHost(BOOL withContextMenus = TRUE, BOOL withMouse = TRUE) {
    customize_test::StartDisplay();
    // The ids are process-wide, so only the first host registers them.
    if (PLX_WM_RESETMENU == 0) PlxRegisterToolbarMessages();
    CPlxPopupMenu::m_AnimationType = CPlxPopupMenu::NoAnimation;
    app = std::make_unique<CWinApp>("KeysTest");
    // These globals outlive a host; without the reset a test would see the previous one's box
    // texts and answer.
    g_boxTexts.clear();
    g_answer = IDYES;
    g_answered.emplace();
    // Limited to this thread, and installed before the frame exists so that boxes opened while it
    // loads are answered too.
    g_hook = ::SetWindowsHookEx(WH_CBT, AnswerBoxes, nullptr, ::GetCurrentThreadId());
    keyboard = std::make_unique<CPlxKeyboardManager>();
    if (withContextMenus) {
      contextMenus = std::make_unique<CPlxContextMenuManager>();
      contextMenus->AddMenu("Photo", kPhotoMenu);
      contextMenus->AddMenu("Track", kTrackMenu);
    }
    if (withMouse) {
      mouse = std::make_unique<CPlxMouseManager>();
      mouse->AddView(kGridView, "Grid");
      mouse->AddView(kAlbumView, "Album");
    }
    // With no runtime classes the template supplies resources but cannot create documents.
    pictures = new CMultiDocTemplate(kPictureRes, nullptr, nullptr, nullptr);
    app->AddDocTemplate(pictures);
    frame = new CHostFrame;
    // WM_CREATE arrives inside this call, so the bars exist when it returns.
    frame->LoadFrame(kFrameRes, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    frame->SetWindowPos(nullptr, 0, 0, 640, 420, SWP_NOZORDER);
    frame->RecalcLayout();
    app->m_pMainWnd = frame;
    pictavo::test::PumpPending();
  }
  ~KeysHost() {
    // Goes by the global and not by the sheet member, which would dangle if the sheet had already
    // closed and deleted itself.
    if (g_pActiveCustomizeSheet != nullptr && g_pActiveCustomizeSheet->GetSafeHwnd() != nullptr)
      g_pActiveCustomizeSheet->DestroyWindow();
    pictavo::test::PumpPending();
    // The frame object must outlive its window: the window goes first, the messages left over are
    // pumped, and only then is the object deleted.
    if (frame->GetSafeHwnd() != nullptr) frame->DestroyWindow();
    pictavo::test::PumpPending();
    delete frame;
    app->m_pMainWnd = nullptr;
    ::UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_answered.reset();
    // Reset by hand because members are destroyed only after this body, which would be too late
    // for the static clean-ups below.
    mouse.reset();
    contextMenus.reset();
    keyboard.reset();
    CPlxKeyboardManager::CleanUp();
    g_menuTempStore.CleanUp();
    CPlxMenuGlyphs::CleanUp();
    CPlxToolBar::CleanUpImages();
    CPlxVisualManager::DestroyInstance();
    // A static flag, cleared so that the next host does not start in customize mode.
    CPlxToolBar::m_bCustomizeMode = FALSE;
  }
  KeysHost(const KeysHost&) = delete;
  KeysHost& operator=(const KeysHost&) = delete;

  // The sheet, open, on the page of type T.
  template <class T>
  T* Open(T* (CPlxToolbarCustomize::*page)() const, UINT options = 0) {
    // Call Close before opening a second sheet, since this overwrites the pointer. On a null
    // result the sheet member stays set, and Close or the destructor still ends any window it has.
    sheet = new CPlxToolbarCustomize(frame, TRUE, options);
    if (!sheet->ShowModeless()) return nullptr;
    pictavo::test::PumpPending();
    // The page is asked for only once the sheet is shown and its messages are pumped.
    T* shown = (sheet->*page)();
    if (shown == nullptr || !sheet->SetActivePage(shown)) return nullptr;
    pictavo::test::PumpPending();
    return shown;
  }
  void Close() {
    if (sheet != nullptr && sheet->GetSafeHwnd() != nullptr) sheet->DestroyWindow();
    // The sheet deletes itself with its window, so the pointer is dropped at once; a second Close
    // then only pumps messages.
    sheet = nullptr;
    pictavo::test::PumpPending();
  }

  // Declared first and so destroyed last, after the managers and the frame are gone.
  std::unique_ptr<CWinApp> app;
  std::unique_ptr<CPlxKeyboardManager> keyboard;
  std::unique_ptr<CPlxContextMenuManager> contextMenus;
  std::unique_ptr<CPlxMouseManager> mouse;
  CMultiDocTemplate* pictures = nullptr;  // the application owns it
  CHostFrame* frame = nullptr;            // owned
  CPlxToolbarCustomize* sheet = nullptr;  // deletes itself with its window
};

}  // namespace keys_test
