#include "render/SlidePictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ProjectMedia.h"
#include "modules/data/SilentMusic.h"
#include "modules/data/TimelineDecode.h"
#include "modules/data/UnreadDecorations.h"
#include "modules/effects/PanZoom.h"
#include "modules/image/CxImage.h"
#include "modules/image/FrameOverlay.h"
#include "modules/image/PictureHeader.h"
#include "modules/log/Log.h"
#include "platform/base/Geometry.h"
#include "platform/base/ShownName.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Path.h"
#include "platform/user/Message.h"
#include "render/PhotoCache.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ListedLines.h"

namespace pictavo::render {

namespace {

constexpr COLORREF kPlaceholderBackground = RGB(36, 36, 40);
constexpr COLORREF kPlaceholderText = RGB(200, 200, 200);
constexpr SIZE kNoPhotosSize{768, 576};
// Picture pixels per frame pixel a moving picture is sampled with at its closest zoom.
constexpr double kPanZoomOversample = 1.5;
constexpr double kMaxPanZoomSide = 4096;

// True when the cache's copy (the photo upright, fitted into the cache's size) has every pixel
// a picture fitted into `size` needs once turned by `rotation` degrees.
bool CacheCopyCovers(SIZE size, int rotation) {
  const int turns = ((rotation % 360) + 360) % 360;
  const bool sideways = turns == 90 || turns == 270;
  const LONG w = sideways ? size.cy : size.cx;
  const LONG h = sideways ? size.cx : size.cy;
  return w <= CPhotoCache::kMaxWidth && h <= CPhotoCache::kMaxHeight;
}

struct TextLine {
  CString text;
  int top, bottom;  // rows of the picture, from the top
};

// Draws centred single lines of bold text over a picture.
void DrawLines(CxImage& picture, const TextLine* lines, size_t count, int pixelHeight, COLORREF colour) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  HBITMAP bitmap = picture.MakeBitmap(dc);
  if (bitmap == nullptr) {
    DeleteDC(dc);
    return;
  }
  LOGFONTA logFont{};
  logFont.lfHeight = -pixelHeight;
  logFont.lfWeight = FW_BOLD;
  std::strncpy(logFont.lfFaceName, "DejaVu Sans", sizeof(logFont.lfFaceName) - 1);
  HFONT font = CreateFontIndirectA(&logFont);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  const int width = static_cast<int>(picture.GetWidth());
  for (size_t i = 0; i < count; ++i) {
    RECT rect{width / 20, lines[i].top, width - width / 20, lines[i].bottom};
    DrawText(dc, lines[i].text, -1, &rect,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  picture.CreateFromHBITMAP(bitmap);
  if (font != nullptr) DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// The photo cache's copy LoadSlidePicture tries first for a slide at `size`, or "" when it goes
// to the photo itself at once. The copy is a JPEG, which holds no transparency: a picture of
// another format (a PNG, a 32-bit BMP or TIFF may be partly transparent) is always read itself, so
// that what lies under its transparent pixels is the slide's background, never the stored colour.
CString CachedCopyFor(const CDVDImage& slide, SIZE size) {
  if (CDVDProject::GetEmVideoEncodeEngine() != 0 || !CacheCopyCovers(size, slide.Get_nRotateAngle()))
    return CString();
  pictavo::image::PictureHeader header;
  std::string error;
  if (pictavo::image::CheckPictureHeader(std::string(slide.Get_strPathName().View()), header, error) &&
      std::strcmp(header.format, "JPEG") != 0)
    return CString();
  return GetPhotoCache()->GetCachedPath(slide.Get_strPathName(), nullptr);
}

std::mutex g_replacedLock;
std::vector<std::string> g_replaced;  // guarded by g_replacedLock
HWND g_watcher = nullptr;             // guarded by g_replacedLock
UINT g_watcherMessage = 0;            // guarded by g_replacedLock
bool g_watcherTold = false;           // guarded by g_replacedLock

// A long list names its first files and counts the rest (each is in the log), so that the
// message fits the screen with its button.
std::string ListedWithoutEnd(const std::vector<std::string>& paths) {
  std::string text = pictavo::ListedLines(paths);
  if (!text.empty()) text.pop_back();
  return text;
}

void NoteReplacedPhoto(const CString& file) {
  std::lock_guard hold(g_replacedLock);
  const std::string path = file.GetString();
  if (std::find(g_replaced.begin(), g_replaced.end(), path) == g_replaced.end()) g_replaced.push_back(path);
  if (g_watcher != nullptr && !g_watcherTold && g_replaced.size() >= kReplacedBeforeTelling) {
    g_watcherTold = true;
    ::PostMessage(g_watcher, g_watcherMessage, g_replaced.size(), 0);
  }
}

}  // namespace

std::vector<std::string> ReplacedPhotos() {
  std::lock_guard hold(g_replacedLock);
  return g_replaced;
}

void WatchReplacedPhotos(HWND window, UINT message) {
  std::lock_guard hold(g_replacedLock);
  g_watcher = window;
  g_watcherMessage = message;
}

void ForgetReplacedPhotos() {
  {
    std::lock_guard hold(g_replacedLock);
    g_replaced.clear();
    g_watcherTold = false;
  }
  pictavo::data::ForgetDamagedClips();
  pictavo::data::ForgetSilentMusic();
  pictavo::data::ForgetUnreadDecorations();
}

CString UnreadSourcesWarning(const std::vector<std::string>& photos, const std::vector<std::string>& clips,
                             const std::vector<std::string>& starts, const char* made) {
  if (photos.empty() && clips.empty()) return CString();
  const CString output = TranslateDictionaryWord(made);
  CString text;
  if (!photos.empty()) {
    text.Format(TranslateDictionaryFormat("These photos could not be read while %s was made; a placeholder "
                                          "picture shows in their place:"),
                output.GetString());
    text += CString("\n") + ListedWithoutEnd(photos).c_str();
  }
  // Clips damaged only at their start are said apart: the rest of each played whole.
  std::vector<std::string> damagedStarts, unread;
  for (const std::string& clip : clips)
    (std::find(starts.begin(), starts.end(), clip) != starts.end() ? damagedStarts : unread).push_back(clip);
  if (!damagedStarts.empty()) {
    if (!text.IsEmpty()) text += "\n\n";
    text += LoadLangString(IDS_CLIPS_START_DAMAGED);
    text += CString("\n") + ListedWithoutEnd(damagedStarts).c_str();
  }
  if (!unread.empty()) {
    CString part;
    part.Format(TranslateDictionaryFormat("These clips could not be read to their end while %s was made; "
                                          "their picture stands still or is black, their sound silent, "
                                          "where they could not be read:"),
                output.GetString());
    if (!text.IsEmpty()) text += "\n\n";
    text += part;
    text += CString("\n") + ListedWithoutEnd(unread).c_str();
  }
  CString end;
  end.Format(TranslateDictionaryFormat("Check these files and make %s again."), output.GetString());
  return text + "\n" + end;
}

void MakePlaceholderPicture(CxImage& picture, SIZE size, LPCTSTR path) {
  const long w = std::max<long>(size.cx, 16);
  const long h = std::max<long>(size.cy, 16);
  picture.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
  picture.Fill(kPlaceholderBackground);
  const int lineHeight = static_cast<int>(std::max<long>(h / 10, 8));
  const int mid = static_cast<int>(h / 2);
  // Drawn into the video: in the user's language, the name with its directional controls shown.
  const TextLine lines[] = {
      {TranslateDictionaryWord("This photo cannot be shown:"), mid - lineHeight, mid},
      {CString(pictavo::ShownName(pictavo::path::FileName(path != nullptr ? path : ""))), mid,
       mid + lineHeight},
  };
  DrawLines(picture, lines, std::size(lines), std::max(lineHeight * 5 / 8, 6), kPlaceholderText);
}

void MakeNoPhotosPicture(CxImage& picture, SIZE size) {
  CxImage art;
  art.Create(kNoPhotosSize.cx, kNoPhotosSize.cy, 24);
  // Dark blue in the top-left corner to light blue in the bottom-right one.
  const int span = kNoPhotosSize.cx + kNoPhotosSize.cy - 2;
  for (long row = 0; row < kNoPhotosSize.cy; ++row) {
    BYTE* bits = art.GetBits(static_cast<DWORD>(kNoPhotosSize.cy - 1 - row));
    for (long x = 0; x < kNoPhotosSize.cx; ++x) {
      const int t = static_cast<int>(x + row);
      bits[3 * x + 0] = static_cast<BYTE>(110 + 130 * t / span);  // blue
      bits[3 * x + 1] = static_cast<BYTE>(30 + 140 * t / span);   // green
      bits[3 * x + 2] = static_cast<BYTE>(10 + 100 * t / span);   // red
    }
  }
  const TextLine lines[] = {
      {TranslateDictionaryWord("There are no photos in this slideshow."), 228, 268},
      {TranslateDictionaryWord("To avoid this screen, please add"), 268, 308},
      {TranslateDictionaryWord("your photos in slideshow."), 308, 348},
  };
  DrawLines(art, lines, std::size(lines), 26, RGB(255, 255, 255));
  if (size.cx > 0 && size.cy > 0 && (size.cx != kNoPhotosSize.cx || size.cy != kNoPhotosSize.cy))
    art.Resample(size.cx, size.cy, CXIMAGE_RESAMPLE_NEAREST);
  picture.Transfer(art);
}

SIZE PanZoomPictureSize(SIZE renderSize, const _tagPanZoomWorkParamEx& motion) {
  const bool still = motion.fStartPanX == motion.fEndPanX && motion.fStartPanY == motion.fEndPanY &&
                     motion.fStartZoom == motion.fEndZoom && motion.fStartRotate == motion.fEndRotate &&
                     motion.fStartZoom == 100 && motion.fStartPanX == 0 && motion.fStartPanY == 0 &&
                     motion.fStartRotate == 0;
  if (still || renderSize.cx <= 0 || renderSize.cy <= 0) return renderSize;
  // The closest zoom, never below the fitted picture; but no more than 2 picture pixels per frame
  // pixel at the farthest zoom, beyond which bilinear sampling skips pixels and fine detail
  // shimmers as the picture moves.
  const double closest = std::max({100.0, motion.fStartZoom, motion.fEndZoom}) / 100;
  const double farthest = std::max(100.0, std::min(motion.fStartZoom, motion.fEndZoom)) / 100;
  const double wanted = std::min(closest * kPanZoomOversample, std::max(kPanZoomOversample, 2 * farthest));
  const double longest = static_cast<double>(std::max(renderSize.cx, renderSize.cy));
  const double scale = std::clamp(wanted, 1.0, std::max(1.0, kMaxPanZoomSide / longest));
  return SIZE{static_cast<LONG>(std::lround(renderSize.cx * scale)),
              static_cast<LONG>(std::lround(renderSize.cy * scale))};
}

struct SlidePictureAhead::Loaded {
  const CDVDAlbumImage* album = nullptr;
  int index = 0;
  SIZE size{};
  COLORREF background = 0;
  CString file;       // empty when nothing could be loaded
  std::string stamp;  // the file's size and time when it was read
  CxImage picture;
  RECT photo{};
};

SlidePictureAhead::SlidePictureAhead() = default;

SlidePictureAhead::~SlidePictureAhead() {
  Drop();
}

void SlidePictureAhead::Start(const CDVDAlbumImage& album, int index, SIZE size, COLORREF background) {
  Drop();
  const CDVDImage* slide = album.GetImage(index);
  if (slide == nullptr) return;
  m_loaded = std::make_unique<Loaded>();
  m_loaded->album = &album;
  m_loaded->index = index;
  m_loaded->size = size;
  m_loaded->background = background;
  // The cache is asked here, before the thread: the run that takes the picture sets the size it
  // answers for, and asks again.
  const CString cached = CachedCopyFor(*slide, size);
  m_thread = std::thread([out = m_loaded.get(), slide, cached] {
    for (const CString& file : {cached, slide->Get_strPathName()}) {
      if (file.IsEmpty()) continue;
      // Taken before the file is read: a change while it is read shows as well.
      out->stamp = pictavo::data::FileStamp(file);
      if (!out->stamp.empty() &&
          slide->LoadMotionPicture(file, &out->picture, CSize(out->size.cx, out->size.cy), out->background,
                                   &out->photo)) {
        out->file = file;
        return;
      }
    }
    out->picture.Destroy();
  });
}

void SlidePictureAhead::Wait() {
  if (m_thread.joinable()) m_thread.join();
}

void SlidePictureAhead::Drop() {
  Wait();
  m_loaded.reset();
}

bool SlidePictureAhead::Take(const CDVDAlbumImage& album, int index, const CString& file, SIZE size,
                             COLORREF background, CxImage& picture, RECT* photo) {
  Wait();
  const Loaded* loaded = m_loaded.get();
  if (loaded == nullptr || loaded->file.IsEmpty() || loaded->album != &album || loaded->index != index ||
      loaded->size.cx != size.cx || loaded->size.cy != size.cy || loaded->background != background ||
      !(loaded->file == file) || pictavo::data::FileStamp(file) != loaded->stamp)
    return false;
  picture.Transfer(m_loaded->picture);
  if (photo != nullptr) *photo = loaded->photo;
  m_loaded.reset();
  return true;
}

BOOL LoadSlidePicture(const CDVDAlbumImage& album, int index, CxImage& picture, SIZE size,
                      COLORREF background, bool stills, LPCTSTR logWhat, RECT* photo,
                      SlidePictureAhead* ahead) {
  const CDVDImage* slide = album.GetImage(index);
  const CSize frame(size.cx, size.cy);
  BOOL loaded = FALSE;
  CString file;
  const auto load = [&](const CString& path) {
    return (!stills && ahead != nullptr &&
            ahead->Take(album, index, path, size, background, picture, photo)) ||
           slide->LoadMotionPicture(path, &picture, frame, background, photo, stills);
  };
  if (slide != nullptr) {
    const CString cached = CachedCopyFor(*slide, size);
    if (!cached.IsEmpty() && load(cached)) {
      loaded = TRUE;
      file = cached;
    }
    if (!loaded) {
      file = slide->Get_strPathName();
      loaded = load(file);
    }
  }
  if (ahead != nullptr) ahead->Drop();
  if (stills)
    WriteLog("%s slide id=%05d %s", logWhat, index, static_cast<LPCTSTR>(file));
  else
    WriteLog("%s slide id=%05d dur=%d %s", logWhat, index,
             slide != nullptr ? slide->Get_nTwoDuration() + slide->Get_nOneDuration() : 0,
             static_cast<LPCTSTR>(file));
  if (!loaded) {
    WriteErrorLog("%s slide id=%05d: %s cannot be read; a placeholder is shown in its place", logWhat, index,
                  static_cast<LPCTSTR>(file));
    MakePlaceholderPicture(picture, size, file);
    if (photo != nullptr)
      *photo = RECT{0, 0, static_cast<LONG>(picture.GetWidth()), static_cast<LONG>(picture.GetHeight())};
    if (logWhat != nullptr && std::strcmp(logWhat, "Encode") == 0) NoteReplacedPhoto(file);
  }
  return loaded;
}

std::shared_ptr<const pictavo::image::FrameOverlay> SlideObjectsOverlay(const CDVDAlbumImage& album,
                                                                        int index, SIZE frame) {
  const CDVDImage* slide = album.GetImage(index);
  return slide != nullptr ? slide->MakeObjectsOverlay(frame) : nullptr;
}

}  // namespace pictavo::render
