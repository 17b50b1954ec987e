// The names of the places the shell makes up itself, which no folder on the disk carries: the
// desktop, Computer, Network, the home folder and the root file system's drive. Every folder tree
// and folder dialog shows them. They are English until the program hands the names of its own
// language (and again after the user switches languages). Any thread.
#pragma once

#include <string>

namespace pictavo::shell {

struct PlaceNames {
  std::string desktop = "Desktop";
  std::string computer = "Computer";
  std::string network = "Network";
  std::string home = "Home";
  std::string fileSystem = "File System";  // the drive "/" shows as "<fileSystem> (/)"
};

// Names shown from now on; a name left empty keeps the English one.
void SetPlaceNames(const PlaceNames& names);
PlaceNames GetPlaceNames();

}  // namespace pictavo::shell
