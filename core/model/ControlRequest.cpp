/*
 * Converts limit requests to and from their stored dictionary and picks out the one still waiting
 * to be applied.
 */
#include "model/ControlRequest.hpp"

#include <cmath>

Json ControlRequest::dictionary() const {
  return Json{{"on", on}, {"at", at.secondsSince1970}};
}

std::optional<ControlRequest> ControlRequest::from(const std::optional<Json>& dictionary) {
  if (!dictionary || !dictionary->is_object()) return std::nullopt;
  const auto on = dictionary->find("on");
  const auto at = dictionary->find("at");
  if (on == dictionary->end() || !on->is_boolean()) return std::nullopt;
  if (at == dictionary->end() || !at->is_number()) return std::nullopt;
  return ControlRequest{on->get<bool>(), Date(at->get<double>())};
}

bool ControlRequest::isFresh(Date now) const { return std::abs(at - now) <= freshFor; }

std::optional<ControlRequest> ControlRequest::pending(const std::optional<Json>& request,
                                                      const std::optional<Json>& applied, Date now) {
  const auto asked = from(request);
  if (!asked || !asked->isFresh(now)) return std::nullopt;
  // Both the switch position and the time must match, so asking for the same position again later
  // is a new request. A refused answer also matches, because its extra key is ignored.
  if (from(applied) == asked) return std::nullopt;
  return asked;
}
