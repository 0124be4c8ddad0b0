#pragma once

#include <string>

// Numbers as the notations and templates write them: decimal point, no locale, no exponent.
namespace NumberText {

// A number with exactly `decimals` decimals, never "-0".
std::string fixedNumber(double value, int decimals);
// A number with at most `decimals` decimals, trailing zeros and a "-0" dropped ("62.8", "0", "-0.0125").
std::string shortNumber(double value, int decimals);

} // namespace NumberText
