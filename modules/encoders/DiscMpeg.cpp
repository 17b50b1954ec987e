// The disc encoders over ffmpeg and spumux. See DiscMpeg.h.
#include "modules/encoders/DiscMpeg.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "modules/encoders/ChildLists.h"
#include "modules/encoders/CmdEncoder.h"
#include "modules/encoders/FfmpegErrors.h"
#include "modules/encoders/OutputCheck.h"
#include "modules/encoders/ProgramPath.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/Process.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"

namespace fs = std::filesystem;

namespace pictavo::encoders {
namespace {

std::atomic<bool> g_diskFull{false};

constexpr DWORD kPollMs = 200;

bool IsSet(HANDLE event) {
  return event != nullptr && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

void Signal(HANDLE event) {
  if (event != nullptr) SetEvent(event);
}

// Where a program writes what becomes `output` once it is whole.
std::string PartialName(const std::string& output) {
  return output + ".part";
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Renames the partial file to the output when it holds something (what ffmpeg wrote: the streams
// `expected` names, of about its length); otherwise removes it. The output of an earlier run goes
// in both cases, so what is at the path is always this run's.
bool Publish(const std::string& partial, const std::string& output, std::string& error,
             const ExpectedOutput* expected = nullptr) {
  RemoveFile(output);
  if (FileSizeOf(partial) == 0) {
    RemoveFile(partial);
    if (error.empty()) error = "the program wrote nothing";
    return false;
  }
  if (expected != nullptr) {
    if (const std::string wrong = JudgeFfmpegOutput(partial, *expected); !wrong.empty()) {
      RemoveFile(partial);
      error = "ffmpeg ended without an error, but " + wrong;
      return false;
    }
  }
  std::error_code ec;
  fs::rename(partial, output, ec);
  if (ec) {
    RemoveFile(partial);
    error = "cannot rename " + partial + ": " + ec.message();
    return false;
  }
  return true;
}

// Runs ffmpeg to its end or until the cancel event: true when it ended with status 0.
bool RunFfmpeg(std::vector<std::string> arguments, HANDLE cancel, HWND window, UINT message,
               std::string& error, const std::function<void()>& started = {},
               std::function<void(const Progress&)> progress = {}) {
  CCmdEncoder runner;
  if (window != nullptr && message != 0) runner.SetProgressInfo(window, message);
  if (progress) runner.SetProgressSink(std::move(progress));
  arguments.insert(arguments.begin(), "ffmpeg");
  if (!runner.Open(arguments, 1)) {
    error = std::string("ffmpeg could not be started: ") + runner.m_pszError;
    return false;
  }
  if (started) started();
  bool cancelled = false;
  const HANDLE end = runner.GetEndEvent();
  for (;;) {
    if (IsSet(cancel)) {
      cancelled = true;
      runner.m_bUserCancel = TRUE;
      runner.StopCmd();
      break;
    }
    if (WaitForSingleObject(end, kPollMs) == WAIT_OBJECT_0) break;
  }
  runner.Close();
  DWORD code = STILL_ACTIVE;
  runner.GetExitCode(&code);
  for (const std::string& line : runner.GetLastLines())
    if (line.find("No space left on device") != std::string::npos) g_diskFull = true;
  if (cancelled) {
    error = "cancelled";
    return false;
  }
  if (code != 0) {
    error = "ffmpeg failed: " + FfmpegFailureText(runner.GetLastLines(), code);
    return false;
  }
  return true;
}

std::string Rate(bool pal) {
  return pal ? "25" : "30000/1001";
}

std::string Aspect(int code, SIZE frame) {
  switch (code) {
    case MPEG_ASPECT_16_9:
      return "16:9";
    case MPEG_ASPECT_SQUARE:
      return std::to_string(frame.cx) + ":" + std::to_string(frame.cy);
    default:
      return "4:3";
  }
}

}  // namespace

SIZE DiscFrameSize(int discFormat, bool pal, bool still, bool quarter) {
  const LONG lines = pal ? 576 : 480;
  if (discFormat == DISC_FORMAT_VCD) {
    if (still && !quarter) return {704, lines};
    return {352, pal ? 288 : 240};
  }
  if (discFormat == DISC_FORMAT_SVCD) return {480, lines};
  return {720, lines};
}

DiscPicture DiscPictureOf(SIZE frame, int discFormat, int correction) {
  DiscPicture picture{frame, frame, MPEG_ASPECT_SQUARE};
  if (correction == 2 && discFormat != DISC_FORMAT_VCD) {
    picture.aspect = MPEG_ASPECT_16_9;
    picture.display.cx = frame.cy * 16 / 9;
  } else if (correction != 0) {
    picture.aspect = MPEG_ASPECT_4_3;
    picture.display.cx = frame.cy * 4 / 3;
  }
  return picture;
}

DiscPicture DiscPictureOf(int discFormat, bool pal, int correction) {
  return DiscPictureOf(DiscFrameSize(discFormat, pal), discFormat, correction);
}

SIZE FitShape(double shape, SIZE box, double pixelAspect) {
  if (!(shape > 0) || !(pixelAspect > 0) || box.cx <= 0 || box.cy <= 0)
    return {std::max<LONG>(1, box.cx), std::max<LONG>(1, box.cy)};
  // The box as the screen shows it, and the picture's shape inside that.
  const double shownWidth = box.cx * pixelAspect;
  double width = shownWidth, height = static_cast<double>(box.cy);
  if (shownWidth / box.cy > shape)
    width = height * shape;
  else
    height = width / shape;
  return {std::clamp<LONG>(std::lround(width / pixelAspect), 1, box.cx),
          std::clamp<LONG>(std::lround(height), 1, box.cy)};
}

uint64_t FileSizeOf(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return 0;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

std::vector<std::string> VideoArguments(const VideoJob& job) {
  const bool still = job.frames == 1;
  const SIZE frame = DiscFrameSize(job.discFormat, job.pal, still, job.quarter);
  const std::string w = std::to_string(frame.cx), h = std::to_string(frame.cy);
  // Frames narrower than the disc's (cropping) are centred on black; larger ones are shrunk.
  const std::string filter =
      "scale=w=min(" + w + "\\,iw):h=min(" + h + "\\,ih),pad=" + w + ":" + h + ":(ow-iw)/2:(oh-ih)/2:black";
  std::vector<std::string> a = {"-f",       "yuv4mpegpipe", "-i",      path::ForFfmpeg(job.input),
                                "-vf",      filter,         "-r",      Rate(job.pal),
                                "-pix_fmt", "yuv420p",      "-aspect", Aspect(job.aspect, frame)};
  const bool mpeg1 = job.discFormat == DISC_FORMAT_VCD;
  a.insert(a.end(), {"-c:v", mpeg1 ? "mpeg1video" : "mpeg2video"});
  if (still) {
    // One picture, coded on its own at a fixed high quality.
    a.insert(a.end(), {"-frames:v", "1", "-g", "1", "-q:v", "2"});
  } else {
    a.insert(a.end(), {"-g", job.pal ? "15" : "18"});
    // Each format's rate and decoder buffer (bits): a Video CD's fixed 1150 kbit/s in 40 KiB; a
    // Super Video CD's video and sound together stay within 2600 kbit/s in every second (the
    // multiplex's packet headers fill the rest of the disc's 2778 kbit/s): a second of video
    // carries at most its peak rate and a full buffer, 2000 kbit/s and 45 KiB, which leaves room
    // for the 224 kbit/s of sound; a DVD's peak of 8000 kbit/s in 224 KiB keeps every second of
    // the video, the buffer's swing included, below the players' 9.8 Mbit/s.
    if (job.discFormat == DISC_FORMAT_VCD)
      a.insert(a.end(), {"-b:v", "1150k", "-minrate", "1150k", "-maxrate", "1150k", "-bufsize", "327680"});
    else if (job.discFormat == DISC_FORMAT_SVCD)
      a.insert(a.end(), {"-b:v", "2000k", "-maxrate", "2000k", "-bufsize", "368640", "-scan_offset", "1"});
    else
      a.insert(a.end(), {"-b:v", "6000k", "-maxrate", "8000k", "-bufsize", "1835008"});
    // The rate control keeps a stream within that only while it can quantise coarser, and grain,
    // noise or confetti in motion cost more than the rate even at the coarsest quantiser (noise:
    // 16 Mbit/s on a DVD). Trellis quantisation, its lambda unbounded, drops the coefficients the
    // rate cannot carry.
    a.insert(a.end(), {"-trellis", job.best ? "2" : "1", "-lmax", "100000"});
    if (job.best) {
      // The quantiser may go down to 1 (the high quality's floor is 2, which is what a still photo
      // meets well below the rate), macroblocks are coded by their cost, and MPEG-2 gets the
      // finer intra tables; all within the disc's rate and buffer.
      // A Super Video CD's buffer holds a fifth of a second: a quantiser of 1 there spends it on
      // the first pictures and starves the rest, so its floor stays at 2.
      const char* floor = job.discFormat == DISC_FORMAT_SVCD ? "2" : "1";
      a.insert(a.end(),
               {"-qmin", floor, "-lmin", floor, "-mblmin", floor, "-mbd", "rd", "-cmp", "2", "-subcmp", "2"});
      if (!mpeg1) a.insert(a.end(), {"-intra_vlc", "1"});
      if (job.discFormat == DISC_FORMAT_DVD) a.insert(a.end(), {"-dc", "10"});
    }
  }
  a.insert(a.end(), {"-an", "-f", mpeg1 ? "mpeg1video" : "mpeg2video", "-y", path::ForFfmpeg(job.output)});
  return a;
}

std::vector<std::string> AudioArguments(const std::string& input, const std::string& output, bool ac3,
                                        int sampleRate, int channels, int outputRate) {
  std::vector<std::string> a = {"-f",  "s16le",
                                "-ar", std::to_string(sampleRate),
                                "-ac", std::to_string(channels),
                                "-i",  path::ForFfmpeg(input),
                                "-vn"};
  // AC-3 keeps the rates it has (a Super-Video-CD album's 44.1 kHz); anything else becomes 48 kHz.
  const bool ac3Rate = sampleRate == 48000 || sampleRate == 44100 || sampleRate == 32000;
  if (ac3)
    a.insert(a.end(), {"-c:a", "ac3", "-b:a", "192k", "-ar",
                       outputRate > 0 ? std::to_string(outputRate)
                       : ac3Rate      ? std::to_string(sampleRate)
                                      : "48000",
                       "-ac", "2", "-f", "ac3"});
  else
    a.insert(a.end(), {"-c:a", "mp2", "-b:a", "224k", "-ar", "44100", "-ac", "2", "-f", "mp2"});
  a.insert(a.end(), {"-y", path::ForFfmpeg(output)});
  return a;
}

std::vector<std::string> MultiplexArguments(const std::string& output, const std::string& video,
                                            const std::string& second, int discFormat, bool retry) {
  // Elementary streams carry no time stamps: they are made from the frame rate, and the program
  // stream then starts after the decoder's preload, as players and spumux expect.
  // An elementary stream is read as what it is: its bytes can pass a probe for another format's
  // (a picture of stripes has been taken for a transport stream).
  std::vector<std::string> a;
  const auto input = [&a](const std::string& path) {
    a.insert(a.end(), {"-fflags", "+genpts"});
    if (const char* demuxer = ElementaryDemuxerOf(path)) a.insert(a.end(), {"-f", demuxer});
    a.insert(a.end(), {"-i", path::ForFfmpeg(path)});
  };
  input(video);
  if (!second.empty()) input(second);
  a.insert(a.end(), {"-map", "0"});
  if (!second.empty()) a.insert(a.end(), {"-map", "1"});
  a.insert(a.end(), {"-c", "copy"});
  // The second try interleaves strictly by time, whatever the streams' buffering.
  if (retry) a.insert(a.end(), {"-max_interleave_delta", "0"});
  if (discFormat == DISC_FORMAT_VCD)
    a.insert(a.end(), {"-packetsize", "2324", "-muxrate", "1411200", "-muxpreload", "0.44", "-f", "vcd"});
  else if (discFormat == DISC_FORMAT_SVCD)
    a.insert(a.end(), {"-packetsize", "2324", "-f", "svcd"});
  else
    a.insert(a.end(), {"-packetsize", "2048", "-muxrate", "10080000", "-f", "dvd"});
  a.insert(a.end(), {"-y", path::ForFfmpeg(output)});
  return a;
}

bool DiskFullSeen() {
  return g_diskFull.load();
}

void ForgetDiskFull() {
  g_diskFull = false;
}

}  // namespace pictavo::encoders

using pictavo::encoders::ExpectedOutput;
using pictavo::encoders::FileSizeOf;
using pictavo::encoders::PartialName;
using pictavo::encoders::Publish;
using pictavo::encoders::RemoveFile;
using pictavo::encoders::RunFfmpeg;
using pictavo::encoders::Signal;

// ---------------------------------------------------------------------------------------------
// CMpegEncoder

CMpegEncoder::CMpegEncoder() = default;

CMpegEncoder::~CMpegEncoder() {
  if (m_thread.joinable()) m_thread.join();
}

void CMpegEncoder::SetMessageNotify(UINT nMessage, HWND hWnd) {
  m_nMessage = nMessage;
  m_hWnd = hWnd;
}

CString CMpegEncoder::GetErrorText() const {
  std::lock_guard guard(m_lock);
  return CString(m_error.c_str());
}

BOOL CMpegEncoder::StartEncode(const _Mpeg2EncThreadParam& param) {
  const bool complete = param.hPipe != nullptr && param.hPipe != INVALID_HANDLE_VALUE &&
                        param.szOutputFile[0] != '\0' && param.szPipeName[0] != '\0';
  if (m_thread.joinable() || !complete) {
    std::lock_guard guard(m_lock);
    m_error = complete ? "the encoder is busy" : "the encoder's start record is incomplete";
    m_bStartSucceeded = 0;
    m_bStartReported = 1;
    Signal(param.hDoneEvent);
    return FALSE;
  }
  m_bStartReported = 0;
  m_bStartSucceeded = 0;
  m_bSucceeded = FALSE;
  m_thread = std::thread(&CMpegEncoder::Run, this, param);
  return TRUE;
}

void CMpegEncoder::Run(_Mpeg2EncThreadParam param) {
  using namespace pictavo::encoders;
  const std::string output = param.szOutputFile;
  const std::string partial = PartialName(output);
  VideoJob job{.input = param.szPipeName,
               .output = partial,
               .discFormat = param.nDiscFormat,
               .pal = param.nPAL == 1,
               .frames = param.nFrames,
               .quarter = param.nResolution == 1,
               .aspect = param.nAspect,
               .best = param.nEncoderFlag == 0};
  // The pipe is connected beside the run: ffmpeg opens it as it starts, and should ffmpeg end
  // first the connection gives up by itself.
  std::thread connector;
  auto connect = [this, pipe = param.hPipe] {
    const bool connected = ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    m_bStartSucceeded = connected ? 1 : 0;
    m_bStartReported = 1;
  };
  // Frames against the frames expected, as a progress bar reads them; ffmpeg's byte count says
  // nothing of how far the run is.
  std::function<void(const Progress&)> progress;
  if (m_hWnd != nullptr && m_nMessage != 0)
    progress = [window = m_hWnd, message = m_nMessage, expected = param.nFrames](const Progress& report) {
      PostMessage(window, message, static_cast<WPARAM>(report.frames), static_cast<LPARAM>(expected));
    };
  std::string error;
  bool ok = RunFfmpeg(
      VideoArguments(job), param.hCancelEvent, nullptr, 0, error, [&] { connector = std::thread(connect); },
      std::move(progress));
  if (connector.joinable()) {
    connector.join();
  } else {
    m_bStartSucceeded = 0;
    m_bStartReported = 1;
  }
  if (ok && !m_bStartSucceeded) {
    ok = false;
    error = "ffmpeg did not open the frame pipe";
  }
  if (ok) {
    const ExpectedOutput expected{
        .video = true,
        .durationMs = job.frames > 1 ? int64_t{job.frames} * (job.pal ? 40000 : 33367) / 1000 : 0,
        .format = "mpegvideo"};
    ok = Publish(partial, output, error, &expected);
  } else {
    RemoveFile(partial);
    RemoveFile(output);
  }
  {
    std::lock_guard guard(m_lock);
    m_error = ok ? std::string() : error;
  }
  m_bSucceeded = ok ? TRUE : FALSE;
  Signal(param.hDoneEvent);
}

// ---------------------------------------------------------------------------------------------
// Audio encoders

namespace {
std::atomic<unsigned> g_audioPipeSerial{0};
}

CDiscAudioEncoder::~CDiscAudioEncoder() {
  if (m_thread.joinable()) m_thread.join();
}

CString CDiscAudioEncoder::GetErrorText() const {
  std::lock_guard guard(m_lock);
  return CString(m_error.c_str());
}

BOOL CDiscAudioEncoder::Start(Job job) {
  const bool complete = job.input != nullptr && job.input != INVALID_HANDLE_VALUE && !job.output.empty() &&
                        job.rate > 0 && job.channels > 0;
  if (m_thread.joinable() || !complete) {
    std::lock_guard guard(m_lock);
    m_error = complete ? "the encoder is busy" : "the encoder's start record is incomplete";
    if (job.input != nullptr && job.input != INVALID_HANDLE_VALUE) CloseHandle(job.input);
    Signal(job.done);
    return FALSE;
  }
  m_bSucceeded = FALSE;
  m_thread = std::thread(&CDiscAudioEncoder::Run, this, std::move(job));
  return TRUE;
}

void CDiscAudioEncoder::Run(Job job) {
  using namespace pictavo::encoders;
  char name[96];
  std::snprintf(name, sizeof name, "\\\\.\\pipe\\zorv_vqrtz_%s_pp_%u", m_ac3 ? "ac3enc" : "mp2enc",
                g_audioPipeSerial.fetch_add(1));
  const std::string partial = PartialName(job.output);
  std::string error, copyError;
  const HANDLE pipe = CreateNamedPipeA(name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1 << 16,
                                       1 << 16, 0, nullptr);
  bool ok = false;
  if (pipe == INVALID_HANDLE_VALUE) {
    error = "the sound pipe could not be made (error " + std::to_string(GetLastError()) + ")";
  } else {
    // The PCM goes from the caller's handle into ffmpeg's pipe; when ffmpeg goes away the
    // caller's handle is closed, so its writer ends too.
    std::thread copier;
    auto copy = [&] {
      if (!(ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED)) {
        copyError = "ffmpeg did not open the sound pipe";
        return;
      }
      std::vector<BYTE> buffer(1 << 16);
      ULONGLONG left = job.bytes;
      while (left > 0) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<ULONGLONG>(left, buffer.size()));
        if (!ReadFile(job.input, buffer.data(), want, &got, nullptr) || got == 0) break;
        DWORD put = 0;
        if (!WriteFile(pipe, buffer.data(), got, &put, nullptr) || put != got) {
          copyError = "ffmpeg stopped reading the sound";
          break;
        }
        left -= got;
      }
      DisconnectNamedPipe(pipe);
    };
    ok = RunFfmpeg(AudioArguments(name, partial, m_ac3, job.rate, job.channels, job.outputRate), job.cancel,
                   nullptr, 0, error, [&] { copier = std::thread(copy); });
    if (!copier.joinable()) {
      // ffmpeg never ran: nobody reads the caller's PCM.
      CloseHandle(job.input);
      job.input = nullptr;
    } else {
      if (!ok) {
        // Unblock a copy that waits on either side.
        CloseHandle(job.input);
        job.input = nullptr;
        CancelIoEx(pipe, nullptr);
      }
      copier.join();
    }
    CloseHandle(pipe);
    if (ok && !copyError.empty()) {
      ok = false;
      error = copyError;
    }
  }
  if (job.input != nullptr) CloseHandle(job.input);
  if (ok) {
    const int bytesPerSecond = std::max(1, job.rate * job.channels * 2);
    const ExpectedOutput expected{.audio = true,
                                  .durationMs = static_cast<int64_t>(job.bytes * 1000 / bytesPerSecond)};
    ok = Publish(partial, job.output, error, &expected);
  } else {
    RemoveFile(partial);
    RemoveFile(job.output);
  }
  {
    std::lock_guard guard(m_lock);
    m_error = ok ? std::string() : error;
  }
  m_bSucceeded = ok ? TRUE : FALSE;
  Signal(job.done);
}

BOOL CAC3EncoderSE::StartEncode(const _AC3_ENCODE_SE_PARAM& param) {
  return Start({param.hInput, param.hCancelEvent, param.hDoneEvent, param.nPcmBytes, param.nSampleRate,
                param.nChannels, std::string(param.szOutputFile), param.nOutputRate});
}

BOOL CMP2Encoder::StartEncode(const _MP2_ENCODE_PARAM& param) {
  return Start({param.hInput, param.hCancelEvent, param.hDoneEvent, param.nPcmBytes, param.nSampleRate, 2,
                std::string(param.szOutputFile), 44100});
}

// ---------------------------------------------------------------------------------------------
// CMultiplex

CMultiplex::CMultiplex() = default;
CMultiplex::~CMultiplex() = default;

void CMultiplex::SetMessageNotify(UINT nMessage, HWND hWnd) {
  m_nMessage = nMessage;
  m_hWnd = hWnd;
}

int CMultiplex::Multiplex(LPCSTR pszOutput, LPCSTR pszVideo, LPCSTR pszSecond, int nDiscFormat,
                          HANDLE hCancelEvent, int nRetry) {
  using namespace pictavo::encoders;
  m_strError.Empty();
  if (pszOutput == nullptr || *pszOutput == '\0' || pszVideo == nullptr || *pszVideo == '\0') {
    m_strError = "nothing to multiplex";
    return -1;
  }
  const std::string output = pszOutput, partial = PartialName(output);
  std::string error;
  // The second stream is the sound, or the second picture of a still item.
  const ExpectedOutput multiplexed{.video = true};
  if (FileSizeOf(pszVideo) == 0) {
    error = std::string("the video stream is empty or missing: ") + pszVideo;
  } else if (RunFfmpeg(MultiplexArguments(partial, pszVideo, pszSecond != nullptr ? pszSecond : "",
                                          nDiscFormat, nRetry != 0),
                       hCancelEvent, m_hWnd, m_nMessage, error) &&
             Publish(partial, output, error, &multiplexed)) {
    return 0;
  }
  RemoveFile(partial);
  RemoveFile(output);
  m_strError = error.c_str();
  return -1;
}

// ---------------------------------------------------------------------------------------------
// CSubpictureMux

int CSubpictureMux::SubPictureMux(int nStreams, LPCSTR pszInput, LPCSTR pszOutput, LPCSTR pszControlFile,
                                  HANDLE hCancelEvent) {
  using namespace pictavo::encoders;
  m_strError.Empty();
  if (pszInput == nullptr || pszOutput == nullptr || pszControlFile == nullptr || *pszOutput == '\0') {
    m_strError = "nothing to multiplex";
    return -1;
  }
  const std::string output = pszOutput, partial = PartialName(output), log = output + ".log";
  std::string error;
  const HANDLE in = CreateFile(pszInput, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE out = CreateFile(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const HANDLE err = CreateFile(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  bool ok = false;
  if (in == INVALID_HANDLE_VALUE) {
    error = std::string("cannot read ") + pszInput;
  } else if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
    error = "cannot write " + partial;
  } else {
    pictavo::kernel::ProcessOptions options;
    options.stdIn = in;
    options.stdOut = out;
    options.stdErr = err;
    // spumux wants the TV system of the stream; the control file's frame says it.
    std::string control;
    if (FILE* f = std::fopen(pszControlFile, "rb")) {
      char chunk[4096];
      for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) control.append(chunk, got);
      std::fclose(f);
    }
    const bool pal = control.find("movie-height=\"576\"") != std::string::npos ||
                     control.find("format=\"PAL\"") != std::string::npos;
    options.environment.push_back(pal ? "VIDEO_FORMAT=PAL" : "VIDEO_FORMAT=NTSC");
    const std::vector<std::string> argv = {ResolveConsoleProgram("spumux", HelperProgramFolder()), "-s",
                                           std::to_string(std::max(0, nStreams - 1)),
                                           pictavo::encoders::FileArgument(pszControlFile)};
    const auto process = pictavo::kernel::StartProcess(argv, options);
    if (!process) {
      error = "spumux could not be started (error " + std::to_string(GetLastError()) + ")";
    } else {
      bool cancelled = false;
      for (;;) {
        if (IsSet(hCancelEvent)) {
          cancelled = true;
          TerminateProcess(process->hProcess, ERROR_OPERATION_ABORTED);
          WaitForSingleObject(process->hProcess, INFINITE);
          break;
        }
        if (WaitForSingleObject(process->hProcess, kPollMs) == WAIT_OBJECT_0) break;
      }
      DWORD code = STILL_ACTIVE;
      GetExitCodeProcess(process->hProcess, &code);
      CloseHandle(process->hProcess);
      if (process->hThread != nullptr) CloseHandle(process->hThread);
      if (cancelled) {
        error = "cancelled";
      } else if (code != 0) {
        error = "spumux failed (exit status " + std::to_string(code) + ")";
      } else {
        ok = true;
      }
    }
  }
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  if (ok) {
    // spumux ends well even when it placed none of the cues (a stream without usable time
    // stamps): a disc without the subtitles asked for is a failure.
    if (FILE* f = std::fopen(log.c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::string_view(line).find("INFO: 0 subtitles added") != std::string_view::npos) {
          ok = false;
          error = "spumux placed none of the subtitles";
        }
      std::fclose(f);
    }
  } else if (error != "cancelled") {
    // spumux says why on its error output: its last lines go with the failure.
    if (FILE* f = std::fopen(log.c_str(), "r")) {
      char line[512];
      std::string last;
      while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::string_view(line).find("ERR") != std::string_view::npos) last = line;
      std::fclose(f);
      while (!last.empty() && (last.back() == '\n' || last.back() == '\r')) last.pop_back();
      if (!last.empty()) error += ": " + last;
    }
  }
  RemoveFile(log);
  if (ok) ok = Publish(partial, output, error);
  if (!ok) {
    RemoveFile(partial);
    RemoveFile(output);
    m_strError = error.c_str();
    return -1;
  }
  return 0;
}
