// CPlxSizingControlBar's profile: its three sizes, the expanded and rolled states and the active
// tab of its tab window, under "<path>-SCBar-<id>" in the application profile. What comes back is
// checked: sizes stay between the bar's minimum and its maximum (and the screen; docked, two
// thirds of the frame), a roll state outside the frame's codes and a tab the tab window does not
// have are ignored.
#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

#include "platform/mfc/WinApp.h"
#include "platform/user/Metrics.h"
#include "toolkit/bars/PlxMiniDockFrameWnd.h"
#include "toolkit/core/PlxRegistry.h"
#include "toolkit/core/PlxSizingControlBar.h"
#include "toolkit/core/PlxViewRoom.h"
#include "toolkit/customize/PlxTabWnd.h"

namespace {

constexpr int kLastRollState = 5;  // the mini frame's roll codes run from 0 to 5
// What a missing entry reads as: no stored length is this.
constexpr int kNotStored = std::numeric_limits<int>::min();

// A stored length within [minimum, maximum (when positive), screen].
int ClampStored(int stored, int minimum, int maximum, int screen) {
  if (maximum > 0) stored = std::min(stored, maximum);
  if (screen > 0) stored = std::min(stored, screen);
  return std::max(stored, minimum);
}

}  // namespace

CString CPlxSizingControlBar::GetStateSection(LPCTSTR lpszProfileName) const {
  // Sized to the text: a long profile name never cuts or overruns the section.
  CString section;
  section.Format("%s-SCBar-%d", static_cast<LPCTSTR>(PlxGetRegPath(m_strRegSection, lpszProfileName)),
                 GetDlgCtrlID());
  return section;
}

void CPlxSizingControlBar::LoadState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  const CString section = GetStateSection(lpszProfileName);
  const int screenX = ::GetSystemMetrics(SM_CXVIRTUALSCREEN) > 0 ? ::GetSystemMetrics(SM_CXVIRTUALSCREEN)
                                                                 : ::GetSystemMetrics(SM_CXSCREEN);
  const int screenY = ::GetSystemMetrics(SM_CYVIRTUALSCREEN) > 0 ? ::GetSystemMetrics(SM_CYVIRTUALSCREEN)
                                                                 : ::GetSystemMetrics(SM_CYSCREEN);
  auto load = [&](LPCTSTR entry, LONG& value, bool across) {
    const int stored = static_cast<int>(app->GetProfileInt(section, entry, value));
    value = across ? ClampStored(stored, m_szMin.cx, m_szMax.cx, screenX)
                   : ClampStored(stored, m_szMin.cy, m_szMax.cy, screenY);
  };
  load("sizeHorzCX", m_szHorz.cx, true);
  load("sizeHorzCY", m_szHorz.cy, false);
  load("sizeVertCX", m_szVert.cx, true);
  load("sizeVertCY", m_szVert.cy, false);
  // Docked, a stored size leaves a third of the frame to the view: a height saved in a taller
  // frame would push the view, and the bar's own splitter, out of this one. What the other bars
  // take is counted once the sizes are in.
  const auto stored = [&](LPCTSTR entry) {
    return static_cast<int>(app->GetProfileInt(section, entry, kNotStored)) != kNotStored;
  };
  CFrameWnd* frame = GetDockingFrame();
  if (frame != nullptr && frame->GetSafeHwnd() != nullptr) {
    CRect client;
    frame->GetClientRect(client);
    if (client.Height() > 0 && stored("sizeHorzCY"))
      m_szHorz.cy = std::max(m_szMin.cy, std::min(m_szHorz.cy, client.Height() * 2 / 3));
    if (client.Width() > 0 && stored("sizeVertCX"))
      m_szVert.cx = std::max(m_szMin.cx, std::min(m_szVert.cx, client.Width() * 2 / 3));
  }
  load("sizeFloatCX", m_szFloat.cx, true);
  load("sizeFloatCY", m_szFloat.cy, false);

  if (app->GetProfileInt(section, "Expanded", 0) != 0 && !m_bMaximized) ToggleExpand(TRUE);
  m_bRolled = app->GetProfileInt(section, "RolledFloat", m_bRolled) != 0;
  const int rollState =
      static_cast<int>(app->GetProfileInt(section, "RolledFloatDynamicState", m_nRollState));
  if (rollState >= 0 && rollState <= kLastRollState) m_nRollState = rollState;
  if (m_nRollState == 2 || m_nRollState == 4) m_bRolled = TRUE;
  // A floating bar's frame shows what the bar now holds.
  if (m_nRollState != 0)
    if (auto* mini =
            dynamic_cast<CPlxMiniDockFrameWnd*>(m_pDockBar != nullptr ? m_pDockBar->GetParent() : nullptr)) {
      mini->m_bRolled = m_bRolled;
      mini->m_nRollState = m_nRollState;
    }

  if (m_bSaveActiveTab)
    if (CPlxTabWnd* tabs = GetTabWnd()) {
      const int tab = static_cast<int>(app->GetProfileInt(section, "ActiveTab", 0));
      if (tab >= 0 && tab < tabs->GetTabsNum()) tabs->SetActiveTab(tab);
    }
  if (frame != nullptr) FitDockedBarsToView(frame);
}

