// The optical drives known to the StarBurn library: one record per drive (how to open it, its
// identity, its capabilities) and the user's selection. Shared by the burn page, the disc checks
// and the StarBurn DVD back end.
#pragma once

#include <string>

#include "platform/base/List.h"
#include "platform/base/WinTypes.h"

struct _tagDriveRecord {
  char drivePath[100];  // letter mode: the drive's device path; empty after the bus scan
  BYTE address[5];      // scan: first byte, port, bus, target, LUN; zero in letter mode
  char vendor[100];
  char product[100];
  char revision[100];
  int capabilitiesA[10];  // ordinal 3002's ten bytes, widened
  int capabilitiesB[6];   // ordinal 3052's six bytes
  int speeds[4];          // ordinal 3006 (bus scan only): the fourth is the highest write speed
};

class CDiscDriveList {
 public:
  CDiscDriveList();
  virtual ~CDiscDriveList();
  CDiscDriveList(const CDiscDriveList&) = delete;
  CDiscDriveList& operator=(const CDiscDriveList&) = delete;

  // Letter mode finds and opens drives by device path (/dev/srN); otherwise by address.
  void SetLetterMode(int mode) { m_bLetterMode = mode % 2; }
  int IsLetterMode() const { return m_bLetterMode; }
  void ScanDrives();
  int ScanBus();
  int ScanDriveLetters();
  void AddDrive(_tagDriveRecord* record);  // the list owns it
  int SetSelected(int index) {
    m_nSelected = index;
    return 1;
  }
  int GetSelected() const { return m_nSelected; }
  _tagDriveRecord* GetSelectedDrive() const;
  int GetCount() const { return static_cast<int>(m_records.GetCount()); }
  _tagDriveRecord* GetDrive(int index) const;
  // The device of a record ("/dev/sr1", a virtual recorder's folder): what a choice of recorder
  // is kept as across the engines' lists. Empty when the library does not know it.
  std::string DevicePath(const _tagDriveRecord* record) const;
  // The index of the record at `device`, -1 when none.
  int FindDevice(const std::string& device) const;
  // Opens the selected drive and moves its tray: non-zero loads, 0 ejects. 0 without a selection.
  int MoveTray(int load);
  // Opens a record's device (by path in letter mode, else by address); NULL when it fails. The
  // caller releases it with ordinal 1002.
  void* OpenDrive(const _tagDriveRecord* record, char* text, ULONG* status, void* callback,
                  void* context) const;

  static void OnDeviceFound(ULONG event, void* context, void* address, void* index);

 private:
  void AddLetterDrive(const char* path);

  CPtrList m_records{10};
  int m_nSelected = -1;
  BOOL m_bLetterMode = FALSE;
};

// Start and stop the StarBurn library around a list's use.
BOOL StartStarBurn();
int StopStarBurn();
