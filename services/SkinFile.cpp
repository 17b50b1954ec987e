/*
 * Finds and reads the skin file and turns one of its elements into a button bar. ParseSkinFile
 * comes first and fills the caller's parser, which ReadSkinFolder and LoadButtonBar then query.
 * The folder name goes through SkinsPath to become the skin's picture folder, and PartPath builds
 * the picture paths below it. No state is kept here; it lives in the caller's parser and bar.
 */
#include "services/SkinFile.h"

#include <algorithm>
#include <vector>

#include "modules/log/Log.h"
#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Path.h"
#include "services/LanguageFile.h"

namespace pictavo::skin {

namespace {

constexpr char kSkinsFolder[] = "skins";
// Indexed by the bar's state number, so the order must follow the states of CCoolButtonBar; a swap
// would show the wrong picture for a state.
const char* const kStateAttributes[CCoolButtonBar::stateCount] = {"normal", "highlighted", "clicked",
                                                                  "disabled"};

CString Resolved(const std::string& path) {
  return CString(path::ResolveNoCase(path));
}

}  // namespace

CString SkinsPath(const CString& programFolder, const CString& name) {
  return Resolved(path::Join(path::Join(path::ToNative(programFolder.View()), kSkinsFolder),
                             path::ToNative(name.View())));
}

CString PartPath(const CString& folder, const CString& partFolder, const CString& file) {
  return Resolved(path::Join(path::Join(path::ToNative(folder.View()), path::ToNative(partFolder.View())),
                             path::ToNative(file.View())));
}

BOOL ParseSkinFile(CXMLParse& parser, const CString& programFolder, const CString& skinFileName) {
  const CString path = SkinsPath(programFolder, skinFileName);
  if (!parser.InitXMLParse(path)) {
    WriteErrorLog("Skin file %s could not be read (error %u); the skin keeps what it had.", path.GetString(),
                  GetLastError());
    return FALSE;
  }
  // Well-formed XML of another kind (a page, a template) holds no skin at all.
  CString ignored;
  // Only the return value matters: it tells whether the root element is there.
  if (parser.GetElementText("/skins", ignored)) return TRUE;
  WriteErrorLog("Skin file %s is no skin (its root is not <skins>); the skin keeps what it had.",
                path.GetString());
  // This document parsed well, so without replacing it the caller's parser would still answer from
  // the wrong file.
  parser.InitXMLParseFromText("");
  return FALSE;
}

CString ReadSkinFolder(const CXMLParse& parser) {
  CString folder;
  parser.GetElementAttribute("//skins/skin", "folder", folder);
  return folder;
}

BOOL LoadButtonBar(const CXMLParse& parser, const CString& elementPath, const CString& skinFolderPath,
                   int maxButtons, CCoolButtonBar& bar, BOOL bReload) {
  int count = -1;
  // A missing count leaves the -1 and a negative one is refused; both return TRUE, since an
  // element without buttons is no picture failure. A count of 0 passes and gives the bar no
  // buttons.
  if (!parser.GetElementAttribute(elementPath, "button_count", count) || count < 0) return TRUE;
  count = std::min(count, maxButtons);

  CString barFolder;
  parser.GetElementAttribute(elementPath, "folder", barFolder);
  CString statePaths[CCoolButtonBar::stateCount];
  // A state without a picture name keeps an empty path, and the bar receives it that way.
  for (int state = 0; state < CCoolButtonBar::stateCount; ++state) {
    CString file;
    if (parser.GetElementAttribute(elementPath, kStateAttributes[state], file) && !file.IsEmpty())
      statePaths[state] = PartPath(skinFolderPath, barFolder, file);
  }

  std::vector<RECT> rects(static_cast<size_t>(count));
  std::vector<CString> tips(static_cast<size_t>(count));
  // Buttons are found by their id, not by their order in the file, so ids must run from 0 to count
  // - 1. A gap yields an empty rectangle at 0,0 and no tooltip.
  for (int i = 0; i < count; ++i) {
    CString buttonPath;
    buttonPath.Format("%s/button[@id=\"%d\"]", elementPath.GetString(), i);
    int x = 0, y = 0, width = 0, height = 0;
    parser.GetElementAttribute(buttonPath, "x", x);
    parser.GetElementAttribute(buttonPath, "y", y);
    parser.GetElementAttribute(buttonPath, "width", width);
    parser.GetElementAttribute(buttonPath, "height", height);
    // The file gives a size, while RECT wants edges: x 72 with width 36 becomes left 72 and right
    // 108.
    rects[static_cast<size_t>(i)] = RECT{x, y, x + width, y + height};
    CString tip;
    if (parser.GetElementAttribute(buttonPath, "tips", tip) && !tip.IsEmpty())
      tips[static_cast<size_t>(i)] = TranslateDictionaryWord(tip);
  }
  return bReload ? bar.OnBitmapChanged(count, rects.data(), statePaths, tips.data())
                 : bar.Init(count, rects.data(), statePaths, tips.data());
}

HBITMAP LoadSkinBitmap(const CString& path, UINT flags) {
  return LoadSkinPicture(path, flags);
}

}  // namespace pictavo::skin
