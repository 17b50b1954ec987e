// The photo list page's commands: its button bar, its menus and their enabling, blank slides,
// auto exposure and the album thumbnail.
#include <memory>
#include <unordered_map>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/ExploreBarDlg.h"
#include "albums/PhotoListRows.h"
#include "editing/PhotoConfigDlg.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "services/LangFormat.h"
#include "services/LossQuestion.h"
#include "services/ProcessObjects.h"
#include "shell/MainDlgRules.h"
#include "shell/PageEditorNew.h"

namespace {

constexpr UINT IDS_REMOVE_ALL_PHOTOS = 59940;

// Label and pattern pairs parted by "|" and closed by "||", the form CFileDialog takes. The first
// pair is the one the dialog opens with.
constexpr char kBlankImageFilter[] =
    "All Supported "
    "Formats(*.jpg;*.jpeg;*.tif;*.tiff;*.bmp;*.pcx;*.png)|*.jpg;*.jpeg;*.tif;*.tiff;*.bmp;*.pcx;*.png|"
    "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|TIFF(*.tif;*.tiff)|*.tif;*.tiff|Bitmap(*.bmp)|*.bmp|PNG "
    "(*.png)|*.png||";

AlbumOptionsOneDlg* OptionsPage() {
  return static_cast<AlbumOptionsOneDlg*>(GetWindowRegistry()->m_pAlbumOptionsOne);
}

// The options page is showing and the editor's album has a current slide: the commands that act
// on a selection act on that slide while the photo page is hidden.
CDVDImage* OptionsPageSlide(AlbumEditorDlg* editor) {
  AlbumOptionsOneDlg* options = OptionsPage();
  if (editor == nullptr || !::IsWindow(editor->GetSafeHwnd()) || options == nullptr ||
      !::IsWindow(options->GetSafeHwnd()) || !options->IsWindowVisible())
    return nullptr;
  CDVDAlbumImage* album = editor->GetCurrentImageAlbum();
  return album != nullptr ? album->m_pCurImage : nullptr;
}

}  // namespace

// Buttons 2 to 6 act on selected slides and follow the list's selection; 7 and 8 follow whether
// the project has an album, as does the list's empty text. Buttons 0 and 1 are left alone. The
// commands here that add, remove or select slides call this afterwards, because the selection or
// the album count may have changed under the bar.
void AlbumPhotoDlg::UpdateButtonBar() {
  if (m_pBar == nullptr || m_pBar->GetSafeHwnd() == nullptr) return;
  const BOOL selected = m_list.GetSelectedCount() > 0;
  for (int button : {2, 3, 4, 5, 6}) {
    if (selected)
      m_pBar->EnableButton(button, FALSE);
    else
      m_pBar->DisableButton(button, FALSE);
  }
  const BOOL albums = GetProject()->GetAlbumCount() > 0;
  if (albums) {
    m_pBar->EnableButton(7, FALSE);
    m_pBar->EnableButton(8, TRUE);
  } else {
    m_pBar->DisableButton(7, FALSE);
    m_pBar->DisableButton(8, TRUE);
  }
  m_list.SetEmptyListText(!albums, 57477);
  m_pBar->Invalidate(FALSE);
}

// Switches the bar's window as a whole, apart from the states UpdateButtonBar sets on single
// buttons.
void AlbumPhotoDlg::EnableButtonBar(BOOL bEnable) {
  if (m_pBar != nullptr && m_pBar->GetSafeHwnd() != nullptr) m_pBar->EnableWindow(bEnable);
}

LRESULT AlbumPhotoDlg::OnEnablePhotoBar(WPARAM wParam, LPARAM) {
  EnableButtonBar(static_cast<BOOL>(wParam));
  return 1;
}

