// The canvas's picture, drawing and the operations the dialog and its pages call. Mouse, keys, the
// in-place edit and the object menu are in PhotoEditCanvasInput.cpp.
#include "editing/PhotoEditCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editing/PhotoEditCanvasMath.h"
#include "editing/PhotoEditOperPanZoomPage.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/TextMacro.h"
#include "modules/files/Files.h"
#include "modules/image/CxImage.h"
#include "platform/kernel/Path.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "render/PreviewMessages.h"
#include "services/AppSettings.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"

namespace canvas = pictavo::canvas;

namespace {

constexpr COLORREF kShadowEdge = RGB(0x60, 0x60, 0x60);
constexpr COLORREF kLightEdge = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kCanvasGrey = RGB(0xDE, 0xDE, 0xDE);

// Asked of the project at each call and not cached, so a changed aspect shows in the next frame
// rectangle.
bool IsWidescreen() {
  return GetProject()->GetOptionsData()->nAspectCorrection == 2;
}

}  // namespace

void CalcFrameRect16x9(const RECT& rect, RECT* frame) {
  if (frame != nullptr) *frame = canvas::FrameRect(rect, true);
}

void CalcFrameRect4x3(const RECT& rect, RECT* frame) {
  if (frame != nullptr) *frame = canvas::FrameRect(rect, false);
}

void CalcFrameRect(const RECT& rect, RECT* frame) {
  if (frame != nullptr) *frame = canvas::FrameRect(rect, IsWidescreen());
}

// Three pictures are kept: m_pBaseImage is the scaled photo without adjustments, m_pDisplayImage
// the same photo with intensity and auto exposure applied, and m_pDrawnImage a copy of the display
// picture resampled to the size it is painted at.
CPhotoEditCanvas::CPhotoEditCanvas()
    : m_pDisplayImage(std::make_unique<CxImage>()),
      m_pBaseImage(std::make_unique<CxImage>()),
      m_pDrawnImage(std::make_unique<CxImage>()) {
  _DVDImageTextFont defaults{};
  CDVDImageText::SetDefaultTextFontData(&defaults);
  LOGFONT lf{};
  CDVDImageText::FillLogFont(&defaults, &lf, 1.0f);
  m_font.CreatePointFontIndirect(&lf);
}

CPhotoEditCanvas::~CPhotoEditCanvas() {
  // The edit control is a heap object owned by the canvas: its window is destroyed first, then the
  // object is deleted.
  if (m_pEdit != nullptr) {
    if (m_pEdit->GetSafeHwnd() != nullptr) m_pEdit->DestroyWindow();
    delete m_pEdit;
    m_pEdit = nullptr;
  }
  m_menu.DestroyMenu();
  m_font.DeleteObject();
}

// A count other than 0 in m_nSlideCount wins over the album's own number of photos.
int CPhotoEditCanvas::GetSlideCount() const {
  if (m_nSlideCount != 0) return m_nSlideCount;
  if (m_pAlbum != nullptr) return m_pAlbum->GetImageCount();
  return 0;
}

// 0 stands for "no usable factor yet"; callers that pass the factor on to an object test for > 0
// first.
float CPhotoEditCanvas::Factor() const {
  return m_pScaleFactor != nullptr && *m_pScaleFactor > 0 ? *m_pScaleFactor : 0.0f;
}

CRect CPhotoEditCanvas::GetFrameRect() const {
  CRect client;
  if (GetSafeHwnd() != nullptr) GetClientRect(&client);
  // The same 1 pixel border that DrawInto leaves for its edge, so this frame agrees with the
  // painted one.
  client.DeflateRect(1, 1);
  CRect frame;
  CalcFrameRect(client, &frame);
  return frame;
}

