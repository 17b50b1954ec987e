/*
 * Converts a UTC calendar time to local wall time by turning it into ticks, adding the offset the
 * zone had at that instant, and turning the sum back into calendar fields.
 */
#include "platform/kernel/TimeZone.h"

#include <ctime>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Time.h"

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* timeZone, const SYSTEMTIME* universalTime,
                                     LPSYSTEMTIME localTime) {
  namespace kernel = pictavo::kernel;
  FILETIME utc{};
  // The conversion also refuses a null or invalid universalTime.
  if (timeZone != nullptr || localTime == nullptr || !SystemTimeToFileTime(universalTime, &utc)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The offset the zone had at that instant, as the system's zone rules give it.
  const time_t at = kernel::UnixFromFileTime(utc).tv_sec;
  tm local{};
  if (localtime_r(&at, &local) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LONGLONG shifted =
      static_cast<LONGLONG>(kernel::FileTimeValue(utc)) +
      static_cast<LONGLONG>(local.tm_gmtoff) * static_cast<LONGLONG>(kernel::kFileTimeTicksPerSecond);
  // Early on 1601-01-01 UTC, a zone west of Greenwich would still be in 1600, which FILETIME
  // cannot express.
  if (shifted < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const FILETIME wall = kernel::MakeFileTime(static_cast<ULONGLONG>(shifted));
  return FileTimeToSystemTime(&wall, localTime);
}
