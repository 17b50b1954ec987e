/*
 * Lets drawing go to an off-screen bitmap and copies it to the target in one step. The CMemoryDC
 * constructor picks a bitmap, the thread's kept one or its own, and shifts the origin so that
 * callers draw in the target's coordinates; the destructor copies the result and frees the kept
 * bitmap for the next paint. The target DC must therefore outlive the CMemoryDC. The buffer
 * classes hold a bitmap across paints and replace it only when the size, or for a DIB section the
 * depth too, changes.
 */
#include "controls/MemoryDC.h"

#include <algorithm>
#include <cstring>

#include "platform/user/Paint.h"

namespace {

// The bitmap a paint onto a window draws into, kept from paint to paint on its thread: a list that
// repaints between the slices of its fill would otherwise make and clear a window-sized bitmap
// each time. A paint within a paint, or onto another memory DC, makes its own.
struct KeptBitmap {
  HBITMAP bitmap = nullptr;
  int cx = 0;
  int cy = 0;
  bool inUse = false;
  ~KeptBitmap() {
    if (bitmap != nullptr) ::DeleteObject(bitmap);
  }
};
thread_local KeptBitmap t_kept;

}  // namespace

CMemoryDC::CMemoryDC(CDC* pDC, const RECT* pRect) : m_pDC(pDC) {
  if (pRect != nullptr)
    m_rect = *pRect;
  else
    pDC->GetClipBox(&m_rect);
  m_bMemDC = !pDC->IsPrinting();
  if (m_bMemDC) {
    CreateCompatibleDC(pDC);
    // The bitmap is measured in pixels, so the rectangle goes to device units here and back to
    // logical ones once the map mode is set.
    pDC->LPtoDP(&m_rect);
    const int cx = m_rect.Width(), cy = m_rect.Height();
    if (!t_kept.inUse && ::GetObjectType(pDC->GetSafeHdc()) == OBJ_DC) {
      if (t_kept.bitmap == nullptr || t_kept.cx < cx || t_kept.cy < cy) {
        if (t_kept.bitmap != nullptr) ::DeleteObject(t_kept.bitmap);
        // Each side only grows: 800 by 200 kept and 300 by 600 wanted make 800 by 600, which
        // serves both sizes from then on.
        t_kept.cx = std::max(t_kept.cx, cx);
        t_kept.cy = std::max(t_kept.cy, cy);
        t_kept.bitmap = ::CreateCompatibleBitmap(pDC->GetSafeHdc(), t_kept.cx, t_kept.cy);
      }
      // When the kept bitmap could not be made, the paint falls back to one of its own.
      m_bKept = t_kept.bitmap != nullptr;
    }
    if (m_bKept) {
      t_kept.inUse = true;
      m_oldBitmap = CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, t_kept.bitmap)));
    } else {
      m_bitmap.CreateCompatibleBitmap(pDC, cx, cy);
      m_oldBitmap = SelectObject(&m_bitmap);
    }
    SetMapMode(pDC->GetMapMode());
    pDC->DPtoLP(&m_rect);
    // A rectangle starting at 40, 60 puts that point at the bitmap's corner, so drawing needs no
    // offset.
    SetWindowOrg(m_rect.left, m_rect.top);
  } else {
    // A printer gets the drawing directly.
    m_bPrinting = pDC->m_bPrinting;
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
  }
  // Needed above all with the kept bitmap, which still holds an earlier paint.
  FillSolidRect(&m_rect, pDC->GetBkColor());
}

// Nothing is filled here, so the caller has to paint the whole rectangle before the destructor
// copies it.
CMemoryDC::CMemoryDC(CDC* pDC, const RECT& rect, Plain) : m_pDC(pDC), m_rect(rect), m_bMemDC(TRUE) {
  CreateCompatibleDC(pDC);
  m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
  m_oldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
}

CMemoryDC::~CMemoryDC() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                  SRCCOPY);
    // A bitmap can't be selected into two DCs at once, so the kept one leaves this DC before it is
    // marked free.
    SelectObject(m_oldBitmap);
    if (m_bKept) t_kept.inUse = false;
  } else {
    // The handles are the target's: leave them to it.
    m_hDC = m_hAttribDC = nullptr;
  }
}

COffscreenBuffer::~COffscreenBuffer() {
  COffscreenBuffer::Release();
}

BOOL COffscreenBuffer::Release() {
  m_bitmap.DeleteObject();
  if (m_pMemDC != nullptr) {
    m_pMemDC->DeleteDC();
    delete m_pMemDC;
    m_pMemDC = nullptr;
  }
  return TRUE;
}

CDC* COffscreenBuffer::ChooseDC(CDC* pDC) {
  if (pDC != nullptr) {
    if (m_pMemDC != nullptr) {
      m_pMemDC->DeleteDC();
      delete m_pMemDC;
      m_pMemDC = nullptr;
    }
    return pDC;
  }
  if (m_pMemDC == nullptr) {
    m_pMemDC = new CDC;
    HDC screen = ::GetDC(nullptr);
    m_pMemDC->CreateCompatibleDC(CDC::FromHandle(screen));
    ::ReleaseDC(nullptr, screen);
  }
  return m_pMemDC;
}

BOOL CCompatibleBitmapBuffer::Create(int cx, int cy, int /*nBitsPerPixel*/, CDC* pDC) {
  if (m_bitmap.GetSafeHandle() != nullptr) {
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    if (bm.bmWidth == cx && bm.bmHeight == cy) return TRUE;
    m_bitmap.DeleteObject();
  }
  CDC* dc = ChooseDC(pDC);
  m_bitmap.Attach(::CreateCompatibleBitmap(dc->GetSafeHdc(), cx, cy));
  return TRUE;
}

CDibSectionBuffer::CDibSectionBuffer() {
  std::memset(&m_bmi, 0, sizeof(m_bmi));
}

CDibSectionBuffer::~CDibSectionBuffer() {
  CDibSectionBuffer::Release();
}

BOOL CDibSectionBuffer::Create(int cx, int cy, int nBitsPerPixel, CDC* pDC) {
  if (m_bitmap.GetSafeHandle() != nullptr) {
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    if (bm.bmWidth == cx && bm.bmHeight == cy && bm.bmBitsPixel == nBitsPerPixel) return TRUE;
    m_bitmap.DeleteObject();
    // Pointers from GetBits die with the old section; callers must fetch them again after a Create
    // that changes size or depth.
    m_pBits = nullptr;
  }
  CDC* dc = ChooseDC(pDC);
  std::memset(&m_bmi, 0, sizeof(m_bmi));
  m_bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  m_bmi.bmiHeader.biWidth = cx;
  m_bmi.bmiHeader.biHeight = cy;  // bottom-up rows
  m_bmi.bmiHeader.biPlanes = 1;
  m_bmi.bmiHeader.biBitCount = static_cast<WORD>(nBitsPerPixel);
  m_bmi.bmiHeader.biCompression = BI_RGB;
  m_pBits = nullptr;
  m_bitmap.Attach(::CreateDIBSection(dc->GetSafeHdc(), &m_bmi, DIB_RGB_COLORS, &m_pBits, nullptr, 0));
  return TRUE;
}

BOOL CDibSectionBuffer::Release() {
  COffscreenBuffer::Release();
  std::memset(&m_bmi, 0, sizeof(m_bmi));
  m_pBits = nullptr;
  return 0;
}
