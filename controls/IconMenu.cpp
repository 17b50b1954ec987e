// The icon menu's model: loading a menu resource into owner-drawn items, the item records, images
// from toolbar resources in the class-wide image list, re-reading a popup before it opens,
// shortcut alignment, measuring and mnemonics. Painting is in IconMenuPaint.cpp.
#include "controls/IconMenu.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/comctl/ImageList.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/SystemInfo.h"
#include "platform/kernel/Unicode.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/res/Resources.h"
#include "platform/user/Metrics.h"
#include "platform/user/User.h"

// This run-time class information lets IconMenuOf, UpdateMenu and FindKeyboardShortcut tell these
// menus from plain CMenu objects before they use them as such.
IMPLEMENT_DYNAMIC(CIconMenu, CMenu)

namespace {

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr int kDrawStyleThemed = 1;  // 1 flat painter, 0 classic painter
constexpr int kDrawStyleOther = 1;
constexpr BOOL kImageVariants = TRUE;  // faded, shadow and grey copies of every image
constexpr int kColumnExtra = 7;        // icon column beyond the image, with variants (4 without)
constexpr UINT kSeparatorFlags = MF_SEPARATOR | MF_OWNERDRAW;  // 0x900
// GetMenuState gives this value for a position or command the menu does not have.
constexpr UINT kUnknownItem = 0xFFFFFFFF;

// Class-wide state; UI thread only, lives for the whole process.
struct ClassState {
  CImageList images;                 // 16 x 15, created on first use
  // Runs parallel to the images: entry i names the command of image i, so whatever adds to one
  // must add to the other. An image with its variants takes four neighbouring slots that all carry
  // the same command id.
  CArray<UINT, UINT> imageCommands;  // command id of each image slot
  CPtrArray popups;                  // every popup HMENU created by any icon menu
  int osType = 1;
  int classicTheme = -1;  // -1 not asked yet
  BOOL bitmapWithoutColorMapping = FALSE;
};
ClassState& State() {
  // Made on first use, so InitOSType can reach it while static objects are still being set up.
  static ClassState* state = new ClassState;  // never destroyed: menus may outlive static objects
  return *state;
}

// Start-up: the OS type is read once, before any menu is drawn.
const bool g_osTypeInitialised = (InitOSType(), true);

std::wstring WideOf(const wchar_t* text) {
  return text != nullptr ? std::wstring(text) : std::wstring();
}

std::wstring WideFromAnsi(LPCSTR text) {
  if (text == nullptr) return {};
  // With -1 as the input length the count includes the closing NUL. "ab" gives 3, and the resize
  // below brings the text back to 2.
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

CString AnsiFromWide(const wchar_t* text) {
  if (text == nullptr) return CString();
  const int length = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return CString();
  std::string ansi(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, -1, ansi.data(), length, nullptr, nullptr);
  return CString(ansi.c_str());
}

// The caller owns the array and frees it with delete[]. An empty text still gives a valid array
// holding just the NUL.
wchar_t* CopyWide(const std::wstring& text) {
  auto* copy = new wchar_t[text.size() + 1];
  std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The menu font, for measuring as the menu draws.
class MenuFontDC {
 public:
  MenuFontDC() {
    CWnd* main = AfxGetMainWnd();
    m_hwnd = main != nullptr ? main->GetSafeHwnd() : nullptr;
    // Before there is a main window the desktop's device context serves for measuring.
    if (m_hwnd == nullptr) m_hwnd = ::GetDesktopWindow();
    m_dc = ::GetDC(m_hwnd);
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    m_font = ::CreateFontIndirect(&metrics.lfMenuFont);
    m_old = ::SelectObject(m_dc, m_font);
  }
  // The order matters: the font has to be out of the device context before it can be deleted, and
  // the context goes back to the window it was taken from.
  ~MenuFontDC() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_font);
    ::ReleaseDC(m_hwnd, m_dc);
  }
  MenuFontDC(const MenuFontDC&) = delete;
  MenuFontDC& operator=(const MenuFontDC&) = delete;
  int Width(const std::wstring& text) const {
    SIZE size{};
    ::GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

 private:
  HWND m_hwnd = nullptr;
  HDC m_dc = nullptr;
  HFONT m_font = nullptr;
  HGDIOBJ m_old = nullptr;
};

// A toolbar resource's buttons (0 = separator), read from its RT_TOOLBAR words.
bool ReadToolbar(UINT toolbarId, std::vector<WORD>& commands) {
  LPCSTR name = MAKEINTRESOURCE(toolbarId);
  HINSTANCE module = AfxFindResourceHandle(name, RT_TOOLBAR);
  HRSRC resource = ::FindResource(module, name, RT_TOOLBAR);
  if (resource == nullptr) {
    module = ::GetModuleHandle(nullptr);
    resource = ::FindResource(module, name, RT_TOOLBAR);
  }
  if (resource == nullptr) return false;
  const auto* words = static_cast<const WORD*>(::LockResource(::LoadResource(module, resource)));
  const DWORD size = ::SizeofResource(module, resource);
  if (words == nullptr || size < 8 || words[0] != 1) return false;
  // Four header words come before the command words, and the fourth is the number of buttons. That
  // number is limited to what the resource can hold: 20 bytes have room for 20 / 2 - 4 = 6
  // commands, whatever the header claims.
  const size_t count = std::min<size_t>(words[3], size / 2 - 4);
  commands.assign(words + 4, words + 4 + count);
  return true;
}

// A button's image: toolbar bitmaps hold one image per button, separators left out.
int ToolbarImageOf(const std::vector<WORD>& commands, size_t position) {
  int image = 0;
  // For the commands 10, 11, 0, 12 the button at position 3 has image 2, because the separator at
  // position 2 adds nothing.
  for (size_t i = 0; i < position; ++i) image += commands[i] != 0;
  return image;
}

// The packed DIB of a bitmap resource (the executable's when the resource handle lacks it).
const BITMAPINFOHEADER* FindDib(LPCSTR name, HINSTANCE* moduleOut) {
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  HRSRC resource = ::FindResource(module, name, RT_BITMAP);
  if (resource == nullptr) {
    module = ::GetModuleHandle(nullptr);
    resource = ::FindResource(module, name, RT_BITMAP);
  }
  if (resource == nullptr) return nullptr;
  // The caller must load the bitmap from the module it was found in, which may be the executable
  // and not the one first asked.
  if (moduleOut != nullptr) *moduleOut = module;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(module, resource)));
  if (header == nullptr || ::SizeofResource(module, resource) < sizeof(BITMAPINFOHEADER)) return nullptr;
  return header;
}

