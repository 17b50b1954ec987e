#include "modules/xml/MenuEncoder.h"

#include <cstdio>

namespace pictavo::menu {

std::string DvdMenuPagePath(const std::string& folder, int page) {
  char name[32];
  std::snprintf(name, sizeof name, "dvdmenu_%02d.mpg", page);
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}

std::vector<std::string> DvdMenuButtonNames(int albums, bool hasPrevious, bool hasNext) {
  std::vector<std::string> names;
  for (int i = 1; i <= albums; ++i) names.push_back(std::to_string(i));
  if (hasPrevious) names.push_back("prev");
  if (hasNext) names.push_back("next");
  return names;
}

}  // namespace pictavo::menu
