/*
 * Implements a toolbar button: its link between command and image, its storage, its transfer by
 * drag and drop, and its measuring and painting. Image changes go through BindImage, which
 * exchanges indices with the command manager, so buttons of the same command can share an image.
 * The drag functions wrap Serialize in a byte block that begins with the button's class, and
 * loading finishes by binding the image again. OnChangeParentWnd supplies the bar and the extra
 * border that sizing and drawing use. OnCalculateSize must run before OnDraw, because it caches
 * the size of a label below the image.
 */
#include "toolkit/bars/PlxToolbarButton.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Archive.h"
#include "platform/base/MemFile.h"
#include "platform/comctl/Tooltip.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/res/Resources.h"
#include "platform/user/Clipboard.h"
#include "toolkit/bars/PlxCommandManager.h"
#include "toolkit/bars/PlxFrameHooks.h"
#include "toolkit/bars/PlxMenuTempStore.h"
#include "toolkit/bars/PlxOleData.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxButtonImages.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxVisualManager.h"
#include "toolkit/core/PlxWorkspace.h"

// The schema and class registration let an archive create the button from its stored class;
// WriteDragBytes and CreateFromDragBytes depend on this too.
IMPLEMENT_SERIAL(CPlxToolbarButton, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CPlxDropDownToolbarButton, CPlxToolbarButton, VERSIONABLE_SCHEMA | 1)

BOOL CPlxToolbarButton::s_bWrapText = TRUE;
// When FALSE, BindImage stops passing standard images on to the command manager; user images are
// still passed on.
BOOL CPlxToolbarButton::s_bUpdateImages = TRUE;
// Has to be set before the first call of GetClipboardFormat, which registers the format once and
// then keeps returning the same one.
CString CPlxToolbarButton::m_strClipboardFormatName;
CLIPFORMAT CPlxToolbarButton::s_cfButton = 0;

namespace {

// Data of this version or later holds m_bVisible after the other button fields.
constexpr int kVisibleFlagVersion = 0x60400;
constexpr UINT kDragBufferSize = 4096;

// The tooltip part of a command's string: what follows the first newline.
BOOL LoadTooltipText(UINT uiCmd, CString& text) {
  CString str;
  if (!str.LoadString(uiCmd)) return FALSE;
  // "Open a file\nOpen" yields "Open". Without a newline the function fails and leaves the
  // caller's text untouched.
  const int nl = str.Find('\n');
  if (nl < 0) return FALSE;
  text = str.Mid(nl + 1);
  return TRUE;
}

// Decides whether m_bVisible is part of the stream. Storing and loading must get the same answer
// for the same data, or every field after the flag is read from the wrong place.
BOOL WorkspaceStoresVisibility() {
  // The menu store always keeps whether an item is shown.
  if (CPlxMenuTempStore::m_bSerializing) return TRUE;
  CPlxWorkspace* workspace = CPlxWorkspace::GetWorkspace();
  // Data version 0x60300 therefore has no flag, and neither has a program without a workspace; a
  // loaded button then keeps its current visibility.
  return workspace != nullptr && workspace->GetDataVersion() >= kVisibleFlagVersion;
}

}  // namespace

CPlxToolbarButton::CPlxToolbarButton() {
  Initialize();
}

CPlxToolbarButton::CPlxToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText, BOOL bUserButton,
                                     BOOL bLocked) {
  Initialize();
  m_bLocked = bLocked;
  m_nID = uiID;
  m_bUserImage = bUserButton;
  // This may switch m_bUserImage when no index was given, so the member to use is chosen only
  // afterwards.
  BindImage(iImage);
  m_strText = lpszText == nullptr ? "" : lpszText;
  if (m_nID == 0 || m_bLocked) return;
  CPlxCommandManager* manager = GetCommandManager();
  // A given index is registered for the command even when s_bUpdateImages is FALSE, which
  // BindImage alone would not do for a standard image; with -1 the button takes the command's
  // registered index.
  int& image = m_bUserImage ? m_iUserImage : m_iImage;
  if (image != -1)
    manager->SetCmdImage(m_nID, image, m_bUserImage);
  else
    image = manager->GetCmdImage(m_nID, m_bUserImage);
}