// Decodes a NUL-terminated UTF-16 text of a menu template; false when it runs past `end`.
bool ReadUtf16(const BYTE*& p, const BYTE* end, std::wstring& out) {
  out.clear();
  while (p + 2 <= end) {
    char32_t unit = static_cast<char32_t>(p[0] | (p[1] << 8));
    p += 2;
    if (unit == 0) return true;
    if (unit >= 0xD800 && unit < 0xDC00 && p + 2 <= end) {
      const char32_t low = static_cast<char32_t>(p[0] | (p[1] << 8));
      if (low >= 0xDC00 && low < 0xE000) {
        p += 2;
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. A surrogate without its partner is kept as it stands.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      }
    }
    out.push_back(static_cast<wchar_t>(unit));
  }
  return false;
}

bool ReadWord(const BYTE*& p, const BYTE* end, WORD& out) {
  // On failure neither the position nor the output changes.
  if (p + 2 > end) return false;
  out = static_cast<WORD>(p[0] | (p[1] << 8));
  p += 2;
  return true;
}

// The folded letter after the first single "&" of an item's label (the text before its TAB);
// "&&" is a literal ampersand. 0 when the label has none.
char32_t MnemonicOf(const wchar_t* text) {
  if (text == nullptr) return 0;
  // "&Save" gives the folded "s", and "A&&B &C" gives the folded "c" because the double ampersand
  // is stepped over. An ampersand at the end of the label gives 0.
  for (const wchar_t* p = text; p[0] != L'\0' && p[0] != L'\t'; ++p) {
    if (p[0] != L'&') continue;
    if (p[1] == L'&') {
      ++p;
      continue;
    }
    if (p[1] == L'\0' || p[1] == L'\t') return 0;
    return pictavo::unicode::FoldCase(static_cast<char32_t>(p[1]));
  }
  return 0;
}

void RemovePopup(HMENU menu) {
  // A destroyed menu must leave this list, since the system may give the same handle value to a
  // later menu that is not an icon menu. The loop runs backwards because removing an entry shifts
  // those after it.
  CPtrArray& popups = State().popups;
  for (INT_PTR i = popups.GetSize() - 1; i >= 0; --i)
    if (popups[i] == menu) popups.RemoveAt(i);
}

CIconMenu* IconMenuOf(HMENU menu) {
  // FromHandle can answer with a temporary plain CMenu for a menu made elsewhere, so the class is
  // checked before the cast.
  CMenu* object = CMenu::FromHandle(menu);
  return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CIconMenu)) ? static_cast<CIconMenu*>(object)
                                                                         : nullptr;
}

}  // namespace

// ---- records

CIconMenuItem::CIconMenuItem() = default;

// The record owns its text and its own image list. An image in the class-wide list is held by
// index and stays there when the record goes.
CIconMenuItem::~CIconMenuItem() {
  delete[] text;
  delete ownImages;
}

void CIconMenuItem::SetAnsiText(LPCSTR value) {
  delete[] text;
  text = CopyWide(WideFromAnsi(value));
}

CString CIconMenuItem::GetAnsiText() const {
  return AnsiFromWide(text);
}

void CIconMenuItem::SetWideText(const wchar_t* value) {
  // The value must not point into this record's own text, which is freed before the copy is made.
  delete[] text;
  text = CopyWide(WideOf(value));
}

// ---- OS type and theme

int DetectOSType() {
  // The high bit of the version marks the Windows 9x family, which gives 0, 2, 3 or 4; version
  // 4.10, for example, gives 3. On the NT side 4.x gives 5, 5.0 gives 6 and 5.1 gives 7. The value
  // 1 stands for a failed query and for the remaining NT versions.
  const DWORD version = ::GetVersion();
  if ((version & 0x80000000u) != 0) {
    const int major = LOBYTE(LOWORD(version));
    const int minor = HIBYTE(LOWORD(version));
    if (major < 4) return 0;
    if (major == 4 && minor == 10) return 3;
    if (major == 4 && minor == 90) return 4;
    return 2;
  }
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!::GetVersionEx(&info)) return 1;
  if (info.dwMajorVersion == 4) return 5;
  if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0) return 6;
  if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1) return 7;
  return 1;
}

void InitOSType() {
  State().osType = DetectOSType();
}

int GetOSType() {
  return State().osType;
}

BOOL IsWin32OSType() {
  return GetOSType() > 1;
}

BOOL IsClassicTheme() {
  ClassState& state = State();
  // The registry is asked once per process, so a theme changed while the program runs is not
  // noticed.
  if (state.classicTheme >= 0) return state.classicTheme;
  // Stored before the registry is read, so that a missing key or value also counts as an answer
  // and is not looked up again.
  state.classicTheme = FALSE;
  HKEY key = nullptr;
  if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return FALSE;
  char value[260] = {};
  // One byte less than the buffer: the last byte stays zero, so strlen below ends even if the
  // stored value has no NUL.
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  if (::RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) ==
      ERROR_SUCCESS) {
    static constexpr char kClassic[] = "Windows Classic.theme";
    const size_t length = std::strlen(value);
    const size_t suffix = sizeof kClassic - 1;
    // The value is a path, so just its end is compared, in any case. The length check keeps the
    // pointer from starting before the buffer.
    state.classicTheme = length >= suffix && ::strcasecmp(value + length - suffix, kClassic) == 0;
  }
  ::RegCloseKey(key);
  return state.classicTheme;
}

BOOL IsThemedXP() {
  return GetOSType() == 7 && !IsClassicTheme();
}

BOOL IsFlatStyle() {
  // Both constants are 1, so the answer is TRUE on every system. The classic sizes in MeasureItem
  // come into play when one of them is set to 0.
  return (IsThemedXP() ? kDrawStyleThemed : kDrawStyleOther) == 1;
}

