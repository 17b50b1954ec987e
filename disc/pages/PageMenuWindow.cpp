// CPageMenu as a window: its option pages, layout, TV frame, template choice and the preview's
// remote control.
#include <algorithm>

#include "albums/AlbumMessages.h"
#include "disc/pages/DiscMenuContent.h"
#include "disc/pages/DiscMenuIds.h"
#include "disc/pages/DiscMenuRules.h"
#include "disc/pages/PageMenu.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/log/Log.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Time.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/shellapi/ShellExecute.h"
#include "platform/user/User.h"
#include "render/PreviewMessages.h"
#include "render/VideoPreviewContainer.h"
#include "services/EnvironmentChecks.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/ShellMessages.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "services/UIHelpers.h"

namespace rules = pictavo::disc::menu_rules;

namespace {

// Where the page's "browse for more templates" bar leads.
constexpr char kMoreTemplatesAddress[] = "https://www.talvane.example/pictavo/menu-templates";
constexpr UINT IDB_TV_FRAME = 102;
// The tab index is the meaning: 0 music, 1 background, 2 font, 3 navigator, 4 preview.
// OnTabSelChange and OnMenuTextSelected compare against these literals, so a new or moved tab in
// kTabs needs changes in both.
constexpr int kTabCount = 5;

// Walks the window tree depth first, each child before its own children. The messages are sent,
// not posted, so the whole tree has handled them on return. The next sibling is looked up from the
// child afterwards, so a handler must not destroy its own window.
void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessage(child, message, wParam, lParam);
    SendToDescendants(child, message, wParam, lParam);
  }
}

// The template's file name with its extension, as the project names it.
CString FileNameOf(const char* path) {
  // The view is built from the raw pointer, so path must be a non-null, terminated string; the
  // callers pass a template record's szXMLPath.
  return CString(pictavo::path::FileName(std::string_view(path)));
}

}  // namespace

IMPLEMENT_DYNCREATE(CPageMenu, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageMenu, CPropertyPage)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_LBN_SELCHANGE(IDC_MENU_TEMPLATE_LIST, OnTemplateListSelChange)
ON_MESSAGE(WM_MOVE_PAGE, OnMovePage)
ON_MESSAGE(WM_TV_ASPECT_CHANGED, OnTvAspectChanged)
ON_MESSAGE(WM_MENU_TAB_SELECTED, OnMenuTabSelected)
ON_MESSAGE(WM_PREVIEW_ENDED, OnPreviewEnded)
ON_MESSAGE(WM_PREVIEW_POSITION, OnPreviewPosition)
ON_MESSAGE(WM_PREVIEW_STARTING, OnPreviewStarting)
ON_MESSAGE(WM_MENU_PREVIEW_STOPPED, OnMenuPreviewStopped)
ON_MESSAGE(WM_MENU_OPTIONS_CHANGED, OnMenuOptionsChanged)
ON_MESSAGE(WM_MENU_TEXT_SELECTED, OnMenuTextSelected)
ON_MESSAGE(WM_PREPARE_PROJECT_SAVE, OnPrepareProjectSave)
ON_MESSAGE(WM_MOVIE_PREVIEW_FINISHED, OnMoviePreviewFinished)
ON_MESSAGE(WM_PREVIEW_VIDEO_ALBUM, OnPreviewVideoAlbum)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloadedMessage)
ON_MESSAGE(WM_BROWSE_TEMPLATE_BUTTON, OnBrowseTemplateButton)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CPageMenu::CPageMenu()
    : CPropertyPage(IDD_PAGE_MENU), m_pVideoPreview(std::make_unique<CVideoPreviewPage>(1)) {}

CPageMenu::~CPageMenu() = default;

// The leading :: reaches the global function; without it this override point would call itself for
// ever.
CDVDProject* CPageMenu::GetProject() {
  return ::GetProject();
}

// Folds the list box's negative results into -1. ScanTemplateFolder then attaches no data, and
// ScanMenuTemplates ignores a negative row when it selects.
int CPageMenu::AddTemplateRow(LPCTSTR lpszName) {
  const int row = m_templateList.AddString(lpszName);
  return row >= 0 ? row : -1;
}

// The row holds the same pointer that the scan put in g_menuTemplates, not a copy, so the record
// must outlive the row. OnTemplateSelChange and OnProjectReloaded read it back from here.
void CPageMenu::SetTemplateRowData(int nRow, DVDMenuTemplateInfo* pInfo) {
  m_templateList.SetItemDataPtr(nRow, pInfo);
}

int CPageMenu::GetTemplateRowCount() const {
  return m_templateList.GetCount();
}

// Setting the selection from code sends no LBN_SELCHANGE, so choosing a row during the scan does
// not load the template; OnInitDialog does that as a separate step.
void CPageMenu::SelectTemplateRow(int nRow) {
  m_templateList.SetCurSel(nRow);
}

