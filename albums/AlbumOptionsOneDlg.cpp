/*
 * Runs the options page of the album editor: it shows one album's durations, check boxes, colour,
 * music and transitions and writes the user's changes back to it. An album comes in through
 * SetAlbum, which first saves the one before it, then rebuilds the timeline and loads the
 * controls. The loaded values are kept as a snapshot, so saving writes just what differs, and a
 * suppress flag keeps the page's own control updates from passing as typing. Handlers that write
 * to the album first check that the project still holds it. Buttons, menus and hidden controls
 * share one set of commands, with the music ones in AlbumOptionsMusic.cpp.
 */
#include "albums/AlbumOptionsOneDlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsRules.h"
#include "controls/IconMenu.h"
#include "editing/RandomTransitionDlg.h"
#include "editing/RecordSoundDlg.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/AudioParams.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "modules/log/Log.h"
#include "platform/comctl/AfxImageList.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "platform/user/DialogScroll.h"
#include "services/ARRegistry.h"
#include "services/AppSettings.h"
#include "services/EnvironmentChecks.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/ShellMessages.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"
#include "services/TransitionList.h"
#include "services/UIHelpers.h"
#include "shell/PageEditorNew.h"

#define IDS_SELECT_ALBUM_FIRST 149
#define IDS_SELECT_MUSIC_FIRST 150
#define IDS_TIP_MATCH_AUDIO 212
#define IDS_TIP_RESET_DURATIONS 214
#define IDS_MATCH_AUDIO_CONFIRM 215
#define IDS_RESET_DURATIONS_CONFIRM 216
#define IDS_SONGS_TOO_SHORT 218
#define IDS_SHOW_LONGER_THAN_MUSIC 5283
#define IDS_TIP_ADD_MUSIC 234
#define IDS_TIP_MUSIC_LIST 253
#define IDS_TIP_TRANSITION_LIST 254
#define IDS_NO_CD_RIPPER 286
// The first of four ids in a row: the column titles are loaded as this number plus the column
// index, 0 to 3.
#define IDS_MUSIC_COLUMN_NAME 57535

namespace {

constexpr char kProductName[] = "Talvane Pictavo";
// Starting widths only: SetMusicColumnWidths sets its own as soon as the page is laid out.
constexpr int kMusicColumnWidths[] = {120, 100, 130, 200};

// The page's layout: the music bar over the music and transition boxes on the left, the album
// settings and the transition preview on the right, and the timeline box under them.
constexpr LONG Margins(int x, int y) {
  return static_cast<LONG>(MAKELONG(x, y));
}
// Read from top to bottom as nested groups: a LAYOUT_ROWS or LAYOUT_COLUMNS row opens one, and it
// needs its own LAYOUT_END_GROUP, so a group added or removed must keep the pairs balanced. Fixed
// rows without a window are gaps. Rows that name a control get their sizes with the help of
// OnWinMgr, so a new control may need an answer there.
constexpr LayoutRowInit kOptionsRows[] = {
    {LAYOUT_ROWS | LAYOUT_REST, 0, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_MUSIC_BAR, 0},
    {LAYOUT_ROWS | LAYOUT_REST, 0, Margins(8, 4)},
    {LAYOUT_COLUMNS | LAYOUT_REST, 0, 0},
    // Left column.
    {LAYOUT_ROWS | LAYOUT_REST, 0, 0},
    {LAYOUT_COLUMNS | LAYOUT_TOFIT, 1089, Margins(2, 1)},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_ROWS | LAYOUT_REST, 0, Margins(4, 4)},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 8},
    {LAYOUT_REST, IDC_OPTIONS_MUSIC_LIST, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_COLUMNS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_FADE, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_TOFIT, IDC_OPTIONS_LOOP, 0},
    {LAYOUT_REST, 0, 0},
    {LAYOUT_ROWS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 2},
    {LAYOUT_TOFIT, 1450, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_TRANSITION_MODE_BAR, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 2},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_ROWS | LAYOUT_REST, 1090, Margins(6, 2)},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 12},
    {LAYOUT_REST, IDC_OPTIONS_TRANSITION_LIST, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 6},
    // Right column.
    {LAYOUT_ROWS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_ROWS | LAYOUT_TOFIT, 1103, Margins(2, 2)},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 10},
    {LAYOUT_COLUMNS | LAYOUT_TOFIT, 0, Margins(14, 0)},
    {LAYOUT_ROWS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 3},
    {LAYOUT_TOFIT, 1094, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_TRANSITION_DURATION, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_TRANSITION_SPIN, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_ROWS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 3},
    {LAYOUT_TOFIT, 1098, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 2},
    {LAYOUT_COLUMNS | LAYOUT_TOFIT, 0, Margins(14, 0)},
    {LAYOUT_ROWS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 3},
    {LAYOUT_TOFIT, 1096, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_PHOTO_DURATION, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_PHOTO_SPIN, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_ROWS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 3},
    {LAYOUT_TOFIT, 1101, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 2},
    {LAYOUT_COLUMNS | LAYOUT_TOFIT, 0, Margins(14, 0)},
    {LAYOUT_ROWS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 3},
    {LAYOUT_TOFIT, 1109, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_SLIDESHOW_LENGTH, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_TOFIT, IDC_OPTIONS_RESET_BAR, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 2},
    {LAYOUT_COLUMNS | LAYOUT_TOFIT, 0, Margins(14, 0)},
    {LAYOUT_ROWS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 3},
    {LAYOUT_TOFIT, 1108, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_MUSIC_LENGTH, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_TOFIT, IDC_OPTIONS_DURATION_BAR, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 2},
    {LAYOUT_COLUMNS | LAYOUT_TOFIT, 0, Margins(14, 0)},
    {LAYOUT_ROWS | LAYOUT_TOFIT, 0, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_TOFIT, 1153, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_TOFIT, IDC_OPTIONS_COLOR, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_TOFIT, IDC_OPTIONS_PAN_ZOOM, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 2},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 4},
    {LAYOUT_ROWS | LAYOUT_REST, 1427, Margins(8, 4)},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 12},
    {LAYOUT_REST, IDC_OPTIONS_PREVIEW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    // The timeline box: the timeline starts below the box's caption.
    {LAYOUT_ROWS | LAYOUT_TOFIT, 1408, Margins(4, 4)},
    {LAYOUT_FIXED, LAYOUT_NO_WINDOW, 9},
    {LAYOUT_TOFIT, IDC_OPTIONS_TIMELINE, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_GROUP, LAYOUT_NO_WINDOW, 0},
    {LAYOUT_END_TABLE, LAYOUT_NO_WINDOW, 0},
};
// Counted from the table, so the working array and the copy made in OnInitDialog grow with it.
constexpr size_t kOptionsRowCount = sizeof(kOptionsRows) / sizeof(kOptionsRows[0]);
_tagLayoutRow g_optionsLayout[kOptionsRowCount];
_tagLayoutRow* AlbumOptionsOneDlgLayout() {
  // The static makes the comma expression run on the first call alone; later calls hand out the
  // same, already filled table. There is one such table for the process, while the design sizes
  // live in a copy that belongs to the page.
  static const bool ready = (InitLayoutRows(g_optionsLayout, kOptionsRows), true);
  (void)ready;
  return g_optionsLayout;
}

// Controls whose design size is their smallest.
constexpr UINT kDesignMinimum[] = {1349, 1354, 1261, 1153, 1094, 1096, 1098,
                                   1101, 1108, 1109, 1334, 1335, 1452};
// Controls the music bar and the menus stand in for.
constexpr UINT kHiddenControls[] = {1338, 1262, 1339, 1337, 1260, 1111, 1112, 1289,
                                    1290, 1426, 1113, 1114, 1115, 1152, 1429};
// What the background fill leaves to the controls.
constexpr UINT kOpaqueControls[] = {1087, 1022, 1154, 1094, 1095, 1097, 1098, 1096, 1102,
                                    1099, 1100, 1101, 1153, 1152, 1108, 1109, 1107, 1260,
                                    1407, 1406, 1429, 1106, 1334, 1335, 1452};

// A row of the transition gallery (icon and name) and a preview one can watch.
constexpr int kLeastGalleryHeight = TRANSITION_ICON_HEIGHT + 40;
constexpr int kLeastPreviewHeight = 60;

