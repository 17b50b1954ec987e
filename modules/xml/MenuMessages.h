// Messages the disc-menu engine posts to its notify window, which the disc progress dialogs
// handle: defined here once for both.
#pragma once

// wParam frames done over all pages, lParam frames of all pages.
#define WM_MENU_ENCODE_PROGRESS 0xA40
// An encoding stage begins: wParam 0 the menu music, 1 the music done, 2 all pages done, 3 + p
// page p (from 0).
#define WM_ENCODE_STAGE 0x6C6
