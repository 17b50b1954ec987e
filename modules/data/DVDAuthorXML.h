// CDVDAuthorXML: the authoring description "dvd.xml" of a DVD, written in the DVD compiler's
// (dvdauthor's) own XML form from the project's albums, its menu pages and its navigation
// options. The menu pages live in the disc's own menu domain (first play shows page 1); every
// album is one title of the first title set, whose root menu (the remote's Menu key) leads back
// to them.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace pictavo::data {

// What the description is made of.
struct DvdAuthorLayout {
  std::vector<std::string> albumFiles;  // one program stream per album, in disc order
  std::vector<std::string> menuFiles;   // one menu stream per page; empty: the disc has no menu
  int albumsPerPage = 6;                // album buttons on a full menu page
  bool pal = true;
  bool wide = false;           // the albums are 16:9
  bool playAfterMenu = false;  // a menu page, once played, starts its first album
  // After an album: 0 back to its menu page; 1 the next album, the menu after the last; 2 the
  // next album, the first after the last; 3 the same album again. Without a menu the albums
  // play in a circle whatever the mode.
  int playbackMode = 0;
};

// The description's text; empty with the last error ERROR_INVALID_DATA when there is no album,
// or when the menu pages do not match the albums (ceil(albums / albumsPerPage) pages).
std::string DvdAuthorXmlText(const DvdAuthorLayout& layout);

// The navigation command a title runs at its end (`album` 0-based), as the layout says. A title
// that goes back to a menu page has that page light the album's own button (the first album's
// when the menu starts over), not the page's first.
std::string TitleEndCommand(const DvdAuthorLayout& layout, int album);

}  // namespace pictavo::data

class CDVDAuthorXML {
 public:
  // Album buttons on one menu page (the menu template's album entries).
  void SetMenuAlbumButtonCount(int nCount) { m_nMenuAlbumButtons = nCount; }
  int GetMenuAlbumButtonCount() const { return m_nMenuAlbumButtons; }
  // Writes the description of the global project (its photo and video albums' ".mpg" files, the
  // menu pages in its temporary folder when the use-DVD-menu option is on, its TV system and
  // navigation options) to `lpszPath`, atomically. FALSE with the last error set when there is
  // nothing to author or the file cannot be written.
  BOOL WriteDVDAuthorXMLFile(LPCTSTR lpszPath, int nPlaybackMode);

 private:
  int m_nMenuAlbumButtons = 6;
};
