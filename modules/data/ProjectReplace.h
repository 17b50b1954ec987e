// The windows that show a project hold pointers to its albums and slides. A read that succeeded
// replaces them all at its very end; while a BeforeProjectReplaced lives on the window's thread,
// the read calls its `letGo` just before, so that the windows show the project open until then
// through the whole read and its progress, and let go of it only once there is a new one to show.
// A read that fails or is cancelled calls nothing: the project and its windows stay as they were.
#pragma once

#include <functional>

namespace pictavo::data {

class BeforeProjectReplaced {
 public:
  explicit BeforeProjectReplaced(std::function<void()> letGo);
  ~BeforeProjectReplaced();
  BeforeProjectReplaced(const BeforeProjectReplaced&) = delete;
  BeforeProjectReplaced& operator=(const BeforeProjectReplaced&) = delete;

  // Called by the read on its own thread, the window's: the innermost one's `letGo`, once.
  static void Notify();

 private:
  std::function<void()> m_letGo;
  BeforeProjectReplaced* m_outer;
};

}  // namespace pictavo::data
