/*
 * Keeps a track's items end to end on a strip that can be wider than the window, and finds them by
 * index, place, point or time. AddItem puts each item behind the last and takes ownership; Clear
 * deletes them. Layout rectangles are in strip coordinates, and Paint and HitTest subtract the
 * scroll position to bring an item into the client area before using it. The photo track also
 * records where its photos and transitions stand and caches start times, which are worked out
 * again after items are added or the album's change count moves.
 */
#include "editing/TimelineTracks.h"

#include <algorithm>

#include "editing/TimelineCtrl.h"
#include "editing/TimelineItemPaint.h"
#include "editing/TimelineItems.h"
#include "modules/data/DVDAlbumImage.h"
#include "services/TransitionList.h"

namespace {

// Rectangles that only touch do not meet, so an item ending exactly at the band's left edge is
// skipped.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

CTLTrack::~CTLTrack() {
  CTLTrack::Clear();
}

// The items are deleted here, so pointers to them held elsewhere are dead after this.
void CTLTrack::Clear() {
  for (CTimelineItem* item : m_items) delete item;
  m_items.clear();
  m_nTotalWidth = 0;
}

// Any index out of range gives null, so callers may pass IndexOf's -1, or one less than an index,
// without checking.
CTimelineItem* CTLTrack::GetItem(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_items[static_cast<size_t>(nIndex)] : nullptr;
}

int CTLTrack::IndexOf(const CTimelineItem* pItem) const {
  if (pItem == nullptr) return -1;
  const int index = pItem->m_nIndex;
  // The stored index is checked against the list, which avoids a search and gives -1 for an item
  // of another track. The item itself is read, so it must still exist.
  return GetItem(index) == pItem ? index : -1;
}

// A width of 0 asks the item for its own. Top and bottom are copied from the previous item, so
// only the first takes them from the track. Widths 100 and 60 give 0 to 100 and 100 to 160, a
// total of 160.
int CTLTrack::AddItem(CTimelineItem* pItem, int nWidth) {
  if (nWidth == 0) nWidth = pItem->GetWidth();
  RECT r;
  if (!m_items.empty()) {
    const RECT& last = m_items.back()->m_rcLayout;
    r = {last.right, last.top, 0, last.bottom};
  } else {
    r = {0, m_nTop, 0, m_nTop + m_nHeight};
  }
  if (r.bottom == 0) r.bottom = m_nHeight;
  r.right = r.left + nWidth;
  pItem->m_rcLayout = r;
  pItem->m_nIndex = GetCount();
  m_items.push_back(pItem);
  m_nTotalWidth += nWidth;
  return nWidth;
}

// The window's view in strip coordinates: scrolled by 300 with a client 800 wide, it runs from 300
// to 1100. Without a window it has no width.
RECT CTLTrack::VisibleBand() const {
  CRect client(0, 0, 0, 0);
  if (m_pOwner->GetSafeHwnd() != nullptr) m_pOwner->GetClientRect(&client);
  const int scroll = m_pOwner->GetScrollPosition();
  return {scroll, m_nTop, scroll + client.Width(), m_nTop + m_nHeight};
}

void CTLTrack::Paint(CDC* pDC) {
  const RECT band = VisibleBand();
  const _tagTimelineHit& hit = m_pOwner->GetHitRecord();
  const int scroll = m_pOwner->GetScrollPosition();
  const auto [first, last] = ItemsIn(band);
  for (int i = first; i < last; ++i) {
    CTimelineItem* item = m_items[static_cast<size_t>(i)];
    if (!Meets(item->m_rcLayout, band)) continue;
    // Hot is set from the control's hit record, not from the item's last HitTest, so at most one
    // item of the track is painted hot.
    item->m_bHot = hit.pTrack == this && hit.pItem == item;
    item->UpdateDisplayRect(-scroll);
    item->Paint(pDC, StartOf(i));
  }
}

CTimelineItem* CTLTrack::HitTest(POINT pt) {
  const RECT band = VisibleBand();
  const int scroll = m_pOwner->GetScrollPosition();
  CTimelineItem* found = nullptr;
  const auto [first, last] = ItemsIn(band);
  // The loop goes on after a hit, so that the other visible items clear their hot state.
  for (int i = first; i < last; ++i) {
    CTimelineItem* item = m_items[static_cast<size_t>(i)];
    if (!Meets(item->m_rcLayout, band)) continue;
    item->UpdateDisplayRect(-scroll);
    if (item->HitTest(pt)) found = item;
  }
  return found;
}

void CTLTrack::SetReserved(int a, int b, int c, int d) {
  m_nReserved[0] = a;
  m_nReserved[1] = b;
  m_nReserved[2] = c;
  m_nReserved[3] = d;
}

// Every item gets a Select call, so the old selection is dropped; an index out of range deselects
// them all and is still returned as given.
int CTLTrack::SelectIndex(int nIndex) {
  for (int i = 0; i < GetCount(); ++i) m_items[static_cast<size_t>(i)]->Select(i == nIndex);
  return nIndex;
}

int CTLTrack::SelectItem(CTimelineItem* pItem) {
  for (CTimelineItem* item : m_items) item->Select(item == pItem);
  return IndexOf(pItem);
}

// ---- photo track ----

int CTLPhotoTrack::AddItem(CTimelineItem* pItem, int nWidth) {
  // The base comes first, because it sets the m_nIndex recorded below.
  const int width = CTLTrack::AddItem(pItem, nWidth);
  CDVDImage* slide = nullptr;
  if (pItem->IsKindOf(RUNTIME_CLASS(CTLPhotoItem))) {
    auto* photo = static_cast<CTLPhotoItem*>(pItem);
    photo->m_nNumber = m_nPhotos++;
    m_nLastPhoto = pItem->m_nIndex;
    slide = photo->m_pImage;
  } else if (pItem->IsKindOf(RUNTIME_CLASS(CTLTransitionItem))) {
    m_slideTransitions.push_back(pItem->m_nIndex);
    slide = static_cast<CTLTransitionItem*>(pItem)->m_pImage;
  }
  // The album is taken from the first slide that has one; its change count then guards the start
  // times.
  if (m_pAlbum == nullptr && slide != nullptr) m_pAlbum = slide->GetAlbum();
  m_bStartsValid = false;
  return width;
}

// The base deletes the items, and the recorded positions must go with them, since they index the
// same list. Dropping the album lets the next fill take its own.
void CTLPhotoTrack::Clear() {
  CTLTrack::Clear();
  m_pAlbum = nullptr;
  m_slideTransitions.clear();
  m_nLastPhoto = -1;
  m_nPhotos = 0;
  m_starts.clear();
  m_bStartsValid = false;
}

// Entry i is where item i starts, and one extra entry at the end holds the total: durations 5000,
// 2000 and 5000 give 0, 5000, 7000, 12000. The table is reused while the album's change count
// stays the same; without an album only AddItem and Clear make it stale. The sums are long long
// because many int durations can exceed an int.
const std::vector<long long>& CTLPhotoTrack::Starts() const {
  const unsigned stamp = m_pAlbum != nullptr ? m_pAlbum->GetChangeCount() : 0;
  if (m_bStartsValid && stamp == m_nStartsStamp) return m_starts;
  m_starts.resize(m_items.size() + 1);
  long long sum = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    m_starts[i] = sum;
    sum += m_items[i]->GetDuration();
  }
  m_starts.back() = sum;
  m_nStartsStamp = stamp;
  m_bStartsValid = true;
  return m_starts;
}