// Null both when no editor is registered and when its window is gone, so callers need one test
// before using it.
AlbumEditorDlg* Editor() {
  auto* editor = static_cast<AlbumEditorDlg*>(GetWindowRegistry()->m_pAlbumEditor);
  return editor != nullptr && editor->GetSafeHwnd() != nullptr ? editor : nullptr;
}

CWnd* LiveSlot(void* slot) {
  auto* wnd = static_cast<CWnd*>(slot);
  return wnd != nullptr && wnd->GetSafeHwnd() != nullptr ? wnd : nullptr;
}

// Zero without a list window, which SaveAlbumSettings takes as having no album to write to.
int AlbumListCount() {
  CWnd* albums = LiveSlot(GetWindowRegistry()->m_pAlbumListBox);
  return albums != nullptr ? static_cast<int>(albums->SendMessage(LB_GETCOUNT)) : 0;
}

int Message(CWnd* owner, UINT nStringId, UINT nType = MB_OK | MB_ICONINFORMATION) {
  return ::MessageBox(owner->GetSafeHwnd(), LoadLangString(nStringId), kProductName, nType);
}

CTransitionSettings& TransitionSettings() {
  return GetAppSettings()->Transition;
}

}  // namespace

// The two duration boxes use ON_CONTROL_RANGE with a range of one id each, because that form
// passes the control's id, and OnDurationChanged needs it to know which box was edited.
BEGIN_MESSAGE_MAP(AlbumOptionsOneDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_CLOSE()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_CONTEXTMENU()
ON_WM_INITMENUPOPUP()
ON_WM_MENUCHAR()
ON_CONTROL_RANGE(EN_CHANGE, IDC_OPTIONS_TRANSITION_DURATION, IDC_OPTIONS_TRANSITION_DURATION,
                 OnDurationChanged)
ON_CONTROL_RANGE(EN_CHANGE, IDC_OPTIONS_PHOTO_DURATION, IDC_OPTIONS_PHOTO_DURATION, OnDurationChanged)
ON_BN_CLICKED(IDC_OPTIONS_PAN_ZOOM, OnPanZoomClicked)
ON_BN_CLICKED(IDC_OPTIONS_FADE, OnFadeClicked)
ON_BN_CLICKED(IDC_OPTIONS_LOOP, OnLoopClicked)
ON_MESSAGE(WM_PAGE_SHOW, OnPageShow)
ON_MESSAGE(WM_DURATION_BAR_NOTIFY, OnDurationBar)
ON_MESSAGE(WM_RESET_BAR_NOTIFY, OnResetBar)
ON_MESSAGE(WM_TRANSITION_MODE_BAR_NOTIFY, OnTransitionModeBar)
ON_MESSAGE(WM_MUSIC_BAR_NOTIFY, OnMusicBar)
ON_MESSAGE(WM_COLOR_PICKED, OnColorPicked)
ON_REGISTERED_MESSAGE(g_uWinMgrMsg, OnWinMgr)
ON_MESSAGE(WM_PREPARE_PROJECT_SAVE, OnPrepareProjectSave)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_MESSAGE(WM_SAVE_ALBUM_OPTIONS, OnSaveAlbumOptions)
ON_MESSAGE(WM_MUSIC_PLAY_END, OnNothing)
ON_MESSAGE(WM_STOP_PLAYBACK, OnNothing)
ON_MESSAGE(WM_TIMELINE_REBUILD_MUSIC, OnTakeMusicClipOrder)
ON_MESSAGE(WM_TIMELINE_SELECT_CLIP, OnTimelineSelectClip)
ON_MESSAGE(WM_TIMELINE_EDIT_CLIP, OnTimelineEditClip)
ON_MESSAGE(WM_AUDIO_PREVIEW_DONE, OnAudioPreviewDone)
ON_MESSAGE(WM_ADD_MUSIC_FILE, OnAddMusicFile)
END_MESSAGE_MAP()

AlbumOptionsOneDlg::AlbumOptionsOneDlg()
    : CPropertyPage(IDD_ALBUM_OPTIONS_ONE),
      m_pMusicBar(g_skinMain.GetTransitionButtonBar()),
      m_pDurationBar(GetSkinMinor()->m_pTransMusicAudioMatchButton),
      m_pResetBar(GetSkinMinor()->m_pTransMusicSlideDurationResetButton),
      m_pTransitionModeBar(GetSkinMinor()->m_pTransMusicTransOperButton),
      m_hStopEvent(::CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hDoneEvents{::CreateEvent(nullptr, TRUE, TRUE, nullptr), ::CreateEvent(nullptr, TRUE, TRUE, nullptr)},
      m_layout(AlbumOptionsOneDlgLayout()),
      m_preview(&m_colorButton.m_crColor, 0) {
  m_bSuppress = FALSE;
}

AlbumOptionsOneDlg::~AlbumOptionsOneDlg() {
  ::SetEvent(m_hStopEvent);
  // Nothing of the page runs on a worker today; the wait keeps the order of shutting down safe
  // for any that is given these events.
  while (::WaitForMultipleObjects(2, m_hDoneEvents, TRUE, 200) == WAIT_TIMEOUT) {
    // Messages are handled while waiting, so a worker that sends one to this thread gets its
    // answer instead of blocking both sides. The done events start out signalled, so the first
    // wait returns at once unless one has been reset.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  if (m_colorButton.GetSafeHwnd() != nullptr) m_colorButton.DestroyWindow();
  for (HANDLE event : {m_hStopEvent, m_hDoneEvents[0], m_hDoneEvents[1]}) ::CloseHandle(event);
  // Cleared only if the slot still names this page; a page created in the meantime keeps its
  // registration.
  if (GetWindowRegistry()->m_pAlbumOptionsOne == this) GetWindowRegistry()->m_pAlbumOptionsOne = nullptr;
}

void AlbumOptionsOneDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // The DDX_Control lines attach the members to their windows at the first exchange, inside the
  // base class's OnInitDialog. Before that the members have no window, which is why so many
  // methods test GetSafeHwnd.
  DDX_Control(pDX, IDC_OPTIONS_PHOTO_SPIN, m_spinPhoto);
  DDX_Control(pDX, IDC_OPTIONS_TRANSITION_SPIN, m_spinTransition);
  DDX_Text(pDX, IDC_OPTIONS_MUSIC_LENGTH, m_strAudioDuration);
  DDX_Text(pDX, IDC_OPTIONS_SLIDESHOW_LENGTH, m_strSlideshowDuration);
  DDX_Text(pDX, IDC_OPTIONS_TRANSITION_DURATION, m_nTransitionDuration);
  DDX_Text(pDX, IDC_OPTIONS_PHOTO_DURATION, m_nPhotoDuration);
  DDX_Check(pDX, IDC_OPTIONS_PAN_ZOOM, m_bPanZoom);
  DDX_Check(pDX, IDC_OPTIONS_PLAY_TO_END, m_bPlayToEnd);
  DDX_Check(pDX, IDC_OPTIONS_FADE, m_bFade);
  DDX_Check(pDX, IDC_OPTIONS_LOOP, m_bLoop);
  DDX_Control(pDX, IDC_OPTIONS_MUSIC_LIST, m_listMusic);
  DDX_Control(pDX, IDC_OPTIONS_COLOR, m_colorButton);
  DDX_Control(pDX, IDC_OPTIONS_TRANSITION_LIST, m_listTransitions);
}

BOOL AlbumOptionsOneDlg::OnInitDialog() {
  WriteLog("AlbumOptionsOneDlg begin to initalize ...");
  // Made before the base call, since controls may ask OnCtlColor for their brush from then on.
  m_brushPage.CreateSolidBrush(GetSkinColor(1));
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ALBUM_OPTIONS_ONE);
  SetDlgCtrlID(IDD_ALBUM_OPTIONS_ONE);
  WriteLog("AlbumOptionsOneDlg begin to initalize (1)...");

  // One line per small bar: the placeholder it takes over, its size, the message its clicks arrive
  // as, and its tooltip.
  const struct {
    UINT id;
    int cx, cy;
    CCoolButtonBar* bar;
    UINT message, tip;
  } smallBars[] = {
      {IDC_OPTIONS_DURATION_BAR, 43, 20, m_pDurationBar, WM_DURATION_BAR_NOTIFY, IDS_TIP_MATCH_AUDIO},
      {IDC_OPTIONS_RESET_BAR, 20, 20, m_pResetBar, WM_RESET_BAR_NOTIFY, IDS_TIP_RESET_DURATIONS},
      {IDC_OPTIONS_TRANSITION_MODE_BAR, 137, 16, m_pTransitionModeBar, WM_TRANSITION_MODE_BAR_NOTIFY,
       IDS_TIP_RESET_DURATIONS},
  };
  for (const auto& b : smallBars) {
    if (CWnd* placeholder = GetDlgItem(b.id))
      placeholder->SetWindowPos(nullptr, 0, 0, b.cx, b.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The bars come from the skin objects, not from the page, and a window object can be attached
    // to one window at a time. A bar that already has a window is therefore left alone, without
    // having its messages redirected here.
    if (b.bar != nullptr && b.bar->GetSafeHwnd() == nullptr && b.bar->SubclassDlgItem(b.id, this)) {
      b.bar->SetNotifyMessage(m_hWnd, b.message);
      b.bar->EnableToolTip(b.tip);
    }
  }
  WriteLog("AlbumOptionsOneDlg begin to initalize (2)...");
  if (m_pMusicBar != nullptr && m_pMusicBar->GetSafeHwnd() == nullptr &&
      m_pMusicBar->SubclassDlgItem(IDC_OPTIONS_MUSIC_BAR, this)) {
    m_pMusicBar->MoveWindow(0, 0, 895, m_pMusicBar->GetSize().cy);
    m_pMusicBar->SetNotifyMessage(m_hWnd, WM_MUSIC_BAR_NOTIFY);
    m_pMusicBar->EnableToolTip(IDS_TIP_ADD_MUSIC);
  }
  WriteLog("AlbumOptionsOneDlg begin to initalize (3)...");
  // Hidden rather than removed: OnCommand still accepts the ids of several of them, and
  // OnAudioPreviewDone still sets a caption on one.
  for (UINT id : kHiddenControls)
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  WriteLog("AlbumOptionsOneDlg begin to initalize (4)...");

  GetWindowRegistry()->m_pAlbumOptionsOne = this;
  _tagLayoutRow* table = AlbumOptionsOneDlgLayout();
  // A second copy of the table keeps the controls' rectangles as the dialog was designed. It has
  // to be read before the first LayOut moves anything, because OnWinMgr gives these sizes as the
  // minimum for a number of controls.
  m_designTable.assign(table, table + kOptionsRowCount);
  LinkLayoutRows(m_designTable.data(), nullptr);
  m_pDesignLayout = std::make_unique<CLayoutMgr>(m_designTable.data());
  m_pDesignLayout->ReadControlRects(this);
  m_layout.CaptureToFitSizes(this);
  WriteLog("AlbumOptionsOneDlg begin to initalize (5)...");

  for (int i = 0; i < 4; ++i)
    m_listMusic.InsertColumn(i, LoadLangString(IDS_MUSIC_COLUMN_NAME + i), LVCFMT_LEFT,
                             kMusicColumnWidths[i]);
  m_listMusic.SetExtendedStyle(m_listMusic.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (HIMAGELIST icons = GetSkinMinor()->GetMiscBitmaps().m_hMusicListIcons)
    m_listMusic.SetImageList(CImageList::FromHandle(icons), LVSIL_SMALL);
  WriteLog("AlbumOptionsOneDlg begin to initalize (6)...");

  // OnDurationChanged holds typed values to the same two limits, so arrows and keyboard agree.
  m_spinTransition.SetRange(0, kMaxTransitionSeconds);
  m_spinPhoto.SetRange(0, kMaxPhotoSeconds);
  // As many digits as the largest value has.
  for (const auto& [id, digits] :
       {std::pair{IDC_OPTIONS_TRANSITION_DURATION, 2}, std::pair{IDC_OPTIONS_PHOTO_DURATION, 3}})
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(id))) edit->LimitText(digits);
  m_listTransitions.DeleteAllItems();
  m_pTransitionImages = std::make_unique<CImageList>();
  m_pTransitionImages->Create(TRANSITION_ICON_WIDTH, TRANSITION_ICON_HEIGHT, ILC_COLOR24 | ILC_MASK, 0, 4);
  CTransitionEntryArray* transitions = ::GetTransitionList();
  // A picture's position must equal the transition's index in the list, because FillTransitionList
  // uses one number for both. Skipping an entry would give all later ones the wrong icon.
  for (int i = 0; i < transitions->GetSize(); ++i) {
    CBitmap icon;
    HBITMAP handle = transitions->GetAt(i)->hIcon;
    // An entry without an icon keeps its index with an empty picture.
    HBITMAP copy =
        handle != nullptr ? static_cast<HBITMAP>(::CopyImage(handle, IMAGE_BITMAP, 0, 0, 0)) : nullptr;
    if (copy == nullptr) {
      CClientDC screen(this);
      // Stands in when there is no icon or copying it failed.
      icon.CreateCompatibleBitmap(&screen, TRANSITION_ICON_WIDTH, TRANSITION_ICON_HEIGHT);
    } else {
      // The bitmap object deletes what it holds at the end of each turn, so it gets a copy and the
      // transition list keeps its own icon.
      icon.Attach(copy);
    }
    // Pixels of this light grey become the mask, so they are drawn transparent.
    m_pTransitionImages->Add(&icon, RGB(250, 250, 250));
  }
  m_listTransitions.SetImageList(m_pTransitionImages.get(), LVSIL_NORMAL);
  WriteLog("AlbumOptionsOneDlg begin to initalize (7)...");
  // The pictures have to be attached before the rows are added, and the rows have to be there
  // before the labels are fitted, because the fitting measures row 0.
  FillTransitionList();
  FitTransitionLabels();
  WriteLog("AlbumOptionsOneDlg begin to initalize (8)...");

  m_preview.SubclassDlgItem(IDC_OPTIONS_PREVIEW, this);
  m_colorButton.SetColor(GetSkinColor(1));
  // The timeline is handed a plain pointer to the page's image list, which the page goes on
  // owning.
  if (m_timeline.SubclassDlgItem(IDC_OPTIONS_TIMELINE, this)) m_timeline.Init(m_pTransitionImages.get());
  WriteLog("AlbumOptionsOneDlg begin to initalize (9)...");

  // Comes after the bars, lists and timeline are attached, since the least sizes depend on them;
  // the music bar's, for one, is measured from its buttons.
  LayOut();
  WriteLog("AlbumOptionsOneDlg begin to initalize (10)...");
  if (m_balloon.Create(this)) {
    m_balloon.AddTool(&m_listMusic, LoadLangString(IDS_TIP_MUSIC_LIST));
    m_balloon.AddTool(&m_listTransitions, LoadLangString(IDS_TIP_TRANSITION_LIST));
    m_balloon.m_nShowDelay = 1000;
  }
  UpdateUndoButton();
  WriteLog("AlbumOptionsOneDlg finishe to initalize ...");
  return TRUE;
}

BOOL AlbumOptionsOneDlg::PreTranslateMessage(MSG* pMsg) {
  // The setting is read for each message, so switching tooltips on or off in the menu takes effect
  // at once.
  if (TransitionSettings().ShowTooltips && m_balloon.GetSafeHwnd() != nullptr) m_balloon.RelayEvent(pMsg);
  return CPropertyPage::PreTranslateMessage(pMsg);
}

// --- layout ---

void AlbumOptionsOneDlg::ApplyLayout(int cx, int cy) {
  // Three steps in a fixed order: work out the rectangles, move the windows, and then fit the
  // music columns, whose last one depends on the list's new width.
  m_layout.LayoutRoot(CRect(0, 0, cx, cy), this);
  m_layout.ApplyLayout(this);
  SetMusicColumnWidths();
}

// Given less room than its boxes need (a small screen), the page keeps its least layout and
// scrolls, so that the gallery, the preview and every spin button stay whole and reachable.
void AlbumOptionsOneDlg::LayOut() {
  // The least size is asked for anew each time, as it depends on the answers of OnWinMgr. The
  // helper gets it together with the function that lays the page out at the size it settles on.
  _tagLayoutSizeInfo least{};
  m_layout.GetWindowMinMax(this, least);
  LayOutScrolling(m_hWnd, SIZE{least.cxMin, least.cyMin}, [this](int cx, int cy) { ApplyLayout(cx, cy); });
}

int AlbumOptionsOneDlg::MusicBarButtonsWidth() const {
  // The furthest right edge of any button rather than the last one's, so the order of the buttons
  // does not matter: edges at 60, 200 and 130 give 200. Without a bar it is 0.
  int right = 0;
  if (m_pMusicBar != nullptr)
    for (int i = 0; i < m_pMusicBar->GetButtonCount(); ++i)
      right = std::max<int>(right, m_pMusicBar->GetButtonRect(i).right);
  return right;
}

void AlbumOptionsOneDlg::SetMusicColumnWidths() {
  if (m_listMusic.GetSafeHwnd() == nullptr) return;
  m_listMusic.SetColumnWidth(0, 150);
  m_listMusic.SetColumnWidth(1, 80);
  m_listMusic.SetColumnWidth(2, 130);
  CRect client;
  m_listMusic.GetClientRect(&client);
  // The first three columns take 360 and 20 are held back; the folder column gets the rest. A list
  // 600 wide gives it 220. At 380 or less the column keeps the width it had.
  if (client.Width() - 380 > 0) m_listMusic.SetColumnWidth(3, client.Width() - 380);
}

void AlbumOptionsOneDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  // Sizes that arrive while the dialog is still being created are passed over: the layout is not
  // ready, and OnInitDialog lays the page out itself.
  if (m_pDesignLayout == nullptr) return;
  LayOut();
}

