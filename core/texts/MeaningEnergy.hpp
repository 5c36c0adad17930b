#pragma once
// Texts of the energy views: the names of the ranking's macOS and catch-all rows.
#include <string>

namespace Meaning {
namespace Energy {

/// The row that stands for macOS ("macOS itself"); system processes are filed under it.
std::string system();
/// The row that sums everything below the shown rows ("Everything else").
std::string everythingElse();

}  // namespace Energy
}  // namespace Meaning
