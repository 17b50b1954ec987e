// The main window's menu: the dynamic Create, blank-image and language parts, the enabling rules,
// the output choice that the Create items and the status-bar selector share, and the commands
// forwarded to the album pages.
#include <cctype>
#include <string>

#include "albums/AlbumEditorDlg.h"
#include "albums/ExploreBarDlg.h"
#include "controls/DropListButton.h"
#include "controls/LinkStatic.h"
#include "controls/NewVersionDlg.h"
#include "controls/SkinComboBox.h"
#include "controls/StatusBarPanes.h"
#include "controls/UpdateCheck.h"
#include "editing/RecordSoundDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/log/Log.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/mfc/CmdUI.h"
#include "platform/shellapi/ShellExecute.h"
#include "render/AlbumPreviewDlg.h"
#include "services/AppSettings.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"
#include "services/LanguageSettings.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"
#include "shell/AboutDlg.h"
#include "shell/HelpContents.h"
#include "shell/MainDlg.h"
#include "shell/OptionsDlg.h"
#include "shell/PageEditorNew.h"
#include "shell/SlideshowApp.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_NO_BURNER = 5247;

}  // namespace

namespace {

constexpr UINT IDS_ABOUT_FORMAT = 101;
constexpr UINT IDS_WEBSITE_OF = 182;
constexpr UINT IDS_NO_WEBSITE_ADDRESS = 5151;
constexpr UINT IDS_OUTPUT_FORMAT = 188;
constexpr UINT IDS_ADD_BLANK_IMAGE = 206;
constexpr UINT IDS_MORE_COLORS = 207;
constexpr UINT IDS_CUSTOM_BLANK_IMAGE = 208;
constexpr UINT IDS_CREATE = 264;
// Positions in the main menu bar, counted from zero and used with GetSubMenu. Adding or moving a
// top-level menu in the resource means changing them too.
constexpr int kOrganizePopup = 1;
constexpr int kCreatePopup = 2;
// Used in two ways by FillOutputFormatList: as an index into the profile groups and as a row of
// the list. The two agree only while no earlier group is null, since a null group gets no row.
constexpr int kDefaultGroupIndex = 7;

// The swatches of "Add Blank Image", in order.
constexpr COLORREF kBlankImageColors[16] = {0x000000, 0xFFFFFF, 0x000080, 0x008000, 0x008080, 0x800000,
                                            0x800080, 0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00,
                                            0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// The album pages' commands as the menu posts them to the photo page or the album editor.
struct Forward {
  // The command id as it reaches OnForwardCommand, and the key of the lookup.
  UINT id;
  UINT posted;
  // True sends the command to the album editor, false to the photo page.
  bool toEditor;
};
// A command missing from this table is not lost: OnForwardCommand posts it under its own id to the
// photo page. An editor command therefore needs an entry here even if its id does not change.
constexpr Forward kForwards[] = {
    {ID_REMOVE_PHOTOS, ID_PHOTOS_REMOVE, false},         {ID_REMOVE_ALL_PHOTOS, ID_PHOTOS_REMOVE_ALL, false},
    {ID_SELECT_ALL_PHOTOS, ID_PHOTOS_SELECT_ALL, false}, {ID_ADD_TEXT_ARTCLIP, ID_PHOTOS_TEXT_ARTCLIP, false},
    {ID_CUSTOM_TRANSITION, ID_CUSTOM_TRANSITION, false}, {ID_AUTO_EXPOSURE, ID_PHOTOS_AUTO_EXPOSURE, false},
    {ID_ROTATE_CW, ID_PHOTOS_ROTATE_CW, false},          {ID_ROTATE_CCW, ID_PHOTOS_ROTATE_CCW, false},
    {ID_SET_THUMBNAIL, ID_PHOTOS_THUMBNAIL, false},      {ID_RANDOMIZE_ORDER, ID_PHOTOS_RANDOMIZE, false},
    {ID_FULL_SCREEN, ID_EDITOR_FULL_SCREEN, true},       {ID_ALBUM_PROPERTIES, ID_EDITOR_PROPERTIES, true},
    {ID_BATCH_COLLECT, ID_EDITOR_BATCH_COLLECT, true},   {ID_NEW_NAMED_ALBUM, ID_EDITOR_NAMED_ALBUM, true},
};

// Registry slots are untyped, so the pointer kept in one must be that of the CWnd itself. An empty
// slot and an object whose window does not exist both give null, which lets callers make a single
// test before they send or post.
CWnd* LiveWindow(void* slot) {
  auto* wnd = static_cast<CWnd*>(slot);
  return wnd != nullptr && wnd->GetSafeHwnd() != nullptr ? wnd : nullptr;
}

// Unlike LiveWindow this asks the object and not its window, so the slot must be null or point to
// a dialog object that still exists.
bool Plays(void* slot) {
  auto* preview = static_cast<AlbumPreviewDlg*>(slot);
  return preview != nullptr && preview->IsPlaying();
}

// The help pages installed beside the program, which also stand for the maker's pages.
void OpenHelpPage() {
  CWnd* main = AfxGetMainWnd();
  OpenHelpContents(main != nullptr ? main->GetSafeHwnd() : nullptr);
}

}  // namespace

// Takes a fresh snapshot on each call and keeps nothing between calls. Where a window is not
// there, its facts keep the defaults of MenuFacts, so those defaults must describe an absent
// window.
MenuFacts CMainDlg::GatherMenuFacts() const {
  CWindowRegistry* slots = GetWindowRegistry();
  MenuFacts f;
  if (CWnd* photoPage = LiveWindow(slots->m_pAlbumPhotoDlg))
    f.photoPageVisible = photoPage->IsWindowVisible();
  if (CWnd* list = LiveWindow(slots->m_pPhotoListCtrl)) {
    f.photoListWindow = true;
    f.photosSelected = static_cast<int>(list->SendMessage(LVM_GETSELECTEDCOUNT));
    f.photoCount = static_cast<int>(list->SendMessage(LVM_GETITEMCOUNT));
  }
  // The cast comes after the window check, and a null result stays null through it.
  auto* editor = static_cast<AlbumEditorDlg*>(LiveWindow(slots->m_pAlbumEditor));
  f.albumEditorWindow = editor != nullptr;
  if (CWnd* options = LiveWindow(slots->m_pAlbumOptionsOne))
    f.optionsPageVisible = options->IsWindowVisible();
  if (editor != nullptr) {
    CDVDAlbumImage* album = editor->GetCurrentImageAlbum();
    f.currentAlbumHasSlide = album != nullptr && album->m_pCurImage != nullptr;
  }
  f.organizePageVisible = m_pPageEditor->GetSafeHwnd() != nullptr && m_pPageEditor->IsWindowVisible();
  if (CWnd* albums = LiveWindow(slots->m_pAlbumListBox)) {
    f.albumListWindow = true;
    // LB_GETCURSEL gives -1 when no row is selected, hence the tests for zero or more.
    const int selected = static_cast<int>(albums->SendMessage(LB_GETCURSEL));
    f.albumSelected = selected >= 0;
    if (selected >= 0) {
      // The row's item data is read as a CObject pointer, so whoever fills the album list must
      // store either null or such an object. The class is checked before the cast to
      // CDVDAlbumImage; an album of another class leaves the fact at its default.
      auto* album = reinterpret_cast<CObject*>(albums->SendMessage(LB_GETITEMDATA, selected));
      f.selectedAlbumHasPhotos = album != nullptr && album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)) &&
                                 static_cast<CDVDAlbumImage*>(album)->m_arrImages.GetSize() != 0;
    }
  }
  f.previewPlaying = Plays(slots->m_pAlbumPreviewDlg);
  f.menuPreviewPlaying = Plays(slots->m_pMenuPreviewDlg);
  return f;
}

