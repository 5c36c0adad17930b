// ZerithWidget: the battery widget and the limit toggle on the desktop.
//   ZerithWidget [--family small|medium]   the widget (default small)
//   ZerithWidget --control                 the limit toggle as a window of its own
//   ZerithWidget --control-set on|off      one switch without a window: exit 0 when the
//                                          application switched, else its sentence on
//                                          standard error and exit 1
//   ZerithWidget --preview                 the widget with the sample
// It reads what the application publishes and writes only the toggle's request; it never
// reads the battery and never starts the application.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include "loop/QtSignalListener.hpp"
#include "model/Clock.hpp"
#include "platform/CrossSignal.hpp"
#include "platform/SharedDefaults.hpp"
#include "platform/StoreRoot.hpp"
#include "visual/views/BundledFonts.hpp"
#include "texts/MeaningWidget.hpp"
#include "widget/model/LimitValue.hpp"
#include "widget/model/SnapshotTimeline.hpp"
#include "widget/views/BatteryWidgetView.hpp"
#include "widget/views/LimitToggleView.hpp"
#include "widget/views/WidgetHost.hpp"
#include "widget/views/WidgetServices.hpp"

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

void openURL(const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: ZerithWidget [--family small|medium] [--control] [--control-set on|off] [--preview]\n");
    return 2;
  }
  SystemClock clock;
  SettingsSuite settings = sharedSettings();
  SuiteControlSettings control(settings);
  const auto post = [] { CrossSignal::post(CrossSignal::controlRequest); };

  if (options->controlSet) {
    // One switch, waiting by sleeping: nothing else runs in this process.
    const auto outcome = performControl(control, post, *options->controlSet, clock, [](double seconds) {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      return true;
    });
    if (outcome.status == ControlWait::Status::done) return 0;
    std::fprintf(stderr, "%s\n", outcome.message.value_or("").c_str());
    return 1;
  }

  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  BundledFonts::install();
  const auto sources = snapshotSources(storeRoot(), settings);
  const auto read = [&] { return SnapshotReader::read(sources); };

  if (options->control) {
    LimitToggleView toggle([&] { return LimitValue::current(read(), clock.now()); },
                           [&](bool on) { return std::make_unique<ControlWait>(control, post, on, clock.now()); });
    toggle.setWindowTitle(QString::fromStdString(Meaning::Control::title()));
    QtSignalListener reloads(CrossSignal::controlReload, [&] { toggle.reload(); });
    toggle.show();
    return QApplication::exec();
  }

  BatteryWidgetView widget(options->family);
  widget.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool);
  widget.openURL = openURL;
  WidgetHost host(widget, read, clock, options->preview);
  QtSignalListener reloads(CrossSignal::widgetReload, [&] { host.reload(); });
  widget.show();
  return QApplication::exec();
}
