#include "ledgers/SleepDrain.hpp"

namespace SleepDrain {

void to_json(Json& j, const Stretch& v) {
  j = Json{{"start", v.start}, {"end", v.end}, {"fromPercent", v.fromPercent}, {"toPercent", v.toPercent}};
  jsonc::putOptional(j, "darkWakes", v.darkWakes);
}

void from_json(const Json& j, Stretch& v) {
  jsonc::object(j);
  v.start = jsonc::get<Date>(j, "start");
  v.end = jsonc::get<Date>(j, "end");
  v.fromPercent = jsonc::get<int>(j, "fromPercent");
  v.toPercent = jsonc::get<int>(j, "toPercent");
  v.darkWakes = jsonc::getOptional<int>(j, "darkWakes");
}

}  // namespace SleepDrain