// The layout manager's question about a control's size. A return of 1 means that the answer is in
// sizeInfo; 0 means this page has no opinion. Other notifications also get 0.
LRESULT AlbumOptionsOneDlg::OnWinMgr(WPARAM, LPARAM lParam) {
  auto* notify = reinterpret_cast<_tagLayoutNotify*>(lParam);
  if (notify == nullptr || notify->hdr.code != LAYOUT_NOTIFY_SIZE_QUERY) return 0;
  _tagLayoutSizeInfo& info = notify->sizeInfo;
  const UINT id = static_cast<UINT>(notify->hdr.idFrom);
  auto both = [&info](int cxDesired, int cyDesired, int cxMin, int cyMin) {
    info.cxDesired = cxDesired, info.cyDesired = cyDesired;
    info.cxMin = cxMin, info.cyMin = cyMin;
  };
  // For these controls only the minimum is set, taken from the design rectangles; what size they
  // would like is left as the manager filled it in.
  if (std::find(std::begin(kDesignMinimum), std::end(kDesignMinimum), id) != std::end(kDesignMinimum)) {
    const _tagLayoutRow* row = m_pDesignLayout != nullptr ? m_pDesignLayout->FindRow(id) : nullptr;
    if (row == nullptr) return 0;
    info.cxMin = row->rect.right - row->rect.left;
    info.cyMin = row->rect.bottom - row->rect.top;
    return 1;
  }
  switch (id) {
    case IDC_OPTIONS_MUSIC_LIST:
      // As wide as the room allows but not under 160, with a height of 85 both wished for and
      // required.
      both(info.cxAvailable, 85, 160, 85);
      return 1;
    case IDC_OPTIONS_TRANSITION_DURATION:
    case IDC_OPTIONS_PHOTO_DURATION:
      both(38, 20, 38, 14);
      return 1;
    case IDC_OPTIONS_TRANSITION_SPIN:
    case IDC_OPTIONS_PHOTO_SPIN:
      both(16, 20, 16, 14);
      return 1;
    case IDC_OPTIONS_MUSIC_LENGTH:
    case IDC_OPTIONS_SLIDESHOW_LENGTH:
      both(54, 20, 54, 14);
      return 1;
    case IDC_OPTIONS_COLOR:
      both(54, 20, 54, 20);
      return 1;
    case 1338:
      both(100, 18, 100, 18);
      return 1;
    // The timeline scrolls its own contents; the least page keeps a row of gallery icons with
    // their names, a preview to watch and the music bar's last button.
    case IDC_OPTIONS_TIMELINE:
      // A minimum width of 0 means the timeline never forces the page wider, while its height is
      // fixed at 150.
      both(info.cxAvailable, 150, 0, 150);
      return 1;
    case IDC_OPTIONS_TRANSITION_LIST:
      info.cxMin = 160, info.cyMin = kLeastGalleryHeight;
      return 1;
    case IDC_OPTIONS_PREVIEW:
      info.cyMin = kLeastPreviewHeight;
      return 1;
    case IDC_OPTIONS_MUSIC_BAR:
      // The buttons' own width is the least, so a narrower page scrolls instead of cutting the bar
      // off.
      both(info.cxAvailable, 30, MusicBarButtonsWidth(), 30);
      return 1;
    default:
      return 0;
  }
}