// Runs for one menu item at a time and gathers the facts anew for it. The rule for each id is in
// MenuCommandEnabled; a new condition needs a field in MenuFacts and a line in GatherMenuFacts.
void CMainDlg::OnUpdateRuled(CCmdUI* pCmdUI) {
  pCmdUI->Enable(MenuCommandEnabled(pCmdUI->m_nID, GatherMenuFacts()));
}

void CMainDlg::OnForwardCommand(UINT nID) {
  UINT posted = nID;  // the blank-image items keep their ids
  bool toEditor = false;
  // For example, ID_ROTATE_CW becomes ID_PHOTOS_ROTATE_CW for the photo page, and ID_FULL_SCREEN
  // becomes ID_EDITOR_FULL_SCREEN for the editor. The loop runs to the end, so if an id stood in
  // the table twice the later entry would win.
  for (const Forward& f : kForwards) {
    if (f.id == nID) {
      posted = f.posted;
      toEditor = f.toEditor;
    }
  }
  CWindowRegistry* slots = GetWindowRegistry();
  // The command is posted, so this handler returns before the target acts on it. If the target has
  // no window the command is dropped without a message.
  if (CWnd* target = LiveWindow(toEditor ? slots->m_pAlbumEditor : slots->m_pAlbumPhotoDlg))
    target->PostMessage(WM_COMMAND, MAKEWPARAM(posted, 0), 0);
}

