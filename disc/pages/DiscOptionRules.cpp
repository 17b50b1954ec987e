/*
 * Turns option values into the lists, texts, limits and verdicts the disc option pages need,
 * without holding state. The file-system texts take the longest path: MakeFileSystemBlock cuts
 * them into fixed fields, SameFileSystemBlock compares two such blocks, and JudgeDiscTexts checks
 * a block's texts against what disc names can carry. Fixed fields are read with a bounded length
 * throughout, so a field filled to its last byte without a terminator is still handled.
 */
#include "disc/pages/DiscOptionRules.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "disc/engines/MkisoRun.h"
#include "modules/encoders/MkisoOpts.h"
#include "platform/kernel/Path.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace disc_rules {
namespace {

constexpr UINT IDS_ERASE_ELAPSED = 57383;
constexpr UINT IDS_EXTRA_FILES_TOTAL = 57483;

// The stored speed is an index into these lists, so reordering or inserting entries changes what
// saved projects show. SpeedList only points at the arrays, which therefore need static storage.
const char* const kCDSpeeds[] = {"Max. Speed", "1x speed",  "2x speed", "4x speed",
                                 "8x speed",   "12x speed", "24x speed"};
const char* const kDVDSpeeds[] = {"1x (1385 kb/s)", "2(2.4)x (2770/3324 kb/s)", "4x (5540 kb/s)",
                                  "8x (11080 kb/s)", "Max Speed"};

const char* const kReservedFolders[] = {"AUDIO_TS", "VIDEO_TS", "EXT", "MPEGAV", "VCD"};

// The longest prefix of at most `limit` bytes that ends on a character boundary.
size_t CutAtCharacter(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  // Looks at the first byte to be dropped: while it is a UTF-8 continuation byte, the cut would
  // split a character and moves back. "abcé" is 5 bytes; with limit 4 the cut falls on the second
  // byte of "é" and moves to 3, leaving "abc".
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

void CopyCut(char* field, size_t fieldSize, const CString& text, int limit) {
  // One byte of the field is kept for the terminator, whatever limit is passed.
  const size_t n = CutAtCharacter(text.GetString(), static_cast<size_t>(text.GetLength()),
                                  std::min(static_cast<size_t>(limit), fieldSize - 1));
  std::memcpy(field, text.GetString(), n);
  field[n] = '\0';
}

bool SameText(const char* a, const char* b, size_t size) {
  const size_t n = strnlen(a, size);
  // Equal lengths are required first, so a text that is only the beginning of the other does not
  // match.
  return n == strnlen(b, size) && std::memcmp(a, b, n) == 0;
}

}  // namespace

SpeedList SpeedListFor(int nDiscFormat) {
  if (IsCDFormat(nDiscFormat)) return {kCDSpeeds, static_cast<int>(std::size(kCDSpeeds)), 0};
  return {kDVDSpeeds, static_cast<int>(std::size(kDVDSpeeds)), 1};
}

CString CutFieldText(const char* field, size_t fieldSize, int limit) {
  const size_t length = strnlen(field, fieldSize);
  // A negative limit counts as 0 and gives an empty text; cast directly to size_t it would become
  // huge and cut nothing.
  return CString(
      std::string(field, CutAtCharacter(field, length, static_cast<size_t>(std::max(limit, 0)))).c_str());
}

_DISC_FILE_SYSTEM_DATA MakeFileSystemBlock(const CString& label, const CString& publisher,
                                           const CString& copyright, int bJoliet, int bSaveOriginals,
                                           int bSaveExtraFiles) {
  _DISC_FILE_SYSTEM_DATA block;
  // Clears the bytes behind each text and any padding too, so the block's content depends only on
  // the arguments.
  std::memset(&block, 0, sizeof block);
  CopyCut(block.szVolumeLabel, sizeof block.szVolumeLabel, label, kVolumeLabelChars);
  CopyCut(block.szPublisher, sizeof block.szPublisher, publisher, kPublisherChars);
  CopyCut(block.szCopyright, sizeof block.szCopyright, copyright, kCopyrightChars);
  block.bJoliet = bJoliet;
  block.bSaveOriginals = bSaveOriginals;
  block.bSaveExtraFiles = bSaveExtraFiles;
  return block;
}

DiscTextsVerdict JudgeDiscTexts(const _DISC_FILE_SYSTEM_DATA& block, bool joliet) {
  DiscTextsVerdict verdict;
  const struct {
    UINT field;
    const char* text;
    size_t size;
  } kTexts[] = {{IDS_FIELD_VOLUME_LABEL, block.szVolumeLabel, sizeof block.szVolumeLabel},
                {IDS_FIELD_PUBLISHER, block.szPublisher, sizeof block.szPublisher},
                {IDS_FIELD_COPYRIGHT, block.szCopyright, sizeof block.szCopyright}};
  // The burner's road writes Joliet names whatever the option says, and none can carry a
  // character beyond 16 bits; no disc name carries a control character (the ISO name would keep
  // an ESC or a BEL that Joliet drops).
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  for (const auto& t : kTexts) {
    const std::string text(t.text, strnlen(t.text, t.size));
    // A text passes only if the Joliet conversion returns it unchanged. The control test is
    // separate because that conversion is not relied on to reveal such characters.
    if (pictavo::encoders::TextForJoliet(text) != text || std::any_of(text.begin(), text.end(), control)) {
      verdict.uncarriedField = t.field;
      verdict.uncarried = text.c_str();
      break;
    }
  }
  const std::string label(block.szVolumeLabel, strnlen(block.szVolumeLabel, sizeof block.szVolumeLabel));
  // Filled in even when a text was refused above, so the caller can rely on both results.
  verdict.labelOnDisc = pictavo::encoders::VolumeLabelForImage(label, joliet).c_str();
  return verdict;
}

bool SameFileSystemBlock(const _DISC_FILE_SYSTEM_DATA& a, const _DISC_FILE_SYSTEM_DATA& b) {
  return SameText(a.szCopyright, b.szCopyright, sizeof a.szCopyright) &&
         SameText(a.szPublisher, b.szPublisher, sizeof a.szPublisher) &&
         SameText(a.szVolumeLabel, b.szVolumeLabel, sizeof a.szVolumeLabel) &&
         a.bSaveExtraFiles == b.bSaveExtraFiles && a.bJoliet == b.bJoliet &&
         a.bSaveOriginals == b.bSaveOriginals;
}

bool IsReservedFolderName(const CString& name) {
  for (const char* reserved : kReservedFolders)
    if (name.CompareNoCase(reserved) == 0) return true;
  return false;
}

CString ExtraFilesFolderOrDefault(const CString& folder) {
  // The same name every disc road takes: a project file's name that is no folder name becomes
  // "ExtraFiles" (logged), the disc is not refused for it.
  return CString(ExtraFilesFolderOnDisc(folder).c_str());
}

bool ExtraFilesChanged(const CStringArray& before, const CStringArray& after) {
  // The search below only looks for old paths among the new ones, so an added file would go
  // unnoticed without this count test.
  if (before.GetSize() != after.GetSize()) return true;
  for (INT_PTR i = 0; i < before.GetSize(); ++i) {
    bool found = false;
    for (INT_PTR j = 0; j < after.GetSize() && !found; ++j) found = before[i].Compare(after[j]) == 0;
    if (!found) return true;
  }
  return false;
}

uint64_t TotalFileSize(const CStringArray& paths) {
  uint64_t total = 0;
  for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
    struct stat st {};
    const std::string native = pictavo::path::ToNative(paths[i].View());
    // Folders and other non-regular entries add nothing, just like paths that stat cannot read.
    if (stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += static_cast<uint64_t>(st.st_size);
  }
  return total;
}

CString ExtraFilesTotalText(int nCount, uint64_t nBytes) {
  // Rounds down, so 1,023 bytes show as 0 KB. The value is held to INT_MAX below because the
  // format takes an int.
  const uint64_t kb = nBytes >> 10;
  CString text;
  text.Format(LoadLangFormat(IDS_EXTRA_FILES_TOTAL), nCount,
              static_cast<int>(std::min<uint64_t>(kb, static_cast<uint64_t>(INT_MAX))));
  return text;
}

CString EraseElapsedText(DWORD nElapsedMs) {
  CString text;
  // Minutes are not folded into hours: 3,725,000 ms gives 62 and 5.
  text.Format(LoadLangFormat(IDS_ERASE_ELAPSED), static_cast<int>(nElapsedMs / 60000),
              static_cast<int>((nElapsedMs / 1000) % 60));
  return text;
}

DWORD EraseTimeLimitMs(int nMethod) {
  // Any method other than 0 gets the long limit of 2,400,000 ms; 0 gets 300,000 ms.
  return nMethod != 0 ? 40u * 60u * 1000u : 5u * 60u * 1000u;
}

}  // namespace disc_rules