// --- painting ---

BOOL AlbumOptionsOneDlg::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // Visible controls that paint themselves are cut out of the fill, which avoids flicker. Hidden
  // ones are not, as their area would otherwise stay unpainted.
  for (UINT id : kOpaqueControls) {
    CWnd* control = GetDlgItem(id);
    if (control == nullptr || !control->IsWindowVisible()) continue;
    CRect rc;
    control->GetWindowRect(&rc);
    // Window rectangles come in screen coordinates, while the drawing context counts from the
    // page's corner.
    ScreenToClient(&rc);
    pDC->ExcludeClipRect(&rc);
  }
  pDC->FillSolidRect(&client, GetSkinColor(1));
  return TRUE;
}

HBRUSH AlbumOptionsOneDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The base class goes first, so controls not treated below keep its brush and colours.
  HBRUSH brush = CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd == nullptr || m_brushPage.GetSafeHandle() == nullptr) return brush;
  const UINT id = static_cast<UINT>(pWnd->GetDlgCtrlID());
  if (id == IDC_OPTIONS_COLOR) return static_cast<HBRUSH>(m_brushPage.GetSafeHandle());
  char className[16] = {};
  ::GetClassName(pWnd->GetSafeHwnd(), className, sizeof(className));
  // Check boxes and group boxes are of class Button but ask for colours as statics do, so both
  // classes are needed. A class name too long for the buffer is cut short and can match neither.
  const bool staticOrButton =
      CString(className).CompareNoCase("Static") == 0 || CString(className).CompareNoCase("Button") == 0;
  // The two length boxes are picked by id, whatever their class, so they blend into the page like
  // labels.
  if (id == IDC_OPTIONS_MUSIC_LENGTH || id == IDC_OPTIONS_SLIDESHOW_LENGTH ||
      (staticOrButton && nCtlColor == CTLCOLOR_STATIC)) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brushPage.GetSafeHandle());
  }
  return brush;
}

// --- the album ---

BOOL AlbumOptionsOneDlg::IsLiveAlbum(const CDVDAlbumImage* pAlbum) const {
  // The page keeps a plain pointer to an album it does not own. Looking the pointer up in the
  // project tells whether the album is still part of it, and handlers ask this before they write.
  return pAlbum != nullptr && GetProject()->IndexOfAlbum(pAlbum) >= 0;
}

void AlbumOptionsOneDlg::SetAlbum(CDVDAlbumImage* pAlbum) {
  // Saving has to come before the switch, because SaveAlbumSettings writes to whatever m_pAlbum
  // names.
  if (m_pAlbum != pAlbum && m_pAlbum != nullptr) {
    SaveAlbumSettings();
    if (IsLiveAlbum(m_pAlbum)) m_pAlbum->ClearDurationData();
  }
  CDVDAlbumImage* previous = m_pAlbum;
  // An album of another kind counts as none, so the rest of the page can rely on m_pAlbum being a
  // photo album or null.
  m_pAlbum = pAlbum != nullptr && pAlbum->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)) ? pAlbum : nullptr;
  if (m_pAlbum != nullptr) m_pAlbum->ClearDurationData();
  // Without a window the album is only noted; the controls are loaded when the page is shown.
  if (GetSafeHwnd() == nullptr) return;
  // The timeline shows whatever album the page has.
  if (m_pAlbum != previous) RebuildTimeline();
  // Done for the same album too, which makes a repeated call a reload of the controls.
  RefreshAll(m_pAlbum);
}