BOOL CPlxSizingControlBar::FitDockedBarsToView(CFrameWnd* pFrame) {
  if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr) return FALSE;
  BOOL cut = FALSE;
  const CObList& every = GetAllSizingBars();
  for (const BOOL across : {TRUE, FALSE}) {
    // The layout asked for the view's room shares the rows out as it goes: the sizes stay as the
    // bars had them, only what is lacking is taken below.
    std::vector<std::tuple<CPlxSizingControlBar*, CSize, CSize>> kept;
    for (POSITION pos = every.GetHeadPosition(); pos != nullptr;) {
      auto* bar = static_cast<CPlxSizingControlBar*>(every.GetNext(pos));
      kept.emplace_back(bar, bar->m_szHorz, bar->m_szVert);
    }
    const int lacking = -PlxViewSpare(pFrame, across);
    for (auto& [bar, horz, vert] : kept) {
      bar->m_szHorz = horz;
      bar->m_szVert = vert;
      bar->m_bParentSizing = FALSE;
    }
    if (lacking <= 0) continue;
    // The rows of sizing bars that take from this length: bars on the left and right take width,
    // bars along the top and bottom height. A row shares one thickness.
    struct Row {
      std::vector<CPlxSizingControlBar*> bars;
      int thickness = 0, minimum = 0;
    };
    std::vector<Row> rows;
    const CObList& all = GetAllSizingBars();
    for (POSITION pos = all.GetHeadPosition(); pos != nullptr;) {
      auto* bar = static_cast<CPlxSizingControlBar*>(all.GetNext(pos));
      if (bar->GetDockingFrame() != pFrame || bar->m_pDockBar == nullptr || !bar->IsVisible() ||
          (across ? !bar->IsVertDocked() : !bar->IsHorzDocked()))
        continue;
      Row row;
      bar->GetRowSizingBars(row.bars);
      if (row.bars.empty() || row.bars.front() != bar) continue;  // each row once, by its first bar
      const BOOL horz = !across;
      for (CPlxSizingControlBar* member : row.bars) {
        row.thickness =
            std::max(row.thickness, member->ThicknessOf(horz ? member->m_szHorz : member->m_szVert, horz));
        row.minimum = std::max(row.minimum, member->ThicknessOf(member->m_szMin, horz));
      }
      rows.push_back(std::move(row));
    }
    if (rows.empty()) continue;
    // The thickest rows give first: every row is cut to one cap, low enough to free what is
    // lacking, or to its own minimum.
    const auto freed = [&](int cap) {
      int sum = 0;
      for (const Row& row : rows) sum += std::max(0, row.thickness - std::max(cap, row.minimum));
      return sum;
    };
    int cap = 0;
    for (const Row& row : rows) cap = std::max(cap, row.thickness);
    while (cap > 0 && freed(cap) < lacking) --cap;
    for (const Row& row : rows) {
      const int thickness = std::min(row.thickness, std::max(cap, row.minimum));
      cut |= thickness < row.thickness;
      for (CPlxSizingControlBar* member : row.bars) {
        const BOOL horz = !across;
        member->ThicknessOf(horz ? member->m_szHorz : member->m_szVert, horz) = thickness;
      }
    }
  }
  return cut;
}

void CPlxSizingControlBar::SaveState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  const CString section = GetStateSection(lpszProfileName);
  // An expanded bar stores the size it returns to.
  const CSize horz = m_bMaximized && IsHorzDocked() ? m_szOld : m_szHorz;
  const CSize vert = m_bMaximized && IsVertDocked() ? m_szOld : m_szVert;
  app->WriteProfileInt(section, "sizeHorzCX", horz.cx);
  app->WriteProfileInt(section, "sizeHorzCY", horz.cy);
  app->WriteProfileInt(section, "sizeVertCX", vert.cx);
  app->WriteProfileInt(section, "sizeVertCY", vert.cy);
  app->WriteProfileInt(section, "sizeFloatCX", m_szFloat.cx);
  app->WriteProfileInt(section, "sizeFloatCY", m_szFloat.cy);
  app->WriteProfileInt(section, "Expanded", m_bMaximized);
  if (m_nRollState != 0) {
    app->WriteProfileInt(section, "RolledFloat", m_bRolled);
    app->WriteProfileInt(section, "RolledFloatDynamicState", m_nRollState);
  }
  if (m_bSaveActiveTab)
    if (CPlxTabWnd* tabs = GetTabWnd()) app->WriteProfileInt(section, "ActiveTab", tabs->GetActiveTab());
}
