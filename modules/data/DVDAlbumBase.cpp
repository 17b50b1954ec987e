/*
 * Keeps what photo and video albums share and decides whether an album's disc video has to be made
 * again. Setters that find a new value call MarkChanged, which raises both dirty flags and the
 * change count. IsNeedEncode joins the encode flag with the size of the file on disk, whose path
 * comes from the project's temporary folder and the album's serial number.
 */
#include "modules/data/DVDAlbumBase.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "modules/data/DVDProject.h"

IMPLEMENT_DYNAMIC(CDVDAlbumBase, CObject)

namespace {
// Atomic, so albums made on different threads still get different serials and therefore different
// file names.
std::atomic<int> g_nextSerial{1};
}

CDVDAlbumBase::CDVDAlbumBase(CDVDProject* project) : m_pProject(project), m_nSerial(g_nextSerial++) {}

CDVDAlbumBase::~CDVDAlbumBase() = default;

void CDVDAlbumBase::CopyBaseFrom(const CDVDAlbumBase& other) {
  m_strAlbumName = other.m_strAlbumName;
  m_bFirstTransActive = other.m_bFirstTransActive;
  m_effect = other.m_effect;
  m_subtitleFont = other.m_subtitleFont;
}

void CDVDAlbumBase::Set_strAlbumName(LPCTSTR name) {
  if (m_strAlbumName == name) return;
  m_strAlbumName = name;
  MarkChanged();
}

void CDVDAlbumBase::SetAlbumTheme(_ALBUM_THEME* theme) {
  // Choosing again the theme the album has changes nothing there is to save; the record is
  // still taken, so the theme list shows the choice.
  const bool same = m_effect.HoldsTheme(theme);
  m_effect.SetTheme(theme);
  if (!same) MarkChanged();
}

void CDVDAlbumBase::SetDVDSubtitleFont(const CDVDSubtitleFont& font) {
  if (m_subtitleFont == font) return;
  m_subtitleFont = font;
  MarkChanged();
}

CString CDVDAlbumBase::Get_strEncodeFileAllName() const {
  CString folder =
      m_pProject != nullptr ? m_pProject->Get_strTempFilePath() : ::GetProject()->Get_strTempFilePath();
  CString name;
  // Serial 7 gives "album_0007" right after the folder, so the folder must bring its own trailing
  // separator.
  name.Format("%salbum_%04d", folder.GetString(), m_nSerial);
  return name;
}

BOOL CDVDAlbumBase::IsNeedEncode() const {
  return m_bEncodeDirty || Get_llMpegSize() == 0;
}

LONGLONG CDVDAlbumBase::Get_llMpegSize() const {
  std::error_code ec;
  const std::filesystem::path file(std::string(Get_strEncodeFileAllName().GetString()) + ".mpg");
  if (!std::filesystem::is_regular_file(file, ec)) return 0;
  const auto size = std::filesystem::file_size(file, ec);
  // The error code keeps a file that vanishes between the two calls from throwing; it counts as
  // size 0.
  return ec ? 0 : static_cast<LONGLONG>(size);
}

int CDVDAlbumArray::IndexOf(const CDVDAlbumBase* album) const {
  for (INT_PTR i = 0; i < GetSize(); ++i)
    if (GetAt(i) == album) return static_cast<int>(i);
  return -1;
}
