/*
 * Picks the window's locale from the environment, then loads and installs the matching
 * translators. A change of language first removes both old ones, and Qt's catalog is looked up
 * only after the program's own has settled the language.
 */
#include "ui/WindowLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace vodaraded {

bool WindowLanguage::MessagesInC() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // Set but empty counts as unset, so an empty LC_ALL falls through to LC_MESSAGES.
    if (qEnvironmentVariableIsEmpty(name)) continue;
    const QByteArray messages = qgetenv(name);
    return messages == "C" || messages.startsWith("C.") || messages == "POSIX";
  }
  return true;
}

// Qt reads the same variables, LANGUAGE's list first.
QLocale WindowLanguage::FromEnvironment() { return MessagesInC() ? QLocale::c() : QLocale::system(); }

WindowLanguage::~WindowLanguage() { Remove(); }

void WindowLanguage::Remove() {
  QCoreApplication::removeTranslator(&ours_);
  QCoreApplication::removeTranslator(&qt_);
  qtMissing_ = false;
}

QString WindowLanguage::Use(const QLocale& locale) {
  Remove();
  if (!ours_.load(locale, QStringLiteral("vodaraded"), QStringLiteral("_"), QString::fromLatin1(kCatalogs)))
    return {};
  // The catalog found may not be for the locale's first language, so Qt's must follow this one.
  const QString language = ours_.language();
  QCoreApplication::installTranslator(&ours_);
  // Qt's own texts are English already.
  if (QLocale(language).language() == QLocale::English) return language;
  if (qt_.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt_);
  else
    qtMissing_ = true;
  return language;
}

}  // namespace vodaraded
