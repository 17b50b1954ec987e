#include "modules/data/DVDAuthorXML.h"

#include <algorithm>

#include "modules/data/DVDAlbumBase.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "modules/xml/MenuEncoder.h"
#include "modules/xml/XMLNodeWrite.h"
#include "modules/xml/XmlEscape.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"

namespace pictavo::data {

namespace {

int PageCount(const DvdAuthorLayout& layout) {
  const int albums = static_cast<int>(layout.albumFiles.size());
  const int perPage = std::max(1, layout.albumsPerPage);
  return std::max(1, (albums + perPage - 1) / perPage);
}

std::string Title(int number) {
  return "jump title " + std::to_string(number) + ";";
}

// A title that ends on a menu page, and a page button that leads to another page, leave the
// button to light there (1-based) in this register, as the highlight register's value (button x
// 1024); the page's pre commands light it and clear the register.
constexpr const char* kReturnButton = "g1";

// A menu page's buttons in focus order: its albums, then the previous- and the next-page button.
struct PageButtons {
  int albums = 0;
  bool previous = false, next = false;
  int Count() const { return albums + previous + next; }
  int Previous() const { return albums + 1; }
  int Next() const { return albums + previous + 1; }
};

PageButtons ButtonsOfPage(int page, int pages, int albums, int perPage) {
  return {std::min(perPage, albums - page * perPage), page > 0, page + 1 < pages};
}

// The pre commands of a page with `count` buttons. The player keeps its highlight register from
// page to page: a page reached with a button number it lacks (by a remote's menu or title key, or
// a register nobody set) would leave every arrow and Enter on a button that is not there, so the
// page lights its first button then.
std::string PageEntryCommands(int count) {
  return std::string("if (") + kReturnButton + " gt 0) { button = " + kReturnButton + "; " + kReturnButton +
         " = 0; } if (button gt " + std::to_string(count * 1024) + ") button = 1024;";
}

// A page button goes to `target` (0-based) and lights the same page button there, so that paging
// on needs Enter alone; where the target lacks it (the first or the last page), its first album.
std::string PageJump(int target, const PageButtons& there, bool next) {
  const int light = next ? (there.next ? there.Next() : 1) : (there.previous ? there.Previous() : 1);
  return std::string(kReturnButton) + " = " + std::to_string(light * 1024) + "; jump menu " +
         std::to_string(target + 1) + ";";
}

std::string BackToMenu(int page, int button) {
  return std::string(kReturnButton) + " = " + std::to_string(button * 1024) + "; call vmgm menu " +
         std::to_string(page) + ";";
}

// `letterboxOnly`: a 16:9 picture carries no pan-scan vectors, so a 4:3 set told it may pan and
// scan would cut the picture's sides; it may only letterbox it.
void Video(int level, bool pal, bool letterboxOnly = false) {
  CWyxXMLNodeWrite video(level, "video", nullptr);
  video.AddAttribute("format", pal ? "pal" : "ntsc");
  if (letterboxOnly) video.AddAttribute("widescreen", "nopanscan");
  video.Flush();
}

void Command(int level, const char* name, const std::string& text) {
  CWyxXMLNodeWrite node(level, name, text.c_str());
  node.Flush();
}

// The title set's root menu, which the remote's Menu key calls inside a title: it has no picture
// of its own and goes straight to the disc menu's page that holds the album playing (s4, the
// title number), with the album's button lit.
std::string RootMenuCommands(int albums, int perPage) {
  std::string text = std::string(kReturnButton) + " = s4; " + kReturnButton + " -= 1; " + kReturnButton +
                     " %= " + std::to_string(perPage) + "; " + kReturnButton + " += 1; " + kReturnButton +
                     " *= 1024;";
  const int pages = (albums + perPage - 1) / perPage;
  for (int page = 1; page < pages; ++page)
    text += " if (s4 le " + std::to_string(page * perPage) + ") jump vmgm menu " + std::to_string(page) + ";";
  return text + " jump vmgm menu " + std::to_string(pages) + ";";
}

}  // namespace

std::string TitleEndCommand(const DvdAuthorLayout& layout, int album) {
  const int count = static_cast<int>(layout.albumFiles.size());
  const int number = album + 1;
  const bool last = number >= count;
  if (layout.menuFiles.empty()) return Title(last ? 1 : number + 1);
  const int perPage = std::max(1, layout.albumsPerPage);
  switch (layout.playbackMode) {
    case 1:  // after the last album the menu starts over at the first
      return last ? BackToMenu(1, 1) : Title(number + 1);
    case 2:
      return Title(last ? 1 : number + 1);
    case 3:
      return Title(number);
    default:  // 0, and values no entry of the navigation page stands for: the album's own button
      return BackToMenu(album / perPage + 1, album % perPage + 1);
  }
}

std::string DvdAuthorXmlText(const DvdAuthorLayout& layout) {
  const int albums = static_cast<int>(layout.albumFiles.size());
  const int perPage = std::max(1, layout.albumsPerPage);
  const int pages = PageCount(layout);
  if (albums == 0 || (!layout.menuFiles.empty() && static_cast<int>(layout.menuFiles.size()) != pages)) {
    SetLastError(ERROR_INVALID_DATA);
    return {};
  }
  // The stream files are named exactly, or not at all.
  for (const std::vector<std::string>* files : {&layout.albumFiles, &layout.menuFiles})
    for (const std::string& file : *files)
      if (!pictavo::xml::Carries(file)) {
        WriteErrorLog("The DVD layout cannot name %s: XML cannot carry a character of its path.",
                      file.c_str());
        SetLastError(ERROR_INVALID_NAME);
        return {};
      }
  CWyxXMLNodeWrite::InitBuffer();
  CWyxXMLNodeWrite::FillXMLFileHeader();
  {
    CWyxXMLNodeWrite root(0, "dvdauthor", nullptr);
    root.Flush();
    {
      CWyxXMLNodeWrite vmgm(1, "vmgm", nullptr);
      vmgm.Flush();
      if (layout.menuFiles.empty()) {
        Command(2, "fpc", Title(1));
        // The compiler wants the disc's video format even when the disc has no menu.
        CWyxXMLNodeWrite menus(2, "menus", nullptr);
        menus.Flush();
        Video(3, layout.pal);
      } else {
        Command(2, "fpc", "jump vmgm menu 1;");
        CWyxXMLNodeWrite menus(2, "menus", nullptr);
        menus.Flush();
        Video(3, layout.pal);
        for (int page = 0; page < pages; ++page) {
          CWyxXMLNodeWrite pgc(3, "pgc", nullptr);
          if (page == 0) pgc.AddAttribute("entry", "title");
          pgc.Flush();
          const PageButtons here = ButtonsOfPage(page, pages, albums, perPage);
          const auto names = pictavo::menu::DvdMenuButtonNames(here.albums, here.previous, here.next);
          Command(4, "pre", PageEntryCommands(here.Count()));
          {
            CWyxXMLNodeWrite vob(4, "vob", nullptr);
            vob.AddAttribute("file", layout.menuFiles[page].c_str());
            vob.Flush();
          }
          const int first = page * perPage;
          for (const std::string& name : names) {
            std::string action;
            if (name == "prev")
              action = PageJump(page - 1, ButtonsOfPage(page - 1, pages, albums, perPage), false);
            else if (name == "next")
              action = PageJump(page + 1, ButtonsOfPage(page + 1, pages, albums, perPage), true);
            else
              action = Title(first + std::stoi(name));
            CWyxXMLNodeWrite button(4, "button", action.c_str());
            button.AddAttribute("name", name.c_str());
            button.Flush();
          }
          Command(4, "post", layout.playAfterMenu ? Title(first + 1) : "jump cell 1;");
        }
      }
    }
    CWyxXMLNodeWrite titleset(1, "titleset", nullptr);
    titleset.Flush();
    if (!layout.menuFiles.empty()) {
      CWyxXMLNodeWrite menus(2, "menus", nullptr);
      menus.Flush();
      Video(3, layout.pal);
      CWyxXMLNodeWrite pgc(3, "pgc", nullptr);
      pgc.AddAttribute("entry", "root");
      pgc.Flush();
      Command(4, "pre", RootMenuCommands(albums, perPage));
    }
    CWyxXMLNodeWrite titles(2, "titles", nullptr);
    titles.Flush();
    Video(3, layout.pal, layout.wide);
    for (int album = 0; album < albums; ++album) {
      CWyxXMLNodeWrite pgc(3, "pgc", nullptr);
      pgc.Flush();
      {
        CWyxXMLNodeWrite vob(4, "vob", nullptr);
        vob.AddAttribute("file", layout.albumFiles[album].c_str());
        vob.Flush();
      }
      Command(4, "post", TitleEndCommand(layout, album));
    }
  }
  return static_cast<const char*>(CWyxXMLNodeWrite::GetBufferText());
}

}  // namespace pictavo::data