// wParam is the button's index, numbered as in UpdateButtonBar; an index without a case does
// nothing and still returns 1. FinishFill runs before the dispatch, as it does in OnCommand, so no
// command starts ahead of it.
LRESULT AlbumPhotoDlg::OnPhotoBarNotify(WPARAM wParam, LPARAM) {
  FinishFill();
  if (m_pBar != nullptr) m_pBar->RedrawWindow();
  switch (wParam) {
    case 0:
      OnAddButton();
      break;
    case 1:
      OnAddAllButton();
      break;
    case 2:
      RemoveSelected();
      break;
    case 3:
      RotateCounterclockwise();
      break;
    case 4:
      RotateClockwise();
      break;
    case 5:
      EditSelectedPhoto();
      break;
    case 6:
      ToggleAutoExposure();
      break;
    case 7:
      // Sent, not posted: the main window has handled the music command by the time this handler
      // returns.
      if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_ADD_MUSIC, 0);
      break;
    case 8:
      ShowMoreMenu();
      break;
    default:
      break;
  }
  return 1;
}

void AlbumPhotoDlg::OnAddButton() {
  // The photos selected in the file browser go in; with none selected there, the button asks
  // for files as Add Photos of the main menu does.
  int photos = 0;
  auto* panel = static_cast<ExploreBarDlg*>(GetWindowRegistry()->m_pExploreBar);
  // Without a browser panel the count stays 0, and the button falls through to the main window's
  // command.
  if (panel != nullptr && panel->GetSafeHwnd() != nullptr)
    panel->CountSelectedItems(&photos, nullptr, nullptr);
  AlbumEditorDlg* editor = Editor();
  if (photos > 0 && editor != nullptr && editor->GetSafeHwnd() != nullptr) {
    editor->AddSelectedBrowserItems(TRUE, FALSE, FALSE);
    UpdateButtonBar();
    return;
  }
  // Posted, so the bar's notification returns before the main window starts asking for files.
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, ID_ADD_PHOTOS, 0);
}

void AlbumPhotoDlg::OnAddAllButton() {
  if (AlbumEditorDlg* editor = Editor(); editor != nullptr && editor->GetSafeHwnd() != nullptr)
    editor->AddAllBrowserItems();
  UpdateButtonBar();
}

void AlbumPhotoDlg::RemoveSelected() {
  if (AlbumEditorDlg* editor = Editor()) editor->RemoveSelectedPhotos();
  UpdateButtonBar();
}

void AlbumPhotoDlg::RemoveAllAsked() {
  // Every slide goes with its texts, turns and times, and nothing brings them back: asked first,
  // the selection left as it was on No.
  if (m_pAlbum == nullptr || m_list.GetItemCount() == 0) return;
  CString question;
  question.Format(
      LoadLangFormat(IDS_REMOVE_ALL_PHOTOS,
                     "Every slide of the album \"%s\" will be removed, with its text, rotation and "
                     "times. The photo files on the disk stay as they are.\n\nDo you want to remove "
                     "them all?"),
      m_pAlbum->Get_strAlbumName().GetString());
  if (!AskBeforeLoss(question, MB_ICONWARNING)) return;
  // RemoveSelected works on the selection, so selecting all rows is what turns it into a removal
  // of the whole album's slides. This comes after the question, since it overwrites the user's
  // selection.
  OnSelectAll();
  RemoveSelected();
}

void AlbumPhotoDlg::RotateClockwise() {
  if (AlbumEditorDlg* editor = Editor()) editor->RotateSelectedPhotos(90);
}

void AlbumPhotoDlg::RotateCounterclockwise() {
  // The editor takes a clockwise angle, 90 being the turn to the right, so a quarter turn to the
  // left is 270.
  if (AlbumEditorDlg* editor = Editor()) editor->RotateSelectedPhotos(270);
}

void AlbumPhotoDlg::OnSelectAll() {
  // Runs before the row count is read, so that any rows it adds are selected too.
  FinishFill();
  for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
  m_list.RedrawWindow();
  UpdateButtonBar();
}

void AlbumPhotoDlg::OnAddBlankImage() {
  if (AlbumEditorDlg* editor = Editor()) editor->AddBlankSlide(nullptr, 0);
  UpdateButtonBar();
}