int GetDibColorCount(const BITMAPINFOHEADER& header) {
  // A count given in the header wins; zero there means a full table for the depth, so a 4-bit
  // image has 16 colours. Depths above 8 bits have no table and give 0. AddImages uses a result of
  // 16 to choose colour mapping.
  if (header.biClrUsed != 0) return static_cast<int>(header.biClrUsed);
  switch (header.biBitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

HBITMAP LoadSysColorBitmapResource(HINSTANCE instance, LPCSTR name) {
  HRSRC resource = ::FindResource(instance, name, RT_BITMAP);
  if (resource == nullptr) return nullptr;
  const DWORD size = ::SizeofResource(instance, resource);
  const auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(instance, resource)));
  if (data == nullptr || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
  const int colors = GetDibColorCount(*header);
  const size_t tableBytes = static_cast<size_t>(colors) * sizeof(RGBQUAD);
  // Without a colour table there is nothing to map, and a table reaching past the end of the
  // resource is refused before it is read.
  if (colors == 0 || header->biSize + tableBytes > size) return nullptr;
  // Resource memory is read-only, so the colours are changed in a copy of the whole bitmap.
  std::vector<BYTE> copy(data, data + size);
  auto* table = reinterpret_cast<RGBQUAD*>(copy.data() + header->biSize);
  struct Mapping {
    COLORREF from;
    int sysColor;
  };
  static constexpr Mapping kMappings[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                                          {RGB(128, 128, 128), COLOR_BTNSHADOW},
                                          {RGB(192, 192, 192), COLOR_BTNFACE},
                                          {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
  for (int i = 0; i < colors; ++i) {
    RGBQUAD& entry = table[i];
    const COLORREF color = RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    for (const auto& m : kMappings) {
      // Just exact matches are mapped, and the comparison uses the colour read before any change,
      // so a replaced colour is not mapped a second time.
      if (color != m.from) continue;
      const COLORREF to = ::GetSysColor(m.sysColor);
      entry.rgbRed = GetRValue(to), entry.rgbGreen = GetGValue(to), entry.rgbBlue = GetBValue(to);
      break;
    }
  }
  HDC screen = ::GetDC(nullptr);
  // The pixels follow the header and the table: with a 40-byte header and 16 colours they start at
  // 40 + 16 * 4 = 104.
  HBITMAP bitmap = ::CreateDIBitmap(screen, reinterpret_cast<const BITMAPINFOHEADER*>(copy.data()), CBM_INIT,
                                    copy.data() + header->biSize + tableBytes,
                                    reinterpret_cast<const BITMAPINFO*>(copy.data()), DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  return bitmap;
}

// ---- construction

CIconMenu::CIconMenu() = default;

CIconMenu::~CIconMenu() {
  DestroyMenu();
}

CIconMenuItem* CIconMenu::GetRecord(int nPos) const {
  if (nPos < 0 || nPos >= m_items.GetSize()) return nullptr;
  return static_cast<CIconMenuItem*>(m_items[nPos]);
}

// Frees the records, the submenu objects and the handle, and leaves the object empty enough for
// LoadMenu to build on again. Submenus go through this same method, so the tree is released from
// the top down through each level. Records must live until here because the menu items hold bare
// pointers to them.
BOOL CIconMenu::DestroyMenu() {
  RemovePopup(m_hMenu);
  for (INT_PTR i = 0; i < m_subMenus.GetSize(); ++i) {
    HMENU sub = static_cast<HMENU>(m_subMenus[i]);
    RemovePopup(sub);
    if (CIconMenu* object = IconMenuOf(sub)) {
      // The popup handles go with this menu's handle below, once; the objects go now.
      object->Detach();
      object->DestroyMenu();
      delete object;
    }
  }
  m_subMenus.RemoveAll();
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) delete static_cast<CIconMenuItem*>(m_items[i]);
  m_items.RemoveAll();
  // Submenus share the checkmark images of the menu that loaded them, so just the menu not marked
  // as sharing deletes them.
  if (!m_bCheckmarksShared) delete m_pCheckmarks;
  m_pCheckmarks = nullptr;
  m_bLoadedFromResource = FALSE;
  return CMenu::DestroyMenu();
}

BOOL CIconMenu::LoadMenu(UINT nIDResource) {
  return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

// Builds the menu from the template's flat list of items, with a stack of open menus in place of
// recursion. A popup item pushes a new menu, an item with MF_END marks its level as ended, and
// ended levels are closed from the top of the stack. The old content is dropped only after the
// resource has been found, so a wrong name leaves the menu as it was.
BOOL CIconMenu::LoadMenu(LPCTSTR lpszResourceName) {
  HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_MENU);
  HRSRC resource = ::FindResource(module, lpszResourceName, RT_MENU);
  if (resource == nullptr) {
    module = ::GetModuleHandle(nullptr);
    resource = ::FindResource(module, lpszResourceName, RT_MENU);
  }
  if (resource == nullptr) return FALSE;
  const auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, resource)));
  const DWORD size = ::SizeofResource(module, resource);
  if (data == nullptr || size < 4) return FALSE;

  DestroyMenu();
  if (!CreateMenu()) return FALSE;

  const BYTE* end = data + size;
  // The second header word says how many extra bytes lie between the 4-byte header and the first
  // item; with 0 the items start at byte 4.
  const BYTE* p = data + 4 + (data[2] | (data[3] << 8));
  struct Level {
    CIconMenu* menu;
    bool ended;
  };
  std::vector<Level> stack{{this, false}};
  std::wstring text;
  while (!stack.empty()) {
    WORD flags = 0, id = 0;
    // A damaged template ends the walk; what was read so far stays.
    if (!ReadWord(p, end, flags)) break;
    // A popup item has no id word in the template, so its text follows the flags directly.
    if ((flags & MF_POPUP) == 0 && !ReadWord(p, end, id)) break;
    if (!ReadUtf16(p, end, text)) break;
    // MF_END has the same bit as MF_HILITE, so passing it on would highlight the last item of each
    // menu.
    const UINT passed = flags & ~static_cast<UINT>(MF_END);
    CIconMenu* current = stack.back().menu;
    if ((flags & MF_POPUP) != 0) {
      // The parent's level is marked before the submenu is pushed, because afterwards the top of
      // the stack is the submenu. The parent is closed once the submenu has ended.
      if ((flags & MF_END) != 0) stack.back().ended = true;
      auto* sub = new CIconMenu;
      // The submenu borrows the checkmarks and takes over the image background, so the whole tree
      // looks alike. DestroyMenu relies on the shared mark set here.
      sub->m_pCheckmarks = m_pCheckmarks;
      sub->m_bCheckmarksShared = TRUE;
      sub->m_nSelectedCheckmark = m_nSelectedCheckmark;
      sub->m_nUnselectedCheckmark = m_nUnselectedCheckmark;
      sub->m_crBitmapBackground = m_crBitmapBackground;
      sub->m_bBitmapBackground = m_bBitmapBackground;
      sub->CreatePopupMenu();
      // The submenu's handle serves as its command id, which is how SyncPopup later finds the
      // record again. The -1 means no toolbar resource is named for an image.
      current->AppendItem(text.c_str(), passed, reinterpret_cast<UINT_PTR>(sub->m_hMenu), -1);
      stack.push_back({sub, false});
      continue;
    }
    current->AppendItem(text.c_str(), passed, id, -1);
    if ((flags & MF_END) != 0) stack.back().ended = true;
    // One item can close several levels: the last item of the last popup ends that popup and the
    // bar as well. Shortcuts are aligned only here, since the widest label is not known until the
    // level is complete.
    while (!stack.empty() && stack.back().ended) {
      stack.back().menu->AlignShortcuts();
      stack.pop_back();
    }
  }

  // The menu bar keeps plain text items; only popup items are owner-drawn.
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    CIconMenuItem* item = GetRecord(static_cast<int>(i));
    const CString ansi = item->GetAnsiText();
    const UINT position = static_cast<UINT>(i);
    if ((item->flags & MF_POPUP) != 0) {
      ModifyMenu(position, MF_BYPOSITION | MF_POPUP, item->commandId, ansi);
      item->flags = MF_BYPOSITION | MF_POPUP;
    } else {
      ModifyMenu(position, MF_BYPOSITION | MF_STRING, item->commandId, ansi);
      item->flags = MF_BYPOSITION | MF_STRING;
    }
  }
  // Set last because AppendItem rewrites the bar after each addition once this is on, which would
  // be wrong while the bar is still being built.
  m_bLoadedFromResource = TRUE;
  return TRUE;
}

