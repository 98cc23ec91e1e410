/*
 * Checks which language the main window speaks under a given locale. One parameterised test builds
 * the window under each row of a table and compares menus, buttons, painted captions, status line,
 * error box and dialogs with that row. Another gathers the window's texts twice, under the C
 * locale and under French, and fails on source texts that turn up unchanged in the French set. The
 * last sets locale environment variables and asks whether messages stay in the source language. In
 * the window tests the locale is chosen first and the window made second, and the window is
 * destroyed before the language object.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <optional>
#include <ostream>
#include <set>

#include "UiTestSupport.h"
#include "dialogs/DialogIds.h"
#include "ui/CommandIds.h"
#include "ui/ProgressWindow.h"
#include "ui/WindowLanguage.h"

namespace vodaraded {
namespace {

// What the window says under one catalog, where it says it.
struct Catalog {
  const char* name;
  const char* locale;
  const char* language;  // of the catalog loaded; empty for the source texts
  const char* filesMenu;
  const char* save;
  const char* readButton;
  const char* toggle;
  const char* painted;
  const char* status;
  const char* tooltip;
  const char* accessibleName;
  const char* sendFailureCaption;
  const char* sendFailure;
  const char* noPort;
  const char* optionsTitle;
  const char* powerOff;
  // Qt's own, from Qt's catalog of the language.
  const char* discard;
};

// The source texts mix French and English, so English needs a catalog too: "erreur" becomes
// "Error" and "Port : aucun" becomes "Port: none". A text that is the same in two rows, such as
// "Grp/Futaba", cannot tell those catalogs apart; the other columns do.
const Catalog kCatalogs[] = {
    {"none", "C", "", "Files", "save", "Read PIC Config", "Grp/Futaba", "PITCH", "Port : aucun", "last written: 0",
     "YAW integral-limit", "erreur", " ecriture impossible sur le port serie", "no serial port chosen", "Dialog",
     "Extinction du PPC", "Discard"},
    {"en", "en_US", "en", "Files", "Save", "Read PIC Config", "Grp/Futaba", "PITCH", "Port: none", "last written: 0",
     "YAW integral-limit", "Error", "Cannot send to the serial port", "no serial port chosen", "Options",
     "Allow the computer to sleep", "Discard"},
    {"fr", "fr_FR", "fr", "Fichiers", "Enregistrer", "Lire la config PIC", "Grp/Futaba", "TANGAGE", "Port : aucun",
     "dernière valeur écrite : 0", "LACET limite intégrale", "Erreur", "Impossible d'envoyer sur le port série",
     "aucun port série choisi", "Options", "Autoriser la mise en veille", "Ne pas tenir compte"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Catalog.
// A failure then names the row, such as "fr", instead of dumping the struct's bytes.
void PrintTo(const Catalog& catalog, std::ostream* out) { *out << catalog.name; }

// The French row holds accented letters as UTF-8, which a Latin-1 conversion would turn into two
// wrong characters each.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The window made after the catalogs are installed, as the program does.
class WindowLanguageTest : public ::testing::TestWithParam<Catalog> {
 protected:
  WindowLanguageTest() {
    language.Use(QLocale(QString::fromLatin1(GetParam().locale)));
    on.emplace();
    on->window.show();
    // Gives the window up to two seconds to appear. The result is dropped, so a timeout does not
    // fail the test here.
    [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&on->window, 2000);
  }

  MainWindow& Window() { return on->window; }
  QString MenuTitle(int id) { return FindControl<QMenu>(Window().menuBar(), id)->title(); }
  QString ActionText(int id) { return Window().findChild<QAction*>(ControlName(id))->text(); }

  // Declared before the window so that it is destroyed after it: members go in reverse order.
  WindowLanguage language;
  // Optional because a plain member would be built before the constructor body runs, and so before
  // the locale is chosen.
  std::optional<test::WindowOnVirtualBoard> on;
};

TEST_P(WindowLanguageTest, MenusButtonsDialogsStatusAndBoxesSpeakIt) {
  const Catalog& c = GetParam();
  // Asks for the same locale a second time, for the return value: the language of the catalog
  // loaded, empty under "C".
  EXPECT_EQ(language.Use(QLocale(QString::fromLatin1(c.locale))), Text(c.language));
  EXPECT_FALSE(language.QtCatalogMissing());
  EXPECT_EQ(MenuTitle(ids::kFilesMenu), Text(c.filesMenu));
  EXPECT_EQ(ActionText(ids::kSave), Text(c.save));
  ParameterPanel& panel = *Window().Panel();
  EXPECT_EQ(panel.Button(ids::kReadButton)->text(), Text(c.readButton));
  EXPECT_EQ(panel.Toggle(1036)->text(), Text(c.toggle));
  EXPECT_EQ(panel.Captions().at(2).text, Text(c.painted));
  EXPECT_EQ(test::PortStatus(Window()), Text(c.status));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(panel.Box(1017))->text(QAccessible::Name), Text(c.accessibleName));
  // The typed 5 differs from the 0 last written, which brings up the tooltip. It is also the
  // unsaved edit that makes quitting ask its question at the end of this test.
  QTest::keyClicks(panel.Box(1003), "5");
  EXPECT_EQ(panel.Box(1003)->toolTip(), Text(c.tooltip));

  // A read with no port: the box of the byte that did not go out.
  Window().Dispatch(ids::kReadButton);
  // The read runs on after Dispatch returns, so the messages are counted only once it has ended.
  ASSERT_TRUE(test::WaitForSequence(Window()));
  ASSERT_EQ(on->errors.messages.size(), 1u);
  EXPECT_EQ(on->errors.messages[0].caption, c.sendFailureCaption);
  EXPECT_EQ(on->errors.messages[0].text, c.sendFailure);
  EXPECT_EQ(on->errors.messages[0].detail, c.noPort);

  test::WithDialog(Window(), ids::kOptions, [&](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), Text(c.optionsTitle));
    EXPECT_EQ(FindControl<QCheckBox>(dialog, ids::kPowerOffCheck)->text(), Text(c.powerOff));
    test::Click(dialog, ids::kOk);
  });
  // Qt's standard buttons in the question before closing with an edit
  // kept nowhere.
  test::WithDialog(Window(), ids::kQuit, [&](QDialog* dialog) {
    // The cast tells the question from another dialog that might come up. ASSERT leaves only this
    // lambda, not the whole test. Cancel answers without discarding the edit.
    auto* question = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->button(QMessageBox::Discard)->text(), Text(c.discard));
    question->button(QMessageBox::Cancel)->click();
  });
}

// The row's name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Catalogs, WindowLanguageTest, ::testing::ValuesIn(kCatalogs),
                         [](const auto& test) { return std::string(test.param.name); });

// Every text a person reads or a screen reader says in a window or dialog,
// and whether each control with text shows it whole.
void CollectTexts(QWidget* top, std::set<QString>& texts) {
  texts.insert(top->windowTitle());
  for (auto* widget : top->findChildren<QWidget*>()) {
    texts.insert(widget->toolTip());
    texts.insert(widget->accessibleName());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      texts.insert(button->text());
      // Only visible buttons are measured, since a hidden one may not have been laid out yet. A
      // button narrower than its size hint would cut its text, which a longer translation can
      // cause.
      if (button->isVisible()) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      }
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) texts.insert(label->text());
    if (auto* menu = qobject_cast<QMenu*>(widget)) texts.insert(menu->title());
    // Each column must have a header item, as its pointer is used unchecked. Cell contents are not
    // collected.
    if (auto* table = qobject_cast<QTableWidget*>(widget))
      for (int column = 0; column < table->columnCount(); ++column)
        texts.insert(table->horizontalHeaderItem(column)->text());
  }
  for (auto* action : top->findChildren<QAction*>()) texts.insert(action->text());
}

// The texts of the window, its status line and its dialogs under a catalog.
std::set<QString> WindowTexts(const char* locale) {
  WindowLanguage language;
  language.Use(QLocale(QString::fromLatin1(locale)));
  test::WindowOnVirtualBoard on;
  on.window.show();
  on.window.OpenPort("/dev/ttyVIRTUAL");
  ParameterPanel& panel = *on.window.Panel();
  panel.Box(1003)->setText(QStringLiteral("5"));  // its tooltip names the value last written
  std::set<QString> texts;
  CollectTexts(&on.window, texts);
  // Captions are painted by the panel and are not child widgets, so CollectTexts cannot find them.
  for (const auto& caption : panel.Captions()) texts.insert(caption.text);
  texts.insert(QAccessible::queryAccessibleInterface(panel.Box(1003))->text(QAccessible::Description));
  for (auto kind : {ProgressWindow::Kind::kReading, ProgressWindow::Kind::kWriting}) {
    // Never shown, so its texts are collected but its button widths are not checked. It dies at
    // the end of each pass, before its parent window.
    ProgressWindow progress(kind, &on.window, {});
    CollectTexts(&progress, texts);
  }
  for (int command : {ids::kAbout, ids::kOptions, ids::kRadioReceiver, ids::kNeutral, ids::kFirmwareInfo,
                      ids::kChoosePort, ids::kHistory, ids::kCompareWithBoard}) {
    test::WithDialog(on.window, command, [&](QDialog* dialog) {
      CollectTexts(dialog, texts);
      dialog->done(ids::kCancel);
    });
  }
  return texts;
}

// Under French nothing of the source texts is left: every text the window
// shows went through the catalog. Names, marks and the source texts that
// are French already read the same in both.
TEST(WindowLanguage, FrenchLeavesNoSourceTextBehind) {
  const std::set<QString> same = {
      QStringLiteral("VorerivazUD"), QStringLiteral("Vodaraded " VODARADED_VERSION), QStringLiteral(VODARADED_HOMEPAGE),
      QStringLiteral("OK"), QStringLiteral("Options"), QStringLiteral("Port"), QStringLiteral("Port..."),
      QStringLiteral("Grp/Futaba"), QStringLiteral("Futaba/Robbe"), QStringLiteral("Graupner"), QStringLiteral("0.0V"),
      QStringLiteral("Port : /dev/ttyVIRTUAL"), QStringLiteral("Port :"), QStringLiteral("Autre chemin :"),
      QStringLiteral("Annuler")};
  // The first call has destroyed its window and language object before the second starts, so the
  // two never overlap.
  const std::set<QString> source = WindowTexts("C"), french = WindowTexts("fr_FR");
  for (const QString& text : french) {
    const bool letters = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
    // Fails only a text with letters that is in both sets and not excused: "Files" left in the
    // French set would fail, while "Port..." passes through the list and "27" for want of letters.
    if (letters && source.count(text) && !same.count(text)) ADD_FAILURE() << "not translated: " << text.toStdString();
  }
  // Without this, a collection that found nothing would pass the loop above.
  EXPECT_GT(french.size(), 100u);
}

// LANGUAGE counts only where the messages' locale is not C, as with gettext.
TEST(WindowLanguage, TheCLocaleKeepsTheSourceTexts) {
  struct Case {
    const char *language, *all, *messages, *lang;
    bool sourceTexts;
  };
  // A null leaves the variable unset. LC_ALL outranks LC_MESSAGES, which outranks LANG: in the
  // fourth case "C.UTF-8" in LC_ALL beats the French LC_MESSAGES, and in the fifth LC_MESSAGES
  // beats LANG's "C". LANGUAGE "fr" changes nothing beside LANG "C".
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, true},        {"fr", nullptr, nullptr, "C", true},
      {"fr", "POSIX", nullptr, "fr_FR.UTF-8", true},     {nullptr, "C.UTF-8", "fr_FR.UTF-8", nullptr, true},
      {nullptr, nullptr, "fr_FR.UTF-8", "C", false},     {"fr", nullptr, nullptr, "de_DE.UTF-8", false},
  };
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // An empty optional means the variable was unset, which is kept apart from set but empty so that
  // the last loop can restore either.
  std::optional<QByteArray> saved[4];
  for (int i = 0; i < 4; ++i)
    if (qEnvironmentVariableIsSet(names[i])) saved[i] = qgetenv(names[i]);
  for (const auto& c : cases) {
    // Same order as names, since both are walked with one index.
    const char* values[] = {c.language, c.all, c.messages, c.lang};
    for (int i = 0; i < 4; ++i) values[i] ? qputenv(names[i], values[i]) : qunsetenv(names[i]);
    // EXPECT and not ASSERT: an early return would skip the restoring loop and leave the altered
    // environment to later tests in the process.
    EXPECT_EQ(WindowLanguage::MessagesInC(), c.sourceTexts)
        << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 4; ++i) saved[i] ? qputenv(names[i], *saved[i]) : qunsetenv(names[i]);
}

}  // namespace
}  // namespace vodaraded