void CMainDlg::OnAddPhotos() {
  m_pPageEditor->AddPhotos();
}

void CMainDlg::OnAddMusic() {
  m_pPageEditor->AddMusic();
}

void CMainDlg::OnAlbumPreview() {
  AlbumEditorDlg* editor = m_pPageEditor->GetAlbumEditor();
  if (editor->GetSafeHwnd() != nullptr) editor->SelectPropPage(3);
}

void CMainDlg::OnNewAlbum() {
  m_pPageEditor->NewAlbum();
}

void CMainDlg::OnDeleteAlbum() {
  m_pPageEditor->DeleteAlbum();
}

void CMainDlg::OnAddBlankImage() {
  // The photo page's own Add Blank Image comes with the album pages.
}

void CMainDlg::OnAddVideos() {
  AlbumEditorDlg* editor = m_pPageEditor->GetAlbumEditor();
  if (editor->GetSafeHwnd() != nullptr) editor->AddVideos();
}

void CMainDlg::OnOpenTempFolder() {
  ShellOpenFolder(GetProject()->Get_strTempFilePath());
}

void CMainDlg::OnMakerPage(UINT) {
  OpenHelpPage();
}

void CMainDlg::OnNothing(UINT) {}

// Choosing the mode already in use stops at the first test, so finished encodes are not marked
// dirty for nothing. A real change goes to the project and also to the program's settings, which
// are saved at once.
void CMainDlg::SetPhotoScaleMode(int nMode) {
  CDVDProject* project = GetProject();
  if (project->Get_nPhotoScaleMode() == nMode) return;
  project->Set_nPhotoScaleMode(nMode);
  project->SetAllEncodeDirty();
  CGeneralSettings& general = GetAppSettings()->General;
  general.PhotoScaleMode = nMode;
  general.SavePhotoScaleMode();
}

void CMainDlg::OnPhotoScaleFit() {
  SetPhotoScaleMode(0);
}

void CMainDlg::OnPhotoScaleFill() {
  SetPhotoScaleMode(1);
}

void CMainDlg::OnUpdatePhotoScale(CCmdUI* pCmdUI) {
  // Any id but ID_PHOTO_SCALE_FIT counts as mode 1, so only the two scale items may be routed
  // here. The numbers must match those passed by OnPhotoScaleFit and OnPhotoScaleFill.
  const int mode = pCmdUI->m_nID == ID_PHOTO_SCALE_FIT ? 0 : 1;
  pCmdUI->SetCheck(GetProject()->Get_nPhotoScaleMode() == mode);
  pCmdUI->Enable(MenuCommandEnabled(pCmdUI->m_nID, GatherMenuFacts()));
}

// There is no test for an unchanged value, unlike SetPhotoScaleMode: choosing the current aspect
// again still saves it and notifies the previews. With bMarkDirty FALSE the aspect is stored but
// the encode state is left alone.
void CMainDlg::SetTvAspect(int nAspect, BOOL bMarkDirty) {
  GetProject()->SetAspectCorrection(nAspect);
  if (bMarkDirty) GetProject()->SetAllEncodeDirty();
  CGeneralSettings& general = GetAppSettings()->General;
  general.Correction = nAspect;
  general.SaveCorrection();
  // Both previews are told by a posted message, after the new aspect is stored, and a preview
  // without a window is skipped.
  CWindowRegistry* slots = GetWindowRegistry();
  for (void* slot : {slots->m_pAlbumPreviewDlg, slots->m_pVideoPreviewContainer})
    if (CWnd* preview = LiveWindow(slot)) preview->PostMessage(WM_TV_ASPECT_CHANGED, 0, 0);
}