// ---- items

BOOL CIconMenu::AppendItem(const wchar_t* lpszText, UINT nFlags, UINT_PTR nID, int nImageResource) {
  // An id of 0 makes a separator, whatever flags the caller gave; just MF_BYPOSITION is carried
  // over. With another id the item becomes owner-drawn.
  if (nID != 0)
    nFlags |= MF_OWNERDRAW;
  else
    nFlags = (nFlags & MF_BYPOSITION) != 0 ? (kSeparatorFlags | MF_BYPOSITION) : kSeparatorFlags;
  if ((nFlags & MF_POPUP) != 0) {
    // The handle goes into two lists: the class-wide one answers IsOwnMenuHandle, and this menu's
    // own one tells DestroyMenu what to release. From here on this menu owns the submenu, and an
    // icon menu object behind the handle must have been made with new.
    State().popups.Add(reinterpret_cast<void*>(nID));
    m_subMenus.Add(reinterpret_cast<void*>(nID));
  }
  auto* item = new CIconMenuItem;
  item->SetWideText(lpszText);
  m_items.Add(item);

  const UINT command = static_cast<UINT>(nID);
  if (nImageResource < 0) {
    item->globalImageIndex = FindGlobalImage(command);
  } else {
    int image = 0;
    GetToolbarImageIndex(static_cast<UINT>(nImageResource), command, image);
    // A list for this call alone: AddGlobalImage copies the picture into the class-wide list, so
    // nothing points here afterwards.
    CImageList list;
    list.Create(kImageWidth, kImageHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
    if (AddImages(list, static_cast<UINT>(nImageResource)))
      item->globalImageIndex = AddGlobalImage(&list, image, command);
  }
  item->commandId = nID;
  item->flags = nFlags;
  // The record's address travels as the item's data and comes back in MeasureItem, so the record
  // must live as long as the menu item.
  const BOOL appended = AppendMenu(nFlags, nID, reinterpret_cast<LPCSTR>(item));
  // The new item was just added as owner-drawn; on a loaded menu bar the popups have to be turned
  // back into plain text.
  if (m_bLoadedFromResource) SyncBarItems();
  return appended;
}

CIconMenu::ItemPlace CIconMenu::FindCommand(UINT nID) {
  CArray<ItemPlace, const ItemPlace&> none;
  return FindCommandExcluding(nID, none);
}

// Searches depth first and gives the first place of the command that is not in the exclude list,
// or a place with a null menu. An item that opens a submenu is never a match itself, and submenus
// that are not icon menus are passed over.
CIconMenu::ItemPlace CIconMenu::FindCommandExcluding(UINT nID,
                                                     const CArray<ItemPlace, const ItemPlace&>& exclude) {
  const int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    if (HMENU sub = ::GetSubMenu(m_hMenu, pos)) {
      if (CIconMenu* object = IconMenuOf(sub)) {
        const ItemPlace found = object->FindCommandExcluding(nID, exclude);
        if (found.menu != nullptr) return found;
      }
      continue;
    }
    if (GetMenuItemID(pos) != nID) continue;
    bool excluded = false;
    for (INT_PTR i = 0; i < exclude.GetSize() && !excluded; ++i)
      excluded = exclude[i].menu == this && exclude[i].position == pos;
    if (!excluded) return ItemPlace{this, pos};
  }
  return ItemPlace{};
}

BOOL CIconMenu::ModifyItem(LPCSTR lpszText, UINT nID, CImageList* pImages, int nImage) {
  // Null has a meaning of its own, keep the present text, so it must not be turned into an empty
  // string.
  if (lpszText == nullptr) return ModifyItem(static_cast<const wchar_t*>(nullptr), nID, pImages, nImage);
  const std::wstring wide = WideFromAnsi(lpszText);
  return ModifyItem(wide.c_str(), nID, pImages, nImage);
}

