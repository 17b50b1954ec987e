// The user's style and place of one disc-menu text (the menu title, or an album's name): the
// disc-menu pages write it, the menu engine's content is built from it. 316 bytes, kept field by
// field in the project file.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

struct _DiscMenuFont {
  int32_t bUserDefined;  // 1: this record instead of the template's text style
  char szFaceName[260];
  COLORREF clrFont;
  int32_t nFontSize;
  int32_t bShadow;
  COLORREF clrShadow;
  int32_t nShadowSize;
  int32_t x, y;  // top-left in menu units of the 768 x 576 canvas
  int32_t nReserved[4];
  int32_t nWidth, nHeight;  // the text's rectangle, menu units
};
static_assert(sizeof(_DiscMenuFont) == 316);
