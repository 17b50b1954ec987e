// The messages of the main window that its pages, controls and workers send or receive, and the
// program-wide broadcasts it sends to every descendant.
#pragma once

#define WM_UPDATE_STATUS_BAR 0x07C1
#define WM_APP_ACTIVE_CHANGED 0x07D3
#define WM_MOVE_PAGE 0x07FD
#define WM_PREPARE_PROJECT_SAVE 0x07FE
#define WM_PROJECT_RELOADED 0x07FF
#define WM_TV_ASPECT_CHANGED 0x08D4
#define WM_NO_BURNER_FOUND 0x0FBE
#define WM_LANGUAGE_CHANGED 0x12D8
#define WM_SET_STATUS_TEXT 0x13A9  // wParam: a text made with new[], which the main window deletes
#define WM_CHECK_ENVIRONMENT 0x2A80
#define WM_CHECK_OS_VERSION 0x2A81
#define WM_OPEN_COMMAND_LINE 0x2A82
#define WM_FONT_FILE_UNOPENED 0x2A83  // a font file did not open; the main window says which
#define WM_MUSIC_CHECKED 0x2A84       // wParam: the generation of the opened project's music check
