#include "ui/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ui/DesktopIdentity.h"

namespace vodaraded {

namespace {

constexpr int kConnectWaitMs = 1000;
constexpr int kClaimAttempts = 20;
constexpr int kRetryMs = 100;
// "activate", or "activate TOKEN", on a line of its own.
const QByteArray kActivate = "activate";
constexpr qsizetype kMaxMessage = 1024;

bool FromThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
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

// The socket's address; false when the path does not fit one.
bool Address(const QString& path, sockaddr_un& address) {
  const QByteArray name = QFile::encodeName(path);
  address = {};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  return true;
}

bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (entry.revents & events) != 0;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done), MSG_NOSIGNAL);
    if (n > 0) {
      done += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, kConnectWaitMs)) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// One later copy on the line, heard until it hangs up or says too much.
class SingleInstance::Caller {
 public:
  Caller(int fd, SingleInstance& instance) : fd_(fd), notifier_(fd, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &instance, [this, &instance] { instance.Heard(this); });
  }
  ~Caller() { ::close(fd_); }
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  // Reads what came; false once the caller is done with, or is to be.
  bool Read(std::vector<QByteArray>& lines) {
    char chunk[256];
    for (;;) {
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (got <= 0) {
        TakeLines(lines);
        return false;
      }
      buffer_.append(chunk, got);
    }
    TakeLines(lines);
    // A line that never ends is no request.
    return buffer_.size() <= kMaxMessage;
  }

 private:
  void TakeLines(std::vector<QByteArray>& lines) {
    for (qsizetype end; (end = buffer_.indexOf('\n')) >= 0;) {
      lines.push_back(buffer_.left(end).trimmed());
      buffer_.remove(0, end + 1);
    }
  }

  int fd_;
  QSocketNotifier notifier_;
  QByteArray buffer_;
};

SingleInstance::SingleInstance(const QString& windowClass, QObject* parent)
    : SingleInstance(windowClass, DefaultFolder(), parent) {}

SingleInstance::SingleInstance(const QString& windowClass, const QString& folder, QObject* parent)
    : QObject(parent) {
  if (IsPrivateFolder(folder))
    path_ = QDir(folder).filePath(QStringLiteral("%1-%2.instance").arg(windowClass).arg(getuid()));
}

SingleInstance::~SingleInstance() {
  callers_.clear();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(QFile::encodeName(path_).constData());
  }
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SingleInstance::TellRunningCopy(const QByteArray& message) {
  sockaddr_un address{};
  if (!Address(path_, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool told = false;
  const int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (connected == 0 || (errno == EINPROGRESS && WaitFor(fd, POLLOUT, kConnectWaitMs))) {
    int error = 0;
    socklen_t size = sizeof error;
    // Only a copy run by this user may stand in for us.
    told = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 && FromThisUser(fd) &&
           WriteAll(fd, message);
  }
  ::close(fd);
  return told;
}

bool SingleInstance::Listen() {
  sockaddr_un address{};
  if (!Address(path_, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // Whatever socket is left there is stale: the lock is ours.
  ::unlink(address.sun_path);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  // The folder is the user's alone already; the socket is too.
  (void)::chmod(address.sun_path, 0600);
  listenFd_ = fd;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, &SingleInstance::Accept);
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
  // If we cannot listen, run unguarded rather than not at all.
  Listen();
  return true;
}

void SingleInstance::Accept() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (!FromThisUser(fd)) {
      ::close(fd);
      continue;
    }
    callers_.push_back(std::make_unique<Caller>(fd, *this));
    Heard(callers_.back().get());
  }
}

void SingleInstance::Heard(Caller* caller) {
  std::vector<QByteArray> lines;
  const bool open = caller->Read(lines);
  for (const QByteArray& line : lines) {
    if (line == kActivate) emit ActivationRequested({});
    if (line.startsWith(kActivate + ' ')) {
      // Only a token that looks like one goes on to the desktop.
      QString token = QString::fromLatin1(line.mid(kActivate.size() + 1));
      emit ActivationRequested(IsActivationToken(token) ? token : QString());
    }
  }
  if (open) return;
  // Done with: it goes once the notifier's signal has returned.
  auto found = std::find_if(callers_.begin(), callers_.end(), [caller](const auto& c) { return c.get() == caller; });
  if (found == callers_.end()) return;
  std::unique_ptr<Caller> done = std::move(*found);
  callers_.erase(found);
  QMetaObject::invokeMethod(this, [gone = std::shared_ptr<Caller>(std::move(done))] {}, Qt::QueuedConnection);
}

}  // namespace vodaraded
