/*
 * Manages the slides, cover, music and objects of a photo album, and the order the slides stand
 * in. The album owns the slides in m_arrImages, while m_pCurImage and m_pAlbumImage only point
 * into that array and must be moved or cleared whenever a slide leaves it. Operations on many
 * slides look them up in hash sets and rebuild or shift the array once. Those that alter the album
 * end in MarkChanged, so its video is made again, and a call that is refused leaves the album as
 * it was.
 */
#include "modules/data/DVDAlbumImage.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "modules/data/DVDProject.h"

IMPLEMENT_DYNAMIC(CDVDAlbumImage, CDVDAlbumBase)

CDVDAlbumImage::CDVDAlbumImage(CDVDProject* project) : CDVDAlbumBase(project) {}

// Slides taken out by RemoveDVDImage are no longer in the array and so survive the album.
CDVDAlbumImage::~CDVDAlbumImage() {
  for (INT_PTR i = 0; i < m_arrImages.GetSize(); ++i) delete m_arrImages[i];
  m_arrImages.RemoveAll();
  RemoveAllBackgroundMusic();
  m_arrSprites.DeleteAll();
}

void CDVDAlbumImage::CopyFrom(const CDVDAlbumImage& other, CDVDProject* project) {
  // Copying an album onto itself would delete its slides below before they were read.
  if (&other == this) return;
  m_pProject = project;
  CopyBaseFrom(other);
  m_dwTransDurationType = other.m_dwTransDurationType;
  m_bAutoPanZoom = other.m_bAutoPanZoom;
  m_bMusicFadeInOut = other.m_bMusicFadeInOut;
  m_clrBackground = other.m_clrBackground;
  m_nOneDuration = other.m_nOneDuration;
  m_nTwoDuration = other.m_nTwoDuration;
  m_bTitleActive = other.m_bTitleActive;
  m_bCreditActive = other.m_bCreditActive;
  for (INT_PTR i = 0; i < m_arrImages.GetSize(); ++i) delete m_arrImages[i];
  m_arrImages.RemoveAll();
  // Both pointers aimed at slides just deleted. The loop sets them again by matching the source's
  // pointers, so they lead to this album's copies and never to the other album's slides.
  m_pCurImage = m_pAlbumImage = nullptr;
  for (int i = 0; i < other.GetImageCount(); ++i) {
    const CDVDImage* source = other.m_arrImages[i];
    auto* copy = new CDVDImage(*source, this);
    m_arrImages.Add(copy);
    if (source == other.m_pAlbumImage) m_pAlbumImage = copy;
    if (source == other.m_pCurImage) m_pCurImage = copy;
  }
  RemoveAllBackgroundMusic();
  for (int i = 0; i < other.GetMusicCount(); ++i) AddBackgroundMusic(*other.GetMusic(i));
  m_arrSprites.DeleteAll();
  for (INT_PTR i = 0; i < other.m_arrSprites.GetSize(); ++i)
    m_arrSprites.Add(other.m_arrSprites[i]->Clone(nullptr));
  // The kept durations are keyed by the addresses of the old slides, which are gone now, so an
  // undo could not use them.
  m_saved.reset();
  m_bHasSavedDuration = FALSE;
  MarkChanged();
}

// Any index outside the slides gives null, -1 included; the getters by index below build on this.
CDVDImage* CDVDAlbumImage::GetImage(int index) const {
  return index >= 0 && index < GetImageCount() ? m_arrImages[index] : nullptr;
}

BOOL CDVDAlbumImage::HasSubtitle() const {
  for (int i = 0; i < GetImageCount(); ++i)
    if (!m_arrImages[i]->Get_strSubtitle().IsEmpty()) return TRUE;
  return FALSE;
}

void CDVDAlbumImage::Adopt(CDVDImage* image) {
  image->m_pAlbum = this;
}

