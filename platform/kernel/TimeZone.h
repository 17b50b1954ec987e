// Times read as the local clock read them on their own date, with the offset the local time zone
// had then (daylight saving or not), not today's.
#pragma once

#include "platform/base/WinTypes.h"

// A UTC time as the clock on the wall read it then: with the offset the local time zone had at
// that time (a summer time in winter, a winter time in summer). Only the local zone (a null
// `timeZone`); another fails with ERROR_INVALID_PARAMETER, as do values out of range.
struct TIME_ZONE_INFORMATION;
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* timeZone, const SYSTEMTIME* universalTime,
                                     LPSYSTEMTIME localTime);
