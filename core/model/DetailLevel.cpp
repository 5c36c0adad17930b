/*
 * Converts the detail level to and from its stored text and gives its localized title.
 */
#include "model/DetailLevel.hpp"

#include "texts/Catalog.hpp"

MEANING_TEXT(kSimpleTitle, "detailLevel.simple", "Simple");
MEANING_TEXT(kTechnicalTitle, "detailLevel.technical", "Technical");

// Writing and reading spell the same two words separately, so a change here must be repeated in
// the function below.
std::string_view rawValue(DetailLevel level) { return level == DetailLevel::simple ? "simple" : "technical"; }

std::optional<DetailLevel> detailLevelFromRaw(std::string_view raw) {
  if (raw == "simple") return DetailLevel::simple;
  if (raw == "technical") return DetailLevel::technical;
  return std::nullopt;
}

std::string title(DetailLevel level) {
  return Meaning::localized(level == DetailLevel::simple ? kSimpleTitle : kTechnicalTitle);
}

void to_json(Json& j, const DetailLevel& v) { j = std::string(rawValue(v)); }

void from_json(const Json& j, DetailLevel& v) {
  const auto raw = jsonc::decode<std::string>(j);
  auto level = detailLevelFromRaw(raw);
  // Unknown text fails the decoding instead of falling back to a default level.
  if (!level) jsonc::fail("Cannot initialize DetailLevel from invalid String value " + raw);
  v = *level;
}
