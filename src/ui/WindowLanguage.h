#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace vodaraded {

// The language the window speaks: the program's catalog for the first of
// the user's languages that has one, and Qt's own catalog of that language
// for its standard buttons and the file dialog. Without a catalog the
// window shows its source texts. Installed while this lives.
class WindowLanguage {
 public:
  WindowLanguage() = default;
  ~WindowLanguage();
  WindowLanguage(const WindowLanguage&) = delete;
  WindowLanguage& operator=(const WindowLanguage&) = delete;

  // The languages that LANGUAGE, LC_ALL, LC_MESSAGES and LANG ask for, as
  // gettext takes them: LANGUAGE counts unless the messages' locale is C.
  static QLocale FromEnvironment();
  // The messages' locale, the first of LC_ALL, LC_MESSAGES and LANG that is
  // set, is C or POSIX, or none is set.
  static bool MessagesInC();

  // Replaces the catalogs installed before; `locale`'s languages are tried
  // in order. The catalog's language ("fr"), or empty for the source texts.
  QString Use(const QLocale& locale);
  // Qt's catalog of that language was wanted and not found.
  bool QtCatalogMissing() const { return qtMissing_; }

  // Where the program's catalogs are: built into it.
  static constexpr const char* kCatalogs = ":/translations";

 private:
  void Remove();

  QTranslator ours_;
  QTranslator qt_;
  bool qtMissing_ = false;
};

}  // namespace vodaraded
