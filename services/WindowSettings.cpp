/*
 * Moves the window settings between their fields and registry values of the same names in one
 * section. Load starts from a fresh set of defaults, reads each value over it, then judges the
 * placement as a whole and the two panel sizes one by one. The save methods write the fields as
 * they stand, so the limits are applied only when loading. They return TRUE even when the section
 * cannot be opened for writing, so the result does not tell a caller that anything was stored.
 */
#include "services/WindowSettings.h"

#include "services/ARRegistry.h"
#include "services/SettingsSupport.h"

namespace {

constexpr char kSection[] = "Settings";
constexpr int kDefaultExploreBarHeight = 148;
constexpr int kMinimumExploreBarHeight = 100;
constexpr int kMinimumShellTreeWidth = 270;
// A window edge this far off the screen's top or left is not a place to show a window.
constexpr int kOffScreen = -10;

}  // namespace

CWindowSettings::CWindowSettings() {
  SetDefaults();
}

void CWindowSettings::SetDefaults() {
  Maximized = 1;
  X = 0;
  Y = 0;
  Width = 1024;
  Height = 768;
  ExploreBarHeight = kDefaultExploreBarHeight;
  ShellTreeWidth = kMinimumShellTreeWidth;
  LastFolder = settings::UserDocumentsFolder();
  HideFullScreenPreviewMessage = 0;
  FileListSortType = 0;
}

BOOL CWindowSettings::Load() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, TRUE);
  if (!registry->Open(kSection)) return TRUE;
  // Kept as a separate object because the readers overwrite the field they are given, and the
  // default folder must survive the clearing of LastFolder.
  const CWindowSettings defaults;
  *this = defaults;
  registry->ReadIntOr("HideFullScreenPreviewMessage", HideFullScreenPreviewMessage,
                      defaults.HideFullScreenPreviewMessage);
  registry->ReadIntOr("Maximized", Maximized, defaults.Maximized);
  registry->ReadIntOr("X", X, defaults.X);
  registry->ReadIntOr("Y", Y, defaults.Y);
  registry->ReadIntOr("Width", Width, defaults.Width);
  registry->ReadIntOr("Height", Height, defaults.Height);
  registry->ReadIntOr("ExploreBarHeight", ExploreBarHeight, defaults.ExploreBarHeight);
  registry->ReadIntOr("ShellTreeWidth", ShellTreeWidth, defaults.ShellTreeWidth);
  registry->ReadStringOr("LastFolder", LastFolder, defaults.LastFolder);

  // A maximized window needs no rectangle; any other one needs a usable one.
  const bool usable = Maximized != 0 || (X > kOffScreen && Y > kOffScreen && Width > 0 && Height > 0);
  // With Maximized 0, an X of -9 is still accepted and -10 is not. The reset also sets Maximized
  // to 1, so a rejected rectangle ends as a maximized window.
  if (!usable) {
    // Copied first, since the reset would replace the user's folder; an empty one gives way to the
    // default.
    const CString storedFolder = LastFolder;
    *this = defaults;
    if (!storedFolder.IsEmpty()) LastFolder = storedFolder;
  }
  // Read after the reset so that a rejected placement does not wipe the stored sort order.
  registry->ReadIntOr("FileListSortType", FileListSortType, defaults.FileListSortType);
  // The height falls back to a default above its minimum: 99 becomes 148, while 100 stays.
  if (ExploreBarHeight < kMinimumExploreBarHeight) ExploreBarHeight = kDefaultExploreBarHeight;
  if (ShellTreeWidth < kMinimumShellTreeWidth) ShellTreeWidth = kMinimumShellTreeWidth;
  return TRUE;
}

BOOL CWindowSettings::Save() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (!settings::OpenSectionForWrite(*registry, kSection)) return TRUE;
  registry->WriteInt("HideFullScreenPreviewMessage", HideFullScreenPreviewMessage);
  registry->WriteInt("Maximized", Maximized);
  registry->WriteInt("X", X);
  registry->WriteInt("Y", Y);
  registry->WriteInt("Width", Width);
  registry->WriteInt("Height", Height);
  registry->WriteInt("ExploreBarHeight", ExploreBarHeight);
  registry->WriteInt("ShellTreeWidth", ShellTreeWidth);
  registry->WriteString("LastFolder", LastFolder);
  registry->WriteInt("FileListSortType", FileListSortType);
  return TRUE;
}

// Writes this one value alone, leaving the stored placement and panel sizes as they were last
// saved.
BOOL CWindowSettings::SaveHideFullScreenPreviewMessage() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (settings::OpenSectionForWrite(*registry, kSection))
    registry->WriteInt("HideFullScreenPreviewMessage", HideFullScreenPreviewMessage);
  return TRUE;
}
