// Which units of a long run of work (sectors written) are worth a progress message. A window
// sent one message a unit spends its time redrawing the bar, and the user's Cancel waits behind
// thousands of them; a thousandth of the whole is the finest step a bar shows.
#pragma once

#include <cstdint>

namespace pictavo::burn {

class ProgressSteps {
 public:
  // `total` units in all; 0 when not known (a message every kUnknownStride units then).
  explicit ProgressSteps(uint64_t total, uint64_t steps = 1000) : m_total(total), m_steps(steps) {}

  // True when `done` units (counted from the start) reach a step not yet reported; the whole is
  // a step of its own.
  bool Due(uint64_t done) {
    const uint64_t step = m_total == 0      ? done / kUnknownStride
                          : done >= m_total ? m_steps
                                            : done * m_steps / m_total;
    if (m_reported && step == m_last) return false;
    m_reported = true;
    m_last = step;
    return true;
  }

  static constexpr uint64_t kUnknownStride = 256;

 private:
  uint64_t m_total, m_steps;
  uint64_t m_last = 0;
  bool m_reported = false;
};

}  // namespace pictavo::burn
