/*
 * Holds the "Transition" section in memory and moves it between the registry and a new album. The
 * constructor fills every member from a throwaway album, so an object is usable before Load, which
 * then overlays the stored values. Save writes the whole section, while the smaller save methods
 * write one or two values and leave the rest of the section as stored. ApplyToAlbum copies the
 * members into an album, and ValidateTransitionSubset prunes the transition names against the data
 * model.
 */
#include "services/TransitionSettings.h"

#include <cstdlib>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Time.h"
#include "services/ARRegistry.h"
#include "services/SettingsSupport.h"

namespace {
constexpr char kSection[] = "Transition";
}  // namespace

CTransitionSettings::CTransitionSettings() {
  SetDefaults();
}

void CTransitionSettings::SetDefaults() {
  // The album is built on a project that lives only for this call, so the defaults follow whatever
  // a fresh album reports and no open project is touched. The members assigned constants below
  // have no album value read for them.
  CDVDProject project;
  CDVDAlbumImage album(&project);
  TransitionName.RemoveAll();
  BackgroundMusic.RemoveAll();
  BackgroundMusic.Add(settings::DefaultMusicPath());
  DurationOne = static_cast<DWORD>(album.Get_nOneDuration(-1));
  DurationTwo = static_cast<DWORD>(album.Get_nTwoDuration(-1));
  BackgroundColor = album.Get_clrBackground();
  DurationType = album.Get_dwTransDurationType();
  AutoPanZoom = album.Get_bAutoPanZoom();
  PlayOverCurrentSong = 0;
  MusicFadeInOut = album.Get_bMusicFadeInOut();
  MusicRandOrder = 1;
  ShowTooltips = 1;
  EmptySubsetIsValid = 0;
  ShowTransSubsetInList = 0;
  ContinueAfterPanZoom = 1;
}

BOOL CTransitionSettings::Load() {
  // Constructing this object runs SetDefaults, which gives a fallback for each value independent
  // of what this object holds at the moment.
  const CTransitionSettings defaults;
  CStringArray music;
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, TRUE);
  if (registry->Open(kSection)) {
    registry->ReadDwordOr("DurationOne", DurationOne, defaults.DurationOne);
    registry->ReadDwordOr("DurationTwo", DurationTwo, defaults.DurationTwo);
    registry->ReadDwordOr("BackgroundColor", BackgroundColor, defaults.BackgroundColor);
    registry->ReadDwordOr("DurationType", DurationType, defaults.DurationType);
    registry->ReadIntOr("AutoPanZoom", AutoPanZoom, defaults.AutoPanZoom);
    registry->ReadIntOr("MusicFadeInOut", MusicFadeInOut, defaults.MusicFadeInOut);
    registry->ReadIntOr("MusicRandOrder", MusicRandOrder, defaults.MusicRandOrder);
    registry->ReadIntOr("ShowTooltips", ShowTooltips, defaults.ShowTooltips);
    registry->ReadIntOr("EmptySubsetIsValid", EmptySubsetIsValid, defaults.EmptySubsetIsValid);
    registry->ReadIntOr("ShowTransSubsetInList", ShowTransSubsetInList, defaults.ShowTransSubsetInList);
    registry->ReadIntOr("ContinueAfterPanZoom", ContinueAfterPanZoom, defaults.ContinueAfterPanZoom);
    // A damaged list reads as empty, never as the part before the damage.
    if (!registry->ReadStringArray("BackgroundMusic", music)) music.RemoveAll();
    // An empty stored list counts as no list, so saving without music brings the default track
    // back on the next Load.
    if (music.IsEmpty()) music.Add(settings::DefaultMusicPath());
    if (!registry->ReadStringArray("TransitionName", TransitionName)) TransitionName.RemoveAll();
  } else {
    music.Add(settings::DefaultMusicPath());
    // Save writes the member and not the local list, so the default must be in BackgroundMusic
    // before the call below.
    BackgroundMusic.RemoveAll();
    BackgroundMusic.Add(settings::DefaultMusicPath());
    Save();
  }
  // Filtering comes after the Save above and goes from the local list into the member, so a file
  // that is missing now stays in the registry until the next full Save.
  settings::KeepPlayableMusic(music, BackgroundMusic);
  return TRUE;
}

