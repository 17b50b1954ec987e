// What the data model reads of music and video files without decoding them: lengths, frame
// sizes and rates, through the FFmpeg libraries.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDVDProject;

namespace pictavo::data {

struct MediaFacts {
  int64_t durationMs = 0;  // the longest stream's, 0 when unknown
  bool hasAudio = false;
  bool hasVideo = false;
  int width = 0;  // of the first video stream, as shown (turned by its display matrix)
  int height = 0;
  double frameRate = 0;
  bool dvVideo = false;  // the video stream is DV
};

// Nothing for a file FFmpeg cannot open or read a stream of.
std::optional<MediaFacts> ProbeMedia(const std::string& path);

// What the content of a plain file that is no clip the program can take says of it.
enum class ClipFault {
  kNeedsDecoder,  // a video no decoder here reads, or a format not known: a codec may help
  kDamaged,       // a container known by its head that does not open (its index cut off)
  kNoVideo,       // it opens and holds no video (sound only)
};
ClipFault ClipFaultOf(const std::string& path);

// The clips `project`'s video albums name that are there but no longer read as video (damaged
// since they were added: an index cut off, a video stream gone): the outputs show them black and
// silent. Each once, in album order, logged. Missing clips are the missing-files list's. Reads the
// project: the thread that owns it.
std::vector<std::string> DamagedClipsOf(const CDVDProject& project);
// The clips `project`'s video albums name, each once, in album order. Reads the project: the
// thread that owns it.
std::vector<std::string> ProjectClipPaths(const CDVDProject& project);
// Of `paths`, those that are there but no longer read as video, logged. Any thread: a probe reads
// the file's head and decodes a little (10 to 15 ms a phone clip), so `abandon`, asked between
// files, stops the check early.
std::vector<std::string> DamagedClips(const std::vector<std::string>& paths,
                                      const std::function<bool()>& abandon = {});

}  // namespace pictavo::data
