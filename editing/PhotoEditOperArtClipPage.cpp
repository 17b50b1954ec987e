/*
 * Runs a photo editor page that lists vector clip art by style and puts chosen pictures on the
 * editing canvas. An ini file names the styles, each combo entry owns its style record, and
 * choosing one fills an owner-drawn list whose item texts are full file paths; painting,
 * double-click and drop read the path back from there. Double-click and the file dialog meet in
 * AddAtCascade, which measures, fits and places a picture and then moves the cascade position. A
 * drag begins with the list's message to the page, which takes the mouse capture until the button
 * comes up or the drag is cancelled.
 */
#include "editing/PhotoEditOperArtClipPage.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controls/DragDropHelper.h"
#include "editing/PhotoEditCanvas.h"
#include "editing/PhotoEditPagePaint.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/EMF.h"
#include "modules/files/Files.h"
#include "modules/image/PictureHeader.h"
#include "modules/log/Log.h"
#include "platform/comdlg/CommonDialogs.h"
#include "platform/kernel/FileFind.h"
#include "platform/kernel/Ini.h"
#include "services/LanguageFile.h"
#include "services/UIHelpers.h"

namespace {

constexpr UINT IDC_ARTCLIP_STYLE = 1243;
constexpr UINT IDC_ARTCLIP_LIST = 1021;
constexpr UINT IDC_ARTCLIP_MORE = 1305;
constexpr UINT IDC_ARTCLIP_ADD_TO_ALL = 1358;
constexpr int kCellSize = 86;
constexpr int kFitBox = 120;
constexpr int kCascadeStep = 20;
constexpr int kCascadeMargin = 60;
constexpr int kCascadeRestart = 35;
// A style file names its styles by number; a count beyond what any file holds is a damaged file,
// and reading that many sections would keep the page from opening.
constexpr int kMaxStyles = 1000;
// Must equal the size of ClipArtStyle's two arrays, because it is the limit given to
// GetPrivateProfileString when it writes into them.
constexpr DWORD kValueSize = 260;

constexpr char kMoreFilter[] =
    "All Supported "
    "Formats(*.jpg;*.jpeg;*.tif;*.tiff;*.bmp;*.pcx;*.png;*.wmf;*.emf)|*.jpg;*.jpeg;*.tif;*.tiff;*.bmp;*.pcx;"
    "*.png;*.wmf;*.emf|JPEG "
    "(*.jpg;*.jpeg)|*.jpg;*.jpeg|TIFF(*.tif;*.tiff)|*.tif;*.tiff|Bitmap(*.bmp)|*.bmp|PNG "
    "(*.png)|*.png|WMF (*.wmf)|*.wmf|emf (*.emf)|*.emf||";

// The picture's own size, each side at least 1; 100 x 100 for a vector picture whose size
// cannot be read.
CSize PictureSize(const CString& path, BOOL bRaster, BOOL* loaded) {
  // A picture that cannot be read leaves this at 0 x 0, so the caller gets 1 x 1 and must look at
  // *loaded before using the size.
  CSize size(0, 0);
  *loaded = FALSE;
  if (bRaster) {
    // From the header: a clip art picture of any size is measured without decoding it.
    pictavo::image::PictureHeader header;
    std::string error;
    if (pictavo::image::CheckPictureHeader(std::string(path.View()), header, error)) {
      *loaded = TRUE;
      size = CSize(header.width, header.height);
    } else {
      WriteLog("Clip art %s cannot be read: %s", path.GetString(), error.c_str());
    }
  } else {
    CEMF metafile;
    if (metafile.Load(path)) {
      *loaded = TRUE;
      if (!metafile.GetWidthHeight(size)) size = CSize(100, 100);
    }
  }
  size.cx = std::max<LONG>(size.cx, 1);
  size.cy = std::max<LONG>(size.cy, 1);
  return size;
}

}  // namespace

// The list.

BEGIN_MESSAGE_MAP(CArtClipListBox, CListBox)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CArtClipListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // These 40 pixels are not the size on screen: OnInitDialog sets the column width and
  // OnStyleChange the item height, both to kCellSize.
  lpMeasureItemStruct->itemWidth = 40;
  lpMeasureItemStruct->itemHeight = 40;
}

// Ranks all items as equal, so a sort that asked here would get no order from it.
int CArtClipListBox::CompareItem(LPCOMPAREITEMSTRUCT) {
  return 0;
}

void CArtClipListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Windows sends item -1 when an empty list box has to show focus; there is no cell to draw then.
  if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect cell(lpDrawItemStruct->rcItem);
  dc->SetStretchBltMode(HALFTONE);
  // With the null brush, Rectangle draws the outline alone and leaves the inside of the cell as it
  // is.
  CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
  const BOOL selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  // A selected cell is framed blue while the list has the focus and green while it has not; the
  // other cells are grey.
  const BOOL focused = (lpDrawItemStruct->itemState & ODS_FOCUS) != 0 || ::GetFocus() == m_hWnd;
  const COLORREF frameColour = !selected ? RGB(160, 160, 160) : focused ? RGB(0, 0, 255) : RGB(0, 255, 0);
  CPen pen(PS_SOLID, 1, frameColour);
  CPen* oldPen = dc->SelectObject(&pen);
  CRect frame = cell;
  frame.DeflateRect(6, 6);
  dc->Rectangle(&frame);
  // The pen is a local object and has to be out of the device context before it is destroyed.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);

  // An 86-pixel cell gives a 74-pixel frame (6 off each side) and a 70-pixel picture box (8 off
  // each side), so the picture stays inside the frame.
  CRect box = cell;
  box.DeflateRect(8, 8);
  CString path;
  GetText(static_cast<int>(lpDrawItemStruct->itemID), path);
  CEMF metafile;
  // The file is loaded at each paint. One that fails to load shows as an empty frame and can still
  // be selected.
  if (!metafile.Load(path)) return;
  CSize size;
  if (!metafile.GetWidthHeight(size)) size = box.Size();
  size.cx = std::max<LONG>(size.cx, 1);
  size.cy = std::max<LONG>(size.cy, 1);
  RECT drawn{};
  if (CDVDImage::CalcZoomRect(box, size, &drawn, 1)) metafile.Draw(dc->GetSafeHdc(), drawn);
}

void CArtClipListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  // The base class goes first so that the clicked item is already selected when the page hears of
  // the click. The point travels in screen coordinates because the page and the list have
  // different client origins.
  CListBox::OnLButtonDown(nFlags, point);
  CPoint screen = point;
  ClientToScreen(&screen);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_ARTCLIP_BUTTONDOWN, nFlags, MAKELONG(screen.x, screen.y));
}

// The page.

BEGIN_MESSAGE_MAP(CPhotoEditOperArtClipPage, CPropertyPage)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_DESTROY()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
ON_CBN_SELCHANGE(IDC_ARTCLIP_STYLE, OnStyleChange)
ON_LBN_DBLCLK(IDC_ARTCLIP_LIST, OnClipArtDblClk)
ON_BN_CLICKED(IDC_ARTCLIP_MORE, OnMore)
ON_BN_CLICKED(IDC_ARTCLIP_ADD_TO_ALL, OnAddSelectedToAll)
ON_MESSAGE(WM_ARTCLIP_BUTTONDOWN, OnArtClipButtonDown)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CPhotoEditOperArtClipPage::CPhotoEditOperArtClipPage() : CPropertyPage(IDD_PHOTO_EDIT_ARTCLIP) {}

CPhotoEditOperArtClipPage::~CPhotoEditOperArtClipPage() {
  // The helper outlives the page's window: OnInitDialog creates it just when there is none, so a
  // page created again reuses it.
  delete m_pDrag;
}

void CPhotoEditOperArtClipPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ARTCLIP_STYLE, m_comboStyle);
  DDX_Control(pDX, IDC_ARTCLIP_LIST, m_listClipArt);
}

CString CPhotoEditOperArtClipPage::GetArtClipFolder() {
  return GetProject()->Get_strExeFilePath() + "\\ArtClip";
}

BOOL CPhotoEditOperArtClipPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_PHOTO_EDIT_ARTCLIP);
  m_brushBackground.CreateSolidBrush(GetSkinColor(SKIN_COLOR_PHOTO_CONFIGURE));
  if (m_pDrag == nullptr) m_pDrag = new CListBoxDragHelper(this, TRUE);
  m_listClipArt.SetColumnWidth(kCellSize);
  LoadStyles();
  return TRUE;
}

