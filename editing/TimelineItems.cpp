/*
 * Gives each kind of timeline item its behaviour: where it is drawn, how it answers the mouse, how
 * long it lasts and what its selection does to the album. UpdateDisplayRect must come before
 * HitTest and Paint, since both work on m_rcDisplay, and HitTest leaves the zone flags that Click
 * acts on instead of its point. Slides and transitions write the position into their slide's own
 * album, while titles and credits go through the album editor. An item may be deleted while its
 * dialog is open, so the code after DoModal keeps to locals. Drawing is handed to TimelinePaint.
 */
#include "editing/TimelineItems.h"

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "editing/PhotoConfigDlg.h"
#include "editing/PhotoOptionsDlg.h"
#include "editing/TimelineCtrl.h"
#include "editing/TimelineItemPaint.h"
#include "editing/TransitionControls.h"
#include "editing/TransitionOptionsDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "services/ProcessObjects.h"
#include "services/TransitionList.h"

// These give IsKindOf its class chain, so a title also answers to CTLAlbumTextItem. A new kind
// needs its own line here, with its direct base.
IMPLEMENT_DYNAMIC(CTimelineItem, CObject)
IMPLEMENT_DYNAMIC(CTLPhotoItem, CTimelineItem)
IMPLEMENT_DYNAMIC(CTLTransitionItem, CTimelineItem)
IMPLEMENT_DYNAMIC(CTLAlbumTextItem, CTimelineItem)
IMPLEMENT_DYNAMIC(CTLTitleItem, CTLAlbumTextItem)
IMPLEMENT_DYNAMIC(CTLCreditItem, CTLAlbumTextItem)
IMPLEMENT_DYNAMIC(CTLMusicItem, CTimelineItem)