// Call it after the slide has left the array: the first slide becomes the new cover, and before
// the removal that could be the very slide going. Without slides the cover is null.
void CDVDAlbumImage::Forget(const CDVDImage* image) {
  if (m_pCurImage == image) m_pCurImage = nullptr;
  if (m_pAlbumImage == image) m_pAlbumImage = GetImageCount() > 0 ? m_arrImages[0] : nullptr;
}

BOOL CDVDAlbumImage::AddDVDImage(CDVDImage* image) {
  if (image == nullptr || IndexOf(image) >= 0) return FALSE;
  Adopt(image);
  m_arrImages.Add(image);
  MarkChanged();
  return TRUE;
}

BOOL CDVDAlbumImage::AddDVDImage(const CDVDImageArray& images) {
  // One set of the slides held rather than a search of the album for each slide added: adding
  // thousands at once stays linear.
  std::unordered_set<const CDVDImage*> held;
  held.reserve(static_cast<size_t>(GetImageCount() + images.GetSize()));
  for (int i = 0; i < GetImageCount(); ++i) held.insert(m_arrImages[i]);
  BOOL all = TRUE;
  for (INT_PTR i = 0; i < images.GetSize(); ++i) {
    CDVDImage* image = images[i];
    // The insert fails both for a slide the album already holds and for one given twice, so no
    // slide is owned, and later deleted, twice. The rest of the list is still added.
    if (image == nullptr || !held.insert(image).second) {
      all = FALSE;
      continue;
    }
    Adopt(image);
    m_arrImages.Add(image);
    MarkChanged();
  }
  return all;
}

BOOL CDVDAlbumImage::RemoveDVDImage(CDVDImage* image) {
  const int index = IndexOf(image);
  if (index < 0) return FALSE;
  m_arrImages.RemoveAt(index);
  Forget(image);
  // A slide that points to another album by now keeps that link.
  if (image->m_pAlbum == this) image->m_pAlbum = nullptr;
  MarkChanged();
  return TRUE;
}

BOOL CDVDAlbumImage::RemoveDVDImage(const CDVDImageArray& images) {
  // One pass over the album with the slides to go in a set: removing a hundred thousand slides
  // one by one would search and shift the array once per slide.
  std::unordered_set<const CDVDImage*> going(images.GetData(), images.GetData() + images.GetSize());
  going.erase(nullptr);
  INT_PTR kept = 0;
  size_t removed = 0;
  bool curGone = false, coverGone = false;
  for (INT_PTR i = 0; i < m_arrImages.GetSize(); ++i) {
    CDVDImage* image = m_arrImages[i];
    if (going.count(image) == 0) {
      // Slides that stay close up in place. With A B C D and B going, C moves to place 1 and D to
      // 2, and the size becomes 3. As kept never passes i, no slide is overwritten before it is
      // read.
      m_arrImages[kept++] = image;
      continue;
    }
    ++removed;
    // Only noted here, because the new cover is the first slide left and the array is not settled
    // until SetSize.
    curGone = curGone || image == m_pCurImage;
    coverGone = coverGone || image == m_pAlbumImage;
    if (image->m_pAlbum == this) image->m_pAlbum = nullptr;
  }
  // Nothing was removed, which counts as success only for an empty list.
  if (removed == 0) return going.empty() && images.GetSize() == 0;
  m_arrImages.SetSize(kept);
  if (curGone) m_pCurImage = nullptr;
  if (coverGone) m_pAlbumImage = GetImageCount() > 0 ? m_arrImages[0] : nullptr;
  MarkChanged();
  // FALSE, as one by one, when a slide given was not here (or was given twice).
  return removed == static_cast<size_t>(images.GetSize()) ? TRUE : FALSE;
}

int CDVDAlbumImage::DuplicateDVDImageToPos(CDVDImage* image, CDVDImage* position, CDVDImageArray* copies) {
  if (image == nullptr) return 0;
  CDVDImageArray one;
  one.Add(image);
  return DuplicateDVDImageToPos(one, position, copies);
}

