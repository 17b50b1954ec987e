/*
 * Finds optical drives through the StarBurn library and keeps one heap record for each drive that
 * could be opened. A scan takes addresses or device paths from the library, opens each device in
 * turn, copies what it reports into a zeroed record, releases it and appends the record to the
 * list. Scans add to the list and leave earlier records in place. Letter mode decides both how
 * ScanDrives looks and which field of a record OpenDrive and DevicePath rely on, so it has to stay
 * as it was when the records were scanned.
 */
#include "disc/engines/DiscDriveList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modules/burn/StarBurn.h"
#include "platform/base/Utf8.h"

namespace {

constexpr ULONG kTextBytes = 1024;

// Given to the open calls when nobody wants their events, so that they get a real function instead
// of null.
void NothingCallback(ULONG, void*, void*, void*) {}

// The record's text fields hold 99 bytes and a terminator; a longer name is cut at a character.
void CopyField(char* field, const char* text) {
  pictavo::utf8::CopyToField(field, 100, text);
}

// Identity and capabilities of an open device into a record; failing queries leave zeros.
void FillRecord(void* device, _tagDriveRecord* record, bool withSpeeds) {
  char text[kTextBytes] = {};
  ULONG status = STARBURN_STATUS_FAILED;
  StarBurnFailure failure{};
  char vendor[kTextBytes] = {}, product[kTextBytes] = {}, revision[kTextBytes] = {};
  // Each query writes to local buffers that are copied only when it returns 0, so a failed one
  // cannot leave half an answer in the record.
  if (StarBurn3001_Identity(device, text, kTextBytes, &status, &failure, vendor, product, revision) == 0) {
    CopyField(record->vendor, vendor);
    CopyField(record->product, product);
    CopyField(record->revision, revision);
  }
  BYTE a[10] = {};
  status = STARBURN_STATUS_FAILED;
  if (StarBurn3002_CapabilitiesA(device, text, kTextBytes, &status, &failure, &a[0], &a[1], &a[2], &a[3],
                                 &a[4], &a[5], &a[6], &a[7], &a[8], &a[9]) == 0)
    for (int i = 0; i < 10; ++i) record->capabilitiesA[i] = a[i];
  BYTE b[6] = {};
  status = STARBURN_STATUS_FAILED;
  if (StarBurn3052_CapabilitiesB(device, text, kTextBytes, &status, &failure, &b[0], &b[1], &b[2], &b[3],
                                 &b[4], &b[5]) == 0)
    for (int i = 0; i < 6; ++i) record->capabilitiesB[i] = b[i];
  // Records made by path stop here, and their speeds stay 0.
  if (!withSpeeds) return;
  ULONG s[4] = {};
  status = STARBURN_STATUS_FAILED;
  if (StarBurn3006_Speeds(device, text, kTextBytes, &status, &failure, &s[0], &s[1], &s[2], &s[3]) == 0)
    for (int i = 0; i < 4; ++i) record->speeds[i] = static_cast<int>(s[i]);
}

// The zero fill matters: FillRecord skips what it could not query, and each scan sets only one of
// drivePath and address. The result is null when memory runs out.
_tagDriveRecord* NewRecord() {
  return static_cast<_tagDriveRecord*>(std::calloc(1, sizeof(_tagDriveRecord)));
}

}  // namespace

CDiscDriveList::CDiscDriveList() = default;

CDiscDriveList::~CDiscDriveList() {
  // The list holds bare pointers, so RemoveAll alone would leak the records. GetNext moves pos on
  // before the record it returns is freed.
  POSITION pos = m_records.GetHeadPosition();
  while (pos) std::free(m_records.GetNext(pos));
  m_records.RemoveAll();
}

void CDiscDriveList::ScanDrives() {
  if (m_bLetterMode)
    ScanDriveLetters();
  else
    ScanBus();
}

int CDiscDriveList::ScanBus() {
  // The list travels as the callback's context, which OnDeviceFound casts back to reach AddDrive.
  return StarBurn1001_FindDevices(5, 0, &CDiscDriveList::OnDeviceFound, this);
}

void CDiscDriveList::OnDeviceFound(ULONG event, void* context, void* address, void*) {
  if (event != STARBURN_EVENT_DEVICE_FOUND || !context || !address) return;
  auto* list = static_cast<CDiscDriveList*>(context);
  const BYTE* a = static_cast<const BYTE*>(address);
  char text[kTextBytes] = {};
  ULONG status = STARBURN_STATUS_FAILED;
  StarBurnFailure failure{};
  void* device = nullptr;
  // A device that does not open gets no record, so positions in the list can differ from the
  // library's own numbering.
  if (StarBurn3000_OpenByAddress(&device, text, kTextBytes, &status, &failure, NothingCallback, nullptr, a[1],
                                 a[2], a[3], a[4], 1) != 0 ||
      !device)
    return;
  _tagDriveRecord* record = NewRecord();
  if (record) {
    // The bytes keep their order, so OpenDrive can later pass elements 1 to 4 just as they are
    // passed here.
    std::memcpy(record->address, a, 5);
    FillRecord(device, record, true);
    list->AddDrive(record);
  }
  // Released even when no record could be allocated; a scan keeps no device open.
  StarBurn1002_Release(device);
}