// Changes every item that has this command, in this menu and the icon menus below it. A null text
// keeps the label and null images keep the picture. FALSE means the command was not found at all.
BOOL CIconMenu::ModifyItem(const wchar_t* lpszText, UINT nID, CImageList* pImages, int nImage) {
  CArray<ItemPlace, const ItemPlace&> handled;
  ItemPlace place = FindCommand(nID);
  if (place.menu == nullptr) return FALSE;
  int slot = -1;
  bool slotKnown = false;
  while (place.menu != nullptr) {
    CIconMenu* menu = place.menu;
    CIconMenuItem* item = menu->GetRecord(place.position);
    if (item == nullptr) {
      item = new CIconMenuItem;
      item->SetWideText(L"");
      menu->m_items.Add(item);
    }
    if (lpszText != nullptr) item->SetWideText(lpszText);
    item->ownImageIndex = item->ownImageOffset = -1;
    delete item->ownImages;
    item->ownImages = nullptr;
    if (pImages != nullptr) {
      // One command, one set of slots: the first item's slot serves the others.
      if (!slotKnown) slot = AddGlobalImage(pImages, nImage, nID), slotKnown = true;
      item->globalImageIndex = slot;
    }
    item->commandId = nID;
    item->flags = (item->flags | MF_OWNERDRAW) & ~static_cast<UINT>(MF_BYPOSITION);
    // Each item is re-applied by position so that every copy of the command shows its record.
    const UINT state = menu->GetMenuState(static_cast<UINT>(place.position), MF_BYPOSITION);
    // ModifyMenu replaces the item's state as well, so the grey, disabled and checked bits are
    // read first and passed in again.
    const UINT keep = state == kUnknownItem ? 0 : (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    ::ModifyMenu(menu->m_hMenu, static_cast<UINT>(place.position), MF_BYPOSITION | MF_OWNERDRAW | keep, nID,
                 reinterpret_cast<LPCSTR>(item));
    handled.Add(place);
    // Places already done are excluded; without that the search would return the first one again
    // and the loop would not end.
    place = FindCommandExcluding(nID, handled);
  }
  return TRUE;
}

void CIconMenu::SetBitmapBackground(COLORREF color) {
  // AddImages uses this colour as the transparent one, so it has to be set before the images are
  // loaded. Submenus made by LoadMenu take it over at that time.
  m_crBitmapBackground = color;
  m_bBitmapBackground = TRUE;
}

// A position refers to this menu alone, while a command is looked for in its submenus too. When
// nothing is found the text is left untouched.
BOOL CIconMenu::GetMenuText(UINT nIDOrPos, CString& text, UINT nFlags) {
  CIconMenu* menu = this;
  int position = static_cast<int>(nIDOrPos);
  if ((nFlags & MF_BYPOSITION) == 0) {
    const ItemPlace place = FindCommand(nIDOrPos);
    menu = place.menu, position = place.position;
  }
  CIconMenuItem* item = menu != nullptr ? menu->GetRecord(position) : nullptr;
  if (item == nullptr) return FALSE;
  text = item->GetAnsiText();
  return TRUE;
}

BOOL CIconMenu::SetMenuText(UINT nIDOrPos, LPCSTR lpszText, UINT nFlags) {
  CIconMenu* menu = this;
  int position = static_cast<int>(nIDOrPos);
  if ((nFlags & MF_BYPOSITION) == 0) {
    const ItemPlace place = FindCommand(nIDOrPos);
    menu = place.menu, position = place.position;
  }
  CIconMenuItem* item = menu != nullptr ? menu->GetRecord(position) : nullptr;
  if (item == nullptr) return FALSE;
  // For an owner-drawn item this is all that is needed, since the menu item points at the record
  // and not at a text.
  item->SetAnsiText(lpszText);
  // Plain items (the menu bar's) show their text themselves.
  if ((item->flags & MF_OWNERDRAW) == 0) {
    const UINT state = menu->GetMenuState(static_cast<UINT>(position), MF_BYPOSITION);
    const UINT keep = state == kUnknownItem ? 0 : (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    menu->ModifyMenu(static_cast<UINT>(position), MF_BYPOSITION | (item->flags & MF_POPUP) | keep,
                     item->commandId, lpszText);
  }
  return TRUE;
}

CMenu* CIconMenu::GetSubMenu(int nPos) const {
  return CMenu::FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CIconMenu::IsOwnMenuHandle(HMENU hMenu) {
  if (hMenu == nullptr) return FALSE;
  const CPtrArray& popups = State().popups;
  for (INT_PTR i = 0; i < popups.GetSize(); ++i)
    if (popups[i] == hMenu) return TRUE;
  return FALSE;
}

BOOL CIconMenu::IsOwnMenu(CMenu* pMenu) {
  return pMenu != nullptr && IsOwnMenuHandle(pMenu->m_hMenu);
}

void CIconMenu::UpdateMenu(CIconMenu* pMenu) {
  if (pMenu != nullptr && pMenu->IsKindOf(RUNTIME_CLASS(CIconMenu))) pMenu->SyncPopup();
}

// The result is in the form WM_MENUCHAR expects: the item's position in the low word and the
// action in the high word. A result of 0 leaves the key unhandled.
LRESULT CIconMenu::FindKeyboardShortcut(UINT nChar, UINT nFlags, CIconMenu* pMenu) {
  if (pMenu == nullptr || (nFlags & MF_POPUP) == 0 || !pMenu->IsKindOf(RUNTIME_CLASS(CIconMenu))) return 0;
  const char32_t key = pictavo::unicode::FoldCase(static_cast<char32_t>(nChar));
  if (key == 0) return 0;
  // The loop uses one index both as record number and as menu position. Different counts show that
  // items were added or removed behind the records' back, so they are matched up first.
  if (static_cast<INT_PTR>(pMenu->GetMenuItemCount()) != pMenu->m_items.GetSize()) pMenu->SyncPopup();
  std::vector<int> matches;
  int selected = -1;
  for (INT_PTR i = 0; i < pMenu->m_items.GetSize(); ++i) {
    const int position = static_cast<int>(i);
    const CIconMenuItem* item = pMenu->GetRecord(position);
    const UINT state = pMenu->GetMenuState(static_cast<UINT>(position), MF_BYPOSITION);
    if (state != kUnknownItem && (state & MF_HILITE) != 0) selected = position;
    if ((item->flags & MF_SEPARATOR) == 0 && MnemonicOf(item->text) == key) matches.push_back(position);
  }
  if (matches.empty()) return 0;
  if (matches.size() == 1) return MAKELRESULT(matches.front(), MNC_EXECUTE);
  // A letter several items share runs none of them, as in the platform's own menus: each press
  // moves to the next of them and Enter chooses.
  const auto next = std::upper_bound(matches.begin(), matches.end(), selected);
  // With matches at 1, 4 and 6 and item 4 selected the answer is 6; with 6 selected it wraps round
  // to 1, and with nothing selected (-1) it is 1. The search needs ascending positions, which the
  // loop above delivers.
  return MAKELRESULT(next == matches.end() ? matches.front() : *next, MNC_SELECT);
}

// ---- re-reading a popup

CIconMenuItem* CIconMenu::TakeUnusedRecord(UINT_PTR nID) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    CIconMenuItem* item = GetRecord(static_cast<int>(i));
    // A record can be taken once per pass. Items that share an id, such as separators with 0,
    // therefore each get a record of their own, in the order they were stored.
    if (!item->sync && item->commandId == nID) {
      item->sync = TRUE;
      return item;
    }
  }
  return nullptr;
}

// Frees the records no menu item claimed. It must run after all positions have been matched, or
// records still in use would be deleted.
void CIconMenu::DeleteUnusedRecords() {
  for (INT_PTR i = m_items.GetSize() - 1; i >= 0; --i) {
    CIconMenuItem* item = GetRecord(static_cast<int>(i));
    if (item->sync) continue;
    delete item;
    m_items.RemoveAt(i);
  }
}

// Makes a record for an item the menu already has and puts it into the item. The record goes to
// the end of the array whatever its position, and SyncPopup sorts that out. It is marked as used
// at once so that DeleteUnusedRecords spares it.
CIconMenuItem* CIconMenu::CreateItemAt(int nPos, const wchar_t* lpszText, UINT nFlags, UINT_PTR nID) {
  auto* item = new CIconMenuItem;
  item->SetWideText(lpszText);
  item->flags = nFlags;
  item->commandId = nID;
  item->sync = TRUE;
  if ((nFlags & (MF_POPUP | MF_SEPARATOR)) == 0)
    item->globalImageIndex = FindGlobalImage(static_cast<UINT>(nID));
  m_items.Add(item);
  if ((nFlags & MF_OWNERDRAW) != 0) {
    ModifyMenu(static_cast<UINT>(nPos), nFlags | MF_BYPOSITION, nID, reinterpret_cast<LPCSTR>(item));
  } else {
    const CString ansi = item->GetAnsiText();
    ModifyMenu(static_cast<UINT>(nPos), nFlags | MF_BYPOSITION, nID, ansi);
  }
  return item;
}

// Brings the records in line with the menu as it stands, after items were added, removed or moved
// by plain menu calls. Each position claims a stored record by its id or gets a new one, the
// unclaimed ones are deleted, and the array is rebuilt in menu order. Afterwards GetRecord(n)
// belongs to position n again.
void CIconMenu::SyncPopup() {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) GetRecord(static_cast<int>(i))->sync = FALSE;
  const int count = static_cast<int>(GetMenuItemCount());
  std::vector<CIconMenuItem*> ordered;
  ordered.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int pos = 0; pos < count; ++pos) {
    const UINT position = static_cast<UINT>(pos);
    const UINT state = GetMenuState(position, MF_BYPOSITION);
    const int length = GetMenuString(position, nullptr, 0, MF_BYPOSITION);
    // A length of 5 gives a 12-byte buffer; with no text, or a failed call, the two zero bytes
    // left read as an empty string.
    std::string buffer(static_cast<size_t>(2 * std::max(length, 0) + 2), '\0');
    GetMenuString(position, buffer.data(), static_cast<int>(buffer.size()), MF_BYPOSITION);
    // Owner-drawn items have no text of their own: their record keeps the one it has.
    const std::wstring text = WideFromAnsi(buffer.c_str());
    const bool hasText = length > 0;
    CIconMenuItem* item = nullptr;
    if (HMENU sub = ::GetSubMenu(m_hMenu, pos)) {
      item = TakeUnusedRecord(reinterpret_cast<UINT_PTR>(sub));
      if (item != nullptr) {
        if (hasText) item->SetWideText(text.c_str());
      } else {
        // For a popup the state's high byte holds the number of items below it: three items give
        // 0x0310. Just the low byte contains flags, so the count is masked off.
        const UINT flags =
            ((state & 0xFF) & ~static_cast<UINT>(MF_POPUP)) | MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP;
        item = CreateItemAt(pos, text.c_str(), flags, reinterpret_cast<UINT_PTR>(sub));
      }
    } else if ((state & MF_SEPARATOR) != 0) {
      // Separators all have id 0, so it does not matter which of the unused ones is taken.
      item = TakeUnusedRecord(0);
      if (item != nullptr)
        ModifyMenu(position, MF_BYPOSITION | kSeparatorFlags, 0, reinterpret_cast<LPCSTR>(item));
      else
        item = CreateItemAt(pos, L"", state | MF_BYPOSITION | kSeparatorFlags, 0);
    } else {
      const UINT id = GetMenuItemID(pos);
      const UINT flags = state | MF_BYPOSITION | MF_OWNERDRAW;
      item = TakeUnusedRecord(id);
      if (item != nullptr) {
        // Takes the item's present check and grey state into the record, which otherwise keeps the
        // state of the last pass.
        item->flags = flags;
        if (hasText) item->SetWideText(text.c_str());
        ModifyMenu(position, flags, id, reinterpret_cast<LPCSTR>(item));
      } else {
        item = CreateItemAt(pos, text.c_str(), flags, id);
      }
    }
    ordered.push_back(item);
  }
  DeleteUnusedRecords();
  // This drops the pointers and not the records, which are all held in the ordered list by now.
  // The unclaimed ones had to be deleted first, as nothing would point at them after this.
  m_items.RemoveAll();
  for (CIconMenuItem* item : ordered) m_items.Add(item);
}

