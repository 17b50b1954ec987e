/*
 * Loads, repairs and saves the general preferences. Load starts from a full set of defaults,
 * overlays what the registry has, writes the section when it or its music list cannot be read, and
 * only then corrects the music and the temporary folder in memory. Because the corrections come
 * after the write, stored choices survive a drive or file that is absent for one run, until a
 * later save writes the corrected values.
 */
#include "services/GeneralSettings.h"

#include <unistd.h>

#include <string>

#include "modules/data/DVDProject.h"
#include "modules/data/RunFolder.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "services/ARRegistry.h"
#include "services/SettingsSupport.h"

namespace {

constexpr char kSection[] = "General";

// The drive type of the mount point that holds the folder.
UINT DriveTypeOfFolder(const CString& folder) {
  std::string path = pictavo::path::ToNative(folder.View());
  for (;;) {
    const UINT type = GetDriveTypeA(path.c_str());
    if (type != DRIVE_NO_ROOT_DIR) return type;
    const std::string parent(pictavo::path::Folder(pictavo::path::WithoutTrailingSeparator(path)));
    // At the top the parent is empty or the path itself, and without this test the loop would not
    // end there. Load takes DRIVE_UNKNOWN as a reason to restore the default folder.
    if (parent.empty() || parent == path) return DRIVE_UNKNOWN;
    path = parent;
  }
}

}  // namespace

CGeneralSettings::CGeneralSettings() {
  SetDefaults();
}

CGeneralSettings& CGeneralSettings::operator=(const CGeneralSettings& other) {
  // Assigning an object to itself would otherwise empty the music list below before copying from
  // it.
  if (this == &other) return *this;
  TempFolder = other.TempFolder;
  PlaybackMode = other.PlaybackMode;
  UseDVDMenu = other.UseDVDMenu;
  PlaySlideshowAfterPlayingMenu = other.PlaySlideshowAfterPlayingMenu;
  TVSafeAreaRatio = other.TVSafeAreaRatio;
  PAL = other.PAL;
  CropEnable = other.CropEnable;
  CropRatio = other.CropRatio;
  Correction = other.Correction;
  AntiFlick = other.AntiFlick;
  PhotoScaleMode = other.PhotoScaleMode;
  MenuBkMusic.RemoveAll();
  for (INT_PTR i = 0; i < other.MenuBkMusic.GetSize(); ++i) MenuBkMusic.Add(other.MenuBkMusic[i]);
  return *this;
}

CString CGeneralSettings::DefaultTempFolder() {
  const CString documents = settings::UserDocumentsFolder();
  if (!documents.IsEmpty()) return CString(pictavo::path::Join(documents.View(), "Talvane Pictavo"));
  // No home at all: the system's temporary folder, one folder per account. Never the program's
  // own folder, which other accounts use too and which may not be writable. Another account may
  // have made this name first: the folder is judged where it is taken as the base.
  std::string temp(GetTempPath(0, nullptr) + 1, '\0');
  temp.resize(GetTempPath(static_cast<DWORD>(temp.size()), temp.data()));
  return CString(pictavo::path::Join(temp, "Talvane Pictavo-" + std::to_string(::geteuid())));
}

void CGeneralSettings::SetDefaults() {
  // A new project supplies the TV, crop and scaling defaults, so the preferences and an untouched
  // project start out alike.
  const CDVDProject project;
  const _PROJECT_OPTIONS_DATA* options = project.GetOptionsData();
  TempFolder = DefaultTempFolder();
  PlaybackMode = 2;
  UseDVDMenu = 1;
  PlaySlideshowAfterPlayingMenu = 1;
  TVSafeAreaRatio = 15;
  PAL = options->nTVSystem;
  CropEnable = options->bCropEnable;
  CropRatio = options->nCropRatio;
  Correction = options->nAspectCorrection;
  AntiFlick = options->bAntiFlicker;
  PhotoScaleMode = options->nPhotoScaleMode;
  MenuBkMusic.RemoveAll();
  MenuBkMusic.Add(settings::DefaultMusicPath());
}

