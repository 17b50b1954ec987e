/*
 * Keeps a project's albums, options, extra files and themes, and works out its lengths in frames.
 * The project owns the albums in its array and deletes them, while theme records are only pointed
 * to. Edits set the project's dirty flag, which is combined with the albums' own flags when asked
 * for. Frame totals come from the album lengths and a rate chosen by output type, TV system and
 * active profile. Settings shared by the whole process sit apart from any project, behind one
 * mutex.
 */
#include "modules/data/DVDProject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>

#include <sys/stat.h>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/MediaProbe.h"
#include "modules/data/ObjectFrame.h"
#include "modules/data/OutputProfile.h"
#include "modules/data/ShockwaveFlash.h"
#include "platform/com/Com.h"
#include "platform/kernel/Path.h"

IMPLEMENT_DYNAMIC(CDVDProject, CObject)

CString CDVDProject::g_m_strYUVDumpPipeName;
CString CDVDProject::g_m_strPCMDumpPipeName;
CString CDVDProject::g_m_strMPEG2DumpPipeName;
CString CDVDProject::g_m_strMKISODumpPipeName;
CString CDVDProject::g_m_strAppTempPathBase;
READWRITE_CALLBACK CDVDProject::g_m_readwrite_callback = nullptr;
void* CDVDProject::g_m_readwrite_callback_userdata = nullptr;

namespace {

// Values the start-up hands over once; read from any thread afterwards.
struct ModuleSettings {
  // Taken by each static setter and getter of these values; the strings could otherwise be read
  // while being replaced.
  std::mutex lock;
  int photoToVideoMode = 0;
  CDVDProject* globalProject = nullptr;
  CString defaultMenuTemplate;
  CString projectExtension{"r7m"};
  HWND mainWindow = nullptr;
  CString mainProgramName;
  int videoEncodeEngine = 0;
};

ModuleSettings& Settings() {
  // It is never deleted, so code that runs during static destruction can still use it.
  static ModuleSettings* settings = new ModuleSettings;  // usable from static construction on
  return *settings;
}

}  // namespace

CDVDProject* GetProject() {
  // Built on the first call and destroyed at exit, albums included. This is separate from
  // GetGlobalDVDProject, which returns whatever pointer was last set, or null.
  static CDVDProject project;
  return &project;
}

void CAlbumBreakLinkInfoArray::RemoveAllInfo() {
  // The array holds plain pointers, so emptying it alone would leak the records.
  for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
  RemoveAll();
}

CDVDProject::CDVDProject() : m_options(_PROJECT_OPTIONS_DATA::Defaults()) {}

CDVDProject::~CDVDProject() {
  DeleteAllAlbums();
}

void CDVDProject::SetRunPhotoToVideoMode(int mode) {
  std::lock_guard lock(Settings().lock);
  Settings().photoToVideoMode = mode;
}
int CDVDProject::GetRunPhotoToVideoMode() {
  std::lock_guard lock(Settings().lock);
  return Settings().photoToVideoMode;
}
void CDVDProject::SetGlobalDVDProject(CDVDProject* project) {
  std::lock_guard lock(Settings().lock);
  // Only the pointer is stored; whoever sets it keeps ownership and must keep the project alive
  // while others may fetch it.
  Settings().globalProject = project;
}
CDVDProject* CDVDProject::GetGlobalDVDProject() {
  std::lock_guard lock(Settings().lock);
  return Settings().globalProject;
}
void CDVDProject::SetDefaultDVDMenuTemplate(LPCTSTR name) {
  std::lock_guard lock(Settings().lock);
  Settings().defaultMenuTemplate = name;
}
CString CDVDProject::GetDefaultDVDMenuTemplate() {
  std::lock_guard lock(Settings().lock);
  // The returned string is built before the lock is released, so a setter on another thread cannot
  // change it halfway.
  return Settings().defaultMenuTemplate;
}
void CDVDProject::SetProjectExtName(LPCTSTR extension) {
  std::lock_guard lock(Settings().lock);
  Settings().projectExtension = extension;
}
CString CDVDProject::GetProjectExtName() {
  std::lock_guard lock(Settings().lock);
  return Settings().projectExtension;
}
void CDVDProject::SetGlobalMainHWnd(HWND window) {
  std::lock_guard lock(Settings().lock);
  Settings().mainWindow = window;
}
HWND CDVDProject::GetGlobalMainHWnd() {
  std::lock_guard lock(Settings().lock);
  return Settings().mainWindow;
}
void CDVDProject::SetMainProgramName(LPCTSTR name) {
  std::lock_guard lock(Settings().lock);
  Settings().mainProgramName = name;
}
CString CDVDProject::GetMainProgramName() {
  std::lock_guard lock(Settings().lock);
  return Settings().mainProgramName;
}
void CDVDProject::SetEmVideoEncodeEngine(int engine) {
  std::lock_guard lock(Settings().lock);
  Settings().videoEncodeEngine = engine;
}
int CDVDProject::GetEmVideoEncodeEngine() {
  std::lock_guard lock(Settings().lock);
  return Settings().videoEncodeEngine;
}