// The bar may have items in front that have no record. The first bar text that equals a record's
// text gives the shift: found at position 1 with record 0, the offset is 1. Without a match, or
// with a negative shift, it is 0.
int CIconMenu::GetBarItemOffset() {
  const int count = static_cast<int>(GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    CString text;
    GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
    if (text.IsEmpty()) continue;
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
      if (std::strcmp(GetRecord(static_cast<int>(i))->GetAnsiText(), text) != 0) continue;
      const int offset = pos - static_cast<int>(i);
      return offset >= 0 ? offset : 0;
    }
  }
  return 0;
}

// Gives the bar's popups their plain text back after AppendItem made them owner-drawn. Items that
// open no submenu are left as they are.
void CIconMenu::SyncBarItems() {
  const int offset = GetBarItemOffset();
  const int count = static_cast<int>(GetMenuItemCount());
  for (int pos = offset; pos < count; ++pos) {
    HMENU sub = ::GetSubMenu(m_hMenu, pos);
    CIconMenuItem* item = GetRecord(pos - offset);
    if (sub == nullptr || item == nullptr) continue;
    const CString ansi = item->GetAnsiText();
    ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), ansi);
    item->flags = MF_BYPOSITION | MF_POPUP;
  }
}

// Pads the labels with spaces so that the shortcuts after the TAB start in nearly the same column.
// The first pass finds the widest label plus one space, and the second adds spaces to each label
// with a shortcut until it is at least that wide. A second run would measure the padded labels and
// widen them again, so LoadMenu calls this once per menu.
void CIconMenu::AlignShortcuts() {
  MenuFontDC dc;
  int widest = 0;
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    const std::wstring text = WideOf(GetRecord(static_cast<int>(i))->text);
    widest = std::max(widest, dc.Width(text.substr(0, text.find(L'\t')) + L" "));
  }
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    CIconMenuItem* item = GetRecord(static_cast<int>(i));
    const std::wstring text = WideOf(item->text);
    const size_t tab = text.find(L'\t');
    if (tab == std::wstring::npos) continue;
    std::wstring label = text.substr(0, tab);
    while (dc.Width(label) < widest) label.push_back(L' ');
    item->SetWideText((label + text.substr(tab)).c_str());
  }
}

