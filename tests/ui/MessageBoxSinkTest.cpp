#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <functional>

#include "ui/MessageBoxSink.h"

namespace vodaraded {
namespace {

// Runs `look` on the message box that `show` brings up, which `look` must
// close; false if none came up.
bool OnBox(const std::function<void()>& show, const std::function<void(QMessageBox*)>& look) {
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || seen) return;
    seen = true;
    look(box);
  });
  poll.start(10);
  show();
  return seen;
}

TEST(MessageBoxSink, ShowsAnOwnerlessApplicationModalBoxWithOk) {
  MessageBoxSink sink;
  const bool seen = OnBox(
      [&] {
        sink.Show(QStringLiteral("Erreur"), QStringLiteral("incapable d'ouvrir le port serie Com1"),
                  QStringLiteral("/dev/ttyUSB9: No such file or directory"));
      },
      [](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Erreur");
        EXPECT_EQ(box->text(), "incapable d'ouvrir le port serie Com1");
        EXPECT_EQ(box->informativeText(), "/dev/ttyUSB9: No such file or directory");
        EXPECT_EQ(box->parentWidget(), nullptr);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
      });
  EXPECT_TRUE(seen);
}

// File and port names come from outside: one that looks like markup is
// shown as it is, in the text and in the detail, in either kind of box.
TEST(MessageBoxSink, ShowsNamesThatLookLikeMarkupAsTheyAre) {
  const QString text = QStringLiteral("<b>x.ivk"), detail = QStringLiteral("/tmp/a<b>x.ivk: No such file or directory");
  ASSERT_TRUE(Qt::mightBeRichText(text));
  ASSERT_TRUE(Qt::mightBeRichText(detail));
  MessageBoxSink sink;
  const std::function<void()> shows[] = {
      [&] { sink.Show(QStringLiteral("Erreur"), text, detail); },
      [&] { (void)sink.Offer(QStringLiteral("Erreur"), text, detail, QStringLiteral("Take it")); },
  };
  for (const auto& show : shows) {
    const bool seen = OnBox(show, [&](QMessageBox* box) {
      int shown = 0;
      for (auto* label : box->findChildren<QLabel*>()) {
        if (label->text() != text && label->text() != detail) continue;
        ++shown;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
      }
      EXPECT_EQ(shown, 2);
      box->button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(seen);
  }
}

}  // namespace
}  // namespace vodaraded
