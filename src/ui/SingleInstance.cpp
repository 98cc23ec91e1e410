#include "ui/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include "ui/DesktopIdentity.h"

namespace vodaraded {

namespace {

constexpr int kConnectWaitMs = 1000;
constexpr int kClaimAttempts = 20;
constexpr int kRetryMs = 100;
// "activate", or "activate TOKEN", on a line of its own.
const QByteArray kActivate = "activate";
constexpr qint64 kMaxMessage = 1024;

bool FromThisUser(QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    return false;
  return peer.uid == getuid();
}

// A folder where nobody but this user can add, rename or replace a name:
// the user's own, mode 0700, and not a link that could be turned elsewhere.
bool IsPrivateFolder(const QString& folder) {
  struct stat info {};
  if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

QString DefaultFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return folder.isEmpty() ? QDir::tempPath() : folder;
}

}  // namespace

SingleInstance::SingleInstance(const QString& windowClass, QObject* parent)
    : SingleInstance(windowClass, DefaultFolder(), parent) {}

SingleInstance::SingleInstance(const QString& windowClass, const QString& folder, QObject* parent)
    : QObject(parent) {
  if (IsPrivateFolder(folder))
    path_ = QDir(folder).filePath(QStringLiteral("%1-%2.instance").arg(windowClass).arg(getuid()));
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

bool SingleInstance::TellRunningCopy(const QByteArray& message) {
  QLocalSocket probe;
  probe.connectToServer(path_);
  if (!probe.waitForConnected(kConnectWaitMs)) return false;
  // Only a copy run by this user may stand in for us.
  if (!FromThisUser(probe)) {
    probe.abort();
    return false;
  }
  probe.write(message);
  probe.waitForBytesWritten(kConnectWaitMs);
  probe.disconnectFromServer();
  return true;
}

bool SingleInstance::Claim(const QString& activationToken) {
  if (!Guarded()) return true;
  QByteArray message = kActivate;
  if (IsActivationToken(activationToken)) message += ' ' + activationToken.toLatin1();
  message += '\n';
  // The lock decides who is first, even for two copies started at once; it
  // goes with the process, however that ends. A link in its place is not
  // followed.
  lockFd_ = ::open(QFile::encodeName(path_ + QStringLiteral(".lock")).constData(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool first = lockFd_ < 0 || flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
  if (!first) {
    // The holder may still be on its way to listening.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
      if (TellRunningCopy(message)) return false;
      QThread::msleep(kRetryMs);
    }
    // A holder that never answers is not a copy of ours: run unguarded.
  } else if (lockFd_ < 0 && TellRunningCopy(message)) {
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
      while (client->canReadLine()) {
        const QByteArray line = client->readLine(kMaxMessage).trimmed();
        if (line == kActivate) emit ActivationRequested({});
        if (line.startsWith(kActivate + ' ')) {
          // Only a token that looks like one goes on to the desktop.
          QString token = QString::fromLatin1(line.mid(kActivate.size() + 1));
          emit ActivationRequested(IsActivationToken(token) ? token : QString());
        }
      }
      // A line that never ends is no request.
      if (client->bytesAvailable() > kMaxMessage) client->abort();
    };
    connect(client, &QLocalSocket::readyRead, this, take);
    if (client->bytesAvailable() > 0) take();
  }
}

}  // namespace vodaraded