// ---- measuring

void CIconMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
  // The item data is the record's address that AppendMenu or ModifyMenu was given; without one the
  // sizes are left alone.
  const auto* item = reinterpret_cast<const CIconMenuItem*>(lpMIS->itemData);
  if (item == nullptr) return;
  const int extra = IsFlatStyle() && kImageVariants ? kColumnExtra : 4;
  if ((item->flags & MF_SEPARATOR) != 0) {
    lpMIS->itemWidth = 0;
    lpMIS->itemHeight =
        IsFlatStyle()
            ? 3
            : static_cast<UINT>(std::max((kImageHeight + extra) / 2, ::GetSystemMetrics(SM_CYMENU) / 2));
    return;
  }
  // Measured with the font the menu draws with, whatever the system's version.
  MenuFontDC dc;
  const int width = dc.Width(WideOf(item->text));
  // In the flat style a text 50 wide gives 50 + 16 + 7 + 8 = 81, in the classic style 50 + 32 + 1
  // = 83. With a system menu height of 19 the flat item is 22 high, because the image with its
  // border needs 15 + 7.
  lpMIS->itemWidth =
      static_cast<UINT>(IsFlatStyle() ? width + kImageWidth + extra + 8 : width + 2 * kImageWidth + 1);
  lpMIS->itemHeight = static_cast<UINT>(std::max(::GetSystemMetrics(SM_CYMENU), kImageHeight + extra));
}

// ---- images

int CIconMenu::FindGlobalImage(UINT nID) {
  // Gives the lowest slot of the command, which is the normal image; its variants follow it under
  // the same id.
  const auto& commands = State().imageCommands;
  for (INT_PTR i = 0; i < commands.GetSize(); ++i)
    if (commands[i] == nID) return static_cast<int>(i);
  return -1;
}

CImageList* CIconMenu::GetGlobalImages() {
  return &State().images;
}

int CIconMenu::GetGlobalImageCount() {
  return static_cast<int>(State().imageCommands.GetSize());
}

UINT CIconMenu::GetGlobalImageCommand(int nSlot) {
  const auto& commands = State().imageCommands;
  return nSlot >= 0 && nSlot < commands.GetSize() ? commands[nSlot] : 0;
}

// Two following slots with the same command are enough to tell, because AddGlobalImage adds the
// three copies together. The range check covers an image at the end of the list that has none.
BOOL CIconMenu::HasImageVariants(int nSlot) {
  const auto& commands = State().imageCommands;
  return nSlot >= 0 && nSlot + 2 < commands.GetSize() && commands[nSlot + 1] == commands[nSlot] &&
         commands[nSlot + 2] == commands[nSlot];
}

BOOL CIconMenu::GetToolbarImageIndex(UINT nToolbarID, UINT nID, int& nImage) {
  std::vector<WORD> commands;
  if (!ReadToolbar(nToolbarID, commands)) return FALSE;
  for (size_t i = 0; i < commands.size(); ++i) {
    // Separators are stored as 0 and must not match a command id of 0. When the command is not on
    // the toolbar, the caller's index keeps its value.
    if (commands[i] == 0 || commands[i] != nID) continue;
    nImage = ToolbarImageOf(commands, i);
    return TRUE;
  }
  return FALSE;
}

namespace {

// The faded, shadow and grey copies of image `index`, rendered over the button face.
struct Variants {
  CBitmap faded, shadow, grey;
};
// Each filter gets a fresh rendering, so no effect is laid over another. The order faded, shadow,
// grey is also the order of the slots after the normal image.
void MakeVariants(CImageList* list, int index, Variants& out) {
  HDC screen = ::GetDC(nullptr);
  CDC* dc = CDC::FromHandle(screen);
  CIconMenu::RenderImage(dc, list, index, out.faded);
  CIconMenu::RenderImage(dc, list, index, out.shadow);
  CIconMenu::RenderImage(dc, list, index, out.grey);
  ::ReleaseDC(nullptr, screen);
  CIconMenu::FadeBitmap(out.faded);
  CIconMenu::ShadowBitmap(out.shadow);
  CIconMenu::GreyBitmap(out.grey, 0);
}

}  // namespace

