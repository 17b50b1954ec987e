#include "render/ReplacedMaterialText.h"

#include "modules/log/Log.h"
#include "render/SilentMusicText.h"
#include "render/UnopenedFontsText.h"
#include "render/UnreadDecorationsText.h"

namespace pictavo::render {

CString ReplacedMaterialNotes(const char* made) {
  const CString silent = SilentMusicNote();
  if (!silent.IsEmpty()) WriteLog("%s made with music that could not be decoded and is silent.", made);
  const CString decorations = UnreadDecorationsNote();
  if (!decorations.IsEmpty())
    WriteLog("%s made without clip art, effects or theme pictures that could not be read.", made);
  // Fonts the main window said as the job met them are not said again.
  const CString fonts = UnopenedFontsNote();
  if (!fonts.IsEmpty())
    WriteLog("%s made with texts in another font where a font file could not be used.", made);
  return silent + decorations + fonts;
}

}  // namespace pictavo::render