long long CTLPhotoTrack::StartTime(int nIndex) const {
  const std::vector<long long>& starts = Starts();
  // The clamp lets GetCount() stand for the end of the strip and turns negative indexes into 0.
  return starts[static_cast<size_t>(std::clamp(nIndex, 0, GetCount()))];
}

int CTLPhotoTrack::StartOf(int nIndex) const {
  return SaturatedTotal(StartTime(nIndex));
}

int CTLPhotoTrack::ItemAtTime(int t) const {
  const std::vector<long long>& starts = Starts();
  // The end is exclusive, so a time equal to the total finds nothing, and neither does any time on
  // an empty track, whose table is just {0}.
  if (t < 0 || t >= starts.back()) return -1;
  // The last start at or before t: a later item of no duration starts where the next one does.
  return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), static_cast<long long>(t)) -
                          starts.begin()) -
         1;
}

std::pair<int, int> CTLPhotoTrack::ItemsIn(const RECT& band) const {
  // The items lie end to end from left to right: the first whose right edge passes the band's
  // left, up to the first that starts at or past its right.
  const auto first =
      std::upper_bound(m_items.begin(), m_items.end(), band.left,
                       [](int x, const CTimelineItem* item) { return x < item->m_rcLayout.right; });
  const auto last = std::lower_bound(first, m_items.end(), band.right, [](const CTimelineItem* item, int x) {
    return item->m_rcLayout.left < x;
  });
  // First included, last excluded. With edges at 0, 100, 160 and 260, a band from 100 to 160 gives
  // {1, 2}, the middle item alone.
  return {static_cast<int>(first - m_items.begin()), static_cast<int>(last - m_items.begin())};
}

