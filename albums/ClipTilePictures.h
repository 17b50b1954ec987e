// The clip page's tile pictures: each clip's thumbnail scaled to its tile once and kept, so that
// a paint blits it. Scaling every visible tile's thumbnail again on every paint, while a thousand
// clips' thumbnails arrived one by one, was most of the window's time. UI thread only.
#pragma once

#include <cstddef>
#include <unordered_map>

#include "platform/mfc/Afx.h"
#include "platform/mfc/GdiObjects.h"

struct _DV_LIST_ITEM_DATA;

class CClipTilePictures {
 public:
  // The clip's thumbnail at its own shape inside `box` (its pixels are square), bars of black
  // around it; nothing without a thumbnail. A thumbnail that changed since it was kept, however
  // it was replaced, is scaled again.
  void Draw(CDC* pDC, const _DV_LIST_ITEM_DATA& clip, const RECT& box);
  // Lets the pictures go (another album is shown).
  void Clear() { m_pictures.clear(); }
  size_t Count() const { return m_pictures.size(); }

 private:
  struct Picture {
    // What it was scaled from: the thumbnail's bits, their size and a print of their content.
    const BYTE* source = nullptr;
    int width = 0, height = 0;
    size_t print = 0;
    SIZE size{};  // scaled
    CBitmap bitmap;
  };
  std::unordered_map<const _DV_LIST_ITEM_DATA*, Picture> m_pictures;
};
