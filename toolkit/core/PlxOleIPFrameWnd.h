// The toolkit's OLE in-place frames (server frames shown inside a container). There is no in-place
// activation on this desktop, so they behave as ordinary frames that embed the frame core, offer
// the frame hooks and, while active, stand as g_pTopLevelFrame for the toolkit's bars and menus.
#pragma once

#include "platform/mfc/OleFrames.h"
#include "toolkit/core/PlxFrameCore.h"

// The hook signatures use these types through pointers, so forward declarations are enough in the
// header. CPlxPopupMenu is not declared here and has to arrive through the two includes above.
class CDC;
class CPlxToolbarButton;
class CPlxToolbarMenuButton;
struct TOOLINFOA;

#ifndef HELP_CONTEXT
// WinHelp names this constant in a default argument, so it must be defined before the class macro
// is expanded below. The guard keeps a definition already supplied by a platform header.
#define HELP_CONTEXT 0x0001
#endif

// The most recently activated OLE in-place toolkit frame, or null; toolkit code asks it first.
extern CFrameWnd* g_pTopLevelFrame;

// Stamps out one complete frame class per MFC base, so both frames get the same hooks, fields and
// handlers without a common toolkit base class. The body is spliced into one line by the
// backslashes, so a comment inside must use the block form; a double slash would swallow the rest
// of the class. The hooks defined inline are defaults to override: TRUE lets a popup open or a
// menu tear off, FALSE reports that no image was drawn or no tip text supplied.
#define PLX_DECLARE_OLE_FRAME(ClassName, BaseName)                                                   \
  class ClassName : public BaseName {                                                                \
    DECLARE_DYNCREATE(ClassName)                                                                     \
                                                                                                     \
   public:                                                                                           \
    ClassName();                                                                                     \
    ~ClassName() override;                                                                           \
                                                                                                     \
    virtual BOOL OnBeforeShowPopupMenu(CPlxPopupMenu*) { return TRUE; }                              \
    virtual void OnClosePopupMenu(CPlxPopupMenu* pMenu);                                             \
    virtual BOOL OnDrawMenuImage(CDC*, const CPlxToolbarMenuButton*, const CRect&) { return FALSE; } \
    virtual BOOL GetToolbarButtonToolTipText(CPlxToolbarButton*, TOOLINFOA*) { return FALSE; }       \
    virtual BOOL GetToolbarToolTipText(CPlxToolbarButton*, CString&) { return FALSE; }               \
    virtual void OnDrawMenuLogo(CDC*, CPlxPopupMenu*, const CRect&) {}                               \
    virtual BOOL OnTearOffMenu(CPlxPopupMenu*, CControlBar*) { return TRUE; }                        \
    virtual BOOL OnShowCustomizePane(CPlxPopupMenu* pMenu, UINT uiToolbarResId);                     \
    virtual BOOL OnShowPopupMenu(CPlxPopupMenu* pMenu);                                              \
                                                                                                     \
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,    \
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;         \
    BOOL PreTranslateMessage(MSG* pMsg) override;                                                    \
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;                                           \
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);                                \
                                                                                                     \
    CPlxFrameCore m_Impl;                                                                            \
    BOOL m_bContextHelp = FALSE;                                                                     \
    HWND m_hwndLastTopLevelFrame = nullptr;                                                          \
                                                                                                     \
   protected:                                                                                        \
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);                               \
    afx_msg LRESULT OnToolbarCreateNew(WPARAM wParam, LPARAM lParam);                                \
    afx_msg LRESULT OnToolbarDelete(WPARAM wParam, LPARAM lParam);                                   \
    afx_msg void OnClose();                                                                          \
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);                          \
    afx_msg void OnDestroy();                                                                        \
    afx_msg void OnSize(UINT nType, int cx, int cy);                                                 \
    /* g_pTopLevelFrame goes back to the frame that held it before this one. */                      \
    void RestoreTopLevelFrame();                                                                     \
    DECLARE_MESSAGE_MAP()                                                                            \
  };

// Each expansion needs its own out-of-line members, IMPLEMENT_DYNCREATE and message map in a
// source file. A hook or field added to the macro reaches both classes, and a new non-inline
// member must be defined for both. The two are siblings as far as the toolkit goes: a
// CPlxOleDocIPFrameWnd is not a CPlxOleIPFrameWnd, so a runtime class test for one does not match
// the other. The macro body ends with its own semicolon, so none follows here.
PLX_DECLARE_OLE_FRAME(CPlxOleIPFrameWnd, COleIPFrameWnd)
PLX_DECLARE_OLE_FRAME(CPlxOleDocIPFrameWnd, COleDocIPFrameWnd)

#undef PLX_DECLARE_OLE_FRAME
