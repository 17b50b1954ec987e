// The timeline's tracks: a horizontal band of items laid end to end, each as wide as its class
// says. The photo track holds titles, a transition and a photo per slide, and credits; the music
// track (TLMusicTrack.h) holds the background-music clips. A track owns its items. UI thread only.
//
// A project may hold tens of thousands of slides: paints and hit tests visit only the items in
// view, and the photo track keeps every item's start time, made again only when its album changed.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDC;
class CDVDAlbumImage;
class CDVDImage;
class CTimelineCtrl;
class CTimelineItem;
class CTLPhotoItem;

class CTLTrack {
 public:
  CTLTrack(CTimelineCtrl* pOwner, int nTop, int nHeight)
      : m_pOwner(pOwner), m_nTop(nTop), m_nHeight(nHeight) {}
  virtual ~CTLTrack();

  CTLTrack(const CTLTrack&) = delete;
  CTLTrack& operator=(const CTLTrack&) = delete;

  // Appends the item after the last one; a width of 0 takes the item's own. The width used.
  virtual int AddItem(CTimelineItem* pItem, int nWidth);
  // Draws (and hit-tests) only the items that meet the visible band.
  virtual void Paint(CDC* pDC);
  // The last visible item under the point, or null.
  virtual CTimelineItem* HitTest(POINT pt);
  virtual void SetReserved(int a, int b, int c, int d);
  virtual int GetTotalDuration() = 0;  // milliseconds
  // Only that item selected; returns the index (SelectItem -1 for an item not in the track).
  virtual int SelectIndex(int nIndex);
  virtual int SelectItem(CTimelineItem* pItem);

  // Deletes every item; the width goes back to 0.
  virtual void Clear();

  int GetCount() const { return static_cast<int>(m_items.size()); }
  CTimelineItem* GetItem(int nIndex) const;
  int IndexOf(const CTimelineItem* pItem) const;
  int GetTop() const { return m_nTop; }
  int GetHeight() const { return m_nHeight; }
  int GetTotalWidth() const { return m_nTotalWidth; }

 protected:
  // The band of the strip in view: [scroll position, scroll position + client width) across,
  // the track's rows down.
  RECT VisibleBand() const;
  // The items [first, last) that may meet the band; all of them unless the track knows better.
  virtual std::pair<int, int> ItemsIn(const RECT& band) const { return {0, GetCount()}; }
  // Milliseconds from the strip's start to the item's start, as its paint shows them.
  virtual int StartOf(int nIndex) const { return 0; }

  CTimelineCtrl* m_pOwner;
  std::vector<CTimelineItem*> m_items;  // left to right, owned; each knows its index
  int m_nTop;
  int m_nHeight;
  int m_nTotalWidth = 0;
  int m_nReserved[4] = {0, 0, 0, 0};
};

class CTLPhotoTrack : public CTLTrack {
 public:
  CTLPhotoTrack(CTimelineCtrl* pOwner, int nTop, int nHeight) : CTLTrack(pOwner, nTop, nHeight) {}

  int AddItem(CTimelineItem* pItem, int nWidth) override;
  void Paint(CDC* pDC) override;
  void Clear() override;
  int GetTotalDuration() override;

  // The first selected item, or null.
  CTimelineItem* FindSelected() const;
  // Milliseconds of the items before pItem; FALSE when the item is not in the track.
  BOOL GetStartTime(const CTimelineItem* pItem, int& nStart) const;
  // Marks the item that stands for the album's position (the slide's transition when the album's
  // first-transition-active flag is set, else its photo) without touching the album, and returns
  // the slide's photo item; the first photo item when the slide has none; null for a null slide or
  // a track without photos.
  CTLPhotoItem* FindAndSelect(CDVDImage* pImage);
  // Gives the transition of pItem (or of the photo's transition item) the transition list's
  // entry nTransIndex under strName; bPlay previews it in the page.
  void ApplyTransition(CTimelineItem* pItem, int nTransIndex, LPCTSTR strName, int bPlay);
  void ApplyToAll(int nTransIndex, LPCTSTR strName);

  // The item whose time span holds t (milliseconds; items of no duration hold none), or -1 before
  // the start and from the end on.
  int ItemAtTime(int t) const;
  // Milliseconds from the strip's start to the item's start; the whole length for the count.
  long long StartTime(int nIndex) const;
  // Strip x where a slide dragged to insertion index nSlide would go: the left edge of that
  // slide's transition, after the last slide the right edge of its photo; -1 without photos.
  int SlideInsertX(int nSlide) const;

 protected:
  std::pair<int, int> ItemsIn(const RECT& band) const override;
  int StartOf(int nIndex) const override;

 private:
  // Every item's start and the end of the last (one more than the items), made again when the
  // album's change count moved or the items changed.
  const std::vector<long long>& Starts() const;

  CDVDAlbumImage* m_pAlbum = nullptr;   // the slides' album, taken from the first slide added
  std::vector<int> m_slideTransitions;  // item index of each slide's transition
  int m_nLastPhoto = -1;                // item index of the last photo
  int m_nPhotos = 0;
  mutable std::vector<long long> m_starts;
  mutable unsigned m_nStartsStamp = 0;
  mutable bool m_bStartsValid = false;
};
