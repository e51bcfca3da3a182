#include "files/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace korqun {
namespace {

struct ValueCase {
  std::string text;
  double value;
};

TEST(NumericValueTest, ReadsTheNumberAtTheStartOfAText) {
  const ValueCase cases[] = {
      {"5", 5},
      {"+5", 5},
      {"-5", -5},
      {"042", 42},
      {"3.25", 3.25},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {"1.2.3", 1.2},  // one decimal point only
      // Exponents: E or D, either case, with an optional sign.
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D3", 1000},
      {"1d3", 1000},
      {"2.5E-1", 0.25},
      {"1E+2", 100},
      {"-4d-2", -0.04},
      {"1E", 1},   // an exponent letter without digits is not part of the number
      {"1Ex", 1},  //
      {"1E-", 1},  //
      // Blanks, tabs, CR and LF are ignored before and inside the number.
      {"   42", 42},
      {"\t\r\n42", 42},
      {"1 2", 12},
      {"- 5", -5},
      {"1\t2\r3\n4", 1234},
      {"1 . 5", 1.5},
      {"1 E 2", 100},
      // Hexadecimal and octal.
      {"&H1F", 31},
      {"&h1f", 31},
      {"&HfF", 255},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&18", 1},      // 8 is no octal digit
      {"&HG", 0},      //
      {"  &H10", 16},  // blanks before the ampersand are skipped
      {"&H 1F", 0},    // but not inside a hexadecimal number
      {"&1 7", 1},     // nor inside an octal one
      // The number ends at the first character that cannot continue it.
      {"5 points", 5},
      {"-3 apples", -3},
      {"12abc", 12},
      {"7,5", 7},
      // No number at the start.
      {"lots", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {".", 0},
      {"+-5", 0},
      {"x5", 0},
      {"E5", 0},
  };
  for (const ValueCase& c : cases) {
    EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
  }
}

struct RoundCase {
  double value;
  std::optional<int> rounded;
};

TEST(RoundToInt16Test, RoundsHalvesToEvenAndRefusesOutOfRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const RoundCase cases[] = {
      {0, 0},
      {2.5, 2},
      {3.5, 4},
      {0.5, 0},
      {1.5, 2},
      {-2.5, -2},
      {-3.5, -4},
      {-0.5, 0},
      {2.4, 2},
      {2.6, 3},
      {-2.6, -3},
      {0.49999999999999994, 0},
      {32767, 32767},
      {32767.4, 32767},
      {32767.5, std::nullopt},  // rounds to 32768
      {32768, std::nullopt},
      {-32768, -32768},
      {-32768.5, -32768},  // the even neighbour is in range
      {-32768.6, std::nullopt},
      {-32769, std::nullopt},
      {1e10, std::nullopt},
      {inf, std::nullopt},
      {-inf, std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const RoundCase& c : cases) {
    std::optional<std::int16_t> got = RoundToInt16(c.value);
    ASSERT_EQ(got.has_value(), c.rounded.has_value()) << c.value;
    if (got) {
      EXPECT_EQ(*got, *c.rounded) << c.value;
    }
  }
}

TEST(RoundToInt16Test, ClampedVariantKeepsTheNearestEndOfTheRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int rounded;
  } cases[] = {
      {2.5, 2},         {3.5, 4},       {-2.5, -2},        {32767, 32767},   {32767.5, 32767},
      {40000, 32767},   {1e300, 32767}, {inf, 32767},      {-32768, -32768}, {-32769, -32768},
      {-40000, -32768}, {-inf, -32768}, {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundClampedToInt16(c.value), c.rounded) << c.value;
  }
}

TEST(SignedFormTest, WritesASignPositionThenTheDigits) {
  const struct {
    long long value;
    std::string text;
  } cases[] = {
      {0, " 0"},
      {5, " 5"},
      {-3, "-3"},
      {100, " 100"},
      {10, " 10"},
      {32767, " 32767"},
      {-32768, "-32768"},
      {LLONG_MAX, " 9223372036854775807"},
      {LLONG_MIN, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SignedForm(c.value), c.text) << c.value;
  }
}

}  // namespace
}  // namespace korqun