void CPageMenu::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MENU_EDIT_VIEW, m_editView);
  DDX_Control(pDX, IDC_MENU_TEMPLATE_LIST, m_templateList);
  DDX_Control(pDX, IDC_MENU_TABS, m_tabStrip);
}

// The order matters: the base call binds the controls through DoDataExchange, the scan needs the
// bound list, and loading needs the template name that the scan may have replaced with the
// default. The child pages must exist before the first layout, which skips windows not yet
// created.
BOOL CPageMenu::OnInitDialog() {
  WriteLog("Choose Menu Page begin to initalize ...");
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PAGE_MENU);
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(GetSkinColor(SKIN_COLOR_MENU_PAGE));
  // Loaded with the window: a page object made only for its catalogue scan needs no resources.
  if (m_bmpTvFrame.GetSafeHandle() == nullptr && LoadResourceBitmap(&m_bmpTvFrame, IDB_TV_FRAME))
    m_bmpTvFrame.GetObject(sizeof m_bmTvFrame, &m_bmTvFrame);
  ScanMenuTemplates(this);
  WriteLog("DVD Menu Template Count: %d", m_templateList.GetCount());
  LoadMenuTemplate(nullptr);
  SetupTabs();
  m_pTabStrip = &m_tabStrip;
  m_pBrowseBar = GetSkinMinor()->m_pBrowseMenuTemplateButton;
  // The bar is shared through the skin, so it is attached only while it has no window. Otherwise
  // the pointer is cleared, which makes RecalcLayout reserve no room for it and keeps OnDestroy
  // from detaching a bar this page did not attach.
  if (m_pBrowseBar != nullptr && m_pBrowseBar->GetSafeHwnd() == nullptr &&
      m_pBrowseBar->SubclassDlgItem(IDC_MENU_BROWSE_TEMPLATES, this)) {
    m_pBrowseBar->SetNotifyMessage(m_hWnd, WM_BROWSE_TEMPLATE_BUTTON);
    m_pBrowseBar->EnableToolTip(1);
  } else {
    m_pBrowseBar = nullptr;
    if (CWnd* placeholder = GetDlgItem(IDC_MENU_BROWSE_TEMPLATES)) placeholder->ShowWindow(SW_HIDE);
  }
  UpdateData(FALSE);

  m_musicPage.Create(IDD_MENU_MUSIC, this);
  // The dialog number doubles as the child's control ID. OnPaint looks the pages up by these
  // numbers with GetDlgItem to keep its painting off them.
  m_musicPage.SetDlgCtrlID(IDD_MENU_MUSIC);
  m_backgroundPage.Create(IDD_MENU_BACKGROUND, this);
  m_backgroundPage.SetDlgCtrlID(IDD_MENU_BACKGROUND);
  m_previewPage.Create(IDD_MENU_PREVIEW, this);
  m_previewPage.SetDlgCtrlID(IDD_MENU_PREVIEW);
  m_menuPreview.Create(IDD_ALBUM_PREVIEW, this);
  m_menuPreview.SetDlgCtrlID(IDD_ALBUM_PREVIEW);
  // Publishes a pointer to a member of this page, so OnDestroy has to withdraw it before the page
  // goes away.
  GetWindowRegistry()->m_pMenuPreviewDlg = &m_menuPreview;
  m_fontPage.Create(IDD_MENU_FONT, this);
  m_fontPage.SetDlgCtrlID(IDD_MENU_FONT);
  m_navigator.Create(IDD_MENU_NAVIGATOR, this);
  m_navigator.SetDlgCtrlID(IDD_MENU_NAVIGATOR);
  m_pVideoPreview->Create(IDD_VIDEO_PREVIEW_PAGE, this);

  RecalcLayout();
  OnTabSelChange(4);
  m_editView.AttachFontPage(&m_fontPage);
  // Selecting tab 4 has just put the player in the TV area. These calls swap it back, so the page
  // opens with the editable menu above the preview pad until playback is asked for.
  Show(m_menuPreview, FALSE);
  Show(*m_pVideoPreview, FALSE);
  Show(m_editView, TRUE);
  WriteLog("Choose Menu Page finish to initalize ...");
  return TRUE;
}

// A null or empty path falls back to the project's template name. The project's content is handed
// over before ParseMenu, because the parse works from what the engine already holds.
void CPageMenu::LoadMenuTemplate(LPCTSTR lpszPath) {
  CString path = lpszPath != nullptr ? CString(lpszPath) : CString();
  if (path.IsEmpty()) {
    const std::string joined = pictavo::path::Join(
        pictavo::path::Join(std::string(GetProject()->Get_strExeFilePath().View()), "template"),
        // Only a file of the template folder, whatever the name holds.
        std::string(pictavo::path::FileName(GetProject()->GetMenuTemplateName().View())));
    path = CString(pictavo::path::ResolveNoCase(joined));
  }
  if (!g_dvdMenu.SetTemplateXMLFile(path))
    WriteErrorLog("DVD menu template %s: %s", path.GetString(), g_dvdMenu.GetTemplateError().GetString());
  // The engine reads no project: it is given what the menu shows of it.
  pictavo::disc::UpdateMenuContent(*GetProject());
  g_dvdMenu.SetStatus(0);
  {
    // The inner braces end the busy scope as soon as the parse returns, before the page is marked
    // as loaded.
    CMenuBusyScope busy;
    g_dvdMenu.ParseMenu(0);
  }
  m_bMenuLoaded = TRUE;
}

