/*
 * Lays out disc menu pages as lists of drawable objects and draws them, from a template, the
 * project's content and a screen size. The usual order is SetTemplateXMLFile, SetMenuContent,
 * ParseMenu, then DrawFrame, GetButtonMaskBitmap and GetFocusPlace for the page laid out.
 * ParseMenu and SetCurrentPage both go through ParsePage to LayoutPage, which replaces the objects
 * and the focus pointers into them. Template, content, objects and renderer are guarded by
 * m_screen.lock, which must be recursive, since ChangeTemplate holds it while calling methods that
 * take it again.
 */
#include "modules/xml/DVDMenu.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "modules/xml/MenuEncoder.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/base/PlainFile.h"
#include "platform/kernel/Path.h"

using pictavo::menu::Align;
using pictavo::menu::FocusTarget;
using pictavo::menu::MenuTemplate;
using pictavo::menu::TextOverride;
using pictavo::menu::TextStyle;

namespace {

constexpr int kMinScreenSide = 16;
constexpr int kMaxScreenSide = 4096;

}  // namespace

CDVDMenu::CDVDMenu() : m_renderer(std::make_unique<pictavo::menu::MenuRenderer>()) {}

CDVDMenu::~CDVDMenu() {
  ClearObjects();
  if (m_mask) DeleteObject(m_mask);
}

void CDVDMenu::SetBasePath(const CString& strPath) {
  std::lock_guard lock(m_screen.lock);
  m_basePath = strPath.Str();
}

// A template's picture is a plain file of its own below the template's folder (or the base path):
// never a path from elsewhere, a link, a pipe or a device, which would bring any file onto a disc.
std::string CDVDMenu::ResolvePicture(const Loaded& loaded, const std::string& name) const {
  namespace path = pictavo::path;
  if (path::IsAbsolute(name)) return {};
  const std::string folders[] = {std::string(path::Folder(loaded.path)), m_basePath};
  for (const std::string& given : folders) {
    if (given.empty()) continue;
    const std::string folder(path::WithoutTrailingSeparator(path::ToNative(given)));
    const std::string candidate = path::ResolveDataPath(path::Join(path::Join(folder, loaded.menu.folder), name));
    // The resolved path must still lie below the folder, so a name that climbs out with ".." is
    // dropped. The slash matters: without it the folder /menus/a would also accept
    // /menus/ab/x.png.
    if (!candidate.starts_with(folder + "/")) continue;
    pictavo::PlainFileRefusal refusal;
    const int fd = pictavo::OpenPlainFileBelow(folder, candidate.substr(folder.size() + 1), refusal);
    if (fd < 0) continue;
    ::close(fd);
    return candidate;
  }
  return {};
}

