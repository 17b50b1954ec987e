/*
 * Checks named and anonymous pipes within one process: how pipe names become FIFO paths, how data
 * crosses, and which error is left when an end is missing, gone, closed or cancelled. Small
 * wrappers create a byte-mode server, open a client and turn reads and writes into values to
 * compare. Where both ends live on one thread, the client is opened before ConnectNamedPipe, which
 * would otherwise wait for it. Calls meant to block run on a second thread, and a future or an
 * event tells the test when they return.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Pipe.h"
#include "platform/kernel/PipeNames.h"
#include "platform/kernel/Wait.h"
#include "tests/platform/kernel/FileTestSupport.h"

namespace {

using pictavo::kernel::PipeFifoPath;

// Generous bound for calls that must end by themselves; reaching it means a hang.
constexpr auto kHangGuard = std::chrono::seconds(20);

// Gives INVALID_HANDLE_VALUE on failure, with the reason in GetLastError. The 8192-byte sizes are
// no upper limit the tests can count on: the flush test writes 40000 bytes before anyone reads.
HANDLE MakePipe(const char* name, DWORD access) {
  return CreateNamedPipe(name, access, PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 8192, 8192, 0,
                         nullptr);
}

// OPEN_EXISTING makes a name without a server an error instead of creating a file.
HANDLE OpenClient(const char* name, DWORD access) {
  return CreateFile(name, access, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// True only when the whole text was taken, so a short write counts as a failure too.
bool Write(HANDLE handle, const std::string& text) {
  DWORD written = 0;
  return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

// Makes a single ReadFile call and cuts the result to what arrived, so it may be shorter than
// `size`: asking for 100 bytes when "tail" is waiting gives 4. The "<failed>" marker keeps a
// failed read apart from a successful one that brought nothing.
std::string Read(HANDLE handle, DWORD size) {
  std::string out(size, '\0');
  DWORD read = 0;
  if (!ReadFile(handle, out.data(), size, &read, nullptr)) return "<failed>";
  out.resize(read);
  return out;
}

// The last error belongs to the thread that made the call, so a worker has to hand it over
// together with the result; the test thread could not fetch it later.
struct CallResult {
  BOOL ok;
  DWORD error;
};

CallResult Connect(HANDLE pipe) {
  const BOOL ok = ConnectNamedPipe(pipe, nullptr);
  return {ok, GetLastError()};
}

}  // namespace

TEST(PipeNames, PipePathsAreRecognisedInEitherSpelling) {
  struct Case {
    const char* path;
    std::optional<std::string> name;
  };
  // Slashes may lean either way and case does not count, with the name given back in lower case:
  // "//./PIPE/Video" is "video". An empty name, a further separator or ".." gives nothing, since
  // the name becomes a single file name in the FIFO folder.
  const Case cases[] = {
      {R"(\\.\pipe\zorv_vqrtz_yuv420_pp)", "zorv_vqrtz_yuv420_pp"},
      {"//./PIPE/Video", "video"},
      {R"(\\.\Pipe\with space)", "with space"},
      {R"(\\.\pipe\)", std::nullopt},
      {R"(\\.\pipe\a\b)", std::nullopt},
      {R"(\\.\pipe\..)", std::nullopt},
      {R"(C:\pipe\x)", std::nullopt},
      {R"(\\server\pipe\x)", std::nullopt},
      {"/tmp/pipe/x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pictavo::kernel::PipeNameFromPath(c.path), c.name) << c.path;
}

TEST(PipeNames, TranslationReplacesEveryPipeNameInAText) {
  // FIFOs lie in a subfolder named after the process ID, so equal pipe names in two processes do
  // not meet.
  const std::string folder = pictavo::kernel::PipeRootFolder() + "/" + std::to_string(getpid());
  EXPECT_EQ(PipeFifoPath("zorv_vqrtz_yuv420_pp"), folder + "/zorv_vqrtz_yuv420_pp");
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  // The variable counts only when it holds an absolute path; unset, empty or relative, it gives
  // way to /tmp with the effective user ID, such as /tmp/pictavo-1000/pipes for user 1000.
  const std::string root = runtime && *runtime == '/'
                               ? std::string(runtime) + "/pictavo/pipes"
                               : "/tmp/pictavo-" + std::to_string(geteuid()) + "/pipes";
  EXPECT_EQ(pictavo::kernel::PipeRootFolder(), root);

  struct Case {
    const char* text;
    std::string translated;
    std::vector<std::string> names;
  };
  // Names are collected in order of appearance and in lower case. A quote or a bar ends a name, so
  // the concat case yields "a" and "b", and the text around them stays as it was. A prefix with no
  // name after it is left untouched and reports nothing.
  const Case cases[] = {
      {R"(\\.\pipe\zorv_vqrtz_yuv420_pp)", folder + "/zorv_vqrtz_yuv420_pp", {"zorv_vqrtz_yuv420_pp"}},
      {R"(-i "\\.\pipe\PCM" -f)", "-i \"" + folder + "/pcm\" -f", {"pcm"}},
      {R"(concat:\\.\pipe\a|\\.\pipe\b)", "concat:" + folder + "/a|" + folder + "/b", {"a", "b"}},
      {R"(C:\Videos\out.mp4)", R"(C:\Videos\out.mp4)", {}},
      {R"(\\.\pipe\)", R"(\\.\pipe\)", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    EXPECT_EQ(pictavo::kernel::TranslatePipeNames(c.text, &names), c.translated) << c.text;
    EXPECT_EQ(names, c.names) << c.text;
  }
}

TEST(NamedPipe, OutboundPipeCarriesDataToAClientAndIsRemovedOnClose) {
  HANDLE server = MakePipe(R"(\\.\pipe\outbound_test)", PIPE_ACCESS_OUTBOUND);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const std::string fifo = PipeFifoPath("outbound_test");
  struct stat st;
  // lstat does not follow links, so a link standing in the FIFO's place would fail the check
  // below.
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(pictavo::kernel::PipeRootFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Before a client connects the pipe only listens.
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(server, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_LISTENING));

  // Spelled in another case than the server's name, yet it must reach the same FIFO.
  HANDLE client = OpenClient(R"(\\.\PIPE\Outbound_Test)", GENERIC_READ);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  // The client is already there, so this returns at once and succeeds; only a repeated call
  // reports ERROR_PIPE_CONNECTED.
  EXPECT_TRUE(ConnectNamedPipe(server, nullptr));
  EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_CONNECTED));
  EXPECT_TRUE(Write(server, "frame data"));
  EXPECT_EQ(Read(client, 100), "frame data");
  char byte;
  EXPECT_FALSE(ReadFile(server, &byte, 1, &written, nullptr));  // outbound: this end only writes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  EXPECT_TRUE(Write(server, "tail"));
  // Closing takes away the FIFO's name only; the client's open handle keeps the pipe and the four
  // unread bytes alive.
  CloseHandle(server);
  EXPECT_FALSE(Exists(fifo));
  EXPECT_EQ(Read(client, 100), "tail");  // what was written still arrives, then the end
  DWORD read = 0;
  // The end of the stream is a failed read with ERROR_BROKEN_PIPE, not a successful read of zero
  // bytes.
  EXPECT_FALSE(ReadFile(client, &byte, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(client);
}

TEST(NamedPipe, WritingAfterTheReaderLeftFailsWithNoData) {
  HANDLE server = MakePipe(R"(\\.\pipe\reader_leaves)", PIPE_ACCESS_DUPLEX);
  HANDLE client = OpenClient(R"(\\.\pipe\reader_leaves)", GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(ConnectNamedPipe(server, nullptr));
  CloseHandle(client);
  // The process survives: the broken pipe is an error, not a signal.
  const std::string block(100000, 'y');
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(server, block.data(), static_cast<DWORD>(block.size()), &written, nullptr));
  // The two directions differ: a writer whose reader has gone gets ERROR_NO_DATA, a reader whose
  // writer has gone gets ERROR_BROKEN_PIPE. The server is duplex here, so its own reading side
  // must not count as a remaining reader.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
  CloseHandle(server);
}

TEST(NamedPipe, DuplexPipeReadsWhatAWritingClientSends) {
  HANDLE server = MakePipe(R"(\\.\pipe\iso_image)", PIPE_ACCESS_DUPLEX);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // The client can open and write before the server connects, as on the platform.
  HANDLE client = OpenClient(R"(\\.\pipe\iso_image)", GENERIC_WRITE);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(client, "sector"));
  EXPECT_TRUE(ConnectNamedPipe(server, nullptr));
  // Bytes sent before the connection was accepted must not be lost by accepting it.
  EXPECT_EQ(Read(server, 100), "sector");
  CloseHandle(client);
  char byte;
  DWORD read = 0;
  EXPECT_FALSE(ReadFile(server, &byte, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(server);
}

TEST(NamedPipe, DisconnectedPipeConnectsAgain) {
  HANDLE server = MakePipe(R"(\\.\pipe\reused)", PIPE_ACCESS_OUTBOUND);
  // One server handle serves both rounds, but each needs a new client, because disconnecting ends
  // the old client's stream.
  for (const char* text : {"first", "second"}) {
    HANDLE client = OpenClient(R"(\\.\pipe\reused)", GENERIC_READ);
    ASSERT_NE(client, INVALID_HANDLE_VALUE) << text;
    ASSERT_TRUE(ConnectNamedPipe(server, nullptr)) << text;
    EXPECT_TRUE(Write(server, text));
    EXPECT_TRUE(DisconnectNamedPipe(server));
    EXPECT_EQ(ReadToEnd(client), text);  // written data outlives the disconnection
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(server, "x", 1, &written, nullptr));
    // After a disconnection the error is ERROR_PIPE_NOT_CONNECTED, whereas a pipe that has not yet
    // had a client reports ERROR_PIPE_LISTENING.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_NOT_CONNECTED));
    CloseHandle(client);
  }
  CloseHandle(server);
}

TEST(NamedPipe, FlushWaitsUntilTheReaderHasTakenEverything) {
  HANDLE server = MakePipe(R"(\\.\pipe\flushed)", PIPE_ACCESS_OUTBOUND);
  HANDLE client = OpenClient(R"(\\.\pipe\flushed)", GENERIC_READ);
  ASSERT_TRUE(ConnectNamedPipe(server, nullptr));
  // Must fit into the pipe unread: the write runs on this thread before any reading starts, so a
  // larger block would wait for ever.
  const std::string data(40000, 'f');
  ASSERT_TRUE(Write(server, data));
  HANDLE flushed = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread flusher([&] {
    EXPECT_TRUE(FlushFileBuffers(server));
    SetEvent(flushed);
  });
  // Needs no timing: while nothing has been read the flush cannot finish, whether or not the
  // thread has reached it yet.
  EXPECT_EQ(WaitForSingleObject(flushed, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  std::string received;
  while (received.size() < data.size()) received += Read(client, 65536);
  EXPECT_EQ(received, data);
  EXPECT_EQ(WaitForSingleObject(flushed, 20000), WAIT_OBJECT_0);
  // The thread uses `server` and `flushed` by reference, so it has to end before either is closed.
  flusher.join();
  CloseHandle(flushed);
  CloseHandle(client);
  CloseHandle(server);
}

TEST(NamedPipe, CreationAndClientErrors) {
  struct Case {
    const char* name;
    DWORD openMode;
    DWORD pipeMode;
    DWORD instances;
    DWORD error;
  };
  // Each case has one thing wrong, so the error can be traced to it: a path that names no pipe is
  // ERROR_INVALID_NAME, while message mode, PIPE_NOWAIT, a missing direction or zero instances is
  // ERROR_INVALID_PARAMETER.
  const Case cases[] = {
      {R"(C:\not\a\pipe)", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, ERROR_INVALID_NAME},
      {R"(\\.\pipe\)", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, ERROR_INVALID_NAME},
      {R"(\\.\pipe\m)", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1,
       ERROR_INVALID_PARAMETER},
      {R"(\\.\pipe\m)", PIPE_ACCESS_OUTBOUND, PIPE_NOWAIT, 1, ERROR_INVALID_PARAMETER},
      {R"(\\.\pipe\m)", 0, PIPE_TYPE_BYTE, 1, ERROR_INVALID_PARAMETER},
      {R"(\\.\pipe\m)", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 0, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CreateNamedPipe(c.name, c.openMode, c.pipeMode, c.instances, 8192, 8192, 0, nullptr),
              INVALID_HANDLE_VALUE)
        << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }

  EXPECT_EQ(OpenClient(R"(\\.\pipe\nobody_here)", GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE first = MakePipe(R"(\\.\pipe\single)", PIPE_ACCESS_OUTBOUND);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // The name stays taken until the first instance has a client, even though unlimited instances
  // were asked for.
  EXPECT_EQ(MakePipe(R"(\\.\pipe\single)", PIPE_ACCESS_OUTBOUND), INVALID_HANDLE_VALUE);  // still listening
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_BUSY));
  EXPECT_EQ(OpenClient(R"(\\.\pipe\single)", GENERIC_WRITE), INVALID_HANDLE_VALUE);  // it only writes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The refused client above must not have used up the listening instance, or this open would
  // fail.
  HANDLE client = OpenClient(R"(\\.\pipe\single)", GENERIC_READ);
  ASSERT_TRUE(ConnectNamedPipe(first, nullptr));
  // A connected instance keeps its FIFO; a new instance of the name gets a fresh one.
  HANDLE second = MakePipe(R"(\\.\pipe\single)", PIPE_ACCESS_OUTBOUND);
  EXPECT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Write(first, "still here"));
  EXPECT_EQ(Read(client, 100), "still here");
  CloseHandle(first);
  EXPECT_TRUE(Exists(PipeFifoPath("single")));  // the first instance leaves the second's FIFO alone
  // The second instance now owns the name, so its close is the one that removes the FIFO.
  CloseHandle(second);
  EXPECT_FALSE(Exists(PipeFifoPath("single")));
  CloseHandle(client);
}

TEST(NamedPipe, ConnectWaitingForAClientIsCancelledFromAnotherThread) {
  struct Case {
    const char* how;
    std::function<bool(HANDLE)> cancel;  // true once it reached the waiting call
    DWORD error;
  };
  const Case cases[] = {
      {"CancelIoEx", [](HANDLE pipe) { return CancelIoEx(pipe, nullptr) != FALSE; }, ERROR_OPERATION_ABORTED},
      {"DisconnectNamedPipe",
       [](HANDLE pipe) {
         DisconnectNamedPipe(pipe);
         return false;  // cannot tell: repeated until the call returns
       },
       ERROR_OPERATION_ABORTED},
  };
  for (const auto& c : cases) {
    for (DWORD access : {PIPE_ACCESS_OUTBOUND, PIPE_ACCESS_INBOUND}) {
      HANDLE pipe = MakePipe(R"(\\.\pipe\never_opened)", access);
      ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
      auto result = std::async(std::launch::async, Connect, pipe);
      const auto start = std::chrono::steady_clock::now();
      // A cancel that comes before the worker is inside the connect has nothing to stop, so it is
      // tried again about every millisecond until one reports success or the call returns.
      while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
             std::chrono::steady_clock::now() - start < kHangGuard) {
        if (c.cancel(pipe)) break;
      }
      // A successful cancel leaves the loop before the worker has necessarily returned, hence this
      // second wait.
      ASSERT_EQ(result.wait_for(kHangGuard), std::future_status::ready) << c.how;
      const CallResult outcome = result.get();
      EXPECT_FALSE(outcome.ok) << c.how;
      EXPECT_EQ(outcome.error, c.error) << c.how;
      CloseHandle(pipe);
    }
  }
}

TEST(NamedPipe, ClosingThePipeEndsAWaitingConnect) {
  HANDLE pipe = MakePipe(R"(\\.\pipe\closed_while_waiting)", PIPE_ACCESS_OUTBOUND);
  // Shows only that the worker is about to connect, not that it is already waiting, which is why
  // two errors are accepted below.
  HANDLE entering = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  auto result = std::async(std::launch::async, [&] {
    SetEvent(entering);
    return Connect(pipe);
  });
  ASSERT_EQ(WaitForSingleObject(entering, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(pipe));
  ASSERT_EQ(result.wait_for(kHangGuard), std::future_status::ready);
  const CallResult outcome = result.get();
  EXPECT_FALSE(outcome.ok);
  // Aborted when the call was already waiting, an invalid handle when it came after the close.
  EXPECT_TRUE(outcome.error == ERROR_OPERATION_ABORTED || outcome.error == ERROR_INVALID_HANDLE)
      << outcome.error;
  EXPECT_FALSE(Exists(PipeFifoPath("closed_while_waiting")));
  CloseHandle(entering);
}

TEST(AnonymousPipe, CarriesDataBetweenThreadsAndReportsEitherEndGoing) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  // The size is a wish: asking for too much still creates a pipe, with a smaller buffer.
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 10 * 1024 * 1024));  // more than the system allows
  // A write larger than the pipe holds returns once a reader has taken it all.
  std::string audio(3 * 1024 * 1024, '\0');
  // A period of 251 does not line up with page-sized blocks: offset 4096 holds 80, not 0, so a
  // lost or swapped block shows up in the comparison.
  for (size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<char>(i % 251);
  std::thread writer([&] {
    EXPECT_TRUE(Write(writeEnd, audio));
    // Without this close the reading loop would never see the end of the stream.
    CloseHandle(writeEnd);
  });
  EXPECT_EQ(ReadToEnd(readEnd), audio);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  // The thread holds `writeEnd` by reference, and the next CreatePipe overwrites that variable.
  writer.join();
  CloseHandle(readEnd);

  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  CloseHandle(readEnd);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(writeEnd, "pcm", 3, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
  CloseHandle(writeEnd);
}

TEST(AnonymousPipe, BlockedReadIsCancelled) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  // The read waits on an empty pipe. Until it does, CancelIoEx finds nothing to cancel and fails
  // with ERROR_NOT_FOUND, so the loop below repeats it.
  auto result = std::async(std::launch::async, [&] {
    char byte;
    DWORD read = 0;
    const BOOL ok = ReadFile(readEnd, &byte, 1, &read, nullptr);
    return CallResult{ok, GetLastError()};
  });
  while (!CancelIoEx(readEnd, nullptr)) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
  ASSERT_EQ(result.wait_for(kHangGuard), std::future_status::ready);
  const CallResult outcome = result.get();
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  // The pipe still works afterwards.
  EXPECT_TRUE(Write(writeEnd, "z"));
  EXPECT_EQ(Read(readEnd, 1), "z");
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
}

// A spliced write larger than the pipe fills it, waits for room and goes on; how it ends follows
// the reader: everything in once the reader takes it all, the reader's going reported, or a cancel
// while it waits. Whatever it reports written is what the reader finds, in order.
TEST(AnonymousPipe, SplicedWriteWaitsForRoomAndEndsWithTheReader) {
  enum class Reader { TakesAll, LeavesMidWrite, StopsAndCancels };
  struct Case {
    const char* name;
    Reader reader;
    BOOL ok;
    DWORD error;
  };
  const Case cases[] = {
      {"reader takes everything", Reader::TakesAll, TRUE, ERROR_SUCCESS},
      {"reader leaves mid-write", Reader::LeavesMidWrite, FALSE, ERROR_NO_DATA},
      {"cancelled while waiting for room", Reader::StopsAndCancels, FALSE, ERROR_OPERATION_ABORTED},
  };
  // Four times the pipe (64 KB by default), off page boundaries as a frame after its marker is.
  std::string frame(256 * 1024 + 6, '\0');
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<char>(i * 7 % 253);
  // More than the pipe's 65536 bytes, so the write has had to wait and go on. With at most another
  // 65536 in the pipe, about 165536 of the 262150 bytes can have gone in, so the write is still
  // unfinished when the reader leaves.
  constexpr DWORD kTakenBeforeLeaving = 100 * 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    auto writing = std::async(std::launch::async, [&] {
      DWORD written = 0;
      const BOOL ok = WriteFileSpliced(writeEnd, frame.data(), static_cast<DWORD>(frame.size()), &written);
      // Saved before CloseHandle, which may change the last error, and put back afterwards.
      const DWORD error = GetLastError();
      // A reader reads to the end: a write that stopped early shows as the pipe's end.
      if (c.reader != Reader::StopsAndCancels) CloseHandle(writeEnd);
      SetLastError(error);
      // A successful call need not reset the last error, so success is reported as ERROR_SUCCESS
      // explicitly.
      return std::pair(CallResult{ok, ok ? DWORD{ERROR_SUCCESS} : GetLastError()}, written);
    });
    std::string taken;
    if (c.reader == Reader::StopsAndCancels) {
      // Nothing is read: the write fills the pipe and waits until it is cancelled.
      while (!CancelIoEx(writeEnd, nullptr) &&
             writing.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
    } else {
      const size_t wanted = c.reader == Reader::TakesAll ? frame.size() : kTakenBeforeLeaving;
      while (taken.size() < wanted) {
        // Never asks for more than is still wanted, so the leaving reader takes exactly 100000
        // bytes; the last request shrinks to fit.
        const std::string piece =
            Read(readEnd, static_cast<DWORD>(std::min<size_t>(wanted - taken.size(), 3000)));
        if (piece == "<failed>") break;
        taken += piece;
      }
      if (c.reader == Reader::LeavesMidWrite) {
        CloseHandle(readEnd);
        // Marks the handle as closed, so the cleanup at the end of the case skips it.
        readEnd = nullptr;
      }
    }
    ASSERT_EQ(writing.wait_for(kHangGuard), std::future_status::ready);
    const auto [outcome, written] = writing.get();
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(outcome.error, c.error);
    if (c.reader == Reader::TakesAll) {
      EXPECT_EQ(written, frame.size());
      EXPECT_TRUE(taken == frame) << "the bytes arrive in order";
    } else if (c.reader == Reader::LeavesMidWrite) {
      // Everything the reader took was written, and the count may also include bytes left unread
      // in the pipe.
      EXPECT_GE(written, kTakenBeforeLeaving);
      EXPECT_LT(written, frame.size());
      EXPECT_TRUE(taken == frame.substr(0, taken.size()));
    } else {
      // The pipe holds exactly the bytes reported written, then what comes after the cancel.
      EXPECT_GT(written, 0u);
      EXPECT_LT(written, frame.size());
      while (taken.size() < written) {
        // Asks only for bytes reported as written. The write end is still open here, so a read
        // beyond them would wait instead of ending.
        const std::string piece = Read(readEnd, written - static_cast<DWORD>(taken.size()));
        ASSERT_NE(piece, "<failed>");
        taken += piece;
      }
      EXPECT_TRUE(taken == frame.substr(0, written));
      EXPECT_TRUE(Write(writeEnd, "z"));
      // Getting "z" first shows the pipe was empty: a frame byte beyond the reported count would
      // come out before it.
      EXPECT_EQ(Read(readEnd, 1), "z");
    }
    if (readEnd) CloseHandle(readEnd);
    // In the other two cases the writing thread has already closed this end; here it was kept open
    // for the "z" check.
    if (c.reader == Reader::StopsAndCancels) CloseHandle(writeEnd);
  }
}
