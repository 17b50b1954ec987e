#include "disc/engines/ImageFailureText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "services/LanguageFile.h"

CString ImageNotWrittenText(int error, const std::string& image) {
  const std::filesystem::path path(image);
  std::string folder = path.parent_path().string();
  if (folder.empty()) folder = ".";
  // The engines also run where no string table is at hand (their tools and tests): the built-in
  // English then.
  CString format = LoadLangString(IDS_IMAGE_NOT_WRITTEN);
  if (format.IsEmpty())
    format = "%s in the folder %s.\nThe disc image %s could not be written; nothing of it was kept.";
  CString text;
  text.Format(format, std::strerror(error != 0 ? error : EIO), folder.c_str(),
              path.filename().string().c_str());
  return text;
}
