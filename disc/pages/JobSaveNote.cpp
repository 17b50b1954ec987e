/*
 * Holds one process-wide flag and reason behind a mutex: the first failure after a reset is kept,
 * and reading it does not clear it, so a new run must reset it first.
 */
#include "disc/pages/JobSaveNote.h"

#include <mutex>

#include "modules/log/Log.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace disc_save {

namespace {

constexpr UINT IDS_JOB_PROJECT_NOT_SAVED = 59963;

std::mutex g_lock;
bool g_skipped = false;  // guarded by g_lock
CString g_reason;        // guarded by g_lock; the first skipped save's

}  // namespace

void Forget() {
  std::lock_guard guard(g_lock);
  g_skipped = false;
  g_reason.Empty();
}

void NoteSkipped(const CString& reason) {
  WriteErrorLog("The project was not saved after encoding: %s", reason.GetString());
  std::lock_guard guard(g_lock);
  if (g_skipped) return;
  g_skipped = true;
  g_reason = reason;
}

CString SkippedNote() {
  CString reason;
  {
    // The lock covers only the copy, so loading and formatting the text never hold up a thread
    // that reports a failure.
    std::lock_guard guard(g_lock);
    if (!g_skipped) return {};
    reason = g_reason;
  }
  CString note;
  note.Format(LoadLangFormat(IDS_JOB_PROJECT_NOT_SAVED), reason.GetString());
  return "\n\n" + note;
}

}  // namespace disc_save
