#include "widget/model/LimitValue.hpp"

namespace LimitValue {

bool current(const std::optional<WidgetSnapshot>& snapshot, Date now) {
  if (!snapshot || snapshot->isStale(now)) return false;
  return snapshot->limit.has_value();
}

}  // namespace LimitValue
