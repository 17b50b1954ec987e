// The project's options record: TV system, cropping, aspect, anti-flicker, photo scaling and the
// disc choices. Callers copy and compare it whole (840 bytes), so every unused byte stays zero.
#pragma once

#include <cstddef>
#include <cstdint>

// The disc's file-system settings, read and written whole by the file-system page and the burn back
// ends (468 bytes). Texts are NUL-terminated; the pages use at most 32, 128 and 37 characters.
struct _DISC_FILE_SYSTEM_DATA {
  char szVolumeLabel[100];
  char szPublisher[256];
  char szCopyright[100];
  int32_t bJoliet;
  int32_t bSaveOriginals;   // copies of the original photos and music go onto the disc
  int32_t bSaveExtraFiles;  // the project's extra files go onto the disc
};
static_assert(sizeof(_DISC_FILE_SYSTEM_DATA) == 468);

struct _PROJECT_OPTIONS_DATA {
  int32_t nTVSystem;  // 1 PAL, 0 NTSC
  int32_t bCropEnable;
  int32_t nCropRatio;         // percent
  int32_t nAspectCorrection;  // 0 none, 1 4:3, 2 16:9
  int32_t bAntiFlicker;
  int32_t nPhotoScaleMode;   // 0 fit, 1 fill
  int32_t bCopySourceFiles;  // copy the photos onto the disc
  int32_t nDriverMode;
  int32_t bShutdownWhenDone;
  int32_t nVCDBurningMode;
  int32_t bUseDVDMenu;
  int32_t nPlaybackMode;  // after an album: 0 back to the menu, 1 next then the menu, 2 next and wrap, 3 repeat
  int32_t bPlaySlideshowAfterMenu;
  _DISC_FILE_SYSTEM_DATA fileSystem;
  int32_t nSpeedIndex;       // index into the recorder page's speed list of the disc format
  int32_t nCopies;           // discs to burn, at least 1 once the recorder page saved it
  int32_t nSimulateWriting;  // 1 write, 0 simulate (2 also counts as simulate)
  int32_t bBurnProof;
  int32_t bOutputBurnDVD;  // burn the output onto a disc
  int32_t bOutputImage;    // also write an image file
  char szImagePath[260];
  int32_t bDeleteIntermediateFiles;  // the disc outputs remove their elementary streams once joined
  // The disc menu: grey-scaled pictures; the five elements shown on every page; each page lasts
  // nMenuDurationSeconds when bMenuDurationFixed, else as long as the menu's music.
  int32_t bGrayMenuImages;
  int32_t bShowMenuTitle;
  int32_t bShowAlbumTitle;
  int32_t bShowAlbumIndex;
  int32_t bShowAlbumThumbnail;
  int32_t bShowPageIndex;
  int32_t bMenuDurationFixed;
  int32_t nMenuDurationSeconds;

  // The values a new project starts with.
  static _PROJECT_OPTIONS_DATA Defaults();
};
static_assert(sizeof(_PROJECT_OPTIONS_DATA) == 840);
static_assert(offsetof(_PROJECT_OPTIONS_DATA, nAspectCorrection) == 12);
static_assert(offsetof(_PROJECT_OPTIONS_DATA, nPhotoScaleMode) == 20);
static_assert(offsetof(_PROJECT_OPTIONS_DATA, bPlaySlideshowAfterMenu) == 48);
static_assert(offsetof(_PROJECT_OPTIONS_DATA, fileSystem) == 52);
