// Fuzzes the calendar reader program's reading of one .ics file: every read ends (libFuzzer's
// -timeout catches a stall inside the library, which the reader program bounds by its processor
// time), and never crashes.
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
  CalendarReading::Request request;
  request.file = file.string();
  request.from = from;
  request.to = from + 172'800;
  CalendarFileReader::Sink sink;
  sink.event = [](const CalendarReading::EventRead&) {};
  sink.failed = [](const CalendarReading::Failure&) {};
  sink.end = [] {};
  sink.skipped = [](const CalendarReading::Key&) {};
  sink.gaveUp = [](const CalendarReading::GiveUp& g) {
    if (g.reason == CalendarReading::GiveUp::Reason::steps && g.amount > CalendarReading::maxSteps) __builtin_trap();
  };
  sink.warning = [](const std::string&) {};
  sink.begin = [](const CalendarReading::Key&, bool) {};
  const auto outcome = CalendarFileReader::read(request, berlin, sink);
  (void)outcome;
  return 0;
}
