#include "ui/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vodaraded {

namespace {

constexpr int kConnectWaitMs = 1000;
const QByteArray kActivate = "activate\n";

bool FromThisUser(QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    return false;
  return peer.uid == getuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& windowClass, QObject* parent) : QObject(parent) {
  // The runtime folder is the user's own (mode 0700); the temporary folder
  // with the user id in the name is the fallback.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  path_ = QDir(folder).filePath(QStringLiteral("%1-%2.instance").arg(windowClass).arg(getuid()));
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

bool SingleInstance::Claim() {
  QLocalSocket probe;
  probe.connectToServer(path_);
  if (probe.waitForConnected(kConnectWaitMs)) {
    // Only a copy run by this user may stand in for us.
    if (FromThisUser(probe)) {
      probe.write(kActivate);
      probe.waitForBytesWritten(kConnectWaitMs);
      probe.disconnectFromServer();
      return false;
    }
    probe.abort();
  }
  // Nobody answers: whatever socket is left there is stale. If we cannot
  // listen, run unguarded rather than not at all.
  QLocalServer::removeServer(path_);
  server_.listen(path_);
  return true;
}

void SingleInstance::Accept() {
  while (QLocalSocket* client = server_.nextPendingConnection()) {
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    if (!FromThisUser(*client)) {
      client->abort();
      continue;
    }
    auto take = [this, client] {
      if (client->readAll().contains("activate")) emit ActivationRequested();
    };
    connect(client, &QLocalSocket::readyRead, this, take);
    if (client->bytesAvailable() > 0) take();
  }
}

}  // namespace vodaraded
