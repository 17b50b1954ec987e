// Message boxes a test's own code shows, answered OK as each comes, with what each said. Polled
// from a ModalGuard while the code under test runs its box's loop. UI thread.
#pragma once

#include <string>
#include <vector>

#include "platform/user/MessageBox.h"
#include "platform/user/User.h"

namespace pictavo::test {

struct MessageAnswers {
  std::vector<std::string> said;

  // Answers the first visible message box among the top-level windows; true when there was one.
  bool AnswerOne() {
    const size_t before = said.size();
    ::EnumWindows(&Answer, reinterpret_cast<LPARAM>(&said));
    return said.size() != before;
  }

 private:
  static BOOL CALLBACK Answer(HWND top, LPARAM list) {
    HWND text = ::GetDlgItem(top, pictavo::user::kMessageBoxTextId);
    if (!::IsWindowVisible(top) || text == nullptr) return TRUE;
    char words[4096] = {};
    ::GetWindowText(text, words, sizeof words);
    reinterpret_cast<std::vector<std::string>*>(list)->emplace_back(words);
    ::ShowWindow(top, SW_HIDE);
    ::PostMessage(top, WM_COMMAND, IDOK, 0);
    return FALSE;
  }
};

}  // namespace pictavo::test
