/*
 * Builds the messages for a failed disc image and for a medium that is too small. The image texts
 * take the system's reason from an errno and pick one of three wordings by what the failure left
 * on the disk; each wording comes from the language file, with built-in English as the fallback.
 * The size figures share one megabyte unit, and the rounding direction passed in decides which way
 * a fraction goes.
 */
#include "disc/engines/ImageFailureText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/kernel/SystemInfo.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/NumberText.h"

CString ImageNotWrittenText(int error, const std::string& image, const ImageLeft& left) {
  const std::filesystem::path path(image);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  const std::string name = path.filename().string();
  std::string files;
  for (const std::string& file : left.files)
    files += (files.empty() ? "" : ", ") + std::filesystem::path(file).filename().string();
  // The engines also run where no string table is at hand (their tools and tests): the built-in
  // English then.
  CString text;
  // strerror(0) would read like success in the middle of a failure message, so an unknown error is
  // shown as an I/O error.
  const char* reason = std::strerror(error != 0 ? error : EIO);
  if (!left.kept.empty()) {
    // A translated string must take the same arguments in the same order as the fallback beside
    // it, because one Format call fills either.
    text.Format(LoadLangFormat(IDS_IMAGE_KEPT_UNNAMED,
                               "%s in the folder %s.\nThe finished disc image could not take the name %s; it "
                               "is kept as %s."),
                reason, folder.c_str(), name.c_str(),
                std::filesystem::path(left.kept).filename().string().c_str());
    // A kept image and leftover files can occur together; the leftovers then get a line of their
    // own.
    if (!files.empty()) {
      CString more;
      more.Format(LoadLangFormat(IDS_IMAGE_FILES_NOT_REMOVED, "%s could not be removed."), files.c_str());
      text += "\n" + more;
    }
  } else if (!files.empty()) {
    text.Format(LoadLangFormat(IDS_IMAGE_FILES_LEFT,
                               "%s in the folder %s.\nThe disc image %s could not be written, and what was "
                               "made of it could not be removed: %s."),
                reason, folder.c_str(), name.c_str(), files.c_str());
  } else {
    text.Format(LoadLangFormat(IDS_IMAGE_NOT_WRITTEN,
                               "%s in the folder %s.\nThe disc image %s could not be written; nothing of it "
                               "was kept."),
                reason, folder.c_str(), name.c_str());
  }
  return text;
}

CString ImageMadeAfterBurnFailedText(const std::string& image) {
  CString text;
  text.Format(LoadLangFormat(IDS_DVD_IMAGE_MADE_AFTER_BURN_FAILED,
                             "The disc image file was made all the same:\n\n%s"),
              image.c_str());
  return text;
}

namespace {

// 1,048,577 bytes give 2 rounded up and 1 rounded down.
uint64_t RoundedMegabytes(uint64_t bytes, SizeRounding rounding) {
  return bytes / kMegabyte + (rounding == SizeRounding::kUp && bytes % kMegabyte != 0 ? 1 : 0);
}

}  // namespace

std::string MegabytesText(uint64_t bytes) {
  return GroupedDigits(bytes / kMegabyte);
}

std::string DiscSizeText(uint64_t bytes, SizeRounding rounding) {
  const bool up = rounding == SizeRounding::kUp;
  if (bytes < 10 * kMegabyte) {
    // Adding kMegabyte - 1 makes the integer division round up: 2,000,000 bytes give 20 tenths
    // ("2.0 MB") upwards and 19 ("1.9 MB") downwards.
    const uint64_t tenths = (bytes * 10 + (up ? kMegabyte - 1 : 0)) / kMegabyte;
    // Rounding up can reach 100 tenths just below the limit: 10,485,759 bytes then fall through
    // and read "10 MB".
    if (tenths < 100) {
      char text[16];
      // The decimal mark follows the user's numbers, as the grouping does ("2,9 MB" in German).
      std::snprintf(text, sizeof text, "%d%c%d MB", static_cast<int>(tenths / 10),
                    pictavo::UserDecimalSeparator(), static_cast<int>(tenths % 10));
      return text;
    }
  }
  return GroupedDigits(RoundedMegabytes(bytes, rounding)) + " MB";
}

std::string MediumTooSmallText(uint64_t neededBytes, uint64_t capacityBytes) {
  return "The DVD does not fit on the disc in the recorder: it needs " +
         DiscSizeText(neededBytes, SizeRounding::kUp) + ", and the disc holds " +
         DiscSizeText(capacityBytes, SizeRounding::kDown) +
         ". Another disc of this size fails the same way: use a larger blank disc, or make the project "
         "smaller.";
}
