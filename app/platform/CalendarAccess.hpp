#pragma once
// Whether the user lets the application read the calendar. The calendar files
// carry no permission of their own, so the answer is our own setting, kept
// behind this small interface: a JSON file in the storage root for now, the
// shared settings store once it exists.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/JSONFileStore.hpp"

enum class CalendarAccess { notAsked, granted, refused };

std::string_view rawValue(CalendarAccess access);
std::optional<CalendarAccess> calendarAccessFromRaw(std::string_view raw);

/// Where the answer is kept.
class CalendarAccessSetting {
 public:
  /// The settings key of the answer.
  static constexpr const char* key = "calendar.access";
  virtual ~CalendarAccessSetting() = default;
  /// The stored answer; `notAsked` when there is none (or it cannot be read).
  virtual CalendarAccess load() = 0;
  /// Stores the answer; throws when it cannot be written.
  virtual void save(CalendarAccess access) = 0;
};

/// The answer in "calendarAccess.json" of the storage root: {"calendar.access": "granted"}.
class CalendarAccessFile final : public CalendarAccessSetting {
 public:
  static constexpr const char* fileName = "calendarAccess.json";
  explicit CalendarAccessFile(const std::filesystem::path& storeRoot);
  CalendarAccess load() override;
  void save(CalendarAccess access) override;

  struct Record {
    CalendarAccess access = CalendarAccess::notAsked;
    bool operator==(const Record&) const = default;
  };

 private:
  JSONFileStore<Record> store_;
};

void to_json(Json& j, const CalendarAccessFile::Record& v);
void from_json(const Json& j, CalendarAccessFile::Record& v);
