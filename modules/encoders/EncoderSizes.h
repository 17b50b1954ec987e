// The frame sizes ffmpeg's video encoders take: some take only a few sizes (H.263), some refuse
// sides past a limit. A size one of them refuses makes ffmpeg stop before the first frame with a
// line that does not name the size ("impossible bitrate constraints" and the like), so sizes are
// checked where they are typed.
#pragma once

#include <string>
#include <string_view>

namespace pictavo::encoders {

// Why the encoder `codec` (ffmpeg's name, as a profile's "video_codec" gives it) cannot make
// frames of `width` x `height`, in the user's words; "" when it can or the encoder has no rule.
// ("h263", 176, 144) -> ""; ("h263", 320, 240) -> "... takes only 128x96, 176x144, ...";
// ("mpeg4", 8192, 4320) -> "... at most 8188 ..."; ("libx264", 320, 240) -> "".
std::string EncoderSizeProblem(std::string_view codec, int width, int height);

}  // namespace pictavo::encoders
