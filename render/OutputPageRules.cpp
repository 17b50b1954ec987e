/*
 * Places the output page, names the folder an output ends in, estimates its size and judges
 * folders, option texts, video sizes and frame rates. The checks share one convention: an empty
 * string means accepted, and other text is the refusal to show the user. Their wording goes
 * through the language helpers with a built-in English text, so a changed format must keep its
 * placeholders in step with the arguments. The folder check really makes the folder and a scratch
 * file, and TakeOptionText writes into the option it is given.
 */
#include "render/OutputPageRules.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/encoders/EncoderSizes.h"
#include "platform/kernel/OwnFolders.h"
#include "platform/kernel/Path.h"
#include "services/LangFormat.h"
#include "services/LangText.h"

namespace fs = std::filesystem;

namespace output_page {

namespace {

CString WithSeparator(CString folder) {
  // An empty folder stays empty: a separator added here would turn "no folder" into the root "/".
  if (folder.IsEmpty()) return folder;
  const char last = folder[folder.GetLength() - 1];
  if (last != '/' && last != '\\') folder += '/';
  return folder;
}

// The refusals' texts: the user's language, the built-in English where no language file is read.
constexpr UINT IDS_FRAME_RATE_REFUSED = 5211, IDS_VIDEO_SIZE_REFUSED_BY = 5212, IDS_VIDEO_SIZE_REFUSED = 5213,
               IDS_NO_FOLDER = 5214, IDS_NO_PERMISSION = 5215, IDS_READ_ONLY = 5216, IDS_DISK_FULL = 5217,
               IDS_FILE_IN_THE_WAY = 5218;

CString Words(UINT id, const char* english) {
  return LoadLangString(id, english);
}

// A refusal the values are filled into.
CCheckedFormat WordsToFill(UINT id, CFormatText english) {
  return LoadLangFormat(id, english);
}

CString ReasonOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return Words(IDS_NO_PERMISSION, "You have no permission to write there.");
    case EROFS:
      return Words(IDS_READ_ONLY, "The folder is on a read-only file system.");
    case ENOSPC:
      return Words(IDS_DISK_FULL, "The disk is full.");
    // Both codes mean that something other than a folder holds a name the path needs, so they
    // share one text.
    case ENOTDIR:
    case EEXIST:
      return Words(IDS_FILE_IN_THE_WAY, "A file of that name is in the way.");
    default:
      return std::strerror(error);
  }
}

}  // namespace

POINT EmbeddedPagePos(SIZE client, SIZE page) {
  POINT pos{(client.cx - page.cx) / 2, (client.cy - page.cy) / 2};
  if (pos.y > 20) pos.y -= 20;
  // The raise above cannot go below 0, as it needs more than 20; this is for a page taller than
  // the client: 500 against 600 gives -50, then 0.
  pos.y = std::max<LONG>(pos.y, 0);
  return pos;
}

CString OutputFolderOf(int nOutputType, LPCTSTR lpszTempPath, LPCTSTR lpszOutputPath,
                       LPCTSTR lpszGroupFolder) {
  if (nOutputType == DVD_OUTPUT_BLURAY) {
    CString folder;
    folder.Format("%s/Bluray_Folder/", lpszTempPath != nullptr ? lpszTempPath : "");
    return folder;
  }
  CString folder = WithSeparator(lpszOutputPath != nullptr ? lpszOutputPath : "");
  // The output path already ends in a separator here, so an empty group name adds nothing, just as
  // a null one does.
  if (lpszGroupFolder != nullptr) folder = WithSeparator(folder + lpszGroupFolder);
  return folder;
}

CString OutputFolderProblem(LPCTSTR lpszFolder) {
  if (lpszFolder == nullptr || *lpszFolder == '\0') return Words(IDS_NO_FOLDER, "No folder is given.");
  const std::string native = pictavo::path::ToNative(lpszFolder);
  std::error_code ec;
  if (!pictavo::kernel::MakeUserFolders(native, ec)) return ReasonOf(ec.value());
  // Making a folder succeeds on folders we may not write into: only a file written proves it.
  std::string probe = (fs::path(native) / ".pictavo-write-XXXXXX").string();
  // mkstemp picks a name no file has and writes it over the X's in probe, so an existing file is
  // never touched and unlink below gets the real name.
  const int fd = mkstemp(probe.data());
  if (fd < 0) return ReasonOf(errno);
  close(fd);
  unlink(probe.c_str());
  return CString();
}

