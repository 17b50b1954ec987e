// The Video-CD 2.0 and Super-Video-CD disc built from the project once its albums and menu pages
// are encoded: menu pages, stills and album streams as items, one selection list per menu page,
// play lists per album (Super Video CD) or per photo (Video CD), the photos, music and extra
// files, the capacity check, and the write into the image sink. Runs on the Video-CD worker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct _tagDiscAuthor;
struct VideoCDJob;

// What the builders show the user: messages (OK) and the disc-information retry question
// (true: retry). Unset members use message boxes on the job's window.
struct VcdLayoutUi {
  std::function<void(HWND owner, const CString& text, const CString& caption)> show;
  std::function<bool(HWND owner, const CString& text, const CString& caption)> retry;
};
void SetVcdLayoutUi(const VcdLayoutUi& ui);

// Item and list ids ("segment-%03d-%03d" with n and k ...).
std::string FormatItemId(FormatFor<int> format, int n);
std::string FormatItemIdPair(FormatFor<int, int> format, int n, int k);

// The numbers the lists are drawn from: A albums, P per menu page, M pages.

// The project's albums the disc holds, by index in project order; album n of the disc (menu entry
// and list ids) is entry n - 1. A Video CD holds photo albums only, as stills without sound; a
// Super Video CD every photo and video album.
std::vector<int> DiscAlbumIndices(bool videoCd);
// What of the project a Video CD leaves out, one line each (video albums, the photo albums'
// music), for the question before the job; "" when the disc holds all of it.
CString VideoCdLeavesOut();
struct VcdMenuShape {
  int albums;
  int perPage;
  int Pages() const { return perPage <= 0 ? 0 : albums / perPage + (albums % perPage ? 1 : 0); }
  int PageOfAlbum(int n) const { return perPage <= 0 ? 1 : (n - 1) / perPage + 1; }
};

// 74 minutes less the lead-in: the capacity when nothing is burned.
constexpr uint32_t kImageOnlyCapacity = 333000 - 150;
// The capacity in sectors from READ DISC INFORMATION (bytes 21-23: the last possible lead-out).
uint32_t CapacityFromDiscInformation(const BYTE info[36]);
// Whether an image of `size` sectors may be written on `capacity`.
inline bool ImageFits(uint32_t capacity, uint32_t size) {
  return capacity > size;
}

// Whether the folders of the job's image files take files (always, when no files are written).
bool ImageFilesCanBeMade(const VideoCDJob* job);

int AddMenuSegment(_tagDiscAuthor* author, int page, HWND window);
int AddAlbumSequence(_tagDiscAuthor* author, int album, HWND window);
int AddSvcdAlbumPlayList(_tagDiscAuthor* author, int album, VideoCDJob* job);
int AddSvcdMenuSelection(_tagDiscAuthor* author, int page, VideoCDJob* job);
int AddVcdMenuSelection(_tagDiscAuthor* author, int page, VideoCDJob* job);
int AddVcdSlidePlayLists(_tagDiscAuthor* author, int album, VideoCDJob* job);

// 1 when the image went to the sink and was written whole; 0 when the build stopped (open
// failure, disc too small, disc information cancelled): the worker closes the dialog; -1 when
// the dialog was told what failed (WM_VCD_ENCODE_ERROR). Every way out that is not 1 leaves no
// BIN or CUE and releases the burner.
int BuildVcdImage(VideoCDJob* job);
int BuildSvcdImage(VideoCDJob* job);
