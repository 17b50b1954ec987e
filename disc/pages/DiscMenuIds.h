// Dialog templates, control and string ids and the messages of the disc-menu pages.
#pragma once

#include "platform/base/WinTypes.h"

// Dialog templates.
#define IDD_PAGE_MENU 147
#define IDD_PAGE_PREVIEW 148
#define IDD_MENU_MUSIC 172
#define IDD_MENU_BACKGROUND 173
#define IDD_MENU_PREVIEW 174
#define IDD_MENU_FONT 5101
#define IDD_MENU_NAVIGATOR 5102

// The disc-menu page (147).
#define IDC_MENU_EDIT_VIEW 1132
#define IDC_MENU_TEMPLATE_CAPTION 1133
#define IDC_MENU_TEMPLATE_LIST 1134
#define IDC_MENU_TV_AREA 1137
#define IDC_MENU_TABS 1140
#define IDC_MENU_OPTION_AREA 1141
#define IDC_MENU_DVD_MENU_CAPTION 1170
#define IDC_MENU_BROWSE_TEMPLATES 1463

// Pages shared by several pages.
#define IDC_MENU_ADD 1143
#define IDC_MENU_DELETE 1144

// Music page (172).
#define IDC_MUSIC_CAPTION 1526
#define IDC_MUSIC_LIST 1142
#define IDC_MUSIC_IMPORT_CD 1289
#define IDC_MUSIC_PLAY 1303
#define IDC_MUSIC_DURATION_GROUP 1527
#define IDC_MUSIC_FIXED 1400
#define IDC_MUSIC_AS_MUSIC 1401
#define IDC_MUSIC_SECONDS 1402

// Background page (173).
#define IDC_BACKGROUND_CAPTION 1525
#define IDC_BACKGROUND_LIST 1147
#define IDC_BACKGROUND_GRAY 1238

// Preview pages (174, 148).
#define IDC_MENU_PREVIEW_CONTROL 1145
#define IDC_PAGE_PREVIEW_STATIC 1119

// Font page (5101).
#define IDC_FONT_TEXT_LABEL 1171
#define IDC_FONT_TEXT 1172
#define IDC_FONT_FACE_LABEL 1173
#define IDC_FONT_FACE 1174
#define IDC_FONT_SIZE_LABEL 1175
#define IDC_FONT_SIZE 1176
#define IDC_FONT_SIZE_SPIN 1177
#define IDC_FONT_COLOR_LABEL 1178
#define IDC_FONT_SHADOW 1179
#define IDC_FONT_SHADOW_SIZE_LABEL 1180
#define IDC_FONT_SHADOW_SIZE 1181
#define IDC_FONT_SHADOW_SIZE_SPIN 1182
#define IDC_FONT_SHADOW_COLOR_LABEL 1183
#define IDC_FONT_COLOR 1184
#define IDC_FONT_SHADOW_COLOR 1185
#define IDC_FONT_SHOW_THUMBNAIL 1290
#define IDC_FONT_SHOW_PAGE_INDEX 1291
#define IDC_FONT_SHOW_TITLE 1293
#define IDC_FONT_SHOW_ALBUM_TITLE 1294
#define IDC_FONT_SHOW_ALBUM_INDEX 1295
#define IDC_FONT_GROUP 1523
#define IDC_FONT_VISIBILITY_GROUP 1524

// Navigation page (5102).
#define IDC_NAV_GROUP 1528
#define IDC_NAV_USE_MENU 1380
#define IDC_NAV_SLIDESHOW_AFTER_MENU 1381
#define IDC_NAV_AFTER_GROUP 1529
#define IDC_NAV_ACTION 1243

// Strings.
#define IDS_STOP_PLAYING 57490
#define IDS_MENU_TAB_MUSIC_TIP 57431
#define IDS_MENU_TAB_IMAGES_TIP 57432
#define IDS_MENU_TAB_EDIT_TIP 57433
#define IDS_MENU_TAB_PREVIEW_TIP 57434
#define IDS_MENU_TABS_TIP 57435
#define IDS_MENU_TAB_NAVIGATOR_TIP 57518
#define IDS_MENU_TAB_MUSIC 57523
#define IDS_MENU_TAB_IMAGES 57524
#define IDS_MENU_TAB_EDIT 57525
#define IDS_MENU_TAB_NAVIGATOR 57526
#define IDS_MENU_TAB_PREVIEW 57527
#define IDS_INIT_DVD_MENU 57534
#define IDS_MENU_ACTION_FIRST 59750  // the four entries of the navigation page's list

// Messages between the disc-menu pages.
#define WM_MENU_TEXT_SELECTED 0x0E31      // edit view -> page (sent)
#define WM_MENU_OPTIONS_CHANGED 0x0E32    // option pages -> page: lay the menu out again
#define WM_MENU_TAB_SELECTED 0x0E33       // tab strip -> page: wParam the tab
#define WM_BROWSE_TEMPLATE_BUTTON 0x0E34  // browse bar -> page
#ifndef WM_PAGE_SHOW
#define WM_PAGE_SHOW 0x0589
#endif
#ifndef WM_ADD_MUSIC_FILE
#define WM_ADD_MUSIC_FILE 0x0D2A  // wParam: a new[] copy of one path, deleted by the page; 1 taken, 0 refused
#endif
