// An open's hold on the user's input: what was typed while the project file was read goes when
// the read ends (its popup closes), and what comes after, while the editor takes the new project
// in and its photo list fills, is kept. A read that never reports its end (refused, cancelled)
// holds the input to the end of the open. UI thread only.
#pragma once

#include <functional>
#include <utility>

class COpenInputHold {
 public:
  // `flush` throws the queued keys and clicks away.
  explicit COpenInputHold(std::function<void()> flush) : m_flush(std::move(flush)) {}

  void ReadStarts() {
    m_reading = true;
    m_readEnded = false;
  }
  // The read's last report; true when it was an open's (an open's read ends once).
  bool ReadEnded() {
    if (!std::exchange(m_reading, false)) return false;
    m_readEnded = true;
    m_flush();
    return true;
  }
  void OpenEnded() {
    m_reading = false;
    if (!m_readEnded) m_flush();
  }

 private:
  std::function<void()> m_flush;
  bool m_reading = false;
  bool m_readEnded = false;
};