// Commands handled here return TRUE, which ends their routing, even when the editor is missing and
// nothing was done. Ids outside the cases and the blank image range go on to the base class.
BOOL AlbumPhotoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  FinishFill();
  const UINT id = LOWORD(wParam);
  AlbumEditorDlg* editor = Editor();
  switch (id) {
    case ID_PHOTO_SELECT_ALL:
      OnSelectAll();
      return TRUE;
    case ID_PHOTO_REMOVE:
      RemoveSelected();
      return TRUE;
    case ID_PHOTO_REMOVE_ALL:
      RemoveAllAsked();
      return TRUE;
    case ID_PHOTO_ROTATE_CW:
      RotateClockwise();
      return TRUE;
    case ID_PHOTO_ROTATE_CCW:
      RotateCounterclockwise();
      return TRUE;
    case ID_PHOTO_EDIT:
      EditSelectedPhoto();
      return TRUE;
    case ID_PHOTO_CUSTOM_TRANSITION:
      OpenPhotoConfigDlg(1);
      return TRUE;
    case ID_PHOTO_SET_ALBUM_THUMBNAIL:
      OnSetAsAlbumThumbnail();
      return TRUE;
    case ID_PHOTO_AUTO_EXPOSURE:
      ToggleAutoExposure();
      return TRUE;
    case ID_PHOTO_RANDOMIZE:
      if (editor != nullptr && ::IsWindow(editor->GetSafeHwnd())) editor->RandomizeSlideOrder();
      return TRUE;
    case ID_PHOTO_REARRANGE:
      if (editor != nullptr && ::IsWindow(editor->GetSafeHwnd())) editor->RearrangeToViewOrder();
      return TRUE;
    case ID_ALBUM_FULL_SCREEN:
      // Handed on to the editor under the same id, and posted so that this handler has returned
      // before the editor acts on it.
      if (editor != nullptr && ::IsWindow(editor->GetSafeHwnd()))
        editor->PostMessage(WM_COMMAND, ID_ALBUM_FULL_SCREEN, 0);
      return TRUE;
    case ID_PHOTO_VIEW_DETAILS:
      // The columns are fitted just on the change from thumbnails to details; choosing details
      // again leaves their widths as they are.
      if (m_bThumbnailView) {
        SetDetailsView();
        CHeaderCtrl* header = m_list.GetHeaderCtrl();
        CRect client;
        m_list.GetClientRect(&client);
        if (header != nullptr) {
          const int columns = header->GetItemCount();
          int total = 0;
          for (int i = 0; i < columns; ++i) total += m_list.GetColumnWidth(i);
          // The last column takes the width left over: columns of 500 in a client area of 640
          // widen it by 140. A total that fills or exceeds the list changes nothing.
          if (columns > 0 && total < client.Width())
            m_list.SetColumnWidth(columns - 1, m_list.GetColumnWidth(columns - 1) + client.Width() - total);
        }
      }
      return TRUE;
    case ID_PHOTO_VIEW_THUMBNAILS:
      if (!m_bThumbnailView) SetThumbnailView();
      return TRUE;
    case ID_BLANK_SLIDE_COLOR:
      OnBlankSlideColor();
      return TRUE;
    case ID_PHOTO_ADD_BLANK:
      OnAddBlankImage();
      return TRUE;
    default:
      if (id >= ID_BLANK_IMAGE_FIRST && id <= ID_BLANK_IMAGE_LAST) {
        OnBlankImageMenu(id);
        return TRUE;
      }
      return CPropertyPage::OnCommand(wParam, lParam);
  }
}

