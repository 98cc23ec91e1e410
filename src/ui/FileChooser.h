#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vodaraded {

// The save and open dialogs for channel-set files, behind a seam so tests
// can give the name.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  virtual std::optional<QString> ChooseSaveFile(QWidget* owner, const QString& remembered) = 0;
  virtual std::optional<QString> ChooseOpenFile(QWidget* owner, const QString& remembered) = 0;
};

class QtFileChooser final : public FileChooser {
 public:
  std::optional<QString> ChooseSaveFile(QWidget* owner, const QString& remembered) override;
  std::optional<QString> ChooseOpenFile(QWidget* owner, const QString& remembered) override;
};

}  // namespace vodaraded