CAVOutputProfileManager* CDVDProject::GetAVOutputProfileManager() {
  static CAVOutputProfileManager* manager = new CAVOutputProfileManager;  // lives to the end
  return manager;
}

void CDVDProject::DeleteAllAlbums() {
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i) delete m_arrAlbums[i];
  m_arrAlbums.RemoveAll();
}

void CDVDProject::NewProject() {
  DeleteAllAlbums();
  m_options = _PROJECT_OPTIONS_DATA::Defaults();
  m_strExtraFilesFolder.Empty();
  m_arrExtraFiles.RemoveAll();
  m_nExtraFilesSize = 0;
  m_arrMenuImages.RemoveAll();
  m_nMenuImageIndex = 0;
  m_titleFont = _DiscMenuFont{};
  m_strMenuTitle.Empty();
  // With -1 there is no active album, so AddAlbum appends.
  m_nActiveAlbumIndex = -1;
  m_bDirty = FALSE;
  m_strProjectFile.Empty();
  m_fileStamp = {};
  m_bTextReadAsCodePage = FALSE;
  m_writtenNames.clear();
}

// A second name for the same path replaces the first. The key is the exact path text, so paths
// that differ only in case are separate entries.
void CDVDProject::KeepWrittenName(const CString& path, WrittenName name) {
  m_writtenNames.insert_or_assign(std::string(path.View()), std::move(name));
}

// The pointer leads into the map, so it must not be kept across NewProject, which clears the map.
const CDVDProject::WrittenName* CDVDProject::FindWrittenName(const CString& path) const {
  const auto found = m_writtenNames.find(std::string(path.View()));
  return found == m_writtenNames.end() ? nullptr : &found->second;
}

// Paths that are missing, unreadable to stat or not regular files add nothing, so a folder in the
// list counts as zero. The total is a snapshot and must be refreshed after the list or the files
// change.
void CDVDProject::UpdateExtraFilesSize() {
  uint64_t total = 0;
  for (INT_PTR i = 0; i < m_arrExtraFiles.GetSize(); ++i) {
    struct stat st {};
    const std::string native = pictavo::path::ToNative(m_arrExtraFiles[i].View());
    if (stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += static_cast<uint64_t>(st.st_size);
  }
  m_nExtraFilesSize = total;
}

BOOL CDVDProject::Get_bDirty() const {
  if (m_bDirty) return TRUE;
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i)
    if (m_arrAlbums[i]->Get_bDirty()) return TRUE;
  return FALSE;
}

// Clears the flags for unsaved changes only; the flags that ask for a new encode stay set.
void CDVDProject::ClearAllDirty() {
  m_bDirty = FALSE;
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i) m_arrAlbums[i]->Put_bDirty(FALSE);
}

void CDVDProject::SetProjectOptionsData(const _PROJECT_OPTIONS_DATA& options) {
  // Must run before the options are overwritten: it compares the new aspect with the stored one,
  // and would otherwise see no change and leave the objects unmoved.
  SetAspectCorrection(options.nAspectCorrection);
  m_options = options;
}

BOOL CDVDProject::SetAspectCorrection(int aspect) {
  const int before = m_options.nAspectCorrection;
  if (before == aspect) return FALSE;
  pictavo::data::MoveObjectsBetweenAspects(*this, before, aspect);
  m_options.nAspectCorrection = aspect;
  // A project without albums takes the new aspect without becoming dirty.
  if (GetAlbumCount() > 0) {
    m_bDirty = TRUE;
    SetAllEncodeDirty();
  }
  return TRUE;
}

void CDVDProject::SetAllEncodeDirty() {
  m_bMenuEncodeDirty = TRUE;
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i) m_arrAlbums[i]->Put_bEncodeDirty(TRUE);
}