// Collects the page's state once, then asks PhotoCommandEnabled about each item of the popup, so
// the enabling rules stay in one place. The two view items also get their check marks here,
// exactly one of them being checked according to m_bThumbnailView.
void AlbumPhotoDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CPropertyPage::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (pPopupMenu == nullptr) return;
  PhotoMenuFacts facts;
  facts.rows = m_list.GetItemCount();
  facts.selected = static_cast<int>(m_list.GetSelectedCount());
  // The kind of slide is looked up for a single selected row; with none or several,
  // singleSelectionIsPhoto keeps its initial value. SlideOfRow may give null, which counts as no
  // photo.
  if (facts.selected == 1) {
    CDVDImage* slide = SlideOfRow(m_list.GetNextItem(-1, LVNI_SELECTED));
    facts.singleSelectionIsPhoto = slide != nullptr && slide->Get_nImageType() == DVD_IMAGE_PHOTO;
  }
  facts.pageVisible = IsWindowVisible();
  facts.optionsHasCurrentSlide = OptionsPageSlide(Editor()) != nullptr;
  facts.loaderRunning = IsLoadingThumbnails();
  const int count = static_cast<int>(pPopupMenu->GetMenuItemCount());
  for (int i = 0; i < count; ++i) {
    const UINT id = pPopupMenu->GetMenuItemID(i);
    if (id == ID_PHOTO_VIEW_DETAILS)
      pPopupMenu->CheckMenuItem(id, MF_BYCOMMAND | (m_bThumbnailView ? MF_UNCHECKED : MF_CHECKED));
    else if (id == ID_PHOTO_VIEW_THUMBNAILS)
      pPopupMenu->CheckMenuItem(id, MF_BYCOMMAND | (m_bThumbnailView ? MF_CHECKED : MF_UNCHECKED));
    const int enabled = PhotoCommandEnabled(id, facts);
    // A negative answer means the rules have no say about this id, and the item keeps its state.
    if (enabled >= 0)
      pPopupMenu->EnableMenuItem(id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
  }
  // Set after the loop, so it has the last word on full screen: at least one row is enough. In a
  // popup without this item the call has no effect.
  pPopupMenu->EnableMenuItem(ID_ALBUM_FULL_SCREEN,
                             MF_BYCOMMAND | (facts.rows > 0 ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

void AlbumPhotoDlg::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  CPropertyPage::OnMenuSelect(nItemID, nFlags, hSysMenu);
  // Windows reports a closed menu with a null menu handle; the bar is then painted again at once.
  if (hSysMenu == nullptr && m_pBar != nullptr) m_pBar->RedrawWindow();
}

void AlbumPhotoDlg::OnContextMenu(CWnd* pWnd, CPoint point) {
  auto* organize = static_cast<CPageEditorNew*>(GetWindowRegistry()->m_pPageEditorNew);
  if (pWnd != &m_list || organize == nullptr) return;
  if (CMenu* popup = organize->GetPopupEditor()) {
    // (-1, -1) is what WM_CONTEXTMENU carries when the menu is asked for from the keyboard, so a
    // place has to be worked out.
    if (point.x == -1 && point.y == -1) point = KeyboardMenuPoint();
    // The main window owns the popup, so the chosen command is delivered there first and not to
    // this page.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
  }
}

CPoint AlbumPhotoDlg::KeyboardMenuPoint() {
  // From the keyboard the menu opens below the focused slide (or the first selected one), else
  // at the list's top-left corner.
  int row = m_list.GetNextItem(-1, LVNI_FOCUSED);
  if (row == -1) row = m_list.GetNextItem(-1, LVNI_SELECTED);
  CRect client;
  m_list.GetClientRect(&client);
  CPoint point(client.left + 4, client.top + 4);
  CRect item;
  // A row whose centre is scrolled out of view is not used, and the corner point stands. For an
  // item from (10, 20) to (110, 100) the menu opens at (60, 96), in client coordinates until the
  // conversion below.
  if (row != -1 && m_list.GetItemRect(row, &item, LVIR_BOUNDS) && client.PtInRect(item.CenterPoint()))
    point = CPoint(item.left + item.Width() / 2, item.bottom - 4);
  m_list.ClientToScreen(&point);
  return point;
}

void AlbumPhotoDlg::ShowMoreMenu() {
  auto* organize = static_cast<CPageEditorNew*>(GetWindowRegistry()->m_pPageEditorNew);
  if (organize == nullptr || m_pBar == nullptr) return;
  CMenu* popup = organize->GetPopupEditorMore();
  if (popup == nullptr) return;
  CRect bar;
  // GetWindowRect gives screen coordinates, which TrackPopupMenu expects, so the offsets are added
  // without conversion: a bar at (100, 200) opens the menu at (716, 225).
  m_pBar->GetWindowRect(&bar);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, bar.left + 616, bar.top + 25, AfxGetMainWnd());
}

void AlbumPhotoDlg::OnSetAsAlbumThumbnail() {
  CDVDImage* slide = nullptr;
  // With the page showing, the first selected row gives the slide, and no selection ends the
  // command. With it hidden, the current slide of the editor's album is taken.
  if (IsWindowVisible()) {
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row == -1) return;
    slide = SlideOfRow(row);
  } else if (AlbumEditorDlg* editor = Editor()) {
    if (CDVDAlbumImage* album = editor->GetCurrentImageAlbum()) slide = album->m_pCurImage;
  }
  if (slide == nullptr || slide->GetAlbum() == nullptr) return;
  slide->GetAlbum()->Set_pAlbumImage(slide);
  // The album list is repainted at once so that it can show the new thumbnail.
  if (auto* albumList = static_cast<CWnd*>(GetWindowRegistry()->m_pAlbumListBox))
    albumList->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void AlbumPhotoDlg::ToggleAutoExposure() {
  // A slide without a thumbnail is passed over and its setting stays as it was. The exposure step
  // works on a copy, which leaves the slide's own thumbnail unaltered by it. The copy is freed
  // when the lambda returns, so its pointer is good for the length of that call.
  auto toggle = [](CDVDImage* slide) {
    CxImage* thumbnail = slide->GetThumbnail(0, 0);
    if (thumbnail == nullptr) return;
    auto copy = std::make_unique<CxImage>();
    copy->Copy(*thumbnail, true, true, true);
    slide->ToggleAutoAdjustExposure(copy.get());
    if (slide->GetAlbum() != nullptr) slide->GetAlbum()->MarkChanged();
  };
  // The visible page toggles each selected slide on its own, so a mixed selection stays mixed. The
  // hidden page acts on one slide, and just while the options page is showing; that page's
  // timeline then needs repainting too.
  if (IsWindowVisible()) {
    CDVDImageArray slides;
    GetSelectedSlides(slides);
    for (INT_PTR i = 0; i < slides.GetSize(); ++i) toggle(slides[i]);
  } else if (CDVDImage* slide = OptionsPageSlide(Editor())) {
    toggle(slide);
    if (AlbumOptionsOneDlg* options = OptionsPage()) options->RepaintTimeline();
  }
  ReloadThumbnails();
}

void AlbumPhotoDlg::OnBlankSlideColor() {
  if (m_list.GetSelectedCount() == 0) return;
  CColorDialog dialog(0, 0, this);
  if (dialog.DoModal() != IDOK) return;
  const COLORREF colour = dialog.GetColor();
  // Kept in the editor even when no selected slide takes the colour: OnBlankImageMenu opens its
  // colour dialog with it.
  if (AlbumEditorDlg* editor = Editor()) editor->m_clrBlankSlide = colour;
  CDVDImageArray slides;
  GetSelectedSlides(slides);
  int changed = 0;
  for (INT_PTR i = 0; i < slides.GetSize(); ++i) {
    // Photos and other kinds of slide in the selection are passed over. With two photos and one
    // colour slide selected, changed ends at 1 and the thumbnails are reloaded once, after the
    // loop.
    if (slides[i]->Get_nImageType() != DVD_IMAGE_BLANK_COLOR) continue;
    slides[i]->Set_clrBackground(colour);
    if (slides[i]->GetAlbum() != nullptr) slides[i]->GetAlbum()->MarkChanged();
    ++changed;
  }
  if (changed > 0) ReloadThumbnails();
}

void AlbumPhotoDlg::OnBlankImageMenu(UINT nID) {
  AlbumEditorDlg* editor = Editor();
  if (editor == nullptr) return;
  editor->SelectPropPage(0);
  // Checked after the page switch and before the editor is asked to add anything.
  if (!::IsWindow(editor->GetSafeHwnd())) return;
  // Counts from 1, so the first id of the range gives 1 and the fifth gives 5. 1 to 16 pick a
  // palette colour, 17 asks for a colour and 18 asks for a picture file.
  const int index = static_cast<int>(nID) - (ID_BLANK_IMAGE_FIRST - 1);
  if (index >= 1 && index <= 16) {
    editor->m_clrBlankSlide = BlankSlidePaletteColour(index);
    editor->AddBlankSlide(nullptr, editor->m_clrBlankSlide);
  } else if (index == 17) {
    CColorDialog dialog(editor->m_clrBlankSlide, CC_FULLOPEN, this);
    if (dialog.DoModal() == IDOK) {
      editor->m_clrBlankSlide = dialog.GetColor();
      editor->AddBlankSlide(nullptr, editor->m_clrBlankSlide);
    }
  } else if (index == 18) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST, kBlankImageFilter, this);
    CString folder;
    folder.Format("%s/blank_images", static_cast<LPCTSTR>(CDVDProject::GetExeFilePath()));
    // The dialog structure holds a bare pointer into folder, so the string must stay alive and
    // unchanged until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() == IDOK) {
      const CString path = dialog.GetPathName();
      // The filter just narrows what is listed, and a user can type another name, so the choice is
      // tested again. A file that fails adds no slide and brings no message.
      if (IsBlankSlidePicture(path)) editor->AddBlankSlide(path, 0);
    }
  }
  UpdateButtonBar();
}