namespace {
// Shared by the command and its check mark, so both read an id alike. Any id other than the two
// named ones gives 0.
int AspectOf(UINT id) {
  return id == ID_TV_ASPECT_4_3 ? 1 : (id == ID_TV_ASPECT_16_9 ? 2 : 0);
}
}  // namespace

void CMainDlg::OnTvAspect(UINT nID) {
  SetTvAspect(AspectOf(nID), TRUE);
}

void CMainDlg::OnUpdateTvAspect(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(GetProject()->GetOptionsData()->nAspectCorrection == AspectOf(pCmdUI->m_nID));
  pCmdUI->Enable(MenuCommandEnabled(pCmdUI->m_nID, GatherMenuFacts()));
}

// Posted and not sent: the caller goes on before the page editor has handled the reload.
void CMainDlg::PostProjectReloaded() {
  if (m_pPageEditor->GetSafeHwnd() != nullptr) m_pPageEditor->PostMessage(WM_PROJECT_RELOADED, 0, 0);
}

// Output choice.

void CMainDlg::SelectOutput(int nType, CAVOutputProfileGroup* pGroup) {
  if (pGroup != nullptr) {
    CDVDProject::GetAVOutputProfileManager()->Set_pActiveProfileGroup(pGroup);
    GetProject()->SetEmOutputType(nType);
  }
  UpdateStatusText();
  AlbumEditorDlg* editor = m_pPageEditor->GetAlbumEditor();
  if (editor->GetSafeHwnd() != nullptr) editor->RefreshOutputFormats();
}

void CMainDlg::UpdateOutputCheck(CCmdUI* pCmdUI, int nType, CAVOutputProfileGroup* pGroup) {
  // All profile groups share type 5, so the type alone would check every Create item at once. For
  // type 5 the item's group must also be the active one, compared by pointer; for the other types
  // the number is enough.
  const int current = GetProject()->GetEmOutputType();
  if (nType == 5)
    pCmdUI->SetCheck(current == 5 &&
                     pGroup == CDVDProject::GetAVOutputProfileManager()->Get_pActiveProfileGroup());
  else
    pCmdUI->SetCheck(current == nType);
}

namespace {
// Never gives 5, the type kept for profile groups, which is why OnUpdateOutputType can pass a null
// group to UpdateOutputCheck.
int OutputTypeOf(UINT id) {
  switch (id) {
    case ID_OUTPUT_DVD:
      return 0;
    case ID_OUTPUT_VCD:
      return 1;
    case ID_OUTPUT_SVCD:
      return 2;
    case ID_OUTPUT_BLURAY:
      return 3;
    default:
      return 4;
  }
}
}  // namespace

void CMainDlg::OnSelectOutputType(UINT nID) {
  SelectOutput(OutputTypeOf(nID), nullptr);
}

void CMainDlg::OnUpdateOutputType(CCmdUI* pCmdUI) {
  UpdateOutputCheck(pCmdUI, OutputTypeOf(pCmdUI->m_nID), nullptr);
}

void CMainDlg::BuildCreateMenu() {
  // The popup is reached through the window's current menu, so SetMenu must have run before this,
  // as it has in OnLanguageChanged. The popup is emptied first, so building it again does not
  // double the items.
  CMenu* bar = GetMenu();
  CMenu* popup = bar != nullptr ? bar->GetSubMenu(kCreatePopup) : nullptr;
  if (popup == nullptr) return;
  while (popup->GetMenuItemCount() > 0) popup->DeleteMenu(0, MF_BYPOSITION);
  const CString prefix = LoadLangString(IDS_CREATE);
  const CString langFile = GetLangIniFile();
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  // Items by position, so their ids stay inside the Create range for any number of groups.
  const int count = CreateItemCount(manager->GetGroupCount());
  // The id comes from the group's index and not from the item's row. If group 1 is null, group 2
  // is the second row but still has ID_CREATE_GROUP_FIRST + 2, so OnCreateGroup can get from the
  // id to the right group.
  for (int i = 0; i < count; ++i) {
    CAVOutputProfileGroup* group = manager->Get_pProfileGroupArray(i);
    if (group == nullptr) continue;
    popup->AppendMenu(MF_STRING, ID_CREATE_GROUP_FIRST + static_cast<UINT>(i),
                      CreateItemText(prefix, group->Get_strGroupDesc(), langFile));
  }
  CIconMenu::UpdateMenu(&m_mainMenu);
}