// The letters of the design are device paths here: every drive the library knows by path.
int CDiscDriveList::ScanDriveLetters() {
  struct Paths {
    std::vector<std::string> found;
  } paths;
  // The paths are copied during the enumeration, and the drives are opened only after it has
  // returned, outside the callback.
  StarBurn1001_FindDevices(
      6, 0,
      [](ULONG event, void* context, void*, void* path) {
        if (event == STARBURN_EVENT_DEVICE_FOUND && path)
          static_cast<Paths*>(context)->found.emplace_back(static_cast<const char*>(path));
      },
      &paths);
  for (const std::string& path : paths.found) AddLetterDrive(path.c_str());
  return 0;
}

void CDiscDriveList::AddLetterDrive(const char* path) {
  // The 100-byte field takes 99 characters and the terminator, so a path of 100 characters gets no
  // record. OpenDrive later reopens the drive by this text, which must therefore be complete.
  if (std::strlen(path) >= sizeof(_tagDriveRecord::drivePath)) return;  // never cut a path
  char text[kTextBytes] = {};
  ULONG status = STARBURN_STATUS_FAILED;
  StarBurnFailure failure{};
  void* device = nullptr;
  if (StarBurn3053_OpenByPath(&device, text, kTextBytes, &status, &failure, NothingCallback, nullptr, path,
                              1) == 0 &&
      device) {
    if (_tagDriveRecord* record = NewRecord()) {
      std::snprintf(record->drivePath, sizeof(record->drivePath), "%s", path);
      FillRecord(device, record, false);
      AddDrive(record);
    }
  }
  // Stands outside the success branch so that a device handed back by a failed open is released
  // too.
  if (device) StarBurn1002_Release(device);
}

// The record must come from NewRecord or another C allocation, because the destructor ends it with
// free.
void CDiscDriveList::AddDrive(_tagDriveRecord* record) {
  m_records.AddTail(record);
}

_tagDriveRecord* CDiscDriveList::GetDrive(int index) const {
  // With two records, indexes 0 and 1 pass. The initial selection of -1 gives null here, which is
  // how GetSelectedDrive reports that nothing is chosen.
  if (index < 0 || index >= GetCount()) return nullptr;
  return static_cast<_tagDriveRecord*>(m_records.GetAt(m_records.FindIndex(index)));
}

std::string CDiscDriveList::DevicePath(const _tagDriveRecord* record) const {
  if (record == nullptr) return {};
  if (m_bLetterMode) return record->drivePath;
  // The bus scan's port is the drive's index in the library's list, which lists the paths in the
  // same order.
  std::vector<std::string> paths;
  // The paths are enumerated afresh on each call in bus mode, so the answer follows the library's
  // present list.
  StarBurn1001_FindDevices(
      6, 0,
      [](ULONG event, void* context, void*, void* path) {
        if (event == STARBURN_EVENT_DEVICE_FOUND && path)
          static_cast<std::vector<std::string>*>(context)->emplace_back(static_cast<const char*>(path));
      },
      &paths);
  // With two paths, port 1 gives the second; with a single path, 1 < 1 fails and the result is
  // empty.
  const size_t port = record->address[1];
  return port < paths.size() ? paths[port] : std::string();
}

int CDiscDriveList::FindDevice(const std::string& device) const {
  // DevicePath returns an empty string for a drive it cannot place, so an empty search would
  // otherwise match such a drive.
  if (device.empty()) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (DevicePath(GetDrive(i)) == device) return i;
  return -1;
}

_tagDriveRecord* CDiscDriveList::GetSelectedDrive() const {
  return GetDrive(m_nSelected);
}

// The text buffer must hold at least kTextBytes (1024) bytes, since that size is what the library
// is told. A non-null callback must really be a StarBurnCallback, as it is cast unchecked.
void* CDiscDriveList::OpenDrive(const _tagDriveRecord* record, char* text, ULONG* status, void* callback,
                                void* context) const {
  if (!record) return nullptr;
  StarBurnFailure failure{};
  void* device = nullptr;
  auto cb = callback ? reinterpret_cast<StarBurnCallback>(callback) : NothingCallback;
  int result = m_bLetterMode ? StarBurn3053_OpenByPath(&device, text, kTextBytes, status, &failure, cb,
                                                       context, record->drivePath, 1)
                             : StarBurn3000_OpenByAddress(&device, text, kTextBytes, status, &failure, cb,
                                                          context, record->address[1], record->address[2],
                                                          record->address[3], record->address[4], 1);
  // A failed open may still have set the device; releasing it here leaves null as the one sign of
  // failure.
  if (result != 0 && device) {
    StarBurn1002_Release(device);
    device = nullptr;
  }
  return device;
}

int CDiscDriveList::MoveTray(int load) {
  _tagDriveRecord* record = GetSelectedDrive();
  if (!record) return 0;
  char text[kTextBytes] = {};
  ULONG status = STARBURN_STATUS_FAILED;
  void* device = OpenDrive(record, text, &status, nullptr, nullptr);
  if (!device) return 0;
  StarBurnFailure failure{};
  // OpenDrive has already written to status, so it goes back to failed before the next command.
  status = STARBURN_STATUS_FAILED;
  const int result = load ? StarBurn3016_LoadTray(device, text, kTextBytes, &status, &failure)
                          : StarBurn3015_Eject(device, text, kTextBytes, &status, &failure);
  StarBurn1002_Release(device);
  // The library reports success as 0; callers of MoveTray get 1 for it.
  return result == 0 ? 1 : 0;
}

BOOL StartStarBurn() {
  if (StarBurn5002_Start("Pictavo", 0) != 0) return FALSE;
  ULONG major = 0, minor = 0;
  StarBurn1006_Version(&major, &minor);
  return TRUE;
}

int StopStarBurn() {
  return StarBurn5001_Stop();
}