// Opens the slide dialog on a starting slide and, with the page showing, on the selected subset. A
// hidden page starts at the album's current slide, or at its first if there is none; a visible
// page without a selection starts at the first slide with an empty subset.
void AlbumPhotoDlg::OpenPhotoConfigDlg(int nMode) {
  AlbumEditorDlg* editor = Editor();
  CDVDAlbumImage* album = editor != nullptr ? editor->GetCurrentImageAlbum() : nullptr;
  if (album == nullptr) return;
  CPhotoConfigDlg dlg(nMode, nullptr);
  const BOOL visible = IsWindowVisible();
  CDVDImage* start = nullptr;
  if (!visible) {
    start = album->m_pCurImage != nullptr ? album->m_pCurImage : album->GetImage(0);
  } else if (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0) {
    start = SlideOfRow(row);
    // Each selected row's album index from one map: a search of the album per row was quadratic.
    std::unordered_map<const CDVDImage*, int> indexes;
    for (int i = 0; i < album->GetImageCount(); ++i) indexes.emplace(album->GetImage(i), i);
    // Goes through the selection in row order but stores album indexes: selected rows showing
    // album slides 5 and 2 add 5, then 2. A row whose slide is not in the album is left out.
    for (; row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
      if (const auto found = indexes.find(SlideOfRow(row)); found != indexes.end())
        dlg.GetSubset().Add(found->second);
  } else {
    start = album->GetImage(0);
  }
  dlg.SetCurrentImage(start);
  dlg.DoModal();
  if (visible) {
    // The dialog may have closed before its own loader made the thumbnails of what it changed.
    ReloadThumbnails();
    RedrawVisibleRows();
  } else if (auto* options = static_cast<AlbumOptionsOneDlg*>(GetWindowRegistry()->m_pAlbumOptionsOne);
             options != nullptr && options->GetSafeHwnd() != nullptr) {
    options->RepaintTimeline();
  }
  // The dialog may have left the album (a new project): take the editor's album again.
  if (CDVDAlbumImage* after = editor->GetCurrentImageAlbum(); after == album) {
    album->m_pCurImage = dlg.GetCurrentImage();
    album->Set_bFirstTransActive(1);
  }
}
