#include "texts/MeaningEnergy.hpp"

#include "texts/Catalog.hpp"

namespace {
MEANING_TEXT(kSystem, "energy.system", "macOS itself");
MEANING_TEXT(kEverythingElse, "energy.everythingElse", "Everything else");
}  // namespace

namespace Meaning::Energy {

std::string system() { return localized(kSystem); }
std::string everythingElse() { return localized(kEverythingElse); }

}  // namespace Meaning::Energy
