#include "ui/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace vodaraded {

namespace {

constexpr int kConnectWaitMs = 1000;
constexpr int kClaimAttempts = 20;
constexpr int kRetryMs = 100;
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

bool SingleInstance::TellRunningCopy() {
  QLocalSocket probe;
  probe.connectToServer(path_);
  if (!probe.waitForConnected(kConnectWaitMs)) return false;
  // Only a copy run by this user may stand in for us.
  if (!FromThisUser(probe)) {
    probe.abort();
    return false;
  }
  probe.write(kActivate);
  probe.waitForBytesWritten(kConnectWaitMs);
  probe.disconnectFromServer();
  return true;
}

bool SingleInstance::Claim() {
  // The lock decides who is first, even for two copies started at once; it
  // goes with the process, however that ends.
  lockFd_ = ::open(QFile::encodeName(path_ + QStringLiteral(".lock")).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  bool first = lockFd_ < 0 || flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
  if (!first) {
    // The holder may still be on its way to listening.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
      if (TellRunningCopy()) return false;
      QThread::msleep(kRetryMs);
    }
    // A holder that never answers is not a copy of ours: run unguarded.
  } else if (lockFd_ < 0 && TellRunningCopy()) {
    return false;
  }
  // Whatever socket is left there is stale. If we cannot listen, run
  // unguarded rather than not at all.
  QLocalServer::removeServer(path_);
  server_.listen(path_);
  return true;
}

SingleInstance::~SingleInstance() {
  if (lockFd_ >= 0) ::close(lockFd_);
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