void CPhotoEditOperArtClipPage::LoadStyles() {
  // A folder given through SetArtClipFolder before the page is created wins over the default one.
  if (m_strFolder.IsEmpty()) m_strFolder = GetArtClipFolder();
  const CString file = m_strFolder + "\\artclip.ini";
  CFileStatus status;
  if (Zorv_CFileGetStatus(file, status, 0)) {
    // The clamp also turns a negative count into 0, which leaves the combo without styles.
    const int count =
        std::clamp<int>(static_cast<int>(GetPrivateProfileInt("Base", "StyleCount", 0, file)), 0, kMaxStyles);
    for (int i = 1; i <= count; ++i) {
      CString section;
      section.Format("Style%d", i);
      // Sections run from Style1 to the count, and one without a name or a path is skipped: with
      // StyleCount=3 and no Path in Style2, the combo gets two entries.
      auto* style = new ClipArtStyle{};
      GetPrivateProfileString(section, "Name", "", style->name, kValueSize, file);
      GetPrivateProfileString(section, "Path", "", style->path, kValueSize, file);
      if (style->name[0] == '\0' || style->path[0] == '\0') {
        delete style;
        continue;
      }
      const int entry = m_comboStyle.AddString(TranslateDictionaryWord(style->name));
      // From here the combo entry owns the record; OnDestroy deletes it.
      m_comboStyle.SetItemDataPtr(entry, style);
    }
  }
  if (m_comboStyle.GetCount() > 0) m_comboStyle.SetCurSel(0);
  // SetCurSel sends no selection message, so the list has to be filled by a direct call.
  OnStyleChange();
}

void CPhotoEditOperArtClipPage::ListStyleFiles(const CString& folder, CStringArray& paths) {
  CFileFind finder;
  for (BOOL more = finder.FindFile(folder + "\\*.*"); more;) {
    // FindNextFile must run before the finder's file can be read. It returns zero on the last
    // file, which still has to be handled, so its result decides about the next round and not this
    // one.
    more = finder.FindNextFile();
    if (finder.IsDots() || finder.IsDirectory()) continue;
    const CString ending = finder.GetFileName().Right(3);
    if (ending.CompareNoCase("EMF") == 0 || ending.CompareNoCase("WMF") == 0) paths.Add(finder.GetFilePath());
  }
}

void CPhotoEditOperArtClipPage::OnStyleChange() {
  const int entry = m_comboStyle.GetCurSel();
  if (entry < 0) return;
  const auto* style = static_cast<const ClipArtStyle*>(m_comboStyle.GetItemDataPtr(entry));
  // GetItemDataPtr reports an error as -1 and OnDestroy leaves null behind; neither may be read as
  // a style.
  if (style == nullptr || style == reinterpret_cast<const ClipArtStyle*>(-1)) return;
  m_nStyle = entry;
  m_listClipArt.ResetContent();
  CStringArray paths;
  ListStyleFiles(m_strFolder + "/" + style->path, paths);
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    // The item text is the whole path, which DrawItem, OnClipArtDblClk and OnLButtonUp use to load
    // the file.
    const int item = m_listClipArt.AddString(paths[i]);
    m_listClipArt.SetItemHeight(item, kCellSize);
  }
}

CSize CPhotoEditOperArtClipPage::FitClipArt(CSize picture, CRect* fitted) {
  // Sides below 1 are raised to 1, so the fit never has to work with an empty picture.
  picture.cx = std::max<LONG>(picture.cx, 1);
  picture.cy = std::max<LONG>(picture.cy, 1);
  RECT place{};
  // Fitted, never filled: under the project's "Scale to Fill" a 2:1 picture would be 240 wide,
  // past its 120 x 120 box, and a dropped clip art would land 60 pixels left of the grab point.
  if (!CDVDImage::CalcZoomRect(RECT{0, 0, kFitBox, kFitBox}, picture, &place, 1))
    place = RECT{0, 0, kFitBox, kFitBox};
  // The rectangle also carries the offset inside the 120 x 120 box, which a drop needs; the
  // cascade uses the size alone.
  if (fitted != nullptr) *fitted = place;
  return CSize(place.right - place.left, place.bottom - place.top);
}

CPoint CPhotoEditOperArtClipPage::NextCascade(CPoint position, CSize canvas) {
  position.x += kCascadeStep;
  position.y += kCascadeStep;
  // Each axis wraps by itself. On a 640 x 480 canvas the limits are 580 and 420, so 400,400 goes
  // to 420,35: y starts again while x runs on. A canvas size of 0 x 0 gives limits of -60 and
  // always leads to 35,35 from a position on the canvas.
  if (position.x >= canvas.cx - kCascadeMargin) position.x = kCascadeRestart;
  if (position.y >= canvas.cy - kCascadeMargin) position.y = kCascadeRestart;
  return position;
}

CWnd* CPhotoEditOperArtClipPage::CanvasWindow() const {
  // The page does not own the canvas, whose window may be gone before the page's. Callers take
  // null as "no canvas" and do nothing.
  return m_pCanvas != nullptr && ::IsWindow(m_pCanvas->GetSafeHwnd()) ? m_pCanvas : nullptr;
}

