// The background music list Options stores, as the program's next start reads it.
#pragma once

#include <string>
#include <vector>

#include "services/ARRegistry.h"

namespace shelltest {

inline std::vector<std::string> StoredMusic() {
  pictavo::registry::FlushAllHives();
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, TRUE);
  CStringArray list;
  if (!registry->Open("Transition") || !registry->ReadStringArray("BackgroundMusic", list))
    return {"<missing>"};
  std::vector<std::string> items;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) items.push_back(list[i].Str());
  return items;
}

}  // namespace shelltest