CPlxToolbarButton::~CPlxToolbarButton() = default;

// Records the bar's handle and the button's life token before a handler runs that may destroy
// either of them.
CPlxHandlerWatch::CPlxHandlerWatch(const CWnd* pBar, const CPlxToolbarButton* pButton)
    : m_pBar(pBar), m_hBar(pBar != nullptr ? pBar->GetSafeHwnd() : nullptr) {
  if (pButton != nullptr) m_button = pButton->m_life;
}

bool CPlxHandlerWatch::BarAlive() const {
  // The handle alone may have been given to a new window since.
  return m_hBar != nullptr && ::IsWindow(m_hBar) && CWnd::FromHandlePermanent(m_hBar) == m_pBar;
}

// A new button shows an image and no text, and -1 in both indices means that no image is set yet.
void CPlxToolbarButton::Initialize() {
  m_bUserImage = FALSE;
  m_nID = 0;
  m_nStyle = TBBS_BUTTON;
  m_strText.Empty();
  m_bText = FALSE;
  m_bImage = TRUE;
  m_bWrap = FALSE;
  m_bTextFits = TRUE;
  m_bTextBelow = FALSE;
  m_strCommandName.Empty();
  m_bDragCopy = FALSE;
  m_rect.SetRectEmpty();
  m_iImage = -1;
  m_iUserImage = -1;
  m_bLocked = FALSE;
  m_bIsHidden = FALSE;
  m_sizeTextBelow = CSize(0, 0);
  m_bDisableFill = FALSE;
  m_bExtraSize = FALSE;
  m_bHorz = TRUE;
  m_bVisible = TRUE;
}

void CPlxToolbarButton::SetImage(int iImage) {
  BindImage(iImage);
}

// Stores the index and settles which image the button shows. m_nID, m_nStyle, m_bLocked and
// m_bUserImage must be set beforehand, as they choose the branch; locked buttons and those without
// a command leave the command manager alone.
void CPlxToolbarButton::BindImage(int iImage) {
  if (m_nStyle & TBBS_SEPARATOR) {
    m_iImage = iImage;  // a separator's width
    return;
  }
  (m_bUserImage ? m_iUserImage : m_iImage) = iImage;
  if (!m_bLocked && m_nID != 0) {
    CPlxCommandManager* manager = GetCommandManager();
    if (iImage == -1) {
      // With -1 both indices come from the command manager. If the standard image is missing but
      // user image 4 exists, a standard button becomes a user image button showing 4; the reverse
      // switch works the same way.
      m_iImage = manager->GetCmdImage(m_nID, FALSE);
      m_iUserImage = manager->GetCmdImage(m_nID, TRUE);
      // Only to a kind that has an image: a text-only button keeps the kind it was given, so
      // that what a store reads back is what it wrote.
      if (!m_bUserImage && m_iImage == -1 && m_iUserImage != -1)
        m_bUserImage = TRUE;
      else if (m_bUserImage && m_iUserImage == -1 && m_iImage != -1)
        m_bUserImage = FALSE;
    } else if (s_bUpdateImages || m_bUserImage) {
      manager->SetCmdImage(m_nID, iImage, m_bUserImage);
    }
  }
  // A button without an image falls back to text so that it does not come out blank. The step is
  // one-way: a later valid index does not turn m_bImage on again.
  if (GetImage() < 0) {
    m_bImage = FALSE;
    m_bText = TRUE;
  }
}

// Fills the target only if this button has no text of its own and its command has a tooltip; TRUE
// says nothing about whether the text was set.
BOOL CPlxToolbarButton::ExportTooltipText(CPlxToolbarButton* pTarget) {
  CString tip;
  if (pTarget != nullptr && m_strText.IsEmpty() && m_nID != 0 && LoadTooltipText(m_nID, tip))
    pTarget->m_strText = tip;
  return TRUE;
}