namespace {

// The album options page when it has a window; its slideshow length follows slide edits.
AlbumOptionsOneDlg* OptionsPage() {
  // The page object can exist without a window, so both are checked before it is used.
  auto* page = static_cast<AlbumOptionsOneDlg*>(GetWindowRegistry()->m_pAlbumOptionsOne);
  return page != nullptr && page->GetSafeHwnd() != nullptr ? page : nullptr;
}

void RefreshSlideshowLength() {
  if (AlbumOptionsOneDlg* page = OptionsPage(); page != nullptr) page->RefreshSlideshowLength();
}

// Plays transition `nTransID` of the transition list in the preview of the timeline's parent.
void PlayTransitionInPreview(CTimelineCtrl* owner, int nTransID) {
  CTransitionEntryArray* transitions = GetTransitionList();
  CWnd* parent = owner->GetSafeHwnd() != nullptr ? owner->GetParent() : nullptr;
  // The id is used as an index into the list, so an item without a slide, whose id is -1, plays
  // nothing.
  if (parent == nullptr || nTransID < 0 || nTransID >= transitions->GetSize()) return;
  CWnd* item = parent->GetDlgItem(IDC_OPTIONS_PREVIEW);
  // GetDlgItem may return a temporary wrapper that is not of the control's real class.
  // FromHandlePermanent gives the object attached to the window, or null, and the cast then checks
  // its type.
  auto* preview = item != nullptr
                      ? dynamic_cast<CTransitionPreviewStatic*>(CWnd::FromHandlePermanent(item->m_hWnd))
                      : nullptr;
  if (preview != nullptr) preview->PlayTransition(transitions->GetAt(nTransID)->pfnFactory);
}

// The album editor's current photo album, when the editor has a window.
CDVDAlbumImage* EditorAlbum() {
  auto* editor = static_cast<AlbumEditorDlg*>(GetWindowRegistry()->m_pAlbumEditor);
  if (editor == nullptr || editor->GetSafeHwnd() == nullptr) return nullptr;
  return editor->GetCurrentImageAlbum();
}

// UpdateWindow paints before this returns, and that paint may delete the item that asked for it.
// Callers therefore pass an owner pointer they hold in a local.
void RepaintOwnerNow(CTimelineCtrl* owner) {
  if (owner->GetSafeHwnd() == nullptr) return;
  owner->Invalidate(FALSE);
  owner->UpdateWindow();
}

// The same shift as in the painting code; the two must agree, or the outline would not lie where
// clicks are taken.
RECT ZoneAt(const RECT& display, const RECT& zone) {
  return {display.left + zone.left, display.top + zone.top, display.left + zone.right,
          display.top + zone.bottom};
}

// Right and bottom are outside, so a point on the border of two neighbours belongs to the right
// one only: a zone from 10 to 40 holds 39 but not 40.
bool Inside(const RECT& r, POINT pt) {
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

}  // namespace

// ---- base ----

void CTimelineItem::UpdateDisplayRect(int dx) {
  // Starts from the layout rectangle each time, so repeated calls do not add up. Layout left 300
  // with dx -120 gives 180.
  m_rcDisplay = m_rcLayout;
  m_rcDisplay.left += dx;
  m_rcDisplay.right += dx;
}

BOOL CTimelineItem::HitTest(POINT pt) {
  m_bHot = Inside(m_rcDisplay, pt);
  return m_bHot;
}

// ---- photo ----

int CTLPhotoItem::GetDuration() {
  if (m_pImage == nullptr) return 0;
  const CDVDAlbumImage* album = m_pImage->GetAlbum();
  // With an album the question goes to it, passing the slide; otherwise the slide's own value is
  // used. Both are in seconds, while items report milliseconds.
  const int seconds = album != nullptr ? album->Get_nTwoDuration(*m_pImage) : m_pImage->Get_nTwoDuration();
  return seconds * 1000;
}

BOOL CTLPhotoItem::HitTest(POINT pt) {
  if (CTimelineItem::HitTest(pt)) {
    m_bDurationZone = m_bSoundZone = FALSE;
    // The zones hang on the display rectangle's corner, so they move with scrolling.
    if (Inside(ZoneAt(m_rcDisplay, kDurationZone), pt)) m_bDurationZone = TRUE;
    if (Inside(ZoneAt(m_rcDisplay, kSoundZone), pt)) m_bSoundZone = TRUE;
  }
  return m_bHot;
}

void CTLPhotoItem::Click(POINT) {
  // Both zones open the same dialog; the sound zone is looked at first.
  BOOL* zone = m_bSoundZone ? &m_bSoundZone : m_bDurationZone ? &m_bDurationZone : nullptr;
  // A click outside both zones does nothing. The flag is cleared before the dialog opens, because
  // zone points into this item, which may be gone afterwards.
  if (zone == nullptr) return;
  *zone = FALSE;
  // A paint inside the dialog may rebuild the strip and delete this item: keep what comes after
  // in locals.
  CTimelineCtrl* owner = m_pOwner;
  CPhotoOptionsDlg dlg(m_pImage, nullptr);
  if (dlg.DoModal() == IDOK) {
    RepaintOwnerNow(owner);
    RefreshSlideshowLength();
  }
}

// After DoModal no member is touched: the slide is read back from the dialog and the album comes
// from the editor.
void CTLPhotoItem::Edit() {
  CPhotoConfigDlg dlg(0, nullptr);
  dlg.SetCurrentImage(m_pImage);
  dlg.DoModal();
  RefreshSlideshowLength();
  if (CDVDAlbumImage* album = EditorAlbum(); album != nullptr) {
    album->m_pCurImage = dlg.GetCurrentImage();
    album->Set_bFirstTransActive(1);
  }
}

// Deselecting leaves the album alone, so when a track runs through its items, only the newly
// selected one writes the position. The 0 marks the photo, not its transition, as the active part;
// CTLPhotoTrack::FindAndSelect reads it back.
void CTLPhotoItem::Select(BOOL bSelect) {
  CTimelineItem::Select(bSelect);
  if (!bSelect || m_pImage == nullptr) return;
  if (CDVDAlbumImage* album = m_pImage->GetAlbum(); album != nullptr) {
    album->m_pCurImage = m_pImage;
    album->Set_bFirstTransActive(0);
    album->m_bTitleActive = FALSE;
    album->m_bCreditActive = FALSE;
  }
}

void CTLPhotoItem::Paint(CDC* pDC, int nStart) {
  TimelinePaint::PhotoItem(pDC, *this, nStart);
}

// ---- transition ----

CTLTransitionItem::CTLTransitionItem(CDVDImage* pImage, CImageList* pIcons, CTimelineCtrl* pOwner)
    : CTimelineItem(pOwner),
      m_pImage(pImage),
      m_pIcons(pIcons),
      m_nTransID(pImage != nullptr ? pImage->Get_nTransID() : -1) {}

int CTLTransitionItem::GetDuration() {
  if (m_pImage == nullptr) return 0;
  const CDVDAlbumImage* album = m_pImage->GetAlbum();
  const int seconds = album != nullptr ? album->Get_nOneDuration(*m_pImage) : m_pImage->Get_nOneDuration();
  return seconds * 1000;
}

void CTLTransitionItem::UpdateDisplayRect(int dx) {
  // The base resets the rectangle first, so the shrinking does not build up. A cell 60 wide leaves
  // a picture 50 wide, and kDurationZone counts from that smaller picture's corner.
  CTimelineItem::UpdateDisplayRect(dx);
  ::InflateRect(&m_rcDisplay, -5, -25);
}

BOOL CTLTransitionItem::HitTest(POINT pt) {
  if (CTimelineItem::HitTest(pt)) m_bDurationZone = Inside(ZoneAt(m_rcDisplay, kDurationZone), pt);
  return m_bHot;
}

void CTLTransitionItem::Click(POINT) {
  if (m_bDurationZone)
    Edit();
  else
    PlayPreview();
}

void CTLTransitionItem::Edit() {
  CTimelineCtrl* owner = m_pOwner;  // this item may not outlive the dialog (see the photo item)
  CTransitionOptionsDlg dlg(m_pImage, nullptr);
  if (dlg.DoModal() != 0) {
    RepaintOwnerNow(owner);
    RefreshSlideshowLength();
  }
}

void CTLTransitionItem::PlayPreview() {
  if (m_pImage == nullptr) return;
  // The slide's transition may have changed since this item was built, so the id is fetched again
  // before playing.
  m_nTransID = m_pImage->Get_nTransID();
  PlayTransitionInPreview(m_pOwner, m_nTransID);
}

// As for a photo, but with 1, which makes the transition into the slide the active part.
void CTLTransitionItem::Select(BOOL bSelect) {
  CTimelineItem::Select(bSelect);
  if (!bSelect || m_pImage == nullptr) return;
  if (CDVDAlbumImage* album = m_pImage->GetAlbum(); album != nullptr) {
    album->m_pCurImage = m_pImage;
    album->Set_bFirstTransActive(1);
    album->m_bTitleActive = FALSE;
    album->m_bCreditActive = FALSE;
  }
}

void CTLTransitionItem::Paint(CDC* pDC, int nStart) {
  // Refreshed so that the icon drawn matches the slide's present transition.
  if (m_pImage != nullptr) m_nTransID = m_pImage->Get_nTransID();
  TimelinePaint::TransitionItem(pDC, *this);
}

// ---- titles and credits ----

void CTLAlbumTextItem::UpdateDisplayRect(int dx) {
  // Five off each side turns the cell of 80 into 70.
  CTimelineItem::UpdateDisplayRect(dx);
  ::InflateRect(&m_rcDisplay, -5, -15);
}

void CTLAlbumTextItem::MakeAlbumPosition(BOOL bTitle) {
  // These items have no slide that could lead to an album, so the editor's current one is used. No
  // slide is current then, and exactly one of the two flags is set.
  if (CDVDAlbumImage* album = EditorAlbum(); album != nullptr) {
    album->m_pCurImage = nullptr;
    album->m_bTitleActive = bTitle;
    album->m_bCreditActive = !bTitle;
  }
}

void CTLTitleItem::Select(BOOL bSelect) {
  CTimelineItem::Select(bSelect);
  if (bSelect) MakeAlbumPosition(TRUE);
}

void CTLTitleItem::Paint(CDC* pDC, int) {
  TimelinePaint::SecondsItem(pDC, *this, m_pOwner->GetTitleItemList(), m_nDuration);
}

void CTLCreditItem::Select(BOOL bSelect) {
  CTimelineItem::Select(bSelect);
  if (bSelect) MakeAlbumPosition(FALSE);
}

void CTLCreditItem::Paint(CDC* pDC, int) {
  TimelinePaint::SecondsItem(pDC, *this, m_pOwner->GetCreditItemList(), m_nDuration);
}

// ---- music ----

int CTLMusicItem::GetDuration() {
  // The length that is played, not the file's: trim 2000 to 17000 gives 15000. Without a source it
  // is 0.
  return m_pSource != nullptr ? m_pSource->nTrimEnd - m_pSource->nTrimStart : 0;
}

void CTLMusicItem::UpdateDisplayRect(int dx) {
  // Moved down by 5 with its size kept, unlike the other kinds, which shrink or stay in place.
  CTimelineItem::UpdateDisplayRect(dx);
  ::OffsetRect(&m_rcDisplay, 0, 5);
}

void CTLMusicItem::Paint(CDC* pDC, int) {
  TimelinePaint::MusicItem(pDC, *this);
}
