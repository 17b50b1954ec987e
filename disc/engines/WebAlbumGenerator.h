// Turns one photo album into a web album from a template: slide pictures and thumbnails fitted
// into the template's boxes, the template's resources and style sheet, and pages written by the
// template engine. HTML mode writes an optional frameset, index pages with a grid of thumbnails
// and one page per photo; Flash mode writes one index page and slides.xml for a player the
// template brings.
//
// Runs on the web-album worker thread; one generation at a time (the engine state is
// process-wide). Notifications are posted to the settings' progress window.
#pragma once

#include <vector>

#include "disc/engines/WebTemplateManager.h"
#include "platform/base/WinTypes.h"

#define WM_WEBALBUM_STOPPED 0x18B1    // every end: success, failure or cancel
#define WM_WEBALBUM_SUCCEEDED 0x18B2  // right after WM_WEBALBUM_STOPPED when the album is complete
#define WM_WEBALBUM_PROGRESS 0x18B3   // wParam: percent of the pictures made

// 0 when the album was written to its end; 1 without an album, when cancelled, for a missing
// index.htt or slide.htt, a photo that went missing while the pages were made or a damaged template
// (each but the cancel with a message), and for a file of the album that cannot be written (a
// picture, a copied resource, a page: LastWebAlbumWriteFailure says which); -1 when slides.xml
// cannot be written. A photo that does not load is left out of the album; a picture that cannot be
// written fails it, and so does an album of which no photo loads. Every generation starts with no
// template variables set.
int GenerateWebAlbum(WebAlbumSettings* settings);
// TRUE when the last generation stopped with a message (LastWebAlbumMessage).
BOOL WebAlbumMessageShown();
// The file the last generation could not write and the system's words for why; both empty when
// every write went through. The generator shows no message for it: its caller tells the user.
struct WebAlbumWriteFailure {
  CString path;
  CString reason;
};
WebAlbumWriteFailure LastWebAlbumWriteFailure();
// The photos the last generation left out because they did not load, in album order.
std::vector<CString> LastWebAlbumLeftOut();

// The message of the last generation that stopped with one (a template's error, an album of which
// no photo loads); empty when none. The caller tells the user from its own window.
CString LastWebAlbumMessage();
// Called with each such message as it happens, on the generator's thread; none by default. Tests
// and tools set one (null removes it).
using WebAlbumMessageHandler = void (*)(HWND owner, LPCTSTR text);
void SetWebAlbumMessageHandler(WebAlbumMessageHandler handler);
#define IDS_WEBALBUM_NO_PHOTO_READ 59814
