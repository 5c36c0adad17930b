#include "dashboard/BatterySettings.hpp"

#include <QProcess>
#include <QStringList>
#include <cstdlib>

#include "dashboard/model/PowerSettingsCommand.hpp"
#include "platform/DesktopLaunch.hpp"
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
  const std::string desktop = PowerSettingsCommand::currentDesktop(
      std::getenv("XDG_CURRENT_DESKTOP"), std::getenv("XDG_SESSION_DESKTOP"), std::getenv("DESKTOP_SESSION"));
  const char* path = std::getenv("PATH");
  auto argv = PowerSettingsCommand::forDesktop(
      desktop, PowerSettingsCommand::installed(path ? path : "", DesktopLaunch::dataFolders()));
  // Only a tool that holds the charge limit is offered: everything that opens it is about the limit.
  if (!argv || !PowerSettingsCommand::holdsChargeLimit(argv->front())) return {};
  return openerOf(std::move(*argv));
}

}  // namespace BatterySettings