CDVDAlbumBase* CDVDProject::GetAlbum(int index) const {
  return index >= 0 && index < GetAlbumCount() ? m_arrAlbums[index] : nullptr;
}

BOOL CDVDProject::IsImageAlbum(int index) const {
  const CDVDAlbumBase* album = GetAlbum(index);
  return album != nullptr && album->IsImageAlbum();
}

BOOL CDVDProject::IsMovieAlbum(int index) const {
  const CDVDAlbumBase* album = GetAlbum(index);
  return album != nullptr && album->IsMovieAlbum();
}

// The new album knows its project but is not in the array yet. The caller owns it until AddAlbum
// takes it over.
CDVDAlbumImage* CDVDProject::AllocImageAlbum(const CDVDAlbumImage* templ) {
  auto* album = new CDVDAlbumImage(this);
  if (templ != nullptr) album->CopyFrom(*templ, this);
  return album;
}

CDVDAlbumMovie* CDVDProject::AllocMovieAlbum(const CDVDAlbumMovie* templ) {
  auto* album = new CDVDAlbumMovie(this);
  if (templ != nullptr) album->CopyFrom(*templ, this);
  return album;
}

int CDVDProject::AddAlbum(CDVDAlbumBase* album) {
  // Refusing an album that is already listed keeps it from being deleted twice later.
  if (album == nullptr || IndexOfAlbum(album) >= 0) return -1;
  album->SetProject(this);
  int index = GetAlbumCount();
  // The new album goes in front of the active one: with five albums and active index 2 it lands at
  // 2, and with -1 it lands at 5. The active index is not changed, so in the first case it now
  // refers to the new album.
  if (m_nActiveAlbumIndex >= 0 && m_nActiveAlbumIndex < GetAlbumCount()) index = m_nActiveAlbumIndex;
  m_arrAlbums.InsertAt(index, album);
  m_bDirty = TRUE;
  return index;
}

BOOL CDVDProject::DeleteAlbum(CDVDAlbumBase* album) {
  const int index = IndexOfAlbum(album);
  // An album that is not in this project is neither removed nor deleted.
  if (index < 0) return FALSE;
  m_arrAlbums.RemoveAt(index);
  delete album;
  m_bDirty = TRUE;
  return TRUE;
}

// Puts the album in front of the target, or at the end when the target is null.
BOOL CDVDProject::MoveAlbumPos(CDVDAlbumBase* target, CDVDAlbumBase* album) {
  const int from = IndexOfAlbum(album);
  if (from < 0 || target == album) return FALSE;
  if (target != nullptr && IndexOfAlbum(target) < 0) return FALSE;
  m_arrAlbums.RemoveAt(from);
  // Looked up after the removal because positions have shifted. Moving A before D in A B C D finds
  // D at 2 and gives B C A D; the earlier position 3 would put A behind D.
  const int to = target != nullptr ? IndexOfAlbum(target) : GetAlbumCount();
  m_arrAlbums.InsertAt(to, album);
  m_bDirty = TRUE;
  return TRUE;
}

int CDVDProject::GetTotalImages() const {
  int total = 0;
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i)
    if (m_arrAlbums[i]->IsImageAlbum())
      total += static_cast<const CDVDAlbumImage*>(m_arrAlbums[i])->GetImageCount();
  return total;
}

int CDVDProject::GetTotalVidepClips() const {
  int total = 0;
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i)
    if (m_arrAlbums[i]->IsMovieAlbum())
      total += static_cast<const CDVDAlbumMovie*>(m_arrAlbums[i])->Get_nVideoItemCount();
  return total;
}

// Uses the whole-number rate, so a video album of 2,500 ms counts as 3 seconds and gives 75 frames
// at 25 per second, while 2,499 ms counts as 2 seconds.
int CDVDProject::GetTotalFrames() const {
  const long long fps = Get_nFramesPerSecond();
  long long frames = 0;
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i) {
    const CDVDAlbumBase* album = m_arrAlbums[i];
    if (album->IsImageAlbum()) frames += static_cast<const CDVDAlbumImage*>(album)->GetTotalLength() * fps;
    // A video album counts its length to the nearest whole second.
    if (album->IsMovieAlbum())
      frames += static_cast<long long>(
                    (static_cast<const CDVDAlbumMovie*>(album)->GetAlbumDuration() + 500u) / 1000u) *
                fps;
    frames = std::min<long long>(frames, INT_MAX);  // stays far from overflowing however many albums
  }
  return SaturatedTotal(frames);
}

