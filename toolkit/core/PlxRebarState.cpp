/*
 * Walks the child windows of a frame and, for each permanent CReBar among them, writes its bands
 * to the registry or puts them back. Saving turns every band into a fixed little-endian record
 * plus the control ID of its child window; loading checks the whole set, then matches records to
 * live bands by that ID, moves the bands into order and applies the clamped sizes. Both directions
 * build the key with KeyOf, and both use a fresh registry object per rebar, because opening a key
 * moves the object down from its root. The bands must already exist when loading, as none are
 * created here.
 */
#include "toolkit/core/PlxRebarState.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/comctl/AfxReBar.h"
#include "platform/user/Metrics.h"
#include "toolkit/core/PlxGlobalData.h"
#include "toolkit/core/PlxRegistry.h"

namespace {

constexpr UINT kRecordSize = 80;  // the stored band record: twenty 32-bit fields
constexpr UINT kSaveMask =
    RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE | RBBIM_HEADERSIZE;
// The child handle is read while saving to find its control ID, but is left out of the record: a
// window handle means nothing in a later run.
constexpr UINT kStoredMask = kSaveMask & ~RBBIM_CHILD;
constexpr int kFixedSizeExtra = 4;

// Field positions (in 32-bit words) of the stored record.
enum Field {
  kCbSize,
  kMask,
  kStyle,
  kClrFore,
  kClrBack,
  kText,
  kCch,
  kImage,
  kChild,
  kCxMinChild,
  kCyMinChild,
  kCx,
  kBitmap,
  kId,
  kCyChild,
  kCyMaxChild,
  kCyIntegral,
  kCxIdeal,
  kLParam,
  kCxHeader,
  kFieldCount
};
static_assert(kFieldCount * 4 == kRecordSize);

// Stores the value least significant byte first, so 80 becomes the bytes 50 00 00 00 in hex. Get
// reverses this exactly, and neither needs the record to be aligned.
void Put(BYTE* record, Field field, DWORD value) {
  for (int i = 0; i < 4; ++i) record[field * 4 + i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD Get(const BYTE* record, Field field) {
  DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | record[field * 4 + i];
  return value;
}

CReBar* AsReBar(HWND hwnd) {
  return dynamic_cast<CReBar*>(CWnd::FromHandlePermanent(hwnd));
}

// The base is joined without a separator, so it must end in a backslash for the rebar to get a
// subkey of its own: "App\" and control ID 100 give "App\PlxRebar-100".
CString KeyOf(LPCTSTR base, HWND rebar) {
  CString key;
  key.Format("%sPlxRebar-%ld", base ? base : "", static_cast<long>(GetWindowLongPtr(rebar, GWL_ID)));
  return key;
}

BOOL CALLBACK SaveOne(HWND hwnd, LPARAM lParam) {
  CReBar* rebar = AsReBar(hwnd);
  // TRUE keeps EnumChildWindows going, so windows that are not rebars, and rebars whose key cannot
  // be opened, are passed over without ending the walk.
  if (!rebar) return TRUE;
  CPlxRegistryHolder holder;
  CPlxRegistry& registry = holder.Create(FALSE, FALSE);
  if (!registry.CreateKey(KeyOf(reinterpret_cast<LPCTSTR>(lParam), hwnd))) return TRUE;
  CReBarCtrl& ctrl = rebar->GetReBarCtrl();
  const UINT count = ctrl.GetBandCount();
  // Values stored earlier stay as they are when the rebar has no bands.
  if (count == 0) return TRUE;
  g_plxGlobalData.GetRebarBandInfoSize();
  std::vector<BYTE> records(static_cast<size_t>(count) * kRecordSize, 0);
  std::vector<BYTE> ids(static_cast<size_t>(count) * 4, 0);
  for (UINT i = 0; i < count; ++i) {
    REBARBANDINFO info{};
    info.cbSize = sizeof info;
    info.fMask = kSaveMask;
    // A band that cannot be read leaves its record all zero. Its size field then fails RecordsFit,
    // so a later load refuses the whole set for this rebar.
    if (!ctrl.GetBandInfo(i, &info)) continue;
    if (info.fStyle & RBBS_FIXEDSIZE) info.cxMinChild += kFixedSizeExtra;
    // A band without a child gets ID 0, and the search in LoadOne skips childless bands.
    const DWORD id = info.hwndChild ? static_cast<DWORD>(GetDlgCtrlID(info.hwndChild)) : 0;
    std::memcpy(&ids[i * 4], &id, 4);
    BYTE* record = &records[i * kRecordSize];
    Put(record, kCbSize, kRecordSize);
    Put(record, kMask, kStoredMask);
    Put(record, kStyle, info.fStyle);
    Put(record, kImage, static_cast<DWORD>(info.iImage));
    Put(record, kCxMinChild, info.cxMinChild);
    Put(record, kCyMinChild, info.cyMinChild);
    Put(record, kCx, info.cx);
    Put(record, kId, info.wID);
    Put(record, kCyChild, info.cyChild);
    Put(record, kCyMaxChild, info.cyMaxChild);
    Put(record, kCyIntegral, info.cyIntegral);
    Put(record, kCxIdeal, info.cxIdeal);
    Put(record, kCxHeader, info.cxHeader);
  }
  registry.WriteBinary("RBI", records.data(), static_cast<UINT>(records.size()));
  registry.WriteBinary("IDs", ids.data(), static_cast<UINT>(ids.size()));
  return TRUE;
}

// A stored length within [0, limit]: a band wider or taller than its frame or the screen (another
// screen's, or a damaged record) would put its bar where nobody can reach it, and be saved back so.
UINT Within(const BYTE* record, Field field, int limit) {
  // The signed cast makes a stored 0xFFFFFFFF count as -1, which becomes 0; with a limit of 800,
  // 1500 becomes 800. The inner max keeps the upper bound from falling below 0, which std::clamp
  // requires.
  const auto value = static_cast<int>(Get(record, field));
  return static_cast<UINT>(std::clamp(value, 0, std::max(0, limit)));
}

int Screen(int virtualMetric, int metric) {
  const int size = ::GetSystemMetrics(virtualMetric);
  return size > 0 ? size : ::GetSystemMetrics(metric);
}

// The width a band may take: the client area of the window holding the rebar (its frame), else
// the screen's.
int WidthLimit(CReBar* rebar) {
  if (const HWND parent = ::GetParent(rebar->GetSafeHwnd()); parent != nullptr) {
    CRect client;
    ::GetClientRect(parent, &client);
    // An empty client area, as a minimized window has, gives no usable limit and falls through to
    // the screen width.
    if (client.Width() > 0) return client.Width();
  }
  return Screen(SM_CXVIRTUALSCREEN, SM_CXSCREEN);
}

// Every stored record must be exactly what a save writes; nothing is taken from one that is not.
bool RecordsFit(const BYTE* records, UINT recordBytes, UINT idBytes, UINT bands) {
  // For three bands this demands 12 ID bytes and 240 record bytes. It has to pass before LoadOne
  // indexes either block by band number.
  if (idBytes % 4 != 0 || idBytes / 4 != bands || recordBytes != bands * kRecordSize) return false;
  for (UINT i = 0; i < bands; ++i) {
    const BYTE* record = records + static_cast<size_t>(i) * kRecordSize;
    if (Get(record, kCbSize) != kRecordSize || Get(record, kMask) != kStoredMask) return false;
  }
  return true;
}

BOOL CALLBACK LoadOne(HWND hwnd, LPARAM lParam) {
  CReBar* rebar = AsReBar(hwnd);
  if (!rebar) return TRUE;
  CPlxRegistryHolder holder;
  CPlxRegistry& registry = holder.Create(FALSE, TRUE);
  if (!registry.Open(KeyOf(reinterpret_cast<LPCTSTR>(lParam), hwnd))) return TRUE;
  // Both pointers start null so that the delete[] calls at the end are valid even when a read
  // fails or is never tried.
  BYTE* records = nullptr;
  BYTE* ids = nullptr;
  UINT recordBytes = 0, idBytes = 0;
  CReBarCtrl& ctrl = rebar->GetReBarCtrl();
  const UINT bands = ctrl.GetBandCount();
  const int across = WidthLimit(rebar), down = Screen(SM_CYVIRTUALSCREEN, SM_CYSCREEN);
  if (registry.ReadBinary("RBI", &records, &recordBytes) && registry.ReadBinary("IDs", &ids, &idBytes) &&
      bands > 0 && RecordsFit(records, recordBytes, idBytes, bands)) {
    // Works like a selection sort: positions below i are settled, so the search starts at i. With
    // stored IDs 5, 7, 9 and live bands 9, 5, 7, step 0 moves 5 to the front (5, 9, 7), step 1
    // moves 7 ahead of 9, and step 2 finds 9 in place. If no child has the ID, position i is left
    // alone.
    for (UINT i = 0; i < bands; ++i) {
      DWORD id = 0;
      std::memcpy(&id, ids + static_cast<size_t>(i) * 4, 4);
      for (UINT j = i; j < bands; ++j) {
        REBARBANDINFO child{};
        child.cbSize = sizeof child;
        child.fMask = RBBIM_CHILD;
        if (!ctrl.GetBandInfo(j, &child) || !child.hwndChild ||
            static_cast<DWORD>(GetDlgCtrlID(child.hwndChild)) != id)
          continue;
        if (j != i) ctrl.MoveBand(j, i);
        const BYTE* record = records + static_cast<size_t>(i) * kRecordSize;
        REBARBANDINFO info{};
        info.cbSize = sizeof info;
        info.fMask = kStoredMask;
        info.fStyle = Get(record, kStyle);
        info.cxMinChild = Within(record, kCxMinChild, across);
        info.cyMinChild = Within(record, kCyMinChild, down);
        info.cx = Within(record, kCx, across);
        info.wID = Get(record, kId);
        info.cyChild = Within(record, kCyChild, down);
        info.cyMaxChild = Get(record, kCyMaxChild);  // may say "no limit"
        info.cyIntegral = Get(record, kCyIntegral);
        info.cxIdeal = Within(record, kCxIdeal, across);
        // A header that leaves the child no room in the frame is not taken: the band keeps its own.
        const auto header = static_cast<int>(Get(record, kCxHeader));
        // With 800 across and a minimum child width of 300, a header of 500 is taken and 501 is
        // not. Clearing the mask bit makes SetBandInfo ignore cxHeader.
        if (header >= 0 && header <= across - static_cast<int>(info.cxMinChild))
          info.cxHeader = static_cast<UINT>(header);
        else
          info.fMask &= ~RBBIM_HEADERSIZE;
        // The index is i, not j, because the band has been moved there by now.
        ctrl.SetBandInfo(i, &info);
        break;
      }
    }
  }
  delete[] records;
  delete[] ids;
  return TRUE;
}

}  // namespace

// The name travels to the callback as a raw pointer, which is enough because EnumChildWindows
// returns only after the last callback. A null frame, or one without a window, does nothing.
void PlxSaveRebarState(LPCTSTR lpszProfileName, CWnd* pFrame) {
  if (pFrame && pFrame->GetSafeHwnd())
    EnumChildWindows(pFrame->GetSafeHwnd(), SaveOne, reinterpret_cast<LPARAM>(lpszProfileName));
}

void PlxLoadRebarState(LPCTSTR lpszProfileName, CWnd* pFrame) {
  if (pFrame && pFrame->GetSafeHwnd())
    EnumChildWindows(pFrame->GetSafeHwnd(), LoadOne, reinterpret_cast<LPARAM>(lpszProfileName));
}