// Copies one image into the class-wide list and returns its slot, or -1 when the picture cannot be
// read. A new command with 8 slots in use gets slot 8, with its copies in 9, 10 and 11. The
// caller's list is not needed afterwards.
int CIconMenu::AddGlobalImage(CImageList* pImages, int nImage, UINT nID) {
  ClassState& state = State();
  if (state.images.GetSafeHandle() == nullptr)
    state.images.Create(kImageWidth, kImageHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
  HICON icon = ::ImageList_GetIcon(pImages->GetSafeHandle(), nImage, ILD_NORMAL);
  if (icon == nullptr) return -1;
  const bool variants = IsFlatStyle() && kImageVariants;
  Variants copies;
  if (variants) MakeVariants(pImages, nImage, copies);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  HIMAGELIST global = state.images.GetSafeHandle();

  int slot = FindGlobalImage(nID);
  // A known command keeps its slot and has the picture replaced there, so records in any menu that
  // hold the index show the new one.
  if (slot >= 0) {
    ::ImageList_ReplaceIcon(global, slot, icon);
    // Without this check the three copies could overwrite the slots of the commands that follow.
    if (variants && HasImageVariants(slot)) {
      // Masked bitmaps can only be added at the end of a list. To put them into given slots they
      // are turned into icons by way of this small list.
      CImageList temporary;
      temporary.Create(kImageWidth, kImageHeight, ILC_COLORDDB | ILC_MASK, 3, 1);
      CBitmap* bitmaps[3] = {&copies.faded, &copies.shadow, &copies.grey};
      for (int k = 0; k < 3; ++k) {
        ::ImageList_AddMasked(temporary.GetSafeHandle(), *bitmaps[k], face);
        HICON variant = ::ImageList_GetIcon(temporary.GetSafeHandle(), k, ILD_NORMAL);
        ::ImageList_ReplaceIcon(global, slot + 1 + k, variant);
        ::DestroyIcon(variant);
      }
    }
  } else {
    // The number of commands is also the index of the next image, as long as both lists grow
    // together.
    slot = static_cast<int>(state.imageCommands.GetSize());
    ::ImageList_ReplaceIcon(global, -1, icon);
    state.imageCommands.Add(nID);
    if (variants) {
      for (CBitmap* bitmap : {&copies.faded, &copies.shadow, &copies.grey}) {
        ::ImageList_AddMasked(global, *bitmap, face);
        state.imageCommands.Add(nID);
      }
    }
  }
  ::DestroyIcon(icon);
  return slot;
}

BOOL CIconMenu::AddImages(CImageList& list, UINT nResource) {
  LPCSTR name = MAKEINTRESOURCE(nResource);
  // In this mode the number passed in is an icon handle and not a resource id, and no variants are
  // added.
  if (m_bIconMode) {
    HICON icon = reinterpret_cast<HICON>(static_cast<UINT_PTR>(nResource));
    return ::ImageList_ReplaceIcon(list.GetSafeHandle(), -1, icon) >= 0;
  }
  HINSTANCE module = nullptr;
  const BITMAPINFOHEADER* header = FindDib(name, &module);
  if (header == nullptr) return FALSE;
  HBITMAP handle = nullptr;
  // Sixteen-colour bitmaps have their greys mapped to the system colours while loading. Others are
  // loaded as they are and have their grey background replaced further down.
  if (GetDibColorCount(*header) == 16) {
    handle = LoadSysColorBitmapResource(module, name);
  } else {
    handle = ::LoadBitmap(module, name);
    State().bitmapWithoutColorMapping = TRUE;
  }
  if (handle == nullptr) return FALSE;
  CBitmap bitmap;
  // From here the CBitmap owns the handle and frees it on each way out.
  bitmap.Attach(handle);
  if (GetDibColorCount(*header) != 16) ReplaceGreyBackground(bitmap);
  // The button face colour fits as the mask because the light grey of a mapped bitmap has just
  // been turned into it. A colour set by SetBitmapBackground takes its place.
  const COLORREF mask = m_bBitmapBackground ? m_crBitmapBackground : ::GetSysColor(COLOR_BTNFACE);
  if (::ImageList_AddMasked(list.GetSafeHandle(), bitmap, mask) < 0) return FALSE;
  if (IsFlatStyle() && kImageVariants) {
    Variants copies;
    // Only image 0 gets copies here, and they go behind all images of the bitmap: with five
    // buttons in an empty list they are at 5, 6 and 7, so the buttons' own indexes do not move.
    MakeVariants(&list, 0, copies);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (CBitmap* variant : {&copies.faded, &copies.shadow, &copies.grey})
      ::ImageList_AddMasked(list.GetSafeHandle(), *variant, face);
  }
  return TRUE;
}

// Gives the menu's items the pictures of a toolbar's buttons with the same commands. The menu must
// have its items already, since a command it lacks is passed over and not remembered.
BOOL CIconMenu::LoadToolbar(UINT nToolbarID) {
  std::vector<WORD> commands;
  if (!ReadToolbar(nToolbarID, commands)) return FALSE;
  CImageList list;
  if (!list.Create(kImageWidth, kImageHeight, ILC_COLORDDB | ILC_MASK, 1, 1)) return FALSE;
  if (!AddImages(list, nToolbarID)) return FALSE;
  for (size_t i = 0; i < commands.size(); ++i) {
    const UINT command = commands[i];
    if (command == 0 || GetMenuState(command, MF_BYCOMMAND) == kUnknownItem) continue;
    // The null text keeps each item's label. ModifyItem copies the picture into the class-wide
    // list, so the local list may go when this method returns.
    ModifyItem(static_cast<const wchar_t*>(nullptr), command, &list, ToolbarImageOf(commands, i));
  }
  return TRUE;
}

// Access for the painters in IconMenuPaint.cpp.
BOOL IconMenuBitmapWithoutColorMapping() {
  return State().bitmapWithoutColorMapping;
}
