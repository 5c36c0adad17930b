#include "dashboard/BatterySettings.hpp"

#include <QProcess>
#include <QStringList>
#include <cstdlib>

#include "dashboard/model/PowerSettingsCommand.hpp"
#include "platform/Log.hpp"

namespace BatterySettings {

std::function<void()> openerOf(std::vector<std::string> argv) {
  if (argv.empty()) return {};
  return [argv = std::move(argv)] {
    QStringList arguments;
    for (std::size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
    if (!QProcess::startDetached(QString::fromStdString(argv[0]), arguments))
      Log::category("dashboard")->warn("could not start {}", argv[0]);
  };
}

std::function<void()> opener() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  const char* path = std::getenv("PATH");
  const std::string pathList = path ? path : "";
  auto argv = PowerSettingsCommand::forDesktop(desktop ? desktop : "", [&](std::string_view name) {
    return PowerSettingsCommand::findOnPath(name, pathList);
  });
  return argv ? openerOf(std::move(*argv)) : std::function<void()>();
}

}  // namespace BatterySettings