void CPlxToolbarButton::ResetImageToDefault() {
  // User images are kept as they are. The signed comparison excludes 0 and also IDs with the top
  // bit set, such as (UINT)-1.
  if (m_bUserImage || (int)m_nID <= 0) return;
  int iImage = -1;
  if (CPlxToolBar::m_mapDefaultImages.Lookup(m_nID, iImage) && iImage >= 0) {
    SetImage(iImage);
    return;
  }
  // With no default image the button becomes a text button, borrowing the command's tooltip as its
  // label if it has none.
  if (m_bImage) {
    m_bImage = FALSE;
    m_bText = TRUE;
    if (m_strText.IsEmpty()) LoadTooltipText(m_nID, m_strText);
  }
}

BOOL CPlxToolbarButton::IsEditable() const {
  // The ranges include both ends: 0xE11F is not editable, 0xE120 is.
  if (m_nID >= 0xE110 && m_nID <= 0xE11F) return FALSE;  // recent files
  if (m_nID >= 0xF000 && m_nID <= 0xF1EF) return FALSE;  // system commands
  if (m_nID >= 0xFF00) return FALSE;
  if (m_nID >= 0xE210 && m_nID <= 0xE21F) return FALSE;  // OLE verbs
  return TRUE;
}

// Storing and loading must keep the same field order, since the stream carries no field names. The
// lock state, wrap flag and command name are not stored.
void CPlxToolbarButton::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    // Only the image index in use is stored; m_bUserImage, written further on, tells which of the
    // two it was.
    ar << m_nID << m_nStyle << GetImage();
    ar << m_strText;
    ar << m_bUserImage << m_bDragCopy << m_bText << m_bImage;
    if (WorkspaceStoresVisibility()) ar << m_bVisible;
    return;
  }
  int iImage = -1;
  ar >> m_nID >> m_nStyle >> iImage;
  ar >> m_strText;
  ar >> m_bUserImage >> m_bDragCopy >> m_bText >> m_bImage;
  if (WorkspaceStoresVisibility()) ar >> m_bVisible;
  // Binding comes last because it needs the ID, style and image kind just read, and it may correct
  // the image and text flags if no image is found.
  SetImage(iImage);
}

void CPlxToolbarButton::CopyFrom(const CPlxToolbarButton& src) {
  m_nID = src.m_nID;
  m_bLocked = src.m_bLocked;
  m_bUserImage = src.m_bUserImage;
  m_nStyle = src.m_nStyle;
  // The ID, lock, kind and style above have to be in place for this call. The text and image flags
  // are copied after it, so that the source's values replace any fallback made while binding.
  SetImage(src.GetImage());
  m_strText = src.m_strText;
  m_bText = src.m_bText;
  m_bImage = src.m_bImage;
  m_bWrap = src.m_bWrap;
  m_strCommandName = src.m_strCommandName;
  m_bVisible = src.m_bVisible;
  // The copy is a button in its own right and does not inherit a drag in progress.
  m_bDragCopy = FALSE;
}

CLIPFORMAT CPlxToolbarButton::GetClipboardFormat() {
  if (s_cfButton == 0) {
    CString name = m_strClipboardFormatName;
    // The default name contains the module's instance handle: 0x400000 gives
    // "PlxToolbarButton400000". Windows returns the same format number for the same name.
    if (name.IsEmpty())
      name.Format("PlxToolbarButton%lx",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(AfxGetInstanceHandle())));
    s_cfButton = static_cast<CLIPFORMAT>(RegisterClipboardFormat(name));
  }
  return s_cfButton;
}

