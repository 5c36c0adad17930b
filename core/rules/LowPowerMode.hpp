#pragma once
// The administrator script that switches Low Power Mode, and recognising a cancelled password prompt.
#include <string>
#include <string_view>

namespace LowPowerMode {

/// The script that runs pmset as administrator to switch Low Power Mode on or off.
std::string script(bool on);
/// True when the interpreter's error text ends in "(-128)": the user cancelled the password prompt.
bool isCancel(std::string_view stderrText);

}  // namespace LowPowerMode
