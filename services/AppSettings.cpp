/*
 * Holds the one settings object of the process and moves its values in bulk: from the registry
 * into the sections, from the sections into a project, and out of the registry again. A project
 * receives whatever the sections hold in memory at that moment, so LoadAll has to run first for
 * the user's stored choices to reach it.
 */
#include "services/AppSettings.h"

#include "modules/data/DVDProject.h"
#include "modules/effects/PanZoom.h"
#include "services/ARRegistry.h"

AppSettings* GetAppSettings() {
  static AppSettings settings;
  return &settings;
}

BOOL AppSettings::LoadAll() {
  Transition.Load();
  General.Load();
  Window.Load();
  TextFont.Load();
  SubtitleFont.Load();
  Recorder.Load();
  AVOutputProfile.Load();
  // Comes after Transition.Load so that the stored choice is passed on, not the default.
  CZoomPan::EnableBounce(Transition.ContinueAfterPanZoom);
  return TRUE;
}

BOOL AppSettings::ApplyToProject(CDVDProject* pProject) {
  if (pProject == nullptr) return TRUE;
  pProject->Put_strTempFilePathBase(General.TempFolder);
  // The account's own folder of a base other accounts share.
  CDVDProject::g_m_strAppTempPathBase = pProject->Get_strTempFilePathBase();

  _PROJECT_OPTIONS_DATA* options = pProject->GetOptionsData();
  options->nTVSystem = General.PAL;
  options->bCropEnable = General.CropEnable;
  options->nCropRatio = General.CropRatio;
  pProject->SetAspectCorrection(General.Correction);
  options->bAntiFlicker = General.AntiFlick;
  options->nPhotoScaleMode = General.PhotoScaleMode;
  options->bUseDVDMenu = General.UseDVDMenu;
  options->nPlaybackMode = General.PlaybackMode;
  options->bPlaySlideshowAfterMenu = General.PlaySlideshowAfterPlayingMenu;
  options->nDriverMode = Recorder.DriverMode;
  options->nVCDBurningMode = Recorder.CDWritingMode;

  CStringArray* music = pProject->GetDiscMenuBackgroundMusic();
  // The list is emptied first so that applying the settings to the same project twice does not
  // double its music.
  music->RemoveAll();
  for (INT_PTR i = 0; i < General.MenuBkMusic.GetSize(); ++i) music->Add(General.MenuBkMusic[i]);

  pProject->Put_bDirty(FALSE);
  pProject->Put_bMenuEncodeDirty(TRUE);
  pProject->SetOutputDiscFormat(0);
  return TRUE;
}

BOOL AppSettings::DeleteAll() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  for (const char* key : {"General", "AVOutputProfile", "Settings", "Recent File List", "Recorder",
                          "SubtitleFont", "TextFont", "Transition"})
    registry->DeleteKey(key, FALSE);
  return TRUE;
}
