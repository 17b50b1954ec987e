// A stored value as a dialog shows it. A control shows only what it can hold (a row of its list,
// a number within its range, the digits of its box), so the value it was given is kept beside
// what it showed: while the control still shows that, the stored value goes back unchanged, byte
// for byte, and only what the user changed is read from the control.
#pragma once

#include <type_traits>
#include <utility>

template <typename Stored, typename Shown = Stored>
class KeptValue {
 public:
  KeptValue() = default;
  KeptValue(Stored stored, Shown shown) : m_stored(std::move(stored)), m_shown(std::move(shown)) {}

  const Stored& StoredValue() const { return m_stored; }
  const Shown& ShownValue() const { return m_shown; }
  // Whether the control still shows what it was given.
  bool Untouched(const Shown& now) const { return now == m_shown; }

  // The value to store for what the control holds now: the stored one while untouched, else the
  // control's value made a stored one by `read`.
  template <typename Read>
  Stored Back(const Shown& now, Read&& read) const {
    return Untouched(now) ? m_stored : static_cast<Stored>(std::forward<Read>(read)(now));
  }
  Stored Back(const Shown& now) const requires std::is_convertible_v<Shown, Stored> {
    return Untouched(now) ? m_stored : static_cast<Stored>(now);
  }

 private:
  Stored m_stored{};
  Shown m_shown{};
};
