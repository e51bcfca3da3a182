/*
 * Reads numbers out of text, rounds doubles to whole numbers and writes signed whole numbers as
 * text. NumericValue takes one of three routes: a direct loop for short plain digits, RadixValue
 * after an ampersand, and DecimalScanner with strtod for the rest. Both 16-bit roundings go
 * through RoundHalfEven and differ in how they treat NaN and values beyond the range.
 */
#include "files/numbers.h"

#include <cmath>
#include <cstdlib>

namespace korqun {
namespace {

bool IsIgnoredSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Gives -1 also for a digit too high for the base: '8' in base 8 has value 8, which is not below
// 8.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

double RadixValue(std::string_view digits, int base) {
  double value = 0;
  for (char c : digits) {
    int digit = DigitValue(c, base);
    if (digit < 0) break;
    value = value * base + digit;
  }
  return value;
}

// Collects the characters of a decimal number, skipping ignored spaces, in a
// form strtod reads.
class DecimalScanner {
 public:
  explicit DecimalScanner(std::string_view text) : text_(text) {}

  double Scan() {
    char c = Peek();
    if (c == '+' || c == '-') {
      number_ += c;
      Take();
    }
    bool digits = false;
    bool point = false;
    for (c = Peek(); IsDigit(c) || (c == '.' && !point); c = Peek()) {
      if (c == '.') point = true;
      digits |= IsDigit(c);
      number_ += c;
      Take();
    }
    if (!digits) return 0;
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      std::size_t mark = pos_;
      Take();
      // strtod knows no D exponent, so either letter is written as "e".
      std::string exponent = "e";
      char s = Peek();
      if (s == '+' || s == '-') {
        exponent += s;
        Take();
      }
      bool exponentDigits = false;
      while (IsDigit(Peek())) {
        exponent += Peek();
        Take();
        exponentDigits = true;
      }
      // The exponent counts only once it has a digit; "1E-" leaves number_ at "1".
      if (exponentDigits)
        number_ += exponent;
      else
        pos_ = mark;
    }
    return std::strtod(number_.c_str(), nullptr);
  }

 private:
  // Moves pos_ onto the character it returns, so a Take right after it drops exactly that one. At
  // the end it gives NUL, which no test in Scan accepts.
  char Peek() {
    while (pos_ < text_.size() && IsIgnoredSpace(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void Take() { ++pos_; }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string number_;
};

}  // namespace

double NumericValue(std::string_view text) {
  // Plain digits, as in every timer line's due step: exact without strtod.
  if (!text.empty() && text.size() <= 15) {
    // Fifteen digits stay below 2^53, so every step is exact. "12abc" stops at i = 2 and falls
    // through to the general routes.
    double value = 0;
    std::size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
    if (i == text.size()) return value;
  }
  std::size_t start = 0;
  while (start < text.size() && IsIgnoredSpace(text[start])) ++start;
  if (start < text.size() && text[start] == '&') {
    std::string_view rest = text.substr(start + 1);
    if (!rest.empty() && (rest[0] == 'H' || rest[0] == 'h')) return RadixValue(rest.substr(1), 16);
    if (!rest.empty() && (rest[0] == 'O' || rest[0] == 'o')) return RadixValue(rest.substr(1), 8);
    return RadixValue(rest, 8);
  }
  return DecimalScanner(text.substr(start)).Scan();
}

// Works on the floor, for negatives too: -2.5 has floor -3 and fraction 0.5, and as -3 is odd the
// result is -2.
double RoundHalfEven(double value) {
  double floor = std::floor(value);
  double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::optional<std::int16_t> RoundToInt16(double value) {
  double rounded = RoundHalfEven(value);
  // Tested after rounding, so 32767.5 is refused as 32768. The negated form also refuses NaN,
  // which fails both comparisons.
  if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::int16_t RoundClampedToInt16(double value) {
  // NaN would pass both range checks below and reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  double rounded = RoundHalfEven(value);
  if (rounded < INT16_MIN) return INT16_MIN;
  if (rounded > INT16_MAX) return INT16_MAX;
  return static_cast<std::int16_t>(rounded);
}

std::string SignedForm(long long value) {
  // Negated as unsigned because LLONG_MIN has no positive long long counterpart.
  if (value < 0) return "-" + std::to_string(-static_cast<unsigned long long>(value));
  return " " + std::to_string(value);
}

}  // namespace korqun
