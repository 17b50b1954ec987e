// The disc encoders: MPEG video from a frame pipe, AC-3 and MPEG-1 layer II audio from PCM, the
// program-stream multiplexer of DVD, Video CD and Super Video CD, and the subtitle multiplexer.
// Each runs a console program (ffmpeg, spumux) from an argument vector on a thread of its own or
// in the call, and writes its file under a temporary name that is renamed when the program ended
// well and left something: a failed, stopped or cancelled run leaves no file behind.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Disc formats, as the project's output disc format gives them.
enum : int {
  DISC_FORMAT_DVD = 0,
  DISC_FORMAT_VCD = 1,
  DISC_FORMAT_SVCD = 2,
};

// Aspect codes of the MPEG encoder.
enum : int {
  MPEG_ASPECT_SQUARE = 1,  // square pixels: the picture's own proportions
  MPEG_ASPECT_4_3 = 2,
  MPEG_ASPECT_16_9 = 3,
};

namespace pictavo::encoders {

// The frame size of a disc format; `still` with `quarter` for the Video-CD still pictures.
SIZE DiscFrameSize(int discFormat, bool pal, bool still = false, bool quarter = false);

// How a disc's video shows on the TV. Its frames (`frame`, the pixels the encoder takes) show as
// `display`: the same picture in square pixels at the frame's height (768 x 576 for 4:3 PAL, 853
// x 480 for 16:9 NTSC), the size pictures are laid out at before they are scaled into the frame.
// The aspect correction is the project's (0 none: square pixels, 1 4:3, 2 16:9); a Video CD is
// 4:3 whatever the project says.
struct DiscPicture {
  SIZE frame;
  SIZE display;
  int aspect;  // MPEG_ASPECT_*
  // Width over height of one frame pixel on the TV.
  double PixelAspect() const { return static_cast<double>(display.cx) / static_cast<double>(frame.cx); }
};
DiscPicture DiscPictureOf(SIZE frame, int discFormat, int correction);
DiscPicture DiscPictureOf(int discFormat, bool pal, int correction);

// A picture `shape` times as wide as high (as it is meant to be seen) fitted whole into `box`
// pixels that each show `pixelAspect` times as wide as high: the largest size that keeps the
// picture's shape on the screen, at least 1 x 1.
SIZE FitShape(double shape, SIZE box, double pixelAspect);

// The ffmpeg arguments (after the program) of each encoder, for the tests and the log.
struct VideoJob {
  std::string input;  // the frame pipe's name or a YUV4MPEG file
  std::string output;
  int discFormat = DISC_FORMAT_DVD;
  bool pal = true;
  int frames = 0;  // 1 makes a still: a single I-frame
  bool quarter = false;
  int aspect = MPEG_ASPECT_4_3;
  // "Excellent quality, slower encoding speed": a lower quantiser floor, macroblocks coded by
  // their cost with trellis quantisation, finer intra tables; a clearly better picture of what
  // the rate allows (photos: 3 to 5 dB PSNR), a larger stream and a slower encode.
  bool best = false;
};
std::vector<std::string> VideoArguments(const VideoJob& job);
// `outputRate` 0 keeps an AC-3 rate (32, 44.1 or 48 kHz) and makes any other 48 kHz; layer II is
// always 44.1 kHz.
std::vector<std::string> AudioArguments(const std::string& input, const std::string& output, bool ac3,
                                        int sampleRate, int channels, int outputRate = 0);
std::vector<std::string> MultiplexArguments(const std::string& output, const std::string& video,
                                            const std::string& second, int discFormat, bool retry);

// A file's size in bytes; 0 when it is missing or not a file.
uint64_t FileSizeOf(const std::string& path);

// Whether an ffmpeg run of the disc encoders said, since ForgetDiskFull, that its disk was full
// ("No space left on device"): a job that fails after one says so rather than what failed next
// (a sound pipe the stopped encoder no longer reads). Any thread.
bool DiskFullSeen();
void ForgetDiskFull();

}  // namespace pictavo::encoders

