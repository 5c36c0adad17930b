#pragma once

#include <optional>

/// The pulse of the charging bolt: scale 0.94 → 1.08 and opacity 0.75 → 1 over 1.1 s,
/// eased in and out, then back, without end. Applying the state it already has does
/// nothing, so a running pulse is never restarted. Times are seconds of an injected clock.
class BoltPulse {
 public:
  static constexpr double kHalfCycle = 1.1;

  /// Applies a pulse state at `now`; true when the state changed (the pulse restarted or stopped).
  bool apply(bool pulses, double now);

  /// The state last applied; nothing before the first.
  std::optional<bool> pulsing() const { return pulsing_; }
  bool running() const { return pulsing_.value_or(false); }
  /// Scale and opacity of the bolt at `now` (1 and 1 while not pulsing).
  double scale(double now) const;
  double opacity(double now) const;

 private:
  double phase(double now) const;

  std::optional<bool> pulsing_;
  double startedAt_ = 0;
};
