// The StarBurn DVD back end: disc image trees of a DVD folder (the library's DVD-Video tree, or an
// ISO 9660 tree built node by node that also carries original photos, music and extra files),
// burning a tree on the drive list's selected drive, progress to the encode dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/CString.h"

#include "platform/base/WinTypes.h"

class CDiscDriveList;

// Posted to the encode dialog's window while a StarBurn write runs (lParam 0).
enum : UINT {
  WM_STARBURN_NOTIFY = 0x1788,  // + 0..4, 6, 7 phases; + 8 percent in wParam
};

extern int g_bStarBurnIsoTree;
// The file nodes of the last ISO 9660 file tree, in the order they were made.
class CPtrList;
extern CPtrList g_starBurnFileNodes;

// What the back end takes from the program's settings and windows; the burn page sets it before a
// DVD job (the engines sit below the program's settings).
struct StarBurnDvdSettings {
  int paddingDvd = 0;        // Recorder PaddingDVD
  CString defaultMusicPath;  // GetDefaultMusicPath: never copied as an original
  CString blankImagePath;    // GetBlankImagePath: never copied as an original
  // Shows the track-information failure ("Error", stop icon, owned by the main window).
  std::function<void(const char*)> showError;
};
void SetStarBurnDvdSettings(const StarBurnDvdSettings& settings);
const StarBurnDvdSettings& GetStarBurnDvdSettings();

// What the back end needs of the encode dialog (`CEncodeDlg` implements it).
class IStarBurnBurnDialog {
 public:
  virtual ~IStarBurnBurnDialog() = default;
  virtual HWND GetStarBurnWindow() = 0;
  virtual CDiscDriveList* GetStarBurnDriveList() = 0;
};

void* BuildDVDImageTree(const char* dvdFolder);
void* BuildIsoFileTree(const char* dvdFolder);
int AddFileNode(void* parent, const char* name, const char* path, ULONG& counter);
// The tree's size against the free space of the medium, when a burn found the medium too small.
struct StarBurnMediumShortage {
  uint64_t neededBytes = 0;
  uint64_t capacityBytes = 0;
};
// The status of a burn that did not start because the tree does not fit on the medium.
constexpr ULONG kStarBurnMediumTooSmall = 0x7E;
// 0 success, else the library's status (31 when nothing ran), or kStarBurnMediumTooSmall, with
// both sizes in `shortage`, when the medium cannot take the tree (nothing is written then).
ULONG BurnDVDStarBurn(const char* dvdFolder, IStarBurnBurnDialog* dialog, void* tree);
ULONG BurnDVDStarBurn(const char* dvdFolder, IStarBurnBurnDialog* dialog, void* tree,
                      StarBurnMediumShortage* shortage);
// What a burn tells besides its status. The job's cancel event stops the write within seconds.
struct StarBurnBurnReport {
  const char* imagePath = nullptr;  // in: also keep the burned stream as this image file
  StarBurnMediumShortage shortage;  // when the status is kStarBurnMediumTooSmall
  std::string reason;               // a failed write's reason (the recorder program's words)
  int exception = 0;                // the failed call's STARBURN_EXCEPTION_*, 0 when none failed
  bool imageMade = false;           // the image beside was made whole (also when the drive failed)
  std::string imageMadePath;        // and where it was put (its name may have taken a number)
  int imageError = 0;               // else the system's error
};
ULONG BurnDVDStarBurn(const char* dvdFolder, IStarBurnBurnDialog* dialog, void* tree,
                      StarBurnBurnReport* report);
void FreeIsoFileTree();
// Frees whichever tree the last build made (4006/4001 or 14001).
void FreeDVDImageTree(void* tree);
void OnStarBurnProgress(ULONG event, void* context, void* total, void* done);
// DVD write speed in kB/s for a disc type (3031) and the options' speed index.
ULONG StarBurnDvdSpeed(ULONG discType, int speedIndex, ULONG highestWriteSpeed);