BOOL CDVDAuthorXML::WriteDVDAuthorXMLFile(LPCTSTR lpszPath, int nPlaybackMode) {
  CDVDProject* project = GetProject();
  pictavo::data::DvdAuthorLayout layout;
  layout.albumsPerPage = std::max(1, m_nMenuAlbumButtons);
  layout.playbackMode = nPlaybackMode;
  const _PROJECT_OPTIONS_DATA* options = project->GetOptionsData();
  layout.pal = options->nTVSystem == 1;
  layout.wide = options->nAspectCorrection == 2;
  layout.playAfterMenu = options->bPlaySlideshowAfterMenu != 0;
  for (int i = 0; i < project->GetAlbumCount(); ++i) {
    const CDVDAlbumBase* album = project->GetAlbum(i);
    if (album == nullptr || (!album->IsImageAlbum() && !album->IsMovieAlbum())) continue;
    layout.albumFiles.push_back(std::string(static_cast<LPCTSTR>(album->Get_strEncodeFileAllName())) +
                                ".mpg");
  }
  if (options->bUseDVDMenu) {
    const std::string folder = static_cast<LPCTSTR>(project->Get_strTempFilePath());
    const int albums = static_cast<int>(layout.albumFiles.size());
    const int pages = std::max(1, (albums + layout.albumsPerPage - 1) / layout.albumsPerPage);
    for (int page = 0; page < pages; ++page)
      layout.menuFiles.push_back(pictavo::menu::DvdMenuPagePath(folder, page));
  }
  const std::string text = pictavo::data::DvdAuthorXmlText(layout);
  if (text.empty()) return FALSE;
  return CWyxXMLNodeWrite::WriteBufferToFile(lpszPath);
}
