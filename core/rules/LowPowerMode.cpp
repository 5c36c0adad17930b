/*
 * Builds the script text that sets the power mode through pmset, and looks for the cancel code at
 * the end of the interpreter's error output.
 */
#include "rules/LowPowerMode.hpp"

#include <charconv>
#include <regex>

namespace LowPowerMode {

std::string script(bool on) {
  return std::string("do shell script \"/usr/bin/pmset -a powermode ") + (on ? "1" : "0") +
         "\" with administrator privileges";
}

bool isCancel(std::string_view stderrText) {
  static const std::regex trailingNumber(R"(\((-?\d+)\)\s*$)");
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(stderrText.begin(), stderrText.end(), match, trailingNumber)) return false;
  const auto digits = match[1];
  long long number = 0;
  const char* first = &*digits.first;
  const char* last = first + digits.length();
  auto [end, ec] = std::from_chars(first, last, number);
  // A number too large for long long sets ec, so it counts as no cancel.
  return ec == std::errc{} && end == last && number == -128;
}

}  // namespace LowPowerMode
