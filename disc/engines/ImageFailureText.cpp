#include "disc/engines/ImageFailureText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "services/LanguageFile.h"

CString ImageNotWrittenText(int error, const std::string& image) {
  const std::filesystem::path path(image);
  std::string folder = path.parent_path().string();
  if (folder.empty()) folder = ".";
  CString text;
  text.Format(LoadLangString(IDS_IMAGE_NOT_WRITTEN), std::strerror(error != 0 ? error : EIO), folder.c_str(),
              path.filename().string().c_str());
  return text;
}
