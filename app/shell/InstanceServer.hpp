#pragma once
// The running application's end of the instance socket, on the event loop: each connection
// of this user gets one line read (at most 4 KB within a second, read as it arrives), an
// answer at once, and its request handed on. Peers of another user are closed unread.
#include <QObject>
#include <filesystem>
#include <functional>

#include "platform/InstanceChannel.hpp"

class QLocalServer;
class QLocalSocket;

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit InstanceServer(std::function<void(InstanceChannel::Request)> handle, QObject* parent = nullptr);
  ~InstanceServer() override;

  /// Removes a socket left behind and listens at `socket`; false (logged) when it cannot.
  bool listen(const std::filesystem::path& socket);

 private:
  void accept();
  void read(QLocalSocket* socket);
  void finish(QLocalSocket* socket, bool ok);

  std::function<void(InstanceChannel::Request)> handle_;
  QLocalServer* server_;
};
