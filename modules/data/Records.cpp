/*
 * Fills the starting project options and answers small questions about a photo's colour and
 * pan-zoom settings, each result computed from the record alone.
 */
#include <cmath>
#include <cstring>

#include "modules/data/PhotoParams.h"
#include "modules/data/ProjectOptions.h"

_PROJECT_OPTIONS_DATA _PROJECT_OPTIONS_DATA::Defaults() {
  _PROJECT_OPTIONS_DATA options;
  // Clears the whole record first, so a field without a line below starts at zero; this holds only
  // while the struct stays trivially copyable.
  std::memset(&options, 0, sizeof options);
  options.nTVSystem = 0;
  options.bCropEnable = 0;
  options.nCropRatio = 5;
  options.nAspectCorrection = 2;  // most screens today are 16:9
  options.bAntiFlicker = 0;
  options.nPhotoScaleMode = 0;
  options.bUseDVDMenu = 1;
  options.nPlaybackMode = 2;
  options.bPlaySlideshowAfterMenu = 1;
  options.fileSystem.bJoliet = 1;
  options.nCopies = 1;
  options.nSimulateWriting = 1;
  options.bOutputBurnDVD = 1;
  options.bDeleteIntermediateFiles = 1;
  options.bShowMenuTitle = 1;
  options.bShowAlbumTitle = 1;
  options.bShowAlbumIndex = 1;
  options.bShowAlbumThumbnail = 1;
  options.bShowPageIndex = 1;
  options.bMenuDurationFixed = 1;
  options.nMenuDurationSeconds = 30;
  return options;
}

bool _tagPhotoIntensityParam::IsEqual(const _tagPhotoIntensityParam& other) const {
  return nBrightness == other.nBrightness && nContrast == other.nContrast && nGamma == other.nGamma &&
         nCyanRed == other.nCyanRed && nMagentaGreen == other.nMagentaGreen &&
         nYellowBlue == other.nYellowBlue;
}

bool _tagPhotoIntensityParam::IsDefaultValue() const {
  return IsEqual(_tagPhotoIntensityParam{});
}

double _tagPhotoIntensityParam::GammaFactor() const {
  // Neutral gamma gives 10^0 = 1; 50 steps above it gives 10, and 50 below gives 0.1.
  return std::pow(10.0, (nGamma - kNeutralGamma) / 50.0);
}

int _tagPhotoPanZoomSaveParam::GetPanZoomPresetIndex() const {
  // The comparison is exact and needs both ends at rest: a photo held at zoom 120 from start to
  // end doesn't move, yet gives -2.
  const bool still = fStartPanX == 0 && fStartPanY == 0 && fStartZoom == 100 && fStartRotate == 0 &&
                     fEndPanX == 0 && fEndPanY == 0 && fEndZoom == 100 && fEndRotate == 0;
  return still ? 0 : -2;
}
