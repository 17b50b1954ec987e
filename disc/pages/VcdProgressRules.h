// The arithmetic of the Video-CD progress dialog: what its bar and the bar's own text show for
// each progress message, apart from the window (table-tested).
#pragma once

#include <string>

namespace vcd_progress {

struct BarShow {
  int position;
  std::string text;
};

// An outside encoder's percentage (done, total): a total of 0 or less counts as 100.
BarShow EncodePercent(long done, long total);
// An encoder's frame count; nothing to show for a total of 0.
bool FramePercent(unsigned long done, unsigned long total, BarShow& show);
// The image sink's sectors: `reported` sectors before this one of `total`.
BarShow SectorPercent(unsigned reported, unsigned total);
// The direct burner's sectors; a total of 0 counts as 100.
BarShow BurnPercent(unsigned long written, unsigned long total);

// The menu engine's progress: on a Video CD every message is one more unit, otherwise the
// message carries the units done, which never go back.
struct MenuProgress {
  int totalUnits = 0;
  unsigned unitsDone = 0;
  // False (nothing shown) while there are no units.
  bool Step(bool videoCd, unsigned long frame, BarShow& show);
};

// What the dialog's message field says. The first failure told is the job's end: a later error
// (the worker's generic one for the same fault), a stage word or a success never replaces it, so
// the reason the user can act on stays on screen; only where the image was made all the same may
// be added to it.
class JobMessage {
 public:
  enum class Kind {
    kStage,    // the work goes on ("Writing CD...")
    kSuccess,  // the work ended well
    kFailure,  // the work failed, and why
  };
  // True when `text` is now what the field says; false when the failure shown stays.
  bool Tell(Kind kind, const std::string& text);
  // Adds a paragraph below the failure shown; false when none was shown.
  bool AddToFailure(const std::string& more);
  bool Failed() const { return m_failed; }
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
  bool m_failed = false;
};

}  // namespace vcd_progress