void CMainDlg::OnCreateGroup(UINT nID) {
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  // A negative index means the id stands for no group; the command is then ignored.
  const int index = CreateGroupIndex(nID, manager->GetGroupCount());
  if (index < 0) return;
  CAVOutputProfileGroup* group = manager->Get_pProfileGroupArray(index);
  if (group == nullptr) return;
  SelectOutput(5, group);
  // A video album's sheet has no Video Output page: Create would seem to do nothing.
  AlbumEditorDlg* editor = m_pPageEditor->GetAlbumEditor();
  if (editor->GetSafeHwnd() != nullptr && editor->OfferOutputPage())
    WriteLog("Create %s: the Video Output page is shown.", group->Get_strGroupDesc().GetString());
}

void CMainDlg::OnUpdateCreateGroup(CCmdUI* pCmdUI) {
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  const int index = CreateGroupIndex(pCmdUI->m_nID, manager->GetGroupCount());
  if (index < 0) return;
  UpdateOutputCheck(pCmdUI, 5, manager->Get_pProfileGroupArray(index));
}

// Fetches both the label and the list again, so it also serves after a language switch. Pass true
// there, or the standard group may replace the user's choice.
void CMainDlg::RefreshOutputPane(bool keepActiveGroup) {
  m_pStatusBar->SetPaneText(0, LoadLangString(IDS_OUTPUT_FORMAT));
  FillOutputFormatList(keepActiveGroup);
}

void CMainDlg::FillOutputFormatList(bool keepActiveGroup) {
  CDropListBox* list = m_pOutputSelector->GetListBox();
  if (list == nullptr) return;
  list->SetBorderColor(0xFFFFFF);
  list->SetBkColor(0x64FFFF);
  // Must come before ResetContent: the rows hold the only pointers to the items allocated below,
  // and clearing the list first would leak them.
  FreeOutputFormatItems();
  list->ResetContent();
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  for (int i = 0; i < manager->GetGroupCount(); ++i) {
    CAVOutputProfileGroup* group = manager->Get_pProfileGroupArray(i);
    if (group == nullptr) continue;
    const int index = list->AddItem(group->Get_strGroupDesc());
    // The list row owns the new item until FreeOutputFormatItems deletes it. The group inside is
    // only borrowed from the profile manager, so the list must be filled again if the groups are
    // replaced.
    list->SetItemDataPtr(index, new OutputFormatItem{5, group});
  }
  // The standard group becomes active when the caller does not ask to keep the choice, or when
  // there is no choice to keep. If there is no such group, the active one stays as it is.
  if (CAVOutputProfileGroup* standard = manager->Get_pProfileGroupArray(kDefaultGroupIndex);
      standard != nullptr && (!keepActiveGroup || manager->Get_pActiveProfileGroup() == nullptr))
    manager->Set_pActiveProfileGroup(standard);

  const int type = GetProject()->GetEmOutputType();
  // Read only now, because the step above may have changed the active group.
  const CAVOutputProfileGroup* active = manager->Get_pActiveProfileGroup();
  int chosen = -1;
  // The first matching row ends the search. Rows of type 5 are matched by group id and not by
  // pointer.
  for (int i = 0; i < list->GetCount() && chosen < 0; ++i) {
    const auto* item = static_cast<OutputFormatItem*>(list->GetItemDataPtr(i));
    if (item == nullptr || item->type != type || type < 0) continue;
    if (type <= 4 || (type == 5 && item->group != nullptr && active != nullptr &&
                      item->group->Get_nGroupID() == active->Get_nGroupID()))
      chosen = i;
  }
  // Without a match the row at index 7 is taken, which needs at least eight rows; a shorter list
  // is left with no selection set here.
  if (chosen < 0 && list->GetCount() > kDefaultGroupIndex) chosen = kDefaultGroupIndex;
  if (chosen >= 0) {
    list->SetCurSel(chosen);
    list->SetCurSelIndex(chosen);
  }
  m_pStatusBar->AddPaneControl(m_pOutputSelector, ID_PANE_OUTPUT_SELECTOR, TRUE);
}

