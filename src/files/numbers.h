// How texts become numbers and numbers become texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korqun {

// The number a text spells: blanks, tabs, LF and CR are ignored before and
// inside it; a sign, digits with at most one point, an exponent with E or D;
// &H hexadecimal, &O or & and digits octal. It ends at the first character
// that cannot continue it; a text that does not begin with one gives 0.
double NumericValue(std::string_view text);

// Rounds to the nearest whole number, halves to the even one; nullopt when
// the result lies outside the 16-bit signed range.
std::optional<std::int16_t> RoundToInt16(double value);
// The same, but kept in range: beyond it the nearest end of the range.
std::int16_t RoundClampedToInt16(double value);
// Rounds halves to even, for whole numbers of any size.
double RoundHalfEven(double value);

// The signed form: a blank or "-", then the digits without leading zeros.
std::string SignedForm(long long value);

}  // namespace korqun