BOOL CDVDMenu::SetTemplateXMLFile(LPCTSTR lpszPath) {
  std::lock_guard lock(m_screen.lock);
  const std::string path = lpszPath ? lpszPath : "";
  std::string error;
  auto parsed = pictavo::menu::ReadMenuTemplate(path, error);
  if (!parsed) {
    m_templateError = path + ": " + error;
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  // Built aside and moved into m_template only once its picture is found, so a failure leaves the
  // old template and its page in use.
  Loaded loaded{std::move(*parsed), path, {}};
  if (!loaded.menu.background.image.empty()) {
    loaded.backgroundImage = ResolvePicture(loaded, loaded.menu.background.image);
    if (loaded.backgroundImage.empty()) {
      m_templateError = path + ": background picture \"" + loaded.menu.background.image + "\" not found";
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
  }
  m_template = std::move(loaded);
  m_templateError.clear();
  m_renderer->Release();
  // The objects were made for the old template. Until ParseMenu runs there are no pages:
  // GetPageCount gives 0 and GetObjectPtrList null.
  ClearObjects();
  m_pageCount = 0;
  m_currentPage = 0;
  return TRUE;
}

void CDVDMenu::ChangeTemplate(LPCTSTR lpszPath) {
  std::lock_guard lock(m_screen.lock);
  if (SetTemplateXMLFile(lpszPath)) ParseMenu(0);
}

CString CDVDMenu::GetXMLFile() const {
  std::lock_guard lock(m_screen.lock);
  return m_template ? CString(m_template->path) : CString();
}

CString CDVDMenu::GetTemplateError() const {
  std::lock_guard lock(m_screen.lock);
  return CString(m_templateError);
}

// Only stores the content. The laid-out objects still carry the old texts and album numbers until
// ProjectDataChanged or ParseMenu lays the page out again.
void CDVDMenu::SetMenuContent(const pictavo::menu::MenuContent& content) {
  std::lock_guard lock(m_screen.lock);
  m_content = content;
  // The screen shows 4:3 or 16:9 whatever its pixels.
  m_screen.aspect = content.wide ? 16.0 / 9.0 : 4.0 / 3.0;
}

// Any index is accepted: DrawFrame falls back to the template's background when it is outside the
// content's list.
void CDVDMenu::SetGroupImageKeyIndex(int nIndex) {
  std::lock_guard lock(m_screen.lock);
  m_imageKeyIndex = nIndex;
}

int CDVDMenu::GetGroupImageKeyIndex() const {
  std::lock_guard lock(m_screen.lock);
  return m_imageKeyIndex;
}

void CDVDMenu::ProjectDataChanged() {
  ParseMenu(0);
}

// Anything but 0 makes ParsePage, and through it ParseMenu and SetCurrentPage, fail with
// ERROR_OPERATION_ABORTED; the page already laid out can still be drawn.
void CDVDMenu::SetStatus(int nStatus) {
  m_status = nStatus;
}

int CDVDMenu::GetStatus() const {
  return m_status;
}

BOOL CDVDMenu::ParseMenu(int nMode) {
  std::lock_guard lock(m_screen.lock);
  if (!m_template) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  const int slots = static_cast<int>(m_template->menu.slots.size());
  // Rounds up, with one page even for no albums: 7 albums in 3 slots give (7 + 2) / 3 = 3 pages.
  // The template must have at least one slot for this division.
  const int pages = std::max<int>(1, (static_cast<int>(m_content.albums.size()) + slots - 1) / slots);
  // Albums may have gone since the last layout, so the current page is pulled back: page index 4
  // with only 3 pages left becomes 2.
  return ParsePage(std::clamp(m_currentPage, 0, pages - 1));
}

BOOL CDVDMenu::ParsePage(int nPage) {
  if (m_status != 0) {
    SetLastError(ERROR_OPERATION_ABORTED);
    return FALSE;
  }
  std::lock_guard lock(m_screen.lock);
  if (!m_template) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  if (!LayoutPage(nPage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

// The list owns its objects, while m_albumFocus and the two button pointers only refer to them, so
// all are cleared together. A list obtained from GetObjectPtrList ends here too.
void CDVDMenu::ClearObjects() {
  if (m_objects) {
    for (POSITION pos = m_objects->GetHeadPosition(); pos;) delete m_objects->GetNext(pos);
    m_objects.reset();
  }
  m_albumFocus.clear();
  m_previousButton = m_nextButton = nullptr;
}

bool CDVDMenu::LayoutPage(int page) {
  const MenuTemplate& t = m_template->menu;
  const pictavo::menu::MenuContent& content = m_content;
  const int slots = static_cast<int>(t.slots.size());
  const int albums = static_cast<int>(content.albums.size());
  const int pages = std::max(1, (albums + slots - 1) / slots);
  // Checked before anything is cleared, so a page out of range leaves the current one laid out.
  if (page < 0 || page >= pages) return false;

  ClearObjects();
  m_objects = std::make_unique<CObList>();
  m_pageCount = pages;
  m_currentPage = page;

  const auto styleOf = [](const std::optional<TextOverride>& user, const TextStyle& fallback) {
    if (!user) return fallback;
    // The user's record holds no weight: the template's stays.
    TextStyle style = user->style;
    style.bold = fallback.bold;
    return style;
  };
  const auto placeOf = [](const std::optional<TextOverride>& user) -> const POINT* {
    return user && user->position ? &*user->position : nullptr;
  };

  if (content.showTitle) {
    const std::string& title = content.title.empty() ? t.sampleTitle : content.title;
    m_objects->AddTail(new CMenuTitleText(m_screen, CString(title), styleOf(content.titleText, t.title.style),
                                          t.title.rect, t.title.align, placeOf(content.titleText)));
  }
  for (int slot = 0; slot < slots && page * slots + slot < albums; ++slot) {
    const int album = page * slots + slot;
    const pictavo::menu::AlbumSlot& place = t.slots[slot];
    const pictavo::menu::AlbumEntry& entry = content.albums[album];
    FocusTarget target;
    if (content.showThumbnails) {
      auto* thumbnail = new CMenuThumbnail(m_screen, album, place.thumbnail);
      m_objects->AddTail(thumbnail);
      target.thumbnail = thumbnail;
    }
    if (content.showAlbumTitles) {
      auto* text = new CMenuAlbumText(m_screen, album, CString(entry.name), styleOf(entry.text, t.albumText),
                                      place.text, t.albumAlign, placeOf(entry.text));
      m_objects->AddTail(text);
      target.text = text;
    }
    if (content.showAlbumIndex) {
      CString number;
      // Numbers run on across pages: with 3 slots, the first album of page index 1 has album index
      // 3 and shows 4.
      number.Format("%d", album + 1);
      const RECT room{place.index.x, place.index.y, pictavo::menu::kDesignWidth,
                      pictavo::menu::kDesignHeight};
      auto* index = new CMenuText(m_screen, number, t.indexText, room, Align::kLeft, &place.index);
      m_objects->AddTail(index);
      // The number stands in as the focus text when the album titles are hidden.
      if (!target.text) target.text = index;
    }
    // Added even when nothing of the album is shown, so the position in m_albumFocus stays the
    // slot number, which the focus indexes rely on.
    m_albumFocus.push_back(target);
  }
  if (t.pageIndex && content.showPageIndex && pages > 1) {
    CString number;
    number.Format("%d / %d", page + 1, pages);
    m_objects->AddTail(
        new CMenuText(m_screen, number, t.pageIndex->style, t.pageIndex->rect, t.pageIndex->align));
  }
  // A button pointer left null is how the focus and page data methods know that there is no such
  // page.
  if (page > 0) {
    auto* button = new CMenuButton(m_screen, CMenuButton::kPreviousPage, t.buttons[0].rect);
    m_objects->AddTail(button);
    m_previousButton = button;
  }
  if (page < pages - 1) {
    auto* button = new CMenuButton(m_screen, CMenuButton::kNextPage, t.buttons[1].rect);
    m_objects->AddTail(button);
    m_nextButton = button;
  }
  return true;
}

int CDVDMenu::GetPageCount() const {
  std::lock_guard lock(m_screen.lock);
  return m_pageCount;
}

int CDVDMenu::GetCurrentPage() const {
  std::lock_guard lock(m_screen.lock);
  return m_currentPage;
}

BOOL CDVDMenu::SetCurrentPage(int nPage) {
  return ParsePage(nPage);
}

int CDVDMenu::GetMaxAlbumCountPerPage() const {
  std::lock_guard lock(m_screen.lock);
  return m_template ? static_cast<int>(m_template->menu.slots.size()) : 0;
}

void CDVDMenu::GetCurrentPageData(int& nAlbumCount, int& bHasPrevious, int& bHasNext) const {
  std::lock_guard lock(m_screen.lock);
  nAlbumCount = static_cast<int>(m_albumFocus.size());
  bHasPrevious = m_previousButton != nullptr;
  bHasNext = m_nextButton != nullptr;
}

CObList* CDVDMenu::GetObjectPtrList() {
  std::lock_guard lock(m_screen.lock);
  return m_objects.get();
}

void CDVDMenu::SetTVScreenSize(int nWidth, int nHeight, BOOL bPAL) {
  std::lock_guard lock(m_screen.lock);
  m_screen.width = std::clamp(nWidth, kMinScreenSide, kMaxScreenSide);
  m_screen.height = std::clamp(nHeight, kMinScreenSide, kMaxScreenSide);
  m_pal = bPAL != FALSE;
}

int CDVDMenu::GetTotalFrame() const {
  std::lock_guard lock(m_screen.lock);
  return m_template ? m_template->menu.seconds * (m_pal ? 25 : 30) : 0;
}

int CDVDMenu::GetPageEncodeFrames(int nPage) const {
  std::lock_guard lock(m_screen.lock);
  if (!m_template) return 0;
  const int fps = m_pal ? 25 : 30;
  return pictavo::menu::MenuPageFrames(m_content, nPage, m_template->menu.seconds * fps, m_pal);
}

// Adds up the pages of the last layout, so it is 0 after a new template until ParseMenu runs. The
// sum is 64-bit and capped at INT32_MAX instead of overflowing int.
int CDVDMenu::GetEncodeTotalFrames() const {
  const int pages = GetPageCount();
  int64_t frames = 0;
  for (int page = 0; page < pages; ++page) frames += GetPageEncodeFrames(page);
  return static_cast<int>(std::min<int64_t>(frames, INT32_MAX));
}

BOOL CDVDMenu::DrawFrame(HDC hDC, int nFrame, int nFlags) {
  std::lock_guard lock(m_screen.lock);
  if (!hDC || !m_template) {
    SetLastError(hDC ? ERROR_INVALID_FUNCTION : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const int total = m_template->menu.seconds * (m_pal ? 25 : 30);
  // Wraps any frame number into the loop, negative ones too, since % keeps the sign: with 250
  // frames, 260 becomes 10 and -1 becomes 249. The phase then runs from 0 to just below 1; frame
  // 125 gives 0.5.
  const int frame = ((nFrame % total) + total) % total;
  const double phase = (nFlags & kDrawStill) ? 0.0 : static_cast<double>(frame) / total;
  pictavo::menu::BackgroundPicture picture{m_template->backgroundImage, false};
  if (m_imageKeyIndex >= 0 && m_imageKeyIndex < static_cast<int>(m_content.backgroundImages.size()))
    picture = {m_content.backgroundImages[m_imageKeyIndex], m_content.grayImages};
  return m_renderer->DrawPage(hDC, m_template->menu, m_screen, m_objects.get(), phase, picture,
                              m_content.albums);
}

CString CDVDMenu::GetBackgroundError() const {
  std::lock_guard lock(m_screen.lock);
  return CString(m_renderer->BackgroundError());
}

BOOL CDVDMenu::Draw(HDC hDC, int nFlags) {
  return DrawFrame(hDC, 0, nFlags | kDrawStill);
}

// The bitmap stays the menu's: the next call, StopPlaying or the destructor deletes it, so the
// caller must neither delete nor keep it. Indexes are those of GetFocusPlace: the albums first,
// then the previous button, then the next button.
HBITMAP CDVDMenu::GetButtonMaskBitmap(int nIndex) {
  std::lock_guard lock(m_screen.lock);
  if (m_mask) {
    DeleteObject(m_mask);
    m_mask = nullptr;
  }
  if (!m_template || !m_objects || nIndex < 0) return nullptr;
  // Every entry of the page, in focus order; the page buttons when the page has them.
  std::vector<FocusTarget> targets = m_albumFocus;
  const int albums = static_cast<int>(m_albumFocus.size());
  int entry = nIndex;
  // targets has no gap for a missing previous button: with 3 albums and only a next button, index
  // 4 is entry 3, and index 3, the missing button, gives null.
  if (nIndex == albums + 1 && !m_previousButton) entry = albums;  // the next button stands alone
  if (m_previousButton) targets.push_back(FocusTarget{nullptr, nullptr, m_previousButton});
  if (m_nextButton) targets.push_back(FocusTarget{nullptr, nullptr, m_nextButton});
  if (nIndex == albums && !m_previousButton) return nullptr;
  if (entry >= static_cast<int>(targets.size())) return nullptr;
  std::vector<RECT> cores;
  // FocusRooms works on the whole page, so all cores are gathered in the order of targets, and
  // rooms[entry] belongs to targets[entry].
  for (const FocusTarget& target : targets) cores.push_back(pictavo::menu::FocusCore(m_screen, target));
  const std::vector<RECT> rooms = pictavo::menu::FocusRooms(cores, pictavo::menu::HighlightReach(m_screen));
  m_mask = m_renderer->DrawMask(m_template->menu, m_screen, targets[entry], rooms[entry]).release();
  return m_mask;
}

RECT CDVDMenu::GetFocusPlace(int nIndex) const {
  std::lock_guard lock(m_screen.lock);
  const int albums = static_cast<int>(m_albumFocus.size());
  if (nIndex >= 0 && nIndex < albums) return pictavo::menu::FocusPlace(m_screen, m_albumFocus[nIndex]);
  // A button the page lacks has a null pointer and gives an empty rectangle, as does an index
  // outside the range.
  const CMenuButton* button = nIndex == albums       ? m_previousButton
                              : nIndex == albums + 1 ? m_nextButton
                                                     : nullptr;
  if (!button) return RECT{0, 0, 0, 0};
  return pictavo::menu::FocusPlace(m_screen, FocusTarget{nullptr, nullptr, button});
}

// Releases the renderer and deletes the mask; the template, the content and the laid-out page
// stay.
void CDVDMenu::StopPlaying() {
  std::lock_guard lock(m_screen.lock);
  m_renderer->Release();
  if (m_mask) {
    DeleteObject(m_mask);
    m_mask = nullptr;
  }
}
