// TCurrency: fixed point with four decimals, a 64-bit count of ten-thousandths. Footer sums,
// print margins and currency fields all use it, so conversions round exactly once.
#pragma once
#include <cmath>
#include <compare>
#include <cstdint>

#include "orvex/platform/core/Exception.h"

namespace ox {

struct TCurrency {
  std::int64_t Value = 0;  // ten-thousandths

  static constexpr std::int64_t kScale = 10000;

  static constexpr TCurrency FromRaw(std::int64_t raw) { return TCurrency{raw}; }
  static constexpr TCurrency FromInt(std::int64_t units) { return TCurrency{units * kScale}; }
  // Rounds half away from zero to four decimals; raises EOverflow outside the 64-bit range.
  static TCurrency FromDouble(double v) {
    double scaled = std::round(v * static_cast<double>(kScale));
    if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18)
      throw EOverflow("Floating point overflow");
    return TCurrency{static_cast<std::int64_t>(scaled)};
  }
  double ToDouble() const { return static_cast<double>(Value) / static_cast<double>(kScale); }

  friend constexpr auto operator<=>(const TCurrency&, const TCurrency&) = default;
  friend TCurrency operator+(TCurrency a, TCurrency b) { return TCurrency{a.Value + b.Value}; }
  friend TCurrency operator-(TCurrency a, TCurrency b) { return TCurrency{a.Value - b.Value}; }
  friend TCurrency operator-(TCurrency a) { return TCurrency{-a.Value}; }
  TCurrency& operator+=(TCurrency b) { Value += b.Value; return *this; }
  TCurrency& operator-=(TCurrency b) { Value -= b.Value; return *this; }
};

}  // namespace ox
