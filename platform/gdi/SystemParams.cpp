// System parameters the drawing code answers: the desktop size, non-client metrics and fonts,
// dialog base units.
#include <cstring>
#include <mutex>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WorkArea.h"

namespace {

// Held only to read or replace the state below. Providers are copied out under it and called after
// it is released, so a provider may call back into these functions.
std::mutex g_lock;
std::function<SIZE()> g_desktopSize;  // guarded by g_lock
std::function<RECT()> g_workArea;     // guarded by g_lock
NONCLIENTMETRICSA g_metrics{};        // guarded by g_lock
bool g_metricsSet = false;            // guarded by g_lock

LOGFONTA UiFont(int weight) {
  LOGFONTA lf{};
  lf.lfHeight = -11;  // 8 points at 96 dpi
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // The struct was zeroed, so stopping one short of the array's size leaves a terminator in place.
  std::strncpy(lf.lfFaceName, "Tahoma", LF_FACESIZE - 1);
  return lf;
}

// Sizes of the flat look; the windowing layer's system metrics use the same numbers.
NONCLIENTMETRICSA DefaultMetrics() {
  NONCLIENTMETRICSA m{};
  m.cbSize = sizeof m;
  m.iBorderWidth = 1;
  m.iScrollWidth = 17;
  m.iScrollHeight = 17;
  m.iCaptionWidth = 22;
  m.iCaptionHeight = 22;
  m.lfCaptionFont = UiFont(FW_BOLD);
  m.iSmCaptionWidth = 16;
  m.iSmCaptionHeight = 18;
  m.lfSmCaptionFont = UiFont(FW_BOLD);
  m.iMenuWidth = 19;
  m.iMenuHeight = 19;
  m.lfMenuFont = UiFont(FW_NORMAL);
  m.lfStatusFont = UiFont(FW_NORMAL);
  m.lfMessageFont = UiFont(FW_NORMAL);
  m.iPaddedBorderWidth = 0;
  return m;
}

}  // namespace

namespace pictavo::gdi {

void SetDesktopSizeProvider(std::function<SIZE()> provider) {
  std::lock_guard lock(g_lock);
  g_desktopSize = std::move(provider);
}

void SetWorkAreaProvider(std::function<RECT()> provider) {
  std::lock_guard lock(g_lock);
  g_workArea = std::move(provider);
}

SIZE DesktopSize() {
  std::function<SIZE()> provider;
  {
    std::lock_guard lock(g_lock);
    provider = g_desktopSize;
  }
  if (provider) {
    SIZE size = provider();
    // A provider that reports a zero or negative side counts as having no answer, and the fixed
    // size below is used.
    if (size.cx > 0 && size.cy > 0) return size;
  }
  return SIZE{1280, 800};
}

RECT MapDialogUnits(const RECT& du) {
  // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
  // Each edge is rounded by itself, so a mapped width can differ by a pixel from the same width
  // mapped alone.
  return RECT{MulDiv(du.left, kDialogBaseUnitX, 4), MulDiv(du.top, kDialogBaseUnitY, 8),
              MulDiv(du.right, kDialogBaseUnitX, 4), MulDiv(du.bottom, kDialogBaseUnitY, 8)};
}

}  // namespace pictavo::gdi

// Multiplies in 64 bits, so the product of two ints cannot overflow, and rounds on magnitudes
// before putting the sign back: MulDiv(-5, 1, 2) gives (5 + 1) / 2 = 3, hence -3. The result -1
// also stands for a zero denominator or a quotient outside int, so callers cannot tell these
// apart.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  // Rounds half away from zero, as the platform does.
  int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
  bool negative = (product < 0) != (denominator < 0);
  int64_t magnitude =
      ((product < 0 ? -product : product) + half) / (denominator < 0 ? -int64_t{denominator} : denominator);
  int64_t result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

LONG GetDialogBaseUnits() {
  return MAKELONG(pictavo::gdi::kDialogBaseUnitX, pictavo::gdi::kDialogBaseUnitY);
}

BOOL SystemParametersInfoA(UINT action, UINT param, PVOID data, UINT) {
  // Callers may pass the structure with or without its last field, iPaddedBorderWidth; cbSize says
  // which, and other sizes are refused.
  constexpr UINT kOldSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
  switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
      auto* out = static_cast<NONCLIENTMETRICSA*>(data);
      if (!out || (out->cbSize != kOldSize && out->cbSize != sizeof(NONCLIENTMETRICSA))) break;
      UINT size = out->cbSize;
      NONCLIENTMETRICSA m;
      {
        std::lock_guard lock(g_lock);
        m = g_metricsSet ? g_metrics : DefaultMetrics();
      }
      // The caller's own size goes back in and limits the copy, so a shorter structure is not
      // overrun.
      m.cbSize = size;
      std::memcpy(out, &m, size);
      return TRUE;
    }
    case SPI_SETNONCLIENTMETRICS: {
      auto* in = static_cast<const NONCLIENTMETRICSA*>(data);
      if (!in || (in->cbSize != kOldSize && in->cbSize != sizeof(NONCLIENTMETRICSA))) break;
      std::lock_guard lock(g_lock);
      // Starting from the defaults gives iPaddedBorderWidth a defined value when the shorter
      // structure is passed.
      g_metrics = DefaultMetrics();
      std::memcpy(&g_metrics, in, in->cbSize);
      // The copy brought the caller's cbSize along; the stored structure is always the full one.
      g_metrics.cbSize = sizeof g_metrics;
      g_metricsSet = true;
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT: {
      // A size of 0 is accepted as unspecified; any other must hold a whole LOGFONTA.
      if (!data || (param != 0 && param < sizeof(LOGFONTA))) break;
      LOGFONTA lf = UiFont(FW_NORMAL);
      std::memcpy(data, &lf, sizeof lf);
      return TRUE;
    }
    case SPI_GETWORKAREA: {
      if (!data) break;
      std::function<RECT()> provider;
      {
        std::lock_guard lock(g_lock);
        provider = g_workArea;
      }
      // Must run outside the lock: DesktopSize below takes g_lock itself, and std::mutex cannot be
      // locked twice by one thread.
      RECT work = provider ? provider() : RECT{};
      if (work.left >= work.right || work.top >= work.bottom) {
        const SIZE size = pictavo::gdi::DesktopSize();
        work = RECT{0, 0, size.cx, size.cy};
      }
      *static_cast<RECT*>(data) = work;
      return TRUE;
    }
    case SPI_GETMENUANIMATION:
    case SPI_GETMENUFADE:
      // Menus open at once in the flat look.
      if (!data) break;
      *static_cast<BOOL*>(data) = FALSE;
      return TRUE;
    default:
      SetLastError(ERROR_NOT_SUPPORTED);
      return FALSE;
  }
  // Reached by the break statements above, when an action is known but its arguments are not
  // usable.
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
