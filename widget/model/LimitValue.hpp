#pragma once
// The limit toggle's state: what the application last published, not what was just asked.
#include <optional>

#include "model/Date.hpp"
#include "model/WidgetSnapshot.hpp"

namespace LimitValue {

/// The toggle in the gallery.
inline constexpr bool previewValue = true;

/// On while a snapshot at most `WidgetSnapshot::staleAfter` old has a limit; off otherwise.
bool current(const std::optional<WidgetSnapshot>& snapshot, Date now);

}  // namespace LimitValue
