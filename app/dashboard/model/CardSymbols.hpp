#pragma once
// The symbol of each tip on its card.
#include <string_view>

#include "rules/Insights.hpp"

std::string_view symbol(InsightKind kind);
