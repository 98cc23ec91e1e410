#pragma once

#include <QString>

namespace vodaraded {

// Where the window's failures are shown: the program's message boxes, a
// test's record.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // `detail` names the device or file and the reason, and may be empty.
  virtual void Show(const QString& caption, const QString& text, const QString& detail) = 0;
  // The same with one thing more to do beside OK: true when it was chosen.
  virtual bool Offer(const QString& caption, const QString& text, const QString& detail, const QString& action) = 0;
};

// Failures as application-modal message boxes without an owner, with an OK
// button; the device or file and the system's reason go in the box's
// informative text, visible at once.
class MessageBoxSink final : public MessageSink {
 public:
  void Show(const QString& caption, const QString& text, const QString& detail) override;
  bool Offer(const QString& caption, const QString& text, const QString& detail, const QString& action) override;
};

}  // namespace vodaraded
