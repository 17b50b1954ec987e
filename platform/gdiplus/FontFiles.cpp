#include "platform/gdiplus/FontFiles.h"

#include <fontconfig/fontconfig.h>

#include "platform/base/PlainFile.h"

namespace pictavo::gdiplus {

std::string FamilyOfFontFile(const std::string& path) {
  // fontconfig opens the file with a blocking open: a named pipe would hold it for ever.
  PlainFileRefusal refusal;
  if (!CheckNamedFile(path, refusal, kFontFileLimit)) return {};
  int count = 0;
  FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  if (!face) return {};
  FcChar8* family = nullptr;
  std::string name;
  if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch && family)
    name = reinterpret_cast<const char*>(family);
  FcPatternDestroy(face);
  return name;
}

}  // namespace pictavo::gdiplus
