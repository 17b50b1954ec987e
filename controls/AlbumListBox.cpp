/*
 * Draws a list of albums as cards, one per row, and tells the parent window when a card is
 * pressed. Each row's item data points to its album object; drawing picks a card picture from the
 * album's kind and the row's state, then lays the thumbnail, number, name, count, music mark and
 * theme over it. The card pictures come from the skin, are loaded at the first draw and are loaded
 * again when the language changes. Texts are not stored but built at each draw, so they follow the
 * album and the language.
 */
#include "controls/AlbumListBox.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "modules/buttonbar/SkinPicture.h"
#include "modules/data/AlbumTextSettings.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "platform/comctl/AfxImageList.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/SkinMinor.h"

namespace {

// The old picture is let go first, as Attach needs an empty object. With no path, or a picture
// that does not load, the bitmap stays empty and DrawItem leaves the card out.
void LoadCard(CBitmap& bitmap, const CString& path) {
  bitmap.DeleteObject();
  if (path.IsEmpty()) return;
  HBITMAP image = pictavo::skin::LoadSkinPicture(path, LR_LOADFROMFILE | LR_DEFAULTSIZE);
  if (image != nullptr) bitmap.Attach(image);
}

void DrawLine(CDC* dc, const CString& text, const CRect& rect) {
  CRect box = rect;
  dc->DrawText(text, &box, DT_END_ELLIPSIS | DT_NOPREFIX);  // names are shown as typed, "&" too
}

// A count line whose number is read whole at any width: when the line is wider than its room, the
// words before the number give way ("Total Vid...1200"), never its digits ("Total Video Clips: 1...").
void DrawCountLine(CDC* dc, const CString& text, const CRect& rect) {
  const std::string line(text.View());
  // Looks for the last digit, so an earlier number in the line counts as words. A line without
  // digits, such as an empty one, is drawn as it is.
  size_t end = line.find_last_of("0123456789");
  if (end == std::string::npos || dc->GetTextExtent(text).cx <= rect.Width()) {
    DrawLine(dc, text, rect);
    return;
  }
  // Walks back to the number's first digit: in "Total Video Clips: 1200" from the last 0 to the 1.
  // Whatever follows the number is kept with it.
  size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(line[start - 1]))) --start;
  const CString kept(line.substr(start).c_str());
  const int keptWidth = dc->GetTextExtent(kept).cx;
  CRect number = rect;
  // In a room from 0 to 100 a number 30 wide starts at 70 and the words get 0 to 70. One 120 wide
  // starts at 0, not -20; no words are drawn then, and DT_NOCLIP lets it run past the right edge.
  number.left = std::max(rect.left, rect.right - keptWidth);
  number.right = number.left + keptWidth;
  CRect words = rect;
  words.right = number.left;
  if (words.right > words.left) DrawLine(dc, CString(line.substr(0, start).c_str()), words);
  dc->DrawText(kept, &number, DT_NOPREFIX | DT_NOCLIP);
}

}  // namespace

IMPLEMENT_DYNAMIC(CMyListBoxA, CListBox)

BEGIN_MESSAGE_MAP(CMyListBoxA, CListBox)
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
END_MESSAGE_MAP()

CMyListBoxA::CMyListBoxA() = default;

CMyListBoxA::~CMyListBoxA() {
  FreeBitmaps();
}

void CMyListBoxA::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  lpMeasureItemStruct->itemHeight = AlbumCardLayout::kItemHeight;
  lpMeasureItemStruct->itemWidth = 20;
}

// Calls all rows equal, so comparing gives them no order.
int CMyListBoxA::CompareItem(LPCOMPAREITEMSTRUCT) {
  return 0;
}

void CMyListBoxA::FreeBitmaps() {
  m_bmpNormal.DeleteObject();
  m_bmpSelected.DeleteObject();
  m_bmpGrayed.DeleteObject();
  m_bmpNormalVideo.DeleteObject();
  m_bmpSelectedVideo.DeleteObject();
  m_bmpGrayedVideo.DeleteObject();
}

void CMyListBoxA::LoadBitmaps() {
  FreeBitmaps();
  const CSkinAlbumList& skin = GetSkinMinor()->GetAlbumList();
  LoadCard(m_bmpNormal, skin.GetNormal());
  LoadCard(m_bmpSelected, skin.GetSelected());
  LoadCard(m_bmpGrayed, skin.GetGrayed());
  LoadCard(m_bmpNormalVideo, skin.GetNormalVideo());
  LoadCard(m_bmpSelectedVideo, skin.GetSelectedVideo());
  LoadCard(m_bmpGrayedVideo, skin.GetGrayedVideo());
  HIMAGELIST marks = GetSkinMinor()->GetMiscBitmaps().m_hAlbumMarks;
  // FromHandle only wraps the skin's image list; the handle is not this list's to free, which is
  // why FreeBitmaps leaves it alone. Without a handle the pointer is null and no music mark is
  // drawn.
  m_pSkinImageList = marks != nullptr ? CImageList::FromHandle(marks) : nullptr;
  // Set even when some pictures did not load, so a missing one is not tried again at each draw.
  m_bBitmapsLoaded = TRUE;
}

// Rows count from 0 and the text from 1, with at least two digits: row 0 gives "01", row 99 gives
// "100".
CString CMyListBoxA::NumberText(int itemID) {
  CString text;
  text.Format("%02d", itemID + 1);
  return text;
}

CString CMyListBoxA::NameText(const CDVDAlbumBase* album) {
  CString text;
  text.Format(LoadLangFormat(57519), static_cast<LPCTSTR>(album->Get_strAlbumName()));
  return text;
}

