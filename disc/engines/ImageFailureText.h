// The words a user reads when a disc image file could not be written: the system's reason and
// the folder first (what the user acts on), then which image; the raw call that failed goes only
// to the log.
#pragma once

#include <string>

#include "platform/base/CString.h"

#define IDS_IMAGE_NOT_WRITTEN 59810

// `error` is the errno of the failed write, close or rename; `image` the image's full path.
CString ImageNotWrittenText(int error, const std::string& image);
