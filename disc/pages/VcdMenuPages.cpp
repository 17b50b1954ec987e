/*
 * Turns the pages of the disc menu into still segments, one page at a time on the caller's thread.
 * A page is parsed, drawn on a canvas, copied into a 24-bit picture, encoded with the still
 * functions of VcdStills and multiplexed into its item. The first page that fails ends the run,
 * and TRUE is returned only once the last page's item is complete. A stop is noticed between
 * steps, through this file's own flag, the job-wide cancel flag or the caller's event.
 */
#include "disc/pages/VcdMenuPages.h"

#include <atomic>

#include "disc/engines/DiscJobState.h"
#include "disc/pages/VcdStills.h"
#include "modules/data/DVDAlbumBase.h"
#include "modules/data/DVDProject.h"
#include "modules/encoders/DiscMpeg.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "modules/xml/DVDMenu.h"
#include "modules/xml/MenuRenderer.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"

namespace {

// Atomic because the stop may be asked for on another thread than the one encoding. A run clears
// it at its start, so a stop meant for an earlier run does not end the next.
std::atomic<bool> g_stop{false};

// The zero timeout makes this a poll that never blocks. With a null event only the two flags
// count.
bool Stopped(HANDLE cancel) {
  return g_stop || g_bEncodeCancelled ||
         (cancel != nullptr && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0);
}

// Drops trailing separators because the page paths add their own "/": "C:/tmp//" becomes "C:/tmp".
// A bare "/" becomes empty, which still gives "/menu_01".
CString Folder(CString path) {
  while (!path.IsEmpty() && (path[path.GetLength() - 1] == '/' || path[path.GetLength() - 1] == '\\'))
    path = path.Left(path.GetLength() - 1);
  return path;
}

pictavo::menu::MenuContent ContentOf(CDVDProject& project) {
  pictavo::menu::MenuContent content;
  // A null album is skipped, so the content can hold fewer entries than the project has albums.
  for (int a = 0; a < project.GetAlbumCount(); ++a)
    if (const CDVDAlbumBase* album = project.GetAlbum(a))
      content.albums.push_back({album->Get_strAlbumName().GetString(), std::nullopt});
  return content;
}

// The page at rest as a 24-bit picture.
bool DrawPage(CDVDMenu& menu, int width, int height, CxImage& picture) {
  pictavo::menu::Canvas canvas(width, height);
  if (!canvas.Valid() || !menu.Draw(canvas.Dc(), CDVDMenu::kDrawStill)) return false;
  if (!picture.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 24)) return false;
  const pictavo::menu::PixelView pixels = canvas.Pixels();
  for (int y = 0; y < height; ++y) {
    const uint32_t* source = pixels.Row(y);
    BYTE* row = picture.GetBits(static_cast<DWORD>(height - 1 - y));  // the DIB stores the bottom row first
    for (int x = 0; x < width; ++x) {
      // The canvas keeps blue in the low byte, and the picture wants blue, green, red: 0x00112233
      // is stored as 33 22 11. The top byte is dropped.
      row[3 * x] = static_cast<BYTE>(source[x]);
      row[3 * x + 1] = static_cast<BYTE>(source[x] >> 8);
      row[3 * x + 2] = static_cast<BYTE>(source[x] >> 16);
    }
  }
  return true;
}

void Progress(HWND notify, unsigned long done, unsigned long total) {
  if (notify != nullptr) PostMessage(notify, WM_MENU_ENCODE_PROGRESS, done, static_cast<LPARAM>(total));
}

}  // namespace

void StopVcdMenuPages() {
  g_stop = true;
}

BOOL EncodeVcdMenuPages(CDVDMenu& menu, bool videoCd, const CString& tempFolder, HWND notify, HANDLE cancel,
                        CString& why) {
  g_stop = false;
  CDVDProject& project = *GetProject();
  const bool pal = project.GetOptionsData()->nTVSystem == 1;
  const int width = 704, height = pal ? 576 : 480;
  // The content goes in before ParseMenu, and the page count is read after it, because the layout
  // depends on the albums.
  menu.SetMenuContent(ContentOf(project));
  if (!menu.ParseMenu(0)) {
    why = "The menu template could not be laid out: " + menu.GetTemplateError();
    return FALSE;
  }
  const CString folder = Folder(tempFolder);
  const int pages = menu.GetPageCount();
  const unsigned long frames = static_cast<unsigned long>(project.GetTotalFrames());
  for (int p = 0; p < pages; ++p) {
    if (Stopped(cancel)) break;
    CxImage picture;
    if (!menu.ParsePage(p) || !DrawPage(menu, width, height, picture)) {
      why.Format("Menu page %d could not be drawn.", p + 1);
      break;
    }
    CString page;
    page.Format("%s/menu_%02d", folder.GetString(), p + 1);
    const CString item = page + ".mpg";
    if (videoCd) {
      CxImage quarter;
      if (!picture.Resample(352, height / 2, CXIMAGE_RESAMPLE_BILINEAR, &quarter) ||
          !EncodeStillPicture(picture, DISC_FORMAT_VCD, false, MPEG_ASPECT_4_3, 0, 0, page + "_d.m1v", why))
        break;
      // MenuProgress counts messages on a Video CD and ignores their numbers, hence the zeros. A
      // page posts twice, here and after its item is multiplexed, so three pages give six units.
      Progress(notify, 0, 0);
      if (!EncodeStillPicture(quarter, DISC_FORMAT_VCD, true, MPEG_ASPECT_4_3, 0, 0, page + "_x.m1v", why) ||
          !MultiplexStillItem(item, page + "_d.m1v", page + "_x.m1v", why))
        break;
      Progress(notify, 0, 0);
    } else {
      const CString video = page + ".m2v";
      if (!EncodeStillPicture(picture, DISC_FORMAT_SVCD, false, MPEG_ASPECT_4_3, 0, 0, video, why)) break;
      CMultiplex mux;
      if (mux.Multiplex(item, video, nullptr, DISC_FORMAT_SVCD, cancel, 0) != 0 ||
          !RenumberVideoStream(item.GetString(), 0xE0, 0xE1)) {
        if (!Stopped(cancel)) why = "Menu page " + item + " could not be made: " + mux.GetErrorText();
        break;
      }
      // The units continue after the project's video frames, two to a page. With 1000 frames and 3
      // pages the messages carry 1002, 1004 and 1006 of 1006.
      Progress(notify, frames + 2 * static_cast<unsigned long>(p + 1),
               frames + 2 * static_cast<unsigned long>(pages));
    }
    WriteLog("Menu page %d encoded: %s", p + 1, item.GetString());
    // Success leaves from inside the loop, so the code below it is reached only after a stop, a
    // failure or with no pages at all.
    if (p + 1 == pages) {
      menu.StopPlaying();
      return TRUE;
    }
  }
  menu.StopPlaying();
  // A cancel wins over a reason already noted: the empty text is how the caller tells it from a
  // failure.
  if (Stopped(cancel))
    why.Empty();
  else if (why.IsEmpty())
    why = "The menu has no pages.";
  return FALSE;
}
