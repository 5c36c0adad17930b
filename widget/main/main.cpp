// ZerithWidget: the battery widget and the limit toggle on the desktop.
//   ZerithWidget [--family small|medium]   the widget (default small)
//   ZerithWidget --control                 the limit toggle as a window of its own
//   ZerithWidget --control-set on|off      one switch without a window: exit 0 when the
//                                          application switched, else its sentence on
//                                          standard error and exit 1
//   ZerithWidget --preview                 the widget with the sample
//   ZerithWidget --help                    the usage, on standard output
// A bad command line is refused with one line saying what is wrong, then the usage (exit 2).
// It reads what the application publishes and writes only the toggle's request; it never
// reads the battery and never starts the application.
#include <chrono>
#include <clocale>
#include <memory>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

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
  bool help = false;
};

/// The whole usage, on standard output when asked for with --help, else on standard error.
void printUsage(std::FILE* to) {
  std::fputs("Usage: ZerithWidget [--family small|medium] [--preview]\n"
             "       ZerithWidget --control\n"
             "       ZerithWidget --control-set on|off\n"
             "       ZerithWidget --help\n"
             "\n"
             "Without an argument it shows the battery widget (small unless --family says medium; --preview\n"
             "shows it with the sample). --control shows the charge-limit toggle as a window; --control-set\n"
             "switches the limit once through the running Zerith, without a window.\n",
             to);
}

/// The options, or what is wrong with them.
std::variant<Options, std::string> parse(int argc, char** argv) {
  Options o;
  auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasNext = i + 1 < argc;
    if (arg == "--help") {
      if (argc != 2) return std::string("\"--help\" takes no other argument.");
      o.help = true;
    } else if (arg == "--family") {
      if (!hasNext) return std::string("\"--family\" needs small or medium.");
      const std::string family = argv[++i];
      if (family == "small") o.family = BatteryWidgetView::Family::small;
      else if (family == "medium") o.family = BatteryWidgetView::Family::medium;
      else return "\"--family\" takes small or medium, not " + quoted(family) + ".";
    } else if (arg == "--control") {
      o.control = true;
    } else if (arg == "--control-set") {
      if (!hasNext) return std::string("\"--control-set\" needs on or off.");
      const std::string state = argv[++i];
      if (state != "on" && state != "off") return "\"--control-set\" takes on or off, not " + quoted(state) + ".";
      o.controlSet = state == "on";
    } else if (arg == "--preview") {
      o.preview = true;
    } else {
      return "unknown argument " + quoted(arg) + ".";
    }
  }
  return o;
}

SettingsSuite sharedSettings() { return SettingsSuite(SharedDefaults::suiteFile(SharedDefaults::currentSuiteInputs())); }

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = parse(argc, argv);
  if (const auto* wrong = std::get_if<std::string>(&parsed)) {
    // One line saying what is wrong, then the usage.
    std::fprintf(stderr, "ZerithWidget: %s\n", wrong->c_str());
    printUsage(stderr);
    return 2;
  }
  const auto* options = std::get_if<Options>(&parsed);
  if (options->help) {
    printUsage(stdout);
    return 0;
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