void CPhotoEditOperArtClipPage::AdvanceCascade() {
  CRect client(0, 0, 0, 0);
  if (CWnd* canvas = CanvasWindow()) canvas->GetClientRect(&client);
  m_cascade = NextCascade(m_cascade, client.Size());
}

BOOL CPhotoEditOperArtClipPage::AddToCanvas(const CString& path, int x, int y, int cx, int cy) {
  CWnd* canvas = CanvasWindow();
  return canvas != nullptr && static_cast<CPhotoEditCanvas*>(canvas)->AddClipArt(path, x, y, cx, cy);
}

BOOL CPhotoEditOperArtClipPage::CanvasHasSelection() const {
  CWnd* canvas = CanvasWindow();
  return canvas != nullptr && static_cast<CPhotoEditCanvas*>(canvas)->GetSelectedSprite() != nullptr;
}

BOOL CPhotoEditOperArtClipPage::AddPictureFile(const CString& path) {
  if (CanvasWindow() == nullptr) return FALSE;
  // Endings are compared in lower case, so "PHOTO.JPG" counts as raster. The kind found here
  // decides whether PictureSize reads a picture header or loads a metafile.
  CString lower = path;
  lower.MakeLower();
  BOOL raster = FALSE;
  for (const char* ending : {".bmp", ".jpg", ".pcx", ".tif", ".png", ".jpeg", ".tiff"})
    raster = raster || lower.Right(static_cast<int>(strlen(ending))) == ending;
  const BOOL vector = lower.Right(4) == ".emf" || lower.Right(4) == ".wmf";
  if (!raster && !vector) return FALSE;
  return AddAtCascade(path, raster);
}

BOOL CPhotoEditOperArtClipPage::AddAtCascade(const CString& path, BOOL bRaster) {
  BOOL loaded = FALSE;
  const CSize size = PictureSize(path, bRaster, &loaded);
  // An unreadable picture returns before the cascade moves, so it leaves no gap in the row of
  // added pictures.
  if (!loaded) return FALSE;
  const CSize fitted = FitClipArt(size);
  const BOOL added = AddToCanvas(path, m_cascade.x, m_cascade.y, fitted.cx, fitted.cy);
  // The next one goes beside it even when the canvas refused this one.
  AdvanceCascade();
  return added;
}

void CPhotoEditOperArtClipPage::OnClipArtDblClk() {
  const int item = m_listClipArt.GetCurSel();
  if (item < 0 || CanvasWindow() == nullptr) return;
  CString path;
  m_listClipArt.GetText(item, path);
  // FALSE stands for a vector picture: ListStyleFiles lets just EMF and WMF endings into the list.
  AddAtCascade(path, FALSE);
}

void CPhotoEditOperArtClipPage::OnMore() {
  if (CanvasWindow() == nullptr) return;
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER, kMoreFilter, this,
                     GetOpenFileNameSize());
  // The dialog writes the chosen path into this buffer, so it has to live until GetPathName has
  // been read.
  std::vector<char> names(16384, '\0');
  dialog.m_ofn.lpstrFile = names.data();
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(names.size());
  if (dialog.DoModal() != IDOK) return;
  AddPictureFile(dialog.GetPathName());
}

void CPhotoEditOperArtClipPage::OnAddSelectedToAll() {
  // Posted and not sent, so the click handler returns before the canvas carries out the command.
  if (CWnd* canvas = CanvasWindow()) canvas->PostMessage(WM_COMMAND, ID_SPRITE_APPLY_TO_ALL);
}

LRESULT CPhotoEditOperArtClipPage::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  if (CWnd* button = GetDlgItem(IDC_ARTCLIP_ADD_TO_ALL)) {
    const BOOL enable = CanvasHasSelection();
    // The button is touched just when its state differs from the wanted one, since this runs at
    // each idle update.
    if ((button->IsWindowEnabled() != FALSE) != (enable != FALSE)) button->EnableWindow(enable);
  }
  return 0;
}

