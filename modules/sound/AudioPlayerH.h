// The pipe player: plays CD audio (44,100 Hz, 16-bit stereo PCM) read from a handle, on the sound
// device or, without one, in silence at the same pace. It stops when the data ends or the stop
// event is set, then signals the done event.
#pragma once

#include <memory>

#include "platform/base/WinTypes.h"

struct _AUDIO_PLAY_PARAM {
  HANDLE hInput;      // read with ReadFile until it gives no more
  HANDLE hStopEvent;  // set: stop at once
  HANDLE hDoneEvent;  // signalled when the player has stopped
  DWORD dwReserved[4];
};

class CAudioPlayerH {
 public:
  CAudioPlayerH();
  ~CAudioPlayerH();  // stops a play still running (the done event is signalled)
  CAudioPlayerH(const CAudioPlayerH&) = delete;
  CAudioPlayerH& operator=(const CAudioPlayerH&) = delete;

  // Starts playing on a thread of its own; FALSE (nothing signalled) while another play runs or
  // without an input.
  BOOL StartPlay(const _AUDIO_PLAY_PARAM* param);
  // Bytes played so far in the current (or last) play.
  DWORD GetPlayPosition() const;
  // Waits for the current play to end (after its stop event or the end of its data).
  void Join();

 private:
  struct Play;
  std::unique_ptr<Play> m_play;
};