// Turns client pixels into reference units, which do not depend on the window size. The frame
// origin subtracted here is stored by DrawInto, so the result follows the layout last painted.
CPoint CPhotoEditCanvas::ClientToReference(CPoint point) const {
  const float factor = Factor();
  return CPoint(canvas::ToReference(point.x - m_nFrameX, factor),
                canvas::ToReference(point.y - m_nFrameY, factor));
}

int CPhotoEditCanvas::SizeToReference(int pixels) const {
  return canvas::ToReference(pixels, Factor());
}

// The data model's object setters leave the slide and album as they were; an edit of an object
// must reach the save prompt and the next video.
void CPhotoEditCanvas::MarkEdited(CDVDImageSprite* pSprite) {
  // An object in the album's list belongs to no single slide, so the current slide's change flag
  // and look counter stay as they are and only the album is marked. A null object counts as the
  // slide's own.
  const bool albumWide =
      pSprite != nullptr && m_pAlbum != nullptr && m_pAlbum->m_arrSprites.IndexOf(pSprite) >= 0;
  if (m_pImage != nullptr && !albumWide) {
    m_pImage->m_bChanged = TRUE;
    ++m_pImage->m_dwLook;
  }
  if (m_pAlbum != nullptr)
    m_pAlbum->MarkChanged();
  else if (m_pImage != nullptr && m_pImage->GetAlbum() != nullptr)
    m_pImage->GetAlbum()->MarkChanged();
}

// Clears the canvas's raw pointers to the object and frees nothing; it has to run before the
// object is deleted elsewhere.
void CPhotoEditCanvas::ForgetSprite(CDVDImageSprite* pSprite) {
  if (pSprite == nullptr) return;
  if (m_pSelected == pSprite) m_pSelected = nullptr;
  if (m_pCopyBuffer == pSprite) m_pCopyBuffer = nullptr;
}

// The slide's list is tried first, then the album's. FALSE means neither gave the object up, but
// by then it is already dropped from the selection and the copy buffer.
BOOL CPhotoEditCanvas::DeleteSprite(CDVDImageSprite* pSprite) {
  if (pSprite == nullptr) return FALSE;
  // Forget it before it goes: the copy buffer must never point at a freed object.
  ForgetSprite(pSprite);
  if (m_pImage != nullptr && m_pImage->RemoveImageSprite(pSprite, TRUE)) return TRUE;
  if (m_pAlbum != nullptr && m_pAlbum->RemoveImageSprite(pSprite, TRUE)) {
    if (m_pImage != nullptr) m_pImage->m_bChanged = TRUE;
    return TRUE;
  }
  return FALSE;
}

