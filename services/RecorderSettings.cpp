/*
 * Moves the disc-writing choices and the output folder between member fields and two named
 * settings sections. Each load or save creates its own CARRegistry through a local CARRegistrySP,
 * opens one section and exchanges values by name. All of them return TRUE even when the section
 * can't be opened, so the result tells a caller nothing about success.
 */
#include "services/RecorderSettings.h"

#include "services/ARRegistry.h"
#include "services/SettingsSupport.h"

namespace {

constexpr char kRecorderSection[] = "Recorder";
constexpr char kOutputSection[] = "AVOutputProfile";

struct RecorderValue {
  const char* name;
  int CRecorderSettings::*field;
};

// Load and Save both walk this table, so a row added here is read and written alike. Changing a
// name leaves the value stored under the old one unread.
constexpr RecorderValue kRecorderValues[] = {
    {"DriverMode", &CRecorderSettings::DriverMode},
    {"CDWritingMode", &CRecorderSettings::CDWritingMode},
    {"bInterBurningEngine", &CRecorderSettings::bInterBurningEngine},
    {"nCurrentNeroDrive", &CRecorderSettings::nCurrentNeroDrive},
    {"nTalvaneBurningEngine", &CRecorderSettings::nTalvaneBurningEngine},
    {"VideoEncodingQuality", &CRecorderSettings::VideoEncodingQuality},
    {"PaddingDVD", &CRecorderSettings::PaddingDVD},
};

// Runs `write` on the section's key, creating it when missing.
template <class Write>
BOOL WithRecorderSection(Write write) {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (settings::OpenSectionForWrite(*registry, kRecorderSection)) write(*registry);
  return TRUE;
}

}  // namespace

BOOL CRecorderSettings::Load() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, TRUE);
  // Without the section the fields keep what they held; they are not zeroed.
  if (!registry->Open(kRecorderSection)) return TRUE;
  for (const RecorderValue& value : kRecorderValues) {
    // Zeroed first because the result of ReadInt is ignored: a PaddingDVD of 1 in memory ends as 0
    // when no value can be read.
    this->*value.field = 0;
    registry->ReadInt(value.name, this->*value.field);
  }
  return TRUE;
}

BOOL CRecorderSettings::Save() {
  return WithRecorderSection([&](CARRegistry& registry) {
    for (const RecorderValue& value : kRecorderValues) registry.WriteInt(value.name, this->*value.field);
  });
}

BOOL CRecorderSettings::SaveVideoEncodingQuality() {
  // Writes this value alone, so other fields changed in memory stay unsaved.
  return WithRecorderSection(
      [&](CARRegistry& registry) { registry.WriteInt("VideoEncodingQuality", VideoEncodingQuality); });
}

BOOL CRecorderSettings::SavePaddingDVD() {
  return WithRecorderSection([&](CARRegistry& registry) { registry.WriteInt("PaddingDVD", PaddingDVD); });
}

BOOL CAVOutputProfileSettings::Load() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, TRUE);
  if (registry->Open(kOutputSection)) registry->ReadString("OutputFolder", OutputFolder);
  return TRUE;
}

BOOL CAVOutputProfileSettings::Save() {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  if (settings::OpenSectionForWrite(*registry, kOutputSection))
    registry->WriteString("OutputFolder", OutputFolder);
  return TRUE;
}