void AlbumOptionsOneDlg::RefreshAll(CDVDAlbumImage* pAlbum) {
  // Filling the boxes sends the same change messages as typing does; with the flag up,
  // OnDurationChanged ignores them and does not write them back to the album.
  m_bSuppress = TRUE;
  // Without an album FillMusicList returns 0, and the other controls keep what they show.
  if (FillMusicList(pAlbum)) LoadAlbumSettings(pAlbum);
  m_bSuppress = FALSE;
  if (CTimelineCtrl* timeline = Timeline()) timeline->ScrollToCurrentImage(pAlbum);
}

void AlbumOptionsOneDlg::LoadAlbumSettings(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr) return;
  // The check box is the reverse of the stored type: 0 means ticked, and saving turns a tick back
  // into 0.
  m_bLoop = pAlbum->Get_dwTransDurationType() == 0;
  m_nTransitionDuration = pAlbum->Get_nOneDuration(-1);
  m_nPhotoDuration = pAlbum->Get_nTwoDuration(-1);
  m_spinTransition.SetPos(m_nTransitionDuration);
  m_spinPhoto.SetPos(m_nPhotoDuration);
  m_bPanZoom = pAlbum->Get_bAutoPanZoom() ? 1 : 0;
  m_bFade = pAlbum->Get_bMusicFadeInOut() ? 1 : 0;
  PostToTimeline(WM_TIMELINE_LOOP_AUDIO, m_bLoop);
  if (pAlbum->Get_clrBackground() != m_colorButton.m_crColor) {
    // The button's colour is set before OnColorPicked, which reloads the preview from that very
    // variable.
    m_colorButton.m_crColor = pAlbum->Get_clrBackground();
    OnColorPicked(0, 0);
  }
  m_colorButton.Invalidate();
  // The old value is put back rather than FALSE, because RefreshAll calls this with the flag
  // already up and still needs it afterwards.
  const BOOL suppress = m_bSuppress;
  m_bSuppress = TRUE;
  UpdateData(FALSE);
  m_bSuppress = suppress;
  if (CWnd* playToEnd = GetDlgItem(IDC_OPTIONS_PLAY_TO_END)) playToEnd->EnableWindow(m_bLoop);
  // The snapshot is taken once the members hold the album's values. SaveAlbumSettings compares
  // against it, and the album pointer in it ties the values to this album alone.
  m_loaded = {pAlbum,  m_nTransitionDuration,  m_nPhotoDuration, m_bPanZoom, m_bFade,
              m_bLoop, m_colorButton.m_crColor};
  ShowSlideshowLength(pAlbum);
  UpdateUndoButton();
}

void AlbumOptionsOneDlg::SaveAlbumSettings() {
  if (GetSafeHwnd() == nullptr) return;
  // Brings the members up to date with the controls first, since the comparisons below work on the
  // members.
  UpdateData(TRUE);
  // Only the album the controls were loaded from, while it is still in the project, takes their
  // values, and only those the user changed since: anything else would write stale values.
  if (m_pAlbum == nullptr || AlbumListCount() == 0 || !IsLiveAlbum(m_pAlbum) || m_loaded.album != m_pAlbum)
    return;
  if (m_bLoop != m_loaded.loop) m_pAlbum->Set_dwTransDurationType(m_bLoop ? 0 : 1);
  if (m_nTransitionDuration != m_loaded.transition) m_pAlbum->Set_nOneDuration(-1, m_nTransitionDuration);
  if (m_nPhotoDuration != m_loaded.photo) m_pAlbum->Set_nTwoDuration(-1, m_nPhotoDuration);
  if (m_bPanZoom != m_loaded.panZoom) m_pAlbum->Set_bAutoPanZoom(m_bPanZoom);
  if (m_bFade != m_loaded.fade) m_pAlbum->Set_bMusicFadeInOut(m_bFade);
  // The snapshot follows what was written, so saving again without a new change writes nothing.
  m_loaded.transition = m_nTransitionDuration, m_loaded.photo = m_nPhotoDuration;
  m_loaded.panZoom = m_bPanZoom, m_loaded.fade = m_bFade, m_loaded.loop = m_bLoop;
  // Written only if the colour changed since loading and the album does not have it already, which
  // spares the editor a needless refresh of its photos.
  if (m_colorButton.m_crColor != m_loaded.colour &&
      m_colorButton.m_crColor != m_pAlbum->Get_clrBackground()) {
    m_pAlbum->Set_clrBackground(m_colorButton.m_crColor);
    m_loaded.colour = m_colorButton.m_crColor;
    if (AlbumEditorDlg* editor = Editor()) editor->RefreshPhotoList(TRUE);
  }
  ShowAudioDuration(m_pAlbum);
}

void AlbumOptionsOneDlg::RebuildTimeline() {
  // Sent, not posted: SetAlbum scrolls the timeline to the current photo right after, and by then
  // it has to hold the new album's contents.
  if (CWnd* timeline = Timeline()) timeline->SendMessage(WM_TIMELINE_REBUILD, 0, 0);
}

void AlbumOptionsOneDlg::RepaintTimeline() {
  // Invalidated only: a burst of calls (one per thumbnail made) comes to one paint.
  if (CWnd* timeline = Timeline()) timeline->Invalidate(FALSE);
}

void AlbumOptionsOneDlg::RefreshSlideshowLength() {
  ShowSlideshowLength(m_pAlbum);
}

CTimelineCtrl* AlbumOptionsOneDlg::Timeline() {
  // Null until OnInitDialog has attached the timeline, so callers test the result.
  return m_timeline.GetSafeHwnd() != nullptr ? &m_timeline : nullptr;
}

void AlbumOptionsOneDlg::PostToTimeline(UINT nMessage, WPARAM wParam) {
  // Posted, so the timeline acts after the present handler has finished changing the album.
  if (CWnd* timeline = Timeline()) timeline->PostMessage(nMessage, wParam, 0);
}

void AlbumOptionsOneDlg::PostStatusBarUpdate() const {
  if (CWnd* main = LiveSlot(GetWindowRegistry()->m_pMainDlg)) main->PostMessage(WM_UPDATE_STATUS_BAR, 0, 0);
}

void AlbumOptionsOneDlg::ShowSlideshowLength(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr) {
    m_strSlideshowDuration = FormatAlbumLength(0);
  } else {
    m_strSlideshowDuration = FormatAlbumLength(pAlbum->GetTotalLength());
    // The music pictures depend on where the show ends, so a new length means new pictures.
    UpdateMusicIcons(pAlbum);
    PostStatusBarUpdate();
  }
  SetDlgItemText(IDC_OPTIONS_SLIDESHOW_LENGTH, m_strSlideshowDuration);
}

void AlbumOptionsOneDlg::UpdateUndoButton() {
  // Button 1 of this bar is undo, the number OnDurationBar answers with UndoDurationChange. It is
  // live just while the album has saved durations to go back to.
  if (m_pDurationBar == nullptr || m_pDurationBar->GetSafeHwnd() == nullptr) return;
  if (m_pAlbum != nullptr && m_pAlbum->HasSavedDuration())
    m_pDurationBar->EnableButton(1);
  else
    m_pDurationBar->DisableButton(1);
}

// --- showing, hiding, saving ---

void AlbumOptionsOneDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPropertyPage::OnShowWindow(bShow, nStatus);
  // Window showing and the page-show message share one handler, so it may run twice for one
  // change; loading or saving again does no harm, as saving writes only differences.
  OnPageShow(bShow, 0);
}

LRESULT AlbumOptionsOneDlg::OnPageShow(WPARAM wParam, LPARAM) {
  if (wParam != 0) {
    if (AlbumEditorDlg* editor = Editor()) {
      // The editor knows which album is current; the page may have been hidden while another was
      // chosen.
      CDVDAlbumImage* album = editor->GetCurrentImageAlbum();
      if (album != m_pAlbum) SetAlbum(album);
    }
    // Repeated even for the same album, because its music or durations may have changed while the
    // page was hidden.
    RefreshAll(m_pAlbum);
  } else {
    // Hiding the page is the moment its values reach the album.
    SaveAlbumSettings();
  }
  return 0;
}

void AlbumOptionsOneDlg::OnClose() {
  SetAlbum(nullptr);
  CPropertyPage::OnClose();
}