int CDVDProject::Get_nFramesPerSecond() const {
  // A disc plays at its TV system's rate, whatever the video-file profile says.
  const bool disc =
      m_nOutputType == DVD_OUTPUT_DVD || m_nOutputType == DVD_OUTPUT_VCD || m_nOutputType == DVD_OUTPUT_SVCD;
  if (disc) return m_options.nTVSystem == 1 ? 25 : 30;
  if (const CAVOutputProfile* profile = GetAVOutputProfileManager()->Get_pActiveAVOutputProfile()) {
    const double rate = profile->Get_dblVideoFrameRate();
    // Rounded to a whole number, so 29.97 becomes 30. A profile rate below 1 is passed over in
    // favour of the TV system's rate.
    if (rate >= 1.0) return static_cast<int>(std::lround(rate));
  }
  return m_options.nTVSystem == 1 ? 25 : 30;
}

// Follows the same choices as Get_nFramesPerSecond but keeps the exact fraction. Over an hour, 30
// per second gives 108,000 frames and 30000/1001 about 107,892, so the two must not be mixed in
// one timeline.
pictavo::yuv::Fraction CDVDProject::GetFrameRate() const {
  const bool disc =
      m_nOutputType == DVD_OUTPUT_DVD || m_nOutputType == DVD_OUTPUT_VCD || m_nOutputType == DVD_OUTPUT_SVCD;
  const pictavo::yuv::Fraction tv =
      m_options.nTVSystem == 1 ? pictavo::yuv::Fraction{25, 1} : pictavo::yuv::Fraction{30000, 1001};
  if (disc) return tv;
  if (const CAVOutputProfile* profile = GetAVOutputProfileManager()->Get_pActiveAVOutputProfile()) {
    const double rate = profile->Get_dblVideoFrameRate();
    // A profile rate that has no matching fraction falls through to the TV rate.
    if (rate >= 1.0)
      if (const auto exact = pictavo::yuv::FrameRateFraction(rate)) return *exact;
  }
  return tv;
}

int CDVDProject::FramesOfSeconds(long long seconds) const {
  return SaturatedTotal(pictavo::yuv::FramesAt(seconds, GetFrameRate()));
}

// The list keeps the caller's pointer, so the record must outlive its use here.
void CDVDProject::AddThemeToList(_ALBUM_THEME* theme) {
  if (theme == nullptr) return;
  m_arrThemes.Add(theme);
  // Albums that name this theme use its record from now on.
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i) {
    CAlbumEffect* effect = m_arrAlbums[i]->GetAlbumEffect();
    // Only albums without a record are linked, so a later theme of the same name does not replace
    // one already in use. Case is ignored, as in FindTheme.
    if (effect->GetTheme() == nullptr && effect->GetThemeName().CompareNoCase(theme->szThemeName) == 0)
      effect->SetTheme(theme);
  }
}

// Albums must let go of their records along with the list, or they would still point at themes the
// caller may free next. The records are not deleted here.
void CDVDProject::ResetThemeList() {
  m_arrThemes.RemoveAll();
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i) m_arrAlbums[i]->GetAlbumEffect()->DetachThemeRecord();
}

HRESULT CDVDProject::GetFlashInterface(IShockwaveFlash** flash) {
  if (flash == nullptr) return E_POINTER;
  *flash = nullptr;
  // On success the caller holds a reference and must release it.
  return CoCreateInstance(CLSID_ShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IShockwaveFlash,
                          reinterpret_cast<void**>(flash));
}

// Returns the first match, so among themes with the same name the one added earliest wins.
_ALBUM_THEME* CDVDProject::FindTheme(LPCTSTR name) const {
  if (name == nullptr || *name == '\0') return nullptr;
  for (INT_PTR i = 0; i < m_arrThemes.GetSize(); ++i)
    if (CString(m_arrThemes[i]->szThemeName).CompareNoCase(name) == 0) return m_arrThemes[i];
  return nullptr;
}

int CDVDProject::GetMusicDuration(LPCTSTR path) {
  if (path == nullptr) return 0;
  const auto facts = pictavo::data::ProbeMedia(path);
  if (!facts || !facts->hasAudio || facts->durationMs <= 0) return 0;
  // Rounds to the nearest second but gives at least 1: 2,600 ms is 3, and 300 ms is 1, not 0. That
  // leaves 0 to mean no usable audio.
  return static_cast<int>(std::max<int64_t>(1, (facts->durationMs + 500) / 1000));
}
