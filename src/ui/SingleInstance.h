#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace vodaraded {

// One running copy per user. The first copy listens on a local socket in
// the user's private runtime folder; a later copy asks it to come to the
// front, handing on the desktop's activation token if it was given one,
// and ends. Connections from other users are refused. Without a
// folder that is the user's alone, every copy runs unguarded: in a shared
// folder another user could plant the lock or the socket. Plain sockets
// on the event loop: the window needs nothing more of a network library.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // windowClass names the socket, as the window class named the handheld's
  // window. The folder is the runtime folder, else the temporary folder.
  explicit SingleInstance(const QString& windowClass, QObject* parent = nullptr);
  SingleInstance(const QString& windowClass, const QString& folder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this copy is the first, or runs unguarded; false when another
  // copy was found and told to come to the front, with the token.
  bool Claim(const QString& activationToken = {});
  bool Guarded() const { return !path_.isEmpty(); }
  // Empty when unguarded.
  QString SocketPath() const { return path_; }

 signals:
  // A later copy asked; the token is empty when it had none to give.
  void ActivationRequested(const QString& activationToken);

 private:
  class Caller;
  void Accept();
  void Heard(Caller* caller);
  bool TellRunningCopy(const QByteArray& message);
  bool Listen();

  QString path_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::vector<std::unique_ptr<Caller>> callers_;
};

}  // namespace vodaraded
