// Music with tags where players look for them: at the end of an MP3 (APE, ID3 with a footer), as
// FLAC picture blocks, as an M4A cover, in Ogg comments, as a WAV's or an AIFF's ID3 chunk. Past the bound a
// tag is not read (no more of its pictures reach the reader, which would hold them in memory, several times
// over); a small picture is read; and the sound plays for its own length, never for what a tag's bytes would
// last as sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/AudioReader.h"
#include "platform/media/FormatOpen.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TaggedMusic.h"

namespace {

using pictavo::test::ScratchDir;

// The bytes of the pictures the file's tags give as attached pictures.
int64_t AttachedPictureBytes(const std::string& path) {
  pictavo::media::FormatInput format;
  std::string refused;
  EXPECT_GE(pictavo::media::OpenFormatOnFile(path, format, refused), 0) << path << refused;
  if (!format) return -1;
  int64_t bytes = 0;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) bytes += stream->attached_pic.size;
  }
  return bytes;
}

// The peak of a second of samples from where the reader stands.
int PeakOfASecond(pictavo::media::AudioReader& reader) {
  std::vector<int16_t> samples(44100 * 2);
  const size_t frames = reader.Read(samples);
  int peak = 0;
  for (size_t i = 0; i < frames * 2; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  return peak;
}

TEST(TagBounds, HugeTagsAreNotReadAndTheSoundPlaysForItsLength) {
  constexpr uint32_t kSmall = 1u << 20;
  struct Case {
    const char* what;
    const char* name;
    std::function<bool(const std::string&, uint32_t)> make;
    bool pictureRead;            // libavformat gives the tag's picture when it is small
    uint32_t huge = 100u << 20;  // a base64 picture is written whole: past the bound, and no more
  };
  const Case kCases[] = {
      {"APE tag at the end", "ape.mp3",
       [](const std::string& p, uint32_t n) { return pictavo::test::Mp3WithApeTagAtEnd(p, n); }, false},
      {"ID3 tag at the end", "id3-end.mp3",
       [](const std::string& p, uint32_t n) { return pictavo::test::Mp3WithId3TagAtEnd(p, n); }, false},
      {"FLAC pictures", "pictures.flac",
       [](const std::string& p, uint32_t n) { return pictavo::test::FlacWithPictures(p, n); }, true},
      {"FLAC pictures behind an ID3 tag", "id3-pictures.flac",
       [](const std::string& p, uint32_t n) {
         return pictavo::test::FlacWithPictures(
             p, n, 6, std::string("ID3\x04\0\0\0\0\0\x10", 10) + std::string(16, '\0'));
       },
       true},
      {"M4A cover", "cover.m4a",
       [](const std::string& p, uint32_t n) { return pictavo::test::M4aWithCover(p, n); }, true},
      {"Ogg picture comment", "comment.ogg",
       [](const std::string& p, uint32_t n) { return pictavo::test::OggWithPictureComment(p, n); }, true,
       24u << 20},
      {"Opus picture comment", "comment.opus",
       [](const std::string& p, uint32_t n) {
         return pictavo::test::OggWithPictureComment(p, n, 6, "libopus");
       },
       true, 24u << 20},
      {"ID3 chunk of a WAV", "id3.wav",
       [](const std::string& p, uint32_t n) { return pictavo::test::PcmWithId3Chunk(p, n, false); }, true},
      {"ID3 chunk of an AIFF", "id3.aiff",
       [](const std::string& p, uint32_t n) { return pictavo::test::PcmWithId3Chunk(p, n, true); }, true},
  };
  const ScratchDir dir;
  for (const Case& c : kCases) {
    for (const uint32_t tag : {kSmall, c.huge}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(tag >> 20) + " MB");
      const std::string path = dir / c.name;
      ASSERT_TRUE(c.make(path, tag));
      const int64_t pictures = AttachedPictureBytes(path);
      if (tag == c.huge)
        EXPECT_LE(pictures, int64_t{pictavo::media::kMostTagBytes});
      else if (c.pictureRead)
        EXPECT_GE(pictures, int64_t{kSmall});
      pictavo::media::MediaError error;
      auto reader = pictavo::media::AudioReader::Open(path, {44100, 2}, &error);
      ASSERT_TRUE(reader) << error.message;
      EXPECT_NEAR(std::chrono::duration<double>(reader->Info().duration).count(), 6.0, 0.2);
      EXPECT_GT(PeakOfASecond(*reader), 1000);
      ASSERT_TRUE(reader->Seek(pictavo::media::FromMilliseconds(4500)));
      EXPECT_GT(PeakOfASecond(*reader), 1000);
      std::filesystem::remove(path);
    }
  }
}

}  // namespace
