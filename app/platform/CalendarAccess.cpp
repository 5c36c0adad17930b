/*
 * Keeps the user's answer as one word in a JSON file. rawValue gives the word for both directions,
 * so what is written is what reading compares against.
 */
#include "platform/CalendarAccess.hpp"

std::string_view rawValue(CalendarAccess access) {
  switch (access) {
    case CalendarAccess::notAsked: return "notAsked";
    case CalendarAccess::granted: return "granted";
    case CalendarAccess::refused: return "refused";
  }
  return "";
}

std::optional<CalendarAccess> calendarAccessFromRaw(std::string_view raw) {
  // A new answer must be added here as well as to the switch above, or it could be saved but not
  // read back.
  for (auto a : {CalendarAccess::notAsked, CalendarAccess::granted, CalendarAccess::refused})
    if (rawValue(a) == raw) return a;
  return std::nullopt;
}

void to_json(Json& j, const CalendarAccessFile::Record& v) {
  j = Json{{CalendarAccessSetting::key, std::string(rawValue(v.access))}};
}

void from_json(const Json& j, CalendarAccessFile::Record& v) {
  const auto raw = jsonc::get<std::string>(j, CalendarAccessSetting::key);
  const auto access = calendarAccessFromRaw(raw);
  // The call has to leave by an exception, since the next line dereferences the optional.
  if (!access) jsonc::fail("Cannot initialize CalendarAccess from invalid String value " + raw);
  v.access = *access;
}

CalendarAccessFile::CalendarAccessFile(const std::filesystem::path& storeRoot) : store_(storeRoot / fileName) {}

CalendarAccess CalendarAccessFile::load() {
  const auto record = store_.load();
  return record ? record->access : CalendarAccess::notAsked;
}

void CalendarAccessFile::save(CalendarAccess access) { store_.save(Record{access}); }
