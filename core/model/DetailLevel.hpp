#pragma once
// Simple or technical wording; the user's setting "detail.level" holds the raw value.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/Json.hpp"

enum class DetailLevel { simple, technical };
inline constexpr std::array<DetailLevel, 2> kAllDetailLevels{DetailLevel::simple, DetailLevel::technical};
/// The shared setting that holds the level's raw value.
inline constexpr std::string_view kDetailLevelKey = "detail.level";

std::string_view rawValue(DetailLevel level);
std::optional<DetailLevel> detailLevelFromRaw(std::string_view raw);
/// The level's name for pickers and menus ("Simple", "Technical").
std::string title(DetailLevel level);

void to_json(Json& j, const DetailLevel& v);
void from_json(const Json& j, DetailLevel& v);