ULONGLONG ExpectedOutputBytes(ULONGLONG seconds, int videoKbps, int audioKbps) {
  const ULONGLONG kbps =
      static_cast<ULONGLONG>(std::max(0, videoKbps)) + static_cast<ULONGLONG>(std::max(0, audioKbps));
  // The division by 8 turns bits into bytes and comes after the products, so little is lost to
  // truncation: 60 * 2128 * 1000 / 8 is 15 960 000, and 11 / 10 of that is 17 556 000.
  return seconds * kbps * 1000 / 8 * 11 / 10;
}

BOOL TakeOptionText(_AV_OUTPUT_OPTION& option, const CString& strText) {
  if (strText.CompareNoCase(option.strValue) == 0) return FALSE;
  CString value = strText;
  value.Trim();
  if (option.nMaxLength > 0 && value.GetLength() > option.nMaxLength) {
    // The limit counts bytes, and UTF-8 continuation bytes have the form 10xxxxxx. With a limit of
    // 4, "abcé" takes 5 bytes and value[4] is the second byte of "é", so cut steps back to 3 and
    // "abc" is kept.
    int cut = option.nMaxLength;
    // Never leave half a character behind.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    value = value.Left(cut);
  }
  option.strValue = value;
  return TRUE;
}

CString FrameRateProblem(const CString& strText, char decimal, CString* normalized) {
  constexpr double kFastest = 1000.0;
  std::string text(strText.View());
  const size_t first = text.find_first_not_of(' ');
  text =
      first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  // The user's separator is replaced only when no point was typed. "1.234,5" therefore keeps its
  // comma and is refused, rather than read as some other number.
  if (decimal != '.' && text.find('.') == std::string::npos)
    std::replace(text.begin(), text.end(), decimal, '.');
  // Anything else that is no digit, a comma where it is no decimal separator included, refuses.
  // Digits with at most one point, and a value the encoder is given: "29.97", "25", ".5".
  const bool digits =
      !text.empty() && std::count(text.begin(), text.end(), '.') <= 1 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
  // A lone "." passes the digit test, but strtod finds no number in it and gives 0, which the test
  // below refuses.
  const double rate = digits ? std::strtod(text.c_str(), nullptr) : 0.0;
  if (digits && rate > 0.0 && rate <= kFastest) {
    if (normalized != nullptr) *normalized = CString(text.c_str());
    return CString();
  }
  CString problem;
  problem.Format(
      WordsToFill(IDS_FRAME_RATE_REFUSED,
                  "The frame rate \"%s\" cannot be used. Type the frames per second as a number above 0 "
                  "and up to %d, as in 25 or 29%c97."),
      strText.GetString(), static_cast<int>(kFastest), decimal);
  return problem;
}

CString VideoSizeProblem(const CString& strText, LPCTSTR lpszCodec) {
  constexpr int kSmallest = 16, kLargest = 8192;
  const auto side = [](std::string_view digits, int& value) {
    // Five digits at most keep the sum far from overflowing an int; the range is checked once the
    // whole number is read.
    if (digits.empty() || digits.size() > 5) return false;
    value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return value >= kSmallest && value <= kLargest;
  };
  const std::string_view text = strText.View();
  // The split is at the first "x", so a second one lands in the height and is refused there, as in
  // "16x16x16".
  const size_t x = text.find_first_of("xX");
  int width = 0, height = 0;
  CString problem;
  if (x != std::string_view::npos && side(text.substr(0, x), width) && side(text.substr(x + 1), height)) {
    // The encoder is asked about the rounded size, 1278x719 becoming 1280x720. Rounding cannot
    // leave the range checked before it, since 16 and 8192 are themselves multiples of 4 and of 2.
    const std::string refused = pictavo::encoders::EncoderSizeProblem(lpszCodec != nullptr ? lpszCodec : "",
                                                                      (width + 3) & ~3, (height + 1) & ~1);
    if (refused.empty()) return CString();
    problem.Format(WordsToFill(IDS_VIDEO_SIZE_REFUSED_BY, "The video size \"%s\" cannot be used. %s"),
                   strText.GetString(), refused.c_str());
    return problem;
  }
  problem.Format(
      WordsToFill(IDS_VIDEO_SIZE_REFUSED,
                  "The video size \"%s\" cannot be used. Type a width and a height from %d to %d pixels, "
                  "as in 1280x720."),
      strText.GetString(), kSmallest, kLargest);
  return problem;
}

}  // namespace output_page