BOOL CTransitionSettings::Save() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  // TRUE is returned even when the section does not open; nothing is written then.
  if (!settings::OpenSectionForWrite(*registry, kSection)) return TRUE;
  registry->WriteDword("DurationOne", DurationOne);
  registry->WriteDword("DurationTwo", DurationTwo);
  registry->WriteDword("BackgroundColor", BackgroundColor);
  registry->WriteDword("DurationType", DurationType);
  registry->WriteInt("AutoPanZoom", AutoPanZoom);
  registry->WriteInt("PlayOverCurrentSong", PlayOverCurrentSong);
  registry->WriteStringArray("BackgroundMusic", BackgroundMusic);
  registry->WriteStringArray("TransitionName", TransitionName);
  registry->WriteInt("MusicFadeInOut", MusicFadeInOut);
  registry->WriteInt("MusicRandOrder", MusicRandOrder);
  registry->WriteInt("ShowTooltips", ShowTooltips);
  registry->WriteInt("EmptySubsetIsValid", EmptySubsetIsValid);
  registry->WriteInt("ShowTransSubsetInList", ShowTransSubsetInList);
  registry->WriteInt("ContinueAfterPanZoom", ContinueAfterPanZoom);
  return TRUE;
}

BOOL CTransitionSettings::SaveTransitionSubset() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (!settings::OpenSectionForWrite(*registry, kSection)) return TRUE;
  registry->WriteStringArray("TransitionName", TransitionName);
  registry->WriteInt("EmptySubsetIsValid", EmptySubsetIsValid);
  return TRUE;
}

BOOL CTransitionSettings::SaveShowTooltips() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (settings::OpenSectionForWrite(*registry, kSection)) registry->WriteInt("ShowTooltips", ShowTooltips);
  return TRUE;
}

BOOL CTransitionSettings::SaveShowTransSubsetInList() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (settings::OpenSectionForWrite(*registry, kSection))
    registry->WriteInt("ShowTransSubsetInList", ShowTransSubsetInList);
  return TRUE;
}

void CTransitionSettings::ApplyToAlbum(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr) return;
  pAlbum->Set_nOneDuration(-1, static_cast<int>(DurationOne));
  pAlbum->Set_nTwoDuration(-1, static_cast<int>(DurationTwo));
  pAlbum->Set_clrBackground(BackgroundColor);
  pAlbum->Set_dwTransDurationType(DurationType);
  pAlbum->Set_bAutoPanZoom(AutoPanZoom);
  pAlbum->Set_bMusicFadeInOut(MusicFadeInOut);
  // The default goes into the member itself, so a later Save stores it too.
  if (BackgroundMusic.IsEmpty()) BackgroundMusic.Add(settings::DefaultMusicPath());

  CStringArray order;
  if (MusicRandOrder) {
    CStringArray left;
    left.Copy(BackgroundMusic);
    std::srand(GetTickCount());
    // Draws without replacement, so each entry is added exactly once and BackgroundMusic keeps its
    // own order. With A, B, C, a pick of 1 takes B and leaves A, C; a pick of 0 then takes A, and
    // C comes last.
    while (!left.IsEmpty()) {
      const INT_PTR pick = std::rand() % left.GetSize();
      order.Add(left[pick]);
      left.RemoveAt(pick);
    }
  } else {
    order.Copy(BackgroundMusic);
  }
  for (INT_PTR i = 0; i < order.GetSize(); ++i) pAlbum->AddBackgroundMusic(order[i]);
}

void CTransitionSettings::ValidateTransitionSubset() {
  // Taken before the list is replaced, because a subset that was empty from the start keeps its
  // EmptySubsetIsValid flag; only one emptied here has it cleared.
  const bool hadEntries = !TransitionName.IsEmpty();
  CStringArray known;
  for (INT_PTR i = 0; i < TransitionName.GetSize(); ++i)
    if (CDVDImage::GetTransID(TransitionName[i], 1) != -1) known.Add(TransitionName[i]);
  TransitionName.Copy(known);
  if (hadEntries && TransitionName.IsEmpty()) EmptySubsetIsValid = 0;
}
