// The disc-menu pages of a Video CD or Super Video CD: every page of the process-wide disc menu,
// drawn at rest at the TV screen size, becomes one still segment "<temp>/menu_%02d.mpg" (a Video
// CD page: a 704- and a 352-wide MPEG-1 picture like a photo's still item; a Super Video CD
// page: one 480-wide MPEG-2 picture on stream 0xE1). Runs on the Video-CD worker.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CDVDMenu;

// Lays the menu out from the project's albums and encodes its pages; progress goes to `notify`
// as WM_MENU_ENCODE_PROGRESS. FALSE with the reason in `why` (empty after a cancel).
BOOL EncodeVcdMenuPages(CDVDMenu& menu, bool videoCd, const CString& tempFolder, HWND notify, HANDLE cancel,
                        CString& why);
// Asks a running page encode to stop at its next step.
void StopVcdMenuPages();
