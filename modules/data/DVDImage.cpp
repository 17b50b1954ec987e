/*
 * Holds one slide of a photo album: its picture file, timing, transition, corrections, subtitle,
 * annotation and sprites. Setters that alter the picture go through MarkChanged, which raises the
 * look counter and then tells the album; those for timing, transition, pan and zoom or text call
 * MarkDirty, which only tells the album. A process-wide transition catalog behind one mutex
 * supplies new slides with a transition, so it has to be filled before slides are created. Slides
 * store the transition's name, and its index is looked up on demand.
 */
#include "modules/data/DVDImage.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/TextMacro.h"
#include "modules/image/CxImage.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"

IMPLEMENT_DYNAMIC(CDVDImage, CObject)

namespace {

// The transition list as the shell registered it, and the rules new slides follow. Written at
// start-up and by the random-transition dialog, read by renderers on other threads.
struct TransitionCatalog {
  // Guards all the fields below; functions hand out copies of the strings, not references, so
  // nothing is read after the lock is released.
  std::mutex lock;
  std::vector<std::pair<CString, int>> entries;  // display name and icon tag, in list order
  std::vector<CString> subset;
  // Decides what an empty subset means for a new slide: true gives it noTransitionName, false lets
  // it draw from the whole catalog.
  bool emptySubsetIsValid = false;
  CString noTransitionName;
};

// The first call creates the catalog, and the language makes that thread-safe. It is not destroyed
// at exit, so a thread still running then can go on using it.
TransitionCatalog& Catalog() {
  static TransitionCatalog* catalog = new TransitionCatalog;  // lives to the end of the process
  return *catalog;
}

// Index of `name` in the catalog, -1 when absent; the caller holds the lock.
int FindLocked(const TransitionCatalog& c, LPCTSTR name) {
  if (name == nullptr || *name == '\0') return -1;
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (c.entries[i].first.CompareNoCase(name) == 0) return static_cast<int>(i);
  return -1;
}

// Gives local time in the same layout as a converted EXIF date. localtime_r fills the caller's own
// buffer, so concurrent calls do not overwrite each other.
CString FormatFileTime(time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

CDVDImage::CDVDImage(CDVDAlbumImage* album) : m_pAlbum(album) {
  m_strTransName = PickNewTransitionName();
}

// The copy belongs to the album passed in, not to the one of the original. Optional parameter
// blocks are duplicated below and sprites are cloned with this slide as their image, so neither
// slide depends on the other's lifetime.
CDVDImage::CDVDImage(const CDVDImage& other, CDVDAlbumImage* album)
    : m_pAlbum(album),
      m_strPathName(other.m_strPathName),
      m_nImageType(other.m_nImageType),
      m_clrBackground(other.m_clrBackground),
      m_nWidth(other.m_nWidth),
      m_nHeight(other.m_nHeight),
      m_dwFileSize(other.m_dwFileSize),
      m_ftFileTime(other.m_ftFileTime),
      m_strTypeName(other.m_strTypeName),
      m_strLabel(other.m_strLabel),
      m_nOneDuration(other.m_nOneDuration),
      m_nTwoDuration(other.m_nTwoDuration),
      m_strTransName(other.m_strTransName),
      m_nPanZoom(other.m_nPanZoom),
      m_nRotateAngle(other.m_nRotateAngle),
      m_bAutoExposure(other.m_bAutoExposure),
      m_strOrgSubtitle(other.m_strOrgSubtitle),
      m_bChanged(other.m_bChanged),
      m_dwLook(other.m_dwLook),
      m_thumbnail(other.m_thumbnail),
      m_dwThumbnailLook(other.m_dwThumbnailLook),
      m_thumbnailFileStamp(other.m_thumbnailFileStamp),
      m_strPhotoDateTime(other.m_strPhotoDateTime),
      m_bDateRead(other.m_bDateRead),
      m_strUnreadable(other.m_strUnreadable),
      m_unreadableFileStamp(other.m_unreadableFileStamp) {
  if (other.m_pPanZoomSaveParam)
    m_pPanZoomSaveParam = std::make_unique<_tagPhotoPanZoomSaveParam>(*other.m_pPanZoomSaveParam);
  if (other.m_pIntensityParam)
    m_pIntensityParam = std::make_unique<_tagPhotoIntensityParam>(*other.m_pIntensityParam);
  if (other.m_pAnnotation) m_pAnnotation = std::make_unique<_AUDIO_SOURCE>(*other.m_pAnnotation);
  for (INT_PTR i = 0; i < other.m_arrSprites.GetSize(); ++i)
    m_arrSprites.Add(other.m_arrSprites[i]->Clone(this));
}

CDVDImage::~CDVDImage() {
  // The cache knows slides by address, so the entry must go before this address can be reused by
  // another slide.
  pictavo::data::ThumbnailCache::Instance().Forget(this);
  m_arrSprites.DeleteAll();
}

void CDVDImage::MarkChanged() {
  m_bChanged = TRUE;
  ++m_dwLook;
  MarkDirty();
}

void CDVDImage::MarkDirty() {
  if (m_pAlbum != nullptr) m_pAlbum->MarkChanged();
}

void CDVDImage::Put_strPathName(LPCTSTR path) {
  m_strPathName = path;
  m_bDateRead = FALSE;
  m_strPhotoDateTime.Empty();
  // The facts of the old file are cleared first, so a path that is empty or cannot be read leaves
  // zeros rather than stale values.
  m_nWidth = m_nHeight = 0;
  m_dwFileSize = 0;
  m_ftFileTime = FILETIME{};
  struct stat st {};
  if (!m_strPathName.IsEmpty() && stat(pictavo::path::ToNative(m_strPathName.View()).c_str(), &st) == 0) {
    // Sizes beyond 32 bits are stored as 4294967295 instead of wrapping round to a small number.
    m_dwFileSize = static_cast<DWORD>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    // FILETIME counts 100 ns since 1601.
    const uint64_t ticks = (static_cast<uint64_t>(st.st_mtime) + 11644473600ull) * 10000000ull;
    // The low half keeps the bottom 32 bits and the high half the rest. A modification time of 0,
    // the start of 1970, gives 116444736000000000 ticks before the split.
    m_ftFileTime.dwLowDateTime = static_cast<DWORD>(ticks);
    m_ftFileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  }
  MarkChanged();
}

// Takes size and time from a directory listing the caller already has, which saves a stat per
// file. Unlike Put_strPathName it does not mark the slide or the album as changed.
void CDVDImage::SetDataFromParam(LPCTSTR path, const WIN32_FIND_DATA* find, LPCTSTR typeName) {
  m_strPathName = path;
  m_bDateRead = FALSE;
  m_strPhotoDateTime.Empty();
  m_strTypeName = typeName;
  if (find != nullptr) {
    m_dwFileSize = find->nFileSizeLow;
    m_ftFileTime = find->ftLastWriteTime;
  }
}

CString CDVDImage::Get_strPhotoDateTime(int reload) {
  if (m_bDateRead && !reload) return m_strPhotoDateTime;
  // Set even when no date is found, so a file without one is not read again until the path changes
  // or reload is non-zero.
  m_bDateRead = TRUE;
  m_strPhotoDateTime = ReadPhotoDateTime(m_strPathName);
  return m_strPhotoDateTime;
}

CString CDVDImage::ReadPhotoDateTime(LPCTSTR path) {
  if (path == nullptr || *path == '\0') return CString();
  EXIFINFO exif{};
  if (CxImage::ReadExifInfo(path, &exif) && exif.DateTime[0] != '\0') {
    std::string date(exif.DateTime);
    // EXIF separates the date with colons, so "2004:07:15 10:20:30" becomes "2004-07-15 10:20:30".
    // The length test keeps both indexes inside the string.
    if (date.size() >= 10) date[4] = date[7] = '-';
    return CString(date.c_str());
  }
  struct stat st {};
  if (stat(pictavo::path::ToNative(path).c_str(), &st) == 0) return FormatFileTime(st.st_mtime);
  return CString();
}

void CDVDImage::Set_clrBackground(COLORREF colour) {
  if (m_clrBackground == colour) return;
  m_clrBackground = colour;
  MarkChanged();
}

COLORREF CDVDImage::Get_clrAlbumBG() const {
  return m_pAlbum != nullptr ? m_pAlbum->Get_clrBackground() : 0;
}

void CDVDImage::Put_nOneDuration(int seconds) {
  // Pages store the durations they show on every switch of slide: the same value changes nothing.
  const int stored = seconds < 0 ? -1 : seconds;
  if (m_nOneDuration == stored) return;
  m_nOneDuration = stored;
  MarkDirty();
}

void CDVDImage::Put_nTwoDuration(int seconds) {
  const int stored = seconds < 0 ? -1 : seconds;
  if (m_nTwoDuration == stored) return;
  m_nTwoDuration = stored;
  MarkDirty();
}

void CDVDImage::Set_strTransName(LPCTSTR name) {
  m_strTransName = name;
  MarkDirty();
}

int CDVDImage::Get_nTransID() const {
  return GetTransID(m_strTransName, 0);
}

void CDVDImage::Set_nPanZoom(int kind, const _tagPhotoPanZoomSaveParam* saved) {
  // Every kind below DVD_PANZOOM_CUSTOM is stored as DVD_PANZOOM_ALBUM. Passing no saved
  // parameters discards the ones held before.
  m_nPanZoom = kind < DVD_PANZOOM_CUSTOM ? DVD_PANZOOM_ALBUM : kind;
  if (saved != nullptr)
    m_pPanZoomSaveParam = std::make_unique<_tagPhotoPanZoomSaveParam>(*saved);
  else
    m_pPanZoomSaveParam.reset();
  MarkDirty();
}

void CDVDImage::Put_nRotateAngle(int degrees) {
  if (m_nRotateAngle == degrees) return;
  m_nRotateAngle = degrees;
  MarkChanged();
}

void CDVDImage::Set_pPhotoIntensityParam(const _tagPhotoIntensityParam* param) {
  if (param != nullptr)
    m_pIntensityParam = std::make_unique<_tagPhotoIntensityParam>(*param);
  else
    m_pIntensityParam.reset();
  MarkChanged();
}

void CDVDImage::ToggleAutoAdjustExposure(CxImage*) {
  m_bAutoExposure = !m_bAutoExposure;
  MarkChanged();
}

void CDVDImage::Set_strSubtitle(LPCTSTR text) {
  m_strOrgSubtitle = text;
  MarkDirty();
}

CString CDVDImage::Get_strSubtitle() const {
  // Most slides have none: no macro to expand, and no search of the album for this slide's index
  // (asked of every slide in turn, that search made the album's question quadratic).
  if (m_strOrgSubtitle.IsEmpty()) return CString();
  CTextMacro macro;
  macro.Put_pDVDImage(const_cast<CDVDImage*>(this));
  if (m_pAlbum != nullptr) {
    macro.Put_nSlideCount(m_pAlbum->GetImageCount());
    // A slide that its album does not list would give -1; the macro gets 0 instead.
    macro.Put_nSlideIndex(std::max(0, m_pAlbum->IndexOf(this)));
  }
  return macro.ConvertNormalOutput(m_strOrgSubtitle);
}

void CDVDImage::SetAnnotation(const _AUDIO_SOURCE* annotation) {
  if (annotation != nullptr)
    m_pAnnotation = std::make_unique<_AUDIO_SOURCE>(*annotation);
  else
    m_pAnnotation.reset();
  MarkDirty();
}

void CDVDImage::ClearAnnotation() {
  m_pAnnotation.reset();
  MarkDirty();
}

BOOL CDVDImage::AddImageSprite(CDVDImageSprite* sprite, int) {
  // When the array refuses the sprite, its image pointer and the slide stay as they were.
  if (!m_arrSprites.AddNew(sprite)) return FALSE;
  sprite->SetImage(this);
  MarkChanged();
  return TRUE;
}

BOOL CDVDImage::RemoveImageSprite(CDVDImageSprite* sprite, BOOL deleteIt) {
  if (!m_arrSprites.Remove(sprite, deleteIt)) return FALSE;
  MarkChanged();
  return TRUE;
}

void CDVDImage::RemoveAllImageSprite(BOOL deleteThem) {
  if (deleteThem)
    m_arrSprites.DeleteAll();
  else
    m_arrSprites.RemoveAll();
  MarkChanged();
}

// Clears the changed flag but still raises the look counter, and does not notify the album.
void CDVDImage::UpdateCookie() {
  m_bChanged = FALSE;
  ++m_dwCookie;
  ++m_dwLook;
}

void CDVDImage::AddTransID2Cache(LPCTSTR name, int tag) {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  // Names are compared without regard to case, and the first registration keeps its tag and its
  // position.
  if (name == nullptr || FindLocked(c, name) >= 0) return;
  c.entries.emplace_back(name, tag);
}

void CDVDImage::ClearTransIDCache() {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  c.entries.clear();
  c.subset.clear();
  c.emptySubsetIsValid = false;
  c.noTransitionName.Empty();
}

// Here tag is a switch: 0 asks for the position in the list, anything else for the registered icon
// tag. An entry added third with tag 7 gives 2 or 7; an unknown name gives -1.
int CDVDImage::GetTransID(LPCTSTR name, int tag) {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  const int index = FindLocked(c, name);
  if (index < 0) return -1;
  return tag ? c.entries[index].second : index;
}

CString CDVDImage::GetTransName(int index) {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  return index >= 0 && index < static_cast<int>(c.entries.size()) ? c.entries[index].first : CString();
}

int CDVDImage::GetTransCount() {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  return static_cast<int>(c.entries.size());
}

void CDVDImage::SetTransitionSubset(const CStringArray& names) {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  c.subset.clear();
  // Names are not checked against the catalog, so a slide can receive one for which GetTransID
  // returns -1.
  for (INT_PTR i = 0; i < names.GetSize(); ++i) c.subset.push_back(names[i]);
}

void CDVDImage::SetEmptyTransitionSubsetIsValid(BOOL valid) {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  c.emptySubsetIsValid = valid != FALSE;
}

void CDVDImage::SetNoTransitionName(LPCTSTR name) {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  c.noTransitionName = name;
}

CString CDVDImage::GetNoTransitionName() {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  return c.noTransitionName;
}

CString CDVDImage::PickRandomTransitionName(BOOL fromSubset) {
  auto& c = Catalog();
  std::lock_guard lock(c.lock);
  // An empty subset falls through to the whole catalog.
  if (fromSubset && !c.subset.empty()) return c.subset[static_cast<size_t>(std::rand()) % c.subset.size()];
  // Every transition but "no transition".
  std::vector<const CString*> names;
  for (const auto& entry : c.entries)
    if (entry.first.CompareNoCase(c.noTransitionName) != 0) names.push_back(&entry.first);
  if (names.empty()) return CString();
  // The pointers lead into the catalog's entries, so the string is copied into the result while
  // the lock is still held.
  return *names[static_cast<size_t>(std::rand()) % names.size()];
}

CString CDVDImage::PickNewTransitionName() {
  {
    // The block ends the lock before PickRandomTransitionName takes it again; std::mutex is not
    // recursive, and holding it across that call would deadlock.
    auto& c = Catalog();
    std::lock_guard lock(c.lock);
    if (c.subset.empty() && c.emptySubsetIsValid) return c.noTransitionName;
  }
  return PickRandomTransitionName(TRUE);
}

// Compares addresses, so a copy of a slide is not found in place of the original.
int CDVDImageArray::IndexOf(const CDVDImage* image) const {
  for (INT_PTR i = 0; i < GetSize(); ++i)
    if (GetAt(i) == image) return static_cast<int>(i);
  return -1;
}