// The start record of CMpegEncoder::StartEncode.
struct _Mpeg2EncThreadParam {
  HANDLE hPipe;            // server end of the frame pipe; the caller's, it stays open
  char szOutputFile[280];  // the elementary stream written (.m2v, .m1v)
  HWND hNotifyWnd;         // receives the progress message, when one was set; may be null
  HANDLE hCancelEvent;     // manual reset; signalled stops the encoder
  HANDLE hDoneEvent;       // manual reset; set when the encoder has ended, however it ended
  int32_t nPAL;            // 1 PAL (25 frames a second), 0 NTSC (29.97)
  int32_t nFrames;         // frames expected; 1 makes a still picture
  int32_t nReserved284;    // 0
  int32_t nDiscFormat;     // DISC_FORMAT_*: the codec and frame size
  int32_t nResolution;     // stills: 0 full size, 1 quarter size
  int32_t nAspect;         // MPEG_ASPECT_*
  int32_t nEncoderFlag;    // 0 the excellent quality's slower encode (VideoJob::best), 1 the high
  int32_t nReserved304;    // 0
  int32_t nReserved308;    // accepted
  int32_t nReserved312;    // accepted
  char szPipeName[264];    // the frame pipe's name, which the encoder opens
};

// Runs ffmpeg on the frames that arrive through the frame pipe: the frames may be smaller than
// the disc's frame (cropping), in which case they are centred on black, or larger, in which case
// they are scaled down.
class CMpegEncoder {
 public:
  CMpegEncoder();
  // Stops a run that still goes on and waits for it.
  ~CMpegEncoder();
  CMpegEncoder(const CMpegEncoder&) = delete;
  CMpegEncoder& operator=(const CMpegEncoder&) = delete;

  // Progress (frames encoded as wParam, the record's frame count as lParam) goes to the window
  // as this message.
  void SetMessageNotify(UINT nMessage, HWND hWnd);
  // Starts ffmpeg and returns at once. FALSE (and the done event set) when a run is going on or
  // the record is incomplete.
  BOOL StartEncode(const _Mpeg2EncThreadParam& param);

  // The two start flags, polled by the caller before it writes frames: reported once ffmpeg has
  // opened the frame pipe or failed to; succeeded when it opened it.
  std::atomic<int> m_bStartReported{0};
  std::atomic<int> m_bStartSucceeded{0};

  // After the done event: ffmpeg ended with status 0 and the stream is on disk.
  BOOL IsSucceeded() const { return m_bSucceeded.load(); }
  // Why it failed (ffmpeg's own last lines when it said something).
  CString GetErrorText() const;

 private:
  void Run(_Mpeg2EncThreadParam param);
  std::thread m_thread;
  std::atomic<BOOL> m_bSucceeded{FALSE};
  mutable std::mutex m_lock;
  std::string m_error;  // guarded by m_lock
  UINT m_nMessage = 0;
  HWND m_hWnd = nullptr;
};

// The start record of CAC3EncoderSE::StartEncode.
struct _AC3_ENCODE_SE_PARAM {
  HANDLE hInput;        // signed 16-bit little-endian PCM; the encoder's from the start on
  HANDLE hCancelEvent;  // manual reset; signalled stops the encoder
  HANDLE hDoneEvent;    // manual reset; set when the encoder has ended
  ULONGLONG nPcmBytes;  // bytes read at most (the input may end sooner)
  HWND hNotifyWnd;      // accepted
  int32_t nSampleRate;
  int32_t nChannels;
  char szOutputFile[260];
  int32_t nOutputRate;  // 0: the input's rate when AC-3 has it (32, 44.1, 48 kHz), else 48 kHz
};

// The start record of CMP2Encoder::StartEncode.
struct _MP2_ENCODE_PARAM {
  HANDLE hInput;
  HANDLE hCancelEvent;
  HANDLE hDoneEvent;
  ULONGLONG nPcmBytes;
  HWND hNotifyWnd;
  int32_t nSampleRate;
  int32_t nReserved;  // stereo always
  char szOutputFile[280];
};