// Has to run while the list window still exists, because the item pointers are kept nowhere but in
// its rows. With no selector, list or window it does nothing.
void CMainDlg::FreeOutputFormatItems() {
  CDropListBox* list = m_pOutputSelector != nullptr ? m_pOutputSelector->GetListBox() : nullptr;
  if (list == nullptr || list->GetSafeHwnd() == nullptr) return;
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* item = static_cast<OutputFormatItem*>(list->GetItemDataPtr(i));
    // The row is cleared before the delete, so it never points to a freed item, and a second call
    // finds null and does no harm.
    list->SetItemDataPtr(i, nullptr);
    delete item;
  }
}

// wParam names the pane and lParam carries the chosen row. Returns 1 when a choice was stored and
// 0 when the message was for another pane or led to no item.
LRESULT CMainDlg::OnOutputFormatSelected(WPARAM wParam, LPARAM lParam) {
  if (wParam != ID_PANE_OUTPUT_SELECTOR) return 0;
  CDropListBox* list = m_pOutputSelector->GetListBox();
  if (list == nullptr || list->GetCount() <= 0) return 0;
  // An index past the end wraps round instead of being refused: with 10 rows, 12 gives row 2. The
  // unsigned casts keep a negative lParam from giving a negative row, and the count test above
  // rules out a division by zero.
  const int index =
      static_cast<int>(static_cast<unsigned long>(lParam) % static_cast<unsigned>(list->GetCount()));
  const auto* item = static_cast<OutputFormatItem*>(list->GetItemDataPtr(index));
  if (item == nullptr) return 0;
  // A profile group is stored with the manager, a disc format with the project; the output type is
  // then set in both cases.
  if (item->type == 5)
    CDVDProject::GetAVOutputProfileManager()->Set_pActiveProfileGroup(item->group);
  else
    GetProject()->SetOutputDiscFormat(item->type);
  GetProject()->SetEmOutputType(item->type);
  UpdateStatusText();
  AlbumEditorDlg* editor = m_pPageEditor->GetAlbumEditor();
  if (editor->GetSafeHwnd() != nullptr) editor->RefreshOutputFormats();
  return 1;
}

// Blank image.

void CMainDlg::BuildBlankImageMenu() {
  // Takes out the submenu of an earlier call, so that building again does not insert a second one.
  DestroyBlankImageMenu();
  CMenu* bar = GetMenu();
  CMenu* organize = bar != nullptr ? bar->GetSubMenu(kOrganizePopup) : nullptr;
  m_blankImageMenu.CreatePopupMenu();
  m_blankImageMenu.SetItemWidth(6);
  m_blankImageMenu.SetItemHeight(18);
  m_blankImageMenu.SetStyle(2);
  // The bound must match the size of kBlankImageColors, and 16 ids from ID_BLANK_IMAGE_FIRST on
  // must be free for the swatches.
  for (int i = 0; i < 16; ++i) {
    CString text;
    // A swatch carries its colour as decimal text in place of a caption: 0x0000FF, which is red in
    // a COLORREF, becomes "255", and white becomes "16777215". The last argument of AppendItem is
    // TRUE for these items and FALSE for the two with real captions.
    text.Format("%d", static_cast<int>(kBlankImageColors[i]));
    m_blankImageMenu.AppendItem(0, ID_BLANK_IMAGE_FIRST + static_cast<UINT>(i), text, 0, 0, TRUE);
  }
  m_blankImageMenu.AppendItem(0, ID_BLANK_IMAGE_MORE, LoadLangString(IDS_MORE_COLORS), 0, 0, FALSE);
  m_blankImageMenu.AppendItem(0, ID_BLANK_IMAGE_CUSTOM, LoadLangString(IDS_CUSTOM_BLANK_IMAGE), 0, 0, FALSE);
  // DestroyBlankImageMenu removes the submenu by this same position 1, so the two must change
  // together, and nothing may be inserted above it in between.
  if (organize != nullptr)
    organize->InsertMenu(1, MF_BYPOSITION | MF_POPUP,
                         reinterpret_cast<UINT_PTR>(m_blankImageMenu.GetSafeHmenu()),
                         LoadLangString(IDS_ADD_BLANK_IMAGE));
  CIconMenu::UpdateMenu(&m_mainMenu);
}