LRESULT CPhotoEditOperArtClipPage::OnArtClipButtonDown(WPARAM, LPARAM lParam) {
  CWnd* canvas = CanvasWindow();
  if (m_pDrag == nullptr || canvas == nullptr) return 0;
  // The casts to short keep the sign: on a monitor left of the main one x is negative, and -200
  // would otherwise arrive as 65336.
  CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  if (CWnd::WindowFromPoint(point) != &m_listClipArt) return 0;
  m_listClipArt.ScreenToClient(&point);
  BOOL outside = TRUE;
  const int item = static_cast<int>(m_listClipArt.ItemFromPoint(point, outside));
  CRect cell;
  // The last row or column can leave free space that ItemFromPoint still assigns to the nearest
  // item, so the point must also lie in the item's own rectangle.
  if (item < 0 || item >= m_listClipArt.GetCount() || m_listClipArt.GetItemRect(item, &cell) == LB_ERR ||
      !cell.PtInRect(point))
    return 0;
  // Where in the cell the mouse took hold; OnLButtonUp subtracts it so that the picture lands
  // under the mouse as it was grabbed.
  m_grabOffset = point - cell.TopLeft();
  _tagDragInfo info;
  info.nKind = DRAG_KIND_LIST_BOX;
  info.pSource = &m_listClipArt;
  info.bDropOnSource = TRUE;
  info.nOwnerData[0] = item;
  info.nOwnerData[1] = outside;
  CPtrArray targets;
  targets.Add(canvas);
  // The page takes the capture, so the following mouse messages reach its own OnMouseMove and
  // OnLButtonUp even over the canvas.
  if (m_pDrag->BeginDrag(&info, MAKELONG(point.x, point.y), &targets)) SetCapture();
  return 0;
}

void CPhotoEditOperArtClipPage::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pDrag != nullptr && m_pDrag->IsDragging()) m_pDrag->DragOver(nFlags, point);
  CPropertyPage::OnMouseMove(nFlags, point);
}

void CPhotoEditOperArtClipPage::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_pDrag == nullptr || !m_pDrag->IsDragging()) {
    CPropertyPage::OnLButtonUp(nFlags, point);
    return;
  }
  HWND source = nullptr, target = nullptr;
  // Drop has to run before the capture is released, because the release calls OnCaptureChanged,
  // which cancels a drag still going on.
  const BOOL dropped = m_pDrag->Drop(nFlags, point, &source, &target);
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  CWnd* canvas = CanvasWindow();
  if (dropped && canvas != nullptr && source == m_listClipArt.GetSafeHwnd() &&
      target == canvas->GetSafeHwnd()) {
    CPoint at = point;
    // The mouse point is in the page's coordinates and AddClipArt gets the canvas's. A drop at
    // canvas point 300,200 with a grab offset of 50,40 gives 250,160, to which the fitted
    // rectangle's own left and top are added.
    MapWindowPoints(canvas, &at, 1);
    at -= m_grabOffset;
    const int item = m_pDrag->GetDragInfo().nOwnerData[0];
    if (item >= 0 && item < m_listClipArt.GetCount()) {
      CString path;
      m_listClipArt.GetText(item, path);
      BOOL loaded = FALSE;
      const CSize size = PictureSize(path, FALSE, &loaded);
      if (loaded) {
        CRect fitted;
        FitClipArt(size, &fitted);
        AddToCanvas(path, at.x + fitted.left, at.y + fitted.top, fitted.Width(), fitted.Height());
      }
    }
  }
  CPropertyPage::OnLButtonUp(nFlags, point);
}

// Escape, or the mouse taken elsewhere, ends a clip-art drag without adding anything.
void CPhotoEditOperArtClipPage::OnCancelMode() {
  if (m_pDrag != nullptr) m_pDrag->Cancel();
  CPropertyPage::OnCancelMode();
}

void CPhotoEditOperArtClipPage::OnCaptureChanged(CWnd* pWnd) {
  // The capture going to this page itself is no reason to cancel; going to another window or to
  // none is.
  if (m_pDrag != nullptr && (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd)) m_pDrag->Cancel();
  CPropertyPage::OnCaptureChanged(pWnd);
}

void CPhotoEditOperArtClipPage::OnDestroy() {
  for (int i = 0; i < m_comboStyle.GetCount(); ++i) {
    auto* style = static_cast<ClipArtStyle*>(m_comboStyle.GetItemDataPtr(i));
    // The records are freed while the combo still exists, and each pointer is set to null so that
    // a late OnStyleChange finds no freed record.
    if (style != reinterpret_cast<ClipArtStyle*>(-1)) delete style;
    m_comboStyle.SetItemDataPtr(i, nullptr);
  }
  CPropertyPage::OnDestroy();
}

void CPhotoEditOperArtClipPage::OnOK() {
  // Enter in the page must not end it.
}

BOOL CPhotoEditOperArtClipPage::OnEraseBkgnd(CDC* pDC) {
  return PhotoEditPageEraseBkgnd(*this, pDC);
}

HBRUSH CPhotoEditOperArtClipPage::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // A null brush means the shared painter leaves this control to the base class.
  if (HBRUSH brush = PhotoEditPageCtlColor(m_brushBackground, pDC, pWnd, nCtlColor, FALSE)) return brush;
  return CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