namespace pictavo::encoders {
// Fills what the two audio start records share (the record zero-filled first).
template <class Param>
void FillAudioParam(Param& param, HANDLE input, HANDLE cancel, HANDLE done, ULONGLONG pcmBytes, HWND notify,
                    int sampleRate, const char* output) {
  param = Param{};
  param.hInput = input;
  param.hCancelEvent = cancel;
  param.hDoneEvent = done;
  param.nPcmBytes = pcmBytes;
  param.hNotifyWnd = notify;
  param.nSampleRate = sampleRate;
  size_t i = 0;
  for (; output != nullptr && output[i] != '\0' && i + 1 < sizeof param.szOutputFile; ++i)
    param.szOutputFile[i] = output[i];
  param.szOutputFile[i] = '\0';
}
}  // namespace pictavo::encoders

// Audio encoder: reads PCM from a handle (an anonymous pipe's read end, a file) and feeds it to
// ffmpeg through a pipe of its own.
class CDiscAudioEncoder {
 public:
  virtual ~CDiscAudioEncoder();
  CDiscAudioEncoder(const CDiscAudioEncoder&) = delete;
  CDiscAudioEncoder& operator=(const CDiscAudioEncoder&) = delete;

  // After the done event: ffmpeg ended with status 0 and the stream is on disk.
  BOOL IsSucceeded() const { return m_bSucceeded.load(); }
  CString GetErrorText() const;

 protected:
  explicit CDiscAudioEncoder(bool ac3) : m_ac3(ac3) {}
  struct Job {
    HANDLE input, cancel, done;
    ULONGLONG bytes;
    int rate, channels;
    std::string output;
    int outputRate;
  };
  BOOL Start(Job job);

 private:
  void Run(Job job);
  const bool m_ac3;
  std::thread m_thread;
  std::atomic<BOOL> m_bSucceeded{FALSE};
  mutable std::mutex m_lock;
  std::string m_error;  // guarded by m_lock
};

class CAC3EncoderSE : public CDiscAudioEncoder {
 public:
  CAC3EncoderSE() : CDiscAudioEncoder(true) {}
  // Starts and returns at once; FALSE (input closed, done event set) when it cannot start.
  BOOL StartEncode(const _AC3_ENCODE_SE_PARAM& param);
};

class CMP2Encoder : public CDiscAudioEncoder {
 public:
  CMP2Encoder() : CDiscAudioEncoder(false) {}
  BOOL StartEncode(const _MP2_ENCODE_PARAM& param);
};

// Joins elementary streams into the program stream of a disc format.
class CMultiplex {
 public:
  CMultiplex();
  ~CMultiplex();
  // Progress (frames as wParam, bytes as lParam) goes to the window as this message.
  void SetMessageNotify(UINT nMessage, HWND hWnd);
  // Runs in the call. `second` is the audio stream, or (Video-CD still items) a second video
  // stream; null or empty for none. `nRetry` 1 interleaves the streams strictly by time.
  // 0 when the output was made, -1 otherwise (nothing left at the output path).
  int Multiplex(LPCSTR pszOutput, LPCSTR pszVideo, LPCSTR pszSecond, int nDiscFormat, HANDLE hCancelEvent,
                int nRetry);
  CString GetErrorText() const { return m_strError; }

 private:
  UINT m_nMessage = 0;
  HWND m_hWnd = nullptr;
  CString m_strError;
};

// Adds a subtitle stream to a program stream with spumux, as its control file describes.
class CSubpictureMux {
 public:
  // Runs in the call: spumux reads `pszInput` and the control file and writes `pszOutput`.
  // `nStreams` is the subpicture stream to fill, counted from 1. The TV system comes from the
  // control file (its format PAL or its movie height of 576 lines, else NTSC). 0 when the output was made,
  // -1 otherwise (nothing left at the output path).
  int SubPictureMux(int nStreams, LPCSTR pszInput, LPCSTR pszOutput, LPCSTR pszControlFile,
                    HANDLE hCancelEvent);
  CString GetErrorText() const { return m_strError; }

 private:
  CString m_strError;
};
