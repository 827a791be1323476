// Numbers to text and back under TFormatSettings: format strings with "#", "0", ",", ".",
// exponents, sections and literals; the general, fixed, number, exponent and currency forms;
// integer text with hex prefixes. Doubles are rounded on their shortest decimal form, half away
// from zero, so 1.005 shows as 1.01 at two decimals; currency is formatted and parsed exactly.
#pragma once
#include <cstdint>

#include "orvex/platform/core/Currency.h"
#include "orvex/platform/core/FormatSettings.h"
#include "orvex/platform/core/Types.h"

namespace ox {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Format strings: up to three sections "positive;negative;zero". An empty or missing negative
// section uses the positive one with a leading "-"; the zero section is used for values that
// round to zero (which never show a minus sign). An empty format gives FloatToStr.
String FormatFloat(const String& format, double value, const TFormatSettings& fs = FormatSettings());
String FormatCurr(const String& format, TCurrency value, const TFormatSettings& fs = FormatSettings());

// 15 significant digits; exponent form ("1.5E20", "1E-5") beyond 15 integer digits or below 1E-4.
String FloatToStr(double value, const TFormatSettings& fs = FormatSettings());
// `precision`: significant digits (1..18); `digits`: decimals for ffFixed/ffNumber/ffCurrency
// (0..18), minimum exponent digits for ffGeneral/ffExponent (0..4).
String FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& fs = FormatSettings());
// The shortest exact form, up to four decimals, no thousands separators.
String CurrToStr(TCurrency value, const TFormatSettings& fs = FormatSettings());
String CurrToStrF(TCurrency value, TFloatFormat format, int digits,
                  const TFormatSettings& fs = FormatSettings());

String IntToStr(std::int64_t value);
String UIntToStr(std::uint64_t value);
// Upper-case hex, zero-padded to at least `digits` (capped at 64).
String IntToHex(std::uint64_t value, int digits);

// Parsing accepts blanks around the number, an optional sign, digits with the settings'
// DecimalSeparator only (no thousands separators), an optional exponent, and "INF"/"NAN".
// Failures raise EConvertError "'<text>' is not a valid floating point value".
double StrToFloat(const String& text, const TFormatSettings& fs = FormatSettings());
bool TryStrToFloat(const String& text, double& out, const TFormatSettings& fs = FormatSettings());
// Exact decimal parsing, rounded half away from zero at the fourth decimal; out of range fails.
TCurrency StrToCurr(const String& text, const TFormatSettings& fs = FormatSettings());
bool TryStrToCurr(const String& text, TCurrency& out, const TFormatSettings& fs = FormatSettings());

// Decimal, or hex with a "$", "0x" or "0X" prefix (hex gives the two's-complement bit pattern:
// "$FFFFFFFF" is -1 for StrToInt). Blanks around the number are allowed, nothing else.
// Failures raise EConvertError "'<text>' is not a valid integer value".
std::int64_t StrToInt64(const String& text);
bool TryStrToInt64(const String& text, std::int64_t& out);
int StrToInt(const String& text);
bool TryStrToInt(const String& text, int& out);

}  // namespace ox
