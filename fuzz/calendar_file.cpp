// Fuzzes the calendar reader with one .ics file: every peek ends within the steps it is
// allowed (libFuzzer's -timeout catches a stall inside the library), and never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/EventKitCalendar.hpp"

namespace {

class Granted final : public CalendarAccessSetting {
 public:
  CalendarAccess load() override { return CalendarAccess::granted; }
  void save(CalendarAccess) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zerith-fuzz-calendar-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "c");
  std::ofstream(root / "c" / "f.ics", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Granted access;
  EventKitCalendar reader(root, access, Calendar::gregorian("Europe/Berlin"), 0);
  const Date from(1'778'000'000);
  (void)reader.events(from, from + 172'800);
  if (reader.lastSteps() > EventKitCalendar::maxStepsPerCall) __builtin_trap();
  return 0;
}