// An album that is neither a movie nor an image album gets an empty text.
CString CMyListBoxA::CountText(const CDVDAlbumBase* album) {
  CString text;
  if (album->IsMovieAlbum())
    text.Format(LoadLangFormat(277), static_cast<const CDVDAlbumMovie*>(album)->Get_nVideoItemCount());
  else if (album->IsImageAlbum())
    text.Format(LoadLangFormat(57520),
                static_cast<int>(static_cast<const CDVDAlbumImage*>(album)->m_arrImages.GetSize()));
  return text;
}

BOOL CMyListBoxA::ShowsMusicMark(const CDVDAlbumBase* album) {
  return album->IsImageAlbum() && !static_cast<const CDVDAlbumImage*>(album)->m_listAudio.IsEmpty();
}

// A theme called "_no_theme", in any letter case, counts as having none and gets the same text as
// an album without a theme.
CString CMyListBoxA::ThemeText(const CDVDAlbumBase* album) {
  const CAlbumEffect* effect = album->GetAlbumEffect();
  if (effect->HasTheme()) {
    const _ALBUM_THEME* theme = effect->GetTheme();
    if (strcasecmp(theme->szThemeName, "_no_theme") != 0) {
      CString text;
      text.Format(LoadLangFormat(57522), theme->szThemeName);
      return text;
    }
  }
  return LoadLangString(57521);
}

void CMyListBoxA::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // An owner-drawn list sends -1 when it has no row to draw, as when an empty list gets the focus.
  if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
  if (!m_bBitmapsLoaded) LoadBitmaps();
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  const RECT r = lpDrawItemStruct->rcItem;
  const int item = static_cast<int>(lpDrawItemStruct->itemID);
  // Item data is either null or a pointer to a live CObject: IsKindOf is called through it before
  // the cast, so a plain number stored there would crash.
  auto* object = reinterpret_cast<CObject*>(GetItemData(item));
  CDVDAlbumBase* album = object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDVDAlbumBase))
                             ? static_cast<CDVDAlbumBase*>(object)
                             : nullptr;
  const BOOL video = album != nullptr && album->IsMovieAlbum();

  CBitmap* card = nullptr;
  int s = 1;
  // The drop highlight is tested before the selection, so a drop target shows the selected card
  // whether or not it is selected. Only this case sets s to 0; a selected row keeps 1.
  if (album != nullptr && album->m_bDropHighlight) {
    card = video ? &m_bmpSelectedVideo : &m_bmpSelected;
    s = 0;
  } else if ((lpDrawItemStruct->itemState & ODS_SELECTED) != 0) {
    // A selected row shows the selected card only while it has the focus, otherwise the grayed
    // one.
    if ((lpDrawItemStruct->itemState & ODS_FOCUS) != 0)
      card = video ? &m_bmpSelectedVideo : &m_bmpSelected;
    else
      card = video ? &m_bmpGrayedVideo : &m_bmpGrayed;
  } else {
    card = video ? &m_bmpNormalVideo : &m_bmpNormal;
  }

  dc->SetStretchBltMode(HALFTONE);
  if (card->GetSafeHandle() != nullptr) {
    BITMAP info{};
    card->GetObject(sizeof info, &info);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(card);
    const CRect to = AlbumCardLayout::Card(r);
    dc->StretchBlt(to.left, to.top, to.Width(), to.Height(), &memory, 0, 0, info.bmWidth, info.bmHeight,
                   SRCCOPY);
    // The card must be out of the memory DC before that goes, since the bitmap lives on and is
    // selected again for the next row.
    memory.SelectObject(old);
  }

  if (album != nullptr) {
    const CRect thumb = AlbumCardLayout::Thumbnail(r);
    album->DrawThumbnail(dc->GetSafeHdc(), thumb, POINT{0, 0}, SIZE{38, 44}, 1, 0);
  }

  dc->SetBkMode(TRANSPARENT);
  DrawLine(dc, NumberText(item), AlbumCardLayout::Number(r, s));
  // A row without an album still gets its plain card and number. The number is drawn in the text
  // colour the DC came with; black is set only for the lines below.
  if (album == nullptr) return;

  dc->SetTextColor(RGB(0, 0, 0));
  DrawLine(dc, NameText(album), AlbumCardLayout::Name(r, s));
  DrawCountLine(dc, CountText(album), AlbumCardLayout::Count(r, s));
  if (ShowsMusicMark(album) && m_pSkinImageList != nullptr)
    m_pSkinImageList->Draw(dc, 0, AlbumCardLayout::MusicMark(r, s), ILD_TRANSPARENT);
  DrawLine(dc, ThemeText(album), AlbumCardLayout::Theme(r, s));
}

// The list handles the press first, so its selection is up to date when the parent hears of it.
// That handling can run other code, hence the check that the window still exists.
void CMyListBoxA::OnLButtonDown(UINT nFlags, CPoint point) {
  CListBox::OnLButtonDown(nFlags, point);
  CWnd* parent = GetParent();
  if (parent == nullptr || !::IsWindow(GetSafeHwnd())) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  // The screen position is packed as two 16-bit halves, so the parent must read them as signed: x
  // = -5 on a monitor to the left travels as 0xFFFB.
  parent->SendMessage(WM_ALBUM_DRAG_DROP, nFlags, MAKELONG(screen.x, screen.y));
}

LRESULT CMyListBoxA::OnLanguageChanged(WPARAM, LPARAM) {
  LoadBitmaps();
  return 1;
}
