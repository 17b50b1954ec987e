#include "disc/engines/ImageFailureText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/NumberText.h"

CString ImageNotWrittenText(int error, const std::string& image) {
  const std::filesystem::path path(image);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  // The engines also run where no string table is at hand (their tools and tests): the built-in
  // English then.
  CString format = LoadLangFormat(IDS_IMAGE_NOT_WRITTEN);
  if (format.IsEmpty())
    format = "%s in the folder %s.\nThe disc image %s could not be written; nothing of it was kept.";
  CString text;
  text.Format(format, std::strerror(error != 0 ? error : EIO), folder.c_str(),
              path.filename().string().c_str());
  return text;
}

std::string MegabytesText(uint64_t bytes) {
  return GroupedDigits(bytes / kMegabyte);
}

std::string MediumTooSmallText(uint64_t neededBytes, uint64_t capacityBytes) {
  return "The DVD does not fit on the disc in the recorder: it needs " +
         MegabytesText(neededBytes + kMegabyte - 1) + " MB, and the disc holds " +
         MegabytesText(capacityBytes) +
         " MB. Another disc of this size fails the same way: use a larger blank disc, or make the project "
         "smaller.";
}
