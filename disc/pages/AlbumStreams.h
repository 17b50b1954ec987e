// Which album streams a disc job may reuse. Every disc format writes an album's stream to the same
// file (Get_strEncodeFileAllName + ".mpg"), so the file alone does not say what it was made for:
// beside it lies a key (base + ".key") naming the format, every setting that shapes the stream and
// every file it was made from (photos, sound, clip art, clips, theme, effects, subtitle font) with
// its size and modification time. A job reuses a stream only when the album is unchanged since
// (its encode-dirty flag is clear) and the key is the job's own, so a photo replaced on disk
// between two jobs is encoded again; a stream with a photo the encoder could not read gets no key.
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"

class CDVDAlbumBase;
class CDVDProject;

namespace pictavo::disc {

enum class StreamFormat { kDvd, kSvcd };

// The format, the project's settings and the album's source files a stream of `format` is made
// with now. Taken before the encode, so that a file changed while it runs is not vouched for.
std::string AlbumStreamKey(const CDVDProject& project, const CDVDAlbumBase& album, StreamFormat format);
// The album's stream can stand for one made now with `key`.
bool AlbumStreamReusable(const CDVDAlbumBase& album, const std::string& key);
// Before an encode: the stream's old key goes, so that a failed or replaced encode is never
// taken for the old stream.
void ForgetAlbumStream(const CDVDAlbumBase& album);
// After a whole encode: the stream was made with `key`. False when the key could not be written
// (the stream is then made again next time).
bool RecordAlbumStream(const CDVDAlbumBase& album, const std::string& key);

// The photos the encoder showed as a placeholder and the clips it found damaged since the job began
// (`starts` those damaged only at their start), for the warning at its end: "" when there were none.
CString ReplacedPhotosWarning(const std::vector<std::string>& photos,
                              const std::vector<std::string>& clips = {},
                              const std::vector<std::string>& starts = {});

}  // namespace pictavo::disc
