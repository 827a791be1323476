// Basic types shared by every layer: text, bytes, date-time days.
// Text is UTF-8 in std::string everywhere; lengths count code points where a caller asks for them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ox {

using String = std::string;
using Byte = std::uint8_t;
using TBytes = std::vector<Byte>;

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

}  // namespace ox
