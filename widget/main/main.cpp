// ZerithWidget: the battery widget and the limit toggle on the desktop.
//   ZerithWidget [--family small|medium]   the widget (default small)
//   ZerithWidget --control                 the limit toggle as a window of its own
//   ZerithWidget --control-set on|off      one switch without a window: exit 0 when the
//                                          application switched, else its sentence on
//                                          standard error and exit 1
//   ZerithWidget --preview                 the widget with the sample
// It reads what the application publishes and writes only the toggle's request; it never
// reads the battery and never starts the application.
#include <chrono>
#include <clocale>
#include <memory>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include <QApplication>

#include "model/Clock.hpp"
#include "platform/SharedDefaults.hpp"
#include "platform/StoreRoot.hpp"
#include "visual/views/BundledFonts.hpp"
#include "widget/views/ZerithWidgets.hpp"

namespace {

struct Options {
  BatteryWidgetView::Family family = BatteryWidgetView::Family::small;
  bool control = false;
  std::optional<bool> controlSet;
  bool preview = false;
};

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasNext = i + 1 < argc;
    if (arg == "--family" && hasNext) {
      const std::string family = argv[++i];
      if (family == "small") o.family = BatteryWidgetView::Family::small;
      else if (family == "medium") o.family = BatteryWidgetView::Family::medium;
      else return std::nullopt;
    } else if (arg == "--control") {
      o.control = true;
    } else if (arg == "--control-set" && hasNext) {
      const std::string state = argv[++i];
      if (state != "on" && state != "off") return std::nullopt;
      o.controlSet = state == "on";
    } else if (arg == "--preview") {
      o.preview = true;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

SettingsSuite sharedSettings() { return SettingsSuite(SharedDefaults::suiteFile(SharedDefaults::currentSuiteInputs())); }

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: ZerithWidget [--family small|medium] [--control] [--control-set on|off] [--preview]\n");
    return 2;
  }
  SystemClock clock;
  SettingsSuite settings = sharedSettings();
  // The application object outlives the widgets, so it is declared first and made later.
  std::unique_ptr<QApplication> app;
  ZerithWidgets widgets(settings, storeRoot(), clock);

  if (options->controlSet) {
    // One switch, waiting by sleeping: nothing else runs in this process.
    const auto outcome = widgets.controlSet(*options->controlSet, [](double seconds) {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      return true;
    });
    if (outcome.status == ControlWait::Status::done) return 0;
    std::fprintf(stderr, "%s\n", outcome.message.value_or("").c_str());
    return 1;
  }

  app = std::make_unique<QApplication>(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  BundledFonts::install();
  if (options->control) {
    widgets.control().show();
    return QApplication::exec();
  }
  widgets.battery(options->family, options->preview).show();
  return QApplication::exec();
}
