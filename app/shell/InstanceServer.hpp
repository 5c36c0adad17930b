#pragma once
// The running application's end of the instance socket, on the event loop: each connection
// of this user gets one line read (at most 4 KB within a second, read as it arrives), an
// answer at once, and its request handed on. Peers of another user are closed unread.
#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/InstanceChannel.hpp"
#include "platform/SocketAddress.hpp"

class QLocalServer;
class QLocalSocket;

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  /// `handle` gets links and reopen after they are answered; `perform` runs an intent at once
  /// and gives its answer line (intents are refused without it).
  explicit InstanceServer(std::function<void(InstanceChannel::Request)> handle,
                          std::function<std::string(const InstanceChannel::Request::Intent&)> perform = nullptr,
                          QObject* parent = nullptr);
  ~InstanceServer() override;

  /// Removes a socket left behind and listens at `socket`; false (logged) when it cannot.
  bool listen(const std::filesystem::path& socket);

 private:
  void accept();
  void read(QLocalSocket* socket);
  void finish(QLocalSocket* socket, const std::string& answer);

  std::function<void(InstanceChannel::Request)> handle_;
  std::function<std::string(const InstanceChannel::Request::Intent&)> perform_;
  QLocalServer* server_;
  /// A socket whose path is too long for an address is bound through its folder, held open
  /// while the server listens so that closing removes the socket through it too.
  std::optional<SocketAddress> boundAt_;
};