BOOL CGeneralSettings::Load() {
  const CGeneralSettings defaults;
  *this = defaults;
  CStringArray music;
  // Stays true when the section does not open; when it does, the music list alone decides.
  bool writeDefaults = true;
  {
    // The inner block ends this creator's lifetime before Save makes its own for writing.
    CARRegistrySP creator;
    CARRegistry* registry = creator.Create(FALSE, TRUE);
    if (registry->Open(kSection)) {
      registry->ReadStringOr("TempFolder", TempFolder, defaults.TempFolder);
      registry->ReadIntOr("PlaybackMode", PlaybackMode, defaults.PlaybackMode);
      registry->ReadIntOr("UseDVDMenu", UseDVDMenu, defaults.UseDVDMenu);
      registry->ReadIntOr("PlaySlideshowAfterPlayingMenu", PlaySlideshowAfterPlayingMenu,
                          defaults.PlaySlideshowAfterPlayingMenu);
      registry->ReadIntOr("TVSafeAreaRatio", TVSafeAreaRatio, defaults.TVSafeAreaRatio);
      registry->ReadIntOr("PAL", PAL, defaults.PAL);
      registry->ReadIntOr("CropEnable", CropEnable, defaults.CropEnable);
      registry->ReadIntOr("CropRatio", CropRatio, defaults.CropRatio);
      registry->ReadIntOr("Correction", Correction, defaults.Correction);
      registry->ReadIntOr("AntiFlick", AntiFlick, defaults.AntiFlick);
      registry->ReadIntOr("PhotoScaleMode", PhotoScaleMode, defaults.PhotoScaleMode);
      writeDefaults = !registry->ReadStringArray("MenuBkMusic", music);
    }
  }
  if (writeDefaults) {
    music.RemoveAll();
    music.Add(settings::DefaultMusicPath());
    MenuBkMusic.RemoveAll();
    MenuBkMusic.Add(settings::DefaultMusicPath());
    // Save writes every field, including those just read, so an unreadable music list costs none
    // of the other stored values.
    Save();
  }
  settings::KeepPlayableMusic(music, MenuBkMusic);

  // A folder on a disc or a removable drive would not be there next time.
  const UINT drive = DriveTypeOfFolder(TempFolder);
  if (drive == DRIVE_UNKNOWN || drive == DRIVE_REMOVABLE || drive == DRIVE_CDROM)
    TempFolder = defaults.TempFolder;
  // Made the user's alone (mode 0700) when missing; whether one that is there may be used is
  // judged where the base is taken (AccountFolderIn).
  pictavo::data::MakeProgramFolderPrivate(TempFolder.Str());
  return TRUE;
}

// TRUE is returned even when the section does not open, so it does not tell a caller that the
// values were written.
BOOL CGeneralSettings::Save() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (!settings::OpenSectionForWrite(*registry, kSection)) return TRUE;
  registry->WriteString("TempFolder", TempFolder);
  registry->WriteInt("PlaybackMode", PlaybackMode);
  registry->WriteInt("UseDVDMenu", UseDVDMenu);
  registry->WriteInt("PlaySlideshowAfterPlayingMenu", PlaySlideshowAfterPlayingMenu);
  registry->WriteInt("TVSafeAreaRatio", TVSafeAreaRatio);
  registry->WriteInt("PAL", PAL);
  registry->WriteInt("CropEnable", CropEnable);
  registry->WriteInt("CropRatio", CropRatio);
  registry->WriteInt("Correction", Correction);
  registry->WriteInt("AntiFlick", AntiFlick);
  registry->WriteInt("PhotoScaleMode", PhotoScaleMode);
  registry->WriteStringArray("MenuBkMusic", MenuBkMusic);
  return TRUE;
}

// Writes one value, so changes to other fields that are still only in memory stay unsaved;
// SavePhotoScaleMode and SaveCorrection work the same way.
BOOL CGeneralSettings::SaveMenuBkMusic() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (settings::OpenSectionForWrite(*registry, kSection))
    registry->WriteStringArray("MenuBkMusic", MenuBkMusic);
  return TRUE;
}

BOOL CGeneralSettings::SavePhotoScaleMode() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (settings::OpenSectionForWrite(*registry, kSection))
    registry->WriteInt("PhotoScaleMode", PhotoScaleMode);
  return TRUE;
}

BOOL CGeneralSettings::SaveCorrection() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (settings::OpenSectionForWrite(*registry, kSection)) registry->WriteInt("Correction", Correction);
  return TRUE;
}
