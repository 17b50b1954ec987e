// What every job's end box (a video, a DVD, a Video CD or Super Video CD, an image) adds beneath
// its text for what the job drew in place of the user's material: music that played as silence,
// clip art, effects or theme pictures left out, texts in another font where a font file could not
// be used. One piece for every road, so that no road ends telling less than another.
#pragma once

#include "platform/base/CString.h"

namespace pictavo::render {

// The paragraphs ("\n\n" before each) for what this job replaced and was not said yet, each
// logged once as "<made> made with ..." (`made`: "The videos were", "The disc was"); empty when
// nothing was replaced.
CString ReplacedMaterialNotes(const char* made);

}  // namespace pictavo::render
