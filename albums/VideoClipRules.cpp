/*
 * Turns a clip's numbers and path into display text. Lengths and ranges both go through
 * ClipTimeText, so they drop part seconds alike, and VideoFileDisplayName relies on SplitClipPath.
 */
#include "albums/VideoClipRules.h"

#include <iterator>
#include <string>

#include "platform/kernel/Path.h"
#include "services/LanguageFile.h"
#include "services/NumberText.h"

CString ClipNumberText(int nNumber) {
  CString text;
  text.Format("%04d", nNumber);
  return text;
}

CString ClipSizeText(uint64_t nBytes) {
  // Testing the remainder, not adding 1023 first, keeps sizes near the uint64_t limit from
  // wrapping.
  return CString((GroupedDigits((nBytes / 1024) + (nBytes % 1024 != 0 ? 1 : 0)) + " KB").c_str());
}

CString ClipTimeText(DWORD nMilliseconds) {
  const DWORD seconds = nMilliseconds / 1000;
  CString text;
  // Hours run past 24: 90,061,999 -> "25:01:01".
  text.Format("%02d:%02d:%02d", static_cast<int>(nMilliseconds / 3600000),
              static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
  return text;
}

CString ClipDurationText(DWORD nStart, DWORD nEnd) {
  // Unsigned subtraction would wrap to a huge length if the start came later.
  return ClipTimeText(nEnd > nStart ? nEnd - nStart : 0);
}

CString ClipResolutionText(int nWidth, int nHeight, BOOL bTVSystem) {
  CString text;
  if (bTVSystem && nHeight == 576)
    text.Format("%d x %d (PAL)", nWidth, nHeight);
  else if (bTVSystem && nHeight == 480)
    text.Format("%d x %d (NTSC)", nWidth, nHeight);
  else
    text.Format("%d x %d", nWidth, nHeight);
  return text;
}

CString ClipRangeText(DWORD nStart, DWORD nEnd) {
  // Each end loses its part second separately: 1,900 and 2,100 show one second apart, though
  // ClipDurationText gives "00:00:00".
  return ClipTimeText(nStart) + " ->  " + ClipTimeText(nEnd);
}

CString ClipTileLabel(int nLine) {
  static constexpr const char* kEnglish[] = {"Dura.:", "Res.:", "From:"};
  if (nLine < 0 || nLine >= static_cast<int>(std::size(kEnglish))) return CString();
  return TranslateDictionaryWord(kEnglish[nLine]);
}

CString VideoFileDisplayName(LPCTSTR lpszPath) {
  CString name;
  SplitClipPath(lpszPath, &name, nullptr);
  return name;
}

void SplitClipPath(LPCTSTR lpszPath, CString* pName, CString* pFolder) {
  // A null path counts as empty, since std::string cannot be built from null.
  const std::string path = lpszPath != nullptr ? lpszPath : "";
  const size_t cut = path.find_last_of("/\\");
  if (pName != nullptr)
    *pName = CString(cut == std::string::npos ? path.c_str() : path.substr(cut + 1).c_str());
  // A file in the root gets an empty folder, as a bare name does: "/a.mp4" -> "".
  if (pFolder != nullptr) *pFolder = CString(cut == std::string::npos ? "" : path.substr(0, cut).c_str());
}
