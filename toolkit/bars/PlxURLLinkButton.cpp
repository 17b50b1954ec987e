#include "toolkit/bars/PlxURLLinkButton.h"

#include "modules/log/Log.h"
#include "platform/shellapi/ShellExecute.h"
#include "platform/shellapi/WebAddress.h"
#include "platform/user/Metrics.h"

IMPLEMENT_DYNAMIC(CPlxURLLinkButton, CPlxButton)

BEGIN_MESSAGE_MAP(CPlxURLLinkButton, CPlxButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CPlxURLLinkButton::CPlxURLLinkButton() = default;

CString CPlxURLLinkButton::GetTarget() const {
  CString strTarget = m_strURL;
  if (strTarget.IsEmpty()) GetWindowText(strTarget);
  return m_strPrefix + strTarget;
}

BOOL CPlxURLLinkButton::OnClicked() {
  if (!IsWindowEnabled()) return TRUE;
  if (m_bPassClickToParent) {
    m_bHover = m_bHighlighted = FALSE;
    Invalidate();
    UpdateWindow();
    return FALSE;
  }

  BeginWaitCursor();
  const CString strTarget = GetTarget();
  // A link opens a page or a mail, never a program the shell would find by a bare name.
  const bool web = pictavo::shell::IsWebAddress(strTarget.View(), pictavo::shell::WebSchemes::kWebOrMail);
  const auto nResult =
      web ? reinterpret_cast<INT_PTR>(::ShellExecute(nullptr, nullptr, strTarget, nullptr, nullptr, SW_HIDE))
          : INT_PTR{SE_ERR_NOASSOC};
  m_bHover = m_bHighlighted = FALSE;
  Invalidate();
  UpdateWindow();
  EndWaitCursor();
  // The user clicked and nothing opened: say so rather than leave the click unanswered.
  if (nResult <= 32) {
    ::MessageBeep(static_cast<UINT>(-1));
    if (web)
      WriteErrorLog("Link %s could not be opened (%d)", static_cast<LPCTSTR>(strTarget),
                    static_cast<int>(nResult));
    else
      WriteErrorLog("Link %s is no web or mail address and was not opened", static_cast<LPCTSTR>(strTarget));
  }
  return TRUE;
}
