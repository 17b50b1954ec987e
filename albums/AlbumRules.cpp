/*
 * Small rules for albums that need no window: which files count as photos, music or video, what a
 * new album is called, and which index or angle follows from an edit. Apart from the subfolder
 * test, which searches the disk, results depend on the arguments alone. Text is examined as views
 * into the caller's strings and copied into a CString on return.
 */
#include "albums/AlbumRules.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/kernel/FileFind.h"
#include "platform/kernel/Path.h"

namespace {

// Entries are lower case and start with the dot: ".JPG" matches, "jpg" does not.
constexpr std::array<std::string_view, 7> kPhotoExts = {".jpg", ".jpeg", ".bmp", ".pcx",
                                                        ".tif", ".tiff", ".png"};
constexpr std::array<std::string_view, 3> kMusicExts = {".mp3", ".wav", ".wma"};
constexpr std::array<std::string_view, 12> kVideoExts = {".avi",  ".mov", ".vob", ".wmv", ".asf",  ".mpg",
                                                         ".mpeg", ".3gp", ".mp4", ".rm",  ".rmvb", ".flv"};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters of b as a has. The casts
  // keep bytes above 127 from reaching tolower as negative values, which is undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

template <size_t N>
BOOL InList(LPCTSTR lpszExt, const std::array<std::string_view, N>& list) {
  if (lpszExt == nullptr || *lpszExt == '\0') return FALSE;
  const std::string_view ext(lpszExt);
  return std::any_of(list.begin(), list.end(), [&](std::string_view e) { return EqualsNoCase(e, ext); });
}

std::string_view View(LPCTSTR text) {
  // A string_view must not be built from a null pointer, so null becomes an empty view. The view
  // borrows the text and must not outlive it.
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace

CString FileExtOf(LPCTSTR lpszPath) {
  // A view need not end in a null character, hence the std::string in between.
  return CString(std::string(pictavo::path::Extension(View(lpszPath))).c_str());
}

BOOL IsPhotoFileExt(LPCTSTR lpszExt) {
  return InList(lpszExt, kPhotoExts);
}

BOOL IsMusicFileExt(LPCTSTR lpszExt) {
  return InList(lpszExt, kMusicExts);
}

BOOL IsVideoFileExt(LPCTSTR lpszExt) {
  return InList(lpszExt, kVideoExts);
}

BOOL HasSubfolders(LPCTSTR lpszFolder) {
  if (lpszFolder == nullptr || *lpszFolder == '\0') return FALSE;
  CFileFind finder;
  CString pattern;
  pattern.Format("%s/*.*", std::string(pictavo::path::WithoutTrailingSeparator(lpszFolder)).c_str());
  for (BOOL more = finder.FindFile(pattern); more;) {
    // FindNextFile makes the next entry current and tells whether more follow, so it runs before
    // the entry is examined; the last entry is still tested after it returns FALSE.
    more = finder.FindNextFile();
    // Without the IsDots test, the "." and ".." entries would make a folder without subfolders
    // pass.
    if (finder.IsDots() || !finder.IsDirectory()) continue;
    if (finder.IsHidden() || finder.IsSystem()) continue;
    return TRUE;
  }
  return FALSE;
}

CString AlbumNameForPhoto(LPCTSTR lpszPhotoPath, LPCTSTR lpszFallback) {
  // The folder with its trailing separator, that separator dropped: what is left after the last
  // separator is the folder's own name; a photo in the root has none.
  const std::string_view folder = pictavo::path::FolderWithSeparator(View(lpszPhotoPath));
  std::string_view trimmed = folder;
  if (!trimmed.empty()) trimmed.remove_suffix(1);
  const size_t last = pictavo::path::LastSeparator(trimmed);
  if (last == std::string_view::npos) return CString(lpszFallback);
  const std::string_view name = trimmed.substr(last + 1);
  // "C:\Pics\Rome\a.jpg" gives "Rome". "C:\a.jpg" has already taken the fallback above, as "C:"
  // holds no separator; this test catches a drive that follows a separator, and an empty name.
  if (name.empty() || (name.size() == 2 && name[1] == ':')) return CString(lpszFallback);
  return CString(std::string(name).c_str());
}

CString AlbumNameForTreeFolder(LPCTSTR lpszFolder, LPCTSTR lpszFallback) {
  const std::string_view path = View(lpszFolder);
  const std::string_view name = pictavo::path::FileName(path);
  if (name.empty()) return CString(lpszFallback);
  return CString(std::string(name).c_str());
}

CString FolderOwnName(LPCTSTR lpszFolder) {
  std::string_view path = View(lpszFolder);
  // Drops one trailing separator: "C:\Pics\" gives "Pics", but "C:\" leaves "C:", which has no
  // separator and gives an empty string.
  if (!path.empty() && pictavo::path::IsSeparator(path.back())) path.remove_suffix(1);
  const size_t last = pictavo::path::LastSeparator(path);
  if (last == std::string_view::npos) return CString();
  return CString(std::string(path.substr(last + 1)).c_str());
}

CString ProposedAlbumName(LPCTSTR lpszFolder) {
  return CString(std::string(pictavo::path::FileName(View(lpszFolder))).c_str());
}

int NewAlbumInsertIndex(int nActive, int nCount) {
  // With 3 albums, active 1 gives 1, while -1 or 3 gives 3, the end of the list.
  return nActive >= 0 && nActive < nCount ? nActive : nCount;
}

CString DeleteAlbumQuestion(LPCTSTR lpszQuestion, LPCTSTR lpszAlbumName) {
  CString question(lpszQuestion != nullptr ? lpszQuestion : "");
  const CString name(lpszAlbumName != nullptr ? lpszAlbumName : "");
  if (name.IsEmpty()) return question;
  const CString quoted = "\"" + name + "\"";
  // The name goes in before a closing question mark: "Delete album?" and Rome give "Delete album
  // "Rome"?". Other questions get it appended.
  if (!question.IsEmpty() && question[question.GetLength() - 1] == '?')
    return question.Left(question.GetLength() - 1) + " " + quoted + "?";
  return question.IsEmpty() ? quoted : question + " " + quoted;
}

int SelectionAfterAlbumDelete(int nDeleted, int nCountAfter) {
  // Also keeps std::clamp from an upper bound below the lower one, which is undefined.
  if (nCountAfter <= 0) return -1;
  return std::clamp(nDeleted, 0, nCountAfter - 1);
}

int RowAfterPhotoRemoval(int nLastRemovedRow, int nRowsLeft) {
  if (nRowsLeft <= 0) return -1;
  // The row number is kept if it still exists, else the last row is taken: removed row 5 with 3
  // left gives 2.
  return std::clamp(nLastRemovedRow, 0, nRowsLeft - 1);
}

int AddRotation(int nAngle, int nDegrees) {
  // The sum is made in long long so that it cannot overflow an int. The remainder can be negative:
  // 0 turned by -90 gives -90, returned as 270; 270 plus 90 gives 0. Results stay within 0 to 359.
  const long long sum = (static_cast<long long>(nAngle) + nDegrees) % 360;
  return static_cast<int>(sum < 0 ? sum + 360 : sum);
}
