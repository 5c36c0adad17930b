#include "widget/views/AppLink.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <thread>

#include "model/AppInfo.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/Log.hpp"

namespace AppLink {

Outcome open(const std::string& url, const std::filesystem::path& socket, const Start& start) {
  const auto reply = InstanceChannel::send(socket, InstanceChannel::encode(InstanceChannel::Request::open({url})),
                                           InstanceChannel::answerSeconds);
  switch (reply.status) {
    case InstanceChannel::Reply::Status::answered:
      return reply.accepted() ? Outcome::handed : Outcome::refused;
    case InstanceChannel::Reply::Status::noAnswer:
      return Outcome::noAnswer;
    case InstanceChannel::Reply::Status::noServer:
      break;
  }
  return start && start(url) ? Outcome::started : Outcome::notStarted;
}

bool startApplication(const std::string& url) {
  const QString name = QString::fromUtf8(AppInfo::name.data(), qsizetype(AppInfo::name.size()));
  QString program = name;
  // Beside this program when it was built or installed with it; else by name, on the PATH.
  if (QCoreApplication::instance()) {
    const QFileInfo beside(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
    if (beside.isFile() && beside.isExecutable()) program = beside.absoluteFilePath();
  }
  return QProcess::startDetached(program, QStringList{QString::fromStdString(url)});
}

void openAway(const std::string& url, const std::filesystem::path& socket, Start start,
              std::function<void(Outcome)> done) {
  // The thread holds its logger itself: it may still wait for an answer as the program ends.
  std::thread([url, socket, start = std::move(start), done = std::move(done), log = Log::category("widget")] {
    const Outcome outcome = open(url, socket, start);
    switch (outcome) {
      case Outcome::handed:
      case Outcome::started:
        break;
      case Outcome::refused:
        log->warn("the running application refused the link {}", url);
        break;
      case Outcome::noAnswer:
        log->warn("the running application did not answer the link {}", url);
        break;
      case Outcome::notStarted:
        log->error("could not start the application with the link {}", url);
        break;
    }
    if (done) done(outcome);
  }).detach();
}

}  // namespace AppLink
