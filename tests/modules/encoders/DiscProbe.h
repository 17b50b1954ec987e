// What ffprobe says of a disc stream: its container and each stream's codec, size, rate and
// sound format, as a few flat values the disc tests compare.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/modules/yuv/MediaTools.h"

namespace disc_probe {

struct Stream {
  std::string type;  // video, audio, subtitle
  std::string codec;
  int width = 0;
  int height = 0;
  std::string rate;    // r_frame_rate
  std::string aspect;  // display_aspect_ratio
  int sampleRate = 0;
  int channels = 0;
};

struct Media {
  std::string format;  // format_name
  double duration = 0;
  std::vector<Stream> streams;
  // The pointer leads into streams, so it holds only while this Media lives and the vector is
  // unchanged. It is null when no stream has the type.
  const Stream* First(const std::string& type) const {
    for (const Stream& s : streams)
      if (s.type == type) return &s;
    return nullptr;
  }
};

// Only the printed output is read, so a run that prints nothing gives a Media with its defaults
// and no streams.
inline Media Probe(const std::string& file) {
  Media media;
  const std::string out =
      media_tools::RunProgram(
          {"ffprobe", "-v", "error", "-analyzeduration", "100M", "-probesize", "100M", "-show_entries",
           "format=format_name,duration:stream=codec_type,codec_name,width,height,r_frame_rate,"
           "display_aspect_ratio,sample_rate,channels",
           "-of", "default=nw=1", file})
          .out;
  // Points at the newest element of media.streams. Growing the vector may move the elements, so it
  // is taken again after each emplace_back.
  Stream* current = nullptr;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = out.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The cut is at the first '=', so a value may hold more of them.
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "format_name") media.format = value;
    // atof gives 0 for text that is no number, such as N/A, the same as a length never reported.
    if (key == "duration") media.duration = std::atof(value.c_str());
    // With the section wrappers off (nw=1) nothing else marks where a stream begins. ffprobe
    // prints codec_name ahead of the other fields asked for, so that key opens a new Stream and
    // the later keys fill it.
    if (key == "codec_name") {
      media.streams.emplace_back();
      current = &media.streams.back();
      current->codec = value;
    }
    if (current == nullptr) continue;
    if (key == "codec_type") current->type = value;
    if (key == "width") current->width = std::atoi(value.c_str());
    if (key == "height") current->height = std::atoi(value.c_str());
    if (key == "r_frame_rate") current->rate = value;
    if (key == "display_aspect_ratio") current->aspect = value;
    if (key == "sample_rate") current->sampleRate = std::atoi(value.c_str());
    if (key == "channels") current->channels = std::atoi(value.c_str());
  }
  return media;
}

}  // namespace disc_probe

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace disc_probe {

// Kills this process's ffmpeg children as an outside hand would (the out-of-memory killer, a
// user's kill); how many it found.
inline int KillChildFfmpeg() {
  int killed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename().string();
    // Only the all-digit names in /proc are processes.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the listing and this read, and is then passed over.
    if (!std::getline(stat, line)) continue;
    // The name stands in parentheses and may itself hold some, so it runs from the first '(' to
    // the last ')'.
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    // In "812 (ffmpeg) S 640 ..." the parent starts four characters past the ')': space, state,
    // space, then 640, where atoi stops at the next space.
    const int parent = std::atoi(line.c_str() + close + 4);  // ") S ppid"
    if (name == "ffmpeg" && parent == getpid()) {
      ::kill(std::atoi(pid.c_str()), SIGKILL);
      ++killed;
    }
  }
  return killed;
}

}  // namespace disc_probe
