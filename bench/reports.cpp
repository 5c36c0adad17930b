// The reports: the PDF of a year of data, the diagnostics text of a full log, one capture append.
// The PDF draws with the bundled fonts on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-ci/bench/bench_reports
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "app/platform/TempDir.hpp"
#include "app/settings/ReportFixture.hpp"
#include "settings/ReportPDF.hpp"
#include "settings/model/Capture.hpp"
#include "texts/DiagnosticReport.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

void application() {
  static int argc = 1;
  static char name[] = "bench-reports";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    auto* a = new QGuiApplication(argc, argv);
    BundledFonts::install();
    return a;
  }();
  (void)app;
}

/// A year of data (365 health samples, twelve months of high charge) to a PDF in memory.
void YearReportPDF(benchmark::State& state) {
  application();
  const DashboardData data = yearOfData();
  const HealthReport report = fixedReport(data);
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = ReportPDF::render(report, ReportPage::a4, data.calendar);
    bytes = pdf ? std::size_t(pdf->size()) : 0;
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pdf_bytes"] = double(bytes);
}

/// The diagnostics text of 2000 log lines, some naming the user.
void DiagnosticsText(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i)
    lines.push_back(i % 10 == 0 ? "08:00:00 store: saved /home/anna/.local/share/Tidecap/x.json"
                   : i % 17 == 0 ? "08:00:00 calendar: Anna's trip"
                                 : "08:00:00 poller: reading " + std::to_string(i % 100) + "% on the adapter");
  const DiagnosticReport::Private names{{"Anna’s Laptop", "studio"}, "anna", {"/home/anna"}};
  const DiagnosticReport::Header header{"1.4", "57", "Debian 12", "20XW", "T14", "Ryzen", "on at 80%",
                                        "available", "Simple", "no"};
  for (auto _ : state) benchmark::DoNotOptimize(DiagnosticReport::build(header, lines, names));
}

/// One click of the capture window: a record appended to the file.
void CaptureAppend(benchmark::State& state) {
  TempDir dir;
  const auto file = dir.path / "Tidecap" / "reasons.jsonl";
  BatterySnapshot reading = yearOfData().snapshot;
  for (auto _ : state) Capture::append(file, Capture::recordLine("At limit", reading, {}));
}

}  // namespace

BENCHMARK(YearReportPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(DiagnosticsText)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureAppend)->Unit(benchmark::kMicrosecond);