int CDVDAlbumImage::DuplicateDVDImageToPos(const CDVDImageArray& images, CDVDImage* position,
                                           CDVDImageArray* copies) {
  int at = position != nullptr ? IndexOf(position) : -1;
  // A position that is not in this album is treated like null: the copies go to the end.
  if (at < 0) at = GetImageCount();
  // The copies are made first and go in with one shift of the slides after them: inserted one at
  // a time, thousands of copies would shift the rest of the album once each.
  CDVDImageArray made;
  made.SetSize(0, images.GetSize());
  for (INT_PTR i = 0; i < images.GetSize(); ++i)
    if (images[i] != nullptr) made.Add(new CDVDImage(*images[i], this));
  if (made.GetSize() == 0) return 0;
  m_arrImages.InsertAt(at, &made);
  if (copies != nullptr) copies->Append(made);
  MarkChanged();
  return static_cast<int>(made.GetSize());
}

BOOL CDVDAlbumImage::MoveDVDImagePos(CDVDImage* target, const CDVDImageArray& images) {
  // Sets rather than searches: a drop of thousands of slides stays linear in the album's size.
  const std::unordered_set<const CDVDImage*> held(m_arrImages.GetData(),
                                                  m_arrImages.GetData() + m_arrImages.GetSize());
  std::unordered_set<const CDVDImage*> isMoving;
  std::vector<CDVDImage*> moving;
  // Slides of other albums, nulls and repeats drop out here, and the rest keep the order of the
  // list given, not their order in the album.
  for (INT_PTR i = 0; i < images.GetSize(); ++i)
    if (held.count(images[i]) != 0 && isMoving.insert(images[i]).second) moving.push_back(images[i]);
  if (moving.empty()) return FALSE;
  // The slides go before the target; a target that moves itself stands for the next slide that
  // stays.
  std::vector<CDVDImage*> order;
  order.reserve(static_cast<size_t>(GetImageCount()));
  bool targetSeen = false, placed = false;
  for (int i = 0; i < GetImageCount(); ++i) {
    CDVDImage* image = m_arrImages[i];
    // Checked before moving slides are skipped, so a target that moves still marks the place. In A
    // B C D E, moving D and B to target B passes over B, puts D B in front of C and gives A D B C
    // E.
    targetSeen = targetSeen || (target != nullptr && image == target);
    if (isMoving.count(image) != 0) continue;
    if (targetSeen && !placed) {
      order.insert(order.end(), moving.begin(), moving.end());
      placed = true;
    }
    order.push_back(image);
  }
  // Reached with a null or foreign target, or when no slide that stays follows the target.
  if (!placed) order.insert(order.end(), moving.begin(), moving.end());
  // The new order holds the same slides as before, so each place is overwritten and none is left
  // over.
  for (size_t i = 0; i < order.size(); ++i) m_arrImages[static_cast<INT_PTR>(i)] = order[i];
  MarkChanged();
  return TRUE;
}

BOOL CDVDAlbumImage::ReArrangeImageOrder() {
  const int n = GetImageCount();
  // A Fisher-Yates shuffle: place i swaps with a random place from 0 to i, itself included, and is
  // then final. With three slides, i is 2 and then 1.
  for (int i = n - 1; i > 0; --i)
    std::swap(m_arrImages.ElementAt(i), m_arrImages.ElementAt(std::rand() % (i + 1)));
  if (n > 1) MarkChanged();
  return TRUE;
}

BOOL CDVDAlbumImage::ReArrangeImageOrder(const CDVDImageArray& order) {
  // Equal sizes, together with no repeats and no foreign slides below, prove that the list is a
  // full reordering. The checks finish before the first write, so a rejected list changes nothing.
  if (order.GetSize() != m_arrImages.GetSize()) return FALSE;
  // Every slide of the album exactly once, checked with sets rather than a search per slide.
  const std::unordered_set<const CDVDImage*> held(m_arrImages.GetData(),
                                                  m_arrImages.GetData() + m_arrImages.GetSize());
  std::unordered_set<const CDVDImage*> seen;
  seen.reserve(static_cast<size_t>(order.GetSize()));
  for (INT_PTR i = 0; i < order.GetSize(); ++i)
    if (held.count(order[i]) == 0 || !seen.insert(order[i]).second) return FALSE;
  for (INT_PTR i = 0; i < order.GetSize(); ++i) m_arrImages[i] = order[i];
  MarkChanged();
  return TRUE;
}