// Writes the class first and then the fields, the order in which CreateFromDragBytes reads them.
BOOL CPlxToolbarButton::WriteDragBytes(std::vector<BYTE>& bytes) const {
  try {
    CMemFile file(kDragBufferSize);
    {
      CArchive ar(&file, CArchive::store, kDragBufferSize);
      ar.WriteClass(GetRuntimeClass());
      // Serialize is not const because it also loads; with a storing archive the version here only
      // reads the members.
      const_cast<CPlxToolbarButton*>(this)->Serialize(ar);
      ar.Close();
    }
    const UINT size = static_cast<UINT>(file.GetLength());
    BYTE* data = file.Detach();
    bytes.assign(data, data + size);
    free(data);
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

// Returns a new button that the caller owns, or nullptr for empty, foreign or damaged data.
CPlxToolbarButton* CPlxToolbarButton::CreateFromDragBytes(const BYTE* pData, UINT nBytes) {
  if (pData == nullptr || nBytes == 0) return nullptr;
  CPlxToolbarButton* button = nullptr;
  try {
    CMemFile file(const_cast<BYTE*>(pData), nBytes);
    CArchive ar(&file, CArchive::load, kDragBufferSize);
    // Only button kinds: the class named by the data is checked before anything is made of it.
    CRuntimeClass* cls = ar.ReadClass(RUNTIME_CLASS(CPlxToolbarButton));
    if (cls == nullptr || !cls->IsDerivedFrom(RUNTIME_CLASS(CPlxToolbarButton))) return nullptr;
    button = static_cast<CPlxToolbarButton*>(cls->CreateObject());
    if (button == nullptr) return nullptr;
    button->Serialize(ar);
    ar.Close();
    return button;
  } catch (CException* e) {
    e->Delete();
    // Serialize may throw halfway, so the partly read button is freed here; if none was created
    // yet, deleting nullptr does nothing.
    delete button;
    return nullptr;
  }
}

BOOL CPlxToolbarButton::PrepareDrag(COleDataSource& srcItem) {
  // A button that cannot be stored is not an error: the result is TRUE, but nothing is added to
  // the data source.
  if (!CanBeStored()) return TRUE;
  std::vector<BYTE> bytes;
  if (!WriteDragBytes(bytes)) return FALSE;
  // OLE data transfer expects a movable global block, which has to be locked for copying and
  // unlocked again before it is handed over.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  if (block == nullptr) return FALSE;
  memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  // From here on the data source owns the block, so it must not be freed in this function.
  srcItem.CacheGlobalData(GetClipboardFormat(), block);
  return TRUE;
}

CPlxToolbarButton* CPlxToolbarButton::CreateFromOleData(COleDataObject* pDataObject) {
  if (pDataObject == nullptr) return nullptr;
  HGLOBAL block = pDataObject->GetGlobalData(GetClipboardFormat());
  if (block == nullptr) return nullptr;
  // GlobalSize may exceed the size requested on allocation. The extra bytes do no harm, as the
  // archive stops after the button's last field.
  const UINT size = static_cast<UINT>(GlobalSize(block));
  CPlxToolbarButton* button = CreateFromDragBytes(static_cast<const BYTE*>(GlobalLock(block)), size);
  GlobalUnlock(block);
  GlobalFree(block);
  return button;
}

// Removes the mnemonic marks, so "&File" becomes "File" and "R&&D" becomes "R&D". It is meant for
// GetTextExtent, which would measure each "&" as a visible character, whereas DrawText interprets
// it.
CString CPlxToolbarButton::GetDisplayText() const {
  CString out;
  for (int i = 0; i < m_strText.GetLength(); ++i) {
    const char c = m_strText[i];
    if (c != '&') {
      out += c;
    } else if (i + 1 < m_strText.GetLength() && m_strText[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

void CPlxToolbarButton::OnChangeParentWnd(CWnd* pWndParent) {
  m_pWndParent = pWndParent;
  // With no parent, or one that is not a toolbar, the cast gives null and the button gets no extra
  // border.
  auto* bar = dynamic_cast<CPlxToolBar*>(pWndParent);
  m_bExtraSize = bar != nullptr && bar->IsButtonExtraSizeAvailable();
}

// Computes the button's size from the bar's default and the font currently selected in pDC. A
// hidden button takes no space at all.
CSize CPlxToolbarButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  if (!m_bVisible) return CSize(0, 0);
  CSize size = sizeDefault;
  if (m_nStyle & TBBS_SEPARATOR) {
    if (bHorz)
      size.cx = m_iImage > 0 ? m_iImage : 8;
    else
      size.cy = 8;
    return size;
  }
  // Without an image the default length along the bar is dropped, leaving only the extra border,
  // if any, for the text to add to.
  if (!m_bImage || GetImage() < 0) {
    const CSize extra = CPlxVisualManager::GetInstance()->GetButtonExtraBorder();
    if (bHorz)
      size.cx = m_bExtraSize ? extra.cx : 0;
    else
      size.cy = m_bExtraSize ? extra.cy : 0;
  }
  m_sizeTextBelow = CSize(0, 0);
  if (m_strText.IsEmpty()) return size;
  if (m_bTextBelow && bHorz) {
    // The label may wrap within three default widths. With a default of 24 by 22 and text
    // measuring 50 by 13, the cached size is 56 by 13 and the button becomes 68 by 36: max(24, 56)
    // + 12 wide and 22 + 13 + 1 high.
    CRect box(0, 0, sizeDefault.cx * 3, sizeDefault.cy);
    pDC->DrawText(m_strText, box, DT_CALCRECT | DT_CENTER | (s_bWrapText ? DT_WORDBREAK : 0));
    m_sizeTextBelow = CSize(box.Width() + 6, box.Height());
    size.cx = std::max<int>(size.cx, m_sizeTextBelow.cx) + 12;
    size.cy += box.Height() + 1;
  } else if (m_bText) {
    // A label 40 wide adds 46 beside an image and 49 without one. On a vertical bar the length
    // goes into the height, since the text runs downwards.
    const CSize extent = pDC->GetTextExtent(GetDisplayText());
    const int add = extent.cx + (m_bImage && GetImage() >= 0 ? 6 : 9);
    (bHorz ? size.cx : size.cy) += add;
  }
  return size;
}

void CPlxToolbarButton::FillInterior(CDC* pDC, const CRect& rect, BOOL bHighlight) {
  if (m_bDisableFill) return;
  PlxButtonState state = PlxButtonNormal;
  if (bHighlight)
    state = PlxButtonHighlighted;
  else if (m_nStyle & (TBBS_CHECKED | TBBS_PRESSED))
    state = PlxButtonPressed;
  // While customizing, buttons look neither hot nor pressed, except locked ones or during an Alt
  // drag.
  if (CPlxToolBar::m_bCustomizeMode && !CPlxToolBar::m_bAltDragActive && !m_bLocked) state = PlxButtonNormal;
  CPlxVisualManager::GetInstance()->OnFillButtonInterior(pDC, this, rect, state);
}

void CPlxToolbarButton::OnDraw(CDC* pDC, const CRect& rect, CPlxButtonImages* pImages, BOOL bHorz,
                               BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                               BOOL bGrayDisabledButtons) {
  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  m_bHorz = bHorz;
  FillInterior(pDC, rect, bHighlight);

  CSize sizeImage = pImages != nullptr ? pImages->GetImageSize() : CSize(0, 0);
  // A bar draws a strip at its current image size (a normal strip stretched in large-icon mode).
  if (auto* bar = dynamic_cast<CPlxToolBar*>(m_pWndParent);
      bar != nullptr && pImages != nullptr && !bar->m_bMenuMode)
    sizeImage = bar->GetImageSize();
  CRect work = rect;
  if (m_bExtraSize) {
    const CSize extra = manager->GetButtonExtraBorder();
    // DeflateRect takes its amount off each side, so halving the border spreads it evenly around
    // the content.
    work.DeflateRect(extra.cx / 2, extra.cy / 2);
  }
  const CString label = GetDisplayText();
  const CSize sizeText = pDC->GetTextExtent(label);
  const BOOL textBelow = m_bTextBelow && bHorz;
  const BOOL labelBeside = m_bText && !m_strText.IsEmpty() && !textBelow;
  const BOOL imageShown = m_bImage && GetImage() >= 0;
  // The room for a label beside the image is taken off first, so that the image is centred in what
  // remains.
  const int textRoom = labelBeside ? sizeText.cx + (m_bImage ? 0 : 3) : 0;

  CSize area;
  if (textBelow)
    area = CSize(work.Width(), sizeImage.cy + 6);
  else if (bHorz)
    area = CSize(work.Width() - textRoom, work.Height());
  else
    area = CSize(work.Width(), work.Height() - textRoom);
  // In an area of 80 by 22 with a label 50 wide, 30 by 22 remain; a 16 by 15 image gets the offset
  // (7, 3), and the label step below moves it to x = 4.
  CPoint offset((area.cx - sizeImage.cx) / 2, (area.cy - sizeImage.cy) / 2);
  CPoint margin(3, 3);
  int fontHeight = 0;
  if (labelBeside) {
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    fontHeight = tm.tmHeight;
    if (bHorz) {
      offset.x -= 3;
      margin.y = (area.cy - fontHeight - 1) / 2;
    } else {
      offset.y -= 3;
      margin.x = (area.cx - fontHeight + 1) / 2;
    }
  }
  const BOOL pressedOrChecked = (m_nStyle & (TBBS_CHECKED | TBBS_PRESSED)) != 0;
  // The shadow effect is for a plain hot button only: a pressed, checked, disabled or dropped-down
  // one is drawn normally, as is any button in high contrast.
  const BOOL shadowHot = bHighlight && !bCustomizeMode && !IsDroppedDown() &&
                         manager->m_bShadowHighlightedImage && !g_plxGlobalData.bIsBlackHighContrast &&
                         !g_plxGlobalData.bIsWhiteHighContrast &&
                         (m_nStyle & (TBBS_CHECKED | TBBS_PRESSED | TBBS_DISABLED)) == 0;
  // Image and label move together by one pixel to suggest a pressed button.
  if (pressedOrChecked && !bCustomizeMode && !manager->m_bShadowHighlightedImage &&
      manager->IsOffsetPressedButton()) {
    offset.Offset(1, 1);
    margin.y += 1;
    margin.x += bHorz ? 1 : -1;
  }
  const BOOL faded = !bHighlight && manager->m_bFadeInactiveImage;
  if (imageShown && pImages != nullptr) {
    const CPoint at(work.left + offset.x, work.top + offset.y);
    if (shadowHot) {
      // The shadow is drawn first and the image over it, shifted in opposite directions, so they
      // lie 2 pixels apart, or 4 with large icons.
      const int d = CPlxToolBar::m_bLargeIcons ? 2 : 1;
      pImages->Draw(pDC, at.x + d, at.y + d, GetImage(), FALSE, FALSE, FALSE, TRUE);
      pImages->Draw(pDC, at.x - d, at.y - d, GetImage());
    } else {
      // Pressed outranks disabled, and customize mode shows disabled buttons in full colour so
      // that they can be recognized.
      const BOOL disabled =
          (m_nStyle & TBBS_DISABLED) && !(m_nStyle & TBBS_PRESSED) && !bCustomizeMode && bGrayDisabledButtons;
      pImages->Draw(pDC, at.x, at.y, GetImage(), FALSE, disabled, (m_nStyle & TBBS_INDETERMINATE) != 0, FALSE,
                    faded);
    }
  }

  if (textBelow || (m_bText && !m_strText.IsEmpty())) {
    const PlxButtonState state = bHighlight                                   ? PlxButtonHighlighted
                                 : (m_nStyle & (TBBS_CHECKED | TBBS_PRESSED)) ? PlxButtonPressed
                                                                              : PlxButtonNormal;
    const COLORREF clrText = manager->GetToolbarButtonTextColor(this, state);
    pDC->SetTextColor(clrText);
    CRect rectText = work;
    UINT format = 0;
    if (textBelow) {
      // The label starts below the image: with an image 15 high, margin.y goes from 3 to 21. The
      // cached width of 56 in a button 68 wide then gives left 6 + 3 = 9 and right 62.
      margin.y += sizeImage.cy + 3;
      rectText.left = (work.left + work.right - m_sizeTextBelow.cx) / 2 + margin.x;
      rectText.right = (work.left + work.right + m_sizeTextBelow.cx) / 2;
      format = DT_CENTER | (s_bWrapText ? DT_WORDBREAK : 0);
    } else {
      // Beside a 16 wide image the text starts 3 + 16 + 3 = 22 pixels in, or 28 with large icons;
      // without an image it starts at 4.
      if (imageShown) {
        const int e = CPlxToolBar::m_bLargeIcons ? 6 : 0;
        (bHorz ? margin.x : margin.y) += (bHorz ? sizeImage.cx : sizeImage.cy) + e;
        rectText.left = work.left + margin.x + 3;
      } else {
        rectText.left = work.left + 4;
      }
      format = DT_SINGLELINE;
    }
    if (bHorz) {
      rectText.top += margin.y;
      if (textBelow && m_bExtraSize) rectText.OffsetRect(0, manager->GetButtonExtraBorder().cy / 2);
      // The raw text is passed so that DrawText can underline the mnemonic letter itself.
      pDC->DrawText(m_strText, rectText, format);
    } else {
      DrawVerticalLabel(pDC, CRect(work.left, work.top + margin.y, work.right, work.bottom), clrText,
                        sizeText.cy);
    }
  }

  // The border is drawn last, over fill, image and label, and pressed or checked takes precedence
  // over hot.
  if (!bCustomizeMode && HaveHotBorder() && bDrawBorder) {
    if (pressedOrChecked)
      manager->OnDrawButtonBorder(pDC, this, rect, PlxButtonPressed);
    else if (bHighlight && !(m_nStyle & (TBBS_CHECKED | TBBS_DISABLED | TBBS_INDETERMINATE)))
      manager->OnDrawButtonBorder(pDC, this, rect, PlxButtonHighlighted);
  }
}

// Draws the label centred along rectArea, or from its top if it is too long. h is the height of a
// text line, which becomes the label's width across the bar.
void CPlxToolbarButton::DrawVerticalLabel(CDC* pDC, const CRect& rectArea, COLORREF clrText, int h) {
  // The vertical font draws down the bar; the "&" marker is drawn as a line by hand.
  CString text;
  // Position of the first marked character in the copied text. "R&&D &Tools" gives "R&&D Tools"
  // and 5: the double "&" stays double because DrawText reduces it to one.
  int marked = -1;
  for (int i = 0; i < m_strText.GetLength(); ++i) {
    const char c = m_strText[i];
    if (c == '&' && i + 1 < m_strText.GetLength() && m_strText[i + 1] == '&') {
      text += "&&";
      ++i;
    } else if (c == '&') {
      if (marked < 0) marked = text.GetLength();
    } else {
      text += c;
    }
  }
  const CSize extent = pDC->GetTextExtent(GetDisplayText());
  const int centre = (rectArea.left + rectArea.right) / 2;
  CRect rectText;
  // Left is greater than right on purpose, to suit the rotated font: with centre 11 and h 13 the
  // rectangle runs from 18 to 5.
  rectText.left = centre - h / 2 + h;
  rectText.right = centre - h / 2;
  rectText.top = rectArea.top + std::max<int>(0, (rectArea.Height() - extent.cx) / 2);
  rectText.bottom = rectArea.bottom;
  pDC->DrawText(text, rectText, DT_SINGLELINE | DT_NOCLIP);
  // A marker at the very end has no character after it to underline.
  if (marked < 0 || marked >= text.GetLength()) return;
  CRect measure(0, 0, 0, 0);
  pDC->DrawText(text.Left(marked + 1), measure, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
  // w1 is the length up to and including the marked character and w0 the length before it, so the
  // line covers exactly that character.
  const int w1 = measure.Width();
  measure.SetRectEmpty();
  const int w0 = marked == 0
                     ? 0
                     : (pDC->DrawText(text.Left(marked), measure, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE),
                        measure.Width());
  CPen pen(PS_SOLID, 1, clrText);
  // For colour 0 the pen already in the DC is used. Otherwise the old pen must be selected again
  // before the local one is destroyed, as GDI must not lose a pen in use.
  CPen* old = clrText != 0 ? pDC->SelectObject(&pen) : nullptr;
  const int x = centre - h / 2;
  pDC->MoveTo(x, rectText.top + w1);
  pDC->LineTo(x, rectText.top + w0);
  if (old != nullptr) pDC->SelectObject(old);
}

// Draws the button as a row in the list of commands and returns the width used. The text flag is
// switched off meanwhile, so any new early return has to restore it first.
int CPlxToolbarButton::OnDrawOnCustomizeList(CDC* pDC, const CRect& rect, BOOL bSelected) {
  CPlxVisualManager* manager = CPlxVisualManager::GetInstance();
  const BOOL savedText = m_bText;
  m_bText = FALSE;
  CPlxButtonImages* images = nullptr;
  if (m_bUserImage)
    images = CPlxToolBar::m_pUserImages;
  else if (CPlxToolBar::m_sharedMenuImages.GetCount() == CPlxToolBar::m_sharedImages.GetCount())
    images = &CPlxToolBar::m_sharedMenuImages;
  else
    images = &CPlxToolBar::m_sharedImages;
  const CSize menuImage = CPlxToolBar::GetMenuImageSize();
  const int column = menuImage.cx + 6;
  const BOOL hasImage = GetImage() >= 0 && images != nullptr;
  // A selected row gets a highlighted image column, unless the visual manager has its own image
  // strip. The call below then fills the background and supplies the text colour.
  if (bSelected && hasImage && !manager->HasMenuImageStrip()) {
    const CRect imageColumn(rect.left, rect.top, rect.left + column, rect.bottom);
    manager->OnFillButtonInterior(pDC, this, imageColumn, PlxButtonHighlighted);
    manager->OnDrawButtonBorder(pDC, this, imageColumn, PlxButtonHighlighted);
  }
  const COLORREF clrText = manager->OnFillCommandsListBackground(pDC, rect, bSelected);
  if (hasImage) {
    PlxImageDrawState ds;
    if (images->PrepareDrawImage(ds)) {
      const CPoint at(rect.left + 3, rect.top + 3);
      if (bSelected && manager->m_bShadowHighlightedImage && !g_plxGlobalData.bIsBlackHighContrast &&
          !g_plxGlobalData.bIsWhiteHighContrast) {
        images->Draw(pDC, at.x + 1, at.y + 1, GetImage(), FALSE, FALSE, FALSE, TRUE);
        images->Draw(pDC, at.x - 1, at.y - 1, GetImage());
      } else {
        images->Draw(pDC, at.x, at.y, GetImage(), FALSE, FALSE, FALSE, FALSE,
                     !bSelected && manager->m_bFadeInactiveImage);
      }
      // Every successful PrepareDrawImage needs this matching end; after a failed one it is not
      // called.
      images->EndDrawImage(ds);
    }
  }
  int used = column;
  if (!m_strText.IsEmpty()) {
    pDC->SetTextColor(clrText);
    pDC->SetBkMode(TRANSPARENT);
    CRect rectText = rect;
    rectText.left = rect.left + menuImage.cx + 10;
    pDC->DrawText(m_strText, rectText, DT_SINGLELINE | DT_VCENTER);
    // The text counts only as far as it fits: with images 16 wide the column is 22, so a text 40
    // wide returns 62 if there is room.
    used = column + std::min<int>(pDC->GetTextExtent(GetDisplayText()).cx, rectText.Width());
  }
  m_bText = savedText;
  return used;
}

BOOL CPlxToolbarButton::OnToolHitTest(const CWnd* pWnd, TOOLINFOA* pTI) {
  return PlxFrameButtonToolTip(pWnd, this, pTI);
}

void CPlxToolbarButton::EnableWindow(BOOL bEnable) {
  // A button without a window of its own is left as it is; its TBBS_DISABLED style is not changed
  // here.
  if (HWND hwnd = GetHwnd()) ::EnableWindow(hwnd, bEnable);
}

BOOL CPlxToolbarButton::IsWindowVisible() {
  HWND hwnd = GetHwnd();
  // Tests the window's own style bit, so unlike the Windows function of this name it stays TRUE
  // while a parent is hidden.
  return hwnd != nullptr && (GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

BOOL CPlxToolbarButton::IsOwnerOf(HWND hwnd) {
  HWND own = GetHwnd();
  // IsChild covers descendants at any depth, so a window nested inside the button's control
  // belongs to it as well.
  return own != nullptr && hwnd != nullptr && (own == hwnd || ::IsChild(own, hwnd));
}

BOOL CPlxToolbarButton::HasFocus() const {
  HWND own = const_cast<CPlxToolbarButton*>(this)->GetHwnd();
  HWND focus = ::GetFocus();
  // Focus in an inner window, such as the edit field of a combo box, counts as focus on the
  // button.
  return own != nullptr && focus != nullptr && (own == focus || ::IsChild(own, focus));
}
