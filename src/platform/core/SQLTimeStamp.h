// Time-stamp value kinds of SQL fields: calendar parts kept apart, so no precision is lost to
// the double day count of TDateTime. Fractions count milliseconds; a plain stamp also keeps
// the microseconds past them, which SQL servers store.
#pragma once
#include <compare>
#include <cstdint>

namespace ox {

struct TSQLTimeStamp {
  std::int16_t Year = 0;
  std::uint16_t Month = 0;
  std::uint16_t Day = 0;
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;
  std::uint32_t Fractions = 0;  // milliseconds
  std::uint16_t Microseconds = 0;  // past the millisecond, 0..999
  friend constexpr auto operator<=>(const TSQLTimeStamp&, const TSQLTimeStamp&) = default;
};

struct TSQLTimeStampOffset {
  std::int16_t Year = 0;
  std::uint16_t Month = 0;
  std::uint16_t Day = 0;
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;
  std::uint32_t Fractions = 0;  // milliseconds
  std::int16_t TimeZoneHour = 0;    // signed offset from UTC
  std::int16_t TimeZoneMinute = 0;  // same sign as the hours
  friend constexpr auto operator<=>(const TSQLTimeStampOffset&, const TSQLTimeStampOffset&) = default;
};

}  // namespace ox