LRESULT AlbumOptionsOneDlg::OnPrepareProjectSave(WPARAM wParam, LPARAM) {
  CDVDAlbumImage* kept = m_pAlbum;
  // Letting go of the album saves its settings. With wParam 0 the page takes the same album back
  // afterwards; with any other value it stays without one.
  SetAlbum(nullptr);
  if (wParam == 0) SetAlbum(kept);
  return 1;
}

LRESULT AlbumOptionsOneDlg::OnProjectReloaded(WPARAM, LPARAM) {
  // Cleared directly and not through SetAlbum, which would first try to save into an album of the
  // project that has just been replaced.
  m_pAlbum = nullptr;
  m_loaded = {};
  return 1;
}

LRESULT AlbumOptionsOneDlg::OnLanguageChanged(WPARAM, LPARAM) {
  TranslateDialog(m_hWnd, IDD_ALBUM_OPTIONS_ONE);
  for (int i = 0; i < 4; ++i) {
    const CString title = LoadLangString(IDS_MUSIC_COLUMN_NAME + i);
    LVCOLUMN column{};
    // With LVCF_TEXT alone the titles change and the column widths stay.
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<LPSTR>(title.GetString());
    m_listMusic.SetColumn(i, &column);
  }
  // The balloons and the gallery's names are in the language too.
  if (m_balloon.GetSafeHwnd() != nullptr) {
    m_balloon.AddTool(&m_listMusic, LoadLangString(IDS_TIP_MUSIC_LIST));
    m_balloon.AddTool(&m_listTransitions, LoadLangString(IDS_TIP_TRANSITION_LIST));
  }
  // The names go in first, as the label fitting measures row 0 and the widest word of the new
  // language.
  FillTransitionList();
  FitTransitionLabels();
  if (CWnd* timeline = Timeline()) timeline->Invalidate();
  Invalidate();
  return 1;
}

LRESULT AlbumOptionsOneDlg::OnSaveAlbumOptions(WPARAM, LPARAM) {
  SaveAlbumSettings();
  return 1;
}

LRESULT AlbumOptionsOneDlg::OnNothing(WPARAM, LPARAM) {
  // These messages are claimed here and need no work on this page.
  return 1;
}

// --- controls ---

void AlbumOptionsOneDlg::OnDurationChanged(UINT nID) {
  if (m_pAlbum == nullptr || m_bSuppress || !IsLiveAlbum(m_pAlbum)) return;
  // Read the edits themselves: a half-typed value that is no number yet changes nothing.
  // Typed values are held to the spin buttons' ranges, and the box shows the value taken.
  CString transitionText, photoText;
  // Both boxes are read whichever was edited, because the duration rule below weighs one against
  // the other.
  GetDlgItemText(IDC_OPTIONS_TRANSITION_DURATION, transitionText);
  GetDlgItemText(IDC_OPTIONS_PHOTO_DURATION, photoText);
  int transition = 0, photo = 0;
  if (!TypedDuration(transitionText, kMaxTransitionSeconds, transition) ||
      !TypedDuration(photoText, kMaxPhotoSeconds, photo))
    return;
  // Setting a box sends its change message again; without the flag this handler would call itself.
  m_bSuppress = TRUE;
  // Rewritten only when the text differs from the number taken, as setting it would throw the
  // caret back to the start in the middle of typing. If "05" is read as 5, the box becomes "5",
  // while "5" is left alone.
  if (transitionText.Trim() != CString(std::to_string(transition)))
    SetDlgItemInt(IDC_OPTIONS_TRANSITION_DURATION, static_cast<UINT>(transition), FALSE);
  if (photoText.Trim() != CString(std::to_string(photo)))
    SetDlgItemInt(IDC_OPTIONS_PHOTO_DURATION, static_cast<UINT>(photo), FALSE);
  m_bSuppress = FALSE;
  m_nTransitionDuration = transition;
  m_nPhotoDuration = photo;
  // The rule may change the photo duration to go with the transition, and then the box has to show
  // the new value.
  if (ApplyDurationRule(transition, photo)) {
    m_nPhotoDuration = photo;
    m_bSuppress = TRUE;
    SetDlgItemInt(IDC_OPTIONS_PHOTO_DURATION, static_cast<UINT>(photo), FALSE);
    m_bSuppress = FALSE;
  }
  if (nID == IDC_OPTIONS_TRANSITION_DURATION) {
    m_pAlbum->Set_nOneDuration(-1, m_nTransitionDuration);
    // Noted as loaded, so SaveAlbumSettings does not write it a second time.
    m_loaded.transition = m_nTransitionDuration;
  }
  // The photo duration is also written when the transition box was the one edited but the rule
  // moved the photo value away from the last one written.
  if (nID == IDC_OPTIONS_PHOTO_DURATION || m_nPhotoDuration != m_loaded.photo) {
    m_pAlbum->Set_nTwoDuration(-1, m_nPhotoDuration);
    m_loaded.photo = m_nPhotoDuration;
  }
  ShowSlideshowLength(m_pAlbum);
  if (CWnd* timeline = Timeline()) timeline->Invalidate();
}

void AlbumOptionsOneDlg::OnPanZoomClicked() {
  if (m_pAlbum == nullptr || !IsLiveAlbum(m_pAlbum)) return;
  m_bPanZoom = IsDlgButtonChecked(IDC_OPTIONS_PAN_ZOOM) ? 1 : 0;
  m_pAlbum->Set_bAutoPanZoom(m_bPanZoom);
  // Keeping the snapshot in step means a later save finds nothing left to write.
  m_loaded.panZoom = m_bPanZoom;
  PostStatusBarUpdate();
}

void AlbumOptionsOneDlg::OnFadeClicked() {
  // The fade applies at once, as the other check boxes do.
  if (m_pAlbum == nullptr || m_bSuppress || !IsLiveAlbum(m_pAlbum)) return;
  m_bFade = IsDlgButtonChecked(IDC_OPTIONS_FADE) ? 1 : 0;
  m_pAlbum->Set_bMusicFadeInOut(m_bFade);
  m_loaded.fade = m_bFade;
}

void AlbumOptionsOneDlg::OnLoopClicked() {
  if (m_bSuppress) return;
  m_bLoop = IsDlgButtonChecked(IDC_OPTIONS_LOOP) ? 1 : 0;
  // Done before the album is checked, so the play-to-end box follows the loop box even on a page
  // without an album.
  if (CWnd* playToEnd = GetDlgItem(IDC_OPTIONS_PLAY_TO_END)) playToEnd->EnableWindow(m_bLoop);
  if (m_pAlbum == nullptr || !IsLiveAlbum(m_pAlbum)) return;
  m_pAlbum->Set_dwTransDurationType(m_bLoop ? 0 : 1);
  m_loaded.loop = m_bLoop;
  PostToTimeline(WM_TIMELINE_LOOP_AUDIO, m_bLoop);
}

LRESULT AlbumOptionsOneDlg::OnColorPicked(WPARAM, LPARAM) {
  // The preview was given the address of the button's colour when the page was constructed, so
  // reloading its pictures is enough and no colour is passed.
  m_preview.LoadPreviewImages();
  if (m_preview.GetSafeHwnd() != nullptr) m_preview.Invalidate(FALSE);
  return 0;
}

// --- duration tools ---

LRESULT AlbumOptionsOneDlg::OnDurationBar(WPARAM wParam, LPARAM) {
  if (wParam == 0) MatchSlideshowToAudio();
  if (wParam == 1) UndoDurationChange();
  return 1;
}

LRESULT AlbumOptionsOneDlg::OnResetBar(WPARAM wParam, LPARAM) {
  if (wParam == 0) ResetDurations();
  return 1;
}

LRESULT AlbumOptionsOneDlg::OnTransitionModeBar(WPARAM wParam, LPARAM) {
  // In the order of the bar's buttons. The clicks become the menu's commands, so both ways run the
  // same code; the test below keeps other numbers out of the array.
  static constexpr UINT kCommands[] = {ID_TRANSITION_NONE, ID_TRANSITION_RANDOM_SUBSET,
                                       ID_TRANSITION_RANDOM_ALL};
  if (wParam < 3) OnTransitionCommand(kCommands[wParam]);
  return 1;
}

