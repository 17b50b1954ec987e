/*
 * Fills the main skin from the skin file, or from system colours and built-in bar tables when
 * there is none. Load parses the file, sets the picture folder, then reads colours, bars and the
 * tab look, whose picture paths all start from that folder. Attributes the file lacks keep their
 * former values, which lets a reload work on the same object. Both ways of filling add a bar whose
 * pictures fail to m_unreadBars and carry on with the rest.
 */
#include "services/SkinMain.h"

#include <initializer_list>
#include <vector>

#include "modules/xml/XMLParse.h"
#include "platform/gdi/Gdi.h"
#include "services/LanguageFile.h"
#include "services/SkinFile.h"

using namespace pictavo::skin;

CSkinMain g_skinMain;

namespace {

// The colour passes through a DWORD, the type the parser fills, and is assigned only when the
// attribute was read.
void ReadColor(const CXMLParse& parser, LPCTSTR lpszPath, LPCTSTR lpszAttribute, COLORREF& color) {
  DWORD value = color;
  if (parser.GetElementAttributeColor(lpszPath, lpszAttribute, value)) color = value;
}

}  // namespace

BOOL CSkinMain::Load(LPCTSTR lpszProgramFolder, LPCTSTR lpszSkinFileName, BOOL bReload) {
  const CString programFolder(lpszProgramFolder);
  CXMLParse parser;
  // Nothing of the skin is touched before the file has parsed, so a failed load leaves the
  // previous look whole.
  if (!ParseSkinFile(parser, programFolder, lpszSkinFileName)) return FALSE;

  // Must precede the bars and the tab look, which build their picture paths from this folder.
  m_strSkinFolderPath = SkinsPath(programFolder, ReadSkinFolder(parser));
  m_unreadBars.RemoveAll();

  ReadColor(parser, "//skins/window_color", "main_dlg", m_clrMainDlg);
  ReadColor(parser, "//skins/window_color", "organize_page", m_clrOrganizePage);
  ReadColor(parser, "//skins/window_color", "menu_page", m_clrMenuPage);
  ReadColor(parser, "//skins/window_color", "burn_page", m_clrBurnPage);
  ReadColor(parser, "//skins/window_color", "photo_configure", m_clrPhotoConfigure);
  ReadColor(parser, "//skins/window_color", "tab_page", m_clrTabPage);

  // A bar that fails does not change the result of Load; GetUnreadBars is where the caller learns
  // of it.
  LoadButtonBar(parser, "main_button_bar", m_mainButtonBar, bReload);
  LoadTabLook(parser);
  LoadButtonBar(parser, "album_button", m_albumButtonBar, bReload);
  parser.GetElementAttribute("//skins/album_button", "button_height", m_nAlbumButtonHeight);
  LoadButtonBar(parser, "edit_button", m_editButtonBar, bReload);
  LoadButtonBar(parser, "transition_button", m_transitionButtonBar, bReload);
  LoadButtonBar(parser, "burn_button", m_burnButtonBar, bReload);
  return TRUE;
}

