// Fuzzes the calendar reader program's reading of one .ics file: every read ends within the
// steps it is allowed (libFuzzer's -timeout catches a stall inside the library, which the
// application bounds by killing the reader program), and never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CalendarFileReader.hpp"
#include "platform/EventKitCalendar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zerith-fuzz-calendar-" + std::to_string(::getpid()) + ".ics");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  static const Calendar berlin = Calendar::gregorian("Europe/Berlin");
  const Date from(1'778'000'000);
  const CalendarReading::Request request{file.string(), from, from + 172'800, EventKitCalendar::maxStepsPerFile,
                                         false, {}, {}};
  const CalendarFileReader::Sink sink{[](const CalendarReading::Occurrence&) {},
                                      [](const CalendarReading::Skipped&) {}, [](const std::string&) {},
                                      [](std::int64_t) {}};
  const auto outcome = CalendarFileReader::read(request, berlin, sink);
  if (outcome.steps > EventKitCalendar::maxStepsPerFile) __builtin_trap();
  return 0;
}
