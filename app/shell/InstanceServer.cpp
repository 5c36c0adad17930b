#include "shell/InstanceServer.hpp"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <exception>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Log.hpp"

namespace {
constexpr const char* kBuffer = "zerithLine";
}

InstanceServer::InstanceServer(std::function<void(InstanceChannel::Request)> handle,
                               std::function<std::string(const InstanceChannel::Request::Intent&)> perform,
                               QObject* parent)
    : QObject(parent), handle_(std::move(handle)), perform_(std::move(perform)), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() { server_->close(); }

bool InstanceServer::listen(const std::filesystem::path& socket) {
  if (!InstanceChannel::prepare(socket)) return false;
  const auto log = Log::category("instance");
  auto at = SocketAddress::of(socket);
  if (!at) {
    log->warn("cannot listen at {}: no address reaches it", socket.string());
    return false;
  }
  if (!at->throughFolder()) {
    if (!server_->listen(QString::fromStdString(socket.string()))) {
      log->warn("cannot listen at {}: {}", socket.string(), server_->errorString().toStdString());
      return false;
    }
    return true;
  }
  // Too deep for an address of its own: bound here through its folder, then handed over.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::bind(fd, at->get(), at->size()) != 0 || ::chmod(socket.c_str(), 0600) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    log->warn("cannot listen at {}: {}", socket.string(), std::strerror(errno));
    if (fd >= 0) ::close(fd);
    ::unlink(socket.c_str());
    return false;
  }
  if (!server_->listen(fd)) {
    log->warn("cannot listen at {}: {}", socket.string(), server_->errorString().toStdString());
    ::close(fd);
    ::unlink(socket.c_str());
    return false;
  }
  boundAt_ = std::move(at);
  return true;
}

void InstanceServer::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!InstanceChannel::peerIsThisUser(int(socket->socketDescriptor()))) {
      Log::category("instance")->warn("refused a connection of another user");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setProperty(kBuffer, QByteArray());
    // A client that sends no whole line within the second is let go.
    QTimer::singleShot(int(InstanceChannel::readSeconds * 1000), socket, [this, socket] { finish(socket, InstanceChannel::answer(false)); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    if (socket->bytesAvailable() > 0) read(socket);
  }
}

void InstanceServer::read(QLocalSocket* socket) {
  QByteArray line = socket->property(kBuffer).toByteArray();
  line += socket->read(qint64(InstanceChannel::maxLine + 1 - std::size_t(line.size())));
  socket->setProperty(kBuffer, line);
  const auto newline = line.indexOf('\n');
  if (newline < 0) {
    if (std::size_t(line.size()) > InstanceChannel::maxLine) finish(socket, InstanceChannel::answer(false));
    return;
  }
  const auto request = InstanceChannel::parse(std::string_view(line.constData(), std::size_t(newline + 1)));
  if (request && request->is<InstanceChannel::Request::Intent>()) {
    // An intent runs now, on this thread, and its outcome is the answer.
    std::string answer = InstanceChannel::answer(false);
    try {
      if (perform_) answer = perform_(*request->as<InstanceChannel::Request::Intent>());
    } catch (const std::exception& e) {
      Log::category("instance")->warn("intent failed: {}", e.what());
    }
    finish(socket, answer);
    return;
  }
  finish(socket, InstanceChannel::answer(request.has_value()));
  if (request) {
    // Answered at receipt; the request runs after the loop's current work.
    QTimer::singleShot(0, this, [this, r = *request] { handle_(r); });
  }
}

void InstanceServer::finish(QLocalSocket* socket, const std::string& answer) {
  if (socket->property("zerithDone").toBool()) return;
  socket->setProperty("zerithDone", true);
  if (socket->state() == QLocalSocket::ConnectedState) {
    socket->write(answer.data(), qint64(answer.size()));
    socket->flush();
    socket->disconnectFromServer();
  } else {
    socket->deleteLater();
  }
}