void CSkinMain::UsePlainColours(LPCTSTR lpszProgramFolder) {
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  for (COLORREF* colour : {&m_clrMainDlg, &m_clrOrganizePage, &m_clrMenuPage, &m_clrBurnPage,
                           &m_clrPhotoConfigure, &m_clrTabPage})
    *colour = face;
  m_tabLook.clrNormal = ::GetSysColor(COLOR_BTNTEXT);
  m_tabLook.clrSelect = ::GetSysColor(COLOR_HIGHLIGHT);
  // Without a folder there are no pictures to find, so only the colours change and the bars and
  // the album button height stay as they are.
  if (lpszProgramFolder == nullptr) return;
  // The album list's New Album and Delete Album and the photo list's Add, Remove ... are the only
  // way to those commands: the bars the program's own skin gives them, with its pictures,
  // whatever became of the skin file.
  struct OwnBar {
    CCoolButtonBar& bar;
    const char* element;   // the skin's element, as the unread-bars notice names it
    const char* pictures;  // "album" for album_normal.bmp, album_highlighted.bmp ...
    int buttonWidth;
    // The array behind this list lives as long as ownBars because the table is initialised in
    // place with braces. An OwnBar copied out of the table would be left with a dangling list.
    std::initializer_list<const char*> tips;
  };
  const OwnBar ownBars[] = {
      {m_albumButtonBar, "album_button", "album", 36, {"New Album", "Delete Album"}},
      {m_editButtonBar,
       "edit_button",
       "edit",
       68,
       {"Add", "Add All", "Remove", "Rotate Left", "Rotate Right", "Edit Photo", "Auto Exposure",
        "Background Music", "More"}},
  };
  constexpr int kOwnBarHeight = 28;
  const CString skin = SkinsPath(lpszProgramFolder, "flat");
  for (const OwnBar& own : ownBars) {
    // A bar that already has its buttons, from an earlier skin for instance, is left alone.
    if (own.bar.IsInitialized()) continue;
    CString paths[CCoolButtonBar::stateCount];
    const char* const states[CCoolButtonBar::stateCount] = {"normal", "highlighted", "clicked", "disabled"};
    // Gives paths such as "skins/flat/bars/album_normal.bmp" below the program folder, in the
    // order of the bar's states.
    for (int state = 0; state < CCoolButtonBar::stateCount; ++state)
      paths[state] = PartPath(skin, "bars", CString(own.pictures) + "_" + states[state] + ".bmp");
    std::vector<RECT> rects;
    std::vector<CString> tips;
    for (const char* tip : own.tips) {
      // The number of rectangles so far is the index of this button, so the buttons lie side by
      // side: the third edit button spans 2 * 68 = 136 to 204. Rectangles and tips grow together,
      // which keeps their indexes paired.
      const int left = static_cast<int>(rects.size()) * own.buttonWidth;
      rects.push_back(RECT{left, 0, left + own.buttonWidth, kOwnBarHeight});
      tips.push_back(TranslateDictionaryWord(tip));
    }
    if (!own.bar.Init(static_cast<int>(rects.size()), rects.data(), paths, tips.data()))
      m_unreadBars.Add(own.element);
  }
  m_nAlbumButtonHeight = kOwnBarHeight;
}

void CSkinMain::LoadButtonBar(const CXMLParse& parser, LPCTSTR lpszElement, CCoolButtonBar& bar,
                              BOOL bReload) {
  CString path;
  path.Format("//skins/%s", lpszElement);
  // The qualified name reaches the shared function; the plain name would find this member instead.
  // A failure is recorded under the bare element name, not the "//skins/" path.
  if (!pictavo::skin::LoadButtonBar(parser, path, m_strSkinFolderPath, SKIN_MAIN_MAX_BUTTONS, bar, bReload))
    m_unreadBars.Add(lpszElement);
}

// Runs after Load has set m_strSkinFolderPath. The strip's own "folder" is read before the
// pictures because each of their paths contains it.
void CSkinMain::LoadTabLook(const CXMLParse& parser) {
  CString path;
  path.Format("//skins/%s", "general_tab_control");
  ReadColor(parser, path, "color_normal", m_tabLook.clrNormal);
  ReadColor(parser, path, "color_select", m_tabLook.clrSelect);
  // The two heights are plain numbers, read through the colour reader.
  parser.GetElementAttributeColor(path, "height_off", m_tabLook.dwHeightOff);
  parser.GetElementAttributeColor(path, "height_delta", m_tabLook.dwHeightDelta);

  CString folder;
  parser.GetElementAttribute(path, "folder", folder);
  // Pairs an attribute with the member it fills, so another picture needs only another row. A
  // member is assigned only for a name that is not empty, and otherwise keeps the path of the
  // previous skin.
  const struct {
    LPCTSTR attribute;
    CString* target;
  } pictures[] = {
      {"background", &m_tabLook.strBackground}, {"left", &m_tabLook.strLeft},
      {"middle", &m_tabLook.strMiddle},         {"right", &m_tabLook.strRight},
      {"separator", &m_tabLook.strSeparator},
  };
  for (const auto& picture : pictures) {
    CString name;
    if (parser.GetElementAttribute(path, picture.attribute, name) && !name.IsEmpty())
      *picture.target = PartPath(m_strSkinFolderPath, folder, name);
  }
}
