#pragma once
// Numbers in log texts and labels: the shortest text that reads back to the same value
// ("1.5", "0.1", "3", "1E+20" style is avoided; large values print in full).
#include <string>

namespace mf {

std::string FormatNumber(float value);
std::string FormatNumber(double value);

}  // namespace mf