void AlbumOptionsOneDlg::MatchSlideshowToAudio() {
  if (m_pAlbum == nullptr || m_bSuppress || !IsLiveAlbum(m_pAlbum)) return;
  const int music = m_pAlbum->GetMusicTimeLen();
  UpdateData(TRUE);
  // The least the show can last: a transition for each photo plus title and credits. With 3
  // seconds, 20 photos, and 5 and 5 for the others it is 70, so 69 seconds of music are refused
  // and 70 accepted. The product is taken in 64 bits so it cannot overflow.
  const long long needed = static_cast<long long>(m_nTransitionDuration) * m_pAlbum->GetImageCount() +
                           m_pAlbum->Get_nTitleDuration() + m_pAlbum->Get_nCreditDuration();
  if (music < needed) {
    Message(this, IDS_SONGS_TOO_SHORT, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (Message(this, IDS_MATCH_AUDIO_CONFIRM, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  // The present durations are put aside before the match changes them; UndoDurationChange brings
  // them back.
  m_pAlbum->CopyDVDImageDuration();
  m_pAlbum->MatchSlideshowToAudioDuration(m_nTransitionDuration);
  m_nPhotoDuration = m_pAlbum->Get_nTwoDuration(0);
  // Without the flag, the new number in the box would count as typing, and OnDurationChanged would
  // write it over the durations just matched.
  m_bSuppress = TRUE;
  SetDlgItemInt(IDC_OPTIONS_PHOTO_DURATION, static_cast<UINT>(m_nPhotoDuration), FALSE);
  m_bSuppress = FALSE;
  m_loaded.photo = m_pAlbum->Get_nTwoDuration(-1);
  ShowSlideshowLength(m_pAlbum);
  UpdateUndoButton();
  RepaintTimeline();
  // Photo durations may not divide the music evenly, so the length reached is compared with the
  // music's, and the user is told if a note comes back.
  const CString differs =
      FitToMusicNote(m_pAlbum->GetTotalLength(), music, LoadLangFormat(IDS_SHOW_LONGER_THAN_MUSIC));
  if (!differs.IsEmpty()) ::MessageBox(GetSafeHwnd(), differs, kProductName, MB_OK | MB_ICONEXCLAMATION);
}

void AlbumOptionsOneDlg::UndoDurationChange() {
  if (m_pAlbum == nullptr || !m_pAlbum->HasSavedDuration() || !IsLiveAlbum(m_pAlbum)) return;
  UpdateData(TRUE);
  m_pAlbum->UndoDVDImageDuration();
  m_pAlbum->Set_nOneDuration(-1, m_nTransitionDuration);
  m_pAlbum->Set_nTwoDuration(-1, m_nPhotoDuration);
  m_loaded.transition = m_nTransitionDuration, m_loaded.photo = m_nPhotoDuration;
  ShowSlideshowLength(m_pAlbum);
  UpdateUndoButton();
  RepaintTimeline();
}

void AlbumOptionsOneDlg::ResetDurations() {
  if (m_pAlbum == nullptr || !IsLiveAlbum(m_pAlbum)) return;
  CString question;
  // The question shows the two durations the album has now, and No is the default button, so a
  // stray Enter resets nothing.
  question.Format(LoadLangFormat(IDS_RESET_DURATIONS_CONFIRM), m_pAlbum->Get_nOneDuration(-1),
                  m_pAlbum->Get_nTwoDuration(-1));
  if (::MessageBox(m_hWnd, question, kProductName, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  // Put aside before the reset, so the undo button works for it as well.
  m_pAlbum->CopyDVDImageDuration();
  m_pAlbum->ResetDVDImageDuration();
  ShowSlideshowLength(m_pAlbum);
  UpdateUndoButton();
  RepaintTimeline();
}

// --- transitions ---

void AlbumOptionsOneDlg::FitTransitionLabels() {
  if (m_listTransitions.GetItemCount() == 0) return;
  // Measured from the list's own spacing each time: names of another language may need less room
  // than the last ones did, and the gallery then takes its columns back.
  m_listTransitions.SetIconSpacing(-1, -1);
  // The widest single word of any transition's name, in the list's font: a label may wrap between
  // words, but a word broken inside ("Checkerboar/d") reads badly.
  int widest = 0;
  {
    CClientDC dc(&m_listTransitions);
    // The list's own font is needed for true widths, and the old one goes back before the drawing
    // context is released.
    CFont* old = dc.SelectObject(m_listTransitions.GetFont());
    CTransitionEntryArray* transitions = ::GetTransitionList();
    for (INT_PTR i = 0; i < transitions->GetSize(); ++i) {
      const CString name = TransitionShownName(transitions->GetAt(i)->strName);
      for (int start = 0; start < name.GetLength();) {
        int end = name.Find(' ', start);
        if (end < 0) end = name.GetLength();
        // Two blanks in a row give an empty word, which is skipped. "Wipe Down" is measured as
        // "Wipe" and "Down", and the wider one counts.
        if (end > start) widest = std::max<int>(widest, dc.GetTextExtent(name.Mid(start, end - start)).cx);
        start = end + 1;
      }
    }
    dc.SelectObject(old);
  }
  CRect bounds, label;
  if (!m_listTransitions.GetItemRect(0, &bounds, LVIR_BOUNDS) ||
      !m_listTransitions.GetItemRect(0, &label, LVIR_LABEL))
    return;
  constexpr int kTextRoom = 6;  // the label's inner padding on both sides, and a pixel to spare
  // With a widest word of 70, a room of 6 and a label of 60, 16 are missing, and an item 90 wide
  // is spaced at 106. Zero or less leaves the list's own spacing.
  const int missing = widest + kTextRoom - label.Width();
  if (missing > 0) m_listTransitions.SetIconSpacing(bounds.Width() + missing, -1);
}

void AlbumOptionsOneDlg::FillTransitionList() {
  m_listTransitions.DeleteAllItems();
  CTransitionEntryArray* transitions = ::GetTransitionList();
  const int count = static_cast<int>(transitions->GetSize());
  // The index serves as picture number and as item data. It is not the row: the full list leaves
  // out entry 0, so row 0 holds index 1. Code that needs the transition therefore reads the item
  // data. Indexes outside the list are dropped.
  auto add = [&](int index) {
    if (index < 0 || index >= count) return;
    const int row = m_listTransitions.InsertItem(
        m_listTransitions.GetItemCount(), TransitionShownName(transitions->GetAt(index)->strName), index);
    m_listTransitions.SetItemData(row, static_cast<DWORD_PTR>(index));
  };
  CTransitionSettings& settings = TransitionSettings();
  if (!settings.ShowTransSubsetInList) {
    for (int i = 1; i < count; ++i) add(i);
  } else if (settings.TransitionName.GetSize() == 0) {
    if (count == 0) return;
    if (settings.EmptySubsetIsValid) {
      add(0);
    } else {
      for (int i = 1; i < count; ++i) add(i);
    }
  } else {
    for (int i = 0; i < settings.TransitionName.GetSize(); ++i)
      add(CDVDImage::GetTransID(settings.TransitionName[i], 0));
  }
}

void AlbumOptionsOneDlg::OnTransitionCommand(UINT nID) {
  CTransitionSettings& settings = TransitionSettings();
  switch (nID) {
    case ID_TRANSITION_RANDOM_SUBSET: {
      CRandomTransitionDlg dialog(0, this);
      // Cancelling leaves both the settings and the album as they were.
      if (dialog.DoModal() != IDOK) return;
      settings.ShowTransSubsetInList = 1;
      settings.SaveShowTransSubsetInList();
      if (m_pAlbum != nullptr && IsLiveAlbum(m_pAlbum)) {
        // A subset not kept as the default is still the one this album's transitions come from;
        // the stored default stays for later albums.
        if (!dialog.IsStoredAsDefault()) CDVDImage::SetTransitionSubset(dialog.GetSubsetNames());
        m_pAlbum->RandomizeTransEffectFromSubset();
        if (!dialog.IsStoredAsDefault()) CDVDImage::SetTransitionSubset(settings.TransitionName);
        RepaintTimeline();
      }
      // Comes after the settings are changed, since the gallery is filled from them, and happens
      // even without an album.
      FillTransitionList();
      break;
    }
    case ID_TRANSITION_RANDOM_ALL:
      settings.ShowTransSubsetInList = 0;
      settings.SaveShowTransSubsetInList();
      if (m_pAlbum != nullptr && IsLiveAlbum(m_pAlbum)) {
        m_pAlbum->RandomizeTransEffect();
        RepaintTimeline();
      }
      FillTransitionList();
      break;
    case ID_TRANSITION_NONE:
      // The gallery is not refilled here, as this command changes the album's slides and no
      // setting.
      if (m_pAlbum != nullptr && IsLiveAlbum(m_pAlbum)) {
        m_pAlbum->NoTransEffect();
        RepaintTimeline();
      }
      break;
    case ID_SHOW_TOOLTIPS:
      settings.ShowTooltips = settings.ShowTooltips ? 0 : 1;
      settings.SaveShowTooltips();
      break;
    default:
      break;
  }
}

BOOL AlbumOptionsOneDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // Clicks have code 0, and so do menu choices. An accelerator has code 1 but no control handle,
  // so the second test lets it in. The edit boxes' messages fail both and go on to the base class.
  if (code == BN_CLICKED || lParam == 0) {
    switch (id) {
      case ID_TRANSITION_APPLY_SELECTED:
      case ID_TRANSITION_APPLY_ALL: {
        const int row = m_listTransitions.GetNextItem(-1, LVNI_SELECTED);
        CTimelineCtrl* timeline = Timeline();
        // Nothing selected or no timeline: the command counts as handled and does nothing.
        if (row < 0 || timeline == nullptr) return TRUE;
        const auto index = static_cast<int>(m_listTransitions.GetItemData(row));
        if (id == ID_TRANSITION_APPLY_SELECTED)
          timeline->ApplyTransitionToSelection(index, 1);
        else
          timeline->ApplyTransitionToAll(index);
        return TRUE;
      }
      case ID_TRANSITION_RANDOM_SUBSET:
      case ID_TRANSITION_RANDOM_ALL:
      case ID_TRANSITION_NONE:
      case ID_SHOW_TOOLTIPS:
        OnTransitionCommand(id);
        return TRUE;
      // From here on, menu ids and hidden buttons' ids are turned into button numbers of the music
      // bar, which must match the cases in OnMusicBar.
      case ID_MUSIC_ADD:
      case 1111:
        OnMusicBar(0, 0);
        return TRUE;
      case ID_MUSIC_REMOVE:
      case 1112:
        OnMusicBar(1, 0);
        return TRUE;
      case ID_MUSIC_MOVE_UP:
        OnMusicBar(2, 0);
        return TRUE;
      case ID_MUSIC_MOVE_DOWN:
        OnMusicBar(3, 0);
        return TRUE;
      case ID_MUSIC_TRIM:
        OnMusicBar(4, 0);
        return TRUE;
      case 1115:
        OnMusicBar(5, 0);
        return TRUE;
      case 1113:
        OnMusicBar(6, 0);
        return TRUE;
      case 1114:
        OnMusicBar(7, 0);
        return TRUE;
      case 1289:
        OnMusicBar(8, 0);
        return TRUE;
      default:
        break;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void AlbumOptionsOneDlg::OnContextMenu(CWnd* pWnd, CPoint point) {
  // The popups belong to the organize page, so without that page there is no menu. They are shown
  // with this window as owner, and their commands arrive in OnCommand here.
  auto* organize = static_cast<CPageEditorNew*>(GetWindowRegistry()->m_pPageEditorNew);
  if (organize == nullptr || pWnd == nullptr) return;
  CMenu* popup = nullptr;
  if (pWnd->GetSafeHwnd() == m_listTransitions.GetSafeHwnd())
    popup = organize->GetPopupEditorTransition700();
  else if (CWnd* timeline = Timeline(); timeline != nullptr && pWnd->GetSafeHwnd() == timeline->GetSafeHwnd())
    popup = organize->GetPopupEditorTimeline700();
  else if (pWnd->GetSafeHwnd() == m_listMusic.GetSafeHwnd())
    popup = organize->GetPopupEditorMusicList700();
  if (popup == nullptr) return;
  // The menu key gives -1, -1 instead of a point, and the menu then opens at the mouse pointer.
  if (point.x == -1 && point.y == -1) ::GetCursorPos(&point);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void AlbumOptionsOneDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CPropertyPage::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (pPopupMenu == nullptr || bSysMenu) return;
  const bool album = m_pAlbum != nullptr;
  const bool slide = album && m_pAlbum->m_pCurImage != nullptr;
  const bool transitionRow =
      m_listTransitions.GetSafeHwnd() != nullptr && m_listTransitions.GetNextItem(-1, LVNI_SELECTED) >= 0;
  const bool musicRow = GetSelectedMusicRow() >= 0;
  // An id that is not in the popup being opened is simply not found, so one routine can set the
  // states for all the popups.
  auto enable = [pPopupMenu](UINT id, bool on) {
    pPopupMenu->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
  };
  // Applying to the selection needs both a current photo and a chosen transition, while the
  // commands for the whole album need just the album.
  enable(ID_TRANSITION_APPLY_SELECTED, slide && transitionRow);
  for (UINT id : {ID_TRANSITION_APPLY_ALL, ID_TRANSITION_RANDOM_SUBSET, ID_MUSIC_ADD,
                  ID_TRANSITION_RANDOM_ALL, ID_TRANSITION_NONE})
    enable(id, album);
  for (UINT id : {ID_MUSIC_REMOVE, ID_MUSIC_MOVE_UP, ID_MUSIC_MOVE_DOWN, ID_MUSIC_TRIM}) enable(id, musicRow);
  pPopupMenu->CheckMenuItem(ID_SHOW_TOOLTIPS,
                            MF_BYCOMMAND | (TransitionSettings().ShowTooltips ? MF_CHECKED : MF_UNCHECKED));
  // The organize page's popups draw their items from records: they take in the states set here.
  if (CIconMenu::IsOwnMenu(pPopupMenu)) CIconMenu::UpdateMenu(static_cast<CIconMenu*>(pPopupMenu));
}

// Items that draw themselves are found by their letter here, as on the window that owns the menu.
LRESULT AlbumOptionsOneDlg::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
  if (CIconMenu::IsOwnMenu(pMenu))
    return CIconMenu::FindKeyboardShortcut(nChar, nFlags, static_cast<CIconMenu*>(pMenu));
  return CPropertyPage::OnMenuChar(nChar, nFlags, pMenu);
}

BOOL AlbumOptionsOneDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr) return CPropertyPage::OnNotify(wParam, lParam, pResult);
  // This view of the data holds for list-view notifications alone, so it is used only after the
  // sender and code have been checked.
  auto* item = reinterpret_cast<NMLISTVIEW*>(lParam);
  if (header->idFrom == IDC_OPTIONS_TRANSITION_LIST) {
    if (header->code == NM_CLICK) {
      auto* activate = reinterpret_cast<NMITEMACTIVATE*>(lParam);
      CTransitionEntryArray* transitions = ::GetTransitionList();
      // A click on the empty part of the gallery arrives with item -1 and plays nothing.
      if (activate->iItem >= 0 && activate->iItem < m_listTransitions.GetItemCount()) {
        const auto index = static_cast<int>(m_listTransitions.GetItemData(activate->iItem));
        // The stored index is checked against the list as it is now before the preview gets the
        // transition's factory.
        if (index >= 0 && index < transitions->GetSize())
          m_preview.PlayTransition(transitions->GetAt(index)->pfnFactory);
      }
      return TRUE;
    }
    if (header->code == LVN_BEGINDRAG) {
      m_listTransitions.BeginDrag(item);
      return TRUE;
    }
  }
  if (header->idFrom == IDC_OPTIONS_MUSIC_LIST) {
    switch (header->code) {
      case NM_DBLCLK:
        // A double click opens the same trimming as the bar's button and the timeline's edit
        // message.
        TrimSelectedMusic();
        return TRUE;
      case LVN_BEGINDRAG:
        m_listMusic.BeginDrag(item);
        return TRUE;
      case LVN_ITEMCHANGED:
        OnMusicItemChanged(item);
        *pResult = 0;
        return TRUE;
      // Codes not handled here leave the switch and reach the base class below.
      default:
        break;
    }
  }
  return CPropertyPage::OnNotify(wParam, lParam, pResult);
}