void CMainDlg::DestroyBlankImageMenu() {
  // Without this test a call before the first build would remove an ordinary item that stands at
  // position 1.
  if (m_blankImageMenu.GetSafeHmenu() == nullptr) return;
  CMenu* bar = GetMenu();
  // RemoveMenu detaches the submenu without destroying it, which leaves its handle valid for
  // DestroyMenu below. OnLanguageChanged calls this before it destroys the main menu, since
  // destroying a menu also destroys the submenus still attached to it.
  if (CMenu* organize = bar != nullptr ? bar->GetSubMenu(kOrganizePopup) : nullptr)
    organize->RemoveMenu(1, MF_BYPOSITION);
  m_blankImageMenu.DestroyMenu();
}

// Tools, View, Help.

void CMainDlg::OnSoundRecorder() {
  CRecordSoundDlg dialog;
  dialog.DoModal();
}

void CMainDlg::OnToggleFileBrowser() {
  m_pPageEditor->ToggleFileBrowser();
}

void CMainDlg::OnUpdateToggleFileBrowser(CCmdUI* pCmdUI) {
  m_pPageEditor->OnUpdateToggleFileBrowser(pCmdUI);
}

void CMainDlg::OnOptions() {
  COptionsDlg dialog;
  dialog.DoModal();
}

void CMainDlg::OnHelpContents() {
  OpenHelpPage();
}

void CMainDlg::OnHelpWebsite() {
  // The program's website as configured; without an address the user is told so, rather than
  // shown the help page under another name.
  const CString address = GetUpdateCheckSettings().strWebsiteURL;
  if (address.IsEmpty()) {
    AfxMessageBox(LoadLangString(IDS_NO_WEBSITE_ADDRESS), MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The address comes from the settings: only a web page is opened, and a failure is said.
  if (!CLinkStatic::OpenOrSay(m_hWnd, address))
    WriteErrorLog("The website %s could not be opened", address.GetString());
}

void CMainDlg::OnUpdateHelpWebsite(CCmdUI* pCmdUI) {
  // The caption is made each time the item is updated, so it follows the current language and
  // product title without being rebuilt on a switch.
  CString text;
  text.Format(LoadLangFormat(IDS_WEBSITE_OF), GetProductTitle().GetString());
  pCmdUI->SetText(text);
}

void CMainDlg::OnCheckUpgrades() {
  CNewVersionDlg dialog(nullptr);
  // Set before DoModal, as the dialog can only see it from then on. OnNewVersionAvailable instead
  // hands over a finished message and leaves this flag alone.
  dialog.m_bCheckNow = TRUE;
  dialog.DoModal();
}

void CMainDlg::OnAbout() {
  CAboutDlg dialog;
  dialog.DoModal();
}

void CMainDlg::OnUpdateAbout(CCmdUI* pCmdUI) {
  CString text;
  text.Format(LoadLangFormat(IDS_ABOUT_FORMAT), GetProductTitle().GetString());
  pCmdUI->SetText(text);
}

LRESULT CMainDlg::OnNewVersionAvailable(WPARAM wParam, LPARAM lParam) {
  CNewVersionDlg dialog(nullptr);
  dialog.m_strMessage = NewVersionText(static_cast<int>(wParam), static_cast<int>(lParam));
  dialog.DoModal();
  return 0;
}

LRESULT CMainDlg::OnVersionUpToDate(WPARAM, LPARAM) {
  return 0;
}

LRESULT CMainDlg::OnVersionCheckFailed(WPARAM wParam, LPARAM) {
  // The message hands over a character array in wParam, and this handler has to free it. It must
  // have been allocated with new[]; null is harmless. The user is not told of the failure here.
  delete[] reinterpret_cast<char*>(wParam);
  return 0;
}

LRESULT CMainDlg::OnNoBurnerFound(WPARAM, LPARAM) {
  // The English text is passed along for the case where no language is loaded.
  AfxMessageBox(LoadLangString(IDS_NO_BURNER, "No DVD/CD Burner device found!"));
  return 0;
}