// Runs at start-up and again on a language change. Clearing the strip first makes it repeatable,
// and the captions are looked up on each run, so they follow the current language.
void CPageMenu::SetupTabs() {
  struct Tab {
    UINT caption, tip;
  };
  static constexpr Tab kTabs[kTabCount] = {{IDS_MENU_TAB_MUSIC, IDS_MENU_TAB_MUSIC_TIP},
                                           {IDS_MENU_TAB_IMAGES, IDS_MENU_TAB_IMAGES_TIP},
                                           {IDS_MENU_TAB_EDIT, IDS_MENU_TAB_EDIT_TIP},
                                           {IDS_MENU_TAB_NAVIGATOR, IDS_MENU_TAB_NAVIGATOR_TIP},
                                           {IDS_MENU_TAB_PREVIEW, IDS_MENU_TAB_PREVIEW_TIP}};
  m_tabStrip.SetSkin(g_skinMain.GetGeneralTabControl());
  m_tabStrip.RemoveAllTabs();
  for (const Tab& tab : kTabs) m_tabStrip.AddTab(LoadLangString(tab.caption), tab.tip);
  m_tabStrip.SetNotifyMessage(WM_MENU_TAB_SELECTED);
  m_tabStrip.RecalcTabs();
}

// The window test lets callers show or hide pages that are not created yet or are already
// destroyed.
void CPageMenu::Show(CWnd& wnd, BOOL bShow) {
  if (::IsWindow(wnd.GetSafeHwnd())) wnd.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Playback stops before the index is checked, so even an index out of range ends a running menu
// preview. For a valid tab one option page is shown and the rest hidden; tab 2, for example, shows
// the font page and the edit view, while tab 4 puts the player in the edit view's place.
void CPageMenu::OnTabSelChange(int nTab) {
  if (::IsWindow(m_menuPreview.GetSafeHwnd())) m_menuPreview.Stop();
  if (nTab < 0 || nTab >= kTabCount) return;
  m_tabStrip.SetCurSelNoWrap(nTab);
  const bool preview = nTab == 4;
  Show(*m_pVideoPreview, FALSE);
  Show(m_menuPreview, preview);
  Show(m_editView, !preview);
  Show(m_musicPage, nTab == 0);
  Show(m_backgroundPage, nTab == 1);
  Show(m_fontPage, nTab == 2);
  Show(m_navigator, nTab == 3);
  Show(m_previewPage, preview);
  if (preview) ResetPreviewButtons();
}

void CPageMenu::ShowPlayer() {
  Show(m_editView, FALSE);
  Show(*m_pVideoPreview, FALSE);
  Show(m_menuPreview, TRUE);
}

// One entry point for the pad's keys and for the players' end notices, which arrive through
// WM_PREVIEW_ENDED. Codes 1 to 4 move the menu focus, 5 activates it, 6 starts the menu preview, 7
// enters the menu, 8 stops and 9 to 17 play an album. The playing state is read once on entry, so
// it describes the moment before the code takes effect.
void CPageMenu::OnPreviewControlNotify(int nCode) {
  const BOOL playing = ::IsWindow(m_menuPreview.GetSafeHwnd()) && m_menuPreview.IsMenuPlaying();
  switch (nCode) {
    case 1:
    case 3:
      if (playing) {
        ShowPlayer();
        m_menuPreview.MenuFocusPrev();
      }
      return;
    case 2:
    case 4:
      if (playing) {
        ShowPlayer();
        m_menuPreview.MenuFocusNext();
      }
      return;
    case 5:
      if (IsDirectXReady() && playing) m_menuPreview.MenuActivateFocused();
      return;
    case 6:
      ShowPlayer();
      // The movie player shares the TV area with the menu preview, so it is stopped before the
      // menu starts.
      m_pVideoPreview->Stop();
      RefreshMenuButtons();
      if (IsDirectXReady()) m_menuPreview.StartMenuPreview();
      return;
    case 7:
      ShowPlayer();
      if (IsDirectXReady()) m_menuPreview.MenuEnter();
      return;
    // The common way back to editing: a template change, a project reload and a project save all
    // come through here too. Both players are stopped and the pad returns to its idle buttons.
    case 8:
      Show(m_menuPreview, FALSE);
      Show(*m_pVideoPreview, FALSE);
      Show(m_editView, TRUE);
      m_pVideoPreview->Stop();
      if (::IsWindow(m_menuPreview.GetSafeHwnd())) m_menuPreview.Stop();
      ResetPreviewButtons();
      return;
    case PREVIEW_ENDED_NATURAL: {
      ShowPlayer();
      if (!IsDirectXReady()) return;
      const _PROJECT_OPTIONS_DATA& options = *GetProject()->GetOptionsData();
      // The rule gets the album that just ended and answers with the next step. Its album is
      // stored whichever step it is, so a later natural end continues from there. A step that is
      // neither play nor menu starts nothing and leaves the player in view.
      const rules::AlbumEndStep step = rules::AfterAlbum(options.bUseDVDMenu, options.nPlaybackMode,
                                                         m_nCurrentAlbum, GetProject()->GetAlbumCount());
      m_nCurrentAlbum = step.album;
      if (step.kind == rules::AlbumEndStep::kPlay) {
        m_menuPreview.PlayAlbum(m_nCurrentAlbum);
      } else if (step.kind == rules::AlbumEndStep::kMenu) {
        RefreshMenuButtons();
        m_menuPreview.StartMenuPreview();
      }
      return;
    }
    default:
      // Code 9 is album 0 and code 17 album 8, so code 11 plays album 2. Storing the index
      // matters, since the natural end of playback works out the next album from it.
      if (nCode >= 9 && nCode <= 17) {
        if (playing) ShowPlayer();
        if (IsDirectXReady()) {
          m_nCurrentAlbum = nCode - 9;
          m_menuPreview.PlayAlbum(m_nCurrentAlbum);
        }
      }
      return;
  }
}

// Enables the whole pad, then disables the album keys that the current menu page has no entry for.
// With 3 albums the loop covers codes 12 to 17 and leaves 9 to 11 usable; with 9 it starts at 18
// and disables nothing.
void CPageMenu::RefreshMenuButtons() {
  CPreviewControl& control = m_previewPage.GetPreviewControl();
  if (!::IsWindow(control.GetSafeHwnd())) return;
  control.EnableAllButtons(FALSE);
  int albums = 0, previous = 0, next = 0;
  g_dvdMenu.GetCurrentPageData(albums, previous, next);
  for (int code = albums + 9; code <= 17; ++code) control.DisableButton(code, FALSE);
  control.Invalidate(TRUE);
}

// The idle state of the pad: only 6 and 7, the two keys that begin a menu preview, stay enabled.
void CPageMenu::ResetPreviewButtons() {
  CPreviewControl& control = m_previewPage.GetPreviewControl();
  if (!::IsWindow(control.GetSafeHwnd())) return;
  control.DisableAllButtons(FALSE);
  control.EnableButton(6, FALSE);
  control.EnableButton(7, FALSE);
  control.Invalidate(TRUE);
}

// Each font record is copied, changed in its flag alone and written back, so its other settings
// stay as they were. Every index below GetAlbumCount must yield an album, as the pointer is used
// directly.
void CPageMenu::ResetMenuFonts(CDVDProject& project) {
  _DiscMenuFont title = project.GetTitleFont();
  title.bUserDefined = 0;
  project.SetTitleFont(title);
  for (int i = 0; i < project.GetAlbumCount(); ++i) {
    CDVDAlbumBase* album = project.GetAlbum(i);
    _DiscMenuFont font = album->GetAlbumMenuFont();
    font.bUserDefined = 0;
    album->SetAlbumMenuFont(font);
  }
}

// Only a choice made by the user arrives here. Code that sets the row itself must call
// OnTemplateSelChange to load the template.
void CPageMenu::OnTemplateListSelChange() {
  OnTemplateSelChange();
}

void CPageMenu::OnTemplateSelChange() {
  const int row = m_templateList.GetCurSel();
  if (row == LB_ERR) return;
  ResetMenuFonts(*GetProject());
  auto* info = static_cast<DVDMenuTemplateInfo*>(m_templateList.GetItemDataPtr(row));
  // A failed data read gives LB_ERR, which is -1 and so a non-null pointer. Both tests are needed
  // before the record is touched.
  if (info == nullptr || m_templateList.GetItemData(row) == static_cast<DWORD_PTR>(LB_ERR)) return;
  // Picking the template that is already loaded ends here, so it neither reloads the menu nor
  // marks the project as changed.
  if (g_dvdMenu.GetXMLFile().CompareNoCase(info->szXMLPath) == 0) return;
  HCURSOR old = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
  m_editView.ClearSelection();
  // Goes through the pad's stop code, so no player is still running on the old menu while the
  // engine changes templates.
  OnPreviewControlNotify(8);
  g_dvdMenu.SetBasePath(CString(pictavo::path::FolderWithSeparator(std::string_view(info->szXMLPath))));
  pictavo::disc::UpdateMenuContent(*GetProject());
  {
    CMenuBusyScope busy;
    g_dvdMenu.ChangeTemplate(info->szXMLPath);
  }
  m_musicPage.Reload();
  // A focus index kept from the old template might have no counterpart in the new one, so it
  // starts again from 0.
  m_menuPreview.SetMenuFocus(0);
  // Only the file name is stored, without its folder. That is enough to find the template again,
  // because the scan lists each file name once and compares names without case.
  GetProject()->SetMenuTemplateName(FileNameOf(info->szXMLPath));
  GetProject()->Put_bDirty(TRUE);
  GetProject()->Put_bMenuEncodeDirty(TRUE);
  ResetPreviewButtons();
  Invalidate(TRUE);
  m_editView.Invalidate(TRUE);
  ::SetCursor(old);
}

// Posted rather than sent, so the pages react after the current handler has returned. The casts
// give the list one element type, and pages without a window are skipped.
void CPageMenu::PostToOptionPages(UINT nMessage) {
  for (CWnd* page : {static_cast<CWnd*>(&m_musicPage), static_cast<CWnd*>(&m_backgroundPage),
                     static_cast<CWnd*>(&m_fontPage), static_cast<CWnd*>(&m_previewPage),
                     static_cast<CWnd*>(&m_navigator)})
    if (::IsWindow(page->GetSafeHwnd())) page->PostMessage(nMessage, 0, 0);
}

// Playback is stopped first, by a sent message that has been handled on return. Then the list is
// searched for the project's template by file name. A miss falls back to the default template and
// writes its name into the project; if that is missing too, the engine keeps the template it has
// and only gets the new content.
void CPageMenu::OnProjectReloaded() {
  SendMessage(WM_PREVIEW_ENDED, 8, 0);
  CDVDProject* project = GetProject();
  const CString& wanted = project->GetMenuTemplateName();
  DVDMenuTemplateInfo* found = nullptr;
  int defaultRow = -1;
  CString lastName;
  for (int row = 0; row < m_templateList.GetCount(); ++row) {
    auto* info = static_cast<DVDMenuTemplateInfo*>(m_templateList.GetItemDataPtr(row));
    if (info == nullptr) continue;
    lastName = FileNameOf(info->szXMLPath);
    // Noted along the way so that a miss needs no second pass. The loop stops at the wanted
    // template, so this row may stay -1 then, which does no harm because it is read only after a
    // miss.
    if (defaultRow < 0 && lastName.CompareNoCase(kDefaultMenuTemplateName) == 0) defaultRow = row;
    if (lastName.CompareNoCase(wanted) == 0) {
      m_templateList.SetCurSel(row);
      found = info;
      break;
    }
  }
  if (found == nullptr) {
    // Logged before the fallback below replaces the project's name, since wanted may refer to that
    // same string.
    WriteErrorLog("Can not found DVD Menu Template: %s", wanted.GetString());
    if (defaultRow < 0) {
      WriteErrorLog("Can not found default DVD Menu Template: %s, Last Template: %s",
                    kDefaultMenuTemplateName, lastName.GetString());
    } else {
      m_templateList.SetCurSel(defaultRow);
      found = static_cast<DVDMenuTemplateInfo*>(m_templateList.GetItemDataPtr(defaultRow));
      project->SetMenuTemplateName(kDefaultMenuTemplateName);
    }
  }
  if (found != nullptr) {
    g_dvdMenu.SetBasePath(CString(pictavo::path::FolderWithSeparator(std::string_view(found->szXMLPath))));
    LoadMenuTemplate(found->szXMLPath);
  }
  // LoadMenuTemplate has already done this when a template was found; the call here covers the
  // case where none was.
  pictavo::disc::UpdateMenuContent(*project);
  g_dvdMenu.ProjectDataChanged();
  m_editView.ClearSelection();
  m_editView.Invalidate(TRUE);
  PostToOptionPages(WM_PROJECT_RELOADED);
}

// Gives the rectangle in this page's client coordinates, the ones MoveWindow and the painting use.
// A control that does not exist leaves the rectangle as constructed.
CRect CPageMenu::ControlRect(UINT nID) {
  CRect rect;
  if (CWnd* control = GetDlgItem(nID)) {
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
  }
  return rect;
}

// Works from the right and bottom edges inwards, while the tops of the list and the TV area and
// the area's left edge stay as they are. On a page of 1000 by 700 without a browse bar, a list 200
// wide spans x 790 to 990 and ends at y 692; the TV area ends at x 780 and y 492, the tab strip
// takes y 502 to 531 and the options y 531 to 696.
void CPageMenu::RecalcLayout() {
  if (!::IsWindow(m_templateList.GetSafeHwnd())) return;
  CRect page;
  GetClientRect(&page);
  CRect list = ControlRect(IDC_MENU_TEMPLATE_LIST);
  const int barHeight = m_pBrowseBar != nullptr ? m_pBrowseBar->GetSize().cy : 0;
  list.right = page.right - 10;
  // The width is read from the control again, because list.right has just been overwritten and
  // list.Width() would no longer be the real width.
  list.left = list.right - ControlRect(IDC_MENU_TEMPLATE_LIST).Width();
  // With a bar 30 high the list ends 46 above the page's bottom and the bar starts 38 above it,
  // which keeps a gap of 8 between them.
  list.bottom = page.bottom - 8 - (m_pBrowseBar != nullptr ? barHeight + 8 : 0);
  m_templateList.MoveWindow(&list);
  if (m_pBrowseBar != nullptr) {
    const CSize bar = m_pBrowseBar->GetSize();
    m_pBrowseBar->MoveWindow(list.left, page.bottom - 8 - bar.cy, bar.cx, bar.cy);
  }
  const CRect caption = ControlRect(IDC_MENU_TEMPLATE_CAPTION);
  if (CWnd* label = GetDlgItem(IDC_MENU_TEMPLATE_CAPTION))
    label->MoveWindow(list.left, list.top - 20, caption.Width(), caption.Height());

  CRect area = ControlRect(IDC_MENU_TV_AREA);
  area.right = list.left - 10;
  area.bottom = list.bottom - 200;
  if (CWnd* tv = GetDlgItem(IDC_MENU_TV_AREA)) tv->MoveWindow(&area);
  // OnPaint makes the same FrameIn call on the moved area. The two must stay alike, or the painted
  // TV frame would no longer fit around the edit view.
  const rules::TvFrame frame = rules::FrameIn(area, GetProject()->GetOptionsData()->nAspectCorrection);
  m_editView.MoveWindow(&frame.view);

  const CRect strip(area.left, area.bottom + 10, list.left - 10, area.bottom + 10 + 29);
  m_tabStrip.MoveWindow(&strip);
  const CRect options(strip.left, strip.bottom, strip.right, page.bottom - 4);
  if (CWnd* optionArea = GetDlgItem(IDC_MENU_OPTION_AREA)) optionArea->MoveWindow(&options);
  // These pages keep their own size and are centred across the option area: one 600 wide in an
  // area of 780 starts 90 from its left edge. The preview page below is stretched to fill the area
  // instead.
  for (CWnd* pageWnd : {static_cast<CWnd*>(&m_musicPage), static_cast<CWnd*>(&m_backgroundPage),
                        static_cast<CWnd*>(&m_fontPage), static_cast<CWnd*>(&m_navigator)}) {
    if (!::IsWindow(pageWnd->GetSafeHwnd())) continue;
    CRect own;
    pageWnd->GetWindowRect(&own);
    pageWnd->MoveWindow(options.left + (options.Width() - own.Width()) / 2, options.top + 6, own.Width(),
                        own.Height());
  }
  if (::IsWindow(m_previewPage.GetSafeHwnd())) m_previewPage.MoveWindow(&options);
  // Both players get the edit view's rectangle, so showing one and hiding another swaps them in
  // place.
  if (::IsWindow(m_menuPreview.GetSafeHwnd())) m_menuPreview.MoveWindow(&frame.view);
  if (::IsWindow(m_pVideoPreview->GetSafeHwnd())) m_pVideoPreview->MoveWindow(&frame.view);
  Invalidate(TRUE);
}

// Claims the erase as done, because OnPaint covers the background itself; erasing first would make
// the page flicker.
BOOL CPageMenu::OnEraseBkgnd(CDC*) {
  return TRUE;
}

// Everything is composed in a memory bitmap and copied to the screen in one step. Without the
// frame bitmap the TV area stays plain white.
void CPageMenu::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  static constexpr UINT kExcluded[] = {IDC_MENU_EDIT_VIEW,       IDC_MENU_DVD_MENU_CAPTION,
                                       IDC_MENU_TEMPLATE_LIST,   IDC_MENU_TABS,
                                       IDD_ALBUM_PREVIEW,        IDD_MENU_MUSIC,
                                       IDD_MENU_BACKGROUND,      IDD_MENU_FONT,
                                       IDD_MENU_NAVIGATOR,       IDD_MENU_PREVIEW,
                                       IDC_MENU_BROWSE_TEMPLATES};
  for (UINT id : kExcluded) {
    CWnd* control = GetDlgItem(id);
    // Hidden children are not cut out, since the page has to paint the ground where they would
    // stand.
    if (control == nullptr || !control->IsWindowVisible()) continue;
    const CRect rect = ControlRect(id);
    dc.ExcludeClipRect(&rect);
  }
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap buffer;
  buffer.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  CBitmap* oldBuffer = memory.SelectObject(&buffer);
  memory.FillSolidRect(&client, GetSkinColor(SKIN_COLOR_MENU_PAGE));
  const CRect area = ControlRect(IDC_MENU_TV_AREA);
  memory.FillSolidRect(&area, RGB(255, 255, 255));
  if (m_bmpTvFrame.GetSafeHandle() != nullptr) {
    const rules::TvFrame frame = rules::FrameIn(area, GetProject()->GetOptionsData()->nAspectCorrection);
    // The frame reaches one pixel past the view on the left and right, and two below it, while its
    // top edge stays at y0.
    const int fw = frame.width + 2, fh = frame.height + 2;
    const int x1 = frame.x0 - 1, x2 = x1 + fw, y0 = frame.y0, y2 = y0 + fh;
    const int bw = m_bmTvFrame.bmWidth, bh = m_bmTvFrame.bmHeight;
    // A screen of another shape than the view shows dark bars, as a TV does.
    memory.FillSolidRect(&frame.screen, RGB(0, 0, 0));
    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap* oldSource = source.SelectObject(&m_bmpTvFrame);
    // The frame is put together from pieces: corners are copied at their size and the edges
    // between them are stretched. The borders are 20 at the left and top, 30 at the right and 45
    // at the bottom, hence 65 for top and bottom together. The middle is never drawn, so the black
    // screen shows through. The target must be wider than 40 and higher than 65, or the stretched
    // sizes turn negative.
    memory.BitBlt(x1, y0, 20, 20, &source, 0, 0, SRCCOPY);
    memory.StretchBlt(x1 + 20, y0, fw - 40, 20, &source, 20, 0, bw - 40, 20, SRCCOPY);
    // Has to follow the top edge, which runs up to 20 from the right; this corner is 30 wide and
    // covers its last 10 pixels.
    memory.BitBlt(x2 - 30, y0, 30, 20, &source, bw - 30, 0, SRCCOPY);
    memory.StretchBlt(x1, y0 + 20, 20, fh - 65, &source, 0, 20, 20, bh - 65, SRCCOPY);
    memory.StretchBlt(x2 - 30, y0 + 20, 30, fh - 65, &source, bw - 30, 20, 30, bh - 65, SRCCOPY);
    memory.BitBlt(x1, y2 - 45, 20, 45, &source, 0, bh - 45, SRCCOPY);
    // The bottom edge is stretched from the 80 pixels that lie before the centre piece in the
    // bitmap, so that piece is not distorted.
    memory.StretchBlt(x1 + 20, y2 - 45, fw - 40, 45, &source, 20, bh - 45, 80, 45, SRCCOPY);
    memory.BitBlt(x2 - 20, y2 - 45, 20, 45, &source, bw - 20, bh - 45, SRCCOPY);
    // Drawn last, over the stretched edge: 140 pixels at their own size, centred. With fw at 500
    // it starts 180 from the frame's left.
    memory.BitBlt(x1 + (fw - 140) / 2, y2 - 45, 140, 45, &source, 100, bh - 45, SRCCOPY);
    source.SelectObject(oldSource);
  }
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory context, being declared after it, and a bitmap still
  // selected into a context cannot be deleted.
  memory.SelectObject(oldBuffer);
}

