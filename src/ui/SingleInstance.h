#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace vodaraded {

// One running copy per user. The first copy listens on a local socket in
// the user's private runtime folder; a later copy asks it to come to the
// front and ends. Connections from other users are refused.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // windowClass names the socket, as the window class named the handheld's
  // window.
  explicit SingleInstance(const QString& windowClass, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this copy is the first; false when another copy was found and
  // told to come to the front.
  bool Claim();
  QString SocketPath() const { return path_; }

 signals:
  void ActivationRequested();

 private:
  void Accept();
  bool TellRunningCopy();

  QString path_;
  int lockFd_ = -1;
  QLocalServer server_;
};

}  // namespace vodaraded
