/*
 * Turns a termination signal or a lost display into an ordinary quit of the UI thread's message
 * loops. On a signal, the handler passes the signal number through a pipe to a waiting thread,
 * which marks the session as ending and posts quit code 0. A lost display records its reason, sets
 * the same flag, starts a timed forced exit and posts quit code 1. EndSessionOnSignals captures
 * the calling thread's queue, so it has to run on the UI thread.
 */
#include "platform/user/SessionEnd.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/user/MessageQueue.h"

namespace pictavo::user {
namespace {

std::atomic<bool> g_ending{false};
int g_wake[2] = {-1, -1};  // written once before the handler is installed

// How long the program's end may take once its display is gone.
constexpr auto kLostDisplayGrace = std::chrono::seconds(10);

std::mutex g_lostLock;
std::string g_lost;  // guarded by g_lostLock

void OnSignal(int signal) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1);
  errno = saved;
}

}  // namespace

void EndSessionOnSignals() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  if (::pipe2(g_wake, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "pictavo: a logout would end the program unsaved: no pipe (%s)\n",
                 std::strerror(errno));
    return;
  }
  ::fcntl(g_wake[1], F_SETFL, O_NONBLOCK);
  const std::shared_ptr<detail::MessageQueue> ui = detail::MessageQueue::CurrentShared();
  std::thread([ui] {
    unsigned char signal = 0;
    ssize_t got;
    while ((got = ::read(g_wake[0], &signal, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1) return;
    g_ending = true;
    std::fprintf(stderr, "pictavo: %s: the session ends; the program ends as at a normal exit\n",
                 strsignal(signal));
    ui->PostQuit(0);
  }).detach();
  // The handlers go in last: the pipe must exist by now, or a signal's byte would have nowhere to
  // go.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

bool SessionEnding() {
  return g_ending.load();
}

void EndForLostDisplay(const std::string& why) {
  {
    std::lock_guard lock(g_lostLock);
    if (!g_lost.empty()) return;
    g_lost = why.empty() ? std::string("the display was lost") : why;
  }
  g_ending = true;
  // LostDisplay takes g_lostLock itself, so the scope above must have released it first.
  std::fprintf(stderr, "pictavo: %s; the program ends\n", LostDisplay().c_str());
  std::thread([] {
    std::this_thread::sleep_for(kLostDisplayGrace);
    static const char kLine[] = "pictavo: the program did not end after its display was lost; it ends now\n";
    // A raw write and _exit skip stdio and the exit handlers, so neither can hold up this last
    // resort.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof(kLine) - 1);
    ::_exit(1);
  }).detach();
  detail::MessageQueue::CurrentShared()->PostQuit(1);
}

std::string LostDisplay() {
  std::lock_guard lock(g_lostLock);
  return g_lost;
}

}  // namespace pictavo::user