void CPhotoEditCanvas::SetImage(CDVDImage* pImage) {
  // The same photo handed in again is ignored, so a photo whose content changed needs ReloadImage.
  // Null passes through and clears the canvas.
  if (pImage == m_pImage && pImage != nullptr) return;
  m_pImage = pImage;
  const _tagPhotoIntensityParam* param = pImage != nullptr ? pImage->Get_pPhotoIntensityParam() : nullptr;
  // A copy of the settings, compared in OnPhotoIntensityChanged to tell a real change from a
  // repeated message. A photo without a record counts as having the default one.
  m_intensity = param != nullptr ? *param : _tagPhotoIntensityParam{};
  if (pImage != nullptr)
    RebuildImages();
  else
    m_pSelected = nullptr;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// Rebuilds the pictures of the current photo without the same-photo test of SetImage. The
// selection is lost on the way, because RebuildImages clears it.
BOOL CPhotoEditCanvas::ReloadImage() {
  if (m_pImage == nullptr) return FALSE;
  RebuildImages();
  return TRUE;
}

void CPhotoEditCanvas::ApplyAdjustments() {
  *m_pDisplayImage = *m_pBaseImage;
  // The adjustments start from the fresh copy of the base picture; applied to pixels already
  // adjusted, they would add up with each call. Intensity comes before auto exposure, as in
  // RebuildImages. m_pImage must not be null.
  if (m_pImage->Get_pPhotoIntensityParam() != nullptr) m_pImage->PerformIntensity(m_pDisplayImage.get());
  if (m_pImage->Get_bAutoExposure()) m_pImage->UpdateAutoAdjustImage(m_pDisplayImage.get());
  m_pDrawnImage->Destroy();
}

// Loads the photo, draws its frame, scales it to its placement, copies that to the base picture
// and only then adjusts the display picture. Callers make sure m_pImage is not null.
void CPhotoEditCanvas::RebuildImages() {
  CWaitCursor wait;
  m_pSelected = nullptr;
  // A failed load does not stop the rebuild: the flag makes DrawInto paint a note over the frame,
  // and PrepareCustomPanZoom passes it on to its page.
  m_bUnreadable = !m_pImage->LoadToCxImage(m_pDisplayImage.get(), nullptr, 0, 0);
  m_pImage->DrawImageFrame(m_pDisplayImage.get());
  if (GetSafeHwnd() != nullptr && m_pDisplayImage->IsValid()) {
    const CRect frame = GetFrameRect();
    const CSize picture(static_cast<int>(m_pDisplayImage->GetWidth()),
                        static_cast<int>(m_pDisplayImage->GetHeight()));
    RECT placement{};
    if (CDVDImage::CalcZoomRect(frame, picture, &placement, 0)) {
      // A very narrow or unreadable photo can place 0 wide: it then keeps its own size.
      const CSize target = canvas::CachedPhotoSize(
          CSize(placement.right - placement.left, placement.bottom - placement.top), picture);
      if (target != picture && target.cx > 0 && target.cy > 0)
        m_pDisplayImage->Resample(target.cx, target.cy, CXIMAGE_RESAMPLE_BILINEAR);
    }
  }
  *m_pBaseImage = *m_pDisplayImage;
  // The base copy was taken just above, before the adjustments below. Taken after them, it would
  // make ApplyAdjustments adjust the photo twice.
  m_pDrawnImage->Destroy();
  if (m_pImage->Get_pPhotoIntensityParam() != nullptr) m_pImage->PerformIntensity(m_pDisplayImage.get());
  if (m_pImage->Get_bAutoExposure()) m_pImage->UpdateAutoAdjustImage(m_pDisplayImage.get());
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// Keeps the text as typed and stores the version with its macros replaced separately. The result
// can depend on the slide's index and count, so painting calls this again for each text.
void CPhotoEditCanvas::UpdateConvertedText(CDVDImageText* pText) {
  if (pText == nullptr) return;
  CTextMacro macro;
  macro.Put_pDVDImage(m_pImage);
  macro.Put_pXImage(m_pDisplayImage.get());
  macro.Put_nSlideCount(GetSlideCount());
  macro.Put_nSlideIndex(m_nSlideIndex);
  pText->Set_strConverterText(macro.ConvertNormalOutput(pText->Get_strText()));
}

BOOL CPhotoEditCanvas::IsTextSelected() const {
  return m_pSelected != nullptr && m_pSelected->GetSpriteType() == DVD_SPRITE_TEXT;
}

// Does not repaint; callers invalidate the canvas themselves.
void CPhotoEditCanvas::SelectSprite(CDVDImageSprite* pSprite) {
  m_pSelected = pSprite;
}

// Creates a text in the dialog's current style, finds it a free place on the cascade, shrinks or
// shifts it to fit the frame, then adds it to the slide and selects it. Text, style and factor are
// set before the first measuring.
BOOL CPhotoEditCanvas::AddTextAt(LPCTSTR lpszText) {
  if (m_pImage == nullptr) return FALSE;
  auto* text = new CDVDImageText(m_pImage);
  if (m_pTextFont != nullptr) text->SetDVDImageTextFont(m_pTextFont);
  // A new text never lands exactly on an object already there (texts of an earlier visit, or
  // added at the cascade start on another slide): the cascade moves on past taken places.
  const auto taken = [this](POINT at) {
    const CDVDImageSpriteArray* layers[2] = {&m_pImage->m_arrSprites,
                                             m_pAlbum != nullptr ? &m_pAlbum->m_arrSprites : nullptr};
    for (const CDVDImageSpriteArray* layer : layers)
      if (layer != nullptr)
        for (INT_PTR i = 0; i < layer->GetSize(); ++i)
          if (layer->GetAt(i)->Get_ptPosition() == CPoint(at)) return true;
    return false;
  };
  POINT at{m_nCascadeX, m_nCascadeY};
  const bool widescreen = IsWidescreen();
  // A cascade left lower than this slide's frame lets it go (by 4:3 slides before) starts again
  // inside it; the cascade itself never goes past 20 below its restart line.
  if (at.y > canvas::ReferenceHeight(widescreen) - 51) at.y = canvas::kCascadeStart;
  // The search stops after 64 steps and takes the place reached, occupied or not, so a crowded
  // slide cannot keep the loop running.
  for (int step = 0; step < 64 && taken(at); ++step) at = canvas::NextCascade(at, widescreen);
  const POINT next = canvas::NextCascade(at, widescreen);
  m_nCascadeX = next.x;
  m_nCascadeY = next.y;
  if (const float factor = Factor(); factor > 0) text->Set_fFactor(factor);
  // The cascade is kept in reference units already.
  text->Set_ptPosition(at);
  text->Set_strText(lpszText);
  UpdateConvertedText(text);
  text->SetTextSize();
  // Words wider than the frame (the default words in some languages) are set smaller until they
  // fit across it within the cascade's margin: a new text never runs off the picture by itself.
  const LONG room = canvas::kReferenceWidth - 2 * canvas::kCascadeStart;
  bool shrunk = false;
  // Width does not follow font size exactly, so the text is measured again after each reduction,
  // at most four times. The loop also ends when the fitted size is no smaller than the current
  // one.
  for (int step = 0; step < 4 && text->Get_szSize().cx > room; ++step) {
    _DVDImageTextFont style = text->GetDVDImageTextFont();
    const int size = canvas::FittingTextSize(style.nFontSize, text->Get_szSize().cx, room);
    if (size >= style.nFontSize) break;
    // The record holds the size twice, once in its effect part; both are set so that they agree.
    style.nFontSize = style.effect.nFontSize = size;
    text->SetDVDImageTextFont(&style);
    text->SetTextSize();
    shrunk = true;
  }
  // The cascade steps right with each new text: one that would cross the frame's right margin from
  // there starts further left, as far as the left margin.
  const LONG right = canvas::kReferenceWidth - canvas::kCascadeStart;
  // A text that would end 30 units past the right margin is moved 30 units left, but never further
  // left than kCascadeStart. Its height on the slide stays the same.
  if (at.x + text->Get_szSize().cx > right)
    text->Set_ptPosition(POINT{std::max<LONG>(canvas::kCascadeStart, right - text->Get_szSize().cx), at.y});
  // From here the slide's list holds the object; the canvas keeps only the selection pointer to
  // it.
  m_pImage->AddImageSprite(text, 0);
  MarkEdited(text);
  SelectSprite(text);
  // The text page shows the selected text's style: a size set smaller here is the one its Size box
  // shows, and a change made there starts from it.
  if (shrunk) CopyStyleToDialog(text, TRUE);
  if (GetSafeHwnd() != nullptr) Invalidate();
  return TRUE;
}

// A running edit is finished first, because AddTextAt moves the selection to the new text.
BOOL CPhotoEditCanvas::AddText() {
  CommitTextEdit();
  return AddTextAt(LoadLangString(IDS_DOUBLE_CLICK_TO_EDIT));
}

BOOL CPhotoEditCanvas::InsertMacro(int nMacro) {
  return InsertText(CTextMacro::GetMacroString(nMacro));
}

BOOL CPhotoEditCanvas::InsertText(LPCTSTR lpszText) {
  if (lpszText == nullptr || *lpszText == '\0') return FALSE;
  // During an edit the string goes to the end of the edit control's contents, not to the caret,
  // and the caret follows it there. Without an edit it becomes a new text object.
  if (IsEditingText()) {
    CString contents;
    m_pEdit->GetWindowText(contents);
    contents += lpszText;
    m_pEdit->SetWindowText(contents);
    m_pEdit->SetSel(contents.GetLength(), contents.GetLength());
    m_pEdit->FitToText();
    return TRUE;
  }
  return AddTextAt(lpszText);
}

// Position and size come in as client pixels and are stored in reference units. The file and the
// current photo are checked before the object is created, so a refused call leaves nothing to
// free.
BOOL CPhotoEditCanvas::AddClipArt(LPCTSTR lpszPath, int x, int y, int cx, int cy) {
  CFileStatus status;
  if (lpszPath == nullptr || !Zorv_CFileGetStatus(lpszPath, status, 0)) return FALSE;
  if (m_pImage == nullptr) return FALSE;
  auto* props = new CDVDImageProps(m_pImage);
  props->Set_strPathName(lpszPath);
  if (const float factor = Factor(); factor > 0) props->Set_fFactor(factor);
  props->Set_ptPosition(ClientToReference(CPoint(x, y)));
  props->Set_szSize(CSize(SizeToReference(cx), SizeToReference(cy)));
  m_pImage->AddImageSprite(props, 0);
  MarkEdited(props);
  SelectSprite(props);
  if (GetSafeHwnd() != nullptr) Invalidate();
  return TRUE;
}

void CPhotoEditCanvas::ToggleAutoExposure() {
  if (m_pImage == nullptr) return;
  m_pImage->ToggleAutoAdjustExposure(m_pDisplayImage.get());
  // The flag alone changes no pixels: the shown photo is made again from the unadjusted one.
  if (m_pBaseImage->IsValid()) ApplyAdjustments();
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CPhotoEditCanvas::SetTvAspect(int nAspect) {
  // If the project does not accept the value, nothing is saved, posted or rebuilt.
  if (!GetProject()->SetAspectCorrection(nAspect)) return;
  GetProject()->SetAllEncodeDirty();
  CGeneralSettings& general = GetAppSettings()->General;
  general.Correction = nAspect;
  general.SaveCorrection();
  CWindowRegistry* slots = GetWindowRegistry();
  // The registry slots are untyped and may be empty or hold a window already closed, hence the
  // test of each handle. The message is posted, so this method does not wait for the previews to
  // react.
  for (void* slot : {slots->m_pAlbumPreviewDlg, slots->m_pMenuPreviewDlg, slots->m_pVideoPreviewContainer}) {
    auto* window = static_cast<CWnd*>(slot);
    if (window != nullptr && ::IsWindow(window->GetSafeHwnd()))
      window->PostMessage(WM_TV_ASPECT_CHANGED, 0, 0);
  }
  if (m_pPreviewWnd != nullptr && ::IsWindow(m_pPreviewWnd->GetSafeHwnd()))
    m_pPreviewWnd->PostMessage(WM_TV_ASPECT_CHANGED, 0, 0);
  // The frame's shape comes from the project's aspect, so the photo is scaled again only after the
  // project has the new value.
  ReloadImage();
  if (GetSafeHwnd() != nullptr) Invalidate();
  PrepareCustomPanZoom();
}

void CPhotoEditCanvas::SetPhotoScaleMode(int nMode) {
  CDVDProject* project = GetProject();
  if (project->Get_nPhotoScaleMode() == nMode) return;
  project->Set_nPhotoScaleMode(nMode);
  project->SetAllEncodeDirty();
  CGeneralSettings& general = GetAppSettings()->General;
  general.PhotoScaleMode = nMode;
  general.SavePhotoScaleMode();
  ReloadImage();
  if (GetSafeHwnd() != nullptr) Invalidate();
  PrepareCustomPanZoom();
}

// Passes on the unreadable flag of the last RebuildImages, so callers reload the photo first.
// Nothing happens while the page has no window.
void CPhotoEditCanvas::PrepareCustomPanZoom() {
  if (m_pCustomPanZoomPage != nullptr && m_pCustomPanZoomPage->GetSafeHwnd() != nullptr)
    m_pCustomPanZoomPage->PrepareSources(m_bUnreadable);
}

// Moves the selected object, or all of the slide's own objects when none is selected, to the
// album's list, which the canvas draws on whichever slide it shows. Objects change lists and are
// not copied.
void CPhotoEditCanvas::ApplyToAllPhotos() {
  if (m_pAlbum == nullptr || m_pImage == nullptr) return;
  for (int i = 0; i < m_pAlbum->GetImageCount(); ++i) {
    CDVDImage* slide = m_pAlbum->m_arrImages[i];
    if (slide != nullptr && slide->IsChanged()) slide->UpdateCookie();
  }
  bool moved = false;
  if (m_pSelected != nullptr) {
    // An object already in the album's list is left alone, so a second call neither adds it twice
    // nor marks the album changed.
    if (m_pAlbum->m_arrSprites.IndexOf(m_pSelected) < 0) {
      m_pImage->RemoveImageSprite(m_pSelected, FALSE);
      m_pSelected->Set_srRange(DVD_SPRITE_RANGE_ALBUM);
      m_pAlbum->AddImageSprite(m_pSelected, 0);
      moved = true;
    }
  } else {
    // The objects join the album while the slide still lists them, which keeps the loop's indexes
    // valid. The slide's list is emptied afterwards with FALSE, which leaves the objects alive for
    // the album.
    CDVDImageSpriteArray& own = m_pImage->m_arrSprites;
    for (int i = 0; i < own.GetSize(); ++i) {
      own[i]->Set_srRange(DVD_SPRITE_RANGE_ALBUM);
      m_pAlbum->AddImageSprite(own[i], 0);
    }
    // Read before the list is emptied; afterwards the size would be 0 and the album would not be
    // marked.
    moved = own.GetSize() > 0;
    m_pImage->RemoveAllImageSprite(FALSE);
  }
  if (moved) m_pAlbum->MarkChanged();
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// --- drawing

BOOL CPhotoEditCanvas::OnEraseBkgnd(CDC*) {
  // Skips the background erase: OnPaint copies a finished picture over the whole client area, and
  // erasing first would flicker.
  return TRUE;
}

void CPhotoEditCanvas::DrawUnreadableNote(CDC* pDC, const CRect& frame) {
  // A photo gone from the disk or unreadable says so, in the preview's words, over the frame's
  // own background, rather than leaving a blank frame.
  DrawCannotBeShown(pDC, frame, m_pAlbum != nullptr ? m_pAlbum->Get_clrBackground() : 0,
                    m_pImage->Get_strPathName());
}

void CPhotoEditCanvas::DrawCannotBeShown(CDC* pDC, const CRect& frame, COLORREF back, const CString& path) {
  // The weights add up to 1000, so the brightness stays within 0 to 255. Pure blue gives 255 * 114
  // / 1000 = 29, which is below 128 and gets the light text colour.
  const int light = (GetRValue(back) * 299 + GetGValue(back) * 587 + GetBValue(back) * 114) / 1000;
  CString note = "This photo cannot be shown:\n";
  note += CString(std::string(pictavo::path::FileName(path.GetString())).c_str());
  CRect box = frame;
  box.DeflateRect(8, 0);
  // DT_CALCRECT changes the rectangle it is given, so a copy is measured and box keeps its full
  // width for centring.
  CRect measured = box;
  pDC->DrawText(note, &measured, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  // A note 40 high in a frame 300 high starts 130 below the top; one taller than the frame starts
  // at the top edge.
  box.top = frame.top + std::max(0, (frame.Height() - measured.Height()) / 2);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(light < 128 ? RGB(200, 200, 200) : RGB(40, 40, 40));
  pDC->DrawText(note, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

// Besides painting, this updates the shared scale factor, the frame origin and the photo's
// rectangle, which other methods rely on. The factor is settled before the objects are drawn,
// since they are scaled by it.
void CPhotoEditCanvas::DrawInto(CDC* pDC, const CRect& client) {
  pDC->Draw3dRect(&client, kShadowEdge, kLightEdge);
  CRect inner = client;
  inner.DeflateRect(1, 1);
  pDC->FillSolidRect(&inner, kCanvasGrey);
  if (m_pImage == nullptr) return;

  CRect frame;
  CalcFrameRect(inner, &frame);
  pDC->FillSolidRect(&frame, m_pAlbum != nullptr ? m_pAlbum->Get_clrBackground() : 0);
  if (m_pDisplayImage->IsValid()) {
    const CSize picture(static_cast<int>(m_pDisplayImage->GetWidth()),
                        static_cast<int>(m_pDisplayImage->GetHeight()));
    RECT placement{};
    if (CDVDImage::CalcZoomRect(frame, picture, &placement, 0)) {
      m_rcImage = placement;
      const CSize size = m_rcImage.Size();
      CxImage* shown = m_pDisplayImage.get();
      // The kept copy is recognised by its size alone, so code that changes the display picture's
      // pixels must also destroy m_pDrawnImage, or the old picture goes on being painted.
      if (size != picture && size.cx > 0 && size.cy > 0) {
        // A portrait's cache is larger than its placement: the resampled copy is kept for the
        // next paints (dragging repaints many times a second).
        if (static_cast<int>(m_pDrawnImage->GetWidth()) != size.cx ||
            static_cast<int>(m_pDrawnImage->GetHeight()) != size.cy)
          m_pDisplayImage->Resample(size.cx, size.cy, CXIMAGE_RESAMPLE_BICUBIC, m_pDrawnImage.get());
        shown = m_pDrawnImage.get();
      }
      RECT clip = frame;
      shown->Draw(pDC->GetSafeHdc(), m_rcImage, &clip, false);
    }
  }
  if (m_bUnreadable) DrawUnreadableNote(pDC, frame);

  // A frame 384 pixels wide gives 384 / 768 = 0.5.
  const float factor = static_cast<float>(frame.Width()) * canvas::kFactorPerPixel;
  // The tolerance keeps rounding noise from applying the font again at each paint. After a real
  // change the font is applied anew, because the factor has changed.
  if (m_pScaleFactor != nullptr && factor > 0 && std::fabs(*m_pScaleFactor - factor) > 0.0001f) {
    *m_pScaleFactor = factor;
    if (m_pTextFont != nullptr) ApplyTextFont(m_pTextFont);
  }
  m_nFrameX = frame.left;
  m_nFrameY = frame.top;

  const POINT origin{m_nFrameX, m_nFrameY};
  const bool editing = IsEditingText() != FALSE;
  const float objectFactor = Factor();
  auto drawArray = [&](CDVDImageSpriteArray& sprites) {
    for (int i = 0; i < sprites.GetSize(); ++i) {
      CDVDImageSprite* sprite = sprites[i];
      if (sprite == nullptr) continue;
      if (m_pScaleFactor != nullptr && objectFactor > 0) sprite->Set_fFactor(objectFactor);
      if (sprite->GetSpriteType() == DVD_SPRITE_TEXT) {
        auto* text = static_cast<CDVDImageText*>(sprite);
        UpdateConvertedText(text);
        // The stored box is the user's: painting only measures a text that never had one, and
        // only an edit of the text measures it again.
        if (text->Get_szSize().cx <= 0 || text->Get_szSize().cy <= 0) text->SetTextSize();
      }
      // Unselected objects are drawn with 0. The selected one gets 1 at rest and is skipped while
      // its text is edited, as the edit control stands in for it. During a drag, hit code 0 skips
      // it, -1 draws it with 0 and other codes with 2.
      int tracker = 0;
      if (sprite == m_pSelected) {
        if (!m_bDragging) {
          if (editing) continue;
          tracker = 1;
        } else if (m_nHitCode == 0) {
          continue;
        } else {
          tracker = m_nHitCode == -1 ? 0 : 2;
        }
      }
      sprite->Draw(pDC->GetSafeHdc(), origin, tracker);
    }
  };
  // Album-wide objects are drawn first, so the slide's own objects lie on top of them.
  if (m_pAlbum != nullptr) drawArray(m_pAlbum->m_arrSprites);
  drawArray(m_pImage->m_arrSprites);
  if (editing) m_pEdit->DrawFrame(pDC);
}

void CPhotoEditCanvas::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The paint DC already exists, so the window is validated even on this early return and WM_PAINT
  // does not keep coming back.
  if (client.IsRectEmpty()) return;
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  CBitmap* old = memory.SelectObject(&bitmap);
  DrawInto(&memory, client);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  // The bitmap must leave the DC before both are destroyed, since GDI does not delete a bitmap
  // that is still selected.
  memory.SelectObject(old);
}

void CPhotoEditCanvas::OnDestroy() {
  // Runs before the base class handler, while the canvas window still exists.
  EndTextEdit();
  CStatic::OnDestroy();
}

// --- messages from the pages

LRESULT CPhotoEditCanvas::OnPhotoIntensityChanged(WPARAM, LPARAM lParam) {
  auto* image = reinterpret_cast<CDVDImage*>(lParam);
  if (image == nullptr) return FALSE;
  const _tagPhotoIntensityParam* param = image->Get_pPhotoIntensityParam();
  const _tagPhotoIntensityParam now = param != nullptr ? *param : _tagPhotoIntensityParam{};
  // Equal settings cause no work. For changed ones, pixels are remade only when the message
  // concerns the photo shown and its base picture is valid.
  if (!now.IsEqual(m_intensity)) {
    if (image == m_pImage && m_pBaseImage->IsValid()) ApplyAdjustments();
    m_intensity = now;
    Invalidate(TRUE);
  }
  return TRUE;
}

LRESULT CPhotoEditCanvas::OnPhotoRotated(WPARAM wParam, LPARAM) {
  // Turns the pictures in memory instead of loading the photo again; an angle other than 90, 180
  // or 270 leaves them as they are.
  auto turn = [wParam](CxImage* picture) {
    if (!picture->IsValid()) return;
    if (wParam == 90)
      picture->RotateRight();
    else if (wParam == 180)
      picture->Rotate180();
    else if (wParam == 270)
      picture->RotateLeft();
  };
  // Display and base pictures turn together; otherwise the next ApplyAdjustments would bring back
  // the old orientation.
  turn(m_pDisplayImage.get());
  turn(m_pBaseImage.get());
  m_pDrawnImage->Destroy();
  Invalidate();
  return 0;
}

LRESULT CPhotoEditCanvas::OnTextFontChanged(WPARAM wParam, LPARAM) {
  const auto* font = reinterpret_cast<const _DVDImageTextFont*>(wParam);
  if (font != nullptr) {
    ApplyTextFont(font);
    if (IsTextSelected()) {
      auto* text = static_cast<CDVDImageText*>(m_pSelected);
      // A style equal to the text's own is not applied, so merely receiving the message does not
      // mark the slide and album as changed.
      if (std::memcmp(&text->GetDVDImageTextFont(), font, sizeof(*font)) != 0) {
        text->SetDVDImageTextFont(font);
        text->Remeasure(true);
        MarkEdited(text);
      }
    }
  }
  Invalidate();
  return 0;
}