void CPageMenu::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPropertyPage::OnShowWindow(bShow, nStatus);
  // Windows sends WM_SHOWWINDOW only to the window whose own state changes, so the controls and
  // pages inside learn of it through this message.
  SendToDescendants(m_hWnd, WM_PAGE_SHOW, bShow, 0);
}

HBRUSH CPageMenu::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    // Lets the text of static controls sit on the page colour. The brush is a member because the
    // system uses it after this handler has returned.
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CPageMenu::OnDestroy() {
  // Set before the wait: the scan tests it for each file it finds, and ends by reporting itself
  // finished even when aborted, which is what releases the loop below.
  m_bAbort = TRUE;
  // The scan runs to its end inside OnInitDialog on this thread: by now it has finished, and the
  // wait below only covers a scan still dispatching this window's messages.
  while (!m_bScanFinished) {
    MSG msg;
    while (PeekMessage(&msg, m_hWnd, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (!m_bScanFinished) Sleep(200);
  }
  if (::IsWindow(m_menuPreview.GetSafeHwnd())) m_menuPreview.Stop();
  // Cleared only while it still points at this page's preview, so an entry made by another page is
  // left alone.
  if (GetWindowRegistry()->m_pMenuPreviewDlg == &m_menuPreview)
    GetWindowRegistry()->m_pMenuPreviewDlg = nullptr;
  // The browse bar belongs to the skin and outlives this page.
  if (m_pBrowseBar != nullptr && m_pBrowseBar->GetSafeHwnd() != nullptr) m_pBrowseBar->UnsubclassWindow();
  CPropertyPage::OnDestroy();
}

// Does no layout: the children move only through RecalcLayout, which runs at start-up, on
// WM_MOVE_PAGE and when the TV aspect changes.
void CPageMenu::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
}

LRESULT CPageMenu::OnMovePage(WPARAM wParam, LPARAM lParam) {
  // The position is read as signed 16-bit halves, so 0xFFF6 comes out as -10 and not 65526. The
  // size in lParam is taken as unsigned.
  const int x = static_cast<short>(LOWORD(wParam)), y = static_cast<short>(HIWORD(wParam));
  const int cx = LOWORD(lParam), cy = HIWORD(lParam);
  MoveWindow(x, y, cx, cy);
  m_rcPage = RECT{x, y, x + cx, y + cy};
  RecalcLayout();
  return 1;
}

LRESULT CPageMenu::OnTvAspectChanged(WPARAM, LPARAM) {
  // The view's shape depends on the aspect option, which the layout reads afresh from the project.
  // UpdateWindow then paints at once instead of waiting for the queue.
  RecalcLayout();
  Invalidate(TRUE);
  UpdateWindow();
  return 0;
}

LRESULT CPageMenu::OnMenuTabSelected(WPARAM wParam, LPARAM) {
  OnTabSelChange(static_cast<int>(wParam));
  return 0;
}

LRESULT CPageMenu::OnPreviewEnded(WPARAM wParam, LPARAM) {
  OnPreviewControlNotify(static_cast<int>(wParam));
  return 0;
}

LRESULT CPageMenu::OnPreviewPosition(WPARAM wParam, LPARAM) {
  m_previewPage.ShowPlayTime(static_cast<unsigned>(wParam));
  return 0;
}

// A wParam of -1 brings back the album keys of the current menu page. Any other value narrows the
// pad to 6 and 8, so that the menu can be started or playback stopped.
LRESULT CPageMenu::OnPreviewStarting(WPARAM wParam, LPARAM) {
  if (static_cast<int>(wParam) == -1) {
    RefreshMenuButtons();
    return 0;
  }
  CPreviewControl& control = m_previewPage.GetPreviewControl();
  if (!::IsWindow(control.GetSafeHwnd())) return 0;
  control.DisableAllButtons(FALSE);
  control.EnableButton(6, FALSE);
  control.EnableButton(8, FALSE);
  control.Invalidate(TRUE);
  return 0;
}

LRESULT CPageMenu::OnMenuPreviewStopped(WPARAM, LPARAM) {
  RefreshMenuButtons();
  return 0;
}

LRESULT CPageMenu::OnMenuOptionsChanged(WPARAM, LPARAM) {
  m_editView.PostMessage(WM_PAGE_SHOW, TRUE, 0);
  return 0;
}

LRESULT CPageMenu::OnMenuTextSelected(WPARAM, LPARAM) {
  // Unlike OnTabSelChange(2), this stops no playback and leaves the TV area alone; only the strip
  // and the option pages change.
  m_tabStrip.SetCurSelNoWrap(2);
  Show(m_fontPage, TRUE);
  Show(m_musicPage, FALSE);
  Show(m_backgroundPage, FALSE);
  Show(m_previewPage, FALSE);
  Show(m_navigator, FALSE);
  return 0;
}

LRESULT CPageMenu::OnPrepareProjectSave(WPARAM, LPARAM) {
  // Sent, not posted, so playback has ended and the edit view is back before this handler answers.
  SendMessage(WM_PREVIEW_ENDED, 8, 0);
  return 1;
}

LRESULT CPageMenu::OnMoviePreviewFinished(WPARAM, LPARAM) {
  // The end of a movie is treated like the natural end of an album, so the same rule chooses what
  // plays next.
  SendMessage(WM_PREVIEW_ENDED, PREVIEW_ENDED_NATURAL, 0);
  return 0;
}

LRESULT CPageMenu::OnPreviewVideoAlbum(WPARAM wParam, LPARAM) {
  const int index = static_cast<int>(wParam);
  CDVDProject* project = GetProject();
  // The movie test is what makes the cast to CDVDAlbumMovie below valid, and the range test has to
  // come before it. A refused index still answers 1 and leaves the views unchanged.
  if (index < 0 || index >= project->GetAlbumCount() || !project->IsMovieAlbum(index)) return 1;
  Show(m_editView, FALSE);
  Show(m_menuPreview, FALSE);
  Show(*m_pVideoPreview, TRUE);
  m_pVideoPreview->Play(static_cast<CDVDAlbumMovie*>(project->GetAlbum(index)));
  return 1;
}

LRESULT CPageMenu::OnProjectReloadedMessage(WPARAM, LPARAM) {
  OnProjectReloaded();
  return 0;
}

LRESULT CPageMenu::OnBrowseTemplateButton(WPARAM, LPARAM) {
  ShellExecute(m_hWnd, "open", kMoreTemplatesAddress, nullptr, nullptr, SW_SHOWNORMAL);
  return 0;
}

LRESULT CPageMenu::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_PAGE_MENU);
  SetupTabs();
  Invalidate(TRUE);
  return 1;
}