void CDVDAlbumImage::Set_pAlbumImage(CDVDImage* image) {
  // The cover has to be a slide of this album, since removing slides looks after the pointer only
  // for those; null is allowed and means no cover.
  if (image != nullptr && IndexOf(image) < 0) return;
  if (m_pAlbumImage == image) return;
  m_pAlbumImage = image;
  MarkChanged();
}

CString CDVDAlbumImage::Get_strTransName(int index) const {
  const CDVDImage* image = GetImage(index);
  return image != nullptr ? image->Get_strTransName() : CString();
}

int CDVDAlbumImage::Get_nPanZoom(int index) const {
  const CDVDImage* image = GetImage(index);
  // Outside the slides this returns the value that stands for the album's setting, not a
  // particular movement.
  return image != nullptr ? image->Get_nPanZoom() : DVD_PANZOOM_ALBUM;
}

const _tagPhotoPanZoomSaveParam* CDVDAlbumImage::GetpPhotoPanZoomSaveParam(int index) const {
  const CDVDImage* image = GetImage(index);
  return image != nullptr ? image->GetpPhotoPanZoomSaveParam() : nullptr;
}

void CDVDAlbumImage::RandomizeTransEffectFromSubset() {
  // Picked inside the loop, so each slide gets a draw of its own.
  for (int i = 0; i < GetImageCount(); ++i)
    m_arrImages[i]->Set_strTransName(CDVDImage::PickNewTransitionName());
}

void CDVDAlbumImage::RandomizeTransEffect() {
  for (int i = 0; i < GetImageCount(); ++i)
    m_arrImages[i]->Set_strTransName(CDVDImage::PickRandomTransitionName(FALSE));
}

void CDVDAlbumImage::NoTransEffect() {
  const CString none = CDVDImage::GetNoTransitionName();
  for (int i = 0; i < GetImageCount(); ++i) m_arrImages[i]->Set_strTransName(none);
}

void CDVDAlbumImage::Set_dwTransDurationType(DWORD type) {
  // Setting the value it already has must not mark the album, or the video would be made again for
  // nothing; the setters below do the same.
  if (m_dwTransDurationType == type) return;
  m_dwTransDurationType = type;
  MarkChanged();
}

void CDVDAlbumImage::Set_bAutoPanZoom(BOOL on) {
  if (m_bAutoPanZoom == on) return;
  m_bAutoPanZoom = on;
  MarkChanged();
}

void CDVDAlbumImage::Set_bMusicFadeInOut(BOOL on) {
  if (m_bMusicFadeInOut == on) return;
  m_bMusicFadeInOut = on;
  MarkChanged();
}

void CDVDAlbumImage::Set_clrBackground(COLORREF colour) {
  if (m_clrBackground == colour) return;
  m_clrBackground = colour;
  MarkChanged();
}

BOOL CDVDAlbumImage::AddImageSprite(CDVDImageSprite* sprite, int) {
  if (!m_arrSprites.AddNew(sprite)) return FALSE;
  // Set only after the array has taken the object, so a refused one keeps its range and stays with
  // the caller.
  sprite->Set_srRange(DVD_SPRITE_RANGE_ALBUM);
  MarkChanged();
  return TRUE;
}

BOOL CDVDAlbumImage::RemoveImageSprite(CDVDImageSprite* sprite, BOOL deleteIt) {
  // An object that is not in the list leaves the album unmarked; deleteIt decides whether a
  // removed one is also destroyed.
  if (!m_arrSprites.Remove(sprite, deleteIt)) return FALSE;
  MarkChanged();
  return TRUE;
}