// A slide starts with its transition, so inserting before it means that transition's left edge.
// With transitions at 0 and 160 and photos ending at 160 and 320, slide 1 gives 160 and slide 2
// gives 320. Without any photo the fallback is -1.
int CTLPhotoTrack::SlideInsertX(int nSlide) const {
  if (nSlide >= 0 && nSlide < static_cast<int>(m_slideTransitions.size()))
    return m_items[static_cast<size_t>(m_slideTransitions[static_cast<size_t>(nSlide)])]->m_rcLayout.left;
  return m_nLastPhoto >= 0 ? m_items[static_cast<size_t>(m_nLastPhoto)]->m_rcLayout.right : -1;
}

void CTLPhotoTrack::Paint(CDC* pDC) {
  if (m_items.empty()) {
    TimelinePaint::EmptyTrack(pDC, m_pOwner, m_nTop, m_nHeight, IDS_TIMELINE_EMPTY);
    return;
  }
  CTLTrack::Paint(pDC);
}

int CTLPhotoTrack::GetTotalDuration() {
  return SaturatedTotal(Starts().back());
}

CTimelineItem* CTLPhotoTrack::FindSelected() const {
  for (CTimelineItem* item : m_items)
    if (item->m_bSelected) return item;
  return nullptr;
}

// On failure nStart keeps the caller's value.
BOOL CTLPhotoTrack::GetStartTime(const CTimelineItem* pItem, int& nStart) const {
  const int index = IndexOf(pItem);
  if (index < 0) return FALSE;
  nStart = SaturatedTotal(StartTime(index));
  return TRUE;
}

// Sets m_bSelected directly instead of calling Select, which would write to the album whose
// position is being read here. If the transition is active, it gets the selection but the photo
// after it is returned. If nothing matches, the first photo is returned unselected; a null image
// leaves the selection as it was.
CTLPhotoItem* CTLPhotoTrack::FindAndSelect(CDVDImage* pImage) {
  if (pImage == nullptr) return nullptr;
  const CDVDAlbumImage* album = pImage->GetAlbum();
  const BOOL transitionActive = album != nullptr && album->Get_bFirstTransActive();
  CTLPhotoItem* result = nullptr;
  bool takeNextPhoto = false;  // the slide's transition matched; its photo follows
  for (CTimelineItem* item : m_items) {
    item->m_bSelected = FALSE;
    if (item->IsKindOf(RUNTIME_CLASS(CTLTransitionItem))) {
      if (transitionActive && static_cast<CTLTransitionItem*>(item)->m_pImage == pImage) {
        item->m_bSelected = TRUE;
        takeNextPhoto = true;
      }
    } else if (item->IsKindOf(RUNTIME_CLASS(CTLPhotoItem))) {
      auto* photo = static_cast<CTLPhotoItem*>(item);
      if (result == nullptr) result = photo;
      if (takeNextPhoto) {
        result = photo;
        takeNextPhoto = false;
      } else if (!transitionActive && photo->m_pImage == pImage) {
        photo->m_bSelected = TRUE;
        result = photo;
      }
    }
  }
  return result;
}

void CTLPhotoTrack::ApplyTransition(CTimelineItem* pItem, int nTransIndex, LPCTSTR strName, int bPlay) {
  CTLTransitionItem* target = nullptr;
  if (pItem != nullptr && pItem->IsKindOf(RUNTIME_CLASS(CTLTransitionItem))) {
    target = static_cast<CTLTransitionItem*>(pItem);
  } else if (pItem != nullptr && pItem->IsKindOf(RUNTIME_CLASS(CTLPhotoItem))) {
    // A photo stands for the transition just before it. An item from another track has index -1,
    // so GetItem gets -2 and returns null.
    CTimelineItem* before = GetItem(IndexOf(pItem) - 1);
    if (before != nullptr && before->IsKindOf(RUNTIME_CLASS(CTLTransitionItem)))
      target = static_cast<CTLTransitionItem*>(before);
  }
  if (target == nullptr || target->m_pImage == nullptr) return;
  target->m_nTransID = nTransIndex;
  target->m_pImage->Set_strTransName(strName);
  // The name decides: once it is set, the id is read back from the slide and replaces the index
  // passed in.
  target->m_nTransID = target->m_pImage->Get_nTransID();
  if (bPlay) target->PlayPreview();
}

void CTLPhotoTrack::ApplyToAll(int nTransIndex, LPCTSTR strName) {
  // A transition is reached directly and again through the photo behind it; the second call sets
  // the same name. Previews stay off, or each call would start one.
  for (CTimelineItem* item : m_items) ApplyTransition(item, nTransIndex, strName, 0);
}
